// The portal's data objects: serialisable objects that leave and enter a module only as their
// interfaces (rtl/idl/PortalObjectsInterfaces.idl). The classes are written by tools/portalgen
// from rtl/portal/PortalClasses.txt on the layers below:
//
//   TPortalSerializable         what the serialiser and the lists see of every object
//   TPortalSerializableLayer<I> the IPortalObject operations: Clone, CopyTo, GetObject,
//                               GetClassName, over the generated implementation base I
//   <Class>Layer<I>             a class's fields and accessors over its base's layer
//
// Values: texts are Unicode and survive a write and read whole. Absent values are written as
// no element: an integer of -2147483648, a double of -1.17e38, a date-time of 0 and a
// Boolean byte of 255 (0 false, 1 true). Reading an element that is missing or empty leaves
// a number, Boolean or date-time unchanged and empties a text.
//
// Copy (CopyTo): nothing when the destination lacks the class's own interface (not even the
// base fields); else the clones of every list item and nested object are made first, then the
// base fields, the scalars through the destination's setters, each nested object into the
// destination's own, then every list of the destination emptied and refilled with the clones.
// A clone that fails fails the copy (0x8000FFFF) before the destination has changed. A copy
// into the object itself changes nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/Interfaces.h"
#include "rtl/controls/design/SystemSerialiser.h"
#include "rtl/idl/PortalObjectsInterfaces.h"

// The list of platform/InterfaceList.h (a unit of the device interfaces declares another
// of that name, so only the sources that fill the lists include it).
class IInterfaceList;

constexpr double cPortalAbsentDouble = -1.17e38;
constexpr uint8_t cPortalAbsentBoolean = 255;

class TPortalSerializable : public TSerializable {
public:
    TPortalSerializable();
    ~TPortalSerializable() override;

    static const TSerializableClass& StaticClass();
    // The object's root interface, without a counted reference.
    virtual IPortalObject* PortalInterface() = 0;
    // A new object of the same class.
    virtual InterfacePtr<IPortalObject> CreateEmpty() const = 0;
    // The class's own interface.
    virtual const TGUID& OwnIID() const = 0;
};

// The object behind an interface when it is one of this module's portal objects, else
// nullptr (an object of another module answers GetObject with an address of its own).
TPortalSerializable* PortalObjectOf(IInterface* Object);
// A new object of a portal class, made as the registry makes objects.
InterfacePtr<IPortalObject> NewPortalObjectOfClass(const TSerializableClass& Class);
// T is a generated class; the result is its own interface.
template <class T> InterfacePtr<typename T::OwnInterface> NewPortalObject() {
    auto object = std::make_unique<T>();
    object->Initialize();
    return InterfacePtr<typename T::OwnInterface>(static_cast<typename T::OwnInterface*>(object.release()));
}

template <class TImpl>
class TPortalSerializableLayer : public TPortalSerializable, public TInterfacedObject<TImpl> {
public:
    IPortalObject* PortalInterface() override { return this; }

    InterfacePtr<IPortalObject> Clone() override {
        InterfacePtr<IPortalObject> copy = CreateEmpty();
        CopyTo(copy);
        return copy;
    }
    void CopyTo(const InterfacePtr<IPortalObject>& Destination) override {
        if (!Destination || !Answers(Destination.Get(), OwnIID())) return;
        if (PortalObjectOf(Destination.Get()) == this) return;
        AssignFields(Destination.Get());
    }
    void* GetObject() override { return static_cast<TPortalSerializable*>(this); }
    QString GetClassName() override { return ClassType().ClassName; }

protected:
    // Each layer copies its base's fields, then its own.
    virtual void AssignFields(IPortalObject* Destination) { (void)Destination; }

private:
    static bool Answers(IInterface* Object, const TGUID& IID) {
        void* found = nullptr;
        const bool supported = ::Supports(Object, IID, &found);
        if (found) static_cast<IInterface*>(found)->_Release();
        return supported;
    }
};

