// "Assembly Variant Management": every variant of a compiled project in two grids, the
// components with their fitted state per variant above, the variable parameters of the
// selected components with their values per variant below. The dialog edits clones of the
// project's variants; OK replaces the project's variants by them.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QHash>
#include <QString>

#include "atlasdesk/projects/VariantOption.h"
#include "platform/Color.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QAction;
class QMenu;
class QPushButton;
class QSplitter;

namespace atlasdesk {

class TComponentVariation;
class TFullComponent;
class TProject;
class TProjectVariant;
class TSourceDocument;

struct TParameterEntry {
    TProjectVariant* Variant = nullptr; // not owned
    QString Value;
};

// One row of the parameter grid: a parameter name with one original value and one set of
// variant values, shared by the components listed.
class TParameterContainer {
public:
    QString Name;
    QString DisplayName;
    QString OriginalValue;
    // By identity, duplicates ignored; not owned.
    std::vector<TFullComponent*> Components;
    // By variant identity, one per variant.
    std::vector<TParameterEntry> Entries;

    void AddComponent(TFullComponent* Component);
    // False (nothing added) when the variant has an entry.
    bool AddEntry(TProjectVariant* Variant, const QString& Value);
    const TParameterEntry* FindEntry(const TProjectVariant* Variant) const;
    // Some entry's value differs from the original value (any case).
    bool IsVaried() const;
    // Name, original value, entry count, then the entries (variant, value); natural order
    // without case.
    static int Compare(const TParameterContainer& A, const TParameterContainer& B);
};

// The band captions of a grid painted above its header: the fixed columns' band, then
// one band of two columns per variant.
class TVariantBandHeader;

class TVariantManagementForm : public TDialog {
public:
    // Columns of the component grid and of the parameter grid before the first variant's.
    static constexpr int cComponentFixed = 4;
    static constexpr int cParameterFixed = 2;

    TVariantManagementForm(TProject& AProject, bool AContextSensitive, QWidget* Owner = nullptr);
    ~TVariantManagementForm() override;

    // BeforeShow, FocusComponent, the modal run; true on OK.
    bool RunModal(const QString& Designator);

    // ---- the working model
    void BeforeShow();
    void BuildGrids();
    void FillComponentRows();
    void LoadFittedState(int VariantIndex);
    void StoreFittedStates();
    void RebuildParameterGrid();
    void StoreParameterVariations();
    bool IsComponentVaried(TFullComponent& Component) const;
    void PurgeVariations();
    void Apply();
    void FocusComponent(const QString& Designator);
    // False when the user keeps editing.
    bool ConfirmDiscardChanges();
    TComponentVariation* FindComponentVariation(TFullComponent& Component,
                                                const TProjectVariant& Variant) const;

    // ---- the commands
    void AddVariant();
    void RemoveVariants();
    void EditVariant();
    void CopyVariant();
    // The variant at From moved to To (indexes among the working variants), as dragging its
    // band does.
    void MoveVariant(int From, int To);
    // Navigates to the component of the component grid's focused row.
    void CrossProbe();
    void PasteVariant();
    void SetSelectedFitted(bool Fitted);
    void SetSelectedVaried(bool Varied);
    void ToggleOnlyVariedComponents();
    void ToggleOnlyVariedParameters();
    void RunVariantDrawingStyle();
    void DetailedReport();
    void UpdateFromLibrary();
    // "Repor&t" of the grid: the text data file handed to the report process.
    void GridReport(TXPTreeList* Grid);
    void Cut(TXPTreeList* Grid);
    void Paste(TXPTreeList* Grid);
    void UpdateCommandStates();
    // The grids' keys; true when the key was taken.
    bool GridKey(TXPTreeList* Grid, int Key, Qt::KeyboardModifiers Modifiers);
    // After a mouse or key action: the selection coupling of the grids.
    void ComponentSelectionChanged();

