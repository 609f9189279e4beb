// The column visibility editor of data grids: one check box per column, in the grid's
// column order; OK shows the checked columns and hides the others.
#pragma once

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QListWidget;
class QTreeView;

namespace chainwarden {

class TNMColumnVisibilityEditor : public TServerDialog {
public:
    explicit TNMColumnVisibilityEditor(QTreeView& Grid, QWidget* Owner = nullptr);

    // Shows and hides the grid's columns as checked; at least one column stays visible.
    void ApplyChoice();

    QListWidget* listColumns;

private:
    QTreeView& FGrid;
};

// Runs the editor for the grid modally; true (and the choice applied) on OK.
bool EditColumnVisibility(QTreeView& Grid, QWidget* Owner);

} // namespace chainwarden
