#include "rackmere/client/CommandLineClient.h"

#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include "platform/Application.h"
#include "platform/SettingsRoot.h"
#include "platform/TextCase.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/client/NamedMenus.h"
#include "rackmere/client/NavigationSystem.h"
#include "rackmere/client/rt_TimerManager.h"
#include "rackmere/client/VarnoxPortalConnection.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Form_Options.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rackmere/vfs/VFSDriveMgr.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"

namespace rackmere {

namespace {

const QString cDefaultVersion = QStringLiteral("8.0.0.15617");

// The document kinds the text editor opens: HDL sources, netlists, constraints, C sources and
// scripts, and every other textual file ("TEXT": programming files, reports, logs).
bool IsTextDocumentKind(const QString& AKind) {
    static const QStringList cKinds = {QStringLiteral("TEXT"),
                                       QStringLiteral("VHDL"),
                                       QStringLiteral("VERILOG"),
                                       QStringLiteral("EDIF"),
                                       QStringLiteral("CONSTRAINT"),
                                       QStringLiteral("VENDORCONSTRAINT"),
                                       QStringLiteral("C"),
                                       QStringLiteral("H"),
                                       QStringLiteral("CUPL"),
                                       QStringLiteral("CPP"),
                                       QStringLiteral("ASM"),
                                       QStringLiteral("VHDTST"),
                                       QStringLiteral("VERTST"),
                                       QStringLiteral("VHDLIB"),
                                       QStringLiteral("NSX"),
                                       QStringLiteral("MDL"),
                                       QStringLiteral("CKT"),
                                       QStringLiteral("MARISKNETLIST"),
                                       QStringLiteral("ULKO16_NETLIST"),
                                       QStringLiteral("HARNESS"),
                                       QStringLiteral("EDITSCRIPTDS"),
                                       QStringLiteral("EDITSCRIPTVBS"),
                                       QStringLiteral("EDITSCRIPTJS"),
                                       QStringLiteral("EDITSCRIPTBAS"),
                                       QStringLiteral("EDITSCRIPTTCL")};
    return cKinds.contains(AKind, Qt::CaseInsensitive);
}

class TKorvoIdleNotification : public TInterfacedExtends<TNotificationWithCode, IKorvoNotificationImpl> {
public:
    TKorvoIdleNotification()
        : TInterfacedExtends(cKorvoOnIdle) {}
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
};

bool gNamedMenuShown = false;

// The menu's entries run through the client: registered when the server's module runs or
// starts (a module of the installation started on demand, as the router's), or for the
// client itself; states from the process launchers.
TNamedMenuHost ClientMenuHost(TClient& Client) {
    TNamedMenuHost host;
    host.IsRegistered = [&Client](const QString& Server) {
        return Server.compare(QStringLiteral("Client"), Qt::CaseInsensitive) == 0 ||
               Client.GetServerModuleByName(Server) != nullptr || Client.StartServer(Server);
    };
    host.State = [&Client](const QString& Process, const QString& Parameters, bool& Enabled, bool& Checked,
                           bool& Visible, QString& Reason, QString& Caption) {
        QByteArray process = Process.toUtf8(), parameters = Parameters.toUtf8();
        QByteArray caption(256, '\0'), image(256, '\0');
        LongBool enabled = -1, checked = 0, visible = -1;
        Client.GetCommandState(process.data(), parameters.data(), nullptr, enabled, checked, visible,
                               caption.data(), image.data());
        Enabled = enabled != 0;
        Checked = checked != 0;
        Visible = visible != 0;
        SplitCommandStateCaption(QString::fromUtf8(caption.constData()), Caption, Reason);
    };
    host.WhyNotRunnable = [&Client](const QString& Process) { return WhyProcessCannotRun(Client, Process); };
    host.Run = [&Client](const QString& Process, const QString& Parameters) {
        QByteArray process = Process.toUtf8();
        QByteArray parameters = Parameters.toUtf8();
        parameters.resize(qMax<qsizetype>(parameters.size() + 1, 4096), '\0');
        Client.SendMessage(process.data(), parameters.data(), int32_t(parameters.size()), nullptr);
    };
    host.Failed = [](const QString& Process, const QString& Why, bool Ran) {
        HostLog_Write(
            QStringLiteral("Menu: %1 %2: %3")
                .arg(Process, Ran ? QStringLiteral("failed") : QStringLiteral("has no state"), Why));
        if (Ran) ShowError(QStringLiteral("%1 failed: %2").arg(Process, Why), QStringLiteral("Error"));
    };
    return host;
}

void ShowNamedMenuAt(const QString& Name, const QPoint& At) {
    TClient* client = GlobalClient();
    if (!client || gNamedMenuShown) return;
    std::vector<TNamedMenuEntry> entries;
    QString error;
    // The menus of the modules the client loaded, beside them in their System folder.
    auto* commandLine = dynamic_cast<TCommandLineClient*>(client);
    const QString folder =
        commandLine ? commandLine->ModuleManager().SystemFolder() + QStringLiteral("/Menus/") : QString();
    const bool read = ReadNamedMenu(Name, entries, error, folder);
    if (!error.isEmpty()) HostLog_Write(QStringLiteral("Menu: ") + error);
    if (!read) return;
    const std::unique_ptr<QMenu> menu = BuildNamedMenu(entries, ClientMenuHost(*client));
    menu->setObjectName(Name);
    // A menu with nothing to offer here says so rather than not showing at all.
    if (menu->actions().isEmpty()) {
        HostLog_Write(QStringLiteral("Menu: %1 has no entry to offer here").arg(Name));
        ShowInfo(QStringLiteral("There is nothing to choose here: no module of this installation offers an "
                                "entry of this menu for what it was opened on."),
                 QStringLiteral("Menu"));
        return;
    }
    gNamedMenuShown = true;
    struct TShown {
        ~TShown() { gNamedMenuShown = false; }
    } shown;
    menu->exec(At);
}

// Every operation succeeds; panel visibility, progress and named menus are the ones that act.
class TDummyGuiManager : public TInterfacedObject<IGUIManagerImpl> {
public:
    void LaunchCurrentHotkey() override {}
    LongBool AddKeyStrokeAndLaunch(uint16_t) override { return 0; }
    LongBool AddKeyToBuffer(int32_t, LongBool, LongBool, LongBool) override { return 0; }
    LongBool ProcessMessage(const TMsg&) override { return 0; }
    // The module's named menu from System/Menus at the mouse cursor.
    void ShowTreeAsPopup(const QString& TreeID) override { ShowNamedMenuAt(TreeID, QCursor::pos()); }
    void InitTransparentToolbars(const TRect&) override {}
    void DoneTransparentToolbars() override {}
    void UpdateTransparentToolbars() override {}
    QString StatusBar_GetState(int32_t) override { return QString(); }
    // Progress shows on the main form's tray icon; without a main form nothing shows.
    void StatusBar_SetState(int32_t Index, const QString& S) override { MainForm_ProgressState(Index, S); }
    // A registered view's window answers for its panel.
    LongBool IsPanelVisibleInCurrentForm(const QString& AViewName) override {
        const TServerViewPanelForm* form = FormOf(AViewName);
        return form && form->isVisible() ? -1 : 0;
    }
    LongBool IsPanelValidInCurrentForm(const QString& AViewName) override {
        return FormOf(AViewName) ? -1 : 0;
    }
    void SetPanelVisibleInCurrentForm(const QString& AViewName, LongBool IsVisible) override {
        if (TClient* client = GlobalClient())
            if (auto* commandLine = dynamic_cast<TCommandLineClient*>(client))
                commandLine->SetServerViewVisible(AViewName, IsVisible != 0);
    }
    void SetPanelActiveInCurrentForm(const QString&) override {}
    LongBool GetPanelIsOpen(const QString&) override { return 0; }
    LongBool CanResizePanel(const QString& AViewName) override { return FormOf(AViewName) ? -1 : 0; }
    void ResizePanel(const QString& AViewName, int32_t AWidth, int32_t AHeight) override {
        if (TServerViewPanelForm* form = FormOf(AViewName)) form->resize(AWidth, AHeight);
    }
    LongBool IsSysLevelHotKey(int32_t, LongBool, LongBool, LongBool) override { return 0; }
    void RegisterFloatingWindow(const InterfacePtr<IFloatingWindow>&) override {}
    void UnregisterFloatingWindow(const InterfacePtr<IFloatingWindow>&) override {}
    void UpdateInterfaceState() override {}
    void SetFocusLock(LongBool) override {}
    QString GetFocusedPanelName() override { return QString(); }
    void BeginDragDrop(const InterfacePtr<IDragDropObject>&) override {}
    InterfacePtr<IProcessLauncherInfo> GetProcessLauncherInfoByID(const QString&) override { return nullptr; }
    InterfacePtr<IProcessLauncherInfo> GetActivePLByCommand(const QString&, const QString&,
                                                            const QString&) override {
        return nullptr;
    }
    LongBool CurrentProcessLauncherAvailable() override { return 0; }
    LongBool ShowCurrentProcessLauncherHelp() override { return 0; }
    QString GetShortcutTextForPLID(const QString&) override { return QString(); }
    void GetAllAvailableHotkeys(QString& Hotkeys, QString& Descriptions) override {
        Hotkeys.clear();
        Descriptions.clear();
    }
    QString JKWShortcutToControlShortcut(const QString&) override { return QString(); }
    LongBool GetPanelIsOpenInAnyForm(const QString&) override { return 0; }
    LongBool GetPanelIsVisibleInAnyForm(const QString&) override { return 0; }
    LongBool HasTreeShownAsPopup() override { return gNamedMenuShown ? -1 : 0; }
    void ShowTreeAsPopupAt(const QString& TreeID, const TPoint& Position) override {
        ShowNamedMenuAt(TreeID, QPoint(Position.X, Position.Y));
    }
    void ShowDragImage() override {}
    void HideDragImage() override {}
    LongBool Dragging() override { return 0; }
    void SetTitleBarErrorMessage(const QString&) override {}

private:
    static TServerViewPanelForm* FormOf(const QString& AViewName) {
        TClient* client = GlobalClient();
        auto* commandLine = client ? dynamic_cast<TCommandLineClient*>(client) : nullptr;
        return commandLine ? commandLine->ServerViewForm(AViewName) : nullptr;
    }
};

// The server record of the host itself, the server named "Client".
class TClientServerRecord : public TInterfacedObject<IServerRecordImpl> {
public:
    QString GetVersion() override {
        const QString fileName = SpecialFolder_VarnoxSystem() + QStringLiteral("PrefFolder.ini");
        if (!QFileInfo(fileName).isFile()) return QStringLiteral("Version ") + cDefaultVersion;
        return QStringLiteral("Version ") + TMemIniFile(fileName).ReadString(QStringLiteral("Build"),
                                                                             QStringLiteral("Version"),
                                                                             cDefaultVersion);
    }
    QString GetCopyRight() override { return QString(); }
    QString GetDate() override { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }
    QString GetGeneralInfo() override { return QString(); }
    LongBool GetSupportsDDBRead() override { return 0; }
    LongBool GetSupportsDDBWrite() override { return 0; }
    LongBool GetSystemExtension() override { return 0; }
    QString GetName() override { return QStringLiteral("Client"); }
    QString GetInsPath() override { return QString(); }
    QString GetExePath() override { return ProgramFolder() + u'/'; }
    QString GetDescription() override { return QStringLiteral("Command line Client"); }
    LongBool GetServerFileExist() override { return -1; }
    LongBool GetIsDocumentWizard() override { return 0; }
    QString GetRCSFilePath() override { return QString(); }
    int32_t GetWindowKindCount() override { return 0; }
    int32_t GetCommandCount() override { return 0; }
    int32_t GetPanelInfoCount() override { return 0; }
    InterfacePtr<IServerProcess> GetCommand(int32_t) override { return nullptr; }
    InterfacePtr<IServerWindowKind> GetWindowKind(int32_t) override { return nullptr; }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString&) override { return nullptr; }
    InterfacePtr<IServerPanelInfo> GetPanelInfo(int32_t) override { return nullptr; }
    InterfacePtr<IServerPanelInfo> GetPanelInfoByName(const QString&) override { return nullptr; }
};

// A server record known by its name: a server the file-kind table names, with the window
// kinds the table gives it, in the table's order.
class TNamedServerRecord : public TClientServerRecord {
public:
    explicit TNamedServerRecord(const QString& AName)
        : FName(AName) {}
    QString GetName() override { return FName; }
    QString GetDescription() override { return FName; }
    int32_t GetWindowKindCount() override { return int32_t(Kinds().size()); }
    InterfacePtr<IServerWindowKind> GetWindowKind(int32_t Index) override;
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& AName) override;

private:
    std::vector<const TWindowKindRecord*> Kinds() const {
        std::vector<const TWindowKindRecord*> kinds;
        if (const TFileExtensionManager* table = FileExtensionManager())
            for (const TWindowKindRecord& kind : table->WindowKinds())
                if (kind.ServerName.compare(FName, Qt::CaseInsensitive) == 0) kinds.push_back(&kind);
        return kinds;
    }
    QString FName;
};

