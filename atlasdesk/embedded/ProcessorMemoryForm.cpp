/*
 * Shows a processor's memories or peripherals as a drawn map above a sorted list and lets the user
 * add, edit, delete, import and paste them. Three record lists, one per layer, hold the data; a
 * working set is built over them and a painter over that, and both are thrown away and rebuilt
 * after a change. Mouse events go from the paint box to the form, which asks the painter what was
 * hit and refills the list. The painter's CurrentLayer and SelectedMemory are the state that map,
 * list, menu and entry dialogs share. LoadConfiguration must run before the form shows real data.
 */
#include "atlasdesk/embedded/ProcessorMemoryForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "atlasdesk/dialogs/NamedControls.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPTabs2.h"
#include "rtl/plugin/processor/RT_AddressText.h"
#include "rtl/plugin/processor/RT_EmbeddedMemory.h"

namespace atlasdesk {

namespace {

// The order is tied to the header labels set in the form's constructor: a column moved here has to
// move there too, or texts land under the wrong heading.
enum TListColumn : int {
    eColumn_Name,
    eColumn_Address,
    eColumn_Size,
    eColumn_Type,
    eColumn_Bus,
    eColumn_Interrupts
};

// The predefined processors, whose memories come from their own descriptions.
bool IsPredefinedProcessor(const QString& Name) {
    // The comparison is case-sensitive, and a name starting with PPC4 counts only when it also has
    // a hyphen somewhere. SetProcessor uses the answer to choose between importing from the design
    // and loading the device defaults.
    return Name.startsWith(QLatin1String("LPC")) || Name.startsWith(QLatin1String("LH7")) ||
           (Name.startsWith(QLatin1String("PPC4")) && Name.contains(u'-'));
}

// The list sorts Address and Size by their values, the other columns by their texts.
class TMemoryListItem : public QTreeWidgetItem {
public:
    TMemoryListItem(QTreeWidget* Tree, TEmbeddedMemoryPtr AMemory)
        : QTreeWidgetItem(Tree)
        , Memory(std::move(AMemory)) {}
    // Compared as texts, "0x1000" would come before "0x200" because '1' is less than '2'; parsed,
    // 512 comes before 4096. An item that is in no tree compares by column 0, the name.
    bool operator<(const QTreeWidgetItem& Other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == eColumn_Address || column == eColumn_Size) {
            int64_t a = 0, b = 0;
            ParseAddressText(text(column), a);
            ParseAddressText(Other.text(column), b);
            return a < b;
        }
        return text(column).compare(Other.text(column), Qt::CaseInsensitive) < 0;
    }
    // The way back from a row to its record. The form casts each row of the list to this class to
    // reach it, so no plain QTreeWidgetItem may be added to that list.
    TEmbeddedMemoryPtr Memory;
};

} // namespace

// ---------------------------------------------------------------- paint box

TMemoryPaintBox::TMemoryPaintBox(TProcessorMemoryForm& Form, QWidget* Parent)
    : QWidget(Parent)
    , FForm(Form) {
    // The white ground is also what the legend shows as unavailable memory space, so the two
    // colours belong together.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

// The painter object lives only for this call, so the form may use it only until PaintBoxPaint
// returns.
void TMemoryPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FForm.PaintBoxPaint(painter);
}

void TMemoryPaintBox::mousePressEvent(QMouseEvent* Event) {
    FForm.PaintBoxMouseDown(Event->pos());
}

// Qt delivers a press before the double click, so PaintBoxMouseDown has already moved the
// selection and refilled the list when this runs.
void TMemoryPaintBox::mouseDoubleClickEvent(QMouseEvent* Event) {
    FForm.PaintBoxDoubleClick(Event->pos());
}

void TMemoryPaintBox::contextMenuEvent(QContextMenuEvent* Event) {
    FForm.PopupFromMap(Event->pos(), Event->globalPos());
}

// ---------------------------------------------------------------- form

