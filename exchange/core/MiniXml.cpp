/*
 * Parses a small subset of XML from bytes into a Node tree, and escapes text for writing. Parser
 * walks the input once with a position index and recurses once per element. It keeps each
 * element's text, attributes and children, decodes the five predefined entities and numeric
 * references, and skips comments, processing instructions and a document type. The first failure
 * stops parsing and records the reason with its byte offset, and Parse then returns no tree.
 * kMaxDepth limits recursion and Limits::maxElements limits the node count.
 */
#include "exchange/core/MiniXml.h"

#include <cstdint>

namespace vpt::xml {
namespace {

// Limits the recursion of element, which uses one stack frame per nesting level.
constexpr int kMaxDepth = 256;

bool IsNameChar(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // Every byte of 0x80 or above counts as a name character, so UTF-8 names pass byte by byte
    // without being decoded. There is no separate rule for a name's first character.
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '_' || c == ':' || c == '-' || c == '.';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Example: U+00E9 is below 0x800, so it becomes 0xC3 0xA9. Callers pass only values up to 0x10FFFF
// that lie outside the surrogate range.
void AppendUtf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

class Parser {
public:
    // elementsLeft_ counts down across the whole document, nested elements included.
    Parser(std::string_view text, const Limits &limits) : s_(text), elementsLeft_(limits.maxElements) {}

    std::optional<Node> document()
    {
        // Only a UTF-8 byte order mark is recognised, and any encoding named in the XML
        // declaration is skipped unread.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
        if (!skipMisc())
            return std::nullopt;
        if (pos_ >= s_.size() || s_[pos_] != '<')
            return fail("no document element");
        Node root;
        if (!element(root, 0))
            return std::nullopt;
        if (!skipMisc())
            return std::nullopt;
        // Only white space, comments, processing instructions and a document type may follow the
        // root, so a second element is an error.
        if (pos_ != s_.size())
            return fail("content after the document element");
        return root;
    }

    std::string error;

private:
    // Only the first reason is kept. Returning nullopt_t lets document() return it directly, while
    // the bool helpers call it and then return false.
    std::nullopt_t fail(const char *why)
    {
        if (error.empty())
            error = std::string(why) + " at offset " + std::to_string(pos_);
        return std::nullopt;
    }

    bool startsWith(std::string_view prefix) const { return s_.substr(pos_, prefix.size()) == prefix; }

    bool skipPast(std::string_view terminator)
    {
        // Searches from the current position, so the markup ends at the first terminator after its
        // opener.
        size_t at = s_.find(terminator, pos_);
        if (at == std::string_view::npos) {
            fail("unterminated markup");
            return false;
        }
        pos_ = at + terminator.size();
        return true;
    }

    void skipSpace()
    {
        while (pos_ < s_.size() && IsSpace(s_[pos_]))
            ++pos_;
    }

    // White space, comments, processing instructions and a document type.
    bool skipMisc()
    {
        for (;;) {
            skipSpace();
            if (startsWith("<?")) {
                if (!skipPast("?>"))
                    return false;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->"))
                    return false;
            } else if (startsWith("<!DOCTYPE")) {
                // The document type is skipped to its first '>'.
                if (!skipPast(">"))
                    return false;
            } else {
                return true;
            }
        }
    }

    bool name(std::string &out)
    {
        size_t begin = pos_;
        while (pos_ < s_.size() && IsNameChar(s_[pos_]))
            ++pos_;
        if (pos_ == begin) {
            fail("name expected");
            return false;
        }
        out.assign(s_.substr(begin, pos_ - begin));
        return true;
    }

    bool reference(std::string &out)
    {
        // Called with pos_ on '&'. The ';' must lie within 12 bytes: "&#x10FFFF;" has 9 bytes from
        // '&' to ';' and fits, while text with a distant ';' is refused.
        size_t end = s_.find(';', pos_);
        if (end == std::string_view::npos || end - pos_ > 12) {
            fail("bad entity reference");
            return false;
        }
        std::string_view ref = s_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        if (ref == "amp") out += '&';
        else if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            // Only a lowercase 'x' marks hex, so "&#X41;" is read as decimal and fails on the 'X'.
            bool hex = ref[1] == 'x';
            std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty()) {
                fail("bad character reference");
                return false;
            }
            uint32_t cp = 0;
            for (char c : digits) {
                int v = c >= '0' && c <= '9' ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (v < 0) {
                    fail("bad character reference");
                    return false;
                }
                // Checking after each digit prevents overflow: cp is at most 0x10FFFF before the
                // multiply, and 0x10FFFF * 16 still fits in 32 bits. Example "&#x41;": 4, then
                // 4*16+1 = 65, which appends "A".
                cp = cp * (hex ? 16 : 10) + uint32_t(v);
                if (cp > 0x10FFFF) {
                    fail("character reference out of range");
                    return false;
                }
            }
            // Zero and the surrogate range U+D800 to U+DFFF are not characters XML allows, so they
            // are refused.
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) {
                fail("character reference out of range");
                return false;
            }
            AppendUtf8(out, cp);
        } else {
            fail("unknown entity");
            return false;
        }
        return true;
    }

