/*
 * Runs an embedded project wizard whose three pages pass values to each other through sections of
 * one ini, and generates projects from what they saved. The processor page stores the chosen core,
 * the settings page adds the project's folder and file name, and the documents page builds its
 * list from the core and the settings section. Page keys tie this together: section names and
 * processor numbers are both worked out from them, so pages, key functions and generator must keep
 * to one numbering. The settings page edits its values in TWizardInspector, a two-column grid
 * whose row names serve as ini keys.
 */
#include "atlasdesk/dialogs/EmbeddedWizard.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/ComponentPreview.h"
#include "atlasdesk/dialogs/PathListEditor.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/images/RT_Images.h"

namespace atlasdesk {

// Shared by the pages, with the processor number at the end of a key: Proc0, ProcProject0,
// ProcProjectPath0, ProcPeripherals0. ProcCount says how many processors the generator visits.
const QString cSection_SelectedCores = QStringLiteral("Selected Cores");

namespace {
// These two are prefixes: the page key is appended, which gives each processor's pages sections of
// their own.
const QString cSection_ProjectInfo = QStringLiteral("Project Info");
const QString cSection_Documents = QStringLiteral("Documents");
// The inspector's roles are kept on column 0 of a row, although the value being edited is in
// column 1.
constexpr int cInspectorNameRole = Qt::UserRole + 1;
constexpr int cInspectorCategoryRole = Qt::UserRole + 2;
constexpr int cInspectorChoicesRole = Qt::UserRole + 3;

// Only a row's value is edited; a row with choices is edited with a drop-down of them.
class TInspectorEditor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override {
        // The editable flag covers the whole row, so the caption column has to be refused here.
        if (Index.column() != 1) return nullptr;
        // The index being edited is in column 1, hence the step to its sibling for the choices.
        const QStringList choices = Index.siblingAtColumn(0).data(cInspectorChoicesRole).toStringList();
        if (choices.isEmpty()) return QStyledItemDelegate::createEditor(Parent, Option, Index);
        auto* list = new QComboBox(Parent);
        list->setObjectName(QStringLiteral("PickList_Value"));
        list->addItems(choices);
        return list;
    }
    // A text that is not among the choices gives -1 from findText, which max turns into the first
    // entry: with True and False on offer, "Maybe" opens on True.
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        if (auto* list = qobject_cast<QComboBox*>(Editor))
            list->setCurrentIndex(std::max(0, list->findText(Index.data().toString())));
        else
            QStyledItemDelegate::setEditorData(Editor, Index);
    }
    // Writing through the model raises itemChanged, which is how a finished edit reaches OnEdited.
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
        if (auto* list = qobject_cast<QComboBox*>(Editor))
            Model->setData(Index, list->currentText());
        else
            QStyledItemDelegate::setModelData(Editor, Model, Index);
    }
};

} // namespace

// An empty folder stays empty, so that joining a file name to it does not produce a path from the
// root. "Work" becomes "Work/", while "Work/" and "Work\" stay as they are.
QString WithTrailingSeparator(const QString& Folder) {
    return Folder.isEmpty() || Folder.endsWith(u'/') || Folder.endsWith(u'\\') ? Folder : Folder + u'/';
}

// ---- inspector

TWizardInspector::TWizardInspector(QWidget* Parent)
    : QTreeWidget(Parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new TInspectorEditor(this));
    // Reports changes of a value only. FLoading holds back texts set by code, and the column test
    // holds back the names and choices stored on column 0.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
        if (!FLoading && Column == 1 && OnEdited) OnEdited(Item);
    });
    // A row's action runs on a double click in either column; rows added without one do nothing.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Item, int) {
        for (auto& [row, action] : FButtons)
            if (row == Item) action(Item);
    });
}

QTreeWidgetItem* TWizardInspector::AddCategory(const QString& Caption) {
    auto* item = new QTreeWidgetItem(this, {Caption});
    item->setData(0, cInspectorCategoryRole, true);
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    // Spanning and expanding take effect only on an item that is already in a tree, which the
    // constructor call above has seen to.
    item->setFirstColumnSpanned(true);
    item->setExpanded(true);
    return item;
}

