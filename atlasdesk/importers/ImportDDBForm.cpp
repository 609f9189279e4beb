/*
 * Walks the user through importing DDB designs: RunDDBImportWizard() closes what is open, fills
 * the lists of files and folders and shows the form. GoNext() and GoBack() switch pages, and
 * EnterPage() then fills the new page or queues the analysis or import, which moves on to another
 * page itself. FDesigns carries the work between the steps: RunAnalysis() builds it, the design
 * and mapping pages edit it, and RunImport() imports from it. During a run FBusy holds off
 * navigation, and an Abort button reaches the loop only through gAbort.
 */
#include "atlasdesk/importers/ImportDDBForm.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/importers/Frame_JunctionConvertingSettings.h"
#include "atlasdesk/importers/WizardChrome.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Set by the Abort buttons; every look at it lets the window handle what is pending first.
bool gAbort = false;

// The runs work on the window's own thread, so a click on Abort is delivered only when the loop
// lets events through. Button handlers can therefore run in the middle of a loop, and FBusy keeps
// them from changing the page or starting a second run.
bool AbortRequested() {
    QCoreApplication::processEvents();
    return gAbort;
}

// The texts of one wizard page. Name becomes the object name of the page widget; EnterPage() shows
// the other two above the page.
struct TPageText {
    const char* Name;
    const char* Caption;
    const char* Instruction;
};

// The position in this table is the page number. The constructor makes one page for each entry,
// the eSheet values index the pages and layouts, and GoNext() simply adds one, so a page inserted
// here needs its eSheet value at the same position.
const TPageText cPages[] = {
    {"Sheet0", "Welcome", "Follow the steps to import your DDB design."},
    {"Sheet1", "Choose files or folders to import",
     "Add individual DDBs to the Files to Process list, or select a folder to process all DDBs in that "
     "folder."},
    {"Sheet2", "Set file extraction options",
     "Use the following options to control how your files will be extracted."},
    {"Sheet25", "Set Schematic conversion options",
     "Use the following options to control how Schematic designs will be converted to new format"},
    {"Sheet3", "Set import options",
     "Use the following options to control how projects will be mapped onto your DDB files."},
    {"Sheet4", "Analyzing DDBs", "Varnox Designer is analyzing the contents of your DDB designs."},
    {"Sheet5", "Select design files to import",
     "Varnox Designer has found the following DDB files. Select which DDBs to import."},
    {"Sheet6", "Review project creation",
     "Use the \"Mapping\" and \"Documents to Add\" columns to tune how your projects will be created."},
    {"Sheet7", "Import summary", "Click \"Next\" to run the importing process."},
    {"Sheet8", "Importing is in progress", "Varnox Designer is now importing the selected DDBs."},
    {"Sheet9", "Importing is done. Choose workspace to open", ""},
    {"Sheet10", "Wizard completed", ""},
};

// Columns of Grid_Mapping, in the order of the header labels set in the constructor. Changing one
// order without the other would put texts and combo boxes under the wrong headings.
constexpr int cSourceColumn = 0, cContainsColumn = 1, cMappingColumn = 2, cDocumentsColumn = 3;

