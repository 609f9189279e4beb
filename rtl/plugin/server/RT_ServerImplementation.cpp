/*
 * Runs a plug-in's named processes for the host and keeps the module's lists of documents and
 * views. A launch looks the name up in the launcher's table, wraps the parameters in a
 * TProcessCall, runs the procedure and then refreshes the status bar through the client. Document
 * creation goes through one method that records the result, while the virtual DoCreate methods do
 * the making. Launcher, process control and registrations exist only after Initialize, which Make
 * calls once the derived object is complete.
 */
#include "rtl/plugin/server/RT_ServerImplementation.h"

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/base/XPControlUtils.h"

namespace {

// The hook lives inside the function so that it is built on first use. A static initialiser in
// another source file can therefore install a hook without depending on initialisation order.
std::function<void()>& ModuleStartupHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& ModuleShutdownHook() {
    static std::function<void()> hook;
    return hook;
}

// A null name becomes an empty string, so both callers can go straight to the table lookup.
QString CommandText(const char* ACommandName) {
    return ACommandName ? QString::fromUtf8(ACommandName) : QString();
}

// Used only for its address: it lies in this module's own library.
void ModuleAnchor() {}

} // namespace

// ---------------------------------------------------------------------------------------
// TCommandLauncher

void TCommandLauncher::RegisterCommand(const QString& Name, TCommandProc ProcessProc,
                                       TCommandStateProc StateProc) {
    // The first registration of a name stays in force.
    FCommands.Add(Name, TCommandHandler(std::move(ProcessProc), std::move(StateProc)));
}

// Returns a copy, so the procedure being run does not depend on its table entry staying in place.
TCommandProc TCommandLauncher::FindProcessProc(const QString& Name) const {
    const TCommandHandler* handler = FCommands.Find(Name);
    return handler ? handler->ProcessProc() : TCommandProc();
}

TCommandStateProc TCommandLauncher::FindStateProc(const QString& Name) const {
    const TCommandHandler* handler = FCommands.Find(Name);
    return handler ? handler->StateProc() : TCommandStateProc();
}

void TCommandLauncher::LaunchCommand(char* ACommandName, char* AParameters, int32_t MaxParameterSize,
                                     const InterfacePtr<IServerDocumentView>& AContext) {
    const QString name = CommandText(ACommandName);
    const TCommandProc proc = FindProcessProc(name);
    if (!proc) return; // an unknown process is no error here
    // The buffer is parsed outside the try block: if parsing throws, there is no call yet and
    // nothing is written back.
    const std::unique_ptr<TProcessCall> call = TProcessCall::FromBuffer(name, AParameters, MaxParameterSize);
    try {
        RunProcess(proc, *call, AContext);
    } catch (...) {
        // What the process answered before it failed stays with the caller.
        call->WriteBack(AParameters);
        // Rethrows the same exception with its type intact, so the caller still sees the failure.
        throw;
    }
    call->WriteBack(AParameters);
}

// Works on the caller's call object, so there is no buffer to write back as in LaunchCommand. A
// null call or an unknown name does nothing.
void TCommandLauncher::LaunchProcessCall(const InterfacePtr<IProcessCall>& ACall,
                                         const InterfacePtr<IServerDocumentView>& AContext) {
    if (!ACall) return;
    const TCommandProc proc = FindProcessProc(ACall->GetProcessName());
    if (!proc) return;
    TProcessCall call(ACall);
    RunProcess(proc, call, AContext);
}

void TCommandLauncher::RunProcess(const TCommandProc& Proc, TProcessCall& Call,
                                  const InterfacePtr<IServerDocumentView>& AContext) {
    // If the procedure throws, the refresh below is skipped and the exception goes to the
    // launching method.
    Proc(AContext, Call);

    // Refresh the status bar for the process's effects.
    const InterfacePtr<IClient> client(FClient);
    if (!client) return;
    // The current view is asked for after the process has run, and AContext is not used, because
    // the process may have switched or closed views.
    if (const InterfacePtr<IServerDocumentView> view = client->GetCurrentView()) {
        view->UpdateStatusBar();
        return;
    }
    // With no current view to fill the status bar, panes 1, 2 and 3 are each given an empty
    // string.
    if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager())
        for (int32_t pane = 1; pane <= 3; ++pane)
            gui->StatusBar_SetState(pane, QString());
}

