/*
 * Asks for the measures of a new board and writes it as a KiCad board file with a project file
 * beside it. The form turns its controls into a TPcbBoardSpec, PcbBoardSpecProblem judges that
 * spec, and the two text functions turn it into file contents without touching the disk. The board
 * text carries layers and outline; track, clearance and via values go into the project file.
 * RunPcbBoardWizard drives the sequence: dialog, check, target folder, test for existing files,
 * writing, adding to the project, opening and a closing message.
 */
#include "atlasdesk/dialogs/PcbBoardWizard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// Four fixed decimals ensure a decimal point, so only zeros behind it are cut: 100.0000 becomes
// 100 and 0.2500 becomes 0.25. Without the point the pattern would turn 100 into 1.
QString Mm(double Value) {
    return QString::number(Value, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

const QString& Caption() {
    static const QString caption = QStringLiteral("PCB Board Wizard");
    return caption;
}

QDoubleSpinBox* MmBox(QWidget* Owner, const char* Name, double Minimum, double Maximum, double Value) {
    auto* box = new QDoubleSpinBox(Owner);
    box->setObjectName(QLatin1String(Name));
    // Decimals and range have to be set before the value. The box rounds to its current decimals,
    // so at Qt's default of two 0.125 would lose its last digit, and the default maximum of 99.99
    // would cut 150 down.
    box->setDecimals(3);
    box->setRange(Minimum, Maximum);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(Value);
    return box;
}

} // namespace

// Returns the first problem found as a message for the user, or an empty text when the spec can be
// written. The text functions below make no checks of their own and rely on this one.
QString PcbBoardSpecProblem(const TPcbBoardSpec& Spec) {
    // The first character must be a letter, digit or underscore, and path separators are not
    // allowed, so the name stays a plain file name: rev1.2 passes, while .rev, a/b and, by the
    // test below, rev1. are refused.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ .-]*$"));
    if (!name.match(Spec.Name).hasMatch() || Spec.Name.endsWith(u'.'))
        return QStringLiteral(
                   "\"%1\" cannot name a board file: use letters, digits, spaces, '_', '-' and '.'")
            .arg(Spec.Name);
    if (Spec.WidthMm < 1 || Spec.HeightMm < 1 || Spec.WidthMm > 2000 || Spec.HeightMm > 2000)
        return QStringLiteral("A board is 1 to 2000 mm wide and high, not %1 x %2 mm")
            .arg(Mm(Spec.WidthMm), Mm(Spec.HeightMm));
    if (Spec.CopperLayers < 2 || Spec.CopperLayers > 8 || Spec.CopperLayers % 2)
        return QStringLiteral("A board has 2, 4, 6 or 8 copper layers, not %1").arg(Spec.CopperLayers);
    if (Spec.TrackWidthMm <= 0 || Spec.ClearanceMm <= 0)
        return QStringLiteral("The track width and the clearance must be above 0 mm");
    // A drill equal to the diameter is refused too, since it would leave no copper ring around the
    // hole.
    if (Spec.ViaDrillMm <= 0 || Spec.ViaDrillMm >= Spec.ViaDiameterMm)
        return QStringLiteral("A via's drill (%1 mm) must be above 0 and smaller than its diameter (%2 mm)")
            .arg(Mm(Spec.ViaDrillMm), Mm(Spec.ViaDiameterMm));
    return QString();
}

QByteArray KicadBoardText(const TPcbBoardSpec& Spec, bool WithOutline) {
    QString layers = QStringLiteral("    (0 \"F.Cu\" signal)\n");
    // Inner layers are numbered from 1, while the bottom layer is 31 whatever the count. Four
    // layers give 0, 1 (In1.Cu), 2 (In2.Cu) and 31; with two layers the loop does not run.
    for (int inner = 1; inner < Spec.CopperLayers - 1; ++inner)
        layers += QStringLiteral("    (%1 \"In%1.Cu\" signal)\n").arg(inner);
    layers += QStringLiteral("    (31 \"B.Cu\" signal)\n");
    static const char* const technical[] = {"(32 \"B.Adhes\" user \"B.Adhesive\")",
                                            "(33 \"F.Adhes\" user \"F.Adhesive\")",
                                            "(34 \"B.Paste\" user)",
                                            "(35 \"F.Paste\" user)",
                                            "(36 \"B.SilkS\" user \"B.Silkscreen\")",
                                            "(37 \"F.SilkS\" user \"F.Silkscreen\")",
                                            "(38 \"B.Mask\" user)",
                                            "(39 \"F.Mask\" user)",
                                            "(40 \"Dwgs.User\" user \"User.Drawings\")",
                                            "(41 \"Cmts.User\" user \"User.Comments\")",
                                            "(42 \"Eco1.User\" user \"User.Eco1\")",
                                            "(43 \"Eco2.User\" user \"User.Eco2\")",
                                            "(44 \"Edge.Cuts\" user)",
                                            "(45 \"Margin\" user)",
                                            "(46 \"B.CrtYd\" user \"B.Courtyard\")",
                                            "(47 \"F.CrtYd\" user \"F.Courtyard\")",
                                            "(48 \"B.Fab\" user)",
                                            "(49 \"F.Fab\" user)"};
    for (const char* layer : technical)
        layers += QStringLiteral("    ") + QLatin1String(layer) + u'\n';
    // One arg call fills both places in a single pass, so the inserted texts are not searched for
    // markers themselves. Without an outline the second place becomes empty. A 100 x 80 mm board
    // gets a rectangle from 0 0 to 100 80.
    const QString text =
        QStringLiteral("(kicad_pcb (version 20211014) (generator rackmere)\n"
                       "  (general (thickness 1.6))\n"
                       "  (paper \"A4\")\n"
                       "  (layers\n%1  )\n"
                       "  (setup (pad_to_mask_clearance 0))\n"
                       "  (net 0 \"\")\n"
                       "%2"
                       ")\n")
            .arg(layers, WithOutline
                             ? QStringLiteral("  (gr_rect (start 0 0) (end %1 %2) (layer \"Edge.Cuts\") "
                                              "(width 0.1) (fill none))\n")
                                   .arg(Mm(Spec.WidthMm), Mm(Spec.HeightMm))
                             : QString());
    return text.toUtf8();
}

// The entered clearance, track width and via sizes are used twice: as the minimums of the design
// rules and as the values of the Default net class. The ring width is half of what the drill
// leaves, so a 0.8 mm via with a 0.4 mm drill gives 0.2 mm; it is positive only for a spec that
// passed PcbBoardSpecProblem. The differential pair and microvia values are fixed and do not
// depend on the spec.
QByteArray KicadBoardProjectText(const TPcbBoardSpec& Spec) {
    const QJsonObject rules{
        {QStringLiteral("min_clearance"), Spec.ClearanceMm},
        {QStringLiteral("min_track_width"), Spec.TrackWidthMm},
        {QStringLiteral("min_via_diameter"), Spec.ViaDiameterMm},
        {QStringLiteral("min_through_hole_diameter"), Spec.ViaDrillMm},
        {QStringLiteral("min_via_annular_width"), (Spec.ViaDiameterMm - Spec.ViaDrillMm) / 2}};
    const QJsonObject design{
        {QStringLiteral("rules"), rules},
        {QStringLiteral("track_widths"), QJsonArray{0.0, Spec.TrackWidthMm}},
        {QStringLiteral("via_dimensions"),
         QJsonArray{QJsonObject{{QStringLiteral("diameter"), 0.0}, {QStringLiteral("drill"), 0.0}},
                    QJsonObject{{QStringLiteral("diameter"), Spec.ViaDiameterMm},
                                {QStringLiteral("drill"), Spec.ViaDrillMm}}}}};
    const QJsonObject netClass{{QStringLiteral("name"), QStringLiteral("Default")},
                               {QStringLiteral("clearance"), Spec.ClearanceMm},
                               {QStringLiteral("track_width"), Spec.TrackWidthMm},
                               {QStringLiteral("via_diameter"), Spec.ViaDiameterMm},
                               {QStringLiteral("via_drill"), Spec.ViaDrillMm},
                               {QStringLiteral("diff_pair_gap"), 0.25},
                               {QStringLiteral("diff_pair_width"), 0.2},
                               {QStringLiteral("microvia_diameter"), 0.3},
                               {QStringLiteral("microvia_drill"), 0.1}};
    const QJsonObject project{
        {QStringLiteral("board"), QJsonObject{{QStringLiteral("design_settings"), design}}},
        {QStringLiteral("meta"),
         QJsonObject{{QStringLiteral("filename"), Spec.Name + QStringLiteral(".kicad_pro")},
                     {QStringLiteral("version"), 1}}},
        {QStringLiteral("net_settings"),
         QJsonObject{{QStringLiteral("classes"), QJsonArray{netClass}},
                     {QStringLiteral("meta"), QJsonObject{{QStringLiteral("version"), 2}}}}}};
    return QJsonDocument(project).toJson();
}

TPcbBoardWizardForm::TPcbBoardWizardForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("PcbBoardWizardForm"));
    setWindowTitle(Caption());
    const TPcbBoardSpec defaults;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    Edit_Name = new QLineEdit(defaults.Name, this);
    Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
    form->addRow(QStringLiteral("Board name:"), Edit_Name);
    Edit_Width = MmBox(this, "Edit_Width", 1, 2000, defaults.WidthMm);
    form->addRow(QStringLiteral("Width (rectangular outline):"), Edit_Width);
    Edit_Height = MmBox(this, "Edit_Height", 1, 2000, defaults.HeightMm);
    form->addRow(QStringLiteral("Height:"), Edit_Height);
    Combo_Layers = new QComboBox(this);
    Combo_Layers->setObjectName(QStringLiteral("Combo_Layers"));
    // The count is stored as item data as well as text, and Spec reads the data.
    for (int layers : {2, 4, 6, 8})
        Combo_Layers->addItem(QString::number(layers), layers);
    form->addRow(QStringLiteral("Copper layers:"), Combo_Layers);
    Edit_TrackWidth = MmBox(this, "Edit_TrackWidth", 0.01, 10, defaults.TrackWidthMm);
    form->addRow(QStringLiteral("Track width:"), Edit_TrackWidth);
    Edit_Clearance = MmBox(this, "Edit_Clearance", 0.01, 10, defaults.ClearanceMm);
    form->addRow(QStringLiteral("Clearance:"), Edit_Clearance);
    Edit_ViaDiameter = MmBox(this, "Edit_ViaDiameter", 0.05, 10, defaults.ViaDiameterMm);
    form->addRow(QStringLiteral("Via diameter:"), Edit_ViaDiameter);
    Edit_ViaDrill = MmBox(this, "Edit_ViaDrill", 0.05, 10, defaults.ViaDrillMm);
    form->addRow(QStringLiteral("Via drill:"), Edit_ViaDrill);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Button_OK = buttons->button(QDialogButtonBox::Ok);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    // A problem is shown and the dialog stays open with its input, so the user can correct it. The
    // boxes' ranges bound single values, but a drill as large as its via is noticed only here.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (const QString problem = PcbBoardSpecProblem(Spec()); !problem.isEmpty()) {
            ShowError(problem, Caption());
            return;
        }
        done(mrOk);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(mrCancel); });
    layout->addWidget(buttons);
}

