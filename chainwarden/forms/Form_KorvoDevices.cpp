/*
 * Lets a user narrow the drivers of a TKorvoDriverManager down to one device and returns its name.
 * Control runs downwards: the vendor fills the families, the family loads its drivers into
 * FFamilyDrivers, the grades and the package-by-base matrix are built from those, and the focused
 * cell yields FAvailableDevices, from which the details and previews are shown. The fill methods
 * block signals, so each change handler calls the next stage itself, and a stage run out of order
 * would read the previous family's data. The libraries installed for previews are recorded while
 * the form is open and dealt with once, when it closes through done().
 */
#include "chainwarden/forms/Form_KorvoDevices.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "chainwarden/forms/DeviceFormSupport.h"
#include "chainwarden/forms/DevicePreviewViewers.h"
#include "chainwarden/forms/Form_AboutDevice.h"
#include "chainwarden/forms/Form_FullDeviceInfo.h"
#include "chainwarden/Manage_KorvoDrivers.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/plugin/forms/RT_FormUtils.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/util/Rt_Param.h"

namespace chainwarden {

namespace {

// LoadSettings and SaveSettings both use this section name, so the two stay in step. A new value
// makes the form start from its defaults, because layouts stored under the old one are no longer
// found.
const QString cSection = QStringLiteral("TChooseDeviceForm");
// A control character stands between the parts of a key, since it does not turn up in ordinary
// names. Without it the parts "AB" and "C" would give the same key as "A" and "BC".
const QChar cKeySeparator(1);
// The position of a name is its TChooseDeviceMode value: ChooseDeviceModeFromParameters casts the
// index it finds straight to the enum. A new mode needs its name at the matching place, and the
// loop there must reach it.
const char* const cModeNames[] = {"Choose", "Add", "Change", "Browse", "BrowseAdd", "ChooseCompatible"};
// These captions become the rows of Grid_Results once, in BuildControls. ShowDeviceDetails later
// writes its values by row number, so the order and the count here must match its list: six
// captions, six values.
const char* const cResultRows[] = {"Device",      "Package",           "Pin Count",
                                   "Speed Grade", "Temperature Grade", "User I/O Pins"};
// Pixel width of a base device column when the matrix has to scroll. It also counts towards the
// minimum width by which FitMatrixColumns decides whether to scroll at all.
constexpr int cBaseColumnWidth = 75;
// Columns 0 and 1 hold the package name and its dimensions, so base device number b of a family
// stands in column b + 2. A focused column below this value means that no base device is chosen.
constexpr int cFirstBaseColumn = 2;
// The top-level rows 0 and 1 carry the size and I/O figures, and the package type groups follow
// from row 2. The delegate tells the two kinds apart by row number alone, so BuildDeviceMatrix
// must add these two first.
constexpr int cHeadRows = 2;

// The source lives in a function-local static, so it exists from the first call whatever the order
// in which other globals are set up. It is returned by reference because
// SetDeviceLibraryManagerSource replaces it in place.
TDeviceLibraryManagerSource& LibrarySource() {
    static TDeviceLibraryManagerSource source;
    return source;
}

// The manager is looked up again at each call and not kept, since it can appear while the form is
// open: UpdatePreviews starts the library module and then asks again. A source that has been set
// decides alone, so when it gives null there is no fallback to the loaded module. Callers must
// handle null.
TDeviceLibraryManager* LibraryManager() {
    const TDeviceLibraryManagerSource& source = LibrarySource();
    return source ? source() : LoadedLibraryModuleManager();
}

// The parts must come in the same order wherever a key is made or looked up: vendor, then family,
// then the grade where there is one.
QString Key(const QStringList& Parts) {
    return Parts.join(cKeySeparator);
}

// A key is added once; an empty one is skipped.
void AddUnique(THashStringList& Set, const QString& Value) {
    if (!Value.isEmpty() && !Set.Contains(Value)) Set.AddObject(Value, nullptr);
}

std::unique_ptr<THashStringList> NewSet() {
    return std::make_unique<THashStringList>(false);
}

// The label fills its own background because a pane lays its hider over its view in the same grid
// cell. A label without a fill would let the text below show through.
QLabel* CaptionPanel(QWidget* Parent, const QString& Name, const QString& Caption) {
    auto* panel = new QLabel(Caption, Parent);
    panel->setObjectName(Name);
    panel->setAlignment(Qt::AlignCenter);
    panel->setWordWrap(true);
    panel->setAutoFillBackground(true);
    return panel;
}

// The active highlight colours are copied to the inactive group, so the chosen row of each list
// looks the same when the window is not the active one. The choices are read from several lists at
// once, and a faded row would be easy to miss.
void SetListColour(QTreeWidget* List, TColor Colour) {
    QPalette palette = List->palette();
    palette.setColor(QPalette::Base, ColorToQColor(Colour));
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    List->setPalette(palette);
}

// Both roles are set because the widgets passed in differ: a plain widget or label paints its
// background with Window, a text edit paints its text area with Base.
void SetBackground(QWidget* Widget, TColor Colour) {
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, ColorToQColor(Colour));
    palette.setColor(QPalette::Base, ColorToQColor(Colour));
    Widget->setPalette(palette);
    Widget->setAutoFillBackground(true);
}

} // namespace

// A missing Mode parameter and an unknown mode name both end in the plain Choose mode, so a caller
// with a misspelt name gets an ordinary dialog and no error.
TChooseDeviceMode ChooseDeviceModeFromParameters(const QString& Parameters) {
    QString mode;
    const QByteArray text = Parameters.toUtf8();
    if (!GetState_ParameterValue(text.constData(), QStringLiteral("Mode"), mode))
        return eChooseDeviceMode_Choose;
    // Names are compared without regard to case. For "browseadd" the loop passes indexes 0 to 3
    // and returns index 4 as the mode.
    for (int i = 0; i <= eChooseDeviceMode_ChooseCompatible; ++i)
        if (SameText(mode, QLatin1String(cModeNames[i]))) return TChooseDeviceMode(i);
    return eChooseDeviceMode_Choose;
}

// The list keeps the first spelling and the order of first appearance, while the case-folded key
// decides what counts as a duplicate. Adding "BGA" and then "bga" returns true and then false and
// leaves only "BGA". BuildDeviceMatrix relies on the result to add exactly one size and one I/O
// figure for each base device.
bool TUniqueStringList::Add(const QString& S) {
    const QString key = S.toCaseFolded();
    if (FKeys.contains(key)) return false;
    FKeys.insert(key);
    FStrings << S;
    return true;
}

// Keys and strings are emptied together. A key left behind would make Add refuse a string that is
// no longer in the list.
void TUniqueStringList::Clear() {
    FKeys.clear();
    FStrings.clear();
}

// The division cuts off and does not round, and the short forms start only at five and seven
// digits. So 9999 stays "9999", 10000 and 10999 both become "10K", 999999 becomes "999K" and
// 1999999 becomes "1M".
QString FormatBaseSize(int32_t Gates) {
    if (Gates > 999999) return QString::number(Gates / 1000000) + u'M';
    if (Gates > 9999) return QString::number(Gates / 1000) + u'K';
    return QString::number(Gates);
}

// The previous source goes back to the caller, who can pass it in again later to restore it.
// Setting an empty source brings back the lookup of the loaded library module.
TDeviceLibraryManagerSource SetDeviceLibraryManagerSource(TDeviceLibraryManagerSource Source) {
    TDeviceLibraryManagerSource previous = std::move(LibrarySource());
    LibrarySource() = std::move(Source);
    return previous;
}

// ---- Matrix drawing ----

class TDeviceMatrixDelegate : public QStyledItemDelegate {
public:
    // The delegate reads the form's colours afresh at each paint, so a new colour scheme needs
    // only a repaint. The grid is its Qt parent and deletes it; the form reference must stay valid
    // as long as the grid can paint.
    explicit TDeviceMatrixDelegate(TChooseDeviceForm& Form)
        : QStyledItemDelegate(Form.Grid_Devices)
        , FForm(Form) {}

    // The branches go from the outside in: the two head rows, then the package type rows, then the
    // cells of a package row by column. Each branch picks fill, text colour, alignment and text
    // rectangle, and the text itself is drawn once at the end. The order matters, because a head
    // row is a top-level row too and would otherwise be drawn as a group.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const TChooseDeviceForm& f = FForm;
        QPainter& canvas = *Painter;
        canvas.save();
        const QRect r = Option.rect;
        const int column = Index.column();
        const bool topLevel = !Index.parent().isValid();
        QString text = Index.data().toString();
        QFont font = Option.font;
        font.setBold(false);
        // This fill is the ground for every cell; the branches paint over it where they need
        // another colour. The figure cells keep it unless they are focused.
        canvas.fillRect(r, ColorToQColor(f.FCellColour));
        QColor textColour = Qt::black;
        int alignment = Qt::AlignVCenter | Qt::AlignHCenter;
        const auto bottomLine = [&](TColor Colour) {
            canvas.setPen(ColorToQColor(Colour));
            canvas.drawLine(r.bottomLeft(), r.bottomRight());
        };
        QRect textRect = r;
        if (topLevel && Index.row() < cHeadRows) {
            font.setBold(true);
            if (column >= cFirstBaseColumn) {
                canvas.fillRect(r, ColorToQColor(f.FAccentColour));
                bottomLine(f.FAccentColour);
                textColour = Qt::white;
            } else {
                canvas.fillRect(r, ColorToQColor(f.FHeaderColour));
                textColour = ColorToQColor(f.FHeaderTextColour);
                alignment = Qt::AlignVCenter | Qt::AlignRight;
                // The size label may be longer than its column: it reads across the fixed band.
                const int rowLeft = f.Grid_Devices->visualRect(Index.siblingAtColumn(0)).left();
                // With columns of 100 and 80 pixels and the row starting at 0, the right edge of
                // column 1 is 179, so its label gets 176 pixels instead of 80 and ends 3 pixels
                // before the edge.
                textRect = QRect(rowLeft, r.top(), r.right() - rowLeft - 3, r.height());
            }
        } else if (topLevel) {
            // The group title reads across the row: every cell draws the first column's text
            // shifted to the row's left edge.
            font.setBold(true);
            canvas.fillRect(r.adjusted(0, 0, 1, 0), ColorToQColor(f.FGroupColour));
            textColour = ColorToQColor(f.FGroupTextColour);
            // A group item has text in its first column only. The other cells fetch it from there
            // so that each can draw its own slice of the title.
            if (text.isEmpty()) text = Index.siblingAtColumn(0).data().toString();
            const int rowLeft = f.Grid_Devices->visualRect(Index.siblingAtColumn(0)).left();
            textRect = QRect(rowLeft + 3, r.top(), r.right() - rowLeft, r.height());
            // Each cell draws the whole title from the row's left edge, and the clip leaves only
            // the part inside the cell. Without it a cell would paint over its neighbours;
            // restore() at the end takes the clip away again.
            canvas.setClipRect(r);
            alignment = Qt::AlignVCenter | Qt::AlignLeft;
        } else if (column == 0) {
            font.setBold(true);
            canvas.fillRect(r, ColorToQColor(f.FAccentColour));
            bottomLine(f.FAccentColour);
            textColour = Qt::white;
            alignment = Qt::AlignVCenter | Qt::AlignLeft;
            textRect.adjust(3, 0, 0, 0);
        } else if (column == 1) {
            canvas.fillRect(r, ColorToQColor(f.FHeaderColour));
            bottomLine(f.FHeaderLineColour);
            textColour = ColorToQColor(f.FHeaderTextColour);
        } else {
            // Focus is read from the grid's current index, not from the option's state, and only
            // the figure cells test it. The highlight therefore marks one package and base pair
            // and never the name or dimension cells.
            const bool focused = Index == f.Grid_Devices->currentIndex();
            if (focused) {
                canvas.fillRect(r, Option.palette.color(QPalette::Active, QPalette::Highlight));
                textColour = Option.palette.color(QPalette::Active, QPalette::HighlightedText);
            }
            // Only the left and bottom edges are drawn. The neighbouring cells supply the other
            // two, so no line appears twice.
            canvas.setPen(ColorToQColor(f.FGridLineColour));
            canvas.drawLine(r.topLeft(), r.bottomLeft());
            canvas.drawLine(r.bottomLeft(), r.bottomRight());
        }
        canvas.setFont(font);
        // The text pen is set here at the end because the line drawing above changes the pen. Set
        // any earlier, the text would come out in the colour of the grid line.
        canvas.setPen(textColour);
        canvas.drawText(textRect, alignment, text);
        canvas.restore();
    }

