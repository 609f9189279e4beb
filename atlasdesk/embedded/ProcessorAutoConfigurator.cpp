/*
 * Brings a processor's stored memory configuration up to date with what is wired to its memory and
 * peripheral ports. Run unescapes the parameter, passes one working text through Import for
 * memories and then for peripherals, and writes it back if the escaped result differs. Import
 * strips the old records of its kinds, builds new ones from the component at the far end of the
 * port, adds interrupts and merges them in. It depends on the architecture and bus fields, which
 * Run must fill first. The free functions for component parameters, interrupts and the modified
 * mark can be used without the class.
 */
#include "atlasdesk/embedded/ProcessorAutoConfigurator.h"

#include "atlasdesk/embedded/ProcessorAutoImport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/korvo/Rt_ProcessorDevices.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/Rt_SchematicCorvane.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const char cProcessorMemoryParameter[] = "Memory_Configuration";

// A bus component's parameters are those of the schematic component it also is.
QString ParameterText(ISch_BasicContainer* Object, const char* Name, bool* Found = nullptr) {
    const InterfacePtr<ISch_Component> component = QueryInterfacePtr<ISch_Component>(Object);
    const InterfacePtr<ISch_Parameter> parameter =
        sch::FindParameterByName(component ? component.Get() : Object, QLatin1String(Name));
    // Lets a caller tell a missing parameter from one with an empty text, as both return an empty
    // string.
    if (Found) *Found = parameter != nullptr;
    return parameter ? parameter->GetState_Text() : QString();
}

QString DesignatorOf(ISch_BasicContainer* Object) {
    // The bus designator takes precedence; an empty one falls through to the schematic designator.
    if (const InterfacePtr<ICorvane_Component> bus = QueryInterfacePtr<ICorvane_Component>(Object))
        if (!bus->GetState_Designator().isEmpty()) return bus->GetState_Designator();
    if (const InterfacePtr<ISch_Component> component = QueryInterfacePtr<ISch_Component>(Object))
        if (const InterfacePtr<ISch_Designator> designator = component->GetState_SchDesignator())
            return designator->GetState_Text();
    return QString();
}

} // namespace

bool UpdateMemoryFromComponent(TEmbeddedMemory& Memory, ISch_BasicContainer* Component) {
    const QString designator = DesignatorOf(Component);
    if (!designator.isEmpty()) Memory.SetName(designator);
    bool found = false;
    QString text = ParameterText(Component, "ProgramDownloadAddress", &found);
    if (found) Memory.SetAddressText(text);
    // Later sources override earlier ones: Memory_Depth, then Memory_DepthA, then the size from
    // the configuration options below. A parameter that is not found leaves the record's value as
    // it was.
    for (const char* name : {"Memory_Depth", "Memory_DepthA"}) {
        text = ParameterText(Component, name, &found);
        if (found) Memory.SetSizeText(text);
    }
    int64_t size = 0;
    text = ParameterText(Component, "ConfigurationParameters", &found);
    if (found && OptionMemorySize(text, size)) Memory.SetSizeText(QString::number(size));
    return true;
}

TCorvaneProcessorAutoConfigurator::TCorvaneProcessorAutoConfigurator(ISch_Component* Processor)
    : FProcessor(Processor) {}

bool TCorvaneProcessorAutoConfigurator::Run() {
    const InterfacePtr<ISch_Parameter> parameter =
        sch::FindParameterByName(FProcessor.Get(), QLatin1String(cProcessorMemoryParameter));
    if (!parameter) return false;
    const QString stored = parameter->GetState_Text();
    QString working = UnescapeParameterText(stored);
    FArchitecture = NewEmbeddedMemories(eRecordKind_BusLayoutInfo);
    FArchitecture->LoadDefaultsForDevice(GetDeviceNameForProcessor(FProcessor.Get()));
    FBus = FArchitecture->GetBusTypeCount() > 0 ? FArchitecture->GetBusType(0) : QString();
    // The second call works on the text the first one has already changed.
    Import(working, eRecordKind_KorvoCore, QStringLiteral("ME_"), QStringLiteral("External"));
    Import(working, eRecordKind_Peripheral, QStringLiteral("IO_"), QStringLiteral("I/O"));
    const QString escaped = EscapeParameterText(working);
    // Compared in the escaped form, which is the stored one, so an import that yields the same
    // text leaves the document unmodified.
    if (escaped == stored) return false;
    parameter->SetState_Text(escaped);
    MarkComponentDocumentModified(FProcessor.Get());
    return true;
}