TPcbBoardSpec TPcbBoardWizardForm::Spec() const {
    TPcbBoardSpec spec;
    // Trimmed so that blanks around the name neither fail the check nor end up in the file names.
    spec.Name = Edit_Name->text().trimmed();
    spec.WidthMm = Edit_Width->value();
    spec.HeightMm = Edit_Height->value();
    spec.CopperLayers = Combo_Layers->currentData().toInt();
    spec.TrackWidthMm = Edit_TrackWidth->value();
    spec.ClearanceMm = Edit_Clearance->value();
    spec.ViaDiameterMm = Edit_ViaDiameter->value();
    spec.ViaDrillMm = Edit_ViaDrill->value();
    return spec;
}

// Returns the path of the written board, or an empty text when the user cancels, the spec has a
// problem, a file exists already or writing fails. Workspace may be null; the board is then
// handled as if no project were focused.
QString RunPcbBoardWizard(TWorkspace* Workspace) {
    TPcbBoardWizardForm form;
    if (form.ShowModal() != mrOk) return QString();
    const TPcbBoardSpec spec = form.Spec();
    // Checked again on the very values to be written, so the file names below do not depend on how
    // the dialog came to return mrOk.
    if (const QString problem = PcbBoardSpecProblem(spec); !problem.isEmpty()) {
        ShowError(problem, Caption());
        return QString();
    }
    TProject* project = Workspace ? Workspace->GetCurrentProject() : nullptr;
    // The free documents project counts as no project: the user is asked for a folder, and the
    // board is not added to it.
    if (project && project->IsFreeDocumentsProject()) project = nullptr;
    QString folder = project ? QFileInfo(project->GetFullPath()).absolutePath() : QString();
    if (folder.isEmpty()) {
        folder = RunBrowseForFolderDialog(QStringLiteral("Folder of the new board"), QDir::homePath());
        if (folder.isEmpty()) return QString();
    }
    const QString board = QDir(folder).filePath(spec.Name + QStringLiteral(".kicad_pcb"));
    const QString boardProject = QDir(folder).filePath(spec.Name + QStringLiteral(".kicad_pro"));
    // Either file alone is enough to stop, as both are about to be written. If both exist, the
    // message names the board.
    if (QFileInfo::exists(board) || QFileInfo::exists(boardProject)) {
        ShowError(QStringLiteral("%1 is there already; the wizard does not write over a board. Give the new "
                                 "board another name.")
                      .arg(QFileInfo::exists(board) ? board : boardProject),
                  Caption());
        return QString();
    }
    try {
        // The project file goes first, so a failure there leaves no board file without its
        // project. After an exception in either step the function returns before anything is added
        // or opened.
        SaveFileAtomically(boardProject, KicadBoardProjectText(spec));
        SaveFileAtomically(board, KicadBoardText(spec));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("The board could not be written: %1").arg(QString::fromUtf8(e.what())),
                  Caption());
        return QString();
    }
    if (project) {
        // Added before the board is opened below, so it already belongs to the project by then. A
        // project here implies a workspace, hence no null test on the next line.
        project->AddSourceDocument(board);
        Workspace->RefreshPanels();
    }
    // The board opens in its editor, and the user is told what went where.
    const bool opened = OpenDocumentByPath(board, true) != nullptr;
    QString said = QStringLiteral("The wizard wrote the board %1 and its KiCad project file %2.")
                       .arg(QDir::toNativeSeparators(board), QDir::toNativeSeparators(boardProject));
    said += project ? QStringLiteral(" The board is a document of %1 now.")
                          .arg(QFileInfo(project->GetFullPath()).fileName())
                    : QStringLiteral(" No project was focused: the board stands among the free documents.");
    // A board that did not open is still a success: the files are written, so the message only
    // gains a sentence and the path is returned.
    if (!opened) said += QStringLiteral(" Its editor did not open it.");
    ShowInfo(said, Caption());
    return board;
}

} // namespace atlasdesk
