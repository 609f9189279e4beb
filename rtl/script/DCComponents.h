// Components for scripts: live Qt objects seen through one TComponentAdapter each, made on
// demand and gone with its object, so no adapter outlives what it stands for. The adapter
// gives the object its script class from the component-class table, its name (the object
// name), the components it owns (found by name) and its event slots.
//
// The class table: each class has a parent, optionally a factory that makes its live
// object, and published events with their registered event type. Published properties are
// ordinary registry properties (RegisterPropertyEx), so scripts and the form reader share
// one table; their type names say how a form file's identifiers and sets convert
// (RegisterEnumType, RegisterSetType).
//
// An event slot holds a method pointer: the code to run and the object it runs for, plus
// the handler's name as a form file gave it. Components fire their slots from the Qt
// signals and events that fit; the arguments travel as script values, first first, and a
// var parameter's new value is read back from its place after the call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptObject.h"

extern const TMetaClass TObject_Class;
extern const TMetaClass TPersistent_Class;
extern const TMetaClass TComponent_Class;
extern const TMetaClass TStrings_Class;
extern const TMetaClass TFont_Class;
extern const TMetaClass TCollection_Class;
extern const TMetaClass TCollectionItem_Class;

// The code of an event handler. args are the event's parameters first first; a var
// parameter's new value is left in its place.
class TEventCode {
public:
    virtual ~TEventCode() = default;
    virtual TScriptValue Call(const void* data, std::vector<TScriptValue>& args) = 0;
};
using TEventCodePtr = std::shared_ptr<TEventCode>;

// Plain host code as an event handler.
TEventCodePtr MakeEventCode(std::function<TScriptValue(std::vector<TScriptValue>& args)> code);

// A handler as an event property holds it. Name: the method's name as the form file gave it
// (a handler read in script mode has a name and no code until it is bound).
struct TMethodPointer {
    TEventCodePtr Code;
    const void* Data = nullptr;
    QString Name;
    bool Assigned() const { return Code != nullptr; }
    // Same code and same object.
    bool SameAs(const TMethodPointer& other) const { return Code == other.Code && Data == other.Data; }
};

class QColor;
class QWidget;
class TComponentAdapter;
using TComponentFactory = std::function<QObject*(QObject* parent)>;
// Connects the live object's signals and events to the adapter's event slots.
using TComponentHookup = std::function<void(TComponentAdapter& adapter, QObject* object)>;

struct TComponentClassInfo {
    TClass Class = nullptr;
    TComponentFactory Factory;
    TComponentHookup Hookup;
    // The Qt class the live objects of this class have (for adapters made on demand).
    const QMetaObject* QtClass = nullptr;
    // Published events in declaration order: name → registered event type.
    std::vector<std::pair<QString, QString>> Events;
    // Its objects are visual controls placed on the widget of the component that holds them.
    bool IsControl = false;
    // Its objects may hold controls.
    bool IsContainer = false;
    // Where the controls its object holds go, when not on the object itself (a scrolling
    // container's contents).
    std::function<QWidget*(QObject* object)> ChildParent;
    // Where the components that are no controls its object holds in a form file go (a menu's
    // items go into the menu), when not on the root.
    std::function<QObject*(QObject* object)> ItemParent;
    // Told of each component that is no control, once a form file has made it inside the
    // object (a signal link manager takes the links stored inside it as its own).
    std::function<void(QObject* object, QObject* child)> HoldItem;
    // Told true before a form file sets the object's first property and false once the
    // whole file is read, so that properties whose order in the file matters (an index
    // written before the list it indexes) take effect together.
    std::function<void(QObject* object, bool Reading)> Reading;
};

// The entry of the class is made or found; a class is registered with the script registry too.
TComponentClassInfo& RegisterComponentClass(TClass cls, TComponentFactory factory = {},
                                            TComponentHookup hookup = {},
                                            const QMetaObject* qtClass = nullptr);
TComponentClassInfo* FindComponentClass(TClass cls);
// A class of the table by name (letter case ignored), or nullptr: form files name classes only
// from this table.
TClass FindComponentClassByName(const QString& name);
// Adds a published event (the first of a name stays).
void PublishEvent(TClass cls, const QString& name, const QString& eventType);
// The event's type for the class or an ancestor; empty when it publishes no such event.
QString FindPublishedEvent(TClass cls, const QString& name);
// Every published event of the class and its ancestors, nearest class last.
QStringList PublishedEvents(TClass cls);
// The widget the controls held by the component go on: its class's ChildParent, else the
// component's own widget; nullptr for a component that is no widget.
QWidget* ControlParentOf(TComponentAdapter* holder);
// Whether the class or an ancestor has a factory; its objects are then made by it.
bool CanCreateComponent(TClass cls);
// The object's reading state as its class (or the nearest ancestor with one) keeps it.
void SetComponentReading(TComponentAdapter* component, bool reading);
// A new live object of the class (nearest factory up the chain), with its adapter of that
// class, owned by owner (may be nullptr) and placed under parent. Raises EScriptError when no
// factory makes it.
TComponentAdapter* CreateComponent(TClass cls, TComponentAdapter* owner, QObject* parent);

