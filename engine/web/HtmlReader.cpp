/*
 * Parses a page with gumbo inside a capped, timed memory arena, then writes the resulting tree
 * back out as markup whose non-void elements are explicitly closed. ReadHtml sets up the arena and
 * runs the parse; if that is abandoned, a long jump brings control back and the page is refused.
 * Otherwise Walk goes through the tree with a stack of its own, appending to the markup, enforcing
 * the nesting limits and noting byte offsets where the page may be cut. Those offsets index the
 * finished markup, doctype included, so nothing may be inserted into it afterwards. The tree lives
 * until the arena is destroyed on return.
 */
#include "engine/web/HtmlReader.h"

#include <gumbo.h>

#include <csetjmp>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

// Every block the parser asks for, on one list: the tree is freed by walking the list, since
// gumbo's own destroy recurses once per level. The budget is checked on each request; past it
// the parse is left with longjmp (only gumbo's C frames and this allocator lie in between).
struct ParserArena {
    // Header placed in front of the memory handed to gumbo. The alignment makes its size a
    // multiple of the strictest one, so the bytes right after it suit whatever gumbo stores there.
    struct alignas(std::max_align_t) Block {
        Block* prev;
        Block* next;
        std::size_t size;
    };
    // Sentinel of a circular list: empty, it points at itself, so linking and unlinking need no
    // null checks. Because it holds its own address, an arena must not be copied or moved.
    Block head{&head, &head, 0};
    // Sum of the sizes gumbo asked for and still holds; the block headers are not counted.
    std::size_t bytes = 0;
    std::size_t maxBytes = 0;
    std::chrono::nanoseconds deadline{0};  ///< of the thread's processor time
    unsigned calls = 0;
    enum class Abort { None, Slow, Large } aborted = Abort::None;
    // Set by setjmp in ReadHtml, and valid to jump to just while that call is still running.
    std::jmp_buf exit;

    // Never returns null to gumbo: a request that cannot be met records its reason in aborted and
    // jumps out of the parse. Blocks already handed out stay on the list for the destructor.
    static void* Allocate(void* user, std::size_t size) {
        auto& arena = *static_cast<ParserArena*>(user);
        if (arena.bytes + size > arena.maxBytes) {
            arena.aborted = Abort::Large;
            std::longjmp(arena.exit, 1);
        }
        // The clock is read on every 256th request (calls 256, 512 and so on), which keeps its
        // cost off the others; a parse may thus overrun the deadline by up to 255 allocations.
        if ((++arena.calls & 255u) == 0 && ThreadCpuTime() > arena.deadline) {
            arena.aborted = Abort::Slow;
            std::longjmp(arena.exit, 1);
        }
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!block) {
            arena.aborted = Abort::Large;
            std::longjmp(arena.exit, 1);
        }
        block->size = size;
        block->prev = &arena.head;
        block->next = arena.head.next;
        arena.head.next->prev = block;
        arena.head.next = block;
        arena.bytes += size;
        return block + 1;
    }

    // Steps back from gumbo's pointer to the header in front of it, so the pointer must be one
    // that Allocate returned. Unlinking here keeps the destructor from freeing the block twice.
    static void Free(void* user, void* pointer) {
        if (!pointer) return;
        auto& arena = *static_cast<ParserArena*>(user);
        Block* block = static_cast<Block*>(pointer) - 1;
        block->prev->next = block->next;
        block->next->prev = block->prev;
        arena.bytes -= block->size;
        std::free(block);
    }

    // Frees whatever gumbo did not give back, in a plain loop, after a finished parse as well as
    // an abandoned one. The next pointer is read before its block goes.
    ~ParserArena() {
        for (Block* b = head.next; b != &head;) {
            Block* next = b->next;
            std::free(b);
            b = next;
        }
    }
};

