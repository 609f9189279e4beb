/*
 * Turns the flat items of a project's structure into a tree of sheets with their sheet symbols and
 * components, and keeps one such tree per project serial id. A rebuild starts at the top-level
 * document and descends through sheet symbols and sheet components, sharing one walk state that
 * holds the item index and the files on the current path. Components read their sub parts, related
 * cores and linked sub-project from the same items; a new link is checked before it is written to
 * the schematic sheets. Interface callers get adapters that look their node up in the registered
 * tree on each call.
 */
#include "atlasdesk/projects/DocumentStructure.h"

#include <unordered_map>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/embedded/EmbeddedMemory.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/TextCase.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

namespace atlasdesk {

namespace {

// Owns the trees, keyed by the project's serial id and not its address, so an adapter that
// outlives its project can still ask for the id and find nothing.
std::unordered_map<int64_t, std::unique_ptr<TDocumentStructure>>& Structures() {
    static std::unordered_map<int64_t, std::unique_ptr<TDocumentStructure>> structures;
    return structures;
}

// Empty until SetConfigurationChooser installs one, so callers test it before the call. The
// reference lets the setter swap the stored function in place.
TConfigurationChooser& Chooser() {
    static TConfigurationChooser chooser;
    return chooser;
}

// Keeps the list a set in order of first arrival: with "A.prj" present, "a.PRJ" adds nothing.
// Empty paths, which stand for "no link", are dropped here so that callers need not test.
void AddPath(QStringList& Paths, const QString& Path) {
    if (!Path.isEmpty() && !Paths.contains(Path, Qt::CaseInsensitive)) Paths << Path;
}

// Descends through the related cores, as a core below a component can carry a link of its own.
void CollectComponentPaths(const TComponentStructure& Component, QStringList& Paths) {
    AddPath(Paths, Component.LinkedSubProjectPath);
    for (const auto& child : Component.Children)
        CollectComponentPaths(*child, Paths);
}

// Split at each ";", the parts as they stand.
QStringList SplitFileNames(const QString& FileNames) {
    // Empty parts are kept: "a.sch;;b.sch" gives three entries, the middle one empty, and an empty
    // text gives one empty entry. Code that opens or builds from the parts has to skip the empty
    // ones, as Build does.
    return FileNames.trimmed().split(u';');
}

QString Value(const TProjectStructureItem& Item, const char* Name) {
    return Item.GetParameter(QLatin1String(Name));
}

bool IsFile(const TProjectStructureItem& Item, const char* Key, const QString& FileName) {
    return SameText(Item.GetParameter(QLatin1String(Key)), FileName);
}

// The open project of the path, letter case ignored; nil when none.
TProject* OpenProjectOfPath(const QString& Path) {
    if (Path.isEmpty()) return nullptr;
    if (IProjectWorkspace* workspace = ProjectWorkspace())
        for (TProject* project : workspace->OpenProjects())
            if (project && project->GetFullPath().compare(Path, Qt::CaseInsensitive) == 0) return project;
    return nullptr;
}

// Compares file names without folders, so of two logical documents with the same name in different
// folders the first in the project's list is taken.
TSourceDocument* ProjectDocumentNamed(const TProject* Project, const QString& FileName) {
    if (!Project || FileName.isEmpty()) return nullptr;
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (document && SameText(document->FileName(), FileName)) return document;
    return nullptr;
}

// A path read from a structure item, with "/" separators, made absolute against the
// project's folder when relative.
QString AbsoluteAgainst(const QString& ProjectPath, const QString& Path) {
    // An absolute path comes back untouched, separators included. For a project
    // "/w/Board/Board.prj" the path "..\Fpga\Fpga.prj" becomes "/w/Fpga/Fpga.prj"; the backslashes
    // are replaced first because Qt treats them as ordinary characters on platforms other than
    // Windows.
    if (Path.isEmpty() || !IsRelativePath(Path)) return Path;
    QString relative = Path;
    relative.replace(u'\\', u'/');
    return QDir::cleanPath(QFileInfo(ProjectPath).absoluteDir().absoluteFilePath(relative));
}

// An open project answers with its own kind; for a closed one the kind comes from the file, so
// links can be judged without opening the project.
int32_t ProjectKindOf(const QString& Path) {
    if (const TProject* project = OpenProjectOfPath(Path)) return project->ObjectId;
    return GetObjectIdOfFile(Path);
}

// The position in the table is the kind returned, so the order of the names must stay in step with
// the structure kind constants: "hard_processor_component" gives 1. A name outside the table gives
// eStructureCore.
int32_t KindOfItem(const QString& ItemKind) {
    static const char* const cKinds[] = {"FPGA_COMPONENT", "HARD_PROCESSOR_COMPONENT", "KORVO_CORE_COMPONENT",
                                         "ASP_COMPONENT"};
    for (int32_t i = 0; i < 4; ++i)
        if (SameText(ItemKind, QLatin1String(cKinds[i]))) return i;
    return eStructureCore;
}

// KindOfItem answers eStructureCore both for a core project component and for kinds it does not
// know, so that one name is tested by itself; otherwise core project components would be taken for
// foreign items.
bool IsComponentItem(const QString& ItemKind) {
    return KindOfItem(ItemKind) != eStructureCore ||
           SameText(ItemKind, QStringLiteral("CORE_PROJECT_COMPONENT"));
}

// Each item under the files its kind is matched on when a node is built (a sheet object by
// its "SourceDocument", a component by its "DocumentName"), in item order.
void IndexItemsByFile(TProjectStructure& Structure,
                      std::unordered_map<QString, std::vector<int32_t>>& Index) {
    // Positions are stored instead of pointers, so items must not be added to or removed from the
    // structure while a walk uses the index.
    for (int32_t i = 0; i < Structure.GetCount(); ++i) {
        const TProjectStructureItem& item = *Structure.GetItem(i);
        const QString kind = item.GetKind();
        const bool sheetObject =
            SameText(kind, QStringLiteral("SheetSymbol")) || SameText(kind, QStringLiteral("SheetComp"));
        // Keys are case-folded, and the lookup in Build folds its file name the same way; a key
        // stored in its written case would be missed there.
        const QString sheetFile =
            sheetObject ? CaseFolded(item.GetParameter(QStringLiteral("SourceDocument"))) : QString();
        if (sheetObject) Index[sheetFile].push_back(i);
        if (!IsComponentItem(kind)) continue;
        const QString componentFile = CaseFolded(item.GetParameter(QStringLiteral("DocumentName")));
        if (!sheetObject || componentFile != sheetFile) Index[componentFile].push_back(i);
    }
}

void LoadComponent(TComponentStructure& Component, TProjectStructure& Structure,
                   const TProjectStructureItem& Item, int32_t Kind, QStringList& Path);

// Shows the document of the path (opened unless OpenOnly) and runs the editor's
// cross-probe with the parameters in the client's current view.
bool ShowAndCrossProbe(const QString& DocumentPath, bool OpenOnly, const QString& Parameters) {
    // The file must exist on disk even when the editor already has the document open. True means
    // the message was sent, not that the editor found the object.
    const InterfacePtr<IClient> client = Client();
    if (!client || DocumentPath.isEmpty() || !QFileInfo::exists(DocumentPath)) return false;
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(DocumentPath);
    if (!document) {
        if (OpenOnly) return false;
        document = client->OpenDocument(client->GetDocumentKindFromDocumentPath(DocumentPath), DocumentPath);
        if (!document) return false;
    }
    // The document has to be shown before the message goes out, because the message is addressed
    // to whatever view is current.
    client->ShowDocument(document);
    SendProcessMessageToCurrentView(QStringLiteral("SCH:CrossProbeNotify"), Parameters);
    return true;
}

// The schematic component of the sheet whose unique id is the one given; nil when none.
InterfacePtr<ISch_Component> FindSchComponent(const InterfacePtr<ISch_Document>& Sheet,
                                              const QString& UniqueId) {
    // The test writes each candidate it queries into this variable, so after a search without a
    // match it may still hold a component with another id. The result of the search, not the
    // variable, decides what is returned.
    InterfacePtr<ISch_Component> component;
    const auto identified = [&](const InterfacePtr<ISch_BasicContainer>& Object) {
        return Supports(Object, component) && SameComponentId(UniqueId, component->GetState_UniqueId());
    };
    return FindFirstLevelSchObject(Sheet, sch::eSchComponent, identified) ? component : nullptr;
}

// Asks the configurator the component names to configure it again; nothing without the
// configurator module or a configurator that writes into components.
void RunConfigurator(const InterfacePtr<ISch_Component>& Component) {
    InterfacePtr<IConfiguratorManager> manager;
    // Each missing piece ends the call quietly, so the caller's changes to the component stand
    // whether or not a configurator ran.
    if (GetConfiguratorManager(manager) != S_OK || !manager) return;
    const InterfacePtr<IComponentConfigurator> configurator =
        manager->GetConfiguratorByName(Component->GetState_ConfiguratorName());
    InterfacePtr<ISchComponentConfigurator> writer;
    if (configurator && Supports(configurator, writer)) writer->ConfigureSchComponent(Component, QString());
}

// Answers false when there is no device manager or the target is empty, so a configuration that
// names no target device does not count as compatible with a component.
bool PinCompatible(const QString& DeviceId, const QString& TargetDevice) {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    return manager && !TargetDevice.isEmpty() &&
           manager->AreDevicesPinCompatible(DeviceId, TargetDevice) != 0;
}

} // namespace

// ---------------------------------------------------------------- components

TComponentStructure* TComponentStructure::GetChildCore(int32_t Index) const {
    return Index >= 0 && size_t(Index) < Children.size() ? Children[size_t(Index)].get() : nullptr;
}

// The child receives the Owner this component has at the moment of the call; a later change of
// Owner here does not reach it. The returned pointer stays good while the child remains in
// Children, since the vector holds it by unique_ptr and may grow freely.
TComponentStructure* TComponentStructure::AddChild(std::unique_ptr<TComponentStructure> Child) {
    Child->Owner = Owner;
    Children.push_back(std::move(Child));
    return Children.back().get();
}

// Records the link in the project's structure and not on the sheets, which is the work of
// SetSubProject. An empty Path removes the link together with its configuration name. False, with
// nothing changed, when the owning project is not found in the workspace.
bool TComponentStructure::LinkSubProject(const QString& Path, const QString& Configuration) {
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* owner = Owner && workspace ? workspace->FindProjectByPath(Owner->ProjectPath) : nullptr;
    if (!owner) return false;
    LinkedSubProjectPath = Path;
    LinkedConfigurationName = Path.isEmpty() ? QString() : Configuration;
    // The owner's structure keeps one "SubProject" item per linked component; the compile's
    // items stay as they are.
    TProjectStructure& structure = owner->ProjectStructure();
    // Runs from the end because a removal moves the later items down: going forward, with matches
    // at 3 and 4, removing 3 would move the other match to 3 and the loop would step over it.
    for (int32_t i = structure.GetCount() - 1; i >= 0; --i)
        if (const TProjectStructureItem* item = structure.GetItem(i);
            SameText(item->GetKind(), QStringLiteral("SubProject")) &&
            SameText(item->GetParameter(QStringLiteral("Designator")), Designator))
            structure.RemoveItem(i);
    if (!Path.isEmpty()) {
        TProjectStructureItem* item = structure.AddItem(QStringLiteral("SubProject"));
        item->SetParameter(QStringLiteral("Designator"), Designator);
        item->SetParameter(QStringLiteral("Path"), Path);
        item->SetParameter(QStringLiteral("Configuration"), LinkedConfigurationName);
    }
    structure.Save();
    // The owned projects are derived from the items again instead of being edited, since several
    // components may link the same project. With U1 and U2 both on "A.prj", unlinking U1 must
    // leave "A.prj" owned; AddPath folds the repeats into one entry.
    owner->OwnedProjects.clear();
    for (int32_t i = 0; i < structure.GetCount(); ++i)
        if (const TProjectStructureItem* item = structure.GetItem(i);
            SameText(item->GetKind(), QStringLiteral("SubProject")))
            AddPath(owner->OwnedProjects, item->GetParameter(QStringLiteral("Path")));
    return true;
}

namespace {

// Kind comes from the caller because a related core is read from a different item kind than a
// placed component. Path holds the designators from the outermost component down to this one and
// leaves the call as it came in.
void LoadComponent(TComponentStructure& Component, TProjectStructure& Structure,
                   const TProjectStructureItem& Item, int32_t Kind, QStringList& Path) {
    const TProject* project = Structure.Project();
    // Set before the link is read below: both the resolving of a relative sub-project path and the
    // compatibility test depend on the project's path.
    Component.ProjectPath = project ? project->GetFullPath() : QString();
    Component.Kind = Kind;
    Component.CoreKind = GetKorvoCoreKindFromString(Value(Item, "KORVO_CORE"));
    Component.ConfigurationParameters = Value(Item, "ConfigurationParameters");
    Component.ConfiguratorName = Value(Item, "ConfiguratorName");
    Component.Designator = Value(Item, "BaseComponentDesignator");
    Component.PartName = Value(Item, "LibraryReference");
    Component.KorvoDeviceId = Value(Item, "KorvoDeviceId");
    Component.Hint = Value(Item, "Description");
    Component.LinkedConfigurationName = Value(Item, "Configuration");
    Component.UniqueId = Value(Item, "ComponentUniqueID");
    const TSourceDocument* document = ProjectDocumentNamed(project, Value(Item, "DocumentName"));
    // Stays empty when the project has no logical document of that name; CrossProbe then answers
    // false instead of opening something.
    Component.DocumentPath = document ? document->FullPath() : QString();
    Component.LinkedSubProjectPath = AbsoluteAgainst(Component.ProjectPath, Value(Item, "SubProjectPath"));
    // A recorded link of a kind this project cannot hold is dropped on load, so later code that
    // sees a linked path may take its kind as allowed at load time.
    if (!Component.IsCompatibleSubProject(Component.LinkedSubProjectPath))
        Component.LinkedSubProjectPath.clear();
    Component.SubParts.clear();
    // Parts are numbered from 1 and the first missing number ends the list: with ids 1, 2 and 4
    // present, two parts are read. A part whose document is not found keeps its id with an empty
    // path, and SetSubProject passes it over.
    for (int n = 1;; ++n) {
        const QString key = QStringLiteral("SubPartUniqueId%1").arg(n);
        if (!Item.HasParameter(key)) break;
        const TSourceDocument* part =
            ProjectDocumentNamed(project, Item.GetParameter(QStringLiteral("SubPartDocPath%1").arg(n)));
        Component.SubParts.push_back({Item.GetParameter(key), part ? part->FullPath() : QString()});
    }
    Component.Children.clear();
    // A core whose related cores name it again is not loaded twice on one path.
    Path << Component.Designator;
    // Numbered like the sub parts, ending at the first gap. Path is a chain and not a set of all
    // cores seen: in U1, U2, U1 the second U1 is left out, while U2 and U3 that both name U4 each
    // get their own copy of it.
    for (int n = 1;; ++n) {
        const QString key = QStringLiteral("ChildCore%1").arg(n);
        if (!Item.HasParameter(key)) break;
        const QString designator = Item.GetParameter(key);
        if (Path.contains(designator, Qt::CaseInsensitive)) continue;
        // The first core item with the designator is taken and the search stops there; a
        // designator without such an item adds no child.
        for (int32_t i = 0; i < Structure.GetCount(); ++i) {
            const TProjectStructureItem* core = Structure.GetItem(i);
            if (!SameText(core->GetKind(), QStringLiteral("KORVO_CORE")) ||
                !SameText(core->GetParameter(QStringLiteral("ComponentDesignator")), designator))
                continue;
            auto child = std::make_unique<TComponentStructure>();
            LoadComponent(*child, Structure, *core, eStructureKorvoCore, Path);
            Component.AddChild(std::move(child));
            break;
        }
    }
    // Undoes the push made before the loop, so that a sibling loaded next does not find this
    // designator on its path.
    Path.removeLast();
}

} // namespace

// Starts a fresh designator path, and the lists of sub parts and children are emptied before they
// are filled, so a component can be loaded again. Owner is left to the caller.
void TComponentStructure::Load(TProjectStructure& Structure, const TProjectStructureItem& Item) {
    QStringList path;
    LoadComponent(*this, Structure, Item, KindOfItem(Item.GetKind()), path);
}

// For a component U1 the editor receives "Id=U1|Kind=Part".
bool TComponentStructure::CrossProbe(bool OpenOnly) {
    return ShowAndCrossProbe(DocumentPath, OpenOnly,
                             QStringLiteral("Id=") + Designator + QStringLiteral("|Kind=Part"));
}

// An empty path means "no link" and is accepted in any project. A board takes FPGA and embedded
// projects, an FPGA project takes core, embedded and script projects, and other kinds of project
// take none. Reads ProjectPath, which has to be set before the call.
bool TComponentStructure::IsCompatibleSubProject(const QString& Path) const {
    if (Path.isEmpty()) return true;
    const int32_t sub = ProjectKindOf(Path);
    switch (ProjectKindOf(ProjectPath)) {
    case eIdProjectBoardLevel:
        return sub == eIdProjectFPGA || sub == eIdProjectEmbedded;
    case eIdProjectFPGA:
        return sub == eIdProjectCore || sub == eIdProjectEmbedded || sub == eIdProjectScript;
    default:
        return false;
    }
}

// A recorded id may be a path of ids separated by backslashes. Recorded "AB\CD" matches the plain
// id "CD" through its last part, but an id that has a backslash itself, such as "XY\CD", must
// match as a whole. The arguments are therefore not interchangeable. An empty id matches nothing,
// or two parts without ids would count as the same.
bool SameComponentId(const QString& Recorded, const QString& Id) {
    if (Id.isEmpty()) return false;
    return Recorded.compare(Id, Qt::CaseInsensitive) == 0 ||
           (!Id.contains(u'\\') && Recorded.section(u'\\', -1).compare(Id, Qt::CaseInsensitive) == 0);
}

bool TComponentStructure::HasSubPart(const QString& AUniqueId) const {
    for (const TSubPartRecord& part : SubParts)
        if (SameComponentId(part.UniqueId, AUniqueId)) return true;
    return false;
}

// Checks the new link first, then stores it in the component, then writes it to each sub part on
// its sheet. The refusals all come before the link fields are touched, so false leaves the old
// link in place. An empty path detaches the project.
bool TComponentStructure::SetSubProject(const QString& Path, const QString& ConfigurationName) {
    // A component added to a structure after its load knows its project through its owner.
    if (ProjectPath.isEmpty() && Owner) ProjectPath = Owner->ProjectPath;
    const QString path = AbsoluteAgainst(ProjectPath, Path);
    QString configuration = ConfigurationName;
    // Selecting the link that is already set ends here, before any dialog, file test or change to
    // the sheets.
    if (path.compare(LinkedSubProjectPath, Qt::CaseInsensitive) == 0 &&
        configuration == LinkedConfigurationName)
        return true;
    if (!IsCompatibleSubProject(path)) return false;
    // Only a path that names something is looked for on disk; detaching has no file to find.
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        ShowError(path + QStringLiteral(" does not exist.") + u'\n' +
                      QStringLiteral("You need to save it first."),
                  QStringLiteral("Error"));
        return false;
    }
    // Detaching is given -1 so that it enters none of the branches for project kinds below.
    const int32_t kind = path.isEmpty() ? -1 : ProjectKindOf(path);
    bool configure = false;
    if (kind == eIdProjectEmbedded) {
        // The embedded project's toolchain follows the processor (its configurator, which is
        // not part of this installation, would name it from the configuration parameters);
        // its parts are configured again only when the component is a single part.
        if (auto* embedded = dynamic_cast<TEmbeddedProject*>(OpenProjectOfPath(path)))
            if (const QString toolchain = GetToolchainOfProcessor(PartName); !toolchain.isEmpty())
                embedded->SetToolchainName(toolchain);
        configure = SubParts.size() == 1;
    } else if (kind == eIdProjectScript) {
        configure = true;
    } else if (kind == eIdProjectFPGA) {
        // The project has to be open, because its configurations are read from the loaded object
        // and not from the file.
        TProject* fpga = OpenProjectOfPath(path);
        if (!fpga) return false;
        // Comes before the configurations and their target devices are read below, so that the
        // compatibility tests work on refreshed constraints.
        fpga->RefreshChangedConstraints();
        if (!configuration.isEmpty()) {
            // A configuration named by the caller is not replaced by another: if it is missing or
            // its device does not fit, the link is refused.
            const TConfiguration* found = fpga->FindConfigurationByName(configuration);
            if (!found) return false;
            if (!PinCompatible(KorvoDeviceId, found->GetTargetDeviceName())) {
                ShowError(QStringLiteral("Configuration ") + configuration +
                              QStringLiteral(" is not compatible with component ") + PartName + u'.',
                          QStringLiteral("Error"));
                return false;
            }
        } else {
            // No configuration was named, so those whose target device is pin compatible with the
            // component are gathered as the choices.
            QStringList candidates;
            for (int32_t i = 0; i < fpga->GetConfigurationCount(); ++i)
                if (const TConfiguration* each = fpga->GetConfiguration(i);
                    each && PinCompatible(KorvoDeviceId, each->GetTargetDeviceName()))
                    candidates << each->Name;
            if (candidates.isEmpty()) {
                ShowError(QStringLiteral("No compatible configurations in project for component ") +
                              PartName + u'.',
                          QStringLiteral("Error"));
                return false;
            }
            // One candidate is taken without asking: of three configurations with one fitting
            // device, that one is used. With two or more the chooser decides; without a chooser,
            // on a cancelled choice or on an answer outside the list the link is refused.
            if (candidates.size() == 1) {
                configuration = candidates.front();
            } else if (!Chooser() || !Chooser()(candidates, configuration) ||
                       !candidates.contains(configuration)) {
                return false;
            }
        }
        // Tested again because the configuration may have been filled in just now. With "Cfg1"
        // linked, a call with an empty name passes the first test, but if "Cfg1" is picked here
        // there is nothing left to do.
        if (path.compare(LinkedSubProjectPath, Qt::CaseInsensitive) == 0 &&
            configuration == LinkedConfigurationName)
            return true;
    }
    // Detaching a script project configures the parts again too.
    if (path.isEmpty() && !LinkedSubProjectPath.isEmpty() &&
        ProjectKindOf(LinkedSubProjectPath) == eIdProjectScript)
        configure = true;
    // Must follow the test for a script project above, which needs the old link. From here on the
    // new link stays, even if no sheet can be reached.
    LinkedSubProjectPath = path;
    LinkedConfigurationName = configuration;
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    // The sheets receive the path relative to the project's folder: project "/w/Board/Board.prj"
    // and link "/w/Fpga/Fpga.prj" give "../Fpga/Fpga.prj", so the folders can be moved together.
    // When detaching, the empty text clears the file name on the component.
    const QString relative =
        path.isEmpty() ? QString() : QFileInfo(ProjectPath).absoluteDir().relativeFilePath(path);
    bool changed = false;
    // A part whose sheet or component cannot be reached is skipped and the others are still
    // written; the method's result does not tell the difference.
    for (const TSubPartRecord& part : SubParts) {
        if (!client || !server || part.DocumentPath.isEmpty()) continue;
        InterfacePtr<IServerDocument> document = client->GetDocumentByPath(part.DocumentPath);
        if (!document) document = client->OpenDocument(QStringLiteral("SCH"), part.DocumentPath);
        if (!document) continue;
        const InterfacePtr<ISch_Component> component =
            FindSchComponent(server->GetSchDocumentByPath(part.DocumentPath), part.UniqueId);
        if (!component) continue;
        component->SetState_SheetPartFileName(relative);
        component->SetState_TargetFileName(configuration);
        document->SetModified(-1);
        // Runs after the file and configuration names are written, so a configurator that reads
        // the component meets the new link and not the old one.
        if (configure) RunConfigurator(component);
        changed = true;
    }
    // The project is marked modified only when a sheet component was in fact changed, and only if
    // the project is open.
    if (changed)
        if (TProject* owner = OpenProjectOfPath(ProjectPath)) owner->SetModified();
    return true;
}

