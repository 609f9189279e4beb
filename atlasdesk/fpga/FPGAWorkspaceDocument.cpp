/*
 * Two project-structure collectors list a design's device, core and ASP components as items, and a
 * workspace document links schematic components, board components, FPGA projects and soft
 * processors. Rebuild fills four item vectors from the open projects, joins them with index-based
 * links, orders them and works out whether each side agrees with the other. The update actions
 * change one side through a port-pin map or net comparator, compile and reread what changed, then
 * call Rebuild. That call replaces the items and links, so references taken before it must not be
 * used afterwards. Schematic and FPGA indexes carried across it are checked against the new count.
 */
#include "atlasdesk/fpga/FPGAWorkspaceDocument.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>

#include "atlasdesk/dialogs/ChooseConnective.h"
#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/fpga/ComponentLinks.h"
#include "atlasdesk/fpga/Form_FPGAPCBSynchronizer.h"
#include "atlasdesk/fpga/PCBSchNetComparator.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The components of the compiled design, each design component once (a multi-part
// component is one sheet object).
std::vector<TPart*> DesignComponents(TProject& Project) {
    // Gives an empty list when the project has no flattened document. Order follows the flattened
    // document, and of several entries sharing one sheet object the first met is kept.
    std::vector<TPart*> components;
    TSourceDocument* flat = Project.FlattenedDocument();
    if (!flat) return components;
    std::vector<IInterface*> handled;
    for (int32_t i = 0; i < flat->Components.GetCount(); ++i) {
        auto* component = static_cast<TPart*>(flat->Components.GetItem(i));
        if (!component) continue;
        IInterface* object = component->SCHObjectHandle.Get();
        // Identity is the raw sheet object pointer, not the designator. If entries 0 and 1 share
        // an object, entry 1 is skipped. Entries without an object have nothing to compare, so
        // they are all kept.
        if (object && std::find(handled.begin(), handled.end(), object) != handled.end()) continue;
        if (object) handled.push_back(object);
        components.push_back(component);
    }
    return components;
}

// Writes the common fields of a structure item; both collectors use it, so a field added here
// reaches the device items as well as the core and ASP items. An ownerless component gets an empty
// document name instead of being skipped.
void WriteComponentFields(TProjectStructureItem& Item, TPart& Component) {
    TSourceDocument* document = GetComponentOwnerDocument(&Component);
    Item.SetParameter(QStringLiteral("BaseComponentDesignator"), Component.LogicalDesignator);
    Item.SetParameter(QStringLiteral("DocumentName"), document ? document->FileName() : QString());
    Item.SetParameter(QStringLiteral("LibraryReference"), Component.SymbolReference);
    Item.SetParameter(QStringLiteral("SubProjectPath"), Component.GetSubProject());
    Item.SetParameter(QStringLiteral("Configuration"), Component.GetSubProjectConfiguration());
    Item.SetParameter(QStringLiteral("Description"), Component.Description);
    Item.SetParameter(QStringLiteral("KorvoDeviceId"), Component.GetKorvoDeviceId());
    auto* full = dynamic_cast<TFullComponent*>(&Component);
    // Parameter numbers start at 1 while SubPart counts from 0: n = 1 reads SubPart(0) and writes
    // SubPartUniqueId1 and SubPartDocPath1. A null sub-part leaves a gap, so with the second one
    // missing the names go from 1 to 3. A component that is not a TFullComponent gets none of
    // these.
    for (int32_t n = 1; full && n <= full->SubParts.GetCount(); ++n) {
        TPart* part = full->SubPart(n - 1);
        if (!part) continue;
        Item.SetParameter(QStringLiteral("SubPartUniqueId%1").arg(n), part->GetUniqueId());
        Item.SetParameter(QStringLiteral("SubPartDocPath%1").arg(n),
                          part->OwnerDocument ? part->OwnerDocument->FileName() : QString());
    }
}

// The ASP's configuration string when its configurator says it generates hardware.
QString AspConfiguration(TPart& Component) {
    const InterfacePtr<ISch_Component> sch =
        QueryInterfacePtr<ISch_Component>(Component.SCHObjectHandle.Get());
    InterfacePtr<IConfiguratorManager> manager;
    // An empty result stands for every way of having nothing to add: no schematic object, no
    // manager, no configurator of that name, or hardware generation not switched on. The caller
    // therefore needs just one isEmpty test.
    if (!sch || GetConfiguratorManager(manager) != 0 || !manager) return QString();
    const InterfacePtr<IComponentConfigurator> configurator =
        manager->GetConfiguratorByName(QStringLiteral("WB_ASP"));
    if (!configurator) return QString();
    const QString configuration = configurator->GetSchComponentConfiguration(sch);
    // The configuration is parsed merely to read one option; what goes back to the caller is the
    // unparsed string.
    TParameterList parameters;
    parameters.SetState_FromString(configuration);
    QString generate;
    parameters.GetState_ParameterAsString(QStringLiteral("Option_GenerateHardware"), generate);
    return SameText(generate, QStringLiteral("True")) ? configuration : QString();
}

} // namespace

// Adds nothing unless the structure is collecting, a device manager exists and the project is a
// board-level one. Components whose device id the manager has no information for are passed over,
// so ordinary parts of the board do not appear.
void CollectPCBProjectFPGAComponents(TProject& Project) {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!Project.ProjectStructure().Collecting || !manager || Project.ObjectId != eIdProjectBoardLevel)
        return;
    for (TPart* component : DesignComponents(Project)) {
        const QString id = component->GetKorvoDeviceId();
        if (!manager->GetDeviceInformation(id)) continue;
        bool processor = false;
        // The device is borrowed from the manager and handed back with ReleaseDevice, so the
        // answer is stored in a local first. A null device leaves processor false, and the
        // component is then listed as FPGA_COMPONENT.
        if (InterfacePtr<IKorvoDevice> device = manager->GetDevice(id)) {
            QByteArray action("PROC");
            processor = device->Supports(action.data());
            manager->ReleaseDevice(device);
        }
        if (TProjectStructureItem* item = Project.ProjectStructure().AddItem(
                processor ? QStringLiteral("HARD_PROCESSOR_COMPONENT") : QStringLiteral("FPGA_COMPONENT")))
            WriteComponentFields(*item, *component);
    }
}

