/*
 * Carries an FPGA design's results to where they are used: pin constraints go onto the top
 * document's ports and into its open schematic, and processor memories, options and header files
 * go into the embedded projects of the design's cores. AfterCompile adds the configurations to the
 * project structure and then runs UpdateEmbeddedProjects, which reads cores, ASP components and
 * configurations back from that structure. Memory settings travel as the Memory_Configuration
 * text, escaped when written to a schematic component and unescaped into record lines when read.
 * The memory model itself is reached through GLink, which may be null.
 */
#include "atlasdesk/projects/FPGAProject.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/embedded/EmbeddedMemory.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/EmbeddedProjectLink.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "atlasdesk/readers/Constraints.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/ToolchainInterfaces.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/util/RT_BusNames.h"

namespace atlasdesk {

namespace {

// Whoever installs a link must remove it before destroying it, since this plain pointer would
// otherwise dangle. Each user below tests it for null and leaves its memory step out.
IEmbeddedProjectLink* GLink = nullptr;

const QString cPinNumber = QStringLiteral("FPGA_PINNUM");
const QString cPinNumberOld = QStringLiteral("PINNUM");
// The port parameter whose schematic text shows the pin number. A port without it shows the number
// in its cross reference instead.
const QString cPinNumberDisplay = QStringLiteral("PinNumberDisplay");
const QString cKorvoCore = QStringLiteral("KORVO_CORE");
const QString cAspComponent = QStringLiteral("ASP_COMPONENT");
const QString cDefaultOptions = QStringLiteral("DefaultOptions");
const QString cCHCOptions = QStringLiteral("CHCOptions");

// NAME[a..b] of a target id; false for a plain name or a range that is not numeric.
bool SplitBusTarget(const QString& TargetId, QString& Name, int32_t& A, int32_t& B) {
    // "LED[7..0]" gives the name LED with A = 7 and B = 0; the written order is kept because
    // SliceBusConstraintValue depends on it. Negative bounds are refused. The outputs mean
    // something only when the answer is true.
    QString from, to;
    if (!GetBusPrefixAndRangeFromString(TargetId, Name, from, to)) return false;
    Name = Name.trimmed();
    bool fromNumber = false, toNumber = false;
    A = from.trimmed().toInt(&fromNumber);
    B = to.trimmed().toInt(&toNumber);
    return fromNumber && toNumber && A >= 0 && B >= 0;
}

// A comma list with '"' quoting.
QStringList SplitCommaList(const QString& Text) {
    // Commas inside quotes do not split, and a doubled quote inside quotes stands for one quote
    // character: "a,b",c gives the two entries a,b and c.
    QStringList entries;
    QString entry;
    bool quoted = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'"') {
            if (quoted && i + 1 < Text.size() && Text[i + 1] == u'"') {
                entry += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == u',' && !quoted) {
            entries << entry.trimmed();
            entry.clear();
        } else {
            entry += c;
        }
    }
    // The last entry has no comma behind it, so it is added here. Empty text therefore gives one
    // empty entry and not an empty list, which SliceBusConstraintValue needs when it calls
    // entries.last().
    entries << entry.trimmed();
    return entries;
}

// The index range of a port or label: its numeric range, its element's index, or none.
bool ObjectRange(const TNetItem& Item, int32_t& C, int32_t& D) {
    // A range given by value wins over a single index. C and D keep the order of the two range
    // values, and a single element such as index 5 becomes the range 5..5. On false both are left
    // untouched.
    if (Item.GetRangeDefinedByValue()) {
        C = Item.BusRangeValue1;
        D = Item.BusRangeValue2;
        return true;
    }
    if (Item.BusIndex >= 0) {
        C = D = Item.BusIndex;
        return true;
    }
    return false;
}

// Presence decides, not content: a pin parameter with an empty value also counts. PinNumberOf
// answers empty text in both cases, so callers use this test to tell them apart.
bool HasPinNumber(const TConnective& Object) {
    return Object.FindParameter(cPinNumber) || Object.FindParameter(cPinNumberOld);
}

QString PinNumberOf(const TConnective& Object) {
    if (const TParameter* parameter = Object.FindParameter(cPinNumber)) return parameter->Value;
    if (const TParameter* parameter = Object.FindParameter(cPinNumberOld)) return parameter->Value;
    return QString();
}

// The net items of the document of a kind, each once, in net order.
std::vector<TNetItem*> ItemsOfKind(TSourceDocument& Document, int32_t Kind) {
    std::vector<TNetItem*> items;
    // Should an item turn up in several nets or in both lists, the set keeps it to one entry;
    // otherwise ApplyGroup would give it the same constraints twice and a port could be reported
    // twice.
    QSet<const TNetItem*> seen;
    for (const TConnectiveList* list : {&Document.Nets, &Document.HarnessNets})
        for (int32_t n = 0; n < list->GetCount(); ++n)
            if (auto* net = static_cast<TNet*>(list->GetItem(n)))
                for (TNetItem* item : net->AllNetItems)
                    if (item->ObjectId == Kind && !seen.contains(item)) {
                        seen.insert(item);
                        items.push_back(item);
                    }
    return items;
}

// Copies the group's constraints onto Object when the target id equals the object's id, or when
// the target is a bus range that holds the object's whole range. Anything else leaves the object
// unchanged.
void ApplyGroup(const TConstraintGroup& Group, TNetItem& Object) {
    QString name;
    int32_t a = 0, b = 0;
    const bool bus = SplitBusTarget(Group.TargetId, name, a, b);
    int32_t c = 0, d = 0;
    const bool ranged = ObjectRange(Object, c, d);
    bool matches = SameText(Group.TargetId.trimmed(), Object.Id.trimmed());
    // Comparing the lower and upper ends makes the direction of either range irrelevant. Target
    // D[7..0] takes in an object with prefix D and range 0..3 or index 5, but not one with range
    // 4..8, because a partial overlap is no match.
    if (!matches && bus && ranged)
        matches = SameText(Object.BusPrefix, name) && std::min(c, d) >= std::min(a, b) &&
                  std::max(c, d) <= std::max(a, b);
    if (!matches) return;
    for (int32_t i = 0; i < Group.GetConstraintCount(); ++i) {
        const TConstraint* constraint = Group.GetConstraint(i);
        if (!constraint) continue;
        // The changes below are made to the object's copy, so the group can be applied to the next
        // object with its full value.
        TParameter* copy = Object.AddParameterCopy(*constraint);
        if (!copy) continue;
        if (SameText(constraint->Name, QStringLiteral("Clock_Buffer")))
            copy->Kind = eParameterKind_Boolean;
        else if (bus && ranged)
            copy->Value = SliceBusConstraintValue(constraint->Name, constraint->Value, Group.TargetId, c, d);
    }
}

// The open schematic of a document, when the editor has it.
InterfacePtr<ISch_Document> OpenSheetOf(const TSourceDocument& Document) {
    // Looks only at documents that are already open, so showing pin numbers does not open a sheet.
    // FindSchComponent, by contrast, opens the sheets it has to search.
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    const InterfacePtr<IClient> client = Client();
    if (!server || !client) return nullptr;
    const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(Document.FullPath());
    if (!open || !SameText(open->GetKind(), QStringLiteral("SCH"))) return nullptr;
    return server->GetSchDocumentByPath(Document.FullPath());
}

template <class T> InterfacePtr<T> SchObjectOf(const InterfacePtr<IInterface>& Handle) {
    InterfacePtr<T> object;
    if (Handle) Supports(Handle, object);
    return object;
}

// Shared by ShowPinDisplay and ClearPinDisplay. The number goes into the port's display parameter
// when the schematic has that object, else into the port's cross reference. Clearing only blanks
// display parameters and leaves cross references as they are.
void SetPinText(TSourceDocument* Document, bool Clear) {
    if (!Document) return;
    const InterfacePtr<ISch_Document> sheet = OpenSheetOf(*Document);
    if (!sheet) return;
    for (TNetItem* port : ItemsOfKind(*Document, eIdPort)) {
        const TParameter* display = port->FindParameter(cPinNumberDisplay);
        if (Clear && !display) continue;
        const QString pin = Clear ? QString() : PinNumberOf(*port);
        // A port without a pin parameter is skipped here and not blanked, which is why
        // ApplyConfiguration clears the display before showing it.
        if (!Clear && !HasPinNumber(*port)) continue;
        if (display)
            if (const auto parameter = SchObjectOf<ISch_Parameter>(display->SCHObjectHandle)) {
                parameter->SetState_Text(pin);
                continue;
            }
        if (Clear) continue;
        if (const auto schPort = SchObjectOf<ISch_Port>(port->SCHObjectHandle))
            schPort->SetState_CrossRef(pin);
    }
    sheet->GraphicallyInvalidate();
}

bool IsDesignator(const InterfacePtr<ISch_BasicContainer>& Object) {
    InterfacePtr<ISch_Designator> designator;
    return Supports(Object, designator);
}

// Empty or unknown text is not False, so a switch read through this stays on until False is
// written, in any case.
bool IsFalseText(const QString& Text) {
    return SameText(Text.trimmed(), QStringLiteral("False"));
}

// The processor's memories ("MEMORY") and peripherals ("PERIPHERAL") in a software-platform
// document: each entry the document has gets its base address, a peripheral an
// "INTERRUPT<n>" (from 1) with the number of each interrupt it uses, and the shared memory
// and flash controllers their kind.
void FillStackEntries(IEmbeddedStack& Stack, const QStringList& Records) {
    // Both kinds are read from the same record lines, one list per kind. The stack document files
    // KorvoCore records under its MEMORY entries and peripheral records under PERIPHERAL.
    for (const uint8_t kind : {uint8_t(eMemoryKind_KorvoCore), uint8_t(eMemoryKind_Peripheral)}) {
        const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(kind);
        list->LoadFromLines(Records);
        const QString entryKind =
            kind == eMemoryKind_Peripheral ? QStringLiteral("PERIPHERAL") : QStringLiteral("MEMORY");
        QStringList names;
        for (int32_t i = 0; i < Stack.GetEntryCount(entryKind); ++i)
            names << Stack.GetEntryName(entryKind, i);
        for (const TEmbeddedMemoryPtr& record : list->Records()) {
            const QString name = record->Name();
            // Only entries the document already lists are filled; a record without a matching name
            // adds nothing.
            if (!names.contains(name, Qt::CaseInsensitive)) continue;
            Stack.SetEntryValue(entryKind, name, QStringLiteral("BASEADDRESS"),
                                QStringLiteral("0x") + QString::number(record->GetAddress(), 16).toUpper());
            const QString usage = record->GetUsageType();
            if (SameText(usage, QStringLiteral("memperipheral")))
                Stack.SetEntryValue(entryKind, name, QStringLiteral("CONTROLLER"),
                                    QStringLiteral("USB_WB_SHARED_MEM_CTRL"));
            else if (SameText(usage, QStringLiteral("pflash")))
                Stack.SetEntryValue(entryKind, name, QStringLiteral("CONTROLLER"),
                                    QStringLiteral("FLASH_WB_SHARED_MEM_CTRL"));
            if (kind != eMemoryKind_Peripheral) continue;
            // The entries are numbered without gaps while the value keeps the bit position: a mask
            // of 0x12 has bits 1 and 4 set and gives INTERRUPT1 = 1 and INTERRUPT2 = 4.
            const uint32_t used = record->Interrupts().GetUsedMask();
            int32_t n = 0;
            for (int32_t bit = 0; bit < 32; ++bit)
                if (used & (1u << bit))
                    Stack.SetEntryValue(entryKind, name, QStringLiteral("INTERRUPT%1").arg(++n),
                                        QString::number(bit));
        }
    }
}

} // namespace

