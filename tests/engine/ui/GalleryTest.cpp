#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAutomation.h"
#include "engine/ui/UITypes.h"

using namespace engine;
using namespace uitest;

namespace {

class GalleryTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        InstallSceneBuilder();
        RegisterRenderTypes();
        RegisterUITypes();
        ASSERT_TRUE(rt.LoadSceneNow("UIGallery"));
        Frame();
    }
    template <class T>
    T* Component(const char* path) {
        Transform* t = GameObject::Find("Gallery")->transform().Find(path);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }
};

}  // namespace

// The scene every widget is shown in loads without a complaint and works through the event
// path the input scripts use.
TEST_F(GalleryTest, LoadsCleanlyAndEveryPartAnswers) {
    EXPECT_EQ(Log::Count("expected"), 0u);
    EXPECT_EQ(Log::Count("sprite '"), 0u);

    std::string error;
    EXPECT_TRUE(TapObjectByName("NextButton", error)) << error;
    Frame();
    // The disabled button is shown and takes the tap, but does nothing.
    EXPECT_TRUE(TapObjectByName("Disabled Button", error)) << error;
    Frame();

    ScrollRect* scroll = Component<ScrollRect>("Panel/Scroll View");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->content()->transform().childCount(), 60);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    // Row 12 is below the viewport, clipped away: a tap at its centre hits what lies there.
    EXPECT_FALSE(TapObjectByName("Row 12", error));
    EXPECT_NE(error.find("tap @Row 12: covered by '"), std::string::npos) << error;
    EXPECT_FALSE(TapObjectByName("Row 60", error));
    EXPECT_NE(error.find("is off the screen"), std::string::npos) << error;
    scroll->SetVerticalNormalizedPosition(0.0f);
    Frame();
    EXPECT_TRUE(TapObjectByName("Row 60", error)) << error;
    Frame();

    Text* links = Component<Text>("Panel/Links Text");
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->linkCount(), 2);
    for (const char* tag : {"en", "ja", "ar", "ru", "ko"}) {
        Text* sentence = Component<Text>((std::string("Panel/Sentence ") + tag).c_str());
        ASSERT_NE(sentence, nullptr) << tag;
        EXPECT_EQ(sentence->language(), tag);
        EXPECT_FALSE(sentence->layout()->glyphs.empty()) << tag;
    }
}
