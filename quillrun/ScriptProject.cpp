/*
 * Does the part of a run that all kinds of script project share, and keeps the process-wide table
 * from file extension to project factory. ShowPosition notes the document in front when it is no
 * text document, and WaitWhilePaused, called after it, takes the note once the debugger's pause
 * loop returns and shows that document again. During a run KeepResponsive lets waiting events
 * through at intervals, and Finish hands the project to its owner one time. Error positions go to
 * the debugger; a syntax error falls back to a message box when the debugger shows nothing.
 */
#include "quillrun/ScriptProject.h"

#include <vector>

#include <QApplication>
#include <QThread>
#include <QWidget>

#include "quillrun/ScriptUtils.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/DocumentInterfaces.h"

namespace quillrun {

namespace {

// Built on the first call, so a kind may register from another module's static initialiser.
// Entries keep the order of registration, which decides between two kinds of one extension.
std::vector<std::pair<QString, TScriptProjectClass>>& Registry() {
    static std::vector<std::pair<QString, TScriptProjectClass>> registry;
    return registry;
}

// Brings the host's main window to the front, so the user sees what is shown.
void ActivateMainWindow() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    const WId handle = WId(client->GetRealMainWindowHandle());
    // internalWinId answers 0 for a widget without a native window, where winId would create one;
    // the test of the handle keeps a zero handle from matching such widgets.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (handle && window->internalWinId() == handle) {
            window->raise();
            window->activateWindow();
        }
}

} // namespace

void TScriptProject::DocumentRenamed(const QString& OldName, const QString& NewName) {
    if (FFileName == OldName) FFileName = NewName;
    if (FRememberedDocument == OldName) FRememberedDocument = NewName;
}

bool TScriptProject::ShowPosition(const QString& ProjectFileName, const QString& UnitFileName, int32_t Line) {
    // Cleared first, so that a step with a text document in front does not bring back a document
    // noted at an earlier step.
    FRememberedDocument.clear();
    if (const InterfacePtr<IClient> client = Client()) {
        const InterfacePtr<IServerDocumentView> view = client->GetCurrentView();
        const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
        InterfacePtr<IEditorDocumentText> text;
        if (document && !Supports(document, text)) FRememberedDocument = document->GetFileName();
    }
    ActivateMainWindow();
    return FDebugger && FDebugger->ShowExecutionPoint(ProjectFileName, UnitFileName, Line) != 0;
}

void TScriptProject::KeepResponsive() {
    // Asked between every two records of a run: the clock is read only every 64th time.
    if ((++FResponsiveCalls & 63) == 0) HandleEventsWhenDue();
}

void TScriptProject::HandleEventsWhenDue() {
    // Leaves at once when called from a handler that processEvents itself is running, without an
    // application object, or on a thread other than the application's.
    if (FHandlingEvents || !QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // The first call just starts the clock, so a run that ends within 50 ms handles no events
    // here.
    if (!FSinceEvents.isValid()) {
        FSinceEvents.start();
        return;
    }
    if (FSinceEvents.elapsed() < 50) return;
    FHandlingEvents = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    FHandlingEvents = false;
    // Restarted after the handlers, so their own time does not count towards the next 50 ms.
    FSinceEvents.restart();
}

void TScriptProject::Finish() {
    if (!FOwner) return;
    // The link is moved out before the call: a second Finish, even one made from inside
    // RunFinished, finds no owner and returns, while the local reference keeps the owner alive
    // until the call ends.
    const InterfacePtr<IRunnerLink> owner = std::move(FOwner);
    FOwner = nullptr;
    owner->RunFinished(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(this)));
}

void TScriptProject::WaitWhilePaused() {
    if (FDebugger) FDebugger->PauseLoop();
    // Read after the loop, not before, so a rename during the pause, which DocumentRenamed writes
    // into the field, is followed. The exchange empties the note, so it serves for one pause.
    const QString remembered = std::exchange(FRememberedDocument, QString());
    if (remembered.isEmpty()) return;
    const InterfacePtr<IClient> client = Client();
    if (const InterfacePtr<IServerDocument> document =
            client ? client->GetDocumentByPath(remembered) : nullptr)
        client->ShowDocument(document);
}

QVariant TScriptProject::RunPrepared() {
    throw Exception(QStringLiteral("This kind of script project cannot run a procedure inside a run."));
}

void TScriptProject::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IDocumentNotification> notification;
    if (!Supports(ANotification, notification) || notification->GetCode() != cDocumentNameChanging) return;
    const InterfacePtr<IServerDocument> document = notification->GetServerDocument();
    if (document) DocumentRenamed(notification->GetOldFileName(), document->GetFileName());
}

bool TScriptProject::ReportRuntimeError(const QString& ProjectFileName, const QString& UnitFileName,
                                        int32_t Line, int32_t Column, const QString& Message) {
    // Unlike ReportSyntaxError this shows no message of its own; false tells the caller that the
    // error has not been displayed.
    ActivateMainWindow();
    return FDebugger &&
           FDebugger->ShowErrorPosition(ProjectFileName, UnitFileName, Line, Column, Message) != 0;
}

void TScriptProject::ReportSyntaxError(const QString& ProjectFileName, const QString& UnitFileName,
                                       int32_t Line, int32_t Column, const QString& Message) {
    const bool shown =
        FDebugger && FDebugger->ShowErrorPosition(ProjectFileName, UnitFileName, Line, Column, Message) != 0;
    if (!shown) ShowSyntaxErrorMessage(UnitFileName, Line, Column, Message);
}

bool ShowErrorMessage(const QString& FileName, int32_t Line, int32_t Column, bool AskStop,
                      const QString& Message) {
    const QString text = QStringLiteral("%1, at Line: %2, Char: %3\r\nin file %4")
                             .arg(Message)
                             .arg(Line + 1)
                             .arg(Column + 1)
                             .arg(FileName);
    if (AskStop) return ConfirmNoYes(text + QStringLiteral("\r\nStop execution?"));
    ShowError(text);
    return true;
}

void ShowSyntaxErrorMessage(const QString& FileName, int32_t Line, int32_t Column, const QString& Message) {
    ShowError(QStringLiteral("Syntax error at Line: %1 Char: %2\r\n%3\r\nin file %4")
                  .arg(Line + 1)
                  .arg(Column + 1)
                  .arg(Message, FileName));
}

void RegisterScriptProjectClass(const QString& Extension, TScriptProjectClass ProjectClass) {
    Registry().emplace_back(Extension, std::move(ProjectClass));
}

void UnregisterScriptProjectClass(const QString& Extension) {
    // Removes every entry of that extension, but compares exactly: the spelling must be the one
    // registered, though lookups ignore case.
    std::erase_if(Registry(), [&](const auto& entry) { return entry.first == Extension; });
}

namespace {
// The pointer leads into the registry's vector, so it holds good until the next registration or
// removal; neither caller keeps it.
const TScriptProjectClass* ProjectClassOf(const QString& FileName) {
    const QString ext = FileExtOf(FileName);
    if (ext.isEmpty()) return nullptr;
    for (const auto& [extension, make] : Registry())
        if (extension.compare(ext, Qt::CaseInsensitive) == 0) return &make;
    return nullptr;
}
} // namespace

InterfacePtr<IInterface> CreateScriptProjectForFile(const QString& FileName) {
    const TScriptProjectClass* make = ProjectClassOf(FileName);
    return make ? (*make)() : nullptr;
}

bool HasScriptProjectClass(const QString& FileName) {
    return ProjectClassOf(FileName) != nullptr;
}

} // namespace quillrun
