#include "rtl/script/DCComponents.h"

#include <mutex>
#include <unordered_map>

#include <QFont>
#include <QPalette>
#include <QMetaProperty>
#include <QWidget>

#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWrappers.h"

const TMetaClass TObject_Class("TObject", nullptr);
const TMetaClass TPersistent_Class("TPersistent", &TObject_Class);
const TMetaClass TComponent_Class("TComponent", &TPersistent_Class);
const TMetaClass TStrings_Class("TStrings", &TPersistent_Class);
const TMetaClass TFont_Class("TFont", &TPersistent_Class);
const TMetaClass TCollection_Class("TCollection", &TPersistent_Class);
const TMetaClass TCollectionItem_Class("TCollectionItem", &TPersistent_Class);

namespace {

class TFunctionCode final : public TEventCode {
public:
    explicit TFunctionCode(std::function<TScriptValue(std::vector<TScriptValue>&)> code)
        : FCode(std::move(code)) {}
    TScriptValue Call(const void*, std::vector<TScriptValue>& args) override { return FCode(args); }

private:
    std::function<TScriptValue(std::vector<TScriptValue>&)> FCode;
};

struct TComponentTable {
    std::map<TClass, TComponentClassInfo> Classes;
    std::map<QString, TClass> Names;
    std::map<QString, QStringList> Enums;
    std::map<QString, QString> Sets;
    std::unordered_map<const QObject*, TComponentAdapter*> Adapters;
};

TComponentTable& Table() {
    static TComponentTable table;
    // Only the languages fill this table; the listed binding units register none of it.
    MakeUnlistedScriptRegistrations();
    return table;
}

std::vector<TFontColorHooks>& FontColorHooks() {
    static std::vector<TFontColorHooks> hooks;
    return hooks;
}

// The font of a control: its family, point size, style set and colour.
class TScriptFont final : public TScriptable {
public:
    explicit TScriptFont(QWidget* widget)
        : Widget(widget) {}
    TClass ScriptClass() const override { return &TFont_Class; }
    QWidget& Live() const {
        if (!Widget) throw EScriptError(QStringLiteral("The font's control is gone"));
        return *Widget;
    }
    QPointer<QWidget> Widget;
    int64_t Color = 0xFF000008; // clWindowText
    int64_t Charset = 1;        // DEFAULT_CHARSET
};

TScriptFont& FontOf(TScriptable* self) {
    auto* font = dynamic_cast<TScriptFont*>(self);
    if (!font) throw EScriptError(QStringLiteral("A font expected"));
    return *font;
}

template <class Get, class Set>
void FontProperty(const QString& name, const QString& typeName, Get get, Set set) {
    RegisterProperty(
        &TFont_Class, name,
        [get](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return get(FontOf(self));
        },
        [set](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            set(FontOf(self), args[0].Deref());
            return TScriptValue();
        },
        typeName);
}

void ChangeFont(TScriptFont& f, const std::function<void(QFont&)>& change) {
    QFont font = f.Live().font();
    change(font);
    f.Live().setFont(font);
}

TScriptStrings& StringsOf(TScriptable* self) {
    auto* strings = dynamic_cast<TScriptStrings*>(self);
    if (!strings) throw EScriptError(QStringLiteral("A string list expected"));
    return *strings;
}

TScriptCollection& CollectionOf(TScriptable* self) {
    auto* c = dynamic_cast<TScriptCollection*>(self);
    if (!c) throw EScriptError(QStringLiteral("A collection expected"));
    return *c;
}

QStringList TextsOf(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    QStringList lines;
    if (v.Kind() == TScriptValue::vkArray) {
        for (const TScriptValue& e : v.AsArray())
            lines.append(e.AsText());
        return lines;
    }
    if (TScriptable* object = VariantToObject(v))
        if (auto* other = dynamic_cast<TScriptStrings*>(object)) return other->Get();
    const QString text = v.AsText();
    if (text.isEmpty()) return lines;
    lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

void CheckLineIndex(int64_t index, qsizetype count) {
    if (index < 0 || index >= count) throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The lines as a string list's CommaText: quoted where a line needs it, separated by commas.
QString CommaTextOf(const QStringList& lines) {
    TStringList list;
    for (const QString& line : lines)
        list.Add(line);
    return list.CommaText();
}

QStringList LinesOfCommaText(const QString& text) {
    TStringList list;
    list.SetCommaText(text);
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << list.Strings(i);
    return lines;
}

} // namespace

int TScriptStrings::Insert(int index, const QString& line) {
    QStringList lines = Get();
    if (index != -1 && (index < 0 || index > lines.size()))
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    if (FEdits.Insert) return FEdits.Insert(index, line);
    const int at = index < 0 ? int(lines.size()) : index;
    lines.insert(at, line);
    Set(lines);
    return at;
}

void TScriptStrings::Delete(int index) {
    QStringList lines = Get();
    CheckLineIndex(index, lines.size());
    if (FEdits.Delete) return FEdits.Delete(index);
    lines.removeAt(index);
    Set(lines);
}

void TScriptStrings::Put(int index, const QString& line) {
    QStringList lines = Get();
    CheckLineIndex(index, lines.size());
    if (FEdits.Put) return FEdits.Put(index, line);
    lines[index] = line;
    Set(lines);
}

namespace {

void RegisterStringsMembers() {
    RegisterPropertyEx(
        &TStrings_Class, u"Strings"_qs, 1, true,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            const QStringList lines = StringsOf(self).Get();
            const int64_t i = args[0].AsInteger();
            if (i < 0 || i >= lines.size())
                throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(i));
            return TScriptValue(lines[static_cast<qsizetype>(i)]);
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 2);
            StringsOf(self).Put(int(args[1].AsInteger()), args[0].AsText());
            return TScriptValue();
        },
        u"string"_qs);
    RegisterProperty(
        &TStrings_Class, u"Text"_qs,
        [](TScriptable* self, TClass, TScriptArgs) {
            const QStringList lines = StringsOf(self).Get();
            return TScriptValue(lines.isEmpty() ? QString() : lines.join(u"\r\n"_qs) + u"\r\n"_qs);
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            StringsOf(self).Set(TextsOf(args[0]));
            return TScriptValue();
        },
        u"string"_qs);
    RegisterProperty(
        &TStrings_Class, u"Count"_qs,
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(static_cast<int64_t>(StringsOf(self).Get().size()));
        },
        {}, u"Integer"_qs);
    RegisterMethodAs(&TStrings_Class, u"Add"_qs,
                     TScriptSignature{{TParamDesc{u"string"_qs, 4}},
                                      u"Integer"_qs,
                                      mkMethod,
                                      [](TScriptable* self, TClass, TScriptArgs args) {
                                          ScriptMarshalDetail::CheckCount(args, 1);
                                          return TScriptValue(
                                              static_cast<int64_t>(StringsOf(self).Insert(-1, args[0].AsText())));
                                      }});
    const auto method = [](const char16_t* name, std::vector<TParamDesc> params, const QString& result,
                           TScriptAdapter body) {
        RegisterMethodAs(&TStrings_Class, QString::fromUtf16(name),
                         TScriptSignature{std::move(params), result, mkMethod, std::move(body)});
    };
    // The arguments come last first.
    const TParamDesc text{u"string"_qs, 4}, number{u"Integer"_qs, 4};
    method(u"Insert", {number, text}, QString(), [](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 2);
        StringsOf(self).Insert(int(args[1].AsInteger()), args[0].AsText());
        return TScriptValue();
    });
    method(u"Delete", {number}, QString(), [](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 1);
        StringsOf(self).Delete(int(args[0].AsInteger()));
        return TScriptValue();
    });
    // Letter case ignored, as a string list finds its lines.
    method(u"IndexOf", {text}, u"Integer"_qs, [](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 1);
        const QStringList lines = StringsOf(self).Get();
        const QString wanted = args[0].AsText();
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].compare(wanted, Qt::CaseInsensitive) == 0) return TScriptValue(static_cast<int64_t>(i));
        return TScriptValue(int64_t{-1});
    });
    method(u"Exchange", {number, number}, QString(), [](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 2);
        TScriptStrings& s = StringsOf(self);
        const QStringList lines = s.Get();
        const int64_t a = args[1].AsInteger(), b = args[0].AsInteger();
        CheckLineIndex(a, lines.size());
        CheckLineIndex(b, lines.size());
        s.Put(int(a), lines[b]);
        s.Put(int(b), lines[a]);
        return TScriptValue();
    });
    method(u"Move", {number, number}, QString(), [](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 2);
        TScriptStrings& s = StringsOf(self);
        const QStringList lines = s.Get();
        const int64_t from = args[1].AsInteger(), to = args[0].AsInteger();
        CheckLineIndex(from, lines.size());
        CheckLineIndex(to, lines.size());
        if (from == to) return TScriptValue();
        const QString line = lines[from];
        s.Delete(int(from));
        s.Insert(int(to), line);
        return TScriptValue();
    });
    RegisterProperty(
        &TStrings_Class, u"CommaText"_qs,
        [](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(CommaTextOf(StringsOf(self).Get())); },
        [](TScriptable* self, TClass, TScriptArgs args) {
            StringsOf(self).Set(LinesOfCommaText(args[0].AsText()));
            return TScriptValue();
        },
        u"string"_qs);
    RegisterMethodAs(
        &TStrings_Class, u"Clear"_qs,
        TScriptSignature{{}, QString(), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                             ScriptMarshalDetail::CheckCount(args, 0);
                             StringsOf(self).Set({});
                             return TScriptValue();
                         }});
}

