/*
 * Runs a modal PDF export wizard: RunPdfExportWizardForm fills a form from the exporter settings,
 * shows it, and writes the choices back when the user accepts. BuildPages creates the controls and
 * their signal rules, and FillWizard must follow before the form is shown, since it loads the
 * paths, the file lists and the default names. While the user moves about, AdjustPageChange
 * decides which page really opens, from the export mode and the selected files. ValidateOutputName
 * and ValidateOutJobName remember a good answer in a flag until the name or the mode is changed by
 * hand. The PCB settings page is built on demand within a generation that stays open until the
 * form is destroyed, so ReadWizard has to run while the form still exists.
 */
#include "atlasdesk/outputs/Form_Wizard_PDF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/outputs/SmartPdf.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/PcbPrintInterfaces.h"

namespace atlasdesk {

namespace {

// Hands the widget back so that naming can wrap the construction and nest inside Add.
template <class T> T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

// Installs the layout on Parent itself. Add and the later addStretch calls rely on it: they take
// Parent->layout() without a null check, and the casts to QVBoxLayout hold because the layout is
// made here.
QVBoxLayout* Column(QWidget* Parent) {
    auto* layout = new QVBoxLayout(Parent);
    layout->setContentsMargins(16, 10, 16, 10);
    return layout;
}

// Parent must already have a layout, normally from Column. Widgets appear in the order of these
// calls, so moving a call in BuildPages moves the control on its page.
template <class T> T* Add(QWidget* Parent, T* Widget) {
    Parent->layout()->addWidget(Widget);
    return Widget;
}

QLabel* Text(QWidget* Parent, const QString& Caption) {
    auto* label = Add(Parent, new QLabel(Caption, Parent));
    label->setWordWrap(true);
    return label;
}

QCheckBox* Check(QWidget* Parent, const char* Name, const QString& Caption) {
    return Add(Parent, Named(new QCheckBox(Caption, Parent), Name));
}

// Qt makes radio buttons with the same parent exclusive. The parent passed here therefore defines
// the choice: the schematic and the PCB color modes sit in separate group boxes and don't clear
// each other.
QRadioButton* Radio(QWidget* Parent, const char* Name, const QString& Caption) {
    return Add(Parent, Named(new QRadioButton(Caption, Parent), Name));
}

// The group gets a column of its own, so it can serve as Parent for Add, Text, Check and Radio.
// The margins set by Column are then replaced by narrower ones.
QGroupBox* Group(QWidget* Parent, const QString& Caption) {
    auto* group = Add(Parent, new QGroupBox(Caption, Parent));
    Column(group)->setContentsMargins(8, 6, 8, 6);
    return group;
}

// The colon and double backslash tests recognise Windows drive and network paths even where QDir
// counts only a leading slash as absolute. "Docs/bom.xlt" is relative, "C:\Docs\bom.xlt" is not.
bool IsRelativePath(const QString& Path) {
    return !Path.contains(u':') && !Path.startsWith(QLatin1String("\\\\")) && !QDir::isAbsolutePath(Path);
}

// Backslashes are turned first, because QFileInfo does not split at them on every platform.
// "C:\Work\Amp.PrjPcb" gives "Amp.PrjPcb".
QString FileNameOf(const QString& Path) {
    return QFileInfo(QString(Path).replace(u'\\', u'/')).fileName();
}

// Only the last suffix is replaced: "C:\Work\Amp.v2.PrjPcb" with ".pdf" becomes
// "C:/Work/Amp.v2.pdf". An empty path is returned as it is, since otherwise a name made of nothing
// but the extension would result.
QString WithExtension(const QString& Path, const QString& Extension) {
    if (Path.isEmpty()) return Path;
    const QFileInfo info(QString(Path).replace(u'\\', u'/'));
    return info.path() + u'/' + info.completeBaseName() + Extension;
}

// Looks the path up in the list that FillWizard built from the document kinds, so the file's
// extension plays no part. Before FillWizard has run, the answer is false for any path.
bool IsPcb(const TWizardPDFForm& Form, const QString& Path) {
    return Form.PcbFiles.contains(Path, Qt::CaseInsensitive);
}

bool IsSch(const TWizardPDFForm& Form, const QString& Path) {
    return Form.SchFiles.contains(Path, Qt::CaseInsensitive);
}

// Has the same signature as IsPcb and IsSch so that the three fit one function pointer in the file
// list's menu table.
bool Always(const TWizardPDFForm&, const QString&) {
    return true;
}

} // namespace

// The pages are built before the wizard receives the page control, and the captions and
// instructions are matched to them by position. A page added or moved in BuildPages needs the same
// change in both lists.
TWizardPDFForm::TWizardPDFForm(QWidget* Owner)
    : TWizardDialog(Owner) {
    setObjectName(QStringLiteral("TWizardPDFForm"));
    setWindowTitle(QStringLiteral("Vevar EZE"));
    setFixedSize(747, 533);
    Wizard = Named(new TXPWizard(this), "Wizard");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Wizard);
    Page_AllPages = Named(new TXPPageControl(this), "Page_AllPages");
    BuildPages();
    Wizard->SetPageCaptions(
        {QStringLiteral("Vevar EZE"), QStringLiteral("Choose Export Target"),
         QStringLiteral("Choose Project Files"), QStringLiteral("Export Bill of Materials"),
         QStringLiteral("PCB Printout Settings"), QStringLiteral("Additional PDF Settings"),
         QStringLiteral("Structure Settings"), QStringLiteral("Final Steps")});
    Wizard->SetPageInstructions(
        {QStringLiteral("None"),
         QStringLiteral("Vevar EZE can export the currently viewed document or the entire project."),
         QStringLiteral("Select the files in the project to export from the list"),
         QStringLiteral("Select whether you want a Bill of Materials, and the template file to use."),
         QStringLiteral("The printout settings for PCB files can be configured here."),
         QStringLiteral("Select the additional settings for the PDF. "),
         QStringLiteral("Select the structure to use for the PDF."),
         QStringLiteral(
             "Select whether to open the PDF and whether to save your settings to an Output Job document.")});
    Wizard->SetCaptionImages(nullptr);
    Wizard->SetCaptionOnFirstPage(false);
    Wizard->SetCaptionOnLastPage(true);
    Wizard->SetPageControl(Page_AllPages);
    Wizard->SetFinishAlwaysEnabled(true);
    // NewPage is a reference, so the page AdjustPageChange returns replaces the one asked for.
    // Returning OldPage keeps the wizard where it is.
    Wizard->OnPageChanging = [this](int OldPage, int& NewPage) {
        NewPage = AdjustPageChange(OldPage, NewPage);
    };
    Wizard->OnCancelClick = [this] { done(mrCancel); };
    // Cancel closes without any check, while this goes through Finish, which may refuse to close.
    Wizard->OnFinshClick = [this] { Finish(); };
    Loaded();
}

