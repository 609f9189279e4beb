/*
 * Holds the pins, models, parameters and designators of a placed part, and joins the parts that
 * form one component into a single view. A part owns its pins in lists split by display mode; Pins
 * is a second, borrowed list with the pins of the active mode, filled by RebuildPinsForDisplayMode
 * once the mode lists are ready. A full component owns none of what it gathers: its pins, models
 * and parameters still belong to its sub-parts, which decides how it is destroyed. Pin lists are
 * sorted by one comparison, and the duplicate checks look only at neighbours, so they depend on
 * that order. Problems found in the design are submitted as violations and do not stop the work.
 */
#include "atlasdesk/model/Parts.h"

#include <algorithm>
#include <map>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_Library.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// The cast is unchecked, so List must hold nothing but pins. An empty slot comes back as null,
// which is why callers test the result before using it.
TNetItem* PinAt(const TConnectiveList& List, int32_t Index) {
    return static_cast<TNetItem*>(List.GetItem(Index));
}

// The position in this array is the stored ComponentKind value, so entries can't be reordered or
// inserted in the middle: kind 3 must stay "Net Tie (In BOM)".
const char* const cComponentKindNames[] = {"Standard",         "Mechanical", "Graphical",
                                           "Net Tie (In BOM)", "Net Tie",    "Standard (No BOM)"};

// Kept are the objects the violation is about. Numbers carries a display mode or a part id where
// the caller has one to give, and is left out otherwise.
void Report(const char* ClassName, TSourceDocument* Document, std::vector<TAbstractObject*> Kept,
            std::vector<int64_t> Numbers = {}) {
    SubmitViolationOfClass(QLatin1String(ClassName), Document, {std::move(Kept), {}, {}, std::move(Numbers)});
}

// Decimal digits only, without a leading zero (but "0" itself): most pin numbers.
bool IsPlainNumber(const QString& Text) {
    const qsizetype size = Text.size();
    // ComparePinTexts takes the longer of two plain numbers as the larger, which holds only
    // without leading zeros: "010" has three digits and would wrongly come after "99".
    if (size == 0 || (size > 1 && Text[0] == u'0')) return false;
    for (const QChar c : Text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// CompareStrings: two plain numbers compare by value, the shorter being the smaller and
// otherwise the first differing digit deciding, as the natural order has it, without its
// reading of the texts in runs. Every pin added to a part's lists is compared so.
int ComparePinTexts(const QString& A, const QString& B) {
    // One text that is not a plain number sends both to CompareStrings, so a sorted list mixes
    // results of the two ways. They have to agree on plain numbers, or the list would have no
    // consistent order to search in.
    if (!IsPlainNumber(A) || !IsPlainNumber(B)) return CompareStrings(A, B);
    // With "9" and "10" the lengths 1 and 2 decide at once and give -1. With "12" and "15" the
    // lengths are equal, and the loop below decides at the second digit. Numbers are not
    // converted, so long ones can't overflow.
    if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (A[i] != B[i]) return A[i] < B[i] ? -1 : 1;
    return 0;
}

} // namespace

QString ComponentKindName(int32_t Kind) {
    // A kind outside the table, negative ones included, gives an empty string instead of reading
    // past the array.
    return Kind >= 0 && Kind < int32_t(std::size(cComponentKindNames))
               ? QLatin1String(cComponentKindNames[Kind])
               : QString();
}

// The order of all pin lists here: Id, then pin number, pin name and the serial id of the logical
// net, with 0 for a pin on no net. Two pins are equal only when all four agree. Changing one of
// these on a pin already in a list does not move it, so the list may then no longer be sorted.
int ComparePinOrder(TAbstractObject* A, TAbstractObject* B) {
    // A null compares as equal to anything, so a list that holds empty slots has no dependable
    // order around them.
    if (!A || !B) return 0;
    auto* a = static_cast<TNetItem*>(A);
    auto* b = static_cast<TNetItem*>(B);
    int result = ComparePinTexts(a->Id, b->Id);
    if (result == 0) result = ComparePinTexts(a->PinNumber, b->PinNumber);
    if (result == 0) result = ComparePinTexts(a->PinName, b->PinName);
    if (result == 0)
        result = CompareIntegers(a->OwnerNetLogical ? a->OwnerNetLogical->SerialId() : 0,
                                 b->OwnerNetLogical ? b->OwnerNetLogical->SerialId() : 0);
    return result;
}

// Keeps the parts of one component together and in part order. It uses the designator in effect,
// so a part without an assigned designator is placed by its logical one.
int ComparePartsByDesignatorAndPartId(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TPart*>(A);
    auto* b = static_cast<TPart*>(B);
    const int result = CompareStrings(a->GetPhysicalDesignator(), b->GetPhysicalDesignator());
    return result != 0 ? result : CompareIntegers(a->PartID, b->PartID);
}

// Unlike ComparePartsByDesignatorAndPartId, this compares the assigned designator as stored,
// without falling back to the logical one. Parts with nothing assigned are therefore equal in the
// first step, form one group and are ordered inside it by logical designator.
int ComparePartsByDesignator(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TPart*>(A);
    auto* b = static_cast<TPart*>(B);
    const int result = CompareStrings(a->AssignedDesignator, b->AssignedDesignator);
    return result != 0 ? result : CompareStrings(a->LogicalDesignator, b->LogicalDesignator);
}

int ComparePartsByDesignItemID(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return CompareStrings(static_cast<TPart*>(A)->DesignItemID, static_cast<TPart*>(B)->DesignItemID);
}

QString GetDisplayModeName(uint8_t Mode) {
    return DisplayModeName(Mode);
}

// ---------------------------------------------------------------- TPinListsArray

TPinListsArray::TPinListsArray(TPart* APart, bool AOwnsPins)
    : FPart(APart)
    , FOwnsPins(AOwnsPins) {}

// The ownership flag given at construction decides whether the pins go with the lists. The lists
// of a part own theirs, while TDisplayModeChecker passes false and leaves the pins to the part.
TPinListsArray::~TPinListsArray() {
    if (FOwnsPins)
        FreeAll();
    else
        Clear();
}

// Null means that no pin of this mode was ever added. A lookup does not create a list; only
// ListOfMode does that.
TConnectiveList* TPinListsArray::GetList(uint8_t Mode) const {
    for (const auto& [mode, list] : FLists)
        if (mode == Mode) return list.get();
    return nullptr;
}

// Returns the list of a mode and creates it on first use. FLists stays sorted by mode without
// duplicates: with modes 0 and 2 present, asking for 1 stops at the entry for 2 and inserts in
// front of it. The lists sit behind unique_ptr, so pointers to them stay valid when the vector
// moves its entries.
TConnectiveList& TPinListsArray::ListOfMode(uint8_t Mode) {
    auto at =
        std::find_if(FLists.begin(), FLists.end(), [Mode](const auto& Entry) { return Entry.first >= Mode; });
    if (at == FLists.end() || at->first != Mode) {
        at = FLists.emplace(at, Mode,
                            std::make_unique<TConnectiveList>(FPart ? FPart->OwnerDocument : nullptr,
                                                              ComparePinOrder, 1, 16, 16));
        // Counts display modes in use, not pins. The checker relies on this to see whether there
        // is anything to compare.
        ++FCount;
    }
    return *at->second;
}

// The list is chosen by the pin's own DisplayMode, so that has to be set before the call. The pin
// is put in its sorted place, and belongs to this object if FOwnsPins is set.
TNetItem* TPinListsArray::AddPin(TNetItem* Pin) {
    if (!Pin) return nullptr;
    ListOfMode(Pin->DisplayMode).Add(Pin);
    return Pin;
}

// Puts the pin at the end without looking for its place. The caller must add pins in
// ComparePinOrder, or later searches in the list can miss them.
void TPinListsArray::AppendPin(TNetItem* Pin) {
    if (Pin) ListOfMode(Pin->DisplayMode).Append(Pin);
}

// Lets go of the pins without deleting them. The list objects themselves are destroyed, as in
// FreeAll, so pointers obtained from GetList are invalid after either call.
void TPinListsArray::Clear() {
    for (auto& entry : FLists)
        entry.second->Clear();
    FLists.clear();
    FCount = 0;
}

void TPinListsArray::FreeAll() {
    for (auto& entry : FLists)
        entry.second->FreeAndClear();
    FLists.clear();
    FCount = 0;
}

// Replaces the contents with clones of the pins in Source. InOrder is the caller's promise that
// the source lists are already in the order that adding pin by pin would give, which saves a
// search per pin. The result tells whether that held for this copy, so it can be passed back in
// for the next copy of the same source.
bool TPinListsArray::CopyFrom(const TPinListsArray& Source, bool InOrder) {
    if (FOwnsPins)
        FreeAll();
    else
        Clear();
    // Clones are created for the document of the part that receives them, not for that of the
    // source.
    TSourceDocument* document = FPart ? FPart->OwnerDocument : nullptr;
    bool inOrder = true;
    std::vector<TAbstractObject*> sourcePins;
    // In order, the copies of a run of one mode are appended to its list at once.
    std::vector<std::unique_ptr<TNetItem>> copies;
    std::vector<TAbstractObject*> run;
    // Hands the collected clones to the list of their common mode. All of them must share one
    // DisplayMode, since only the first is asked; the loop below flushes whenever the mode
    // changes.
    const auto appendCopies = [&] {
        if (copies.empty()) return;
        TConnectiveList& to = ListOfMode(copies.front()->DisplayMode);
        run.clear();
        // The list owns them from here on, as when appended one by one.
        for (std::unique_ptr<TNetItem>& copy : copies)
            run.push_back(copy.release());
        copies.clear();
        to.AppendItems(run);
    };
    for (const auto& entry : Source.FLists) {
        sourcePins.clear();
        entry.second->CopyToList(sourcePins);
        if (InOrder) copies.reserve(sourcePins.size());
        // The pins are read from a copy of the list, taken before cloning starts.
        for (TAbstractObject* object : sourcePins) {
            const auto* pin = static_cast<const TNetItem*>(object);
            if (!pin) continue;
            std::unique_ptr<TNetItem> copy = pin->Clone(document);
            if (!copy) continue;
            // Without this the clone would not point to the part that now holds it, and checks
            // such as IsBusConnectorPin go through Part.
            copy->Part = FPart;
            if (InOrder) {
                if (!copies.empty() && copies.front()->DisplayMode != copy->DisplayMode) appendCopies();
                copies.push_back(std::move(copy));
                continue;
            }
            TConnectiveList& to = ListOfMode(copy->DisplayMode);
            // At the end only when it sorts after every pin before it (an equal one goes
            // in front of its equals).
            const int32_t count = to.GetCount();
            // Add returns the position the pin got. If the list held 3 pins and the answer is 3,
            // the pin went to the end; any other position means that plain appending would have
            // given a different order.
            if (to.Add(copy.release()) != count) inOrder = false;
        }
        // Flushes the last run of this source list. When InOrder is false nothing was collected,
        // and the call does nothing.
        appendCopies();
    }
    return InOrder || inOrder;
}

// ---------------------------------------------------------------- TDisplayModeChecker

TDisplayModeChecker::TDisplayModeChecker(TPart* APart)
    : FPart(APart)
    , FPins(APart, false) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // The pins are only borrowed, but adding them sorts them afresh, which the searches and
    // neighbour comparisons below depend on.
    for (int32_t mode = 0; mode < 256; ++mode)
        if (TConnectiveList* list = APart->PinListsByDisplayMode.GetList(uint8_t(mode)))
            for (int32_t i = 0; i < list->GetCount(); ++i)
                FPins.AddPin(PinAt(*list, i));
}

