#pragma once
// Writing the sandbox's answers: taxML text built element by element with
// every value escaped, and the answer file that carries it.
#include "exchange/core/MiniXml.h"
#include "sandbox/Answer.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace vpt::sandbox {

class TaxMlWriter {
public:
    TaxMlWriter();   // starts with the XML declaration
    TaxMlWriter &open(std::string_view name);
    TaxMlWriter &close(std::string_view name);
    TaxMlWriter &leaf(std::string_view name, std::string_view value);
    // Several leaves with the values of a row-like source, in order.
    TaxMlWriter &leaves(std::initializer_list<std::pair<std::string_view, std::string_view>> items);
    TaxMlWriter &raw(std::string_view xml);
    const std::string &text() const { return text_; }

private:
    std::string text_;
};

// An element and everything inside it as XML text (attributes, text, then
// children; the answers never mix text and elements).
std::string Serialize(const xml::Node &node);

// "taxML_<service>_<subject>.xml". The subject comes from the request: any
// character but a letter, a digit, "-" and "_" becomes "_", so the name
// stays one plain file name wherever a client puts it.
std::string AnswerFileName(const std::string &service, const std::string &subject);

// A successful answer with one taxML file named after the service and subject.
Answer OneFileAnswer(const std::string &service, const std::string &subject, const std::string &xml,
                     const std::string &message);

} // namespace vpt::sandbox
