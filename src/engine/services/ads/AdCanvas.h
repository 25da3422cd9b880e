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

    // The banner's label on one line of its strip at a screen scale (pixels per reference unit):
    // the label as it is at kBannerFontSize where it fits, else smaller down to kBannerMinFontSize,
    // else at that size with the middle of its last word (the ad unit id) left out.
    struct BannerLabel {
        std::string text;
        int fontSize = 0;
    };
    static constexpr int kBannerFontSize = 16;
    static constexpr int kBannerMinFontSize = 11;
    static constexpr float kBannerWidth = 320;   // reference units, the standard banner size
    static constexpr float kBannerPadding = 10;  // kept clear at each end of the strip
    static BannerLabel fitBanner(const std::string& label, float scale);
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
    // Fits the banner's label to the screen it is shown on now (when that or the label changed).
    void refitBanner();

    std::string bannerLabel_;
    float fittedScale_ = 0;

    Play current_;
    bool playing_ = false;
    double remaining_ = 0;
};

}  // namespace hv
