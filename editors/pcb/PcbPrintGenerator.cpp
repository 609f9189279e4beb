/*
 * Draws the pages of a board print and keeps the print's settings. A print holds a list of
 * printouts and an area; Serialized writes them as parameter strings, Parse reads them back, and a
 * parameter transfer brackets the two so that changed strings take effect at its end.
 * GeneratePages finds the board, fits the printed area to the page once, then draws one page per
 * printout, hiding the layers and components that printout leaves out. The settings page edits a
 * copy of the printouts, which reaches the generator when ApplySettingsPage passes it to
 * SetPrintouts.
 */
#include "editors/pcb/PcbPrintGenerator.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "editors/pcb/PcbView.h"
#include "platform/Exception.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace pcb_editor {

namespace {

// The key whose value tells a printout's string (Printout) from the area's (PrintArea).
const QString cRecord = QStringLiteral("Record");

QString BoolText(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// A missing parameter gives Default. One that is present is true for "True" in any case and false
// for all other text, "1" and the empty string included.
bool ReadBool(const QString& Text, const QString& Name, bool Default) {
    QString value;
    if (!GetState_ParameterFromString(Text, Name, value)) return Default;
    return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool IsBoardPath(const QString& APath) {
    return APath.endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive);
}

// The board's layers as the file declares them, else the layers its objects lie on.
std::vector<uint32_t> BoardLayers(const TPcbBoard* ABoard) {
    std::vector<uint32_t> layers;
    if (!ABoard) return layers;
    // Id 0 is skipped and a repeated id keeps its first place, so the list has no duplicates and
    // follows the order of LayerInfos. CreateSettingsPage takes an empty list as the sign to offer
    // its own layers.
    for (const TPcbLayerInfo& info : ABoard->LayerInfos)
        if (info.LayerId && std::find(layers.begin(), layers.end(), info.LayerId) == layers.end())
            layers.push_back(info.LayerId);
    return layers;
}

// Printed in editor units (Left, Bottom, Right, Top): the print's area, else the board.
void PrintedArea(const TPcbBoard& ABoard, uint8_t AMode, const TPoint& ALowerLeft, const TPoint& AUpperRight,
                 int64_t Area[4]) {
    int32_t l = 0, b = 0, r = 0, t = 0;
    // The two corners may be given in any order: (500, 0) and (100, 300) still give left 100,
    // right 500, bottom 0, top 300.
    if (AMode == 1) {
        l = std::min(ALowerLeft.X, AUpperRight.X), r = std::max(ALowerLeft.X, AUpperRight.X);
        b = std::min(ALowerLeft.Y, AUpperRight.Y), t = std::max(ALowerLeft.Y, AUpperRight.Y);
    } else {
        ABoard.Bounds(l, b, r, t);
    }
    // An area of no extent still makes a page: one mil each way.
    const int64_t mil = 10000;
    // The sum is taken in 64 bits because adding a mil to a coordinate near the 32-bit limit would
    // overflow. With l = r = 50000 the area runs from 50000 to 60000. GeneratePages divides by the
    // width and height, so neither may be zero.
    Area[0] = l, Area[1] = b, Area[2] = std::max<int64_t>(r, int64_t(l) + mil),
    Area[3] = std::max<int64_t>(t, int64_t(b) + mil);
}

} // namespace

// ---------------------------------------------------------------- printouts

QString TPcbPrintoutSettings::ToParameter() const {
    QStringList names;
    for (uint32_t layer : Layers) {
        // A layer without a name is written as its number, which FromParameter reads back when the
        // text is no layer name.
        const QString name = KicadLayerName(layer);
        names << (name.isEmpty() ? QString::number(layer) : name);
    }
    QString text = QStringLiteral("Record=Printout");
    SetState_ParameterInString(text, QStringLiteral("Name"), Name);
    SetState_ParameterInString(text, QStringLiteral("Mirror"), BoolText(Mirror));
    SetState_ParameterInString(text, QStringLiteral("ShowHoles"), BoolText(ShowHoles));
    // An empty layer list is written as an empty value and read back as an empty list, so "every
    // layer" survives the round trip.
    SetState_ParameterInString(text, QStringLiteral("Layers"), names.join(u','));
    SetState_ParameterInString(text, QStringLiteral("IncludeTop"), BoolText(IncludeTop));
    SetState_ParameterInString(text, QStringLiteral("IncludeBottom"), BoolText(IncludeBottom));
    SetState_ParameterInString(text, QStringLiteral("IncludeDoubleSided"), BoolText(IncludeDoubleSided));
    return text;
}

bool TPcbPrintoutSettings::FromParameter(const QString& AText, TPcbPrintoutSettings& Out) {
    QString record;
    if (!GetState_ParameterFromString(AText, cRecord, record) ||
        record.compare(QLatin1String("Printout"), Qt::CaseInsensitive) != 0)
        return false;
    // Everything is read into a local and copied to Out at the end. The defaults passed to
    // ReadBool match the struct's own, so a string that lacks a flag gives the same setting as a
    // new printout.
    TPcbPrintoutSettings read;
    GetState_ParameterFromString(AText, QStringLiteral("Name"), read.Name);
    read.Mirror = ReadBool(AText, QStringLiteral("Mirror"), false);
    read.ShowHoles = ReadBool(AText, QStringLiteral("ShowHoles"), true);
    read.IncludeTop = ReadBool(AText, QStringLiteral("IncludeTop"), true);
    read.IncludeBottom = ReadBool(AText, QStringLiteral("IncludeBottom"), true);
    read.IncludeDoubleSided = ReadBool(AText, QStringLiteral("IncludeDoubleSided"), true);
    QString layers;
    GetState_ParameterFromString(AText, QStringLiteral("Layers"), layers);
    // Empty parts are skipped, so an empty value or a trailing comma adds no layer.
    for (const QString& name : layers.split(u',', Qt::SkipEmptyParts)) {
        bool number = false;
        const uint32_t id =
            KicadLayerId(name.trimmed()) ? KicadLayerId(name.trimmed()) : name.toUInt(&number);
        // Both lookups give 0 for text they can't read, so this one test drops an entry that is
        // neither a layer name nor a number. The rest of the list is kept, whereas
        // SetState_LayerNames refuses the whole list.
        if (id) read.Layers.push_back(id);
    }
    Out = read;
    return true;
}

// The sides are tested in order, and one flag decides. A bottom component follows IncludeBottom
// whatever its pads. A top component with a pad on the bottom layer follows IncludeDoubleSided
// alone, so it is left out when that is false even if IncludeTop is true. A pad on the multi-layer
// does not make a component double-sided.
bool PrintsComponent(const TPcbPrintoutSettings& APrintout, const TPcbObject& AComponent) {
    if (AComponent.Layer == eV6_BottomLayer || AComponent.Bottom) return APrintout.IncludeBottom;
    const bool doubleSided = std::any_of(AComponent.Pads.begin(), AComponent.Pads.end(),
                                         [](const TPcbObject* P) { return P->Layer == eV6_BottomLayer; });
    return doubleSided ? APrintout.IncludeDoubleSided : APrintout.IncludeTop;
}

// The index counts the layers listed in the settings. A printout with an empty list prints every
// layer but has a count of 0, so even index 0 throws.
uint32_t TPcbPrintout::GetState_Layer(int32_t Index) {
    if (Index < 0 || size_t(Index) >= Settings.Layers.size())
        throw Exception(QStringLiteral("The printout %1 has no layer %2").arg(Settings.Name).arg(Index));
    return Settings.Layers[size_t(Index)];
}

void TPcbPrintout::SetState_LayerNames(const QString& Value) {
    // Names are gathered here first, so a throw halfway leaves the settings untouched. Text
    // without names clears the list, which means every layer.
    std::vector<uint32_t> layers;
    for (const QString& name : Value.split(u',', Qt::SkipEmptyParts)) {
        const uint32_t id = KicadLayerId(name.trimmed());
        if (!id) throw Exception(QStringLiteral("\"%1\" is no layer of a board").arg(name.trimmed()));
        layers.push_back(id);
    }
    Settings.Layers = layers;
}

// ---------------------------------------------------------------- the settings page

namespace {

// The printouts edited in a copy until the page is applied.
class TPcbPrintSettingsPage : public QWidget {
public:
    TPcbPrintSettingsPage(std::vector<TPcbPrintoutSettings> APrintouts, std::vector<uint32_t> ALayers,
                          QWidget* AParent)
        : QWidget(AParent)
        , Printouts(std::move(APrintouts))
        , FLayers(std::move(ALayers)) {
        setObjectName(QStringLiteral("PcbPrintSettingsPage"));
        auto* grid = new QGridLayout(this);
        auto* printoutsLabel = new QLabel(QStringLiteral("&Printouts:"), this);
        grid->addWidget(printoutsLabel, 0, 0);
        FList = new QListWidget(this);
        printoutsLabel->setBuddy(FList);
        FList->setObjectName(QStringLiteral("List_Printouts"));
        grid->addWidget(FList, 1, 0, 6, 1);
        auto* add = new QPushButton(QStringLiteral("&Add Printout"), this);
        add->setObjectName(QStringLiteral("Button_AddPrintout"));
        auto* remove = new QPushButton(QStringLiteral("&Remove Printout"), this);
        remove->setObjectName(QStringLiteral("Button_RemovePrintout"));
        grid->addWidget(add, 7, 0);
        grid->addWidget(remove, 8, 0);
        auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
        grid->addWidget(nameLabel, 0, 1);
        FName = new QLineEdit(this);
        nameLabel->setBuddy(FName);
        FName->setObjectName(QStringLiteral("Edit_PrintoutName"));
        grid->addWidget(FName, 0, 2);
        // Builds one check box across columns 1 and 2 and ties it to TakeEdits. The toggled signal
        // also fires when Show sets the box from code, which is why FFilling exists.
        const auto check = [&](const char* Name, const char* Caption, int Row) {
            auto* box = new QCheckBox(QLatin1String(Caption), this);
            box->setObjectName(QLatin1String(Name));
            grid->addWidget(box, Row, 1, 1, 2);
            connect(box, &QCheckBox::toggled, this, [this] { TakeEdits(); });
            return box;
        };
        FMirror = check("Check_Mirror", "&Mirror", 1);
        FHoles = check("Check_ShowHoles", "Show &Holes", 2);
        FTop = check("Check_IncludeTop", "Include &Top-Side Components", 3);
        FBottom = check("Check_IncludeBottom", "Include &Bottom-Side Components", 4);
        FDouble = check("Check_IncludeDoubleSided", "Include &Double-Sided Components", 5);
        auto* layersLabel = new QLabel(QStringLiteral("&Layers:"), this);
        grid->addWidget(layersLabel, 0, 3);
        FLayerList = new QListWidget(this);
        layersLabel->setBuddy(FLayerList);
        FLayerList->setObjectName(QStringLiteral("List_Layers"));
        grid->addWidget(FLayerList, 1, 3, 8, 1);
        // The items are made before itemChanged is connected below, so checking them here stores
        // nothing in a printout.
        for (uint32_t layer : FLayers) {
            auto* item = new QListWidgetItem(KicadLayerName(layer), FLayerList);
            item->setData(Qt::UserRole, layer);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        // textEdited fires for typing but not for setText, unlike toggled and itemChanged, which
        // fire for both.
        connect(FName, &QLineEdit::textEdited, this, [this] { TakeEdits(); });
        connect(FLayerList, &QListWidget::itemChanged, this, [this] { TakeEdits(); });
        connect(FList, &QListWidget::currentRowChanged, this, [this](int Row) { Show(Row); });
        connect(add, &QPushButton::clicked, this, [this] {
            TPcbPrintoutSettings printout;
            // The number comes from the count, so with two printouts the new one is "Printout 3".
            // Names may repeat after a removal; pages are told apart by their index, not by this
            // name.
            printout.Name = QStringLiteral("Printout %1").arg(Printouts.size() + 1);
            Printouts.push_back(printout);
            Modified = true;
            Refill(int(Printouts.size()) - 1);
        });
        connect(remove, &QPushButton::clicked, this, [this] {
            const int row = FList->currentRow();
            // A print keeps one printout.
            if (row < 0 || Printouts.size() < 2) return;
            Printouts.erase(Printouts.begin() + row);
            Modified = true;
            // The selection stays at the same row, or moves up when the last one went: removing
            // row 2 of three selects row 1.
            Refill(std::min(row, int(Printouts.size()) - 1));
        });
        // Comes last because it fills controls that must all exist by now.
        Refill(0);
    }

    std::vector<TPcbPrintoutSettings> Printouts;
    // Set by adding, removing or really changing a printout, not by selecting another one.
    // ApplySettingsPage clears it.
    bool Modified = false;

private:
    // Rebuilds the list of names and selects ARow. The flag is up while the list is emptied and
    // filled, because the current row can change then and Show would load a printout nobody chose.
    void Refill(int ARow) {
        FFilling = true;
        FList->clear();
        for (const TPcbPrintoutSettings& printout : Printouts)
            FList->addItem(printout.Name);
        FFilling = false;
        FList->setCurrentRow(ARow);
        // Called directly as well, since setCurrentRow sends no signal when the row is already
        // current.
        Show(ARow);
    }
    void Show(int ARow) {
        if (FFilling || ARow < 0 || size_t(ARow) >= Printouts.size()) return;
        // Each setter below can send a signal that leads to TakeEdits. Without the flag, the first
        // changed box would store the remaining controls, still showing the previous printout,
        // into this one.
        FFilling = true;
        const TPcbPrintoutSettings& p = Printouts[size_t(ARow)];
        FName->setText(p.Name);
        FMirror->setChecked(p.Mirror);
        FHoles->setChecked(p.ShowHoles);
        FTop->setChecked(p.IncludeTop);
        FBottom->setChecked(p.IncludeBottom);
        FDouble->setChecked(p.IncludeDoubleSided);
        for (int i = 0; i < FLayerList->count(); ++i) {
            QListWidgetItem* item = FLayerList->item(i);
            const uint32_t layer = item->data(Qt::UserRole).toUInt();
            // An empty list means every layer, so all boxes are checked.
            const bool shown =
                p.Layers.empty() || std::find(p.Layers.begin(), p.Layers.end(), layer) != p.Layers.end();
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        }
        FFilling = false;
    }
    // Reads all the controls into the selected printout, whichever of them changed. It does
    // nothing while Show or Refill is at work or when no row is selected.
    void TakeEdits() {
        const int row = FList->currentRow();
        if (FFilling || row < 0 || size_t(row) >= Printouts.size()) return;
        TPcbPrintoutSettings p = Printouts[size_t(row)];
        p.Name = FName->text();
        p.Mirror = FMirror->isChecked();
        p.ShowHoles = FHoles->isChecked();
        p.IncludeTop = FTop->isChecked();
        p.IncludeBottom = FBottom->isChecked();
        p.IncludeDoubleSided = FDouble->isChecked();
        // With F.Cu, B.Cu and Edge.Cuts offered and an empty list stored, unchecking B.Cu stores
        // F.Cu and Edge.Cuts. Checking it again stores all three by id, because the list is no
        // longer empty by then.
        std::vector<uint32_t> layers;
        bool all = true;
        for (int i = 0; i < FLayerList->count(); ++i) {
            QListWidgetItem* item = FLayerList->item(i);
            if (item->checkState() == Qt::Checked)
                layers.push_back(item->data(Qt::UserRole).toUInt());
            else
                all = false;
        }
        // Every layer checked keeps the printout following the board's layers.
        if (!(all && p.Layers.empty())) p.Layers = layers;
        // A signal that leaves the settings equal must not mark the page as modified.
        if (p == Printouts[size_t(row)]) return;
        Printouts[size_t(row)] = p;
        Modified = true;
        if (QListWidgetItem* item = FList->item(row)) item->setText(p.Name);
    }

    // The layers offered, one list item each; the item carries the id as its user data, so the
    // shown name is never parsed.
    std::vector<uint32_t> FLayers;
    QListWidget* FList;
    QListWidget* FLayerList;
    QLineEdit* FName;
    QCheckBox *FMirror, *FHoles, *FTop, *FBottom, *FDouble;
    // True while code, not the user, changes the controls. Show and TakeEdits return at once then.
    bool FFilling = false;
};

} // namespace

// ---------------------------------------------------------------- the generator

TPcbPrintGenerator::TPcbPrintGenerator(const InterfacePtr<TPcbServer>& AServer)
    : FServer(AServer) {
    // A print starts with one default printout. Parse and SetPrintouts both keep at least one, so
    // a board that reads gives at least one page.
    FPrintouts.emplace_back(new TPcbPrintout);
}

TPcbPrintGenerator::~TPcbPrintGenerator() = default;

// Printouts come first, in page order, and the area last. Parse recognises the area by its record,
// so its place matters only to callers that go by index.
QStringList TPcbPrintGenerator::Serialized() const {
    QStringList parameters;
    for (const auto& printout : FPrintouts)
        parameters << printout->Settings.ToParameter();
    QString area = QStringLiteral("Record=PrintArea");
    SetState_ParameterInString(area, QStringLiteral("Mode"), QString::number(FAreaMode));
    SetState_ParameterInString(area, QStringLiteral("LowerLeft"),
                               QStringLiteral("%1,%2").arg(FLowerLeft.X).arg(FLowerLeft.Y));
    SetState_ParameterInString(area, QStringLiteral("UpperRight"),
                               QStringLiteral("%1,%2").arg(FUpperRight.X).arg(FUpperRight.Y));
    parameters << area;
    return parameters;
}

void TPcbPrintGenerator::Parse(const QStringList& AParameters) {
    std::vector<InterfacePtr<TPcbPrintout>> printouts;
    for (const QString& text : AParameters) {
        TPcbPrintoutSettings printout;
        if (TPcbPrintoutSettings::FromParameter(text, printout)) {
            // These are new objects. A printout fetched before the transfer is no longer part of
            // the print once they take over, unlike with SetPrintouts, which updates the existing
            // objects.
            printouts.emplace_back(new TPcbPrintout(printout));
            continue;
        }
        QString record;
        if (!GetState_ParameterFromString(text, cRecord, record) ||
            record.compare(QLatin1String("PrintArea"), Qt::CaseInsensitive) != 0)
            continue;
        QString value;
        GetState_ParameterFromString(text, QStringLiteral("Mode"), value);
        // Any text but "1", a missing mode included, selects the whole board.
        FAreaMode = value.trimmed() == QLatin1String("1") ? 1 : 0;
        // A corner changes only when both numbers read: "100,200" gives (100, 200), while "100" or
        // "a,5" leaves the corner as it was.
        const auto point = [&](const char* Name, TPoint& Point) {
            QString corner;
            GetState_ParameterFromString(text, QLatin1String(Name), corner);
            const QStringList xy = corner.split(u',');
            bool x = false, y = false;
            const int32_t px = xy.value(0).trimmed().toInt(&x), py = xy.value(1).trimmed().toInt(&y);
            if (x && y) Point = TPoint{px, py};
        };
        point("LowerLeft", FLowerLeft);
        point("UpperRight", FUpperRight);
    }
    // Parameters that name no printout keep the print's one.
    if (!printouts.empty()) FPrintouts = std::move(printouts);
}

// Takes a snapshot of the settings for the caller to read and change. Nothing in the print moves
// until ParameterTransferEnd parses the strings.
void TPcbPrintGenerator::ParameterTransferBegin() {
    FTransferring = true;
    FParameters = Serialized();
}

void TPcbPrintGenerator::ParameterTransferEnd() {
    FTransferring = false;
    Parse(FParameters);
}

int32_t TPcbPrintGenerator::GetParameterCount() {
    // Outside a transfer the strings are refreshed so the count matches the current printouts.
    // During one they may already hold the caller's changes, which a refresh would discard.
    if (!FTransferring) FParameters = Serialized();
    return int32_t(FParameters.size());
}

std::vector<TPcbPrintoutSettings> TPcbPrintGenerator::Printouts() const {
    std::vector<TPcbPrintoutSettings> settings;
    for (const auto& printout : FPrintouts)
        settings.push_back(printout->Settings);
    return settings;
}

void TPcbPrintGenerator::SetPrintouts(const std::vector<TPcbPrintoutSettings>& APrintouts) {
    // The printouts handed out keep their places and follow the new settings.
    const std::vector<TPcbPrintoutSettings> settings =
        APrintouts.empty() ? std::vector<TPcbPrintoutSettings>(1) : APrintouts;
    // Only ever shrinks the list, since growing it here would add null pointers. Going from three
    // printouts to two drops the third; going from one to three reuses the first and the loop
    // appends two.
    FPrintouts.resize(std::min(FPrintouts.size(), settings.size()));
    for (size_t i = 0; i < settings.size(); ++i)
        if (i < FPrintouts.size())
            FPrintouts[i]->Settings = settings[i];
        else
            FPrintouts.emplace_back(new TPcbPrintout(settings[i]));
}

InterfacePtr<IInterface> TPcbPrintGenerator::GetState_Printout(int32_t Index) {
    // An index out of range gives null here, where GetState_Layer throws.
    if (Index < 0 || size_t(Index) >= FPrintouts.size()) return nullptr;
    return InterfacePtr<IInterface>(static_cast<IPcbPrint_Printout*>(FPrintouts[size_t(Index)].Get()));
}

QString OutputBoardPath(const InterfacePtr<IProject>& Project, const QString& DocumentPath) {
    QStringList boards;
    if (Project)
        for (int32_t i = 0, n = Project->DM_LogicalDocumentCount(); i < n; ++i)
            if (const InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(i))
                if (IsBoardPath(document->DM_FullPath())) boards << document->DM_FullPath();
    // A bracketed scope or none: the project's first board.
    if (DocumentPath.isEmpty() || DocumentPath.startsWith(u'[')) return boards.value(0);
    // The full path or the bare file name may match, ignoring case, and the first match in project
    // order wins.
    for (const QString& path : boards)
        if (path.compare(DocumentPath, Qt::CaseInsensitive) == 0 ||
            QFileInfo(path).fileName().compare(DocumentPath, Qt::CaseInsensitive) == 0)
            return path;
    // A board outside the project is accepted by absolute path; whether the file exists is not
    // tested here. Anything else gives an empty path, which GeneratePages treats as no board.
    return IsBoardPath(DocumentPath) && QFileInfo(DocumentPath).isAbsolute() ? DocumentPath : QString();
}

QString TPcbPrintGenerator::BoardPath() const {
    return OutputBoardPath(FProject, FDocumentPath);
}

int32_t TPcbPrintGenerator::GeneratePages(TPageOptionsRecord& Printer, TPrinterSetupRecord& PageSetup,
                                          TDocumentSelectionRecord&, TPageLayoutRecord& Layout) {
    // Comes before the board is looked up, so a run without a board leaves no pages from the run
    // before.
    ClearPages();
    const QString path = BoardPath();
    TPcbBoard* board = path.isEmpty() ? nullptr : FServer->Board(path);
    if (!board) {
        LayOutOnePrintoutPerPage(Layout, 0);
        return 0;
    }
    // The printable area in the printer's pixels; a screen-sized page without a printer.
    const int32_t width = Printer.Width() > 0 ? Printer.Width() : 1100;
    const int32_t height = Printer.Height() > 0 ? Printer.Height() : 780;
    // Held to 0 to 2 before it is narrowed to a byte for the paint state.
    const int32_t colorMode = std::clamp(PageSetup.GetInt32(30), 0, 2);
    int64_t area[4];
    PrintedArea(*board, FAreaMode, FLowerLeft, FUpperRight, area);
    const double areaWidth = double(area[2] - area[0]), areaHeight = double(area[3] - area[1]);
    // The area fitted from the page's top left corner, where the bookmarks count from.
    const double scale = std::min(width / areaWidth, height / areaHeight);
    const double drawnWidth = areaWidth * scale, drawnHeight = areaHeight * scale;
    const std::vector<uint32_t> layers = BoardLayers(board);
    // Printouts beyond cMaxLayoutDocuments get no page.
    for (size_t n = 0; n < FPrintouts.size() && int32_t(n) < cMaxLayoutDocuments; ++n) {
        const TPcbPrintoutSettings& printout = FPrintouts[n]->Settings;
        TPcbPaintState state;
        state.Marks = false;
        state.ColorMode = uint8_t(colorMode);
        state.Holes = printout.ShowHoles;
        // With no layers listed, nothing is hidden and every layer prints.
        if (!printout.Layers.empty()) {
            const auto shown = [&](uint32_t Layer) {
                return std::find(printout.Layers.begin(), printout.Layers.end(), Layer) !=
                       printout.Layers.end();
            };
            // Through-hole pads and vias lie on every copper layer: shown with any of them.
            const bool copper = std::any_of(printout.Layers.begin(), printout.Layers.end(), [](uint32_t L) {
                return KicadLayerName(L).endsWith(QLatin1String(".Cu"));
            });
            // Every layer an object of the board lies on that the printout does not show.
            for (uint32_t layer : layers)
                if (!shown(layer)) state.HiddenLayers.insert(layer);
            // The declared layers may not cover every layer in use, so the objects' own layers are
            // checked too.
            for (uint8_t kind : {uint8_t(ePolyObject), uint8_t(eTrackObject), uint8_t(eArcObject),
                                 uint8_t(ePadObject), uint8_t(eViaObject), uint8_t(eTextObject)})
                for (const TPcbObject* o : board->OfKind(kind))
                    if (!shown(o->Layer)) state.HiddenLayers.insert(o->Layer);
            // Must follow both passes above, which hide the multi-layer unless the printout lists
            // it by id.
            if (copper) state.HiddenLayers.erase(eV6_MultiLayer);
        }
        for (const TPcbObject* component : board->OfKind(eComponentObject))
            if (!PrintsComponent(printout, *component)) state.HiddenComponents.insert(component->Handle);
        // Board units to the page's pixels: Y turned down, X turned over when mirrored.
        const double sx = printout.Mirror ? -scale : scale;
        const QTransform transform(sx, 0, 0, -scale,
                                   printout.Mirror ? drawnWidth + area[0] * scale : -area[0] * scale,
                                   area[3] * scale);
        auto description = std::make_unique<TPcbPageDescription>(QString::number(n), Printer, width, height);
        description->ExtentMilsX = int32_t(std::lround(areaWidth / 10000.0));
        description->ExtentMilsY = int32_t(std::lround(areaHeight / 10000.0));
        description->Area = TRect{0, int32_t(std::lround(drawnHeight)), int32_t(std::lround(drawnWidth)), 0};
        // The casts through 32 unsigned bits stop a negative X from spreading its sign into Y's
        // half: X = -1 with Y = 2 packs to 0x00000002FFFFFFFF.
        description->Origin =
            int64_t(uint64_t(uint32_t(int32_t(area[0]))) | (uint64_t(uint32_t(int32_t(area[1]))) << 32));
        // The painter lives for one pass of the loop, so drawing on this page has ended before the
        // next is added.
        QPainter painter(&AddPage(std::move(description)));
        painter.fillRect(QRectF(0, 0, width, height), Qt::white);
        const QRectF drawn(0, 0, drawnWidth, drawnHeight);
        // The layers' colours are the screen's: in colour they lie on the board's dark ground.
        if (colorMode == 0) painter.fillRect(drawn, QColor(0x10, 0x10, 0x18));
        // Set after the backgrounds are filled. With a print area smaller than the board, it cuts
        // off objects that reach beyond the area.
        painter.setClipRect(drawn);
        TPcbPainter::Paint(painter, *board, transform, state);
    }
    const int32_t count = PageCount();
    LayOutOnePrintoutPerPage(Layout, count);
    return count;
}

QWidget* TPcbPrintGenerator::CreateSettingsPage(QWidget* Parent) {
    const QString path = BoardPath();
    std::vector<uint32_t> layers = BoardLayers(path.isEmpty() ? nullptr : FServer->Board(path));
    // Without a board, or with one that declares no layers, the page offers these common ones,
    // leaving out names KicadLayerId does not know.
    if (layers.empty())
        for (const char* name : {"F.Cu", "B.Cu", "F.SilkS", "B.SilkS", "F.Mask", "B.Mask", "Edge.Cuts"})
            if (const uint32_t id = KicadLayerId(QLatin1String(name))) layers.push_back(id);
    auto* page = new TPcbPrintSettingsPage(Printouts(), layers, Parent);
    FPage = page;
    return page;
}

bool TPcbPrintGenerator::SettingsPageModified() {
    // The cast holds because CreateSettingsPage alone sets FPage. The pointer turns null when the
    // widget is destroyed, and a page that is gone counts as unmodified.
    const auto* page = static_cast<TPcbPrintSettingsPage*>(FPage.data());
    return page && page->Modified;
}

void TPcbPrintGenerator::ApplySettingsPage() {
    auto* page = static_cast<TPcbPrintSettingsPage*>(FPage.data());
    if (!page) return;
    // The page keeps its own copy, so editing can go on after this and be applied again.
    SetPrintouts(page->Printouts);
    page->Modified = false;
}

} // namespace pcb_editor
