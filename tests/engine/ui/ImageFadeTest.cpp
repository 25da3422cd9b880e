// An image that fades when its object is activated, again on every activation, in game time or
// in real time.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/ImageFade.h"
#include "support/EngineFixture.h"

namespace hv::test {
namespace {

// Builds an inactive object with an Image and an ImageFade, then reads the image's alpha as frames
// run. The tests call make first, since it fills the pointers they use, and it leaves the object
// inactive so that the test's own SetActive(true) starts the fade.
class ImageFadeTest : public EngineFixture {
public:
    GameObject* black = nullptr;
    Image* image = nullptr;
    ImageFade* fade = nullptr;

    void make(bool unscaled) {
        black = world().CreateObject("Black");
        black->SetActive(false);
        image = black->AddComponent<Image>();
        fade = black->AddComponent<ImageFade>();
        fade->fromAlpha = 0.8f;
        fade->toAlpha = 0;
        fade->seconds = 1;
        fade->unscaledTime = unscaled;
    }
};

TEST_F(ImageFadeTest, EachActivationFadesFromTheStart) {
    make(false);
    black->SetActive(true);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    // Half of the 60 frames in the one-second fade: 0.8 has dropped halfway to 0. Forty more take
    // it past the end.
    frames(30);
    EXPECT_NEAR(image->color.a, 0.4f, 0.03f);
    frames(40);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_TRUE(fade->done());
    black->SetActive(false);
    black->SetActive(true);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
}

TEST_F(ImageFadeTest, GameTimeWaitsUnderThePauseRealTimeDoesNot) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        make(unscaled);
        // Seventy frames now add about 0.001 s of game time, but over a second of real time.
        Time::setTimeScale(0.001f);
        black->SetActive(true);
        frames(70);
        EXPECT_EQ(fade->done(), unscaled);
        Time::setTimeScale(1);
    }
}

}  // namespace
}  // namespace hv::test