private:
    TChooseDeviceForm& FForm;
};

// ---- Preview panes ----

struct TChooseDeviceForm::TPreviewPane {
    // The widgets are owned by their Qt parents, so these pointers are plain references. Only the
    // viewer belongs to the pane.
    TXPExtPanel* Panel = nullptr;
    QLabel* View = nullptr;
    // The cover over View. It stays until the user clicks it or SetHiderVisibility finds no need
    // for it, and as long as it is up the pane asks for no preview.
    QLabel* Hider = nullptr;
    TXPCheckBox* Check = nullptr;
    // Serves two purposes: SetHiderVisibility asks the client whether this module is running, and
    // ShowViewerMissing names it in its message.
    QString ServerName;
    QString ModelType; // empty for the schematic symbol
    // Kept apart from the label because messages replace the label's text; UpdatePreviews puts
    // this caption back before it shows the next preview.
    QString ViewCaption;
    // The viewer, made on the first preview; a pane whose viewer could not be made keeps
    // its caption and names the module that would draw it.
    std::unique_ptr<TDevicePreviewViewer> Viewer;
    // Tells "not made yet" from "could not be made", as Viewer is null in both cases. ShowPreview
    // makes one attempt for each pane and then leaves it.
    bool ViewerTried = false;
    // isHidden() reports whether the cover itself was hidden, not whether it can be seen at the
    // moment. The answer is therefore right even before the form is on screen, where isVisible()
    // would be false for every widget.
    bool Wanted() const { return Check->Checked() && Hider->isHidden(); }
};

// ---- Construction ----

TChooseDeviceForm::TChooseDeviceForm(TChooseDeviceMode Mode, const QString& DeviceName,
                                     TKorvoDriverManager& Drivers, QString DefaultDevice)
    : TServerDialog(nullptr, true)
    , FMode(Mode)
    , FDeviceName(DeviceName)
    , FDefaultDevice(std::move(DefaultDevice))
    , FDrivers(Drivers)
    , FCompatibleDevices(NewSet())
    , FCompatibleVendors(NewSet())
    , FCompatibleFamilies(NewSet())
    , FCompatibleTemperatureGrades(NewSet())
    , FCompatibleSpeedGrades(NewSet()) {
    // Sorted and without duplicates. Grid_AvailableDevices is filled from this list in index
    // order, which is what lets SelectedDriver turn a row number straight into a driver.
    FAvailableDevices.SetSorted(true);
    FAvailableDevices.SetDuplicates(dupIgnore);
    // Holds the path of each library this form installed itself, once. UninstallTemporaryLibraries
    // works through it at closing, so a library that was there before must not get in.
    FInstalledLibraries.SetSorted(true);
    FInstalledLibraries.SetDuplicates(dupIgnore);
    // The controls come first, because UpdateColourScheme touches every list and every preview
    // pane. With no vendor chosen yet it gives the neutral grey scheme.
    BuildControls();
    UpdateColourScheme();
    FCanChoose = true;
    // From here on the fill methods filter through the FCompatible sets. The sets are filled
    // below, before the first show fills the vendor list. If the given device is unknown they stay
    // empty, and the lists then stay empty too.
    FCompatibleOnly = Mode == eChooseDeviceMode_ChooseCompatible;
    switch (Mode) {
    case eChooseDeviceMode_Add:
        setWindowTitle(QStringLiteral("Add Physical Device"));
        break;
    case eChooseDeviceMode_Change:
        setWindowTitle(QStringLiteral("Change Physical Device"));
        break;
    case eChooseDeviceMode_Browse:
    case eChooseDeviceMode_BrowseAdd:
        setWindowTitle(QStringLiteral("Browse Physical Devices"));
        Button_OK->setText(QStringLiteral("Add"));
        Button_OK->setEnabled(false);
        Button_OK->setVisible(false);
        Button_Cancel->setText(QStringLiteral("Close"));
        // ShowDeviceDetails enables the OK button only when this is true. Disabling the button
        // here alone would not last beyond the first selected device.
        FCanChoose = false;
        break;
    case eChooseDeviceMode_ChooseCompatible:
        setWindowTitle(QStringLiteral("Choose Compatible Physical Device"));
        LoadCompatibleDevices(DeviceName);
        break;
    default:
        setWindowTitle(QStringLiteral("Choose Physical Device"));
        break;
    }
    Loaded();
}

// Defined here and not in the header because the list of panes owns TPreviewPane objects, and
// deleting them needs the complete type, which only this source has.
TChooseDeviceForm::~TChooseDeviceForm() = default;

