/*
 * Runs a seven-page wizard that brings changes from a chosen FPGA project, the reference, into the
 * focused one, the target. The rows in Matcher->Groups are the shared state: the signal, pin and
 * electrical pages show them, tree items hold raw pointers to them, and button handlers record
 * decisions in them. Pages build on one another: signals are matched first, then pins compared,
 * then electrical values, and a page is recomputed when it is entered from the page before it.
 * Nothing is written while the dialog is open. Finish just closes it with mrOk, after which
 * Perform turns the decided rows into constraint and schematic changes and commits them together.
 */
#include "atlasdesk/fpga/Form_FPGAProjectsSynchronizerWizard.h"

#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/ECOKinds.h"
#include "atlasdesk/fpga/ConstraintGroupsMatcher.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Item data role under which column 0 of a tree row keeps a raw pointer to its
// TMatchedConstraintGroup. The item does not own that row, so it has to leave its list before the
// matcher drops the row.
constexpr int cImportRowRole = Qt::UserRole + 1;
// Background of the cells whose two values differ, on both the pin and the electrical page.
constexpr int cImportDifferingColour = 8421631;

// The values are the page indexes of PageControl_Main and of the caption list, so the order must
// follow the order in which the constructor adds pages. WizardMainPageChanged also relies on it
// with its test for NewPage >= ePageSignals.
enum TImportPage {
    ePageWelcome,
    ePageProject,
    ePageConfigurations,
    ePageSignals,
    ePagePins,
    ePageElectrical,
    ePagePerform
};

// Returns the widget it was given, so that creating, naming and storing a control fit in one
// expression.
template <class T> T* ImportNamed(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

// Extended selection matters here: Add, Keep and Remove work on several rows at once, while the
// two match buttons ask for exactly one row in each unmatched list.
QTreeWidget* ImportSignalList(QWidget* Owner, const char* Name, const QString& Caption) {
    auto* list = ImportNamed(new QTreeWidget(Owner), Name);
    list->setHeaderLabels({Caption});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows are decisions, not texts: nothing is edited in place.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// A null port gives an empty string, so row texts and messages can be built without a check at the
// call.
QString ImportPortName(const TNetItem* Port) {
    return Port ? Port->Id : QString();
}

// Inferred ports count as absent for the signal lists and for the changes made to the schematic,
// so the user neither decides on them directly nor has them renamed, added or removed there.
bool ImportUsable(const TNetItem* Port) {
    return Port && !Port->Inferred;
}

// Steps from the workspace's interface to the model object behind it; a null interface gives null,
// which ImportIsFPGAProject then refuses.
TProject* ImportProjectOf(const InterfacePtr<IProject>& Project) {
    return Project ? ModelObjectFromInterface<TProject>(Project.Get()) : nullptr;
}

bool ImportIsFPGAProject(const TProject* Project) {
    return Project && Project->ObjectId == eIdProjectFPGA;
}

// Two single signals, or two buses with the same first and the same last index.
bool ImportSameWidth(const QString& A, const QString& B) {
    // A bus never fits a single signal. Two single signals fit without looking further, since they
    // have no range to compare.
    const bool busA = IsBusName(A), busB = IsBusName(B);
    if (busA != busB) return false;
    if (!busA) return true;
    // Takes just the two end indexes from the parsed name; the other results are thrown away.
    const auto range = [](const QString& Name, int32_t& From, int32_t& To) {
        QString prefix, fromText, toText;
        int32_t index = -1, width = 0;
        TBusKind kind = eBusKindUndefined;
        AnalyseBusString(Name, prefix, index, width, kind, fromText, toText, From, To);
    };
    int32_t fromA = -1, toA = -1, fromB = -1, toB = -1;
    range(A, fromA, toA);
    range(B, fromB, toB);
    // Equal width alone is not enough. A bus running from 7 to 0 and one running from 15 to 8 are
    // both eight wide, yet they fail because 7 differs from 15; the direction counts too, so 7 to
    // 0 does not fit 0 to 7.
    return fromA == fromB && toA == toB;
}

// The matched list's rows: the Id with the mark of how it was decided at the right end.
class TImportMatchedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class draws the text and selection first, and the mark goes on top of them; in the
    // other order the background would cover it.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        QStyledItemDelegate::paint(Painter, Option, Index);
        // An item without a stored row gives a null pointer and stays without a mark.
        const auto* row =
            static_cast<const TMatchedConstraintGroup*>(Index.data(cImportRowRole).value<void*>());
        if (!row) return;
        // The painter is shared with the cells drawn after this one, so the pen and render hint
        // set below are undone by restore().
        Painter->save();
        Painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = Option.rect;
        // The mark's size follows the row height but never drops below 4. With a height of 20 it
        // is 20 / 2 - 2 = 8, and its centre lies 10 pixels in from the right edge.
        const int h = std::max(4, r.height() / 2 - 2);
        const QPoint c(r.right() - h - 2, r.center().y());
        const auto pen = [Painter](int Colour) { Painter->setPen(QPen(ColorToQColor(Colour), 2)); };
        const auto plus = [&] {
            Painter->drawLine(c.x() - h / 2, c.y(), c.x() + h / 2, c.y());
            Painter->drawLine(c.x(), c.y() - h / 2, c.x(), c.y() + h / 2);
        };
        // Found by name draws an equals sign, paired by the user an arrow head pointing right.
        // Added and kept signals both draw a plus and differ by colour alone.
        switch (row->MatchState) {
        case eMatch_ByName:
            pen(0x008000);
            Painter->drawLine(c.x() - h / 2, c.y() - 2, c.x() + h / 2, c.y() - 2);
            Painter->drawLine(c.x() - h / 2, c.y() + 2, c.x() + h / 2, c.y() + 2);
            break;
        case eMatch_ByUser:
            pen(0xFF0000);
            Painter->drawLine(c.x() - h / 2, c.y() - h / 2, c.x() + h / 2, c.y());
            Painter->drawLine(c.x() + h / 2, c.y(), c.x() - h / 2, c.y() + h / 2);
            break;
        case eMatch_Add:
            pen(0x0000FF);
            plus();
            break;
        case eMatch_Keep:
            pen(0xFF0000);
            plus();
            break;
        default:
            break;
        }
        Painter->restore();
    }
};

// Passing the list to the constructor appends the item and makes the list its owner. The matcher's
// row is merely referenced.
QTreeWidgetItem* ImportAddRow(QTreeWidget* List, const QStringList& Texts, TMatchedConstraintGroup* Row) {
    auto* item = new QTreeWidgetItem(List, Texts);
    item->setData(0, cImportRowRole, QVariant::fromValue<void*>(Row));
    return item;
}

// First and Last are both included, so a call with 1 and 2 paints two cells.
void ImportPaintCells(QTreeWidgetItem* Item, int First, int Last) {
    for (int c = First; c <= Last; ++c)
        Item->setBackground(c, ColorToQColor(cImportDifferingColour));
}

// The pin row's two pin texts; whether it is shown and whether it differs.
struct TImportPinRow {
    bool Shown = false;
    bool Differs = false;
    QString Reference, Target;
};

