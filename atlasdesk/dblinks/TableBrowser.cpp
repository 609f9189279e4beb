/*
 * Reads the rows of the focused table into a Qt table model and sends row changes back through it.
 * OpenRows builds the model from the table link and its stored sorting, FetchRows loads it up to a
 * limit, and CloseRows drops it. Posting, inserting and deleting first change the model and then
 * call Submit, which either writes and reads the rows anew or reverts and throws. The current row
 * is a plain index into the model, so it is checked again after each such read. FetchRows and
 * Submit need an open model; a null model means that no rows are open.
 */
#include "atlasdesk/dblinks/TableBrowser.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

// Only a reference is kept, so the document must outlive this object.
TTableBrowserSeam::TTableBrowserSeam(TDatabaseLinkDocument& Document)
    : FDocument(Document) {}

TTableBrowserSeam::~TTableBrowserSeam() {
    // A derived window's handler is gone by now.
    OnRowsChanged = nullptr;
    CloseRows();
}

void TTableBrowserSeam::FocusTable(const QString& QualifiedName) {
    // Focusing the same table again does nothing unless the browser is shown without a model, as
    // after a failed read; then the read is tried again.
    if (SameDbName(QualifiedName, FFocusedTable) && (FModel || !FBrowserShown)) return;
    // The chosen columns belong to the table being left.
    if (!SameDbName(QualifiedName, FFocusedTable)) FSelectedColumns.clear();
    // Closing comes before the new name is set, so a handler called from here still sees the old
    // table name, with no model.
    CloseRows();
    FFocusedTable = QualifiedName;
    FDocument.LastFocusedTable = QualifiedName;
    if (FBrowserShown) OpenRows();
}

// Hiding the browser leaves an open model in place, so showing it again needs no new read.
void TTableBrowserSeam::ShowDataBrowser(bool Value) {
    FBrowserShown = Value;
    FDocument.ViewMode = Value ? 1 : 0;
    if (Value && !FModel) OpenRows();
}

// Any index outside the model becomes -1: with 5 rows, 4 is kept and 5 is not.
void TTableBrowserSeam::SetCurrentRow(int Row) {
    FCurrentRow = FModel && Row >= 0 && Row < FModel->rowCount() ? Row : -1;
}

