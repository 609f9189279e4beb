// The Navigator's frame for one project: its compiled documents, the instances and nets of
// the selected document and the nodes of the selected instance or net, with the buttons of
// interactive navigation and history, "Show Signals", the navigation settings and the popup
// menu shared by the four lists. Clicking a row navigates to its object; navigations made
// elsewhere select the object in the lists. Rows hold their objects by serial id: a row
// whose object a compile has freed is dropped, never read.
#pragma once

#include <QPersistentModelIndex>
#include <QString>

#include "rtl/plugin/forms/Form_Abstract.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QSplitter;
class QStandardItem;
class TXPTreeList;

namespace atlasdesk {

class TAbstractObject;
class TProject;
class TSourceDocument;

class TNavigationFrame : public TProjectFrame {
public:
    TNavigationFrame(QWidget* Owner, TProject& Project);
    TProject& Project() const { return FProject; }

    QSplitter* pnlSections;
    QWidget* secDocuments;
    QWidget* secInstances;
    QWidget* secNets;
    QWidget* secNodes;
    QWidget* TopPanel;
    QPushButton* Button_Navigate;
    QPushButton* Button_HistoryBackward;
    QPushButton* Button_HistoryForward;
    QCheckBox* CheckBox_ShowingSignals;
    QPushButton* Button_NavigationSettings;
    TXPTreeList* Tree_Documents;
    TXPTreeList* Tree_Instances;
    TXPTreeList* Tree_Nets;
    TXPTreeList* Tree_Nodes;
    QMenu* Popupmenu;
    QAction* CustomItem_CompileAll;
    QAction* CustomItem_Analyse;
    QAction* CustomItem_JumpToSeparator;
    QAction* CustomItem_JumpTo;
    QAction* CustomItem_ShowGraph;
    QAction* CustomItem_ZoomOnObjects;
    QAction* CustomItem_MaskObjects;
    QAction* CustomItem_SelectObjects;
    QAction* CustomItem_report;
    QMenu* CustomItem_PortCrossReferences;
    QMenu* CustomItem_Show;
    // "Net Labels", "Pins", "Sheet Entries", "Ports", "Sheet Symbols", "Cross-Sheet".
    QAction* ShowItems[6];

    // The project's compiled documents anew, the first row shown with its details.
    void FillDocuments();
    void ShowObjectDetails(TAbstractObject* Object);
    // True when the object is found and its row was not the focused one already (or the
    // list is the user's own, which is left alone); Found tells whether it was found at all.
    bool SelectObjectInList(TXPTreeList* List, QStandardItem* StartNode, TAbstractObject* Object,
                            bool* Found = nullptr);
    void UpdateButtons();
    void UpdateHistoryButtons();

    void HandleNotification_ObjectNavigated(TAbstractObject* Object);
    void HandleNotification_DocumentActivating() override;
    void HandleNotification_ProjectCompiling() override;
    void HandleNotification_ProjectCompiled() override;
    void HandleNotification_PhysicalDocActivated(const QString& ViewName) override;
    void HandleNotification_DocumentClosing(const QString& Path) override;
    void HandleNotification_Refresh() override;
    void HandleNotification_BeginRefresh() override;

    // The user's actions, as the lists, buttons and menu bind them.
    void GridMouseDown(TXPTreeList* List, QStandardItem* Node);
    void GridClick(TXPTreeList* List);
    void Tree_KeyUp(TXPTreeList* List, int Key, Qt::KeyboardModifiers Modifiers);
    void Tree_DocumentsChangeNode(QStandardItem* Node);
    void Tree_DocumentsDblClick();
    void Button_NavigateClick();
    void Button_HistoryBackwardClick();
    void Button_HistoryForwardClick();
    void CheckBox_ShowingSignalsClick();
    void Button_NavigationSettingsClick();
    void PopupmenuPopup();
    void CustomItem_CompileAllClick();
    void CustomItem_AnalyseClick();
    void CustomItem_JumpToClick();
    void CustomItem_HighlightMethodClick();
    void CustomItem_reportClick();
    void CustomItem_AddCrossRef_CurrentClick();
    void CustomItem_AddCrossRef_AllClick();
    void CustomItem_RemoveCrossRef_CurrentClick();
    void CustomItem_RemoveCrossRef_AllClick();
    void CustomItem_ShowObjectsClick();

    TXPTreeList* ActiveList() const { return FActiveList; }
    bool FlattenedSelected() const { return FFlattenedSelected; }
    // The row under the last mouse press, while its list still holds it; "Jump to" acts on it.
    QStandardItem* PointedNode() const;
    TAbstractObject* PointedObject() const;
    // Whether the top panel's buttons sit on a second row.
    bool ButtonsOnSecondRow() const { return FSecondRow; }
    // Moves the buttons as the width asks.
    void LayoutTopPanel();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FillInstances(TSourceDocument* Document);
    void FillNetsAndBuses(TSourceDocument* Document);
    void FillSignals(TSourceDocument* Document);
    void FillNodesWithPorts(TSourceDocument* Document);
    void FillNodes(TAbstractObject* Object);
    void SetNodesCaptions(const QString& A, const QString& B, const QString& C);
    void ClearAllLists();
    // The channel instance each open sheet of the project shows, kept over a compile.
    void PushLogicalDocuments();
    void RestoreLogicalDocuments();
    void SynchroniseDocument(TSourceDocument* Document);
    // A physical document that is the one instance of a compiled sheet: the sheet's row
    // stands for it, it gets none of its own.
    bool StandsForItsSheet(const TSourceDocument* Document) const;
    // The first row holding a physical document, else the first row.
    QStandardItem* FirstPhysicalDocumentRow() const;
    TSourceDocument* FocusedDocumentOfList() const;
    TAbstractObject* FocusedObject(TXPTreeList* List) const;
    bool IsFlattened(TAbstractObject* Object) const;
    void BroadcastRefresh();

    TProject& FProject;
    TXPTreeList* FActiveList = nullptr;
    TXPTreeList* FPointedList = nullptr;
    QPersistentModelIndex FPointedNode;
    bool FFlattenedSelected = false;
    bool FSecondRow = false;
    int FRowHeight = 0;
};

} // namespace atlasdesk