TWizardPDFForm::~TWizardPDFForm() {
    // The settings page goes before the generator that made it.
    delete PcbSettingsPage;
    // EndGeneration runs only if PrepareLayersPage began a generation, and gets back the value
    // BeginGeneration returned. The configuration comes from the settings and is not deleted here,
    // so the settings must outlive the form.
    if (FLayersGeneration && PCBPrintConfiguration)
        PCBPrintConfiguration->EndGeneration(FLayersGenerationFlag);
}

void TWizardPDFForm::BuildPages() {
    // The loop below names page i with names[i], and the code after it fetches pages by
    // enumerator. The order here must therefore match the page enumeration.
    const char* names[] = {"TabSheet_Start",  "TabSheet_Target", "TabSheet_SelectFiles", "TabSheet_BOM",
                           "TabSheet_Layers", "TabSheet_Zoom",   "TabSheet_Structure",   "TabSheet_Finish"};
    QWidget* pages[ePageCount];
    for (int i = 0; i < ePageCount; ++i) {
        pages[i] = Named(Page_AllPages->AddPage(QString()), names[i]);
        Column(pages[i]);
    }
    // Start
    auto* title = Text(pages[ePage_Start], QStringLiteral("Rackmere Vevar EZE"));
    QFont bold(QStringLiteral("Arial"), 14, QFont::Bold);
    title->setFont(bold);
    Text(pages[ePage_Start],
         QStringLiteral("This Wizard will guide you through the \nsteps required to export a "
                        "design to PDF."));
    // The stretch takes up the free height, so the controls stay together at the top of the page.
    static_cast<QVBoxLayout*>(pages[ePage_Start]->layout())->addStretch();
    // Target
    QWidget* target = pages[ePage_Target];
    Text(target,
         QStringLiteral(
             "Vevar EZE can export the currently viewed document or documents in the current project."));
    Radio_ExportProject = Radio(target, "Radio_ExportProject", QStringLiteral("Current &Project"));
    Radio_ExportDocument = Radio(target, "Radio_ExportDocument", QStringLiteral("Current &Document"));
    Text(target, QStringLiteral("Output File Name:"));
    Text_OutputFileName = Add(target, Named(new QLineEdit(target), "Text_OutputFileName"));
    static_cast<QVBoxLayout*>(target->layout())->addStretch();
    // Files
    QWidget* files = pages[ePage_SelectFiles];
    Text(files,
         QStringLiteral("From the list below, select the files to export. Multiple files can be selected by "
                        "Ctrl+Click or Shift+Click."));
    List_SelectFiles = Add(files, Named(new QTreeWidget(files), "List_SelectFiles"));
    List_SelectFiles->setHeaderHidden(true);
    List_SelectFiles->setColumnCount(1);
    List_SelectFiles->setRootIsDecorated(false);
    List_SelectFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With this policy Qt builds the context menu from the widget's own actions, so addAction
    // below is enough and no menu handler is needed.
    List_SelectFiles->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each entry pairs a menu action with the test that picks the files it selects; a further file
    // kind needs just a new row and a matching function.
    const struct {
        const char* Name;
        const char* Caption;
        bool (*Matches)(const TWizardPDFForm&, const QString&);
    } menu[] = {{"Menul_SelectAllFiles", "Select &All", Always},
                {"Menul_SelectAllPCB", "Select All &PCB", IsPcb},
                {"Menul_SelectAllSch", "Select All &Schematic", IsSch}};
    for (const auto& item : menu) {
        auto* action = new QAction(QLatin1String(item.Caption), List_SelectFiles);
        action->setObjectName(QLatin1String(item.Name));
        // The pointer is copied into a local and captured by value. The table is local to
        // BuildPages, so a captured reference to its entry would dangle by the time the action is
        // triggered.
        auto* matches = item.Matches;
        connect(action, &QAction::triggered, this, [this, matches] { SelectWhere(matches); });
        List_SelectFiles->addAction(action);
    }
    // Bill of materials
    QWidget* bom = pages[ePage_BOM];
    Check_BOM = Check(bom, "Check_BOM", QStringLiteral("Export a Bill of Materials"));
    QGroupBox* bomOptions = Group(bom, QStringLiteral("Bill of Materials Options"));
    Text(bomOptions, QStringLiteral("Variant"));
    Combo_BOMVariant = Add(bomOptions, Named(new QComboBox(bomOptions), "Combo_BOMVariant"));
    QGroupBox* excel = Group(bom, QStringLiteral("Excel Options"));
    Text(excel, QStringLiteral("&Template"));
    Edit_TemplateFilename = Add(excel, Named(new QComboBox(excel), "Edit_TemplateFilename"));
    Edit_TemplateFilename->setEditable(true);
    Edit_TemplateFilename->setToolTip(QStringLiteral("Template examples can be found in Template folder."));
    // Made without Add, because the button belongs in the row beside the combo box and not in the
    // group's column.
    Button_BrowseTemplate = Named(new QPushButton(QStringLiteral("..."), excel), "Button_BrowseTemplate");
    Button_BrowseTemplate->setFixedWidth(32);
    {
        // The edit and its browse button side by side.
        auto* row = new QHBoxLayout;
        // Add has already placed the combo box in the group's column. It is taken out before it
        // joins the row, so that just one layout manages it.
        excel->layout()->removeWidget(Edit_TemplateFilename);
        row->addWidget(Edit_TemplateFilename, 1);
        row->addWidget(Button_BrowseTemplate);
        // Adding the row gives the layout, created without a parent, its owner, and puts it below
        // the "Template" label.
        static_cast<QVBoxLayout*>(excel->layout())->addLayout(row);
    }
    CheckBox_StoreRelative =
        Check(excel, "CheckBox_StoreRelative", QStringLiteral("R&elative Path to Template File"));
    static_cast<QVBoxLayout*>(bom->layout())->addStretch();
    // PCB printout settings: the PCB print's own page when its generator offers one.
    Panel_Layers = Add(pages[ePage_Layers], Named(new QWidget(pages[ePage_Layers]), "Panel_Layers"));
    auto* panel = new QVBoxLayout(Panel_Layers);
    panel->setContentsMargins(0, 0, 0, 0);
    // The panel takes the spare height here, so this page needs no closing stretch.
    static_cast<QVBoxLayout*>(pages[ePage_Layers]->layout())->setStretchFactor(Panel_Layers, 1);
    // Additional settings
    QWidget* zoom = pages[ePage_Zoom];
    QGroupBox* zoomGroup = Group(zoom, QStringLiteral("Zoom"));
    Text(zoomGroup,
         QStringLiteral(
             "Use the slider to control the zoom level in Acrobat when jumping to components or nets."));
    auto* track = Add(zoomGroup, new QWidget(zoomGroup));
    auto* trackLayout = new QHBoxLayout(track);
    trackLayout->addWidget(new QLabel(QStringLiteral("Far"), track));
    TrackBar_ZoomPrecision = Named(new QSlider(Qt::Horizontal, track), "TrackBar_ZoomPrecision");
    // The slider position is the stored ZoomPrecision itself, without conversion. A stored value
    // outside 0 to 100 is brought to the nearer end by QSlider.
    TrackBar_ZoomPrecision->setRange(0, 100);
    TrackBar_ZoomPrecision->setTickInterval(10);
    TrackBar_ZoomPrecision->setTickPosition(QSlider::TicksBelow);
    trackLayout->addWidget(TrackBar_ZoomPrecision);
    trackLayout->addWidget(new QLabel(QStringLiteral("Close"), track));
    QGroupBox* bookmarks = Group(zoom, QStringLiteral("Additional Bookmark"));
    cbNetsInfo = Check(bookmarks, "cbNetsInfo", QStringLiteral("Generate nets information"));
    // Created without text, because ApplyControlRules writes one of two sentences into it,
    // depending on cbNetsInfo.
    Label8 = Named(Text(bookmarks, QString()), "Label8");
    cbPins = Check(bookmarks, "cbPins", QStringLiteral("Pins"));
    cbNetLabels = Check(bookmarks, "cbNetLabels", QStringLiteral("Net Labels"));
    cbPorts = Check(bookmarks, "cbPorts", QStringLiteral("Ports"));
    GroupSchematics = Group(zoom, QStringLiteral("Schematics"));
    Text(GroupSchematics, QStringLiteral("Include:"));
    Check_ShowSchNOERC = Check(GroupSchematics, "Check_ShowSchNOERC", QStringLiteral("No-ERC Markers"));
    Check_ShowSchParameter =
        Check(GroupSchematics, "Check_ShowSchParameter", QStringLiteral("Parameter Sets"));
    Check_ShowSchProbe = Check(GroupSchematics, "Check_ShowSchProbe", QStringLiteral("Probes"));
    Check_ShowSchBlanket = Check(GroupSchematics, "Check_ShowSchBlanket", QStringLiteral("Blankets"));
    Text(GroupSchematics, QStringLiteral("Color mode:"));
    Radio_SCHColor = Radio(GroupSchematics, "Radio_SCHColor", QStringLiteral("Color"));
    Radio_SCHGreyScale = Radio(GroupSchematics, "Radio_SCHGreyScale", QStringLiteral("Greyscale"));
    Radio_SCHMonochrome = Radio(GroupSchematics, "Radio_SCHMonochrome", QStringLiteral("Monochrome"));
    GroupPCB = Group(zoom, QStringLiteral("PCB"));
    Text(GroupPCB, QStringLiteral("PCBs can be exported to PDF in the following color modes."));
    Radio_Color = Radio(GroupPCB, "Radio_Color", QStringLiteral("Color"));
    Radio_GreyScale = Radio(GroupPCB, "Radio_GreyScale", QStringLiteral("Greyscale"));
    Radio_BlankAndWhite = Radio(GroupPCB, "Radio_BlankAndWhite", QStringLiteral("Monochrome"));
    // Structure
    QWidget* structure = pages[ePage_Structure];
    GroupStructure = Group(structure, QStringLiteral("Structure"));
    Text(GroupStructure,
         QStringLiteral(
             "If checked, the exported schematic sheets will be expanded from logical sheets to physical "
             "sheets. A choice can also be made on which variant to use and whether to display the "
             "expanded physical names of designators, net labels, ports, sheet entries, sheet number and "
             "document number parameters."));
    Check_ExpandLogicalToPhysicalSheets = Check(GroupStructure, "Check_ExpandLogicalToPhysicalSheets",
                                                QStringLiteral("Use Physical Structure"));
    Text(GroupStructure, QStringLiteral("Variant"));
    Combo_Variant = Add(GroupStructure, Named(new QComboBox(GroupStructure), "Combo_Variant"));
    Check_ExpandComponentDesignators =
        Check(GroupStructure, "Check_ExpandComponentDesignators", QStringLiteral("Designators"));
    Check_ExpandNetlabels = Check(GroupStructure, "Check_ExpandNetlabels", QStringLiteral("Net Labels"));
    Check_ExpandPorts = Check(GroupStructure, "Check_ExpandPorts", QStringLiteral("Ports and Sheet Entries"));
    Check_ExpandSheetNumber =
        Check(GroupStructure, "Check_ExpandSheetNumber", QStringLiteral("Sheet Number Parameter"));
    Check_ExpandDocumentNumber =
        Check(GroupStructure, "Check_ExpandDocumentNumber", QStringLiteral("Document Number Parameter"));
    static_cast<QVBoxLayout*>(structure->layout())->addStretch();
    // Final steps
    QWidget* finish = pages[ePage_Finish];
    Text(finish,
         QStringLiteral(
             "Once the export is complete, the default Acrobat Reader can be opened to view the PDF."));
    Check_AutoOpenFile = Check(finish, "Check_AutoOpenFile", QStringLiteral("&Open PDF file after export"));
    Text(finish, QStringLiteral(
                     "Vevar EZE can also save all your settings to an Output Job document which can be used "
                     "to publish the same job again in the future."));
    Check_SaveSettings =
        Check(finish, "Check_SaveSettings", QStringLiteral("&Save Settings to Output Job document"));
    Text(finish, QStringLiteral("File Name of Output Job Document:"));
    Text_OutJobFileName = Add(finish, Named(new QLineEdit(finish), "Text_OutJobFileName"));
    Check_AutoOpenOutJob =
        Check(finish, "Check_AutoOpenOutJob", QStringLiteral("Open Output &Job file after export"));
    static_cast<QVBoxLayout*>(finish->layout())->addStretch();

    // Control rules.
    connect(cbNetsInfo, &QCheckBox::toggled, this, [this] { ApplyControlRules(); });
    // toggled is also emitted when code calls setChecked, so FillWizard triggers these rules
    // several times before the file lists are loaded. Its own call of ApplyControlRules near the
    // end gives the final state.
    connect(Check_BOM, &QCheckBox::toggled, this, [this] { ApplyControlRules(); });
    connect(Check_SaveSettings, &QCheckBox::toggled, this, [this] { ApplyControlRules(); });
    connect(Check_ExpandLogicalToPhysicalSheets, &QCheckBox::toggled, this, [this] { ApplyControlRules(); });
    // Each variant box copies its choice to the other. This does not loop, because
    // currentTextChanged is emitted only on a real change and the second box already matches. It
    // relies on both boxes holding the same entries.
    connect(Combo_Variant, &QComboBox::currentTextChanged, this,
            [this](const QString& T) { Combo_BOMVariant->setCurrentText(T); });
    connect(Combo_BOMVariant, &QComboBox::currentTextChanged, this,
            [this](const QString& T) { Combo_Variant->setCurrentText(T); });
    // clicked reports a user's click and not setChecked, so FillWizard can set the mode without
    // coming here. A click replaces any typed name with the document's default, and the flag is
    // cleared by hand because setText does not emit textEdited.
    connect(Radio_ExportDocument, &QRadioButton::clicked, this, [this] {
        Text_OutputFileName->setText(DocumentPDFName);
        OutputNameValidated = false;
    });
    connect(Radio_ExportProject, &QRadioButton::clicked, this, [this] {
        Text_OutputFileName->setText(ProjectPDFName);
        OutputNameValidated = false;
    });
    // A typed change makes the earlier check worthless: without this, the overwrite question
    // answered for one name would count for another.
    connect(Text_OutputFileName, &QLineEdit::textEdited, this, [this] { OutputNameValidated = false; });
    connect(Text_OutJobFileName, &QLineEdit::textEdited, this, [this] { OutJobNameValidated = false; });
    connect(Button_BrowseTemplate, &QPushButton::clicked, this, [this] { BrowseTemplate(); });
    // Rewrites the shown template name only when the user clicks the box; FillWizard's setChecked
    // leaves the stored name alone.
    connect(CheckBox_StoreRelative, &QCheckBox::clicked, this, [this](bool Checked) {
        QString name = Edit_TemplateFilename->currentText().trimmed();
        const QDir base = QFileInfo(ProjectPath).absoluteDir();
        if (name.isEmpty()) return;
        // The name changes only when its form disagrees with the box. With the project in D:/Work,
        // "Tpl/bom.xlt" becomes "D:/Work/Tpl/bom.xlt" on unchecking, and returns to "Tpl/bom.xlt"
        // on checking.
        if (IsRelativePath(name) && !Checked)
            name = QDir::cleanPath(base.absoluteFilePath(name));
        else if (!IsRelativePath(name) && Checked)
            name = base.relativeFilePath(name);
        Edit_TemplateFilename->setCurrentText(name);
    });
}

