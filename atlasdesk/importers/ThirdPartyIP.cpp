/*
 * Takes the files of an FPGA core through a wizard dialog, stores them with the project and puts a
 * symbol or declaration of the core into the document that was current at the start. In the
 * dialog, data runs one way: the file list feeds the confirm grid, which feeds the top level
 * choice, the instantiation file and the closing summary, and Refresh redoes that chain from a
 * given stage. TakeChoices then copies the result into TThirdPartyIPWizard, whose steps run in the
 * order form, files, symbol, placement. The later steps share the chosen paths, the core name and
 * CurrentDocument, so RunForm has to succeed first.
 */
#include "atlasdesk/importers/ThirdPartyIP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "atlasdesk/history/ZipArchive.h"
#include "atlasdesk/importers/WizardChrome.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "atlasdesk/netlist/SymbolGenerator.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Heading texts of one wizard page.
struct TCorePage {
    const char* Caption;
    const char* Instruction;
};

// Indexed by page number, so the entries must stay in the order in which the constructor adds the
// pages to the stack.
const TCorePage cCorePages[] = {
    {"Import a 3rd Party IP Core", "Follow the steps to import 3rd party IP into your FPGA project."},
    {"Select The Files Associated With The Core",
     "Select the core files associated with the data of the 3rd party IP. All relevant data files should be "
     "selected. Include any data content and constraint files."},
    {"Select The Valid Files Associated With The Core",
     "Select the design files that are not part of the core. Any constraint or data files need not be "
     "checked."},
    {"Select The Top Level Document",
     "Multiple IP files were selected, choose the top level core file for this component."},
    {"Choose The Xilinx NGC Instantiation File", "Choose the Xilinx instantiation file."},
    {"Wizard Complete", "The Wizard has now completed gathering all the information it needs."},
};

// The last extension in upper case with its point: "fir.core.vhd" gives ".VHD", "README" gives an
// empty string. Only the file name is searched, so a point in a folder name does not count.
QString Extension(const QString& Path) {
    const QString name = QFileInfo(Path).fileName();
    const qsizetype point = name.lastIndexOf(u'.');
    return point < 0 ? QString() : name.mid(point).toUpper();
}

// The entries must be written in upper case with the point, because they are compared exactly with
// the upper-cased extension.
bool ExtensionIn(const QString& Path, std::initializer_list<const char*> Extensions) {
    const QString extension = Extension(Path);
    for (const char* e : Extensions)
        if (extension == QLatin1String(e)) return true;
    return false;
}

bool IsHdl(const QString& Path) {
    return ExtensionIn(Path, {".VHD", ".V"});
}

// Writes the file whole; false with the reason when it cannot be written.
bool SaveCopy(const QString& Path, const QByteArray& Bytes, QString& Error) {
    try {
        SaveFileAtomically(Path, Bytes);
        return true;
    } catch (const Exception& e) {
        Error = e.Message();
        return false;
    }
}

// Remove and Location are columns of Grid_Confirm. Grid_Files has no Remove column and keeps its
// location in column 1, so only cNameColumn fits both grids.
constexpr int cNameColumn = 0, cRemoveColumn = 1, cLocationColumn = 2;

// Sends a process to whatever view is current, so a caller that means a certain document has to
// show it first.
void SendCoreProcess(const QString& Process, const QString& Parameters) {
    QByteArray buffer = Parameters.toUtf8();
    // Room for the terminating zero and at least 1024 bytes, zero filled: 40 bytes of text give a
    // buffer of 1024, 2000 bytes give 2001.
    buffer.resize(std::max<qsizetype>(buffer.size() + 1, 1024), '\0');
    const InterfacePtr<IClient> client = Client();
    SendProcessMessage(Process, buffer.data(), int32_t(buffer.size()),
                       client ? client->GetCurrentView() : nullptr);
}

} // namespace