    TProjectVariant* FocusedVariant() const;
    // The working variant of a grid column; nil outside the variant bands.
    TProjectVariant* ColumnVariant(const TXPTreeList* Grid, int ColumnIndex) const;
    const std::vector<std::unique_ptr<TProjectVariant>>& WorkingVariants() const { return FVariants; }
    const std::vector<TFullComponent*>& DesignComponents() const { return FComponents; }
    const std::vector<std::unique_ptr<TParameterContainer>>& ParameterRows() const { return FParameterRows; }
    TFullComponent* RowComponent(const TdxTreeListNode* Row) const;
    TdxTreeListNode* ComponentRow(const QString& Designator) const;
    bool Modified() const { return FModified; }
    TProjectVariant* ClipboardVariant() const { return FClipboardVariant.get(); }
    TVariantOption& WorkingOptions() { return FOptions; }
    bool OnlyVariedComponents() const { return FOnlyVariedComponents; }
    bool OnlyVariedParameters() const { return FOnlyVariedParameters; }

    TXPTreeList* Grid_Components;
    TXPTreeList* Grid_Parameters;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    QPushButton* Button_AddVariant;
    QPushButton* Button_RemoveVariant;
    QPushButton* Button_EditVariant;
    QPushButton* Button_Menu;
    QPushButton* Button_VariantDrawingStyle;
    QMenu* PopupMenu_Components;
    QMenu* PopupMenu_Parameters;
    QMenu* PopupMenu_Options;

    // The menu items by caption, in every menu that has them.
    std::vector<QAction*> Actions(const QString& Caption) const;

protected:
    void reject() override;

private:
    void BuildMenus();
    QAction* AddAction(QMenu* Menu, const QString& Caption, std::function<void()> Run);
    void AddVariantBands(TProjectVariant* Variant, int VariantIndex);
    void FillParameterVariantColumns(int VariantIndex, const std::vector<TFullComponent*>& Selected);
    void CollectParameterRows(const std::vector<TFullComponent*>& Selected);
    void MakeParameterRowCaptions();
    std::vector<TFullComponent*> SelectedComponents() const;
    QStringList OtherVariantNames(const TProjectVariant* Except) const;
    QString UniqueDescription(const QString& Base) const;
    // The variant taken in by Add or Paste after its properties dialog said OK.
    void TakeNewVariant(std::unique_ptr<TProjectVariant> Variant);
    void ComponentCellEdited(TdxTreeListNode* Node, TXPTreeListColumn* Column);
    void CustomDraw(const TXPTreeList* Grid, const TdxTreeListNode* Node, const TXPTreeListColumn* Column,
                    TXPTreeList::TCellColors& Colors) const;
    // To's fixed columns scaled to the width of From's, its variant columns as From's.
    void SyncColumnWidths(TXPTreeList* From, TXPTreeList* To);
    void LoadGridHeight();
    void SaveGridHeight();
    void SetModified();

    // A variant's variations by unique id and by designator, the first of each key.
    struct TVariationIndex {
        QHash<QString, TComponentVariation*> ById;
        QHash<QString, TComponentVariation*> ByDesignator;
        void Add(TComponentVariation* Variation);
    };
    TVariationIndex& IndexOf(const TProjectVariant& Variant) const;
    // A new variation of the component, known to the index at once.
    TComponentVariation* AddVariationFor(TProjectVariant& Variant, TFullComponent& Component);

    std::vector<std::unique_ptr<TProjectVariant>> FVariants;
    mutable std::map<const TProjectVariant*, TVariationIndex> FVariationIndex;
    TProject& FProject;
    bool FContextSensitive;
    bool FOnlyVariedComponents = false;
    bool FOnlyVariedParameters = false;
    bool FModified = false;
    TColor FWindowColor;
    TColor FLightShade;
    TColor FDarkShade;
    TColor FSelectionColor = 0xE8E8E8;
    std::unique_ptr<TProjectVariant> FClipboardVariant;
    std::vector<std::unique_ptr<TParameterContainer>> FParameterRows;
    TVariantOption FOptions;
    std::vector<TFullComponent*> FComponents; // the flattened design's, in its order
    bool FCutting = false;
    bool FSelectionPending = false;
    bool FBuilding = false;
    bool FSyncingWidths = false;
    QSplitter* FSplitter;
    TVariantBandHeader* FComponentBands;
    TVariantBandHeader* FParameterBands;
    std::vector<std::pair<QString, QAction*>> FActions;
};

// The dialog on the compiled project; true when it ended with OK. Document is not used.
bool RunVariantManagement(TProject& Project, bool ContextSensitive, TSourceDocument* Document,
                          const QString& Designator);

} // namespace atlasdesk
