// The client the host runs: module manager, document kinds, current view, output
// generator, and the thin host services handed out to the plug-ins.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>

#include "rackmere/client/ModuleManager.h"
#include "rackmere/client/RT_ClientImplementation.h"
#include "rtl/idl/CommandLineClientInterfaces.h"
#include "rtl/idl/HostRackInterfaces.h"
#include "rtl/util/RT_NameMap.h"

class TCommandLauncher;

namespace rackmere {

class TServerViewPanelForm;
class TNavigationSystem;

// The servers the host starts, in this order: its own, then the version-control server,
// the integrated-library module and the design-item module, which the workspace's library
// tools find running.
inline const QStringList cHostServers = {QStringLiteral("Atlasdesk"), QStringLiteral("Gatecraft"),
                                         QStringLiteral("Quillrun"),  QStringLiteral("VersionControl"),
                                         QStringLiteral("Shelvane"),  QStringLiteral("Ledgerkeep")};

// The host's own settings: section and key of the client's options ("Client") that let
// the modules show their features in development (false unless set; read once per client).
inline const QString cClientOptions = QStringLiteral("Client");
inline const QString cClientGeneralSection = QStringLiteral("General");
inline const QString cFeaturesInDevelopmentKey = QStringLiteral("AccessFeaturesInDevelopment");

class TCommandLineClient : public TInterfacedExtends<TClient, ICommandLineClient, IHostInstrumentRackImpl> {
public:
    // When the servers start: with the client, or later (StartServers), as the program
    // shows its window first.
    enum class TServerStart { WithClient, Later };

    // Reads the module mappings beside the executable (AProgramFolder in tests), starts
    // the servers and announces the end of start-up. A server whose factory fails ends
    // the construction with that error, after the shut-down steps have run.
    explicit TCommandLineClient(const QString& AProgramFolder, const QStringList& AServers = cHostServers,
                                TServerStart AStart = TServerStart::WithClient);
    ~TCommandLineClient() override;

    // Starts the servers the client was made with, in order, and announces the end of
    // start-up. The error of a server whose factory fails is raised; the shut-down steps
    // are left to the destruction.
    void StartServers();
    // The program's start with TServerStart::Later: the main form is made and shown as the
    // message loop starts; once it is on the screen the servers start, AStarted runs, and
    // the rack takes what the devices view has found. AFailed gets the message of a server
    // that failed to start. Nothing runs when the main form is gone first.
    void ShowMainFormThenStartServers(std::function<void()> AStarted,
                                      std::function<void(const QString&)> AFailed);

    // Opens the documents named on the command line (a workspace is read into the
    // workspace); a file that is missing or of no known kind is logged and skipped.
    void OpenDocumentsNamed(const QStringList& Paths);
    // Opens the file as the workspace's File > Open does; false when no workspace is there to
    // ask (or the name cannot be passed to it).
    bool OpenThroughWorkspace(const QString& Path);
    // Before the program ends at the user's word: the workspace asks about every modified
    // document, project and the workspace itself (Save, Discard, Cancel) and closes them.
    // False when the user cancelled; a workspace that fails to close asks whether to end
    // without saving. True at once without the workspace module.
    bool CloseWorkspaceForExit();
    // The session ends without asking (SIGTERM, the desktop's logout): the workspace keeps
    // recovery copies of everything modified, which the next start offers.
    void SaveSessionRecovery();

