/*
 * Shows project kinds with their document kinds below them in a two-column table, and lets the
 * user give each a template file. The table is built from ProjectKindInfos, and each row carries
 * its key, extensions and project flag as item data, so later steps need only the row. Files are
 * read from WorkspacePreferences while the rows are made. From then on the text of the file column
 * is the page's state, whether typed, browsed or cleared, until GetStateControls writes it back
 * under the same keys.
 */
#include "atlasdesk/preferences/Form_SysPrefsFileTemplates.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>

#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

using namespace prefs;

namespace {

// The item data below is stored on the kind column, so an edit of the file column leaves a row's
// key and filter alone.
constexpr int cKindColumn = 0, cFileColumn = 1;
constexpr int cKeyRole = Qt::UserRole + 1;
constexpr int cExtensionsRole = Qt::UserRole + 2;
constexpr int cProjectRole = Qt::UserRole + 3;
// Must equal the Kind of the free documents entry in ProjectKindInfos. If the two differed, the
// rows below it would get keys such as "FREEDOCSPROJECT:SCH" instead of "SCH" and miss their
// stored files.
const QString cFreeDocuments = QStringLiteral("FREEDOCSPROJECT");

// Removes every "&", so "PCB Librar&y" becomes "PCB Library". The parameter is a copy, which
// leaves the caller's caption as it was.
QString WithoutAccelerator(QString Caption) {
    return Caption.remove(u'&');
}

} // namespace

// Built at the first call and kept until the program ends, so the reference stays valid. The order
// of the entries is the order of the rows. The Kind strings become the keys that files are stored
// under: changing one makes the files stored under the old key unreachable from this page.
const std::vector<TProjectKindInfo>& ProjectKindInfos() {
    static const std::vector<TProjectKindInfo> infos{
        {"PCBPROJECT",
         "PCB Project",
         "PrjPCB",
         {{"&Schematic", "SCH", "SchDoc,SchDot"},
          {"&PCB", "PCB", "PcbDoc"},
          {"Schematic &Library", "SCHLIB", "SchLib"},
          {"PCB Librar&y", "PCBLIB", "PcbLib"},
          {"&CAM Document", "GLIMMERIX", "Cam"},
          {"Outp&ut Job File", "OUTPUTJOB", "OutJob"},
          {"Database Li&b File", "DATABASELIB", "DBLib"},
          {"Database Lin&k File", "DATABASELINK", "DBLink"}}},
        {"FPGAPROJECT",
         "FPGA Project",
         "PrjFpg",
         {{"&Schematic", "SCH", "SchDoc,SchDot"},
          {"&Corvane", "CORVANE", "Corvane"},
          {"&VHDL Document", "VHDL", "VHD,VHDL"},
          {"Verilo&g Document", "VERILOG", "V"},
          {"VHDL &Testbench", "VHDTST", "VHDTST"},
          {"VERILOG Test&bench", "VERTST", "VERTST"},
          {"Schematic &Library", "SCHLIB", "SchLib"},
          {"VHDL Libra&ry", "VHDLIB", "VHDLLib"},
          {"Constraint File", "CONSTRAINT", "Constraint"},
          {"&C File", "C", "C"},
          {"&H File", "H", "H"}}},
        {"COREPROJECT",
         "Core Project",
         "PrjCor",
         {{"&Schematic", "SCH", "SchDoc,SchDot"},
          {"&VHDL Document", "VHDL", "VHD"},
          {"Verilo&g Document", "VERILOG", "V"},
          {"VHDL &Testbench", "VHDTST", "VHDTST"},
          {"VERILOG Test&bench", "VERTST", "VERTST"},
          {"Schematic &Library", "SCHLIB", "SchLib"},
          {"VHDL Libra&ry", "VHDLIB", "VHDLLib"},
          {"Constraint File", "CONSTRAINT", "Constraint"},
          {"&C File", "C", "C"},
          {"&H File", "H", "H"}}},
        {"SHELVANE",
         "Integrated Library Project",
         "LibPkg",
         {{"Schematic &Library", "SCHLIB", "SchLib"},
          {"PCB Librar&y", "PCBLIB", "PcbLib"},
          {"VHDL Libra&ry", "VHDLIB", "VHDLLib"},
          {"Database Li&b File", "DATABASELIB", "DBLib"},
          {"Database Lin&k File", "DATABASELINK", "DBLink"}}},
        {"EMBEDDEDPROJECT",
         "Embedded Project",
         "PrjEmb",
         {{"&Assembly File", "ASM", "ASM"},
          {"&C File", "C", "C"},
          {"&C++ File", "CPP", "CPP"},
          {"&H File", "H", "H"},
          {"S&wPlatform File", "EmbeddedStack", "SwPlatform"}}},
        {"SCRIPTPROJECT",
         "Script Project",
         "PrjScr",
         {{"Delphi Script Unit", "EDITSCRIPTDSUNIT", "Pas"},
          {"Delphi Script Form", "EDITSCRIPTDSFORM", "Dfm"},
          {"VB Script Unit", "EDITSCRIPTVBSUNIT", "Vbs"},
          {"VB Script Form", "EDITSCRIPTVBSFORM", "Dfm"},
          {"Java Script Unit", "EDITSCRIPTJSUNIT", "Js"},
          {"Java Script Form", "EDITSCRIPTJSFORM", "Dfm"},
          {"TCL Script Unit", "EDITSCRIPTTCL", "TCL"},
          {"Enable Basic Script Unit", "EDITSCRIPTBAS", "Bas"}}},
        {"FREEDOCSPROJECT",
         "Free Documents",
         "",
         {{"&Schematic", "SCH", "SchDoc,SchDot"},
          {"&Corvane", "CORVANE", "Corvane"},
          {"&PCB", "PCB", "PcbDoc"},
          {"Schematic &Library", "SCHLIB", "SchLib"},
          {"PCB Librar&y", "PCBLIB", "PcbLib"},
          {"PCB3D Library", "PCB3DLIB", "Pcb3DLib"},
          {"&CAM Document", "GLIMMERIX", "Cam"},
          {"Outp&ut Job File", "OUTPUTJOB", "OutJob"},
          {"Database Li&b File", "DATABASELIB", "DBLib"},
          {"Database Lin&k File", "DATABASELINK", "DBLink"},
          {"&VHDL Document", "VHDL", "VHD"},
          {"Verilo&g Document", "VERILOG", "V"},
          {"VHDL &Testbench", "VHDTST", "VHDTST"},
          {"VERILOG Test&bench", "VERTST", "VERTST"},
          {"VHDL Libra&ry", "VHDLIB", "VHDLLib"},
          {"&Assembly File", "ASM", "ASM"},
          {"&C File", "C", "C"},
          {"&C++ File", "CPP", "CPP"},
          {"&H File", "H", "H"},
          {"Constraint File", "CONSTRAINT", "Constraint"}}},
    };
    return infos;
}

