#include "engine/ui/text/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/text/LineBreaker.h"
#include "engine/ui/text/ShapingFonts.h"
#include "engine/ui/text/Unicode.h"

namespace engine {

// --- Runs, glyphs and lines ----------------------------------------------------------------------

namespace {

using text_detail::DecodedText;

// A glyph as HarfBuzz gives it, before the layout positions it.
struct RawGlyph {
    uint32_t glyph = 0;
    int32_t face = -1;
    int32_t xAdvance = 0;  // 26.6
    int32_t yAdvance = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;   // y up, as HarfBuzz has it
    uint32_t cluster = 0;  // code point index into the whole text
};

struct ShapedLine {
    uint32_t begin = 0;  // code point range
    uint32_t end = 0;
    bool rightToLeft = false;
    std::vector<RawGlyph> glyphs;
    int64_t width26 = 0;
};

// A grapheme-safe unit for line breaking: one shaping cluster, in logical order.
struct Cluster {
    uint32_t first = 0;  // code point indices, inclusive
    uint32_t last = 0;
    int64_t width26 = 0;
    bool space = false;        // made only of break spaces: may hang past the box
    bool breakBefore = false;  // a line may start here (UAX #14)
};

int64_t Width26(const std::vector<RawGlyph>& glyphs) {
    int64_t w = 0;
    for (const RawGlyph& g : glyphs) w += g.xAdvance;
    return w;
}

// A run of one bidi level, script and face: the unit HarfBuzz shapes.
struct Run {
    uint32_t begin = 0;  // code point range
    uint32_t end = 0;
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    int face = -1;
};

// Whitespace and invisible controls that rule L1 of the bidi algorithm returns to the
// paragraph's level at the end of a line and before a tab.
bool ResetsAtLineEnd(FriBidiCharType type) {
    return FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(type) || FRIBIDI_IS_ISOLATE(type);
}

// --- Laying out one text: itemising, shaping, breaking -------------------------------------------

// Builds one layout. Lives for one Shape call.
class LayoutBuilder {
public:
    LayoutBuilder(FontLibrary& fonts, text_detail::ShapingFonts& shaping,
                  text_detail::LineBreaker& breaker, hb_buffer_t* buffer, std::string_view text,
                  const TextStyle& style, std::span<const TextSpan> spans)
        : m_fonts(fonts),
          m_shaping(shaping),
          m_breaker(breaker),
          m_buffer(buffer),
          m_text(text),
          m_style(style),
          m_spans(spans) {}

    std::shared_ptr<TextLayout> Build() {
        auto layout = std::make_shared<TextLayout>();
        m_pixelSize =
            std::clamp(std::isfinite(m_style.pixelSize) ? m_style.pixelSize : 1.0f, 1.0f, 2048.0f);
        m_size26 = static_cast<int32_t>(std::lround(m_pixelSize * 64.0f));
        m_pixelSize = static_cast<float>(m_size26) / 64.0f;
        layout->pixelSize = m_pixelSize;
        // Sizes that are not positive and finite mean "fit the text".
        auto boxSize = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
        m_boxWidth = boxSize(m_style.boxWidth);
        m_boxHeight = boxSize(m_style.boxHeight);
        text_detail::DecodeUtf8(m_text, m_decoded);
        m_tag = FontLibrary::NormalizeLanguage(m_style.language);
        m_language = hb_language_from_string(m_tag.c_str(), -1);
        m_languageRtl = FontLibrary::IsRightToLeftLanguage(m_tag);
        m_primary = m_fonts.PrimaryFace(m_style.language, false);
        m_primaryBold = m_fonts.PrimaryFace(m_style.language, true);
        if (m_primaryBold < 0) m_primaryBold = m_primary;
        AssignSpans();
        AssignFaces();
        text_detail::ResolveScripts(Cps(), m_scripts);
        m_shapeText.assign(Cps().begin(), Cps().end());
        for (char32_t& c : m_shapeText)
            if (c == '\t') c = ' ';  // fonts rarely map a tab; in a label it is a space
        m_types.resize(Cps().size());
        m_levels.resize(Cps().size());
        BreakParagraphs();
        Position(*layout);
        return layout;
    }

private:
    const std::vector<char32_t>& Cps() const { return m_decoded.codepoints; }

