/*
 * Brings pin swaps made on a board back to the schematic as pin-swap change orders. UpdateFromPCB
 * rebuilds the compiled design and the board model, then UpdateBoardSwaps pairs components by
 * unique id and runs one comparator over all the pairs. ComparePCBPads and CompareUlkoPins read
 * two kinds of board into the same plain records, and CompareSwaps turns these into orders.
 * SetParts has to name the pair before each comparison, while the orders gather in the shared
 * ChangeManager until they are executed together. Swap texts on the board are emptied only after
 * that execution succeeds.
 */
#include "atlasdesk/fpga/PCBSchNetComparator.h"

#include <algorithm>
#include <utility>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/DocumentComparators.h"
#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/documents/DocumentULKO.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/UlkoBoardInterfaces.h"
#include "rtl/pcb/RT_PCBObjects.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The logical net wins; the physical net is used only when there is no logical one.
TNet* PinNetOf(const TNetItem* Pin) {
    if (!Pin) return nullptr;
    return Pin->OwnerNetLogical ? Pin->OwnerNetLogical : Pin->OwnerNetPhysical;
}

// Empty for a null pin and for a pin on no net, so CompareSwaps can treat both simply as "no net".
QString FullNetName(const TNetItem* Pin) {
    const TNet* net = PinNetOf(Pin);
    return net ? net->GetFullNetName() : QString();
}

// A null part gives an empty list, because the loop condition tests it. The pointers still belong
// to the part.
std::vector<TNetItem*> PinsOf(const TPart* Part) {
    std::vector<TNetItem*> pins;
    for (int32_t i = 0; Part && i < Part->Pins.GetCount(); ++i)
        if (auto* pin = static_cast<TNetItem*>(Part->Pins.GetItem(i))) pins.push_back(pin);
    return pins;
}

// The first match wins; nullptr when no pin has the number.
TNetItem* PinNumbered(const std::vector<TNetItem*>& Pins, const QString& Number) {
    const auto found = std::find_if(Pins.begin(), Pins.end(),
                                    [&](const TNetItem* P) { return SameText(P->PinNumber, Number); });
    return found == Pins.end() ? nullptr : *found;
}

// The board pad's swap text; empty for a pin without a pad the board answers for.
QString SwapTextOf(const TNetItem* Pin) {
    if (!Pin || !Pin->PCBObjectHandle) return QString();
    TPcbPad pad(TPcbHandle(Pin->PCBObjectHandle));
    // The name is read only after Query(1) has returned 0. Any other result gives an empty text,
    // and CompareSwaps drops such a pin.
    return pad.Query(1) == 0 ? pad.GetSwappedPadName() : QString();
}

bool HoldsBoardDesign(const TProject* Project) {
    return Project && Project->ObjectId == eIdProjectBoardLevel;
}

// The compiled design's components, one per sheet object, that Take accepts.
template <class Accept> std::vector<TPart*> CompiledComponents(TProject* Project, Accept Take) {
    // The list stays empty when the project is not board level, has no flattened document, or no
    // device manager can be had.
    std::vector<TPart*> found;
    InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    TSourceDocument* flat = HoldsBoardDesign(Project) ? Project->FlattenedDocument() : nullptr;
    if (!manager || !flat) return found;
    std::vector<IInterface*> designObjects;
    for (int32_t i = 0; i < flat->Components.GetCount(); ++i) {
        auto* component = static_cast<TPart*>(flat->Components.GetItem(i));
        // Take decides before the sheet object is recorded, so a refused component does not use up
        // its object. If three components share one object and the first is refused, the second is
        // kept and the third skipped.
        if (!component || !Take(*manager, *component)) continue;
        IInterface* object = component->SCHObjectHandle.Get();
        if (object && std::find(designObjects.begin(), designObjects.end(), object) != designObjects.end())
            continue;
        // Components without a sheet object are not compared with one another; each accepted one
        // is kept.
        if (object) designObjects.push_back(object);
        found.push_back(component);
    }
    return found;
}

bool KnownDevice(IDeviceManager& Manager, const TPart& Component) {
    return Manager.GetDeviceInformation(Component.GetKorvoDeviceId()) != nullptr;
}

} // namespace

// The change manager is built from the argument, not from the Project member, which is declared
// later and therefore not yet set at that point.
TPCBSchNetComparator::TPCBSchNetComparator(TProject* AProject)
    : ChangeManager(std::make_unique<TChangeManager>(AProject))
    , Project(AProject) {}

