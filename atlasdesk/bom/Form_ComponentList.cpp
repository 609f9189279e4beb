/*
 * Arranges, prices and exports the bill of materials of a project or of one document, as a dialog
 * or as an unshown form that generates files. Initialise loads the stored settings, has the model
 * collect the components, builds the columns and passes the order strings to DeriveAndApplyOrders;
 * Regroup then groups and prices the lines and writes them into the memory table behind the grid.
 * The exports read the grid, so its arrangement shapes the output. A changed source, board or
 * variant goes through RebuildComponents, which carries the arrangement across as the strings that
 * SaveSettings stores. FLoading is the shared guard that keeps changes made by code from being
 * handled as the user's.
 */
#include "atlasdesk/bom/Form_ComponentList.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/bom/BomSupplierAnswers.h"
#include "atlasdesk/bom/BomVariations.h"
#include "atlasdesk/bom/ExportToExcel.h"
#include "atlasdesk/bom/Form_ComponentList_Options.h"
#include "atlasdesk/bom/Form_Spread.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/outputs/BomPrint.h"
#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/outputs/OutputRun.h"
#include "atlasdesk/printing/TreeListReport.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/OutputInterfacesDefaults.h"
#include "rtl/output/RT_Report.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/supplier/Rt_SupplierManager.h"
#include "rtl/util/RT_Dates.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// Formats 2 and 5 write the workbook layer's OOXML workbooks.
const TBomExportFormat cFormats[] = {
    {"CSV (Comma Delimited) (*.csv)", "*.csv", ".csv"},
    {"Tab Delimited Text (*.txt)", "*.txt", ".txt"},
    {"Microsoft Excel Worksheet (*.xlsx)", "*.xlsx", ".xlsx"},
    {"Web Page (*.htm; *.html)", "*.htm; *.html", ".htm"},
    {"XML Spreadsheet (*.xml)", "*.xml", ".xml"},
    {"Microsoft Excel Worksheet (*.xlsx)", "*.xlsx", ".xlsx"},
    {"Portable Document Format (*.pdf)", "*.pdf", ".pdf"},
};

// The columns DeriveAndApplyOrders shows when no visible order is given. A name the model has no
// column for is passed over there, so the list may name columns that exist only with some sources
// or variants.
const char* const cDefaultVisible[] = {"Comment",     "Fitted",    "Designator", "LibRef",
                                       "Description", "Footprint", "Quantity"};
// A starting visibility while the columns are being built. Both callers of BuildTableAndColumns go
// on to DeriveAndApplyOrders, which hides every column first and then shows those of the order or
// of the default list.
const char* const cShownAtBuild[] = {"LibRef", "Description", "Footprint", "Index"};

// Holds the function that asks for a file to open, made on first use and returned by reference so
// that SetOpenDialog can put another in its place. It shares the type of the save dialog because
// both take a title, a starting place and a filter; an empty answer means that the user cancelled.
TReportComponentsSetup_Form::TSaveDialog& OpenDialogSeam() {
    static TReportComponentsSetup_Form::TSaveDialog dialog = [](const QString& Title, const QString& Start,
                                                                const QString& Filter) {
        return QFileDialog::getOpenFileName(nullptr, Title, Start, Filter);
    };
    return dialog;
}

// The counterpart for saving. Button_ExportClick calls whatever function is stored here, so a
// replacement decides the file name without a window.
TReportComponentsSetup_Form::TSaveDialog& SaveDialogSeam() {
    static TReportComponentsSetup_Form::TSaveDialog dialog = [](const QString& Title, const QString& Proposed,
                                                                const QString& Filter) {
        return QFileDialog::getSaveFileName(nullptr, Title, Proposed, Filter);
    };
    return dialog;
}

// The text of the first column in both column lists. A source other than the board or the database
// reads as "Normal", so an unknown code is shown rather than refused.
QString SourceText(uint8_t Source) {
    return Source == TBomParameter::eSourcePcb        ? QStringLiteral("PCB")
           : Source == TBomParameter::eSourceDatabase ? QStringLiteral("Database")
                                                      : QStringLiteral("Normal");
}

// Besides labelling the lists, these two words are what SaveSettings writes for the check boxes,
// and LoadSettings takes a flag as set by comparing with "True". Changing the words would turn
// stored options off.
QString TrueFalse(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// Entries "name=value" of a "|"-joined order string, in order.
std::vector<std::pair<QString, QString>> OrderEntries(const QString& Text) {
    // The first "=" divides an entry, so a later one stays in the value, and an entry without "="
    // has an empty value. "Comment=Up||Designator" gives ("Comment", "Up") and ("Designator", ""),
    // as empty parts are skipped. Repeated names are passed on; DeriveAndApplyOrders deals with
    // them.
    std::vector<std::pair<QString, QString>> entries;
    for (const QString& entry : Text.split(u'|', Qt::SkipEmptyParts)) {
        const int equals = entry.indexOf(u'=');
        entries.emplace_back((equals < 0 ? entry : entry.left(equals)).trimmed(),
                             equals < 0 ? QString() : entry.mid(equals + 1).trimmed());
    }
    return entries;
}

// Creates an empty file and returns its name. Creating it reserves the name until an export writes
// to it; a name that was only made up could be taken by another process in the meantime. Automatic
// removal is off, so the caller has to delete the file. Raises when the temporary folder cannot be
// written.
QString TemporaryFile(const QString& Extension) {
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("ProXXXXXX") + Extension));
    file.setAutoRemove(false);
    if (!file.open()) throw Exception(QStringLiteral("No temporary file can be made in ") + QDir::tempPath());
    const QString name = file.fileName();
    file.close();
    return name;
}

// Characters no description may bring into a file name.
QString FileNameSafe(QString Text) {
    // Each of these characters becomes "_", so "Lite/EU" gives "Lite_EU". Without it, the slash in
    // a variant's description would be read as a folder in the name SilentFileName puts together.
    for (const QChar c : QStringLiteral("\"*./:<>?\\|"))
        Text.replace(c, u'_');
    return Text;
}

// Relative as the stored texts are: neither rooted, nor with a drive, nor a share.
bool IsRelativeTemplatePath(const QString& Path) {
    // A leading "/" is tested here in addition to IsRelativePath. The text may be empty, so the
    // place that derives the check box from it tests for that before asking.
    return !Path.startsWith(u'/') && IsRelativePath(Path);
}

// Returns false in each case, so that an export can report the failure and leave in one statement.
// Without a reason the message suggests that the file is in use.
bool ShowExportFailure(const QString& File, const QString& Reason = QString()) {
    ShowError(QStringLiteral("Failed to export file \r\r") + File +
              (Reason.isEmpty() ? QStringLiteral("\r\r(The file may be in use.)")
                                : QStringLiteral("\r\r") + Reason));
    return false;
}

} // namespace

// The index is the number stored as "BatchMode" in a configuration, so the order of the table is
// part of the saved data: moving a row would change the format of existing configurations. An
// index outside 0 to 6 falls back to 5; 7 or -1 therefore gives the ".xlsx" row and no read beyond
// the table.
const TBomExportFormat& BomExportFormat(int32_t Index) {
    return cFormats[Index >= 0 && Index <= 6 ? Index : 5];
}

// ---- the form

TReportComponentsSetup_Form::TReportComponentsSetup_Form(TProject* Project, bool Silent, bool SingleDocument,
                                                         TSourceDocument* PcbDocument,
                                                         TSourceDocument* Document,
                                                         TOutputConfiguration* Output, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FProject(Project)
    , FSilent(Silent)
    , FSingleDocument(SingleDocument)
    , FPcbDocument(PcbDocument)
    , FDocument(Document)
    , FOutput(Output)
    , FModel(std::make_unique<TBomModel>())
    , FTable(std::make_unique<TMemoryTable>()) {
    // Lives until the constructor returns, as finding the databases and collecting the components
    // can take a while.
    const THourGlass busy;
    BuildForm();
    // BuildForm has to come first, because the database check box is enabled or disabled by what
    // the manager finds. LoadSettings later relies on that state: a stored "Database=True" is not
    // ticked when there is no database to ask.
    FUpdateManager = std::make_unique<TDatabaseUpdateManager>(Project);
    FDatabase->setEnabled(FUpdateManager->HasDatabases());
    FModel->Silent = Silent;
    // Shown, the supplier module's answers arrive in the background and the grid is filled anew.
    if (!Silent) {
        // The callback refills the grid by Regroup, which prices the lines again with the answers
        // that have come in. It does nothing while FLoading is set, as the columns may be half
        // built at that moment; the loading code ends in a Regroup of its own.
        FSupplierAnswers = std::make_unique<TBomSupplierAnswers>(*FModel, [this] {
            if (!FLoading) Regroup();
        });
        FModel->AnswerWindow = FSupplierAnswers->Handle();
    }

    // The menu entries carry the variant's index as their data, with -1 for no variant.
    // ChangeVariant takes that number and SetCaption compares with it to tick the current entry,
    // so the numbers have to stay the indexes of GetVariant.
    FVariantMenu->clear();
    FVariantMenu->addAction(QStringLiteral("[No Variations]"))->setData(-1);
    for (int32_t i = 0; Project && i < Project->GetVariantCount(); ++i)
        FVariantMenu->addAction(Project->GetVariant(i)->Description)->setData(i);
    for (QAction* action : FVariantMenu->actions()) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, action] { ChangeVariant(action->data().toInt()); });
    }
    // One entry means there is just "[No Variations]", which offers no choice.
    FVariantMenu->setEnabled(FVariantMenu->actions().size() > 1);
    const TExchangeRates rates = TExchangeRateTable::Instance().Rates();
    FillCurrencyListFromRates(FCurrency, rates);
    FRatesNote->setText(rates.Note);
    FRatesNote->setVisible(!rates.Note.isEmpty());

    // The free-documents project has no design of its own to compile, so a document given with it
    // is reported alone even when the caller did not ask for that.
    if (!FSingleDocument && Project && Project->ObjectId == eIdProjectFreeDocuments && Document)
        FSingleDocument = true;
    if (FSingleDocument) {
        // A single document takes no parameters from a separate board, so a board passed in is
        // dropped here.
        FPcbDocument = nullptr;
        FCompiledDocument = Document;
        FTitlePath = Document ? Document->FullPath() : QString();
    } else {
        // A project is reported from its flattened document, and FTitlePath becomes the project's
        // path. The names and folders of the data files and the proposed export are derived from
        // that path.
        FCompiledDocument = Project ? Project->FlattenedDocument() : nullptr;
        FTitlePath = Project ? Project->GetFullPath() : QString();
    }
    SetCaption();
    // The template history: the program's own templates, each once.
    QDir templates(ProgramFolder() + QStringLiteral("/Templates"));
    // Names that differ in case alone can stand side by side on some file systems; the first one
    // listed is kept.
    QStringList names;
    for (const QString& name :
         templates.entryList({QStringLiteral("*.xltx"), QStringLiteral("*.xlt")}, QDir::Files))
        if (!names.contains(name, Qt::CaseInsensitive)) names << name;
    FTemplate->addItems(names);
    // Adding items to an empty combo box selects the first one. Without clearing the index and the
    // text, a form without stored settings would start with a template nobody chose, and
    // WorkbookExport would use it.
    FTemplate->setCurrentIndex(-1);
    FTemplate->setEditText(QString());
    // Gives the model its components before any setting is read. Initialise collects again once
    // the check boxes hold their stored state, since they decide what is collected.
    CollectComponents();
}

