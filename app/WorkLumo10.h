#pragma once
// WorkLumo10: the process-wide stage number, the number of stages cleared so far. It picks the
// catalogue row to play (MainGameStageDefine::GetStageInfo) and is shown as stageNo() + 1.
//
// Loaded once by the splash (LoadSaveData), incremented and saved by the play controller on
// each clear, never reset. Main thread only.
#include <cstdint>

class WorkLumo10 {
public:
    WorkLumo10() = delete;

    /// Stages cleared so far; 0 until LoadSaveData.
    static int32_t stageNo() { return s_stageNo; }
    /// The play controller sets it on a clear, before it writes "StageNo" and flushes the store.
    static void SetStageNo(int32_t stageNo) { s_stageNo = stageNo; }

    /// Sets stageNo to the integer stored under "StageNo", or 0 when the key is absent (the
    /// first start). The stored value is taken as it is.
    static void LoadSaveData();

private:
    static inline int32_t s_stageNo = 0;  ///< set by LoadSaveData and SetStageNo only
};
