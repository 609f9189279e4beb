// The Release Manager: the releases of the current project, read from the journal files
// below its releases folder and each shown as a tree of its snapshot, output jobs, media
// and outputs; a new release made through the Release Wizard; one release, or rows of it,
// handed to the release distribution wizard over the release's snapshot project.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TJournalEntry;
class TJournalGridProxy;
class TProject;
class TReleaseJournal;

// Runs the release distribution wizard for the snapshot project of a release over the
// entries chosen, on its method page when asked; true when it was closed with "&Close".
using TReleaseDistributionWizard = std::function<bool(
    TProject& SnapshotProject, const std::vector<TJournalEntry*>& Entries, bool StartAtMethodPage)>;
// The wizard "Distribute" runs (tests replace it): the release distribution wizard over the
// entries, or for a project without the workspace's interface its own distributor wizard
// (IProjectProperties), whose failure is shown.
TReleaseDistributionWizard& ReleaseDistributionWizard();

class TReleaseManagerForm : public TServerDialog {
public:
    explicit TReleaseManagerForm(TProject& Project, QWidget* Owner = nullptr);
    ~TReleaseManagerForm() override;

    // The caption and every journal file below the project's releases folder, collapsed;
    // a file that does not load is one row of its file name and the error.
    void LoadReleases();
    // The ".ReleaseJournal" files of Folder (any letter case) and of its subfolders, the
    // files of a folder before those of its subfolders.
    static QStringList FindJournalFiles(const QString& Folder);

    // Runs the Release Wizard; its release is listed expanded unless it was a trial.
    void AddNewReleaseClick();
    // Enables "Distribute" while the selection's rows belong to one release.
    void SelectionChanged();
    // Hands the selection's entries to the distribution wizard over the release's snapshot
    // project, the workspace's current project and context put back afterwards.
    void DistributeClick();
    // Each selected row's entry with every entry below it, depth first, each once.
    std::vector<TJournalEntry*> SelectedEntries() const;

    // The snapshot project of that path, opened in the workspace (none when it cannot be),
    // and its closing; by default through the workspace and its "CloseObject" process.
    std::function<TProject*(const QString& Path)> OpenSnapshotProject;
    std::function<void(TProject& Snapshot)> CloseSnapshotProject;

    const std::vector<std::unique_ptr<TReleaseJournal>>& Releases() const { return FReleases; }
    // Journal files found, those that did not load among them.
    int32_t JournalFilesFound() const { return FFilesFound; }
    QTreeWidget* Tree() const { return FTree; }
    TJournalGridProxy& Proxy() const { return *FProxy; }
    QPushButton* AddButton() const { return FAdd; }
    QPushButton* DistributeButton() const { return FDistribute; }
    QPushButton* CloseButton() const { return FClose; }
    QAction* DistributeAction() const { return FDistributeAction; }
    QMenu* PopupMenu() const { return FPopup; }

private:
    void AddJournal(std::unique_ptr<TReleaseJournal> Journal, bool Expand);
    void AddUnreadable(const QString& File, const QString& Error);

    TProject& FProject;
    std::vector<std::unique_ptr<TReleaseJournal>> FReleases;
    int32_t FFilesFound = 0;
    QTreeWidget* FTree;
    std::unique_ptr<TJournalGridProxy> FProxy;
    QPushButton* FAdd;
    QPushButton* FDistribute;
    QPushButton* FClose;
    QMenu* FPopup;
    QAction* FDistributeAction;
};

// The Release Manager of the workspace's current project: nothing without one; with no
// journal found the Release Wizard runs at once instead of the window.
void ShowReleaseManager();

} // namespace atlasdesk