// Defined here because the header only forward-declares TChangeManager, and unique_ptr needs the
// complete type to delete it.
TPCBSchNetComparator::~TPCBSchNetComparator() = default;

// Only the pair changes. Orders already gathered and GeneratedNetNameSwapped stay, which lets one
// comparator work through many pairs.
void TPCBSchNetComparator::SetParts(TPart* ABoardPart, TPart* ASchPart) {
    PCBPart = ABoardPart;
    SchPart = ASchPart;
}

int32_t TPCBSchNetComparator::ComparePCBPads() {
    if (!PCBPart || !SchPart) return 0;
    std::vector<TBoardPinSwap> pins;
    // The connected flag is taken from the board part's own net, so it tells the state after the
    // swap on the board, not the schematic's.
    for (TNetItem* pin : PinsOf(PCBPart))
        pins.push_back({pin->PinNumber, SwapTextOf(pin), PinNetOf(pin) != nullptr});
    return CompareSwaps(pins);
}

int32_t TPCBSchNetComparator::CompareUlkoPins(const InterfacePtr<IUlkoPcbBoard>& Design) {
    if (!PCBPart || !SchPart) return 0;
    const InterfacePtr<IUlkoPcbPinSwaps> swaps = QueryInterfacePtr<IUlkoPcbPinSwaps>(Design.Get());
    // The board part is looked up by its full physical designator. A missing swap interface,
    // component or pin collection ends in 0 orders.
    const InterfacePtr<IUlkoPcbComponent> component =
        swaps ? swaps->FindComponentByDesignator(PCBPart->GetFullPhysicalDesignator()) : nullptr;
    const InterfacePtr<IUlkoPcbCollection> collection = component ? component->GetPins() : nullptr;
    if (!collection) return 0;
    std::vector<TBoardPinSwap> pins;
    for (InterfacePtr<IInterface> item = collection->First(); item; item = collection->Next()) {
        const InterfacePtr<IUlkoPcbPin> pin = QueryInterfacePtr<IUlkoPcbPin>(item.Get());
        if (!pin) break;
        const InterfacePtr<IUlkoPcbPinSwap> swap = QueryInterfacePtr<IUlkoPcbPinSwap>(item.Get());
        const InterfacePtr<IUlkoPcbPinNet> net = QueryInterfacePtr<IUlkoPcbPinNet>(item.Get());
        // A pin without a swap record gets an empty text and drops out later. A net index of 0
        // counts as unconnected, as does a pin without the net interface.
        pins.push_back(
            {pin->GetPinDesignator(), swap ? swap->GetSwapText() : QString(), net && net->GetNetIndex() > 0});
    }
    return CompareSwaps(pins);
}