// Handing back the previous link lets a caller install its own for a while and then restore the
// old one.
IEmbeddedProjectLink* SetEmbeddedProjectLink(IEmbeddedProjectLink* Link) {
    return std::exchange(GLink, Link);
}

IEmbeddedProjectLink* EmbeddedProjectLink() {
    return GLink;
}

// Kinds count from 1 and the table from 0, so kind 3 reads names[2], and 0 or 7 gives empty text.
// The table must keep the order of TEmbeddedMemoryKind. UpdateEmbeddedProject builds option keys
// from these names, so changing one cuts projects off from their stored switches.
QString EmbeddedMemoryKindName(int32_t Kind) {
    static const char* const names[] = {"BUS_LAYOUT_INFO", "PHYSICAL_MEMORY", "KORVO_CORE",
                                        "RESERVED_AREA",   "SECTION",         "PERIPHERAL"};
    return Kind >= 1 && Kind <= 6 ? QLatin1String(names[Kind - 1]) : QString();
}

// Cuts a whole bus's comma list down to the bits C..D of one object. For target D[3..0] with value
// P1,P2,P3,P4, P1 belongs to bit 3; bits 1..0 are entries 2 and 3, so the result is P3,P4. For
// target D[0..3] the same list starts at bit 0, and bits 0..1 give P1,P2. A target without a
// numeric range returns the value unchanged.
QString SliceBusConstraintValue(const QString& ConstraintName, const QString& Value, const QString& TargetId,
                                int32_t C, int32_t D) {
    QString name;
    int32_t a = 0, b = 0;
    if (!SplitBusTarget(TargetId, name, a, b)) return Value;
    QStringList entries = SplitCommaList(Value);
    const int32_t width = std::abs(a - b) + 1;
    const bool pin = SameText(ConstraintName, cPinNumber);
    // A short list is filled up to the bus width before any reversal, so the filling falls on the
    // bits written last. Pins get empty entries, because one pin cannot serve two bits; other
    // constraints repeat their last entry, so a single value covers the whole bus.
    while (entries.size() < width)
        entries << (pin ? QString() : entries.last());
    while (entries.size() > width)
        entries.removeLast();
    // Entry i belongs to bit max(a, b) - i.
    if (a < b) std::reverse(entries.begin(), entries.end());
    const int32_t high = std::max(a, b);
    QStringList output;
    // Walks from the high bit down, the order the entries are in by now. A bit outside the
    // target's range yields an empty entry, since value() answers a default for a bad index.
    for (int32_t k = std::max(C, D); k >= std::min(C, D); --k)
        output << entries.value(high - k);
    // Puts the result in the object's own direction, so its first entry belongs to bit C.
    if (C < D) std::reverse(output.begin(), output.end());
    return output.join(u',');
}