// Works out the pin page's texts from the row's merged PinNum. That field holds the common pin,
// the cUnmatchedPinNum marker when the sides disagree, or nothing when no pin is known. A common
// pin P4 gives P4 in both columns; with the marker, each column shows the pin stored in its own
// constraint group.
TImportPinRow ImportPinRowOf(const TMatchedConstraintGroup& Row) {
    TImportPinRow r;
    // Pins belong to single signals, so a bus row keeps Shown false and does not appear.
    if (IsBusName(Row.Id)) return r;
    const bool marker = IsMarker(Row.PinNum, cUnmatchedPinNum);
    if (Row.RefPort && Row.TargetPort) {
        r.Shown = true;
        // An empty pin counts as differing as well: it still needs a decision, even though there
        // are no two values in conflict.
        r.Differs = marker || Row.PinNum.isEmpty();
        r.Reference = r.Differs ? GetConstraintGroupValue(Row.RefGroup, cFPGA_PINNUM) : Row.PinNum;
        r.Target = r.Differs ? GetConstraintGroupValue(Row.TargetGroup, cFPGA_PINNUM) : Row.PinNum;
    } else if (Row.RefPort || Row.MatchState == eMatch_Keep) {
        // A row with one side only has no second pin to disagree with, so one carrying the marker
        // is left off the page.
        if (marker) return r;
        r.Shown = true;
        r.Differs = Row.PinNum.isEmpty();
        const QString own =
            GetConstraintGroupValue(Row.RefPort ? Row.RefGroup : Row.TargetGroup, cFPGA_PINNUM);
        // With PinNum empty, the side that has the port shows its group's own pin and the other
        // column stays blank. Once PinNum is filled, for instance by the Update button, both
        // columns show it.
        r.Reference = r.Differs && Row.RefPort ? own : Row.PinNum;
        r.Target = r.Differs && !Row.RefPort ? own : Row.PinNum;
    }
    return r;
}

// Describes one electrical value by pointers to members, so that comparing, showing and updating
// can loop over the fields instead of repeating the code for each. Value holds either the common
// text or the marker, State says what is to be done with it, and Key names the constraint in the
// groups.
struct TImportElectricalField {
    QString TMatchedConstraintGroup::*Value;
    uint8_t TMatchedConstraintGroup::*State;
    const QString* Marker;
    const QString* Key;
};
// The order fixes the columns of the electrical page: entry f fills columns 1 + 2f and 2 + 2f, and
// the headings in FillElectricalPage are listed in the same order, so change both together. The
// strings are held by address and not read here, so the order in which static objects are
// initialised does not matter.
const TImportElectricalField cImportElectricalFields[] = {
    {&TMatchedConstraintGroup::IOStandard, &TMatchedConstraintGroup::IOStandardState, &cUnmatchedIOStandard,
     &cFPGA_IOSTANDARD},
    {&TMatchedConstraintGroup::SlewRate, &TMatchedConstraintGroup::SlewRateState, &cUnmatchedSlewRate,
     &cFPGA_SLEW},
    {&TMatchedConstraintGroup::DrivingStrength, &TMatchedConstraintGroup::DrivingStrengthState,
     &cUnmatchedDrivingStrength, &cFPGA_DRIVE}};

// Pairs are shown whether or not they differ. A one-sided signal appears only once the user has
// added or kept it, and only if the side it comes from has a constraint group to read values from.
bool ImportShownOnElectricalPage(const TMatchedConstraintGroup& Row) {
    if (IsBusName(Row.Id)) return false;
    if (Row.RefPort && Row.TargetPort) return true;
    if (!Row.IsDecided()) return false;
    return (Row.MatchState == eMatch_Add && Row.RefGroup) ||
           (Row.MatchState == eMatch_Keep && Row.TargetGroup);
}

// One marker among the three fields is enough. After an update has replaced the markers with
// values, the same row no longer counts as differing.
bool ImportDiffersElectrically(const TMatchedConstraintGroup& Row) {
    return std::any_of(std::begin(cImportElectricalFields), std::end(cImportElectricalFields),
                       [&Row](const TImportElectricalField& F) { return IsMarker(Row.*F.Value, *F.Marker); });
}

// Returns a separate vector, so the callers may add and delete list items while they walk through
// it. Items that hold no row are passed over.
std::vector<TMatchedConstraintGroup*> ImportSelectedRows(const QTreeWidget* List) {
    std::vector<TMatchedConstraintGroup*> rows;
    // In list order, whatever order the user picked them in.
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = List->topLevelItem(i); item->isSelected())
            if (TMatchedConstraintGroup* row = TFPGAProjectsSynchronizerForm::RowOf(item))
                rows.push_back(row);
    return rows;
}

// selectedItems() hands back its own list, so the loop is not disturbed when deleting an item
// takes it out of the tree. The matcher's rows stay as they are.
void ImportDeleteSelected(QTreeWidget* List) {
    for (QTreeWidgetItem* item : List->selectedItems())
        delete item;
}

} // namespace

// Null for a null item and also for an item on which the role was never set, so callers test the
// result and not the item.
TMatchedConstraintGroup* TFPGAProjectsSynchronizerForm::RowOf(const QTreeWidgetItem* Item) {
    return Item ? static_cast<TMatchedConstraintGroup*>(Item->data(0, cImportRowRole).value<void*>())
                : nullptr;
}

