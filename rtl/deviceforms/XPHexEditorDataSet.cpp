#include "rtl/deviceforms/XPHexEditorDataSet.h"

#include <algorithm>

#include "platform/Exception.h"

QString EndianName(THexEndian Endian) {
    return Endian == heBigEndian ? QStringLiteral("Big Endian") : QStringLiteral("Little Endian");
}

THexEndian EndianFromName(const QString& Name) {
    return Name == QLatin1String("Big Endian") ? heBigEndian : heLittleEndian;
}

THexEditorDataSet::THexEditorDataSet(QObject* AOwner)
    : TGXBaseDataset(AOwner)
    , FTransfer(size_t(2 * cTransferElements), 0) {
    FConfigured.DataWidth = 8;
}

THexEditorDataSet::~THexEditorDataSet() = default;

// ---------------------------------------------------------------------------------------
// Layout

template <class F> void THexEditorDataSet::SetLayout(F&& Change) {
    Change(FEffective);
    if (UseConfiguredLayout) Change(FConfigured);
}

void THexEditorDataSet::SetDataLength(int64_t Value) {
    FEffective.DataLength = Value;
    if (UseConfiguredLayout) FConfigured.DataLength = int64_t(uint32_t(Value));
}

void THexEditorDataSet::SetDataWidth(uint32_t Value) {
    SetLayout([&](TLayout& L) { L.DataWidth = Value; });
    if (FConfigured.WordBits > FConfigured.DataWidth) FConfigured.WordBits = FConfigured.DataWidth;
}

void THexEditorDataSet::SetWordBits(uint32_t Value) {
    SetLayout([&](TLayout& L) { L.WordBits = Value; });
    if (FConfigured.WordBits > FConfigured.DataWidth) FConfigured.DataWidth = FConfigured.WordBits;
}

void THexEditorDataSet::SetEndian(THexEndian Value) {
    SetLayout([&](TLayout& L) { L.Endian = Value; });
}

void THexEditorDataSet::SetTopAddress(uint32_t Value) {
    SetLayout([&](TLayout& L) { L.TopAddress = Value; });
    const int64_t topRow = GetTopAddress() / FCellsPerRow;
    if (Active() && FCurrentRow < topRow) FCurrentRow = topRow;
}

void THexEditorDataSet::SetCellsPerRow(uint32_t Value) {
    if (Value == 0) throw Exception(QStringLiteral("A memory view needs at least one cell per row"));
    FCellsPerRow = Value;
}

void THexEditorDataSet::SetBlockSize(uint32_t Value) {
    if (Value == 0) throw Exception(QStringLiteral("A memory element needs at least one cell"));
    FConfigured.DataLength = int64_t(Value) * (FConfigured.DataLength / FBlockSize);
    // The overriding copy counts the same elements, or a view with its own width would
    // show a fraction of the memory.
    FEffective.DataLength = int64_t(Value) * (FEffective.DataLength / FBlockSize);
    FBlockSize = Value;
}

uint32_t THexEditorDataSet::GetCellsPerElement() const {
    const uint32_t bits = std::max<uint32_t>(GetWordBits(), 1);
    return (GetDataWidth() + bits - 1) / bits;
}

int32_t THexEditorDataSet::GetInitialRow() {
    const int64_t top = GetTopAddress() / FCellsPerRow;
    const int64_t row = int64_t(std::max(AddressInit, GetTopAddress()) / FCellsPerRow) - top;
    return int32_t(std::clamp<int64_t>(row, 0, std::max<int64_t>(GetRecordCount() - 1, 0)));
}

int64_t THexEditorDataSet::GetRowPosition() const {
    const uint32_t low = uint32_t(FCurrentRow - GetTopAddress() / FCellsPerRow);
    const uint32_t high = GetTopAddress() % FCellsPerRow;
    return int64_t((uint64_t(high) << 32) | low);
}

// ---------------------------------------------------------------------------------------
// Cells

QChar THexEditorDataSet::DisplayChar(uint8_t Byte) {
    return Byte < 32 || Byte > 126 ? QChar(u'.') : QChar(char16_t(Byte));
}

uint64_t THexEditorDataSet::CellMask() const {
    const uint32_t bits = GetWordBits();
    return bits >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << bits) - 1;
}

uint32_t THexEditorDataSet::FirstViewElement() const {
    return FConfigured.TopAddress / FBlockSize;
}

uint64_t THexEditorDataSet::EndViewElement() const {
    const uint64_t endCell =
        uint64_t(FConfigured.TopAddress) + uint64_t(std::max<int64_t>(GetDataLength(), 0));
    return (endCell + FBlockSize - 1) / FBlockSize;
}

