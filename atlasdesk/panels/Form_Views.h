// The views dialog: every view the host knows (documents, control panels, panels) in a tree
// with its visibility; the user shows or hides the chosen ones.
#pragma once

#include <QDialog>

#include "rtl/idl/DocumentInterfaces.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TParameterList;
class TProcessCall;

namespace atlasdesk {

enum TViewsColumn : int { eViews_Name, eViews_Visible, eViews_Kind, eViews_Path, eViews_FullId };

class TViewsForm : public QDialog {
public:
    explicit TViewsForm(QWidget* Owner = nullptr);
    void FillGrid();
    // Shows or hides the view of the row; group rows have no view.
    void ShowView(QTreeWidgetItem* Row, bool Show);
    void ShowSelected(bool Show);
    QTreeWidget* Grid_Views() const { return FGrid; }
    QPushButton* ButtonShowSelected() const { return FShow; }
    QPushButton* ButtonHideSelected() const { return FHide; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void AddPanelRow(const QString& ViewName, const QString& Caption);
    void UpdateButtons();
    QTreeWidgetItem* CategoryRow(const QString& Name);

    QTreeWidget* FGrid;
    QTreeWidgetItem *FDocuments, *FControlPanels, *FPanels;
    QPushButton *FClose, *FShow, *FHide;
};

// The dialog, shown modally (the "View" process with "Action=ShowViewsForm").
void ShowViewsForm();

} // namespace atlasdesk