// Sorts components into kinds by the first test that fits: a KORVO_CORE parameter, then the WB_ASP
// symbol, then one of three signs of a core project. The order matters, since a component with the
// parameter is listed as a core even if it also has a core sub-project. Components that fit no
// test add nothing.
void CollectFPGAProjectCoreItems(TProject& Project) {
    TProjectStructure& structure = Project.ProjectStructure();
    if (!structure.Collecting || Project.ObjectId != eIdProjectFPGA) return;
    // Base names of the open core projects, gathered once before the component loop.
    // completeBaseName cuts at the last dot only, so a file named filter.v2.ext is matched by a
    // symbol named filter.v2.
    QStringList coreProjects;
    if (TWorkspace* workspace = GetCurrentWorkspace())
        for (TProject* project : workspace->ProjectList())
            if (project && project->ObjectId == eIdProjectCore)
                coreProjects << QFileInfo(project->GetProjectFileName()).completeBaseName();
    const auto isCoreProject = [&coreProjects](const QString& Name) {
        return std::any_of(coreProjects.begin(), coreProjects.end(),
                           [&](const QString& Core) { return SameText(Core, Name); });
    };
    for (TPart* component : DesignComponents(Project)) {
        TProjectStructureItem* item = nullptr;
        if (component->FindParameter(QStringLiteral("KORVO_CORE"))) {
            item = structure.AddItem(QStringLiteral("KORVO_CORE_COMPONENT"));
            if (!item) continue;
            WriteComponentFields(*item, *component);
            // All parameters of the component follow the common fields as Name=Value texts, in the
            // component's own order.
            for (int32_t i = 0; i < component->ParameterCount(); ++i)
                if (TParameter* parameter = component->Parameter(i))
                    item->AppendText(parameter->Name + u'=' + parameter->Value);
        } else if (SameText(component->SymbolReference, QStringLiteral("WB_ASP"))) {
            item = structure.AddItem(QStringLiteral("ASP_COMPONENT"));
            if (!item) continue;
            WriteComponentFields(*item, *component);
            if (const QString configuration = AspConfiguration(*component); !configuration.isEmpty())
                item->AppendText(configuration);
        } else if (GetObjectIdOfFile(component->GetSubProject()) == eIdProjectCore ||
                   isCoreProject(component->SymbolReference) ||
                   SameText(GetParameterValue(component, QStringLiteral("CORE_COMPONENT")),
                            QStringLiteral("True"))) {
            item = structure.AddItem(QStringLiteral("CORE_PROJECT_COMPONENT"));
            if (item) WriteComponentFields(*item, *component);
        }
    }
    for (int32_t i = 0; i < structure.GetCount(); ++i) {
        TProjectStructureItem* asp = structure.GetItem(i);
        if (!SameText(asp->GetKind(), QStringLiteral("ASP_COMPONENT"))) continue;
        const QString processor = asp->GetParameter(QStringLiteral("Option_ProcessorDesignator"));
        if (processor.isEmpty()) continue;
        for (int32_t k = 0; k < structure.GetCount(); ++k) {
            TProjectStructureItem* core = structure.GetItem(k);
            if (SameText(core->GetKind(), QStringLiteral("KORVO_CORE")) &&
                SameText(core->GetParameter(QStringLiteral("BaseComponentDesignator")), processor)) {
                core->SetParameter(QStringLiteral("AspComponentDesignator"),
                                   asp->GetParameter(QStringLiteral("BaseComponentDesignator")));
                break;
            }
        }
    }
}

// ---- the workspace document

namespace {

// Accepts null, which lets loops over the open projects skip a separate test.
bool IsBoard(const TProject* Project) {
    return Project && Project->ObjectId == eIdProjectBoardLevel;
}

// Returns the list by value, and callers walk that snapshot. This matters in Rebuild, which may
// open further projects while it loops: the vector being walked does not change, and a project
// opened meanwhile is seen by the next call.
std::vector<TProject*> OpenProjects() {
    TWorkspace* workspace = GetCurrentWorkspace();
    return workspace ? workspace->ProjectList() : std::vector<TProject*>();
}

// An empty path never reaches the workspace lookup and gives null, as does having no current
// workspace.
TProject* FindOpenProject(const QString& Path) {
    TWorkspace* workspace = GetCurrentWorkspace();
    return workspace && !Path.isEmpty() ? workspace->FindProjectByPath(Path) : nullptr;
}

// The component's FPGA project path, opened through the client when the file exists and no
// open project has it; the project, or nil.
TProject* OpenLinkedProject(TProject* Owner, TPart& Component, bool Compile) {
    const QString path = ExpandProjectRelativePath(Owner, Component.GetSubProject());
    if (path.isEmpty()) return nullptr;
    if (TProject* open = FindOpenProject(path)) return open;
    if (!IsFullPathToExistingFile(path)) return nullptr;
    if (const InterfacePtr<IClient> client = Client())
        client->OpenDocument(client->GetDocumentKindFromDocumentPath(path), path);
    // Looked up again because the client call's outcome is not used: the project counts as opened
    // once the workspace can find it. With no client, or when opening fails, this gives null.
    TProject* project = FindOpenProject(path);
    if (project && Compile) {
        project->RefreshChangedConstraints();
        project->CompileAndReport();
    }
    return project;
}

std::vector<TSourceDocument*> PCBDocumentsOf(TProject* Project) {
    std::vector<TSourceDocument*> documents;
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (document && document->ObjectId == eIdDocumentPCB) documents.push_back(document);
    return documents;
}

// The view is optional; actions may be run without one.
void Tell(const InterfacePtr<IFPGAWorkspaceView>& View) {
    if (View) View->UpdateView();
}

} // namespace

