// What the project commands hand to the project dialogs: the project options dialog on a
// page, output job management, configurations, the choice of the two sides of a comparison
// and the project distributor wizard. The dialogs' subsystem installs it; without one these
// commands do nothing and answer false.
#pragma once

#include <QString>

namespace atlasdesk {

class TProject;
class TSourceDocument;

// The two sides of a comparison: each a project, a document, or a document with its project.
struct TCompareSides {
    TSourceDocument* DocumentA = nullptr;
    TSourceDocument* DocumentB = nullptr;
    TProject* ProjectA = nullptr;
    TProject* ProjectB = nullptr;
};

class IProjectDialogs {
public:
    virtual ~IProjectDialogs() = default;
    // An empty page name opens the first page; true when closed with OK.
    virtual bool RunProjectOptionsDialog(TProject& Project, const QString& PageName) = 0;
    virtual bool RunOutputJobManagementDialog(TProject& Project) = 0;
    virtual bool RunConfigurationsDialog(TProject& Project) = 0;
    // "Choose Documents To Compare": fills the sides; false when cancelled.
    virtual bool ChooseDocumentsToCompare(TCompareSides& Sides) = 0;
    virtual bool RunProjectDistributorWizard(TProject& Project, bool Flag) = 0;
};

// The installed service (not owned); the setter answers the one it replaced.
IProjectDialogs* SetProjectDialogs(IProjectDialogs* Service);
IProjectDialogs* ProjectDialogs();

} // namespace atlasdesk
