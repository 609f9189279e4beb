// The data set behind the hex memory grid: one record per grid row, one field per cell,
// plus the row's address and its characters. Memory is reached only through ReadElements
// and WriteElements, which a subclass supplies; what was read is kept in sparse caches
// keyed by absolute element index, so a view of a large memory costs memory only for the
// parts shown.
//
// Terms: a memory element is one 32-bit value as the subclass reads it; it splits into
// BlockSize cells of WordBits bits, the most significant part in the first cell. Cell c
// belongs to element c div BlockSize; row r starts at cell r x CellsPerRow. The view shows
// the cells [configured TopAddress, configured TopAddress + DataLength).
//
// Five layout values exist twice, configured (from the memory view's options) and
// effective (with overrides such as the editor's width box); UseConfiguredLayout picks
// the copy the getters answer, and setters write the effective copy and, while it is set,
// the configured one too.
//
// The record hooks (open, navigate, field values, record numbers, bookmarks) answer the
// generic data set base, so the rows are a table model a grid can show: model row r is
// the view's row r, column 0 "Address", columns 1..CellsPerRow the cells by their index
// in the row ("0".."F", ...), then "Data".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QString>

#include "rtl/deviceforms/BaseDataset.h"

enum THexEndian : uint8_t { heLittleEndian, heBigEndian };

// "Little Endian" or "Big Endian"; an unknown text reads as little-endian.
QString EndianName(THexEndian Endian);
THexEndian EndianFromName(const QString& Name);

// A sparse map from a 32-bit key to a value: pages of 256 entries, made zero-filled on the
// first write into them. A key whose page does not exist reads as a zero value.
template <class T> class TInt2Hash {
public:
    T Get(uint32_t Key) const {
        const auto it = FPages.find(Key >> 8);
        return it == FPages.end() ? T{} : (*it->second)[Key & 0xFF];
    }
    void Set(uint32_t Key, T Value) {
        std::unique_ptr<TPage>& page = FPages[Key >> 8];
        if (!page) page = std::make_unique<TPage>(TPage{});
        (*page)[Key & 0xFF] = Value;
    }
    void Clear() { FPages.clear(); }
    size_t PageCount() const { return FPages.size(); }

private:
    using TPage = std::array<T, 256>;
    std::unordered_map<uint32_t, std::unique_ptr<TPage>> FPages;
};

using TInt2BoolHash = TInt2Hash<bool>;
using TInt2MemoryElementHash = TInt2Hash<uint32_t>;

// The most rows a memory view shows below its top address at a time.
constexpr int64_t cMaxHexEditorRows = int64_t(1) << 16;

class THexEditorDataSet : public TGXBaseDataset {
    Q_OBJECT
public:
    // Elements staged for one write, and read at once.
    static constexpr int32_t cTransferElements = 65536;

    explicit THexEditorDataSet(QObject* AOwner = nullptr);
    ~THexEditorDataSet() override;
    THexEditorDataSet(const THexEditorDataSet&) = delete;
    THexEditorDataSet& operator=(const THexEditorDataSet&) = delete;

    // ---- Layout ----
    int64_t GetDataLength() const { return Layout().DataLength; }
    uint32_t GetDataWidth() const { return Layout().DataWidth; }
    THexEndian GetEndian() const { return Layout().Endian; }
    uint32_t GetTopAddress() const { return Layout().TopAddress; }
    uint32_t GetWordBits() const { return Layout().WordBits; }
    uint32_t GetCellsPerRow() const { return FCellsPerRow; }
    void SetDataLength(int64_t Value);
    void SetDataWidth(uint32_t Value);
    void SetEndian(THexEndian Value);
    void SetTopAddress(uint32_t Value);
    void SetWordBits(uint32_t Value);
    void SetCellsPerRow(uint32_t Value);
    uint32_t BlockSize() const { return FBlockSize; }
    // Rescales DataLength so that the element count stays.
    void SetBlockSize(uint32_t Value);
    uint32_t GetCellDigits() const { return (GetWordBits() + 3) / 4; }
    uint32_t GetCellsPerElement() const;
    // Low half: the cursor row's position in the view; high half: TopAddress mod CellsPerRow.
    int64_t GetRowPosition() const;
    // The model row the view opens on: that of AddressInit, or the first.
    int32_t GetInitialRow();

