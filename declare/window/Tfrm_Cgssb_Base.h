#pragma once
// What the four declaration windows (new car, exempt, refund, 2D code)
// share: every control of the declaration form, the window's values, the
// buyer it verified and the vehicle it fetched, and the steps from identity
// verification to printing. The new-car window is this window as it is; a
// variant changes the hooks below (what a step does differently) and the
// visibility of controls in its constructor, never a copy of a step. What
// each window checks before a step is its list in RulesOf (EntryRules.h).
#include "app/kit/TForm_MDIChild.h"
#include "app/session/SessionContext.h"
#include "declare/messages/DeclarationMessages.h"
#include "declare/record/DeclarationFields.h"
#include "declare/record/DeclarationStore.h"
#include "declare/rules/EntryRules.h"
#include "exchange/ServiceCall.h"

#include <QHash>

#include <optional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;

namespace vpt {

class Tfrm_Cgssb_Base : public TForm_MDIChild {
    Q_OBJECT
public:
    ~Tfrm_Cgssb_Base() override;

    // The window's values as the user sees them.
    DeclarationFields Fields() const;

    // Shows a stored declaration (W12). The status query hands the row to
    // the window it opens; nothing is left behind for another window.
    void ShowDeclaration(const TWssbxx &record);

    // The step states.
    bool verified() const { return verified_; }
    bool vehicleFetched() const { return vehicleFetched_; }
    bool calculated() const { return calculated_; }
    bool filed() const { return filed_; }
    // The buyer this window verified and the vehicle it fetched: what its
    // requests carry, whatever another window did meanwhile.
    const TVerifiedBuyer &verifiedBuyer() const { return buyer_; }
    const TFetchedVehicle &fetchedVehicle() const { return vehicle_; }

    // The handlers, named after control and event.
    void FormShow();                      // W1
    void btn_QueryClick();                // W2 by the button
    void btn_TjshClick();                 // W3
    void btn_JsClick();                   // W4
    void btn_SaveClick();                 // W5
    void btn_SbClick();                   // W6
    void btn_PrintClick();                // W7
    void btn_ResetClick();                // W8
    void cbb_BsdtChange();                // W9
    void rb_JnClick();                    // W10
    void rb_JwClick();
    virtual void cbb_IDTypeChange();      // W11
    void edt_BhsjgChange();

protected:
    explicit Tfrm_Cgssb_Base(DeclarationWindow kind, QWidget *parent = nullptr);

    // --- Hooks of the variants -------------------------------------------
    // The filling instructions beside the form (under the application
    // directory); none: no pane.
    virtual QString InstructionsPage() const;
    // A server call of the window as the session makes it; a variant may
    // call otherwise.
    virtual void AdjustStep(ServiceStep &step) const { Q_UNUSED(step); }
    // Whether full process brings its own hall (the hall box stays locked)
    // or the user chooses one all the same.
    virtual bool FullProcessSetsHall() const { return true; }
    // Identity verification answered "not registered": the offer text.
    virtual void OfferRegistration(const QString &offer);
    // Whether Enter in 纳税人识别号 locks the verified buyer as the button
    // does (the new-car window) or leaves the fields open like Enter in
    // 证件号码.
    virtual bool EnterInTaxpayerNumberLocks() const { return true; }
    // A natural person's window: whether his taxpayer number stays open and
    // the individual's industry and registration type are chosen whatever
    // his document.
    virtual bool PersonKeepsTaxpayerNumberOpen() const { return false; }
    // Whether the vehicle lookup needs a verified buyer.
    virtual bool LookupNeedsVerification() const { return true; }
    // W3 ended without a vehicle: the server's refusal (its vehicle copied
    // into the window when it sent one), or nothing when the call failed
    // (its error is shown already).
    virtual void VehicleNotFetched(const VehicleResult *answer);
    // W3 succeeded, started by the button or by Enter in 车辆识别代码.
    virtual void VehicleFetched(bool byEnter);
    // A server step of the window's own that filing needs after the lookup:
    // the refusal when it has not run.
    virtual QString FilingStepMissing() const { return {}; }
    // Whether printing needs an accepted filing; a form printed without one
    // is checked by the save rules first and carries its 2D code.
    virtual bool PrintNeedsFiling() const { return true; }
    // Whether 打印 stays enabled before a filing (pressed, it says what is
    // missing) or waits for the filing.
    virtual bool PrintOpenBeforeFiling() const { return !PrintNeedsFiling(); }
    // After the window was cleared (W8) or shows a stored declaration (W12).
    virtual void AfterReset() {}
    virtual void AfterLoad(const TWssbxx &record) { Q_UNUSED(record); }
    // Whether filing needs the row saved first (the new-car window does).
    virtual bool FilingNeedsSavedRow() const { return true; }
    // After an accepted filing: lock the form (the new-car window does).
    virtual void LockFiled();
    // Index of cbb_Sblx and cbb_Jsfs when the fields are cleared.
    virtual int DefaultSblxIndex() const { return 1; }
    virtual int DefaultJsfsIndex() const { return 1; }
    // Whether the window keeps the price with tax in step with the price.
    virtual bool KeepsPriceWithTax() const { return true; }
    // W10 for the window: which price controls show for a purchase place.
    virtual void ShowPurchasePlace(PurchasePlace place);

