// The "SVN Repository" page of the options dialog: the repository's address through the
// Subversion provider's address object, the location stored relative to the document when
// asked, and the repository folders of the symbols and footprints, which become the
// library's search path.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "atlasdesk/dblinks/Form_DatabaseLinkOptions.h"
#include "atlasdesk/dblinks/Frame_DatabaseLinkSetup.h"
#include "atlasdesk/dblinks/SVNDatabaseLibDocument.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/widgets/XPTreeList.h"

namespace atlasdesk {

namespace {

// The one method that works on a local folder. It decides which fields are shown and how the
// address is written, so the comparisons share this constant with the list entry.
const QString cFile = QStringLiteral("file");

// The inverse of Encoded, going through UTF-8 in both directions so that letters outside ASCII
// survive.
QString Decoded(const QString& Text) {
    return QUrl::fromPercentEncoding(Text.toUtf8());
}

// Percent-encoded, the folder separators kept.
QString Encoded(const QString& Text) {
    // The second argument exempts only the slash: "/lib/My Parts" becomes "/lib/My%20Parts", while
    // a colon or a backslash is escaped.
    return QString::fromUtf8(QUrl::toPercentEncoding(Text, "/"));
}

// An entry of the search path as its field shows it: below the address, blanks for "%20".
QString ShownFolder(const QString& Entry, const QString& Base) {
    // With a base of "BASE", the entry "BASE/My%20Symbols" is shown as "/My Symbols". An entry
    // that does not begin with the base is shown in full, and escapes other than "%20" stay as
    // they are.
    QString shown = !Base.isEmpty() && Entry.startsWith(Base) ? Entry.mid(Base.size()) : Entry;
    shown.replace(QStringLiteral("%20"), QStringLiteral(" "), Qt::CaseInsensitive);
    return shown;
}

} // namespace

void TDatabaseLinksOptionsForm::BuildSvnPage() {
    Tab_SVN = Named(PageControl->AddPage(QStringLiteral("SVN Repository")), "Tab_SVN");
    auto* page = new QVBoxLayout(Tab_SVN);
    auto* connection = Named(new QGroupBox(QStringLiteral("Repository Server Connection"), Tab_SVN), "Group_Connection");
    auto* grid = new QGridLayout(connection);
    Combo_Method = Named(new QComboBox(connection), "Combo_Method");
    Combo_Method->addItems({cFile, QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("svn")});
    auto* method = new QLabel(QStringLiteral("&Method"), connection);
    method->setBuddy(Combo_Method);
    grid->addWidget(method, 0, 0);
    grid->addWidget(Combo_Method, 0, 1, 1, 3);
    Edit_Server = Named(new QLineEdit(connection), "Edit_Server");
    Label_Server = new QLabel(QStringLiteral("&Server"), connection);
    Label_Server->setBuddy(Edit_Server);
    grid->addWidget(Label_Server, 1, 0);
    grid->addWidget(Edit_Server, 1, 1, 1, 3);
    Label_Port = new QLabel(QStringLiteral("Server Port"), connection);
    Radio_PortDefault = Named(new QRadioButton(QStringLiteral("&Default"), connection), "Radio_PortDefault");
    Radio_PortNonDefault = Named(new QRadioButton(QStringLiteral("&Non Default"), connection), "Radio_PortNonDefault");
    Edit_Port = Named(new QLineEdit(connection), "Edit_Port");
    // Set before the signals are connected, so no handler runs while the page is half built. The
    // two radio buttons share a parent and therefore exclude each other.
    Radio_PortDefault->setChecked(true);
    grid->addWidget(Label_Port, 2, 0);
    grid->addWidget(Radio_PortDefault, 2, 1);
    grid->addWidget(Radio_PortNonDefault, 2, 2);
    grid->addWidget(Edit_Port, 2, 3);
    Edit_Location = Named(new QLineEdit(connection), "Edit_Location");
    Button_Location = Named(new QPushButton(QStringLiteral("..."), connection), "Button_Location");
    Label_Location = new QLabel(QStringLiteral("&Location:"), connection);
    Label_Location->setBuddy(Edit_Location);
    grid->addWidget(Label_Location, 3, 0);
    grid->addWidget(Edit_Location, 3, 1, 1, 2);
    grid->addWidget(Button_Location, 3, 3);
    Check_StoreRelative = Named(new QCheckBox(QStringLiteral("Store Path as Relative"), connection), "Check_StoreRelative");
    grid->addWidget(Check_StoreRelative, 4, 1, 1, 3);
    Edit_RepositoryFolder = Named(new QLineEdit(connection), "Edit_RepositoryFolder");
    Label_RepositoryFolder = new QLabel(QStringLiteral("&Repository folder:"), connection);
    Label_RepositoryFolder->setBuddy(Edit_RepositoryFolder);
    grid->addWidget(Label_RepositoryFolder, 5, 0);
    grid->addWidget(Edit_RepositoryFolder, 5, 1, 1, 3);
    auto* connectionText = new QLabel(QStringLiteral("Define here the settings for the connection to the SVN Repository."),
                                      connection);
    connectionText->setWordWrap(true);
    grid->addWidget(connectionText, 6, 0, 1, 4);
    page->addWidget(connection);

    auto* models = Named(new QGroupBox(QStringLiteral("Models Location"), Tab_SVN), "Group_Models");
    auto* modelsGrid = new QGridLayout(models);
    Edit_Symbols = Named(new QLineEdit(models), "Edit_Symbols");
    Button_Symbols = Named(new QPushButton(QStringLiteral("..."), models), "Button_Symbols");
    Edit_Footprints = Named(new QLineEdit(models), "Edit_Footprints");
    Button_Footprints = Named(new QPushButton(QStringLiteral("..."), models), "Button_Footprints");
    modelsGrid->addWidget(new QLabel(QStringLiteral("Symbols"), models), 0, 0);
    modelsGrid->addWidget(Edit_Symbols, 0, 1);
    modelsGrid->addWidget(Button_Symbols, 0, 2);
    modelsGrid->addWidget(new QLabel(QStringLiteral("Footprints"), models), 1, 0);
    modelsGrid->addWidget(Edit_Footprints, 1, 1);
    modelsGrid->addWidget(Button_Footprints, 1, 2);
    auto* modelsText =
        new QLabel(QStringLiteral("Designate here the Repository base directory for symbols and footprints."), models);
    modelsText->setWordWrap(true);
    modelsGrid->addWidget(modelsText, 2, 0, 1, 3);
    page->addWidget(models);
    page->addStretch(1);

    // This signal also comes when code changes the method, so LoadSvn's selection switches the
    // fields as a user's choice does.
    connect(Combo_Method, &QComboBox::currentTextChanged, this, [this] { UpdateSvnControls(); });
    // One click toggles both buttons and runs the update twice, which does no harm because it only
    // derives states from the controls.
    for (QRadioButton* radio : {Radio_PortDefault, Radio_PortNonDefault})
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateSvnControls(); });
    // clicked rather than toggled: LoadSvn sets the box itself and writes the location in the
    // matching form, so its setChecked must not start a conversion.
    connect(Check_StoreRelative, &QCheckBox::clicked, this, [this] { StoreRelativeClick(); });
    connect(Button_Location, &QPushButton::clicked, this, [this] { BrowseLocation(); });
    connect(Button_Symbols, &QPushButton::clicked, this, [this] { BrowseModelsFolder(true); });
    connect(Button_Footprints, &QPushButton::clicked, this, [this] { BrowseModelsFolder(false); });
    UpdateSvnControls();
}

