// The component filer: form files into live components through the component-class table.
//
// Two forms of form file are read into one tree first, so that a damaged file never
// builds half a form:
// - text: `object Name: TClass` (or `inherited`, `inline`) blocks with `Name = value` lines
//   and nested blocks, closed by `end`. Values: integers (decimal, `$` hex, signed), reals,
//   strings of quoted pieces and `#`-coded characters ('It''s'#13#10'Gr'#246#223'e'), long
//   strings joined with `+`, identifiers, sets `[a, b]`, lists `(v1 v2)`, collections
//   `<item ... end ...>` and binary data `{0A1B...}` over any number of lines;
// - binary: "TPF0", then each component as an optional filer-flags byte ($F0 | flags),
//   class name and name as short strings, properties (short-string name and tagged value)
//   up to a 0, children up to a 0.
// Every length, count and depth is checked (cMax... below); an error names the file, the
// line (text) or offset (binary), the object and the property.
//
// Then the tree is applied: classes come only from the table (a name not there is an
// error), properties are set by name through the registry (dotted names reach objects held
// by properties), event handlers keep the handler's name (script mode) or are looked up,
// component references are resolved at the end (pending ones later, through the global
// component finder). A failure removes every component the read made.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "rtl/script/DCComponents.h"

class EFilerError : public Exception {
public:
    // line or offset is -1 when it does not apply.
    EFilerError(const QString& fileName, int64_t line, int64_t offset, const QString& objectName,
                const QString& propertyName, const QString& text);
    const QString& FileName() const { return FFileName; }
    int64_t Line() const { return FLine; }
    int64_t Offset() const { return FOffset; }
    const QString& ObjectName() const { return FObjectName; }
    const QString& PropertyName() const { return FPropertyName; }
    // The message without the place.
    const QString& Text() const { return FText; }

private:
    QString FFileName;
    int64_t FLine;
    int64_t FOffset;
    QString FObjectName;
    QString FPropertyName;
    QString FText;
};

struct TFormItem;

struct TFormValue {
    enum TKind : int32_t {
        fvInteger,
        fvReal,
        fvString,
        fvIdent,
        fvBoolean,
        fvNil,
        fvSet,
        fvList,
        fvCollection,
        fvBinary
    };
    TKind Kind = fvNil;
    int64_t Integer = 0;
    double Real = 0;
    bool Boolean = false;
    QString Text;
    QStringList Set;
    std::vector<TFormValue> List;
    std::vector<TFormItem> Items;
    QByteArray Binary;
};

struct TFormProperty {
    QString Name;
    TFormValue Value;
    // The line (text) or offset (binary) where the property starts.
    int64_t Where = 0;
};

struct TFormItem {
    std::vector<TFormProperty> Properties;
    int64_t Where = 0;
};

struct TFormObject {
    bool Inherited = false;
    bool Inline = false;
    QString Name;
    QString ClassName;
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;
    int64_t Where = 0;
};

inline constexpr int32_t cMaxFormDepth = 32;
inline constexpr int32_t cMaxFormObjects = 100000;
inline constexpr int32_t cMaxFormListItems = 1000000;
inline constexpr int32_t cMaxFormValueDepth = 8;
inline constexpr qsizetype cMaxFormStringLength = 16 * 1024 * 1024;
inline constexpr qsizetype cMaxFormFileSize = 256 * 1024 * 1024;

class TCompFiler {
public:
    // The file name errors are reported with.
    QString FileName;
    // Handlers are kept by name for a script to bind; outside script mode FindMethod
    // gives their code.
    bool ScriptMode = false;
    std::function<TEventCodePtr(const QString& name)> FindMethod;

    // By signature: "TPF0" is the binary form, anything else text.
    TFormObject Parse(const QByteArray& stream) const;
    TFormObject ParseText(const QByteArray& stream) const;
    TFormObject ParseBinary(const QByteArray& stream) const;
    static QByteArray WriteBinary(const TFormObject& root);
    // The text form, which ParseText reads back into the same tree.
    static QByteArray WriteText(const TFormObject& root);
    // The root's class name, and whether it is a data module (its class or the class named
    // in the file descends from TDataModule, or it has no control properties).
    QString ReadRootClassName(const QByteArray& stream) const;

    // A new root of the class (parent for its live object: may be nullptr) read from the
    // stream; nothing remains when reading fails.
    TComponentAdapter* CreateRoot(TClass cls, const QByteArray& stream, QObject* parent = nullptr);
    // Reads the stream into an existing root; components made by a failed read are removed.
    void ReadInto(TComponentAdapter* root, const QByteArray& stream);
    void ReadInto(TComponentAdapter* root, const TFormObject& tree);

    // Event fix-ups: while they are open, handlers read keep their names only; binding
    // happens between BeginEventFixups and EndEventFixups.
    void BeginEventFixups() { ++FFixups; }
    void EndEventFixups() {
        if (FFixups > 0) --FFixups;
    }
    bool InEventFixups() const { return FFixups > 0; }

private:
    struct TReadState;
    void Apply(TComponentAdapter* root, TComponentAdapter* target, const TFormObject& node, TReadState& read,
               int32_t depth);
    void SetProperty(TComponentAdapter* root, TComponentAdapter* component, TScriptable* target,
                     const TFormObject& node, const TFormProperty& property);
    // The items of a collection object of its own kind (a status bar's panels): made by its
    // Add, after its Clear when it has one; a component reference of an item waits until the
    // component is read.
    void ReadItemsByAdd(TComponentAdapter* root, TComponentAdapter* component, const TFormObject& node,
                        const TFormProperty& property, TScriptable* items);
    // One item's properties onto the item object held by made.
    // The handler's name into the holder's event slot, bound later to the script procedure.
    void SetEventSlot(TComponentAdapter* root, TComponentAdapter* holder, const TFormObject& node,
                      const TFormProperty& property, const QString& event);
    void ApplyItem(TComponentAdapter* root, TComponentAdapter* component, const TFormObject& node,
                   const TFormProperty& property, const TFormItem& item, const TScriptValue& made);
    [[noreturn]] void Fail(const TFormObject& node, const TFormProperty* property, const QString& text) const;
    bool FBinary = false;
    int32_t FFixups = 0;
};

// Retries the component references no read could resolve yet (through the global component
// finder); dropped once resolved or when their component is gone.
void ResolvePendingReferences();
int32_t PendingReferenceCount();
// A value as the text form writes it (Indent leads the lines of a list or collection).
QString FormValueText(const TFormValue& value, const QString& indent = QString());
// Properties only a form designer uses: read and ignored.
bool IsDesignerOnlyProperty(const QString& name);
