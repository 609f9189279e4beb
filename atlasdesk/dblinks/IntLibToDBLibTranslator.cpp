/*
 * Runs a five-page wizard that exports integrated libraries into an Access database and ties the
 * result to a database library document. The form builds its pages in code, and one routine works
 * out the button states again from the current page, the fields and the library list after each
 * change. Moving forward from the library list starts the translation at once, inside the click
 * handler, and its outcome decides between the finish page and an error with a way back. The
 * document the form works on can be replaced during that run by a newly made one, so later steps
 * go through the form's own pointer and not the caller's reference.
 */
#include "atlasdesk/dblinks/IntLibToDBLibTranslator.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/Frame_DatabaseLinkSetup.h"
#include "atlasdesk/dblinks/LibraryListPage.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace atlasdesk {

namespace {

QLabel* WrappedText(const QString& Text, QWidget* Parent) {
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

// Replaces only the last suffix and keeps the folder: with ".DBLib", "C:/Work/parts.v2.lib"
// becomes "C:/Work/parts.v2.DBLib". The callers check for blank text first, so an empty field is
// not turned into a bare extension.
QString WithExtension(const QString& Path, const char* Extension) {
    const QFileInfo info(Path.trimmed());
    return QDir(info.path()).filePath(info.completeBaseName() + QLatin1String(Extension));
}

} // namespace

// Builds the controls first, connects them next and loads the starting values last. The order
// matters: setting a text or a radio button below fires the connected signals, and UpdateButtons
// then reads controls of several pages, which must exist by that time.
TIntLibToDBLibTranslatorForm::TIntLibToDBLibTranslatorForm(TDatabaseLibDocument& Document, QWidget* Parent)
    : QDialog(Parent)
    , FDocument(&Document) {
    setObjectName(QStringLiteral("IntLibToDBLibTranslatorForm"));
    setWindowTitle(QStringLiteral("Integrated Library to Database Library Translator Wizard"));
    auto* layout = new QVBoxLayout(this);
    Wizard_Importer = Named(new QStackedWidget(this), "Wizard_Importer");
    layout->addWidget(Wizard_Importer, 1);

    // The pages are created without a parent; the stacked widget takes ownership when they are
    // added further down. The controls kept in fields are plain pointers that live as long as
    // their page.
    auto* database = Named(new QWidget, "Sheet_Database");
    auto* databaseLayout = new QVBoxLayout(database);
    databaseLayout->addWidget(WrappedText(
        QStringLiteral(
            "Please select whether you would like to create a new Microsoft Access 2000 database or append "
            "to an existing one. Each translated Integrated Library will become a new table in this "
            "database, or append to the table if a table with the same name as the Integrated Library "
            "already exists."),
        database));
    auto* details = new QGroupBox(QStringLiteral("Destination Database Details"), database);
    auto* detailsLayout = new QGridLayout(details);
    detailsLayout->addWidget(new QLabel(QStringLiteral("Database Location"), details), 0, 0);
    Edit_Database = Named(new QLineEdit(details), "Edit_Database");
    detailsLayout->addWidget(Edit_Database, 0, 1);
    Radio_NewDatabase =
        Named(new QRadioButton(QStringLiteral("Ne&w Access Database"), details), "Radio_NewDatabase");
    Radio_ExistingDatabase = Named(new QRadioButton(QStringLiteral("&Existing Access Database"), details),
                                   "Radio_ExistingDatabase");
    detailsLayout->addWidget(Radio_NewDatabase, 1, 1);
    detailsLayout->addWidget(Radio_ExistingDatabase, 2, 1);
    databaseLayout->addWidget(details);
    databaseLayout->addStretch(1);

    auto* config = Named(new QWidget, "Sheet_Config");
    auto* configLayout = new QVBoxLayout(config);
    configLayout->addWidget(
        WrappedText(QStringLiteral("Please specify the target Database Library document location."), config));
    auto* libraryGroup = new QGroupBox(QStringLiteral("Database Library Document"), config);
    auto* libraryLayout = new QVBoxLayout(libraryGroup);
    libraryLayout->addWidget(
        new QLabel(QStringLiteral("Database Library Document Destination"), libraryGroup));
    Edit_DatabaseLibrary = Named(new QLineEdit(libraryGroup), "Edit_DatabaseLibrary");
    libraryLayout->addWidget(Edit_DatabaseLibrary);
    configLayout->addWidget(libraryGroup);
    configLayout->addStretch(1);

    // The list page comes from a shared builder that returns the page together with its controls.
    // They are copied into the form's fields so that the rest of the class treats them like the
    // ones made here.
    const TLibraryListPage libraries = MakeLibraryListPage(
        QStringLiteral("Specify below the Integrated Libraries to import. These libraries will be "
                       "extracted into schematic libraries and any associated model files, and saved "
                       "in the target directory specified. Note that any of the following characters "
                       "in library or component parameter names will be replaced by an underscore: "
                       ". ! ` [ ]"),
        {QStringLiteral("Source Integrated Libraries")});
    QWidget* project = libraries.Page;
    Grid_Libraries = libraries.Grid_Libraries;
    Button_AddLibrary = libraries.Button_AddLibrary;
    Button_RemoveLibrary = libraries.Button_RemoveLibrary;
    Button_ClearLibraries = libraries.Button_ClearLibraries;
    Edit_LibraryTarget = libraries.Edit_LibraryTarget;

    auto* output = Named(new QWidget, "Sheet_Output");
    auto* outputLayout = new QVBoxLayout(output);
    // These labels start empty; Translate fills them for each library it begins.
    Label_StatusHeader = Named(new QLabel(output), "Label_StatusHeader");
    Label_StatusSource = Named(new QLabel(output), "Label_StatusSource");
    Label_StatusDestination = Named(new QLabel(output), "Label_StatusDestination");
    Label_StatusDatabaseTable = Named(new QLabel(output), "Label_StatusDatabaseTable");
    Progress_OutputAll = Named(new QProgressBar(output), "Progress_OutputAll");
    outputLayout->addWidget(Label_StatusHeader);
    outputLayout->addWidget(new QLabel(QStringLiteral("Extracting Sources To"), output));
    outputLayout->addWidget(Label_StatusSource);
    outputLayout->addWidget(Label_StatusDestination);
    outputLayout->addWidget(new QLabel(QStringLiteral("Importing To"), output));
    outputLayout->addWidget(Label_StatusDatabaseTable);
    outputLayout->addWidget(Progress_OutputAll);
    outputLayout->addStretch(1);

    auto* finish = Named(new QWidget, "Sheet_Finish");
    auto* finishLayout = new QVBoxLayout(finish);
    finishLayout->addWidget(WrappedText(
        QStringLiteral("Integrated Library to Database Library Translator Wizard is complete"), finish));
    finishLayout->addWidget(
        WrappedText(QStringLiteral("You have successfully completed the wizard.\n\nClick "
                                   "Finish to close it and open the target Database Library."),
                    finish));
    finishLayout->addStretch(1);

    // The order of this list is the order of the wizard. GoNext and GoBack step by index plus or
    // minus one, and the eSheet_ constants are used as stack indexes, so a page that is moved or
    // inserted here needs the constants changed to match.
    for (QWidget* page : {database, config, project, output, finish})
        Wizard_Importer->addWidget(page);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button_Cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "Button_Cancel");
    Button_Back = Named(new QPushButton(QStringLiteral("< Back"), this), "Button_Back");
    Button_Next = Named(new QPushButton(QStringLiteral("Next >"), this), "Button_Next");
    Button_Finish = Named(new QPushButton(QStringLiteral("Finish"), this), "Button_Finish");
    for (QPushButton* button : {Button_Cancel, Button_Back, Button_Next, Button_Finish})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Finish, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Next, &QPushButton::clicked, this, [this] { GoNext(); });
    connect(Button_Back, &QPushButton::clicked, this, [this] { GoBack(); });
    connect(Button_AddLibrary, &QPushButton::clicked, this, [this] { Button_AddClick(); });
    connect(Button_RemoveLibrary, &QPushButton::clicked, this, [this] { Button_RemoveClick(); });
    connect(Button_ClearLibraries, &QPushButton::clicked, this, [this] { Button_ClearClick(); });
    connect(Grid_Libraries, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // These signals fire on each keystroke and also on setText, so Next follows the fields whether
    // the user or the code fills them.
    for (QLineEdit* edit : {Edit_Database, Edit_DatabaseLibrary, Edit_LibraryTarget})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    for (QRadioButton* radio : {Radio_NewDatabase, Radio_ExistingDatabase})
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateButtons(); });
    // The extension is put right only when editing ends, because doing it on each keystroke would
    // rewrite the name while it is being typed. setText does not emit editingFinished, so the
    // handler does not trigger itself.
    connect(Edit_DatabaseLibrary, &QLineEdit::editingFinished, this, [this] {
        if (!Edit_DatabaseLibrary->text().trimmed().isEmpty())
            Edit_DatabaseLibrary->setText(WithExtension(Edit_DatabaseLibrary->text(), ".DBLib"));
    });
    // Only the path of a new database gets the extension. An existing file may carry another one,
    // and changing it would make the field name a different file.
    connect(Edit_Database, &QLineEdit::editingFinished, this, [this] {
        if (Radio_NewDatabase->isChecked() && !Edit_Database->text().trimmed().isEmpty())
            Edit_Database->setText(WithExtension(Edit_Database->text(), ".MDB"));
    });

    // A document that already has a database starts on the existing-database choice with that path
    // filled in; otherwise the new-database choice is preset and the field stays empty.
    const QString stored = StoredDatabasePath();
    Radio_NewDatabase->setChecked(stored.isEmpty());
    if (!stored.isEmpty()) {
        Edit_Database->setText(stored);
        Radio_ExistingDatabase->setChecked(true);
    }
    // Remembered once for Translate: a document with a file on disk is left alone if the user
    // names another path, while a document without a file is itself the one that is filled.
    FDocumentFileExists = QFileInfo::exists(FDocument->GetFileName());
    if (FDocumentFileExists) Edit_DatabaseLibrary->setText(FDocument->GetFileName());
    Wizard_Importer->setCurrentIndex(eSheet_Database);
    UpdateButtons();
}

