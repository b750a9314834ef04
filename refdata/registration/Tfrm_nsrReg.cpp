/*
 * Builds the registration chooser: a heading, two radio buttons in one group with the dealer
 * choice checked, and a confirm button. Confirming hides the chooser, runs the dealer or the
 * person registration window modally over the chooser's parent, and then accepts the chooser.
 * OpenRegistration runs the chooser modally and destroys it on return.
 */
#include "refdata/registration/Tfrm_nsrReg.h"

#include "app/kit/TImageButton.h"
#include "refdata/forms/FormParts.h"
#include "refdata/registration/TfrmAgencyReg.h"
#include "refdata/registration/TfrmPersonReg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace vpt {

Tfrm_nsrReg::Tfrm_nsrReg(QWidget *parent) : RegistrationDialog(QStringLiteral("Tfrm_nsrReg"), QStringLiteral("用户注册"), parent)
{
    auto *heading = new QLabel(QStringLiteral("请选择您的用户类型"), this);
    heading->setObjectName(QStringLiteral("lbl_Heading"));
    heading->setFont(art::uiFont(16, true));
    heading->setStyleSheet(QStringLiteral("color: #0c4284;"));
    rb_Agency = new QRadioButton(QStringLiteral("我是经销商用户"), this);
    rb_Agency->setObjectName(QStringLiteral("rb_Agency"));
    rb_Person = new QRadioButton(QStringLiteral("我是自然人用户"), this);
    rb_Person->setObjectName(QStringLiteral("rb_Person"));
    // The group, parented to the dialog, makes the two radio buttons exclusive, so exactly one
    // kind is checked.
    auto *group = new QButtonGroup(this);
    group->addButton(rb_Agency);
    group->addButton(rb_Person);
    // With the dealer kind preset, confirming straight away opens the dealer window.
    rb_Agency->setChecked(true);
    form()->addWidget(heading, 0, 0, 1, 2);
    form()->addWidget(rb_Agency, 1, 0, 1, 2);
    form()->addWidget(rb_Person, 2, 0, 1, 2);
    form()->setColumnMinimumWidth(1, 240);

    btn_Confirm = NewButton(this, QStringLiteral("btn_Confirm"), QStringLiteral("确 定"));
    buttons()->addWidget(btn_Confirm);
    connect(btn_Confirm, &QAbstractButton::clicked, this, &Tfrm_nsrReg::btn_ConfirmClick);
    setTabOrder(rb_Agency, rb_Person);
    setTabOrder(rb_Person, btn_Confirm);
    rb_Agency->setFocus();
}

void Tfrm_nsrReg::btn_ConfirmClick()
{
    // The chooser steps aside while the chosen window is up.
    hide();
    if (rb_Agency->isChecked()) {
        // The chosen window is parented to the chooser's parent, not to the hidden chooser; exec()
        // blocks until it closes, and it is destroyed at the end of the branch.
        TfrmAgencyReg dealer(parentWidget());
        dealer.exec();
    } else {
        TfrmPersonReg person(parentWidget());
        person.exec();
    }
    // Runs after either window closes, whatever that window returned.
    accept();
}

void OpenRegistration(QWidget *parent)
{
    Tfrm_nsrReg chooser(parent);
    chooser.exec();
}

} // namespace vpt