TReportComponentsSetup_Form::~TReportComponentsSetup_Form() {
    // The members, with the memory table among them, are destroyed before the base class deletes
    // the child widgets. Clearing the pointer keeps the grid from holding a table that is already
    // gone during that time.
    FGrid->Table = nullptr;
}

// Returns the function that was in place, so a caller can put it back by a second call. The
// replacement holds for every form of the process, because the stored function is static.
TReportComponentsSetup_Form::TSaveDialog TReportComponentsSetup_Form::SetSaveDialog(TSaveDialog Dialog) {
    return std::exchange(SaveDialogSeam(), std::move(Dialog));
}

TReportComponentsSetup_Form::TSaveDialog TReportComponentsSetup_Form::SetOpenDialog(TSaveDialog Dialog) {
    return std::exchange(OpenDialogSeam(), std::move(Dialog));
}

// With the project /work/amp/amp.prj, the path /work/tpl/bom.xltx becomes "../tpl/bom.xltx".
// Without a project there is no folder to start from and the path is returned unchanged.
QString TReportComponentsSetup_Form::RelativeToProject(const QString& Path) const {
    return FProject ? QDir(QFileInfo(FProject->GetFullPath()).absolutePath()).relativeFilePath(Path) : Path;
}

// The reverse of RelativeToProject. Stored texts may use either slash, so "\" is turned into "/"
// first: for a project in /work/amp, "..\tpl\bom.xltx" gives /work/tpl/bom.xltx after the ".." has
// been resolved.
QString TReportComponentsSetup_Form::AbsoluteFromProject(const QString& Path) const {
    return FProject ? QDir::cleanPath(QFileInfo(FProject->GetFullPath())
                                          .absoluteDir()
                                          .absoluteFilePath(QString(Path).replace(u'\\', u'/')))
                    : Path;
}

void TReportComponentsSetup_Form::ChooseTemplateClick() {
    const QString resolved = TemplateFileName();
    // The dialog opens in the folder of the template now entered, or beside the project or
    // document when none is.
    const QString start = resolved.isEmpty() ? QFileInfo(FTitlePath).path() : QFileInfo(resolved).path();
    QString chosen =
        OpenDialogSeam()(QStringLiteral("Choose Template Filename For [") + FTitlePath + u']', start,
                         QStringLiteral("Microsoft Excel Workbooks and Templates (*.xlsx *.xltx);;All "
                                        "Files (*)"));
    // A cancelled dialog leaves the entered template as it was.
    if (chosen.isEmpty()) return;
    // A template of the program's folders or of the project's own is kept by its name alone.
    const QString folder = QDir::cleanPath(QFileInfo(chosen).absolutePath());
    const QStringList bare{QDir::cleanPath(ProgramFolder() + QStringLiteral("/Templates")),
                           QDir::cleanPath(ProgramFolder() + QStringLiteral("/System/Templates")),
                           QDir::cleanPath(QFileInfo(FTitlePath).absolutePath())};
    if (bare.contains(folder))
        chosen = QFileInfo(chosen).fileName();
    else if (FRelativeTemplate->isChecked() && FProject)
        chosen = RelativeToProject(chosen);
    // Setting the text is enough: TemplateFileName reads the edit text whenever an export starts,
    // and SaveSettings stores that same text.
    FTemplate->setEditText(chosen);
}

