/*
 * Reads a JSON settings file field by field, so that one bad value costs only its own field, which
 * keeps its default. Load returns a separate object and leaves the process-wide copy alone; a
 * caller has to pass the result to SetCurrent before Current shows it.
 */
#include "engine/platform/SdkSettings.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Built on first use, so static initialisers elsewhere can call it in whatever order they run.
SdkSettings& CurrentSlot() {
    static SdkSettings s_current;
    return s_current;
}

// All or nothing: a wrong length or one bad element gives nullopt, never a partly filled array. An
// absent key is not an error and logs nothing.
std::optional<std::array<int64_t, 5>> ReadSecret(const nlohmann::json& j, const char* key,
                                                 const std::string& file) {
    if (!j.contains(key)) return std::nullopt;
    const nlohmann::json& v = j[key];
    bool ok = v.is_array() && v.size() == 5;
    std::array<int64_t, 5> out{};
    for (size_t i = 0; ok && i < 5; ++i) {
        // The JSON library holds large positive integers as unsigned, and those count as integers
        // too. Without the second test 9223372036854775808 would wrap to a negative number.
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

}  // namespace

std::filesystem::path SdkSettings::DefaultFile() {
    std::filesystem::path base;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable, the path
    // is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        base = std::filesystem::path(home) / ".config";
    else
        base = ".config";
    return base / "tiptoe" / "sdk-settings.json";
}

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
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    const std::string file = path.string();
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: bad syntax gives a discarded value, tested next.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Line(file, ": expected a JSON object; the SDK settings are ignored");
        return out;
    }
    // Set only once the root is known to be an object, so a malformed file leaves it false, just
    // like a missing one.
    out.fileFound = true;
    if (j.contains("attributionEndpoint")) {
        const auto& e = j["attributionEndpoint"];
        const std::string url = e.is_string() ? e.get<std::string>() : std::string();
        if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0)
            out.attributionEndpoint = url;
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

void SdkSettings::SetCurrent(SdkSettings settings) {
    CurrentSlot() = std::move(settings);
}

}  // namespace engine