// ---------------------------------------------------------------- sheet objects

int32_t TSheetSymbolStructure::GetImageIndex() const {
    return SameText(Kind, QStringLiteral("Code Symbol")) ? 155 : 13;
}

// DocumentPath is the sheet on which the symbol is placed, as Build fills it in, so the probe
// opens the parent sheet and not the sheet the symbol stands for.
bool TSheetSymbolStructure::CrossProbe(bool OpenOnly) {
    return ShowAndCrossProbe(
        DocumentPath, OpenOnly,
        QStringLiteral("PrimaryId=") + SchDesignator +
            QStringLiteral("|Kind=NETLISTOBJECT|ObjectKind=Sheet Symbol|TargetFilename=") +
            QFileInfo(DocumentPath).fileName());
}

// ---------------------------------------------------------------- the tree

TDocumentStructure::TDocumentStructure(const QString& AFileNames, const QString& AProjectPath)
    : FileName(AFileNames)
    , ProjectPath(AProjectPath)
    , SourceFileNames(SplitFileNames(AFileNames)) {}

// Starts a walk with an empty path and no index, which the whole descent then shares. The lists of
// the node are added to and not cleared, so this belongs on a freshly made node, as in
// RebuildDocumentStructure.
void TDocumentStructure::Build(TProjectStructure& Structure) {
    TBuildWalk walk;
    Build(Structure, walk);
}

