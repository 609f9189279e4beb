// The compiler's symbol tables: identifiers stored under their full scoped names ("P.Count",
// "TFoo.Bar.X"), user labels, jump labels, the constant pool, declared constants and the
// pool of names. Slot numbers tie an identifier to a place in the executor's memory:
// globals from cGlobalBase, locals from 0, value and const parameters below 0, var and out
// parameters as reference slots, a function's result just below its parameters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

#include "rtl/script/delphi/DCSavedCode.h"

// A full name given as its scope and its own name ("P." and "Count"), so a lookup needs no
// joined copy.
struct TScopedName {
    QStringView Scope;
    QStringView Name;
};

// Orders names as their ASCII upper-cased spellings would order, without making them: the
// tables find "count" under "Count" and keep the order saved code and dispatch numbers
// rely on.
struct TAsciiCaseLess {
    using is_transparent = void;
    bool operator()(const QString& a, const QString& b) const { return Less({{}, a}, {{}, b}); }
    bool operator()(const QString& a, const TScopedName& b) const { return Less({{}, a}, b); }
    bool operator()(const TScopedName& a, const QString& b) const { return Less(a, {{}, b}); }
    static bool Less(const TScopedName& a, const TScopedName& b);
};

// A compile error with its position in the source.
class ECompileError : public Exception {
public:
    ECompileError(const QString& message, int32_t line, int32_t column)
        : Exception(message)
        , FLine(line)
        , FColumn(column) {}
    int32_t Line() const { return FLine; }
    int32_t Column() const { return FColumn; }

private:
    int32_t FLine;
    int32_t FColumn;
};

struct TIdentListItem {
    int32_t Slot = 0;
    TIdentKind Kind = ikVariable;
    std::vector<TSavedParam> Params;
    // Constant-pool indexes of the defaults of the last parameters.
    std::vector<int32_t> Defaults;
    QString FullName;
    std::vector<int32_t> ArrayBounds;
    int32_t DeclLine = 0;
    int32_t DeclChar = 0;
    // Routines: where the body's statements start and where the body ends.
    int32_t BodyStartLine = 0;
    int32_t BodyStartChar = 0;
    int32_t BodyEndLine = 0;
    int32_t BodyEndChar = 0;
    QString TypeName;
    bool HasParams() const { return !Params.empty(); }
};

// Sorted by name, ignoring case; adding a name that is there gives the existing entry.
class TIdentList {
public:
    TIdentListItem* Find(const QString& fullName) const { return Find(TScopedName{{}, fullName}); }
    TIdentListItem* Find(const TScopedName& name) const;
    bool FindSlot(const QString& fullName, int32_t& slot) const;
    TIdentListItem* AddIdent(const QString& fullName, int32_t slot);
    // The entry of the scoped name, made with the slot when it is new (then Added is set).
    TIdentListItem* AddIdent(const TScopedName& name, int32_t slot, bool& added);
    // Position of the name in sorted order, or -1.
    int32_t IndexOf(const QString& fullName) const;
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // In sorted order.
    std::vector<const TIdentListItem*> Items() const;
    std::vector<TIdentListItem*> Items();

private:
    std::map<QString, std::unique_ptr<TIdentListItem>, TAsciiCaseLess> FItems;
};

struct TIDLabelItem {
    int32_t Target = 0;
    bool Referenced = false;
    bool Placed = false;
};

class TIDLabelList {
public:
    int32_t NewLabel();
    int32_t NewUserLabel();
    void ReferenceLabel(int32_t index) { At(index).Referenced = true; }
    void PlaceLabel(int32_t index, int32_t record);
    TIDLabelItem& At(int32_t index);
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    int32_t BreakLabel = -1;
    int32_t ContinueLabel = -1;

private:
    std::vector<TIDLabelItem> FItems;
};

// Constants declared in const sections, by full name (ignoring case); starts with "pi".
class TDeclConstList {
public:
    TDeclConstList();
    // The first declaration of a name keeps its value.
    void DeclareConst(const QString& fullName, const TScriptValue& value);
    bool IsDeclared(const QString& fullName) const;
    // From the scope outward to the global level.
    bool LookupScoped(const QString& scope, const QString& name, TScriptValue& value) const;
    TScriptValue GetValue(const QString& fullName) const;
    // The full names declared, in sorted order.
    QStringList Names() const;

private:
    std::map<QString, TScriptValue, TAsciiCaseLess> FItems;
};

// Scope helpers: "P.Q." becomes "P.", "P." becomes "".
QString StripScope(const QString& scope);
// The "." characters from the second character on.
int32_t ScopeDepth(QStringView scope);

class TSymbolTables {
public:
    TIdentList Idents;
    TIdentList UserLabels;
    TIDLabelList Labels;
    std::vector<TScriptValue> Constants;
    TDeclConstList DeclConsts;
    QStringList Names;
    QString Scope;
    int32_t SlotCounter = 0;
    int32_t GlobalCount = 0;
    // Notes the scope text of a class declaration, whose members nested code may use.
    void AddClassScope(const QString& scope);

    int32_t AddConst(const TScriptValue& value);
    // Case-insensitive: two spellings share the first one's index.
    int32_t NameIndex(const QString& text);
    // "Identifier redeclared: '%s'" when the scoped name exists.
    TIdentListItem* Declare(const QString& name, int32_t slot, int32_t line, int32_t column);
    TIdentListItem* DeclareLocal(const QString& name, int32_t slot, int32_t line, int32_t column);
    // Raises "Can't access top level variable" for a local of an enclosing routine.
    TIdentListItem* Lookup(const QString& name, int32_t line, int32_t column) const;
    // The next slot of a variable at the current level.
    int32_t NewVariableSlot();

    static int32_t ParamSlot(int32_t index, int32_t count, TParamMode mode);
    static int32_t ResultSlot(int32_t paramCount) { return -(paramCount + 1); }

    // Raises "Label declared and referenced, but not set" for the first such label.
    void CheckLabels(int32_t line, int32_t column) const;

    // The tables as saved code carries them; loading keeps "pi" as the only declared constant.
    void ToSaved(TSavedCode& code) const;
    static TSymbolTables FromSaved(const TSavedCode& code);

private:
    std::map<QString, int32_t> FNameIndex;
    std::set<QString, TAsciiCaseLess> FClassScopes;
};