void RegisterFontMembers() {
    RegisterSetType(u"TFontStyles"_qs, u"TFontStyle"_qs);
    RegisterEnumType(u"TFontStyle"_qs, {u"fsBold"_qs, u"fsItalic"_qs, u"fsUnderline"_qs, u"fsStrikeOut"_qs});
    RegisterConstant(u"ANSI_CHARSET"_qs, TScriptValue(int64_t{0}));
    RegisterConstant(u"DEFAULT_CHARSET"_qs, TScriptValue(int64_t{1}));
    RegisterConstant(u"SYMBOL_CHARSET"_qs, TScriptValue(int64_t{2}));
    FontProperty(
        u"Name"_qs, u"string"_qs, [](TScriptFont& f) { return TScriptValue(f.Live().font().family()); },
        [](TScriptFont& f, const TScriptValue& v) {
            ChangeFont(f, [&](QFont& q) { q.setFamily(v.AsText()); });
        });
    FontProperty(
        u"Size"_qs, u"Integer"_qs,
        [](TScriptFont& f) { return TScriptValue(static_cast<int64_t>(f.Live().font().pointSize())); },
        [](TScriptFont& f, const TScriptValue& v) {
            const int64_t size = v.AsInteger();
            if (size < 1 || size > 1638) throw EScriptError(QStringLiteral("Invalid font size %1").arg(size));
            ChangeFont(f, [&](QFont& q) { q.setPointSize(static_cast<int>(size)); });
        });
    // Height is the negative pixel height of the characters, as designers store it.
    FontProperty(
        u"Height"_qs, u"Integer"_qs,
        [](TScriptFont& f) { return TScriptValue(-static_cast<int64_t>(f.Live().font().pixelSize())); },
        [](TScriptFont& f, const TScriptValue& v) {
            const int64_t h = v.AsInteger();
            const int64_t px = h < 0 ? -h : h;
            if (px < 1 || px > 2048) throw EScriptError(QStringLiteral("Invalid font height %1").arg(h));
            ChangeFont(f, [&](QFont& q) { q.setPixelSize(static_cast<int>(px)); });
        });
    FontProperty(
        u"Style"_qs, u"TFontStyles"_qs,
        [](TScriptFont& f) {
            const QFont q = f.Live().font();
            return TScriptValue(static_cast<int64_t>((q.bold() ? 1 : 0) | (q.italic() ? 2 : 0) |
                                                     (q.underline() ? 4 : 0) | (q.strikeOut() ? 8 : 0)));
        },
        [](TScriptFont& f, const TScriptValue& v) {
            const int64_t bits = v.AsInteger();
            ChangeFont(f, [&](QFont& q) {
                q.setBold((bits & 1) != 0);
                q.setItalic((bits & 2) != 0);
                q.setUnderline((bits & 4) != 0);
                q.setStrikeOut((bits & 8) != 0);
            });
        });
    FontProperty(
        u"Color"_qs, u"TColor"_qs,
        [](TScriptFont& f) {
            for (const TFontColorHooks& hooks : FontColorHooks())
                if (const std::optional<int64_t> shown = hooks.Read(&f.Live())) return TScriptValue(*shown);
            return TScriptValue(f.Color);
        },
        [](TScriptFont& f, const TScriptValue& v) {
            f.Color = v.AsInteger();
            for (const TFontColorHooks& hooks : FontColorHooks())
                if (hooks.Apply(&f.Live(), f.Color)) return;
            // The other controls paint their text in their palette's text colours.
            QWidget& w = f.Live();
            QPalette p = w.palette();
            const QColor c = ColourOf(f.Color);
            for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(role, c);
            w.setPalette(p);
            w.update();
        });
    FontProperty(
        u"Charset"_qs, u"TFontCharset"_qs, [](TScriptFont& f) { return TScriptValue(f.Charset); },
        [](TScriptFont& f, const TScriptValue& v) { f.Charset = v.AsInteger(); });
}

