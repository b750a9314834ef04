#pragma once
// Downloads of reference data: the dealer's agents (CG12) and the tax
// service halls (CG01).
#include <QList>
#include <QString>

#include <optional>

namespace vpt {

struct AgentItem {
    QString DLRMC, DLRDZ, MRDL;
};
// The agents (children of the root's first child); nothing when the file
// cannot be read.
std::optional<QList<AgentItem>> ReadAgents(const QString &file);

QString BuildCg01Request(const QString &nsrsbh);
struct HallItem {
    QString swjgdm, swjgmc, dz, sjrydm, sjrymc, lxdh;   // swjgmc and sjrymc trimmed
};
std::optional<QList<HallItem>> ReadHalls(const QString &file);

} // namespace vpt
