/*
 * Drives a five-page modal wizard that plans a release of a project, runs it and shows the result.
 * Prepare sets the widgets from the stored choices and the earlier releases; after that the work
 * happens in PageChanging, which reacts to the page being left and the page asked for. Leaving the
 * name page copies the widgets into the form's public fields, and the later steps mostly read
 * those fields. A plan journal is made before the plan page appears, filled in by the run, saved,
 * and finally moved out to the caller of RunReleaseWizard.
 */
#include "atlasdesk/releases/Form_ReleaseManagerWizard.h"

#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/outputs/JournalGridProxy.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/releases/ReleaseFolders.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "atlasdesk/releases/ReleaseWizardFrame.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace atlasdesk {

namespace {

// Cell texts of the "Include" column. The edit handler compares a cell with the first of them,
// ignoring case, and takes any other text as left out.
const QString cJobIncluded = QStringLiteral("True");
const QString cJobLeftOut = QStringLiteral("False");
const QString cSettingsSection = QStringLiteral("ReleaseManagerWizard");
const QString cOptionsName = QStringLiteral("Atlasdesk");
const QColor cListBackground(245, 245, 245);
// The running step's rows in the journal lists.
const QColor cActiveRowText(217, 95, 81);

// Returns the widget it was given with its concrete type kept, so that creating, naming and
// storing a widget fit in one expression.
template <class T> T* WithName(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

// Page must already have a layout, because the label is added to it without a test. The page owns
// the label.
QLabel* Label(QWidget* Page, const char* Name, const QString& Text = QString()) {
    auto* label = WithName(new QLabel(Text, Page), Name);
    label->setWordWrap(true);
    Page->layout()->addWidget(label);
    return label;
}

// Builds a list whose columns can't be edited; a page that wants an editable column has to lift
// that afterwards, as BuildJobsPage does. Page needs a layout here too.
TXPTreeList* List(QWidget* Page, const char* Name, const QStringList& Columns) {
    auto* list = WithName(new TXPTreeList(Page), Name);
    for (const QString& column : Columns) {
        // The column's object name is its caption without spaces, so "Completed at" becomes
        // "Column_Completedat". A changed caption therefore changes the name as well.
        TXPTreeListColumn* made =
            list->CreateColumn(QStringLiteral("Column_") + QString(column).remove(u' '), column);
        // The width is picked by caption, so a renamed "Path", "Status" or "Comments" column falls
        // back to the 105 that the other columns get.
        made->SetWidth(column == QStringLiteral("Path")       ? 190
                       : column == QStringLiteral("Status")   ? 50
                       : column == QStringLiteral("Comments") ? 120
                                                              : 105);
        made->ReadOnly = true;
    }
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, cListBackground);
    list->setPalette(palette);
    Page->layout()->addWidget(list);
    return list;
}

// Raises the digits at the end of a name by one. Only the last unbroken run of digits counts, so
// "Release 1.9" becomes "Release 1.10" and not "Release 2.0".
QString NextNumber(const QString& Name) {
    qsizetype digits = Name.size();
    while (digits > 0 && Name[digits - 1].isDigit())
        --digits;
    // With no digit at the end there is nothing to raise, so a 1 is appended: "Beta-" becomes
    // "Beta-1".
    if (digits == Name.size()) return Name + u'1';
    const QString number = Name.mid(digits);
    // Padding with zeros keeps the width: "009" gives 10 and then "010". A number that outgrows
    // its width is not cut, so "99" becomes "100".
    const QString raised = QString::number(number.toULongLong() + 1).rightJustified(number.size(), u'0');
    return Name.left(digits) + raised;
}

// Gives null when there is no client, so both settings methods test the result before using it.
InterfacePtr<IOptionsManager> OptionsManager() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetOptionsManager() : nullptr;
}

} // namespace

