/*
 * Builds a check grid from a project's configurations and constraint documents, lets buttons and
 * clicks change it, and turns the grid back into configurations in ApplyChanges.
 * FColumnConfigurations runs in step with the grid: entry c belongs to grid column c + 1, as
 * column 0 holds the file names. Configuration edits stay in the grid until
 * ShowConfigurationManager sees the dialog accepted, while adding or removing files calls the
 * project straight away. Rows keep a path and look their document up on each use. The functions at
 * the end load a saver module and hand it one parameter text.
 */
#include "atlasdesk/dialogs/ConfigurationManager.h"

#include <algorithm>

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/WorkspaceTypes.h"

namespace atlasdesk {

namespace {

// Kept on column 0 of a row: the file's full path, since the visible text is only its name.
constexpr int cDocumentRole = Qt::UserRole;
// Kept on the header per configuration column: the uncut name. The visible caption may have lost
// its ending and cannot be turned back into the name.
constexpr int cNameRole = Qt::UserRole + 1;

// A configuration's column caption: its name without what follows its last full stop.
QString ColumnCaption(const QString& Name) {
    // A full stop at the very start does not count: "Board.Rev2.Fast" becomes "Board.Rev2", but
    // ".Fast" stays whole instead of leaving an empty caption.
    const qsizetype dot = Name.lastIndexOf(u'.');
    return dot > 0 ? Name.left(dot) : Name;
}

class TConfigurationNameForm : public TServerDialog {
public:
    TConfigurationNameForm(const QString& Caption, const QString& Prompt, const QString& Name)
        : TServerDialog(nullptr) {
        setObjectName(QStringLiteral("ConfigurationNameForm"));
        setWindowTitle(Caption);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(Prompt, this));
        Edit = new QLineEdit(Name, this);
        Edit->setObjectName(QStringLiteral("Edit_Name"));
        layout->addWidget(Edit);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        AddOkCancelButtons(this, buttons);
        layout->addLayout(buttons);
    }
    QLineEdit* Edit;
};

} // namespace

// Name goes in as the starting text and is overwritten only on acceptance, so a cancelled question
// leaves the caller's string as it was.
bool AskConfigurationName(const QString& Caption, const QString& Prompt, QString& Name) {
    TConfigurationNameForm form(Caption, Prompt, Name);
    if (form.ShowModal() != QDialog::Accepted) return false;
    Name = form.Edit->text();
    return true;
}

