/*
 * Shows and edits where a database library finds its database: a typed database file, a connection
 * string or a data link file, with one radio button for each. LoadSettings fills the controls from
 * stored values, and GetConnectionSettings turns them back into a connection string or an error
 * text. Changes by the user end in NotifyChanged, which marks the settings as changed and calls
 * the FChanged callback; FLoading silences it while code fills the controls. SetConnectState later
 * uses up that mark to label the connect button. The document's folder is passed in by the caller
 * wherever a relative path has to be resolved.
 */
#include "atlasdesk/dblinks/Frame_DatabaseLinkSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "atlasdesk/dblinks/Form_EditConnection.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// Works on a copy and turns "Db\a.mdb" into "Db/a.mdb", since Qt's path functions work with
// forward slashes.
QString Slashed(const QString& Path) {
    return QString(Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

// Judges by the text alone and knows Windows forms on any platform: "C:\Db\a.mdb",
// "\\server\a.mdb" and "/db/a.mdb" are not relative, "Db\a.mdb" and "../a.mdb" are. A colon
// anywhere makes a path absolute. Empty text counts as relative, so the two functions below test
// for it first.
bool IsRelativeDatabasePath(const QString& Path) {
    return !Path.contains(QLatin1Char(':')) && !Path.startsWith(QLatin1String("\\\\")) &&
           !Path.startsWith(QLatin1Char('/'));
}

// With the folder "/work/lib", "/work/db/parts.mdb" becomes "../db/parts.mdb". Empty and already
// relative paths come back only trimmed, so a second call changes nothing more.
QString MakeDatabasePathRelative(const QString& Path, const QString& Folder) {
    const QString path = Path.trimmed();
    if (path.isEmpty() || IsRelativeDatabasePath(path)) return path;
    return QDir(Folder).relativeFilePath(QDir::cleanPath(Slashed(path)));
}

// The way back: "../db/parts.mdb" in "/work/lib" is joined to "/work/lib/../db/parts.mdb" and
// cleaned to "/work/db/parts.mdb". A path that is already absolute is only trimmed and keeps its
// backslashes.
QString MakeDatabasePathAbsolute(const QString& Path, const QString& Folder) {
    const QString path = Path.trimmed();
    if (path.isEmpty() || !IsRelativeDatabasePath(path)) return path;
    return QDir::cleanPath(QDir(Folder).absoluteFilePath(Slashed(path)));
}

// Builds the three groups, fills the link file box and only then connects the signals, so nothing
// is reported while the frame is being made.
TFrameDatabaseLinkSetup::TFrameDatabaseLinkSetup(QWidget* Owner, TChangedCallback Changed)
    : QWidget(Owner)
    , FChanged(std::move(Changed)) {
    setObjectName(QStringLiteral("FrameDatabaseLinkSetup"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // Where the database is.
    Group_SourceofConnection =
        Named(new QGroupBox(QStringLiteral(" Source of Connection "), this), "Group_SourceofConnection");
    auto* source = new QGridLayout(Group_SourceofConnection);
    Radio_DatabaseType = Named(new QRadioButton(QStringLiteral("Database Type"), this), "Radio_DatabaseType");
    Combo_Type = Named(new QComboBox(this), "Combo_Type");
    Label_Path = Named(new QLabel(QStringLiteral("Path"), this), "Label_Path");
    Edit_Path = Named(new QLineEdit(this), "Edit_Path");
    Button_Type = Named(new QPushButton(QStringLiteral("&Browse"), this), "Button_Type");
    Check_Relative = Named(new QCheckBox(QStringLiteral("Store Path Relative to Database Library"), this),
                           "Check_Relative");
    Radio_ConnectionString =
        Named(new QRadioButton(QStringLiteral("Use Connection &String"), this), "Radio_ConnectionString");
    Edit_Connection = Named(new QLineEdit(this), "Edit_Connection");
    Button_Connection = Named(new QPushButton(QStringLiteral("&Build"), this), "Button_Connection");
    Radio_DataLinkFile =
        Named(new QRadioButton(QStringLiteral("Use Data &Link File"), this), "Radio_DataLinkFile");
    Combo_DataLinkFile = Named(new QComboBox(this), "Combo_DataLinkFile");
    Combo_DataLinkFile->setEditable(true);
    Button_DataLink = Named(new QPushButton(QStringLiteral("&Browse"), this), "Button_DataLink");
    Button_Connect = Named(new QPushButton(QStringLiteral("&Connect"), this), "Button_Connect");
    Button_Advanced = Named(new QPushButton(QStringLiteral("&Advanced..."), this), "Button_Advanced");
    Label_Message = Named(new QLabel(this), "Label_Message");
    Label_Message->setWordWrap(true);
    // Adding a control to this grid makes the group box its parent in place of the frame. Radio
    // buttons exclude each other among siblings, so the three sources form one set and the two
    // lookup buttons another; as children of the frame all five would clear each other.
    source->addWidget(Radio_DatabaseType, 0, 0);
    source->addWidget(Combo_Type, 0, 1, 1, 2);
    source->addWidget(Label_Path, 1, 0, Qt::AlignRight);
    source->addWidget(Edit_Path, 1, 1);
    source->addWidget(Button_Type, 1, 2);
    source->addWidget(Check_Relative, 2, 1, 1, 2);
    source->addWidget(Radio_ConnectionString, 3, 0);
    source->addWidget(Edit_Connection, 3, 1);
    source->addWidget(Button_Connection, 3, 2);
    source->addWidget(Radio_DataLinkFile, 4, 0);
    source->addWidget(Combo_DataLinkFile, 4, 1);
    source->addWidget(Button_DataLink, 4, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Connect);
    buttons->addWidget(Button_Advanced);
    buttons->addWidget(Label_Message, 1);
    source->addLayout(buttons, 5, 0, 1, 3);
    source->setColumnStretch(1, 1);

    // The lookup section.
    Group_KeyFieldMapping =
        Named(new QGroupBox(QStringLiteral("Field Settings"), this), "Group_KeyFieldMapping");
    auto* lookup = new QGridLayout(Group_KeyFieldMapping);
    Radio_BasicLookup =
        Named(new QRadioButton(QStringLiteral("Single key lookup"), this), "Radio_BasicLookup");
    Label_DatabaseField = Named(new QLabel(QStringLiteral("Database field"), this), "Label_DatabaseField");
    Edit_LookupColumn = Named(new QComboBox(this), "Edit_LookupColumn");
    // As the first item of an empty box this becomes the current one, so the prompt shows until
    // another field is selected.
    Edit_LookupColumn->addItem(QStringLiteral("<Choose Field>"));
    Label_PartParameter = Named(new QLabel(QStringLiteral("Part parameter"), this), "Label_PartParameter");
    Edit_LookupParameter = Named(new QComboBox(this), "Edit_LookupParameter");
    Edit_LookupParameter->setEditable(true);
    // Only text in the edit line, not an item, so the list itself stays empty.
    Edit_LookupParameter->setEditText(QStringLiteral("<Choose Parameter>"));
    Radio_Where = Named(new QRadioButton(QStringLiteral("Where"), this), "Radio_Where");
    Edit_Where = Named(new QLineEdit(this), "Edit_Where");
    Button_Options = Named(new QPushButton(QStringLiteral("&Options..."), this), "Button_Options");
    lookup->addWidget(Radio_BasicLookup, 0, 0, 1, 3);
    lookup->addWidget(Label_DatabaseField, 1, 0);
    lookup->addWidget(Edit_LookupColumn, 1, 1, 1, 2);
    lookup->addWidget(Label_PartParameter, 2, 0);
    lookup->addWidget(Edit_LookupParameter, 2, 1, 1, 2);
    lookup->addWidget(Radio_Where, 3, 0);
    lookup->addWidget(Edit_Where, 3, 1);
    lookup->addWidget(Button_Options, 3, 2);
    lookup->setColumnStretch(1, 1);

    Group_Instructions = Named(new QGroupBox(this), "Group_Instructions");
    auto* instructions = new QVBoxLayout(Group_Instructions);
    Memo_Text = Named(new QPlainTextEdit(this), "Memo_Text");
    Memo_Text->setReadOnly(true);
    Memo_Text->setPlainText(
        QStringLiteral("Use the Database Library document to connect the fields in your database to the "
                       "parameter names in your design project. Start by setting up your connection to the "
                       "database. Once the connection is setup, select a key database field and "
                       "corresponding part parameter. Finally, designate your Library and Model fields by "
                       "selecting the relevant parameters in the Design Parameter column."));
    instructions->addWidget(Memo_Text);

    Edit_Where->setMinimumWidth(140);
    // The boxes take the room the layout gives them, not the width of their longest item.
    for (QComboBox* box : {Combo_Type, Combo_DataLinkFile, Edit_LookupColumn, Edit_LookupParameter}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(10);
    }
    Memo_Text->setMinimumWidth(150);
    // The connection's settings are the widest: the lookup and the instructions make room.
    Group_KeyFieldMapping->setMaximumWidth(290);
    Group_Instructions->setMaximumWidth(200);
    layout->addWidget(Group_SourceofConnection, 5);
    layout->addWidget(Group_KeyFieldMapping, 3);
    layout->addWidget(Group_Instructions, 2);

    // The data link files of the data-link folder, by name.
    for (const QFileInfo& file :
         QDir(DataLinkFolder()).entryInfoList({QStringLiteral("*.udl")}, QDir::Files, QDir::Name))
        Combo_DataLinkFile->addItem(file.fileName());
    // The first file added became current and put its name in the box. The text is cleared so that
    // no file seems chosen, and before the signals are connected so that this is not reported.
    Combo_DataLinkFile->setEditText(QString());

    for (QRadioButton* radio : {Radio_DatabaseType, Radio_ConnectionString, Radio_DataLinkFile})
        connect(radio, &QRadioButton::clicked, this, [this] { RadioClicked(); });
    // This signal and the next also fire when code changes the box, which is why LoadSettings and
    // AddDatabaseType set FLoading.
    connect(Combo_Type, &QComboBox::currentIndexChanged, this, [this] { NotifyChanged(); });
    connect(Combo_DataLinkFile, &QComboBox::currentTextChanged, this, [this] { NotifyChanged(); });
    connect(Edit_Connection, &QLineEdit::textEdited, this, [this] { FConnectionEdited = true; });
    // editingFinished comes with Enter and with loss of focus, even if nothing was typed.
    // FConnectionEdited lets only real typing through, and one report for it.
    connect(Edit_Connection, &QLineEdit::editingFinished, this, [this] {
        if (!FConnectionEdited) return;
        // Cleared before the callback runs, so another editingFinished raised during the callback
        // does not report the same edit twice.
        FConnectionEdited = false;
        NotifyChanged();
    });
    // Typing a path is only noted here; PathExit colours and reports it, as that needs the
    // document's folder.
    connect(Edit_Path, &QLineEdit::textEdited, this, [this] { FPathEdited = true; });
    // No radio button is checked yet, so this disables the controls of all three sources until
    // LoadSettings chooses one.
    UpdateEnabledControls();
}

// Adds the type and its file filter at the same index in Combo_Type and FTypeFilters; Browse looks
// the filter up by that index. Since the selection is dropped each time, types have to be added
// before LoadSettings selects one.
void TFrameDatabaseLinkSetup::AddDatabaseType(const QString& Name, const QString& Filter) {
    FLoading = true;
    Combo_Type->addItem(Name);
    // The first item added would otherwise be selected by itself and look like a choice of the
    // user.
    Combo_Type->setCurrentIndex(-1);
    FLoading = false;
    FTypeFilters << Filter;
}

void TFrameDatabaseLinkSetup::NotifyChanged() {
    if (FLoading) return;
    // Set before the callback, so a SetConnectState called from inside it already sees the change.
    FSettingsChanged = true;
    if (FChanged) FChanged(*this);
}

void TFrameDatabaseLinkSetup::RadioClicked() {
    if (FLoading) return;
    // Done before the report, so the callback finds the controls enabled for the new source.
    UpdateEnabledControls();
    NotifyChanged();
}

// At most one of the three buttons is checked, so at most one source's controls are enabled. The
// connect and advanced buttons are left alone.
void TFrameDatabaseLinkSetup::UpdateEnabledControls() {
    const bool type = Radio_DatabaseType->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{Combo_Type, Label_Path, Edit_Path, Check_Relative, Button_Type})
        control->setEnabled(type);
    Edit_Connection->setEnabled(Radio_ConnectionString->isChecked());
    Button_Connection->setEnabled(Radio_ConnectionString->isChecked());
    Combo_DataLinkFile->setEnabled(Radio_DataLinkFile->isChecked());
    Button_DataLink->setEnabled(Radio_DataLinkFile->isChecked());
}

// Picks the source from what is stored: a database type comes first, then a connection string that
// starts with the file prefix, then a plain one, which may be empty. The radio buttons are set by
// code and send no clicked, so the enabled state is renewed at the end.
void TFrameDatabaseLinkSetup::LoadSettings(bool PathRelative, const QString& DocumentFolder,
                                           const QString& ConnectionString, const QString& DatabasePath,
                                           const QString& DatabaseType) {
    FLoading = true;
    // What an earlier load showed goes; each way shows only what is stored for it.
    Combo_Type->setCurrentIndex(-1);
    Edit_Path->clear();
    Check_Relative->setChecked(false);
    Edit_Connection->clear();
    Combo_DataLinkFile->setEditText(QString());
    if (!DatabaseType.isEmpty()) {
        // MatchFixedString ignores case. An unknown type gives -1, which leaves no type selected,
        // and GetConnectionSettings then asks for one.
        Combo_Type->setCurrentIndex(Combo_Type->findText(DatabaseType, Qt::MatchFixedString));
        Edit_Path->setText(DatabasePath);
        // Shown though its box is disabled for this source: GetConnectionSettings returns this
        // text for a database type too, so leaving it out would lose the stored string.
        Edit_Connection->setText(ConnectionString);
        Check_Relative->setChecked(PathRelative);
        Radio_DatabaseType->setChecked(true);
        // Needs the path already in Edit_Path, because it reads the text from there.
        ColourPath(DocumentFolder);
    } else if (ConnectionString.startsWith(QLatin1String(cFileNamePrefixText))) {
        const QString file = ConnectionString.mid(QLatin1String(cFileNamePrefixText).size()).left(260);
        // Slashes are turned only to compare the folders. A file in the data-link folder shows as
        // its bare name, another one just as it is stored.
        const QFileInfo info(Slashed(file));
        Combo_DataLinkFile->setEditText(
            QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(DataLinkFolder()) ? info.fileName()
                                                                                      : file);
        Radio_DataLinkFile->setChecked(true);
    } else {
        Edit_Connection->setText(ConnectionString);
        Radio_ConnectionString->setChecked(true);
    }
    UpdateEnabledControls();
    FLoading = false;
}

// An empty ErrorMessage means the settings are complete. It checks only that the fields are
// filled, not that a file exists or a connection works.
void TFrameDatabaseLinkSetup::GetConnectionSettings(QString& ErrorMessage, QString& ConnectionString) const {
    ErrorMessage.clear();
    ConnectionString.clear();
    if (Radio_DataLinkFile->isChecked()) {
        const QString text = Combo_DataLinkFile->currentText().trimmed();
        if (text.isEmpty()) {
            ErrorMessage = QStringLiteral("A Datafile Link File must be specified.");
            return;
        }
        // A bare "parts.udl" is placed in the data-link folder; text with a slash of either kind
        // is taken as a path and gets only the prefix.
        ConnectionString =
            text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'))
                ? QLatin1String(cFileNamePrefixText) + text
                : QLatin1String(cFileNamePrefixText) + DataLinkFolder() + QLatin1Char('/') + text;
        return;
    }
    ConnectionString = Edit_Connection->text();
    // For a database type the connection string may be empty without an error; the type and the
    // path are what must be given. The string is returned even beside an error.
    if (Radio_DatabaseType->isChecked()) {
        if (Combo_Type->currentIndex() < 0)
            ErrorMessage = QStringLiteral("A Database Type must be selected.");
        else if (Edit_Path->text().trimmed().isEmpty())
            ErrorMessage = QStringLiteral("A Database File Path must be specified.");
    } else if (ConnectionString.trimmed().isEmpty()) {
        ErrorMessage = QStringLiteral("A Connection String must be specified.");
    }
}

// Labels the button from Connected and the changed mark, then clears the mark. After an edit, a
// connected frame shows a bold "Reconnect"; a second call with no edit between shows a plain,
// disabled "Connected". Call it once for each result, since every call uses the mark up.
void TFrameDatabaseLinkSetup::SetConnectState(bool Connected) {
    if (!Connected) {
        Button_Connect->setText(QStringLiteral("&Connect"));
        Button_Connect->setEnabled(true);
    } else if (FSettingsChanged) {
        Button_Connect->setText(QStringLiteral("&Reconnect"));
        Button_Connect->setEnabled(true);
    } else {
        Button_Connect->setText(QStringLiteral("&Connected"));
        Button_Connect->setEnabled(false);
    }
    QFont font = Button_Connect->font();
    // Has to read the mark before it is cleared below.
    font.setBold(FSettingsChanged);
    Button_Connect->setFont(font);
    FSettingsChanged = false;
}

void TFrameDatabaseLinkSetup::SetMessage(const QString& Text) {
    // Each carriage return becomes a line feed, so "a\rb" shows as two lines.
    Label_Message->setText(QString(Text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// Sets the path without marking it as typed, since setText does not send textEdited; a caller that
// wants the change reported calls NotifyChanged itself. It leaves FLoading false, so it must not
// be used in the middle of a load.
void TFrameDatabaseLinkSetup::SetPathText(const QString& Text) {
    FLoading = true;
    Edit_Path->setText(Text);
    FLoading = false;
}

// Serves all three sources and acts on the one whose radio button is checked; with none checked it
// does nothing. A cancelled dialog or an unchanged choice reports nothing.
void TFrameDatabaseLinkSetup::Browse(const QString& DocumentFolder) {
    if (Radio_DatabaseType->isChecked()) {
        const int type = Combo_Type->currentIndex();
        // Without a type there is no type's filter: every file is offered.
        const QString filter = type >= 0 && type < FTypeFilters.size()
                                   ? FTypeFilters[type]
                                   : QStringLiteral("All Files (*.*)|*.*");
        // The shown path may be relative, so it is resolved first to open the dialog in the
        // database's own folder.
        const QString current = MakeDatabasePathAbsolute(Edit_Path->text(), DocumentFolder);
        const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        QString chosen = RunOpenFileDialog(QStringLiteral("Select Database File"), filter, 1, start);
        if (chosen.isEmpty()) return;
        // Made relative before the comparison below, so choosing the same file again matches a
        // shown "../db/parts.mdb" and is not taken for a change.
        if (Check_Relative->isChecked()) chosen = MakeDatabasePathRelative(chosen, DocumentFolder);
        if (chosen == Edit_Path->text()) return;
        SetPathText(chosen);
        ColourPath(DocumentFolder);
        NotifyChanged();
    } else if (Radio_ConnectionString->isChecked()) {
        const QString chosen = RunConnectionBuilder(this);
        if (chosen.isEmpty() || chosen == Edit_Connection->text()) return;
        // setText sends no textEdited and so leaves FConnectionEdited alone; the change has to be
        // reported by hand.
        Edit_Connection->setText(chosen);
        NotifyChanged();
    } else if (Radio_DataLinkFile->isChecked()) {
        const QString current = Combo_DataLinkFile->currentText().trimmed();
        // A bare name stands for a file in the data-link folder, so the dialog starts there.
        const QString start = current.isEmpty() || !(current.contains(QLatin1Char('/')))
                                  ? DataLinkFolder()
                                  : QFileInfo(current).absolutePath();
        const QString chosen = RunOpenFileDialog(QStringLiteral("Data Link File"),
                                                 QStringLiteral("Data Link Files (*.udl)|*.udl"), 1, start);
        if (chosen.isEmpty() || chosen == current) return;
        // Combo_DataLinkFile's change reports it.
        Combo_DataLinkFile->setEditText(chosen);
    }
}

// Rewrites the path to fit the state Check_Relative already has, so it must run after the box has
// changed. Ticking it turns "/work/db/parts.mdb" into "../db/parts.mdb" for the folder
// "/work/lib", and clearing it turns that back. It reports a change even if the path is empty.
void TFrameDatabaseLinkSetup::ChangeRelativePath(const QString& DocumentFolder) {
    const QString path = Check_Relative->isChecked()
                             ? MakeDatabasePathRelative(Edit_Path->text(), DocumentFolder)
                             : MakeDatabasePathAbsolute(Edit_Path->text(), DocumentFolder);
    SetPathText(path);
    NotifyChanged();
}

void TFrameDatabaseLinkSetup::PathExit(const QString& DocumentFolder) {
    // Leaving the box without typing reports nothing; paths set by Browse or LoadSettings do not
    // set this flag.
    if (!FPathEdited) return;
    ColourPath(DocumentFolder);
    NotifyChanged();
    FPathEdited = false;
}

// Shows the path in the normal text colour if it names an existing file, and in the disabled
// colour if it is empty, missing or a folder. This is only a hint, and GetConnectionSettings does
// not depend on it.
void TFrameDatabaseLinkSetup::ColourPath(const QString& DocumentFolder) {
    const QString path = MakeDatabasePathAbsolute(Edit_Path->text(), DocumentFolder);
    QPalette palette = Edit_Path->palette();
    // The colours come from the application's palette because the box's own text colour may
    // already be the grey of an earlier call.
    const QPalette standard = QApplication::palette(Edit_Path);
    palette.setColor(QPalette::Text, !path.isEmpty() && QFileInfo(path).isFile()
                                         ? standard.color(QPalette::Text)
                                         : standard.color(QPalette::Disabled, QPalette::Text));
    Edit_Path->setPalette(palette);
}

} // namespace atlasdesk
