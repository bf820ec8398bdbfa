/*
 * Turns a rendered frame into a PNG file: SaveScreenshot reads the window's pixels and hands them
 * to WritePng. That checks image and path before touching the disk, encodes to a temporary file
 * and renames it over the target, so a failed encode leaves an existing picture as it was.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/render/SdlWindow.h"

namespace engine {

bool WritePng(const RgbaImage& image, const std::string& path) {
    if (path.empty()) {
        Log::Line("screenshot: no file name given; nothing is written");
        return false;
    }
    // The cast comes first so that the product is computed in size_t rather than int.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::Line("screenshot '", path, "': the image is empty or malformed (", image.width, "x",
                  image.height, "); nothing is written");
        return false;
    }
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    // A bare file name has no parent path and goes to the working directory.
    if (target.has_parent_path() && !fs::is_directory(target.parent_path(), ec)) {
        Log::Line("screenshot '", path, "': the folder '", target.parent_path().string(),
                  "' does not exist; nothing is written");
        return false;
    }
    if (fs::is_directory(target, ec)) {
        Log::Line("screenshot '", path, "' is a directory; nothing is written");
        return false;
    }
    // Beside the target, so the rename stays within one folder.
    const std::string tmp = path + ".tmp";
    // GL rows run bottom-up; PNG rows top-down: start at the last row and step backwards.
    const int stride = image.width * 4;
    // For a 4 by 3 image the stride is 16 and the last row starts at byte 32; stepping by -16 then
    // reads offsets 32, 16, 0.
    const uint8_t* lastRow = image.rgba.data() + static_cast<size_t>(image.height - 1) * stride;
    if (!stbi_write_png(tmp.c_str(), image.width, image.height, 4, lastRow, -stride)) {
        fs::remove(tmp, ec);
        Log::Line("screenshot '", path, "': cannot write the file (disk full or no permission)");
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        const std::string why = ec.message();  // before the clean-up below reuses `ec`
        fs::remove(tmp, ec);
        Log::Line("screenshot '", path, "': cannot move the finished file into place (", why, ")");
        return false;
    }
    return true;
}

bool SaveScreenshot(SdlWindow& window, const std::string& path) {
    RgbaImage image;
    if (!window.ReadPixels(image)) {
        Log::Line("screenshot '", path, "': no rendered frame to save");
        return false;
    }
    return WritePng(image, path);
}

}  // namespace engine
