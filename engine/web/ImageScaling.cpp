/*
 * Decodes PNG and JPEG bytes to RGBA and shrinks them row by row, so that full-size pixels are
 * kept only for an interlaced PNG. DecodeImage picks the decoder from the first bytes; that
 * decoder checks the size, lets FitWithin choose the target and feeds rows to a RowDownscaler,
 * which averages them into its output. Both libraries report errors by a longjmp back into ReadPng
 * or ReadJpeg, so what must be freed is kept in a state object owned by the caller.
 */
#include "engine/web/ImageScaling.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

namespace engine {

// Targets are clamped to the source size, so this only shrinks or copies, and every target pixel
// gets at least one source pixel. Members initialise in declaration order, and the clamps and
// buffer sizes read the members set before them.
RowDownscaler::RowDownscaler(int width, int height, int toWidth, int toHeight)
    : m_width(std::max(1, width)),
      m_height(std::max(1, height)),
      m_toWidth(std::clamp(toWidth, 1, m_width)),
      m_toHeight(std::clamp(toHeight, 1, m_height)),
      m_column(static_cast<std::size_t>(m_width)),
      m_sums(static_cast<std::size_t>(m_toWidth) * 4u),
      m_counts(static_cast<std::size_t>(m_toWidth)),
      m_out(static_cast<std::size_t>(m_toWidth) * static_cast<std::size_t>(m_toHeight) * 4u) {
    // Target column of each source column: 5 columns to 2 give 0, 0, 0, 1, 1. The product is
    // 64-bit so that large widths do not overflow.
    for (int x = 0; x < m_width; ++x)
        m_column[std::size_t(x)] = int(int64_t(x) * m_toWidth / m_width);
}

void RowDownscaler::AddRow(const uint8_t* rgba) {
    // Once all source rows are in, m_targetRow is past the last output row, so a further row must
    // be ignored.
    if (m_row >= m_height) return;
    for (int x = 0; x < m_width; ++x) {
        const std::size_t tx = std::size_t(m_column[std::size_t(x)]);
        for (std::size_t c = 0; c < 4; ++c) m_sums[tx * 4u + c] += rgba[std::size_t(x) * 4u + c];
        ++m_counts[tx];
    }
    ++m_row;
    // Target row t ends before source row (t + 1) * height / toHeight: for 5 rows to 2 the bounds
    // are 2 and 5, so rows 0-1 and 2-4 are averaged. The last bound is the height itself, so
    // nothing is left unflushed.
    if (m_row == int(int64_t(m_targetRow + 1) * m_height / m_toHeight)) Flush();
}

void RowDownscaler::Flush() {
    uint8_t* target = m_out.data() + std::size_t(m_targetRow) * std::size_t(m_toWidth) * 4u;
    for (std::size_t tx = 0; tx < std::size_t(m_toWidth); ++tx) {
        // Adding n / 2 rounds to nearest: a sum of 255 over 2 pixels gives (255 + 1) / 2 = 128.
        const uint32_t n = std::max(1u, m_counts[tx]);
        for (std::size_t c = 0; c < 4; ++c)
            target[tx * 4u + c] = uint8_t((m_sums[tx * 4u + c] + n / 2) / n);
    }
    std::fill(m_sums.begin(), m_sums.end(), 0u);
    std::fill(m_counts.begin(), m_counts.end(), 0u);
    ++m_targetRow;
}

std::vector<uint8_t> DownscaleRgba(const uint8_t* rgba, int width, int height, int toWidth,
                                   int toHeight) {
    RowDownscaler scaler(width, height, toWidth, toHeight);
    for (int y = 0; y < height; ++y) scaler.AddRow(rgba + std::size_t(y) * std::size_t(width) * 4u);
    return scaler.Take();
}

void FitWithin(int width, int height, int maxSide, int& fitWidth, int& fitHeight) {
    fitWidth = std::max(1, width);
    fitHeight = std::max(1, height);
    if (fitWidth <= maxSide && fitHeight <= maxSide) return;
    if (fitWidth >= fitHeight) {
        // Computed before fitWidth is overwritten: 1000 by 500 with a maxSide of 200 gives 500 *
        // 200 / 1000 = 100, so 200 by 100. A very thin side stays at least 1.
        fitHeight = std::max(1, int(int64_t(fitHeight) * maxSide / fitWidth));
        fitWidth = maxSide;
    } else {
        fitWidth = std::max(1, int(int64_t(fitWidth) * maxSide / fitHeight));
        fitHeight = maxSide;
    }
}

namespace {

bool TooLarge(DecodedImage& image, int width, int height, int maxSide) {
    // A side of 0, or one that turned negative when cast to int, is refused as well. The error set
    // here survives in the caller, which fills in a decoder message only when it is empty.
    if (width > 0 && height > 0 && width <= maxSide && height <= maxSide) return false;
    image.error = "image larger than " + std::to_string(maxSide) + " pixels a side";
    return true;
}

struct PngReader {
    std::string_view bytes;
    std::size_t at = 0;
    char message[200] = "";