void TReportComponentsSetup_Form::BuildForm() {
    // Object names are not mere labels here: UpdateExportControls finds the Excel group by
    // "GroupBox_Excel", so renaming that one would leave the group enabled for the other formats.
    // The widgets are owned by their Qt parents.
    setObjectName(QStringLiteral("ReportComponentsSetup_Form"));
    setWindowTitle(QStringLiteral("Report Manager"));
    resize(980, 620);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* columns = new QWidget(splitter);
    columns->setObjectName(QStringLiteral("Panel_Columns"));
    auto* columnsLayout = new QVBoxLayout(columns);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    columnsLayout->addWidget(new QLabel(QStringLiteral("Grouped Columns"), columns));
    FGrouped = new TBomColumnList(columns);
    FGrouped->setObjectName(QStringLiteral("TLGroup"));
    columnsLayout->addWidget(FGrouped, 1);
    columnsLayout->addWidget(new QLabel(QStringLiteral("All Columns"), columns));
    FAll = new TBomColumnList(columns);
    FAll->setObjectName(QStringLiteral("TLAvail"));
    columnsLayout->addWidget(FAll, 3);
    auto* gridPanel = new QWidget(splitter);
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    FGrid = new TBomGrid(gridPanel);
    FGrid->setObjectName(QStringLiteral("MainGrid"));
    // The grid gets a plain pointer and the form keeps the table, which is why the destructor
    // takes the pointer back.
    FGrid->Table = FTable.get();
    FFilterBar = new TBomGridFilterBar(*FGrid, gridPanel);
    gridLayout->addWidget(FGrid, 1);
    gridLayout->addWidget(FFilterBar);
    splitter->addWidget(columns);
    splitter->addWidget(gridPanel);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 720});
    layout->addWidget(splitter, 1);

    // Both lists use the same handler. The captured list is the one the node is dropped on, while
    // Source is the one it came from; DropNode tells moving, grouping and ungrouping apart by
    // comparing the two.
    for (TBomColumnList* list : {FGrouped, FAll}) {
        list->OnDropNode = [this, list](TBomColumnList* Source, QTreeWidgetItem* Node,
                                        QTreeWidgetItem* Target) {
            return DropNode(Source, Node, list, Target);
        };
        // Column 2 holds the check state of a node. Writing texts and states from code also raises
        // itemChanged, so without the FLoading test, FillLists and ShowNodeChecked would set off
        // ShowNodeChecked for the nodes they are writing.
        connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Node, int Column) {
            if (Column == 2 && !FLoading) ShowNodeChecked(Node, Node->checkState(2) == Qt::Checked);
        });
    }

    auto* options = new QHBoxLayout;
    auto* exportBox = new QGroupBox(QStringLiteral("Export Options"), this);
    auto* exportLayout = new QVBoxLayout(exportBox);
    FFormat = new QComboBox(exportBox);
    FFormat->setObjectName(QStringLiteral("ComboBox_FileFormat"));
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QStringLiteral("&File Format"), exportBox));
    formatRow->addWidget(FFormat, 1);
    exportLayout->addLayout(formatRow);
    FAddToProject = new QCheckBox(QStringLiteral("&Add to Project"), exportBox);
    FAddToProject->setObjectName(QStringLiteral("CheckBox_AddToProject"));
    FOpenExported = new QCheckBox(QStringLiteral("&Open Exported"), exportBox);
    FOpenExported->setObjectName(QStringLiteral("CheckBox_OpenExported"));
    exportLayout->addWidget(FAddToProject);
    exportLayout->addWidget(FOpenExported);
    options->addWidget(exportBox);

    auto* excelBox = new QGroupBox(QStringLiteral("Excel Options"), this);
    excelBox->setObjectName(QStringLiteral("GroupBox_Excel"));
    auto* excelLayout = new QVBoxLayout(excelBox);
    FTemplate = new QComboBox(excelBox);
    FTemplate->setEditable(true);
    FTemplate->setInsertPolicy(QComboBox::NoInsert);
    FTemplate->setObjectName(QStringLiteral("Edit_Template"));
    FTemplate->setToolTip(QStringLiteral("Template examples can be found in Template folder."));
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(new QLabel(QStringLiteral("&Template"), excelBox));
    templateRow->addWidget(FTemplate, 1);
    auto* chooseTemplate = new QPushButton(QStringLiteral("..."), excelBox);
    chooseTemplate->setObjectName(QStringLiteral("Button_ChooseTemplate"));
    chooseTemplate->setFixedWidth(28);
    templateRow->addWidget(chooseTemplate);
    connect(chooseTemplate, &QPushButton::clicked, this, [this] { ChooseTemplateClick(); });
    excelLayout->addLayout(templateRow);
    FRelativeTemplate = new QCheckBox(QStringLiteral("R&elative Path to Template File"), excelBox);
    FRelativeTemplate->setObjectName(QStringLiteral("CheckBox_RelativePath"));
    excelLayout->addWidget(FRelativeTemplate);
    options->addWidget(excelBox);

    auto* supplierBox = new QGroupBox(QStringLiteral("Supplier Options"), this);
    auto* supplierLayout = new QVBoxLayout(supplierBox);
    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(new QLabel(QStringLiteral("Production Quantity"), supplierBox));
    FProductionQuantity = new QSpinBox(supplierBox);
    FProductionQuantity->setObjectName(QStringLiteral("SpinEdit_ProductionQuantity"));
    // The lower limit of 1 also covers stored settings, as the spin box brings a smaller value up
    // to it.
    FProductionQuantity->setRange(1, 100000000);
    quantityRow->addWidget(FProductionQuantity);
    FCurrency = new QComboBox(supplierBox);
    FCurrency->setObjectName(QStringLiteral("ComboBox_Currency"));
    FCurrency->setToolTip(QStringLiteral("Preferred Currency"));
    // This entry has to be at index 0. LoadSettings falls back to that index for a currency it
    // cannot find, and PricingOptions takes it as no preference.
    FCurrency->addItem(QStringLiteral("<none>"));
    quantityRow->addWidget(FCurrency);
    supplierLayout->addLayout(quantityRow);
    FRatesNote = new QLabel(supplierBox);
    FRatesNote->setObjectName(QStringLiteral("Label_ExchangeRates"));
    FRatesNote->setWordWrap(true);
    supplierLayout->addWidget(FRatesNote);
    FRoundUp =
        new QCheckBox(QStringLiteral("Round up Supplier Order Qty to cheaper price break"), supplierBox);
    FCachedPricing =
        new QCheckBox(QStringLiteral("Use cached pricing data in parameters if offline"), supplierBox);
    supplierLayout->addWidget(FRoundUp);
    supplierLayout->addWidget(FCachedPricing);
    // Where supplier links are priced from, or why they are not.
    auto* catalogueNote = new QLabel(SupplierPricingNote(), supplierBox);
    catalogueNote->setObjectName(QStringLiteral("Label_NoSupplierCatalogue"));
    catalogueNote->setWordWrap(true);
    supplierLayout->addWidget(catalogueNote);
    options->addWidget(supplierBox);

    auto* sources = new QVBoxLayout;
    FDatabase = new QCheckBox(QStringLiteral("Include Parameters From Database"), this);
    FDatabase->setObjectName(QStringLiteral("CheckBox_Database"));
    FPcb = new QCheckBox(QStringLiteral("Include Parameters From PCB"), this);
    FPcb->setObjectName(QStringLiteral("CheckBox_PCB"));
    sources->addWidget(FDatabase);
    sources->addWidget(FPcb);
    sources->addStretch();
    options->addLayout(sources);
    layout->addLayout(options);

    auto* bottom = new QHBoxLayout;
    FNotFitted = new QCheckBox(QStringLiteral("Include Not Fitted Components"), this);
    FNotFitted->setObjectName(QStringLiteral("CheckBox_NotFitted"));
    bottom->addWidget(FNotFitted);
    bottom->addStretch();
    auto* menuButton = new QPushButton(QStringLiteral("&Menu"), this);
    FExport = new QPushButton(QStringLiteral("&Export..."), this);
    FExport->setObjectName(QStringLiteral("Button_Export"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Button_OK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    for (QPushButton* b : {menuButton, FExport, ok, cancel})
        bottom->addWidget(b);
    layout->addLayout(bottom);

    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("PopupMenu"));
    connect(FMenu->addAction(QStringLiteral("Export...")), &QAction::triggered, this,
            [this] { Button_ExportClick(); });
    connect(FMenu->addAction(QStringLiteral("Report...")), &QAction::triggered, this,
            [this] { ReportClick(); });
    FMenu->addSeparator();
    FBestFit = FMenu->addAction(QStringLiteral("Column Best Fit"));
    FForceFit = FMenu->addAction(QStringLiteral("Force Columns to View"));
    FForceFit->setCheckable(true);
    FMenu->addSeparator();
    FChangePcb = FMenu->addAction(QStringLiteral("Change PCB Document"));
    // Left empty here; the constructor fills it once the form is built, as the entries depend on
    // the project.
    FVariantMenu = FMenu->addMenu(QStringLiteral("Change Variant"));
    connect(FBestFit, &QAction::triggered, this, [this] { FGrid->BestFit(); });
    // With automatic widths the columns follow the width of the view, so UpdateMenu disables the
    // best fit for as long as this is on.
    connect(FForceFit, &QAction::triggered, this, [this] {
        FGrid->AutoWidth = FForceFit->isChecked();
        FGrid->Refresh();
        UpdateMenu();
    });
    // The choice starts from the current board. A cancelled choice changes nothing, while an
    // accepted one collects the components again, because the board's parameters can bring other
    // columns.
    connect(FChangePcb, &QAction::triggered, this, [this] {
        TSourceDocument* chosen = FPcbDocument;
        if (ChooseBomPcbDocument(FProject, chosen)) {
            FPcbDocument = chosen;
            RebuildComponents();
        }
    });
    connect(menuButton, &QPushButton::clicked, this,
            [this, menuButton] { FMenu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height()))); });
    connect(FExport, &QPushButton::clicked, this, [this] { Button_ExportClick(); });
    // OK alone writes the settings into the configuration, and does so before the dialog closes,
    // while the size of the form and the state of its controls can still be read.
    connect(ok, &QPushButton::clicked, this, [this] {
        SaveSettings();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal is raised by the user and not by setChecked, so loading the settings does
    // not start a rebuild through these check boxes.
    connect(FDatabase, &QCheckBox::clicked, this, [this] { DatabaseClick(); });
    connect(FPcb, &QCheckBox::clicked, this, [this] { PcbClick(); });
    connect(FNotFitted, &QCheckBox::clicked, this, [this] { NotFittedClick(); });
    // This signal is raised by changes from code as well, which is wanted: the Excel options have
    // to follow the format no matter who selected it.
    connect(FFormat, &QComboBox::currentIndexChanged, this, [this] { UpdateExportControls(); });
    // Rewrites the entered text to match the new tick. A text that already has the wanted form is
    // left alone, so an absolute path is not resolved against the project a second time.
    connect(FRelativeTemplate, &QCheckBox::clicked, this, [this] {
        if (FLoading || !FProject) return;
        const QString text = FTemplate->currentText();
        if (FRelativeTemplate->isChecked() && !IsRelativeTemplatePath(text))
            FTemplate->setEditText(RelativeToProject(text));
        else if (!FRelativeTemplate->isChecked() && IsRelativeTemplatePath(text))
            FTemplate->setEditText(AbsoluteFromProject(text));
    });
    // The spin box and the currency list also report changes made by code. Without the guard,
    // LoadSettings would group and price the bill again for each value it sets.
    const auto regroup = [this] {
        if (!FLoading) Regroup();
    };
    connect(FProductionQuantity, &QSpinBox::valueChanged, this, regroup);
    connect(FCurrency, &QComboBox::currentIndexChanged, this, regroup);
    connect(FRoundUp, &QCheckBox::clicked, this, regroup);
    connect(FCachedPricing, &QCheckBox::clicked, this, regroup);
}

void TReportComponentsSetup_Form::SetCaption() {
    QString caption;
    // For a project the parts are added from the inside out, giving for example "Bill For Variant
    // [Lite] of Project [amp.prj] (No PCB Document Selected)". The text is more than a title: the
    // HTML export and the "Title" report field take it from the window, so a change here also
    // changes exported files.
    if (FSingleDocument && FDocument) {
        caption = GetDocumentKindDescription(FDocument->GetDocumentKind()) + QStringLiteral(" [") +
                  FDocument->FileName() + u']';
    } else if (FProject) {
        caption = QStringLiteral("Project [") + QFileInfo(FProject->GetFullPath()).fileName() + u']';
        caption += FPcb->isChecked() && FPcbDocument
                       ? QStringLiteral(" (PCB Document : ") + FPcbDocument->FileName() + u')'
                       : QStringLiteral(" (No PCB Document Selected)");
    }
    if (FProject && FProject->CurrentVariant())
        caption = QStringLiteral("Variant [") + FProject->CurrentVariant()->Description +
                  QStringLiteral("] of ") + caption;
    if (FOutput) caption = FOutput->Name + QStringLiteral(" For ") + caption;
    setWindowTitle(caption);
    // Looks the current variant up by identity and gives its index, or -1 for none, which is the
    // number carried by the "[No Variations]" entry.
    const int32_t current = [this] {
        for (int32_t i = 0; FProject && i < FProject->GetVariantCount(); ++i)
            if (FProject->GetVariant(i) == FProject->CurrentVariant()) return i;
        return -1;
    }();
    for (QAction* action : FVariantMenu->actions())
        action->setChecked(action->data().toInt() == current);
}

void TReportComponentsSetup_Form::CollectComponents() {
    // The model is given the options and the variations before it is told to collect. They are
    // read from the check boxes on each call, so a caller has to set the boxes first. The old
    // variations are cleared, since otherwise those of the previous variant would stay among the
    // new ones.
    FModel->IncludeParametersFromPcb = FPcb->isChecked();
    FModel->IncludeNotFittedComponents = FNotFitted->isChecked();
    FModel->IncludeParametersFromDatabase = FDatabase->isChecked();
    FModel->DatabaseOptionEnabled = FDatabase->isEnabled();
    FModel->Variations.clear();
    const InterfacePtr<IProject> project =
        FProject ? ModelObjectInterface<IProject>(FProject) : InterfacePtr<IProject>();
    // One document is collected through its own interface, with the variations of that document. A
    // project is collected from its flattened document, together with the chosen board.
    if (FSingleDocument) {
        if (FCompiledDocument)
            CollectDocumentComponentVariations(
                project.Get(), ModelObjectInterface<IDocument>(FCompiledDocument).Get(), FModel->Variations);
        FModel->CollectBomComponents(ModelObjectInterface<IDocument>(FCompiledDocument).Get(), true);
    } else {
        if (project) CollectFlattenedComponentVariations(project.Get(), FModel->Variations);
        FModel->CollectBomComponents(FProject, FCompiledDocument, FPcbDocument);
    }
}

QString TReportComponentsSetup_Form::Setting(const char* Name) const {
    // Empty both for a missing parameter and for one stored empty. Where the difference matters,
    // as in OrderDefault and for "General" in LoadSettings, the parameter itself is looked up.
    if (!FOutput) return QString();
    TParameter* parameter = FOutput->ParameterOwner().FindParameter(QLatin1String(Name));
    return parameter ? parameter->Value : QString();
}

void TReportComponentsSetup_Form::SetSetting(const char* Name, const QString& Value) {
    // A form opened without a configuration has nowhere to keep its settings, so they last as long
    // as the form does.
    if (!FOutput) return;
    TConnective& owner = FOutput->ParameterOwner();
    if (TParameter* parameter = owner.FindParameter(QLatin1String(Name)))
        parameter->Value = Value;
    else
        owner.AddParameter(QLatin1String(Name), Value);
}

QString TReportComponentsSetup_Form::OrderDefault(const char* Name) const {
    // A stored order wins even when it is empty: a user who removed all grouping gets an ungrouped
    // list again, not the grouping the predefined output proposes. The defaults apply to a
    // configuration that has no such parameter. A name other than the sort or group order is
    // answered with the visible order.
    if (FOutput && FOutput->ParameterOwner().FindParameter(QLatin1String(Name))) return Setting(Name);
    const TPredefinedOutput* output = FOutput ? FOutput->PredefinedOutput : nullptr;
    if (!output) return QString();
    const QString name = QLatin1String(Name);
    return name == QLatin1String("SortOrder")    ? output->SortOrder
           : name == QLatin1String("GroupOrder") ? output->GroupOrder
                                                 : output->VisibleOrder;
}

void TReportComponentsSetup_Form::Initialise() {
    // Has to run once after construction and before anything is shown or exported, because until
    // then the grid has no columns. The steps build on each other: the settings decide what is
    // collected, the collected components decide the columns, and the orders can be applied to
    // existing columns only.
    FLoading = true;
    FFormat->clear();
    // Format 2 is left out because it has the same text as 5, and two equal entries could not be
    // told apart. The list position therefore differs from the format number: position 2 is format
    // 3, and position 4 is format 5. The number travels as item data, and SelectedFormat reads it
    // from there.
    for (const int32_t index : {0, 1, 3, 4, 5, 6})
        FFormat->addItem(QLatin1String(cFormats[index].Text), index);
    SelectFormat(5);
    LoadSettings();
    // LoadSettings clears the flag when it ends, so it is set again for the remaining steps.
    FLoading = true;
    SetCaption();
    CollectComponents();
    // Tells the model that the database values do not belong to the components just collected.
    // They are read again before the columns are built, so that the columns can take them into
    // account.
    FModel->DatabaseValuesRead = false;
    if (FDatabase->isChecked()) FModel->ReadBomDatabaseParameters(*FUpdateManager);
    FModel->BuildBomColumns();
    BuildTableAndColumns();
    // FLoading is still set here, and DeriveAndApplyOrders restores it to that state; its closing
    // Regroup is a direct call and fills the grid all the same.
    DeriveAndApplyOrders(OrderDefault("SortOrder"), OrderDefault("VisibleOrder"), OrderDefault("GroupOrder"),
                         Setting("Filter"));
    UpdateMenu();
    // Without a current variant there are no parts left unfitted by one, so the option has nothing
    // to add.
    FNotFitted->setEnabled(FProject && FProject->CurrentVariant());
    FLoading = false;
}

void TReportComponentsSetup_Form::LoadSettings() {
    FLoading = true;
    // A configuration without "General" has not been saved by this form; the controls then keep
    // the state they were built with.
    if (FOutput && FOutput->ParameterOwner().FindParameter(QStringLiteral("General"))) {
        const QString general = Setting("General");
        const auto value = [&](const char* Name) {
            QString v;
            GetState_ParameterFromString(general, QLatin1String(Name), v);
            return v;
        };
        const auto flag = [&](const char* Name) { return SameAscii(value(Name), QStringLiteral("True")); };
        FOpenExported->setChecked(flag("OpenExported"));
        FAddToProject->setChecked(flag("AddToProject"));
        FForceFit->setChecked(flag("ForceFit"));
        FNotFitted->setChecked(flag("NotFitted"));
        // Ticked only when the constructor left the box enabled, so a configuration made where a
        // database was present does not claim one here.
        FDatabase->setChecked(flag("Database") && FDatabase->isEnabled());
        FPcb->setChecked(flag("IncludePCBData"));
        // Remembers the wish to open the result apart from the box itself, because
        // UpdateExportControls may untick and disable the box at the end of this method.
        FOpenExportedState = FOpenExported->isChecked();
        FTemplate->setEditText(value("TemplateFilename"));
        bool ok = false;
        // Text that is missing or not a number gives format 5. A number without an entry in the
        // list is settled by SelectFormat.
        const int32_t mode = value("BatchMode").toInt(&ok);
        SelectFormat(ok ? mode : 5);
        // Missing sizes read as 0, and showEvent then leaves the built-in size.
        FFormWidth = value("FormWidth").toInt();
        FFormHeight = value("FormHeight").toInt();
        const int32_t quantity = value("SupplierProdQty").toInt(&ok);
        FProductionQuantity->setValue(ok ? quantity : 1);
        FRoundUp->setChecked(flag("SupplierAutoQty"));
        FCachedPricing->setChecked(flag("SupplierUseCachedPricing"));
        const QString currency = value("SupplierCurrency");
        // A currency that is no longer in the rates falls back to index 0, which stands for no
        // preference.
        int found = 0;
        for (int i = 0; i < FCurrency->count(); ++i)
            if (FCurrency->itemText(i).compare(currency, Qt::CaseInsensitive) == 0) found = i;
        FCurrency->setCurrentIndex(found);
    }
    // For a single document the box states a fact and cannot be changed: it is ticked when the
    // document is itself a board.
    if (FSingleDocument) {
        FPcb->setChecked(FDocument && FDocument->ObjectId == eIdDocumentPCB);
        FPcb->setEnabled(false);
    } else {
        // Three cases for a project. Without a board the option is off and disabled; with boards
        // but none chosen it is off yet can be clicked, and PcbClick then asks for one; with a
        // chosen board the stored flag stands, or the option is turned on for a new configuration.
        bool hasPcb = false;
        if (FProject)
            for (TSourceDocument* document : FProject->LogicalDocuments())
                if (document && document->ObjectId == eIdDocumentPCB) hasPcb = true;
        if (!hasPcb) {
            FPcb->setChecked(false);
            FPcb->setEnabled(false);
        } else if (!FPcbDocument) {
            FPcb->setChecked(false);
        } else if (!FOutput || !FOutput->ParameterOwner().FindParameter(QStringLiteral("General"))) {
            // A new configuration with the board chosen for it includes the board's parameters.
            FPcb->setChecked(true);
        }
    }
    UpdateImageColumns();
    // The tick is not stored. It is derived from the template text, so the two cannot disagree
    // after loading; an empty text counts as not relative.
    FRelativeTemplate->setChecked(!FTemplate->currentText().isEmpty() &&
                                  IsRelativeTemplatePath(FTemplate->currentText()));
    FGrid->AutoWidth = FForceFit->isChecked();
    // Has to be known before UpdateExportControls, which allows opening an exported workbook only
    // when a provider was found, that is, for a number above 0.
    ExcelProviderIndex = DetectExcelAutomationProvider();
    UpdateExportControls();
    FLoading = false;
}

void TReportComponentsSetup_Form::UpdateImageColumns() {
    // The source column of the lists would read "Normal" throughout when neither the database nor
    // the board adds parameters, so it is hidden then.
    const bool show = FDatabase->isChecked() || FPcb->isChecked();
    FGrouped->setColumnHidden(0, !show);
    FAll->setColumnHidden(0, !show);
}

int32_t TReportComponentsSetup_Form::SelectedFormat() const {
    // While the list is being refilled there is no current entry; 5 is the same fallback that
    // BomExportFormat uses.
    return FFormat->currentIndex() < 0 ? 5 : FFormat->currentData().toInt();
}

void TReportComponentsSetup_Form::SelectFormat(int32_t Index) {
    // A stored 2 is taken over as 5, the entry that stands for both. A number without an entry,
    // such as 9, selects the first entry, which is CSV.
    if (Index == 2) Index = 5;
    const int item = FFormat->findData(Index);
    FFormat->setCurrentIndex(item >= 0 ? item : 0);
}

void TReportComponentsSetup_Form::UpdateExportControls() {
    const bool workbook = IsWorkbookFormat(SelectedFormat());
    for (QWidget* w : {static_cast<QWidget*>(FTemplate), static_cast<QWidget*>(FRelativeTemplate)})
        w->setEnabled(workbook);
    if (QWidget* box = findChild<QWidget*>(QStringLiteral("GroupBox_Excel"))) box->setEnabled(workbook);
    // The option to open the result is withheld only when the format is a workbook and no provider
    // was found to show it.
    const bool enable = !workbook || ExcelProviderIndex > 0;
    // Needed to keep the remembered tick. Going from one disabled state to another, say between
    // two workbook choices without a provider, would otherwise store the box's forced "off" as the
    // user's wish, and going back to CSV could no longer restore it.
    if (enable == FOpenExported->isEnabled()) return;
    if (!enable) {
        FOpenExportedState = FOpenExported->isChecked();
        FOpenExported->setChecked(false);
    } else {
        FOpenExported->setChecked(FOpenExportedState);
    }
    FOpenExported->setEnabled(enable);
}

void TReportComponentsSetup_Form::UpdateMenu() {
    FBestFit->setEnabled(!FForceFit->isChecked());
    // Changing the board makes sense with at least two boards in the project, in a project report
    // that includes the board's parameters.
    int32_t pcbCount = 0;
    if (FProject)
        for (TSourceDocument* document : FProject->LogicalDocuments())
            if (document && document->ObjectId == eIdDocumentPCB) ++pcbCount;
    FChangePcb->setEnabled(!FSingleDocument && FPcb->isChecked() && pcbCount > 1);
}

void TReportComponentsSetup_Form::BuildTableAndColumns() {
    // Replaces the table's fields and the grid's columns by those of the model. The old sorting
    // and widths are lost in this, so RebuildComponents takes them as strings beforehand. The
    // table is closed while its field definitions change and opened again at the end.
    FieldList.clear();
    FTable->Close();
    FTable->FieldDefs.clear();
    FGrid->Columns.clear();
    FGrid->ClearSorting();
    QStringList fields;
    for (const auto& column : FModel->Columns()) {
        TFieldDef def;
        def.Name = column->Name;
        // Kinds 2 and 3 become numbers, so that the table holds values and not texts for them; the
        // other kinds are kept as text. Regroup converts by the same two numbers, and the two
        // places have to agree.
        def.DataType = column->Kind == 2 ? ftInteger : column->Kind == 3 ? ftFloat : ftString;
        def.Size = 1026;
        FTable->FieldDefs.push_back(def);
        TBomGridColumn grid;
        grid.Caption = column->Name;
        // Field numbers start at 1: the definition was appended just above, so the first column
        // gets 1. They stay valid when the grid's columns are reordered later, because the order
        // of the table does not change.
        grid.FieldNo = int32_t(FTable->FieldDefs.size());
        grid.Kind = column->Kind;
        grid.Width = 100;
        for (const char* name : cShownAtBuild)
            if (column->Name == QLatin1String(name)) grid.Visible = true;
        fields << QStringLiteral("Field=") + column->Name + u'~' + grid.TypeName();
        column->GridColumn = int32_t(FGrid->Columns.size());
        FGrid->Columns.push_back(grid);
    }
    FieldList = fields.join(u'|');
    FTable->Open();
}

QString TReportComponentsSetup_Form::CurrentSortString() const {
    // Goes by the order in which the sorting applies, not by the position of the columns: sorting
    // by Comment and then by Designator downwards gives "Comment=Up|Designator=Down". An entry of
    // the sort order whose column is not sorted is left out.
    QStringList entries;
    for (const QString& caption : FGrid->SortOrder)
        for (const TBomGridColumn& column : FGrid->Columns)
            if (column.Caption == caption && column.Sort)
                entries << caption + u'=' +
                               (column.Sort == 1 ? QStringLiteral("Up") : QStringLiteral("Down"));
    return entries.join(u'|');
}

QString TReportComponentsSetup_Form::CurrentVisibleString() const {
    // The columns as they stand from left to right with their widths, such as
    // "Comment=120|Quantity=60". Position and width are thus restored from one string.
    QStringList entries;
    for (const TBomGridColumn* column : FGrid->VisibleColumns())
        entries << column->Caption + u'=' + QString::number(column->Width);
    return entries.join(u'|');
}

QString TReportComponentsSetup_Form::CurrentGroupString() const {
    // The "=True" merely gives the entry the shape of the other order strings; reading takes the
    // name and ignores the value.
    QStringList entries;
    for (const QString& caption : FGrid->GroupColumns)
        entries << caption + QStringLiteral("=True");
    return entries.join(u'|');
}

void TReportComponentsSetup_Form::DeriveAndApplyOrders(const QString& Sort, const QString& Visible,
                                                       const QString& Group, const QString& FilterHex) {
    // Applies the order strings, whether stored, default or just taken from the grid. The previous
    // flag is restored and not simply cleared, since Initialise calls this while it is still
    // loading.
    const bool wasLoading = FLoading;
    FLoading = true;
    FGrid->ClearSorting();
    // Entries are applied from first to last, so the first name is the leading sort key. An entry
    // with another direction than "Up" or "Down" is passed over.
    for (const auto& [name, direction] : OrderEntries(Sort)) {
        if (SameAscii(direction, QStringLiteral("Up")))
            FGrid->SetSort(name, 1, true);
        else if (SameAscii(direction, QStringLiteral("Down")))
            FGrid->SetSort(name, 2, true);
    }
    // The named columns come first in the order of the text and the others follow hidden. With the
    // columns A, B, C, D and the text "C=80|A=0", the result is C with width 80, A with its width
    // kept because 0 is not usable, then B and D.
    std::vector<TBomGridColumn> ordered;
    std::vector<bool> placed(FGrid->Columns.size(), false);
    for (TBomGridColumn& column : FGrid->Columns)
        column.Visible = false;
    const auto indexOf = [&](const QString& Name) {
        for (size_t i = 0; i < FGrid->Columns.size(); ++i)
            if (SameAscii(FGrid->Columns[i].Caption, Name)) return int(i);
        return -1;
    };
    if (!Visible.isEmpty()) {
        for (const auto& [name, width] : OrderEntries(Visible)) {
            const int i = indexOf(name);
            // A name without a column belongs, for example, to a database parameter that is not
            // included now. A second entry of a name is skipped as well, since otherwise the
            // column would stand in the grid twice.
            if (i < 0 || placed[size_t(i)]) continue;
            placed[size_t(i)] = true;
            TBomGridColumn column = FGrid->Columns[size_t(i)];
            column.Visible = true;
            bool ok = false;
            const int w = width.toInt(&ok);
            if (ok && w > 0) column.Width = w;
            ordered.push_back(column);
        }
    } else {
        // An empty text means that no order is known. The default columns are shown without being
        // marked as placed, so they keep the order of the model and not that of the name list.
        for (const char* name : cDefaultVisible) {
            const int i = indexOf(QLatin1String(name));
            if (i >= 0) FGrid->Columns[size_t(i)].Visible = true;
        }
    }
    for (size_t i = 0; i < FGrid->Columns.size(); ++i)
        if (!placed[i]) ordered.push_back(FGrid->Columns[i]);
    // Pointers into the old column list end here; what follows looks the columns up again.
    FGrid->Columns = std::move(ordered);
    // The model's columns remember their place in the grid, and those numbers went stale with the
    // new order.
    for (const auto& column : FModel->Columns())
        for (size_t i = 0; i < FGrid->Columns.size(); ++i)
            if (FGrid->Columns[i].Caption == column->Name) column->GridColumn = int32_t(i);

    // Grouping is kept as captions in the column's own spelling, and each once, because the
    // captions are later compared exactly.
    FGrid->GroupColumns.clear();
    for (const auto& [name, value] : OrderEntries(Group))
        if (const TBomGridColumn* column = FGrid->FindColumn(name))
            if (!FGrid->GroupColumns.contains(column->Caption)) FGrid->GroupColumns << column->Caption;

    // The filter travels as the hexadecimal text of its stream, the form SaveSettings stores. An
    // empty text gives a filter without conditions.
    FGrid->Filter = FilterHex.isEmpty()
                        ? TBomGridFilter()
                        : TBomGridFilter::LoadFromStream(QByteArray::fromHex(FilterHex.toLatin1()));
    FFilterBar->ShowFilter();
    FillLists();
    // Restored ahead of Regroup, which fills the grid as the last step, when the columns, grouping
    // and filter are all in place.
    FLoading = wasLoading;
    Regroup();
}

void TReportComponentsSetup_Form::FillLists() {
    // Clearing and filling the lists raises itemChanged for the new nodes. The flag keeps those
    // from being taken as clicks, and is put back to what the caller had.
    const bool wasLoading = FLoading;
    FLoading = true;
    const auto sourceOf = [this](const QString& Caption) {
        for (const auto& column : FModel->Columns())
            if (column->Name == Caption) return column->Source;
        return uint8_t(TBomParameter::eSourceNormal);
    };
    const auto fill = [&](TBomColumnList* List, const QStringList& Captions) {
        // Deletes the nodes of the list. Whoever calls FillLists must not use a node afterwards,
        // which is why DropNode copies the captions first.
        List->clear();
        for (const QString& caption : Captions) {
            const TBomGridColumn* column = FGrid->FindColumn(caption);
            // A caption without a column gets no node, as there would be nothing to show or hide.
            if (!column) continue;
            auto* node = new QTreeWidgetItem(
                List, {SourceText(sourceOf(caption)), caption, TrueFalse(column->Visible)});
            node->setFlags((node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) &
                           ~Qt::ItemIsEditable);
            node->setCheckState(2, column->Visible ? Qt::Checked : Qt::Unchecked);
        }
    };
    QStringList all;
    for (const TBomGridColumn& column : FGrid->Columns)
        all << column.Caption;
    fill(FGrouped, FGrid->GroupColumns);
    fill(FAll, all);
    FLoading = wasLoading;
}

TBomPricingOptions TReportComponentsSetup_Form::PricingOptions() const {
    TBomPricingOptions options;
    options.UseDatabase = FModel->UseDatabase();
    options.RoundUp = FRoundUp->isChecked();
    const QString currency = FCurrency->currentText();
    // An empty preferred currency stands for no preference. The index is tested as well as the
    // text, so a list without a selection counts as none too.
    options.PreferredCurrency =
        FCurrency->currentIndex() <= 0 || currency == QLatin1String("<none>") ? QString() : currency;
    options.ProductionQuantity = FProductionQuantity->value();
    options.UseCachedPricing = FCachedPricing->isChecked();
    return options;
}

void TReportComponentsSetup_Form::Regroup() {
    // Brings the lines, prices and rows up to date after a change of grouping or pricing. The
    // components and columns are taken as they are; when those change, RebuildComponents is
    // needed. Grouping comes before pricing, because pricing works on the lines that grouping
    // makes.
    FModel->GroupedColumns = FGrid->GroupColumns;
    FModel->GroupBomComponents();
    const TBomPricingOptions pricing = PricingOptions();
    for (const auto& line : FModel->Lines())
        FModel->PriceBomLine(line.get(), pricing);
    // Rows in line order, each value kept by its column's kind.
    FTable->Close();
    // The whole bill is appended again on each call, so the table has to be without rows at this
    // point; otherwise the lines of the previous call would appear beside the new ones.
    FTable->Open();
    const bool useDatabase = FModel->UseDatabase();
    for (const auto& line : FModel->Lines()) {
        FTable->Append();
        for (const auto& column : FModel->Columns()) {
            const QString text = FModel->GetBomLineValue(line.get(), column->Name, useDatabase);
            // A field without a value stays unset, which in a number column keeps an unknown
            // quantity or price apart from 0.
            if (text.isEmpty()) continue;
            const int32_t field = FTable->FieldNo(column->Name);
            if (field <= 0) continue;
            if (column->Kind == 2 || column->Kind == 3) {
                // These texts take the place of a number that is awaited or does not exist. The
                // field is left unset; once an answer arrives, the callback given to the supplier
                // answers runs Regroup again.
                if (text == QLatin1String(cBomLoading) || (column->Kind == 3 && text == QLatin1String("NAN")))
                    continue;
                // Read with "." whatever the locale: the texts are the model's own.
                bool ok = false;
                if (column->Kind == 2) {
                    const int64_t value = text.trimmed().toLongLong(&ok);
                    if (ok) FTable->SetFieldValue(field, QVariant::fromValue<int32_t>(int32_t(value)));
                } else {
                    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
                    if (ok) FTable->SetFieldValue(field, value);
                }
            } else {
                FTable->SetFieldValue(field, text);
            }
        }
    }
    FGrid->Refresh();
}

void TReportComponentsSetup_Form::RebuildComponents() {
    // Taken before anything else, because building the columns clears the grid's sorting and
    // replaces its columns. The strings have the form of the stored settings, so unsaved
    // arrangements of the user survive a change of source or variant.
    const QString sort = CurrentSortString(), visible = CurrentVisibleString(), group = CurrentGroupString();
    const QString filter = QString::fromLatin1(FGrid->Filter.SaveToStream().toHex());
    SetCaption();
    CollectComponents();
    FModel->DatabaseValuesRead = false;
    if (FDatabase->isChecked()) FModel->ReadBomDatabaseParameters(*FUpdateManager);
    FModel->BuildBomColumns();
    BuildTableAndColumns();
    UpdateImageColumns();
    // Columns that are gone are skipped by name, and new ones are added hidden at the end.
    // Removing the database parameters, for example, keeps the order of the remaining columns.
    // Regroup runs at the end of this call.
    DeriveAndApplyOrders(sort, visible, group, filter);
    UpdateMenu();
    FNotFitted->setEnabled(FProject && FProject->CurrentVariant());
}

void TReportComponentsSetup_Form::DatabaseClick() {
    if (FLoading) return;
    const THourGlass busy;
    RebuildComponents();
}

void TReportComponentsSetup_Form::PcbClick() {
    if (FLoading) return;
    // The board's parameters need a board. When the choice is cancelled the tick is taken back, so
    // that the box does not promise parameters that nothing supplies; the components are then left
    // as they were.
    if (FPcb->isChecked() && !FPcbDocument) {
        TSourceDocument* chosen = nullptr;
        if (!ChooseBomPcbDocument(FProject, chosen) || !chosen) {
            FLoading = true;
            FPcb->setChecked(false);
            FLoading = false;
            return;
        }
        FPcbDocument = chosen;
    }
    RebuildComponents();
    UpdateImageColumns();
}

void TReportComponentsSetup_Form::NotFittedClick() {
    if (FLoading) return;
    RebuildComponents();
    // With the unfitted parts included, the column that tells them apart is brought to the front.
    // Unticking leaves the arrangement as the rebuild restored it.
    if (!FNotFitted->isChecked() || !FGrid->FindColumn(QStringLiteral("Fitted"))) return;
    QString group = CurrentGroupString();
    // The column joins a grouping that exists but does not start one, so an ungrouped list stays
    // ungrouped. If it was grouped by already, the later entry is ignored.
    if (!group.isEmpty()) group = QStringLiteral("Fitted=True|") + group;
    // The value "True" stands where a width is expected. It is not a number, so the column keeps
    // its width, and a later entry of the same name is skipped as already placed.
    DeriveAndApplyOrders(QStringLiteral("Fitted=Up|") + CurrentSortString(),
                         QStringLiteral("Fitted=True|") + CurrentVisibleString(), group,
                         QString::fromLatin1(FGrid->Filter.SaveToStream().toHex()));
}

void TReportComponentsSetup_Form::ChangeVariant(int32_t Tag) {
    if (!FProject) return;
    // -1 comes from the "[No Variations]" entry and clears the variant. The variant is set on the
    // project itself, and must be set before the rebuild, which reads the variations from there.
    FProject->SetCurrentVariant(Tag < 0 ? nullptr : FProject->GetVariant(Tag));
    RebuildComponents();
}

void TReportComponentsSetup_Form::ShowNodeChecked(QTreeWidgetItem* Node, bool Shown) {
    if (!Node) return;
    TBomGridColumn* column = FGrid->FindColumn(Node->text(1));
    if (!column) return;
    // Visibility does not take part in grouping or pricing, so a refresh of the grid is enough and
    // no Regroup follows.
    column->Visible = Shown;
    // Both lists show the new state; their nodes stay, as the check came from one of them.
    const bool wasLoading = FLoading;
    // Writing the state below raises itemChanged again, this time from code. The flag stops the
    // second round.
    FLoading = true;
    for (TBomColumnList* list : {FGrouped, FAll})
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* node = list->topLevelItem(i); node->text(1) == column->Caption) {
                node->setText(2, TrueFalse(Shown));
                node->setCheckState(2, Shown ? Qt::Checked : Qt::Unchecked);
            }
    FLoading = wasLoading;
    FGrid->Refresh();
}

