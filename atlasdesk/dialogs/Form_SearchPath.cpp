/*
 * Edits one search path in a dialog that splits its text into a folder edit and a filter edit and
 * joins them again on the way back. EditSearchPath fills the widgets from the search path and then
 * runs the dialog, whose ApplyDialog step writes them back. A refresh writes them back too before
 * it collects documents, because the search works from the search path and not from the widgets.
 * FFound owns the documents of the last refresh, while the grid holds only their texts.
 */
#include "atlasdesk/dialogs/Form_SearchPath.h"
#include "atlasdesk/dialogs/GroupRows.h"

#include <map>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/RT_BusNames.h"

namespace atlasdesk {

namespace {

// An empty folder stays empty, so that a filter on its own gets no leading separator, which would
// turn it into a rooted path. "Lib\Parts" becomes "Lib\Parts\", and a text that already ends in
// either kind of slash is kept.
QString WithSeparator(QString Folder) {
    Folder = Folder.trimmed();
    if (!Folder.isEmpty() && !Folder.endsWith(u'\\') && !Folder.endsWith(u'/')) Folder += u'\\';
    return Folder;
}

} // namespace

TSearchPathForm::TSearchPathForm(TSearchPath& ASearchPath, QWidget* Owner)
    : TDialog(Owner)
    , FSearchPath(ASearchPath) {
    setObjectName(QStringLiteral("SearchPathForm"));
    setWindowTitle(QStringLiteral("Edit Search Path"));
    auto* layout = new QGridLayout(this);

    Edit_InternalPath = new QLineEdit(this);
    Edit_InternalPath->setObjectName(QStringLiteral("Edit_InternalPath"));
    Edit_InternalPathButton = new QToolButton(this);
    Edit_InternalPathButton->setObjectName(QStringLiteral("Edit_InternalPathButton"));
    Edit_InternalPathButton->setText(QStringLiteral("..."));
    Edit_InternalFilter = new QLineEdit(this);
    Edit_InternalFilter->setObjectName(QStringLiteral("Edit_InternalFilter"));
    CheckBox_IncludeSubFolders = new QCheckBox(QStringLiteral("Include sub-folders in search"), this);
    CheckBox_IncludeSubFolders->setObjectName(QStringLiteral("CheckBox_IncludeSubFolders"));
    CheckBox_StorePathRelative = new QCheckBox(QStringLiteral("Store Path as Relative"), this);
    CheckBox_StorePathRelative->setObjectName(QStringLiteral("CheckBox_StorePathRelative"));
    Grid = new QTreeWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Location")});
    Grid->setColumnWidth(0, 250);
    Grid->setColumnWidth(1, 500);
    Grid->setAutoFillBackground(true);
    Grid->setBackgroundRole(QPalette::Base);
    Button_RefreshList = new QPushButton(QStringLiteral("Refresh List"), this);
    Button_RefreshList->setObjectName(QStringLiteral("Button_RefreshList"));
    Button_Ok = new QPushButton(QStringLiteral("OK"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Ok->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));

    layout->addWidget(new QLabel(QStringLiteral("Path"), this), 0, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(Edit_InternalPath);
    pathRow->addWidget(Edit_InternalPathButton);
    layout->addLayout(pathRow, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Filter"), this), 1, 0);
    layout->addWidget(Edit_InternalFilter, 1, 1);
    layout->addWidget(CheckBox_IncludeSubFolders, 2, 1);
    layout->addWidget(CheckBox_StorePathRelative, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Files Found on Search Path"), this), 4, 0, 1, 2);
    layout->addWidget(Grid, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_RefreshList);
    buttons->addStretch();
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons, 6, 0, 1, 2);
    resize(640, 420);

    connect(Button_RefreshList, &QPushButton::clicked, this, [this] { Button_RefreshListClick(); });
    connect(CheckBox_IncludeSubFolders, &QCheckBox::clicked, this,
            [this] { CheckBox_IncludeSubFoldersClick(); });
    connect(CheckBox_StorePathRelative, &QCheckBox::clicked, this,
            [this] { CheckBox_StorePathRelativeClick(); });
    connect(Edit_InternalPathButton, &QToolButton::clicked, this, [this] { Edit_InternalPathButtonClick(); });
    connect(Button_Ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TSearchPathForm::~TSearchPathForm() = default;

// Judges by the characters alone and does not look at the disk: "C:\Lib\" and "/lib/" are
// absolute, while "Lib\Parts\" and an empty text are relative.
bool TSearchPathForm::IsRelativeFolderText(const QString& Text) {
    return !Text.contains(u':') && !Text.startsWith(u'/');
}

// Empty when the search path has no project; the path conversions are then called with an empty
// project file.
QString TSearchPathForm::ProjectFile() const {
    return FSearchPath.Project ? FSearchPath.Project->GetFullPath() : QString();
}

void TSearchPathForm::LoadFromSearchPath() {
    const QString& path = FSearchPath.Path;
    CheckBox_StorePathRelative->setChecked(IsRelativeFolderText(path));
    // setChecked runs no click handler.
    CheckBox_IncludeSubFolders->setChecked(FSearchPath.IncludeSubFolders);
    // The last separator of either kind ends the folder part. In "Lib\Parts\*.SchLib" it is at
    // index 9, so split is 10, the folder is "Lib\Parts\" and the filter "*.SchLib". Without a
    // separator lastIndexOf gives -1, split is 0 and the whole text becomes the filter.
    const qsizetype split = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
    Edit_InternalPath->setText(path.left(split));
    Edit_InternalFilter->setText(path.mid(split));
}

// The relative box is not read here: clicking it has already converted the folder text, so the
// text alone carries that choice.
void TSearchPathForm::ApplyToSearchPath() {
    FSearchPath.IncludeSubFolders = CheckBox_IncludeSubFolders->isChecked();
    FSearchPath.Path = WithSeparator(Edit_InternalPath->text()) + Edit_InternalFilter->text();
}

void TSearchPathForm::Button_RefreshListClick() {
    ApplyToSearchPath();
    // The rows still on screen hold no pointers into these documents, so the old ones can go
    // before the grid is refilled.
    FFound.clear();
    FSearchPath.CollectDocuments(FFound);
    FillFoundDocumentsTree();
}

void TSearchPathForm::CheckBox_IncludeSubFoldersClick() {
    ApplyToSearchPath();
}

void TSearchPathForm::CheckBox_StorePathRelativeClick() {
    const QString text = Edit_InternalPath->text().trimmed();
    if (text.isEmpty()) return;
    // The direction comes from the text and not from the state of the box: a relative text is
    // expanded against the project file, any other is made relative to it. A text typed by hand is
    // therefore converted according to what it is now.
    const QString converted = IsRelativeFolderText(text) ? ExpandStoredPath(ProjectFile(), text)
                                                         : MakeStoredPath(ProjectFile(), text);
    Edit_InternalPath->setText(WithSeparator(converted));
}

void TSearchPathForm::Edit_InternalPathButtonClick() {
    const QString text = Edit_InternalPath->text().trimmed();
    // Remembered before browsing, so that the chosen folder is written in the same form as the
    // text it replaces. An empty edit counts as relative.
    const bool relative = IsRelativeFolderText(text);
    const QString start = relative ? ExpandStoredPath(ProjectFile(), text) : text;
    // The form takes no input while the folder dialog is open. Both ways out, the normal one and
    // the exception, must enable it again, or the user could no longer close it.
    setEnabled(false);
    QString chosen;
    try {
        chosen = RunBrowseForFolderDialog(QStringLiteral("Choose Search Path Folder"), start);
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
    chosen = chosen.trimmed();
    // No folder was chosen, so the edit keeps its text.
    if (chosen.isEmpty()) return;
    // The separator marks the choice as a folder before it is converted or shown, since the edit
    // holds the folder part only.
    if (!chosen.endsWith(u'/') && !chosen.endsWith(u'\\')) chosen += u'/';
    Edit_InternalPath->setText(relative ? WithSeparator(MakeStoredPath(ProjectFile(), chosen)) : chosen);
}

void TSearchPathForm::FillFoundDocumentsTree() {
    FillSearchPathResults(*Grid, FFound);
}

void FillSearchPathResults(QTreeWidget& Grid, const std::vector<std::unique_ptr<TSourceDocument>>& Found) {
    Grid.clear();
    std::map<QString, QTreeWidgetItem*> groups;
    for (const auto& document : Found) {
        const QString kind = document->GetDocumentKind();
        // A reference into the map: a kind met for the first time gets a null entry, and assigning
        // to group below stores the new row there. Later documents of that kind then find it.
        QTreeWidgetItem*& group = groups[kind];
        if (!group) {
            group = new QTreeWidgetItem(&Grid);
            // The first document found of a kind supplies the heading for all of them; the bare
            // kind stands in when there is no description.
            const QString description = GetDocumentKindDescriptionOfFile(document->FullPath());
            group->setText(0, GetPluralString(description.isEmpty() ? kind : description));
            ShowAsGroupRow(*group);
        }
        auto* item = new QTreeWidgetItem(group);
        item->setText(0, document->FileName());
        item->setText(1, StoredPathFolder(document->FullPath()));
    }
    Grid.expandAll();
}

bool EditSearchPath(TSearchPath& SearchPath, QWidget* Owner) {
    // The form keeps a reference to SearchPath, and it is gone before this function returns.
    TSearchPathForm form(SearchPath, Owner);
    form.LoadFromSearchPath();
    return form.Execute();
}

} // namespace atlasdesk
