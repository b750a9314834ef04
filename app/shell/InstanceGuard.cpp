#include "app/shell/InstanceGuard.h"

#include <QDir>
#include <QStandardPaths>

namespace vpt {

InstanceGuard::InstanceGuard(const QString &folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(QStringLiteral("{RIVUZ}.lock"));
    lock_ = std::make_unique<QLockFile>(path_);
    // Never break a lock by its age: a copy may run for weeks. A lock whose
    // owner process is gone is still taken over.
    lock_->setStaleLockTime(0);
}

InstanceGuard::~InstanceGuard() { release(); }

bool InstanceGuard::acquire()
{
    if (!held_)
        held_ = lock_->tryLock(0);
    return held_;
}

void InstanceGuard::release()
{
    if (held_) {
        lock_->unlock();
        held_ = false;
    }
}

} // namespace vpt
