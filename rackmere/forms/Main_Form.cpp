/*
 * Runs the host's main window and its tray presence: it builds the tray menu, draws the status
 * icons and passes rack work to the device view manager. Commands come in as menu actions, tray
 * clicks, Qt events and client notifications, and go on to the manager, the client or the current
 * view. A 300 ms timer keeps the status icon in step with the live state, while progress codes put
 * busy frames through the same icon fields. With a tray, closing or minimising normally just hides
 * the window, so the program is left through the exit action. One global pointer holds the form,
 * and the functions that forward to it do nothing while it is null.
 */
#include "rackmere/forms/Main_Form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/client/RT_Hooks.h"
#include "rackmere/client/RunningScript.h"
#include "rackmere/forms/Form_About.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Form_Options.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/WindowProgress.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace rackmere {

namespace {

// Set by CreateMainForm once the constructor has returned, so code that runs during construction
// still finds null through MainForm().
TMainForm* gMainForm = nullptr;

// The static is built on first use, so a caller does not depend on the order of static
// initialisation. It starts empty, which means that Qt is asked.
TTrayAvailability& TrayAvailability() {
    static TTrayAvailability availability;
    return availability;
}

// Coordinates end in .5 so that a one pixel pen lies on whole pixels: an edge at 1.5 fills the
// pixel from 1 to 2.
QPixmap DrawStatusIcon(const QColor& AFill, bool ASlash) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A small rack: a dark case with a lamp that tells the state.
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    painter.setBrush(QColor(0x50, 0x50, 0x58));
    painter.drawRoundedRect(QRectF(1.5, 3.5, 17, 13), 2, 2);
    painter.setPen(QColor(0x90, 0x90, 0x98));
    painter.drawLine(QPointF(4, 7.5), QPointF(11, 7.5));
    painter.drawLine(QPointF(4, 12.5), QPointF(11, 12.5));
    painter.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    painter.setBrush(AFill);
    painter.drawEllipse(QRectF(11.5, 6.5, 6, 6));
    // Drawn last, so that the slash lies over the case and the lamp, and the disabled state can be
    // told by shape as well as by colour.
    if (ASlash) {
        painter.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2));
        painter.drawLine(QPointF(3, 17), QPointF(17, 3));
    }
    return pixmap;
}

// Draws eight dots on a circle around the centre; the dot numbered AFrame is solid and the ones
// behind it fade, so that stepping the frame looks like a turning wheel.
QPixmap DrawBusyFrame(int32_t AFrame) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 8; ++i) {
        // Adding 8 keeps the remainder from going negative. In frame 0, dot 7 gets (0 - 7 + 8) % 8
        // = 1 and an alpha of 255 - 28 = 227; the oldest dot, with age 7, still has 255 - 196 = 59
        // and stays visible.
        const int age = (AFrame - i + 8) % 8;
        painter.setBrush(QColor(0x30, 0x90, 0xe0, 255 - age * 28));
        painter.setPen(Qt::NoPen);
        // Steps of 45 degrees. As y grows downwards in Qt, rising dot numbers run clockwise.
        const double angle = i * 3.14159265 / 4;
        painter.drawEllipse(QPointF(10 + 6.5 * std::cos(angle), 10 + 6.5 * std::sin(angle)), 2, 2);
    }
    return pixmap;
}

} // namespace

// Returns the function that was set before, so that a caller can put it back; an empty one
// restores Qt's own answer. The main form asks once, in its constructor, so a change made later
// does not give it a tray icon or take one away.
TTrayAvailability SetSystemTrayAvailability(TTrayAvailability AAvailability) {
    return std::exchange(TrayAvailability(), std::move(AAvailability));
}

bool SystemTrayAvailable() {
    return TrayAvailability() ? TrayAvailability()() : QSystemTrayIcon::isSystemTrayAvailable();
}

// Names are compared exactly, including case. An unknown name gives a null icon, not an error.
QIcon TrayResourceIcon(const QString& AName) {
    if (AName == QLatin1String("NORMALICON")) return QIcon(DrawStatusIcon(QColor(0x30, 0xd0, 0x40), false));
    if (AName == QLatin1String("DISCONNECTEDICON"))
        return QIcon(DrawStatusIcon(QColor(0xf0, 0xb0, 0x20), false));
    if (AName == QLatin1String("DISABLEDICON")) return QIcon(DrawStatusIcon(QColor(0x80, 0x80, 0x80), true));
    return QIcon();
}

