// The parameter table editor without its window: the walk that collects the objects whose
// parameters it shows (seeding their pending-change logs), the table of those objects by
// parameter column with every edit command on its cells, and the rule that turns one
// pending parameter change into modifications of a change order.
//
// The table reads and writes only the objects' pending-change logs; the documents change
// only when a change order made from those logs is executed. Cells are addressed by row
// (an index into the shown rows) and column (0 to 2 the fixed columns, parameter columns
// from cFirstParameterColumn on).
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

namespace atlasdesk {

class TChangeManager;
class TConnective;
class TParameter;
class TProject;
class TSourceDocument;
struct TParameterChange;
struct TParameterEditorOptions;

// Fills Objects with the objects the options take from the project's logical documents (or
// from Document alone), clearing and reseeding each taken object's pending-change log with
// its current parameters.
void CollectParameterObjects(TProject* Project, TSourceDocument* Document, std::vector<TConnective*>& Objects,
                             const TParameterEditorOptions& Options);

// Turns one pending change of Object into modifications of Manager (an add, a remove, a
// value change and a name change; nothing for an unchanged or rejected one, or for a
// project's change). Count grows by the modifications handed over; parameters made for
// additions go to CreatedParameters, which must outlive the change order.
void AddParameterChangeModifications(TParameterChange& Change, TConnective& Object, TChangeManager& Manager,
                                     int32_t& Count,
                                     std::vector<std::unique_ptr<TParameter>>& CreatedParameters);
// The library updater's form: a value change of the library reference.
void AddLibraryReferenceModification(TParameterChange& Change, TConnective& Object, TChangeManager& Manager,
                                     int32_t& Count);

struct TParameterColumn {
    QString Key;     // the name the pending-change logs use
    QString Caption; // the shown name; differs from Key once renamed
    bool System = false;
    bool Added = false;
    bool Renamed() const { return Caption != Key; }
};

// Selected cells: every selected row crossed with every selected column.
struct TCellSelection {
    std::vector<int> Rows;
    std::vector<int> Columns;
    int FocusedRow = -1;
    int FocusedColumn = -1;
};

// The image drawn at a parameter cell's right edge (the shared image list).
enum TParameterCellImage : int {
    eCellImage_None = -1,
    eCellImage_Remove = 98,
    eCellImage_Add = 99,
    eCellImage_ValueChange = 102,
    eCellImage_RejectedValueChange = 103,
    eCellImage_RejectedRemove = 104,
    eCellImage_RejectedAdd = 105,
};

class TParameterTable {
public:
    static constexpr int cFirstParameterColumn = 3;
    static inline const QString cMissingText = QStringLiteral("*");

    // The objects stay the caller's; their pending-change logs give the columns.
    TParameterTable(TProject* Project, TSourceDocument* Document, std::vector<TConnective*> Objects,
                    bool SelectMode);