// A window kind of System/FileExtensions.Txt.
class TTableWindowKind : public TInterfacedObject<IServerWindowKindImpl> {
public:
    explicit TTableWindowKind(const TWindowKindRecord& AKind)
        : FKind(AKind) {}
    InterfacePtr<IServerRecord> GetServerRecord() override {
        return InterfacePtr<IServerRecord>(new TNamedServerRecord(FKind.ServerName));
    }
    QString GetName() override { return FKind.Name; }
    QString GetNewWindowCaption() override { return FKind.NewWindowCaption; }
    QString GetNewWindowExtension() override { return FKind.NewWindowExtension; }
    // A kind the table gives no description is a "Document", as the panels group documents
    // of kinds they have no description of.
    QString GetWindowKindDescription() override {
        return FKind.Description.isEmpty() ? QStringLiteral("Document") : FKind.Description;
    }
    QString GetIconName() override { return QString(); }
    LongBool GetIsDomain() override { return 0; }
    bool GetIsDocumentEditor() override { return !FKind.SaveDescriptions.isEmpty(); }
    int32_t FileLoadDescriptionCount() override { return int32_t(FKind.SaveDescriptions.size()); }
    int32_t FileSaveDescriptionCount() override { return int32_t(FKind.SaveDescriptions.size()); }
    QString GetFileLoadDescription(int32_t Index) override { return FKind.SaveDescriptions.value(Index); }
    QString GetFileSaveDescription(int32_t Index) override { return FKind.SaveDescriptions.value(Index); }
    int32_t GetWindowKindClassCount() override { return int32_t(FKind.Classes.size()); }
    QString GetWindowKindClass(int32_t Index) override { return FKind.Classes.value(Index); }
    bool IsOfWindowKindClass(const QString& AClass) override {
        return FKind.Classes.contains(AClass, Qt::CaseInsensitive);
    }

private:
    TWindowKindRecord FKind;
};

