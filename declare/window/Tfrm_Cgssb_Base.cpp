/*
 * Builds the declaration form the variant windows share and runs its steps: identity verification
 * (CG28), vehicle lookup (CG14), tax calculation (CG30), local save, filing (CG06), print, reset,
 * and loading a stored declaration. Widgets are bound to DeclarationFields members through
 * pointer-to-member tables, so Fields() reads the whole form into one struct and ShowFields()
 * writes it back. Each step checks the flags earlier steps left (verified_, vehicleFetched_,
 * calculated_ with calculation_, filed_). Edits to the values a step sent clear those flags again,
 * except while a Filling guard marks the window's own changes. The window's kind and calls such as
 * rules(), PrintNeedsFiling and FilingNeedsSavedRow set how each variant behaves. An accepted
 * filing whose local row is not yet written stays pending until print, reset or close stores it.
 */
#include "declare/window/Tfrm_Cgssb_Base.h"

#include "app/session/CheckDefaults.h"
#include "app/session/SessionServiceStep.h"
#include "declare/messages/VehicleMessages.h"
#include "declare/record/DeclarationMapping.h"
#include "print/forms/Tfrm_Report.h"
#include "refdata/reference/ReferenceData.h"
#include "refdata/registration/RegisterOnBehalf.h"
#include "refdata/messages/RegistrationMessages.h"
#include "store/AppDirectory.h"
#include "store/dict/DdUtil.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"
#include "store/widgets/DropDown.h"
#include "store/widgets/EditHelpers.h"
#include "store/widgets/KeyFilters.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vpt {

// The window's own changes to its fields: while one runs, edits do not
// invalidate anything.
class Tfrm_Cgssb_Base::Filling {
public:
    // Each guard raises filling_ when built and lowers it when destroyed. Because it is a counter,
    // nested guards, such as ShowFields inside a reset, keep it above zero until the outermost one
    // ends. Copying is deleted so each guard changes the count exactly once each way.
    explicit Filling(Tfrm_Cgssb_Base *window) : window_(window) { ++window_->filling_; }
    ~Filling() { --window_->filling_; }
    Filling(const Filling &) = delete;
    Filling &operator=(const Filling &) = delete;

private:
    Tfrm_Cgssb_Base *window_;
};

