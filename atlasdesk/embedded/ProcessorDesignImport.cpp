/*
 * Finds what a processor can reach in its FPGA design and turns it into memory or peripheral
 * records. Bus entries are read from the "ConfigurationParameters" text of interconnect components
 * by ImportBusEntries, given a bus by ChooseBusTypes, and chained through a temporary list by
 * ImportFromDesign. ImportFromCore and ImportDeviceMemories start from the device's default
 * memories instead and use the first "nvram" record as the pattern for the core's own memory. The
 * public imports merge their result into the caller's list, whose kind decides which defaults are
 * loaded and what the records are converted to at the end.
 */
#include "atlasdesk/embedded/ProcessorDesignImport.h"

#include <algorithm>

#include <QFileInfo>

#include "atlasdesk/dialogs/ChooseWBMemoryForm.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/embedded/ProcessorAutoConfigurator.h"
#include "atlasdesk/embedded/ProcessorMemoryEditor.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/korvo/Rt_ProcessorDevices.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/Rt_SchematicCorvane.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// A null component and one without a designator both give an empty text, so callers test for empty
// rather than for null.
QString ImportDesignatorText(ISch_Component* Component) {
    const InterfacePtr<ISch_Designator> designator = Component ? Component->GetState_SchDesignator() : nullptr;
    return designator ? designator->GetState_Text() : QString();
}

// Found tells a missing parameter from one with an empty text. AddChildCores depends on that to
// know where its numbered parameters end.
QString ImportParameterValue(ISch_Component* Component, const QString& Name, bool* Found = nullptr) {
    const InterfacePtr<ISch_Parameter> parameter = sch::FindParameterByName(Component, Name);
    if (Found) *Found = parameter != nullptr;
    return parameter ? parameter->GetState_Text() : QString();
}

// A component that does not support the ICorvane_Component interface counts as not masked, so
// interconnects on plain schematic sheets take part in the import.
bool CompilationMasked(ISch_Component* Component) {
    const InterfacePtr<ICorvane_Component> bus = QueryInterfacePtr<ICorvane_Component>(Component);
    return bus && bus->GetState_CompilationMasked();
}

// The processor's own sheet, then the other open schematic and bus documents of the
// project that holds it.
std::vector<InterfacePtr<ISch_Document>> DesignSheets(ISch_Component* Processor) {
    // Empty when the processor has no owner document. When no open project holds that document, or
    // there is no schematic server, the list still has the processor's own sheet, so the import
    // works on that sheet alone.
    std::vector<InterfacePtr<ISch_Document>> sheets;
    const InterfacePtr<ISch_Document> own = Processor ? Processor->GetState_OwnerSchDocument() : nullptr;
    if (!own) return sheets;
    sheets.push_back(own);
    TProject* project = ProjectHoldingDocument(own->GetState_DocumentName());
    const InterfacePtr<ISch_ServerInterface> server = project ? sch::SchServer() : nullptr;
    if (!server) return sheets;
    const TLogicalDocumentList& documents = project->LogicalDocumentList();
    for (int32_t i = 0; i < documents.GetCount(); ++i) {
        TSourceDocument* document = documents.GetItem(i);
        if (!document) continue;
        const QString kind = document->GetDocumentKind();
        // Other document kinds of the project hold no components to look at.
        if (kind != u"SCH" && kind != u"CORVANE") continue;
        const InterfacePtr<ISch_Document> sheet = server->GetSchDocumentByPath(document->FullPath());
        // The processor's own sheet is normally among the project's documents as well. Comparing
        // the interface pointers keeps it from being listed twice, which would import its
        // interconnects twice.
        if (sheet && std::none_of(sheets.begin(), sheets.end(),
                                  [&](const InterfacePtr<ISch_Document>& s) { return s.Get() == sheet.Get(); }))
            sheets.push_back(sheet);
    }
    return sheets;
}

// The components come in sheet order, the processor's own sheet first, so a search that stops at
// the first match prefers a component near the processor. The search takes first-level objects of
// the sheets.
std::vector<InterfacePtr<ISch_Component>> ProcessorSheetComponents(ISch_Component* Processor) {
    std::vector<InterfacePtr<ISch_Component>> result;
    for (const InterfacePtr<ISch_Document>& sheet : DesignSheets(Processor))
        for (const InterfacePtr<ISch_BasicContainer>& object :
             sch::ChildObjects(sheet.Get(), sch::eSchComponent, sch::eIterateFirstLevel, ISch_Component::IID))
            if (const InterfacePtr<ISch_Component> component = QueryInterfacePtr<ISch_Component>(object.Get()))
                result.push_back(component);
    return result;
}

} // namespace

