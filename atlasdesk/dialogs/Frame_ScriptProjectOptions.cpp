#include "atlasdesk/dialogs/Frame_ScriptProjectOptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "atlasdesk/projects/Project.h"
#include "rtl/binding/RT_QuillrunBinder.h"

namespace atlasdesk {

TfrmScriptProjectOptions::TfrmScriptProjectOptions(QWidget* Owner, TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("frmScriptProjectOptions"));
    txtStartupProcedure = new QLineEdit(this);
    txtStartupProcedure->setObjectName(QStringLiteral("txtStartupProcedure"));
    txtStartupProcedure->setReadOnly(true);
    txtStartupProcedureButton = new QToolButton(this);
    txtStartupProcedureButton->setObjectName(QStringLiteral("txtStartupProcedureButton"));
    txtStartupProcedureButton->setText(QStringLiteral("..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Project startup procedure :"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(txtStartupProcedure);
    row->addWidget(txtStartupProcedureButton);
    layout->addLayout(row);
    layout->addStretch();
    connect(txtStartupProcedureButton, &QToolButton::clicked, this,
            [this] { txtStartupProcedureButtonClick(); });
}

void TfrmScriptProjectOptions::LoadOptions() {
    const InterfacePtr<IQuillrun> scripting = GetQuillrunInterface();
    FLoaded = scripting != nullptr;
    txtStartupProcedure->setText(scripting ? scripting->GetStartProcedure(FProject.GetFullPath())
                                           : QString());
}

void TfrmScriptProjectOptions::txtStartupProcedureButtonClick() {
    const InterfacePtr<IQuillrun> scripting = GetQuillrunInterface();
    if (!scripting) return;
    const QString chosen =
        scripting->ChooseStartProcedure(FProject.GetFullPath(), txtStartupProcedure->text());
    if (!chosen.isEmpty()) txtStartupProcedure->setText(chosen);
}

void TfrmScriptProjectOptions::SaveOptions() {
    const InterfacePtr<IQuillrun> scripting = GetQuillrunInterface();
    if (FLoaded && scripting)
        scripting->StoreStartProcedure(FProject.GetFullPath(), txtStartupProcedure->text().trimmed());
}

} // namespace atlasdesk