InterfacePtr<IServerWindowKind> TNamedServerRecord::GetWindowKind(int32_t Index) {
    const std::vector<const TWindowKindRecord*> kinds = Kinds();
    if (Index < 0 || size_t(Index) >= kinds.size()) return nullptr;
    return InterfacePtr<IServerWindowKind>(new TTableWindowKind(*kinds[size_t(Index)]));
}

InterfacePtr<IServerWindowKind> TNamedServerRecord::GetWindowKindByName(const QString& AName) {
    for (const TWindowKindRecord* kind : Kinds())
        if (kind->Name.compare(AName, Qt::CaseInsensitive) == 0)
            return InterfacePtr<IServerWindowKind>(new TTableWindowKind(*kind));
    return nullptr;
}

// The servers of the file-kind table's window kinds, each once, in the order they first
// appear there.
QStringList WindowKindServers() {
    QStringList servers;
    if (const TFileExtensionManager* table = FileExtensionManager())
        for (const TWindowKindRecord& kind : table->WindowKinds())
            if (!servers.contains(kind.ServerName, Qt::CaseInsensitive)) servers << kind.ServerName;
    return servers;
}

} // namespace

namespace {

// Hears every window of the application that is raised or shown (a new window comes up in
// front), menus and tool tips aside: any of them may lie over the panel raised last.
class TFrontWatcher : public QObject {
public:
    explicit TFrontWatcher(std::function<void(QWidget*)> ACameUp)
        : FCameUp(std::move(ACameUp)) {}

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        const QEvent::Type type = AEvent->type();
        if ((type != QEvent::ZOrderChange && type != QEvent::Show) || !AWatched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(AWatched);
        const Qt::WindowType kind = widget->windowType();
        if (widget->isWindow() && kind != Qt::Popup && kind != Qt::ToolTip) FCameUp(widget);
        return false;
    }

private:
    std::function<void(QWidget*)> FCameUp;
};

} // namespace

TCommandLineClient::TCommandLineClient(const QString& AProgramFolder, const QStringList& AServers,
                                       TServerStart AStart)
    : FServersToStart(AServers)
    , FModuleManager(std::make_unique<TModuleManager>(AProgramFolder)) {
    // A window raised or shown outside SetServerViewVisible (the rack's by Open, the about
    // window, a dialog) may cover the panel raised last, whether or not it takes the focus.
    if (qApp) {
        FFrontWatcher = std::make_unique<TFrontWatcher>([this](QWidget* AWindow) {
            if (AWindow != FRaisedPanel.data()) FRaisedPanel = nullptr;
        });
        qApp->installEventFilter(FFrontWatcher.get());
    }
    try {
        VFS_CreateManagers(AProgramFolder);
        SetInitialized(true);
        if (AStart == TServerStart::WithClient) StartServers();
    } catch (...) {
        Teardown();
        throw;
    }
}

