/*
 * Turns a finding of the project check into a violation object with its message text, place and
 * error level, driven by one table row per class of finding. A class name is looked up to a row;
 * the row says which of the caller's objects become related ones, which of them gives the location
 * and whether the connection matrix sets the level, and it carries the function that words the
 * detail text. That function reads the violation's kept objects, texts and numbers by position, so
 * callers must pass them in the order the row expects. Signal findings take a shorter path: their
 * text is made first and compared with what the project's manager holds, and a violation is built
 * only when no equal one is there.
 */
#include "atlasdesk/model/ViolationKinds.h"

#include <charconv>
#include <iterator>
#include <system_error>

#include <QHash>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "platform/Exception.h"

namespace atlasdesk {

namespace {

// ---- what the detail texts read of a violation's kept values

TAbstractObject* O(const TViolation& V, int32_t I) {
    // The result can be null, so the helpers below test it before they read from it; a text
    // function that calls this directly has to do the same.
    return V.KeptObject(I);
}

// The checked cast the text functions rely on: null both when nothing is at that position and when
// the object there is of another class. The InheritsFrom test has to come before the static_cast,
// which by itself would accept an object of the wrong class.
template <class T> T* As(const TViolation& V, int32_t I) {
    TAbstractObject* object = O(V, I);
    return object && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}

// An object that is no longer there adds an empty text, so the sentence around it is still
// produced.
QString LD(const TViolation& V, int32_t I) {
    TAbstractObject* object = O(V, I);
    return object ? object->GetLongDescriptor() : QString();
}

// Falls back to a word rather than to an empty text, because the callers put " at " before it: a
// finding without a place reads "... at Unknown". Objects that are not a TConnective also end
// here.
QString Loc(const TViolation& V, int32_t I) {
    auto* object = As<TConnective>(V, I);
    return object ? object->GetLocationString() : QStringLiteral("Unknown");
}

// Empty for a missing object and for one that is not a net item, the same as for a net item whose
// Id is empty; the message does not tell these cases apart.
QString Id(const TViolation& V, int32_t I) {
    auto* item = As<TNetItem>(V, I);
    return item ? item->Id : QString();
}

// Used for the net that many net findings keep at position 0; an object of another class there
// gives an empty name, not its descriptor.
QString FullName(const TViolation& V, int32_t I) {
    auto* net = As<TNet>(V, I);
    return net ? net->GetFullNetName() : QString();
}

// QStringList::value gives an empty string past the end of the list, so a row may ask for a text
// its caller did not supply.
QString T(const TViolation& V, int32_t I) {
    return V.KeptTexts.value(I);
}

// A number that was not supplied reads as 0, which is also a real value: for a signal it means bit
// 0. A caller that wants no bit in the text must therefore pass a negative number and not leave
// the number out.
int64_t N(const TViolation& V, int32_t I) {
    return I < int32_t(V.KeptNumbers.size()) ? V.KeptNumbers[size_t(I)] : 0;
}

// Keeps the 64-bit width of the kept numbers; the 32-bit bus widths and indexes passed here widen
// without loss.
QString Num(int64_t Value) {
    return QString::number(Value);
}

// The long descriptors of the related objects from an index on, joined by ",".
QString List(const TViolation& V, int32_t From) {
    // The rows pass 1 for From where the net itself is related object 0, so that the net is named
    // once in the sentence and left out of the list. With related objects net, pin A, pin B the
    // result is the descriptors of A and B. Null objects are skipped without leaving an empty
    // piece, and a start past the end gives an empty text.
    QStringList texts;
    for (int32_t i = From; i < V.RelatedObjectCount(); ++i)
        if (TAbstractObject* object = V.RelatedObject(i)) texts << object->GetLongDescriptor();
    return texts.join(u',');
}

// Connection codes are kept as 64-bit numbers like the other kept numbers and are narrowed here,
// so they must fit in 32 bits.
QString CodeName(int64_t Code) {
    return ConnectionCodeName(int32_t(Code));
}

// Lets a finding about one parameter quote the values of two others: the row passes positions 1
// and 2 and gets an empty text for whatever is not a parameter.
QString ViolationParameterValue(const TViolation& V, int32_t I) {
    auto* p = As<TParameter>(V, I);
    return p ? p->Value : QString();
}

// The counterpart of the value helper for findings about types: it names the parameter's Kind, and
// a missing parameter gives an empty text and not the name of some default kind.
QString ParameterKind(const TViolation& V, int32_t I) {
    auto* p = As<TParameter>(V, I);
    return p ? ParameterKindName(p->Kind) : QString();
}

// Accepts null, so a row can pass the result of O straight in; a missing object then counts as a
// sheet symbol and the message uses the sheet wording.
bool IsCodeSymbol(const TAbstractObject* Object) {
    return Object && Object->ObjectId == eIdHighLevelCodeSymbol;
}

// Starts with a blank so that it can follow a descriptor directly, and reads the first two kept
// objects. Rows whose pair stands at other positions, such as the sub-parts at 1 and 2, must write
// the text out themselves.
QString LocationPair(const TViolation& V) {
    return QStringLiteral(" at ") + Loc(V, 0) + QStringLiteral(" and ") + Loc(V, 1);
}

// The field is chosen by a pointer to member, so one check of the symbol at position 0 serves file
// name, designator and entity name alike. A new text field of TSheetSymbol can be used in a row
// without another helper.
QString SymbolField(const TViolation& V, QString TSheetSymbol::*Field) {
    auto* symbol = As<TSheetSymbol>(V, 0);
    return symbol ? symbol->*Field : QString();
}

// Takes a const member function of TPart without arguments, because the texts wanted are computed
// by getters and not read from fields. The getter runs only after the cast has found a part.
QString PartField(const TViolation& V, int32_t I, QString (TPart::*Field)() const) {
    auto* part = As<TPart>(V, I);
    return part ? (part->*Field)() : QString();
}

// Gives an empty text in two cases: the object is not a net item, or its BusKind lies outside the
// range BusKindName knows.
QString BusKindOf(const TViolation& V, int32_t I) {
    auto* item = As<TNetItem>(V, I);
    return item ? BusKindName(item->BusKind) : QString();
}

// A negative number means the signal has no bit. Text "D" with number 3 gives "D[3]", with -1 just
// "D". WriteSignalText follows the same rule, so findings of one signal name it alike.
QString SignalName(const TViolation& V) {
    return N(V, 0) >= 0 ? T(V, 0) + u'[' + Num(N(V, 0)) + u']' : T(V, 0);
}

// "Signal " and SignalName, then Tail: made in one piece, as a compile reports every bit of
// a signal without a driver or a load.
// Written over Text, in the room it has: a compile tells most findings of a copy of a
// sheet held already, and their texts are made only to be compared.
void WriteSignalText(QString& Text, const QString& Name, int64_t Bit, QLatin1String Tail) {
    // A 64-bit integer needs at most 20 characters with its sign, so this room is enough.
    // std::to_chars writes no terminating zero; the length has to be taken from the end pointer it
    // returns.
    char digits[24];
    const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), Bit);
    // The count is worked out for a negative Bit too, but then neither the size nor the writing
    // below uses it.
    const qsizetype digitCount = error == std::errc() ? qsizetype(end - digits) : 0;
    const QLatin1String head("Signal ");
    // The size must be the exact sum of the parts written below, with 2 for the brackets. For name
    // "D", bit 3 and the tail " has no load" that is 7 + 1 + 3 + 12 = 23 characters. A part added
    // below without its length here would run past the end of the text, and one dropped would
    // leave characters unset.
    Text.resize(head.size() + Name.size() + (Bit >= 0 ? digitCount + 2 : 0) + Tail.size());
    // Taken after the resize, which may move the buffer. It also detaches Text when its buffer is
    // shared, so other strings holding the old text do not change.
    QChar* out = Text.data();
    // Widens Latin-1 characters one by one. The step through uchar matters where char is signed: a
    // character above 127 would otherwise become a negative value and a wrong code unit.
    const auto latin = [&out](QLatin1String Part) {
        for (const char c : Part)
            *out++ = QChar(uchar(c));
    };
    latin(head);
    // std::copy_n returns the position after the last character written, so out is ready for the
    // bracket or the tail. An empty name copies nothing and leaves it where it was.
    out = std::copy_n(Name.constData(), Name.size(), out);
    // The same condition as in the size above; the two must change together.
    if (Bit >= 0) {
        *out++ = u'[';
        // The length is passed because the digits have no terminating zero.
        latin(QLatin1String(digits, digitCount));
        *out++ = u']';
    }
    // Fills what is left exactly, whether or not a bit was written.
    latin(Tail);
}
// For callers that keep the text: it starts from an empty string of its own, so no scratch buffer
// ends up in the result.
QString SignalText(const QString& Name, int64_t Bit, QLatin1String Tail) {
    QString text;
    WriteSignalText(text, Name, Bit, Tail);
    return text;
}
// Words the text from the values a violation has kept. The test for an empty list is needed
// because front() must not be called on one. For the same name and bit this has to give the same
// characters as WriteSignalTextOfRow, since the manager's comparison works on that text.
QString SignalText(const TViolation& V, QLatin1String Tail) {
    return SignalText(V.KeptTexts.isEmpty() ? QString() : V.KeptTexts.front(), N(V, 0), Tail);
}
// Shared by the rows' text functions and by WriteSignalTextOfRow. Holding each tail once keeps the
// text compared beforehand equal to the text the violation words later.
const QLatin1String cNoLoadTail(" has no load");
const QLatin1String cNoDriverTail(" has no driver");