// Construction already does the full work of Refresh: it compiles projects, can open linked ones
// and can ask which PCB document to use.
TFPGAWorkspaceDocument::TFPGAWorkspaceDocument() {
    Refresh();
}

// Brings the open projects up to date before the items are built from them. A board is compiled
// first and its PCB document read afterwards, and Rebuild comes last because it takes component
// pointers from both.
void TFPGAWorkspaceDocument::Refresh() {
    for (TProject* project : OpenProjects()) {
        if (!project) continue;
        if (project->ObjectId == eIdProjectFPGA) {
            project->RefreshChangedConstraints();
            project->CompileAndReport();
        } else if (IsBoard(project)) {
            project->CompileAndReport();
            // This can bring up the choice dialog for a board that has several PCB documents and
            // no remembered choice.
            ReadPCBDocument(project);
        }
    }
    Rebuild();
}

// Forgetting the choices makes the following Refresh ask again for boards with more than one PCB
// document. A plain Refresh keeps them.
void TFPGAWorkspaceDocument::Reset() {
    ChosenPCBDocuments.clear();
    Refresh();
}

bool TFPGAWorkspaceDocument::HasMultiplePCBDocuments() {
    for (TProject* project : OpenProjects())
        if (IsBoard(project) && PCBDocumentsOf(project).size() > 1) return true;
    return false;
}

// Picks the one PCB document that stands for a board project. A remembered choice wins; otherwise
// a single document is taken directly and several are offered in a dialog. Null means no project
// or no PCB document. The answer is remembered, so Rebuild can call this repeatedly without asking
// each time.
TSourceDocument* TFPGAWorkspaceDocument::ChoosePCBDocument(TProject* Project) {
    if (!Project) return nullptr;
    const std::vector<TSourceDocument*> documents = PCBDocumentsOf(Project);
    for (TSourceDocument* document : documents)
        if (ChosenPCBDocuments.contains(document->FullPath().toUpper())) return document;
    if (documents.empty()) return nullptr;
    // The first document is the default and stays chosen if the dialog returns nothing usable.
    // Cancelling therefore still records a choice and is not asked again until Reset.
    TSourceDocument* chosen = documents.front();
    if (documents.size() > 1) {
        TConnectiveList candidates(nullptr);
        for (TSourceDocument* document : documents)
            candidates.Add(document);
        if (auto* picked = dynamic_cast<TSourceDocument*>(ChooseConnective(nullptr, candidates)))
            chosen = picked;
    }
    // Stored in upper case, matching the upper-cased lookup above; both places must convert alike
    // or the choice would not be found again.
    ChosenPCBDocuments << chosen->FullPath().toUpper();
    return chosen;
}

// Reads the chosen board document anew: the old model is cleared, the new one read, and
// connectivity built from what was read, in that order. Component items made earlier still point
// into the former model, so callers follow this with Rebuild before using them. Without a chosen
// PCB document nothing happens.
void TFPGAWorkspaceDocument::ReadPCBDocument(TProject* Project) {
    TSourceDocument* chosen = ChoosePCBDocument(Project);
    auto* board =
        chosen ? dynamic_cast<TDocumentPCB*>(Project->FindDocumentByPath(chosen->FullPath())) : nullptr;
    if (!board) return;
    THourGlass busy;
    board->ClearModel();
    board->ReadModel();
    board->BuildConnectivity();
}

// Null when the component is null or has no owner document; callers that go on to compile the
// project test for this.
TProject* TFPGAWorkspaceDocument::PCBProjectOf(TPart* Component) const {
    TSourceDocument* document = Component ? Component->OwnerDocument : nullptr;
    return document ? document->Project() : nullptr;
}

