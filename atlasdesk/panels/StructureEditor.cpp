/*
 * Shows the open projects in two trees, one of project structure and one of sub-projects with
 * their configurations and constraint files, and lets the user relink them by dragging. Nodes hold
 * no model pointers to follow: they carry a project's serial id, names and a component's address,
 * and the lookup methods turn these back into live objects at each use. A press stores the dragged
 * node, drag events are judged by the Evaluate methods, and a drop changes the model, compiles and
 * rebuilds the trees. Rebuilding deletes the nodes, so the drag node is cleared first. Clicks,
 * menus and tooltips go through the same lookups.
 */
#include "atlasdesk/panels/StructureEditor.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/ConfigurationManager.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/panels/DocumentImages.h"
#include "atlasdesk/panels/DocumentStructure.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/containers/XPSplit.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// NewNode sets the kind and project roles on each node. The others are filled in by whoever builds
// the node, so what they hold depends on the kind.
constexpr int cKindRole = Qt::UserRole;
constexpr int cProjectRole = Qt::UserRole + 1;
// Holds a sheet's file name on document, component and sheet symbol nodes, the configuration's
// name on configuration nodes, and the full path on constraint nodes. SheetOf, ConfigurationOf and
// ConstraintOf each rely on their own form.
constexpr int cNameRole = Qt::UserRole + 2;
constexpr int cComponentRole = Qt::UserRole + 3;
constexpr int cHintRole = Qt::UserRole + 4;
constexpr int cIdRole = Qt::UserRole + 5;
constexpr QRgb cDropTargetColour = 0xA6CAF0; // 0xF0CAA6 as 0x00BBGGRR
// Counts projects nested in projects, not sheets or child components. A project at depth 16 still
// gets its node, but nothing below it.
constexpr int32_t cMaxDepth = 16;

// Zero stands for no project. Looking up the id instead of keeping a pointer means that a node
// whose project is gone yields null, as does an id that belongs to an object that is not a
// project.
TProject* LiveProject(qint64 SerialId) {
    return SerialId ? dynamic_cast<TProject*>(TAbstractObject::FindLiveObject(SerialId)) : nullptr;
}

// Compares addresses only and never reads through Wanted, so it may be called with a pointer whose
// object no longer exists.
bool Contains(const TComponentStructure& Component, const TComponentStructure* Wanted) {
    if (&Component == Wanted) return true;
    for (const auto& child : Component.Children)
        if (Contains(*child, Wanted)) return true;
    return false;
}

// Searches the components of this sheet and their children first, then each child sheet in the
// same way.
bool Contains(const TDocumentStructure& Structure, const TComponentStructure* Wanted) {
    for (const auto& component : Structure.Components)
        if (Contains(*component, Wanted)) return true;
    for (const auto& child : Structure.Children)
        if (Contains(*child, Wanted)) return true;
    return false;
}

// An empty device name, which ConfigurationDevice gives for a configuration without a target,
// never counts as compatible.
bool DefaultPinCompatible(const QString& PartName, const QString& DeviceName) {
    try {
        const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
        return manager && !DeviceName.isEmpty() &&
               manager->AreDevicesPinCompatible(PartName, DeviceName) != 0;
    } catch (const std::exception&) {
        return false; // no device manager: nothing links
    }
}

// Finds projects through the workspace only and opens nothing from disk. Callers skip a null
// result, so a linked sub-project that the workspace does not find gets no node.
TProject* OpenProject(TWorkspace* Workspace, const QString& Path) {
    return Workspace && !Path.isEmpty() ? Workspace->FindProjectByPath(Path) : nullptr;
}

// Clears the structure view's menu context when the menu is done, also when its process
// threw; a project made the context takes the document and category context with it.
class TStructureMenuContext {
public:
    // Component and Configuration are taken by reference: they are the frame's own fields, and the
    // destructor writes null into them. The frame must therefore outlive this object.
    TStructureMenuContext(TWorkspace* Workspace, TComponentStructure*& Component,
                          TConfiguration*& Configuration, QTreeWidget* Tree)
        : FWorkspace(Workspace)
        , FComponent(Component)
        , FConfiguration(Configuration)
        , FTree(Tree) {}
    ~TStructureMenuContext() {
        FComponent = nullptr;
        FConfiguration = nullptr;
        // Without a successful SetProject the workspace's contexts are left alone, so a menu on a
        // component or on empty space does not wipe a context set elsewhere.
        if (FProjectSet && FWorkspace) {
            FWorkspace->ContextDocument = nullptr;
            FWorkspace->ContextCategory = nullptr;
            FWorkspace->SetProjectContext(nullptr);
        }
        FTree->viewport()->update();
    }
    // A null project is ignored and leaves FProjectSet false, so the destructor then has nothing
    // to take back from the workspace.
    void SetProject(TProject* Project) {
        if (!FWorkspace || !Project) return;
        FWorkspace->SetProjectContext(Project);
        FProjectSet = true;
        FTree->viewport()->update();
    }
    TStructureMenuContext(const TStructureMenuContext&) = delete;
    TStructureMenuContext& operator=(const TStructureMenuContext&) = delete;

private:
    TWorkspace* FWorkspace;
    TComponentStructure*& FComponent;
    TConfiguration*& FConfiguration;
    QTreeWidget* FTree;
    bool FProjectSet = false;
};

} // namespace

