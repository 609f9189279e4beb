/*
 * Builds and runs the dialogs that edit PDF publishing settings, generated-file settings and job
 * auto-load options, plus a popup for picking a project document. For each of the first three, an
 * Edit function creates the form on the stack, loads the current values into its widgets, runs it
 * through RunJobFormDialog and copies the widgets back only after an accepted answer, so Cancel
 * leaves the caller's values alone. The popup works differently: it tracks the chosen path as the
 * selection moves and shows it in the owner's line edit at once. RunJobFormDialog is the shared
 * gate, and it lets a dialog hook answer in place of the user.
 */
#include "atlasdesk/outputs/JobManagerSettingsForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// These two texts serve both as the combo entries and as the values that Fill and Store work with,
// so a changed wording stays consistent only while all of them use the constants.
const QString cJobPageSetupDialog = QStringLiteral("Page Setup Dialog");
const QString cJobSourceDocument = QStringLiteral("Source Document");

// Hands back the same pointer with its own type, so a widget can be created, named and assigned to
// a typed member in one expression.
template <class T> T* JobFormNamed(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

QCheckBox* JobFormCheck(QWidget* Parent, const char* Name, const QString& Caption) {
    return JobFormNamed(new QCheckBox(Caption, Parent), Name);
}

// Keeps the trailing slash: "C:/Out/Job.PDF" has its last slash at 6, so the first 7 characters,
// "C:/Out/", are returned. A path without a forward slash, or an empty one, gives an empty string.
QString JobFormFolderOf(const QString& Path) {
    const int slash = int(Path.lastIndexOf(u'/'));
    return slash < 0 ? QString() : Path.left(slash + 1);
}

// Hands both buttons back through the reference parameters, so that the calling form can keep them
// as members and decide itself what OK does.
void AddJobFormButtons(QDialog& Dialog, QVBoxLayout* Layout, QPushButton*& Ok, QPushButton*& Cancel) {
    auto* buttons = new QDialogButtonBox(&Dialog);
    Ok = JobFormNamed(buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole), "Btn_Ok");
    Cancel = JobFormNamed(buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole),
                          "Btn_Cancel");
    // Only rejection is wired here. Each form connects Ok on its own, because the publish form
    // must run its checks before it may close.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    Layout->addWidget(buttons);
}

// The dialog's answer: the test's hook, else the dialog itself; with the hook an OK that the
// dialog's checks refuse counts as Cancel, so that nothing waits.
bool RunJobFormDialog(QDialog& Dialog, const std::function<bool()>& OkAllowed) {
    TDialogRequest request;
    request.Caption = Dialog.windowTitle();
    request.Buttons = TMsgDlgButtons{mbOK, mbCancel};
    int32_t answer = mrNone;
    // The check runs here only for an OK that came from the hook, and an empty OkAllowed means
    // there is nothing to check. In the exec branch the form's own Ok button has already run its
    // check before accepting, so repeating it would prompt twice.
    if (AnswerByDialogHook(request, answer)) return answer == mrOk && (!OkAllowed || OkAllowed());
    return Dialog.exec() == QDialog::Accepted;
}

} // namespace

// ---- Publish To PDF Settings