// Builds the memory records from the structure for a core without a stored memory configuration:
// the core's own text first, then the extra memory of an MRW3000, then the records of its child
// cores.
QStringList KorvoCoreMemoryRecords(const TProjectStructureItem& Item,
                                   const std::vector<TProjectStructureItem*>& Cores) {
    QStringList records{Item.GetText()};
    if (Item.GetParameter(QStringLiteral("LibraryReference")).contains(QLatin1String("MRW3000"))) {
        if (Item.HasParameter(QStringLiteral("Memory_ExtraMem"))) {
            const QString depth = Item.GetParameter(QStringLiteral("Memory_ExtraMem"));
            // The second record starts at the depth plus 65537: a depth of 4096 gives 69633, or
            // 0x11001. The depth is read in 64 bits, so the sum does not wrap at 32 bits.
            bool ok = false;
            const qint64 n = depth.toLongLong(&ok);
            records << QStringLiteral(
                           "Record=KORVO_CORE | ComponentDesignator=MRW3000_ExtraMem | Memory_Depth=") +
                           depth + QStringLiteral("|ProgramDownloadAddress=0x10000");
            // A depth that is not a number gives no download address rather than a wrong one.
            if (ok)
                records << QStringLiteral(
                               "Record=KORVO_CORE | ComponentDesignator=xram | Memory_UsageType=ram | "
                               "ProgramDownloadAddress=") +
                               QString::number(n + 65537);
        }
    }
    // Children are numbered from 1 and the first missing number ends the search, so with
    // ChildCore1 and ChildCore3 alone only the first is taken. A child name that fits no core adds
    // no record.
    for (int k = 1;; ++k) {
        const QString key = QStringLiteral("ChildCore%1").arg(k);
        if (!Item.HasParameter(key)) break;
        const QString child = Item.GetParameter(key);
        for (const TProjectStructureItem* core : Cores)
            if (SameText(core->GetParameter(QStringLiteral("ComponentDesignator")), child))
                records << core->GetText();
    }
    return records;
}

