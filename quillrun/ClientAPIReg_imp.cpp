#include "quillrun/ClientAPIReg_imp.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/Rt_Param.h"

extern char** environ;

namespace quillrun {

namespace {

// The parameter buffer: its text without the terminator, never longer than the capacity allows.
QByteArray& Buffer() {
    static QByteArray buffer;
    return buffer;
}

// Appends Name=Value, refusing what would overflow the buffer or add entries of its own.
void Append(const QString& Name, const QString& Value) {
    if (Name.contains(u'|') || Value.contains(u'|'))
        throw EScriptError(QStringLiteral("The parameter %1 may not hold \"|\".").arg(Name));
    const QByteArray entry =
        (Buffer().isEmpty() ? QString() : QStringLiteral(" | ")).toUtf8() + (Name + u'=' + Value).toUtf8();
    if (Buffer().size() + entry.size() + 1 > cParameterBufferSize)
        throw EScriptError(QStringLiteral("The parameter %1 does not fit the parameter buffer of %2 bytes.")
                               .arg(Name)
                               .arg(cParameterBufferSize));
    Buffer() += entry;
}

QString Lookup(const QString& Name) {
    QString value;
    GetState_Parameter(Buffer().constData(), Name, value);
    return value;
}

// An optional sign and the digits after it, up to the first character that is neither;
// 0 for none. Digits past the 32-bit range wrap as the runtime's conversion does.
int32_t LeadingInteger(const QString& Text) {
    const QString text = Text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    uint32_t value = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        value = value * 10u + uint32_t(text[i].unicode() - u'0');
    return int32_t(negative ? 0u - value : value);
}

InterfacePtr<IServerDocumentView> CurrentView() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetCurrentView() : nullptr;
}

InterfacePtr<IServerDocument> CurrentDocument() {
    const InterfacePtr<IServerDocumentView> view = CurrentView();
    return view ? view->GetOwnerDocument() : nullptr;
}

// The wait cursor is one override cursor of this unit's own, so that the arrow comes back
// without touching the cursors that other code set.
bool& BusyCursorSet() {
    static bool set = false;
    return set;
}

// Started programs are not waited for; their ends are collected now and then, so that none
// is left a zombie. The collector goes with the plug-in.
QObject& ChildCollector() {
    static std::unique_ptr<QObject> collector = std::make_unique<QObject>();
    return *collector;
}

void CollectWhenEnded(pid_t Child) {
    auto* timer = new QTimer(&ChildCollector());
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Child] {
        int status = 0;
        if (::waitpid(Child, &status, WNOHANG) != 0) timer->deleteLater();
    });
    timer->start();
}

int32_t ModifierDown(Qt::KeyboardModifier Modifier) {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Modifier) ? 1 : 0;
}

} // namespace

// ---- the routines, in the order scripts see them registered