// Entries are numbered from 0 and the first number that fails to load ends the loop, so a gap
// hides whatever follows it. An entry of another kind is skipped without ending the loop: with a
// memory at 0, a peripheral at 1 and a memory at 2, asking for memories appends two records and
// returns 2.
int AddFromBusParameters(TEmbeddedMemories& List, const QString& EscapedText, const TEmbeddedMemory& Template,
                         uint8_t Kind, TEmbeddedMemories* Architecture) {
    TParameterList entries;
    entries.SetState_FromString(UnescapeParameterText(EscapedText));
    int added = 0;
    for (int n = 0;; ++n) {
        // A fresh copy for each number, because the list keeps the record it is given. The
        // template itself stays unchanged for the next entry.
        const TEmbeddedMemoryPtr entry = Template.Clone();
        if (!entry->LoadFromBusParameters(entries, n, Architecture)) break;
        if (GetKindOfUsageType(entry->GetUsageType()) != Kind) continue;
        List.Add(entry);
        ++added;
    }
    return added;
}

int ImportBusEntries(TEmbeddedMemories& List, ISch_Component* Processor, const TEmbeddedMemory& Template,
                     TEmbeddedMemories& Architecture, uint8_t Kind) {
    int added = 0;
    for (const InterfacePtr<ISch_Component>& component : ProcessorSheetComponents(Processor)) {
        if (component->GetState_LibReference().compare(QLatin1String("WB_INTERCON"), Qt::CaseInsensitive) != 0 ||
            CompilationMasked(component.Get()))
            continue;
        // The designator goes into a copy of the template, so the name of one interconnect does
        // not carry over to the next. Without a designator the template's own description stays.
        // ChooseBusTypes later falls back on this description as the group name.
        const TEmbeddedMemoryPtr entryTemplate = Template.Clone();
        const QString designator = ImportDesignatorText(component.Get());
        if (!designator.isEmpty()) entryTemplate->SetDescription(designator);
        added += AddFromBusParameters(List, ImportParameterValue(component.Get(), QStringLiteral("ConfigurationParameters")),
                                      *entryTemplate, Kind, &Architecture);
    }
    return added;
}

void ChooseBusTypes(TEmbeddedMemories& List, TEmbeddedMemories& Architecture, bool Ask) {
    // One record marked as auto-imported is enough to make the question worthwhile; otherwise the
    // dialog has nothing to offer.
    const bool anyImported = std::any_of(List.Records().begin(), List.Records().end(),
                                         [](const TEmbeddedMemoryPtr& Record) { return Record->GetAutoImported(); });
    if (!Ask || InTestMode() || !anyImported) {
        // An architecture without bus types gives an empty name here, which clears the bus of
        // every record.
        const QString bus = Architecture.GetBusTypeCount() > 0 ? Architecture.GetBusType(0) : QString();
        for (const TEmbeddedMemoryPtr& record : List.Records()) {
            record->SetAutoImported(false);
            record->SetBusType(bus);
        }
        return;
    }
    // The dialog works on this separate vector, which shares the records but not the list.
    // Clearing List below therefore leaves the records alive and ready to be added back.
    TEmbeddedMemoryList records = List.Records();
    for (const TEmbeddedMemoryPtr& record : records) {
        // The auto-imported mark becomes the pending state the dialog starts from. A record
        // without a group takes its description, which for bus entries is the designator of their
        // interconnect.
        record->SetImportPending(record->GetAutoImported());
        if (record->GetGroupName().isEmpty()) record->SetGroupName(record->GetDescription());
    }
    // ApplyChoices gets the modal result, so closing the dialog without confirming is handled
    // there too and not by an early return here.
    TChooseWBMemoryForm form(nullptr, Architecture.GetBusTypes(), records);
    form.LoadItems();
    form.ApplyChoices(form.ShowModal());
    // The dialog drops what the user does not import (everything on Skip).
    List.Clear();
    for (const TEmbeddedMemoryPtr& record : records)
        List.Add(record);
}

