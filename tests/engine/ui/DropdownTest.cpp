/*
 * Opens a twelve-option dropdown by tapping it, picks rows or taps elsewhere, and checks the
 * value, the caption and the reported changes. The box sits 300 units above the canvas centre,
 * hence the taps at (360, 940). After opening, another frame must run before RowCentre is used,
 * since rows have no usable position until they are laid out.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace uitest;

namespace {

class DropdownTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Canvas& canvas = MakeCanvas();
        Image& box = MakeImage(canvas.transform(), "Month", {0, 300}, {300, 60});
        dropdown = &box.gameObject().AddComponent<Dropdown>();
        RectTransform& label = MakeRect(box.transform(), "Caption", {0, 0}, {0, 0});
        label.Stretch();
        caption = &label.gameObject().AddComponent<Text>();
        dropdown->SetCaptionText(caption);
        dropdown->SetOptions({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
        dropdown->onValueChanged().AddListener([this](int v) { changes.push_back(v); });
        Frame();
    }
    /// Screen centre of row `i` of the open list.
    Vec2 RowCentre(int i) {
        // Needs an open list. Rows are numbered from zero, so "Item 2" is the option "3".
        Transform* row =
            dropdown->list()->transform().Find("List/Viewport/Content/Item " + std::to_string(i));
        // Not an ASSERT, which cannot be used in a function that returns a value. A missing row is
        // recorded as a failure and the test goes on.
        EXPECT_NE(row, nullptr);
        Vec2 c;
        EXPECT_TRUE(row && row->gameObject().GetComponent<RectTransform>()->ScreenCenter(c));
        return c;
    }
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> changes;
};

}  // namespace

TEST_F(DropdownTest, ChoosingAnOptionFiresOnceAndCloses) {
    EXPECT_EQ(caption->text(), "1");
    TapFrame({360, 940});
    ASSERT_TRUE(dropdown->isExpanded());
    Frame();  // the list is laid out in the frame it opened
    TapFrame(RowCentre(2));
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text(), "3");
    EXPECT_EQ(changes, (std::vector<int>{2}));

    // Choosing the selected option again changes nothing.
    TapFrame({360, 940});
    Frame();
    TapFrame(RowCentre(2));
    // Still the single entry from the first choice.
    EXPECT_EQ(changes, (std::vector<int>{2}));
}

TEST_F(DropdownTest, TapOutsideTheListClosesItUnchanged) {
    TapFrame({360, 940});
    Frame();
    // Far left of and below the box, which spans x 210 to 510 and y 910 to 970.
    TapFrame({60, 100});
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, ValueStaysInsideTheOptions) {
    dropdown->SetValue(40);
    // 40 is past the end, so the last of the twelve indices is taken.
    EXPECT_EQ(dropdown->value(), 11);
    dropdown->SetOptions({"2024", "2025"});
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(caption->text(), "2025");
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text(), "");
    // Only SetValue reported. Moving the value to fit a shorter or empty option list updates the
    // caption but stays silent.
    EXPECT_EQ(changes, (std::vector<int>{11}));
}