namespace {

// The placeholder is put first in every combo. Index 0 reads as no choice in ComboName and is
// where SelectName falls back.
const QString kChoose = QStringLiteral("请选择");
const QString kTaxpayerNumberName = QStringLiteral("纳税人识别号");
const QString kZeroAmount = QStringLiteral("0.00");
// The path is relative to the application directory, and FormShow loads the page only when this
// file exists.
constexpr char16_t kInstructionsPage[] = u"Config/车购税网上申报填表说明.htm";
// Asked after an accepted filing whose row could not be written; each yes retries the write.
constexpr char16_t kNotStoredQuestion[] =
    u"申报已被税务机关受理，但申报记录未能保存到本机数据库（数据库连接失败）。是否重试保存？";
// Said when the user stops retrying; the pending row is written again on print, reset or close.
constexpr char16_t kNotStoredNote[] =
    u"申报已受理，申报记录尚未保存到本机。打印申报表或关闭窗口时将再次保存；请检查数据库连接。";
// This is the last chance on close: only a yes lets the window close with the row unwritten.
constexpr char16_t kCloseUnstoredQuestion[] =
    u"已受理的申报仍未保存到本机数据库，关闭后在本机将查询不到该申报。确定要关闭窗口吗？";
// Said when the calculation service answered but no result could be read from the answer.
constexpr char16_t kNoCalculationText[] = u"【计税】未成功：税务服务器的应答中没有计税结果，请重新【计税】。";

// Labels: the caption, a red asterisk for the fields that must be filled.
QLabel *Caption(const QString &text, bool required, QWidget *parent)
{
    // The label is rich text so the asterisk can be coloured. The caption is HTML-escaped first so
    // that its own characters are not taken as markup.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(text.toHtmlEscaped() + (required ? QStringLiteral("<span style=\"color:#d11\">*</span>") : QString()));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// The accessible name drops the spaces that pad the visible caption, e.g. 身  份  验  证 becomes 身份验证.
// autoDefault is off so focusing the button does not make it the default button.
QPushButton *Tfrm_Cgssb_Base::Button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(QString(caption).remove(QLatin1Char(' ')));
    button->setAutoDefault(false);
    return button;
}

// The VAT factor is read before the form is built. Binding, filters and handlers come after
// BuildForm because each of them uses the widgets it creates.
Tfrm_Cgssb_Base::Tfrm_Cgssb_Base(DeclarationWindow kind, QWidget *parent) : TForm_MDIChild(parent), kind_(kind)
{
    setWindowTitle(QStringLiteral("网上申报"));
    vatFactor_ = VatFactorFromConfig();
    BuildForm();
    BindFields();
    InstallFilters();
    WireHandlers();
}

Tfrm_Cgssb_Base::~Tfrm_Cgssb_Base() = default;

// --- The form ---------------------------------------------------------------

void Tfrm_Cgssb_Base::BuildForm()
{
    // Builds every panel any variant uses, and the variants hide or show parts of it. Panels stack
    // in one scrolled column with the buttons below it, and the instructions browser sits beside
    // them in a splitter.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pnl_Content"));
    auto *column = new QVBoxLayout(content);

    // One grid per panel: caption, field, caption, field, caption, field.
    QGridLayout *grid = nullptr;
    QGroupBox *panel = nullptr;
    // Each panel gets a six-column grid: captions go in columns 0, 2 and 4, and fields in 1, 3 and
    // 5, which are the only columns that stretch.
    auto startPanel = [&](const QString &name, const QString &title) {
        panel = new QGroupBox(title, content);
        panel->setObjectName(name);
        grid = new QGridLayout(panel);
        grid->setHorizontalSpacing(8);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        grid->setColumnStretch(5, 1);
        column->addWidget(panel);
        return panel;
    };
    // A field at col sits in grid column col*2+1, with its caption at col*2. A span of n covers
    // 2n-1 columns, e.g. the address at col 1 with span 2 covers columns 3 to 5.
    auto place = [&](QWidget *control, const QString &name, const QString &caption, int row, int col, bool required,
                     int span = 1) {
        control->setParent(panel);
        control->setObjectName(name);
        control->setAccessibleName(caption);
        QLabel *label = Caption(caption, required, panel);
        // The caption's name is lbl plus everything from the first underscore, e.g. edt_Nsrsbh
        // gives lbl_Nsrsbh. A name without an underscore gives lbl plus the whole name, which the
        // voucher boxes below correct.
        label->setObjectName(QStringLiteral("lbl") + name.mid(name.indexOf(QLatin1Char('_'))));
        label->setBuddy(control);
        // captions_ lets setShown and markRequired reach a control's label.
        captions_.insert(control, label);
        grid->addWidget(label, row, col * 2);
        grid->addWidget(control, row, col * 2 + 1, 1, span * 2 - 1);
    };
    auto edit = [&](const QString &name, const QString &caption, int maxLength, int row, int col, bool required = false,
                    int span = 1) {
        auto *box = new QLineEdit;
        box->setMaxLength(maxLength);
        place(box, name, caption, row, col, required, span);
        return box;
    };
    // Amounts are right-aligned and start at 0.00, the value ClearFields and InvalidateCalculation
    // restore.
    auto amount = [&](const QString &name, const QString &caption, int row, int col) {
        QLineEdit *box = edit(name, caption, 14, row, col);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setText(kZeroAmount);
        return box;
    };
    auto combo = [&](const QString &name, const QString &caption, int row, int col, bool required = false) {
        auto *box = new QComboBox;
        place(box, name, caption, row, col, required);
        return box;
    };
    auto date = [&](const QString &name, const QString &caption, int row, int col) {
        auto *box = new QDateEdit;
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
        place(box, name, caption, row, col, false);
        return box;
    };
    // Hides through setShown, so the captions hide too.
    auto hide = [&](std::initializer_list<QWidget *> controls) {
        for (QWidget *control : controls)
            setShown(control, false);
    };

    startPanel(QStringLiteral("pnl_Nsrxx"), QStringLiteral("纳税人信息"));
    pnl_Nsrxx = panel;
    cbb_IDType = combo(QStringLiteral("cbb_IDType"), QStringLiteral("证件名称"), 0, 0, true);
    edt_Nsrsbh = edit(QStringLiteral("edt_Nsrsbh"), QStringLiteral("纳税人识别号"), 20, 0, 1, true);
    edt_IDNum = edit(QStringLiteral("edt_IDNum"), QStringLiteral("证件号码"), 18, 0, 2, true);
    btn_Query = Button(QStringLiteral("btn_Query"), QStringLiteral("身  份  验  证"), panel);
    // Placed in column 6, past the three caption-field pairs.
    grid->addWidget(btn_Query, 0, 6);
    edt_Nsrmc = edit(QStringLiteral("edt_Nsrmc"), QStringLiteral("纳税人名称"), 80, 1, 0);
    cbb_Gbhy = combo(QStringLiteral("cbb_Gbhy"), QStringLiteral("行业代码"), 1, 1);
    edt_Lxdh = edit(QStringLiteral("edt_Lxdh"), QStringLiteral("联系电话"), 20, 1, 2, true);
    cbb_Djzclx = combo(QStringLiteral("cbb_Djzclx"), QStringLiteral("注册类型代码"), 2, 0);
    edt_Lxdz = edit(QStringLiteral("edt_Lxdz"), QStringLiteral("地址"), 80, 2, 1, false, 2);
    cbb_Hymx = combo(QStringLiteral("cbb_Hymx"), QStringLiteral("行业明细"), 3, 0);
    edt_Postcode = edit(QStringLiteral("edt_Postcode"), QStringLiteral("邮政编码"), 6, 3, 1);
    // Industry detail and postcode start hidden, and the variants that need them show them.
    hide({cbb_Hymx, edt_Postcode});

    startPanel(QStringLiteral("pnl_Clxx"), QStringLiteral("车辆基本信息（请直接输入【车辆识别代码】进行【获取车辆信息】操作）"));
    pnl_Clxx = panel;
    edt_Clsbdm = edit(QStringLiteral("edt_Clsbdm"), QStringLiteral("车辆识别代码"), 17, 0, 0, true);
    btn_Tjsh = Button(QStringLiteral("btn_Tjsh"), QStringLiteral("获  取  车  辆  信  息"), panel);
    grid->addWidget(btn_Tjsh, 0, 2, 1, 2);
    edt_Clhgzbh = edit(QStringLiteral("edt_Clhgzbh"), QStringLiteral("合格证编号（或货物进口证明书号）"), 50, 0, 2);
    edt_Cp = edit(QStringLiteral("edt_Cp"), QStringLiteral("厂牌"), 50, 1, 0);
    cbb_Cdsx = combo(QStringLiteral("cbb_Cdsx"), QStringLiteral("产地属性"), 1, 1);
    cbb_Cllb = combo(QStringLiteral("cbb_Cllb"), QStringLiteral("车辆类别代码"), 1, 2);
    edt_Fdjhm = edit(QStringLiteral("edt_Fdjhm"), QStringLiteral("发动机号"), 50, 2, 0);
    edt_Dw = edit(QStringLiteral("edt_Dw"), QStringLiteral("吨位（KG）"), 20, 2, 1);
    cbb_Cllx = combo(QStringLiteral("cbb_Cllx"), QStringLiteral("车辆类型"), 2, 2);
    cbb_Rlnyzl = combo(QStringLiteral("cbb_Rlnyzl"), QStringLiteral("燃料（能源）种类"), 3, 0);
    edt_Zw = edit(QStringLiteral("edt_Zw"), QStringLiteral("座位"), 20, 3, 1);
    edt_Xh = edit(QStringLiteral("edt_Xh"), QStringLiteral("型号"), 50, 3, 2);
    edt_Pql = edit(QStringLiteral("edt_Pql"), QStringLiteral("排量（cc）"), 20, 4, 0);
    edt_Scqymc = edit(QStringLiteral("edt_Scqymc"), QStringLiteral("生产企业名称"), 80, 4, 1);
    dtpckr_Gzrq = date(QStringLiteral("dtpckr_Gzrq"), QStringLiteral("购置日期"), 4, 2);
    edt_Zypz = edit(QStringLiteral("edt_Zypz"), QStringLiteral("主要配置"), 255, 5, 0, false, 3);
    // Kept for the requests and the row; the variants show some of them.
    edt_Hdjsjg = edit(QStringLiteral("edt_Hdjsjg"), QStringLiteral("核定计税价格"), 14, 6, 0);
    edt_Zdjsjg = edit(QStringLiteral("edt_Zdjsjg"), QStringLiteral("最低计税价格"), 14, 6, 1);
    edt_Jdcjshj = edit(QStringLiteral("edt_Jdcjshj"), QStringLiteral("机动车销售统一发票不含税价税合计"), 14, 6, 2);
    cbb_Sblx = combo(QStringLiteral("cbb_Sblx"), QStringLiteral("申报类型"), 7, 0);
    cbb_Tslx = combo(QStringLiteral("cbb_Tslx"), QStringLiteral("退税类型"), 7, 1);
    cbb_Jsfs = combo(QStringLiteral("cbb_Jsfs"), QStringLiteral("计税方式"), 7, 2);
    cbb_Bslx = combo(QStringLiteral("cbb_Bslx"), QStringLiteral("补税类型"), 8, 0);
    cbb_Tsjslx = combo(QStringLiteral("cbb_Tsjslx"), QStringLiteral("特殊计税类型"), 8, 1);
    cbb_Qclxdm = combo(QStringLiteral("cbb_Qclxdm"), QStringLiteral("新能源汽车类型代码"), 8, 2);
    cbb_Dzxxlx = combo(QStringLiteral("cbb_Dzxxlx"), QStringLiteral("无车辆合格证电子信息类型"), 9, 0);
    dtpckr_Ccnssbrq = date(QStringLiteral("dtpckr_Ccnssbrq"), QStringLiteral("初次纳税申报日期"), 9, 1);
    dtpckr_Xsrq = date(QStringLiteral("dtpckr_Xsrq"), QStringLiteral("免税条件消失日期"), 9, 2);
    edt_Ywszmhm = edit(QStringLiteral("edt_Ywszmhm"), QStringLiteral("原完税证明号码"), 50, 10, 0);
    cbb_Mjtj = combo(QStringLiteral("cbb_Mjtj"), QStringLiteral("免（减）税条件"), 10, 1);
    // The vehicle comes from its lookup: only its code and the purchase date are typed.
    for (QWidget *fetched : vehicleFields())
        fetched->setEnabled(false);
    // These are fields only some variants use; they stay hidden until a variant shows them.
    hide({edt_Hdjsjg, edt_Zdjsjg, edt_Jdcjshj, cbb_Sblx, cbb_Tslx, cbb_Jsfs, cbb_Bslx, cbb_Tsjslx, cbb_Qclxdm, cbb_Dzxxlx,
          dtpckr_Ccnssbrq, dtpckr_Xsrq, edt_Ywszmhm, cbb_Mjtj});

    startPanel(QStringLiteral("pnl_Jgxx"), QStringLiteral("车辆价格信息"));
    pnl_Jgxx = panel;
    // Kept so ShowPurchasePlace can move the extra-charges box within this grid.
    priceGrid_ = grid;
    auto *placeLabel = Caption(QStringLiteral("购置地属性"), false, panel);
    placeLabel->setObjectName(QStringLiteral("lbl_Gzdsx"));
    auto *places = new QWidget(panel);
    places->setObjectName(QStringLiteral("pnl_Gzdsx"));
    auto *placeRow = new QHBoxLayout(places);
    placeRow->setContentsMargins(0, 0, 0, 0);
    rb_Jn = new QRadioButton(QStringLiteral("境内"), places);
    rb_Jn->setObjectName(QStringLiteral("rb_Jn"));
    rb_Jn->setAccessibleName(QStringLiteral("购置地属性 境内"));
    rb_Jw = new QRadioButton(QStringLiteral("境外"), places);
    rb_Jw->setObjectName(QStringLiteral("rb_Jw"));
    rb_Jw->setAccessibleName(QStringLiteral("购置地属性 境外"));
    placeRow->addWidget(rb_Jn);
    placeRow->addWidget(rb_Jw);
    placeRow->addStretch(1);
    // The group keeps the two radio buttons exclusive, and domestic is the starting choice.
    placeGroup_ = new QButtonGroup(this);
    placeGroup_->addButton(rb_Jn);
    placeGroup_->addButton(rb_Jw);
    rb_Jn->setChecked(true);
    grid->addWidget(placeLabel, 0, 0);
    grid->addWidget(places, 0, 1);
    // Starts at row 0 beside the radio buttons, where ShowPurchasePlace puts it for a domestic
    // purchase.
    edt_Jwfy = amount(QStringLiteral("edt_Jwfy"), QStringLiteral("价外费用合计"), 0, 1);
    edt_Fpdm = edit(QStringLiteral("edt_Fpdm"), QStringLiteral("机动车销售统一发票代码"), 12, 1, 0);
    edt_Fphm = edit(QStringLiteral("edt_Fphm"), QStringLiteral("机动车销售统一发票号码"), 20, 1, 1);
    dtpckr_Fpkjrq = date(QStringLiteral("dtpckr_Fpkjrq"), QStringLiteral("发票开具日期"), 1, 2);
    edt_Bhsjg = amount(QStringLiteral("edt_Bhsjg"), QStringLiteral("机动车销售统一发票不含税价格"), 2, 0);
    edt_hsjg = amount(QStringLiteral("edt_hsjg"), QStringLiteral("机动车销售统一发票含税价格"), 2, 1);
    edt_Gsjkshm = edit(QStringLiteral("edt_Gsjkshm"), QStringLiteral("海关关税专用缴款书（或进出口货物征免税证明）号码"), 20, 3, 0);
    edt_Xfsjkshm = edit(QStringLiteral("edt_Xfsjkshm"), QStringLiteral("海关代征消费税专用缴款书号码"), 20, 3, 2);
    edt_Wsjg = amount(QStringLiteral("edt_Wsjg"), QStringLiteral("关税完税价格"), 4, 0);
    edt_Gs = amount(QStringLiteral("edt_Gs"), QStringLiteral("关税"), 4, 1);
    edt_Xfs = amount(QStringLiteral("edt_Xfs"), QStringLiteral("消费税"), 4, 2);
    edtqtyxpzmc = edit(QStringLiteral("edtqtyxpzmc"), QStringLiteral("其他有效凭证名称"), 80, 5, 0);
    edtqtyxpzhm = edit(QStringLiteral("edtqtyxpzhm"), QStringLiteral("其他有效凭证号码"), 50, 5, 1);
    edtqtyxpzjg = amount(QStringLiteral("edtqtyxpzjg"), QStringLiteral("其他有效凭证价格"), 5, 2);
    // These names have no underscore, so the caption names place built, e.g. lbledtqtyxpzmc, are
    // replaced by lbl plus the name after its first three characters, giving lblqtyxpzmc.
    for (QLineEdit *box : {edtqtyxpzmc, edtqtyxpzhm, edtqtyxpzjg})
        captions_.value(box)->setObjectName(QStringLiteral("lbl") + box->objectName().mid(3));
    hide({edtqtyxpzmc, edtqtyxpzhm, edtqtyxpzjg});
    // Paper invoices have an 8-digit number and a 12-digit code; fully digital ones have a
    // 20-digit number and no code.
    edt_Fphm->setPlaceholderText(QStringLiteral("纸质发票8位；数电发票20位"));
    edt_Fpdm->setPlaceholderText(QStringLiteral("纸质发票12位；数电发票不填"));

    startPanel(QStringLiteral("pnl_Skjs"), QStringLiteral("税款计算信息"));
    pnl_Skjs = panel;
    edt_Sbjsjg = amount(QStringLiteral("edt_Sbjsjg"), QStringLiteral("申报计税价格"), 0, 0);
    cbb_Sl = combo(QStringLiteral("cbb_Sl"), QStringLiteral("税率"), 0, 1);
    dtpckr_Xjrq = date(QStringLiteral("dtpckr_Xjrq"), QStringLiteral("税款限缴日期"), 0, 2);
    edt_Ynse = amount(QStringLiteral("edt_Ynse"), QStringLiteral("应纳税额"), 1, 0);
    edt_Mjse = amount(QStringLiteral("edt_Mjse"), QStringLiteral("免减税额"), 1, 1);
    edt_Znj = amount(QStringLiteral("edt_Znj"), QStringLiteral("滞纳金金额"), 1, 2);
    edt_Yjjhj = amount(QStringLiteral("edt_Yjjhj"), QStringLiteral("应缴交合计"), 2, 0);
    lbl_Sbqx = new QLabel(panel);
    lbl_Sbqx->setObjectName(QStringLiteral("lbl_Sbqx"));
    grid->addWidget(lbl_Sbqx, 2, 2, 1, 4);
    edt_Ybtse = amount(QStringLiteral("edt_Ybtse"), QStringLiteral("应补（退）税额"), 3, 0);
    edt_Yjse = amount(QStringLiteral("edt_Yjse"), QStringLiteral("已缴税额"), 3, 1);
    edt_Jsjg = amount(QStringLiteral("edt_Jsjg"), QStringLiteral("计税价格"), 3, 2);
    hide({edt_Ybtse, edt_Yjse, edt_Jsjg});
    // The tax figures come from the calculation service, so none of them can be edited.
    for (QWidget *figure : {static_cast<QWidget *>(edt_Sbjsjg), static_cast<QWidget *>(cbb_Sl),
                            static_cast<QWidget *>(dtpckr_Xjrq), static_cast<QWidget *>(edt_Ynse),
                            static_cast<QWidget *>(edt_Mjse), static_cast<QWidget *>(edt_Znj),
                            static_cast<QWidget *>(edt_Yjjhj), static_cast<QWidget *>(edt_Ybtse),
                            static_cast<QWidget *>(edt_Yjse), static_cast<QWidget *>(edt_Jsjg)})
        figure->setEnabled(false);

    startPanel(QStringLiteral("pnl_Dlrxx"), QStringLiteral("代理人信息"));
    pnl_Dlrxx = panel;
    edt_Dlrmc = edit(QStringLiteral("edt_Dlrmc"), QStringLiteral("代理人名称"), 80, 0, 0);
    edt_Dlrlxdh = edit(QStringLiteral("edt_Dlrlxdh"), QStringLiteral("经办人联系电话"), 20, 0, 1);
    edt_Dlrlxdz = edit(QStringLiteral("edt_Dlrlxdz"), QStringLiteral("代理人联系地址"), 255, 0, 2);
    cbb_Dlrsfzjzl = combo(QStringLiteral("cbb_Dlrsfzjzl"), QStringLiteral("经办人证件名称"), 1, 0);
    edt_Dlrsfzjhm = edit(QStringLiteral("edt_Dlrsfzjhm"), QStringLiteral("经办人证件号码"), 18, 1, 1);
    edt_Dljbr = edit(QStringLiteral("edt_Dljbr"), QStringLiteral("经办人姓名"), 80, 1, 2);
    edt_Slr = edit(QStringLiteral("edt_Slr"), QStringLiteral("受理人"), 50, 2, 0);
    dtpckr_Slrq = date(QStringLiteral("dtpckr_Slrq"), QStringLiteral("受理日期"), 2, 1);
    hide({edt_Slr, dtpckr_Slrq});

    startPanel(QStringLiteral("pnl_Bsdt"), QStringLiteral("办税服务厅信息"));
    pnl_Bsdt = panel;
    cbb_Bsdt = combo(QStringLiteral("cbb_Bsdt"), QStringLiteral("办税服务厅名称"), 0, 0);
    // The stretch keeps the panels at the top of the scrolled column.
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scb_Form"));
    // The content is resized to the scroll area, so it scrolls only when it needs more room than
    // the area has.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("pnl_Buttons"));
    auto *buttons = new QHBoxLayout(bar);
    buttons->addStretch(1);
    btn_Reset = Button(QStringLiteral("btn_Reset"), QStringLiteral("重    置"), bar);
    btn_Save = Button(QStringLiteral("btn_Save"), QStringLiteral("保    存"), bar);
    btn_Js = Button(QStringLiteral("btn_Js"), QStringLiteral("计    税"), bar);
    btn_Sb = Button(QStringLiteral("btn_Sb"), QStringLiteral("申    报"), bar);
    btn_Print = Button(QStringLiteral("btn_Print"), QStringLiteral("打    印"), bar);
    for (QPushButton *button : {btn_Reset, btn_Save, btn_Js, btn_Sb, btn_Print})
        buttons->addWidget(button);
    buttons->addStretch(1);

    auto *left = new QWidget;
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(scroll, 1);
    leftColumn->addWidget(bar);

    web_Tbsm = new QTextBrowser;
    web_Tbsm->setObjectName(QStringLiteral("web_Tbsm"));
    web_Tbsm->setAccessibleName(QStringLiteral("填表说明"));
    // Links in the instructions page are not handed to the system's browser.
    web_Tbsm->setOpenExternalLinks(false);
    web_Tbsm->setMinimumWidth(320);

    auto *split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("spl_Form"));
    split->addWidget(left);
    split->addWidget(web_Tbsm);
    // The form takes three parts of the width to the instructions' one.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);
    resize(1180, 760);
}

