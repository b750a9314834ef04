#pragma once
// Keeps a second copy of the program from starting. The lock lives in a file
// that the system releases with the process, so a copy that crashed never
// blocks the next start.
#include <QLockFile>
#include <QString>
#include <memory>

namespace vpt {

class InstanceGuard {
public:
    // The lock "{RIVUZ}" in folder (the user's runtime folder when empty).
    explicit InstanceGuard(const QString &folder = QString());
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    // True when this copy now holds the lock; false when another running
    // copy does.
    bool acquire();
    bool held() const { return held_; }
    void release();
    QString lockFilePath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace vpt
