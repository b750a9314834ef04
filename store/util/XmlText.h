#pragma once
#include <QString>

namespace vpt {

// Escapes text for an XML element or attribute: "&" first, then "<", ">",
// the double and the single quote, so an escaped text is not escaped twice
// within one call.
QString XmlEscape(const QString &text);

} // namespace vpt
