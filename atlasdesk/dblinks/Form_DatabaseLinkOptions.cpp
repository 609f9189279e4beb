/*
 * Edits a database link document's settings through a copy held in the controls. The constructor
 * builds the pages and wires the buttons, Load copies the document into the controls and hides
 * what its kind does not use, and Store writes them back; ShowDatabaseLinkOptions runs these in
 * that order and skips Store unless the answer is OK. Paths are resolved against the document's
 * folder, kept in FFolder. FPathEdited records whether the path field holds input not yet put into
 * the list, and UpdateButtons derives the button states from it and from the current row.
 */
#include "atlasdesk/dblinks/Form_DatabaseLinkOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/Frame_DatabaseLinkSetup.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

namespace atlasdesk {

namespace {

// The modes without "Default": the item index is the mode minus 1.
QComboBox* ModeBox(QWidget* Parent, const char* Name, const QStringList& Items) {
    auto* box = Named(new QComboBox(Parent), Name);
    box->addItems(Items);
    return box;
}

// The kind text decides this, not the class. The answer selects the provider loading, the visible
// path page and the branch Store takes, so these agree with each other.
bool IsSvnLibrary(TDatabaseLinkDocument& Document) {
    return SameDbName(Document.GetKind(), QStringLiteral("SVNDATABASELIB"));
}

} // namespace

TDatabaseLinksOptionsForm::TDatabaseLinksOptionsForm(TDatabaseLinkDocument& Document, QWidget* Parent,
                                                     InterfacePtr<ISVNVcsProvider> Provider)
    : QDialog(Parent)
    , FDocument(Document)
    , FFolder(Document.DocumentFolder())
    , FProvider(std::move(Provider)) {
    // A provider passed in takes precedence, and other kinds of document load none. FProvider can
    // still be null afterwards, which the SVN page's methods test before using it.
    if (!FProvider && IsSvnLibrary(Document)) {
        HMODULE module = nullptr;
        LoadSvnProvider(module, FProvider);
    }
    setObjectName(QStringLiteral("DatabaseLinksOptionsForm"));
    setWindowTitle(QStringLiteral("Database Link Options"));
    auto* layout = new QVBoxLayout(this);
    PageControl = Named(new TXPPageControl(this), "PageControl");
    layout->addWidget(PageControl);

    Tab_DefaultActions =
        Named(PageControl->AddPage(QStringLiteral("&Default Actions")), "Tab_DefaultActions");
    auto* actionsLayout = new QVBoxLayout(Tab_DefaultActions);
    auto* actions =
        Named(new QGroupBox(QStringLiteral("Default Actions"), Tab_DefaultActions), "Group_DefaultActions");
    auto* grid = new QGridLayout(actions);
    // The order of the texts is part of the stored format: "Do not add" at index 0 is mode 1 and
    // the third text is mode 3. Inserting a text in the middle would change the meaning of saved
    // modes.
    Combo_AddMode =
        ModeBox(actions, "Combo_AddMode", {"Do not add", "Add", "Add only if not blank in database"});
    Combo_RemoveMode =
        ModeBox(actions, "Combo_RemoveMode", {"Do not remove", "Remove only if blank in database"});
    Combo_UpdateMode = ModeBox(actions, "Combo_UpdateMode", {"Do not update", "Update"});
    grid->addWidget(new QLabel(QStringLiteral("Add To Design"), actions), 0, 0);
    grid->addWidget(Combo_AddMode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Remove From Design"), actions), 1, 0);
    grid->addWidget(Combo_RemoveMode, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Update Values"), actions), 2, 0);
    grid->addWidget(Combo_UpdateMode, 2, 1);
    Label_DefaultActions = Named(
        new QLabel(
            QStringLiteral("The Default Actions determine whether or not parameters on a component will be "
                           "added, removed and updated. These rules are applied when synchronizing with the "
                           "database."),
            actions),
        "Label_DefaultActions");
    Label_DefaultActions->setWordWrap(true);
    grid->addWidget(Label_DefaultActions, 3, 0, 1, 2);
    actionsLayout->addWidget(actions);
    Group_Orcad =
        Named(new QGroupBox(QStringLiteral("Orcad Compatibility"), Tab_DefaultActions), "Group_Orcad");
    auto* orcad = new QGridLayout(Group_Orcad);
    Combo_Delimiter = Named(new QComboBox(Group_Orcad), "Combo_Delimiter");
    // Editable, so a delimiter outside the five offered can be typed, and one stored in the
    // document can be shown by Load.
    Combo_Delimiter->setEditable(true);
    Combo_Delimiter->addItems({",", ":", ";", "?", "|"});
    orcad->addWidget(new QLabel(QStringLiteral("Multi-Value Delimiter"), Group_Orcad), 0, 0);
    orcad->addWidget(Combo_Delimiter, 0, 1);
    auto* orcadText = new QLabel(
        QStringLiteral("A Multi-Value Delimiter is only applicable to Orcad CIS Databases and should be "
                       "set to match the configuration as it was under Orcad."),
        Group_Orcad);
    orcadText->setWordWrap(true);
    orcad->addWidget(orcadText, 1, 0, 1, 2);
    actionsLayout->addWidget(Group_Orcad);
    actionsLayout->addStretch(1);

    // The doubled ampersand shows as one "&"; the single one in front of "Symbol" marks the
    // shortcut key.
    Tab_SearchPaths =
        Named(PageControl->AddPage(QStringLiteral("&Symbol && Model Search Paths")), "Tab_SearchPaths");
    auto* paths = new QGridLayout(Tab_SearchPaths);
    auto* pathsText = new QLabel(
        QStringLiteral(
            "The search paths determine where library and model files can be found when placing from the "
            "database library and when searching for a model after placement. Library paths can be "
            "specified in the database using an absolute path, a relative path, a library name or "
            "simply not specified. In the latter two cases the search paths are used to find the "
            "library or model corresponding to the reference specified in the database."),
        Tab_SearchPaths);
    pathsText->setWordWrap(true);
    paths->addWidget(pathsText, 0, 0, 1, 4);
    Grid_SearchPaths = Named(new QTreeWidget(Tab_SearchPaths), "Grid_SearchPaths");
    Grid_SearchPaths->setHeaderLabels({QStringLiteral("Library Search Paths")});
    Grid_SearchPaths->setRootIsDecorated(false);
    Grid_SearchPaths->setSelectionMode(QAbstractItemView::ExtendedSelection);
    paths->addWidget(Grid_SearchPaths, 1, 0, 1, 4);
    Check_SearchSubDirectories =
        Named(new QCheckBox(QStringLiteral("Search Subdirectories"), Tab_SearchPaths),
              "Check_SearchSubDirectories");
    paths->addWidget(Check_SearchSubDirectories, 2, 0, 1, 4);
    Edit_Path = Named(new QLineEdit(Tab_SearchPaths), "Edit_Path");
    Button_Browse = Named(new QPushButton(QStringLiteral("..."), Tab_SearchPaths), "Button_Browse");
    paths->addWidget(Edit_Path, 3, 0, 1, 3);
    paths->addWidget(Button_Browse, 3, 3);
    Button_Add = Named(new QPushButton(QStringLiteral("&Add"), Tab_SearchPaths), "Button_Add");
    Button_Update = Named(new QPushButton(QStringLiteral("&Update"), Tab_SearchPaths), "Button_Update");
    Button_Remove = Named(new QPushButton(QStringLiteral("&Remove"), Tab_SearchPaths), "Button_Remove");
    Button_MoveUp = Named(new QPushButton(QStringLiteral("Move &Up"), Tab_SearchPaths), "Button_MoveUp");
    Button_MoveDown =
        Named(new QPushButton(QStringLiteral("Move &Down"), Tab_SearchPaths), "Button_MoveDown");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button_Add, Button_Update, Button_Remove, Button_MoveUp, Button_MoveDown})
        buttons->addWidget(button);
    paths->addLayout(buttons, 4, 0, 1, 4);
    Check_Relative = Named(new QCheckBox(QStringLiteral("Add/Update As Relative Path"), Tab_SearchPaths),
                           "Check_Relative");
    paths->addWidget(Check_Relative, 5, 0, 1, 4);
    // Built for every kind of document, because Load addresses Tab_SVN even when it only hides it.
    BuildSvnPage();

    auto* okCancel = new QHBoxLayout;
    okCancel->addStretch(1);
    Button_OK = Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK");
    Button_Cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "Button_Cancel");
    okCancel->addWidget(Button_OK);
    okCancel->addWidget(Button_Cancel);
    layout->addLayout(okCancel);

    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited is raised by typing but not by setText, so filling the field from the list does
    // not count as an edit.
    connect(Edit_Path, &QLineEdit::textEdited, this, [this] {
        FPathEdited = true;
        UpdateButtons();
    });
    // Changing the wanted form counts as an edit of the path in the field. This way a listed path
    // can be turned from absolute to relative with Update, without retyping it.
    connect(Check_Relative, &QCheckBox::clicked, this, [this] {
        if (!Edit_Path->text().isEmpty()) FPathEdited = true;
        UpdateButtons();
    });
    // The field shows the absolute form whichever form the row stores. When no row is current, as
    // after the last one is removed, the text stays but is no longer marked as edited.
    connect(Grid_SearchPaths, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Item) {
        if (Item) Edit_Path->setText(MakeDatabasePathAbsolute(Item->text(0), FFolder));
        FPathEdited = false;
        UpdateButtons();
    });
    // With extended selection the selected rows can change while the current row stays, and the
    // move buttons depend on how many are selected.
    connect(Grid_SearchPaths, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(Button_Add, &QPushButton::clicked, this, [this] { Button_AddClick(); });
    connect(Button_Update, &QPushButton::clicked, this, [this] { Button_UpdateClick(); });
    connect(Button_Remove, &QPushButton::clicked, this, [this] { Button_RemoveClick(); });
    connect(Button_MoveUp, &QPushButton::clicked, this, [this] { MoveFocusedRow(-1); });
    connect(Button_MoveDown, &QPushButton::clicked, this, [this] { MoveFocusedRow(1); });
    // An empty field passes an empty start folder, and a cancelled choice changes nothing. The
    // edit flag is set by hand because setText does not raise textEdited.
    connect(Button_Browse, &QPushButton::clicked, this, [this] {
        QString folder =
            Edit_Path->text().isEmpty() ? QString() : MakeDatabasePathAbsolute(Edit_Path->text(), FFolder);
        if (!BrowseForFolder(QStringLiteral("Select Directory"), FFolder, folder, this)) return;
        Edit_Path->setText(folder);
        FPathEdited = true;
        UpdateButtons();
    });
}

