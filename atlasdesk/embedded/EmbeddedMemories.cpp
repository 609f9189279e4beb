/*
 * Keeps the memory records of one kind for an embedded project and moves them between the
 * project's options, device information, constraint files and text. Loading picks one source, and
 * the text sources all end in LoadFromLines, which keeps only records of the list's kind. Saving
 * goes the other way: the stored text is unescaped, this kind's lines are replaced, lines of other
 * kinds stay, and the result is escaped again. Records are shared pointers, so a record handed out
 * is the one in the list unless it was cloned. The bus type list is kept beside the records and is
 * not derived from them on demand.
 */
#include "atlasdesk/embedded/EmbeddedMemories.h"

#include <algorithm>

#include <QFile>

#include "atlasdesk/embedded/MemForwardCompatable.h"
#include "platform/Exception.h"
#include "platform/SettingsRoot.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/korvo/Rt_ProcessorDevices.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

QString RecordValue(const TParameterList& Parameters, const char* Name) {
    QString value;
    Parameters.GetState_ParameterAsString(QLatin1String(Name), value);
    return value;
}

// With both bits set the line ends in "ExportType=0,1", with none in "ExportType=". LoadFromLines
// reads the latter back as no flags because it skips empty parts.
QString CodeExportLine(uint8_t Flags) {
    QStringList bits;
    if (Flags & eCodeExport_Bit0) bits << QStringLiteral("0");
    if (Flags & eCodeExport_Bit1) bits << QStringLiteral("1");
    return QStringLiteral("Record=CODE_EXPORT | ExportType=") + bits.join(u',');
}

InterfacePtr<IOptionsStorage> OptionsOf(const InterfacePtr<IProject>& Project) {
    return Project ? Project->DM_OptionsStorage() : nullptr;
}

// A missing project or options storage reads as empty text, which callers treat as nothing stored.
QString StoredOption(const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IOptionsStorage> options = OptionsOf(Project);
    if (!options) return {};
    return options->GetExternalParameterValue(QLatin1String(cMemoryConfigurationSection),
                                              QLatin1String(cMemoryConfigurationKey), QString());
}

// Quick sort with a three-way comparison; the order of equal records is not kept.
template <class Compare> void QuickSort(TEmbeddedMemoryList& Records, Compare compare) {
    std::sort(Records.begin(), Records.end(),
              [&](const TEmbeddedMemoryPtr& A, const TEmbeddedMemoryPtr& B) { return compare(*A, *B) < 0; });
}

// Classes the part of Name from Start up to, not including, End; a lower class sorts first. For
// whole names: ".text" is 1, "a*b" is 2, "*.text" is 3, ".text*" is 4, "*text*" is 5 and "*" is 6.
// The asterisk is looked for in the whole name, so only a name without one, or an empty part,
// gives 1.
int PatternClass(const QString& Name, qsizetype Start, qsizetype End) {
    const QStringView part = QStringView(Name).mid(Start, End - Start);
    if (!Name.contains(u'*') || part.isEmpty()) return 1;
    if (part == u"*") return 6;
    const bool begins = part.startsWith(u'*');
    const bool ends = part.endsWith(u'*');
    if (begins && ends) return 5;
    if (ends) return 4;
    if (begins) return 3;
    return 2;
}

int Sign(qsizetype Value) {
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

} // namespace

// ---------------------------------------------------------------- escaping

QString EscapeParameterText(const QString& Text) {
    QString result;
    for (const QString& line : Text.split(u'\n')) {
        if (line.trimmed().isEmpty()) continue;
        TParameterList parameters;
        parameters.SetState_FromString(line);
        QStringList pairs;
        for (int i = 0; i < parameters.Count(); ++i) {
            const TParameter& parameter = parameters.GetState_ParameterByIndex(i);
            pairs << parameter.Name + u'[' + parameter.Value + u']';
        }
        result += pairs.join(QLatin1String("{}")) + QLatin1String("{n}");
    }
    return result;
}

