/*
 * Loads the task component as a shared library and calls its entry points through zero-filled heap
 * buffers. TBaseDll owns the library handle. LoadModule opens the file once and passes the handle
 * to the virtual BindEntryPoints, and the destructor closes it. TBaseTaskDll resolves seven
 * exports into function pointers, and any of them may stay null. Each call converts its texts to
 * GBK, copies inputs into fresh buffers, calls the plain or the extended export, then reads the
 * answers back, so no buffer outlives a call. A call that cannot be made throws TaskDllError.
 */
#include "exchange/TaskDll.h"

#include "exchange/Gbk.h"
#include "store/util/Log.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vpt {
namespace {

// Pairs unique_ptr with free because the buffers come from calloc.
struct FreeDeleter {
    void operator()(char *p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

// Zero-filled per call; calloc lets the system hand over fresh zero pages
// instead of clearing ten megabytes by hand.
Buffer ZeroBuffer(std::size_t size)
{
    Buffer buffer(static_cast<char *>(std::calloc(size, 1)));
    if (!buffer)
        throw TaskDllError("out of memory for the task component's buffers");
    return buffer;
}

// A character without a GBK code would reach the component as "?", and a
// zero would cut the text short: either silently changes what is sent (a
// handler's name, a request file's path), so the call is refused instead.
QByteArray Gbk(const QString &text, const char *what)
{
    // ToGbk reports through `complete` whether every character had a GBK code.
    bool complete = false;
    QByteArray bytes = ToGbk(text, &complete);
    if (!complete || bytes.contains('\0'))
        throw TaskDllError(std::string(what) + " cannot be written in GBK");
    return bytes;
}

// Copies without a terminator, because the buffer came from ZeroBuffer and the byte after the text
// is already zero. The +1 keeps that byte free: with size 10, a 9-byte text fits and a 10-byte one
// is refused.
void CopyIn(char *buffer, std::size_t size, const QString &original, const char *what)
{
    const QByteArray text = Gbk(original, what);
    if (std::size_t(text.size()) + 1 > size)
        throw TaskDllError(std::string(what) + " does not fit the task component's buffer");
    std::memcpy(buffer, text.constData(), std::size_t(text.size()));
}

// Stops at the first zero byte but never reads past `size` bytes, so a buffer the component filled
// to the brim still gives a string. SIZE_MAX is passed for a block of unknown length, so the scan
// ends only at a zero.
QString CopyOut(const char *buffer, std::size_t size) { return FromGbk(QByteArrayView(buffer, qsizetype(strnlen(buffer, size)))); }

[[noreturn]] void Missing(const char *name)
{
    throw TaskDllError(std::string("the task component has no entry point ") + name);
}

} // namespace

// Only closes the handle. The entry points are cleared by ~TBaseTaskDll, which runs first; a
// virtual call made from here would reach only the empty base version.
TBaseDll::~TBaseDll()
{
    if (!module_)
        return;
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(module_));
#else
    dlclose(module_);
#endif
}

void TBaseDll::LoadModule()
{
    // Once a module is loaded, a second call does nothing. A missing file leaves the module null
    // without a log entry, so every entry point stays null and each call throws through Missing.
    if (module_ || !QFileInfo(path_).isFile())
        return;
#ifdef _WIN32
    module_ = LoadLibraryW(reinterpret_cast<LPCWSTR>(path_.utf16()));
#else
    // RTLD_NOW resolves the library's symbols at load time, so a missing dependency fails here
    // rather than in a later call. RTLD_LOCAL keeps those symbols out of the global namespace.
    module_ = dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (module_) {
        // Reaches the derived override only when LoadModule runs from the derived constructor.
        BindEntryPoints(module_);
        return;
    }
#ifdef _WIN32
    // A failed load is only logged. The object stays usable, and its calls later fail with
    // TaskDllError.
    WriteLog(QStringLiteral("The task component %1 could not be loaded (error %2)").arg(path_).arg(GetLastError()));
#else
    WriteLog(QStringLiteral("The task component %1 could not be loaded: %2").arg(path_, QString::fromLocal8Bit(dlerror())));
#endif
}

void *TBaseDll::ResolveExport(ModuleHandle module, const char *name)
{
    // With a null module every lookup gives null, so binding after a failed load leaves all
    // pointers null.
    if (!module)
        return nullptr;
#ifdef _WIN32
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
#else
    return dlsym(module, name);
#endif
}

TBaseTaskDll::TBaseTaskDll(const QString &path) : TBaseDll(path)
{
    // Loading here rather than in TBaseDll's constructor lets the virtual call inside LoadModule
    // reach this class's BindEntryPoints.
    LoadModule();
}

TBaseTaskDll::~TBaseTaskDll()
{
    // Runs before ~TBaseDll unloads the library, so no pointer into the freed module stays set.
    ClearEntryPoints();
}

void TBaseTaskDll::BindEntryPoints(ModuleHandle module)
{
    // Each export is resolved on its own, so a component that lacks some exports still loads;
    // hasEntryPoint reports which ones exist.
    dataTransmit_ = reinterpret_cast<task::DataCallFn>(ResolveExport(module, "DataTransmit"));
    dataExport_ = reinterpret_cast<task::DataCallFn>(ResolveExport(module, "DataExport"));
    dataImport_ = reinterpret_cast<task::DataCallFn>(ResolveExport(module, "DataImport"));
    isConnected_ = reinterpret_cast<task::IsConnectedFn>(ResolveExport(module, "IsConnected"));
    dataTransmitEx_ = reinterpret_cast<task::DataCallExFn>(ResolveExport(module, "DataTransmitEx"));
    dataExportEx_ = reinterpret_cast<task::DataCallExFn>(ResolveExport(module, "DataExportEx"));
    dataImportEx_ = reinterpret_cast<task::DataCallExFn>(ResolveExport(module, "DataImportEx"));
}

void TBaseTaskDll::ClearEntryPoints()
{
    dataTransmit_ = dataExport_ = dataImport_ = nullptr;
    isConnected_ = nullptr;
    dataTransmitEx_ = dataExportEx_ = dataImportEx_ = nullptr;
}

bool TBaseTaskDll::hasEntryPoint(EntryPoint which) const
{
    switch (which) {
    case EntryPoint::DataTransmit: return dataTransmit_;
    case EntryPoint::DataExport: return dataExport_;
    case EntryPoint::DataImport: return dataImport_;
    case EntryPoint::IsConnected: return isConnected_;
    case EntryPoint::DataTransmitEx: return dataTransmitEx_;
    case EntryPoint::DataExportEx: return dataExportEx_;
    case EntryPoint::DataImportEx: return dataImportEx_;
    }
    // Reached only for a value outside the enumeration, such as one produced by a cast.
    return false;
}

bool TBaseTaskDll::CheckConnected(const QString &a, const QString &b, QString &text)
{
    if (!isConnected_)
        Missing("IsConnected");
    Buffer buffer = ZeroBuffer(task::kConnectedBufferSize);
    CopyIn(buffer.get(), task::kConnectedBufferSize, text, "the connection text");
    // The component gets the address of this pointer and may point it at a block of its own.
    char *block = buffer.get();
    // Both arguments are converted before the call, so a GBK failure throws before the component
    // sees anything. The buffer is freed by its unique_ptr in either case.
    const QByteArray ga = Gbk(a, "an argument"), gb = Gbk(b, "an argument");
    const bool connected = isConnected_(window_, ga.constData(), gb.constData(), &block) != 0;
    text = CopyOut(block, block == buffer.get() ? task::kConnectedBufferSize : SIZE_MAX);
    return connected;
}

int TBaseTaskDll::CallData(task::DataCallFn plain, task::DataCallExFn extended, const char *plainName,
                           const char *exName, bool dataIn, const QString &a, const QString &b, const QString &c,
                           const QString &d, int extFlag, int extArg, QString &data, QString &params)
{
    // extFlag chooses the export: non-zero needs the Ex form and zero needs the plain form. Only
    // the chosen one has to exist.
    if (extFlag != 0 && !extended)
        Missing(exName);
    if (extFlag == 0 && !plain)
        Missing(plainName);
    Buffer dataBuffer = ZeroBuffer(task::kDataBufferSize);
    Buffer paramBuffer = ZeroBuffer(task::kParamBufferSize);
    // Only ExportData passes dataIn. For Transmit and ImportData the data buffer therefore reaches
    // the component all zeros, which reads as an empty string.
    if (dataIn)
        CopyIn(dataBuffer.get(), task::kDataBufferSize, data, "the data text");
    CopyIn(paramBuffer.get(), task::kParamBufferSize, params, "the parameter string");
    const QByteArray ga = Gbk(a, "the configuration path"), gb = Gbk(b, "the service name"),
                     gc = Gbk(c, "the taxpayer number"), gd = Gbk(d, "the request package");
    char *block = paramBuffer.get();
    const int result = extFlag != 0
        ? extended(window_, ga.constData(), gb.constData(), gc.constData(), gd.constData(), extFlag, extArg,
                   dataBuffer.get(), &block)
        : plain(window_, ga.constData(), gb.constData(), gc.constData(), gd.constData(), dataBuffer.get(), &block);
    // `data` is always read back from our own buffer, whatever the component did with the
    // parameter block.
    data = CopyOut(dataBuffer.get(), task::kDataBufferSize);
    // The component may answer with a block of its own; only ours has a known end.
    params = block ? CopyOut(block, block == paramBuffer.get() ? task::kParamBufferSize : SIZE_MAX) : QString();
    return result;
}

int TBaseTaskDll::Transmit(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                           int extArg, QString &data, QString &params)
{
    return CallData(dataTransmit_, dataTransmitEx_, "DataTransmit", "DataTransmitEx", false, a, b, c, d, extFlag,
                    extArg, data, params);
}

int TBaseTaskDll::ExportData(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                             int extArg, QString &data, QString &params)
{
    // The only wrapper with dataIn true, so `data` is both sent and received.
    return CallData(dataExport_, dataExportEx_, "DataExport", "DataExportEx", true, a, b, c, d, extFlag, extArg,
                    data, params);
}

int TBaseTaskDll::ImportData(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                             int extArg, QString &data, QString &params)
{
    return CallData(dataImport_, dataImportEx_, "DataImport", "DataImportEx", false, a, b, c, d, extFlag, extArg,
                    data, params);
}

} // namespace vpt