// Indices 0 to 7 are the busy frames and 8 to 10 the states, so 9 gives cStates[1],
// DISCONNECTEDICON. An index outside 0 to 10 gives a null icon.
QIcon TrayImage(int32_t AIndex) {
    if (AIndex >= 0 && AIndex < 8) return QIcon(DrawBusyFrame(AIndex));
    static const char* const cStates[] = {"NORMALICON", "DISCONNECTEDICON", "DISABLEDICON"};
    if (AIndex >= 8 && AIndex < 11) return TrayResourceIcon(QString::fromLatin1(cStates[AIndex - 8]));
    return QIcon();
}

TMainForm::TMainForm(QWidget* AOwner)
    : QWidget(AOwner, Qt::Window) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Rackmere Instrument Rack"));
    QFont tahoma = font();
    // The font's own family follows as the fallback for a desktop that has no Tahoma.
    tahoma.setFamilies({QStringLiteral("Tahoma"), tahoma.family()});
    setFont(tahoma);
    resize(791, 342);

    // The handler is captured by value because the parameter is gone when the action fires. The
    // lambda also drops the checked argument of triggered, which the handlers do not take.
    const auto makeAction = [this](const char* AName, const QString& ACaption,
                                   void (TMainForm::*AHandler)()) {
        auto* action = new QAction(ACaption, this);
        action->setObjectName(QString::fromLatin1(AName));
        connect(action, &QAction::triggered, this, [this, AHandler] { (this->*AHandler)(); });
        return action;
    };
    ActionOpen = makeAction("ActionOpen", QStringLiteral("&Open"), &TMainForm::ActionOpenExecute);
    ActionExit = makeAction("ActionExit", QStringLiteral("E&xit"), &TMainForm::ActionExitExecute);
    ActionOptions = makeAction("ActionOptions", QStringLiteral("O&ptions"), &TMainForm::ActionOptionsExecute);
    ActionAbout = makeAction("ActionAbout", QStringLiteral("&About..."), &TMainForm::ActionAboutExecute);
    ActionDevices =
        makeAction("ActionDevices", QStringLiteral("&Devices..."), &TMainForm::ActionDevicesExecute);
    ActionHome = makeAction("ActionHome", QStringLiteral("Home"), &TMainForm::ActionHomeExecute);
    ActionRunScript =
        makeAction("ActionRunScript", QStringLiteral("Run Script..."), &TMainForm::ActionRunScriptExecute);
    ActionRunScript->setVisible(false); // until the scripting module is there
    ActionDesignForm = makeAction("ActionDesignForm", QStringLiteral("Design Script Form..."),
                                  &TMainForm::ActionDesignFormExecute);
    ActionDesignForm->setVisible(false);
    // The running script's end, while one runs or waits paused; its shortcut is held by the
    // scripting system's run window, which works in every window of the program.
    ActionStopScript =
        makeAction("ActionStopScript", QStringLiteral("Stop Script"), &TMainForm::ActionStopScriptExecute);
    ActionStopScript->setShortcut(QKeySequence(QStringLiteral("Ctrl+F2")));
    // With widget scope the menu can show the key without competing for it across the program. Qt
    // treats two shortcuts for one key that are active together as ambiguous.
    ActionStopScript->setShortcutContext(Qt::WidgetShortcut);
    ActionStopScript->setVisible(false);

    // The caption doubles as the view's name: it is passed to ShowPanelView here, and
    // UpdatePanelActions looks the view up by the action's text. A caption with an ampersand or in
    // another language would no longer find its view.
    const auto makePanelAction = [this](const char* AName, const QString& AViewName) {
        auto* action = new QAction(AViewName, this);
        action->setObjectName(QString::fromLatin1(AName));
        connect(action, &QAction::triggered, this, [this, AViewName] { ShowPanelView(AViewName); });
        action->setVisible(false); // until a module has the view
        return action;
    };
    ActionProjects = makePanelAction("ActionProjects", QStringLiteral("Projects"));
    ActionFiles = makePanelAction("ActionFiles", QStringLiteral("Files"));
    ActionTasks = makePanelAction("ActionTasks", QStringLiteral("Tasks"));
    ActionMessages = makePanelAction("ActionMessages", QStringLiteral("Messages"));
    ActionToDo = makePanelAction("ActionToDo", QStringLiteral("To-Do"));
    ActionClipboard = makePanelAction("ActionClipboard", QStringLiteral("Clipboard"));
    ActionNavigator = makePanelAction("ActionNavigator", QStringLiteral("Navigator"));
    ActionOutput = makePanelAction("ActionOutput", QStringLiteral("Output"));
    ActionCompileErrors = makePanelAction("ActionCompileErrors", QStringLiteral("Compile Errors"));
    ActionDifferences = makePanelAction("ActionDifferences", QStringLiteral("Differences"));
    ActionObjectDebugger =
        makePanelAction("ActionObjectDebugger", QStringLiteral("Compiled Object Debugger"));

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Disabled entries say why in their tool tips.
    PopupMenu->setToolTipsVisible(true);
    const auto separator = [this](const char* AName) {
        QAction* item = PopupMenu->addSeparator();
        item->setObjectName(QString::fromLatin1(AName));
        return item;
    };
    // The returned item is the action itself, not a wrapper. A MenuItem field and its Action field
    // are therefore one object, and a change of font, text or visibility through one shows in the
    // other; the text set on Options1 below also becomes that of ActionOptions.
    const auto item = [this](const char* AName, QAction* AAction) {
        PopupMenu->addAction(AAction);
        Q_UNUSED(AName);
        return AAction;
    };
    N1 = separator("N1");
    MenuItemOpen = item("MenuItemOpen", ActionOpen);
    QFont bold = MenuItemOpen->font();
    bold.setBold(true);
    MenuItemOpen->setFont(bold);
    PopupMenu->setDefaultAction(MenuItemOpen);
    MenuItemHome = item("MenuItemHome", ActionHome);
    MenuItemDevices = item("MenuItemDevices", ActionDevices);
    MenuItemRunScript = item("MenuItemRunScript", ActionRunScript);
    MenuItemDesignForm = item("MenuItemDesignForm", ActionDesignForm);
    MenuItemStopScript = item("MenuItemStopScript", ActionStopScript);
    MenuItemProjects = item("MenuItemProjects", ActionProjects);
    MenuItemFiles = item("MenuItemFiles", ActionFiles);
    MenuItemTasks = item("MenuItemTasks", ActionTasks);
    MenuItemMessages = item("MenuItemMessages", ActionMessages);
    MenuItemToDo = item("MenuItemToDo", ActionToDo);
    MenuItemClipboard = item("MenuItemClipboard", ActionClipboard);
    MenuItemNavigator = item("MenuItemNavigator", ActionNavigator);
    MenuItemOutput = item("MenuItemOutput", ActionOutput);
    MenuItemCompileErrors = item("MenuItemCompileErrors", ActionCompileErrors);
    MenuItemDifferences = item("MenuItemDifferences", ActionDifferences);
    MenuItemObjectDebugger = item("MenuItemObjectDebugger", ActionObjectDebugger);
    N3 = separator("N3");
    Options1 = item("Options1", ActionOptions);
    Options1->setText(QStringLiteral("O&ptions..."));
    N2 = separator("N2");
    About1 = item("About1", ActionAbout);
    MenuItemExit = item("MenuItemExit", ActionExit);

    // Holds a single left click back for 300 ms, the time in which a second click can still turn
    // it into a double click.
    DoubleClickTimer = new QTimer(this);
    DoubleClickTimer->setObjectName(QStringLiteral("DoubleClickTimer"));
    DoubleClickTimer->setInterval(300);
    connect(DoubleClickTimer, &QTimer::timeout, this, [this] { DoubleClickTimerTimer(); });

    // The null pointer is how the rest of the form knows that there is no tray; closing,
    // minimising and progress display each take another path then.
    CoolTrayIcon = nullptr;
    if (SystemTrayAvailable()) {
        CoolTrayIcon = new QSystemTrayIcon(this);
        CoolTrayIcon->setObjectName(QStringLiteral("CoolTrayIcon"));
        CoolTrayIcon->setToolTip(QStringLiteral("Varnox Instrument Rackmere"));
        connect(CoolTrayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    switch (reason) {
                    case QSystemTrayIcon::Trigger:
                        CoolTrayIconMouseUp(Qt::LeftButton, false);
                        break;
                    case QSystemTrayIcon::DoubleClick:
                        // The mouse-up handler goes first because it stops the timer that the
                        // first click started; the window is opened after that.
                        CoolTrayIconMouseUp(Qt::LeftButton, true);
                        CoolTrayIconDblClick();
                        break;
                    case QSystemTrayIcon::Context:
                        CoolTrayIconMouseUp(Qt::RightButton, false);
                        break;
                    default:
                        break;
                    }
                });
    }

    TimerLive = new QTimer(this);
    TimerLive->setObjectName(QStringLiteral("TimerLive"));
    TimerLive->setInterval(300);
    connect(TimerLive, &QTimer::timeout, this, [this] { TimerLiveTimer(); });

    // Needs the menu, whose entries it tags, and the tray pointer, which LoadIcon tests. It also
    // has to come before the tray icon is shown, so that the icon has an image by then.
    FormCreate();
    TimerLive->start();
    if (CoolTrayIcon) CoolTrayIcon->show();

    // The order matters: centring gives a starting place, loaded bounds may replace it, and the
    // screen check comes last so that it judges the final position.
    CenterOnActiveMonitor(this);
    LoadFormBounds(this, true, true, QStringLiteral("TMainForm"));
    KeepOnScreen(this);
}