int ImportFromDesign(TEmbeddedMemories& List, ISch_Component* Processor, const TEmbeddedMemory& Template,
                     TEmbeddedMemories& Architecture, bool Ask, uint8_t Kind) {
    // A list of its own is needed because ChooseBusTypes changes the bus of every record it is
    // given; run on List directly, it would also change records that were there before.
    const InterfacePtr<TEmbeddedMemories> found = NewEmbeddedMemories(Kind);
    ImportBusEntries(*found, Processor, Template, Architecture, Kind);
    ChooseBusTypes(*found, Architecture, Ask);
    for (const TEmbeddedMemoryPtr& record : found->Records())
        List.Add(record->Clone());
    // Counts what is left after the choice, not what the design holds: of five entries found with
    // two dropped in the dialog, 3 is returned.
    return int(found->GetCount());
}

namespace {

// The numbers start at 1 and stop at the first missing parameter: with ChildCore1, ChildCore2 and
// ChildCore4 the last is not read. A name that matches no component is passed over. The result
// tells the caller whether the "nvram" defaults have been replaced; if false they stay.
bool AddChildCores(TEmbeddedMemories& List, ISch_Component* Processor, const TEmbeddedMemory& Template) {
    bool added = false;
    const std::vector<InterfacePtr<ISch_Component>> components = ProcessorSheetComponents(Processor);
    for (int i = 1;; ++i) {
        bool found = false;
        const QString child = ImportParameterValue(Processor, QStringLiteral("ChildCore") + QString::number(i), &found);
        if (!found) break;
        for (const InterfacePtr<ISch_Component>& component : components)
            if (ImportDesignatorText(component.Get()).compare(child, Qt::CaseInsensitive) == 0) {
                const TEmbeddedMemoryPtr copy = Template.Clone();
                UpdateMemoryFromComponent(*copy, component.Get());
                List.Add(copy);
                added = true;
                break;
            }
    }
    return added;
}

// Adds the core's own memory, then swaps the "ram" defaults for the bus memories of the design.
// The defaults go even when the design gives nothing in their place, and without any "ram" default
// no bus memories are imported here. The result is true in any case, since the core's record has
// been added.
bool AddCoreMemories(TEmbeddedMemories& List, ISch_Component* Processor, const TEmbeddedMemory& Template,
                     bool Ask, TEmbeddedMemories& Architecture) {
    const TEmbeddedMemoryPtr core = Template.Clone();
    UpdateMemoryFromComponent(*core, Processor);
    List.Add(core);
    TEmbeddedMemoryPtr lastRam;
    TEmbeddedMemoryList rams;
    for (const TEmbeddedMemoryPtr& record : List.Records())
        if (SameRecordText(record->GetUsageType(), QStringLiteral("ram"))) rams.push_back(record);
    if (!rams.empty()) {
        // The last "ram" record is copied before the removal and serves as the template for the
        // bus memories, so they inherit its settings where an entry gives none.
        lastRam = rams.back()->Clone();
        List.RemoveList(rams);
        ImportFromDesign(List, Processor, *lastRam, Architecture, Ask, eRecordKind_KorvoCore);
    }
    return true;
}

// Collects the list's own records, not copies, because ImportFromCore hands them to RemoveList
// afterwards.
void NvramRecords(const TEmbeddedMemories& List, TEmbeddedMemoryList& Into) {
    for (const TEmbeddedMemoryPtr& record : List.Records())
        if (SameRecordText(record->GetUsageType(), QStringLiteral("nvram"))) Into.push_back(record);
}

} // namespace

void ImportFromCore(TEmbeddedMemories& List, ISch_Component* Processor, TEmbeddedMemories& Architecture,
                    bool Ask) {
    const InterfacePtr<TEmbeddedMemories> defaults = NewEmbeddedMemories(DeviceKindToApplicationKind(List.GetKind()));
    defaults->LoadDefaultsForDevice(GetDeviceNameForProcessor(Processor));
    TEmbeddedMemoryList nvram;
    NvramRecords(*defaults, nvram);
    if (!nvram.empty()) {
        const TEmbeddedMemoryPtr templ = nvram.front()->Clone();
        const bool added = IsAutoConfigurableProcessor(Processor->GetState_LibReference())
                               ? AddCoreMemories(*defaults, Processor, *templ, Ask, Architecture)
                               : AddChildCores(*defaults, Processor, *templ);
        // The "nvram" defaults go only once something stands in for them; a processor without
        // matching child cores keeps them.
        if (added) defaults->RemoveList(nvram);
    }
    // The defaults were loaded in the application kind, so the merged list has to be converted
    // back to its own kind as the last step.
    List.MergeFrom(*defaults, true);
    List.ConvertToKind();
}