TDisplayModeChecker::~TDisplayModeChecker() = default;

// Matched is stored on the pin itself, not in the checker. Clearing it here also wipes marks that
// TPart::MarkMatched has set on the same pins.
void TDisplayModeChecker::ClearMarks() {
    for (int32_t mode = 0; mode < 256; ++mode)
        if (TConnectiveList* list = FPins.GetList(uint8_t(mode))) list->ClearAllMatched();
}

namespace {

// A match is a pin that ComparePinOrder calls equal, so the name and the logical net have to agree
// as well as Id and pin number.
TNetItem* MatchIn(TConnectiveList& List, TNetItem* Pin) {
    int32_t index = 0;
    return Pin && List.Find(Pin, index) ? PinAt(List, index) : nullptr;
}

// Every pin of a mode with every later mode in use: Visit (pin, later list, later mode).
template <class F> void ForEachPinAndLaterMode(const TPinListsArray& Pins, F Visit) {
    for (int32_t i = 0; i < 255; ++i) {
        TConnectiveList* first = Pins.GetList(uint8_t(i));
        if (!first) continue;
        for (int32_t j = i + 1; j < 256; ++j)
            if (TConnectiveList* later = Pins.GetList(uint8_t(j)))
                for (int32_t k = 0; k < first->GetCount(); ++k)
                    if (TNetItem* pin = PinAt(*first, k)) Visit(*pin, *later, j);
    }
}

} // namespace

// Works in two passes over the Matched marks. The first marks the pins that exist in more than one
// mode, and those left unmarked are reported as extra. The second takes the marked pins and
// reports the later modes that lack them. The marks must be cleared before and after, because they
// live on the part's own pins.
void TDisplayModeChecker::CheckMissingAndExtraPins() {
    if (FPins.Count() < 2) return;
    ClearMarks();
    ForEachPinAndLaterMode(FPins, [](TNetItem& Pin, TConnectiveList& Later, int32_t) {
        if (TNetItem* match = MatchIn(Later, &Pin)) {
            // Both sides are marked, so a pin of the higher mode is not reported as extra when its
            // partner is in a lower one.
            match->Matched = true;
            Pin.Matched = true;
        }
    });
    // The last mode is never reported as extra.
    for (int32_t i = 0; i < 255; ++i)
        if (TConnectiveList* list = FPins.GetList(uint8_t(i)))
            for (int32_t k = 0; k < list->GetCount(); ++k)
                if (TNetItem* pin = PinAt(*list, k); pin && !pin->Matched)
                    Report("TViolation_ExtraPinInComponentDisplayMode", FPart->OwnerDocument, {pin}, {i});
    ForEachPinAndLaterMode(FPins, [this](TNetItem& Pin, TConnectiveList& Later, int32_t Mode) {
        // An unmarked pin was either reported as extra already or has been found in a later mode,
        // where the partner takes over. Say a pin is in modes 0 and 1 but not in 2: the pin of
        // mode 0 finds its partner in 1 and is unmarked, then the pin of mode 1 reports mode 2.
        // The gap is reported once, not twice.
        if (!Pin.Matched) return;
        // Found again in a later mode: not looked at for the modes after it.
        if (MatchIn(Later, &Pin))
            Pin.Matched = false;
        else
            Report("TViolation_MissingPinInComponentDisplayMode", FPart->OwnerDocument, {&Pin}, {Mode});
    });
    ClearMarks();
}