// Creates the widgets column by column and connects the signals last, when each widget that a
// handler may touch exists. No device data is read here; the lists stay empty until FormShow.
void TChooseDeviceForm::BuildControls() {
    setObjectName(QStringLiteral("ChooseDeviceForm"));
    resize(1016, 741);
    setMinimumSize(500, 400);
    SetBackground(this, clWhite);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Panel_Main = new TXPExtPanel(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->SetKind(epkSimple);
    Panel_Main->SetColor(clWhite);
    Panel_Main->Transparent = false;
    auto* mainLayout = new QHBoxLayout(Panel_Main);
    mainLayout->setContentsMargins(6, 6, 6, 6);
    mainLayout->setSpacing(6);
    root->addWidget(Panel_Main, 1);

    // Left column.
    Panel_Choices = new QWidget(Panel_Main);
    Panel_Choices->setObjectName(QStringLiteral("Panel_Choices"));
    Panel_Choices->setFixedWidth(140);
    auto* choices = new QVBoxLayout(Panel_Choices);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(10);
    Grid_Vendors =
        CreateDeviceList(Panel_Choices, QStringLiteral("Grid_Vendors"), {QStringLiteral("Vendors")});
    Grid_Vendors->setFixedHeight(139);
    Grid_Families =
        CreateDeviceList(Panel_Choices, QStringLiteral("Grid_Families"), {QStringLiteral("FPGA Families")});
    Grid_TemperatureGrades = CreateDeviceList(Panel_Choices, QStringLiteral("Grid_TemperatureGrades"),
                                              {QStringLiteral("Temperature Grades")});
    Grid_TemperatureGrades->setFixedHeight(72);
    Grid_SpeedGrades =
        CreateDeviceList(Panel_Choices, QStringLiteral("Grid_SpeedGrades"), {QStringLiteral("Speed Grades")});
    Grid_SpeedGrades->setFixedHeight(98);
    Panel_Image = new TXPExtPanel(Panel_Choices);
    Panel_Image->setObjectName(QStringLiteral("Panel_Image"));
    Panel_Image->SetKind(epkSimple);
    Panel_Image->setFixedHeight(92);
    Image_Family = new QLabel(Panel_Image);
    Image_Family->setObjectName(QStringLiteral("Image_Family"));
    Image_Family->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal. The form filters its events instead, and eventFilter turns a
    // left button release into the click method. The hiders of the preview panes work the same
    // way.
    Image_Family->installEventFilter(this);
    choices->addWidget(Grid_Vendors);
    choices->addWidget(Grid_Families, 1);
    choices->addWidget(Grid_TemperatureGrades);
    choices->addWidget(Grid_SpeedGrades);
    choices->addWidget(Panel_Image);
    mainLayout->addWidget(Panel_Choices);

    ExtraInfoSplitter = new TXPSplitter(Qt::Horizontal, Panel_Main);
    ExtraInfoSplitter->setObjectName(QStringLiteral("ExtraInfoSplitter"));
    ExtraInfoSplitter->setChildrenCollapsible(false);
    mainLayout->addWidget(ExtraInfoSplitter, 1);

    // Centre: the matrix and the details.
    Panel_Details = new QWidget(ExtraInfoSplitter);
    Panel_Details->setObjectName(QStringLiteral("Panel_Details"));
    // The same 10 pixels that LoadSettings puts in place of a stored width of 0. Together with the
    // non-collapsible splitter this keeps the matrix side from vanishing.
    Panel_Details->setMinimumWidth(10);
    Panel_Details->installEventFilter(this);
    auto* details = new QVBoxLayout(Panel_Details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(4);
    Panel_Devices_Top = new TPaintBox(Panel_Details);
    Panel_Devices_Top->setObjectName(QStringLiteral("Panel_Devices_Top"));
    Panel_Devices_Top->setFixedHeight(36);
    Panel_Devices_Top->OnPaint = [this](QPainter& Canvas) { Panel_Devices_TopPaint(Canvas); };
    Grid_Devices = CreateDeviceList(Panel_Details, QStringLiteral("Grid_Devices"),
                                    {QString(), QStringLiteral("Base Device")});
    Grid_Devices->headerItem()->setData(0, Qt::UserRole, QStringLiteral("Column_Id"));
    Grid_Devices->headerItem()->setData(1, Qt::UserRole, QStringLiteral("Column_Description"));
    Grid_Devices->setColumnWidth(1, 80);
    Grid_Devices->setItemDelegate(new TDeviceMatrixDelegate(*this));
    Grid_Devices->setSelectionMode(QAbstractItemView::SingleSelection);
    // Single cells are selected, not rows, since the row gives the package and the column gives
    // the base device.
    Grid_Devices->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The package type groups cannot be folded by the user, and without indentation the package
    // rows start at the same left edge as the head rows. The delegate measures its wide texts from
    // that edge.
    Grid_Devices->setItemsExpandable(false);
    Grid_Devices->setIndentation(0);
    // FitMatrixColumns sets the resize mode of each base column itself. A stretching last section
    // would widen the last column even when the matrix scrolls.
    Grid_Devices->header()->setStretchLastSection(false);
    Panel_DeviceResults = new QWidget(Panel_Details);
    Panel_DeviceResults->setObjectName(QStringLiteral("Panel_DeviceResults"));
    Panel_DeviceResults->setFixedHeight(122);
    Panel_DeviceResults->installEventFilter(this);
    // The two lists in this panel have no layout. LayoutResults places them by hand because they
    // overlap by one pixel, so it has to run whenever the panel changes its size.
    Grid_AvailableDevices = CreateDeviceList(Panel_DeviceResults, QStringLiteral("Grid_AvailableDevices"),
                                             {QStringLiteral("Available Devices")});
    Grid_AvailableDevices->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid_Results = CreateDeviceList(Panel_DeviceResults, QStringLiteral("Grid_Results"),
                                    {QString(), QStringLiteral("Selected Device")});
    Grid_Results->setColumnWidth(0, 120);
    Grid_Results->setSelectionMode(QAbstractItemView::NoSelection);
    QFont bold = Grid_Results->font();
    bold.setBold(true);
    for (const char* row : cResultRows) {
        auto* item = new QTreeWidgetItem(Grid_Results, {QLatin1String(row), QString()});
        item->setFont(0, bold);
    }
    auto* buttonRow = new QHBoxLayout();
    Button_DeviceInfo = CreateDialogButton(this, Panel_Details, QStringLiteral("Button_DeviceInfo"),
                                           QStringLiteral("Device Information..."));
    Button_DeviceInfo->setEnabled(false);
    Button_DeviceInfo->setFixedSize(130, 25);
    buttonRow->addStretch(1);
    buttonRow->addWidget(Button_DeviceInfo);
    Memo_IOStandards = new QPlainTextEdit(Panel_Details);
    Memo_IOStandards->setObjectName(QStringLiteral("Memo_IOStandards"));
    Memo_IOStandards->setReadOnly(true);
    Memo_IOStandards->setFixedHeight(62);
    details->addWidget(Panel_Devices_Top);
    details->addWidget(Grid_Devices, 1);
    details->addWidget(Panel_DeviceResults);
    details->addLayout(buttonRow);
    details->addWidget(Memo_IOStandards);

    // Right: the previews.
    Panel_SymbolsHolder = new QWidget(ExtraInfoSplitter);
    Panel_SymbolsHolder->setObjectName(QStringLiteral("Panel_SymbolsHolder"));
    auto* holder = new QVBoxLayout(Panel_SymbolsHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setSpacing(0);
    Panel_Component = new TXPExtPanel(Panel_SymbolsHolder);
    Panel_Component->setObjectName(QStringLiteral("Panel_Component"));
    Panel_Component->SetKind(epkSimple);
    Panel_Component->installEventFilter(this);
    holder->addWidget(Panel_Component, 1);
    Panel_CheckBoxes = new QWidget(Panel_SymbolsHolder);
    Panel_CheckBoxes->setObjectName(QStringLiteral("Panel_CheckBoxes"));
    Panel_CheckBoxes->setFixedHeight(62);
    auto* checks = new QVBoxLayout(Panel_CheckBoxes);
    checks->setContentsMargins(6, 2, 6, 2);
    checks->setSpacing(1);
    holder->addWidget(Panel_CheckBoxes);
    struct TPaneDesign {
        const char *Panel, *View, *ViewCaption, *Hider, *HiderCaption, *Check, *CheckCaption;
        bool Checked;
        const char *Server, *ModelType;
    };
    // The order symbol, footprint, 3D model is fixed: the named members below are taken from
    // FPanes by index, and LoadSettings pairs its registry names with the same indexes. An empty
    // model type marks the pane that gets the symbol viewer. Only the symbol starts unchecked.
    const TPaneDesign designs[] = {
        {"Panel_Symbol", "ViewPanel_Symbol", "No Preview Available", "Panel_SchematicHider",
         "Click Here to Show Component", "EnableComponentCheckBox", "Show Schematic Symbol", false, "SCH",
         ""},
        {"Panel_Footprint", "ViewPanel_Footprint", "No Footprint Available", "Panel_FootprintHider",
         "Click Here to Show Footprint", "EnableFootprintCheckBox", "Show PCB Footprint", true, "PCB",
         "PCBLIB"},
        {"Panel_PCB3D", "ViewPanel_PCB3D", "No 3D Model Available", "Panel_PCB3DHider",
         "Click Here to Show 3D View", "EnablePCB3DCheckBox", "Show 3D Model", true, "PCB3D", "PCB3DLIB"},
    };
    for (const TPaneDesign& design : designs) {
        auto pane = std::make_unique<TPreviewPane>();
        pane->Panel = new TXPExtPanel(Panel_Component);
        pane->Panel->setObjectName(QLatin1String(design.Panel));
        pane->Panel->SetKind(epkSimple);
        pane->Panel->ShowBorder = true;
        pane->Panel->SetBorderWidth(1);
        auto* grid = new QGridLayout(pane->Panel);
        grid->setContentsMargins(1, 1, 1, 1);
        pane->View = CaptionPanel(pane->Panel, QLatin1String(design.View), QLatin1String(design.ViewCaption));
        pane->Hider =
            CaptionPanel(pane->Panel, QLatin1String(design.Hider), QLatin1String(design.HiderCaption));
        pane->Hider->setCursor(Qt::PointingHandCursor);
        pane->Hider->installEventFilter(this);
        // View and hider share one grid cell, so the hider covers the view completely. Raising it
        // keeps it on top whatever the order in which the two were made.
        grid->addWidget(pane->View, 0, 0);
        grid->addWidget(pane->Hider, 0, 0);
        pane->Hider->raise();
        pane->Check = new TXPCheckBox(Panel_CheckBoxes);
        pane->Check->setObjectName(QLatin1String(design.Check));
        pane->Check->setText(QLatin1String(design.CheckCaption));
        pane->Check->Loading = true;
        pane->Check->SetChecked(design.Checked);
        pane->Check->Loading = false;
        // The handler is bound only after the default state is set. PreviewOptionsChanged uses the
        // named check boxes and the splitters, which do not exist until this loop is over.
        pane->Check->OnClick = [this] { PreviewOptionsChanged(); };
        checks->addWidget(pane->Check);
        pane->ServerName = QLatin1String(design.Server);
        pane->ModelType = QLatin1String(design.ModelType);
        pane->ViewCaption = QLatin1String(design.ViewCaption);
        FPanes.push_back(std::move(pane));
    }
    // The named members are second references to the widgets in FPanes, not further widgets. Code
    // that needs one particular pane uses the names, code that treats all panes alike uses the
    // list.
    Panel_Symbol = FPanes[0]->Panel;
    Panel_Footprint = FPanes[1]->Panel;
    Panel_PCB3D = FPanes[2]->Panel;
    ViewPanel_Symbol = FPanes[0]->View;
    ViewPanel_Footprint = FPanes[1]->View;
    ViewPanel_PCB3D = FPanes[2]->View;
    Panel_SchematicHider = FPanes[0]->Hider;
    Panel_FootprintHider = FPanes[1]->Hider;
    Panel_PCB3DHider = FPanes[2]->Hider;
    EnableComponentCheckBox = FPanes[0]->Check;
    EnableFootprintCheckBox = FPanes[1]->Check;
    EnablePCB3DCheckBox = FPanes[2]->Check;
    // Plain widgets that act as fixed gaps of 10 pixels between the panes. They are in no layout;
    // ArrangePreviewPanels shows, hides and places them.
    ComponentFootprintSplitter = new QWidget(Panel_Component);
    ComponentFootprintSplitter->setObjectName(QStringLiteral("ComponentFootprintSplitter"));
    ComponentFootprintSplitter->setFixedHeight(10);
    Footprint3DModelSplitter = new QWidget(Panel_Component);
    Footprint3DModelSplitter->setObjectName(QStringLiteral("Footprint3DModelSplitter"));
    Footprint3DModelSplitter->setFixedHeight(10);
    ExtraInfoSplitter->addWidget(Panel_Details);
    ExtraInfoSplitter->addWidget(Panel_SymbolsHolder);
    // Extra width goes to the matrix side, while the preview column keeps its width when the form
    // grows.
    ExtraInfoSplitter->setStretchFactor(0, 1);
    ExtraInfoSplitter->setStretchFactor(1, 0);
    // The starting widths are 1016 - 140 - 224 - 30 = 622 pixels for the matrix side and 224 for
    // the previews. LoadSettings replaces them when the form is shown.
    ExtraInfoSplitter->setSizes({1016 - 140 - 224 - 30, 224});
    connect(ExtraInfoSplitter, &QSplitter::splitterMoved, this, [this] { LayoutResults(); });

    // Bottom strip.
    Panel_Buttons = new TXPExtPanel(this);
    Panel_Buttons->setObjectName(QStringLiteral("Panel_Buttons"));
    Panel_Buttons->SetKind(epkGradient);
    Panel_Buttons->setFixedHeight(40);
    auto* buttons = new QHBoxLayout(Panel_Buttons);
    buttons->setContentsMargins(8, 7, 8, 7);
    Button_DeviceSupportReport =
        CreateDialogButton(this, Panel_Buttons, QStringLiteral("Button_DeviceSupportReport"),
                           QStringLiteral("Device Support &Report"));
    Button_DeviceSupportReport->setFixedWidth(150);
    AutoInstallCheckBox = new TXPCheckBox(Panel_Buttons);
    AutoInstallCheckBox->setObjectName(QStringLiteral("AutoInstallCheckBox"));
    AutoInstallCheckBox->setText(QStringLiteral("Auto-Install Library"));
    AutoInstallCheckBox->setToolTip(QStringLiteral(
        "The required library will be automatically installed if missing for the selected component"));
    AutoInstallCheckBox->Loading = true;
    AutoInstallCheckBox->SetChecked(true);
    AutoInstallCheckBox->Loading = false;
    Button_OK =
        CreateDialogButton(this, Panel_Buttons, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    Button_OK->SetDefault(true);
    Button_OK->setEnabled(false); // until a device is selected
    Button_Cancel = CreateDialogButton(this, Panel_Buttons, QStringLiteral("Button_Cancel"),
                                       QStringLiteral("Cancel"), mrCancel);
    Button_Cancel->SetCancel(true);
    for (TXPBitBtn* button : {Button_OK, Button_Cancel})
        button->setFixedWidth(75);
    buttons->addWidget(Button_DeviceSupportReport);
    buttons->addStretch(1);
    buttons->addWidget(AutoInstallCheckBox);
    buttons->addSpacing(12);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    root->addWidget(Panel_Buttons);

    // Every list header is painted by GridHeaderPaint. The list is captured by value, so each
    // header keeps its own list after the loop has moved on.
    for (QTreeWidget* list : {Grid_Vendors, Grid_Families, Grid_TemperatureGrades, Grid_SpeedGrades,
                              Grid_Devices, Grid_AvailableDevices, Grid_Results})
        DeviceListHeader(list)->OnPaintSection = [this, list](QPainter& Canvas, const QRect& Rect,
                                                              int Column) {
            return GridHeaderPaint(list, Canvas, Rect, Column);
        };
    connect(Grid_Vendors, &QTreeWidget::currentItemChanged, this, [this] { Grid_VendorsChangeNode(); });
    connect(Grid_Families, &QTreeWidget::currentItemChanged, this, [this] { Grid_FamiliesChangeNode(); });
    connect(Grid_SpeedGrades, &QTreeWidget::currentItemChanged, this,
            [this] { Grid_SpeedGradesChangeNode(); });
    connect(Grid_TemperatureGrades, &QTreeWidget::currentItemChanged, this,
            [this] { Grid_TemperatureGradesChangeNode(); });
    // The matrix listens to the selection model and not to the widget's item signal, because only
    // the indexes tell a move to another column from a move to another row. Code that wants
    // silence must therefore block the selection model as well as the widget.
    connect(Grid_Devices->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current, const QModelIndex& Previous) {
                // The parent is compared too, since row numbers start again in each group: going
                // from row 0 of one package type to row 0 of the next leaves the number as it was.
                const bool nodeChanged =
                    Current.row() != Previous.row() || Current.parent() != Previous.parent();
                const bool columnChanged = Current.column() != Previous.column();
                // Stored before the handlers run, because both read the selected base device
                // through this field.
                FFocusedMatrixColumn = Current.column();
                if (nodeChanged) Grid_DevicesChangeNode();
                if (columnChanged) Grid_DevicesChangeColumn();
                // The delegate draws the highlight from the current index, so the cell that lost
                // the focus has to be painted again as well.
                Grid_Devices->viewport()->update();
            });
    connect(Grid_Devices, &QTreeWidget::itemDoubleClicked, this, [this] { Grid_DevicesDblClick(); });
    connect(Grid_AvailableDevices, &QTreeWidget::currentItemChanged, this,
            [this] { Grid_AvailableDevicesChangeNode(); });
    connect(Button_DeviceInfo, &QPushButton::clicked, this, [this] { Button_DeviceInfoClick(); });
    connect(Button_DeviceSupportReport, &QPushButton::clicked, this, [this] { WriteDeviceSupportReport(); });
}

// ---- Show and close ----

void TChooseDeviceForm::showEvent(QShowEvent* Event) {
    TServerDialog::showEvent(Event);
    // A window can get several show events in its life. Only the first may load the settings and
    // the starting device; a later one would throw away what the user has chosen since.
    if (FShown) return;
    FShown = true;
    FormShow();
}

// The order matters: selecting a device ends in UpdatePreviews, which looks at the hiders and the
// check boxes. Both must have their final state by then, or previews would be loaded for panes the
// user had switched off.
void TChooseDeviceForm::FormShow() {
    SetHiderVisibility();
    LoadSettings();
    SelectDevice(FDeviceName);
    // This is true for an unknown name and also when the filters leave no matching device. The
    // default device is tried once; if that gives no driver either, the form stays open without a
    // selection and shows no second message.
    if (!SelectedDriver()) {
        ShowDialogWithCaption(QStringLiteral("Error"),
                              QStringLiteral("Device:") + FDeviceName +
                                  QStringLiteral(" Not Found\n\nDefaulting To \n\n") +
                                  QStringLiteral("Device:") + FDefaultDevice,
                              mtError, TMsgDlgButtons{mbOK});
        FDeviceName = FDefaultDevice;
        SelectDevice(FDeviceName);
    }
    Grid_Devices->expandAll();
    LayoutResults();
}

// Qt brings accept, reject and closing the window through done(). FClosed makes the closing work
// run once, although ChoosePhysicalDeviceDialog calls done() again after the modal run.
void TChooseDeviceForm::done(int Result) {
    if (!FClosed) {
        FClosed = true;
        FormClose(Result);
    }
    TServerDialog::done(Result);
}

// Every result other than mrOk counts as cancelled and removes all libraries this form installed.
// It runs before the base class closes the dialog, while sizes and selection can still be read
// from the widgets.
void TChooseDeviceForm::FormClose(int32_t ModalResult) {
    SaveSettings();
    UninstallTemporaryLibraries(ModalResult != mrOk);
}

void TChooseDeviceForm::resizeEvent(QResizeEvent* Event) {
    TServerDialog::resizeEvent(Event);
    LayoutResults();
}

// The event always goes on to the base class, so the watched widgets still handle it themselves.
// Each resize is bound to one widget, because each of the three layout methods depends on the size
// of a different panel.
bool TChooseDeviceForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Resize) {
        if (Watched == Panel_Details) FitMatrixColumns();
        if (Watched == Panel_DeviceResults) LayoutResults();
        if (Watched == Panel_Component) ArrangePreviewPanels();
    } else if (Event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (Watched == Image_Family) Image_FamilyClick();
        if (Watched == Panel_SchematicHider) Panel_SchematicHiderClick();
        if (Watched == Panel_FootprintHider) Panel_FootprintHiderClick();
        if (Watched == Panel_PCB3DHider) Panel_PCB3DHiderClick();
    }
    return TServerDialog::eventFilter(Watched, Event);
}

// ---- Settings ----

void TChooseDeviceForm::LoadSettings() {
    const TRegistryIniFile ini(GetFormsRegistryKey());
    // With nothing stored the present width is the default, so the splitter stays where it is.
    int width = ini.ReadInteger(cSection, QStringLiteral("MainGridWidth"), Panel_Details->width());
    if (width == 0) width = 10;
    const QList<int> sizes = ExtraInfoSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The sum of both sides is kept and only the border between them moves. With a total of 846 a
    // stored 600 gives 600 and 246. A stored 900 is wider than both sides together, and the lower
    // limit turns the negative rest into 0.
    ExtraInfoSplitter->setSizes({width, std::max(total - width, 0)});
    const char* const visibleNames[] = {"SymbolVisible", "FootprintVisible", "PCB3DVisible"};
    for (int i = 0; i < 3; ++i) {
        TXPCheckBox* check = FPanes[size_t(i)]->Check;
        check->Loading = true;
        // The present state is the default, so a box without a stored value keeps what
        // BuildControls gave it. The names must stay in the order of FPanes.
        check->SetChecked(ini.ReadBool(cSection, QLatin1String(visibleNames[i]), check->Checked()));
        check->Loading = false;
    }
    // The panes are arranged from the restored check boxes first. That gives each panel a height
    // to fall back on below when the registry has none for it.
    ArrangePreviewPanels();
    const char* const heightNames[] = {"SymbolPanelHeight", "FootprintPanelHeight", "PCB3DPanelHeight"};
    for (int i = 0; i < 3; ++i) {
        TXPExtPanel* panel = FPanes[size_t(i)]->Panel;
        // A pane that is switched off gets height 0 whatever was stored for it.
        const int height = FPanes[size_t(i)]->Check->Checked()
                               ? ini.ReadInteger(cSection, QLatin1String(heightNames[i]), panel->height())
                               : 0;
        panel->resize(panel->width(), height);
    }
}

// The value names must match those in LoadSettings. Only the left splitter width is written,
// because the right one is worked out from the total when it is loaded.
void TChooseDeviceForm::SaveSettings() {
    TRegistryIniFile ini(GetFormsRegistryKey());
    ini.WriteInteger(cSection, QStringLiteral("MainGridWidth"), ExtraInfoSplitter->sizes().value(0));
    ini.WriteBool(cSection, QStringLiteral("SymbolVisible"), EnableComponentCheckBox->Checked());
    ini.WriteBool(cSection, QStringLiteral("FootprintVisible"), EnableFootprintCheckBox->Checked());
    ini.WriteBool(cSection, QStringLiteral("PCB3DVisible"), EnablePCB3DCheckBox->Checked());
    ini.WriteInteger(cSection, QStringLiteral("SymbolPanelHeight"), Panel_Symbol->height());
    ini.WriteInteger(cSection, QStringLiteral("FootprintPanelHeight"), Panel_Footprint->height());
    ini.WriteInteger(cSection, QStringLiteral("PCB3DPanelHeight"), Panel_PCB3D->height());
}

// ---- Selection ----

QString TChooseDeviceForm::FocusedText(QTreeWidget* List) const {
    // An empty text stands for "nothing chosen". FillFamilies and LoadFamilyDrivers test for it
    // and then leave their results empty.
    const QTreeWidgetItem* item = List->currentItem();
    return item ? item->text(0) : QString();
}

// Focuses the first item with this text and then calls the list's change handler directly. The
// handler runs exactly once this way, even when the item was already current and Qt would send no
// signal. If the text is not found, the selection stays as it was, no handler runs and the result
// is false.
bool TChooseDeviceForm::FocusNodeByText(QTreeWidget* List, const QString& Text, int Column) {
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(List); *it && !found; ++it)
        if (SameText((*it)->text(Column), Text)) found = *it;
    if (!found) return false;
    {
        // Both the widget and its selection model are silenced, since the matrix is connected to
        // the model. Otherwise the stages below would run once by signal and again by the call
        // that follows.
        const QSignalBlocker blocker(List);
        const QSignalBlocker selectionBlocker(List->selectionModel());
        List->clearSelection();
        // In the matrix the focused column is kept, so changing the package does not lose the base
        // device. A column of -1, as left by an invalid index, becomes 0.
        const int column = List == Grid_Devices ? std::max(FFocusedMatrixColumn, 0) : 0;
        List->setCurrentItem(found, column);
        found->setSelected(true);
    }
    // With the signals blocked the view does not learn that the selection has changed, so it is
    // told to repaint.
    List->viewport()->update();
    if (List == Grid_Vendors) Grid_VendorsChangeNode();
    if (List == Grid_Families) Grid_FamiliesChangeNode();
    if (List == Grid_SpeedGrades) Grid_SpeedGradesChangeNode();
    if (List == Grid_TemperatureGrades) Grid_TemperatureGradesChangeNode();
    if (List == Grid_Devices) Grid_DevicesChangeNode();
    if (List == Grid_AvailableDevices) Grid_AvailableDevicesChangeNode();
    return true;
}