void RegisterCollectionMembers() {
    RegisterProperty(
        &TCollection_Class, u"Count"_qs,
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(static_cast<int64_t>(CollectionOf(self).Count()));
        },
        {}, u"Integer"_qs);
    RegisterPropertyEx(
        &TCollection_Class, u"Items"_qs, 1, true,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            return ObjectToVariant(CollectionOf(self).Item(static_cast<int32_t>(args[0].AsInteger())));
        },
        {}, u"TCollectionItem"_qs);
    RegisterMethodAs(
        &TCollection_Class, u"Add"_qs,
        TScriptSignature{
            {}, u"TCollectionItem"_qs, mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                return ObjectToVariant(CollectionOf(self).Add());
            }});
}

} // namespace

TEventCodePtr MakeEventCode(std::function<TScriptValue(std::vector<TScriptValue>& args)> code) {
    return std::make_shared<TFunctionCode>(std::move(code));
}

TComponentClassInfo& RegisterComponentClass(TClass cls, TComponentFactory factory, TComponentHookup hookup,
                                            const QMetaObject* qtClass) {
    TComponentTable& t = Table();
    TComponentClassInfo& info = t.Classes[cls];
    info.Class = cls;
    if (factory) info.Factory = std::move(factory);
    if (hookup) info.Hookup = std::move(hookup);
    if (qtClass) info.QtClass = qtClass;
    t.Names.try_emplace(UpperCased(cls->ClassName()), cls);
    RegisterScriptClass(cls);
    return info;
}

