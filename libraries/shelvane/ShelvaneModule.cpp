// The integrated-library module (System/Shelvane.so): a server module the host starts, so
// that the workspace finds it loaded, with the manager exports the runtime's binders call
// (rtl/schematic/RT_Shelvane.h). Of its managers this module offers the library manager, the
// model-type manager (footprints, edited and drawn by the PCB editor module), the device
// sheet manager and the design library manager (the KiCad symbol libraries of the focused
// project and its user) and the supplier manager (the user's local supplier catalogue and
// import-parameter preferences, set on the preferences page "Suppliers").
#include <QFileInfo>

#include "libraries/shelvane/DesignLibrary.h"
#include "libraries/shelvane/DeviceSheets.h"
#include "libraries/shelvane/Form_SupplierPreferences.h"
#include "libraries/shelvane/Form_SupplierSearch.h"
#include "libraries/shelvane/LibraryManager.h"
#include "libraries/shelvane/ModelTypes.h"
#include "libraries/shelvane/SupplierManager.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/workspace/RT_Workspace.h"

namespace shelvane {

namespace {

class TShelvaneModule : public TServerModule {
public:
    explicit TShelvaneModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("Shelvane")) {}

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString&, const QString&) override {
        return nullptr;
    }
    ~TShelvaneModule() override { CloseSupplierSearch(); }

    // The supplier search window over the local catalogue, whose items drag onto a database
    // library's rows.
    void RegisterCommands() override {
        CommandLauncher()->RegisterCommand(
            QStringLiteral("SupplierSearch"),
            [](const InterfacePtr<IServerDocumentView>&, TProcessCall&) { ShowSupplierSearch(); });
    }
    void RegisterOptionsPages() override {
        RegisterOptionsPage(QStringLiteral("Suppliers"), CreateOptionsPage<TForm_SupplierPreferences>);
    }
};

QString FocusedProjectFolder() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr;
    const QString path = project ? project->DM_ProjectFullPath() : QString();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

} // namespace

} // namespace shelvane

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<shelvane::TShelvaneModule>(AClient, AServerModule);
}

RACKMERE_EXPORT HRESULT LibApi_GetLibraryManager(IShelvaneManager** Result) {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] { *Result = InterfacePtr<IShelvaneManager>(shelvane::TLibraryManager::Instance()).Detach(); },
        Result);
}

RACKMERE_EXPORT HRESULT LibApi_GetModelTypeManager(IModelTypeManager** Result) {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] { *Result = InterfacePtr<IModelTypeManager>(shelvane::TModelTypeManager::Instance()).Detach(); },
        Result);
}

RACKMERE_EXPORT HRESULT LibApi_GetDeviceSheetManager(IDeviceSheetManager** Result) {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            *Result = InterfacePtr<IDeviceSheetManager>(shelvane::TDeviceSheetManager::Instance()).Detach();
        },
        Result);
}

RACKMERE_EXPORT HRESULT LibApi_GetSupplierManager(ISupplierManager** Result) {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] { *Result = InterfacePtr<ISupplierManager>(shelvane::TSupplierManager::Instance()).Detach(); },
        Result);
}

RACKMERE_EXPORT HRESULT LibApi_GetDesignLibraryManager(IDesignLibraryManager** Result) {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            static const InterfacePtr<shelvane::TDesignLibraryManager> manager(
                new shelvane::TDesignLibraryManager(&shelvane::FocusedProjectFolder));
            *Result = InterfacePtr<IDesignLibraryManager>(manager).Detach();
        },
        Result);
}

// The sources of an integrated library into a folder, and into a folder beside it named
// after it; a failure status when the library cannot be read or a file cannot be written.
RACKMERE_EXPORT HRESULT LibApi_ExtractSourcesToPath(const char* ALibraryPath, const char* AFolder) {
    try {
        shelvane::TLibraryManager::Instance()->ExtractSourcesToPath(QString::fromUtf8(ALibraryPath),
                                                                    QString::fromUtf8(AFolder));
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

RACKMERE_EXPORT HRESULT LibApi_ExtractLibrarySources(const char* ALibraryPath) {
    try {
        shelvane::TLibraryManager::Instance()->ExtractSources(QString::fromUtf8(ALibraryPath));
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Checked against the caller's type of the export.
static_assert(std::is_same_v<decltype(&LibApi_ExtractLibrarySources), TExtractLibrarySourcesProc>);
