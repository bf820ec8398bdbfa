// The vibrator backends: the process-wide default, and the desktop one driving a gamepad's
// rumble, checked on a virtual gamepad that SDL feeds like a real one.
#include "engine/platform/Vibrator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/backends/desktop/DesktopVibrator.h"
#include "engine/platform/HeadlessVibrator.h"
#include "engine/platform/ScratchDir.h"

namespace engine {
namespace {

TEST(Vibrator, TheProcessWideVibratorIsHeadlessUntilTheHostSetsOne) {
    Vibrator::SetCurrent(nullptr);
    auto* headless = dynamic_cast<HeadlessVibrator*>(&Vibrator::Current());
    ASSERT_NE(headless, nullptr);
    EXPECT_TRUE(headless->CanVibrate());
    Vibrator::Current().Vibrate(30);
    Vibrator::Current().DefaultVibration();
    const std::vector<HeadlessVibrator::Call> expected = {
        {HeadlessVibrator::Call::Kind::Vibrate, 30},
        {HeadlessVibrator::Call::Kind::DefaultVibration, 0}};
    EXPECT_TRUE(headless->calls() == expected);
}

TEST(Vibrator, DesktopVibratorStartsAndStopsSdlGamepadSupportWhenTheHostHasNot) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "already started here";
    {
        DesktopVibrator vibrator;
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

// The virtual pad's USB identity; the fixture hides every other game controller, so that the
// machine's own pads change nothing here.
constexpr Uint16 kTestPadVendor = 0x1209;
constexpr Uint16 kTestPadProduct = 0x7470;

// A virtual gamepad whose motors record what they were told.
class VirtualGamepad {
public:
    explicit VirtualGamepad(bool withRumble) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.vendor_id = kTestPadVendor;
        desc.product_id = kTestPadProduct;
        desc.userdata = this;
        if (withRumble) desc.Rumble = &VirtualGamepad::Rumble;
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        m_id = m_index >= 0 ? SDL_JoystickGetDeviceInstanceID(m_index) : -1;
    }
    ~VirtualGamepad() { Detach(); }
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    bool attached() const { return m_index >= 0; }
    void Detach() {
        if (m_index < 0) return;
        // Device indices shift as pads come and go; find this one by its instance id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == m_id) SDL_JoystickDetachVirtual(i);
        m_index = -1;
    }

    std::vector<std::pair<Uint16, Uint16>> rumbles;  ///< (low, high) motor strengths, in order

private:
    static int SDLCALL Rumble(void* self, Uint16 low, Uint16 high) {
        static_cast<VirtualGamepad*>(self)->rumbles.emplace_back(low, high);
        return 0;
    }

    int m_index = -1;
    SDL_JoystickID m_id = -1;
};

class DesktopVibratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char only[32];
        std::snprintf(only, sizeof only, "0x%04x/0x%04x", kTestPadVendor, kTestPadProduct);
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, only);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "no SDL game controller support here: " << SDL_GetError();
    }
    void TearDown() override {
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_ResetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT);
    }

    test::QuietLog log;
};

TEST_F(DesktopVibratorTest, RumblesAConnectedGamepadAndStopsWhenItIsUnplugged) {
    DesktopVibrator vibrator;
    EXPECT_FALSE(vibrator.CanVibrate()) << "no pad, no vibration";
    vibrator.Vibrate(100);  // dropped without a word

    VirtualGamepad pad(true);
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(SDL_NumJoysticks() - 1));
    EXPECT_TRUE(vibrator.CanVibrate());
    // SDL stops the motors at the next controller update after the length has passed.
    using Rumbles = std::vector<std::pair<Uint16, Uint16>>;
    const std::pair<Uint16, Uint16> full{0xFFFF, 0xFFFF}, stop{0, 0};
    vibrator.Vibrate(3);
    SDL_Delay(40);
    SDL_GameControllerUpdate();
    EXPECT_EQ(pad.rumbles, (Rumbles{full, stop})) << "3 ms are over";

    vibrator.DefaultVibration();
    SDL_Delay(40);
    SDL_GameControllerUpdate();
    EXPECT_EQ(pad.rumbles, (Rumbles{full, stop, full})) << "still rumbling";

    vibrator.Vibrate(0);    // nothing to feel
    vibrator.Vibrate(-50);  // nor here
    EXPECT_EQ(pad.rumbles.size(), 3u);

    pad.Detach();
    EXPECT_FALSE(vibrator.CanVibrate());
    EXPECT_EQ(log.Lines(), 0u);
}

TEST_F(DesktopVibratorTest, AGamepadWithoutMotorsCannotVibrate) {
    DesktopVibrator vibrator;
    VirtualGamepad pad(false);
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    EXPECT_FALSE(vibrator.CanVibrate());
}

TEST_F(DesktopVibratorTest, LeavesSdlRunningWhenTheHostStartedIt) {
    { DesktopVibrator vibrator; }
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "started by the fixture, kept";
}

}  // namespace
}  // namespace engine
