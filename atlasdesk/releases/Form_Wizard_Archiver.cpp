/*
 * Lets the user choose what to pack into a zip, pick the files and build the package, on four
 * wizard pages laid over a TArchiver that does the packing. InitFromPackager sets the controls
 * from the archiver and ReadOptions writes them back; the archiver holds the shared state.
 * PageChangeAllowed checks the page being left and prepares the one being entered: it enables
 * options, collects files or builds the package. The rows of the file list refer to the archiver's
 * items by position, so list and items have to be refreshed together. Two small condition classes
 * decide which options make sense for a project, its tree or the workspace.
 */
#include "atlasdesk/releases/Form_Wizard_Archiver.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItem>
#include <QVBoxLayout>

#include "atlasdesk/releases/Archiver.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/images/RT_Images.h"
#include "rtl/util/RT_Dates.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Pairs of a shown text and a pattern, with "|" as the separator throughout.
const QString cZipFilter = QStringLiteral("Zip Archive (*.zip)|*.zip|All Files (*.*)|*.*");
const QString cZipTitle = QStringLiteral("Zip Archive File");
// Cell texts of the "Package" column. ListFiles and SetIncluded write them, and MakePackage reads
// them back, ignoring case.
const QString cTrue = QStringLiteral("True");
const QString cFalse = QStringLiteral("False");
// Columns of the file list, by absolute index.
constexpr int cColumnPackage = 0;
// This column has no caption and no text; ListFiles stores an image number in its cells.
constexpr int cColumnImage = 1;
constexpr int cColumnFileName = 2;
// The numbers follow the order in which BuildFilesPage creates the columns and ListFiles passes
// the cell texts. The greying loop runs from the first constant to this one, so they must stay
// without gaps.
constexpr int cColumnPathInZip = 3;
// Projects nest only so deep; a tree that loops back stops there.
constexpr int cMaxTreeDepth = 64;

// Compares the interface pointers themselves, not paths or names. A missing workspace or project
// counts as "no".
bool IsFreeDocuments(IWorkspace* Workspace, IProject* Project) {
    if (!Workspace || !Project) return false;
    const InterfacePtr<IProject> free = Workspace->DM_FreeDocumentsProject();
    return free && free.Get() == Project;
}

template <class T> T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

// Qt makes radio buttons with the same parent exclude each other, so Parent decides which buttons
// form one choice. Parent must have a layout.
QRadioButton* Radio(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* radio = Named(new QRadioButton(Caption, Parent), Name);
    Parent->layout()->addWidget(radio);
    return radio;
}

QCheckBox* Check(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* check = Named(new QCheckBox(Caption, Parent), Name);
    Parent->layout()->addWidget(check);
    return check;
}

// Gives each group a layout of its own, which Radio and Check need, and a separate parent, which
// keeps its radio buttons independent of those in other groups.
TXPGroupBox* Group(QWidget* Page, const char* Name, const QString& Caption) {
    auto* group = Named(new TXPGroupBox(Page), Name);
    group->SetCaption(Caption);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(10, 18, 10, 6);
    layout->setSpacing(2);
    Page->layout()->addWidget(group);
    return group;
}

// The path column: no drive and no leading "/".
QString ShownPathInZip(const QString& PathInZip) {
    // Works on a copy for display; the item keeps its own path. The loop takes off every leading
    // slash, so "//lib/a.txt" would be shown as "lib/a.txt".
    QString shown = PathLessDrive(PathInZip);
    while (shown.startsWith(u'/'))
        shown.remove(0, 1);
    return shown;
}

} // namespace

// ---------------------------------------------------------------- project conditions

TAbstractProjectCondition::TAbstractProjectCondition(InterfacePtr<IWorkspace> Workspace)
    : FWorkspace(std::move(Workspace)) {}

TAbstractProjectCondition::~TAbstractProjectCondition() = default;

// Starts the walk at depth 0; the depth is counted by the recursive method alone.
bool TAbstractProjectCondition::HoldsForTree(IProject* Project) {
    return HoldsForTreeOnce(Project, 0);
}

