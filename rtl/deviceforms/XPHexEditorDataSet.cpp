#include "rtl/deviceforms/XPHexEditorDataSet.h"

#include <algorithm>
#include <vector>

QString EndianName(THexEndian Endian) {
    return Endian == heBigEndian ? QStringLiteral("Big Endian") : QStringLiteral("Little Endian");
}

THexEndian EndianFromName(const QString& Name) {
    return Name == QLatin1String("Big Endian") ? heBigEndian : heLittleEndian;
}

THexEditorDataSet::THexEditorDataSet(QObject* AOwner)
    : TGXBaseDataset(AOwner) {}

void THexEditorDataSet::SetDataWidth(uint32_t Value) {
    FDataWidth = std::clamp<uint32_t>(Value, 1, 32);
    if (FWordBits > FDataWidth) FWordBits = FDataWidth;
}

void THexEditorDataSet::SetWordBits(uint32_t Value) {
    FWordBits = std::clamp<uint32_t>(Value, 1, 32);
    if (FDataWidth < FWordBits) FDataWidth = FWordBits;
}

uint32_t THexEditorDataSet::GetCellsPerElement() const {
    return (FDataWidth + FWordBits - 1) / FWordBits;
}

int64_t THexEditorDataSet::GetInitialRow() const {
    const int64_t cells = (std::max(FAddressInit, FTopAddress) - FTopAddress) * GetCellsPerElement();
    const int64_t count = const_cast<THexEditorDataSet*>(this)->GetRecordCount();
    return std::clamp<int64_t>(cells / FCellsPerRow, 0, std::max<int64_t>(count - 1, 0));
}

QString THexEditorDataSet::AddressText(int64_t Element) const {
    const uint32_t address = uint32_t(Element + FVisualTopAddress);
    return QStringLiteral("%1 %2")
        .arg(address >> 16, 4, 16, QLatin1Char('0'))
        .arg(address & 0xFFFF, 4, 16, QLatin1Char('0'))
        .toUpper();
}

QChar THexEditorDataSet::DisplayChar(uint32_t Value) {
    const uint32_t byte = Value & 0xFF;
    return byte < 32 || byte > 126 ? QLatin1Char('.') : QChar(char16_t(byte));
}

// ---------------------------------------------------------------------------------------
// Elements

int64_t THexEditorDataSet::TransferIndex(int64_t Element) const {
    return FAbsoluteIndexing ? Element : Element - FTopAddress;
}

void THexEditorDataSet::LoadElements(int64_t First, int64_t Count) {
    std::vector<uint32_t> values(size_t(Count), 0);
    ReadElements(values.data(), TransferIndex(First), uint32_t(Count));
    for (int64_t i = 0; i < Count; ++i)
        FElements[First + i] = values[size_t(i)];
}

uint32_t THexEditorDataSet::GetElement(int64_t Element) {
    if (!FIsRealData) return 0;
    auto found = FElements.find(Element);
    if (found != FElements.end()) return found->second;
    auto unreadable = FUnreadable.find(Element);
    if (unreadable != FUnreadable.end()) throw EDatabaseError(unreadable->second);
    // Fetch the run of uncached elements of this element's row in one transfer.
    const int64_t perRow = std::max<int64_t>(1, FCellsPerRow / GetCellsPerElement());
    const int64_t rowStart = FTopAddress + (Element - FTopAddress) / perRow * perRow;
    const int64_t rowEnd = std::min(rowStart + perRow, FTopAddress + ElementCount());
    int64_t first = Element, last = Element;
    while (first > rowStart && !FElements.count(first - 1) && !FUnreadable.count(first - 1))
        --first;
    while (last + 1 < rowEnd && !FElements.count(last + 1) && !FUnreadable.count(last + 1))
        ++last;
    try {
        LoadElements(first, last - first + 1);
    } catch (const Exception&) {
        // One by one, so that the elements that can be read are shown and the others are
        // remembered as failed, not fetched again at every repaint.
        for (int64_t e = first; e <= last; ++e)
            try {
                LoadElements(e, 1);
            } catch (const Exception& error) {
                FUnreadable[e] = error.Message();
            }
    }
    unreadable = FUnreadable.find(Element);
    if (unreadable != FUnreadable.end()) throw EDatabaseError(unreadable->second);
    return FElements[Element];
}

bool THexEditorDataSet::TryElement(int64_t Element, uint32_t& Value) {
    try {
        Value = GetElement(Element);
        return true;
    } catch (const Exception& error) {
        if (!FReportedErrors.contains(error.Message())) {
            FReportedErrors.insert(error.Message());
            emit DataError(error.Message());
        }
        return false;
    }
}

void THexEditorDataSet::SetElement(int64_t Element, uint32_t Value) {
    if (!FIsRealData) return;
    FElements.erase(Element);
    WriteElements(&Value, TransferIndex(Element), 1);
    LoadElements(Element, 1);
}

void THexEditorDataSet::InvalidateCache() {
    FElements.clear();
    FUnreadable.clear();
    FReportedErrors.clear();
    Refresh();
}

// ---------------------------------------------------------------------------------------
// Cells

uint32_t THexEditorDataSet::CellMask() const {
    return FWordBits >= 32 ? 0xFFFFFFFFu : (1u << FWordBits) - 1;
}