    static void Read(png_structp png, png_bytep out, png_size_t length) {
        auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
        if (length > r->bytes.size() - r->at) png_error(png, "truncated");
        std::copy_n(r->bytes.data() + r->at, length, out);
        r->at += length;
    }
    static void Error(png_structp png, png_const_charp text) {
        auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
        std::snprintf(r->message, sizeof r->message, "%s", text);
        // libpng requires that an error handler never returns; this jumps to the setjmp in
        // ReadPng, which then returns false.
        png_longjmp(png, 1);
    }
    static void Warning(png_structp, png_const_charp) {}
};

// Everything the longjmp below may skip lives outside the function that calls setjmp.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> row;
    std::vector<uint8_t> whole;  ///< interlaced images only
    std::unique_ptr<RowDownscaler> scaler;
    ~PngState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool ReadPng(PngState& s, PngReader& reader, DecodedImage& image, int maxSide, int maxDecoded) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &reader, &PngReader::Read);
    png_read_info(s.png, s.info);
    const int width = int(png_get_image_width(s.png, s.info));
    const int height = int(png_get_image_height(s.png, s.info));
    if (TooLarge(image, width, height, maxSide)) return false;
    // Whatever the file holds becomes 8-bit RGBA: palettes and low-bit grey are expanded, 16-bit
    // channels cut to 8, and opaque alpha added where there is none. png_read_update_info must
    // follow, so that the row size checked below reflects this.
    png_set_expand(s.png);
    png_set_strip_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_add_alpha(s.png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != std::size_t(width) * 4u) png_error(s.png, "unexpected row size");
    image.width = width;
    image.height = height;
    FitWithin(width, height, maxDecoded, image.pixelWidth, image.pixelHeight);
    s.scaler = std::make_unique<RowDownscaler>(width, height, image.pixelWidth, image.pixelHeight);
    const std::size_t stride = std::size_t(width) * 4u;
    // Each pass of an interlaced image fills in some pixels of the rows, so the earlier passes'
    // pixels have to be kept; rows reach the scaler only once the last pass is done.
    if (passes > 1) {
        s.whole.resize(stride * std::size_t(height));
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y) png_read_row(s.png, s.whole.data() + stride * std::size_t(y), nullptr);
        for (int y = 0; y < height; ++y) s.scaler->AddRow(s.whole.data() + stride * std::size_t(y));
    } else {
        s.row.resize(stride);
        for (int y = 0; y < height; ++y) {
            png_read_row(s.png, s.row.data(), nullptr);
            s.scaler->AddRow(s.row.data());
        }
    }
    return true;
}

DecodedImage DecodePng(std::string_view bytes, int maxSide, int maxDecoded) {
    DecodedImage image;
    PngReader reader{bytes};
    PngState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, &PngReader::Error,
                                   &PngReader::Warning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info) {
        image.error = "image cannot be decoded (out of memory)";
        return image;
    }
    if (!ReadPng(s, reader, image, maxSide, maxDecoded)) {
        if (image.error.empty())
            image.error = std::string("image cannot be decoded (") + reader.message + ")";
        image.rgba.clear();
        return image;
    }
    image.rgba = s.scaler->Take();
    image.ok = true;
    return image;
}

