/*
 * Runs a wizard that turns a CIS configuration, its part database and its Orcad libraries into a
 * new database library document. The constructor builds the pages and fills their fields; after
 * that GoNext and GoBack switch the page and hand over to EnterPage, which sets the buttons and,
 * on the output page, runs ImportStep at once. ImportStep reads the configuration, creates the
 * document, converts the listed libraries, connects the database and maps its columns, in that
 * order. FCreated and FDocument stand for the same document: a failed import closes it and clears
 * both, while FinishClick shows it and completes its set-up.
 */
#include "atlasdesk/importers/OrcadCISImporter.h"

#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/LibraryListPage.h"
#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "atlasdesk/importers/ExcelPartDatabase.h"
#include "atlasdesk/importers/OrcadCisDBC.h"
#include "atlasdesk/importers/WizardChrome.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "platform/IniFiles.h"
#include "platform/Streams.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

namespace atlasdesk {

namespace {

QLabel* WrappedText(const QString& Text, QWidget* Parent) {
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

// Enlarges the label's own font by a factor, so a 10 point font becomes 14 point bold.
QLabel* Title(const QString& Text, QWidget* Parent) {
    auto* label = new QLabel(Text, Parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    return label;
}

// A path read from the configuration's set-up: its backslashes are folder separators.
QString PathAsRead(const QString& Path) {
    // Works on a copy: " C:\Parts\a.dbc " gives "C:/Parts/a.dbc".
    return QString(Path.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// An empty folder gives "/", because an empty text does not end in a slash either.
QString WithTrailingSlash(const QString& Folder) {
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

// Replaces only the part after the last point and keeps the folder text as it was:
// "/lib/conn.v2.olb" with ".SchLib" gives "/lib/conn.v2.SchLib". A name without a point just gains
// the extension.
QString WithExtension(const QString& Path, const QString& Extension) {
    const QFileInfo info(Path);
    const QString base = info.completeBaseName();
    const QString folder = Path.left(Path.size() - info.fileName().size());
    return folder + base + Extension;
}

// The part after the last point of the file name, with the point; empty without one.
QString ExtensionOf(const QString& Path) {
    // Looks at the file name alone, so a point in a folder name does not count: "/lib.old/conn"
    // gives an empty text.
    const QString name = QFileInfo(Path).fileName();
    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? QString() : name.mid(point);
}

// Indexed by page number in EnterPage, so the entries must keep the order in which the constructor
// adds the pages. An empty entry hides the caption; the first and last pages carry their own title
// instead.
const char* const cCaptions[] = {
    "",
    "Locate your Database",
    "Locate your Configuration Files",
    "Locate your Orcad Libraries",
    "Translating your Orcad Libraries into Varnox Designer Libraries",
    "",
};

constexpr char cDatabaseFilter[] =
    "Microsoft Access and Excel Files (*.MDB, *.XLS)|*.MDB; *.XLS| All Files (*.*)|*.*";
constexpr char cConfigFilter[] = "Orcad DBC File (*.DBC)|*.DBC";
constexpr char cLibraryFilter[] = "DBLib File (*.DBLib)|*.DBLib";

} // namespace

// The order matters here: widgets first, then signal connections, then the initial field contents,
// then the first page. Filling the fields already adds library rows, which need the grid, the
// target field and the Clear button to exist.
TOrcadCISImporterForm::TOrcadCISImporterForm(const QString& ConfigFileName, bool ShowStartPage,
                                             QWidget* Owner)
    : TDialogWizard(Owner)
    , FConfig(std::make_unique<TOCIS_DBConfig>())
    , FShowStartPage(ShowStartPage) {
    setObjectName(QStringLiteral("OrcadCISImporterForm"));
    setWindowTitle(QStringLiteral("Orcad CIS Import Wizard"));
    resize(640, 460);
    const TWizardChrome chrome = BuildWizardChrome(*this, "Label_PageCaption", nullptr, "Wizard_Importer");
    Label_PageCaption = chrome.Caption;
    Wizard_Importer = chrome.Pages;
    Button_Back = chrome.Back;
    Button_Next = chrome.Next;
    Button_Cancel = chrome.Cancel;
    Button_Finish = chrome.Finish;

    auto* start = Named(new QWidget, "Sheet_Start");
    auto* startLayout = new QVBoxLayout(start);
    startLayout->addWidget(Title(QStringLiteral("Orcad CIS Import Wizard"), start));
    startLayout->addWidget(WrappedText(
        QStringLiteral("This wizard will help you convert your Orcad CIS configuration file into an Varnox "
                       "Designer Database Library Document. It will also help you to convert your Orcad "
                       "Library Files into Varnox Designer Libraries."),
        start));
    startLayout->addStretch(1);

    // Adds one row of label, edit and browse button to a grid and returns the edit. Browse
    // receives that edit, so one handler can serve several fields; the button's object name is the
    // edit's name with "_Browse" appended.
    const auto fileField = [this](QWidget* Parent, QGridLayout* Grid, int Row, const char* Caption,
                                  const char* Name, const std::function<void(QLineEdit*)>& Browse) {
        Grid->addWidget(new QLabel(QLatin1String(Caption), Parent), Row, 0);
        auto* edit = Named(new QLineEdit(Parent), Name);
        Grid->addWidget(edit, Row, 1);
        auto* browse = new QPushButton(QStringLiteral("..."), Parent);
        browse->setObjectName(QLatin1String(Name) + QStringLiteral("_Browse"));
        Grid->addWidget(browse, Row, 2);
        connect(browse, &QPushButton::clicked, this, [edit, Browse] { Browse(edit); });
        return edit;
    };
    // Returns a handler that keeps the filter as a bare pointer, so the filter text must outlive
    // the form, as the constants above do. An empty answer from the dialog leaves the field
    // unchanged.
    const auto openFile = [this](const char* Filter) {
        return [this, Filter](QLineEdit* Edit) {
            const QString chosen = RunOpenFileDialog(windowTitle(), QLatin1String(Filter), 1,
                                                     QFileInfo(Edit->text().trimmed()).absolutePath());
            if (!chosen.isEmpty()) Edit->setText(chosen);
        };
    };

    // A page of file fields: its text, then the fields in a group.
    const auto filesPage = [](const char* Name, const QString& Text, const QString& Group,
                              QGridLayout*& Grid) {
        // Grid is handed back by reference. Its parent widget is the group box, which the callers
        // then use as parent for the fields they put into it.
        auto* page = Named(new QWidget, Name);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(WrappedText(Text, page));
        auto* group = new QGroupBox(Group, page);
        Grid = new QGridLayout(group);
        pageLayout->addWidget(group);
        pageLayout->addStretch(1);
        return page;
    };
    QGridLayout* databaseGrid = nullptr;
    QWidget* database = filesPage(
        "Sheet_Database",
        QStringLiteral(
            "Please specify the location of your database. The database will not be modified and will "
            "be opened in a read-only state in order to validate the mappings between parameter names "
            "and tables / columns."),
        QStringLiteral("Database Path"), databaseGrid);
    Edit_Database = fileField(databaseGrid->parentWidget(), databaseGrid, 0, "Database Location",
                              "Edit_Database", openFile(cDatabaseFilter));

    QGridLayout* configGrid = nullptr;
    QWidget* config = filesPage(
        "Sheet_Config",
        QStringLiteral(
            "Please specify the location of your CIS Config File. This file will be translated into an "
            "Varnox Designer Database Library document. You also need to specify where you would like "
            "this Database Library document to be saved. Your Orcad CIS configuration file is required "
            "in order to import your existing Orcad settings, including field to parameter mappings."),
        QStringLiteral("Configuration File Paths"), configGrid);
    QWidget* configGroup = configGrid->parentWidget();
    Edit_ConfigFile =
        fileField(configGroup, configGrid, 0, "CIS Config File", "Edit_ConfigFile", openFile(cConfigFilter));
    // The second field of this page names a file to be written, so it uses a save dialog, and a
    // choice in a folder that does not exist is dropped without changing the field.
    Edit_DatabaseLibrary = fileField(
        configGroup, configGrid, 1, "Database Library", "Edit_DatabaseLibrary", [this](QLineEdit* Edit) {
            const QFileInfo current(Edit->text().trimmed());
            const QString chosen =
                RunSaveFileDialog(windowTitle(), QLatin1String(cLibraryFilter), QStringLiteral("DBLib"),
                                  current.fileName(), current.absolutePath());
            // The library's folder must be there already.
            if (!chosen.isEmpty() && QFileInfo(QFileInfo(chosen).absolutePath()).isDir())
                Edit->setText(chosen);
        });

    const TLibraryListPage libraries = MakeLibraryListPage(
        QStringLiteral("Specify below the Orcad Schematic and / or PCB Libraries which are referenced by "
                       "the Database. These libraries will be converted into Varnox Designer libraries "
                       "and saved in the target directory specified."),
        {QStringLiteral("Orcad Source Library"), QStringLiteral("Varnox Designer Target Library")});
    QWidget* project = libraries.Page;
    Grid_Libraries = libraries.Grid_Libraries;
    Button_AddLibrary = libraries.Button_AddLibrary;
    Button_RemoveLibrary = libraries.Button_RemoveLibrary;
    Button_ClearLibraries = libraries.Button_ClearLibraries;
    Edit_LibraryTarget = libraries.Edit_LibraryTarget;
    // Both buttons begin disabled: AddLibraryRow enables Clear with the first row, and a selection
    // in the grid enables Remove.
    Button_RemoveLibrary->setEnabled(false);
    Button_ClearLibraries->setEnabled(false);
    auto* output = Named(new QWidget, "Sheet_Output");
    auto* outputLayout = new QVBoxLayout(output);
    Label_StatusHeader = Named(new QLabel(output), "Label_StatusHeader");
    Label_StatusSource = Named(new QLabel(output), "Label_StatusSource");
    Label_StatusDestination = Named(new QLabel(output), "Label_StatusDestination");
    Progress_Output = Named(new QProgressBar(output), "Progress_Output");
    outputLayout->addWidget(Label_StatusHeader);
    outputLayout->addWidget(Label_StatusSource);
    outputLayout->addWidget(new QLabel(QStringLiteral("Saving As"), output));
    outputLayout->addWidget(Label_StatusDestination);
    outputLayout->addWidget(Progress_Output);
    outputLayout->addStretch(1);

    auto* finish = Named(new QWidget, "Sheet_Finish");
    auto* finishLayout = new QVBoxLayout(finish);
    finishLayout->addWidget(Title(QStringLiteral("Orcad CIS Import Wizard is complete"), finish));
    finishLayout->addWidget(
        WrappedText(QStringLiteral("You have successfully completed the wizard.\r\n\r\nClick "
                                   "Finish to close it and open the Database Library that has "
                                   "been generated."),
                    finish));
    Label_Result = Named(new QLabel(finish), "Label_Result");
    Label_Result->setWordWrap(true);
    Label_Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    finishLayout->addWidget(Label_Result);
    finishLayout->addStretch(1);

    // The order of this list fixes the page indices. The eSheet_ constants and cCaptions are used
    // with the same indices, so a new or moved page has to be changed in all three places.
    for (QWidget* page : {start, database, config, project, output, finish})
        Wizard_Importer->addWidget(page);

    // Filled from the configuration when it is read; never shown.
    auto* hidden = new QWidget(this);
    // Although hidden, these widgets carry state: ReadConfiguration writes the configuration's
    // options into them, and ImportStep reads the blank-properties check box back.
    hidden->hide();
    auto* hiddenLayout = new QVBoxLayout(hidden);
    Edit_CaptureIni = Named(new QLineEdit(hidden), "Edit_CaptureIni");
    Group_DataSource = Named(new QGroupBox(QStringLiteral("Data Source"), hidden), "Group_DataSource");
    Grid_Tables = Named(new QTreeWidget(Group_DataSource), "Grid_Tables");
    Grid_Tables->setHeaderLabels({QStringLiteral("Tables")});
    auto* options = new QGroupBox(QStringLiteral("Options"), hidden);
    CheckBox_AllowDuplicatePartNumbers =
        Named(new QCheckBox(QStringLiteral("&Allow Duplicate Part Numbers"), options),
              "CheckBox_AllowDuplicatePartNumbers");
    CheckBox_TransferBlankProperties =
        Named(new QCheckBox(QStringLiteral("&Transfer Blank Properties"), options),
              "CheckBox_TransferBlankProperties");
    ComboBox_MultiValueDelimiter = Named(new QComboBox(options), "ComboBox_MultiValueDelimiter");
    ComboBox_MultiValueDelimiter->addItems({",", ":", ";", "?", "|"});
    for (QWidget* w : {static_cast<QWidget*>(Edit_CaptureIni), static_cast<QWidget*>(Group_DataSource),
                       static_cast<QWidget*>(options)})
        hiddenLayout->addWidget(w);

    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Finish, &QPushButton::clicked, this, [this] { FinishClick(); });
    connect(Button_Next, &QPushButton::clicked, this, [this] { GoNext(); });
    connect(Button_Back, &QPushButton::clicked, this, [this] { GoBack(); });
    connect(Button_AddLibrary, &QPushButton::clicked, this, [this] { Button_AddClick(); });
    connect(Button_RemoveLibrary, &QPushButton::clicked, this, [this] { Button_RemoveClick(); });
    connect(Button_ClearLibraries, &QPushButton::clicked, this, [this] { Button_ClearClick(); });
    connect(Grid_Libraries, &QTreeWidget::itemSelectionChanged, this,
            [this] { Button_RemoveLibrary->setEnabled(!Grid_Libraries->selectedItems().isEmpty()); });
    // textChanged also fires for setText, so the fields filled below would start a validation
    // before the first page is set up; FInitialising holds that back until the constructor clears
    // it.
    for (QLineEdit* edit : {Edit_Database, Edit_ConfigFile, Edit_DatabaseLibrary})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!FInitialising) ValidateNext();
        });
    // textEdited fires for typing but not for setText, so a folder that EnterPage fills in does
    // not count as changed by the user. Typing only sets FTargetChanged; the rows follow when the
    // field is left or Next is pressed.
    connect(Edit_LibraryTarget, &QLineEdit::textEdited, this, [this] {
        if (FInitialising) return;
        ValidateNext();
        FTargetChanged = true;
    });
    connect(Edit_LibraryTarget, &QLineEdit::editingFinished, this, [this] { Edit_LibraryTargetExit(); });
    connect(Edit_DatabaseLibrary, &QLineEdit::editingFinished, this, [this] { Edit_DatabaseLibraryExit(); });

    // The Cadence installation's own settings fill the fields when its root is known.
    const QString cdsRoot = qEnvironmentVariable("CDSROOT").left(255);
    // With a root, ReadCaptureIni looks for the settings and libraries below it. Without one, the
    // ini field only shows where the file would lie, and no library rows are added.
    if (!cdsRoot.isEmpty()) {
        ReadCaptureIni(PathAsRead(cdsRoot), ConfigFileName);
    } else {
        Edit_CaptureIni->setText(QStringLiteral("<Cadence Root Dir>/tools/capture/CAPTURE.INI"));
        // A configuration the caller handed over is the one to import, root or not.
        Edit_ConfigFile->setText(ConfigFileName);
    }
    // Without the start page the wizard opens on the database page, where EnterPage then keeps
    // Back disabled.
    const int first = FShowStartPage ? eSheet_Start : eSheet_Database;
    Wizard_Importer->setCurrentIndex(first);
    // setCurrentIndex does not set up the page by itself, so EnterPage is called for the first
    // page too, while FInitialising still holds.
    EnterPage(first, true);
    FInitialising = false;
    Loaded();
}

// Defined here because destroying the unique_ptr in FConfig needs the complete TOCIS_DBConfig
// type, which this source file has.
TOrcadCISImporterForm::~TOrcadCISImporterForm() = default;

// Fills the configuration field and the library grid from a Cadence root folder. A configuration
// passed by the caller wins over the one named in the ini file; the library folders are scanned in
// either case.
void TOrcadCISImporterForm::ReadCaptureIni(const QString& CdsRoot, const QString& ConfigFileName) {
    // The Add Libraries dialog is given this folder the first time; after that it gets the one
    // last chosen there.
    FLastLibraryFolder = CdsRoot;
    const QString ini = WithTrailingSlash(CdsRoot) + QStringLiteral("tools/capture/CAPTURE.INI");
    Edit_CaptureIni->setText(ini);
    const bool iniExists = QFileInfo(ini).isFile();
    if (!ConfigFileName.isEmpty()) {
        Edit_ConfigFile->setText(ConfigFileName);
    } else if (iniExists) {
        const QString config = TIniFile(ini).ReadString(QStringLiteral("Part Management"),
                                                        QStringLiteral("Configuration File"), QString());
        if (!config.isEmpty()) Edit_ConfigFile->setText(PathAsRead(config));
    }
    if (iniExists) {
        const TIniFile settings(ini);
        const bool checkDuplicates = Grid_Libraries->topLevelItemCount() > 0;
        // Reads Dir0, Dir1 and so on up to the first missing or empty entry: with Dir0, Dir1 and
        // Dir3 present, Dir3 is not reached.
        for (int n = 0;; ++n) {
            const QString dir = settings.ReadString(QStringLiteral("Part Library Directories"),
                                                    QStringLiteral("Dir%1").arg(n), QString());
            if (dir.isEmpty()) break;
            ScanFolder(WithTrailingSlash(PathAsRead(dir)), checkDuplicates, eOrcadLibrary_Schematic, false);
        }
    }
    // Footprint libraries come from a fixed folder below the root, whether or not the ini file
    // exists. If that folder is missing, the listing is empty and no row is added.
    ScanFolder(WithTrailingSlash(CdsRoot) + QStringLiteral("tools/layout_plus/library/"), false,
               eOrcadLibrary_Footprint, false);
}

int TOrcadCISImporterForm::Page() const {
    return Wizard_Importer->currentIndex();
}

// Ends in a slash, so callers can append a file name directly. While the field is empty this is
// "/", and rows added then get a provisional target such as "/Conn.SchLib" until EnterPage fills
// the field and calls UpdateTargets.
QString TOrcadCISImporterForm::TargetFolder() const {
    return WithTrailingSlash(PathAsRead(Edit_LibraryTarget->text()));
}

// Adds a row for each library of the given kind in the folder, sorted by name without regard to
// case, and descends into subfolders only when asked to.
void TOrcadCISImporterForm::ScanFolder(const QString& Folder, bool CheckDuplicates, TOrcadLibraryKind Kind,
                                       bool IncludeSubFolders) {
    // Both kinds means two complete passes, each with its own subfolders, so all schematic
    // libraries found come before the footprint libraries.
    if (Kind == eOrcadLibrary_Any) {
        ScanFolder(Folder, CheckDuplicates, eOrcadLibrary_Schematic, IncludeSubFolders);
        ScanFolder(Folder, CheckDuplicates, eOrcadLibrary_Footprint, IncludeSubFolders);
        return;
    }
    // File and subfolder names are appended to this text directly, so it must end in a slash.
    const QString folder = WithTrailingSlash(Folder);
    const QDir dir(folder);
    // The patterns match without regard to case, as the libraries' own tools wrote them.
    const QStringList pattern{Kind == eOrcadLibrary_Schematic ? QStringLiteral("*.olb")
                                                              : QStringLiteral("*.llb")};
    for (const QFileInfo& entry : dir.entryInfoList(pattern, QDir::Files | QDir::Hidden | QDir::System,
                                                    QDir::Name | QDir::IgnoreCase)) {
        // Local-history copies of a library are not libraries to convert.
        if (ParseVersionName(entry.fileName()).Valid) continue;
        AddLibraryRow(folder + entry.fileName(), CheckDuplicates);
    }
    if (!IncludeSubFolders) return;
    // The files of a folder are added before those of its subfolders, and the subfolders inherit
    // the kind and the duplicate check.
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        ScanFolder(folder + sub + QLatin1Char('/'), CheckDuplicates, Kind, IncludeSubFolders);
}

// Adds a source and target pair to the grid. The duplicate check compares the full source path
// exactly, including case, so the same file name in another folder still gets its own row.
void TOrcadCISImporterForm::AddLibraryRow(const QString& Source, bool CheckDuplicates) {
    if (CheckDuplicates)
        for (int i = 0; i < Grid_Libraries->topLevelItemCount(); ++i)
            if (Grid_Libraries->topLevelItem(i)->text(0) == Source) return;
    auto* row = new QTreeWidgetItem(Grid_Libraries);
    row->setText(0, Source);
    // The extension alone decides the target type: .olb in any case becomes .SchLib and everything
    // else .PcbLib. With the target folder "/out/", "/lib/Conn.OLB" is to become
    // "/out/Conn.SchLib".
    const bool schematic = ExtensionOf(Source).compare(QLatin1String(".olb"), Qt::CaseInsensitive) == 0;
    row->setText(1, TargetFolder() + QFileInfo(WithExtension(Source, schematic ? QStringLiteral(".SchLib")
                                                                               : QStringLiteral(".PcbLib")))
                                         .fileName());
    Button_ClearLibraries->setEnabled(true);
}

// Works out each target anew from the source column and the current target folder, by the same
// rule as AddLibraryRow. It takes nothing from the old target, so repeated calls give the same
// result.
void TOrcadCISImporterForm::UpdateTargets() {
    for (int i = 0; i < Grid_Libraries->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = Grid_Libraries->topLevelItem(i);
        const QString source = row->text(0);
        const bool schematic = ExtensionOf(source).compare(QLatin1String(".olb"), Qt::CaseInsensitive) == 0;
        row->setText(1,
                     TargetFolder() + QFileInfo(WithExtension(source, schematic ? QStringLiteral(".SchLib")
                                                                                : QStringLiteral(".PcbLib")))
                                          .fileName());
    }
}

// A cancelled dialog changes nothing. Otherwise the chosen folder is kept for the next dialog and
// scanned, with the duplicate check on only if the grid already holds rows.
void TOrcadCISImporterForm::Button_AddClick() {
    TOrcadCISImporterAddLibrariesDialog dialog(FLastLibraryFolder, this);
    if (dialog.ShowModal() != mrOk) return;
    FLastLibraryFolder = dialog.Path();
    {
        THourGlass busy;
        ScanFolder(WithTrailingSlash(PathAsRead(dialog.Path())), Grid_Libraries->topLevelItemCount() > 0,
                   dialog.Kind(), dialog.IncludeSubFolders());
    }
    ValidateNext();
}

void TOrcadCISImporterForm::Button_RemoveClick() {
    // Deleting a tree item also takes it out of its tree. selectedItems returns a list of its own,
    // so it stays intact while the items go.
    qDeleteAll(Grid_Libraries->selectedItems());
    Button_RemoveLibrary->setEnabled(false);
    Button_ClearLibraries->setEnabled(Grid_Libraries->topLevelItemCount() > 0);
    // Removing the last row can enable Next, since the target folder is required only while there
    // are libraries.
    ValidateNext();
}

void TOrcadCISImporterForm::Button_ClearClick() {
    Grid_Libraries->clear();
    Button_ClearLibraries->setEnabled(false);
    ValidateNext();
}

// Runs when the field is left and again from GoNext. The flag keeps the rows from being worked out
// again when nothing was typed in between.
void TOrcadCISImporterForm::Edit_LibraryTargetExit() {
    if (!FTargetChanged) return;
    UpdateTargets();
    FTargetChanged = false;
}

void TOrcadCISImporterForm::Edit_DatabaseLibraryExit() {
    const QString text = Edit_DatabaseLibrary->text().trimmed();
    // Whatever follows the last point is replaced, so "/work/parts.dblib" and "/work/parts.old"
    // both become "/work/parts.DBLib". An empty field is left empty, so that the page still counts
    // as incomplete.
    if (!text.isEmpty()) Edit_DatabaseLibrary->setText(WithExtension(text, QStringLiteral(".DBLib")));
}

// Enables Next from the contents of the page the stack currently shows. The pages without a case,
// start, output and finish, always enable it, so EnterPage and ImportStep set the button
// themselves where that is not wanted.
void TOrcadCISImporterForm::ValidateNext() {
    bool next = true;
    switch (Page()) {
    case eSheet_Database: {
        const QString path = PathAsRead(Edit_Database->text());
        next = !path.isEmpty() && QFileInfo(path).isFile();
        break;
    }
    case eSheet_Config:
        // The configuration must exist already, while the database library need only be named,
        // because the import creates it.
        next = !Edit_ConfigFile->text().trimmed().isEmpty() &&
               !Edit_DatabaseLibrary->text().trimmed().isEmpty() &&
               QFileInfo(PathAsRead(Edit_ConfigFile->text())).isFile();
        break;
    case eSheet_Project:
        next = !Edit_LibraryTarget->text().trimmed().isEmpty() || Grid_Libraries->topLevelItemCount() == 0;
        break;
    default:
        break;
    }
    Button_Next->setEnabled(next);
}

// Sets up a page the stack has already switched to: ValidateNext asks the stack for the current
// page and not this parameter, so setCurrentIndex has to come first. Forward is false when the
// user comes from a later page.
void TOrcadCISImporterForm::EnterPage(int Page, bool Forward) {
    Label_PageCaption->setText(QLatin1String(cCaptions[Page]));
    Label_PageCaption->setVisible(*cCaptions[Page] != 0);
    if (Page == eSheet_Finish) {
        // By now the document is made, so Finish is the only button left enabled.
        for (QPushButton* button : {Button_Back, Button_Next, Button_Cancel})
            button->setEnabled(false);
        Button_Finish->setEnabled(true);
        QStringList result;
        // FNotConverted has one entry for each library that failed and FLibraryCount the number of
        // rows, giving for example "2 of 5". An import without libraries shows neither sentence.
        if (!FNotConverted.isEmpty())
            result << QStringLiteral("The import is partial: %1 of %2 libraries were not converted.")
                          .arg(FNotConverted.size())
                          .arg(FLibraryCount)
                   << FNotConverted;
        else if (FLibraryCount > 0)
            result << QStringLiteral("All %1 libraries were converted.").arg(FLibraryCount);
        if (!FDatabaseNote.isEmpty()) result << FDatabaseNote;
        Label_Result->setText(result.join(u'\n'));
        return;
    }
    if (Page == eSheet_Start) {
        Button_Cancel->setEnabled(true);
        Button_Next->setEnabled(true);
        Button_Back->setEnabled(false);
        Button_Finish->setEnabled(false);
        return;
    }
    // Only an empty field is filled, so a folder the user chose survives. For "/work/Parts.DBLib"
    // the default is "/work/Libraries/". UpdateTargets is called directly because setText does not
    // set FTargetChanged.
    if (Page == eSheet_Project && Forward && Edit_LibraryTarget->text().trimmed().isEmpty()) {
        Edit_LibraryTarget->setText(QFileInfo(PathAsRead(Edit_DatabaseLibrary->text())).absolutePath() +
                                    QStringLiteral("/Libraries/"));
        UpdateTargets();
    }
    Button_Cancel->setEnabled(true);
    // Without a start page the database page is the first, and there is nothing to go back to.
    Button_Back->setEnabled(!(Page == eSheet_Database && !FShowStartPage));
    Button_Finish->setEnabled(false);
    ValidateNext();
    // Entering the output page is what starts the import; it runs to its end inside this call, and
    // so inside the GoNext that led here.
    if (Page != eSheet_Output) return;
    QString message;
    bool done = false;
    // A failure arrives in one of two ways: ImportStep returns false with a message, or it throws,
    // as a configuration that is cut short does. Both leave done false and share the handling
    // below.
    try {
        done = ImportStep(message);
    } catch (const Exception& e) {
        message = e.Message();
    }
    if (done) {
        Wizard_Importer->setCurrentIndex(eSheet_Finish);
        EnterPage(eSheet_Finish, true);
        return;
    }
    // The document is closed before the error is shown, so that another attempt starts by making a
    // new one.
    CloseCreatedDocument();
    ShowError(message, QStringLiteral("Error"));
    // Next stays disabled as ImportStep left it. To try again the user goes back and comes forward
    // once more, which enters this page anew.
    Button_Cancel->setEnabled(true);
    Button_Back->setEnabled(true);
}

// Does nothing when the page is incomplete, or on the output and finish pages, which are left by
// other means.
void TOrcadCISImporterForm::GoNext() {
    const int page = Page();
    if (!Button_Next->isEnabled() || page >= eSheet_Output) return;
    // The two leave handlers are called here as well, so that the text is put into its final form
    // even if the field never reported editingFinished. This must come before the switch, since
    // later pages and the import read these fields.
    if (page == eSheet_Config) Edit_DatabaseLibraryExit();
    if (page == eSheet_Project) Edit_LibraryTargetExit();
    Wizard_Importer->setCurrentIndex(page + 1);
    EnterPage(page + 1, true);
}

// Passes false for Forward, so going back from the output page to the libraries page does not fill
// in a default target folder.
void TOrcadCISImporterForm::GoBack() {
    const int page = Page();
    if (!Button_Back->isEnabled() || page == eSheet_Start || page == eSheet_Finish) return;
    Wizard_Importer->setCurrentIndex(page - 1);
    EnterPage(page - 1, false);
}

// Reads the configuration file into FConfig and copies its options into the hidden widgets. A file
// that cannot be read throws, which ends the import before a document is created.
void TOrcadCISImporterForm::ReadConfiguration() {
    // A new object for each attempt, so no tables are carried over from a configuration read
    // earlier.
    FConfig = std::make_unique<TOCIS_DBConfig>();
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(PathAsRead(Edit_ConfigFile->text()), bytes, error)) throw EFOpenError(error);
    FConfig->ReadFromBytes(bytes);
    Group_DataSource->setTitle(FConfig->DataSourceName);
    CheckBox_AllowDuplicatePartNumbers->setChecked(FConfig->AllowDuplicatePartNumbers != 0);
    // Only the value 1 counts as set here, whereas the duplicate option above accepts any value
    // but 0.
    CheckBox_TransferBlankProperties->setChecked(FConfig->TransferBlankProperties == 1);
    // A delimiter that is not in the list makes findText return -1, which leaves the combo box
    // without a selection.
    ComboBox_MultiValueDelimiter->setCurrentIndex(
        ComboBox_MultiValueDelimiter->findText(QString(QLatin1Char(FConfig->MultiValueDelimiter))));
    Grid_Tables->clear();
    const TOCIS_TableList& tables = FConfig->TableList();
    for (int i = 0; i < tables.TableDefCount(); ++i)
        (new QTreeWidgetItem(Grid_Tables))->setText(0, tables.GetTableDef(i).TableName);
}

namespace {

// The libraries that were not imported, each with its reason; the database library is made.
void ShowLibrariesNotImported(const QStringList& Errors) {
    ShowError(
        QStringLiteral("One or more libraries could not be imported. The generated DBLib file can still "
                       "be used but will display a blank symbol/blank models when the required libraries "
                       "can't be found.\r\n\r\n") +
            Errors.join(QStringLiteral("\r\n\r\n")),
        QStringLiteral("Error"));
}

} // namespace

// Returns false only when the target folder cannot be created. A library that fails is recorded in
// FNotConverted and reported, but the import goes on, because the database library can be made
// without it.
bool TOrcadCISImporterForm::ConvertLibraries(QString& Message) {
    const int count = Grid_Libraries->topLevelItemCount();
    // Both values are reset before any return, since the finish page reads them and an earlier
    // attempt may have left its own.
    FNotConverted.clear();
    FLibraryCount = count;
    // Without rows neither an importer nor a target folder is needed, so none is looked for or
    // created.
    if (count == 0) return true;
    const InterfacePtr<IImporterManager_ServerInterface> manager = GetImporterManager();
    const InterfacePtr<IInterface> found =
        manager ? manager->GetImporterByName(QStringLiteral("Orcad")) : nullptr;
    InterfacePtr<ILibraryImporter> importer;
    if (!found || !Supports(found, importer)) {
        // The database library is still made: its parts then show blank symbols until the
        // libraries are converted some other way.
        const QString reason = QStringLiteral(
            "OrCAD libraries cannot be read here: no OrCAD library importer (the importer \"Orcad\" of the "
            "module ImporterManager) is installed");
        QStringList errors;
        for (int i = 0; i < count; ++i) {
            const QString source = Grid_Libraries->topLevelItem(i)->text(0);
            // The finish page gets the short file name and the dialog the full path.
            FNotConverted << QFileInfo(source).fileName() + QStringLiteral(": ") + reason;
            errors << source + QStringLiteral(": ") + reason;
        }
        ShowLibrariesNotImported(errors);
        return true;
    }
    const QString target = TargetFolder();
    // mkpath also creates missing parent folders. This comes before the loop, as all libraries go
    // into the one folder.
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target)) {
        Message = QStringLiteral("Could not create the destination folder '%1'.").arg(target);
        return false;
    }
    Progress_Output->setRange(0, count);
    Progress_Output->setValue(0);
    QStringList errors;
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* row = Grid_Libraries->topLevelItem(i);
        Label_StatusHeader->setText(QStringLiteral("Importing Library %1 of %2").arg(i + 1).arg(count));
        Label_StatusSource->setText(row->text(0));
        Label_StatusDestination->setText(row->text(1));
        Progress_Output->setValue(i + 1);
        // The loop does not return to the event loop between libraries, so the new status is drawn
        // here at once; otherwise it could stay unseen until the end.
        repaint();
        // The importer is given the folder, not the file name in the second column. That name
        // serves for the status text and the rename below.
        const QString error = importer->ImportLibrary(row->text(0), target);
        // An empty text means success. After an error the loop moves on to the next library and
        // skips the rename.
        if (!error.isEmpty()) {
            errors << error;
            FNotConverted << QFileInfo(row->text(0)).fileName() + QStringLiteral(": ") + error;
            continue;
        }
        const QString written = row->text(1);
        if (ExtensionOf(written).compare(QLatin1String(".SchLib"), Qt::CaseInsensitive) != 0) continue;
        // For the target "/out/Conn.SchLib" this looks for "/out/Conn_Library.SchLib" and renames
        // it to the target. If no such file exists, nothing is renamed and nothing reported.
        const QString made = WithExtension(written, QStringLiteral("_Library") + ExtensionOf(written));
        // rename() puts the library in place of an earlier one in one step.
        if (QFileInfo(made).isFile() &&
            std::rename(QFile::encodeName(made).constData(), QFile::encodeName(written).constData()) != 0) {
            // A failed rename counts as not converted, because the library does not lie under the
            // name shown in the grid.
            errors << QStringLiteral("Could not rename '%1' to '%2'.").arg(made, written);
            FNotConverted << QFileInfo(row->text(0)).fileName() + QStringLiteral(": ") + errors.last();
        }
    }
    if (!errors.isEmpty()) ShowLibrariesNotImported(errors);
    return true;
}