// Tests the project itself first and then goes down through its sub-projects, stopping at the
// first one that meets the condition.
bool TAbstractProjectCondition::HoldsForTreeOnce(IProject* Project, int Depth) {
    if (HoldsFor(Project)) return true;
    // The limit ends a walk through projects that own each other. A project at depth 64 is still
    // tested by the line above, but its sub-projects are not.
    if (!FWorkspace || !Project || Depth >= cMaxTreeDepth) return false;
    for (int i = 0; i < Project->DM_OwnedProjectCount(); ++i) {
        // An owned entry only supplies the path; the project to test is looked up in the workspace
        // by that path. Entries for which the lookup gives nothing are passed over.
        const InterfacePtr<IProject> owned = Project->DM_OwnedProjects(i);
        const InterfacePtr<IProject> sub =
            owned ? FWorkspace->DM_GetProjectFromPath(owned->DM_ProjectFullPath()) : nullptr;
        if (sub && HoldsForTreeOnce(sub.Get(), Depth + 1)) return true;
    }
    return false;
}

// Looks at the workspace's own project list without descending into sub-projects. An empty list or
// a missing workspace gives false.
bool TAbstractProjectCondition::HoldsForWorkspace() {
    if (!FWorkspace) return false;
    for (int i = 0; i < FWorkspace->DM_ProjectCount(); ++i)
        if (const InterfacePtr<IProject> project = FWorkspace->DM_Projects(i);
            project && HoldsFor(project.Get()))
            return true;
    return false;
}

bool TProjectConditionHasOuputDirectory::HoldsFor(IProject* Project) {
    if (!Project) return false;
    const QString output = Project->DM_GetOutputPath();
    // A configured path is not enough: the folder has to exist on disk, otherwise there is nothing
    // to add to the package.
    return !output.isEmpty() && QFileInfo(output).isDir();
}

TProjectConditionHasFilesOnDifferentDrive::TProjectConditionHasFilesOnDifferentDrive(
    InterfacePtr<IWorkspace> Workspace, TArchiver* Packager)
    : TAbstractProjectCondition(std::move(Workspace))
    , FPackager(Packager) {}

bool TProjectConditionHasFilesOnDifferentDrive::HoldsFor(IProject* Project) {
    // The null tests come first because the later terms use these pointers. The free documents
    // project is left out before the packager is asked.
    return Project && FPackager && FWorkspace && !IsFreeDocuments(FWorkspace.Get(), Project) &&
           FPackager->HasDocumentsOnOtherDrive(Project);
}

// ---------------------------------------------------------------- the wizard

TWizardArchiver::TWizardArchiver(TArchiver& Packager, QWidget* Owner)
    : TWizardDialog(Owner)
    , FPackager(Packager)
    , FWorkspace(Packager.TheWorkspace()) {
    // The packager is held by reference and must outlive the dialog. The controls get their values
    // later, in InitFromPackager.
    setWindowTitle(QStringLiteral("Project Packager"));
    resize(660, 620);
    FWizard = Named(new TXPWizard(this), "Wizard");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FWizard);
    FPages = Named(new TXPPageControl(this), "PageControl");
    // Names and captions follow the order of the ePage_ values, by which the pages are fetched
    // below.
    const char* pageNames[] = {"TabSheet_Start", "TabSheet_Options", "TabSheet_SelectFiles",
                               "TabSheet_Finish"};
    const QString pageCaptions[] = {QStringLiteral("Package Target"), QStringLiteral("Package Options"),
                                    QStringLiteral("Select Files"), QStringLiteral("Finish")};
    // Each page gets its layout here, before the builders run, because they add their widgets
    // through Page->layout().
    for (int i = 0; i < 4; ++i) {
        TXPTabSheet* page = Named(FPages->AddPage(pageCaptions[i]), pageNames[i]);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(16, 12, 16, 12);
    }
    BuildStartPage(FPages->Pages(ePage_Start));
    BuildOptionsPage(FPages->Pages(ePage_Options));
    BuildFilesPage(FPages->Pages(ePage_Files));
    BuildFinishPage(FPages->Pages(ePage_Finish));
    // Headings and then instructions, one for each page in the same order.
    FWizard->SetPageCaptions({QStringLiteral("Project Packager"), QStringLiteral("Package Options"),
                              QStringLiteral("Select Files to Package"),
                              QStringLiteral("Packaging Complete")});
    FWizard->SetPageInstructions({QStringLiteral("Select the package target"),
                                  QStringLiteral("Choose the zip file and what goes into it."),
                                  QStringLiteral("Check the files to include in the package."),
                                  QStringLiteral("The package has been written.")});
    // Without pictures of its own the band takes its standard height.
    FWizard->SetCaptionImages(nullptr);
    FWizard->SetPageControl(FPages);
    // NewPage goes through by reference, so a refused move can be turned back to the old page.
    FWizard->OnPageChanging = [this](int OldPage, int& NewPage) { WizardPageChanging(OldPage, NewPage); };
    // Both buttons close through done of this class, so the copy folders are removed either way.
    FWizard->OnCancelClick = [this] { done(mrCancel); };
    FWizard->OnFinshClick = [this] { done(mrOk); };
    Loaded();
}

