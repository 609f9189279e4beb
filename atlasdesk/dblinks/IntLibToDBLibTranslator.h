// The wizard that turns integrated libraries into a database library: each library's
// sources are extracted into a target folder by the integrated library module, its
// components become the rows of a table named after it in the database the document
// exports to, and the database library document ties the database, its tables and the
// folder of extracted libraries together.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace atlasdesk {

class TDatabaseLibDocument;

class TIntLibToDBLibTranslatorForm : public QDialog {
public:
    enum TPage : int { eSheet_Database, eSheet_Config, eSheet_Project, eSheet_Output, eSheet_Finish };

    TIntLibToDBLibTranslatorForm(TDatabaseLibDocument& Document, QWidget* Parent = nullptr);

    // The libraries chosen in the open dialog, added as the rows' rules say: a path already
    // there is skipped, one whose file name is there already is refused (the names are
    // reported in one message).
    void AddLibraries(const QStringList& Paths);
    void Button_AddClick();
    void Button_RemoveClick();
    void Button_ClearClick();
    // Next and Back with the rules of leaving and entering the pages; entering the output
    // page translates.
    void GoNext();
    void GoBack();
    void UpdateButtons();
    int Page() const;
    // The document the wizard works on (a new one when it made one).
    TDatabaseLibDocument* Document() const { return FDocument; }

    QStackedWidget* Wizard_Importer;
    QLineEdit* Edit_Database;
    QRadioButton* Radio_NewDatabase;
    QRadioButton* Radio_ExistingDatabase;
    QLineEdit* Edit_DatabaseLibrary;
    QTreeWidget* Grid_Libraries;
    QPushButton* Button_AddLibrary;
    QPushButton* Button_RemoveLibrary;
    QPushButton* Button_ClearLibraries;
    QLineEdit* Edit_LibraryTarget;
    QLabel* Label_StatusHeader;
    QLabel* Label_StatusSource;
    QLabel* Label_StatusDestination;
    QLabel* Label_StatusDatabaseTable;
    QProgressBar* Progress_OutputAll;
    QPushButton* Button_Cancel;
    QPushButton* Button_Back;
    QPushButton* Button_Next;
    QPushButton* Button_Finish;

private:
    bool LeaveDatabasePage();
    // Runs the translation; false with the reason in Message.
    bool Translate(QString& Message);
    QString StoredDatabasePath() const;

    TDatabaseLibDocument* FDocument;
    bool FDocumentCreated = false;
    bool FDocumentFileExists = false;
    bool FTranslating = false;
};

// The wizard for the library; true when it ended with Finish. While a test's dialog hook
// answers dialogs the wizard is not shown and does nothing.
bool ShowIntLibToDBLibTranslator(TDatabaseLibDocument& Document);

} // namespace atlasdesk