void MarkComponentDocumentModified(ISch_Component* Component) {
    const InterfacePtr<ISch_Document> sheet = Component ? Component->GetState_OwnerSchDocument() : nullptr;
    const InterfacePtr<IClient> client = Client();
    // A missing component, sheet, client or open document ends this quietly.
    if (sheet && client)
        if (const InterfacePtr<IServerDocument> document =
                client->GetDocumentByPath(sheet->GetState_DocumentName()))
            document->SetModified(-1);
}

void TCorvaneProcessorAutoConfigurator::Import(QString& WorkingText, uint8_t Kind, const QString& PortPrefix,
                                               const QString& AddressSource) {
    // With the flag off the text is left alone, so records entered by hand survive.
    if (!GetAutoImportRecordFlag(WorkingText, Kind)) return;
    const bool memories = Kind == eRecordKind_KorvoCore;
    // The text's records of the kinds this import writes go; its code-export flags stay.
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_KorvoCore);
    list->LoadFromLines(WorkingText.split(u'\n'));
    list->Clear();
    // Merging the emptied list under a kind is what removes that kind's lines. For memories this
    // is done as physical and as application records, because both are written again below. The
    // list must end up with Kind set, since the new records are added to it.
    if (memories) {
        list->SetKind(eRecordKind_PhysicalMemory);
        WorkingText = list->MergeIntoText(WorkingText);
    }
    list->SetKind(Kind);
    WorkingText = list->MergeIntoText(WorkingText);

    // Template for the new records: its clones start with the kind and the bus, and behind an
    // interconnect with the description as well.
    const TEmbeddedMemoryPtr blank = NewEmbeddedMemory();
    blank->SetKind(Kind);
    blank->SetBusType(FBus);
    if (memories) {
        // The processor's own memory is a record too, added even when nothing is wired to the
        // port.
        const TEmbeddedMemoryPtr processor = blank->Clone();
        UpdateMemoryFromComponent(*processor, FProcessor.Get());
        processor->SetUsageType(QStringLiteral("nvram"));
        list->Add(processor);
    }
    // The first port with the prefix is taken; the loop ends as soon as port is set.
    InterfacePtr<ICorvane_Port> port;
    if (const InterfacePtr<ICorvane_Component> bus = QueryInterfacePtr<ICorvane_Component>(FProcessor.Get()))
        if (const InterfacePtr<ICorvane_PortCollection> ports = bus->GetState_SchPorts())
            for (int32_t i = 0; i < ports->GetCount() && !port; ++i)
                if (ports->GetPortsSch(i) && ports->GetPortsSch(i)->GetState_Prefix() == PortPrefix)
                    port = ports->GetPortsSch(i);
    const InterfacePtr<ICorvane_Port> final = port ? sch::GetFinalLinkedCorvanePort(port.Get(), {}) : nullptr;
    // A link that ends at the port it began from leads nowhere, so end stays null and the port
    // contributes no record.
    const InterfacePtr<ICorvane_Component> end =
        final && final.Get() != port.Get() ? sch::GetFinalLinkedCorvaneComponent(port.Get(), {}) : nullptr;
    if (end) {
        const int32_t kind = end->GetState_Kind();
        const QString designator = end->GetState_Designator();
        if (kind == sch::cvckInterconnect) {
            blank->SetDescription(designator);
            TParameterList entries;
            entries.SetState_FromString(
                UnescapeParameterText(ParameterText(end.Get(), "ConfigurationParameters")));
            // The first number that cannot be loaded ends the list: with entries 0, 1 and 2 the
            // loop stops at 3, and an entry after a gap is not reached.
            for (int n = 0;; ++n) {
                const TEmbeddedMemoryPtr entry = blank->Clone();
                if (!entry->LoadFromBusParameters(entries, n, FArchitecture.Get())) break;
                // Entries whose usage belongs to another kind are skipped and do not end the loop,
                // so one interconnect can list memories and peripherals together.
                if (GetKindOfUsageType(entry->GetUsageType()) == Kind) list->Add(entry);
            }
        } else if ((kind == sch::cvckPeripheral && !memories) || (kind == sch::cvckMemory && memories)) {
            const TEmbeddedMemoryPtr entry = blank->Clone();
            entry->SetName(designator);
            entry->SetDescription(designator);
            // Written with at least eight hex digits: 1 MB, 1048576 bytes, becomes 0x00100000. If
            // no size can be derived, the entry keeps the blank's.
            if (const std::optional<int64_t> size =
                    BusMemorySize(final->GetState_Name(),
                                  UnescapeParameterText(ParameterText(end.Get(), "ConfigurationParameters"))))
                entry->SetSizeText(QStringLiteral("0x") +
                                   QString::number(uint64_t(*size), 16).toUpper().rightJustified(8, u'0'));
            // The entry starts where the first architecture block with the source word in its name
            // starts; without such a block its address stays the blank's.
            for (const TEmbeddedMemoryPtr& block : FArchitecture->Records())
                if (block->Name().contains(AddressSource, Qt::CaseInsensitive)) {
                    entry->SetAddressText(block->GetAddressText());
                    break;
                }
            list->Add(entry);
        }
    }
    // Interrupts go in before the merge, which writes the records out as lines.
    UpdateInterrupts(*list);
    WorkingText = list->MergeIntoText(WorkingText);
    // Must follow the merge above, because it turns the same list into the other kind.
    if (memories) {
        // The imported memories are the device's memories as well.
        list->SetKind(eRecordKind_PhysicalMemory);
        list->ConvertToKind();
        WorkingText = list->MergeIntoText(WorkingText);
    }
}

