/*
 * Serves record fields to scripts through dispatch and copies records by value. A script's access
 * takes two steps: GetIDOfName turns a name into the field's position, and Invoke uses that
 * position to read or write. Positions stay valid because Invoke changes values in place and never
 * adds, removes or reorders fields. The free functions walk arrays and records recursively and
 * build new values, leaving their arguments unchanged.
 */
#include "enable32/EnableRecord.h"

namespace enable32 {

namespace {

// The pointer is borrowed from the object Value holds and must not outlive it. Null means any
// other kind of value, or an object that isn't a record.
const TEnableRecord* RecordOf(const TScriptValue& Value) {
    const TScriptValue& v = Value.Deref();
    if (v.Kind() != TScriptValue::vkObject) return nullptr;
    // Records are made and read in this library only, so the cast stays inside one module.
    return dynamic_cast<const TEnableRecord*>(v.AsObject().get());
}

} // namespace

// With fields X and Y, "y" gives 1. If two names differ only in case, the first one is found.
int32_t TEnableRecord::GetIDOfName(const QString& Name) {
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].first.compare(Name, Qt::CaseInsensitive) == 0) return int32_t(i);
    return cUnknownDispID;
}

TScriptResult TEnableRecord::Invoke(int32_t DispId, uint16_t Flags, std::vector<TScriptValue>& Args,
                                    TScriptValue* Result, TExcepInfo* Info) {
    if (DispId < 0 || size_t(DispId) >= FFields.size()) {
        if (Info)
            Info->Description = QStringLiteral("The record of type %1 has no such field").arg(FTypeName);
        return DISP_E_MEMBERNOTFOUND;
    }
    // Arguments come last first: a put's value first, then the indexes of an array field
    // ("r.Tags(1) = v"), the first index last.
    const bool put = (Flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // Without this, a put would have no Args.front() to store.
    if (put && Args.empty()) return DISP_E_BADPARAMCOUNT;
    TScriptValue* target = &FFields[size_t(DispId)].second;
    // Each index goes one array deeper. For "r.Tags(1) = v" Args is {v, 1}: only Args[1] is used
    // as an index and the loop stops before the value. A read of "r.Grid(2, 3)" has {3, 2} and
    // applies 2, then 3.
    for (size_t i = Args.size(); i-- > (put ? 1u : 0u);) {
        TScriptArray* items = target->Deref().MutableArray();
        const int64_t index = Args[i].Deref().AsInteger();
        if (!items || index < 0 || uint64_t(index) >= items->size()) {
            if (Info) Info->Description = QStringLiteral("Subscript out of range: %1").arg(index);
            return DISP_E_EXCEPTION;
        }
        target = &(*items)[size_t(index)];
    }
    // Replaces the slot itself with the dereferenced value. A record is not copied here, so the
    // stored one is the same object as the caller's.
    if (put) *target = Args.front().Deref();
    if (Result) *Result = target->Deref();
    return S_SCRIPT_OK;
}

TScriptValue CopyRecords(const TScriptValue& Value) {
    const TScriptValue& v = Value.Deref();
    if (v.Kind() == TScriptValue::vkArray) {
        TScriptArray items;
        items.reserve(v.AsArray().size());
        for (const TScriptValue& item : v.AsArray())
            items.push_back(CopyRecords(item));
        return TScriptValue(std::move(items));
    }
    const TEnableRecord* record = RecordOf(v);
    // Other objects are returned as they are, so the copy still shares them with the source.
    if (!record) return v;
    TEnableRecord::TFields fields;
    fields.reserve(record->Fields().size());
    // Field values are copied recursively: a record holding two records yields three new ones.
    for (const auto& [name, value] : record->Fields())
        fields.emplace_back(name, CopyRecords(value));
    return TScriptValue(
        TScriptObjectPtr(std::make_shared<TEnableRecord>(record->TypeName(), std::move(fields))));
}

QString RecordText(const TScriptValue& Value) {
    const TEnableRecord* record = RecordOf(Value);
    if (!record) return QString();
    QStringList fields;
    for (const auto& [name, value] : record->Fields()) {
        const TScriptValue& v = value.Deref();
        QString text;
        // Must come before the vkObject test, since a record is an object too. Naming only the
        // type also keeps the text from descending into nested records.
        if (const TEnableRecord* inner = RecordOf(v))
            text = inner->TypeName();
        else if (v.Kind() == TScriptValue::vkArray)
            text = QStringLiteral("(array)");
        else if (v.Kind() == TScriptValue::vkObject)
            text = QStringLiteral("(object)");
        else if (v.Kind() == TScriptValue::vkBoolean)
            text = v.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
        else if (!v.IsEmpty() && !v.IsNull())
            text = v.AsText();
        fields << name + u'=' + text;
    }
    return record->TypeName() + QStringLiteral(" {") + fields.join(QLatin1String(", ")) + u'}';
}

TScriptValue FillWithRecords(const TScriptValue& Array, const TScriptValue& Prototype) {
    const TScriptValue& v = Array.Deref();
    // Only Empty is filled; Null, numbers and existing records stay. Each gap gets its own copy,
    // so changing one element doesn't change another: {Empty, r, {Empty}} becomes {new, r, {new}}.
    if (v.Kind() != TScriptValue::vkArray) return v.IsEmpty() ? CopyRecords(Prototype) : v;
    TScriptArray items;
    items.reserve(v.AsArray().size());
    for (const TScriptValue& item : v.AsArray())
        items.push_back(FillWithRecords(item, Prototype));
    return TScriptValue(std::move(items));
}

} // namespace enable32