QLabel* Wrapped(const QString& Text, QWidget* Parent) {
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

// Makes paths ready for appending a name: "D:/Out" becomes "D:/Out/", and a path that already ends
// in a slash is unchanged. An empty text would become "/", the root, so callers need a real
// folder.
QString FolderWithSlash(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// Whether the workspace holds anything but an empty free-documents project.
bool SomethingIsOpen() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return false;
    const int32_t count = workspace->DM_ProjectCount();
    const InterfacePtr<IProject> free = workspace->DM_FreeDocumentsProject();
    // Two or more projects, or a single one that is not the free-documents project, settle the
    // question without looking at documents.
    if (count > 1 || (count == 1 && workspace->DM_Projects(0).Get() != free.Get())) return true;
    // What is left is no project at all or just the free-documents one. Then a document of any of
    // the three sorts in the focused project counts as open, and no focused project means nothing
    // is.
    const InterfacePtr<IProject> focused = workspace->DM_FocusedProject();
    return focused && (focused->DM_LogicalDocumentCount() > 0 || focused->DM_PhysicalDocumentCount() > 0 ||
                       focused->DM_GeneratedDocumentCount() > 0);
}

// Appends to Found, without clearing it, the DDBs of the folder and then those of its sub-folders,
// depth first and by name, so the designs come in a repeatable order. QDir's name filter ignores
// case by default, so "BOARD.DDB" is found too. NoDotAndDotDot is essential: following "." would
// recurse without end.
void CollectDDBs(const QString& Folder, QStringList& Found) {
    const QDir dir(Folder);
    for (const QFileInfo& file :
         dir.entryInfoList({QStringLiteral("*.ddb")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        Found << file.absoluteFilePath();
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        CollectDDBs(dir.filePath(sub), Found);
}

// Work on the schematic editor's junction conversion settings. An editor that does not keep
// them (or is not there) leaves the frame as it shows them: the import does not depend on it.
void WithJunctionSettings(
    const std::function<void(const InterfacePtr<ISch_JunctionConvertSettings>&)>& Work) {
    try {
        const InterfacePtr<ISch_ServerInterface> sch = sch::SchServer();
        // Work is not called when there is no editor or it hands out no settings, and an Exception
        // from Work itself also ends in the log. Callers are not told, so values that Work should
        // fill need usable defaults beforehand.
        if (const InterfacePtr<ISch_JunctionConvertSettings> settings =
                sch ? sch->GetState_JunctionConvertSettings() : nullptr)
            Work(settings);
    } catch (const Exception& e) {
        qWarning().noquote() << "The schematic editor's junction settings are not available:" << e.Message();
    }
}

// A step of the wizard run from a button: what fails is said in an error box, and the
// wizard stays where it is.
void Guarded(const std::function<void()>& Step) {
    // Qt does not support exceptions passing through its event loop. Button clicks and timer calls
    // both start there, so the steps they run are wrapped here.
    try {
        Step();
    } catch (const Exception& e) {
        ShowError(e.Message(), QStringLiteral("Error"));
    }
}

} // namespace

// Builds all pages at once, then connects the navigation and enters the first page.
// UpdateButtons() looks at widgets of several pages, so the whole set must exist before a handler
// or EnterPage() can call it.
TImportDDBForm::TImportDDBForm(bool ShowStartPage, QWidget* Owner)
    : TWizardDialog(Owner)
    , FShowStartPage(ShowStartPage) {
    setObjectName(QStringLiteral("ImportDDBForm"));
    setWindowTitle(QStringLiteral("Oldbase Import Wizard"));
    resize(680, 520);
    const TWizardChrome chrome =
        BuildWizardChrome(*this, "Label_Caption", "Label_Instruction", "Wizard_Pages");
    Label_Caption = chrome.Caption;
    Label_Instruction = chrome.Instruction;
    Wizard_Pages = chrome.Pages;
    Button_Back = chrome.Back;
    Button_Next = chrome.Next;
    Button_Cancel = chrome.Cancel;
    Button_Finish = chrome.Finish;
    std::vector<QWidget*> pages;
    std::vector<QVBoxLayout*> layouts;
    for (const TPageText& page : cPages) {
        pages.push_back(Named(new QWidget, page.Name));
        layouts.push_back(new QVBoxLayout(pages.back()));
        Wizard_Pages->addWidget(pages.back());
    }

    layouts[eSheet0]->addWidget(
        new QLabel(QStringLiteral("Marisk Oldbase DDB Import Wizard"), pages[eSheet0]));
    layouts[eSheet0]->addWidget(Wrapped(
        QStringLiteral("This wizard will help you to convert your Oldbase DDBs to Varnox Designer projects."),
        pages[eSheet0]));

    {
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("F&olders To Process:"), pages[eSheet1]), 0, 0);
        List_Folders = Named(new QListWidget(pages[eSheet1]), "List_Folders");
        Button_AddFolder = Named(new QPushButton(QStringLiteral("A&dd"), pages[eSheet1]), "Button_AddFolder");
        Button_RemoveFolder =
            Named(new QPushButton(QStringLiteral("Re&move"), pages[eSheet1]), "Button_RemoveFolder");
        grid->addWidget(List_Folders, 1, 0, 2, 1);
        grid->addWidget(Button_AddFolder, 1, 1);
        grid->addWidget(Button_RemoveFolder, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("&Files To Process:"), pages[eSheet1]), 3, 0);
        List_Files = Named(new QListWidget(pages[eSheet1]), "List_Files");
        Button_AddFiles = Named(new QPushButton(QStringLiteral("&Add"), pages[eSheet1]), "Button_AddFiles");
        Button_RemoveFiles =
            Named(new QPushButton(QStringLiteral("&Remove"), pages[eSheet1]), "Button_RemoveFiles");
        grid->addWidget(List_Files, 4, 0, 2, 1);
        grid->addWidget(Button_AddFiles, 4, 1);
        grid->addWidget(Button_RemoveFiles, 5, 1);
        for (QListWidget* list : {List_Folders, List_Files})
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        layouts[eSheet1]->addLayout(grid);
    }
    {
        auto* group = new QGroupBox(QStringLiteral("Extraction Options"), pages[eSheet2]);
        auto* grid = new QGridLayout(group);
        grid->addWidget(
            Wrapped(
                QStringLiteral("Please select an output folder.  For each of the selected DDBs, all files "
                               "will be extracted into a sub-folder of the same name as the DDB."),
                group),
            0, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Out&put Folder:"), group), 1, 0);
        Edit_OutputFolder = Named(new QLineEdit(group), "Edit_OutputFolder");
        grid->addWidget(Edit_OutputFolder, 1, 1);
        layouts[eSheet2]->addWidget(group);
    }
    Check_ConvertSchematics = Named(
        new QCheckBox(QStringLiteral("Convert &Schematic documents to current file format"), pages[eSheet25]),
        "Check_ConvertSchematics");
    Frame_Junctions = new TJunctionConvertingSettingsFrame(pages[eSheet25]);
    layouts[eSheet25]->addWidget(Check_ConvertSchematics);
    layouts[eSheet25]->addWidget(Frame_Junctions);
    {
        auto* group = new QGroupBox(QStringLiteral("Project Mapping Options"), pages[eSheet3]);
        auto* box = new QVBoxLayout(group);
        box->addWidget(Wrapped(
            QStringLiteral(
                "Varnox Designer organises documents using Design Workspace and Project files. "
                "\r\n\r\nVarnox "
                "Designer organizes design documents using Projects and Design Workspaces. A PCB Project "
                "groups all the documents that define a single PCB - this includes schematics, the PCB, "
                "output job files, database link files, as well as non-Varnox files, such as Word or PDF "
                "files. A Design Workspace allows you to group together projects which are related in some "
                "way.\r\n\r\nThe Marisk Oldbase Import Wizard will create one Design Workspace for each DDB "
                "imported. Use the options above to control how projects will be mapped onto your DDB files "
                "by default. Later you will be able to fine tune the project mapping."),
            group));
        // Neither button is checked here. Entering the output folder page checks one from the
        // stored settings, and that page comes before this one.
        Radio_PerDDB =
            Named(new QRadioButton(QStringLiteral("Create one Varnox Designer project for each &DDB"), group),
                  "Radio_PerDDB");
        Radio_PerFolder =
            Named(new QRadioButton(QStringLiteral("Create one Varnox Designer project for each DDB &Folder"),
                                   group),
                  "Radio_PerFolder");
        Check_IncludeAll = Named(
            new QCheckBox(
                QStringLiteral("&Include non-Marisk files (such as PDF or Word) in created Projects"), group),
            "Check_IncludeAll");
        box->addWidget(Radio_PerDDB);
        box->addWidget(Radio_PerFolder);
        box->addWidget(Check_IncludeAll);
        layouts[eSheet3]->addWidget(group);
    }
    {
        Label_AnalyzeFolder = Named(new QLabel(pages[eSheet4]), "Label_AnalyzeFolder");
        Label_AnalyzeDDB = Named(new QLabel(pages[eSheet4]), "Label_AnalyzeDDB");
        Progress_Analyze = Named(new QProgressBar(pages[eSheet4]), "Progress_Analyze");
        auto* abort =
            Named(new QPushButton(QStringLiteral("&Abort"), pages[eSheet4]), "Button_AbortAnalysis");
        connect(abort, &QPushButton::clicked, this, [this] { Button_AbortClick(); });
        layouts[eSheet4]->addWidget(new QLabel(QStringLiteral("Current Folder:"), pages[eSheet4]));
        layouts[eSheet4]->addWidget(Label_AnalyzeFolder);
        layouts[eSheet4]->addWidget(new QLabel(QStringLiteral("Analyzing DDB:"), pages[eSheet4]));
        layouts[eSheet4]->addWidget(Label_AnalyzeDDB);
        layouts[eSheet4]->addWidget(Progress_Analyze);
        layouts[eSheet4]->addWidget(abort);
    }
    {
        layouts[eSheet5]->addWidget(new QLabel(QStringLiteral("&Designs to import:"), pages[eSheet5]));
        Grid_Designs = Named(new QTreeWidget(pages[eSheet5]), "Grid_Designs");
        Grid_Designs->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Folder")});
        Grid_Designs->setRootIsDecorated(false);
        layouts[eSheet5]->addWidget(Grid_Designs);
        auto* row = new QHBoxLayout;
        Button_ImportAll =
            Named(new QPushButton(QStringLiteral("Import &All"), pages[eSheet5]), "Button_ImportAll");
        Button_ImportNone =
            Named(new QPushButton(QStringLiteral("Import N&one"), pages[eSheet5]), "Button_ImportNone");
        row->addWidget(Button_ImportAll);
        row->addWidget(Button_ImportNone);
        row->addStretch(1);
        layouts[eSheet5]->addLayout(row);
        // Each changed tick emits itemChanged, which runs UpdateButtons(), so Next goes off by
        // itself once no design is ticked. The two click handlers hold copies of this lambda,
        // because the local one ends with the block.
        const auto checkAll = [this](Qt::CheckState State) {
            for (int i = 0; i < Grid_Designs->topLevelItemCount(); ++i)
                Grid_Designs->topLevelItem(i)->setCheckState(0, State);
        };
        connect(Button_ImportAll, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
        connect(Button_ImportNone, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });
        connect(Grid_Designs, &QTreeWidget::itemChanged, this, [this] { UpdateButtons(); });
    }
    Grid_Mapping = Named(new QTreeWidget(pages[eSheet6]), "Grid_Mapping");
    Grid_Mapping->setHeaderLabels({QStringLiteral("Source"), QStringLiteral("Contains"),
                                   QStringLiteral("Mapping"), QStringLiteral("Documents to Add"),
                                   QStringLiteral("Found In")});
    // AddFolderRows() puts nothing in the fifth column, so it stays out of sight.
    Grid_Mapping->setColumnHidden(4, true);
    Grid_Mapping->setColumnWidth(cSourceColumn, 180);
    Grid_Mapping->setColumnWidth(cContainsColumn, 110);
    Grid_Mapping->setColumnWidth(cMappingColumn, 260);
    layouts[eSheet6]->addWidget(Grid_Mapping);
    Label_Summary = Named(new QLabel(pages[eSheet7]), "Label_Summary");
    layouts[eSheet7]->addWidget(Label_Summary);
    {
        Label_CurrentDDB = Named(new QLabel(pages[eSheet8]), "Label_CurrentDDB");
        Label_CurrentProject = Named(new QLabel(pages[eSheet8]), "Label_CurrentProject");
        Progress_Import = Named(new QProgressBar(pages[eSheet8]), "Progress_Import");
        auto* abort = Named(new QPushButton(QStringLiteral("&Abort"), pages[eSheet8]), "Button_AbortImport");
        connect(abort, &QPushButton::clicked, this, [this] { Button_AbortClick(); });
        layouts[eSheet8]->addWidget(new QLabel(QStringLiteral("Current DDB:"), pages[eSheet8]));
        layouts[eSheet8]->addWidget(Label_CurrentDDB);
        layouts[eSheet8]->addWidget(new QLabel(QStringLiteral("Current Project:"), pages[eSheet8]));
        layouts[eSheet8]->addWidget(Label_CurrentProject);
        layouts[eSheet8]->addWidget(Progress_Import);
        layouts[eSheet8]->addWidget(abort);
    }
    {
        List_Workspaces = Named(new QListWidget(pages[eSheet9]), "List_Workspaces");
        Radio_DontOpen =
            Named(new QRadioButton(QStringLiteral("&Don't Open Imported Designs"), pages[eSheet9]),
                  "Radio_DontOpen");
        Radio_OpenSelected =
            Named(new QRadioButton(QStringLiteral("&Open Selected Workspace"), pages[eSheet9]),
                  "Radio_OpenSelected");
        layouts[eSheet9]->addWidget(List_Workspaces);
        layouts[eSheet9]->addWidget(Radio_DontOpen);
        layouts[eSheet9]->addWidget(Radio_OpenSelected);
        // The list is usable only while opening is chosen. A row is made current because GoNext()
        // takes the workspace from the current item, and without one it would open nothing.
        connect(Radio_OpenSelected, &QRadioButton::toggled, this, [this](bool On) {
            List_Workspaces->setEnabled(On);
            if (On && !List_Workspaces->currentItem() && List_Workspaces->count() > 0)
                List_Workspaces->setCurrentRow(0);
        });
    }
    layouts[eSheet10]->addWidget(
        new QLabel(QStringLiteral("Marisk Oldbase DDB Import Wizard is complete"), pages[eSheet10]));
    layouts[eSheet10]->addWidget(Wrapped(
        QStringLiteral("You have successfully completed the wizard.\r\n\r\nClick Finish to close it."),
        pages[eSheet10]));
    // The stretch at the end of each layout takes up the spare height, so the controls stay
    // together at the top.
    for (QVBoxLayout* l : layouts)
        l->addStretch(1);

    connect(Button_Back, &QPushButton::clicked, this, [this] { Guarded([this] { GoBack(); }); });
    connect(Button_Next, &QPushButton::clicked, this, [this] { Guarded([this] { GoNext(); }); });
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Finish, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_AddFolder, &QPushButton::clicked, this, [this] { Button_AddFolderClick(); });
    connect(Button_AddFiles, &QPushButton::clicked, this, [this] { Button_AddFilesClick(); });
    connect(Button_RemoveFolder, &QPushButton::clicked, this, [this] { Button_RemoveFolderClick(); });
    connect(Button_RemoveFiles, &QPushButton::clicked, this, [this] { Button_RemoveFilesClick(); });
    // Each input that CheckPage() looks at has to lead to UpdateButtons(), or Next would keep a
    // stale state until something else refreshed it.
    for (QListWidget* list : {List_Folders, List_Files})
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(Edit_OutputFolder, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // The junction choices matter only if schematics are converted, so the frame follows the check
    // box, and so does the demand for a number in the miter field.
    connect(Check_ConvertSchematics, &QCheckBox::toggled, this, [this](bool On) {
        Frame_Junctions->SetFrameEnabled(On);
        UpdateButtons();
    });
    connect(Frame_Junctions->Edit_MiterSize, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });

    // Without the start page the wizard opens on the list of files and folders, and
    // UpdateButtons() keeps Back from leading to the welcome page.
    const int first = FShowStartPage ? eSheet0 : eSheet1;
    Wizard_Pages->setCurrentIndex(first);
    // Nothing is connected to the page change itself, so the texts and button states of the first
    // page need this call, as after any other switch.
    EnterPage(first);
    Loaded();
}

