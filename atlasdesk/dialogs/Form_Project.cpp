/*
 * Runs the options dialog for a project or a single document and applies its pages after OK. The
 * constructor builds one tab per page that the registered creators deliver, Prepare loads them and
 * picks the first to show, and Apply saves them all in one storage update. FPages, FFramePages and
 * the tabs share one index, and FChangingTab marks tab changes made by the code itself.
 * Module-wide variables hold the last page of each mode and the project dialog now running. The
 * end of the code offers these dialogs to the project commands as an installable service.
 */
#include "atlasdesk/dialogs/Form_Project.h"
#include "atlasdesk/dialogs/ChooseDocumentPair.h"
#include "atlasdesk/dialogs/ConfigurationManager.h"
#include "atlasdesk/dialogs/Form_OutputConfiguration.h"
#include "atlasdesk/dialogs/NamedControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommandsDialogs.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"

namespace atlasdesk {

namespace {

// Page names for the next dialog, one per mode. Apply writes them, so a cancelled dialog leaves
// them as they were.
QString gLastProjectOptionsPage;
QString gLastDocumentOptionsPage;
// Set by RunDialog for project dialogs only and reset by the dialog's destructor, so it does not
// outlive the object it points to.
TProjectPropertiesDialog* gCurrentProjectOptionsDialog = nullptr;

// Closes the storage's update and the busy cursor in reverse order, also on failure.
class TApplyBracket {
public:
    // The project may be null, as for a document that belongs to no open project; then only the
    // busy cursor is bracketed.
    explicit TApplyBracket(TProject* Project)
        : FProject(Project) {
        BeginHourGlass();
        if (FProject) FProject->OptionStorage().BeginUpdate();
    }
    ~TApplyBracket() {
        if (FProject) FProject->OptionStorage().EndUpdate();
        EndHourGlass();
    }
    TApplyBracket(const TApplyBracket&) = delete;
    TApplyBracket& operator=(const TApplyBracket&) = delete;

private:
    TProject* FProject;
};

// The project whose logical documents hold the path: the edited one first.
TProject* ProjectOfDocumentPath(const QString& Path, TProject* First) {
    std::vector<TProject*> projects;
    // The edited project can turn up again among the open ones. That only repeats a search that
    // already failed, since the first match returns at once.
    if (First) projects.push_back(First);
    if (IProjectWorkspace* workspace = ProjectWorkspace())
        for (TProject* project : workspace->OpenProjects())
            projects.push_back(project);
    for (TProject* project : projects) {
        if (!project) continue;
        // The path of the project file itself counts as belonging to the project, not just the
        // paths of its documents.
        if (project->GetFullPath().compare(Path, Qt::CaseInsensitive) == 0) return project;
        const TLogicalDocumentList& documents = project->LogicalDocumentList();
        for (int32_t i = 0; i < documents.GetCount(); ++i)
            if (TSourceDocument* document = documents.GetItem(i))
                if (document->FullPath().compare(Path, Qt::CaseInsensitive) == 0) return project;
    }
    return nullptr;
}

} // namespace

// The focused widget is noted in the initialiser list, before the dialog is shown and takes the
// focus, so that the destructor can give it back.
TProjectPropertiesDialog::TProjectPropertiesDialog(const TProjectOptionsObject& AOptionsObject,
                                                   QWidget* Owner)
    : TDialog(Owner, true)
    , FOptionsObject(AOptionsObject)
    , FFocusWindow(QApplication::focusWidget()) {
    setObjectName(QStringLiteral("ProjectPropertiesDialog"));
    setWindowTitle(QStringLiteral("Project Options"));
    PageControl_Main = new QTabWidget(this);
    PageControl_Main->setObjectName(QStringLiteral("PageControl_Main"));
    auto* designed = new QWidget(PageControl_Main);
    designed->setObjectName(QStringLiteral("TabSheet_Main"));
    PageControl_Main->addTab(designed, QStringLiteral("DummyTab"));
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));
    Button_SetDefaults = NamedControl<QPushButton>(this, "Button_SetDefaults",
                                                   QStringLiteral("Set To Installation &Defaults"));
    Button_SetDefaults->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl_Main, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_SetDefaults);
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons);
    resize(760, 560);

    // Every registered creator in key order; the first page takes the designed tab.
    const std::vector<TPageCreatorRecord>& registry = ProjectOptionsPageRegistry();
    // The position also counts records that are skipped, so a tab's object name follows the
    // registry and not the tab order. If record 0 fills the designed tab and record 1 is skipped,
    // record 2 becomes "TabSheet2" although its tab index is 1.
    for (size_t position = 0; position < registry.size(); ++position) {
        const TPageCreatorRecord& record = registry[position];
        if (record.ProjectOnly && !FOptionsObject.IsProject()) continue;
        // The designed tab stays on offer until a page has really been made: a creator that
        // returns null leaves it for the next one. If no creator delivers, it remains as
        // "DummyTab" and FPages is empty.
        QWidget* tab = FPages.empty() ? designed : nullptr;
        if (!tab) {
            tab = new QWidget(PageControl_Main);
            tab->setObjectName(QStringLiteral("TabSheet") + QString::number(position));
        }
        TDialogFrame* page = record.Creator(tab, FOptionsObject, record.Name);
        if (!page) {
            if (tab != designed) delete tab;
            continue;
        }
        page->setParent(tab);
        // The page draws its tab's background behind its controls: the tab paints it whole.
        tab->setAutoFillBackground(true);
        auto* fill = new QVBoxLayout(tab);
        fill->setContentsMargins(4, 4, 4, 4);
        fill->addWidget(page);
        QString caption, name;
        page->GetPageCaption(caption);
        page->GetPageName(name);
        if (tab == designed)
            PageControl_Main->setTabText(0, caption);
        else
            PageControl_Main->addTab(tab, caption);
        // Both lists must grow together and in tab order, because Prepare, TabChanged and Apply
        // use one index for all of them.
        FPages.push_back({name, tab, page});
        FFramePages.AddPage(page);
    }
    FFramePages.SetDefaultsButton(Button_SetDefaults);

    // Connected only after the tabs exist: adding the first tab already emits currentChanged,
    // which would otherwise reach TabChanged before Prepare has loaded any page.
    connect(PageControl_Main, &QTabWidget::currentChanged, this, [this](int Index) { TabChanged(Index); });
    connect(Button_SetDefaults, &QPushButton::clicked, this, [this] { Button_SetDefaultsClick(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
    Loaded();
}

// FFocusWindow is a QPointer, so it reads null if that widget was destroyed while the dialog was
// open.
TProjectPropertiesDialog::~TProjectPropertiesDialog() {
    if (gCurrentProjectOptionsDialog == this) gCurrentProjectOptionsDialog = nullptr;
    if (FFocusWindow) FFocusWindow->setFocus();
}

void TProjectPropertiesDialog::Prepare(const QString& PageName) {
    {
        THourGlass hourGlass;
        // Stays -1 when no name matches, which the code below turns into tab 0. If two pages share
        // the name, the later one wins, as the loop goes on to load the rest.
        int requested = -1;
        for (size_t i = 0; i < FPages.size(); ++i) {
            FPages[i].Page->LoadOptions();
            if (FPages[i].Name.compare(PageName, Qt::CaseInsensitive) == 0) requested = int(i);
        }
        if (!FPages.empty()) {
            const int index = requested > 0 ? requested : 0;
            // The flag keeps TabChanged out of this switch. SelectPage is then called directly,
            // because setCurrentIndex emits no signal when the tab is already current, as tab 0
            // usually is here.
            FChangingTab = true;
            PageControl_Main->setCurrentIndex(index);
            FChangingTab = false;
            FFramePages.SelectPage(index);
        }
    }
    setWindowTitle(QStringLiteral("Options for ") + GetObjectKindName(FOptionsObject.ObjectKind) + u' ' +
                   FOptionsObject.Path);
}

// The tab signal is delivered during setCurrentIndex, so TabChanged has already accepted or undone
// the switch when the indexes are compared. With page 0 current and page 2 requested, a refusal
// puts tab 0 back and the result is false, since 0 is not 2.
bool TProjectPropertiesDialog::SelectPage(int Index) {
    PageControl_Main->setCurrentIndex(Index);
    return FFramePages.CurrentIndex() == Index;
}

// The tab widget has already switched when this runs, so a refusal has to be undone rather than
// prevented. Without the flag, switching back would call this method again.
void TProjectPropertiesDialog::TabChanged(int Index) {
    if (FChangingTab) return;
    if (FFramePages.SelectPage(Index)) return;
    // The page refused to be left: its tab stays current.
    FChangingTab = true;
    PageControl_Main->setCurrentIndex(FFramePages.CurrentIndex());
    FChangingTab = false;
}

void TProjectPropertiesDialog::Button_SetDefaultsClick() {
    FFramePages.SetCurrentPageDefaults();
}

void TProjectPropertiesDialog::Button_OKClick() {
    if (FFramePages.ValidatePages()) {
        accept();
        return;
    }
    // The dialog stays open, and the tabs are brought to the page that ValidatePages left current.
    FChangingTab = true;
    PageControl_Main->setCurrentIndex(FFramePages.CurrentIndex());
    FChangingTab = false;
}

TDialogFrame* TProjectPropertiesDialog::FindPage(const QString& Name) const {
    for (const TRegisteredPage& page : FPages)
        if (page.Name.compare(Name, Qt::CaseInsensitive) == 0) return page.Page;
    return nullptr;
}

// Must run while the dialog still exists, since the pages are its children. The bracket is the
// first object to span the work, so the update is closed even when a page throws while saving.
void TProjectPropertiesDialog::Apply() {
    TProject* project = FOptionsObject.EditedProject();
    TApplyBracket bracket(project);
    ProcessPaintMessages();
    TErrorLevels before{};
    // Copied before the pages save, because afterwards the old levels could no longer be compared
    // with the new ones.
    if (project) before = project->ErrorLevels;
    TDialogFrame* current = CurrentPage();
    // The visible page is told it is hidden before any page saves.
    if (current) current->PageHidden();
    // Pages the user never opened are saved too; Prepare has loaded each of them.
    for (const TRegisteredPage& page : FPages)
        page.Page->SaveOptions();
    if (current) {
        const QString name = FPages[size_t(FFramePages.CurrentIndex())].Name;
        (FOptionsObject.IsProject() ? gLastProjectOptionsPage : gLastDocumentOptionsPage) = name;
    }
    // Without a project there are no levels to compare, and the argument is false.
    RefreshSchematicChecks(project && project->ErrorLevels != before);
}

// A schematic in front shows the compiler's checks: its scrap documents are stamped so the
// checks run again when a level changed (a document dialog may have changed anything).
void TProjectPropertiesDialog::RefreshSchematicChecks(bool LevelsChanged) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    const InterfacePtr<IServerDocumentView> view = client->GetCurrentView();
    if (!view) return;
    const InterfacePtr<IServerDocument> document = view->GetOwnerDocument();
    if (!document || document->GetKind() != QLatin1String("SCH")) return;
    // In project mode unchanged levels end the work here; in document mode the scraps are stamped
    // regardless of the argument.
    if (FOptionsObject.IsProject() && !LevelsChanged) return;
    // The schematic in front need not belong to the edited project, so its own project is looked
    // up, with the edited one tried first.
    TProject* project = ProjectOfDocumentPath(document->GetFileName(), FOptionsObject.Project);
    if (!project) return;
    const TLogicalDocumentList& documents = project->LogicalDocumentList();
    for (int32_t i = 0; i < documents.GetCount(); ++i) {
        TSourceDocument* sheet = documents.GetItem(i);
        if (!sheet) continue;
        const QString path = sheet->FullPath();
        if (client->GetDocumentKindFromDocumentPath(path).compare(QLatin1String("SCH"),
                                                                  Qt::CaseInsensitive) != 0)
            continue;
        // Sheets for which the client has no document are passed over, as are those without a
        // scrap document.
        if (!client->GetDocumentByPath(path)) continue;
        if (TSourceDocument* scrap = project->GetScrapDocument(path)) scrap->UpdateDateModified();
    }
}

namespace {

// The dialog is published before Prepare, so GetProjectOptionsPage can already find pages while
// they load. It stays published through Apply, because the pointer is reset only when the local
// dialog is destroyed on return.
bool RunDialog(const TProjectOptionsObject& Object, const QString& PageName) {
    TProjectPropertiesDialog dialog(Object);
    if (Object.IsProject()) gCurrentProjectOptionsDialog = &dialog;
    dialog.Prepare(PageName);
    if (dialog.ShowModal() != mrOk) return false;
    dialog.Apply();
    return true;
}

} // namespace

// An empty page name asks for the remembered page. If none is remembered yet, the empty name goes
// on to Prepare, which falls back to the first tab.
bool ShowProjectOptionsForProject(TProject& Project, const QString& PageName) {
    TProjectOptionsObject object;
    object.Project = &Project;
    object.Path = Project.GetFullPath();
    object.ObjectKind = Project.ObjectId;
    return RunDialog(object, PageName.isEmpty() ? gLastProjectOptionsPage : PageName);
}

// The project may be null here, and without a client ObjectKind keeps its default; the dialog is
// run in both cases.
bool ShowProjectOptions(const QString& DocumentPath) {
    TProjectOptionsObject object;
    object.ProjectMode = false;
    object.Path = DocumentPath;
    object.Project = ProjectOfDocumentPath(DocumentPath, nullptr);
    if (const InterfacePtr<IClient> client = Client())
        object.ObjectKind = DocumentKindToObjectId(client->GetDocumentKindFromDocumentPath(DocumentPath));
    return RunDialog(object, gLastDocumentOptionsPage);
}

TDialogFrame* GetProjectOptionsPage(const QString& Name) {
    return gCurrentProjectOptionsDialog ? gCurrentProjectOptionsDialog->FindPage(Name) : nullptr;
}

QString LastProjectOptionsPage() {
    return gLastProjectOptionsPage;
}

QString LastDocumentOptionsPage() {
    return gLastDocumentOptionsPage;
}

void ForgetLastProjectOptionsPages() {
    gLastProjectOptionsPage.clear();
    gLastDocumentOptionsPage.clear();
}

// ---- the service the project commands call

namespace {

class TProjectDialogs : public TNonRefCountedObject<IProjectDialogs> {
public:
    bool RunProjectOptionsDialog(TProject& Project, const QString& PageName) override {
        return ShowProjectOptionsForProject(Project, PageName);
    }
    bool RunOutputJobManagementDialog(TProject& Project) override { return ShowProjectOutputs(Project); }
    bool RunConfigurationsDialog(TProject& Project) override { return ShowConfigurationManager(&Project); }
    bool ChooseDocumentsToCompare(TCompareSides& Sides) override {
        // The advanced choice is required by the call but has no place in this interface, so it is
        // dropped.
        bool advanced = false;
        return ChooseDocumentPair(Sides, advanced);
    }
    // A dialog of its own unit, which installs a service of its own when it lands.
    bool RunProjectDistributorWizard(TProject&, bool) override { return false; }
};

TProjectDialogs gProjectDialogs;
IProjectDialogs* gPreviousDialogs = nullptr;

} // namespace

void InstallProjectDialogs() {
    gPreviousDialogs = SetProjectDialogs(&gProjectDialogs);
}

// The earlier service is put back only if this one is still installed. If another was set in the
// meantime, it stays in place and just the saved pointer is cleared.
void UninstallProjectDialogs() {
    if (ProjectDialogs() == &gProjectDialogs) SetProjectDialogs(gPreviousDialogs);
    gPreviousDialogs = nullptr;
    ForgetLastProjectOptionsPages();
}

} // namespace atlasdesk