// Takes the device from the project's structure items, not from the configuration object. The
// first item of kind Configuration with a matching Name decides; no match gives an empty string,
// which the list shows as "[No target device]".
QString ConfigurationDevice(TProject* Project, const TConfiguration* Configuration) {
    if (!Project || !Configuration) return QString();
    const TProjectStructure& structure = Project->ProjectStructure();
    for (int32_t i = 0; i < structure.GetCount(); ++i) {
        const TProjectStructureItem* item = structure.GetItem(i);
        if (SameText(item->GetKind(), QStringLiteral("Configuration")) &&
            SameText(item->GetParameter(QStringLiteral("Name")), Configuration->Name))
            return item->GetParameter(QStringLiteral("DeviceName"));
    }
    return QString();
}

// Decides by the kind of project which components may hold it. Project kinds not named here link
// to nothing, and neither does a null project.
bool CanLinkToComponent(const TComponentStructure& Component, TProject* Project,
                        const TConfiguration* Configuration, const TPinCompatibility& PinCompatible) {
    if (!Project) return false;
    switch (Project->ObjectId) {
    case eIdProjectFPGA: {
        if (Component.Kind != eStructureFPGA || !PinCompatible) return false;
        // A dragged configuration is tested alone. A dragged project passes when at least one of
        // its configurations fits: with devices A and B and a part that matches only B, dragging
        // the project is accepted while dragging the configuration for A is refused. A project
        // without configurations is refused.
        if (Configuration)
            return PinCompatible(Component.PartName, ConfigurationDevice(Project, Configuration));
        for (int32_t i = 0; i < Project->GetConfigurationCount(); ++i)
            if (PinCompatible(Component.PartName, ConfigurationDevice(Project, Project->GetConfiguration(i))))
                return true;
        return false;
    }
    case eIdProjectEmbedded:
        return Component.Kind == eStructureProcessor ||
               (Component.Kind == eStructureKorvoCore &&
                (Component.CoreKind == eKorvoCoreKind_Processor_OCDS ||
                 Component.CoreKind == eKorvoCoreKind_Processor_Standard ||
                 Component.CoreKind == eKorvoCoreKind_Processor_Hard));
    case eIdProjectCore:
        // A core project fits only the component named after it: a project file "Adder.x" matches
        // the part name "Adder", since completeBaseName drops just the last suffix.
        return Component.Kind == eStructureCore &&
               SameText(Component.PartName, QFileInfo(Project->GetProjectFileName()).completeBaseName());
    case eIdProjectScript:
        return Component.Kind == eStructureKorvoCore && Component.CoreKind == eKorvoCoreKind_Instrument &&
               SameText(Component.PartName, QStringLiteral("TESSAPLEX_INTERFACE"));
    default:
        return false;
    }
}

// Sets up the two trees and the replaceable hooks such as CompileProject, RunProcess and
// ShowNamedMenu. Their callers test them for being empty, so a hook can be switched off by
// clearing it.
TStructureEditorFrame::TStructureEditorFrame(TWorkspace* Workspace, QWidget* Parent)
    : QWidget(Parent)
    , PinCompatible(DefaultPinCompatible)
    , FWorkspace(Workspace) {
    setObjectName(QStringLiteral("StructureEditor"));
    CompileProject = [](TProject* Project) {
        bool cancelled = false;
        Project->Compile(0, nullptr, cancelled);
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Two sections whose heights the user drags; their shares are kept in the registry.
    FFrame = new TXPSectionsPanel(this);
    FFrame->setObjectName(QStringLiteral("Frame_StructureGrid"));
    FFrame->SetMargin(0);
    FFrame->SetSplitterWidth(4);
    // The registry key and the save flag are set before Loaded is called further down.
    FFrame->RegistryKey = QStringLiteral("WorkspaceForm");
    FFrame->SaveInRegistry = true;
    layout->addWidget(FFrame);
    // Builds one section with its tree and returns the tree. Both trees share the same drag
    // settings, and the differences between them are made later by comparing tree pointers.
    const auto grid = [this](const char* Section, int Height, const char* Name, const QString& Header) {
        auto* section = new TXPSection(FFrame);
        section->setObjectName(QString::fromLatin1(Section));
        section->MinSize = 40;
        section->resize(section->width(), Height);
        auto* sectionLayout = new QVBoxLayout(section);
        sectionLayout->setContentsMargins(0, 0, 0, 0);
        auto* tree = new QTreeWidget(section);
        sectionLayout->addWidget(tree);
        tree->setObjectName(QString::fromLatin1(Name));
        tree->setHeaderLabels({Header});
        tree->setDragEnabled(true);
        tree->setAcceptDrops(true);
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        tree->setMouseTracking(true);
        // The filter sits on the viewport and on the tree because Qt delivers drag and tooltip
        // events to the viewport but key presses to the tree itself.
        tree->viewport()->installEventFilter(this);
        tree->installEventFilter(this);
        // The press comes before Qt starts a drag, so the node is already known when the first
        // drag event arrives.
        connect(tree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* Item) { BeginDrag(Item); });
        return tree;
    };
    FStructureGrid = grid("Section_TopStructureGrid", 300, "StructureGrid", QStringLiteral("Workspace"));
    FSubProjectsGrid = grid("Section_StructureBottom", 200, "SubProjectsGrid",
                            QStringLiteral("Valid Sub Projects and Configurations"));
    try {
        FFrame->Loaded();
    } catch (const std::exception&) {
        // Without a settings store the sections keep their designed shares.
        FFrame->UpdateLayout();
    }
    // The length passed is the number of UTF-8 bytes plus one, not the number of characters:
    // "Id=AB|Kind=Part" has 15 bytes and is sent with 16.
    RunProcess = [](const QString& Process, const QString& Parameters) {
        TParameterList parameters;
        parameters.SetState_FromString(Parameters);
        SendProcessMessage(Process, parameters, int32_t(Parameters.toUtf8().size()) + 1, nullptr);
    };
    RunConfigurationManager = [](TProject* Project) { return ShowConfigurationManager(Project); };
    ShowNamedMenu = [](const QString& MenuName) { ShowHostPopupMenu(MenuName); };
    for (QTreeWidget* tree : {FStructureGrid, FSubProjectsGrid})
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FStructureGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { StructureGridPopup(FStructureGrid->itemAt(At)); });
    connect(FSubProjectsGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { SubProjectsGridPopup(FSubProjectsGrid->itemAt(At)); });
    connect(FStructureGrid, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* Node) { StructureGridClick(Node, false); });
    connect(FStructureGrid, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* Node) { StructureGridClick(Node, true); });
    connect(FSubProjectsGrid, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* Node) { SubProjectsGridDblClick(Node); });
}