// For "&Schematic" and "SchDoc,SchDot" the patterns become "SchDoc;*.SchDot", and the result is
// "Schematic Files (*.SchDoc;*.SchDot)|*.SchDoc;*.SchDot".
QString TemplateFilter(const QString& Caption, const QString& Extensions) {
    QString patterns = Extensions;
    // The first "*." comes from the format string below, so only the later extensions get theirs
    // here. A space after a comma in the list would end up inside a pattern.
    patterns.replace(u',', QStringLiteral(";*."));
    // One arg call with three strings fills all places in a single pass, so a percent sign in the
    // caption is not taken for a place marker.
    return QStringLiteral("%1 Files (*.%2)|*.%3").arg(WithoutAccelerator(Caption), patterns, patterns);
}

TSysPrefsForm_DefaultProjects::TSysPrefsForm_DefaultProjects(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("SysPrefsForm_DefaultProjects"));
    setWindowTitle(QStringLiteral("New Document Defaults"));
    resize(540, 520);
    Note(this,
         QStringLiteral("Use this table to specify the defaults used when new projects and "
                        "documents are created. Invalid filenames are grayed out. The second "
                        "column names the file copied for a new one of that kind; a schematic "
                        "template gives new sheets its size and title block."),
         8, 4, 524, 60);
    Grid_DocKinds = new QTreeWidget(this);
    Grid_DocKinds->setObjectName(QStringLiteral("Grid_DocKinds"));
    Grid_DocKinds->setGeometry(8, 66, 524, 414);
    Grid_DocKinds->setColumnCount(2);
    Grid_DocKinds->setHeaderLabels(
        {QStringLiteral("Document Kind"), QStringLiteral("New documents default")});
    Grid_DocKinds->header()->resizeSection(cKindColumn, 200);
    Grid_DocKinds->header()->setSortIndicatorShown(false);
    // The triggers open an editor only on rows that AddRow made editable; the free documents
    // heading stays read-only.
    Grid_DocKinds->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
    Button_Browse = Button(this, "Button_Browse", QStringLiteral("Browse..."), 8, 488, 90);
    Button_EditOptions =
        Button(this, "Button_EditOptions", QStringLiteral("Project Options..."), 104, 488, 120);
    connect(Button_Browse, &QPushButton::clicked, this, [this] { BrowseCurrent(); });
    connect(Grid_DocKinds, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // Covers typed text as well as text set by code. Paint sets a colour in the same column, which
    // raises this signal once more; the second pass sets an equal colour, which Qt drops without a
    // signal, so the chain ends.
    connect(Grid_DocKinds, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
        if (Column == cFileColumn) Paint(Item);
    });
    connect(Button_EditOptions, &QPushButton::clicked, this, [this] { EditCurrentProjectOptions(); });
    // Stays hidden until UpdateButtons finds a current row that qualifies.
    Button_EditOptions->hide();
}

