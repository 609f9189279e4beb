#include "rtl/deviceforms/BaseDataset.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/DateTime.h"

namespace {

constexpr int32_t cInfoSize = 12;
constexpr int32_t cInfoRecordIndex = 0;
constexpr int32_t cInfoBookmark = 4;
constexpr int32_t cInfoFlag = 8;

bool IsBlob(TFieldType Type) {
    return Type == ftMemo || Type == ftGraphic;
}

template <class T> T LoadAt(const char* P) {
    T value;
    std::memcpy(&value, P, sizeof value);
    return value;
}
template <class T> void StoreAt(char* P, T Value) {
    std::memcpy(P, &Value, sizeof Value);
}

// Restores the state on every path.
class TStateSwitch {
public:
    TStateSwitch(TDataSetState& AState, TDataSetState ANew)
        : FState(AState)
        , FOld(AState) {
        FState = ANew;
    }
    ~TStateSwitch() { FState = FOld; }

private:
    TDataSetState& FState;
    TDataSetState FOld;
};

// Bytes that field access copies as they are for the fixed-size types; 0 for the others.
int32_t FixedCopySize(TFieldType Type) {
    switch (Type) {
    case ftSmallint: // its slot is filled like the others, so it is handed over too
    case ftInteger:
    case ftDate:
    case ftTime:
        return 4;
    case ftBoolean:
        return 2;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return 8;
    default:
        return 0;
    }
}

// Milliseconds since 0001-01-01 (the fields' time-stamp form) and days since 1899-12-30.
constexpr double cDaysBefore1899 = 693594.0;
constexpr double cMsPerDay = 86400000.0;

} // namespace

int32_t FieldSlotSize(const TFieldDef& Field) {
    switch (Field.DataType) {
    case ftString:
        return Field.Size + 1;
    case ftDateTime:
        return 8;
    case ftMemo:
    case ftGraphic:
        return 4; // the index of the buffer's stream
    default:
        return FixedCopySize(Field.DataType);
    }
}

int32_t FieldDataSize(const TFieldDef& Field) {
    return IsBlob(Field.DataType) ? 0 : FieldSlotSize(Field);
}

// ---------------------------------------------------------------------------------------
// Blob streams

