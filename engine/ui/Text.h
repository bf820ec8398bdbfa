#pragma once
// Text: a label. Shaped with the text engine (engine/ui/text: FreeType, HarfBuzz and FriBiDi
// through libraqm, fonts per language from fontconfig) and drawn from the shared glyph atlas.
//
// `fontSize` is in canvas units; glyphs are rasterised at the canvas's pixel scale, so a label
// stays sharp on any screen. With `richText` the text may hold markup (see
// engine/ui/text/RichText.h): <b>…</b>, <color=#RRGGBB>…</color> and <link="address">…</link>;
// markup that is not well formed stays visible as typed, so nothing authored is lost.
// `language` (a BCP-47 tag) picks fonts and the paragraph direction when a text has no strong
// character; empty means the process default (SetDefaultLanguage, "en" unless set).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextLayout.h"

namespace engine {

class Camera;

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    void Reflect(Reflector& r) override;

    const std::string& text() const { return m_text; }
    void SetText(std::string text);
    float fontSize() const { return m_fontSize; }
    void SetFontSize(float size);  ///< canvas units, clamped to 1..1000
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a);
    /// Break lines to the rect's width; off: one line per paragraph, overflowing the rect.
    bool wrap() const { return m_wrap; }
    void SetWrap(bool wrap);
    bool richText() const { return m_richText; }
    void SetRichText(bool rich);
    bool bold() const { return m_bold; }
    void SetBold(bool bold);
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);
    const std::string& language() const { return m_language; }
    void SetLanguage(std::string language);

    /// Language of texts whose own is empty (the game's current language).
    static void SetDefaultLanguage(std::string language);
    static const std::string& defaultLanguage();

    /// What is shown, markup removed.
    const std::string& visibleText() const { return m_rich.text; }
    /// The shaped text for the current rect (shaped now if stale); never null once the text has
    /// a rect.
    std::shared_ptr<const TextLayout> layout();
    /// Width and height the text needs, in canvas units, at the current width when wrapping.
    Vec2 preferredSize();

    // --- Links ---
    int linkCount() const { return static_cast<int>(m_rich.links.size()); }
    /// The address of link `index`, or empty when there is no such link.
    const std::string& linkAddress(int index) const;
    /// Index of the link under a screen point (pixels, origin bottom-left) for `camera` (the
    /// camera of the text's canvas, nullptr for an overlay), or -1 when the point is on no
    /// link. Screen canvases ignore the camera: they cover the screen either way.
    int LinkAt(Vec2 screenPoint, const Camera* camera) const;

protected:
    void BuildMesh(UIMesh& out) override;
    bool MeshStale() const override;

private:
    void Changed();
    float PixelScale() const;
    TextStyle Style(float scale) const;

    std::string m_text;
    float m_fontSize = 32.0f;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_wrap = true;
    bool m_richText = true;
    bool m_bold = false;
    float m_lineSpacing = 1.0f;
    std::string m_language;

    RichText m_rich;
    std::shared_ptr<const TextLayout> m_layout;
    float m_layoutScale = 0.0f;  ///< pixel scale the layout and mesh were made at
    Vec2 m_layoutBox{-1.0f};     ///< rect size they were made for
    uint64_t m_layoutLanguageVersion = 0;
    uint32_t m_atlasGeneration = 0;
    int m_atlasWidth = 0;
    int m_atlasHeight = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                  "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