// Works for document, component and sheet symbol nodes alike, since all three store the file name
// of their sheet. It yields null when the project is gone or no longer has a document of that
// name.
TSourceDocument* TStructureEditorFrame::SheetOf(QTreeWidgetItem* Node) const {
    TProject* project = Node ? LiveProject(Node->data(0, cProjectRole).toLongLong()) : nullptr;
    if (!project) return nullptr;
    const QString name = Node->data(0, cNameRole).toString();
    for (TSourceDocument* candidate : project->LogicalDocuments())
        if (SameText(candidate->FileName(), name)) return candidate;
    return nullptr;
}

// A project node takes the focus on a single and on a double click. For sheets and the objects on
// them a double click counts as "open" (1), while a single click follows ClickPreference: 1 opens,
// 2 activates, and other values do nothing.
void TStructureEditorFrame::StructureGridClick(QTreeWidgetItem* Node, bool AsDoubleClick) {
    if (!Node || !FWorkspace) return;
    if (TProject* project = ProjectOf(Node)) {
        if (FWorkspace->CanFocusProject(project)) FWorkspace->SetFocusedProjectTo(project);
        return;
    }
    const TStructureNodeKind kind = KindOf(Node);
    if (kind != eStructureNodeDocument && kind != eStructureNodeComponent &&
        kind != eStructureNodeSheetSymbol)
        return;
    const int32_t click = AsDoubleClick ? 1 : ClickPreference;
    if (click != 1 && click != 2) return;
    TSourceDocument* document = SheetOf(Node);
    if (!document) return;
    // "Activate" acts on a sheet that is open already; "open" opens it when needed.
    if (click == 2 && !document->IsOpenInEditor()) return;
    // Only a click on the sheet's own node moves the project focus here; a click on a component or
    // sheet symbol leaves this step out.
    if (kind == eStructureNodeDocument)
        if (TProject* project = LiveProject(Node->data(0, cProjectRole).toLongLong()))
            FWorkspace->SetFocusedProjectTo(project);
    bool shown = false;
    try {
        shown = document->ShowInEditor();
    } catch (const std::exception& e) {
        ShowWarning(
            QStringLiteral("%1 cannot be opened: %2").arg(document->FileName(), QString::fromUtf8(e.what())));
        return;
    }
    // An object is pointed at only on a sheet that an editor shows.
    const QString probe = shown ? CrossProbeParameters(Node, document->FullPath()) : QString();
    if (probe.isEmpty() || !RunProcess) return;
    try {
        RunProcess(QStringLiteral("SCH:CrossProbeNotify"), probe);
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("%1 cannot be shown on its sheet: %2")
                        .arg(Node->text(0), QString::fromUtf8(e.what())));
    }
}

// Builds the text that RunProcess sends to point at an object. A component with the id ABCD gives
// "Id=ABCD|Kind=Part". Other node kinds, and a component that can no longer be found, give an
// empty string, which the caller takes as nothing to point at.
QString TStructureEditorFrame::CrossProbeParameters(QTreeWidgetItem* Node, const QString& SheetPath) const {
    switch (KindOf(Node)) {
    case eStructureNodeComponent: {
        const TComponentStructure* component = ComponentOf(Node);
        return component ? QStringLiteral("Id=") + component->UniqueId + QStringLiteral("|Kind=Part")
                         : QString();
    }
    case eStructureNodeSheetSymbol:
        // Both values go into one arg call, so a percent sign with a digit in the caption is not
        // taken for the second placeholder.
        return QStringLiteral("PrimaryId=%1|Kind=NETLISTOBJECT|ObjectKind=Sheet Symbol|TargetFilename=%2")
            .arg(Node->data(0, cIdRole).toString(), SheetPath);
    default:
        return QString();
    }
}

// Opens the configuration manager for a configuration and the editor for a constraint file. On a
// project node ConstraintOf gives null, so nothing happens beyond the tree's own expanding.
void TStructureEditorFrame::SubProjectsGridDblClick(QTreeWidgetItem* Node) {
    if (!Node || !FWorkspace) return;
    TProject* project = LiveProject(Node->data(0, cProjectRole).toLongLong());
    if (!project) return;
    if (KindOf(Node) == eStructureNodeConfiguration) {
        // A manager that returns false ends the action: nothing is compiled and the trees keep
        // their nodes.
        if (!RunConfigurationManager || !RunConfigurationManager(project)) return;
        // Only a project compiled before has a structure to bring up to date.
        if (QFileInfo(project->GetFullPath() + QStringLiteral("Structure")).isFile() && CompileProject)
            CompileProject(project);
        Rebuild();
    } else if (TSourceDocument* document = ConstraintOf(Node)) {
        FWorkspace->SetFocusedProjectTo(project);
        try {
            document->ShowInEditor();
        } catch (const std::exception& e) {
            ShowWarning(QStringLiteral("%1 cannot be opened: %2")
                            .arg(document->FileName(), QString::fromUtf8(e.what())));
        }
    }
}