bool THexEditorDataSet::CellInView(uint32_t Cell) const {
    return Cell >= FConfigured.TopAddress &&
           uint64_t(Cell) <
               uint64_t(FConfigured.TopAddress) + uint64_t(std::max<int64_t>(GetDataLength(), 0));
}

int64_t THexEditorDataSet::RelativeIndex(uint32_t Element) const {
    return AbsoluteIndexing ? int64_t(Element)
                            : int64_t(Element) - int64_t(FConfigured.TopAddress / FBlockSize);
}

void THexEditorDataSet::LoadElements(uint32_t First, uint32_t Count) {
    uint32_t* read = FTransfer.data() + cTransferElements;
    // The read half of the transfer area takes one run at a time.
    while (Count > 0) {
        const uint32_t n = std::min<uint32_t>(Count, cTransferElements);
        ReadElements(read, RelativeIndex(First), int32_t(n));
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t b = First + i;
            FChanged.Set(b, FLoaded.Get(b) && FElements.Get(b) != read[i]);
            FElements.Set(b, read[i]);
            FValid.Set(b, true);
            FLoaded.Set(b, true);
        }
        First += n;
        Count -= n;
    }
}

int64_t THexEditorDataSet::GetCellValue(uint32_t Cell) {
    if (!IsRealData || !CellInView(Cell)) return 0;
    const uint32_t e = Cell / FBlockSize;
    const uint32_t sub = Cell % FBlockSize;
    const uint32_t elementsPerRow = std::max<uint32_t>(FCellsPerRow / FBlockSize, 1);
    const uint32_t rowStart = (Cell / FCellsPerRow) * FCellsPerRow / FBlockSize;
    if (!FValid.Get(e)) {
        uint64_t lower = rowStart;
        if (FLastNavigation == gmPrior)
            lower = rowStart - std::min<uint64_t>(rowStart, uint64_t(elementsPerRow) *
                                                                uint64_t(std::max(RecordBufferCount - 1, 0)));
        uint64_t upper = uint64_t(rowStart) + elementsPerRow - 1;
        if (FLastNavigation == gmNext)
            upper =
                uint64_t(rowStart) + uint64_t(elementsPerRow) * uint64_t(std::max(RecordBufferCount, 1)) - 1;
        // Never past the view: what lies beyond it is not memory of this view.
        lower = std::max<uint64_t>(lower, FirstViewElement());
        upper = std::min<uint64_t>(upper, EndViewElement() - 1);
        uint32_t first = e;
        while (first > lower && !FValid.Get(first - 1))
            --first;
        uint32_t last = e;
        while (last < upper && !FValid.Get(last + 1))
            ++last;
        LoadElements(first, last - first + 1);
    }
    const uint32_t shift = GetWordBits() * (FBlockSize - 1 - sub);
    const uint64_t element = FElements.Get(e);
    return int64_t(shift >= 32 ? 0 : (element >> shift) & CellMask());
}

void THexEditorDataSet::SetCellValue(uint32_t Cell, int64_t Value) {
    if (!IsRealData) return;
    if (!CellInView(Cell))
        throw Exception(QStringLiteral("Cell %1 lies outside the memory view").arg(AddressText(Cell)));
    const uint32_t e = Cell / FBlockSize;
    const uint32_t sub = Cell % FBlockSize;
    const uint32_t shift = GetWordBits() * (FBlockSize - 1 - sub);
    const uint64_t mask = shift >= 32 ? 0 : CellMask() << shift;
    // A cell that is part of an element keeps the element's other bits as memory holds
    // them, not as zeros of a cache never filled.
    const bool partial = FBlockSize > 1 || GetWordBits() < GetDataWidth();
    if (partial && !FLoaded.Get(e)) LoadElements(e, 1);
    const uint32_t cached = FElements.Get(e);
    const uint64_t current = shift >= 32 ? 0 : (cached >> shift) & CellMask();
    // Only a value known to be in memory may be skipped: a cache never read holds zeros.
    if (FValid.Get(e) && Value >= 0 && Value <= 0xFFFFFFFFll && uint64_t(Value) == current) return;
    const uint32_t element = uint32_t((cached & ~mask) | ((uint64_t(Value) << shift) & mask));
    FTransfer[0] = element;
    FValid.Set(e, false);
    FElements.Set(e, element);
    if (BatchMode) return;
    WriteElements(FTransfer.data(), RelativeIndex(e), 1);
    LoadElements(e, 1);
}

