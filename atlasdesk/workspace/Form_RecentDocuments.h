// The recent documents dialog: the recent documents, projects and workspaces whose files
// still exist, grouped in that fixed order, each with its kind, folder and file date; the
// chosen ones open through "Atlasdesk:OpenObject".
#pragma once

#include <QStringList>

#include "atlasdesk/workspace/Workspace.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

namespace atlasdesk {

class TRecentDocumentsForm : public TServerDialog {
public:
    explicit TRecentDocumentsForm(QWidget* Owner = nullptr);
    // Keeps the grid's layout for the next time.
    ~TRecentDocumentsForm() override;

    // Lists the recent files; Kind (2, 3 or 4) is the group focused and expanded, any other
    // value focuses none.
    void Fill(int Kind);
    TXPTreeList* Grid() const { return FGrid; }
    // The group row of a list; nil for another kind.
    TdxTreeListNode* GroupRow(TRecentKind Kind) const;
    // The existing files of the selected rows, in grid order; group rows give none.
    QStringList SelectedPaths() const;
    // Opens the selected files; the dialog stays open.
    void OpenSelected();

private:
    TXPTreeList* FGrid;
    TdxTreeListNode* FGroups[3]{};
};

// Shows the dialog for Kind; OK opens the selected entries.
void ShowRecentDocuments(int Kind);

// The key the grid sorts a cell by: numbers by value and text without regard to case, so
// "P9" sorts before "p10"; a date as its time.
QString RecentSortKey(const QString& Text);

} // namespace atlasdesk