// Has two modes. With PathInformation it gives a path or a stored hint according to the node's
// kind; without it, the caption itself when the tree is too narrow. An empty result tells
// eventFilter to hide the tooltip.
QString TStructureEditorFrame::NodeHint(QTreeWidgetItem* Node) const {
    if (!Node) return QString();
    if (!PathInformation) {
        // The caption, only when it does not fit the tree.
        QTreeWidget* tree = Node->treeWidget();
        int depth = 0;
        for (QTreeWidgetItem* up = Node->parent(); up; up = up->parent())
            ++depth;
        // For a node two levels down, an indentation of 20 and an icon of 16, the indent is 3 * 20
        // + 16 = 76. A caption 150 wide then needs 150 + 76 + 3 = 229, so it is shown as a hint in
        // a viewport of 200 but not in one of 240.
        const int indent = (depth + 1) * tree->indentation() + tree->iconSize().width();
        return QFontMetrics(Node->font(0)).horizontalAdvance(Node->text(0)) + indent + 3 >
                       tree->viewport()->width()
                   ? Node->text(0)
                   : QString();
    }
    switch (KindOf(Node)) {
    case eStructureNodeProject: {
        TProject* project = LiveProject(Node->data(0, cProjectRole).toLongLong());
        if (!project) return QString();
        // An FPGA project under a component names its linked configuration too.
        return project->GetFullPath() + Node->text(0).mid(project->GetProjectFileName().size());
    }
    case eStructureNodeDocument: {
        TSourceDocument* document = SheetOf(Node);
        return document ? document->FullPath() : Node->text(0);
    }
    case eStructureNodeConstraint:
        return Node->data(0, cNameRole).toString();
    case eStructureNodeComponent:
    case eStructureNodeSheetSymbol:
        return Node->data(0, cHintRole).toString();
    default:
        return QString();
    }
}

void TStructureEditorFrame::StructureGridPopup(QTreeWidgetItem* Node) {
    NodePopup(Node);
}

void TStructureEditorFrame::SubProjectsGridPopup(QTreeWidgetItem* Node) {
    NodePopup(Node);
}

// Components sit only in the structure tree, configurations only in the list: one way
// serves both.
void TStructureEditorFrame::NodePopup(QTreeWidgetItem* Node) {
    // This menu stays for empty space and for nodes that are not a project, component or
    // configuration, such as sheets, sheet symbols and constraint files.
    QString name = QStringLiteral("MNAtlasdeskMenu_Workspace");
    // Must stay alive until ShowNamedMenu returns, since its destructor is what clears the context
    // that the menu's processes read.
    TStructureMenuContext context(FWorkspace, FContextComponent, FContextConfiguration, FStructureGrid);
    if (TProject* project = ProjectOf(Node)) {
        context.SetProject(project);
        name = QStringLiteral("MNAtlasdeskMenu_PopupProject");
    } else if (TComponentStructure* component = ComponentOf(Node)) {
        // The component branch sets no project context, so the workspace's own context is
        // untouched both now and when the menu closes.
        FContextComponent = component;
        name = QStringLiteral("MNAtlasdeskMenu_Workspace_Component");
    } else if (TConfiguration* configuration = ConfigurationOf(Node)) {
        context.SetProject(LiveProject(Node->data(0, cProjectRole).toLongLong()));
        FContextConfiguration = configuration;
        name = QStringLiteral("MNAtlasdeskMenu_Workspace_Configuration");
    }
    // The sub-project entries of the component's menu act on the component it opened on,
    // and only while the menu runs.
    struct TMenuComponent {
        TComponentStructure* Previous;
        // Declared after the context object and so destroyed before it: the earlier right-click
        // component is put back first, then the frame's context fields are cleared. This also
        // happens when the menu throws.
        ~TMenuComponent() { SetRightClickStructure(Previous); }
    } const menuComponent{SetRightClickStructure(FContextComponent)};
    if (ShowNamedMenu) ShowNamedMenu(name);
}

// With a Parent the node goes under it and Tree is not used; without one it becomes a top-level
// item of Tree. Every node of both trees is made here, which is why KindOf can count on the kind
// being stored.
QTreeWidgetItem* TStructureEditorFrame::NewNode(QTreeWidgetItem* Parent, QTreeWidget* Tree,
                                                const QString& Caption, TStructureNodeKind Kind,
                                                TProject* Project) {
    auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
    node->setText(0, Caption);
    node->setData(0, cKindRole, int(Kind));
    node->setData(0, cProjectRole, Project ? qint64(Project->SerialId()) : qint64(0));
    switch (Kind) {
    case eStructureNodeProject:
        node->setIcon(0, ObjectKindImage(Project ? Project->ObjectId : int32_t(eIdProjectBoardLevel)));
        break;
    case eStructureNodeComponent:
        node->setIcon(0, ObjectKindImage(eIdFullComponent));
        break;
    case eStructureNodeConfiguration:
        node->setIcon(0, ObjectKindImage(eIdConfiguration));
        break;
    case eStructureNodeConstraint:
        node->setIcon(0, ObjectKindImage(eIdDocumentConstraints));
        break;
    case eStructureNodeDocument: {
        TSourceDocument* document = nullptr;
        // The icon comes from the project's document of that name when there is one, and otherwise
        // from the object kind derived from the file name alone.
        if (Project)
            for (TSourceDocument* candidate : Project->LogicalDocuments())
                if (SameText(candidate->FileName(), Caption)) document = candidate;
        node->setIcon(0, document ? ObjectKindImage(document->ObjectId, document->GetDocumentKind())
                                  : ObjectKindImage(GetObjectIdOfFile(Caption)));
        break;
    }
    default:
        break;
    }
    if (Kind == eStructureNodeProject) {
        QFont bold = node->font(0);
        bold.setBold(true);
        node->setFont(0, bold);
    }
    return node;
}

