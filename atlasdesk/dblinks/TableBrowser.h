// The rows of the focused table as the editor's table browser holds them: a table model
// over the document's own connection and a current row. Changes go to the database
// through the model's prepared statements, so no value becomes SQL. The editor window
// shows the model; without a window the document's row commands work on it all the same.
#pragma once

#include <memory>

#include <QString>

#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"

class QSqlTableModel;

namespace atlasdesk {

class TTableBrowserSeam : public TDatabaseLinkEditorSeam {
public:
    explicit TTableBrowserSeam(TDatabaseLinkDocument& Document);
    ~TTableBrowserSeam() override;

    // The table whose rows are browsed (by qualified name); its rows are read at once when
    // the browser is shown and the document is connected.
    void FocusTable(const QString& QualifiedName);
    QString FocusedTable() const override { return FFocusedTable; }
    // The browser page shown (true) or the field mappings (false).
    void ShowDataBrowser(bool Value);
    bool ShowsDataBrowser() const override { return FBrowserShown; }
    bool HasDataSet() const override { return FModel != nullptr; }
    // The model of the rows; none while no table's rows are read.
    QSqlTableModel* Model() const { return FModel.get(); }
    int CurrentRow() const { return FCurrentRow; }
    void SetCurrentRow(int Row);
    // The first row whose key column (or first column, for a table without a key) holds
    // Key as text; -1 when none.
    int FindRow(const QString& Key) const;
    // Whether every row of the table is read: a table of at most the load-all limit's rows
    // is read whole; a larger one is read as the grid scrolls.
    bool AllRowsLoaded() const { return FAllRowsLoaded; }
    // The end of an edit of a cell of the grid: a text that differs from the old one is
    // posted after "Do you want to commit this change?" is answered Yes; No writes the old
    // text back. A change of letter case alone is posted without the question. True when
    // the new text was posted.
    bool CommitCellEdit(int Row, const QString& Column, const QString& OldText, const QString& NewText);
    // The rows in the order of a column (read anew by the database), kept in the table
    // link's sorting text ("Caption0=Up" or "=Down"); a stored text is applied when the rows
    // are read. Unknown columns are not sorted by.
    void SortRows(const QString& Column, bool Descending);
    // The model's column the rows are sorted by (-1: none) and whether downwards.
    int SortColumn() const { return FModel ? FSortColumn : -1; }
    bool SortDescending() const { return FSortDescending; }
    // The error of the last read of the rows; empty when it worked.
    const QString& LastError() const { return FLastError; }

    // The field-mapping rows chosen, by column; the first is the focused one.
    void SelectFieldRows(const QStringList& Columns) { FSelectedColumns = Columns; }
    std::vector<TFieldLink*> SelectedFieldLinks() const override;
    bool HasFocusedFieldRow() const override { return !SelectedFieldLinks().empty(); }

    bool CurrentValue(const QString& Column, QVariant& Value) const override;
    void PostCurrentRow(const TColumnValues& Values) override;
    void InsertRow(const TColumnValues& Values) override;
    void DeleteCurrentRow() override;
    void CloseDataSet(const QString& Table) override;
    void ReopenDataSet(const QString& Table) override;
    void ConnectionClosing() override { CloseRows(); }
    QString FocusedColumn() const override { return FFocusedColumn; }
    void SetFocusedColumn(const QString& Column) { FFocusedColumn = Column; }
    void SelectRowByKey(const QString& Key) override;
    void Rebuild() override;
    void RestoreFocus(const QString& Table, int ViewMode) override;

    // Called when the model's rows changed (read again, row added or removed).
    std::function<void()> OnRowsChanged;

private:
    void OpenRows();
    void CloseRows();
    // Sends the model's pending changes; on failure they are dropped and EDatabaseError
    // carries the database's message.
    void Submit();
    void PostRow(int Row, const TColumnValues& Values);
    void FetchRows();
    int ColumnOf(const QString& Column) const;

    TDatabaseLinkDocument& FDocument;
    QString FFocusedTable;
    bool FBrowserShown = false;
    std::unique_ptr<QSqlTableModel> FModel;
    int FCurrentRow = -1;
    bool FAllRowsLoaded = false;
    QString FLastError;
    QStringList FSelectedColumns;
    QString FFocusedColumn;
    int FSortColumn = -1;
    bool FSortDescending = false;
};

} // namespace atlasdesk
