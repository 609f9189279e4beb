// A table that keeps its records in memory only, in insertion order, with a cursor that
// walks them; the report grid shows and exports it as a table model. Values are held as
// variants (an invalid variant is null); the field types (those of the data sets) fix how a
// value is kept. Its own errors are TMemoryTableError, the data sets' are EDatabaseError.
#pragma once

#include <list>
#include <vector>

#include <QAbstractTableModel>
#include <QVariant>

#include "platform/Exception.h"
#include "rtl/deviceforms/BaseDataset.h"

namespace atlasdesk {

class TMemoryTableError : public Exception {
public:
    using Exception::Exception;
};

class TMemoryTable : public QAbstractTableModel {
    Q_OBJECT
public:
    using TBookmark = const void*;

    explicit TMemoryTable(QObject* Parent = nullptr);
    ~TMemoryTable() override;

    // Set while closed; the table defines no fields of its own.
    std::vector<TFieldDef> FieldDefs;
    bool ReadOnly = false;

    // Fixes the layout; a field type the table cannot keep is refused.
    void Open();
    // Every record is lost.
    void Close();
    bool Active() const { return FActive; }

    int32_t RecordCount() const;
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    // One-based; 0 without a current record.
    int32_t RecNo() const;
    void SetRecNo(int32_t Value);
    void First();
    void Last();
    void Next();
    void Prior();
    // A new record after the last, or before the current one; it becomes current.
    void Append();
    void Insert();
    void Delete();
    TBookmark Bookmark() const;
    void GotoBookmark(TBookmark Value);

    // Fields by one-based number; null reads back as an invalid variant.
    QVariant FieldValue(int32_t FieldNo) const;
    void SetFieldValue(int32_t FieldNo, const QVariant& Value);
    int32_t FieldNo(const QString& Name) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    using TRecord = std::vector<QVariant>;
    using TRecords = std::list<TRecord>;
    void RequireActive() const;
    const TFieldDef& Field(int32_t FieldNo) const;
    QVariant Stored(const TFieldDef& Field, const QVariant& Value) const;
    TRecords FRecords;
    TRecords::iterator FCurrent;
    bool FBof = true;
    bool FEof = true;
    bool FActive = false;
};

} // namespace atlasdesk
