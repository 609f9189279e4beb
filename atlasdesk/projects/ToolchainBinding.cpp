/*
 * Finds a shared library in the installation, loads it when a service is first asked for, and
 * calls its one exported function to get a service object for a project. Path lookup, loading, the
 * service call and the unbinding share one binding record, so a loaded module serves later calls
 * until it is unbound. Beside that, the code maps toolchain names to kinds, prepares files and
 * options for a hardware compile target, and changes an embedded project's device name, asking
 * first through an installable memory configuration service.
 */
#include "atlasdesk/projects/ToolchainBinding.h"

#include <QFile>
#include <QFileInfo>

#include "atlasdesk/model/TextCompare.h"
#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_KitwardenExports.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Module can be set while GetObj is still null: the library was loaded but its export was not
// found. The opposite does not occur.
struct TKitwardenBinding {
    HMODULE Module = nullptr;
    TGetKitwardenObj GetObj = nullptr;
    QString ProgramFolderOverride;
};

// A function-local static is built at the first call, so the order in which source files
// initialise their globals does not matter.
TKitwardenBinding& Kitwarden() {
    static TKitwardenBinding binding;
    return binding;
}

// Borrowed, not owned. While it is null, SetEmbeddedProjectDeviceName changes the name without a
// question.
IMemoryConfigurationService* GMemoryConfigurations = nullptr;

} // namespace

TToolchainKind GetToolchainKind(const QString& Name) {
    // The order must follow TToolchainKind, because the index is cast to the kind: "Borvale ARM"
    // is at index 4, and eToolchain_ARM is 4.
    static const char* const names[] = {
        "Borvale UNKNOWN",    "Borvale 165x",   "Borvale 3000",    "Borvale 8051", "Borvale ARM",
        "Borvale MicroBlaze", "Borvale NiosII", "Borvale PowerPC", "Borvale Z80",  "Borvale CHC"};
    for (int i = 0; i < int(std::size(names)); ++i)
        if (SameText(Name, QLatin1String(names[i]))) return TToolchainKind(i);
    return eToolchain_Unknown;
}

QString KitwardenModulePath() {
    // The program's folder as it is: file names are case-sensitive here.
    const QString name = QLatin1String(cKitwardenModuleName);
    // An override wins without a look at the disk; BindKitwarden checks that the file exists.
    if (!Kitwarden().ProgramFolderOverride.isEmpty())
        return Kitwarden().ProgramFolderOverride + QStringLiteral("/System/") + name;
    // The installation's System folder is the one the workspace's own library was loaded from;
    // a program that holds the workspace itself has it below its own folder.
    const QString beside =
        QFileInfo(GetModuleFileName(reinterpret_cast<const void*>(&KitwardenModulePath))).absolutePath() +
        u'/' + name;
    // The address of this function identifies the library that contains it, so the first guess is
    // that library's own folder. The fallback path is returned unchecked.
    if (QFileInfo::exists(beside)) return beside;
    return ProgramFolder() + QStringLiteral("/System/") + name;
}

bool BindKitwarden() {
    TKitwardenBinding& binding = Kitwarden();
    // The path is not looked up again once bound, so a new override folder takes effect after
    // UnbindKitwarden.
    if (binding.GetObj) return true;
    // A module left loaded by a call that did not find the export is kept, and just the export
    // lookup is repeated.
    if (!binding.Module) {
        // An absolute path: the loader never searches the current folder or the library path.
        const QString path = KitwardenModulePath();
        if (!QFileInfo::exists(path)) return false;
        binding.Module = LoadLibrary(path);
        if (!binding.Module) return false;
    }
    binding.GetObj = reinterpret_cast<TGetKitwardenObj>(GetProcAddress(binding.Module, cGetKitwardenObjName));
    return binding.GetObj != nullptr;
}

void SetKitwardenProgramFolder(const QString& Folder) {
    Kitwarden().ProgramFolderOverride = Folder;
}

void UnbindKitwarden() {
    TKitwardenBinding& binding = Kitwarden();
    if (binding.Module) FreeLibrary(binding.Module);
    binding.Module = nullptr;
    // Cleared with the handle: left set, it would make BindKitwarden report success with an
    // address inside a freed module.
    binding.GetObj = nullptr;
}

InterfacePtr<IInterface> GetToolchainService(IProject* Project, const QString& Text1, const QString& Text2,
                                             const QString& Text3) {
    if (!BindKitwarden()) return nullptr;
    IInterface* manager = nullptr;
    // The three text pointers lead into the caller's strings, which outlive the call.
    const int32_t result = Kitwarden().GetObj(Project, reinterpret_cast<const char16_t*>(Text1.utf16()),
                                              reinterpret_cast<const char16_t*>(Text2.utf16()),
                                              reinterpret_cast<const char16_t*>(Text3.utf16()), &manager);
    // Adopted before the result is checked, so an object delivered together with a failure code is
    // released when the exception leaves.
    InterfacePtr<IInterface> service = InterfacePtr<IInterface>::Adopt(manager);
    // The cast to unsigned makes a negative code print as eight hex digits: -1 becomes 0xffffffff.
    if (result != 0)
        throw EToolchainServiceError(QStringLiteral("The toolchain service failed with code 0x%1")
                                         .arg(uint32_t(result), 8, 16, QLatin1Char('0')));
    return service;
}

