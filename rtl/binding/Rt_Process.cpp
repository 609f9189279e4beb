/*
 * Supplies process-wide helpers: test mode, quick exit, waiting and event pumping, the wait
 * cursor, locale and user data, URL text, starting outside programs, key tests and focus. Most
 * functions stand alone and keep no state between calls; the one lasting object is the pair of
 * cursor routines taken from the host, which BeginHourGlass and EndHourGlass call. InTestMode and
 * the registered owner and company read the machine's registry store through OpenMachineKey, so
 * they share its conditions. The locale functions build on one another, from a table lookup down
 * to the bare language number.
 */
#include "rtl/binding/Rt_Process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QSysInfo>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace {

// The cursor pair is bound once, when the runtime starts.
struct TCursorProcs {
    // Either pointer stays null when there is no host module or it lacks that export, so each is
    // tested before it is called.
    void (*BeginCursor)(int32_t) = nullptr;
    void (*EndCursor)() = nullptr;
    TCursorProcs() {
        if (HMODULE host = GetHostModuleHandle()) {
            BeginCursor = reinterpret_cast<void (*)(int32_t)>(GetProcAddress(host, "ClientAPI_BeginCursor"));
            EndCursor = reinterpret_cast<void (*)()>(GetProcAddress(host, "ClientAPI_EndCursor"));
        }
    }
};
// Built during static initialisation, so the host module must already be known when this code is
// loaded; the lookup is not repeated later.
const TCursorProcs gCursorProcs;

// Opens a key of HKEY_LOCAL_MACHINE for reading and writing, as the registry class does by
// default: a process that may not write the store does not get the key.
bool OpenMachineKey(TRegistry& reg, const QString& key) {
    // A missing store file is not writable either, so it too ends here, before the registry object
    // is touched.
    if (!QFileInfo(RegistryStoreFileName(HKEY_LOCAL_MACHINE)).isWritable()) return false;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    try {
        return reg.OpenKey(key, false);
    } catch (const Exception&) {
        // A key that cannot be opened because of an exception counts as absent, so callers have
        // one failure case to handle.
        return false;
    }
}

// Empty when the key cannot be opened.
QString MachineValue(const QString& name) {
    TRegistry reg;
    if (!OpenMachineKey(reg, QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion")))
        return QString();
    return reg.ReadString(name);
}

} // namespace

// The mere presence of the key turns test mode on; no value in it is read. Without write access to
// the store the answer is false even if the key exists.
bool InTestMode() {
    TRegistry reg;
    return OpenMachineKey(reg, QLatin1String(cTestModeKey));
}

void TerminateWithExitCode(int32_t ExitCode) {
    // _exit runs no atexit handlers or static destructors and flushes no stdio buffers, so text
    // still waiting in stdout would be lost without this.
    std::fflush(stdout);
    ::_exit(ExitCode);
}

// Spins on a monotonic timer and handles no events meanwhile, so this thread neither repaints nor
// reacts to input until the time is up. 0 returns at once.
void WaitMS(uint32_t MS) {
    QElapsedTimer timer;
    timer.start();
    while (static_cast<uint64_t>(timer.elapsed()) < MS) {}
}

// Delivers just the queued update events, for all receivers of this thread; input and timers stay
// queued, so no user action can re-enter the caller.
void ProcessPaintMessages() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

namespace {
class TEscapeWatcher : public QObject {
public:
    // Set by a press and never cleared, so an Escape released within the same pass still counts.
    bool FEscape = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            FEscape = true;
        // Nothing is swallowed: the Escape press also reaches the widget it was meant for.
        return false;
    }
};
} // namespace

// Answers whether Escape was pressed among the events handled by this call; a press handled
// earlier elsewhere is not seen, so a long operation has to poll with it. Other input, timers and
// paints are handled too, so their handlers may run inside the caller's loop. Only socket
// notifiers are held back.
bool ProcessUserAbortMessages() {
    if (!QCoreApplication::instance()) return false;
    TEscapeWatcher watcher;
    QCoreApplication::instance()->installEventFilter(&watcher);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    QCoreApplication::instance()->removeEventFilter(&watcher);
    return watcher.FEscape;
}

void BeginHourGlass(int32_t Cursor) {
    if (gCursorProcs.BeginCursor) gCursorProcs.BeginCursor(Cursor);
}

void EndHourGlass() {
    if (gCursorProcs.EndCursor) gCursorProcs.EndCursor();
}

void AddStartupMessage(const QString& Text) {
    ClientAPI_AddStartupMessage(Text);
}
void AddShutdownMessage(const QString& Text) {
    ClientAPI_AddShutdownMessage(Text);
}