void TCommandLineClient::StartServers() {
    const QStringList servers = std::exchange(FServersToStart, QStringList());
    for (const QString& server : servers)
        StartServer(server);
    BroadcastNotification(
        InterfacePtr<IViewNotification>(new TViewNotification(cApplicationStartupComplete)));
}

namespace {

// Runs its step once the watched window is on the screen (exposed, which paints it), or
// after a short while without that, as for a window that is not shown. It goes with the
// window: a window gone first runs nothing.
class TAfterExposed : public QObject {
public:
    TAfterExposed(QWidget* AWindow, std::function<void()> AStep)
        : QObject(AWindow)
        , FWindow(AWindow)
        , FStep(std::move(AStep)) {
        AWindow->installEventFilter(this);
        QTimer::singleShot(cNotShownWait, this, [this] { Run(); });
    }
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        // The platform window exists once the widget is shown.
        if (AWatched == FWindow && AEvent->type() == QEvent::Show && FWindow->windowHandle())
            FWindow->windowHandle()->installEventFilter(this);
        else if (AEvent->type() == QEvent::Expose && FWindow->windowHandle() == AWatched &&
                 FWindow->windowHandle()->isExposed())
            // After the expose, so that the window has painted first.
            QTimer::singleShot(0, this, [this] { Run(); });
        return false;
    }

private:
    static constexpr int cNotShownWait = 500;
    void Run() {
        if (!FStep) return;
        FWindow->removeEventFilter(this);
        if (QWindow* handle = FWindow->windowHandle()) handle->removeEventFilter(this);
        const std::function<void()> step = std::exchange(FStep, nullptr);
        deleteLater();
        step();
    }
    QWidget* FWindow;
    std::function<void()> FStep;
};

} // namespace

void TCommandLineClient::ShowMainFormThenStartServers(std::function<void()> AStarted,
                                                      std::function<void(const QString&)> AFailed) {
    SetServersStartPending(true);
    CreateMainForm();
    auto start = [this, AStarted = std::move(AStarted), AFailed = std::move(AFailed)] {
        HostLog_Write(QStringLiteral("Rack window shown"));
        try {
            StartServers();
        } catch (...) {
            if (AFailed) AFailed(ExceptionMessage(std::current_exception()));
            return;
        }
        // Only now does the rack ask the devices view, which has started whole; it fills
        // once the start is through.
        SetServersStartPending(false);
        if (AStarted) AStarted();
        MainForm_ServersStarted();
    };
    if (TMainForm* form = MainForm())
        new TAfterExposed(form, std::move(start)); // owned by the form
    else
        QTimer::singleShot(0, qApp, std::move(start));
}

bool TCommandLineClient::CloseWorkspaceForExit() {
    if (!GetServerModuleByName(QStringLiteral("Atlasdesk"))) return true;
    QByteArray process("Atlasdesk:CloseObject");
    QByteArray parameters("ObjectKind=All|Quit=True");
    parameters.resize(1024, '\0');
    ClearErrorInfo();
    const HRESULT status =
        SendOwnMessageStatus(process.data(), parameters.data(), int32_t(parameters.size()));
    if (Failed(status)) {
        const QString why = TakeErrorInfo();
        HostLog_Write(QStringLiteral("Exit: the workspace could not be closed: ") + why);
        return ConfirmNoYesWithCaption(
            QStringLiteral("Exit"),
            QStringLiteral("The open documents could not be closed: %1\r\rExit without saving them?")
                .arg(why.isEmpty() ? QStringLiteral("unknown error") : why));
    }
    QString result;
    GetState_ParameterFromString(QString::fromUtf8(parameters.constData()), QStringLiteral("Result"), result);
    const bool closed = result.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    if (!closed) HostLog_Write(QStringLiteral("Exit cancelled"));
    return closed;
}

void TCommandLineClient::SaveSessionRecovery() {
    if (!GetServerModuleByName(QStringLiteral("Atlasdesk"))) return;
    QByteArray process("Atlasdesk:SaveRecovery");
    // Room for the reasons of what was left out.
    QByteArray parameters(4096, '\0');
    ClearErrorInfo();
    const HRESULT status =
        SendOwnMessageStatus(process.data(), parameters.data(), int32_t(parameters.size()));
    QString result;
    GetState_ParameterFromString(QString::fromUtf8(parameters.constData()), QStringLiteral("Result"), result);
    QString reasons;
    GetState_ParameterFromString(QString::fromUtf8(parameters.constData()), QStringLiteral("Reasons"),
                                 reasons);
    HostLog_Write(Failed(status) ? QStringLiteral("Recovery copies not saved: ") + TakeErrorInfo()
                  : result.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
                      ? QStringLiteral("Recovery copies saved")
                      : QStringLiteral("Recovery copies saved, some documents left out: ") + reasons);
}

TCommandLineClient::~TCommandLineClient() {
    Teardown();
}

