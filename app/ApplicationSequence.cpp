#include "app/ApplicationSequence.h"

#include "app/WorkLumo10.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "common/sound/CommonSound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"

void ApplicationSequence::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_tarvinLogo", m_tarvinLogo);
}

void ApplicationSequence::Start() {
    // The saved data first: the first frame of "MainGame" already sees the stage number and the
    // settings.
    WorkLumo10::LoadSaveData();
    CommonSettingsSaveData::LoadSaveData();
    CommonSound::ApplySoundSetting();  // a saved "sound off" silences the very first frame
    CommonSound::InstallButtonTaps();

    engine::CanvasGroup* logo = m_tarvinLogo.get();
    if (!logo) {
        // An authoring fault; the game must still reach its scene.
        engine::Log::Line(
            "ApplicationSequence: m_tarvinLogo is not set in the splash scene; "
            "loading ",
            kNextScene, " without the logo");
        engine::SceneManager::Load(kNextScene);
        return;
    }
    logo->SetAlpha(0.0f);
    logo->gameObject().SetActive(true);
    engine::Tween::Sequence()
        .AppendInterval(kWaitBeforeLogo)
        .Append(engine::UITween::Fade(*logo, 1.0f, kFadeTime))
        .AppendInterval(kLogoHeld)
        .Append(engine::UITween::Fade(*logo, 0.0f, kFadeTime))
        .SetTarget(gameObject())
        .OnComplete([] { engine::SceneManager::Load(kNextScene); });
}
