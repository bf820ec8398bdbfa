#pragma once
// A font catalog over the font files of one folder (.ttf, .otf, .ttc), for builds that ship
// their own fonts because the system offers no font service (the browser). Every face is read
// once when the catalog opens; coverage questions ask FreeType's character maps.
#include <filesystem>
#include <memory>

#include "engine/ui/text/FontCatalog.h"

namespace engine {

/// The catalog of `folder`. A missing or empty folder costs one log line and finds nothing; a
/// file FreeType cannot read costs one line naming it and is left out.
std::unique_ptr<FontCatalog> OpenBundledFontCatalog(const std::filesystem::path& folder);

}  // namespace engine