// Callers have already checked that SchPart is set. Example: board pins A1 (text B2) and B2 (text
// A1) are both connected, and the schematic has A1 on CLK and B2 on DATA. Text A1 sorts first, so
// B2 is ordered from DATA to CLK, then A1 from CLK to DATA. Were B2 unconnected on the board, it
// would go from DATA to no net, and A1 from no net to DATA.
int32_t TPCBSchNetComparator::CompareSwaps(const std::vector<TBoardPinSwap>& BoardPins) {
    // The manager may hold orders of earlier parts, so the result is a difference: a count going
    // from 3 to 5 returns 2.
    const int32_t before = ChangeManager->ModificationCount();
    // A failed cast is tolerated until an order is really needed; a part without effective swaps
    // never reaches the throw below.
    auto* component = dynamic_cast<TFullComponent*>(SchPart);
    // The board pins by swap text, in text order (ignoring case), equal texts as they came.
    std::vector<const TBoardPinSwap*> swapPins;
    // The entries point into BoardPins, which must stay unchanged during the call.
    for (const TBoardPinSwap& pin : BoardPins)
        if (!pin.SwapText.isEmpty()) swapPins.push_back(&pin);
    std::stable_sort(swapPins.begin(), swapPins.end(), [](const TBoardPinSwap* A, const TBoardPinSwap* B) {
        return A->SwapText.compare(B->SwapText, Qt::CaseInsensitive) < 0;
    });
    const std::vector<TNetItem*> schPins = PinsOf(SchPart);
    for (const TBoardPinSwap* boardPin : swapPins) {
        const QString& swapText = boardPin->SwapText;
        TNetItem* moved = PinNumbered(schPins, boardPin->PinNumber);
        // A board pin whose number the schematic part lacks is passed over.
        if (!moved) continue;
        QString oldNet, newNet;
        // The pin's old net is named only when its partner in the swap is connected.
        const QString& pinNumber = boardPin->PinNumber;
        const auto partner = std::find_if(swapPins.begin(), swapPins.end(), [&](const TBoardPinSwap* Entry) {
            return SameText(Entry->SwapText, pinNumber) && Entry->Connected;
        });
        if (partner != swapPins.end()) oldNet = FullNetName(moved);
        TNetItem* source = PinNumbered(schPins, swapText);
        if (boardPin->Connected) {
            // A connected pin needs the schematic pin its text names, since that pin supplies the
            // new net. An unconnected one goes on with an empty new net.
            if (!source) continue;
            newNet = FullNetName(source);
        }
        // Equal names need no order, and this includes two empty ones.
        if (oldNet == newNet) continue;
        // The test for a non-empty net name matters: without it, a pin having neither the
        // parameter nor a net could match on two empty texts. Once raised, the flag holds for the
        // remaining parts too.
        if (source && SameText(GetParameterValue(source, cGENERATED_NET_NAME), FullNetName(source)) &&
            !FullNetName(source).isEmpty())
            GeneratedNetNameSwapped = true;
        if (!component)
            throw Exception(QStringLiteral("%1 is no component of the compiled design")
                                .arg(SchPart->GetFullPhysicalDesignator()));
        ChangeManager->CreateECO_SwapPin(moved->OwnerDocument, component, moved, swapText, oldNet, newNet);
    }
    return ChangeManager->ModificationCount() - before;
}

// Without Execute, the orders are created only to be counted and are then discarded. Each return
// empties the change list, so a later call starts from nothing.
bool TPCBSchNetComparator::CheckPCBPinSwaps(bool Quiet, bool Execute) {
    ComparePCBPads();
    if (ChangeManager->ModificationCount() == 0) {
        if (Execute) ShowInfo(cNoChangesRequired);
        ChangeManager->ClearChanges();
        return false;
    }
    if (Execute) {
        if (!ChangeManager->ExecuteChanges(Quiet)) {
            ChangeManager->ClearChanges();
            return false;
        }
        // Must follow a successful execution: the texts are the only record of the swaps read
        // here, and a failed run leaves them for another attempt.
        ClearPadSwapTexts(PCBPart);
        if (GeneratedNetNameSwapped) ShowInfo(cGeneratedNetNameSwapped);
    }
    ChangeManager->ClearChanges();
    return true;
}

bool TPCBSchNetComparator::ExecuteChanges(bool Quiet) {
    if (ChangeManager->ModificationCount() == 0) return false;
    const bool executed = ChangeManager->ExecuteChanges(Quiet);
    if (executed && GeneratedNetNameSwapped) ShowInfo(cGeneratedNetNameSwapped);
    return executed;
}

// Works apart from SetParts and the ChangeManager member, through a difference manager that lives
// only for this call. The compiled design is the first side, Document the second, and both belong
// to the same project.
bool TPCBSchNetComparator::CompareDocumentNets(TSourceDocument* Document, uint8_t Mode) {
    if (!Project || !Document) return false;
    TDifferenceManager manager;
    manager.PostToMessages = false;
    manager.SetDesigns(Project->FlattenedDocument(), Document, Project, Project);
    TDocumentComparator_NetSynchronizer synchronizer(manager, Mode);
    return synchronizer.Compare();
}

void TPCBSchNetComparator::ClearPadSwapTexts(TPart* BoardPart) {
    if (!BoardPart) return;
    for (TNetItem* pin : PinsOf(BoardPart)) {
        if (!pin->PCBObjectHandle) continue;
        TPcbPad pad(TPcbHandle(pin->PCBObjectHandle));
        // A pad that does not answer Query(1) with 0 is left untouched; for the others Query(2)
        // follows the change.
        if (pad.Query(1) != 0) continue;
        pad.SetSwappedPadName(QString());
        pad.Query(2);
    }
    MarkDocumentModified(BoardPart->OwnerDocument);
}