    // --- Pieces the variants build on -------------------------------------
    DeclarationWindow kind() const { return kind_; }
    const RuleSets &rules() const { return RulesOf(kind_); }
    // Shows or hides a control together with its caption.
    void setShown(QWidget *control, bool shown);
    QLabel *captionOf(QWidget *control) const { return captions_.value(control); }
    // Draws the control's caption with the red asterisk of a field that
    // must be filled.
    void markRequired(QWidget *control);
    // A button of the form: its caption, without the spaces that spread
    // it, is its accessible name.
    static QPushButton *Button(const QString &name, const QString &caption, QWidget *parent);
    // The grid of a panel: caption and field pairs in three columns.
    static QGridLayout *gridOf(QGroupBox *panel);
    // The rules' context for the window's current values.
    virtual RuleContext ruleContext(const DeclarationFields &fields) const;
    // A server step of this window, from the session (and AdjustStep).
    ServiceStep Step(const QString &serviceCode, CallKind kind, const QString &waitText) const;
    // Whether the user may choose the hall.
    bool HallOpen() const;
    // The window is changing its own fields (not the user).
    bool filling() const { return filling_ > 0; }
    // The vehicle fields the lookup fills.
    QList<QWidget *> vehicleFields() const;
    // Runs a rule set; shows the failure and focuses its control.
    bool passes(const QList<Rule> &rules, const DeclarationFields &fields);
    // The account that owns the window's rows.
    DeclarationOwner owner() const;
    // Clears the declaration's values (W8 without the question and without
    // touching what is enabled).
    void ClearFields();
    // Clears `calculated` and the figures of the calculation.
    void InvalidateCalculation();

    // The controls, by the names the form gives them.
    QComboBox *cbb_IDType = nullptr, *cbb_Gbhy = nullptr, *cbb_Djzclx = nullptr, *cbb_Hymx = nullptr;
    QLineEdit *edt_Nsrsbh = nullptr, *edt_IDNum = nullptr, *edt_Nsrmc = nullptr, *edt_Lxdh = nullptr,
              *edt_Lxdz = nullptr, *edt_Postcode = nullptr;
    QPushButton *btn_Query = nullptr;

    QLineEdit *edt_Clsbdm = nullptr, *edt_Clhgzbh = nullptr, *edt_Cp = nullptr, *edt_Fdjhm = nullptr, *edt_Dw = nullptr,
              *edt_Zw = nullptr, *edt_Xh = nullptr, *edt_Pql = nullptr, *edt_Scqymc = nullptr, *edt_Zypz = nullptr;
    QComboBox *cbb_Cdsx = nullptr, *cbb_Cllb = nullptr, *cbb_Cllx = nullptr, *cbb_Rlnyzl = nullptr;
    QPushButton *btn_Tjsh = nullptr;
    QDateEdit *dtpckr_Gzrq = nullptr;
    QLineEdit *edt_Hdjsjg = nullptr, *edt_Zdjsjg = nullptr, *edt_Jdcjshj = nullptr, *edt_Ywszmhm = nullptr;
    QComboBox *cbb_Sblx = nullptr, *cbb_Tslx = nullptr, *cbb_Jsfs = nullptr, *cbb_Bslx = nullptr, *cbb_Tsjslx = nullptr,
              *cbb_Qclxdm = nullptr, *cbb_Dzxxlx = nullptr, *cbb_Mjtj = nullptr;
    QDateEdit *dtpckr_Ccnssbrq = nullptr, *dtpckr_Xsrq = nullptr;