TProcessorMemoryForm::TProcessorMemoryForm(QWidget* Owner, TMemoryLayers Editable, TMemoryLayers Shown,
                                           uint8_t Kind)
    : QWidget(Owner)
    , FShown(Shown)
    , FEditable(Editable * Shown)
    , FKind(Kind) {
    setObjectName(QStringLiteral("ProcessorMemoryForm"));
    setWindowTitle(QStringLiteral("Configure Processor Memory"));
    // The memory form keeps device and application memories under two record kinds. With another
    // kind, such as peripherals, the physical and the logical list share the kind passed in.
    // GetPairedMemories and CopyLayerList therefore reset the kind of what they copy, or their
    // callers do.
    FLists[mlArchitectural] = NewEmbeddedMemories(eRecordKind_BusLayoutInfo);
    FLists[mlPhysical] =
        NewEmbeddedMemories(Kind == eRecordKind_KorvoCore ? eRecordKind_PhysicalMemory : Kind);
    FLists[mlLogical] = NewEmbeddedMemories(Kind);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The themed strip of the bus names, on top of the map it selects.
    TabSet_Buses = new TXPTabSet(this);
    TabSet_Buses->setObjectName(QStringLiteral("TabSet_Buses"));
    TabSet_Buses->SetTabPosition(tpTabTop);
    TabSet_Buses->setFixedHeight(21);
    // The strip stays hidden until FillTabs finds more than one bus to choose from.
    TabSet_Buses->setVisible(false);
    layout->addWidget(TabSet_Buses);
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    layout->addWidget(Splitter, 1);

    Panel_Map = new QFrame(Splitter);
    Panel_Map->setObjectName(QStringLiteral("Panel_Map"));
    Panel_Map->setAutoFillBackground(true);
    QPalette white = Panel_Map->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_Map->setPalette(white);
    auto* mapLayout = new QVBoxLayout(Panel_Map);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    auto* captions = new QWidget(Panel_Map);
    captions->setObjectName(QStringLiteral("Panel_Captions"));
    captions->setFixedHeight(18);
    const char* const names[] = {"Label_Architectural", "Label_Physical", "Label_Logical"};
    const QString texts[] = {QStringLiteral("Memory Architecture"), QStringLiteral("Device Memory"),
                             QStringLiteral("Application Memory")};
    // The index doubles as the layer value, so both arrays above must stay in the order
    // architectural, physical, logical. A layer that is not shown still gets its label, only
    // hidden, because other code reaches the labels by layer.
    for (size_t i = 0; i < 3; ++i) {
        Label_Columns[i] = new QLabel(texts[i], captions);
        Label_Columns[i]->setObjectName(QLatin1String(names[i]));
        QFont bold = Label_Columns[i]->font();
        bold.setBold(true);
        Label_Columns[i]->setFont(bold);
        Label_Columns[i]->setVisible(FShown.Contains(TMemoryLayer(i)));
    }
    mapLayout->addWidget(captions);
    ScrollBox_Map = new QScrollArea(Panel_Map);
    ScrollBox_Map->setObjectName(QStringLiteral("ScrollBox_Map"));
    ScrollBox_Map->setFrameShape(QFrame::NoFrame);
    ScrollBox_Map->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not size the map itself: the form sets the width from the viewport, and
    // the height comes through SetHeight.
    ScrollBox_Map->setWidgetResizable(false);
    PaintBox_Map = new TMemoryPaintBox(*this, nullptr);
    PaintBox_Map->setObjectName(QStringLiteral("PaintBox_Map"));
    ScrollBox_Map->setWidget(PaintBox_Map);
    // The filter is set after PaintBox_Map exists because it resizes that widget. It can run
    // before there is a painter, which is why the code it reaches tests FPainter first.
    ScrollBox_Map->viewport()->installEventFilter(this);
    mapLayout->addWidget(ScrollBox_Map, 1);

    auto* lower = new QWidget(Splitter);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    ListView_Memories = new QTreeWidget(lower);
    ListView_Memories->setObjectName(QStringLiteral("ListView_Memories"));
    ListView_Memories->setRootIsDecorated(false);
    ListView_Memories->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Address"),
                                        QStringLiteral("Size"), QStringLiteral("Type"), QStringLiteral("Bus"),
                                        QStringLiteral("Interrupts")});
    // FillList puts in records of the selected bus only, so the column would repeat one value in
    // every row.
    ListView_Memories->setColumnHidden(eColumn_Bus, true);
    ListView_Memories->setSortingEnabled(true);
    ListView_Memories->sortByColumn(eColumn_Address, Qt::AscendingOrder);
    ListView_Memories->setContextMenuPolicy(Qt::CustomContextMenu);
    lowerLayout->addWidget(ListView_Memories, 1);
    Panel_GeneratedFiles = new QFrame(lower);
    Panel_GeneratedFiles->setObjectName(QStringLiteral("Panel_GeneratedFiles"));
    auto* files = new QHBoxLayout(Panel_GeneratedFiles);
    files->addWidget(new QLabel(
        QStringLiteral("Generate following files into the subproject(s) at FPGA Project compilation"),
        Panel_GeneratedFiles));
    CheckBox_Asm = new QCheckBox(QStringLiteral("hardware.asm (Assembly File)"), Panel_GeneratedFiles);
    CheckBox_Asm->setObjectName(QStringLiteral("CheckBox_Asm"));
    CheckBox_H = new QCheckBox(QStringLiteral("hardware.h (C Header File)"), Panel_GeneratedFiles);
    CheckBox_H->setObjectName(QStringLiteral("CheckBox_H"));
    files->addWidget(CheckBox_Asm);
    files->addWidget(CheckBox_H);
    Panel_GeneratedFiles->setVisible(false);
    lowerLayout->addWidget(Panel_GeneratedFiles);
    Splitter->setStretchFactor(0, 3);
    Splitter->setStretchFactor(1, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Action_ShowLegend = PopupMenu->addAction(QStringLiteral("Show &Legend"));
    PopupMenu->addSeparator();
    Action_Add = PopupMenu->addAction(QStringLiteral("&Add Memory..."));
    Action_Edit = PopupMenu->addAction(QStringLiteral("&Edit Memory..."));
    Action_Delete = PopupMenu->addAction(QStringLiteral("&Delete Memory"));
    Action_DeleteAll = PopupMenu->addAction(QStringLiteral("Dele&te All (on layer)"));
    PopupMenu->addSeparator();
    Action_Copy = PopupMenu->addAction(QStringLiteral("Copy to Clipboard"));
    Action_Paste = PopupMenu->addAction(QStringLiteral("Paste from Clipboard"));
    connect(Action_Add, &QAction::triggered, this, [this] { AddMemory(); });
    connect(Action_Edit, &QAction::triggered, this, [this] { EditMemory(); });
    connect(Action_Delete, &QAction::triggered, this, [this] { DeleteMemory(); });
    connect(Action_DeleteAll, &QAction::triggered, this, [this] { DeleteAllOnLayer(); });
    connect(Action_Copy, &QAction::triggered, this, [this] { CopyToClipboard(); });
    connect(Action_Paste, &QAction::triggered, this, [this] { PasteFromClipboard(); });

    // Choosing another bus needs a full rebuild, since the working set is made for one bus. While
    // FillTabs replaces the tabs the flag holds this back, as the strip is then only half set up.
    TabSet_Buses->OnChange = [this] {
        if (!FFillingTabs) FullRefresh();
    };
    // The clicked signal comes from the user alone; setChecked, which FillTabs calls, does not
    // emit it. With toggled instead, merely loading a configuration could mark the form as
    // modified.
    connect(CheckBox_Asm, &QCheckBox::clicked, this, [this] { FModified = true; });
    connect(CheckBox_H, &QCheckBox::clicked, this, [this] { FModified = true; });
    // Carries a selection made in the list over to the map. FillList blocks this signal while it
    // rebuilds the rows and sets SelectedMemory itself.
    connect(ListView_Memories, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Item) {
        if (!FPainter || !Item) return;
        FPainter->SelectedMemory = static_cast<TMemoryListItem*>(Item)->Memory;
        PaintBox_Map->update();
    });
    // EditMemory works on the painter's selection, not on the item passed here; the handler above
    // has already set it to the clicked row.
    connect(ListView_Memories, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*) {
        if (FPainter && FEditable.Contains(FPainter->CurrentLayer)) EditMemory();
    });
    // For a scroll area Qt reports this position in viewport coordinates, so it has to be mapped
    // through the viewport; mapping through the tree widget would be off by the header's height.
    connect(ListView_Memories, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupFromList(At, ListView_Memories->viewport()->mapToGlobal(At)); });
    connect(Action_ShowLegend, &QAction::triggered, this, [this] { ShowLegend(PopupMenu->pos()); });

    // Comes last because it reads the lists, the bus strip and the paint box, all of which must
    // exist by now.
    RecreatePainter();
}