TComponentClassInfo* FindComponentClass(TClass cls) {
    auto& classes = Table().Classes;
    auto it = classes.find(cls);
    return it == classes.end() ? nullptr : &it->second;
}

TClass FindComponentClassByName(const QString& name) {
    auto& names = Table().Names;
    auto it = names.find(UpperCased(name));
    return it == names.end() ? nullptr : it->second;
}

void PublishEvent(TClass cls, const QString& name, const QString& eventType) {
    TComponentClassInfo* info = FindComponentClass(cls);
    if (!info) info = &RegisterComponentClass(cls);
    for (const auto& [n, type] : info->Events)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return;
    info->Events.emplace_back(name, eventType);
}

QString FindPublishedEvent(TClass cls, const QString& name) {
    for (TClass k = cls; k; k = k->ClassParent())
        if (TComponentClassInfo* info = FindComponentClass(k))
            for (const auto& [n, type] : info->Events)
                if (n.compare(name, Qt::CaseInsensitive) == 0) return type;
    return QString();
}

QStringList PublishedEvents(TClass cls) {
    QStringList names;
    for (TClass k = cls; k; k = k->ClassParent())
        if (TComponentClassInfo* info = FindComponentClass(k))
            for (auto it = info->Events.rbegin(); it != info->Events.rend(); ++it)
                if (!names.contains(it->first, Qt::CaseInsensitive)) names.prepend(it->first);
    return names;
}

