#pragma once
// The menu scene's controller: the four full-screen menus and their history, the thirteen popups,
// the back key, the header (gold, cash, rank), the quit panel and the main menu's own buttons.
// Every other menu component opens menus and popups through it.

#include <string>
#include <vector>

#include "menus/MenuNames.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct PromoDataSerializeableScript;

class MainMenuManager : public hv::Behaviour {
    HV_TYPE(MainMenuManager)
public:
    MainMenuManager();

    hv::Handle<hv::Text> PlayerGoldText;
    hv::Handle<hv::Text> PlayerCashText;
    hv::Handle<hv::Text> PlayerRankText;
    MenuNames currentMenuName = MenuNames::MAIN_MENU;
    MenuNames previousMenuName = MenuNames::MAIN_MENU;
    SubMenuNames currentSubMenu = SubMenuNames::SETTING_MENU;
    std::vector<hv::Handle<hv::GameObject>> menusList;     // one per MenuNames value, in order
    std::vector<hv::Handle<hv::GameObject>> subMenusList;  // one per SubMenuNames value, in order
    std::vector<MenuNames> menusStack;                     // navigation history, top last

    static hv::Handle<MainMenuManager> Instance;
    static bool isRankUp;     // set before "UIScene" loads: the rank-up popup opens
    static bool isGoToGrage;  // set before "UIScene" loads: the garage opens over the main menu

    hv::Handle<hv::GameObject> promoIcon;
    std::vector<std::string> promoSpriteList;  // picture of the promoted game with Id n at n - 1
    hv::Handle<hv::Image> promoImage;
    bool isSubMenuVisible = false;
    hv::Handle<hv::GameObject> exitMenu;  // quit confirmation
    hv::Handle<hv::Text> shareNotice;     // short notice (after a share, before the browser), shown for 2 seconds
    hv::Handle<hv::GameObject> leaderboard;  // the local records board (not one of the popups)

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void showMenu(MenuNames menu);
    void showSubMenu(SubMenuNames subMenu);
    void CloseSubMenu();
    void handleBackMenu();
    void RefreshData();
    void ToggleSound(bool isOn);
    void ChangeController(int index);
    void StartMenuDrive();
    void openGameModesMenu();
    void openCarUnlockPopup();
    void openCarUpGradePopup();
    void BackToStartMenu();
    void openSettings();
    void QuitGame();
    void RateUs();
    void MoreGames();
    void FB();
    void PrivacyPolicyGame();
    // Opens the privacy-policy page itself (the privacy popup's "read" button).
    void OpenPrivacyPolicyPage();
    void ShowLeaderBoard();
    void AdGold();
    // The free-gold popup's watch button: a rewarded video that pays the free gold.
    void FreeGoldVideo();
    void shareText();
    void PromoteGame();
    void refreshPromoData();
    void CloseExitMenu();
    void hideShareNotice();
    // Shows a short notice at the top of the screen for 2 seconds.
    void showNotice(const std::string& text);
    void CloseLeaderBoard();

    const std::string& shareSubject() const { return subject; }
    const std::string& shareBody() const { return body; }

private:
    PromoDataSerializeableScript* drawnPromo() const;
    void setMenuActive(MenuNames menu, bool active);

    int promo = -1;  // index of the promotion entry drawn last; none until the first draw
    std::string subject;
    std::string body;
};