// Children gets a node for each reference, LogicalSubStructures one for each distinct file: a
// sheet that places "B.sch" twice has two children and one logical sub-structure. A child that
// closes a loop is still added, but its build stops at once and leaves it without content.
TDocumentStructure* TDocumentStructure::AddSubStructure(TProjectStructure& Structure,
                                                        const QString& FileNames, TBuildWalk& Walk) {
    auto child = std::make_unique<TDocumentStructure>(FileNames, ProjectPath);
    child->Build(Structure, Walk);
    TDocumentStructure* made = child.get();
    // Asked before the child is registered; afterwards the search would find the child itself and
    // no file would ever count as new.
    const bool known = FindSubStructure(FileNames) != nullptr;
    Children.push_back(std::move(child));
    if (!known) LogicalSubStructures.push_back(made);
    return made;
}

// Fills the node from the items recorded under its file and builds the sheets below it depth
// first. Walk.Path holds the files from the top to this node, so the same sheet may be used in two
// branches, while a sheet inside itself is caught: in A, B, A the second A stops.
void TDocumentStructure::Build(TProjectStructure& Structure, TBuildWalk& Walk) {
    // A file met again on the path would build without end: the loop is left out, and told
    // once.
    for (const QString& file : Walk.Path)
        if (SameText(file, FileName)) {
            // The last file on the path is the sheet that makes the reference, so for A, B, A the
            // message says that B refers back to A. The flag belongs to the walk: further loops in
            // the same build are left out silently, and a new build reports again.
            if (!Walk.LoopReported)
                AddWorkspaceMessage(
                    QStringLiteral("[Warning]"),
                    QStringLiteral("%1 refers back to %2 through its sheets: the loop is left out of "
                                   "the document structure")
                        .arg(Walk.Path.back(), FileName),
                    QStringLiteral("Project Structure"));
            Walk.LoopReported = true;
            // Leaves before this file is pushed, so there is nothing to take off the path.
            return;
        }
    Walk.Path.push_back(FileName);
    // The first node of the walk makes the index and the rest reuse it, which saves a pass over
    // the whole structure for each sheet.
    if (!Walk.Indexed) IndexItemsByFile(Structure, Walk.ItemsByFile);
    Walk.Indexed = true;
    const QString fullPath = GetFullPath();
    const auto items = Walk.ItemsByFile.find(CaseFolded(FileName));
    // A sheet without recorded items stays a leaf. The path is popped here as well, otherwise the
    // file would seem to enclose the sheets built after it.
    if (items == Walk.ItemsByFile.end()) {
        Walk.Path.pop_back();
        return;
    }
    // The recursion below only reads the index once it is made, so this iterator and its list stay
    // valid while child sheets are built. Items come in structure order, which becomes the order
    // of the node's lists.
    for (const int32_t index : items->second) {
        const TProjectStructureItem& item = *Structure.GetItem(index);
        const QString kind = item.GetKind();
        if (SameText(kind, QStringLiteral("SheetSymbol")) && IsFile(item, "SourceDocument", FileName)) {
            auto symbol = std::make_unique<TSheetSymbolStructure>();
            symbol->Caption = Value(item, "Designator");
            symbol->SchDesignator = Value(item, "SchDesignator");
            symbol->DesignItemId = Value(item, "DesignItemId");
            symbol->SourceLibraryName = Value(item, "SourceLibraryName");
            symbol->FileNames = Value(item, "FileName");
            symbol->Hint = symbol->FileNames;
            symbol->ChildFileNames = SplitFileNames(symbol->FileNames);
            symbol->DocumentPath = fullPath;
            symbol->Kind = Value(item, "ObjectKind");
            // Taken before the move, after which the unique_ptr is empty. SheetObjects owns the
            // symbol; SheetSymbols only refers to it.
            TSheetSymbolStructure* added = symbol.get();
            SheetObjects.push_back(std::move(symbol));
            SheetSymbols.push_back(added);
            // One symbol may stand for several sheets: "a.sch;b.sch" builds two children. A symbol
            // that names its own sheet is passed over here and raises no loop message.
            for (const QString& file : added->ChildFileNames) {
                if (file.isEmpty() || SameText(file, FileName)) continue;
                TDocumentStructure* child = AddSubStructure(Structure, file, Walk);
                // The library origin is known to the symbol alone, so it is handed to the child
                // after the child is built.
                child->DesignItemId = added->DesignItemId;
                child->SourceLibraryName = added->SourceLibraryName;
            }
        } else if (SameText(kind, QStringLiteral("SheetComp")) && IsFile(item, "SourceDocument", FileName)) {
            auto sheetComponent = std::make_unique<TSheetComponentStructure>();
            sheetComponent->Designator = Value(item, "Designator");
            sheetComponent->ParentDesignator = Value(item, "ParentDesignator");
            sheetComponent->FileName = Value(item, "FileName");
            // Without a file, or with the sheet's own file, no child is built and the two paths
            // stay unset; the sheet component itself is still listed.
            if (!sheetComponent->FileName.isEmpty() && !SameText(sheetComponent->FileName, FileName)) {
                TDocumentStructure* child = AddSubStructure(Structure, sheetComponent->FileName, Walk);
                sheetComponent->ChildPath = child->GetFullPath();
                sheetComponent->ParentPath = fullPath;
            }
            SheetObjects.push_back(std::move(sheetComponent));
        } else if (IsComponentItem(kind) && IsFile(item, "DocumentName", FileName)) {
            const TKorvoCoreKind core = GetKorvoCoreKindFromString(Value(item, "KORVO_CORE"));
            // Program and data memories placed as cores get no entry of their own among the
            // sheet's components. LoadComponent makes no such test, so one that is named as a
            // related core still appears below its component.
            if (SameText(kind, QStringLiteral("KORVO_CORE_COMPONENT")) &&
                (core == eKorvoCoreKind_Memory_Program || core == eKorvoCoreKind_Memory_Data))
                continue;
            auto component = std::make_unique<TComponentStructure>();
            // Set before Load, because the related cores loaded directly below the component copy
            // its Owner as they are added.
            component->Owner = this;
            component->Load(Structure, item);
            Components.push_back(std::move(component));
        }
    }
    Walk.Path.pop_back();
}