// The reverse of EscapeParameterText: "A[1]{}B[2]{n}" becomes "A=1|B=2" and a newline. The closing
// "{n}" leaves an empty last line when the result is split, which MergeIntoText strips.
QString UnescapeParameterText(const QString& Text) {
    QString result = Text;
    result.replace(QLatin1String("{}"), QLatin1String("|"), Qt::CaseInsensitive);
    result.replace(u'[', u'=');
    result.remove(u']');
    result.replace(QLatin1String("{n}"), QLatin1String("\n"), Qt::CaseInsensitive);
    return result;
}

// Looks at the stored option only; legacy settings, which LoadFromProject would prefer, do not
// count here.
bool HasStoredMemoryConfiguration(const InterfacePtr<IProject>& Project) {
    return !StoredOption(Project).isEmpty();
}

void ClearStoredMemoryConfiguration(const InterfacePtr<IProject>& Project) {
    if (const InterfacePtr<IOptionsStorage> options = OptionsOf(Project))
        options->DeleteExternalParameter(QLatin1String(cMemoryConfigurationSection),
                                         QLatin1String(cMemoryConfigurationKey));
}

// ---------------------------------------------------------------- list

InterfacePtr<TEmbeddedMemories> NewEmbeddedMemories(uint8_t Kind) {
    return InterfacePtr<TEmbeddedMemories>(new TEmbeddedMemories(Kind));
}

