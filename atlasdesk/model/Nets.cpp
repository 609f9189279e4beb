#include "atlasdesk/model/Nets.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

#include <QRegularExpression>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/CreateViolations.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "atlasdesk/projects/Project.h"

#include "atlasdesk/model/KicadNetNames.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/util/Rt_KicadNames.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

TNetItem::TNetItem(TSourceDocument* AOwnerDocument, int32_t AObjectId, const QString& AId)
    : TConnective(AOwnerDocument)
    , Id(AId) {
    ObjectId = AObjectId;
}

TNetItem::~TNetItem() {
    DetachAdapter();
}

namespace {

// Blanks and control characters off both ends.
QString TrimBlanks(const QString& S) {
    // Most texts have none at either end: they are taken as they are.
    if (!S.isEmpty() && S.front().unicode() > 32 && S.back().unicode() > 32) return S;
    return TrimTrail(TrimLead(S));
}

// Where "<=" first begins in Text; -1 without one.
qsizetype ConstantArrow(const QString& Text) {
    const QChar* const data = Text.constData();
    for (qsizetype i = 0; i + 1 < Text.size(); ++i)
        if (data[i] == u'<' && data[i + 1] == u'=') return i;
    return -1;
}

bool IsNetItemKind(int32_t Kind) {
    return (Kind >= eIdPin && Kind <= eIdPort) || Kind == eIdDirective;
}

// A short id as one copy shared by the items that read alike: pin numbers and power names
// repeat across a sheet's parts, and each pass over a large sheet (and over each of its
// physical copies) reads them; a few shared texts stay in the cache where one copy per
// item lies anywhere in the heap. The texts seen last are kept, one per slot of their sum.
void ShareShortId(QString& Id) {
    constexpr qsizetype cLongest = 8;
    constexpr uint32_t cSlotBits = 8;
    // A text without a header (a literal or raw data) is not kept.
    if (Id.isEmpty() || Id.size() > cLongest || !Id.data_ptr().d_ptr()) return;
    thread_local std::array<QString, size_t(1) << cSlotBits> kept;
    uint32_t sum = uint32_t(Id.size());
    for (const QChar c : Id)
        sum = sum * 31 + c.unicode();
    QString& slot = kept[(sum * 2654435761u) >> (32 - cSlotBits)];
    if (slot.size() == Id.size() && QStringView(slot) == QStringView(Id))
        Id = slot;
    else
        slot = Id;
}

} // namespace

void TNetItem::Setup(int32_t X, int32_t Y, const QString& ParentIdText, const QString& IdText,
                     const QString& HarnessTypeText, int32_t AElectrical, bool KeepCase) {
    QString id = IdText;
    const int32_t arrow = int32_t(ConstantArrow(id));
    if (arrow >= 0) {
        const QString expression = id.mid(arrow + 2);
        id = id.left(arrow);
        if (!expression.isEmpty()) {
            TParameter* parameter = AddParameter(QStringLiteral("ConstantExpression"), expression);
            parameter->SCHObjectHandle = SCHObjectHandle;
        }
    }
    // A KiCad group bus ("FIFO{D[0..7] ~{RXF}}") keeps its name whole.
    if (id.contains(u'[') && id.contains(u']') && !(KeepCase && KicadBusGroup(id))) {
        QString prefix, from, to;
        int32_t fromValue = 0, toValue = 0;
        if (GetBusPrefixAndRangeFromString(id, prefix, from, to) && Str2Int(from, fromValue) &&
            Str2Int(to, toValue))
            id = prefix + u'[' + from + QStringLiteral("..") + to + u']';
    }
    LocationX = X;
    LocationY = Y;
    Electrical = AElectrical;
    ParentId = TrimBlanks(ParentIdText);
    Id = TrimBlanks(id);
    HarnessType = TrimBlanks(HarnessTypeText);
    if (!KeepCase) {
        ParentId = ParentId.toUpper();
        Id = Id.toUpper();
    }
    ShareShortId(Id);
    ComputeIdChecksums();
    CheckObjectLocation(OwnerDocument, this, X, Y);
}

int32_t TNetItem::IdTextChecksum(const QString& Text) {
    // Unsigned arithmetic wraps where signed would overflow.
    uint32_t sum = 0;
    for (qsizetype i = 0; i < Text.size(); ++i)
        sum += uint32_t(i + 1) * uint32_t(Text.at(i).unicode() & 0xFF);
    return int32_t(sum);
}

void TNetItem::ComputeIdChecksums() {
    IdChecksum = IdTextChecksum(Id);
    // The items of a sheet share one copy of its name: its sum is taken once. The kept copy
    // holds that text, so it can neither be freed nor changed in place while it is kept; a
    // text without a header (a literal or raw data) is summed every time.
    thread_local QString lastParentId;
    thread_local int32_t lastParentIdChecksum = 0;
    if (!ParentId.data_ptr().d_ptr()) {
        ParentIdChecksum = IdTextChecksum(ParentId);
        return;
    }
    if (ParentId.constData() != lastParentId.constData() || ParentId.size() != lastParentId.size()) {
        lastParentId = ParentId;
        lastParentIdChecksum = IdTextChecksum(ParentId);
    }
    ParentIdChecksum = lastParentIdChecksum;
}

void TNetItem::ResetBusData() {
    BusRange1.clear();
    BusRange2.clear();
    BusPrefix.clear();
    BusRangeValue1 = BusRangeValue2 = BusIndex = BusWidth = -1;
    BusKind = eBusKindUndefined;
}

