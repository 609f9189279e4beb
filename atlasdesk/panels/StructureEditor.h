// The Projects panel's second view, the Structure Editor: the workspace as a hierarchy of
// designs (board projects, their sheets and sheet symbols, the components that take
// sub-projects with the sub-project linked to each) over the list of the sub-projects that
// can be linked, with the FPGA projects' configurations and constraint files. Dragging a
// sub-project or configuration onto a component links it, dragging it from under its
// component into empty space unlinks it; constraint files are dragged between
// configurations.
//
// Nodes name their objects by the project's serial id and a name (configuration, file) or,
// for components, by an address that is checked against the project's current structure
// before it is read: a structure compiled anew since the rebuild leaves the node dead.
#pragma once

#include <functional>

#include <QWidget>

class TXPSectionsPanel;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TComponentStructure;
class TConfiguration;
class TDocumentStructure;
class TProject;
class TSourceDocument;
class TWorkspace;

enum TStructureNodeKind {
    eStructureNodeProject = 1,
    eStructureNodeDocument,
    eStructureNodeSheetSymbol,
    eStructureNodeComponent,
    eStructureNodeConfiguration,
    eStructureNodeConstraint,
};

// Whether the component takes the project (or the one configuration of it); for FPGA
// projects through the pin compatibility of the component's part with the configuration's
// device (with none: with any configuration's device). Without a way to tell pin
// compatibility no FPGA project links.
using TPinCompatibility = std::function<bool(const QString& PartName, const QString& DeviceName)>;
bool CanLinkToComponent(const TComponentStructure& Component, TProject* Project,
                        const TConfiguration* Configuration, const TPinCompatibility& PinCompatible);
// The configuration's device: "DeviceName" of the project structure's first "Configuration"
// item named like it; empty when none.
QString ConfigurationDevice(TProject* Project, const TConfiguration* Configuration);

class TStructureEditorFrame : public QWidget {
public:
    explicit TStructureEditorFrame(TWorkspace* Workspace, QWidget* Parent = nullptr);

    QTreeWidget* StructureGrid() const { return FStructureGrid; }
    QTreeWidget* SubProjectsGrid() const { return FSubProjectsGrid; }

    // The "PRP Show ..." preferences of the structure view.
    bool ShowComponents = true;
    bool ShowSchematicDocuments = true;
    bool ShowSheetSymbols = true;

    void RebuildStructureView();
    void RebuildSubProjectsList();
    void Rebuild() {
        RebuildStructureView();
        RebuildSubProjectsList();
    }

    // The node a drag began at, in either list (shared by both); nil forgets it.
    void BeginDrag(QTreeWidgetItem* Node);
    QTreeWidgetItem* DragNode() const { return FDragNode; }
    // Over the structure tree: a component that takes the dragged project or
    // configuration, or empty space (nil) for a project dragged from under a component.
    bool EvaluateStructureDrop(QTreeWidgetItem* Target);
    bool StructureGridDragDrop(QTreeWidgetItem* Target);
    // Over the sub-projects list: a constraint file onto another configuration, or onto
    // empty space (nil) to take it out.
    bool EvaluateSubProjectDrop(QTreeWidgetItem* Target) const;
    bool SubProjectsGridDragDrop(QTreeWidgetItem* Target, bool Ctrl);

    // The node's objects; nil for another kind or once the object is gone.
    TProject* ProjectOf(QTreeWidgetItem* Node) const;
    TConfiguration* ConfigurationOf(QTreeWidgetItem* Node) const;
    TComponentStructure* ComponentOf(QTreeWidgetItem* Node) const;
    TSourceDocument* ConstraintOf(QTreeWidgetItem* Node) const;
    static TStructureNodeKind KindOf(const QTreeWidgetItem* Node);

    TPinCompatibility PinCompatible;
    std::function<void(TProject* Project)> CompileProject;
    // How a process is run: "SCH:CrossProbeNotify" for the nodes of a sheet's objects; the
    // client's process launcher by default.
    std::function<void(const QString& Process, const QString& Parameters)> RunProcess;
    // The Configuration Manager of the project; true when it was accepted.
    std::function<bool(TProject* Project)> RunConfigurationManager;
    // "Path Information": hints name full paths; without it a caption that does not fit.
    bool PathInformation = true;
    QString NodeHint(QTreeWidgetItem* Node) const;
    // The sheet a document, component or sheet-symbol node stands for or sits on.
    TSourceDocument* SheetOf(QTreeWidgetItem* Node) const;
    // What the schematic editor is told to show for a component or sheet-symbol node.
    QString CrossProbeParameters(QTreeWidgetItem* Node, const QString& SheetPath) const;
    // A configuration opens the project's Configuration Manager (the project compiled again
    // when accepted); a constraint file is shown.
    void SubProjectsGridDblClick(QTreeWidgetItem* Node);

    // Clicks by the panel's click preference (0 nothing, 1 open, 2 activate an open one):
    // a project is focused, a document's project focused and the document shown; a
    // component's or sheet symbol's sheet shown and the object pointed at there.
    int32_t ClickPreference = 2;
    void StructureGridClick(QTreeWidgetItem* Node, bool AsDoubleClick);
    // The right click's context for the named menu, cleared again afterwards, also when the
    // menu's process fails.
    void StructureGridPopup(QTreeWidgetItem* Node);
    void SubProjectsGridPopup(QTreeWidgetItem* Node);
    std::function<void(const QString& MenuName)> ShowNamedMenu;
    // What the menu's processes act on while it is shown.
    TComponentStructure* ContextComponent() const { return FContextComponent; }
    TConfiguration* ContextConfiguration() const { return FContextConfiguration; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QTreeWidgetItem* AddProjectNode(TProject* Project, QTreeWidgetItem* Parent,
                                    TComponentStructure* Component, int32_t Depth);
    void AddStructureNodes(TProject* Project, TDocumentStructure& Structure, QTreeWidgetItem* Parent,
                           int32_t Depth);
    void AddComponentNode(TProject* Project, TComponentStructure& Component, QTreeWidgetItem* Parent,
                          int32_t Depth);
    QTreeWidgetItem* NewNode(QTreeWidgetItem* Parent, QTreeWidget* Tree, const QString& Caption,
                             TStructureNodeKind Kind, TProject* Project);
    void NodePopup(QTreeWidgetItem* Node);
    void PaintDropTargets(bool Dragging);
    bool HandleDragEvent(QTreeWidget* Tree, QEvent* Event);
    void EndDrag();

    TWorkspace* FWorkspace;
    TXPSectionsPanel* FFrame = nullptr;
    QTreeWidget* FStructureGrid = nullptr;
    QTreeWidget* FSubProjectsGrid = nullptr;
    QTreeWidgetItem* FDragNode = nullptr;
    TComponentStructure* FContextComponent = nullptr;
    TConfiguration* FContextConfiguration = nullptr;
};

} // namespace atlasdesk
