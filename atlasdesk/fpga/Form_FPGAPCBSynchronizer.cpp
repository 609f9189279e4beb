/*
 * Compares the ports of an FPGA project with the pins of its component on the board side, and lets
 * the user settle the differences in a modal dialog. Mappings supplies the matched and unmatched
 * signals; list rows show them as text and carry raw pointers to ports, pin pairs and planned
 * actions, of which PinPairs and Actions own the latter two. Moving a leftover to the to-do list
 * only plans work: an export writes the plan into the projects as to-do items, and no net or port
 * is changed by it. The update buttons instead act on the matched signals through Mappings, and
 * success closes the dialog. FillLists must run before the dialog is shown, because the
 * constructor leaves the lists empty.
 */
#include "atlasdesk/fpga/Form_FPGAPCBSynchronizer.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/fpga/ComponentLinks.h"
#include "atlasdesk/fpga/PCBProjectGenerator.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/fpga/ProjectGenerator.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectToDo.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/plugin/todo/Rt_ToDoEdit.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// For display only. Names are compared through Port->Id and PairBaseName, which lack this suffix,
// so it must not find its way into either.
const QString cDifferential = QStringLiteral(" (Differential)");
// Role under which column 0 of a row keeps its object as a void pointer. The list decides the
// type: a port in listUnmatchedFPGA, a TPinPair in listUnmatchedPCB, a TActionItem in listToDo.
// Reading it back as another type is undefined behaviour.
constexpr int cDataRole = Qt::UserRole + 1;
constexpr int cPCBImage = 1;
constexpr int cFPGAImage = 17;

// The owner is passed as the Qt parent, which deletes the widget, so the form can keep plain
// pointers to its lists and buttons.
QTreeWidget* List(QWidget* Owner, const char* Name, const QStringList& Columns) {
    auto* list = new QTreeWidget(Owner);
    list->setObjectName(QLatin1String(Name));
    list->setHeaderLabels(Columns);
    list->setRootIsDecorated(false);
    list->header()->setStretchLastSection(true);
    return list;
}

QPushButton* Button(QWidget* Owner, const char* Name, const QString& Caption) {
    auto* button = new QPushButton(Caption, Owner);
    button->setObjectName(QLatin1String(Name));
    return button;
}

// The logical net wins and the physical net is the fallback. A null pin, or a pin on neither,
// gives an empty name, so callers may pass a pair's pin unchecked.
QString NetName(const TNetItem* Pin) {
    const TNet* net = Pin ? (Pin->OwnerNetLogical ? Pin->OwnerNetLogical : Pin->OwnerNetPhysical) : nullptr;
    return net ? net->GetFullNetName() : QString();
}

// Colours two cells of a row alike, so that a disagreement shows on both the FPGA and the PCB
// value.
void Paint(QTreeWidgetItem* Row, int First, int Second, bool Agree) {
    const QColor colour = Agree ? ColorToQColor(8454016) : ColorToQColor(8421631);
    Row->setBackground(First, colour);
    Row->setBackground(Second, colour);
}

} // namespace

// Asks for the priority and owner that one export gives to all its to-do items. The caller reads
// the two fields directly after the dialog has closed with OK.
TFPGAPCBToDoForm::TFPGAPCBToDoForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("FPGAPCBToDoForm"));
    setWindowTitle(QStringLiteral("Set To Do Properties"));
    auto* layout = new QFormLayout(this);
    comboPriority = new QComboBox(this);
    comboPriority->setObjectName(QStringLiteral("comboPriority"));
    // The order matters: the export passes the index itself as the priority, so Lowest is 0 and
    // Highest is 4. Inserting or sorting entries would change the stored values.
    comboPriority->addItems({QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("Normal"),
                             QStringLiteral("High"), QStringLiteral("Highest")});
    // Index 2 is Normal.
    comboPriority->setCurrentIndex(2);
    editOwner = new QLineEdit(this);
    editOwner->setObjectName(QStringLiteral("editOwner"));
    layout->addRow(QStringLiteral("&Priority:"), comboPriority);
    layout->addRow(QStringLiteral("&Owner:"), editOwner);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = Button(this, "btnOK", QStringLiteral("OK"));
    QPushButton* cancel = Button(this, "btnCancel", QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addRow(buttons);
}