TGXBlobStream::TGXBlobStream(TGXBaseDataset& ADataSet, int32_t AField, TBlobStreamMode AMode)
    : FDataSet(ADataSet)
    , FField(AField)
    , FMode(AMode) {
    setBuffer(&FContent);
    if (FMode == bmRead || FMode == bmReadWrite) {
        if (TRecordBuffer* buffer = FDataSet.GetActiveRecordBuffer()) {
            if (QByteArray* stored = FDataSet.BlobOf(*buffer, FField)) FContent = *stored;
        }
    }
    open(FMode == bmRead ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    seek(0);
}

TGXBlobStream::~TGXBlobStream() {
    if (!FModified) return;
    if (TRecordBuffer* buffer = FDataSet.GetActiveRecordBuffer()) {
        if (QByteArray* stored = FDataSet.BlobOf(*buffer, FField)) *stored = FContent;
    }
    FModified = false;
}

qint64 TGXBlobStream::writeData(const char* Data, qint64 Length) {
    FModified = true;
    return QBuffer::writeData(Data, Length);
}

// ---------------------------------------------------------------------------------------
// Opening and closing

TGXBaseDataset::TGXBaseDataset(QObject* AOwner)
    : QAbstractTableModel(AOwner) {}

TGXBaseDataset::~TGXBaseDataset() = default;

void TGXBaseDataset::Open() {
    if (FOpened) return;
    if (!DoOpen()) return;
    beginResetModel();
    FFieldDefs.clear();
    DoCreateFieldDefs();
    FFields = FFieldDefs;
    FOpened = true;
    FState = dsBrowse;
    GetRecordSize(); // remembers the calculated area's offset
    FActiveBuffer = AllocRecordBuffer();
    FTempBuffer = AllocRecordBuffer();
    FRowBuffer = AllocRecordBuffer();
    FRowBufferRow = -1;
    RebuildFilteredRows();
    endResetModel();
    First();
}

void TGXBaseDataset::Close() {
    if (!FOpened) return;
    beginResetModel();
    for (auto* buffer : {&FActiveBuffer, &FTempBuffer, &FRowBuffer})
        if (*buffer) {
            FreeRecordResources(**buffer);
            buffer->reset();
        }
    FHasActive = false;
    FEof = FBof = true;
    FFilteredRows.clear();
    DoClose();
    FOpened = false;
    FState = dsInactive;
    FFields.clear();
    endResetModel();
}

int32_t TGXBaseDataset::FieldIndex(const QString& Name) const {
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return int32_t(i);
    return -1;
}

// ---------------------------------------------------------------------------------------
// Sizes and offsets

int32_t TGXBaseDataset::GetDataSize() const {
    int32_t size = 0;
    for (const TFieldDef& field : FFields)
        if (!field.Calculated) size += FieldSlotSize(field);
    return size;
}

int32_t TGXBaseDataset::CalcFieldsSize() const {
    int32_t size = 0;
    for (const TFieldDef& field : FFields)
        if (field.Calculated) size += 1 + FieldDataSize(field);
    return size;
}

int32_t TGXBaseDataset::GetRecordSize() const {
    const int32_t size = GetDataSize() + cInfoSize + CalcFieldsSize();
    const_cast<TGXBaseDataset*>(this)->FCalcFieldsOffset = GetDataSize() + cInfoSize;
    return size & 0xFFFF;
}

// Walks the fields by name on every call, as field positions may change between opens.
int32_t TGXBaseDataset::GetFieldOffset(int32_t Field) const {
    if (Field < 0 || size_t(Field) >= FFields.size()) return 0;
    const TFieldDef& target = FFields[size_t(Field)];
    int32_t offset = 0;
    if (target.Calculated) {
        for (int32_t i = 0; i < Field; ++i)
            if (FFields[size_t(i)].Calculated) offset += 1 + FieldDataSize(FFields[size_t(i)]);
        return offset;
    }
    for (int32_t i = 0; i < Field; ++i)
        if (!FFields[size_t(i)].Calculated) offset += FieldSlotSize(FFields[size_t(i)]);
    return offset;
}

QByteArray* TGXBaseDataset::BlobOf(TRecordBuffer& Buffer, int32_t Field) {
    const uint32_t index = LoadAt<uint32_t>(Slot(Buffer, Field));
    return index > 0 && index <= Buffer.Blobs.size() ? Buffer.Blobs[index - 1].get() : nullptr;
}

char* TGXBaseDataset::Slot(TRecordBuffer& Buffer, int32_t Field) {
    const TFieldDef& field = FFields[size_t(Field)];
    const int32_t base = field.Calculated ? FCalcFieldsOffset : 0;
    return Buffer.Bytes.data() + base + GetFieldOffset(Field);
}

// ---------------------------------------------------------------------------------------
// Record buffers

std::unique_ptr<TRecordBuffer> TGXBaseDataset::AllocRecordBuffer() {
    auto buffer = std::make_unique<TRecordBuffer>();
    buffer->Bytes = QByteArray(GetRecordSize(), '\0');
    CreateBlobStreams(*buffer);
    return buffer;
}

void TGXBaseDataset::InternalInitRecord(TRecordBuffer& Buffer) {
    FreeRecordResources(Buffer);
    Buffer.Bytes.fill('\0');
    CreateBlobStreams(Buffer);
}

void TGXBaseDataset::CreateBlobStreams(TRecordBuffer& Buffer) {
    for (size_t i = 0; i < FFields.size(); ++i) {
        if (!IsBlob(FFields[i].DataType) || FFields[i].Calculated) continue;
        Buffer.Blobs.push_back(std::make_unique<QByteArray>());
        StoreAt<uint32_t>(Slot(Buffer, int32_t(i)), uint32_t(Buffer.Blobs.size()));
    }
}

void TGXBaseDataset::FreeBlobStreams(TRecordBuffer& Buffer) {
    for (size_t i = 0; i < FFields.size(); ++i)
        if (IsBlob(FFields[i].DataType) && !FFields[i].Calculated)
            StoreAt<uint32_t>(Slot(Buffer, int32_t(i)), 0);
    Buffer.Blobs.clear();
}

void TGXBaseDataset::FreeRecordResources(TRecordBuffer& Buffer) {
    FreeBlobStreams(Buffer);
    DoFreeRecord(BufferRecordIndex(Buffer));
    Buffer.Bookmark.clear();
    StoreAt<uint32_t>(Buffer.Bytes.data() + GetDataSize() + cInfoBookmark, 0);
}

int32_t TGXBaseDataset::BufferRecordIndex(const TRecordBuffer& Buffer) const {
    return LoadAt<int32_t>(Buffer.Bytes.constData() + GetDataSize() + cInfoRecordIndex);
}
void TGXBaseDataset::SetBufferRecordIndex(TRecordBuffer& Buffer, int32_t RecordIndex) {
    StoreAt<int32_t>(Buffer.Bytes.data() + GetDataSize() + cInfoRecordIndex, RecordIndex);
}
TBookmarkFlag TGXBaseDataset::GetBookmarkFlag(const TRecordBuffer& Buffer) const {
    return TBookmarkFlag(uint8_t(Buffer.Bytes.at(GetDataSize() + cInfoFlag)));
}
void TGXBaseDataset::SetBookmarkFlag(TRecordBuffer& Buffer, TBookmarkFlag Flag) {
    Buffer.Bytes[GetDataSize() + cInfoFlag] = char(Flag);
}

TRecordBuffer* TGXBaseDataset::GetActiveRecordBuffer() {
    switch (FState) {
    case dsBrowse:
        if (FWorkBuffer) return FWorkBuffer;
        return FHasActive ? FActiveBuffer.get() : nullptr;
    case dsEdit:
    case dsInsert:
    case dsCalcFields:
        return FWorkBuffer ? FWorkBuffer : FActiveBuffer.get();
    case dsFilter:
        return FTempBuffer.get();
    default:
        return nullptr;
    }
}

void TGXBaseDataset::ReadRecordToBuffer(TRecordBuffer& Buffer) {
    SetBookmarkFlag(Buffer, bfCurrent);
    SetBufferRecordIndex(Buffer, GetRecordIndex());
    if (GetBookmarkSize() <= 0) {
        Buffer.Bookmark.clear();
    } else {
        Buffer.Bookmark = QByteArray(GetBookmarkSize(), '\0');
        GetBookmarkForRecord(BufferRecordIndex(Buffer), Buffer.Bookmark);
    }
    StoreAt<uint32_t>(Buffer.Bytes.data() + GetDataSize() + cInfoBookmark, Buffer.Bookmark.isEmpty() ? 0 : 1);
    DoBeforeGetFieldValue();
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TFieldDef& field = FFields[i];
        if (field.Calculated) continue;
        char* slot = Slot(Buffer, int32_t(i));
        if (IsBlob(field.DataType)) {
            if (QByteArray* stream = BlobOf(Buffer, int32_t(i))) {
                stream->clear();
                GetBlobField(int32_t(i), *stream);
            }
            continue;
        }
        if (FieldSlotSize(field) == 0) continue;
        const QVariant value = GetFieldValue(int32_t(i));
        switch (field.DataType) {
        case ftString: {
            const QByteArray text = value.toString().left(field.Size).toUtf8().left(field.Size);
            std::memset(slot, 0, size_t(field.Size) + 1);
            std::memcpy(slot, text.constData(), size_t(text.size()));
            break;
        }
        case ftSmallint:
        case ftInteger:
        case ftDate:
        case ftTime:
            StoreAt<int32_t>(slot, value.toInt());
            break;
        case ftBoolean:
            StoreAt<int16_t>(slot, value.toBool() ? 1 : 0);
            break;
        default: // the floating-point types
            StoreAt<double>(slot, value.toDouble());
            break;
        }
    }
    DoAfterGetFieldValue();
}

