#include "app/MainGameSequence.h"

#include "app/MainGameUpdateManager.h"
#include "app/WorkMainGame.h"
#include "common/ads/LumoCommonDefine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Display.h"
#include "engine/tween/Tween.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/stage/MainGameObjectManager.h"
#include "game/ui/MainGameUIManager.h"

namespace {

constexpr int kTweenCapacity = 500;
constexpr int kSequenceCapacity = 50;
constexpr const char* kMainGameScene = "MainGame";

/// Instantiates `prefab` under `parent` and returns its root's T, or nullptr after one log line
/// naming the field (a missing template has been named by the asset store already).
template <class T>
T* CreateManager(const engine::TemplateRef& prefab, engine::Transform& parent, const char* field) {
    engine::GameObject* object = engine::Instantiate(prefab, &parent);
    T* manager = object ? object->GetComponent<T>() : nullptr;
    if (!manager)
        engine::Log::Line("MainGameSequence: ", field, " '", prefab.path(), "' gives no ",
                          T::kTypeName, " at its root; the scene runs without it");
    return manager;
}

/// The consent gate; a shared definition that cannot be loaded agrees to nothing.
bool IsApproval() {
    const LumoCommonDefine* define = LumoCommonDefine::instance();
    return define && define->IsApproval();
}

}  // namespace

void MainGameSequence::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_objectManagerPrefab", m_objectManagerPrefab);
    r.Field("m_uiManagerPrefab", m_uiManagerPrefab);
    r.Field("m_cameraManagerPrefab", m_cameraManagerPrefab);
    r.Field("m_lightManagerPrefab", m_lightManagerPrefab);
    r.Field("m_updateManager", m_updateManager);
    r.Field("m_objectManager", m_objectManager, engine::FieldUse::Runtime);
    r.Field("m_uiManager", m_uiManager, engine::FieldUse::Runtime);
    r.Field("m_cameraManager", m_cameraManager, engine::FieldUse::Runtime);
    r.Field("m_state", m_state, engine::FieldUse::Runtime);
}

void MainGameSequence::Awake() {
    // Scene construction: before any other component of the scene starts. The tween pools are
    // reserved first, so that nothing the managers' templates start on creation allocates.
    engine::Tween::SetCapacity(kTweenCapacity, kSequenceCapacity);
    engine::Time::SetTimeScale(1.0f);
    engine::PhysicsWorld::Current().SetGravity({0.0f, -9.81f, 0.0f});
    engine::Display::RequestFrameRate(60);
    engine::Transform& self = transform();
    m_cameraManager =
        CreateManager<MainGameCameraManager>(m_cameraManagerPrefab, self, "m_cameraManagerPrefab");
    m_objectManager =
        CreateManager<MainGameObjectManager>(m_objectManagerPrefab, self, "m_objectManagerPrefab");
    m_uiManager = CreateManager<MainGameUIManager>(m_uiManagerPrefab, self, "m_uiManagerPrefab");
    if (!engine::Instantiate(m_lightManagerPrefab, &self))
        engine::Log::Line("MainGameSequence: m_lightManagerPrefab '", m_lightManagerPrefab.path(),
                          "' could not be built; the scene has no lights of its own");
}

void MainGameSequence::Start() {
    // Wiring and title, in the order the managers depend on each other.
    WorkMainGame::Init();
    MainGameUpdateManager* update = m_updateManager.get();
    MainGameObjectManager* objects = m_objectManager.get();
    MainGameUIManager* ui = m_uiManager.get();
    MainGameCameraManager* cameras = m_cameraManager.get();
    if (!update || !objects || !ui || !cameras) {
        engine::Log::Line("MainGameSequence: the scene lacks ",
                          !update    ? "m_updateManager"
                          : !objects ? "the world builder"
                          : !ui      ? "the UI root"
                                     : "the camera switcher",
                          " (see the lines above); no attempt can be played");
        SetEnabled(false);
        return;
    }
    update->Init(
        *objects, *ui, *cameras, [this] { callbackResult(); }, [this] { callbackFinishGame(); });
    objects->Init();
    // After the world: the cameras bind to the player it registered.
    cameras->Init(objects->GetColliders());
    ui->Init(cameras->uiCamera(), [this] { callbackFinishGame(); });
    cameras->ChangeCamera(MainGameCharacterCameraManager::GameCamera::Title);
    if (LumoCommonDefine* define = LumoCommonDefine::instance(); define && !define->isAdvInit()) {
        engine::Log::Line("MainGameSequence: starting the attribution SDK's initialisation");
        define->InitAdvSDK();
    }
    ui->DrawTitle();
    // Bound to this object: a reload within the delay must not reach a destroyed sequence.
    engine::Tween::DelayedCall(
        kTitleDelay, [this] { m_state = State::Title; }, true)
        .SetTarget(*this);
}

void MainGameSequence::Update() {
    // The press is taken anywhere on the screen, whatever UI lies under it; Return and Space
    // are the same press. A key that ended the first-run flow in this frame (its last page's
    // button answers the key's release) belongs to the flow, not to the title.
    using engine::Input;
    using engine::Key;
    const bool key = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space);
    if (m_state != State::Title || !(Input::GetMouseButtonDown() || key)) return;
    if (key && m_agreementEndedFrame == engine::Time::frameCount()) return;
    if (IsApproval()) {
        m_updateManager->PlayStart();
        m_state = State::MainGame;
    } else {
        m_state = State::Agreement;
        m_uiManager->UserInitialSetting([this] { callbackAgreement(); });
    }
}

void MainGameSequence::callbackAgreement() {
    m_state = State::Title;
    m_agreementEndedFrame = engine::Time::frameCount();
}

void MainGameSequence::callbackResult() {
    m_state = State::Advertising;
    if (MainGameUIManager* ui = m_uiManager.get())
        ui->DrawResult([this] { playAdvertisementMovie(); }, [this] { finishResultMove(); });
}

void MainGameSequence::callbackFinishGame() {
    StartRoutine(yWaitFadeOut());
}

void MainGameSequence::playAdvertisementMovie() {
    if (LumoCommonDefine* define = LumoCommonDefine::instance()) define->AdReward();
}

void MainGameSequence::finishResultMove() {
    callbackFinishGame();
}

engine::Routine MainGameSequence::yWaitFadeOut() {
    co_await engine::WaitForSeconds{kFadeOutWait};
    // The first wait to end wins: it ends every other one started meanwhile. The running routine
    // is only marked, so this one still reaches the load.
    StopAllRoutines();
    engine::SceneManager::Load(kMainGameScene);
}