// With "Beta" as the last earlier name the proposal is "Beta - 1". With "Release 1.0" and "Release
// 1.1" it starts from "Release 1.1", finds it taken and returns "Release 1.2".
QString DefaultReleaseName(const QStringList& EarlierNames) {
    if (EarlierNames.isEmpty()) return QStringLiteral("Release 1.0");
    QString name = EarlierNames.last();
    // The empty test comes first because back() may not be called on an empty string.
    if (name.isEmpty() || !(name.back().isDigit() || name.back() == u'-' || name.back() == u'.'))
        name += QStringLiteral(" - 1");
    // Case is ignored here just as in NameTaken, so "release 1.0" blocks "Release 1.0" both as a
    // proposal and when the user types it.
    while (EarlierNames.contains(name, Qt::CaseInsensitive))
        name = NextNumber(name);
    return name;
}

// Proxy is an output: whatever it held is replaced by a proxy bound to the new tree. The proxy
// refers to the tree, so the tree has to live as long as the proxy is used.
QTreeWidget* CreateJournalTree(QWidget* Parent, const char* Name, std::unique_ptr<TJournalGridProxy>& Proxy) {
    auto* tree = WithName(new QTreeWidget(Parent), Name);
    tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Path"),
                           QStringLiteral("Start"), QStringLiteral("Completed at"),
                           QStringLiteral("Comments"), QStringLiteral("Status")});
    // One width for each caption above, in the same order. A new column needs an entry here and a
    // higher loop bound.
    const int widths[] = {200, 100, 140, 105, 120, 90, 50};
    for (int column = 0; column < 7; ++column)
        tree->setColumnWidth(column, widths[column]);
    // Column 3 is "Start". It is hidden rather than left out, so the tree still has the column and
    // its caption when the proxy works out its columns.
    tree->setColumnHidden(3, true);
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, cListBackground);
    tree->setPalette(palette);
    // The columns are found through the header captions, so this has to come after
    // setHeaderLabels.
    Proxy = std::make_unique<TJournalGridProxy>(tree, TJournalColumns::FromCaptions(*tree));
    Proxy->Look.ActiveText = cActiveRowText;
    // A parent without a layout still owns the tree, but the caller then has to place it.
    if (Parent->layout()) Parent->layout()->addWidget(tree);
    return tree;
}

TReleaseManagerWizardForm::TReleaseManagerWizardForm(TProject& Project,
                                                     const std::vector<TReleaseJournal*>& EarlierReleases,
                                                     QWidget* Owner)
    : TWizardDialog(Owner)
    , FProject(Project)
    , FEarlierReleases(EarlierReleases) {
    // The project is held by reference and the earlier journals as plain pointers, so both must
    // outlive the form. The widgets built here hold no project data until Prepare is called.
    setObjectName(QStringLiteral("ReleaseManagerWizardForm"));
    setWindowTitle(QStringLiteral("Release Wizard"));
    resize(760, 560);
    // The page names stand in the order of TPage, because the pages are fetched below by those
    // enum values. Adding or moving a page means changing both.
    const TReleaseWizardFrame frame =
        BuildReleaseWizardFrame(*this, {"TabSheet_Type", "TabSheet_Name", "TabSheet_Configuration",
                                        "TabSheet_Confirm", "TabSheet_Complete"});
    FWizard = frame.Wizard;
    FPages = frame.Pages;
    // The builders add their widgets to the layout of the page they get, so the frame has to exist
    // before they run.
    BuildTypePage(FPages->Pages(ePage_Type));
    BuildNamePage(FPages->Pages(ePage_Name));
    BuildJobsPage(FPages->Pages(ePage_Jobs));
    BuildPlanPage(FPages->Pages(ePage_Plan));
    BuildCompletePage(FPages->Pages(ePage_Complete));
    // Five titles and then five instructions, again in the order of TPage.
    FinishReleaseWizardFrame(
        frame,
        {QStringLiteral("Choose a release type"), QStringLiteral("Choose a release name"),
         QStringLiteral("Choose the release configuration"), QStringLiteral("Perform the release"),
         QStringLiteral("Release complete")},
        {QStringLiteral("Select the type of release you would like to create."),
         QStringLiteral("Choose a name for the design release you are about to execute."),
         QStringLiteral("Choose the output jobs documents you want to include in the design release."),
         QStringLiteral("Review the release steps. Proceed with the release by clicking the 'Next' button or "
                        "modify the release configuration by clicking the 'Back' button."),
         QStringLiteral("The release is complete.")});
    FWizard->SetFinishCaption(QStringLiteral("&Close"));
    // NewPage is passed on by reference, which lets PageChanging skip a page or hold the wizard
    // where it is.
    FWizard->OnPageChanging = [this](int OldPage, int& NewPage) { PageChanging(OldPage, NewPage); };
    // Runs once the page has changed and leaves the closing button usable on the last page alone.
    FWizard->OnPageChanged = [this](int, int NewPage) {
        FWizard->SetButtonEnabled(wbFinish, NewPage == ePage_Complete);
    };
    FWizard->OnCancelClick = [this] { done(mrCancel); };
    FWizard->OnFinshClick = [this] { done(mrOk); };
    // Reads the stored choices into the fields only; the check boxes get them in Prepare.
    LoadSettings();
    Loaded();
}

