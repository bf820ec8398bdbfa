/*
 * Overwrites the in-memory stage number from the current key-value store.
 */
#include "app/WorkLumo10.h"

#include "common/settings/SaveKeys.h"
#include "engine/platform/KeyValueStore.h"

void WorkLumo10::LoadSaveData() {
    s_stageNo = engine::KeyValueStore::Current().GetInt(SaveKeys::kStageNo, 0);
}