TProcessorMemoryForm::~TProcessorMemoryForm() {
    // The painter goes first because it was given a plain pointer to the working set. Both go
    // before the lists, whose records the working set was built from.
    FPainter.reset();
    FWorkingSet.reset();
}

int32_t TProcessorMemoryForm::GetWidth() {
    return PaintBox_Map->width();
}

void TProcessorMemoryForm::SetWidth(int32_t Value) {
    PaintBox_Map->resize(Value, PaintBox_Map->height());
}

int32_t TProcessorMemoryForm::GetHeight() {
    return PaintBox_Map->height();
}

// Takes the width from the viewport rather than keeping the present one, so a change of height
// also brings the map back to the visible width.
void TProcessorMemoryForm::SetHeight(int32_t Value) {
    PaintBox_Map->resize(ScrollBox_Map->viewport()->width(), Value);
}

int32_t TProcessorMemoryForm::GetViewHeight() {
    return ScrollBox_Map->viewport()->height();
}

// Rebuilds the working set for the selected bus and a painter over it. The old painter is dropped
// before the working set it points to. The current layer is carried over, but the selection and
// the painter's tree are not, so callers follow with Refresh, and with a selection where they have
// one. On the first call there is no layer to carry over and the painter keeps its own starting
// one.
void TProcessorMemoryForm::RecreatePainter() {
    const TMemoryLayer current = FPainter ? FPainter->CurrentLayer : mlLogical;
    const bool hadPainter = FPainter != nullptr;
    FPainter.reset();
    FWorkingSet = CreateMemoryWorkingSet(&FLists[0]->Records(), &FLists[1]->Records(), &FLists[2]->Records(),
                                         GetSelectedBus(), QString(), FKind);
    FPainter = std::make_unique<TEmbeddedMemoryPainter>(InterfacePtr<IPaintTarget>(this), FEditable, FShown,
                                                        FWorkingSet.get());
    if (hadPainter) FPainter->CurrentLayer = current;
}

// The tab text is used as the bus name once the '&' characters, which mark accelerator keys, are
// taken out. With no tab selected the first bus of the architecture is used, and an empty string
// when it has none.
QString TProcessorMemoryForm::GetSelectedBus() const {
    const int index = TabSet_Buses->TabIndex();
    if (index >= 0) return TabSet_Buses->Tabs().Strings(index).remove(u'&');
    return FLists[mlArchitectural]->GetBusTypeCount() > 0 ? FLists[mlArchitectural]->GetBusType(0)
                                                          : QString();
}

// Returns the list that add and delete work on: the one of the painter's current layer, or the
// logical list while there is no painter.
TEmbeddedMemories& TProcessorMemoryForm::GetCurrentList() {
    return *FLists[size_t(FPainter ? FPainter->CurrentLayer : mlLogical)];
}

// When exactly one of the physical and logical layers is shown, returns the hidden other one, so
// that an edit can be mirrored there. With only the physical layer shown that is the logical list.
// With both or neither shown it returns null and each list is edited alone.
TEmbeddedMemories* TProcessorMemoryForm::GetPairedMemories() {
    const bool physical = FShown.Contains(mlPhysical), logical = FShown.Contains(mlLogical);
    if (physical == logical) return nullptr;
    return physical ? FLists[mlLogical].Get() : FLists[mlPhysical].Get();
}

// The target's own kind is noted before Assign and put back after it, and then ConvertToKind
// brings the copied records into line. Without this a physical list filled from the logical one
// could end up with the logical kind. The result tells whether the source had any records.
bool TProcessorMemoryForm::CopyLayerList(TEmbeddedMemories& Target, const TEmbeddedMemories& Source) {
    const uint8_t kind = Target.GetKind();
    Target.Assign(Source);
    Target.SetKind(kind);
    Target.ConvertToKind();
    return !Source.Records().empty();
}

// The one path by which edits reach the screen. The selection is set after the rebuild because the
// new painter knows nothing of the old one's. FillList comes last because it reads that selection;
// with a null Memory it moves to the first row.
void TProcessorMemoryForm::FullRefresh(const TEmbeddedMemoryPtr& Memory) {
    RecreatePainter();
    FPainter->Refresh(true);
    FPainter->SelectedMemory = Memory;
    PaintBox_Map->update();
    FillList();
}