// Only parts with at least two display modes are looked at. Sorting by Id and then pin number
// brings duplicates next to each other, so comparing neighbours is enough. Three equal pins give
// two reports, one for each neighbouring pair.
void TDisplayModeChecker::CheckDuplicatePins() {
    if (FPins.Count() < 2) return;
    for (int32_t i = 0; i < 255; ++i) {
        TConnectiveList* list = FPins.GetList(uint8_t(i));
        if (!list || list->GetCount() < 2) continue;
        for (int32_t k = 0; k + 1 < list->GetCount(); ++k) {
            TNetItem *a = PinAt(*list, k), *b = PinAt(*list, k + 1);
            if (a && b && SameText(a->Id, b->Id) && SameText(a->PinNumber, b->PinNumber))
                Report("TViolation_DuplicatePinsInComponent", a->OwnerDocument, {a, b});
        }
    }
}

// ---------------------------------------------------------------- TPart

TPart::TPart(TSourceDocument* AOwner)
    : TConnective(AOwner)
    , Pins(AOwner, ComparePinOrder, 1, 16, 16)
    , PinListsByDisplayMode(this, true)
    , Implementations(AOwner, CompareImplementationsByModelName, 1, 4, 4) {
    // TFullComponent overwrites this in its own constructor. AddPropertiesToTree uses the value to
    // tell the two apart.
    ObjectId = eIdPart;
}

TPart::TPart(TSourceDocument* AOwner, const QString& ALogicalDesignator)
    : TPart(AOwner) {
    LogicalDesignator = ALogicalDesignator;
}

TPart::~TPart() {
    // Freeing never asks the user anything: a failure is logged and the part goes anyway.
    try {
        // Pins points to objects that PinListsByDisplayMode owns, so it is emptied first and
        // without freeing. The pins are then deleted once, through the mode lists.
        Pins.Clear();
        Implementations.FreeAndClear();
        PinListsByDisplayMode.FreeAll();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Failed To Free:") + GetLongDescriptor() << e.what();
    }
    // Outside the try block, so that it also runs after a failure was logged.
    DetachAdapter();
}

// Starts from false, so the order of the pins is worked out and not assumed. When cloning one part
// many times, use the other overload and keep its flag between the calls.
std::unique_ptr<TPart> TPart::Clone(TSourceDocument* AOwner) const {
    bool inOrder = false;
    return Clone(AOwner, inOrder);
}

// PinsInOrder works both ways. On entry, true means that the pins of this part are known to be in
// order and can be appended; on return it says whether they were. Passing the same variable to the
// next clone of an unchanged part saves the searching.
std::unique_ptr<TPart> TPart::Clone(TSourceDocument* AOwner, bool& PinsInOrder) const {
    auto copy = std::make_unique<TPart>(AOwner);
    // The cast is needed because CopyParametersFrom takes a non-const reference.
    copy->CopyParametersFrom(const_cast<TPart&>(*this));
    // Fields are copied one by one, so a field added to TPart reaches the clone only if it gets a
    // line here.
    copy->LocationX = LocationX;
    copy->LocationY = LocationY;
    copy->DesignatorLocationX = DesignatorLocationX;
    copy->DesignatorLocationY = DesignatorLocationY;
    copy->ReferenceLocationX = ReferenceLocationX;
    copy->ReferenceLocationY = ReferenceLocationY;
    copy->CenterLocationX = CenterLocationX;
    copy->CenterLocationY = CenterLocationY;
    copy->FirstPinLocationX = FirstPinLocationX;
    copy->FirstPinLocationY = FirstPinLocationY;
    copy->LogicalDesignator = LogicalDesignator;
    copy->AssignedDesignator = AssignedDesignator;
    copy->PhysicalPath = PhysicalPath;
    copy->UniqueIdName = UniqueIdName;
    copy->UniqueIdPath = UniqueIdPath;
    copy->SourceUniqueId = SourceUniqueId;
    copy->SourceHierarchicalPath = SourceHierarchicalPath;
    copy->SourceDesignator = SourceDesignator;
    copy->Comment = Comment;
    copy->UseLibraryName = UseLibraryName;
    copy->UseDBTableName = UseDBTableName;
    copy->LibIdentifierKind = LibIdentifierKind;
    copy->LibraryIdentifier = LibraryIdentifier;
    copy->DesignItemID = DesignItemID;
    copy->SymbolReference = SymbolReference;
    copy->DatabaseTableName = DatabaseTableName;
    copy->ConfiguratorName = ConfiguratorName;
    copy->SourceLibraryName = SourceLibraryName;
    copy->Description = Description;
    copy->PartID = PartID;
    copy->DisplayMode = DisplayMode;
    copy->DesignatorLocked = DesignatorLocked;
    copy->PartIdLocked = PartIdLocked;
    copy->MaxPartCount = MaxPartCount;
    copy->ChannelOffset = ChannelOffset;
    copy->ComponentKind = ComponentKind;
    copy->Height = Height;
    copy->Layer = Layer;
    copy->Rotation = Rotation;
    copy->SCHObjectHandle = SCHObjectHandle;
    copy->PCBObjectHandle = PCBObjectHandle;
    copy->VHDLEntity = VHDLEntity;
    copy->Selected = Selected;
    copy->SheetIndex_Logical = SheetIndex_Logical;
    copy->SheetIndex_Physical = SheetIndex_Physical;
    PinsInOrder = copy->PinListsByDisplayMode.CopyFrom(PinListsByDisplayMode, PinsInOrder);
    // Has to come after DisplayMode and the mode lists are copied, since it picks the active list
    // by the one from the other. The Pins of the clone then hold its own pins and not those of the
    // source.
    copy->RebuildPinsForDisplayMode(PinsInOrder);
    for (int32_t i = 0; i < Implementations.GetCount(); ++i)
        if (TComponentImplementation* model = Implementation(i)) {
            std::unique_ptr<TComponentImplementation> cloned = model->Clone(AOwner);
            // The cloned model has to point to the new part, which owns it from the next line on.
            cloned->Part = copy.get();
            copy->Implementations.Add(cloned.release());
        }
    return copy;
}