TWizardArchiver::~TWizardArchiver() = default;

void TWizardArchiver::BuildStartPage(QWidget* Page) {
    Page->layout()->addWidget(
        Named(new QLabel(QStringLiteral("Select the package target"), Page), "Label_Target"));
    // The three buttons share the page as parent and so form one choice. Their captions are
    // completed with the project's file name in InitFromPackager.
    FRadioProject = Radio(Page, "RadioButton_Project", QStringLiteral("Package focused &project"));
    FRadioWorkspace = Radio(Page, "RadioButton_Workspace", QStringLiteral("Package &workspace"));
    FRadioTree = Radio(Page, "RadioButton_ProjectTree",
                       QStringLiteral("Package focused project &tree, starting from the focused project"));
    static_cast<QVBoxLayout*>(Page->layout())->addStretch();
}

void TWizardArchiver::BuildOptionsPage(QWidget* Page) {
    TXPGroupBox* name = Group(Page, "GroupBox_ZipFileName", QStringLiteral("Zip File Name"));
    FZipFileName = Named(new TXPFileNameEdit(name), "Edit_ZipFileName");
    FZipFileName->DefaultExt = QStringLiteral("zip");
    FZipFileName->Filter = cZipFilter;
    FZipFileName->Title = cZipTitle;
    // The button beside the edit is handled by BrowseZipFileName, which opens a save dialog with
    // the same title and filter.
    FZipFileName->UseSaveDialog = true;
    FZipFileName->OnButtonClick = [this](QObject*) { BrowseZipFileName(); };
    name->layout()->addWidget(FZipFileName);
    TXPGroupBox* generated = Group(Page, "GroupBox_GeneratedFiles", QStringLiteral("Generated Files"));
    // Each pair of radio buttons sits in its own group box. Placed directly on the page, all of
    // them would exclude one another, and the user could choose only one option in total.
    FIncludeGenerated = Radio(generated, "RadioButton_IncludeGenerated",
                              QStringLiteral("Include (only if on the same drive as the owner project)"));
    FExcludeGenerated = Radio(generated, "RadioButton_ExcludeGenerated", QStringLiteral("Do not include"));
    TXPGroupBox* folders = Group(Page, "GroupBox_Directories", QStringLiteral("Directories in Zip File"));
    FDriveRelative =
        Radio(folders, "RadioButton_DriveRelative", QStringLiteral("Use relative path to file drive"));
    FCommonParent =
        Radio(folders, "RadioButton_CommonParent",
              QStringLiteral("Use relative paths to common parent directory of all files packaged"));
    TXPGroupBox* drives = Group(Page, "GroupBox_DifferentDrive", QStringLiteral("Files on Different Drive"));
    // This button and its counterpart are enabled and disabled together in EnableOptions.
    FCopyOtherDrive = Radio(drives, "RadioButton_CopyOtherDrive",
                            QStringLiteral("Include a plain copy of the file in a project sub-directory (The "
                                           "project is NOT modifed to reference the copied files)"));
    FSkipOtherDrive = Radio(drives, "RadioButton_SkipOtherDrive", QStringLiteral("Do not include"));
    TXPGroupBox* more = Group(Page, "GroupBox_Additional", QStringLiteral("Additional Items to Include"));
    // EnableOptions disables and unticks this box when no output folder exists for the chosen
    // target.
    FOutputFolder =
        Check(more, "CheckBox_OutputFolder",
              QStringLiteral("Output folder and all sub-folders (only if on the same drive as the project)"));
    FHistory = Check(more, "CheckBox_History",
                     QStringLiteral("History files (only if not using global repository)"));
    FEdif = Check(more, "CheckBox_EDIF", QStringLiteral("EDIF Files"));
    static_cast<QVBoxLayout*>(Page->layout())->addStretch();
}