// The column is remembered even when the matrix has no current row, so a row focused afterwards
// lands in it. An empty caption would match the matrix's first column, whose header is empty;
// callers should test for that first, as RefreshMatrix does.
bool TChooseDeviceForm::FocusColumnByCaption(QTreeWidget* List, const QString& Caption) {
    for (int column = 0; column < List->columnCount(); ++column) {
        if (!SameText(List->headerItem()->text(column), Caption)) continue;
        // Set by hand because the signals that normally update this field are blocked below, and
        // Grid_DevicesChangeColumn reads it.
        if (List == Grid_Devices) FFocusedMatrixColumn = column;
        if (QTreeWidgetItem* item = List->currentItem()) {
            const QSignalBlocker blocker(List->selectionModel());
            List->setCurrentItem(item, column);
        }
        List->viewport()->update();
        if (List == Grid_Devices) Grid_DevicesChangeColumn();
        return true;
    }
    return false;
}

// The column is focused even when the package was not found, because that call stands before the
// &&. The result is true only if both were found.
bool TChooseDeviceForm::FocusMatrixCell(const QString& Package, const QString& BaseDevice) {
    const bool row = FocusNodeByText(Grid_Devices, Package);
    return FocusColumnByCaption(Grid_Devices, BaseDevice) && row;
}