void TCommandLineClient::Teardown() {
    if (FTornDown) return;
    FTornDown = true;
    // Each step runs even when one before it failed; failures are logged.
    auto step = [](const char* what, const auto& body) {
        try {
            body();
        } catch (const std::exception& e) {
            HostLog_Write(QStringLiteral("Shut-down step \"%1\" failed: %2")
                              .arg(QLatin1String(what), QString::fromUtf8(e.what())));
        }
    };
    // The scripts end first, while everything they may still reach is there; the binder
    // answers nil unless the scripting plug-in is loaded.
    step("close the script projects", [&] {
        if (const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface()) quillrun->FinishAllScripts();
    });
    step("announce the shut-down", [&] {
        BroadcastNotification(
            InterfacePtr<IViewNotification>(new TViewNotification(cApplicationShutdownStarted)));
    });
    // The panel windows give their views back before the documents and drives behind them go.
    step("free the server view windows", [&] { FreeServerViewForms(); });
    FCurrentOutputGenerator.Reset();
    step("close the documents", [&] {
        for (int32_t m = 0; m < GetCount(); ++m) {
            const InterfacePtr<IServerModule> module = GetServerModule(m);
            if (!module) continue;
            for (int32_t d = module->GetDocumentCount() - 1; d >= 0; --d) {
                if (d >= module->GetDocumentCount()) continue;
                try {
                    CloseDocument(module->GetDocuments(d));
                } catch (const std::exception& e) {
                    HostLog_Write(QStringLiteral("Closing a document of %1 failed: %2")
                                      .arg(module->GetModuleName(), QString::fromUtf8(e.what())));
                }
            }
        }
    });
    step("free the virtual drives", [&] { VFS_FreeManagers(); });
    // Forms and views the modules gave back to be freed by the event loop go now, while the
    // modules' code is still loaded: the loop does not run again. Freeing one may give back
    // another (a form holding a view), hence a few passes.
    step("free what waits for the event loop", [&] {
        if (!QCoreApplication::instance()) return;
        for (int pass = 0; pass < 8; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
    DestroyClient();
    FCurrentView.Reset();
    FModuleManager.reset();
}

void TCommandLineClient::OpenDocumentsNamed(const QStringList& Paths) {
    for (const QString& named : Paths) {
        const QString path = QFileInfo(named).absoluteFilePath();
        if (!QFileInfo(path).isFile()) {
            HostLog_Write(QStringLiteral("Cannot open \"%1\": there is no such file").arg(named));
            continue;
        }
        // A file whose suffix the host has no kind for goes to the workspace as File > Open
        // gives it: the workspace knows the formats of other modules (a router's design
        // file) and opens the rest as the host would, as text.
        const TFileExtensionManager* kinds = FileExtensionManager();
        if (kinds && kinds->EditorNameOfExtension(QFileInfo(path).suffix()).isEmpty() &&
            OpenThroughWorkspace(path))
            continue;
        const QString kind = GetDocumentKindFromDocumentPath(path);
        if (kind.isEmpty()) {
            HostLog_Write(QStringLiteral("Cannot open \"%1\": its kind of document is not known").arg(named));
            continue;
        }
        try {
            if (const InterfacePtr<IServerDocument> document = OpenDocument(kind, path))
                ShowDocument(document);
        } catch (const std::exception& e) {
            HostLog_Write(
                QStringLiteral("Opening \"%1\" failed: %2").arg(named, QString::fromUtf8(e.what())));
        }
    }
}

bool TCommandLineClient::OpenThroughWorkspace(const QString& Path) {
    // A name holding the parameter separator cannot travel in a parameter string.
    if (Path.contains(u'|') || !GetServerModuleByName(QStringLiteral("Atlasdesk"))) return false;
    QByteArray process("Atlasdesk:OpenObject");
    QByteArray parameters = (QStringLiteral("FileName=") + Path).toUtf8();
    parameters.resize(parameters.size() + 1024, '\0');
    ClearErrorInfo();
    const HRESULT status =
        SendOwnMessageStatus(process.data(), parameters.data(), int32_t(parameters.size()));
    if (Failed(status)) HostLog_Write(QStringLiteral("Opening \"%1\" failed: %2").arg(Path, TakeErrorInfo()));
    return true;
}

void TCommandLineClient::HandleApplicationIdle() {
    TClient::HandleApplicationIdle();
    BroadcastNotification(InterfacePtr<IKorvoNotification>(new TKorvoIdleNotification));
}

void TCommandLineClient::CloseDocument(const InterfacePtr<IServerDocument>& ADocument) {
    if (ADocument)
        BroadcastNotification(
            InterfacePtr<IDocumentNotification>(new TDocumentNotification(cDocumentBeforeClose, ADocument)));
    TClient::CloseDocument(ADocument);
}

void TCommandLineClient::DispatchNotification(const InterfacePtr<IServerModule>& AServerModule,
                                              const InterfacePtr<INotification>& ANotification) {
    TClient::DispatchNotification(AServerModule, ANotification);
    InterfacePtr<IDocumentNotification> documentNotification;
    if (Supports(ANotification, documentNotification) &&
        documentNotification->GetCode() == cDocumentOpening) {
        FCurrentView.Reset();
        if (const InterfacePtr<IServerDocument> document = documentNotification->GetServerDocument())
            if (document->GetCount() > 0) FCurrentView = document->GetView(0);
    }
    if (documentNotification) FollowDocumentWindows(documentNotification);
    // The main form hears every dispatched notification, one aimed at a single module too.
    MainForm_ReceiveClientNotification(ANotification);
}

InterfacePtr<ICommandLauncher> TCommandLineClient::GetCommandLauncher() {
    if (!FCommandLauncher) {
        FCommandLauncher = std::make_unique<TCommandLauncher>();
        FCommandLauncher->RegisterCommand(
            QStringLiteral("SetupPreferences"),
            [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                QString server, page;
                Call.Parameters().GetState_ParameterAsString(QStringLiteral("Server"), server);
                Call.Parameters().GetState_ParameterAsString(QStringLiteral("PageName"), page);
                RunPreferences(server, page);
            });
        // The runtime's shared dialogs: the file dialog ("Dialog=FileOpenSave"), the file
        // chosen going back as Path (and File1, File2, ... with Mode 2, several files), and the
        // colour dialog ("Dialog=Color"); each with Result True when the user chose.
        FCommandLauncher->RegisterCommand(
            QStringLiteral("RunCommonDialog"),
            [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                const TParameterList& parameters = Call.Parameters();
                QString dialog, prompt, path, mode;
                parameters.GetState_ParameterAsString(QStringLiteral("Dialog"), dialog);
                parameters.GetState_ParameterAsString(QStringLiteral("Prompt"), prompt);
                parameters.GetState_ParameterAsString(QStringLiteral("Path"), path);
                parameters.GetState_ParameterAsString(QStringLiteral("Mode"), mode);
                Call.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("False"));
                // "Dialog=Color|Color=<decimal>": the colour chosen goes back as Color.
                if (dialog.compare(QStringLiteral("Color"), Qt::CaseInsensitive) == 0) {
                    QString given;
                    parameters.GetState_ParameterAsString(QStringLiteral("Color"), given);
                    bool ok = false;
                    TColor color = static_cast<TColor>(given.trimmed().toLongLong(&ok));
                    if (!ok) color = 0;
                    if (!RunColorDialog(color)) return;
                    Call.SetState_Parameter(QStringLiteral("Color"), QString::number(color));
                    Call.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("True"));
                    return;
                }
                if (dialog.compare(QStringLiteral("FileOpenSave"), Qt::CaseInsensitive) != 0) return;
                const QString filter = QStringLiteral("All Files (*.*)|*.*");
                const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
                const QStringList files =
                    mode == QLatin1String("2")
                        ? RunOpenFilesDialog(prompt, filter, QString(), QString(), 1, folder)
                        : QStringList{RunOpenFileDialog(prompt, filter, 1, folder)};
                if (files.isEmpty() || files.first().isEmpty()) return;
                Call.SetState_Parameter(QStringLiteral("Path"), files.first());
                for (qsizetype i = 0; i < files.size(); ++i)
                    Call.SetState_Parameter(QStringLiteral("File%1").arg(i + 1), files[i]);
                Call.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("True"));
            });
        // "ObjectKind=Panel|Action=Show|Id=<view>" (or Hide): the registered view's panel
        // window; a panel the host does not have is named in the log, not silently dropped.
        FCommandLauncher->RegisterCommand(
            QStringLiteral("CustomizeResources"),
            [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                QString kind, action, id;
                Call.Parameters().GetState_ParameterAsString(QStringLiteral("ObjectKind"), kind);
                Call.Parameters().GetState_ParameterAsString(QStringLiteral("Action"), action);
                Call.Parameters().GetState_ParameterAsString(QStringLiteral("Id"), id);
                if (kind.compare(QStringLiteral("Panel"), Qt::CaseInsensitive) != 0 || id.isEmpty()) return;
                const bool show = action.compare(QStringLiteral("Show"), Qt::CaseInsensitive) == 0;
                if (!show && action.compare(QStringLiteral("Hide"), Qt::CaseInsensitive) != 0) return;
                // The workspace module's own names of its two panels.
                if (!ServerViewForm(id)) {
                    if (id.compare(QStringLiteral("Workspace"), Qt::CaseInsensitive) == 0)
                        id = QStringLiteral("Projects");
                    else if (id.compare(QStringLiteral("NewDocuments"), Qt::CaseInsensitive) == 0)
                        id = QStringLiteral("Files");
                }
                if (!ServerViewForm(id)) {
                    if (show) HostLog_Write(QStringLiteral("No panel named %1 to show").arg(id));
                    return;
                }
                SetServerViewVisible(id, show);
            });
    }
    return InterfacePtr<ICommandLauncher>(static_cast<ICommandLauncherImpl*>(FCommandLauncher.get()));
}