void Tfrm_Cgssb_Base::setShown(QWidget *control, bool shown)
{
    // The caption follows its control's visibility; controls placed without a caption are toggled
    // alone.
    control->setVisible(shown);
    if (QLabel *label = captions_.value(control))
        label->setVisible(shown);
}

void Tfrm_Cgssb_Base::markRequired(QWidget *control)
{
    // Rebuilds the caption from the control's accessible name, which place set to the caption
    // text, and adds the red asterisk.
    if (QLabel *label = captions_.value(control))
        label->setText(control->accessibleName().toHtmlEscaped() + QStringLiteral("<span style=\"color:#d11\">*</span>"));
}

QGridLayout *Tfrm_Cgssb_Base::gridOf(QGroupBox *panel)
{
    // The static_cast holds for panels made by startPanel, whose layout is the QGridLayout created
    // with them.
    return static_cast<QGridLayout *>(panel->layout());
}

QList<QWidget *> Tfrm_Cgssb_Base::vehicleFields() const
{
    // These are the fields a lookup fills. BuildForm disables them all, and ShowVehicle reopens
    // the origin box when the server left it empty.
    return {edt_Clhgzbh, edt_Cp, cbb_Cdsx, cbb_Dzxxlx, cbb_Cllb, edt_Fdjhm, edt_Dw, cbb_Cllx, cbb_Rlnyzl, edt_Zw,
            edt_Xh, edt_Pql, edt_Scqymc, edt_Zypz, cbb_Qclxdm};
}

ServiceStep Tfrm_Cgssb_Base::Step(const QString &serviceCode, CallKind kind, const QString &waitText) const
{
    // Each service step carries the session's full-process flag, and AdjustStep then lets the
    // window change the step before it runs.
    ServiceStep step = SessionServiceStep(serviceCode, kind, waitText, FullProcessFlag());
    AdjustStep(step);
    return step;
}

bool Tfrm_Cgssb_Base::HallOpen() const
{
    // The hall box stays open unless the window sets the hall for full-process use and the flag is
    // Y; if either condition is false, it is open.
    return !FullProcessSetsHall() || FullProcessFlag() != QLatin1String("Y");
}

QString Tfrm_Cgssb_Base::InstructionsPage() const
{
    return QString::fromUtf16(kInstructionsPage);
}

void Tfrm_Cgssb_Base::InstallFilters()
{
    // Enter in the taxpayer number verifies, locking the identity only when
    // EnterInTaxpayerNumberLocks says so. Enter in the document number verifies without locking.
    // Enter in the vehicle code runs the lookup with byEnter set.
    InstallKeyFilter(edt_Nsrsbh, KeyFilterKind::TaxpayerNumber, [this] { VerifyIdentity(EnterInTaxpayerNumberLocks()); });
    InstallKeyFilter(edt_IDNum, KeyFilterKind::IdNumber, [this] { VerifyIdentity(false); });
    InstallKeyFilter(edt_Clsbdm, KeyFilterKind::TaxpayerNumber, [this] { LookUpVehicle(true); });
    // Enter in the phone box moves focus on instead of starting a step.
    InstallKeyFilter(edt_Lxdh, KeyFilterKind::Phone, FocusNextOnEnter(edt_Lxdh));
    InstallKeyFilter(edt_Dlrlxdh, KeyFilterKind::Phone);
    InstallKeyFilter(edt_Postcode, KeyFilterKind::Postcode);
    InstallKeyFilter(edt_Fpdm, KeyFilterKind::Digits);
    InstallKeyFilter(edt_Fphm, KeyFilterKind::Digits);
    InstallKeyFilter(edt_Gsjkshm, KeyFilterKind::DigitsTypedOnly);
    InstallKeyFilter(edt_Xfsjkshm, KeyFilterKind::DigitsTypedOnly);
    InstallKeyFilter(edt_Dlrsfzjhm, KeyFilterKind::IdNumber);
    for (QLineEdit *name : {edt_Lxdz, edt_Dljbr, edt_Dlrlxdz, edt_Dlrmc})
        InstallKeyFilter(name, KeyFilterKind::Name);
    for (QLineEdit *money : {edt_Bhsjg, edt_hsjg, edt_Jwfy, edt_Wsjg, edt_Gs, edt_Xfs, edt_Jdcjshj, edtqtyxpzjg})
        InstallDecimalKeyFilter(money, 2, 14);
    for (QLineEdit *voucher : {edtqtyxpzmc, edtqtyxpzhm})
        InstallKeyFilter(voucher, KeyFilterKind::Name);
}

