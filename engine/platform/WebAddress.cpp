/*
 * Sorts an address into network, bundle, data or refused by checking its text and, for bundle
 * paths, where they resolve on disk. ClassifyWebAddress trims the ends, reads the scheme and
 * branches: data addresses have their own size cap, while the rest pass a shared length and
 * character check before the rules of their scheme. Bundle paths go on to ClassifyBundle, which
 * decodes them, checks their segments and compares resolved paths.
 */
#include "engine/platform/WebAddress.h"

#include <algorithm>
#include <system_error>

#include "engine/assets/AssetStore.h"

namespace engine {
namespace {

// ASCII only, so the C locale has no influence and bytes above 0x7f pass unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The scheme in lower case, or empty when `url` does not start with one.
std::string SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!(IsAlpha(c) || (i > 0 && (IsDigit(c) || c == '+' || c == '-' || c == '.')))) return {};
        scheme += Lower(c);
    }
    return scheme;
}

// The kind stays at its default, Refused.
WebAddress Refuse(std::string url, std::string reason) {
    WebAddress address;
    address.url = std::move(url);
    address.reason = std::move(reason);
    return address;
}

// Percent-decodes a bundle path; false on a bad escape or a decoded byte that no file name of
// ours holds (NUL, control characters, backslash).
bool DecodePath(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            // A digit missing at the end counts as a bad one, so "%4" fails. "%2e" gives 2 * 16 +
            // 14 = 46, a '.'.
            const int hi = i + 1 < in.size() ? HexValue(in[i + 1]) : -1;
            const int lo = i + 2 < in.size() ? HexValue(in[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            c = char(hi * 16 + lo);
            i += 2;
        }
        const auto byte = static_cast<unsigned char>(c);
        // Tested after decoding, so "%5c" and "%00" are refused like the raw bytes. Bytes from
        // 0x80 up pass, which lets UTF-8 names through.
        if (byte < 0x20 || byte == 0x7f || c == '\\') return false;
        out += c;
    }
    return true;
}

WebAddress ClassifyBundle(std::string url, std::string_view rest,
                          const std::filesystem::path& bundleRoot) {
    if (rest.substr(0, 2) != "//") return Refuse(std::move(url), "no '//' after 'bundle:'");
    std::string_view path = rest.substr(2);
    // The query and fragment are cut before decoding, so an escaped "%3f" or "%23" stays part of
    // the file name.
    path = path.substr(0, path.find_first_of("?#"));
    std::string decoded;
    if (!DecodePath(path, decoded)) return Refuse(std::move(url), "bad character in the path");
    // A leading '/' would make the right side of `root / decoded` absolute, and the join would
    // then drop the root.
    if (decoded.empty() || decoded.front() == '/')
        return Refuse(std::move(url), "the path must name a file under assets/");
    // Reject ".." segments outright rather than normalising them away: no bundled page needs one.
    std::size_t start = 0;
    // Works on the decoded text, so "%2e%2e" is caught too. For "a/b" the segments start at 0 and
    // 2, then start becomes 4 and ends the loop; `<=` also admits the empty segment after a
    // trailing '/'.
    while (start <= decoded.size()) {
        const std::size_t end = std::min(decoded.find('/', start), decoded.size());
        const std::string_view segment = std::string_view(decoded).substr(start, end - start);
        if (segment == ".." || segment == ".")
            return Refuse(std::move(url), "the path leaves assets/");
        start = end + 1;
    }
    // A symbolic link inside assets/ may still point outside it: compare the resolved paths.
    std::error_code error;
    const std::filesystem::path root = std::filesystem::weakly_canonical(bundleRoot, error);
    if (error) return Refuse(std::move(url), "the asset folder cannot be resolved");
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so a
    // missing file is still classified as Bundle.
    const std::filesystem::path file = std::filesystem::weakly_canonical(root / decoded, error);
    if (error) return Refuse(std::move(url), "the path cannot be resolved");
    // Compares whole path elements, not characters: with root "/g/assets", the file "/g/assets2/x"
    // differs at the second name and is refused. The file is inside when the root runs out first.
    const auto [rootEnd, fileIt] =
        std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end()) return Refuse(std::move(url), "the path leaves assets/");
    WebAddress address;
    address.kind = WebAddressKind::Bundle;
    address.url = std::move(url);
    address.file = file;
    return address;
}

}  // namespace

WebAddress ClassifyWebAddress(std::string_view url, const std::filesystem::path& bundleRoot) {
    while (!url.empty() && (url.front() == ' ' || url.front() == '\t')) url.remove_prefix(1);
    while (!url.empty() && (url.back() == ' ' || url.back() == '\t')) url.remove_suffix(1);
    // `url` and `rest` go on viewing the caller's characters, so moving this copy into a result
    // leaves them valid.
    std::string text(url);
    if (url.empty()) return Refuse(std::move(text), "empty address");
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) return Refuse(std::move(text), "no scheme");
    const std::string_view rest = url.substr(scheme.size() + 1);

    // Handled before the shared checks, so a data address may exceed kMaxWebAddressBytes and may
    // contain spaces.
    if (scheme == "data") {
        if (url.size() > kMaxDataAddressBytes)
            return Refuse(std::move(text), "data address longer than " +
                                               std::to_string(kMaxDataAddressBytes) + " bytes");
        if (rest.find(',') == std::string_view::npos)
            return Refuse(std::move(text), "no ',' in the data address");
        WebAddress address;
        address.kind = WebAddressKind::Data;
        address.url = std::move(text);
        return address;
    }
    if (url.size() > kMaxWebAddressBytes)
        return Refuse(std::move(text),
                      "longer than " + std::to_string(kMaxWebAddressBytes) + " bytes");
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return Refuse(std::move(text), "contains a space or control character");
    }
    if (scheme == kBundleScheme) return ClassifyBundle(std::move(text), rest, bundleRoot);
    if (scheme != "http" && scheme != "https")
        return Refuse(std::move(text), "scheme '" + scheme + "' is not allowed");
    if (rest.substr(0, 2) != "//")
        return Refuse(std::move(text), "no '//' after '" + scheme + ":'");
    std::string_view host = rest.substr(2);
    host = host.substr(0, host.find_first_of("/?#"));
    // Drops the user part up to the last '@': "u:p@h:80" leaves "h:80". The port stays, which is
    // why a host starting with ':' counts as missing.
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    if (host.empty() || host.front() == ':') return Refuse(std::move(text), "no host");
    WebAddress address;
    address.kind = WebAddressKind::Network;
    address.url = std::move(text);
    return address;
}

WebAddress ClassifyWebAddress(std::string_view url) {
    return ClassifyWebAddress(url, AssetStore::root());
}

}  // namespace engine
