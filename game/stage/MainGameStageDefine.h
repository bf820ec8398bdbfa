#pragma once
// MainGameStageDefine: the stage catalogue, read from the definition asset
// "MainGame/MainGameStageDefine". Stages are played in catalogue order by the stage number
// (WorkLumo10::stageNo) and start again from the first after the last.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Reflect.h"

class MainGameStageDefine {
public:
    /// One catalogue row.
    class StageInfo {
    public:
        std::string debugName;  ///< the authors' label; never shown in the game

        /// The template of the stage (a MainGameStage at its root) to build.
        const engine::TemplateRef& stageObject() const { return m_stageObject; }

        void Reflect(engine::Reflector& r);

    private:
        engine::TemplateRef m_stageObject;  ///< resource path of the stage template
    };

    /// The loaded catalogue, loaded on first use and kept for the process. It is loaded again
    /// only once it is no longer alive: the asset store has let it go (AssetStore::ClearCache)
    /// and no caller still holds it. nullptr when the asset is missing or malformed: the asset
    /// store has said why in one log line.
    static std::shared_ptr<const MainGameStageDefine> instance();

    /// The catalogue, in playing order.
    const std::vector<StageInfo>& stageInfos() const { return m_stageInfos; }

    /// The row for the current stage number: stageNo modulo the row count, so a catalogue of n
    /// rows plays row 0 again at stage number n. Called once per scene load. Returns nullptr when
    /// there is no catalogue (the load failure is already logged) or it is empty (one log line);
    /// a negative stage number, which only a damaged save holds, plays row 0 with one log line.
    /// The row lives as long as the asset store keeps the catalogue (until ClearCache).
    static const StageInfo* GetStageInfo();

    void Reflect(engine::Reflector& r);

private:
    std::vector<StageInfo> m_stageInfos;  ///< the catalogue, in playing order
};