    // Which span styles each code point; the later span wins where they overlap.
    void AssignSpans() {
        const std::size_t n = Cps().size();
        m_spanOf.assign(n, -1);
        m_bold.assign(n, m_style.bold);
        const auto& offsets = m_decoded.byteOffsets;
        for (std::size_t s = 0; s < m_spans.size(); ++s) {
            const TextSpan& span = m_spans[s];
            const uint32_t end = std::min<uint32_t>(span.end, static_cast<uint32_t>(m_text.size()));
            auto it = std::lower_bound(offsets.begin(), offsets.end() - 1, span.begin);
            for (auto i = static_cast<std::size_t>(it - offsets.begin()); i < n && offsets[i] < end;
                 ++i)
                m_spanOf[i] = static_cast<int32_t>(s);
        }
        for (std::size_t i = 0; i < n; ++i)
            if (m_spanOf[i] >= 0 && m_spans[m_spanOf[i]].bold) m_bold[i] = true;
    }

    // The primary face where it has the glyph; otherwise the face the previous character fell
    // back to (so a Japanese phrase in an English label stays in one face), otherwise a fallback
    // lookup. Marks and joiners keep their base's face so a cluster is shaped in one font.
    void AssignFaces() {
        const std::size_t n = Cps().size();
        m_faceOf.assign(n, m_primary);
        if (m_primary < 0) return;
        int previous = -1;
        bool previousBold = false;
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t c = Cps()[i];
            const bool bold = m_bold[i];
            const int primary = bold ? m_primaryBold : m_primary;
            int face = primary;
            if (c < 0x20 || c == 0x7F || text_detail::IsLineSeparator(c)) {
                face = previous >= 0 ? previous : primary;
            } else if (previous >= 0 && text_detail::ExtendsCluster(c)) {
                face = previous;
            } else if (m_fonts.HasGlyph(primary, c)) {
                face = primary;
            } else if (previous >= 0 && previous != primary && previousBold == bold &&
                       m_fonts.HasGlyph(previous, c)) {
                face = previous;
            } else {
                const int found = m_fonts.FaceForCharacter(c, m_style.language, bold);
                face = found >= 0 ? found : primary;
            }
            m_faceOf[i] = face;
            previous = face;
            previousBold = bold;
        }
    }

    void BreakParagraphs() {
        const auto n = static_cast<uint32_t>(Cps().size());
        if (n == 0) return;
        uint32_t begin = 0;
        while (true) {
            uint32_t end = begin;
            while (end < n && !text_detail::IsLineSeparator(Cps()[end]) && Cps()[end] != '\r')
                ++end;
            ShapeParagraph(begin, end);
            if (end >= n) break;
            uint32_t next = end + 1;
            if (Cps()[end] == '\r' && next < n && Cps()[next] == '\n') ++next;
            begin = next;
        }
    }

    // Bidi levels of a paragraph (FriBiDi); returns whether its base direction is right to left.
    // Auto direction takes the first strong letter, or the language's direction when there is
    // none (a line of digits in an Arabic label reads right to left).
    bool ResolveLevels(uint32_t begin, uint32_t end) {
        const uint32_t len = end - begin;
        const auto* text = reinterpret_cast<const FriBidiChar*>(Cps().data() + begin);
        FriBidiCharType* types = m_types.data() + begin;
        fribidi_get_bidi_types(text, static_cast<FriBidiStrIndex>(len), types);
        bool rtl = m_languageRtl;
        if (m_style.direction != TextDirection::Auto) {
            rtl = m_style.direction == TextDirection::RightToLeft;
        } else {
            for (uint32_t i = 0; i < len; ++i) {
                if (FRIBIDI_IS_LETTER(types[i])) {
                    rtl = FRIBIDI_IS_RTL(types[i]);
                    break;
                }
            }
        }
        m_brackets.resize(len);
        fribidi_get_bracket_types(text, static_cast<FriBidiStrIndex>(len), types,
                                  m_brackets.data());
        FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        FriBidiLevel* levels = m_levels.data() + begin;
        if (fribidi_get_par_embedding_levels_ex(
                types, m_brackets.data(), static_cast<FriBidiStrIndex>(len), &base, levels) == 0) {
            Log::Line("text: bidi analysis failed for a paragraph of ", len,
                      " characters; it is laid out in one direction");
            std::fill(levels, levels + len, static_cast<FriBidiLevel>(rtl ? 1 : 0));
        }
        return rtl;
    }