// Language 1 writes a C header with an include guard; any other number writes assembler text with
// ";" comments, without a guard and without the Defines. Both rulers are 80 characters wide, and
// every line, the last included, ends in CR LF.
QString MakeEmbeddedHeaderText(int32_t Language, const QString& FileName, const QStringList& Definitions,
                               const QStringList& Defines) {
    const bool c = Language == 1;
    const QString dotted =
        c ? QStringLiteral("//") + QString(78, u'.') : QStringLiteral(";") + QString(79, u'.');
    const QString comment = c ? QStringLiteral("//") : QStringLiteral(";");
    // Only the file name counts, not its folder: hardware.h gives the guard __HARDWARE_H__.
    QString guard = QFileInfo(FileName).fileName().toUpper();
    guard.replace(u'.', u'_');
    guard = QStringLiteral("__") + guard + QStringLiteral("__");
    QStringList lines{dotted, comment + QStringLiteral(" Automatically generated header file."),
                      comment + QStringLiteral(" This file should not be edited."), dotted, QString()};
    if (c) lines << QStringLiteral("#ifndef ") + guard << QStringLiteral("#define ") + guard << QString();
    lines << Definitions;
    if (c && !Defines.isEmpty()) {
        lines << dotted;
        lines << Defines;
        lines << dotted;
    }
    if (!Definitions.isEmpty() && c) {
        if (!lines.last().isEmpty()) lines << QString();
        lines << QStringLiteral("#endif // ") + guard;
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Blank lines and carriage returns do not count, but order, case and other spacing do.
// WriteHeaderFiles uses this to leave an equal file alone, which also keeps its modification time.
bool SameHeaderText(const QString& A, const QString& B) {
    const auto lines = [](const QString& Text) {
        QStringList kept;
        for (const QString& line : Text.split(u'\n'))
            if (!line.trimmed().isEmpty()) kept << QString(line).remove(u'\r');
        return kept;
    };
    return lines(A) == lines(B);
}

// ---------------------------------------------------------------- the project

TFPGAProject::TFPGAProject()
    : TAbstractVHDLProject(eIdProjectFPGA) {
    ForceOptions();
    // ApplyConfiguration submits the auto-assigned pin violation for each port without a pin
    // parameter; at this level it counts as fatal.
    ErrorLevels[size_t(eError_UnDesignatedPart)] = eErrorLevelFatal;
    ErrorLevels[size_t(eError_AutoAssignedPin)] = eErrorLevelFatal;
}

// Fixes the three net naming options for FPGA projects. It runs in the constructor and again after
// a load, so values a project file brings along do not stay in force.
void TFPGAProject::ForceOptions() {
    AllowPortNetNames = false;
    AllowSheetEntryNetNames = true;
    NameNetsHierarchically = true;
}

bool TFPGAProject::IsCompileSourceForNetlist(TSourceDocument* Document) {
    return Document && SameText(Document->GetDocumentKind(), QStringLiteral("SCH"));
}

void TFPGAProject::LoadFromFile(const QString& Path) {
    TAbstractVHDLProject::LoadFromFile(Path);
    ImportMemoryConfigurations();
    ForceOptions();
}

// Finds the first component, in document order, whose designator matches in any case. Sheets that
// are not open are opened for the search and stay open afterwards. SheetPath is set only on
// success, and null comes back when there is no schematic server or no match.
InterfacePtr<ISch_Component> TFPGAProject::FindSchComponent(const QString& Designator, QString* SheetPath) {
    const InterfacePtr<IClient> client = Client();
    if (client) client->StartServer(QStringLiteral("SCH"));
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return nullptr;
    for (TSourceDocument* document : LogicalDocuments()) {
        const QString kind = document->GetDocumentKind();
        if (!SameText(kind, QStringLiteral("SCH")) && !SameText(kind, QStringLiteral("CORVANE"))) continue;
        if (client && !client->GetDocumentByPath(document->FullPath()))
            client->OpenDocument(kind, document->FullPath());
        const InterfacePtr<ISch_Document> sheet = server->GetSchDocumentByPath(document->FullPath());
        InterfacePtr<ISch_Iterator> iterator = sheet ? sheet->SchIterator_Create() : nullptr;
        if (!iterator) continue;
        // Returns the iterator to its sheet on every way out of this pass, including the return
        // from inside the search loop.
        struct TGiveBack {
            const InterfacePtr<ISch_Document>& Sheet;
            InterfacePtr<ISch_Iterator>& Iterator;
            ~TGiveBack() { Sheet->SchIterator_Destroy(Iterator); }
        } giveBack{sheet, iterator};
        iterator->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent});
        for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
             object = iterator->NextSchObject()) {
            InterfacePtr<ISch_Component> component;
            if (!Supports(object, component)) continue;
            const InterfacePtr<ISch_Designator> designator = component->GetState_SchDesignator();
            if (designator && SameText(designator->GetState_Text(), Designator)) {
                if (SheetPath) *SheetPath = document->FullPath();
                return component;
            }
        }
    }
    return nullptr;
}

