// The fetcher's own sources: bundled files, data addresses and image decoding.
#include "engine/web/WebFetcher.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Waits in at most 100 rounds for the result with this id. Results with other ids are taken and
// dropped, so tests use it for one request at a time. On a timeout it records a failure and
// returns an empty result.
WebFetchResult FetchOne(WebFetcher& fetcher, const std::string& url, bool image) {
    const uint64_t id = fetcher.Request(url, image);
    for (int i = 0; i < 100; ++i) {
        fetcher.WaitForResult(100);
        for (WebFetchResult& r : fetcher.TakeFinished())
            if (r.id == id) return r;
    }
    ADD_FAILURE() << "no result for " << url;
    return {};
}

TEST(WebFetcher, PngAndJpegImagesDecodeToRgba) {
    WebFetcher fetcher;
    for (const char* url : {"bundle://Docs/Images/Lantern.png", "bundle://Docs/Images/Dusk.jpg"}) {
        SCOPED_TRACE(url);
        const WebFetchResult r = FetchOne(fetcher, url, true);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.imageWidth, 96);
        EXPECT_EQ(r.imageHeight, 64);
        // Four bytes a pixel: 96 * 64 * 4 = 24576.
        EXPECT_EQ(r.rgba.size(), 96u * 64u * 4u);
    }
    // A page is not an image: the request fails with a reason instead of showing garbage.
    const WebFetchResult notImage = FetchOne(fetcher, "bundle://Docs/WebViewSample.html", true);
    EXPECT_FALSE(notImage.ok);
    EXPECT_EQ(notImage.error, "not a PNG or JPEG image");
}

TEST(WebFetcher, DataAddressesDecodeInMemory) {
    WebFetcher fetcher;
    const WebFetchResult plain = FetchOne(fetcher, "data:text/html,%3Cp%3Ehi%3C/p%3E", false);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.body, "<p>hi</p>");
    EXPECT_EQ(plain.mimeType, "text/html");
    // No type is given before the base64 marker, so text/plain is reported, the default for data
    // addresses. The eight characters, one of them padding, decode to five bytes.
    const WebFetchResult base64 = FetchOne(fetcher, "data:;base64,aGVsbG8=", false);
    ASSERT_TRUE(base64.ok);
    EXPECT_EQ(base64.body, "hello");
    EXPECT_EQ(base64.mimeType, "text/plain");
}

TEST(WebFetcher, BundledFilesLargerThanTheCapAreRefusedUnread) {
    WebFetchLimits limits;
    limits.maxBytes = 100;
    WebFetcher fetcher(limits);
    const WebFetchResult r = FetchOne(fetcher, "bundle://Docs/WebViewSample.html", false);
    EXPECT_FALSE(r.ok);
    // The message carries the configured cap, and the body stays empty instead of holding the
    // first 100 bytes.
    EXPECT_EQ(r.error, "larger than 100 bytes");
    EXPECT_TRUE(r.body.empty());
    // A missing document has its own error, so it cannot be mistaken for one over the cap.
    EXPECT_EQ(FetchOne(fetcher, "bundle://Docs/NoSuchPage.html", false).error,
              "no such bundled document");
}

}  // namespace
}  // namespace engine
