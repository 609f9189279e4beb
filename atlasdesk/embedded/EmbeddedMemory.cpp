/*
 * Turns memory records into one-line texts and back, fits records to the memory cores named in
 * parameter strings, and answers table lookups on record kinds, memory types and tool chains. A
 * record keeps its address and size as text, and numbers are parsed from that text on demand.
 * LoadFromParameters is the shared reader: both Match methods parse a string and hand it on, while
 * LoadFromBusParameters reads its own numbered keys. GetRecordText writes keys that this reader
 * looks up by the same spelling, so the two have to change together. The lookups work on constant
 * tables, some of which are tied to each other by position.
 */
#include "atlasdesk/embedded/EmbeddedMemory.h"

#include <algorithm>
#include <cstring>

#include <QFileInfo>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/processor/RT_AddressText.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The position is the record kind number, so the order must follow the eRecordKind values. Slot 0
// is empty because kind 0 has no name.
const char* const cRecordKindNames[] = {
    "", "BUS_LAYOUT_INFO", "PHYSICAL_MEMORY", "KORVO_CORE", "RESERVED_AREA", "SECTION", "PERIPHERAL"};

// The position in these two tables is the row number that GetTypeKeywordByRow and
// GetRowOfTypeKeyword exchange. Inserting a keyword in the middle shifts the rows after it.
const char* const cDeviceTypeRows[] = {"rom", "ram", "nvram", "pflash", "memperipheral"};
const char* const cApplicationTypeRows[] = {"rom", "ram", "nvram", "reserved ram"};

// Both pointers refer to string literals, so entries own nothing. Lookup goes from Key to Value;
// the address-space lists reuse the pair for a space and its path.
struct TNamePair {
    const char* Key;
    const char* Value;
};

// Keys are compared whole, not as prefixes, so a variant such as "MRW51A_D" needs its own entry.
const TNamePair cProcessorToolchains[] = {
    {"MRW51A", "Borvale 8051"},         {"MRW51A_D", "Borvale 8051"},  {"MRW52A", "Borvale 8051"},
    {"MRW52A_D", "Borvale 8051"},       {"MRW52B_W", "Borvale 8051"},  {"MRW52B_WD", "Borvale 8051"},
    {"MRW80A", "Borvale Z80"},          {"MRW80A_D", "Borvale Z80"},   {"MRW165A", "Borvale 165x"},
    {"MRW165A_D", "Borvale 165x"},      {"MRW165B", "Borvale 165x"},   {"MRW165B_D", "Borvale 165x"},
    {"MRW165C", "Borvale 165x"},        {"MRW165C_D", "Borvale 165x"}, {"PPC405A", "Borvale PowerPC"},
    {"PPC405CR", "Borvale PowerPC"},    {"MRW3000A", "Borvale 3000"},  {"MRW3000A_D", "Borvale 3000"},
    {"MRW3000 MCU", "Borvale 3000"},    {"NIOS2", "Borvale NiosII"},   {"NIOS2e", "Borvale NiosII"},
    {"NIOS2f", "Borvale NiosII"},       {"NIOS2s", "Borvale NiosII"},  {"MICROBLAZE", "Borvale MicroBlaze"},
    {"ARM720T_LH79520", "Borvale ARM"}, {"COREMP7", "Borvale ARM"},
};

const TNamePair cBusToolchains[] = {
    {"c165x:data_bus", "Borvale 165x"},    {"c165x:code_bus", "Borvale 165x"},
    {"MRW3000:addr_bus", "Borvale 3000"},  {"c51:idata_bus", "Borvale 8051"},
    {"c51:xdata_bus", "Borvale 8051"},     {"c51:code_bus", "Borvale 8051"},
    {"ARM:local_bus", "Borvale ARM"},      {"MB:addr_bus", "Borvale MicroBlaze"},
    {"NiosII:addr_bus", "Borvale NiosII"}, {"PPC:local_bus", "Borvale PowerPC"},
    {"cz80:mem_bus", "Borvale Z80"},       {"cz80:sfr_bus", "Borvale Z80"},
};

const TNamePair cToolchainArchitectures[] = {
    {"Borvale 3000", "3000"}, {"Borvale PowerPC", "ppc"}, {"Borvale MicroBlaze", "mb"},
    {"Borvale ARM", "arm"},   {"Borvale NiosII", "nios"},
};

