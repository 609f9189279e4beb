// The Model Manager window: the components of a project on the left, the grouped models
// of the chosen components on the right, and the commands that edit them until they are
// accepted as one change order.
#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "atlasdesk/libupdate/Manage_SchImplementation_Manager.h"

class QLabel;
class QMenu;
class QAction;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTimer;
class QWidget;
class TExternalFormComponent;
class TXPButton;
class TXPTreeList;
class TXPTreeListColumn;
class QStandardItem;
using TdxTreeListNode = QStandardItem;

namespace atlasdesk {

class TProject;
class TSourceDocument;

// "2 Components, 1 Filtered (1 Selected)"; Filtered is the number of rows a filter leaves,
// the total when there is no filter.
QString ComponentBandCaption(int32_t Rows, int32_t Filtered, int32_t Selected);
// "2 Footprints for U1 (1 Selected)"; Designator only when one component is chosen.
QString ImplementationBandCaption(const QString& Word, int32_t Rows, const QString& Designator,
                                  int32_t Selected);

// What the commands may do for the rows as they are chosen.
struct TImplementationCommandStates {
    bool Add = false, Remove = false, Edit = false, Copy = false, Paste = false, SelectAll = false,
         AddToAllParts = false, SetCurrent = false;
};
struct TImplementationRowState {
    QString ModelType, ModelName, Current, InAllParts; // "Tick", "HalfTick", "None"
    bool Selected = false;
};
TImplementationCommandStates ComputeCommandStates(int32_t SelectedComponents,
                                                  const std::vector<TImplementationRowState>& Rows,
                                                  bool CanPaste);

class TSchImplementationEditorForm : public QDialog {
public:
    explicit TSchImplementationEditorForm(QWidget* Parent = nullptr);
    ~TSchImplementationEditorForm() override;

    void Initialise(const QString& ModelType, TProject* Project,
                    const std::vector<TFullComponent*>& Components, TSourceDocument* Document);

    // The grid's filter: the rows with a cell holding Text (letter case ignored); empty shows all.
    void SetComponentFilter(const QString& Text);
    // Chooses the component rows shown at these places and restarts the timer.
    void SelectComponentRows(const std::vector<int32_t>& Rows);
    void SelectAllComponents();
    // What the timer does when it fires: the chosen components' parts become the manager's.
    void Timer_ComponentTimer();

    void AddImplementationClick();
    void DeleteImplementationClick();
    void EditImplementationClick();
    void ValidateImplementationClick();
    void CopyClick();
    void PasteClick();
    void SelectAllImplementationsClick();
    void SetCurrentClick();
    void AddImplToAllClick();
    void EditLocationsClick();
    void CreateECOClick();

    TImplementationManager& Manager() { return *FManager; }
    TImplementationCommandStates CommandStates() const;
    std::vector<TImplementationDataContainer*> SelectedContainers() const;
    bool ChangesApplied() const { return FChangesApplied; }
    QString TypeWord() const { return FTypeWord; }

    TXPButton* Button_Cancel;
    TXPButton* Button_CreateECO;
    QLabel* Label_ComponentTitle;
    QLabel* Label_ComponentBand;
    QTableView* Grid_Component;
    QStandardItemModel* MemData_Component;
    QSortFilterProxyModel* DataSrc_Component;
    QLabel* Label_ModelTitle;
    QLabel* Label_ImplementationBand;
    TXPButton* Button_DeleteImplementation;
    TXPButton* Button_EditImplementation;
    TXPButton* Button_AddImplementation;
    TXPButton* Button_Menu;
    TXPButton* Button_ValidateImplementation;
    QWidget* Panel_ImplementationGridBorder;
    TXPTreeList* Grid_Implementation;
    TXPTreeListColumn* Col_ImplementationName;
    TXPTreeListColumn* Col_ImplementationCurrent;
    TXPTreeListColumn* Col_ImplementationAll;
    TXPTreeListColumn* Col_ImplementationLocation;
    TXPTreeListColumn* Col_ImplementationFound;
    QWidget* Panel_ModelCanvas;
    // Hosts the preview form of the focused row's model type.
    TExternalFormComponent* FPreviewHost;
    QTimer* Timer_Component;
    QMenu* Popup_Implementation;
    QAction* MItem_ImplAddSpecific;
    QAction* MItem_ImplementationRemove;
    QAction* MItem_ImplementationEdit;
    QAction* MItem_ImplementationValidate;
    QAction* MenuItem_EditLocations;
    QAction* MItem_ImplementationCopy;
    QAction* MItem_ImplementationPaste;
    QAction* MItem_ImplSelectAll;
    QAction* MItem_ImplSetCurrent;
    QAction* MItem_AddToAllSelected;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    bool FormCloseQuery();
    void FillImplementationGrid();
    void UpdateFoundInTexts();
    void UpdateBandCaptions();
    void UpdateCommandStates();
    void RestartTimer();
    int32_t SelectedComponentCount() const;
    // Refills after an edit and chooses again the rows holding the remembered records.
    void RememberSelection();
    void RestoreSelection();
    std::vector<TImplementationRowState> RowStates() const;
    // The row's container (rows hold their places in the manager's list); nil without.
    TImplementationDataContainer* ContainerOf(TdxTreeListNode* Node) const;
    void UpdatePreview();
    // Names the chosen parts that take no edit, once for each set of such parts.
    void WarnReadOnlyParts();

    std::unique_ptr<TImplementationManager> FManager;
    QString FModelType;
    QString FTypeWord = QStringLiteral("Model");
    TProject* FProject = nullptr;
    bool FChangesApplied = false;
    bool FFilling = false;
    std::vector<TImplementationData*> FRememberedSelection;
    TImplementationData* FRememberedFocus = nullptr;
    QString FWarnedReadOnly;
};

// A component on a sheet the project holds implicitly (a device sheet) is not edited while
// the schematic editor keeps such sheets locked; a derived sheet is judged by its own.
bool IsEditableComponent(TProject& Project, TFullComponent& Component);

// The window over the editable components of the project or, in the free-documents
// project, of a schematic document; false with "No Valid Components To Change" when there
// are none.
bool RunModelManager(const QString& ModelType, TProject* Project, TSourceDocument* Document);

// The project commands' library service: the Model Manager; the library updates are not
// part of it yet and answer false.
void InstallProjectLibraries();
void UninstallProjectLibraries();

// Runs the window modally; tests replace it to work the window.
extern std::function<int(TSchImplementationEditorForm& Form)> ModelManagerRunner;

} // namespace atlasdesk
