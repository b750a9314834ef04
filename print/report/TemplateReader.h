#pragma once
// Reads the report template text format (docs/templates.md). A line that
// cannot be understood is skipped and reported, so a small slip in a template
// never hides the whole form.
#include "print/report/ReportModel.h"

#include <QStringList>

namespace vpt::report {

struct TemplateResult {
    bool opened = false;   // the file could be read
    Report report;
    QStringList problems;  // "line N: why", one per skipped line
};

TemplateResult readTemplate(const QString &path);
TemplateResult parseTemplate(const QString &text);

} // namespace vpt::report