// Writes the configuration into the component's Memory_Configuration parameter, creating it when
// absent, and saves the sheet. False means that the component or server was not found, an existing
// parameter was kept, or creating or saving failed.
bool TFPGAProject::StoreMemoryConfiguration(const QString& Designator, const QString& Configuration,
                                            bool Quiet) {
    QString sheetPath;
    const InterfacePtr<ISch_Component> component = FindSchComponent(Designator, &sheetPath);
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!component || !server) return false;
    InterfacePtr<ISch_Parameter> parameter;
    if (InterfacePtr<ISch_Iterator> iterator = component->SchIterator_Create()) {
        iterator->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eParameter});
        for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object && !parameter;
             object = iterator->NextSchObject())
            // The designator is a parameter of its own kind, never the one looked for.
            if (InterfacePtr<ISch_Parameter> found;
                Supports(object, found) && !IsDesignator(object) &&
                SameText(found->GetState_Name(), QStringLiteral("Memory_Configuration")))
                parameter = found;
        component->SchIterator_Destroy(iterator);
    }
    if (parameter) {
        // A quiet call never replaces an existing parameter and never asks; otherwise the user
        // decides. This comes before the first robot message, so a refusal leaves no undo step
        // behind.
        if (Quiet || InTestMode()) return false;
        if (!ConfirmNoYes(QStringLiteral("Memory configuration already exists in the component ") +
                          Designator + QStringLiteral(". Would you like to override it?")))
            return false;
    }
    const InterfacePtr<ISch_RobotManager> robot = server->GetState_RobotManager();
    const auto send = [&robot](void* Source, uint16_t Message, void* Data) {
        if (robot) robot->SendMessage(Source, nullptr, Message, Data);
    };
    send(nullptr, cRobotStartNotify, nullptr);
    send(nullptr, cRobotStartUndo, nullptr);
    // Closes the notification and undo brackets on every later exit, including a failed creation.
    // Its Send refers to robot, which is declared earlier and therefore outlives it. The save in
    // the return statement runs before this destructor does.
    struct TEnd {
        const std::function<void(void*, uint16_t, void*)> Send;
        ~TEnd() {
            Send(nullptr, cRobotEndNotify, nullptr);
            Send(nullptr, cRobotEndUndo, nullptr);
            Send(nullptr, cRobotRefresh, nullptr);
        }
    } end{send};
    if (!parameter) {
        const InterfacePtr<ISch_BasicContainer> object = server->SchObjectFactory(sch::eParameter, 1);
        if (!object || !Supports(object, parameter)) return false;
        parameter->SetState_Name(QStringLiteral("Memory_Configuration"));
        parameter->SetState_IsHidden(true);
        // The parameter has to belong to the component before the add message names the two, and
        // its text is set afterwards between the modify messages, the same way as for an existing
        // one.
        component->AddSchObject(object);
        send(static_cast<IInterface*>(component.Get()), cRobotAddObject,
             static_cast<IInterface*>(parameter.Get()));
    }
    send(static_cast<IInterface*>(parameter.Get()), cRobotBeginModify, nullptr);
    // Escaped because the text holds several record lines in one parameter value;
    // CoreMemoryRecords undoes this before it splits them.
    parameter->SetState_Text(EscapeParameterText(Configuration));
    send(static_cast<IInterface*>(parameter.Get()), cRobotEndModify, nullptr);
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> open = client ? client->GetDocumentByPath(sheetPath) : nullptr;
    return !open || SaveDocumentStandard(open, QString());
}

// Offers to copy a custom memory configuration from an embedded project onto its core's schematic
// component. Cores that already carry one, cores whose embedded project is not found and projects
// without a custom one are passed over. In test mode the answer is yes without a question.
void TFPGAProject::ImportMemoryConfigurations() {
    IEmbeddedProjectLink* link = EmbeddedProjectLink();
    if (!link) return;
    TProjectStructure& structure = ProjectStructure();
    for (int32_t i = 0; i < structure.GetCount(); ++i) {
        const TProjectStructureItem* core = structure.GetItem(i);
        if (!core || !SameText(core->GetKind(), cKorvoCore) ||
            !core->GetParameter(QStringLiteral("Memory_Configuration")).isEmpty())
            continue;
        TProject* project = SubProjectOfCore(*core);
        if (!project) continue;
        const QString custom = link->CustomMemoryConfiguration(*project);
        if (custom.isEmpty()) continue;
        const QString designator = core->GetParameter(QStringLiteral("ComponentDesignator"));
        const bool yes =
            InTestMode() ||
            ConfirmNoYes(
                QStringLiteral(
                    "This is a new feature. A custom memory configuration has been detected in your "
                    "embedded project ") +
                project->GetFullPath() +
                QStringLiteral(". Would you like to import the information into your schematic component ") +
                designator +
                QStringLiteral("? If you have special memory configuration, choosing No might cause "
                               "compilation of the embedded project to fail."));
        if (yes) StoreMemoryConfiguration(designator, custom, true);
    }
}

// Puts the named configuration's constraints on the ports and net labels of the top document, the
// physical one unless UseTopLevel is set or there is none. An unknown configuration, one without
// constraint groups or a missing logical top document leaves everything as it was.
void TFPGAProject::ApplyConfiguration(const QString& ConfigurationName, bool UseTopLevel) {
    TConfiguration* configuration = FindConfigurationByName(ConfigurationName);
    if (!configuration || configuration->GetConstraintGroupCount() == 0 || !TopLevelLogicalDocument) return;
    TSourceDocument* target =
        UseTopLevel || !TopLevelPhysicalDocument ? TopLevelLogicalDocument : TopLevelPhysicalDocument;
    const std::vector<TNetItem*> ports = ItemsOfKind(*target, eIdPort);
    for (int32_t g = 0; g < configuration->GetConstraintGroupCount(); ++g) {
        const TConstraintGroup* group = configuration->GetConstraintGroup(g);
        if (!group) continue;
        if (group->TargetKind == eIdPort) {
            for (TNetItem* port : ports)
                ApplyGroup(*group, *port);
        } else if (group->TargetKind == eIdNetLabel) {
            for (TNetItem* item : ItemsOfKind(*target, group->TargetKind))
                ApplyGroup(*group, *item);
        }
    }
    // Must follow the groups, as they are what gives the ports their pin parameters; run earlier,
    // it would report ports that a constraint is about to place.
    for (TNetItem* port : ports)
        if (!HasPinNumber(*port))
            SubmitViolationOfClass(QStringLiteral("TViolation_AutoAssignedPin"), target,
                                   {{port}, {}, {}, {}});
    // Clearing first removes the text of ports that no longer have a pin, which showing alone
    // would leave in place.
    ClearPinDisplay(target);
    ShowPinDisplay(target);
}

