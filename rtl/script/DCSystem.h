// The interpreter core's small building blocks: the notifier list through which an object
// tells its listeners that it changed, the wildcard matcher behind DelphiScript's `like`,
// text and list helpers of the parsers and the registry, the finder of global components
// while a form loads, and the error information of a script that ran in another process.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/StringList.h"

// A listener's callback: an object and a routine bound to it. Two callbacks are equal when
// both the routine and the object are.
using TNotifierProc = void (*)(void* Object, const void* Sender, void* List, int32_t Code);

struct TNotifierCallback {
    void* Object = nullptr;
    TNotifierProc Code = nullptr;
    bool operator==(const TNotifierCallback& other) const = default;
};

// Binds a member function `void T::M(const void* Sender, void* List, int32_t Code)` to an
// object; the same member and object always give an equal callback.
template <class T, void (T::*Method)(const void*, void*, int32_t)> TNotifierCallback MakeNotifier(T* object) {
    return TNotifierCallback{object, [](void* o, const void* sender, void* list, int32_t code) {
                                 (static_cast<T*>(o)->*Method)(sender, list, code);
                             }};
}

class TNotifierList {
public:
    // Removes an equal callback first, so a callback is never held twice; answers the
    // position of the new item.
    int32_t AddNotifier(const TNotifierCallback& callback);
    // The first item equal to the callback; nothing when none is.
    void RemoveNotifier(const TNotifierCallback& callback);
    // Every item whose object is the given one.
    void RemoveNotifiersOf(const void* object);
    // Calls every item from the last to the first. A callback may remove items, its own
    // among them: the walk goes on from the nearest position still there.
    void Notify(const void* sender, void* list, int32_t code);
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

private:
    std::vector<TNotifierCallback> FItems;
};

// Whole text against whole pattern: "?" is any one character, "*" any run (the empty run
// too). Without caseSensitive the letters a to z compare as their capitals; every other
// character compares exactly.
bool MatchesWildcard(const QString& text, const QString& pattern, bool caseSensitive);

// The text without any of the characters in chars.
QString DeleteChars(const QString& chars, const QString& text);
// Drops the surrounding quotes when the text has both, then halves every doubled quote.
// An empty text and a text of one character come back unchanged.
QString UnquoteString(const QString& text, QChar quote);
// The strings with the separator between them (none after the last).
QString JoinStrings(const TStringList& list, QChar separator);
QString& AppendText(QString& text, const QString& addition);
// Whether name equals one of the texts, letter case ignored.
bool NameInList(const QString& name, std::initializer_list<QString> texts);
// Replaces the list's strings with the texts, each holding its position as its object.
void FillStringsWithIndices(TStringList& strings, std::initializer_list<QString> texts);
// The greatest of the integers; 0 for none.
int32_t MaxOfIntegers(std::initializer_list<int32_t> integers);
// Reads a length byte and that many bytes at position and moves position behind them;
// raises EStreamError when the buffer ends first.
QByteArray ReadShortString(const QByteArray& buffer, int32_t& position);
// The value's four bytes, least significant first.
void WriteLongint(QByteArray& stream, int32_t value);

// Global components while a form loads: one finder for the process.
using TFindGlobalComponent = std::function<void*(const QString& Name)>;
// Installs the finder when none is installed and answers true; otherwise changes nothing
// and answers false.
bool InstallFindGlobalComponent(TFindGlobalComponent lookup);
void RemoveFindGlobalComponent();
// The installed finder's answer; nothing without one.
void* FindGlobalComponent(const QString& name);

// An Automation exception record.
struct TAutomationExcepInfo {
    uint16_t wCode = 0;
    uint16_t wReserved = 0;
    QString bstrSource;
    QString bstrDescription;
    QString bstrHelpFile;
    int32_t dwHelpContext = 0;
    int32_t scode = 0;
    bool operator==(const TAutomationExcepInfo&) const = default;
};

struct TScriptErrorInfo {
    QString FilerID;
    QString FileName;
    int32_t CharPos = 0;
    int32_t LinePos = 0;
    TAutomationExcepInfo ExcepInfo;
    bool operator==(const TScriptErrorInfo&) const = default;
};

// The error of a script that ran in another process, carried back as a length-prefixed
// buffer: a 32-bit little-endian byte count, then that many bytes of the record.
class TDCScriptErrorInfoWrapper {
public:
    TScriptErrorInfo Info;

    QByteArray SaveToBuffer() const;
    // A count of 0 loads nothing and leaves Info as it was. A count past the buffer's end
    // or a record that does not read back raises EStreamError and leaves Info unchanged.
    void LoadFromBuffer(const QByteArray& buffer);
    void GetScriptErrorInfo(TScriptErrorInfo& info) const { info = Info; }
};
