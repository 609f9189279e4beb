/*
 * Shared parts for library tools: access to the PCB3D server, folder helpers, a grid of paths
 * grouped under kind headers, and a wizard dialog frame. The wizard is built in a fixed order:
 * pages are added one by one, then FinishPages hands their captions to the wizard control and
 * connects its events. From then on page changes pass through AllowPageChange and PageChanged, and
 * UpdateButtons sets the buttons from the current page. FWorking suspends that button update. The
 * output page's progress is driven by StartOutput and ShowOutputStep.
 */
#include "atlasdesk/libtools/LibraryTools.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"

namespace atlasdesk {

// Looks for a loaded module first and starts the server only if that yields no interface, then
// looks once more. Null means there is no client, the start failed, or the module does not offer
// the interface.
InterfacePtr<IPCB3DServerInterface> PCB3DServer() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    const auto bound = [&] {
        InterfacePtr<IPCB3DServerInterface> server;
        const InterfacePtr<IServerModule> module = client->GetServerModuleByName(QStringLiteral("PCB3D"));
        if (module) Supports(module, server);
        return server;
    };
    if (InterfacePtr<IPCB3DServerInterface> server = bound()) return server;
    return client->StartServer(QStringLiteral("PCB3D")) ? bound() : nullptr;
}

QString DocumentKindOf(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentKindFromDocumentPath(Path) : QString();
}