TStructureNodeKind TStructureEditorFrame::KindOf(const QTreeWidgetItem* Node) {
    return Node ? TStructureNodeKind(Node->data(0, cKindRole).toInt()) : TStructureNodeKind(0);
}

// Answers only for project nodes. Other nodes also carry a project id, that of the project they
// belong to, and code that wants it reads cProjectRole directly.
TProject* TStructureEditorFrame::ProjectOf(QTreeWidgetItem* Node) const {
    return Node && KindOf(Node) == eStructureNodeProject
               ? LiveProject(Node->data(0, cProjectRole).toLongLong())
               : nullptr;
}

// Looked up by name in the live project on each call, so a configuration removed or renamed since
// the list was built gives null instead of a stale pointer.
TConfiguration* TStructureEditorFrame::ConfigurationOf(QTreeWidgetItem* Node) const {
    if (!Node || KindOf(Node) != eStructureNodeConfiguration) return nullptr;
    TProject* project = LiveProject(Node->data(0, cProjectRole).toLongLong());
    return project ? project->FindConfigurationByName(Node->data(0, cNameRole).toString()) : nullptr;
}

TSourceDocument* TStructureEditorFrame::ConstraintOf(QTreeWidgetItem* Node) const {
    if (!Node || KindOf(Node) != eStructureNodeConstraint) return nullptr;
    TProject* project = LiveProject(Node->data(0, cProjectRole).toLongLong());
    return project ? project->FindDocumentByPath(Node->data(0, cNameRole).toString()) : nullptr;
}

// An address that the project's current structure does not hold gives null, so a node left from an
// earlier structure is treated as having no component.
TComponentStructure* TStructureEditorFrame::ComponentOf(QTreeWidgetItem* Node) const {
    if (!Node || KindOf(Node) != eStructureNodeComponent) return nullptr;
    TProject* project = LiveProject(Node->data(0, cProjectRole).toLongLong());
    TDocumentStructure* structure = GetDocumentStructure(project);
    auto* wanted =
        reinterpret_cast<const TComponentStructure*>(Node->data(0, cComponentRole).value<quintptr>());
    // The address is only compared until the project's structure is known to hold it.
    return structure && Contains(*structure, wanted) ? const_cast<TComponentStructure*>(wanted) : nullptr;
}

// ---- the structure tree

void TStructureEditorFrame::RebuildStructureView() {
    // Clearing the tree deletes its items, so the drag node must be dropped first or it would
    // point at a deleted item.
    FDragNode = nullptr;
    FStructureGrid->clear();
    if (!FWorkspace) return;
    const std::vector<TProject*>& projects = FWorkspace->ProjectList();
    // True when the structure of another project in the workspace refers to this one. Such a
    // project appears below the one that uses it and needs no node at the top.
    const auto referenced = [&](TProject* Project) {
        for (TProject* other : projects)
            if (other != Project)
                if (TDocumentStructure* structure = GetDocumentStructure(other);
                    structure && structure->ReferencesProject(Project->GetFullPath()))
                    return true;
        return false;
    };
    // Board projects come first and are listed at the top even when referenced; FPGA projects and
    // then the rest follow only when unreferenced. If a board uses an FPGA project that uses an
    // embedded one, only the board stands at the top.
    for (TProject* project : projects)
        if (project->ObjectId == eIdProjectBoardLevel) AddProjectNode(project, nullptr, nullptr, 0);
    for (TProject* project : projects)
        if (project->ObjectId == eIdProjectFPGA && !referenced(project))
            AddProjectNode(project, nullptr, nullptr, 0);
    for (TProject* project : projects)
        if (project->ObjectId != eIdProjectBoardLevel && project->ObjectId != eIdProjectFPGA &&
            !project->IsFreeDocumentsProject() && !referenced(project))
            AddProjectNode(project, nullptr, nullptr, 0);
    FStructureGrid->expandAll();
}

QTreeWidgetItem* TStructureEditorFrame::AddProjectNode(TProject* Project, QTreeWidgetItem* Parent,
                                                       TComponentStructure* Component, int32_t Depth) {
    QString caption = Project->GetProjectFileName();
    // Component is set only when the project is reached through a component's link, so the same
    // FPGA project shows its bare file name at the top level and "name / configuration" below a
    // component.
    if (Component && Project->ObjectId == eIdProjectFPGA)
        caption += QStringLiteral(" / ") + (Component->LinkedConfigurationName.isEmpty()
                                                ? QStringLiteral("No linked configuration")
                                                : Component->LinkedConfigurationName);
    QTreeWidgetItem* node = NewNode(Parent, FStructureGrid, caption, eStructureNodeProject, Project);
    TDocumentStructure* structure = GetDocumentStructure(Project);
    // A chain of projects that holds itself would recurse without end.
    if (!structure || Depth >= cMaxDepth) return node;
    // With all three options off, the sheets are skipped and the sub-projects collected from the
    // structure hang directly under the project node.
    if (ShowComponents || ShowSchematicDocuments || ShowSheetSymbols) {
        AddStructureNodes(Project, *structure, node, Depth);
    } else {
        QStringList paths;
        structure->CollectSubProjectPaths(paths, true);
        for (const QString& path : paths)
            if (TProject* sub = OpenProject(FWorkspace, path)) AddProjectNode(sub, node, nullptr, Depth + 1);
    }
    return node;
}

