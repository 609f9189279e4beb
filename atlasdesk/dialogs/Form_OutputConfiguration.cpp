/*
 * Shows a project's output configurations as a grid of groups and their members, and previews,
 * generates or sets up the focused one. Rows hold pointers to the project's own objects, so edits
 * reach the project without a separate confirmation of the form. TOutputRows fills the grid and
 * finds the object behind a row, while the form turns the focused configuration's capabilities
 * into button captions and passes the clicks on. Commands lend the configuration a document path
 * through OpenBracket, and TBracket puts the old one back on leaving. FormFill has to run between
 * construction and showing.
 */
#include "atlasdesk/dialogs/Form_OutputConfiguration.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/OutputRun.h"
#include "atlasdesk/printing/Form_PageSetup.h"
#include "atlasdesk/printing/Form_Printer.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// Holds the pointer behind a row, next to the image number under Qt::UserRole. A top-level row
// stores a TOutputGroup and a child row a TOutputConfiguration, so the row's depth decides which
// type to cast to.
constexpr int cRowRole = Qt::UserRole + 1;
// The whole project and one document, as the compile takes them.
constexpr int32_t cCompileProject = 3;
constexpr int32_t cCompileDocument = 1;

// These texts are also the state of a default cell: ApplyDefaults looks for "True" and the click
// handler for "False", so the spelling must stay the same in all three places.
QString Flag(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// Puts the configuration's document path back however the command ends.
struct TBracket {
    // Built as {Output, OpenBracket(Output)}: OpenBracket changes the path and returns the former
    // one, which lands in Kept. The configuration is not owned and must outlive the bracket.
    TOutputConfiguration& Output;
    QString Kept;
    ~TBracket() { Output.DocumentPath = Kept; }
};

} // namespace

// ---- rows

TOutputRows::TOutputRows(TProject& AProject, QTreeWidget& AGrid, bool APrintableOnly)
    : Project(AProject)
    , Grid(AGrid)
    , PrintableOnly(APrintableOnly) {
    // Read once, when the rows are made; a later change of focus is not noticed. Without a
    // workspace the path stays empty and OpenBracket goes on to the first document.
    if (IProjectWorkspace* workspace = ProjectWorkspace())
        FocusedDocumentPath = workspace->FocusedDocumentPath();
}

// The one test for printing: the default tick, the page setup and the printer dialog all depend on
// it.
bool TOutputRows::IsPrintable(const TOutputConfiguration& Output) {
    return Output.HasCapability(eOutputCanGenerateMetaPages);
}

// Empty Groups stands for every group kind. The rows point into the project, so the grid has to be
// filled again after a group or configuration is removed.
void TOutputRows::Fill(const std::set<int32_t>& Groups) {
    // Painting is held back until the rows are complete and sorted.
    Grid.setUpdatesEnabled(false);
    Grid.clear();
    for (int32_t kind = 0; kind < cOutputGroupKindCount; ++kind) {
        if (!Groups.empty() && !Groups.count(kind)) continue;
        TOutputGroup* group = Project.Outputs().GetOutputGroup(kind);
        if (!group || group->OutputerCount() == 0) continue;
        std::vector<TOutputConfiguration*> shown;
        for (int32_t i = 0; i < group->OutputerCount(); ++i)
            if (!PrintableOnly || IsPrintable(*group->Outputer(i))) shown.push_back(group->Outputer(i));
        // A group whose members were all filtered out gets no heading row.
        if (shown.empty()) continue;
        auto* groupRow = new QTreeWidgetItem(&Grid, {OutputGroupKindName(kind) + QStringLiteral(" Outputs")});
        groupRow->setData(0, cRowRole, QVariant::fromValue<void*>(group));
        groupRow->setData(0, Qt::UserRole, 67); // image
        for (int c = 0; c < Grid.columnCount(); ++c) {
            groupRow->setBackground(c, QColor(128, 128, 128));
            groupRow->setForeground(c, Qt::white);
        }
        for (TOutputConfiguration* output : shown) {
            const bool printable = IsPrintable(*output);
            // Such an output covers the project and not one document, so its "Supports" cell reads
            // "Project" instead of a document kind. A printable report is not counted here and
            // shows its document kind.
            const bool projectLevel = !printable && output->PredefinedOutput &&
                                      (output->PredefinedOutput->Category == eOutputCategory_Netlist ||
                                       output->PredefinedOutput->Category == eOutputCategory_Report);
            auto* row = new QTreeWidgetItem(groupRow);
            row->setText(eColumnDescription,
                         output->PredefinedOutput ? output->PredefinedOutput->Description : output->Name);
            row->setText(eColumnSupports, !PrintableOnly && projectLevel ? QStringLiteral("Project")
                                                                         : output->GetDocumentKind());
            row->setData(0, Qt::UserRole, printable ? 49 : projectLevel && !PrintableOnly ? 60 : 0);
            // Only a printing configuration's default cell is painted.
            if (printable) row->setText(eColumnDefaultPrint, Flag(output->IsDefault));
            row->setData(0, cRowRole, QVariant::fromValue<void*>(output));
        }
    }
    // The groups in their order, the configurations of each by description.
    for (int g = 0; g < Grid.topLevelItemCount(); ++g)
        Grid.topLevelItem(g)->sortChildren(eColumnDescription, Qt::AscendingOrder);
    Grid.expandAll();
    Grid.setUpdatesEnabled(true);
}

