// Layout groups and the content size fitter: a list that sizes itself, padding, spacing,
// alignment, control and expansion of child sizes, and authoring from templates.
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/assets/Template.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UITypes.h"

using namespace engine;
using namespace uitest;

namespace {

class LayoutGroupTest : public UITest {
protected:
    /// A 400 × 300 rect at the canvas centre, holding `n` children of `childSize`.
    RectTransform& Box(Vec2 size, int n, Vec2 childSize) {
        Canvas& canvas = MakeCanvas();
        RectTransform& box = MakeRect(canvas.transform(), "Box", {0, 0}, size);
        for (int i = 0; i < n; ++i)
            MakeImage(box.transform(), "Child " + std::to_string(i), {0, 0}, childSize);
        return box;
    }
    /// A child's rect in the box's local space (relative to its pivot), after a pass.
    static Rect InParent(const RectTransform& child) {
        const Vec3 p = child.transform().localPosition();
        return {p.x + child.rect().x, p.y + child.rect().y, child.size().x, child.size().y};
    }
};

}  // namespace

TEST_F(LayoutGroupTest, AVerticalGroupSizesAScrollViewsContentTo222Rows) {
    Canvas& canvas = MakeCanvas();
    Image& view = MakeImage(canvas.transform(), "Country List", {0, 0}, {500, 800});
    view.gameObject().AddComponent<RectMask>();
    ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
    RectTransform& content =
        MakeRect(view.transform(), "Content", {0, 0}, {0, 0}, {0, 1}, {0.5f, 1});
    content.SetAnchors({0, 1}, {1, 1});
    auto& group = content.gameObject().AddComponent<VerticalLayoutGroup>();
    group.padding = {10, 10, 12, 8};
    group.spacing = 4;
    group.childControlWidth = true;
    group.childForceExpandWidth = true;
    group.childForceExpandHeight = false;
    content.gameObject().AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 222; ++i)
        MakeImage(content.transform(), "Country " + std::to_string(i), {0, 0}, {0, 60});
    scroll.SetContent(&content);
    Frame();

    const float height = 12 + 222 * 60 + 221 * 4 + 8;
    EXPECT_FLOAT_EQ(content.size().y, height);
    EXPECT_FLOAT_EQ(content.size().x, 500);  // the fitter leaves the stretched width alone
    const Transform& ct = content.transform();
    const Rect first = InParent(*ct.GetChild(0)->gameObject().GetComponent<RectTransform>());
    const Rect last = InParent(*ct.GetChild(221)->gameObject().GetComponent<RectTransform>());
    EXPECT_FLOAT_EQ(first.yMax(), content.rect().yMax() - 12);
    EXPECT_FLOAT_EQ(last.y, content.rect().y + 8);
    EXPECT_FLOAT_EQ(first.x, content.rect().x + 10);
    EXPECT_FLOAT_EQ(first.width, 480);
    // The whole list scrolls: at the bottom end the last row sits above the bottom padding.
    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content.anchoredPosition().y, height - 800, 1e-2f);

    // A row more grows the content by a row and a gap; a hidden row gives its room back.
    MakeImage(content.transform(), "Country 222", {0, 0}, {0, 60});
    Frame();
    EXPECT_FLOAT_EQ(content.size().y, height + 64);
    ct.GetChild(5)->gameObject().SetActive(false);
    ct.GetChild(6)->gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    Frame();
    EXPECT_FLOAT_EQ(content.size().y, height - 64);
}

TEST_F(LayoutGroupTest, AlignmentPlacesARunThatDoesNotFillTheGroup) {
    struct Case {
        TextAnchor alignment;
        float firstX, firstTop;  // from the box's left and top edges
    };
    // Box 400 × 300, padding 10 all round; three 100 × 50 children, spacing 5: the run is
    // 310 wide and 50 high in a 380 × 280 inner rect.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 10, 10},
        {TextAnchor::MiddleCenter, 10 + 35, 10 + 115},
        {TextAnchor::LowerRight, 10 + 70, 10 + 230},
    };
    for (const Case& c : cases) {
        RectTransform& box = Box({400, 300}, 3, {100, 50});
        auto& g = box.gameObject().AddComponent<HorizontalLayoutGroup>();
        g.padding = {10, 10, 10, 10};
        g.spacing = 5;
        g.childAlignment = c.alignment;
        Frame();
        const Rect r0 =
            InParent(*box.transform().GetChild(0)->gameObject().GetComponent<RectTransform>());
        const Rect r2 =
            InParent(*box.transform().GetChild(2)->gameObject().GetComponent<RectTransform>());
        const int a = static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(r0.x - box.rect().x, c.firstX) << a;
        EXPECT_FLOAT_EQ(box.rect().yMax() - r0.yMax(), c.firstTop) << a;
        EXPECT_FLOAT_EQ(r2.x - r0.x, 210) << a;
        EXPECT_FLOAT_EQ(r0.width, 100) << a;  // not controlled: sizes as authored
        Destroy(box.transform().root()->gameObject());
        Frame();
    }
}

