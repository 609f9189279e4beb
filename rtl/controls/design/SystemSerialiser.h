// Object serialisation: TSerializable objects write their values by name to a TSerializer
// and read them back; the serialiser turns typed values into texts and back, and a
// descendant supplies the text store (the base stores nothing and reads nothing).
//
// Value formats, the same whatever the process locale:
//   integers      decimal ("$" or "0x" hexadecimal accepted when reading)
//   floats        15 significant digits, "." decimal point, "E" exponent ("1.17E38"); a ","
//                 decimal point of older files is read as well
//   Booleans      "true" / "false"; reading takes "true" and "1" in any letter case
//   date-times    ISO: 2008-05-17T13:04:09.250Z, date 2008-05-17, time 13:04:09.250Z
//   enumerations  by name, the names given as one text "Low|Medium|High"
//   absent value  the NIL marker (byte 255, "NIL", byte 255), written only on request
//                 (WriteNil, or an empty std::optional): no ordinary value stands for it, so
//                 every value round-trips as itself
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/DateTime.h"

class TSerializer;
class TSerializable;
class TStringList;

// A class reference: its name, its parent, and how to make one.
struct TSerializableClass {
    QString ClassName;
    const TSerializableClass* Parent = nullptr;
    std::function<std::unique_ptr<TSerializable>()> Factory;

    // True for this class and its descendants.
    bool InheritsFrom(const TSerializableClass& Other) const;
};

class TSerializable {
public:
    TSerializable() = default;
    TSerializable(const TSerializable&) = delete;
    TSerializable& operator=(const TSerializable&) = delete;
    // Runs the destruction callback with the object.
    virtual ~TSerializable();

    static const TSerializableClass& StaticClass();
    virtual const TSerializableClass& ClassType() const { return StaticClass(); }

    // Run by CreateSerializable after construction: descendants set their defaults here.
    virtual void Initialize() {}
    virtual void WriteTo(TSerializer& Serializer) { (void)Serializer; }
    virtual void ReadFrom(TSerializer& Serializer) { (void)Serializer; }
    // "XML" followed by the class name.
    virtual QString GetXMLTypeName() const { return QStringLiteral("XML") + ClassType().ClassName; }

    std::function<void(TSerializable*)> OnDestroy;
};

// Makes an object of the class and runs its Initialize.
std::unique_ptr<TSerializable> CreateSerializable(const TSerializableClass& Class);

// A list of serialisable objects of one item class; with the ownership flag it frees its
// items on Clear and on destruction.
class TSerializableList : public TSerializable {
public:
    explicit TSerializableList(const TSerializableClass* ItemClass = nullptr, bool OwnsItems = false);
    ~TSerializableList() override;

    static const TSerializableClass& StaticClass();
    const TSerializableClass& ClassType() const override { return StaticClass(); }

    const TSerializableClass* ItemClass() const { return FItemClass; }
    void SetItemClass(const TSerializableClass* Value) { FItemClass = Value; }
    bool OwnsItems() const { return FOwnsItems; }
    void SetOwnsItems(bool Value) { FOwnsItems = Value; }

    virtual void Clear();
    // Appends a new object of the item class (nothing without one); answers it.
    virtual TSerializable* AddNew();
    // The slot of the item, so it can be replaced in place; nullptr outside the list.
    virtual TSerializable** GetItemRef(int Index);
    // Removes the entry without freeing the item.
    virtual void Delete(int Index);
    virtual void WriteItem(const QString& Name, int Index, TSerializer& Serializer);
    virtual void ReadItem(const QString& Name, int Index, TSerializer& Serializer);

    int GetCount() const { return static_cast<int>(FItems.size()); }
    // Raises EListError outside the list.
    TSerializable* GetItem(int Index) const;
    int Add(TSerializable* Item);
    // Clear with ownership for the duration: readers use it so old items never leak.
    void ClearAndFree();

private:
    const TSerializableClass* FItemClass;
    bool FOwnsItems;
    // Owned only while FOwnsItems is set; the flag can change, so the type cannot say it.
    std::vector<TSerializable*> FItems;
};