// Stored modes count from 1 and the list indexes from 0, so mode 2 selects index 1. The clamp
// keeps other values inside the list: mode 0 gives -1, raised to index 0, which Store would write
// back as mode 1.
void TDatabaseLinksOptionsForm::Load() {
    Combo_AddMode->setCurrentIndex(std::clamp(int(FDocument.AddMode) - 1, 0, Combo_AddMode->count() - 1));
    Combo_RemoveMode->setCurrentIndex(
        std::clamp(int(FDocument.RemoveMode) - 1, 0, Combo_RemoveMode->count() - 1));
    Combo_UpdateMode->setCurrentIndex(
        std::clamp(int(FDocument.UpdateMode) - 1, 0, Combo_UpdateMode->count() - 1));
    // Null for a plain database link, which has no search paths or delimiter; the group and pages
    // for them are then hidden below.
    auto* library = dynamic_cast<TDatabaseLibDocument*>(&FDocument);
    const bool svn = IsSvnLibrary(FDocument);
    if (library) {
        setWindowTitle(QStringLiteral("Database Library Options"));
        Check_SearchSubDirectories->setChecked(library->SearchSubDirectories);
        Grid_SearchPaths->clear();
        // Entries of blanks only are dropped as well as empty ones: "A; ;B" gives the two rows A
        // and B.
        for (const QString& path : library->LibrarySearchPath.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!path.trimmed().isEmpty()) AddPathRow(path.trimmed());
        // The sentence is appended to the text already in the label, so Load is meant to run once
        // per form.
        Label_DefaultActions->setText(
            Label_DefaultActions->text() +
            QStringLiteral(" The \"Add to design\" rule is also applied when placing from "
                           "a Database Library."));
        Combo_Delimiter->setCurrentText(QString(library->OrcadMultiValueDelimiter));
    }
    Group_Orcad->setVisible(library != nullptr);
    // The search paths of an SVN library are its repository folders, on the SVN page.
    Tab_SearchPaths->SetTabVisible(library && !svn);
    Tab_SVN->SetTabVisible(svn);
    if (svn) LoadSvn();
    UpdateButtons();
}