QWidget* ControlParentOf(TComponentAdapter* holder) {
    if (!holder) return nullptr;
    for (TClass k = holder->ScriptClass(); k; k = k->ClassParent())
        if (TComponentClassInfo* info = FindComponentClass(k); info && info->ChildParent)
            return info->ChildParent(holder->Object());
    return qobject_cast<QWidget*>(holder->Object());
}

bool CanCreateComponent(TClass cls) {
    for (TClass k = cls; k; k = k->ClassParent())
        if (TComponentClassInfo* info = FindComponentClass(k); info && info->Factory) return true;
    return false;
}

void SetComponentReading(TComponentAdapter* component, bool reading) {
    QObject* object = component ? component->Object() : nullptr;
    if (!object) return;
    for (TClass k = component->ScriptClass(); k; k = k->ClassParent())
        if (TComponentClassInfo* info = FindComponentClass(k); info && info->Reading) {
            info->Reading(object, reading);
            return;
        }
}

TComponentAdapter* CreateComponent(TClass cls, TComponentAdapter* owner, QObject* parent) {
    for (TClass k = cls; k; k = k->ClassParent()) {
        TComponentClassInfo* info = FindComponentClass(k);
        if (!info || !info->Factory) continue;
        QObject* object = info->Factory(parent);
        TComponentAdapter* adapter = ScriptableOf(object, cls);
        adapter->SetOwner(owner);
        return adapter;
    }
    throw EScriptError(QStringLiteral("Class %1 cannot be created").arg(cls ? cls->ClassName() : u"nil"_qs));
}

void RegisterEnumType(const QString& typeName, const QStringList& members) {
    auto [it, added] = Table().Enums.try_emplace(UpperCased(typeName), members);
    if (!added) return;
    for (qsizetype i = 0; i < members.size(); ++i)
        RegisterConstant(members[i], TScriptValue(static_cast<int64_t>(i)));
}

void RegisterSetType(const QString& typeName, const QString& enumTypeName) {
    Table().Sets.try_emplace(UpperCased(typeName), enumTypeName);
}

int32_t EnumOrdinal(const QString& typeName, const QString& member) {
    auto& enums = Table().Enums;
    auto it = enums.find(UpperCased(typeName));
    if (it == enums.end()) return -1;
    for (qsizetype i = 0; i < it->second.size(); ++i)
        if (it->second[i].compare(member, Qt::CaseInsensitive) == 0) return static_cast<int32_t>(i);
    return -1;
}

QStringList EnumMembers(const QString& typeName) {
    auto& enums = Table().Enums;
    auto it = enums.find(UpperCased(typeName));
    return it == enums.end() ? QStringList() : it->second;
}

bool IsEnumType(const QString& typeName) {
    return Table().Enums.count(UpperCased(typeName)) != 0;
}

QString SetElementType(const QString& typeName) {
    auto& sets = Table().Sets;
    auto it = sets.find(UpperCased(typeName));
    return it == sets.end() ? QString() : it->second;
}

TComponentAdapter::TComponentAdapter(QObject* object, TClass cls)
    : QObject(object)
    , FObject(object)
    , FKey(object)
    , FClass(cls) {
    setObjectName(u"__script_adapter"_qs);
    Table().Adapters[object] = this;
    connect(object, &QObject::destroyed, this, [this] { FObject = nullptr; });
}

