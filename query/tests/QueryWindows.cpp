/*
 * Prepares and releases the shared store that the query window tests run on, and gives them
 * helpers to build rows and drive widgets. PrepareQueryStore must run before any window opens. It
 * copies the shipped code list into the application directory, points the connection at a SQLite
 * file there and replaces the global session with the dealer's. ReleaseQueryStore closes, empties
 * and resets that same state. Store inserts a cgs_cgssbb row and returns its id, which later
 * selections and checks use.
 */
#include "QueryWindows.h"

#include "app/session/SessionContext.h"
#include "declare/record/DeclarationStore.h"
#include "store/db/Database.h"
#include "store/dict/DdUtil.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

namespace vpt::test {

void PrepareQueryStore(const QString &appDir, const QString &djxh, const QString &sjrydm, const QString &swjgdm)
{
    QDir().mkpath(appDir + QStringLiteral("Config"));
    const QString codes = appDir + QStringLiteral("Config/CgsMcDm.xml");
    // QFile::copy will not overwrite an existing file, so a list left by an earlier test is
    // removed first.
    QFile::remove(codes);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VPT_CONFIG_DIR "/CgsMcDm.xml"), codes));
    ResetDdUtil();
    SetConnectionString(QStringLiteral("DRIVER=QSQLITE;DATABASE=") + appDir + QStringLiteral("Data/query.db"));
    SessionContext &s = session();
    s = SessionContext();
    s.AppDir = appDir;
    s.NSRSBH = kDealer;
    s.SFZJHM = kDealer;
    s.NSRSF = QStringLiteral("2");
    s.NSRMC = QString::fromUtf8(seed::kFullProcessDealer.nsrmc);
    s.DJXH = djxh;
    s.QLCBZ = QStringLiteral("Y");
    s.sjrydm = sjrydm;
    s.swjgdm = swjgdm;
    s.swjgmc = QStringLiteral("国家税务总局北京市朝阳区税务局第一税务所");
    s.PeriodStart = QStringLiteral("20250301");
    s.PeriodEnd = QStringLiteral("20250331");
}

void ReleaseQueryStore()
{
    CloseDatabases();
    session() = SessionContext();
    ResetDdUtil();
}

std::unique_ptr<QMainWindow> ShowHost()
{
    auto host = std::make_unique<QMainWindow>();
    host->setCentralWidget(new QMdiArea(host.get()));
    host->resize(1280, 800);
    host->show();
    return host;
}

TWssbxx Declaration(const QString &vin, const char *kind, const char *status, const QString &tbrq)
{
    TWssbxx r;
    r.FSZL_CLSBDM = vin;
    r.SBZL = QLatin1String(kind);
    r.SBZT = QLatin1String(status);
    r.TBRQ = tbrq;
    r.GCR_NSRMC = QString::fromUtf8(seed::kRegisteredPerson.xm);
    r.GCR_NSRSBH = QString::fromLatin1(seed::kRegisteredPerson.sfzjhm);
    r.GCR_SFZJHM = r.GCR_NSRSBH;
    return r;
}

int Store(const TWssbxx &record, const QString &owner)
{
    EXPECT_TRUE(InsertDeclarationRow(record, {QStringLiteral("2"), owner, owner, QString()}));
    SqlQuery query;
    // The new id is read back as max(id), which is only right while nothing else inserts in
    // between.
    EXPECT_TRUE(RunSql(QStringLiteral("Select max(id) as id From cgs_cgssbb"), query, true));
    return query.fieldByName(QStringLiteral("id")).toInt();
}

void Type(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        // Non-ASCII characters arrive as text-only events with Key_unknown, the way an input
        // method delivers them.
        if (c.unicode() < 128)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void Click(QWidget *window, const char *button)
{
    if (auto *b = Child<QAbstractButton>(window, button))
        QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace vpt::test