// Read from the radio button at each call and not stored, so the page rules and the name
// resolution follow a changed choice at once.
bool TWizardPDFForm::ProjectMode() const {
    return Radio_ExportProject->isChecked();
}

// The paths come in list order, which FillWizard makes PCBs first and then schematics, each
// sorted. The first PCB found here is thus the alphabetically first selected one.
QStringList TWizardPDFForm::SelectedPaths() const {
    QStringList paths;
    for (int i = 0; i < List_SelectFiles->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = List_SelectFiles->topLevelItem(i); item->isSelected())
            paths << item->text(0);
    return paths;
}

// Replaces the selection instead of adding to it: items that fail the test are deselected.
// Selecting all PCBs therefore drops the schematics.
void TWizardPDFForm::SelectWhere(bool (*Matches)(const TWizardPDFForm&, const QString&)) {
    for (int i = 0; i < List_SelectFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = List_SelectFiles->topLevelItem(i);
        item->setSelected(Matches(*this, item->text(0)));
    }
}

// In document mode the file list is ignored and the current document alone counts. In project mode
// one selected PCB is enough.
bool TWizardPDFForm::PcbIncluded() const {
    if (!ProjectMode()) return IsPcb(*this, DocumentPath);
    for (const QString& path : SelectedPaths())
        if (IsPcb(*this, path)) return true;
    return false;
}

