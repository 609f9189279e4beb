/*
 * Converts memory settings stored as older per-processor tables into record lines. Read fetches
 * the legacy keys of one kind from the project's options, ConvertLegacyTable cuts a value into
 * rows, and FindRow and RowLine turn each known keyword into one line of "name=value" fields.
 * ReadLegacyMemorySettings wraps this into a single text. Deletion of the old keys is part of the
 * same pass, and RemoveLegacyMemorySettings runs it for that effect alone.
 */
#include "atlasdesk/embedded/MemForwardCompatable.h"

#include "atlasdesk/embedded/EmbeddedMemory.h"
#include "platform/StringList.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

namespace {

// One row keyword: the rule set that knows it, the kind it gives and, for memories, the
// texts after the size and after the address; for reserved areas and sections the space.
struct TLegacyRow {
    const char* RuleSet;
    uint8_t Kind;
    const char* Keyword;
    // For memories this is a run of fields that ends just where the address goes; for the other
    // kinds it is the bare bus type word.
    const char* AfterSize;
    // Null for reserved areas and sections, where RowLine does not read it.
    const char* AfterAddress;
};

// Both texts must end with the address field's "=", because RowLine appends the address directly
// after them.
constexpr char cRam[] = " | Memory_UsageType=ram | ProgramDownloadAddress=";
constexpr char cRom[] = " | Memory_UsageType=rom | ProgramDownloadAddress=";

const TLegacyRow cLegacyRows[] = {
    {"165x", eRecordKind_KorvoCore, "Lk165xMemoryRAM", cRam, " | Memory_BusType=c165x:data_bus"},
    {"165x", eRecordKind_KorvoCore, "Lk165xMemoryROM", cRom,
     " | Memory_BusType=c165x:code_bus | Memory_Mau=12"},
    {"51", eRecordKind_KorvoCore, "Lk51MemoryInternalRAM", cRam, " | Memory_BusType=c51:idata_bus"},
    {"51", eRecordKind_KorvoCore, "Lk51MemoryExternalRAM", cRam, " | Memory_BusType=c51:xdata_bus"},
    {"51", eRecordKind_KorvoCore, "Lk51MemoryROM", cRom, " | Memory_BusType=c51:code_bus"},
    {"Z80", eRecordKind_KorvoCore, "LkZ80MemoryRAM", cRam, " | Memory_BusType=cz80:mem_bus"},
    {"Z80", eRecordKind_KorvoCore, "LkZ80MemoryROM", cRom, " | Memory_BusType=cz80:mem_bus"},
    {"Z80", eRecordKind_KorvoCore, "LkZ80MemorySFR", cRam, " | Memory_BusType=cz80:sfr_bus"},

    {"165x", eRecordKind_ReservedArea, "Lk165xReserveTypeData", "data", nullptr},
    {"165x", eRecordKind_ReservedArea, "Lk165xReserveTypeCode", "code", nullptr},
    {"165x", eRecordKind_ReservedArea, "Lk165xReserveTypeBit", "bit", nullptr},
    {"51", eRecordKind_ReservedArea, "Lk51ReserveTypeData", "data", nullptr},
    {"51", eRecordKind_ReservedArea, "Lk51ReserveTypeXdata", "xdata", nullptr},
    {"51", eRecordKind_ReservedArea, "Lk51ReserveTypePdata", "pdata", nullptr},
    {"51", eRecordKind_ReservedArea, "Lk51ReserveTypeCode", "code", nullptr},
    {"51", eRecordKind_ReservedArea, "Lk51ReserveTypeBit", "bit", nullptr},
    {"Z80", eRecordKind_ReservedArea, "LkZ80ReserveTypeData", "data", nullptr},
    {"Z80", eRecordKind_ReservedArea, "LkZ80ReserveTypeCode", "code", nullptr},
    {"Z80", eRecordKind_ReservedArea, "LkZ80ReserveTypeBit", "bit", nullptr},
    {"", eRecordKind_ReservedArea, "LkReserveTypeData", "data", nullptr},
    {"", eRecordKind_ReservedArea, "LkReserveTypeCode", "code", nullptr},
    {"", eRecordKind_ReservedArea, "LkReserveTypeBit", "bit", nullptr},

    {"165x", eRecordKind_Section, "Lk165xSectionData", "data", nullptr},
    {"165x", eRecordKind_Section, "Lk165xSectionCode", "code", nullptr},
    {"165x", eRecordKind_Section, "Lk165xSectionBit", "bit", nullptr},
    {"51", eRecordKind_Section, "Lk51SectionData", "data", nullptr},
    {"51", eRecordKind_Section, "Lk51SectionIdata", "idata", nullptr},
    {"51", eRecordKind_Section, "Lk51SectionBit", "bit", nullptr},
    {"51", eRecordKind_Section, "Lk51SectionPdata", "pdata", nullptr},
    {"51", eRecordKind_Section, "Lk51SectionXdata", "xdata", nullptr},
    {"51", eRecordKind_Section, "Lk51SectionCode", "code", nullptr},
    {"Z80", eRecordKind_Section, "LkZ80SectionData", "data", nullptr},
    {"Z80", eRecordKind_Section, "LkZ80SectionBit", "bit", nullptr},
    {"Z80", eRecordKind_Section, "LkZ80SectionCode", "code", nullptr},
    {"", eRecordKind_Section, "LkSectionData", "data", nullptr},
    {"", eRecordKind_Section, "LkSectionCode", "code", nullptr},
    {"", eRecordKind_Section, "LkSectionBit", "bit", nullptr},
    {"", eRecordKind_Section, "LkSectionIdata", "idata", nullptr},
    {"", eRecordKind_Section, "LkSectionPdata", "pdata", nullptr},
    {"", eRecordKind_Section, "LkSectionXdata", "xdata", nullptr},
};

// The legacy keys of each kind in reading order, with the rule sets that convert them.
struct TLegacyKey {
    uint8_t Kind;
    const char* Key;
    // A key with two rule sets is converted once under each. No row comes out twice, because a
    // keyword of the one set is unknown to the other.
    std::initializer_list<const char*> RuleSets;
};

const TLegacyKey cLegacyKeys[] = {
    {eRecordKind_KorvoCore, "Lk51MemoryList", {"165x", "51"}},
    {eRecordKind_KorvoCore, "LkZ80MemoryList", {"Z80"}},
    {eRecordKind_ReservedArea, "Lk165xReservedAreasList", {"165x"}},
    {eRecordKind_ReservedArea, "Lk51ReservedAreasList", {"51"}},
    {eRecordKind_ReservedArea, "LkZ80ReservedAreasList", {"Z80"}},
    {eRecordKind_ReservedArea, "LkReservedAreasList", {""}},
    {eRecordKind_Section, "Lk165xSectionList", {"165x"}},
    {eRecordKind_Section, "Lk51SectionList", {"51"}},
    {eRecordKind_Section, "LkZ80SectionList", {"Z80"}},
    {eRecordKind_Section, "LkSectionList", {""}},
};

const TLegacyRow* FindRow(const QString& Keyword, uint8_t Kind, const QString& RuleSet) {
    // Rule set, kind and keyword must all match. The keyword may differ in letter case, the rule
    // set may not, and null means the row is not known here.
    for (const TLegacyRow& row : cLegacyRows)
        if (row.Kind == Kind && RuleSet == QLatin1String(row.RuleSet) &&
            Keyword.compare(QLatin1String(row.Keyword), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

QString RowLine(const TLegacyRow& Row, const QString& C1, const QString& C2, const QString& C3) {
    const QString afterSize = QLatin1String(Row.AfterSize);
    // The meaning of the columns depends on the kind. For memories they are name, address and
    // size; for reserved areas address, size and description; for sections name, address and
    // description.
    switch (Row.Kind) {
    case eRecordKind_KorvoCore:
        // Lk51MemoryROM with "xrom", "0x0" and "0x8000" gives: Record=KORVO_CORE |
        // ComponentDesignator=xrom | Memory_Depth=0x8000 | Memory_UsageType=rom |
        // ProgramDownloadAddress=0x0 | Memory_BusType=c51:code_bus.
        return QStringLiteral("Record=KORVO_CORE | ComponentDesignator=") + C1 +
               QStringLiteral(" | Memory_Depth=") + C3 + afterSize + C2 + QLatin1String(Row.AfterAddress);
    case eRecordKind_ReservedArea:
        // A reserved area has no name, so "-" fills that field; sections below do the same for
        // their missing size.
        return QStringLiteral("Record=RESERVED_AREA | ComponentDesignator=- | Memory_Depth=") + C2 +
               QStringLiteral(" | Memory_BusType=") + afterSize +
               QStringLiteral(" | ProgramDownloadAddress=") + C1 + QStringLiteral(" | Description=") + C3;
    default:
        return QStringLiteral("Record=SECTION | ComponentDesignator=") + C1 +
               QStringLiteral(" | Memory_Depth=- | Memory_BusType=") + afterSize +
               QStringLiteral(" | ProgramDownloadAddress=") + C2 + QStringLiteral(" | Description=") + C3;
    }
}

} // namespace

QStringList ConvertLegacyTable(const QString& Value, uint8_t Kind, const QString& RuleSet) {
    TStringList items;
    items.SetCommaText(Value);
    QStringList lines;
    // Four columns with fewer than two entries each leave no row after row 0, which is not
    // converted.
    if (items.Count() < 8) return lines;
    // The table is stored column by column, so the entries of one row lie a column length apart.
    // With 12 items there are 3 rows: row 1 is made of items 1, 4, 7 and 10, row 2 of items 2, 5,
    // 8 and 11. Items beyond a multiple of four are ignored, and the division keeps the highest
    // index within the list.
    const int rows = items.Count() / 4;
    for (int r = 1; r < rows; ++r) {
        const TLegacyRow* row = FindRow(items[r], Kind, RuleSet);
        // A row with an unknown keyword is skipped and the rest of the table is still converted.
        if (row) lines << RowLine(*row, items[rows + r], items[2 * rows + r], items[3 * rows + r]);
    }
    return lines;
}

// Only stores its arguments; nothing is read or deleted until Read is called.
TMemForwardCompatable::TMemForwardCompatable(const InterfacePtr<IProject>& Project, uint8_t Kind, bool Remove)
    : FRemove(Remove)
    , FProject(Project)
    , FKind(Kind) {}

void TMemForwardCompatable::Read() {
    // Cleared first so that a repeated Read does not double the lines, and so that a project
    // without options leaves none from an earlier call.
    FLines.clear();
    const InterfacePtr<IOptionsStorage> options = FProject ? FProject->DM_OptionsStorage() : nullptr;
    if (!options) return;
    for (const TLegacyKey& key : cLegacyKeys) {
        if (key.Kind != FKind) continue;
        const QString name = QLatin1String(key.Key);
        const QString value = options->GetExternalParameterValue(FSection, name, QString());
        // Lines collect in the order of the key table and, within a key, in the order of its rule
        // sets.
        if (!value.isEmpty())
            for (const char* ruleSet : key.RuleSets)
                FLines << ConvertLegacyTable(value, FKind, QLatin1String(ruleSet));
        // Deletion comes after the value has been converted, and happens even if no row in it was
        // recognised. With removal on, a second Read therefore finds nothing.
        if (FRemove && !value.isEmpty()) options->DeleteExternalParameter(FSection, name);
    }
}

QString ReadLegacyMemorySettings(const InterfacePtr<IProject>& Project, bool Remove, uint8_t Kind) {
    TMemForwardCompatable reader(Project, Kind, Remove);
    reader.Read();
    QString text;
    // Every line gets a line feed, the last one too; an empty text means there was nothing to
    // convert.
    for (const QString& line : reader.Lines())
        text += line + u'\n';
    return text;
}

void RemoveLegacyMemorySettings(const InterfacePtr<IProject>& Project, uint8_t Kind) {
    // The converted text is dropped on purpose: the call is made for the deletion that the true
    // argument asks for.
    ReadLegacyMemorySettings(Project, true, Kind);
}

} // namespace atlasdesk