TPublishSettingsForm::TPublishSettingsForm(TPublishPDFSettings& ASettings, int32_t AMode,
                                           const QString& AFileName)
    : QDialog(nullptr)
    , FSettings(ASettings)
    , FMode(AMode)
    , FFileName(AFileName) {
    // Widgets get this dialog or one of its group boxes as parent, which deletes them, so the form
    // needs no cleanup of its own.
    setObjectName(QStringLiteral("TPublishSettingsForm"));
    setWindowTitle(QStringLiteral("Publish To PDF Settings"));
    auto* layout = new QVBoxLayout(this);

    auto* path =
        JobFormNamed(new QGroupBox(QStringLiteral("Output File Path"), this), "Group_OutputFilePath");
    auto* pathLayout = new QVBoxLayout(path);
    Label_Output = JobFormNamed(new QLabel(QStringLiteral("Output File Name:"), path), "Label_Output");
    Edit_Output = JobFormNamed(new QLineEdit(path), "Edit_Output");
    Edit_OutputPath = JobFormNamed(new QLineEdit(path), "Edit_OutputPath");
    Check_SeparateFiles = JobFormCheck(path, "Check_SeparateFiles",
                                       QStringLiteral("&Generate a separate PDF file for each output"));
    Check_OpenOutput = JobFormCheck(path, "Check_OpenOutput", QStringLiteral("&Open PDF file after export"));
    Check_PromptOverwrite =
        JobFormCheck(path, "Check_PromptOverwrite", QStringLiteral("&Prompt if file already exists"));
    // The element type is spelled out because the list mixes labels, edits and check boxes, from
    // which no common type could be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label_Output, Edit_Output, Edit_OutputPath, Check_SeparateFiles,
                                         Check_OpenOutput, Check_PromptOverwrite})
        pathLayout->addWidget(w);
    layout->addWidget(path);

    auto* pages =
        JobFormNamed(new QGroupBox(QStringLiteral("Page Size And Orientation"), this), "Group_PageSize");
    auto* pagesLayout = new QFormLayout(pages);
    pagesLayout->addRow(
        new QLabel(QStringLiteral("Use the following settings to control whether the page size and "
                                  "orientation are inferred from the page setup dialog or from each "
                                  "the source documents."),
                   pages));
    Combo_SCHPageSetting = JobFormNamed(new QComboBox(pages), "Combo_SCHPageSetting");
    Combo_PCBPageSetting = JobFormNamed(new QComboBox(pages), "Combo_PCBPageSetting");
    // The combos are editable, so their text may be something other than the two entries; Store
    // has to allow for that.
    for (QComboBox* combo : {Combo_SCHPageSetting, Combo_PCBPageSetting}) {
        combo->addItems({cJobPageSetupDialog, cJobSourceDocument});
        combo->setEditable(true);
    }
    pagesLayout->addRow(QStringLiteral("Schematic Page Size and Orientation Source :"), Combo_SCHPageSetting);
    pagesLayout->addRow(QStringLiteral("PCB Page Size and Orientation Source :"), Combo_PCBPageSetting);
    layout->addWidget(pages);

    auto* zoom = JobFormNamed(new QGroupBox(QStringLiteral("Zoom"), this), "Group_Zoom");
    auto* zoomLayout = new QFormLayout(zoom);
    zoomLayout->addRow(new QLabel(
        QStringLiteral(
            "Use the slider to control the zoom level in Acrobat when jumping to components or nets."),
        zoom));
    Track_Zoom = JobFormNamed(new QSlider(Qt::Horizontal, zoom), "Track_Zoom");
    // The slider clamps what it is given: a stored ZoomLevel of 150 would show as 100 and be
    // written back as 100 on OK.
    Track_Zoom->setRange(0, 100);
    zoomLayout->addRow(QStringLiteral("Close"), Track_Zoom);
    zoomLayout->addRow(new QLabel(QStringLiteral("Far"), zoom));
    layout->addWidget(zoom);

    auto* marks =
        JobFormNamed(new QGroupBox(QStringLiteral("Additional Bookmarks"), this), "Group_Bookmarks");
    auto* marksLayout = new QVBoxLayout(marks);
    Check_NetInfo = JobFormCheck(marks, "Check_NetInfo", QStringLiteral("Generate nets information"));
    Label_Bookmarks = JobFormNamed(
        new QLabel(QStringLiteral("The following additional bookmarks can be created in the PDF for nets:"),
                   marks),
        "Label_Bookmarks");
    Check_MarkPort = JobFormCheck(marks, "Check_MarkPort", QStringLiteral("Ports"));
    Check_MarkPin = JobFormCheck(marks, "Check_MarkPin", QStringLiteral("Pins"));
    Check_MarkNetLabel = JobFormCheck(marks, "Check_MarkNetLabel", QStringLiteral("Net Labels"));
    for (QWidget* w : std::initializer_list<QWidget*>{Check_NetInfo, Label_Bookmarks, Check_MarkPort,
                                                      Check_MarkPin, Check_MarkNetLabel})
        marksLayout->addWidget(w);
    layout->addWidget(marks);
    AddJobFormButtons(*this, layout, Btn_Ok, Btn_Cancel);

    connect(Check_SeparateFiles, &QCheckBox::toggled, this, [this] { Check_SeparateFilesChange(); });
    connect(Check_NetInfo, &QCheckBox::toggled, this, [this] { Check_NetInfoChange(); });
    // Accepting only after OkAllowed keeps the dialog open when a check refuses, so the user can
    // correct the path.
    connect(Btn_Ok, &QPushButton::clicked, this, [this] {
        if (OkAllowed()) accept();
    });
    // Comes last because Fill needs the widgets to exist.
    Fill();
}