// Serialiser operations of the field kinds (absent values write nothing).
void WritePortalText(TSerializer& Serializer, const QString& Name, const QString& Value);
void ReadPortalText(TSerializer& Serializer, const QString& Name, QString& Value);
void WritePortalInteger(TSerializer& Serializer, const QString& Name, int32_t Value);
void ReadPortalInteger(TSerializer& Serializer, const QString& Name, int32_t& Value);
void WritePortalDouble(TSerializer& Serializer, const QString& Name, double Value);
void ReadPortalDouble(TSerializer& Serializer, const QString& Name, double& Value);
void WritePortalDateTime(TSerializer& Serializer, const QString& Name, TDateTime Value);
void ReadPortalDateTime(TSerializer& Serializer, const QString& Name, TDateTime& Value);
void WritePortalBoolean(TSerializer& Serializer, const QString& Name, uint8_t Value);
void ReadPortalBoolean(TSerializer& Serializer, const QString& Name, uint8_t& Value);
// An enumeration held as one byte, travelling by member name (Names: the members joined by
// "|"). A value past the members writes no element; a name that is no member reads as 0, or as
// the absent 255 when UnknownAbsent; an empty or missing element keeps the value.
void WritePortalEnum(TSerializer& Serializer, const QString& Name, uint8_t Value, const QString& Names);
void ReadPortalEnum(TSerializer& Serializer, const QString& Name, uint8_t& Value, const QString& Names,
                    bool UnknownAbsent);
constexpr uint8_t cPortalAbsentEnum = 255;
// A list field: the items that answer ItemIID, as "item" children; an item of another
// module is written through a copy of this module's.
void WritePortalList(TSerializer& Serializer, const QString& Name, const TSerializableClass& ItemClass,
                     const TGUID& ItemIID, IInterfaceList& List);
// Appends one new object of ItemClass per item read, after the items already held.
void ReadPortalList(TSerializer& Serializer, const QString& Name, const TSerializableClass& ItemClass,
                    const TGUID& ItemIID, IInterfaceList& List);
// Source's CopyTo into Destination; a failing status raises.
void CopyPortalObject(IPortalObject* Source, IPortalObject* Destination);
// Clones of the items that answer IPortalObject, in list order.
std::vector<InterfacePtr<IPortalObject>> ClonePortalItems(IInterfaceList& List);

// The class table that tools/portalgen writes: every class with its fields, and accessors
// that reach each field through the class's own interface (for tests and tools).
enum TPortalFieldKind : int {
    pfkText,
    pfkInteger,
    pfkDouble,
    pfkDateTime,
    pfkBoolean,
    pfkObject,
    pfkList,
    pfkEnum
};

struct TPortalFieldInfo {
    const char* Element;
    const char* XsiType;
    TPortalFieldKind Kind;
    // The nested or item class (with its leading T); empty for a scalar.
    const char* ItemClass;
    std::function<void(IPortalObject*, const QVariant&)> Set;
    std::function<QVariant(IPortalObject*)> Get;
    std::function<InterfacePtr<IPortalObject>(IPortalObject*)> Nested;
    std::function<int32_t(IPortalObject*)> Count;
    // The item getter's status and result.
    std::function<HRESULT(IPortalObject*, int32_t, InterfacePtr<IPortalObject>&)> Item;
    std::function<void(IPortalObject*)> Clear;
    std::function<void(IPortalObject*, const InterfacePtr<IInterface>&)> Add;
    std::function<HRESULT(IPortalObject*, int32_t)> Delete;
};

struct TPortalClassInfo {
    QString ClassName;
    QString XMLTypeName;
    QString InterfaceName;
    TGUID IID;
    QString BaseClass;
    bool Registered;
    const TSerializableClass* Class;
    const char* const* OperationNames;
    int OperationCount;
    // The operations the class's interface adds to its base's.
    int OwnOperationCount;
    // The base's fields first, in the order the class writes them.
    std::vector<TPortalFieldInfo> Fields;
};

// Field values as the table's accessors take and give them.
template <class T> T PortalValueFrom(const QVariant& Value) {
    if constexpr (std::is_same_v<T, TDateTime>)
        return TDateTime(Value.toDouble());
    else if constexpr (std::is_same_v<T, QString>)
        return Value.toString();
    else
        return Value.value<T>();
}
inline QVariant PortalValueTo(const QString& Value) {
    return Value;
}
inline QVariant PortalValueTo(int32_t Value) {
    return Value;
}
inline QVariant PortalValueTo(double Value) {
    return Value;
}
inline QVariant PortalValueTo(TDateTime Value) {
    return Value.Value;
}
inline QVariant PortalValueTo(uint8_t Value) {
    return QVariant::fromValue<uint8_t>(Value);
}