uint32_t THexEditorDataSet::CellShift(uint32_t Sub) const {
    const uint32_t cells = GetCellsPerElement();
    return FWordBits * (FEndian == heBigEndian ? cells - 1 - Sub : Sub);
}

uint32_t THexEditorDataSet::CellValue(uint32_t ElementValue, uint32_t Sub) const {
    const uint32_t shift = CellShift(Sub);
    return shift >= 32 ? 0 : (ElementValue >> shift) & CellMask();
}

bool THexEditorDataSet::CellElement(int32_t Cell, int64_t& Element, uint32_t& Sub) const {
    const int64_t cell = FCurrentRow * FCellsPerRow + Cell;
    const uint32_t cells = GetCellsPerElement();
    Element = FTopAddress + cell / cells;
    Sub = uint32_t(cell % cells);
    return cell / cells < ElementCount();
}

// ---------------------------------------------------------------------------------------
// Data set hooks

bool THexEditorDataSet::DoOpen() {
    FCurrentRow = GetInitialRow() - 1;
    return true;
}

void THexEditorDataSet::DoCreateFieldDefs() {
    AddFieldDef({QStringLiteral("Address"), ftString, 10, true});
    for (uint32_t i = 0; i < FCellsPerRow; ++i)
        AddFieldDef({QString::number(i, 16).toUpper(), ftString, int32_t(GetCellDigits()), false});
    AddFieldDef({QStringLiteral("Data"), ftString, int32_t(FCellsPerRow * 2 + 1), true});
}

int64_t THexEditorDataSet::GetRecordCount() {
    const int64_t cells = ElementCount() * GetCellsPerElement();
    return cells <= 0 ? 0 : (cells + FCellsPerRow - 1) / FCellsPerRow;
}

QVariant THexEditorDataSet::GetFieldValue(int32_t Field) {
    const int32_t last = int32_t(FCellsPerRow) + 1;
    if (Field == 0) {
        int64_t element;
        uint32_t sub;
        CellElement(0, element, sub);
        return AddressText(element);
    }
    // A cell that cannot be read stays empty; the failure is reported once.
    if (Field == last) {
        QString text;
        for (int32_t c = 0; c < int32_t(FCellsPerRow); ++c) {
            int64_t element;
            uint32_t sub, value;
            if (!CellElement(c, element, sub)) break;
            text += TryElement(element, value) ? DisplayChar(CellValue(value, sub)) : QLatin1Char(' ');
        }
        return text;
    }
    int64_t element;
    uint32_t sub, value;
    if (!CellElement(Field - 1, element, sub) || !TryElement(element, value)) return QString();
    return QStringLiteral("%1")
        .arg(CellValue(value, sub), int(GetCellDigits()), 16, QLatin1Char('0'))
        .toUpper();
}

void THexEditorDataSet::SetFieldValue(int32_t Field, const QVariant& Value) {
    if (Field <= 0 || Field > int32_t(FCellsPerRow)) return; // address and characters are read-only
    int64_t element;
    uint32_t sub;
    if (!CellElement(Field - 1, element, sub)) {
        if (Value.toString().isEmpty()) return;
        throw EDatabaseError(
            QStringLiteral("Cell %1 lies after the last element of the view").arg(Field - 1));
    }
    const QString text = Value.toString().trimmed();
    if (text.isEmpty()) return; // a cell that could not be read: nothing typed, nothing written
    bool ok = false;
    const uint64_t cell = text.toULongLong(&ok, 16);
    if (!ok || cell > CellMask())
        throw EDatabaseError(
            QStringLiteral("'%1' is not a hexadecimal value of %2 bits").arg(text).arg(FWordBits));
    const uint32_t current = GetElement(element);
    if (CellValue(current, sub) == uint32_t(cell)) return;
    const uint32_t shift = CellShift(sub);
    const uint32_t updated = (current & ~(CellMask() << shift)) | (uint32_t(cell) << shift);
    SetElement(element, updated);
}

TGetResult THexEditorDataSet::Navigate(TGetMode Mode) {
    const int64_t count = GetRecordCount();
    if (count < 1) return grEOF;
    switch (Mode) {
    case gmCurrent:
        return FCurrentRow >= 0 && FCurrentRow < count ? grOK : grError;
    case gmNext:
        if (FCurrentRow >= count - 1) return grEOF;
        ++FCurrentRow;
        return grOK;
    case gmPrior:
        if (FCurrentRow < 1) {
            FCurrentRow = -1;
            return grBOF;
        }
        --FCurrentRow;
        return grOK;
    }
    return grError;
}

void THexEditorDataSet::DoGotoBookmark(const QByteArray& Bookmark) {
    bool ok = false;
    const int64_t row = QString::fromLatin1(Bookmark.constData()).toLongLong(&ok, 16);
    if (ok) FCurrentRow = row;
}

void THexEditorDataSet::GetBookmarkForRecord(int32_t RecordIndex, QByteArray& Bookmark) {
    const QByteArray text =
        QStringLiteral("%1").arg(uint32_t(RecordIndex), 8, 16, QLatin1Char('0')).toUpper().toLatin1();
    Bookmark = text + '\0';
}