namespace client_api {

QString GetActiveServerName() {
    const InterfacePtr<IServerDocument> document = CurrentDocument();
    const InterfacePtr<IServerModule> module = document ? document->GetServerModule() : nullptr;
    return module ? module->GetModuleName() : QString();
}

bool CheckActiveServer(const QString& AServerName, const QString& AServerCaption, bool AWithDialog) {
    for (;;) {
        if (GetActiveServerName().toLower().compare(AServerName.toLower()) == 0) return true;
        if (!AWithDialog) return false;
        const QString text =
            QStringLiteral("Please open any \"%1\" document and make it active.\r\nPress \"Ok\" "
                           "to continue script execution.\r\nPress \"Cancel\" to stop script.")
                .arg(AServerCaption.isEmpty() ? AServerName : AServerCaption);
        TMsgDlgButtons buttons;
        buttons.Include(mbOK);
        buttons.Include(mbCancel);
        if (MessageDlg(text, mtWarning, buttons) != mrOk) return false;
    }
}

// The process works on a copy: an answer that fills the copy to its last byte may have been
// cut, so it is refused and the buffer keeps what it held.
void RunProcess(const QString& Command) {
    std::vector<char> copy(size_t(cParameterBufferSize), '\0');
    std::memcpy(copy.data(), Buffer().constData(), size_t(Buffer().size()));
    SendProcessMessage(Command, copy.data(), cParameterBufferSize, CurrentView());
    const size_t length = strnlen(copy.data(), copy.size());
    if (length + 1 >= copy.size())
        throw EScriptError(
            QStringLiteral("The answer of process %1 does not fit the parameter buffer of %2 bytes.")
                .arg(Command)
                .arg(cParameterBufferSize));
    Buffer() = QByteArray(copy.data(), qsizetype(length));
}

void GetCurrentWindowHandle(int64_t& Value) {
    const InterfacePtr<IServerDocumentView> view = CurrentView();
    Value = view ? int64_t(view->GetHandle()) : 0;
}

void ResetParameters() {
    Buffer().clear();
}

void AddIntegerParameter(const QString& Name, int32_t Value) {
    Append(Name, QString::number(Value));
}

void AddWordParameter(const QString& Name, int64_t Value) {
    Append(Name, QString::number(Value & 0xFFFF));
}

void AddLongIntParameter(const QString& Name, int32_t Value) {
    Append(Name, QString::number(Value));
}

void AddSingleParameter(const QString& Name, float Value) {
    Append(Name, QString::asprintf("%g", double(Value)));
}

void AddStringParameter(const QString& Name, const QString& Value) {
    Append(Name, Value);
}

void AddColorParameter(const QString& Name, int32_t Red, int32_t Green, int32_t Blue) {
    Append(Name, QString::number((Red & 255) + 256 * (Green & 255) + 65536 * (Blue & 255)));
}

void GetIntegerParameter(const QString& Name, int32_t& Value) {
    const QString text = Lookup(Name);
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        Value = 1;
    else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        Value = 0;
    else
        Value = LeadingInteger(text);
}

void GetWordParameter(const QString& Name, uint16_t& Value) {
    Value = uint16_t(LeadingInteger(Lookup(Name)));
}

void GetLongIntParameter(const QString& Name, int32_t& Value) {
    Value = LeadingInteger(Lookup(Name));
}

void GetSingleParameter(const QString& Name, float& Value) {
    bool ok = false;
    const float value = Lookup(Name).trimmed().toFloat(&ok);
    Value = ok ? value : 0.0f;
}

void GetStringParameter(const QString& Name, QString& Value) {
    Value.clear();
    GetState_ParameterValue(Buffer().constData(), Name, Value);
}

void GetColorParameter(const QString& Name, int32_t& Red, int32_t& Green, int32_t& Blue) {
    const uint32_t color = uint32_t(LeadingInteger(Lookup(Name)));
    Red = int32_t(color & 255);
    Green = int32_t((color >> 8) & 255);
    Blue = int32_t((color >> 16) & 255);
}

void ShowInfoBox(const QString& S) {
    ShowInfo(S, QStringLiteral("Information"));
}

void ShowWarningBox(const QString& S) {
    ShowWarning(S, QStringLiteral("Warning"));
}

void ShowErrorBox(const QString& S) {
    ShowError(S, QStringLiteral("Error"));
}

void SetCursorBusy() {
    if (std::exchange(BusyCursorSet(), true))
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void ResetCursor() {
    if (std::exchange(BusyCursorSet(), false)) QGuiApplication::restoreOverrideCursor();
}

void ConfirmNoYesBox(const QString& S, int32_t& Value) {
    Value = ConfirmNoYes(S) ? 1 : 0;
}

void ConfirmNoYesCancelBox(const QString& S, int32_t& Value) {
    Value = ConfirmNoYesCancel(S);
}

int32_t RunApplication(const QString& CommandLine) {
    const QStringList arguments = QProcess::splitCommand(CommandLine);
    if (arguments.isEmpty()) return ENOENT;
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) return error;
    CollectWhenEnded(child);
    return 0;
}

int32_t ControlKeyDown() {
    return ModifierDown(Qt::ControlModifier);
}

int32_t ShiftKeyDown() {
    return ModifierDown(Qt::ShiftModifier);
}

int32_t AltKeyDown() {
    return ModifierDown(Qt::AltModifier);
}

QString GetErrorMessage(int32_t ErrorNumber) {
    return QString::fromLocal8Bit(std::strerror(ErrorNumber));
}

QString GetCurrentDocumentFileName() {
    const InterfacePtr<IServerDocument> document = CurrentDocument();
    return document ? document->GetFileName() : QString();
}

bool SaveCurrentDocument() {
    const InterfacePtr<IServerDocument> document = CurrentDocument();
    return document && document->DoSafeFileSave(document->GetKind()) != 0;
}

} // namespace client_api

