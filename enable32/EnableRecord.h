// EnableRecord: a value of a record type ("Type ... End Type"): its fields in their declared
// order, reached by name (letter case ignored) as properties. A record is a value, as a
// number is: CopyRecords gives a copy of one (of the records in it, and in an array, too),
// which the program takes wherever it assigns one variable's record to another.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "rtl/script/DCScriptObject.h"

namespace enable32 {

class TEnableRecord final : public TScriptObject {
public:
    using TFields = std::vector<std::pair<QString, TScriptValue>>;
    TEnableRecord(QString TypeName, TFields Fields)
        : FTypeName(std::move(TypeName))
        , FFields(std::move(Fields)) {}

    int32_t GetIDOfName(const QString& Name) override;
    TScriptResult Invoke(int32_t DispId, uint16_t Flags, std::vector<TScriptValue>& Args,
                         TScriptValue* Result, TExcepInfo* Info) override;

    const QString& TypeName() const { return FTypeName; }
    const TFields& Fields() const { return FFields; }

private:
    QString FTypeName;
    TFields FFields;
};

// Value with every record in it copied; other values as they are.
TScriptValue CopyRecords(const TScriptValue& Value);

// The array (of any depth) with each element that holds nothing (a new one) a copy of
// Prototype; the records it holds already stay.
TScriptValue FillWithRecords(const TScriptValue& Array, const TScriptValue& Prototype);

// What the debugger shows of a record: its type and fields ("TPoint {X=3, Name=p}"),
// a record in a field by its type's name alone; empty for a value that is no record.
QString RecordText(const TScriptValue& Value);

} // namespace enable32
