/*
 * Reads and writes the reference data of the logged-in taxpayer: the dealer's profile row, agents,
 * tax service halls, handlers and the invoice code, and downloads agents and halls from the
 * server. Every statement goes through RunSql with bound values; writes touching several rows run
 * in one SqlTransaction that is committed only after every step succeeded, and report a
 * SaveResult. Both downloads use RunDownload, whose answer handler reads the file, replaces the
 * stored rows and turns the result into a StepOutcome.
 */
#include "refdata/reference/ReferenceData.h"

#include "app/session/CheckDefaults.h"
#include "app/session/LoginAccounts.h"
#include "app/session/SessionContext.h"
#include "app/session/SessionServiceStep.h"
#include "refdata/messages/RegistrationMessages.h"
#include "store/db/Database.h"
#include "store/dict/DdUtil.h"

#include <QSet>
#include <QVariantList>

#include <cstdlib>

namespace vpt {
namespace {

// Runs a write and, when affected is given, stores the number of rows it changed; the result says
// only whether the statement ran.
bool Exec(const QString &statement, const QVariantList &values, int *affected = nullptr)
{
    SqlQuery query;
    if (!RunSql(statement, values, query, false))
        return false;
    if (affected)
        *affected = query.rowsAffected();
    return true;
}

// Text, never a null string: a null one would be bound as NULL.
QVariant Text(const QString &value) { return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value); }

// Default marks are "1" and "0": the other taxpayers' rows get the opposite.
QString OppositeMark(const QString &flag) { return QString::number(std::abs(1 - flag.toInt())); }

// Maps each row through read until eof; a failed query gives nothing rather than an empty list, so
// callers can tell the two apart.
template <class Row, class Read>
std::optional<QList<Row>> Select(const QString &statement, const QVariantList &values, Read read)
{
    SqlQuery query;
    if (!RunSql(statement, values, query, true))
        return std::nullopt;
    QList<Row> rows;
    for (; !query.eof(); query.next())
        rows << read(query);
    return rows;
}

// A server step of the logged-in taxpayer whose answer file replaces rows.
template <class Import>
StepOutcome RunDownload(const QString &code, const QString &waitText, const QString &request, Import import)
{
    ServiceStep step = SessionServiceStep(code, CallKind::Plain, waitText);
    step.requestText = request;
    step.defaultResult = true; // tells "no answer file" apart from a failed call
    // Holds the outcome of the last answer file the import handled, if any.
    std::optional<StepOutcome> last;
    const bool called = RunServiceStep(step, [&](const QString &file) {
        last = import(file);
        return last->ok;
    });
    // When the import ran, its outcome is returned; when it did not, a true result from
    // RunServiceStep becomes a failure with the not-read text, and a false one a default
    // StepOutcome.
    if (last)
        return *last;
    return called ? StepOutcome{false, QString::fromUtf16(kNotReadText)} : StepOutcome{};
}

StepOutcome Replaced(SaveResult result)
{
    // Every result other than Saved, NoRow included, is shown as the database failure message.
    return result == SaveResult::Saved ? StepOutcome{true, {}} : StepOutcome{false, kDbFailedMessage};
}

} // namespace

// ---- Dealer profile ----

bool LoadDealerProfile(const QString &nsrsbh, DealerProfile &p, bool &found)
{
    SqlQuery query;
    // NSRSF "2" selects the dealer row of the number, as in the other statements on this table.
    if (!RunSql(QStringLiteral("Select * From cgs_nsrjbxx Where NSRSBH = ? And NSRSF = ?"), {nsrsbh, QStringLiteral("2")},
                query, true))
        return false;
    found = !query.eof();
    // No row is not an error: the function returns true with found false and p left unchanged.
    if (!found)
        return true;
    auto f = [&](const char *column) { return query.fieldByName(QString::fromLatin1(column)); };
    p.NSRSBH = f("NSRSBH");
    p.NSRMC = f("NSRMC");
    p.ZCDZ = f("ZCDZ");
    p.ZGSWJGDM = f("ZGSWJGDM");
    p.ZGSWJGMC = f("ZGSWJGMC");
    p.KHYH = f("KHYH");
    p.YHZH = f("YHZH");
    // The industry and registration-type codes are shown by name, translated through the hymx and
    // djzclx code lists.
    p.hymc = DdUtil().CodeToName(QStringLiteral("hymx"), f("HYDM"));
    p.zclxmc = DdUtil().CodeToName(QStringLiteral("djzclx"), f("DJZCLX"));
    p.LXDZ = f("LXDZ");
    p.LXDH = f("LXDH");
    return true;
}