// Letters count like spreadsheet columns, with no digit for zero: 1 is A, 26 is Z, 27 is AA. For
// 28, (28 - 1) % 26 = 1 gives B, then n becomes 27 / 26 = 1 and gives A in front, so "AB". Zero
// and negative numbers give an empty string in letter form.
QString TPart::GetPartIdSuffix(int32_t N, bool Letters) {
    if (!Letters) return QString::number(N);
    QString text;
    for (int64_t n = N; n > 0; n = (n - 1) / 26)
        text.prepend(QChar(u'A' + int((n - 1) % 26)));
    return text;
}

// The designator in effect: the assigned one if there is one, otherwise the one drawn on the
// sheet. Most comparisons and descriptors here go through this.
QString TPart::GetPhysicalDesignator() const {
    return AssignedDesignator.isEmpty() ? LogicalDesignator : AssignedDesignator;
}

// A part that is the only one of its component gets no suffix. Part 2 of a component U5 becomes
// "U5B". The letter form is fixed here; only the ForDisplay variants follow the user's preference.
QString TPart::GetFullPhysicalDesignator() const {
    return MaxPartCount <= 1 ? GetPhysicalDesignator()
                             : GetPhysicalDesignator() + GetPartIdSuffix(PartID, true);
}

QString TPart::GetFullLogicalDesignator() const {
    return MaxPartCount <= 1 ? LogicalDesignator : LogicalDesignator + GetPartIdSuffix(PartID, true);
}

// Part 2 of U5 is shown as "U5:2" when the naming preference is not 0, and as "U5B" otherwise.
// Letters are also used when the schematic server or its preferences can't be reached.
QString TPart::ForDisplay(const QString& Designator) const {
    if (MaxPartCount <= 1) return Designator;
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_Preferences> preferences = server ? server->GetState_SchPreferences() : nullptr;
    if (preferences && preferences->Get_MultiPartNamingMethod() != 0)
        return Designator + u':' + GetPartIdSuffix(PartID, false);
    return Designator + GetPartIdSuffix(PartID, true);
}

QString TPart::GetFullPhysicalDesignatorForDisplay() const {
    return ForDisplay(GetPhysicalDesignator());
}

QString TPart::GetFullLogicalDesignatorForDisplay() const {
    return ForDisplay(LogicalDesignator);
}

TComponentImplementation* TPart::Implementation(int32_t Index) const {
    return static_cast<TComponentImplementation*>(Implementations.GetItem(Index));
}

// The order of the types matters: a current PCBLIB model wins, and ULKOLIB is asked only when
// there is none. Models that are not current are ignored.
QString TPart::GetFootprint() const {
    for (const char* type : {"PCBLIB", "ULKOLIB"})
        if (TComponentImplementation* model = GetCurrentImplementation(QLatin1String(type)))
            return model->ModelName;
    return QString();
}

namespace {

// Takes the first model of the type whether or not it is current, unlike GetCurrentImplementation.
// The sub-project and VHDL lookups below use this one.
TComponentImplementation* FirstOfType(const TPart& Part, const QString& ModelType) {
    for (int32_t i = 0; i < Part.Implementations.GetCount(); ++i)
        if (TComponentImplementation* model = Part.Implementation(i);
            model && SameText(model->ModelType, ModelType))
            return model;
    return nullptr;
}

} // namespace

QString TPart::GetSubProject() const {
    TComponentImplementation* model = FirstOfType(*this, QStringLiteral("SCH"));
    return model ? model->ModelName : QString();
}

QString TPart::GetSubProjectConfiguration() const {
    TComponentImplementation* model = FirstOfType(*this, QStringLiteral("SCH"));
    TParameter* parameter = model ? model->FindParameter(QStringLiteral("Configuration")) : nullptr;
    return parameter ? parameter->Value : QString();
}

QString TPart::GetChildVHDLEntity() const {
    TComponentImplementation* model = FirstOfType(*this, QStringLiteral("VHDL"));
    return model ? model->ModelName : QString();
}

TComponentImplementation* TPart::GetCurrentImplementation(const QString& ModelType) const {
    for (int32_t i = 0; i < Implementations.GetCount(); ++i)
        if (TComponentImplementation* model = Implementation(i);
            model && model->IsCurrent && SameText(model->ModelType, ModelType))
            return model;
    return nullptr;
}

TComponentImplementation* TPart::FindImplementation(const QString& ModelType,
                                                    const QString& ModelName) const {
    for (int32_t i = 0; i < Implementations.GetCount(); ++i)
        if (TComponentImplementation* model = Implementation(i);
            model && SameText(model->ModelType, ModelType) && SameText(model->ModelName, ModelName))
            return model;
    return nullptr;
}

// The parameter wins as soon as it exists, even with an empty value. DesignItemID is used only
// when the part has no such parameter.
QString TPart::GetKorvoDeviceId() const {
    TParameter* parameter = FindParameter(QStringLiteral("KorvoDeviceId"));
    return parameter ? parameter->Value : DesignItemID;
}

TNetItem* TPart::FindPinByBusPrefix(const QString& Prefix) const {
    // An empty prefix would otherwise match the first pin that has no bus prefix.
    if (Prefix.isEmpty()) return nullptr;
    for (int32_t i = 0; i < Pins.GetCount(); ++i)
        if (TNetItem* pin = PinAt(Pins, i); pin && SameText(pin->BusPrefix, Prefix)) return pin;
    return nullptr;
}

// Pins can hold the pins of all parts of the symbol, and this picks those of the part's own
// PartID. The caller owns the returned list, but the pins in it still belong to this part.
std::unique_ptr<TConnectiveList> TPart::GetPinsOfPartId() const {
    auto list = std::make_unique<TConnectiveList>(OwnerDocument, ComparePinOrder, 1, 16, 16);
    for (int32_t i = 0; i < Pins.GetCount(); ++i)
        if (TNetItem* pin = PinAt(Pins, i); pin && pin->PartID == PartID) list->Add(pin);
    return list;
}

bool TPart::IsBusConnectorPart() const {
    return IsBusConnector(DesignItemID);
}

bool TPart::IsBusConnectorPin(const TNetItem* Item) {
    return Item && Item->ObjectId == eIdPin && Item->Part && Item->Part->IsBusConnectorPart();
}

// "$$$" stands for no id, as in GetUniqueId, so it doesn't count as a name.
bool TPart::HasUniqueIdName() const {
    return !UniqueIdName.isEmpty() && !SameText(UniqueIdName, QStringLiteral("$$$"));
}

// Path and name are joined by a backslash. If both are empty only the backslash is left, and that
// is turned into "$$$". A name without a path keeps the leading backslash.
QString TPart::GetUniqueId() const {
    const QString id = UniqueIdPath + u'\\' + UniqueIdName;
    return id == QStringLiteral("\\") ? QStringLiteral("$$$") : id;
}

TComponentImplementation* TPart::AddImplementation(ISch_Implementation* Source) {
    auto model = std::make_unique<TComponentImplementation>(OwnerDocument, Source, this);
    // The pointer is released only after Add has returned, so the model is still freed if Add
    // throws. AddImplementationFromValues follows the same order.
    Implementations.Add(model.get());
    return model.release();
}

