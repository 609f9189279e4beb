/*
 * Gives host tests modules, documents and clients whose doings end up as text lines in one shared
 * TEvents, so a test can compare the exact order of what happened. A client creates a module by
 * name, the module logs its notifications, commands and end, and its documents log to the same
 * list. The events are held by reference and must outlive all of these objects. One client variant
 * takes the workspace module from a real library and leaves the other names to the recording
 * modules.
 */
#include "testing/HostTestSupport.h"

#include <QDir>
#include <QFile>

#include "platform/Modules.h"
#include "rtl/util/Rt_Param.h"
#include "testing/TestSupport.h"

namespace hosttest {

// The first interface that answers decides the text, so the order of the checks matters: an object
// that is both a request and a document notification is told as "request".
QString DescribeNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IModuleNotification> module;
    InterfacePtr<IViewNotification> view;
    InterfacePtr<IDocumentNotification> document;
    if (Supports(ANotification, module))
        return QStringLiteral("module %1 %2").arg(module->GetCode()).arg(module->GetModuleName());
    if (Supports(ANotification, view)) return QStringLiteral("view %1").arg(view->GetCode());
    InterfacePtr<IMessagesNotification> messages;
    if (Supports(ANotification, messages)) return QStringLiteral("messages %1").arg(messages->GetCode());
    InterfacePtr<IVarnoxPortalNotification> portal;
    if (Supports(ANotification, portal))
        return QStringLiteral("portal %1 %2").arg(portal->GetCode()).arg(portal->GetApplicationName());
    InterfacePtr<IDocumentRequest> request;
    if (Supports(ANotification, request)) return QStringLiteral("request %1").arg(request->GetCode());
    // Without a server document the name is empty and the text ends in a blank after the code.
    if (Supports(ANotification, document))
        return QStringLiteral("document %1 %2")
            .arg(document->GetCode())
            .arg(document->GetServerDocument() ? document->GetServerDocument()->GetFileName() : QString());
    return QStringLiteral("other");
}

TRecordingModule::TRecordingModule(const InterfacePtr<IClient>& AClient, const QString& AName,
                                   TEvents& AEvents)
    : TServerModule(AClient, AName)
    , FEvents(AEvents) {}

TRecordingModule::~TRecordingModule() {
    FEvents.Add(FModuleName + QStringLiteral(" destroyed"));
}

// The line is logged before anything can throw, so a refused notification still shows in the
// events.
void TRecordingModule::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    FEvents.Add(FModuleName + u' ' + DescribeNotification(ANotification));
    // The action is cleared before it runs, so it may set a new one, and a notification it causes
    // itself does not run it again.
    if (auto action = std::exchange(OnNextNotification, nullptr)) action();
    if (FailNotifications) throw Exception(FModuleName + QStringLiteral(" refuses notifications"));
}

void TRecordingModule::RegisterCommands() {
    CommandLauncher()->RegisterCommand(
        QStringLiteral("Echo"), [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
            QString value;
            Call.Parameters().GetState_ParameterAsShortString(QStringLiteral("Value"), value);
            FEvents.Add(FModuleName + QStringLiteral(" Echo ") + value);
            Call.SetState_Parameter(QStringLiteral("Reply"), FModuleName + u':' + value);
        });
    CommandLauncher()->RegisterCommand(QStringLiteral("Fail"),
                                       [](const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
                                           throw Exception(QStringLiteral("process failed"));
                                       });
    // Posts this module's own Echo instead of calling it, which lets a test see when the host runs
    // posted messages: "SCH PostAnother" is logged here, "SCH Echo later" once the message is
    // handled.
    CommandLauncher()->RegisterCommand(
        QStringLiteral("PostAnother"), [this](const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
            FEvents.Add(FModuleName + QStringLiteral(" PostAnother"));
            InterfacePtr<IProcessLauncher> launcher;
            Supports(InterfacePtr<IClient>(FClient), launcher);
            QByteArray process = (FModuleName + QStringLiteral(":Echo")).toUtf8();
            QByteArray parameters("Value=later");
            // The size counts the closing zero: "Value=later" has 11 characters, so 12 is passed.
            launcher->PostMessage(process.data(), parameters.data(), parameters.size() + 1, nullptr);
        });
}

InterfacePtr<IServerDocument> TRecordingModule::DoCreateDocument(const QString& Kind,
                                                                 const QString& FileName) {
    return InterfacePtr<IServerDocument>(
        new TTestDocument(FEvents, static_cast<IServerModuleImpl*>(this), Kind, FileName));
}