void TCorvaneProcessorAutoConfigurator::UpdateInterrupts(TEmbeddedMemories& List) {
    UpdateInterruptsFromDesign(FProcessor.Get(), List);
}

void UpdateInterruptsFromDesign(ISch_Component* Processor, TEmbeddedMemories& List) {
    const InterfacePtr<ISch_Document> sheet = Processor ? Processor->GetState_OwnerSchDocument() : nullptr;
    if (!sheet) return;
    const QString processor = DesignatorOf(Processor);
    const sch::TObjectList components =
        sch::ChildObjects(sheet.Get(), sch::eSchComponent, sch::eIterateFirstLevel, ISch_Component::IID);
    // Records and components are matched by designator, ignoring case. A record without a match
    // keeps its interrupts; a match overwrites them, with an empty text if no pin is wired to this
    // processor.
    for (const TEmbeddedMemoryPtr& record : List.Records())
        for (const InterfacePtr<ISch_BasicContainer>& object : components) {
            if (!Supports<ICorvane_Component>(object.Get()) ||
                DesignatorOf(object.Get()).compare(record->Name(), Qt::CaseInsensitive) != 0)
                continue;
            record->Interrupts().SetInterruptsText(InterruptsFromPeripheralPins(
                QueryInterfacePtr<ISch_Component>(object.Get()).Get(), processor));
            // The first bus component with that designator counts; later ones are not looked at.
            break;
        }
}

bool AutoConfigureProcessor(ISch_Component* Processor) {
    return Processor && TCorvaneProcessorAutoConfigurator(Processor).Run();
}

} // namespace atlasdesk
