// The Projects panel ("Projects"): the workspace line with its recent workspaces, the
// project selector, the file view tree over TProjectsTreeModel, and the context set around
// the named menus that the host shows for a right click.
#pragma once

#include <functional>
#include <optional>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QStyledItemDelegate>
#include <utility>

#include "atlasdesk/panels/DropEvaluation.h"
#include "atlasdesk/panels/HintForms.h"
#include "atlasdesk/panels/ProjectsPanelModel.h"
#include "atlasdesk/panels/TreeStateStorage.h"
#include "atlasdesk/panels/WorkspacePanelForm.h"

class IDocumentPreviewHint;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace atlasdesk {

class TProjectPanelOptionsFrame;
class TProjectSelectorPlace;
class TProjectSelectorRows;
class TStructureEditorFrame;
class TWorkspace;

// Whether the document's file lies outside its project's folder (its image gets a mark).
bool IsOutsideProjectFolder(TSourceDocument& Document);

// Paints every cell itself: the current project and the focused document or context
// category highlighted (the view's own selection is not), grid lines, status images.
class TProjectsCellDelegate : public QStyledItemDelegate {
public:
    TProjectsCellDelegate(TWorkspace* Workspace, TProjectsTreeModel* Model, QObject* Parent);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    // The status column's image for its image index (-1: none).
    static QPixmap StatusImage(int32_t Image);
    // The picture before a node's caption (source index): its object's kind.
    QPixmap NodeImage(const QModelIndex& Source) const;

private:
    TWorkspace* FWorkspace;
    TProjectsTreeModel* FModel;
};

class TWorkspaceForm : public TWorkspacePanelForm {
public:
    explicit TWorkspaceForm(TWorkspace* Workspace, QWidget* Owner = nullptr);
    ~TWorkspaceForm() override;

    TProjectsTreeModel& Model() { return *FModel; }
    QTreeView* MainGrid() const { return FMainGrid; }
    TStructureEditorFrame* StructureEditor() const { return FStructureEditor; }
    // The file view or, with "Structure Editor" chosen, the structure view.
    void ShowStructureEditor(bool Show);

    void Activate();
    // The compile button: every project compiled, the panels refreshed once.
    void btnUpdateClick();
    // A project finished its compile: the structure it compiled is shown.
    void ProjectCompiled();
    // The map button's FPGA workspace map; said to be missing when none is installed.
    std::function<void()> ShowWorkspaceMap;
    void RefreshWorkspace();
    void RefreshProject(TProject* Project);
    void RefreshDocument(TSourceDocument* Document);
    void ProjectClosed(TProject* Project);
    void BeginUpdate() { FModel->BeginUpdate(); }
    void EndUpdate() { FModel->EndUpdate(); }
    void PreferencesChanged();
    // The settings chosen in the split button's drop-down: stored and applied.
    void ApplySettings(const TProjectsPanelSettings& Settings);
    TProjectPanelOptionsFrame* OptionsFrame() const { return FOptions; }
    void RevealDocument(const QString& Path);
    TProject* GetSelectionRootProject() const;
    void ClearPanel();

    // Interaction on a node of the view. The view shows the tree model itself: a pass-through
    // proxy between them would map every index again on each rebuild and restore.
    void MainGridClick(const QModelIndex& Index);
    void MainGridDblClick(const QModelIndex& Index);
    // Sets the context of the node, shows the named menu, clears the context again.
    void PopupMenu_HandlePopup(const QModelIndex& Index);
    // A drop of the dragged node on the view's node under the mouse (invalid for empty
    // space); true when anything changed. The panel is rebuilt
    // whenever anything moved.
    bool DropNode(const QModelIndex& Dragged, const QModelIndex& Target, bool Ctrl, bool Apply,
                  QString* Warning = nullptr);
    // Posts a process without waiting for it (the recent workspaces' "OpenObject"); the
    // client's process launcher by default.
    std::function<void(const QString& Process, const QString& Parameters)> PostProcess;
    QComboBox* WorkspaceList() const { return FWorkspaceList; }
    // How a named menu is shown; the host's GUI manager by default.
    std::function<void(const QString& MenuName)> ShowNamedMenu;
    // The last menu name asked for.
    QString LastMenuName() const { return FLastMenuName; }

    // The preview over a project's or document's image: the client's preview hint, shown
    // when the host previews that kind of node (its insight preferences).
    std::function<InterfacePtr<IDocumentPreviewHint>()> PreviewHint;
    std::function<bool(bool ForProject)> PreviewEnabled;
    // The mouse at a point of the tree's viewport: the preview follows the node under it.
    void MainGridMouseMove(const QPoint& At);
    void HidePreview();
    // The hint of a cell (view index): a status image's meaning, a node's full path or, without
    // "Path Information", a caption the column cuts off; nothing while a preview shows.
    QString MainGridHint(const QModelIndex& Index) const;
    QString PreviewPath() const { return FPreviewPath; }
    // The golden hint that shows a cell's hint; hidden when the mouse leaves its cell.
    TGoldenHintForm* HintWindow() const { return FHint; }

    // Both view buttons in one row when the panel is wide enough, else "Structure Editor"
    // under "File View" (the trees move down by that row).
    void ArrangeViewButtons();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    TDropNode DropNodeOf(const QModelIndex& Source) const;
    // Project: the one project refreshed or just opened, whose row alone changes when the
    // others stand as they are; without one, or when they do not, every row is made anew.
    void RefreshProjectSelector(TProject* Project = nullptr);
    bool RefreshSelectorRowOf(TProject* Project);
    // The workspace's name in the list's edit, the recent workspaces as its rows.
    void RefreshWorkspaceList();
    // The workspace list's rows: the file names of the paths, each row's data its path.
    void RefreshRecentWorkspaces(const QStringList& Paths);
    void ApplyColumns();

    TWorkspace* FWorkspace;
    std::unique_ptr<TProjectsTreeModel> FModel;
    QComboBox* FWorkspaceList = nullptr;
    QComboBox* FProjectList = nullptr;
    QLabel* FProjectLabel = nullptr;
    TProjectSelectorPlace* FProjectSelector = nullptr;
    TProjectSelectorRows* FProjectRows = nullptr;
    QTreeView* FMainGrid = nullptr;
    QStackedWidget* FViews = nullptr;
    QRadioButton* FRadioStructure = nullptr;
    QHBoxLayout* FViewRow = nullptr;
    QHBoxLayout* FSecondViewRow = nullptr;
    TStructureEditorFrame* FStructureEditor = nullptr;
    TProjectPanelOptionsFrame* FOptions = nullptr;
    QString FLastMenuName;
    // The path the preview shows; empty while none does.
    QString FPreviewPath;
    TGoldenHintForm* FHint = nullptr;
    // The cell whose hint is asked for or shown.
    QPersistentModelIndex FHintCell;
    // The tree's rows kept over a rebuild; the current node by its node key.
    TTreeStateStorage FTreeState;
    QString FCurrentKey;
    bool FSettingWorkspaceText = false;
    // The status and version-control columns' shown state as last applied.
    std::optional<std::pair<bool, bool>> FAppliedColumns;
    bool FSettingProjectList = false;
};

// The Projects panel of the workspace, made and put in its slot on the first call.
TWorkspaceForm* ProjectsPanel(TWorkspace& Workspace);

// The names under which the host shows the workspace's panels.
inline const QString cProjectsViewName = QStringLiteral("Projects");
inline const QString cFilesViewName = QStringLiteral("Files");
// Asks the host to show the Projects panel.
void ShowProjectsPanel();

} // namespace atlasdesk