void TDatabaseLinksOptionsForm::Store() {
    FDocument.AddMode = uint8_t(Combo_AddMode->currentIndex() + 1);
    FDocument.RemoveMode = uint8_t(Combo_RemoveMode->currentIndex() + 1);
    FDocument.UpdateMode = uint8_t(Combo_UpdateMode->currentIndex() + 1);
    auto* library = dynamic_cast<TDatabaseLibDocument*>(&FDocument);
    if (!library) return;
    // For an SVN library the hidden path list is not read back; StoreSvn builds the search path
    // from the two folder URLs instead.
    if (!IsSvnLibrary(FDocument)) {
        QStringList paths;
        for (int i = 0; i < Grid_SearchPaths->topLevelItemCount(); ++i)
            paths << Grid_SearchPaths->topLevelItem(i)->text(0);
        library->LibrarySearchPath = paths.join(QLatin1Char(';'));
    } else {
        StoreSvn();
    }
    // This holds for an SVN library too: its page with the check box is hidden, so the value Load
    // put there returns unchanged.
    library->SearchSubDirectories = Check_SearchSubDirectories->isChecked();
    // The delimiter is one character; an emptied field keeps the one there was.
    const QString delimiter = Combo_Delimiter->currentText();
    if (!delimiter.isEmpty()) library->OrcadMultiValueDelimiter = delimiter.at(0);
}

