// The OrCAD CIS import wizard: from a CIS configuration (.DBC) and its part database it
// makes a database library document whose tables and field-to-parameter mappings follow
// the configuration, converting the OrCAD libraries the database refers to (.OLB to
// .SchLib, .LLB to .PcbLib) through the importer manager's "Orcad" importer on the way.
#pragma once

#include <memory>

#include <QStringList>

#include "atlasdesk/importers/Form_OrcadCISImporterAddLibraries.h"
#include "platform/Interfaces.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class IServerDocument;

namespace atlasdesk {

class TDatabaseLibDocument;
class TOCIS_DBConfig;

class TOrcadCISImporterForm : public TDialogWizard {
public:
    enum TPage : int {
        eSheet_Start,
        eSheet_Database,
        eSheet_Config,
        eSheet_Project,
        eSheet_Output,
        eSheet_Finish
    };

    TOrcadCISImporterForm(const QString& ConfigFileName, bool ShowStartPage, QWidget* Owner = nullptr);
    ~TOrcadCISImporterForm() override;

    int Page() const;
    // Next and Back with the rules of entering the pages; entering the output page runs
    // the import step.
    void GoNext();
    void GoBack();
    void Button_AddClick();
    void Button_RemoveClick();
    void Button_ClearClick();
    // Lists the OrCAD libraries of Folder as rows.
    void ScanFolder(const QString& Folder, bool CheckDuplicates, TOrcadLibraryKind Kind,
                    bool IncludeSubFolders);
    void AddLibraryRow(const QString& Source, bool CheckDuplicates);
    // The targets worked out again from the sources and the destination folder.
    void UpdateTargets();
    void ValidateNext();
    void Edit_LibraryTargetExit();
    void Edit_DatabaseLibraryExit();
    // Runs the import step; false with the reason in Message (empty when the step says none).
    bool ImportStep(QString& Message);
    // Shows the document made and sets it up with the destination folder.
    void FinishClick();

    const TOCIS_DBConfig& Config() const { return *FConfig; }
    // The document the last import step made; none before or after a failed step.
    TDatabaseLibDocument* Document() const { return FDocument; }
    // The libraries the last import step could not convert, each "<file>: <reason>"; the
    // import is partial when there are any.
    const QStringList& NotConverted() const { return FNotConverted; }
    bool Partial() const { return !FNotConverted.isEmpty(); }

    QStackedWidget* Wizard_Importer;
    QLabel* Label_PageCaption;
    QLineEdit* Edit_Database;
    QLineEdit* Edit_ConfigFile;
    QLineEdit* Edit_DatabaseLibrary;
    QTreeWidget* Grid_Libraries;
    QPushButton* Button_AddLibrary;
    QPushButton* Button_RemoveLibrary;
    QPushButton* Button_ClearLibraries;
    QLineEdit* Edit_LibraryTarget;
    QLabel* Label_StatusHeader;
    QLabel* Label_StatusSource;
    QLabel* Label_StatusDestination;
    QProgressBar* Progress_Output;
    QPushButton* Button_Back;
    QPushButton* Button_Next;
    QPushButton* Button_Cancel;
    QPushButton* Button_Finish;
    // On the last page: whether every library was converted, or which were not and why.
    QLabel* Label_Result;
    // Filled from the configuration and never shown.
    QLineEdit* Edit_CaptureIni;
    QGroupBox* Group_DataSource;
    QTreeWidget* Grid_Tables;
    QCheckBox* CheckBox_AllowDuplicatePartNumbers;
    QCheckBox* CheckBox_TransferBlankProperties;
    QComboBox* ComboBox_MultiValueDelimiter;

private:
    void EnterPage(int Page, bool Forward);
    void ReadCaptureIni(const QString& CdsRoot, const QString& ConfigFileName);
    void ReadConfiguration();
    void ApplyTables(TDatabaseLibDocument& Document);
    bool ConvertLibraries(QString& Message);
    void CloseCreatedDocument();
    QString TargetFolder() const;

    std::unique_ptr<TOCIS_DBConfig> FConfig;
    TDatabaseLibDocument* FDocument = nullptr;
    InterfacePtr<IServerDocument> FCreated;
    QString FLastLibraryFolder;
    QStringList FNotConverted;
    // Where the parts of an Excel part database went.
    QString FDatabaseNote;
    int FLibraryCount = 0;
    bool FShowStartPage = true;
    bool FInitialising = true;
    bool FTargetChanged = false;
};

// The wizard run modally; true when it ended with Finish.
bool ShowOrcadCISImportWizard(const QString& ConfigFileName, bool ShowStartPage);

} // namespace atlasdesk