// Gives the document's database path in absolute form, so that it can be compared with the text of
// the field. Empty means that the document has no database yet; the early test keeps an empty path
// from being joined to the document folder.
QString TIntLibToDBLibTranslatorForm::StoredDatabasePath() const {
    const QString path = FDocument->LibraryDatabasePath.trimmed();
    return path.isEmpty() ? QString() : MakeDatabasePathAbsolute(path, FDocument->DocumentFolder());
}

int TIntLibToDBLibTranslatorForm::Page() const {
    return Wizard_Importer->currentIndex();
}

// Adds the paths one at a time, so each is also checked against those added earlier in the same
// call. An identical path is passed over silently, while a different path with the same file name
// is refused and reported, since the table takes its name from the library. For instance, with
// "C:/A/Parts.IntLib" listed, "D:/B/Parts.IntLib" is refused.
void TIntLibToDBLibTranslatorForm::AddLibraries(const QStringList& Paths) {
    TStringList refused;
    for (const QString& path : Paths) {
        bool skip = false, duplicate = false;
        // The full path is tested before the file name because an identical path also has an
        // identical file name and would otherwise be reported as a clash.
        for (int i = 0; i < Grid_Libraries->topLevelItemCount() && !skip && !duplicate; ++i) {
            const QString row = Grid_Libraries->topLevelItem(i)->text(0);
            skip = SameDbName(row, path);
            duplicate = !skip && SameDbName(QFileInfo(row).fileName(), QFileInfo(path).fileName());
        }
        if (duplicate) refused.Add(QFileInfo(path).fileName());
        if (skip || duplicate) continue;
        (new QTreeWidgetItem(Grid_Libraries))->setText(0, path);
    }
    // The refused names are collected into one message after the loop, so a large selection does
    // not raise a box per file.
    if (refused.Count() > 0)
        ShowInfo(
            QStringLiteral("The following libraries are already in the list to be translated: \r\n\r\n") +
            refused.CommaText() +
            QStringLiteral("\r\n\r\nTable Names are determined by the library name and so duplicate library "
                           "names are not supported.\r\nThese libraries have not been added to the list."));
    UpdateButtons();
}