// Name is both the ini key and what Row searches for, so it has to be unique within the inspector:
// Row stops at the first match.
QTreeWidgetItem* TWizardInspector::AddRow(QTreeWidgetItem* Category, const QString& Name,
                                          const QString& Caption, const QString& Text,
                                          std::function<void(QTreeWidgetItem*)> OnButton) {
    // The item belongs to the tree from its construction, so setting its data and flags already
    // raises itemChanged; FLoading keeps OnEdited from seeing a half-built row.
    FLoading = true;
    auto* item = new QTreeWidgetItem(Category, {Caption, Text});
    item->setData(0, cInspectorNameRole, Name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (OnButton) FButtons.emplace_back(item, std::move(OnButton));
    FLoading = false;
    return item;
}

// An empty list gives the row back its plain text editor.
void TWizardInspector::SetChoices(QTreeWidgetItem* Row, const QStringList& Choices) {
    Row->setData(0, cInspectorChoicesRole, Choices);
}

QStringList TWizardInspector::Choices(const QTreeWidgetItem* Row) {
    return Row->data(0, cInspectorChoicesRole).toStringList();
}

// Lists the value rows category by category, in the order shown; the category items themselves are
// left out.
QList<QTreeWidgetItem*> TWizardInspector::Rows() const {
    QList<QTreeWidgetItem*> rows;
    for (int c = 0; c < topLevelItemCount(); ++c)
        for (int r = 0; r < topLevelItem(c)->childCount(); ++r)
            rows << topLevelItem(c)->child(r);
    return rows;
}

QString TWizardInspector::NameOf(const QTreeWidgetItem* Row) {
    return Row->data(0, cInspectorNameRole).toString();
}

QTreeWidgetItem* TWizardInspector::Row(const QString& Name) const {
    for (QTreeWidgetItem* row : Rows())
        if (NameOf(row) == Name) return row;
    return nullptr;
}

// A missing row and an empty value both read as an empty text.
QString TWizardInspector::Text(const QString& Name) const {
    QTreeWidgetItem* row = Row(Name);
    return row ? row->text(1) : QString();
}

// Does not call OnEdited, so whatever depends on the value has to be brought up to date by the
// caller. An unknown name is ignored.
void TWizardInspector::SetText(const QString& Name, const QString& Text) {
    if (QTreeWidgetItem* row = Row(Name)) {
        FLoading = true;
        row->setText(1, Text);
        FLoading = false;
    }
}

void TWizardInspector::EndEdit() {
    // An editor hands its text to the row when it loses the focus.
    if (QWidget* editor = currentItem() ? itemWidget(currentItem(), 1) : nullptr) editor->clearFocus();
    if (state() == QAbstractItemView::EditingState) setCurrentItem(currentItem());
}

// The row's present text is the default, so a key missing from the ini keeps the preset: a first
// run shows 1024 as the ROM size.
void LoadInspectorRows(TMemIniFile& Ini, const QString& Section, TWizardInspector& Inspector) {
    for (QTreeWidgetItem* row : Inspector.Rows()) {
        const QString name = TWizardInspector::NameOf(row);
        Inspector.SetText(name, Ini.ReadString(Section, name, row->text(1)));
    }
}

void SaveInspectorRows(TMemIniFile& Ini, const QString& Section, TWizardInspector& Inspector) {
    // Has to come first, or a value still being typed would be missing from what is written.
    Inspector.EndEdit();
    for (QTreeWidgetItem* row : Inspector.Rows())
        Ini.WriteString(Section, TWizardInspector::NameOf(row), row->text(1));
}

// ---- numbering

int ProcessorOfSettingsKey(int Key) {
    // Undoes SettingsPageKey: processors 0, 1 and 2 have keys 4, 6 and 8, so key 6 gives (6 - 4) /
    // 2 = 1.
    return (Key - 4) / 2;
}
int ProcessorOfDocumentsKey(int Key) {
    // Undoes DocumentsPageKey: key 7 gives (7 - 5) / 2 = 1. The two functions are not
    // interchangeable, as settings key 6 would come out as processor 0 here.
    return (Key - 5) / 2;
}
QString SettingsPageKey(int Processor) {
    return WizardPageKey(2 * Processor + 4);
}
QString DocumentsPageKey(int Processor) {
    // One above the settings page of the same processor. TEmbeddedDocumentsForm::LoadFromIni
    // counts on this when it takes KeyNumber() - 1.
    return WizardPageKey(2 * Processor + 5);
}

QString WizardExamplesFolder() {
    return SpecialFolder_VarnoxDraftmere() + u"Examples/"_qs;
}

// ---- processor page

TSelectProcessorPage::TSelectProcessorPage() {
    setWindowTitle(QStringLiteral("Select Processor"));
    Tree_Processors = new QTreeWidget(this);
    Tree_Processors->setObjectName(QStringLiteral("Tree_Processors"));
    Tree_Processors->setHeaderLabels({QStringLiteral("Name")});
    Tree_Processors->setRootIsDecorated(false);
    // The word before the first blank is used as component name and core name, so an entry has to
    // keep the form "name description".
    for (const char* name :
         {"MRW51 Microcontroller", "MRW515 Microcontroller", "MRW165 Microcontroller", "MRWZ80 Processor"})
        new QTreeWidgetItem(Tree_Processors, {QString::fromLatin1(name)});
    Preview = new TComponentPreview(this);
    // Also fires when LoadFromIni selects the saved row, so the symbol shows without a click.
    connect(Tree_Processors, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Row) { PreviewRow(Row); });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Tree_Processors, 1);
    layout->addWidget(Preview, 1);
}

