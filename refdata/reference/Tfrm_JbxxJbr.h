#pragma once
// The logged-in taxpayer's handlers, who carry the paperwork to the tax
// hall: added, updated, deleted, searched, one of them the default the
// declaration forms take. Nothing here talks to the server.
#include "app/kit/TForm_MDIChild.h"
#include "refdata/reference/ReferenceData.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace vpt {

class TImageButton;

class Tfrm_JbxxJbr : public TForm_MDIChild {
    Q_OBJECT
public:
    explicit Tfrm_JbxxJbr(QWidget *parent = nullptr);

    void FormShow();
    // Refills the list with the handlers the criteria find; with `showCount`
    // the number found is reported.
    void QueryHandlers(const HandlerCriteria &criteria, bool showCount);
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn_ResetClick();
    void btn_MrClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString TypeCode() const;

    QList<TJbrxx> handlers_;  // row i of the list is handlers_[i]
    QLineEdit *edt_Dlrmc = nullptr;
    QLineEdit *edt1 = nullptr;
    QComboBox *cbb_IDType = nullptr;
    QLineEdit *edt_Sfzjhm = nullptr;
    TImageButton *btn1 = nullptr;
    TImageButton *btn2 = nullptr;
    TImageButton *btn3 = nullptr;
    TImageButton *btn_Reset = nullptr;
    TImageButton *btn_Mr = nullptr;
    QComboBox *cbb_Mrbz = nullptr;
    QTreeWidget *listv3 = nullptr;
};

} // namespace vpt