TComponentImplementation* TPart::AddImplementationFromValues(const QString& ADescription,
                                                             const QString& AModelName,
                                                             const QString& AModelType,
                                                             const QString& APortMap, bool AIsCurrent) {
    auto model = std::make_unique<TComponentImplementation>(OwnerDocument, this);
    model->Description = ADescription;
    model->ModelName = AModelName;
    model->ModelType = AModelType;
    model->PortMap = APortMap;
    model->IsCurrent = AIsCurrent;
    Implementations.Add(model.get());
    return model.release();
}

// Takes ownership and files the pin under its DisplayMode. Pins does not change, so a pin of the
// active mode shows up there only after RebuildPinsForDisplayMode.
TNetItem* TPart::AddPin(std::unique_ptr<TNetItem> Pin) {
    if (!Pin) return nullptr;
    Pin->Part = this;
    return PinListsByDisplayMode.AddPin(Pin.release());
}

namespace {

// The order that adding Pins one by one to an empty list sorted by ComparePinOrder gives
// (each after the ones it sorts after, in front of its equals, nil ones left out), when
// no pin sorts before the one added before it; false otherwise.
bool OrderAsAddingPins(const std::vector<TAbstractObject*>& Pins, std::vector<TAbstractObject*>& Ordered) {
    Ordered.clear();
    Ordered.reserve(Pins.size());
    // Where the equal pins at the end begin: the next equal one goes there.
    size_t equalsStart = 0;
    for (TAbstractObject* pin : Pins) {
        if (!pin) continue;
        // The last entry is enough to compare with, because all entries from equalsStart on are
        // equal to each other. For an empty result, -1 makes the first pin start a group.
        const int order = Ordered.empty() ? -1 : ComparePinOrder(Ordered.back(), pin);
        // A pin that sorts before the last one can't be placed by this shortcut, and the caller
        // goes back to adding one by one. Ordered is left half filled and must not be used then.
        if (order > 0) return false;
        if (order < 0) {
            equalsStart = Ordered.size();
            Ordered.push_back(pin);
        } else {
            Ordered.insert(Ordered.begin() + std::ptrdiff_t(equalsStart), pin);
        }
    }
    return true;
}

} // namespace

// Call this after changing DisplayMode or the mode lists, since Pins is not kept up to date by
// itself. InOrder is a promise that the list can be taken over as it stands. Without it the order
// is checked first, because pins can have got a different net since they were sorted.
void TPart::RebuildPinsForDisplayMode(bool InOrder) {
    Pins.Clear();
    TConnectiveList* list = PinListsByDisplayMode.GetList(DisplayMode);
    // A mode without a list leaves Pins empty, as it was cleared just above.
    if (!list) return;
    // The mode's list is sorted as the pins are: they go in at once, not searched for one
    // by one.
    std::vector<TAbstractObject*> pins;
    list->CopyToList(pins);
    if (InOrder) {
        Pins.AppendItems(pins);
        return;
    }
    std::vector<TAbstractObject*> ordered;
    if (OrderAsAddingPins(pins, ordered)) {
        Pins.AppendItems(ordered);
        return;
    }
    // Reached when the stored order no longer fits ComparePinOrder; Add then finds the right place
    // for each pin.
    for (TAbstractObject* pin : pins)
        Pins.Add(pin);
}

// A part counts as undesignated when its designator is empty or still has a question mark: "R?" is
// reported, "R1" is not. Parts marked as a JTAG connector are exempt.
void TPart::CheckDesignator() {
    if (TParameter* jtag = FindParameter(QStringLiteral("KORVO_JTAG_CONNECTOR"));
        jtag && SameText(jtag->Value, QStringLiteral("True")))
        return;
    const QString designator = GetPhysicalDesignator();
    if (designator.isEmpty() || designator.contains(u'?'))
        Report("TViolation_UnDesignatedPart", OwnerDocument, {this});
}

void TPart::CheckDuplicatePinsInDisplayModes() {
    TDisplayModeChecker(this).CheckDuplicatePins();
}

void TPart::CheckDisplayModePins() {
    TDisplayModeChecker(this).CheckMissingAndExtraPins();
}

// Makes the part's own fields visible as parameters. A parameter that already has the name keeps
// its value and only gets its flags and owner set, so calling this again doesn't refresh a value
// that has changed since.
void TPart::AddSystemParameters(bool WithoutLibraryName) {
    const auto publish = [this](const QString& Name, const QString& Value, bool Synchronise) {
        TParameter* parameter = FindParameter(Name);
        if (!parameter) parameter = AddParameter(Name, Value);
        parameter->IsSystem = true;
        parameter->AllowLibrarySynchronize = Synchronise;
        parameter->OriginalOwner = this;
    };
    publish(QStringLiteral("Comment"), Comment, true);
    publish(QStringLiteral("Description"), Description, true);
    publish(QStringLiteral("Library Reference"), DesignItemID, true);
    if (!WithoutLibraryName) publish(QStringLiteral("Library Name"), SourceLibraryName, false);
    if (IsDBLibrary(SourceLibraryName))
        publish(QStringLiteral("Database Table Name"), DatabaseTableName, false);
    publish(QStringLiteral("Component Kind"), ComponentKindName(ComponentKind), true);
    // Each model type the library module knows, when it is loaded: the current model's name.
    InterfacePtr<IModelTypeManager> types = ModelTypeManager();
    for (int32_t i = 0, n = types ? types->ModelTypeCount() : 0; i < n; ++i) {
        InterfacePtr<IModelType> type = types->ModelTypeAt(i);
        if (!type) continue;
        TComponentImplementation* model = GetCurrentImplementation(type->Name());
        // The entry is made even when the part has no current model of the type, and its value is
        // then empty.
        publish(type->Description(), model ? model->ModelName : QString(), false);
    }
}

namespace {

// Stricter than GetSubProject: the model must be of type SCH and also carry the description
// "Sub-Project".
TComponentImplementation* SubProjectImplementation(const TPart& Part) {
    for (int32_t i = 0; i < Part.Implementations.GetCount(); ++i)
        if (TComponentImplementation* model = Part.Implementation(i);
            model && SameText(model->ModelType, QStringLiteral("SCH")) &&
            SameText(model->Description, QStringLiteral("Sub-Project")))
            return model;
    return nullptr;
}

// A stored file name ("\" separators, maybe relative) as a full path beside the project
// file; empty when a relative name has no project to be relative to.
QString SubProjectPath(const QString& FileName, const TSourceDocument* Document) {
    // Qt works with forward slashes, so the separators are changed before the path is tested or
    // joined. With the project file at /work/main.prj, the name "..\lib\a.prj" becomes /lib/a.prj.
    const QString name = QString(FileName).replace(u'\\', u'/');
    if (QDir::isAbsolutePath(name)) return QDir::cleanPath(name);
    const TProject* project = Document ? Document->Project() : nullptr;
    const QString projectPath = project ? project->GetFullPath() : QString();
    if (projectPath.isEmpty()) return QString();
    return QDir::cleanPath(QFileInfo(QString(projectPath).replace(u'\\', u'/')).path() + u'/' + name);
}

} // namespace

