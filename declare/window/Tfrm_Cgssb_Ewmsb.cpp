/*
 * Configures the 2D-code declaration window on top of the shared declaration form. It hides the
 * calculation, filing, result and hall controls, and limits tonnage, displacement and seats to
 * digits. It adds two swapping buttons that show or hide the other-voucher fields. Vehicle fields
 * stay locked until something opens them: a failed lookup opens them all for hand entry, a
 * successful one opens only those the server left empty, a reset locks them and a loaded record
 * opens them. Every service step it runs is made plain and flagged "Y" as a 2D-code call.
 */
#include "declare/window/Tfrm_Cgssb_Ewmsb.h"

#include "app/session/SessionContext.h"
#include "store/services/DialogService.h"
#include "store/widgets/KeyFilters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace vpt {
namespace {

constexpr char16_t kInstructions[] = u"Config/车购税二维码申报填表说明.htm";
constexpr char16_t kTypeTheVehicle[] =
    u"【获取车辆信息】失败。车型信息未获取到，请手工录入车型信息，厂牌、合格证编号(或货物进口证明书号)、产地属性、"
    u"车辆类别代码、吨位、车辆类型、燃料能源种类、座位、型号、排量为必录项。";

} // namespace

Tfrm_Cgssb_Ewmsb::Tfrm_Cgssb_Ewmsb(QWidget *parent) : Tfrm_Cgssb_Base(DeclarationWindow::TwoDCode, parent)
{
    setObjectName(QStringLiteral("frm_Cgssb_Ewmsb"));
    // Nothing is calculated or filed here, and the hall is the one the form
    // is taken to.
    for (QWidget *absent : {static_cast<QWidget *>(btn_Js), static_cast<QWidget *>(btn_Sb),
                            static_cast<QWidget *>(pnl_Skjs), static_cast<QWidget *>(pnl_Bsdt)})
        absent->hide();
    setShown(edt_Zypz, false);
    setShown(cbb_Jsfs, true);
    setShown(cbb_Qclxdm, true);
    // The three numeric fields take at most 14 characters and, through the key filter, digits
    // only.
    for (QLineEdit *number : {edt_Dw, edt_Pql, edt_Zw}) {
        number->setMaxLength(14);
        InstallKeyFilter(number, KeyFilterKind::Digits);
    }

    btndown = Button(QStringLiteral("btndown"), QStringLiteral("其他有效凭证 ▼"), pnl_Jgxx);
    btndown->setAccessibleName(QStringLiteral("显示其他有效凭证"));
    btnup = Button(QStringLiteral("btnup"), QStringLiteral("其他有效凭证 ▲"), pnl_Jgxx);
    btnup->setAccessibleName(QStringLiteral("隐藏其他有效凭证"));
    // Both buttons go into the same cell, row 6 and column 0 across two columns; ShowOtherVoucher
    // keeps exactly one of them visible, so they appear to swap in place.
    for (QPushButton *button : {btndown, btnup}) {
        button->setFlat(true);
        gridOf(pnl_Jgxx)->addWidget(button, 6, 0, 1, 2, Qt::AlignLeft);
    }
    // Starts collapsed, so btndown shows and the three voucher fields are hidden.
    ShowOtherVoucher(false);
    connect(btndown, &QPushButton::clicked, this, &Tfrm_Cgssb_Ewmsb::btndownClick);
    connect(btnup, &QPushButton::clicked, this, &Tfrm_Cgssb_Ewmsb::btnupClick);
}

QString Tfrm_Cgssb_Ewmsb::InstructionsPage() const
{
    return QString::fromUtf16(kInstructions);
}

void Tfrm_Cgssb_Ewmsb::AdjustStep(ServiceStep &step) const
{
    // Plain makes RunServiceStep use CallService, which skips the missing-hall refusal of the
    // hall-bound call; "Y" adds the EWMFlag parameter in BuildRequestPackage.
    step.kind = CallKind::Plain;
    step.ewmFlag = QStringLiteral("Y");
}

RuleContext Tfrm_Cgssb_Ewmsb::ruleContext(const DeclarationFields &fields) const
{
    RuleContext context = Tfrm_Cgssb_Base::ruleContext(fields);
    // Whether the vehicle fields are open is judged from edt_Cp alone.
    context.vehicleFieldsOpen = edt_Cp->isEnabled();
    return context;
}

bool Tfrm_Cgssb_Ewmsb::LookupNeedsVerification() const
{
    // Verification is required only when the session's NSRSF is exactly "1"; any other value,
    // empty included, skips it.
    return session().NSRSF == QLatin1String("1");
}

void Tfrm_Cgssb_Ewmsb::VehicleNotFetched(const VehicleResult *answer)
{
    Q_UNUSED(answer);
    // Every vehicle field is opened before the message, and the message points the user at edt_Cp.
    SetVehicleFieldsOpen(true);
    ShowInfo(QString::fromUtf16(kTypeTheVehicle), edt_Cp);
}

void Tfrm_Cgssb_Ewmsb::VehicleFetched(bool byEnter)
{
    SetVehicleFieldsOpen(false);
    // What the server left empty the form still needs: the user types it.
    for (QWidget *field : vehicleFields()) {
        // A line edit opens only when its trimmed text is empty; a combo box opens when nothing is
        // chosen or its first entry is, so a combo at index 2 stays locked.
        if (auto *box = qobject_cast<QLineEdit *>(field))
            box->setEnabled(box->text().trimmed().isEmpty());
        else if (auto *combo = qobject_cast<QComboBox *>(field))
            combo->setEnabled(combo->currentIndex() <= 0);
    }
    // The base handling runs after the enable states are settled, so it sees the final ones.
    Tfrm_Cgssb_Base::VehicleFetched(byEnter);
}

void Tfrm_Cgssb_Ewmsb::SetVehicleFieldsOpen(bool open)
{
    for (QWidget *field : vehicleFields())
        field->setEnabled(open);
}

void Tfrm_Cgssb_Ewmsb::AfterReset()
{
    SetVehicleFieldsOpen(false);
    ShowOtherVoucher(false);
}

// A stored form may hold a vehicle typed by hand: it stays open to change.
void Tfrm_Cgssb_Ewmsb::AfterLoad(const TWssbxx &record)
{
    SetVehicleFieldsOpen(true);
    // The vouchers open when a name or number is present, or when the amount is neither empty nor
    // "0.00"; a record holding only "0.00" keeps them collapsed.
    ShowOtherVoucher(!record.QTYXPZMC.isEmpty() || !record.QTYXPZHM.isEmpty()
                     || (!record.QTYXPZJG.isEmpty() && record.QTYXPZJG != QLatin1String("0.00")));
}

void Tfrm_Cgssb_Ewmsb::btndownClick()
{
    ShowOtherVoucher(true);
    edtqtyxpzmc->setFocus();
}

void Tfrm_Cgssb_Ewmsb::btnupClick()
{
    ShowOtherVoucher(false);
    // Focus returns to btndown because btnup has just been hidden.
    btndown->setFocus();
}

void Tfrm_Cgssb_Ewmsb::ShowOtherVoucher(bool shown)
{
    for (QLineEdit *box : {edtqtyxpzmc, edtqtyxpzhm, edtqtyxpzjg})
        setShown(box, shown);
    btnup->setVisible(shown);
    btndown->setVisible(!shown);
}

} // namespace vpt
