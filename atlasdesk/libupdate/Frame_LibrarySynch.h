// The second page of an update from libraries: one row per schematic part and per device
// sheet symbol the update considers, what the sheet has beside the library component and
// revision it is updated from, and per row what is updated. The page edits each object's
// library update record in place and tells its host when a row's library data changed.
#pragma once

#include <functional>
#include <vector>

#include <QWidget>

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TLibraryUpdateProjectOptions;
class TPart;
class TProject;
class TSheetSymbol;
struct TLibraryUpdatePartOptions;

class TLibrarySynchFrame : public QWidget {
public:
    // The grid's columns.
    enum TColumn : int {
        cUpdate,
        cDesignator,
        cComment,
        cSheetPhysical,
        cSheetLogical,
        cLibraryPhysical,
        cLibraryLogical,
        cLibraryName,
        cRevision,
        cFullReplace,
        cGraphical,
        cParameters,
        cModels,
        cColumnCount
    };

    TLibrarySynchFrame(QWidget* Host, TProject* Project);
    void Load();

    std::function<void()> OnParameterChanges;
    std::function<void()> OnModelChanges;
    std::function<void(TPart* Part, TSheetSymbol* SheetSymbol)> OnRowChanged;

    QTreeWidget* Grid_Parts;
    QPushButton *Button_Models, *Button_Parameters, *Button_Default, *Button_Browse, *Button_ChooseRevision;

    // The cell as drawn: blank cells show their background only.
    bool CellBlank(int Row, int Column) const;
    bool CellEditable(int Row, int Column) const;
    // What the buttons and menus do.
    void DefaultClick();
    void BrowseClick();
    void ChooseRevisionClick();
    // The library physical component of every selected row (as an edit of the column does).
    void EditLibraryComponent(const QString& Name);
    // On and off of a check column, for every row or the selected ones.
    void SetColumn(int Column, bool On, bool AllRows);
    // The working or effective revision, for every row or the selected ones.
    void SetRevision(bool Working, bool AllRows);
    void RefreshButtons();
    QMenu* ColumnMenu(int Column);
    QMenu* GeneralMenu();

private:
    TLibraryUpdatePartOptions& Row(QTreeWidgetItem* Item) const;
    TPart* PartOf(QTreeWidgetItem* Item) const;
    TSheetSymbol* SymbolOf(QTreeWidgetItem* Item) const;
    void WriteRow(QTreeWidgetItem* Item);
    void RowChanged(QTreeWidgetItem* Item);
    QTreeWidgetItem* FocusedRow() const;
    QList<QTreeWidgetItem*> Rows(bool AllRows) const;
    void ItemChanged(QTreeWidgetItem* Item, int Column);
    void RefreshRevisionChoice();
    // A column's four entries ("All On" ... or "All Working" ...), and the two choices.
    void AddSwitchEntries(QMenu* Menu, int Column);
    void AddChoiceEntries(QMenu* Menu);

    TProject* FProject;
    TLibraryUpdateProjectOptions& FOptions;
    bool FWriting = false;
    QMenu* FGeneralMenu = nullptr;
    QMenu* FColumnMenu = nullptr;
};

} // namespace atlasdesk