// Rebuilds the rows for the current layer and the selected bus, leaving out records marked as
// mapped I/O. Afterwards the list's current row and the painter's selection agree, provided a row
// could be chosen.
void TProcessorMemoryForm::FillList() {
    const int oldIndex = ListView_Memories->indexOfTopLevelItem(ListView_Memories->currentItem());
    // Clearing the tree and choosing a row would otherwise fire currentItemChanged and overwrite
    // the painter's selection before it has been looked up below.
    const QSignalBlocker blocker(ListView_Memories);
    ListView_Memories->clear();
    if (!FPainter) return;
    const TMemoryLayer layer = FPainter->CurrentLayer;
    const QString bus = GetSelectedBus();
    ListView_Memories->headerItem()->setText(eColumn_Type, layer == mlLogical ? QStringLiteral("Locate Type")
                                                                              : QStringLiteral("Type"));
    // A new item joins the tree at once with blank columns. With sorting on, rows would move while
    // their texts are still being set. Turning it on again sorts once by the chosen column, so row
    // numbers are used only after that.
    ListView_Memories->setSortingEnabled(false);
    for (const TEmbeddedMemoryPtr& memory : FLists[size_t(layer)]->Records()) {
        if (!SameRecordText(memory->GetBusType(), bus) || memory->GetMappedIO()) continue;
        auto* item = new TMemoryListItem(ListView_Memories, memory);
        item->setText(eColumn_Name, memory->Name());
        item->setText(eColumn_Address, memory->GetAddressText());
        item->setText(eColumn_Size, memory->GetSizeText());
        item->setText(eColumn_Type, MemoryKindKeyToName(layer, memory->GetUsageType()));
        item->setText(eColumn_Bus, memory->GetBusType());
        item->setText(eColumn_Interrupts, memory->Interrupts().GetInterruptsText());
    }
    ListView_Memories->setSortingEnabled(true);
    // The row of the selected memory wins. If that memory is not listed, the row number from
    // before the rebuild is kept when it still exists: old row 3 is used if there are at least 4
    // rows. With nothing selected at all the first row is taken, whatever the old number was.
    QTreeWidgetItem* focus = nullptr;
    if (oldIndex >= 0 && oldIndex < ListView_Memories->topLevelItemCount())
        focus = ListView_Memories->topLevelItem(oldIndex);
    for (int i = 0; i < ListView_Memories->topLevelItemCount(); ++i)
        if (static_cast<TMemoryListItem*>(ListView_Memories->topLevelItem(i))->Memory ==
            FPainter->SelectedMemory)
            focus = ListView_Memories->topLevelItem(i);
    if (!FPainter->SelectedMemory && ListView_Memories->topLevelItemCount() > 0)
        focus = ListView_Memories->topLevelItem(0);
    if (focus) {
        ListView_Memories->setCurrentItem(focus);
        focus->setSelected(true);
        // Set by hand because the blocked signal cannot do it.
        FPainter->SelectedMemory = static_cast<TMemoryListItem*>(focus)->Memory;
    }
}

// Brings all controls into line with newly loaded lists: the bus tabs, the two file check boxes,
// the current layer, the map and the list. It goes back to the first bus.
void TProcessorMemoryForm::FillTabs() {
    TEmbeddedMemories& architecture = *FLists[mlArchitectural];
    {
        // The refresh below follows the new tabs once; the strip's own change events wait.
        FFillingTabs = true;
        QStringList buses;
        for (int i = 0; i < architecture.GetBusTypeCount(); ++i)
            buses << architecture.GetBusType(i);
        TabSet_Buses->SetTabs(buses);
        // An index of -1 leaves no tab selected, and GetSelectedBus then falls back on the
        // architecture.
        TabSet_Buses->SetTabIndex(buses.isEmpty() ? -1 : 0);
        FFillingTabs = false;
    }
    TabSet_Buses->setVisible(architecture.GetBusTypeCount() > 1);
    const uint8_t flags = FLists[mlPhysical]->GetCodeExport();
    CheckBox_Asm->setChecked(flags & eCodeExport_Bit0);
    CheckBox_H->setChecked(flags & eCodeExport_Bit1);
    RecreatePainter();
    // The loop runs upward and the last editable layer wins: physical and logical editable gives
    // logical, architectural and physical gives physical. With no editable layer it stays on
    // logical.
    FPainter->CurrentLayer = mlLogical;
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical})
        if (FEditable.Contains(layer)) FPainter->CurrentLayer = layer;
    // The layer is noted and set again around the refresh, and the list is filled once more, so
    // that the rows belong to the layer chosen above whatever the refresh left current.
    const TMemoryLayer current = FPainter->CurrentLayer;
    FullRefresh();
    FPainter->CurrentLayer = current;
    FillList();
}

// All three layers are loaded before any default is set, so SetLayerDefault, which derived forms
// override, finds the other layers already in place. A default is asked for only where a list came
// out empty. FModified is cleared last, once the controls are filled.
void TProcessorMemoryForm::LoadConfiguration() {
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical})
        LoadLayer(layer);
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical})
        if (FLists[size_t(layer)]->GetCount() == 0) SetLayerDefault(layer);
    if (FKind == eRecordKind_Peripheral) {
        setWindowTitle(QStringLiteral("Configure Peripherals"));
        Label_Columns[mlPhysical]->setText(QStringLiteral("Defined Peripheral Devices"));
        Action_Add->setText(QStringLiteral("&Add Peripheral..."));
        Action_Edit->setText(QStringLiteral("&Edit Peripheral..."));
        Action_Delete->setText(QStringLiteral("&Delete Peripheral"));
        ListView_Memories->setColumnHidden(eColumn_Type, true);
        Panel_GeneratedFiles->setVisible(true);
    }
    FillTabs();
    FModified = false;
}

// Only moves the two check boxes into the physical list's export flags, from where FillTabs reads
// them back; with both ticked, both bits are set. It writes nothing to storage, so a form that
// keeps its lists somewhere has to do that in its override.
void TProcessorMemoryForm::SaveConfiguration() {
    uint8_t flags = 0;
    if (CheckBox_Asm->isChecked()) flags |= eCodeExport_Bit0;
    if (CheckBox_H->isChecked()) flags |= eCodeExport_Bit1;
    FLists[mlPhysical]->SetCodeExport(flags);
}

// The check needs the painter's tree, so a full refresh is made first when there is none. That
// refresh also clears the selection, as it passes no memory.
bool TProcessorMemoryForm::Validate(QString& Message) {
    if (!FPainter || !FPainter->Tree()) FullRefresh();
    return ValidateMemoryWorkingSet(*FWorkingSet, *FPainter->Tree(), Message);
}

// The architecture is left alone; only the physical and logical lists are emptied and filled
// again. FillTabs then returns to the first bus and the default layer.
void TProcessorMemoryForm::SetToDefault() {
    FLists[mlPhysical]->Clear();
    FLists[mlLogical]->Clear();
    SetLayerDefault(mlLogical);
    SetLayerDefault(mlPhysical);
    FillTabs();
    FModified = true;
}

// The reason is cleared first so that an earlier failure's text cannot appear with this one.
// SetProcessor calls Import directly instead, and so falls back on defaults without a warning.
bool TProcessorMemoryForm::ImportWithMessage() {
    FImportFailure.clear();
    if (Import()) return true;
    ShowWarning(FImportFailure.isEmpty() ? QStringLiteral("Import failed.")
                                         : QStringLiteral("Import failed: ") + FImportFailure);
    return false;
}

