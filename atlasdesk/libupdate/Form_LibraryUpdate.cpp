/*
 * Runs a two-page wizard that brings a project's components and device sheet symbols in line with
 * their libraries. RunLibraryUpdate rebuilds the project's option lists, runs the form over them
 * and clears them afterwards, so the form and both pages rely on lists prepared before they exist.
 * Next carries the set-up choices into the components and loads the second page, while Back
 * returns to the first after a confirmation. Finish works from either page: it turns the rows into
 * change orders and ends the form with mrOk only when the changes dialog is accepted.
 */
#include "atlasdesk/libupdate/Form_LibraryUpdate.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/Form_ParameterEditor.h"
#include "atlasdesk/eco/ParameterEditor.h"
#include "atlasdesk/libupdate/Frame_LibrarySynch.h"
#include "atlasdesk/libupdate/Frame_SetupLibrarySynch.h"
#include "atlasdesk/libupdate/LibraryUpdate.h"
#include "atlasdesk/libupdate/Manage_Models.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

std::function<int(TLibraryUpdateForm& Form)> LibraryUpdateRunner = [](TLibraryUpdateForm& Form) {
    return Form.ShowModal();
};

TLibraryUpdateForm::TLibraryUpdateForm(TProject* Project, TSourceDocument* Document, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FProject(Project)
    , FDocument(Document)
    , FPages(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("LibraryUpdateForm"));
    setWindowTitle(QStringLiteral("Update From Library"));
    resize(900, 520);
    TLibraryUpdateProjectOptions& options = Project->LibraryUpdateOptions();
    FSetup = new TSetupLibrarySynchFrame(FPages, options.Documents, true, Project);
    FSynch = new TLibrarySynchFrame(FPages, Project);
    FPages->addWidget(FSetup);
    FPages->addWidget(FSynch);
    FSynch->OnParameterChanges = [this] { ParameterChangesClick(); };
    FSynch->OnModelChanges = [this] { ModelChangesClick(); };
    // The two pointers are tested separately, so a row that stands for only a part or only a sheet
    // symbol may pass null for the other.
    FSynch->OnRowChanged = [](TPart* Part, TSheetSymbol* SheetSymbol) {
        if (Part) LibraryRowChanged(*Part);
        if (SheetSymbol) LibraryRowChanged(*SheetSymbol);
    };
    const auto button = [this](const char* Name, const QString& Caption) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(QLatin1String(Name));
        return b;
    };
    Button_Back = button("Button_Back", QStringLiteral("< &Back"));
    Button_Next = button("Button_Next", QStringLiteral("&Next >"));
    Button_Finish = button("Button_Finish", QStringLiteral("&Finish"));
    Button_Cancel = button("Button_Cancel", QStringLiteral("Cancel"));
    connect(Button_Back, &QPushButton::clicked, this, [this] { BackClick(); });
    connect(Button_Next, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(Button_Finish, &QPushButton::clicked, this, [this] { FinishClick(); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {Button_Back, Button_Next, Button_Finish, Button_Cancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    layout->addLayout(buttons);
    // These calls stay last: ShowPage uses the frames and all the navigation buttons, and the rows
    // need their defaults before a page loads them.
    InitialiseRows();
    ShowPage(0);
}

TLibraryUpdateForm::~TLibraryUpdateForm() = default;

// Runs at construction and again on each move to the second page, there after the set-up choices
// have been applied to the components.
void TLibraryUpdateForm::InitialiseRows() {
    TLibraryUpdateProjectOptions& options = FProject->LibraryUpdateOptions();
    for (TPart* part : options.LiveComponents())
        SetLibraryDefaults(*part, true);
    for (TSheetSymbol* symbol : options.LiveDeviceSheetSymbols())
        SetLibraryDefaults(*symbol);
}

// The page is loaded before it is raised, and the other one is disabled. Back and Next are enabled
// in turn, while Finish stays available on both pages.
void TLibraryUpdateForm::ShowPage(int Index) {
    FPageIndex = Index;
    FSetup->setEnabled(Index == 0);
    FSynch->setEnabled(Index == 1);
    if (Index == 0)
        FSetup->Load();
    else
        FSynch->Load();
    FPages->setCurrentIndex(Index);
    Button_Back->setEnabled(Index == 1);
    Button_Next->setEnabled(Index == 0);
}

void TLibraryUpdateForm::NextClick() {
    if (FPageIndex != 0) return;
    // The flag is cleared once the project has been marked, so that done does not mark it a second
    // time for the same edits.
    if (FSetup->Modified) {
        FProject->SetModified();
        FSetup->Modified = false;
    }
    // The order matters: the choices reach the components first, the defaults are then set on
    // them, and only then does ShowPage load the rows.
    FProject->LibraryUpdateOptions().ApplyToComponents();
    InitialiseRows();
    ShowPage(1);
}

void TLibraryUpdateForm::BackClick() {
    if (FPageIndex != 1) return;
    if (ConfirmOKCancel(QStringLiteral("Going back will cause all changes\nmade on this page to be lost.")))
        ShowPage(0);
}

void TLibraryUpdateForm::FinishClick() {
    TLibraryUpdateProjectOptions& options = FProject->LibraryUpdateOptions();
    // The project's switches into the rows as they were initialised.
    if (FPageIndex == 0) options.CopyChoicesToComponents();
    TChangeManager manager(FProject, FProject);
    // Holds whatever AddLibraryUpdateOrders puts in it until this method returns, and so beyond
    // the end of the changes dialog.
    std::vector<std::unique_ptr<TParameter>> created;
    const int32_t count = AddLibraryUpdateOrders(options, manager, created);
    if (count == 0) {
        ShowError(QStringLiteral("No changes were made to Project : ") + FProject->GetProjectFileName());
        return;
    }
    hide();
    if (manager.ShowChangesDialog()) {
        done(mrOk);
        return;
    }
    show();
}

void TLibraryUpdateForm::ParameterChangesClick() {
    std::vector<TPart*> parts = PartsWithParameterChanges(FProject->LibraryUpdateOptions());
    EditParameterChanges(FProject, parts, false);
}

void TLibraryUpdateForm::ModelChangesClick() {
    EditModelChanges(FProject, PartsWithModelChanges(FProject->LibraryUpdateOptions()));
}

// Cancel and an accepted Finish both end here, so edits on the set-up page mark the project as
// modified even when the wizard is cancelled.
void TLibraryUpdateForm::done(int Result) {
    if (FSetup->Modified) {
        FProject->SetModified();
        FSetup->Modified = false;
    }
    TServerDialog::done(Result);
}

bool RunLibraryUpdate(TProject* Project, TSourceDocument* Document) {
    if (!Project) return false;
    TLibraryUpdateProjectOptions& options = Project->LibraryUpdateOptions();
    // Has to come before the form, whose constructor already reads the documents, the live
    // components and the sheet symbols.
    options.Rebuild(Document);
    int result = mrCancel;
    {
        // The inner block destroys the form, and with it the frames built on these lists, before
        // the library objects are freed and the lists reset.
        TLibraryUpdateForm form(Project, Document);
        result = LibraryUpdateRunner(form);
    }
    FreeLibraryObjects(options);
    options.Reset();
    return result == mrOk;
}

} // namespace atlasdesk