// The project is held by reference and must outlive the form. Fill comes last because it ends in
// UpdateButtons, which uses the three buttons made further down.
TConstraintsForm::TConstraintsForm(TProject& Project, QWidget* Owner)
    : TServerDialog(Owner)
    , FProject(Project) {
    setObjectName(QStringLiteral("ConstraintsForm"));
    setWindowTitle(QStringLiteral("Configuration Manager For ") + Project.GetProjectFileName());
    resize(560, 380);
    auto* layout = new QVBoxLayout(this);
    FMainGrid = new QTreeWidget(this);
    FMainGrid->setObjectName(QStringLiteral("MainGrid"));
    FMainGrid->setRootIsDecorated(false);
    FMainGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FMainGrid->setHeaderLabels({QStringLiteral("Constraint Filename")});
    FMainGrid->header()->setDefaultAlignment(Qt::AlignCenter);
    layout->addWidget(FMainGrid, 1);
    // A toggled box in a configuration column is an edit; column 0 holds no checks. Code that
    // fills or shifts cells blocks the grid's signals, or merely opening the dialog would set
    // Modified.
    connect(FMainGrid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int Column) {
        if (Column > 0) Modified = true;
    });
    // Delete and Rename follow the current cell while Remove follows the selection, so both
    // signals lead to UpdateButtons.
    connect(FMainGrid, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    connect(FMainGrid, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // A click on a caption picks that configuration. With a current row the current cell moves to
    // the column; without one the column is remembered in a property, which
    // FocusedConfigurationColumn reads only in that case.
    connect(FMainGrid->header(), &QHeaderView::sectionClicked, this, [this](int Column) {
        if (QTreeWidgetItem* row = FMainGrid->currentItem())
            FMainGrid->setCurrentItem(row, Column);
        else
            FMainGrid->setProperty("FocusedColumn", Column);
        UpdateButtons();
    });

    auto* groups = new QHBoxLayout;
    auto* configurations = new QGroupBox(QStringLiteral("Configurations"), this);
    auto* configurationButtons = new QHBoxLayout(configurations);
    connect(AddDialogButton(this, configurationButtons, QStringLiteral("Add..."), "Button_Add"),
            &QPushButton::clicked, this, [this] { Button_AddConfigurationClick(); });
    FDelete = AddDialogButton(this, configurationButtons, QStringLiteral("Delete..."), "Button_Delete");
    connect(FDelete, &QPushButton::clicked, this, [this] { Button_DeleteClick(); });
    FEdit = AddDialogButton(this, configurationButtons, QStringLiteral("Rename..."), "Button_Edit");
    connect(FEdit, &QPushButton::clicked, this, [this] { Button_EditClick(); });
    groups->addWidget(configurations);
    auto* files = new QGroupBox(QStringLiteral("Constraint Files"), this);
    auto* fileButtons = new QHBoxLayout(files);
    connect(AddDialogButton(this, fileButtons, QStringLiteral("Add..."), "Button_AddConstraintFile"),
            &QPushButton::clicked, this, [this] { Button_AddConstraintFileClick(); });
    FRemoveFile =
        AddDialogButton(this, fileButtons, QStringLiteral("Remove..."), "Button_RemoveConstraintFile");
    connect(FRemoveFile, &QPushButton::clicked, this, [this] { Button_RemoveConstraintFileClick(); });
    groups->addWidget(files);
    layout->addLayout(groups);

    auto* bottom = new QHBoxLayout;
    auto* forceFit = new QCheckBox(QStringLiteral("Force Columns Into View"), this);
    forceFit->setObjectName(QStringLiteral("CheckBox_ForceFit"));
    // Stretch shares the width among the columns and stops resizing by hand; Interactive allows it
    // again.
    connect(forceFit, &QCheckBox::toggled, this, [this](bool Fit) {
        FMainGrid->header()->setSectionResizeMode(Fit ? QHeaderView::Stretch : QHeaderView::Interactive);
    });
    bottom->addWidget(forceFit);
    bottom->addStretch();
    auto* ok = AddDialogButton(this, bottom, QStringLiteral("&OK"), "Button_OK");
    ok->setDefault(true);
    // OK writes nothing itself: it ends the dialog as accepted, and ShowConfigurationManager then
    // applies the columns.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = AddDialogButton(this, bottom, QStringLiteral("&Cancel"), "Button_Cancel");
    connect(cancel, &QPushButton::clicked, this, [this] { Button_CancelClick(); });
    layout->addLayout(bottom);
    Fill();
}

TConstraintsForm::~TConstraintsForm() = default;

// AddColumn checks the rows present and AddRow the columns present, so either order gives the same
// boxes. The default configuration gets no column; ApplyChanges passes over it likewise and
// settles it at its end.
void TConstraintsForm::Fill() {
    const QSignalBlocker quiet(FMainGrid);
    for (int32_t i = 0; i < FProject.GetConfigurationCount(); ++i) {
        TConfiguration* configuration = FProject.GetConfiguration(i);
        if (!configuration->IsDefaultAllConstraints()) AddColumn(configuration, configuration->Name);
    }
    for (TSourceDocument* document : FProject.LogicalDocuments())
        if (document->ObjectId == eIdDocumentConstraints) AddRow(document);
    FMainGrid->header()->resizeSection(0, 200);
    UpdateButtons();
}

// A null Configuration marks a column added in the dialog; its boxes all start unchecked.
void TConstraintsForm::AddColumn(TConfiguration* Configuration, const QString& Caption) {
    const QSignalBlocker quiet(FMainGrid);
    // Pushing first makes the new size the grid column: with two configurations present the third
    // gets column 3, and the grid then has 4 columns.
    FColumnConfigurations.push_back(Configuration);
    const int column = int(FColumnConfigurations.size());
    FMainGrid->setColumnCount(column + 1);
    QTreeWidgetItem* header = FMainGrid->headerItem();
    header->setText(column, ColumnCaption(Caption));
    header->setData(column, cNameRole, Caption);
    header->setTextAlignment(column, Qt::AlignCenter);
    FMainGrid->header()->resizeSection(column, 180);
    for (int row = 0; row < FMainGrid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = FMainGrid->topLevelItem(row);
        const TSourceDocument* document = DocumentOfRow(item);
        // Paths are compared without regard to case, as in AddRow. A row whose document has left
        // the project counts as not listed.
        const bool listed =
            Configuration && document &&
            Configuration->ConstraintFiles.contains(document->FullPath(), Qt::CaseInsensitive);
        item->setCheckState(column, listed ? Qt::Checked : Qt::Unchecked);
    }
}

void TConstraintsForm::AddRow(TSourceDocument* Document) {
    const QSignalBlocker quiet(FMainGrid);
    auto* row = new QTreeWidgetItem(FMainGrid, {Document->FileName()});
    row->setData(0, cDocumentRole, Document->FullPath());
    row->setToolTip(0, Document->FullPath());
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    // The state is set even when unchecked, because Qt draws a box only for a cell that has check
    // data.
    for (size_t c = 0; c < FColumnConfigurations.size(); ++c) {
        const TConfiguration* configuration = FColumnConfigurations[c];
        const bool listed = configuration && configuration->ConstraintFiles.contains(Document->FullPath(),
                                                                                     Qt::CaseInsensitive);
        row->setCheckState(int(c) + 1, listed ? Qt::Checked : Qt::Unchecked);
    }
}

// Callers have to expect null here, which is why the row stores a path and not a pointer that
// could outlive its document.
TSourceDocument* TConstraintsForm::DocumentOfRow(QTreeWidgetItem* Row) const {
    // Rows name their file; a document the project no longer holds gives none.
    return Row ? FProject.FindDocumentByPath(Row->data(0, cDocumentRole).toString()) : nullptr;
}

// Returns a snapshot; later edits of the grid do not reach it. Caption is the full name from the
// header's data, not the shortened text on show.
std::vector<TConstraintsForm::TColumn> TConstraintsForm::Columns() const {
    std::vector<TColumn> columns;
    for (size_t c = 0; c < FColumnConfigurations.size(); ++c)
        columns.push_back(
            {FColumnConfigurations[c], FMainGrid->headerItem()->data(int(c) + 1, cNameRole).toString()});
    return columns;
}

// Gives 1 up to the number of configurations, or -1. An unset property reads as 0, the file name
// column, and so also ends as -1.
int TConstraintsForm::FocusedConfigurationColumn() const {
    const int column =
        FMainGrid->currentItem() ? FMainGrid->currentColumn() : FMainGrid->property("FocusedColumn").toInt();
    return column >= 1 && column <= int(FColumnConfigurations.size()) ? column : -1;
}

// One selected row with a document behind it is enough to enable Remove; rows without one are
// passed over.
void TConstraintsForm::UpdateButtons() {
    const bool onConfiguration = FocusedConfigurationColumn() > 0;
    FDelete->setEnabled(onConfiguration);
    FEdit->setEnabled(onConfiguration);
    bool documents = false;
    for (QTreeWidgetItem* row : FMainGrid->selectedItems())
        documents = documents || DocumentOfRow(row);
    FRemoveFile->setEnabled(documents);
}

// The new column has no configuration object yet; ApplyChanges creates it. Until then Cancel only
// has to drop the grid.
void TConstraintsForm::AddConfiguration(const QString& Name) {
    AddColumn(nullptr, Name);
    const int column = int(FColumnConfigurations.size());
    if (QTreeWidgetItem* row =
            FMainGrid->currentItem() ? FMainGrid->currentItem() : FMainGrid->topLevelItem(0))
        FMainGrid->setCurrentItem(row, column);
    else
        FMainGrid->setProperty("FocusedColumn", column);
    // Set by hand, because AddColumn fills its boxes with signals blocked.
    Modified = true;
    UpdateButtons();
}

// Changes the header only. The configuration keeps its old name until ApplyChanges finds it by
// pointer and writes the new one.
void TConstraintsForm::RenameConfiguration(int Column, const QString& Name) {
    if (Column < 1 || Column > int(FColumnConfigurations.size())) return;
    FMainGrid->headerItem()->setText(Column, ColumnCaption(Name));
    FMainGrid->headerItem()->setData(Column, cNameRole, Name);
    Modified = true;
}

// With columns A, B and C at 1 to 3, deleting 2 erases entry 1 of the list, copies C from column 3
// to column 2 and cuts the grid from 4 columns to 3. A column out of range changes nothing.
void TConstraintsForm::DeleteConfiguration(int Column) {
    if (Column < 1 || Column > int(FColumnConfigurations.size())) return;
    const QSignalBlocker quiet(FMainGrid);
    // Only the pointer goes. The configuration stays in the project until ApplyChanges misses it
    // among the columns.
    FColumnConfigurations.erase(FColumnConfigurations.begin() + (Column - 1));
    // Qt has no column removal: the columns right of it move one to the left.
    QTreeWidgetItem* header = FMainGrid->headerItem();
    const int count = FMainGrid->columnCount();
    // Going left to right reads each column before it is overwritten; the last one ends up doubled
    // and is cut off below.
    for (int c = Column; c + 1 < count; ++c) {
        header->setText(c, header->text(c + 1));
        header->setData(c, cNameRole, header->data(c + 1, cNameRole));
        for (int row = 0; row < FMainGrid->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = FMainGrid->topLevelItem(row);
            item->setCheckState(c, item->checkState(c + 1));
        }
    }
    FMainGrid->setColumnCount(count - 1);
    // Column 0 is no configuration, so with no current row nothing counts as focused after the
    // deletion.
    FMainGrid->setProperty("FocusedColumn", 0);
    Modified = true;
    UpdateButtons();
}

bool TConstraintsForm::IsChecked(int Row, int Column) const {
    QTreeWidgetItem* item = FMainGrid->topLevelItem(Row);
    return item && Column >= 1 && Column < FMainGrid->columnCount() &&
           item->checkState(Column) == Qt::Checked;
}

// Refuses column 0, missing rows and rows whose document has left the project. A call that is
// carried out sets Modified even when the box already had that state.
void TConstraintsForm::SetChecked(int Row, int Column, bool Checked) {
    QTreeWidgetItem* item = FMainGrid->topLevelItem(Row);
    if (!item || Column < 1 || Column >= FMainGrid->columnCount() || !DocumentOfRow(item)) return;
    item->setCheckState(Column, Checked ? Qt::Checked : Qt::Unchecked);
    Modified = true;
}

// Compares the visible file name, not the path: of two files with one name in different folders
// the upper row is found. -1 means none.
int TConstraintsForm::RowOf(const QString& FileName) const {
    for (int row = 0; row < FMainGrid->topLevelItemCount(); ++row)
        if (SameText(FMainGrid->topLevelItem(row)->text(0), FileName)) return row;
    return -1;
}

// Skips empty paths, files the project already has and whatever is not an existing file. Modified
// is left alone, as the project has already changed and Cancel does not take that back.
void TConstraintsForm::AddConstraintFiles(const QStringList& Paths) {
    for (const QString& path : Paths) {
        if (path.isEmpty() || FProject.FindDocumentByPath(path) || !QFileInfo(path).isFile()) continue;
        if (TSourceDocument* document = FProject.AddSourceDocument(path)) AddRow(document);
    }
    UpdateButtons();
}

void TConstraintsForm::RemoveConstraintFiles(const std::vector<TSourceDocument*>& Documents) {
    for (TSourceDocument* document : Documents) {
        // Read before the removal, after which the document pointer is no longer used.
        const QString path = document->FullPath();
        FProject.RemoveSourceDocument(document);
        // Walks upwards so that taking a row out does not shift those still to be visited.
        // takeTopLevelItem hands the row over, so it has to be deleted here.
        for (int row = FMainGrid->topLevelItemCount() - 1; row >= 0; --row)
            if (SameText(FMainGrid->topLevelItem(row)->data(0, cDocumentRole).toString(), path))
                delete FMainGrid->takeTopLevelItem(row);
    }
    UpdateButtons();
}

// Meant to run once, after OK. It ends by emptying FColumnConfigurations, so a second call would
// find no columns and treat the project's configurations as deleted.
void TConstraintsForm::ApplyChanges() {
    // Rebuilds the file list from the checks alone, so a file that has no row any more drops out
    // of the configuration.
    const auto fill = [this](TConfiguration& Configuration, int Column, const QString& Name) {
        Configuration.Name = Name;
        Configuration.ConstraintFiles.clear();
        for (int row = 0; row < FMainGrid->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = FMainGrid->topLevelItem(row);
            if (item->checkState(Column) == Qt::Checked)
                if (TSourceDocument* document = DocumentOfRow(item))
                    Configuration.AddConstraintFile(document->FullPath());
        }
        Configuration.Touch();
    };
    const std::vector<TColumn> columns = Columns();
    std::vector<TConfiguration*> gone;
    // Deleted configurations are only collected here and removed after the loop, so the indexes
    // stay valid while it runs.
    for (int32_t i = FProject.GetConfigurationCount() - 1; i >= 0; --i) {
        TConfiguration* configuration = FProject.GetConfiguration(i);
        if (configuration->IsDefaultAllConstraints()) continue;
        // Matching by pointer recognises a renamed configuration as the same one. Columns added in
        // the dialog hold null and never match.
        const auto at = std::find_if(columns.begin(), columns.end(),
                                     [&](const TColumn& c) { return c.Configuration == configuration; });
        if (at == columns.end()) {
            gone.push_back(configuration);
            continue;
        }
        fill(*configuration, int(at - columns.begin()) + 1, at->Caption);
        FProject.SetModified();
    }
    for (TConfiguration* configuration : gone) {
        FProject.RemoveConfiguration(configuration);
        FProject.SetModified();
    }
    // Runs after the removals, so a new column may bear the name of a configuration deleted in the
    // same session.
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].Configuration) continue;
        if (TConfiguration* added = FProject.AddConfiguration(columns[c].Caption)) {
            fill(*added, int(c) + 1, columns[c].Caption);
            FProject.SetModified();
        }
    }
    // The default gives way as soon as another configuration stands beside it, and is created when
    // none is left. When it is the only one, neither branch runs.
    TConfiguration* defaultOne = FProject.FindConfigurationByName(cDefaultAllConstraints);
    if (defaultOne && FProject.GetConfigurationCount() > 1) {
        FProject.RemoveConfiguration(defaultOne);
        FProject.SetModified();
    } else if (FProject.GetConfigurationCount() == 0) {
        FProject.CreateDefaultConfiguration();
        FProject.SetModified();
    }
    FProject.SortConfigurations();
    FColumnConfigurations.clear();
}