// Lists one level only, files and folders alike, hidden ones included. The paths are relative if
// Folder is.
QStringList FolderEntries(const QString& Folder) {
    QStringList entries;
    const QDir dir(Folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        entries << dir.filePath(name);
    return entries;
}

// Names are compared in lower case and files count as taken too, so the result is also free on a
// file system that ignores case. With "Lib" and "lib_1" present, Name "Lib" gives "Lib_2": the
// number is always put on Name, so suffixes do not pile up. Returns an empty string if the folder
// cannot be created.
QString MakeUniqueSubFolder(const QString& Folder, const QString& Name) {
    QStringList taken;
    for (const QString& entry :
         QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        taken << entry.toLower();
    QString name = Name;
    for (int n = 1; taken.contains(name.toLower()); ++n)
        name = Name + u'_' + QString::number(n);
    const QString path = QDir(Folder).filePath(name);
    return QDir().mkpath(path) ? path : QString();
}

// ---------------------------------------------------------------- the library grid

TLibraryKindGrid::TLibraryKindGrid(QTreeWidget* AGrid, QList<std::pair<QString, QString>> AKindHeaders)
    : Grid(AGrid)
    , FKindHeaders(std::move(AKindHeaders)) {
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Finds or creates the header row of a kind, matched without regard to case. A kind without a
// caption in FKindHeaders gives null. Existing headers are recognised by caption, so kinds sharing
// a caption share one header.
QTreeWidgetItem* TLibraryKindGrid::Header(const QString& Kind) {
    QString caption;
    int order = 0;
    for (int i = 0; i < FKindHeaders.size(); ++i)
        if (FKindHeaders[i].first.compare(Kind, Qt::CaseInsensitive) == 0) {
            caption = FKindHeaders[i].second;
            order = i;
        }
    if (caption.isEmpty()) return nullptr;
    for (int i = 0; i < Grid->topLevelItemCount(); ++i)
        if (Grid->topLevelItem(i)->text(0) == caption) return Grid->topLevelItem(i);
    auto* header = new QTreeWidgetItem(QStringList{caption});
    // Enabled but not selectable, so a selection holds path rows only.
    header->setFlags(Qt::ItemIsEnabled);
    header->setData(0, Qt::UserRole, order);
    QFont bold = Grid->font();
    bold.setBold(true);
    for (int column = 0; column < Grid->columnCount(); ++column) {
        header->setBackground(column, QColor(128, 128, 128));
        header->setForeground(column, Qt::white);
        header->setFont(column, bold);
    }
    // The headers keep the order of the kinds.
    int at = 0;
    // With headers of order 0 and 2 present, order 1 stops at index 1 and goes between them.
    while (at < Grid->topLevelItemCount() && Grid->topLevelItem(at)->data(0, Qt::UserRole).toInt() < order)
        ++at;
    Grid->insertTopLevelItem(at, header);
    // Expanding works only once the item belongs to the tree, hence after the insertion.
    header->setExpanded(true);
    return header;
}

QTreeWidgetItem* TLibraryKindGrid::AddPath(const QString& Kind, const QString& Path, const QString& Second) {
    QTreeWidgetItem* header = Header(Kind);
    if (!header) return nullptr;
    auto* row = new QTreeWidgetItem(header, QStringList{Path, Second});
    // RemoveSelected reports the path from this role, not from the displayed text.
    row->setData(0, Qt::UserRole + 1, Path);
    row->setToolTip(0, Path);
    // Reopens a header the user has collapsed, so the new row is visible.
    header->setExpanded(true);
    return row;
}

QStringList TLibraryKindGrid::RemoveSelected() {
    QStringList removed;
    // selectedItems returns a list of its own, so rows can be deleted during the loop.
    for (QTreeWidgetItem* row : Grid->selectedItems()) {
        if (!row->parent()) continue;
        removed << row->data(0, Qt::UserRole + 1).toString();
        delete row;
    }
    // Headers left without rows go too; Header creates them again when needed. Counting down keeps
    // the indexes still to be visited valid.
    for (int i = Grid->topLevelItemCount(); i-- > 0;)
        if (Grid->topLevelItem(i)->childCount() == 0) delete Grid->takeTopLevelItem(i);
    return removed;
}

void TLibraryKindGrid::Clear() {
    Grid->clear();
}

// ---------------------------------------------------------------- the wizard frame

TLibraryToolWizard::TLibraryToolWizard(const QString& Caption, const char* WizardName, QWidget* Owner)
    : TWizardDialog(Owner) {
    setWindowTitle(Caption);
    resize(640, 520);
    FWizard = ToolNamed(new TXPWizard(this), WizardName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FWizard);
    FPages = ToolNamed(new TXPPageControl(this), "PageControl");
}

TLibraryToolWizard::~TLibraryToolWizard() = default;

// Captions and instructions are collected in page order, so their indexes match the pages when
// FinishPages passes them on.
QVBoxLayout* TLibraryToolWizard::AddPage(const char* Name, const QString& Caption,
                                         const QString& Instructions) {
    TXPTabSheet* page = ToolNamed(FPages->AddPage(Caption), Name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    FCaptions << Caption;
    FInstructions << Instructions;
    return layout;
}

void TLibraryToolWizard::AddAnalyzePage(const QString& Caption) {
    QVBoxLayout* analyze = AddPage("Sheet_Analyze", Caption, QString());
    Label_AnalyzeFile = Text(analyze, QString(), "Label_AnalyzeFile");
    Progress_Analyze = ToolNamed(new QProgressBar, "Progress_Analyze");
    analyze->addWidget(Progress_Analyze);
    analyze->addStretch();
}

// The finish page has to be the last one added, since the buttons treat the last page as the end
// of the wizard.
void TLibraryToolWizard::AddOutputAndFinishPages(const QString& OutputCaption, const QString& FinishTitle,
                                                 bool WithError) {
    QVBoxLayout* run = AddPage("Sheet_Output", OutputCaption, QString());
    Label_OutputFile = Text(run, QString(), "Label_OutputFile");
    Progress_Output = ToolNamed(new QProgressBar, "Progress_Output");
    run->addWidget(Progress_Output);
    if (WithError) {
        Label_OutputError = Text(run, QString(), "Label_OutputError");
        Label_OutputError->setStyleSheet(QStringLiteral("color: #c00000"));
        Label_OutputError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    run->addStretch();

    QVBoxLayout* finish = AddPage("Sheet_Finish", QStringLiteral("Finish"), QString());
    Title(finish, FinishTitle);
    Text(finish, QStringLiteral("You have successfully completed the wizard.\n\nClick Finish to close it."));
    finish->addStretch();
}

void TLibraryToolWizard::StartOutput(int Count) {
    Label_OutputFile->clear();
    if (Label_OutputError) Label_OutputError->clear();
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty job gets a range of
    // 1.
    Progress_Output->setRange(0, std::max(Count, 1));
    Progress_Output->setValue(0);
}

void TLibraryToolWizard::ShowOutputStep(const QString& Text, int Position) {
    // An empty text moves the bar and leaves the previous text standing.
    if (!Text.isEmpty()) Label_OutputFile->setText(Text);
    Progress_Output->setValue(Position);
    // Repainting at once shows the step even while the work keeps the event loop from running.
    Label_OutputFile->repaint();
    Progress_Output->repaint();
}

void TLibraryToolWizard::StayOnOutputPage(const QString& Error) {
    if (Label_OutputError) Label_OutputError->setText(Error);
    // UpdateButtons comes first because it may enable Next again.
    UpdateButtons();
    FWizard->SetButtonEnabled(wbNext, false);
    FWizard->UpdateWizard();
}

// Call once all pages are added; captions added later would not reach the wizard control.
void TLibraryToolWizard::FinishPages(int AnalyzePage) {
    FAnalyzePage = AnalyzePage;
    FWizard->SetPageCaptions(FCaptions);
    FWizard->SetPageInstructions(FInstructions);
    FWizard->SetCaptionImages(nullptr);
    FWizard->SetPageControl(FPages);
    FWizard->OnPageChanging = [this](int OldPage, int& NewPage) {
        // Going back never lands on the analyze page: if that is page 2, Back from page 3 leads to
        // page 1. The redirect precedes AllowPageChange, which therefore judges the real
        // destination.
        if (NewPage < OldPage && NewPage == FAnalyzePage) NewPage = std::max(0, NewPage - 1);
        if (!AllowPageChange(OldPage, NewPage)) NewPage = OldPage;
    };
    FWizard->OnPageChanged = [this](int OldPage, int NewPage) {
        PageChanged(OldPage, NewPage);
        UpdateButtons();
    };
    FWizard->OnCancelClick = [this] { done(mrCancel); };
    FWizard->OnFinshClick = [this] { done(mrOk); };
    FWizard->OnFinishedEnabled = [this](bool& Enabled) { Enabled = CurrentPage() == FPages->TabCount() - 1; };
    Loaded();
    UpdateButtons();
}

int TLibraryToolWizard::CurrentPage() const {
    return FWizard->CurrentPage();
}

void TLibraryToolWizard::GoNext() {
    FWizard->GoNext();
}

void TLibraryToolWizard::GoBack() {
    FWizard->GoBack();
}

void TLibraryToolWizard::UpdateButtons() {
    // While work is running, a page change must not bring the disabled buttons back.
    if (FWorking) return;
    const int page = CurrentPage();
    // On the last page only Finish is enabled; on the others Finish is off and Next depends on
    // NextAllowed.
    const bool last = page == FPages->TabCount() - 1;
    FWizard->SetButtonEnabled(wbCancel, !last);
    FWizard->SetButtonEnabled(wbBack, !last);
    FWizard->SetButtonEnabled(wbNext, !last && NextAllowed(page));
    FWizard->SetButtonEnabled(wbFinish, last);
    FWizard->UpdateWizard();
}

// Lasts until the next UpdateButtons that runs with FWorking clear.
void TLibraryToolWizard::DisableAllButtons() {
    for (TXPWizardButton button : {wbCancel, wbBack, wbNext, wbFinish})
        FWizard->SetButtonEnabled(button, false);
    FWizard->SetFinishAlwaysEnabled(false);
    FWizard->UpdateWizard();
}

QLabel* TLibraryToolWizard::Title(QVBoxLayout* Layout, const QString& Text, const char* Name) {
    auto* label = new QLabel(Text);
    if (Name) label->setObjectName(QLatin1String(Name));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    // Adding the label to the layout gives it the page as parent, which then owns it.
    Layout->addWidget(label);
    return label;
}

QLabel* TLibraryToolWizard::Text(QVBoxLayout* Layout, const QString& Text, const char* Name) {
    auto* label = new QLabel(Text);
    if (Name) label->setObjectName(QLatin1String(Name));
    label->setWordWrap(true);
    Layout->addWidget(label);
    return label;
}

} // namespace atlasdesk