// Defined here, where the journal and proxy types are complete. The header only declares them, and
// the unique_ptr members need the full types to destroy what they hold.
TReleaseManagerWizardForm::~TReleaseManagerWizardForm() = default;

void TReleaseManagerWizardForm::BuildTypePage(QWidget* Page) {
    FProduce =
        WithName(new QCheckBox(QStringLiteral("Produce output media"), Page), "CheckBox_ProduceOutput");
    FDistribute =
        WithName(new QCheckBox(QStringLiteral("Distribute output media"), Page), "CheckBox_DistributeOutput");
    Page->layout()->addWidget(FProduce);
    Page->layout()->addWidget(FDistribute);
    FDescription = Label(Page, "Label_Description");
    // addStretch belongs to the box layouts and not to QLayout, hence the cast. It relies on the
    // page having been given a QVBoxLayout.
    static_cast<QVBoxLayout*>(Page->layout())->addStretch();
    // The clicked signal is sent for the user's clicks and not for setChecked. ProduceClicked and
    // Prepare can therefore set the boxes without starting these handlers, and call UpdateKind
    // themselves.
    connect(FProduce, &QCheckBox::clicked, this, [this] { ProduceClicked(); });
    connect(FDistribute, &QCheckBox::clicked, this, [this] { UpdateKind(); });
}

// Creates the widgets for every case at once. Prepare later shows either the list of earlier
// releases or the first-release panel, and UpdateKind shows either the name or the trial folder.
void TReleaseManagerWizardForm::BuildNamePage(QWidget* Page) {
    FEarlierLabel = Label(Page, "Label_PreviousReleases", QStringLiteral("Previous releases of "));
    FEarlier = List(Page, "TreeList_PreviousReleases",
                    {QStringLiteral("Name"), QStringLiteral("Varnox Designer Build"),
                     QStringLiteral("Completed at"), QStringLiteral("Status")});
    // The label sits inside a panel of its own, so that hiding the panel hides it too.
    FFirstRelease = WithName(new QWidget(Page), "Panel_FirstRelease");
    auto* panelLayout = new QVBoxLayout(FFirstRelease);
    FFirstReleaseLabel = WithName(new QLabel(QStringLiteral("This is the first release of "), FFirstRelease),
                                  "Label_FirstRelease");
    panelLayout->addWidget(FFirstReleaseLabel);
    Page->layout()->addWidget(FFirstRelease);
    FNameLabel =
        Label(Page, "Label_ReleaseName", QStringLiteral("Please choose a name for a new release of "));
    FName = WithName(new QLineEdit(Page), "Edit_ReleaseName");
    Page->layout()->addWidget(FName);
    FTrialLabel = Label(Page, "Label_TrialFolder", QStringLiteral("Trial release output path"));
    FTrialFolder = WithName(new QLineEdit(Page), "Edit_TrialFolder");
    Page->layout()->addWidget(FTrialFolder);
}

