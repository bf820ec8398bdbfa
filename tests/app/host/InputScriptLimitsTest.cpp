// Script values a run cannot honour are refused, and a bad line is quoted short and printable.
#include <gtest/gtest.h>

#include "app/host/InputScript.h"

using namespace tiptoe;

// Each row pairs a script with the start of the error it must give; "t" is the script name passed
// in and the number after it is the line at fault, so a good first line moves the report to "t:2".
TEST(InputScriptLimitsTest, NonFiniteAndAbsurdNumbersAreRefused) {
    for (auto [text, expected] : std::initializer_list<std::pair<const char*, const char*>>{
             {"inf tap 1 2\n", "t:1: expected 'SECONDS EVENT …' with finite, non-negative"},
             {"nan up\n", "t:1: expected 'SECONDS EVENT …' with finite"},
             {"1e999 up\n", "t:1: expected 'SECONDS EVENT …' with finite"},
             {"1e300 up\n", "t:1: expected a time of at most 86400 seconds"},
             {"1 up\n86400.5 up\n", "t:2: expected a time of at most 86400 seconds"},
             {"1 tap nan 2\n", "t:1: expected 'tap X Y'"},
             {"1 move 3 inf\n", "t:1: expected 'move X Y'"},
         }) {
        std::string error;
        EXPECT_FALSE(ParseInputScript(text, "t", error)) << text;
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test and the rest of the message stays free.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
    std::string error;
    // The bound is inclusive: 86400 itself is accepted, 86400.5 is not.
    EXPECT_TRUE(ParseInputScript("0 up\n86400 up\n", "t", error)) << error;
}

TEST(InputScriptLimitsTest, ABadLineIsQuotedShortWithUnprintableBytesEscaped) {
    std::string error;
    // This is 10,485,760 bytes of 'w', so a message that copied the line would fail the 200-byte
    // bound below.
    const std::string huge = "1 " + std::string(10 << 20, 'w') + "\n";
    EXPECT_FALSE(ParseInputScript(huge, "t", error));
    EXPECT_LT(error.size(), 200u) << error.substr(0, 300);
    EXPECT_NE(error.find("unknown event 'wwww"), std::string::npos) << error;

    const std::string binary = std::string("1 tap \x01\x02\xff\xfe", 10) + " 2\n";
    EXPECT_FALSE(ParseInputScript(binary, "t", error));
    EXPECT_NE(error.find("in '1 tap \\x01\\x02\\xFF\\xFE 2'"), std::string::npos) << error;

    // Here the event is known and its argument is the long part, so the argument must be cut too.
    const std::string longName = "1 tap @" + std::string(5000, 'n') + "\n";
    EXPECT_FALSE(ParseInputScript(longName, "t", error));
    EXPECT_LT(error.size(), 200u);

    // Valid UTF-8 stays readable; a cut never splits a character.
    EXPECT_EQ(QuoteForMessage("Schaltfläche ✓"), "Schaltfläche ✓");
    // The limit counts bytes: each ä takes two, so 5 falls inside the third one, which is kept
    // whole (6 bytes) before the ellipsis.
    EXPECT_EQ(QuoteForMessage("ääää", 5), "äää…");
}
