#pragma once
// The tax service halls: downloaded from the server, one of them the
// default hall that service calls are addressed to.
#include "app/kit/TForm_MDIChild.h"
#include "refdata/reference/ReferenceData.h"

class QComboBox;
class QTreeWidget;

namespace vpt {

class TImageButton;

class Tfrm_JbxxBsdt : public TForm_MDIChild {
    Q_OBJECT
public:
    explicit Tfrm_JbxxBsdt(QWidget *parent = nullptr);

    void FormShow();
    void ShowHalls();
    void btn_DownDlrInfoClick();
    void btn_MrClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<TBsfwdtxx> halls_;  // row i of the list is halls_[i]
    TImageButton *btn_DownDlrInfo = nullptr;
    TImageButton *btn_Mr = nullptr;
    QComboBox *cbb_Mrbz = nullptr;
    QTreeWidget *listv3 = nullptr;
};

} // namespace vpt