// The steps must go from vendor to matrix, since focusing a vendor or family refills everything
// below it and drops the choices there. A grade set before the family would be lost. For an
// unknown name only the vendor list is filled and nothing is focused.
void TChooseDeviceForm::SelectDevice(const QString& DeviceName) {
    FillVendors();
    IKorvoDriver* driver = FDrivers.GetDeviceInformation(DeviceName);
    if (!driver) return;
    FocusNodeByText(Grid_Vendors, driver->GetVendorName());
    FocusNodeByText(Grid_Families, driver->GetFamilyName());
    FocusNodeByText(Grid_SpeedGrades, driver->GetSpeedGradeDescription());
    FocusNodeByText(Grid_TemperatureGrades, driver->GetTemperatureGradeDescription());
    FocusNodeByText(Grid_Devices, driver->GetPackageName());
    FocusColumnByCaption(Grid_Devices, driver->GetBaseName());
}

void TChooseDeviceForm::Grid_VendorsChangeNode() {
    VendorChanged();
}
void TChooseDeviceForm::Grid_FamiliesChangeNode() {
    FamilyChanged();
}
void TChooseDeviceForm::Grid_SpeedGradesChangeNode() {
    RefreshMatrix();
}
void TChooseDeviceForm::Grid_TemperatureGradesChangeNode() {
    RefreshMatrix();
}
void TChooseDeviceForm::Grid_DevicesChangeNode() {
    const QTreeWidgetItem* item = Grid_Devices->currentItem();
    // Only package rows have a parent. Head rows and group titles do not overwrite the remembered
    // package, so RefreshMatrix can still find it after a rebuild.
    if (item && item->parent()) FLastFocusedPackage = item->text(0);
    RefreshAvailableDevices();
}
void TChooseDeviceForm::Grid_DevicesChangeColumn() {
    // Likewise only a real base device column is remembered. It survives a change of family or
    // grade and is focused again if the new matrix has a column of that name.
    if (FFocusedMatrixColumn >= cFirstBaseColumn)
        FLastFocusedBase = Grid_Devices->headerItem()->text(FFocusedMatrixColumn);
    RefreshAvailableDevices();
}
void TChooseDeviceForm::Grid_AvailableDevicesChangeNode() {
    ShowDeviceDetails();
}

// FillFamilies empties the list with its signals blocked, so FamilyChanged has to be called here.
// At this point no family is focused, and the stages below empty themselves until one is.
void TChooseDeviceForm::VendorChanged() {
    FillFamilies();
    FamilyChanged();
}

// The drivers must be loaded first because grades, matrix and colours all read FFamilyDrivers.
// Refilling the grade lists also clears the grade choices, and the matrix shows "-" for its
// combinations until a matching speed and temperature grade are focused.
void TChooseDeviceForm::FamilyChanged() {
    LoadFamilyDrivers();
    FillSpeedGrades();
    FillTemperatureGrades();
    RefreshMatrix();
    Grid_Devices->scrollToTop();
    LoadFamilyPicture();
}

void TChooseDeviceForm::LoadFamilyPicture() {
    const QString family = FocusedText(Grid_Families);
    const QImage picture = family.isEmpty() ? QImage() : LoadDeviceImage(family + QStringLiteral(".bmp"));
    // Without a picture the label is emptied and shrunk to nothing. Otherwise the last family's
    // picture would stay, and could still be clicked.
    if (picture.isNull()) {
        Image_Family->clear();
        Image_Family->resize(0, 0);
        return;
    }
    Image_Family->setPixmap(QPixmap::fromImage(picture));
    Image_Family->resize(picture.size());
    // The label is centred by hand in a panel without a layout. In the panel's height of 92, a
    // picture 60 pixels high starts at (92 - 60) / 2 = 16.
    Image_Family->move((Panel_Image->width() - picture.width()) / 2,
                       (Panel_Image->height() - picture.height()) / 2);
}

// The list is cleared first, so that no family means no drivers and not those of the last one. The
// form only refers to the drivers and frees none of them.
void TChooseDeviceForm::LoadFamilyDrivers() {
    FFamilyDrivers.clear();
    const QString family = FocusedText(Grid_Families);
    if (!family.isEmpty()) FFamilyDrivers = FDrivers.GetDriversForFamily(family);
}

void TChooseDeviceForm::FillVendors() {
    const QSignalBlocker blocker(Grid_Vendors);
    Grid_Vendors->clear();
    for (const QString& vendor : FromCommaText(FDrivers.GetAllVendors()))
        if (VendorAllowed(vendor)) new QTreeWidgetItem(Grid_Vendors, {vendor});
}

// The filter key includes the vendor. A family name that two vendors share is therefore allowed
// for the one and refused for the other as the compatible devices require.
void TChooseDeviceForm::FillFamilies() {
    const QSignalBlocker blocker(Grid_Families);
    Grid_Families->clear();
    const QString vendor = FocusedText(Grid_Vendors);
    if (vendor.isEmpty()) return;
    for (const QString& family : FromCommaText(FDrivers.GetFamiliesForVendor(vendor)))
        if (FamilyAllowed(Key({vendor, family}))) new QTreeWidgetItem(Grid_Families, {family});
}

QString TChooseDeviceForm::FamilyKey(IKorvoDriver& Driver) const {
    return Key({Driver.GetVendorName(), Driver.GetFamilyName()});
}

// Gathers the different grades of the family, sorted by name. The first driver found with a grade
// is stored beside it, only to supply the vendor and family for the filter key. Speed chooses
// which description is read and which compatibility set is asked.
void TChooseDeviceForm::FillGrades(QTreeWidget* List, bool Speed) {
    const QSignalBlocker blocker(List);
    List->clear();
    TStringList grades;
    grades.SetSorted(true);
    grades.SetDuplicates(dupIgnore);
    for (IKorvoDriver* driver : FFamilyDrivers) {
        const QString grade =
            Speed ? driver->GetSpeedGradeDescription() : driver->GetTemperatureGradeDescription();
        if (grades.IndexOf(grade) < 0) grades.AddObject(grade, driver);
    }
    for (int i = 0; i < grades.Count(); ++i) {
        auto* driver = static_cast<IKorvoDriver*>(grades.Objects(i));
        // This key must be built as in LoadCompatibleDevices: vendor "A", family "B" and grade "5"
        // give A, separator, B, separator, 5. Any difference would hide every grade in compatible
        // mode.
        const QString key = FamilyKey(*driver) + cKeySeparator + grades[i];
        if (Speed ? SpeedGradeAllowed(key) : TemperatureGradeAllowed(key))
            new QTreeWidgetItem(List, {grades[i]});
    }
}

void TChooseDeviceForm::FillSpeedGrades() {
    FillGrades(Grid_SpeedGrades, true);
}

void TChooseDeviceForm::FillTemperatureGrades() {
    FillGrades(Grid_TemperatureGrades, false);
}

// ---- Compatibility filter ----

bool TChooseDeviceForm::VendorAllowed(const QString& Vendor) const {
    // Outside compatible mode everything passes, and the empty set is never asked. The four tests
    // below follow the same rule, each with the key its own set was filled with.
    return !FCompatibleOnly || FCompatibleVendors->Contains(Vendor);
}
bool TChooseDeviceForm::FamilyAllowed(const QString& Key) const {
    return !FCompatibleOnly || FCompatibleFamilies->Contains(Key);
}
bool TChooseDeviceForm::SpeedGradeAllowed(const QString& Key) const {
    return !FCompatibleOnly || FCompatibleSpeedGrades->Contains(Key);
}
bool TChooseDeviceForm::TemperatureGradeAllowed(const QString& Key) const {
    return !FCompatibleOnly || FCompatibleTemperatureGrades->Contains(Key);
}
bool TChooseDeviceForm::DeviceAllowed(const QString& Name) const {
    return !FCompatibleOnly || FCompatibleDevices->Contains(Name);
}

// Compatible devices are those the manager lists under the same id code as the given device. Their
// vendors, families and grades are gathered as well, so the lists offer only choices that belong
// to at least one of them. An unknown device leaves all five sets empty.
void TChooseDeviceForm::LoadCompatibleDevices(const QString& DeviceName) {
    IKorvoDriver* device = FDrivers.GetDeviceInformation(DeviceName);
    if (!device) return;
    for (const QString& name : FromCommaText(FDrivers.GetDeviceNamesForIdCode(device->GetIdCode()))) {
        AddUnique(*FCompatibleDevices, name);
        IKorvoDriver* driver = FDrivers.GetDeviceInformation(name);
        // The name stays in the device set even without a driver. Vendor, family and grades cannot
        // be told then, so this entry adds nothing to the other sets.
        if (!driver) continue;
        const QString vendor = driver->GetVendorName();
        const QString family = Key({vendor, driver->GetFamilyName()});
        AddUnique(*FCompatibleVendors, vendor);
        AddUnique(*FCompatibleFamilies, family);
        AddUnique(*FCompatibleTemperatureGrades,
                  family + cKeySeparator + driver->GetTemperatureGradeDescription());
        AddUnique(*FCompatibleSpeedGrades, family + cKeySeparator + driver->GetSpeedGradeDescription());
    }
}

// ---- Matrix ----

void TChooseDeviceForm::RefreshMatrix() {
    BuildDeviceMatrix();
    // Both values are copied because focusing runs the change handlers, and these write the two
    // fields. The copies keep what was wanted before the rebuild, whatever the first focusing does
    // to the fields.
    const QString package = FLastFocusedPackage;
    const QString base = FLastFocusedBase;
    if (!package.isEmpty()) FocusNodeByText(Grid_Devices, package);
    if (!base.isEmpty()) FocusColumnByCaption(Grid_Devices, base);
    // Needed when nothing could be focused again: no handler has run in that case, and the device
    // list would still show the devices of the old grade or family.
    RefreshAvailableDevices();
}