TComponentAdapter::~TComponentAdapter() {
    auto& adapters = Table().Adapters;
    auto it = adapters.find(FKey);
    if (it != adapters.end() && it->second == this) adapters.erase(it);
}

int32_t TComponentAdapter::ScriptChildCount() const {
    return static_cast<int32_t>(Components().size());
}

TScriptable* TComponentAdapter::ScriptChild(int32_t index) const {
    const std::vector<TComponentAdapter*> list = Components();
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)]
                                                                   : nullptr;
}

QString TComponentAdapter::ScriptName() const {
    return FObject ? FObject->objectName() : QString();
}

TComponentAdapter* TComponentAdapter::Owner() const {
    return FOwner.data();
}

void TComponentAdapter::SetOwner(TComponentAdapter* owner) {
    if (FOwner == owner) return;
    if (FOwner) {
        auto& list = FOwner->FComponents;
        std::erase_if(list, [this](const QPointer<TComponentAdapter>& p) { return p == this || !p; });
    }
    FOwner = owner;
    if (owner) owner->FComponents.emplace_back(this);
}

std::vector<TComponentAdapter*> TComponentAdapter::Components() const {
    std::vector<TComponentAdapter*> out;
    for (const QPointer<TComponentAdapter>& p : FComponents)
        if (p && p->Object()) out.push_back(p.data());
    return out;
}