// Rebuilds all items from the projects as they stand, without compiling those already open or
// rereading boards; that is the callers' part. The steps depend on each other: board components
// are filtered by the schematic ones, FPGA items come from the schematic components' sub-projects,
// and soft processors come from the FPGA items.
void TFPGAWorkspaceDocument::Rebuild() {
    THourGlass busy;
    // The current link belongs to the link set about to be replaced.
    CurrentLink = nullptr;
    // 1. Schematic components.
    SchComponents.clear();
    for (TProject* project : OpenProjects()) {
        if (!IsBoard(project)) continue;
        for (TPart* component : TPCBSchNetComparator::CollectFPGAComponents(project)) {
            auto item = std::make_unique<TSchComponentItem>();
            item->Component = component;
            SchComponents.push_back(std::move(item));
            // The result is not needed yet. Opening and compiling linked projects here means that
            // step 3 finds them open and can pass false for Compile.
            OpenLinkedProject(project, *component, true);
        }
    }
    // 2. Board components of the same unique ids.
    PCBComponents.clear();
    for (TProject* project : OpenProjects()) {
        if (!IsBoard(project)) continue;
        TSourceDocument* chosen = ChoosePCBDocument(project);
        TSourceDocument* board = chosen ? project->FindDocumentByPath(chosen->FullPath()) : nullptr;
        if (!board) continue;
        for (int32_t i = 0; i < board->Components.GetCount(); ++i) {
            auto* component = static_cast<TPart*>(board->Components.GetItem(i));
            if (!component) continue;
            // Board components without a schematic FPGA component of the same unique id are left
            // out, so the list holds the FPGA devices and not the whole board.
            const bool linked = std::any_of(SchComponents.begin(), SchComponents.end(), [&](const auto& Sch) {
                return SameText(Sch->Component->GetUniqueId(), component->GetUniqueId());
            });
            if (!linked) continue;
            auto item = std::make_unique<TPCBComponentItem>();
            item->Component = component;
            PCBComponents.push_back(std::move(item));
        }
    }
    // 3. FPGA project items, one per project and configuration; unused projects last.
    FPGAProjects.clear();
    std::vector<TProject*> used;
    for (const auto& sch : SchComponents) {
        TProject* project = OpenLinkedProject(PCBProjectOf(sch->Component), *sch->Component, false);
        if (!project) continue;
        // An unknown configuration name gives null, and null takes part in the comparison below
        // like any other value. The item is still listed, and ComputeStates then marks its links
        // as not valid.
        TConfiguration* configuration =
            project->FindConfigurationByName(sch->Component->GetSubProjectConfiguration());
        // Project and configuration together identify an item. If U1 and U2 use configuration A of
        // a project and U3 uses B, there are two items: A, shared by U1 and U2, and B.
        const bool known = std::any_of(FPGAProjects.begin(), FPGAProjects.end(), [&](const auto& F) {
            return F->Project == project && F->Configuration == configuration;
        });
        if (!known) {
            auto item = std::make_unique<TFPGAProjectItem>();
            item->Project = project;
            item->Configuration = configuration;
            FPGAProjects.push_back(std::move(item));
        }
        // Kept by project alone, so that a project used through any configuration is not listed
        // again among the unused ones.
        if (std::find(used.begin(), used.end(), project) == used.end()) used.push_back(project);
    }
    for (TProject* project : OpenProjects())
        if (project && project->ObjectId == eIdProjectFPGA &&
            std::find(used.begin(), used.end(), project) == used.end()) {
            // An unused project gets an item without a configuration.
            auto item = std::make_unique<TFPGAProjectItem>();
            item->Project = project;
            FPGAProjects.push_back(std::move(item));
        }
    // 4. Soft processors of each FPGA item's project.
    SoftDevices.clear();
    for (const auto& fpga : FPGAProjects)
        for (TSourceDocument* document : fpga->Project->LogicalDocuments())
            for (int32_t i = 0; document && i < document->Components.GetCount(); ++i) {
                auto* component = static_cast<TPart*>(document->Components.GetItem(i));
                const TParameter* core =
                    component ? component->FindParameter(QStringLiteral("KORVO_CORE")) : nullptr;
                if (!core) continue;
                // Of the components with a KORVO_CORE parameter, just the two processor kinds
                // become soft devices; other cores are passed over.
                const TKorvoCoreKind kind = GetKorvoCoreKindFromString(core->Value);
                if (kind != eKorvoCoreKind_Processor_OCDS && kind != eKorvoCoreKind_Processor_Standard)
                    continue;
                auto item = std::make_unique<TSoftDeviceItem>();
                item->Component = component;
                SoftDevices.push_back(std::move(item));
            }
    // Link runs twice on purpose. Reorder needs links to know which items belong together, but it
    // moves the items, which makes the stored indexes wrong. The second run makes links for the
    // new positions, and ComputeStates then sets its flags on those final links.
    Link();
    Reorder();
    Link();
    ComputeStates();
}

// Builds all links from scratch out of the current vector positions. A link stores indexes, not
// pointers, so it holds just as long as the vectors keep their order. Most relations are stored in
// both directions as two link objects, each with its own state, and the last argument tells the
// directions apart: 0 and 1 for board and schematic, 2 and 3 for schematic and FPGA, 4 and 5 for
// FPGA and soft processor.
void TFPGAWorkspaceDocument::Link() {
    for (auto& item : PCBComponents)
        item->Link = nullptr;
    for (auto& item : SchComponents) {
        item->Link = nullptr;
        item->PCBLinks.clear();
    }
    for (auto& item : SoftDevices)
        item->Link = nullptr;
    for (auto& item : FPGAProjects) {
        item->SoftDeviceLinks.clear();
        item->SchComponentLinks.clear();
    }
    const auto link = [](int32_t Source, int32_t Target, uint8_t Kind) {
        return InterfacePtr<IWorkspaceLink>(new TWorkspaceLink(Source, Target, Kind));
    };
    // L1: a board component to the schematic component of its unique id, the one of its
    // designator first, else the last.
    for (size_t i = 0; i < PCBComponents.size(); ++i) {
        TPart* pcb = PCBComponents[i]->Component;
        // The search goes on after a match by id and stops early on a matching designator. With
        // schematic parts U1 and U2 sharing one id, a board part U1 stops at index 0, while a
        // board part named U7 runs through and ends at index 1.
        int32_t target = -1;
        for (size_t j = 0; j < SchComponents.size(); ++j) {
            TPart* sch = SchComponents[j]->Component;
            if (sch->GetUniqueId() != pcb->GetUniqueId()) continue;
            target = int32_t(j);
            if (SameText(sch->LogicalDesignator, pcb->GetPhysicalDesignator())) break;
        }
        // Made even when nothing matched, with target -1. A board item thus has a link object in
        // any case, and ComputeStates must test the target before using it as an index.
        PCBComponents[i]->Link = link(int32_t(i), target, 0);
        if (target >= 0) SchComponents[size_t(target)]->PCBLinks.push_back(link(target, int32_t(i), 1));
    }
    // L2: a schematic component to the item of its project and configuration.
    for (size_t j = 0; j < SchComponents.size(); ++j) {
        TPart* sch = SchComponents[j]->Component;
        const QString path = ExpandProjectRelativePath(PCBProjectOf(sch), sch->GetSubProject());
        for (size_t k = 0; k < FPGAProjects.size(); ++k) {
            TFPGAProjectItem& fpga = *FPGAProjects[k];
            // The configuration is compared by the same lookup that Rebuild used to create the
            // item, so an unknown name gives null on both sides and still finds its item. An empty
            // path matches nothing and leaves the component without a link.
            if (path.isEmpty() || !SameText(path, fpga.Project->GetFullPath()) ||
                fpga.Project->FindConfigurationByName(sch->GetSubProjectConfiguration()) !=
                    fpga.Configuration)
                continue;
            SchComponents[j]->Link = link(int32_t(j), int32_t(k), 2);
            fpga.SchComponentLinks.push_back(link(int32_t(k), int32_t(j), 3));
            // A schematic component belongs to one FPGA item, so the pair of links is made once.
            // ComputeStates relies on this when it keeps one map per component.
            break;
        }
    }
    // L3: soft processors to every item of their project.
    for (size_t s = 0; s < SoftDevices.size(); ++s) {
        TSourceDocument* document = SoftDevices[s]->Component->OwnerDocument;
        for (size_t k = 0; k < FPGAProjects.size(); ++k)
            if (document && document->Project() == FPGAProjects[k]->Project) {
                FPGAProjects[k]->SoftDeviceLinks.push_back(link(int32_t(k), int32_t(s), 4));
                // Each matching item overwrites this, so the processor's own link ends at the last
                // item of its project, while every such item keeps a link to the processor.
                SoftDevices[s]->Link = link(int32_t(s), int32_t(k), 5);
            }
    }
}