// Location fields and server fields replace each other, so exactly one of the two groups is shown.
// The port field depends on the radio button alone, whether or not it is visible.
void TDatabaseLinksOptionsForm::UpdateSvnControls() {
    const bool file = Combo_Method->currentText() == cFile;
    for (QWidget* widget : {static_cast<QWidget*>(Label_Location), static_cast<QWidget*>(Edit_Location),
                            static_cast<QWidget*>(Button_Location), static_cast<QWidget*>(Check_StoreRelative)})
        widget->setVisible(file);
    for (QWidget* widget :
         {static_cast<QWidget*>(Label_Server), static_cast<QWidget*>(Edit_Server), static_cast<QWidget*>(Label_Port),
          static_cast<QWidget*>(Radio_PortDefault), static_cast<QWidget*>(Radio_PortNonDefault),
          static_cast<QWidget*>(Edit_Port), static_cast<QWidget*>(Label_RepositoryFolder),
          static_cast<QWidget*>(Edit_RepositoryFolder)})
        widget->setVisible(!file);
    Edit_Port->setEnabled(Radio_PortNonDefault->isChecked());
}

void TDatabaseLinksOptionsForm::LoadSvn() {
    auto* library = dynamic_cast<TSVNDatabaseLibDocument*>(&FDocument);
    if (!library) return;
    // The folders are the search path's first two entries, kept as they are until browsed.
    const QStringList entries = SplitSearchPath(library->LibrarySearchPath);
    // Done before the provider is needed, so that without one the two URLs are still held and
    // StoreSvn writes them back unchanged.
    if (entries.size() >= 2) {
        FSymbolsURL = entries[0];
        FFootprintsURL = entries[1];
    }
    const InterfacePtr<ISVNURL> url = FProvider ? FProvider->CreateURL() : nullptr;
    if (!url) return;
    // The address object splits the stored URL, and the fields below are filled from its parts.
    url->SetURL(library->RepositoryURL);
    // MatchFixedString ignores case, so "HTTP" finds "http". A method outside the list leaves the
    // selection as it was.
    const int method = Combo_Method->findText(url->GetMethod(), Qt::MatchFixedString);
    if (method >= 0) Combo_Method->setCurrentIndex(method);
    Edit_Server->setText(url->GetServer());
    Edit_Port->setText(url->GetPort());
    // Qt ignores unchecking the checked button of an exclusive pair, so it is the call with true
    // that switches them. An empty port stands for the default one.
    Radio_PortNonDefault->setChecked(!url->GetPort().isEmpty());
    Radio_PortDefault->setChecked(url->GetPort().isEmpty());
    Edit_RepositoryFolder->setText(Decoded(url->GetRepositoryPath()));
    const QString location = Decoded(url->GetLocation());
    Check_StoreRelative->setChecked(library->FileRepositoryIsRelative);
    // The location is decoded before it is made relative, so the path functions work on plain
    // folder names and not on escapes.
    Edit_Location->setText(library->FileRepositoryIsRelative ? MakeDatabasePathRelative(location, FFolder) : location);
    if (entries.size() >= 2) {
        // The prefix is the address as the object returns it, the same form that
        // BrowseModelsFolder puts in front of a chosen path.
        const QString base = url->GetURL();
        Edit_Symbols->setText(ShownFolder(FSymbolsURL, base));
        Edit_Footprints->setText(ShownFolder(FFootprintsURL, base));
    }
    UpdateSvnControls();
}