// The position is the tool chain index. GetToolchainAddressSpaces lists its spaces in the same
// order, so a name added here needs an entry at the same place there. Slot 0 is also the answer
// for an unknown name.
const char* const cToolchainNames[] = {
    "Borvale UNKNOWN",    "Borvale 165x",   "Borvale 3000",    "Borvale 8051", "Borvale ARM",
    "Borvale MicroBlaze", "Borvale NiosII", "Borvale PowerPC", "Borvale Z80",  "Borvale CHC"};

// These entries are prefixes: "NIOS2" also covers "NIOS2e" and "NIOS2f".
const char* const cAutoConfigurableProcessors[] = {"MRW3000",    "PPC405", "ARM7",
                                                   "MICROBLAZE", "NIOS2",  "COREMP7"};
const char* const cAutoConfigurableBuses[] = {"mrw3000:addr_bus", "ppc:local_bus", "arm:local_bus",
                                              "mb:addr_bus", "NiosII:addr_bus"};

// Scans from the top and ignores case; the first matching key wins. An empty result means no
// entry, which IsToolchainProcessor relies on, so a table must not map a key to an empty value.
template <size_t N> QString Lookup(const TNamePair (&Table)[N], const QString& Key) {
    for (const TNamePair& pair : Table)
        if (SameRecordText(Key, QLatin1String(pair.Key))) return QLatin1String(pair.Value);
    return {};
}

template <size_t N> bool BeginsWithOneOf(const char* const (&Table)[N], const QString& Text) {
    return std::any_of(std::begin(Table), std::end(Table), [&](const char* prefix) {
        return Text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    });
}

// "%" has to be in this set itself, else a value that already holds "%3D" would come back as "=".
constexpr char cEscapedCharacters[] = "%=[]{|}";
// Stands for a line break inside a description. None of its characters is in the escape set, so
// unescaping leaves the mark as it is.
const QString cLineBreakMark = QStringLiteral("^n^");

QString BoolText(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// Gives 0 to 15, or -1 for any other character; both letter cases are read although
// EscapeRecordValue writes upper case.
int HexDigit(QChar C) {
    if (C >= u'0' && C <= u'9') return C.unicode() - u'0';
    if (C >= u'A' && C <= u'F') return C.unicode() - u'A' + 10;
    if (C >= u'a' && C <= u'f') return C.unicode() - u'a' + 10;
    return -1;
}

// Returns the text by value, so callers test for an empty result and do not tell an absent key
// from an empty one.
QString ParamText(const TParameterList& Parameters, const QString& Name) {
    QString value;
    Parameters.GetState_ParameterAsString(Name, value);
    return value;
}

} // namespace

bool SameRecordText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// "a=b" becomes "a%3Db" and a tab becomes "%09"; the padding to two digits matters because the
// reader takes exactly two characters after "%". Characters from 128 up are copied unchanged. The
// test against 128 must precede the narrowing to char, which would otherwise turn U+0125 into
// 0x25, the code of "%".
QString EscapeRecordValue(const QString& Text) {
    QString result;
    result.reserve(Text.size());
    for (QChar c : Text) {
        // Control characters are escaped too, so that a record stays on its line.
        if (c.unicode() < 32 || (c.unicode() < 128 && std::strchr(cEscapedCharacters, char(c.unicode()))))
            result += u'%' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            result += c;
    }
    return result;
}

// Works in one pass and does not rescan what it has decoded: "%253D" gives "%3D", not "=". That
// makes it the exact reverse of one EscapeRecordValue call, so a value must be unescaped as often
// as it was escaped.
QString UnescapeRecordValue(const QString& Text) {
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // A "%" without two characters after it is no escape and stays.
        if (Text[i] != u'%' || i + 2 >= Text.size()) {
            result += Text[i];
            continue;
        }
        const int high = HexDigit(Text[i + 1]);
        const int low = HexDigit(Text[i + 2]);
        // Bad digits still use up all three characters: "%zzA" becomes "_A".
        result += high < 0 || low < 0 ? QChar(u'_') : QChar(char16_t(high * 16 + low));
        i += 2;
    }
    return result;
}

