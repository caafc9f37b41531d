#include "haar/CascadeDocument.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

#include "runtime/WorkerPool.h"

namespace haar {

namespace {

// Elements, attributes and text are all a cascade needs: no comments, no
// escape or line-end conversion, which numbers never contain. The text that
// opens an element is kept as the element's value instead of a node of its
// own (child_value() gives it all the same), which leaves a third fewer nodes
// to make and to walk.
constexpr unsigned PARSE_OPTIONS = pugi::parse_minimal | pugi::parse_embed_pcdata;
// Text that one parsing thread takes on before another pays off: a wake of a
// helper costs about as much as parsing a few kilobytes.
constexpr std::size_t BYTES_PER_THREAD = 64 * 1024;
// Pieces a thread takes on: more even out stages of different sizes, but each
// piece searches the text for its two ends.
constexpr std::size_t PIECES_PER_THREAD = 2;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool endsName(char c) {
    return isBlank(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' ||
           c == '\0';
}

enum class Markup { Open, Empty, Close, Other };

// The next '>' at or after `p` that closes `closer` ("--" of a comment, "?"
// of a processing instruction), where the closer starts at `from` or later;
// one past it, or nothing.
const char* pastClose(const char* p, const char* end, std::string_view closer, const char* from) {
    while (const char* q = static_cast<const char*>(std::memchr(p, '>', std::size_t(end - p)))) {
        if (std::size_t(q - from) >= closer.size() &&
            std::string_view(q - closer.size(), closer.size()) == closer) {
            return q + 1;
        }
        p = q + 1;
    }
    return nullptr;
}

// Reads the markup that starts at `p` (a '<') as the parser reads it:
// elements, end tags, comments and processing instructions. Returns one past
// its end, or nothing for what it does not know (a document type, CDATA, an
// attribute not written name="value") or what the text ends in. `name` gets
// the name of an element or end tag, `attributes` whether a start tag has any.
const char* readMarkup(const char* p, const char* end, Markup& kind, std::string_view& name,
                       bool& attributes) {
    const char* s = p + 1;
    if (s == end) return nullptr;
    if (*s == '!') {
        if (end - s < 3 || s[1] != '-' || s[2] != '-') return nullptr;
        kind = Markup::Other;
        return pastClose(s + 3, end, "--", s + 3);
    }
    if (*s == '?') {
        ++s;
        if (s == end || endsName(*s) || *s == '?') return nullptr;
        kind = Markup::Other;
        return pastClose(s, end, "?", s + 1);
    }
    const bool closing = *s == '/';
    s += closing;
    const char* nameStart = s;
    while (s != end && !endsName(*s)) ++s;
    if (s == nameStart || s == end) return nullptr;
    name = std::string_view(nameStart, std::size_t(s - nameStart));
    if (closing) {
        kind = Markup::Close;
        const char* q = static_cast<const char*>(std::memchr(s, '>', std::size_t(end - s)));
        return q ? q + 1 : nullptr;
    }
    attributes = false;
    for (;;) {
        while (s != end && isBlank(*s)) ++s;
        if (s == end) return nullptr;
        if (*s == '>') {
            kind = Markup::Open;
            return s + 1;
        }
        if (*s == '/') {
            if (end - s < 2 || s[1] != '>') return nullptr;
            kind = Markup::Empty;
            return s + 2;
        }
        const char* attributeName = s;
        while (s != end && !endsName(*s)) ++s;
        if (s == attributeName) return nullptr;
        while (s != end && isBlank(*s)) ++s;
        if (s == end || *s != '=') return nullptr;
        ++s;
        while (s != end && isBlank(*s)) ++s;
        if (s == end || (*s != '"' && *s != '\'')) return nullptr;
        const char* q = static_cast<const char*>(std::memchr(s + 1, *s, std::size_t(end - s - 1)));
        if (!q) return nullptr;
        s = q + 1;
        attributes = true;
    }
}

// Where the text may be cut: the stages element that opens inside a child
// of the root (offsets of its name and of its content), and how its children
// open: a line break, an indentation, a '<' and a name.
struct StagesLayout {
    std::size_t name = 0;
    std::size_t begin = 0, end = 0;
    std::string_view opening;
};

// Scans the markup before the stages element exactly; false on anything it
// does not know, and where the parser could take the text for another
// encoding than UTF-8.
bool findStages(std::string_view text, StagesLayout& layout) {
    const char* const base = text.data();
    const char* const end = base + text.size();
    if (text.size() < 2 || text[0] != '<' || text[1] == '\0') return false;
    if (text.substr(0, 4) == "<?xm") {
        const std::size_t close = text.find("?>");
        if (close == std::string_view::npos ||
            text.substr(0, close).find("encoding") != std::string_view::npos) {
            return false;
        }
    }
    Markup kind{};
    std::string_view name;
    bool attributes = false;
    int depth = 0;
    for (const char* p = base;;) {
        p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p)));
        if (!p) return false;
        const char* next = readMarkup(p, end, kind, name, attributes);
        if (!next) return false;
        if (kind == Markup::Open) {
            if (depth == 2 && name == "stages") {
                if (attributes) return false;
                layout.name = std::size_t(p + 1 - base);
                layout.begin = std::size_t(next - base);
                return true;
            }
            ++depth;
        } else if (kind == Markup::Close && --depth < 1) {
            return false;
        }
        p = next;
    }
}

