/*
 * Keeps a register of this module's live portal objects and moves their field values and lists to
 * and from the serialiser. Constructors and destructors maintain the register, and PortalObjectOf
 * consults it to turn an interface back into the object behind it. Writing a list depends on that,
 * because the serialiser takes objects and not interfaces; an item of another module fails the
 * lookup and goes through LocalCopy. For numbers, dates, Booleans and enumerations the Write
 * functions turn an absent value into WriteNil.
 */
#include "rtl/portal/PortalObjects.h"

#include <mutex>
#include <unordered_set>

#include "platform/Exception.h"
#include "platform/InterfaceList.h"
#include "platform/Safecall.h"
#include "rtl/controls/design/SystemXML.h"

namespace {

// This module's live portal objects: GetObject of an interface is trusted only for them.
struct TLiveObjects {
    std::mutex Lock;
    std::unordered_set<const TPortalSerializable*> Objects;
};

TLiveObjects& Live() {
    static TLiveObjects* live = new TLiveObjects; // outlives every object, also at exit
    return *live;
}

// This module's copy of an object of another module (through its class name), or nil.
InterfacePtr<IPortalObject> LocalCopy(IPortalObject* Foreign, const TSerializableClass& ItemClass) {
    const QString className = Foreign->GetClassName();
    // The lookup takes the name without its leading T: TFIN_ExchangeRate is sought as
    // FIN_ExchangeRate.
    const QString type = className.startsWith(u'T') ? className.mid(1) : className;
    const TSerializableClass* cls = &FindSerializableClass(type, ItemClass);
    // A class named apart from its XML type (TULB_DItem writes ZUD_DItem) is found by its name.
    for (const QString& name : cls->ClassName == className ? QStringList() : RegisteredSerializableNames()) {
        const TSerializableClass& candidate = FindSerializableClass(name, ItemClass);
        if (candidate.ClassName == className) {
            cls = &candidate;
            break;
        }
    }
    // A lookup that ended at a class of another name gives no copy, so an item is never written as
    // a different class.
    if (cls->ClassName != className) return nullptr;
    InterfacePtr<IPortalObject> local = NewPortalObjectOfClass(*cls);
    if (local) Foreign->CopyTo(local);
    return local;
}

// The second comparison also catches a value whose bits differ from the constant's but whose text
// is the same, as can happen after a trip through text.
bool IsAbsentDouble(double Value) {
    static const QString absent = SerialFloatToText(cPortalAbsentDouble);
    return Value == cPortalAbsentDouble || SerialFloatToText(Value) == absent;
}

} // namespace

TPortalSerializable::TPortalSerializable() {
    TLiveObjects& live = Live();
    std::lock_guard<std::mutex> guard(live.Lock);
    // The address kept is that of the TPortalSerializable part. The layer's GetObject answers the
    // same one, which is why PortalObjectOf can compare the two.
    live.Objects.insert(this);
}

TPortalSerializable::~TPortalSerializable() {
    TLiveObjects& live = Live();
    std::lock_guard<std::mutex> guard(live.Lock);
    live.Objects.erase(this);
}

const TSerializableClass& TPortalSerializable::StaticClass() {
    static const TSerializableClass cls{QStringLiteral("TPortalSerializable"), &TSerializable::StaticClass(),
                                        nullptr};
    return cls;
}

// The address from GetObject is only compared with the register and not followed until it is found
// there. The lock covers the lookup alone, so the caller must hold a reference for as long as it
// uses the pointer.
TPortalSerializable* PortalObjectOf(IInterface* Object) {
    InterfacePtr<IPortalObject> portal;
    if (!Supports(Object, portal)) return nullptr;
    void* address = nullptr;
    if (Failed(portal->Raw_GetObject(&address)) || !address) return nullptr;
    auto* candidate = static_cast<const TPortalSerializable*>(address);
    TLiveObjects& live = Live();
    std::lock_guard<std::mutex> guard(live.Lock);
    // Only an address this module handed out is turned back into an object.
    return live.Objects.count(candidate) ? const_cast<TPortalSerializable*>(candidate) : nullptr;
}

InterfacePtr<IPortalObject> NewPortalObjectOfClass(const TSerializableClass& Class) {
    std::unique_ptr<TSerializable> object = CreateSerializable(Class);
    auto* portal = dynamic_cast<TPortalSerializable*>(object.get());
    if (!portal) return nullptr;
    // From here the reference count owns the object. If the unique_ptr kept it as well, it would
    // be deleted twice.
    object.release();
    return InterfacePtr<IPortalObject>(portal->PortalInterface());
}

void WritePortalText(TSerializer& Serializer, const QString& Name, const QString& Value) {
    Serializer.WriteText(Name, Value);
}

void ReadPortalText(TSerializer& Serializer, const QString& Name, QString& Value) {
    // Reading into a fresh string is what empties Value when the element is missing.
    QString text;
    Serializer.ReadText(Name, text);
    Value = text;
}

void WritePortalInteger(TSerializer& Serializer, const QString& Name, int32_t Value) {
    if (Value == NilInteger)
        Serializer.WriteNil(Name);
    else
        Serializer.WriteInteger(Name, Value);
}

void ReadPortalInteger(TSerializer& Serializer, const QString& Name, int32_t& Value) {
    Serializer.ReadInteger(Name, Value);
}

void WritePortalDouble(TSerializer& Serializer, const QString& Name, double Value) {
    if (IsAbsentDouble(Value))
        Serializer.WriteNil(Name);
    else
        Serializer.WriteDouble(Name, Value);
}

void ReadPortalDouble(TSerializer& Serializer, const QString& Name, double& Value) {
    Serializer.ReadDouble(Name, Value);
}