// Looks for a part among the first two kept objects and turns to sheet symbols only when neither
// is one. The first match decides, even if its id is empty: the second object is then not asked. A
// found id gets a trailing blank because the row goes on with "found at", so "ABCD" gives "ABCD
// found at ..." and an empty id leaves no double blank.
QString UniqueIdText(const TViolation& V) {
    for (int32_t i = 0; i < 2; ++i)
        if (auto* part = As<TPart>(V, i))
            return part->UniqueIdName.isEmpty() ? QString() : part->UniqueIdName + u' ';
    // Reached only when neither object is a part, so a part's id wins over a symbol's even if the
    // symbol comes first.
    for (int32_t i = 0; i < 2; ++i)
        if (auto* symbol = As<TSheetSymbol>(V, i))
            return symbol->UniqueId.isEmpty() ? QString() : symbol->UniqueId + u' ';
    // Neither kind was found; the row's sentence then goes on with the locations alone.
    return QString();
}

// Names the device a constraint group aims at; the row for conflicting targets calls it for
// positions 0 and 1 and gets an empty text where no group is kept.
QString ConstraintGroupTarget(const TViolation& V, int32_t I) {
    auto* group = As<TConstraintGroup>(V, I);
    return group ? group->TargetId : QString();
}

// Cuts the folder off a path written with either kind of separator, whatever the platform.
// "C:\src\main.c" becomes "C:/src/main.c", the last "/" is at 6 and the result is "main.c".
// Without a separator lastIndexOf gives -1, the cut starts at 0 and the whole name is returned.
QString ViolationFileName(const QString& Path) {
    QString name = Path;
    name.replace(u'\\', u'/');
    return name.mid(name.lastIndexOf(u'/') + 1);
}

// Works on a copy, so the violation's own texts keep their order. Sorting makes the message
// independent of the order in which the types were met: "B", "A", "B" gives "A, B". Both steps
// take case into account, so names that differ only in case are listed separately.
QString HarnessTypes(const TViolation& V) {
    QStringList types = V.KeptTexts;
    types.sort();
    types.removeDuplicates();
    return types.join(QStringLiteral(", "));
}

// The display mode is number 0 of the finding; left out, it reads as 0 and is worded "Normal".
QString ModeText(const TViolation& V) {
    return DisplayModeName(int32_t(N(V, 0)));
}

// Needs two checks: the kept object must be a net item, and its Part may be null. In either case
// the sentence ends after "of part ".
QString PinPart(const TViolation& V) {
    auto* pin = As<TNetItem>(V, 0);
    return pin && pin->Part ? pin->Part->GetLongDescriptor() : QString();
}

// Opens the text function of a row; the braces after it are the body. The lambda captures nothing,
// so a body can work only from V and from names at namespace scope. The stated return type makes
// each body convert to QString, and the attribute quiets the warning for rows with a fixed text
// that never read V.
#define DETAIL []([[maybe_unused]] TViolation & V) -> QString
using R = TRelate;
using L = TLocateBy;
using M = TMatrixLevel;