InterfacePtr<IGUIManager> TCommandLineClient::GetGUIManager() {
    return InterfacePtr<IGUIManager>(new TDummyGuiManager);
}

int32_t TCommandLineClient::GetServerRecordCount() {
    return 1 + int32_t(WindowKindServers().size());
}

InterfacePtr<IServerRecord> TCommandLineClient::GetServerRecord(int32_t Index) {
    if (Index == 0) return InterfacePtr<IServerRecord>(new TClientServerRecord);
    const QStringList servers = WindowKindServers();
    if (Index < 0 || Index > servers.size()) return nullptr;
    return InterfacePtr<IServerRecord>(new TNamedServerRecord(servers[Index - 1]));
}

InterfacePtr<IServerRecord> TCommandLineClient::GetServerRecordByName(const QString& AModuleName) {
    if (AModuleName.compare(QStringLiteral("Client"), Qt::CaseInsensitive) != 0) return nullptr;
    return InterfacePtr<IServerRecord>(new TClientServerRecord);
}

InterfacePtr<IServerWindowKind> TCommandLineClient::GetWindowKindByName(const QString& AWindowKindName) {
    const TFileExtensionManager* kinds = FileExtensionManager();
    const TWindowKindRecord* kind = kinds ? kinds->WindowKindByName(AWindowKindName) : nullptr;
    return kind ? InterfacePtr<IServerWindowKind>(new TTableWindowKind(*kind)) : nullptr;
}

void TCommandLineClient::HandleException(const QString& AMessage) {
    HostLog_Write(QStringLiteral("Error: ") + AMessage);
    ApplicationHandleException(std::make_exception_ptr(Exception(AMessage)));
}

InterfacePtr<IOptionsManager> TCommandLineClient::GetOptionsManager() {
    return InterfacePtr<IOptionsManager>(new TOptionsManager);
}

QString TCommandLineClient::GetDocumentKindFromDocumentPath(const QString& Path) {
    return GetDocumentKindFromDocumentFileName(Path, true);
}

// The document kind is the file's editor name.
QString TCommandLineClient::GetDocumentKindFromDocumentFileName(const QString& Path, bool CheckForTextFiles) {
    const TFileExtensionManager* kinds = FileExtensionManager();
    return kinds ? kinds->GetFileEditorName(Path, CheckForTextFiles) : QString();
}

QString TCommandLineClient::GetDefaultExtensionForDocumentKind(const QString& DocumentKind) {
    const TFileExtensionManager* kinds = FileExtensionManager();
    return kinds ? kinds->ExtensionOfEditorName(DocumentKind) : QString();
}