TMainForm::~TMainForm() {
    // Uses the same key and flags as the load in the constructor; the two have to change together.
    SaveFormBounds(this, true, true, QStringLiteral("TMainForm"));
    // The about window is created without a parent, so Qt does not delete it along with this form.
    if (FAbout) {
        FAbout->close(); // releases its shadows
        delete FAbout.data();
    }
    // Does nothing more when FreeMainForm has already released the manager, since deleting a null
    // pointer has no effect.
    FreeDeviceViewManager();
    if (gMainForm == this) gMainForm = nullptr;
}

void TMainForm::FormCreate() {
    // Marks the entries present at this moment; an entry added to the menu later does not get the
    // tag from here.
    for (QAction* action : PopupMenu->actions())
        action->setProperty("Tag", -1);
    // PopupMenuPopup refuses the tray menu until the first FormShow clears this.
    MenuSuppressed = true;
    // The rack's themed controls follow the desktop's colours, as the modules' do.
    WatchSystemColors();
    LoadIcon(QStringLiteral("NORMALICON"));
    Manager = new TDeviceViewManager(this);
    // Both hooks exist for FormCloseQuery. A session end sets SessionEnding and the application's
    // Quit event sets FApplicationQuitting; without these flags the form would answer the close by
    // hiding in the tray and refusing it.
    if (qApp) {
        connect(qApp, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { WMQueryEndSession(); });
        // Ending the application closes every window; the main form does not hold it up.
        qApp->installEventFilter(this);
    }
}