// Index 0 leaves only the logical layer editable, any other value the physical one as well, in
// both cases limited to the layers shown. The painter is given the editable set when it is made,
// so it has to be rebuilt here.
void TProcessorMemoryForm::SetEditablePreset(int Index) {
    FEditable = (Index == 0 ? TMemoryLayers{mlLogical} : TMemoryLayers{mlPhysical, mlLogical}) * FShown;
    RecreatePainter();
    FPainter->Refresh(true);
    // If the current layer has just become read-only, moves to the last editable one. When nothing
    // is editable, as for index 0 with only the physical layer shown, the layer stays as it is.
    if (!FEditable.Contains(FPainter->CurrentLayer) && !FEditable.IsEmpty())
        for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical})
            if (FEditable.Contains(layer)) FPainter->CurrentLayer = layer;
    PaintBox_Map->update();
    FillList();
}

void TProcessorMemoryForm::SetProcessor(const QString& Name) {
    // Old records of the selected bus are dropped when either the new or the previous processor is
    // a predefined one. This reads FProcessorName, so the new name may be stored only at the end.
    if (IsPredefinedProcessor(Name) || IsPredefinedProcessor(FProcessorName)) {
        const QString bus = GetSelectedBus();
        if (TEmbeddedMemories* paired = GetPairedMemories()) paired->RemoveBusType(bus);
        FLists[mlPhysical]->RemoveBusType(bus);
        FLists[mlLogical]->RemoveBusType(bus);
    }
    // A predefined processor skips Import altogether; for the others it is tried first, and the
    // device defaults are loaded only when it fails. If the defaults fill just one of the two
    // lists, the other is copied from it.
    if (IsPredefinedProcessor(Name) || !Import()) {
        FLists[mlPhysical]->LoadDefaultsForDevice(Name);
        FLists[mlLogical]->LoadDefaultsForDevice(Name);
        if (FLists[mlPhysical]->GetCount() == 0)
            CopyLayerList(*FLists[mlPhysical], *FLists[mlLogical]);
        else if (FLists[mlLogical]->GetCount() == 0)
            CopyLayerList(*FLists[mlLogical], *FLists[mlPhysical]);
    }
    FullRefresh();
    FModified = true;
    FProcessorName = Name;
}

// Memory supplies the starting values and is null for a new entry; Into receives the result, and
// only after OK. The two may be the same record. Returns false on Cancel and for a kind that has
// no entry dialog.
bool TProcessorMemoryForm::RunEntryDialog(TEmbeddedMemory* Memory, TEmbeddedMemory& Into) {
    std::unique_ptr<TProcessorEntryForm> form;
    const TMemoryLayer layer = FPainter->CurrentLayer;
    if (FKind == eRecordKind_KorvoCore)
        form = std::make_unique<TProcessorMemoryEntryForm>(this, GetCurrentList(), Memory, layer);
    else if (FKind == eRecordKind_Peripheral)
        form = std::make_unique<TProcessorPeripheralEntryForm>(this, GetCurrentList(), Memory, layer);
    else
        return false;
    form->LoadFromMemory();
    if (form->ShowModal() != mrOk) return false;
    form->StoreToMemory(&Into);
    return true;
}

void TProcessorMemoryForm::AddMemory() {
    if (FKind != eRecordKind_KorvoCore && FKind != eRecordKind_Peripheral) return;
    // The dialog fills a scratch record, so Cancel leaves the list as it was. The real record is
    // added only afterwards and the values are copied over one by one. The bus comes from the
    // selected tab, as the dialog does not ask for it.
    const TEmbeddedMemoryPtr values = NewEmbeddedMemory();
    if (!RunEntryDialog(nullptr, *values)) return;
    TEmbeddedMemories& list = GetCurrentList();
    const TEmbeddedMemoryPtr memory = list.AddNew();
    memory->SetBusType(GetSelectedBus());
    memory->SetName(values->Name());
    memory->SetAddressText(values->GetAddressText());
    memory->SetSizeText(values->GetSizeText());
    memory->SetUsageType(values->GetUsageType());
    memory->Interrupts().SetInterruptsText(values->Interrupts().GetInterruptsText());
    if (TEmbeddedMemories* paired = GetPairedMemories()) {
        // The hidden layer gets its own clone with its own kind; adding the same record to both
        // lists would tie their kinds together.
        const TEmbeddedMemoryPtr copy = memory->Clone();
        copy->SetKind(paired->GetKind());
        paired->Add(copy);
    }
    FullRefresh(memory);
    FModified = true;
}

void TProcessorMemoryForm::EditMemory() {
    if (!FPainter) return;
    const TEmbeddedMemoryPtr memory = FPainter->SelectedMemory;
    if (!memory || (FKind != eRecordKind_KorvoCore && FKind != eRecordKind_Peripheral)) return;
    // Taken before the dialog, which may change the name. If "RAM" becomes "SRAM", the counterpart
    // in the hidden layer is still called "RAM" and has to be looked up so; Assign then gives it
    // the new name along with the other values.
    const QString oldName = memory->Name();
    RunEntryDialog(memory.Get(), *memory);
    if (TEmbeddedMemories* paired = GetPairedMemories())
        if (const TEmbeddedMemoryPtr namesake = paired->FindByName(oldName)) {
            namesake->Assign(*memory);
            namesake->SetKind(paired->GetKind());
        }
    FullRefresh(memory);
    FModified = true;
}

void TProcessorMemoryForm::DeleteMemory() {
    if (!FPainter || !FPainter->SelectedMemory) return;
    // This copy of the pointer holds on to the record after the list has let go of it; its name is
    // still needed to find the counterpart below.
    const TEmbeddedMemoryPtr memory = FPainter->SelectedMemory;
    GetCurrentList().Remove(memory.Get());
    if (TEmbeddedMemories* paired = GetPairedMemories())
        if (const TEmbeddedMemoryPtr namesake = paired->FindByName(memory->Name()))
            paired->Remove(namesake.Get());
    FullRefresh();
    FModified = true;
}

