/*
 * Checks the host's command-line parser, the help text and manual page built beside it, and the
 * timed input script. Parsing tests feed literal arguments or text and look at either the filled
 * result or the error string left in an out-parameter. The documentation tests walk the table from
 * Options(), so an option added there must also parse and appear in the help, the manual page and
 * the README. The last test plays parsed events into the static engine::Input frame by frame,
 * where each BeginFrame must come before its Feed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/host/CommandLine.h"
#include "app/host/InputScript.h"

using namespace tiptoe;

TEST(CommandLineTest, ParsesEveryOption) {
    std::string error;
    auto o =
        ParseCommandLine({"tiptoe",  "--headless", "--seconds", "2.5",    "--data-dir",   "d",
                          "--scene", "UIGallery",  "--input",   "in.txt", "--snapshot",   "1",
                          "a.json",  "--snapshot", "2",         "b.json", "--screenshot", "0.5",
                          "s.png",   "--window",   "300x600", "--frame-stats", "4", "f.json"},
                         error);
    // Stops here on a refusal, since every check below dereferences the result.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->scene, "UIGallery");
    EXPECT_EQ(o->inputScript, "in.txt");
    // An ASSERT, because the next line indexes the second entry. A repeated --snapshot adds an
    // entry, while a repeated --window or --seconds is an error in the test below.
    ASSERT_EQ(o->snapshots.size(), 2u);
    EXPECT_EQ(o->snapshots[1].file, "b.json");
    EXPECT_EQ(o->screenshots.at(0).seconds, 0.5);
    EXPECT_EQ(o->windowWidth, 300);
    EXPECT_EQ(o->windowHeight, 600);
    ASSERT_TRUE(o->frameStats);
    EXPECT_EQ(o->frameStats->seconds, 4.0);
    EXPECT_EQ(o->frameStats->file, "f.json");
}

TEST(CommandLineTest, BadCommandLinesGiveOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"tiptoe", "--bogus"}, "unknown option '--bogus'"},
        {{"tiptoe", "--seconds"}, "--seconds needs a value"},
        {{"tiptoe", "--seconds", "soon"}, "--seconds expects a non-negative number"},
        {{"tiptoe", "--snapshot", "1"}, "--snapshot needs 2 values"},
        {{"tiptoe", "--frame-stats", "soon", "f.json"}, "--frame-stats expects SECONDS FILE"},
        {{"tiptoe", "--window", "wide"}, "--window expects WIDTHxHEIGHT"},
        {{"tiptoe", "--window", "10x10"}, "--window expects WIDTHxHEIGHT"},
        {{"tiptoe", "--window", "300x600", "--window", "400x700"}, "--window is given more than once"},
        {{"tiptoe", "--seconds", "1", "--seconds", "2"}, "--seconds is given more than once"},
        {{"tiptoe", "--show-ad", "rewarded", "1", "--show-ad", "interstitial", "2"},
         "--show-ad is given more than once"},
    };
    // Each expected text is only a fragment, so the message may say more around it, but it must
    // stay on one line.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(CommandLineTest, HelpAndTheManualPageListEveryOptionTheParserTakes) {
    const std::string help = HelpText();
    const std::string page = ManPage("1.2.3");
    // rfind with position 0 can match only at the very start, so this is a prefix test: the page
    // must open with its title line.
    EXPECT_EQ(page.rfind(".TH TIPTOE 6 ", 0), 0u) << page;
    EXPECT_NE(page.find("tiptoe 1.2.3"), std::string::npos);
    for (const OptionRow& option : Options()) {
        // The two spaces before and the one after make the whole name match; an option whose name
        // merely begins a longer one would not be found by accident.
        EXPECT_NE(help.find("  " + option.name + " "), std::string::npos) << option.name;
        std::string roffName;  // hyphens are minus signs in roff
        // For example, --data-dir is looked up in the page as \-\-data\-dir.
        for (char c : option.name) roffName += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(".B " + roffName), std::string::npos) << option.name;
        // Each option parses, with placeholder values where it takes them.
        std::vector<std::string> args = {"tiptoe", option.name};
        // The filler "1" used for other options would be refused here, as the value must have the
        // WIDTHxHEIGHT form and 10x10 is already too small.
        if (option.name == "--window") args.push_back("300x600");
        else if (option.name == "--show-ad") args.insert(args.end(), {"rewarded", "1"});
        else if (option.name == "--snapshot" || option.name == "--screenshot" ||
                 option.name == "--frame-stats")
            args.insert(args.end(), {"1", "f"});
        else if (!option.values.empty()) args.push_back("1");
        std::string error;
        EXPECT_TRUE(ParseCommandLine(args, error)) << option.name << ": " << error;
    }
    // Catches a raw hyphen after a space anywhere on the page, which the per-option search above
    // would miss if the escaped form also appeared.
    EXPECT_EQ(page.find(" -"), std::string::npos) << "an unescaped hyphen";
}

TEST(CommandLineTest, TheReadmeNamesEveryOption) {
    std::ifstream in(std::filesystem::path(TIPTOE_TEST_DIR).parent_path() / "README.md");
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration. A README that cannot be opened gives an empty string, which the ASSERT below
    // reports.
    const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t from = readme.find("## Running it");
    ASSERT_NE(from, std::string::npos);
    // Only this section counts, so an option mentioned elsewhere in the README does not pass. The
    // search starts one past the heading and ends at the next second-level heading; if there is
    // none, the huge length is clamped by substr to the end of the text.
    const std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
    for (const OptionRow& option : Options())
        EXPECT_NE(section.find(option.name), std::string::npos) << option.name << " is not in README.md";
}

TEST(InputScriptTest, ParsesEventsAndNamesTheBadLine) {
    std::string error;
    auto events = ParseInputScript(
        "# warm-up\n1.00 down 360 300\n1.05 move 360 420\n\n3.00 up\n4 tap 360 640\n5 key Escape\n"
        "6 tap @NextButton\n7 tap @Sound Toggle  \n",
        "play.txt", error);
    ASSERT_TRUE(events) << error;
    // Nine lines give seven events: the comment and the blank line produce none.
    ASSERT_EQ(events->size(), 7u);
    EXPECT_EQ((*events)[0].kind, ScriptEvent::Kind::Down);
    EXPECT_EQ((*events)[1].position, engine::Vec2(360, 420));
    EXPECT_EQ((*events)[4].key, engine::Key::Escape);
    EXPECT_EQ((*events)[5].objectName, "NextButton");
    EXPECT_EQ((*events)[5].line, 8);
    // The name runs to the end of the line, so its inner space is kept and the trailing ones are
    // dropped.
    EXPECT_EQ((*events)[6].objectName, "Sound Toggle");

    for (auto [text, expected] : std::initializer_list<std::pair<const char*, const char*>>{
             {"1 down 360\n", "play.txt:1: expected 'down X Y'"},
             {"1 up\nsoon tap 1 2\n", "play.txt:2: expected 'SECONDS EVENT"},
             {"2 up\n1 up\n", "play.txt:2: times must not go backwards"},
             {"1 jump\n", "play.txt:1: unknown event 'jump'"},
             {"1 key Hyper\n", "play.txt:1: expected 'key NAME'"},
         }) {
        EXPECT_FALSE(ParseInputScript(text, "play.txt", error));
        // The message must begin with the script's name and the number of the offending line, here
        // 2 when the first line was good.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
}

TEST(InputScriptTest, TapPressesInOneFrameAndReleasesInTheNext) {
    std::string error;
    auto events = ParseInputScript("0.5 tap 360 640\n0.5 key Space\n", "t", error);
    InputScriptPlayer player(*events, nullptr);
    const engine::Vec2 screen(1440, 2560);  // twice the reference size
    // Input state is static and shared by the whole process, so it is cleared before the first
    // frame.
    engine::Input::Reset();
    engine::Input::BeginFrame();
    ASSERT_TRUE(player.Feed(0.4, screen, error));
    EXPECT_FALSE(engine::Input::GetMouseButtonDown());
    engine::Input::BeginFrame();
    // Both events are due at 0.5, but only the press is delivered in this frame.
    ASSERT_TRUE(player.Feed(0.5, screen, error));
    EXPECT_TRUE(engine::Input::GetMouseButtonDown());
    // Script positions are in reference units of 720 x 1280 and scale with the screen: 360 x 2 =
    // 720 and 640 x 2 = 1280.
    EXPECT_EQ(engine::Input::mousePosition(), engine::Vec2(720, 1280));
    engine::Input::BeginFrame();
    // The release takes this frame for itself, so the key, due since 0.5, is held back once more.
    ASSERT_TRUE(player.Feed(0.52, screen, error));
    EXPECT_TRUE(engine::Input::GetMouseButtonUp());
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::Space));  // waits for the next frame
    engine::Input::BeginFrame();
    ASSERT_TRUE(player.Feed(0.54, screen, error));
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::Key::Space));
    EXPECT_TRUE(player.finished());
}