// The live timer asks for the state's icon every 300 ms, and every poll of the cables
// starts and stops the busy animation: an icon drawn anew each time is another image for
// the icon caches (Qt's and the window system's) to keep, so each is drawn once.
const QIcon& TMainForm::DrawnIcon(const QString& AName, const std::function<QIcon()>& ADraw) {
    // ADraw runs on the first request for a name and is ignored afterwards, so a name has to stand
    // for one picture. IMAGE3, for example, is drawn in the first turn of the animation and reused
    // in later ones.
    auto found = FDrawnIcons.find(AName);
    if (found == FDrawnIcons.end()) found = FDrawnIcons.emplace(AName, ADraw()).first;
    return found->second;
}

// Skips the work when the named icon is already up, which makes the timer's repeated calls cheap.
// A busy frame changes the stored name, so the next state icon is not skipped. Comparing cache
// keys for the window icon works because DrawnIcon hands out the same stored icon again.
void TMainForm::LoadIcon(const QString& AName) {
    if (AName == FTrayIconName && !FTrayIcon.isNull()) return;
    FTrayIconName = AName;
    FTrayIcon = DrawnIcon(AName, [&] { return TrayResourceIcon(AName); });
    if (CoolTrayIcon) CoolTrayIcon->setIcon(FTrayIcon);
    // The busy frames show in the tray only: back from them, the window's icon is the same.
    if (windowIcon().cacheKey() != FTrayIcon.cacheKey()) setWindowIcon(FTrayIcon);
}

// Leaves the window's icon alone. The IMAGE names differ from the state names, so a LoadIcon call
// that follows is not mistaken for a repeat.
void TMainForm::SetIconIndex(int32_t AIndex) {
    FIconIndex = AIndex;
    FTrayIconName = QStringLiteral("IMAGE%1").arg(AIndex);
    FTrayIcon = DrawnIcon(FTrayIconName, [AIndex] { return TrayImage(AIndex); });
    if (CoolTrayIcon) CoolTrayIcon->setIcon(FTrayIcon);
}

// Announces a change of ports before showing the rack. Without a client to broadcast it, the form
// hands the notification to itself, so the manager still hears of it. FShowing covers both steps
// and is cleared on an exception too, which is then passed on. MainForm_ServersStarted calls this
// again for a window that is already visible.
void TMainForm::FormShow() {
    MenuSuppressed = false;
    FShowing = true;
    try {
        const InterfacePtr<IKorvoNotification> portsChanged(new TKorvoNotification(cKorvoPortsChanged));
        const InterfacePtr<INotification> notification(portsChanged.Get());
        if (const InterfacePtr<IClient> client = Client())
            client->BroadcastNotification(notification);
        else
            ReceiveClientNotification(notification);
        if (Manager) Manager->ShowRack();
    } catch (...) {
        FShowing = false;
        throw;
    }
    FShowing = false;
}

