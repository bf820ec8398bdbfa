/*
 * Checks how sprites are loaded, cached and refused, which quads an Image builds from them, and
 * how a component field holding a sprite path is read from JSON and saved again. Failures are
 * expected as counted lines in the log tail and a null sprite, not as aborts. The sprite cache and
 * the asset root outlive a single test, so the fixture empties the cache on both sides and the
 * test that moves the root puts it back. Mesh rects are in local space with the origin at the
 * image's centre.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UITestUtil.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Sprite.h"

using namespace engine;
using namespace uitest;

namespace {

class ImageTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The tests provoke errors on purpose. Only the echo is silenced; the lines still reach
        // the tail that Log::Count reads.
        Log::SetEchoToStderr(false);
        Sprite::ClearCache();
    }
    void TearDown() override {
        Log::SetEchoToStderr(true);
        // Drops sprites loaded from a temporary asset root too, so a later test cannot get them
        // under the same path.
        Sprite::ClearCache();
        UITest::TearDown();
    }
    std::shared_ptr<const Sprite> Solid(int w, int h) {
        // Four bytes per pixel, all 255, give opaque white. Casting w first makes the whole
        // product size_t, so it is not computed in int.
        return Sprite::FromPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255), "Test/Solid");
    }
    /// Quads of the mesh as (min, max) rects in local space.
    static std::vector<Rect> Quads(const UIMesh& m) {
        std::vector<Rect> out;
        // The four vertices of a quad run around it, so the first and third are opposite corners.
        // Testing i + 3 against the size skips an incomplete quad and needs no subtraction, which
        // would wrap around for an empty mesh.
        for (size_t i = 0; i + 3 < m.vertices.size(); i += 4)
            out.push_back(Rect::FromMinMax(m.vertices[i].position, m.vertices[i + 2].position));
        return out;
    }
};

}  // namespace

TEST_F(ImageTest, BadSpritesLogOneLineAndDrawTheColourOnly) {
    struct Case {
        std::string path, expected;
    };
    const Case cases[] = {
        {"../outside", "sprite '../outside': expected a path without '.', '..' or empty parts"},
        {"/etc/passwd", "sprite '/etc/passwd': expected a path relative to the asset root"},
        {"UI/NoSuchPicture", "sprite 'UI/NoSuchPicture': no file UI/NoSuchPicture.png"},
    };
    Canvas& canvas = MakeCanvas();
    for (const Case& c : cases) {
        // Each case counts only its own lines, since Log::Count looks through the whole tail.
        Log::ClearTail();
        Image& img = MakeImage(canvas.transform(), "Picture", {0, 0}, {100, 100});
        img.SetSprite(c.path);
        img.SetSprite(c.path);  // cached: no second line
        // The short prefix shows that there was just one sprite complaint; the full text below
        // shows that it was the right one.
        EXPECT_EQ(Log::Count("sprite '"), 1u) << c.path;
        EXPECT_EQ(Log::Count(c.expected), 1u) << c.path;
        EXPECT_EQ(img.sprite(), nullptr);
        Frame();
        // An image without a sprite still draws its rect as one untextured quad.
        EXPECT_EQ(img.mesh().quadCount(), 1u);
        EXPECT_EQ(img.mesh().texture, nullptr);
    }
    // Bytes that are not a PNG.
    Log::ClearTail();
    const char junk[] = "GIF89a not really";
    EXPECT_EQ(Sprite::FromPng(junk, sizeof junk, "Broken"), nullptr);
    EXPECT_EQ(Log::Count("sprite 'Broken': not a PNG file"), 1u);
    // A PNG signature followed by garbage.
    const char cut[] = "\x89PNG\r\n\x1a\n and then nothing useful";
    // The signature is intact, so this gets past the "not a PNG file" check and has to fail in the
    // decoding, with a different message.
    EXPECT_EQ(Sprite::FromPng(cut, sizeof cut, "Cut"), nullptr);
    EXPECT_EQ(Log::Count("sprite 'Cut': not a readable PNG"), 1u);
}

TEST_F(ImageTest, SpriteLoadsFromAPngUnderTheAssetRoot) {
    // The asset root is shared by the whole process, so it is kept here for restoring.
    const std::filesystem::path saved = AssetStore::root();
    const std::filesystem::path dir =
        std::filesystem::path(TIPTOE_BINARY_DIR) / "image-test-assets" / "UI";
    std::filesystem::create_directories(dir);
    // The smallest valid PNG: 1 x 1, one opaque red pixel.
    const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
        0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
        0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
        0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before it is loaded.
    std::ofstream(dir / "Dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png), sizeof png);
    // Anything else under the name is one line, never an abort: here a folder.
    std::filesystem::create_directories(dir / "Folder.png");
    // The root is the folder above "UI", so that the path "UI/Dot" leads to UI/Dot.png.
    AssetStore::SetRoot(dir.parent_path());
    auto sprite = Sprite::Load("UI/Dot");
    // Cleared after loading "UI/Dot", so the tail holds only what "UI/Folder" causes.
    Log::ClearTail();
    EXPECT_EQ(Sprite::Load("UI/Folder"), nullptr);
    EXPECT_EQ(Log::Tail().size(), 1u);
    EXPECT_EQ(Log::Count("sprite 'UI/Folder': cannot read UI/Folder.png under the asset root (a "
                         "directory, not a file)"),
              1u);
    // Restored before the ASSERT below, which leaves the test on failure and would otherwise leave
    // the temporary root set for later tests.
    AssetStore::SetRoot(saved);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 1);
    const uint8_t* p = sprite->PixelAt(0, 0);
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{255, 0, 0, 255}));
    // The root has already changed back, so getting the same pointer shows that the sprite comes
    // from the cache and not from the file.
    EXPECT_EQ(Sprite::Load("UI/Dot"), sprite);
}

TEST_F(ImageTest, SlicedKeepsCornersAndFilledTrimsTheBar) {
    Canvas& canvas = MakeCanvas();
    Image& frame = MakeImage(canvas.transform(), "Frame", {0, 0}, {200, 100});
    frame.SetSprite(Solid(32, 32));
    frame.SetType(ImageType::Sliced);
    frame.SetBorder({10, 10, 10, 10});
    Frame();
    std::vector<Rect> q = Quads(frame.mesh());
    // Three columns by three rows, listed from the bottom left, which makes index 4 the centre:
    // 200 - 2 * 10 = 180 wide and 100 - 2 * 10 = 80 high. The count is asserted because the lines
    // below index into the list.
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[0], (Rect{-100, -50, 10, 10}));  // bottom-left corner keeps its size
    EXPECT_EQ(q[4], (Rect{-90, -40, 180, 80}));  // the centre stretches
    // Too small for its borders: the corners shrink together and the middle parts vanish.
    frame.rectTransform()->SetSizeDelta({10, 10});
    Frame();
    q = Quads(frame.mesh());
    // Two borders of 10 do not fit into 10 units, so each shrinks to 5. Nothing is left between
    // them, and only the four corners remain.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0], (Rect{-5, -5, 5, 5}));

    Image& bar = MakeImage(canvas.transform(), "Bar", {0, 0}, {400, 20});
    bar.SetType(ImageType::Filled);
    Frame();
    struct Case {
        FillMethod method;
        int origin;
        Rect expected;
    };
    // A quarter of the 400 x 20 bar is 100 wide or 5 high. Origin 0 fills from the left or bottom
    // edge; origin 1 ends at the opposite one, so the horizontal rect starts at 200 - 100 = 100
    // and the vertical one at 10 - 5 = 5.
    const Case cases[] = {{FillMethod::Horizontal, 0, {-200, -10, 100, 20}},
                          {FillMethod::Horizontal, 1, {100, -10, 100, 20}},
                          {FillMethod::Vertical, 0, {-200, -10, 400, 5}},
                          {FillMethod::Vertical, 1, {-200, 5, 400, 5}}};
    bar.SetFillAmount(0.25f);
    for (const Case& c : cases) {
        bar.SetFillMethod(c.method);
        bar.SetFillOrigin(c.origin);
        // No Frame() runs between the setters and this read, so mesh() itself has to reflect the
        // new method and origin.
        q = Quads(bar.mesh());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0], c.expected);
    }
    // A negative amount is clamped to 0, and an empty bar has no quad at all, not one of zero
    // width.
    bar.SetFillAmount(-1.0f);
    EXPECT_EQ(bar.fillAmount(), 0.0f);
    EXPECT_EQ(bar.mesh().quadCount(), 0u);
}

namespace {

// A component with two sprite fields, one given a path and one null in the JSON. The names passed
// to Reflect are the keys used there, for loading as well as saving.
struct Badge : Behaviour {
    ENGINE_COMPONENT(Badge)
    SpriteRef m_icon;
    SpriteRef m_none;
    void Reflect(Reflector& r) override {
        Behaviour::Reflect(r);
        r.Field("m_icon", m_icon);
        r.Field("m_none", m_none);
    }
};

}  // namespace

TEST_F(ImageTest, ASpriteFieldReadsAResourcePathAndLoadsThroughTheSpriteCache) {
    // The template refers to the component by its type name, so it has to be registered before the
    // template is used.
    ComponentRegistry::Add<Badge>();
    LoadContext ctx;
    ctx.file = "inline";
    auto t = Template::FromJson(Json::parse(R"({"name": "B", "components": [
        {"type": "Badge", "m_icon": "UI/Circle", "m_none": null}]})"),
                                ctx);
    GameObject* go = Instantiate(*t);
    ASSERT_NE(go, nullptr);
    Badge& b = *go->GetComponent<Badge>();
    EXPECT_EQ(b.m_icon.path(), "UI/Circle");
    ASSERT_NE(b.m_icon.get(), nullptr);
    EXPECT_EQ(b.m_icon.get(), Sprite::Load("UI/Circle").get());  // one cached picture
    EXPECT_GT(b.m_icon->width(), 0);
    EXPECT_TRUE(b.m_none.empty());
    EXPECT_EQ(b.m_none.get(), nullptr);
    // Saving writes the path back, not the loaded picture.
    EXPECT_EQ(SerializeTree(*go, false)["components"][0]["m_icon"], "UI/Circle");

    // A missing picture is one line, however often it is asked for; a number is refused.
    b.m_none = SpriteRef("UI/NoSuchPicture");
    EXPECT_EQ(b.m_none.get(), nullptr);
    // The second request must remember the failure: trying the file again would log another line
    // and break the count below.
    EXPECT_EQ(b.m_none.get(), nullptr);
    EXPECT_EQ(Log::Count("sprite 'UI/NoSuchPicture': no file"), 1u);
    LoadContext bad;
    bad.file = "bad.json";
    auto tb =
        Template::FromJson(Json::parse(R"({"components": [{"type": "Badge", "m_icon": 3}]})"), bad);
    // The template is still produced from the wrong value; it is Instantiate that refuses it,
    // returning null and not an object with an empty icon. The log line joins the context's file
    // name with the path to the field inside the JSON.
    EXPECT_EQ(Instantiate(*tb), nullptr);
    EXPECT_EQ(Log::Count("bad.json: /components/0/m_icon: expected a resource path string"), 1u);
}