void THexEditorDataSet::WriteRange(uint32_t FirstCell, uint32_t LastCell) {
    if (!IsRealData || LastCell < FirstCell) return;
    if (!CellInView(FirstCell) || !CellInView(LastCell))
        throw Exception(QStringLiteral("The cells %1 to %2 reach outside the memory view")
                            .arg(AddressText(FirstCell), AddressText(LastCell)));
    uint32_t first = FirstCell / FBlockSize;
    const uint32_t last = LastCell / FBlockSize;
    // The write half of the transfer area holds 65 536 elements: longer ranges go in runs.
    for (;;) {
        const uint32_t n = std::min<uint32_t>(last - first + 1, cTransferElements);
        for (uint32_t i = 0; i < n; ++i) {
            FValid.Set(first + i, false);
            FTransfer[i] = FElements.Get(first + i);
        }
        WriteElements(FTransfer.data(), RelativeIndex(first), int32_t(n));
        LoadElements(first, n);
        if (last - first + 1 == n) break;
        first += n;
    }
}

QString THexEditorDataSet::AddressText(uint32_t Cell) const {
    const uint32_t shown = Cell + VisualTopAddress;
    return QStringLiteral("%1 %2").arg(QString::number(shown >> 16, 16).toUpper().rightJustified(4, u'0'),
                                       QString::number(shown & 0xFFFF, 16).toUpper().rightJustified(4, u'0'));
}

uint32_t THexEditorDataSet::ParseAddressText(const QString& Text) const {
    QString digits = Text;
    digits.remove(u' ');
    bool ok = false;
    const uint32_t value = digits.toUInt(&ok, 16);
    if (!ok) throw EConvertError(QStringLiteral("\"%1\" is not a hexadecimal address").arg(Text));
    return value - VisualTopAddress;
}

void THexEditorDataSet::ClearAll() {
    FElements.Clear();
    FValid.Clear();
    FLoaded.Clear();
    FChanged.Clear();
}

// ---------------------------------------------------------------------------------------
// Record hooks

bool THexEditorDataSet::DoOpen() {
    int64_t row = int64_t(std::max(AddressInit, FConfigured.TopAddress) / FCellsPerRow) - 1;
    const int64_t limit = (int64_t(FConfigured.TopAddress) + FConfigured.DataLength) / FCellsPerRow;
    FCurrentRow = std::min(row, limit);
    return true;
}

void THexEditorDataSet::DoCreateFieldDefs() {
    AddFieldDef({QStringLiteral("Address"), ftString, 10, true});
    for (uint32_t c = 0; c < FCellsPerRow; ++c)
        AddFieldDef({QString::number(c, 16).toUpper(), ftString, int32_t(GetCellDigits()), false});
    AddFieldDef({QStringLiteral("Data"), ftString, int32_t(2 * FCellsPerRow + 1), true});
}

int64_t THexEditorDataSet::GetRecordCount() {
    const int64_t cells = GetDataLength() - (int64_t(GetTopAddress()) - int64_t(FConfigured.TopAddress));
    if (cells <= 0) return 0;
    // The grid keeps a few bytes per row it may show: a whole 32-bit bus would take gigabytes.
    // The rows run from the top address on, so the offset reaches the rest.
    return std::min<int64_t>((cells + FCellsPerRow - 1) / FCellsPerRow, cMaxHexEditorRows);
}

int32_t THexEditorDataSet::GetRecNo() {
    if (FCurrentRow == -1 && GetRecordCount() > 0) return 1;
    return int32_t(GetRowPosition() & 0xFFFFFFFF) + 1;
}

void THexEditorDataSet::SetRecNo(int32_t Value) {
    Value = int32_t(std::clamp<int64_t>(Value, 1, std::max<int64_t>(GetRecordCount(), 1)));
    FCurrentRow = int64_t(Value) + GetTopAddress() / FCellsPerRow - 1;
}

void THexEditorDataSet::GetBookmarkForRecord(int32_t RecordIndex, QByteArray& Bookmark) {
    Bookmark = QByteArray::number(uint32_t(RecordIndex), 16).toUpper().rightJustified(8, '0');
    Bookmark.append('\0');
}

void THexEditorDataSet::DoGotoBookmark(const QByteArray& Bookmark) {
    bool ok = false;
    const uint32_t row =
        QByteArray(Bookmark.constData(), std::min<qsizetype>(Bookmark.size(), 8)).toUInt(&ok, 16);
    if (!ok)
        throw EConvertError(
            QStringLiteral("\"%1\" is not a row bookmark").arg(QString::fromLatin1(Bookmark)));
    FCurrentRow = int32_t(row);
}

