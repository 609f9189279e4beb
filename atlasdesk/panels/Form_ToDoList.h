// The To-Do panel: per open project, the project's to-do items with their done flag,
// priority, document, owner and category; ticks, edits and deletions go to the item's
// document when it keeps the item, else into the project.
#pragma once

#include <functional>
#include <memory>

#include "atlasdesk/panels/WorkspacePanelForm.h"
#include "atlasdesk/projects/ProjectToDo.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QAction;
class QMenu;
class TToDoItem;
class TXPTreeList;

namespace atlasdesk {

class TProject;

// The filter bits by name, in this order.
enum TToDoFilter : uint32_t {
    eToDo_ShowCompleted = 1,
    eToDo_ByCategory = 2,
    eToDo_ByOwner = 4,
    eToDo_ByItemTypes = 8
};
uint32_t ToDoFiltersFromText(const QString& Text);
QString ToDoFiltersToText(uint32_t Filters);
// "ToDoFilters" under the application's settings key; {"ShowCompleted"} when not stored.
uint32_t ReadToDoFilters();
void WriteToDoFilters(uint32_t Filters);
QString ToDoPriorityName(const QString& Cell);

enum TToDoColumn : int {
    eToDo_Done,
    eToDo_ActionItem,
    eToDo_Priority,
    eToDo_Document,
    eToDo_Owner,
    eToDo_Category
};

// One project's list; the project's to-do manager reloads it after every read.
class TToDoListProjectFrame : public TProjectFrame, public TToDoListFrame {
public:
    TToDoListProjectFrame(QWidget* Parent, TProject& Project);
    ~TToDoListProjectFrame() override;

    void RefreshList() override { Reload(); }
    void ManagerDestroyed() override;
    void Reload();
    void HandleNotification_DocumentActivating() override { RefreshRowStates(); }
    void HandleNotification_DocumentClosing(const QString&) override;
    void RenameDocument(const QString& OldPath);

    uint32_t Filters() const { return FFilters; }
    void ApplyFilters(uint32_t Filters);
    std::function<void(uint32_t Filters)> OnFilterChanged;
    // Asks the user to change the item; the edit dialog unless a caller sets another.
    std::function<bool(TToDoItem& Item)> EditItem;

    // The commands on the focused row.
    void SetDone(bool Done);
    void EditFocused();
    void DeleteFocused();
    // The shown rows through the tree-list report, beside the project.
    void GenerateReport();
    void GotoSource();
    void AddProjectItem();
    void UpdateMenu();

    TXPTreeList* MainTree() const { return FTree; }
    QMenu* PopupMenu() const { return FMenu; }
    QString BandCaption() const { return FCaption; }
    TToDoItem* FocusedItem() const;

private:
    void FillRow(int Row, const TToDoItem& Item);
    void RefreshRowStates();
    InterfacePtr<IToDoDocument> DocumentOf(const TToDoItem& Item, bool Show) const;

    TProject* FProject; // nil once the project is gone
    TXPTreeList* FTree;
    QMenu* FMenu;
    QAction *FGotoSource, *FAdd, *FEdit, *FDelete, *FShowCompleted, *FReport;
    QString FCaption;
    uint32_t FFilters = eToDo_ShowCompleted;
    int FNavigating = 0;
    std::vector<TToDoItem*> FRows; // the item of each row, owned by the manager
};

class TWorkspace;

inline const QString cToDoViewName = QStringLiteral("To-Do");

class TToDoListForm : public TMultiProjectForm {
public:
    explicit TToDoListForm(QWidget* Owner = nullptr);
    // Follows the workspace's projects: one page each, the focused one shown, brought up to
    // date whenever the panel is shown.
    void FollowWorkspace(TWorkspace* Workspace);
    void SynchroniseWithWorkspace();
    void DocumentActivating(int32_t ProjectIndex, const QString& Path) override;
    void DocumentNameChanging(int32_t ProjectIndex, const QString& OldPath, const QString& NewPath) override;
    TToDoListProjectFrame* Frame(int32_t Index) const;

protected:
    void CreateProjectFrame(QWidget* Page, TProject* Project) override;
    void showEvent(QShowEvent* Event) override;

private:
    void SynchroniseFilters(uint32_t Filters);
    bool FSynchronising = false;
    TWorkspace* FWorkspace = nullptr;
    std::vector<TProject*> FShownProjects; // the project of each page
};

// The To-Do panel of the workspace, made and put in its slot on the first call.
TToDoListForm* ToDoPanel(TWorkspace& Workspace);

} // namespace atlasdesk