bool TWizardPDFForm::SchematicIncluded() const {
    if (!ProjectMode()) return IsSch(*this, DocumentPath);
    for (const QString& path : SelectedPaths())
        if (IsSch(*this, path)) return true;
    return false;
}

// Going from logical to physical sheets is offered only for a project export that has none of its
// schematics left out. Deselecting one of five sheets is enough to skip the structure page.
bool TWizardPDFForm::StructureApplicable() const {
    if (!ProjectMode()) return false;
    const QStringList selected = SelectedPaths();
    for (const QString& path : SchFiles)
        if (!selected.contains(path, Qt::CaseInsensitive)) return false;
    return true;
}

// Brings the dependent controls in line with their check boxes. It reads just the current state,
// so it can be called at any time after BuildPages and as often as needed.
void TWizardPDFForm::ApplyControlRules() {
    const bool nets = cbNetsInfo->isChecked();
    Label8->setText(
        nets ? QStringLiteral("The following additional bookmarks can be created in the PDF for nets:")
             : QStringLiteral("No bookmarks will be created in the PDF for nets."));
    // The boxes are hidden but keep their check marks, so the choices return when nets are
    // switched on again, and ReadWizard stores them either way.
    for (QCheckBox* box : {cbPins, cbNetLabels, cbPorts})
        box->setVisible(nets);
    const bool bom = Check_BOM->isChecked();
    // The parents are the two group boxes, so this also switches the labels, the browse button and
    // the relative path box. Check_BOM sits outside both groups and stays usable.
    Combo_BOMVariant->parentWidget()->setEnabled(bom);
    Edit_TemplateFilename->parentWidget()->setEnabled(bom);
    Text_OutJobFileName->setEnabled(Check_SaveSettings->isChecked());
    Check_AutoOpenOutJob->setEnabled(Check_SaveSettings->isChecked());
    EnableGroups();
}