// A child that brings a project path keeps it; one without takes this node's, which it needs to
// find its documents. The child is registered as a logical sub-structure only if no sibling has
// the same file name, and that is done before the move empties the pointer.
TDocumentStructure* TDocumentStructure::AddChild(std::unique_ptr<TDocumentStructure> Child) {
    if (Child->ProjectPath.isEmpty()) Child->ProjectPath = ProjectPath;
    if (!FindSubStructure(Child->FileName)) LogicalSubStructures.push_back(Child.get());
    Children.push_back(std::move(Child));
    return Children.back().get();
}

// The Owner set here is what lets SetSubProject find the project path of a component that was not
// loaded from an item.
TComponentStructure* TDocumentStructure::AddComponent(std::unique_ptr<TComponentStructure> Component) {
    Component->Owner = this;
    Components.push_back(std::move(Component));
    return Components.back().get();
}

// Looks one level down only; FindByPath searches the whole tree.
TDocumentStructure* TDocumentStructure::FindSubStructure(const QString& Name) const {
    for (TDocumentStructure* child : LogicalSubStructures)
        if (SameText(child->FileName, Name)) return child;
    return nullptr;
}

TDocumentStructure* TDocumentStructure::GetChildByName(const QString& Name) const {
    return FindSubStructure(Name);
}