void TReleaseManagerWizardForm::BuildJobsPage(QWidget* Page) {
    FJobsLabel = Label(Page, "Label_OutputJobs");
    FJobs = List(Page, "TreeList_OutputJobs",
                 {QStringLiteral("Include"), QStringLiteral("Name"), QStringLiteral("Path")});
    // Undoes the read-only state List gave to each column, for "Include" alone.
    FJobs->Columns(0)->ReadOnly = false;
    FJobs->SetOptions(TdxTreeListOptions{aoColumnSizing, aoEditing});
    FJobs->setRootIsDecorated(false);
    // Allows a change in column 0 only, and copes with a call that names no column.
    FJobs->OnCanChangeCellContents = [](TXPTreeList*, TdxTreeListNode*, TXPTreeListColumn* Column,
                                        bool& Allow) { Allow = Column && Column->Index() == 0; };
    // Writes the tick straight into the job document, which is where IncludedJobs looks for it;
    // the list is only a view. The node's number is a position in FJobList, checked against its
    // size, and a job without an opened document is passed over.
    FJobs->OnEditedAndChanged = [this](TXPTreeList*, TdxTreeListNode* Node) {
        const int64_t index = FJobs->NodeData(Node);
        if (index >= 0 && size_t(index) < FJobList.size() && FJobList[size_t(index)].Document)
            FJobList[size_t(index)].Document->SetState_IncludedInRelease(
                FJobs->Values(Node, 0).compare(cJobIncluded, Qt::CaseInsensitive) == 0);
    };
}

void TReleaseManagerWizardForm::BuildPlanPage(QWidget* Page) {
    FPlanLabel = Label(Page, "Label_Details");
    // The page owns the tree and the form owns the proxy. This proxy also observes the run, so the
    // planned rows can change while the release is made.
    FPlan = CreateJournalTree(Page, "TreeList_Confirmation", FPlanProxy);
}

void TReleaseManagerWizardForm::BuildCompletePage(QWidget* Page) {
    QLabel* complete = Label(Page, "Label_Complete", QStringLiteral("Release complete"));
    QFont bold = complete->font();
    bold.setBold(true);
    complete->setFont(bold);
    // Has its own tree and proxy, filled once from the finished journal, so it doesn't depend on
    // what the plan page shows.
    FComplete = CreateJournalTree(Page, "TreeList_Complete", FCompleteProxy);
}

// Without an options manager or reader the fields keep their initial values from the class, which
// are all true.
void TReleaseManagerWizardForm::LoadSettings() {
    const InterfacePtr<IOptionsManager> manager = OptionsManager();
    const InterfacePtr<IOptionsReader> reader =
        manager ? manager->GetOptionsReader(cOptionsName, QString()) : nullptr;
    if (!reader) return;
    // True is stored as -1 and false as 0, as SaveSettings writes them, and any value other than 0
    // is read as true.
    ProduceOutput = reader->ReadBoolean(cSettingsSection, QStringLiteral("ProduceOutput"), -1) != 0;
    DistributeOutput = reader->ReadBoolean(cSettingsSection, QStringLiteral("DistributeOutput"), -1) != 0;
    DistributeOutputLastOption =
        reader->ReadBoolean(cSettingsSection, QStringLiteral("DistributeOutputLastOption"), -1) != 0;
}

// Called at the start of a run, so choices made in a wizard that is cancelled before that are not
// stored. Without a writer nothing is saved and no message appears.
void TReleaseManagerWizardForm::SaveSettings() const {
    const InterfacePtr<IOptionsManager> manager = OptionsManager();
    const InterfacePtr<IOptionsWriter> writer = manager ? manager->GetOptionsWriter(cOptionsName) : nullptr;
    if (!writer) return;
    writer->WriteBoolean(cSettingsSection, QStringLiteral("ProduceOutput"), ProduceOutput ? -1 : 0);
    writer->WriteBoolean(cSettingsSection, QStringLiteral("DistributeOutput"), DistributeOutput ? -1 : 0);
    writer->WriteBoolean(cSettingsSection, QStringLiteral("DistributeOutputLastOption"),
                         DistributeOutputLastOption ? -1 : 0);
}