// Carries the configuration's tables, columns and keys over to the document's links. Tables the
// configuration does not name stay disabled; tables or columns the document does not have are
// skipped.
void TOrcadCISImporterForm::ApplyTables(TDatabaseLibDocument& Document) {
    Document.DisableAllTables();
    const TOCIS_TableList& tables = FConfig->TableList();
    for (int t = 0; t < tables.TableDefCount(); ++t) {
        const TOCIS_TableDef& table = tables.GetTableDef(t);
        TTableLink* link = Document.FindTableLink(table.TableName);
        if (!link) continue;
        link->Enabled = true;
        // Every column starts out mapped to nothing, so one the configuration does not mention
        // does not become a parameter.
        for (const auto& field : link->FieldLinks)
            field->ParameterName = QStringLiteral("[None]");
        int keys = 0;
        for (int f = 0; f < table.FieldDefCount(); ++f) {
            const TOCIS_FieldDef& def = table.GetFieldDef(f);
            TFieldLink* field = link->FindFieldLink(def.ColumnName);
            if (!field) continue;
            field->FieldType = def.IsKey() ? eFieldLink_LookupKey : eFieldLink_Normal;
            if (def.IsKey()) ++keys;
            // The first match wins: a library or footprint reference gets its fixed name even if
            // it has a property name, then comes the property name, then the fallback, and last
            // the column's own name.
            const uint16_t kind = def.Attributes[cCISAttribute_Kind];
            if (kind == cCISKind_LibraryRef)
                field->ParameterName = QStringLiteral("[Orcad Library]");
            else if (kind == cCISKind_FootprintRef)
                field->ParameterName = QStringLiteral("[Orcad Footprint]");
            else if (!def.PropertyName.isEmpty())
                field->ParameterName = def.PropertyName;
            else if (!def.FallbackPropertyName.isEmpty())
                field->ParameterName = def.FallbackPropertyName;
            else
                field->ParameterName = field->FieldName;
        }
        // A single key column is looked up directly, while several are joined into a where clause.
        // With keys on columns A and B the clause has two comparisons linked by AND.
        const bool byWhere = keys > 1;
        link->SetUserWhere(byWhere);
        QStringList where;
        for (const auto& field : link->FieldLinks) {
            if (field->FieldType != eFieldLink_LookupKey) continue;
            if (!byWhere) {
                // A single key takes the column's name as its parameter, in place of the name
                // chosen above, and the loop ends there.
                field->ParameterName = field->FieldName;
                break;
            }
            // The column is now matched by the where clause, so it no longer serves as a lookup
            // key. Its parameter name is kept and supplies the placeholder.
            field->FieldType = eFieldLink_Normal;
            where << Document.QuoteFieldName(field->FieldName) + QStringLiteral(" = ") +
                         TDatabaseLinkDocument::PlaceholderFor(field->ParameterName);
        }
        // With no key or one key the list is empty, so the where text is set to an empty text.
        link->SetWhereText(where.join(QStringLiteral(" AND ")));
    }
}