// One row per class of finding. Kept values are read by position: objects O, texts T,
// numbers N, in the order the class's constructor takes them.
const TViolationKindRow kViolationKinds[] = {
    // hierarchy and document structure
    {"TViolation_OffGridObject", eError_OffGridObject, R::Kept, L::Kept, 0, M::None,
     DETAIL{return QStringLiteral("Off grid ") + LD(V, 0) + QStringLiteral(" at ") + Loc(V, 0);
} // namespace
} // namespace atlasdesk
, {"TViolation_OffDocumentObject", eError_OffDocumentObject, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Off sheet ") + LD(V, 0) + QStringLiteral(" at ") + Loc(V, 0);
}
}
, {"TViolation_MissingChildDocument", eError_MissingChildDocument, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Missing ") +
                 (IsCodeSymbol(O(V, 0)) ? QStringLiteral("source file") : QStringLiteral("child-sheet")) +
                 QStringLiteral(" in ") + SymbolField(V, &TSheetSymbol::SheetFileName) +
                 QStringLiteral(" in Symbol ") + SymbolField(V, &TSheetSymbol::LogicalDesignator);
}
}
, {"TViolation_MissingChildEntity", eError_MissingChildEntity, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Missing HDL Entity: ") + SymbolField(V, &TSheetSymbol::EntityName) +
                 QStringLiteral(" in ") + SymbolField(V, &TSheetSymbol::SheetFileName) +
                 QStringLiteral(" in Symbol ") + SymbolField(V, &TSheetSymbol::LogicalDesignator);
}
}
, {"TViolation_MissingChildProject", eError_MissingChildProject, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Missing sub-Project in ") + PartField(V, 0, &TPart::GetSubProject) +
                 QStringLiteral(" in part ") + PartField(V, 0, &TPart::GetPhysicalDesignator);
}
}
, {"TViolation_PortNotLinkedToSheetSymbol", eError_PortNotLinkedToSheetSymbol, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Port ") + Id(V, 0) + QStringLiteral(" not matched to Sheet Entry at ") +
                 Loc(V, 0);
}
}
,
    // keeps the entry and its net, relates the net first
    {"TViolation_SheetEntryNotLinkedToPort", eError_SheetEntryNotLinkedToPort, R::Given, L::Kept, 0, M::None,
     DETAIL{auto* entry = As<TNetItem>(V, 0);
const bool code = entry && entry->CodeEntryMark;
return (code ? QStringLiteral("Code-Entry") : QStringLiteral("Sheet-Entry")) + u' ' + Id(V, 0) +
       QStringLiteral(" not matched to ") + (code ? QStringLiteral("Parameter") : QStringLiteral("Port")) +
       QStringLiteral(" at ") + Loc(V, 0);
}
}
, {"TViolation_DuplicateSheetSymbolDesignator", eError_DuplicateSheetSymbolDesignator, R::Kept, L::Kept, 0,
   M::None, DETAIL{const bool codeA = IsCodeSymbol(O(V, 0)), codeB = IsCodeSymbol(O(V, 1));
const QString word = codeA && codeB     ? QStringLiteral("Code Symbol")
                     : !codeA && !codeB ? QStringLiteral("Sheet Symbol")
                                        : QStringLiteral("Sheet and Code Symbol");
return QStringLiteral("Duplicate ") + word + QStringLiteral(" Names ") + LD(V, 0) + LocationPair(V);
}
}
, {"TViolation_DuplicateSheetEntrysInSheetSymbol", eError_DuplicateSheetEntrysInSheetSymbol, R::Kept, L::Kept,
   0, M::None, DETAIL{auto* entry = As<TNetItem>(V, 0);
return (entry && entry->CodeEntryMark ? QStringLiteral("Code Symbol") : QStringLiteral("Sheet Symbol")) +
       QStringLiteral(" with duplicate entries ") + LD(V, 0) + LocationPair(V);
}
}
, {"TViolation_DuplicatePortsInDocument", eError_DuplicatePortsInDocument, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Sheet contains duplicate ports ") + LD(V, 0) + LocationPair(V);
}
}
, {"TViolation_MultipleTopLevelDocuments", eError_MultipleTopLevelDocuments, R::Given, L::Nothing, 0, M::None,
   DETAIL{auto* document = As<TSourceDocument>(V, 0);
return QStringLiteral("Multiple top level documents: ") + (document ? document->FileName() : QString()) +
       QStringLiteral(" has been used");
}
}
, {"TViolation_DuplicateUniqueIDs", eError_DuplicateUniqueIDs, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Unique Identifiers Errors: ") + UniqueIdText(V) +
                 QStringLiteral("found at ") + Loc(V, 0) + QStringLiteral(" and ") + Loc(V, 1);
}
}
,
    // nets
    {"TViolation_UnconnectedWire", eError_UnconnectedWire, R::Kept, L::Nothing, 0, M::None,
     DETAIL{return QStringLiteral("Unconnected line ") + LD(V, 0);
}
}
, {"TViolation_UnconnectedNetItem", eError_UnconnectedNetItem, R::Kept, L::Kept, 0, M::Unconnected,
   DETAIL{return QStringLiteral("Unconnected ") + LD(V, 0) + QStringLiteral(" at ") + Loc(V, 0);
}
}
, {"TViolation_NetWithNoDrivingSource", eError_NetWithNoDrivingSource, R::Kept, L::Related, 1, M::None,
   DETAIL{return QStringLiteral("Net ") + FullName(V, 0) + QStringLiteral(" has no driving source (") +
                 List(V, 1) + u')';
}
}
, {"TViolation_FloatingInputPinsOnNet", eError_FloatingInputPinsOnNet, R::Kept, L::Related, 1, M::None,
   DETAIL{return QStringLiteral("Net ") + FullName(V, 0) + QStringLiteral(" contains floating input pins (") +
                 List(V, 1) + u')';
}
}
, {"TViolation_DifferentConnectionCodesOnNet", eError_DifferentConnectionCodesOnNet, R::Kept, L::Related, 1,
   M::CodePair,
   DETAIL{return FullName(V, 0) + QStringLiteral(" contains ") + CodeName(N(V, 0)) + QStringLiteral(" and ") +
                 CodeName(N(V, 1)) + QStringLiteral(" objects (") + List(V, 1) + u')';
}
}
, {"TViolation_MultipleSameConnectionCodeOnNet", eError_MultipleSameConnectionCodeOnNet, R::Kept, L::Related,
   1, M::SameCode,
   DETAIL{return QStringLiteral("Net ") + FullName(V, 0) + QStringLiteral(" contains multiple ") +
                 CodeName(N(V, 0)) + QStringLiteral("s (") + List(V, 1) + u')';
}
}
, {"TViolation_MultipleNamesForNet", eError_MultipleNamesForNet, R::Kept, L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Nets ") + LD(V, 0) + QStringLiteral(" has multiple names (") + List(V, 1) +
                 u')';
}
}
, {"TViolation_AddingItemsFromHiddenNetToNet", eError_AddingItemsFromHiddenNetToNet, R::Kept, L::Nothing, 0,
   M::None, DETAIL{return QStringLiteral("Adding items to hidden net ") + FullName(V, 0);
}
}
, {"TViolation_AddingHiddenNet", eError_AddingHiddenNet, R::Kept, L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Adding hidden net ") + FullName(V, 0);
}
}
, {"TViolation_PowerObjectScopeChange", eError_PowerObjectScopeChange, R::Kept, L::Kept, 1, M::None,
   DETAIL{return QStringLiteral("Global Power-Object ") + Id(V, 1) + QStringLiteral(" at ") + Loc(V, 1) +
                 QStringLiteral("has been reduced to local level by presence of port at ") + Loc(V, 2);
}
}
, {"TViolation_NetParameterInvalidName", eError_NetParameterInvalidName, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Invalid net-parameter name at ") + Loc(V, 0);
}
}
, {"TViolation_NetParameterInvalidValue", eError_NetParameterInvalidValue, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Net-parameter without a value at ") + Loc(V, 0);
}
}
, {"TViolation_DuplicateNets", eError_DuplicateNets, R::Kept, L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Duplicate Net Names ") + LD(V, 0);
}
}
, {"TViolation_FloatingNetLabel", eError_FloatingNetLabel, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Floating ") + LD(V, 0);
}
}
, {"TViolation_FloatingPowerObject", eError_FloatingPowerObject, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Floating ") + LD(V, 0);
}
}
, {"TViolation_SinglePinNet", eError_SinglePinNet, R::Kept, L::Related, 1, M::None,
   DETAIL{TAbstractObject* pin = V.RelatedObject(1);
return QStringLiteral("Net ") + FullName(V, 0) + QStringLiteral(" has only one pin (") +
       (pin ? pin->GetLongDescriptor() : QString()) + u')';
}
}
,
    // buses: the bus's name is kept as text 0
    {"TViolation_BusIndexOutOfRange", eError_BusIndexOutOfRange, R::Kept, L::Kept, 2, M::None,
     DETAIL{auto* item = As<TNetItem>(V, 2);
return QStringLiteral("Bus index out of range on ") + T(V, 0) + QStringLiteral(" Index = ") +
       Num(item ? item->BusIndex : -1);
}
}
, {"TViolation_RangeSyntaxError", eError_RangeSyntaxError, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Bus range syntax error ") + Id(V, 0) + QStringLiteral(" at ") + Loc(V, 0);
}
}
, {"TViolation_IllegalBusDefinition", eError_IllegalBusDefinition, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Illegal bus definition ") + Id(V, 0) + QStringLiteral(" at ") + Loc(V, 0);
}
}
, {"TViolation_IllegalBusRangeValue", eError_IllegalBusRangeValue, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Illegal bus range value ") + Id(V, 0) + QStringLiteral(" at ") + Loc(V, 0);
}
}
, {"TViolation_MismatchedBusWidths", eError_MismatchedBusWidths, R::Kept, L::Kept, 1, M::None,
   DETAIL{auto* a = As<TNetItem>(V, 1), *b = As<TNetItem>(V, 2);
return QStringLiteral("Mismatched bus widths on bus section ") + FullName(V, 0) + QStringLiteral("  (") +
       Num(a ? a->BusWidth : 0) + QStringLiteral(" and ") + Num(b ? b->BusWidth : 0) + u')';
}
}
, {"TViolation_MismatchedBusLabelOrdering", eError_MismatchedBusLabelOrdering, R::Kept, L::Kept, 1, M::None,
   DETAIL{return QStringLiteral("Mismatched bus ordering on ") + FullName(V, 0) + u' ' + BusKindOf(V, 1) +
                 QStringLiteral(" and ") + BusKindOf(V, 2);
}
}
, {"TViolation_MixedGenericAndNumericBusLabels", eError_MixedGenericAndNumericBusLabels, R::Kept, L::Kept, 1,
   M::None,
   DETAIL{return QStringLiteral("Mismatched generic and numeric bus labeling on ") + FullName(V, 0) + u' ' +
                 BusKindOf(V, 1) + QStringLiteral(" and ") + BusKindOf(V, 2);
}
}
, {"TViolation_MismatchedBusAndWire", eError_MismatchedBusAndWire, R::Kept, L::Nothing, 0, M::None,
   DETAIL{const QString where = LD(V, 0) + QStringLiteral(" at ") + Loc(V, 0);
return Id(V, 0).contains(QStringLiteral(".."))
           ? QStringLiteral("Bus ") + where + QStringLiteral(" placed on a wire.")
           : QStringLiteral("Wire ") + where + QStringLiteral(" placed on a bus.");
}
}
,
    // parts, components and pins
    {"TViolation_UnDesignatedPart", eError_UnDesignatedPart, R::Kept, L::Kept, 0, M::None,
     DETAIL{return QStringLiteral("Un-Designated Part ") + LD(V, 0);
}
}
, {"TViolation_DuplicateComponentDesignator", eError_DuplicateComponentDesignator, R::Kept, L::Kept, 0,
   M::None, DETAIL{return QStringLiteral("Duplicate Component Designators ") + LD(V, 0) + LocationPair(V);
}
}
, {"TViolation_DuplicatePinsInComponent", eError_DuplicatePinsInComponent, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Duplicate pins in component ") + LD(V, 0) + QStringLiteral(" and ") +
                 LD(V, 1);
}
}
, {"TViolation_DuplicateSubParts", eError_DuplicateSubParts, R::Kept, L::Kept, 1, M::None,
   DETAIL{return QStringLiteral("Component ") + LD(V, 0) + QStringLiteral(" has duplicate sub-parts  at ") +
                 Loc(V, 1) + QStringLiteral(" and ") + Loc(V, 2);
}
}
, {"TViolation_MismatchedHiddenPinConnections", eError_MismatchedHiddenPinConnections, R::Kept, L::Kept, 0,
   M::None,
   DETAIL{return QStringLiteral("Mismatched hidden pin connections ") + LD(V, 0) + QStringLiteral(" and ") +
                 LD(V, 1);
}
}
, {"TViolation_MismatchedPinVisibility", eError_MismatchedPinVisibility, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Pin is visible in one sub-part and hidden in another sub-part");
}
}
, {"TViolation_UnusedPartInComponent", eError_UnusedPartInComponent, R::Kept, L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Component ") + PartField(V, 0, &TPart::GetPhysicalDesignator) + u' ' +
                 PartField(V, 0, &TPart::GetComment) + QStringLiteral(" has unused sub-part (") +
                 Num(N(V, 0)) + u')';
}
}
,
    // relate the pin's part
    {"TViolation_ExtraPinInComponentDisplayMode", eError_ExtraPinInComponentDisplayMode, R::Given, L::Nothing,
     0, M::None,
     DETAIL{return QStringLiteral("Extra ") + LD(V, 0) + QStringLiteral(" in ") + ModeText(V) +
                   QStringLiteral(" of part ") + PinPart(V);
}
}
, {"TViolation_MissingPinInComponentDisplayMode", eError_MissingPinInComponentDisplayMode, R::Given,
   L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Missing ") + LD(V, 0) + QStringLiteral(" in ") + ModeText(V) +
                 QStringLiteral(" of part ") + PinPart(V);
}
}
,
    // parameters, configurations and constraints (a configuration is kept by its name, text 0)
    {"TViolation_SameParameterWithDifferentValues", eError_SameParameterWithDifferentValues, R::Kept, L::Kept,
     0, M::None,
     DETAIL{return QStringLiteral("Same parameter contains different values ") + LD(V, 0) + u' ' +
                   ViolationParameterValue(V, 1) + QStringLiteral(" and ") + ViolationParameterValue(V, 2);
}
}
, {"TViolation_SameParameterWithDifferentTypes", eError_SameParameterWithDifferentTypes, R::Kept, L::Kept, 0,
   M::None,
   DETAIL{return QStringLiteral("Same parameter contains different types ") + LD(V, 0) + u' ' +
                 ParameterKind(V, 1) + QStringLiteral(" and ") + ParameterKind(V, 2);
}
}
, {"TViolation_ConflictingConstraints", eError_ConflictingConstraints, R::Kept, L::Kept, 0, M::None,
   DETAIL{auto* group = As<TConstraintGroup>(V, 0);
auto *a = As<TParameter>(V, 1), *b = As<TParameter>(V, 2);
return (group ? GetObjectKindName(group->TargetKind) + u' ' + group->TargetId : QStringLiteral(" ")) + u' ' +
       (a ? a->Name : QString()) + QStringLiteral(" Constraints ") + (a ? a->Value : QString()) +
       QStringLiteral(" And ") + (b ? b->Value : QString()) + QStringLiteral(" Conflict In ") + T(V, 0);
}
}
, {"TViolation_MissingConfigurationTarget", eError_MissingConfigurationTarget, R::Given, L::Nothing, 0,
   M::None,
   DETAIL{return QStringLiteral("Configuration ") + T(V, 0) + QStringLiteral(" does not target any device");
}
}
, {"TViolation_MultipleConfigurationTargets", eError_MultipleConfigurationTargets, R::Given, L::Nothing, 0,
   M::None,
   DETAIL{return QStringLiteral("Configuration ") + T(V, 0) +
                 QStringLiteral(" targets conflicting devices: ") + ConstraintGroupTarget(V, 0) +
                 QStringLiteral(" and ") + ConstraintGroupTarget(V, 1);
}
}
, {"TViolation_ConstraintPortWithoutPin", eError_ConstraintPortWithoutPin, R::Given, L::Given, 0, M::None,
   DETAIL{return QStringLiteral("Configuration ") + T(V, 1) +
                 QStringLiteral(" has port in constraint file without any pin mapped: ") + T(V, 0);
}
}
, {"TViolation_ConstraintBoardNotFound", eError_ConstraintBoardNotFound, R::Given, L::Given, 0, M::None,
   DETAIL{return QStringLiteral("Unable to create board instance from constraint: ") + T(V, 0);
}
}
, {"TViolation_ConstraintConnectorCreationFailed", eError_ConstraintConnectorCreationFailed, R::Given,
   L::Given, 0, M::None,
   DETAIL{return QStringLiteral("Unable to create board connector map from constraint: ") + T(V, 0);
}
}
, {"TViolation_ConstraintDuplicateBoardInstance", eError_ConstraintDuplicateBoardInstance, R::Given, L::Given,
   0, M::None, DETAIL{return QStringLiteral("Board instance with the same name found: ") + T(V, 0);
}
}
,
    // signals: the signal's name is text 0, the bit index number 0
    {"TViolation_SignalWithNoLoad", eError_SignalWithNoLoad, R::Given, L::Nothing, 0, M::None,
     DETAIL{return SignalText(V, cNoLoadTail);
}
}
, {"TViolation_SignalWithNoDriver", eError_SignalWithNoDriver, R::Given, L::Nothing, 0, M::None,
   DETAIL{return SignalText(V, cNoDriverTail);
}
}
, {"TViolation_SignalWithMultipleDrivers", eError_SignalWithMultipleDrivers, R::Given, L::Nothing, 0, M::None,
   DETAIL{QStringList ids;
for (int32_t i = 0; i < V.RelatedObjectCount(); ++i) {
    // The drivers are the related objects from 0 on, since this row does not relate kept ones
    // ahead of them.
    TAbstractObject* object = V.RelatedObject(i);
    // Net items are listed by their short Id and other objects by their long descriptor; a null
    // object is left out of the list.
    if (object && object->InheritsFrom(TNetItem::StaticClass()))
        ids << static_cast<TNetItem*>(object)->Id;
    else if (object)
        ids << object->GetLongDescriptor();
}
return QStringLiteral("Signal ") + SignalName(V) + QStringLiteral(" has multiple drivers (") +
       ids.join(u',') + u')';
}
}
, {"TViolation_AutoAssignedPin", eError_AutoAssignedPin, R::Kept, L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Port ") + Id(V, 0) +
                 QStringLiteral(" will be automatically assigned to a Device Pin");
}
}
,
    // differential pairs: the pair's name is text 0, the other net's full name text 1
    {"TViolation_DifferentialPairMissingPositiveNet", eError_DifferentialPairMissingPositiveNet, R::Kept,
     L::Kept, 0, M::None,
     DETAIL{return QStringLiteral("Missing Positive Net for differential pair [%1], negative net [%2]")
                .arg(T(V, 0), T(V, 1));
}
}
, {"TViolation_DifferentialPairMissingNegativeNet", eError_DifferentialPairMissingNegativeNet, R::Kept,
   L::Kept, 0, M::None,
   DETAIL{return QStringLiteral("Missing Negative Net for differential pair [%1], positive net [%2]")
              .arg(T(V, 0), T(V, 1));
}
}
, {"TViolation_DifferentialPairSameNetInMultiplePairs", eError_DifferentialPairSameNetInMultiplePairs,
   R::Given, L::Given, 0, M::None, DETAIL{return T(V, 0);
}
}
,
    // keeps net, pin; texts pair name, partner pin
    {"TViolation_DifferentialPairMisconnectedPair", eError_DifferentialPairMisConnected, R::Given, L::Kept, 1,
     M::None,
     DETAIL{return QStringLiteral("Misconnected differential pair ") + T(V, 0) + QStringLiteral(": net ") +
                   FullName(V, 0) + QStringLiteral(" should be connected to pin ") + T(V, 1);
}
}
, {"TViolation_DifferentialPairInversedPolarity", eError_DifferentialPairInversedPolarity, R::Kept, L::Kept,
   1, M::None, DETAIL{auto* pin = As<TNetItem>(V, 1);
static const char* const polarities[] = {" (unknown type)", " (positive)", " (negative)"};
const int64_t polarity = N(V, 0);
return QStringLiteral("Inversed connection on differential pair ") + T(V, 0) + QStringLiteral(": net ") +
       FullName(V, 0) + QStringLiteral(" is connected to pin ") + (pin ? pin->PinNumber : QString()) +
       (polarity >= 0 && polarity < 3 ? QLatin1String(polarities[polarity]) : QLatin1String());
}
}
, {"TViolation_UnconnectedDifferentialPairNet", eError_DifferentialPairUnconnectedNet, R::Kept, L::Kept, 1,
   M::None,
   DETAIL{return QStringLiteral("Net ") + FullName(V, 0) + QStringLiteral(" of differential pair ") +
                 T(V, 0) + QStringLiteral(" is not connected to a differential pair pin.");
}
}
,
    // on-FPGA bus documents: the end or designator texts are texts 0 and 1
    {"TViolation_CorvaneLinkForbidden", eError_CorvaneLinkForbidden, R::Given, L::Nothing, 0, M::None,
     DETAIL{return QStringLiteral("Forbidden link between ") + T(V, 0) + QStringLiteral(" and ") + T(V, 1);
}
}
, {"TViolation_CorvaneLinkMismatchingPorts", eError_CorvaneLinkMismatchingPorts, R::Given, L::Nothing, 0,
   M::None,
   DETAIL{return QStringLiteral("Address/data width of ") + T(V, 0) +
                 QStringLiteral(" doesn't match address/data width of ") + T(V, 1);
}
}
, {"TViolation_CorvaneCascadedInterconnects", eError_CorvaneCascadedInterconnects, R::Given, L::Nothing, 0,
   M::None,
   DETAIL{return QStringLiteral("Cascaded interconnects ") + T(V, 0) + QStringLiteral(" and ") + T(V, 1);
}
}
, {"TViolation_CorvaneArbiterLoop", eError_CorvaneArbiterLoop, R::Given, L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Arbiter ") + T(V, 0) + QStringLiteral(" is in the loop");
}
}
,
    // harnesses: type names are texts
    {"TViolation_ConflictingHarnessDefinitions", eError_HarnessDefinitionConflict, R::Given, L::Nothing, 0,
     M::None, DETAIL{return QStringLiteral("Conflicting Harness Definition for ") + T(V, 0);
}
}
, {"TViolation_CorvaneConflictingHarnessDefinitions", eError_HarnessDefinitionConflict, R::Kept, L::Kept, 0,
   M::None, DETAIL{return QStringLiteral("Conflicting Harness Definition for ") + T(V, 0);
}
}
, {"TViolation_HarnessNetMissingHarnessType", eError_HarnessNetMissingHarnessType, R::Kept, L::Nothing, 0,
   M::None, DETAIL{return QStringLiteral("Missing Harness Type on Signal Harness");
}
}
, {"TViolation_UnknownHarnessDefinitionName_OnNet", eError_UnknownHarnessDefinitionName, R::Kept, L::Nothing,
   0, M::None, DETAIL{return QStringLiteral("Unknown Harness Type ") + T(V, 0);
}
}
, {"TViolation_UnknownHarnessDefinitionName_OnHarnessEntry", eError_UnknownHarnessDefinitionName, R::Kept,
   L::Nothing, 0, M::None, DETAIL{return QStringLiteral("Unknown Harness Type ") + T(V, 0);
}
}
, {"TViolation_BusNetItemOnHarnessNet", eError_BusNetItemOnHarnessNet, R::Kept, L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Bus ") + LD(V, 0) + QStringLiteral(" at ") + Loc(V, 0) +
                 QStringLiteral(" placed on a harness.");
}
}
, {"TViolation_HarnessItemOnWireNet", eError_HarnessItemOnWireNet, R::Kept, L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Harness ") + LD(V, 0) + QStringLiteral(" at ") + Loc(V, 0) +
                 QStringLiteral(" placed on a wire.");
}
}
, {"TViolation_HarnessItemOnBusNet", eError_HarnessItemOnBusNet, R::Kept, L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Harness ") + LD(V, 0) + QStringLiteral(" at ") + Loc(V, 0) +
                 QStringLiteral(" placed on a bus.");
}
}
, {"TViolation_HarnessConnectorNameSyntax", eError_HarnessConnectorNameSyntax, R::Kept, L::Nothing, 0,
   M::None,
   DETAIL{return T(V, 0).isEmpty() ? QStringLiteral("Harness Connector Type cannot be blank")
                                   : QStringLiteral("Harness Connector Type ") + T(V, 0) +
                                         QStringLiteral(" should not contain these characters [ ] { } . :");
}
}
, {"TViolation_MultipleHarnessTypesOnHarnessNet", eError_MultipleHarnessTypesOnHarnessNet, R::Kept,
   L::Nothing, 0, M::None,
   DETAIL{return QStringLiteral("Multiple Harness Types on harness ") + HarnessTypes(V);
}
}
,
    // code symbols
    {"TViolation_CodeSymbolMissingExportedRoutine", eError_CodeSymbolMissingExportedRoutine, R::Kept, L::Kept,
     0, M::None,
     DETAIL{return QStringLiteral("Missing exported function \"%1\" in source file %2 of %3")
                .arg(T(V, 0), ViolationFileName(T(V, 1)), LD(V, 0));
}
}
, {"TViolation_CodeSymbolDuplicateCodeEntryNames", eError_CodeSymbolDuplicateCodeEntryNames, R::Kept, L::Kept,
   0, M::None,
   DETAIL{return QStringLiteral("Duplicate code entry names (case insensitive) \"%1\" in %2")
              .arg(T(V, 0), LD(V, 0));
}
}
, {"TViolation_CodeSymbolReservedNamesUsed", eError_CodeSymbolReservedNamesUsed, R::Kept, L::Kept, 0, M::None,
   DETAIL{return T(V, 0);
}
}
,
    // texts: entry word, name in the symbol, name in the source file, source file path
    {"TViolation_CodeSymbolIdentifierCaseMismatch", eError_CodeSymbolIdentifierCaseMismatch, R::Kept, L::Kept,
     1, M::None,
     DETAIL{return QStringLiteral("%1 name \"%2\" in %3 and \"%4\" in source file %5 should match case")
                .arg(T(V, 0), T(V, 1), LD(V, 0), T(V, 2), ViolationFileName(T(V, 3)));
}
}
,
}
;