// The pages are created in the order start, files, confirm, top level, instantiation, finish. That
// order fixes their numbers, which ShowPage uses for the stack and for cCorePages alike, so a new
// page needs its place in both.
TCoreImporterForm::TCoreImporterForm(QWidget* Owner)
    : TWizardDialog(Owner) {
    setObjectName(QStringLiteral("CoreImporterForm"));
    setWindowTitle(QStringLiteral("FPGA Third Party Core Import Wizard"));
    resize(620, 460);
    const TWizardChrome chrome = BuildWizardChrome(*this, "Label_Caption", "Label_Instruction", "Pages");
    Label_Caption = chrome.Caption;
    Label_Instruction = chrome.Instruction;
    Pages = chrome.Pages;
    Button_Back = chrome.Back;
    Button_Next = chrome.Next;
    Button_Cancel = chrome.Cancel;
    Button_Finish = chrome.Finish;
    // Adds an empty page to the stack, which takes ownership of it, and returns the layout to
    // fill.
    const auto page = [this] {
        auto* p = new QWidget;
        Pages->addWidget(p);
        return new QVBoxLayout(p);
    };
    const auto wrapped = [](const QString& Text) {
        auto* label = new QLabel(Text);
        label->setWordWrap(true);
        return label;
    };

    QVBoxLayout* start = page();
    start->addWidget(new QLabel(QStringLiteral("Import a 3rd Party IP Core\nFPGA Third Party IP Importer")));
    start->addWidget(
        new QLabel(QStringLiteral("This wizard will guide you through the steps\nfor importing a 3rd "
                                  "party core into your design.")));
    start->addStretch(1);

    QVBoxLayout* files = page();
    Grid_Files = Named(new QTreeWidget, "Grid_Files");
    Grid_Files->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Location")});
    Grid_Files->setRootIsDecorated(false);
    Grid_Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files->addWidget(Grid_Files);
    auto* fileButtons = new QHBoxLayout;
    Button_Add = Named(new QPushButton(QStringLiteral("Add")), "Button_Add");
    Button_Remove = Named(new QPushButton(QStringLiteral("Remove")), "Button_Remove");
    fileButtons->addWidget(Button_Add);
    fileButtons->addWidget(Button_Remove);
    fileButtons->addStretch(1);
    files->addLayout(fileButtons);
    Check_CopyFiles =
        Named(new QCheckBox(QStringLiteral("Copy Files To Project Directory")), "Check_CopyFiles");
    Check_ZipFiles = Named(new QCheckBox(QStringLiteral("Zip All Core Files")), "Check_ZipFiles");
    Check_AddToProject = Named(new QCheckBox(QStringLiteral("Add Files To Project")), "Check_AddToProject");
    Check_CopyFiles->setChecked(true);
    Check_ZipFiles->setChecked(true);
    // Set by hand because the toggled connections that keep the two boxes apart are made further
    // down and do not see the initial tick of Check_ZipFiles.
    Check_AddToProject->setEnabled(false);
    for (QCheckBox* check : {Check_CopyFiles, Check_ZipFiles, Check_AddToProject})
        files->addWidget(check);

    QVBoxLayout* confirm = page();
    confirm->addWidget(wrapped(
        QStringLiteral("The wizard has detected a possible mixture of invalid files for your core. "
                       "\n\nGenerally most of the time you "
                       "do not mix netlist files like EDIF, NGC, VQM with instantiation files like VHDL, "
                       "Verilog files together. "
                       "The VHDL or Verilog are most likely not part of the IP and need to be removed.")));
    confirm->addWidget(wrapped(QStringLiteral("The wizard recommends that you do not include any file that "
                                              "is not part of the IP of this core. It has "
                                              "pre-selected the files it suggests you delete from the list. "
                                              "\n\nYou may adjust this as necessary.")));
    Grid_Confirm = Named(new QTreeWidget, "Grid_Confirm");
    Grid_Confirm->setHeaderLabels(
        {QStringLiteral("Filename"), QStringLiteral("Remove"), QStringLiteral("Location")});
    // Hidden but needed: KeptFiles and RemovedRows build the full paths from this column.
    Grid_Confirm->setColumnHidden(cLocationColumn, true);
    Grid_Confirm->setRootIsDecorated(false);
    confirm->addWidget(Grid_Confirm);
    confirm->addWidget(new QLabel(QStringLiteral("Do you wish to remove the above files?")));
    Radio_RemoveYes = Named(new QRadioButton(QStringLiteral("Yes")), "Radio_RemoveYes");
    Radio_RemoveNo = Named(new QRadioButton(QStringLiteral("No")), "Radio_RemoveNo");
    Radio_RemoveYes->setChecked(true);
    confirm->addWidget(Radio_RemoveYes);
    confirm->addWidget(Radio_RemoveNo);

    QVBoxLayout* top = page();
    top->addWidget(new QLabel(QStringLiteral("Top Level Document: ")));
    Combo_TopLevel = Named(new QComboBox, "Combo_TopLevel");
    top->addWidget(Combo_TopLevel);
    top->addStretch(1);

    QVBoxLayout* instantiation = page();
    instantiation->addWidget(wrapped(QStringLiteral(
        "A NGC or NGO top level file has been selected. The wizard is unable to read these files so cannot "
        "create a "
        "component for this core. If you have a HDL instantiation file (*.v, *.vhd) which instantiates the "
        "core, "
        "select it below so the wizard can create a component symbol using this file. \n\nIf no such file is "
        "available then the wizard will be unable to create a component symbol for this core, and has to be "
        "created manually.")));
    auto* row = new QHBoxLayout;
    Edit_Instantiation = Named(new QLineEdit, "Edit_Instantiation");
    auto* browse = Named(new QPushButton(QStringLiteral("...")), "Button_BrowseInstantiation");
    row->addWidget(Edit_Instantiation);
    row->addWidget(browse);
    instantiation->addLayout(row);
    instantiation->addStretch(1);

    QVBoxLayout* finish = page();
    Label_FinishFiles = Named(new QLabel, "Label_FinishFiles");
    finish->addWidget(Label_FinishFiles);
    finish->addStretch(1);

    connect(Button_Back, &QPushButton::clicked, this, [this] { GoBack(); });
    connect(Button_Next, &QPushButton::clicked, this, [this] { GoNext(); });
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Finish, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Add, &QPushButton::clicked, this, [this] { Button_AddClick(); });
    connect(Button_Remove, &QPushButton::clicked, this, [this] { Button_RemoveClick(); });
    connect(browse, &QPushButton::clicked, this, [this] { Button_BrowseInstantiationClick(); });
    // Zipping and adding to the project exclude each other: a tick in one box disables the other
    // until it is taken out again.
    connect(Check_ZipFiles, &QCheckBox::toggled, this,
            [this](bool On) { Check_AddToProject->setEnabled(!On); });
    connect(Check_AddToProject, &QCheckBox::toggled, this,
            [this](bool On) { Check_ZipFiles->setEnabled(!On); });
    // The column's text, not the check mark, is what KeptFiles and RemovedRows read, so each click
    // is copied into it. Setting the text raises itemChanged once more, but the nested run writes
    // the same text, which raises nothing, and the recursion ends there.
    connect(Grid_Confirm, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
        if (FRefreshing || Column != cRemoveColumn) return;
        Item->setText(cRemoveColumn, Item->checkState(cRemoveColumn) == Qt::Checked
                                         ? QStringLiteral("True")
                                         : QStringLiteral("False"));
        Refresh('b');
    });
    // The two radio buttons exclude each other, so choosing No also toggles Yes and this one
    // connection sees both directions.
    connect(Radio_RemoveYes, &QRadioButton::toggled, this, [this] { Refresh('b'); });
    // Refilling the list in Refresh changes its index too. Without the guard that would start a
    // second Refresh inside the first, which would clear FRefreshing while the outer one is still
    // at work.
    connect(Combo_TopLevel, &QComboBox::currentIndexChanged, this, [this] {
        if (!FRefreshing) Refresh('c');
    });
    ShowPage(ePage_Start);
    Loaded();
}