// Turns a failed conversion into an empty string, so that one bad pin number doesn't end the loop
// in AddConfigurationParameters. That loop skips empty ids.
QString DevicePinNumber(const QString& PinNumber, IDeviceInformation* Information) {
    try {
        return GetFPGAPinNumber(PinNumber, Information);
    } catch (const EConvertError&) {
        return QString();
    }
}

// Takes back what AddConfigurationParameters put on the pins. It keeps serial ids and not
// pointers, because a pin or parameter may have been deleted in the meantime; FindLiveObject then
// gives null and the entry is skipped.
void TPart::RemoveConfigurationParameters() {
    for (const TAddedParameter& added : FConfigurationParameters) {
        auto* pin = dynamic_cast<TConnective*>(FindLiveObject(added.Pin));
        TAbstractObject* parameter = FindLiveObject(added.Parameter);
        if (!pin || !parameter || !pin->HasParameterList() || pin->ParametersBorrowed) continue;
        // Deleted only if it was really in this pin's list, so a parameter that has since gone
        // elsewhere is left to its new owner.
        if (pin->GetParameters()->Remove(parameter) >= 0) delete parameter;
    }
    // Skipped entries are dropped as well, so the record starts empty the next time.
    FConfigurationParameters.clear();
}

// Copies the constraints of the sub-project's configuration to the pins they apply to, and returns
// how many parameters were added. Earlier ones are removed first, so repeated calls don't pile up,
// and any early return leaves the part without configuration parameters.
int32_t TPart::AddConfigurationParameters() {
    RemoveConfigurationParameters();
    TComponentImplementation* model = SubProjectImplementation(*this);
    if (!model || model->ModelName.isEmpty()) return 0;
    TParameter* configurationName = model->FindParameter(QStringLiteral("Configuration"));
    if (!configurationName) return 0;
    // Only what the workspace already has open: a path read from the design never makes
    // the workspace open a file.
    TProject* project = FindProjectByPath(SubProjectPath(model->ModelName, OwnerDocument));
    if (!project) return 0;
    // Done before the lookup, so that the configuration found below reflects constraints that have
    // changed.
    project->RefreshChangedConstraints();
    TConfiguration* configuration = project->FindConfigurationByName(configurationName->Value);
    if (!configuration) return 0;
    InterfacePtr<IDeviceManager> devices = GetDeviceManager();
    if (!devices) return 0;
    InterfacePtr<IDeviceInformation> device = devices->GetDeviceInformation(GetKorvoDeviceId());

    const auto addGroup = [&](TNetItem* Pin, const QString& Kind, const QString& Id) {
        TConstraintGroup* group = Id.isEmpty() ? nullptr : configuration->FindConstraintGroup(Kind, Id);
        for (int32_t c = 0, n = group ? group->GetConstraintCount() : 0; c < n; ++c) {
            const TConstraint* constraint = group->GetConstraint(c);
            if (!constraint) continue;
            TParameter* parameter = Pin->AddParameter(constraint->Name, constraint->Value);
            parameter->OriginalOwner = this;
            // Recorded for RemoveConfigurationParameters, which can only take back what is listed
            // here.
            FConfigurationParameters.push_back({Pin->SerialId(), parameter->SerialId()});
        }
    };
    for (int32_t i = 0; i < Pins.GetCount(); ++i) {
        TNetItem* pin = PinAt(Pins, i);
        // A pin with borrowed parameters shares a list that belongs elsewhere, so nothing may be
        // added to it.
        if (!pin || pin->ParametersBorrowed) continue;
        addGroup(pin, QStringLiteral("Pin"), pin->PinNumber);
        // A number the device cannot convert has no device pin: the other pins go on.
        const QString mapped = DevicePinNumber(pin->PinNumber, device.Get());
        // When the device uses the same number as the symbol, the group was already added by the
        // line before the conversion, and a second call would double its parameters.
        if (!SameText(mapped, pin->PinNumber)) addGroup(pin, QStringLiteral("Pin"), mapped);
        if (TNet* net = pin->OwnerNetLogical) addGroup(pin, QStringLiteral("Port"), net->GetFullNetName());
    }
    return int32_t(FConfigurationParameters.size());
}

TNavigationOptions& NavigationOptions() {
    // One set of options for the whole program, created on first use. Callers get a reference, so
    // a change made through it is seen everywhere.
    static TNavigationOptions options;
    return options;
}

// A part outside a project shows its pins whatever the options say.
bool TPart::ShowsPinsInTree() const {
    return !OwnerDocument || !OwnerDocument->Project() || NavigationOptions().Pins;
}

TdxTreeListNode* TPart::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node = TConnective::AddToTree(Tree, ParentNode);
    if (Implementations.GetCount() == 1)
        Implementation(0)->AddToTree(Tree, node);
    else if (Implementations.GetCount() > 1)
        Implementations.AddGroupToTree(Tree, node, QStringLiteral("Implementations"), 5);
    if (!ShowsPinsInTree()) return node;
    // Pins get a group node of their own only when models are listed beside them; otherwise they
    // hang directly below the part.
    TdxTreeListNode* pinsNode = Implementations.GetCount() > 0
                                    ? AddTreeObjectNode(Tree, node, QStringLiteral("Pins"), nullptr, 6)
                                    : node;
    // Shows only the pins of this part, although Pins may hold those of the other parts of the
    // symbol too.
    for (int32_t i = 0; i < Pins.GetCount(); ++i)
        if (TNetItem* pin = PinAt(Pins, i); pin && pin->PartID == PartID) pin->AddToTree(Tree, pinsNode);
    return node;
}

void TPart::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    // TFullComponent calls this method too. It stands for all its parts, so it is shown without a
    // part suffix and without a PartID.
    const bool part = ObjectId == eIdPart;
    AddTreeNameValue(Tree, QStringLiteral("PhysicalDesignator"),
                     part ? GetFullPhysicalDesignator() : GetPhysicalDesignator());
    AddTreeNameValue(Tree, QStringLiteral("LogicalDesignator"),
                     part ? GetFullLogicalDesignator() : LogicalDesignator);
    if (part) AddTreeNameValue(Tree, QStringLiteral("PartID"), QString::number(PartID));
    AddTreeNameValue(Tree, QStringLiteral("PartType"), Comment);
    AddTreeNameValue(Tree, QStringLiteral("Description"), Description);
    AddTreeNameValue(Tree, QStringLiteral("PinCount"), QString::number(Pins.GetCount()));
    AddTreeNameValue(Tree, QStringLiteral("MaxPartCount"), QString::number(MaxPartCount));
    AddTreeNameValue(Tree, QStringLiteral("NewDesignator"), NewDesignator);
    AddTreeNameValue(Tree, QStringLiteral("NewPartID"), QString::number(NewPartId));
    AddTreeNameValue(Tree, QStringLiteral("UniqueIdName"), UniqueIdName);
    AddTreeNameValue(Tree, QStringLiteral("UniqueIdPath"), UniqueIdPath);
    AddTreeNameValue(Tree, QStringLiteral("PhysicalPath"), PhysicalPath);
    AddTreeNameValue(Tree, QStringLiteral("Footprint"), GetFootprint());
}