// Five bytes: 255, "NIL", 255.
const QString& NilMarker();
constexpr int32_t NilInteger = INT32_MIN;

// The float text of the formats above.
QString SerialFloatToText(double Value);
// Reads "." and "," decimal points; false when the text is not a number.
bool SerialTextToFloat(const QString& Text, double& Value);
// Currency amounts are 64-bit counts of ten-thousandths.
QString SerialCurrencyToText(int64_t Value);
bool SerialTextToCurrency(const QString& Text, int64_t& Value);

enum TSerialDateKind : int { sdkDateTime = 0, sdkDate = 1, sdkTime = 2 };

class TSerializer : public TSerializable {
public:
    TSerializer() = default;

    bool UseISODates = true;
    bool BareNames = false;
    bool DescendantFlag = false;

    // The name up to its first blank when BareNames is set, else the whole text.
    QString GetOpenName(const QString& Name) const;
    // Always the name up to its first blank.
    static QString GetCloseName(const QString& Name);

    // Text-store hooks for text-based descendants.
    virtual void WritePartial(const QString& Text) { (void)Text; }
    virtual void WriteLine(const QString& Text) { (void)Text; }
    virtual void ReadToken(QString& Text) { (void)Text; }
    virtual void ReadRestOfLine(QString& Text) { (void)Text; }
    virtual void PeekToken(QString& Text) { (void)Text; }
    // True at the end of the store.
    virtual bool ReadSourceLine(QString& Line) {
        (void)Line;
        return true;
    }
    virtual bool WriteSourceLine(const QString& Line) {
        (void)Line;
        return false;
    }
    virtual bool WriteSourceText(const QString& Text) {
        (void)Text;
        return false;
    }
    virtual void Error(const QString& Message) { (void)Message; }
    virtual void Flush() {}

    // The NIL marker is never produced here: a value of 0 writes its date.
    virtual QString DateTimeToText(TSerialDateKind Kind, double Value) const;
    // 0 for a text that does not convert.
    virtual double TextToDateTime(const QString& Text, TSerialDateKind Kind) const;

    virtual bool HasValue(const QString& Name) {
        (void)Name;
        return true;
    }
    // Leaves Text unchanged when the store holds nothing under Name.
    virtual void ReadText(const QString& Name, QString& Text) { (void)Name, (void)Text; }
    virtual void WriteText(const QString& Name, const QString& Text) { (void)Name, (void)Text; }

    // The typed reads leave Value unchanged and answer false when the store holds no text
    // for the name, or the NIL marker; otherwise they convert (0 for a text that does not)
    // and answer true. The std::optional forms read the marker as an empty value, and
    // write an empty value as the marker.
    void WriteNil(const QString& Name) { WriteText(Name, NilMarker()); }
    bool IsNil(const QString& Name);

    bool ReadInteger(const QString& Name, int32_t& Value);
    bool ReadInteger(const QString& Name, std::optional<int32_t>& Value);
    void WriteInteger(const QString& Name, int32_t Value);
    void WriteInteger(const QString& Name, const std::optional<int32_t>& Value);
    bool ReadBoolean(const QString& Name, bool& Value);
    bool ReadBoolean(const QString& Name, std::optional<bool>& Value);
    void WriteBoolean(const QString& Name, bool Value);
    void WriteBoolean(const QString& Name, const std::optional<bool>& Value);
    bool ReadSingle(const QString& Name, float& Value);
    void WriteSingle(const QString& Name, float Value);
    bool ReadDouble(const QString& Name, double& Value);
    bool ReadDouble(const QString& Name, std::optional<double>& Value);
    void WriteDouble(const QString& Name, double Value);
    void WriteDouble(const QString& Name, const std::optional<double>& Value);
    bool ReadDateTime(const QString& Name, TDateTime& Value) {
        return ReadDateKind(Name, Value, sdkDateTime);
    }
    void WriteDateTime(const QString& Name, TDateTime Value) { WriteDateKind(Name, Value, sdkDateTime); }
    bool ReadDate(const QString& Name, TDateTime& Value) { return ReadDateKind(Name, Value, sdkDate); }
    void WriteDate(const QString& Name, TDateTime Value) { WriteDateKind(Name, Value, sdkDate); }
    bool ReadTime(const QString& Name, TDateTime& Value) { return ReadDateKind(Name, Value, sdkTime); }
    void WriteTime(const QString& Name, TDateTime Value) { WriteDateKind(Name, Value, sdkTime); }
    // Names is "First|Second|Third"; a name that matches none reads as 0; a value past the
    // last name writes the last name.
    bool ReadEnum(const QString& Name, int& Value, const QString& Names);
    void WriteEnum(const QString& Name, int Value, const QString& Names);
    bool ReadInt64(const QString& Name, int64_t& Value);
    void WriteInt64(const QString& Name, int64_t Value);
    bool ReadCurrency(const QString& Name, int64_t& Value);
    void WriteCurrency(const QString& Name, int64_t Value);

