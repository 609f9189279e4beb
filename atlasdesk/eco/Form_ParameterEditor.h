// The parameter table editor window: a table of objects by parameter, over the pending
// change logs of TParameterTable, with the source, system and user bands above the column
// headers, hatched "*" cells for parameters an object does not have, the edit and select
// modes, the context menu's commands and the change order made from the edits.
#pragma once

#include <map>
#include <memory>

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include "atlasdesk/eco/ParameterEditor.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QTableView;

namespace atlasdesk {

class TPart;

class TParameterTableModel : public QAbstractTableModel {
public:
    explicit TParameterTableModel(TParameterTable& Table, QObject* Parent = nullptr);
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // After the table's rows or columns changed.
    void Reset();
    void RowsChanged();

private:
    TParameterTable& FTable;
};

// Paints a parameter cell: its value, or diagonal silver hatching where the parameter does
// not exist, and the change's image at the right edge; edits with the column's pick list.
class TParameterCellDelegate : public QStyledItemDelegate {
public:
    TParameterCellDelegate(TParameterTable& Table, QObject* Parent = nullptr);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
    std::function<void(int Column, const QString& Text)> OnCommit;

private:
    TParameterTable& FTable;
};

class TParameterBandHeader;

class TParameterEditorForm : public TServerDialog {
public:
    TParameterEditorForm(TProject* Project, bool ShowEcoButton, bool SelectMode,
                         std::vector<TConnective*> Objects, const QString& Caption, TSourceDocument* Document,
                         QWidget* Owner = nullptr);
    ~TParameterEditorForm() override;

    // Before showing: ShowAll (always in edit mode), the rows, the commands.
    void Prepare();
    TParameterTable& Table() { return *FTable; }
    QTableView* Grid() const { return FGrid; }
    // The cells selected in the grid.
    TCellSelection Selection() const;
    void SelectCells(const std::vector<int>& Rows, const std::vector<int>& Columns);
    QAction* Action(const QString& Caption) const;
    QString BandCaption(int Band) const;
    bool BandVisible(int Band) const;

    // The commands, as the menu and the buttons run them.
    void AddColumnClick();
    void RemoveColumnsClick();
    void RenameColumnClick();
    void UndoRenameClick();
    void RevertClick();
    void AddClick();
    void RemoveClick();
    void EditClick();
    void AcceptClick(bool Accepted);
    void AcceptAllClick(bool Accepted);
    void CutClick();
    void CopyClick();
    void PasteClick();
    void ClearClick();
    void SelectColumnClick();
    // Writes all rows, or the selected ones, to the text file the user names.
    void SaveGridClick(bool SelectedOnly);
    void ReportClick();
    void CrossProbeClick();
    void CreateEcoClick();
    void RefreshCommands();

    // The Cancel button and Esc: asks before edits are thrown away.
    void reject() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QAction* AddMenuAction(const QString& Caption, std::function<void()> Run, const QKeySequence& Key = {});
    // The rows show the logs anew; the commands follow.
    void Refresh();
    void ColumnsChanged();
    bool MayClose();
    // Space, Enter, Shift or Ctrl with Ins and Shift+Del on the grid.
    bool HandleGridKey(QKeyEvent* Event);
    // A column dragged out of its band goes back.
    void ColumnMoved(int Logical, int OldVisual, int NewVisual);
    int BandOfColumn(int Column) const;

    std::unique_ptr<TParameterTable> FTable;
    bool FShowEcoButton;
    TParameterTableModel* FModel;
    TParameterCellDelegate* FDelegate;
    QTableView* FGrid;
    TParameterBandHeader* FBands;
    QMenu* FMenu;
    std::map<QString, QAction*> FActions;
    std::map<QString, QPushButton*> FButtons;
    QCheckBox* FShowAllParts;
    bool FSettingShowAll = false;
    bool FMovingBack = false;
};

// Options first, then the editor on the objects they collect; true when a change order
// was executed from it.
bool RunParameterTableEditor(TProject* Project, TSourceDocument* Document);
// The select mode over logs the caller filled; true when a change order was accepted.
bool SelectParameterChanges(TProject* Project, std::vector<TConnective*> Objects, bool ShowEcoButton);
// "Select Parameter Changes" over the parts' logs that an update from libraries (or, in
// DatabaseMode, from their database records) filled; true when a change order was accepted.
bool EditParameterChanges(TProject* Project, const std::vector<TPart*>& Parts, bool DatabaseMode);

} // namespace atlasdesk