// Loads FSettings into the widgets, then calls both change handlers directly so that visibility,
// captions and enabled states match the loaded values.
void TPublishSettingsForm::Fill() {
    const QString path = FSettings.OutputFilePath;
    const bool perOutput = FSettings.PublishMethod == ePublishMethod_FilePerOutput;
    // With one file per output the path names no file, so the name passed to the constructor is
    // kept for a later switch to a single file. Otherwise it comes from the path: "C:/Out/Job.PDF"
    // gives "Job.PDF".
    FFileName = perOutput ? FFileName : QFileInfo(path).fileName();
    Edit_Output->setText(path);
    // A folder must be kept whole: for an existing folder "C:/Out", JobFormFolderOf would cut the
    // path down to "C:/". Any other path is reduced to its folder part.
    Edit_OutputPath->setText(
        perOutput && (path.endsWith(u'/') || QFileInfo(path).isDir()) ? path : JobFormFolderOf(path));
    Check_OpenOutput->setChecked(FSettings.OpenOutput);
    Check_PromptOverwrite->setChecked(FSettings.PromptOverwrite);
    Check_NetInfo->setChecked(FSettings.GenerateNetsInfo);
    Track_Zoom->setValue(FSettings.ZoomLevel);
    Check_MarkPort->setChecked(FSettings.MarkPortsId);
    Check_MarkPin->setChecked(FSettings.MarkPins);
    Check_MarkNetLabel->setChecked(FSettings.MarkNetLabels);
    Combo_SCHPageSetting->setCurrentText(FSettings.FitSCHPrintSizeToDoc ? cJobSourceDocument
                                                                        : cJobPageSetupDialog);
    Combo_PCBPageSetting->setCurrentText(FSettings.FitPCBPrintSizeToDoc ? cJobSourceDocument
                                                                        : cJobPageSetupDialog);
    // Set even when unchanged, so that the edits follow.
    const QSignalBlocker blocker(Check_SeparateFiles);
    // The blocker holds back the toggled signal here, so the handler runs once, through the direct
    // call below, whether or not the state changes.
    Check_SeparateFiles->setChecked(perOutput);
    Check_SeparateFilesChange();
    // Called directly because toggled is emitted only on a change: a box that starts unchecked and
    // is set to false would leave the bookmark widgets enabled.
    Check_NetInfoChange();
}

// Swaps which of the two edits is visible and carries the path across. Going to separate files
// takes the folder out of the file path; going back joins the folder with FFileName.
void TPublishSettingsForm::Check_SeparateFilesChange() {
    if (Check_SeparateFiles->isChecked()) {
        Label_Output->setText(QStringLiteral("Output Folder:"));
        Edit_Output->hide();
        Edit_OutputPath->show();
        const QString file = Edit_Output->text();
        // The folder is taken over only if it exists on disk; otherwise Edit_OutputPath keeps its
        // text. With "C:/Out/Job.PDF" and an existing C:/Out it becomes "C:/Out/". The first test
        // leaves a text that is already a folder uncut.
        if (!QFileInfo(file).isDir() && QFileInfo(JobFormFolderOf(file)).isDir())
            Edit_OutputPath->setText(JobFormFolderOf(file));
    } else {
        Label_Output->setText(QStringLiteral("Output File Name:"));
        Edit_Output->show();
        Edit_OutputPath->hide();
        Edit_Output->setText(JobFolderWithSlash(Edit_OutputPath->text()) + FFileName);
    }
}

// Only disables the bookmark boxes; their check marks stay, and Store still saves them while net
// information is off.
void TPublishSettingsForm::Check_NetInfoChange() {
    const bool on = Check_NetInfo->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label_Bookmarks, Check_MarkPort, Check_MarkPin, Check_MarkNetLabel})
        w->setEnabled(on);
}