void Tfrm_Cgssb_Base::WireHandlers()
{
    // Clicks go to the step handlers; edits go to the invalidation handlers further down.
    connect(btn_Query, &QPushButton::clicked, this, &Tfrm_Cgssb_Base::btn_QueryClick);
    connect(btn_Tjsh, &QPushButton::clicked, this, &Tfrm_Cgssb_Base::btn_TjshClick);
    connect(btn_Js, &QPushButton::clicked, this, &Tfrm_Cgssb_Base::btn_JsClick);
    connect(btn_Save, &QPushButton::clicked, this, &Tfrm_Cgssb_Base::btn_SaveClick);
    connect(btn_Sb, &QPushButton::clicked, this, &Tfrm_Cgssb_Base::btn_SbClick);
    connect(btn_Print, &QPushButton::clicked, this, &Tfrm_Cgssb_Base::btn_PrintClick);
    connect(btn_Reset, &QPushButton::clicked, this, &Tfrm_Cgssb_Base::btn_ResetClick);
    // activated: the user's choice only, not the window's own selection.
    connect(cbb_Bsdt, &QComboBox::activated, this, &Tfrm_Cgssb_Base::cbb_BsdtChange);
    connect(cbb_IDType, &QComboBox::activated, this, &Tfrm_Cgssb_Base::cbb_IDTypeChange);
    // toggled fires for the button turned off as well, so only the one turned on shows its
    // purchase place.
    connect(rb_Jn, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rb_JnClick();
    });
    connect(rb_Jw, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rb_JwClick();
    });
    // A changed price without tax refills the totals derived from it.
    connect(edt_Bhsjg, &QLineEdit::textChanged, this, &Tfrm_Cgssb_Base::edt_BhsjgChange);

    // What identity verification sent: editing it makes the buyer unverified.
    for (QLineEdit *box : {edt_Nsrsbh, edt_IDNum, edt_Nsrmc})
        connect(box, &QLineEdit::textChanged, this, &Tfrm_Cgssb_Base::BuyerEdited);
    // Unlike the activated connection, currentIndexChanged also fires for the window's own
    // selections, which BuyerEdited then ignores through filling_.
    connect(cbb_IDType, &QComboBox::currentIndexChanged, this, &Tfrm_Cgssb_Base::BuyerEdited);
    // The vehicle fetched for another code is not this vehicle.
    connect(edt_Clsbdm, &QLineEdit::textChanged, this, [this] {
        // Ignored while the window writes the code itself, e.g. from a lookup answer.
        if (filling_ > 0)
            return;
        vehicleFetched_ = false;
        InvalidateCalculation();
    });
    // Everything else the calculation or the filing sends: a figure computed
    // from other values is no figure for these.
    for (QLineEdit *box : {edt_Lxdh, edt_Lxdz, edt_Postcode, edt_Clhgzbh, edt_Cp, edt_Fdjhm, edt_Dw, edt_Zw, edt_Xh,
                           edt_Pql, edt_Scqymc, edt_Zypz, edt_Hdjsjg, edt_Zdjsjg, edt_Ywszmhm, edt_Jwfy, edt_Fpdm,
                           edt_Fphm, edt_Bhsjg, edt_Gsjkshm, edt_Wsjg, edt_Gs, edt_Xfs, edt_Xfsjkshm, edt_Dlrmc,
                           edt_Dlrlxdh, edt_Dlrlxdz, edt_Dljbr})
        connect(box, &QLineEdit::textChanged, this, &Tfrm_Cgssb_Base::CalculationFieldEdited);
    // Combo and date changes invalidate the calculation the same way text edits do.
    for (QComboBox *box : {cbb_Gbhy, cbb_Hymx, cbb_Djzclx, cbb_Cdsx, cbb_Cllb, cbb_Cllx, cbb_Rlnyzl, cbb_Sblx, cbb_Tslx,
                           cbb_Jsfs, cbb_Bslx, cbb_Tsjslx, cbb_Qclxdm, cbb_Mjtj})
        connect(box, &QComboBox::currentIndexChanged, this, &Tfrm_Cgssb_Base::CalculationFieldEdited);
    for (QDateEdit *box : {dtpckr_Gzrq, dtpckr_Fpkjrq, dtpckr_Ccnssbrq, dtpckr_Xsrq, dtpckr_Slrq})
        connect(box, &QDateEdit::dateChanged, this, &Tfrm_Cgssb_Base::CalculationFieldEdited);
    // One handler on rb_Jn covers both directions, since switching to abroad toggles rb_Jn off.
    connect(rb_Jn, &QRadioButton::toggled, this, &Tfrm_Cgssb_Base::CalculationFieldEdited);
}

// --- Values ---------------------------------------------------------------

QString Tfrm_Cgssb_Base::ComboName(const QComboBox *box)
{
    // Index 0 (the placeholder) and -1 (an empty combo) both read as no choice, the empty string.
    return box->currentIndex() > 0 ? box->currentText() : QString();
}

void Tfrm_Cgssb_Base::SelectName(QComboBox *box, const QString &name)
{
    // A name not in the list, an empty name, or the placeholder's own text all select index 0, so
    // a code the dictionary cannot map shows as unchosen.
    const int index = name.isEmpty() ? -1 : box->findText(name);
    box->setCurrentIndex(index > 0 ? index : 0);
}

QString Tfrm_Cgssb_Base::IdTypeCode() const
{
    // Maps the chosen document name back to its code in this window kind's document list.
    return DdUtil().NameToCode(IdTypeList(kind_), ComboName(cbb_IDType));
}

void Tfrm_Cgssb_Base::BindFields()
{
    using F = DeclarationFields;
    // These are pointer-to-member tables: Fields reads through them and ShowFields writes through
    // them, so a box added here is read and shown with no further code.
    texts_ = {
        {edt_Nsrsbh, &F::nsrsbh},   {edt_IDNum, &F::idNum},       {edt_Nsrmc, &F::nsrmc},     {edt_Lxdh, &F::lxdh},
        {edt_Lxdz, &F::lxdz},       {edt_Postcode, &F::postcode}, {edt_Clsbdm, &F::clsbdm},   {edt_Clhgzbh, &F::hgzbh},
        {edt_Cp, &F::cp},           {edt_Fdjhm, &F::fdjhm},       {edt_Dw, &F::dw},           {edt_Zw, &F::zw},
        {edt_Xh, &F::xh},           {edt_Pql, &F::pql},           {edt_Scqymc, &F::scqymc},   {edt_Zypz, &F::zypz},
        {edt_Hdjsjg, &F::hdjsjg},   {edt_Zdjsjg, &F::zdjsjg},     {edt_Ywszmhm, &F::ywszmhm}, {edt_Jwfy, &F::jwfy},
        {edt_Fpdm, &F::fpdm},       {edt_Fphm, &F::fphm},         {edt_Bhsjg, &F::bhsjg},     {edt_hsjg, &F::hsjg},
        {edt_Jdcjshj, &F::jdcjshj}, {edt_Gsjkshm, &F::gsjkshm},   {edt_Wsjg, &F::wsjg},       {edt_Gs, &F::gs},
        {edt_Xfs, &F::xfs},         {edt_Xfsjkshm, &F::xfsjkshm}, {edt_Sbjsjg, &F::sbjsjg},   {edt_Ynse, &F::ynse},
        {edt_Znj, &F::znj},         {edt_Yjjhj, &F::yjjhj},       {edt_Mjse, &F::mjse},       {edt_Ybtse, &F::ybtse},
        {edt_Yjse, &F::yjse},       {edt_Jsjg, &F::jsjg},         {edt_Dlrmc, &F::dlrmc},     {edt_Dlrlxdh, &F::dlrlxdh},
        {edt_Dlrlxdz, &F::dlrlxdz}, {edt_Dlrsfzjhm, &F::dlrsfzjhm}, {edt_Dljbr, &F::dljbr},   {edt_Slr, &F::slr},
        {edtqtyxpzmc, &F::qtyxpzmc}, {edtqtyxpzhm, &F::qtyxpzhm},   {edtqtyxpzjg, &F::qtyxpzjg},
    };
    // Combos are stored by the chosen name, not by index.
    names_ = {
        {cbb_IDType, &F::idType}, {cbb_Gbhy, &F::gbhy},     {cbb_Djzclx, &F::djzclx}, {cbb_Hymx, &F::hymx},
        {cbb_Cdsx, &F::cdsx},     {cbb_Cllb, &F::cllb},     {cbb_Cllx, &F::cllx},     {cbb_Rlnyzl, &F::rlnyzl},
        {cbb_Sblx, &F::sblx},     {cbb_Tslx, &F::tslx},     {cbb_Jsfs, &F::jsfs},     {cbb_Bslx, &F::bslx},
        {cbb_Tsjslx, &F::tsjslx}, {cbb_Qclxdm, &F::qclxdm}, {cbb_Dzxxlx, &F::dzxxlx}, {cbb_Mjtj, &F::mjtj},
        {cbb_Sl, &F::sl},         {cbb_Dlrsfzjzl, &F::dlrsfzjzl}, {cbb_Bsdt, &F::bsdt},
    };
    dates_ = {
        {dtpckr_Gzrq, &F::gzrq}, {dtpckr_Ccnssbrq, &F::ccnssbrq}, {dtpckr_Xsrq, &F::xsrq},
        {dtpckr_Fpkjrq, &F::fpkjrq}, {dtpckr_Xjrq, &F::xjrq}, {dtpckr_Slrq, &F::slrq},
    };
}

DeclarationFields Tfrm_Cgssb_Base::Fields() const
{
    DeclarationFields f;
    // f.*field picks the struct member that the table pairs with this box.
    for (const auto &[box, field] : texts_)
        f.*field = box->text();
    for (const auto &[box, field] : names_)
        f.*field = ComboName(box);
    for (const auto &[box, field] : dates_)
        f.*field = box->date();
    // A deadline the window hides is none.
    if (dtpckr_Xjrq->isHidden())
        f.xjrq = QDate();
    // If neither radio is checked the place is None, which ShowFields treats as domestic.
    f.place = rb_Jn->isChecked() ? PurchasePlace::Domestic : rb_Jw->isChecked() ? PurchasePlace::Abroad : PurchasePlace::None;
    return f;
}

void Tfrm_Cgssb_Base::ShowFields(const DeclarationFields &f)
{
    // The guard keeps the edits below from clearing verification, lookup or calculation. The place
    // is set first so the price boxes the record needs are shown.
    const Filling filling(this);
    (f.place == PurchasePlace::Abroad ? rb_Jw : rb_Jn)->setChecked(true);
    ShowPurchasePlace(f.place == PurchasePlace::Abroad ? PurchasePlace::Abroad : PurchasePlace::Domestic);
    for (const auto &[box, field] : names_)
        SelectName(box, f.*field);
    for (const auto &[box, field] : texts_)
        box->setText(f.*field);
    // A date the record lacks shows as today, since a date edit cannot be empty; the payment
    // deadline is also hidden when the record has none.
    const QDate today = clock().today();
    for (const auto &[box, field] : dates_)
        box->setDate((f.*field).isValid() ? f.*field : today);
    setShown(dtpckr_Xjrq, f.xjrq.isValid());
}