    TProject* Project() const { return FProject; }
    TSourceDocument* Document() const { return FDocument; }
    bool SelectMode() const { return FSelectMode; }
    const std::vector<TConnective*>& Objects() const { return FObjects; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // ---- columns
    int ColumnCount() const { return cFirstParameterColumn + static_cast<int>(FColumns.size()); }
    static bool IsParameterColumn(int Column) { return Column >= cFirstParameterColumn; }
    const TParameterColumn& Column(int Column) const { return FColumns[Column - cFirstParameterColumn]; }
    QString ColumnCaption(int Column) const;
    int SystemColumnCount() const;
    int UserColumnCount() const { return static_cast<int>(FColumns.size()) - SystemColumnCount(); }

    // ---- rows: the objects with a pending change that counts, or every object with ShowAll
    void FillRows(bool ShowAll);
    bool ShowAll() const { return FShowAll; }
    int RowCount() const { return static_cast<int>(FRows.size()); }
    TConnective* RowObject(int Row) const { return FRows[Row]; }
    // The shown text; "*" for a parameter that does not exist after the change.
    QString CellText(int Row, int Column) const;
    // The row object's pending change for the column's Key, nil when none.
    TParameterChange* CellChange(int Row, int Column) const;
    bool CellExists(int Row, int Column) const;
    TParameterCellImage CellImage(int Row, int Column) const;
    // Band 0's caption: "3 Objects - 1 Selected" or "3 Objects - None Selected".
    QString SourceBandCaption(int SelectedRows) const;

    // ---- command states
    bool WithinParameterColumns(const TCellSelection& Selection) const;
    bool HoldsSystemColumn(const TCellSelection& Selection) const;
    bool CanRemoveColumns(const TCellSelection& Selection) const;
    bool CanRenameColumn(const TCellSelection& Selection) const;
    bool CanUndoRename(const TCellSelection& Selection) const;
    bool CanRevert(const TCellSelection& Selection) const;
    bool CanAdd(const TCellSelection& Selection) const;
    bool CanRemove(const TCellSelection& Selection) const;
    bool CanEdit(const TCellSelection& Selection) const;
    bool CanAccept(const TCellSelection& Selection, bool Accepted) const;
    bool CanAcceptAll(bool Accepted) const;
    // Select mode: some accepted change counts; edit mode: Modified.
    bool CanCreateEco() const;

    // ---- commands (each marks the table modified where an edit is made)
    // A new user column; every object gets the parameter, existing after only with AddToAll.
    void AddColumn(const QString& Name, const QString& Value, bool AddToAll);
    // The question asked before the selected columns go.
    QString RemoveColumnsCaption(const TCellSelection& Selection) const;
    QString RemoveColumnsQuestion(const TCellSelection& Selection) const;
    void RemoveColumns(const TCellSelection& Selection);
    // Throws for a system column.
    void RenameColumn(int Column, const QString& NewName);
    void UndoRename(const TCellSelection& Selection);
    void Revert(const TCellSelection& Selection);
    void AddCells(const TCellSelection& Selection);
    void RemoveCells(const TCellSelection& Selection);
    void AcceptCells(const TCellSelection& Selection, bool Accepted);
    void AcceptAll(bool Accepted);
    // The committed text of a cell editor: the new value of every selected cell whose
    // parameter has a pending change.
    void CommitEdit(const TCellSelection& Selection, int Column, const QString& Text);
    // The distinct non-empty texts of the column over all rows, sorted without case.
    QStringList PickList(int Column) const;

    // ---- clipboard as tab-separated lines
    QString CopyText(const TCellSelection& Selection) const;
    // Clears the selected cells that hold a value; true when one changed.
    bool ClearCells(const TCellSelection& Selection);
    // From the focused cell on; Selection becomes the pasted range. True when a cell changed.
    bool Paste(TCellSelection& Selection, const QString& Text);

private:
    void SetCellText(int Row, int Column, const QString& Text);
    template <class F> void ForEachSelectedChange(const TCellSelection& Selection, F&& Action) const;
    template <class F> bool AnySelectedCell(const TCellSelection& Selection, F&& Predicate) const;
    template <class F> bool AnyChange(F&& Predicate) const;
    int FindColumn(const QString& Key) const;
    void InsertColumn(TParameterColumn Column);

    TProject* FProject;
    TSourceDocument* FDocument;
    std::vector<TConnective*> FObjects;
    bool FSelectMode;
    bool FShowAll = true;
    bool FModified = false;
    std::vector<TParameterColumn> FColumns;
    std::vector<TConnective*> FRows;
};

// "Parameter Table Editor For Project [Design.PrjPcb]" or "... For Document [...]".
QString ParameterEditorCaption(TProject* Project, TSourceDocument* Document);
// The information given when no change was made: "No changes were made to Project : " and
// the project's file name, or to the document; empty without either.
QString NoChangesMessage(TProject* Project, TSourceDocument* Document);

// Turns every pending change of the table's objects into modifications of a new change
// manager (the table's project as both sides) and shows its change order; Count is the
// number of modifications handed over. True when the change order was executed. With no
// modification the information message above is shown instead.
bool CreateParameterChangeOrder(TParameterTable& Table, int32_t& Count);

} // namespace atlasdesk