// Gives null for a null row and for a group row, whose pointer has another type. Callers may
// therefore pass whatever row the grid hands them.
TOutputConfiguration* TOutputRows::ConfigurationOf(const QTreeWidgetItem* Row) const {
    if (!Row || !Row->parent()) return nullptr;
    return static_cast<TOutputConfiguration*>(Row->data(0, cRowRole).value<void*>());
}

// Works for both levels: a group row holds its group directly, a child row reaches it through its
// configuration.
TOutputGroup* TOutputRows::GroupOf(const QTreeWidgetItem* Row) const {
    if (!Row) return nullptr;
    if (!Row->parent()) return static_cast<TOutputGroup*>(Row->data(0, cRowRole).value<void*>());
    const TOutputConfiguration* output = ConfigurationOf(Row);
    return output ? output->Group : nullptr;
}

// Null when nothing or a group row is focused, so callers have to check.
TOutputConfiguration* TOutputRows::Focused() const {
    return ConfigurationOf(Grid.currentItem());
}

// Works like radio buttons among the printable rows of one document kind, across the groups. With
// three such rows at True, False, False, ticking the third gives False, False, True, and rows of
// other kinds keep their text. Just the cells change; ApplyDefaults writes them to the
// configurations.
void TOutputRows::TickDefault(QTreeWidgetItem* Row) {
    const TOutputConfiguration* edited = ConfigurationOf(Row);
    if (!edited) return;
    for (int g = 0; g < Grid.topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = Grid.topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* row = group->child(i);
            TOutputConfiguration* output = ConfigurationOf(row);
            if (!output || !IsPrintable(*output) || row == Row) continue;
            if (output->GetDocumentKind().compare(edited->GetDocumentKind(), Qt::CaseInsensitive) != 0)
                continue;
            row->setText(eColumnDefaultPrint, Flag(false));
        }
    }
    Row->setText(eColumnDefaultPrint, Flag(true));
}

// Rows that cannot print are skipped, because their cell is blank and would be read as False.
void TOutputRows::ApplyDefaults() {
    for (int g = 0; g < Grid.topLevelItemCount(); ++g)
        for (int i = 0; i < Grid.topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem* row = Grid.topLevelItem(g)->child(i);
            if (TOutputConfiguration* output = ConfigurationOf(row); output && IsPrintable(*output))
                output->IsDefault = row->text(eColumnDefaultPrint) == QLatin1String("True");
        }
}

// Changes Output although the method is const, and returns the path to put back, so the result
// belongs in a TBracket. A path already set is kept. If neither the focused document nor a first
// document serves, the path stays empty.
QString TOutputRows::OpenBracket(TOutputConfiguration& Output) const {
    const QString kept = Output.DocumentPath;
    if (!Output.DocumentPath.isEmpty()) return kept;
    // The focused document serves only an output of its kind: a sheet's print with the board
    // focused prints the project's first sheet, not an empty board page.
    if (!FocusedDocumentPath.isEmpty() &&
        DocumentKindMatches(GetDocumentKindOfFile(FocusedDocumentPath), Output.GetDocumentKind()))
        Output.DocumentPath = FocusedDocumentPath;
    else if (TSourceDocument* first = Output.FindFirstDocument())
        Output.DocumentPath = first->FullPath();
    return kept;
}

