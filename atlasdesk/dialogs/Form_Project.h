// "Project Options": the one modal dialog in which the options of a project (or of a
// document, with the pages that are not project-only) are edited. It holds no page of its
// own: every registered creator is asked, in key order, for a page, and the dialog drives
// them all through the TDialogFrame contract: load once, show and hide, validate when left
// and on OK, save on OK, reset the current page after the user confirmed.
#pragma once

#include <memory>
#include <vector>

#include <QPointer>

#include "atlasdesk/preferences/ProjectOptionsPages.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QPushButton;
class QTabWidget;

namespace atlasdesk {

class TProject;

struct TRegisteredPage {
    QString Name;
    QWidget* TabSheet = nullptr;  // owned by the tabs
    TDialogFrame* Page = nullptr; // owned by its tab
};

class TProjectPropertiesDialog : public TDialog {
public:
    TProjectPropertiesDialog(const TProjectOptionsObject& AOptionsObject, QWidget* Owner = nullptr);
    ~TProjectPropertiesDialog() override;

    // Loads every page, selects the requested page (any case; the first tab when none
    // matches) and sets the caption.
    void Prepare(const QString& PageName);
    // After OK: every page saved inside one update of the project's option storage.
    void Apply();

    // The page whose name matches without regard to case; nil when none does.
    TDialogFrame* FindPage(const QString& Name) const;
    const std::vector<TRegisteredPage>& Pages() const { return FPages; }
    TDialogFrame* CurrentPage() const { return FFramePages.CurrentPage(); }
    // As a click on the tab: refused while the current page does not validate.
    bool SelectPage(int Index);

    void Button_SetDefaultsClick();
    void Button_OKClick();

    QTabWidget* PageControl_Main;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    QPushButton* Button_SetDefaults;

private:
    void TabChanged(int Index);
    void RefreshSchematicChecks(bool LevelsChanged);

    TProjectOptionsObject FOptionsObject;
    std::vector<TRegisteredPage> FPages;
    TDialogFramePages FFramePages;
    QPointer<QWidget> FFocusWindow;
    bool FChangingTab = false;
};

// The dialog on the project: true when it was confirmed and applied.
bool ShowProjectOptionsForProject(TProject& Project, const QString& PageName);
// The dialog on a document (with the pages that are not project-only).
bool ShowProjectOptions(const QString& DocumentPath);
// The page of that name in the project dialog being shown; nil when none is shown.
TDialogFrame* GetProjectOptionsPage(const QString& Name);

// The page remembered for the next dialog of each mode; cleared when the module unloads.
QString LastProjectOptionsPage();
QString LastDocumentOptionsPage();
void ForgetLastProjectOptionsPages();

// The dialogs that project commands open (IProjectDialogs), installed while the module runs.
void InstallProjectDialogs();
void UninstallProjectDialogs();

} // namespace atlasdesk