void TMainForm::FormHide() {
    if (Manager) Manager->HideRack();
}

namespace {

// A client that is absent or of another type has no workspace to close here, so the exit may go
// on. False means that the program has to stay.
bool CloseWorkspaceForExit() {
    auto* client = dynamic_cast<TCommandLineClient*>(GlobalClient());
    return !client || client->CloseWorkspaceForExit();
}

} // namespace

// True lets the window close. A session end or application quit passes without questions. With a
// tray, the close becomes PutAway and is refused. Without one, a true answer from
// EndRunningScriptThen refuses this close, and the callback closes the window again later.
bool TMainForm::FormCloseQuery() {
    if (SessionEnding || FApplicationQuitting) return true;
    if (!CoolTrayIcon) {
        // Without a tray nothing could bring a hidden window back: closing it ends the
        // program, as closing any other program's window does, unless the user cancels.
        if (EndRunningScriptThen([this] { close(); })) return false;
        if (!CloseWorkspaceForExit()) return false;
        // Ends the message loop explicitly, so the program does not depend on this having been its
        // last open window.
        QCoreApplication::exit(0);
        return true;
    }
    PutAway();
    return false;
}

// Logs only when the window is really on screen, so putting it away a second time adds no entry.
// With a tray the window is hidden and the tray icon shown, as the icon is the way back; otherwise
// the window is minimised to the taskbar.
void TMainForm::PutAway() {
    // Put away on purpose: no late answer of the window manager reopens it.
    FOpening = false;
    FOpenAgain = 0;
    if (isVisible() && !isMinimized())
        HostLog_Write(CoolTrayIcon ? QStringLiteral("Rack window put away to the tray")
                                   : QStringLiteral("Rack window minimised"));
    if (CoolTrayIcon) {
        if (isVisible()) hide();
        CoolTrayIcon->show();
    } else if (isVisible() && !isMinimized()) {
        showMinimized();
    }
}

void TMainForm::WMQueryEndSession() {
    SessionEnding = true;
}

void TMainForm::ActionOpenExecute() {
    // Clears just the minimised bit, so a maximised window comes back maximised.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    // Put away to the tray from a minimise, the window may still carry the manager's
    // "hidden" state, which would minimise it again as it is shown.
    if (!isVisible()) ForgetWindowManagerState(windowHandle());
    show();
    raise();
    activateWindow();
    // Showing is not finished until the window system exposes the window. Until then FOpening is
    // set, and event() takes a minimise that arrives as the window manager's late answer, not as
    // the user's wish.
    if (QWindow* window = windowHandle(); window && !window->isExposed()) {
        FOpening = true;
        // The native window can be replaced during the form's life, so the filter is installed
        // again whenever the handle is a new one.
        if (FExposeWatched != window) {
            window->installEventFilter(this);
            FExposeWatched = window;
        }
    }
}

void TMainForm::CoolTrayIconDblClick() {
    ActionOpenExecute();
}

void TMainForm::ActionOptionsExecute() {
    RunPreferences();
}

void TMainForm::ActionDevicesExecute() {
    SendProcessMessageToCurrentView(QStringLiteral("Gatecraft:ShowDevicesView"), QString());
}

namespace {
const QString cHomeDocumentKind = QStringLiteral("PICKATASK");
} // namespace

bool TMainForm::HomeAvailable() {
    const InterfacePtr<IClient> client = Client();
    return client && client->GetWindowKindByName(cHomeDocumentKind);
}

namespace {

// The Home document already open: one of the kind, held by the kind's server; nil when none.
InterfacePtr<IServerDocument> OpenHomeDocument(const InterfacePtr<IClient>& Client) {
    // Goes from the kind to its server record, then to the module and its documents. A missing
    // link leaves module null, and the loop then does not run. The client itself must not be null.
    const InterfacePtr<IServerWindowKind> kind = Client->GetWindowKindByName(cHomeDocumentKind);
    const InterfacePtr<IServerRecord> record = kind ? kind->GetServerRecord() : nullptr;
    const InterfacePtr<IServerModule> module =
        record ? Client->GetServerModuleByName(record->GetName()) : nullptr;
    for (int32_t i = 0; module && i < module->GetDocumentCount(); ++i)
        if (const InterfacePtr<IServerDocument> document = module->GetDocuments(i))
            if (document->GetKind().compare(cHomeDocumentKind, Qt::CaseInsensitive) == 0) return document;
    return nullptr;
}

} // namespace

