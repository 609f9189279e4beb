// "Update From Library": the two-page wizard over the set-up page and the synchronisation
// page, whose "&Finish" turns the rows' accepted differences into one change order.
#pragma once

#include <functional>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QPushButton;
class QStackedWidget;

namespace atlasdesk {

class TLibrarySynchFrame;
class TProject;
class TSetupLibrarySynchFrame;
class TSourceDocument;

class TLibraryUpdateForm : public TServerDialog {
public:
    TLibraryUpdateForm(TProject* Project, TSourceDocument* Document, QWidget* Owner = nullptr);
    ~TLibraryUpdateForm() override;

    int PageIndex() const { return FPageIndex; }
    TSetupLibrarySynchFrame* SetupPage() const { return FSetup; }
    TLibrarySynchFrame* SynchPage() const { return FSynch; }
    QPushButton *Button_Back, *Button_Next, *Button_Finish, *Button_Cancel;

    void NextClick();
    void BackClick();
    void FinishClick();

protected:
    void done(int Result) override;

private:
    void ShowPage(int Index);
    void InitialiseRows();
    void ParameterChangesClick();
    void ModelChangesClick();

    TProject* FProject;
    TSourceDocument* FDocument;
    int FPageIndex = 0;
    QStackedWidget* FPages;
    TSetupLibrarySynchFrame* FSetup;
    TLibrarySynchFrame* FSynch;
};

// Prepares the options' lists for the project (and document), runs the wizard and lets the
// lists go; true when a change order was executed.
bool RunLibraryUpdate(TProject* Project, TSourceDocument* Document);
// Tests replace the modal run to work the window.
extern std::function<int(TLibraryUpdateForm& Form)> LibraryUpdateRunner;

} // namespace atlasdesk