// Column is the one being renamed, which may keep its own name. A new configuration passes 0,
// which excludes nothing because c + 1 starts at 1.
bool TConstraintsForm::NameTaken(const QString& Name, int Column) const {
    const std::vector<TColumn> columns = Columns();
    for (size_t c = 0; c < columns.size(); ++c)
        if (int(c) + 1 != Column && SameText(columns[c].Caption, Name)) {
            // Two configurations of one name would become one on OK, the checks of one lost.
            ShowError(QStringLiteral("A configuration named \"%1\" exists already").arg(Name));
            return true;
        }
    return false;
}

// A refused name ends the action; the question is not asked again.
void TConstraintsForm::Button_AddConfigurationClick() {
    QString name;
    if (AskConfigurationName(QStringLiteral("New Configuration"), QStringLiteral("New Configuration Name"),
                             name) &&
        !NameTaken(name, 0))
        AddConfiguration(name);
}

void TConstraintsForm::Button_EditClick() {
    const int column = FocusedConfigurationColumn();
    if (column < 1) return;
    // Offers the full name, not the caption: accepting "Board.Fast" unchanged must not cut it to
    // "Board".
    QString name = FMainGrid->headerItem()->data(column, cNameRole).toString();
    if (AskConfigurationName(QStringLiteral("Rename Configuration"), QStringLiteral("New Name"), name) &&
        !NameTaken(name, column))
        RenameConfiguration(column, name);
}

