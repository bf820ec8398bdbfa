/*
 * Turns a language tag or locale name into one English language name. The tag is cut into
 * lower-case subtags; the first picks the language from a constant table, except that Chinese goes
 * on to the later subtags for its script or region. Nothing is kept between calls.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Folds A to Z only, so the result does not depend on the process's C locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// ISO 639 codes (two letters, and the old ones some systems still send) to the enumeration.
constexpr std::array<std::pair<std::string_view, std::string_view>, 47> kLanguages{{
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fi", "Finnish"},    {"fo", "Faroese"},    {"fr", "French"},
    {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hi", "Hindi"},      {"hr", "SerboCroatian"},
    {"sr", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"hu", "Hungarian"}, {"id", "Indonesian"},
    {"in", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},    {"ja", "Japanese"},
    {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"nb", "Norwegian"},
    {"nn", "Norwegian"},  {"no", "Norwegian"},  {"nl", "Dutch"},      {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sk", "Slovak"},
    {"sl", "Slovenian"},  {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"zh", "Chinese"},
}};

// "zh-Hant-TW" and "zh_TW.UTF-8" alike: the subtags after the language, lower case.
std::vector<std::string> Subtags(std::string_view tag) {
    // Drops encoding and modifier: "pt_BR.UTF-8" becomes "pt_BR". With neither, the search gives
    // npos and substr keeps the whole tag.
    tag = tag.substr(0, tag.find_first_of(".@"));
    std::vector<std::string> parts;
    size_t begin = 0;
    // The <= makes even an empty tag yield one empty part. For "zh_TW", begin goes 0, 3, 6 and the
    // parts are "zh" and "tw".
    while (begin <= tag.size()) {
        const size_t end = std::min(tag.find_first_of("-_", begin), tag.size());
        parts.push_back(Lower(tag.substr(begin, end - begin)));
        begin = end + 1;
    }
    return parts;
}

std::string ChineseOf(const std::vector<std::string>& parts) {
    if (parts.size() == 1) return "Chinese";
    // The first match wins, so a script written before the region decides: "zh-Hans-HK" is
    // simplified although Hong Kong follows.
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return "ChineseTraditional";
        if (p == "hans") return "ChineseSimplified";
    }
    return "ChineseSimplified";
}

}  // namespace

std::string SystemLanguageOfTag(std::string_view tag) {
    const std::vector<std::string> parts = Subtags(tag);
    // Subtags returns at least one part, so front() is valid. An empty code matches no row and
    // ends as "Unknown".
    const std::string& language = parts.front();
    if (language == "zh") return ChineseOf(parts);
    for (const auto& [code, name] : kLanguages)
        if (code == language) return std::string(name);
    return "Unknown";
}

}  // namespace engine