void UnloadDll(const QString& Name) {
    // A module that is not loaded is passed over without a message.
    HMODULE module = GetModuleHandle(Name);
    if (!module) return;
    // The unloading itself happens while the message text is built, so this call cannot be dropped
    // as mere logging.
    AddShutdownMessage(
        (FreeLibrary(module) ? QStringLiteral("Unloaded ") : QStringLiteral("FAILED to unload ")) + Name);
}

void StartExceptionTracking() {}
void StopExceptionTracking() {}

QString GetLocalComputerName() {
    return QSysInfo::machineHostName();
}

QString GetLocalUserName() {
    for (const char* name : {"USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        // A variable set to an empty text counts as unset, and the next name is tried.
        if (!value.isEmpty()) return value;
    }
    return QString();
}

QString GetRegisteredOwner() {
    return MachineValue(QStringLiteral("RegisteredOwner"));
}
QString GetRegisteredCompany() {
    return MachineValue(QStringLiteral("RegisteredOrganization"));
}

namespace {
// The lookup takes the first matching row, so a language's AnyTerritory row must come after its
// rows for single territories, or it would hide them.
struct TLcidEntry {
    QLocale::Language language;
    QLocale::Territory territory; // AnyTerritory: the language's main locale
    uint32_t lcid;
};
// Locale identifiers of the languages and regions the product knows.
constexpr TLcidEntry cLcids[] = {
    {QLocale::English, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::Australia, 3081},
    {QLocale::English, QLocale::Canada, 4105},
    {QLocale::English, QLocale::AnyTerritory, 1033},
    {QLocale::German, QLocale::Switzerland, 2055},
    {QLocale::German, QLocale::Austria, 3079},
    {QLocale::German, QLocale::AnyTerritory, 1031},
    {QLocale::French, QLocale::Belgium, 2060},
    {QLocale::French, QLocale::Canada, 3084},
    {QLocale::French, QLocale::Switzerland, 4108},
    {QLocale::French, QLocale::AnyTerritory, 1036},
    {QLocale::Italian, QLocale::AnyTerritory, 1040},
    {QLocale::Spanish, QLocale::Mexico, 2058},
    {QLocale::Spanish, QLocale::AnyTerritory, 3082},
    {QLocale::Portuguese, QLocale::Portugal, 2070},
    {QLocale::Portuguese, QLocale::AnyTerritory, 1046},
    {QLocale::Dutch, QLocale::AnyTerritory, 1043},
    {QLocale::Swedish, QLocale::AnyTerritory, 1053},
    {QLocale::Danish, QLocale::AnyTerritory, 1030},
    {QLocale::Finnish, QLocale::AnyTerritory, 1035},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 1044},
    {QLocale::Polish, QLocale::AnyTerritory, 1045},
    {QLocale::Czech, QLocale::AnyTerritory, 1029},
    {QLocale::Hungarian, QLocale::AnyTerritory, 1038},
    {QLocale::Greek, QLocale::AnyTerritory, 1032},
    {QLocale::Turkish, QLocale::AnyTerritory, 1055},
    {QLocale::Russian, QLocale::AnyTerritory, 1049},
    {QLocale::Japanese, QLocale::AnyTerritory, 1041},
    {QLocale::Korean, QLocale::AnyTerritory, 1042},
    {QLocale::Chinese, QLocale::Taiwan, 1028},
    {QLocale::Chinese, QLocale::AnyTerritory, 2052},
};
} // namespace

// Looks up the default QLocale. English in Australia gives 3081, English in Ireland falls to the
// AnyTerritory row, 1033, and a language without a row also gives 1033.
uint32_t GetSystemLocaleID() {
    const QLocale locale;
    for (const TLcidEntry& e : cLcids)
        if (e.language == locale.language() &&
            (e.territory == QLocale::AnyTerritory || e.territory == locale.territory()))
            return e.lcid;
    return 1033;
}

uint32_t GetLocaleID() {
    // Clears bits 10 to 15, which hold the sublanguage, and leaves the primary language: 2057
    // (0x809) and 1033 (0x409) both become 9.
    return GetSystemLocaleID() & ~0xFC00u;
}

QString GetLocaleData() {
    return QLocale::territoryToCode(QLocale().territory());
}

// Looks at the territory alone, so Spanish in the United States answers true as well.
bool CurrentLocaleIsUS() {
    return GetLocaleData().compare(QLatin1String("US"), Qt::CaseInsensitive) == 0;
}

// Joins the parts as they are; anything that needs escaping must have been through URLEncode
// before. An empty scheme or query also leaves out its separator.
QString BuildURL(const QString& Scheme, const QString& Address, const QString& Query) {
    QString result;
    if (!Scheme.isEmpty()) result = Scheme + QLatin1String("://");
    result += Address;
    if (!Query.isEmpty()) result += u'?' + Query;
    return result;
}