// Builds the pages in code, connects the handlers, and last of all takes the workspace's focused
// project as the target. The target is settled here for the life of the dialog, while the
// reference is chosen later on the project page.
TFPGAProjectsSynchronizerForm::TFPGAProjectsSynchronizerForm(QWidget* Owner)
    : TWizardDialog(Owner)
    , Matcher(std::make_unique<TConstraintGroupsMatcher>()) {
    setObjectName(QStringLiteral("FPGAProjectsSynchronizerForm"));
    setWindowTitle(QStringLiteral("Import FPGA Project Changes"));
    resize(680, 540);
    WizardMain = ImportNamed(new TXPWizard(this), "WizardMain");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WizardMain);
    PageControl_Main = ImportNamed(new TXPPageControl(this), "PageControl_Main");
    // Seven pages, one for each TImportPage value; the blocks below fill them by that index.
    QWidget* pages[7];
    for (int i = 0; i < 7; ++i)
        pages[i] = PageControl_Main->AddPage(QString::number(i));

    // 0: welcome
    {
        auto* box = new QVBoxLayout(pages[0]);
        auto* title = new QLabel(QStringLiteral("FPGA Project Changes Import Wizard"), pages[0]);
        QFont font = title->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 4);
        title->setFont(font);
        box->addWidget(title);
        // The text stops after "into " because the target's name is appended on a line of its own
        // once the project is known.
        LabelWelcome = ImportNamed(
            new QLabel(QStringLiteral("This wizard will guide you through the steps of selectively \n"
                                      "importing changes from a FPGA project into "),
                       pages[0]),
            "LabelWelcome");
        box->addWidget(LabelWelcome);
        box->addStretch();
    }
    // 1: the reference project
    {
        auto* box = new QVBoxLayout(pages[1]);
        box->addWidget(new QLabel(QStringLiteral("FPGA Project to import changes from:"), pages[1]));
        // The button merely fills in this text. ChooseReference reads the text itself when the
        // page is left, so a typed path works too.
        Edit_FPGAProjectReference = ImportNamed(new TXPButtonEdit(pages[1]), "Edit_FPGAProjectReference");
        box->addWidget(Edit_FPGAProjectReference);
        box->addStretch();
    }
    // 2: the configurations
    {
        auto* grid = new QGridLayout(pages[2]);
        LabelChooseConfigReference = ImportNamed(new QLabel(pages[2]), "LabelChooseConfigReference");
        LabelChooseConfigTarget = ImportNamed(new QLabel(pages[2]), "LabelChooseConfigTarget");
        ListBoxConfigurationsReference =
            ImportNamed(new QListWidget(pages[2]), "ListBoxConfigurationsReference");
        ListBoxConfigurationsTarget = ImportNamed(new QListWidget(pages[2]), "ListBoxConfigurationsTarget");
        grid->addWidget(LabelChooseConfigReference, 0, 0);
        grid->addWidget(LabelChooseConfigTarget, 0, 1);
        grid->addWidget(ListBoxConfigurationsReference, 1, 0);
        grid->addWidget(ListBoxConfigurationsTarget, 1, 1);
    }
    // 3: signal names
    {
        auto* grid = new QGridLayout(pages[3]);
        LabelReferenceNamesHelp = ImportNamed(new QLabel(pages[3]), "LabelReferenceNamesHelp");
        LabelTargetNamesHelp = ImportNamed(new QLabel(pages[3]), "LabelTargetNamesHelp");
        LabelMatchedNamesHelp = ImportNamed(new QLabel(pages[3]), "LabelMatchedNamesHelp");
        // The two captions state what happens to signals the user leaves alone: those left in the
        // reference list are not imported, and those left in the target list are marked for
        // removal when the wizard moves on to the pin page.
        TreeListUnmatchedReference =
            ImportSignalList(pages[3], "TreeListUnmatchedReference", QStringLiteral("Nets not to be added"));
        TreeListUnmatchedTarget =
            ImportSignalList(pages[3], "TreeListUnmatchedTarget", QStringLiteral("Nets to be removed"));
        TreeListMatchedTarget =
            ImportSignalList(pages[3], "TreeListMatchedTarget", QStringLiteral("Matched Nets"));
        // The view does not take ownership of a delegate; giving it the list as parent is what
        // gets it deleted.
        TreeListMatchedTarget->setItemDelegate(new TImportMatchedRowDelegate(TreeListMatchedTarget));
        BtnMatchNet_Reference =
            ImportNamed(new QPushButton(QStringLiteral("<-"), pages[3]), "BtnMatchNet_Reference");
        BtnMatchNet_Target =
            ImportNamed(new QPushButton(QStringLiteral("->"), pages[3]), "BtnMatchNet_Target");
        BtnAdd = ImportNamed(new QPushButton(QStringLiteral("Add"), pages[3]), "BtnAdd");
        BtnKeep = ImportNamed(new QPushButton(QStringLiteral("Keep"), pages[3]), "BtnKeep");
        BtnRemoveNetMatch =
            ImportNamed(new QPushButton(QStringLiteral("Remove"), pages[3]), "BtnRemoveNetMatch");
        grid->addWidget(LabelReferenceNamesHelp, 0, 0);
        grid->addWidget(LabelTargetNamesHelp, 0, 2);
        grid->addWidget(LabelMatchedNamesHelp, 0, 4);
        grid->addWidget(TreeListUnmatchedReference, 1, 0);
        auto* middle = new QVBoxLayout;
        middle->addStretch();
        middle->addWidget(BtnMatchNet_Reference);
        middle->addWidget(BtnMatchNet_Target);
        middle->addStretch();
        grid->addLayout(middle, 1, 1);
        grid->addWidget(TreeListUnmatchedTarget, 1, 2);
        auto* right = new QVBoxLayout;
        right->addStretch();
        right->addWidget(BtnAdd);
        right->addWidget(BtnKeep);
        right->addWidget(BtnRemoveNetMatch);
        right->addStretch();
        grid->addLayout(right, 1, 3);
        grid->addWidget(TreeListMatchedTarget, 1, 4);
        // Nothing is selected yet. UpdateButtons enables them from the selections and gives them
        // their hints.
        for (QPushButton* button :
             {BtnMatchNet_Reference, BtnMatchNet_Target, BtnAdd, BtnKeep, BtnRemoveNetMatch})
            button->setEnabled(false);
    }
    // 4: pin allocations
    {
        auto* box = new QVBoxLayout(pages[4]);
        PinAllocationTreeList = ImportNamed(new QTreeWidget(pages[4]), "PinAllocationTreeList");
        // The two empty headings get the names of the two projects in FillPinPage, because the
        // reference is not known yet.
        PinAllocationTreeList->setHeaderLabels({QStringLiteral("Net Name"), QString(), QString()});
        PinAllocationTreeList->setRootIsDecorated(false);
        box->addWidget(PinAllocationTreeList);
        BtnPinAllocationUpdate =
            ImportNamed(new QPushButton(QStringLiteral("Update"), pages[4]), "BtnPinAllocationUpdate");
        // The enabled state of this button also serves as the pin page's gate: while it is
        // enabled, WizardMainPageChanging refuses to go on to the electrical page.
        BtnPinAllocationUpdate->setEnabled(false);
        box->addWidget(BtnPinAllocationUpdate, 0, Qt::AlignRight);
    }
    // 5: electrical constraints
    {
        auto* box = new QVBoxLayout(pages[5]);
        ElectricalConstraintsTreeList =
            ImportNamed(new QTreeWidget(pages[5]), "ElectricalConstraintsTreeList");
        // One name column and three pairs of value columns, reference before target;
        // FillElectricalPage writes the six headings.
        ElectricalConstraintsTreeList->setHeaderLabels(
            {QStringLiteral("Name"), QString(), QString(), QString(), QString(), QString(), QString()});
        ElectricalConstraintsTreeList->setRootIsDecorated(false);
        ElectricalConstraintsTreeList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        box->addWidget(ElectricalConstraintsTreeList);
        BtnConstraintsUpdate = ImportNamed(new QPushButton(pages[5]), "BtnConstraintsUpdate");
        BtnConstraintsUpdate->setEnabled(false);
        box->addWidget(BtnConstraintsUpdate, 0, Qt::AlignRight);
    }
    // 6: perform
    {
        auto* box = new QVBoxLayout(pages[6]);
        box->addWidget(
            new QLabel(QStringLiteral("ECOs will be generated to update the constraint and schematic files."),
                       pages[6]));
        box->addWidget(new QLabel(QStringLiteral("Click Finish to proceed."), pages[6]));
        checkQuiet =
            ImportNamed(new QCheckBox(QStringLiteral("Execute ECOs Quietly"), pages[6]), "checkQuiet");
        box->addWidget(checkQuiet);
        box->addStretch();
    }

    const QStringList captions = {QString(),
                                  QStringLiteral("Choose FPGA Project To Import In"),
                                  QStringLiteral("Choose The Configurations To Use"),
                                  QStringLiteral("Update Signal Names In "),
                                  QStringLiteral("Update Pin Allocations In "),
                                  QStringLiteral("Update Signals Constraints In "),
                                  QStringLiteral("Perform Changes In ")};
    // Keeps the bare captions. WizardMainPageChanged appends the target's name to these and not to
    // the caption on display, so the name does not pile up when a page is visited again.
    for (int i = 0; i < 7; ++i)
        FReferenceResourceCaption[i] = captions[i];
    WizardMain->SetPageCaptions(captions);
    WizardMain->SetPageInstructions(
        {QString(), QString(), QString(), QString(), QString(), QString(),
         QStringLiteral("The wizard is now ready to perform its task. Please check the list of actions to be "
                        "performed on the top schematic document and Click Finish to proceed. Ecos will be "
                        "genrated to update the Constraint files.")});
    WizardMain->SetCaptionImages(nullptr);
    WizardMain->SetPageControl(PageControl_Main);
    // NewPage is passed by reference, so the handler can send the wizard to another page, or keep
    // it where it is by putting the old index back.
    WizardMain->OnPageChanging = [this](int OldPage, int& NewPage) {
        WizardMainPageChanging(OldPage, NewPage);
    };
    WizardMain->OnPageChanged = [this](int OldPage, int NewPage) { WizardMainPageChanged(OldPage, NewPage); };
    WizardMain->OnFinshClick = [this] { WizardMainFinshClick(); };
    WizardMain->OnCancelClick = [this] { WizardMainCancelClick(); };
    WizardMain->SetCurrentPage(0);
    WizardMain->UpdateWizard();

    Edit_FPGAProjectReference->OnButtonClick = [this](QObject*) { Edit_FPGAProjectReferenceButtonClick(); };
    // Both unmatched lists share one handler, because the match buttons depend on the two
    // selections together.
    for (QTreeWidget* list : {TreeListUnmatchedReference, TreeListUnmatchedTarget})
        connect(list, &QTreeWidget::itemSelectionChanged, this,
                [this] { TreeListUnmatchedReferenceSelectionChanged(); });
    connect(TreeListMatchedTarget, &QTreeWidget::itemSelectionChanged, this,
            [this] { TreeListMatchedTargetSelectionChanged(); });
    connect(BtnMatchNet_Reference, &QPushButton::clicked, this, [this] { BtnMatchNet_ReferenceClick(); });
    connect(BtnMatchNet_Target, &QPushButton::clicked, this, [this] { BtnMatchNet_TargetClick(); });
    connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
    connect(BtnKeep, &QPushButton::clicked, this, [this] { BtnKeepClick(); });
    connect(BtnRemoveNetMatch, &QPushButton::clicked, this, [this] { BtnRemoveNetMatchClick(); });
    connect(BtnPinAllocationUpdate, &QPushButton::clicked, this, [this] { BtnPinAllocationUpdateClick(); });
    connect(ElectricalConstraintsTreeList, &QTreeWidget::itemSelectionChanged, this,
            [this] { ElectricalConstraintsTreeListSelectionChanged(); });
    connect(BtnConstraintsUpdate, &QPushButton::clicked, this, [this] { BtnConstraintsUpdateClick(); });

    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    TProject* focused = workspace ? ImportProjectOf(workspace->DM_FocusedProject()) : nullptr;
    // A focused project of another kind is not taken. The dialog still opens, and the user is told
    // when trying to leave the welcome page.
    if (ImportIsFPGAProject(focused)) {
        TargetProject = focused;
        LabelWelcome->setText(LabelWelcome->text() + u'\n' + TargetName());
        // The target is compiled and its changed constraints refreshed before anything is matched;
        // ChooseReference takes the same two steps for the reference, so the matcher compares two
        // projects in the same state.
        TargetProject->CompileAndReport();
        TargetProject->RefreshChangedConstraints();
    }
}

