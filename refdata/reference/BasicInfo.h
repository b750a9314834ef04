#pragma once
// The basic-information download (基本信息下载): the logged-in dealer's
// registration data from the server (CGS.TY06) into its account row, and
// the full-process mark that shows or hides the full-process entry points.
#include <QString>

#include <functional>
#include <optional>

namespace vpt {

enum class BasicInfoResult {
    Updated,
    Unreadable,     // the answer file could not be read
    OtherTaxpayer,  // the answer is not the logged-in dealer's, or has no DJXH
    NoRow,          // no dealer row of the logged-in number
    DbFailed,
};

struct BasicInfoImport {
    BasicInfoResult result = BasicInfoResult::Unreadable;
    std::optional<bool> fullProcess;  // set when the row was updated and the answer carried QLCBZ
};

// Writes the answer into the dealer's row: only the elements the answer
// carries, and only when it is the logged-in dealer's answer.
BasicInfoImport ImportBasicInfoFile(const QString &file);

// What the user sees of an import.
QString BasicInfoMessage(BasicInfoResult result);

// The menu command: the download with its wait window and messages; for
// every updated row, `showFullProcess` receives whether the dealer may use
// the full-process entry points.
void DownloadBasicInfo(const std::function<void(bool fullProcess)> &showFullProcess);

} // namespace vpt