// Escapes byte by byte after conversion to the ANSI encoding, so one character may give several
// escapes. A space becomes %20, never "+", and "/" is escaped too, so this suits single
// components, not whole addresses. The padding keeps two digits: a line feed gives %0A.
QString URLEncode(const QString& S) {
    static const QByteArray reserved(" <>\"#%{}|^~[]`;?@=&+*/");
    const QByteArray bytes = StringToAnsi(S);
    QString result;
    for (const char ch : bytes) {
        const auto code = static_cast<uint8_t>(ch);
        if (code < 32 || code > 126 || reserved.contains(ch))
            result += u'%' + QString::number(code, 16).toUpper().rightJustified(2, u'0');
        else
            result += QLatin1Char(ch);
    }
    return result;
}

QString URLDecode(const QString& S) {
    QString text = S;
    // Must come before the escapes are read, so that a "+" written as %2B survives as a plus sign.
    text.replace(u'+', u' ');
    QByteArray bytes;
    QString result;
    // Adjacent escapes are collected and converted together, since one character may be spread
    // over several bytes; converting them singly would break it.
    auto flush = [&] {
        if (!bytes.isEmpty()) result += AnsiToString(bytes);
        bytes.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size()) {
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            // An escape of 00 or with no hexadecimal number is dropped with its three characters.
            // A "%" with fewer than two characters after it is kept as plain text.
            if (ok && code >= 1 && code <= 255) bytes.append(static_cast<char>(code));
            i += 2;
            continue;
        }
        flush();
        result += text[i];
    }
    flush();
    return result;
}

void SendEmail(const QString& Address, const QString& Subject, const QString& Body,
               const TStringList* Attachments) {
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), Subject,
                          QStringLiteral("--body"), Body};
    if (Attachments)
        for (int32_t i = 0; i < Attachments->Count(); ++i)
            arguments << QStringLiteral("--attach") << Attachments->Strings(i);
    // An address that begins with "-" goes as a mailto link, never as an option.
    arguments << (Address.startsWith(u'-') ? QStringLiteral("mailto:") + Address : Address);
    // The arguments go as a list without a shell, so quotes and blanks in subject or body need no
    // escaping. The call does not wait, and whether the program started is not reported.
    QProcess::startDetached(QStringLiteral("xdg-email"), arguments);
}

bool RunRegEdit(const QString& Arguments) {
    const QString windows = SpecialFolder_WindowsFolder();
    if (windows.isEmpty()) return false;
    QString program = windows + QLatin1String("/regedit.exe");
    if (!QFileInfo(program).isFile()) program = windows + QLatin1String("/System32/regedit.exe");
    if (!QFileInfo(program).isFile()) return false;
    QProcess process;
    process.start(program, QProcess::splitCommand(Arguments));
    // True means the program ended within five seconds, whatever its exit code. One still running
    // then is killed when process is destroyed on return.
    return process.waitForFinished(5000);
}

bool IsTreeListHotKey(uint16_t Key) {
    return Key == 8 || Key == 9 || Key == 13 || Key == 27 || (Key >= 32 && Key <= 40) || Key == 45 ||
           Key == 46 || Key == 113;
}

namespace {
// Accepts the code of either case, so for "c" both 67 and 99 match. Further modifiers held at the
// same time do not prevent a match.
bool IsKeyWith(QChar Ch, uint16_t Key, bool held) {
    const QChar key(Key);
    return held && (key == Ch.toUpper() || key == Ch.toLower());
}
} // namespace

bool IsControlKey(QChar Ch, uint16_t Key, TShiftState Shift) {
    return IsKeyWith(Ch, Key, Shift.Contains(ssCtrl));
}
bool IsShiftKey(QChar Ch, uint16_t Key, TShiftState Shift) {
    return IsKeyWith(Ch, Key, Shift.Contains(ssShift));
}

// True only when the control's window was inactive and had to be activated; false can also mean
// that the focus was set in a window already active. A control that is itself a window is refused.
bool FocusControl(QWidget* Control) {
    if (!Control || Control->focusPolicy() == Qt::NoFocus || !Control->isEnabled()) return false;
    QWidget* form = Control->window();
    if (!form || form == Control) return false;
    const bool wasActive = form->isActiveWindow();
    Control->setFocus(Qt::OtherFocusReason);
    if (!wasActive && form->isVisible() && form->isEnabled()) {
        form->activateWindow();
        // The first call came while the window was inactive; the request is repeated now that
        // activation has been asked for.
        Control->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}