// Depth is passed on unchanged between sheets, because the limit concerns projects within
// projects; it grows only where AddProjectNode is called.
void TStructureEditorFrame::AddStructureNodes(TProject* Project, TDocumentStructure& Structure,
                                              QTreeWidgetItem* Parent, int32_t Depth) {
    // When sheets are not shown, this stays the parent, and the components and sub-projects of
    // nested sheets move up to the nearest node that is shown.
    QTreeWidgetItem* under = Parent;
    if (ShowSchematicDocuments) {
        under = NewNode(Parent, FStructureGrid, Structure.FileName, eStructureNodeDocument, Project);
        under->setData(0, cNameRole, Structure.FileName);
    }
    if (ShowSheetSymbols) {
        for (const auto& symbol : Structure.SheetSymbols) {
            QTreeWidgetItem* node =
                NewNode(under, FStructureGrid, symbol->Caption, eStructureNodeSheetSymbol, Project);
            node->setData(0, cHintRole, symbol->Hint);
            node->setData(0, cIdRole, symbol->Caption);
            // Names the sheet that holds the symbol, not the sheet it stands for, so a click opens
            // the parent sheet and the cross probe points at the symbol there.
            node->setData(0, cNameRole, Structure.FileName);
            node->setIcon(0, ObjectKindImage(eIdSheetSymbol, symbol->Kind));
            // In this mode child sheets are reached through the symbols that name them. A symbol
            // with two child file names gets both sheets below it, and a sheet named by two
            // symbols appears under each.
            for (const QString& name : symbol->ChildFileNames)
                if (TDocumentStructure* child = Structure.GetChildByName(name))
                    AddStructureNodes(Project, *child, node, Depth);
        }
    } else {
        for (const auto& child : Structure.Children)
            AddStructureNodes(Project, *child, under, Depth);
    }
    // Sub-projects have two sources: with components shown they come from each component's own
    // link, otherwise from the sheet's list of paths. Using both would show the same sub-project
    // twice.
    if (ShowComponents) {
        for (const auto& component : Structure.Components)
            AddComponentNode(Project, *component, under, Depth);
    } else {
        for (const QString& path : Structure.SubProjectPaths)
            if (TProject* sub = OpenProject(FWorkspace, path)) AddProjectNode(sub, under, nullptr, Depth + 1);
    }
}

void TStructureEditorFrame::AddComponentNode(TProject* Project, TComponentStructure& Component,
                                             QTreeWidgetItem* Parent, int32_t Depth) {
    QTreeWidgetItem* node = NewNode(Parent, FStructureGrid,
                                    Component.Designator + QStringLiteral(" [") + Component.PartName + u']',
                                    eStructureNodeComponent, Project);
    // Stored as a number so that nothing reads through it by mistake; ComponentOf turns it back
    // only after finding the same address in the live structure.
    node->setData(0, cComponentRole, QVariant::fromValue(quintptr(&Component)));
    node->setData(0, cHintRole, Component.Hint);
    // The sheet the component sits on; a child component sits on its parent's.
    node->setData(0, cNameRole,
                  Component.Owner ? Component.Owner->FileName : Parent->data(0, cNameRole).toString());
    // Passing the component lets AddProjectNode add the linked configuration's name to the caption
    // of an FPGA project. The linked project comes before the child components.
    if (TProject* sub = OpenProject(FWorkspace, Component.LinkedSubProjectPath))
        AddProjectNode(sub, node, &Component, Depth + 1);
    for (const auto& child : Component.Children)
        AddComponentNode(Project, *child, node, Depth);
}

// ---- the sub-projects list

void TStructureEditorFrame::RebuildSubProjectsList() {
    FDragNode = nullptr;
    FSubProjectsGrid->clear();
    if (!FWorkspace) return;
    const std::vector<TProject*>& projects = FWorkspace->ProjectList();
    // Orders the list as FPGA projects, then embedded and script projects together, then core
    // projects, each group in workspace order.
    std::vector<TProject*> listed;
    for (TProject* project : projects)
        if (project->ObjectId == eIdProjectFPGA) listed.push_back(project);
    for (TProject* project : projects)
        if (project->ObjectId == eIdProjectEmbedded || project->ObjectId == eIdProjectScript)
            listed.push_back(project);
    for (TProject* project : projects)
        if (project->ObjectId == eIdProjectCore) listed.push_back(project);
    for (TProject* project : listed) {
        QTreeWidgetItem* node =
            NewNode(nullptr, FSubProjectsGrid, project->GetProjectFileName(), eStructureNodeProject, project);
        // Only FPGA projects get configurations and constraint files below them; the others are
        // single lines to drag onto a component.
        if (project->ObjectId != eIdProjectFPGA) continue;
        // Collects the files already shown under a configuration. With a.c and b.c in the project
        // and only a.c in a configuration, a.c appears under that configuration and b.c directly
        // under the project. A file used by two configurations appears under both.
        QStringList listedFiles;
        for (int32_t i = 0; i < project->GetConfigurationCount(); ++i) {
            TConfiguration* configuration = project->GetConfiguration(i);
            const QString device = ConfigurationDevice(project, configuration);
            QTreeWidgetItem* config =
                NewNode(node, FSubProjectsGrid,
                        configuration->Name + (device.isEmpty() ? QStringLiteral(" [No target device]")
                                                                : QStringLiteral(" [") + device + u']'),
                        eStructureNodeConfiguration, project);
            config->setData(0, cNameRole, configuration->Name);
            for (const QString& path : configuration->ConstraintFiles) {
                // A configuration may name a file that its project does not hold; it gets no node,
                // since ConstraintOf could not resolve it.
                if (!project->FindDocumentByPath(path)) continue;
                QTreeWidgetItem* file = NewNode(config, FSubProjectsGrid, QFileInfo(path).fileName(),
                                                eStructureNodeConstraint, project);
                file->setData(0, cNameRole, path);
                listedFiles << path;
            }
        }
        for (TSourceDocument* document : project->LogicalDocuments())
            if (document->ObjectId == eIdDocumentConstraints &&
                !listedFiles.contains(document->FullPath(), Qt::CaseInsensitive)) {
                QTreeWidgetItem* file =
                    NewNode(node, FSubProjectsGrid, document->FileName(), eStructureNodeConstraint, project);
                file->setData(0, cNameRole, document->FullPath());
            }
    }
    FSubProjectsGrid->expandAll();
}