int THexEditorDataSet::CompareBookmarks(const QByteArray& A, const QByteArray& B) {
    return A < B ? -1 : (B < A ? 1 : 0);
}

void THexEditorDataSet::DoFirst() {
    FCurrentRow = int64_t(GetTopAddress() / FCellsPerRow) - 1;
}

void THexEditorDataSet::DoLast() {
    FCurrentRow = GetRecordCount() + GetTopAddress() / FCellsPerRow;
}

// A model row asked for just below (above) the last one reads ahead downwards (upwards),
// as a grid scrolling through the rows does.
void THexEditorDataSet::DoGotoRow(int64_t Row) {
    const int64_t row = int64_t(GetTopAddress() / FCellsPerRow) + Row;
    FLastNavigation = row == FCurrentRow + 1 ? gmNext : row == FCurrentRow - 1 ? gmPrior : gmCurrent;
    FCurrentRow = row;
}

TGetResult THexEditorDataSet::Navigate(TGetMode Mode) {
    const int64_t count = GetRecordCount();
    if (count < 1) return grEOF;
    // Asking for the current row keeps the direction the rows were last walked in.
    if (Mode != gmCurrent) FLastNavigation = Mode;
    const int64_t position = FCurrentRow - GetTopAddress() / FCellsPerRow;
    switch (Mode) {
    case gmCurrent:
        return position >= 0 && position < count ? grOK : grError;
    case gmNext:
        if (position >= count - 1) return grEOF;
        ++FCurrentRow;
        return grOK;
    case gmPrior:
        if (position < 1) {
            First();
            return grBOF;
        }
        --FCurrentRow;
        return grOK;
    }
    return grError;
}

QString THexEditorDataSet::GetFieldValue(const QString& Field) {
    const uint64_t r = uint64_t(std::max<int64_t>(FCurrentRow, 0)) * FCellsPerRow;
    if (Field == QLatin1String("Address")) return AddressText(uint32_t(r));
    if (Field == QLatin1String("Data")) {
        QString text;
        for (uint32_t c = 0; c < FCellsPerRow; ++c) {
            const uint32_t cell = uint32_t(r + c);
            text += CellInView(cell) ? DisplayChar(uint8_t(GetCellValue(cell))) : QChar(u' ');
        }
        return text;
    }
    bool ok = false;
    const uint32_t column = Field.toUInt(&ok, 16);
    if (!ok || column >= FCellsPerRow)
        throw Exception(QStringLiteral("The memory view has no field \"%1\"").arg(Field));
    const uint32_t cell = uint32_t(r + column);
    // Cells past the end of the view are blank, not zeros that look like memory.
    if (!CellInView(cell)) return QString();
    return QString::number(uint64_t(GetCellValue(cell)), 16)
        .toUpper()
        .rightJustified(int(GetCellDigits()), u'0');
}

void THexEditorDataSet::SetFieldValue(const QString& Field, const QString& Text) {
    if (Field == QLatin1String("Address") || Field == QLatin1String("Data")) return;
    bool ok = false;
    const uint32_t column = Field.toUInt(&ok, 16);
    if (!ok || column >= FCellsPerRow)
        throw Exception(QStringLiteral("The memory view has no field \"%1\"").arg(Field));
    const uint32_t value = Text.trimmed().toUInt(&ok, 16);
    if (!ok) throw EConvertError(QStringLiteral("\"%1\" is not a hexadecimal value").arg(Text));
    const uint64_t r = uint64_t(std::max<int64_t>(FCurrentRow, 0)) * FCellsPerRow;
    // A value with bit 31 set counts as negative, so it is always written.
    SetCellValue(uint32_t(r + column), int64_t(int32_t(value)));
}

QVariant THexEditorDataSet::GetFieldValue(int32_t Field) {
    const std::vector<TFieldDef>& fields = Fields();
    if (Field < 0 || size_t(Field) >= fields.size()) return QVariant();
    return GetFieldValue(fields[size_t(Field)].Name);
}

void THexEditorDataSet::SetFieldValue(int32_t Field, const QVariant& Value) {
    const std::vector<TFieldDef>& fields = Fields();
    if (Field < 0 || size_t(Field) >= fields.size() || fields[size_t(Field)].ReadOnly) return;
    const QString text = Value.toString();
    // A blank cell lies past the end of the view: nothing was typed there.
    if (text.trimmed().isEmpty()) return;
    SetFieldValue(fields[size_t(Field)].Name, text);
}
