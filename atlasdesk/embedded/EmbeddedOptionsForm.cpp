/*
 * Hosts, inside a plain form, the options page that an embedded project's toolchain makes.
 * Initialize has to come first: it settles the project, asks its toolchain for the page, puts that
 * page in Holder and gives it to the project so that waiting listeners reach it. Saving, defaults
 * and option states are then passed straight to the page, and do nothing or return an empty string
 * without one.
 */
#include "atlasdesk/embedded/EmbeddedOptionsForm.h"

#include <QLabel>
#include <QVBoxLayout>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"

namespace atlasdesk {

TEmbeddedOptionsForm::TEmbeddedOptionsForm(TEmbeddedProject* Project, const QString& PageName, QWidget* Owner)
    : TDocumentOptionsForm(Owner)
    , FProject(Project)
    , FProjectRef(ModelObjectInterface<IProject>(Project))
    , FPageName(PageName) {
    setObjectName(QStringLiteral("EmbeddedOptionsForm"));
    setWindowTitle(QStringLiteral("Compiler Options"));
}

TEmbeddedOptionsForm::~TEmbeddedOptionsForm() {
    FPage = nullptr;
    // The project must let go of the page that closes with this form, and listeners still waiting
    // for a page are dropped with it.
    if (auto* project = ModelObjectFromInterface<TEmbeddedProject>(FProjectRef.Get())) {
        project->SetOptionsPage(nullptr);
        project->ClearPendingOptionListeners();
    }
}

void TEmbeddedOptionsForm::Initialize(const QString& PageName) {
    if (Holder) return; // made once
    // A current project of another kind casts to null. Holder is still unset then, so a later call
    // can try again.
    if (!FProject)
        if (TWorkspace* workspace = GetCurrentWorkspace())
            FProject = dynamic_cast<TEmbeddedProject*>(workspace->GetCurrentProject());
    if (!FProject) return;
    // Taken again because the constructor may have had no project; the destructor finds the
    // project through this interface.
    FProjectRef = ModelObjectInterface<IProject>(FProject);
    Holder = new TExternalFormComponent(this);
    Holder->setObjectName(QStringLiteral("Holder"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Holder);
    FProject->EnsureToolchain();
    if (IKitwarden* toolchain = FProject->Toolchain()) {
        FPage = toolchain->CreateOptionsPage(FPageName.isEmpty() ? PageName : FPageName, 0);
        if (FPage) Holder->SetExternalForm(InterfacePtr<IExternalForm>(FPage.Get()));
    }
    // The waiting listeners go to the page; with no page they wait until this one closes.
    if (FPage) {
        FProject->SetOptionsPage(FPage);
    } else {
        // An empty page would look like a toolchain with nothing to set.
        auto* none =
            new QLabel(QStringLiteral("No compiler toolchain is installed for this project's processor, "
                                      "so there are no compiler options to set."),
                       this);
        none->setObjectName(QStringLiteral("Label_NoToolchain"));
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        Holder->hide();
        layout->addWidget(none);
    }
}

void TEmbeddedOptionsForm::Save() {
    if (FPage) FPage->PerformAction(QStringLiteral("Apply"));
}

void TEmbeddedOptionsForm::SetState_Default() {
    TDocumentOptionsForm::SetState_Default();
    if (FPage) FPage->PerformAction(QStringLiteral("Defaults"));
}

void TEmbeddedOptionsForm::SetControlState(const QString& Id, const QString& Value) {
    if (FPage) FPage->SetOptionState(Value, Id);
}

QString TEmbeddedOptionsForm::GetControlState(const QString& Id) {
    return FPage ? FPage->GetOptionState(Id) : QString();
}

} // namespace atlasdesk
