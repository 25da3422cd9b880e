#pragma once
// What the ad services put on screen: a canvas over everything else that survives scene loads,
// with the banner strip at the top and one full-screen card for interstitials and videos. The
// card counts down in real time (unaffected by the time scale); an interstitial then offers its
// close button, a video ends by itself and can be skipped. Its buttons are ordinary buttons, so
// players and scripts click them alike.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/services/ads/AdOutcome.h"
#include "engine/ui/Text.h"

namespace hv {

class World;

class AdCanvas : public Behaviour {
    HV_TYPE(AdCanvas)
public:
    enum class Style { Interstitial, Video };
    struct Play {
        Style style = Style::Interstitial;
        double seconds = 0;               // countdown before close shows / length of the video
        std::optional<AdOutcome> forced;  // Finished or Skipped
        std::string title;
        std::string countdownLabel;       // shown before the seconds left
        std::function<void(bool completed)> onEnd;  // completed: watched to the end / closed after the countdown
        std::function<void()> onVisit;    // the player clicked the ad itself
    };

    // Builds the canvas with its banner strip and card in `world`.
    static AdCanvas* create(World& world);

    void showBanner(bool visible, const std::string& label);
    bool bannerVisible() const;
    std::function<void()> onBannerClick;

    bool playing() const { return playing_; }
    void play(Play play);

    void Update() override;
    // Button operations.
    void Close();
    void Skip();
    void Visit();
    void BannerClick();

    Handle<GameObject> banner;
    Handle<GameObject> card;
    Handle<GameObject> closeButton;
    Handle<GameObject> skipButton;
    Handle<Text> titleText;
    Handle<Text> countdownText;
    Handle<Text> bannerText;

private:
    void end(bool completed);
    void refreshCountdown();

    Play current_;
    bool playing_ = false;
    double remaining_ = 0;
};

}  // namespace hv