RuleContext Tfrm_Cgssb_Base::ruleContext(const DeclarationFields &fields) const
{
    const SessionContext &s = session();
    // The last member tells the rules whether industry detail is shown and so must be checked.
    return RuleContext{fields,          IdTypeCode(),    s.NSRSF,    FullProcessFlag(), verified_,
                       vehicleFetched_, clock().today(), vatFactor_, !cbb_Hymx->isHidden()};
}

bool Tfrm_Cgssb_Base::passes(const QList<Rule> &rules, const DeclarationFields &fields)
{
    // AskConfirm lets a rule put a question to the user; the first failing rule decides the
    // message and the focus.
    const std::optional<RuleFailure> failure = FirstFailure(rules, ruleContext(fields), &AskConfirm);
    if (!failure)
        return true;
    // The failure names its focus control by object name. A control hidden in this variant gets no
    // focus, and the message is shown without one.
    QWidget *focus = failure->focus.isEmpty() ? nullptr : findChild<QWidget *>(failure->focus);
    if (focus && !focus->isVisibleTo(this))
        focus = nullptr;
    if (!failure->message.isEmpty())
        ShowInfo(failure->message, focus);
    else if (focus)
        focus->setFocus();
    return false;
}

DeclarationOwner Tfrm_Cgssb_Base::owner() const
{
    const SessionContext &s = session();
    // This is the owner key of stored rows: the session's taxpayer kind, number and document
    // number, plus the full-process flag.
    return {s.NSRSF, s.NSRSBH, s.SFZJHM, FullProcessFlag()};
}

// --- W1: opening ------------------------------------------------------------

void Tfrm_Cgssb_Base::showEvent(QShowEvent *event)
{
    TForm_MDIChild::showEvent(event);
    // FormShow runs once, on the first show. ShowDeclaration sets shown_ too, so a window filled
    // before it is shown is not cleared again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfrm_Cgssb_Base::FormShow()
{
    const Filling filling(this);
    FillCombos();
    FillHalls();
    const QString page = InstructionsPage();
    // The browser is hidden when the window has no page, and left empty when the page file is
    // missing.
    web_Tbsm->setVisible(!page.isEmpty());
    if (!page.isEmpty() && QFileInfo::exists(appDirectory() + page))
        web_Tbsm->setSource(QUrl::fromLocalFile(appDirectory() + page));
    ClearFields();
    // An NSRSF of 1 in the session marks a natural person, whose identity is filled from the
    // session.
    if (session().NSRSF == QLatin1String("1"))
        PrefillNaturalPerson();
    PrefillAccountDefaults();
    // Variants that may print before filing open print here; the others open it only once filed,
    // through LockFiled.
    btn_Print->setEnabled(PrintOpenBeforeFiling());
}

void Tfrm_Cgssb_Base::FillCombos()
{
    const TDdUtil &dict = DdUtil();
    const QString idList = IdTypeList(kind_);
    // Every combo starts with the placeholder, followed by the dictionary's names for its list.
    auto fill = [&](QComboBox *box, const QString &list) {
        QStringList names{kChoose};
        dict.ListNames(list, names);
        box->clear();
        box->addItems(names);
    };
    fill(cbb_IDType, idList);
    fill(cbb_Gbhy, QStringLiteral("gbhy"));
    fill(cbb_Djzclx, QStringLiteral("djzclx"));
    fill(cbb_Hymx, QStringLiteral("hymx"));
    fill(cbb_Cdsx, QStringLiteral("cdsx"));
    fill(cbb_Cllb, QStringLiteral("cllb"));
    fill(cbb_Cllx, QStringLiteral("cllx"));
    fill(cbb_Rlnyzl, QStringLiteral("rlnyzl"));
    fill(cbb_Sblx, QStringLiteral("sblx"));
    fill(cbb_Tslx, QStringLiteral("tslx"));
    fill(cbb_Jsfs, QStringLiteral("jsfs"));
    fill(cbb_Bslx, QStringLiteral("bslx"));
    fill(cbb_Tsjslx, QStringLiteral("tsjslx"));
    fill(cbb_Qclxdm, QStringLiteral("xnyqclxdm"));
    fill(cbb_Dzxxlx, QStringLiteral("dzxxlx"));
    fill(cbb_Mjtj, QStringLiteral("mjstj"));
    fill(cbb_Sl, QStringLiteral("sl"));
    fill(cbb_Dlrsfzjzl, idList);
    // A handler is a person: no organisation's document.
    for (const QString &organisation : {kTaxpayerNumberName, QStringLiteral("组织机构代码证")}) {
        // Names missing from the list are skipped; removal only ever takes an item after the
        // placeholder.
        const int index = cbb_Dlrsfzjzl->findText(organisation);
        if (index > 0)
            cbb_Dlrsfzjzl->removeItem(index);
    }
    // The dropdowns of these lists are widened to fit their longest names.
    for (QComboBox *box : {cbb_IDType, cbb_Djzclx, cbb_Gbhy, cbb_Hymx})
        FitDropDownWidth(box);
}

void Tfrm_Cgssb_Base::FillHalls()
{
    cbb_Bsdt->clear();
    cbb_Bsdt->addItem(kChoose);
    // On a database failure only the placeholder is left, and no hall is chosen.
    const std::optional<QList<TBsfwdtxx>> halls = LoadHalls();
    if (!halls) {
        ShowInfo(kDbFailedMessage);
        return;
    }
    int chosen = 0;
    for (const TBsfwdtxx &hall : *halls) {
        cbb_Bsdt->addItem(hall.swjgmc);
        // The first hall flagged mrbs 1 is preselected; with none flagged, the placeholder stays.
        if (hall.mrbs == QLatin1String("1") && chosen == 0)
            chosen = cbb_Bsdt->count() - 1;
    }
    cbb_Bsdt->setCurrentIndex(chosen);
}

void Tfrm_Cgssb_Base::PrefillNaturalPerson()
{
    const SessionContext &s = session();
    const TDdUtil &dict = DdUtil();
    // The buyer's identity and contact come from the session; the document type is selected only
    // when the session has one.
    edt_Nsrsbh->setText(s.NSRSBH);
    edt_Nsrmc->setText(s.NSRMC);
    if (!s.SFZJLX.isEmpty())
        SelectName(cbb_IDType, dict.CodeToName(IdTypeList(kind_), s.SFZJLX));
    edt_Lxdh->setText(s.LXDH);
    edt_Postcode->setText(s.YZBM);
    edt_IDNum->setText(s.SFZJHM);
    edt_Lxdz->setText(s.LXDZ);
    // The identity is locked, and the taxpayer number box is reopened when
    // PersonKeepsTaxpayerNumberOpen allows.
    for (QWidget *box : {static_cast<QWidget *>(cbb_IDType), static_cast<QWidget *>(edt_IDNum),
                         static_cast<QWidget *>(edt_Nsrsbh)})
        box->setEnabled(false);
    edt_Nsrsbh->setEnabled(PersonKeepsTaxpayerNumberOpen());
    // Industry, industry detail and registration type get fixed codes and are locked. This is
    // skipped only when the person's document is the taxpayer number and that box stays locked.
    if (PersonKeepsTaxpayerNumberOpen() || cbb_IDType->currentText() != kTaxpayerNumberName) {
        SelectName(cbb_Gbhy, dict.CodeToName(QStringLiteral("gbhy"), QStringLiteral("Z990")));
        SelectName(cbb_Hymx, dict.CodeToName(QStringLiteral("hymx"), QStringLiteral("Z990")));
        SelectName(cbb_Djzclx, dict.CodeToName(QStringLiteral("djzclx"), QStringLiteral("900")));
        for (QComboBox *box : {cbb_Gbhy, cbb_Hymx, cbb_Djzclx})
            box->setEnabled(false);
    }
}

void Tfrm_Cgssb_Base::PrefillAccountDefaults()
{
    const QString nsrsbh = session().NSRSBH;
    QString invoiceCode;
    bool found = false;
    const std::optional<QList<TDlrxx>> agents = QueryAgents(nsrsbh);
    const std::optional<QList<TJbrxx>> handlers = QueryHandlers(nsrsbh);
    // All three reads run before the check. A failure in any of them is reported once, and the
    // form is still filled from whatever the others returned.
    if (!LoadInvoiceCode(nsrsbh, invoiceCode, found) || !agents || !handlers)
        ShowInfo(kDbFailedMessage);
    // An account of fully digital invoices keeps no code.
    edt_Fpdm->setText(invoiceCode);
    // The first agent flagged mrbz Y and the first handler flagged mrbs 1 are filled in; with none
    // flagged, those boxes stay as they were.
    for (const TDlrxx &agent : agents.value_or(QList<TDlrxx>())) {
        if (agent.mrbz == QLatin1String("Y")) {
            edt_Dlrmc->setText(agent.dlrmc);
            edt_Dlrlxdz->setText(agent.dlrdz);
            break;
        }
    }
    for (const TJbrxx &handler : handlers.value_or(QList<TJbrxx>())) {
        if (handler.mrbs == QLatin1String("1")) {
            edt_Dljbr->setText(handler.jbr);
            SelectName(cbb_Dlrsfzjzl, DdUtil().CodeToName(IdTypeList(kind_), handler.sfzjdm));
            edt_Dlrsfzjhm->setText(handler.sfzjhm);
            edt_Dlrlxdh->setText(handler.dh);
            break;
        }
    }
    // A buyer filing for himself names his own agent and handler.
    pnl_Dlrxx->setEnabled(session().NSRSF == QLatin1String("1"));
}

// Clears the vehicle, price and tax parts. The buyer's boxes are left to the caller, since a
// natural person keeps his own.
void Tfrm_Cgssb_Base::ClearFields()
{
    const Filling filling(this);
    const QDate today = clock().today();
    for (QLineEdit *box : {edt_Clsbdm, edt_Clhgzbh, edt_Cp, edt_Fdjhm, edt_Dw, edt_Zw, edt_Xh, edt_Pql, edt_Scqymc,
                           edt_Zypz, edt_Hdjsjg, edt_Zdjsjg, edt_Ywszmhm, edt_Fpdm, edt_Fphm, edt_Gsjkshm, edt_Xfsjkshm})
        box->clear();
    for (QLineEdit *box : {edt_Jwfy, edt_Bhsjg, edt_hsjg, edt_Jdcjshj, edt_Wsjg, edt_Gs, edt_Xfs, edt_Sbjsjg, edt_Ynse,
                           edt_Znj, edt_Yjjhj, edt_Mjse, edt_Ybtse, edt_Yjse, edt_Jsjg})
        box->setText(kZeroAmount);
    for (QComboBox *box : {cbb_Cdsx, cbb_Cllb, cbb_Cllx, cbb_Rlnyzl, cbb_Tslx, cbb_Bslx, cbb_Tsjslx, cbb_Qclxdm,
                           cbb_Dzxxlx, cbb_Mjtj})
        box->setCurrentIndex(0);
    // Default indices are clamped to the list, e.g. a default of 3 in a two-item list selects
    // index 1. In an empty list count-1 is -1, which clears the selection.
    cbb_Sblx->setCurrentIndex(std::min(DefaultSblxIndex(), cbb_Sblx->count() - 1));
    cbb_Jsfs->setCurrentIndex(std::min(DefaultJsfsIndex(), cbb_Jsfs->count() - 1));
    // The rate starts at index 3, clamped the same way.
    cbb_Sl->setCurrentIndex(std::min(3, cbb_Sl->count() - 1));
    for (QDateEdit *box : {dtpckr_Gzrq, dtpckr_Fpkjrq, dtpckr_Xjrq, dtpckr_Ccnssbrq, dtpckr_Xsrq, dtpckr_Slrq})
        box->setDate(today);
    // The deadline is shown again, since ShowFields hides it for a record without one.
    setShown(dtpckr_Xjrq, true);
    lbl_Sbqx->clear();
    rb_Jn->setChecked(true);
    ShowPurchasePlace(PurchasePlace::Domestic);
    // The held calculation result is dropped along with the cleared figures.
    calculation_.reset();
}

// --- W2: identity verification -----------------------------------------------

void Tfrm_Cgssb_Base::btn_QueryClick()
{
    // The button always locks the identity once it is verified.
    VerifyIdentity(true);
}

void Tfrm_Cgssb_Base::VerifyIdentity(bool lockIdentity)
{
    // The button is disabled while the step runs so it cannot start twice. The scope guard
    // re-enables it on every return, including the early ones.
    btn_Query->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { btn_Query->setEnabled(true); });
    const DeclarationFields fields = Fields();
    // The identity rules run first; a failure shows its message and no request is sent.
    if (!passes(rules().identity, fields))
        return;
    ServiceStep step = Step(QStringLiteral("CG28"), CallKind::HallBound, QStringLiteral("身份验证中，请稍候"));
    step.subject = fields.nsrsbh;
    step.requestText = BuildCg28Request(fields.nsrsbh, fields.nsrmc, IdTypeCode(), fields.idNum);
    std::optional<IdentityResult> answer;
    // The callback counts only a verified answer as success. answer stays empty when the callback
    // never ran, and the method then returns without a message of its own.
    RunServiceStep(step, [&](const QString &file) {
        answer = ReadIdentityVerification(file, kind_);
        return answer->outcome == IdentityResult::Outcome::Verified;
    });
    if (!answer)
        return;
    // A refusal is shown, and a registration offer goes to OfferRegistration; neither changes
    // verified_.
    if (answer->outcome == IdentityResult::Outcome::Refused) {
        ShowInfo(answer->message);
        return;
    }
    if (answer->outcome == IdentityResult::Outcome::OfferRegistration) {
        OfferRegistration(answer->message);
        return;
    }
    buyer_ = answer->buyer;
    {
        // The fill runs under the guard so these edits do not call BuyerEdited and undo the
        // verification being set. Industry and registration type are mapped from the server's
        // codes.
        const Filling filling(this);
        const TDdUtil &dict = DdUtil();
        edt_Nsrsbh->setText(buyer_.nsrsbh);
        edt_Nsrmc->setText(buyer_.nsrmc);
        edt_Lxdh->setText(buyer_.lxdh);
        edt_Postcode->setText(buyer_.yzbm);
        edt_IDNum->setText(buyer_.sfzjhm);
        edt_Lxdz->setText(buyer_.lxdz);
        SelectName(cbb_Gbhy, dict.CodeToName(QStringLiteral("gbhy"), buyer_.hydm));
        SelectName(cbb_Hymx, dict.CodeToName(QStringLiteral("hymx"), buyer_.hydm));
        SelectName(cbb_Djzclx, dict.CodeToName(QStringLiteral("djzclx"), buyer_.djzclx));
    }
    // Another buyer: what was fetched and calculated was for the one before.
    vehicleFetched_ = false;
    InvalidateCalculation();
    // Set only after the fill, so the window ends in the verified state.
    verified_ = true;
    // lockIdentity is false for Enter in the document number, and for Enter in the taxpayer number
    // unless the hook locks it; the boxes then stay open.
    if (lockIdentity) {
        SetIdentityLocked(true);
        // An industry, industry detail or registration type the code lists
        // do not know stays open for the user to choose: the calculation
        // needs one.
        for (QComboBox *box : {cbb_Gbhy, cbb_Hymx, cbb_Djzclx})
            box->setEnabled(box->currentIndex() == 0);
    }
    ShowInfo(QStringLiteral("【身份验证】成功，请进行【获取车辆信息】操作。"), edt_Clsbdm);
}

