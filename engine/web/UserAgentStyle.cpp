/*
 * Supplies one constant piece of CSS that gives HTML elements their display kinds, spacing and
 * text looks. Nothing is computed: the function hands out a pointer to a string literal, so
 * callers have nothing to free. Several selectors meet on one element and depend on the cascade; a
 * nested list, for example, matches both the plain list rule and the more specific nested one,
 * which removes its vertical margins.
 */
#include "engine/web/UserAgentStyle.h"

namespace engine {

// Sizes follow the common browser defaults so that documents written for phones look as their
// authors expect; colours are plain black on white with blue links.
const char* UserAgentStylesheet() {
    // The raw literal ends only at the closing parenthesis followed by css and a quote, so the
    // rules may use parentheses and quotes freely. Vertical margins in em scale with the element's
    // own font size: under a 16px body an h1 is 2 x 16 = 32px, with margins of 0.67 x 32 =
    // 21.44px. Changing a heading's font-size therefore changes its spacing too.
    return R"css(
html { display: block; }
head, script, style, title, meta, link, noscript, template, base, param, datalist { display: none; }
body { display: block; margin: 8px; color: #000000; font-size: 16px; line-height: 1.4; }
address, article, aside, blockquote, center, details, dialog, dd, div, dl, dt, fieldset,
figcaption, figure, footer, form, header, hgroup, main, menu, nav, ol, p, pre, section, summary,
ul, legend { display: block; }
p, dl, figure, blockquote, pre, ul, ol, menu { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { font-size: 1em; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }
ul, ol, menu { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
center { text-align: center; }
a[href] { color: #0b57d0; text-decoration: underline; cursor: pointer; }
hr { display: block; margin-top: 0.5em; margin-bottom: 0.5em; border-style: solid;
     border-width: 1px; border-color: #b0b0b0; height: 0; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
input, button, select, textarea { display: inline-block; }
)css";
}

}  // namespace engine
