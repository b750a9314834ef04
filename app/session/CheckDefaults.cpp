/*
 * Checks, in a fixed order, that the settings a declaration window relies on exist for the
 * logged-in taxpayer, and stops at the first missing one.
 */
#include "app/session/CheckDefaults.h"

#include "app/session/SessionContext.h"
#include "store/db/Database.h"
#include "store/services/DialogService.h"

namespace vpt {
namespace {

// One check: the statement, whether an empty result refuses, and the message shown then.
struct Requirement {
    QString statement;
    bool required;
    QString missingMessage;
};

} // namespace

bool CheckDefaults(const QString &fullProcess)
{
    const SessionContext &s = session();
    const QString taxpayer = SqlQuote(s.NSRSBH);
    const bool dealer = s.NSRSF == QLatin1String("2");
    const Requirement steps[] = {
        {QStringLiteral("Select * From cgs_bsfwt where mrbs='1'"), fullProcess != QLatin1String("Y"),
         QStringLiteral("您没有设置默认办税大厅，请先到【办税服务大厅管理】设置默认办税大厅。")},
        {QStringLiteral("Select * From cgs_dlrxxb Where nsrsbh = ") + taxpayer + QStringLiteral(" and mrbz = ")
             + SqlQuote(QStringLiteral("Y")),
         dealer, QStringLiteral("您没有设置默认代理人，请先到【代理人信息管理】设置默认代理人。")},
        {QStringLiteral("Select * From cgs_jbrxxb Where nsrsbh = ") + taxpayer + QStringLiteral(" and mrbs = ")
             + SqlQuote(QStringLiteral("1")),
         dealer, QStringLiteral("您没有设置默认经办人，请先到【经办人信息管理】设置默认经办人。")},
        {QStringLiteral("Select * From cgs_fpdm Where nsrsbh = ") + taxpayer, true,
         QStringLiteral("您没有设置默认发票代码，请先到【发票代码设置】设置默认发票代码。")},
    };
    // Every statement runs even when it is not required. So with fullProcess "Y" a failing hall
    // query still shows the database message and ends the check with true.
    for (const Requirement &step : steps) {
        SqlQuery query;
        if (!RunSql(step.statement, query, true)) {
            ShowInfo(kDbFailedMessage);
            return true;
        }
        // Only the first missing setting is reported; the later checks do not run.
        if (step.required && query.recordCount() == 0) {
            ShowInfo(step.missingMessage);
            return false;
        }
    }
    return true;
}

} // namespace vpt