int TCoreImporterForm::Page() const {
    return Pages->currentIndex();
}

// Adds the files one by one, then judges the whole list anew and rebuilds every later stage, which
// also resets ticks the user has changed on the confirm page.
void TCoreImporterForm::AddFiles(const QStringList& Paths) {
    for (const QString& path : Paths) {
        const QFileInfo info(path);
        // Names must be unique whatever their folder, since the core's files end up side by side
        // in one folder or archive and the top level document is looked up by name. The match
        // ignores case: "fir.v" is refused when "FIR.V" is listed.
        if (!Grid_Files->findItems(info.fileName(), Qt::MatchFixedString, cNameColumn).isEmpty()) {
            ShowError(QStringLiteral("A file called ") + info.fileName() +
                      QStringLiteral(" already exists."));
            continue;
        }
        new QTreeWidgetItem(Grid_Files, {info.fileName(), info.absolutePath()});
        FLastFolder = info.absolutePath();
    }
    Analyse();
    Refresh('a');
}

void TCoreImporterForm::Button_AddClick() {
    AddFiles(RunOpenFilesDialog(
        QStringLiteral("Choose the file(s) to add.."),
        QStringLiteral(
            "IP Files (*.edf, *.edn, *.edi, *.vhd, *.vqm, *.v, *.ngc, *.ngo, *.ucf, *.xcf, "
            "*.mif)|*.edf;*.edn;*.edi;*.vhd;*.vqm;*.ngc;*.ngo;*.v;*.ucf;*.xcf;*.mif|All files (*.*)|*.*"),
        QString(), QString(), 1, FLastFolder));
}

void TCoreImporterForm::Button_RemoveClick() {
    // Deleting an item takes it out of the tree; selectedItems returns a list of its own, so the
    // loop is not disturbed by that.
    qDeleteAll(Grid_Files->selectedItems());
    Analyse();
    Refresh('a');
}

void TCoreImporterForm::Button_BrowseInstantiationClick() {
    const QString file =
        RunOpenFileDialog(QStringLiteral("Choose the file(s) to add.."),
                          QStringLiteral("Xilinx Instantiation File (*.vhd, *.v)|*.vhd;*.v"));
    if (file.isEmpty()) return;
    Edit_Instantiation->setText(file);
    // Starts behind stage 'c', which would replace the path just chosen with one from the grid.
    Refresh('d');
}