void TWizardArchiver::BuildFilesPage(QWidget* Page) {
    FFiles = Named(new TXPTreeList(Page), "TreeList_Files");
    // The one column left editable; the others are set to read-only below.
    FFiles->CreateColumn(QStringLiteral("Column_Package"), QStringLiteral("Package"))->SetWidth(64);
    TXPTreeListColumn* image = FFiles->CreateColumn(QStringLiteral("Column_Image"), QString());
    image->SetWidth(24);
    image->ReadOnly = true;
    TXPTreeListColumn* fileName =
        FFiles->CreateColumn(QStringLiteral("Column_FileName"), QStringLiteral("File Name"));
    fileName->SetWidth(180);
    fileName->ReadOnly = true;
    TXPTreeListColumn* path =
        FFiles->CreateColumn(QStringLiteral("Column_PathInZip"), QStringLiteral("Path in Zip File"));
    path->SetWidth(320);
    path->ReadOnly = true;
    // Editing is needed for the "Package" cells, and multiple selection for the menu commands that
    // work on the selected rows.
    FFiles->SetOptions(TdxTreeListOptions{aoColumnSizing, aoEditing, aoMultiSelect});
    FFiles->SelectionDrawStyle = sdsDefault;
    FFiles->setRootIsDecorated(false);
    // Only a file the packager may take or leave has a "Package" cell to change.
    FFiles->OnCanChangeCellContents = [this](TXPTreeList*, TdxTreeListNode* Node, TXPTreeListColumn* Column,
                                             bool& Allow) {
        // The node's number is a position in the packager's items. A missing node becomes -1 and
        // fails the range test, so the items are not touched.
        const int64_t index = Node ? FFiles->NodeData(Node) : -1;
        Allow = Column && Column->Index() == cColumnPackage && index >= 0 &&
                size_t(index) < FPackager.Items.size() && FPackager.Items[size_t(index)]->Selectable;
    };
    Page->layout()->addWidget(FFiles);
    FPopup = Named(new QMenu(this), "PopupMenu_Files");
    // The first two commands act on the selected rows and the last two on all rows, but each of
    // them leaves alone the files that can't be chosen.
    FPopup->addAction(QStringLiteral("&Include selected in package"), [this] { IncludeSelected(true); });
    FPopup->addAction(QStringLiteral("&Exclude selected from package"), [this] { IncludeSelected(false); });
    FPopup->addSeparator();
    FPopup->addAction(QStringLiteral("Include All"), [this] { IncludeAll(true); });
    FPopup->addAction(QStringLiteral("Exclude All"), [this] { IncludeAll(false); });
    FFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is relative to the list's viewport and has to be turned into screen
    // coordinates, which popup expects.
    connect(FFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { FPopup->popup(FFiles->viewport()->mapToGlobal(At)); });
}