TTestClient::TTestClient(TEvents& AEvents, const QString& AProgramFolder)
    : TCommandLineClient(AProgramFolder.isEmpty() ? testing_support::MakeTempDir() : AProgramFolder, {})
    , FEvents(AEvents) {}

InterfacePtr<IServerModule> TTestClient::CreateServerModule(const QString& AName) {
    if (!KnownModules.contains(AName, Qt::CaseInsensitive)) return nullptr;
    // Runs before the module exists; if it throws, nothing has been created or entered in Modules.
    if (OnCreate) OnCreate(AName);
    auto* module = new TRecordingModule(ClientInterface(), AName, FEvents);
    // Holds a reference before Initialize, so the module is released if that throws.
    InterfacePtr<IServerModule> result(static_cast<IServerModuleImpl*>(module));
    module->Initialize();
    // A plain pointer that does not keep the module alive, under the name as spelled by the
    // caller: KnownModules ignores case, this key does not.
    Modules[AName] = module;
    return result;
}

TLogCapture::TLogCapture() {
    // Lines are not passed on to the previous listener. Nested captures must end in reverse order,
    // since each puts back the listener it found.
    FPrevious = rackmere::SetHostLogListener([this](const QString& line) { Lines << line; });
}

TLogCapture::~TLogCapture() {
    rackmere::SetHostLogListener(FPrevious);
}

QString MakeProgramFolder(const QString& AMappings) {
    const QString folder = testing_support::MakeTempDir();
    QDir(folder).mkpath(QStringLiteral("System"));
    // A null text writes no mappings file; an empty but non-null one writes an empty file.
    if (!AMappings.isNull())
        testing_support::WriteFile(folder + QStringLiteral("/System/ModuleMappings.Ini"), AMappings.toUtf8());
    return folder;
}

void InstallFakeModule(const QString& AProgramFolder, const QString& AFakeName, const QString& AName) {
    const QString target = AProgramFolder + QStringLiteral("/System/") + AName + QStringLiteral(".so");
    // QFile::copy does not overwrite, so an earlier module of that name has to go first.
    QFile::remove(target);
    if (!QFile::copy(testing_support::FakeModule(AFakeName), target))
        throw Exception(QStringLiteral("Cannot copy the fake module %1 to %2").arg(AFakeName, target));
}

TRealWorkspaceClient::~TRealWorkspaceClient() {
    if (FLibrary) FreeLibrary(FLibrary);
}

// The real module bypasses KnownModules, OnCreate and Modules, so Module("Atlasdesk") does not
// find it.
InterfacePtr<IServerModule> TRealWorkspaceClient::CreateServerModule(const QString& AName) {
    if (AName.compare(QStringLiteral("Atlasdesk"), Qt::CaseInsensitive) != 0)
        return TTestClient::CreateServerModule(AName);
    // Loaded once and kept: a WorkspaceLibrary set after that has no effect, while a failed load
    // is tried again on the next call.
    if (!FLibrary)
        FLibrary = LoadLibrary(WorkspaceLibrary.isEmpty()
                                   ? testing_support::SystemDir() + QStringLiteral("/Atlasdesk.so")
                                   : WorkspaceLibrary);
    auto factory =
        FLibrary ? reinterpret_cast<TServerFactoryProc>(GetProcAddress(FLibrary, "ServerFactory")) : nullptr;
    if (!factory) return nullptr;
    IServerModule* module = nullptr;
    if (Failed(factory(ClientInterface().Get(), &module))) return nullptr;
    // The factory's reference is taken over as it is; counting another would keep the module alive
    // for good.
    return InterfacePtr<IServerModule>::Adopt(module);
}

// Does not load the library itself: the result is null until CreateServerModule has loaded it.
// Release the workspace before the client goes, as its code lies in the library freed there.
InterfacePtr<IWorkspace> TRealWorkspaceClient::WorkspaceExport() const {
    using TGetWorkspace = HRESULT (*)(IWorkspace**);
    auto proc =
        FLibrary ? reinterpret_cast<TGetWorkspace>(GetProcAddress(FLibrary, "GetWorkspace")) : nullptr;
    IWorkspace* workspace = nullptr;
    if (!proc || Failed(proc(&workspace))) return nullptr;
    return InterfacePtr<IWorkspace>::Adopt(workspace);
}

} // namespace hosttest