#undef DETAIL

} // namespace

// Taken from the table itself, so a new row is counted without a change here.
int32_t ViolationKindRowCount() {
    return int32_t(std::size(kViolationKinds));
}

// Index must be from 0 to ViolationKindRowCount() - 1; it is not checked. The reference points
// into the constant table and stays valid as long as the program runs.
const TViolationKindRow& ViolationKindRowAt(int32_t Index) {
    return kViolationKinds[Index];
}

// Gives null for an unknown name and leaves it to the caller whether that is an error. The lookup
// goes by class name and not by error kind because a kind can have several rows:
// eError_HarnessDefinitionConflict has two that differ in what they relate and how they locate.
// The name must match exactly, case included.
const TViolationKindRow* FindViolationKindRow(const QString& ClassName) {
    // A compile submits a violation per faulty signal or net: the rows by class name, made
    // once, rather than a walk over every row's name per violation.
    static const QHash<QString, const TViolationKindRow*> byName = [] {
        // The values are pointers into kViolationKinds, which neither moves nor changes, so they
        // stay valid for the life of the map. The static is initialised once even when several
        // threads arrive together, and the map is only read after that.
        QHash<QString, const TViolationKindRow*> rows;
        // One slot per row is enough, as a repeated name adds nothing; the map does not have to
        // grow while it is filled.
        rows.reserve(qsizetype(std::size(kViolationKinds)));
        // Of rows of one name the first counts.
        for (const TViolationKindRow& row : kViolationKinds)
            if (const QString name = QLatin1String(row.ClassName); !rows.contains(name))
                rows.insert(name, &row);
        // Returned by value into the static, so the filled map is moved or built in place and not
        // copied.
        return rows;
    }();
    // An absent name gives the stated null, and a lookup does not add an entry, unlike the index
    // operator of a changeable map.
    return byName.value(ClassName, nullptr);
}