// Identifiers of enumeration and set types that form files and scripts name; the members are
// registered as script constants too.
void RegisterEnumType(const QString& typeName, const QStringList& members);
void RegisterSetType(const QString& typeName, const QString& enumTypeName);
// The ordinal of the member, or -1.
int32_t EnumOrdinal(const QString& typeName, const QString& member);
bool IsEnumType(const QString& typeName);
// The members of an enumeration type in ordinal order; empty for no such type.
QStringList EnumMembers(const QString& typeName);
// The element type of a set type, or empty when the name is no set type.
QString SetElementType(const QString& typeName);

class TComponentAdapter final : public QObject, public TScriptable {
public:
    ~TComponentAdapter() override;
    TClass ScriptClass() const override { return FClass; }
    int32_t ScriptChildCount() const override;
    TScriptable* ScriptChild(int32_t index) const override;
    QString ScriptName() const override;

    // nullptr once the object is being destroyed.
    QObject* Object() const { return FObject; }
    template <class T> T* ObjectAs() const { return dynamic_cast<T*>(Object()); }
    // The class changes only for an instance that takes its run-time class.
    void SetScriptClass(TClass cls) { FClass = cls; }

    TComponentAdapter* Owner() const;
    // Takes the component out of its old owner's list.
    void SetOwner(TComponentAdapter* owner);
    // The live components this one owns, in the order they were added.
    std::vector<TComponentAdapter*> Components() const;
    // An owned component by name, letter case ignored; nullptr when none.
    TComponentAdapter* FindComponent(const QString& name) const;

    // The slot of a published event; raises EScriptError for an event the class lacks.
    TMethodPointer& EventSlot(const QString& name);
    const TMethodPointer* FindEventSlot(const QString& name) const;
    // Runs the handler when one is assigned; Empty otherwise.
    TScriptValue FireEvent(const QString& name, std::vector<TScriptValue>& args);
    TScriptValue FireNotify(const QString& name);

    // Values of properties the live object has no place for (Tag, Align, Anchors ...).
    TScriptValue StoredValue(const QString& name) const;
    void SetStoredValue(const QString& name, const TScriptValue& value);
    // Objects held by properties (a font, a string list, a collection), made once, owned.
    TScriptable* SubObject(const QString& name, const std::function<std::unique_ptr<TScriptable>()>& make);

    // Set while a form file is read into the component (no events fire from property changes).
    bool Loading = false;

private:
    friend TComponentAdapter* ScriptableOf(QObject* object, TClass cls);
    TComponentAdapter(QObject* object, TClass cls);

    QObject* FObject;
    // The object's address as the adapter table knows it, also once the object is gone.
    const QObject* FKey;
    TClass FClass;
    QPointer<TComponentAdapter> FOwner;
    std::vector<QPointer<TComponentAdapter>> FComponents;
    std::map<QString, TMethodPointer> FEvents;
    std::map<QString, TScriptValue> FStored;
    std::map<QString, std::unique_ptr<TScriptable>> FSubObjects;
};

// Runs the action of a control whose OnClick has no handler of its own; true when it had an
// action. Set by the actions' registration.
extern bool (*ClickActionHook)(TComponentAdapter& Control);

// The adapter of the object, made on first use with the given class, or the class the
// table gives the object's Qt class; nullptr for nullptr or an object of no known class.
TComponentAdapter* ScriptableOf(QObject* object, TClass cls = nullptr);
// The adapter the object already has, or nullptr: none is made.
TComponentAdapter* FindScriptable(const QObject* object);
// The adapter behind a script value, or nullptr.
TComponentAdapter* VariantToComponent(const TScriptValue& value);
// The adapter a registry accessor was called on; raises EScriptError when it is gone.
TComponentAdapter& AdapterOf(TScriptable* self);

// A list of texts held by a property (Items, Lines): reads and writes go to the live
// control through the two routines.
class TScriptStrings : public TScriptable {
public:
    TScriptStrings(std::function<QStringList()> get, std::function<void(const QStringList&)> set)
        : FGet(std::move(get))
        , FSet(std::move(set)) {}
    TClass ScriptClass() const override { return &TStrings_Class; }
    QStringList Get() const { return FGet(); }
    void Set(const QStringList& lines) { FSet(lines); }
    // A control that keeps more than the texts (a current item, each item's check) changes
    // one line at a time through these, when given; else the whole list is set again.
    struct TLineEdits {
        // Index -1 adds; answers where the line went (a sorted list puts it in its order).
        std::function<int(int Index, const QString& Line)> Insert;
        std::function<void(int Index)> Delete;
        std::function<void(int Index, const QString& Line)> Put;
    };
    void SetLineEdits(TLineEdits edits) { FEdits = std::move(edits); }
    // Raise EStringListError for an index out of the list.
    int Insert(int index, const QString& line);
    void Delete(int index);
    void Put(int index, const QString& line);

private:
    std::function<QStringList()> FGet;
    std::function<void(const QStringList&)> FSet;
    TLineEdits FEdits;
};

