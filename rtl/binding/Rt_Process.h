// Process-level services of every module: the automated test mode and the immediate
// termination it needs, waits and event pumps, the host's cursor and start-up and
// shut-down message lists, names and locale, URL coding, mail, and key and focus tests.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/WinTypes.h"

class QWidget;
class TStringList;

// The machine's test-mode switch: this key of HKEY_LOCAL_MACHINE in the registry store.
inline constexpr const char* cTestModeKey = "\\Software\\Varnox\\TestMode";

// True while the test-mode key exists and the store may be written (the key is opened
// for reading and writing); read on every call.
bool InTestMode();
// Flushes standard output and ends the process at once with ExitCode.
[[noreturn]] void TerminateWithExitCode(int32_t ExitCode);

// Busy-waits MS milliseconds without handling events.
void WaitMS(uint32_t MS);
// Repaints what is waiting to be repainted, handling nothing else.
void ProcessPaintMessages();
// Handles the keyboard input that is waiting; true when Escape was among it.
bool ProcessUserAbortMessages();

// The host keeps the cursor stack; nothing happens while it lacks the exports.
void BeginHourGlass(int32_t Cursor = -11);
void EndHourGlass();
// The busy cursor for the life of the object, removed however the work ends.
class THourGlass {
public:
    THourGlass() { BeginHourGlass(); }
    ~THourGlass() { EndHourGlass(); }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};
void AddStartupMessage(const QString& Text);
void AddShutdownMessage(const QString& Text);
// Frees a loaded module of that file name once and reports it as a shut-down message.
void UnloadDll(const QString& Name);
void StartExceptionTracking();
void StopExceptionTracking();

QString GetLocalComputerName();
QString GetLocalUserName();
QString GetRegisteredOwner();
QString GetRegisteredCompany();
// The locale identifier of the default locale (the system's unless a test set another).
uint32_t GetSystemLocaleID();
// The system locale's primary language with sublanguage 0.
uint32_t GetLocaleID();
// The country code of the default locale, e.g. "US".
QString GetLocaleData();
bool CurrentLocaleIsUS();

QString BuildURL(const QString& Scheme, const QString& Address, const QString& Query);
// Reserved characters and those outside 32..126 become "%" and their Windows-1252 code.
QString URLEncode(const QString& S);
QString URLDecode(const QString& S);

// Hands the message to the desktop's mail program (no dialog of our own); its answer
// is not reported.
void SendEmail(const QString& Address, const QString& Subject, const QString& Body,
               const TStringList* Attachments);
bool RunRegEdit(const QString& Arguments);

// Virtual-key codes of the keys a tree list handles itself.
bool IsTreeListHotKey(uint16_t Key);
bool IsControlKey(QChar Ch, uint16_t Key, TShiftState Shift);
bool IsShiftKey(QChar Ch, uint16_t Key, TShiftState Shift);
bool FocusControl(QWidget* Control);
inline void* PointerToObject(void* P) {
    return P;
}