void TMainForm::ActionHomeExecute() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    if (!HomeAvailable()) {
        HostLog_Write(
            QStringLiteral("Home: no server makes documents of the kind %1").arg(cHomeDocumentKind));
        return;
    }
    // A failure while opening Home ends up in the host log, so choosing the command does not raise
    // an error from here.
    try {
        // Home chosen again brings the open Home window forward rather than opening another.
        InterfacePtr<IServerDocument> document = OpenHomeDocument(client);
        if (document)
            client->ShowDocument(document);
        else
            document = CreateNewFreeDocumentFromDocumentKind(client, GetWorkspace(), cHomeDocumentKind, true);
        if (!document) {
            HostLog_Write(
                QStringLiteral("Home: the server of the kind %1 made no document").arg(cHomeDocumentKind));
            return;
        }
        // This also applies to a document that was already open, so Home chosen again returns to
        // the home page after the user has moved elsewhere in it. A document that is no navigator
        // is left as it is.
        InterfacePtr<INavigator> navigator;
        if (Supports(document, navigator) && !navigator->NavigateTo(QString::fromLatin1(cJKWHomePage)))
            HostLog_Write(QStringLiteral("Home: %1 was not found").arg(QLatin1String(cJKWHomePage)));
    } catch (const std::exception& e) {
        HostLog_Write(QStringLiteral("Home: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TMainForm::ActionRunScriptExecute() {
    SendProcessMessageToCurrentView(QStringLiteral("Quillrun:RunScript"), QString());
}

void TMainForm::ActionDesignFormExecute() {
    SendProcessMessageToCurrentView(QStringLiteral("Quillrun:DesignForm"), QString());
}

// Runs before each popup, since modules and scripts can come and go between two of them. The form
// designer entry follows the script entry because both commands go to the same module.
void TMainForm::UpdateRunScriptAction() {
    const InterfacePtr<IClient> client = Client();
    ActionRunScript->setVisible(client && client->GetServerModuleByName(QStringLiteral("Quillrun")));
    ActionDesignForm->setVisible(ActionRunScript->isVisible());
    ActionStopScript->setVisible(ScriptRunsOrWaits());
}

void TMainForm::ActionStopScriptExecute() {
    // Nothing to do once the script has ended by itself.
    EndRunningScriptThen([] {});
}

void TMainForm::ShowPanelView(const QString& AViewName) {
    const InterfacePtr<IClient> client = Client();
    // Without a client or its GUI manager the command does nothing.
    if (const InterfacePtr<IGUIManager> gui = client ? client->GetGUIManager() : nullptr)
        gui->SetPanelVisibleInCurrentForm(AViewName, -1);
}

void TMainForm::UpdatePanelActions() {
    // Asks again for each popup, so an entry appears once a module has the view and goes when no
    // client can supply it.
    const InterfacePtr<IClient> client = Client();
    for (QAction* action : PanelActions())
        action->setVisible(client && client->GetServerViewFromName(action->text()));
}

void TMainForm::ActionAboutExecute() {
    // One about window at a time: a second command brings the open one to the front.
    if (!FAbout || FAbout->isHidden()) FAbout = new TAboutForm(nullptr);
    FAbout->show();
    FAbout->raise();
    FAbout->activateWindow();
}

TAboutForm* TMainForm::AboutForm() const {
    return FAbout.data();
}

// Can run twice for one command: when a script has to end first, the callback enters here again,
// and that pass goes on to the question about unsaved work.
void TMainForm::ActionExitExecute() {
    // A running or paused script ends first: its documents could not close under it.
    if (EndRunningScriptThen([this] { ActionExitExecute(); })) return;
    // Nothing the user has not saved goes without a question; a cancel keeps the program.
    if (!CloseWorkspaceForExit()) return;
    // Ends the message loop at once: the main form would refuse a request to close.
    QCoreApplication::exit(0);
}

// False means that no menu may be shown. Visibility is refreshed before the manager builds the
// menu, so that it works with the current state of the entries.
bool TMainForm::PopupMenuPopup() {
    if (MenuSuppressed || !Manager) return false;
    UpdatePanelActions();
    UpdateRunScriptAction();
    return Manager->BuildTrayMenu(PopupMenu);
}

// A left click cannot yet be told from the first half of a double click, so it starts the timer:
// with no second click the menu opens after 300 ms, while a double click at 150 ms stops it. A
// right click needs no wait.
void TMainForm::CoolTrayIconMouseUp(Qt::MouseButton AButton, bool ADoubleClick) {
    if (Manager && Manager->Busy()) return;
    if (AButton == Qt::LeftButton) {
        if (ADoubleClick)
            DoubleClickTimer->stop();
        else
            DoubleClickTimer->start();
    } else if (AButton == Qt::RightButton) {
        PopupTrayMenu();
    }
}

void TMainForm::DoubleClickTimerTimer() {
    // The timer repeats, so without this stop the menu would pop up again every 300 ms.
    DoubleClickTimer->stop();
    PopupTrayMenu();
}

void TMainForm::PopupTrayMenu() {
    // The menu is rebuilt on every popup; a refused popup shows nothing.
    if (!PopupMenuPopup()) return;
    PopupMenu->popup(QCursor::pos());
}

// The preference is tested before the connection, so a rack that is not live shows as disabled
// even while a device is connected.
void TMainForm::TimerLiveTimer() {
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    // Without the devices view nothing can go live.
    if (!workbench || !workbench->Preferences() || !workbench->Preferences()->GetLive())
        LoadIcon(QStringLiteral("DISABLEDICON"));
    else
        LoadIcon(workbench->GetIsConnected() ? QStringLiteral("NORMALICON")
                                             : QStringLiteral("DISCONNECTEDICON"));
}

// The manager gets each Korvo notification first. Only an instrument action that carries its data
// goes further; a notification that lacks one of the interfaces asked for is dropped without an
// error.
void TMainForm::ReceiveClientNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IKorvoNotification> korvo;
    if (!Manager || !Supports(ANotification, korvo)) return;
    Manager->HandleKorvoNotification(korvo);
    InterfacePtr<IKorvoNotificationWithInterface> withInterface;
    if (korvo->GetCode() != cKorvoInstrumentAction || !Supports(ANotification, withInterface)) return;
    InterfacePtr<IInstrumentActionData> data;
    if (!Supports(withInterface->GetData(), data)) return;
    const uint8_t action = data->GetAction();
    const uint8_t id = data->GetInstrumentID();
    // Posted, so that the request runs after the notification has reached everyone.
    PostMessage(this, cPostponedInstrumentAction, id, action);
}

// The link is looked up on delivery, not when the message is posted, because the instrument may
// have gone in between; the request is then dropped. Both values were posted from single bytes,
// hence the masks. Action 0 shows the instrument, 1 hides it, and others are ignored.
void TMainForm::PostponedInstrumentAction(uintptr_t AWParam, intptr_t ALParam) {
    if (!Manager) return;
    const InterfacePtr<IDeviceLink> link =
        Manager->FindLinkByInstrumentID(static_cast<uint8_t>(AWParam & 0xFF));
    if (!link) return;
    switch (ALParam & 0xFF) {
    case 0:
        Manager->ShowInstrument(link);
        break;
    case 1:
        Manager->HideInstrument(link);
        break;
    default:
        break;
    }
}

void TMainForm::StartProgressAnimation() {
    SetIconIndex(0);
}

void TMainForm::StepProgressAnimation() {
    // Runs from 7 back to 0, which keeps the index out of the state icons at 8 to 10. It continues
    // from FIconIndex, which LoadIcon leaves alone, so a live timer tick in between does not
    // restart the wheel.
    SetIconIndex((FIconIndex + 1) % 8);
}

void TMainForm::StopProgressAnimation() {
    // A provisional state: the next tick of the live timer replaces it if the rack is disabled or
    // disconnected.
    LoadIcon(QStringLiteral("NORMALICON"));
}

void TMainForm::FreeDeviceViewManager() {
    delete Manager;
    // The handlers test this pointer before use, so clearing it keeps late events away from the
    // deleted manager and makes a second call harmless.
    Manager = nullptr;
}

// Watches the application and the native window, and takes nothing from either, as the events go
// on to the base class. The handle may still be null, but the comparison with AWatched comes
// first, so it is not dereferenced then. An exposed window ends the opening phase and its count of
// retries.
bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == qApp && AEvent->type() == QEvent::Quit) FApplicationQuitting = true;
    if (AWatched == windowHandle() && AEvent->type() == QEvent::Expose && windowHandle()->isExposed()) {
        FOpening = false;
        FOpenAgain = 0;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

bool TMainForm::event(QEvent* AEvent) {
    if (AEvent->type() == TMessageEvent::EventType()) {
        auto* message = static_cast<TMessageEvent*>(AEvent);
        if (message->Msg == cPostponedInstrumentAction) {
            // Qt does not support exceptions thrown through its event dispatch, so they are handed
            // to the application's handler here.
            try {
                PostponedInstrumentAction(message->WParam, message->LParam);
            } catch (...) {
                ApplicationHandleException(std::current_exception());
            }
            return true;
        }
    }
    // Minimising sends the window to the tray, where Open brings it back; without a tray
    // it stays minimised on the taskbar.
    if (AEvent->type() == QEvent::WindowStateChange && isMinimized() && CoolTrayIcon) {
        const bool handled = QWidget::event(AEvent);
        // A minimise during opening is answered by opening again, at most three times; the fourth
        // is accepted and hides the window. ActionOpenExecute does not reset the count, so a
        // window manager that insists cannot keep this going for ever.
        if (FOpening && FOpenAgain < 3) {
            ++FOpenAgain;
            // Deferred until the state change has been fully handled. The conditions are tested
            // again because the window may have been exposed or put away by then.
            QTimer::singleShot(0, this, [this] {
                if (FOpening && isVisible() && isMinimized()) ActionOpenExecute();
            });
            return handled;
        }
        FOpening = false;
        FOpenAgain = 0;
        // Hiding waits for the event loop as well, and is dropped when the window has been
        // restored in the meantime.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) hide();
        });
        return handled;
    }
    return QWidget::event(AEvent);
}

