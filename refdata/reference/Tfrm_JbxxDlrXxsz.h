#pragma once
// The logged-in taxpayer's filing agents: downloaded from the server,
// searched by name, one of them the default the declaration forms take.
#include "app/kit/TForm_MDIChild.h"
#include "refdata/reference/ReferenceData.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace vpt {

class TImageButton;

class Tfrm_JbxxDlrXxsz : public TForm_MDIChild {
    Q_OBJECT
public:
    explicit Tfrm_JbxxDlrXxsz(QWidget *parent = nullptr);

    void FormShow();
    // Refills the list with the agents whose name contains `name`; with
    // `showCount` the number found is reported.
    void QueryAgents(const QString &name, bool showCount);
    void btn_QueryClick();
    void btn_DownDlrInfoClick();
    void btn_MrClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<TDlrxx> agents_;  // row i of the list is agents_[i]
    QLineEdit *edt_Dlrmc = nullptr;
    TImageButton *btn_Query = nullptr;
    TImageButton *btn_DownDlrInfo = nullptr;
    TImageButton *btn_Mr = nullptr;
    QComboBox *cbb_Mrbz = nullptr;
    QTreeWidget *listv3 = nullptr;
};

} // namespace vpt