// Puts linked items in the order of the schematic components, which themselves stay in place. If
// schematic 0 has board 2 and schematic 1 has board 0, the boards come out as 2, 0. Items are
// moved out one by one, leaving null slots behind, so the old indexes in the links remain usable
// until the vectors are swapped at the end.
void TFPGAWorkspaceDocument::Reorder() {
    std::vector<std::unique_ptr<TPCBComponentItem>> pcb;
    std::vector<std::unique_ptr<TFPGAProjectItem>> fpga;
    std::vector<std::unique_ptr<TSoftDeviceItem>> soft;
    const auto placeFpga = [&](size_t k) {
        // Null means this item was already placed for an earlier schematic component, which
        // happens when several components share it.
        if (!FPGAProjects[k]) return;
        for (const auto& link : FPGAProjects[k]->SoftDeviceLinks) {
            auto& device = SoftDevices[size_t(link->GetTargetIndex())];
            // Items of the same project all link to its processors, so the first item placed takes
            // them and later ones find empty slots.
            if (device) soft.push_back(std::move(device));
        }
        fpga.push_back(std::move(FPGAProjects[k]));
    };
    for (const auto& sch : SchComponents) {
        for (const auto& link : sch->PCBLinks) {
            auto& board = PCBComponents[size_t(link->GetTargetIndex())];
            if (board) pcb.push_back(std::move(board));
        }
        if (sch->Link) placeFpga(size_t(sch->Link->GetTargetIndex()));
    }
    // Picks up the items no schematic component led to, such as the unused projects, and so they
    // stay last.
    for (size_t k = 0; k < FPGAProjects.size(); ++k)
        placeFpga(k);
    PCBComponents = std::move(pcb);
    FPGAProjects = std::move(fpga);
    SoftDevices = std::move(soft);
}

