// The Project Packager wizard: the target, the options, the files to package and the
// result, each on a page, working directly on the process-wide packager so that the next
// use starts from this one's options and folder. The project conditions decide which
// options it offers.
#pragma once

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class IProject;
class IWorkspace;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class TXPFileNameEdit;
class TXPPageControl;
class TXPTreeList;
class TXPWizard;

namespace atlasdesk {

class TArchiver;

// A property of a project, of a project tree or of the workspace.
class TAbstractProjectCondition {
public:
    explicit TAbstractProjectCondition(InterfacePtr<IWorkspace> Workspace);
    virtual ~TAbstractProjectCondition();
    virtual bool HoldsFor(IProject* Project) = 0;
    // The project or, found by path in the workspace, one of its sub-projects' trees.
    virtual bool HoldsForTree(IProject* Project);
    virtual bool HoldsForWorkspace();

protected:
    InterfacePtr<IWorkspace> FWorkspace;

private:
    bool HoldsForTreeOnce(IProject* Project, int Depth);
};

// The project's output folder exists.
class TProjectConditionHasOuputDirectory : public TAbstractProjectCondition {
public:
    using TAbstractProjectCondition::TAbstractProjectCondition;
    bool HoldsFor(IProject* Project) override;
};

// Some document of the project lies on another drive than its project file.
class TProjectConditionHasFilesOnDifferentDrive : public TAbstractProjectCondition {
public:
    TProjectConditionHasFilesOnDifferentDrive(InterfacePtr<IWorkspace> Workspace, TArchiver* Packager);
    bool HoldsFor(IProject* Project) override;

private:
    TArchiver* FPackager; // not owned
};

class TWizardArchiver : public TWizardDialog {
public:
    enum TPage : int { ePage_Start, ePage_Options, ePage_Files, ePage_Finish };

    explicit TWizardArchiver(TArchiver& Packager, QWidget* Owner = nullptr);
    ~TWizardArchiver() override;

    void InitFromPackager(TArchiver& Packager);
    void ReadOptions(TArchiver& Packager);
    // Each check that fails says why in an error box; ".zip" is appended when missing.
    bool ValidateFileName();
    bool EnableOptions();
    bool ListFiles();
    bool MakePackage();
    // The "Package" cell of the selected (or every) node whose item may be switched.
    void IncludeSelected(bool Include);
    void IncludeAll(bool Include);

    TXPWizard* Wizard() const { return FWizard; }
    TXPTreeList* FileList() const { return FFiles; }
    QMenu* FileListMenu() const { return FPopup; }
    TXPFileNameEdit* ZipFileNameEdit() const { return FZipFileName; }

    void done(int Result) override;

private:
    void BuildStartPage(QWidget* Page);
    void BuildOptionsPage(QWidget* Page);
    void BuildFilesPage(QWidget* Page);
    void BuildFinishPage(QWidget* Page);
    void WizardPageChanging(int OldPage, int& NewPage);
    bool PageChangeAllowed(int OldPage, int NewPage);
    void BrowseZipFileName();
    void SetIncluded(bool Include, bool SelectedOnly);
    InterfacePtr<IProject> FocusedProject() const;

    TArchiver& FPackager; // the process-wide packager, not owned
    QString FValidatedName;
    InterfacePtr<IWorkspace> FWorkspace;

    TXPWizard* FWizard;
    TXPPageControl* FPages;
    QRadioButton* FRadioProject;
    QRadioButton* FRadioWorkspace;
    QRadioButton* FRadioTree;
    TXPFileNameEdit* FZipFileName;
    QRadioButton* FIncludeGenerated;
    QRadioButton* FExcludeGenerated;
    QRadioButton* FDriveRelative;
    QRadioButton* FCommonParent;
    QRadioButton* FCopyOtherDrive;
    QRadioButton* FSkipOtherDrive;
    QCheckBox* FOutputFolder;
    QCheckBox* FHistory;
    QCheckBox* FEdif;
    TXPTreeList* FFiles;
    QMenu* FPopup;
    QLabel* FCompleteLabel;
    QLabel* FPackagedLabel;
    QPlainTextEdit* FMemo;
    QListWidget* FPackaged;
};

} // namespace atlasdesk