void TConstraintsForm::Button_DeleteClick() {
    const int column = FocusedConfigurationColumn();
    if (column < 1) return;
    if (ConfirmNoYesWithCaption(QStringLiteral("Confirm Delete Configuration"),
                                QStringLiteral("Do you wish to delete the Configuration\r\r") +
                                    FMainGrid->headerItem()->text(column)))
        DeleteConfiguration(column);
}

// Answering no returns before reject, so the dialog stays open with its edits. Added or removed
// files do not set Modified and bring up no question.
void TConstraintsForm::Button_CancelClick() {
    if (Modified &&
        !ConfirmNoYesWithCaption(QStringLiteral("Discard Configuration Changes"),
                                 QStringLiteral("Do you wish to discard changes to Configurations")))
        return;
    reject();
}

void TConstraintsForm::Button_AddConstraintFileClick() {
    AddConstraintFiles(
        RunOpenFilesDialog(QStringLiteral("Choose Constraint files to add to Project"),
                           QStringLiteral("Constraint Files (*.Constraint)|*.CONSTRAINT|All files (*.*)|*.*"),
                           QStringLiteral("Constraint")));
}

void TConstraintsForm::Button_RemoveConstraintFileClick() {
    // Collected before the question, so its count is what will be removed: three selected rows,
    // one without a document, ask about 2 files.
    std::vector<TSourceDocument*> documents;
    for (QTreeWidgetItem* row : FMainGrid->selectedItems())
        if (TSourceDocument* document = DocumentOfRow(row)) documents.push_back(document);
    if (documents.empty()) return;
    const QString question =
        documents.size() == 1
            ? QStringLiteral("Confirm Remove ") + documents.front()->FileName() +
                  QStringLiteral(" From Project")
            : QStringLiteral("Confirm Remove %1 Constraint Files From Project").arg(documents.size());
    if (ConfirmNoYes(question)) RemoveConstraintFiles(documents);
}