// A result of 0 can mean either address zero or unreadable text; callers that must tell them apart
// need ParseAddressText itself.
int64_t AddressTextValue(const QString& Text) {
    int64_t value = 0;
    return ParseAddressText(Text, value) ? value : 0;
}

// The first line that has the key decides: a value outside 0 to 10 ends the search with false,
// even if a later line holds a usable one. Size is written only on success. Option 3 gives 1024 <<
// 3 = 8192.
bool OptionMemorySize(const QString& ConfigurationParameters, int64_t& Size) {
    for (const QString& line : UnescapeParameterText(ConfigurationParameters).split(u'\n')) {
        TParameterList parameters;
        parameters.SetState_FromString(line);
        int32_t option = 0;
        if (!parameters.GetState_ParameterAsInteger(QStringLiteral("Option_Memory"), option)) continue;
        if (option < 0 || option > 10) return false;
        Size = int64_t(1024) << option;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- record

int64_t TEmbeddedMemory::GetAddress() {
    return AddressTextValue(FAddressText);
}

int64_t TEmbeddedMemory::GetSize() {
    return AddressTextValue(FSizeText);
}

// A project file "core.prj" with output folder "C:/out" and a record named "ram" gives
// "C:/out/core_system_ram.hex".
QString TEmbeddedMemory::GetHexFileName(const InterfacePtr<IProject>& Project) {
    if (!Project) return {};
    QString folder = Project->DM_InitializeOutputPath(QString());
    // Folders here end in "/"; one ending in "\\" already has its delimiter.
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += u'/';
    QString fileName = Project->DM_ProjectFileName();
    const QString suffix = QFileInfo(fileName).suffix();
    // The extra 1 removes the dot. Only the last suffix goes, so "a.b.prj" leaves "a.b".
    if (!suffix.isEmpty()) fileName.chop(suffix.size() + 1);
    return folder + fileName + QStringLiteral("_system_") + FName + QStringLiteral(".hex");
}

// Since the copy is filled by Assign, it starts with an empty matched component and without the
// auto-imported mark.
InterfacePtr<TEmbeddedMemory> TEmbeddedMemory::Clone() const {
    TEmbeddedMemoryPtr copy = NewEmbeddedMemory();
    copy->Assign(*this);
    return copy;
}

// The end is exclusive: with address 0x100 and size 0x10, 0x10F is inside and 0x110 is not. A size
// that reads as 0 contains no address.
bool TEmbeddedMemory::ContainsAddress(int64_t Address) {
    const int64_t start = GetAddress();
    return Address >= start && Address < start + GetSize();
}

QString TEmbeddedMemory::GetRecordText() const {
    QString description = FDescription;
    // Without this step the carriage return of each CRLF would be escaped as "%0D" and stay in the
    // text. Lines are then escaped one by one and joined afterwards, so a two-line description is
    // stored as "first^n^second".
    description.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList descriptionLines = description.split(u'\n');
    for (QString& line : descriptionLines)
        line = EscapeRecordValue(line);
    description = descriptionLines.join(cLineBreakMark);
    TInterruptManager interrupts;
    QString text =
        QStringLiteral("Record=") + GetRecordKindName(FKind) + QStringLiteral(" | ComponentDesignator=") +
        EscapeRecordValue(FName) + QStringLiteral(" | Memory_Depth=") + FSizeText +
        QStringLiteral(" | Memory_UsageType=") + FUsageType + QStringLiteral(" | ProgramDownloadAddress=") +
        EscapeRecordValue(FAddressText) + QStringLiteral(" | Memory_BusType=") + EscapeRecordValue(FBusType) +
        QStringLiteral(" | Memory_Mau=") + FMau + QStringLiteral(" | Memory_MatchedComponent = ") +
        FMatchedComponent + QStringLiteral(" | Memory_Description = ") + description +
        QStringLiteral(" | Memory_FillBitPattern = ") + FFillBitPattern +
        QStringLiteral(" | Memory_IncludeDependencies = ") + BoolText(FIncludeDependencies) +
        QStringLiteral(" | Memory_ByLoadAddress = ") + BoolText(FByLoadAddress) +
        QStringLiteral(" | Memory_CopyDuringInit = ") + BoolText(FCopyDuringInit) +
        QStringLiteral(" | Memory_NoCopyDuringInit = ") + BoolText(FNoCopyDuringInit) +
        QStringLiteral(" | Memory_Interrupts = ") +
        const_cast<TInterruptManager&>(FInterrupts).GetInterruptsText();
    // Numbered from 1 without gaps, because LoadFromParameters stops at the first number it does
    // not find.
    for (qsizetype i = 0; i < FAdditionalBuses.size(); ++i)
        text +=
            QStringLiteral(" | Memory_AdditionalBus") + QString::number(i + 1) + u'=' + FAdditionalBuses[i];
    return text;
}

// A field added to the record has to be added here too, or Clone drops it without notice.
void TEmbeddedMemory::Assign(const TEmbeddedMemory& Source) {
    if (&Source == this) return;
    FAddressText = Source.FAddressText;
    FSizeText = Source.FSizeText;
    FName = Source.FName;
    FUsageType = Source.FUsageType;
    FMau = Source.FMau;
    FBusType = Source.FBusType;
    FAdditionalBuses = Source.FAdditionalBuses;
    FMappedIO = Source.FMappedIO;
    // The interrupts are carried over as text, so this record keeps its own manager object, the
    // one whose address GetInterrupts hands out. The const_cast only serves to call the getter on
    // a const source.
    FInterrupts.SetInterruptsText(const_cast<TInterruptManager&>(Source.FInterrupts).GetInterruptsText());
    FDescription = Source.FDescription;
    FFillBitPattern = Source.FFillBitPattern;
    FIncludeDependencies = Source.FIncludeDependencies;
    FByLoadAddress = Source.FByLoadAddress;
    FCopyDuringInit = Source.FCopyDuringInit;
    FNoCopyDuringInit = Source.FNoCopyDuringInit;
    FKind = Source.FKind;
    FGroupName = Source.FGroupName;
    FImportPending = Source.FImportPending;
}

// Name, bus type and kind are not read here, so a caller that needs them sets them itself. Size,
// usage type and Mau keep their former values when their texts are empty; the address does not.
void TEmbeddedMemory::LoadFromParameters(const TParameterList& Parameters) {
    FMatchedComponent = ParamText(Parameters, QStringLiteral("Memory_MatchedComponent"));
    FDescription = ParamText(Parameters, QStringLiteral("Memory_Description"));
    FFillBitPattern = ParamText(Parameters, QStringLiteral("Memory_FillBitPattern"));
    Parameters.GetState_ParameterAsBoolean(QStringLiteral("Memory_MappedIO"), FMappedIO);
    Parameters.GetState_ParameterAsBoolean(QStringLiteral("Memory_IncludeDependencies"),
                                           FIncludeDependencies);
    Parameters.GetState_ParameterAsBoolean(QStringLiteral("Memory_ByLoadAddress"), FByLoadAddress);
    Parameters.GetState_ParameterAsBoolean(QStringLiteral("Memory_CopyDuringInit"), FCopyDuringInit);
    Parameters.GetState_ParameterAsBoolean(QStringLiteral("Memory_NoCopyDuringInit"), FNoCopyDuringInit);
    FInterrupts.SetInterruptsText(ParamText(Parameters, QStringLiteral("Memory_Interrupts")));
    // The stored description is one line; after unescaping, each line mark becomes a real line
    // break again.
    FDescription = UnescapeRecordValue(FDescription).replace(cLineBreakMark, QStringLiteral("\n"));

    // Four sources may give the size, and a later one overrides an earlier one: Memory_Depth,
    // ProgramAreaSize, Option_Memory, then Memory_DepthA for a dual-port type. With Memory_Depth
    // 4096 and Option_Memory 4 the size becomes "16384".
    QString size = ParamText(Parameters, QStringLiteral("Memory_Depth"));
    const QString programSize = ParamText(Parameters, QStringLiteral("ProgramAreaSize"));
    if (!programSize.isEmpty()) size = programSize;
    int64_t optionSize = 0;
    if (OptionMemorySize(ParamText(Parameters, QStringLiteral("ConfigurationParameters")), optionSize))
        size = QString::number(optionSize);
    // A dual-port memory discards the candidates found so far. If Memory_DepthA is empty, the test
    // below leaves the record's previous size in place.
    if (ParamText(Parameters, QStringLiteral("Memory_Type")).contains(QLatin1String("DualPort")))
        size = ParamText(Parameters, QStringLiteral("Memory_DepthA"));

    FAddressText = UnescapeRecordValue(ParamText(Parameters, QStringLiteral("ProgramDownloadAddress")));
    if (!size.isEmpty()) FSizeText = size;
    const QString usage = ParamText(Parameters, QStringLiteral("Memory_UsageType"));
    if (!usage.isEmpty()) FUsageType = usage;
    const QString mau = ParamText(Parameters, QStringLiteral("Memory_Mau"));
    if (!mau.isEmpty()) FMau = mau;

    // Buses are added to those already present and duplicates are skipped, so loading the same
    // text twice does not grow the list. With numbers 1, 2 and 4 present, 4 is never reached.
    for (int n = 1;; ++n) {
        QString bus;
        if (!Parameters.GetState_ParameterAsString(
                QStringLiteral("Memory_AdditionalBus") + QString::number(n), bus))
            break;
        if (!FAdditionalBuses.contains(bus)) FAdditionalBuses << bus;
    }
}

// Two tests run one after the other, and both can apply to the same core. The second sees the
// usage type and address that a match by name has just loaded.
bool TEmbeddedMemory::MatchCoreRecord(const QString& ParameterText) {
    TParameterList parameters;
    parameters.SetState_FromString(ParameterText);
    const QString designator = ParamText(parameters, QStringLiteral("ComponentDesignator"));
    QString depth = ParamText(parameters, QStringLiteral("Memory_Depth"));
    if (depth.isEmpty()) depth = ParamText(parameters, QStringLiteral("Memory_DepthA"));
    const QString address = ParamText(parameters, QStringLiteral("ProgramDownloadAddress"));
    int64_t optionSize = 0;
    if (OptionMemorySize(ParamText(parameters, QStringLiteral("ConfigurationParameters")), optionSize))
        depth = QString::number(optionSize);
    // An empty designator would otherwise match every record that has no name yet.
    if (designator.isEmpty()) return false;
    bool matched = false;
    if (SameRecordText(FName, designator)) {
        LoadFromParameters(parameters);
        matched = true;
    }
    if (SameRecordText(FUsageType, QStringLiteral("rom")) && AddressTextValue(address) == GetAddress()) {
        // The smaller size wins: a 65536-byte record and a core of 32768 give "32768", while a
        // core of 131072 leaves the value at 65536. Either way the size text is rewritten in
        // decimal.
        FSizeText = QString::number(std::min(GetSize(), AddressTextValue(depth)));
        matched = true;
    }
    // Has to come after LoadFromParameters, which overwrites the matched component with whatever
    // the core's own text holds.
    if (matched) FMatchedComponent = designator;
    return matched;
}

// Both tests come before the first change, so a refused core leaves the record untouched. A core
// without a usage type counts as non-RAM and is taken.
bool TEmbeddedMemory::MatchNonRamRecord(const QString& ParameterText) {
    TParameterList parameters;
    parameters.SetState_FromString(ParameterText);
    QString designator;
    if (!parameters.GetState_ParameterAsString(QStringLiteral("ComponentDesignator"), designator))
        return false;
    if (SameRecordText(ParamText(parameters, QStringLiteral("Memory_UsageType")), QStringLiteral("ram")))
        return false;
    FName = designator;
    LoadFromParameters(parameters);
    return true;
}

// Every key carries the index as its suffix, such as "Name2" and "Address_Base2". The name is
// checked first, so a false result leaves the record unchanged.
bool TEmbeddedMemory::LoadFromBusParameters(const TParameterList& Parameters, int Index,
                                            TEmbeddedMemories* DeviceMemories) {
    const QString n = QString::number(Index);
    QString name;
    if (!Parameters.GetState_ParameterAsString(QStringLiteral("Name") + n, name) || name.isEmpty())
        return false;
    int32_t base = 0;
    int32_t bits = 0;
    // -1 lies outside the usage table, so it neither moves the address nor replaces the usage
    // type.
    int32_t kind = -1;
    Parameters.GetState_ParameterAsInteger(QStringLiteral("Address_Base") + n, base);
    Parameters.GetState_ParameterAsInteger(QStringLiteral("Address_Bits") + n, bits);
    Parameters.GetState_ParameterAsInteger(QStringLiteral("Kind") + n, kind);
    // The position is the number stored under "Kind"; entries 0 and 4 are the two that the address
    // shift below tests for, so the order must not change.
    static const char* const usageTypes[] = {"peripheral", "rom",    "ram",          "nvram",
                                             "asp",        "pflash", "memperipheral"};
    // The cast keeps bases from 0x80000000 up positive: 0xFFFF0000 arrives as -65536 in 32 bits
    // and would otherwise widen to a negative address.
    int64_t address = uint32_t(base);
    // For these two kinds the base is relative to the mapped I/O memory: base 0x100 with that
    // memory at 0xFF000000 gives 0xFF000100. With no list, or no such memory in it, the base
    // stands as it is.
    if (DeviceMemories && (kind == 0 || kind == 4))
        if (const TEmbeddedMemoryPtr mapped = FindMappedIOOf(*DeviceMemories))
            address += mapped->GetAddress();
    FName = name;
    FAddressText = IntToHexWith0x(4, address);
    // The size is two to the number of address bits: 12 bits give 0x1000. The limit of 62 keeps
    // the shift clear of the sign bit of the 64-bit value.
    FSizeText = bits >= 0 && bits < 63 ? IntToHexWith0x(4, int64_t(1) << bits) : QStringLiteral("0x0000");
    if (kind >= 0 && kind < int32_t(std::size(usageTypes))) FUsageType = QLatin1String(usageTypes[kind]);
    FInterrupts.SetInterruptsText(ParamText(Parameters, QStringLiteral("UsedInterrupts") + n));
    // Set after a successful import; Assign does not pass it on, so a clone of this record is not
    // marked.
    FAutoImported = true;
    return true;
}

QString GetProjectToolchain(const InterfacePtr<IProject>& Project) {
    InterfacePtr<IEmbeddedProject> embedded;
    return Supports(Project, embedded) ? embedded->DM_GetToolchain() : QString();
}

TEmbeddedMemoryPtr NewEmbeddedMemory() {
    return TEmbeddedMemoryPtr(new TEmbeddedMemory);
}

// ---------------------------------------------------------------- tables

QString GetRecordKindName(uint8_t Kind) {
    return Kind < std::size(cRecordKindNames) ? QLatin1String(cRecordKindNames[Kind]) : QString();
}

// Starts at 1 to pass over the unnamed slot; "section" gives 5.
uint8_t GetRecordKindFromName(const QString& Name) {
    for (uint8_t kind = 1; kind < std::size(cRecordKindNames); ++kind)
        if (SameRecordText(Name, QLatin1String(cRecordKindNames[kind]))) return kind;
    return eRecordKind_None;
}

// Kinds other than the two named here fall to the logical layer, including 0 and numbers outside
// the table.
TMemoryLayer GetMemoryLayerOfKind(uint8_t Kind) {
    if (Kind == eRecordKind_BusLayoutInfo) return mlArchitectural;
    if (Kind == eRecordKind_PhysicalMemory) return mlPhysical;
    return mlLogical;
}

// Changes one kind and passes the rest through. Kind 2 becomes 3 and returns as 2 through the
// reverse function, but a kind that was already 3 also returns as 2, so the origin cannot be
// recovered.
uint8_t DeviceKindToApplicationKind(uint8_t Kind) {
    return Kind == eRecordKind_PhysicalMemory ? eRecordKind_KorvoCore : Kind;
}

uint8_t ApplicationKindToDeviceKind(uint8_t Kind) {
    return Kind == eRecordKind_KorvoCore ? eRecordKind_PhysicalMemory : Kind;
}

// "reserved ram" is an application row but is in neither group here, so it gives no kind.
uint8_t GetKindOfUsageType(const QString& UsageType) {
    for (const char* type : {"peripheral", "asp"})
        if (SameRecordText(UsageType, QLatin1String(type))) return eRecordKind_Peripheral;
    for (const char* type : {"rom", "ram", "nvram", "pflash", "memperipheral"})
        if (SameRecordText(UsageType, QLatin1String(type))) return eRecordKind_KorvoCore;
    return eRecordKind_None;
}

// The empty text past the last row is the end mark that GetRowOfTypeKeyword needs to stop its
// loop; a table must therefore hold no empty keyword.
QString GetTypeKeywordByRow(int List, int Row) {
    if (List == 1 && Row >= 0 && Row < int(std::size(cDeviceTypeRows)))
        return QLatin1String(cDeviceTypeRows[Row]);
    if (List == 2 && Row >= 0 && Row < int(std::size(cApplicationTypeRows)))
        return QLatin1String(cApplicationTypeRows[Row]);
    return {};
}

// Row 0 is both "rom" and the answer for no match. "pflash" is row 3 in list 1 but gives 0 in list
// 2, and a list number other than 1 or 2 gives 0 at once.
int GetRowOfTypeKeyword(int List, const QString& Keyword) {
    for (int row = 0;; ++row) {
        const QString keyword = GetTypeKeywordByRow(List, row);
        if (keyword.isEmpty()) return 0;
        if (SameRecordText(keyword, Keyword)) return row;
    }
}

// "MRW80A-2" is looked up as "MRW80A" and gives "Borvale Z80"; a name without "-" is used whole.
QString GetToolchainOfProcessor(const QString& ProcessorName) {
    return Lookup(cProcessorToolchains, ProcessorName.section(u'-', 0, 0));
}

bool IsToolchainProcessor(const QString& ProcessorName) {
    return !GetToolchainOfProcessor(ProcessorName).isEmpty();
}

QString GetToolchainOfBusType(const QString& BusType) {
    return Lookup(cBusToolchains, BusType);
}

// Has entries for five tool chains; the others, such as "Borvale 8051", give an empty text.
QString GetToolchainArchitecture(const QString& Toolchain) {
    return Lookup(cToolchainArchitectures, Toolchain);
}

int GetToolchainIndex(const QString& Toolchain) {
    for (int index = 0; index < int(std::size(cToolchainNames)); ++index)
        if (SameRecordText(Toolchain, QLatin1String(cToolchainNames[index]))) return index;
    return 0;
}

QString GetToolchainName(int Index) {
    return Index >= 0 && Index < int(std::size(cToolchainNames)) ? QLatin1String(cToolchainNames[Index])
                                                                 : QString();
}

// The outer position is the index from GetToolchainIndex; entries 0 and 9 have no spaces. Within
// an entry the order matters as well, since the first space is the one used for layouts.
std::vector<TSectionLayoutInfo> GetToolchainAddressSpaces(int ToolchainIndex) {
    static const std::vector<std::vector<TNamePair>> spaces = {
        {},
        {{"data", "c165x:c165x:data"}, {"code", "c165x:c165x:code"}, {"bit", "c165x:c165x:bit"}},
        {{"main", "MRW3000:sw:main"}},
        {{"data", "c51:c51:data"},
         {"idata", "c51:c51:idata"},
         {"bit", "c51:c51:bit"},
         {"pdata", "c51:c51:pdata"},
         {"xdata", "c51:c51:xdata"},
         {"code", "c51:c51:code"}},
        {{"linear", "ARM:sw:linear"}},
        {{"main", "MB:sw:main"}},
        {{"main", "NiosII:sw:main"}},
        {{"linear", "PPC:sw:linear"}},
        {{"data", "cz80:cz80:data"}, {"code", "cz80:cz80:code"}, {"sfr", "cz80:cz80:sfr"}},
        {},
    };
    std::vector<TSectionLayoutInfo> result;
    if (ToolchainIndex >= 0 && ToolchainIndex < int(spaces.size()))
        for (const TNamePair& pair : spaces[size_t(ToolchainIndex)])
            result.push_back({QLatin1String(pair.Key), QLatin1String(pair.Value)});
    // Added for an index out of range too, so the result is never empty and a caller can read up
    // to the empty entry. Index 4 gives "linear" and then the end entry.
    result.push_back({});
    return result;
}

// A prefix test on the library reference, so text after the processor name does not matter; an
// empty reference matches nothing.
bool IsAutoConfigurableProcessor(const QString& LibraryReference) {
    return BeginsWithOneOf(cAutoConfigurableProcessors, LibraryReference);
}

// Case is ignored here as well: "MRW3000:addr_bus" matches the lower-case entry, while the c51,
// c165x and cz80 buses do not qualify.
bool IsAutoConfigurableBus(const QString& BusType) {
    return BeginsWithOneOf(cAutoConfigurableBuses, BusType);
}

} // namespace atlasdesk