// Searches depth first from this node, itself included, and follows the logical sub-structures.
// For a sheet placed twice under one parent the first node therefore answers for both.
TDocumentStructure* TDocumentStructure::FindByPath(const QString& Path) {
    std::vector<const TDocumentStructure*> visited;
    return FindByPath(Path, visited);
}

TDocumentStructure* TDocumentStructure::FindByPath(const QString& Path,
                                                   std::vector<const TDocumentStructure*>& Visited) {
    // A node reached a second time ends the branch, so the search finishes even if nodes added by
    // hand refer to each other in a circle.
    if (std::find(Visited.begin(), Visited.end(), this) != Visited.end()) return nullptr;
    Visited.push_back(this);
    if (GetFullPath().compare(Path, Qt::CaseInsensitive) == 0) return this;
    for (TDocumentStructure* child : LogicalSubStructures)
        if (TDocumentStructure* found = child->FindByPath(Path, Visited)) return found;
    return nullptr;
}

// The document is looked up in the open project on each call and not kept, so the answer is nil
// once the project is closed. FileName is matched as a whole; for a node made from several names
// the single documents come from GetSourceDocument.
InterfacePtr<IDocument> TDocumentStructure::GetDocument() const {
    return ModelObjectInterface<IDocument>(ProjectDocumentNamed(OpenProjectOfPath(ProjectPath), FileName));
}

