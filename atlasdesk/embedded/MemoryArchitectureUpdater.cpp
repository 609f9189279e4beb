/*
 * Rewrites a processor's memory configuration when its old and new architecture each have exactly
 * one bus. Run checks the preconditions before it writes anything and leaves the buses, the space
 * keyword and the address measures in fields that Remap reads. Remap works on one unescaped text
 * at a time: it rebuilds the old state in three layers, lets an edit tree move the old blocks onto
 * the new ones, and joins the result with the lines of other record kinds. Run calls it for the
 * component's parameter and again for a non-empty project option, and both calls add to the same
 * warnings.
 */
#include "atlasdesk/embedded/MemoryArchitectureUpdater.h"

#include <array>

#include <QApplication>
#include <QCursor>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/embedded/ProcessorAutoConfigurator.h"
#include "atlasdesk/embedded/ProcessorDesignImport.h"
#include "atlasdesk/embedded/ProcessorMemoryEditor.h"
#include "atlasdesk/projects/EmbMemoryTree.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/korvo/Rt_ProcessorDevices.h"
#include "rtl/plugin/processor/RT_EmbeddedMemory.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const char cUpdatedMemoryParameter[] = "Memory_Configuration";
constexpr int32_t cWarningImage = 72;

// The hourglass while the configuration is re-mapped.
class THourglass {
public:
    // Override cursors need a QApplication; under a plain QCoreApplication, or none, the cast
    // gives null and nothing is pushed. Qt stacks override cursors, so FShown makes the destructor
    // pop just what was pushed here.
    THourglass()
        : FShown(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        if (FShown) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~THourglass() {
        if (FShown) QApplication::restoreOverrideCursor();
    }

private:
    bool FShown;
};

// Exactly one bus, or empty.
QString SingleBus(TEmbeddedMemories& List) {
    // No bus and several buses both give an empty text, which Run takes as a reason to stop.
    return List.GetBusTypeCount() == 1 ? List.GetBusType(0) : QString();
}

// The role word of an architecture block; empty for a block of none.
QString RoleOf(const TEmbeddedMemory& Block) {
    // The first word in this order wins and is returned as spelled here: "INTERNAL RAM" gives
    // "Internal". Remap then searches the old block names for that word, again ignoring case.
    for (const char* word : {"Internal", "External", "I/O"})
        if (Block.Name().contains(QLatin1String(word), Qt::CaseInsensitive)) return QLatin1String(word);
    return QString();
}

bool IsRecordOfKinds1To6(const QString& Line) {
    TParameterList parameters;
    parameters.SetState_FromString(Line);
    QString kind;
    parameters.GetState_ParameterAsString(QStringLiteral("Record"), kind);
    const uint8_t code = GetRecordKindFromName(kind);
    // Relies on the kinds from bus layout to peripheral being consecutive values. The loop in
    // Remap runs over the same range, so a change to one must be followed in the other.
    return code >= eRecordKind_BusLayoutInfo && code <= eRecordKind_Peripheral;
}

} // namespace

TMemoryArchitectureUpdater::TMemoryArchitectureUpdater(ISch_Component* Processor)
    : FProcessor(Processor) {}

bool TMemoryArchitectureUpdater::Run() {
    const THourglass hourglass;
    if (!FProcessor || !IsAutoConfigurableProcessor(FProcessor->GetState_LibReference())) return false;
    const InterfacePtr<ISch_Parameter> parameter =
        sch::FindParameterByName(FProcessor.Get(), QLatin1String(cUpdatedMemoryParameter));
    if (!parameter) return false;
    TProject* project = GetComponentEmbeddedProject(FProcessor.Get());
    // Without a project the options stay null and the project text empty, so just the component's
    // parameter is re-mapped.
    const InterfacePtr<IProject> projectIntf = project ? ModelObjectInterface<IProject>(project) : nullptr;
    const InterfacePtr<IOptionsStorage> options = projectIntf ? projectIntf->DM_OptionsStorage() : nullptr;
    const QString projectText =
        options ? options->GetExternalParameterValue(QLatin1String(cMemoryConfigurationSection),
                                                     QLatin1String(cMemoryConfigurationKey), QString())
                : QString();

    // Only a one-bus configuration moves onto a one-bus architecture, both of buses whose
    // layout the design gives.
    const InterfacePtr<TEmbeddedMemories> old = NewEmbeddedMemories(eRecordKind_KorvoCore);
    old->LoadFromText(parameter->GetState_Text());
    FOldBus = SingleBus(*old);
    const QString processorName = GetDeviceNameForProcessor(FProcessor.Get());
    FArchitecture = NewEmbeddedMemories(eRecordKind_BusLayoutInfo);
    FArchitecture->LoadDefaultsForDevice(processorName);
    FNewBus = SingleBus(*FArchitecture);
    // The last exit without a change; past this point the parameter is rewritten.
    if (FOldBus.isEmpty() || FNewBus.isEmpty() || !IsAutoConfigurableBus(FOldBus) ||
        !IsAutoConfigurableBus(FNewBus))
        return false;

    const std::vector<TSectionLayoutInfo> spaces =
        GetToolchainAddressSpaces(GetToolchainIndex(GetToolchainOfProcessor(processorName)));
    FSpaceKeyword = spaces.empty() ? QString() : spaces.front().Space;
    {
        // This tree holds the new architecture alone and exists to yield its address span and
        // digits, which Remap sets on the tree it builds over the old blocks.
        const std::unique_ptr<TEmbMemoryTree_Edit> tree =
            CreateEditMemoryTree(&FArchitecture->Records(), nullptr, nullptr, FNewBus, FSpaceKeyword, 0);
        FAddressSpan = tree->AddressSpan;
        FAddressDigits = tree->AddressDigits;
    }
    if (const InterfacePtr<ISch_Document> sheet = FProcessor->GetState_OwnerSchDocument())
        FDocument = sheet->GetState_DocumentName();

    // Cleared once for both calls of Remap, so a block that cannot be moved in the parameter nor
    // in the project option is reported twice.
    FWarnings.clear();
    const QString text = UnescapeParameterText(parameter->GetState_Text());
    parameter->SetState_Text(EscapeParameterText(Remap(text)));
    // An empty or absent project option is not written, so the project does not gain a
    // configuration it did not have.
    if (options && !projectText.isEmpty())
        options->ModifyExternalParameter(
            QLatin1String(cMemoryConfigurationSection), QLatin1String(cMemoryConfigurationKey),
            EscapeParameterText(Remap(UnescapeParameterText(projectText))));
    MarkComponentDocumentModified(FProcessor.Get());
    return true;
}