    // Object and list operations: descendants with nested values fill them in.
    virtual void ReadObject(const QString& Name, TSerializable* Object) { (void)Name, (void)Object; }
    virtual void WriteObject(const QString& Name, TSerializable* Object) { (void)Name, (void)Object; }
    virtual std::unique_ptr<TSerializable> ReadNewObject(const QString& Name,
                                                         const TSerializableClass& DefaultClass) {
        (void)Name, (void)DefaultClass;
        return nullptr;
    }
    virtual void WriteTypedObject(const QString& Name, TSerializable* Object) { (void)Name, (void)Object; }
    virtual void WriteItemList(const QString& Name, TSerializableList& List) { (void)Name, (void)List; }
    virtual void ReadItemList(const QString& Name, TSerializableList& List) { (void)Name, (void)List; }
    virtual void ReadList(const QString& Name, TSerializableList& List) { (void)Name, (void)List; }
    virtual void WriteList(const QString& Name, TSerializableList& List) { (void)Name, (void)List; }
    virtual void ReadTypedList(const QString& Name, TSerializableList& List) { (void)Name, (void)List; }
    virtual void WriteTypedList(const QString& Name, TSerializableList& List) { (void)Name, (void)List; }
    virtual void ReadStrings(const QString& Name, TStringList& Strings) { (void)Name, (void)Strings; }
    virtual void WriteStrings(const QString& Name, const TStringList& Strings) { (void)Name, (void)Strings; }
    virtual void WriteStringItems(const QString& Name, const TStringList& Strings) {
        (void)Name, (void)Strings;
    }
    virtual void ReadStringItems(const QString& Name, TStringList& Strings) { (void)Name, (void)Strings; }

private:
    // The stored text, or nothing when absent or empty.
    std::optional<QString> StoredText(const QString& Name);
    bool ReadDateKind(const QString& Name, TDateTime& Value, TSerialDateKind Kind);
    void WriteDateKind(const QString& Name, TDateTime Value, TSerialDateKind Kind);
};

// The class registry: type names with their classes.
void RegisterSerializableClass(const QString& Name, const TSerializableClass& Class);
// The class registered under Name (case counts) when it is DefaultClass or descends from it;
// DefaultClass otherwise.
const TSerializableClass& FindSerializableClass(const QString& Name, const TSerializableClass& DefaultClass);
// The name registered for exactly the object's class; empty for nullptr or none.
QString GetSerializableClassName(const TSerializable* Object);
// The registered names in registration order.
QStringList RegisteredSerializableNames();
// Removes every registration (tests and module shutdown).
void ClearSerializableClasses();

QString Spaces(int Count);
// The text up to its first blank, then of that the part after its first ":".
QString GetUnqualifiedName(const QString& Text);

// Parsers of the ISO forms: 0 for a text that does not convert.
double ISOTextToDate(const QString& Text);
double ISOTextToTime(const QString& Text);
double ISOTextToDateTime(const QString& Text);
