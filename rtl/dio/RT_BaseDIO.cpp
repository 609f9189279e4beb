/*
 * Holds the base signal of the digital-I/O instruments together with the helpers that read signals
 * from text and cut values into bits and digits. A signal keeps its value in InternalValue and
 * travels as numbered entries of a parameter string, its name encoded so that it doesn't clash
 * with the string's own separators. The configuration text comes from the core's exported
 * parameters or, failing that, from its schematic component, found through the registered
 * TSchDIOServer. Lookups answer a missing piece with null or empty text, so callers must test the
 * result.
 */
#include "rtl/dio/RT_BaseDIO.h"

#include "platform/Safecall.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

const QString cConfigurationParameters = QStringLiteral("ConfigurationParameters");

// The integer syntax of signal ranges and stored widths; unlike Str2Int, empty text is
// not a number.
bool TryStrToInt(const QString& S, int32_t& Value) {
    // Parsing into a local leaves Value untouched on failure; ImportFrom_ParamString relies on
    // this to keep the old Width when the stored text is no number.
    int32_t parsed = 0;
    if (S.trimmed().isEmpty() || !Str2Int(S, parsed)) return false;
    Value = parsed;
    return true;
}

// Base^Exponent, saturated just above the 32-bit range so that divisions by it stay exact.
uint64_t SaturatedPower(uint32_t Base, int32_t Exponent) {
    // The loop stops once the result reaches 2^32, so the last product is below 2^32 times a
    // 32-bit base and cannot overflow 64 bits. Any 32-bit value divided by the cap is 0, just as
    // with the true power.
    constexpr uint64_t cAbove32 = uint64_t(1) << 32;
    uint64_t result = 1;
    for (int32_t i = 0; i < Exponent && result < cAbove32; ++i)
        result *= Base;
    return result < cAbove32 ? result : cAbove32;
}

// Shared by the whole program and not owned here: nothing in this code deletes it, and it is null
// until SetSchDIOServer is called.
TSchDIOServer* FSchServer = nullptr;

} // namespace

QString GetKindName(bool AIsInput) {
    return AIsInput ? QStringLiteral("Input") : QStringLiteral("Output");
}

TBaseDIOSignal::TBaseDIOSignal(const QString& AName, int32_t AWidth, TSignalValueType AInitValue,
                               bool AIsInput)
    : Name(AName)
    , Width(AWidth)
    , InternalValue(AInitValue)
    , IsInput(AIsInput) {}

HRESULT TBaseDIOSignal::GetValue(TSignalValueType& AValue) {
    AValue = InternalValue;
    return S_OK;
}

HRESULT TBaseDIOSignal::SetValue(TSignalValueType AValue) {
    InternalValue = AValue;
    return S_OK;
}

std::unique_ptr<TBaseDIOSignal> TBaseDIOSignal::Create(const QString& AName, int32_t AWidth,
                                                       TSignalValueType AInitValue, bool AIsInput) const {
    return std::make_unique<TBaseDIOSignal>(AName, AWidth, AInitValue, AIsInput);
}

// Copies InternalValue directly, without going through GetValue; Equals compares the same field.
std::unique_ptr<TBaseDIOSignal> TBaseDIOSignal::Clone() const {
    return Create(Name, Width, InternalValue, IsInput);
}

bool TBaseDIOSignal::Equals(const TBaseDIOSignal& Other) const {
    return Name == Other.Name && Width == Other.Width && InternalValue == Other.InternalValue &&
           IsInput == Other.IsInput;
}

// Index and direction make up the keys: input 2 is stored under Input2Name, Input2Width and
// Input2InitValue.
void TBaseDIOSignal::ExportTo_ParamString(int32_t Index, QString& ParamString) const {
    const QString prefix = GetKindName(IsInput) + QString::number(Index);
    SetState_ParameterInString(ParamString, prefix + u"Name"_qs, EncodeSignalName(Name));
    SetState_ParameterInString(ParamString, prefix + u"Width"_qs, QString::number(Width));
    SetState_ParameterInString(ParamString, prefix + u"InitValue"_qs, QString::number(InternalValue));
}

// IsInput chooses the key prefix and is not itself read from the text, so it must be right before
// the call. An entry that is missing leaves its field as it was.
void TBaseDIOSignal::ImportFrom_ParamString(int32_t Index, const QString& ParamString) {
    const QString prefix = GetKindName(IsInput) + QString::number(Index);
    QString value;
    if (GetState_ParameterFromString(ParamString, prefix + u"Name"_qs, value)) Name = DecodeSignalName(value);
    if (GetState_ParameterFromString(ParamString, prefix + u"Width"_qs, value)) TryStrToInt(value, Width);
    // Read as 64 bits so that unsigned values above 2147483647, which the export writes as plain
    // decimals, are accepted as well.
    int64_t initValue = 0;
    if (GetState_ParameterFromString(ParamString, prefix + u"InitValue"_qs, value) && !value.isEmpty() &&
        Str2Int64(value, initValue))
        InternalValue = static_cast<TSignalValueType>(static_cast<uint64_t>(initValue));
}

