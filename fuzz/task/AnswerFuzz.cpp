// The task component's reading of the server's answer. The input is read
// twice: as an answer body as it came off the wire, and as parts (code \0
// message \0 params \0 file \0 file ...) of an answer built here, which must
// read back to the same parts, or be refused for its number of files.
#include "component/task/TaskExchange.h"
#include "exchange/core/MiniXml.h"
#include "exchange/core/ParamString.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using vpt::doderi::AnswerRead;
using vpt::doderi::ReadAnswer;
using vpt::doderi::ServerAnswer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    ServerAnswer answer;
    if (ReadAnswer(input, answer) == AnswerRead::Ok && answer.files.size() > vpt::doderi::kMaxAnswerFiles)
        std::abort();

    std::vector<std::string> parts;
    for (size_t begin = 0;;) {
        const size_t end = input.find('\0', begin);
        parts.emplace_back(input.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
    parts.resize(std::max<size_t>(parts.size(), 3));
    std::string body = "<Answer><Code>" + vpt::xml::Escape(parts[0]) + "</Code><Message>" + vpt::xml::Escape(parts[1])
        + "</Message><Params>" + vpt::xml::Escape(parts[2]) + "</Params><Files>";
    for (size_t i = 3; i < parts.size(); ++i)
        body += "<File name=\"f.xml\">" + vpt::xml::Escape(parts[i]) + "</File>";
    body += "</Files></Answer>";
    const size_t files = parts.size() - 3;
    const AnswerRead read = ReadAnswer(body, answer);
    if (files > vpt::doderi::kMaxAnswerFiles) {
        if (read == AnswerRead::Ok)
            std::abort();
        return 0;
    }
    if (read != AnswerRead::Ok || answer.code != vpt::paramstr::Trim(parts[0]) || answer.message != parts[1]
        || answer.params != parts[2] || answer.files != std::vector<std::string>(parts.begin() + 3, parts.end()))
        std::abort();
    return 0;
}