TFPGAProjectsSynchronizerForm::~TFPGAProjectsSynchronizerForm() = default;

QString TFPGAProjectsSynchronizerForm::TargetName() const {
    return TargetProject ? TargetProject->GetProjectFileName() : QString();
}

QString TFPGAProjectsSynchronizerForm::ReferenceName() const {
    return ReferenceProject ? ReferenceProject->GetProjectFileName() : QString();
}

// Pads the list with empty captions until the index exists, then replaces the entry: for page 3 on
// an empty list, four are added, indexes 0 to 3. WizardMainPageChanged ends with UpdateWizard,
// which brings the new texts to the screen.
void TFPGAProjectsSynchronizerForm::SetCaption(int Page, const QString& Caption) {
    TStringList& captions = WizardMain->PageCaptions();
    while (captions.Count() <= Page)
        captions.Add(QString());
    captions.Put(Page, Caption);
}

// Pads in the same way as SetCaption, so instructions can be set for a page the list does not
// reach yet.
void TFPGAProjectsSynchronizerForm::SetInstruction(int Page, const QString& Instruction) {
    TStringList& instructions = WizardMain->PageInstructions();
    while (instructions.Count() <= Page)
        instructions.Add(QString());
    instructions.Put(Page, Instruction);
}

// With one configuration on each side there is nothing to choose, and the configurations page is
// skipped going forward and going back. False while either project is unset.
bool TFPGAProjectsSynchronizerForm::BothSingleConfiguration() const {
    return ReferenceProject && TargetProject && ReferenceProject->GetConfigurationCount() == 1 &&
           TargetProject->GetConfigurationCount() == 1;
}

namespace {

// Every compatible pair of the two projects' configurations, reference first.
std::vector<std::pair<TConfiguration*, TConfiguration*>> ImportCompatiblePairs(TProject* Reference,
                                                                               TProject* Target) {
    std::vector<std::pair<TConfiguration*, TConfiguration*>> pairs;
    if (!Reference || !Target) return pairs;
    // Without a device manager compatibility cannot be asked, and each combination is accepted:
    // two reference and three target configurations then give six pairs. With one, a pair needs
    // devices that it reports as pin compatible.
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    for (int32_t r = 0; r < Reference->GetConfigurationCount(); ++r)
        for (int32_t t = 0; t < Target->GetConfigurationCount(); ++t) {
            TConfiguration* reference = Reference->GetConfiguration(r);
            TConfiguration* target = Target->GetConfiguration(t);
            if (!manager || manager->AreDevicesPinCompatible(reference->GetTargetDeviceName(),
                                                             target->GetTargetDeviceName()))
                pairs.emplace_back(reference, target);
        }
    return pairs;
}

} // namespace

// Asks the host for a file through one parameter string that carries the request out and the
// answer back.
void TFPGAProjectsSynchronizerForm::Edit_FPGAProjectReferenceButtonClick() {
    constexpr int32_t cSize = 65535;
    // make_unique zero-fills the array, so the buffer starts as an empty string to which the
    // parameters can be added.
    auto buffer = std::make_unique<char[]>(cSize);
    char* p = buffer.get();
    SetState_Parameter(p, cSize, QStringLiteral("Dialog"), QStringLiteral("DDBBrowser"));
    SetState_Parameter(p, cSize, QStringLiteral("Prompt"), QStringLiteral("Choose FPGA Project"));
    SetState_Parameter(p, cSize, QStringLiteral("FileType1"), QStringLiteral("FPGA Projects (*.PrjFpg)"));
    SetState_Parameter(p, cSize, QStringLiteral("FileType2"), QStringLiteral("All files (*.*)"));
    SendProcessMessage(QStringLiteral("Client:RunCommonDialog"), p, cSize, nullptr);
    QString result, path;
    // A missing Result means that nobody handled the message, which is different from the user
    // cancelling.
    if (!GetState_ParameterValue(p, QStringLiteral("Result"), result)) {
        // A host without the design database browser answers nothing: the desktop's file
        // dialog chooses the project file instead.
        Edit_FPGAProjectReference->setText(RunOpenFileDialog(
            QStringLiteral("Choose FPGA Project"),
            QStringLiteral("FPGA Projects (*.PrjFpg)|*.PrjFpg|All files (*.*)|*.*"), 1,
            QFileInfo(Edit_FPGAProjectReference->text()).path()));
        return;
    }
    // An answer other than True, or one without a path, empties the field, so cancelling here also
    // drops a path entered earlier.
    if (result.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 &&
        GetState_ParameterValue(p, QStringLiteral("Path"), path))
        Edit_FPGAProjectReference->setText(path);
    else
        Edit_FPGAProjectReference->setText(QString());
}

// Turns the entered path into ReferenceProject and checks that the import can work at all. The
// member is cleared first and set again only for an FPGA project, so after a failure it is null
// and no earlier choice lingers.
bool TFPGAProjectsSynchronizerForm::ChooseReference() {
    ReferenceProject = nullptr;
    const QString path = Edit_FPGAProjectReference->text().trimmed();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (workspace && !path.isEmpty()) {
        // A project already in the workspace is used as it is; opening is tried only when the path
        // is not found there.
        InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
        if (!project) project = workspace->DM_OpenProject(path, false);
        TProject* model = ImportProjectOf(project);
        if (ImportIsFPGAProject(model)) ReferenceProject = model;
    }
    if (!ReferenceProject) {
        ShowInfo(cSelectValidFPGAProject);
        return false;
    }
    ReferenceProject->CompileAndReport();
    ReferenceProject->RefreshChangedConstraints();
    // This check comes after compiling. One compatible pair of configurations is enough to pass;
    // which pair is used is settled on the configurations page, or by there being just one on each
    // side.
    if (ImportCompatiblePairs(ReferenceProject, TargetProject).empty()) {
        ShowInfo(cSelectCompatibleProjects);
        ReferenceProject = nullptr;
        return false;
    }
    return true;
}

