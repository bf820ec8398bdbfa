// The browser has no font service: the web build ships its fonts in one folder of its file
// system, subset to the glyphs the game's texts use.
#include "engine/ui/text/BundledFontCatalog.h"

namespace engine {

std::unique_ptr<FontCatalog> MakeFontCatalog() {
    return OpenBundledFontCatalog("/fonts");
}

}  // namespace engine