TImportDDBForm::~TImportDDBForm() = default;

int TImportDDBForm::Page() const {
    return Wizard_Pages->currentIndex();
}

// MatchFixedString ignores case, so "D:/Work/" and "d:/work/" make one entry. A folder already
// listed is selected instead of added again; either way the second search finds an item, so
// first() has something to return.
void TImportDDBForm::AddFolder(const QString& Folder) {
    if (List_Folders->findItems(Folder, Qt::MatchFixedString).isEmpty()) List_Folders->addItem(Folder);
    List_Folders->findItems(Folder, Qt::MatchFixedString).first()->setSelected(true);
    UpdateButtons();
}

// Follows the same rule as AddFolder(), for the list of single files.
void TImportDDBForm::AddFile(const QString& File) {
    if (List_Files->findItems(File, Qt::MatchFixedString).isEmpty()) List_Files->addItem(File);
    List_Files->findItems(File, Qt::MatchFixedString).first()->setSelected(true);
    UpdateButtons();
}

void TImportDDBForm::Button_AddFolderClick() {
    const QString folder = RunBrowseForFolderDialog(QStringLiteral("Select Folder"), FLastFolder);
    // An empty result leaves both the list and the folder where the next browsing starts as they
    // were.
    if (folder.isEmpty()) return;
    FLastFolder = folder;
    AddFolder(FolderWithSlash(folder));
}

