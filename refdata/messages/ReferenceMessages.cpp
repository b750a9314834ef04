/*
 * Builds the CG01 hall request and turns the CG12 agent and CG01 hall answer files into item
 * lists; each reader returns nothing when ResponseFile cannot load the file, and otherwise one
 * item per child of the root's first child.
 */
#include "refdata/messages/ReferenceMessages.h"

#include "exchange/taxml/TaxMlText.h"

namespace vpt {

std::optional<QList<AgentItem>> ReadAgents(const QString &file)
{
    const ResponseFile answer(file);
    if (!answer.loaded())
        return std::nullopt;
    QList<AgentItem> agents;
    for (const QDomElement &agent : ResponseFile::Children(answer.root().firstChildElement()))
        agents << AgentItem{ResponseFile::Text(agent, u"DLRMC"_qs), ResponseFile::Text(agent, u"DLRDZ"_qs),
                            ResponseFile::Text(agent, u"MRDL"_qs)};
    return agents;
}

QString BuildCg01Request(const QString &nsrsbh)
{
    return kXmlHeader + QStringLiteral("<taxML><request>") + Tag(u"nsrsbh"_qs, nsrsbh) + QStringLiteral("</request></taxML>");
}

std::optional<QList<HallItem>> ReadHalls(const QString &file)
{
    const ResponseFile answer(file);
    if (!answer.loaded())
        return std::nullopt;
    QList<HallItem> halls;
    for (const QDomElement &hall : ResponseFile::Children(answer.root().firstChildElement())) {
        auto text = [&](const char16_t *name) { return ResponseFile::Text(hall, QString::fromUtf16(name)); };
        // Hall and staff names are trimmed; codes, address and phone keep the file's text as read.
        halls << HallItem{text(u"swjgdm"), text(u"swjgmc").trimmed(), text(u"dz"), text(u"sjrydm"),
                          text(u"sjrymc").trimmed(), text(u"lxdh")};
    }
    return halls;
}

} // namespace vpt
