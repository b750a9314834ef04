/*
 * Reads service halls and per-account defaults from the local database through RunSql and
 * SqlQuery. Every function reports a failed query as false or nullopt. A missing row is not an
 * error: it leaves the output untouched or sets `found` false. LoadAccountDefaults runs three
 * queries in turn and only sets the fields whose rows exist.
 */
#include "declare/record/DeclarationDefaults.h"

#include "store/db/Database.h"

namespace vpt {
namespace {

HallRow HallOf(const SqlQuery &row)
{
    // mrbs "1" marks the default hall; any other value is false.
    return {row.fieldByName(QStringLiteral("swjgdm")), row.fieldByName(QStringLiteral("swjgmc")),
            row.fieldByName(QStringLiteral("sjrydm")), row.fieldByName(QStringLiteral("sjrymc")),
            row.fieldByName(QStringLiteral("mrbs")) == QLatin1String("1")};
}

// A paper invoice code has twelve digits. The invoice-code row of an account
// that takes fully digital invoices holds no such code.
QString PaperInvoiceCode(const QString &stored)
{
    // Example: " 123456789012 " gives "123456789012"; "1234" or "12345678901A" gives an empty
    // code.
    const QString code = stored.trimmed();
    if (code.size() != 12)
        return {};
    for (QChar c : code)
        if (c < u'0' || c > u'9')
            return {};
    return code;
}

} // namespace

std::optional<QList<HallRow>> LoadHalls()
{
    SqlQuery query;
    // Ordering by ID keeps the hall list stable between loads.
    if (!RunSql(QStringLiteral("Select * From cgs_bsfwt Order By ID"), query, true))
        return std::nullopt;
    QList<HallRow> halls;
    for (; !query.eof(); query.next())
        halls << HallOf(query);
    return halls;
}

// Returns false only when the query fails; with no match `found` is false and `hall` stays
// untouched, and with several matches the lowest ID wins.
bool FindHallByName(const QString &name, HallRow &hall, bool &found)
{
    SqlQuery query;
    if (!RunSql(QStringLiteral("Select * From cgs_bsfwt Where swjgmc = ? Order By ID"), {name.trimmed()}, query, true))
        return false;
    found = !query.eof();
    if (found)
        hall = HallOf(query);
    return true;
}

// Stops at the first failing query, so fields set by earlier queries stay set; fields without a
// row keep whatever the caller put in `d`.
bool LoadAccountDefaults(const QString &nsrsbh, AccountDefaults &d)
{
    SqlQuery invoice;
    if (!RunSql(QStringLiteral("Select fpdm From cgs_fpdm Where nsrsbh = ?"), {nsrsbh}, invoice, true))
        return false;
    // Only the first invoice-code row is read.
    if (!invoice.eof())
        d.invoiceCode = PaperInvoiceCode(invoice.fieldByName(QStringLiteral("fpdm")));
    SqlQuery agent;
    if (!RunSql(QStringLiteral("Select * From cgs_dlrxxb Where nsrsbh = ? and mrbz = ? Order By ID"),
                {nsrsbh, QStringLiteral("Y")}, agent, true))
        return false;
    if (!agent.eof()) {
        d.dlrmc = agent.fieldByName(QStringLiteral("dlrmc"));
        d.dlrdz = agent.fieldByName(QStringLiteral("dlrdz"));
    }
    SqlQuery handler;
    if (!RunSql(QStringLiteral("Select * From cgs_jbrxxb Where nsrsbh = ? and mrbs = ? Order By ID"),
                {nsrsbh, QStringLiteral("1")}, handler, true))
        return false;
    if (!handler.eof()) {
        d.jbr = handler.fieldByName(QStringLiteral("jbr"));
        d.jbrSfzjdm = handler.fieldByName(QStringLiteral("sfzjdm"));
        d.jbrSfzjhm = handler.fieldByName(QStringLiteral("sfzjhm"));
        d.jbrDh = handler.fieldByName(QStringLiteral("dh"));
    }
    return true;
}

} // namespace vpt
