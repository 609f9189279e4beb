/*
 * Keeps a linked list of variant rows behind both a dataset-style cursor and a Qt table model.
 * Open checks the field types and starts an empty table; the cursor calls then move FCurrent, and
 * the field calls read or write the record it points at. While records exist, FCurrent points at
 * one of them; it is the end iterator just when the list is empty. FBof and FEof tell that the
 * cursor was sent to an end or tried to step past it. Changes to the rows are bracketed by the
 * model's begin and end calls, so attached views follow.
 */
#include "atlasdesk/bom/MemTable.h"

#include <iterator>

#include <QDateTime>

namespace atlasdesk {

// FRecords is declared before FCurrent in the class, so the list exists when its end iterator is
// taken.
TMemoryTable::TMemoryTable(QObject* Parent)
    : QAbstractTableModel(Parent)
    , FCurrent(FRecords.end()) {}

TMemoryTable::~TMemoryTable() = default;

// The types are checked before anything changes, so a refused layout leaves the table closed. On
// an open table the call does nothing and the records stay.
void TMemoryTable::Open() {
    if (FActive) return;
    for (const TFieldDef& field : FieldDefs) {
        switch (field.DataType) {
        case ftString:
        case ftSmallint:
        case ftWord:
        case ftInteger:
        case ftBoolean:
        case ftFloat:
        case ftCurrency:
        case ftDate:
        case ftTime:
        case ftDateTime:
            break;
        default:
            throw TMemoryTableError(
                QStringLiteral("Fieldtype of Field \"%1\" not supported!").arg(field.Name));
        }
    }
    beginResetModel();
    FRecords.clear();
    FCurrent = FRecords.end();
    FBof = FEof = true;
    // Set before endResetModel, because views ask for the row count again on that signal and
    // rowCount gives 0 for an inactive table.
    FActive = true;
    endResetModel();
}

void TMemoryTable::Close() {
    if (!FActive) return;
    beginResetModel();
    FRecords.clear();
    FCurrent = FRecords.end();
    FBof = FEof = true;
    FActive = false;
    endResetModel();
}

void TMemoryTable::RequireActive() const {
    if (!FActive) throw ::EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

int32_t TMemoryTable::RecordCount() const {
    RequireActive();
    return int32_t(FRecords.size());
}

int32_t TMemoryTable::RecNo() const {
    if (!FActive || FCurrent == FRecords.end()) return 0;
    return int32_t(std::distance(FRecords.begin(), TRecords::const_iterator(FCurrent))) + 1;
}

void TMemoryTable::SetRecNo(int32_t Value) {
    RequireActive();
    const int32_t n = Value - 1;
    if (n < 0 || n >= int32_t(FRecords.size()))
        throw TMemoryTableError(QStringLiteral("Invalid record number (%1)").arg(n));
    FCurrent = std::next(FRecords.begin(), n);
    FBof = FEof = false;
}

void TMemoryTable::First() {
    RequireActive();
    FCurrent = FRecords.begin();
    FBof = true;
    FEof = FRecords.empty();
}

void TMemoryTable::Last() {
    RequireActive();
    FCurrent = FRecords.empty() ? FRecords.end() : std::prev(FRecords.end());
    FEof = true;
    FBof = FRecords.empty();
}

// From the state First leaves, the first Next only clears FBof and stays on record one. With
// records A and B, First and three calls of Next give A, then B, then B with FEof set; a fourth
// call throws.
void TMemoryTable::Next() {
    RequireActive();
    if (FEof) throw TMemoryTableError(QStringLiteral("Next method failed"));
    if (!FBof) {
        if (FCurrent != FRecords.end() && std::next(FCurrent) != FRecords.end())
            ++FCurrent;
        else
            FEof = true;
    }
    FBof = false;
}

// The mirror of Next: after Last the first call stays on the last record, and stepping back from
// record one sets FBof without moving.
void TMemoryTable::Prior() {
    RequireActive();
    if (FBof) throw TMemoryTableError(QStringLiteral("Prev method failed"));
    if (!FEof) {
        if (FCurrent != FRecords.begin())
            --FCurrent;
        else
            FBof = true;
    }
    FEof = false;
}

void TMemoryTable::Append() {
    RequireActive();
    const int row = int(FRecords.size());
    beginInsertRows(QModelIndex(), row, row);
    FCurrent = FRecords.insert(FRecords.end(), TRecord(FieldDefs.size()));
    FBof = FEof = false;
    endInsertRows();
}

void TMemoryTable::Insert() {
    RequireActive();
    const int row = FCurrent == FRecords.end() ? 0 : RecNo() - 1;
    beginInsertRows(QModelIndex(), row, row);
    FCurrent =
        FRecords.insert(FCurrent == FRecords.end() ? FRecords.begin() : FCurrent, TRecord(FieldDefs.size()));
    FBof = FEof = false;
    endInsertRows();
}

void TMemoryTable::Delete() {
    RequireActive();
    if (FCurrent == FRecords.end()) throw ::EDatabaseError(QStringLiteral("No records"));
    const int row = RecNo() - 1;
    beginRemoveRows(QModelIndex(), row, row);
    // Worked out before the erase, which invalidates FCurrent. Of A, B and C, deleting C makes B
    // current, while deleting B makes C current.
    const bool wasLast = std::next(FCurrent) == FRecords.end();
    auto next = FRecords.erase(FCurrent);
    FCurrent = FRecords.empty() ? FRecords.end() : wasLast ? std::prev(FRecords.end()) : next;
    FBof = FEof = FRecords.empty();
    endRemoveRows();
}

// The bookmark is the address of the record inside its list node. List nodes do not move, so it
// survives inserts and deletes of other records.
TMemoryTable::TBookmark TMemoryTable::Bookmark() const {
    return FActive && FCurrent != FRecords.end() ? static_cast<TBookmark>(&*FCurrent) : nullptr;
}

void TMemoryTable::GotoBookmark(TBookmark Value) {
    RequireActive();
    for (auto it = FRecords.begin(); it != FRecords.end(); ++it)
        if (static_cast<TBookmark>(&*it) == Value) {
            FCurrent = it;
            FBof = FEof = false;
            return;
        }
    throw TMemoryTableError(QStringLiteral("Bookmark %1 not found!")
                                .arg(quintptr(Value), QT_POINTER_SIZE * 2, 16, QLatin1Char('0')));
}

const TFieldDef& TMemoryTable::Field(int32_t FieldNo) const {
    if (FieldNo < 1 || FieldNo > int32_t(FieldDefs.size()))
        throw TMemoryTableError(QStringLiteral("Invalid field index (%1)").arg(FieldNo));
    return FieldDefs[size_t(FieldNo - 1)];
}

// Letter case is ignored and the first match wins. The 0 for an unknown name lies below the range
// Field accepts, so using it as a field number throws.
int32_t TMemoryTable::FieldNo(const QString& Name) const {
    for (size_t i = 0; i < FieldDefs.size(); ++i)
        if (FieldDefs[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return int32_t(i + 1);
    return 0;
}

// Strings are cut to Field.Size characters: size 3 keeps "ABC" of "ABCD". Date and time types take
// the default branch and are held as doubles, like floats.
QVariant TMemoryTable::Stored(const TFieldDef& Field, const QVariant& Value) const {
    if (!Value.isValid() || Value.isNull()) return QVariant();
    switch (Field.DataType) {
    case ftString:
        return Value.toString().left(Field.Size);
    case ftSmallint:
        return QVariant::fromValue(int16_t(Value.toInt()));
    case ftWord:
        return QVariant::fromValue(uint16_t(Value.toUInt()));
    case ftInteger:
        return QVariant::fromValue(int32_t(Value.toInt()));
    case ftBoolean:
        return Value.toBool();
    default:
        return Value.toDouble();
    }
}

QVariant TMemoryTable::FieldValue(int32_t FieldNo) const {
    RequireActive();
    // Called for its range check alone; the result is dropped.
    Field(FieldNo);
    if (FCurrent == FRecords.end() || FBof && FEof) return QVariant();
    return (*FCurrent)[size_t(FieldNo - 1)];
}

void TMemoryTable::SetFieldValue(int32_t FieldNo, const QVariant& Value) {
    RequireActive();
    const TFieldDef& field = Field(FieldNo);
    if (FCurrent == FRecords.end())
        throw ::EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (ReadOnly || field.ReadOnly)
        throw TMemoryTableError(QStringLiteral("Field \"%1\" is read-only").arg(field.Name));
    (*FCurrent)[size_t(FieldNo - 1)] = Stored(field, Value);
    const QModelIndex at = index(RecNo() - 1, FieldNo - 1);
    emit dataChanged(at, at);
}

int TMemoryTable::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() || !FActive ? 0 : int(FRecords.size());
}

int TMemoryTable::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FieldDefs.size());
}

QVariant TMemoryTable::data(const QModelIndex& Index, int Role) const {
    // The column is checked against FieldDefs and not against the record's own length, so
    // FieldDefs must keep its size while the table is open.
    if (!FActive || !Index.isValid() || Index.row() >= int(FRecords.size()) ||
        Index.column() >= int(FieldDefs.size()) || (Role != Qt::DisplayRole && Role != Qt::EditRole))
        return QVariant();
    // The list is walked, as for a record number.
    const TRecord& record = *std::next(FRecords.begin(), Index.row());
    return record[size_t(Index.column())];
}

QVariant TMemoryTable::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
        Section < int(FieldDefs.size()))
        return FieldDefs[size_t(Section)].Name;
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

} // namespace atlasdesk
