// Where page text may break, and which language shapes a word.
#include "engine/web/WebText.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

std::vector<std::string> Pieces(std::string_view text) {
    std::vector<std::string> out;
    SplitWebText(
        text, [&](const std::string& w) { out.push_back(w); },
        [&](const std::string& s) { out.push_back("[" + s + "]"); });
    return out;
}

TEST(WebText, WordsEndAtSpacesAndBetweenCjkCharactersButNotAtKinsokuPunctuation) {
    using V = std::vector<std::string>;
    const struct {
        const char* text;
        V pieces;
    } table[] = {
        {"Sneak past", V{"Sneak", "[ ]", "past"}},
        {"a\tb\nc", V{"a", "[\t]", "b", "[\n]", "c"}},
        // Closing punctuation, small kana and the prolonged mark never start a line.
        {"晴れ。", V{"晴", "れ。"}},
        {"見つからないように、", V{"見", "つ", "か", "ら", "な", "い", "よ", "う", "に、"}},
        {"ステージ", V{"ス", "テー", "ジ"}},
        {"ちょっと", V{"ちょっ", "と"}},
        // An opening bracket stays with what follows it.
        {"「東京」へ", V{"「東", "京」", "へ"}},
        // Latin next to CJK may break on either side; a closer after CJK stays.
        {"OK日本!", V{"OK", "日", "本!"}},
        {"مرحبا بالعالم", V{"مرحبا", "[ ]", "بالعالم"}},
        // Addresses wrap after their slashes.
        {"https://example.com/games/inquiry/", V{"https://", "example.com/", "games/", "inquiry/"}},
        {"1/2 and/or", V{"1/2", "[ ]", "and/", "or"}},
        {"", V{}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Pieces(row.text), row.pieces);
    }
}

TEST(WebText, ScriptChoosesTheShapingLanguage) {
    EXPECT_EQ(ShapingLanguage("مرحبا", "en"), "ar");
    EXPECT_EQ(ShapingLanguage("שלום", "en"), "he");
    EXPECT_EQ(ShapingLanguage("東京", "en"), "ja");
    EXPECT_EQ(ShapingLanguage("東京", "zh-Hans"), "zh-Hans");
    EXPECT_EQ(ShapingLanguage("ひらがな", "zh-Hans"), "ja");
    EXPECT_EQ(ShapingLanguage("한국어", "en"), "ko");
    EXPECT_EQ(ShapingLanguage("hello", "de"), "de");
    EXPECT_TRUE(StartsRightToLeft("  123 مرحبا"));
    EXPECT_FALSE(StartsRightToLeft("hello مرحبا"));
}

TEST(WebText, BrokenUtf8BecomesReplacementCharactersOneByteAtATime) {
    const std::string text = "a\xE3\x81z\xFF";
    std::size_t i = 0;
    EXPECT_EQ(NextCodePoint(text, i), U'a');
    EXPECT_EQ(NextCodePoint(text, i), U'\uFFFD');
    EXPECT_EQ(i, 2u);
    NextCodePoint(text, i);  // the lone continuation byte
    EXPECT_EQ(NextCodePoint(text, i), U'z');
    EXPECT_EQ(NextCodePoint(text, i), U'\uFFFD');
    EXPECT_EQ(i, text.size());
}

}  // namespace
}  // namespace engine
