/*
 * Polls one named key every frame and answers a press with a fresh reading of the device, then a
 * batch of requests to it. Start takes the first reading, so the runtime fields and the label are
 * filled before any press. Update takes another on each press and lets that reading decide whether
 * to vibrate. Between presses the label stays as it was, even as the clock moves on.
 */
#include "app/host/PlatformProbe.h"

#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/CultureFormat.h"
#include "engine/platform/SystemServices.h"
#include "engine/platform/Vibrator.h"

namespace tiptoe {

void PlatformProbe::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("key", key);
    r.Field("vibrateMilliseconds", vibrateMilliseconds);
    r.Field("url", url);
    r.Field("clipboardText", clipboardText);
    r.Field("clip", clip);
    r.Field("readout", readout);
    using engine::FieldUse;
    r.Field("m_localTime", m_localTime, FieldUse::Runtime);
    r.Field("m_number", m_number, FieldUse::Runtime);
    r.Field("m_culture", m_culture, FieldUse::Runtime);
    r.Field("m_installer", m_installer, FieldUse::Runtime);
    r.Field("m_canVibrate", m_canVibrate, FieldUse::Runtime);
    r.Field("m_presses", m_presses, FieldUse::Runtime);
    r.Field("m_heldFrames", m_heldFrames, FieldUse::Runtime);
}

void PlatformProbe::Read() {
    engine::SystemServices& system = engine::SystemServices::Current();
    const engine::Culture culture = system.GetCulture();
    m_localTime = engine::FormatGeneralDateTime(system.LocalNow(), culture);
    // A fixed sample value, so that only the culture changes the text: 30.00 with a decimal point,
    // 30,00 under de-DE.
    m_number = engine::FormatNumber(30.0, "00.00", culture);
    m_culture = culture.name;
    m_installer = system.InstallerName();
    m_canVibrate = engine::Vibrator::Current().CanVibrate();
    if (readout)
        readout->SetText(m_localTime + "   " + m_number + "   " + m_culture + "\ninstaller '" +
                         m_installer + "'   can vibrate: " + (m_canVibrate ? "yes" : "no") +
                         "   presses: " + std::to_string(m_presses));
}

void PlatformProbe::Start() {
    // An unknown name only costs a log line here; Update looks the name up again each frame and
    // returns early.
    if (!engine::KeyFromName(key))
        engine::Log::Line("PlatformProbe on '", gameObject().name(), "': unknown key '", key,
                          "'; it never fires");
    Read();
}

void PlatformProbe::Update() {
    const std::optional<engine::Key> k = engine::KeyFromName(key);
    if (!k) return;
    // Counted ahead of the early return below, so frames that merely continue a press count too.
    if (engine::Input::GetKey(*k)) ++m_heldFrames;
    if (!engine::Input::GetKeyDown(*k)) return;
    // Raised before Read, which prints it: the first press already shows "presses: 1".
    ++m_presses;
    Read();
    if (m_canVibrate) engine::Vibrator::Current().Vibrate(vibrateMilliseconds);
    engine::SystemServices::Current().OpenUrl(url);
    engine::SystemServices::Current().SetClipboard(clipboardText);
    engine::Audio::Play(clip);
}

void RegisterHostTypes() {
    engine::ComponentRegistry::Add<PlatformProbe>();
}

}  // namespace tiptoe
