// Animation colour tracks reach UI graphics, so a screen's number can fade through its Animator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "UITestUtil.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/ui/UITypes.h"

using namespace engine;
using namespace uitest;

TEST_F(UITest, AnimatorColourTrackFadesAnImage) {
    RegisterUITypes();
    const auto saved = AssetStore::root();
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("ui-anim." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Animation");
    std::ofstream(dir / "Animation" / "Fade.json") << R"({
      "clips": [ { "name": "Fade", "tracks": [ { "path": "", "property": "Color",
          "keys": [ { "time": 0, "value": [1, 1, 1, 1] }, { "time": 1, "value": [1, 1, 1, 0] } ] } ] } ],
      "layers": [ { "name": "Base", "defaultState": "Fade", "states": [ { "name": "Fade", "clip": "Fade" } ] } ]
    })";
    AssetStore::SetRoot(dir);
    // Cached assets outlive a change of root, so the cache is emptied before the controller is
    // loaded by name.
    AssetStore::ClearCache();

    Canvas& canvas = MakeCanvas();
    Image& number = MakeImage(canvas.transform(), "Number", {0, 0}, {100, 100});
    Animator& animator = number.gameObject().AddComponent<Animator>();
    animator.SetController("Animation/Fade");
    // Thirty frames cover about half of the one-second fade, so alpha is near 1 - 0.5 = 0.5.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(number.color().a, 0.5f, 0.05f);
    // Seventy frames in all run past the last key. The exact zero shows that the track holds its
    // end value and does not loop.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(number.color().a, 0.0f);

    AssetStore::SetRoot(saved);
    AssetStore::ClearCache();
    std::filesystem::remove_all(dir);
}