void TGXBaseDataset::WriteRecordFromBuffer(TRecordBuffer& Buffer) {
    for (size_t i = 0; i < FFields.size(); ++i) {
        const TFieldDef& field = FFields[i];
        if (field.Calculated) continue;
        if (IsBlob(field.DataType)) {
            if (QByteArray* stream = BlobOf(Buffer, int32_t(i))) SetBlobField(int32_t(i), *stream);
            continue;
        }
        if (FieldSlotSize(field) == 0) continue;
        SetFieldValue(int32_t(i), BufferValue(Buffer, int32_t(i)));
    }
}

QVariant TGXBaseDataset::BufferValue(TRecordBuffer& Buffer, int32_t Field) {
    const TFieldDef& field = FFields[size_t(Field)];
    const char* slot = Slot(Buffer, Field);
    if (field.Calculated) {
        if (slot[0] == 0) return QVariant();
        ++slot;
    }
    switch (field.DataType) {
    case ftString:
        return QString::fromUtf8(slot, qsizetype(strnlen(slot, size_t(field.Size))));
    case ftSmallint:
    case ftInteger:
    case ftDate:
    case ftTime:
        return LoadAt<int32_t>(slot);
    case ftBoolean:
        return LoadAt<int16_t>(slot) != 0;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDateTime:
        return LoadAt<double>(slot);
    case ftMemo:
    case ftGraphic: {
        const QByteArray* stream = BlobOf(Buffer, Field);
        if (!stream) return QVariant();
        return field.DataType == ftMemo ? QVariant(QString::fromUtf8(*stream)) : QVariant(*stream);
    }
    default:
        return QVariant();
    }
}

