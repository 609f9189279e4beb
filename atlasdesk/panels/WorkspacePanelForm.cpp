#include "atlasdesk/panels/WorkspacePanelForm.h"

namespace atlasdesk {

TWorkspacePanelForm::TWorkspacePanelForm(QWidget* Owner)
    : TServerPanelForm(Owner) {}

TWorkspacePanelForm::~TWorkspacePanelForm() = default;

void TWorkspacePanelForm::ProjectAdded(TProject*) {}
void TWorkspacePanelForm::ProjectRemoved(int32_t) {}
void TWorkspacePanelForm::FocusedProjectChanged(int32_t) {}
void TWorkspacePanelForm::DocumentActivating(int32_t, const QString&) {}
void TWorkspacePanelForm::ProjectCompiling(int32_t) {}
void TWorkspacePanelForm::ProjectCompiled(int32_t) {}
void TWorkspacePanelForm::PhysicalDocumentActivated(int32_t, const QString&) {}
void TWorkspacePanelForm::ObjectNavigated(int32_t, const QString&) {}
void TWorkspacePanelForm::DocumentClosing(int32_t, const QString&) {}
void TWorkspacePanelForm::Refresh(int32_t) {}
void TWorkspacePanelForm::BeginRefresh(int32_t) {}
void TWorkspacePanelForm::DocumentNameChanging(int32_t, const QString&, const QString&) {}

} // namespace atlasdesk