// Converts in both directions, since the field usually holds an absolute path even for a row
// stored as relative. Updating such a row with the box unticked therefore stores it as absolute.
QString TDatabaseLinksOptionsForm::FieldPath() const {
    return Check_Relative->isChecked() ? MakeDatabasePathRelative(Edit_Path->text(), FFolder)
                                       : MakeDatabasePathAbsolute(Edit_Path->text(), FFolder);
}

void TDatabaseLinksOptionsForm::AddPathRow(const QString& Path) {
    // Passing the tree as parent appends the item at the end. It must be in the tree before
    // colouring, because ColourRow finds it by row number.
    auto* item = new QTreeWidgetItem(Grid_SearchPaths);
    item->setText(0, Path);
    ColourRow(Grid_SearchPaths->indexOfTopLevelItem(item));
}

void TDatabaseLinksOptionsForm::ColourRow(int Row) {
    QTreeWidgetItem* item = Grid_SearchPaths->topLevelItem(Row);
    if (!item) return;
    // A path that names neither a folder nor a file is grey.
    const bool exists = QFileInfo::exists(MakeDatabasePathAbsolute(item->text(0), FFolder));
    item->setForeground(
        0, QApplication::palette().color(exists ? QPalette::Active : QPalette::Disabled, QPalette::Text));
}