void Tfrm_Cgssb_Base::OfferRegistration(const QString &offer)
{
    // Nothing happens on a no.
    if (!AskConfirm(offer))
        return;
    // Registered, the buyer is verified by running the verification again.
    TNsrxx registered;
    if (RegisterOnBehalf(cbb_IDType->currentText(), edt_IDNum->text(), edt_Nsrmc->text(), FullProcessFlag(), QString(),
                         registered, this)
        == QDialog::Accepted)
        btn_Query->setFocus();
}

void Tfrm_Cgssb_Base::SetIdentityLocked(bool locked)
{
    // The seven identity boxes lock or unlock together.
    for (QWidget *box : {static_cast<QWidget *>(cbb_IDType), static_cast<QWidget *>(edt_Nsrsbh),
                         static_cast<QWidget *>(edt_IDNum), static_cast<QWidget *>(edt_Nsrmc),
                         static_cast<QWidget *>(cbb_Gbhy), static_cast<QWidget *>(cbb_Hymx),
                         static_cast<QWidget *>(cbb_Djzclx)})
        box->setEnabled(!locked);
    // Unlocking with a document chosen opens only the matching number box; with the placeholder
    // chosen, both stay open.
    if (!locked && cbb_IDType->currentIndex() > 0) {
        // Only the box that holds the chosen document's number is open.
        const bool taxpayerNumber = cbb_IDType->currentText() == kTaxpayerNumberName;
        edt_Nsrsbh->setEnabled(taxpayerNumber);
        edt_IDNum->setEnabled(!taxpayerNumber);
    }
}

// --- W3: vehicle lookup ------------------------------------------------------

void Tfrm_Cgssb_Base::btn_TjshClick()
{
    LookUpVehicle(false);
}

void Tfrm_Cgssb_Base::LookUpVehicle(bool byEnter)
{
    // Windows that need it refuse the lookup until the buyer is verified.
    if (LookupNeedsVerification() && !verified_) {
        ShowInfo(QStringLiteral("请先进行【身份验证】。"));
        return;
    }
    const QString vin = edt_Clsbdm->text();
    // The code must be exactly 17 characters. The box's length limit stops longer codes, so only
    // shorter ones are refused here.
    if (vin.size() != 17) {
        ShowInfo(QStringLiteral("车辆识别代码为17位。"), edt_Clsbdm);
        return;
    }
    // A buyer without a registration number, such as one never verified, is sent with twenty 9s in
    // that field.
    if (buyer_.djxh.isEmpty())
        buyer_.djxh = QString(20, QLatin1Char('9'));
    ServiceStep step = Step(QStringLiteral("CG14"), CallKind::HallBound, QStringLiteral("获取车辆信息中，请稍候"));
    step.subject = edt_Nsrsbh->text();
    step.requestText = BuildCg14Request(buyer_, vin, kind_);
    std::optional<VehicleResult> answer;
    // Only an ok answer counts as success for the step.
    RunServiceStep(step, [&](const QString &file) {
        answer = ReadVehicleLookup(file, kind_);
        return answer->ok;
    });
    // A vehicle copied into the answer is shown even when the answer refuses the lookup, e.g. an
    // exempt vehicle without a record; vehicleFetched_ still stays false.
    if (answer && answer->vehicleCopied)
        ShowVehicle(*answer);
    if (!answer || !answer->ok) {
        VehicleNotFetched(answer ? &*answer : nullptr);
        return;
    }
    // Set before VehicleFetched so the hook sees the vehicle as fetched.
    vehicleFetched_ = true;
    VehicleFetched(byEnter);
}

void Tfrm_Cgssb_Base::ShowVehicle(const VehicleResult &answer)
{
    // Kept for the requests: calculation and filing send the vehicle's clxlh.
    vehicle_ = answer.vehicle;
    {
        // Filled under the guard so each changed box does not invalidate on its own; invalidation
        // runs once, after the fill.
        const Filling filling(this);
        const TDdUtil &dict = DdUtil();
        edt_Clsbdm->setText(vehicle_.clsbdh);
        edt_Clhgzbh->setText(vehicle_.jdczccchgz);
        edt_Cp->setText(vehicle_.clcp);
        edt_Fdjhm->setText(vehicle_.fdjhm);
        edt_Dw->setText(vehicle_.cldw);
        edt_Xh->setText(vehicle_.clxh);
        edt_Pql->setText(vehicle_.pql);
        edt_Zdjsjg->setText(vehicle_.zdjsjg);
        edt_Zw->setText(vehicle_.zws);
        edt_Scqymc->setText(vehicle_.clscqymc);
        edt_Zypz->setText(vehicle_.zypz);
        // An empty code leaves the combo as it was rather than resetting it to the placeholder.
        auto select = [&](QComboBox *box, const char *list, const QString &code) {
            if (!code.isEmpty())
                SelectName(box, dict.CodeToName(QLatin1String(list), code));
        };
        select(cbb_Cllb, "cllb", vehicle_.cllbDm1);
        select(cbb_Cllx, "cllx", vehicle_.cllxDm);
        select(cbb_Rlnyzl, "rlnyzl", vehicle_.clgzsrlnyzlDm);
        select(cbb_Cdsx, "cdsx", vehicle_.cdsx);
        select(cbb_Qclxdm, "xnyqclxdm", answer.xnyqclxdm);
        // A deadline in the answer is taken only when it parses to a valid date.
        if (!answer.xjrq.isEmpty() && DateFromText(answer.xjrq).isValid())
            dtpckr_Xjrq->setDate(DateFromText(answer.xjrq));
    }
    // The origin is the user's to choose when the server knows none.
    cbb_Cdsx->setEnabled(vehicle_.cdsx.trimmed().isEmpty());
    InvalidateCalculation();
}