SaveResult SaveDealerContact(const QString &nsrsbh, const QString &lxdh, const QString &lxdz)
{
    int affected = 0;
    if (!Exec(QStringLiteral("Update cgs_nsrjbxx Set LXDH = ?, LXDZ = ? Where NSRSBH = ? and NSRSF = ?"),
              {Text(lxdh), Text(lxdz), nsrsbh, QStringLiteral("2")}, &affected))
        return SaveResult::DbFailed;
    // A statement that ran but matched no dealer row gives NoRow.
    return affected > 0 ? SaveResult::Saved : SaveResult::NoRow;
}

// ---- Agents ----

std::optional<QList<TDlrxx>> QueryAgents(const QString &nsrsbh, const QString &name)
{
    QString statement = QStringLiteral("Select * From cgs_dlrxxb Where nsrsbh = ?");
    QVariantList values{nsrsbh};
    // A blank name adds no condition; otherwise the trimmed name is matched anywhere in dlrmc.
    if (!name.trimmed().isEmpty()) {
        statement += QStringLiteral(" and dlrmc like ?");
        values << QString(QStringLiteral("%") + name.trimmed() + QStringLiteral("%"));
    }
    // Sorting mrbz descending puts the "1" rows ahead of the "0" rows, then by ID.
    statement += QStringLiteral(" order by mrbz desc, ID");
    return Select<TDlrxx>(statement, values, [](const SqlQuery &q) {
        return TDlrxx{q.fieldByName(QStringLiteral("ID")), q.fieldByName(QStringLiteral("nsrsbh")),
                      q.fieldByName(QStringLiteral("dlrmc")), q.fieldByName(QStringLiteral("dlrdz")),
                      q.fieldByName(QStringLiteral("mrbz"))};
    });
}

SaveResult ReplaceAgents(const QString &nsrsbh, const QList<AgentItem> &agents)
{
    SqlTransaction transaction;
    // The account's agents are deleted and the download inserted in one transaction; any failure
    // returns before the commit is reached.
    if (!transaction.isActive() || !Exec(QStringLiteral("Delete from cgs_dlrxxb where nsrsbh = ?"), {nsrsbh}))
        return SaveResult::DbFailed;
    for (const AgentItem &agent : agents) {
        if (!Exec(QStringLiteral("insert into cgs_dlrxxb(nsrsbh,dlrmc,dlrdz,mrbz) values (?,?,?,?)"),
                  {nsrsbh, Text(agent.DLRMC), Text(agent.DLRDZ), Text(agent.MRDL)}))
            return SaveResult::DbFailed;
    }
    return transaction.commit() ? SaveResult::Saved : SaveResult::DbFailed;
}

SaveResult SetDefaultAgent(const TDlrxx &agent, const QString &flag, const QString &otherFlag)
{
    SqlTransaction transaction;
    int affected = 0;
    // The chosen agent gets flag first; if its ID matches no row, nothing else is changed and
    // NoRow is returned.
    if (!transaction.isActive()
        || !Exec(QStringLiteral("Update cgs_dlrxxb set mrbz = ? Where ID = ?"), {flag, agent.ID.toLongLong()}, &affected))
        return SaveResult::DbFailed;
    if (affected <= 0)
        return SaveResult::NoRow;
    // All other agents of the same taxpayer get otherFlag, so with "1" and "0" one default
    // remains.
    if (!Exec(QStringLiteral("Update cgs_dlrxxb set mrbz = ? Where nsrsbh = ? and ID <> ?"),
              {otherFlag, agent.nsrsbh, agent.ID.toLongLong()}))
        return SaveResult::DbFailed;
    return transaction.commit() ? SaveResult::Saved : SaveResult::DbFailed;
}

StepOutcome DownloadAgents()
{
    const QString nsrsbh = session().NSRSBH;
    return RunDownload(QStringLiteral("CG12"), QStringLiteral("代理人信息下载中，请稍候"), BuildNsrsbhRequest(nsrsbh),
                       [&](const QString &file) {
                           const std::optional<QList<AgentItem>> agents = ReadAgents(file);
                           if (!agents)
                               return StepOutcome{false, QString::fromUtf16(kNotReadText)};
                           return Replaced(ReplaceAgents(nsrsbh, *agents));
                       });
}

// ---- Tax service halls ----