// The tests repeat the condition for the enabled button because the method is public and can be
// called without a click. Clearing the field and the flag means the next Add needs new input.
void TDatabaseLinksOptionsForm::Button_AddClick() {
    if (Edit_Path->text().isEmpty() || !FPathEdited) return;
    AddPathRow(FieldPath());
    Edit_Path->clear();
    Edit_Path->setFocus();
    FPathEdited = false;
    UpdateButtons();
}

void TDatabaseLinksOptionsForm::Button_UpdateClick() {
    QTreeWidgetItem* item = Grid_SearchPaths->currentItem();
    if (!item || Edit_Path->text().isEmpty() || !FPathEdited) return;
    // Changing the text of the current row raises no currentItemChanged, so the colour, the flag
    // and the buttons are brought up to date here.
    item->setText(0, FieldPath());
    ColourRow(Grid_SearchPaths->indexOfTopLevelItem(item));
    FPathEdited = false;
    UpdateButtons();
}

void TDatabaseLinksOptionsForm::Button_RemoveClick() {
    if (!Grid_SearchPaths->currentItem()) return;
    // The selection is copied first because deleting an item takes it out of the tree and changes
    // the selection. With nothing selected the current row is removed.
    const QList<QTreeWidgetItem*> selected = Grid_SearchPaths->selectedItems();
    for (QTreeWidgetItem* item :
         selected.isEmpty() ? QList<QTreeWidgetItem*>{Grid_SearchPaths->currentItem()} : selected)
        delete item;
    // Must follow the deletions: while they run, another row can become current and its handler
    // puts that row's path into the field.
    Edit_Path->clear();
    FPathEdited = false;
    UpdateButtons();
}

void TDatabaseLinksOptionsForm::MoveFocusedRow(int Offset) {
    QTreeWidgetItem* item = Grid_SearchPaths->currentItem();
    if (!item) return;
    const int row = Grid_SearchPaths->indexOfTopLevelItem(item), target = row + Offset;
    if (target < 0 || target >= Grid_SearchPaths->topLevelItemCount()) return;
    // Taking the item out makes a neighbour current, and the handler loads that neighbour's path
    // into the field. Setting the moved item current again brings back its own path and lets
    // repeated clicks move the same row.
    Grid_SearchPaths->takeTopLevelItem(row);
    Grid_SearchPaths->insertTopLevelItem(target, item);
    Grid_SearchPaths->setCurrentItem(item);
    item->setSelected(true);
    UpdateButtons();
}

void TDatabaseLinksOptionsForm::UpdateButtons() {
    QTreeWidgetItem* item = Grid_SearchPaths->currentItem();
    const bool marked = !Edit_Path->text().isEmpty() && FPathEdited;
    Button_Add->setEnabled(marked);
    Button_Update->setEnabled(item && marked);
    Button_Remove->setEnabled(item != nullptr);
    const int row = item ? Grid_SearchPaths->indexOfTopLevelItem(item) : -1;
    // A current row with nothing selected still counts as single; two or more selected rows
    // disable both moves, since only the current one would move.
    const bool single = item && Grid_SearchPaths->selectedItems().size() <= 1;
    Button_MoveUp->setEnabled(single && row > 0);
    Button_MoveDown->setEnabled(single && row >= 0 && row < Grid_SearchPaths->topLevelItemCount() - 1);
}

bool ShowDatabaseLinkOptions(TDatabaseLinkDocument& Document) {
    TDatabaseLinksOptionsForm form(Document);
    form.Load();
    TDialogRequest request;
    // Read after Load, which changes the title for a library.
    request.Caption = form.windowTitle();
    request.Buttons = TMsgDlgButtons{mbOK, mbCancel};
    int32_t answer = mrNone;
    // The dialog is shown only when the hook gives no answer. A hooked OK stores the values Load
    // put into the controls.
    if (!AnswerByDialogHook(request, answer)) answer = form.exec() == QDialog::Accepted ? mrOk : mrCancel;
    if (answer != mrOk) return false;
    form.Store();
    return true;
}

} // namespace atlasdesk
