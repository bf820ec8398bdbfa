/*
 * Reads the optional SDK settings from a JSON file and holds the set the process uses. Load works
 * in two stages: a file that cannot be read, parsed or taken as an object yields the defaults,
 * while after that a bad value costs only its own setting and a log line. Those lines name the
 * file, the key and what was expected, and do not quote the value, which may be a secret. Load
 * only returns its result; it becomes visible through Current once it is passed to SetCurrent. The
 * shared slot has no lock.
 */
#include "engine/platform/SdkSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetFile.h"
#include "engine/core/Log.h"
#include "engine/platform/WebAddress.h"

namespace engine {
namespace {

// Far more than the six settings need; a larger "file" is a mistake or a device.
constexpr size_t kMaxSdkSettingsBytes = 64 * 1024;

// The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there and
// count as below 0x20.
bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Makes a key from the file fit for one log line: control characters become '?', and a key of 45
// bytes comes out as its first 40 followed by "...".
std::string Shortened(const std::string& key) {
    std::string out;
    for (char c : key.substr(0, 40)) out += HasControlCharacter({&c, 1}) ? '?' : c;
    return key.size() > 40 ? out + "..." : out;
}

// Built with the defaults on first use. SetCurrent assigns into this same object, so a reference
// taken from Current stays valid but shows the new values.
SdkSettings& CurrentSlot() {
    static SdkSettings s_current;
    return s_current;
}

// All or nothing: one bad element drops the whole secret. An absent key is silent, a malformed one
// is logged, and both give nullopt.
std::optional<std::array<int64_t, 5>> ReadSecret(const nlohmann::json& j, const char* key,
                                                 const std::string& file) {
    // Must come before the lookup: operator[] on a const JSON object requires the key to exist.
    if (!j.contains(key)) return std::nullopt;
    const nlohmann::json& v = j[key];
    bool ok = v.is_array() && v.size() == 5;
    std::array<int64_t, 5> out{};
    for (size_t i = 0; ok && i < 5; ++i) {
        // The library also counts unsigned values as integers, and one above INT64_MAX would wrap
        // to a negative number. So 9223372036854775807 passes and 9223372036854775808 is refused.
        ok = v[i].is_number_integer() &&
             !(v[i].is_number_unsigned() && v[i].get<uint64_t>() > uint64_t(INT64_MAX));
        if (ok) out[i] = v[i].get<int64_t>();
    }
    if (!ok) {
        Log::Line(file, ": \"", key, "\": expected 5 signed 64-bit integers; ignored");
        return std::nullopt;
    }
    return out;
}

// Must match the keys Load reads: one handled there but missing here would be reported as ignored
// although it takes effect.
constexpr const char* kKnownKeys[] = {"attributionEndpoint", "appSecretAndroid",
                                      "appSecretIOS",        "adSdkKey",
                                      "houseAdFillRate",     "houseAdFailureCode"};

// A misspelt key would otherwise leave its setting unset without a word.
void ReportUnknownKeys(const nlohmann::json& j, const std::string& file) {
    std::string unknown;
    // Counts every unknown key, though only the first three are named: with five, the line lists
    // three and ends in "and 2 more".
    size_t count = 0;
    for (const auto& item : j.items()) {
        if (std::find_if(std::begin(kKnownKeys), std::end(kKnownKeys),
                         [&](const char* k) { return item.key() == k; }) != std::end(kKnownKeys))
            continue;
        // Names only, cut short: a value pasted where a key belongs stays out of the log.
        if (count++ < 3)
            unknown += (unknown.empty() ? "\"" : ", \"") + Shortened(item.key()) + "\"";
    }
    if (count == 0) return;
    std::string known;
    for (const char* k : kKnownKeys) known += (known.empty() ? "" : ", ") + std::string(k);
    Log::Line(file, ": unknown key", count == 1 ? " " : "s ", unknown,
              count > 3 ? " and " + std::to_string(count - 3) + " more" : "",
              "; ignored (the keys are ", known, ")");
}

// Group or others may read the file's secrets: worth a line at every start until mended.
void WarnIfOthersCanRead(const std::filesystem::path& path) {
    std::error_code ec;
    const auto perms = std::filesystem::status(path, ec).permissions();
    using std::filesystem::perms;
    // Either read bit is enough: mode 0640 warns, 0600 does not. A failed status query is passed
    // over, since this check is only advice.
    if (ec || (perms & (perms::group_read | perms::others_read)) == perms::none) return;
    Log::Line(path.string(),
              ": other users of this machine can read the SDK settings; "
              "run chmod 600 on it");
}

}  // namespace

// A relative XDG_CONFIG_HOME is ignored, as the XDG specification asks. With HOME=/home/user the
// base is /home/user/.config; with neither variable usable, it is relative to the working
// directory.
std::filesystem::path SdkSettings::DefaultFile() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        base = std::filesystem::path(home) / ".config";
    else
        base = ".config";
    return base / "tiptoe" / "sdk-settings.json";
}