// True only when the properties dialog was confirmed; Button_ConfigureClick marks the project as
// modified by it.
bool TOutputRows::Configure(TOutputConfiguration& Output) {
    const TBracket bracket{Output, OpenBracket(Output)};
    // A report or netlist gets the whole project compiled before its generation begins; other
    // outputs skip this.
    if (Output.HasCapability(eOutputCanGenerateReport) || Output.HasCapability(eOutputCanGenerateNetlist))
        Project.StartCompile(cCompileProject, nullptr);
    const bool opened = Output.BeginGeneration();
    // Hands the result of BeginGeneration back to EndGeneration, also when it was false. Declared
    // after the bracket and so destroyed before it: generation ends while the lent document path
    // is still in place.
    struct TEnd {
        TOutputConfiguration& O;
        bool Opened;
        ~TEnd() { O.EndGeneration(Opened); }
    } end{Output, opened};
    return Output.HasCapability(eOutputCanPropertiesForm) && Output.EditProperties();
}

// An output that cannot print returns false without a dialog.
bool TOutputRows::PageSetup(TOutputConfiguration& Output, bool CopyToSelected) {
    if (!IsPrintable(Output)) return false;
    const TBracket bracket{Output, OpenBracket(Output)};
    const int32_t action = ShowPageSetupDialog(Output, ePageSetup_Print | ePageSetup_Preview |
                                                           ePageSetup_PrinterSetup | ePageSetup_Advanced);
    switch (action) {
    case ePageSetupAction_Close:
        if (CopyToSelected) {
            // The page options travel as one parameter string. Selected group rows yield null and
            // are passed over, as is Output itself.
            const QString options = Output.PageOptions.SaveToParameterString();
            for (QTreeWidgetItem* row : Grid.selectedItems())
                if (TOutputConfiguration* other = ConfigurationOf(row); other && other != &Output) {
                    other->PageOptions.LoadFromParameterString(options);
                    other->PageOptionsSet = true;
                }
        }
        break;
    case ePageSetupAction_Print:
        // The pages are built after the print dialog is confirmed and before they are printed; on
        // Cancel neither happens.
        if (Output.Group && ShowPrintDialog(*Output.Group, ePrintDialog_All, &Output.PageOptions)) {
            Output.BuildPages();
            Output.PrintPages();
        }
        break;
    case ePageSetupAction_Preview:
        Output.ShowPrintPreview();
        break;
    case ePageSetupAction_Advanced:
        // Opens a second bracket inside this one. If a path is already lent, the inner bracket
        // keeps and restores that one, and the outer one then restores the original.
        Configure(Output);
        break;
    default:
        break;
    }
    // Anything but None counts as a change, so choosing Print or Preview in the dialog also makes
    // the caller mark the project as modified.
    return action != ePageSetupAction_None;
}

// ---- the form

