// A table model over any row-oriented source. The base owns the record buffers, the
// field storage inside them, bookmarks, filtering, calculated fields and blob streams; a
// descendant only says how to open and close its source, move its cursor, and read or
// write one field of the current row.
//
// Record buffer layout (bytes):
//   data area        one slot per field, in field order; sizes from FieldSlotSize
//   information      12 bytes: record index (int32), bookmark reference (uint32: 1 when the
//                    buffer holds a bookmark copy), bookmark flag (uint8), 3 bytes unused
//   calculated area  per calculated field: a null-flag byte, then the field's data
// Blob slots (ftMemo, ftGraphic) hold a 32-bit index into the buffer's own streams.
//
// The model side: one row per record, one column per field. Without a filter row r is the
// descendant's row r (DoGotoRow); with a filter the accepted records are listed once when
// the filter changes. A failure while a row is read or written is reported through
// DataError and the cell shows nothing: a failure never shows as data.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/Exception.h"

enum TFieldType : int {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint
};
enum TGetMode : int { gmCurrent, gmNext, gmPrior };
enum TGetResult : int { grOK, grBOF, grEOF, grError };
enum TDataSetState : int { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter, dsNewValue };
enum TBookmarkFlag : uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };
enum TBlobStreamMode : int { bmRead, bmWrite, bmReadWrite };

// A navigation with checking that finds no record, and other failures of the data set.
RACKMERE_DECLARE_EXCEPTION(EDatabaseError, Exception)

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int32_t Size = 0; // characters of a string field
    bool ReadOnly = false;
    bool Calculated = false; // calculated and lookup fields live in the calculated area
};

// Bytes of a field's slot in the data area (0 for types that store nothing).
int32_t FieldSlotSize(const TFieldDef& Field);
// Bytes of a field's data as GetFieldData hands it over.
int32_t FieldDataSize(const TFieldDef& Field);

class TGXBaseDataset;

// One record: the bytes laid out as above and the blob streams its slots refer to.
struct TRecordBuffer {
    QByteArray Bytes;
    std::vector<std::unique_ptr<QByteArray>> Blobs;
    QByteArray Bookmark;
};

// The stream handed out for a memo or graphic field. Reading modes start with the stored
// content; a written stream replaces the stored content when it is destroyed.
class TGXBlobStream : public QBuffer {
    Q_OBJECT
public:
    TGXBlobStream(TGXBaseDataset& ADataSet, int32_t AField, TBlobStreamMode AMode);
    ~TGXBlobStream() override;
    bool Modified() const { return FModified; }

protected:
    qint64 writeData(const char* Data, qint64 Length) override;

private:
    QByteArray FContent;
    TGXBaseDataset& FDataSet;
    int32_t FField;
    TBlobStreamMode FMode;
    bool FModified = false;
};

class TGXBaseDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TGXBaseDataset(QObject* AOwner = nullptr);
    ~TGXBaseDataset() override;

    // --- The data set -------------------------------------------------------------------
    // Opening asks DoOpen; false leaves the data set closed without an error.
    void Open();
    void Close();
    bool Active() const { return FOpened; }
    TDataSetState State() const { return FState; }
    const std::vector<TFieldDef>& Fields() const { return FFields; }
    int32_t FieldIndex(const QString& Name) const; // -1 when unknown
    virtual bool GetCanModify() { return false; }

    int32_t GetRecordSize() const;
    int32_t CalcFieldsSize() const;
    int32_t CalcFieldsOffset() const { return FCalcFieldsOffset; }

    // Cursor: the active record.
    void First();
    void Last();
    bool Next();
    bool Prior();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // The active record's value of a field (null when there is no active record).
    QVariant FieldValue(const QString& Name);
    // Edits the active record and posts it to the source.
    void SetFieldValueAndPost(const QString& Name, const QVariant& Value);

    // Editing as the grids drive it. Edit puts the active record in the edit state; Insert
    // and Append start a new, empty record before the active one (Insert) or after the last
    // (Append) in the insert state. SetFieldValueByName writes a field of that record, Post hands
    // it to the source (the new record then is the active one), Cancel drops it. Delete takes
    // the active record out of the source; the one after it (or, at the end, before it)
    // becomes active. Each raises EDatabaseError when the data set is closed, read-only,
    // in the wrong state or without a record, and changes nothing then.
    void Edit();
    void Insert();
    void Append();
    void SetFieldValueByName(const QString& Name, const QVariant& Value);
    void Post();
    void Cancel();
    void Delete();
    // A new record with the values in field order (null leaves a field empty) handed to the
    // source at once: before the active record, or after the last with Append.
    void InsertRecord(const QVariantList& Values);
    void AppendRecord(const QVariantList& Values);

    QByteArray GetBookmark();
    void GotoBookmark(const QByteArray& Bookmark);

    using TFilterRecordEvent = std::function<void(TGXBaseDataset& DataSet, bool& Accept)>;
    using TCalcFieldsEvent = std::function<void(TGXBaseDataset& DataSet)>;
    void SetOnFilterRecord(TFilterRecordEvent Event) { FOnFilterRecord = std::move(Event); }
    void SetOnCalcFields(TCalcFieldsEvent Event) { FOnCalcFields = std::move(Event); }
    // Switching moves to the first record.
    void SetFiltered(bool Value);
    bool Filtered() const { return FFiltered; }

    // Raw field access on the buffer the state selects (GetActiveRecordBuffer).
    // GetFieldData: false when closed or without a record; true without copying for a
    // null destination. SetFieldData: nothing for a null source.
    bool GetFieldData(int32_t Field, void* Destination);
    void SetFieldData(int32_t Field, const void* Source);
    // The value in the field's stored form (date-times as days since 1899-12-30).
    void SetFieldDataFromVariant(int32_t Field, const QVariant& Value);
    std::unique_ptr<TGXBlobStream> CreateBlobStream(int32_t Field, TBlobStreamMode Mode);

    // Handed the exceptions of filter events; default: DataError.
    std::function<void(const Exception&)> OnHandleException;

    // --- The model ----------------------------------------------------------------------
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    // Forgets the row read last and tells the views that every row may have changed.
    void Refresh();
    // The same without a reset when the number of rows stayed, so the views keep their
    // current cell, selection and scroll position.
    void RefreshRows();

signals:
    void FieldChanged(int Field);
    void DataError(const QString& Message);

protected:
    // --- What a descendant supplies -----------------------------------------------------
    virtual bool DoOpen() = 0;
    virtual void DoClose() = 0;
    virtual void DoDeleteRecord() {}
    virtual void DoCreateFieldDefs() = 0;
    virtual QVariant GetFieldValue(int32_t Field) = 0;
    virtual void SetFieldValue(int32_t Field, const QVariant& Value) = 0;
    virtual void GetBlobField(int32_t Field, QByteArray& Stream) = 0;
    virtual void SetBlobField(int32_t Field, const QByteArray& Stream) = 0;
    virtual void DoBeforeGetFieldValue() {}
    virtual void DoAfterGetFieldValue() {}
    virtual void DoBeforeSetFieldValue(bool Inserting) { (void)Inserting; }
    virtual void DoAfterSetFieldValue(bool Inserting) { (void)Inserting; }
    virtual int32_t GetRecordIndex() = 0;
    virtual void DoFreeRecord(int32_t RecordIndex) = 0;
    virtual void GotoRecordIndex(int32_t RecordIndex) = 0;
    virtual int32_t GetBookmarkSize() { return 0; }
    virtual void DoGotoBookmark(const QByteArray& Bookmark) = 0;
    virtual void GetBookmarkForRecord(int32_t RecordIndex, QByteArray& Bookmark) = 0;
    virtual void DoFirst() = 0;
    virtual void DoLast() = 0;
    virtual TGetResult Navigate(TGetMode Mode) = 0;
    // Model support: the number of unfiltered rows, and moving onto row r so that
    // Navigate(gmCurrent) answers it. The defaults walk from the first row.
    virtual int64_t GetRecordCount();
    virtual void DoGotoRow(int64_t Row);

    void AddFieldDef(const TFieldDef& Field) { FFieldDefs.push_back(Field); }

    // --- Record buffers -----------------------------------------------------------------
    virtual void CreateBlobStreams(TRecordBuffer& Buffer);
    virtual void FreeBlobStreams(TRecordBuffer& Buffer);
    virtual void FreeRecordResources(TRecordBuffer& Buffer);
    virtual int32_t GetDataSize() const;
    virtual int32_t GetFieldOffset(int32_t Field) const;
    virtual void WriteRecordFromBuffer(TRecordBuffer& Buffer);
    virtual void ReadRecordToBuffer(TRecordBuffer& Buffer);
    virtual TRecordBuffer* GetActiveRecordBuffer();

    std::unique_ptr<TRecordBuffer> AllocRecordBuffer();
    void InternalInitRecord(TRecordBuffer& Buffer);
    TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode Mode, bool DoCheck);
    int32_t BufferRecordIndex(const TRecordBuffer& Buffer) const;
    void SetBufferRecordIndex(TRecordBuffer& Buffer, int32_t RecordIndex);
    TBookmarkFlag GetBookmarkFlag(const TRecordBuffer& Buffer) const;
    void SetBookmarkFlag(TRecordBuffer& Buffer, TBookmarkFlag Flag);
    void InternalPost();
    void InternalAddRecord(TRecordBuffer& Buffer, bool Append);
    void InternalDelete();