std::optional<QList<TBsfwdtxx>> LoadHalls()
{
    return Select<TBsfwdtxx>(QStringLiteral("Select * From cgs_bsfwt Order by mrbs desc, ID"), {}, [](const SqlQuery &q) {
        auto f = [&](const char *column) { return q.fieldByName(QString::fromLatin1(column)); };
        return TBsfwdtxx{f("ID"), f("swjgdm"), f("swjgmc"), f("dz"), f("sjrydm"), f("sjrymc"), f("lxdh"), f("mrbs")};
    });
}

SaveResult ReplaceHalls(const QList<HallItem> &halls)
{
    SqlTransaction transaction;
    if (!transaction.isActive())
        return SaveResult::DbFailed;
    // The default halls' codes are read before the table is emptied so the mark survives: if A was
    // default and the answer lists A and B, A is inserted with "1" and B with "0"; a default code
    // missing from the answer leaves no default.
    const std::optional<QList<QString>> defaults = Select<QString>(
        QStringLiteral("Select swjgdm From cgs_bsfwt Where mrbs = ?"), {QStringLiteral("1")},
        [](const SqlQuery &q) { return q.fieldByName(QStringLiteral("swjgdm")); });
    if (!defaults || !Exec(QStringLiteral("Delete from cgs_bsfwt"), {}))
        return SaveResult::DbFailed;
    const QSet<QString> stillDefault(defaults->cbegin(), defaults->cend());
    for (const HallItem &hall : halls) {
        const QString mark = stillDefault.contains(hall.swjgdm) ? QStringLiteral("1") : QStringLiteral("0");
        if (!Exec(QStringLiteral("insert into cgs_bsfwt(swjgdm,swjgmc,dz,sjrydm,sjrymc,lxdh,mrbs) values (?,?,?,?,?,?,?)"),
                  {Text(hall.swjgdm), Text(hall.swjgmc), Text(hall.dz), Text(hall.sjrydm), Text(hall.sjrymc),
                   Text(hall.lxdh), mark}))
            return SaveResult::DbFailed;
    }
    return transaction.commit() ? SaveResult::Saved : SaveResult::DbFailed;
}

SaveResult SetDefaultHall(const QString &swjgdm, const QString &flag)
{
    {
        // The inner scope ends the transaction before the default hall is read back and copied
        // into the session.
        SqlTransaction transaction;
        int affected = 0;
        if (!transaction.isActive()
            || !Exec(QStringLiteral("Update cgs_bsfwt set mrbs = ? Where swjgdm = ?"), {flag, swjgdm}, &affected))
            return SaveResult::DbFailed;
        if (affected <= 0)
            return SaveResult::NoRow;
        // Every other hall in the table, of any taxpayer, gets the opposite mark.
        if (!Exec(QStringLiteral("Update cgs_bsfwt set mrbs = ? Where swjgdm <> ?"), {OppositeMark(flag), swjgdm})
            || !transaction.commit())
            return SaveResult::DbFailed;
    }
    DefaultHall hall;
    // A failed read-back reports DbFailed although the mark change is already committed.
    if (!LoadDefaultHall(hall))
        return SaveResult::DbFailed;
    CopyHallToSession(hall);
    return SaveResult::Saved;
}

StepOutcome DownloadHalls()
{
    return RunDownload(QStringLiteral("CG01"), QStringLiteral("办税大厅信息下载中，请稍候"),
                       BuildCg01Request(session().NSRSBH), [](const QString &file) {
                           const std::optional<QList<HallItem>> halls = ReadHalls(file);
                           if (!halls)
                               return StepOutcome{false, QString::fromUtf16(kNotReadText)};
                           return Replaced(ReplaceHalls(*halls));
                       });
}

// ---- Handlers ----

std::optional<QList<TJbrxx>> QueryHandlers(const QString &nsrsbh, const HandlerCriteria &c)
{
    QString statement = QStringLiteral("Select * From cgs_jbrxxb Where nsrsbh = ?");
    QVariantList values{nsrsbh};
    auto criterion = [&](const QString &value, const char *condition, const QString &bound) {
        // Blank criteria add nothing; the name matches anywhere, while phone, ID type and number
        // must equal the trimmed value.
        if (value.trimmed().isEmpty())
            return;
        statement += QString::fromLatin1(condition);
        values << bound;
    };
    criterion(c.name, " and jbr like ?", QString(QStringLiteral("%") + c.name.trimmed() + QStringLiteral("%")));
    criterion(c.phone, " and dh = ?", c.phone.trimmed());
    criterion(c.typeCode, " and sfzjdm = ?", c.typeCode.trimmed());
    criterion(c.number, " and sfzjhm = ?", c.number.trimmed());
    statement += QStringLiteral(" order by mrbs desc, ID");
    return Select<TJbrxx>(statement, values, [](const SqlQuery &q) {
        auto f = [&](const char *column) { return q.fieldByName(QString::fromLatin1(column)); };
        return TJbrxx{f("ID"), f("nsrsbh"), f("jbr"), f("dh"), DdUtil().CodeToName(QStringLiteral("sfzjlx"), f("sfzjdm")),
                      f("sfzjdm"), f("sfzjhm"), f("mrbs")};
    });
}