TSignalValueType TBaseDIOSignal::Value() {
    TSignalValueType result = 0;
    SafecallCheck(GetValue(result));
    return result;
}

void TBaseDIOSignal::SetValueProperty(TSignalValueType AValue) {
    SafecallCheck(SetValue(AValue));
}

// "DATA[7..4]" gives DATA, 7 and 4; "READY[3]" gives READY, 3 and 3. Without a bracket the result
// is false, with the whole text as Name and both bounds 0. When a range cannot be read, Name is
// still the part before the bracket, but the bounds must not be used. High and Low are returned as
// written, without checking their order.
bool ParseSignalNameAndRange(const QString& Text, QString& Name, int32_t& High, int32_t& Low) {
    Name = Text;
    High = 0;
    Low = 0;
    const qsizetype open = Text.indexOf(u'[');
    if (open < 0) return false;
    Name = Text.left(open);
    const qsizetype dots = Text.indexOf(u".."_qs);
    const qsizetype close = Text.indexOf(u']');
    // Dots before the bracket belong to the name, so "A..B[3]" is read as the single bit 3.
    if (dots > open) {
        if (!TryStrToInt(Text.mid(open + 1, dots - open - 1).trimmed(), High)) return false;
        if (close <= dots) return false;
        return TryStrToInt(Text.mid(dots + 2, close - dots - 2).trimmed(), Low);
    }
    if (close <= open || !TryStrToInt(Text.mid(open + 1, close - open - 1).trimmed(), Low)) return false;
    High = Low;
    return true;
}

// Replaces the characters that have a meaning in parameter texts: "DATA[0]" becomes "DATA{1}0{2}".
// The codes also pass unchanged through DecodeSignalParameterText, which would otherwise turn the
// brackets of a name into separators.
QString EncodeSignalName(const QString& Name) {
    QString result = Name;
    result.replace(u'[', u"{1}"_qs);
    result.replace(u']', u"{2}"_qs);
    result.replace(u'=', u"{3}"_qs);
    result.replace(u'|', u"{4}"_qs);
    return result;
}

QString DecodeSignalName(const QString& Text) {
    QString result = Text;
    result.replace(u"{1}"_qs, u"["_qs);
    result.replace(u"{2}"_qs, u"]"_qs);
    result.replace(u"{3}"_qs, u"="_qs);
    result.replace(u"{4}"_qs, u"|"_qs);
    return result;
}

// Turns the nested form of a parameter string into the ordinary one:
// "Input0Name[CLK]{}Input0Width[1]" becomes "Input0Name=CLK|Input0Width=1". Names stay encoded
// here; DecodeSignalName restores them one by one later.
QString DecodeSignalParameterText(const QString& Text) {
    QString result = Text;
    result.replace(u"{}"_qs, u"|"_qs);
    result.replace(u'[', u'=');
    result.remove(u']');
    return result;
}

// Bits High down to Low, both included: 7 and 4 give 0xF, or 0xF0 when Shifted. A reversed range
// gives 0.
TSignalValueType MakeBitMask(int32_t High, int32_t Low, bool Shifted) {
    if (High < Low) return 0;
    // Counted in 64 bits, because High - Low + 1 can overflow 32. Counts from 32 up take the full
    // mask, which keeps the shift below the width of its operand.
    const int64_t count = int64_t(High) - Low + 1;
    const uint64_t mask = count >= 32 ? 0xFFFFFFFFu : ((uint64_t(1) << count) - 1);
    if (!Shifted) return static_cast<TSignalValueType>(mask);
    if (Low < 0 || Low > 31) return 0;
    return static_cast<TSignalValueType>(mask << Low);
}

TSignalValueType ExtractBits(TSignalValueType Value, int32_t High, int32_t Low) {
    // Tested before the shift, which is undefined for a negative or too large count. With Value
    // 0xA5, bits 7 to 4 give 0xA.
    if (Low < 0 || Low > 31) return 0;
    return (Value >> Low) & MakeBitMask(High, Low, false);
}

// Digit 0 is the lowest: 0x1234 in base 16 has 2 at index 2. The loop ends as soon as Value is 0,
// so a large Index costs nothing and gives 0.
int32_t GetDigit(uint32_t Value, uint32_t Base, int32_t Index) {
    if (Base < 2 || Index < 0) return 0;
    for (int32_t i = 0; i < Index && Value != 0; ++i)
        Value /= Base;
    return static_cast<int32_t>(Value % Base);
}

uint32_t ReplaceDigit(uint32_t Value, uint32_t Base, int32_t Index, int32_t Digit) {
    if (Base < 2 || Index < 0) return Value;
    // Keeps the digits above and below and puts Digit between them. For 0x1234, base 16, index 1
    // and digit 10, low is 16 and high 256, so 0x1200 + 0xA0 + 4 gives 0x12A4. Digit is expected
    // in 0 to Base - 1. An index beyond the 32-bit range leaves Value unchanged, since the digit
    // then lands above bit 31 and the cast drops it.
    const uint64_t low = SaturatedPower(Base, Index);
    const uint64_t high = SaturatedPower(Base, Index + 1);
    const uint64_t result = (Value / high) * high + uint64_t(uint32_t(Digit)) * low + Value % low;
    return static_cast<uint32_t>(result);
}

