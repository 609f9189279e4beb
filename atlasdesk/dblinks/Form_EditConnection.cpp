/*
 * Edits how a document reaches its database and offers connection strings to choose from.
 * EditDatabaseConnection runs the whole cycle: ShowValues spreads the settings over the controls,
 * the user or a dialog hook answers, and on OK TakeValues gathers the controls into new settings.
 * A link file and a connection string share one stored field and are told apart by cFileNamePrefix
 * at its start, so ShowValues takes the prefix off and TakeValues puts it back. The builder gets
 * its choices by running unixODBC's odbcinst tool and reading what it prints.
 */
#include "atlasdesk/dblinks/Form_EditConnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "atlasdesk/dblinks/Frame_DatabaseLinkSetup.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// Marks a stored connection string as the path of a link file. ShowValues and TakeValues must use
// the same prefix, or a saved file would come back as a plain connection string.
const QString cFileNamePrefix = QString::fromLatin1(cFileNamePrefixText);

// The names unixODBC lists as "[Name]" lines.
QStringList OdbcNames(const QString& Option) {
    QProcess odbcinst;
    odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), Option});
    // The caller is blocked for up to 10 seconds. A tool that is not installed or does not finish
    // in time gives an empty list, the same as one that lists nothing.
    if (!odbcinst.waitForFinished(10000)) return {};
    QStringList names;
    for (const QString& line :
         QString::fromLocal8Bit(odbcinst.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // "[Test]" has 6 characters, so mid(1, 4) gives "Test". Trimming first lets blanks around
        // the brackets pass; a line without both brackets is skipped.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
            names << trimmed.mid(1, trimmed.size() - 2);
    }
    return names;
}

} // namespace

// Only builds the path, anew on each call. The folder need not exist: listing a missing one gives
// no files.
QString DataLinkFolder() {
    return SettingsRoot() + QStringLiteral("/Data Links");
}

// Runs odbcinst twice, so the wait can add up to 20 seconds. A name "Test" becomes
// "Driver={Test};" or "DSN=Test;", and a failed run leaves out only its own half.
QStringList OdbcConnectionChoices() {
    QStringList choices;
    for (const QString& driver : OdbcNames(QStringLiteral("-d")))
        choices << QStringLiteral("Driver={%1};").arg(driver);
    for (const QString& source : OdbcNames(QStringLiteral("-s")))
        choices << QStringLiteral("DSN=%1;").arg(source);
    return choices;
}