// Two passes, because whether an HDL file is suspect depends on the whole list: "wrap.vhd" alone
// is not flagged, but next to "core.ngc" it is. The flag is stored under Qt::UserRole of the name
// column, from where Refresh carries it into the confirm grid.
void TCoreImporterForm::Analyse() {
    bool netlist = false;
    for (int i = 0; i < Grid_Files->topLevelItemCount(); ++i)
        netlist = netlist || ExtensionIn(Grid_Files->topLevelItem(i)->text(cNameColumn),
                                         {".NGC", ".NGO", ".VQM", ".EDF", ".EDI", ".EDN"});
    // One netlist file is enough to bring up the confirm page.
    FMixture = netlist;
    for (int i = 0; i < Grid_Files->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = Grid_Files->topLevelItem(i);
        // Written for every row, so that a flag from an earlier list is cleared once the last
        // netlist file is gone.
        row->setData(cNameColumn, Qt::UserRole, netlist && IsHdl(row->text(cNameColumn)));
    }
}

// Full paths of the files that stay in the core. With Yes, the rows marked "True" drop out; with
// No, every row stays whatever its mark. It reads Grid_Confirm, so a change to Grid_Files shows
// only after Refresh('a').
QStringList TCoreImporterForm::KeptFiles() const {
    QStringList kept;
    for (int i = 0; i < Grid_Confirm->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = Grid_Confirm->topLevelItem(i);
        if (Radio_RemoveYes->isChecked() && row->text(cRemoveColumn) == QLatin1String("True")) continue;
        kept << row->text(cLocationColumn) + u'/' + row->text(cNameColumn);
    }
    return kept;
}

// Full paths to search for an instantiation file. With Yes these are the rows marked "True"; with
// No it is every row, the same list as KeptFiles, so an HDL file that stays in the core can still
// be offered.
QStringList TCoreImporterForm::RemovedRows() const {
    QStringList removed;
    for (int i = 0; i < Grid_Confirm->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = Grid_Confirm->topLevelItem(i);
        if (Radio_RemoveYes->isChecked() && row->text(cRemoveColumn) != QLatin1String("True")) continue;
        removed << row->text(cLocationColumn) + u'/' + row->text(cNameColumn);
    }
    return removed;
}

// The wizard's own suggestions as bare names, read from the flag set by Analyse; ticks the user
// changes have no effect on it.
QStringList TCoreImporterForm::SuggestedForRemoval() const {
    QStringList rows;
    for (int i = 0; i < Grid_Confirm->topLevelItemCount(); ++i)
        if (Grid_Confirm->topLevelItem(i)->data(cNameColumn, Qt::UserRole).toBool())
            rows << Grid_Confirm->topLevelItem(i)->text(cNameColumn);
    return rows;
}

// Finds the path behind the name chosen in the list, which AddFiles keeps unambiguous by refusing
// equal names. An empty result means that no kept file can be a top level document, and RunForm
// then ends the import.
QString TCoreImporterForm::TopLevelFile() const {
    for (const QString& file : KeptFiles())
        if (QFileInfo(file).fileName().compare(Combo_TopLevel->currentText(), Qt::CaseInsensitive) == 0)
            return file;
    return QString();
}

