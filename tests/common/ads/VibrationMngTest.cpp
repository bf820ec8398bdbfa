// Haptics: what reaches the device for each strength, under the vibration switch and on a device
// with or without a vibrator.
#include "common/ads/VibrationMng.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "common/settings/CommonSettingsSaveData.h"
#include "engine/platform/HeadlessVibrator.h"

namespace engine {
// Readable failure messages for recorded calls.
void PrintTo(const HeadlessVibrator::Call& call, std::ostream* out) {
    *out << (call.kind == HeadlessVibrator::Call::Kind::Vibrate ? "Vibrate(" : "Default(")
         << call.milliseconds << ")";
}
}  // namespace engine

namespace {

using Call = engine::HeadlessVibrator::Call;
using Kind = Call::Kind;

// Each test starts with a fresh recording device and the switch on, so a test changes only the
// condition it is about.
class VibrationMngTest : public ::testing::Test {
protected:
    VibrationMngTest() {
        auto owned = std::make_unique<engine::HeadlessVibrator>();
        // The pointer is taken before the move, after which "owned" is null.
        device = owned.get();
        engine::Vibrator::SetCurrent(std::move(owned));
        CommonSettingsSaveData::s_isVibration = true;
    }
    ~VibrationMngTest() override {
        // Ends the life of the recording device, so "device" must not be used after this.
        engine::Vibrator::SetCurrent(nullptr);
        CommonSettingsSaveData::s_isVibration = true;
    }

    // The fixed order matters, because the tests compare the whole call list in sequence.
    static void AllThree() {
        VibrationMng::ShortVibration();
        VibrationMng::MiddleVibration();
        VibrationMng::LongVibration();
    }

    engine::HeadlessVibrator* device = nullptr;  ///< owned by Vibrator::Current()
};

TEST_F(VibrationMngTest, EachStrengthAsksForItsLength) {
    AllThree();
    // The short and middle ones ask for 3 and 10 ms; the long one uses the device's default
    // vibration, recorded with a length of 0.
    const std::vector<Call> expected = {
        {Kind::Vibrate, 3}, {Kind::Vibrate, 10}, {Kind::DefaultVibration, 0}};
    EXPECT_EQ(device->calls(), expected);
}

TEST_F(VibrationMngTest, WithTheSwitchOffNothingReachesTheDevice) {
    CommonSettingsSaveData::s_isVibration = false;
    AllThree();
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(VibrationMngTest, ADeviceWithoutVibratorStillGetsTheLongVibration) {
    device->SetCanVibrate(false);
    AllThree();
    const std::vector<Call> expected = {{Kind::DefaultVibration, 0}};
    EXPECT_EQ(device->calls(), expected);
    // The short and middle ones ask once each and then send nothing, while the long one goes out
    // without asking.
    EXPECT_EQ(device->canVibrateQueries(), 2) << "only the short and middle ones ask";
}

// The threshold is inclusive: 999 ms gives one call, 1000 ms gives two, with the timed vibration
// first.
TEST_F(VibrationMngTest, FromOneSecondOnVibrateAddsTheDefaultVibration) {
    struct Case {
        int64_t milliseconds;
        std::vector<Call> expected;
    };
    const Case cases[] = {
        {999, {{Kind::Vibrate, 999}}},
        {1000, {{Kind::Vibrate, 1000}, {Kind::DefaultVibration, 0}}},
        {5000, {{Kind::Vibrate, 5000}, {Kind::DefaultVibration, 0}}},
    };
    // Vibrate leaves the switch and the device check to its callers.
    CommonSettingsSaveData::s_isVibration = false;
    // With both conditions against it, any recorded call proves that Vibrate checks neither.
    device->SetCanVibrate(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        // Calls pile up on the device, so without this the second row would also see the first
        // row's call.
        device->ClearCalls();
        VibrationMng::Vibrate(c.milliseconds);
        EXPECT_EQ(device->calls(), c.expected);
        EXPECT_EQ(device->canVibrateQueries(), 0);
    }
}

// The switch is on and the device left as created, so the silence comes from PlaySystemSound
// itself.
TEST_F(VibrationMngTest, PlaySystemSoundTouchesNothing) {
    VibrationMng::PlaySystemSound(1519);
    EXPECT_TRUE(device->calls().empty());
    EXPECT_EQ(device->canVibrateQueries(), 0);
}

}  // namespace