void TMainForm::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; only a show made by the program announces the ports and shows the rack again.
    if (!AEvent->spontaneous()) FormShow();
}

void TMainForm::hideEvent(QHideEvent* AEvent) {
    QWidget::hideEvent(AEvent);
    // The counterpart of showEvent: a window minimised by the window system keeps its rack.
    if (!AEvent->spontaneous()) FormHide();
}

void TMainForm::closeEvent(QCloseEvent* AEvent) {
    if (FormCloseQuery())
        AEvent->accept();
    else
        AEvent->ignore();
}

void TMainForm::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    // The rack fills the window (and scrolls in it when taller).
    if (Manager && Manager->Rack()) Manager->Rack()->FillMainWindow();
}

TMainForm* MainForm() {
    return gMainForm;
}

// A second call keeps the existing form. The form is the timer's context object, so the pending
// show is dropped if the form is deleted before the loop starts.
void CreateMainForm() {
    if (gMainForm) return;
    gMainForm = new TMainForm(nullptr);
    // The application shows its main form when the message loop starts.
    QTimer::singleShot(0, gMainForm, [] {
        if (gMainForm) gMainForm->show();
    });
}

void FreeMainForm() {
    TMainForm* form = gMainForm;
    if (!form) return;
    // The manager goes while MainForm() still answers the form, so code called during its teardown
    // can reach it. The pointer is cleared before the deletion, so notifications that arrive
    // during the destructor are dropped.
    form->FreeDeviceViewManager();
    gMainForm = nullptr;
    delete form;
}