void TCommandLineClient::AddServerView(const InterfacePtr<IServerView>& AView) {
    if (!AView) return;
    auto form = std::make_unique<TServerViewPanelForm>(nullptr, AView);
    QPointer<TServerViewPanelForm> watched(form.release());
    // The first window under a name stays registered.
    if (!FServerViewForms.Add(AView->GetViewName(), watched)) FUnregisteredViewForms.push_back(watched);
}

InterfacePtr<IServerView> TCommandLineClient::GetServerViewFromName(const QString& ViewName) {
    const TServerViewPanelForm* form = ServerViewForm(ViewName);
    return form ? form->View : nullptr;
}

TServerViewPanelForm* TCommandLineClient::ServerViewForm(const QString& AViewName) const {
    const QPointer<TServerViewPanelForm>* form = FServerViewForms.Find(AViewName);
    return form ? form->data() : nullptr;
}

namespace {

// The Instrument Rack's manager when the link is one of its instruments.
TDeviceViewManager* RackManagerFor(const InterfacePtr<IDeviceLink>& ALink) {
    TMainForm* form = MainForm();
    TDeviceViewManager* manager = form ? form->Manager : nullptr;
    return manager && ALink && manager->IsRackDevice(ALink) ? manager : nullptr;
}

} // namespace

bool TCommandLineClient::ShowInstrument(const InterfacePtr<IDeviceLink>& ALink) {
    TDeviceViewManager* manager = RackManagerFor(ALink);
    if (manager) manager->ShowInstrument(ALink);
    return manager != nullptr;
}

bool TCommandLineClient::HideInstrument(const InterfacePtr<IDeviceLink>& ALink) {
    TDeviceViewManager* manager = RackManagerFor(ALink);
    if (manager) manager->HideInstrument(ALink);
    return manager != nullptr;
}

int32_t TCommandLineClient::InstrumentState(const InterfacePtr<IDeviceLink>& ALink) {
    const TDeviceViewManager* manager = RackManagerFor(ALink);
    if (!manager) return -1;
    return manager->IsInstrumentShown(ALink) ? 1 : 0;
}

void TCommandLineClient::RemoveServerView(const InterfacePtr<IServerView>& AView) {
    if (!AView) return;
    const QString name = AView->GetViewName();
    QPointer<TServerViewPanelForm>* form = FServerViewForms.Find(name);
    if (!form) return;
    const QPointer<TServerViewPanelForm> detached = std::exchange(*form, nullptr);
    FServerViewForms.Remove(name);
    delete detached.data();
}

void TCommandLineClient::SetServerViewVisible(const QString& ViewName, bool Visible) {
    TServerViewPanelForm* form = ServerViewForm(ViewName);
    if (!form) return;
    // A panel raised here last that kept showing is in front still while no other window of
    // the application has been raised or shown since, nor taken the focus: raising it again
    // moves nothing, and a workspace load asks for its panel every time.
    const QWidget* active = QApplication::activeWindow();
    const bool inFront = form == FRaisedPanel && form->isVisible() && (!active || active == form);
    form->setVisible(Visible);
    if (!Visible) {
        if (form == FRaisedPanel) FRaisedPanel = nullptr;
        return;
    }
    if (inFront) return;
    form->raise();
    FRaisedPanel = form;
}

void TCommandLineClient::FreeServerViewForms() {
    // Last entry first, each detached from its entry before it goes.
    while (!FServerViewForms.IsEmpty()) {
        const auto& last = FServerViewForms.Entry(FServerViewForms.Count() - 1);
        const QString name = last.Name;
        const QPointer<TServerViewPanelForm> form = last.Value;
        FServerViewForms.Remove(name);
        delete form.data();
    }
    for (auto it = FUnregisteredViewForms.rbegin(); it != FUnregisteredViewForms.rend(); ++it)
        delete it->data();
    FUnregisteredViewForms.clear();
    for (auto it = FDocumentViewForms.rbegin(); it != FDocumentViewForms.rend(); ++it)
        delete it->data();
    FDocumentViewForms.clear();
}

void TCommandLineClient::FollowDocumentWindows(const InterfacePtr<IDocumentNotification>& ANotification) {
    const int32_t code = ANotification->GetCode();
    if (code != cDocumentNameChanging && code != cDocumentClosing) return;
    const InterfacePtr<IServerDocument> document = ANotification->GetServerDocument();
    if (!document) return;
    for (const QPointer<TServerViewPanelForm>& form : FDocumentViewForms) {
        if (!form || form->Document.Get() != document.Get()) continue;
        if (code == cDocumentNameChanging) {
            form->UpdateDocumentCaption();
            continue;
        }
        // The document's views go with it: the window gives its view back now and goes
        // once the event loop is back, as the close may have come from inside the view.
        form->Holder->SetExternalForm(nullptr);
        form->View.Reset();
        form->Document.Reset();
        form->hide();
        form->deleteLater();
    }
}

void TCommandLineClient::HideDocument(const InterfacePtr<IServerDocument>& ADocument) {
    TClient::HideDocument(ADocument);
    if (!ADocument) return;
    for (const QPointer<TServerViewPanelForm>& form : FDocumentViewForms)
        if (form && form->Document.Get() == ADocument.Get()) form->hide();
}

void TCommandLineClient::ShowDocumentDontFocus(const InterfacePtr<IServerDocument>& ADocument) {
    TClient::ShowDocumentDontFocus(ADocument);
    if (!ADocument) return;
    std::erase_if(FDocumentViewForms, [](const QPointer<TServerViewPanelForm>& AForm) { return !AForm; });
    for (int32_t i = 0; i < ADocument->GetCount(); ++i) {
        const InterfacePtr<IServerDocumentView> documentView = ADocument->GetView(i);
        InterfacePtr<IServerView> view;
        if (!Supports(documentView, view)) continue;
        TServerViewPanelForm* form = nullptr;
        for (const QPointer<TServerViewPanelForm>& shown : FDocumentViewForms)
            if (shown->View.Get() == view.Get()) form = shown.data();
        if (!form) {
            form = new TServerViewPanelForm(nullptr, view);
            form->FreeOnClose = true;
            form->SetDocument(ADocument);
            FDocumentViewForms.emplace_back(form);
        }
        form->show();
        form->raise();
        form->activateWindow();
        FRaisedPanel = nullptr;
    }
}

