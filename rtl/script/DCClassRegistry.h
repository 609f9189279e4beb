// The process-wide registry of classes with named parameters: the language table of the
// script runners ("ScriptRun.Extension", "ScriptRun.Description"), the code designers
// ("CodeDes.Extension", "CodeDes.ForUnit") and the verbs ("Verb.Name" with a state and an
// execute routine). Entries are found by their class's relation to a given class and by
// the values of some of their parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "platform/StringList.h"

// A class reference: a name and the class it derives from.
class TMetaClass {
public:
    constexpr TMetaClass(const char* name, const TMetaClass* parent)
        : FName(name)
        , FParent(parent) {}
    QString ClassName() const { return QString::fromLatin1(FName); }
    const TMetaClass* ClassParent() const { return FParent; }
    // Itself or one of its ancestors is c.
    bool InheritsFrom(const TMetaClass* c) const;

private:
    const char* FName;
    const TMetaClass* FParent;
};
using TClass = const TMetaClass*;

// How texts compare when parameters are matched; other types always compare as values.
enum TParamMatch : int32_t {
    pmExact = 0,
    // Both sides upper-cased first.
    pmIgnoreCase = 1,
    // Either text contains the other.
    pmContains = 2,
};

class TObjectParamListItem {
public:
    explicit TObjectParamListItem(TClass cls);
    TClass ItemClass() const { return FClass; }
    // Replaces the value of an existing parameter (names ignore case), or adds it.
    void SetParam(const QString& name, const QVariant& value);
    // An invalid QVariant when there is no such parameter.
    QVariant GetParam(const QString& name) const;

private:
    TClass FClass;
    TStringList FNames;
    std::vector<QVariant> FValues;
};

// Appends an entry; value i is stored under name i (the number of values counts).
TObjectParamListItem* RegisterClassWithParams(TClass cls, const QStringList& names,
                                              const QVariantList& values);
void SetRegisteredParam(TObjectParamListItem* item, const QString& name, const QVariant& value);
QVariant GetRegisteredParam(const TObjectParamListItem* item, const QString& name);
// Frees every entry whose class is exactly cls.
void UnregisterClassParams(TClass cls);
// The first entry, in registration order, whose class descends from (or is) base and whose
// parameters equal the values; nullptr when none.
TObjectParamListItem* FindRegisteredItem(TClass base, const QStringList& names, TParamMatch match,
                                         const QVariantList& values);
TClass FindRegisteredClass(TClass base, const QStringList& names, TParamMatch match,
                           const QVariantList& values);
// The entry's class is an ancestor of (or is) cls.
TObjectParamListItem* FindItemForClass(TClass cls, const QStringList& names, TParamMatch match,
                                       const QVariantList& values);
// The entry's class is cls.
TObjectParamListItem* FindItemExact(TClass cls, const QStringList& names, TParamMatch match,
                                    const QVariantList& values);
int32_t RegisteredClassCount();
// Grows with every registration, removal or parameter change, so an answer found in the
// registry can be kept until it moves.
uint32_t RegisteredClassChanges();

// Code designers: classes that read a script's source.
extern const TMetaClass TCodeDesignerClass;
void RegisterCodeDesigner(TClass cls, const QString& extension, bool forUnit);
// Dots are dropped from the extension; letter case is ignored.
TClass FindCodeDesigner(const QString& extension, bool forUnit = true);

// Verbs: named commands.
extern const TMetaClass TVerbObjectClass;
using TVerbStateProc = int32_t (*)(TObjectParamListItem* verb);
using TVerbExecuteProc = void (*)(TObjectParamListItem* verb);
struct TVerbInfo {
    QString Name;
    TVerbStateProc GetState = nullptr;
    TVerbExecuteProc Execute = nullptr;
};
void RegisterVerb(const QString& name, TVerbStateProc getState, TVerbExecuteProc execute);
// Announces the change once.
void RegisterVerbs(const std::vector<TVerbInfo>& verbs);
// Letter case ignored; nullptr when none, the outputs then untouched.
TObjectParamListItem* FindVerb(const QString& name, TVerbStateProc& getState, TVerbExecuteProc& execute);
void ExecuteVerb(const QString& name);

// Receivers of broadcast messages: an object enters the list when made and leaves it when
// destroyed.
struct TMessageRecord {
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
    const void* Sender = nullptr;
};

class TMessageAnswer {
public:
    TMessageAnswer();
    TMessageAnswer(const TMessageAnswer&) = delete;
    TMessageAnswer& operator=(const TMessageAnswer&) = delete;
    virtual ~TMessageAnswer();
    virtual void Dispatch(TMessageRecord& message) = 0;
};

inline constexpr uint32_t cMsgVerbsChanged = 2045;
inline constexpr uint32_t cMsgVerbUpdateEnded = 2053;
inline constexpr uint32_t cMsgVerbUpdateBegun = 2055;

// From the last receiver to the first; a receiver may leave the list while it handles it.
void BroadcastToNotifiers(const void* sender, uint32_t msg, intptr_t wParam, intptr_t lParam);
// Stops at the first receiver that sets a non-zero result and answers false then.
bool BroadcastUntilAnswered(const void* sender, uint32_t msg, intptr_t wParam, intptr_t lParam);
void VerbsChanged();
void BeginVerbUpdate();
void EndVerbUpdate();