    QRadioButton *rb_Jn = nullptr, *rb_Jw = nullptr;
    QLineEdit *edt_Jwfy = nullptr, *edt_Fpdm = nullptr, *edt_Fphm = nullptr, *edt_Bhsjg = nullptr, *edt_hsjg = nullptr,
              *edt_Gsjkshm = nullptr, *edt_Wsjg = nullptr, *edt_Gs = nullptr, *edt_Xfs = nullptr, *edt_Xfsjkshm = nullptr;
    QDateEdit *dtpckr_Fpkjrq = nullptr;

    QLineEdit *edt_Sbjsjg = nullptr, *edt_Ynse = nullptr, *edt_Znj = nullptr, *edt_Yjjhj = nullptr, *edt_Mjse = nullptr,
              *edt_Ybtse = nullptr, *edt_Yjse = nullptr, *edt_Jsjg = nullptr;
    QComboBox *cbb_Sl = nullptr;
    QDateEdit *dtpckr_Xjrq = nullptr;
    QLabel *lbl_Sbqx = nullptr;   // the filing deadline of the last calculation

    QLineEdit *edt_Dlrmc = nullptr, *edt_Dlrlxdh = nullptr, *edt_Dlrlxdz = nullptr, *edt_Dlrsfzjhm = nullptr,
              *edt_Dljbr = nullptr, *edt_Slr = nullptr;
    QComboBox *cbb_Dlrsfzjzl = nullptr;
    QDateEdit *dtpckr_Slrq = nullptr;

    // 其他有效凭证: the 2D-code form shows them.
    QLineEdit *edtqtyxpzmc = nullptr, *edtqtyxpzhm = nullptr, *edtqtyxpzjg = nullptr;

    QComboBox *cbb_Bsdt = nullptr;
    QPushButton *btn_Reset = nullptr, *btn_Save = nullptr, *btn_Js = nullptr, *btn_Sb = nullptr, *btn_Print = nullptr;
    QTextBrowser *web_Tbsm = nullptr;

    // The panels.
    QGroupBox *pnl_Nsrxx = nullptr, *pnl_Clxx = nullptr, *pnl_Jgxx = nullptr, *pnl_Skjs = nullptr, *pnl_Dlrxx = nullptr,
              *pnl_Bsdt = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildForm();
    void BindFields();
    void WireHandlers();
    void InstallFilters();
    void FillCombos();
    void FillHalls();
    void PrefillNaturalPerson();
    void PrefillAccountDefaults();
    void ShowFields(const DeclarationFields &fields);
    void VerifyIdentity(bool lockIdentity);   // W2
    void LookUpVehicle(bool byEnter);         // W3
    void ShowVehicle(const VehicleResult &answer);
    void BuyerEdited();                       // W11: a field that identity verification sent
    void CalculationFieldEdited();            // a field that the calculation or the filing sends
    void SetIdentityLocked(bool locked);
    void SetPanelsEnabled(bool enabled);
    // Writes the accepted filing into the table; true once it is stored.
    bool StoreFiledRecord();
    // An accepted filing that is not stored yet: asks to try again until it
    // is stored or the user stops; true when stored.
    bool RetryFiledRecord();
    QString IdTypeCode() const;
    static QString ComboName(const QComboBox *box);
    static void SelectName(QComboBox *box, const QString &name);

    DeclarationWindow kind_;
    bool verified_ = false, vehicleFetched_ = false, calculated_ = false, filed_ = false;
    bool shown_ = false;
    // The window's own changes to its fields do not count as edits.
    int filling_ = 0;
    // A stored declaration is being shown: its price with tax stays.
    bool loadingRecord_ = false;
    // An accepted filing whose row could not be written yet.
    bool filedRecordPending_ = false;
    QString lastFilingFeedback_;
    QString acceptedText_;
    TVerifiedBuyer buyer_;
    TFetchedVehicle vehicle_;
    std::optional<CalculationResult> calculation_;
    double vatFactor_ = kDefaultVatFactor;
    QHash<QWidget *, QLabel *> captions_;
    // Which control shows which of the window's values.
    QList<std::pair<QLineEdit *, QString DeclarationFields::*>> texts_;
    QList<std::pair<QComboBox *, QString DeclarationFields::*>> names_;
    QList<std::pair<QDateEdit *, QDate DeclarationFields::*>> dates_;
    QGridLayout *priceGrid_ = nullptr;
    QButtonGroup *placeGroup_ = nullptr;

    class Filling;
    friend class Filling;
};

} // namespace vpt