// An empty list of paths adds no row and shows no message; it only refreshes the buttons.
void TIntLibToDBLibTranslatorForm::Button_AddClick() {
    AddLibraries(
        RunOpenFilesDialog(QStringLiteral("Select Source Integrated Libraries"),
                           QStringLiteral("Integrated Libraries (*.INTLIB)|*.INTLIB|All Files (*.*)|*.*"),
                           QStringLiteral("IntLib"), QString(), 1, FDocument->DocumentFolder()));
}

void TIntLibToDBLibTranslatorForm::Button_RemoveClick() {
    // selectedItems returns a separate list, and deleting an item takes it out of the tree, so the
    // rows can be deleted while that list is walked.
    qDeleteAll(Grid_Libraries->selectedItems());
    UpdateButtons();
}

void TIntLibToDBLibTranslatorForm::Button_ClearClick() {
    Grid_Libraries->clear();
    UpdateButtons();
}

// Derives the button states from the controls alone, so it can be called at any time and repeated
// calls give the same result.
void TIntLibToDBLibTranslatorForm::UpdateButtons() {
    const int page = Page();
    Button_RemoveLibrary->setEnabled(!Grid_Libraries->selectedItems().isEmpty());
    Button_ClearLibraries->setEnabled(Grid_Libraries->topLevelItemCount() > 0);
    // While a translation runs, the four navigation buttons stay disabled as Translate left them;
    // only the two list buttons above are still refreshed.
    if (FTranslating) return;
    Button_Finish->setEnabled(page == eSheet_Finish);
    Button_Cancel->setEnabled(page != eSheet_Finish);
    Button_Back->setEnabled(page != eSheet_Finish && page != eSheet_Database);
    // Next stays off unless the page's own condition is met, which also leaves it off on the
    // output and finish pages. A new database needs just a path, whereas an existing one must be
    // found on disk.
    bool next = false;
    if (page == eSheet_Database)
        next = !Edit_Database->text().trimmed().isEmpty() &&
               (Radio_NewDatabase->isChecked() || QFileInfo::exists(Edit_Database->text().trimmed()));
    else if (page == eSheet_Config)
        next = !Edit_DatabaseLibrary->text().trimmed().isEmpty();
    else if (page == eSheet_Project)
        next = !Edit_LibraryTarget->text().trimmed().isEmpty() && Grid_Libraries->topLevelItemCount() > 0;
    Button_Next->setEnabled(next);
}

