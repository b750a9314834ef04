#pragma once
// Common ground of the reference-data tests: the shell fixture with the
// shipped code lists, a taxpayer logged in, and (for the server steps) a
// taxsandbox on a free port reached through the real Doderi.
#include "app/tests/AppTestSupport.h"
#include "exchange/testing/SandboxProcess.h"
#include "exchange/testing/SeedIdentities.h"

#include <QTest>
#include <QWidget>

namespace vpt::test {

class RefdataTest : public ShellTest {
protected:
    void SetUp() override;

    // The session of a logged-in account (as the login leaves it).
    void LogInAs(const QString &nsrsf, const QString &nsrsbh, const QString &djxh = {});

    // Every row `statement` reads, its columns joined by "|".
    QStringList Rows(const QString &statement);
};

// What a user does: type into a box, click a button, pick an entry.
void Type(QWidget *box, const QString &text);
void Click(QWidget *button);
void Choose(QWidget *dropDown, const QString &text);

// A control of `window` by its object name; fails the test when absent.
template <class W = QWidget>
W *Control(const QWidget *window, const char *name)
{
    W *w = window->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

class SandboxTest : public RefdataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    harness::SandboxProcess sandbox;
    QTemporaryDir data;
};

} // namespace vpt::test

// gtest prints QStrings as UTF-8.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE
