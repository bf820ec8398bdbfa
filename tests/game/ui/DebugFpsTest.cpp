// The frame-rate label: the culture's "00.00" of the scaled frame rate, and no number at all
// while the game is paused.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Culture.h"
#include "engine/platform/HeadlessSystemServices.h"
#include "engine/ui/Text.h"
#include "game/ui/MainGameDebug.h"

namespace {

// Checks the frame-rate text first as a plain function of frame time and culture, then on a live
// label driven by a runtime. Named looks a culture up by tag and, if that fails, records the
// failure and falls back to a default culture, so the test can run on.
engine::Culture Named(const char* tag) {
    std::optional<engine::Culture> culture = engine::CultureForName(tag);
    EXPECT_TRUE(culture) << tag;
    return culture.value_or(engine::Culture{});
}

}  // namespace

TEST(DebugFpsTest, RateTextIsTheCulturesTwoDecimalFormWithAtLeastTwoDigits) {
    struct Case {
        float deltaTime;
        const char* culture;
        const char* text;
    };
    // The rate is one over the frame time: 7.5 is padded to "07.50", while 144.456 is rounded to
    // "144.46" and keeps all three leading digits.
    const Case cases[] = {
        {1.0f / 30.0f, "en-US", "30.00"}, {1.0f / 60.0f, "en-US", "60.00"},
        {1.0f / 7.5f, "en-US", "07.50"},  {1.0f / 144.456f, "en-US", "144.46"},
        {1.0f / 30.0f, "de-DE", "30,00"}, {1.0f / 7.5f, "fr-FR", "07,50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Com_DebugFps::RateText(c.deltaTime, Named(c.culture)).value_or("<none>"), c.text)
            << c.culture << " " << c.text;
    // A paused frame has no rate: never an integer made of infinity.
    EXPECT_FALSE(Com_DebugFps::RateText(0.0f, Named("en-US")));
}

TEST(DebugFpsTest, TheLabelReadsThirtyAtThirtyFramesAndHoldsItWhilePaused) {
    auto services = std::make_unique<engine::HeadlessSystemServices>();
    // The German culture is installed before the runtime and label exist, so the label's decimal
    // comma shows that it follows the system culture.
    services->SetCulture(Named("de-DE"));
    engine::SystemServices::SetCurrent(std::move(services));
    engine::Runtime rt;
    engine::GameObject& object = engine::GameObject::Create("Fps");
    engine::Text& label = object.AddComponent<engine::Text>();
    object.AddComponent<Com_DebugFps>();
    rt.RunFrame(1.0f / 30.0f);
    rt.RunFrame(1.0f / 30.0f);
    EXPECT_EQ(label.text(), "30,00");

    engine::Time::SetTimeScale(0.0f);
    // At time scale 0 the scaled frame time is 0, which has no rate, so the earlier text must
    // stay.
    rt.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(label.text(), "30,00");
    engine::Time::SetTimeScale(1.0f);
    rt.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(label.text(), "60,00");
    // The services are global; clearing them keeps this culture out of later tests.
    engine::SystemServices::SetCurrent(nullptr);
}