bool TReportComponentsSetup_Form::DropNode(TBomColumnList* Source, QTreeWidgetItem* Node,
                                           TBomColumnList* TargetList, QTreeWidgetItem* Target) {
    if (!Source || !Node || !TargetList) return false;
    // Copied, because FillLists deletes the nodes before this method is done.
    const QString caption = Node->text(1);
    const QString before = Target ? Target->text(1) : QString();
    // The last remaining column cannot be dragged out of the full list.
    if (Source == FAll && FAll->topLevelItemCount() <= 1) return false;
    if (Source == TargetList) {
        if (Target == Node) return false;
        if (TargetList == FGrouped) {
            // The caption is removed first and the target looked up afterwards, so the index fits
            // the shortened list. Dropping A on C in A, B, C leaves B, C; C is at 1, and the
            // result is B, A, C. A drop on empty space goes to the end.
            FGrid->GroupColumns.removeAll(caption);
            const int at = before.isEmpty() ? -1 : FGrid->GroupColumns.indexOf(before);
            FGrid->GroupColumns.insert(at < 0 ? FGrid->GroupColumns.size() : at, caption);
            FillLists();
            Regroup();
        } else {
            // The grid's columns take the list's new order.
            auto& columns = FGrid->Columns;
            const auto from = std::find_if(columns.begin(), columns.end(),
                                           [&](const TBomGridColumn& c) { return c.Caption == caption; });
            if (from == columns.end()) return false;
            // A copy is needed, as erasing destroys the element. The target is searched after that
            // because erasing also invalidates iterators behind the erased place. Reordering
            // leaves the grouping as it is, so the grid is refreshed without a Regroup.
            TBomGridColumn moved = *from;
            columns.erase(from);
            const auto to = std::find_if(columns.begin(), columns.end(),
                                         [&](const TBomGridColumn& c) { return c.Caption == before; });
            columns.insert(before.isEmpty() ? columns.end() : to, moved);
            FillLists();
            FGrid->Refresh();
        }
        return true;
    }
    if (TargetList == FGrouped) {
        // A column can be grouped by once; dropping it again from the full list is refused.
        if (FGrid->GroupColumns.contains(caption)) return false;
        const int at = before.isEmpty() ? -1 : FGrid->GroupColumns.indexOf(before);
        FGrid->GroupColumns.insert(at < 0 ? FGrid->GroupColumns.size() : at, caption);
    } else {
        // Dropping a grouped column on the full list ends its grouping. The place of the drop
        // plays no part, and the column keeps its position in the grid.
        FGrid->GroupColumns.removeAll(caption);
    }
    FillLists();
    Regroup();
    return true;
}