void TWizardArchiver::BuildFinishPage(QWidget* Page) {
    FCompleteLabel = Named(new QLabel(QStringLiteral("Packaging Complete"), Page), "Label_Complete");
    QFont bold = FCompleteLabel->font();
    bold.setBold(true);
    FCompleteLabel->setFont(bold);
    Page->layout()->addWidget(FCompleteLabel);
    // Stays empty until MakePackage has built the package and writes its location here.
    FMemo = Named(new QPlainTextEdit(Page), "Memo_Result");
    FMemo->setReadOnly(true);
    FMemo->setMaximumHeight(60);
    Page->layout()->addWidget(FMemo);
    FPackagedLabel = Named(new QLabel(QStringLiteral("Packaged Files"), Page), "Label_PackagedFiles");
    Page->layout()->addWidget(FPackagedLabel);
    FPackaged = Named(new QListWidget(Page), "ListBox_PackagedFiles");
    Page->layout()->addWidget(FPackaged);
}

// Asks the workspace anew on each call and gives null without a workspace or a focused project, so
// callers test the result.
InterfacePtr<IProject> TWizardArchiver::FocusedProject() const {
    return FWorkspace ? FWorkspace->DM_FocusedProject() : nullptr;
}

void TWizardArchiver::InitFromPackager(TArchiver& Packager) {
    const InterfacePtr<IProject> focused = FocusedProject();
    // Without a focused project there is no name to propose, and the controls stay as they were
    // built.
    if (!focused) return;
    FRadioProject->setChecked(Packager.Target == TArchiver::eTarget_Project);
    FRadioTree->setChecked(Packager.Target == TArchiver::eTarget_ProjectTree);
    FRadioWorkspace->setChecked(Packager.Target == TArchiver::eTarget_Workspace);
    (Packager.IncludeGeneratedFiles ? FIncludeGenerated : FExcludeGenerated)->setChecked(true);
    (Packager.DriveRelativePaths ? FDriveRelative : FCommonParent)->setChecked(true);
    (Packager.CopyOtherDriveFiles ? FCopyOtherDrive : FSkipOtherDrive)->setChecked(true);
    FOutputFolder->setChecked(Packager.IncludeOutputFolder);
    FHistory->setChecked(Packager.IncludeHistory);
    FEdif->setChecked(Packager.IncludeEDIF);

    // Proposes a zip file named after the project with a time stamp. For /work/Amp.prj the result
    // is /work/Amp (stamp).zip, where "stamp" is the current date and time.
    const QString projectPath = focused->DM_ProjectFullPath();
    const QFileInfo project(projectPath);
    QString folder = project.absolutePath();
    const QFileInfo last(Packager.ZipFileName);
    // The folder of the last package is used again only if its name had a folder and it was made
    // for this same project, ignoring case. Otherwise the project's own folder is proposed.
    if (!Packager.ZipFileName.isEmpty() && Packager.ZipFileName.contains(u'/') &&
        Packager.FocusedProjectPath.compare(projectPath, Qt::CaseInsensitive) == 0)
        folder = last.absolutePath();
    // completeBaseName drops only the last extension, so Amp.v2.prj gives "Amp.v2".
    FZipFileName->setText(folder + u'/' + project.completeBaseName() + QStringLiteral(" (") +
                          GetDateAndTimeStamp() + QStringLiteral(").zip"));

    // The project name is appended to the captions as they stand, so the method is meant to run
    // once per form; a second call would append it again.
    const QString suffix = QStringLiteral(" (") + project.fileName() + u')';
    FRadioProject->setText(FRadioProject->text() + suffix);
    FRadioTree->setText(FRadioTree->text() + suffix);
    // The free documents project is not offered as a tree. Disabling a button doesn't take away
    // its tick, so the choice is moved to "project" first.
    if (IsFreeDocuments(FWorkspace.Get(), focused.Get())) {
        if (FRadioTree->isChecked()) FRadioProject->setChecked(true);
        FRadioTree->setEnabled(false);
        // With the free documents as the only project, the workspace choice is taken away as well,
        // in the same order.
        if (FWorkspace->DM_ProjectCount() == 1) {
            if (FRadioWorkspace->isChecked()) FRadioProject->setChecked(true);
            FRadioWorkspace->setEnabled(false);
        }
    }
    // Makes sure one target is chosen even if the packager's value matched none of the three.
    if (!FRadioProject->isChecked() && !FRadioTree->isChecked() && !FRadioWorkspace->isChecked())
        FRadioProject->setChecked(true);
}