// The range check behind GetMemory and Delete: an index outside the list throws EListError before
// the vector is touched.
const TEmbeddedMemoryPtr& TEmbeddedMemories::Record(int Index) const {
    if (Index < 0 || Index >= int(FRecords.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FRecords[size_t(Index)];
}

InterfacePtr<IEmbeddedMemory> TEmbeddedMemories::GetMemory(int32_t Index) {
    return Record(Index);
}

// Gives the first record in list order whose usage is "nvram", or null, so sorting the list can
// change the answer when there are several.
InterfacePtr<IEmbeddedMemory> TEmbeddedMemories::GetNonVolatileMemory() {
    for (const TEmbeddedMemoryPtr& record : FRecords)
        if (SameRecordText(record->GetUsageType(), QStringLiteral("nvram"))) return record;
    return nullptr;
}

// Legacy settings win over the stored option, and defaults come last and only on request. The
// choice goes by whether text is there, not by whether it yields records: stored text with only
// other kinds leaves the list empty and loads no defaults.
void TEmbeddedMemories::LoadFromProject(const InterfacePtr<IProject>& Project, bool UseDefaults) {
    Clear();
    const QString legacy = ReadLegacyMemorySettings(Project, false, FKind);
    const QString stored = StoredOption(Project);
    if (!legacy.isEmpty())
        LoadFromLines(legacy.split(u'\n'));
    else if (!stored.isEmpty())
        LoadFromText(stored);
    else if (UseDefaults)
        LoadDefaults(Project);
    // Has to come last, since loading the defaults calls Clear, which empties FToolchain.
    FToolchain = Project ? GetProjectToolchain(Project) : QString();
}

// Returns false when no source of defaults is found and then leaves the list as it was. A project
// that is not an embedded one has an empty device name, so the tool chain's file may still serve.
bool TEmbeddedMemories::TryLoadDefaults(const InterfacePtr<IProject>& Project) {
    InterfacePtr<IEmbeddedProject> embedded;
    const QString device = Supports(Project, embedded) ? embedded->DM_GetDeviceName() : QString();
    return LoadDefaultsOf(device, Project ? GetProjectToolchain(Project) : QString());
}

// The same search as TryLoadDefaults, but a miss throws. Device and tool chain are fetched here
// again only to name them in the message.
void TEmbeddedMemories::LoadDefaults(const InterfacePtr<IProject>& Project) {
    InterfacePtr<IEmbeddedProject> embedded;
    const QString device = Supports(Project, embedded) ? embedded->DM_GetDeviceName() : QString();
    const QString toolchain = Project ? GetProjectToolchain(Project) : QString();
    // All four values go into one arg call, which fills the places in a single pass, so a "%2"
    // inside a project path is not taken for a place. The section call cuts the file part off the
    // path and leaves the folder.
    if (!TryLoadDefaults(Project))
        throw Exception(
            QStringLiteral(
                "No default memory configuration is known for project \"%1\": the device manager has "
                "no memory information for the device \"%2\", and no constraint file of the device or "
                "of the tool chain \"%3\" is installed in %4")
                .arg(Project ? Project->DM_ProjectFileName() : QString(), device, toolchain,
                     ConstraintFilePath(QString()).section(u'/', 0, -2)));
}

void TEmbeddedMemories::LoadDefaultsForDevice(const QString& DeviceName) {
    LoadDefaultsOf(DeviceName, GetToolchainOfProcessor(DeviceName));
}

// Device information comes first, but only if it has at least one section; otherwise the
// constraint files are tried. True means that a source was found, and the list can still be empty
// if nothing in it is of this kind.
bool TEmbeddedMemories::LoadDefaultsOf(const QString& DeviceName, const QString& Toolchain) {
    InterfacePtr<IDeviceMemoryInformation> information;
    try {
        information = GetDeviceMemoryInfoForDevice(DeviceName);
    } catch (const Exception&) {
        // A device manager that cannot answer leaves the shipped files to give the defaults.
    }
    if (information &&
        (information->GetArchitectureSectionCount() > 0 || information->GetLogicalSectionCount() > 0)) {
        LoadDeviceMemoryInformation(*information);
        return true;
    }
    return LoadConstraintFileOf(DeviceName, Toolchain);
}

namespace {

// Pads to eight digits and raises only the digits to upper case: 4096 gives "0x00001000".
QString Hex8(uint32_t Value) {
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper().rightJustified(8, u'0');
}

} // namespace

// Architecture sections become records of kind 1 and logical sections records of kind 3, so a list
// takes from one of the two groups at most, and a list of any other kind ends up empty.
void TEmbeddedMemories::LoadDeviceMemoryInformation(IDeviceMemoryInformation& Information) {
    Clear();
    // A record of the section's kind with the name, bus and place every section has; only
    // records of this list's kind are kept.
    const auto add = [this](uint8_t Kind, const auto& Section) -> TEmbeddedMemoryPtr {
        // The null result makes the callers below skip the fields that belong to their kind of
        // section.
        if (Kind != FKind) return nullptr;
        TEmbeddedMemoryPtr record = AddNew();
        record->SetName(UnescapeRecordValue(Section->GetDesignator()));
        record->SetBusType(UnescapeRecordValue(Section->GetBusType()));
        record->SetAddressText(Hex8(Section->GetStartAddress()));
        record->SetSizeText(Hex8(Section->GetSize()));
        AddBusType(record->GetBusType());
        return record;
    };
    for (uint32_t i = 0, n = Information.GetArchitectureSectionCount(); i < n; ++i) {
        const InterfacePtr<IDeviceMemoryArchitectureSection> section = Information.GetArchitectureSection(i);
        if (!section || section->GetBusName().isEmpty() || section->GetBusType().isEmpty()) continue;
        if (const TEmbeddedMemoryPtr record = add(1, section)) {
            record->SetDescription(section->GetDescription());
            record->SetMappedIO(section->GetIsMappedIO());
        }
    }
    for (uint32_t i = 0, n = Information.GetLogicalSectionCount(); i < n; ++i) {
        const InterfacePtr<IDeviceMemoryLogicalSection> section = Information.GetLogicalSection(i);
        if (!section || section->GetDesignator().isEmpty() || section->GetBusType().isEmpty()) continue;
        if (const TEmbeddedMemoryPtr record = add(3, section)) {
            record->SetMau(Hex8(section->GetMAU()));
            record->SetUsageType(section->GetUsageType());
        }
    }
}

QString ConstraintFilePath(const QString& Name) {
    return ProgramFolder() + QStringLiteral("/Library/Embedded/") + Name + QStringLiteral(".Constraint");
}

// An empty name or a file that cannot be opened returns before Clear, so a failed try keeps the
// present records. LoadConstraintFileOf and TryLoadDefaults rely on this.
bool TEmbeddedMemories::LoadConstraintFile(const QString& Name) {
    if (Name.isEmpty()) return false;
    QFile file(ConstraintFilePath(Name));
    if (!file.open(QIODevice::ReadOnly)) return false;
    Clear();
    LoadFromLines(QString::fromUtf8(file.readAll()).remove(u'\r').split(u'\n'));
    return true;
}

// The device's own file wins; the tool chain's file is opened only if the first load fails.
bool TEmbeddedMemories::LoadConstraintFileOf(const QString& DeviceName, const QString& Toolchain) {
    return LoadConstraintFile(DeviceName) || LoadConstraintFile(Toolchain);
}

// Expects the escaped form from the options storage. Plain lines go to LoadFromLines.
void TEmbeddedMemories::LoadFromText(const QString& Text) {
    LoadFromLines(UnescapeParameterText(Text).split(u'\n'));
}

// Keeps the list free of duplicates without regard to case; the spelling that came first stays.
void TEmbeddedMemories::AddBusType(const QString& BusType) {
    if (!FBusTypes.contains(BusType, Qt::CaseInsensitive)) FBusTypes << BusType;
}

// Without ByName each source record is appended as a new one. With ByName the first record of the
// same kind and name is overwritten in place and keeps its position, and only records with no
// match are appended. Records appended earlier in the same call are searched too.
void TEmbeddedMemories::MergeFrom(const TEmbeddedMemories& Other, bool ByName) {
    for (const TEmbeddedMemoryPtr& source : Other.FRecords) {
        TEmbeddedMemoryPtr target;
        if (ByName)
            for (const TEmbeddedMemoryPtr& record : FRecords)
                if (record->GetKind() == source->GetKind() &&
                    SameRecordText(record->Name(), source->Name())) {
                    target = record;
                    break;
                }
        if (target) {
            target->Assign(*source);
            continue;
        }
        AddNew()->Assign(*source);
        AddBusType(source->GetBusType());
    }
}

// Stores the pointer itself, not a copy, and ignores null. The record's bus type is not entered in
// FBusTypes; a caller that needs it there calls AddBusType.
void TEmbeddedMemories::Add(const TEmbeddedMemoryPtr& Record) {
    if (Record) FRecords.push_back(Record);
}

// The record is in the list before the caller fills it, so later changes to the returned pointer
// show there.
TEmbeddedMemoryPtr TEmbeddedMemories::AddNew() {
    TEmbeddedMemoryPtr record = NewEmbeddedMemory();
    record->SetKind(FKind);
    FRecords.push_back(record);
    return record;
}

// The list of bus types becomes this single entry even if there are no records.
void TEmbeddedMemories::SetBusTypeOfAll(const QString& BusType) {
    FBusTypes = QStringList{BusType};
    for (const TEmbeddedMemoryPtr& record : FRecords)
        record->SetBusType(BusType);
}

// FKind and FCodeExport keep their values. FToolchain is emptied, so it must be set again before
// ApplyCoreRecords, which chooses its way by it.
void TEmbeddedMemories::Clear() {
    FRecords.clear();
    FBusTypes.clear();
    FToolchain.clear();
}

// Removes the records and the list entry together, so no record is left on a bus type that the
// list has dropped.
void TEmbeddedMemories::RemoveBusType(const QString& BusType) {
    std::erase_if(FRecords,
                  [&](const TEmbeddedMemoryPtr& r) { return SameRecordText(r->GetBusType(), BusType); });
    FBusTypes.removeIf([&](const QString& bus) { return SameRecordText(bus, BusType); });
}

void TEmbeddedMemories::RemoveOtherKinds() {
    std::erase_if(FRecords, [&](const TEmbeddedMemoryPtr& r) { return r->GetKind() != FKind; });
}

// For tool chain index 3 or 1, the first "nvram" record is a template: each line that matches
// appends a clone of it, and the template goes if there was at least one. With three lines of
// which two match, one record becomes two. For other tool chains each line is offered to the
// records in order until one accepts it.
void TEmbeddedMemories::ApplyCoreRecords(const QStringList& Lines) {
    const int toolchain = GetToolchainIndex(FToolchain);
    if (toolchain == 3 || toolchain == 1) {
        TEmbeddedMemoryPtr first;
        for (const TEmbeddedMemoryPtr& record : FRecords)
            if (SameRecordText(record->GetUsageType(), QStringLiteral("nvram"))) {
                first = record;
                break;
            }
        if (!first) return;
        // Matching works on a clone so that the template stays unchanged for the next line. A
        // fresh clone is made only after the current one has gone into the list.
        TEmbeddedMemoryPtr candidate = first->Clone();
        bool appended = false;
        for (const QString& line : Lines) {
            if (!candidate->MatchNonRamRecord(line)) continue;
            candidate->SetMatchedComponent(candidate->Name());
            FRecords.push_back(candidate);
            appended = true;
            candidate = first->Clone();
        }
        // With no match the template stays, so the list does not lose its non-volatile memory.
        if (appended) Remove(first.Get());
        return;
    }
    for (const QString& line : Lines)
        for (const TEmbeddedMemoryPtr& record : FRecords)
            if (record->MatchCoreRecord(line)) break;
}

TEmbeddedMemoryPtr TEmbeddedMemories::FindMappedIO() const {
    for (const TEmbeddedMemoryPtr& record : FRecords)
        if (record->GetMappedIO()) return record;
    return nullptr;
}

TEmbeddedMemoryPtr FindMappedIOOf(const TEmbeddedMemories& Memories) {
    return Memories.FindMappedIO();
}

// Target gets the same record objects, so a change through either list shows in both. It is not
// cleared first, and its bus types are not extended.
void TEmbeddedMemories::GetNonVolatileMemories(TEmbeddedMemories& Target) const {
    for (const TEmbeddedMemoryPtr& record : FRecords)
        if (SameRecordText(record->GetUsageType(), QStringLiteral("nvram"))) Target.Add(record);
}

// Usage names are translated only when physical memory becomes a core record: "pflash" turns into
// "rom" and "memperipheral" into "reserved ram", while other usages stay.
void TEmbeddedMemories::ConvertToKind() {
    for (const TEmbeddedMemoryPtr& record : FRecords) {
        if (FKind == eRecordKind_KorvoCore && record->GetKind() == eRecordKind_PhysicalMemory) {
            const QString usage = record->GetUsageType();
            if (SameRecordText(usage, QStringLiteral("asp")) ||
                SameRecordText(usage, QStringLiteral("pflash")))
                record->SetUsageType(QStringLiteral("rom"));
            else if (SameRecordText(usage, QStringLiteral("memperipheral")))
                record->SetUsageType(QStringLiteral("reserved ram"));
        }
        // Comes after the translation, which needs to see the old kind.
        record->SetKind(FKind);
    }
}

// Replaces records and bus types but leaves FToolchain alone. Lines without a name or bus type, or
// of another kind, are skipped silently, so one text can hold the records of several lists.
void TEmbeddedMemories::LoadFromLines(const QStringList& Lines) {
    FRecords.clear();
    FBusTypes.clear();
    for (const QString& line : Lines) {
        TParameterList parameters;
        parameters.SetState_FromString(line);
        const QString kindName = RecordValue(parameters, "Record");
        if (SameRecordText(kindName, QStringLiteral("CODE_EXPORT"))) {
            // Reset for each such line, so the last one decides: "ExportType=0,1" sets both bits,
            // and items other than 0 and 1 are ignored. With no such line the earlier flags stay.
            FCodeExport = 0;
            for (const QString& item :
                 RecordValue(parameters, "ExportType").split(u',', Qt::SkipEmptyParts)) {
                const QString bit = item.trimmed();
                if (bit == u"0") FCodeExport |= eCodeExport_Bit0;
                if (bit == u"1") FCodeExport |= eCodeExport_Bit1;
            }
            continue;
        }
        const QString name = RecordValue(parameters, "ComponentDesignator");
        const QString bus = RecordValue(parameters, "Memory_BusType");
        if (name.isEmpty() || bus.isEmpty()) continue;
        const uint8_t kind = GetRecordKindFromName(kindName);
        if (kind != FKind) continue;
        TEmbeddedMemoryPtr record = NewEmbeddedMemory();
        record->SetKind(kind);
        record->SetName(UnescapeRecordValue(name));
        record->SetBusType(UnescapeRecordValue(bus));
        record->LoadFromParameters(parameters);
        FRecords.push_back(record);
        AddBusType(record->GetBusType());
    }
}

// Clones the records, so the two lists can be changed independently afterwards. The kind is taken
// over too.
void TEmbeddedMemories::Assign(const TEmbeddedMemories& Other) {
    // Without this, assigning a list to itself would clear the records before they could be
    // cloned.
    if (&Other == this) return;
    FRecords.clear();
    for (const TEmbeddedMemoryPtr& record : Other.FRecords)
        FRecords.push_back(record->Clone());
    FBusTypes = Other.FBusTypes;
    FKind = Other.FKind;
    FCodeExport = Other.FCodeExport;
    FToolchain = Other.FToolchain;
}

const QString& TEmbeddedMemories::GetBusType(int Index) const {
    if (Index < 0 || Index >= FBusTypes.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FBusTypes[Index];
}

TEmbeddedMemoryPtr TEmbeddedMemories::FindByName(const QString& Name) const {
    for (const TEmbeddedMemoryPtr& record : FRecords)
        if (SameRecordText(record->Name(), Name)) return record;
    return nullptr;
}

void TEmbeddedMemories::RemoveList(const TEmbeddedMemoryList& Records) {
    for (const TEmbeddedMemoryPtr& record : Records)
        Remove(record.Get());
}

// Calls Record only for its range check, which throws before erase could get an iterator outside
// the vector.
void TEmbeddedMemories::Delete(int Index) {
    Record(Index);
    FRecords.erase(FRecords.begin() + Index);
}

// Compares pointers, not contents, so a clone with the same values stays. FBusTypes is left as it
// is, even if the last record of a bus type goes.
void TEmbeddedMemories::Remove(const TEmbeddedMemory* Record) {
    std::erase_if(FRecords, [&](const TEmbeddedMemoryPtr& r) { return r.Get() == Record; });
}

// Size and then name settle equal addresses. The sort is not stable, so without them records at
// the same address could change places between calls.
void TEmbeddedMemories::SortByAddress() {
    QuickSort(FRecords, [](TEmbeddedMemory& A, TEmbeddedMemory& B) {
        if (A.GetAddress() != B.GetAddress()) return A.GetAddress() < B.GetAddress() ? -1 : 1;
        if (A.GetSize() != B.GetSize()) return A.GetSize() < B.GetSize() ? -1 : 1;
        return A.Name().compare(B.Name(), Qt::CaseSensitive);
    });
}

// Negative means that NameA comes first, and zero that neither has precedence. Only the first 255
// characters count, in lower case. Example: ".text.*" and ".text*" are both class 4; after the
// common ".text" is cut, ".*" is still class 4 but "*" is class 6, so the result is -2 and the
// narrower pattern comes first.
int CompareSectionPatterns(const QString& NameA, const QString& NameB) {
    const QString a = NameA.left(255).toLower();
    const QString b = NameB.left(255).toLower();
    qsizetype start = 0;
    qsizetype endA = a.size();
    qsizetype endB = b.size();
    for (;;) {
        const int classA = PatternClass(a, start, endA);
        const int classB = PatternClass(b, start, endB);
        if (classA != classB) return classA - classB;
        if (classA == 1 || classA == 6) return 0;
        if (classA == 5) return Sign((endA - start) - (endB - start));
        // Cuts the common text before the first asterisk. Different letters there end the
        // comparison with 0: ".data*" and ".bss*" have no order between them. Each pass through
        // here or the suffix loop cuts at least one character or returns, so the outer loop ends.
        if (classA == 2 || classA == 4) {
            while (start < endA && start < endB && a[start] != u'*' && b[start] != u'*') {
                if (a[start] != b[start]) return 0;
                ++start;
            }
        }
        // The same from the right, for patterns with text after their last asterisk. Class 2 goes
        // through both loops, so "a*b" against "a*b" shrinks to "*" on both sides and gives 0.
        if (classA == 2 || classA == 3) {
            while (endA > start && endB > start && a[endA - 1] != u'*' && b[endB - 1] != u'*') {
                if (a[endA - 1] != b[endB - 1]) return 0;
                --endA;
                --endB;
            }
        }
        if (start >= endA || start >= endB) return Sign(endB - endA);
    }
}

// Groups the records by rising kind. Names are compared only between section records, where exact
// names must come ahead of the patterns that could also cover them.
void TEmbeddedMemories::SortForLayout() {
    QuickSort(FRecords, [](TEmbeddedMemory& A, TEmbeddedMemory& B) {
        if (A.GetKind() != B.GetKind()) return A.GetKind() < B.GetKind() ? -1 : 1;
        if (A.GetKind() != eRecordKind_Section) return 0;
        return CompareSectionPatterns(A.Name(), B.Name());
    });
}

// Lines of other kinds pass through in their order, followed by the export line and then this
// list's records. Empty stored text with no flags and no records gives just "Record=CODE_EXPORT |
// ExportType=" and a newline.
QString TEmbeddedMemories::MergeIntoText(const QString& StoredText) const {
    QStringList lines = StoredText.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    // Removes the empty lines that splitting leaves at the end, which would otherwise stand
    // between the old lines and the new ones.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const auto codeExport = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
        return l.contains(QLatin1String("CODE_EXPORT"));
    });
    if (codeExport != lines.end()) lines.erase(codeExport);
    lines << CodeExportLine(FCodeExport);
    const QString ownKind = GetRecordKindName(FKind);
    // Drops the previous lines of this kind, so saving twice does not double the records and
    // deleted ones do not come back.
    lines.removeIf([&](const QString& line) {
        TParameterList parameters;
        parameters.SetState_FromString(line);
        return SameRecordText(RecordValue(parameters, "Record"), ownKind);
    });
    // Bus layout records are held in memory only and never reach the text.
    for (const TEmbeddedMemoryPtr& record : FRecords)
        if (record->GetKind() != eRecordKind_BusLayoutInfo) lines << record->GetRecordText();
    QString result;
    for (const QString& line : lines)
        result += line + u'\n';
    return result;
}

QString TEmbeddedMemories::MergeIntoStoredText(const QString& EscapedText) const {
    return EscapeParameterText(MergeIntoText(UnescapeParameterText(EscapedText)));
}

// Reads the option afresh before merging, so what lists of other kinds have saved in the meantime
// is kept.
void TEmbeddedMemories::SaveToProject(const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IOptionsStorage> options = OptionsOf(Project);
    if (!options)
        throw Exception(QStringLiteral("The memory configuration cannot be saved without a project"));
    const QString merged = MergeIntoStoredText(StoredOption(Project));
    options->ModifyExternalParameter(QLatin1String(cMemoryConfigurationSection),
                                     QLatin1String(cMemoryConfigurationKey), merged);
    // LoadFromProject prefers legacy settings, so any left behind would hide the text just saved.
    // They go only after the new text is written, so an exception before that leaves them in
    // place.
    RemoveLegacyMemorySettings(Project, FKind);
}

} // namespace atlasdesk
