#pragma once
// Images at the size they are shown at: a streaming box filter, and PNG and JPEG decoding that
// scales while it reads, so that neither a page nor its decoder ever holds a large image whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Reduces an image fed one RGBA row at a time (top first) to toWidth × toHeight, each no larger
/// than the source's, by averaging the source pixels each target pixel covers.
class RowDownscaler {
public:
    RowDownscaler(int width, int height, int toWidth, int toHeight);
    void AddRow(const uint8_t* rgba);
    /// The result, once every source row was added.
    std::vector<uint8_t> Take() { return std::move(m_out); }
    int width() const { return m_toWidth; }
    int height() const { return m_toHeight; }

private:
    void Flush();
    int m_width, m_height, m_toWidth, m_toHeight;
    int m_row = 0;        ///< source rows added
    int m_targetRow = 0;  ///< the target row being summed
    std::vector<int> m_column;  ///< source column -> target column
    std::vector<uint32_t> m_sums, m_counts;
    std::vector<uint8_t> m_out;
};

/// `rgba` (width × height) reduced to toWidth × toHeight at once.
std::vector<uint8_t> DownscaleRgba(const uint8_t* rgba, int width, int height, int toWidth,
                                   int toHeight);

/// The largest size within maxSide × maxSide with the aspect of width × height (each at least 1).
void FitWithin(int width, int height, int maxSide, int& fitWidth, int& fitHeight);

struct DecodedImage {
    bool ok = false;
    std::string error;          ///< one phrase when not ok
    int width = 0, height = 0;  ///< the image's own size
    int pixelWidth = 0, pixelHeight = 0;
    std::vector<uint8_t> rgba;  ///< pixelWidth × pixelHeight, rows from the top
};

/// Decodes a PNG or JPEG of at most maxSide pixels a side straight into RGBA that fits within
/// maxDecodedSide pixels a side, reading a row at a time (an interlaced PNG is read whole).
DecodedImage DecodeImage(std::string_view bytes, int maxSide, int maxDecodedSide);

}  // namespace engine