void TImportDDBForm::Button_AddFilesClick() {
    for (const QString& file :
         RunOpenFilesDialog(QStringLiteral("Open Marisk Oldbase design file"),
                            QStringLiteral("Marisk Oldbase design files (*.ddb)|*.ddb|All files (*.*)|*.*"),
                            QStringLiteral("ddb")))
        AddFile(file);
}

void TImportDDBForm::Button_RemoveFolderClick() {
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a separate
    // list of pointers, so the deletions do not disturb the loop over it. With both lists empty,
    // UpdateButtons() then disables Next.
    qDeleteAll(List_Folders->selectedItems());
    UpdateButtons();
}

void TImportDDBForm::Button_RemoveFilesClick() {
    qDeleteAll(List_Files->selectedItems());
    UpdateButtons();
}

void TImportDDBForm::Button_AbortClick() {
    // The click arrives while a run is handling pending events, so the run stands still until the
    // question is answered. Its next look at the flag then sees the answer, and a No lets it carry
    // on.
    gAbort = ConfirmNoYes(QStringLiteral("Do you really want abort current operation?"));
}

// Tells whether the current page holds enough to go on. It is asked after each edit to set Next
// and once more by GoNext(), so it must stay free of side effects. Pages without an entry here can
// be left at once.
bool TImportDDBForm::CheckPage() const {
    switch (Page()) {
    case eSheet1:
        return List_Folders->count() + List_Files->count() > 0;
    case eSheet2:
        return !Edit_OutputFolder->text().trimmed().isEmpty();
    case eSheet25:
        return !Check_ConvertSchematics->isChecked() || Frame_Junctions->MiterIsNumber();
    case eSheet5:
        for (int i = 0; i < Grid_Designs->topLevelItemCount(); ++i)
            if (Grid_Designs->topLevelItem(i)->checkState(0) == Qt::Checked) return true;
        return false;
    default:
        return true;
    }
}

void TImportDDBForm::UpdateButtons() {
    Button_RemoveFolder->setEnabled(!List_Folders->selectedItems().isEmpty());
    Button_RemoveFiles->setEnabled(!List_Files->selectedItems().isEmpty());
    // The Remove buttons above follow the selection at any time. The navigation buttons are left
    // alone during a run, which has disabled them; an event handled midway would otherwise switch
    // them on again.
    if (FBusy) return;
    const int page = Page();
    Button_Next->setEnabled(page < eSheet10 && CheckPage());
    // Back is off on the welcome page, on the file list when the start page is skipped, and on the
    // workspace page, because the page before that one is the import run.
    Button_Back->setEnabled(page > eSheet0 && page != eSheet9 && !(page == eSheet1 && !FShowStartPage));
    Button_Finish->setEnabled(page == eSheet10);
    Button_Cancel->setEnabled(true);
}