// ---- drags

void TStructureEditorFrame::BeginDrag(QTreeWidgetItem* Node) {
    // Runs on each press, so the node may be set without a drag following. It stays set until the
    // next press, EndDrag or rebuild, and matters only while drag events are handled.
    FDragNode = Node;
}

void TStructureEditorFrame::EndDrag() {
    FDragNode = nullptr;
    PaintDropTargets(false);
}

// A null Target means empty space, which removes a link: only a node in the structure tree that
// sits directly under a component may be dropped there. A configuration brings its project along
// from the node above it.
bool TStructureEditorFrame::EvaluateStructureDrop(QTreeWidgetItem* Target) {
    if (!FDragNode) return false;
    TProject* project = ProjectOf(FDragNode);
    TConfiguration* configuration = nullptr;
    if (!project && KindOf(FDragNode) == eStructureNodeConfiguration) {
        configuration = ConfigurationOf(FDragNode);
        project = ProjectOf(FDragNode->parent());
    }
    if (!project) return false;
    if (!Target)
        return FDragNode->treeWidget() == FStructureGrid && ComponentOf(FDragNode->parent()) != nullptr;
    const TComponentStructure* component = ComponentOf(Target);
    return component && CanLinkToComponent(*component, project, configuration, PinCompatible);
}

// Once the drop is accepted, the project and the component looked up below exist, because
// EvaluateStructureDrop resolved the same nodes. An empty path asks for the link to be removed.
bool TStructureEditorFrame::StructureGridDragDrop(QTreeWidgetItem* Target) {
    const bool accepted = EvaluateStructureDrop(Target);
    QTreeWidgetItem* dragged = FDragNode;
    if (!accepted) {
        EndDrag();
        return false;
    }
    TProject* project = ProjectOf(dragged);
    TConfiguration* configuration = nullptr;
    if (!project) {
        configuration = ConfigurationOf(dragged);
        project = ProjectOf(dragged->parent());
    }
    const QString configurationName = configuration ? configuration->Name : QString();
    bool linked = false;
    // On empty space the component to unlink is the one above the dragged project.
    TComponentStructure* component = ComponentOf(Target ? Target : dragged->parent());
    const QString path = Target ? project->GetFullPath() : QString();
    // A component with parts on sheets takes the sub-project there first (the configuration
    // chosen, the configurator run, an embedded project's toolchain set); refused, nothing is
    // linked. Then the link is recorded.
    if (component->GetSubPartCount() == 0 || component->SetSubProject(path, configurationName))
        linked = component->LinkSubProject(
            path, component->GetSubPartCount() == 0 ? configurationName : component->GetConfiguration());
    EndDrag();
    // The drag has ended by now, so nothing that runs during the compile finds a drag node still
    // set. Only a recorded link leads to a compile, and the project compiled is the dragged one.
    if (linked && CompileProject) CompileProject(project);
    Rebuild();
    return linked;
}

// Accepts only constraint files dragged from the list. Empty space takes one out; otherwise the
// target must be a configuration other than the file's own. A file directly under its project has
// no source configuration, so each configuration will take it, while project and constraint nodes
// refuse it.
bool TStructureEditorFrame::EvaluateSubProjectDrop(QTreeWidgetItem* Target) const {
    if (!FDragNode || FDragNode->treeWidget() != FSubProjectsGrid || !ConstraintOf(FDragNode)) return false;
    if (!Target) return true;
    TConfiguration* source = ConfigurationOf(FDragNode->parent());
    TConfiguration* target = ConfigurationOf(Target);
    return target && target != source;
}