TFPGAPCBSynchronizerForm::TFPGAPCBSynchronizerForm(QWidget* Owner, TProject* AFPGAProject,
                                                   TConfiguration* AConfiguration, TPart* AComponent)
    : TServerDialog(Owner, true)
    , FPGAProject(AFPGAProject)
    , Configuration(AConfiguration)
    , Component(AComponent)
    , Mappings(std::make_unique<TPortPinMappings>(AFPGAProject, AConfiguration, AComponent)) {
    setObjectName(QStringLiteral("FPGAPCBSynchronizerForm"));
    setMinimumSize(964, 666);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Matched Signals"), this));
    // FillMatched builds its cells in this column order and paints columns 1 and 2 (pin numbers)
    // and 3 and 4 (electrical types) as pairs. Moving a column means changing both places there.
    listMatched = List(this, "listMatched",
                       {QStringLiteral("Signal Name"), QStringLiteral("FPGA"), QStringLiteral("PCB"),
                        QStringLiteral("FPGA"), QStringLiteral("PCB")});
    layout->addWidget(listMatched, 2);
    auto* matchedButtons = new QHBoxLayout;
    checkFilterMatchedSignals = new QCheckBox(QStringLiteral("Only Show Errors"), this);
    checkFilterMatchedSignals->setObjectName(QStringLiteral("checkFilterMatchedSignals"));
    // The clicked signal comes from the user only; setting the box from code would not refill the
    // list.
    connect(checkFilterMatchedSignals, &QCheckBox::clicked, this, [this] { FillMatched(); });
    btnUpdatePCB = Button(this, "btnUpdatePCB", QStringLiteral("Update To PCB"));
    btnUpdateFPGA = Button(this, "btnUpdateFPGA", QStringLiteral("Update To FPGA"));
    connect(btnUpdatePCB, &QPushButton::clicked, this, [this] { btnUpdatePCBClick(); });
    connect(btnUpdateFPGA, &QPushButton::clicked, this, [this] { btnUpdateFPGAClick(); });
    matchedButtons->addWidget(checkFilterMatchedSignals);
    matchedButtons->addStretch();
    matchedButtons->addWidget(btnUpdatePCB);
    matchedButtons->addWidget(btnUpdateFPGA);
    layout->addLayout(matchedButtons);
    auto* unmatched = new QHBoxLayout;
    const QStringList columns{QStringLiteral("Signal Name"), QStringLiteral("Pin Number"),
                              QStringLiteral("Electrical")};
    listUnmatchedFPGA = List(this, "listUnmatchedFPGA", columns);
    listUnmatchedPCB = List(this, "listUnmatchedPCB", columns);
    listToDo = List(this, "listToDo", {QStringLiteral("Object"), QStringLiteral("Action")});
    btnAddPCBNets = Button(this, "btnAddPCBNets", QStringLiteral("Add Nets To PCB"));
    btnRemovePorts = Button(this, "btnRemovePorts", QStringLiteral("Remove Ports"));
    btnAddPorts = Button(this, "btnAddPorts", QStringLiteral("Add Ports to FPGA"));
    btnRemoveNets = Button(this, "btnRemoveNets", QStringLiteral("Remove Nets"));
    btnRenameNet = Button(this, "btnRenameNet", QStringLiteral("<- Net"));
    btnRenamePort = Button(this, "btnRenamePort", QStringLiteral("Port ->"));
    btnRemoveToDo = Button(this, "btnRemoveToDo", QStringLiteral("Remove"));
    btnExport = Button(this, "btnExport", QStringLiteral("Export To Do Items"));
    btnCreate = Button(this, "btnCreate", QStringLiteral("Recreate Autogenerated Sheet"));
    btnClose = Button(this, "btnClose", QStringLiteral("Close"));
    // Stacks a caption, a list and its row of buttons into one column of the lower half. Inside
    // the lambda, List is the tree parameter and hides the helper function of that name.
    const auto column = [&](const QString& Caption, QTreeWidget* List,
                            std::initializer_list<QPushButton*> Buttons) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(Caption, this));
        box->addWidget(List, 1);
        auto* row = new QHBoxLayout;
        for (QPushButton* button : Buttons)
            row->addWidget(button);
        box->addLayout(row);
        unmatched->addLayout(box, 1);
    };
    column(QStringLiteral("Unmatched FPGA Signals"), listUnmatchedFPGA, {btnAddPCBNets, btnRemovePorts});
    auto* renames = new QVBoxLayout;
    renames->addStretch();
    renames->addWidget(btnRenamePort);
    renames->addWidget(btnRenameNet);
    renames->addStretch();
    unmatched->addLayout(renames);
    column(QStringLiteral("Unmatched PCB Signals"), listUnmatchedPCB, {btnAddPorts, btnRemoveNets});
    column(QStringLiteral("To Do Items"), listToDo, {btnRemoveToDo, btnExport});
    layout->addLayout(unmatched, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnCreate);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
    connect(btnAddPCBNets, &QPushButton::clicked, this, [this] { btnAddPCBNetsClick(); });
    connect(btnRemovePorts, &QPushButton::clicked, this, [this] { btnRemovePortsClick(); });
    connect(btnAddPorts, &QPushButton::clicked, this, [this] { btnAddPortsClick(); });
    connect(btnRemoveNets, &QPushButton::clicked, this, [this] { btnRemoveNetsClick(); });
    connect(btnRenameNet, &QPushButton::clicked, this, [this] { btnRenameNetClick(); });
    connect(btnRenamePort, &QPushButton::clicked, this, [this] { btnRenamePortClick(); });
    connect(btnRemoveToDo, &QPushButton::clicked, this, [this] { btnRemoveToDoClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    // Closes as a cancel, so ShowFPGAPCBSynchronizer returns false. Planned actions that were not
    // exported are lost with the form.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The rename tooltips name the current row of both lists, so a move in either one has to
    // refresh them.
    for (QTreeWidget* list : {listUnmatchedFPGA, listUnmatchedPCB})
        connect(list, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
}

// Defaulted here, where the included headers make the type held by Mappings complete, as its
// deletion requires.
TFPGAPCBSynchronizerForm::~TFPGAPCBSynchronizerForm() = default;

// The pin's number goes through the device information before it is shown, so it can be compared
// with the number kept on the port. A null pin gives an empty text.
QString TFPGAPCBSynchronizerForm::PinNumber(TNetItem* Pin) {
    return Pin ? GetFPGAPinNumber(Pin->PinNumber, Mappings->GetDeviceInformation()) : QString();
}

// The FPGA side's pin number is a parameter of the port, whereas PinNumber starts from the
// component's own pin. Comparing the two is what reveals a pin that moved on one side.
QString TFPGAPCBSynchronizerForm::PortPinNumber(TNetItem* Port) {
    return Mappings->GetPortParameter(Port, cFPGA_PINNUM);
}

// The name under which a pair is matched to a port. A differential pair uses its first net, or the
// net of its pin when there is no pair object or first net, and drops the positive suffix in both
// cases. A single-ended pin keeps its net name unchanged.
QString TFPGAPCBSynchronizerForm::PairBaseName(TPinPair& Pair) {
    if (Pair.IsDifferential && Pair.DifferentialPair && Pair.DifferentialPair->FirstNet)
        return RemovePositiveSuffix(Pair.DifferentialPair->FirstNet->GetFullNetName());
    return Pair.IsDifferential ? RemovePositiveSuffix(NetName(Pair.Pin)) : NetName(Pair.Pin);
}

// Cells for the unmatched FPGA list. A differential port stores only its positive pin number; the
// negative one is looked up through Mappings and shows as a question mark when none is found.
QStringList TFPGAPCBSynchronizerForm::PortRow(TNetItem* Port) {
    if (Mappings->IsDifferentialPort(Port)) {
        TNetItem* negative = Mappings->FindNegativePinForPort(Port);
        return {Port->Id + cDifferential,
                QStringLiteral("P: ") + PortPinNumber(Port) + QStringLiteral("   N: ") +
                    (negative ? PinNumber(negative) : QStringLiteral("?")),
                Port->GetElectricalString()};
    }
    return {Port->Id, PortPinNumber(Port), Port->GetElectricalString()};
}

QStringList TFPGAPCBSynchronizerForm::PinPairRow(TPinPair& Pair) {
    if (Pair.IsDifferential) {
        // FillLists keeps single pins off the list unless they are on a user net, but lists
        // differential pairs without that test. A pair whose pin is missing or on no user net
        // therefore reaches this point and gets question marks instead of numbers.
        if (Pair.Pin && IsPinOnUserNet(Pair.Pin)) {
            TNetItem* negative = Mappings->FindNegativePin(Pair.Pin);
            return {PairBaseName(Pair) + cDifferential,
                    QStringLiteral("P: ") + PinNumber(Pair.Pin) + QStringLiteral("  N: ") +
                        (negative ? PinNumber(negative) : QStringLiteral("?")),
                    Pair.Pin->GetElectricalString()};
        }
        return {PairBaseName(Pair) + cDifferential, QStringLiteral("?"), QStringLiteral("?")};
    }
    return {NetName(Pair.Pin), PinNumber(Pair.Pin), Pair.Pin ? Pair.Pin->GetElectricalString() : QString()};
}

void TFPGAPCBSynchronizerForm::AddPortRow(TNetItem* Port) {
    auto* row = new QTreeWidgetItem(listUnmatchedFPGA, PortRow(Port));
    // The pointer must be stored as a TNetItem pointer, because FocusedPort and the export cast
    // the void pointer straight back to that type. Storing a derived pointer could yield a wrong
    // address.
    row->setData(0, cDataRole, QVariant::fromValue<void*>(Port));
}

void TFPGAPCBSynchronizerForm::AddPinPairRow(TPinPair* Pair) {
    auto* row = new QTreeWidgetItem(listUnmatchedPCB, PinPairRow(*Pair));
    row->setData(0, cDataRole, QVariant::fromValue<void*>(Pair));
}

// Fills the dialog from Mappings, once per form: PinPairs is only appended to, and the to-do list
// is not cleared.
void TFPGAPCBSynchronizerForm::FillLists() {
    TSourceDocument* owner = GetComponentOwnerDocument(Component);
    setWindowTitle(QStringLiteral("Synchronize ") + (Component ? Component->LogicalDesignator : QString()) +
                   QStringLiteral(" and ") + (FPGAProject ? FPGAProject->GetProjectFileName() : QString()));
    // Has to come before FillMatched, which enables these buttons when it meets a mapping out of
    // sync but never disables them.
    btnUpdatePCB->setEnabled(false);
    btnUpdateFPGA->setEnabled(false);
    listUnmatchedFPGA->clear();
    listUnmatchedPCB->clear();
    FillMatched();
    // Only a component on a generated sheet can have that sheet recreated, and a component without
    // an owner document has none.
    btnCreate->setEnabled(owner && IsGeneratedSheet(owner));
    for (int32_t i = 0; i < Mappings->GetUnmatchedPortCount(); ++i)
        AddPortRow(Mappings->GetUnmatchedPort(i));
    // Rejected ports share the list with unmatched ones, and from here on the two are handled
    // alike.
    for (int32_t i = 0; i < Mappings->GetRejectedPortCount(); ++i)
        AddPortRow(Mappings->GetRejectedPort(i));
    for (int32_t i = 0; i < Mappings->GetUnmatchedNetCount(); ++i)
        if (TNetItem* pin = Mappings->GetUnmatchedNetPin(i); pin && IsPinOnUserNet(pin)) {
            // Each pair is allocated on its own so that its address survives the growth of the
            // vector; rows and actions keep raw pointers to it until the form closes.
            PinPairs.push_back(std::make_unique<TPinPair>(TPinPair{pin, nullptr, false}));
            AddPinPairRow(PinPairs.back().get());
        }
    for (int32_t i = 0; i < Mappings->GetUnmatchedDifferentialPairCount(); ++i) {
        // The pin may be null here. The row then shows question marks, and the export reports no
        // leftover message for it.
        PinPairs.push_back(std::make_unique<TPinPair>(
            TPinPair{Mappings->GetDifferentialPairPin(i), Mappings->GetUnmatchedDifferentialPair(i), true}));
        AddPinPairRow(PinPairs.back().get());
    }
    UpdateButtons();
}

// Rebuilds the matched list, both at the first fill and on each click of the filter. It reads the
// mappings without changing them.
void TFPGAPCBSynchronizerForm::FillMatched() {
    listMatched->clear();
    for (int32_t i = 0; i < Mappings->GetMappingCount(); ++i) {
        TPortToPinMap* mapping = Mappings->GetMapping(i);
        const bool inSync = mapping->IsInSync();
        // Tested before the filter and before the validity check, so that a mapping without a row
        // can still enable the update buttons.
        if (!inSync) {
            btnUpdatePCB->setEnabled(true);
            btnUpdateFPGA->setEnabled(true);
        }
        if (checkFilterMatchedSignals->isChecked() && inSync) continue;
        TNetItem* port = mapping->Port;
        QStringList cells;
        if (!mapping->IsDifferential) {
            cells << port->Id << PortPinNumber(port) << PinNumber(mapping->PositivePin)
                  << port->GetElectricalString()
                  << (mapping->PositivePin ? mapping->PositivePin->GetElectricalString() : QString());
        } else {
            // A differential mapping that is not valid gets no row, whatever the filter says.
            if (!mapping->IsValid) continue;
            TNetItem* negative = Mappings->FindNegativePinForPort(port);
            const QString positiveType =
                mapping->PositivePin ? mapping->PositivePin->GetElectricalString() : QString();
            const QString negativeType =
                mapping->NegativePin ? mapping->NegativePin->GetElectricalString() : QString();
            // The two pin cells are compared as text below, so both must be laid out alike, down
            // to the two spaces before the N. With P on A1 and N on A2, both sides read "P: A1  N:
            // A2"; one more space on one side would paint every such row as a disagreement.
            cells << port->Id + cDifferential
                  << QStringLiteral("P: ") + PortPinNumber(port) + QStringLiteral("  N: ") +
                         (negative ? PinNumber(negative) : QStringLiteral("?"))
                  << QStringLiteral("P: ") +
                         (mapping->PositivePin ? PinNumber(mapping->PositivePin) : QStringLiteral("?")) +
                         QStringLiteral("  N: ") +
                         (mapping->NegativePin ? PinNumber(mapping->NegativePin) : QStringLiteral("?"))
                  << port->GetElectricalString()
                  << (SameText(positiveType, negativeType) ? positiveType : QStringLiteral("Mixed"));
        }
        auto* row = new QTreeWidgetItem(listMatched, cells);
        // The colours follow the displayed texts and not IsInSync, so pin numbers and electrical
        // types are judged separately. A port on A1 against a pin on B1 with equal types marks
        // columns 1 and 2 as differing and 3 and 4 as agreeing.
        Paint(row, 1, 2, SameText(cells[1], cells[2]));
        Paint(row, 3, 4, SameText(cells[3], cells[4]));
    }
}

// Null when no row is current, which can happen even while the list has rows. The click handlers
// rely on this to do nothing.
TNetItem* TFPGAPCBSynchronizerForm::FocusedPort() const {
    QTreeWidgetItem* row = listUnmatchedFPGA->currentItem();
    return row ? static_cast<TNetItem*>(row->data(0, cDataRole).value<void*>()) : nullptr;
}

TPinPair* TFPGAPCBSynchronizerForm::FocusedPinPair() const {
    QTreeWidgetItem* row = listUnmatchedPCB->currentItem();
    return row ? static_cast<TPinPair*>(row->data(0, cDataRole).value<void*>()) : nullptr;
}

// True when port and pair already share a name but one is differential and the other is not.
// Renaming could not settle that, so the rename buttons switch to changing the kind. Without a pin
// or a port the answer is false and the case counts as a rename.
bool TFPGAPCBSynchronizerForm::IsKindChange(TNetItem* Port, TPinPair& Pair) {
    if (!Pair.Pin || !Port) return false;
    return SameText(PairBaseName(Pair), Port->Id) &&
           Pair.IsDifferential != Mappings->IsDifferentialPort(Port);
}

void TFPGAPCBSynchronizerForm::UpdateButtons() {
    // The buttons depend on whether the lists have rows, not on a current row, so an enabled
    // button can be clicked with nothing selected. Each handler therefore checks the focus for
    // itself.
    const bool ports = listUnmatchedFPGA->topLevelItemCount() > 0;
    const bool nets = listUnmatchedPCB->topLevelItemCount() > 0;
    btnAddPCBNets->setEnabled(ports);
    btnRemovePorts->setEnabled(ports);
    btnAddPorts->setEnabled(nets);
    btnRemoveNets->setEnabled(nets);
    btnRenamePort->setEnabled(ports && nets);
    btnRenameNet->setEnabled(ports && nets);
    btnRemoveToDo->setEnabled(listToDo->topLevelItemCount() > 0);
    // Cleared first, because the early return below would otherwise leave tooltips naming rows
    // that are no longer current.
    btnRenameNet->setToolTip(QString());
    btnRenamePort->setToolTip(QString());
    QTreeWidgetItem* fpgaRow = listUnmatchedFPGA->currentItem();
    QTreeWidgetItem* pcbRow = listUnmatchedPCB->currentItem();
    if (!fpgaRow || !pcbRow) return;
    const QString fpga = fpgaRow->text(0), pcb = pcbRow->text(0);
    // Not null here: there is a current row, and AddPinPairRow stores a pair in every row it adds
    // to this list.
    TPinPair& pair = *FocusedPinPair();
    if (IsKindChange(FocusedPort(), pair)) {
        // The same pair reads in opposite directions for the two buttons. If the pair is
        // differential and the port is not, the net would become single-ended, or the port would
        // become differential. btnRenameNetClick and btnRenamePortClick make the same choice, and
        // the texts must stay in step with them.
        btnRenameNet->setToolTip(QStringLiteral("Change ") + pcb +
                                 (pair.IsDifferential ? QStringLiteral(" to a Single-Ended IO")
                                                      : QStringLiteral(" to a Differential Pair")));
        btnRenamePort->setToolTip(QStringLiteral("Change ") + fpga +
                                  (pair.IsDifferential ? QStringLiteral(" to a Differential IO Standard")
                                                       : QStringLiteral(" to a Single-Ended IO Standard")));
    } else {
        btnRenameNet->setToolTip(QStringLiteral("Rename net ") + pcb + QStringLiteral(" to ") + fpga);
        btnRenamePort->setToolTip(QStringLiteral("Rename port ") + fpga + QStringLiteral(" to ") + pcb);
    }
}

// The row's texts and pointer are taken before the item is moved from. Moving the unique_ptr into
// Actions leaves the item at the same address, so the stored pointer stays good until the item is
// erased.
void TFPGAPCBSynchronizerForm::AddAction(std::unique_ptr<TActionItem> Item, int Image) {
    auto* row = new QTreeWidgetItem(listToDo, {Item->ObjectText, Item->ActionText});
    row->setData(0, cDataRole, QVariant::fromValue<void*>(Item.get()));
    row->setData(0, Qt::UserRole + 2, Image);
    Actions.push_back(std::move(Item));
}

// Removes the rows whose objects have just gone into an action. Deleting a QTreeWidgetItem takes
// it out of its list, while the port or pair it pointed to lives on for the action to use. Call it
// after the action is made, since the current row changes here.
void TFPGAPCBSynchronizerForm::TakeFocused(bool Port, bool Pair) {
    if (Port) delete listUnmatchedFPGA->currentItem();
    if (Pair) delete listUnmatchedPCB->currentItem();
    UpdateButtons();
}

void TFPGAPCBSynchronizerForm::btnAddPCBNetsClick() {
    TNetItem* port = FocusedPort();
    if (!port) return;
    const bool differential = Mappings->IsDifferentialPort(port);
    // Action 0 is an addition, and the pointer that is set tells the direction: a port means
    // something to add to the PCB, a pin pair something to add to the FPGA. Action 1, a removal,
    // works the other way round, as the object set is the one to remove.
    AddAction(
        std::make_unique<TActionItem>(TActionItem{
            port, nullptr, 0, port->Id + (differential ? cDifferential : QString()),
            differential ? QStringLiteral("Add PCB Differential Pair") : QStringLiteral("Add PCB Net")}),
        cPCBImage);
    TakeFocused(true, false);
}

void TFPGAPCBSynchronizerForm::btnRemovePortsClick() {
    TNetItem* port = FocusedPort();
    if (!port) return;
    AddAction(std::make_unique<TActionItem>(
                  TActionItem{port, nullptr, 1, port->Id, QStringLiteral("Remove FPGA Port")}),
              cFPGAImage);
    TakeFocused(true, false);
}

void TFPGAPCBSynchronizerForm::btnAddPortsClick() {
    TPinPair* pair = FocusedPinPair();
    if (!pair) return;
    AddAction(std::make_unique<TActionItem>(TActionItem{nullptr, pair, 0, PairBaseName(*pair),
                                                        pair->IsDifferential
                                                            ? QStringLiteral("Add FPGA Differential Port")
                                                            : QStringLiteral("Add FPGA Port")}),
              cFPGAImage);
    TakeFocused(false, true);
}

void TFPGAPCBSynchronizerForm::btnRemoveNetsClick() {
    TPinPair* pair = FocusedPinPair();
    if (!pair) return;
    AddAction(std::make_unique<TActionItem>(TActionItem{nullptr, pair, 1, PairBaseName(*pair),
                                                        pair->IsDifferential
                                                            ? QStringLiteral("Remove PCB Differential Pair")
                                                            : QStringLiteral("Remove PCB Net")}),
              cPCBImage);
    TakeFocused(false, true);
}

void TFPGAPCBSynchronizerForm::btnRenameNetClick() {
    TNetItem* port = FocusedPort();
    TPinPair* pair = FocusedPinPair();
    if (!port || !pair) return;
    // Starts as a plain rename, action 3, and becomes action 4 if only the kind differs. Both
    // change the PCB side, and both pointers are kept so that removing the item can restore both
    // rows.
    auto item = std::make_unique<TActionItem>(
        TActionItem{port, pair, 3, NetName(pair->Pin), QStringLiteral("Rename to ") + port->Id});
    if (IsKindChange(port, *pair)) {
        item->Action = 4;
        item->ObjectText = PairBaseName(*pair);
        // ObjectText is set just before because this text includes it. For a differential pair CLK
        // and a single-ended port CLK the result is "Change CLK to Single-Ended IO".
        item->ActionText = QStringLiteral("Change ") + item->ObjectText +
                           (pair->IsDifferential ? QStringLiteral(" to Single-Ended IO")
                                                 : QStringLiteral(" to Differential Pair"));
    }
    AddAction(std::move(item), cPCBImage);
    TakeFocused(true, true);
}

void TFPGAPCBSynchronizerForm::btnRenamePortClick() {
    TNetItem* port = FocusedPort();
    TPinPair* pair = FocusedPinPair();
    if (!port || !pair) return;
    // The counterpart of btnRenameNetClick for the FPGA side: action 2 renames the port and action
    // 5 changes its kind. With a differential pair CLK and a single-ended port CLK, the text ends
    // in "to Differential IO Standard".
    auto item = std::make_unique<TActionItem>(
        TActionItem{port, pair, 2, port->Id, QStringLiteral("Rename to ") + NetName(pair->Pin)});
    if (IsKindChange(port, *pair)) {
        item->Action = 5;
        item->ObjectText = PairBaseName(*pair);
        item->ActionText = QStringLiteral("Change ") + item->ObjectText +
                           (pair->IsDifferential ? QStringLiteral(" to Differential IO Standard")
                                                 : QStringLiteral(" to Single-Ended IO Standard"));
    }
    AddAction(std::move(item), cFPGAImage);
    TakeFocused(true, true);
}

void TFPGAPCBSynchronizerForm::btnRemoveToDoClick() {
    QTreeWidgetItem* row = listToDo->currentItem();
    if (!row) return;
    auto* item = static_cast<TActionItem*>(row->data(0, cDataRole).value<void*>());
    // Undoes the plan by giving the objects back to their lists. A rename holds both a port and a
    // pair and restores two rows; an addition or removal restores one. The rows are added at the
    // end, not at their old places.
    if (item->Port) AddPortRow(item->Port);
    if (item->PinPair) AddPinPairRow(item->PinPair);
    // The row goes first because it holds a pointer to the item, which the erase then frees. After
    // the erase, item must not be used.
    delete row;
    Actions.erase(
        std::remove_if(Actions.begin(), Actions.end(), [item](const auto& A) { return A.get() == item; }),
        Actions.end());
    UpdateButtons();
}

// Applies the FPGA project's pins to the PCB for the matched signals; planned actions play no
// part. On failure the dialog stays open and Updated is left alone.
void TFPGAPCBSynchronizerForm::btnUpdatePCBClick() {
    bool swapped = false;
    if (Mappings->UpdatePCBPins(false, true, swapped)) {
        Updated = true;
        done(mrOk);
    }
}

void TFPGAPCBSynchronizerForm::btnUpdateFPGAClick() {
    if (Mappings->UpdateFPGAProject(false, true)) {
        Updated = true;
        done(mrOk);
    }
}

void TFPGAPCBSynchronizerForm::btnCreateClick() {
    // Answering no leaves everything as it is, including the open dialog.
    if (!ConfirmNoYes(QStringLiteral("This will recreate the autogenerated sheet containing component ") +
                      (Component ? Component->LogicalDesignator : QString()) + QStringLiteral(".  Proceed?")))
        return;
    // The cast gives null if the component is not a TFullComponent.
    RegenerateComponentSheet(FPGAProject, Configuration, dynamic_cast<TFullComponent*>(Component));
    done(mrOk);
}

void TFPGAPCBSynchronizerForm::btnExportClick() {
    TFPGAPCBToDoForm properties(this);
    if (properties.ShowModal() != mrOk) return;
    // Reached only after OK, so cancelling the properties writes neither messages nor to-do items.
    ExportToDoItems(uint8_t(properties.comboPriority->currentIndex()), properties.editOwner->text());
}

// Reports in two ways: signals still in the unmatched lists become workspace messages, and planned
// actions become to-do items in the project they would change. The to-do list itself stays as it
// was.
void TFPGAPCBSynchronizerForm::ExportToDoItems(uint8_t Priority, const QString& Owner) {
    const auto message = [](const QString& Text, TSourceDocument* Document, const char* Kind,
                            const QString& Id) {
        TParameterList parameters;
        // The four values are filled in by one arg call, so a percent sign in a path or name is
        // not taken for another placeholder. A missing document leaves its path and file name
        // empty.
        parameters.SetState_FromString(
            QStringLiteral(
                "FullDocumentPath=%1|Kind=NetlistObject|ObjectKind=%2|TargetFileName=%3|PrimaryId=%4")
                .arg(Document ? Document->FullPath() : QString(), QLatin1String(Kind),
                     Document ? Document->FileName() : QString(), Id));
        AddWorkspaceMessage(QStringLiteral("[Error]"), Text, QStringLiteral("FPGA PCB Synchronizer"),
                            Document ? Document->FileName() : QString(),
                            QStringLiteral("Sch:CrossProbeNotify"), parameters.GetState_ToString(), 73);
    };
    // Leftovers are reported once each; a bus bit stands for its bus port.
    QStringList reported;
    for (int i = 0; i < listUnmatchedFPGA->topLevelItemCount(); ++i) {
        auto* port =
            static_cast<TNetItem*>(listUnmatchedFPGA->topLevelItem(i)->data(0, cDataRole).value<void*>());
        // An inferred port is swapped for the visible port it belongs to, searched in the
        // flattened document if there is one and otherwise in the FPGA document. Eight inferred
        // bits of one bus thus lead to the same port and give one message. If no visible port is
        // found, the bit is reported under its own name.
        if (port->Inferred) {
            TSourceDocument* design = FPGAProject->FlattenedDocument();
            if (TNetItem* visible =
                    TPortPinMappings::FindVisiblePort(design ? design : Mappings->GetFPGADocument(), port))
                port = visible;
        }
        if (reported.contains(port->Id, Qt::CaseInsensitive)) continue;
        reported << port->Id;
        message(QStringLiteral("Extra port ") + port->Id + QStringLiteral(" detected."), port->OwnerDocument,
                "Port", port->Id);
    }
    for (int i = 0; i < listUnmatchedPCB->topLevelItemCount(); ++i) {
        auto* pair =
            static_cast<TPinPair*>(listUnmatchedPCB->topLevelItem(i)->data(0, cDataRole).value<void*>());
        if (!pair->Pin) continue;
        // The whole text serves as the key for duplicates, and it includes the pin. One net left
        // over on two pins therefore gives two messages, unlike ports, which are told apart by
        // name alone.
        const QString text = QStringLiteral("Extra net ") + RemovePositiveSuffix(NetName(pair->Pin)) +
                             QStringLiteral(" detected on pin ") + pair->Pin->GetFullPinName() + u'.';
        if (reported.contains(text)) continue;
        reported << text;
        message(text, pair->Pin->OwnerDocument, "Pin", pair->Pin->GetFullPinName());
    }
    TSourceDocument* fpgaDocument = FPGAProject->TopLevelLogicalDocument;
    TSourceDocument* componentDocument = GetComponentOwnerDocument(Component);
    // Stays null when the component has no owner document; PCB-side actions are then passed over
    // below.
    TProject* pcbProject = componentDocument ? componentDocument->Project() : nullptr;
    for (const auto& action : Actions) {
        const QString net = action->PinPair ? NetName(action->PinPair->Pin) : QString();
        const QString port = action->Port ? action->Port->Id : QString();
        QString text;
        // Picks the project that receives the item. It starts on the FPGA side, and each case that
        // concerns a net or a pair turns it off.
        bool onFPGA = true;
        switch (action->Action) {
        case 2:
            // Built afresh because the ActionText of a rename reads only "Rename to" and the new
            // name, without the old one. Kind changes use their ActionText as it is, since it
            // already names the object.
            text = QStringLiteral("Rename port ") + port + QStringLiteral(" to ") + net;
            break;
        case 3:
            text = QStringLiteral("Rename net ") + net + QStringLiteral(" to ") + port;
            onFPGA = false;
            break;
        case 0:
            // A port DATA without a pair gives "Add net DATA" in the PCB project; a pair on net
            // DATA without a port gives "Add port DATA" in the FPGA project.
            if (action->PinPair) {
                text = action->PinPair->IsDifferential
                           ? QStringLiteral("Add Differential port ") + PairBaseName(*action->PinPair)
                           : QStringLiteral("Add port ") + net;
            } else {
                text = Mappings->IsDifferentialPort(action->Port)
                           ? QStringLiteral("Add Differential Pair ") + RemovePositiveSuffix(port)
                           : QStringLiteral("Add net ") + port;
                onFPGA = false;
            }
            break;
        case 1:
            if (action->Port) {
                text = QStringLiteral("Remove port ") + port;
            } else {
                text = QStringLiteral("Remove net ") + net;
                onFPGA = false;
            }
            break;
        case 4:
            text = action->ActionText;
            onFPGA = false;
            break;
        // Action 5, the change of a port's kind, ends up here and stays on the FPGA side.
        default:
            text = action->ActionText;
            break;
        }
        TProject* project = onFPGA ? FPGAProject : pcbProject;
        if (!project) continue;
        auto item = std::make_unique<TToDoItem>();
        item->SetName(text);
        item->SetDocument(onFPGA ? (fpgaDocument ? fpgaDocument->FullPath() : QString())
                                 : (componentDocument ? componentDocument->FullPath() : QString()));
        item->SetCategory(QStringLiteral("FPGA-PCB Synchronize"));
        item->SetPriority(Priority);
        item->SetOwner(Owner);
        item->SetState(0);
        project->ToDoManager().AddItem(std::move(item));
    }
    // Done once per project after all items are in. The PCB project may be null and is then left
    // out.
    for (TProject* project : {FPGAProject, pcbProject})
        if (project) {
            project->ToDoManager().Refresh(true);
            project->SetModified();
        }
    ShowInfo(QStringLiteral("To Do items written."));
}

// True only if an update succeeded. The modal result alone does not tell, because recreating the
// sheet also ends with mrOk but does not set Updated.
bool ShowFPGAPCBSynchronizer(TProject* FPGAProject, TConfiguration* Configuration, TPart* Component) {
    TFPGAPCBSynchronizerForm form(nullptr, FPGAProject, Configuration, Component);
    form.FillLists();
    return form.ShowModal() == mrOk && form.Updated;
}

} // namespace atlasdesk