// Items of a collection property: each item keeps the values of its class's properties,
// and an item of a live collection also hands them to its live object.
class TScriptCollectionItem final : public TScriptable {
public:
    explicit TScriptCollectionItem(TClass cls)
        : FClass(cls) {}
    TClass ScriptClass() const override { return FClass; }
    std::map<QString, TScriptValue> Values;
    QPointer<QObject> Live;

private:
    TClass FClass;
};

// A collection item whose events are those of a component it holds (the check box of an
// item of a check-box set): a form file's "OnClick = Handler" on the item binds that
// component's event, which the run then binds as it binds the form's own.
class TFormItemEvents {
public:
    virtual ~TFormItemEvents() = default;
    // Owned by the item's control, so that binding the form's events reaches it.
    virtual TComponentAdapter* EventComponent() const = 0;
};

// What a form file's collection value (`<item ... end>`) fills: emptied, then one item
// added for each item read, whose properties the reader then sets. The item stays the
// target's, valid until the next AddItem or ClearItems.
class TFormItemsTarget {
public:
    virtual ~TFormItemsTarget() = default;
    virtual void ClearItems() = 0;
    virtual TScriptable* AddItem() = 0;
};

// A collection property. A live one stands for the items of a live control (the signals
// of a graph): adding an item makes the live item through MakeLive, clearing removes the
// live items through ClearLive.
class TScriptCollection final : public TScriptable, public TFormItemsTarget {
public:
    explicit TScriptCollection(TClass itemClass, std::function<QObject*()> makeLive = {},
                               std::function<void()> clearLive = {})
        : FItemClass(itemClass)
        , FMakeLive(std::move(makeLive))
        , FClearLive(std::move(clearLive)) {}
    TClass ScriptClass() const override { return &TCollection_Class; }
    TScriptCollectionItem* Add();
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TScriptCollectionItem* Item(int32_t index) const;
    TClass ItemClass() const { return FItemClass; }
    void ClearItems() override { Clear(); }
    TScriptable* AddItem() override { return Add(); }

private:
    TClass FItemClass;
    std::function<QObject*()> FMakeLive;
    std::function<void()> FClearLive;
    std::vector<std::unique_ptr<TScriptCollectionItem>> FItems;
};

// Publishes a property kept in the adapter's stored values, or, for collection items, in
// the item's values; a live item's object also gets the value in its Qt property of that
// name (text, Boolean, integer or real).
void PublishStoredProperty(TClass cls, const QString& name, const QString& typeName,
                           const TScriptValue& initial = TScriptValue());
// Publishes a property of a live object of Qt class W through a getter and a setter; the
// value converts as TScriptType<T>. An empty setter makes it read-only.
template <class W, class T>
void PublishProperty(TClass cls, const QString& name, const QString& typeName, std::function<T(W*)> get,
                     std::function<void(W*, T)> set) {
    auto widget = [](TScriptable* self) {
        W* w = AdapterOf(self).template ObjectAs<W>();
        if (!w) throw EScriptError(QStringLiteral("The component has no live object"));
        return w;
    };
    TScriptAdapter getter = [get, widget](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 0);
        return TScriptType<T>::ToValue(get(widget(self)));
    };
    TScriptAdapter setter;
    if (set)
        setter = [set, widget](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            set(widget(self), TScriptType<T>::FromValue(args[0]));
            return TScriptValue();
        };
    RegisterPropertyEx(cls, name, 0, false, std::move(getter), std::move(setter), typeName);
}
// A property holding an object the adapter makes once (Font, Items, Lines, a collection).
void PublishObjectProperty(TClass cls, const QString& name, const QString& typeName,
                           std::function<std::unique_ptr<TScriptable>(TComponentAdapter&)> make);

// The font object of a control (Name, Size, Height, Style, Color, Charset).
std::unique_ptr<TScriptable> MakeScriptFont(class QWidget* widget);
// A control library whose controls paint their text in a colour of their own: Apply gives a
// control the font's new colour and answers whether it took it; Read answers the colour a
// control paints in, or nothing for a control of another library (the font keeps its own).
struct TFontColorHooks {
    std::function<bool(QWidget*, int64_t)> Apply;
    std::function<std::optional<int64_t>(const QWidget*)> Read;
};
void AddFontColorHooks(TFontColorHooks hooks);
// The colour of a TColor: a system colour ($FF0000xx) maps to the palette's role.
QColor ColourOf(int64_t c);

// Classes and routines every component model needs: TComponent with Name and Tag, TStrings,
// TFont, TCollection; registered once.
void RegisterComponentModel();