private:
    void CheckModifiable(const char* Operation) const;
    void BeginInsertAppend(bool Append);
    void FillRecord(TRecordBuffer& Buffer, const QVariantList& Values);
    // A field of the record the state selects; a memo or graphic field takes the value as
    // its stream's content.
    void SetRecordValue(int32_t Field, const QVariant& Value);
    // The source's current row becomes the active record; none when it has no row there.
    void ActivateCurrentRow();
    friend class TGXBlobStream;
    bool Step(TGetMode Mode);
    void StartAtEnd(TGetMode Mode);
    bool RecordFilter(TRecordBuffer& Buffer);
    void ClearCalcFields(TRecordBuffer& Buffer);
    void CalculateFields(TRecordBuffer& Buffer);
    // Reads model row r into FRowBuffer; false (after DataError) when it cannot be read.
    bool ReadRow(int Row) const;
    void RebuildFilteredRows();
    QVariant BufferValue(TRecordBuffer& Buffer, int32_t Field);
    char* Slot(TRecordBuffer& Buffer, int32_t Field);
    // The stream a blob field's slot refers to; nil for none.
    QByteArray* BlobOf(TRecordBuffer& Buffer, int32_t Field);
    void ReportError(const QString& Message) const;

    std::vector<TFieldDef> FFieldDefs; // declared by DoCreateFieldDefs
    std::vector<TFieldDef> FFields;    // bound at the last open
    bool FOpened = false;
    TDataSetState FState = dsInactive;
    int32_t FCalcFieldsOffset = 0;
    bool FFiltered = false;
    TFilterRecordEvent FOnFilterRecord;
    TCalcFieldsEvent FOnCalcFields;

    std::unique_ptr<TRecordBuffer> FActiveBuffer; // the cursor's record
    // While inserting: the active record before the insert, and whether the new record goes
    // after the last.
    std::unique_ptr<TRecordBuffer> FSavedActive;
    bool FSavedHasActive = false;
    bool FAppending = false;
    std::unique_ptr<TRecordBuffer> FTempBuffer; // filtering
    bool FHasActive = false;
    bool FEof = true;
    bool FBof = true;

    // Model state: the row read last, and the rows a filter accepted.
    mutable std::unique_ptr<TRecordBuffer> FRowBuffer;
    mutable int FRowBufferRow = -1;
    mutable int FReportedRows = -1;       // the row count the views were told last
    TRecordBuffer* FWorkBuffer = nullptr; // the buffer the model reads or writes
    std::vector<int32_t> FFilteredRows;
};
