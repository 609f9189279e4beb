// The Release Wizard: a new release of a project. The kind of release (full, trial or
// snapshot only), its name or trial folder, the output jobs to run, the planned journal and
// then the finished one, each on a page. The run itself is the release manager's.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class IDQV_OutputJobDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;
class TXPPageControl;
class TXPTreeList;
class TXPWizard;

namespace atlasdesk {

class TJournalGridProxy;
class TProject;
class TReleaseJournal;

// The name proposed for a new release after the earlier ones (oldest first): "Release 1.0"
// for the first; else the last one's name, " - 1" appended when it ends in no digit, "-" or
// ".", its number raised until no earlier release has that name (the digits' count kept).
QString DefaultReleaseName(const QStringList& EarlierNames);

// A journal tree of the columns "Name", "Type", "Path", "Start" (hidden), "Completed at",
// "Comments" and "Status" on Parent, with the proxy that shows journals in it (owned by
// the caller; the tree by Parent).
QTreeWidget* CreateJournalTree(QWidget* Parent, const char* Name, std::unique_ptr<TJournalGridProxy>& Proxy);

class TReleaseManagerWizardForm : public TWizardDialog {
public:
    enum TPage : int { ePage_Type, ePage_Name, ePage_Jobs, ePage_Plan, ePage_Complete };

    TReleaseManagerWizardForm(TProject& Project, const std::vector<TReleaseJournal*>& EarlierReleases,
                              QWidget* Owner = nullptr);
    ~TReleaseManagerWizardForm() override;

    // Fills the pages from the project, the earlier releases and the stored settings.
    void Prepare();
    // The journal of the finished release; the caller owns it.
    std::unique_ptr<TReleaseJournal> TakeJournal();

    TXPWizard* Wizard() const { return FWizard; }
    QCheckBox* ProduceCheck() const { return FProduce; }
    QCheckBox* DistributeCheck() const { return FDistribute; }
    QLabel* DescriptionLabel() const { return FDescription; }
    QLineEdit* NameEdit() const { return FName; }
    QLineEdit* TrialFolderEdit() const { return FTrialFolder; }
    TXPTreeList* EarlierList() const { return FEarlier; }
    QWidget* FirstReleasePanel() const { return FFirstRelease; }
    TXPTreeList* JobList() const { return FJobs; }
    QTreeWidget* PlanList() const { return FPlan; }
    QTreeWidget* CompleteList() const { return FComplete; }
    TReleaseJournal* Journal() const { return FJournal.get(); }

    // The stored choices, section "ReleaseManagerWizard" of the workspace's options.
    bool ProduceOutput = true;
    bool DistributeOutput = true;
    bool DistributeOutputLastOption = true;
    QString ReleaseName;
    QString TrialReleaseFolder;

private:
    struct TJob {
        QString Path;
        InterfacePtr<IDQV_OutputJobDocument> Document;
    };

    void BuildTypePage(QWidget* Page);
    void BuildNamePage(QWidget* Page);
    void BuildJobsPage(QWidget* Page);
    void BuildPlanPage(QWidget* Page);
    void BuildCompletePage(QWidget* Page);
    void ProduceClicked();
    void UpdateKind();
    void PageChanging(int OldPage, int& NewPage);
    bool LeaveNamePage(int& NewPage);
    void FillJobs();
    std::vector<TJob> IncludedJobs() const;
    void PlanJournal();
    void ShowPlan();
    void RunTheRelease();
    bool NameTaken(const QString& Name) const;
    bool TrialRelease() const;
    void LoadSettings();
    void SaveSettings() const;

    TProject& FProject;
    std::vector<TReleaseJournal*> FEarlierReleases; // not owned
    std::vector<TJob> FJobList;
    std::unique_ptr<TReleaseJournal> FJournal;

    TXPWizard* FWizard;
    TXPPageControl* FPages;
    QCheckBox* FProduce;
    QCheckBox* FDistribute;
    QLabel* FDescription;
    QLabel* FEarlierLabel;
    TXPTreeList* FEarlier;
    QWidget* FFirstRelease;
    QLabel* FFirstReleaseLabel;
    QLabel* FNameLabel;
    QLineEdit* FName;
    QLabel* FTrialLabel;
    QLineEdit* FTrialFolder;
    QLabel* FJobsLabel;
    TXPTreeList* FJobs;
    QLabel* FPlanLabel;
    QTreeWidget* FPlan;
    QTreeWidget* FComplete;
    std::unique_ptr<TJournalGridProxy> FPlanProxy;
    std::unique_ptr<TJournalGridProxy> FCompleteProxy;
};

// Runs the wizard modally for the project: the new release's journal, or none when the
// wizard was not closed on its last page.
std::unique_ptr<TReleaseJournal> RunReleaseWizard(const std::vector<TReleaseJournal*>& EarlierReleases,
                                                  TProject& Project);

} // namespace atlasdesk
