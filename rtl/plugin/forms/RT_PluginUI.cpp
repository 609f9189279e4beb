/*
 * Switches the plug-in's application-wide user interface behaviour on and off. Start-up installs
 * an event filter, the navigation and registry hooks, the exception handler and the translation
 * flag; shut-down takes them back, apart from the forms' registry key. The filter watches tool
 * tips and the showing of Qt's own dialogs, and lets every event continue to its receiver. One
 * flag makes both directions harmless to repeat, and a static guard runs the shut-down when the
 * module goes.
 */
#include "rtl/plugin/forms/RT_PluginUI.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/containers/XPSplit.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/forms/RT_ContextHelp.h"
#include "rtl/plugin/forms/RT_ExceptionReport.h"
#include "rtl/plugin/forms/RT_FormTranslation.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/forms/RT_FormUtils.h"

namespace {

bool IsLibraryDialog(QObject* Object) {
    return qobject_cast<QMessageBox*>(Object) || qobject_cast<QFileDialog*>(Object) ||
           qobject_cast<QFontDialog*>(Object) || qobject_cast<QColorDialog*>(Object);
}

class TPluginEventFilter : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::ToolTip:
            if (auto* control = qobject_cast<QWidget*>(Watched)) ShowHintHelp(control);
            break;
        case QEvent::Show:
            // An embedded dialog, shown as a child widget, also gets a Show event; only one that
            // is a window of its own is placed.
            if (IsLibraryDialog(Watched) && static_cast<QWidget*>(Watched)->isWindow())
                ShowLibraryDialog(static_cast<QWidget*>(Watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void ShowLibraryDialog(QWidget* Dialog) {
        // A message box would wait for a user, so test mode writes its class and title to standard
        // output and ends with exit code 1. The other library dialogs are only centred.
        if (qobject_cast<QMessageBox*>(Dialog) && InTestMode()) {
            const QByteArray line =
                (QStringLiteral("Running modal dialog ") +
                 QString::fromLatin1(Dialog->metaObject()->className()) + u' ' + Dialog->windowTitle())
                    .toUtf8() +
                '\n';
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
            TerminateWithExitCode(1);
        }
        // The monitor of the window the user was working in, else the one under the mouse.
        QWidget* owner = Dialog->parentWidget() ? Dialog->parentWidget()->window() : nullptr;
        QScreen* screen = owner ? owner->screen() : QGuiApplication::screenAt(QCursor::pos());
        // screenAt gives null when the point lies on no screen, for instance in a gap between
        // monitors.
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) CenterWindowOnMonitor(Dialog, screen->geometry());
    }
};

TPluginEventFilter* gFilter = nullptr;
bool gInitialized = false;

// The filter is this module's code: it goes before the module does.
struct TUnloadGuard {
    // Does nothing when FinalizePluginUI was already called, as the flag is then down.
    ~TUnloadGuard() { FinalizePluginUI(); }
} gUnloadGuard;

} // namespace

void CenterWindowOnMonitor(QWidget* Window, const QRect& Monitor) {
    if (!Window) return;
    const QRect frame = Window->frameGeometry();
    const int monitorRight = Monitor.left() + Monitor.width();
    const int monitorBottom = Monitor.top() + Monitor.height();
    const int windowRight = frame.left() + frame.width();
    const int windowBottom = frame.top() + frame.height();
    // The edges are left plus width because QRect::right() is one less. On a monitor from 0 to
    // 1920, a frame at 100 that is 400 wide moves to (0 + 1920 + 100 - 500) / 2 = 760, so its
    // centre is 960. The frame geometry is used since move() positions a window including its
    // frame.
    Window->move((Monitor.left() + monitorRight + frame.left() - windowRight) / 2,
                 (Monitor.top() + monitorBottom + frame.top() - windowBottom) / 2);
}

TColor NormalizeSystemColor(TColor Color) {
    // 0x80000005 becomes 0xFF000005. Values already in the 0xFF encoding lie above the upper bound
    // and pass unchanged.
    if (Color >= 0x80000000u && Color <= 0x80FFFFFFu) return 0xFF000000u | (Color & 0x00FFFFFFu);
    return Color;
}

QString PluginColorToString(TColor Color) {
    return XPColorToString(NormalizeSystemColor(Color));
}

bool PluginUIInitialized() {
    return gInitialized;
}

void InitializePluginUI() {
    if (gInitialized) return;
    // The application object has to exist by the first call: later calls return above, so the
    // filter would not be installed afterwards.
    gInitialized = true;
    if (QCoreApplication::instance()) {
        gFilter = new TPluginEventFilter;
        QCoreApplication::instance()->installEventFilter(gFilter);
    }
    SetFormsRegistryKey(SpecialKey_SoftwareVarnoxAppJKW());
    // The themed controls reach the framework only through these hooks: links navigate
    // as every other destination does (a view opens in a window of its own either way),
    // and sections panels keep their layout below the forms' registry path.
    LinkNavigateHook = [](const QString& Address) { NavigateToDestination(Address); };
    LinkNavigateNewWindowHook = LinkNavigateHook;
    // Reads the key at each call, so a later change of the forms' registry key is followed.
    SectionsRegistryPathHook = [] { return GetFormsRegistryKey(); };
    InstallApplicationExceptionHandler();
    InterfacePtr<ITranslationManager> manager = GetTranslationManager();
    SetTranslationFlag(manager && manager->HasTranslationData());
}

void FinalizePluginUI() {
    if (!gInitialized) return;
    gInitialized = false;
    if (gFilter) {
        // When the guard runs, the application object may already be gone; then the filter is only
        // deleted.
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(gFilter);
        delete gFilter;
        gFilter = nullptr;
    }
    RemoveApplicationExceptionHandler();
    // The hooks hold lambdas compiled into this module, so they must be emptied before its code is
    // unloaded.
    LinkNavigateHook = nullptr;
    LinkNavigateNewWindowHook = nullptr;
    SectionsRegistryPathHook = nullptr;
    SetTranslationFlag(false);
}