// Rebuilds the chain from the stage given by From: 'a' the confirm grid, 'b' the top level list,
// 'c' the instantiation file, 'd' the summary. Each stage reads the one before it, so the order is
// fixed. Starting later spares the user's input: 'b' keeps the ticks in the grid, and 'e' redoes
// nothing but the state of the Next button.
void TCoreImporterForm::Refresh(char From) {
    // Keeps the handlers of the grid and the top level list quiet while both are refilled.
    FRefreshing = true;
    if (From <= 'a') {
        Grid_Confirm->clear();
        for (int i = 0; i < Grid_Files->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* source = Grid_Files->topLevelItem(i);
            const bool invalid = source->data(cNameColumn, Qt::UserRole).toBool();
            auto* row = new QTreeWidgetItem(
                Grid_Confirm, {source->text(cNameColumn),
                               invalid ? QStringLiteral("True") : QStringLiteral("False"), source->text(1)});
            // The text given above and the check mark have to agree, since the user sees the one
            // and the code reads the other.
            row->setCheckState(cRemoveColumn, invalid ? Qt::Checked : Qt::Unchecked);
            row->setData(cNameColumn, Qt::UserRole, invalid);
            // The wizard's own suggestions are drawn in blue.
            if (invalid) row->setForeground(cNameColumn, QColor(Qt::blue));
        }
    }
    if (From <= 'b') {
        // The choice is kept by name across the refill. If that file has dropped out, the first
        // entry is taken.
        const QString previous = Combo_TopLevel->currentText();
        Combo_TopLevel->clear();
        for (const QString& file : KeptFiles())
            if (ExtensionIn(file, {".EDN", ".EDF", ".EDI", ".VHD", ".NGC", ".NGO", ".VQM", ".V"}))
                Combo_TopLevel->addItem(QFileInfo(file).fileName());
        const int again = Combo_TopLevel->findText(previous);
        Combo_TopLevel->setCurrentIndex(again >= 0 ? again : 0);
    }
    if (From <= 'c') {
        QStringList candidates;
        for (const QString& file : RemovedRows())
            if (IsHdl(file)) candidates << file;
        const QString previous = Edit_Instantiation->text();
        // The present path stays if it is still a candidate; otherwise the last candidate is
        // taken, or nothing if there is none. With "a.vhd" and "b.vhd" marked for removal and an
        // empty box, "b.vhd" is proposed.
        Edit_Instantiation->setText(candidates.contains(previous) ? previous
                                    : candidates.isEmpty()        ? QString()
                                                                  : candidates.last());
    }
    if (From <= 'd') {
        QStringList names;
        for (const QString& file : KeptFiles())
            names << QFileInfo(file).fileName();
        Label_FinishFiles->setText(
            QStringLiteral("The wizard has finished taking in the requirements.\n\nThe "
                           "following files will be used as part of the core:\n") +
            names.join(u'\n'));
    }
    // Cleared only after all stages are done, since each of them may raise signals.
    FRefreshing = false;
    const int page = Page();
    // The files page needs at least one file and the confirm page at least one possible top level
    // document among the kept files. The finish page has no next one; the other pages set no
    // condition.
    Button_Next->setEnabled(page == ePage_Files     ? Grid_Files->topLevelItemCount() > 0
                            : page == ePage_Confirm ? Combo_TopLevel->count() > 0
                                                    : page != ePage_Finish);
}

// Tells GoNext and GoBack which pages apply to the present list: confirm when a netlist file is
// there, top level when there is a real choice, instantiation when the chosen top level is an NGC
// or NGO file. Start, files and finish always apply.
bool TCoreImporterForm::Shown(int P) const {
    switch (P) {
    case ePage_Confirm:
        return FMixture;
    case ePage_TopLevel:
        return Combo_TopLevel->count() > 1;
    case ePage_Instantiation: {
        const QString top = Combo_TopLevel->currentText().toUpper();
        return top.contains(QLatin1String(".NGC")) || top.contains(QLatin1String(".NGO"));
    }
    default:
        return true;
    }
}

void TCoreImporterForm::ShowPage(int P) {
    Pages->setCurrentIndex(P);
    Label_Caption->setText(QLatin1String(cCorePages[P].Caption));
    Label_Instruction->setText(QLatin1String(cCorePages[P].Instruction));
    Button_Back->setEnabled(P > ePage_Start);
    Button_Finish->setEnabled(P == ePage_Finish);
    // Comes after the page change because the state of the Next button depends on the current
    // page.
    Refresh('e');
}

void TCoreImporterForm::GoNext() {
    // Holds the page's condition for callers other than the button as well.
    if (!Button_Next->isEnabled()) return;
    int next = Page() + 1;
    // Steps over pages that do not apply: with "fir.v" as the only file there is no netlist, no
    // choice and no NGC, so the files page leads straight to the finish page.
    while (next < ePage_Finish && !Shown(next))
        ++next;
    ShowPage(std::min<int>(next, ePage_Finish));
}

void TCoreImporterForm::GoBack() {
    int back = Page() - 1;
    // The same test as in GoNext, so the way back skips the same pages as long as the choices stay
    // the same.
    while (back > ePage_Start && !Shown(back))
        --back;
    ShowPage(std::max<int>(back, ePage_Start));
}

// ---- the import

bool CommentOutLibraryClauses(const QString& File, const QStringList& Libraries, QString& Error) {
    // Puts "-- " before each line that names one of the libraries in a library or use clause:
    // "library altera;" becomes "-- library altera;". The names in Libraries must be upper case,
    // as they are looked for in the upper-cased line. The match is by beginning, so ALTERA also
    // catches "use altera_mf.all;". Returns false with the reason in Error when the file cannot be
    // read, versioned or written.
    QByteArray bytes;
    if (!ReadWholeFile(File, bytes, Error)) return false;
    // Splitting at the line feed alone leaves a carriage return at the end of its line, so joining
    // with line feeds gives back the file's own line ends.
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    bool changed = false;
    for (QString& line : lines) {
        const QString upper = line.toUpper();
        for (const QString& library : Libraries)
            if (upper.contains(QStringLiteral("LIBRARY ") + library) ||
                upper.contains(QStringLiteral("USE ") + library)) {
                line.prepend(QStringLiteral("-- "));
                changed = true;
                // One prefix is enough, even if the line names several of the libraries.
                break;
            }
    }
    // A file without such clauses is neither versioned nor written.
    if (!changed) return true;
    // The file is the user's own: a version of it is kept before it changes.
    const InterfacePtr<ILocalHistoryManager> history = WorkspaceLocalHistory();
    // Without a stored version the file stays as it is and the caller gets an error.
    if (!history || history->CreateVersion(File, QString()) < 0) {
        Error = QStringLiteral("No local history version of ") + File +
                QStringLiteral(" could be kept, so its library clauses were not commented out.");
        return false;
    }
    return SaveCopy(File, lines.join(u'\n').toUtf8(), Error);
}

