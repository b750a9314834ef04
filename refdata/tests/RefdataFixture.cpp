/*
 * Sets up the reference-data test fixtures and the user-action helpers. RefdataTest::SetUp puts a
 * fresh copy of the shipped code-list file in the test directory and fixes the session's period,
 * and LogInAs fills the session fields a login would. SandboxTest starts a taxsandbox on a
 * temporary data directory, writes the component configuration with the sandbox URL and an ini
 * file, and swaps in the VO3Dezo instance. TearDown undoes these steps in reverse order.
 */
#include "refdata/tests/RefdataFixture.h"

#include "app/session/SessionContext.h"
#include "exchange/VO3Dezo.h"
#include "store/db/Database.h"
#include "store/dict/DdUtil.h"
#include "store/util/TextFile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>

namespace vpt::test {

void RefdataTest::SetUp()
{
    ShellTest::SetUp();
    const QString codes = dir.filePath(QStringLiteral("Config/CgsMcDm.xml"));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(codes);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VPT_SOURCE_CONFIG "/CgsMcDm.xml"), codes));
    ResetDdUtil();
    session().PeriodStart = QStringLiteral("20260301");
    session().PeriodEnd = QStringLiteral("20260331");
}

void RefdataTest::LogInAs(const QString &nsrsf, const QString &nsrsbh, const QString &djxh)
{
    SessionContext &s = session();
    s.NSRSF = nsrsf;
    s.NSRSBH = nsrsbh;
    // The taxpayer number also serves as the document number.
    s.SFZJHM = nsrsbh;
    s.DJXH = djxh;
}

void Type(QWidget *box, const QString &text)
{
    box->setFocus();
    // Characters beyond ASCII come as an input method hands them over,
    // without a key code.
    for (QChar c : text) {
        // Below 0x80 a real key click is sent, with its key code; for example '9' goes through
        // keyClick.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

void Choose(QWidget *dropDown, const QString &text)
{
    auto *box = qobject_cast<QComboBox *>(dropDown);
    ASSERT_NE(box, nullptr);
    const int index = box->findText(text);
    // On failure, the text that was not found is printed.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

QStringList RefdataTest::Rows(const QString &statement)
{
    QStringList rows;
    SqlQuery query;
    EXPECT_TRUE(RunSql(statement, query, true)) << query.lastError().toStdString();
    // Each row's values follow the order of fieldNames(), so two columns holding "a" and "b" read
    // as "a|b".
    for (; !query.eof(); query.next()) {
        QStringList values;
        for (const QString &field : query.fieldNames())
            values << query.fieldByName(field);
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

void SandboxTest::SetUp()
{
    RefdataTest::SetUp();
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(sandbox.start(QStringLiteral(TAXSANDBOX_PATH), data.path())) << "taxsandbox did not start";
    ASSERT_TRUE(harness::WriteComponentConfig(AppDir(), sandbox.url()));
    ASSERT_TRUE(WriteTextFile(AppDir() + QStringLiteral("Duvorurededavaz.ini"), QByteArray("[info]\r\nversion=2.1.0\r\n")));
    VO3Dezo::ReplaceInstance(QStringLiteral(DODERI_PATH));
}

void SandboxTest::TearDown()
{
    // The instance is released before the sandbox stops, the reverse of SetUp.
    VO3Dezo::ReleaseInstance();
    sandbox.stop();
    RefdataTest::TearDown();
}

} // namespace vpt::test
