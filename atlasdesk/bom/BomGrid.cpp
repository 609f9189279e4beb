/*
 * Shows a table's records as flat rows in a tree view, with sorting, filtering and export, plus a
 * filter bar and lists whose columns can be dragged. Refresh copies the table into FRecords, picks
 * and orders record numbers through SortedFilteredRecords, and rebuilds the item model from the
 * visible columns. Clicks on the header and the filter bar change the shared Columns, SortOrder
 * and Filter and then call Refresh, without which the view keeps its old rows. The exports do not
 * read the model: they ask LeafRecords again, so they follow the current filter and sorting.
 */
#include "atlasdesk/bom/BomGrid.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>

#include "atlasdesk/bom/BomPricing.h"
#include "platform/AtomicFile.h"

namespace atlasdesk {

namespace {

// Written by SaveToStream and demanded by LoadFromStream. If this text changes, streams saved with
// the old one load as an empty filter.
constexpr char cFilterHeader[] = "BOMGRIDFILTER 1\n";

// Texts in natural order, runs of digits by their value and letters without case: R2
// before R10.
int NaturalCompare(const QString& A, const QString& B) {
    // i and j move separately, because runs of digits of different length can stand for the same
    // number.
    int i = 0, j = 0;
    while (i < A.size() && j < B.size()) {
        if (A[i].isDigit() && B[j].isDigit()) {
            int ei = i, ej = j;
            while (ei < A.size() && A[ei].isDigit())
                ++ei;
            while (ej < B.size() && B[ej].isDigit())
                ++ej;
            // Leading zeros do not count; then the longer run is the larger number.
            QStringView da = QStringView(A).mid(i, ei - i), db = QStringView(B).mid(j, ej - j);
            while (da.size() > 1 && da[0] == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db[0] == u'0')
                db = db.mid(1);
            // With the zeros gone, R2 against R10 leaves "2" and "10": one digit against two, so
            // R2 comes first. Runs of equal length compare correctly as text, and no number is
            // converted, so long runs cannot overflow.
            if (da.size() != db.size()) return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db); c != 0) return c;
            i = ei;
            j = ej;
            continue;
        }
        const QChar a = A[i].toCaseFolded(), b = B[j].toCaseFolded();
        if (a != b) return a < b ? -1 : 1;
        ++i;
        ++j;
    }
    // Reached when at least one text is used up: the one with nothing left comes first, so R1
    // precedes R1A. If both are used up they differ at most in case or leading zeros, and a plain
    // comparison decides. R02 and R2 thus keep a fixed order, and zero is returned just for
    // identical texts.
    return (A.size() - i) - (B.size() - j) < 0 ? -1 : (A.size() - i) == (B.size() - j) ? A.compare(B) : 1;
}

QString HtmlEscaped(const QString& Text) {
    return Text.toHtmlEscaped();
}

// Turns a caption into an element name: "Part No." becomes Part_No_ and "2nd" becomes _2nd. An
// empty caption gives a single underscore. Different captions can give the same name, so the real
// caption is exported beside it.
QString XmlName(const QString& Caption) {
    QString name;
    for (const QChar c : Caption)
        name += c.isLetterOrNumber() || c == u'_' ? c : QChar(u'_');
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_')) name.prepend(u'_');
    return name;
}

} // namespace

// ---- the filter

QByteArray TBomGridFilter::SaveToStream() const {
    // An empty filter is saved as no bytes at all, without the header. LoadFromStream turns that
    // back into an empty filter, because the header test fails.
    if (Conditions.empty()) return QByteArray();
    QByteArray stream(cFilterHeader);
    // Each condition becomes one line of column, operator and value with tabs between them, in the
    // order in which LoadFromStream reads the parts.
    for (const TCondition& c : Conditions)
        stream += (QString(c.Column).replace(u'\t', u' ') + u'\t' + c.Operator + u'\t' +
                   QString(c.Value).replace(u'\n', u' ') + u'\n')
                      .toUtf8();
    return stream;
}

