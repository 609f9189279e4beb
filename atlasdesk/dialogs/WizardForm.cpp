/*
 * Steps a modal dialog through pages kept as factories in a sorted map, then hands the finished
 * dialog to a generator. The current key, not an index, marks the position, so the map can change
 * between steps. Next and Back report the old page through PageLeaving, pick a neighbouring key,
 * and let ShowPage replace the widget and call PageEntered. The persistent variant hooks those two
 * calls to move answers between page and INI object. ExecuteWizard fixes the order: register
 * pages, step to the first one, run modally, generate, and only then destroy the wizard.
 */
#include "atlasdesk/dialogs/WizardForm.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

TWizardPage::TWizardPage(QWidget* Parent)
    : QWidget(Parent) {}

QString TWizardPage::GetCaption() {
    return windowTitle();
}

// Pads with zeros because the map sorts keys as text: 4 gives "004", which sorts before "010",
// while a bare "4" would sort after it. The order holds for 0 to 999; 1000 gives "1000", which
// sorts between "100" and "101".
QString WizardPageKey(int Number) {
    return QString::asprintf("%.3d", Number);
}

TWizardForm::TWizardForm(QWidget* Owner)
    : TWizardDialog(Owner, true) {
    setWindowTitle(QStringLiteral("Wizard"));
    auto* layout = new QVBoxLayout(this);
    Panel_Top = new QFrame(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    Panel_Top->setFrameShape(QFrame::StyledPanel);
    auto* top = new QHBoxLayout(Panel_Top);
    Label_Title = new QLabel(Panel_Top);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    QFont bold = Label_Title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Label_Title->setFont(bold);
    Image_Top = new QLabel(Panel_Top);
    Image_Top->setObjectName(QStringLiteral("Image_Top"));
    Image_Top->setVisible(false);
    top->addWidget(Label_Title, 1);
    top->addWidget(Image_Top);
    layout->addWidget(Panel_Top);
    Panel_PageHolder = new QFrame(this);
    Panel_PageHolder->setObjectName(QStringLiteral("Panel_PageHolder"));
    auto* holder = new QVBoxLayout(Panel_PageHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel_PageHolder, 1);

    // The actions carry the caption and enabled state; the buttons mirror them. UpdateActions
    // therefore changes the actions and never touches the buttons.
    Action_Next = new QAction(QStringLiteral("&Next>"), this);
    Action_Next->setObjectName(QStringLiteral("Action_Next"));
    Action_Back = new QAction(QStringLiteral("<&Back"), this);
    Action_Back->setObjectName(QStringLiteral("Action_Back"));
    connect(Action_Next, &QAction::triggered, this, [this] { NextClick(); });
    connect(Action_Back, &QAction::triggered, this, [this] { BackClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button_Back = CreateDialogButton(this, this, QStringLiteral("Button_Back"), Action_Back->text());
    Button_Next = CreateDialogButton(this, this, QStringLiteral("Button_Next"), Action_Next->text());
    // Cancel is created with mrCancel as its result. Back and Next get none, since their clicks go
    // through the actions and NextClick decides when the dialog is done.
    Button_Cancel =
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"), mrCancel);
    connect(Button_Back, &QPushButton::clicked, Action_Back, &QAction::trigger);
    connect(Button_Next, &QPushButton::clicked, Action_Next, &QAction::trigger);
    // The buttons follow their actions' caption and enabled state.
    for (const auto& pair : {std::pair{Button_Back, Action_Back}, std::pair{Button_Next, Action_Next}}) {
        QPushButton* button = pair.first;
        QAction* action = pair.second;
        // These connections must exist before the UpdateActions call below. That call disables
        // both actions while no page is shown, and the buttons learn of it only through this
        // signal.
        connect(action, &QAction::changed, button, [button, action] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
        });
    }
    buttons->addWidget(Button_Back);
    buttons->addWidget(Button_Next);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons);
    resize(620, 460);
    UpdateActions();
    Loaded();
}

TWizardForm::~TWizardForm() = default;

// On a duplicate key the page already registered stays in place and the exception leaves the map
// as it was. Registering stores just the factory; no page widget is built here.
void TWizardForm::AddPage(const QString& Key, TWizardPageClass PageClass) {
    if (!FPages.emplace(Key, std::move(PageClass)).second)
        throw std::invalid_argument("Duplicate wizard page key " + Key.toStdString());
}

// Removing the current key does not close the page on screen. CurrentPageIndex then answers -1,
// and NextClick still finds the following page by comparing keys.
void TWizardForm::RemovePage(const QString& Key) {
    FPages.erase(Key);
}

QStringList TWizardForm::PageKeys() const {
    QStringList keys;
    for (const auto& [key, page] : FPages)
        keys << key;
    return keys;
}

// Counts through the map, because keys may have gaps: with "000", "004" and "010", the current key
// "004" gives 1. A current key that has been removed gives -1, just as before the first page.
int TWizardForm::CurrentPageIndex() const {
    if (FCurrentKey.isEmpty()) return -1;
    int index = 0;
    for (const auto& [key, page] : FPages) {
        if (key == FCurrentKey) return index;
        ++index;
    }
    return -1;
}

void TWizardForm::PageEntered(TWizardPage* Page) {
    (void)Page;
    UpdateCaption();
}

void TWizardForm::UpdateCaption() {
    Label_Title->setText(FCurrentPage ? FCurrentPage->GetCaption() : QString());
    UpdateActions();
}

// With three pages, index 0 gives Back off and Next on, index 1 gives both on, and index 2 gives
// Back on and "Finish" if the page allows going on. Finish needs an index above 0 as well as the
// last position. A page whose CanGoNext answer changes while it is shown has to call this for the
// buttons to follow.
void TWizardForm::UpdateActions() {
    const int index = CurrentPageIndex();
    const bool last = index >= 0 && index == int(FPages.size()) - 1;
    const bool canGoNext = FCurrentPage && FCurrentPage->CanGoNext();
    Action_Back->setEnabled(index > 0);
    if (index > 0 && last && canGoNext) {
        Action_Next->setText(QStringLiteral("&Finish"));
        Action_Next->setEnabled(true);
    } else {
        Action_Next->setText(QStringLiteral("&Next>"));
        Action_Next->setEnabled(!last && canGoNext);
    }
}

// Also opens the wizard: with an empty current key it leaves nothing and shows the first page.
// CanGoNext is not asked here; the disabled action is what holds the user back, so a direct call
// skips that check.
void TWizardForm::NextClick() {
    if (FPages.empty()) return;
    auto current = FCurrentKey.isEmpty() ? FPages.end() : FPages.find(FCurrentKey);
    if (current != FPages.end() && std::next(current) == FPages.end()) {
        // The last page is left like any other, so its answers are stored before the dialog closes
        // and a generator reads them.
        PageLeaving(FCurrentPage);
        done(mrOk);
        return;
    }
    if (FCurrentPage) PageLeaving(FCurrentPage);
    // The page that was left may have changed the page list.
    auto next = FCurrentKey.isEmpty() ? FPages.begin() : FPages.upper_bound(FCurrentKey);
    // Reached when leaving the page removed all later ones. With "000", "004", "008" and current
    // "004", dropping "008" makes upper_bound return the end, and the wizard finishes here.
    if (next == FPages.end()) {
        done(mrOk);
        return;
    }
    FCurrentKey = next->first;
    ShowPage();
}

void TWizardForm::BackClick() {
    if (FCurrentKey.isEmpty()) return;
    // lower_bound also works when the current key has been removed: it lands on the next larger
    // key, whose predecessor is still the page before the current one.
    auto current = FPages.lower_bound(FCurrentKey);
    if (current == FPages.begin()) return;
    PageLeaving(FCurrentPage);
    FCurrentKey = std::prev(current)->first;
    ShowPage();
}

// Builds a fresh widget from the factory on each visit, so anything a page must remember between
// visits has to be stored elsewhere when it is left. The current key must be in the map, or at()
// throws. PageEntered comes last, when the page already knows its wizard and key and sits in the
// holder.
void TWizardForm::ShowPage() {
    delete FCurrentPage;
    FCurrentPage = FPages.at(FCurrentKey)();
    // Asked before SetWizardAndKey, so an override of ShowTopImage still sees a null wizard and an
    // empty key.
    Image_Top->setVisible(FCurrentPage->ShowTopImage());
    FCurrentPage->SetWizardAndKey(this, FCurrentKey);
    FCurrentPage->setParent(Panel_PageHolder);
    Panel_PageHolder->layout()->addWidget(FCurrentPage);
    // Changing a widget's parent hides it in Qt, so it has to be shown explicitly.
    FCurrentPage->show();
    PageEntered(FCurrentPage);
}

// ---- persistent wizard

QString TPersistentWizard::IniFileNameOf(const QString& ClassName) {
    return SettingsRoot() + u'/' + ClassName + u".Ini"_qs;
}

TPersistentWizard::TPersistentWizard(const QString& ClassName, QWidget* Owner)
    : TWizardForm(Owner)
    , FIni(std::make_unique<TMemIniFile>(IniFileNameOf(ClassName))) {}

TPersistentWizard::~TPersistentWizard() {
    // The settings folder may not exist yet, and the INI file needs it to be written. This runs
    // however the wizard ended, so answers of pages already left are kept after a cancel too.
    QDir().mkpath(SettingsRoot());
    FIni->UpdateFile();
}

void TPersistentWizard::PageEntered(TWizardPage* Page) {
    // Loads before the base call, because that call reads the caption and CanGoNext, and both may
    // depend on the loaded answers. Pages of other types pass through without INI traffic.
    if (auto* page = dynamic_cast<TPersistentPage*>(Page)) page->LoadFromIni(*FIni);
    TWizardForm::PageEntered(Page);
}

void TPersistentWizard::PageLeaving(TWizardPage* Page) {
    if (auto* page = dynamic_cast<TPersistentPage*>(Page)) page->SaveToIni(*FIni);
    TWizardForm::PageLeaving(Page);
}

// ---- generators

TMemIniFile& TPersistentGenerator::Ini() const {
    // The cast also gives null when no wizard is set, so calling this outside the span in which
    // ExecuteWizard attaches one throws as well.
    auto* wizard = dynamic_cast<TPersistentWizard*>(Wizard());
    if (!wizard) throw std::logic_error("A persistent generator works for a persistent wizard");
    return wizard->Ini();
}

InterfacePtr<IServerDocument> TWizardGenerator::CreateWizardDocument(const QString& Path,
                                                                     const QString& DocumentKind) {
    InterfacePtr<IServerDocument> document = CreateNewDocumentOfKind(DocumentKind, false);
    if (!document) return {};
    document->SetFileName(Path);
    document->SetModified(true);
    return document;
}

InterfacePtr<IServerDocument> TWizardGenerator::AddWizardDocument(const QString& ProjectPath,
                                                                  const QString& DocumentPath) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return {};
    InterfacePtr<IProject> project = workspace->DM_OpenProject(ProjectPath, true);
    InterfacePtr<IServerDocument> document =
        CreateWizardDocument(DocumentPath, GetDocumentKindOfFile(DocumentPath));
    // The project just opened; the focused one when the workspace did not answer it.
    if (!project) project = workspace->DM_FocusedProject();
    if (project) project->DM_AddSourceDocument(DocumentPath);
    return document;
}