// Dropping on a configuration moves the file there, or copies it with Ctrl. Dropping on empty
// space takes it out of its configuration, after which it is listed under the project, or out of
// the project when it had no configuration. Ctrl on empty space changes no list.
bool TStructureEditorFrame::SubProjectsGridDragDrop(QTreeWidgetItem* Target, bool Ctrl) {
    if (!EvaluateSubProjectDrop(Target)) {
        EndDrag();
        return false;
    }
    TSourceDocument* document = ConstraintOf(FDragNode);
    // The path, source and source project are all read before EndDrag, which sets FDragNode to
    // null.
    const QString path = document->FullPath();
    TProject* sourceProject = LiveProject(FDragNode->data(0, cProjectRole).toLongLong());
    TConfiguration* source = ConfigurationOf(FDragNode->parent());
    // Removes each entry that SameText matches, so duplicates of the path go together, and marks
    // the configuration as changed.
    const auto removeFrom = [&path](TConfiguration* Configuration) {
        Configuration->ConstraintFiles.removeIf([&path](const QString& p) { return SameText(p, path); });
        Configuration->Touch();
    };
    EndDrag();
    if (Target) {
        TConfiguration* target = ConfigurationOf(Target);
        TProject* targetProject =
            target->Project ? target->Project : LiveProject(Target->data(0, cProjectRole).toLongLong());
        // The project must hold the file before the configuration names it, because the list shows
        // only constraint files that FindDocumentByPath finds. This matters when the drop crosses
        // from one project to another.
        if (!targetProject->FindDocumentByPath(path)) targetProject->AddSourceDocument(path);
        if (!target->ConstraintFiles.contains(path, Qt::CaseInsensitive)) target->AddConstraintFile(path);
        targetProject->SetModified();
        if (!Ctrl && source) {
            removeFrom(source);
            // The target project has been marked as modified above; the source project needs its
            // own mark only when it is a different one.
            if (sourceProject != targetProject) sourceProject->SetModified();
        }
        if (CompileProject) {
            CompileProject(targetProject);
            // A move within one project compiles once, a move between two projects compiles each.
            if (sourceProject != targetProject) CompileProject(sourceProject);
        }
    } else {
        if (!Ctrl) {
            if (source)
                removeFrom(source);
            else
                sourceProject->RemoveDocument(document);
            sourceProject->SetModified();
        }
        if (CompileProject) CompileProject(sourceProject);
    }
    // Only the list is rebuilt here; the structure tree keeps its nodes.
    RebuildSubProjectsList();
    return true;
}

// Colours each component that would accept the dragged node. With Dragging false the components
// get an empty brush, which restores the tree's normal background.
void TStructureEditorFrame::PaintDropTargets(bool Dragging) {
    // A std::function and not a plain lambda, because it has to call itself for the child nodes.
    std::function<void(QTreeWidgetItem*)> paint = [&](QTreeWidgetItem* Node) {
        if (KindOf(Node) == eStructureNodeComponent) {
            const bool target = Dragging && EvaluateStructureDrop(Node);
            Node->setBackground(0, target ? QBrush(QColor(cDropTargetColour)) : QBrush());
        }
        for (int i = 0; i < Node->childCount(); ++i)
            paint(Node->child(i));
    };
    for (int i = 0; i < FStructureGrid->topLevelItemCount(); ++i)
        paint(FStructureGrid->topLevelItem(i));
}

// Returning true keeps the event from the tree's own drag handling. The modifier keys are read
// afresh on each move, so pressing Ctrl during the drag changes the action shown.
bool TStructureEditorFrame::HandleDragEvent(QTreeWidget* Tree, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(Event);
        // Painted once on entering and not on each move, since every component is evaluated, which
        // for an FPGA project can mean a pin test per configuration. Entering either tree colours
        // the targets in the structure tree.
        if (Event->type() == QEvent::DragEnter) PaintDropTargets(true);
        QTreeWidgetItem* target = Tree->itemAt(drag->position().toPoint());
        const bool ctrl = drag->modifiers().testFlag(Qt::ControlModifier);
        const bool accepted =
            Tree == FStructureGrid ? EvaluateStructureDrop(target) : EvaluateSubProjectDrop(target);
        // A drag that may end anywhere is let in, and refused where it cannot end.
        drag->setDropAction(ctrl ? Qt::CopyAction : Qt::MoveAction);
        // Qt sends no move events to a widget that refused the enter event, so the enter is
        // accepted even over a spot where a drop would be refused.
        if (Event->type() == QEvent::DragEnter || accepted)
            drag->accept();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(Event);
        QTreeWidgetItem* target = Tree->itemAt(drop->position().toPoint());
        const bool ctrl = drop->modifiers().testFlag(Qt::ControlModifier);
        // The lists are rebuilt from the model; the tree must not move the items itself.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        if (Tree == FStructureGrid)
            StructureGridDragDrop(target);
        else
            SubProjectsGridDragDrop(target, ctrl);
        return true;
    }
    case QEvent::DragLeave:
        // FDragNode is kept, so the drag can come back or go on to the other tree. Returning false
        // lets the tree handle the leave event as well.
        PaintDropTargets(false);
        return false;
    default:
        return false;
    }
}

// Routes the events of both trees. What is not handled here goes on to QWidget and then to the
// tree itself.
bool TStructureEditorFrame::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FStructureGrid && Event->type() == QEvent::KeyPress) {
        // Enter and Space act as a double click.
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            StructureGridClick(FStructureGrid->currentItem(), true);
            return true;
        }
    }
    if (Event->type() == QEvent::ToolTip &&
        (Watched == FStructureGrid->viewport() || Watched == FSubProjectsGrid->viewport())) {
        auto* help = static_cast<QHelpEvent*>(Event);
        QTreeWidget* tree = Watched == FStructureGrid->viewport() ? FStructureGrid : FSubProjectsGrid;
        // The position of a tooltip event on the viewport is in viewport coordinates, which is
        // what itemAt expects. Over empty space the node is null and the hint is empty.
        const QString hint = NodeHint(tree->itemAt(help->pos()));
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, tree->viewport());
        return true;
    }
    if (Watched == FStructureGrid->viewport() && HandleDragEvent(FStructureGrid, Event)) return true;
    if (Watched == FSubProjectsGrid->viewport() && HandleDragEvent(FSubProjectsGrid, Event)) return true;
    return QWidget::eventFilter(Watched, Event);
}

} // namespace atlasdesk
