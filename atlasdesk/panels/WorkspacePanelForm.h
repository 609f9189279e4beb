// The base of the workspace's ten panels. The workspace forwards its project
// notifications to every panel through these operations, in this order; a panel overrides
// what it shows and the others do nothing.
#pragma once

#include <QString>

#include "rtl/plugin/forms/RT_PanelForms.h"

namespace atlasdesk {

class TProject;

class TWorkspacePanelForm : public TServerPanelForm {
public:
    explicit TWorkspacePanelForm(QWidget* Owner = nullptr);
    ~TWorkspacePanelForm() override;

    virtual void ProjectAdded(TProject* Project);
    virtual void ProjectRemoved(int32_t Index);
    virtual void FocusedProjectChanged(int32_t Index);
    // Per-project notifications: the project's index in the workspace and the path of the
    // document (or project) they concern.
    virtual void DocumentActivating(int32_t ProjectIndex, const QString& Path);
    virtual void ProjectCompiling(int32_t ProjectIndex);
    virtual void ProjectCompiled(int32_t ProjectIndex);
    virtual void PhysicalDocumentActivated(int32_t ProjectIndex, const QString& Path);
    virtual void ObjectNavigated(int32_t ProjectIndex, const QString& Path);
    virtual void DocumentClosing(int32_t ProjectIndex, const QString& Path);
    virtual void Refresh(int32_t ProjectIndex);
    virtual void BeginRefresh(int32_t ProjectIndex);
    virtual void DocumentNameChanging(int32_t ProjectIndex, const QString& OldPath, const QString& NewPath);
};

} // namespace atlasdesk