TComponentAdapter* TComponentAdapter::FindComponent(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    for (const QPointer<TComponentAdapter>& p : FComponents)
        if (p && p->FObject && p->FObject->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return p.data();
    return nullptr;
}

TMethodPointer& TComponentAdapter::EventSlot(const QString& name) {
    if (FindPublishedEvent(FClass, name).isEmpty())
        throw EScriptError(QStringLiteral("%1 has no event %2").arg(FClass->ClassName(), name));
    return FEvents[UpperCased(name)];
}

const TMethodPointer* TComponentAdapter::FindEventSlot(const QString& name) const {
    auto it = FEvents.find(UpperCased(name));
    return it == FEvents.end() ? nullptr : &it->second;
}

TScriptValue TComponentAdapter::FireEvent(const QString& name, std::vector<TScriptValue>& args) {
    if (Loading || !FObject) return TScriptValue();
    auto it = FEvents.find(UpperCased(name));
    if (it == FEvents.end() || !it->second.Code) return TScriptValue();
    // A copy: the handler may rebind or restore the event while it runs.
    const TMethodPointer handler = it->second;
    return handler.Code->Call(handler.Data, args);
}

bool (*ClickActionHook)(TComponentAdapter& Control) = nullptr;

TScriptValue TComponentAdapter::FireNotify(const QString& name) {
    // A click with no handler of its own runs the control's action, when it has one.
    if (ClickActionHook && !Loading && FObject && name.compare(u"OnClick"_qs, Qt::CaseInsensitive) == 0) {
        auto it = FEvents.find(UpperCased(name));
        if ((it == FEvents.end() || !it->second.Code) && ClickActionHook(*this)) return TScriptValue();
    }
    std::vector<TScriptValue> args{ObjectToVariant(this)};
    return FireEvent(name, args);
}

TScriptValue TComponentAdapter::StoredValue(const QString& name) const {
    auto it = FStored.find(UpperCased(name));
    return it == FStored.end() ? TScriptValue() : it->second;
}

void TComponentAdapter::SetStoredValue(const QString& name, const TScriptValue& value) {
    FStored[UpperCased(name)] = value.Deref();
}

TScriptable* TComponentAdapter::SubObject(const QString& name,
                                          const std::function<std::unique_ptr<TScriptable>()>& make) {
    auto& slot = FSubObjects[UpperCased(name)];
    if (!slot) slot = make();
    return slot.get();
}

TComponentAdapter* ScriptableOf(QObject* object, TClass cls) {
    if (!object) return nullptr;
    TComponentTable& t = Table();
    auto it = t.Adapters.find(object);
    if (it != t.Adapters.end()) return it->second;
    if (!cls) {
        // The nearest Qt class the table knows, then its most derived script class.
        for (const QMetaObject* m = object->metaObject(); m && !cls; m = m->superClass())
            for (const auto& [k, info] : t.Classes)
                if (info.QtClass == m && (!cls || k->InheritsFrom(cls))) cls = k;
        if (!cls) return nullptr;
    }
    auto* adapter = new TComponentAdapter(object, cls); // owned by object as a child
    // Hookups from the root class down, so a class may add to what its parent connected.
    std::vector<TComponentClassInfo*> chain;
    for (TClass k = cls; k; k = k->ClassParent())
        if (TComponentClassInfo* info = FindComponentClass(k); info && info->Hookup) chain.push_back(info);
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        (*c)->Hookup(*adapter, object);
    return adapter;
}

TComponentAdapter* FindScriptable(const QObject* object) {
    TComponentTable& t = Table();
    auto it = t.Adapters.find(object);
    return it == t.Adapters.end() ? nullptr : it->second;
}

TComponentAdapter* VariantToComponent(const TScriptValue& value) {
    return dynamic_cast<TComponentAdapter*>(VariantToObject(value));
}

TComponentAdapter& AdapterOf(TScriptable* self) {
    auto* adapter = dynamic_cast<TComponentAdapter*>(self);
    if (!adapter || !adapter->Object()) throw EScriptError(QStringLiteral("The component is gone"));
    return *adapter;
}

TScriptCollectionItem* TScriptCollection::Add() {
    auto item = std::make_unique<TScriptCollectionItem>(FItemClass);
    if (FMakeLive) {
        item->Live = FMakeLive();
        if (!item->Live) throw EScriptError(QStringLiteral("The collection cannot make an item"));
    }
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

void TScriptCollection::Clear() {
    FItems.clear();
    if (FClearLive) FClearLive();
}

namespace {

// The value in the live item's Qt property of that name, converted to the property's type.
void SetLiveItemProperty(QObject& live, const QString& name, const TScriptValue& value) {
    const QMetaObject* meta = live.metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0) throw EScriptError(QStringLiteral("Property %1 of the item does not exist").arg(name));
    const QMetaProperty property = meta->property(index);
    QVariant converted;
    switch (property.metaType().id()) {
    case QMetaType::QString:
        converted = value.AsText();
        break;
    case QMetaType::Bool:
        converted = value.AsBoolean();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        converted = QVariant::fromValue(value.AsInteger());
        break;
    case QMetaType::Double:
        converted = value.AsReal();
        break;
    default:
        throw EScriptError(QStringLiteral("Property %1 of the item cannot be set").arg(name));
    }
    if (!property.write(&live, converted))
        throw EScriptError(QStringLiteral("Property %1 of the item cannot be set").arg(name));
}

} // namespace

TScriptCollectionItem* TScriptCollection::Item(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[static_cast<size_t>(index)].get();
}

void PublishStoredProperty(TClass cls, const QString& name, const QString& typeName,
                           const TScriptValue& initial) {
    RegisterProperty(
        cls, name,
        [name, initial](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            if (auto* item = dynamic_cast<TScriptCollectionItem*>(self)) {
                auto it = item->Values.find(UpperCased(name));
                return it == item->Values.end() ? initial : it->second;
            }
            const TScriptValue v = AdapterOf(self).StoredValue(name);
            return v.IsEmpty() ? initial : v;
        },
        [name](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            if (auto* item = dynamic_cast<TScriptCollectionItem*>(self)) {
                if (item->Live) SetLiveItemProperty(*item->Live, name, args[0].Deref());
                item->Values[UpperCased(name)] = args[0].Deref();
            } else
                AdapterOf(self).SetStoredValue(name, args[0]);
            return TScriptValue();
        },
        typeName);
}

void PublishObjectProperty(TClass cls, const QString& name, const QString& typeName,
                           std::function<std::unique_ptr<TScriptable>(TComponentAdapter&)> make) {
    RegisterProperty(
        cls, name,
        [name, make](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            TComponentAdapter& a = AdapterOf(self);
            return ObjectToVariant(a.SubObject(name, [&] { return make(a); }));
        },
        // Assigning copies the texts of a list; other objects are not replaced.
        [name, make](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            TComponentAdapter& a = AdapterOf(self);
            TScriptable* held = a.SubObject(name, [&] { return make(a); });
            auto* strings = dynamic_cast<TScriptStrings*>(held);
            if (!strings) throw EScriptError(QStringLiteral("Property %1 cannot be assigned").arg(name));
            strings->Set(TextsOf(args[0]));
            return TScriptValue();
        },
        typeName);
}

void RegisterComponentModel() {
    static std::once_flag once;
    // Queued registrations that may come back here go first (the listed binding units never
    // do: they stay queued until a script names what they hold).
    MakeUnlistedScriptRegistrations();
    std::call_once(once, [] {
        RegisterComponentClass(&TComponent_Class);
        RegisterScriptClasses({&TObject_Class, &TPersistent_Class, &TStrings_Class, &TFont_Class,
                               &TCollection_Class, &TCollectionItem_Class});
        RegisterProperty(
            &TComponent_Class, u"Name"_qs,
            [](TScriptable* self, TClass, TScriptArgs) { return TScriptValue(AdapterOf(self).ScriptName()); },
            [](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                const QString name = args[0].AsText();
                if (!name.isEmpty() && (!name[0].isLetter() && name[0] != u'_'))
                    throw EScriptError(QStringLiteral("\"%1\" is not a valid component name").arg(name));
                for (QChar c : name)
                    if (!c.isLetterOrNumber() && c != u'_')
                        throw EScriptError(QStringLiteral("\"%1\" is not a valid component name").arg(name));
                AdapterOf(self).Object()->setObjectName(name);
                return TScriptValue();
            },
            u"TComponentName"_qs);
        PublishStoredProperty(&TComponent_Class, u"Tag"_qs, u"Integer"_qs, TScriptValue(int64_t{0}));
        RegisterProperty(
            &TComponent_Class, u"Owner"_qs,
            [](TScriptable* self, TClass, TScriptArgs) { return ObjectToVariant(AdapterOf(self).Owner()); },
            {}, u"TComponent"_qs);
        RegisterProperty(
            &TComponent_Class, u"ComponentCount"_qs,
            [](TScriptable* self, TClass, TScriptArgs) {
                return TScriptValue(static_cast<int64_t>(AdapterOf(self).ScriptChildCount()));
            },
            {}, u"Integer"_qs);
        RegisterMethodAs(&TComponent_Class, u"FindComponent"_qs,
                         TScriptSignature{{TParamDesc{u"string"_qs, 4}},
                                          u"TComponent"_qs,
                                          mkMethod,
                                          [](TScriptable* self, TClass, TScriptArgs args) {
                                              ScriptMarshalDetail::CheckCount(args, 1);
                                              return ObjectToVariant(
                                                  AdapterOf(self).FindComponent(args[0].AsText()));
                                          }});
        RegisterStringsMembers();
        RegisterFontMembers();
        RegisterCollectionMembers();
    });
}

// The colour of a TColor: a system colour ($FF0000xx) maps to the palette's role.
QColor ColourOf(int64_t c) {
    if (c < 0) {
        switch (c & 0xFF) {
        case 5:
            return QPalette().color(QPalette::Base);
        case 8:
        case 18:
            return QPalette().color(QPalette::WindowText);
        default:
            return QPalette().color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

std::unique_ptr<TScriptable> MakeScriptFont(QWidget* widget) {
    return std::make_unique<TScriptFont>(widget);
}

void AddFontColorHooks(TFontColorHooks hooks) {
    FontColorHooks().push_back(std::move(hooks));
}
