// Cores of other suppliers brought into an FPGA project: the wizard collects the core's
// files (netlists, HDL, constraint and memory files), weeds out HDL wrappers of a netlist
// core and picks the top level; the import zips the files, copies them into the project
// folder or uses them in place (commenting out vendor library clauses of VHDL files), adds
// them to the project, makes a library component for a netlist core and places it, a sheet
// symbol or an HDL declaration in the document the user started from.
#pragma once

#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class IServerDocument;

namespace atlasdesk {

class TCoreImporterForm : public TWizardDialog {
public:
    enum TPage : int {
        ePage_Start,
        ePage_Files,
        ePage_Confirm,
        ePage_TopLevel,
        ePage_Instantiation,
        ePage_Finish
    };

    explicit TCoreImporterForm(QWidget* Owner = nullptr);

    int Page() const;
    void GoNext();
    void GoBack();
    // Appends the files (a name already listed is refused with a message) and analyses.
    void AddFiles(const QStringList& Paths);
    void Button_AddClick();
    void Button_RemoveClick();
    void Button_BrowseInstantiationClick();
    // Whether netlists and HDL files are mixed.
    bool Mixture() const { return FMixture; }
    // The kept files' full paths, in list order.
    QStringList KeptFiles() const;
    QString TopLevelFile() const;
    // Rows of the confirmation list suggested for removal.
    QStringList SuggestedForRemoval() const;

    QStackedWidget* Pages;
    QLabel* Label_Caption;
    QLabel* Label_Instruction;
    QTreeWidget* Grid_Files;
    QPushButton* Button_Add;
    QPushButton* Button_Remove;
    QCheckBox* Check_CopyFiles;
    QCheckBox* Check_ZipFiles;
    QCheckBox* Check_AddToProject;
    QTreeWidget* Grid_Confirm;
    QRadioButton* Radio_RemoveYes;
    QRadioButton* Radio_RemoveNo;
    QComboBox* Combo_TopLevel;
    QLineEdit* Edit_Instantiation;
    QLabel* Label_FinishFiles;
    QPushButton* Button_Back;
    QPushButton* Button_Next;
    QPushButton* Button_Cancel;
    QPushButton* Button_Finish;

private:
    void Analyse();
    void Refresh(char From);
    bool Shown(int Page) const;
    void ShowPage(int Page);
    QStringList RemovedRows() const;

    bool FMixture = false;
    bool FRefreshing = false;
    QString FLastFolder;
};

class TThirdPartyIPWizard {
public:
    // Runs the wizard and, on Finish, the import; true when the core was imported.
    bool Execute();
    bool RunForm();
    // Takes the wizard's choices (for tests that fill the form themselves).
    void TakeChoices(const TCoreImporterForm& Form);
    // True when the files were handled as chosen; false (with a message) when they could not be.
    bool ProcessFiles();
    bool MakeComponent(QString& LibraryPath);
    void PlaceCore(const QString& LibraryPath);

    InterfacePtr<IServerDocument> CurrentDocument;
    QStringList Files;
    QString TopLevelDocument, InstantiationFile, CoreName;
    bool CopyFiles = true, ZipFiles = true, AddToProject = false;

private:
    InterfacePtr<IServerDocument> OpenCoreDocument();
    QString CurrentKind() const;
};

// Comments out the lines of a VHDL file that name one of the libraries' clauses, after a
// local-history version of the file is kept; false (nothing changed) when no version could
// be kept or the file could not be written.
bool CommentOutLibraryClauses(const QString& File, const QStringList& Libraries, QString& Error);
bool RunThirdPartyCoreImport();

} // namespace atlasdesk