// Guards the steps between pages before they happen. Writing OldPage to NewPage keeps the wizard
// in place, and writing another index makes it skip a page.
void TFPGAProjectsSynchronizerForm::WizardMainPageChanging(int OldPage, int& NewPage) {
    // Without a target nothing can be imported, so the dialog is closed as cancelled instead of
    // letting the user go on.
    if (OldPage == ePageWelcome && NewPage == ePageProject && !TargetProject) {
        ShowInfo(cNotFPGAProjectTarget);
        NewPage = OldPage;
        done(mrCancel);
        return;
    }
    if (OldPage == ePageProject && NewPage == ePageConfigurations) {
        if (!ChooseReference()) {
            NewPage = OldPage;
            return;
        }
        // The jump means that the signals page may be entered straight from the project page;
        // WizardMainPageChanged accepts both origins and MatchSignals is told which one it was.
        if (BothSingleConfiguration()) {
            NewPage = ePageSignals;
        } else {
            SetInstruction(
                ePageConfigurations,
                QStringLiteral("Several compatible configurations have been found in  ") + TargetName() +
                    QStringLiteral(" and ") + ReferenceName() +
                    QStringLiteral(". Please select the configurations to be used during the importing "
                                   "process"));
        }
        return;
    }
    // The same skip on the way back. Without it the user would land on a configurations page that
    // was never filled.
    if (OldPage == ePageSignals && NewPage == ePageConfigurations && BothSingleConfiguration()) {
        NewPage = ePageProject;
        return;
    }
    // Applies only going forward, so the user can still return to the signals page with pins
    // unresolved.
    if (OldPage == ePagePins && NewPage == ePageElectrical && BtnPinAllocationUpdate->isEnabled()) {
        ShowInfo(cMatchAllPins);
        NewPage = OldPage;
    }
}

// Prepares a page after the switch. The tests on OldPage make the work happen only when moving
// forward, so going back from the pin page leaves the matches and decisions as they were.
void TFPGAProjectsSynchronizerForm::WizardMainPageChanged(int OldPage, int NewPage) {
    if (NewPage == ePageProject || NewPage >= ePageSignals)
        SetCaption(NewPage, FReferenceResourceCaption[NewPage] + u' ' + TargetName());
    switch (NewPage) {
    case ePageProject:
        SetInstruction(ePageProject,
                       QStringLiteral("Design changes will be imported in ") + TargetName() +
                           QStringLiteral(". Please use this page to choose the FPGA project you "
                                          "wish to import these changes from."));
        break;
    case ePageConfigurations:
        if (OldPage == ePageProject) FillConfigurationLists();
        break;
    case ePageSignals:
        if (OldPage == ePageProject || OldPage == ePageConfigurations) {
            SetInstruction(ePageSignals, QStringLiteral("Please match the signals names between ") +
                                             ReferenceName() + QStringLiteral(" and ") + TargetName());
            // The argument tells whether the user chose the configurations; coming from the
            // project page, the first one of each project is used.
            MatchSignals(OldPage == ePageConfigurations);
        }
        break;
    case ePagePins:
        if (OldPage == ePageSignals) {
            // Signals still unmatched in the target list become removals here. The mark is not
            // final: going back and pressing Keep overwrites it with eMatch_Keep.
            for (int i = 0; i < TreeListUnmatchedTarget->topLevelItemCount(); ++i)
                if (TMatchedConstraintGroup* row = RowOf(TreeListUnmatchedTarget->topLevelItem(i)))
                    row->MatchState = eMatch_Remove;
            // Has to run before the page is filled, since FillPinPage and the test below read the
            // PinNum values and markers it leaves in the rows.
            Matcher->ComparePinAllocations();
            FillPinPage();
            // Chooses the wording only. Whether the user may go on is decided in FillPinPage,
            // which also counts signals that have no pin at all.
            const bool differs =
                std::any_of(Matcher->Groups.begin(), Matcher->Groups.end(), [](const auto& Row) {
                    return Row->RefGroup && Row->TargetGroup && !IsBusName(Row->Id) &&
                           IsMarker(Row->PinNum, cUnmatchedPinNum);
                });
            SetInstruction(
                ePagePins,
                QStringLiteral("Pins allocations for ") + ReferenceName() + QStringLiteral(" and ") +
                    TargetName() +
                    (differs ? QStringLiteral(" differ for some signals. Please use the Update button to "
                                              "update them.")
                             : QStringLiteral(" match. Please verify they are correct and click Next to "
                                              "continue. ")));
        }
        break;
    case ePageElectrical:
        if (OldPage == ePagePins) {
            SetInstruction(
                ePageElectrical,
                QStringLiteral("Update signals electrical constraints in ") + TargetName() +
                    QStringLiteral(" by selecting the appropriate signal(s) and using the Update button"));
            // Puts the common values or the markers into the electrical fields, which
            // FillElectricalPage then reads; the order cannot be swapped.
            Matcher->CompareElectricalConstraints();
            FillElectricalPage();
        }
        break;
    default:
        break;
    }
    // Comes last, so that the captions and instructions set above are the ones displayed.
    WizardMain->UpdateWizard();
}

void TFPGAProjectsSynchronizerForm::WizardMainCancelClick() {
    done(mrCancel);
}

// Closes with mrOk and changes nothing itself; ShowFPGAProjectsSynchronizer calls Perform when it
// sees that result.
void TFPGAProjectsSynchronizerForm::WizardMainFinshClick() {
    done(mrOk);
}

// Offers only configurations that occur in at least one compatible pair. A name is listed once
// however many pairs it is in, ignoring case: the pairs A-X and A-Y give A on the left, X and Y on
// the right.
void TFPGAProjectsSynchronizerForm::FillConfigurationLists() {
    LabelChooseConfigReference->setText(QStringLiteral("Available Configurations for ") + ReferenceName());
    LabelChooseConfigTarget->setText(QStringLiteral("Available Configurations for ") + TargetName());
    QStringList references, targets;
    for (const auto& [reference, target] : ImportCompatiblePairs(ReferenceProject, TargetProject)) {
        if (!references.contains(reference->Name, Qt::CaseInsensitive)) references << reference->Name;
        if (!targets.contains(target->Name, Qt::CaseInsensitive)) targets << target->Name;
    }
    const auto fill = [](QListWidget* List, QStringList Names) {
        Names.sort(Qt::CaseInsensitive);
        List->clear();
        List->addItems(Names);
        // Preselects the first name, so MatchSignals finds a current item even if the user goes
        // straight on.
        if (List->count() > 0) List->setCurrentRow(0);
    };
    fill(ListBoxConfigurationsReference, references);
    fill(ListBoxConfigurationsTarget, targets);
}

// Settles the two configurations and matches afresh, so decisions from an earlier pass through the
// signals page are given up.
void TFPGAProjectsSynchronizerForm::MatchSignals(bool FromConfigurationPage) {
    if (FromConfigurationPage) {
        const auto selected = [](QListWidget* List) {
            return List->currentItem() ? List->currentItem()->text() : QString();
        };
        ReferenceConfiguration =
            ReferenceProject->FindConfigurationByName(selected(ListBoxConfigurationsReference));
        TargetConfiguration = TargetProject->FindConfigurationByName(selected(ListBoxConfigurationsTarget));
    } else {
        // A project without configurations gives null here; Perform returns early when the
        // target's is null.
        ReferenceConfiguration =
            ReferenceProject->GetConfigurationCount() > 0 ? ReferenceProject->GetConfiguration(0) : nullptr;
        TargetConfiguration =
            TargetProject->GetConfigurationCount() > 0 ? TargetProject->GetConfiguration(0) : nullptr;
    }
    // The lists hold the old rows until they are refilled.
    TreeListUnmatchedReference->clear();
    TreeListUnmatchedTarget->clear();
    TreeListMatchedTarget->clear();
    Matcher->Match(ReferenceProject, TargetProject, ReferenceConfiguration, TargetConfiguration);
    LabelReferenceNamesHelp->setText(ReferenceName());
    LabelTargetNamesHelp->setText(TargetName());
    LabelMatchedNamesHelp->setText(TargetName());
    FillSignalLists();
}