// Finds the stages content and how its children open. Tokenizing the content
// to find its children would take longer than parsing it, so they are found
// as a cascade is written: one child a line, each at the indentation of the
// first. A cut that is not between two children only fails the parse of its
// pieces, after which the text is parsed whole.
bool scanStages(std::string_view text, StagesLayout& layout) {
    if (!findStages(text, layout)) return false;
    layout.end = text.rfind("</stages");
    if (layout.end == std::string_view::npos || layout.end <= layout.begin) return false;
    std::size_t first = layout.begin;
    while (first < layout.end && isBlank(text[first])) ++first;
    const std::size_t line = text.rfind('\n', first);
    if (first == layout.end || line == std::string_view::npos || line < layout.begin) return false;
    // Up to the end of the first child's name, so that no end tag matches.
    std::size_t name = first + 1;
    while (name < layout.end && !endsName(text[name])) ++name;
    layout.opening = text.substr(line, name - line);
    return true;
}

// Where the `k`th of `pieces` pieces of the content starts: the first child
// that opens after its share of the content, or the content's end.
std::size_t pieceStart(std::string_view text, const StagesLayout& layout, std::size_t k,
                       std::size_t pieces) {
    if (k == 0) return layout.begin;
    if (k == pieces) return layout.end;
    const std::size_t from = layout.begin + (layout.end - layout.begin) * k / pieces;
    return std::min(text.find(layout.opening, from), layout.end);
}

// Whether the parser reads `piece`, from its top level, as it reads it at
// the top level of an element: no NUL (which would end the parse of the
// piece alone), no document type (allowed at the top of a fragment only),
// no byte order mark at its start.
bool readsAsContent(const char* piece, std::size_t size) {
    if (size == 0) return true;
    if (std::memchr(piece, 0, size) || static_cast<unsigned char>(piece[0]) == 0xEF) return false;
    const char* const end = piece + size;
    for (const char* p = piece + 1;
         (p = static_cast<const char*>(std::memchr(p, '!', std::size_t(end - p)))); ++p) {
        if (p[-1] == '<' && p + 1 != end && p[1] == 'D') return false;
    }
    return true;
}

}  // namespace

CascadeDocument::CascadeDocument() : document_(std::make_unique<pugi::xml_document>()) {}
CascadeDocument::~CascadeDocument() = default;
CascadeDocument::CascadeDocument(CascadeDocument&&) noexcept = default;
CascadeDocument& CascadeDocument::operator=(CascadeDocument&&) noexcept = default;

bool CascadeDocument::parse(std::string text, std::string& error) {
    text_ = std::make_unique<std::string>(std::move(text));
    const std::size_t threads = runtime::WorkerPool::threadsFor(text_->size(), 1, BYTES_PER_THREAD);
    if (threads > 1 && parseSplit(threads)) return true;
    return parseWhole(error);
}