// Decides whether OK may close the form, and may show messages or create a folder while doing so.
// The RunJobFormDialog hook path and the Ok button both rely on it. Any mode other than 0 skips
// every check.
bool TPublishSettingsForm::OkAllowed() {
    if (FMode != 0) return true;
    const bool separate = Check_SeparateFiles->isChecked();
    const QString text = (separate ? Edit_OutputPath : Edit_Output)->text().trimmed();
    if (text.isEmpty()) {
        ShowError(QStringLiteral("Output Folder Must Exist"));
        return false;
    }
    // A bare name such as "Job.PDF" has no folder part, so folder is empty and the folder step is
    // passed over.
    const QString folder = separate ? text : JobFormFolderOf(text);
    // A folder that does not exist yet cannot hold a file to overwrite, so this branch returns
    // before the prompt and the write test.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
        return true;
    }
    // From here on only a single file that already exists matters; a folder or a new file name
    // needs no overwrite question.
    if (separate || !QFileInfo(text).isFile()) return true;
    // The question comes before the write test, so a user who declines the overwrite gets no
    // second message about a file in use.
    if (Check_PromptOverwrite->isChecked() &&
        !ConfirmNoYes(QStringLiteral("Do you wish to overwrite existing file?")))
        return false;
    if (!CanOpenTargetForWriting(text)) {
        ShowError(
            QStringLiteral("The output file you have selected is in use in another application.\nPlease "
                           "close the file or choose a different output file."));
        return false;
    }
    return true;
}

// Writes the widgets back to FSettings and must run only after acceptance. The check box selects
// both the publish method and which edit supplies OutputFilePath, since the hidden edit may hold
// an outdated path.
void TPublishSettingsForm::Store() {
    FSettings.OpenOutput = Check_OpenOutput->isChecked();
    FSettings.PromptOverwrite = Check_PromptOverwrite->isChecked();
    if (Check_SeparateFiles->isChecked()) {
        FSettings.PublishMethod = ePublishMethod_FilePerOutput;
        FSettings.OutputFilePath = Edit_OutputPath->text();
    } else {
        FSettings.PublishMethod = ePublishMethod_OneFile;
        FSettings.OutputFilePath = Edit_Output->text();
    }
    FSettings.ZoomLevel = Track_Zoom->value();
    // Case is ignored because the text can be typed by hand. Anything other than the source
    // document entry, including an empty text, counts as the page setup choice.
    FSettings.FitSCHPrintSizeToDoc =
        Combo_SCHPageSetting->currentText().compare(cJobSourceDocument, Qt::CaseInsensitive) == 0;
    FSettings.FitPCBPrintSizeToDoc =
        Combo_PCBPageSetting->currentText().compare(cJobSourceDocument, Qt::CaseInsensitive) == 0;
    FSettings.GenerateNetsInfo = Check_NetInfo->isChecked();
    FSettings.MarkPins = Check_MarkPin->isChecked();
    FSettings.MarkNetLabels = Check_MarkNetLabel->isChecked();
    FSettings.MarkPortsId = Check_MarkPort->isChecked();
}

// Returns true only when the settings were stored; after Cancel or a refused hook answer Settings
// is not written.
bool EditPublishPDFSettings(TPublishPDFSettings& Settings, int32_t Mode, const QString& FileName) {
    TPublishSettingsForm form(Settings, Mode, FileName);
    if (!RunJobFormDialog(form, [&form] { return form.OkAllowed(); })) return false;
    form.Store();
    return true;
}

// ---- Generated Files Settings