// Depends on the export mode and the selected files, whose changes are not connected to it.
// AdjustPageChange therefore calls it at every page change, before a later page can show outdated
// states.
void TWizardPDFForm::EnableGroups() {
    const bool pcb = PcbIncluded();
    const bool sch = SchematicIncluded();
    GroupPCB->setEnabled(pcb);
    GroupSchematics->setEnabled(sch);
    GroupStructure->setEnabled(sch);
    // The check box alone does not decide: without a schematic in the export the structure options
    // stay off even if it is checked.
    const bool expand = sch && Check_ExpandLogicalToPhysicalSheets->isChecked();
    // The list type is spelled out because a combo box and check boxes have no common type that
    // auto could deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{Combo_Variant, Check_ExpandComponentDesignators,
                                                      Check_ExpandNetlabels, Check_ExpandPorts,
                                                      Check_ExpandSheetNumber, Check_ExpandDocumentNumber})
        w->setEnabled(expand);
}

// Turns typed text into an absolute path; an empty result means the text is no file name, and
// ValidateName reports it. In project mode with the project in C:/Work, "Amp" and ".pdf" give
// "C:/Work/Amp.pdf".
QString TWizardPDFForm::FullName(const QString& Text, const QString& Extension) const {
    QString name = Text.trimmed();
    if (name.isEmpty() || name.endsWith(u'\\') || name.endsWith(u'/')) return QString();
    name.replace(u'\\', u'/');
    QFileInfo info(name);
    // The extension is added only if the name has no suffix at all. "Amp" becomes "Amp.pdf", while
    // "Amp.out" stays as typed.
    if (info.suffix().isEmpty()) name += Extension;
    // A bare name goes beside the exported project or document. The mode matters here, which is
    // one reason why switching it clears OutputNameValidated.
    if (!name.contains(u'/')) {
        const QString base = ProjectMode() ? ProjectPath : DocumentPath;
        name = QFileInfo(base).absolutePath() + u'/' + name;
    }
    return QFileInfo(name).absoluteFilePath();
}