// Rebuilds the three lists from the matcher's rows. A row goes to the list of the one side it has,
// or to the matched list when both sides are present.
void TFPGAProjectsSynchronizerForm::FillSignalLists() {
    TreeListUnmatchedReference->clear();
    TreeListUnmatchedTarget->clear();
    TreeListMatchedTarget->clear();
    for (const auto& row : Matcher->Groups) {
        const bool reference = ImportUsable(row->RefPort), target = ImportUsable(row->TargetPort);
        // The test is for no target port at all, not for an unusable one. A row with a usable port
        // on one side and an inferred port on the other therefore appears in none of the lists.
        if (reference && !row->TargetPort)
            ImportAddRow(TreeListUnmatchedReference, {row->RefPort->Id}, row.get());
        else if (target && !row->RefPort)
            ImportAddRow(TreeListUnmatchedTarget, {row->TargetPort->Id}, row.get());
        else if (reference && target)
            ImportAddRow(TreeListMatchedTarget, {row->Id}, row.get());
    }
    UpdateButtons();
}

// Sets the buttons from the current selections and is called after each change to the lists. It
// ends by updating the matched list's Remove button, so a single call covers all five.
void TFPGAProjectsSynchronizerForm::UpdateButtons() {
    const std::vector<TMatchedConstraintGroup*> references = ImportSelectedRows(TreeListUnmatchedReference);
    const std::vector<TMatchedConstraintGroup*> targets = ImportSelectedRows(TreeListUnmatchedTarget);
    // The hint is dropped with the enabling, so a disabled button never names a signal that is no
    // longer selected.
    const auto set = [](QPushButton* Button, bool Enabled, const QString& Hint) {
        Button->setEnabled(Enabled);
        Button->setToolTip(Enabled ? Hint : QString());
    };
    set(BtnAdd, !references.empty(),
        references.size() == 1 ? QStringLiteral("Add ") + ImportPortName(references[0]->RefPort)
                               : QStringLiteral("Add Selected Signals"));
    set(BtnKeep, !targets.empty(),
        targets.size() == 1 ? QStringLiteral("Keep ") + ImportPortName(targets[0]->TargetPort)
                            : QStringLiteral("Keep Selected Signals"));
    // Pairing joins one signal to one signal, so two selected on either side disable both match
    // buttons. Their hints end in the name of the project whose row is kept.
    const bool pair = references.size() == 1 && targets.size() == 1;
    set(BtnMatchNet_Reference, pair,
        ReferenceName() + QStringLiteral(" + ") + TargetName() + QStringLiteral(" -> ") + ReferenceName());
    set(BtnMatchNet_Target, pair,
        TargetName() + QStringLiteral(" + ") + ReferenceName() + QStringLiteral(" -> ") + TargetName());
    TreeListMatchedTargetSelectionChanged();
}

void TFPGAProjectsSynchronizerForm::TreeListUnmatchedReferenceSelectionChanged() {
    UpdateButtons();
}

void TFPGAProjectsSynchronizerForm::TreeListMatchedTargetSelectionChanged() {
    const std::vector<TMatchedConstraintGroup*> matched = ImportSelectedRows(TreeListMatchedTarget);
    BtnRemoveNetMatch->setEnabled(!matched.empty());
    BtnRemoveNetMatch->setToolTip(matched.empty()       ? QString()
                                  : matched.size() == 1 ? QStringLiteral("Remove ") + matched[0]->Id
                                                        : QStringLiteral("Remove Selected Signals"));
}

// Joins the selected reference and target signals into one row. ToReference decides which of the
// two rows survives and is passed on to Absorb; the other row leaves the matcher.
void TFPGAProjectsSynchronizerForm::Match(bool ToReference) {
    const std::vector<TMatchedConstraintGroup*> references = ImportSelectedRows(TreeListUnmatchedReference);
    const std::vector<TMatchedConstraintGroup*> targets = ImportSelectedRows(TreeListUnmatchedTarget);
    if (references.size() != 1 || targets.size() != 1) return;
    TMatchedConstraintGroup* reference = references[0];
    TMatchedConstraintGroup* target = targets[0];
    // Each row must hold just its own side. A row that already has both ports would lose one of
    // them by being joined again.
    if (!reference->RefPort || reference->TargetPort || !target->TargetPort || target->RefPort) return;
    // Checked before anything is altered, so a refusal leaves both rows, the lists and the
    // selection as they were.
    if (!ImportSameWidth(reference->RefPort->Id, target->TargetPort->Id)) {
        ShowInfo(cWidthDiffers);
        return;
    }
    TMatchedConstraintGroup* keep = ToReference ? reference : target;
    TMatchedConstraintGroup* absorbed = ToReference ? target : reference;
    TConstraintGroupsMatcher::Absorb(*keep, *absorbed, ToReference);
    // The members of a bus follow the decision made for the bus itself, in the same direction.
    if (ToReference)
        Matcher->MatchBusMembersToReference(*keep);
    else
        Matcher->MatchBusMembersToTarget(*keep);
    // Both items go before the absorbed row is removed, because they store raw pointers and a
    // selection change makes UpdateButtons read through them. The surviving row gets a new item in
    // the matched list.
    ImportDeleteSelected(TreeListUnmatchedReference);
    ImportDeleteSelected(TreeListUnmatchedTarget);
    Matcher->Remove(absorbed);
    ImportAddRow(TreeListMatchedTarget, {keep->Id}, keep);
    UpdateButtons();
}

void TFPGAProjectsSynchronizerForm::BtnMatchNet_ReferenceClick() {
    Match(true);
}

void TFPGAProjectsSynchronizerForm::BtnMatchNet_TargetClick() {
    Match(false);
}

// Decides that the selected reference signals are to be created in the target. The row itself
// stays in the matcher and just changes list, now carrying eMatch_Add, which the pin update, the
// electrical page and AddTopSheetChanges look for.
void TFPGAProjectsSynchronizerForm::BtnAddClick() {
    for (TMatchedConstraintGroup* row : ImportSelectedRows(TreeListUnmatchedReference)) {
        if (row->TargetPort || !row->RefPort) continue;
        row->Kind = QStringLiteral("Port");
        row->Id = row->RefPort->Id;
        row->MatchState = eMatch_Add;
        ImportAddRow(TreeListMatchedTarget, {row->Id}, row);
        // Marks the bus's members along with it, since the pin page skips the bus row and deals
        // with single signals.
        Matcher->MarkAddedBusMembers(*row);
    }
    ImportDeleteSelected(TreeListUnmatchedReference);
    UpdateButtons();
}

// The counterpart of adding: the selected target signals stay although the reference lacks them.
// Taking them off this list also keeps them from being marked for removal when the pin page is
// entered.
void TFPGAProjectsSynchronizerForm::BtnKeepClick() {
    for (TMatchedConstraintGroup* row : ImportSelectedRows(TreeListUnmatchedTarget)) {
        if (row->RefPort || !row->TargetPort) continue;
        row->Kind = QStringLiteral("Port");
        row->Id = row->TargetPort->Id;
        row->MatchState = eMatch_Keep;
        ImportAddRow(TreeListMatchedTarget, {row->Id}, row);
        Matcher->MarkKeptBusMembers(*row);
    }
    ImportDeleteSelected(TreeListUnmatchedTarget);
    UpdateButtons();
}

// Undoes a decision by splitting the row into its sides. A pair gives back two rows, one for each
// unmatched list; an added or a kept signal gives back one.
void TFPGAProjectsSynchronizerForm::BtnRemoveNetMatchClick() {
    for (TMatchedConstraintGroup* row : ImportSelectedRows(TreeListMatchedTarget)) {
        if (row->RefPort) {
            // A new row is made instead of clearing the old one, so the match state and any pin or
            // electrical values chosen for it are left behind; the port and its constraint group
            // are all that is carried over.
            auto split = std::make_unique<TMatchedConstraintGroup>(row->RefPort, nullptr);
            split->RefGroup = row->RefGroup;
            // The row has been moved into the matcher, so it is reached through the returned
            // pointer from here on. The matcher holds rows by pointer, and adding one does not
            // move those still waiting in this loop.
            TMatchedConstraintGroup* added = Matcher->Append(std::move(split));
            ImportAddRow(TreeListUnmatchedReference, {added->RefPort->Id}, added);
        }
        if (row->TargetPort) {
            auto split = std::make_unique<TMatchedConstraintGroup>(nullptr, row->TargetPort);
            split->TargetGroup = row->TargetGroup;
            TMatchedConstraintGroup* added = Matcher->Append(std::move(split));
            ImportAddRow(TreeListUnmatchedTarget, {added->TargetPort->Id}, added);
        }
        // Needs the row to find the members, so it comes before the row is removed.
        Matcher->UnmatchBusMembers(*row);
        // The list row goes before the row it holds.
        for (int i = 0; i < TreeListMatchedTarget->topLevelItemCount(); ++i)
            if (RowOf(TreeListMatchedTarget->topLevelItem(i)) == row)
                delete TreeListMatchedTarget->takeTopLevelItem(i);
        Matcher->Remove(row);
    }
    UpdateButtons();
}

