/*
 * Shows the fitted boards as pictures with their identities drawn on them, and starts the
 * configuring of an FPGA project. FillBoardView asks the controller for two parameter strings: one
 * gives identities by site, the other pictures and positions by board number. The main board's
 * picture becomes the panel's pixmap and each plug-in a child label placed on it. The button takes
 * the focused FPGA project, while the menu, refilled whenever it opens, offers the open ones or a
 * new one; both end in ConfigureProject.
 */
#include "benchware/BoardController/Form_BoardIdentification.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "benchware/BoardController/BoardController_AutoConfig.h"
#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/RealTimeClock.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/workspace/RT_Workspace.h"

namespace benchware {

namespace {

constexpr int32_t cBoxWidth = 160;
constexpr int32_t cBoxHeight = 72;
// Holds a project's index in the workspace on its menu item. The "New FPGA Project" item does not
// have it, which is how ProjectMenuClick tells the two apart.
constexpr char cProjectProperty[] = "ProjectIndex";

// Both arrays are indexed by TIdentityLine, so their order must stay that of the enumeration.
const char* const cIdentityKeys[4] = {"ClassId_", "VendorId_", "BatchId_", "UniqueId_"};
const char* const cIdentityCaptions[4] = {"Type: ", "Vendor: ", "Batch: ", "Serial No: "};

// A hexadecimal text as the 32-bit number it stands for; false when it is none.
bool HexValue(const QString& Text, int64_t& Value) {
    bool ok = false;
    const qulonglong v = Text.trimmed().toULongLong(&ok, 16);
    if (!ok || v > 0xFFFFFFFFull) return false;
    // Going through the signed 32-bit type turns "FFFFFFFF" into -1, the value IdentityText
    // rejects as invalid. "1A" gives 26, and a value needing more than 32 bits was refused above.
    Value = int64_t(int32_t(uint32_t(v)));
    return true;
}

// Ok is false both for a missing key and for a text that is not a decimal number; the result is 0
// in either case, so Ok has to be looked at.
int32_t IntegerOf(const TParameterList& Info, const QString& Name, bool& Ok) {
    QString text;
    Ok = Info.GetState_ParameterAsString(Name, text);
    if (!Ok) return 0;
    return text.trimmed().toInt(&Ok);
}

// The pictures' holder: they stay in the panel's coordinates.
QLabel* MakeImage(QWidget* Parent, const QImage& Image, QPoint At) {
    auto* label = new QLabel(Parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setPixmap(QPixmap::fromImage(Image));
    label->setGeometry(QRect(At, Image.size()));
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly. The parent owns the label and deletes it.
    label->show();
    return label;
}

} // namespace

// Batch and vendor are stored in hexadecimal and shown in decimal, so a batch "1A" reads "26"; a
// missing value or one of all ones reads as invalid. Type and serial number are shown just as they
// are stored.
QString IdentityText(TIdentityLine Line, const QString& Configuration, const QString& SiteName) {
    QString value;
    GetState_ParameterFromString(Configuration, QString::fromLatin1(cIdentityKeys[Line]) + SiteName, value);
    int64_t number = 0;
    switch (Line) {
    case eIdentity_Batch:
        if (!HexValue(value, number) || number == -1) return QStringLiteral("Invalid Batch");
        return QString::number(number);
    case eIdentity_Vendor:
        if (!HexValue(value, number) || number == -1) return QStringLiteral("Invalid Vendor");
        return number == 1 ? QStringLiteral("Varnox") : QString::number(number);
    default:
        return value;
    }
}

// Stops at the first missing or unreadable value, by which time earlier fields may have been
// overwritten. Placement is to be used only when the answer is true.
bool ReadPlacement(const TParameterList& Info, int32_t K, TBoardPlacement& Placement) {
    const QString prefix = QStringLiteral("PlugIn%1").arg(K);
    int32_t* fields[5] = {&Placement.MB_X, &Placement.MB_Y, &Placement.MB_Rotation, &Placement.X,
                          &Placement.Y};
    const char* suffixes[5] = {"_MB_ImageOffsetX", "_MB_ImageOffsetY", "_MB_ImageRotation", "_ImageOffsetX",
                               "_ImageOffsetY"};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        *fields[i] = IntegerOf(Info, prefix + QString::fromLatin1(suffixes[i]), ok);
        if (!ok) return false;
    }
    return true;
}

// Gives the picture's top left corner such that the plug-in's reference point lies on the main
// board's. With MB_X 300 and X 20 the left edge is 280. Turned by 180 degrees, a picture 200 wide
// has that point 180 from its left edge, so the edge is 300 + 20 - 200 = 120.
QPoint PlugInPosition(const TBoardPlacement& P, QSize Picture) {
    if (P.MB_Rotation == 180) return {P.MB_X + P.X - Picture.width(), P.MB_Y + P.Y - Picture.height()};
    return {P.MB_X - P.X, P.MB_Y - P.Y};
}

// Name goes in as a bare picture name and comes out as the full path, even when the file does not
// exist: FillBoardView quotes that path in its message.
bool BoardPicturePath(QString& Name) {
    Name = SpecialFolder_VarnoxConstraintFiles() + Name + QStringLiteral(".bmp");
    return QFileInfo(Name).isFile();
}

void DrawIdentityBox(QPainter& Canvas, int32_t X, int32_t Y, const QString& Configuration,
                     const QString& SiteName) {
    QImage box(cBoxWidth, cBoxHeight, QImage::Format_ARGB32);
    box.fill(Qt::transparent);
    {
        // The braces end the painter before the pixels are accessed directly and the box is drawn
        // onto the canvas.
        QPainter p(&box);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(0, 0, cBoxWidth, cBoxHeight);
        // In source mode the dark fill replaces the grey instead of blending with it, so the
        // inside keeps its alpha of 160 and the board shows through; a grey frame 2 pixels wide
        // remains around it.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(2, 2, cBoxWidth - 4, cBoxHeight - 4, QColor(48, 48, 48, 160));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(8);
        p.setFont(font);
        // Taken from the font's real metrics, so the four lines do not overlap whatever font
        // stands in for the one asked for.
        const int32_t lineHeight = p.fontMetrics().height() + 2;
        const QColor captionColors[4] = {QColor(255, 255, 0), QColor(254, 254, 254), QColor(254, 254, 254),
                                         QColor(254, 254, 254)};
        const QRect area(6, 4, 148, 64);
        for (int line = 0; line < 4; ++line) {
            const QRect row(area.left(), area.top() + line * lineHeight, area.width(), lineHeight);
            p.setPen(captionColors[line]);
            p.drawText(row, Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(cIdentityCaptions[line]));
            p.setPen(QColor(254, 254, 254));
            // The values start 50 pixels to the right of the captions, which lines them up in a
            // column of their own.
            p.drawText(row.adjusted(50, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       IdentityText(TIdentityLine(line), Configuration, SiteName));
        }
    }
    // Nothing of the box is left see-through.
    for (int y = 0; y < box.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(box.scanLine(y));
        for (int x = 0; x < box.width(); ++x)
            if (qAlpha(row[x]) == 0) row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 255);
    }
    Canvas.drawImage(X, Y, box);
}

TBoardIdentificationForm::TBoardIdentificationForm(TTessacommController& Controller, QWidget* Owner)
    : TServerDialog(Owner)
    , FController(Controller) {
    setObjectName(QStringLiteral("BoardIdentificationForm"));
    setWindowTitle(QStringLiteral("Tessaplex Configuration"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the dialog at its layout's size hint, so it follows the panel when a picture or a
    // message changes the panel's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Panel_MainBoard = new QLabel(this);
    Panel_MainBoard->setObjectName(QStringLiteral("Panel_MainBoard"));
    Panel_MainBoard->setMinimumSize(400, 240);
    layout->addWidget(Panel_MainBoard);
    Panel_Bottom = new QWidget(this);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    auto* bottom = new QHBoxLayout(Panel_Bottom);
    ProjectPopUpMenu = new QMenu(this);
    ProjectPopUpMenu->setObjectName(QStringLiteral("ProjectPopUpMenu"));
    Button_AutoConfigureFPGAProject = new QToolButton(Panel_Bottom);
    Button_AutoConfigureFPGAProject->setObjectName(QStringLiteral("Button_AutoConfigureFPGAProject"));
    Button_AutoConfigureFPGAProject->setText(QStringLiteral("Auto Configure FPGA Project"));
    // In this mode only the arrow opens the menu; a click on the button itself arrives as clicked
    // and goes to the focused project.
    Button_AutoConfigureFPGAProject->setPopupMode(QToolButton::MenuButtonPopup);
    Button_AutoConfigureFPGAProject->setMenu(ProjectPopUpMenu);
    Button_OK = new QPushButton(QStringLiteral("OK"), Panel_Bottom);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    bottom->addWidget(Button_AutoConfigureFPGAProject);
    bottom->addStretch();
    bottom->addWidget(Button_OK);
    layout->addWidget(Panel_Bottom);
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ProjectPopUpMenu, &QMenu::aboutToShow, this, [this] { ProjectPopUpMenuPopup(); });
    connect(ProjectPopUpMenu, &QMenu::triggered, this, [this](QAction* Item) { ProjectMenuClick(Item); });
    connect(Button_AutoConfigureFPGAProject, &QToolButton::clicked, this,
            [this] { Button_AutoConfigureFPGAProjectClick(); });
}

void TBoardIdentificationForm::FillBoardView() {
    BeginHourGlass();
    // The destructor ends the hourglass on each of the early returns below and when an exception
    // passes through.
    struct TEnd {
        ~TEnd() { EndHourGlass(); }
    } end;
    const QString configuration = FController.GetDeviceParameter(QStringLiteral("TessaplexConfiguration"));
    TParameterList info;
    info.SetState_FromString(FController.GetDeviceParameter(QStringLiteral("ConfiguredBoardInfo")));
    bool ok = false;
    const int32_t boards = IntegerOf(info, QStringLiteral("PlugInCount"), ok);
    // An empty view says why: the board's identity could not be read, or the board library
    // does not describe it.
    QString classId;
    GetState_ParameterFromString(configuration, QStringLiteral("ClassId_TP"), classId);
    const auto sayWhy = [&](const QString& AWhy) {
        Panel_MainBoard->setText(AWhy);
        Panel_MainBoard->setWordWrap(true);
        Panel_MainBoard->setAlignment(Qt::AlignCenter);
        Panel_MainBoard->setMinimumSize(480, 160);
    };
    if (classId.isEmpty())
        return sayWhy(QStringLiteral("The board's identity could not be read from its controller."));
    if (const QString library = LibraryConstraintFilePath(classId); !QFileInfo(library).isFile())
        return sayWhy(
            QStringLiteral("The board library has no description of the board %1: %2 is not installed.")
                .arg(classId, library));
    if (!ok || boards <= 0) return;
    QString picture;
    info.GetState_ParameterAsString(QStringLiteral("PlugIn0_File"), picture);
    // Keeps the name as the description gave it, because BoardPicturePath replaces picture with a
    // path. It tells a description without a picture from a picture that is not installed.
    const QString named = picture;
    if (picture.isEmpty() || !BoardPicturePath(picture))
        return sayWhy(
            named.isEmpty()
                ? QStringLiteral("The board library's description of %1 names no picture.").arg(classId)
                : QStringLiteral("The board library has no picture of %1: %2 is not installed.")
                      .arg(classId, picture));
    QImage board(picture);
    if (board.isNull())
        return sayWhy(QStringLiteral("The board library's picture %1 cannot be read.").arg(picture));
    // A bitmap file may load with a colour palette, and QPainter cannot draw on such an image.
    board = board.convertToFormat(QImage::Format_ARGB32);
    {
        // The painter must be finished before the image is turned into a pixmap, hence the inner
        // block. The identity box has a fixed place that depends on the board kind.
        QPainter canvas(&board);
        const QPoint at = FController.IsTp3000() ? QPoint(416, 157) : QPoint(623, 185);
        DrawIdentityBox(canvas, at.x(), at.y(), configuration, QStringLiteral("TP"));
    }
    Panel_MainBoard->setMinimumSize(board.size());
    Panel_MainBoard->setFixedSize(board.size());
    Panel_MainBoard->setPixmap(QPixmap::fromImage(board));

    // Number 0 is the main board drawn above, which PlugInCount includes here. A plug-in that
    // lacks a placement or a readable picture is left out without affecting the others.
    for (int32_t k = 1; k < boards; ++k) {
        TBoardPlacement placement;
        QString file, name;
        if (!ReadPlacement(info, k, placement)) continue;
        info.GetState_ParameterAsString(QStringLiteral("PlugIn%1_File").arg(k), file);
        if (file.isEmpty() || !BoardPicturePath(file)) continue;
        QImage image(file);
        if (image.isNull()) continue;
        info.GetState_ParameterAsString(QStringLiteral("PlugIn%1").arg(k), name);
        image = image.convertToFormat(QImage::Format_ARGB32);
        // Turned before the identity box is drawn, so that its text stays upright. Pictures with
        // any other rotation value are drawn as they are.
        if (placement.MB_Rotation == 180) RotateBitmap180(image);
        {
            QPainter canvas(&image);
            // Centres the box on the picture: on one of 320 by 200 it starts at (80, 64).
            DrawIdentityBox(canvas, (image.width() - cBoxWidth) / 2, (image.height() - cBoxHeight) / 2,
                            configuration, name);
        }
        QLabel* label = MakeImage(Panel_MainBoard, image, PlugInPosition(placement, image.size()));
        label->setObjectName(QStringLiteral("Image_") + name);
    }
    adjustSize();
}

QList<QLabel*> TBoardIdentificationForm::PlugInImages() const {
    // The main board's picture is the panel's own pixmap, not a child, so the labels directly
    // below the panel are the plug-ins'.
    return Panel_MainBoard->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

void TBoardIdentificationForm::ProjectPopUpMenuPopup() {
    // The menu is rebuilt at each opening, since projects may have been opened or closed since the
    // last one.
    ProjectPopUpMenu->clear();
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace()) {
        for (int32_t i = 0; i < workspace->DM_ProjectCount(); ++i) {
            const InterfacePtr<IProject> project = workspace->DM_Projects(i);
            InterfacePtr<IFPGAProject> fpga;
            if (!project || !Supports(project, fpga)) continue;
            QAction* item = ProjectPopUpMenu->addAction(project->DM_ProjectFileName());
            // The workspace index is stored because skipped projects make it differ from the
            // item's position: with FPGA projects at 0 and 2, the second item carries 2.
            item->setProperty(cProjectProperty, i);
        }
    }
    ProjectPopUpMenu->addSeparator();
    ProjectPopUpMenu->addAction(QStringLiteral("New FPGA Project"));
}

// Project must not be null; both callers check that first.
void TBoardIdentificationForm::ConfigureProject(const InterfacePtr<IProject>& Project) {
    BeginHourGlass();
    struct TEnd {
        ~TEnd() { EndHourGlass(); }
    } end;
    FController.ConfigureFpgaProject(Project);
    Project->DM_SetAsCurrentProject();
}

void TBoardIdentificationForm::ProjectMenuClick(QAction* Item) {
    if (!Item || Item->isSeparator()) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    InterfacePtr<IProject> project;
    const QVariant index = Item->property(cProjectProperty);
    if (index.isValid()) {
        project = workspace->DM_Projects(index.toInt());
    } else {
        SendProcessMessageToCurrentView(QStringLiteral("Atlasdesk:OpenObject"),
                                        QStringLiteral("ObjectKind=NewAnything|Kind=FpgaProject"));
        TParameterList answer;
        // Result is preset to False, so only an explicit TRUE in the answer counts as saved. A
        // cancelled save ends here with nothing configured. Saving comes first because the
        // generated files are placed beside the project file.
        answer.SetState_FromString(QStringLiteral("ObjectKind=Project|SaveMode=SaveAs|Result=False"));
        SendProcessMessage(QStringLiteral("Atlasdesk:SaveObject"), answer, 2048, CurrentClientView());
        QString result;
        answer.GetState_ParameterAsString(QStringLiteral("Result"), result);
        if (result.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) != 0) return;
        project = workspace->DM_FocusedProject();
    }
    if (!project) return;
    ConfigureProject(project);
    // The Configuration Manager answers how it was closed: the call leaves room for it.
    TParameterList configurations;
    // The menu path goes on to show the project's configurations; a click on the button ends after
    // ConfigureProject.
    configurations.SetState_FromString(QStringLiteral("ObjectKind=Project|Action=Configurations"));
    SendProcessMessage(QStringLiteral("Atlasdesk:DocumentOptions"), configurations, 1024,
                       CurrentClientView());
}

void TBoardIdentificationForm::Button_AutoConfigureFPGAProjectClick() {
    // The menu marks no default item; the focused FPGA project is the one meant.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    const InterfacePtr<IProject> project = workspace->DM_FocusedProject();
    InterfacePtr<IFPGAProject> fpga;
    // Without a focused FPGA project there is nothing to act on, so the menu opens and lets the
    // user pick one or create it.
    if (!project || !Supports(project, fpga)) {
        Button_AutoConfigureFPGAProject->showMenu();
        return;
    }
    ConfigureProject(project);
}

} // namespace benchware