    bool element(Node &node, int depth)
    {
        if (depth >= kMaxDepth) {
            fail("nesting too deep");
            return false;
        }
        // The count is spent before the element is parsed, so an element that then fails still
        // uses one. The message is kTooManyElements.
        if (elementsLeft_ == 0) {
            fail(kTooManyElements);
            return false;
        }
        --elementsLeft_;
        // pos_ is always on '<' here: document() checked it, and the content loop passes on every
        // '<' that does not start an end tag, comment, CDATA or processing instruction.
        ++pos_; // '<'
        if (!name(node.name))
            return false;
        for (;;) {
            skipSpace();
            if (pos_ >= s_.size()) {
                fail("unterminated start tag");
                return false;
            }
            if (startsWith("/>")) {
                pos_ += 2;
                return true;
            }
            if (s_[pos_] == '>') {
                ++pos_;
                break;
            }
            std::string key, value;
            if (!name(key))
                return false;
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '=') {
                fail("'=' expected");
                return false;
            }
            ++pos_;
            skipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
                fail("quoted value expected");
                return false;
            }
            char quote = s_[pos_++];
            for (;;) {
                if (pos_ >= s_.size()) {
                    fail("unterminated attribute");
                    return false;
                }
                char c = s_[pos_];
                if (c == quote) {
                    ++pos_;
                    break;
                }
                if (c == '<') {
                    fail("'<' in attribute");
                    return false;
                }
                if (c == '&') {
                    if (!reference(value))
                        return false;
                } else {
                    value += c;
                    ++pos_;
                }
            }
            // Attributes keep their order and duplicates are not rejected; attribute() returns the
            // first match.
            node.attributes.emplace_back(std::move(key), std::move(value));
        }
        // Content up to the matching end tag.
        for (;;) {
            if (pos_ >= s_.size()) {
                fail("missing end tag");
                return false;
            }
            // All text between children is appended to the node's single text in order, white
            // space included. For example, "<a>x<b/>y</a>" gives a the text "xy".
            char c = s_[pos_];
            if (c == '<') {
                if (startsWith("</")) {
                    pos_ += 2;
                    std::string closing;
                    if (!name(closing))
                        return false;
                    skipSpace();
                    // White space is allowed before '>', but the name must match exactly, case
                    // included.
                    if (closing != node.name || pos_ >= s_.size() || s_[pos_] != '>') {
                        fail("mismatched end tag");
                        return false;
                    }
                    ++pos_;
                    return true;
                }
                if (startsWith("<!--")) {
                    if (!skipPast("-->"))
                        return false;
                } else if (startsWith("<![CDATA[")) {
                    size_t begin = pos_ + 9;
                    size_t end = s_.find("]]>", begin);
                    if (end == std::string_view::npos) {
                        fail("unterminated CDATA");
                        return false;
                    }
                    // CDATA content is appended raw, with no entity decoding.
                    node.text.append(s_.substr(begin, end - begin));
                    pos_ = end + 3;
                } else if (startsWith("<?")) {
                    if (!skipPast("?>"))
                        return false;
                } else {
                    node.children.emplace_back();
                    if (!element(node.children.back(), depth + 1))
                        return false;
                }
            } else if (c == '&') {
                if (!reference(node.text))
                    return false;
            } else {
                node.text += c;
                ++pos_;
            }
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    size_t elementsLeft_;
};

} // namespace

const Node *Node::child(std::string_view childName) const
{
    // Returns the first child with that name. The pointer refers into `children` and becomes
    // invalid when that vector changes.
    for (const Node &c : children) {
        if (c.name == childName)
            return &c;
    }
    return nullptr;
}

std::string Node::childText(std::string_view childName) const
{
    const Node *c = child(childName);
    // A missing child and a child with empty text both give an empty string.
    return c ? c->text : std::string();
}

std::string Node::attribute(std::string_view attributeName) const
{
    for (const auto &[key, value] : attributes) {
        if (key == attributeName)
            return value;
    }
    return {};
}

std::optional<Node> Parse(std::string_view text, std::string *error, const Limits &limits)
{
    Parser parser(text, limits);
    std::optional<Node> root = parser.document();
    // `error` is written only on failure and only when a pointer is given; on success it is left
    // untouched.
    if (!root && error)
        *error = parser.error;
    return root;
}

std::string Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // All five special characters are escaped, so the result works in element text and in
        // attribute values with either quote.
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace vpt::xml
