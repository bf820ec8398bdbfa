/*
 * Swaps the authored treasure markers of a stage for live treasures. BeforeInit hides the markers;
 * Init then reads each marker's place and kind, builds a treasure from the template under this
 * object, hands it the kind and destroys the marker. Both find the markers through the same search
 * of the children.
 */
#include "game/stage/MainGameTreasureManager.h"

#include <vector>

#include "engine/core/Log.h"
#include "game/stage/MainGameTreasure.h"

namespace {

std::vector<engine::Ref<MainGameTreasure>> CollectMarkers(const engine::GameObject& root) {
    std::vector<MainGameTreasure*> found;
    // The search takes in inactive objects, so Init still finds the markers that BeforeInit has
    // switched off.
    root.GetComponentsInChildren(found, true);
    return {found.begin(), found.end()};
}

}  // namespace

void MainGameTreasureManager::BeforeInit() {
    for (const auto& marker : CollectMarkers(gameObject())) marker->gameObject().SetActive(false);
}

void MainGameTreasureManager::Init(const engine::TemplateRef& treasurePrefab) {
    // Collected once, first: the new treasures are MainGameTreasures under this object too.
    const auto markers = CollectMarkers(gameObject());
    for (const auto& marker : markers) {
        if (!marker) continue;
        engine::GameObject& markerObject = marker->gameObject();
        const engine::Vec3 position = markerObject.transform().position();
        const engine::Quat rotation = markerObject.transform().localRotation();
        const MainGameTreasure::ItemType itemType = marker->itemType();
        if (!MainGameTreasure::IsKnownType(itemType)) {
            engine::Log::Line("treasure marker '", markerObject.path(), "': item type ",
                              static_cast<int32_t>(itemType),
                              " is not a treasure kind (0 to 2); no treasure is placed there");
        } else if (engine::GameObject* made = engine::Instantiate(treasurePrefab, &transform())) {
            // World position but local rotation, as read from the marker; the rotation is
            // therefore relative to this object, the new treasure's parent.
            made->transform().SetPosition(position);
            made->transform().SetLocalRotation(rotation);
            if (auto* treasure = made->GetComponent<MainGameTreasure>()) {
                treasure->Init(itemType);
            } else {
                engine::Log::Line("treasure template '", treasurePrefab.path(),
                                  "': no MainGameTreasure at its root");
            }
        }
        // Reached on each path above, so a marker goes even when no treasure could be made for it.
        engine::Destroy(markerObject);
    }
}