// ApplyChanges reads the grid, so it has to run while the form still exists. The answer is true
// after OK even when nothing was edited.
bool ShowConfigurationManager(TProject* Project) {
    if (!Project) return false;
    TConstraintsForm form(*Project);
    // Configurations made in the dialog live only in its columns: nothing to free on Cancel.
    if (form.ShowModal() != QDialog::Accepted) return false;
    form.ApplyChanges();
    return true;
}

// For "a.prj" and "a.sch" the text is "ProjectFileName=a.prj|FileName=a.sch | FileType=SCH", with
// the blanks round the last bar.
QString UlkoSaverParameters(const QString& ProjectFileName, const QString& FileName) {
    return QStringLiteral("ProjectFileName=") + ProjectFileName + QStringLiteral("|FileName=") + FileName +
           QStringLiteral(" | FileType=SCH");
}

QString UlkoSaverModulePath() {
    const QString path = FindFileIgnoringCase(SpecialFolder_VarnoxSystem() + QStringLiteral("Ulkowriter.so"));
    // A folder of that name is refused too; the empty result makes RunUlkoSaver answer false
    // without loading anything.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

bool RunUlkoSaver(const QString& ModulePath, const QString& Parameters) {
    HMODULE module = ModulePath.isEmpty() ? nullptr : LoadLibrary(ModulePath);
    if (!module) return false;
    using TSaver = void (*)(const char*);
    // The export is found by name only, so nothing checks this signature: one pointer to
    // zero-terminated text and no result.
    const auto saver = reinterpret_cast<TSaver>(GetProcAddress(module, "Fenda16Saver"));
    // A module without the saver wrote nothing: that is no save.
    if (saver) saver(Parameters.toUtf8().constData());
    // Every path after a successful load comes through here. From now on the pointer may only be
    // compared with null, not called.
    FreeLibrary(module);
    return saver != nullptr;
}

bool SaveProjectInUlkoFormat(const QString& ProjectFileName, const QString& FileName) {
    return RunUlkoSaver(UlkoSaverModulePath(), UlkoSaverParameters(ProjectFileName, FileName));
}

} // namespace atlasdesk