// ---------------------------------------------------------------------------------------
// Field data

bool TGXBaseDataset::GetFieldData(int32_t Field, void* Destination) {
    if (!FOpened || Field < 0 || size_t(Field) >= FFields.size()) return false;
    TRecordBuffer* buffer = GetActiveRecordBuffer();
    if (!buffer) return false;
    if (!Destination) return true;
    const TFieldDef& field = FFields[size_t(Field)];
    const char* slot = Slot(*buffer, Field);
    if (field.Calculated) {
        if (slot[0] == 0) return false;
        std::memcpy(Destination, slot + 1, size_t(FieldDataSize(field)));
        return true;
    }
    if (field.DataType == ftString) {
        std::memcpy(Destination, slot, strnlen(slot, size_t(field.Size)) + 1);
    } else if (field.DataType == ftDateTime) {
        const double ms = (LoadAt<double>(slot) + cDaysBefore1899) * cMsPerDay;
        std::memcpy(Destination, &ms, 8);
    } else if (const int32_t size = FixedCopySize(field.DataType)) {
        std::memcpy(Destination, slot, size_t(size));
    }
    return true;
}

void TGXBaseDataset::SetFieldData(int32_t Field, const void* Source) {
    if (!FOpened || Field < 0 || size_t(Field) >= FFields.size() || !Source) return;
    TRecordBuffer* buffer = GetActiveRecordBuffer();
    if (!buffer) return;
    const TFieldDef& field = FFields[size_t(Field)];
    char* slot = Slot(*buffer, Field);
    if (field.Calculated) {
        slot[0] = 1;
        std::memcpy(slot + 1, Source, size_t(FieldDataSize(field)));
    } else {
        if (field.DataType == ftString) {
            const char* text = static_cast<const char*>(Source);
            std::memset(slot, 0, size_t(field.Size) + 1);
            std::memcpy(slot, text, strnlen(text, size_t(field.Size)));
        } else if (field.DataType == ftDateTime) {
            StoreAt<double>(slot,
                            LoadAt<double>(static_cast<const char*>(Source)) / cMsPerDay - cDaysBefore1899);
        } else if (const int32_t size = FixedCopySize(field.DataType)) {
            std::memcpy(slot, Source, size_t(size));
        }
    }
    if (FState != dsCalcFields && FState != dsFilter && FState != dsNewValue) emit FieldChanged(Field);
}

void TGXBaseDataset::SetFieldDataFromVariant(int32_t Field, const QVariant& Value) {
    const TFieldDef& field = FFields[size_t(Field)];
    if (field.DataType == ftString) {
        const QByteArray text = Value.toString().toUtf8();
        SetFieldData(Field, text.constData());
    } else if (field.DataType == ftBoolean) {
        const int16_t flag = Value.toBool() ? 1 : 0;
        SetFieldData(Field, &flag);
    } else if (field.DataType == ftDateTime || FixedCopySize(field.DataType) == 8) {
        const double number = field.DataType == ftDateTime ? (Value.toDouble() + cDaysBefore1899) * cMsPerDay
                                                           : Value.toDouble();
        SetFieldData(Field, &number);
    } else if (FixedCopySize(field.DataType) == 4) {
        const int32_t number = Value.toInt();
        SetFieldData(Field, &number);
    }
}

std::unique_ptr<TGXBlobStream> TGXBaseDataset::CreateBlobStream(int32_t Field, TBlobStreamMode Mode) {
    if (Field < 0 || size_t(Field) >= FFields.size() || !IsBlob(FFields[size_t(Field)].DataType))
        throw EDatabaseError(QStringLiteral("Field %1 is not a memo or graphic field").arg(Field));
    return std::make_unique<TGXBlobStream>(*this, Field, Mode);
}

// ---------------------------------------------------------------------------------------
// Records