void TFPGAProject::ShowPinDisplay(TSourceDocument* Document) {
    SetPinText(Document, false);
}

void TFPGAProject::ClearPinDisplay(TSourceDocument* Document) {
    SetPinText(Document, true);
}

void TFPGAProject::AfterCompile() {
    // The configurations have to be in the structure before UpdateEmbeddedProjects runs, since it
    // takes the device names for the embedded projects from these items.
    for (int32_t i = 0; i < GetConfigurationCount(); ++i)
        if (TConfiguration* configuration = GetConfiguration(i))
            if (TProjectStructureItem* item = ProjectStructure().AddItem(QStringLiteral("Configuration"))) {
                item->SetParameter(QStringLiteral("Name"), configuration->Name);
                item->SetParameter(QStringLiteral("DeviceName"), configuration->GetTargetDeviceName());
            }
    UpdateEmbeddedProjects(nullptr);
}

// Collects C defines from the parts of schematic and CORVANE documents. UseInDSF must be exactly
// True and adds the symbol's name; IncludeInDSF is a comma list, so "uart, spi" adds UART and SPI.
// Names that occur on several parts are repeated.
QStringList TFPGAProject::CorvaneDefines() {
    QStringList defines;
    for (TSourceDocument* document : LogicalDocuments()) {
        const QString kind = document->GetDocumentKind();
        if (!SameText(kind, QStringLiteral("SCH")) && !SameText(kind, QStringLiteral("CORVANE"))) continue;
        for (int32_t p = 0; p < document->Parts.GetCount(); ++p) {
            const auto* part = static_cast<TPart*>(document->Parts.GetItem(p));
            if (!part) continue;
            if (const TParameter* use = part->FindParameter(QStringLiteral("UseInDSF"));
                use && use->Value == QLatin1String("True"))
                defines << QStringLiteral("#define ") + part->SymbolReference.toUpper();
            if (const TParameter* include = part->FindParameter(QStringLiteral("IncludeInDSF")))
                for (const QString& entry : include->Value.split(u',', Qt::SkipEmptyParts))
                    defines << QStringLiteral("#define ") + entry.trimmed().toUpper();
        }
    }
    return defines;
}

// Writes hardware.asm and hardware.h beside the embedded project, peripherals before memories. A
// language without definitions gets no file, and a file locked by someone else is reported and
// skipped while the other one is still handled.
void TFPGAProject::WriteHeaderFiles(TProject& Embedded) {
    IEmbeddedProjectLink* link = EmbeddedProjectLink();
    if (!link) return;
    const QString folder = StoredPathFolder(Embedded.GetFullPath());
    const QStringList defines = CorvaneDefines();
    for (int32_t language : {0, 1}) {
        const QString path =
            folder + (language == 0 ? QStringLiteral("hardware.asm") : QStringLiteral("hardware.h"));
        QStringList definitions;
        for (int32_t kind : {eMemoryKind_Peripheral, eMemoryKind_KorvoCore})
            definitions << link->HeaderDefinitions(Embedded, kind, language);
        if (definitions.isEmpty()) continue;
        const QString text = MakeEmbeddedHeaderText(language, path, definitions, defines);
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && SameHeaderText(QString::fromUtf8(existing.readAll()), text))
            continue;
        // Closed before the replacement, because on Windows an open handle can keep the file from
        // being replaced.
        existing.close();
        QString computer, user;
        if (IsFileLockedByOther(path, computer, user)) {
            ShowFileLockedMessage(path, computer, user, eFileOwnershipWarningLevel_Dialog);
            continue;
        }
        SaveFileAtomically(path, text.toUtf8());
        if (!Embedded.ContainsDocumentPath(path)) Embedded.AddSourceDocument(path);
    }
}