// "MRW51 Microcontroller" previews the component "MRW51". Without a row the text is empty, no
// blank is found and the preview stays as it was.
void TSelectProcessorPage::PreviewRow(QTreeWidgetItem* Row) {
    const QString text = Row ? Row->text(0) : QString();
    const qsizetype space = text.indexOf(u' ');
    if (space > 0) Preview->Preview(ProcessorLibraryPath(), text.left(space));
}

// Compares beginnings, because the default "MRW165" is only the first word while SaveToIni stores
// the whole row text. The first match wins: a bare "MRW51" also begins the MRW515 row, but its own
// row stands above that one. No match leaves the selection alone.
void TSelectProcessorPage::LoadFromIni(TMemIniFile& Ini) {
    const QString saved = Ini.ReadString(u"Select Processor"_qs, u"SelectedProcessor"_qs, u"MRW165"_qs);
    for (int i = 0; i < Tree_Processors->topLevelItemCount(); ++i)
        if (Tree_Processors->topLevelItem(i)->text(0).startsWith(saved, Qt::CaseInsensitive)) {
            Tree_Processors->setCurrentItem(Tree_Processors->topLevelItem(i));
            break;
        }
}

void TSelectProcessorPage::SaveToIni(TMemIniFile& Ini) {
    const QString text = Tree_Processors->currentItem() ? Tree_Processors->currentItem()->text(0) : QString();
    // Erases only the page's own section. The shared one is written key by key, since other pages
    // keep their values there.
    Ini.EraseSection(u"Select Processor"_qs);
    Ini.WriteString(u"Select Processor"_qs, u"SelectedProcessor"_qs, text);
    // One processor, matching the single settings and documents page that RegisterPages adds.
    Ini.WriteInteger(cSection_SelectedCores, u"ProcCount"_qs, 1);
    // Stores the first word only, "MRW165" for "MRW165 Microcontroller", and an empty text when no
    // row is current.
    Ini.WriteString(cSection_SelectedCores, u"Proc0"_qs, text.section(u' ', 0, 0));
}

// ---- project settings page

