// The "LibraryManagement" scene: the installed libraries and the libraries of the open
// library package projects in one grid, each path once; a double click opens the
// library's project page.
#pragma once

#include "atlasdesk/scenes/SceneForm.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TLibraryManagementForm : public TSceneForm {
public:
    explicit TLibraryManagementForm(QWidget* Owner = nullptr);

    // Opening and closing a document refill the grid.
    void HandleNotification(const InterfacePtr<INotification>& Notification) override;
    void FillGrid();
    QTreeWidget* Grid() const { return FGrid; }
    // "JKW://ProjectHome/" and the row's file when it exists; false otherwise.
    bool OpenRow(QTreeWidgetItem* Row);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TScenePage FPage;
    TXPExtPanel* FMidGradient;
    QWidget* FInstalledPanel;
    QTreeWidget* FGrid;
};

void RegisterLibraryManagementScene();
void UnregisterLibraryManagementScene();

} // namespace atlasdesk
