#pragma once
#include <QString>

namespace vpt {

// The text every window shows when a statement fails.
inline const QString kDbFailedMessage = QStringLiteral("数据库连接失败。");

// Whether a declaration window may open for the session's taxpayer: a default
// hall (not needed in full-process mode, fullProcess "Y"), a default agent and
// handler (dealers only) and at least one invoice code. A refusal shows its
// message; a failing statement shows the database message and lets the window
// open, since the window reports its own failures.
bool CheckDefaults(const QString &fullProcess);

} // namespace vpt
