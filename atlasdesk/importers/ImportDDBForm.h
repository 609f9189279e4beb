// The import wizard for design databases of the older release: the files and folders to
// process, the output folder, how schematics are converted, how folders become projects,
// the analysis, the designs to import and their mappings, the import and the workspace to
// open afterwards.
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/importers/Manage_ImportDDB.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TJunctionConvertingSettingsFrame;

class TImportDDBForm : public TWizardDialog {
public:
    enum TPage : int {
        eSheet0,
        eSheet1,
        eSheet2,
        eSheet25,
        eSheet3,
        eSheet4,
        eSheet5,
        eSheet6,
        eSheet7,
        eSheet8,
        eSheet9,
        eSheet10
    };

    explicit TImportDDBForm(bool ShowStartPage, QWidget* Owner = nullptr);
    ~TImportDDBForm() override;

    int Page() const;
    void GoNext();
    void GoBack();
    void AddFolder(const QString& Folder);
    void AddFile(const QString& File);
    void Button_AddFolderClick();
    void Button_AddFilesClick();
    void Button_RemoveFolderClick();
    void Button_RemoveFilesClick();
    void Button_AbortClick();
    // The check of the page shown; Next follows it.
    bool CheckPage() const;
    // The work of pages 5 and 9, run once the page is shown.
    void RunAnalysis();
    void RunImport();
    // The design databases analysed, in list order.
    const std::vector<std::unique_ptr<TDDBDesignInfo>>& Designs() const { return FDesigns; }
    // The workspace chosen to open after Finish; empty for none.
    QString WorkspaceToOpen() const;

    QStackedWidget* Wizard_Pages;
    QLabel* Label_Caption;
    QLabel* Label_Instruction;
    QListWidget* List_Folders;
    QListWidget* List_Files;
    QPushButton* Button_AddFolder;
    QPushButton* Button_RemoveFolder;
    QPushButton* Button_AddFiles;
    QPushButton* Button_RemoveFiles;
    QLineEdit* Edit_OutputFolder;
    QCheckBox* Check_ConvertSchematics;
    TJunctionConvertingSettingsFrame* Frame_Junctions;
    QRadioButton* Radio_PerDDB;
    QRadioButton* Radio_PerFolder;
    QCheckBox* Check_IncludeAll;
    QLabel* Label_AnalyzeFolder;
    QLabel* Label_AnalyzeDDB;
    QProgressBar* Progress_Analyze;
    QTreeWidget* Grid_Designs;
    QPushButton* Button_ImportAll;
    QPushButton* Button_ImportNone;
    QTreeWidget* Grid_Mapping;
    QLabel* Label_Summary;
    QLabel* Label_CurrentDDB;
    QLabel* Label_CurrentProject;
    QProgressBar* Progress_Import;
    QListWidget* List_Workspaces;
    QRadioButton* Radio_DontOpen;
    QRadioButton* Radio_OpenSelected;
    QPushButton* Button_Back;
    QPushButton* Button_Next;
    QPushButton* Button_Cancel;
    QPushButton* Button_Finish;

private:
    void EnterPage(int Page);
    void UpdateButtons();
    void FillDesigns();
    void FillMapping();
    void ReadMapping();
    void AddFolderRows(QTreeWidgetItem* Parent, TDDBFolderInfo& Folder, bool Top, const QString& Caption);
    void FillSummary();
    void FillWorkspaces();
    void ShowStatus(const QString& Caption, const QString& Text);

    std::vector<std::unique_ptr<TDDBDesignInfo>> FDesigns;
    std::vector<TDDBFolderInfo*> FMappedFolders;
    TDDBDesignOutputSettings FSettings;
    QString FLastFolder;
    bool FShowStartPage = true;
    bool FBusy = false;
};

// Closes what is open (asking first), runs the wizard with the paths (folders end in "/")
// and opens the chosen workspace; false when nothing was imported or the user stopped.
bool RunDDBImportWizard(const QStringList& Paths, bool ShowStartPage);
// Whether any of the paths is a design database of the older release.
bool ContainsDDBFile(const QStringList& Paths);

} // namespace atlasdesk
