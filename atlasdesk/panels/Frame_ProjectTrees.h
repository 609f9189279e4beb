// The one-tree frames of the Compile Errors and Differences panels, and what every tree of
// the navigation panels shares: their set-up, and the navigation to a row's model object.
// Rows hold their objects by serial id: a row whose object a compile has freed is dropped
// when it is clicked, never read.
#pragma once

#include <QVBoxLayout>

#include "atlasdesk/panels/ProjectPanels.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class TXPTreeList;
class TXPTreeListColumn;
class QStandardItem;

namespace atlasdesk {

class TAbstractObject;
class TProject;

// No band header, row selection, automatic column width, automatic sorting, the focused row
// white on red.
void SetUpNavigationTree(TXPTreeList* Tree);

// The live model object of a row; nil for none, or for one that is gone.
TAbstractObject* TreeRowObject(TXPTreeList* Tree, QStandardItem* Node);

// The project's navigation to the model object of the tree's focused row: nothing while the
// project compiles or without a focused row; a row whose object is gone is removed. True
// when an object was navigated to.
bool NavigateToTreeRow(TProject& Project, TXPTreeList& Tree);

// A frame with one tree list that its project fills; a click navigates to the row's object.
class TProjectTreeFrame : public TProjectFrame {
public:
    TProjectTreeFrame(QWidget* Parent, TProject& Project, const QString& ColumnName, const QString& Caption);
    TXPTreeList* MainTree;
    TProject& Project() const { return FProject; }
    void MainTreeClick();

private:
    TProject& FProject;
};

// The compile errors of a project: its violations by stage, level and document.
class TViolationFrame : public TProjectTreeFrame {
public:
    TViolationFrame(QWidget* Parent, TProject& Project);
    TXPTreeListColumn* MainTreeColumn1;
    // The project's violations anew.
    void FillTree();
    void HandleNotification_ProjectCompiled() override { FillTree(); }
    void HandleNotification_ProjectCompiling() override;
    void HandleNotification_Refresh() override { FillTree(); }
};

// The differences of a project's last comparison, filled by the project's comparison.
class TSingleTreeFrame : public TProjectTreeFrame {
public:
    TSingleTreeFrame(QWidget* Parent, TProject& Project);
    TXPTreeListColumn* Tree_Column1;
};

// A multi-project panel whose pages each hold one frame of the kind with its tree.
template <class TFrame> class TProjectTreeListForm : public TProjectListForm {
public:
    using TProjectListForm::TProjectListForm;
    TFrame* Frame(int32_t Index) const { return dynamic_cast<TFrame*>(GetProjectFrame(Index)); }
    // The tree of the project's page, which the project fills; nil without a page.
    TXPTreeList* Tree(int32_t Index) const {
        TFrame* frame = Frame(Index);
        return frame ? frame->MainTree : nullptr;
    }

protected:
    void CreateProjectFrame(QWidget* Page, TProject* Project) override {
        if (!Project) return;
        auto* layout = new QVBoxLayout(Page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new TFrame(Page, *Project));
    }
};

} // namespace atlasdesk