void TGXBaseDataset::ClearCalcFields(TRecordBuffer& Buffer) {
    const int32_t size = CalcFieldsSize();
    if (size > 0) std::memset(Buffer.Bytes.data() + FCalcFieldsOffset, 0, size_t(size));
}

void TGXBaseDataset::CalculateFields(TRecordBuffer& Buffer) {
    ClearCalcFields(Buffer);
    if (!FOnCalcFields || CalcFieldsSize() == 0) return;
    TRecordBuffer* previous = FWorkBuffer;
    FWorkBuffer = &Buffer;
    TStateSwitch state(FState, dsCalcFields);
    FOnCalcFields(*this);
    FWorkBuffer = previous;
}

bool TGXBaseDataset::RecordFilter(TRecordBuffer& Buffer) {
    (void)Buffer;
    if (!FOnFilterRecord) return true;
    bool accept = true;
    TStateSwitch state(FState, dsFilter);
    try {
        ReadRecordToBuffer(*FTempBuffer);
        FOnFilterRecord(*this, accept);
    } catch (const Exception& e) {
        if (OnHandleException)
            OnHandleException(e);
        else
            ReportError(e.Message());
    }
    return accept;
}

// A rejected current record, or an error after a rejection, ends the search: asking
// again would answer the same record or error for ever.
TGetResult TGXBaseDataset::GetRecord(TRecordBuffer& Buffer, TGetMode Mode, bool DoCheck) {
    TGetResult result;
    bool accept;
    do {
        accept = true;
        result = Navigate(Mode);
        if (result == grOK) {
            if (FFiltered) accept = RecordFilter(Buffer);
            if (accept) {
                ReadRecordToBuffer(Buffer);
                CalculateFields(Buffer);
            } else if (Mode == gmCurrent) {
                return grError;
            }
        } else if (result == grError) {
            if (DoCheck) throw EDatabaseError(QStringLiteral("No Records"));
            if (!accept) return grError;
            return grError;
        }
    } while (!accept && result == grOK);
    return result;
}

int64_t TGXBaseDataset::GetRecordCount() {
    DoFirst();
    int64_t count = 0;
    while (Navigate(gmNext) == grOK)
        ++count;
    return count;
}

void TGXBaseDataset::DoGotoRow(int64_t Row) {
    DoFirst();
    for (int64_t i = 0; i <= Row; ++i)
        if (Navigate(gmNext) != grOK) return;
}

// ---------------------------------------------------------------------------------------
// Cursor

void TGXBaseDataset::First() {
    StartAtEnd(gmNext);
}

void TGXBaseDataset::Last() {
    StartAtEnd(gmPrior);
}

// Places the cursor before the first (gmNext) or after the last (gmPrior) record and
// steps onto the nearest one.
void TGXBaseDataset::StartAtEnd(TGetMode Mode) {
    if (!FOpened) return;
    Mode == gmNext ? DoFirst() : DoLast();
    InternalInitRecord(*FActiveBuffer);
    FHasActive = GetRecord(*FActiveBuffer, Mode, false) == grOK;
    FBof = Mode == gmNext || !FHasActive;
    FEof = Mode == gmPrior || !FHasActive;
}

bool TGXBaseDataset::Next() {
    return Step(gmNext);
}

bool TGXBaseDataset::Prior() {
    return Step(gmPrior);
}

// The record after (or before) the active one becomes active; at the end the active record
// stays and Eof (or Bof) is set.
bool TGXBaseDataset::Step(TGetMode Mode) {
    if (!FOpened || !FHasActive) return false;
    GotoRecordIndex(BufferRecordIndex(*FActiveBuffer));
    auto next = AllocRecordBuffer();
    bool& end = Mode == gmNext ? FEof : FBof;
    bool& start = Mode == gmNext ? FBof : FEof;
    if (GetRecord(*next, Mode, false) != grOK) {
        FreeRecordResources(*next);
        end = true;
        return false;
    }
    FreeRecordResources(*FActiveBuffer);
    FActiveBuffer = std::move(next);
    start = false;
    return true;
}

QVariant TGXBaseDataset::FieldValue(const QString& Name) {
    const int32_t field = FieldIndex(Name);
    TRecordBuffer* buffer = GetActiveRecordBuffer();
    if (field < 0 || !buffer) return QVariant();
    return BufferValue(*buffer, field);
}