// Rebuilds the whole matrix from FFamilyDrivers: one column for each base device, two head rows,
// then one group for each package type with its packages. No handler runs meanwhile; RefreshMatrix
// restores the focus afterwards.
void TChooseDeviceForm::BuildDeviceMatrix() {
    const QSignalBlocker blocker(Grid_Devices);
    const QSignalBlocker selectionBlocker(Grid_Devices->selectionModel());
    // Painting is held back while rows and columns do not yet fit together. It has to be switched
    // on again on every way out, so an early return must not be added between here and the end.
    Grid_Devices->setUpdatesEnabled(false);
    TUniqueStringList packageTypes;
    TUniqueStringList bases;
    QStringList sizeTexts, ioTexts;
    for (IKorvoDriver* driver : FFamilyDrivers) {
        packageTypes.Add(driver->GetPackageTypeDescription());
        // The size and I/O texts grow only when a new base device appears. Entry i of both lists
        // thus belongs to base device i and ends up under its caption in column i + 2.
        if (bases.Add(driver->GetBaseName())) {
            sizeTexts << FormatBaseSize(driver->GetEquivalentGatesForBase());
            ioTexts << Decimal(driver->GetMaxIOForBase());
        }
    }
    Grid_Devices->clear();
    QStringList captions{QString(), QStringLiteral("Base Device")};
    for (int i = 0; i < bases.Count(); ++i)
        captions << bases.Get(i);
    Grid_Devices->setColumnCount(int(captions.size()));
    Grid_Devices->setHeaderLabels(captions);
    for (int column = cFirstBaseColumn; column < captions.size(); ++column)
        Grid_Devices->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    // A family with fewer base devices may not have the old column. With column 6 focused and only
    // 4 captions now, the focus moves to column 3; without any base device it drops to 1, which
    // counts as none chosen.
    FFocusedMatrixColumn = std::min(FFocusedMatrixColumn, int(captions.size()) - 1);

    QString sizeLabel = QStringLiteral("Macrocells");
    if (!FFamilyDrivers.empty()) {
        IKorvoDriver& first = *FFamilyDrivers.front();
        const QString vendor = first.GetVendorName();
        // The first driver stands for the family here. The CPLD test comes first so that it wins
        // over the vendor names, which apply to FPGAs only. Whatever matches no branch gets an
        // empty caption, while an empty family keeps the starting text.
        if (DriverSupports(first, "CPLD"))
            sizeLabel = QStringLiteral("Macrocells");
        else if (DriverSupports(first, "FPGA") && SameText(vendor, QStringLiteral("Altera")))
            sizeLabel = QStringLiteral("Altera Logic Elements");
        else if (DriverSupports(first, "FPGA") && SameText(vendor, QStringLiteral("Xilinx")))
            sizeLabel = QStringLiteral("Xilinx Logic Cells");
        else if (DriverSupports(first, "PROM") || DriverSupports(first, "PROC"))
            sizeLabel = QStringLiteral("Memory Size");
        else
            sizeLabel.clear();
    }
    auto* sizeRow = new QTreeWidgetItem(Grid_Devices, QStringList{QString(), sizeLabel} + sizeTexts);
    auto* ioRow =
        new QTreeWidgetItem(Grid_Devices, QStringList{QString(), QStringLiteral("I/O's")} + ioTexts);
    // Enabled but not selectable: the head rows show figures and stand for no package. The group
    // rows below get the same flags.
    for (QTreeWidgetItem* row : {sizeRow, ioRow})
        row->setFlags(Qt::ItemIsEnabled);

    const QString speed = FocusedText(Grid_SpeedGrades);
    const QString temperature = FocusedText(Grid_TemperatureGrades);
    for (int t = 0; t < packageTypes.Count(); ++t) {
        auto* group = new QTreeWidgetItem(Grid_Devices, {packageTypes.Get(t)});
        group->setFlags(Qt::ItemIsEnabled);
        // Many drivers share one package and differ only in base device or grade. The key of id,
        // name and dimensions lets each package give one row within its group.
        TUniqueStringList packageKeys;
        for (IKorvoDriver* driver : FFamilyDrivers) {
            if (!SameText(driver->GetPackageTypeDescription(), packageTypes.Get(t))) continue;
            const QString id = driver->GetPackageId();
            if (!packageKeys.Add(id + u'|' + driver->GetPackageName() + u'|' +
                                 driver->GetPackageDimensions()))
                continue;
            QStringList cells{driver->GetPackageName(), driver->GetPackageDimensions()};
            // The cell shows the first driver that has this package, base device and both focused
            // grades and passes the compatibility filter. No such driver leaves "-", one without
            // I/O pins gives "X", and one with 140 gives "140". Each cell scans all drivers of the
            // family, so the work grows with packages times bases times drivers.
            for (int b = 0; b < bases.Count(); ++b) {
                QString cell = QStringLiteral("-");
                for (IKorvoDriver* candidate : FFamilyDrivers)
                    if (SameText(candidate->GetPackageId(), id) &&
                        SameText(candidate->GetBaseName(), bases.Get(b)) &&
                        SameText(candidate->GetSpeedGradeDescription(), speed) &&
                        SameText(candidate->GetTemperatureGradeDescription(), temperature) &&
                        DeviceAllowed(candidate->GetDeviceName())) {
                        const int32_t io = candidate->GetDeviceIOCount();
                        cell = io == 0 ? QStringLiteral("X") : Decimal(io);
                        break;
                    }
                cells << cell;
            }
            auto* row = new QTreeWidgetItem(group, cells);
            row->setData(0, Qt::UserRole, id);
        }
    }
    Grid_Devices->expandAll();
    FitMatrixColumns();
    Grid_Devices->setUpdatesEnabled(true);
}