// Also reads the controls that are disabled. That works because EnableOptions puts those it
// disables into their "off" state first.
void TWizardArchiver::ReadOptions(TArchiver& Packager) {
    Packager.DriveRelativePaths = FDriveRelative->isChecked();
    Packager.IncludeGeneratedFiles = FIncludeGenerated->isChecked();
    Packager.ZipFileName = FZipFileName->text();
    Packager.IncludeOutputFolder = FOutputFolder->isChecked();
    Packager.IncludeHistory = FHistory->isChecked();
    Packager.IncludeEDIF = FEdif->isChecked();
    Packager.CopyOtherDriveFiles = FCopyOtherDrive->isChecked();
    // The workspace is the fallback, so it is also taken if no button were ticked.
    Packager.Target = FRadioProject->isChecked() ? TArchiver::eTarget_Project
                      : FRadioTree->isChecked()  ? TArchiver::eTarget_ProjectTree
                                                 : TArchiver::eTarget_Workspace;
    // Kept so that InitFromPackager can tell whether the last package belonged to the same
    // project. Without a focused project the earlier path stays.
    if (const InterfacePtr<IProject> focused = FocusedProject())
        Packager.FocusedProjectPath = focused->DM_ProjectFullPath();
}

// Runs the tests one after another and stops at the first that fails. The last step may ask a
// question, so it comes after everything that can be decided without the user.
bool TWizardArchiver::ValidateFileName() {
    QString name = FZipFileName->text();
    // Shows the message and returns false, so a failed test can be written as a single return.
    const auto refuse = [](const QString& Message) {
        ShowError(Message);
        return false;
    };
    // A name ending in "/" names a folder and has no file part.
    if (name.isEmpty() || name.endsWith(u'/'))
        return refuse(QStringLiteral("Please enter a valid output file name."));
    if (!name.startsWith(u'/'))
        return refuse(QStringLiteral("The package file name must be an absolute path."));
    // Takes the folder part of the name and requires it to exist; it is not created here.
    if (!QFileInfo(QFileInfo(name).absolutePath()).isDir())
        return refuse(
            QStringLiteral("The path does not exist. Please enter a file name in an existing directory."));
    if (QFileInfo(name).isDir())
        return refuse(QStringLiteral("A directory cannot be used as the package file name."));
    // The extension is added and not exchanged: "/work/amp.tar" becomes "/work/amp.tar.zip", while
    // ".ZIP" is accepted as it is. This comes before the test for an existing file, so the
    // question below is about the name that will be written.
    if (QFileInfo(name).suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) != 0) {
        name += QStringLiteral(".zip");
        FZipFileName->setText(name);
    }
    if (QFileInfo::exists(name) &&
        !ConfirmNoYes(name + QStringLiteral(" already exists. Do you want to replace it?")))
        return false;
    // Remembers the accepted name, so that PageChangeAllowed doesn't ask about replacing the same
    // file again when the page is left a second time.
    FValidatedName = name;
    return true;
}

