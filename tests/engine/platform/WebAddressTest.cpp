// Which addresses a web view may load, and where bundled ones resolve.
#include "engine/platform/WebAddress.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/ScratchDir.h"

namespace engine {
namespace {

// The table holds accepted rows first and refused ones after them, and each row checks both the
// kind and whether a reason was given.
TEST(WebAddress, SortsAddressesByWhereTheyComeFrom) {
    test::ScratchDir dir;
    // Only the folder is made, never Terms.html, so the Bundle rows show that a bundled address is
    // sorted by its path alone and need not name an existing file.
    std::filesystem::create_directories(dir / "assets/Docs");
    const std::filesystem::path root = dir / "assets";
    const struct {
        std::string url;
        WebAddressKind kind;
    } table[] = {
        {"https://example.com/privacy", WebAddressKind::Network},
        {"HTTP://example.com", WebAddressKind::Network},
        {"  http://127.0.0.1:8080/a?b#c  ", WebAddressKind::Network},
        {"http://user@host/", WebAddressKind::Network},
        {"bundle://Docs/Terms.html", WebAddressKind::Bundle},
        {"Bundle://Docs/Terms.html#part-2", WebAddressKind::Bundle},
        {"data:text/html,<p>hi</p>", WebAddressKind::Data},
        {"data:image/png;base64,iVBORw0KGgo=", WebAddressKind::Data},
        // Refused: other schemes, no host, or a bundle path that climbs out of assets/.
        {"javascript:alert(1)", WebAddressKind::Refused},
        {"JavaScript:alert(1)", WebAddressKind::Refused},
        {"file:///etc/passwd", WebAddressKind::Refused},
        {"ftp://example.com/", WebAddressKind::Refused},
        {"about:blank", WebAddressKind::Refused},
        {"example.com/page", WebAddressKind::Refused},
        {"http:/example.com", WebAddressKind::Refused},
        {"https://", WebAddressKind::Refused},
        {"https://exa mple.com/", WebAddressKind::Refused},
        {"bundle://../secret.txt", WebAddressKind::Refused},
        {"bundle://Docs/../../secret.txt", WebAddressKind::Refused},
        {"bundle://Docs/%2e%2e/%2e%2e/secret.txt", WebAddressKind::Refused},
        {"bundle:///etc/passwd", WebAddressKind::Refused},
        {"bundle://Docs\\..\\x", WebAddressKind::Refused},
        {"bundle://Docs/a%00b", WebAddressKind::Refused},
        {"bundle://", WebAddressKind::Refused},
        {"data:no-comma", WebAddressKind::Refused},
        {"data:text/plain," + std::string(kMaxDataAddressBytes, 'a'), WebAddressKind::Refused},
        {"https://example.com/" + std::string(kMaxWebAddressBytes, 'a'), WebAddressKind::Refused},
        {"", WebAddressKind::Refused},
    };
    for (const auto& row : table) {
        // Two rows are padded beyond the size limits; cutting the trace to 60 characters keeps a
        // failure message readable.
        SCOPED_TRACE(row.url.substr(0, 60));
        const WebAddress address = ClassifyWebAddress(row.url, root);
        EXPECT_EQ(address.kind, row.kind) << address.reason;
        // A reason is present exactly when the address is refused, so callers may test either
        // field.
        EXPECT_EQ(address.reason.empty(), row.kind != WebAddressKind::Refused);
    }
}

TEST(WebAddress, BundledPathsResolveUnderTheAssetFolderOnly) {
    test::ScratchDir dir;
    std::filesystem::create_directories(dir / "assets/Docs");
    std::ofstream(dir / "secret.txt") << "outside";
    std::ofstream(dir / "assets/Docs/Terms.html") << "<p>terms</p>";
    const std::filesystem::path root = dir / "assets";

    // The query and the fragment take no part in the file lookup: "?x=1#top" is dropped before the
    // path is resolved.
    const WebAddress terms = ClassifyWebAddress("bundle://Docs/Terms.html?x=1#top", root);
    ASSERT_EQ(terms.kind, WebAddressKind::Bundle);
    // Both sides must be in canonical form, or the comparison would fail wherever the scratch
    // folder is itself reached through a link.
    EXPECT_EQ(terms.file, std::filesystem::weakly_canonical(root / "Docs/Terms.html"));

    // A link inside assets/ that points outside is refused like a ".." path.
    std::filesystem::create_symlink(dir / "secret.txt", dir / "assets/Docs/Link.html");
    // The address has no ".." in it, so a check of the text alone would accept it; the refusal
    // depends on following the link to secret.txt.
    const WebAddress link = ClassifyWebAddress("bundle://Docs/Link.html", root);
    EXPECT_EQ(link.kind, WebAddressKind::Refused);
    EXPECT_EQ(link.reason, "the path leaves assets/");
}

TEST(WebAddress, RefusalsSayWhy) {
    EXPECT_EQ(ClassifyWebAddress("javascript:alert(1)", "/nowhere").reason,
              "scheme 'javascript' is not allowed");
    EXPECT_EQ(ClassifyWebAddress("file:///etc/passwd", "/nowhere").reason,
              "scheme 'file' is not allowed");
    // The prefix "data:text/plain," is 16 bytes, so the whole address is 16 bytes over
    // kMaxDataAddressBytes. The expected text also fixes the limit as a number, 32768.
    EXPECT_EQ(
        ClassifyWebAddress("data:text/plain," + std::string(kMaxDataAddressBytes, 'a'), "/nowhere")
            .reason,
        "data address longer than 32768 bytes");
}

}  // namespace
}  // namespace engine