InterfacePtr<IDocument> TDocumentStructure::GetSourceDocument(int32_t Index) const {
    if (Index < 0 || Index >= SourceFileNames.size()) return nullptr;
    return ModelObjectInterface<IDocument>(
        ProjectDocumentNamed(OpenProjectOfPath(ProjectPath), SourceFileNames[Index]));
}

// Falls back to the bare file name when the project is not open or has no such document, so a
// result is not proof of an existing path. FindByPath compares against the same text.
QString TDocumentStructure::GetFullPath() const {
    const TSourceDocument* document = ProjectDocumentNamed(OpenProjectOfPath(ProjectPath), FileName);
    return document ? document->FullPath() : FileName;
}

TComponentStructure* TDocumentStructure::GetEntry(int32_t Index) const {
    return Index >= 0 && size_t(Index) < Components.size() ? Components[size_t(Index)].get() : nullptr;
}

TSheetStructure* TDocumentStructure::GetSheetObject(int32_t Index) const {
    return Index >= 0 && size_t(Index) < SheetObjects.size() ? SheetObjects[size_t(Index)].get() : nullptr;
}

// Counts the nodes by reference, repeated files included, unlike the logical sub-structures the
// adapter hands out; the two indexes are not interchangeable.
TDocumentStructure* TDocumentStructure::GetSubStructure(int32_t Index) const {
    return Index >= 0 && size_t(Index) < Children.size() ? Children[size_t(Index)].get() : nullptr;
}

