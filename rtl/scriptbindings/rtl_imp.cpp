// rtl_imp: general routines for scripts (an object's handle, a file variable of the host's
// virtual file system, a file search and a file copy) and the host client's StopServer and
// the messages panel's AddMessage at their slots.
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include <QFileInfo>

#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/binding/VFS_FileSystemInterface.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

namespace {

const TMetaClass TFileVariant_Class("TFileVariant", nullptr);

// A script's file variable: an untyped-file record and a text-file record that the host's
// virtual file system equips on assignment. Whatever the host opened on them is closed
// when the script lets go of the variable.
class TFileVariant final : public TScriptable {
public:
    TClass ScriptClass() const override { return &TFileVariant_Class; }
    ~TFileVariant() override {
        if (Text.Mode != cVFS_fmClosed && Text.CloseFunc) Text.CloseFunc(&Text);
        if (File.Content != 0) ::VFS_CloseFile(&File);
    }
    TVFS_FileRec File;
    TVFS_TextFile Text;
};

int32_t Obj2Int_W(const TScriptValue& instance) {
    const TScriptValue& v = instance.Deref();
    if (v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0)) return 0;
    if (v.Kind() != TScriptValue::vkObject) throw EScriptError(QStringLiteral("Obj2Int needs an object"));
    return static_cast<int32_t>(TScriptHandles::Module().Handle(ScriptObjectAddress(v)));
}

// The name is read first: a value that is no text leaves the script's variable as it was.
void VFS_Assign_W(TScriptValue& p0, const TScriptValue& p1) {
    const QString name = p1.AsText();
    auto file = std::make_unique<TFileVariant>();
    ::VFS_Assign(&file->Text, name);
    ::VFS_AssignFile(&file->File, name);
    p0 = OwnedObjectToVariant(std::move(file));
}

// The names as found (paths on this system are case-sensitive), sorted without regard to
// case, each once.
void FindFiles_W(const QString& path, const QString& fileMasks, int32_t attr, bool subFolders,
                 TScriptStrings* fileList) {
    if (!fileList) throw EScriptError(QStringLiteral("FindFiles needs a string list"));
    QStringList masks;
    for (const QString& mask : fileMasks.split(QLatin1Char(';')))
        if (!mask.trimmed().isEmpty()) masks << mask.trimmed();
    if (masks.isEmpty()) masks << QStringLiteral("*.*");
    QString folder = path;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    auto byName = [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    };
    std::set<QString, decltype(byName)> found(byName);
    for (const QString& mask : masks) {
        QStringList names;
        ::FindFilesToList(folder + mask, attr, subFolders, names);
        found.insert(names.begin(), names.end());
    }
    fileList->Set(QStringList(found.begin(), found.end()));
}

bool CopyFile_W(const QString& existingFileName, const QString& newFileName, bool bFailIfExists) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path from(existingFileName.toStdString());
    if (!fs::is_regular_file(from, error)) return false;
    const auto options = bFailIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    return fs::copy_file(from, fs::path(newFileName.toStdString()), options, error) && !error;
}

// The module that carries this registry runs the calling script: stopping it would unmap
// the interpreter under the script.
bool IsCallingModule(const QString& moduleName) {
    const QString own = QFileInfo(::CurrentModuleName()).completeBaseName();
    return !own.isEmpty() && moduleName.trimmed().compare(own, Qt::CaseInsensitive) == 0;
}

} // namespace

void BindStopServer() {
    using Member = bool (IInterface::*)(const QString&, bool);
    TScriptSignature signature =
        IntfSignature<bool, const QString&, bool>(IClient::IID, static_cast<Member>(&IClient::StopServer));
    TScriptAdapter call = std::move(signature.Adapter);
    signature.Adapter = [call](TScriptable* self, TClass cls, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 2);
        const QString moduleName = args[1].AsText();
        if (IsCallingModule(moduleName))
            throw EScriptError(QStringLiteral("StopServer: %1 runs this script and cannot be stopped from it")
                                   .arg(moduleName.trimmed()));
        return call(self, cls, args);
    };
    const QString name = QStringLiteral("StopServer");
    if (RegisterInterfaceMethod(ToUuid(IClient::IID), name, std::move(signature), ccSafecall))
        NoteSlot(ToUuid(IClient::IID), name, 31);
}

void Register_rtl_imp() {
    const TBindingUnitStart unit("rtl_imp");
    if (!unit) return;
    ModuleBindingLists().Add(QStringLiteral("rtl_imp.Records"));
    RegisterScriptClass(&TFileVariant_Class);
    BindRoutine("Obj2Int", ScriptRoutine(&Obj2Int_W));
    BindRoutine("VFS_Assign", ScriptRoutine(&VFS_Assign_W));
    BindIntfMethod<IMessagesManager, void, const QString&, const QString&, const QString&, const QString&,
                   const QString&, const QString&, int32_t, bool>("AddMessage", 3,
                                                                  &IMessagesManager::AddMessage);
    BindRoutine("FindFiles", ScriptRoutine(&FindFiles_W));
    BindRoutine("CopyFile", ScriptRoutine(&CopyFile_W));
    BindStopServer();
}

} // namespace script_bindings