// Makes one row, at the top level when Parent is null. Key serves twice: Row and GetStateControls
// read it from the item data, and the stored file is fetched with it here.
void TSysPrefsForm_DefaultProjects::AddRow(QTreeWidgetItem* Parent, const QString& Caption,
                                           const QString& Key, const QString& Extensions, bool Project,
                                           bool Editable) {
    auto* row = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Grid_DocKinds);
    row->setText(cKindColumn, WithoutAccelerator(Caption));
    row->setData(cKindColumn, cKeyRole, Key);
    row->setData(cKindColumn, cExtensionsRole, Extensions);
    row->setData(cKindColumn, cProjectRole, Project);
    // Tree items are not editable by default. BrowseCurrent and UpdateButtons test this same flag,
    // so it alone decides whether a row can take a file.
    if (Editable) row->setFlags(row->flags() | Qt::ItemIsEditable);
    if (Project) {
        // Starts from the row's own font, so only the weight changes.
        QFont bold = row->font(cKindColumn);
        bold.setBold(true);
        row->setFont(cKindColumn, bold);
    }
    row->setText(cFileColumn, WorkspacePreferences().GetTemplateFile(Key));
    Paint(row);
}

// An empty cell gets the default brush, as no template is a valid choice. The test asks only
// whether the path exists, so a folder passes too, and a relative path is looked up from the
// current directory.
void TSysPrefsForm_DefaultProjects::Paint(QTreeWidgetItem* Row) {
    // A file that is not there is written in silver.
    const QString file = Row->text(cFileColumn);
    Row->setForeground(cFileColumn, !file.isEmpty() && !QFileInfo::exists(file)
                                        ? QBrush(QColor(0xC0, 0xC0, 0xC0))
                                        : QBrush());
}

// Rebuilds the table from the stored preferences, dropping edits that were not applied. A
// schematic below the PCB project gets the key "PCBPROJECT:SCH", while the one below the free
// documents gets just "SCH".
void TSysPrefsForm_DefaultProjects::DoSetStateControls() {
    // Item pointers taken before this call, such as those from Row, are dead after it.
    Grid_DocKinds->clear();
    for (const TProjectKindInfo& project : ProjectKindInfos()) {
        // The free documents heading only groups its rows: no file can be chosen for it, which is
        // why its empty extension never reaches a filter.
        const bool free = project.Kind == cFreeDocuments;
        AddRow(nullptr, project.Caption, project.Kind, project.Extension, true, !free);
        // AddRow returns nothing, but it appends, so the row just made is the last one at the top
        // level.
        QTreeWidgetItem* parent = Grid_DocKinds->topLevelItem(Grid_DocKinds->topLevelItemCount() - 1);
        for (const TNewFileInfo& document : project.Documents)
            AddRow(parent, document.Caption, free ? document.Kind : project.Kind + u':' + document.Kind,
                   document.Extensions, false, true);
    }
    Grid_DocKinds->expandAll();
    UpdateButtons();
}

// Walks parents and children alike and compares keys exactly, letter case included. Gives null for
// an unknown key, so callers must check.
QTreeWidgetItem* TSysPrefsForm_DefaultProjects::Row(const QString& Key) const {
    for (QTreeWidgetItemIterator it(Grid_DocKinds); *it; ++it)
        if ((*it)->data(cKindColumn, cKeyRole).toString() == Key) return *it;
    return nullptr;
}

QString TSysPrefsForm_DefaultProjects::ShownFile(const QTreeWidgetItem* Row) const {
    return Row->text(cFileColumn);
}

// The new text recolours the row through itemChanged. The buttons need their own refresh, because
// the new file may turn the options button on or off while the current row stays the same.
void TSysPrefsForm_DefaultProjects::SetShownFile(QTreeWidgetItem* Row, const QString& File) {
    Row->setText(cFileColumn, File);
    UpdateButtons();
}