void TCommandLauncher::GetCommandState(char* ACommandName, char* AParameters,
                                       const InterfacePtr<IServerDocumentView>& AContext, LongBool& Enabled,
                                       LongBool& Checked, LongBool& Visible, char* Caption, char* ImageFile) {
    // The defaults come first because a state procedure writes only what it wants to change. A
    // process that is unknown or has no state procedure is thus reported as enabled, unchecked and
    // visible, with empty caption and image buffers.
    Enabled = -1;
    Checked = 0;
    Visible = -1;
    if (Caption) Caption[0] = '\0';
    if (ImageFile) ImageFile[0] = '\0';
    if (const TCommandStateProc proc = FindStateProc(CommandText(ACommandName))) {
        TParameterList parameters;
        parameters.SetState(AParameters);
        proc(AContext, parameters, Enabled, Checked, Visible, Caption, ImageFile);
    }
}

// ---------------------------------------------------------------------------------------
// TProcessControl

void TProcessControl::PostProcess(const InterfacePtr<IInterface>&, char*) {
    // Pairs with PreProcess: two nested processes take the depth 0, 1, 2, 1, 0. Nothing clamps the
    // count, so each call here needs an earlier PreProcess.
    --FProcessDepth;
}

void TProcessControl::PreProcess(const InterfacePtr<IInterface>&, char*) {
    ++FProcessDepth;
}

// ---------------------------------------------------------------------------------------
// TServerModule

TServerModule::TServerModule(const InterfacePtr<IClient>& AClient, const QString& AName)
    : FClient(AClient.Get())
    , FModuleName(AName) {
    // From here on every routine of the plug-in reaches the host through Client().
    SetClient(AClient.Get());
    SetServer(static_cast<IServerModuleImpl*>(this));
}

void TServerModule::Initialize() {
    if (FInitialized) return;
    // Set before the steps run, so a nested call returns at once. It also stays set if a later
    // step throws, so the shutdown hook can run without the startup hook having run.
    FInitialized = true;
    // The launcher must exist before RegisterCommands, since CommandLauncher() returns null until
    // then. An override may return null, hence the test below.
    FCommandLauncher = CreateCommandLauncher();
    if (FCommandLauncher) FCommandLauncher->SetClient(FClient);
    FProcessControl = std::make_unique<TProcessControl>();
    RegisterCommands();
    RegisterOptionsPages();
    // The themed controls of this module take the look the host's preference asks for (a
    // host that does not answer leaves the look as it is) and follow the desktop's colours
    // from here on.
    if (ClientApiProcedureBound("ClientAPI_GetPrefUseLuna")) SetXPLookSwitch(ClientAPI_GetPrefUseLuna());
    WatchSystemColors();
    // Runs last, so the hook finds the processes and option pages already registered.
    if (ModuleStartupHook()) ModuleStartupHook()();
}

TServerModule::~TServerModule() {
    // Runs first, while views, documents and launcher still exist. The derived part of the module
    // is already gone, so virtual calls made from the hook reach this class's own versions.
    if (FInitialized && ModuleShutdownHook()) ModuleShutdownHook()();
    FViews.clear();
    FCommandLauncher.reset();
    FDocuments.clear();
    FProcessControl.reset();
    FOptionsPages.Clear();
    // Not through Server(): that would take a reference to an object being destroyed.
    SetServer(nullptr);
}

// Initialize reads the hook once, so install it before Make. A later call replaces the earlier
// hook.
void TServerModule::SetModuleStartupHook(std::function<void()> hook) {
    ModuleStartupHook() = std::move(hook);
}

void TServerModule::SetModuleShutdownHook(std::function<void()> hook) {
    ModuleShutdownHook() = std::move(hook);
}

std::unique_ptr<TCommandLauncher> TServerModule::CreateCommandLauncher() {
    return std::make_unique<TCommandLauncher>();
}

// Every module shares the host's one event loop, so the host's own idle pass already
// did the idle work a module's framework would do; nothing waits here.
void TServerModule::ApplicationIdle() {}

void TServerModule::ReceiveNotification(const InterfacePtr<INotification>&) {}

InterfacePtr<IServerDocument> TServerModule::CreateDocument(const QString& AKind, const QString& AFileName) {
    return CreateDocumentShowOrHide(AKind, AFileName, true);
}

InterfacePtr<IServerDocument>
TServerModule::CreateDocumentShowOrHide(const QString& AKind, const QString& AFileName, bool AShowInTree) {
    // A null result is passed on but not listed, so FDocuments gains no empty entries here.
    InterfacePtr<IServerDocument> document = DoCreateDocumentShowOrHide(AKind, AFileName, AShowInTree);
    if (document) FDocuments.push_back(document);
    return document;
}

// Reached when a module overrides neither creation method: CreateDocument calls
// CreateDocumentShowOrHide, whose default hook ends here.
InterfacePtr<IServerDocument> TServerModule::DoCreateDocument(const QString& Kind, const QString&) {
    throw Exception(QStringLiteral("%1 cannot create documents of kind \"%2\"").arg(FModuleName, Kind));
}