// Each call creates a new address object and leaves the document alone, so browsing can use
// settings that are not stored yet. Null means there is no provider or it gave no object.
InterfacePtr<ISVNURL> TDatabaseLinksOptionsForm::WriteAddress() const {
    const InterfacePtr<ISVNURL> url = FProvider ? FProvider->CreateURL() : nullptr;
    if (!url) return nullptr;
    const bool file = Combo_Method->currentText() == cFile;
    // Encoded, then the folder separators put back as they were.
    const auto cleaned = [](QString Text) { return Text.replace(QStringLiteral("%2F"), QStringLiteral("/"), Qt::CaseInsensitive); };
    url->SetMethod(Combo_Method->currentText());
    url->SetServer(Edit_Server->text().trimmed());
    QString location = Edit_Location->text().trimmed();
    // Made absolute while still plain text; once encoded, blanks and backslashes would be escapes
    // that the path function could not resolve.
    if (file && Check_StoreRelative->isChecked()) location = MakeDatabasePathAbsolute(location, FFolder);
    url->SetLocation(Encoded(location));
    // Encoded already leaves slashes alone, so this second write deals with those the address
    // object itself returns as "%2F".
    url->SetLocation(cleaned(url->GetLocation()));
    // A file address has no separate repository folder, and the part is emptied even if the hidden
    // field still holds text. The port is treated alike when the default is chosen.
    url->SetRepositoryPath(file ? QString() : cleaned(Encoded(Edit_RepositoryFolder->text().trimmed())));
    url->SetPort(Radio_PortNonDefault->isChecked() ? Edit_Port->text().trimmed() : QString());
    return url;
}

