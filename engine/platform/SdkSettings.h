#pragma once
// SdkSettings: the secrets and addresses of the advertising and attribution services. They are
// settings of the user's machine, never assets: read from one JSON file in the configuration
// directory, never logged, never shown, never written by the game.
//
// File: $XDG_CONFIG_HOME/tiptoe/sdk-settings.json (~/.config/tiptoe/… when XDG_CONFIG_HOME is
// unset or not absolute). Every key is optional:
//
//   {
//     "attributionEndpoint": "https://collector.example/events",
//     "appSecretAndroid": [1, 2, 3, 4, 5],      // secret id, then its four info parts
//     "appSecretIOS": [1, 2, 3, 4, 5],
//     "adSdkKey": "<86 letters, digits, '_' or '-'>",
//     "houseAdFillRate": 1.0,                   // desktop house ads: share of loads that fill
//     "houseAdFailureCode": 0                   // non-zero: every house-ad load fails with it
//   }
//
// A missing file means no secrets: the services start without them (the caller says so in one
// line). A malformed file or field is reported in one line that names the file and the key,
// never the value, and that setting counts as absent.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct SdkSettings {
    std::string
        attributionEndpoint;  ///< http(s) address events are posted to; "" keeps them queued
    std::optional<std::array<int64_t, 5>> appSecretAndroid;
    std::optional<std::array<int64_t, 5>> appSecretIOS;
    std::string adSdkKey;          ///< "" when absent or malformed
    double houseAdFillRate = 1.0;  ///< 0..1
    int houseAdFailureCode = 0;
    bool fileFound = false;  ///< the settings file existed and was read

    /// The default file: $XDG_CONFIG_HOME/tiptoe/sdk-settings.json or ~/.config/tiptoe/….
    static std::filesystem::path DefaultFile();
    /// Reads `file` as above. Never throws.
    static SdkSettings Load(const std::filesystem::path& file);
    /// An 86-character text of letters, digits, '_' and '-'.
    static bool IsValidSdkKey(const std::string& key);

    /// The process-wide settings (empty until SetCurrent; the host loads the default file).
    static const SdkSettings& Current();
    static void SetCurrent(SdkSettings settings);
};

}  // namespace engine