// Sets the flags of the freshly made links and AllUpToDate by asking comparators and port maps,
// without carrying out changes. The order of the steps is binding: S3.1 reads what S2 found on the
// board links, and S4 reads what S3.2 found on the schematic links. AllUpToDate starts true and
// can only fall.
void TFPGAWorkspaceDocument::ComputeStates() {
    AllUpToDate = true;
    // One port-to-pin map per schematic component serves both of its questions (the FPGA
    // side's update and the board side's); both only ask, neither changes the map.
    std::vector<std::unique_ptr<TPortPinMappings>> maps(SchComponents.size());
    const auto mapOf = [&](size_t J, TFPGAProjectItem& Fpga) -> TPortPinMappings& {
        // Built on first use. The schematic index is enough as key, since a schematic component
        // links to one FPGA item and S4 reaches it through the counterpart of that same link.
        if (!maps[J])
            maps[J] = std::make_unique<TPortPinMappings>(Fpga.Project, Fpga.Configuration,
                                                         SchComponents[J]->Component);
        return *maps[J];
    };
    // S2: swaps on the board.
    for (const auto& pcb : PCBComponents) {
        const int32_t j = pcb->Link ? pcb->Link->GetTargetIndex() : -1;
        if (j < 0) continue;
        TPCBSchNetComparator comparator(PCBProjectOf(pcb->Component));
        comparator.SetParts(pcb->Component, SchComponents[size_t(j)]->Component);
        // First argument silent, second execute: this asks whether swaps exist and leaves both
        // sides alone. Valid is read after the call. A swap found here lowers AllUpToDate later,
        // in the else branch of S3.1.
        if (comparator.CheckPCBPinSwaps(true, false)) {
            pcb->Link->SetUpToDate(false);
            pcb->Link->SetSwapDataPresent(true);
        }
        pcb->Link->SetValid(comparator.Valid);
        AllUpToDate = AllUpToDate && comparator.Valid;
    }
    for (size_t j = 0; j < SchComponents.size(); ++j) {
        TSchComponentItem& sch = *SchComponents[j];
        // S3.1: the schematic's nets against the board's.
        bool boardBehind = false;
        for (const auto& link : sch.PCBLinks) {
            TPCBComponentItem& pcb = *PCBComponents[size_t(link->GetTargetIndex())];
            // The nets are compared only while the board has no swaps of its own waiting. If they
            // differ, the schematic-to-board link carries the swap data and the board link is
            // merely marked as out of date.
            if (pcb.Link->GetUpToDate()) {
                TPCBSchNetComparator comparator(PCBProjectOf(sch.Component));
                if (comparator.CompareDocumentNets(pcb.Component->OwnerDocument, 0)) {
                    link->SetUpToDate(false);
                    link->SetSwapDataPresent(true);
                    AllUpToDate = false;
                    link->SetValid(comparator.Valid);
                    pcb.Link->SetUpToDate(false);
                }
            } else {
                // The board has changes to bring back, so the opposite direction is marked out of
                // date but without swap data, and takes over the validity found in S2.
                link->SetUpToDate(false);
                link->SetSwapDataPresent(false);
                link->SetValid(pcb.Link->GetValid());
                AllUpToDate = false;
                boardBehind = true;
            }
        }
        // One board component with swaps marks all board components of this schematic component.
        // With two of them and swaps on the first, the second is marked as well, even if its own
        // check found none.
        if (boardBehind)
            for (const auto& link : sch.PCBLinks) {
                TPCBComponentItem& pcb = *PCBComponents[size_t(link->GetTargetIndex())];
                pcb.Link->SetUpToDate(false);
                pcb.Link->SetSwapDataPresent(true);
            }
        // S3.2: the FPGA project against the component's pins.
        if (!sch.Link) continue;
        TFPGAProjectItem& fpga = *FPGAProjects[size_t(sch.Link->GetTargetIndex())];
        bool valid = false;
        if (fpga.Configuration) {
            TPortPinMappings& map = mapOf(j, fpga);
            if (map.UpdateFPGAProject(true, false)) sch.Link->SetUpToDate(false);
            // Valid needs every port matched and no pending update. A missing configuration leaves
            // this false, so the link is invalid and AllUpToDate falls.
            valid = map.GetUnmatchedPortCount() == 0 && !map.NeedsUpdate();
        }
        sch.Link->SetValid(valid);
        AllUpToDate = AllUpToDate && valid;
    }
    // S4: the board side against the FPGA project.
    for (const auto& fpga : FPGAProjects)
        for (const auto& link : fpga->SchComponentLinks) {
            TSchComponentItem& sch = *SchComponents[size_t(link->GetTargetIndex())];
            // When S3.2 already found a difference, the opposite link copies that result and the
            // map is not asked again. Otherwise the map is asked for the other direction, and a
            // difference marks both links.
            if (sch.Link->GetUpToDate()) {
                bool valid = false;
                if (fpga->Configuration) {
                    TPortPinMappings& map = mapOf(size_t(link->GetTargetIndex()), *fpga);
                    bool swapped = false;
                    if (map.UpdatePCBPins(true, false, swapped)) {
                        link->SetUpToDate(false);
                        sch.Link->SetUpToDate(false);
                    }
                    valid = map.GetUnmatchedPortCount() == 0;
                }
                link->SetValid(valid);
            } else {
                link->SetUpToDate(false);
                link->SetValid(sch.Link->GetValid());
            }
            // A difference found by S3.2 reaches AllUpToDate here too, through the state copied to
            // this link.
            AllUpToDate = AllUpToDate && link->GetUpToDate() && link->GetValid();
        }
}

// ---- actions

void TFPGAWorkspaceDocument::Begin(const InterfacePtr<IWorkspaceLink>& Link,
                                   const InterfacePtr<IFPGAWorkspaceView>& View) {
    // Makes the link known as the current one before the work starts, so that the view can show
    // it. End takes it back and updates the view again.
    CurrentLink = Link;
    Tell(View);
}

void TFPGAWorkspaceDocument::End(const InterfacePtr<IFPGAWorkspaceView>& View) {
    CurrentLink = nullptr;
    Tell(View);
}

// Opens the synchronizer for a schematic component and, after a change, compiles both sides,
// rebuilds and opens it again. An index out of range makes at() throw std::out_of_range; a
// negative one becomes a huge size_t and ends the same way. A component without an FPGA link is
// ignored.
void TFPGAWorkspaceDocument::ShowSynchronizer(int32_t SchIndex,
                                              const InterfacePtr<IFPGAWorkspaceView>& View) {
    TSchComponentItem& sch = *SchComponents.at(size_t(SchIndex));
    if (!sch.Link) return;
    Begin(sch.Link, View);
    TFPGAProjectItem& fpga = *FPGAProjects[size_t(sch.Link->GetTargetIndex())];
    bool updated = false;
    if (!fpga.Configuration) {
        ShowError(QStringLiteral("No linked configuration."));
    } else if (!fpga.Project->TopLevelLogicalDocument) {
        // The ports matched with the component's nets are those of the project's top sheet.
        ShowError(QStringLiteral("%1 and %2 cannot be synchronized: the FPGA project has no top schematic "
                                 "sheet, whose ports are matched with the component's nets (an HDL top "
                                 "document gives none). Give the project a top sheet that holds the design "
                                 "as a sheet symbol.")
                      .arg(sch.Component->LogicalDesignator,
                           QFileInfo(fpga.Project->GetProjectFileName()).fileName()));
    } else if (ShowFPGAPCBSynchronizer(fpga.Project, fpga.Configuration, sch.Component)) {
        updated = true;
        // Project and board are taken out as plain pointers because Rebuild destroys the items
        // that sch and fpga refer to.
        TProject* project = fpga.Project;
        TProject* board = PCBProjectOf(sch.Component);
        // Lets pending events, such as repaints after the dialog has closed, run before the long
        // compile.
        QCoreApplication::processEvents();
        project->RefreshChangedConstraints();
        project->CompileAndReport();
        if (board) {
            board->CompileAndReport();
            ReadPCBDocument(board);
        }
        Rebuild();
    }
    End(View);
    // The dialog opens again on the refreshed model until it closes without a change.
    if (updated && SchIndex < GetSchComponentCount()) ShowSynchronizer(SchIndex, View);
}