void MainForm_ReceiveClientNotification(const InterfacePtr<INotification>& ANotification) {
    if (gMainForm) gMainForm->ReceiveClientNotification(ANotification);
}

void MainForm_ServersStarted() {
    // A hidden window needs nothing now, as its next show does the same work.
    if (gMainForm && gMainForm->isVisible()) gMainForm->FormShow();
}

void MainForm_ProgressState(int32_t ACode, const QString& ACaption) {
    if (!gMainForm) return;
    // Without a tray nobody sees the icon's animation: the window that started the work
    // shows the progress of an operation that names itself instead. The devices view's own
    // refreshes name none; they come and go several times a second and are left out, and
    // their ends leave a shown operation's strip alone.
    static int sUnshownStarts = 0;
    // Ends are matched by counting starts that opened no strip. Without a tray, a named start
    // opens the strip and an unnamed refresh raises the count to 1; the refresh's end takes it
    // back to 0, and the next end stops the strip. With a tray, each start is counted.
    const bool inWindow = !gMainForm->HasTray();
    switch (ACode) {
    case -5:
        gMainForm->StartProgressAnimation();
        if (inWindow && !ACaption.isEmpty()) {
            // No window is active while another program is in front; the strip then goes to the
            // main form.
            QWidget* window = QApplication::activeWindow();
            TWindowProgress::Start(window ? window : gMainForm, ACaption);
        } else {
            ++sUnshownStarts;
        }
        break;
    case -7:
        gMainForm->StepProgressAnimation();
        if (inWindow) TWindowProgress::Step();
        break;
    case -6:
        gMainForm->StopProgressAnimation();
        if (sUnshownStarts > 0)
            --sUnshownStarts;
        else if (inWindow)
            TWindowProgress::Stop();
        break;
    default:
        break;
    }
}

} // namespace rackmere