void WritePortalDateTime(TSerializer& Serializer, const QString& Name, TDateTime Value) {
    if (Value.Value == 0)
        Serializer.WriteNil(Name);
    else
        Serializer.WriteDateTime(Name, Value);
}

void ReadPortalDateTime(TSerializer& Serializer, const QString& Name, TDateTime& Value) {
    Serializer.ReadDateTime(Name, Value);
}

void WritePortalBoolean(TSerializer& Serializer, const QString& Name, uint8_t Value) {
    if (Value == cPortalAbsentBoolean)
        Serializer.WriteNil(Name);
    else
        Serializer.WriteBoolean(Name, Value != 0);
}

void ReadPortalBoolean(TSerializer& Serializer, const QString& Name, uint8_t& Value) {
    bool value = false;
    // Value is touched only when ReadBoolean reports a value, so an absent 255 does not turn into
    // 0.
    if (Serializer.ReadBoolean(Name, value)) Value = value ? 1 : 0;
}

void WritePortalEnum(TSerializer& Serializer, const QString& Name, uint8_t Value, const QString& Names) {
    // A member's position is its value: with the names A|B|C, 1 writes B, while 3 and 255 write
    // nil.
    const QStringList names = Names.split(u'|');
    // A value the members do not name never reaches the portal as one of them.
    if (Value < names.size())
        Serializer.WriteText(Name, names[Value]);
    else
        Serializer.WriteNil(Name);
}

void ReadPortalEnum(TSerializer& Serializer, const QString& Name, uint8_t& Value, const QString& Names,
                    bool UnknownAbsent) {
    QString text;
    Serializer.ReadText(Name, text);
    // Leaves before the lookup, since an empty text would match no name and overwrite the value
    // held.
    if (text.isEmpty() || text == NilMarker()) return;
    // The match is exact and case-sensitive: in A|B|C, C reads as 2, but c is not found.
    const qsizetype found = Names.split(u'|').indexOf(text);
    // A kind a newer portal sends is none of ours: where 0 names a real kind, it reads as absent.
    Value = found >= 0 ? uint8_t(found) : UnknownAbsent ? cPortalAbsentEnum : 0;
}

void WritePortalList(TSerializer& Serializer, const QString& Name, const TSerializableClass& ItemClass,
                     const TGUID& ItemIID, IInterfaceList& List) {
    // Made without ownership, because the objects stay with List or with the copies below.
    TSerializableList items(&ItemClass, false);
    // Copies of other modules' items live until the list is written.
    std::vector<InterfacePtr<IPortalObject>> copies;
    const int32_t count = List.Count();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IInterface> item = List.Get(i);
        void* found = nullptr;
        if (!Supports(item.Get(), ItemIID, &found)) continue;
        // Supports counted a reference just to answer the question. It is given back at once, and
        // item keeps the object alive.
        static_cast<IInterface*>(found)->_Release();
        TPortalSerializable* object = PortalObjectOf(item.Get());
        if (!object) {
            InterfacePtr<IPortalObject> portal = QueryInterfacePtr<IPortalObject>(item.Get());
            InterfacePtr<IPortalObject> copy = portal ? LocalCopy(portal.Get(), ItemClass) : nullptr;
            object = PortalObjectOf(copy.Get());
            // Skips an item that has no portal interface or whose class could not be copied here.
            if (!object) continue;
            copies.push_back(copy);
        }
        items.Add(object);
    }
    Serializer.WriteItemList(Name, items);
}

void ReadPortalList(TSerializer& Serializer, const QString& Name, const TSerializableClass& ItemClass,
                    const TGUID& ItemIID, IInterfaceList& List) {
    // The list owns what it reads until the objects are counted, so a failed read frees them.
    TSerializableList items(&ItemClass, true);
    Serializer.ReadItemList(Name, items);
    std::vector<InterfacePtr<IPortalObject>> read;
    read.reserve(size_t(items.GetCount()));
    // Ownership is dropped only after reserve, the last step that could fail for lack of memory
    // while the list still has to free its items. From here each object goes to a counted
    // reference or is deleted.
    items.SetOwnsItems(false);
    for (int i = 0; i < items.GetCount(); ++i) {
        auto* object = dynamic_cast<TPortalSerializable*>(items.GetItem(i));
        if (object)
            read.emplace_back(object->PortalInterface());
        else
            delete items.GetItem(i);
    }
    for (const InterfacePtr<IPortalObject>& object : read) {
        void* found = nullptr;
        // An object without the wanted interface is not added, and is freed when read goes out of
        // scope.
        if (!Supports(object.Get(), ItemIID, &found)) continue;
        // Adopt takes over the reference that Supports counted; counting another would leak the
        // object.
        InterfacePtr<IInterface> item = InterfacePtr<IInterface>::Adopt(static_cast<IInterface*>(found));
        List.Add(item);
    }
}

// A nil on either side is quietly ignored; only a failing copy raises.
void CopyPortalObject(IPortalObject* Source, IPortalObject* Destination) {
    if (!Source || !Destination) return;
    SafecallCheck(Source->Raw_CopyTo(Destination));
}

// When a Clone raises, the clones made so far are released with the vector. A caller that clones
// before it changes its destination can therefore fail without leaving it half filled.
std::vector<InterfacePtr<IPortalObject>> ClonePortalItems(IInterfaceList& List) {
    std::vector<InterfacePtr<IPortalObject>> clones;
    const int32_t count = List.Count();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IPortalObject> item = QueryInterfacePtr<IPortalObject>(List.Get(i).Get());
        if (item) clones.push_back(item->Clone());
    }
    return clones;
}
