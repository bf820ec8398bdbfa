// Page images decoded straight to the size they are shown at.
#include "engine/web/ImageScaling.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>

namespace engine {
namespace {

// Left half red, right half blue.
std::vector<uint8_t> TwoHalves(int width, int height, int channels) {
    // The vector starts zeroed, so green, which the loop never writes, stays 0 everywhere.
    std::vector<uint8_t> pixels(std::size_t(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(std::size_t(y) * width + x) * channels];
            p[0] = x < width / 2 ? 255 : 0;
            p[2] = x < width / 2 ? 0 : 255;
            if (channels == 4) p[3] = 255;
        }
    return pixels;
}

// Write callback for stb_image_write, which may hand over the encoded file in several pieces, so
// each one is appended. `out` is the context pointer given to the writer, here the string that
// collects the bytes.
void Append(void* out, void* data, int size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), std::size_t(size));
}

TEST(ImageScaling, PngAndJpegDecodeScaledToFitAndKeepTheirOwnSize) {
    const int w = 3000, h = 1000;
    std::string png, jpeg;
    const std::vector<uint8_t> rgb = TwoHalves(w, h, 3);
    ASSERT_TRUE(stbi_write_png_to_func(&Append, &png, w, h, 3, rgb.data(), w * 3));
    ASSERT_TRUE(stbi_write_jpg_to_func(&Append, &jpeg, w, h, 3, rgb.data(), 90));
    for (const std::string* bytes : {&png, &jpeg}) {
        SCOPED_TRACE(bytes == &png ? "png" : "jpeg");
        // The 4096 limit lets the 3000-pixel side through, and 1440 is the side to fit: 3000x1000
        // scales by 0.48 to 1440x480, while width and height still report the file's own size.
        const DecodedImage image = DecodeImage(*bytes, 4096, 1440);
        ASSERT_TRUE(image.ok) << image.error;
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        EXPECT_EQ(image.pixelWidth, 1440);
        EXPECT_EQ(image.pixelHeight, 480);
        ASSERT_EQ(image.rgba.size(), 1440u * 480u * 4u);
        // Row 240 is mid-height, and columns 100 and 1300 lie far from the colour seam at 720, so
        // neither scaling nor JPEG loss near the edge can blur the samples. The loose thresholds
        // allow for JPEG's inexact colours.
        const uint8_t* left = &image.rgba[(240u * 1440u + 100u) * 4u];
        const uint8_t* right = &image.rgba[(240u * 1440u + 1300u) * 4u];
        EXPECT_GT(left[0], 240);
        EXPECT_LT(left[2], 15);
        EXPECT_GT(right[2], 240);
        EXPECT_EQ(right[3], 255);
    }
}

TEST(ImageScaling, BadImagesSayWhy) {
    std::string png;
    const std::vector<uint8_t> rgba = TwoHalves(64, 64, 4);
    ASSERT_TRUE(stbi_write_png_to_func(&Append, &png, 64, 64, 4, rgba.data(), 64 * 4));
    // The rows fail for different reasons: a foreign signature, a PNG cut in half, a sound
    // 64-pixel PNG over a limit of 32, and a JPEG signature followed by junk.
    const struct {
        std::string bytes;
        int maxSide;
        std::string error;
    } table[] = {
        {"GIF89a", 4096, "not a PNG or JPEG image"},
        {png.substr(0, png.size() / 2), 4096, "image cannot be decoded"},
        {png, 32, "image larger than 32 pixels a side"},
        {"\xff\xd8\xff\xe0 junk", 4096, "image cannot be decoded"},
    };
    for (const auto& row : table) {
        const DecodedImage image = DecodeImage(row.bytes, row.maxSide, 16);
        EXPECT_FALSE(image.ok);
        // Finding the text at position 0 makes this a prefix test, so a message may go on with
        // further detail.
        EXPECT_EQ(image.error.rfind(row.error, 0), 0u) << image.error;
        EXPECT_TRUE(image.rgba.empty());
    }
}

}  // namespace
}  // namespace engine