    void ShapeParagraph(uint32_t begin, uint32_t end) {
        if (begin == end) {
            const bool rtl = m_style.direction == TextDirection::Auto
                                 ? m_languageRtl
                                 : m_style.direction == TextDirection::RightToLeft;
            m_lines.push_back({begin, end, rtl, {}, 0});
            return;
        }
        const bool rtl = ResolveLevels(begin, end);
        ShapedLine whole{begin, end, rtl, ShapeLine(begin, end, begin, end, rtl), 0};
        whole.width26 = Width26(whole.glyphs);
        const bool wraps = m_style.wrap && m_boxWidth > 0.0f;
        const auto max26 = static_cast<int64_t>(std::floor(m_boxWidth * 64.0f + 0.5f));
        if (!wraps || whole.width26 <= max26) {
            m_lines.push_back(std::move(whole));
            return;
        }
        const std::vector<Cluster> clusters = MakeClusters(begin, end, whole.glyphs);
        IndexGlyphs(whole);
        std::size_t i = 0;
        while (i < clusters.size()) {
            const std::size_t start = i;
            int64_t width = 0;
            std::size_t lastBreak = 0;  // 0: none (a break at `start` makes no progress)
            bool content = false;
            std::size_t j = start;
            for (; j < clusters.size(); ++j) {
                const Cluster& c = clusters[j];
                if (j > start && content && c.breakBefore) lastBreak = j;
                if (!c.space && j > start && width + c.width26 > max26) break;
                width += c.width26;
                content = content || !c.space;
            }
            std::size_t stop = clusters.size();
            std::size_t last = stop;
            if (j < clusters.size()) {
                stop = lastBreak > start ? lastBreak : j;
                last = stop;
                while (last > start + 1 && clusters[last - 1].space) --last;
            }
            const uint32_t lineBegin = clusters[start].first;
            const uint32_t lineEnd = clusters[last - 1].last + 1;
            if (lineBegin == begin && lineEnd == end) {
                m_lines.push_back(std::move(whole));
                return;
            }
            ShapedLine line{lineBegin, lineEnd, rtl, {}, 0};
            if (!SliceLine(whole, begin, end, line))
                line.glyphs = ShapeLine(lineBegin, lineEnd, begin, end, rtl);
            line.width26 = Width26(line.glyphs);
            m_lines.push_back(std::move(line));
            i = stop;
            while (i < clusters.size() && clusters[i].space) ++i;  // spaces at a wrap vanish
        }
    }

    // Whether shaping never looks across a line break at `at`: a space on either side, or
    // ideographs on both. (Arabic broken inside a word must be shaped again to unjoin.)
    bool CleanBreak(uint32_t at, uint32_t paraBegin, uint32_t paraEnd) const {
        if (at <= paraBegin || at >= paraEnd) return true;
        const char32_t before = Cps()[at - 1];
        const char32_t after = Cps()[at];
        return text_detail::IsBreakSpace(before) || text_detail::IsBreakSpace(after) ||
               (text_detail::IsCjk(before) && text_detail::IsCjk(after));
    }

    // Where each code point's glyphs lie in the paragraph's glyphs: the first and last index
    // and how many there are. Built once per wrapped paragraph, so that cutting a line out of
    // it costs the line's length, not the paragraph's.
    struct GlyphsAt {
        uint32_t first = UINT32_MAX;
        uint32_t last = 0;
        uint32_t count = 0;
    };
    void IndexGlyphs(const ShapedLine& paragraph) {
        m_glyphsAt.assign(paragraph.end - paragraph.begin, GlyphsAt{});
        for (std::size_t k = 0; k < paragraph.glyphs.size(); ++k) {
            GlyphsAt& at = m_glyphsAt[paragraph.glyphs[k].cluster - paragraph.begin];
            at.first = std::min(at.first, static_cast<uint32_t>(k));
            at.last = std::max(at.last, static_cast<uint32_t>(k));
            ++at.count;
        }
    }