QString TMemoryArchitectureUpdater::Remap(const QString& Text) {
    // Keeps an empty text from being filled with memories imported from the device further down.
    if (Text.isEmpty()) return Text;
    std::array<InterfacePtr<TEmbeddedMemories>, 3> layers;
    for (size_t i = 0; i < layers.size(); ++i)
        layers[i] = NewEmbeddedMemories(i == 0 ? eRecordKind_BusLayoutInfo
                                               : i == 1 ? eRecordKind_PhysicalMemory
                                                        : eRecordKind_KorvoCore);
    const QStringList lines = Text.split(u'\n');
    // The bus layout comes first because the device import for physical memories reads the
    // architectural layer.
    for (uint8_t kind = eRecordKind_BusLayoutInfo; kind <= eRecordKind_Peripheral; ++kind) {
        const InterfacePtr<TEmbeddedMemories> working = NewEmbeddedMemories(kind);
        if (kind == eRecordKind_BusLayoutInfo) {
            // The old architecture comes from the constraint file of the old bus's tool-chain, not
            // from the text; the other kinds are read from the lines.
            working->LoadConstraintFile(GetToolchainOfBusType(FOldBus));
        } else {
            working->LoadFromLines(lines);
        }
        // Fallbacks for a text without physical memories: first the application memories converted
        // to that kind, then, if there are none either, the device's own.
        if (kind == eRecordKind_PhysicalMemory && working->GetCount() == 0) {
            const InterfacePtr<TEmbeddedMemories> application = NewEmbeddedMemories(eRecordKind_KorvoCore);
            application->LoadFromLines(lines);
            working->MergeFrom(*application, false);
            working->ConvertToKind();
            if (working->GetCount() == 0)
                ImportDeviceMemories(*working, FProcessor.Get(), *layers[size_t(mlArchitectural)]);
        }
        // Reserved areas and sections belong to a tool-chain address space rather than to the bus,
        // so they take the space keyword.
        working->SetBusTypeOfAll(kind == eRecordKind_ReservedArea || kind == eRecordKind_Section ? FSpaceKeyword
                                                                                              : FNewBus);
        TEmbeddedMemories& layer = *layers[size_t(GetMemoryLayerOfKind(kind))];
        layer.MergeFrom(*working, false);
        // Kinds that share a layer add up their export flags; a plain assignment would keep just
        // those of the last kind.
        layer.SetCodeExport(layer.GetCodeExport() | working->GetCodeExport());
    }

    // The old architecture's blocks move onto the new one's of the same role, their contents
    // keeping their offsets.
    const std::unique_ptr<TEmbMemoryTree_Edit> tree =
        CreateEditMemoryTree(&layers[0]->Records(), &layers[1]->Records(), &layers[2]->Records(), FNewBus,
                             FSpaceKeyword, 0);
    tree->AddressSpan = FAddressSpan;
    tree->AddressDigits = FAddressDigits;
    // Has to come before the moves, since CollectUnplaced below reports what the UpdateMemory
    // calls have not placed.
    tree->ClearPlaced();
    // A copy of the list, so the loop below does not depend on what UpdateMemory does to the
    // layer's own list.
    const TEmbeddedMemoryList oldBlocks = layers[0]->Records();
    for (const TEmbeddedMemoryPtr& block : FArchitecture->Records()) {
        const QString role = RoleOf(*block);
        if (role.isEmpty()) continue;
        for (const TEmbeddedMemoryPtr& oldBlock : oldBlocks)
            if (oldBlock->Name().contains(role, Qt::CaseInsensitive)) {
                tree->UpdateMemory(oldBlock.Get(), *block);
                break;
            }
    }
    TEmbeddedMemoryList unmoved;
    tree->CollectUnplaced(unmoved);
    for (const TEmbeddedMemoryPtr& memory : unmoved) {
        const QString message = cMemoryElementNames.value(memory->GetKind()) + u' ' + memory->Name() +
                                QStringLiteral(" at address ") + memory->GetAddressText() +
                                QStringLiteral(" was not remapped.");
        FWarnings << message;
        AddWorkspaceMessage(QStringLiteral("[Warning]"), message, QStringLiteral("Configurator"), FDocument,
                            QString(), QString(), cWarningImage);
    }

    QStringList kept = lines;
    // The layers now hold the records of these kinds, so their old lines must go before the merge.
    // Lines of other kinds stay, in their order.
    kept.removeIf(IsRecordOfKinds1To6);
    QString result = kept.join(u'\n');
    for (const InterfacePtr<TEmbeddedMemories>& layer : layers)
        result = layer->MergeIntoText(result);
    return result;
}

bool UpdateMemoryArchitecture(ISch_Component* Processor) {
    return Processor && TMemoryArchitectureUpdater(Processor).Run();
}

} // namespace atlasdesk
