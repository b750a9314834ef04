#pragma once
// What the status query and certificate window tests share: the shipped
// code lists in the application directory, an empty SQLite database, the
// dealer logged in, a main window to open the windows in, and widgets found
// by name.
#include "app/kit/TForm_MDIChild.h"
#include "exchange/testing/SeedIdentities.h"
#include "store/records/Wssbxx.h"

#include <QMainWindow>
#include <QString>

#include <memory>

#include <gtest/gtest.h>

namespace vpt::test {

inline const QString kDealer = QString::fromLatin1(seed::kFullProcessDealer.nsrsbh);

// Config/ of `appDir` gets the shipped code lists; the database is a fresh
// SQLite file under `appDir`; the session is the dealer's at `hall`.
void PrepareQueryStore(const QString &appDir, const QString &djxh, const QString &sjrydm, const QString &swjgdm);
// Closes the databases, empties the session and forgets the code lists.
void ReleaseQueryStore();

// A main window with its MDI area, shown: the query windows open inside it.
std::unique_ptr<QMainWindow> ShowHost();

// A declaration row of the dealer (another account with `owner`).
TWssbxx Declaration(const QString &vin, const char *kind, const char *status, const QString &tbrq);
int Store(const TWssbxx &record, const QString &owner = kDealer);

// The child of `window` with this object name; fails the test when absent.
template <class T>
T *Child(QWidget *window, const char *name)
{
    T *child = window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
void Click(QWidget *window, const char *button);
// Types `text` key by key, Chinese characters as the input method hands them over.
void Type(QWidget *box, const QString &text);

} // namespace vpt::test