    // Cuts a line out of its paragraph's glyphs instead of shaping it again, when that gives the
    // same result: clean breaks at both ends, and the line's glyphs one contiguous stretch in
    // the paragraph's direction (then bidi reordering of the line alone changes nothing).
    // Otherwise each line is shaped and reordered on its own, as rules L1 and L2 require.
    // Needs IndexGlyphs(paragraph) first.
    bool SliceLine(const ShapedLine& paragraph, uint32_t paraBegin, uint32_t paraEnd,
                   ShapedLine& line) const {
        if (!CleanBreak(line.begin, paraBegin, paraEnd) ||
            !CleanBreak(line.end, paraBegin, paraEnd))
            return false;
        const std::vector<RawGlyph>& glyphs = paragraph.glyphs;
        uint32_t first = UINT32_MAX;
        uint32_t last = 0;
        std::size_t count = 0;
        for (uint32_t c = line.begin; c < line.end; ++c) {
            const GlyphsAt& at = m_glyphsAt[c - paraBegin];
            if (at.count == 0) continue;
            first = std::min(first, at.first);
            last = std::max(last, at.last);
            count += at.count;
        }
        if (count == 0) return false;
        // Every glyph of the line lies in [first, last]; as many as the stretch holds means no
        // other glyph lies between them.
        if (last - first + 1 != count) return false;  // not contiguous
        for (std::size_t k = first + 1; k <= last; ++k) {
            const uint32_t c = glyphs[k].cluster;
            const uint32_t p = glyphs[k - 1].cluster;
            if (paragraph.rightToLeft ? c > p : c < p) return false;  // mixed directions
        }
        line.glyphs.assign(glyphs.begin() + static_cast<std::ptrdiff_t>(first),
                           glyphs.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        return true;
    }

    std::vector<Cluster> MakeClusters(uint32_t begin, uint32_t end,
                                      const std::vector<RawGlyph>& glyphs) {
        const uint32_t len = end - begin;
        std::vector<int64_t> width(len, 0);
        std::vector<uint8_t> starts(len, 0);
        starts[0] = 1;
        for (const RawGlyph& g : glyphs) {
            if (g.cluster < begin || g.cluster >= end) continue;
            starts[g.cluster - begin] = 1;
            width[g.cluster - begin] += g.xAdvance;
        }
        std::vector<Cluster> clusters;
        for (uint32_t k = 0; k < len; ++k) {
            const char32_t c = Cps()[begin + k];
            if (starts[k]) {
                Cluster cluster;
                cluster.first = cluster.last = begin + k;
                cluster.width26 = width[k];
                cluster.space = text_detail::IsBreakSpace(c);
                clusters.push_back(cluster);
            } else {
                Cluster& cluster = clusters.back();
                cluster.last = begin + k;
                cluster.width26 += width[k];
                cluster.space = cluster.space && text_detail::IsBreakSpace(c);
            }
        }
        // Break opportunities by UAX #14 for the label's language; a space run is never a line
        // start (it hangs at the end of the line before).
        m_breaker.Find(std::span<const char32_t>(Cps()).subspan(begin, len), m_tag, m_breaks);
        for (std::size_t k = 1; k < clusters.size(); ++k) {
            Cluster& cur = clusters[k];
            cur.breakBefore = !cur.space && m_breaks[cur.first - begin] != 0;
        }
        return clusters;
    }

    // Shapes the line [begin, end) of the paragraph [paraBegin, paraEnd): bidi rule L1 on the
    // line's levels, runs of one level, script and face, rule L2 to put the runs in visual
    // order, then HarfBuzz on each run with the line as context (so Arabic joins across runs).
    std::vector<RawGlyph> ShapeLine(uint32_t begin, uint32_t end, uint32_t paraBegin,
                                    uint32_t paraEnd, bool rtl) {
        std::vector<RawGlyph> out;
        if (begin >= end || m_primary < 0) return out;
        const auto base = static_cast<FriBidiLevel>(rtl ? 1 : 0);
        m_lineLevels.assign(m_levels.begin() + begin, m_levels.begin() + end);
        const uint32_t len = end - begin;
        for (uint32_t i = 0; i < len; ++i) {
            if (!FRIBIDI_IS_SEPARATOR(m_types[begin + i])) continue;
            m_lineLevels[i] = base;
            for (uint32_t k = i; k-- > 0 && ResetsAtLineEnd(m_types[begin + k]);)
                m_lineLevels[k] = base;
        }
        for (uint32_t k = len; k-- > 0 && ResetsAtLineEnd(m_types[begin + k]);)
            m_lineLevels[k] = base;

        m_runs.clear();
        for (uint32_t i = begin; i < end;) {
            Run run{i, i + 1, m_lineLevels[i - begin], m_scripts[i], m_faceOf[i]};
            while (run.end < end && m_lineLevels[run.end - begin] == run.level &&
                   m_scripts[run.end] == run.script && m_faceOf[run.end] == run.face)
                ++run.end;
            m_runs.push_back(run);
            i = run.end;
        }
        // L2: from the highest level down to the lowest odd one, reverse every maximal
        // sequence of runs at that level or above.
        FriBidiLevel highest = 0;
        FriBidiLevel lowestOdd = 255;
        for (const Run& run : m_runs) {
            highest = std::max(highest, run.level);
            if (run.level & 1) lowestOdd = std::min(lowestOdd, run.level);
        }
        for (FriBidiLevel level = highest; level >= lowestOdd && level > 0; --level) {
            for (std::size_t i = 0; i < m_runs.size();) {
                if (m_runs[i].level < level) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j < m_runs.size() && m_runs[j].level >= level) ++j;
                std::reverse(m_runs.begin() + static_cast<std::ptrdiff_t>(i),
                             m_runs.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        }

        const auto* context = reinterpret_cast<const uint32_t*>(m_shapeText.data() + begin);
        for (const Run& run : m_runs) {
            hb_font_t* font = m_shaping.Font(run.face, m_size26);
            if (!font) continue;
            hb_buffer_clear_contents(m_buffer);
            hb_buffer_add_utf32(m_buffer, context, static_cast<int>(len), run.begin - begin,
                                static_cast<int>(run.end - run.begin));
            hb_buffer_set_direction(m_buffer,
                                    (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(m_buffer, run.script);
            hb_buffer_set_language(m_buffer, m_language);
            unsigned flags = HB_BUFFER_FLAG_DEFAULT;
            if (run.begin == paraBegin) flags |= HB_BUFFER_FLAG_BOT;
            if (run.end == paraEnd) flags |= HB_BUFFER_FLAG_EOT;
            hb_buffer_set_flags(m_buffer, static_cast<hb_buffer_flags_t>(flags));
            hb_shape(font, m_buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, nullptr);
            for (unsigned k = 0; k < count; ++k) {
                RawGlyph raw;
                raw.glyph = infos[k].codepoint;
                raw.face = run.face;
                raw.xAdvance = positions[k].x_advance;
                raw.yAdvance = positions[k].y_advance;
                raw.xOffset = positions[k].x_offset;
                raw.yOffset = positions[k].y_offset;
                raw.cluster = std::min(begin + infos[k].cluster, end - 1);
                out.push_back(raw);
            }
        }
        return out;
    }

    void Position(TextLayout& layout) const {
        FaceMetrics metrics = m_fonts.Metrics(m_primary, m_pixelSize);
        if (m_primary < 0) metrics = {m_pixelSize * 0.8f, m_pixelSize * 0.2f, m_pixelSize * 1.2f};
        const float spacing = std::isfinite(m_style.lineSpacing) ? m_style.lineSpacing : 1.0f;
        layout.ascender = metrics.ascender;
        layout.descender = metrics.descender;
        layout.lineHeight = std::max(0.0f, metrics.lineHeight * spacing);
        const float halfLeading =
            (layout.lineHeight - (metrics.ascender + metrics.descender)) * 0.5f;

        float blockWidth = 0.0f;
        for (const ShapedLine& line : m_lines)
            blockWidth = std::max(blockWidth, static_cast<float>(line.width26) / 64.0f);
        layout.width = blockWidth;
        layout.height = layout.lineHeight * static_cast<float>(m_lines.size());
        layout.boxWidth = m_boxWidth > 0.0f ? m_boxWidth : blockWidth;
        layout.boxHeight = m_boxHeight > 0.0f ? m_boxHeight : layout.height;

        auto alignX = [&](float width) {
            switch (m_style.horizontal) {
                case HorizontalAlign::Center:
                    return (layout.boxWidth - width) * 0.5f;
                case HorizontalAlign::Right:
                    return layout.boxWidth - width;
                case HorizontalAlign::Left:
                    break;
            }
            return 0.0f;
        };
        switch (m_style.vertical) {
            case VerticalAlign::Top:
                layout.top = 0.0f;
                break;
            case VerticalAlign::Middle:
                layout.top = (layout.boxHeight - layout.height) * 0.5f;
                break;
            case VerticalAlign::Bottom:
                layout.top = layout.boxHeight - layout.height;
                break;
        }
        layout.left = alignX(blockWidth);

        std::size_t total = 0;
        for (const ShapedLine& line : m_lines) total += line.glyphs.size();
        layout.glyphs.reserve(total);
        layout.lines.reserve(m_lines.size());
        const auto& offsets = m_decoded.byteOffsets;
        for (std::size_t li = 0; li < m_lines.size(); ++li) {
            const ShapedLine& src = m_lines[li];
            TextLine line;
            line.firstGlyph = static_cast<uint32_t>(layout.glyphs.size());
            line.glyphCount = static_cast<uint32_t>(src.glyphs.size());
            line.textBegin = offsets[src.begin];
            line.textEnd = offsets[src.end];
            line.width = static_cast<float>(src.width26) / 64.0f;
            line.x = alignX(line.width);
            line.top = layout.top + layout.lineHeight * static_cast<float>(li);
            line.baseline = line.top + halfLeading + metrics.ascender;
            line.rightToLeft = src.rightToLeft;
            int64_t penX = 0;
            int64_t penY = 0;
            for (const RawGlyph& raw : src.glyphs) {
                ShapedGlyph g;
                g.glyph = raw.glyph;
                g.face = raw.face;
                g.x = line.x + static_cast<float>(penX) / 64.0f;
                g.y = line.baseline - static_cast<float>(penY) / 64.0f;
                g.advanceX = static_cast<float>(raw.xAdvance) / 64.0f;
                g.advanceY = static_cast<float>(raw.yAdvance) / 64.0f;
                g.offsetX = static_cast<float>(raw.xOffset) / 64.0f;
                g.offsetY = -static_cast<float>(raw.yOffset) / 64.0f;
                g.cluster = offsets[raw.cluster];
                g.line = static_cast<uint32_t>(li);
                if (const int32_t span = m_spanOf[raw.cluster]; span >= 0) {
                    g.link = m_spans[span].link;
                    g.hasColor = m_spans[span].hasColor;
                    g.color = m_spans[span].color;
                }
                layout.glyphs.push_back(g);
                penX += raw.xAdvance;
                penY += raw.yAdvance;
            }
            layout.lines.push_back(line);
        }
    }

    FontLibrary& m_fonts;
    text_detail::ShapingFonts& m_shaping;
    text_detail::LineBreaker& m_breaker;
    hb_buffer_t* m_buffer;
    std::string_view m_text;
    const TextStyle& m_style;
    std::span<const TextSpan> m_spans;
    float m_pixelSize = 1.0f;
    int32_t m_size26 = 64;
    float m_boxWidth = 0.0f;  // the style's box, 0 where it gave no usable size
    float m_boxHeight = 0.0f;
    DecodedText m_decoded;
    std::string m_tag;
    hb_language_t m_language = HB_LANGUAGE_INVALID;
    bool m_languageRtl = false;
    int m_primary = -1;
    int m_primaryBold = -1;
    // Per code point of the text:
    std::vector<int32_t> m_spanOf;  // span index or -1
    std::vector<bool> m_bold;
    std::vector<int32_t> m_faceOf;  // face id
    std::vector<hb_script_t> m_scripts;
    std::vector<char32_t> m_shapeText;  // what HarfBuzz sees (tabs as spaces)
    std::vector<FriBidiCharType> m_types;
    std::vector<FriBidiLevel> m_levels;  // paragraph embedding levels
    // Scratch for one paragraph or line:
    std::vector<FriBidiBracketType> m_brackets;
    std::vector<FriBidiLevel> m_lineLevels;
    std::vector<uint8_t> m_breaks;     // a line may start at this code point of the paragraph
    std::vector<GlyphsAt> m_glyphsAt;  // by code point of the paragraph being wrapped
    std::vector<Run> m_runs;
    std::vector<ShapedLine> m_lines;
};

template <class T>

// --- The cache of laid-out texts -----------------------------------------------------------------

void AppendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

}  // namespace

// The layout cache (least recently used layouts; index keys view the strings held by the list
// nodes) and what shaping reuses between calls.
struct TextShaper::State {
    explicit State(FontLibrary& fonts) : shaping(fonts), buffer(hb_buffer_create()) {}
    ~State() { hb_buffer_destroy(buffer); }
    text_detail::ShapingFonts shaping;
    text_detail::LineBreaker breaker;  // one ICU line iterator per language, reused
    hb_buffer_t* buffer;

    using Entry = std::pair<std::string, std::shared_ptr<const TextLayout>>;
    std::size_t capacity = 0;
    std::list<Entry> entries;  // most recent first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
    std::string scratch;  // the key being looked up, reused to avoid an allocation per call
    uint64_t hits = 0;
    uint64_t misses = 0;

    // Every field length-prefixed or fixed-size, the text last: equal keys mean equal inputs.
    void BuildKey(std::string_view text, const TextStyle& style, std::span<const TextSpan> spans) {
        scratch.clear();
        AppendBytes(scratch, style.pixelSize);
        AppendBytes(scratch, style.boxWidth);
        AppendBytes(scratch, style.boxHeight);
        AppendBytes(scratch, style.lineSpacing);
        const uint8_t flags[] = {static_cast<uint8_t>(style.direction), style.bold, style.wrap,
                                 static_cast<uint8_t>(style.horizontal),
                                 static_cast<uint8_t>(style.vertical)};
        scratch.append(reinterpret_cast<const char*>(flags), sizeof(flags));
        AppendBytes(scratch, static_cast<uint32_t>(style.language.size()));
        scratch += style.language;
        AppendBytes(scratch, static_cast<uint32_t>(spans.size()));
        for (const TextSpan& s : spans) {
            AppendBytes(scratch, s.begin);
            AppendBytes(scratch, s.end);
            const uint8_t bytes[] = {s.bold,    s.hasColor, s.color.r,
                                     s.color.g, s.color.b,  s.color.a};
            scratch.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
            AppendBytes(scratch, s.link);
        }
        scratch += text;
    }
};

TextShaper::TextShaper(FontLibrary& fonts, std::size_t cacheCapacity)
    : m_fonts(fonts), m_state(std::make_unique<State>(fonts)) {
    m_state->capacity = cacheCapacity;
}

TextShaper::~TextShaper() = default;

// --- Entry points --------------------------------------------------------------------------------

TextShaper& TextShaper::Shared() {
    static TextShaper shaper(FontLibrary::Shared());
    return shaper;
}

std::shared_ptr<const TextLayout> TextShaper::Shape(std::string_view text, const TextStyle& style,
                                                    std::span<const TextSpan> spans) {
    State& cache = *m_state;
    if (cache.capacity > 0) {
        cache.BuildKey(text, style, spans);
        auto found = cache.index.find(std::string_view(cache.scratch));
        if (found != cache.index.end()) {
            ++cache.hits;
            cache.entries.splice(cache.entries.begin(), cache.entries, found->second);
            return found->second->second;
        }
    }
    ++cache.misses;
    std::shared_ptr<const TextLayout> layout =
        LayoutBuilder(m_fonts, cache.shaping, cache.breaker, cache.buffer, text, style, spans)
            .Build();
    if (cache.capacity == 0) return layout;
    if (cache.entries.size() >= cache.capacity) {
        cache.index.erase(std::string_view(cache.entries.back().first));
        cache.entries.pop_back();
    }
    cache.entries.emplace_front(cache.scratch, layout);
    cache.index.emplace(std::string_view(cache.entries.front().first), cache.entries.begin());
    return layout;
}

void TextShaper::ClearCache() {
    m_state->index.clear();
    m_state->entries.clear();
    m_state->hits = 0;
    m_state->misses = 0;
}

TextShaper::CacheStats TextShaper::Stats() const {
    return {m_state->hits, m_state->misses, m_state->entries.size(), m_state->capacity};
}

}  // namespace engine