// Upper case, so that it can be compared with "SCH", "VHDL" and "VERILOG"; empty without a
// document, which matches none of them.
QString TThirdPartyIPWizard::CurrentKind() const {
    return CurrentDocument ? CurrentDocument->GetKind().toUpper() : QString();
}

void TThirdPartyIPWizard::TakeChoices(const TCoreImporterForm& Form) {
    CopyFiles = Form.Check_CopyFiles->isChecked();
    // A disabled box can still carry a tick, so only an enabled one counts.
    ZipFiles = Form.Check_ZipFiles->isChecked() && Form.Check_ZipFiles->isEnabled();
    AddToProject = Form.Check_AddToProject->isChecked() && Form.Check_AddToProject->isEnabled();
    InstantiationFile = Form.Edit_Instantiation->text();
    Files = Form.KeptFiles();
    TopLevelDocument = Form.TopLevelFile();
    // Everything up to the last point: "fir.core.ngc" gives "fir.core". This name is used for the
    // archive, the symbol and its placement, so the three always agree.
    CoreName = QFileInfo(TopLevelDocument).completeBaseName();
}

bool TThirdPartyIPWizard::RunForm() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    if (!view) {
        ShowError(
            QStringLiteral("Show the schematic or HDL document of the FPGA project that is to take the core, "
                           "then import the IP."),
            QStringLiteral("Import Third-Party IP"));
        return false;
    }
    // Remembered before the dialog opens, because the later steps show other documents and have to
    // find their way back to this one.
    CurrentDocument = view->GetOwnerDocument();
    TCoreImporterForm form;
    if (form.ShowModal() != mrOk) return false;
    TakeChoices(form);
    // A finished form without a top level document, for instance with only "core.ucf" in the list,
    // ends the import like a cancelled one.
    return !TopLevelDocument.isEmpty();
}

bool TThirdPartyIPWizard::ProcessFiles() {
    // Stores the core's files in one of two ways: as a single archive in the project folder, or as
    // separate files, copied there or left in place, which may then join the project. Errors are
    // collected rather than ending the loops, so the user sees them all at once; any error makes
    // the result false and stops Execute.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    // The free documents have no folder: a relative "project path" would put the core's files in
    // whatever folder the program runs in. Then the project of the document the core goes into.
    const auto inFolder = [](const InterfacePtr<IProject>& Project) {
        return Project && QFileInfo(Project->DM_ProjectFullPath()).isAbsolute();
    };
    InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr;
    if (!inFolder(project) && workspace && CurrentDocument)
        if (const InterfacePtr<IDocument> current =
                workspace->DM_GetDocumentFromPath(CurrentDocument->GetFileName()))
            project = current->DM_Project();
    // A project without an absolute path is dropped altogether, so further down it receives
    // neither files nor source documents.
    if (!inFolder(project)) project = nullptr;
    const QString folder = project ? QFileInfo(project->DM_ProjectFullPath()).absolutePath() : QString();
    const bool folderExists = !folder.isEmpty() && QFileInfo(folder).isDir();
    QStringList errors;
    // The archive is made only for a top level that is not HDL. An HDL core takes the other branch
    // even with the zip box ticked.
    if (ZipFiles && !IsHdl(TopLevelDocument)) {
        // Without a project folder nothing is stored, but the result is still true and the import
        // goes on to the symbol.
        if (!folderExists) return true;
        TZipWriter zip(folder + u'/' + CoreName + QStringLiteral(".zip"));
        // The files lie in the archive without their folders, which works because their names are
        // unique.
        zip.SetPreservePaths(false);
        zip.SetReplaceExisting(true);
        QString error;
        for (const QString& file : Files)
            if (!zip.AddFileToProcess(file, QString(), &error)) errors << error;
        // The archive is written only if every file could be taken in.
        if (errors.isEmpty() && !zip.Zip(&error)) errors << error;
    } else {
        QStringList placed;
        if (CopyFiles) {
            if (!folderExists) return true;
            for (const QString& file : Files) {
                const QString target = folder + u'/' + QFileInfo(file).fileName();
                // The file is already in the project folder, so there is nothing to copy, but it
                // still counts as placed for the steps below.
                if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath()) {
                    placed << target;
                    continue;
                }
                // A different file of that name in the project folder is replaced only when the user says so.
                QByteArray there, ours;
                QString error;
                // The question comes only when both files can be read and their contents differ.
                // After No the file is left out of placed, so it is neither edited nor added to
                // the project, and that is not an error.
                if (QFileInfo::exists(target) && ReadWholeFile(target, there, error) &&
                    ReadWholeFile(file, ours, error) && there != ours &&
                    !ConfirmNoYes(QStringLiteral("The project folder already holds a different file named ") +
                                  QFileInfo(file).fileName() +
                                  QStringLiteral(". Replace it with the core's file?")))
                    continue;
                // Read here again because the test above stops early when the target does not
                // exist, leaving ours empty.
                if (!ReadWholeFile(file, ours, error) || !SaveCopy(target, ours, error)) {
                    errors << error;
                    continue;
                }
                placed << target;
            }
            // By now the list points into the project folder, so files copied from elsewhere keep
            // their originals unchanged.
            if (Extension(TopLevelDocument) == QLatin1String(".VHD"))
                for (const QString& file : placed)
                    if (Extension(file) == QLatin1String(".VHD")) {
                        QString error;
                        if (!CommentOutLibraryClauses(
                                file, {QStringLiteral("ALTERA"), QStringLiteral("PROASIC")}, error))
                            errors << error;
                    }
        } else {
            // Nothing is copied here, so the clauses are commented out in the files at the places
            // the user chose them from.
            placed = Files;
            if (Extension(TopLevelDocument) == QLatin1String(".VHD"))
                for (const QString& file : placed)
                    if (Extension(file) == QLatin1String(".VHD")) {
                        QString error;
                        if (!CommentOutLibraryClauses(
                                file,
                                {QStringLiteral("ALTERA"), QStringLiteral("LPM"), QStringLiteral("PROASIC")},
                                error))
                            errors << error;
                    }
        }
        // HDL files join the project in any case, other files only when the user asked for it:
        // with the box clear, "fir.vhd" is added and "fir.ucf" is not.
        if (project)
            for (const QString& file : placed)
                if (AddToProject || IsHdl(file)) project->DM_AddSourceDocument(file);
    }
    if (errors.isEmpty()) return true;
    ShowError(errors.join(QStringLiteral("\r\n")), QStringLiteral("Error"));
    // What has been copied, edited or added so far stays; only the remaining steps are given up.
    return false;
}

// Opens and shows the file that describes the core's ports. For an NGC or NGO top level that is
// the instantiation file, and without one the result is null. Showing it changes the current view,
// so PlaceCore has to bring the target document back afterwards.
InterfacePtr<IServerDocument> TThirdPartyIPWizard::OpenCoreDocument() {
    const QString path =
        ExtensionIn(TopLevelDocument, {".NGC", ".NGO"}) ? InstantiationFile : TopLevelDocument;
    const InterfacePtr<IClient> client = Client();
    if (!client || path.isEmpty()) return nullptr;
    const InterfacePtr<IServerDocument> document =
        client->OpenDocument(client->GetDocumentKindFromDocumentPath(path), path);
    if (document) client->ShowDocument(document);
    return document;
}

// Generates a symbol of the core and hands back the path of its library. Each early exit leaves
// LibraryPath empty, and it is this, not the returned value, that tells PlaceCore that there is no
// symbol.
bool TThirdPartyIPWizard::MakeComponent(QString& LibraryPath) {
    LibraryPath.clear();
    const InterfacePtr<IServerDocument> opened = OpenCoreDocument();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IDocument> model =
        opened && workspace ? workspace->DM_GetDocumentFromPath(opened->GetFileName()) : nullptr;
    if (!model) return false;
    // An HDL document takes a declaration of the core, which PlaceCore makes without a symbol.
    if (CurrentKind() == QLatin1String("VHDL") || CurrentKind() == QLatin1String("VERILOG")) return false;
    // For an HDL core without an instantiation file no symbol is made here, and in a schematic
    // PlaceCore uses a sheet symbol instead.
    if (IsHdl(opened->GetFileName()) && InstantiationFile.isEmpty()) return false;
    QString parameters = QStringLiteral("ComponentName=") + CoreName + QStringLiteral("|Entity=") + CoreName +
                         QStringLiteral("|Silent=True");
    int n = 0;
    // Appends one numbered symbol parameter. With two already added, ChildModel1 for "core.ucf"
    // becomes
    // |SymbolParameterName3=ChildModel1|SymbolParameterValue3=core.ucf|SymbolParameterType3=STRING|.
    // Name and Value go into one arg call, so a percent sign in a file name is not taken for a
    // place marker.
    const auto triple = [&](const QString& Name, const QString& Value) {
        ++n;
        parameters += QStringLiteral(
                          "|SymbolParameterName%1=%2|SymbolParameterValue%1=%3|SymbolParameterType%1=STRING|")
                          .arg(n)
                          .arg(Name, Value);
    };
    triple(QStringLiteral("Publisher"), QStringLiteral("Varnox"));
    triple(QStringLiteral("Published"), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    int k = 0;
    // The top level document is the symbol's own model and is left out; k counts only the others,
    // so the child numbers have no gap.
    for (const QString& file : Files)
        if (file != TopLevelDocument)
            triple(QStringLiteral("ChildModel%1").arg(++k), QFileInfo(file).fileName());
    GenerateSymbolFromDocument(model.Get(), parameters);
    // The generation compiled the core: a core without ports gives a symbol without pins.
    if (model->DM_PortCount() == 0)
        ShowWarning(
            QStringLiteral("The symbol of the core %1 has no pins: the workspace finds no port of %2. "
                           "Add its pins by hand.")
                .arg(CoreName, QDir::toNativeSeparators(opened->GetFileName())),
            QStringLiteral("Warning"));
    // The library path is read back from the same string that carried the request. A symbol
    // without pins has only led to a warning and is still placed.
    TParameterList answer;
    answer.SetState_FromString(parameters);
    answer.GetState_ParameterAsString(QStringLiteral("LibraryPath"), LibraryPath);
    return !LibraryPath.isEmpty();
}

// Puts the core into CurrentDocument: from the library if MakeComponent made one, otherwise as a
// sheet symbol in a schematic or a declaration in an HDL document. Processes go to the current
// view, so each one is preceded by showing the document it is meant for.
void TThirdPartyIPWizard::PlaceCore(const QString& LibraryPath) {
    const InterfacePtr<IServerDocument> core = OpenCoreDocument();
    const InterfacePtr<IClient> client = Client();
    const QString kind = CurrentKind();
    const bool hdl = kind == QLatin1String("VHDL") || kind == QLatin1String("VERILOG");
    const QString corePath = core ? core->GetFileName() : QString();
    if (!LibraryPath.isEmpty()) {
        QString saved = LibraryPath;
        if (const InterfacePtr<IServerDocument> library =
                client ? client->GetDocumentByPath(LibraryPath) : nullptr) {
            // The save process works on the current view, so the library has to be in front.
            client->ShowDocument(library);
            SendCoreProcess(QStringLiteral("Atlasdesk:SaveObject"),
                            QStringLiteral("SaveMode=Standard|ObjectKind=Document|FileFormat=BINARY"));
            // A new library is saved where the user chooses: the symbol is placed from there.
            saved = library->GetFileName();
        }
        // The core or its library is in front at this point; the placement needs the target
        // document there.
        if (client && CurrentDocument) client->ShowDocument(CurrentDocument);
        if (kind == QLatin1String("SCH")) {
            // If the user gives up the save, there is no file to place from. The import ends with
            // a message and the symbol stays in the open library.
            if (!QFileInfo(saved).isFile()) {
                ShowError(QStringLiteral("The symbol of the core %1 is not placed: its library %2 was not "
                                         "saved. Save the library, then place the symbol from it.")
                              .arg(CoreName, QFileInfo(saved).fileName()));
                return;
            }
            // CoreName must be the ComponentName that MakeComponent asked for, or the symbol is
            // not found in the library.
            SendCoreProcess(QStringLiteral("SCH:PlaceIntegratedComponent"),
                            QStringLiteral("Library=") + saved + QStringLiteral("|LibReference=") + CoreName);
        } else if (hdl)
            SendCoreProcess(QStringLiteral("Pennant:CreateDeclarationFromSheet"),
                            QStringLiteral("DocumentPath=") + corePath);
        return;
    }
    // No symbol was made, so the core's own document is the source.
    if (client && CurrentDocument) client->ShowDocument(CurrentDocument);
    if (kind == QLatin1String("SCH"))
        SendCoreProcess(QStringLiteral("SCH:CreateSheetSymbolFromSheet"),
                        QStringLiteral("DocumentPath=") + corePath);
    else if (hdl)
        SendCoreProcess(QStringLiteral("Pennant:CreateDeclarationFromSheet"),
                        QStringLiteral("DocumentPath=") + corePath);
}

// False when the form is cancelled or incomplete, or when storing the files reported errors. The
// result of MakeComponent is not checked, because an import without a symbol goes on with the
// empty library path.
bool TThirdPartyIPWizard::Execute() {
    if (!RunForm()) return false;
    if (!ProcessFiles()) return false;
    QString library;
    MakeComponent(library);
    PlaceCore(library);
    return true;
}

bool RunThirdPartyCoreImport() {
    // A new wizard for each run, so no choice carries over from the last import.
    TThirdPartyIPWizard wizard;
    return wizard.Execute();
}

} // namespace atlasdesk