void TReportComponentsSetup_Form::showEvent(QShowEvent* Event) {
    TServerDialog::showEvent(Event);
    // The stored size is applied when the form appears, so a silent run does not need it. Both
    // values have to be above 0, since missing or unreadable ones load as 0.
    if (FFormWidth > 0 && FFormHeight > 0) resize(FFormWidth, FFormHeight);
}

// ---- the data file

QString TReportComponentsSetup_Form::ExportDataText() {
    // Builds the text that the template export and the report read: the parameter line, then one
    // line per record. The header and the rows use this same list of columns, which keeps the
    // values under their names.
    const auto visible = FGrid->VisibleColumns();
    QStringList head;
    for (const TBomGridColumn* column : visible)
        head << QStringLiteral("Field=") + EncodeBomDataText(column->Caption) + u'~' + column->TypeName() +
                    u'~' + EncodeBomDataText(column->Caption) + u'~' + QString::number(column->Width);
    QString line = head.join(u'|');
    QStringList names;
    // The first value of a name wins, without regard to case. As the form's own fields are added
    // first, a project parameter called "title" does not replace the window title.
    const auto add = [&](const QString& Name, const QString& Value) {
        if (names.contains(Name, Qt::CaseInsensitive)) return;
        names << Name;
        line += QStringLiteral("|ReportField=") + EncodeBomDataText(Name) + u'~' + EncodeBomDataText(Value);
    };
    TProjectVariant* variant = FProject ? FProject->CurrentVariant() : nullptr;
    add(QStringLiteral("Currency"), FCurrency->currentText());
    add(QStringLiteral("ProductionQuantity"), QString::number(FProductionQuantity->value()));
    add(QStringLiteral("ProjectFileName"),
        FProject ? QFileInfo(FProject->GetFullPath()).fileName() : QString());
    add(QStringLiteral("ProjectFullPath"), FProject ? FProject->GetFullPath() : QString());
    add(QStringLiteral("Title"), windowTitle());
    add(QStringLiteral("TotalQuantity"), QString::number(FModel->GetBomTotalQuantity()));
    // The clock is read once, so that the separate time and the combined date and time cannot
    // differ within one file.
    const QString time = GetCurrentTimeString(), date = GetCurrentDateString();
    add(QStringLiteral("ReportTime"), time);
    add(QStringLiteral("ReportDate"), date);
    add(QStringLiteral("ReportDateTime"), date + u' ' + time);
    add(QStringLiteral("OutputName"), FOutput ? FOutput->Name : QString());
    add(QStringLiteral("OutputType"),
        FOutput && FOutput->PredefinedOutput ? FOutput->PredefinedOutput->Name : QString());
    add(QStringLiteral("GeneratorName"), FOutput ? FOutput->GetGeneratorName() : QString());
    add(QStringLiteral("GeneratorDescription"),
        FOutput && FOutput->PredefinedOutput && FOutput->PredefinedOutput->Module
            ? FOutput->PredefinedOutput->Module->Description
            : QString());
    add(QStringLiteral("VariantName"), variant ? variant->Description : QStringLiteral("None"));
    // A missing owner adds nothing, so the calls below need no tests of their own.
    const auto addParameters = [&](TConnective* Owner) {
        for (int32_t i = 0; Owner && i < Owner->ParameterCount(); ++i)
            if (TParameter* p = Owner->Parameter(i)) add(p->Name, p->Value);
    };
    // The order is one of precedence: a parameter set on the variant hides one of the same name on
    // the project, which in turn hides those of the documents. For a single document, its own
    // parameters come before the project's.
    if (FSingleDocument) {
        addParameters(FDocument);
        addParameters(FProject);
    } else {
        addParameters(variant);
        addParameters(FProject);
        if (FProject) addParameters(FProject->TopLevelLogicalDocument);
        addParameters(FCompiledDocument);
    }
    if (FSingleDocument && FDocument) {
        add(QStringLiteral("DataSourceFileName"), FDocument->FileName());
        add(QStringLiteral("DataSourceFullPath"), FDocument->FullPath());
    } else if (FProject) {
        add(QStringLiteral("DataSourceFileName"), QFileInfo(FProject->GetFullPath()).fileName());
        add(QStringLiteral("DataSourceFullPath"), FProject->GetFullPath());
        if (FPcbDocument) {
            add(QStringLiteral("PCBDataSourceFileName"), FPcbDocument->FileName());
            add(QStringLiteral("PCBDataSourceFullPath"), FPcbDocument->FullPath());
        }
    }
    QStringList lines{line};
    // The cells hold the text the grid displays, not the raw values of the table. Each is encoded,
    // since a "|" in a comment would otherwise split the cell and push the later values one column
    // to the right.
    for (const int32_t record : FGrid->LeafRecords()) {
        QStringList cells;
        for (const TBomGridColumn* column : visible)
            cells << EncodeBomDataText(FGrid->DisplayText(record, *column));
        lines << cells.join(u'|');
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// ---- exports

QString TReportComponentsSetup_Form::TemplateFileName() const {
    // Turns the entered text into a path. A bare name is looked for in the program's templates
    // first; if it is not there, it is taken as relative to the project like other relative texts.
    // The result may name a file that does not exist, which WorkbookExport tests.
    const QString text = FTemplate->currentText().trimmed();
    if (text.isEmpty()) return QString();
    if (!text.contains(u'/') && !text.contains(u'\\')) {
        const QString own = ProgramFolder() + QStringLiteral("/Templates/") + text;
        if (QFileInfo::exists(own)) return own;
    }
    if (IsRelativeTemplatePath(text) && FProject) return AbsoluteFromProject(text);
    return text;
}

bool TReportComponentsSetup_Form::WorkbookExport(const QString& Target, const QString& SheetName) {
    const THourGlass busy;
    const QString templateFile = TemplateFileName();
    // A template that cannot be found is no failure: the export goes on below and writes the grid
    // without one.
    if (!templateFile.isEmpty() && QFileInfo::exists(templateFile)) {
        // The data goes through a file beside the project or document: for /work/amp/amp.prj it is
        // /work/amp/amp.Dat. The file is rewritten by each export with a template and stays there
        // afterwards.
        const QString dataFile = QFileInfo(FTitlePath).path() + u'/' +
                                 QFileInfo(FTitlePath).completeBaseName() + QStringLiteral(".Dat");
        try {
            SaveFileAtomically(dataFile, ExportDataText().toUtf8());
            // With a provider the template is filled by it; without one the spreadsheet preview
            // does the work. A false result is handed on without a message here, because declining
            // a protected template also gives false.
            const bool done = ExcelProviderIndex > 0
                                  ? ExportToExcelUsingTemplate(templateFile, dataFile, Target, UsedRanges,
                                                               ExcelProviderIndex)
                                  : RunSpreadsheetPreview(templateFile, dataFile, false, Target);
            return done;
        } catch (const Exception&) {
            ShowError(QStringLiteral("Failed to create Excel file \r\r") + Target +
                      QStringLiteral("\r\r(The file may be open in Excel.)"));
            return false;
        }
    }
    try {
        // Writes the grid as it stands. The provider number is raised to at least 2, so that 0,
        // which means none was found, still names one: 0 and 1 become 2, while 3 stays 3.
        ExportGridToExcel(FGrid->ExportSource(), Target, SheetName, UsedRanges,
                          std::max(ExcelProviderIndex, 2));
    } catch (const Exception&) {
        ShowError(QStringLiteral("Failed to create Excel file \r\r") + Target +
                  QStringLiteral("\r\r(The file may be open in Excel.)"));
        return false;
    }
    return true;
}

bool TReportComponentsSetup_Form::ExportFormatInto(const QString& Temporary, const QString& Final,
                                                   int32_t Format) {
    // Writes to the temporary path, but takes titles and companion names from the final one, as
    // the temporary name would otherwise turn up inside the file. Text, HTML and XML exports
    // return true unless they raise; the two workbook cases can return false.
    switch (Format) {
    case 0:
        FGrid->ExportText(Temporary, u',');
        return true;
    case 1:
        FGrid->ExportText(Temporary, u'\t');
        return true;
    case 3:
        FGrid->ExportHtml(Temporary, windowTitle());
        return true;
    case 4: {
        // The XML text refers to its stylesheet by bare name, so that the pair can be moved
        // together. The stylesheet is therefore written beside the final file: for out/bill.xml it
        // is out/bill.xsl.
        const QFileInfo final(Final);
        const QString styleSheet = final.path() + u'/' + final.completeBaseName() + QStringLiteral(".xsl");
        FGrid->ExportXml(Temporary, styleSheet, final.completeBaseName() + QStringLiteral(".xsl"));
        return true;
    }
    case 6: {
        // A PDF is made from a workbook, so that it looks like the Excel export, template
        // included. The workbook is an intermediate file.
        const QString workbook = TemporaryFile(QStringLiteral(".xlsx"));
        // Its destructor deletes the intermediate workbook on every way out, including a failed
        // export and an exception.
        struct TRemove {
            QString Path;
            ~TRemove() { QFile::remove(Path); }
        } remove{workbook};
        if (!WorkbookExport(workbook, QFileInfo(Final).completeBaseName())) return false;
        // Has to come before publishing, as the pages are painted from the saved workbook and long
        // texts are to be wrapped there.
        FitBomWorkbook(workbook, UsedRanges);
        return PublishWorkbookToPdf(workbook, Temporary);
    }
    default:
        return WorkbookExport(Temporary, QFileInfo(Final).completeBaseName());
    }
}

bool TReportComponentsSetup_Form::ExportToFile(const QString& FileName, int32_t Format, bool WithBackups) {
    // The common way of all file exports: write to a temporary file, put it in place, then do the
    // optional follow-up steps. An existing target is not touched until the new content is
    // complete.
    if (Format == 2) Format = 5;
    try {
        // Written beside the target and renamed over it once complete: a temporary folder on
        // another file system could not be renamed onto it.
        TAtomicFile writing(FileName);
        // The exporters open the path themselves, so the handle held here is given up first; the
        // object remains for its name.
        writing.ReleaseHandle();
        // The replaced files go into the workspace's document backups; the XML export writes its
        // stylesheet beside the target while it runs, the target itself only once it is complete.
        const QFileInfo target(FileName);
        // The stylesheet is written straight to its final place during the export, so its backup
        // cannot wait until the export has succeeded, unlike that of the target.
        if (WithBackups && Format == 4)
            BackupFileBeforeOverwrite(target.path() + u'/' + target.completeBaseName() +
                                      QStringLiteral(".xsl"));
        if (!ExportFormatInto(writing.TemporaryPath(), FileName, Format)) return false;
        // Made at the last moment, so a failed export does not leave a backup of a file that was
        // not replaced.
        if (WithBackups) BackupFileBeforeOverwrite(FileName);
        if (!CopyFileWithOwnershipCheck(writing.TemporaryPath(), FileName))
            return ShowExportFailure(FileName);
    } catch (const std::exception& e) {
        return ShowExportFailure(FileName, QString::fromUtf8(e.what()));
    }
    // Reached only when the file is in place. An XML export adds its stylesheet to the project
    // too, as the one is of little use without the other.
    if (FAddToProject->isChecked() && FProject) {
        FProject->EnsureGeneratedDocument(FileName);
        if (Format == 4)
            FProject->EnsureGeneratedDocument(QFileInfo(FileName).path() + u'/' +
                                              QFileInfo(FileName).completeBaseName() +
                                              QStringLiteral(".xsl"));
    }
    // A disabled box is not followed, even if ticked: it is disabled when there is no provider for
    // a workbook.
    if (FOpenExported->isChecked() && FOpenExported->isEnabled()) BomShellOpen(FileName);
    return true;
}

QString TReportComponentsSetup_Form::OutputFolderForExport() {
    QString folder = FProject ? FProject->GetOutputPath() : QFileInfo(FTitlePath).path();
    if (!folder.endsWith(u'/')) folder += u'/';
    // The stamp becomes part of the folder name: "out/" loses its slash and becomes "out", a
    // space, the stamp and "/". Hence the slash has to be ensured before.
    if (FProject && FProject->TimestampOutput)
        folder = folder.chopped(1) + u' ' + GetDateAndTimeStamp() + u'/';
    // Created before the dialog opens, so that the proposed folder exists even if the user then
    // cancels.
    QDir().mkpath(folder);
    return folder;
}

void TReportComponentsSetup_Form::Button_ExportClick() {
    // The format comes from the form. The extension the user types in the dialog does not change
    // it: "bill.csv" chosen with the HTML format still receives HTML.
    const int32_t format = SelectedFormat();
    const TBomExportFormat& f = BomExportFormat(format);
    FLastOutputFolder = OutputFolderForExport();
    const QString proposed =
        FLastOutputFolder + QFileInfo(FTitlePath).completeBaseName() + QLatin1String(f.Extension);
    const QString chosen =
        SaveDialogSeam()(QStringLiteral("Export For [") + FTitlePath + u']', proposed,
                         DialogNameFilters(QLatin1String(f.Text) + u'|' + QLatin1String(f.Pattern) +
                                           QStringLiteral("|All Files (*)|*"))
                             .join(QStringLiteral(";;")));
    if (chosen.isEmpty()) return;
    ExportToFile(chosen, format, true);
}

void TReportComponentsSetup_Form::ReportClick() {
    // The same data text as for a template, but under ".txt", so the two uses do not overwrite
    // each other's file. An existing text file of that name beside the project is replaced.
    const QString dataFile = QFileInfo(FTitlePath).path() + u'/' + QFileInfo(FTitlePath).completeBaseName() +
                             QStringLiteral(".txt");
    try {
        SaveFileAtomically(dataFile, ExportDataText().toUtf8());
    } catch (const Exception&) {
        ShowExportFailure(dataFile);
        return;
    }
    ::RunInkhollow(FTitlePath, QString(), dataFile);
}

QString TReportComponentsSetup_Form::SilentFileName() {
    // Picks the target without asking. An empty result means that the folder could not be made,
    // and GenerateSilently gives up on it.
    const int32_t format = SelectedFormat();
    const QString extension = QLatin1String(BomExportFormat(format).Extension);
    TOutputGroup* group = FOutput ? FOutput->Group : nullptr;
    auto* medium = group ? dynamic_cast<TOutputMedium_GeneratedFiles*>(group->TargetMedium()) : nullptr;
    QString folder;
    if (medium) {
        // While a release runs, the path given to the output group takes the place of the medium's
        // own, so that the files end up with the release.
        folder = ReleaseManager().IsRunning() && !group->OutputPath.isEmpty()
                     ? group->OutputPath
                     : medium->Settings.GetAbsoluteOutputPath();
        if (!folder.endsWith(u'/')) folder += u'/';
        if (medium->Settings.SeparateFolderForEachOutput) {
            folder += QStringLiteral("Reports/");
            if (!QDir().mkpath(folder)) return QString();
        }
    } else {
        folder = FProject ? FProject->GetOutputPath() : QFileInfo(FTitlePath).path();
        if (!folder.endsWith(u'/')) folder += u'/';
    }
    // With this setting the output's name alone makes the file name; the format's extension is
    // added when the name brings none. The name may contain folders, which is why the path is
    // created after joining.
    if (medium && medium->Settings.UseOutputName) {
        QString name = folder + (FOutput ? FOutput->Name : QStringLiteral("BOM"));
        if (QFileInfo(name).suffix().isEmpty()) name += extension;
        QDir().mkpath(QFileInfo(name).path());
        return name;
    }
    // Otherwise the name joins the output and its source. Output "Bill", project amp.prj and
    // variant "Lite/EU" give "Bill-amp(Lite_EU).xlsx", so that the files of several variants can
    // lie side by side.
    QString base = QFileInfo(FTitlePath).fileName();
    if (FProject && FProject->CurrentVariant())
        base = QFileInfo(FTitlePath).completeBaseName() + u'(' +
               FileNameSafe(FProject->CurrentVariant()->Description) + u')';
    else
        base = QFileInfo(FTitlePath).completeBaseName();
    return folder + (FOutput ? FOutput->Name : QStringLiteral("BOM")) + u'-' + base + extension;
}

bool TReportComponentsSetup_Form::GenerateSilently() {
    const QString file = SilentFileName();
    if (file.isEmpty()) return false;
    QDir().mkpath(QFileInfo(file).path());
    // ExportToFile follows these two boxes, which express what the user wants in the dialog. They
    // are turned off for the run and put back before the result is looked at, so a failed export
    // restores them as well.
    const bool openExported = FOpenExported->isChecked();
    const bool addToProject = FAddToProject->isChecked();
    FOpenExported->setChecked(false);
    FAddToProject->setChecked(false);
    const bool done = ExportToFile(file, SelectedFormat(), false);
    FOpenExported->setChecked(openExported);
    FAddToProject->setChecked(addToProject);
    if (!done) return false;
    if (TOutputGroup* group = FOutput ? FOutput->Group : nullptr) {
        // The group is told of the file once it exists. Whether it is opened depends on the
        // medium's setting, and during a release it is left closed.
        GenerationCallback(group->UserDataHandle(), eNotifyFinishedGeneratingFile, file.toUtf8().constData());
        auto* medium = dynamic_cast<TOutputMedium_GeneratedFiles*>(group->TargetMedium());
        if (medium && medium->Settings.OpenOutputs && !ReleaseManager().IsRunning()) BomShellOpen(file);
    }
    return true;
}

bool TReportComponentsSetup_Form::GenerateWorkbook(QString& FileName) {
    try {
        // On success the file passes to the caller, who has to delete it. FileName is set at the
        // very end, so after a failure it still holds what the caller put there.
        const QString file = TemporaryFile(QStringLiteral(".xlsx"));
        if (!WorkbookExport(file, QStringLiteral("BOM Sheet"))) {
            QFile::remove(file);
            return false;
        }
        FitBomWorkbook(file, UsedRanges);
        FileName = file;
        return true;
    } catch (const Exception& e) {
        ShowError(QStringLiteral("Failed to generate BOM Excel Workbook: \r\n") + e.Message());
        return false;
    }
}

void TReportComponentsSetup_Form::SaveSettings() {
    // Written even when no board is chosen. The empty parameter is what lets SavedPcbDocument tell
    // "saved without a board" from "not saved yet".
    SetSetting("PCBDocument",
               FPcbDocument ? QStringLiteral("FileName=") + FPcbDocument->FileName() : QString());
    SetSetting("Filter", QString::fromLatin1(FGrid->Filter.SaveToStream().toHex()));
    SetSetting("SortOrder", CurrentSortString());
    SetSetting("GroupOrder", CurrentGroupString());
    SetSetting("VisibleOrder", CurrentVisibleString());
    if (FOutput)
        FOutput->VariantName =
            FProject && FProject->CurrentVariant() ? FProject->CurrentVariant()->Description : QString();
    // One string of "name=value" entries joined by "|", read back by name in LoadSettings. The
    // names have to match there, whereas the order of the entries does not matter.
    const QStringList general{
        QStringLiteral("OpenExported=") + TrueFalse(FOpenExported->isChecked()),
        QStringLiteral("AddToProject=") + TrueFalse(FAddToProject->isChecked()),
        QStringLiteral("ForceFit=") + TrueFalse(FForceFit->isChecked()),
        QStringLiteral("NotFitted=") + TrueFalse(FNotFitted->isChecked()),
        QStringLiteral("Database=") + TrueFalse(FDatabase->isChecked()),
        QStringLiteral("IncludePCBData=") + TrueFalse(FPcb->isChecked()),
        QStringLiteral("ShowExportOptions=True"),
        QStringLiteral("TemplateFilename=") + FTemplate->currentText(),
        QStringLiteral("BatchMode=") + QString::number(SelectedFormat()),
        QStringLiteral("FormWidth=") + QString::number(width()),
        QStringLiteral("FormHeight=") + QString::number(height()),
        QStringLiteral("SupplierProdQty=") + QString::number(FProductionQuantity->value()),
        QStringLiteral("SupplierAutoQty=") + TrueFalse(FRoundUp->isChecked()),
        QStringLiteral("SupplierUseCachedPricing=") + TrueFalse(FCachedPricing->isChecked()),
        QStringLiteral("SupplierCurrency=") + FCurrency->currentText(),
    };
    SetSetting("General", general.join(u'|'));
    // The configuration belongs to the project, so without this mark the project would not count
    // as changed and closing it could lose the settings.
    if (FProject) FProject->SetModified();
}

// ---- entry points

namespace {

// The PCB document the configuration names; a configuration that was never saved names
// none yet and takes the project's first board, so that a new bill of materials is the
// board's. One saved without a board keeps none.
TSourceDocument* SavedPcbDocument(TProject* Project, TOutputConfiguration* Output) {
    if (!Project || !Output) return nullptr;
    TParameter* parameter = Output->ParameterOwner().FindParameter(QStringLiteral("PCBDocument"));
    if (!parameter) {
        for (TSourceDocument* document : Project->LogicalDocuments())
            if (document && document->ObjectId == eIdDocumentPCB) return document;
        return nullptr;
    }
    QString name;
    // The parameter exists but names no board, so the choice of having none is kept.
    if (!GetState_ParameterFromString(parameter->Value, QStringLiteral("FileName"), name) || name.isEmpty())
        return nullptr;
    // The board is found by its file name among the project's present documents, and it has to be
    // a board still. One that was removed or renamed gives none, and LoadSettings then turns its
    // parameters off.
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (document && document->ObjectId == eIdDocumentPCB && SameAscii(document->FileName(), name))
            return document;
    return nullptr;
}

} // namespace

bool ShowBomReportManager(TProject* Project, TOutputConfiguration* Output, TSourceDocument* Document,
                          bool Silent, bool SingleDocument) {
    if (!Project) return false;
    TReportComponentsSetup_Form form(Project, Silent, SingleDocument,
                                     SingleDocument ? nullptr : SavedPcbDocument(Project, Output), Document,
                                     Output);
    // Has to precede both ways of use, as the constructor leaves the grid without columns. A
    // single document goes without a board, which is why none is looked up for it above.
    form.Initialise();
    if (Silent) {
        form.GenerateSilently();
        return true;
    }
    // Cancelling or closing the dialog returns false, and the configuration's settings are then as
    // before.
    return form.ShowModal() == mrOk;
}

bool ShowBomReportManager(TProject* Project, TOutputConfiguration* Output, bool Silent) {
    return ShowBomReportManager(Project, Output, nullptr, Silent, false);
}

bool GenerateBomWorkbook(TProject* Project, TOutputConfiguration* Output, TSourceDocument* Document,
                         QString& FileName, bool SingleDocument) {
    if (!Project) return false;
    // The form is created silent, so it does not wait for supplier answers in the background and
    // does not appear.
    TReportComponentsSetup_Form form(Project, true, SingleDocument,
                                     SingleDocument ? nullptr : SavedPcbDocument(Project, Output), Document,
                                     Output);
    form.Initialise();
    return form.GenerateWorkbook(FileName);
}

// Turns on wrapping in the used range of the active sheet and drops the fixed row heights there,
// since a row kept at its old height would hide the wrapped lines. Cells outside the range keep
// their look.
void FitBomWorkbook(const QString& FileName, const TUsedRowsColumnsList& UsedRanges) {
    try {
        std::unique_ptr<TWorkbook> book = TWorkbook::Load(FileName);
        const int32_t active = book->ActiveSheet;
        // The ranges are held per sheet by the same index as the workbook's sheets, so the active
        // index is tested against both lists; a range list left empty by the export ends here.
        if (active < 0 || size_t(active) >= UsedRanges.size() || size_t(active) >= book->Sheets.size())
            return;
        const TUsedRowsColumns& used = UsedRanges[size_t(active)];
        if (!used.HasData) return;
        TWorkbookSheet& sheet = *book->Sheets[size_t(active)];
        for (int32_t r = used.FirstRow; r <= used.LastRow; ++r) {
            sheet.RowHeights.erase(r);
            for (int32_t c = used.FirstColumn; c <= used.LastColumn; ++c) {
                TWorkbookCell& cell = sheet.CellAt(r, c);
                // A copy of the style is changed and then registered under its own index. Styles
                // are shared between cells, so changing the stored one would also wrap cells
                // outside the range.
                TWorkbookStyle style = book->Style(cell.Style);
                style.WrapText = true;
                cell.Style = book->StyleIndex(style);
            }
        }
        book->Save(FileName);
    } catch (const Exception&) {
        // Fitting is cosmetic: a workbook it cannot read is left as it is.
    }
}

bool PublishWorkbookToPdf(const QString& WorkbookFile, const QString& PdfFile) {
    // The workbook is loaded before the writer is made, so an unreadable one returns false without
    // a PDF having been started.
    std::unique_ptr<TWorkbook> book;
    try {
        book = TWorkbook::Load(WorkbookFile);
    } catch (const Exception&) {
        return false;
    }
    QPdfWriter writer(PdfFile);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    writer.setTitle(QFileInfo(WorkbookFile).completeBaseName());
    return book->Paint(writer);
}

namespace {

// Every setting of the run is the Report Manager's own; what the run passes is recorded only
// so that the calls succeed.
class TBomOutputGenerator : public TInterfacedObject<IOutputGeneratorDefault> {
public:
    // Keeps a plain pointer to the configuration, which it does not own. The pointer may be null;
    // the dialog and the run both test it.
    explicit TBomOutputGenerator(TOutputConfiguration* Output)
        : FOutput(Output) {}
    void Initialize(TOutputNotifyProc, int32_t, const InterfacePtr<IProject>&, const QString&,
                    const QString& DocumentPath) override {
        // The path is the one thing kept from here. RunGenerator uses it to find the document of a
        // free-documents project.
        FDocumentPath = DocumentPath;
    }
    void SetCancelCallbacks(TAllowCancelProc, TCheckCancelledProc) override {}
    void SetPageOptionsToDefault(TPageOptionsRecord&) override {}
    void ParameterTransferBegin() override {}
    void ParameterTransferEnd() override {}
    void ClearParameters() override { FParameters.clear(); }
    void AddParameter(const QString& Value) override { FParameters << Value; }
    int32_t GetParameterCount() override { return int32_t(FParameters.size()); }
    // An index beyond the list gives an empty text, as QStringList::value does, where plain
    // indexing would not allow it.
    QString GetParameterValue(int32_t Index) override { return FParameters.value(Index); }
    void SetOpenOutputs(WordBool) override {}
    WordBool GetOpenOutputs() override { return 0; }
    void SetAddToProject(WordBool) override {}
    WordBool GetAddToProject() override { return 0; }
    void SetOutputMediumType(const QString&) override {}
    void SetExplicitTargetFileName(const QString&) override {}
    QString GetExplicitTargetFileName() override { return QString(); }
    void SetOutputPath(const QString&) override {}
    QString GetDocumentPath() override { return FDocumentPath; }
    void SetDocumentPath(const QString& Value) override { FDocumentPath = Value; }
    QString GetName() override { return QStringLiteral("BOM"); }
    WordBool RunPropertiesForm() override {
        // A WordBool is true as -1, with all bits set, which is the convention of automation
        // interfaces.
        return FOutput && ShowBomReportManager(FOutput->GetProject(), FOutput, nullptr, false, false) ? -1
                                                                                                      : 0;
    }
    WordBool RunGenerator() override {
        TProject* project = FOutput ? FOutput->GetProject() : nullptr;
        if (!project) return 0;
        // In the free-documents project each document is reported by itself, so the path picks it.
        // For a real project no document is looked up, and the form reports the project as a
        // whole.
        TSourceDocument* document =
            project->IsFreeDocumentsProject() ? project->FindDocumentByPath(FDocumentPath) : nullptr;
        TReportComponentsSetup_Form form(project, true, document != nullptr, nullptr, document, FOutput);
        form.Initialise();
        return form.GenerateSilently() ? -1 : 0;
    }

private:
    TOutputConfiguration* FOutput;
    QString FDocumentPath;
    QStringList FParameters;
};

// What was installed before this module, kept so that RemoveBomOutputGenerator can put it back.
TBomGeneratorFactory gPreviousBomFactory;
TBomSheetWriter gPreviousSheetWriter;

// BOM Print's workbook: the project's bill of materials as this report writes it.
QString WriteBomSheet(const InterfacePtr<IProject>& Project, const QString&, QString& Problem) {
    // Returns the path of a temporary workbook, or an empty text with the reason in Problem. The
    // caller passes an interface, so the workspace's own project object is found by its path; a
    // project that is not open there cannot be reported.
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* project =
        Project && workspace ? workspace->FindProjectByPath(Project->DM_ProjectFullPath()) : nullptr;
    if (!project) {
        Problem = QStringLiteral("BOM Print has no pages: its project is not open in the workspace");
        return QString();
    }
    // The bill of materials lists the compiled design's parts.
    project->StartCompile(3, nullptr);
    QString file;
    // No configuration is passed, so the stored arrangements play no part: the default columns are
    // written, without grouping, filter or board.
    if (!GenerateBomWorkbook(project, nullptr, nullptr, file, false)) {
        Problem = QStringLiteral("BOM Print has no pages: the bill of materials of %1 could not be written")
                      .arg(project->GetProjectFileName());
        return QString();
    }
    return file;
}

} // namespace

void InstallBomOutputGenerator() {
    // To be called once and matched by one RemoveBomOutputGenerator. A second call in between
    // would record this module's own functions as the previous ones, and the real predecessors
    // would be lost.
    gPreviousBomFactory = SetBomGeneratorFactory([](TOutputConfiguration* Output) {
        return InterfacePtr<IOutputGenerator>(new TBomOutputGenerator(Output));
    });
    gPreviousSheetWriter = SetBomSheetWriter(WriteBomSheet);
}

void RemoveBomOutputGenerator() {
    // The saved functions are moved out, so they can be given back once; a further call needs a
    // new installation before it.
    SetBomGeneratorFactory(std::move(gPreviousBomFactory));
    SetBomSheetWriter(std::move(gPreviousSheetWriter));
}

} // namespace atlasdesk