// Elements that have no end tag. Enter closes their record at once and never pushes them, so Leave
// writes no end tag; a stray one for br would be parsed as a second br.
bool IsVoid(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BASEFONT: case GUMBO_TAG_BGSOUND:
        case GUMBO_TAG_BR: case GUMBO_TAG_COL: case GUMBO_TAG_EMBED: case GUMBO_TAG_FRAME:
        case GUMBO_TAG_HR: case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT: case GUMBO_TAG_KEYGEN:
        case GUMBO_TAG_LINK: case GUMBO_TAG_META: case GUMBO_TAG_PARAM: case GUMBO_TAG_SOURCE:
        case GUMBO_TAG_TRACK: case GUMBO_TAG_WBR:
            return true;
        default:
            return false;
    }
}

// Elements whose text the tokenizer reads without entities or tags: written back as it came.
bool HoldsRawText(GumboTag tag) {
    // Escaping here would change the content: a style rule with "a > b" would come back as "a &gt;
    // b", since entities are not decoded inside these elements.
    return tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_IFRAME ||
           tag == GUMBO_TAG_NOEMBED || tag == GUMBO_TAG_NOFRAMES;
}

// Elements the default stylesheet lays out as blocks: a page may be cut between two of them.
bool IsBlock(GumboTag tag) {
    // A tag missing from this list, when it is a direct child, stops its parent from being cut
    // inside. Tables and paragraphs are listed here but not in IsGrouping, so cuts fall around
    // them, not within.
    switch (tag) {
        case GUMBO_TAG_ADDRESS: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_ASIDE:
        case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_CENTER: case GUMBO_TAG_DETAILS: case GUMBO_TAG_DD:
        case GUMBO_TAG_DIV: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FOOTER: case GUMBO_TAG_FORM:
        case GUMBO_TAG_HEADER: case GUMBO_TAG_HGROUP: case GUMBO_TAG_MAIN: case GUMBO_TAG_MENU:
        case GUMBO_TAG_NAV: case GUMBO_TAG_OL: case GUMBO_TAG_P: case GUMBO_TAG_PRE:
        case GUMBO_TAG_SECTION: case GUMBO_TAG_SUMMARY: case GUMBO_TAG_UL: case GUMBO_TAG_H1:
        case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
        case GUMBO_TAG_HR: case GUMBO_TAG_TABLE:
            return true;
        default:
            return false;
    }
}

// Blocks that only group other blocks, so that a page may also be cut inside them.
bool IsGrouping(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_BODY: case GUMBO_TAG_DIV: case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE:
        case GUMBO_TAG_MAIN: case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER: case GUMBO_TAG_NAV:
        case GUMBO_TAG_ASIDE: case GUMBO_TAG_CENTER: case GUMBO_TAG_BLOCKQUOTE:
            return true;
        default:
            return false;
    }
}

// True for an empty string too. A non-breaking space is not among these characters and so counts
// as text.
bool IsWhitespace(const char* text) {
    for (const char* c = text; *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r' && *c != '\f') return false;
    return true;
}

bool HasAutoDirection(const GumboElement& element) {
    const GumboAttribute* dir = gumbo_get_attribute(&element.attributes, "dir");
    return dir && std::strcmp(dir->value, "auto") == 0;
}

// Whether the element's children are blocks only (whitespace, comments and scripts aside); a
// "dir=auto" reads the element's text, which a piece of the page would not all hold.
bool HoldsOnlyBlocks(const GumboElement& element) {
    // Looks at direct children only; deeper levels are judged when Enter reaches them. An element
    // without children passes. A div holding two paragraphs with a space between them passes,
    // while one with a bare word beside a paragraph does not.
    if (!IsGrouping(element.tag) || HasAutoDirection(element)) return false;
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        switch (child->type) {
            case GUMBO_NODE_ELEMENT:
                if (child->v.element.tag != GUMBO_TAG_SCRIPT && !IsBlock(child->v.element.tag))
                    return false;
                break;
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_COMMENT:
                break;
            case GUMBO_NODE_TEXT:
                if (!IsWhitespace(child->v.text.text)) return false;
                break;
            default:
                return false;
        }
    }
    return true;
}