// Lists the single signals with their pins and decides whether the page may be left. Called on
// entering the page and again after an update, so the button's state follows the rows.
void TFPGAProjectsSynchronizerForm::FillPinPage() {
    PinAllocationTreeList->clear();
    PinAllocationTreeList->headerItem()->setText(1, ReferenceName());
    PinAllocationTreeList->headerItem()->setText(2, TargetName());
    QTreeWidgetItem* firstDiffering = nullptr;
    bool blocking = false;
    for (const auto& row : Matcher->Groups) {
        const TImportPinRow pin = ImportPinRowOf(*row);
        if (!pin.Shown) continue;
        // An undecided row is named after its port, the reference one if there is one.
        QTreeWidgetItem* item = ImportAddRow(
            PinAllocationTreeList,
            {row->IsDecided() ? row->Id : ImportPortName(row->RefPort ? row->RefPort : row->TargetPort),
             pin.Reference, pin.Target},
            row.get());
        // Only conflicting pins are coloured. A signal with an empty pin stays uncoloured, though
        // it counts as differing below.
        if (IsMarker(row->PinNum, cUnmatchedPinNum)) ImportPaintCells(item, 1, 2);
        if (!pin.Differs) continue;
        if (!firstDiffering) firstDiffering = item;
        // A kept signal writes nothing, so its missing pin holds nothing up.
        if (row->MatchState != eMatch_Keep) blocking = true;
    }
    // Brings the user to the first signal that needs attention.
    if (firstDiffering) PinAllocationTreeList->setCurrentItem(firstDiffering);
    // Enabled means that something is unresolved, which also holds back Next.
    BtnPinAllocationUpdate->setEnabled(blocking);
    BtnPinAllocationUpdate->setText(QStringLiteral("Update ") +
                                    (TargetConfiguration ? TargetConfiguration->Name : QString()));
}

// Finds a pin for a signal to which the reference gives none. It takes the first free I/O pin of
// the reference configuration's device, adds it to Used and returns it, or returns an empty string
// when there is no device information or no pin left.
QString TFPGAProjectsSynchronizerForm::FreePin(std::vector<QString>& Used) const {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    QString deviceName;
    // The device name comes from the first constraint group of kind "Part"; the loop condition
    // also copes with a null configuration, which leaves the name empty.
    for (int32_t i = 0; ReferenceConfiguration && i < ReferenceConfiguration->GetConstraintGroupCount(); ++i)
        if (TConstraintGroup* group = ReferenceConfiguration->GetConstraintGroup(i);
            group && SameText(group->GetTargetKindString(), QStringLiteral("Part"))) {
            deviceName = group->TargetId;
            break;
        }
    const InterfacePtr<IDeviceInformation> device =
        manager && !deviceName.isEmpty() ? manager->GetDeviceInformation(deviceName) : nullptr;
    if (!device) return QString();
    const auto isUsed = [&Used](const QString& Pin) {
        return std::any_of(Used.begin(), Used.end(), [&Pin](const QString& U) { return SameText(U, Pin); });
    };
    // When the device's own numbering cannot be applied and throws, the plain pin number is used,
    // so one such pin does not end the search.
    const auto numberOf = [&device](IDevicePin& Pin) {
        try {
            return GetFPGAPinNumber(Pin.GetPinNumber(), device.Get());
        } catch (const Exception&) {
            return Pin.GetPinNumber();
        }
    };
    // Two passes, so special pins are a last resort. With A1 special, A2 used and A3 free, the
    // first call returns A3; the next finds nothing in its first pass and returns A1 in the
    // second.
    for (bool avoidSpecial : {true, false})
        for (int32_t i = 0; i < device->GetDevicePinCount(); ++i) {
            const InterfacePtr<IDevicePin> pin = device->GetDevicePin(i);
            if (!pin || !pin->GetIsIOPin() || (avoidSpecial && pin->GetIsSpecialPin())) continue;
            const QString number = numberOf(*pin);
            if (isUsed(number)) continue;
            // Recorded at once, so the next signal in the same update is not given this pin again.
            Used.push_back(number);
            return number;
        }
    return QString();
}

// Fills in the pins of added signals and of pairs whose pins conflict. The reference wins: with P4
// there and P9 in the target, the row gets P4. A free pin is looked for only when the reference
// has none.
void TFPGAProjectsSynchronizerForm::BtnPinAllocationUpdateClick() {
    std::vector<QString> used;
    // Collects the pins the reference gives to its single signals before any are handed out,
    // including those further down the list; otherwise a free pin could be one that a later row
    // brings with it.
    for (const auto& row : Matcher->Groups)
        if (row->RefPort && !IsBusName(row->RefPort->Id))
            if (const QString pin = GetConstraintGroupValue(row->RefGroup, cFPGA_PINNUM); !pin.isEmpty())
                used.push_back(pin);
    for (const auto& row : Matcher->Groups) {
        if (IsBusName(row->Id)) continue;
        const bool added = row->MatchState == eMatch_Add;
        // A pair without the marker is skipped, so pins that already agree are not marked for
        // writing.
        const bool paired = (row->MatchState == eMatch_ByName || row->MatchState == eMatch_ByUser) &&
                            IsMarker(row->PinNum, cUnmatchedPinNum);
        if (!added && !paired) continue;
        QString pin = GetConstraintGroupValue(row->RefGroup, cFPGA_PINNUM);
        if (pin.isEmpty()) pin = FreePin(used);
        if (pin.isEmpty()) {
            // Stops at the first signal that cannot be served. Rows handled before it keep their
            // new pins, and the refill below shows them.
            ShowError(QStringLiteral("No free I/O pins to assign to signal ") + ImportPortName(row->RefPort) +
                      u'.');
            break;
        }
        row->PinNum = pin;
        // Replacing the marker with a pin settles the row for display; the state marks the pin as
        // a value to write.
        row->PinState = eValue_Write;
    }
    // Works out the differing rows again, and with them whether the button stays enabled and Next
    // is held back.
    FillPinPage();
}

