#pragma once
// A small, strict XML reader for the pieces of the exchange that must not
// depend on Qt: the task component reads its configuration and the request
// package with it, the sandbox reads the requests it serves. It keeps
// elements, attributes and text; comments, processing instructions and the
// document type are skipped. Input is taken as UTF-8 (or any ASCII-compatible
// encoding whose bytes the caller wants back unchanged).
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vpt::xml {

struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;              // all character data directly inside, joined
    std::vector<Node> children;

    const Node *child(std::string_view childName) const;
    // Text of the first child with that name; empty when it is missing.
    std::string childText(std::string_view childName) const;
    std::string attribute(std::string_view attributeName) const;
};

// What one document may cost. Every element costs a node of its own, many
// times the bytes of a "<a/>", so a reader of untrusted text bounds the
// count well above what its real documents hold.
struct Limits {
    std::size_t maxElements = std::numeric_limits<std::size_t>::max();
};
// How the error of a document over the element limit begins.
inline constexpr char kTooManyElements[] = "too many elements";

// The document element, or nothing when the text is not well-formed XML or
// exceeds the limits (then *error, when given, says why). Nesting deeper
// than 256 levels is refused so that hostile input cannot exhaust the stack.
std::optional<Node> Parse(std::string_view text, std::string *error = nullptr, const Limits &limits = {});

// Escapes the five XML special characters for element text and attributes.
std::string Escape(std::string_view text);

} // namespace vpt::xml