// Escapes just what would end the text or the double-quoted value early, plus the ampersand. For
// example a<b & "c" becomes a&lt;b &amp; "c" as text, and a<b &amp; &quot;c&quot; as an attribute
// value.
void AppendEscaped(std::string& out, const char* text, bool attribute) {
    for (const char* c = text; *c; ++c) {
        switch (*c) {
            case '&': out += "&amp;"; break;
            case '<': out += attribute ? "<" : "&lt;"; break;
            case '>': out += attribute ? ">" : "&gt;"; break;
            case '"': out += attribute ? "&quot;" : "\""; break;
            default: out += *c;
        }
    }
}

// The element's name as it is written back; empty when it has none worth keeping.
std::string TagName(const GumboElement& element) {
    // <plaintext> swallows the rest of the page as text; <pre> shows that text the same way.
    if (element.tag == GUMBO_TAG_PLAINTEXT) return "pre";
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
            // Works on a copy, because gumbo narrows the piece in place from the whole source tag
            // to its name. SVG names can be case-sensitive, as linearGradient is, so the lookup by
            // original spelling comes before the lower-case name.
            GumboStringPiece original = element.original_tag;
            gumbo_tag_from_original_text(&original);
            if (const char* svg = gumbo_normalize_svg_tagname(&original)) return svg;
        }
        return gumbo_normalized_tagname(element.tag);
    }
    GumboStringPiece original = element.original_tag;
    if (!original.data || original.length == 0) return {};
    gumbo_tag_from_original_text(&original);
    std::string name(original.data, original.length);
    // Unknown elements keep their source name in lower case, so My-Widget becomes my-widget.
    for (char& c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                        c == ':' || c == '.';
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (!ok)
            return {};  // a name the clean copy could not spell; its content is kept
    }
    // A tag must start with a letter; anything else after the opening bracket would be read back
    // as text.
    if (name.empty() || name[0] < 'a' || name[0] > 'z') return {};
    return name;
}

void AppendDoctype(std::string& out, const GumboDocument& document) {
    // Only the rendering mode matters to the tree; no doctype at all means quirks.
    switch (document.doc_type_quirks_mode) {
        case GUMBO_DOCTYPE_NO_QUIRKS:
            out += "<!DOCTYPE html>";
            break;
        // This public identifier is one that HTML parsers map to limited quirks, so parsing the
        // copy again gives the same mode.
        case GUMBO_DOCTYPE_LIMITED_QUIRKS:
            out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                   "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">";
            break;
        case GUMBO_DOCTYPE_QUIRKS:
            break;
    }
}

// Depth-first walk that keeps its open elements in a vector, so a deep tree uses heap rather than
// call stack. Enter writes the start tag and Leave the end tag; both keep the table count and the
// block records in step.
struct Walk {
    const HtmlLimits& limits;
    HtmlReading& reading;

    struct Open {
        const GumboNode* node;
        unsigned next = 0;      ///< the child to visit next
        std::string name;       ///< written end tag; empty: none
        bool table = false;
        int block = -1;         ///< its entry in reading.blocks
        bool cuttable = false;  ///< its children are blocks, each recorded
    };
    bool inBody = false, bodySeen = false;
    bool cuttable = true;  ///< false once something rules cutting the page out