// Builds the controls and fills the file box but shows no settings, and neither radio button is
// checked yet. ShowValues has to follow before the dialog is shown or read.
TEditConnectionForm::TEditConnectionForm(QWidget* Parent)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("EditConnectionForm"));
    setWindowTitle(QStringLiteral("Database Connection"));
    auto* layout = new QVBoxLayout(this);
    PageControl = Named(new QTabWidget(this), "PageControl");
    layout->addWidget(PageControl);

    Tab_Connection = Named(new QWidget, "Tab_Connection");
    auto* source = new QGroupBox(QStringLiteral(" Source of Connection "), Tab_Connection);
    auto* sourceLayout = new QVBoxLayout(source);
    // The two radio buttons share the group box as parent, which makes them exclude each other.
    // ShowValues and UpdateEnabling rely on that.
    UseDataLinkFile =
        Named(new QRadioButton(QStringLiteral("Use Data &Link File"), source), "UseDataLinkFile");
    DataLinkFile = Named(new QComboBox(source), "DataLinkFile");
    DataLinkFile->setEditable(true);
    Button_Browse = Named(new QPushButton(QStringLiteral("&Browse..."), source), "Button_Browse");
    UseConnectionString =
        Named(new QRadioButton(QStringLiteral("Use &Connection String"), source), "UseConnectionString");
    ConnectionString = Named(new QLineEdit(source), "ConnectionString");
    Button_Build = Named(new QPushButton(QStringLiteral("B&uild..."), source), "Button_Build");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(DataLinkFile, 1);
    fileRow->addWidget(Button_Browse);
    auto* stringRow = new QHBoxLayout;
    stringRow->addWidget(ConnectionString, 1);
    stringRow->addWidget(Button_Build);
    sourceLayout->addWidget(UseDataLinkFile);
    sourceLayout->addLayout(fileRow);
    sourceLayout->addWidget(UseConnectionString);
    sourceLayout->addLayout(stringRow);
    (new QVBoxLayout(Tab_Connection))->addWidget(source);
    // The tab widget becomes the page's parent here. A later removeTab takes the page out without
    // deleting it, so the pointers to its controls stay valid as long as the form lives.
    PageControl->addTab(Tab_Connection, QStringLiteral("Connection"));

    Tab_Advanced = Named(new QWidget, "Tab_Advanced");
    auto* options = new QGroupBox(QStringLiteral("SQL Options"), Tab_Advanced);
    auto* optionsLayout = new QFormLayout(options);
    Check_QuoteTables = Named(new QCheckBox(QStringLiteral("Quote Tables"), options), "Check_QuoteTables");
    Edit_LeftQuote = Named(new QLineEdit(options), "Edit_LeftQuote");
    Edit_RightQuote = Named(new QLineEdit(options), "Edit_RightQuote");
    Check_UseTableSchemaName = Named(new QCheckBox(QStringLiteral("Include Table Schema Names"), options),
                                     "Check_UseTableSchemaName");
    optionsLayout->addRow(Check_QuoteTables);
    optionsLayout->addRow(QStringLiteral("Left Quote Character:"), Edit_LeftQuote);
    optionsLayout->addRow(QStringLiteral("Right Quote Character:"), Edit_RightQuote);
    optionsLayout->addRow(Check_UseTableSchemaName);
    auto* types = new QGroupBox(QStringLiteral("Field Data Type"), Tab_Advanced);
    auto* typesLayout = new QVBoxLayout(types);
    auto* typeLabel =
        new QLabel(QStringLiteral("Specify the data type for new fields. For example, TEXT(N) or VARCHAR(N) "
                                  "can be used for MS Access or MySQL, VARCHAR2(N) can be used for Oracle."),
                   types);
    typeLabel->setWordWrap(true);
    Edit_ColumnType = Named(new QLineEdit(types), "Edit_ColumnType");
    typesLayout->addWidget(typeLabel);
    typesLayout->addWidget(Edit_ColumnType);
    auto* advancedLayout = new QVBoxLayout(Tab_Advanced);
    advancedLayout->addWidget(options);
    advancedLayout->addWidget(types);
    PageControl->addTab(Tab_Advanced, QStringLiteral("Advanced  "));
    PageControl->setCurrentWidget(Tab_Advanced);

    Button_OK = Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK");
    Button_OK->setDefault(true);
    Button_Cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "Button_Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons);

    QStringList files = QDir(DataLinkFolder()).entryList({QStringLiteral("*.udl")}, QDir::Files);
    files.sort(Qt::CaseInsensitive);
    // Adding items to an empty box makes the first one current, so the first file's name stands in
    // the box until ShowValues or the user replaces it.
    DataLinkFile->addItems(files);

    // clicked follows a user's click, not setChecked, which is why ShowValues has to call
    // UpdateEnabling itself.
    connect(UseDataLinkFile, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
    connect(UseConnectionString, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
    connect(Check_QuoteTables, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    connect(Check_UseTableSchemaName, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    connect(Button_Browse, &QPushButton::clicked, this, [this] { Button_BrowseClick(); });
    connect(Button_Build, &QPushButton::clicked, this, [this] { Button_BuildClick(); });
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditConnectionForm::ShowValues(const TConnectionSettings& Settings, bool HideConnectionPage) {
    // The starting choice; for a plain connection string the branch below moves the check to the
    // other button, which clears this one.
    UseDataLinkFile->setChecked(true);
    if (Settings.ConnectionString.startsWith(cFileNamePrefix)) {
        const QString path = Settings.ConnectionString.mid(cFileNamePrefix.size()).left(255);
        const QFileInfo info(path);
        // A file directly in the data-link folder shows as its bare name, such as "a.udl", and
        // TakeValues adds the folder again. One elsewhere, such as "/srv/a.udl", shows with its
        // whole path. Both folders are cleaned first so that a doubled slash or a ".." does not
        // make equal folders look different.
        DataLinkFile->setEditText(QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(DataLinkFolder())
                                      ? info.fileName()
                                      : path);
    } else {
        ConnectionString->setText(Settings.ConnectionString);
        UseConnectionString->setChecked(true);
    }
    Check_QuoteTables->setChecked(Settings.QuoteTables);
    Edit_LeftQuote->setText(Settings.LeftQuote);
    Edit_RightQuote->setText(Settings.RightQuote);
    Check_UseTableSchemaName->setChecked(Settings.UseTableSchemaName);
    Edit_ColumnType->setText(Settings.ColumnType);
    UpdateEnabling();
    // The missing page is also the sign by which TakeValues knows to leave the connection string
    // alone.
    if (HideConnectionPage) PageControl->removeTab(PageControl->indexOf(Tab_Connection));
}

TConnectionSettings TEditConnectionForm::TakeValues(const TConnectionSettings& Previous) const {
    TConnectionSettings settings = Previous;
    // Without the connection page the string of Previous is kept, whatever the hidden controls
    // hold.
    if (PageControl->indexOf(Tab_Connection) >= 0) {
        if (UseConnectionString->isChecked()) {
            // Taken as it is, so an emptied box stores an empty connection string.
            settings.ConnectionString = ConnectionString->text();
        } else if (const QString file = DataLinkFile->currentText(); !file.isEmpty()) {
            // A slash decides. "a.udl" becomes the prefix, the data-link folder and "/a.udl";
            // "/srv/a.udl" gets only the prefix. So does "sub/a.udl", which is not placed below
            // the data-link folder.
            settings.ConnectionString = file.contains(QLatin1Char('/'))
                                            ? cFileNamePrefix + file
                                            : cFileNamePrefix + DataLinkFolder() + QLatin1Char('/') + file;
        }
    }
    settings.QuoteTables = Check_QuoteTables->isChecked();
    // The quote characters are read even while quoting is off and their boxes are disabled, so
    // they are still there when it is turned on again.
    settings.LeftQuote = Edit_LeftQuote->text();
    settings.RightQuote = Edit_RightQuote->text();
    settings.UseTableSchemaName = Check_UseTableSchemaName->isChecked();
    settings.ColumnType = Edit_ColumnType->text();
    return settings;
}

// Brings the enabled state in line with the radio buttons and the quoting check box, and moves the
// focus to the box of the chosen source. It changes no values, so it may be called at any time.
void TEditConnectionForm::UpdateEnabling() {
    const bool file = UseDataLinkFile->isChecked();
    DataLinkFile->setEnabled(file);
    Button_Browse->setEnabled(file);
    ConnectionString->setEnabled(!file);
    Button_Build->setEnabled(!file);
    (file ? static_cast<QWidget*>(DataLinkFile) : static_cast<QWidget*>(ConnectionString))->setFocus();
    Edit_LeftQuote->setEnabled(Check_QuoteTables->isChecked());
    Edit_RightQuote->setEnabled(Check_QuoteTables->isChecked());
}

void TEditConnectionForm::Button_BrowseClick() {
    const QString current = DataLinkFile->currentText();
    const QString start = current.isEmpty() ? DataLinkFolder() : QFileInfo(current).absolutePath();
    const QString chosen = RunOpenFileDialog(QStringLiteral("Data Link File"),
                                             QStringLiteral("Data Link Files (*.udl)|*.udl"), 1, start);
    // An empty answer leaves the box as it was. A chosen path replaces only the text and is not
    // added to the list.
    if (!chosen.isEmpty()) DataLinkFile->setEditText(chosen);
}

void TEditConnectionForm::Button_BuildClick() {
    const QString chosen = RunConnectionBuilder(this);
    if (!chosen.isEmpty()) ConnectionString->setText(chosen);
}

QString RunConnectionBuilder(QWidget* Parent) {
    QStringList choices = OdbcConnectionChoices();
    // Comes before the hook, so with nothing to choose from the hook gets no builder request and
    // the result is empty.
    if (choices.isEmpty()) {
        ShowInfo(QStringLiteral("unixODBC lists no drivers and no data sources."));
        return QString();
    }
    // A test's hook gets the choices in Msg, one a line, and answers the chosen one there.
    TDialogRequest request;
    request.Caption = QStringLiteral("Data Link");
    request.Msg = choices.join(QLatin1Char('\n'));
    request.Buttons = TMsgDlgButtons{mbOK, mbCancel};
    int32_t answer = mrNone;
    // The hook answers through the same Msg that carried the choices. Its text is returned
    // unchecked against the list, so a hook that leaves Msg alone gets all the choices back,
    // joined by line breaks.
    if (AnswerByDialogHook(request, answer)) return answer == mrOk ? request.Msg : QString();
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        Parent, request.Caption, QStringLiteral("Driver or data source:"), choices, 0, false, &ok);
    // ok is what tells a choice from a cancelled box; the returned text alone does not.
    return ok ? chosen : QString();
}

bool EditDatabaseConnection(TConnectionSettings& Settings, bool HideConnectionPage) {
    TEditConnectionForm form;
    // Must come before the hook is asked: after its OK, TakeValues reads the controls of this
    // form, which was filled but never shown.
    form.ShowValues(Settings, HideConnectionPage);
    TDialogRequest request;
    request.Caption = form.windowTitle();
    request.Msg = Settings.ConnectionString;
    request.Buttons = TMsgDlgButtons{mbOK, mbCancel};
    int32_t answer = mrNone;
    // Closing the window counts as Cancel, since only Accepted becomes mrOk.
    if (!AnswerByDialogHook(request, answer)) answer = form.exec() == QDialog::Accepted ? mrOk : mrCancel;
    if (answer != mrOk) return false;
    // Settings serves as Previous and is overwritten only here, after OK, so the earlier return
    // leaves it untouched.
    Settings = form.TakeValues(Settings);
    return true;
}

} // namespace atlasdesk
