#pragma once
// PlatformProbe: demo content for the platform gallery and the end-to-end tests of platform
// files. Each press of its key asks the device for everything the game may ask of it (a
// vibration, the browser, the clipboard, a sound), and its runtime fields show what the device
// reports (the local date and time in the culture's patterns, a number in the culture's format,
// the installer name, whether it can vibrate), so a snapshot shows both sides.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

namespace tiptoe {

class PlatformProbe : public engine::Behaviour {
    ENGINE_COMPONENT(PlatformProbe)
public:
    void Reflect(engine::Reflector& r) override;

    std::string key = "Space";                 ///< the key that fires the requests (Input key name)
    int64_t vibrateMilliseconds = 30;          ///< the vibration asked for, when the device can
    std::string url = "https://example.com/";  ///< opened in the system browser
    std::string clipboardText = "TIPTOE";      ///< put on the clipboard
    std::string clip = "Sounds/Coin";          ///< played once
    engine::Ref<engine::Text> readout;         ///< optional label showing what the device reports

protected:
    void Start() override;
    void Update() override;

private:
    void Read();

    std::string m_localTime;  ///< the general date and time text of the local clock
    std::string m_number;     ///< 30 in the "00.00" pattern of the culture
    std::string m_culture;    ///< the culture's tag
    std::string m_installer;  ///< the installer name
    bool m_canVibrate = false;
    int32_t m_presses = 0;     ///< presses of the key so far
    int32_t m_heldFrames = 0;  ///< frames the key was held down so far
};

/// Registers the host's demo components.
void RegisterHostTypes();

}  // namespace tiptoe