bool TWizardGenerator::ForceFolder(const QString& Folder) {
    // An empty folder counts as present, so a caller without a folder part gets neither an error
    // nor a message.
    if (Folder.isEmpty() || QDir(Folder).exists()) return true;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(Folder.toStdString()), error);
    // Checks the result as well as the error code, since a path can exist without being a folder.
    // In that case there may be no system message, and the fixed text below is used instead.
    if (!error && QDir(Folder).exists()) return true;
    const QString why = error ? QString::fromLocal8Bit(error.message().c_str()) : u"it is not a folder"_qs;
    ShowError(u"Cannot create the folder \"%1\": %2."_qs.arg(QDir::toNativeSeparators(Folder), why));
    return false;
}

bool ExecuteWizard(const std::function<TWizardForm*()>& WizardClass, TGenerator* Generator) {
    std::unique_ptr<TWizardForm> wizard(WizardClass());
    wizard->RegisterPages();
    // Puts the first page in place before the dialog appears; without it the wizard would open
    // with an empty holder and Next disabled.
    wizard->NextClick();
    const bool ok = wizard->ShowModal() == mrOk;
    if (ok && Generator) {
        // The generator borrows the wizard just for this call. The pointer is cleared afterwards
        // because the wizard is destroyed on return while the generator may live on. What Generate
        // returns does not affect the result of this function.
        Generator->SetWizard(wizard.get());
        Generator->Generate();
        Generator->SetWizard(nullptr);
    }
    return ok;
}

} // namespace atlasdesk