// Changes only the shown text; the preferences get the file in GetStateControls. The dialog starts
// in the folder of the file shown now.
void TSysPrefsForm_DefaultProjects::BrowseCurrent() {
    QTreeWidgetItem* row = Grid_DocKinds->currentItem();
    if (!row || !(row->flags() & Qt::ItemIsEditable)) return;
    // The filter comes from the data AddRow stored. The PCB project row, with "PrjPCB", gives "PCB
    // Project Files (*.PrjPCB)|*.PrjPCB".
    const QString file = RunOpenFileDialog(
        QString(), TemplateFilter(row->text(cKindColumn), row->data(cKindColumn, cExtensionsRole).toString()),
        1, QFileInfo(ShownFile(row)).absolutePath());
    // An empty result leaves the row's file as it was.
    if (!file.isEmpty()) SetShownFile(row, file);
}

// Works from the current row alone and copes with there being none. The row test comes first in
// both conditions, so the later ones never touch a null row.
void TSysPrefsForm_DefaultProjects::UpdateButtons() {
    QTreeWidgetItem* row = Grid_DocKinds->currentItem();
    Button_Browse->setEnabled(row && (row->flags() & Qt::ItemIsEditable));
    // A project template that exists can have its options edited.
    Button_EditOptions->setVisible(row && row->data(cKindColumn, cProjectRole).toBool() &&
                                   (row->flags() & Qt::ItemIsEditable) && !ShownFile(row).isEmpty() &&
                                   QFileInfo::exists(ShownFile(row)));
}

// Opens the template project if needed, runs its options dialog, saves on confirmation, and closes
// again only what it opened itself. The steps depend on this order.
void TSysPrefsForm_DefaultProjects::EditCurrentProjectOptions() {
    QTreeWidgetItem* row = Grid_DocKinds->currentItem();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!row || !workspace) return;
    const QString path = ShownFile(row);
    IProjectWorkspace* panels = ProjectWorkspace();
    if (panels) panels->BeginPanelUpdate();
    // Ends the panel update on every way out, including an exception. It is declared before the
    // project pointer, so it runs after that pointer has been released.
    struct TEndPanelUpdate {
        IProjectWorkspace* Panels;
        ~TEndPanelUpdate() {
            if (Panels) Panels->EndPanelUpdate();
        }
    } endUpdate{panels};
    // Must be asked before opening, since afterwards the project would be found either way. A
    // project the user already had open is left open at the end.
    const bool openedHere = !workspace->DM_GetProjectFromPath(path);
    if (openedHere) workspace->DM_OpenProject(path, false);
    // Looked up again after the opening. If the project could not be opened this is null, and the
    // dialog and the saving are skipped.
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    // The options, when confirmed, are saved to the template at once.
    if (project && project->DM_EditOptions(QString()))
        if (TWorkspace* current = GetCurrentWorkspace())
            if (TProject* edited = current->FindProjectByPath(path))
                edited->SaveToFile(edited->GetFullPath());
    // Reached whether or not the options were confirmed, so a cancelled dialog does not leave the
    // template open in the workspace.
    if (openedHere)
        if (const InterfacePtr<IClient> client = Client())
            if (const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(path))
                client->CloseDocument(document);
}

// Compares the rows with the stored preferences rather than keeping a flag, so a file typed and
// then put back counts as unchanged. Paths that differ only in letter case count as equal.
bool TSysPrefsForm_DefaultProjects::GetModified() {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    for (QTreeWidgetItemIterator it(Grid_DocKinds); *it; ++it)
        if (ShownFile(*it).compare(preferences.GetTemplateFile((*it)->data(cKindColumn, cKeyRole).toString()),
                                   Qt::CaseInsensitive) != 0)
            return true;
    return false;
}

void TSysPrefsForm_DefaultProjects::GetStateControls() {
    // An open cell editor keeps what was typed.
    if (QWidget* editor = Grid_DocKinds->focusWidget(); editor && editor != Grid_DocKinds)
        Grid_DocKinds->setFocus();
    // The focus change above lets the cell editor hand its text to the row, so the rows must be
    // read after it.
    TWorkspacePreferences& preferences = WorkspacePreferences();
    // Writes every row, changed or not. An empty cell is stored as an empty file name, which is
    // how a template is removed.
    for (QTreeWidgetItemIterator it(Grid_DocKinds); *it; ++it)
        preferences.SetTemplateFile((*it)->data(cKindColumn, cKeyRole).toString(), ShownFile(*it).trimmed());
}

// The default is no template anywhere. Only the cells are emptied here; the stored files stay
// until GetStateControls runs.
void TSysPrefsForm_DefaultProjects::SetDefaultState() {
    for (QTreeWidgetItemIterator it(Grid_DocKinds); *it; ++it)
        (*it)->setText(cFileColumn, QString());
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