bool TWizardArchiver::EnableOptions() {
    const InterfacePtr<IProject> focused = FocusedProject();
    if (!focused) return false;
    // Both options start disabled and are enabled only where a condition holds. For the free
    // documents project none of the branches below applies unless the workspace is chosen, so they
    // stay off.
    FOutputFolder->setEnabled(false);
    FCopyOtherDrive->setEnabled(false);
    // Local objects used for this one decision; the second one borrows the packager.
    TProjectConditionHasOuputDirectory output(FWorkspace);
    TProjectConditionHasFilesOnDifferentDrive drive(FWorkspace, &FPackager);
    const bool free = IsFreeDocuments(FWorkspace.Get(), focused.Get());
    // The target decides how far each condition looks: all projects of the workspace, the focused
    // project with its sub-projects, or the focused project alone.
    if (FRadioWorkspace->isChecked()) {
        FOutputFolder->setEnabled(output.HoldsForWorkspace());
        FCopyOtherDrive->setEnabled(drive.HoldsForWorkspace());
    } else if (!free && FRadioTree->isChecked()) {
        FOutputFolder->setEnabled(output.HoldsForTree(focused.Get()));
        FCopyOtherDrive->setEnabled(drive.HoldsForTree(focused.Get()));
    } else if (!free) {
        FOutputFolder->setEnabled(output.HoldsFor(focused.Get()));
        FCopyOtherDrive->setEnabled(drive.HoldsFor(focused.Get()));
    }
    // A disabled box could still be ticked from the packager's earlier values, and ReadOptions
    // would pass that on, so the tick is removed.
    if (!FOutputFolder->isEnabled()) FOutputFolder->setChecked(false);
    // With no files on another drive neither button can be used, and "Do not include" is selected,
    // so that CopyOtherDriveFiles is read as false.
    FSkipOtherDrive->setEnabled(FCopyOtherDrive->isEnabled());
    if (!FSkipOtherDrive->isEnabled()) FSkipOtherDrive->setChecked(true);
    FHistory->setEnabled(FPackager.IncludeHistoryAvailable());
    if (!FHistory->isEnabled()) FHistory->setChecked(false);
    if (!FEdif->isEnabled()) FEdif->setChecked(false);
    return true;
}

bool TWizardArchiver::ListFiles() {
    // The packager collects by its own options, so the controls have to be copied into it first.
    ReadOptions(FPackager);
    // Keeps the user from clicking in the form while files are collected. It is enabled again
    // below whether or not the collecting succeeded.
    setEnabled(false);
    THourGlass busy;
    const bool collected = FPackager.CollectItems();
    if (collected) {
        FFiles->BeginUpdate();
        FFiles->ClearNodes();
        for (size_t i = 0; i < FPackager.Items.size(); ++i) {
            const TArchiveItem& item = *FPackager.Items[i];
            // The texts are in column order: tick, empty image cell, file name and path. The
            // starting tick is the item's own Included value.
            TdxTreeListNode* node = FFiles->AddNode(nullptr, {item.Included ? cTrue : cFalse, QString(),
                                                              QFileInfo(item.SourcePath).fileName(),
                                                              ShownPathInZip(item.PathInZip)});
            // The position in Items is the link that the edit test, the menu commands and
            // MakePackage use. Rows and items must keep matching until the next collecting.
            FFiles->SetNodeData(node, int64_t(i));
            // The image number depends on the source file and is stored as data of the empty cell.
            FFiles->Model()
                ->itemFromIndex(FFiles->IndexOf(node, cColumnImage))
                ->setData(GetImageIndexForDocument(item.SourcePath), Qt::UserRole);
            // Grey marks a file the user can't take or leave; its tick can't be changed by editing
            // or by the menu.
            if (!item.Selectable)
                for (int column = cColumnPackage; column <= cColumnPathInZip; ++column)
                    FFiles->Model()
                        ->itemFromIndex(FFiles->IndexOf(node, column))
                        ->setForeground(QColor(Qt::gray));
        }
        FFiles->EndUpdate();
    }
    setEnabled(true);
    // False makes PageChangeAllowed keep the wizard on the page it came from.
    return collected;
}

// Changes only the cells; the items themselves get their ticks in MakePackage.
void TWizardArchiver::SetIncluded(bool Include, bool SelectedOnly) {
    for (int i = 0; i < FFiles->TopCount(); ++i) {
        TdxTreeListNode* node = FFiles->TopNodes(i);
        const int64_t index = FFiles->NodeData(node);
        if (SelectedOnly && !FFiles->IsSelected(node)) continue;
        // Rows with a number out of range are skipped, and so are files that can't be chosen,
        // which keep the tick they were listed with.
        if (index < 0 || size_t(index) >= FPackager.Items.size() ||
            !FPackager.Items[size_t(index)]->Selectable)
            continue;
        FFiles->SetValues(node, cColumnPackage, Include ? cTrue : cFalse);
    }
}

void TWizardArchiver::IncludeSelected(bool Include) {
    SetIncluded(Include, true);
}

void TWizardArchiver::IncludeAll(bool Include) {
    SetIncluded(Include, false);
}

