#pragma once
// The sandbox's answer to one request, in the form the task component reads
// (docs/protocol.md).
#include <string>
#include <vector>

namespace vpt::sandbox {

struct AnswerFile {
    std::string name;
    std::string content;
};

struct Answer {
    std::string code = "0";        // "0" success, "SESSION" unknown session, anything else refused
    std::string message;
    std::string params;            // extra result parameters
    std::vector<AnswerFile> files;

    static Answer Refuse(const std::string &code, const std::string &message);
    std::string ToXml() const;
};

// The first line of every taxML file the sandbox writes.
inline constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

} // namespace vpt::sandbox
