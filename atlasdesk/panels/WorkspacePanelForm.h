// The base of the workspace's ten panels. The workspace forwards its project
// notifications to every panel through these operations, in this order; a panel overrides
// what it shows and the others do nothing.
#pragma once

#include <QString>
#include <vector>

#include "rtl/plugin/forms/RT_PanelForms.h"

class TProjectFrame;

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
    // Whether the panel's pages are up to date with the workspace's projects, so that it can
    // be told of one by its index; a panel that follows the project list brings them up to
    // date first.
    virtual bool PagesCurrent() { return true; }
};

// A panel with one page per open project, in the order of the workspace's project list,
// showing only the focused project's page. Each page's project frame does the work; the
// project notifications go to the frame of the project they name.
class TMultiProjectForm : public TWorkspacePanelForm {
public:
    explicit TMultiProjectForm(QWidget* Owner = nullptr);
    ~TMultiProjectForm() override;

    void ProjectAdded(TProject* Project) override;
    void ProjectRemoved(int32_t Index) override;
    void FocusedProjectChanged(int32_t Index) override;
    void DocumentActivating(int32_t ProjectIndex, const QString& Path) override;
    void ProjectCompiling(int32_t ProjectIndex) override;
    void ProjectCompiled(int32_t ProjectIndex) override;
    void PhysicalDocumentActivated(int32_t ProjectIndex, const QString& Path) override;
    void ObjectNavigated(int32_t ProjectIndex, const QString& Path) override;
    void DocumentClosing(int32_t ProjectIndex, const QString& Path) override;
    void Refresh(int32_t ProjectIndex) override;
    void BeginRefresh(int32_t ProjectIndex) override;

    // Nil outside the list.
    QWidget* GetProjectPanel(int32_t Index) const;
    int32_t ProjectPanelCount() const { return static_cast<int32_t>(FPages.size()); }
    // The last child of the page that is a project frame; nil when there is none.
    TProjectFrame* GetProjectFrame(int32_t Index) const;
    int32_t CurrentPage() const { return FCurrentPage; }
    // How often a newly focused page was painted at once.
    int32_t PageShowCount() const { return FPageShowCount; }

protected:
    // Puts the project's frame on a new page; the base puts none.
    virtual void CreateProjectFrame(QWidget* Page, TProject* Project);
    // Focuses the page, then tells every page's frame a document is activating.
    void ActivateDocumentOnEveryPage(int32_t ProjectIndex);

private:
    template <class F> void WithFrame(int32_t Index, F&& Action) const;

    std::vector<QWidget*> FPages; // children of the form
    int32_t FCurrentPage = -1;
    int32_t FPageShowCount = 0;
};

} // namespace atlasdesk