// Stores what the page being left holds into FDesigns, then moves on one page. The storing has to
// come first, because EnterPage() fills the next page from those designs.
void TImportDDBForm::GoNext() {
    const int page = Page();
    if (FBusy || page >= eSheet10 || !CheckPage()) return;
    // FillDesigns() adds one row for each design in the order of FDesigns, so the row number is
    // also the design's index. Sorting the grid would break that.
    if (page == eSheet5)
        for (int i = 0; i < Grid_Designs->topLevelItemCount() && i < int(FDesigns.size()); ++i)
            FDesigns[size_t(i)]->ImportFlag = Grid_Designs->topLevelItem(i)->checkState(0) == Qt::Checked;
    // The mappings must be in the folders before the projects are built from them. The summary
    // page then counts these projects, and RunImport() uses their number for its progress range.
    if (page == eSheet6) {
        ReadMapping();
        for (const auto& design : FDesigns)
            design->BuildProjects();
    }
    // The flag is written on all designs, not only on the chosen one, so coming back and choosing
    // differently replaces the earlier choice. With "Don't Open" the text is empty and no design
    // is flagged.
    if (page == eSheet9) {
        const QString chosen = Radio_OpenSelected->isChecked() && List_Workspaces->currentItem()
                                   ? List_Workspaces->currentItem()->text()
                                   : QString();
        for (const auto& design : FDesigns)
            design->OpenWorkspace = !chosen.isEmpty() && design->WorkspacePath == chosen;
    }
    Wizard_Pages->setCurrentIndex(page + 1);
    EnterPage(page + 1);
}

// Relies on the state of the Back button, so the rules in UpdateButtons() need no second copy
// here. Unlike GoNext() it stores nothing from the page being left; the grids are filled again
// from FDesigns when they are next entered.
void TImportDDBForm::GoBack() {
    const int page = Page();
    if (FBusy || !Button_Back->isEnabled()) return;
    // Back from the designs skips the analysis.
    const int to = page == eSheet5 ? eSheet3 : page - 1;
    Wizard_Pages->setCurrentIndex(to);
    EnterPage(to);
}

// Fills a page and sets its texts. Callers must have made it the current page first, because
// UpdateButtons() at the end and the queued runs ask Page(), not this parameter.
void TImportDDBForm::EnterPage(int Page) {
    Label_Caption->setText(QLatin1String(cPages[Page].Caption));
    Label_Instruction->setText(QLatin1String(cPages[Page].Instruction));
    switch (Page) {
    case eSheet2:
        // The stored settings are loaded once for three pages: the output folder here, the
        // schematic options and the project mapping options. Each entry to this page loads them
        // again, so edits on those pages last only once RunAnalysis() has saved them.
        FSettings.Load();
        // RunAnalysis() stores the folder with a closing slash, which cleanPath() takes off:
        // "D:/Out/" is shown as "D:/Out".
        Edit_OutputFolder->setText(
            QDir::cleanPath(FSettings.OutputBaseFolder.isEmpty() ? QString() : FSettings.OutputBaseFolder));
        if (FSettings.OutputBaseFolder.isEmpty()) Edit_OutputFolder->clear();
        Check_ConvertSchematics->setChecked(FSettings.TranslateSchematics);
        // The check box emits toggled only when its state changes. Starting unchecked with a
        // stored false, it would stay silent and leave the frame enabled, so the frame is set
        // directly.
        Frame_Junctions->SetFrameEnabled(FSettings.TranslateSchematics);
        (FSettings.ProjectMapping == eDDBProjectMapping_PerDDB ? Radio_PerDDB : Radio_PerFolder)
            ->setChecked(true);
        Check_IncludeAll->setChecked(FSettings.IncludeAllDocumentKinds);
        break;
    case eSheet25:
        WithJunctionSettings([this](const InterfacePtr<ISch_JunctionConvertSettings>& J) {
            Frame_Junctions->LoadFromSettings(J);
        });
        break;
    case eSheet4:
        // A zero timer lets this call and the click that led here finish before the long run
        // starts. Run directly, the analysis would switch to its next page from inside the
        // EnterPage() call for this one.
        QTimer::singleShot(0, this, [this] { Guarded([this] { RunAnalysis(); }); });
        break;
    case eSheet5:
        FillDesigns();
        break;
    case eSheet6:
        FillMapping();
        break;
    case eSheet7:
        FillSummary();
        break;
    case eSheet8:
        // Queued for the same reason as the analysis.
        QTimer::singleShot(0, this, [this] { Guarded([this] { RunImport(); }); });
        break;
    case eSheet9:
        FillWorkspaces();
        break;
    default:
        break;
    }
    UpdateButtons();
}

// The caption picks the label. "Current DDB:" puts the bare text on the first one; any other
// caption goes on the second together with its text, so "Creating Project:" and "Main" show as
// "Creating Project: Main". Handling events afterwards repaints the labels and lets an Abort click
// through between two looks at the flag.
void TImportDDBForm::ShowStatus(const QString& Caption, const QString& Text) {
    if (Caption == QLatin1String("Current DDB:"))
        Label_CurrentDDB->setText(Text);
    else
        Label_CurrentProject->setText(Caption + u' ' + Text);
    QCoreApplication::processEvents();
}

