/*
 * Builds the exempt window on the shared exempt/refund form, with more read-only fields and the
 * reduction-condition combo. Its exemption-record button sits beside the lookup and stays hidden
 * until a failed lookup offers it. exemptionRecorded_ is the one piece of state: a successful
 * lookup or an accepted CG03 call sets it, while a reset or a load clears it. It feeds the rule
 * context, and FilingStepMissing uses it to block filing until it is set.
 */
#include "declare/window/Tfrm_Cgssb_Mssb.h"

#include "declare/record/DeclarationMapping.h"
#include "store/dict/DdUtil.h"
#include "store/services/DialogService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace vpt {

Tfrm_Cgssb_Mssb::Tfrm_Cgssb_Mssb(QWidget *parent) : Tfrm_Cgssb_MsTs(DeclarationWindow::Exempt, parent)
{
    setObjectName(QStringLiteral("frm_Cgssb_Mssb"));
    ShowReadOnly({cbb_Dzxxlx, cbb_Sblx, cbb_Tslx, cbb_Jsfs, cbb_Bslx, cbb_Tsjslx, dtpckr_Ccnssbrq, dtpckr_Xsrq, edt_Ywszmhm});
    setShown(cbb_Mjtj, true);

    // Beside the lookup, shown when the lookup finds no record.
    btn_Jmba = Button(QStringLiteral("btn_Jmba"), QStringLiteral("减  免  备   案"), pnl_Clxx);
    btn_Jmba->hide();
    // The button takes row 0, columns 4 and 5, of the vehicle panel's grid.
    gridOf(pnl_Clxx)->addWidget(btn_Jmba, 0, 4, 1, 2);
    connect(btn_Jmba, &QPushButton::clicked, this, &Tfrm_Cgssb_Mssb::btn_JmbaClick);
}

RuleContext Tfrm_Cgssb_Mssb::ruleContext(const DeclarationFields &fields) const
{
    RuleContext context = Tfrm_Cgssb_MsTs::ruleContext(fields);
    context.exemptionRecorded = exemptionRecorded_;
    return context;
}

void Tfrm_Cgssb_Mssb::VehicleNotFetched(const VehicleResult *answer)
{
    // A null answer, or one without the flag, leaves the button hidden.
    if (answer && answer->showExemptionButton)
        btn_Jmba->show();
    Tfrm_Cgssb_MsTs::VehicleNotFetched(answer);
}

void Tfrm_Cgssb_Mssb::VehicleFetched(bool byEnter)
{
    // Any successful lookup counts as the server confirming the exemption record.
    exemptionRecorded_ = true;
    // Only a lookup started with Enter gets the base handling; any other lookup just reports
    // success and moves focus to the invoice code.
    if (byEnter)
        Tfrm_Cgssb_MsTs::VehicleFetched(byEnter);
    else
        ShowInfo(QStringLiteral("审核成功。"), edt_Fpdm);
}

QString Tfrm_Cgssb_Mssb::FilingStepMissing() const
{
    return exemptionRecorded_ ? QString() : QStringLiteral("请先进行减免备案。");
}

void Tfrm_Cgssb_Mssb::AfterReset()
{
    exemptionRecorded_ = false;
    // The vehicle it was offered for is gone.
    btn_Jmba->hide();
}

void Tfrm_Cgssb_Mssb::AfterLoad(const TWssbxx &record)
{
    Q_UNUSED(record);
    // A loaded declaration never counts as recorded, so the lookup or CG03 must confirm it again
    // before filing.
    exemptionRecorded_ = false;
}

// --- W13: exemption record ------------------------------------------------------

void Tfrm_Cgssb_Mssb::btn_JmbaClick()
{
    const DeclarationFields fields = Fields();
    // If the exemption-record rules fail, nothing is sent.
    if (!passes(rules().exemptionRecord, fields))
        return;
    // Hall-bound, so without a current hall outside full-process mode the call is refused before
    // sending.
    ServiceStep step = Step(QStringLiteral("CG03"), CallKind::HallBound, QStringLiteral("计税中，请稍候"));
    step.subject = fields.nsrsbh;
    step.requestText = BuildCg03Request(verifiedBuyer(), fetchedVehicle(),
                                        RequestForm(fields, DdUtil(), kind(), verifiedBuyer().djxh, fetchedVehicle().clxlh));
    QStringList said;
    // The reader runs once for each taxML file, and the last one decides exemptionRecorded_.
    // Messages are only collected here and shown after the wait window has closed.
    RunServiceStep(step, [&](const QString &file) {
        const ExemptionRecordResult result = ReadExemptionRecord(file);
        exemptionRecorded_ = result.recorded;
        if (!result.message.isEmpty())
            said << result.message;
        return result.recorded;
    });
    // Recorded, the vehicle is looked up again: this time it qualifies.
    for (const QString &text : said)
        ShowInfo(text, exemptionRecorded_ ? static_cast<QWidget *>(btn_Tjsh) : nullptr);
}

} // namespace vpt