// Decides whether the database page may be left; false keeps the wizard on it. An existing file
// under the new-database choice is refused first, before any question about changing the
// document's database is asked.
bool TIntLibToDBLibTranslatorForm::LeaveDatabasePage() {
    const QString path = Edit_Database->text().trimmed();
    if (QFileInfo::exists(path) && Radio_NewDatabase->isChecked()) {
        ShowError(QLatin1Char('\'') + path +
                  QStringLiteral("' is an existing database.\r\n\r\nPlease select the "
                                 "Existing Database radio button or choose a different "
                                 "database location."));
        return false;
    }
    // Confirmation is needed only if the document already had a database and the field now differs
    // from it. The comparison is an exact one on text, so another spelling of the same path also
    // leads to the question.
    const QString stored = StoredDatabasePath();
    if (stored.isEmpty() || path == stored) return true;
    if (ConfirmNoYesWithCaption(QStringLiteral("Confirmation"),
                                QStringLiteral("Are you sure you want to change the database from '") +
                                    FDocument->LibraryDatabasePath + QStringLiteral("'?")))
        return true;
    // A refused change puts back the stored path and the existing-database choice, so the page
    // again shows what the document holds.
    Edit_Database->setText(stored);
    Radio_ExistingDatabase->setChecked(true);
    return false;
}

// The first page has nothing before it, and the finish page cannot be left backwards because the
// export is done by then. From the output page, which is reached again after a failure, it returns
// to the library list.
void TIntLibToDBLibTranslatorForm::GoBack() {
    const int page = Page();
    if (page <= eSheet_Database || page == eSheet_Finish) return;
    Wizard_Importer->setCurrentIndex(page - 1);
    UpdateButtons();
}

