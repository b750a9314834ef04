#pragma once
// The client side of the task-component boundary: loading the component by
// path and calling its seven entry points with the buffer conventions.
#include "exchange/core/TaskProtocol.h"

#include <QString>

#include <stdexcept>

namespace vpt {

// Raised instead of calling through an empty entry point (component missing
// or the export absent) and when a text does not fit its buffer. The service
// call turns it into the user's failure text.
class TaskDllError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using ModuleHandle = void *;

class TBaseDll {
public:
    explicit TBaseDll(const QString &path) : path_(path) {}
    virtual ~TBaseDll();
    TBaseDll(const TBaseDll &) = delete;
    TBaseDll &operator=(const TBaseDll &) = delete;

    ModuleHandle module() const { return module_; }
    const QString &path() const { return path_; }

protected:
    virtual void BindEntryPoints(ModuleHandle module) {}
    virtual void ClearEntryPoints() {}

    // Loads the file when it exists and nothing is loaded yet, then binds.
    // Call from the constructor of the class whose BindEntryPoints applies.
    void LoadModule();
    static void *ResolveExport(ModuleHandle module, const char *name);

private:
    ModuleHandle module_ = nullptr;
    QString path_;
};

class TBaseTaskDll : public TBaseDll {
public:
    explicit TBaseTaskDll(const QString &path);
    ~TBaseTaskDll() override;

    // The handle of the program's main window, handed to every entry point.
    void setWindowHandle(void *window) { window_ = window; }
    void *windowHandle() const { return window_; }

    enum class EntryPoint { DataTransmit, DataExport, DataImport, IsConnected, DataTransmitEx, DataExportEx, DataImportEx };
    bool hasEntryPoint(EntryPoint which) const;

    virtual bool CheckConnected(const QString &a, const QString &b, QString &text);
    // Calls DataTransmitEx when extFlag is not 0, else DataTransmit. `data`
    // receives the data buffer, `params` goes in and comes back through the
    // parameter buffer. Raises TaskDllError for an empty entry point.
    virtual int Transmit(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                         int extArg, QString &data, QString &params);
    // As Transmit; the data buffer first holds the caller's data text.
    virtual int ExportData(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                           int extArg, QString &data, QString &params);
    virtual int ImportData(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                           int extArg, QString &data, QString &params);

protected:
    void BindEntryPoints(ModuleHandle module) override;
    void ClearEntryPoints() override;

private:
    int CallData(task::DataCallFn plain, task::DataCallExFn extended, const char *plainName, const char *exName,
                 bool dataIn, const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                 int extArg, QString &data, QString &params);

    void *window_ = nullptr;
    task::DataCallFn dataTransmit_ = nullptr;
    task::DataCallFn dataExport_ = nullptr;
    task::DataCallFn dataImport_ = nullptr;
    task::IsConnectedFn isConnected_ = nullptr;
    task::DataCallExFn dataTransmitEx_ = nullptr;
    task::DataCallExFn dataExportEx_ = nullptr;
    task::DataCallExFn dataImportEx_ = nullptr;
};

} // namespace vpt