// Looks only at directly owned projects and returns the first owner found. Projects are matched by
// full path, ignoring case, not by interface pointer.
InterfacePtr<IProject> FindOwnerProject(const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace || !Project) return nullptr;
    const QString wanted = Project->DM_ProjectFullPath();
    const int32_t count = workspace->DM_ProjectCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IProject> candidate = workspace->DM_Projects(i);
        if (!candidate) continue;
        const int32_t owned = candidate->DM_OwnedProjectCount();
        for (int32_t j = 0; j < owned; ++j) {
            const InterfacePtr<IProject> child = candidate->DM_OwnedProjects(j);
            if (child && child->DM_ProjectFullPath().compare(wanted, Qt::CaseInsensitive) == 0)
                return candidate;
        }
    }
    return nullptr;
}

// Both ends are checked by document kind: the focused project must be a script project and its
// owner an FPGA project. Otherwise the result is null.
InterfacePtr<IProject> GetFPGAProjectOfFocusedScriptProject() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IClient> client = Client();
    if (!workspace || !client) return nullptr;
    const InterfacePtr<IProject> focused = workspace->DM_FocusedProject();
    if (!focused) return nullptr;
    const QString kind = client->GetDocumentKindFromDocumentPath(focused->DM_ProjectFullPath());
    if (kind.compare(u"SCRIPTPROJECT"_qs, Qt::CaseInsensitive) != 0) return nullptr;
    const InterfacePtr<IProject> owner = FindOwnerProject(focused);
    if (!owner) return nullptr;
    const QString ownerKind = client->GetDocumentKindFromDocumentPath(owner->DM_ProjectFullPath());
    return ownerKind.compare(u"FPGAPROJECT"_qs, Qt::CaseInsensitive) == 0 ? owner : nullptr;
}

void SetSchDIOServer(TSchDIOServer* AServer) {
    FSchServer = AServer;
}

TSchDIOServer* SchDIOServer() {
    return FSchServer;
}

TSchDIOComponent* FindSchComponentByDesignator(TSchDIOSheet* SchDocument, const QString& Designator) {
    if (!SchDocument) return nullptr;
    const std::unique_ptr<TSchDIOComponentIterator> iterator = SchDocument->CreateComponentIterator();
    if (!iterator) return nullptr;
    while (TSchDIOComponent* component = iterator->Next()) {
        // A masked component doesn't end the search, so a later unmasked one with the same
        // designator is still found.
        if (component->DesignatorText().compare(Designator, Qt::CaseInsensitive) == 0 &&
            !component->CompilationMasked())
            return component;
    }
    return nullptr;
}

// The core's own export takes precedence; the schematic is consulted, and its document possibly
// opened, only when the export lacks the parameter. Both sources hold the nested form, so both are
// decoded.
QString GetSignalParameterText(const InterfacePtr<IKorvoCore>& Core) {
    if (!Core) return QString();
    QString nested;
    if (GetState_ParameterFromString(Core->Export_ToParameterString(), cConfigurationParameters, nested))
        return DecodeSignalParameterText(nested);
    return DecodeSignalParameterText(GetSchComponentConfigurationText(Core));
}

// Returns the parameter's text undecoded, or empty text when any step on the way to the component
// fails.
QString GetSchComponentConfigurationText(const InterfacePtr<IKorvoCore>& Core) {
    if (!Core) return QString();
    const QString path = Core->GetComponentDocumentPath();
    const QString designator = Core->GetComponentDesignator();
    const InterfacePtr<IClient> client = Client();
    if (path.isEmpty() || designator.isEmpty() || !client) return QString();
    // The document is opened first so that the lookup by path on the next line can find it.
    client->OpenDocument(client->GetDocumentKindFromDocumentPath(path), path);
    const InterfacePtr<IServerDocument> serverDocument = client->GetDocumentByPath(path);
    if (!serverDocument) return QString();
    if (!serverDocument->GetIsShown()) {
        // A sheet that is not shown has no up-to-date model until it is compiled.
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        const InterfacePtr<IDocument> document =
            workspace ? workspace->DM_GetDocumentFromPath(path) : nullptr;
        if (!document) return QString();
        document->DM_ScrapCompile(false);
    }

    TSchDIOServer* server = SchDIOServer();
    TSchDIOSheet* sheet = server ? server->GetSchDocumentByPath(path) : nullptr;
    // A null sheet is accepted here, so a missing server, sheet or component all end in the same
    // empty text below.
    TSchDIOComponent* component = FindSchComponentByDesignator(sheet, designator);
    QString text;
    if (!component || !component->FindParameterText(cConfigurationParameters, text)) return QString();
    return text;
}
