/*
 * Shows the supplier preferences on an options page and collects them again from its controls.
 * DoSetStateControls takes them from the manager and ShowPreferences fills the file box and the
 * grid; GetStateControls goes the other way through ControlsState and hands the result to the
 * manager. Between the two the controls alone hold the user's edits, and handlers on them mark the
 * page as modified. Parameters that count as compulsory get locked cells and cannot be removed,
 * which AddRow and the remove button each check. The catalogue file is read here only to show its
 * summary.
 */
#include "libraries/shelvane/Form_SupplierPreferences.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace shelvane {

namespace {

// These are column indexes of the grid and must keep the order of its header labels and of its
// five columns. AddRow writes and ControlsState reads through them.
enum TColumn : int { cName, cImportName, cVisible, cExclude, cSuffix };

// A locked flag is neither enabled nor checkable, so the user cannot change its tick. The check
// state is set all the same, and ControlsState reads it like that of an open cell.
QTableWidgetItem* Flag(bool On, bool Editable) {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsSelectable |
                   (Editable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    item->setCheckState(On ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Only the editable flag is taken away from a locked text, so the cell can still be selected and
// its row can become the current one.
QTableWidgetItem* Text(const QString& Value, bool Editable) {
    auto* item = new QTableWidgetItem(Value);
    if (!Editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// Builds the controls and their handlers but loads no values; these arrive with
// DoSetStateControls.
TForm_SupplierPreferences::TForm_SupplierPreferences(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("Form_SupplierPreferences"));
    setWindowTitle(QStringLiteral("Suppliers"));
    resize(540, 520);
    auto* layout = new QVBoxLayout(this);
    Label_NoLiveService = new QLabel(NoLiveSupplierServiceText(), this);
    Label_NoLiveService->setObjectName(QStringLiteral("Label_NoLiveService"));
    Label_NoLiveService->setWordWrap(true);
    layout->addWidget(Label_NoLiveService);
    layout->addWidget(new QLabel(QStringLiteral("Supplier catalogue (CSV)"), this));
    auto* fileRow = new QHBoxLayout;
    Edit_CatalogueFile = new QLineEdit(this);
    Edit_CatalogueFile->setObjectName(QStringLiteral("Edit_CatalogueFile"));
    fileRow->addWidget(Edit_CatalogueFile);
    Button_Browse = new QPushButton(QStringLiteral("..."), this);
    Button_Browse->setObjectName(QStringLiteral("Button_Browse"));
    Button_Browse->setFixedWidth(32);
    fileRow->addWidget(Button_Browse);
    layout->addLayout(fileRow);
    Label_CatalogueState = new QLabel(this);
    Label_CatalogueState->setObjectName(QStringLiteral("Label_CatalogueState"));
    Label_CatalogueState->setWordWrap(true);
    Label_CatalogueState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Label_CatalogueState);
    layout->addWidget(new QLabel(QStringLiteral("Import parameters"), this));
    Grid_ImportParameters = new QTableWidget(0, 5, this);
    Grid_ImportParameters->setObjectName(QStringLiteral("Grid_ImportParameters"));
    Grid_ImportParameters->setHorizontalHeaderLabels(
        {QStringLiteral("Parameter Name"), QStringLiteral("Import Name"), QStringLiteral("Visible"),
         QStringLiteral("Exclude"), QStringLiteral("Suffix")});
    Grid_ImportParameters->verticalHeader()->hide();
    Grid_ImportParameters->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The two name columns share the spare width, leaving the tick columns at their own size.
    Grid_ImportParameters->horizontalHeader()->setSectionResizeMode(cName, QHeaderView::Stretch);
    Grid_ImportParameters->horizontalHeader()->setSectionResizeMode(cImportName, QHeaderView::Stretch);
    layout->addWidget(Grid_ImportParameters, 1);
    auto* buttons = new QHBoxLayout;
    Button_AddParameter = new QPushButton(QStringLiteral("&Add"), this);
    Button_AddParameter->setObjectName(QStringLiteral("Button_AddParameter"));
    Button_RemoveParameter = new QPushButton(QStringLiteral("&Remove"), this);
    Button_RemoveParameter->setObjectName(QStringLiteral("Button_RemoveParameter"));
    buttons->addWidget(Button_AddParameter);
    buttons->addWidget(Button_RemoveParameter);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Runs when editing ends rather than at each keystroke, because ShowCatalogueState reads the
    // whole file again.
    connect(Edit_CatalogueFile, &QLineEdit::editingFinished, this, [this] {
        SetModified(true);
        ShowCatalogueState();
    });
    connect(Button_Browse, &QPushButton::clicked, this, [this] {
        const QString file =
            RunOpenFileDialog(QStringLiteral("Supplier Catalogue"),
                              QStringLiteral("Supplier catalogues (*.csv)|*.csv|All Files (*.*)|*"));
        // An empty name means the file dialog was cancelled; the page then stays as it was and is
        // not marked as modified.
        if (file.isEmpty()) return;
        // Setting the text from code does not emit editingFinished, so the two steps of that
        // handler are repeated after it.
        Edit_CatalogueFile->setText(file);
        SetModified(true);
        ShowCatalogueState();
    });
    // Catches typed texts and changed ticks, but also the items that AddRow sets, which is why
    // ShowPreferences silences the grid while loading.
    connect(Grid_ImportParameters, &QTableWidget::itemChanged, this, [this] { SetModified(true); });
    connect(Button_AddParameter, &QPushButton::clicked, this, [this] {
        // A new row starts without names and with only Suffix ticked. If the user leaves its name
        // empty, ControlsState passes over it.
        AddRow({QString(), QString(), false, false, true});
        // AddRow appends, so the new row is the last one; its name cell is opened for typing at
        // once.
        Grid_ImportParameters->editItem(
            Grid_ImportParameters->item(Grid_ImportParameters->rowCount() - 1, cName));
        SetModified(true);
    });
    connect(Button_RemoveParameter, &QPushButton::clicked, this, [this] {
        // The current row is -1 when there is none, and the name then stays null. Whether a row
        // may go is judged by the text its name cell holds at that moment.
        const int row = Grid_ImportParameters->currentRow();
        const QTableWidgetItem* name = row >= 0 ? Grid_ImportParameters->item(row, cName) : nullptr;
        if (!name || IsCompulsoryImportParameter(name->text())) return;
        Grid_ImportParameters->removeRow(row);
        SetModified(true);
    });
}

// Appends one row. For a compulsory parameter the names, Exclude and Suffix are locked, and
// Visible is the one cell the user can still change.
void TForm_SupplierPreferences::AddRow(const TImportParameterPreference& P) {
    const bool compulsory = IsCompulsoryImportParameter(P.ParameterName);
    const int row = Grid_ImportParameters->rowCount();
    Grid_ImportParameters->insertRow(row);
    Grid_ImportParameters->setItem(row, cName, Text(P.ParameterName, !compulsory));
    Grid_ImportParameters->setItem(row, cImportName, Text(P.ImportName, !compulsory));
    Grid_ImportParameters->setItem(row, cVisible, Flag(P.Visible, true));
    Grid_ImportParameters->setItem(row, cExclude, Flag(P.Exclude, !compulsory));
    Grid_ImportParameters->setItem(row, cSuffix, Flag(P.Suffix, !compulsory));
}

void TForm_SupplierPreferences::ShowPreferences(const TSupplierPreferences& Preferences) {
    // Without the blocker each item set below would report a change and mark a freshly loaded page
    // as modified. It silences only the grid widget's own signals, not those of its model, so the
    // view still repaints. It holds until the method returns.
    const QSignalBlocker quiet(Grid_ImportParameters);
    Edit_CatalogueFile->setText(Preferences.CatalogueFile);
    // Dropping the old rows first matters because AddRow only appends; a second call would
    // otherwise list the parameters twice.
    Grid_ImportParameters->setRowCount(0);
    for (const TImportParameterPreference& p : Preferences.ImportParameters)
        AddRow(p);
    ShowCatalogueState();
}

// Describes the file named in the box, even if that name is not stored yet. The catalogue read
// here is dropped after its summary is taken. An empty name gives an empty catalogue without a
// read.
void TForm_SupplierPreferences::ShowCatalogueState() {
    const QString file = Edit_CatalogueFile->text().trimmed();
    const std::shared_ptr<const TSupplierCatalogue> catalogue =
        file.isEmpty() ? std::make_shared<TSupplierCatalogue>() : ReadSupplierCatalogue(file);
    Label_CatalogueState->setText(catalogue->Summary());
}

void TForm_SupplierPreferences::DoSetStateControls() {
    ShowPreferences(TSupplierManager::Instance()->Preferences());
}

// Builds fresh preferences from the controls and stores nothing, so it can be called at any time.
TSupplierPreferences TForm_SupplierPreferences::ControlsState() const {
    TSupplierPreferences prefs;
    prefs.CatalogueFile = Edit_CatalogueFile->text().trimmed();
    for (int row = 0; row < Grid_ImportParameters->rowCount(); ++row) {
        // A missing cell counts as empty text. Spaces at the ends and every separator are removed,
        // so " Tol|erance " becomes "Tolerance".
        const auto text = [&](int Column) {
            const QTableWidgetItem* item = Grid_ImportParameters->item(row, Column);
            // The stored form separates its fields with "|".
            return item ? item->text().trimmed().remove(u'|') : QString();
        };
        const auto checked = [&](int Column) {
            const QTableWidgetItem* item = Grid_ImportParameters->item(row, Column);
            return item && item->checkState() == Qt::Checked;
        };
        TImportParameterPreference p{text(cName), text(cImportName), checked(cVisible), checked(cExclude),
                                     checked(cSuffix)};
        // The test comes after the cleaning, so a name made up only of spaces or of a single "|"
        // is left out as well.
        if (p.ParameterName.isEmpty()) continue;
        // A parameter without an import name is imported under its own: "Value" with an empty
        // second cell is stored as "Value" and "Value".
        if (p.ImportName.isEmpty()) p.ImportName = p.ParameterName;
        prefs.ImportParameters.push_back(p);
    }
    return prefs;
}

// Hands over the complete set from the controls, so a row removed from the grid is missing from
// what the manager receives.
void TForm_SupplierPreferences::GetStateControls() {
    TSupplierManager::Instance()->SetPreferences(ControlsState());
}

// Resets the parameter rows but keeps the catalogue file the user has named. The defaults are only
// shown here; they reach the manager through GetStateControls.
void TForm_SupplierPreferences::SetDefaultState() {
    TSupplierPreferences defaults = TSupplierPreferences::Defaults();
    defaults.CatalogueFile = Edit_CatalogueFile->text().trimmed();
    ShowPreferences(defaults);
    // Has to be set by hand, since ShowPreferences silences the grid while it fills it.
    SetModified(true);
}

} // namespace shelvane