namespace {
// Builds a violation in a fixed order: kept values first, then related objects, then location,
// then level. The last two read what the earlier steps stored, so the order matters. Document is
// handed to the violation; objects in Values are passed on as plain pointers and nothing here
// takes ownership of them.
std::unique_ptr<TViolation> CreateViolationOfRow(const TViolationKindRow& Row, TSourceDocument* Document,
                                                 const TViolationValues& Values) {
    auto violation = std::make_unique<TViolation>(Document, Row.Kind);
    // The violation keeps the row's address, so Row must outlive it. Rows of the constant table
    // do; a row built on the stack would not.
    violation->KindRow = &Row;
    // Handed over in the order given, nulls included, because the row's text function reads the
    // objects by their position.
    for (TAbstractObject* object : Values.Kept)
        violation->KeepObject(object);
    // Texts and numbers must be in place before the level is worked out below, where the matrix
    // cases read numbers 0 and 1 back from the violation.
    violation->KeptTexts = Values.Texts;
    violation->KeptNumbers = Values.Numbers;
    // An upper bound: null objects are counted here although they are not related later.
    violation->ReserveRelatedObjects((Row.Relate == TRelate::Kept ? Values.Kept.size() : 0) +
                                     Values.Related.size());
    // Kept objects are related ahead of the given ones, and the rows count on that. For a net
    // without a driving source, Kept holds the net and Related the pins: the net becomes related
    // object 0, the first pin 1, and the row's index 1 picks that pin for the location and as the
    // start of the list.
    if (Row.Relate == TRelate::Kept)
        for (TAbstractObject* object : Values.Kept)
            violation->AddRelatedObject(object);
    // Added for both kinds of row; with TRelate::Given these are the only related objects,
    // starting at 0.
    for (TAbstractObject* object : Values.Related)
        violation->AddRelatedObject(object);
    // The objects just kept and related are those given, all alive: taken from the values,
    // not looked up by their ids among all live objects. The related ones in order when none
    // was nil (a nil one is not related, and the places shift).
    const size_t keptRelated = Row.Relate == TRelate::Kept ? Values.Kept.size() : 0;
    // The number of related objects there would be if none of those given were null; relatedAt
    // compares it with the real count.
    const size_t related = keptRelated + Values.Related.size();
    // Treats the kept and the given objects as one sequence. With one kept and two given objects,
    // index 0 is Kept[0], index 1 is Related[0] and index 2 is Related[1]. It captures by
    // reference and must not be used after this function returns.
    const auto relatedAt = [&](int32_t Index) -> TAbstractObject* {
        // The counts differ, so positions in Values no longer match those in the violation; it is
        // asked itself, at the cost of its lookup.
        if (size_t(violation->RelatedObjectCount()) != related) return violation->RelatedObject(Index);
        // Values may hold fewer objects than the row's index expects; null is returned instead of
        // reading past the end.
        if (Index < 0 || size_t(Index) >= related) return nullptr;
        // The kept part is empty for rows that relate only given objects, so the index then falls
        // straight into Related.
        return size_t(Index) < keptRelated ? Values.Kept[size_t(Index)]
                                           : Values.Related[size_t(Index) - keptRelated];
    };
    // Decides where the finding is shown. LocateIndex counts within the list the row names, so
    // index 1 means the second kept object in one case and the second related object in the other.
    switch (Row.LocateBy) {
    case TLocateBy::Kept:
        // An index outside the kept objects passes null on and does not read past the end of the
        // list.
        violation->TakeLocationOf(Row.LocateIndex >= 0 && size_t(Row.LocateIndex) < Values.Kept.size()
                                      ? Values.Kept[size_t(Row.LocateIndex)]
                                      : nullptr);
        break;
    case TLocateBy::Related:
        // Index 1 is common here: it skips the net at 0 and takes the place of the first object
        // listed after it.
        violation->TakeLocationOf(relatedAt(Row.LocateIndex));
        break;
    case TLocateBy::Given:
        // The coordinates come as numbers 0 and 1, X before Y, for findings from a constraint file
        // with no object to stand on. With fewer than two numbers neither is set, so a lone X is
        // not combined with some other Y.
        if (Values.Numbers.size() >= 2) {
            violation->LocationX = int32_t(Values.Numbers[0]);
            violation->LocationY = int32_t(Values.Numbers[1]);
        }
        break;
    // No place is set here, and LocateIndex is not looked at for such a row.
    case TLocateBy::Nothing:
        break;
    }
    // For rows about connections the level depends on which kinds of objects meet, so the
    // connection matrix replaces the level the violation was made with. The lookup gets the
    // violation itself, which is why it has to exist by then.
    switch (Row.MatrixLevel) {
    case TMatrixLevel::Unconnected:
        // The code comes from the first kept object, set against "unconnected". If that is not a
        // net item there is no code to look up and the level stays as it was.
        if (auto* item = As<TNetItem>(*violation, 0))
            violation->ErrorLevel =
                GetConnectionMatrixLevel(violation.get(), item->GetConnectionCode(), eCC_UnConnected);
        break;
    case TMatrixLevel::CodePair:
        // Numbers 0 and 1 are the two connection codes, the same ones the row's text names, so
        // level and message speak of the same pair.
        violation->ErrorLevel =
            GetConnectionMatrixLevel(violation.get(), int32_t(N(*violation, 0)), int32_t(N(*violation, 1)));
        break;
    case TMatrixLevel::SameCode:
        // Number 0 is used for both sides, the matrix cell where a code meets itself; number 1 is
        // not needed by such a row.
        violation->ErrorLevel =
            GetConnectionMatrixLevel(violation.get(), int32_t(N(*violation, 0)), int32_t(N(*violation, 0)));
        break;
    // The level stays the one the violation was constructed with.
    case TMatrixLevel::None:
        break;
    }
    return violation;
}
} // namespace

