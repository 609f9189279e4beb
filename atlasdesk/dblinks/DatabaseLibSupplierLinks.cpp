// Supplier data put into the current row of a database library's table browser: supplier
// items as numbered supplier links, their parameters, data sheets as component links, new
// components made from items, and the row's links edited through the supplier manager.
// Values go into the row through the browser's bound statements; a column that is missing
// is added to the table first.
#include <QFileInfo>
#include <QRegularExpression>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/SupplierColumns.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The text is trimmed before the test, so a cell of blanks counts as free just as NULL does. The
// searches for a free supplier link or component link slot rest on this.
bool BlankValue(const QVariant& Value) {
    return Value.isNull() || Value.toString().trimmed().isEmpty();
}

// Format has to hold "%d", which N replaces: "X%dY" with 3 gives "X3Y". Without it the slots 1, 2,
// 3 would all name one column and the search in AddComponentLink could not move on.
QString ComponentLinkColumn(const QString& Format, int32_t N) {
    return QString(Format).replace(QStringLiteral("%d"), QString::number(N));
}

// The component link number of a column "ComponentLink<n>URL" or "...Description"; 0 for
// any other column.
int32_t ComponentLinkOfColumn(const QString& Column) {
    // Built once and anchored at both ends: "ComponentLink12URL" gives 12,
    // "componentlink2description" gives 2, while "ComponentLinkURL" and "MyComponentLink1URL" give
    // 0. A number too large for an int also gives 0, which callers take as no slot.
    static const QRegularExpression pattern(QStringLiteral("^ComponentLink(\\d+)(URL|Description)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(Column);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// A state of the supplier commands: Visible follows Enabled, Checked stays, the caption
// only when enabled.
void SetSupplierState(bool On, const QString& Text, LongBool& Enabled, LongBool& Visible, QString& Caption) {
    // True is written as -1, as in the SetModified(-1) calls. When off, the caller's caption is
    // left as it came in.
    Enabled = Visible = On ? -1 : 0;
    if (On) Caption = Text;
}

// Order and repeated names are kept, so when WriteParameters overwrites, the last value of a
// repeated name stays in the row.
std::vector<std::pair<QString, QString>> PairsOf(const TEncodedParameterList& List) {
    std::vector<std::pair<QString, QString>> pairs;
    for (int32_t i = 0; i < List.Count(); ++i)
        pairs.emplace_back(List.EncodedParameter(i).Name, List.EncodedParameter(i).Value);
    return pairs;
}

} // namespace

// Key is cleared first, so a caption built from it after a failure does not carry an older row's
// key. The tests run left to right: the key is read once the browser is shown and has rows.
bool TDatabaseLibDocument::RowHasKeyValue(QString& Key) const {
    Key.clear();
    return Editor().ShowsDataBrowser() && Editor().HasDataSet() && ReadKeyOfRow(Key);
}

// The row alone decides whether the command is on; null or empty Items leave it enabled with the
// plural caption. One item on the row "R-100" gives "Add Supplier Link To R-100".
void TDatabaseLibDocument::GetState_AddSupplierLinks(const TRelationships& Items, LongBool& Enabled,
                                                     LongBool&, LongBool& Visible, QString& Caption) {
    QString key;
    const bool on = RowHasKeyValue(key);
    const bool one = Items && Items->SupplierSourceRelationshipCount() == 1;
    SetSupplierState(
        on, (one ? QStringLiteral("Add Supplier Link To ") : QStringLiteral("Add Supplier Links To ")) + key,
        Enabled, Visible, Caption);
}

void TDatabaseLibDocument::GetState_AddSupplierLinksAndParameters(const TRelationships& Items,
                                                                  LongBool& Enabled, LongBool&,
                                                                  LongBool& Visible, QString& Caption) {
    QString key;
    const bool on = RowHasKeyValue(key);
    const bool one = Items && Items->SupplierSourceRelationshipCount() == 1;
    SetSupplierState(on,
                     (one ? QStringLiteral("Add Supplier Link And Parameters To ")
                          : QStringLiteral("Add Supplier Links And Parameters To ")) +
                         key,
                     Enabled, Visible, Caption);
}

// Unlike the commands that fill the current row, this one needs no row and no key value: a focused
// table, a shown browser and a database that takes new rows are enough.
void TDatabaseLibDocument::GetState_ImportSupplierSourceRelationships(const TRelationships& Items,
                                                                      LongBool& Enabled, LongBool&,
                                                                      LongBool& Visible, QString& Caption) {
    const bool on =
        FocusedTableLink() && Editor().ShowsDataBrowser() && ImportSupplierItemsUnavailableReason().isEmpty();
    const int32_t count = Items ? Items->SupplierSourceRelationshipCount() : 0;
    QString text = QStringLiteral("Import Into ") + QFileInfo(FFileName).fileName() + QStringLiteral(" As ");
    // The unique name costs a lookup for each candidate and SetSupplierState drops the text when
    // off, so it is worked out only when on. For one item the caption shows the name the new row
    // would get now.
    if (on)
        text += count == 1 ? GetUniqueComponentName(Items->GetSupplierSourceRelationship(0))
                           : QString::number(count) + QStringLiteral(" Components");
    SetSupplierState(on, text, Enabled, Visible, Caption);
}

void TDatabaseLibDocument::GetState_AddSupplierParameters(const InterfacePtr<IDragDropParameters>& Items,
                                                          LongBool& Enabled, LongBool&, LongBool& Visible,
                                                          QString& Caption) {
    QString key;
    const bool on = RowHasKeyValue(key);
    const bool one = Items && Items->ParameterCount() == 1;
    SetSupplierState(on,
                     (one ? QStringLiteral("Add Parameter To ") : QStringLiteral("Add Parameters To ")) + key,
                     Enabled, Visible, Caption);
}

void TDatabaseLibDocument::GetState_AddSupplierDataSheetLinks(const InterfacePtr<IDragDropDataSheets>& Items,
                                                              LongBool& Enabled, LongBool&, LongBool& Visible,
                                                              QString& Caption) {
    QString key;
    const bool on = RowHasKeyValue(key);
    const bool one = Items && Items->DataSheetCount() == 1;
    SetSupplierState(
        on, (one ? QStringLiteral("Add Document Link To ") : QStringLiteral("Add Document Links To ")) + key,
        Enabled, Visible, Caption);
}

// An empty result means the import is possible. The command state tests it for emptiness, and the
// drop menu shows the text as a greyed entry. The dialect is asked as well, since a source given
// by connection string need not carry a database type.
QString TDatabaseLibDocument::ImportSupplierItemsUnavailableReason() const {
    // The Access files are read through a driver that only reads; SQLite files and ODBC
    // sources take the new rows.
    const bool jet = SameDbName(LibraryDatabaseType, QStringLiteral("Microsoft Access")) ||
                     SameDbName(LibraryDatabaseType, QStringLiteral("Microsoft Excel")) ||
                     (Connected() && const_cast<TDatabaseLibDocument*>(this)->Connection().Dialect().Kind() == TSqlDialect::eSqlDialect_Jet);
    if (!jet) return QString();
    return QStringLiteral("Import Into %1: Microsoft Access databases are only read here (no Access "
                          "engine)")
        .arg(QFileInfo(FFileName).fileName());
}

QString TDatabaseLibDocument::GetUniqueComponentName(const InterfacePtr<ISupplierSourceRelationship>& Item) {
    if (!Item) return QString();
    const QString base = Item->GetState_ManufacturerPartNumber();
    int32_t index = -1;
    if (!FocusedTableLink(&index)) return base;
    QString name = base;
    // Counting starts at 2 because the plain name stands for the first: with "BC547" and "BC547
    // (2)" in the table the result is "BC547 (3)". Names are looked for in the focused table
    // alone; without one the part number is returned untested.
    for (int n = 2; HasComponent(index, name); ++n)
        name = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    return name;
}

// Posts the values one at a time into the current row. False means no focused table or a failed
// post, and the values before the failure stay written. A value whose column cannot be added or
// read is passed over and does not make the result false.
bool TDatabaseLibDocument::WriteParameters(const std::vector<std::pair<QString, QString>>& Parameters,
                                           bool Overwrite) {
    TTableLink* table = FocusedTableLink();
    if (!table) return false;
    for (const auto& [name, value] : Parameters) {
        QVariant current;
        const bool present = Editor().CurrentValue(name, current);
        // Without Overwrite a filled cell is kept, except for the columns of a supplier link: the
        // caller has already chosen which link to fill, and its old values must give way.
        if (!Overwrite && SupplierLinkIndexOfParameter(name) < 0 && present && !BlankValue(current)) continue;
        if (!table->FindFieldLink(name)) {
            // The rows are read anew with the new column; the current row is found again.
            QString key;
            ReadKeyOfRow(key);
            const TFieldLink* added = table->AddColumn(name);
            // The row is selected again even when the column could not be added, so that the
            // remaining values still go to the same row.
            if (!key.isEmpty()) Editor().SelectRowByKey(key);
            if (!added) continue;
        }
        // Read once more, since after adding the column the rows may still lack it or have no
        // current row; posting would then have no cell to go to.
        if (!Editor().CurrentValue(name, current)) continue;
        try {
            Editor().PostCurrentRow({{name, value}});
        } catch (const Exception& e) {
            ShowError(e.Message());
            return false;
        }
    }
    return true;
}

// Writes one item into link number Link of the current row. AllData adds its parameters and
// documents. Overwrite is off, so parameters already filled stay while the link's own columns are
// renewed. A failed write ends it before the documents.
void TDatabaseLibDocument::FillFromSupplierItem(ISupplierSourceRelationship& Item, bool AllData,
                                                int32_t Link) {
    TEncodedParameterList list;
    GetEncodedParametersForSourceRelationship(Link, &Item, &list, AllData);
    if (!WriteParameters(PairsOf(list), false) || !AllData) return;
    // Slot 0 lets AddComponentLink look for a free slot each time, so several documents land in
    // successive slots.
    for (int32_t i = 0; i < Item.GetState_SupportingDocumentsIdsCount(); ++i)
        AddComponentLink(Item.GetState_SupportingDocumentIdAt(i), 0);
}

// Finds a link number for each item: the focused link after a question, else the link already
// holding that supplier part, else the first one without a supplier.
void TDatabaseLibDocument::AddSupplierItems(const TRelationships& Items, bool AllData) {
    if (!Items || !FocusedTableLink() || !Editor().HasDataSet()) return;
    THourGlass busy;
    const int32_t count = Items->SupplierSourceRelationshipCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<ISupplierSourceRelationship> item = Items->GetSupplierSourceRelationship(i);
        if (!item) continue;
        int32_t link = -1;
        const QString focused = Editor().FocusedColumn();
        int32_t focusedLink = SupplierColumnIndex(focused);
        if (focusedLink < 0) focusedLink = SupplierPartNumberColumnIndex(focused);
        QVariant value;
        // Only a single item over a filled supplier or part number cell replaces the focused link.
        // With links 0 and 1 filled and the focus in an empty cell of link 5, the search below
        // runs instead and picks 2.
        if (count == 1 && focusedLink >= 0 && Editor().CurrentValue(focused, value) && !BlankValue(value)) {
            if (!ConfirmNoYes(QStringLiteral("Overwrite ") + SupplierColumnName(focusedLink) +
                              QStringLiteral(", ") + SupplierPartNumberColumnName(focusedLink) +
                              QStringLiteral(" with ") + item->GetState_SupplierName() +
                              QStringLiteral(", ") + item->GetState_SupplierPartNumber() +
                              QStringLiteral(" ?")))
                return;
            // Every column of the replaced link is emptied before the item is written.
            link = focusedLink;
            // Values the new item does not bring would otherwise stay and pass for its own. Fields
            // the rows do not have are left out, as they have nothing to empty.
            TColumnValues nulls;
            for (const auto& field : FocusedTableLink()->FieldLinks)
                if (IsSupplierLinkParameter(link, field->FieldName) &&
                    Editor().CurrentValue(field->FieldName, value))
                    nulls.emplace_back(field->FieldName, QVariant());
            try {
                // All the columns are emptied in one post; if it fails, the new item is not
                // written at all.
                Editor().PostCurrentRow(nulls);
            } catch (const Exception& e) {
                ShowError(e.Message());
                return;
            }
        }
        if (link < 0)
            // The link of the same supplier part is refreshed; else the first without a supplier.
            for (link = 0;; ++link) {
                QVariant supplier, part;
                // A missing column counts as a free link, and this is also what ends the loop:
                // with links 0 and 1 in use and no columns for 2, link becomes 2 and
                // WriteParameters adds them.
                if (!Editor().CurrentValue(SupplierColumnName(link), supplier) || BlankValue(supplier)) break;
                // A link with a supplier but no part number is neither free nor a match, so the
                // search goes past it.
                if (Editor().CurrentValue(SupplierPartNumberColumnName(link), part) && !BlankValue(part) &&
                    SameDbName(supplier.toString(), item->GetState_SupplierName()) &&
                    SameDbName(part.toString(), item->GetState_SupplierPartNumber()))
                    break;
            }
        // Written before the next item is looked at, so its search sees this link as taken: two
        // different items on an empty row get links 0 and 1.
        FillFromSupplierItem(*item, AllData, link);
    }
}

// Makes one row per item, stopping at the first that cannot be inserted; rows made before it stay.
// The key field is needed because a row is inserted with its key value alone.
void TDatabaseLibDocument::ImportSupplierSourceRelationships(const TRelationships& Items) {
    TTableLink* table = FocusedTableLink();
    if (!Items || !table) return;
    if (!table->GetKeyFieldLink()) {
        ShowError(QStringLiteral("Please select a key field."));
        return;
    }
    THourGlass busy;
    for (int32_t i = 0; i < Items->SupplierSourceRelationshipCount(); ++i) {
        const InterfacePtr<ISupplierSourceRelationship> item = Items->GetSupplierSourceRelationship(i);
        if (!item) continue;
        try {
            // The name is made just before the insert, so two items with the same part number
            // become "X" and "X (2)". The new row must be the current one afterwards, since
            // FillFromSupplierItem writes into the current row.
            Editor().InsertRow({{table->GetKeyFieldName(), GetUniqueComponentName(item)}});
        } catch (const Exception& e) {
            ShowError(QStringLiteral("Error inserting component: \r\n\r\n") + e.Message());
            return;
        }
        // The row has just been made and holds no supplier link, so link 0 is used without a
        // search.
        FillFromSupplierItem(*item, true, 0);
    }
}

// Dragged parameters replace filled cells without a question, unlike the parameters that come
// along with a supplier item.
void TDatabaseLibDocument::AddSupplierParameters(const InterfacePtr<IDragDropParameters>& Items) {
    if (!Items || !FocusedTableLink() || !Editor().HasDataSet()) return;
    THourGlass busy;
    TEncodedParameterList list;
    GetEncodedParametersForSupplierParameters(Items.Get(), &list);
    WriteParameters(PairsOf(list), true);
}

// A positive Slot is written whatever it holds; zero or less means the first slot whose URL is
// missing or blank. With slots 1 and 2 filled, the new link goes to 3.
void TDatabaseLibDocument::AddComponentLink(const QString& URL, int32_t Slot) {
    if (Slot <= 0)
        for (Slot = 1;; ++Slot) {
            QVariant value;
            if (!Editor().CurrentValue(ComponentLinkColumn(cComponentLinkURLParameterName, Slot), value) ||
                BlankValue(value))
                break;
            // An address already linked adds nothing. Slots after the first blank one are not
            // looked at.
            if (SameDbName(value.toString(), URL)) return;
        }
    // The URL also serves as the description, so the link has a text from the start. Overwriting
    // is on because a slot given by the caller may be filled.
    WriteParameters({{ComponentLinkColumn(cComponentLinkURLParameterName, Slot), URL},
                     {ComponentLinkColumn(cComponentLinkDescriptionParameterName, Slot), URL}},
                    true);
}

void TDatabaseLibDocument::AddSupplierDataSheetLinks(const InterfacePtr<IDragDropDataSheets>& Items) {
    if (!Items || !FocusedTableLink() || !Editor().HasDataSet()) return;
    THourGlass busy;
    const int32_t count = Items->DataSheetCount();
    for (int32_t i = 0; i < count; ++i) {
        const QString url = Items->GetDataSheetURL(i);
        const QString focused = Editor().FocusedColumn();
        // One sheet dropped on a component link column goes to that link's slot. Several sheets
        // get 0 and find free slots of their own, as one slot could not hold them.
        int32_t slot = count == 1 ? ComponentLinkOfColumn(focused) : 0;
        QVariant value;
        if (slot > 0 && Editor().CurrentValue(focused, value) && !BlankValue(value) &&
            !ConfirmNoYes(QStringLiteral("Overwrite this component link with ") + url + QStringLiteral("?")))
            return;
        AddComponentLink(url, slot);
    }
}

// Sends the row's links to the manager as text such as "Name=R-100|A=1|B=2", writes back what
// returns, then empties columns that went out and did not come back. If "A=3" returns, A becomes 3
// and B is emptied.
void TDatabaseLibDocument::EditSupplierLinks() {
    TTableLink* table = FocusedTableLink();
    if (!table || !Editor().HasDataSet()) return;
    const InterfacePtr<ISupplierManager> manager = SupplierManager();
    if (!manager) {
        ShowError(SupplierManagerMissingText());
        return;
    }
    QString text, key;
    if (ReadKeyOfRow(key)) text = QStringLiteral("Name=") + key;
    QStringList remembered;
    const auto remember = [&](const QString& Column, const QVariant& Value) {
        text += QLatin1Char('|') + Column + QLatin1Char('=') + Value.toString();
        if (!remembered.contains(Column, Qt::CaseInsensitive)) remembered << Column;
    };
    for (int32_t link = 0;; ++link) {
        QVariant supplier, part;
        const QString supplierColumn = SupplierColumnName(link),
                      partColumn = SupplierPartNumberColumnName(link);
        const bool hasSupplier = Editor().CurrentValue(supplierColumn, supplier) && !BlankValue(supplier);
        const bool hasPart = Editor().CurrentValue(partColumn, part) && !BlankValue(part);
        if (hasSupplier) remember(supplierColumn, supplier);
        if (hasPart) remember(partColumn, part);
        for (const auto& field : table->FieldLinks) {
            QVariant value;
            // The supplier and part number columns may match here too; the list of remembered
            // columns keeps them from being sent twice.
            if (IsSupplierLinkParameter(link, field->FieldName) &&
                !remembered.contains(field->FieldName, Qt::CaseInsensitive) &&
                Editor().CurrentValue(field->FieldName, value) && !BlankValue(value))
                remember(field->FieldName, value);
        }
        // Tested after the fields are gathered, so leftover values of the first link without
        // supplier and part number still go out and can be emptied.
        if (!hasSupplier && !hasPart) break;
    }
    // Each column starts with a bar; without a key in front the first bar would stand at the very
    // start of the text.
    if (text.startsWith(QLatin1Char('|'))) text.remove(0, 1);
    QString edited;
    if (!manager->EditSupplierLinksDB(text, edited)) return;
    THourGlass busy;
    TParameterList returned;
    returned.SetState_FromString(edited);
    std::vector<std::pair<QString, QString>> values;
    for (int i = 0; i < returned.Count(); ++i) {
        const ::TParameter& parameter = returned.GetState_ParameterByIndex(i);
        // The name tells the manager which component is edited. It is dropped here so the edit
        // does not write it into the row as a column.
        if (!SameDbName(parameter.Name, QStringLiteral("Name")))
            values.emplace_back(parameter.Name, parameter.Value);
    }
    // New values go in before old ones are emptied, so a failed write leaves the old columns
    // filled.
    if (!WriteParameters(values, true)) return;
    // What the edit no longer names is emptied.
    TColumnValues cleared;
    for (const QString& column : remembered) {
        QString value;
        // Only a name missing from the returned text is emptied here; one returned with an empty
        // value was already written above.
        if (!returned.GetState_ParameterAsString(column, value)) cleared.emplace_back(column, QVariant());
    }
    if (cleared.empty()) return;
    try {
        Editor().PostCurrentRow(cleared);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

} // namespace atlasdesk