// Saves the options of the earlier pages, gathers the DDB paths, and creates and scans a design
// for each. It ends on the design page, or on the import options if the user aborted.
void TImportDDBForm::RunAnalysis() {
    // The call comes from a timer, so the page is checked again on arrival, and a run already
    // going is not entered a second time.
    if (Page() != eSheet4 || FBusy) return;
    FBusy = true;
    for (QPushButton* b : {Button_Back, Button_Next, Button_Cancel, Button_Finish})
        b->setEnabled(false);
    THourGlass busy;
    gAbort = false;
    // A relative entry is resolved against the current directory now, so the saved setting does
    // not depend on where a later session starts. The closing slash is needed because sub-folder
    // names are appended directly below.
    FSettings.OutputBaseFolder =
        FolderWithSlash(QFileInfo(Edit_OutputFolder->text().trimmed()).absoluteFilePath());
    FSettings.TranslateSchematics = Check_ConvertSchematics->isChecked();
    WithJunctionSettings(
        [this](const InterfacePtr<ISch_JunctionConvertSettings>& J) { Frame_Junctions->SaveToSettings(J); });
    FSettings.ProjectMapping =
        Radio_PerDDB->isChecked() ? eDDBProjectMapping_PerDDB : eDDBProjectMapping_PerFolder;
    FSettings.IncludeAllDocumentKinds = Check_IncludeAll->isChecked();
    FSettings.Save();

    // FMappedFolders still points into the folders of the old designs, so its entries must not be
    // used from here until FillMapping() has rebuilt them. ReadMapping() runs only on leaving the
    // mapping page, which is refilled on entry.
    FDesigns.clear();
    std::vector<std::pair<QString, QString>> found; // path, base folder
    const bool oneFolder = List_Folders->count() == 1 && List_Files->count() == 0;
    for (int i = 0; i < List_Folders->count(); ++i) {
        // cleanPath() takes off the closing slash of the list entry. With it, absolutePath() below
        // would return the folder itself and not its parent.
        const QString folder = QDir::cleanPath(List_Folders->item(i)->text());
        QStringList files;
        CollectDDBs(folder, files);
        // The base decides how much of the source path is repeated in the output. Take
        // D:/Work/In/Sub/A.ddb with output D:/Out/. If D:/Work/In is the only entry, the result is
        // D:/Out/Sub/A/. With further entries the base is the parent, giving D:/Out/In/Sub/A/, so
        // the name of each listed folder shows in its results.
        const QString base = oneFolder ? folder : QFileInfo(folder).absolutePath();
        for (const QString& file : files)
            found.emplace_back(file, base);
    }
    for (int i = 0; i < List_Files->count(); ++i) {
        const QString file = List_Files->item(i)->text();
        // A file listed singly has its own folder as base, so its output goes directly below the
        // output folder.
        found.emplace_back(file, QFileInfo(file).absolutePath());
    }
    Progress_Analyze->setRange(1, std::max<int>(1, int(found.size())));
    TDDBImportHost host;
    host.Aborted = AbortRequested;
    for (const auto& [path, base] : found) {
        // This loop looks at the flag between designs, so an abort stops it before the next DDB.
        if (AbortRequested()) break;
        // Each design gets its own copy of the settings, because its output folder differs while
        // FSettings keeps the common one.
        TDDBDesignOutputSettings settings = FSettings;
        // A DDB lying directly in its base folder gives ".", which is dropped to keep a "./" out
        // of the output path.
        QString relative = QDir(base).relativeFilePath(QFileInfo(path).absolutePath());
        if (relative == QLatin1String(".")) relative.clear();
        // Only the last extension is dropped from the name: "Board.v2.ddb" is extracted into
        // "Board.v2/".
        settings.OutputBaseFolder = FSettings.OutputBaseFolder +
                                    (relative.isEmpty() ? QString() : FolderWithSlash(relative)) +
                                    QFileInfo(path).completeBaseName().trimmed() + u'/';
        FDesigns.push_back(CreateDDBDesignInfo(path, settings));
        Label_AnalyzeFolder->setText(QFileInfo(path).absolutePath());
        Label_AnalyzeDDB->setText(path);
        FDesigns.back()->Scan();
        FDesigns.back()->ClassifyFolders();
        Progress_Analyze->setValue(Progress_Analyze->value() + 1);
    }
    // Must be cleared before EnterPage() below, or UpdateButtons() would return early and leave
    // the navigation buttons disabled on the next page.
    FBusy = false;
    // Problems are collected and shown in one box after the loop, so one bad DDB does not hold up
    // the others. Its design stays in FDesigns.
    QStringList problems;
    for (const auto& design : FDesigns)
        if (!design->ScanProblem.isEmpty()) problems << design->ScanProblem;
    if (!problems.isEmpty())
        ShowError(problems.join(QStringLiteral("\r\n\r\n")), QStringLiteral("Import Design Database"));
    // An abort returns to the import options. Next from there starts a new analysis, which drops
    // the designs scanned so far.
    const int next = gAbort ? eSheet3 : eSheet5;
    Wizard_Pages->setCurrentIndex(next);
    EnterPage(next);
}

void TImportDDBForm::FillDesigns() {
    // Without the block each new tick would emit itemChanged and run UpdateButtons() on a
    // half-filled grid. EnterPage() calls it once when the grid is complete.
    QSignalBlocker block(Grid_Designs);
    Grid_Designs->clear();
    for (const auto& design : FDesigns) {
        auto* row = new QTreeWidgetItem(Grid_Designs, {QFileInfo(design->FileName).fileName(),
                                                       QFileInfo(design->FileName).absolutePath()});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, design->ImportFlag ? Qt::Checked : Qt::Unchecked);
    }
}

