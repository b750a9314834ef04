/*
 * Builds answers and writes one as a taxML document: the declaration, then code, message and
 * params as escaped text, then one File element per attached file, in order.
 */
#include "sandbox/Answer.h"

#include "exchange/core/MiniXml.h"

namespace vpt::sandbox {

// The answer has no params and no files.
Answer Answer::Refuse(const std::string &code, const std::string &message)
{
    Answer answer;
    answer.code = code;
    answer.message = message;
    return answer;
}

std::string Answer::ToXml() const
{
    std::string xml = std::string(kXmlDeclaration) + "<Answer><Code>" + xml::Escape(code) + "</Code><Message>"
        + xml::Escape(message) + "</Message><Params>" + xml::Escape(params) + "</Params><Files>";
    for (const AnswerFile &file : files)
        xml += "<File name=\"" + xml::Escape(file.name) + "\">" + xml::Escape(file.content) + "</File>";
    xml += "</Files></Answer>";
    return xml;
}

} // namespace vpt::sandbox