// Removes only the records of the selected bus, from the current layer and from its hidden
// counterpart if there is one. Records of other buses stay.
void TProcessorMemoryForm::DeleteAllOnLayer() {
    const QString bus = GetSelectedBus();
    if (TEmbeddedMemories* paired = GetPairedMemories()) paired->RemoveBusType(bus);
    GetCurrentList().RemoveBusType(bus);
    FullRefresh();
    FModified = true;
}

// Each list merges its records into the text the previous one returned, so a single text carries
// all three layers, including any that are not shown.
void TProcessorMemoryForm::CopyToClipboard() {
    QString text;
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical})
        text = FLists[size_t(layer)]->MergeIntoStoredText(text);
    QApplication::clipboard()->setText(text);
}

// Tries the text in throwaway lists, first as physical memories and then as the KorvoCore kind,
// without touching the form's own. It must contain records and fit the architecture: the same
// number of bus types and the same first bus. A text with one bus is thus refused where the
// architecture has two.
bool TProcessorMemoryForm::IsAcceptableClipboardText(const QString& Text) {
    if (Text.isEmpty()) return false;
    InterfacePtr<TEmbeddedMemories> probe = NewEmbeddedMemories(eRecordKind_PhysicalMemory);
    probe->LoadFromText(Text);
    if (probe->GetCount() == 0) {
        probe = NewEmbeddedMemories(eRecordKind_KorvoCore);
        probe->LoadFromText(Text);
    }
    if (probe->GetCount() == 0) return false;
    const TEmbeddedMemories& architecture = *FLists[mlArchitectural];
    return probe->GetBusTypeCount() != 0 && probe->GetBusTypeCount() == architecture.GetBusTypeCount() &&
           SameRecordText(probe->GetBusType(0), architecture.GetBusType(0));
}

// Only the physical and logical lists are loaded. The architecture is what the text was checked
// against and stays as it is.
void TProcessorMemoryForm::PasteFromClipboard() {
    const QString text = QApplication::clipboard()->text();
    if (!IsAcceptableClipboardText(text)) return;
    FLists[mlPhysical]->LoadFromText(text);
    FLists[mlLogical]->LoadFromText(text);
    FullRefresh();
    FModified = true;
}

// The canvas pointer is set only while the painter draws, since the QPainter belongs to the paint
// event and is gone afterwards. Before the first refresh there is no tree and nothing is drawn.
void TProcessorMemoryForm::PaintBoxPaint(QPainter& Canvas) {
    if (!FPainter || !FPainter->Tree()) return;
    FCanvas = &Canvas;
    FPainter->Paint();
    FCanvas = nullptr;
}

void TProcessorMemoryForm::PaintBoxMouseDown(const QPoint& At) {
    FMouse = At;
    // A hit can change the painter's selection and layer, so the map is redrawn and the list
    // refilled to match; a result of 0 means nothing was hit.
    if (FPainter && FPainter->HitTest(At.x(), At.y()) != 0) {
        PaintBox_Map->update();
        FillList();
    }
    ScrollBox_Map->setFocus();
}

void TProcessorMemoryForm::PaintBoxDoubleClick(const QPoint& At) {
    if (FPainter && FPainter->HitTest(At.x(), At.y()) == 1 && FEditable.Contains(FPainter->CurrentLayer))
        EditMemory();
}

// Adding needs only an editable layer, while editing and deleting also need a memory under the
// pointer. The clipboard is parsed for the paste item only if the layer is editable, because the
// test stops at the first false part.
void TProcessorMemoryForm::PreparePopup(bool FromMap, const TEmbeddedMemoryPtr& Under) {
    const bool editable = FPainter && FEditable.Contains(FPainter->CurrentLayer);
    Action_Add->setEnabled(editable);
    Action_Edit->setEnabled(editable && Under);
    Action_Delete->setEnabled(editable && Under);
    Action_DeleteAll->setEnabled(editable && FromMap);
    Action_Paste->setEnabled(editable && IsAcceptableClipboardText(QApplication::clipboard()->text()));
}

void TProcessorMemoryForm::PopupFromMap(const QPoint& At, const QPoint& Global) {
    TEmbeddedMemoryPtr under;
    // Taken before FillList, which may select the first row when nothing is selected. Read
    // afterwards, a click on empty space could enable Edit and Delete for a memory that is not
    // under the pointer.
    if (FPainter && FPainter->HitTest(At.x(), At.y()) == 1) under = FPainter->SelectedMemory;
    PaintBox_Map->update();
    FillList();
    PreparePopup(true, under);
    PopupMenu->popup(Global);
}

void TProcessorMemoryForm::PopupFromList(const QPoint& At, const QPoint& Global) {
    TEmbeddedMemoryPtr under;
    // Below the last row itemAt gives null and Under stays empty, which leaves Edit and Delete
    // disabled.
    if (auto* item = static_cast<TMemoryListItem*>(ListView_Memories->itemAt(At))) under = item->Memory;
    PreparePopup(true, under);
    PopupMenu->popup(Global);
}

// A new legend replaces and deletes the previous one. The form is its parent, but FLegend is
// destroyed before QWidget deletes its children, so it is deleted once.
void TProcessorMemoryForm::ShowLegend(const QPoint& At) {
    FLegend = std::make_unique<TEmbMemoryLegendForm>(this);
    FLegend->move(At);
    FLegend->show();
}

void TProcessorMemoryForm::LayOutCaptions() {
    if (!FPainter) return;
    int32_t shown = 0;
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical})
        if (FShown.Contains(layer)) ++shown;
    if (shown == 0) return;
    const int32_t w = PaintBox_Map->width() / shown;
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical}) {
        const int32_t k = FPainter->ColumnOf(layer);
        if (k < 0) continue;
        QLabel* label = Label_Columns[size_t(layer)];
        label->adjustSize();
        // Places the caption in its column with 85 pixels left out of the centring. For a map 900
        // wide with three layers, w is 300; a label 115 wide in column 1 lands at 300 + (300 - 115
        // - 85) / 2 = 350.
        label->move(k * w + (w - label->width() - 85) / 2, 1);
    }
}