// Chooses between stretching and scrolling. Four base columns need 100 + 80 + 4 * 75 = 480 pixels:
// a viewport of 600 shares out the spare width among them, one of 400 keeps them at 75 and gets a
// scroll bar. It must run again when the column count or the panel width changes.
void TChooseDeviceForm::FitMatrixColumns() {
    QHeaderView* header = Grid_Devices->header();
    const int columns = Grid_Devices->columnCount();
    int minimum = 0;
    for (int column = 0; column < columns; ++column)
        minimum += column == 0 ? 100 : column == 1 ? 80 : cBaseColumnWidth;
    header->setMinimumSectionSize(20);
    header->resizeSection(0, 100);
    header->resizeSection(1, 80);
    const bool scroll = Grid_Devices->viewport()->width() < minimum;
    Grid_Devices->setHorizontalScrollBarPolicy(scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    for (int column = cFirstBaseColumn; column < columns; ++column) {
        // The mode is set before the width, because the header works out the size of a stretching
        // section itself and a width given to it would have no effect.
        header->setSectionResizeMode(column, scroll ? QHeaderView::Interactive : QHeaderView::Stretch);
        if (scroll) header->resizeSection(column, cBaseColumnWidth);
    }
}

// Gives an empty text on head and group rows, which have no parent. Their first column holds no
// package name and must not be compared with one.
QString TChooseDeviceForm::SelectedPackage() const {
    const QTreeWidgetItem* item = Grid_Devices->currentItem();
    return item && item->parent() ? item->text(0) : QString();
}

QString TChooseDeviceForm::SelectedBaseDevice() const {
    return FFocusedMatrixColumn >= cFirstBaseColumn ? Grid_Devices->headerItem()->text(FFocusedMatrixColumn)
                                                    : QString();
}

// All six choices must agree, ignoring case. A choice not yet made is an empty text and matches
// only a driver whose own text is empty, so normally nothing matches until both grades and a cell
// are focused.
bool TChooseDeviceForm::DriverMatchesSelection(IKorvoDriver& Driver) const {
    return SameText(Driver.GetVendorName(), FocusedText(Grid_Vendors)) &&
           SameText(Driver.GetFamilyName(), FocusedText(Grid_Families)) &&
           SameText(Driver.GetPackageName(), SelectedPackage()) &&
           SameText(Driver.GetBaseName(), SelectedBaseDevice()) &&
           SameText(Driver.GetSpeedGradeDescription(), FocusedText(Grid_SpeedGrades)) &&
           SameText(Driver.GetTemperatureGradeDescription(), FocusedText(Grid_TemperatureGrades));
}

// More than one device can share a cell and its grades. The list is then shown with the first one
// chosen; a single device is not listed but taken as chosen, and SelectedDriver follows the same
// rule of two.
void TChooseDeviceForm::RefreshAvailableDevices() {
    FAvailableDevices.Clear();
    for (IKorvoDriver* driver : FFamilyDrivers)
        if (DriverMatchesSelection(*driver) && DeviceAllowed(driver->GetDeviceName()))
            FAvailableDevices.AddObject(driver->GetDeviceName(), driver);
    {
        // Clearing the list and choosing its first row would each run ShowDeviceDetails. The
        // signals are blocked so that it runs once, at the end, with the finished list.
        const QSignalBlocker blocker(Grid_AvailableDevices);
        Grid_AvailableDevices->clear();
        if (FAvailableDevices.Count() < 2) {
            Grid_AvailableDevices->setHeaderLabels({QString()});
        } else {
            Grid_AvailableDevices->setHeaderLabels({QStringLiteral("Available Devices")});
            for (int i = 0; i < FAvailableDevices.Count(); ++i)
                new QTreeWidgetItem(Grid_AvailableDevices, {FAvailableDevices[i]});
            QTreeWidgetItem* first = Grid_AvailableDevices->topLevelItem(0);
            Grid_AvailableDevices->setCurrentItem(first);
            first->setSelected(true);
        }
    }
    ShowDeviceDetails();
}

// With fewer than two rows the only available device counts, if there is one. Otherwise the row
// number is the index into FAvailableDevices, which is why the two must be filled in the same
// order. No current row gives index -1 and so null.
IKorvoDriver* TChooseDeviceForm::SelectedDriver() const {
    if (Grid_AvailableDevices->topLevelItemCount() < 2)
        return FAvailableDevices.Count() > 0 ? static_cast<IKorvoDriver*>(FAvailableDevices.Objects(0))
                                             : nullptr;
    const int index = Grid_AvailableDevices->indexOfTopLevelItem(Grid_AvailableDevices->currentItem());
    return index >= 0 && index < FAvailableDevices.Count()
               ? static_cast<IKorvoDriver*>(FAvailableDevices.Objects(index))
               : nullptr;
}

void TChooseDeviceForm::ShowDeviceDetails() {
    UpdateColourScheme();
    IKorvoDriver* driver = SelectedDriver();
    Button_DeviceInfo->setEnabled(driver != nullptr);
    // The old values are removed first, so that without a driver the form shows empty fields and
    // not the last device.
    for (int row = 0; row < Grid_Results->topLevelItemCount(); ++row)
        Grid_Results->topLevelItem(row)->setText(1, QString());
    Memo_IOStandards->clear();
    if (driver) {
        int32_t ioPins = 0;
        const int32_t pins = driver->GetDevicePinCount();
        // I/O pins are counted from the pins themselves, and a pin that comes back null is passed
        // over. The matrix cells use GetDeviceIOCount instead.
        for (int32_t i = 0; i < pins; ++i)
            if (const InterfacePtr<IDevicePin> pin = driver->GetDevicePin(i); pin && pin->GetIsIOPin())
                ++ioPins;
        // The order must be that of cResultRows, as the values are written by row number. A
        // seventh value would need a seventh caption, or there would be no row to write it to.
        const QStringList values{driver->GetDeviceName(),
                                 driver->GetPackageDescription(),
                                 Decimal(pins),
                                 driver->GetSpeedGradeDescription(),
                                 driver->GetTemperatureGradeDescription(),
                                 Decimal(ioPins)};
        for (int row = 0; row < values.size(); ++row)
            Grid_Results->topLevelItem(row)->setText(1, values[row]);
        const QString standards = IOStandardsText(*driver);
        if (!standards.isEmpty())
            Memo_IOStandards->setPlainText(QStringLiteral("Supported I/O Standards: \n") + standards);
    }
    Button_OK->setEnabled(driver != nullptr && FCanChoose);
    // The previews come last because they may start a module or install a library, which takes
    // time and can fail. The details and buttons are already up to date by then.
    UpdatePreviews();
}

// The device list gets a fifth of the width, and the results start one pixel inside it so that the
// borders fall together. For a width of 500 the list takes 0 to 99, and the results start at 99
// with 500 - 100 + 1 = 401 pixels.
void TChooseDeviceForm::LayoutResults() {
    const int width = Panel_DeviceResults->width();
    const int height = Panel_DeviceResults->height();
    const int left = width / 5;
    Grid_AvailableDevices->setGeometry(0, 0, left, height);
    Grid_Results->setGeometry(left - 1, 0, width - left + 1, height);
}

// ---- Colours and drawing ----

void TChooseDeviceForm::UpdateColourScheme() {
    const QString vendor = FocusedText(Grid_Vendors);
    // Any description with "PLD" in it counts, in upper or lower case, so "CPLD" does as well.
    // Only two of the vendors below have a separate scheme for these families.
    const bool pld = !FFamilyDrivers.empty() &&
                     FFamilyDrivers.front()->GetFamilyDescription().toUpper().contains(QLatin1String("PLD"));
    struct TScheme {
        TColor Cell, Accent, Header, HeaderText, Group, GroupText;
    };
    // The grey scheme holds for every vendor not named below and while no vendor is chosen.
    TScheme scheme{0xFCFCFC, 0xA0A0A0, 0xC8C8C8, clBlack, 0xDCDCDC, clBlack};
    if (SameText(vendor, QStringLiteral("Xilinx")))
        scheme = pld ? TScheme{0xD6FCFF, 0x297DB3, 0x0EC2FF, clBlack, 0x5E9CC7, clWhite}
                     : TScheme{0xD6FCFF, 0x1D1FB4, 0x0EC2FF, clBlack, 0xB7C7EF, clBlack};
    else if (SameText(vendor, QStringLiteral("Altera")))
        scheme = pld ? TScheme{0xE6F9F4, 0x29B37D, 0x62E6BB, clBlack, 0x5EC79C, clBlack}
                     : TScheme{0xFFFAFA, 0xB35500, 0xE66D00, clWhite, 0xF0BF84, clBlack};
    else if (SameText(vendor, QStringLiteral("Actel")))
        scheme = {0xD5E9FB, 0xAF693C, 0x8F56AC, clWhite, 0xE8DCEE, clBlack};
    else if (SameText(vendor, QStringLiteral("Lattice")))
        scheme = {0xFAFAFA, 0x70351C, 0x30CFFF, clBlack, 0xEAE1DD, clBlack};
    FCellColour = scheme.Cell;
    FAccentColour = scheme.Accent;
    FHeaderColour = scheme.Header;
    FHeaderTextColour = scheme.HeaderText;
    FGroupColour = scheme.Group;
    FGroupTextColour = scheme.GroupText;
    // The line colours are derived from the fills, so a new scheme needs only its six base
    // colours.
    FGridLineColour = DarkenColour(FCellColour);
    FHeaderLineColour = DarkenColour(FHeaderColour);
    for (QTreeWidget* list : {Grid_Vendors, Grid_Families, Grid_TemperatureGrades, Grid_SpeedGrades,
                              Grid_Devices, Grid_AvailableDevices, Grid_Results}) {
        SetListColour(list, FCellColour);
        // The headers are painted from the fields above and not from the palette, so they need a
        // repaint of their own to follow the change.
        list->header()->viewport()->update();
    }
    for (QWidget* widget : {Panel_CheckBoxes, static_cast<QWidget*>(Memo_IOStandards)})
        SetBackground(widget, FCellColour);
    Panel_Image->SetColor(FCellColour);
    for (const auto& pane : FPanes) {
        SetBackground(pane->Hider, FCellColour);
        SetBackground(pane->View, FCellColour);
    }
    Panel_Devices_Top->update();
}

// Base device captions take the cell colour and stand centred, as though they were the first row
// of the matrix. All other captions use the header colours in bold; in the matrix they are
// right-aligned to line up with the head row labels below, elsewhere left-aligned.
bool TChooseDeviceForm::GridHeaderPaint(QTreeWidget* List, QPainter& Canvas, const QRect& Rect, int Column) {
    const QString caption = List->headerItem()->text(Column);
    QFont font = List->font();
    if (List == Grid_Devices && Column >= cFirstBaseColumn) {
        Canvas.fillRect(Rect, ColorToQColor(FCellColour));
        font.setBold(false);
        Canvas.setFont(font);
        Canvas.setPen(Qt::black);
        Canvas.drawText(Rect.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, caption);
        Canvas.setPen(ColorToQColor(FGridLineColour));
        Canvas.drawLine(Rect.topLeft(), Rect.bottomLeft());
        return true;
    }
    Canvas.fillRect(Rect, ColorToQColor(FHeaderColour));
    font.setBold(true);
    Canvas.setFont(font);
    Canvas.setPen(ColorToQColor(FHeaderTextColour));
    if (List == Grid_Devices)
        Canvas.drawText(Rect.adjusted(0, 2, -3, 0), Qt::AlignRight | Qt::AlignTop, caption);
    else
        Canvas.drawText(Rect.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption);
    return true;
}

// Writes the family name and, below it, the first driver's family description. In the panel's
// height of 36 the first line starts at 4 and the second at 35 - 16 = 19. Without drivers the
// second line is empty.
void TChooseDeviceForm::Panel_Devices_TopPaint(QPainter& Canvas) {
    const QRect r = Panel_Devices_Top->rect();
    Canvas.fillRect(r, ColorToQColor(FHeaderColour));
    QFont font = Grid_Devices->font();
    font.setBold(true);
    font.setPointSize(8);
    Canvas.setFont(font);
    Canvas.setPen(ColorToQColor(FHeaderTextColour));
    const int lineHeight = Canvas.fontMetrics().height();
    Canvas.drawText(QRect(0, r.top() + 4, r.width(), lineHeight), Qt::AlignHCenter,
                    FocusedText(Grid_Families));
    const QString description =
        FFamilyDrivers.empty() ? QString() : FFamilyDrivers.front()->GetFamilyDescription();
    Canvas.drawText(QRect(0, r.bottom() - 16, r.width(), lineHeight), Qt::AlignHCenter, description);
}

// ---- Buttons ----

void TChooseDeviceForm::Grid_DevicesDblClick() {
    // A double click on a head row, a group title or an empty combination finds no driver and
    // leaves the form open.
    if (SelectedDriver()) done(mrOk);
}

void TChooseDeviceForm::Button_DeviceInfoClick() {
    if (IKorvoDriver* driver = SelectedDriver()) ShowFullDeviceInformation(this, driver);
    update();
}

void TChooseDeviceForm::Image_FamilyClick() {
    // The picture belongs to the family, so its first driver stands in for all of them. The
    // selected device plays no part.
    if (!FFamilyDrivers.empty()) ShowAboutDevice(FFamilyDrivers.front());
}

// ---- Previews and libraries ----

TChooseDeviceForm::TPreviewPane& TChooseDeviceForm::Pane(int Index) {
    // at() checks the range, so a wrong index throws instead of reading past the list. A negative
    // one becomes a huge size_t and throws too.
    return *FPanes.at(size_t(Index));
}

void TChooseDeviceForm::SetHiderVisibility() {
    const bool autoShow = ClientAPI_GetAutoShowComponentSymbols();
    const InterfacePtr<IClient> client = Client();
    for (const auto& pane : FPanes) {
        const bool running = client && client->GetServerModuleByName(pane->ServerName);
        // A pane starts covered only when showing is not automatic and its module is not running,
        // so that opening the form loads nothing the user did not ask for. If the client is
        // missing, the module counts as not running.
        pane->Hider->setVisible(!autoShow && !running);
    }
}

// Shares the column among the checked panes. At a height of 620 with all three on, 620 - 10 - 10 =
// 600 leaves 200 for each: symbol at 0, footprint at 210, 3D model at 420. The result depends on
// the order of the place calls, since each one starts where the last ended.
void TChooseDeviceForm::ArrangePreviewPanels() {
    const bool s = EnableComponentCheckBox->Checked();
    const bool f = EnableFootprintCheckBox->Checked();
    const bool d = EnablePCB3DCheckBox->Checked();
    const bool firstSplitter = s && f;
    // The second gap stands above the 3D pane whenever anything is above it. With symbol and 3D
    // model alone only this gap is used, so two panes never have two gaps between them.
    const bool secondSplitter = (f && d) || (s && d);
    const int checked = int(s) + int(f) + int(d);
    const int available = Panel_Component->height() -
                          (firstSplitter ? ComponentFootprintSplitter->height() : 0) -
                          (secondSplitter ? Footprint3DModelSplitter->height() : 0);
    // The test keeps a column with no checked pane from dividing by zero.
    const int share = checked == 0 ? 0 : available / checked;
    const int width = Panel_Component->width();
    int top = 0;
    // A hidden widget gets height 0 and does not move top, so the next one closes up. SaveSettings
    // reads these heights later, and a pane switched off is stored with 0.
    const auto place = [&](QWidget* Widget, bool Visible, int Height) {
        Widget->setVisible(Visible);
        Widget->setGeometry(0, top, width, Visible ? Height : 0);
        if (Visible) top += Height;
    };
    place(Panel_Symbol, s, share);
    place(ComponentFootprintSplitter, firstSplitter, ComponentFootprintSplitter->height());
    // Without the 3D pane the footprint takes the rest of the column.
    place(Panel_Footprint, f, d ? share : std::max(Panel_Component->height() - top, 0));
    place(Footprint3DModelSplitter, secondSplitter, Footprint3DModelSplitter->height());
    place(Panel_PCB3D, d, share);
}

// Arranging comes first, so that a pane just switched on has its size when its preview is drawn.
void TChooseDeviceForm::PreviewOptionsChanged() {
    ArrangePreviewPanels();
    UpdatePreviews();
}

void TChooseDeviceForm::Panel_SchematicHiderClick() {
    // Taking the cover away is what makes the pane wanted, provided its box is checked. It stays
    // away for as long as the form is open; the other two hiders behave alike.
    Panel_SchematicHider->hide();
    UpdatePreviews();
}
void TChooseDeviceForm::Panel_FootprintHiderClick() {
    Panel_FootprintHider->hide();
    UpdatePreviews();
}
void TChooseDeviceForm::Panel_PCB3DHiderClick() {
    Panel_PCB3DHider->hide();
    UpdatePreviews();
}

// Brings the wanted panes up to date with the selected device. The steps run from the general to
// the particular: nothing uncovered, no library module, no viewer for one pane, no library for the
// device. Each ends in a message or an early return, and only a pane that passes them all gets a
// preview.
void TChooseDeviceForm::UpdatePreviews() {
    if (FPanes.empty()) return;
    bool allHidden = true;
    bool anyWanted = false;
    for (const auto& pane : FPanes) {
        // allHidden means that every cover is still up, so the previews are hidden and not the
        // covers. In that state nothing is started or installed.
        allHidden = allHidden && !pane->Hider->isHidden();
        anyWanted = anyWanted || pane->Wanted();
    }
    if (allHidden) return;
    // The previews come from the library module: started when the user asks for one, as the
    // symbol's viewer starts the schematic server.
    if (anyWanted && !LibraryManager())
        if (const InterfacePtr<IClient> client = Client()) client->StartServer(QStringLiteral("Shelvane"));
    if (anyWanted && !LibraryManager()) {
        for (const auto& pane : FPanes)
            if (pane->Wanted()) {
                pane->View->setPixmap(QPixmap());
                pane->View->setWordWrap(true);
                pane->View->setText(
                    pane->ViewCaption +
                    QStringLiteral("\n\nThe library module Shelvane, which gives the previews, "
                                   "is not part of this installation."));
            }
        // Without a library manager no pane can be drawn, and the messages above have said so. The
        // code below may count on a manager whenever a pane is wanted.
        return;
    }
    // With no driver selected all three stay empty, and the viewers are then asked to show an
    // empty name. A text in missing is the reason to display in place of a preview.
    QString device, library, missing;
    if (IKorvoDriver* driver = SelectedDriver()) {
        device = driver->GetDeviceName();
        library = driver->GetLibraryName();
        // Nothing to preview: no library is needed either.
        if (anyWanted) missing = InstallDeviceLibrary(library, driver->GetVendorName());
    }
    // Without the vendor's library the panes say what the user can do; the device is chosen
    // as well without it.
    for (const auto& pane : FPanes) {
        if (!pane->Wanted()) continue;
        // A pane no module draws says so whatever the device's library.
        if (ViewerMissing(*pane)) {
            ShowViewerMissing(*pane);
            continue;
        }
        if (missing.isEmpty()) {
            // Under a viewer that finds nothing the pane's own caption shows, not what an
            // earlier device's pane said.
            pane->View->setText(pane->ViewCaption);
            ShowPreview(*pane, device, library);
            continue;
        }
        pane->View->setPixmap(QPixmap());
        pane->View->setWordWrap(true);
        pane->View->setText(missing);
    }
}

QString TChooseDeviceForm::DeviceLibraryPath(const QString& LibraryName, const QString& VendorName) {
    // A driver that names its library by a full path (one shipped beside the driver module)
    // names the file itself.
    if (QFileInfo(LibraryName).isAbsolute()) return LibraryName;
    // No separator is put after the library root, so the root has to end in one. Vendor "A" with
    // library "B.lib" gives the root followed by "A/B.lib".
    return SpecialFolder_VarnoxLibrary() + VendorName + u'/' + LibraryName;
}

// Compares paths as text, ignoring case. Two spellings of one file, such as a relative and an
// absolute path, count as different. Without a manager nothing counts as installed.
bool TChooseDeviceForm::IsLibraryInstalled(const QString& Path) {
    TDeviceLibraryManager* manager = LibraryManager();
    if (!manager) return false;
    const int32_t count = manager->InstalledLibraryCount();
    for (int32_t i = 0; i < count; ++i)
        if (SameText(manager->InstalledLibraryPath(i), Path)) return true;
    return false;
}

// Makes sure the device's library is installed and returns an empty text when the preview can go
// ahead. A returned text explains to the user why it cannot. Only the two expected cases, no
// library named and the file absent, become texts; any other failure is thrown on to the caller.
QString TChooseDeviceForm::InstallDeviceLibrary(const QString& LibraryName, const QString& VendorName) {
    TDeviceLibraryManager* manager = LibraryManager();
    if (!manager) return QString();
    const QString path = DeviceLibraryPath(LibraryName, VendorName);
    // A library that was there before the form needed it is used but not recorded, so closing the
    // form does not remove it from the user's installation.
    if (FInstalledLibraries.IndexOf(path) >= 0 || IsLibraryInstalled(path)) return QString();
    const QString caption = windowTitle();
    // The title shows the progress because installing can take a while. It is put back on both the
    // failing and the successful way.
    setWindowTitle(caption + QStringLiteral(" - Installing \"") + LibraryName + u'"');
    try {
        manager->InstallLibrary(path);
    } catch (const Exception&) {
        setWindowTitle(caption);
        // A library this installation does not hold: what is missing and what to do, in
        // place of the manager's bare refusal.
        if (LibraryName.isEmpty())
            return QStringLiteral("No symbol and footprint library is named for %1 devices, so there is no "
                                  "preview. Choosing the device works without one.")
                .arg(VendorName);
        if (!QFileInfo(path).isFile())
            return QStringLiteral("The %1 library %2 is not installed, so there is no preview. Copy the "
                                  "library file into %3 to see the device's symbol and footprint; choosing "
                                  "the device works without it.")
                .arg(VendorName, LibraryName, QFileInfo(path).path());
        // The file is there but could not be installed, so neither text would be true. The
        // manager's own exception is passed on unchanged.
        throw;
    }
    setWindowTitle(caption);
    // Recorded only after the installation succeeded, so that closing does not try to remove a
    // library that never got in.
    FInstalledLibraries.Add(path);
    return QString();
}

// Removes what the form installed, except the chosen device's library after OK with auto-install
// checked. With A and B installed and a device from B chosen, OK removes only A; Cancel, or an
// unchecked box, removes both. It needs the selection, so it must run while the lists are still
// filled.
void TChooseDeviceForm::UninstallTemporaryLibraries(bool Cancelled) {
    TDeviceLibraryManager* manager = LibraryManager();
    if (!manager) return;
    IKorvoDriver* driver = SelectedDriver();
    const QString kept =
        driver ? DeviceLibraryPath(driver->GetLibraryName(), driver->GetVendorName()) : QString();
    for (int i = 0; i < FInstalledLibraries.Count(); ++i) {
        const QString& path = FInstalledLibraries[i];
        if (!Cancelled && SameText(path, kept) && AutoInstallCheckBox->Checked()) continue;
        manager->UninstallLibrary(path);
    }
}

void TChooseDeviceForm::ShowPreview(TPreviewPane& Pane, const QString& DeviceName,
                                    const QString& LibraryName) {
    TDeviceLibraryManager* manager = LibraryManager();
    if (!manager) return;
    if (!Pane.ViewerTried) {
        // Set before the attempt, so that a viewer that cannot be made is not tried again at each
        // change of device.
        Pane.ViewerTried = true;
        Pane.Viewer = Pane.ModelType.isEmpty()
                          ? TDevicePreviewViewer::MakeSymbolViewer(Pane.View)
                          : TDevicePreviewViewer::MakeModelViewer(Pane.View, *manager, Pane.ModelType);
    }
    if (Pane.Viewer)
        Pane.Viewer->Show(*manager, DeviceName, LibraryName);
    else
        ShowViewerMissing(Pane);
}

// Before the first attempt the manager is asked whether it has an editor for this model type;
// afterwards the result of the attempt decides. Without a manager the answer is false, as nothing
// can be said about the viewer.
bool TChooseDeviceForm::ViewerMissing(const TPreviewPane& Pane) {
    // Known before any preview only for the models: the symbol's viewer needs its server
    // started, which its first preview does, and a missing library is said first.
    if (Pane.ModelType.isEmpty()) return false;
    if (Pane.ViewerTried) return !Pane.Viewer;
    TDeviceLibraryManager* manager = LibraryManager();
    return manager && !manager->ModelEditor(Pane.ModelType);
}

void TChooseDeviceForm::ShowViewerMissing(TPreviewPane& Pane) {
    // The caption alone would read as if the device had no such model.
    Pane.View->setPixmap(QPixmap());
    Pane.View->setWordWrap(true);
    Pane.View->setText(Pane.ViewCaption +
                       QStringLiteral("\n\nThe module %1, which draws this preview, is not "
                                      "part of this installation.")
                           .arg(Pane.ServerName));
}

// Writes all vendors with their families and either every device or only the base devices. It
// reads the driver manager directly, so neither the current selection nor the compatibility filter
// narrows the report.
void TChooseDeviceForm::WriteDeviceSupportReport() {
    const int32_t answer = ShowDialogWithCaption(QStringLiteral("Device Support Report"),
                                                 QStringLiteral("Include Device Details ?"), mtConfirmation,
                                                 TMsgDlgButtons{mbYes, mbNo, mbCancel});
    // Cancel and closing the question both end here before anything is written. Only Yes and No go
    // on, and they decide between the long and the short form.
    if (answer != mrYes && answer != mrNo) return;
    const bool details = answer == mrYes;
    // Sorting also brings equal names together, so each is listed once. The base names need this
    // most, as many drivers of a family share one.
    const auto sortedUnique = [](const QStringList& Items) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(dupIgnore);
        list.AddStrings(Items);
        return list.ToStringList();
    };
    TStringList lines;
    for (const QString& vendor : sortedUnique(FromCommaText(FDrivers.GetAllVendors()))) {
        lines.Add(vendor);
        for (const QString& family : sortedUnique(FromCommaText(FDrivers.GetFamiliesForVendor(vendor)))) {
            lines.Add(QStringLiteral("  ") + family);
            const std::vector<IKorvoDriver*> drivers = FDrivers.GetDriversForFamily(family);
            if (details) {
                // The columns are padded to a fixed width but not cut: 84 pins become "   84-Pins
                // ", while a device name longer than 20 characters pushes the rest of its line to
                // the right.
                for (IKorvoDriver* d : drivers)
                    lines.Add(QStringLiteral("    ") + d->GetDeviceName().leftJustified(20) + u' ' +
                              Decimal(d->GetDevicePinCount()).rightJustified(5) + QStringLiteral("-Pins ") +
                              Decimal(d->GetDeviceIOCount()).rightJustified(5) + QStringLiteral("-I/O ") +
                              d->GetPackageDescription().leftJustified(20) + u' ' +
                              d->GetTemperatureGradeDescription().leftJustified(20) + u' ' +
                              d->GetSpeedGradeDescription().leftJustified(20) + u' ');
            } else {
                QStringList bases;
                for (IKorvoDriver* d : drivers)
                    bases << d->GetBaseName();
                for (const QString& base : sortedUnique(bases))
                    lines.Add(QStringLiteral("    ") + base);
            }
        }
    }
    const QString fileName =
        QDir(SpecialFolder_VarnoxLocalApplicationData()).filePath(QStringLiteral("DeviceSupport.Txt"));
    // A refused or failed save ends here, so the editor is not opened on an older report that may
    // still lie under this name.
    if (!SaveStringsWithOwnershipCheck(lines, fileName)) return;
    if (QFileInfo::exists(fileName)) RunReportEditorWithFile(fileName, QString());
}

// ---- Opening ----

bool ChoosePhysicalDeviceDialog(QString& DeviceName, const QString& Parameters, TKorvoDriverManager& Drivers,
                                const QString& DefaultDevice) {
    // The form lives on the stack for the whole call. The selection can therefore still be read
    // after the modal run has ended.
    TChooseDeviceForm form(ChooseDeviceModeFromParameters(Parameters), DeviceName, Drivers, DefaultDevice);
    const int32_t result = form.ShowModal();
    form.done(result); // settings and libraries, when the modal run ended without closing the form
    // On any result but OK the caller's DeviceName is left untouched. After OK it changes only if
    // a driver is selected, so a true result alone does not mean that the name is a new one.
    if (result != mrOk) return false;
    if (IKorvoDriver* driver = form.SelectedDriver()) DeviceName = driver->GetDeviceName();
    return true;
}

} // namespace chainwarden
