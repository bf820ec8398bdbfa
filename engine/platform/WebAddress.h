#pragma once
// Which addresses a web view may load, and where each one comes from. Every backend asks this
// before it fetches anything, for the first address and for every redirect and link, so that a
// refused address never reaches the disk or the network.
//
//   http://HOST..., https://HOST...   fetched from the network
//   bundle://PATH                     assets/PATH, a document shipped with the game; no "..",
//                                     no absolute path, no backslash, nothing outside assets/
//   data:[TYPE][;base64],DATA         decoded in memory, at most kMaxDataAddressBytes long
//   anything else                     refused (javascript:, file:, ftp:, about:, no scheme)
//
// Schemes compare case-insensitively. Pure functions; any thread.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class WebAddressKind {
    Network,  ///< http or https
    Bundle,   ///< a file under the asset root
    Data,     ///< an inline data: address
    Refused,  ///< not loadable; `reason` says why
};

struct WebAddress {
    WebAddressKind kind = WebAddressKind::Refused;
    std::string url;             ///< the address as given (spaces trimmed at both ends)
    std::filesystem::path file;  ///< Bundle: the file under the asset root (may not exist)
    std::string reason;          ///< Refused: one phrase, e.g. "scheme 'javascript' is not allowed"
};

/// The longest data: address accepted, scheme included: enough for a small inline page or icon.
inline constexpr std::size_t kMaxDataAddressBytes = 32 * 1024;
/// The longest address of any other kind.
inline constexpr std::size_t kMaxWebAddressBytes = 8192;
/// The scheme of documents shipped under assets/.
inline constexpr std::string_view kBundleScheme = "bundle";

/// Sorts `url` into one of the kinds above. Bundle paths resolve under `bundleRoot` (normally
/// AssetStore::root()); the file is not opened.
WebAddress ClassifyWebAddress(std::string_view url, const std::filesystem::path& bundleRoot);

/// The same, with the asset store's root.
WebAddress ClassifyWebAddress(std::string_view url);

}  // namespace engine