// Has to be called before the form is shown, since the constructor leaves the lists empty and the
// check boxes unset.
void TReleaseManagerWizardForm::Prepare() {
    const QString fileName = QFileInfo(FProject.GetFullPath()).fileName();
    FPages->SetActivePage(FPages->Pages(ePage_Type));
    FEarlierLabel->setText(QStringLiteral("Previous releases of ") + fileName);
    FFirstReleaseLabel->setText(QStringLiteral("This is the first release of ") + fileName);
    FNameLabel->setText(QStringLiteral("Please choose a name for a new release of ") + fileName);
    // The names are gathered in the order the caller gave them, because DefaultReleaseName builds
    // on the last one.
    QStringList names;
    for (TReleaseJournal* journal : FEarlierReleases)
        names << journal->Release().FName;
    FName->setText(DefaultReleaseName(names));
    // For a project at /work/amp/Amp.prj this proposes /work/amp/TrialRelease/.
    FTrialFolder->setText(QFileInfo(FProject.GetFullPath()).absolutePath() +
                          QStringLiteral("/TrialRelease/"));
    FProduce->setChecked(ProduceOutput);
    // Distributing needs output to distribute. If the stored choices are "distribute" without
    // "produce", the box starts unticked and disabled.
    FDistribute->setChecked(DistributeOutput && ProduceOutput);
    FDistribute->setEnabled(ProduceOutput);
    // Setting the boxes above sends no clicked signal, so the description and the visible fields
    // have to be brought in line here.
    UpdateKind();
    FEarlier->BeginUpdate();
    FEarlier->ClearNodes();
    // A copy is sorted, so the member keeps the caller's order on which the proposed name depends.
    std::vector<TReleaseJournal*> sorted = FEarlierReleases;
    // Descending order by text, not by number: "Release 1.9" is listed above "Release 1.10",
    // because "9" sorts after "1".
    std::sort(sorted.begin(), sorted.end(), [](TReleaseJournal* A, TReleaseJournal* B) {
        return A->Release().FName.compare(B->Release().FName, Qt::CaseInsensitive) > 0;
    });
    for (TReleaseJournal* journal : sorted) {
        const TJournalEntry_Release& release = journal->Release();
        FEarlier->AddNode(nullptr, {release.FName, release.SoftwareVersion, release.FStopTimeStamp,
                                    JournalLevelImageText(release.FSuccessLevel)});
    }
    FEarlier->EndUpdate();
    FEarlier->setVisible(!FEarlierReleases.empty());
    FEarlierLabel->setVisible(!FEarlierReleases.empty());
    FFirstRelease->setVisible(FEarlierReleases.empty());
}

void TReleaseManagerWizardForm::ProduceClicked() {
    if (!FProduce->isChecked()) {
        // The tick has to be remembered before it is cleared. Turning "produce" off and on again
        // then restores it: a ticked "distribute" comes back ticked, an unticked one stays
        // unticked. The remembered value is also stored with the settings.
        DistributeOutputLastOption = FDistribute->isChecked();
        FDistribute->setChecked(false);
        FDistribute->setEnabled(false);
    } else {
        FDistribute->setEnabled(true);
        FDistribute->setChecked(DistributeOutputLastOption);
    }
    UpdateKind();
}

// Producing without distributing is a trial; both ticks make a full release, and no "produce" tick
// means a snapshot only. The answer comes from the check boxes and not from the ProduceOutput and
// DistributeOutput fields, so it is already right before those are updated.
bool TReleaseManagerWizardForm::TrialRelease() const {
    return FProduce->isChecked() && !FDistribute->isChecked();
}

