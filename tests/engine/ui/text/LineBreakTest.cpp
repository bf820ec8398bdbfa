// Line breaking by the Unicode rules (UAX #14): Japanese keeps its closing marks off the start
// of a line, English breaks at spaces, and what has no break opportunity still fits the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text/TextShaper.h"

namespace engine {
namespace {

TextStyle Wrapped(const char* language, float width) {
    TextStyle style;
    style.language = language;
    style.pixelSize = 24.0f;
    style.wrap = true;
    style.boxWidth = width;
    return style;
}

std::vector<std::string> Lines(TextShaper& shaper, const std::string& text, const TextStyle& s) {
    const auto layout = shaper.Shape(text, s);
    std::vector<std::string> lines;
    for (const TextLine& line : layout->lines)
        lines.push_back(text.substr(line.textBegin, line.textEnd - line.textBegin));
    return lines;
}

class LineBreakTest : public ::testing::Test {
protected:
    TextShaper shaper{FontLibrary::Shared()};
};

TEST_F(LineBreakTest, JapaneseLinesNeverStartWithClosingMarks) {
    const std::string text =
        "吾輩は猫である。名前はまだ無い。どこで生れたか、とんと見当がつかぬ。「何でも薄暗い"
        "じめじめした所で」ニャーニャー泣いていた事だけは記憶している。";
    // Full-width characters are 24 px: every width from two to twelve characters and between.
    for (float width = 50.0f; width <= 300.0f; width += 7.0f) {
        SCOPED_TRACE(width);
        const auto layout = shaper.Shape(text, Wrapped("ja", width));
        ASSERT_GT(layout->lines.size(), 1u);
        uint32_t expectedBegin = 0;
        for (const TextLine& line : layout->lines) {
            const std::string shown = text.substr(line.textBegin, line.textEnd - line.textBegin);
            EXPECT_EQ(line.textBegin, expectedBegin) << "nothing between lines is lost";
            expectedBegin = line.textEnd;
            EXPECT_LE(line.width, width) << shown;
            for (const char* closing : {"。", "、", "」"})
                EXPECT_FALSE(shown.starts_with(closing)) << shown;
            EXPECT_FALSE(shown.ends_with("「")) << shown;
        }
        EXPECT_EQ(expectedBegin, text.size());
    }
}

TEST_F(LineBreakTest, JapaneseWrapTable) {
    const struct {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } table[] = {
        // Four characters fit; "。" and "、" go down with the character before them.
        {"吾輩は猫である。", 100.0f, {"吾輩は猫", "である。"}},
        {"あいう、えおかき", 76.0f, {"あい", "う、え", "おかき"}},
        {"あいうえ。おかき", 100.0f, {"あいう", "え。おか", "き"}},
        // An opening bracket stays with what follows it.
        {"あいう「えお」", 100.0f, {"あいう", "「えお」"}},
        // Latin words inside Japanese are not split while they fit.
        {"これはTiptoeです", 100.0f, {"これは", "Tiptoeで", "す"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Lines(shaper, row.text, Wrapped("ja", row.width)), row.lines);
    }
}

TEST_F(LineBreakTest, EnglishBreaksAtSpacesAndAfterHyphens) {
    EXPECT_EQ(Lines(shaper, "sneak past every guard", Wrapped("en", 130.0f)),
              (std::vector<std::string>{"sneak past", "every", "guard"}));
    EXPECT_EQ(Lines(shaper, "state-of-the-art", Wrapped("en", 120.0f)),
              (std::vector<std::string>{"state-of-", "the-art"}));
}

// An e-mail address that must read whole: a word joiner after its hyphen takes away the break
// there, so the address moves to the next line in one piece, and it draws as nothing.
TEST_F(LineBreakTest, AWordJoinerKeepsAHyphenatedAddressInOnePiece) {
    const auto widthOf = [&](const std::string& text) {
        return shaper.Shape(text, Wrapped("en", 10000.0f))->lines[0].width;
    };
    // Room for the address alone, not for the words before it as well.
    const TextStyle narrow = Wrapped("en", widthOf("support@tiptoe-tycoon.example") + 10.0f);
    EXPECT_EQ(Lines(shaper, "Write to support@tiptoe-tycoon.example", narrow),
              (std::vector<std::string>{"Write to support@tiptoe-", "tycoon.example"}));
    EXPECT_EQ(Lines(shaper, "Write to support@tiptoe-\u2060tycoon.example", narrow),
              (std::vector<std::string>{"Write to", "support@tiptoe-\u2060tycoon.example"}));
    EXPECT_NEAR(widthOf("tiptoe-\u2060tycoon"), widthOf("tiptoe-tycoon"), 0.5f);
}

TEST_F(LineBreakTest, ALongAddressBreaksInsideTheBoxInsteadOfOverflowing) {
    const std::string text = "See https://example.com/games/inquiry/global/form for help";
    const float width = 200.0f;
    const auto layout = shaper.Shape(text, Wrapped("en", width));
    std::string rejoined;
    for (const TextLine& line : layout->lines) {
        EXPECT_LE(line.width, width);
        rejoined += text.substr(line.textBegin, line.textEnd - line.textBegin);
    }
    EXPECT_GT(layout->lines.size(), 2u);
    // Breaks inside the address fall after its slashes, where UAX #14 allows them.
    EXPECT_EQ(Lines(shaper, text, Wrapped("en", width)),
              (std::vector<std::string>{"See https://", "example.com/", "games/inquiry/",
                                        "global/form for", "help"}));
    // A word with no opportunity at all breaks between characters rather than overflow.
    const std::string word = "Supercalifragilisticexpialidocious";
    const auto narrow = shaper.Shape(word, Wrapped("en", 90.0f));
    ASSERT_GT(narrow->lines.size(), 2u);
    uint32_t begin = 0;
    for (const TextLine& line : narrow->lines) {
        EXPECT_LE(line.width, 90.0f);
        EXPECT_EQ(line.textBegin, begin);
        begin = line.textEnd;
    }
    EXPECT_EQ(begin, word.size());
}

}  // namespace
}  // namespace engine