// Checks the page being left, moves on, and runs the translation when the page just reached is the
// output page. Translate runs to its end before this method returns, so the finish page or the
// error follows in the same click.
void TIntLibToDBLibTranslatorForm::GoNext() {
    const int page = Page();
    if (!Button_Next->isEnabled() && page != eSheet_Output) return;
    if (page == eSheet_Database && !LeaveDatabasePage()) return;
    // Suggests a folder beside the library document: "C:/Work/Parts.DBLib" gives
    // "C:/Work/Libraries/". A target that is already filled in is kept, so going back and forward
    // does not overwrite the user's choice.
    if (page == eSheet_Config && Edit_LibraryTarget->text().trimmed().isEmpty())
        Edit_LibraryTarget->setText(QFileInfo(Edit_DatabaseLibrary->text().trimmed()).absolutePath() +
                                    QStringLiteral("/Libraries/"));
    if (page >= eSheet_Output) return;
    Wizard_Importer->setCurrentIndex(page + 1);
    UpdateButtons();
    if (page + 1 != eSheet_Output) return;
    QString message;
    if (Translate(message)) {
        Wizard_Importer->setCurrentIndex(eSheet_Finish);
        UpdateButtons();
        return;
    }
    // Translate switched off all four buttons, so a way out has to be opened by hand here. Next
    // stays disabled; to try again, the user goes Back to the library list and forward from there.
    ShowError(message, QStringLiteral("Error"));
    Button_Cancel->setEnabled(true);
    Button_Back->setEnabled(true);
}