    // Returns false when a limit refuses the page, which ends the walk. True without a push means
    // the element needs no further visit, as with scripts and void elements. The tables argument
    // counts the tables open now, this one included once it is counted.
    bool Enter(std::vector<Open>& stack, const GumboNode* node, int& tables) {
        const GumboElement& element = node->v.element;
        if (element.tag == GUMBO_TAG_SCRIPT) return true;  // scripts never run
        // HoldsOnlyBlocks checks the body and what lies below it, so the root's own direction
        // needs this separate test.
        if (element.tag == GUMBO_TAG_HTML && HasAutoDirection(element)) cuttable = false;
        // A stylesheet in the body applies to the whole page, not to the piece holding it.
        if (inBody && (element.tag == GUMBO_TAG_STYLE || element.tag == GUMBO_TAG_LINK))
            cuttable = false;
        // The stack holds exactly the open ancestors, so the root has depth 1. With a limit of
        // 512, an element at depth 512 passes and one at 513 is refused; void elements count as
        // well.
        const int depth = static_cast<int>(stack.size()) + 1;
        const bool table = element.tag == GUMBO_TAG_TABLE;
        reading.depth = std::max(reading.depth, depth);
        if (depth > limits.maxNesting) {
            reading.refusal = "elements nested deeper than " + std::to_string(limits.maxNesting);
            return false;
        }
        if (table && ++tables > limits.maxTableNesting) {
            reading.refusal = "tables nested deeper than " + std::to_string(limits.maxTableNesting);
            return false;
        }
        if (table) reading.tableDepth = std::max(reading.tableDepth, tables);
        std::string name = TagName(element);
        std::string& out = reading.markup;
        int block = -1;
        // Recorded before the start tag is written, so that begin lies in front of it. The entry
        // is kept as an index, since the vector may move its entries as it grows. Direct children
        // of the body get parent -1, the body having no entry itself.
        if (!stack.empty() && stack.back().cuttable) {
            block = static_cast<int>(reading.blocks.size());
            HtmlBlock entry;
            entry.begin = out.size();
            entry.parent = stack.back().block;
            reading.blocks.push_back(entry);
        }
        // With an empty name no tags are written, but the element is still pushed below, so its
        // children are visited and it counts towards depth.
        if (!name.empty()) {
            out += '<';
            out += name;
            for (unsigned i = 0; i < element.attributes.length; ++i) {
                const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
                out += ' ';
                out += attribute->name;
                out += "=\"";
                AppendEscaped(out, attribute->value, true);
                out += '"';
            }
            out += '>';
        }
        bool cuttableInside = false;
        // Suppose a div starts at offset 100 and holds one paragraph with the text "a". The div
        // gets begin 100, openEnd 105 and end 119; the paragraph gets 105, 108 and 113, with the
        // div's index as parent.
        if (block >= 0) {
            reading.blocks[std::size_t(block)].openEnd = out.size();
            cuttableInside = HoldsOnlyBlocks(element);
            reading.blocks[std::size_t(block)].container = cuttableInside;
        } else if (element.tag == GUMBO_TAG_BODY && !bodySeen) {
            bodySeen = inBody = true;
            reading.bodyBegin = out.size();
            cuttableInside = HoldsOnlyBlocks(element);
            if (!cuttableInside) cuttable = false;
        }
        // Nothing is pushed, so Leave will not run for this element and its block, an hr for
        // instance, must get its end here.
        if (IsVoid(element.tag)) {
            if (table) --tables;
            if (block >= 0) reading.blocks[std::size_t(block)].end = out.size();
            return true;
        }
        // The parser drops a newline right after these start tags: keep one that belongs to the text.
        if (element.tag == GUMBO_TAG_PRE || element.tag == GUMBO_TAG_TEXTAREA ||
            element.tag == GUMBO_TAG_LISTING) {
            // Text that still starts with a newline had two in the source, the first already
            // dropped. Writing one more gives the next parser something to drop; otherwise the
            // blank line would vanish.
            if (element.children.length > 0) {
                const auto* first = static_cast<const GumboNode*>(element.children.data[0]);
                if ((first->type == GUMBO_NODE_TEXT || first->type == GUMBO_NODE_WHITESPACE) &&
                    first->v.text.text[0] == '\n')
                    out += '\n';
            }
        }
        stack.push_back({node, 0, std::move(name), table, block, cuttableInside});
        return true;
    }