HandlerLookup FindHandler(const QString &nsrsbh, const QString &number, const QString &typeCode)
{
    SqlQuery query;
    // The number is trimmed but the type code is bound as given.
    if (!RunSql(QStringLiteral("Select * From cgs_jbrxxb Where nsrsbh = ? and sfzjhm = ? and sfzjdm = ?"),
                {nsrsbh, number.trimmed(), typeCode}, query, true))
        return HandlerLookup::DbFailed;
    return query.eof() ? HandlerLookup::Absent : HandlerLookup::Present;
}

bool InsertHandler(const QString &nsrsbh, const QString &name, const QString &typeCode, const QString &number,
                   const QString &phone)
{
    // A new handler is stored with mrbs "0", not as the default.
    return Exec(QStringLiteral("insert into cgs_jbrxxb(nsrsbh,jbr,sfzjdm,sfzjhm,dh,mrbs) values (?,?,?,?,?,?)"),
                {nsrsbh, Text(name.trimmed()), typeCode, Text(number.trimmed()), Text(phone.trimmed()),
                 QStringLiteral("0")});
}

bool UpdateHandler(const QString &nsrsbh, const QString &name, const QString &typeCode, const QString &number,
                   const QString &phone)
{
    // Taxpayer, ID number and type identify the handler; only phone and name change.
    return Exec(QStringLiteral("Update cgs_jbrxxb Set dh = ?, jbr = ? Where nsrsbh = ? and sfzjhm = ? and sfzjdm = ?"),
                {Text(phone.trimmed()), Text(name.trimmed()), nsrsbh, number.trimmed(), typeCode});
}

bool DeleteHandler(const TJbrxx &h)
{
    return Exec(QStringLiteral("delete from cgs_jbrxxb where nsrsbh = ? and sfzjhm = ? and sfzjdm = ?"),
                {h.nsrsbh, h.sfzjhm.trimmed(), h.sfzjdm.trimmed()});
}

SaveResult SetDefaultHandler(const TJbrxx &h, const QString &flag)
{
    SqlTransaction transaction;
    int affected = 0;
    if (!transaction.isActive()
        || !Exec(QStringLiteral("Update cgs_jbrxxb set mrbs = ? Where nsrsbh = ? and sfzjhm = ? and sfzjdm = ?"),
                 {flag, h.nsrsbh, h.sfzjhm, h.sfzjdm}, &affected))
        return SaveResult::DbFailed;
    if (affected <= 0)
        return SaveResult::NoRow;
    // The others are the taxpayer's handlers whose number or type differs, so a handler with the
    // same number under another type is flipped too.
    if (!Exec(QStringLiteral("Update cgs_jbrxxb set mrbs = ? Where nsrsbh = ? and not (sfzjhm = ? and sfzjdm = ?)"),
              {OppositeMark(flag), h.nsrsbh, h.sfzjhm, h.sfzjdm}))
        return SaveResult::DbFailed;
    return transaction.commit() ? SaveResult::Saved : SaveResult::DbFailed;
}

// ---- Invoice codes ----

SaveResult SaveInvoiceCode(const QString &nsrsbh, const QString &code)
{
    SqlTransaction transaction;
    // Delete then insert keeps one invoice code per taxpayer, both inside one transaction.
    if (!transaction.isActive() || !Exec(QStringLiteral("delete from cgs_fpdm where nsrsbh = ?"), {nsrsbh})
        || !Exec(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values (?,?)"), {nsrsbh, Text(code)}))
        return SaveResult::DbFailed;
    return transaction.commit() ? SaveResult::Saved : SaveResult::DbFailed;
}

bool LoadInvoiceCode(const QString &nsrsbh, QString &code, bool &found)
{
    SqlQuery query;
    if (!RunSql(QStringLiteral("Select * From cgs_fpdm where nsrsbh = ?"), {nsrsbh}, query, true))
        return false;
    // found tells whether a row exists; code is read from the query either way.
    found = !query.eof();
    code = query.fieldByName(QStringLiteral("fpdm"));
    return true;
}

} // namespace vpt