// The strict way to make a violation without submitting it: an unknown class name is an error of
// the calling code and throws, so the result is not null. The caller owns the violation.
std::unique_ptr<TViolation> CreateViolationOfClass(const QString& ClassName, TSourceDocument* Document,
                                                   const TViolationValues& Values) {
    const TViolationKindRow* row = FindViolationKindRow(ClassName);
    // The name is quoted in the message because it is typed as text by callers, and a misspelt one
    // is found only here at run time.
    if (!row) throw Exception(QStringLiteral("Unknown violation class \"%1\"").arg(ClassName));
    return CreateViolationOfRow(*row, Document, Values);
}

// For a finding without a row in the table: the finished sentence is kept as text 0 and no KindRow
// is set here. Nothing is kept or related and no location is taken; a caller that wants these has
// to add them.
std::unique_ptr<TViolation> CreateGenericViolation(TSourceDocument* Document, const QString& Text,
                                                   int32_t Kind) {
    auto violation = std::make_unique<TViolation>(Document, Kind);
    violation->KeptTexts << Text;
    return violation;
}

namespace {
// The detail text of a violation of the row and values where the values alone give it (the
// signal findings: a compile submits the same ones for every copy of a sheet), and whether
// the project's manager would refuse it as equal to one it keeps: told before the violation
// is made. Not told where submitting it would mark an editor object. The text is the
// caller's scratch, or the one the values give prepared; copied only for a violation that is
// made.
struct TKnownDetail {
    // Belongs to the caller and has to outlive this struct; its old content is overwritten when a
    // text is made.
    QString& Scratch;
    // Not owned. It points either to Scratch or to the text inside the prepared values, so it
    // holds only until one of these is written again. Null until KnownDetail returns true.
    const QString* Text = nullptr;
    // Made from the kind and the text together, so "no load" and "no driver" findings are told
    // apart by kind as well as by wording.
    uint64_t Hash = 0;
    // Meaningful only after KnownDetail has returned true; its initial false does not mean that
    // the manager was asked.
    bool Held = false;
};
// The rows whose detail text the name and the bit alone give.
bool IsSignalTextRow(const TViolationKindRow& Row) {
    // The two other conditions matter as much as the kinds. TRelate::Given means the related
    // objects can be counted from Values.Related alone, and no matrix level means the project's
    // level for the kind is the final one. If a signal row were changed in either respect, the
    // comparison made beforehand would no longer match the violation.
    return (Row.Kind == eError_SignalWithNoLoad || Row.Kind == eError_SignalWithNoDriver) &&
           Row.Relate == TRelate::Given && Row.MatrixLevel == TMatrixLevel::None;
}
// Only for rows IsSignalTextRow accepts: any kind other than "no load" gets the driver tail.
void WriteSignalTextOfRow(const TViolationKindRow& Row, QString& Text, const QString& Name, int64_t Bit) {
    WriteSignalText(Text, Name, Bit, Row.Kind == eError_SignalWithNoLoad ? cNoLoadTail : cNoDriverTail);
}
// False means that nothing can be said beforehand and the violation has to be made and submitted
// the usual way; it does not mean "not held". True means Text, Hash and Held are all filled in.
bool KnownDetail(const TViolationKindRow& Row, TSourceDocument* Document, const TViolationValues& Values,
                 TKnownDetail& Detail) {
    if (!IsSignalTextRow(Row)) return false;
    // There may be no project or no manager for the document; then there is nothing to compare
    // with and the usual path decides.
    const TProject* project = GetViolationProject(Document);
    const TViolationManager* manager = project ? project->ViolationManager() : nullptr;
    if (!manager) return false;
    // Counts without the nulls, because the violation will not relate them either and the manager
    // compares this number with that of the findings it keeps.
    int32_t related = 0;
    for (const TAbstractObject* object : Values.Related) {
        if (!object) continue;
        ++related;
        // One object with an editor handle is enough to leave the short path: refusing the finding
        // early would skip the marking that goes with submitting it.
        if (object->InheritsFrom(TConnective::StaticClass()) &&
            static_cast<const TConnective*>(object)->SCHObjectHandle)
            return false;
    }
    // Prepared text and hash are taken as they are, without a check against Values. They must have
    // been made by PrepareSignalDetail for the same row, name and bit, otherwise the finding is
    // compared and stored under the wrong text.
    if (Values.Prepared) {
        Detail.Text = &Values.Prepared->Text;
        Detail.Hash = Values.Prepared->Hash;
    } else {
        // Missing values are read as the violation's own text function reads them, an empty name
        // and bit 0, so both give the same characters. With "D" and 3 for a row without a driver
        // this writes "Signal D[3] has no driver".
        WriteSignalTextOfRow(Row, Detail.Scratch, Values.Texts.isEmpty() ? QString() : Values.Texts.front(),
                             Values.Numbers.empty() ? 0 : Values.Numbers.front());
        Detail.Text = &Detail.Scratch;
        // Hashed after the text has been written, with the same function as in
        // PrepareSignalDetail, so both ways lead to the same entry of the manager.
        Detail.Hash = TViolationManager::DetailHash(Row.Kind, Detail.Scratch);
    }
    // Equality covers kind, level, number of related objects and text. The level is the project's
    // setting for the kind, which stands in for the level of a violation not yet made.
    Detail.Held =
        manager->HoldsEqual(Row.Kind, project->ErrorLevel(Row.Kind), related, *Detail.Text, Detail.Hash);
    return true;
}
} // namespace