// Applies the FPGA project's pins to the board side for one component and reports whether
// something changed. The component must have an FPGA link: one caller tests it, the other arrives
// through such a link. Compiling and rebuilding are left to the callers, which lets a series of
// updates share one Rebuild. Unmatched ports bring a warning, not a stop.
bool TFPGAWorkspaceDocument::UpdatePCBSide(int32_t SchIndex) {
    TSchComponentItem& sch = *SchComponents.at(size_t(SchIndex));
    TFPGAProjectItem& fpga = *FPGAProjects[size_t(sch.Link->GetTargetIndex())];
    if (!fpga.Configuration) return false;
    TPortPinMappings map(fpga.Project, fpga.Configuration, sch.Component);
    if (map.GetUnmatchedPortCount() > 0)
        ShowWarning(QStringLiteral("Not all ports have been linked.  These ports will not be synchronized."));
    bool swapped = false;
    return map.UpdatePCBPins(Silent, true, swapped);
}

bool TFPGAWorkspaceDocument::UpdatePCBFromFPGAProject(int32_t SchIndex,
                                                      const InterfacePtr<IFPGAWorkspaceView>& View) {
    TSchComponentItem& sch = *SchComponents.at(size_t(SchIndex));
    if (!sch.Link) return false;
    TFPGAProjectItem& fpga = *FPGAProjects[size_t(sch.Link->GetTargetIndex())];
    InterfacePtr<IWorkspaceLink> back;
    // Finds the link that runs from the FPGA item to this component, so that the view shows the
    // direction of this update and not that of sch.Link.
    for (const auto& link : fpga.SchComponentLinks)
        if (link->GetTargetIndex() == SchIndex) back = link;
    TProject* board = PCBProjectOf(sch.Component);
    Begin(back, View);
    const bool changed = UpdatePCBSide(SchIndex);
    End(View);
    // Without a change nothing is compiled and the items stay as they are.
    if (changed) {
        QCoreApplication::processEvents();
        if (board) {
            board->CompileAndReport();
            ReadPCBDocument(board);
        }
        Rebuild();
    }
    return changed;
}

bool TFPGAWorkspaceDocument::UpdateFPGAProjectFromPCB(int32_t SchIndex,
                                                      const InterfacePtr<IFPGAWorkspaceView>& View) {
    TSchComponentItem& sch = *SchComponents.at(size_t(SchIndex));
    if (!sch.Link) return false;
    TFPGAProjectItem& fpga = *FPGAProjects[size_t(sch.Link->GetTargetIndex())];
    // Copied out before Rebuild, which replaces the item it comes from.
    TProject* project = fpga.Project;
    Begin(sch.Link, View);
    bool changed = false;
    if (fpga.Configuration) {
        // Uses a map of its own instead of one from ComputeStates, whose maps end with that call.
        TPortPinMappings map(fpga.Project, fpga.Configuration, sch.Component);
        if (map.GetUnmatchedPortCount() > 0)
            ShowWarning(
                QStringLiteral("Not all ports have been linked.  These ports will not be synchronized."));
        changed = map.UpdateFPGAProject(Silent, true);
    }
    End(View);
    if (changed) {
        project->RefreshChangedConstraints();
        project->CompileAndReport();
        Rebuild();
    }
    return changed;
}

// Runs the board-side update for all components of one FPGA item and then compiles and rebuilds
// once. The indexes in the links hold during the loop because nothing in it calls Rebuild.
bool TFPGAWorkspaceDocument::UpdatePCBFromFPGAProjectAll(int32_t FPGAIndex,
                                                         const InterfacePtr<IFPGAWorkspaceView>& View) {
    const TLinkList links = FPGAProjects.at(size_t(FPGAIndex))->SchComponentLinks;
    std::vector<TProject*> changedBoards;
    for (const auto& link : links) {
        Begin(link, View);
        if (UpdatePCBSide(link->GetTargetIndex()))
            if (TProject* board = PCBProjectOf(SchComponents[size_t(link->GetTargetIndex())]->Component);
                board && std::find(changedBoards.begin(), changedBoards.end(), board) == changedBoards.end())
                changedBoards.push_back(board);
    }
    End(View);
    if (changedBoards.empty()) return false;
    QCoreApplication::processEvents();
    for (TProject* board : changedBoards) {
        board->CompileAndReport();
        ReadPCBDocument(board);
    }
    Rebuild();
    return true;
}