// Brings one embedded project in line with its core: memories, header files, processor options and
// ASP options. Asp is null when no ASP component names this core. UpdateEmbeddedProjects brackets
// the call with the option storage's BeginUpdate and EndUpdate.
void TFPGAProject::UpdateEmbeddedProject(TProject& Embedded, const TProjectStructureItem& Core,
                                         const QStringList& Records, const TProjectStructureItem* Asp) {
    TProject_OptionStorage& options = Embedded.OptionStorage();
    const auto set = [&options](const QString& Section, const QString& Key, const QString& Value) {
        options.ModifyExternalParameter(Section, Key, Value);
    };
    const auto remove = [&options](const QString& Section, const QString& Key) {
        options.DeleteExternalParameter(Section, Key);
    };

    // Memories, for kinds 2, 3 and 6; kind 2 follows kind 3's import switch.
    if (IEmbeddedProjectLink* link = EmbeddedProjectLink())
        for (int32_t kind : {eMemoryKind_PhysicalMemory, eMemoryKind_KorvoCore, eMemoryKind_Peripheral}) {
            // Physical memory has no switch of its own here: with
            // AutomaticallyImportFromFPGA_KORVO_CORE set to False both kinds 2 and 3 are left
            // alone, while peripherals follow their own switch. A missing switch means True.
            const int32_t switchKind = kind == eMemoryKind_PhysicalMemory ? eMemoryKind_KorvoCore : kind;
            const QString automatic = options.GetExternalParameterValue(
                QStringLiteral("EDE"),
                QStringLiteral("AutomaticallyImportFromFPGA_") + EmbeddedMemoryKindName(switchKind),
                QStringLiteral("True"));
            if (IsFalseText(automatic)) continue;
            // Memories the embedded project defines itself take precedence over the imported ones.
            // This test concerns kind 3 only; kinds 2 and 6 are still replaced.
            if (kind == eMemoryKind_KorvoCore && link->OwnMemoryCount(Embedded, kind) > 0) continue;
            link->ReplaceMemories(Embedded, kind, Records);
        }
    // Comes after the memories, since the definitions are asked of the same link for the project
    // just updated.
    WriteHeaderFiles(Embedded);

    // Processor options.
    QString parameters = UnescapeParameterText(Core.GetParameter(QStringLiteral("ConfigurationParameters")));
    TProjectStructureItem configuration(QStringLiteral("Parameters"), parameters);
    // Zero means the unit is present. Missing or non-numeric text also reads as 0, so a core
    // without Option_MDU counts as having it.
    const int32_t mdu = configuration.GetParameter(QStringLiteral("Option_MDU")).toInt();
    const int32_t processor = configuration.GetParameter(QStringLiteral("Option_Processor")).toInt();
    const bool withMdu = mdu == 0;
    set(cDefaultOptions, QStringLiteral("Choices_HardwareUnits"),
        withMdu ? QStringLiteral("MultiplyDivideUnit") : QString());
    set(cDefaultOptions, QStringLiteral("MultiplyDivideUnit"),
        withMdu ? QStringLiteral("1") : QStringLiteral("0"));
    static const char* const processors[] = {"ProcNiosIIe", "ProcNiosIIs", "ProcNiosIIf"};
    // Values 5 to 7 select one of the three names, and exactly one flag is set: 6 picks
    // ProcNiosIIs and writes the flags 0, 1, 0. The range test also protects the table index.
    if (processor >= 5 && processor <= 7) {
        set(cDefaultOptions, QStringLiteral("Processor"), QLatin1String(processors[processor - 5]));
        for (int32_t i = 0; i < 3; ++i)
            set(cDefaultOptions, QLatin1String(processors[i]),
                i == processor - 5 ? QStringLiteral("1") : QStringLiteral("0"));
        for (const char* instruction : {"MUL_instr", "MULX_instr", "DIV_instr"}) {
            // The multiply choice names the multiply instruction for both of its forms.
            const QString choice = QLatin1String(instruction) == QLatin1String("DIV_instr")
                                       ? QStringLiteral("DIV_instr")
                                       : QStringLiteral("MUL_instr");
            set(cDefaultOptions, QStringLiteral("Choices_") + QLatin1String(instruction),
                withMdu ? choice : QString());
            set(cDefaultOptions, QLatin1String(instruction),
                withMdu ? QStringLiteral("1") : QStringLiteral("0"));
        }
    } else {
        remove(cDefaultOptions, QStringLiteral("Processor"));
    }

    // C-to-hardware options.
    remove(cCHCOptions, QStringLiteral("ASP_Name"));
    if (Asp) {
        set(cDefaultOptions, QStringLiteral("ASP_Name"),
            Asp->GetParameter(QStringLiteral("BaseComponentDesignator")));
        set(cCHCOptions, QStringLiteral("ASP_Sheet"), Asp->GetParameter(QStringLiteral("DocumentName")));
        set(cCHCOptions, QStringLiteral("ASP_FPGAProject"), GetProjectFileName());
        set(cCHCOptions, QStringLiteral("ASP_Width"),
            Asp->GetParameter(QStringLiteral("Option_ParameterSize")));
        // Only the exact text True turns the hardware on, and the software switch is then left as
        // the project has it. Any other value turns both off.
        if (Asp->GetParameter(QStringLiteral("Option_GenerateHardware")) == QLatin1String("True")) {
            set(cDefaultOptions, QStringLiteral("ASP_Enable"), QStringLiteral("True"));
        } else {
            set(cCHCOptions, QStringLiteral("ASP_Software_Enable"), QStringLiteral("False"));
            set(cDefaultOptions, QStringLiteral("ASP_Enable"), QStringLiteral("False"));
        }
    } else {
        remove(cCHCOptions, QStringLiteral("ASP_Width"));
        set(cDefaultOptions, QStringLiteral("ASP_Enable"), QStringLiteral("False"));
        set(cCHCOptions, QStringLiteral("ASP_Software_Enable"), QStringLiteral("False"));
    }
}