void TGXBaseDataset::SetFieldValueAndPost(const QString& Name, const QVariant& Value) {
    const int32_t field = FieldIndex(Name);
    if (field < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(Name));
    if (!FHasActive) throw EDatabaseError(QStringLiteral("No Records"));
    if (!GetCanModify() || FFields[size_t(field)].ReadOnly)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(Name));
    GotoRecordIndex(BufferRecordIndex(*FActiveBuffer));
    TStateSwitch state(FState, dsEdit);
    SetFieldDataFromVariant(field, Value);
    InternalPost();
    Refresh();
}

void TGXBaseDataset::CheckModifiable(const char* Operation) const {
    if (!FOpened)
        throw EDatabaseError(QStringLiteral("Cannot %1 a closed dataset").arg(QLatin1String(Operation)));
    if (!const_cast<TGXBaseDataset*>(this)->GetCanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TGXBaseDataset::Edit() {
    if (FState == dsEdit || FState == dsInsert) return;
    CheckModifiable("edit");
    if (!FHasActive) throw EDatabaseError(QStringLiteral("No Records"));
    // InternalEdit: the source's cursor on the active record.
    GotoRecordIndex(BufferRecordIndex(*FActiveBuffer));
    FState = dsEdit;
}

void TGXBaseDataset::BeginInsertAppend(bool Append) {
    if (FState == dsEdit || FState == dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in browse state"));
    CheckModifiable(Append ? "append to" : "insert into");
    FSavedActive = std::move(FActiveBuffer);
    FSavedHasActive = FHasActive;
    FActiveBuffer = AllocRecordBuffer();
    InternalInitRecord(*FActiveBuffer);
    FAppending = Append;
    if (Append) {
        SetBookmarkFlag(*FActiveBuffer, bfEOF);
        DoLast();
    } else {
        SetBookmarkFlag(*FActiveBuffer, bfInserted);
        if (FSavedHasActive) GotoRecordIndex(BufferRecordIndex(*FSavedActive));
    }
    FState = dsInsert;
}

void TGXBaseDataset::Insert() {
    BeginInsertAppend(false);
}

void TGXBaseDataset::Append() {
    BeginInsertAppend(true);
}

void TGXBaseDataset::SetFieldValueByName(const QString& Name, const QVariant& Value) {
    const int32_t field = FieldIndex(Name);
    if (field < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(Name));
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (FFields[size_t(field)].ReadOnly)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(Name));
    SetRecordValue(field, Value);
}

void TGXBaseDataset::SetRecordValue(int32_t Field, const QVariant& Value) {
    if (!IsBlob(FFields[size_t(Field)].DataType)) return SetFieldDataFromVariant(Field, Value);
    TRecordBuffer* buffer = GetActiveRecordBuffer();
    if (QByteArray* stream = buffer ? BlobOf(*buffer, Field) : nullptr)
        *stream = Value.typeId() == QMetaType::QByteArray ? Value.toByteArray() : Value.toString().toUtf8();
}

void TGXBaseDataset::ActivateCurrentRow() {
    InternalInitRecord(*FActiveBuffer);
    FHasActive = GetRecord(*FActiveBuffer, gmCurrent, false) == grOK;
    FEof = FBof = !FHasActive;
}

void TGXBaseDataset::Post() {
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // The views' reads move the source's cursor meanwhile: back to where the record goes.
    if (FState == dsEdit)
        GotoRecordIndex(BufferRecordIndex(*FActiveBuffer));
    else if (FAppending)
        DoLast();
    else if (FSavedHasActive)
        GotoRecordIndex(BufferRecordIndex(*FSavedActive));
    else
        DoFirst();
    // The record stays in its state when the source refuses it, so nothing is lost.
    InternalPost();
    const bool inserted = FState == dsInsert;
    FState = dsBrowse;
    if (inserted) {
        FreeRecordResources(*FSavedActive);
        FSavedActive.reset();
    }
    // The source's cursor is on the row written.
    ActivateCurrentRow();
    Refresh();
}

void TGXBaseDataset::Cancel() {
    if (FState == dsInsert) {
        FreeRecordResources(*FActiveBuffer);
        FActiveBuffer = std::move(FSavedActive);
        FHasActive = FSavedHasActive;
        if (FHasActive) GotoRecordIndex(BufferRecordIndex(*FActiveBuffer));
        FState = dsBrowse;
        return;
    }
    if (FState != dsEdit) return;
    FState = dsBrowse;
    // The record as the source still holds it.
    GotoRecordIndex(BufferRecordIndex(*FActiveBuffer));
    ActivateCurrentRow();
}

void TGXBaseDataset::Delete() {
    if (FState == dsEdit || FState == dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in browse state"));
    CheckModifiable("delete from");
    if (!FHasActive) throw EDatabaseError(QStringLiteral("No Records"));
    const int32_t index = BufferRecordIndex(*FActiveBuffer);
    GotoRecordIndex(index);
    InternalDelete();
    // The row that took the deleted one's place, else the one before it.
    GotoRecordIndex(index);
    ActivateCurrentRow();
    if (!FHasActive) Last();
    Refresh();
}

void TGXBaseDataset::FillRecord(TRecordBuffer& Buffer, const QVariantList& Values) {
    InternalInitRecord(Buffer);
    TRecordBuffer* previous = FWorkBuffer;
    FWorkBuffer = &Buffer;
    TStateSwitch state(FState, dsInsert);
    for (qsizetype i = 0; i < Values.size() && size_t(i) < FFields.size(); ++i)
        if (!Values[i].isNull() && !FFields[size_t(i)].Calculated) SetRecordValue(int32_t(i), Values[i]);
    FWorkBuffer = previous;
}

void TGXBaseDataset::InsertRecord(const QVariantList& Values) {
    if (FState != dsBrowse) throw EDatabaseError(QStringLiteral("Dataset not in browse state"));
    CheckModifiable("insert into");
    auto buffer = AllocRecordBuffer();
    FillRecord(*buffer, Values);
    if (FHasActive) GotoRecordIndex(BufferRecordIndex(*FActiveBuffer));
    InternalAddRecord(*buffer, false);
    FreeRecordResources(*buffer);
    ActivateCurrentRow();
    Refresh();
}

void TGXBaseDataset::AppendRecord(const QVariantList& Values) {
    if (FState != dsBrowse) throw EDatabaseError(QStringLiteral("Dataset not in browse state"));
    CheckModifiable("append to");
    auto buffer = AllocRecordBuffer();
    FillRecord(*buffer, Values);
    InternalAddRecord(*buffer, true);
    FreeRecordResources(*buffer);
    ActivateCurrentRow();
    Refresh();
}

void TGXBaseDataset::InternalAddRecord(TRecordBuffer& Buffer, bool Append) {
    if (Append) DoLast();
    DoBeforeSetFieldValue(true);
    WriteRecordFromBuffer(Buffer);
    DoAfterSetFieldValue(true);
}

void TGXBaseDataset::InternalDelete() {
    DoDeleteRecord();
}

void TGXBaseDataset::InternalPost() {
    if (!FOpened) return;
    TRecordBuffer* buffer = GetActiveRecordBuffer();
    if (!buffer) return;
    const bool inserting = FState == dsInsert;
    DoBeforeSetFieldValue(inserting);
    WriteRecordFromBuffer(*buffer);
    DoAfterSetFieldValue(inserting);
}

QByteArray TGXBaseDataset::GetBookmark() {
    if (!FHasActive || GetBookmarkSize() <= 0) return QByteArray();
    QByteArray bookmark(GetBookmarkSize(), '\0');
    GetBookmarkForRecord(BufferRecordIndex(*FActiveBuffer), bookmark);
    return bookmark;
}

void TGXBaseDataset::GotoBookmark(const QByteArray& Bookmark) {
    if (!FOpened) return;
    DoGotoBookmark(Bookmark);
    InternalInitRecord(*FActiveBuffer);
    FHasActive = GetRecord(*FActiveBuffer, gmCurrent, false) == grOK;
    FEof = FBof = !FHasActive;
}

void TGXBaseDataset::SetFiltered(bool Value) {
    FFiltered = Value;
    if (!FOpened) return;
    beginResetModel();
    FRowBufferRow = -1;
    RebuildFilteredRows();
    endResetModel();
    First();
}

void TGXBaseDataset::RebuildFilteredRows() {
    FFilteredRows.clear();
    if (!FFiltered) return;
    DoFirst();
    auto buffer = AllocRecordBuffer();
    while (GetRecord(*buffer, gmNext, false) == grOK)
        FFilteredRows.push_back(BufferRecordIndex(*buffer));
    FreeRecordResources(*buffer);
}

// ---------------------------------------------------------------------------------------
// The model

void TGXBaseDataset::ReportError(const QString& Message) const {
    emit const_cast<TGXBaseDataset*>(this)->DataError(Message);
}

bool TGXBaseDataset::ReadRow(int Row) const {
    auto* self = const_cast<TGXBaseDataset*>(this);
    if (FRowBufferRow == Row) return true;
    FRowBufferRow = -1;
    try {
        self->InternalInitRecord(*FRowBuffer);
        if (FFiltered) {
            if (Row < 0 || size_t(Row) >= FFilteredRows.size()) return false;
            self->GotoRecordIndex(FFilteredRows[size_t(Row)]);
        } else {
            self->DoGotoRow(Row);
        }
        TRecordBuffer* previous = self->FWorkBuffer;
        self->FWorkBuffer = FRowBuffer.get();
        TGetResult result;
        try {
            result = self->GetRecord(*FRowBuffer, gmCurrent, false);
        } catch (...) {
            self->FWorkBuffer = previous;
            throw;
        }
        self->FWorkBuffer = previous;
        if (result != grOK) return false;
    } catch (const Exception& e) {
        ReportError(e.Message());
        return false;
    }
    FRowBufferRow = Row;
    return true;
}

int TGXBaseDataset::rowCount(const QModelIndex& Parent) const {
    if (Parent.isValid() || !FOpened) return 0;
    if (FFiltered) return FReportedRows = int(FFilteredRows.size());
    try {
        return FReportedRows =
                   int(std::min<int64_t>(const_cast<TGXBaseDataset*>(this)->GetRecordCount(), INT_MAX));
    } catch (const Exception& e) {
        ReportError(e.Message());
        return FReportedRows = 0;
    }
}

int TGXBaseDataset::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FFields.size());
}

QVariant TGXBaseDataset::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::EditRole)) return QVariant();
    if (!ReadRow(Index.row())) return QVariant();
    return const_cast<TGXBaseDataset*>(this)->BufferValue(*FRowBuffer, Index.column());
}