// Drops the show flag, so a module that overrides only DoCreateDocument serves both ways of
// creating a document.
InterfacePtr<IServerDocument> TServerModule::DoCreateDocumentShowOrHide(const QString& Kind,
                                                                        const QString& FileName, bool) {
    return DoCreateDocument(Kind, FileName);
}

void TServerModule::DestroyDocument(const InterfacePtr<IServerDocument>& ADocument) {
    if (!ADocument) return;
    // Ownership is given up explicitly, even for a document not in the list, because other
    // references may keep the object alive after it leaves FDocuments.
    ADocument->ReleaseFileOwnership();
    for (auto it = FDocuments.begin(); it != FDocuments.end(); ++it)
        if (it->Get() == ADocument.Get()) {
            FDocuments.erase(it);
            break;
        }
}

InterfacePtr<IClient> TServerModule::GetClient() {
    return FClient;
}

// Null before Initialize. The returned reference does not hold the launcher, so it must not be
// used after the module is gone.
InterfacePtr<ICommandLauncher> TServerModule::GetCommandLauncher() {
    if (!FCommandLauncher) return nullptr;
    return InterfacePtr<ICommandLauncher>(static_cast<ICommandLauncherImpl*>(FCommandLauncher.get()));
}

InterfacePtr<IProcessControl> TServerModule::GetProcessControl() {
    if (!FProcessControl) return nullptr;
    return InterfacePtr<IProcessControl>(static_cast<IProcessControlImpl*>(FProcessControl.get()));
}

InterfacePtr<IServerDocument> TServerModule::GetDocuments(int32_t Index) {
    // With three documents, 0 to 2 are valid, while -1 and 3 throw. The subscript below does no
    // checking of its own.
    if (Index < 0 || Index >= GetDocumentCount())
        throw EListError(QStringLiteral("%1: document index %2 out of range (count %3)")
                             .arg(FModuleName)
                             .arg(Index)
                             .arg(GetDocumentCount()));
    return FDocuments[Index];
}

InterfacePtr<IServerView> TServerModule::GetViews(int32_t Index) {
    if (Index < 0 || Index >= GetViewCount())
        throw EListError(QStringLiteral("%1: view index %2 out of range (count %3)")
                             .arg(FModuleName)
                             .arg(Index)
                             .arg(GetViewCount()));
    return FViews[Index];
}

// Handles are pointer-sized here and do not fit the interface's 32 bits: ModuleHandle()
// gives the real one to code inside the module.
uint32_t TServerModule::GetHandle() {
    return 0;
}

HMODULE TServerModule::ModuleHandle() const {
    // Goes from the anchor's address to the library's file name and from that to its handle.
    // ModuleAnchor has internal linkage, so the address cannot resolve to another library's
    // function.
    return GetModuleHandle(GetModuleFileName(reinterpret_cast<const void*>(&ModuleAnchor)));
}

InterfacePtr<IDocumentOptionsView> TServerModule::CreateOptionsView(const QString& AName) {
    return CreateDocumentOptionsForm(AName);
}

InterfacePtr<IServerView> TServerModule::CreateServerView(const QString&) {
    return nullptr;
}

InterfacePtr<IServerDocumentView> TServerModule::CreateServerDocView(const QString&,
                                                                     const InterfacePtr<IServerDocument>&) {
    return nullptr;
}

void TServerModule::RemoveServerView(const InterfacePtr<IServerView>& AView) {
    for (auto it = FViews.begin(); it != FViews.end(); ++it)
        if (it->Get() == AView.Get()) {
            // Erasing invalidates the iterator, so the loop must end here. AddServerView does not
            // look for duplicates, so a view added twice needs two removals.
            FViews.erase(it);
            return;
        }
}

void TServerModule::AddServerView(const InterfacePtr<IServerView>& AView) {
    FViews.push_back(AView);
}

void TServerModule::RegisterOptionsPage(const QString& Name, TOptionsPageFactory FormClass) {
    // A second registration of a name is ignored; the first stays.
    FOptionsPages.Add(Name, std::move(FormClass));
}

InterfacePtr<IOptionsPage> TServerModule::CreateOptionsPageByName(const QString& OptionsPageName) {
    const TOptionsPageFactory* factory = FOptionsPages.Find(OptionsPageName);
    // The second test covers a page registered with an empty factory, since calling an empty
    // std::function throws. That case and an unknown name both give null.
    return factory && *factory ? (*factory)() : nullptr;
}
