// The rows of a memory view as a data set: a read-only "Address" column, one column per
// cell named by its hexadecimal index ("0", "1", ...) and a read-only "Data" column with the
// cells as characters. A memory element (a 32-bit container of DataWidth bits) is shown as
// CellsPerElement cells of WordBits bits each; elements are fetched and stored through two
// abstract operations, one row per fetch, and kept in a cache until it is invalidated.
//
// Addresses and lengths count elements. Cells after the last element of the view are
// empty and cannot be edited; so are cells whose element cannot be fetched, and the
// failure is reported once through DataError.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QSet>

#include "rtl/deviceforms/BaseDataset.h"

enum THexEndian : uint8_t { heLittleEndian, heBigEndian };

// "Little Endian" or "Big Endian"; an unknown text reads as little-endian.
QString EndianName(THexEndian Endian);
THexEndian EndianFromName(const QString& Name);

class THexEditorDataSet : public TGXBaseDataset {
    Q_OBJECT
public:
    explicit THexEditorDataSet(QObject* AOwner = nullptr);

    // Layout. The setters keep a width pair consistent: the data width follows a larger
    // word width, the word width a smaller data width.
    int64_t GetDataLength() const { return FDataLength; }
    void SetDataLength(int64_t Value) { FDataLength = Value; }
    uint32_t GetDataWidth() const { return FDataWidth; }
    void SetDataWidth(uint32_t Value);
    uint32_t GetWordBits() const { return FWordBits; }
    void SetWordBits(uint32_t Value);
    THexEndian GetEndian() const { return FEndian; }
    void SetEndian(THexEndian Value) { FEndian = Value; }
    uint32_t GetCellsPerRow() const { return FCellsPerRow; }
    void SetCellsPerRow(uint32_t Value) { FCellsPerRow = Value == 0 ? 1 : Value; }
    int64_t GetTopAddress() const { return FTopAddress; }
    void SetTopAddress(int64_t Value) { FTopAddress = Value; }
    int64_t GetVisualTopAddress() const { return FVisualTopAddress; }
    void SetVisualTopAddress(int64_t Value) { FVisualTopAddress = Value; }
    int64_t GetAddressInit() const { return FAddressInit; }
    void SetAddressInit(int64_t Value) { FAddressInit = Value; }
    bool GetIsRealData() const { return FIsRealData; }
    void SetIsRealData(bool Value) { FIsRealData = Value; }
    bool GetAbsoluteIndexing() const { return FAbsoluteIndexing; }
    void SetAbsoluteIndexing(bool Value) { FAbsoluteIndexing = Value; }
    bool GetUseConfiguredLayout() const { return FUseConfiguredLayout; }
    void SetUseConfiguredLayout(bool Value) { FUseConfiguredLayout = Value; }
    // Cells per element: the data width over the word width, rounded up.
    uint32_t GetCellsPerElement() const;
    uint32_t GetCellDigits() const { return (FWordBits + 3) / 4; }
    // The row the view opens on: that of the larger of the initial and the top address.
    int64_t GetInitialRow() const;

    // The element's value, fetched when not cached; an element that cannot be fetched
    // raises, also later, until the cache is invalidated.
    uint32_t GetElement(int64_t Element);
    // Stores one element and fetches it again, so the cache shows what memory took.
    void SetElement(int64_t Element, uint32_t Value);
    // The next display fetches memory again.
    void InvalidateCache();

    // Row's first element plus the visual top address, as "XXXX XXXX".
    QString AddressText(int64_t Element) const;
    static QChar DisplayChar(uint32_t Value);

protected:
    // Count elements from First (absolute, or relative to the top address without
    // absolute indexing) into Values / from Values.
    virtual void ReadElements(uint32_t* Values, int64_t First, uint32_t Count) = 0;
    virtual void WriteElements(const uint32_t* Values, int64_t First, uint32_t Count) = 0;

    bool DoOpen() override;
    void DoClose() override {}
    void DoCreateFieldDefs() override;
    QVariant GetFieldValue(int32_t Field) override;
    void SetFieldValue(int32_t Field, const QVariant& Value) override;
    void GetBlobField(int32_t, QByteArray&) override {}
    void SetBlobField(int32_t, const QByteArray&) override {}
    int32_t GetRecordIndex() override { return int32_t(FCurrentRow); }
    void DoFreeRecord(int32_t) override {}
    void GotoRecordIndex(int32_t RecordIndex) override { FCurrentRow = RecordIndex; }
    int32_t GetBookmarkSize() override { return 9; }
    void DoGotoBookmark(const QByteArray& Bookmark) override;
    void GetBookmarkForRecord(int32_t RecordIndex, QByteArray& Bookmark) override;
    void DoFirst() override { FCurrentRow = -1; }
    void DoLast() override { FCurrentRow = GetRecordCount(); }
    TGetResult Navigate(TGetMode Mode) override;
    int64_t GetRecordCount() override;
    void DoGotoRow(int64_t Row) override { FCurrentRow = Row; }
    bool GetCanModify() override { return true; }

private:
    int64_t ElementCount() const { return FDataLength; }
    // Cell c of the current row: its element and its position inside the element.
    bool CellElement(int32_t Cell, int64_t& Element, uint32_t& Sub) const;
    uint32_t CellValue(uint32_t ElementValue, uint32_t Sub) const;
    uint32_t CellShift(uint32_t Sub) const;
    uint32_t CellMask() const;
    void LoadElements(int64_t First, int64_t Count);
    bool TryElement(int64_t Element, uint32_t& Value);
    int64_t TransferIndex(int64_t Element) const;

    int64_t FDataLength = 0;
    uint32_t FDataWidth = 8;
    uint32_t FWordBits = 8;
    THexEndian FEndian = heLittleEndian;
    uint32_t FCellsPerRow = 16;
    int64_t FTopAddress = 0;
    int64_t FVisualTopAddress = 0;
    int64_t FAddressInit = 0;
    bool FIsRealData = true;
    bool FAbsoluteIndexing = false;
    bool FUseConfiguredLayout = true;

    int64_t FCurrentRow = -1; // relative to the top address
    std::unordered_map<int64_t, uint32_t> FElements;
    std::unordered_map<int64_t, QString> FUnreadable; // element, why it cannot be read
    QSet<QString> FReportedErrors;
};