namespace {

// Whether the id reads as a bus range or an element (D[0..7], A5): one without brackets
// that does not begin with a letter and end with a digit (a pin's number) is neither.
// Ranged tells which of the two it may be: with both brackets a range, else a numbered name.
bool MayNameBus(const QString& Id, bool& Ranged) {
    bool open = false, close = false;
    for (const QChar c : Id) {
        open = open || c == u'[';
        close = close || c == u']';
    }
    Ranged = open && close;
    if (Ranged) return true;
    if (Id.isEmpty()) return false;
    const char16_t first = Id.front().unicode(), last = Id.back().unicode();
    const bool letter = (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z') || first == u'_';
    return letter && last >= u'0' && last <= u'9';
}

bool ContainsName(const QStringList& Names, QStringView Name) {
    // Case folding keeps a name's length: one of another length is no match.
    for (const QString& name : Names)
        if (name.size() == Name.size() && QStringView(name).compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void TNetItem::AnalyseBus(const QStringList& BusPrefixes) {
    ComputeIdChecksums();
    ResetBusData();
    bool ranged = false;
    if (!MayNameBus(Id, ranged)) return;
    // A KiCad group bus is no vector: its members join by their names (KicadBusMembers.h).
    if (ranged && Id.endsWith(u'}') && IsKicadBusGroupItem(*this)) return;
    // A numbered name (DATA_CH1) that would lose its element data below is left as reset
    // without parsing it: an item that names no bus of the document, or a pin. Most renamed
    // labels of a repeated sheet read so.
    if (!ranged) {
        if (ObjectId == eIdPin && !IsAutoGenerated) return;
        if (ObjectId >= eIdSheetEntry && ObjectId <= eIdPort) {
            // Read through a view: the id's text is shared with the item's copies.
            const QStringView id(Id);
            qsizetype start = id.size();
            while (start > 0 && id[start - 1] >= u'0' && id[start - 1] <= u'9')
                --start;
            if (!ContainsName(BusPrefixes, id.left(start))) return;
        }
    }
    TBusKind kind = eBusKindUndefined;
    QString prefix, range1, range2;
    AnalyseBusString(Id, prefix, BusIndex, BusWidth, kind, range1, range2, BusRangeValue1, BusRangeValue2);
    BusPrefix = std::move(prefix);
    BusRange1 = std::move(range1);
    BusRange2 = std::move(range2);
    BusKind = kind;
    const bool element = !BusPrefix.isEmpty() && BusIndex >= 0;
    if (element && ObjectId >= eIdSheetEntry && ObjectId <= eIdPort &&
        !ContainsName(BusPrefixes, BusPrefix.Text())) {
        ResetBusData();
        return;
    }
    if (element && (ObjectId == eIdPin || ObjectId == eIdSheetEntry) && !GetRangeDefinedByValue() &&
        !IsAutoGenerated)
        ResetBusData();
}

bool TNetItem::CheckBusRangeSyntax() {
    // Most ids have no brackets: one plain walk tells.
    if (std::find(Id.cbegin(), Id.cend(), u'[') == Id.cend()) return false;
    const int32_t open = int32_t(Id.indexOf(u'['));
    const int32_t close = int32_t(Id.indexOf(u']'));
    if (open < 0 || close < 0) return false;
    const QString inside = Id.mid(open + 1, close - open - 1).trimmed();
    TSourceDocument* document = OwnerDocument;
    const auto report = [&](const char* className) {
        SubmitViolationOfClass(QLatin1String(className), document, {{this}, {}, {}, {}});
    };
    const int32_t dots = int32_t(inside.indexOf(QStringLiteral("..")));
    if (dots < 0) {
        report("TViolation_RangeSyntaxError");
        return true;
    }
    bool result = false;
    if (inside.left(dots).isEmpty() || inside.mid(dots + 2, 255).isEmpty()) {
        report("TViolation_RangeSyntaxError");
        result = true;
    }
    if (ObjectId < eIdPin || ObjectId > eIdPort) {
        report("TViolation_IllegalBusDefinition");
        return true;
    }
    int64_t first = 0, second = 0;
    const bool firstNumber = Str2Int64(BusRange1, first);
    const bool secondNumber = Str2Int64(BusRange2, second);
    // A range whose width does not fit the bound is as illegal as a negative bound.
    const bool tooWide =
        firstNumber && secondNumber && !BusRange1.isEmpty() && !BusRange2.isEmpty() &&
        (first > INT32_MAX || second > INT32_MAX || std::abs(second - first) + 1 > cMaxBusWidth);
    if ((firstNumber && first < 0) || (secondNumber && second < 0) || tooWide) {
        report("TViolation_IllegalBusRangeValue");
        return true;
    }
    return result;
}

namespace {

// Every field of a net item but the kind and the owner document. Fresh: the target is new,
// its texts empty, and only texts that are not null are copied (most of an item's are).
template <bool Fresh> void CopyItemFields(const TNetItem& Source, TNetItem& Target) {
    const auto text = [](auto& To, const auto& From) {
        if (!Fresh || !From.isNull()) To = From;
    };
    TNetItem* clone = &Target;
    if (!Fresh || clone->Id.constData() != Source.Id.constData()) clone->Id = Source.Id;
    auto* self = const_cast<TNetItem*>(&Source);
    if (self->HasParameterList()) clone->CopyParametersFrom(*self);
    clone->Inferred = Source.Inferred;
    clone->SpatialMark = Source.SpatialMark;
    clone->LocationX = Source.LocationX;
    clone->LocationY = Source.LocationY;
    clone->SheetSymbol = Source.SheetSymbol;
    clone->OwnerNetLogical = Source.OwnerNetLogical;
    clone->OwnerNetPhysical = Source.OwnerNetPhysical;
    clone->OffsetX = Source.OffsetX;
    clone->OffsetY = Source.OffsetY;
    clone->Electrical = Source.Electrical;
    text(clone->ParentId, Source.ParentId);
    text(clone->HarnessType, Source.HarnessType);
    clone->IsHidden = Source.IsHidden;
    clone->Part = Source.Part;
    clone->PartID = Source.PartID;
    clone->DisplayMode = Source.DisplayMode;
    text(clone->PinNumber, Source.PinNumber);
    text(clone->PinName, Source.PinName);
    clone->LinkObject = Source.LinkObject;
    if (!Fresh || !Source.PartSwapId.isNull()) clone->PartSwapId = Source.PartSwapId;
    if (!Fresh || !Source.PinSwapId.isNull()) clone->PinSwapId = Source.PinSwapId;
    text(clone->BusRange1, Source.BusRange1);
    text(clone->BusRange2, Source.BusRange2);
    clone->BusRangeValue1 = Source.BusRangeValue1;
    clone->BusRangeValue2 = Source.BusRangeValue2;
    clone->BusKind = Source.BusKind;
    clone->BusIndex = Source.BusIndex;
    clone->BusWidth = Source.BusWidth;
    text(clone->BusPrefix, Source.BusPrefix);
    clone->NetIndex_Flat = Source.NetIndex_Flat;
    clone->NetIndex_Sheet = Source.NetIndex_Sheet;
    clone->NetIndex_SubNet = Source.NetIndex_SubNet;
    clone->SheetIndex_Logical = Source.SheetIndex_Logical;
    clone->SheetIndex_Physical = Source.SheetIndex_Physical;
    clone->PCBObjectHandle = Source.PCBObjectHandle;
    if (!Fresh || Source.SCHObjectHandle) clone->SCHObjectHandle = Source.SCHObjectHandle;
    clone->VHDLEntity = Source.VHDLEntity;
    clone->IsAutoGenerated = Source.IsAutoGenerated;
    clone->RemovalMark = Source.RemovalMark;
    clone->IsInferredFromHarness = Source.IsInferredFromHarness;
    clone->PinPortMark = Source.PinPortMark;
    clone->CodeEntryMark = Source.CodeEntryMark;
    clone->ComputeIdChecksums();
}

} // namespace

std::unique_ptr<TNetItem> TNetItem::Clone(TSourceDocument* Document) const {
    if (!IsNetItemKind(ObjectId)) return nullptr;
    auto clone = std::make_unique<TNetItem>(Document, ObjectId, Id);
    CopyItemFields<true>(*this, *clone);
    return clone;
}

void TNetItem::CopyItemTo(TNetItem& Target) const {
    CopyItemFields<false>(*this, Target);
}

QString TNetItem::GetIdWithoutSignalType() const {
    const int32_t colon = int32_t(Id.indexOf(u':'));
    return colon < 0 ? Id : Id.left(colon);
}

QString TNetItem::GetSignalType() const {
    const int32_t colon = int32_t(Id.indexOf(u':'));
    if (colon >= 0) return Id.mid(colon + 1, 255);
    return OwnerNetLogical ? OwnerNetLogical->SignalType : QString();
}

QString ElectricalTypeName(int32_t Electrical) {
    static const char* const names[] = {"Input",   "I/O", "Output",       "Open Collector",
                                        "Passive", "HiZ", "Open Emitter", "Power"};
    return Electrical >= 0 && Electrical < 8 ? QLatin1String(names[Electrical]) : QString();
}

QString TNetItem::GetElectricalString() const {
    return ElectricalTypeName(Electrical);
}

int32_t DirectionalConnectionCode(int32_t Electrical, int32_t InputCode) {
    // Input, output, bidirectional and unspecified follow one another in the codes.
    switch (Electrical) {
    case eElectricInput:
        return InputCode;
    case eElectricOutput:
        return InputCode + 1;
    case eElectricIO:
        return InputCode + 2;
    default:
        return InputCode + 3;
    }
}

int32_t TNetItem::GetConnectionCode() const {
    if (ObjectId == eIdPin)
        return Electrical >= 0 && Electrical <= eElectricPower ? Electrical : eCC_UnConnected;
    if (ObjectId == eIdPort) return DirectionalConnectionCode(Electrical, eCC_PortInput);
    if (ObjectId == eIdSheetEntry) return DirectionalConnectionCode(Electrical, eCC_SheetEntryInput);
    return eCC_UnConnected;
}

QString TNetItem::GetPhysicalPartDesignator() const {
    return Part ? Part->GetPhysicalDesignator() : QString();
}

QString TNetItem::GetOwnerNetFullName() const {
    return OwnerNetLogical ? OwnerNetLogical->GetFullNetName() : QStringLiteral("?");
}

QString TNetItem::GetFullPinName() const {
    return GetPhysicalPartDesignator() + u'-' + Id;
}

QString TNetItem::GetLongDescriptor() {
    const QString inferred = Inferred ? QStringLiteral(" (Inferred)") : QString();
    if (ObjectId == eIdPin) return QStringLiteral("Pin ") + GetFullPinName() + inferred;
    return GetObjectKindString() + u' ' + GetIdWithoutSignalType() + inferred;
}

QString TNetItem::GetShortDescriptor() {
    return ObjectId == eIdPin ? GetFullPinName() : GetIdWithoutSignalType();
}

QString TNetItem::GetPrimaryCrossProbeString() {
    if (ObjectId == eIdPin) return (Part ? Part->LogicalDesignator : QString()) + u'-' + PinNumber;
    return GetIdWithoutSignalType();
}

int CompareByIdentity(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return A->SerialId() < B->SerialId() ? -1 : A->SerialId() > B->SerialId() ? 1 : 0;
}

TNet::TNet(TSourceDocument* AOwnerDocument, const QString& AName)
    : TConnective(AOwnerDocument)
    , CalculatedName(AName)
    , SubWires(AOwnerDocument, CompareNetOrder, 1, 8, 8) {
    ObjectId = eIdNet;
}

TNet::~TNet() {
    DetachAdapter();
}

void TNet::AddNetItem(TNetItem* Item) {
    if (!Item) return;
    AllNetItems.push_back(Item);
    Item->OwnerNetLogical = this;
}

std::vector<TNetItem*> TNet::ItemsOfKind(int32_t Kind) const {
    std::vector<TNetItem*> items;
    for (TNetItem* item : AllNetItems)
        if (item->ObjectId == Kind) items.push_back(item);
    return items;
}

void TNet::ResetBusData() {
    BusRange1.clear();
    BusRange2.clear();
    BusRangeValue1 = BusRangeValue2 = BusIndex = BusWidth = -1;
    BusKind = eBusKindUndefined;
    BusPrefixes.clear();
    CalculatedName.clear();
    // The bus flags stay: the bus structure makes nets sections, and a net analysed again
    // stays one.
}

void TNet::Analyse() {
    ResetBusData();
    Inferred = true;
    static const QStringList noPrefixes;
    const QStringList& documentPrefixes = OwnerDocument ? OwnerDocument->BusPrefixes : noPrefixes;
    for (TNetItem* item : AllNetItems) {
        item->AnalyseBus(documentPrefixes);
        MergeItemBusData(*item);
    }
    CalculateName();
    DetermineElectricalAndScope();
    TParameter* suppress = FindParameter(QStringLiteral("SuppressERC"));
    SuppressERC = suppress && suppress->Value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

namespace {

// To := From, left alone when To holds From's very text already (both null, as the ranges
// of most items and nets are).
void AssignText(QString& To, const QString& From) {
    // isSharedWith is false for two null texts.
    if (To.size() == From.size() && To.constData() == From.constData() && To.isNull() == From.isNull())
        return;
    To = From;
}

void AssignText(TRareText& To, const QString& From) {
    if (To.size() == From.size() && To.Text().constData() == From.constData() && To.isNull() == From.isNull())
        return;
    To = From;
}

template <class TText>
void MergeRangeInto(int32_t& Kind, TText& Range1, TText& Range2, int32_t& Value1, int32_t& Value2,
                    int32_t& Width, const TNetItem& Item) {
    if (Kind == eBusKindUndefined) {
        Kind = Item.BusKind;
        AssignText(Range1, Item.BusRange1);
        AssignText(Range2, Item.BusRange2);
        Value1 = Item.BusRangeValue1;
        Value2 = Item.BusRangeValue2;
    } else if (Kind == eBusKindLowValueFirst || Kind == eBusKindHighValueFirst) {
        int64_t low = std::min(Value1, Value2), high = std::max(Value1, Value2);
        if (Item.BusRangeValue1 >= 0 && Item.BusRangeValue2 >= 0) {
            low = std::min<int64_t>({low, Item.BusRangeValue1, Item.BusRangeValue2});
            high = std::max<int64_t>({high, Item.BusRangeValue1, Item.BusRangeValue2});
        }
        Value1 = int32_t(Kind == eBusKindLowValueFirst ? low : high);
        Value2 = int32_t(Kind == eBusKindLowValueFirst ? high : low);
        Range1 = QString::number(Value1);
        Range2 = QString::number(Value2);
    }
    // Computed in 64 bits: the range may span the whole Integer range.
    Width = int32_t(std::min<int64_t>(std::abs(int64_t(Value2) - Value1) + 1, INT32_MAX));
}

} // namespace

void MergeBusRange(int32_t& Kind, QString& Range1, QString& Range2, int32_t& Value1, int32_t& Value2,
                   int32_t& Width, const TNetItem& Item) {
    MergeRangeInto(Kind, Range1, Range2, Value1, Value2, Width, Item);
}

void MergeBusRange(int32_t& Kind, TRareText& Range1, TRareText& Range2, int32_t& Value1, int32_t& Value2,
                   int32_t& Width, const TNetItem& Item) {
    MergeRangeInto(Kind, Range1, Range2, Value1, Value2, Width, Item);
}

void TNet::MergeItemBusData(TNetItem& Item) {
    if (!Item.Inferred) Inferred = false;
    if (Item.GetIsBusElement()) IsBusElement = true;
    if (Item.GetIsBusSection()) IsBusSection = true;
    if (!Item.BusPrefix.isEmpty() &&
        (Item.ObjectId == eIdNetLabel || Item.ObjectId == eIdCrossSheet || Item.ObjectId == eIdPort) &&
        !BusPrefixes.contains(Item.BusPrefix, Qt::CaseInsensitive)) {
        BusPrefixes << Item.BusPrefix;
        BusPrefixes.sort(Qt::CaseInsensitive);
    }
    if (Item.BusIndex >= 0 && Item.BusPrefix.Text().compare(GetBusPrefix(), Qt::CaseInsensitive) == 0)
        BusIndex = Item.BusIndex;
    MergeBusRange(BusKind, BusRange1, BusRange2, BusRangeValue1, BusRangeValue2, BusWidth, Item);
}

void TNet::TakeRangeFromItem(const TNetItem& Item) {
    if (Item.BusWidth <= 0 || Item.BusWidth < BusWidth) return;
    BusRange1 = Item.BusRange1;
    BusRange2 = Item.BusRange2;
    BusRangeValue1 = Item.BusRangeValue1;
    BusRangeValue2 = Item.BusRangeValue2;
    BusWidth = Item.BusWidth;
}

namespace {

bool IsBusJoinerPin(const TNetItem& Item) {
    if (Item.ObjectId != eIdPin || !Item.Part) return false;
    static const QLatin1String joiners[] = {QLatin1String("BUSCONNECTOR_I_O"),
                                            QLatin1String("BUSCONNECTOR_O_I"),
                                            QLatin1String("BUSCONNECTOR_IO"), QLatin1String("JB")};
    const QString& id = Item.Part->DesignItemID;
    for (const QLatin1String& joiner : joiners)
        // Case folding keeps these names' lengths: one of another length is no joiner.
        if (id.size() == joiner.size() && id.compare(joiner, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

bool NamesNetsAsKicad(const TSourceDocument* Document) {
    return Document && Document->FullPath().endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive);
}

void TNet::CalculateName() {
    if (!OverrideName.isEmpty()) {
        CalculatedName = OverrideName;
        return;
    }
    CalculatedName.clear();
    if (NamesNetsAsKicad(OwnerDocument)) {
        CalculateKicadName();
        return;
    }
    const TProject* project = OwnerDocument ? OwnerDocument->Project() : nullptr;
    const bool powerFirst = project && project->PowerPortNamesTakePriority;
    const bool ports = project && project->AllowPortNetNames;
    const bool entries = project && project->AllowSheetEntryNetNames;
    const bool fpga = project && project->ObjectId == eIdProjectFPGA;
    // Named by sheet depth: an item of a higher sheet names the net before one of a lower
    // sheet, within each kind.
    const bool byDepth = project && project->NameNetsHierarchically;
    const int32_t maxLevel = byDepth ? project->MaxSheetIndent() : 0;
    // The first item of each kind that may name the net, found in one walk per sheet depth
    // instead of one per kind tried: items before removed items, a higher sheet before a
    // lower one.
    struct TNamers {
        TNetItem* Power = nullptr;
        TNetItem* Label = nullptr;
        TNetItem* CrossSheet = nullptr;
        TNetItem* Port = nullptr;
        TNetItem* MarkedPort = nullptr;
        TNetItem* Pin = nullptr;
        TNetItem* Entry = nullptr;
    } namers;
    const auto note = [](TNetItem*& First, TNetItem* Item) {
        if (!First) First = Item;
    };
    for (int32_t level = 0; level <= maxLevel; ++level) {
        TNamers atLevel;
        const auto collect = [&](const std::vector<TNetItem*>& Items, bool Removed) {
            for (TNetItem* item : Items) {
                if (byDepth && item->OwnerDocument && item->OwnerDocument->IndentLevel != level) continue;
                switch (item->ObjectId) {
                case eIdPowerObject:
                    note(atLevel.Power, item);
                    break;
                case eIdNetLabel:
                    if (!Removed) note(atLevel.Label, item);
                    break;
                case eIdCrossSheet:
                    note(atLevel.CrossSheet, item);
                    break;
                case eIdPort:
                    note(atLevel.Port, item);
                    if (item->PinPortMark) note(atLevel.MarkedPort, item);
                    break;
                case eIdPin:
                    if (!Removed && !atLevel.Pin && !IsBusJoinerPin(*item)) atLevel.Pin = item;
                    break;
                case eIdSheetEntry:
                    note(atLevel.Entry, item);
                    break;
                default:
                    break;
                }
            }
        };
        collect(AllNetItems, false);
        collect(RemovedNetItems, true);
        for (auto field : {&TNamers::Power, &TNamers::Label, &TNamers::CrossSheet, &TNamers::Port,
                           &TNamers::MarkedPort, &TNamers::Pin, &TNamers::Entry})
            note(namers.*field, atLevel.*field);
    }
    TNetItem* found = nullptr;
    const auto tryKind = [&](bool Condition, TNetItem* First) {
        if (!found && Condition) found = First;
    };
    tryKind(powerFirst, namers.Power);
    tryKind(true, namers.Label);
    tryKind(true, namers.CrossSheet);
    tryKind(!powerFirst, namers.Power);
    tryKind(ports, namers.Port);
    tryKind(fpga, namers.MarkedPort);
    if (found) {
        NameFromItem(*found);
        return;
    }
    if (TNetItem* pin = namers.Pin) {
        NameFromPin(*pin);
        return;
    }
    if (entries)
        if (TNetItem* entry = namers.Entry) {
            NameFromItem(*entry);
            return;
        }
    NameFromIndex();
}

namespace {

// KiCad's driver priorities: what names a net before what.
enum TKicadDriver : int {
    eKicadNone,
    eKicadPin,
    eKicadSheetPin,
    eKicadHierLabel,
    eKicadLocalLabel,
    eKicadGlobal
};

// A hierarchical label's local name: the label the sheet reads beside its port (same sheet,
// place and name).
bool IsPortsLabel(const TNetItem& Label, const std::vector<TNetItem*>& Ports) {
    for (const TNetItem* port : Ports)
        if (port->OwnerDocument == Label.OwnerDocument && port->LocationX == Label.LocationX &&
            port->LocationY == Label.LocationY && port->Id == Label.Id)
            return true;
    return false;
}

// The name KiCad compares a pin's net by ("Net-(R1-Pad2)").
QString KicadPinNetName(const TNetItem& Pin) {
    return QStringLiteral("Net-(") + Pin.GetPhysicalPartDesignator() + QStringLiteral("-Pad") + Pin.Id + u')';
}

} // namespace

QString KicadSheetPath(const TSourceDocument* Sheet) {
    QString path = QStringLiteral("/");
    QStringList sheets;
    // A placement's copy names its parent; a sheet of the design itself, the one sheet symbol
    // that places it.
    const TSourceDocument* level = Sheet;
    for (int32_t depth = 0; level && depth < 256; ++depth) {
        const auto* symbol = level->ParentSheetSymbols.empty() ||
                                     (!level->PhysicalDocumentParent && level->ParentSheetSymbols.size() > 1)
                                 ? nullptr
                                 : static_cast<const TSheetSymbol*>(level->ParentSheetSymbols.front());
        const TSourceDocument* parent = level->PhysicalDocumentParent ? level->PhysicalDocumentParent
                                        : symbol                      ? symbol->OwnerDocument
                                                                      : nullptr;
        if (!parent) break;
        // KiCad keeps a sheet's name as written in the path, a "/" of it too.
        sheets.prepend(symbol ? symbol->LogicalDesignator : level->PhysicalInstanceName);
        level = parent;
    }
    for (const QString& sheet : sheets)
        path += sheet + u'/';
    return path;
}

namespace {

// The item KiCad names a net after, and its kind of driver.
struct TKicadDriverChoice {
    TNetItem* Item = nullptr;
    int Rank = eKicadNone;
};

TKicadDriverChoice ChooseKicadDriver(const TNet& Net) {
    // KiCad names a net after its strongest driver: a global label or power symbol, then a
    // local label, a hierarchical label, a sheet pin, a pin. Among labels of one strength the
    // one on the sheet nearest the root names it, and among those the one whose name sorts
    // first (case-sensitive, as KiCad writes the names); pins by KiCad's names of their nets.
    std::vector<TNetItem*> ports;
    for (const std::vector<TNetItem*>* items : {&Net.AllNetItems, &Net.RemovedNetItems})
        for (TNetItem* item : *items)
            if (item->ObjectId == eIdPort) ports.push_back(item);
    TKicadDriverChoice best;
    int bestDepth = 0;
    QString bestName;
    const auto consider = [&](TNetItem* Item, bool Removed) {
        int rank = eKicadNone;
        switch (Item->ObjectId) {
        case eIdPowerObject:
            rank = eKicadGlobal;
            break;
        case eIdNetLabel:
        case eIdCrossSheet:
            if (!Removed) rank = IsPortsLabel(*Item, ports) ? eKicadHierLabel : eKicadLocalLabel;
            break;
        case eIdPort:
            rank = eKicadHierLabel;
            break;
        case eIdSheetEntry:
            rank = eKicadSheetPin;
            break;
        case eIdPin:
            if (!Removed && !IsBusJoinerPin(*Item)) rank = eKicadPin;
            break;
        default:
            break;
        }
        if (rank == eKicadNone || rank < best.Rank) return;
        // A global name is the design's, wherever it stands.
        const int depth = rank == eKicadGlobal || !Item->OwnerDocument ? 0 : Item->OwnerDocument->IndentLevel;
        if (rank == best.Rank && depth > bestDepth) return;
        // Labels of one strength on sheets of one depth: the whole name, sheet path and all,
        // sorts first.
        QString name = rank == eKicadPin      ? KicadPinNetName(*Item)
                       : rank == eKicadGlobal ? KicadNetName(Item->Id)
                                              : KicadSheetPath(Item->OwnerDocument) + KicadNetName(Item->Id);
        if (rank == best.Rank && depth == bestDepth && !(name < bestName)) return;
        best.Item = Item;
        best.Rank = rank;
        bestDepth = depth;
        bestName = std::move(name);
    };
    for (TNetItem* item : Net.AllNetItems)
        consider(item, false);
    for (TNetItem* item : Net.RemovedNetItems)
        consider(item, true);
    return best;
}

// The label's text as its sheet has it: a placement of a sheet placed more than once names
// its copies of the sheet's labels as channels ("<label>_<sheet>"); the sheet's own item at the
// same place keeps the label's text. A bus label stands at its place with an item for each of
// its members ("MEZZANINE[1..30]" with "MEZZANINE1".."MEZZANINE30"): the item of the copy's own
// text, or of the text its channel name was made from, is the one.
QString KicadLabelText(const TNetItem& Item) {
    const TSourceDocument* copy = Item.OwnerDocument;
    const TSourceDocument* sheet = copy && copy->IsPhysical ? copy->LogicalDocument : nullptr;
    if (!sheet || sheet == copy) return Item.Id;
    const TNetItem* first = nullptr;
    const TNetItem* channel = nullptr;
    for (int32_t i = 0; i < sheet->Nets.GetCount(); ++i)
        if (const auto* net = static_cast<const TNet*>(sheet->Nets.GetItem(i)))
            for (const TNetItem* own : net->AllNetItems)
                if (own->ObjectId == Item.ObjectId && own->LocationX == Item.LocationX &&
                    own->LocationY == Item.LocationY) {
                    if (own->Id == Item.Id) return own->Id;
                    if (!channel && Item.Id.size() > own->Id.size() && Item.Id.startsWith(own->Id) &&
                        Item.Id[own->Id.size()] == u'_')
                        channel = own;
                    if (!first) first = own;
                }
    return channel ? channel->Id : first ? first->Id : Item.Id;
}

// A pin left alone: KiCad names its net "unconnected-(R1-Pad2)", as for a pin under a no-connect
// flag; a net of more pins after the pin that names it, "Net-(R1-Pad2)".
bool IsKicadUnconnected(const TNet& Net) {
    if (Net.SuppressERC) return true;
    int32_t pins = 0;
    for (const TNetItem* item : Net.AllNetItems)
        if (item->ObjectId == eIdPin && ++pins > 1) return false;
    return pins == 1;
}

// The name KiCad gives the net its driver names: a global label's or power pin's own name, a
// pin's "Net-(R1-Pad2)", a local one behind the path of sheet names to its sheet.
QString KicadNameOf(const TNet& Net, const TKicadDriverChoice& Best) {
    if (Best.Rank == eKicadPin)
        return (IsKicadUnconnected(Net) ? QStringLiteral("unconnected-(") : QStringLiteral("Net-(")) +
               Best.Item->GetPhysicalPartDesignator() + QStringLiteral("-Pad") + Best.Item->Id + u')';
    // A bus member takes its member's name from the bus label that names it ("D[0..7]" gives
    // "D3"); a vector's prefix and index, a group's member name as the bus analysis wrote it.
    QString label = KicadLabelText(*Best.Item);
    if (!Net.IsBusSection) {
        static const QRegularExpression vector(QStringLiteral(R"re(^(.*)\[(\d+)\.\.(\d+)\]$)re"));
        if (const QRegularExpressionMatch m = vector.match(label); m.hasMatch()) {
            const QString prefix = m.captured(1);
            const int low = std::min(m.captured(2).toInt(), m.captured(3).toInt()),
                      high = std::max(m.captured(2).toInt(), m.captured(3).toInt());
            // The member's own label on its wire ("D3" of "D[0..7]") tells which member it is.
            int member = Net.IsBusElement ? Net.BusIndex : -1;
            for (const TNetItem* item : Net.AllNetItems) {
                if (member >= 0) break;
                if (item->ObjectId != eIdNetLabel || !item->Id.startsWith(prefix)) continue;
                bool number = false;
                const int index = QStringView(item->Id).mid(prefix.size()).toInt(&number);
                if (number && index >= low && index <= high) member = index;
            }
            if (member >= 0) label = prefix + QString::number(member);
        }
    }
    if (Best.Rank == eKicadGlobal) return KicadNetName(label);
    return KicadSheetPath(Best.Item->OwnerDocument) + KicadNetName(label);
}

} // namespace

void TNet::CalculateKicadName() {
    const TKicadDriverChoice best = ChooseKicadDriver(*this);
    KicadNamed = false;
    if (!best.Item) {
        NameFromIndex();
        return;
    }
    if (best.Rank == eKicadPin)
        NameFromPin(*best.Item);
    else
        NameFromItem(*best.Item);
    // A bus keeps its prefix and range; a net of one signal is named as KiCad's board names it.
    if (IsBusSection) return;
    // A global name as its labels show it (the board module decodes a global name alike); a
    // local or pin's name as KiCad's board writes it.
    const bool member = !KicadBusMemberName.isEmpty() && best.Rank < eKicadGlobal;
    CalculatedName = member ? KicadBusMemberName.Text() : KicadNameOf(*this, best);
    if (member ? KicadBusMemberGlobal : best.Rank == eKicadGlobal)
        CalculatedName = KicadShownName(CalculatedName);
    KicadNamed = true;
}

QString KicadBoardNetName(const TNet& Net) {
    if (!NamesNetsAsKicad(Net.OwnerDocument)) return QString();
    const TKicadDriverChoice best = ChooseKicadDriver(Net);
    if (!Net.KicadBusMemberName.isEmpty() && best.Rank < eKicadGlobal) return Net.KicadBusMemberName.Text();
    return best.Item ? KicadNameOf(Net, best) : QString();
}

TNetItem* KicadNetDriver(const TNet& Net, bool& Global, QString* Name) {
    const TKicadDriverChoice best = ChooseKicadDriver(Net);
    Global = best.Rank == eKicadGlobal;
    if (Name) *Name = best.Item ? KicadNameOf(Net, best) : QString();
    return best.Item;
}

bool IsKicadBusGroupItem(const TNetItem& Item) {
    switch (Item.ObjectId) {
    case eIdNetLabel:
    case eIdPowerObject:
    case eIdPort:
    case eIdSheetEntry:
        return Item.Id.endsWith(u'}') && NamesNetsAsKicad(Item.OwnerDocument) && KicadBusGroup(Item.Id);
    default:
        return false;
    }
}

void TNet::NameFromItem(TNetItem& Item) {
    if ((IsBusElement || IsBusSection) && !Item.BusPrefix.isEmpty()) {
        CalculatedName = Item.BusPrefix;
        TakeRangeFromItem(Item);
    } else {
        CalculatedName = Item.Id;
    }
}

void TNet::NameFromPin(const TNetItem& Pin) {
    // Written in place into a text of its size: most nets of a large sheet are named so.
    const QString designator = Pin.GetPhysicalPartDesignator();
    const QString& id = Pin.Id;
    QString name(3 + designator.size() + (id.isEmpty() ? 0 : 1 + id.size()), Qt::Uninitialized);
    QChar* out = name.data();
    for (const char c : {'N', 'e', 't'})
        *out++ = QLatin1Char(c);
    out = std::copy(designator.cbegin(), designator.cend(), out);
    if (!id.isEmpty()) {
        *out++ = u'_';
        std::copy(id.cbegin(), id.cend(), out);
    }
    CalculatedName = std::move(name);
}

void TNet::NameFromIndex() {
    // A number name only from an assigned index: "N000-1" names nothing.
    if (NetIndex_Flat < 0) {
        CalculatedName.clear();
        return;
    }
    // "N" and the index in at least five digits, written in place.
    char16_t digits[16];
    int32_t count = 0;
    for (uint32_t n = uint32_t(NetIndex_Flat); n > 0 || count < 5; n /= 10)
        digits[count++] = char16_t(u'0' + n % 10);
    CalculatedName.resize(1 + count);
    QChar* out = CalculatedName.data();
    out[0] = u'N';
    for (int32_t i = 0; i < count; ++i)
        out[1 + i] = QChar(digits[count - 1 - i]);
}

namespace {

// The items a net's clone takes: the pins, and the sheet entries unless asked for, join it later.
bool CloneTakes(const TNetItem& Item, bool WithSheetEntries) {
    return Item.ObjectId != eIdPin && (WithSheetEntries || Item.ObjectId != eIdSheetEntry);
}

} // namespace

std::unique_ptr<TNet> TNet::Clone(TSourceDocument* Document, bool WithSheetEntries) {
    return Clone(Document, WithSheetEntries, nullptr);
}

std::unique_ptr<TNet> TNet::Clone(TSourceDocument* Document, bool WithSheetEntries, const TNet* Analysed,
                                  size_t KnownPins, const uint64_t* ClonedItems) {
    if (!Document) return nullptr;
    auto clone = std::make_unique<TNet>(Document);
    CloneLink = clone.get();
    ClonePlace = UINT32_MAX;
    clone->CopyParametersFrom(*this);
    clone->LocationX = LocationX;
    clone->LocationY = LocationY;
    clone->Electrical = Electrical;
    clone->SignalType = SignalType;
    clone->NetIndex_Flat = NetIndex_Flat;
    clone->NetIndex_Sheet = NetIndex_Sheet;
    clone->NetIndex_SubNet = NetIndex_SubNet;
    clone->SheetIndex_Logical = SheetIndex_Logical;
    clone->SheetIndex_Physical = SheetIndex_Physical;
    clone->Scope = Scope;
    // The name and bus range come from the clone's own analysis below (ResetBusData clears
    // them first): copying the texts would only touch the source's.
    clone->HiddenNetName = HiddenNetName;
    clone->OverrideName = OverrideName;
    clone->IsAutoGenerated = IsAutoGenerated;
    clone->IsBusElement = IsBusElement;
    clone->IsBusSection = IsBusSection;
    clone->SCHObjectHandle = SCHObjectHandle;
    clone->PCBObjectHandle = PCBObjectHandle;
    clone->VHDLEntity = VHDLEntity;
    clone->HarnessType = HarnessType;
    const auto cloneItem = [&](const TNetItem& Item) -> TNetItem* {
        std::unique_ptr<TNetItem> copy = Item.Clone(Document);
        if (!copy) return nullptr;
        Document->OwnedNetItems.push_back(std::move(copy));
        return Document->OwnedNetItems.back().get();
    };
    // The pins and entries left behind join it later, one at a time: room for all at once.
    clone->AllNetItems.reserve(AllNetItems.size());
    if (ClonedItems && AllNetItems.size() <= 64) {
        ForEachPlaceOf(*ClonedItems, AllNetItems.size(), [&](size_t k) {
            if (TNetItem* copy = cloneItem(*AllNetItems[k])) clone->AddNetItem(copy);
        });
    } else
        for (const TNetItem* item : AllNetItems)
            if (CloneTakes(*item, WithSheetEntries))
                if (TNetItem* copy = cloneItem(*item)) clone->AddNetItem(copy);
    for (const TNetItem* item : RemovedNetItems)
        if (CloneTakes(*item, false))
            if (TNetItem* copy = cloneItem(*item)) clone->RemovedNetItems.push_back(copy);
    if (!Analysed || !clone->TakeAnalysisOf(*Analysed, KnownPins)) clone->Analyse();
    return clone;
}

bool TNet::ClonedItemsMask(bool WithSheetEntries, uint64_t& Mask) const {
    if (AllNetItems.size() > 64) return false;
    Mask = 0;
    for (size_t k = 0; k < AllNetItems.size(); ++k)
        if (CloneTakes(*AllNetItems[k], WithSheetEntries)) Mask |= uint64_t(1) << k;
    return true;
}

bool TNet::TakeAnalysisOf(const TNet& Analysed, size_t KnownPins) {
    if (!OwnerDocument || !Analysed.OwnerDocument || Analysed.AllNetItems.size() < AllNetItems.size() ||
        Analysed.RemovedNetItems.size() < RemovedNetItems.size())
        return false;
    const TSourceDocument& mine = *OwnerDocument;
    const TSourceDocument& theirs = *Analysed.OwnerDocument;
    if (mine.Project() != theirs.Project() || mine.IndentLevel != theirs.IndentLevel ||
        mine.BusPrefixes != theirs.BusPrefixes || OverrideName != Analysed.OverrideName ||
        NetIndex_Flat != Analysed.NetIndex_Flat)
        return false;
    // The analysis reads of an item its texts, kind and flags (the texts shared with their
    // source, so the same text is the same data).
    const auto same = [](const TNetItem& A, const TNetItem& B) {
        const auto shared = [](const QString& X, const QString& Y) {
            return X.constData() == Y.constData() && X.size() == Y.size();
        };
        return A.ObjectId == B.ObjectId && shared(A.Id, B.Id) && shared(A.ParentId, B.ParentId) &&
               A.IsAutoGenerated == B.IsAutoGenerated && A.Inferred == B.Inferred &&
               A.PinPortMark == B.PinPortMark && A.Electrical == B.Electrical && A.Part == B.Part &&
               A.OwnerDocument && B.OwnerDocument &&
               A.OwnerDocument->IndentLevel == B.OwnerDocument->IndentLevel;
    };
    for (size_t i = 0; i < AllNetItems.size(); ++i)
        if (!same(*AllNetItems[i], *Analysed.AllNetItems[i])) return false;
    for (size_t i = 0; i < RemovedNetItems.size(); ++i)
        if (!same(*RemovedNetItems[i], *Analysed.RemovedNetItems[i])) return false;
    // Beyond these only pins, which joined it after it was analysed.
    if (Analysed.AllNetItems.size() - AllNetItems.size() != KnownPins)
        for (size_t i = AllNetItems.size(); i < Analysed.AllNetItems.size(); ++i)
            if (Analysed.AllNetItems[i]->ObjectId != eIdPin) return false;
    if (RemovedNetItems.size() != Analysed.RemovedNetItems.size()) return false;
    for (size_t i = 0; i < AllNetItems.size(); ++i) {
        TNetItem& item = *AllNetItems[i];
        const TNetItem& from = *Analysed.AllNetItems[i];
        item.IdChecksum = from.IdChecksum;
        item.ParentIdChecksum = from.ParentIdChecksum;
        item.BusPrefix = from.BusPrefix;
        item.BusRange1 = from.BusRange1;
        item.BusRange2 = from.BusRange2;
        item.BusRangeValue1 = from.BusRangeValue1;
        item.BusRangeValue2 = from.BusRangeValue2;
        item.BusIndex = from.BusIndex;
        item.BusWidth = from.BusWidth;
        item.BusKind = from.BusKind;
    }
    BusRange1 = Analysed.BusRange1;
    BusRange2 = Analysed.BusRange2;
    BusRangeValue1 = Analysed.BusRangeValue1;
    BusRangeValue2 = Analysed.BusRangeValue2;
    BusIndex = Analysed.BusIndex;
    BusWidth = Analysed.BusWidth;
    BusKind = Analysed.BusKind;
    BusPrefixes = Analysed.BusPrefixes;
    CalculatedName = Analysed.CalculatedName;
    Inferred = Analysed.Inferred;
    IsBusElement = Analysed.IsBusElement;
    IsBusSection = Analysed.IsBusSection;
    Electrical = Analysed.Electrical;
    Scope = Analysed.Scope;
    SuppressERC = Analysed.SuppressERC;
    return true;
}

namespace {

// The indexes of Nets in the order of CompareNetOrder's fields (equal nets as they were, or
// the other way round), through natural-order keys made once; false when a text has none.
bool NetListKeyOrder(const std::vector<TNet*>& Nets, bool EqualsReversed, std::vector<uint32_t>& order) {
    // CompareNetOrder field for field.
    struct TKey {
        std::u16string Prefix;
        bool NotSection, NotElement;
        int32_t Index, Value1, Value2;
        std::u16string Range1, Range2;
        std::u16string Name;
        auto Tied() const {
            return std::tie(Prefix, NotSection, NotElement, Index, Value1, Value2, Range1, Range2, Name);
        }
    };
    const auto makeKey = [&Nets](size_t I, TKey& Key) {
        const TNet& net = *Nets[I];
        Key.NotSection = !net.IsBusSection;
        Key.NotElement = !net.IsBusElement;
        Key.Index = net.BusIndex;
        Key.Value1 = net.BusRangeValue1;
        Key.Value2 = net.BusRangeValue2;
        return NaturalSortKey(net.GetBusPrefix(), false, Key.Prefix) &&
               NaturalSortKey(net.BusRange1, false, Key.Range1) &&
               NaturalSortKey(net.BusRange2, false, Key.Range2) &&
               NaturalSortKey(net.GetFullNetName(), false, Key.Name);
    };
    // What is sorted is a small record of each net holding the keys' beginnings, as numbers
    // that compare as the keys do (padded with 0: where two differ, the keys differ alike):
    // the sort moves through a plain array and reads a net's keys only when two records
    // leave the order open (a long prefix or name, a range text). Equal numbers of two keys
    // that both fit them whole leave only their lengths to compare.
    struct TRecord {
        uint64_t Prefix;
        uint64_t Flags;
        uint64_t Values;
        std::array<uint64_t, 6> Name;
        uint32_t Index;
        uint8_t PrefixSize, NameSize;
        // Which keys the numbers above do not hold whole.
        uint8_t Open;
    };
    constexpr uint8_t cOpenPrefix = 1, cOpenRanges = 2, cOpenName = 4;
    constexpr size_t cPrefixChars = 4, cNameChars = 24;
    const auto pack = [](const std::u16string& Key, size_t From) {
        uint64_t word = 0;
        for (size_t i = From; i < From + 4; ++i)
            word = word << 16 | (i < Key.size() ? uint64_t(Key[i]) : 0);
        return word;
    };
    const auto biased = [](int32_t Value) { return uint64_t(uint32_t(Value) ^ 0x80000000u); };
    std::vector<TRecord> records(Nets.size());
    TKey key;
    for (size_t i = 0; i < Nets.size(); ++i) {
        if (!makeKey(i, key)) return false;
        TRecord& record = records[i];
        record.Prefix = pack(key.Prefix, 0);
        record.Flags = uint64_t(key.NotSection) << 33 | uint64_t(key.NotElement) << 32 | biased(key.Index);
        record.Values = biased(key.Value1) << 32 | biased(key.Value2);
        for (size_t w = 0; w < record.Name.size(); ++w)
            record.Name[w] = pack(key.Name, 4 * w);
        record.Index = uint32_t(i);
        record.PrefixSize = uint8_t(std::min<size_t>(key.Prefix.size(), 255));
        record.NameSize = uint8_t(std::min<size_t>(key.Name.size(), 255));
        // Empty range texts have equal keys.
        const bool ranges = !Nets[i]->BusRange1.isEmpty() || !Nets[i]->BusRange2.isEmpty();
        record.Open = uint8_t((key.Prefix.size() <= cPrefixChars ? 0 : cOpenPrefix) |
                              (ranges ? cOpenRanges : 0) | (key.Name.size() <= cNameChars ? 0 : cOpenName));
    }
    // The whole keys of the nets whose records two comparisons could not order, made then.
    std::vector<std::unique_ptr<TKey>> keys(Nets.size());
    const auto keyOf = [&](uint32_t Index) -> const TKey& {
        if (!keys[Index]) {
            keys[Index] = std::make_unique<TKey>();
            makeKey(Index, *keys[Index]);
        }
        return *keys[Index];
    };
    const auto less = [&keyOf](const TRecord& A, const TRecord& B) {
        const uint8_t open = A.Open | B.Open;
        const auto byKeys = [&] { return keyOf(A.Index).Tied() < keyOf(B.Index).Tied(); };
        if (A.Prefix != B.Prefix) return A.Prefix < B.Prefix;
        if (open & cOpenPrefix) return byKeys();
        if (A.PrefixSize != B.PrefixSize) return A.PrefixSize < B.PrefixSize;
        if (A.Flags != B.Flags) return A.Flags < B.Flags;
        if (A.Values != B.Values) return A.Values < B.Values;
        if (open & cOpenRanges) return byKeys();
        if (A.Name != B.Name) return A.Name < B.Name;
        if (open & cOpenName) return byKeys();
        return A.NameSize < B.NameSize;
    };
    std::stable_sort(records.begin(), records.end(), less);
    if (EqualsReversed)
        for (auto run = records.begin(); run != records.end();) {
            // Sorted: the run ends at the first record after its first.
            auto end = std::find_if(run + 1, records.end(), [&](const TRecord& R) { return less(*run, R); });
            std::reverse(run, end);
            run = end;
        }
    order.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        order[i] = records[i].Index;
    return true;
}

bool SortByNetListKeys(std::vector<TNet*>& Nets, bool EqualsReversed) {
    std::vector<uint32_t> order;
    if (!NetListKeyOrder(Nets, EqualsReversed, order)) return false;
    std::vector<TNet*> sorted(Nets.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = Nets[order[i]];
    Nets = std::move(sorted);
    return true;
}

} // namespace

bool SortInNetListOrder(std::vector<TNet*>& Nets) {
    return SortByNetListKeys(Nets, false);
}

bool OrderAsNetList(std::vector<TNet*>& Nets) {
    // The list puts each net in front of its equals: runs of equal keys the other way round.
    return SortByNetListKeys(Nets, true);
}

bool OrderAsNetList(const std::vector<TNet*>& Nets, std::vector<uint32_t>& Order) {
    return NetListKeyOrder(Nets, true, Order);
}

void AddNetsInListOrder(TConnectiveList& List, const std::vector<TNet*>& Nets) {
    std::vector<uint32_t> order;
    if (List.GetCount() == 0 && List.Sorted() && List.DuplicatesMode() == 1 && OrderAsNetList(Nets, order)) {
        for (uint32_t index : order)
            List.Append(Nets[index]);
        return;
    }
    for (TNet* net : Nets)
        List.Add(net);
}

bool TNet::AllPinsInferred() const {
    return std::all_of(AllNetItems.begin(), AllNetItems.end(),
                       [](const TNetItem* Item) { return Item->ObjectId != eIdPin || Item->Inferred; });
}

bool TNet::AllItemsInferred() const {
    return std::all_of(AllNetItems.begin(), AllNetItems.end(),
                       [](const TNetItem* Item) { return Item->Inferred; });
}

bool TNet::HasOnlyNetLabels() const {
    return std::all_of(AllNetItems.begin(), AllNetItems.end(),
                       [](const TNetItem* Item) { return Item->ObjectId == eIdNetLabel; });
}

void TNet::RemoveNetItem(TNetItem* Item) {
    const auto found = std::find(AllNetItems.begin(), AllNetItems.end(), Item);
    if (found == AllNetItems.end()) return;
    AllNetItems.erase(found);
    RemovedNetItems.push_back(Item);
}

namespace {

// From the last to the first, as removing shifts the later ones.
template <class Pred> bool RemoveItemsIf(TNet& Net, Pred Predicate) {
    bool removed = false;
    for (size_t i = Net.AllNetItems.size(); i-- > 0;)
        if (Predicate(*Net.AllNetItems[i])) {
            Net.RemoveNetItem(Net.AllNetItems[i]);
            removed = true;
        }
    return removed;
}

} // namespace

bool TNet::RemoveMarkedItems() {
    return RemoveItemsIf(*this, [](const TNetItem& Item) { return Item.RemovalMark; });
}

bool TNet::RemoveNetLabels() {
    return RemoveItemsIf(*this, [](const TNetItem& Item) { return Item.ObjectId == eIdNetLabel; });
}

bool TNet::IsOnDocument(const TAbstractObject* Document) const {
    if (!Document || !Document->InheritsFrom(TSourceDocument::StaticClass())) return false;
    for (const auto* list : {&AllNetItems, &RemovedNetItems})
        for (const TNetItem* item : *list)
            if (item->OwnerDocument == Document) return true;
    return false;
}

QString TNet::GetScopeExpression() {
    return (IsBusSection ? QStringLiteral("InNetClass('") : QStringLiteral("InNet('")) + GetFullNetName() +
           QStringLiteral("')");
}

TConnective* TNet::GetMember(int32_t Index) {
    const std::vector<TNetItem*> pins = GetPins();
    return Index >= 0 && size_t(Index) < pins.size() ? pins[size_t(Index)] : nullptr;
}

TConnective* TNet::MarkMatched() {
    TConnective::MarkMatched();
    for (TNetItem* item : AllNetItems)
        item->MarkMatched();
    return this;
}

TConnective* TNet::ClearMatched() {
    TConnective::ClearMatched();
    for (TNetItem* item : AllNetItems)
        item->ClearMatched();
    return this;
}

void TNet::ClearEditorHandles() {
    TConnective::ClearEditorHandles();
    for (const auto* list : {&AllNetItems, &RemovedNetItems})
        for (TNetItem* item : *list)
            item->ClearEditorHandles();
    for (int32_t i = 0; i < SubWires.GetCount(); ++i)
        if (auto* wire = static_cast<TNet*>(SubWires.GetItem(i))) wire->ClearEditorHandles();
}

void TNet::FillOpenRanges() {
    if (BusWidth <= 0) return;
    const QString open = QStringLiteral("[..]");
    const QStringList prefixes = OwnerDocument ? OwnerDocument->BusPrefixes : QStringList();
    for (TNetItem* item : AllNetItems) {
        const qsizetype at = item->Id.indexOf(open);
        if (at < 0) continue;
        item->Id = item->Id.left(at) + u'[' + BusRange1 + QStringLiteral("..") + BusRange2 + u']';
        item->AnalyseBus(prefixes);
    }
}

bool TNet::IsMatchable() {
    // A net of one pin KiCad names after it ("unconnected-(R1-Pad2)", "Net-(R1-Pad2)" of older
    // releases) is a pin the design leaves alone: on the board KiCad gives its pad such a net or
    // none, and neither is a difference.
    if (GetPins().size() <= 1) {
        const QString name = GetFullNetName();
        if (name.startsWith(QLatin1String("unconnected-(")) ||
            (name.startsWith(QLatin1String("Net-(")) && name.endsWith(u')') &&
             name.contains(QLatin1String("-Pad"))))
            return false;
    }
    if (OwnerDocument &&
        (OwnerDocument->ObjectId == eIdDocumentSCH || OwnerDocument->ObjectId == eIdDocumentFlattened)) {
        const size_t pins = GetPins().size();
        if (pins > 1) return true;
        if (pins != 1) return false;
        const TProject* project = OwnerDocument->Project();
        return AllNetItems.size() + RemovedNetItems.size() > 1 || (project && project->NetlistSinglePinNets);
    }
    return !(IsAutoGenerated && Inferred);
}

QString TNet::GetBusPrefix() const {
    if (!BusPrefix.isEmpty()) return BusPrefix;
    return BusPrefixes.value(0);
}

QString TNet::GetFullNetName() const {
    if (!OverrideName.isEmpty()) return OverrideName;
    const QString prefix = GetBusPrefix();
    if (KicadNamed) return CalculatedName;
    if (IsBusElement && BusIndex >= 0 && !prefix.isEmpty()) return prefix + QString::number(BusIndex);
    if (IsBusSection && !prefix.isEmpty() && !BusRange1.isEmpty() && !BusRange2.isEmpty())
        return prefix + u'[' + BusRange1 + QStringLiteral("..") + BusRange2 + u']';
    return CalculatedName;
}

void TNet::DetermineElectricalAndScope() {
    Electrical = eElectricPassive;
    const TNetItem *pin = nullptr, *entry = nullptr, *power = nullptr, *port = nullptr;
    for (const auto* list : {&AllNetItems, &RemovedNetItems})
        for (const TNetItem* item : *list) {
            if (item->ObjectId == eIdPin && !pin) pin = item;
            if (item->ObjectId == eIdSheetEntry && !entry) entry = item;
            if (item->ObjectId == eIdPowerObject && !power) power = item;
            if (item->ObjectId == eIdPort && !port) port = item;
        }
    if (port)
        Electrical = port->Electrical;
    else if (entry)
        Electrical = entry->Electrical;
    else if (pin)
        Electrical = pin->Electrical;
    if (power) Scope = eScopeGlobal;
    if (port) Scope = eScopeInterface;
}

bool TNet::CheckBusRangeSyntax() {
    bool reported = false;
    for (TNetItem* item : AllNetItems)
        if (!item->VHDLEntity && item->CheckBusRangeSyntax()) reported = true;
    return reported;
}

void TNet::CheckBusConsistency() {
    TNetItem *widest = nullptr, *generic = nullptr, *low = nullptr, *high = nullptr;
    for (TNetItem* item : AllNetItems) {
        if (!widest || item->BusWidth > widest->BusWidth) widest = item;
        if (item->BusKind == eBusKindGeneric && !generic) generic = item;
        if (item->BusKind == eBusKindLowValueFirst && !low) low = item;
        if (item->BusKind == eBusKindHighValueFirst && !high) high = item;
    }
    const auto report = [&](const char* className, TNetItem* a, TNetItem* b) {
        SubmitViolationOfClass(QLatin1String(className), OwnerDocument, {{this, a, b}, {}, {}, {}});
    };
    if (widest)
        for (TNetItem* item : AllNetItems)
            if (!item->VHDLEntity && item->BusWidth > 0 && item->BusWidth != widest->BusWidth &&
                !IsBusJoinerPin(*item))
                report("TViolation_MismatchedBusWidths", item, widest);
    if (generic) {
        for (TNetItem* item : AllNetItems)
            if (!item->VHDLEntity && item->BusKind != eBusKindGeneric)
                report("TViolation_MixedGenericAndNumericBusLabels", item, generic);
    } else if (low && high) {
        for (TNetItem* item : AllNetItems)
            if (!item->VHDLEntity && item->BusKind == eBusKindLowValueFirst && !IsBusJoinerPin(*item))
                report("TViolation_MismatchedBusLabelOrdering", item, high);
    }
}

void TNet::CheckConnectionCodes(bool Flattened, const QSet<QString>* OffSheetLabels) {
    if (AllNetItems.empty()) return;
    std::array<int32_t, cConnectionCodeCount> counts{};
    for (const TNetItem* item : AllNetItems)
        if (!item->Inferred && !item->IsInferredFromHarness && !item->VHDLEntity) {
            const int32_t code = item->GetConnectionCode();
            if (code >= 0 && code < cConnectionCodeCount) ++counts[size_t(code)];
        }
    TNetItem* first = AllNetItems.front();
    TSourceDocument* firstDocument = first->OwnerDocument;
    if (HasFloatingInputs(Flattened, OffSheetLabels) && !IsBusSection &&
        (!IsBusElement || !IsDrivenThroughBusSection())) {
        const std::vector<TNetItem*> pins = GetPins();
        std::vector<TAbstractObject*> related(pins.begin(), pins.end());
        SubmitViolationOfClass(QStringLiteral("TViolation_FloatingInputPinsOnNet"),
                               pins.empty() ? OwnerDocument : pins.front()->OwnerDocument,
                               {{this}, related, {}, {}});
    }
    bool realSubWire = false;
    for (int32_t i = 0; i < SubWires.GetCount(); ++i)
        if (const auto* wire = static_cast<const TNet*>(SubWires.GetItem(i)); wire && !wire->Inferred)
            realSubWire = true;
    if (AllNetItems.size() == 1 && !(IsBusSection && realSubWire) && !first->Inferred &&
        !first->IsInferredFromHarness && !first->VHDLEntity &&
        GetConnectionMatrixLevel(first, first->GetConnectionCode(), eCC_UnConnected) != eErrorLevelNoReport) {
        bool linkedRemoved = false;
        for (const TNetItem* removed : RemovedNetItems)
            if (!removed->Inferred && removed->VHDLEntity) linkedRemoved = true;
        if (!linkedRemoved)
            SubmitViolationOfClass(QStringLiteral("TViolation_UnconnectedNetItem"), firstDocument,
                                   {{first}, {}, {}, {}});
    }
    const auto itemsOf = [&](int32_t A, int32_t B) {
        std::vector<TAbstractObject*> items;
        for (TNetItem* item : AllNetItems)
            if (item->GetConnectionCode() == A || item->GetConnectionCode() == B) items.push_back(item);
        return items;
    };
    // The codes the net's items have, ascending: a net has few of them, so the pairs are
    // made of these rather than of every two codes.
    std::array<int32_t, cConnectionCodeCount> present{};
    size_t presentCount = 0;
    for (int32_t c = 0; c < eCC_UnConnected; ++c)
        if (counts[size_t(c)] > 0) present[presentCount++] = c;
    for (size_t k = 0; k < presentCount; ++k)
        if (const int32_t c = present[k];
            counts[size_t(c)] > 1 && GetConnectionMatrixLevel(first, c, c) != eErrorLevelNoReport)
            SubmitViolationOfClass(QStringLiteral("TViolation_MultipleSameConnectionCodeOnNet"),
                                   firstDocument, {{this}, itemsOf(c, c), {}, {c}});
    const auto isPinCode = [](int32_t code) { return code <= eCC_PinPower; };
    for (size_t a = 0; a < presentCount; ++a)
        for (size_t b = a + 1; b < presentCount; ++b) {
            const int32_t c = present[a], d = present[b];
            if (GetConnectionMatrixLevel(first, c, d) == eErrorLevelNoReport) continue;
            if (Flattened && isPinCode(c) != isPinCode(d)) continue;
            SubmitViolationOfClass(QStringLiteral("TViolation_DifferentConnectionCodesOnNet"), firstDocument,
                                   {{this}, itemsOf(c, d), {}, {c, d}});
        }
}

bool TNet::HasFloatingInputs(bool Flattened, const QSet<QString>* OffSheetLabels) const {
    if (IsBusSection) {
        for (int32_t i = 0; i < SubWires.GetCount(); ++i)
            if (const auto* wire = static_cast<const TNet*>(SubWires.GetItem(i));
                wire && wire->HasFloatingInputs(Flattened, OffSheetLabels))
                return true;
        return false;
    }
    // One pass, without a list per kind: every net of a design comes here.
    int32_t pins = 0, inputs = 0;
    bool allInferred = true, excluded = false;
    for (const TNetItem* item : AllNetItems) {
        const int32_t kind = item->ObjectId;
        if (kind == eIdPin) {
            ++pins;
            if (!item->Inferred) allInferred = false;
        }
        if (kind == eIdPowerObject ||
            (!Flattened && (kind == eIdPort || kind == eIdCrossSheet || kind == eIdSheetEntry)) ||
            (!Flattened && OffSheetLabels && kind == eIdNetLabel && OffSheetLabels->contains(item->Id)))
            excluded = true;
        if (Flattened && (kind == eIdSheetEntry || kind == eIdCrossSheet || kind == eIdPort)) continue;
        if (item->Electrical == eElectricInput) ++inputs;
    }
    if (excluded || pins == 0 || allInferred) return false;
    return inputs == pins;
}

bool TNet::IsDrivenThroughBusSection() const {
    if (BusIndex < 0 || !BusSectionParent) return false;
    for (const TNetItem* item : BusSectionParent->AllNetItems) {
        const int32_t a = item->BusRangeValue1, b = item->BusRangeValue2;
        if (!((a <= BusIndex && BusIndex <= b) || (a >= BusIndex && BusIndex >= b))) continue;
        if (item->ObjectId == eIdPin && item->Electrical != eElectricInput) return true;
        if (item->ObjectId == eIdPort &&
            (item->Electrical == eElectricInput || item->Electrical == eElectricIO))
            return true;
    }
    return false;
}

void TNet::CheckDrivingSource() {
    if (AllNetItems.empty()) return;
    bool allInferred = true;
    int32_t drivers = 0, neutral = 0;
    for (const TNetItem* item : AllNetItems) {
        if (!item->Inferred) allInferred = false;
        switch (item->GetConnectionCode()) {
        case eCC_PinIO:
        case eCC_PinOutput:
        case eCC_PinOpenCollector:
        case eCC_PinHiZ:
        case eCC_PinOpenEmitter:
        case eCC_PinPower:
        case eCC_PortInput:
        case eCC_PortBidirectional:
        case eCC_SheetEntryOutput:
        case eCC_SheetEntryBidirectional:
            ++drivers;
            break;
        case eCC_PinPassive:
        case eCC_PortUnspecified:
        case eCC_SheetEntryUnspecified:
        case eCC_UnConnected:
            ++neutral;
            break;
        default:
            break;
        }
    }
    if (allInferred || drivers > 0 || int32_t(AllNetItems.size()) <= neutral || IsBusSection ||
        (IsBusElement && IsDrivenThroughBusSection()))
        return;
    const std::vector<TNetItem*> pins = GetPins();
    std::vector<TAbstractObject*> related(pins.begin(), pins.end());
    SubmitViolationOfClass(QStringLiteral("TViolation_NetWithNoDrivingSource"),
                           AllNetItems.front()->OwnerDocument, {{this}, related, {}, {}});
}

} // namespace atlasdesk