// Reads what SaveToStream wrote. The result is either the complete filter or an empty one, never a
// part of the conditions, since a shortened filter would let through records the user had
// excluded.
TBomGridFilter TBomGridFilter::LoadFromStream(const QByteArray& Stream) {
    TBomGridFilter filter;
    if (!Stream.startsWith(cFilterHeader)) return filter;
    // The size of the header array counts its closing zero, hence the minus one. Skipping empty
    // parts drops the piece after the last newline.
    for (const QString& line :
         QString::fromUtf8(Stream.mid(int(sizeof(cFilterHeader)) - 1)).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u'\t');
        // An empty value still passes, because the split on tabs keeps empty parts: a line that
        // ends in a tab after its operator has three.
        if (parts.size() != 3) return TBomGridFilter();
        if (parts[1] != QLatin1String("=") && parts[1] != QLatin1String("<>") &&
            parts[1] != QLatin1String("contains"))
            return TBomGridFilter();
        filter.Conditions.push_back({parts[0], parts[1], parts[2]});
    }
    return filter;
}

// All conditions must hold, so the first that fails ends the test, and a filter without conditions
// accepts every record. Case is ignored in each comparison. An empty value is meaningful: "=" then
// finds blank fields, "<>" finds filled ones, and "contains" accepts everything.
bool TBomGridFilter::Accepts(const std::function<QString(const QString&)>& TextOf) const {
    for (const TCondition& c : Conditions) {
        const QString text = TextOf(c.Column);
        const bool equal = text.compare(c.Value, Qt::CaseInsensitive) == 0;
        if (c.Operator == QLatin1String("=") && !equal) return false;
        if (c.Operator == QLatin1String("<>") && equal) return false;
        if (c.Operator == QLatin1String("contains") && !text.contains(c.Value, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

// ---- the filter's control

namespace {

// A column box that lists the grid's visible columns whenever it opens.
class TColumnCombo : public QComboBox {
public:
    TColumnCombo(TBomGrid& Grid, QWidget* Parent)
        : QComboBox(Parent)
        , FGrid(Grid) {
        Fill();
    }
    // Rebuilds the list but keeps the user's choice by its caption, since its index shifts when
    // columns before it are shown or hidden. If the chosen column is no longer visible, the box
    // falls back to its first entry.
    void Fill() {
        const QString current = currentText();
        clear();
        for (const TBomGridColumn* column : FGrid.VisibleColumns())
            addItem(column->Caption);
        const int found = findText(current);
        if (found >= 0) setCurrentIndex(found);
    }
    // The grid does not tell the box when its columns change, so the list is brought up to date
    // just before it is seen.
    void showPopup() override {
        Fill();
        QComboBox::showPopup();
    }

private:
    // A reference, not a copy, so the grid must outlive the box.
    TBomGrid& FGrid;
};

} // namespace

// The grid must already be constructed, since filling the column box asks it for its visible
// columns. The bar keeps no conditions of its own: it edits the grid's Filter directly, so the
// grid must also outlive it.
TBomGridFilterBar::TBomGridFilterBar(TBomGrid& Grid, QWidget* Parent)
    : QWidget(Parent)
    , FGrid(Grid) {
    setObjectName(QStringLiteral("Panel_Filter"));
    // ShowFilter casts this box back to TColumnCombo without a check, so no other kind of box may
    // be put here.
    Combo_Column = new TColumnCombo(Grid, this);
    Combo_Column->setObjectName(QStringLiteral("ComboBox_FilterColumn"));
    Combo_Column->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo_Column->setMinimumContentsLength(12);
    Combo_Operator = new QComboBox(this);
    Combo_Operator->setObjectName(QStringLiteral("ComboBox_FilterOperator"));
    Combo_Operator->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("contains")});
    Edit_Value = new QLineEdit(this);
    Edit_Value->setObjectName(QStringLiteral("Edit_FilterValue"));
    Button_Add = new QPushButton(QStringLiteral("Add Filter"), this);
    Button_Add->setObjectName(QStringLiteral("Button_AddFilter"));
    Button_Clear = new QPushButton(QStringLiteral("Clear Filter"), this);
    Button_Clear->setObjectName(QStringLiteral("Button_ClearFilter"));
    Label_Filter = new QLabel(this);
    Label_Filter->setObjectName(QStringLiteral("Label_Filter"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    layout->addWidget(Combo_Column);
    layout->addWidget(Combo_Operator);
    layout->addWidget(Edit_Value, 1);
    layout->addWidget(Button_Add);
    layout->addWidget(Button_Clear);
    layout->addWidget(Label_Filter, 2);
    // The button and the Enter key in the value field take the same path.
    connect(Button_Add, &QPushButton::clicked, this, [this] { AddCondition(); });
    connect(Edit_Value, &QLineEdit::returnPressed, this, [this] { AddCondition(); });
    connect(Button_Clear, &QPushButton::clicked, this, [this] { ClearFilter(); });
    // Comes last because it uses the column box, the label and the clear button, which must exist
    // by then.
    ShowFilter();
}

// Joins the conditions with "and", which is how Accepts combines them, for example: Part contains
// "R1" and Qty <> "0".
QString TBomGridFilterBar::Description() const {
    if (FGrid.Filter.IsEmpty()) return QStringLiteral("No filter");
    QStringList parts;
    for (const TBomGridFilter::TCondition& c : FGrid.Filter.Conditions)
        parts << c.Column + u' ' + c.Operator + QStringLiteral(" \"") + c.Value + u'"';
    return parts.join(QStringLiteral(" and "));
}

// Brings the bar in line with the grid's filter. Code that sets Filter without going through the
// bar has to call this as well as the grid's Refresh.
void TBomGridFilterBar::ShowFilter() {
    static_cast<TColumnCombo*>(Combo_Column)->Fill();
    Label_Filter->setText(Description());
    Button_Clear->setEnabled(!FGrid.Filter.IsEmpty());
}

// Adds to the conditions already there, so each call can narrow the rows but not widen them. The
// value may be empty, but a column is required, and there is none when the grid shows no columns.
void TBomGridFilterBar::AddCondition() {
    const QString column = Combo_Column->currentText();
    if (column.isEmpty()) return;
    FGrid.Filter.Conditions.push_back({column, Combo_Operator->currentText(), Edit_Value->text()});
    Edit_Value->clear();
    FGrid.Refresh();
    ShowFilter();
    // Called after the grid and the bar are both up to date, so the handler sees the new state.
    if (OnChanged) OnChanged();
}

void TBomGridFilterBar::ClearFilter() {
    // With nothing to clear, neither the refresh nor OnChanged takes place.
    if (FGrid.Filter.IsEmpty()) return;
    FGrid.Filter = TBomGridFilter();
    FGrid.Refresh();
    ShowFilter();
    if (OnChanged) OnChanged();
}

// Kinds other than 2 and 3 count as text, as they do in the sorting and the alignment.
QString TBomGridColumn::TypeName() const {
    return Kind == 2   ? QStringLiteral("Integer")
           : Kind == 3 ? QStringLiteral("Float")
                       : QStringLiteral("String");
}

// ---- the grid

TBomGrid::TBomGrid(QWidget* Parent)
    : QTreeView(Parent)
    , FModel(new QStandardItemModel(this)) {
    // The grid is the model's parent and deletes it. Refresh empties and refills this same model,
    // so it is set once.
    setModel(FModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    // Header sections are matched to columns by their index in VisibleColumns. Letting the user
    // move sections would make what is on screen differ from that order and from the exports.
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int Section) {
        const auto visible = VisibleColumns();
        if (Section < 0 || Section >= int(visible.size())) return;
        const TBomGridColumn* column = visible[size_t(Section)];
        // A click on an ascending column (1) makes it descending (2); an unsorted or descending
        // one becomes ascending. The direction is worked out before SetSort clears the old state.
        // With Shift the other sort columns stay.
        SetSort(column->Caption, column->Sort == 1 ? 2 : 1,
                (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
        Refresh();
    });
    // Stores the new width in the column, because Refresh clears the model and sets the widths
    // again from there. Size changes that Refresh itself causes are ignored, or they would
    // overwrite the stored widths while it is applying them.
    connect(header(), &QHeaderView::sectionResized, this, [this](int Section, int, int Size) {
        if (FRefreshing) return;
        const auto visible = VisibleColumns();
        if (Section >= 0 && Section < int(visible.size()))
            const_cast<TBomGridColumn*>(visible[size_t(Section)])->Width = Size;
    });
}

// Gives null when no column matches. The pointer leads into Columns, so adding or removing columns
// can make it invalid.
TBomGridColumn* TBomGrid::FindColumn(const QString& Caption) {
    for (TBomGridColumn& column : Columns)
        if (SameAscii(column.Caption, Caption.trimmed())) return &column;
    return nullptr;
}

void TBomGrid::SetSort(const QString& Caption, int32_t Direction, bool Add) {
    TBomGridColumn* column = FindColumn(Caption);
    // Tested before anything is cleared, so an unknown caption leaves the current sorting as it
    // was.
    if (!column) return;
    if (!Add) ClearSorting();
    // Removing the caption first keeps it in the list once. A column added again therefore becomes
    // the last key: with Part and Qty sorted, adding Part gives Qty, then Part. Direction 0 takes
    // the column out of the sorting.
    SortOrder.erase(std::remove(SortOrder.begin(), SortOrder.end(), column->Caption), SortOrder.end());
    column->Sort = Direction;
    // Stores the column's own caption, not the argument, which may have blanks around it. Later
    // lookups in SortOrder compare captions exactly.
    if (Direction) SortOrder.push_back(column->Caption);
}

// SortOrder and the Sort of each column describe the same sorting and must be cleared together, as
// a sort key needs both.
void TBomGrid::ClearSorting() {
    SortOrder.clear();
    for (TBomGridColumn& column : Columns)
        column.Sort = 0;
}

// Keeps the order of Columns. The index in this list is also the model column and the header
// section, which the handlers and Refresh rely on.
std::vector<const TBomGridColumn*> TBomGrid::VisibleColumns() const {
    std::vector<const TBomGridColumn*> visible;
    for (const TBomGridColumn& column : Columns)
        if (column.Visible) visible.push_back(&column);
    return visible;
}

// Const because it changes just the cached records, which Value also has to fill on demand. The
// walk does move the table's own current record. Without an active table the cache ends up empty.
void TBomGrid::Reload() const {
    FRecords.clear();
    if (!Table || !Table->Active()) return;
    // One walk of the table: it finds a record by number from its first one.
    const int32_t fields = int32_t(Table->FieldDefs.size());
    const int32_t count = Table->RecordCount();
    FRecords.reserve(size_t(count));
    // Record numbers in the table start at 1, while those in FRecords and in the rest of the grid
    // start at 0.
    if (count > 0) Table->SetRecNo(1);
    for (int32_t r = 0; r < count; ++r) {
        if (r > 0) Table->Next();
        std::vector<QVariant>& record = FRecords.emplace_back();
        record.reserve(size_t(fields));
        // Field numbers also start at 1, so field 3 lands at index 2 of the record; Value undoes
        // this shift.
        for (int32_t f = 1; f <= fields; ++f)
            record.push_back(Table->FieldValue(f));
    }
}

QVariant TBomGrid::Value(int32_t Record, const TBomGridColumn& Column) const {
    if (!Table || !Table->Active()) return QVariant();
    // A different record count shows that the cache is out of date. A changed value with the same
    // count goes unnoticed here, which is why Refresh reloads every time.
    if (int32_t(FRecords.size()) != Table->RecordCount()) Reload();
    if (Record < 0 || Record >= int32_t(FRecords.size())) return QVariant();
    const std::vector<QVariant>& record = FRecords[size_t(Record)];
    // A column whose FieldNo matches no field of the table yields an invalid value, which is shown
    // as blank text.
    return Column.FieldNo >= 1 && Column.FieldNo <= int32_t(record.size())
               ? record[size_t(Column.FieldNo - 1)]
               : QVariant();
}

QString TBomGrid::DisplayText(int32_t Record, const TBomGridColumn& Column) const {
    const QVariant value = Value(Record, Column);
    if (!value.isValid() || value.isNull()) return QString();
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. The filter compares
    // this text too, so a condition "= 0.3" matches what the user sees.
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// Gives zero-based record numbers, first filtered, then sorted. Hidden columns still count in both
// steps, because Columns is searched and not the visible list.
std::vector<int32_t> TBomGrid::SortedFilteredRecords() const {
    std::vector<int32_t> records;
    const int32_t count = Table && Table->Active() ? Table->RecordCount() : 0;
    for (int32_t r = 0; r < count; ++r) {
        // A caption that no column has gives empty text. A condition "=" with a value then rejects
        // every record, and "<>" accepts every one.
        const auto textOf = [&](const QString& Caption) {
            for (const TBomGridColumn& column : Columns)
                if (SameAscii(column.Caption, Caption)) return DisplayText(r, column);
            return QString();
        };
        if (Filter.Accepts(textOf)) records.push_back(r);
    }
    // SortOrder sets the priority: the second key matters just where the first finds two records
    // equal.
    std::vector<std::pair<const TBomGridColumn*, int32_t>> keys;
    for (const QString& caption : SortOrder)
        for (const TBomGridColumn& column : Columns)
            if (column.Caption == caption && column.Sort) keys.emplace_back(&column, column.Sort);
    const auto less = [&](int32_t A, int32_t B) {
        for (const auto& [column, direction] : keys) {
            const QVariant a = Value(A, *column), b = Value(B, *column);
            int c = 0;
            if (column->Kind == 2 || column->Kind == 3) {
                // A blank number ranks below every real number, zero and negatives included: first
                // when ascending, last when descending. Two blanks are equal and leave the
                // decision to the next key.
                const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
                c = an || bn ? int(bn) - int(an)
                             : (a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble());
                if (an != bn) c = an ? -1 : 1;
            } else {
                c = NaturalCompare(a.toString(), b.toString());
            }
            // Descending turns the test round for this key alone, and equal values go on to the
            // next key. Negating the final result instead would call equal records less than each
            // other, which the sort does not allow.
            if (c != 0) return direction == 2 ? c > 0 : c < 0;
        }
        return false;
    };
    // A stable sort keeps records that are equal in all keys in table order. Without keys, the
    // whole list stays in table order.
    std::stable_sort(records.begin(), records.end(), less);
    return records;
}

std::vector<int32_t> TBomGrid::LeafRecords() const {
    return SortedFilteredRecords();
}

int32_t TBomGrid::TopLevelCount() const {
    // Counts the rows of the last Refresh, so it can differ from LeafRecords after the filter or
    // the table has changed.
    return FModel->rowCount();
}

void TBomGrid::Refresh() {
    // Reloads even if the count is unchanged, so that edited values are picked up.
    Reload();
    // Clearing the model and setting widths below both make the header report size changes; this
    // flag stops the handler from storing them.
    FRefreshing = true;
    FModel->clear();
    const auto visible = VisibleColumns();
    QStringList captions;
    for (const TBomGridColumn* column : visible)
        captions << column->Caption;
    FModel->setHorizontalHeaderLabels(captions);
    for (const int32_t record : SortedFilteredRecords()) {
        QList<QStandardItem*> row;
        for (const TBomGridColumn* column : visible) {
            auto* item = new QStandardItem(DisplayText(record, *column));
            if (column->Kind == 2 || column->Kind == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << item;
        }
        // With no visible columns a row would have no items. A blank one keeps the number of rows
        // equal to the number of records.
        if (row.isEmpty()) row << new QStandardItem();
        // The model takes over the items and deletes them at the next clear.
        FModel->appendRow(row);
    }
    header()->setSectionResizeMode(AutoWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
    for (size_t i = 0; i < visible.size(); ++i) {
        // Stretched sections get their width from the view, so the stored widths apply just in
        // interactive mode.
        if (!AutoWidth) setColumnWidth(int(i), visible[i]->Width);
        const int order = visible[i]->Sort;
        // The header can mark one section, so the arrow goes to the first sort key.
        if (order && !SortOrder.empty() && visible[i]->Caption == SortOrder.front()) {
            header()->setSortIndicatorShown(true);
            header()->setSortIndicator(int(i), order == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
        }
    }
    FRefreshing = false;
}

void TBomGrid::BestFit() {
    const auto visible = VisibleColumns();
    for (size_t i = 0; i < visible.size(); ++i) {
        resizeColumnToContents(int(i));
        // Stored in the column so that the fitted width survives the next Refresh.
        const_cast<TBomGridColumn*>(visible[i])->Width = columnWidth(int(i));
    }
}

TGridExportSource TBomGrid::ExportSource() const {
    TGridExportSource source;
    const auto visible = VisibleColumns();
    for (const TBomGridColumn* column : visible)
        source.Columns.push_back(
            {column->Caption, column->TypeName(), column->Width, column->Kind == 2 || column->Kind == 3});
    for (const int32_t record : LeafRecords()) {
        std::vector<QVariant> values;
        // Passes the raw values, not the display text, so that numbers reach the exporter as
        // numbers.
        for (const TBomGridColumn* column : visible)
            values.push_back(Value(record, *column));
        source.Rows.push_back(std::move(values));
    }
    // The rows have no groups here, so every row is a top-level one.
    source.TopLevelRowCount = int32_t(source.Rows.size());
    source.HeadingFont = header()->font();
    source.HeadingFont.setBold(true);
    source.Font = font();
    // Without a screen the source keeps its default resolution.
    if (QScreen* screen = this->screen()) source.PixelsPerInch = screen->logicalDotsPerInchX();
    return source;
}

void TBomGrid::ExportText(const QString& FileName, QChar Separator) const {
    const auto visible = VisibleColumns();
    // Quotes a field that holds the separator, a quote or a line break, and doubles the quotes
    // inside: 2" pipe is written as "2"" pipe". Captions go through it as well, since they can
    // hold the same characters.
    const auto field = [Separator](const QString& Text) {
        if (!Text.contains(Separator) && !Text.contains(u'"') && !Text.contains(u'\n') &&
            !Text.contains(u'\r'))
            return Text;
        return u'"' + QString(Text).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
    };
    QString text;
    QStringList cells;
    for (const TBomGridColumn* column : visible)
        cells << field(column->Caption);
    text += cells.join(Separator) + QStringLiteral("\r\n");
    for (const int32_t record : LeafRecords()) {
        cells.clear();
        for (const TBomGridColumn* column : visible)
            cells << field(DisplayText(record, *column));
        text += cells.join(Separator) + QStringLiteral("\r\n");
    }
    SaveFileAtomically(FileName, text.toUtf8());
}

void TBomGrid::ExportHtml(const QString& FileName, const QString& Title) const {
    const auto visible = VisibleColumns();
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + HtmlEscaped(Title) +
        QStringLiteral(
            "</title></head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (const TBomGridColumn* column : visible)
        html += QStringLiteral("<th style=\"width:%1px\">").arg(column->Width) +
                HtmlEscaped(column->Caption) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const int32_t record : LeafRecords()) {
        html += QStringLiteral("<tr>");
        for (const TBomGridColumn* column : visible)
            html += ((column->Kind == 2 || column->Kind == 3) ? QStringLiteral("<td align=\"right\">")
                                                              : QStringLiteral("<td>")) +
                    HtmlEscaped(DisplayText(record, *column)) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    SaveFileAtomically(FileName, html.toUtf8());
}

// Writes two files: the data to FileName, then a stylesheet to StyleSheetPath. StyleSheetHref goes
// into the data file as given, so the caller must make it lead to StyleSheetPath from there.
void TBomGrid::ExportXml(const QString& FileName, const QString& StyleSheetPath,
                         const QString& StyleSheetHref) const {
    const auto visible = VisibleColumns();
    const auto escaped = [](const QString& Text) { return Text.toHtmlEscaped(); };
    QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"") +
        escaped(StyleSheetHref) + QStringLiteral("\"?>\n<GRID>\n<COLUMNS>\n");
    for (const TBomGridColumn* column : visible)
        xml += QStringLiteral("<COLUMN NAME=\"%1\" CAPTION=\"%2\" TYPE=\"%3\" WIDTH=\"%4\"/>\n")
                   .arg(XmlName(column->Caption), escaped(column->Caption), column->TypeName())
                   .arg(column->Width);
    xml += QStringLiteral("</COLUMNS>\n<ROWS>\n");
    for (const int32_t record : LeafRecords()) {
        xml += QStringLiteral("<ROW>");
        for (const TBomGridColumn* column : visible)
            xml += QStringLiteral("<%1>").arg(XmlName(column->Caption)) +
                   escaped(DisplayText(record, *column)) +
                   QStringLiteral("</%1>").arg(XmlName(column->Caption));
        xml += QStringLiteral("</ROW>\n");
    }
    xml += QStringLiteral("</ROWS>\n</GRID>\n");
    SaveFileAtomically(FileName, xml.toUtf8());
    // The stylesheet takes headings from the CAPTION attributes and cells by position, not by
    // element name. COLUMN entries and the cells of a ROW must therefore be written in the same
    // order, which both loops above take from one list.
    const QString xsl =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                       "<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n"
                       "<xsl:template match=\"/GRID\">\n"
                       "<html><body><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"
                       "<tr><xsl:for-each select=\"COLUMNS/COLUMN\"><th><xsl:value-of "
                       "select=\"@CAPTION\"/></th></xsl:for-each></tr>\n"
                       "<xsl:for-each select=\"ROWS/ROW\"><tr><xsl:for-each select=\"*\"><td><xsl:value-of "
                       "select=\".\"/></td>"
                       "</xsl:for-each></tr></xsl:for-each>\n"
                       "</table></body></html>\n"
                       "</xsl:template>\n"
                       "</xsl:stylesheet>\n");
    SaveFileAtomically(StyleSheetPath, xsl.toUtf8());
}

// ---- the column lists

TBomColumnList::TBomColumnList(QWidget* Parent)
    : QTreeWidget(Parent) {
    setColumnCount(3);
    setHeaderLabels({QString(), QStringLiteral("Column"), QStringLiteral("Show")});
    setRootIsDecorated(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QStringList TBomColumnList::mimeTypes() const {
    // Limits what the list offers and takes to this one format, in place of the tree widget's own
    // item format.
    return {QLatin1String(cBomColumnMimeType)};
}

// Carries the list's object name and the caption from column 1, for example "ListA", a newline and
// "Qty". One item is dragged at a time: the first. Returning null for no items keeps a drag from
// starting.
QMimeData* TBomColumnList::mimeData(const QList<QTreeWidgetItem*>& Items) const {
    if (Items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(QLatin1String(cBomColumnMimeType),
                  (objectName() + u'\n' + Items.first()->text(1)).toUtf8());
    return data;
}

void TBomColumnList::dragEnterEvent(QDragEnterEvent* Event) {
    if (Event->mimeData()->hasFormat(QLatin1String(cBomColumnMimeType)))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TBomColumnList::dragMoveEvent(QDragMoveEvent* Event) {
    if (Event->mimeData()->hasFormat(QLatin1String(cBomColumnMimeType)))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

// Changes nothing itself: it finds the dragged item and leaves the move to OnDropNode. The text
// must split into exactly two parts, so data without this format, which gives one empty part, is
// ignored.
void TBomColumnList::dropEvent(QDropEvent* Event) {
    const QStringList parts =
        QString::fromUtf8(Event->mimeData()->data(QLatin1String(cBomColumnMimeType))).split(u'\n');
    // The lists change themselves: the drag's own move is not wanted.
    Event->setDropAction(Qt::IgnoreAction);
    // After a drag that ends as a move, the default here, the source view removes the dragged rows
    // itself. Ending with the ignore action prevents that.
    Event->accept();
    if (parts.size() != 2 || !OnDropNode) return;
    // The source is looked up by object name within this window, so the lists that exchange
    // columns need distinct names and must share a window.
    TBomColumnList* source = objectName() == parts[0] ? this : window()->findChild<TBomColumnList*>(parts[0]);
    if (!source) return;
    for (int i = 0; i < source->topLevelItemCount(); ++i)
        if (source->topLevelItem(i)->text(1) == parts[1]) {
            // The target item is null when the drop lands on empty space, so the handler must
            // allow for that. The loop ends straight after the call, because the handler may have
            // changed the list being walked.
            OnDropNode(source, source->topLevelItem(i), itemAt(Event->position().toPoint()));
            return;
        }
}

} // namespace atlasdesk