TProjectInfoPage::TProjectInfoPage() {
    setWindowTitle(QStringLiteral("Project Settings"));
    Inspector = new TWizardInspector(this);
    Inspector->setObjectName(QStringLiteral("Inspector"));
    auto browse = [this](QTreeWidgetItem* Row) { BrowseFolder(Row); };
    auto paths = [this](QTreeWidgetItem* Row) {
        QString text = Row->text(1);
        // The row changes only when the editor answers true. The text is set outside FLoading, so
        // it counts as an edit and runs RowEdited, as in BrowseFolder.
        if (EditPathList(Inspector->Text(u"InspectorRowProjectDir"_qs), text)) Row->setText(1, text);
    };
    QTreeWidgetItem* general = Inspector->AddCategory(u"General"_qs);
    // The row names are stored in the ini, and this one, the directory and the file name are read
    // back by name in the documents page or the generator. A rename has to be made there too.
    Inspector->AddRow(general, u"InspectorRowIsCProject"_qs, u"C Project"_qs, u"True"_qs);
    QTreeWidgetItem* locations = Inspector->AddCategory(u"Locations"_qs);
    Inspector->AddRow(locations, u"InspectorRowProjectDir"_qs, u"Project directory"_qs, {}, browse);
    Inspector->AddRow(locations, u"InspectorRowFilename"_qs, u"Project filename"_qs, {});
    Inspector->AddRow(locations, u"InspectorRowOutputDir"_qs, u"Output directory"_qs, {}, browse);
    Inspector->AddRow(locations, u"InspectorRowLibraryPath"_qs, u"Library files path"_qs, {}, paths);
    Inspector->AddRow(locations, u"InspectorRowIncludePath"_qs, u"Include files path"_qs, {}, paths);
    QTreeWidgetItem* options = Inspector->AddCategory(u"Options"_qs);
    Inspector->AddRow(options, u"InspectorRowIntelHex"_qs, u"Generate Intel HEX (.hex) file"_qs, u"True"_qs);
    Inspector->AddRow(options, u"InspectorRowMotorolaS"_qs, u"Generate Motorola S (.sre) file"_qs,
                      u"False"_qs);
    Inspector->AddRow(options, u"InspectorRowROMSize"_qs, u"ROM Size"_qs, u"1024"_qs);
    Inspector->AddRow(options, u"InspectorRowRAMSize"_qs, u"RAM Size"_qs, u"128"_qs);
    Inspector->OnEdited = [this](QTreeWidgetItem*) { RowEdited(); };
    Label_Note = new QLabel(u"Setup projects locations, options and important attributes. These options \n"
                            "can be changed later in Project options dialog."_qs,
                            this);
    Label_Note->setObjectName(QStringLiteral("Label_Note"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Inspector, 1);
    layout->addWidget(Label_Note);
}

QString TProjectInfoPage::GetCaption() {
    return windowTitle() + u" ["_qs + ProjectName + u']';
}

// Both sizes have to be whole numbers: " 1024 " passes after trimming, "1K" does not. File name
// and directory must not be empty.
bool TProjectInfoPage::CanGoNext() {
    bool rom = false, ram = false;
    Inspector->Text(u"InspectorRowROMSize"_qs).trimmed().toInt(&rom);
    Inspector->Text(u"InspectorRowRAMSize"_qs).trimmed().toInt(&ram);
    return rom && ram && !Inspector->Text(u"InspectorRowFilename"_qs).isEmpty() &&
           !Inspector->Text(u"InspectorRowProjectDir"_qs).isEmpty();
}

// Runs after an edit of whichever row and derives the project name from the file name without its
// last extension: "Blink" and "Blink.PrjEmb" both give "Blink.PrjEmb", and an empty file name
// gives an empty one.
void TProjectInfoPage::RowEdited() {
    const QFileInfo file(Inspector->Text(u"InspectorRowFilename"_qs));
    ProjectName = file.completeBaseName().isEmpty() ? QString() : file.completeBaseName() + u".PrjEmb"_qs;
    // The caption contains ProjectName. The page can also exist without a wizard, hence the test.
    if (Wizard()) Wizard()->UpdateCaption();
}

void TProjectInfoPage::BrowseFolder(QTreeWidgetItem* Row) {
    const QString folder = RunBrowseForFolderDialog(u"Select project path"_qs, Row->text(1));
    // An empty answer keeps the folder the row had.
    if (!folder.isEmpty()) Row->setText(1, folder);
}

void TProjectInfoPage::LoadFromIni(TMemIniFile& Ini) {
    const QString section = cSection_ProjectInfo + Key();
    const int p = ProcessorOfSettingsKey(KeyNumber());
    // Read on its own because SetText does not run RowEdited, so loading the file name row would
    // not set it.
    ProjectName = Ini.ReadString(section, u"ProjectName"_qs, u"Unknown"_qs);
    LoadInspectorRows(Ini, section, *Inspector);
    // Directory and file name come from the shared section and replace what LoadInspectorRows has
    // just put there. Without a saved value the directory is "Untitled" in the examples folder and
    // the file name is empty.
    Inspector->SetText(u"InspectorRowProjectDir"_qs,
                       Ini.ReadString(cSection_SelectedCores, u"ProcProjectPath"_qs + QString::number(p),
                                      WizardExamplesFolder() + u"Untitled"_qs));
    Inspector->SetText(u"InspectorRowFilename"_qs,
                       Ini.ReadString(cSection_SelectedCores, u"ProcProject"_qs + QString::number(p), {}));
}

void TProjectInfoPage::SaveToIni(TMemIniFile& Ini) {
    const QString section = cSection_ProjectInfo + Key();
    const int p = ProcessorOfSettingsKey(KeyNumber());
    Ini.EraseSection(section);
    // Must come before ProjectName is written: it ends an open edit, and that edit can change
    // ProjectName through RowEdited.
    SaveInspectorRows(Ini, section, *Inspector);
    Ini.WriteString(section, u"ProjectName"_qs, ProjectName);
    // Repeated in the shared section under the processor's number, which is where LoadFromIni
    // takes them from.
    Ini.WriteString(cSection_SelectedCores, u"ProcProjectPath"_qs + QString::number(p),
                    Inspector->Text(u"InspectorRowProjectDir"_qs));
    Ini.WriteString(cSection_SelectedCores, u"ProcProject"_qs + QString::number(p),
                    Inspector->Text(u"InspectorRowFilename"_qs));
}

// ---- documents page

TEmbeddedDocumentsForm::TEmbeddedDocumentsForm() {
    setWindowTitle(QStringLiteral("Documents"));
    Tree_Documents = new QTreeWidget(this);
    Tree_Documents->setObjectName(QStringLiteral("Tree_Documents"));
    Tree_Documents->setHeaderLabels({QStringLiteral("Document Name"), QStringLiteral("Description")});
    Tree_Documents->setRootIsDecorated(false);
    Tree_Documents->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // A renamed document can change the answer of CanGoNext, so the wizard's actions are brought
    // up to date after each change.
    connect(Tree_Documents, &QTreeWidget::itemChanged, this, [this] {
        if (Wizard()) Wizard()->UpdateActions();
    });
    (new QVBoxLayout(this))->addWidget(Tree_Documents);
}

QString TEmbeddedDocumentsForm::GetCaption() {
    return windowTitle() + u" ["_qs + ProjectName + u']';
}

// One blank document name holds the wizard back; descriptions may be empty.
bool TEmbeddedDocumentsForm::CanGoNext() {
    for (int i = 0; i < Tree_Documents->topLevelItemCount(); ++i)
        if (Tree_Documents->topLevelItem(i)->text(0).trimmed().isEmpty()) return false;
    return true;
}

// Rebuilds the list from the ini. Saved documents are taken over only when they were saved for the
// processor now chosen; otherwise the list starts again with the main document.
void TEmbeddedDocumentsForm::LoadFromIni(TMemIniFile& Ini) {
    const QString section = cSection_Documents + Key();
    const int p = ProcessorOfDocumentsKey(KeyNumber());
    // The key one lower is this processor's settings page. Only "False", in whatever case, makes
    // it an assembler project; a missing value counts as C.
    const bool cProject = Ini.ReadString(cSection_ProjectInfo + WizardPageKey(KeyNumber() - 1),
                                         u"InspectorRowIsCProject"_qs, u"True"_qs)
                              .compare(u"False"_qs, Qt::CaseInsensitive) != 0;
    const int count = Ini.ReadInteger(section, u"DocumentCount"_qs, 0);
    Processor = Ini.ReadString(cSection_SelectedCores, u"Proc"_qs + QString::number(p), {});
    const QString peripherals =
        Ini.ReadString(cSection_SelectedCores, u"ProcPeripherals"_qs + QString::number(p), {});
    // Before the page saved its own, the name the settings page gave the project.
    ProjectName = Ini.ReadString(section, u"ProjectName"_qs,
                                 Ini.ReadString(cSection_ProjectInfo + WizardPageKey(KeyNumber() - 1),
                                                u"ProjectName"_qs, u"Unknown"_qs));
    // Empty before the first save, so it differs from a chosen core and no saved documents are
    // read.
    const QString savedProcessor = Ini.ReadString(section, u"Processor"_qs, {});
    auto add = [this](const QString& Name, const QString& Description) {
        auto* item = new QTreeWidgetItem(Tree_Documents, {Name, Description});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(0, Qt::UserRole, GetImageIndexForDocument(Name));
    };
    // The page can be loaded more than once; without this the rows of the last visit would stay
    // and be doubled.
    Tree_Documents->clear();
    if (savedProcessor.compare(Processor, Qt::CaseInsensitive) == 0)
        for (int i = 0; i < count; ++i)
            add(QFileInfo(Ini.ReadString(section, u"DocumentName"_qs + QString::number(i),
                                         u"NewDocument"_qs + QString::number(i + 1)))
                    .fileName(),
                Ini.ReadString(section, u"DocumentDescr"_qs + QString::number(i),
                               u"User created document"_qs));
    // The list never stays empty: it gets Main.C or Main.Asm according to the settings page.
    if (Tree_Documents->topLevelItemCount() == 0)
        add(cProject ? u"Main.C"_qs : u"Main.Asm"_qs, u"Main document"_qs);
    // With peripherals chosen, a list of just one document gets the header file. A longer list is
    // not extended, so loading the page again does not add it twice.
    if (!peripherals.isEmpty() && Tree_Documents->topLevelItemCount() == 1)
        add(u"InitPeripherals.H"_qs, u"Peripheral initialization macros"_qs);
    else if (peripherals.isEmpty() && Tree_Documents->topLevelItemCount() == 2)
        delete Tree_Documents->takeTopLevelItem(1);
}

void TEmbeddedDocumentsForm::SaveToIni(TMemIniFile& Ini) {
    const QString section = cSection_Documents + Key();
    // Clears numbered keys left from a longer list: going from three documents to two would
    // otherwise leave DocumentName2 behind.
    Ini.EraseSection(section);
    Ini.WriteString(section, u"ProjectName"_qs, ProjectName);
    // LoadFromIni compares this with the current core to decide whether the list still applies.
    Ini.WriteString(section, u"Processor"_qs, Processor);
    Ini.WriteInteger(section, u"DocumentCount"_qs, Tree_Documents->topLevelItemCount());
    for (int i = 0; i < Tree_Documents->topLevelItemCount(); ++i) {
        Ini.WriteString(section, u"DocumentName"_qs + QString::number(i),
                        Tree_Documents->topLevelItem(i)->text(0));
        Ini.WriteString(section, u"DocumentDescr"_qs + QString::number(i),
                        Tree_Documents->topLevelItem(i)->text(1));
    }
}

// ---- wizard and generator

TEmbeddedWizardForm::TEmbeddedWizardForm()
    : TPersistentWizard(QStringLiteral("TEmbeddedWizardForm")) {
    setObjectName(QStringLiteral("EmbeddedWizardForm"));
    setWindowTitle(QStringLiteral("Embedded Project Wizard"));
}

// The keys have to be those the pages calculate back from: for processor 0 that is 4 for the
// settings and 5 for the documents.
void TEmbeddedWizardForm::RegisterPages() {
    AddPage(u"000"_qs, [] { return new TSelectProcessorPage; });
    AddPage(SettingsPageKey(0), [] { return new TProjectInfoPage; });
    AddPage(DocumentsPageKey(0), [] { return new TEmbeddedDocumentsForm; });
}

bool TEmbeddedWizardGenerator::Generate() {
    return GenerateEmbeddedProjects();
}

// Stops with false at the first folder that cannot be made, leaving projects created before it in
// place. Nothing to generate, as with a count of 0, is a success.
bool TEmbeddedWizardGenerator::GenerateEmbeddedProjects() {
    TMemIniFile& ini = Ini();
    const int count = ini.ReadInteger(cSection_SelectedCores, u"ProcCount"_qs, 0);
    for (int p = 0; p < count; ++p) {
        const QString settings = cSection_ProjectInfo + SettingsPageKey(p);
        // A processor whose settings page was never saved is passed over, not treated as a
        // failure.
        if (!ini.SectionExists(settings)) continue;
        const QString folder = ini.ReadString(settings, u"InspectorRowProjectDir"_qs, {});
        QString file = ini.ReadString(settings, u"InspectorRowFilename"_qs, {});
        // The name the pages showed: a project file without its extension could not be
        // opened as a project again.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += u".PrjEmb"_qs;
        // Comes before the project is created, since the project path lies in this folder.
        if (!ForceFolder(folder)) return false;
        const QString projectPath = WithTrailingSeparator(folder) + file;
        // The project document comes first, because the documents below are added to it by this
        // same path.
        CreateWizardDocument(projectPath, u"EMBEDDEDPROJECT"_qs);
        const QString documents = cSection_Documents + DocumentsPageKey(p);
        // A missing section reads as 0, which gives a project without documents. Otherwise each
        // name is placed in the project's own folder.
        const int documentCount = ini.ReadInteger(documents, u"DocumentCount"_qs, 0);
        for (int i = 0; i < documentCount; ++i)
            AddWizardDocument(projectPath,
                              WithTrailingSeparator(folder) +
                                  ini.ReadString(documents, u"DocumentName"_qs + QString::number(i), {}));
    }
    return true;
}

} // namespace atlasdesk