    void HandleApplicationIdle() override;
    void CloseDocument(const InterfacePtr<IServerDocument>& ADocument) override;
    void DispatchNotification(const InterfacePtr<IServerModule>& AServerModule,
                              const InterfacePtr<INotification>& ANotification) override;
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return FCurrentView; }
    void SetCurrentView(const InterfacePtr<IServerDocumentView>& Value) override { FCurrentView = Value; }
    InterfacePtr<IGUIManager> GetGUIManager() override;
    // The host's own processes ("Client:"): "SetupPreferences" runs the preferences dialog
    // with the running modules' pages, open at the page of "Server" and "PageName".
    InterfacePtr<ICommandLauncher> GetCommandLauncher() override;
    // The host's own record ("Client"), then one per server of System/FileExtensions.Txt's
    // window kinds, each listing its kinds: what menus and links that offer kinds walk.
    int32_t GetServerRecordCount() override;
    InterfacePtr<IServerRecord> GetServerRecord(int32_t Index) override;
    InterfacePtr<IServerRecord> GetServerRecordByName(const QString& AModuleName) override;
    // The window kinds of System/FileExtensions.Txt.
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& AWindowKindName) override;
    void HandleException(const QString& AMessage) override;
    InterfacePtr<IOptionsManager> GetOptionsManager() override;
    // The client options' "AccessFeaturesInDevelopment", read when first asked.
    bool GetState_AccessFeaturesInDevelopment() override;
    QString GetDocumentKindFromDocumentPath(const QString& Path) override;
    QString GetDocumentKindFromDocumentFileName(const QString& Path, bool CheckForTextFiles) override;
    QString GetDefaultExtensionForDocumentKind(const QString& DocumentKind) override;
    // Every server view gets a panel window, hidden until SetServerViewVisible.
    void AddServerView(const InterfacePtr<IServerView>& AView) override;
    InterfacePtr<IServerView> GetServerViewFromName(const QString& ViewName) override;
    void RemoveServerView(const InterfacePtr<IServerView>& AView) override;

    // ICommandLineClient
    void SetCurrentOutputGenerator(const InterfacePtr<IInterface>& Generator) override {
        FCurrentOutputGenerator = Generator;
    }
    InterfacePtr<IInterface> GetCurrentOutputGenerator() override { return FCurrentOutputGenerator; }
    void SetServerViewVisible(const QString& ViewName, bool Visible) override;
    // A shown document's views each get a top-level window; one already there comes forward.
    void ShowDocumentDontFocus(const InterfacePtr<IServerDocument>& ADocument) override;
    // The document stays open; its windows go out of sight until it is shown again.
    void HideDocument(const InterfacePtr<IServerDocument>& ADocument) override;

    // IHostInstrumentRack: the devices view's requests for the Instrument Rack's instruments,
    // carried out by the rack's manager; false for other devices and without a main form.
    bool ShowInstrument(const InterfacePtr<IDeviceLink>& ALink) override;
    bool HideInstrument(const InterfacePtr<IDeviceLink>& ALink) override;
    int32_t InstrumentState(const InterfacePtr<IDeviceLink>& ALink) override;

    // The panel window of a registered view; none for an unknown name.
    TServerViewPanelForm* ServerViewForm(const QString& AViewName) const;

    TModuleManager& ModuleManager() { return *FModuleManager; }

protected:
    // Sheets and schematic libraries to "SCH", boards and PCB libraries to "PCB" when it is
    // there (HasServer), the rest to the workspace module.
    QString ServerNameForDocumentKind(const QString& AKind) override;
    QString MissingModuleForDocumentKind(const QString& AKind) override;
    // Whether the server runs, or its mapped library is there and it starts.
    bool HasServer(const QString& AName);
    HMODULE LoadServerLibrary(const QString& AName) override;
    bool UnloadServerLibrary(const QString& AName) override;
    bool IsServerUnavailable(const QString& AName) override;
    uint64_t MappingsGeneration() const override;
    InterfacePtr<INavigationSystem> CreateNavigationSystem() override;
    void ServersStopped() override;
    InterfacePtr<ITimerManager> CreateTimerManager() override;
    // The installed portal module's connection, its state changes broadcast.
    InterfacePtr<IJKWVarnoxPortal> CreateJKWVarnoxPortal() override;

private:
    // Document windows carry their document's name and go when it closes.
    void FollowDocumentWindows(const InterfacePtr<IDocumentNotification>& ANotification);

    QStringList FServersToStart; // until StartServers
    // The destructor's steps, also run when the construction fails.
    void Teardown();
    void FreeServerViewForms();

    InterfacePtr<IServerDocumentView> FCurrentView;
    // The client's navigation system (held by the client's reference), cleared at shut-down.
    TNavigationSystem* FNavigation = nullptr;
    std::unique_ptr<TModuleManager> FModuleManager;
    std::unique_ptr<TCommandLauncher> FCommandLauncher;
    InterfacePtr<IInterface> FCurrentOutputGenerator;
    // View name to its panel window. A window closed by the user goes with its view, so
    // the entries watch their windows instead of owning them outright.
    TNameMap<QPointer<TServerViewPanelForm>> FServerViewForms;
    // Windows of views whose name was taken already: never shown, freed at shut-down.
    std::vector<QPointer<TServerViewPanelForm>> FUnregisteredViewForms;
    // The windows of document views; a window the user closes goes, its view stays.
    std::vector<QPointer<TServerViewPanelForm>> FDocumentViewForms;
    // The panel window SetServerViewVisible raised last, until another window of the
    // application is raised or shown (FFrontWatcher tells).
    QPointer<TServerViewPanelForm> FRaisedPanel;
    std::unique_ptr<QObject> FFrontWatcher;
    bool FTornDown = false;
    std::optional<bool> FFeaturesInDevelopment;
};

// Why the client cannot run the process ("Server:Name"): its server has no module of the
// installation, or the module registers no process of that name. Empty when it can run, and
// for the host's own processes.
QString WhyProcessCannotRun(TClient& Client, const QString& Process);

} // namespace rackmere