// Part 2 of a component drawn as U1 and assigned U5 reads "U5B (U1)". The logical name is left out
// when both are the same.
QString TPart::GetLongDescriptor() {
    QString text = GetFullPhysicalDesignator();
    if (LogicalDesignator != GetPhysicalDesignator()) text += QStringLiteral(" (") + LogicalDesignator + u')';
    return text;
}

QString TPart::GetShortDescriptor() {
    return GetFullPhysicalDesignatorForDisplay();
}

QString TPart::GetPrimaryCrossProbeString() {
    return LogicalDesignator;
}

QString TPart::GetSecondaryCrossProbeString() {
    return QString::number(PartID);
}

QString TPart::GetScopeExpression() {
    return QStringLiteral("InComponent('") + GetPhysicalDesignator() + QStringLiteral("')");
}

TConnective* TPart::MarkMatched() {
    TConnective::MarkMatched();
    // Marks only the pins of the active display mode, since Pins holds no others. ClearMatched
    // covers the same set.
    Pins.MarkAllMatched();
    return this;
}

TConnective* TPart::ClearMatched() {
    TConnective::ClearMatched();
    Pins.ClearAllMatched();
    return this;
}

void TPart::ClearEditorHandles() {
    TConnective::ClearEditorHandles();
    for (int32_t mode = 0; mode < 256; ++mode)
        if (TConnectiveList* list = PinListsByDisplayMode.GetList(uint8_t(mode)))
            list->ForEach([](TAbstractObject* pin) {
                if (pin) static_cast<TConnective*>(pin)->ClearEditorHandles();
            });
    // A full component fills Pins from its sub-parts and not from its own mode lists, so the loop
    // above would miss those pins. For a plain part this visits the active mode a second time.
    Pins.ForEach([](TAbstractObject* pin) {
        if (pin) static_cast<TConnective*>(pin)->ClearEditorHandles();
    });
    Implementations.ForEach([](TAbstractObject* model) {
        if (model) static_cast<TConnective*>(model)->ClearEditorHandles();
    });
}

// ---------------------------------------------------------------- TFullComponent

namespace {
int ComparePhysicalDesignators(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return CompareStrings(static_cast<TPart*>(A)->GetPhysicalDesignator(),
                          static_cast<TPart*>(B)->GetPhysicalDesignator());
}
} // namespace

TFullComponent::TFullComponent(TSourceDocument* AOwner)
    : TPart(AOwner)
    , SubParts(AOwner)
    , PhysicalComponents(AOwner, ComparePhysicalDesignators, 1, 4, 4) {
    ObjectId = eIdFullComponent;
    // The parameters gathered later belong to the sub-parts, and this flag marks the list as
    // borrowed.
    ParametersBorrowed = true;
}

// Runs before ~TPart, which frees whatever Implementations still holds. Without emptying the lists
// here, the models would be deleted while the sub-parts still own them.
TFullComponent::~TFullComponent() {
    // What it gathered belongs to its sub-parts.
    SubParts.Clear();
    PhysicalComponents.Clear();
    Pins.Clear();
    Implementations.Clear();
}

TPart* TFullComponent::SubPart(int32_t Index) const {
    return static_cast<TPart*>(SubParts.GetItem(Index));
}

// Collects pins in two steps: first the pins of each part id from the first sub-part that has it,
// then those of part ids that were not placed. It adds to Pins without clearing, so it expects an
// empty list. The sub-parts need their own Pins filled beforehand.
void TFullComponent::BuildPinsFromSubParts() {
    // Keyed by part id, so any id the design file gives has its entry.
    std::map<int32_t, TPart*> byPartId;
    TPart* last = nullptr;
    const auto addPinsOf = [this](const TPart& Source, int32_t Id) {
        for (int32_t i = 0; i < Source.Pins.GetCount(); ++i)
            if (TNetItem* pin = PinAt(Source.Pins, i); pin && pin->PartID == Id) Pins.Add(pin);
    };
    for (int32_t i = 0; i < SubParts.GetCount(); ++i) {
        TPart* part = SubPart(i);
        if (!part) continue;
        last = part;
        // Has to be final before the second loop, which counts up to it to find the part ids that
        // are missing.
        MaxPartCount = std::max(MaxPartCount, part->MaxPartCount);
        auto [entry, added] = byPartId.emplace(part->PartID, part);
        if (added) {
            addPinsOf(*part, part->PartID);
            continue;
        }
        TPart* first = entry->second;
        // A repeated id is accepted without a report for bus connectors and when either part has a
        // VHDL entity. In all repeated cases the second part adds no pins.
        if (part->IsBusConnectorPart() || part->VHDLEntity || first->VHDLEntity) continue;
        // In a component of several parts, the same id twice means a part was placed twice. In a
        // component of one part it means that two components share a designator.
        if (part->MaxPartCount > 1)
            Report("TViolation_DuplicateSubParts", OwnerDocument, {this, first, part});
        else
            Report("TViolation_DuplicateComponentDesignator", OwnerDocument, {first, part});
    }
    if (last && MaxPartCount >= 1)
        for (int32_t n = 1; n <= MaxPartCount; ++n) {
            if (byPartId.count(n)) continue;
            // A placed part's pins hold those of every part of its symbol.
            addPinsOf(*last, n);
            if (OwnerDocument && OwnerDocument->ObjectId == eIdDocumentFlattened)
                Report("TViolation_UnusedPartInComponent", OwnerDocument, {this}, {n});
        }
    // Comes last, because it compares neighbours in the finished list.
    CheckDuplicatePins();
}

// Pins with the same Id are neighbours, as Id is the first sort key. Two of them on the same net
// are merged by dropping the first; the rest are reported. Of three equal pins on one net, the
// first two are dropped and the third stays.
void TFullComponent::CheckDuplicatePins() {
    bool cleared = false;
    for (int32_t i = 0; i + 1 < Pins.GetCount(); ++i) {
        TNetItem *a = PinAt(Pins, i), *b = PinAt(Pins, i + 1);
        if (!a || !b || !SameText(a->Id, b->Id)) continue;
        const bool library = a->OwnerDocument && a->OwnerDocument->ObjectId == eIdDocumentSCHLIB;
        // A pin without a logical net counts as being on the same net, so it can be dropped too.
        // Otherwise either the logical or the physical net has to be shared.
        const bool sameNet = !a->OwnerNetLogical || a->OwnerNetLogical == b->OwnerNetLogical ||
                             (a->OwnerNetPhysical && a->OwnerNetPhysical == b->OwnerNetPhysical);
        if (!library && sameNet) {
            for (TNet* net : {a->OwnerNetLogical, a->OwnerNetPhysical})
                if (net) std::erase(net->AllNetItems, a);
            // Only the slot is emptied, so the indexes stay valid during the loop. Pack closes the
            // gaps at the end.
            Pins.SetItem(i, nullptr);
            cleared = true;
            continue;
        }
        // The kind depends on visibility: both pins hidden, only one hidden, or both visible.
        const char* kind = a->IsHidden && b->IsHidden   ? "TViolation_MismatchedHiddenPinConnections"
                           : a->IsHidden || b->IsHidden ? "TViolation_MismatchedPinVisibility"
                                                        : "TViolation_DuplicatePinsInComponent";
        Report(kind, a->OwnerDocument, {a, b});
    }
    if (cleared) Pins.Pack();
}