// Makes text and hash ahead of the submission, so a caller can reuse them for several submissions
// of one signal through Values.Prepared. On false Detail is left untouched and must not be passed
// on as prepared.
bool PrepareSignalDetail(const TViolationKindRow& Row, const TSourceDocument* Document, const QString& Name,
                         int64_t Bit, TPreparedDetail& Detail) {
    // Other rows word their text from objects or further values, which a name and a bit cannot
    // give.
    if (!IsSignalTextRow(Row)) return false;
    const TProject* project = GetViolationProject(Document);
    const TViolationManager* manager = project ? project->ViolationManager() : nullptr;
    if (!manager) return false;
    // Writes into the buffer Detail already has, so one TPreparedDetail used over and over need
    // not allocate for each signal.
    WriteSignalTextOfRow(Row, Detail.Text, Name, Bit);
    Detail.Hash = TViolationManager::DetailHash(Row.Kind, Detail.Text);
    // The slot is asked for by the hash, so this has to follow the hash computation.
    manager->FetchTextSlot(Detail.Hash);
    return true;
}

// The lookup by name costs a hash of the name for each call; a caller with many findings of one
// class can fetch the row once with ViolationKindRowOf and use SubmitViolationOfRow.
bool SubmitViolationOfClass(const QString& ClassName, TSourceDocument* Document,
                            const TViolationValues& Values) {
    if (const TViolationKindRow* row = FindViolationKindRow(ClassName))
        return SubmitViolationOfRow(*row, Document, Values);
    // Reached only with an unknown name, for which CreateViolationOfClass throws; nothing is
    // submitted on this path.
    return TViolation::Submit(CreateViolationOfClass(ClassName, Document, Values));
}