    bool BatchMode = false;
    bool IsRealData = true;
    bool AbsoluteIndexing = false;
    uint32_t AddressInit = 0;
    uint32_t VisualTopAddress = 0;
    bool UseConfiguredLayout = true;
    // The rows the grid shows at once; the read-ahead covers them.
    int32_t RecordBufferCount = 1;

    // ---- Cells ----
    static QChar DisplayChar(uint8_t Byte);
    // Whether the element of the cell read differently last time.
    bool IsCellChanged(uint32_t Cell) const { return FChanged.Get(Cell / FBlockSize); }
    // A cell's value, reading memory (with read-ahead) when the cache is not current.
    int64_t GetCellValue(uint32_t Cell);
    // Writes a cell; in batch mode only the cache takes it until WriteRange.
    void SetCellValue(uint32_t Cell, int64_t Value);
    // Writes the cached elements of the cells FirstCell..LastCell back and reads them again.
    void WriteRange(uint32_t FirstCell, uint32_t LastCell);
    // "0001 2345": the cell index plus VisualTopAddress, bits 16-31 then 0-15.
    QString AddressText(uint32_t Cell) const;
    // The inverse of AddressText; EConvertError for text that is not hexadecimal.
    uint32_t ParseAddressText(const QString& Text) const;
    // Whether the cell lies inside the view.
    bool CellInView(uint32_t Cell) const;

    // ---- Caches ----
    // The next display reads memory again (the views learn it from Resync).
    void InvalidateCache() { FValid.Clear(); }
    // Tells the views that every row may show something else now.
    void Resync() { RefreshRows(); }
    void ClearChanged() { FChanged.Clear(); }
    void ClearAll();
    bool IsElementValid(uint32_t Element) const { return FValid.Get(Element); }

    // ---- Record hooks ----
    int64_t GetRecordCount() override;
    int32_t GetRecNo();
    void SetRecNo(int32_t Value);
    int64_t CurrentRow() const { return FCurrentRow; }
    void GotoRecordID(int64_t Id) { FCurrentRow = Id; }
    static int CompareBookmarks(const QByteArray& A, const QByteArray& B);
    TGetResult Navigate(TGetMode Mode) override;
    // Field values of the cursor row: "Address", "Data" or a cell column ("0".."F", ...).
    QString GetFieldValue(const QString& Field);
    // A cell field takes hexadecimal text; "Address" and "Data" ignore it.
    void SetFieldValue(const QString& Field, const QString& Text);
    bool GetCanModify() override { return true; }

protected:
    // The element at which relative element indexes count from 0.
    uint32_t RelativeBase() const { return FConfigured.TopAddress / FBlockSize; }
    // Fill Buffer with Count elements from element index First (relative unless
    // AbsoluteIndexing), or write them.
    virtual void ReadElements(uint32_t* Buffer, int64_t First, int32_t Count) = 0;
    virtual void WriteElements(uint32_t* Buffer, int64_t First, int32_t Count) = 0;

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
    // 8 upper-case hexadecimal digits of the row and a terminating zero.
    int32_t GetBookmarkSize() override { return 9; }
    void DoGotoBookmark(const QByteArray& Bookmark) override;
    void GetBookmarkForRecord(int32_t RecordIndex, QByteArray& Bookmark) override;
    void DoFirst() override;
    void DoLast() override;
    void DoGotoRow(int64_t Row) override;

private:
    struct TLayout {
        int64_t DataLength = 0;
        uint32_t DataWidth = 0;
        THexEndian Endian = heLittleEndian;
        uint32_t TopAddress = 0;
        uint32_t WordBits = 8;
    };
    const TLayout& Layout() const { return UseConfiguredLayout ? FConfigured : FEffective; }
    template <class F> void SetLayout(F&& Change);
    int64_t RelativeIndex(uint32_t Element) const;
    // The elements of the view: [first, end).
    uint32_t FirstViewElement() const;
    uint64_t EndViewElement() const;
    void LoadElements(uint32_t First, uint32_t Count);
    uint64_t CellMask() const;

    TLayout FConfigured;
    TLayout FEffective;
    uint32_t FBlockSize = 1;
    uint32_t FCellsPerRow = 16;
    int64_t FCurrentRow = -1;
    TGetMode FLastNavigation = gmCurrent;
    TInt2MemoryElementHash FElements;
    TInt2BoolHash FValid;
    TInt2BoolHash FLoaded;
    TInt2BoolHash FChanged;
    // Elements 0..65535 stage writes, 65536..131071 receive reads.
    std::vector<uint32_t> FTransfer;
};