void CascadeDocument::clear() {
    document_->reset();
    pieces_.clear();
    skeleton_.reset();
    stagesText_.reset();
    splitName_ = nullptr;
}

// The document is parsed in place in the text that it keeps, which spares
// the parser a buffer of its own.
bool CascadeDocument::parseWhole(std::string& error) {
    clear();
    const pugi::xml_parse_result result =
        document_->load_buffer_inplace(text_->data(), text_->size(), PARSE_OPTIONS);
    if (!result) {
        error = std::string("cascade XML does not parse: ") + result.description() + " at offset " +
                std::to_string(result.offset);
        document_->reset();
        text_.reset();
        return false;
    }
    return true;
}

// The file without the stages content parses as a document, each piece of
// that content as a fragment. The top level of a fragment reads as the
// content of an element does, once the fragment holds no text there (which
// an element keeps as its value) and readsAsContent(): so where every part
// parses, the parser, going through the whole, would end each piece where it
// ended it, between two children, and the whole parses to the same tree,
// whether or not the cuts fell where the scan meant them to. Each piece is
// parsed in a copy of its range, since the parser writes terminators into
// what it parses (within it only, its last character among them); the text
// stays whole for the parse in one piece.
bool CascadeDocument::parseSplit(std::size_t threads) {
    clear();
    StagesLayout layout;
    if (!scanStages(*text_, layout)) return false;
    const std::size_t length = layout.end - layout.begin;
    // More pieces than threads, since stages differ in size; each piece finds
    // where it starts and ends itself, which spares a serial search.
    const std::size_t count = threads * PIECES_PER_THREAD;

    skeleton_ = std::make_unique<std::string>();
    skeleton_->reserve(text_->size() - length);
    skeleton_->append(*text_, 0, layout.begin).append(*text_, layout.end);
    stagesText_.reset(new char[length]);
    pieces_.resize(count);
    for (auto& piece : pieces_) piece = std::make_unique<pugi::xml_document>();
    // One flag a part; char, since the parts are written side by side.
    std::vector<char> parsed(count + 1, 0);
    runtime::WorkerPool::run(parsed.size(), threads, [&](std::size_t i) {
        if (i == 0) {
            parsed[0] = bool(document_->load_buffer_inplace(skeleton_->data(), skeleton_->size(),
                                                            PARSE_OPTIONS));
            return;
        }
        const std::size_t from = pieceStart(*text_, layout, i - 1, count);
        const std::size_t size = pieceStart(*text_, layout, i, count) - from;
        char* piece = stagesText_.get() + (from - layout.begin);
        std::memcpy(piece, text_->data() + from, size);
        if (!readsAsContent(piece, size)) return;
        pugi::xml_document& document = *pieces_[i - 1];
        if (size && !document.load_buffer_inplace(piece, size, PARSE_OPTIONS | pugi::parse_fragment,
                                                  pugi::encoding_utf8)) {
            return;
        }
        for (pugi::xml_node child : document.children()) {
            if (child.type() != pugi::node_element) return;
        }
        parsed[i] = 1;
    });
    if (std::find(parsed.begin(), parsed.end(), 0) != parsed.end()) return false;

    // The stages element as the parser saw it, empty, where the scan found it.
    const char* name = skeleton_->data() + layout.name;
    for (pugi::xml_node outer : document_->document_element().children()) {
        for (pugi::xml_node stages : outer.children()) {
            if (stages.name() != name) continue;
            if (stages.type() != pugi::node_element || std::strcmp(name, "stages") != 0 ||
                stages.first_child() || *stages.value()) {
                return false;
            }
            splitName_ = name;
            return true;
        }
    }
    return false;
}

std::vector<pugi::xml_node> CascadeDocument::elementChildren(const pugi::xml_node& node) const {
    std::vector<pugi::xml_node> children;
    const auto add = [&children](const pugi::xml_node& parent) {
        for (pugi::xml_node child : parent.children()) {
            if (child.type() == pugi::node_element) children.push_back(child);
        }
    };
    if (node && splitName_ && node.name() == splitName_) {
        for (const auto& piece : pieces_) add(*piece);
    } else {
        add(node);
    }
    return children;
}

}  // namespace haar
