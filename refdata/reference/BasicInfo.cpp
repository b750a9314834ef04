/*
 * Writes the dealer information downloaded by CGS.TY06 into the logged-in dealer's cgs_nsrjbxx row
 * and reports the outcome. DownloadBasicInfo sends the request, and its answer handler runs
 * ImportBasicInfoFile, shows the matching BasicInfoMessage and passes the full-process mark on.
 * The import checks that the answer belongs to the session's NSRSBH before building one UPDATE of
 * just the columns whose elements the answer carried.
 */
#include "refdata/reference/BasicInfo.h"

#include "app/session/CheckDefaults.h"
#include "app/session/SessionContext.h"
#include "app/session/SessionServiceStep.h"
#include "refdata/messages/RegistrationMessages.h"
#include "store/db/Database.h"
#include "store/services/DialogService.h"

#include <QStringList>
#include <QVariantList>

namespace vpt {

BasicInfoImport ImportBasicInfoFile(const QString &file)
{
    const std::optional<DealerInfo> info = ReadDealerInfo(file);
    if (!info)
        return {BasicInfoResult::Unreadable, {}};
    const QString nsrsbh = session().NSRSBH;
    if (info->NSRSBH != nsrsbh || info->DJXH.isEmpty())
        return {BasicInfoResult::OtherTaxpayer, {}};

    struct Mapping {
        const char *column;
        const char *element;
        const QString *value;
    };
    // Table columns on the left, answer elements on the right; several differ, such as LXDH filled
    // from DHHM and YHZH from KHZH.
    const Mapping mappings[] = {
        {"DJXH", "DJXH", &info->DJXH},          {"NSRMC", "NSRMC", &info->NSRMC},
        {"LXDH", "DHHM", &info->DHHM},          {"LXDZ", "YYDZ", &info->YYDZ},
        {"YZBM", "YB", &info->YB},              {"ZCDZ", "ZCDZ", &info->ZCDZ},
        {"HYDM", "SSHY", &info->SSHY},          {"DJZCLX", "DJLX", &info->DJLX},
        {"KHYH", "KHYH", &info->KHYH},          {"YHZH", "KHZH", &info->KHZH},
        {"ZGSWJGDM", "NSR_SWJG_DM", &info->NSR_SWJG_DM}, {"ZGSWJGMC", "ZGSWJGMC", &info->ZGSWJGMC},
        {"QLCBZ", "QLCBZ", &info->QLCBZ}};
    QStringList assignments;
    QVariantList values;
    for (const Mapping &m : mappings) {
        if (!info->present.contains(QLatin1String(m.element)))
            continue;
        assignments << QLatin1String(m.column) + QStringLiteral(" = ?");
        // Values follow the assignments in order; a null value is bound as an empty string rather
        // than NULL.
        values << (m.value->isNull() ? QStringLiteral("") : *m.value);
    }
    // The last two values fill the WHERE placeholders: the logged-in number and NSRSF "2".
    values << nsrsbh << QStringLiteral("2");
    SqlQuery update;
    if (!RunSql(QStringLiteral("Update cgs_nsrjbxx Set ") + assignments.join(QStringLiteral(", "))
                    + QStringLiteral(" Where NSRSBH = ? and NSRSF = ?"),
                values, update, false))
        return {BasicInfoResult::DbFailed, {}};
    // A statement that ran but matched no row means the dealer has no row under this number.
    if (update.rowsAffected() <= 0)
        return {BasicInfoResult::NoRow, {}};
    BasicInfoImport imported{BasicInfoResult::Updated, {}};
    // Only "Y" counts as full-process; any other sent value gives false, and an answer without
    // QLCBZ leaves fullProcess empty, so the callback is not called.
    if (info->present.contains(QStringLiteral("QLCBZ")))
        imported.fullProcess = info->QLCBZ == QLatin1String("Y");
    return imported;
}

QString BasicInfoMessage(BasicInfoResult result)
{
    switch (result) {
    case BasicInfoResult::Updated: return QStringLiteral("基本信息下载成功。");
    case BasicInfoResult::Unreadable: return QStringLiteral("未读取到信息。");
    case BasicInfoResult::OtherTaxpayer: return QStringLiteral("下载的基本信息不属于当前纳税人，未更新。");
    case BasicInfoResult::NoRow: return QStringLiteral("未找到当前经销商的登记信息，未更新。");
    case BasicInfoResult::DbFailed: return kDbFailedMessage;
    }
    // Reached only for a value outside the enumerators, which gets an empty message.
    return {};
}

void DownloadBasicInfo(const std::function<void(bool fullProcess)> &showFullProcess)
{
    ServiceStep step = SessionServiceStep(QStringLiteral("CGS.TY06"), CallKind::Plain, QStringLiteral("基本信息下载中，请稍候"));
    step.djxh.clear(); // this service is asked without a registration serial number
    step.requestText = BuildNsrsbhRequest(session().NSRSBH);
    RunServiceStep(step, [&](const QString &file) {
        const BasicInfoImport imported = ImportBasicInfoFile(file);
        ShowInfo(BasicInfoMessage(imported.result));
        if (imported.fullProcess && showFullProcess)
            showFullProcess(*imported.fullProcess);
        return imported.result == BasicInfoResult::Updated;
    });
}

} // namespace vpt
