/*
 * Edits constraint records held as text lines, one record per line with fields written as
 * Name=Value between bars. A record is found by its target kind and id; to change a field, its
 * line is split into fields, edited and written back whole. Successful edits set Changed, which
 * nothing here resets.
 */
#include "atlasdesk/documents/ConstraintRecordEdits.h"

#include <utility>
#include <vector>

#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

using TFields = std::vector<std::pair<QString, QString>>;

// The fields of a record line, in order; a comment after ";" is not part of them.
TFields FieldsOf(const QString& Line) {
    // "Record=Constraint | TargetId = P1 ; note" gives Record with Constraint and TargetId with
    // P1. Pieces without "=" are skipped, and a value may itself hold "=", since only the first
    // one splits.
    TFields fields;
    const QString text = Line.section(u';', 0, 0);
    for (const QString& part : text.split(u'|')) {
        const int equals = int(part.indexOf(u'='));
        if (equals < 0) continue;
        fields.emplace_back(part.left(equals).trimmed(), part.mid(equals + 1).trimmed());
    }
    return fields;
}

// The first field of that name counts; an absent field reads the same as an empty one.
QString ValueOf(const TFields& Fields, const QString& Name) {
    for (const auto& [name, value] : Fields)
        if (StringsEqual(name, Name)) return value;
    return QString();
}

// Spacing is made uniform here, so an edited line may differ from its old text in more than the
// edited field.
QString LineOf(const TFields& Fields) {
    QStringList parts;
    for (const auto& [name, value] : Fields)
        parts << name + u'=' + value;
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// Returns the first match, as an index that holds only until lines are added or removed.
int TConstraintRecordEdits::FindRecord(const QString& TargetKind, const QString& TargetId) const {
    for (int i = 0; i < Lines.size(); ++i) {
        const TFields fields = FieldsOf(Lines[i]);
        if (StringsEqual(ValueOf(fields, QStringLiteral("Record")), QStringLiteral("Constraint")) &&
            StringsEqual(ValueOf(fields, QStringLiteral("TargetKind")), TargetKind) &&
            StringsEqual(ValueOf(fields, QStringLiteral("TargetId")), TargetId))
            return i;
    }
    return -1;
}

void TConstraintRecordEdits::AddRecord(const QString& TargetKind, const QString& TargetId) {
    // An existing record is left as it is and Changed is not touched, so repeated calls add no
    // duplicates.
    if (FindRecord(TargetKind, TargetId) >= 0) return;
    // The file header has to be the first line, so it is added only to an empty list.
    if (Lines.isEmpty()) Lines << QStringLiteral("Record=FileHeader | Id=JKW Constraints v1.0");
    Lines << LineOf({{QStringLiteral("Record"), QStringLiteral("Constraint")},
                     {QStringLiteral("TargetKind"), TargetKind},
                     {QStringLiteral("TargetId"), TargetId}});
    Changed = true;
}

bool TConstraintRecordEdits::RemoveRecord(const QString& TargetKind, const QString& TargetId) {
    const int index = FindRecord(TargetKind, TargetId);
    if (index < 0) return false;
    Lines.removeAt(index);
    Changed = true;
    return true;
}

void TConstraintRecordEdits::SetValue(const QString& TargetKind, const QString& TargetId, const QString& Name,
                                      const QString& Value) {
    // Creates the record first where there is none, since the field edit needs a line to work on.
    AddRecord(TargetKind, TargetId);
    const int index = FindRecord(TargetKind, TargetId);
    TFields fields = FieldsOf(Lines[index]);
    bool found = false;
    // There is no early exit: if a name occurs twice, both fields get the value.
    for (auto& [name, value] : fields)
        if (StringsEqual(name, Name)) {
            value = Value;
            found = true;
        }
    if (!found) fields.emplace_back(Name, Value);
    Lines[index] = LineOf(fields);
    Changed = true;
}

bool TConstraintRecordEdits::RemoveValue(const QString& TargetKind, const QString& TargetId,
                                         const QString& Name) {
    const int index = FindRecord(TargetKind, TargetId);
    if (index < 0) return false;
    TFields fields = FieldsOf(Lines[index]);
    const auto before = fields.size();
    std::erase_if(fields, [&](const auto& field) { return StringsEqual(field.first, Name); });
    // Nothing was erased, so the line keeps its exact text and Changed its state.
    if (fields.size() == before) return false;
    Lines[index] = LineOf(fields);
    Changed = true;
    return true;
}

} // namespace atlasdesk