// Adds a row for the folder and, by recursion, rows for its sub-folders below it. A null Parent
// makes a top-level row. Caption is used only with Top set, where the DDB's file name stands in
// for the folder name.
void TImportDDBForm::AddFolderRows(QTreeWidgetItem* Parent, TDDBFolderInfo& Folder, bool Top,
                                   const QString& Caption) {
    auto* row = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Grid_Mapping);
    QString name = Folder.Name;
    // The last character of the name is cut before the part after the last slash is taken:
    // "Docs/Sheets/" becomes "Docs/Sheets" and is shown as "Sheets". Without the cut that part
    // would be empty.
    name.chop(1);
    row->setText(cSourceColumn, Top ? Caption : name.section(u'/', -1));
    row->setText(cContainsColumn, DDBContainsText(Folder.Contains));
    // Read-only columns drawn between the window's text and its background.
    const QPalette palette = Grid_Mapping->palette();
    const QColor text = palette.color(QPalette::Text), window = palette.color(QPalette::Base);
    // The mix is 40 percent text and 60 percent background for each channel. Black on white gives
    // 0 * 0.4 + 255 * 0.6 = 153, a mid grey, and a dark palette works in the same way.
    const QColor muted(int(text.red() * 0.4 + window.red() * 0.6),
                       int(text.green() * 0.4 + window.green() * 0.6),
                       int(text.blue() * 0.4 + window.blue() * 0.6));
    row->setForeground(cSourceColumn, muted);
    row->setForeground(cContainsColumn, muted);
    auto* mapping = new QComboBox(Grid_Mapping);
    // The entries are added in the order of the mapping values 0 to 4, so the folder's value can
    // serve as the index. ReadMapping() has the same bound, and the two must change together.
    for (uint8_t m = 0; m < 5; ++m)
        mapping->addItem(DDBMappingText(m));
    mapping->setCurrentIndex(Folder.Mapping);
    mapping->setObjectName(QStringLiteral("Mapping_") + Folder.Name);
    Grid_Mapping->setItemWidget(row, cMappingColumn, mapping);
    auto* documents = new QComboBox(Grid_Mapping);
    documents->addItems({QStringLiteral("Marisk"), QStringLiteral("All")});
    // The index follows the order of the two texts above. ReadMapping() compares with the text
    // "All", so renaming that entry means changing it there too.
    documents->setCurrentIndex(Folder.Settings.IncludeAllDocumentKinds ? 1 : 0);
    Grid_Mapping->setItemWidget(row, cDocumentsColumn, documents);
    // The row keeps the position of its folder in FMappedFolders, which is how ReadMapping() finds
    // the folder again. The pointers are not owned and depend on FDesigns staying as it is.
    FMappedFolders.push_back(&Folder);
    row->setData(cSourceColumn, Qt::UserRole, int(FMappedFolders.size() - 1));
    for (const auto& sub : Folder.SubFolders)
        AddFolderRows(row, *sub, false, QString());
}

void TImportDDBForm::FillMapping() {
    // Rows and FMappedFolders are cleared together, since the rows hold positions in that vector.
    // Designs that are not ticked, or have no root folder, get no rows and keep the mappings they
    // have.
    Grid_Mapping->clear();
    FMappedFolders.clear();
    for (const auto& design : FDesigns)
        if (design->ImportFlag && design->RootFolder)
            AddFolderRows(nullptr, *design->RootFolder, true, QFileInfo(design->FileName).fileName());
    Grid_Mapping->expandAll();
}

// Carries the choices of the combo boxes back into the folders, row by row with all sub-rows.
// GoNext() calls it before the projects are built.
void TImportDDBForm::ReadMapping() {
    // The lambda calls itself for the child rows, so it needs a named std::function that it can
    // capture by reference.
    const std::function<void(QTreeWidgetItem*)> read = [&](QTreeWidgetItem* Row) {
        const int index = Row->data(cSourceColumn, Qt::UserRole).toInt();
        TDDBFolderInfo& folder = *FMappedFolders.at(size_t(index));
        // The choice is recognised by its text, compared with the same five texts that filled the
        // box. If none matches, the folder keeps its mapping.
        if (auto* mapping = qobject_cast<QComboBox*>(Grid_Mapping->itemWidget(Row, cMappingColumn)))
            for (uint8_t m = 0; m < 5; ++m)
                if (mapping->currentText().compare(DDBMappingText(m), Qt::CaseInsensitive) == 0)
                    folder.Mapping = m;
        if (auto* documents = qobject_cast<QComboBox*>(Grid_Mapping->itemWidget(Row, cDocumentsColumn)))
            folder.Settings.IncludeAllDocumentKinds = documents->currentText() == QLatin1String("All");
        for (int i = 0; i < Row->childCount(); ++i)
            read(Row->child(i));
    };
    for (int i = 0; i < Grid_Mapping->topLevelItemCount(); ++i)
        read(Grid_Mapping->topLevelItem(i));
}

// Counts what the ticked designs will produce, from the projects built when the mapping page was
// left. Each ticked design stands for one workspace.
void TImportDDBForm::FillSummary() {
    int workspaces = 0, pcb = 0, packages = 0, other = 0;
    for (const auto& design : FDesigns) {
        if (!design->ImportFlag) continue;
        ++workspaces;
        for (const auto& project : design->Projects) {
            const uint8_t kind = project->ResolvedKind();
            (kind == eDDBProject_Pcb ? pcb : kind == eDDBProject_LibraryPackage ? packages : other)++;
        }
    }
    QStringList lines{
        QStringLiteral("Varnox Designer has found %1 DDB designs to import.").arg(FDesigns.size()),
        QStringLiteral("The following files will be created by the import process:")};
    // Kinds with a count of zero get no line.
    const auto line = [&](int Count, const QString& Text) {
        if (Count > 0) lines << QStringLiteral("    %1 %2").arg(Count).arg(Text);
    };
    line(workspaces, QStringLiteral("Workspaces"));
    line(pcb, QStringLiteral("PCB Projects"));
    line(packages, QStringLiteral("Integrated Library Packages"));
    // "Other" makes sense only next to another kind. Two such projects alone read "2 Projects";
    // beside one PCB project they read "2 Other Projects".
    line(other, pcb + packages == 0 ? QStringLiteral("Projects") : QStringLiteral("Other Projects"));
    Label_Summary->setText(lines.join(u'\n'));
}

