#pragma once
// 网上申报查询: the declarations stored for the logged-in account. Search
// them, delete one not yet filed, open one in the window of its kind, and
// download the account's filed declarations from the server (CG05).
#include "app/kit/TForm_MDIChild.h"
#include "query/status/DeclarationList.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace vpt {

class DeclarationListModel;
class TImageButton;

class Tfrm_WssbCX : public TForm_MDIChild {
    Q_OBJECT
public:
    explicit Tfrm_WssbCX(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("网上申报查询"); }

    DeclarationListModel *model() const { return model_; }

    void FormShow();
    void btn_ResetClick();
    void btn_QueryClick();
    void btn_DelClick();
    void btn_ViewClick();
    void btn_DownInfoClick();
    void btn_ZfClick();
    void cbb_SbqkChange(int index);

    // The search conditions as the boxes hold them.
    DeclarationFilter Conditions() const;
    // True when the dates are acceptable; otherwise the first failing
    // check's message, and the focus goes to the entry start date.
    bool CheckDates();
    // Fills the list from the account's rows: every one without a filter,
    // else those meeting it; `report` tells the count (or that nothing was
    // found, which empties the list).
    void QueryDeclarations(const std::optional<DeclarationFilter> &filter, bool report);
    // Downloads the filed declarations of the range; true when at least
    // one answer was kept.
    bool DownloadDeclared(const QDate &from, const QDate &to);
    // Keeps one answer file; true when it held declarations and all of
    // them were kept.
    bool ImportDeclaredFile(const QString &file);
    // Voids the selected filed declaration on the server (CG04).
    void VoidDeclaration(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ResetConditions();
    // The selected row of the list, -1 when none.
    int SelectedRow() const;

    bool shown_ = false;
    // The account the window was opened for: its queries stay with it.
    QString nsrsbh_;

    QLabel *lbl_Gcrmc = nullptr;
    QLineEdit *edt_Gcrmc = nullptr;
    QLabel *lbl_Cjh = nullptr;
    QLineEdit *edt_Cjh = nullptr;
    QLabel *lbl_Nsrsbh = nullptr;
    QLineEdit *edt_Nsrsbh = nullptr;
    QLabel *lbl_Gcrzjhm = nullptr;
    QLineEdit *edt_Gcrzjhm = nullptr;
    QLabel *lbl_Sbrq = nullptr;
    QDateEdit *dtpckr_SbrqQ = nullptr;
    QDateEdit *dtpckr_SbrqZ = nullptr;
    QLabel *lbl_Lrrq = nullptr;
    QDateEdit *dtpckr_LrrqQ = nullptr;
    QDateEdit *dtpckr_LrrqZ = nullptr;
    QLabel *lbl_Sbqk = nullptr;
    QComboBox *cbb_Sbqk = nullptr;
    TImageButton *btn_Reset = nullptr;
    TImageButton *btn_Query = nullptr;
    TImageButton *btn_Del = nullptr;
    TImageButton *btn_View = nullptr;
    TImageButton *btn_DownInfo = nullptr;
    TImageButton *btn_Zf = nullptr;
    QTableView *listv_Wssbcx = nullptr;
    DeclarationListModel *model_ = nullptr;
};

} // namespace vpt