    // Order matters: bodyEnd is taken before the body's end tag is written, a block's end after
    // its own. The pop comes last because top refers into the stack.
    void Leave(std::vector<Open>& stack, int& tables) {
        Open& top = stack.back();
        if (inBody && top.node->v.element.tag == GUMBO_TAG_BODY) {
            inBody = false;
            reading.bodyEnd = reading.markup.size();
        }
        if (!top.name.empty()) reading.markup += "</" + top.name + ">";
        if (top.table) --tables;
        if (top.block >= 0) reading.blocks[std::size_t(top.block)].end = reading.markup.size();
        stack.pop_back();
    }

    void Run(const GumboNode* root) {
        std::vector<Open> stack;
        int tables = 0;
        if (!Enter(stack, root, tables)) return;
        while (!stack.empty()) {
            Open& top = stack.back();
            const GumboVector& children = top.node->v.element.children;
            if (top.next >= children.length) {
                Leave(stack, tables);
                continue;
            }
            // The index advances before Enter is called, since Enter may push and move the stack's
            // entries, leaving top dangling. After that call, top is not used again in this round.
            const auto* child = static_cast<const GumboNode*>(children.data[top.next++]);
            switch (child->type) {
                case GUMBO_NODE_ELEMENT:
                // Templates carry an element record too, so their content is written and counts
                // towards the limits like any other.
                case GUMBO_NODE_TEMPLATE:
                    if (!Enter(stack, child, tables)) return;
                    break;
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_WHITESPACE:
                // CDATA sections come back as ordinary escaped text, without their wrapper.
                case GUMBO_NODE_CDATA:
                    if (HoldsRawText(top.node->v.element.tag))
                        reading.markup += child->v.text.text;
                    else
                        AppendEscaped(reading.markup, child->v.text.text, false);
                    break;
                default:
                    break;  // comments
            }
        }
    }
};

}  // namespace

// Counts the calling thread alone, so a deadline made from it means something only on the thread
// that made it.
std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

HtmlReading ReadHtml(std::string_view html, const HtmlLimits& limits,
                     std::chrono::nanoseconds budget) {
    HtmlReading reading;
    ParserArena arena;
    arena.maxBytes = limits.maxParserBytes;
    // The deadline is checked in the allocator, so it bounds the parse; the walk afterwards is
    // bounded by the size of the tree instead.
    arena.deadline = ThreadCpuTime() + budget;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParserArena::Allocate;
    options.deallocator = &ParserArena::Free;
    options.userdata = &arena;
    options.max_errors = 0;  // each recorded error copies the whole open-element stack
    GumboOutput* output = nullptr;
    // The first return is 0 and starts the parse. A jump from the allocator returns here with 1
    // and skips the assignment, so output is still null and the refusal below is reached.
    if (setjmp(arena.exit) == 0)
        output = gumbo_parse_with_options(&options, html.data(), html.size());
    if (!output) {
        reading.refusal = arena.aborted == ParserArena::Abort::Slow
                              ? "too slow to read"
                              : "needs more memory to read than a page may use";
        return reading;
    }
    // An eighth extra leaves room for end tags the source omitted and for escapes; markup that
    // needs more simply grows.
    reading.markup.reserve(html.size() + html.size() / 8);
    AppendDoctype(reading.markup, output->document->v.document);
    Walk walk{limits, reading};
    walk.Run(output->root);
    // A refused walk stops midway, so its partial markup is dropped. The depths measured so far
    // are kept.
    if (!reading.ok()) reading.markup.clear();
    // Without blocks the page offers no place to cut. They are also dropped when something met
    // late in the walk, such as a stylesheet in the body, rules cutting out after entries were
    // recorded.
    if (!reading.ok() || !walk.cuttable || !walk.bodySeen) reading.blocks.clear();
    reading.blocks.shrink_to_fit();
    return reading;  // the arena frees the tree
}

}  // namespace engine