bool CopyReplacing(const QString& Source, const QString& Target) {
    // Without this test the removal below would delete the source itself. Both paths are made
    // absolute, so a relative and an absolute spelling of one file match.
    if (QFileInfo(Source).absoluteFilePath() == QFileInfo(Target).absoluteFilePath()) return true;
    // QFile::copy refuses to overwrite an existing file. A missing target is normal, so the result
    // of the removal is not looked at.
    QFile::remove(Target);
    return QFile::copy(Source, Target);
}

bool ApplyChcTargetDevice(const QString& DeviceName, const QString& Folder, IOptionsStorage& Storage) {
    // An empty name does not reach the device manager and ends in the same false as an unknown
    // device.
    const InterfacePtr<IDeviceManager> manager = DeviceName.isEmpty() ? nullptr : GetDeviceManager();
    const InterfacePtr<IDeviceInformation> information =
        manager ? manager->GetDeviceInformation(DeviceName) : nullptr;
    if (!information) return false;
    QString target = (information->GetVendorName() + u'_' + information->GetFamilyName()).toLower();
    QString resources = (information->GetFamilyName() + QStringLiteral(".prd")).toLower();
    const QString data = ProgramFolder() + QStringLiteral("/System/Borvale/chc/etc/");
    // Target and resource file fall back together, so the two options written below describe the
    // same device.
    if (!QFileInfo::exists(data + resources)) {
        target = QStringLiteral("chc_default_device");
        resources = QStringLiteral("default_resources.prd");
    }
    for (const QString& file : {QStringLiteral("resource_types.prd"), resources})
        CopyReplacing(data + file, Folder + u'/' + file);
    Storage.ModifyExternalParameter(QStringLiteral("DefaultOptions"), QStringLiteral("HwCompTargetDevice"),
                                    target);
    Storage.ModifyExternalParameter(QStringLiteral("DefaultOptions"),
                                    QStringLiteral("HwCompResourceDefinition"), Folder + u'/' + resources);
    return true;
}

IMemoryConfigurationService* SetMemoryConfigurationService(IMemoryConfigurationService* Service) {
    // Handing back the former pointer lets a caller restore it later.
    return std::exchange(GMemoryConfigurations, Service);
}

namespace {

InterfacePtr<IEmbeddedProject> EmbeddedProjectOfPath(const QString& ProjectPath) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return nullptr;
    return QueryInterfacePtr<IEmbeddedProject>(workspace->DM_GetProjectFromPath(ProjectPath).Get());
}

} // namespace

void SetEmbeddedProjectDeviceName(const QString& ProjectPath, const QString& DeviceName) {
    InterfacePtr<IEmbeddedProject> project = EmbeddedProjectOfPath(ProjectPath);
    if (!project) {
        if (const InterfacePtr<IClient> client = Client())
            client->OpenDocument(client->GetDocumentKindFromDocumentPath(ProjectPath), ProjectPath);
        // Opening may have brought the project into the workspace, so it is looked up again by
        // path.
        project = EmbeddedProjectOfPath(ProjectPath);
    }
    if (!project) return;
    const QString current = project->DM_GetDeviceName();
    // Tested before the question, so a name that changes nothing, even in letter case alone, does
    // not prompt the user.
    if (DeviceName.isEmpty() || SameText(DeviceName, current)) return;
    // A project that had no device name yet gets its first one without a question.
    if (!current.isEmpty() && GMemoryConfigurations &&
        GMemoryConfigurations->HasMemoryConfiguration(project.Get())) {
        const int32_t answer = ConfirmNoYesCancelWithCaption(
            QStringLiteral("Erase Current Memory Configuration"),
            QStringLiteral("Current memory configuration of embedded project ") +
                QFileInfo(ProjectPath).fileName() + QStringLiteral(" for device name ") + current +
                QStringLiteral(" may not be compatible with new toolchain ") + DeviceName +
                QStringLiteral(".\r\r") +
                QStringLiteral(
                    "Do you wish to erase current memory configuration and reserved sections settings ?"));
        // Cancel leaves both name and configuration as they were. No keeps the configuration but
        // still goes on to set the name; Yes erases first.
        if (answer == mrCancel) return;
        if (answer == mrYes) GMemoryConfigurations->EraseMemoryConfiguration(project.Get());
    }
    project->DM_SetDeviceName(DeviceName);
}

} // namespace atlasdesk