// Brings the schematic's nets to the board and returns true only if a second comparison finds them
// equal. A false result can therefore also mean that changes were made but differences remain.
bool TFPGAWorkspaceDocument::UpdatePCBFromSchematic(int32_t SchIndex,
                                                    const InterfacePtr<IFPGAWorkspaceView>& View) {
    TSchComponentItem& sch = *SchComponents.at(size_t(SchIndex));
    if (sch.PCBLinks.empty()) return false;
    TProject* project = PCBProjectOf(sch.Component);
    TPart* board = PCBComponents[size_t(sch.PCBLinks.front()->GetTargetIndex())]->Component;
    // The document is fetched now, because the item that leads to it is gone after Rebuild, while
    // the second comparison still needs it.
    TSourceDocument* boardDocument = board->OwnerDocument;
    Begin(sch.PCBLinks.front(), View);
    TPCBSchNetComparator comparator(project);
    // Mode 0 elsewhere just asks for differences; here the mode is 1 when Silent is set and 2
    // otherwise.
    const bool changed = comparator.CompareDocumentNets(boardDocument, Silent ? 1 : 2);
    End(View);
    if (!changed) return false;
    ReadPCBDocument(project);
    Rebuild();
    TPCBSchNetComparator again(project);
    // Still differing nets end the action before the pad swap texts are cleared, so those texts
    // stay as long as the two sides disagree.
    if (SchIndex >= GetSchComponentCount() || again.CompareDocumentNets(boardDocument, 0)) return false;
    for (const auto& link : SchComponents[size_t(SchIndex)]->PCBLinks)
        TPCBSchNetComparator::ClearPadSwapTexts(PCBComponents[size_t(link->GetTargetIndex())]->Component);
    // The states were computed before the texts were cleared, so they are worked out once more.
    Rebuild();
    return true;
}

// Carries pin swaps from the board to the schematic. Board components are asked in turn, and the
// first with swaps to bring over is carried out and ends the loop, so one call handles at most one
// board component.
bool TFPGAWorkspaceDocument::UpdateSchematicFromPCB(int32_t SchIndex,
                                                    const InterfacePtr<IFPGAWorkspaceView>& View) {
    TSchComponentItem& sch = *SchComponents.at(size_t(SchIndex));
    TProject* project = PCBProjectOf(sch.Component);
    bool changed = false;
    for (const auto& link : sch.PCBLinks) {
        TPCBComponentItem& pcb = *PCBComponents[size_t(link->GetTargetIndex())];
        Begin(pcb.Link, View);
        TPCBSchNetComparator comparator(PCBProjectOf(pcb.Component));
        comparator.SetParts(pcb.Component, sch.Component);
        if (!comparator.CheckPCBPinSwaps(Silent, false)) continue;
        // The question and the execution each get a new comparator with the same parts, so the
        // second starts without results left from the first.
        TPCBSchNetComparator executing(PCBProjectOf(pcb.Component));
        executing.SetParts(pcb.Component, sch.Component);
        changed = executing.CheckPCBPinSwaps(Silent, true);
        break;
    }
    // Reached on all paths, also when there are no board links or no swaps, so the current link is
    // always cleared.
    End(View);
    if (changed) {
        QCoreApplication::processEvents();
        if (project) {
            project->CompileAndReport();
            ReadPCBDocument(project);
        }
        Rebuild();
    }
    return changed;
}

// The schematic goes first, so that the FPGA step works from a schematic that already has the
// board's swaps. Both steps run whatever the first returns, and the index is checked between them
// because the first may have rebuilt the items.
bool TFPGAWorkspaceDocument::UpdateAllFromPCB(int32_t SchIndex,
                                              const InterfacePtr<IFPGAWorkspaceView>& View) {
    const bool schematic = UpdateSchematicFromPCB(SchIndex, View);
    const bool fpga = SchIndex < GetSchComponentCount() && UpdateFPGAProjectFromPCB(SchIndex, View);
    return schematic || fpga;
}

// The same pairing in the other direction: the FPGA project's pins are applied before the
// schematic's nets are compared with the board. The result is true if either step reports a
// change.
bool TFPGAWorkspaceDocument::UpdateAllToPCB(int32_t SchIndex, const InterfacePtr<IFPGAWorkspaceView>& View) {
    const bool fpga = UpdatePCBFromFPGAProject(SchIndex, View);
    const bool schematic = SchIndex < GetSchComponentCount() && UpdatePCBFromSchematic(SchIndex, View);
    return fpga || schematic;
}

bool TFPGAWorkspaceDocument::UpdatePCBFromFPGAProjectAndSchematics(
    int32_t FPGAIndex, const InterfacePtr<IFPGAWorkspaceView>& View) {
    bool changed = UpdatePCBFromFPGAProjectAll(FPGAIndex, View);
    // The first update may have rebuilt the lists, so the FPGA index is tested again before use.
    if (FPGAIndex >= GetFPGAProjectCount()) return changed;
    // Plain indexes are copied because each UpdatePCBFromSchematic may call Rebuild and replace
    // the links being walked. Reorder does not move schematic components, and indexes beyond the
    // new count are skipped.
    std::vector<int32_t> targets;
    for (const auto& link : FPGAProjects[size_t(FPGAIndex)]->SchComponentLinks)
        targets.push_back(link->GetTargetIndex());
    for (int32_t j : targets)
        if (j < GetSchComponentCount()) changed = UpdatePCBFromSchematic(j, View) || changed;
    return changed;
}

void TFPGAWorkspaceDocument::NavigateToPCBComponent(int32_t Index) {
    GetPCBComponent(Index)->NavigateTo();
}

void TFPGAWorkspaceDocument::NavigateToSchComponent(int32_t Index) {
    GetSchComponent(Index)->NavigateTo();
}

void TFPGAWorkspaceDocument::NavigateToFPGAProject(int32_t Index) {
    TProject* project = GetFPGAProject(Index);
    TSourceDocument* document = project->TopLevelLogicalDocument;
    // A project without a top sheet shows its first logical document instead; one with no
    // documents is left alone.
    if (!document) {
        const std::vector<TSourceDocument*> documents = project->LogicalDocuments();
        if (documents.empty()) return;
        document = documents.front();
    }
    document->NavigateTo();
}

void TFPGAWorkspaceDocument::NavigateToSoftDevice(int32_t Index) {
    GetSoftDevice(Index)->NavigateTo();
}

} // namespace atlasdesk