// Takes the ticks from the list, builds the package and fills the last page. The form is disabled
// meanwhile, as in ListFiles.
bool TWizardArchiver::MakePackage() {
    setEnabled(false);
    THourGlass busy;
    // Copies the ticks into the items before building, since the packager knows nothing of the
    // list. Rows that can't be changed just give back the value they were listed with.
    for (int i = 0; i < FFiles->TopCount(); ++i) {
        TdxTreeListNode* node = FFiles->TopNodes(i);
        const int64_t index = FFiles->NodeData(node);
        if (index >= 0 && size_t(index) < FPackager.Items.size())
            FPackager.Items[size_t(index)]->Included =
                FFiles->Values(node, cColumnPackage).compare(cTrue, Qt::CaseInsensitive) == 0;
    }
    const bool built = FPackager.BuildPackage();
    if (built) {
        FMemo->setPlainText(QStringLiteral("The packaged file is located at ") + FPackager.ZipFileName);
        FPackaged->clear();
        // Lists the files by their source path, not by their path in the zip, and only those that
        // were ticked.
        for (const auto& item : FPackager.Items)
            if (item->Included) FPackaged->addItem(item->SourcePath);
        // The package is written, so going back, forward or cancelling is switched off. After a
        // failed build the buttons stay as they are, and the user can change something and try
        // again.
        FWizard->SetButtonEnabled(wbCancel, false);
        FWizard->SetButtonEnabled(wbBack, false);
        FWizard->SetButtonEnabled(wbNext, false);
    }
    setEnabled(true);
    return built;
}

// First deals with the page being left and then prepares the page being entered. The order
// matters: the zip name has to be accepted before files are collected, and an edited cell has to
// be committed before the package is built.
bool TWizardArchiver::PageChangeAllowed(int OldPage, int NewPage) {
    if (OldPage == ePage_Start) {
        // The options are read first, so the packager knows the chosen target when it is asked to
        // save. A false result keeps the start page.
        ReadOptions(FPackager);
        if (!FPackager.SaveBeforePackaging(FocusedProject().Get())) return false;
    }
    // A "Package" cell still being edited is committed.
    if (OldPage == ePage_Files) FFiles->setCurrentIndex(QModelIndex());
    // The name is checked on leaving the options page in either direction, but only if it differs
    // from the last accepted one. Changing the text therefore brings back the tests and the
    // question about replacing a file.
    if (OldPage == ePage_Options &&
        (FValidatedName.isEmpty() ||
         FZipFileName->text().compare(FValidatedName, Qt::CaseInsensitive) != 0) &&
        !ValidateFileName())
        return false;
    if (NewPage == ePage_Options && !EnableOptions()) return false;
    // Collects again on each arrival at the files page, so options changed after going back take
    // effect and the rows are built anew.
    if (NewPage == ePage_Files && !ListFiles()) return false;
    // The package is built during the page change, so the last page appears only for a package
    // that was built.
    if (NewPage == ePage_Finish && !MakePackage()) return false;
    return true;
}

// Turns a refusal into staying on the old page, which is how the wizard learns of it.
void TWizardArchiver::WizardPageChanging(int OldPage, int& NewPage) {
    if (!PageChangeAllowed(OldPage, NewPage)) NewPage = OldPage;
}

void TWizardArchiver::BrowseZipFileName() {
    const QFileInfo current(FZipFileName->text());
    // The dialog opens with the folder and name currently in the edit. An empty answer leaves the
    // text alone; a chosen name is not checked here but on leaving the page.
    const QString chosen = RunSaveFileDialog(cZipTitle, cZipFilter, QStringLiteral("zip"), current.fileName(),
                                             current.absolutePath());
    if (!chosen.isEmpty()) FZipFileName->setText(chosen);
}

// Removes the packager's copy folders before the dialog closes, for OK and Cancel alike. They are
// needed only until the package has been built.
void TWizardArchiver::done(int Result) {
    FPackager.DeleteCopyFolders();
    TWizardDialog::done(Result);
}

} // namespace atlasdesk
