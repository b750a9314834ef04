/*
 * Builds answer XML. TaxMlWriter appends to one string that starts with the XML declaration,
 * escaping leaf values while element names and raw text go in unchanged. Serialize turns a parsed
 * node tree back into text. The last two helpers name the taxML file and wrap it in an Answer.
 */
#include "sandbox/domain/TaxMl.h"

namespace vpt::sandbox {

TaxMlWriter::TaxMlWriter() : text_(kXmlDeclaration) {}

TaxMlWriter &TaxMlWriter::open(std::string_view name)
{
    text_.append("<").append(name).append(">");
    return *this;
}

TaxMlWriter &TaxMlWriter::close(std::string_view name)
{
    text_.append("</").append(name).append(">");
    return *this;
}

TaxMlWriter &TaxMlWriter::leaf(std::string_view name, std::string_view value)
{
    // Only the value is escaped; the name must already be a valid element name.
    return open(name).raw(xml::Escape(value)).close(name);
}

TaxMlWriter &TaxMlWriter::leaves(std::initializer_list<std::pair<std::string_view, std::string_view>> items)
{
    for (const auto &[name, value] : items)
        leaf(name, value);
    return *this;
}

TaxMlWriter &TaxMlWriter::raw(std::string_view xml)
{
    text_.append(xml);
    return *this;
}

std::string Serialize(const xml::Node &node)
{
    std::string out = "<" + node.name;
    for (const auto &[name, value] : node.attributes)
        out += " " + name + "=\"" + xml::Escape(value) + "\"";
    out += ">";
    // A node's text is written only when it has no children.
    if (node.children.empty())
        out += xml::Escape(node.text);
    for (const xml::Node &child : node.children)
        out += Serialize(child);
    return out + "</" + node.name + ">";
}

std::string AnswerFileName(const std::string &service, const std::string &subject)
{
    std::string name = "taxML_" + service + "_" + subject;
    // Starts after "taxML_", so both service and subject are filtered: service "CG30" with subject
    // "a/b" gives "taxML_CG30_a_b.xml".
    for (size_t i = 6; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_'))
            name[i] = '_';
    }
    return name + ".xml";
}

Answer OneFileAnswer(const std::string &service, const std::string &subject, const std::string &xml,
                     const std::string &message)
{
    Answer answer;
    answer.message = message;
    answer.files.push_back({AnswerFileName(service, subject), xml});
    return answer;
}

} // namespace vpt::sandbox