// Does the whole import. Returning false leaves the reason in Message; exceptions pass through to
// EnterPage, which also closes the document if one was created.
bool TOrcadCISImporterForm::ImportStep(QString& Message) {
    // EnterPage has just enabled some of these buttons, so they are disabled again for the time of
    // the import, and repaint shows that before the long work begins.
    for (QPushButton* button : {Button_Back, Button_Next, Button_Cancel, Button_Finish})
        button->setEnabled(false);
    repaint();
    THourGlass busy;
    ReadConfiguration();

    const QString libraryPath = PathAsRead(Edit_DatabaseLibrary->text());
    const InterfacePtr<IClient> client = Client();
    // FCreated is set before the type check, so that a document of an unexpected type is still
    // closed when the step fails.
    FCreated = client ? client->OpenNewDocument(QStringLiteral("DATABASELIB"), libraryPath, QString(), false)
                      : nullptr;
    // The cast yields null for any other document type, and that case ends the import with the
    // message below.
    auto* library = dynamic_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(FCreated.Get()));
    if (!library) {
        Message = QStringLiteral("No database library could be made at '%1'.").arg(libraryPath);
        return false;
    }
    FDocument = library;

    if (!ConvertLibraries(Message)) return false;

    // ReadConfiguration set this check box from the file just now, so the modes follow the
    // configuration and not a choice of the user.
    if (CheckBox_TransferBlankProperties->isChecked()) {
        library->AddMode = 2;
        library->RemoveMode = 1;
    } else {
        library->AddMode = 3;
        library->RemoveMode = 2;
    }

    QString database = PathAsRead(Edit_Database->text());
    QString type = QStringLiteral("Microsoft Access");
    // Cleared on each attempt, or a note about an earlier Excel copy could appear after an import
    // from another database.
    FDatabaseNote.clear();
    if (FConfig->DataSourceName == QLatin1String("Excel Files")) {
        // No database driver here reads workbooks: the library reads a copy of the parts.
        const QString copy = QFileInfo(libraryPath).absolutePath() + u'/' +
                             QFileInfo(database).completeBaseName() + QStringLiteral(".sqlite");
        // The copy lies beside the library and takes the workbook's name: "/work/Parts.DBLib" with
        // "/data/Stock.xls" gives "/work/Stock.sqlite". The returned table names go into the note.
        const QStringList tables = CopyExcelPartDatabase(database, copy);
        FDatabaseNote = QStringLiteral("The Excel part database was copied into %1 (%2), which the database "
                                       "library reads; import again after changing the workbook.")
                            .arg(copy, tables.join(QStringLiteral(", ")));
        database = copy;
        type = QStringLiteral("SQLite");
    }
    library->SetLibraryDatabase(false, type, database);
    // The tables are mapped only after a successful connection. A failure here returns before
    // ApplyTables, and EnterPage closes the document.
    if (!library->Connect()) {
        Message =
            QStringLiteral("Failed to connect to the specified database. Please check your configuration.");
        return false;
    }
    ApplyTables(*library);
    return true;
}

// Drops the document of a failed import. It can be called when none was created, as it then only
// clears FDocument.
void TOrcadCISImporterForm::CloseCreatedDocument() {
    FDocument = nullptr;
    if (!FCreated) return;
    // The local reference keeps the document alive during the close, while both members are
    // already empty and FDocument, a plain pointer, cannot be left dangling.
    const InterfacePtr<IServerDocument> created = FCreated;
    FCreated = nullptr;
    if (const InterfacePtr<IClient> client = Client()) client->CloseDocument(created);
}

void TOrcadCISImporterForm::FinishClick() {
    // Without a finished document the click does nothing and the wizard stays open.
    if (!FDocument) return;
    if (const InterfacePtr<IClient> client = Client()) client->ShowDocument(FCreated);
    FDocument->SetUpNewDocument(PathAsRead(Edit_DatabaseLibrary->text()), TargetFolder());
    accept();
}

// Runs the wizard modally and returns true when it was closed through Finish; Cancel gives false.
bool ShowOrcadCISImportWizard(const QString& ConfigFileName, bool ShowStartPage) {
    TOrcadCISImporterForm form(ConfigFileName, ShowStartPage);
    return form.ShowModal() == mrOk;
}

} // namespace atlasdesk
