#pragma once
// The host's side of the advertising and attribution services: which SDK backends serve this
// run, the SDK settings file, and the two ways a tester sees an advertisement on desktop (the
// debug keys F8 interstitial / F9 rewarded in debug builds, and `--show-ad KIND SECONDS`).
#include <filesystem>
#include <string>

namespace tiptoe {

struct AdServiceOptions {
    /// Desktop backends: the attribution outbox in the data directory and house advertisements.
    /// Otherwise the headless, recording backends (repeatable runs).
    bool desktop = false;
    std::filesystem::path dataDir;
    /// House advertisements even when headless (a --show-ad run that takes a screenshot).
    bool houseAds = false;
    std::string showAdKind;  ///< "interstitial", "rewarded" or empty
    double showAdAt = 0.0;   ///< real seconds since start
};

/// Reads the SDK settings file, installs the backends and, when wanted, the ad tester. Call
/// once, after the runtime exists and before the first scene loads.
void InstallAdServices(const AdServiceOptions& options);

/// Registers the shared layer's advertising components.
void RegisterLumoCommonTypes();

}  // namespace tiptoe