TProjectOutputForm::TProjectOutputForm(TProject& AProject, const std::set<int32_t>& AGroups, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FProject(AProject)
    , FGroups(AGroups) {
    setObjectName(QStringLiteral("ProjectOutputForm"));
    setWindowTitle(QStringLiteral("Project Outputs"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    MainGrid = new QTreeWidget(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setColumnCount(4);
    MainGrid->setHeaderLabels({QStringLiteral("Output Description"), QStringLiteral("Supports"),
                               QStringLiteral("Default Print"), QStringLiteral("Enabled")});
    MainGrid->setColumnHidden(TOutputRows::eColumnEnabled, true);
    MainGrid->setColumnWidth(0, 300);
    MainGrid->setRootIsDecorated(true);
    layout->addWidget(MainGrid, 1);
    auto* buttons = new QHBoxLayout;
    // Makes a button, stores it in the form's field and adds it to the row, so the order of the
    // calls is the order on screen. The "No ..." captions last until RefreshButtons sets others.
    const auto button = [&](QPushButton*& Field, const char* Name, const QString& Caption) {
        Field = new QPushButton(Caption, this);
        Field->setObjectName(QLatin1String(Name));
        buttons->addWidget(Field);
    };
    button(Button_Preview, "Button_Preview", QStringLiteral("No Preview"));
    button(Button_Generate, "Button_Generate", QStringLiteral("No Output"));
    button(Button_Configure, "Button_Configure", QStringLiteral("No Configure"));
    button(Button_PageSetup, "Button_PageSetup", QStringLiteral("No Page Setup"));
    button(Button_SetupPrinter, "Button_SetupPrinter", QStringLiteral("No Setup Printer"));
    button(Button_Delete, "Button_Delete", QStringLiteral("&Delete"));
    // What the button would remove is not decided: it stays out of sight.
    Button_Delete->hide();
    buttons->addStretch(1);
    button(Button_Close, "Button_Close", QStringLiteral("Close"));
    Button_Close->setDefault(true);
    layout->addLayout(buttons);
    // Must exist before the grid sends a signal, as the handlers below use it without a check.
    Rows = std::make_unique<TOutputRows>(FProject, *MainGrid, false);
    connect(MainGrid, &QTreeWidget::currentItemChanged, this, [this] { RefreshButtons(); });
    connect(MainGrid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Row, int Column) {
        // A default can only be replaced, never unticked.
        TOutputConfiguration* output = Rows->ConfigurationOf(Row);
        if (Column != TOutputRows::eColumnDefaultPrint || !output || !TOutputRows::IsPrintable(*output) ||
            Row->text(Column) != QLatin1String("False"))
            return;
        Rows->TickDefault(Row);
        // The form changes the configurations at once.
        Rows->ApplyDefaults();
    });
    connect(Button_Preview, &QPushButton::clicked, this, [this] { GenerateOrPreview(true); });
    connect(Button_Generate, &QPushButton::clicked, this, [this] { GenerateOrPreview(false); });
    connect(Button_Configure, &QPushButton::clicked, this, [this] { Button_ConfigureClick(); });
    connect(Button_PageSetup, &QPushButton::clicked, this, [this] { Button_PageSetupClick(); });
    connect(Button_SetupPrinter, &QPushButton::clicked, this, [this] { Button_SetupPrinterClick(); });
    // There is nothing to cancel: changes were made in the configurations as they happened.
    connect(Button_Close, &QPushButton::clicked, this, [this] { accept(); });
}

TProjectOutputForm::~TProjectOutputForm() = default;

// Example captions: "Project [Amp.prj]", or with a current variant named Lite "Variant
// Outputs[Lite] of Project [Amp.prj]".
void TProjectOutputForm::FormFill() {
    QString caption = QStringLiteral("Project [") + QFileInfo(FProject.GetFullPath()).fileName() + u']';
    if (const TProjectVariant* variant = FProject.CurrentVariant())
        caption =
            QStringLiteral("Variant Outputs[") + variant->Description + QStringLiteral("] of ") + caption;
    setWindowTitle(caption);
    Rows->Fill(FGroups);
    RefreshButtons();
}

// Looks up the caption of five buttons by the focused output's capabilities. A button with a
// caption is enabled; one without shows its fallback text and is disabled.
void TProjectOutputForm::RefreshButtons() {
    const TOutputConfiguration* output = Rows->Focused();
    struct TCaptions {
        QPushButton* Button;
        // The index is the capability number given to HasCapability, so the place of a caption in
        // the table matters. Places left out at the end are null.
        const char* ByCapability[9];
        const char* Fallback;
    };
    const TCaptions table[] = {
        {Button_Preview,
         {"&View Netlist", nullptr, "Pre&view Report", nullptr, "Print Pre&view"},
         "No Preview"},
        {Button_Generate,
         {"&Create Netlist", nullptr, "Create Report", "Generate Output Files", "&Print..."},
         "No Output"},
        {Button_Configure,
         {nullptr, nullptr, "Design...", nullptr, nullptr, nullptr, "Configure..."},
         "No Configure"},
        {Button_PageSetup, {nullptr, nullptr, nullptr, nullptr, "Page Set&up..."}, "No Page Setup"},
        {Button_SetupPrinter, {nullptr, nullptr, nullptr, nullptr, "P&rinter..."}, "No Setup Printer"},
    };
    for (const TCaptions& entry : table) {
        const char* caption = nullptr;
        // The lowest capability with a caption wins: an output with 0 and 4 gets "&View Netlist",
        // not "Print Pre&view". With no output the loop does not run and all five buttons fall
        // back.
        for (int32_t bit = 0; output && bit < 9 && !caption; ++bit)
            if (entry.ByCapability[bit] && output->HasCapability(bit)) caption = entry.ByCapability[bit];
        entry.Button->setText(QLatin1String(caption ? caption : entry.Fallback));
        entry.Button->setEnabled(caption != nullptr);
    }
    // A caption alone is not enough here: an output may show "Design..." and still be disabled,
    // because Configure opens the properties dialog.
    if (!output || !output->HasCapability(eOutputCanPropertiesForm)) Button_Configure->setEnabled(false);
}

void TProjectOutputForm::Button_ConfigureClick() {
    TOutputConfiguration* output = Rows->Focused();
    // The project changes only with a confirmed dialog.
    if (output && Rows->Configure(*output)) FProject.SetModified();
}

void TProjectOutputForm::Button_PageSetupClick() {
    TOutputConfiguration* output = Rows->Focused();
    // The false keeps the page options to the focused output, even if more rows are selected.
    if (output && Rows->PageSetup(*output, false)) FProject.SetModified();
}

void TProjectOutputForm::Button_SetupPrinterClick() {
    TOutputConfiguration* output = Rows->Focused();
    if (!output || !output->Group || !TOutputRows::IsPrintable(*output)) return;
    const TBracket bracket{*output, Rows->OpenBracket(*output)};
    if (ShowPrintDialog(*output->Group, ePrintDialog_All, &output->PageOptions)) FProject.SetModified();
}

// Preview makes a difference for printable outputs only. For the others both buttons do the same:
// open the report manager or write the files.
void TProjectOutputForm::GenerateOrPreview(bool Preview) {
    TOutputConfiguration* output = Rows->Focused();
    if (!output) return;
    const TBracket bracket{*output, Rows->OpenBracket(*output)};
    // A predefined output of the report category is compiled first even if it lacks the report
    // capability.
    const bool report =
        output->PredefinedOutput && output->PredefinedOutput->Category == eOutputCategory_Report;
    if (output->HasCapability(eOutputCanGenerateReport) || output->HasCapability(eOutputCanGenerateNetlist) ||
        report) {
        // A project of free documents compiles just the one document, found by the path the
        // bracket lent. If it is not in the project, the command ends here and the bracket still
        // restores the path.
        if (FProject.IsFreeDocumentsProject()) {
            TSourceDocument* document = FProject.FindDocumentByPath(output->DocumentPath);
            if (!document) return;
            FProject.StartCompile(cCompileDocument, document);
        } else {
            FProject.StartCompile(cCompileProject, nullptr);
        }
    }
    // Free documents get their output beside them: "D:/work/a.sch" sets "D:/work/". A root such as
    // "D:/" ends in a slash already, and the check avoids a second one.
    if (FProject.IsFreeDocumentsProject()) {
        QString folder = QFileInfo(output->DocumentPath).absolutePath();
        if (!folder.endsWith(u'/')) folder += u'/';
        FProject.SetOutputPath(folder);
    }
    const bool opened = output->BeginGeneration();
    // As in Configure, this ends the generation before the bracket restores the path.
    struct TEnd {
        TOutputConfiguration& O;
        bool Opened;
        ~TEnd() { O.EndGeneration(Opened); }
    } end{*output, opened};
    // The order of the branches decides for outputs with several capabilities: printing comes
    // before reports, and reports before files.
    if (TOutputRows::IsPrintable(*output)) {
        if (Preview) {
            output->ShowPrintPreview();
        } else if (output->Group && ShowPrintDialog(*output->Group, ePrintDialog_All, &output->PageOptions)) {
            output->BuildPages();
            output->PrintPages();
        }
    } else if (output->HasCapability(eOutputCanGenerateReport)) {
        ShowBomReportManager(&FProject, output, false);
    } else if (output->HasCapability(eOutputCanGenerateOutputFiles) ||
               output->HasCapability(eOutputCanGenerateNetlist)) {
        // The output's files, into the group's folder, as its output job writes them; the
        // generator says why when it writes none.
        if (!output->DocumentPath.isEmpty() && !QFileInfo::exists(output->DocumentPath))
            ShowError(QStringLiteral("Error: document path '") + output->DocumentPath +
                      QStringLiteral("' is not valid."));
        else if (!output->Group || !output->Generator)
            ShowError(output->Name + QStringLiteral(": no generator of this output is installed."));
        else
            RunOutputGroup(*output->Group, output);
    }
}

// Blocks until the form is closed and returns true however that happened. Empty Groups lists every
// group kind.
bool ShowProjectOutputs(TProject& Project, const std::set<int32_t>& Groups) {
    TProjectOutputForm form(Project, Groups);
    form.FormFill();
    form.ShowModal();
    return true;
}

} // namespace atlasdesk
