#pragma once
// The device's system language in the enumeration phones report it in: one English name per
// language ("Japanese", "German", "ChineseSimplified", "Unknown"), with no region except that
// Chinese tells its two scripts apart. Content maps these names to its own text languages.
#include <string>
#include <string_view>

namespace engine {

/// The system language of a BCP 47 tag or a POSIX locale name ("de-DE", "pt_BR.UTF-8",
/// "zh-Hant-HK", "zh_TW"). Chinese is "ChineseTraditional" for the Hant script or Taiwan, Hong
/// Kong and Macau, "ChineseSimplified" for Hans or any other region, "Chinese" alone. "Unknown"
/// for an empty, neutral ("C", "POSIX") or unlisted language.
std::string SystemLanguageOfTag(std::string_view tag);

}  // namespace engine