TEST_F(LayoutGroupTest, ControlledChildrenTakeTheirPreferredSizesOrShareTheRoom) {
    RectTransform& box = Box({400, 300}, 3, {100, 50});
    auto& g = box.gameObject().AddComponent<VerticalLayoutGroup>();
    g.spacing = 10;
    g.childControlWidth = true;
    g.childControlHeight = true;
    g.childForceExpandWidth = false;
    g.childForceExpandHeight = false;
    GameObject& tall = box.transform().GetChild(1)->gameObject();
    LayoutElement& le = tall.AddComponent<LayoutElement>();
    le.preferredHeight = 120;
    le.preferredWidth = 300;
    Frame();
    auto rectOf = [&](int i) {
        return InParent(*box.transform().GetChild(i)->gameObject().GetComponent<RectTransform>());
    };
    EXPECT_FLOAT_EQ(rectOf(1).height, 120);
    EXPECT_FLOAT_EQ(rectOf(1).width, 300);
    EXPECT_FLOAT_EQ(rectOf(0).width, 100);
    EXPECT_FLOAT_EQ(rectOf(0).y - rectOf(1).yMax(), 10);
    EXPECT_EQ(g.PreferredSize(), Vec2(300, 50 + 120 + 50 + 20));

    // Expanding shares the 60 units left over among the three and stretches them across.
    g.childForceExpandWidth = true;
    g.childForceExpandHeight = true;
    Frame();
    EXPECT_FLOAT_EQ(rectOf(1).height, 140);
    EXPECT_FLOAT_EQ(rectOf(0).height, 70);
    EXPECT_FLOAT_EQ(rectOf(2).width, 400);
    EXPECT_FLOAT_EQ(rectOf(2).y, box.rect().y);
}

TEST_F(LayoutGroupTest, NestedGroupsReportTheirPreferredSizeUpwards) {
    // A drum row: a horizontal group of two labels inside each row of a fitted column.
    Canvas& canvas = MakeCanvas();
    RectTransform& column = MakeRect(canvas.transform(), "Column", {0, 0}, {10, 10});
    auto& v = column.gameObject().AddComponent<VerticalLayoutGroup>();
    v.childControlHeight = true;
    v.childControlWidth = true;
    v.childForceExpandHeight = false;
    v.childForceExpandWidth = false;
    auto& fit = column.gameObject().AddComponent<ContentSizeFitter>();
    fit.horizontalFit = FitMode::PreferredSize;
    fit.verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 60; ++i) {
        RectTransform& row = MakeRect(column.transform(), "Row", {0, 0}, {0, 0});
        auto& h = row.gameObject().AddComponent<HorizontalLayoutGroup>();
        h.spacing = 6;
        h.padding = {4, 4, 2, 2};
        MakeImage(row.transform(), "Day", {0, 0}, {40, 30});
        MakeImage(row.transform(), "Name", {0, 0}, {90, 36});
    }
    Frame();
    EXPECT_EQ(column.size(), Vec2(4 + 40 + 6 + 90 + 4, 60 * (2 + 36 + 2)));
}

TEST_F(LayoutGroupTest, GroupsAndFittersAreAuthoredInTemplates) {
    RegisterUITypes();
    MakeCanvas("Canvas");
    LoadContext ctx;
    ctx.file = "inline";
    auto t = Template::FromJson(Json::parse(R"({"name": "List",
        "components": [
          {"type": "RectTransform", "sizeDelta": [300, 0]},
          {"type": "VerticalLayoutGroup", "spacing": 2, "childAlignment": "UpperCenter",
           "padding": {"left": 1, "right": 1, "top": 3, "bottom": 3},
           "childControlWidth": false, "childForceExpandHeight": false},
          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
        "children": [
          {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [100, 40]}]},
          {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [100, 40]},
                                       {"type": "LayoutElement", "ignoreLayout": true}]}]})"),
                                ctx);
    GameObject* list = Instantiate(*t, &GameObject::Find("Canvas")->transform());
    ASSERT_NE(list, nullptr);
    Frame();
    const auto& rt = *list->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(rt.size().y, 3 + 40 + 3);
    EXPECT_FLOAT_EQ(list->GetComponent<VerticalLayoutGroup>()->spacing, 2);
    const Rect a =
        InParent(*list->transform().Find("A")->gameObject().GetComponent<RectTransform>());
    EXPECT_FLOAT_EQ(a.x - rt.rect().x, 100);  // centred in 298 - 100 plus the left padding
}
