#pragma once
// What the declaration window tests share: a fresh application directory
// with the shipped Config/, a sandbox the test starts and the real task
// component, a dealer's or a natural person's login, and the user's hands on
// the controls (typing, Enter, choosing, clicking) with what the dialogs said.
#include "app/session/SessionContext.h"
#include "app/shell/TfrmCgssb.h"
#include "app/tests/AppTestSupport.h"
#include "exchange/VO3Dezo.h"
#include "exchange/testing/SandboxProcess.h"
#include "exchange/testing/SeedIdentities.h"
#include "print/services/PdfPrintService.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/dict/DdUtil.h"
#include "store/util/TextFile.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace vpt::test {

inline const QString kDealer = QString::fromLatin1(seed::kFullProcessDealer.nsrsbh);
inline const QString kPerson = QString::fromLatin1(seed::kRegisteredPerson.sfzjhm);
inline const QString kPersonName = QString::fromUtf8(seed::kRegisteredPerson.xm);
inline const QString kOtherPerson = QString::fromLatin1(seed::kOtherRegisteredPerson.sfzjhm);
inline const QString kOtherPersonName = QString::fromUtf8(seed::kOtherRegisteredPerson.xm);
inline const QString kHallName = QStringLiteral("北京市朝阳区税务局第一税务所");
inline const QString kInvoiceCode = QStringLiteral("011002600111");
inline const QString kToday = QStringLiteral("2026-03-15");   // the test clock's day, and the sandbox's

class DeclarationWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The shipped Config/: code lists, print template, filling instructions.
        const QDir shipped(QStringLiteral(VPT_SOURCE_CONFIG));
        for (const QString &name : shipped.entryList(QDir::Files)) {
            QFile::remove(AppDir() + QStringLiteral("Config/") + name);
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), AppDir() + QStringLiteral("Config/") + name));
        }
        ASSERT_TRUE(WriteTextFile(AppDir() + QStringLiteral("Config/UserConfig.ini"), QByteArray("[bsdt]\r\nqc008=1\r\n")));
        ResetDdUtil();
        printer_ = &PdfPrintService::install(AppDir() + QStringLiteral("Print"));
        VO3Dezo::ReplaceInstance(QStringLiteral(DODERI_PATH));
        ASSERT_TRUE(sandbox_.start(QStringLiteral(TAXSANDBOX_PATH), data_.path(), {QStringLiteral("--today"), kToday}))
            << "taxsandbox did not start";
        ASSERT_TRUE(harness::WriteComponentConfig(AppDir(), sandbox_.url()));
        AddHall(QStringLiteral("11101050000"), kHallName, QStringLiteral("11101050001"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        main_.reset();
        VO3Dezo::ReleaseInstance();
        setPrintService(nullptr);
        ShellTest::TearDown();
    }

    void LogIn(const QString &nsrsf, const QString &nsrsbh, const QString &name, const QString &djxh)
    {
        SessionContext &s = session();
        s.NSRSF = nsrsf;
        s.NSRSBH = nsrsbh;
        s.SFZJHM = nsrsbh;
        s.NSRMC = name;
        s.DJXH = djxh;
        s.PeriodStart = QStringLiteral("20260301");
        s.PeriodEnd = QStringLiteral("20260331");
        s.swjgdm = QStringLiteral("11101050000");
        s.swjgmc = kHallName;
        s.sjrydm = QStringLiteral("11101050001");
        Exec(QStringLiteral("Insert into cgs_fpdm (nsrsbh, fpdm) values (%1, %2)").arg(SqlQuote(nsrsbh), SqlQuote(kInvoiceCode)));
    }
    void LogInAsDealer()
    {
        LogIn(QStringLiteral("2"), kDealer, QString::fromUtf8(seed::kFullProcessDealer.nsrmc),
              QString::fromLatin1(seed::kFullProcessDealer.djxh));
        Exec(QStringLiteral("Insert into cgs_dlrxxb (nsrsbh, dlrmc, dlrdz, mrbz) values (%1, '北京远航汽车销售有限公司', "
                            "'北京市朝阳区望京路1号', 'Y')")
                 .arg(SqlQuote(kDealer)));
        Exec(QStringLiteral("Insert into cgs_jbrxxb (nsrsbh, jbr, sfzjdm, sfzjhm, dh, mrbs) values (%1, '李明', '201', "
                            "'110101198501011111', '010-88886666', '1')")
                 .arg(SqlQuote(kDealer)));
    }
    void LogInAsPerson()
    {
        LogIn(QStringLiteral("1"), kPerson, kPersonName, QString());
        SessionContext &s = session();
        s.SFZJLX = QStringLiteral("201");
        s.LXDH = QStringLiteral("13800000001");
        s.LXDZ = QStringLiteral("北京市东城区东四十条1号");
    }

    // The main window, shown the first time it is asked for.
    TfrmCgssb &Main()
    {
        if (!main_) {
            main_ = std::make_unique<TfrmCgssb>([] { return false; });
            main_->show();
        }
        return *main_;
    }
    // The window a menu item opens, as a user would open it.
    template <class T>
    T *OpenFromMenu(const char *item)
    {
        Main().menuItem(QString::fromLatin1(item))->trigger();
        return Topmost<T>();
    }
    // The window a toolbar button opens.
    template <class T>
    T *OpenFromToolbar(const char *button)
    {
        Main().findChild<QToolButton *>(QString::fromLatin1(button))->click();
        return Topmost<T>();
    }
    template <class T>
    T *Topmost()
    {
        auto *window = qobject_cast<T *>(OpenChildren(main_.get()).value(0));
        EXPECT_NE(window, nullptr);
        return window;
    }

    template <class T>
    static T *Control(QWidget *window, const char *name)
    {
        T *control = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Types into a box: Latin text key by key, Chinese through the input
    // method, as the user's keyboard delivers it.
    static void Type(QWidget *window, const char *name, const QString &text)
    {
        auto *box = Control<QLineEdit>(window, name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QCoreApplication::sendEvent(box, &commit);
            }
        }
    }
    static void Enter(QWidget *window, const char *name)
    {
        QTest::keyClick(Control<QLineEdit>(window, name), Qt::Key_Return);
    }
    // Picks an entry as the user would: the box changes and reports the choice.
    static void Choose(QWidget *window, const char *name, const QString &text)
    {
        auto *box = Control<QComboBox>(window, name);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << name << " " << text.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    static void Click(QWidget *window, const char *name)
    {
        QTest::mouseClick(Control<QPushButton>(window, name), Qt::LeftButton);
    }
    // Every control the user types into, chooses or presses is named for
    // assistive technology by its caption.
    static void ExpectCaptionsOnInputs(QWidget *window)
    {
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const QString name = control->objectName();
            const bool input = name.startsWith(QLatin1String("edt")) || name.startsWith(QLatin1String("cbb_"))
                || name.startsWith(QLatin1String("dtpckr_")) || name.startsWith(QLatin1String("btn"))
                || name.startsWith(QLatin1String("rb_"));
            if (input) {
                EXPECT_FALSE(control->accessibleName().isEmpty()) << name.toStdString();
            }
        }
    }
    static QString Text(QWidget *window, const char *name) { return Control<QLineEdit>(window, name)->text(); }

    // What the dialogs said since the last look.
    QStringList Said()
    {
        const QStringList said = dialogs->messages();
        dialogs->clear();
        return said;
    }

    // The request a step wrote: the subject and the fixed clock name the file.
    QString Request(const QString &subject) const
    {
        return QString::fromUtf8(ReadFileBytes(AppDir() + QStringLiteral("Temp/taxML_") + subject
                                               + QStringLiteral("_20260301_20260331_093000_1_V1.0.xml")));
    }

    // Verification of a person by a dealer's window.
    void VerifyPerson(QWidget *w, const QString &id, const QString &name)
    {
        Choose(w, "cbb_IDType", QStringLiteral("居民身份证"));
        Type(w, "edt_IDNum", id);
        Type(w, "edt_Nsrmc", name);
        Click(w, "btn_Query");
    }
    // Invoice and price of a domestic purchase made on `day`.
    void EnterInvoice(QWidget *w, const QString &number, const QString &price, const QDate &day)
    {
        Type(w, "edt_Fphm", number);
        Type(w, "edt_Bhsjg", price);
        Control<QDateEdit>(w, "dtpckr_Fpkjrq")->setDate(day);
        Control<QDateEdit>(w, "dtpckr_Gzrq")->setDate(day);
    }
    QString Column(const QString &column, const QString &vin)
    {
        return ShellTest::Column(QStringLiteral("Select %1 From cgs_cgssbb Where FSZL_CLSBDM = %2").arg(column, SqlQuote(vin)))
            .value(0);
    }

    QTemporaryDir data_;
    harness::SandboxProcess sandbox_;
    std::unique_ptr<TfrmCgssb> main_;
    PdfPrintService *printer_ = nullptr;
};

} // namespace vpt::test