QString TCommandLineClient::ServerNameForDocumentKind(const QString& AKind) {
    // Asked for every document opened: a kind of another length is passed over at once.
    auto is = [&](const char* name) { return IsName(AKind, QLatin1String(name)); };
    if (is("Sch") || is("SchLib")) return QStringLiteral("SCH");
    if (is("PrjScr")) return QStringLiteral("ScriptProject");
    if (is("GATECRAFT")) return QStringLiteral("GATECRAFT");
    // Boards and footprints go to the PCB editor where the program has one; without it the
    // workspace module keeps them as documents of its own.
    if ((is("PCB") || is("PCBLIB")) && HasServer(QStringLiteral("PCB"))) return QStringLiteral("PCB");
    // A project's annotation file is a text the text editor holds open where there is one.
    if (is("Annotation") && HasServer(QStringLiteral("TEXTEDIT"))) return QStringLiteral("TEXTEDIT");
    // Text documents go to the text editor where the program has one.
    if (IsTextDocumentKind(AKind) && HasServer(QStringLiteral("TEXTEDIT"))) return QStringLiteral("TEXTEDIT");
    return QStringLiteral("ATLASDESK");
}

QString TCommandLineClient::MissingModuleForDocumentKind(const QString& AKind) {
    // The modules the kinds go to when they can be had (see ServerNameForDocumentKind).
    QString module;
    if (IsName(AKind, QLatin1String("PCB")) || IsName(AKind, QLatin1String("PCBLIB")))
        module = QStringLiteral("PCB");
    else if (IsName(AKind, QLatin1String("Annotation")) || IsTextDocumentKind(AKind))
        module = QStringLiteral("TEXTEDIT");
    if (module.isEmpty() || !FModuleManager || GetServerModuleByName(module)) return QString();
    // An installation without the module at all leaves the kind to the workspace module.
    if (FModuleManager->GetServerLibraryPath(module).endsWith(u'/')) return QString();
    const QString problem = FModuleManager->ModuleProblem(module);
    return problem.isEmpty()
               ? QString()
               : QStringLiteral("%1 documents are opened by the module %2, which cannot be loaded: %3")
                     .arg(AKind, module, problem);
}

bool TCommandLineClient::HasServer(const QString& AName) {
    if (GetServerModuleByName(AName)) return true;
    if (!FModuleManager) return false;
    const QString path = FModuleManager->GetServerLibraryPath(AName);
    // A mapping whose library fails to load is remembered: the next ask is answered at once.
    return QFileInfo(path).isFile() && StartServer(AName);
}

HMODULE TCommandLineClient::LoadServerLibrary(const QString& AName) {
    return FModuleManager ? FModuleManager->LoadServerLibrary(AName) : nullptr;
}

bool TCommandLineClient::UnloadServerLibrary(const QString& AName) {
    return FModuleManager && FModuleManager->UnloadServerLibrary(AName);
}

bool TCommandLineClient::IsServerUnavailable(const QString& AName) {
    return FModuleManager && FModuleManager->HasFailedLoad(AName);
}

uint64_t TCommandLineClient::MappingsGeneration() const {
    return FModuleManager ? FModuleManager->Generation() : 0;
}

void TCommandLineClient::ServersStopped() {
    // The providers and macros are the modules' objects: they go before the modules do.
    if (FNavigation) FNavigation->Clear();
}

InterfacePtr<INavigationSystem> TCommandLineClient::CreateNavigationSystem() {
    FNavigation = new TNavigationSystem;
    return InterfacePtr<INavigationSystem>(FNavigation);
}

InterfacePtr<ITimerManager> TCommandLineClient::CreateTimerManager() {
    return InterfacePtr<ITimerManager>(new TTimerManager(true));
}

InterfacePtr<IJKWVarnoxPortal> TCommandLineClient::CreateJKWVarnoxPortal() {
    return TVarnoxPortalConnection::FromInstalledModule(
        [this](const InterfacePtr<INotification>& Notification) { BroadcastNotification(Notification); });
}

bool TCommandLineClient::GetState_AccessFeaturesInDevelopment() {
    if (!FFeaturesInDevelopment.has_value()) {
        bool value = false;
        try {
            value = GetOptionsManager()
                        ->GetOptionsReader(cClientOptions, QString())
                        ->ReadBoolean(cClientGeneralSection, cFeaturesInDevelopmentKey, false) != 0;
        } catch (...) {
            HostLog_Write(QStringLiteral("The setting %1 cannot be read: ").arg(cFeaturesInDevelopmentKey) +
                          ExceptionMessage(std::current_exception()));
        }
        FFeaturesInDevelopment = value;
    }
    return *FFeaturesInDevelopment;
}

QString WhyProcessCannotRun(TClient& Client, const QString& Process) {
    const QString server = Process.section(u':', 0, 0), name = Process.section(u':', 1);
    InterfacePtr<ICommandLauncher> launcher;
    if (server.compare(QStringLiteral("Client"), Qt::CaseInsensitive) == 0) {
        launcher = Client.GetCommandLauncher();
    } else {
        // A module of the installation that is started on demand is started to be asked.
        InterfacePtr<IServerModule> module = Client.GetServerModuleByName(server);
        if (!module && Client.StartServer(server)) module = Client.GetServerModuleByName(server);
        if (!module) return QStringLiteral("No module of the installation runs \"%1\".").arg(Process);
        launcher = module->GetCommandLauncher();
    }
    // A launcher of another make cannot be asked; the process is then taken as there.
    InterfacePtr<IProcessTable> processes;
    if (Supports(launcher, processes) && !processes->HasProcess(name))
        return QStringLiteral("The module \"%1\" has no process \"%2\".").arg(server, name);
    return QString();
}

} // namespace rackmere