void ImportPeripherals(TEmbeddedMemories& List, ISch_Component* Processor, TEmbeddedMemories& Architecture,
                       bool Ask) {
    // There are no peripheral defaults to copy from, so the template is a blank record that
    // carries just the kind.
    const TEmbeddedMemoryPtr templ = NewEmbeddedMemory();
    templ->SetKind(eRecordKind_Peripheral);
    const InterfacePtr<TEmbeddedMemories> found = NewEmbeddedMemories(eRecordKind_Peripheral);
    ImportFromDesign(*found, Processor, *templ, Architecture, Ask, eRecordKind_Peripheral);
    List.MergeFrom(*found, true);
}

void ImportDeviceMemories(TEmbeddedMemories& List, ISch_Component* Processor, TEmbeddedMemories& Architecture) {
    List.Clear();
    const uint8_t application = DeviceKindToApplicationKind(List.GetKind());
    const InterfacePtr<TEmbeddedMemories> defaults = NewEmbeddedMemories(application);
    defaults->LoadDefaultsForDevice(GetDeviceNameForProcessor(Processor));
    TEmbeddedMemoryList nvram;
    NvramRecords(*defaults, nvram);
    if (nvram.empty()) return;
    // Copied before the defaults are cleared. From there on the default list holds this one
    // record, to which the bus memories are added.
    const TEmbeddedMemoryPtr own = nvram.front()->Clone();
    UpdateMemoryFromComponent(*own, Processor);
    defaults->Clear();
    defaults->Add(own);
    const TEmbeddedMemoryPtr templ = NewEmbeddedMemory();
    templ->SetKind(application);
    // Calls ImportBusEntries directly and not ImportFromDesign, so no dialog appears and the first
    // bus is not forced on the records.
    ImportBusEntries(*defaults, Processor, *templ, Architecture, application);
    List.MergeFrom(*defaults, true);
    // With exactly one bus type there is nothing to choose. With several, the records keep the bus
    // they were loaded with.
    if (Architecture.GetBusTypeCount() == 1) List.SetBusTypeOfAll(Architecture.GetBusType(0));
    List.ConvertToKind();
}

// The causes are tested from the most general to the most particular, and the first that holds
// gives the message. Nothing is changed in the design or in a caller's list.
QString DescribeEmptyImport(ISch_Component* Processor, uint8_t Kind) {
    if (!Processor) return QStringLiteral("no processor component is selected.");
    const QString designator = ImportDesignatorText(Processor);
    const InterfacePtr<ISch_Document> own = Processor->GetState_OwnerSchDocument();
    const QString document = own ? QFileInfo(own->GetState_DocumentName()).fileName() : QString();
    const QString processor = QStringLiteral("the processor ") + (designator.isEmpty() ? QStringLiteral("?") : designator) +
                              QStringLiteral(" (") + Processor->GetState_LibReference() + QStringLiteral(")") +
                              (document.isEmpty() ? QString() : QStringLiteral(" on \"") + document + u'"');
    if (!own) return processor + QStringLiteral(" lies on no open document.");
    // Peripherals have no device defaults, so this cause applies to memories alone.
    if (Kind != eRecordKind_Peripheral) {
        const InterfacePtr<TEmbeddedMemories> defaults = NewEmbeddedMemories(eRecordKind_KorvoCore);
        try {
            defaults->LoadDefaultsForDevice(GetDeviceNameForProcessor(Processor));
        } catch (const Exception&) {
            defaults->Clear(); // a device without a configurator knows no memories
        }
        if (defaults->GetCount() == 0)
            return processor + QStringLiteral(" has no known memories and none on a bus of the design.");
    }
    // Counts by the same test as ImportBusEntries, so the number matches the interconnects an
    // import really reads. The two conditions have to be changed together.
    int interconnects = 0;
    for (const InterfacePtr<ISch_Component>& component : ProcessorSheetComponents(Processor))
        if (component->GetState_LibReference().compare(QLatin1String("WB_INTERCON"), Qt::CaseInsensitive) == 0 &&
            !CompilationMasked(component.Get()))
            ++interconnects;
    const QString what = Kind == eRecordKind_Peripheral ? QStringLiteral("peripheral") : QStringLiteral("memory");
    if (interconnects == 0)
        return processor + QStringLiteral(": no bus interconnect \"WB_INTERCON\" on the sheets of its project names a ") +
               what + u'.';
    return processor + QStringLiteral(": the ") + QString::number(interconnects) +
           QStringLiteral(" bus interconnect(s) \"WB_INTERCON\" of its project name no ") + what +
           QStringLiteral(" in \"ConfigurationParameters\".");
}

} // namespace atlasdesk