TGeneratedFilesSettingsForm::TGeneratedFilesSettingsForm(TGeneratedFilesSettings& ASettings)
    : QDialog(nullptr)
    , FSettings(ASettings) {
    setObjectName(QStringLiteral("TGeneratedFilesSettingsForm"));
    setWindowTitle(QStringLiteral("Generated Files Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* options =
        JobFormNamed(new QGroupBox(QStringLiteral("Output Options"), this), "Group_OutputOptions");
    auto* optionsLayout = new QVBoxLayout(options);
    CheckBox_OpenOutputs =
        JobFormCheck(options, "CheckBox_OpenOutputs", QStringLiteral("Op&en generated outputs"));
    CheckBox_AddToProject =
        JobFormCheck(options, "CheckBox_AddToProject", QStringLiteral("&Add generated files to project"));
    CheckBox_UseOutputName =
        JobFormCheck(options, "CheckBox_UseOutputName",
                     QStringLiteral("&Use the Output Name as the file name instead of the default"));
    CheckBox_SeparateFolderForEachOutput =
        JobFormCheck(options, "CheckBox_SeparateFolderForEachOutput",
                     QStringLiteral("Use &separate folder for each output type"));
    CheckBox_TimestampFolder =
        JobFormCheck(options, "CheckBox_TimestampFolder", QStringLiteral("Ti&mestamp folder"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{CheckBox_OpenOutputs, CheckBox_AddToProject, CheckBox_UseOutputName,
                                         CheckBox_SeparateFolderForEachOutput, CheckBox_TimestampFolder})
        optionsLayout->addWidget(w);
    layout->addWidget(options);
    auto* folder = JobFormNamed(new QGroupBox(QStringLiteral("Output Folder"), this), "Group_OutputFolder");
    auto* folderLayout = new QFormLayout(folder);
    Edit_OutputPath = JobFormNamed(new QLineEdit(folder), "Edit_OutputPath");
    folderLayout->addRow(QStringLiteral("Ou&tput Folder:"), Edit_OutputPath);
    layout->addWidget(folder);
    AddJobFormButtons(*this, layout, Btn_Ok, Btn_Cancel);
    // Ok accepts without a check, which is why EditGeneratedFilesSettings passes no OkAllowed
    // function.
    connect(Btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    Fill();
}

// The edit shows the absolute path, and Store hands it back through the matching setter, so any
// conversion stays inside the settings object.
void TGeneratedFilesSettingsForm::Fill() {
    Edit_OutputPath->setText(FSettings.GetAbsoluteOutputPath());
    CheckBox_OpenOutputs->setChecked(FSettings.OpenOutputs);
    CheckBox_AddToProject->setChecked(FSettings.AddToProject);
    CheckBox_TimestampFolder->setChecked(FSettings.TimestampFolder);
    CheckBox_SeparateFolderForEachOutput->setChecked(FSettings.SeparateFolderForEachOutput);
    CheckBox_UseOutputName->setChecked(FSettings.UseOutputName);
}

void TGeneratedFilesSettingsForm::Store() {
    FSettings.SetAbsoluteOutputPath(Edit_OutputPath->text());
    FSettings.OpenOutputs = CheckBox_OpenOutputs->isChecked();
    FSettings.AddToProject = CheckBox_AddToProject->isChecked();
    FSettings.TimestampFolder = CheckBox_TimestampFolder->isChecked();
    FSettings.SeparateFolderForEachOutput = CheckBox_SeparateFolderForEachOutput->isChecked();
    FSettings.UseOutputName = CheckBox_UseOutputName->isChecked();
}

// An accepted answer stores every option at once and returns true; otherwise the settings stay as
// they were.
bool EditGeneratedFilesSettings(TGeneratedFilesSettings& Settings) {
    TGeneratedFilesSettingsForm form(Settings);
    if (!RunJobFormDialog(form, nullptr)) return false;
    form.Store();
    return true;
}

// ---- Output Job Options

TJobPreferencesDlg::TJobPreferencesDlg()
    : QDialog(nullptr) {
    setObjectName(QStringLiteral("TJobPreferencesDlg"));
    setWindowTitle(QStringLiteral("Output Job Options..."));
    auto* layout = new QVBoxLayout(this);
    auto* group =
        JobFormNamed(new QGroupBox(QStringLiteral(" Glimmerix auto-load options "), this), "Group_AutoLoad");
    auto* groupLayout = new QVBoxLayout(group);
    auto* text =
        new QLabel(QStringLiteral("Enabled output types will be autoloaded into a new Glimmerix  document "
                                  "whenever a Batch generation is performed."),
                   group);
    text->setWordWrap(true);
    groupLayout->addWidget(text);
    OpenODBOutput = JobFormCheck(group, "OpenODBOutput", QStringLiteral("ODB++ Output"));
    OpenGerberOutput = JobFormCheck(group, "OpenGerberOutput", QStringLiteral("Gerber Output"));
    OpenNCDrillOutput = JobFormCheck(group, "OpenNCDrillOutput", QStringLiteral("NC Drill Output"));
    OpenIPCOutput = JobFormCheck(group, "OpenIPCOutput", QStringLiteral("IPC-356-D Output"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{OpenODBOutput, OpenGerberOutput, OpenNCDrillOutput, OpenIPCOutput})
        groupLayout->addWidget(w);
    layout->addWidget(group);
    EnableReload =
        JobFormCheck(this, "EnableReload", QStringLiteral("Reset auto-load options after generation"));
    layout->addWidget(EnableReload);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // These handlers use clicked rather than toggled: setChecked does not emit clicked, so one
    // handler clearing the other's box cannot set off a chain of calls.
    connect(OpenODBOutput, &QCheckBox::clicked, this, [this] { OpenODBOutputClick(); });
    // This click only applies the ODB++ rule again; the handler does not read EnableReload.
    connect(EnableReload, &QCheckBox::clicked, this, [this] { OpenODBOutputClick(); });
    connect(OpenGerberOutput, &QCheckBox::clicked, this, [this] { OpenGerberOutputClick(); });
}

// Keeps ODB++ exclusive: checking it clears the other three outputs and disables the NC Drill and
// IPC boxes. Unchecking enables those two again but does not restore their marks.
void TJobPreferencesDlg::OpenODBOutputClick() {
    const bool odb = OpenODBOutput->isChecked();
    if (odb)
        for (QCheckBox* box : {OpenGerberOutput, OpenNCDrillOutput, OpenIPCOutput})
            box->setChecked(false);
    // Gerber is left enabled on purpose of the rule: clicking it is a way to leave ODB++ mode,
    // handled in OpenGerberOutputClick.
    OpenNCDrillOutput->setEnabled(!odb);
    OpenIPCOutput->setEnabled(!odb);
}

// Checking Gerber drops ODB++ and frees the two boxes that ODB++ had disabled. Unchecking it
// changes nothing else.
void TJobPreferencesDlg::OpenGerberOutputClick() {
    if (!OpenGerberOutput->isChecked()) return;
    OpenODBOutput->setChecked(false);
    OpenNCDrillOutput->setEnabled(true);
    OpenIPCOutput->setEnabled(true);
}

// Taking the array by reference fixes its length at 5 in the type. Slots 1 to 4 are used in the
// order of the boxes table; slot 0 is neither read nor written. Without acceptance no slot
// changes.
bool EditJobPreferences(bool (&Options)[5], bool& ResetAfterGeneration) {
    TJobPreferencesDlg dialog;
    // The null entry fills slot 0 so that the same index serves boxes and Options; the loops must
    // therefore start at 1.
    QCheckBox* boxes[] = {nullptr, dialog.OpenODBOutput, dialog.OpenGerberOutput, dialog.OpenNCDrillOutput,
                          dialog.OpenIPCOutput};
    for (int kind = 1; kind <= 4; ++kind)
        boxes[kind]->setChecked(Options[kind]);
    dialog.EnableReload->setChecked(ResetAfterGeneration);
    // setChecked above emits no clicked signal, so the click handlers have not run and the enabled
    // states are set here by hand.
    dialog.OpenNCDrillOutput->setEnabled(!Options[1]);
    dialog.OpenIPCOutput->setEnabled(!Options[1]);
    if (!RunJobFormDialog(dialog, nullptr)) return false;
    for (int kind = 1; kind <= 4; ++kind)
        Options[kind] = boxes[kind]->isChecked();
    ResetAfterGeneration = dialog.EnableReload->isChecked();
    return true;
}

// ---- Choose Project Document

namespace {

// Both roles are stored on column 0, so every reader must ask that column, whichever cell was hit.
constexpr int cChooserPathRole = Qt::UserRole;
// What a node holds: 0 a heading, 1 a document, 2 a variant.
constexpr int cChooserKindRole = Qt::UserRole + 1;

} // namespace

TChooseProjectDocument::TChooseProjectDocument(int32_t AX, int32_t AY, int32_t AWidth, TProject* AProject,
                                               QWidget* AOwnerControl, const QString& ACurrentPath)
    : QDialog(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , OwnerControl(AOwnerControl)
    , Project(AProject)
    , SelectedPath(ACurrentPath)
    , FWidth(AWidth) {
    // SelectedPath already holds the current path at this point; Fill uses it to find the node to
    // preselect, and it remains the answer if nothing else is picked.
    setObjectName(QStringLiteral("TChooseProjectDocument"));
    setWindowTitle(QStringLiteral("Choose Project Document"));
    move(AX, AY);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid_Documents = JobFormNamed(new QTreeWidget(this), "Grid_Documents");
    Grid_Documents->setHeaderLabels({QStringLiteral("Document Name"), QStringLiteral("Document Location")});
    // Without mouse tracking, itemEntered would come only while a button is held, and HotNode
    // would not follow the pointer.
    Grid_Documents->setMouseTracking(true);
    Grid_Documents->installEventFilter(this);
    // Key presses reach the tree itself but mouse presses reach its viewport, so eventFilter has
    // to watch both.
    Grid_Documents->viewport()->installEventFilter(this);
    layout->addWidget(Grid_Documents);
    connect(Grid_Documents, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Now) { Grid_DocumentsChangeNode(Now); });
    connect(Grid_Documents, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* Node) {
        HotNode = Node;
        Grid_Documents->viewport()->update();
    });
    Fill();
}

// Adds one heading per document kind under Top, with the variants that InSet accepts below it.
// Without a project Top stays empty.
void TChooseProjectDocument::AddVariantGroups(QTreeWidgetItem* Top,
                                              const std::function<bool(int32_t, const QString&)>& InSet) {
    if (!Project) return;
    // Groups are gathered first because variants of one kind need not be adjacent. The map puts
    // the headings in key order, while variants inside a group keep the project's order.
    QMap<QString, std::vector<TProjectVariant*>> groups;
    for (int32_t i = 0; i < Project->GetVariantCount(); ++i) {
        TProjectVariant* variant = Project->GetVariant(i);
        if (InSet(variant->GetDocumentObjectKind(), variant->GetDocumentKind()))
            groups[variant->GetDocumentKind()].push_back(variant);
    }
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        auto* node = new QTreeWidgetItem(Top, {group.key()});
        node->setData(0, cChooserKindRole, 0);
        for (TProjectVariant* variant : group.value()) {
            auto* leaf = new QTreeWidgetItem(
                node, {variant->Description, GetVfsDisplayPath(variant->GetDocumentPath())});
            leaf->setData(0, cChooserKindRole, 2);
            leaf->setData(0, cChooserPathRole, variant->GetDocumentPath());
            // Paths are compared without regard to case. If several nodes match, the last one
            // added becomes current, since each match replaces the one before.
            if (variant->GetDocumentPath().compare(SelectedPath, Qt::CaseInsensitive) == 0)
                Grid_Documents->setCurrentItem(leaf);
        }
    }
}

void TChooseProjectDocument::Fill() {
    // Keeps currentItemChanged quiet while nodes are built, so preselecting a node does not run
    // Grid_DocumentsChangeNode and rewrite the owner's text.
    const QSignalBlocker quiet(Grid_Documents);
    Grid_Documents->clear();
    auto* sources = new QTreeWidgetItem(Grid_Documents, {QStringLiteral("Source Documents")});
    std::map<QString, QTreeWidgetItem*> kinds;
    const std::vector<TSourceDocument*> documents =
        Project ? Project->LogicalDocuments() : std::vector<TSourceDocument*>{};
    for (TSourceDocument* document : documents) {
        const QString kind = document->GetDocumentKind();
        // The upper-case key puts kinds that differ only in case, such as "Sch" and "SCH", under
        // one heading. A new key starts with a null pointer, and assigning through the reference
        // stores the heading for later documents.
        QTreeWidgetItem*& group = kinds[kind.toUpper()];
        if (!group) {
            group = new QTreeWidgetItem(sources, {PluralizeWord(GetDocumentKindDescription(kind))});
            group->setData(0, cChooserKindRole, 0);
        }
        auto* node =
            new QTreeWidgetItem(group, {document->FileName(), GetVfsDisplayPath(document->FullPath())});
        node->setData(0, cChooserKindRole, 1);
        node->setData(0, cChooserPathRole, document->FullPath());
        if (document->FullPath().compare(SelectedPath, Qt::CaseInsensitive) == 0)
            Grid_Documents->setCurrentItem(node);
    }
    // This node carries no kind role, which reads as 0, so it behaves as a heading and cannot be
    // chosen.
    if (documents.empty()) new QTreeWidgetItem(sources, {QStringLiteral("No Documents Added")});
    auto* boards = new QTreeWidgetItem(Grid_Documents, {QStringLiteral("Printed Circuit Board Variants")});
    AddVariantGroups(boards, [](int32_t, const QString& Kind) { return IsJobText(Kind, "PCB"); });
    auto* outputs = new QTreeWidgetItem(Grid_Documents, {QStringLiteral("Outputs")});
    // Both ends of the range count: 12 and 32 are listed, 11 and 33 are not. PCB kinds are left
    // out because the board section above already lists them.
    AddVariantGroups(outputs, [](int32_t Id, const QString& Kind) {
        return Id >= 12 && Id <= 32 && !IsJobText(Kind, "PCB");
    });
    for (QTreeWidgetItem* top : {sources, boards, outputs}) {
        top->setData(0, cChooserKindRole, 0);
        for (int c = 0; c < 2; ++c) {
            top->setBackground(c, QColor(128, 128, 128));
            top->setForeground(c, Qt::white);
        }
    }
    Grid_Documents->expandAll();
    // There is a current item only if some node matched SelectedPath; the nodes are expanded first
    // so that it can be scrolled into view.
    if (Grid_Documents->currentItem()) Grid_Documents->scrollToItem(Grid_Documents->currentItem());
}

// Applies the width requested by the caller at each show while keeping the height, and hides the
// location column.
void TChooseProjectDocument::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    resize(FWidth, height());
    Grid_Documents->hideColumn(1);
}

// Reached from the currentItemChanged signal and directly from a mouse press. Headings and a null
// node leave SelectedPath as it was.
void TChooseProjectDocument::Grid_DocumentsChangeNode(QTreeWidgetItem* Node) {
    if (!Node || Node->data(0, cChooserKindRole).toInt() == 0) return;
    SelectedPath = Node->data(0, cChooserPathRole).toString();
    // The owner gets the display form of the path while SelectedPath keeps the stored form, which
    // is what the caller receives. An owner that is not a line edit is left alone.
    if (!SelectedPath.isEmpty() && OwnerControl)
        if (auto* edit = qobject_cast<QLineEdit*>(OwnerControl))
            edit->setText(GetVfsDisplayPath(SelectedPath));
}

void TChooseProjectDocument::Grid_DocumentsMouseDown(QTreeWidgetItem* Node) {
    if (Node) {
        Grid_Documents->setCurrentItem(Node);
        // Needed for a press on the node that is already current, for which setCurrentItem emits
        // no signal.
        Grid_DocumentsChangeNode(Node);
    }
    // Any press closes the popup as accepted; on a heading or empty space the answer is the
    // SelectedPath held before.
    accept();
}

// Turns keys and presses into answers: Return or Enter accepts, Escape rejects, a press chooses.
// Returning true keeps the tree from handling the event as well.
bool TChooseProjectDocument::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Grid_Documents && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    if (Watched == Grid_Documents->viewport() && Event->type() == QEvent::MouseButtonPress) {
        // The event arrives at the viewport, so its position is already in the coordinates that
        // itemAt expects; outside any node itemAt gives null.
        Grid_DocumentsMouseDown(
            Grid_Documents->itemAt(static_cast<QMouseEvent*>(Event)->position().toPoint()));
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Result is empty after Cancel. On acceptance it holds the picked path, or CurrentPath if no
// document or variant was picked.
void ChooseProjectDocument(int32_t X, int32_t Y, int32_t Width, QString& Result, TProject* Project,
                           QWidget* OwnerControl, const QString& CurrentPath) {
    // Cleared before CurrentPath is used, so a caller must not pass the same string for both, or
    // the current path would be lost.
    Result.clear();
    TChooseProjectDocument chooser(X, Y, Width, Project, OwnerControl, CurrentPath);
    if (RunJobFormDialog(chooser, nullptr)) Result = chooser.SelectedPath;
}

} // namespace atlasdesk