// A stored configuration wins: the link first reconciles it with the embedded project while it is
// still escaped, then it is unescaped and split into lines. When there is none, or reconciling
// leaves nothing, the records are built from the structure.
QStringList TFPGAProject::CoreMemoryRecords(TProject& Embedded, const TProjectStructureItem& Core,
                                            const std::vector<TProjectStructureItem*>& Cores) {
    QString memory = Core.GetParameter(QStringLiteral("Memory_Configuration"));
    if (IEmbeddedProjectLink* link = EmbeddedProjectLink(); link && !memory.isEmpty())
        memory = link->ReconcileMemoryConfiguration(
            Embedded, Core.GetParameter(QStringLiteral("ComponentDesignator")), memory);
    return !memory.isEmpty() ? UnescapeParameterText(memory).split(u'\n', Qt::SkipEmptyParts)
                             : KorvoCoreMemoryRecords(Core, Cores);
}

// Opens the software-platform document in the editor and fills it from every core whose embedded
// project contains it. Should several cores qualify, the later one overwrites values they share.
// True means at least one core filled it; the document is not saved here.
bool TFPGAProject::FillEmbeddedStack(const QString& DocumentPath) {
    TProjectStructure& structure = ProjectStructure();
    std::vector<TProjectStructureItem*> cores;
    for (int32_t i = 0; i < structure.GetCount(); ++i)
        if (TProjectStructureItem* item = structure.GetItem(i); item && SameText(item->GetKind(), cKorvoCore))
            cores.push_back(item);
    const InterfacePtr<IClient> client = Client();
    bool filled = false;
    for (TProjectStructureItem* core : cores) {
        const QString subPath = core->GetParameter(QStringLiteral("SubProjectPath"));
        TProject* project =
            subPath.isEmpty() ? nullptr : FindProjectByPath(ExpandStoredPath(GetFullPath(), subPath));
        if (!project || project == this || !project->ContainsDocumentPath(DocumentPath) || !client) continue;
        const InterfacePtr<IServerDocument> document =
            client->OpenDocument(QStringLiteral("EmbeddedStack"), DocumentPath);
        const InterfacePtr<IEmbeddedStack> stack = QueryInterfacePtr<IEmbeddedStack>(document.Get());
        if (!stack) continue;
        FillStackEntries(*stack, CoreMemoryRecords(*project, *core, cores));
        filled = true;
    }
    return filled;
}

// Null when the core names no project, when the project is not found, or when the path leads back
// to this project, which must not be updated as its own embedded project.
TProject* TFPGAProject::SubProjectOfCore(const TProjectStructureItem& Core) {
    const QString subPath = Core.GetParameter(QStringLiteral("SubProjectPath")).trimmed();
    if (subPath.isEmpty()) return nullptr;
    TProject* project = FindProjectByPath(ExpandStoredPath(GetFullPath(), subPath));
    return project == this ? nullptr : project;
}

// The reverse of SubProjectOfCore: the designator of the first core that uses the project, or
// empty text when none does.
QString TFPGAProject::CoreOfEmbeddedProject(const TProject& Embedded) {
    TProjectStructure& structure = ProjectStructure();
    for (int32_t i = 0; i < structure.GetCount(); ++i)
        if (TProjectStructureItem* item = structure.GetItem(i);
            item && SameText(item->GetKind(), cKorvoCore) && SubProjectOfCore(*item) == &Embedded)
            return item->GetParameter(QStringLiteral("ComponentDesignator"));
    return QString();
}

// With null, every core's embedded project gets the full update. With a project given, only that
// one receives its memory records through the link, and no options or header files are written.
void TFPGAProject::UpdateEmbeddedProjects(TProject* Embedded) {
    ImportMemoryConfigurations();
    TProjectStructure& structure = ProjectStructure();
    std::vector<TProjectStructureItem*> cores;
    std::vector<const TProjectStructureItem*> configurations;
    QHash<QString, const TProjectStructureItem*> asps;
    for (int32_t i = 0; i < structure.GetCount(); ++i) {
        TProjectStructureItem* item = structure.GetItem(i);
        if (!item) continue;
        if (SameText(item->GetKind(), cKorvoCore)) cores.push_back(item);
        if (SameText(item->GetKind(), QStringLiteral("Configuration"))) configurations.push_back(item);
        if (SameText(item->GetKind(), cAspComponent)) {
            // Upper case on both sides makes the later lookup by the core's designator ignore
            // case. When two ASP components name the same processor, the first in structure order
            // is used.
            const QString key = item->GetParameter(QStringLiteral("Option_ProcessorDesignator")).toUpper();
            if (!asps.contains(key)) asps.insert(key, item);
        }
    }
    IEmbeddedProjectLink* link = EmbeddedProjectLink();
    for (TProjectStructureItem* core : cores) {
        TProject* project = SubProjectOfCore(*core);
        if (!project) continue;
        const QString designator = core->GetParameter(QStringLiteral("ComponentDesignator"));
        const QStringList records = CoreMemoryRecords(*project, *core, cores);
        if (Embedded) {
            if (Embedded == project && link) link->TakeMemoryConfiguration(*project, records);
            continue;
        }
        TProject_OptionStorage& options = project->OptionStorage();
        // Groups the many option changes of one project; the guard below ends the group on every
        // way out of this pass.
        options.BeginUpdate();
        struct TEnd {
            TProject_OptionStorage& Options;
            ~TEnd() { Options.EndUpdate(); }
        } end{options};
        UpdateEmbeddedProject(*project, *core, records, asps.value(designator.toUpper()));
        for (const TProjectStructureItem* configuration : configurations)
            options.ModifyExternalParameter(cCHCOptions,
                                            QStringLiteral("Configuration_") +
                                                configuration->GetParameter(QStringLiteral("Name")) +
                                                QStringLiteral("_DeviceName"),
                                            configuration->GetParameter(QStringLiteral("DeviceName")));
    }
}

} // namespace atlasdesk