// Checks the shape only, not whether the key is known to anyone. The ranges are spelled out so
// that the locale has no say in what a letter is.
bool SdkSettings::IsValidSdkKey(const std::string& key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

SdkSettings SdkSettings::Load(const std::filesystem::path& path) {
    SdkSettings out;
    const std::string file = path.string();
    std::string text, why;
    if (!ReadWholeFile(path, text, why, kMaxSdkSettingsBytes)) {
        // A missing file is the normal case and stays silent. The test compares ReadWholeFile's
        // message text, so rewording it there would make every start without a file log a line.
        if (why != "no such file")
            Log::Line(file, ": ", why, "; starting without the SDK settings");
        return out;
    }
    WarnIfOthersCanRead(path);
    nlohmann::json j;
    JsonError error;
    if (!ParseJsonStrict(text, j, error)) {
        // The only message that quotes a value is left out: the value may be a secret.
        Log::Line(file, ": ", error.pointer, ": expected ",
                  error.kind == JsonError::Kind::NumberOutOfRange
                      ? "a number within the range of a double"
                      : error.expected,
                  "; starting without the SDK settings");
        return out;
    }
    if (!j.is_object()) {
        Log::Line(file, ": expected a JSON object; starting without the SDK settings");
        return out;
    }
    // Set only once the content has proved to be a JSON object, so a file that exists but cannot
    // be used still returns as not found.
    out.fileFound = true;
    ReportUnknownKeys(j, file);
    // Control characters are ruled out before the address is classified. What is stored is the
    // classifier's form of the address, not the text from the file, and kinds other than Network
    // are refused.
    if (j.contains("attributionEndpoint")) {
        const auto& e = j["attributionEndpoint"];
        const std::string url = e.is_string() ? e.get<std::string>() : std::string();
        if (HasControlCharacter(url))
            Log::Line(file,
                      ": \"attributionEndpoint\": expected an address without control "
                      "characters; ignored");
        else if (const WebAddress address = ClassifyWebAddress(url);
                 address.kind == WebAddressKind::Network)
            out.attributionEndpoint = address.url;
        else
            Log::Line(file,
                      ": \"attributionEndpoint\": expected an http or https address; "
                      "ignored");
    }
    out.appSecretAndroid = ReadSecret(j, "appSecretAndroid", file);
    out.appSecretIOS = ReadSecret(j, "appSecretIOS", file);
    if (j.contains("adSdkKey")) {
        const auto& k = j["adSdkKey"];
        if (k.is_string() && IsValidSdkKey(k.get<std::string>()))
            out.adSdkKey = k.get<std::string>();
        else
            Log::Line(file, ": \"adSdkKey\": expected 86 letters, digits, '_' or '-'; ignored");
    }
    // Both ends are allowed, and whole numbers count too: 0, 0.25 and 1 are accepted, 1.5 is
    // logged and the default stays.
    if (j.contains("houseAdFillRate")) {
        const auto& f = j["houseAdFillRate"];
        if (f.is_number() && f.get<double>() >= 0.0 && f.get<double>() <= 1.0)
            out.houseAdFillRate = f.get<double>();
        else
            Log::Line(file, ": \"houseAdFillRate\": expected a number from 0 to 1; ignored");
    }
    if (j.contains("houseAdFailureCode")) {
        const auto& c = j["houseAdFailureCode"];
        if (c.is_number_integer() && c.get<int64_t>() >= INT32_MIN && c.get<int64_t>() <= INT32_MAX)
            out.houseAdFailureCode = static_cast<int>(c.get<int64_t>());
        else
            Log::Line(file, ": \"houseAdFailureCode\": expected an integer; ignored");
    }
    return out;
}

const SdkSettings& SdkSettings::Current() {
    return CurrentSlot();
}

// Replaces the whole set; nothing is merged from the previous one.
void SdkSettings::SetCurrent(SdkSettings settings) {
    CurrentSlot() = std::move(settings);
}

}  // namespace engine