void TTableBrowserSeam::OpenRows() {
    CloseRows();
    FLastError.clear();
    const TTableLink* table = FDocument.FindTableLink(FFocusedTable);
    // Leaving here sets no error text, so an empty LastError does not prove that rows are open;
    // HasDataSet tells that.
    if (!table || !FDocument.Connected()) return;
    auto model = std::make_unique<QSqlTableModel>(nullptr, FDocument.Connection().Database());
    // Edits stay in the model until submitAll, which lets PostRow set several columns and send or
    // drop them together.
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    // The model quotes the name in the driver's own identifier quotes.
    model->setTable(FDocument.UseTableSchemaName && !table->SchemaName.isEmpty()
                        ? table->SchemaName + QLatin1Char('.') + table->TableName
                        : table->TableName);
    // The stored sorting: the first entry naming a column of the table.
    FSortColumn = -1;
    TParameterList sorting;
    sorting.SetState_FromString(table->BrowserSorting);
    for (int i = 0; i < sorting.Count(); ++i) {
        const ::TParameter& entry = sorting.GetState_ParameterByIndex(i);
        // The last character is cut off to get the caption: "Price0" looks up the column "Price".
        // An entry such as "Price1" is passed over by the next test.
        const int column = model->fieldIndex(entry.Name.left(entry.Name.size() - 1));
        if (!entry.Name.endsWith(QLatin1Char('0')) || column < 0) continue;
        FSortColumn = column;
        FSortDescending = SameDbName(entry.Value, QStringLiteral("Down"));
        model->setSort(column, FSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
        break;
    }
    // The model is still local at this point, so a failed read destroys it and FModel stays null.
    if (!model->select()) {
        FLastError = model->lastError().text();
        return;
    }
    FModel = std::move(model);
    FetchRows();
    FCurrentRow = FModel->rowCount() > 0 ? 0 : -1;
    // Called last, so the handler finds the model, the sorting and the current row already set.
    if (OnRowsChanged) OnRowsChanged();
}

void TTableBrowserSeam::FetchRows() {
    // One row past the limit tells a table that is read whole from one that is not.
    while (FModel->canFetchMore() && FModel->rowCount() <= TDatabaseLibDocument::cLoadAllRecordsLimit)
        FModel->fetchMore();
    // The row count is tested as well because some drivers report the full size at once and leave
    // nothing to fetch, however large the table is.
    FAllRowsLoaded =
        !FModel->canFetchMore() && FModel->rowCount() <= TDatabaseLibDocument::cLoadAllRecordsLimit;
}

// Without an open model the handler is not called.
void TTableBrowserSeam::CloseRows() {
    if (!FModel) return;
    FModel.reset();
    FCurrentRow = -1;
    if (OnRowsChanged) OnRowsChanged();
}

int TTableBrowserSeam::ColumnOf(const QString& Column) const {
    if (!FModel) return -1;
    const QSqlRecord record = FModel->record();
    for (int c = 0; c < record.count(); ++c)
        if (SameDbName(record.fieldName(c), Column)) return c;
    return -1;
}

// Only rows already fetched are searched, and the text must match exactly, letter case included. A
// key field whose column the model lacks gives -1, not a search in the first column.
int TTableBrowserSeam::FindRow(const QString& Key) const {
    const TTableLink* table = FDocument.FindTableLink(FFocusedTable);
    if (!FModel || !table) return -1;
    const int column = table->GetKeyFieldLink() ? ColumnOf(table->GetKeyFieldName()) : 0;
    if (column < 0) return -1;
    for (int r = 0; r < FModel->rowCount(); ++r)
        if (FModel->index(r, column).data().toString() == Key) return r;
    return -1;
}

// Columns that no longer have a field link drop out, so the first link returned may belong to a
// later chosen column.
std::vector<TFieldLink*> TTableBrowserSeam::SelectedFieldLinks() const {
    std::vector<TFieldLink*> links;
    if (const TTableLink* table = FDocument.FindTableLink(FFocusedTable))
        for (const QString& column : FSelectedColumns)
            if (TFieldLink* link = table->FindFieldLink(column)) links.push_back(link);
    return links;
}

// False leaves Value null. True only says that row and column exist; the database value itself may
// still be null.
bool TTableBrowserSeam::CurrentValue(const QString& Column, QVariant& Value) const {
    Value = QVariant();
    const int column = ColumnOf(Column);
    if (column < 0 || FCurrentRow < 0) return false;
    Value = FModel->record(FCurrentRow).value(column);
    return true;
}

void TTableBrowserSeam::Submit() {
    if (FModel->submitAll()) {
        // The model reads its rows anew after a submit.
        FetchRows();
        return;
    }
    const QString message = FModel->lastError().text();
    // Refused changes would otherwise stay in the model and be sent again with the next submit.
    FModel->revertAll();
    throw EDatabaseError(message.isEmpty() ? QStringLiteral("The database refused the change.") : message);
}

void TTableBrowserSeam::PostCurrentRow(const TColumnValues& Values) {
    PostRow(FCurrentRow, Values);
}

bool TTableBrowserSeam::CommitCellEdit(int Row, const QString& Column, const QString& OldText,
                                       const QString& NewText) {
    if (NewText == OldText) return false;
    // A change of letter case alone is taken without a question.
    if (NewText.compare(OldText, Qt::CaseInsensitive) == 0) {
        PostRow(Row, {{Column, NewText}});
        return true;
    }
    const bool commit = MessageDlg(QStringLiteral("Do you want to commit this change?"), mtConfirmation,
                                   TMsgDlgButtons{mbYes, mbNo}) == mrYes;
    // Either answer ends in a post, so this can throw, and Row becomes the current row even after
    // No.
    PostRow(Row, {{Column, commit ? NewText : OldText}});
    return commit;
}

void TTableBrowserSeam::PostRow(int Row, const TColumnValues& Values) {
    if (!FModel || Row < 0 || Row >= FModel->rowCount())
        throw EDatabaseError(QStringLiteral("There is no current row."));
    const int row = Row;
    for (const auto& [column, value] : Values) {
        const int c = ColumnOf(column);
        // Values for columns the table lacks are skipped without an error.
        if (c < 0) continue;
        if (!FModel->setData(FModel->index(row, c), value)) {
            // Drops the columns already set as well, so a row is not left half changed.
            FModel->revertAll();
            throw EDatabaseError(QStringLiteral("The column %1 cannot be changed.").arg(column));
        }
    }
    Submit();
    SetCurrentRow(row);
}

void TTableBrowserSeam::InsertRow(const TColumnValues& Values) {
    if (!FModel) throw EDatabaseError(QStringLiteral("The table browser is not open."));
    QSqlRecord record = FModel->record();
    // Columns not marked as generated are left out of the INSERT, so the database fills in their
    // defaults. The loop below marks just the columns that were given.
    for (int c = 0; c < record.count(); ++c)
        record.setGenerated(c, false);
    for (const auto& [column, value] : Values) {
        const int c = ColumnOf(column);
        if (c < 0) continue;
        record.setValue(c, value);
        record.setGenerated(c, true);
    }
    if (!FModel->insertRecord(-1, record)) {
        FModel->revertAll();
        throw EDatabaseError(FModel->lastError().text());
    }
    Submit();
    // The new row is current: found again by its key after the model read its rows anew.
    const TTableLink* table = FDocument.FindTableLink(FFocusedTable);
    QString key;
    for (const auto& [column, value] : Values)
        if (table && SameDbName(column, table->GetKeyFieldName())) key = value.toString();
    // When the key was not among the values, or its row is not fetched, the last loaded row
    // becomes current instead.
    const int found = key.isEmpty() ? -1 : FindRow(key);
    SetCurrentRow(found >= 0 ? found : FModel->rowCount() - 1);
    if (OnRowsChanged) OnRowsChanged();
}

void TTableBrowserSeam::DeleteCurrentRow() {
    if (!FModel || FCurrentRow < 0) throw EDatabaseError(QStringLiteral("There is no current row."));
    const int row = FCurrentRow;
    if (!FModel->removeRow(row)) {
        FModel->revertAll();
        throw EDatabaseError(FModel->lastError().text());
    }
    Submit();
    // The next row moves up into the gap. Deleting index 1 of 5 keeps 1, deleting index 4 gives 3,
    // and deleting the only row gives -1.
    SetCurrentRow(row < FModel->rowCount() ? row : FModel->rowCount() - 1);
    if (OnRowsChanged) OnRowsChanged();
}

void TTableBrowserSeam::SortRows(const QString& Column, bool Descending) {
    TTableLink* table = FDocument.FindTableLink(FFocusedTable);
    const int column = ColumnOf(Column);
    if (!FModel || !table || column < 0) return;
    TParameterList sorting;
    // Uses the model's own spelling of the column, so that OpenRows finds it again. Sorting
    // "Price" downwards stores the name "Price0" with the value "Down".
    sorting.SetState_AddParameter(FModel->record().fieldName(column) + QLatin1Char('0'),
                                  Descending ? QStringLiteral("Down") : QStringLiteral("Up"));
    table->BrowserSorting = sorting.GetState_ToString().left(255);
    FSortColumn = column;
    FSortDescending = Descending;
    FModel->setSort(column, Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (!FModel->select()) FLastError = FModel->lastError().text();
    FetchRows();
    // Keeps the position, not the record: after sorting, another record may stand at that index.
    SetCurrentRow(FCurrentRow);
    if (OnRowsChanged) OnRowsChanged();
}

// An unknown key leaves the current row as it was, and the handler is called only when the row
// really changes.
void TTableBrowserSeam::SelectRowByKey(const QString& Key) {
    const int row = FindRow(Key);
    if (row < 0 || row == FCurrentRow) return;
    SetCurrentRow(row);
    if (OnRowsChanged) OnRowsChanged();
}

void TTableBrowserSeam::CloseDataSet(const QString& Table) {
    if (SameDbName(Table, FFocusedTable)) CloseRows();
}

// Reads the rows anew even when they are open, whereas Rebuild opens them only if there is no
// model.
void TTableBrowserSeam::ReopenDataSet(const QString& Table) {
    if (SameDbName(Table, FFocusedTable) && FBrowserShown) OpenRows();
}

void TTableBrowserSeam::Rebuild() {
    if (FBrowserShown && !FModel) OpenRows();
}

void TTableBrowserSeam::RestoreFocus(const QString& Table, int ViewMode) {
    // Set directly, because ShowDataBrowser could first open the rows of the previously focused
    // table.
    FBrowserShown = ViewMode == 1;
    FocusTable(Table);
}

} // namespace atlasdesk
