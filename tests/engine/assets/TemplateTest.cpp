/*
 * Writes small JSON files into a temporary folder, points the asset store at it and checks what
 * instantiating or loading them gives. One component with a field of each kind carries most of the
 * checks, and its Awake and Start leave their order in a global list. The bad inputs must each
 * give a single log line with file and pointer, and leave no object in the scene. The store's root
 * and cache, the log tail and the event list are static, so the fixture resets them around each
 * test. The store does not notice a rewritten file: a test that reuses a name must clear the cache
 * before loading it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Snapshot.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

enum class Kind { Coin, Hat, Computer };

// An array element with fields of its own. A key left out of the JSON keeps the default given
// here.
struct Step {
    int32_t pattern = 0;
    Vec3 point{0.0f};
    void Reflect(Reflector& r) {
        r.Field("pattern", pattern);
        r.Field("point", point);
    }
};

// Filled by the component's Awake and Start as "<object>.<hook>", in the order they run.
std::vector<std::string> g_events;

// Exercises every field kind the content uses.
struct Everything : Behaviour {
    ENGINE_COMPONENT(Everything)
    int32_t m_count = 0;
    float m_speed = 1.0f;
    bool m_flag = false;
    std::string m_label;
    Kind m_kind = Kind::Coin;
    Vec2 m_size{0.0f};
    Quat m_turn = Identity();
    Color m_color;
    std::array<int32_t, 3> m_fixed{};
    std::vector<Step> m_steps;
    Ref<GameObject> m_target;
    // In JSON this is a path to an object, as for m_target, but it resolves to the component of
    // this type on that object.
    Ref<Everything> m_peer;
    TemplateRef m_spawn;
    int32_t m_state = 7;

    // The names given here are the keys that JSON may use. A key that matches none of them, such
    // as m_sped, is refused with an error.
    void Reflect(Reflector& r) override {
        Behaviour::Reflect(r);
        r.Field("m_count", m_count);
        r.Field("m_speed", m_speed);
        r.Field("m_flag", m_flag);
        r.Field("m_label", m_label);
        r.Field("m_kind", m_kind);
        r.Field("m_size", m_size);
        r.Field("m_turn", m_turn);
        r.Field("m_color", m_color);
        r.Field("m_fixed", m_fixed);
        r.Field("m_steps", m_steps);
        r.Field("m_target", m_target);
        r.Field("m_peer", m_peer);
        r.Field("m_spawn", m_spawn);
        // Marked as runtime state, unlike the fields above. SnapshotScene writes it out, which the
        // snapshot test relies on.
        r.Field("m_state", m_state, FieldUse::Runtime);
    }

protected:
    void Awake() override {
        // References are resolved before any Awake of the tree.
        g_events.push_back(gameObject().name() + (m_target ? ".Awake+target" : ".Awake"));
    }
    void Start() override { g_events.push_back(gameObject().name() + ".Start"); }
};

}  // namespace

// The names go in the order of the enumeration, so Coin is 0 and Computer is 2. JSON may give the
// name or the number, and the error messages list these names and this range. The anonymous
// namespace is closed around this line and opened again after it.
ENGINE_ENUM_NAMES(Kind, "Coin", "Hat", "Computer");

namespace {

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Add<Everything>();
        // The test's name is part of the folder's name, so tests of this fixture that run side by
        // side do not share files.
        dir =
            std::filesystem::temp_directory_path() /
            ("tiptoe-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "Templates");
        AssetStore::SetRoot(dir);
        AssetStore::ClearCache();
        Log::ClearTail();
        g_events.clear();
    }
    void TearDown() override {
        Log::SetEchoToStderr(true);
        std::filesystem::remove_all(dir);
        // Suites that run later in this process expect the real test assets, so the root goes back
        // and nothing cached from the deleted folder remains.
        AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
        AssetStore::ClearCache();
    }
    void Write(const std::string& resource, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // load can follow. The parent folder must exist already, and SetUp makes only Templates.
        std::ofstream(dir / (resource + ".json")) << text;
    }
    std::filesystem::path dir;
    Runtime rt;
};

// Nearly every value differs from the field's default, so a field that was not read shows up.
// Guard gives m_kind as a name and Body gives it as a number. Both references point down the tree,
// to objects that appear later in the text.
const char* kGuard = R"({
  "name": "Guard", "tag": "Enemy", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [ { "type": "Everything", "m_count": 5, "m_speed": 2.5, "m_flag": true,
      "m_label": "hello", "m_kind": "Computer", "m_size": [4, 5], "m_turn": [0, 180, 0],
      "m_color": "#FF000080", "m_fixed": [1, 2, 3],
      "m_steps": [ { "pattern": 1, "point": [1, 0, 1] }, { "pattern": 2 } ],
      "m_target": "Body/Eye", "m_peer": "Body", "m_spawn": "Templates/Hat" } ],
  "children": [ { "name": "Body", "components": [ { "type": "Everything", "m_kind": 1 } ],
                  "children": [ { "name": "Eye", "active": false } ] } ]
})";

}  // namespace

TEST_F(TemplateTest, InstantiateBuildsTreeReadsEveryFieldKindAndAwakesBeforeReturning) {
    Write("Templates/Guard", kGuard);
    GameObject* g = Instantiate("Templates/Guard");
    ASSERT_NE(g, nullptr);
    // Parents awake before their children, and no Start has run yet. Eye has no component and adds
    // nothing.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Guard.Awake+target", "Body.Awake"}));
    auto& e = *g->GetComponent<Everything>();
    EXPECT_EQ(g->tag(), "Enemy");
    EXPECT_EQ(e.m_count, 5);
    EXPECT_FLOAT_EQ(e.m_speed, 2.5f);
    EXPECT_TRUE(e.m_flag);
    EXPECT_EQ(e.m_label, "hello");
    EXPECT_EQ(e.m_kind, Kind::Computer);
    EXPECT_EQ(e.m_size, Vec2(4, 5));
    // Half a turn about the y axis points forward the other way, so its z goes from 1 to -1.
    EXPECT_NEAR((e.m_turn * kForward).z, -1.0f, 1e-5f);
    // The last two hex digits are alpha: 80 is 128, and 128/255 is about 0.502.
    EXPECT_NEAR(e.m_color.a, 128 / 255.0f, 1e-5f);
    EXPECT_EQ(e.m_fixed, (std::array<int32_t, 3>{1, 2, 3}));
    ASSERT_EQ(e.m_steps.size(), 2u);
    EXPECT_EQ(e.m_steps[1].pattern, 2);
    // Find reaches Eye although it is inactive, and so does the reference.
    EXPECT_EQ(e.m_target.get(), &g->transform().Find("Body/Eye")->gameObject());
    EXPECT_EQ(e.m_peer->m_kind, Kind::Hat);
    EXPECT_EQ(e.m_spawn.path(), "Templates/Hat");
    EXPECT_FALSE(g->transform().Find("Body/Eye")->gameObject().activeInHierarchy());
    // Start waits for the first frame and keeps the order of Awake, so Body's is the last event.
    rt.RunFrame(1.0f / 60);
    EXPECT_EQ(g_events.back(), "Body.Start");
}

TEST_F(TemplateTest, MalformedAssetsGiveOneLineNamingFileAndPointerAndBuildNothing) {
    // Each text is written as Templates/Bad, which is why the case that names this template
    // contains itself. The expected text is looked for within the log line and need not be all of
    // it.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"name": "X", "components": [ { "type": "Everything", "m_count": "five" } ]})",
         "Bad.json: /components/0/m_count: expected an integer, found a string"},
        {R"({"name": "X", "components": [ { "type": "Nope" } ]})",
         "Bad.json: /components/0/type: expected a registered component type, found 'Nope'"},
        {R"({"name": "X", "components": [ { "type": "Everything", "m_kind": "Sword" } ]})",
         "/components/0/m_kind: expected one of Coin, Hat, Computer"},
        {R"({"name": "X", "components": [ { "type": "Everything", "m_fixed": [1, 2] } ]})",
         "/components/0/m_fixed: expected an array of 3 elements"},
        {R"({"name": "X", "components": [ { "type": "Everything", "m_target": "Nowhere" } ]})",
         "/components/0/m_target: expected a path to an object of this tree, found 'Nowhere'"},
        {R"({"name": "X", "components": [ { "type": "Everything", "m_sped": 1 } ]})",
         "/components/0/m_sped: expected a field of Everything (unknown field name)"},
        {R"({"name": "X", "children": [ { "name": "Y", "position": [1, 2] } ]})",
         "/children/0/position: expected an array of 3 numbers"},
        {R"({"name": "X", "template": "Templates/Bad"})",
         "/template: expected a template that does not contain itself"},
        {R"({"name": "X", )", "Bad.json: /: expected valid JSON (syntax error at byte"},
        // Stricter than the JSON library: no overflowing number, no key twice, no enum value
        // past the enumeration (it would index past the arrays it sizes).
        {R"({"name": "X", "components": [ { "type": "Everything", "m_speed": 1e400 } ]})",
         "Bad.json: /components/0/m_speed: expected a number within the range of a double, "
         "found '1e400'"},
        {R"({"name": "X", "children": [ {}, { "name": "A", "tag": "T", "name": "B" } ]})",
         "Bad.json: /children/1/name: expected each key once in an object, found 'name' twice"},
        {R"({"name": "X", "components": [ { "type": "Everything", "m_kind": 3 } ]})",
         "/components/0/m_kind: expected an enumeration value 0 to 2, found 3"},
        {R"({"name": "X", "components": [ { "type": "Everything", "m_kind": -1 } ]})",
         "/components/0/m_kind: expected an enumeration value 0 to 2, found -1"},
    };
    Log::SetEchoToStderr(false);
    for (const Case& c : cases) {
        // Failures are cached as well. Without this, the second case would be answered with the
        // first one's result.
        AssetStore::ClearCache();
        Log::ClearTail();
        Write("Templates/Bad", c.text);
        EXPECT_EQ(Instantiate("Templates/Bad"), nullptr) << c.text;
        // Exactly one line: an error must not be reported again by the callers further up.
        EXPECT_EQ(Log::Tail().size(), 1u) << c.text;
        EXPECT_EQ(Log::Count(c.expected), 1u)
            << c.text << "\n got: " << (Log::Tail().empty() ? "" : Log::Tail().back());
        // A failure deep in the tree must not leave its already read parents behind in the scene.
        EXPECT_TRUE(rt.scene().roots().empty()) << c.text;
    }
    // Missing files, folders in place of files and paths that leave the asset folder are
    // refused the same way.
    Log::ClearTail();
    // A directory with the name of an asset file exists but cannot be read as one, and the message
    // must tell the two apart.
    std::filesystem::create_directories(dir / "Templates" / "Folder.json");
    EXPECT_EQ(Instantiate("Templates/Missing"), nullptr);
    EXPECT_EQ(Instantiate("Templates/Folder"), nullptr);
    EXPECT_EQ(Instantiate("../etc/passwd"), nullptr);
    EXPECT_EQ(Log::Tail().size(), 3u);
    EXPECT_EQ(Log::Count("Missing.json: /: expected an existing, readable file (no such file)"), 1u);
    EXPECT_EQ(Log::Count("Folder.json: /: expected an existing, readable file (a directory, not a "
                         "file)"),
              1u);
    EXPECT_EQ(Log::Count("expected a resource path inside the asset folder"), 1u);
}

// Each level costs stack and a longer pointer: a tree deeper than the documented limit is one
// line, whether the nesting is in the JSON or in the tree.
TEST_F(TemplateTest, TreesDeeperThanTheLimitAreRefusedWithOneLine) {
    // Gives a chain of exactly `levels` objects: levels - 1 wrappers and one leaf. Every wrapper
    // opens an object and an array, so the JSON nests 2 * levels - 1 deep.
    const auto nested = [](int levels) {
        std::string text;
        for (int i = 1; i < levels; ++i) text += R"({"name": "L", "children": [)";
        text += R"({"name": "Leaf"})";
        for (int i = 1; i < levels; ++i) text += "]}";
        return text;
    };
    Log::SetEchoToStderr(false);
    // The limit itself is allowed. 256 levels load without a log line, and one more is refused
    // below.
    Write("Templates/Deepest", nested(kMaxObjectDepth));
    GameObject* deepest = Instantiate("Templates/Deepest");
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(Log::Tail().size(), 0u);
    Destroy(*deepest);
    // Destroyed objects leave during a frame. Without this one, the checks for an empty scene
    // below would find the old tree.
    rt.RunFrame(1.0f / 60);

    struct Case {
        int levels;
        const char* expected;
    } cases[] = {
        {kMaxObjectDepth + 1, "expected objects nested at most 256 levels deep"},
        {10000, "Bad.json: /children/0/children/0/"},  // refused by the parser, before any walk
    };
    // At 257 levels the JSON is 513 deep, within the parser's 1024, so the limit on objects
    // catches it. At 10000 levels it is 19999 deep and the parser stops first.
    for (const Case& c : cases) {
        AssetStore::ClearCache();
        Log::ClearTail();
        Write("Templates/Bad", nested(c.levels));
        EXPECT_EQ(Instantiate("Templates/Bad"), nullptr);
        ASSERT_EQ(Log::Tail().size(), 1u);
        EXPECT_EQ(Log::Count(c.expected), 1u) << Log::Tail().back().substr(0, 300);
        EXPECT_TRUE(rt.scene().roots().empty());
    }
    // The tail still holds the line of the last case, the one with 10000 levels.
    EXPECT_EQ(Log::Count("expected arrays and objects nested at most 1024 deep"), 1u);
}

// A template that fails inside another fails the outer load with one line that says where it
// was asked for, on every instantiation, not only the first.
TEST_F(TemplateTest, ANestedTemplateThatFailsNamesTheOuterFileAndPointerEveryTime) {
    Write("Templates/Outer", R"({"name": "Outer", "children": [ { "name": "A" },
        { "template": "Templates/Missing" } ]})");
    Write("Templates/Hat", R"({"name": "Hat", "components": [ { "type": "Everything",
        "m_count": "nine" } ]})");
    Write("Templates/Wearer", R"({"name": "Wearer", "children": [ { "template": "Templates/Hat" } ]})");
    Log::SetEchoToStderr(false);
    // The single line takes one of two forms. A nested file that is missing is reported at the
    // outer pointer, with the inner reason in the same line. A nested file with a bad field is
    // reported at that field, followed by where the outer file asked for it.
    struct Case {
        const char* path;
        std::vector<const char*> expected;
    } cases[] = {
        {"Templates/Outer",
         {"Outer.json: /children/1/template: expected a template that loads, found "
          "'Templates/Missing'",
          "Missing.json: /: expected an existing, readable file"}},
        {"Templates/Wearer",
         {"Hat.json: /components/0/m_count: expected an integer, found a string (in ",
          "Wearer.json at /children/0/template)"}},
    };
    for (const Case& c : cases)
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The cache is left alone between attempts, so the second one meets a failure that is
            // already known and still has to report it in full.
            SCOPED_TRACE(std::string(c.path) + " attempt " + std::to_string(attempt));
            Log::ClearTail();
            EXPECT_EQ(Instantiate(c.path), nullptr);
            ASSERT_EQ(Log::Tail().size(), 1u);
            for (const char* part : c.expected)
                EXPECT_EQ(Log::Count(part), 1u) << Log::Tail().back();
            EXPECT_TRUE(rt.scene().roots().empty());
        }
    // A template whose own file failed before still says so when instantiated again.
    Log::ClearTail();
    EXPECT_EQ(Instantiate("Templates/Missing"), nullptr);
    EXPECT_EQ(Instantiate("Templates/Missing"), nullptr);
    EXPECT_EQ(Log::Count("Missing.json: /: expected an existing, readable file"), 2u);
}

TEST_F(TemplateTest, NestedTemplatesCloneAndSnapshot) {
    Write("Templates/Hat",
          R"({"name": "Hat", "components": [ { "type": "Everything", "m_count": 9 } ]})");
    // The position beside "template" places the nested root within its parent. The reference "Hat"
    // is found by the name that the nested file gives its root.
    Write("Templates/Wearer", R"({"name": "Wearer", "children": [ { "template": "Templates/Hat",
        "position": [0, 2, 0] } ], "components": [ { "type": "Everything", "m_target": "Hat" } ]})");
    GameObject* w = Instantiate("Templates/Wearer");
    ASSERT_NE(w, nullptr);
    Transform* hat = w->transform().Find("Hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->gameObject().GetComponent<Everything>()->m_count, 9);
    EXPECT_EQ(hat->localPosition(), Vec3(0, 2, 0));

    GameObject* copy = Clone(*w);
    ASSERT_NE(copy, nullptr);
    // A reference inside the cloned tree must lead to the copy's own hat, not to the original's.
    EXPECT_EQ(copy->GetComponent<Everything>()->m_target.get(),
              &copy->transform().Find("Hat")->gameObject());

    w->GetComponent<Everything>()->m_state = 3;
    Json snap = SnapshotScene();
    // Two trees of two objects each, with a parent listed before its child: index 0 is the first
    // Wearer and index 1 its Hat.
    ASSERT_EQ(snap["objects"].size(), 4u);
    EXPECT_EQ(snap["objects"][0]["path"], "Wearer");
    EXPECT_EQ(snap["objects"][0]["components"][0]["m_state"], 3);
    EXPECT_EQ(snap["objects"][0]["components"][0]["m_target"], "Wearer/Hat");
    EXPECT_EQ(snap["objects"][1]["position"], Json::array({0.0, 2.0, 0.0}));
}

// Not a component: a plain struct with Reflect is enough for AssetStore::Load to fill it from a
// file.
struct Tuning {
    int32_t startPoint = 0;
    std::vector<int32_t> thresholds;
    void Reflect(Reflector& r) {
        r.Field("startPoint", startPoint);
        r.Field("thresholds", thresholds);
    }
};

TEST_F(TemplateTest, DefinitionAssetsLoadOnceAndFailuresAreCachedToo) {
    Write("Tuning", R"({"startPoint": 11, "thresholds": [10, 20]})");
    auto a = AssetStore::Load<Tuning>("Tuning");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->startPoint, 11);
    Write("Tuning", R"({"startPoint": 99})");
    // The same pointer comes back although the file now says 99, so the value stays 11.
    EXPECT_EQ(AssetStore::Load<Tuning>("Tuning").get(), a.get());  // cached for the process

    Log::SetEchoToStderr(false);
    Write("Broken", R"({"startPoint": true})");
    EXPECT_FALSE(AssetStore::Load<Tuning>("Broken"));
    EXPECT_FALSE(AssetStore::Load<Tuning>("Broken"));
    // Two loads but one line: the second takes the cached failure silently, while Instantiate
    // reports again on every call.
    EXPECT_EQ(Log::Count("Broken.json: /startPoint: expected an integer, found a boolean"), 1u);
}