// Prepares the document, the target folder and the database in that order, then exports the
// libraries one after another. False means that Message holds the text to show; on success Message
// is left untouched.
bool TIntLibToDBLibTranslatorForm::Translate(QString& Message) {
    for (QPushButton* button : {Button_Cancel, Button_Back, Button_Next, Button_Finish})
        button->setEnabled(false);
    FTranslating = true;
    // Clears the flag on each way out, including the early returns and an exception. Without it
    // UpdateButtons would keep skipping the navigation buttons after a failed run. The object
    // needs its name: an unnamed one would be destroyed, and the flag cleared, at the end of this
    // statement.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FTranslating};
    THourGlass busy;
    const int count = Grid_Libraries->topLevelItemCount();
    // Next is disabled while the list is empty, so the count is at least one here. A range of 0 to
    // 0 would turn the bar into Qt's endless busy indicator.
    Progress_OutputAll->setRange(0, count);
    Progress_OutputAll->setValue(0);
    const QString libraryPath = Edit_DatabaseLibrary->text().trimmed();
    if (FDocumentFileExists && !SameDbName(libraryPath, FDocument->GetFileName())) {
        // A new library document at the path the user gave.
        const InterfacePtr<IClient> client = Client();
        const InterfacePtr<IServerDocument> made =
            client ? client->OpenNewDocument(QStringLiteral("DATABASELIB"), libraryPath, QString(), false)
                   : nullptr;
        // The cast gives null for a document of another kind, so the test below covers that case
        // as well as a document that could not be made.
        auto* library = dynamic_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(made.Get()));
        if (!library) {
            Message =
                QStringLiteral("No database library could be made at '") + libraryPath + QStringLiteral("'.");
            return false;
        }
        // From here on the form works on the new document, and the caller's document gets no
        // further calls from this run. The pointer stays replaced after a later failure, so a
        // second attempt compares the path with the new document's file name.
        FDocument = library;
        FDocumentCreated = true;
    }
    // cleanPath drops a trailing slash, which is why one is added back wherever the folder is
    // handed on or shown. mkpath creates missing parent folders too and succeeds if the folder is
    // already there.
    const QString target = QDir::cleanPath(Edit_LibraryTarget->text().trimmed());
    if (!QDir().mkpath(target)) {
        Message = QStringLiteral("Could not create the library destination directory '") + target +
                  QStringLiteral("'\r\n\r\nPlease ensure this is a valid path.");
        return false;
    }
    const QString database = Edit_Database->text().trimmed();
    // The document must know the database path before it is asked to open it. Once the opening has
    // worked, both the abort in the loop and the normal end call FinaliseExportFromDatabase.
    FDocument->InitialiseExportToDatabase(database);
    if (!FDocument->ExportOpen()) {
        Message =
            QStringLiteral("The database '") + database + QStringLiteral("' could not be made or opened.");
        return false;
    }
    // The target as seen from the library document's folder: for "C:/Work/Parts.DBLib" and
    // "C:/Work/Libraries" this is "Libraries/". The manager gets this form along with the full
    // path.
    const QString relative =
        QDir(QFileInfo(libraryPath).absolutePath()).relativeFilePath(target) + QLatin1Char('/');
    const InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
    for (int i = 0; i < count; ++i) {
        const QString source = Grid_Libraries->topLevelItem(i)->text(0);
        Label_StatusHeader->setText(QStringLiteral("Translating Library %1 of %2").arg(i + 1).arg(count));
        Label_StatusSource->setText(source);
        Label_StatusDestination->setText(target + QLatin1Char('/'));
        Label_StatusDatabaseTable->setText(database + QStringLiteral(" - ") +
                                           QFileInfo(source).completeBaseName());
        // The bar counts libraries started, not finished: with three libraries it shows 1, 2 and
        // 3, and is full while the last one is still being extracted.
        Progress_OutputAll->setValue(i + 1);
        // The loop does not return to the event loop between libraries, so the new texts are
        // painted at once here; an ordinary update would wait until the run is over.
        repaint();
        // Without the library manager nothing could be translated: that is said, not passed
        // over as a translation that went well.
        QString output, error;
        if (!manager) {
            error = QStringLiteral("The integrated library manager (the module Shelvane of System/) is not "
                                   "installed, so no library can be extracted.");
        } else {
            // A manager that cannot do the export raises; its reason ends the translation as
            // an error text does.
            try {
                error = manager->ExtractSourcesToDatabaseLib(
                    source,
                    InterfacePtr<IDatabaseLibDocument>(static_cast<IDatabaseLibDocumentImpl*>(FDocument)),
                    target + QLatin1Char('/'), relative, output);
            } catch (const Exception& e) {
                error = e.Message();
                // An exception without a text needs a substitute, because an empty error counts as
                // success in the test below.
                if (error.isEmpty())
                    error = QStringLiteral("The library manager could not export the library.");
            }
        }
        // The first error ends the whole run: if the second of three libraries fails, the third is
        // not started. The export is closed before the message goes back.
        if (!error.isEmpty()) {
            Message = QStringLiteral("An error was encountered exporting '") + source +
                      QStringLiteral("':\r\n\r\n") + error +
                      QStringLiteral("\r\n\r\nThe export has been aborted.");
            FDocument->FinaliseExportFromDatabase();
            return false;
        }
    }
    FDocument->FinaliseExportFromDatabase();
    // Only a document made by this form is shown here.
    if (FDocumentCreated)
        if (const InterfacePtr<IClient> client = Client())
            client->ShowDocument(InterfacePtr<IServerDocument>(static_cast<IServerDocumentImpl*>(FDocument)));
    // Comes after the export has been closed and applies to both cases, the caller's own document
    // and a newly made one.
    FDocument->SetUpNewDocument(libraryPath, target);
    return true;
}

// Returns true only if the wizard is closed with Finish. When a dialog hook answers the request,
// the wizard is not shown and the result is false, whatever the answer was. False does not mean
// that nothing was written, since a run may stop after some libraries and the user may then
// cancel.
bool ShowIntLibToDBLibTranslator(TDatabaseLibDocument& Document) {
    TIntLibToDBLibTranslatorForm form(Document);
    TDialogRequest request;
    request.Caption = form.windowTitle();
    request.Buttons = TMsgDlgButtons{mbOK, mbCancel};
    int32_t answer = mrNone;
    if (AnswerByDialogHook(request, answer)) return false;
    return form.exec() == QDialog::Accepted;
}

} // namespace atlasdesk