void Register_ClientAPIReg_imp() {
    using namespace client_api;
    const script_bindings::TBindingUnitStart unit("ClientAPIReg_imp");
    if (!unit) return;
    script_bindings::ModuleBindingLists().Add(QStringLiteral("ClientAPIReg_imp.Records"));
    using script_bindings::BindRoutine;
    BindRoutine("GetActiveServerName", ScriptRoutine(&GetActiveServerName));
    BindRoutine("CheckActiveServer", ScriptRoutine(&CheckActiveServer));
    BindRoutine("RunProcess", ScriptRoutine(&RunProcess));
    BindRoutine("GetCurrentWindowHandle", ScriptRoutine(&GetCurrentWindowHandle));
    BindRoutine("ResetParameters", ScriptRoutine(&ResetParameters));
    BindRoutine("AddIntegerParameter", ScriptRoutine(&AddIntegerParameter));
    BindRoutine("AddWordParameter", ScriptRoutine(&AddWordParameter));
    BindRoutine("AddLongIntParameter", ScriptRoutine(&AddLongIntParameter));
    BindRoutine("AddSingleParameter", ScriptRoutine(&AddSingleParameter));
    BindRoutine("AddStringParameter", ScriptRoutine(&AddStringParameter));
    BindRoutine("AddColorParameter", ScriptRoutine(&AddColorParameter));
    BindRoutine("GetIntegerParameter", ScriptRoutine(&GetIntegerParameter));
    BindRoutine("GetWordParameter", ScriptRoutine(&GetWordParameter));
    BindRoutine("GetLongIntParameter", ScriptRoutine(&GetLongIntParameter));
    BindRoutine("GetSingleParameter", ScriptRoutine(&GetSingleParameter));
    BindRoutine("GetStringParameter", ScriptRoutine(&GetStringParameter));
    BindRoutine("GetColorParameter", ScriptRoutine(&GetColorParameter));
    BindRoutine("ShowInfo", ScriptRoutine(&ShowInfoBox));
    BindRoutine("ShowWarning", ScriptRoutine(&ShowWarningBox));
    BindRoutine("ShowError", ScriptRoutine(&ShowErrorBox));
    BindRoutine("SetCursorBusy", ScriptRoutine(&SetCursorBusy));
    BindRoutine("ResetCursor", ScriptRoutine(&ResetCursor));
    BindRoutine("ConfirmNoYes", ScriptRoutine(&ConfirmNoYesBox));
    BindRoutine("ConfirmNoYesCancel", ScriptRoutine(&ConfirmNoYesCancelBox));
    BindRoutine("RunApplication", ScriptRoutine(&RunApplication));
    BindRoutine("ControlKeyDown", ScriptRoutine(&ControlKeyDown));
    BindRoutine("ShiftKeyDown", ScriptRoutine(&ShiftKeyDown));
    BindRoutine("AltKeyDown", ScriptRoutine(&AltKeyDown));
    BindRoutine("GetErrorMessage", ScriptRoutine(&GetErrorMessage));
    BindRoutine("GetCurrentDocumentFileName", ScriptRoutine(&GetCurrentDocumentFileName));
    BindRoutine("SaveCurrentDocument", ScriptRoutine(&SaveCurrentDocument));
}

QByteArray ParameterBufferText() {
    return Buffer();
}

} // namespace quillrun