// The lookup for callers that hold on to a row: the reference stays valid for the whole run. It
// throws instead of returning null, so the result needs no test.
const TViolationKindRow& ViolationKindRowOf(const QString& ClassName) {
    const TViolationKindRow* row = FindViolationKindRow(ClassName);
    if (!row) throw Exception(QStringLiteral("Unknown violation class \"%1\"").arg(ClassName));
    return *row;
}

// The path of every finding that has a row. The return value tells whether the finding was taken,
// and false for a duplicate is an ordinary outcome and no error.
bool SubmitViolationOfRow(const TViolationKindRow& Row, TSourceDocument* Document,
                          const TViolationValues& Values) {
    // Keeps its room between calls, so the text of a finding that turns out to be a duplicate
    // usually needs no allocation. Each thread has its own, and each call overwrites it: no
    // pointer into it may be kept beyond this call.
    thread_local QString scratch;
    TKnownDetail detail{scratch};
    // The detail fields are not to be used on this branch. The violation is made in full and
    // Submit decides on it.
    if (!KnownDetail(Row, Document, Values, detail))
        return TViolation::Submit(CreateViolationOfRow(Row, Document, Values));
    // An equal finding is kept already, so the call ends before any violation object is created;
    // for the many copies of a sheet this is where the time is saved.
    if (detail.Held) return false;
    // The text handed to it next is built from characters and length and is thus a deep copy. A
    // plain QString copy would share the scratch buffer, and the next write to the scratch would
    // have to detach and allocate again.
    std::unique_ptr<TViolation> violation = CreateViolationOfRow(Row, Document, Values);
    // Told not held just now: its manager need not search for it again.
    violation->TakeDetail(QString(detail.Text->constData(), detail.Text->size()), detail.Hash, true);
    // It relates the objects given, all there (KnownDetail counted them): not looked up by id.
    if (size_t(violation->RelatedObjectCount()) == Values.Related.size())
        return TViolation::Submit(std::move(violation), Values.Related);
    // The counts differ when Values.Related holds a null; the given list does not match the
    // related objects then and is not passed along.
    return TViolation::Submit(std::move(violation));
}

// Kind is the index into the names, 0 to 3, so their order must follow the values of BusKind. Any
// other value gives an empty text and not a read outside the array.
QString BusKindName(int32_t Kind) {
    static const char* const names[] = {"Undefined", "Low value first", "High value first", "Generic"};
    return Kind >= 0 && Kind < 4 ? QLatin1String(names[Kind]) : QString();
}

// Mode 0 is the normal one and the alternates keep their own number, so mode 2 gives "Alternate
// 2".
QString DisplayModeName(int32_t Mode) {
    return Mode == 0 ? QStringLiteral("Normal") : QStringLiteral("Alternate ") + QString::number(Mode);
}

} // namespace atlasdesk