struct JpegError {
    // manager must stay the first member: Exit gets only the pointer to it and casts that back to
    // the JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf exit;
    char message[JMSG_LENGTH_MAX] = "";

    static void Exit(j_common_ptr info) {
        auto* e = reinterpret_cast<JpegError*>(info->err);
        (*info->err->format_message)(info, e->message);
        std::longjmp(e->exit, 1);
    }
    // With this in place of the library's emit_message, warnings about damaged data neither print
    // nor stop the decode.
    static void Quiet(j_common_ptr, int) {}
};

struct JpegState {
    jpeg_decompress_struct info{};
    JpegError error;
    bool created = false;
    std::vector<uint8_t> row;
    std::unique_ptr<RowDownscaler> scaler;
    ~JpegState() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

bool ReadJpeg(JpegState& s, std::string_view bytes, DecodedImage& image, int maxSide,
              int maxDecoded) {
    if (setjmp(s.error.exit)) return false;
    jpeg_create_decompress(&s.info);
    s.created = true;
    jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&s.info, TRUE);
    const int width = int(s.info.image_width), height = int(s.info.image_height);
    if (TooLarge(image, width, height, maxSide)) return false;
    image.width = width;
    image.height = height;
    FitWithin(width, height, maxDecoded, image.pixelWidth, image.pixelHeight);
    // The decoder scales by 1/2, 1/4 or 1/8 itself, never below the size wanted.
    unsigned denominator = 1;
    // For 1000 by 800 wanted at 200 by 160: 500 by 400 and 250 by 200 are still large enough, 125
    // by 100 is not, so the denominator ends at 4 and the RowDownscaler does the rest.
    while (denominator < 8 && width / int(denominator * 2) >= image.pixelWidth &&
           height / int(denominator * 2) >= image.pixelHeight)
        denominator *= 2;
    s.info.scale_num = 1;
    s.info.scale_denom = denominator;
    s.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&s.info);
    const int outWidth = int(s.info.output_width), outHeight = int(s.info.output_height);
    s.scaler = std::make_unique<RowDownscaler>(outWidth, outHeight, image.pixelWidth, image.pixelHeight);
    image.pixelWidth = s.scaler->width();
    image.pixelHeight = s.scaler->height();
    s.row.resize(std::size_t(outWidth) * 4u);
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW rows[1] = {s.row.data()};
        if (jpeg_read_scanlines(&s.info, rows, 1) != 1) break;
        s.scaler->AddRow(s.row.data());
    }
    jpeg_finish_decompress(&s.info);
    return true;
}

DecodedImage DecodeJpeg(std::string_view bytes, int maxSide, int maxDecoded) {
    DecodedImage image;
    JpegState s;
    // The error manager has to be in place before jpeg_create_decompress, which can already report
    // errors through it.
    s.info.err = jpeg_std_error(&s.error.manager);
    s.error.manager.error_exit = &JpegError::Exit;
    s.error.manager.emit_message = &JpegError::Quiet;
    if (!ReadJpeg(s, bytes, image, maxSide, maxDecoded)) {
        if (image.error.empty())
            image.error = std::string("image cannot be decoded (") + s.error.message + ")";
        return image;
    }
    image.rgba = s.scaler->Take();
    image.ok = true;
    return image;
}

}  // namespace

DecodedImage DecodeImage(std::string_view bytes, int maxSide, int maxDecodedSide) {
    maxDecodedSide = std::max(1, maxDecodedSide);
    // substr stops at the end of the data, so input shorter than the signature, or empty, just
    // fails to match.
    const auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
    if (starts("\x89PNG\r\n\x1a\n")) return DecodePng(bytes, maxSide, maxDecodedSide);
    if (starts("\xff\xd8\xff")) return DecodeJpeg(bytes, maxSide, maxDecodedSide);
    DecodedImage image;
    image.error = "not a PNG or JPEG image";
    return image;
}

}  // namespace engine