// Does nothing when the client has no document under that path.
void TPCBSchNetComparator::MarkDocumentModified(TSourceDocument* Document) {
    const InterfacePtr<IClient> client = Client();
    if (!Document || !client) return;
    if (InterfacePtr<IServerDocument> open = client->GetDocumentByPath(Document->FullPath()))
        open->SetModified(true);
}

std::vector<TPart*> TPCBSchNetComparator::CollectFPGAComponents(TProject* Project) {
    return CompiledComponents(Project, KnownDevice);
}

std::vector<TPart*> TPCBSchNetComparator::CollectPinSwapComponents(TProject* Project) {
    return CompiledComponents(Project, [](IDeviceManager& Manager, const TPart& Component) {
        // Refuses just one kind: a JTAG device the device manager has no information about.
        return !Component.IsJtagDevice || KnownDevice(Manager, Component);
    });
}

void TPCBSchNetComparator::UpdateFromPCB(TSourceDocument* Document, const QString& Parameters) {
    const bool pcb =
        Document && Document->ObjectId == eIdDocumentPCB && dynamic_cast<TDocumentPCB*>(Document);
    const bool ulko =
        Document && Document->ObjectId == eIdDocumentUlkoPcb && dynamic_cast<TDocumentULKO*>(Document);
    // Each flag needs both the matching ObjectId and a successful cast, which is what makes the
    // static_cast further down valid.
    if ((!pcb && !ulko) || !Document->Project()) return;
    TProject* project = Document->Project();
    // Compiling comes before the candidates are collected, because they are taken from the
    // compiled design.
    project->CompileAndReport();
    {
        // The block ends the life of busy before UpdateBoardSwaps can show a message.
        THourGlass busy;
        Document->ClearModel();
        Document->ReadModel();
        if (pcb)
            static_cast<TDocumentPCB*>(Document)->BuildConnectivity();
        else
            Document->CompileModel();
    }
    TParameterList parameters;
    parameters.SetState_FromString(Parameters);
    QString quietText;
    // A missing parameter means not quiet; surrounding blanks are ignored.
    const bool quiet = parameters.GetState_ParameterAsString(QStringLiteral("Quiet"), quietText) &&
                       SameText(quietText.trimmed(), QStringLiteral("True"));
    UpdateBoardSwaps(*Document, CollectPinSwapComponents(project), quiet);
}

bool TPCBSchNetComparator::UpdateBoardSwaps(TSourceDocument& Board, const std::vector<TPart*>& Candidates,
                                            bool Quiet) {
    TPCBSchNetComparator comparator(Board.Project());
    // An Ulko board answers through its editor's design; any other through its pads.
    auto* ulkoBoard = Board.ObjectId == eIdDocumentUlkoPcb ? dynamic_cast<TDocumentULKO*>(&Board) : nullptr;
    const InterfacePtr<IUlkoPcbBoard> design = ulkoBoard ? ulkoBoard->GetUlkoDesign() : nullptr;
    std::vector<TPart*> compared;
    int32_t total = 0;
    for (int32_t i = 0; i < Board.Components.GetCount(); ++i) {
        auto* component = static_cast<TPart*>(Board.Components.GetItem(i));
        if (!component) continue;
        const auto schematic = std::find_if(Candidates.begin(), Candidates.end(), [&](const TPart* C) {
            return SameText(C->GetUniqueId(), component->GetUniqueId());
        });
        if (schematic == Candidates.end()) continue;
        // Noted even if the component yields no order, so its swap texts are cleared with the
        // rest.
        compared.push_back(component);
        comparator.SetParts(component, *schematic);
        total += ulkoBoard ? comparator.CompareUlkoPins(design) : comparator.ComparePCBPads();
    }
    if (total < 1) {
        if (!Quiet) ShowInfo(cNoChangesRequired);
        return false;
    }
    // On failure the board keeps its swap texts.
    if (!comparator.ExecuteChanges(Quiet)) return false;
    const InterfacePtr<IUlkoPcbPinSwaps> swaps = QueryInterfacePtr<IUlkoPcbPinSwaps>(design.Get());
    for (TPart* component : compared) {
        if (!ulkoBoard)
            ClearPadSwapTexts(component);
        else if (swaps)
            swaps->ClearComponentPinSwaps(component->GetFullPhysicalDesignator());
    }
    return true;
}

} // namespace atlasdesk