// Imports the designs one after another with the editor's questions switched off, then shows the
// workspaces, or returns to the summary after an abort.
void TImportDDBForm::RunImport() {
    if (Page() != eSheet8 || FBusy) return;
    FBusy = true;
    for (QPushButton* b : {Button_Back, Button_Next, Button_Cancel, Button_Finish})
        b->setEnabled(false);
    THourGlass busy;
    // A ticked design counts as at least one step: designs with 3 and 0 projects give a total of
    // 4.
    int total = 0;
    for (const auto& design : FDesigns)
        if (design->ImportFlag) total += std::max<int>(1, int(design->Projects.size()));
    // QProgressBar takes a range of 0 to 0 as a busy indicator without a value, so the upper end
    // is kept at 1 or more.
    Progress_Import->setRange(0, std::max(1, total));
    // The editor converts without asking while the import runs.
    bool batch = false, dialog = false;
    // The editor's own values are remembered before they are changed, for restore to put back. If
    // the settings are not available, nothing is changed here.
    WithJunctionSettings([&](const InterfacePtr<ISch_JunctionConvertSettings>& J) {
        batch = J->GetBatchMode();
        dialog = J->GetShowDialog();
        J->SetBatchMode(true);
        J->SetShowDialog(false);
    });
    // Has to run on both ways out, after the loop and in the catch block. Otherwise the editor
    // would stay in batch mode with its dialog off after the wizard has gone. It fetches the
    // settings anew and does not hold on to them during the import.
    const auto restore = [&] {
        WithJunctionSettings([&](const InterfacePtr<ISch_JunctionConvertSettings>& J) {
            J->SetShowDialog(dialog);
            J->SetBatchMode(batch);
        });
    };
    gAbort = false;
    TDDBImportHost host;
    host.Aborted = AbortRequested;
    // The bar advances by one on each "Creating Project:" status and on no other. The caption is
    // compared literally, so it has to match the text the import reports.
    host.ShowStatus = [this](const QString& Caption, const QString& Text) {
        ShowStatus(Caption, Text);
        if (Caption == QLatin1String("Creating Project:"))
            Progress_Import->setValue(Progress_Import->value() + 1);
    };
    try {
        // The flag is looked at before each design. Import() is called for the unticked ones as
        // well, while the command to close everything follows only a ticked one, before the next
        // design begins.
        for (const auto& design : FDesigns) {
            if (AbortRequested()) break;
            design->Import(host);
            if (design->ImportFlag)
                RunDDBProcess(QStringLiteral("Atlasdesk:CloseObject"), QStringLiteral("ObjectKind=All"));
        }
    } catch (...) {
        // The editor's settings and FBusy are put right before the exception goes on to Guarded(),
        // whose error box lets the user act again.
        restore();
        FBusy = false;
        throw;
    }
    restore();
    RunDDBProcess(QStringLiteral("Client:CustomizeResources"),
                  QStringLiteral("ObjectKind=Panel|Action=Show|Id=Messages"));
    // As after the analysis, this has to precede EnterPage() so that the buttons are set for the
    // new page.
    FBusy = false;
    // After an abort the wizard is back on the summary, where Next starts the import again from
    // the first design.
    const int next = gAbort ? eSheet7 : eSheet9;
    Wizard_Pages->setCurrentIndex(next);
    EnterPage(next);
}

// Offers the workspace paths the import has left in the ticked designs; a design without one is
// passed over.
void TImportDDBForm::FillWorkspaces() {
    List_Workspaces->clear();
    for (const auto& design : FDesigns)
        if (design->ImportFlag && !design->WorkspacePath.isEmpty())
            List_Workspaces->addItem(design->WorkspacePath);
    // With nothing to open, "Don't Open" is checked and the other choice is disabled, so the page
    // can still be left with Next.
    const bool any = List_Workspaces->count() > 0;
    Radio_OpenSelected->setEnabled(any);
    (any ? Radio_OpenSelected : Radio_DontOpen)->setChecked(true);
    // The handler of Radio_OpenSelected runs only when that button changes state, so the list is
    // set here for the case where it does not.
    List_Workspaces->setEnabled(any);
    if (any) List_Workspaces->setCurrentRow(0);
}

// GoNext() flags designs by comparing with one chosen path, so the first flagged design is enough.
// An empty result means that nothing is to be opened.
QString TImportDDBForm::WorkspaceToOpen() const {
    for (const auto& design : FDesigns)
        if (design->OpenWorkspace) return design->WorkspacePath;
    return QString();
}

// Goes by the document kind reported for each path, ignoring case. One DDB among other files is
// enough, and an empty list gives false.
bool ContainsDDBFile(const QStringList& Paths) {
    for (const QString& path : Paths)
        if (GetDocumentKindOfFile(path).compare(QLatin1String("DDB"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Returns true only when the dialog ends with mrOk, whether or not a workspace is opened
// afterwards. It returns false if the user declines to close the open documents, if something
// stays open, or if the dialog ends in another way.
bool RunDDBImportWizard(const QStringList& Paths, bool ShowStartPage) {
    if (SomethingIsOpen()) {
        if (!ConfirmNoYes(
                QStringLiteral("Current documents and projects must be closed before importing DDB(s).\r"
                               "Do you want to close them now?")))
            return false;
        RunDDBProcess(QStringLiteral("Atlasdesk:CloseObject"), QStringLiteral("ObjectKind=All"));
        // The state is checked again, because documents may still be open after the close command.
        if (SomethingIsOpen()) {
            ShowWarning(QStringLiteral("Could not close all documents. Import aborted."));
            return false;
        }
    }
    TImportDDBForm form(ShowStartPage);
    for (const QString& path : Paths) {
        // A closing slash is what marks a path as a folder. A folder passed without one would land
        // in the list of single files.
        if (path.endsWith(u'/'))
            form.AddFolder(path);
        else
            form.AddFile(path);
    }
    // The schematic server is started before the dialog runs, because the junction page, the
    // analysis and the import all ask it for its settings. Constructing the form first does no
    // harm: it enters only the welcome page or the file list, and neither needs the server.
    if (const InterfacePtr<IClient> client = Client()) client->StartServer(QStringLiteral("SCH"));
    if (form.ShowModal() != mrOk) return false;
    const QString workspace = form.WorkspaceToOpen();
    // Choosing not to open anything still counts as a completed import.
    if (workspace.isEmpty()) return true;
    if (const InterfacePtr<IClient> client = Client())
        client->OpenDocument(client->GetDocumentKindFromDocumentPath(workspace), workspace);
    return true;
}

} // namespace atlasdesk