void TReleaseManagerWizardForm::UpdateKind() {
    if (!FProduce->isChecked())
        FDescription->setText(
            QStringLiteral("A snapshot of the project will be taken and saved in the releases "
                           "directory. Output media will not be produced nor distributed."));
    else if (FDistribute->isChecked())
        FDescription->setText(QStringLiteral(
            "A snapshot of the project will be taken and all output media will be produced. Any Publish To "
            "Web "
            "media will also be distributed. All files will be saved in the releases directory, including a "
            "backup of any distributed content."));
    else
        FDescription->setText(
            QStringLiteral("A snapshot of the project will be taken and all output media will "
                           "be produced. All files will be saved in the trial release output "
                           "path of your choice."));
    // A snapshot is not a trial, so it asks for a release name just as a full release does. The
    // trial shows the folder in place of the name.
    const bool trial = TrialRelease();
    FNameLabel->setVisible(!trial);
    FName->setVisible(!trial);
    FTrialLabel->setVisible(trial);
    FTrialFolder->setVisible(trial);
}

// Compares without case, so "release 1.0" is refused when "Release 1.0" exists.
bool TReleaseManagerWizardForm::NameTaken(const QString& Name) const {
    return std::any_of(FEarlierReleases.begin(), FEarlierReleases.end(), [&](TReleaseJournal* Journal) {
        return Journal->Release().FName.compare(Name, Qt::CaseInsensitive) == 0;
    });
}

// Rebuilds the job list and its rows from the project. LeaveNamePage must have set ReleaseName by
// now, because the heading uses it.
void TReleaseManagerWizardForm::FillJobs() {
    FJobList.clear();
    // A job whose document could not be opened still gets an entry, with a null document. The
    // other methods test for that before they touch the document.
    for (TSourceDocument* document : FProject.LogicalDocuments())
        if (document->GetDocumentKind().compare(QStringLiteral("OUTPUTJOB"), Qt::CaseInsensitive) == 0)
            FJobList.push_back({document->FullPath(), ReleaseManager().OpenJob(document->FullPath())});
    const QString fileName = QFileInfo(FProject.GetFullPath()).fileName();
    FJobsLabel->setText(TrialRelease()
                            ? QStringLiteral("Output job files available for trial release of ") + fileName
                            : QStringLiteral("Output job files available for release ") + ReleaseName +
                                  QStringLiteral(" of ") + fileName);
    FJobs->BeginUpdate();
    FJobs->ClearNodes();
    for (size_t i = 0; i < FJobList.size(); ++i) {
        const TJob& job = FJobList[i];
        // The starting tick is the state kept in the document itself; a job without a document is
        // shown as left out.
        const bool included = job.Document && job.Document->GetState_IncludedInRelease();
        TdxTreeListNode* node =
            FJobs->AddNode(nullptr, {included ? cJobIncluded : cJobLeftOut, QFileInfo(job.Path).fileName(),
                                     QFileInfo(job.Path).absolutePath()});
        // The row carries its position in FJobList, which the edit handler uses to find the job.
        // Reordering or changing FJobList without refilling the rows would send ticks to the wrong
        // documents.
        FJobs->SetNodeData(node, int64_t(i));
    }
    FJobs->EndUpdate();
}

// Asks the documents and not the list cells, so it also works when the jobs page was skipped. A
// job without a document is never included.
std::vector<TReleaseManagerWizardForm::TJob> TReleaseManagerWizardForm::IncludedJobs() const {
    std::vector<TJob> included;
    for (const TJob& job : FJobList)
        if (job.Document && job.Document->GetState_IncludedInRelease()) included.push_back(job);
    return included;
}

void TReleaseManagerWizardForm::PlanJournal() {
    const QString fileName = QFileInfo(FProject.GetFullPath()).fileName();
    FPlanLabel->setText(TrialRelease() ? QStringLiteral("Details of the trial release of ") + fileName
                                       : QStringLiteral("Details of release ") + ReleaseName +
                                             QStringLiteral(" of ") + fileName);
    // Starts a fresh journal each time, so steps from an earlier plan can't linger after the user
    // went back and changed something.
    FJournal = std::make_unique<TReleaseJournal>();
    // A trial goes to the folder the user typed, while the other kinds get a folder derived from
    // the project and the release name.
    const QString folder =
        TrialRelease() ? TrialReleaseFolder : ReleaseManager().GetProjectReleaseFolder(FProject, ReleaseName);
    FJournal->PlanRelease(ReleaseName, FProject.GetObjectKindString(), folder, GetHostVersion());
    // A snapshot makes no output media, so its plan has no output job steps even if some documents
    // are marked as included.
    if (ProduceOutput)
        for (const TJob& job : IncludedJobs())
            FJournal->PlanOutputJob(job.Path, job.Document.Get());
    ShowPlan();
}

