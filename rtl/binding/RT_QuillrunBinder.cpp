#include "rtl/binding/RT_QuillrunBinder.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Modules.h"

namespace {
const QString cQuillrunFile = QStringLiteral("Quillrun.so");
}

InterfacePtr<IQuillrun> GetQuillrunInterface() {
    InterfacePtr<IQuillrun> result;
    // Looked up on every call: an entry point kept past an unload of the plug-in would
    // point at nothing.
    const HMODULE module = GetModuleHandle(cQuillrunFile);
    if (!module) return result;
    using TGetQuillrun = HRESULT (*)(IQuillrun**);
    const auto proc = reinterpret_cast<TGetQuillrun>(GetProcAddress(module, "GetQuillrun"));
    if (!proc) return result;
    // The loaded name matches ignoring case; the plug-in is the exact file of a System folder.
    const QFileInfo file(GetModuleFileName(reinterpret_cast<const void*>(proc)));
    if (file.fileName() != cQuillrunFile || file.dir().dirName() != QLatin1String("System")) return result;
    InterfacePtr<IQuillrun> found;
    const HRESULT status = proc(found.Put());
    if (Failed(status)) throw ESafecallException(status);
    result = found;
    return result;
}