void Tfrm_Cgssb_Base::VehicleNotFetched(const VehicleResult *answer)
{
    // With no answer read, nothing is said here.
    if (answer)
        ShowInfo(answer->message, edt_Clsbdm);
}

void Tfrm_Cgssb_Base::VehicleFetched(bool byEnter)
{
    // The base ignores whether Enter or the button started the lookup.
    Q_UNUSED(byEnter);
    // Focus moves to the invoice code, the next field to fill.
    ShowInfo(QStringLiteral("【获取车辆信息】成功，请填写车辆价格信息后，进行【计税】操作。"), edt_Fpdm);
}

// --- W4: tax calculation ------------------------------------------------------

void Tfrm_Cgssb_Base::btn_JsClick()
{
    btn_Js->setEnabled(false);
    // Re-enabled on every return unless the window has filed in the meantime.
    const auto enableAgain = qScopeGuard([this] { btn_Js->setEnabled(!filed_); });
    const DeclarationFields fields = Fields();
    if (!passes(rules().calculation, fields))
        return;
    ServiceStep step = Step(QStringLiteral("CG30"), CallKind::HallBound, QStringLiteral("计税中，请稍候"));
    step.subject = fields.nsrsbh;
    // The request is built from the form plus the verified buyer's registration number and the
    // fetched vehicle's clxlh, which the form itself does not hold.
    step.requestText = BuildCg30Request(RequestForm(fields, DdUtil(), kind_, buyer_.djxh, vehicle_.clxlh), kind_);
    // answered separates a service answer without a result, which gets kNoCalculationText, from a
    // step that never answered, which says nothing here.
    bool answered = false;
    std::optional<CalculationResult> result;
    RunServiceStep(step, [&](const QString &file) {
        answered = true;
        result = ReadCalculation(file);
        return result.has_value();
    });
    if (!result) {
        if (answered)
            ShowInfo(QString::fromUtf16(kNoCalculationText));
        return;
    }
    {
        // The figures are written under the guard, since otherwise they would invalidate the
        // calculation just received.
        const Filling filling(this);
        edt_Sbjsjg->setText(result->sbjsjg);
        edt_Jsjg->setText(result->jsjg);
        edt_Ynse->setText(result->ynse);
        edt_Mjse->setText(result->msjse);
        edt_Yjse->setText(result->sqtsje);
        edt_Ybtse->setText(result->ybtse);
        edt_Znj->setText(result->znj);
        edt_Yjjhj->setText(result->yjjhj);
        if (const QDate deadline = DateFromText(result->xjqxrq); deadline.isValid()) {
            dtpckr_Xjrq->setDate(deadline);
            setShown(dtpckr_Xjrq, true);
        }
        // The returned rate is selected only if the rate list contains that text.
        const int rate = cbb_Sl->findText(result->sl1);
        if (rate >= 0)
            cbb_Sl->setCurrentIndex(rate);
        lbl_Sbqx->setText(result->sbqxrq.isEmpty() ? QString() : QStringLiteral("申报期限：") + result->sbqxrq);
    }
    // Stored after the figures are shown, so the filing sends the same result the form displays.
    calculation_ = result;
    calculated_ = true;
    ShowInfo(QStringLiteral("【计税】成功，请进行【申报】操作。"), btn_Sb);
    // The late-fee notice is measured against the payment deadline, or against the filing deadline
    // when the answer has no payment deadline.
    const QString deadline = result->xjqxrq.isEmpty() ? result->sbqxrq : result->xjqxrq;
    if (const std::optional<QString> notice = LateFeeNotice(result->znj, deadline))
        ShowInfo(*notice);
}

// --- W5: save -----------------------------------------------------------------

void Tfrm_Cgssb_Base::btn_SaveClick()
{
    // Saving needs no verification or calculation, only the save rules. The store asks through
    // AskConfirm before overwriting an existing row.
    const DeclarationFields fields = Fields();
    if (!passes(rules().save, fields))
        return;
    const RecordOutcome outcome = SaveDeclaration(StoredRecord(fields, DdUtil(), kind_, session().swjgdm), owner(),
                                                  KindOf(kind_), clock().today(), &AskConfirm);
    // Any other outcome shows its message, or nothing when the outcome has none.
    if (outcome == RecordOutcome::Written)
        ShowInfo(QString::fromUtf16(kSavedText));
    else if (const QString message = RecordOutcomeMessage(outcome); !message.isEmpty())
        ShowInfo(message);
}

// --- W6: filing -----------------------------------------------------------------

void Tfrm_Cgssb_Base::btn_SbClick()
{
    btn_Sb->setEnabled(false);
    bool keepDisabled = false;
    // The button is re-enabled on return unless the filing was accepted or the window has filed
    // before.
    const auto enableAgain = qScopeGuard([&] { btn_Sb->setEnabled(!keepDisabled && !filed_); });
    // The checks run in the order the steps are done, so the user is told about the earliest
    // missing one.
    if (!verified_) {
        ShowInfo(QStringLiteral("请先进行【身份验证】。"));
        return;
    }
    if (!vehicleFetched_) {
        ShowInfo(QStringLiteral("请先【获取车辆信息】。"));
        return;
    }
    if (const QString missing = FilingStepMissing(); !missing.isEmpty()) {
        ShowInfo(missing);
        return;
    }
    // Both the flag and the stored result must be present; any edit since the calculation clears
    // them.
    if (!calculated_ || !calculation_) {
        ShowInfo(QStringLiteral("【计税】未完成，请先【计税】。"));
        return;
    }
    const DeclarationFields fields = Fields();
    if (!passes(rules().save, fields))
        return;
    // Windows that need a saved row look it up first. A database error is reported apart from a
    // missing row, and a missing row sends focus to btn_Save.
    if (FilingNeedsSavedRow()) {
        bool failed = false;
        const bool saved = FindDeclaration(owner(), fields.clsbdm, KindOf(kind_).sbzl, &failed).has_value();
        if (failed) {
            ShowInfo(kDbFailedMessage);
            return;
        }
        if (!saved) {
            ShowInfo(QStringLiteral("请先保存数据后再申报!"), btn_Save);
            return;
        }
    }
    const SessionContext &s = session();
    const bool person = s.NSRSF == QLatin1String("1");
    // A natural person's filing is sent as a plain call; the others are sent as hall-bound calls.
    ServiceStep step = Step(QStringLiteral("CG06"), person ? CallKind::Plain : CallKind::HallBound, QStringLiteral("申报中，请稍候"));
    step.subject = fields.nsrsbh;
    step.handlerName = fields.dljbr;
    step.requestText =
        BuildCg06Request(RequestForm(fields, DdUtil(), kind_, buyer_.djxh, vehicle_.clxlh), *calculation_,
                         AgentOf(fields), s.swjgdm, kind_);
    std::optional<FilingResult> answer;
    RunServiceStep(step, [&](const QString &file) {
        answer = ReadFiling(file);
        // Only an accepted filing counts as success for the step; a refusal still leaves answer
        // filled for the branch below.
        return answer->accepted;
    });
    if (!answer)
        return;
    // A refusal leaves an accepted filing of this declaration as it is: the
    // server keeps it, so must the window and its row.
    if (!answer->accepted) {
        // The refusal text is kept in lastFilingFeedback_, and filed_ is not touched.
        lastFilingFeedback_ = answer->message;
        ShowInfo(answer->message);
        return;
    }
    ShowInfo(answer->message);
    filed_ = true;
    // The stored acceptance text is the server's feedback, or its message when the feedback is
    // empty.
    acceptedText_ = answer->feedback.isEmpty() ? answer->message : answer->feedback;
    keepDisabled = true;
    LockFiled();
    // The row is marked pending before the write, so a failed write is retried here and again on
    // print, reset and close.
    filedRecordPending_ = true;
    if (!StoreFiledRecord() && !RetryFiledRecord())
        ShowInfo(QString::fromUtf16(kNotStoredNote));
}

void Tfrm_Cgssb_Base::LockFiled()
{
    // Everything that could change the accepted declaration is disabled, while print stays open.
    SetPanelsEnabled(false);
    cbb_Bsdt->setEnabled(false);
    btn_Save->setEnabled(false);
    btn_Js->setEnabled(false);
    btn_Sb->setEnabled(false);
    btn_Print->setEnabled(true);
}

void Tfrm_Cgssb_Base::SetPanelsEnabled(bool enabled)
{
    for (QGroupBox *panel : {pnl_Nsrxx, pnl_Clxx, pnl_Jgxx, pnl_Skjs, pnl_Dlrxx})
        panel->setEnabled(enabled);
}

bool Tfrm_Cgssb_Base::StoreFiledRecord()
{
    // With nothing pending, the record counts as stored.
    if (!filedRecordPending_)
        return true;
    const RecordOutcome outcome = RecordFiled(StoredRecord(Fields(), DdUtil(), kind_, session().swjgdm), owner(),
                                              KindOf(kind_), clock().today(), acceptedText_);
    // Any outcome other than Written keeps the row pending.
    filedRecordPending_ = outcome != RecordOutcome::Written;
    return !filedRecordPending_;
}

bool Tfrm_Cgssb_Base::RetryFiledRecord()
{
    // Retries as long as the write fails and the user answers yes. A no ends the loop with the row
    // still pending, and false is returned.
    while (filedRecordPending_ && AskConfirm(QString::fromUtf16(kNotStoredQuestion)))
        StoreFiledRecord();
    return !filedRecordPending_;
}

// --- W7: print ----------------------------------------------------------------