// The models are shared, not copied. They stay owned by the sub-parts, which is why the destructor
// empties the list without freeing.
void TFullComponent::GatherImplementations() {
    for (int32_t i = 0; i < SubParts.GetCount(); ++i)
        if (TPart* part = SubPart(i))
            for (int32_t k = 0; k < part->Implementations.GetCount(); ++k)
                Implementations.Add(part->Implementations.GetItem(k));
}

void TFullComponent::GatherParameters() {
    // Counting would make an empty list for every part and component without parameters.
    for (int32_t i = 0; i < SubParts.GetCount(); ++i)
        if (TPart* part = SubPart(i); part && part->HasParameterList())
            for (int32_t k = 0; k < part->ParameterCount(); ++k)
                if (TParameter* parameter = part->Parameter(k)) GetParameters()->Add(parameter);
    // Asks first, so that the check is run only when something was gathered or a list was already
    // there.
    if (HasParameterList()) CheckDuplicateParameters();
}

// Writes to the sub-parts only; the designator fields of the component itself are not touched.
void TFullComponent::IncrementallyUpdatePhysicalDesignators(bool HasRecord, bool Locked,
                                                            const QString& Designator) {
    for (int32_t i = 0; i < SubParts.GetCount(); ++i)
        if (TPart* part = SubPart(i)) {
            part->HasDesignatorRecord = HasRecord;
            part->DesignatorLocked = Locked;
            part->AssignedDesignator = Designator;
        }
}

bool TFullComponent::HasSubPartInDocument(const TAbstractObject* Document) const {
    // The type is tested first, so any kind of object can be passed in, and something that is not
    // a source document gives false.
    if (!Document || !Document->InheritsFrom(TSourceDocument::StaticClass())) return false;
    for (int32_t i = 0; i < SubParts.GetCount(); ++i)
        if (TPart* part = SubPart(i); part && part->OwnerDocument == Document) return true;
    return false;
}

bool TFullComponent::HasSelectedSubPart() const {
    for (int32_t i = 0; i < SubParts.GetCount(); ++i)
        if (TPart* part = SubPart(i); part && part->Selected) return true;
    return false;
}

QString TFullComponent::GetPhysicalPath() const {
    TPart* first = SubPart(0);
    return first ? first->PhysicalPath : PhysicalPath;
}

// The path comes from the first sub-part, but the name is the component's own. With no sub-parts
// both come from the component, as in TPart.
QString TFullComponent::GetUniqueId() const {
    TPart* first = SubPart(0);
    const QString id = (first ? first->UniqueIdPath : UniqueIdPath) + u'\\' + UniqueIdName;
    return id == QStringLiteral("\\") ? QStringLiteral("$$$") : id;
}

TdxTreeListNode* TFullComponent::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    QString caption = GetFullPhysicalDesignatorForDisplay();
    if (LogicalDesignator != GetPhysicalDesignator())
        caption += QStringLiteral(" (") + GetFullLogicalDesignatorForDisplay() + u')';
    caption += u' ' + Comment + QStringLiteral(" Component");
    TdxTreeListNode* node = AddTreeObjectNode(Tree, ParentNode, caption, this, GetImageIndex());
    // Becomes true once models or sub-parts are listed, and pins then get their own group so that
    // the kinds don't mix below one node.
    bool grouped = false;
    if (Implementations.GetCount() == 1) {
        Implementation(0)->AddToTree(Tree, node);
        grouped = true;
    } else if (Implementations.GetCount() > 1) {
        Implementations.AddGroupToTree(Tree, node, QStringLiteral("Implementations"), 5);
        grouped = true;
    }
    if (MaxPartCount > 1) {
        SubParts.AddGroupToTree(Tree, node, QStringLiteral("Sub-Parts"), 5);
        grouped = true;
    }
    if (!ShowsPinsInTree()) return node;
    TdxTreeListNode* pinsNode =
        grouped ? AddTreeObjectNode(Tree, node, QStringLiteral("Pins"), nullptr, 6) : node;
    // Not filtered by part id as in TPart::AddToTree, since a component shows the pins of all its
    // parts.
    for (int32_t i = 0; i < Pins.GetCount(); ++i)
        if (TNetItem* pin = PinAt(Pins, i)) pin->AddToTree(Tree, pinsNode);
    return node;
}

void TFullComponent::AddPropertiesToTree(TXPTreeList* Tree) {
    TPart::AddPropertiesToTree(Tree);
    if (ChildProjectSheet)
        AddTreeNameValue(Tree, QStringLiteral("Sub-Project"), ChildProjectSheet->GetLongDescriptor());
}

// A component drawn as R1, assigned R5 and with comment 10k reads "Component R5 (R1) 10k". A
// comment that only repeats the designator is left out.
QString TFullComponent::GetLongDescriptor() {
    const QString physical = GetPhysicalDesignator();
    QString text = QStringLiteral("Component ") + physical;
    if (LogicalDesignator != physical) text += QStringLiteral(" (") + GetFullLogicalDesignator() + u')';
    // An empty comment adds no trailing blank.
    if (!Comment.isEmpty() && Comment != GetFullPhysicalDesignator() && Comment != physical)
        text += u' ' + Comment;
    return text;
}

QString TFullComponent::GetShortDescriptor() {
    return GetPhysicalDesignator();
}

// Uses the first sub-part, so a designator written by IncrementallyUpdatePhysicalDesignators is
// seen here at once. The component's own designator is used only when there are no sub-parts.
QString TFullComponent::GetPrimaryCrossProbeString() {
    TPart* first = SubPart(0);
    return first ? first->GetPhysicalDesignator() : GetPhysicalDesignator();
}

QString TFullComponent::GetSecondaryCrossProbeString() {
    TPart* first = SubPart(0);
    return first ? first->GetSecondaryCrossProbeString() : QString();
}

int32_t TFullComponent::GetImageIndex() {
    const int32_t kind = OwnerDocument ? OwnerDocument->ObjectId : -1;
    return kind == eIdDocumentPCBLIB || kind == eIdDocumentPCB ? 36 : 20;
}

QString TFullComponent::GetOwnerDocumentName() {
    TPart* first = SubPart(0);
    return first ? first->GetOwnerDocumentName() : TPart::GetOwnerDocumentName();
}

QString TFullComponent::GetOwnerDocumentFullPath() {
    TPart* first = SubPart(0);
    return first ? first->GetOwnerDocumentFullPath() : TPart::GetOwnerDocumentFullPath();
}

void TFullComponent::ClearEditorHandles() {
    // Covers the gathered pins and models. The sub-parts are then cleared as well, which reaches
    // their own handles and the pins of display modes that are not active.
    TPart::ClearEditorHandles();
    SubParts.ForEach([](TAbstractObject* part) {
        if (part) static_cast<TPart*>(part)->ClearEditorHandles();
    });
}

} // namespace atlasdesk
