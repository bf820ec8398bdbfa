/*
 * Picks the catalogue row for the stage about to be built. GetStageInfo asks instance for the
 * shared catalogue, which goes to the asset store only when no live copy is left, then wraps the
 * current stage number round the row count. The Reflect methods tie the asset's field names to the
 * members they fill.
 */
#include "game/stage/MainGameStageDefine.h"

#include "app/WorkLumo10.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

namespace {

constexpr const char* kResourcePath = "MainGame/MainGameStageDefine";

}  // namespace

std::shared_ptr<const MainGameStageDefine> MainGameStageDefine::instance() {
    // Weak, so that the asset store decides how long the asset lives; while it holds it, no
    // second load happens.
    static std::weak_ptr<const MainGameStageDefine> s_instance;
    if (auto cached = s_instance.lock()) return cached;
    auto loaded = engine::AssetStore::Load<MainGameStageDefine>(kResourcePath);
    s_instance = loaded;
    return loaded;
}

const MainGameStageDefine::StageInfo* MainGameStageDefine::GetStageInfo() {
    // This local pointer holds the catalogue only until return; the row handed out then relies on
    // the asset store's own hold.
    const std::shared_ptr<const MainGameStageDefine> catalogue = instance();
    if (!catalogue) return nullptr;
    const std::vector<StageInfo>& rows = catalogue->m_stageInfos;
    if (rows.empty()) {
        engine::Log::Line(engine::AssetStore::DisplayName(kResourcePath),
                          ": /m_stageInfos: the catalogue lists no stage; no stage is built");
        return nullptr;
    }
    const int64_t stageNo = WorkLumo10::stageNo();
    if (stageNo < 0) {
        engine::Log::Line(
            "stage number ", stageNo,
            " is negative (a damaged save?); playing the first stage of the catalogue");
        return &rows.front();
    }
    // With 5 rows, stage 7 gives 7 % 5 = 2, the third row. The checks above rule out a zero
    // divisor and a negative index.
    return &rows[static_cast<size_t>(stageNo % static_cast<int64_t>(rows.size()))];
}

void MainGameStageDefine::StageInfo::Reflect(engine::Reflector& r) {
    r.Field("debugName", debugName);
    r.Field("m_stageObject", m_stageObject);
}

void MainGameStageDefine::Reflect(engine::Reflector& r) {
    r.Field("m_stageInfos", m_stageInfos);
}