namespace {

// The steps of both names' validation: an error for an invalid name, the overwrite question
// for an existing file, and a missing folder made.
bool ValidateName(const QString& Full, const QString& Error) {
    // FullName returns an empty string for blank text and for a path that ends in a slash, so this
    // one test covers both.
    if (Full.isEmpty()) {
        ShowError(Error);
        return false;
    }
    const QFileInfo info(Full);
    // The overwrite question can arise only if the folder exists. Declining it returns false,
    // which keeps the user on the page or in the dialog.
    if (info.absoluteDir().exists()) {
        if (info.exists())
            return ConfirmOKCancelWithCaption(
                QStringLiteral("Overwrite Existing File"),
                QStringLiteral("Would you like to overwrite the existing document ") +
                    QDir::toNativeSeparators(Full) + u'?');
        return true;
    }
    // The folder is made during validation, not at export time, so it remains even if the wizard
    // is cancelled later. A failure shows up while the name can still be changed.
    if (!QDir().mkpath(info.absolutePath())) {
        ShowError(QStringLiteral("The folder %1 could not be made.")
                      .arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    return true;
}

} // namespace

// A remembered success keeps the overwrite question from coming twice, once on leaving the target
// page and again on Finish. A failure is not remembered, so the next attempt checks anew.
bool TWizardPDFForm::ValidateOutputName() {
    if (OutputNameValidated) return true;
    OutputNameValidated = ValidateName(FullName(Text_OutputFileName->text(), QStringLiteral(".pdf")),
                                       QStringLiteral("Please enter a valid output file name."));
    return OutputNameValidated;
}

// With saving switched off the name is not used and may be invalid, so it must not block Finish.
// The flag is left untouched, and the check takes place once saving is switched on.
bool TWizardPDFForm::ValidateOutJobName() {
    if (!Check_SaveSettings->isChecked()) return true;
    if (OutJobNameValidated) return true;
    OutJobNameValidated = ValidateName(FullName(Text_OutJobFileName->text(), QStringLiteral(".OutJob")),
                                       QStringLiteral("Please enter a valid Output Job file name."));
    return OutJobNameValidated;
}

// Returns the page to open instead of New. A skipped page passes the move on by one in the same
// direction, and one step suffices because no two skippable pages are neighbours. Without a PCB,
// Next from page 3 asks for 4 and gets 5, and Back from 5 asks for 4 and gets 3.
int TWizardPDFForm::AdjustPageChange(int Old, int New) {
    EnableGroups();
    // Applies in both directions: even going back from the target page needs a valid output name.
    if (Old == ePage_Target && !ValidateOutputName()) return Old;
    // The board whose print the layers page sets up: the first selected one, or the document.
    const auto firstPcb = [this] {
        // Called only after PcbIncluded has returned true, so a board is found before the empty
        // result at the end can be reached.
        if (!ProjectMode()) return DocumentPath;
        for (const QString& path : SelectedPaths())
            if (IsPcb(*this, path)) return path;
        return QString();
    };
    if (Old < New) {
        if (New == ePage_SelectFiles && !ProjectMode()) return New + 1;
        if (New == ePage_Layers) {
            if (!PcbIncluded()) return New + 1;
            // The settings page must be in the panel before the wizard shows this page, so it is
            // prepared now and not when the page is painted.
            PrepareLayersPage(firstPcb());
        }
        if (New == ePage_Structure && !StructureApplicable()) return New + 1;
    } else if (New < Old) {
        // Mirrors the forward rules, so that Back passes over the same pages as Next. The layers
        // page is prepared here too, as it may first be reached from behind.
        if (New == ePage_Layers) {
            if (!PcbIncluded()) return New - 1;
            PrepareLayersPage(firstPcb());
        }
        if (New == ePage_SelectFiles && !ProjectMode()) return New - 1;
        if (New == ePage_Structure && !StructureApplicable()) return New - 1;
    }
    return New;
}

void TWizardPDFForm::PrepareLayersPage(const QString& PcbPath) {
    // The work is done once per form. The flag is set ahead of the steps that can fail, so a
    // generator without a settings page is not asked again, and each generation has just one
    // matching end in the destructor.
    if (LayersPagePrepared || !PCBPrintConfiguration) return;
    LayersPagePrepared = true;
    PCBPrintConfiguration->DocumentPath = PcbPath;
    FLayersGenerationFlag = PCBPrintConfiguration->BeginGeneration();
    // Recorded before the early returns below, so that the destructor ends the generation even
    // when no settings page comes of it.
    FLayersGeneration = true;
    InterfacePtr<IPcbPrint_OutputGenerator> print;
    InterfacePtr<IPcbPrint_SettingsPage> settings;
    const InterfacePtr<IOutputGenerator>& generator = PCBPrintConfiguration->Generator;
    // The generator must support both interfaces and also report a settings page. Otherwise the
    // panel remains empty, PcbSettingsPage stays unset, and ReadWizard has nothing to apply.
    if (!generator || !Supports<IPcbPrint_OutputGenerator>(generator.Get(), print) ||
        !Supports<IPcbPrint_SettingsPage>(generator.Get(), settings) || !settings->HasSettingsPage())
        return;
    PcbSettingsPage = settings->CreateSettingsPage(Panel_Layers);
    if (!PcbSettingsPage) return;
    PcbSettingsPage->setAutoFillBackground(false);
    Panel_Layers->layout()->addWidget(PcbSettingsPage);
    PcbSettingsPage->show();
}

// Offers the workbook templates of the design templates folder by bare file name, the form
// BrowseTemplate resolves against that folder. MatchFixedString compares without regard to case,
// so a name already listed is not added twice.
void TWizardPDFForm::FillTemplateHistory() {
    const QDir folder(SpecialFolder_DesignTemplates());
    for (const QFileInfo& entry : folder.entryInfoList({QStringLiteral("*.xlt")}, QDir::Files, QDir::Name))
        if (entry.exists() && Edit_TemplateFilename->findText(entry.fileName(), Qt::MatchFixedString) < 0)
            Edit_TemplateFilename->addItem(entry.fileName());
}

// Works in two steps: the current text is expanded to a full path so the dialog opens at the right
// folder and file, then the choice is shortened again for storing.
void TWizardPDFForm::BrowseTemplate() {
    const QDir base = QFileInfo(ProjectPath).absoluteDir();
    QString name = Edit_TemplateFilename->currentText().trimmed();
    name.replace(u'\\', u'/');
    // A bare name of the Templates folder stays there; anything else is the project's.
    const bool inTemplates =
        !name.contains(u'/') && QFileInfo::exists(SpecialFolder_DesignTemplates() + u'/' + name);
    // With the project in D:/Work, "Tpl/bom.xlt" opens the dialog in "D:/Work/Tpl", while a bare
    // name found in the templates folder opens it there. An empty text leads to the project's
    // folder instead.
    if (!name.isEmpty() && IsRelativePath(name))
        name = inTemplates ? SpecialFolder_DesignTemplates() + u'/' + name
                           : QDir::cleanPath(base.absoluteFilePath(name));
    const QStringList chosen = RunOpenFilesDialog(
        QStringLiteral("Choose Template Filename For [") + ProjectPath + u']',
        QStringLiteral("Microsoft Excel Worksheets (*.xls;*.xlt)|*.XLS;*.XLT|All Files (*.*)|*.*"),
        QStringLiteral("xls"), QFileInfo(name).fileName(), 1,
        name.isEmpty() ? base.absolutePath() : QFileInfo(name).absolutePath());
    // A cancelled dialog returns no names, and the text stays as it was.
    if (chosen.isEmpty()) return;
    QString result = chosen.first();
    // The short name does not depend on the check box, which matters only for other places. With
    // the project in D:/Work, "D:/Work/bom.xlt" is kept as "bom.xlt", and "D:/Work/Tpl/bom.xlt" as
    // "Tpl/bom.xlt" if the box is checked, else in full.
    const QFileInfo info(result);
    // A standard template, or one beside the project, is kept by its name alone.
    if (IsFileInStandardTemplateFolder(result) || info.absoluteDir() == base)
        result = info.fileName();
    else if (CheckBox_StoreRelative->isChecked())
        result = base.relativeFilePath(result);
    Edit_TemplateFilename->setCurrentText(result);
}

int TWizardPDFForm::CurrentPage() const {
    return Wizard->CurrentPage();
}

void TWizardPDFForm::GoNext() {
    Wizard->GoNext();
}

void TWizardPDFForm::GoBack() {
    Wizard->GoBack();
}

// Checks both names itself and so does not depend on which pages were visited. The second check is
// not reached if the first fails, so the user sees one message at a time, and the dialog stays
// open until both pass.
void TWizardPDFForm::Finish() {
    if (ValidateOutputName() && ValidateOutJobName()) done(mrOk);
}

// Loads the settings into the controls and derives what the other methods need: paths, default
// names, file lists and the permitted mode. The rules that depend on the lists are applied at the
// end, once these are complete.
void TWizardPDFForm::FillWizard(TExporterSettings& Settings) {
    Radio_ExportDocument->setChecked(!Settings.ProjectMode);
    Radio_ExportProject->setChecked(Settings.ProjectMode);
    TrackBar_ZoomPrecision->setValue(Settings.ZoomPrecision);
    Check_AutoOpenFile->setChecked(Settings.AutoOpenFile);
    Check_AutoOpenOutJob->setChecked(Settings.AutoOpenOutJob);
    DocumentPath = GetCurrentDocumentPath();
    ProjectPath = GetCurrentProjectPath();
    // The form borrows this pointer. PrepareLayersPage, ReadWizard and the destructor each test it
    // for null before use.
    PCBPrintConfiguration = Settings.DefaultPCBPrintConfiguration();
    Check_ShowSchNOERC->setChecked(Settings.SCH_ShowNoErc);
    Check_ShowSchParameter->setChecked(Settings.SCH_ShowParameter);
    Check_ShowSchProbe->setChecked(Settings.SCH_ShowProbes);
    Check_ShowSchBlanket->setChecked(Settings.SCH_ShowBlankets);
    cbNetsInfo->setChecked(Settings.AddNetsInformation);
    cbPins->setChecked(Settings.AddNetPins);
    cbNetLabels->setChecked(Settings.AddNetNetLabels);
    cbPorts->setChecked(Settings.AddNetPorts);
    Check_SaveSettings->setChecked(Settings.SaveSettingsToOutJob);
    Text_OutJobFileName->setText(Settings.OutJobFileName);
    Check_BOM->setChecked(Settings.ExportBOM);
    Edit_TemplateFilename->setCurrentText(Settings.TemplateFilename);
    CheckBox_StoreRelative->setChecked(Settings.TemplateStoreRelative);
    // The array position is the stored color value: 0 color, 1 greyscale, 2 monochrome. ReadWizard
    // uses the same order, and changing one without the other would swap the modes.
    QRadioButton* const sch[] = {Radio_SCHColor, Radio_SCHGreyScale, Radio_SCHMonochrome};
    QRadioButton* const pcb[] = {Radio_Color, Radio_GreyScale, Radio_BlankAndWhite};
    // The clamp keeps an out-of-range setting from indexing past the array: 7 selects monochrome
    // and -1 selects color.
    sch[std::clamp(Settings.SCH_PrintColor, 0, 2)]->setChecked(true);
    pcb[std::clamp(Settings.PCB_PrintColor, 0, 2)]->setChecked(true);
    // A name remembered for this file wins; otherwise the PDF goes beside the source, as in
    // "C:/Work/Amp.PrjPcb" to "C:/Work/Amp.pdf". The lookup key is the bare file name, the same
    // key ReadWizard stores under.
    const QString projectPdf = Settings.OutputFileNameFor(FileNameOf(ProjectPath));
    ProjectPDFName = !projectPdf.isEmpty() ? projectPdf : WithExtension(ProjectPath, QStringLiteral(".pdf"));
    const QString documentPdf = Settings.OutputFileNameFor(FileNameOf(DocumentPath));
    DocumentPDFName =
        !documentPdf.isEmpty() ? documentPdf : WithExtension(DocumentPath, QStringLiteral(".pdf"));
    Text_OutputFileName->setText(Settings.ProjectMode ? ProjectPDFName : DocumentPDFName);
    // Variants, the same list in both.
    for (QComboBox* combo : {Combo_Variant, Combo_BOMVariant}) {
        // The two boxes are connected to each other, so while one is filled and the other is not,
        // a signal would try to select an entry that does not exist yet. Both stay blocked until
        // they have the same list and index.
        combo->blockSignals(true);
        combo->clear();
        combo->addItem(QStringLiteral("[No Variations]"));
    }
    // There may be no project. The variant boxes then hold just their first entry and the file
    // lists stay empty.
    TProject* project = Settings.Project();
    if (project)
        for (int32_t i = 0; i < project->GetVariantCount(); ++i)
            if (TProjectVariant* variant = project->GetVariant(i))
                for (QComboBox* combo : {Combo_Variant, Combo_BOMVariant})
                    combo->addItem(variant->Description);
    // The name is matched without regard to case. One that the project no longer has falls back to
    // index 0, "[No Variations]".
    int chosen = Combo_Variant->findText(Settings.SCH_VariantName, Qt::MatchFixedString);
    if (chosen < 0) chosen = 0;
    for (QComboBox* combo : {Combo_Variant, Combo_BOMVariant}) {
        combo->setCurrentIndex(chosen);
        combo->blockSignals(false);
    }
    // Files: PCBs, then schematics, each sorted.
    PcbFiles.clear();
    SchFiles.clear();
    if (project) {
        // Generated documents are listed along with the logical ones, so a generated PCB or
        // schematic can be exported too.
        std::vector<TSourceDocument*> documents = project->LogicalDocuments();
        for (TSourceDocument* generated : project->GeneratedDocuments())
            documents.push_back(generated);
        for (TSourceDocument* document : documents) {
            // Documents of other kinds go into neither list and are therefore not offered for
            // selection.
            const QString kind = document->GetDocumentKind();
            if (kind.compare(QLatin1String("PCB"), Qt::CaseInsensitive) == 0)
                PcbFiles << document->FullPath();
            else if (kind.compare(QLatin1String("SCH"), Qt::CaseInsensitive) == 0)
                SchFiles << document->FullPath();
        }
    }
    // The lists are sorted before the tree is filled from them, because the tree's order decides
    // which PCB the layers page uses.
    PcbFiles.sort(Qt::CaseInsensitive);
    SchFiles.sort(Qt::CaseInsensitive);
    Check_ExpandLogicalToPhysicalSheets->setChecked(Settings.SCH_ExpandLogicalToPhysical);
    Check_ExpandComponentDesignators->setChecked(Settings.SCH_ExpandComponentDesignators);
    Check_ExpandNetlabels->setChecked(Settings.SCH_ExpandNetlabels);
    Check_ExpandPorts->setChecked(Settings.SCH_ExpandPorts);
    Check_ExpandSheetNumber->setChecked(Settings.SCH_ExpandSheetNumber);
    Check_ExpandDocumentNumber->setChecked(Settings.SCH_ExpandDocumentNumber);
    // An item created with the tree as its parent adds itself and is owned by it. The text in
    // column 0 is the full path, which SelectedPaths and SelectWhere read back.
    List_SelectFiles->clear();
    for (const QStringList* list : {&PcbFiles, &SchFiles})
        for (const QString& path : *list)
            new QTreeWidgetItem(List_SelectFiles, QStringList{path});
    // The wizard starts with the whole project selected, whatever Settings.SelectedFiles holds, so
    // leaving the file page untouched exports all listed files.
    List_SelectFiles->selectAll();
    Radio_ExportProject->setText(QStringLiteral("Current &Project (%1)").arg(FileNameOf(ProjectPath)));
    // The home page, or no document: only the project can be exported.
    const InterfacePtr<IClient> client = Client();
    // Client, view and owner document can each be missing; every step passes null on, and the test
    // below treats that as no document to export.
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> owner = view ? view->GetOwnerDocument() : nullptr;
    DocumentExportAllowed = !DocumentPath.isEmpty() && owner &&
                            owner->GetKind().compare(QLatin1String("PICKATASK"), Qt::CaseInsensitive) != 0;
    // Overrides the stored mode. The project's name is written explicitly, because setChecked does
    // not emit clicked and the handler that would change the text does not run.
    if (!DocumentExportAllowed) {
        Radio_ExportProject->setChecked(true);
        Radio_ExportDocument->setEnabled(false);
        Text_OutputFileName->setText(ProjectPDFName);
    } else {
        Radio_ExportDocument->setText(QStringLiteral("Current &Document (%1)").arg(FileNameOf(DocumentPath)));
    }
    // Must come after the lists, the selection and the final mode are set, because the group
    // states are worked out from all three.
    ApplyControlRules();
    FillTemplateHistory();
    // Fills in a default only if the settings gave no name. It follows the project's PDF name, so
    // "C:/Work/Amp.pdf" yields "C:/Work/Amp.OutJob".
    if (Text_OutJobFileName->text().isEmpty())
        Text_OutJobFileName->setText(WithExtension(ProjectPDFName, QStringLiteral(".OutJob")));
}

// The counterpart of FillWizard, meant to run after Finish has accepted the names. It needs the
// settings page and the open generation, so it must come before the form is destroyed.
void TWizardPDFForm::ReadWizard(TExporterSettings& Settings) {
    // The printouts as the page left them, kept with the project.
    InterfacePtr<IPcbPrint_SettingsPage> page;
    // Nothing is applied unless the layers page was really made and its content changed. Merely
    // visiting the page thus does not mark the project as modified.
    if (LayersPagePrepared && PcbSettingsPage && PCBPrintConfiguration && PCBPrintConfiguration->Generator &&
        Supports<IPcbPrint_SettingsPage>(PCBPrintConfiguration->Generator.Get(), page) &&
        page->SettingsPageModified()) {
        // Apply first moves the page's edits into the generator, then the configuration reads them
        // from there. In the reverse order it would take the values from before the edits.
        page->ApplySettingsPage();
        PCBPrintConfiguration->ReadGeneratorParameters();
        if (Settings.Project()) Settings.Project()->SetModified();
    }
    Settings.ProjectMode = Radio_ExportProject->isChecked();
    // FullName is called with the same extension as in ValidateOutputName, so the stored path is
    // the one the user confirmed.
    Settings.OutputPath = FullName(Text_OutputFileName->text(), QStringLiteral(".pdf"));
    Settings.ZoomPrecision = TrackBar_ZoomPrecision->value();
    Settings.AutoOpenFile = Check_AutoOpenFile->isChecked();
    Settings.AutoOpenOutJob = Check_AutoOpenOutJob->isChecked();
    Settings.SCH_ShowNoErc = Check_ShowSchNOERC->isChecked();
    Settings.SCH_ShowParameter = Check_ShowSchParameter->isChecked();
    Settings.SCH_ShowProbes = Check_ShowSchProbe->isChecked();
    Settings.SCH_ShowBlankets = Check_ShowSchBlanket->isChecked();
    Settings.AddNetsInformation = cbNetsInfo->isChecked();
    Settings.AddNetPins = cbPins->isChecked();
    Settings.AddNetNetLabels = cbNetLabels->isChecked();
    Settings.AddNetPorts = cbPorts->isChecked();
    Settings.SchematicsSelected = SchematicIncluded();
    Settings.SaveSettingsToOutJob = Check_SaveSettings->isChecked();
    // Can be empty: with saving switched off the name was not validated, and FullName returns an
    // empty string for unusable text.
    Settings.OutJobFileName = FullName(Text_OutJobFileName->text(), QStringLiteral(".OutJob"));
    // Without schematics in the export the structure settings and the variant keep their previous
    // values for the next run.
    if (Settings.SchematicsSelected) {
        Settings.SCH_HasExpandLogicalToPhysicalSheets = true;
        Settings.SCH_ExpandLogicalToPhysical = Check_ExpandLogicalToPhysicalSheets->isChecked();
        Settings.SCH_VariantName = Combo_Variant->currentText();
        Settings.SCH_ExpandComponentDesignators = Check_ExpandComponentDesignators->isChecked();
        Settings.SCH_ExpandNetlabels = Check_ExpandNetlabels->isChecked();
        Settings.SCH_ExpandPorts = Check_ExpandPorts->isChecked();
        Settings.SCH_ExpandSheetNumber = Check_ExpandSheetNumber->isChecked();
        Settings.SCH_ExpandDocumentNumber = Check_ExpandDocumentNumber->isChecked();
    }
    Settings.ExportBOM = Check_BOM->isChecked();
    Settings.TemplateFilename = Edit_TemplateFilename->currentText().trimmed();
    Settings.TemplateStoreRelative = CheckBox_StoreRelative->isChecked();
    QRadioButton* const sch[] = {Radio_SCHColor, Radio_SCHGreyScale, Radio_SCHMonochrome};
    QRadioButton* const pcb[] = {Radio_Color, Radio_GreyScale, Radio_BlankAndWhite};
    // Stores the position of the checked button, the reverse of the lookup in FillWizard. If no
    // button of a group were checked, the old value would stay.
    for (int i = 0; i < 3; ++i) {
        if (sch[i]->isChecked()) Settings.SCH_PrintColor = i;
        if (pcb[i]->isChecked()) Settings.PCB_PrintColor = i;
    }
    Settings.SelectedFiles = SelectedPaths();
    // Remembered under the project's or the document's file name, depending on the mode, so the
    // two keep separate output names for the next run.
    Settings.SetOutputFileNameFor(FileNameOf(Settings.ProjectMode ? ProjectPath : DocumentPath),
                                  Settings.OutputPath);
}

// Returns true only on acceptance; on any other result ReadWizard is skipped and the choices in
// the controls are dropped. The form lives on the stack, so leaving this function also removes the
// settings page and ends the PCB generation, after ReadWizard has finished with them.
bool RunPdfExportWizardForm(TExporterSettings& Settings) {
    TWizardPDFForm form;
    form.FillWizard(Settings);
    if (form.ShowModal() != mrOk) return false;
    form.ReadWizard(Settings);
    return true;
}

} // namespace atlasdesk
