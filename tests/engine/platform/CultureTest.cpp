// Locale date and time formats turned into .NET patterns.
#include "engine/platform/Culture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Culture, StrftimeFormatsOfRealLocalesBecomeNetPatterns) {
    const struct {
        const char* format;  ///< as glibc's locale data gives D_FMT or T_FMT
        const char* pattern;
    } table[] = {
        {"%m/%d/%Y", "MM/dd/yyyy"},          // en_US date
        {"%d/%m/%y", "dd/MM/yy"},            // en_GB date
        {"%d.%m.%Y", "dd.MM.yyyy"},          // de_DE date
        {"%Y-%m-%d", "yyyy-MM-dd"},          // sv_SE date
        {"%Y年%m月%d日", "yyyy年MM月dd日"},  // ja_JP date: non-ASCII text stays literal
        {"%e/%-m/%Y", "d/M/yyyy"},
        {"%F", "yyyy-MM-dd"},
        {"%D", "MM/dd/yy"},
        {"%r", "hh:mm:ss tt"},  // en_US time
        {"%T", "HH:mm:ss"},     // de_DE time
        {"%H:%M:%S", "HH:mm:ss"},
        {"%l:%M:%S %p", "h:mm:ss tt"},
        {"%Hh%M", "HH\\hmm"},  // a literal letter is quoted
        {"100%%", "100\\%"},
        {"%b %d", ""},  // month names have no numeric pattern
        {"%A", ""},
        {"%H:%M %Z", ""},
        {"%", ""},
        {"%-", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(PatternFromStrftime(row.format), row.pattern);
    }
}

}  // namespace
}  // namespace engine