bool TGXBaseDataset::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
    if (!Index.isValid() || Role != Qt::EditRole || !(flags(Index) & Qt::ItemIsEditable)) return false;
    const int32_t field = Index.column();
    // A text longer than its field would lose its end without a word: refused instead.
    const TFieldDef& edited = FFields[size_t(field)];
    if (edited.DataType == ftString && Value.toString().toUtf8().size() > edited.Size) {
        ReportError(QStringLiteral("'%1' is longer than the %2 characters of field %3")
                        .arg(Value.toString())
                        .arg(edited.Size)
                        .arg(edited.Name));
        return false;
    }
    if (!ReadRow(Index.row())) return false;
    TRecordBuffer* previous = FWorkBuffer;
    FWorkBuffer = FRowBuffer.get();
    bool ok = true;
    try {
        TStateSwitch state(FState, dsEdit);
        SetFieldDataFromVariant(field, Value);
        GotoRecordIndex(BufferRecordIndex(*FRowBuffer));
        InternalPost();
    } catch (const Exception& e) {
        ReportError(e.Message());
        ok = false;
    }
    FWorkBuffer = previous;
    // What the source holds now is shown, whether the write took or not.
    FRowBufferRow = -1;
    emit dataChanged(index(Index.row(), 0), index(Index.row(), columnCount() - 1));
    return ok;
}

Qt::ItemFlags TGXBaseDataset::flags(const QModelIndex& Index) const {
    if (!Index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TFieldDef& field = FFields[size_t(Index.column())];
    if (const_cast<TGXBaseDataset*>(this)->GetCanModify() && !field.ReadOnly && !field.Calculated)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant TGXBaseDataset::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Role != Qt::DisplayRole) return QVariant();
    if (Orientation == Qt::Horizontal)
        return Section >= 0 && size_t(Section) < FFields.size() ? QVariant(FFields[size_t(Section)].Name)
                                                                : QVariant();
    return Section + 1;
}

void TGXBaseDataset::RefreshRows() {
    FRowBufferRow = -1;
    if (!FOpened) return;
    const int reported = FReportedRows;
    if (FFiltered || reported < 0 || rowCount() != reported) {
        Refresh();
        return;
    }
    if (reported > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(reported - 1, columnCount() - 1));
}

void TGXBaseDataset::Refresh() {
    FRowBufferRow = -1;
    if (!FOpened) return;
    beginResetModel();
    RebuildFilteredRows();
    endResetModel();
}