// Shows the three electrical values side by side for the signals that ImportShownOnElectricalPage
// lets through.
void TFPGAProjectsSynchronizerForm::FillElectricalPage() {
    ElectricalConstraintsTreeList->clear();
    QTreeWidgetItem* header = ElectricalConstraintsTreeList->headerItem();
    const char* const bands[] = {"IO Standard", "Slew Rate", "Drive Strength"};
    for (int b = 0; b < 3; ++b) {
        // Band b takes columns 1 + 2b and 2 + 2b: 1 and 2, 3 and 4, 5 and 6. The line break puts
        // the project's name under the value's name.
        header->setText(1 + 2 * b, QLatin1String(bands[b]) + u'\n' + ReferenceName());
        header->setText(2 + 2 * b, QLatin1String(bands[b]) + u'\n' + TargetName());
    }
    QTreeWidgetItem* firstDiffering = nullptr;
    for (const auto& row : Matcher->Groups) {
        if (!ImportShownOnElectricalPage(*row)) continue;
        // An undecided row gets this far only with both ports present, so the reference port is
        // there to name it.
        QStringList texts{row->IsDecided() ? row->Id : ImportPortName(row->RefPort)};
        std::vector<int> differing;
        for (int f = 0; f < 3; ++f) {
            const TImportElectricalField& field = cImportElectricalFields[f];
            const QString& value = (*row).*field.Value;
            // The marker is not a text for the user, so each side's own value is read from its
            // group instead. Without it both sides share one value, which is written twice.
            if (IsMarker(value, *field.Marker)) {
                texts << GetConstraintGroupValue(row->RefGroup, *field.Key)
                      << GetConstraintGroupValue(row->TargetGroup, *field.Key);
                differing.push_back(f);
            } else {
                texts << value << value;
            }
        }
        QTreeWidgetItem* item = ImportAddRow(ElectricalConstraintsTreeList, texts, row.get());
        // The cells can be painted only once the item exists, which is why the differing fields
        // were collected first. Field 1, the slew rate, paints columns 3 and 4.
        for (int f : differing)
            ImportPaintCells(item, 1 + 2 * f, 2 + 2 * f);
        if (!differing.empty() && !firstDiffering) firstDiffering = item;
    }
    // Clearing the list also dropped the selection, so the button has nothing to act on until the
    // user selects a row.
    BtnConstraintsUpdate->setText(QString());
    BtnConstraintsUpdate->setEnabled(false);
    // Makes the row current without selecting it: NoUpdate leaves the selection empty, in keeping
    // with the disabled button, and the choice of what to update stays with the user.
    if (firstDiffering)
        ElectricalConstraintsTreeList->setCurrentItem(firstDiffering, 0, QItemSelectionModel::NoUpdate);
}

// Counts only the selected rows that differ. With three selected and one of them differing, the
// button names that one signal; with two or more differing it uses the general text.
void TFPGAProjectsSynchronizerForm::ElectricalConstraintsTreeListSelectionChanged() {
    std::vector<TMatchedConstraintGroup*> differing;
    for (TMatchedConstraintGroup* row : ImportSelectedRows(ElectricalConstraintsTreeList))
        if (ImportDiffersElectrically(*row)) differing.push_back(row);
    const QString configuration = TargetConfiguration ? TargetConfiguration->Name : QString();
    BtnConstraintsUpdate->setEnabled(!differing.empty());
    if (differing.size() == 1)
        BtnConstraintsUpdate->setText(QStringLiteral("Update ") + differing[0]->Id +
                                      QStringLiteral(" constraints in ") + configuration);
    else if (differing.size() > 1)
        BtnConstraintsUpdate->setText(QStringLiteral("Update <..> constraints in ") + configuration);
}

// Takes the reference's value for the fields that differ in the selected rows and marks them to be
// written. Fields that agree keep their value and state, and rows not selected keep their
// differences, which do not hold back Next.
void TFPGAProjectsSynchronizerForm::BtnConstraintsUpdateClick() {
    for (TMatchedConstraintGroup* row : ImportSelectedRows(ElectricalConstraintsTreeList))
        for (const TImportElectricalField& field : cImportElectricalFields)
            if (IsMarker((*row).*field.Value, *field.Marker)) {
                (*row).*field.Value = GetConstraintGroupValue(row->RefGroup, *field.Key);
                (*row).*field.State = eValue_Write;
            }
    // With the markers gone, the updated fields now show one value on both sides, uncoloured.
    FillElectricalPage();
}

// Turns the decided rows into schematic changes: a rename for a user's pair whose target port has
// another name than the row, a new port on the top sheet for an added signal, and a removal for a
// dropped one. Kept signals and pairs found by name change nothing here. The changes are only
// registered with the manager, and Created takes ownership of the objects made for them.
void AddTopSheetChanges(const TConstraintGroupsMatcher& Matcher, TChangeManager& Manager,
                        TSourceDocument* TopDocument, int32_t SheetHeight,
                        std::vector<std::unique_ptr<TConnective>>& Created) {
    int32_t x = 20, y = 20;
    for (const auto& row : Matcher.Groups) {
        if (row->MatchState == eMatch_ByUser && ImportUsable(row->TargetPort) &&
            !SameText(row->TargetPort->Id, row->Id)) {
            // The port itself is not altered. A copy carries the new name, and the manager is
            // given the old and the new object to describe the change.
            std::unique_ptr<TNetItem> renamed = row->TargetPort->Clone(row->TargetPort->OwnerDocument);
            renamed->Id = row->Id;
            Manager.ChangeObjectModification(row->TargetPort->OwnerDocument, eModification_ChangePortName,
                                             row->TargetPort, renamed.get());
            Created.push_back(std::move(renamed));
        } else if (row->MatchState == eMatch_Add && ImportUsable(row->RefPort) && TopDocument) {
            // New ports are stacked in columns, 20 apart and 140 from column to column. On a sheet
            // 100 high the limit is 80: the first two go to (20, 40) and (20, 60), the third
            // reaches 80 and so moves to (160, 20).
            y += 20;
            if (y >= SheetHeight - 20) {
                x += 140;
                y = 20;
            }
            auto port = std::make_unique<TNetItem>(TopDocument, eIdPort, row->RefPort->Id);
            port->Electrical = row->RefPort->Electrical;
            port->LocationX = x;
            port->LocationY = y;
            Manager.AddObjectModification(TopDocument, port.get());
            Created.push_back(std::move(port));
        } else if (row->MatchState == eMatch_Remove && ImportUsable(row->TargetPort)) {
            Manager.RemoveObjectModification(row->TargetPort->OwnerDocument, row->TargetPort);
        }
    }
}

// Carries out the decisions after the dialog was closed with Finish. Constraint changes and sheet
// changes go through the one change manager of mappings, so they are committed together.
void TFPGAProjectsSynchronizerForm::Perform() {
    if (!TargetProject || !TargetConfiguration) return;
    // The configuration must still be found by name in the target project; if it is not, nothing
    // is changed.
    TConfiguration* configuration = TargetProject->FindConfigurationByName(TargetConfiguration->Name);
    if (!configuration) return;
    TPortPinMappings mappings(TargetProject, configuration, nullptr);
    // Opens the set of changes that CommitChanges closes; both kinds of change have to be
    // registered between the two calls.
    mappings.BeginChanges();
    // Holds the copied and new ports, which the change manager was given as plain pointers. It
    // must therefore outlive the CommitChanges call.
    std::vector<std::unique_ptr<TConnective>> created;
    Matcher->ApplyToMappings(mappings);
    TSourceDocument* top = TargetProject->TopLevelLogicalDocument;
    // The schematic part needs the server, a top document and that document as an open sheet. If
    // one of them is lacking it is left out, and the constraint changes are still committed.
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    const InterfacePtr<ISch_Document> document =
        server && top ? server->GetSchDocumentByPath(top->FullPath()) : nullptr;
    const InterfacePtr<ISch_Sheet> sheet = QueryInterfacePtr<ISch_Sheet>(document.Get());
    if (sheet && mappings.GetChangeManager()) {
        int32_t height = 0;
        // The height at which a column of new ports ends: the sheet's own size if it is a custom
        // one, otherwise the height that the preferences give for its standard style.
        if (sheet->GetState_UseCustomSheet()) {
            height = sheet->GetState_CustomY();
        } else if (const InterfacePtr<ISch_Preferences> preferences = server->GetState_SchPreferences()) {
            height = preferences->Get_SheetStyle_YSize(sheet->GetState_SheetStyle());
        }
        AddTopSheetChanges(*Matcher, *mappings.GetChangeManager(), top, height, created);
    }
    mappings.CommitChanges(checkQuiet->isChecked(), true);
}

// Does nothing without a workspace. The form is a local object that outlives its modal run, so
// Perform can still read the rows and the quiet check box after the window has closed; a cancelled
// dialog leaves both projects' documents without any of the planned changes.
void ShowFPGAProjectsSynchronizer() {
    if (!GetWorkspace()) return;
    TFPGAProjectsSynchronizerForm form(nullptr);
    if (form.ShowModal() == mrOk) form.Perform();
}

} // namespace atlasdesk