void TReleaseManagerWizardForm::ShowPlan() {
    // Clears first, so that an absent journal leaves an empty tree and not the old rows.
    FPlan->clear();
    if (FJournal) FPlanProxy->Fill(*FJournal, true);
}

// Needs the journal made by PlanJournal, which it uses without a test. The order is: store the
// choices, run, save the journal, show it.
void TReleaseManagerWizardForm::RunTheRelease() {
    SaveSettings();
    // Jobs are passed by file name without their folder, and the list stays empty for a snapshot.
    QStringList names;
    if (ProduceOutput)
        for (const TJob& job : IncludedJobs())
            names << QFileInfo(job.Path).fileName();
    {
        // The planned list follows the run step by step.
        THourGlass busy;
        // The journal reports to the plan tree's proxy only while the release runs. The link is
        // cut afterwards because the journal is handed to the caller and would otherwise point to
        // a proxy that is destroyed with the form.
        FJournal->Observer = FPlanProxy.get();
        ReleaseManager().RunRelease(ReleaseName, names, TrialReleaseFolder, ProduceOutput, DistributeOutput,
                                    *FJournal);
        FJournal->Observer = nullptr;
    }
    // A failed save is reported but doesn't stop the wizard: the last page still shows what was
    // done, and the journal can still be taken.
    try {
        FJournal->SaveToFile();
        // The journal is one of the release's files, written after the others were marked.
        if (WorkspacePreferences().FReleaseMarkReleaseFilesReadOnly &&
            !SetFileReadOnly(FJournal->FileName, true))
            ShowError(QStringLiteral("Error while marking release files read-only: ") + FJournal->FileName);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
    FComplete->clear();
    FCompleteProxy->Fill(*FJournal, true);
    // The release has been made, so it can be neither repeated nor cancelled from here; closing is
    // the one button left enabled.
    FWizard->SetButtonEnabled(wbFinish, true);
    FWizard->SetButtonEnabled(wbCancel, false);
    FWizard->SetButtonEnabled(wbBack, false);
    FWizard->SetButtonEnabled(wbNext, false);
}

// Checks the input and, if it holds, stores it and chooses the next page through NewPage. A false
// result means the user has been told or has declined, and the caller keeps the page.
bool TReleaseManagerWizardForm::LeaveNamePage(int& NewPage) {
    const QString fileName = QFileInfo(FProject.GetFullPath()).fileName();
    const bool trial = TrialRelease();
    // A trial is identified by its folder, so its hidden name field is not checked against the
    // earlier releases.
    if (!trial && NameTaken(FName->text().trimmed())) {
        ShowError(FName->text().trimmed() + QStringLiteral(" already exists. Please choose another name."));
        return false;
    }
    if (FProduce->isChecked()) {
        // Producing media needs at least one output job document in the project, whether or not it
        // is marked as included; that mark matters later, when the jobs page is left.
        const auto documents = FProject.LogicalDocuments();
        const bool hasJob = std::any_of(documents.begin(), documents.end(), [](TSourceDocument* Document) {
            return Document->GetDocumentKind().compare(QStringLiteral("OUTPUTJOB"), Qt::CaseInsensitive) == 0;
        });
        if (!hasJob) {
            ShowError(fileName +
                      QStringLiteral(" does not contain any outputjob document. Please add an Outputjob "
                                     "document to the project."));
            return false;
        }
    }
    if (trial) {
        // The trial folder is cleared before the run: refuse one that holds what is not the
        // release's before anything is asked.
        QStringList documents;
        for (TSourceDocument* document : FProject.LogicalDocuments())
            documents << document->FullPath();
        // An empty answer means the folder is accepted; otherwise the text is the reason, shown to
        // the user as it is.
        const QString refusal =
            ReleaseFolderRefusal(FTrialFolder->text().trimmed(), FProject.GetFullPath(), documents);
        if (!refusal.isEmpty()) {
            ShowError(refusal);
            return false;
        }
        // The question is asked only when the folder already exists, and any answer but OK keeps
        // the user on this page.
        if (QFileInfo(FTrialFolder->text().trimmed()).isDir() &&
            MessageDlg(QStringLiteral("Ok to delete existing files?"), mtConfirmation,
                       TMsgDlgButtons{mbOK, mbCancel}) != mrOk)
            return false;
    }
    // The fields are written after all checks have passed, so a refused move leaves them
    // unchanged. They must be set before FillJobs and PlanJournal, which read them.
    ReleaseName = FName->text().trimmed();
    ProduceOutput = FProduce->isChecked();
    DistributeOutput = FDistribute->isChecked();
    TrialReleaseFolder = FTrialFolder->text().trimmed();
    FillJobs();
    // Without output there are no jobs to choose, so the jobs page is skipped.
    if (!ProduceOutput) {
        NewPage = ePage_Plan;
    } else if (FJobList.size() == 1) {
        // A single job leaves nothing to choose either: it is marked as included, whatever its
        // state was, and the page is skipped.
        if (FJobList[0].Document) FJobList[0].Document->SetState_IncludedInRelease(true);
        NewPage = ePage_Plan;
    }
    // When the jobs page is skipped, the branch in PageChanging that plans after it never runs, so
    // the plan has to be made here.
    if (NewPage == ePage_Plan) PlanJournal();
    return true;
}

// Setting NewPage back to OldPage keeps the wizard where it is. Moves without a branch here, such
// as from the type page to the name page, pass unchanged.
void TReleaseManagerWizardForm::PageChanging(int OldPage, int& NewPage) {
    if (NewPage > OldPage) FWizard->SetButtonEnabled(wbFinish, false);
    if (OldPage == ePage_Name && NewPage == ePage_Jobs) {
        if (!LeaveNamePage(NewPage)) NewPage = OldPage;
    } else if (OldPage == ePage_Jobs && NewPage == ePage_Plan) {
        // A tick still being edited is committed.
        FJobs->setCurrentIndex(QModelIndex());
        // At least one job must be marked here. Only then is the plan made, so the plan page never
        // opens on an old journal.
        if (IncludedJobs().empty()) {
            ShowError(QStringLiteral("Please select an Output Job to continue with the release."));
            NewPage = OldPage;
        } else {
            PlanJournal();
        }
    } else if (OldPage == ePage_Plan && NewPage == ePage_Jobs) {
        // Going back drops the plan, since the choices behind it may change; the next move forward
        // makes a new one.
        FJournal.reset();
        FPlan->clear();
        // Skips the jobs page on the way back under the same conditions that skipped it on the way
        // forward.
        if (FJobList.size() == 1 || !ProduceOutput) NewPage = ePage_Name;
    } else if (OldPage == ePage_Plan && NewPage == ePage_Complete) {
        // The release runs during the page change, so the last page appears when the run is over.
        RunTheRelease();
    }
}

// Moves the journal out and leaves the form without one, so a second call gives null.
std::unique_ptr<TReleaseJournal> TReleaseManagerWizardForm::TakeJournal() {
    return std::move(FJournal);
}

std::unique_ptr<TReleaseJournal> RunReleaseWizard(const std::vector<TReleaseJournal*>& EarlierReleases,
                                                  TProject& Project) {
    TReleaseManagerWizardForm form(Project, EarlierReleases);
    form.Prepare();
    const int32_t result = form.ShowModal();
    // The journal is handed over only from the last page. In the other cases it is destroyed
    // together with the form, which lives on this function's stack.
    if (form.Wizard()->CurrentPage() != TReleaseManagerWizardForm::ePage_Complete || result == mrCancel)
        return nullptr;
    return form.TakeJournal();
}

} // namespace atlasdesk