void Tfrm_Cgssb_Base::btn_PrintClick()
{
    // Variants that print before filing check the save rules instead, so an incomplete form is not
    // printed; the others print only a filed declaration.
    if (!PrintNeedsFiling()) {
        if (!passes(rules().save, Fields()))
            return;
    } else if (!filed_) {
        ShowInfo(QStringLiteral("申报成功才能打印申报表！"));
        return;
    }
    // A pending filed row is written before printing, because printing is one of the chances to
    // store it.
    if (!StoreFiledRecord() && !RetryFiledRecord())
        ShowInfo(QString::fromUtf16(kNotStoredNote));
    Tfrm_Report report(this);
    report.setRecord(PrintRecord(Fields(), DdUtil(), kind_, clock().today()));
    // The 2D-code flag is set only for the 2D-code window.
    report.set2DCode(kind_ == DeclarationWindow::TwoDCode);
    // exec runs the report dialog modally, and the window waits until it closes.
    report.exec();
}

// --- W8: reset -------------------------------------------------------------------

void Tfrm_Cgssb_Base::btn_ResetClick()
{
    // Nothing is cleared on a no.
    if (!AskConfirm(QStringLiteral("确认要清空所有申报信息？")))
        return;
    // A pending filed row must be written first. If the user gives up retrying, the reset stops so
    // the filed values stay in the form.
    if (!StoreFiledRecord() && !RetryFiledRecord()) {
        ShowInfo(QString::fromUtf16(kNotStoredNote));
        return;
    }
    SetPanelsEnabled(true);
    cbb_Bsdt->setEnabled(HallOpen());
    // All step flags return to their starting values, so each step must run again.
    verified_ = vehicleFetched_ = calculated_ = filed_ = false;
    buyer_ = {};
    vehicle_ = {};
    lastFilingFeedback_.clear();
    {
        const Filling filling(this);
        // Under the guard, unlocking and clearing the identity do not call BuyerEdited.
        SetIdentityLocked(false);
        cbb_IDType->setEnabled(true);
        edt_Nsrsbh->setEnabled(true);
        edt_IDNum->setEnabled(true);
        // Another taxpayer's identity is cleared; a natural person's is refilled below from the
        // session.
        if (session().NSRSF != QLatin1String("1")) {
            edt_Nsrsbh->clear();
            edt_IDNum->clear();
            for (QComboBox *box : {cbb_IDType, cbb_Gbhy, cbb_Hymx, cbb_Djzclx})
                box->setCurrentIndex(0);
        }
        for (QLineEdit *box : {edt_Nsrmc, edt_Lxdh, edt_Postcode, edt_Lxdz})
            box->clear();
        ClearFields();
        // A natural person declares for himself: his identity comes back.
        if (session().NSRSF == QLatin1String("1"))
            PrefillNaturalPerson();
    }
    // The agent panel, the step buttons and print are set the way FormShow sets them.
    pnl_Dlrxx->setEnabled(session().NSRSF == QLatin1String("1"));
    btn_Save->setEnabled(true);
    btn_Js->setEnabled(true);
    btn_Sb->setEnabled(true);
    btn_Print->setEnabled(PrintOpenBeforeFiling());
    AfterReset();
}

// --- W9: hall -----------------------------------------------------------------------

void Tfrm_Cgssb_Base::cbb_BsdtChange()
{
    // The halls are read again to find the chosen hall's codes. A name not found, such as the
    // placeholder, leaves the session as it was.
    const std::optional<QList<TBsfwdtxx>> halls = LoadHalls();
    if (!halls) {
        ShowInfo(kDbFailedMessage);
        return;
    }
    const QString name = cbb_Bsdt->currentText().trimmed();
    for (const TBsfwdtxx &hall : *halls) {
        if (hall.swjgmc == name) {
            // The codes go into the session, where Step and the stored rows read the hall from.
            SessionContext &s = session();
            s.swjgdm = hall.swjgdm;
            s.swjgmc = hall.swjgmc;
            s.sjrydm = hall.sjrydm;
            return;
        }
    }
}

// --- W10: purchase place -------------------------------------------------------------

void Tfrm_Cgssb_Base::rb_JnClick()
{
    ShowPurchasePlace(PurchasePlace::Domestic);
}

void Tfrm_Cgssb_Base::rb_JwClick()
{
    ShowPurchasePlace(PurchasePlace::Abroad);
}

void Tfrm_Cgssb_Base::ShowPurchasePlace(PurchasePlace place)
{
    // None counts as domestic.
    const bool domestic = place != PurchasePlace::Abroad;
    for (QWidget *box : {static_cast<QWidget *>(edt_Fpdm), static_cast<QWidget *>(edt_Fphm),
                         static_cast<QWidget *>(dtpckr_Fpkjrq), static_cast<QWidget *>(edt_Bhsjg),
                         static_cast<QWidget *>(edt_hsjg)})
        setShown(box, domestic);
    // Abroad shows the customs book, customs value, duty and consumption tax instead of the
    // invoice fields.
    for (QWidget *box : {edt_Gsjkshm, edt_Wsjg, edt_Gs, edt_Xfs})
        setShown(box, !domestic);
    // The consumption-tax book stays hidden for either place.
    setShown(edt_Xfsjkshm, false);
    // 价外费用合计 sits beside the radio buttons or beside the customs book.
    const int row = domestic ? 0 : 3;
    // Domestic puts the caption and box in columns 2 and 3 of row 0. Abroad puts them in row 3,
    // between the customs book and the hidden consumption-tax book.
    priceGrid_->addWidget(captions_.value(edt_Jwfy), row, 2);
    priceGrid_->addWidget(edt_Jwfy, row, 3);
}

// --- W11: invalidation ----------------------------------------------------------------

void Tfrm_Cgssb_Base::cbb_IDTypeChange()
{
    // The guard keeps the clearing and selections below from running the edit handlers.
    const Filling filling(this);
    const QString name = cbb_IDType->currentText();
    const bool taxpayerNumber = name == kTaxpayerNumberName;
    (taxpayerNumber ? edt_IDNum : edt_Nsrsbh)->clear();
    edt_Nsrsbh->setEnabled(taxpayerNumber);
    edt_IDNum->setEnabled(!taxpayerNumber);
    // Any document other than these three organisation documents counts as a person's, e.g. 居民身份证.
    const bool person = !QStringList{kTaxpayerNumberName, QStringLiteral("营业执照"), QStringLiteral("其他单位证件")}.contains(name);
    const TDdUtil &dict = DdUtil();
    // A person gets fixed industry and registration codes, and the boxes lock; an organisation
    // gets the placeholder and chooses.
    if (person) {
        SelectName(cbb_Gbhy, dict.CodeToName(QStringLiteral("gbhy"), QStringLiteral("Z990")));
        SelectName(cbb_Djzclx, dict.CodeToName(QStringLiteral("djzclx"), QStringLiteral("900")));
    } else {
        cbb_Gbhy->setCurrentIndex(0);
        cbb_Djzclx->setCurrentIndex(0);
    }
    cbb_Gbhy->setEnabled(!person);
    cbb_Djzclx->setEnabled(!person);
}

void Tfrm_Cgssb_Base::BuyerEdited()
{
    // The window's own fills are ignored. A user edit makes the buyer unverified and voids the
    // lookup, since both were made for the identity that was sent.
    if (filling_ > 0)
        return;
    verified_ = false;
    vehicleFetched_ = false;
    InvalidateCalculation();
}

void Tfrm_Cgssb_Base::CalculationFieldEdited()
{
    if (filling_ > 0)
        return;
    InvalidateCalculation();
}

void Tfrm_Cgssb_Base::InvalidateCalculation()
{
    // Returns at once when no calculation is held, so repeated edits do no work.
    if (!calculated_ && !calculation_)
        return;
    calculated_ = false;
    calculation_.reset();
    // The guard is needed because resetting the figures is itself a text change.
    const Filling filling(this);
    for (QLineEdit *box : {edt_Sbjsjg, edt_Jsjg, edt_Ynse, edt_Mjse, edt_Yjse, edt_Ybtse, edt_Znj, edt_Yjjhj})
        box->setText(kZeroAmount);
    lbl_Sbqx->clear();
}

void Tfrm_Cgssb_Base::edt_BhsjgChange()
{
    const Filling filling(this);
    // The invoice total without tax mirrors the price without tax.
    edt_Jdcjshj->setText(edt_Bhsjg->text());
    // The price with tax is recomputed by the factor only in windows that keep it, and not while a
    // stored record loads. A stored, typed price such as 163500.02 is therefore not overwritten
    // with 163500.00.
    if (KeepsPriceWithTax() && !loadingRecord_)
        edt_hsjg->setText(PriceWithTax(edt_Bhsjg->text(), vatFactor_));
}

// --- W12: a stored declaration -----------------------------------------------------------

void Tfrm_Cgssb_Base::ShowDeclaration(const TWssbxx &record)
{
    // A window filled before it is shown runs FormShow first, so the combos exist before names are
    // selected in them.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    // loadingRecord_ spans ShowFields so edt_BhsjgChange keeps the stored price with tax.
    loadingRecord_ = true;
    ShowFields(FieldsFromRecord(record, DdUtil(), kind_));
    loadingRecord_ = false;
    // The record's values were not verified, fetched or calculated in this window, so each step
    // must run again.
    verified_ = vehicleFetched_ = calculated_ = false;
    buyer_ = {};
    vehicle_ = {};
    calculation_.reset();
    // A filed or voided record opens read-only with print open; a record in any other state is
    // editable.
    filed_ = record.SBZT == QLatin1String(kSbztFiled);
    const bool closed = filed_ || record.SBZT == QLatin1String(kSbztVoided);
    SetPanelsEnabled(!closed);
    cbb_Bsdt->setEnabled(!closed && HallOpen());
    for (QPushButton *button : {btn_Reset, btn_Save, btn_Js, btn_Sb})
        button->setEnabled(!closed);
    btn_Print->setEnabled(closed || PrintOpenBeforeFiling());
    AfterLoad(record);
}

// --- Closing ------------------------------------------------------------------------------------

void Tfrm_Cgssb_Base::closeEvent(QCloseEvent *event)
{
    // The window closes when the pending row is stored, when a retry stores it, or when the user
    // confirms closing anyway. Otherwise the close is ignored and the window stays open.
    if (!StoreFiledRecord() && !RetryFiledRecord() && !AskConfirm(QString::fromUtf16(kCloseUnstoredQuestion))) {
        event->ignore();
        return;
    }
    TForm_MDIChild::closeEvent(event);
}

} // namespace vpt