// The map follows the viewport's width and keeps its height. The painter is refreshed only when it
// has a tree, and the captions come last because their places depend on the new width.
void TProcessorMemoryForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    PaintBox_Map->resize(ScrollBox_Map->viewport()->width(), PaintBox_Map->height());
    if (FPainter && FPainter->Tree()) FPainter->Refresh(false);
    LayOutCaptions();
}

void TProcessorMemoryForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    PaintBox_Map->resize(ScrollBox_Map->viewport()->width(), PaintBox_Map->height());
    if (FPainter && FPainter->Tree()) FPainter->Refresh(false);
    LayOutCaptions();
}

// Catches what resizeEvent misses: the viewport also changes size when the splitter is dragged or
// the scroll bar appears, while the form itself does not.
bool TProcessorMemoryForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ScrollBox_Map->viewport()) {
        if (Event->type() == QEvent::Resize) {
            PaintBox_Map->resize(ScrollBox_Map->viewport()->width(), PaintBox_Map->height());
            if (FPainter && FPainter->Tree()) FPainter->Refresh(false);
            LayOutCaptions();
        } else if (Event->type() == QEvent::Wheel) {
            QScrollBar* bar = ScrollBox_Map->verticalScrollBar();
            // A wheel notch is 120 units in Qt. A delta of -240 gives -2, and the bar moves two
            // single steps down. Returning true keeps the scroll area from scrolling a second
            // time.
            const int notches = static_cast<QWheelEvent*>(Event)->angleDelta().y() / 120;
            bar->setValue(bar->value() - notches * bar->singleStep());
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- entry forms

TProcessorEntryForm::TProcessorEntryForm(QWidget* Owner, TEmbeddedMemories& List, TEmbeddedMemory* Memory,
                                         TMemoryLayer Layer)
    : TServerDialog(Owner)
    , FList(List)
    , FMemory(Memory)
    , FLayer(Layer) {
    // The buttons are made here, but each derived form puts them into its own layout.
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("&OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("&Cancel"));
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TProcessorEntryForm::Button_OKClick() {
    // A failed check has already shown its message, and the dialog stays open with the user's
    // input.
    if (CheckValues()) done(mrOk);
}

TProcessorMemoryEntryForm::TProcessorMemoryEntryForm(QWidget* Owner, TEmbeddedMemories& List,
                                                     TEmbeddedMemory* Memory, TMemoryLayer Layer)
    : TProcessorEntryForm(Owner, List, Memory, Layer)
    , FTypeList(Layer == mlPhysical ? 1 : 2) {
    setObjectName(QStringLiteral("ProcessorMemoryEntryForm"));
    setWindowTitle(QStringLiteral("Processor Memory Definition"));
    Label_Header = new QLabel(this);
    Label_Header->setObjectName(QStringLiteral("Label_Header"));
    QFont bold = Label_Header->font();
    bold.setBold(true);
    Label_Header->setFont(bold);
    Edit_Name = NamedControl<QLineEdit>(this, "Edit_Name", QStringLiteral("NewMemory"));
    ComboBox_Type = new QComboBox(this);
    ComboBox_Type->setObjectName(QStringLiteral("ComboBox_Type"));
    ComboBox_Speed = new QComboBox(this);
    ComboBox_Speed->setObjectName(QStringLiteral("ComboBox_Speed"));
    ComboBox_Speed->addItems({QStringLiteral("0 - Fastest"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5 - Slowest")});
    Edit_Address = NamedControl<QLineEdit>(this, "Edit_Address", QStringLiteral("0x0"));
    Edit_Size = NamedControl<QLineEdit>(this, "Edit_Size", QStringLiteral("1k"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label_Header, 0, 0, 1, 3);
    const std::pair<const char*, QWidget*> rows[] = {{"Name", Edit_Name},
                                                     {"Type", ComboBox_Type},
                                                     {"Speed", ComboBox_Speed},
                                                     {"Address Base", Edit_Address},
                                                     {"Size", Edit_Size}};
    int row = 1;
    for (const auto& [caption, control] : rows) {
        grid->addWidget(new QLabel(QLatin1String(caption), this), row, 0);
        grid->addWidget(control, row++, 1);
    }
    grid->addWidget(
        new QLabel(QStringLiteral("Addresses and sizes: decimal or 0x hexadecimal, with an optional "
                                  "k (1024) or m (1048576) suffix"),
                   this),
        row++, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    grid->addLayout(buttons, row, 0, 1, 3);
}

void TProcessorMemoryEntryForm::LoadFromMemory() {
    // The combo box gets one row per keyword, up to the first empty one, in the order of the
    // keyword list. The row number alone therefore leads back to the keyword in StoreToMemory, and
    // the rows must not be sorted or filtered. For a new entry the method stops after this,
    // leaving the constructor's values in the edits.
    Label_Header->setText(cMemoryLayerNames.value(FLayer) + QStringLiteral(" Memory Block"));
    ComboBox_Type->clear();
    for (int i = 0; !GetTypeKeywordByRow(FTypeList, i).isEmpty(); ++i)
        ComboBox_Type->addItem(MemoryKindKeyToName(FLayer == mlPhysical ? mlPhysical : mlLogical,
                                                   GetTypeKeywordByRow(FTypeList, i)));
    ComboBox_Type->setCurrentIndex(0);
    if (!FMemory) return;
    Edit_Name->setText(FMemory->Name());
    Edit_Address->setText(FMemory->GetAddressText());
    Edit_Size->setText(FMemory->GetSizeText());
    ComboBox_Type->setCurrentIndex(GetRowOfTypeKeyword(FTypeList, FMemory->GetUsageType()));
}

void TProcessorMemoryEntryForm::StoreToMemory(TEmbeddedMemory* Memory) {
    // An explicit target goes first, otherwise the record the dialog was opened for is used. A new
    // entry has no such record and must be given a target, or nothing is stored.
    TEmbeddedMemory* target = Memory ? Memory : FMemory;
    if (!target) return;
    target->SetName(Edit_Name->text());
    target->SetAddressText(Edit_Address->text());
    target->SetSizeText(Edit_Size->text());
    target->SetUsageType(GetTypeKeywordByRow(FTypeList, ComboBox_Type->currentIndex()));
}

// Stops at the first problem, so only one message appears. An address of 0 is accepted but a size
// of 0 is not; the preset "1k" is read as 1024 and passes.
bool TProcessorMemoryEntryForm::CheckValues() {
    int64_t address = 0, size = 0;
    if (!ParseMemorySize(Edit_Address->text(), address)) {
        ShowError(QStringLiteral("Address format invalid"));
        return false;
    }
    if (address < 0) {
        ShowError(QStringLiteral("Address can not be lower than 0"));
        return false;
    }
    if (!ParseMemorySize(Edit_Size->text(), size)) {
        ShowError(QStringLiteral("Size format invalid"));
        return false;
    }
    if (size <= 0) {
        ShowError(QStringLiteral("Size should be greater than 0"));
        return false;
    }
    return true;
}

TProcessorPeripheralEntryForm::TProcessorPeripheralEntryForm(QWidget* Owner, TEmbeddedMemories& List,
                                                             TEmbeddedMemory* Memory, TMemoryLayer Layer)
    : TProcessorEntryForm(Owner, List, Memory, Layer) {
    setObjectName(QStringLiteral("ProcessorPeripheralEntryForm"));
    setWindowTitle(QStringLiteral("Peripheral Device"));
    Edit_Name = NamedControl<QLineEdit>(this, "Edit_Name", QStringLiteral("NewPeripheral"));
    Edit_Address = NamedControl<QLineEdit>(this, "Edit_Address", QStringLiteral("0x0"));
    Edit_Size = NamedControl<QLineEdit>(this, "Edit_Size", QStringLiteral("1k"));
    Edit_Interrupts = NamedControl<QLineEdit>(this, "Edit_Interrupts", QString());
    Edit_Interrupts->setPlaceholderText(QStringLiteral("1, 5, 17"));
    ComboBox_Type = new QComboBox(this);
    ComboBox_Type->setObjectName(QStringLiteral("ComboBox_Type"));
    // LoadFromMemory and StoreToMemory rely on this order: index 0 is the peripheral and index 1
    // the ASP.
    ComboBox_Type->addItems({QStringLiteral("Peripheral"), QStringLiteral("ASP")});
    auto* grid = new QGridLayout(this);
    const std::pair<const char*, QWidget*> rows[] = {{"Name", Edit_Name},
                                                     {"Address Base", Edit_Address},
                                                     {"Size", Edit_Size},
                                                     {"Interrupts", Edit_Interrupts},
                                                     {"Type", ComboBox_Type}};
    int row = 0;
    for (const auto& [caption, control] : rows) {
        grid->addWidget(new QLabel(QLatin1String(caption), this), row, 0);
        grid->addWidget(control, row++, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    grid->addLayout(buttons, row, 0, 1, 2);
}

void TProcessorPeripheralEntryForm::LoadFromMemory() {
    // For a new entry the presets from the constructor stay: "NewPeripheral", "0x0" and "1k".
    if (!FMemory) return;
    Edit_Name->setText(FMemory->Name());
    Edit_Address->setText(FMemory->GetAddressText());
    Edit_Size->setText(FMemory->GetSizeText());
    Edit_Interrupts->setText(FMemory->Interrupts().GetInterruptsText());
    // The comparison yields false or true and is used as the index: "asp" in any letter case
    // selects row 1, any other type row 0. A record with some other type is therefore stored back
    // as "peripheral" after OK.
    ComboBox_Type->setCurrentIndex(
        FMemory->GetUsageType().compare(QLatin1String("asp"), Qt::CaseInsensitive) == 0);
}

void TProcessorPeripheralEntryForm::StoreToMemory(TEmbeddedMemory* Memory) {
    TEmbeddedMemory* target = Memory ? Memory : FMemory;
    if (!target) return;
    target->SetName(Edit_Name->text());
    target->SetAddressText(Edit_Address->text());
    target->SetSizeText(Edit_Size->text());
    target->Interrupts().SetInterruptsText(Edit_Interrupts->text());
    target->SetUsageType(ComboBox_Type->currentIndex() == 1 ? QStringLiteral("asp")
                                                            : QStringLiteral("peripheral"));
}

// Both texts only have to parse; one variable serves for both because the numbers themselves are
// not used.
bool TProcessorPeripheralEntryForm::CheckValues() {
    int64_t value = 0;
    if (!ParseMemorySize(Edit_Address->text(), value)) {
        ShowError(QStringLiteral("Address format invalid"));
        return false;
    }
    if (!ParseMemorySize(Edit_Size->text(), value)) {
        ShowError(QStringLiteral("Size format invalid"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- legend

TEmbMemoryLegendForm::TEmbMemoryLegendForm(QWidget* Owner)
    : QFrame(Owner, Qt::Popup | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("EmbMemoryLegendForm"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Legend:"), this), 0, 0, 1, 2);
    // The layer and error colours come from shared constants, so a change there shows up here
    // without further work. ColorToQColor is needed because a TColor is not laid out like a QRgb.
    const std::pair<TColor, const char*> rows[] = {
        {0x00FFFFFF, "Unavailable memory space"},
        {cLayerColors[mlArchitectural], "Architectural memory space"},
        {cLayerColors[mlPhysical], "Device memory block"},
        {cLayerColors[mlLogical], "Application memory block"},
        {cErrorColor, "Invalid memory block"}};
    int row = 1;
    for (const auto& [color, text] : rows) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(24, 14);
        swatch->setFrameShape(QFrame::Box);
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, ColorToQColor(color));
        swatch->setPalette(palette);
        grid->addWidget(swatch, row, 0);
        grid->addWidget(new QLabel(QLatin1String(text), this), row++, 1);
    }
}

// Qt closes a popup by itself on a click outside it; this does the same for a click inside.
void TEmbMemoryLegendForm::mousePressEvent(QMouseEvent*) {
    close();
}

} // namespace atlasdesk