void TDatabaseLinksOptionsForm::BrowseModelsFolder(bool Symbols) {
    const InterfacePtr<ISVNURL> url = WriteAddress();
    if (!url) return;
    QLineEdit* field = Symbols ? Edit_Symbols : Edit_Footprints;
    QString path = field->text();
    // FProvider is not null here, since WriteAddress would have returned null without it. The
    // field's text is the starting path, and a false result leaves both the field and the URL
    // unchanged.
    if (!FProvider->BrowseRepository(url, path)) return;
    // The field shows the path below the address, while the member takes the full URL. StoreSvn
    // saves the member, not the field's text.
    field->setText(path);
    (Symbols ? FSymbolsURL : FFootprintsURL) = url->GetURL() + path;
}

// Rewrites the text to match the box just clicked, because WriteAddress and StoreSvn take the box
// as the statement of which form the text has.
void TDatabaseLinksOptionsForm::StoreRelativeClick() {
    if (Combo_Method->currentText() != cFile) return;
    const QString location = Edit_Location->text().trimmed();
    Edit_Location->setText(Check_StoreRelative->isChecked() ? MakeDatabasePathRelative(location, FFolder)
                                                            : MakeDatabasePathAbsolute(location, FFolder));
}

// The folder dialog gets an absolute path in either case, and the chosen folder is turned back
// into the form the box asks for. Cancelling leaves the field untouched.
void TDatabaseLinksOptionsForm::BrowseLocation() {
    const bool relative = Check_StoreRelative->isChecked();
    QString folder = relative ? MakeDatabasePathAbsolute(Edit_Location->text().trimmed(), FFolder)
                              : Edit_Location->text().trimmed();
    if (!BrowseForFolder(QStringLiteral("Select Directory"), FFolder, folder, this)) return;
    Edit_Location->setText(relative ? MakeDatabasePathRelative(folder, FFolder) : folder);
}

void TDatabaseLinksOptionsForm::StoreSvn() {
    auto* library = dynamic_cast<TSVNDatabaseLibDocument*>(&FDocument);
    if (!library) return;
    // The order is fixed: LoadSvn takes the first entry as the symbols' folder and the second as
    // the footprints'.
    library->LibrarySearchPath = FSymbolsURL + u';' + FFootprintsURL;
    // Without a provider LoadSvn left the address fields unfilled, so the stored URL and the
    // relative flag are kept instead of being overwritten from them.
    if (!FProvider) return;
    // The flag is stored only for the file method; a tick left in the hidden box does not count
    // for the others.
    library->FileRepositoryIsRelative = Combo_Method->currentText() == cFile && Check_StoreRelative->isChecked();
    if (const InterfacePtr<ISVNURL> url = WriteAddress()) library->RepositoryURL = url->GetURL();
}

} // namespace atlasdesk
