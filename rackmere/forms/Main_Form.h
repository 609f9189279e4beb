// The host's main window and its tray icon: the Instrument Rack in a window captioned
// "Rackmere Instrument Rack" that closes to the tray, an icon that shows whether the
// devices view is live and connected, and the tray menu with the rack instruments.
// Where the desktop has no tray, the window stays on the taskbar when put away, its close
// box ends the program, and the rack's pop-up menu carries Live, Options, About and Exit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "rtl/idl/ClientServerInterfaces.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace rackmere {

class TAboutForm;
class TDeviceViewManager;

// Whether the desktop offers a system tray: what Qt reports, unless a test has decided.
// The main form asks once, when it is created. Returns the previous decision; an empty
// one restores Qt's answer.
using TTrayAvailability = std::function<bool()>;
TTrayAvailability SetSystemTrayAvailability(TTrayAvailability AAvailability);
bool SystemTrayAvailable();

// The user message on which custom instruments' show and hide requests arrive.
constexpr uint32_t cPostponedInstrumentAction = 0x400 + 1;

class TMainForm : public QWidget {
public:
    explicit TMainForm(QWidget* AOwner = nullptr);
    ~TMainForm() override;

    void FormCreate();
    void FormShow();
    void FormHide();
    // True when the window may close.
    bool FormCloseQuery();
    void WMQueryEndSession();
    void ActionOpenExecute();
    void ActionOptionsExecute();
    // Opens the devices view through its process.
    void ActionDevicesExecute();
    // Opens a new navigation document on the home page.
    void ActionHomeExecute();
    // "Select Item To Run" of the scripting module, through its process "RunScript" named
    // nothing; the entry shows while that module is loaded.
    void ActionRunScriptExecute();
    void ActionDesignFormExecute();
    void UpdateRunScriptAction();
    void ActionStopScriptExecute();
    // Whether a module makes documents of the home page's kind ("PICKATASK").
    static bool HomeAvailable();
    void ActionAboutExecute();
    // Shows a plug-in's panel view by name ("Projects", "Files", "Messages", "To-Do", "Clipboard").
    void ShowPanelView(const QString& AViewName);
    // The panel entries shown only while a module has a view of their name.
    void UpdatePanelActions();
    void ActionExitExecute();
    // False when the popup is refused.
    bool PopupMenuPopup();
    void CoolTrayIconMouseUp(Qt::MouseButton AButton, bool ADoubleClick);
    void CoolTrayIconDblClick();
    void DoubleClickTimerTimer();
    void PopupTrayMenu();
    void TimerLiveTimer();
    void ReceiveClientNotification(const InterfacePtr<INotification>& ANotification);
    void PostponedInstrumentAction(uintptr_t AWParam, intptr_t ALParam);
    void StartProgressAnimation();
    void StepProgressAnimation();
    void StopProgressAnimation();
    void AddStartupMessage(const QString&) {}
    void AddShutdownMessage(const QString&) {}
    void FreeDeviceViewManager();
    // Puts the window away: to the tray, or minimised on the taskbar without one.
    void PutAway();
    bool HasTray() const { return CoolTrayIcon != nullptr; }
    // The about window while it is open.
    TAboutForm* AboutForm() const;

    // The tray icon's current picture: a resource name ("NORMALICON", "DISCONNECTEDICON",
    // "DISABLEDICON") or the image of the busy animation.
    QString TrayIconName() const { return FTrayIconName; }
    int32_t TrayIconIndex() const { return FIconIndex; }
    QIcon TrayIcon() const { return FTrayIcon; }
    bool ShowingMainWindow() const { return FShowing; }

    QMenu* PopupMenu;
    QAction* N1;
    QAction* MenuItemOpen;
    QAction* MenuItemHome;
    QAction* MenuItemDevices;
    QAction* MenuItemRunScript;
    QAction* MenuItemDesignForm;
    QAction* MenuItemStopScript;
    QAction* MenuItemProjects;
    QAction* MenuItemFiles;
    QAction* MenuItemTasks;
    QAction* MenuItemMessages;
    QAction* MenuItemToDo;
    QAction* MenuItemClipboard;
    QAction* MenuItemNavigator;
    QAction* MenuItemOutput;
    QAction* MenuItemCompileErrors;
    QAction* MenuItemDifferences;
    QAction* MenuItemObjectDebugger;
    QAction* N3;
    QAction* Options1;
    QAction* N2;
    QAction* About1;
    QAction* MenuItemExit;
    QAction* ActionOpen;
    QAction* ActionExit;
    QAction* ActionOptions;
    QAction* ActionDevices;
    QAction* ActionHome;
    QAction* ActionRunScript;
    QAction* ActionDesignForm;
    QAction* ActionStopScript;
    QAction* ActionAbout;
    QAction* ActionProjects;
    QAction* ActionFiles;
    QAction* ActionTasks;
    QAction* ActionMessages;
    QAction* ActionToDo;
    QAction* ActionClipboard;
    QAction* ActionNavigator;
    QAction* ActionOutput;
    QAction* ActionCompileErrors;
    QAction* ActionDifferences;
    QAction* ActionObjectDebugger;
    // The plug-ins' panel views in menu order.
    std::vector<QAction*> PanelActions() const {
        return {ActionProjects,      ActionFiles,       ActionTasks,         ActionMessages,
                ActionToDo,          ActionClipboard,   ActionNavigator,     ActionOutput,
                ActionCompileErrors, ActionDifferences, ActionObjectDebugger};
    }
    QTimer* DoubleClickTimer;
    QSystemTrayIcon* CoolTrayIcon; // none when the desktop has no tray
    QTimer* TimerLive;

    TDeviceViewManager* Manager = nullptr;
    bool MenuSuppressed = true;
    bool SessionEnding = false;

protected:
    bool event(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void LoadIcon(const QString& AName);
    void SetIconIndex(int32_t AIndex);
    const QIcon& DrawnIcon(const QString& AName, const std::function<QIcon()>& ADraw);

    QString FTrayIconName;
    int32_t FIconIndex = 0;
    QIcon FTrayIcon;
    // Each state's icon and busy frame, drawn once.
    std::map<QString, QIcon> FDrawnIcons;
    bool FShowing = false;
    bool FApplicationQuitting = false;
    // From Open until the window is on the screen: a window manager may still answer the
    // minimise that put it away, and minimise it again as it shows; that is no minimise of
    // the user's, so the window is opened again (a few times at most).
    bool FOpening = false;
    int32_t FOpenAgain = 0;
    QPointer<QWindow> FExposeWatched;
    QPointer<TAboutForm> FAbout;
};

// The pictures of the tray: "NORMALICON", "DISCONNECTEDICON", "DISABLEDICON", and the 11
// images of the image list (0 to 7 the busy animation).
QIcon TrayResourceIcon(const QString& AName);
QIcon TrayImage(int32_t AIndex);

// The program's main form, or none.
TMainForm* MainForm();
// The program creates the main form before its servers start (SetServersStartPending);
// shut-down frees it first. Both are safe to call more than once.
void CreateMainForm();
void FreeMainForm();
// Every notification the client dispatches.
void MainForm_ReceiveClientNotification(const InterfacePtr<INotification>& ANotification);
// The servers started after the main form was shown: a shown rack takes what the devices
// view has found since, as on its show.
void MainForm_ServersStarted();
// Progress codes of the status bar: -5 starts the busy animation, -7 steps it, -6 stops it;
// without a tray the window that started the work shows them, with the caption of -5.
void MainForm_ProgressState(int32_t ACode, const QString& ACaption = QString());

} // namespace rackmere