// Adds the node's own paths first, then those of its components and their related cores, then, if
// asked, those of the sheets below. Paths already in the list stay where they are, so a caller can
// gather several trees into one list.
void TDocumentStructure::CollectSubProjectPaths(QStringList& Paths, bool Recursive) const {
    for (const QString& path : SubProjectPaths)
        AddPath(Paths, path);
    for (const auto& component : Components)
        CollectComponentPaths(*component, Paths);
    if (Recursive)
        for (const auto& child : Children)
            child->CollectSubProjectPaths(Paths, true);
}

// Searches this node and the sheets below it. The comparison ignores letter case but is otherwise
// by text, so a relative spelling of an absolute link does not match.
bool TDocumentStructure::HasSubProject(const QString& Path) const {
    QStringList paths;
    CollectSubProjectPaths(paths, true);
    return paths.contains(Path, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- the adapter

namespace {

// Refers to its node by address only while the project's registered structure holds it.
class TDocumentStructureAdapter : public TInterfacedObject<IDocumentStructureImpl> {
public:
    TDocumentStructureAdapter(int64_t AProjectId, TDocumentStructure* ANode)
        : FProjectId(AProjectId)
        , FNode(ANode) {}
    // This and the methods below fetch the node anew and give nil, 0 or an empty text when it is
    // gone, so a client may keep the interface across a rebuild.
    InterfacePtr<IDocumentStructure> DM_GetDocStructureForPath(const QString& Path) override {
        TDocumentStructure* node = Node();
        TDocumentStructure* found = node ? node->FindByPath(Path) : nullptr;
        return found ? Make(found) : nullptr;
    }
    int32_t DM_GetLogicalSubStructureCount() override {
        const TDocumentStructure* node = Node();
        return node ? int32_t(node->LogicalSubStructures.size()) : 0;
    }
    InterfacePtr<IDocumentStructure> DM_GetLogicalSubStructure(int32_t Index) override {
        const TDocumentStructure* node = Node();
        if (!node || Index < 0 || size_t(Index) >= node->LogicalSubStructures.size()) return nullptr;
        return Make(node->LogicalSubStructures[size_t(Index)]);
    }
    InterfacePtr<IDocument> DM_GetDocument() override {
        const TDocumentStructure* node = Node();
        return node ? node->GetDocument() : nullptr;
    }
    int32_t DM_GetSourceDocumentCount() override {
        const TDocumentStructure* node = Node();
        return node ? int32_t(node->SourceFileNames.size()) : 0;
    }
    InterfacePtr<IDocument> DM_GetSourceDocument(int32_t Index) override {
        const TDocumentStructure* node = Node();
        return node ? node->GetSourceDocument(Index) : nullptr;
    }
    QString DM_GetDesignItemId() override {
        const TDocumentStructure* node = Node();
        return node ? node->DesignItemId : QString();
    }
    QString DM_GetSourceLibraryName() override {
        const TDocumentStructure* node = Node();
        return node ? node->SourceLibraryName : QString();
    }

private:
    // Makes a new adapter each time, so two interfaces for the same node are different objects and
    // comparing them does not tell whether the nodes are equal.
    InterfacePtr<IDocumentStructure> Make(TDocumentStructure* ANode) const {
        return InterfacePtr<IDocumentStructure>(new TDocumentStructureAdapter(FProjectId, ANode));
    }
    // The node, while the project's registered tree still holds it; nil once it is gone.
    TDocumentStructure* Node() const {
        // FNode may point to a node already destroyed, so it is only compared with addresses in
        // the registered tree and is not read until one matches.
        const auto found = Structures().find(FProjectId);
        if (found == Structures().end() || !FNode) return nullptr;
        // Walks Children and not the logical list, because an adapter may stand for a node that
        // repeats a sibling's file. The cost is a search of the tree on each call of the adapter.
        std::vector<TDocumentStructure*> pending{found->second.get()};
        std::vector<TDocumentStructure*> seen;
        while (!pending.empty()) {
            TDocumentStructure* node = pending.back();
            pending.pop_back();
            if (node == FNode) return node;
            if (std::find(seen.begin(), seen.end(), node) != seen.end()) continue;
            seen.push_back(node);
            for (const auto& child : node->Children)
                pending.push_back(child.get());
        }
        return nullptr;
    }
    int64_t FProjectId;
    TDocumentStructure* FNode;
};

} // namespace

// Stores the serial id and not the project pointer. The node must belong to the tree registered
// for that project; for a tree not yet handed to SetDocumentStructure the adapter gives empty
// answers.
InterfacePtr<IDocumentStructure> MakeDocumentStructureAdapter(const TProject* Project,
                                                              TDocumentStructure* Node) {
    if (!Project || !Node) return nullptr;
    return InterfacePtr<IDocumentStructure>(new TDocumentStructureAdapter(Project->SerialId(), Node));
}

// ---------------------------------------------------------------- by project

TDocumentStructure* GetDocumentStructure(const TProject* Project) {
    if (!Project) return nullptr;
    const auto found = Structures().find(Project->SerialId());
    return found == Structures().end() ? nullptr : found->second.get();
}

// Replacing or erasing a tree destroys the former one with all its nodes, so plain node pointers
// from GetDocumentStructure must not be kept across this call; adapters check for it themselves. A
// nil structure removes the entry, so that a lookup gives nil.
void SetDocumentStructure(const TProject* Project, std::unique_ptr<TDocumentStructure> Structure) {
    if (!Project) return;
    if (Structure)
        Structures()[Project->SerialId()] = std::move(Structure);
    else
        Structures().erase(Project->SerialId());
}

void RebuildDocumentStructure(TProject& Project) {
    TProjectStructure& structure = Project.ProjectStructure();
    const TProjectStructureItem* top = structure.FindItem(QStringLiteral("TopLevelDocument"));
    const QString fileName = top ? top->GetParameter(QStringLiteral("FileName")) : QString();
    // A project without a top-level document loses its old tree as well, since that tree would
    // describe a design that is no longer there.
    if (fileName.isEmpty()) {
        SetDocumentStructure(&Project, nullptr);
        return;
    }
    // The nodes find their documents through this path among the open projects; if the project is
    // not open, the tree is still built, but its full paths fall back to file names.
    auto tree = std::make_unique<TDocumentStructure>(fileName, Project.GetFullPath());
    tree->Build(structure);
    // Registered only when complete, so the old tree keeps answering until the new one takes its
    // place.
    SetDocumentStructure(&Project, std::move(tree));
}

// Gives back the former chooser, so a caller can install its own for a while and then restore the
// old one. With an empty chooser, SetSubProject refuses a link that leaves several configurations
// to choose from.
TConfigurationChooser SetConfigurationChooser(TConfigurationChooser AChooser) {
    return std::exchange(Chooser(), std::move(AChooser));
}

} // namespace atlasdesk
