// The pins panel offscreen, on the editor-server stand-ins, a fake design and a device
// whose samples the test scripts: bands and captions, the column menu, hiding unassigned
// pins, the row menu, live update driven by the host's timer manager (values shown and
// pushed to the documents, a failing step reported once), a PCB component chosen while
// live, and the notifications that make links stale and rebuild them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/Streams.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/containers/XPCollapseSections.h"
#include "rtl/harddevice/Rt_HardDeviceViewer_PinsPanel.h"
#include "rtl/harddevice/tests/HardDeviceTestSupport.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/idl/KorvoNotificationInterfacesStubs.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/tessapack/TessapackUnzip.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeHardDeviceDesign.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/JTagLibraryScope.h"
#include "testing/Screenshot.h"
#include "testing/SimBSDL.h"
#include "testing/SimChainChannel.h"
#include <QTabWidget>
#include <QTemporaryDir>

using namespace testing_support;
using namespace fake_editors;

namespace {

// The host's options manager as this executable exports it (see its link options); nil
// unless a test sets it.
IOptionsManager* gOptionsManager = nullptr;

} // namespace

// Hands out the pointer with a reference added for the caller, so the caller's release leaves the
// test's own reference intact. With no manager set the result is null.
extern "C" __attribute__((visibility("default"))) void ClientAPI_GetOptionsManager(IOptionsManager** Result) {
    *Result = gOptionsManager;
    if (gOptionsManager) gOptionsManager->_AddRef();
}

namespace {

// Handlers the test fires itself, as the host's message loop would.
class TFakeTimerManager : public TInterfacedObject<ITimerManagerStub> {
public:
    // Ids are the position in the list plus one: the first handler gets id 1 and is kept at index
    // 0. The other methods subtract that one again.
    uint32_t AddHandler(const InterfacePtr<ITimerHandler>& AHandler, int32_t AInterval,
                        bool AEnabled) override {
        Handlers.push_back({AHandler, AInterval, AEnabled});
        return uint32_t(Handlers.size());
    }
    // The slot is emptied and not erased, because erasing would shift the later handlers and make
    // their ids point at the wrong entry. An id that was never given out makes at() throw.
    void RemoveHandler(uint32_t AId) override { Handlers.at(AId - 1).Handler = nullptr; }
    void SetHandlerEnabled(uint32_t AId, bool AEnabled) override { Handlers.at(AId - 1).Enabled = AEnabled; }
    bool GetHandlerEnabled(uint32_t AId) override { return Handlers.at(AId - 1).Enabled; }
    // A tick of every enabled handler of that interval.
    void Tick(int32_t AInterval) {
        // Walked by index with the size read again each time, so a handler that registers another
        // one during its event does not invalidate the loop.
        for (size_t i = 0; i < Handlers.size(); ++i)
            if (Handlers[i].Handler && Handlers[i].Enabled && Handlers[i].Interval == AInterval)
                Handlers[i].Handler->HandleTimerEvent(uint32_t(i + 1));
    }
    // One registration. A null Handler marks a removed one, which Tick skips.
    struct THandler {
        InterfacePtr<ITimerHandler> Handler;
        int32_t Interval;
        bool Enabled;
    };
    std::vector<THandler> Handlers;
};

// The editor client as far as the panel uses it here: it keeps the registered views in a list and
// lends out a timer manager that moves only when a test ticks it.
class TPanelClient : public TFakeEditorClient {
public:
    InterfacePtr<ITimerManager> GetTimerManager() override { return Timers.Get(); }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    // Reports that no system font is to be used and leaves the other output arguments as the
    // caller set them.
    void QuerySystemFont(TFontQueryMode, bool& AUse, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        AUse = false;
    }
    int32_t GetMainWindowHandle() override { return 0; }
    bool IsQuitting() override { return false; }
    void AddServerView(const InterfacePtr<IServerView>& AView) override { Views.push_back(AView); }
    // Gives the first view registered under that exact name, or null when there is none.
    InterfacePtr<IServerView> GetServerViewFromName(const QString& AName) override {
        for (const auto& view : Views)
            if (view->GetViewName() == AName) return view;
        return nullptr;
    }
    // Compares the object and not the name, so two views of the same name could not be confused. A
    // view that is not in the list changes nothing.
    void RemoveServerView(const InterfacePtr<IServerView>& AView) override {
        std::erase_if(Views, [&](const auto& view) { return view.Get() == AView.Get(); });
    }
    InterfacePtr<TFakeTimerManager> Timers{new TFakeTimerManager};
    std::vector<InterfacePtr<IServerView>> Views;
};

// A document event with a document made just for it. The panel can therefore recognise the
// document only by its path and kind, not by identity.
class TDocumentNotification : public TInterfacedObject<IDocumentNotificationStub> {
public:
    TDocumentNotification(int32_t ACode, const QString& APath, const QString& AKind)
        : Code(ACode)
        , Document(new TFakeServerDocument(APath, AKind)) {}
    int32_t GetCode() override { return Code; }
    InterfacePtr<IServerDocument> GetServerDocument() override { return Document.Get(); }
    int32_t Code;
    InterfacePtr<TFakeServerDocument> Document;
};

// A notification that carries nothing but its code. The tests send 3 to have stale links rebuilt
// and 6 for a rescan of the chain.
class TKorvoNotification : public TInterfacedObject<IKorvoNotificationStub> {
public:
    explicit TKorvoNotification(int32_t ACode)
        : Code(ACode) {}
    int32_t GetCode() override { return Code; }
    int32_t Code;
};

// A boundary cell whose value stays 0, since the sample script writes to pins only. That lets a
// test tell the cell's own value from the value of its pin.
class TFakeCell : public TInterfacedObject<IBoundaryCellStub> {
public:
    explicit TFakeCell(int32_t ANumber)
        : Number(ANumber) {}
    int32_t GetCellNumber() override { return Number; }
    // The panel shows this kind as BC_1 in the Type column, which the captions test checks.
    TCellKind GetCellKind() override { return TCellKind(2); }
    QString GetPortId() override { return QStringLiteral("CLK"); }
    InterfacePtr<IBoundaryCell> GetControlCell() override { return nullptr; }
    InterfacePtr<IBoundaryCell> GetTargetCell() override { return nullptr; }
    int32_t GetCurrentValue() override { return Value; }
    int32_t Number;
    int32_t Value = 0;
};

// A scan pin with one boundary cell.
class TCellPin : public TFakeScanPin {
public:
    using TFakeScanPin::TFakeScanPin;
    int32_t GetBoundaryCellCount() override { return 1; }
    // The index is ignored because the count above is 1, so the same cell is given for whatever
    // index is asked.
    InterfacePtr<IBoundaryCell> GetBoundaryCell(int32_t) override { return Cell.Get(); }
    InterfacePtr<TFakeCell> Cell{new TFakeCell(7)};
};

} // namespace

// Pins 1 to 4: CLK on pin 1 (with one boundary cell), the bus D[1..0] on pins 2 and 3,
// pin 4 unassigned; the FPGA design's nets show their values on schematic objects.
class PinsPanelFixture : public ::testing::Test {
protected:
    // Builds the surroundings from the outside in: servers, device pins, design, and the panel
    // last. The panel is not yet linked to the project; a test does that with Link().
    void SetUp() override {
        harddevice_test::ServeDesignEditors(*FClient, *FSch, *FPcb, *FWorkspace);

        TFakeBSDLEntity& entity = *FJTag->Entity;
        // Pin 1 is added by hand because it needs the cell. It has to come first, as the sample
        // script below goes by position in this list.
        entity.Pins.emplace_back(
            new TCellPin(QStringLiteral("1"), QStringLiteral("IO_1"), eScanPinKind_Normal));
        for (const char* number : {"2", "3", "4"})
            entity.Add(QString::fromLatin1(number));
        // Each sample counts up by one and gives pin i bit i of the count. Sample 1 (binary 0001)
        // sets pin 1 alone, sample 2 (0010) sets pin 2 alone, sample 3 (0011) sets both.
        FJTag->Sample = [this](TFakeBSDLEntity& AEntity) {
            ++FCounter;
            for (size_t i = 0; i < AEntity.Pins.size(); ++i)
                AEntity.Pins[i]->Value = int32_t((FCounter >> i) & 1);
        };

        FDesignDocument = FDesign.Document(QStringLiteral("/p/fpga/Top.SchDoc"), QStringLiteral("SCH"));
        FProject = new TFakeDesignProject(QStringLiteral("/p/fpga/fpga.PrjFpg"));
        FProject->Flattened = FDesignDocument;
        FProject->DM_AddSourceDocument(QStringLiteral("/p/fpga/Top.SchDoc"));
        // From here the workspace's list holds the reference that keeps the project alive;
        // FProject is only a plain pointer to it.
        FWorkspace->Projects.push_back(InterfacePtr<IProject>(FProject));
        TFakeDesignNet* clk = FDesign.Net(FDesignDocument);
        FClockWire = Shown(clk);
        FDesign.Port(FDesignDocument, clk, QStringLiteral("CLK"), QStringLiteral("1"));
        // The bus is a parent net with two element nets below it. Each element has its own
        // schematic object, while the port is attached to the parent.
        TFakeDesignNet* bus = FDesign.Net(FDesignDocument);
        for (int k = 0; k < 2; ++k) {
            TFakeDesignNet* element = FDesign.Net(FDesignDocument);
            element->Parent = bus;
            Shown(element);
            bus->SubWires.emplace_back(element);
        }
        // One port stands for both pins. With a width of 2 and a first index of 1 it counts down,
        // so pin 2 becomes D(1) and pin 3 becomes D(0).
        TFakeNetItem* d = FDesign.Port(FDesignDocument, bus, QStringLiteral("D"), QStringLiteral("2,3"));
        d->BusWidth = 2;
        d->BusFirst = 1;
        // Created after the servers are in place, because the panel registers its view and its
        // timer handler with the client.
        FPanel = CreateHardDevicePinsPanel(&FDevice, FJTag.Get());
    }
    // The panel goes first, while the client and the editor servers it registered with can still
    // be reached.
    void TearDown() override {
        RemoveHardDevicePinsPanel(FPanel);
        harddevice_test::StopServingDesignEditors();
    }
    // An item of the net drawn by a schematic object the server knows.
    TFakeSchGraphical* Shown(TFakeDesignNet* ANet) {
        // FObjects keeps the object alive for the whole test. When the vector grows it moves the
        // holders and not the objects, so the returned pointer stays valid.
        FObjects.emplace_back(new TFakeSchGraphical(eFakeSchWire, QString()));
        auto* object = FObjects.back().Get();
        FDesign.Item(ANet, QStringLiteral("W"), FSch->Register(static_cast<ISch_GraphicalObject*>(object)));
        return object;
    }
    // Finds a pin's top-level row by its number, whatever the sort order. It searches anew on
    // every call, so no row is held across a refill of the list. Null means the pin has no row at
    // present.
    QTreeWidgetItem* Row(const char* ANumber) {
        for (int i = 0; i < FPanel->PinList->topLevelItemCount(); ++i)
            if (FPanel->PinList->topLevelItem(i)->text(PinColumn_Number) == QLatin1String(ANumber))
                return FPanel->PinList->topLevelItem(i);
        return nullptr;
    }
    // The path is that of FProject, so the panel finds it in the workspace. The second name is the
    // configuration, which ends up in the project's physical parameters.
    void Link() {
        FPanel->SetProjectDetails(QStringLiteral("/p/fpga/fpga.PrjFpg"), QStringLiteral("Board1"));
    }
    // 100 is the interval the panel registers its handler with; a tick of another interval would
    // not reach it.
    void Tick() { FClient->Timers->Tick(100); }

    InterfacePtr<TPanelClient> FClient{new TPanelClient};
    InterfacePtr<TFakeSchServer> FSch{new TFakeSchServer};
    InterfacePtr<TFakePCBServer> FPcb{new TFakePCBServer};
    InterfacePtr<TFakeWorkspace> FWorkspace{new TFakeWorkspace};
    TFakeHardDevice FDevice;
    InterfacePtr<TFakeJTagDevice> FJTag{new TFakeJTagDevice};
    std::vector<InterfacePtr<TFakeSchGraphical>> FObjects;
    TDesign FDesign;
    TFakeDesignDocument* FDesignDocument = nullptr;
    TFakeDesignProject* FProject = nullptr;
    // The object on the net of pin 1, held by FObjects. Its LiveValue shows what live update has
    // written to the documents.
    TFakeSchGraphical* FClockWire = nullptr;
    int FCounter = 0;
    THardDevicePinsPanel* FPanel = nullptr;
};

// The length in bits decides the digits: 5 bits give two hex digits and binary grouped in fours
// from the right, 1-1111, while 3 bits give one hex digit and 010. The value with all 32 bits set
// is undefined whatever the length.
TEST(PinsPanelTexts, InstructionText) {
    EXPECT_EQ(InstructionText(0x1F, 5), QStringLiteral("1FH  1-1111"));
    EXPECT_EQ(InstructionText(0x01, 8), QStringLiteral("01H  0000-0001"));
    EXPECT_EQ(InstructionText(0xFFFFFFFFu, 6), QStringLiteral("Undefined"));
    EXPECT_EQ(InstructionText(0x2, 3), QStringLiteral("2H  010"));
}

TEST_F(PinsPanelFixture, BandsCaptionsAndColumns) {
    // Before a project is linked, the view is already registered and the timer handler exists, but
    // it is switched off.
    ASSERT_EQ(FClient->Views.size(), 1u);
    EXPECT_EQ(FClient->Views[0]->GetViewName(), FPanel->ViewName());
    EXPECT_TRUE(FPanel->ViewName().startsWith(QStringLiteral("HardDeviceViewer_PinPanels_")));
    EXPECT_EQ(FPanel->Band_JTagDevice->text(), QStringLiteral("From JTAG Device: XC3S400"));
    EXPECT_EQ(FPanel->Band_LinkedBy->text(), QStringLiteral("Linked By"));
    EXPECT_EQ(FPanel->Band_Project->text(), QStringLiteral("No Project Assigned"));
    EXPECT_EQ(FClient->Timers->Handlers.back().Interval, 100);
    EXPECT_FALSE(FClient->Timers->Handlers.back().Enabled);

    Link();
    EXPECT_EQ(FPanel->Band_Project->text(), QStringLiteral("To Project: fpga.PrjFpg"));
    EXPECT_EQ(FPanel->Edit_TopDocumentFileName->text(), QStringLiteral("Top.SchDoc"));
    EXPECT_EQ(FPanel->windowTitle(), QStringLiteral("XC3S400 Pin States on JTAG 0"));
    EXPECT_EQ(FProject->PhysicalParameters, QStringList{QStringLiteral("Board1")});
    // Compared by column number, so the order counts. Direction stands here twice: once among the
    // device's facts and once after Port Name.
    const QStringList expected = {
        "Pin Name",   "Direction",          "Type", "IO Bank #",  "IO Pin",    "VREF Pin",  "Clock Pin",
        "Config Pin", "Enable Live Update", "",     "Pin Number", "Port Name", "Direction", "IO Standard",
        "Slew Rate",  "Drive Strength"};
    for (int c = 0; c < cPinColumnCount; ++c)
        EXPECT_EQ(FPanel->PinList->headerItem()->text(c), expected[c]) << c;
    for (int c : {PinColumn_BankNumber, PinColumn_IOStandard, PinColumn_SlewRate})
        EXPECT_TRUE(FPanel->PinList->isColumnHidden(c)) << c;
    EXPECT_FALSE(FPanel->PinList->isColumnHidden(PinColumn_PortName));
    // Each trigger flips the column. IO Standard stays on for the checks at the end of the test,
    // while Pin Name is flipped twice and so ends up shown.
    FPanel->ColumnItems[PinColumn_IOStandard]->trigger();
    EXPECT_FALSE(FPanel->PinList->isColumnHidden(PinColumn_IOStandard));
    FPanel->ColumnItems[PinColumn_PinName]->trigger();
    EXPECT_TRUE(FPanel->PinList->isColumnHidden(PinColumn_PinName));
    FPanel->ColumnItems[PinColumn_PinName]->trigger();

    // A column moves within its band; dropped in another band it goes back.
    QHeaderView* header = FPanel->PinList->header();
    // Positions are asked for by logical column, since a moved section changes its visual index
    // but keeps its logical one.
    header->moveSection(header->visualIndex(PinColumn_Kind), header->visualIndex(PinColumn_PinName));
    EXPECT_EQ(header->visualIndex(PinColumn_Kind), 0) << "Type now first in its band";
    const int portName = header->visualIndex(PinColumn_PortName);
    header->moveSection(portName, header->visualIndex(PinColumn_IO));
    // Checked without processing events in between, so the panel has to put the column back while
    // the move is still being handled.
    EXPECT_EQ(header->visualIndex(PinColumn_PortName), portName) << "Port Name stays in its band";
    // Type is at position 0 now, and moving it to where Pin Name stands puts Pin Name first again.
    header->moveSection(0, header->visualIndex(PinColumn_PinName));

    ASSERT_EQ(FPanel->PinList->topLevelItemCount(), 4);
    EXPECT_EQ(Row("1")->text(PinColumn_PortName), QStringLiteral("CLK"));
    EXPECT_EQ(Row("2")->text(PinColumn_PortName), QStringLiteral("D(1)"));
    EXPECT_EQ(Row("3")->text(PinColumn_PortName), QStringLiteral("D(0)"));
    EXPECT_EQ(Row("1")->text(PinColumn_IOStandard), QStringLiteral("LVTTL 3.3V"));
    EXPECT_EQ(Row("1")->text(PinColumn_LiveUpdate), QStringLiteral("True"));
    // A boundary cell is a child row of its pin. It has no live update switch of its own, hence
    // None where a pin shows True or False.
    ASSERT_EQ(Row("1")->childCount(), 1);
    EXPECT_EQ(Row("1")->child(0)->text(PinColumn_PinName), QStringLiteral("Cell 7"));
    EXPECT_EQ(Row("1")->child(0)->text(PinColumn_Kind), QStringLiteral("BC_1"));
    EXPECT_EQ(Row("1")->child(0)->text(PinColumn_LiveUpdate), QStringLiteral("None"));
    auto* sample = FPanel->Panel_Details->findChild<QLineEdit*>(QStringLiteral("Edit_IDCODE"));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->text(), QStringLiteral("1FH  1-1111"));
    // The general facts, in their order, with the file's name without its folder.
    auto* general = FPanel->Panel_Details->findChild<QGroupBox*>(QStringLiteral("Group_General"));
    ASSERT_TRUE(general);
    auto* form = static_cast<QFormLayout*>(general->layout());
    // Captions and values are joined into one string, so a single comparison covers the order, the
    // wording and the contents.
    QStringList facts;
    for (int r = 0; r < form->rowCount(); ++r)
        facts << static_cast<QLabel*>(form->itemAt(r, QFormLayout::LabelRole)->widget())->text() + u'=' +
                     static_cast<QLineEdit*>(form->itemAt(r, QFormLayout::FieldRole)->widget())->text();
    EXPECT_EQ(facts.join(u'|').toStdString(),
              "Max Clock Speed=10.00 MHz|Clock Halt Mode=None|Compliance=|Entity Name=FAKE_FPGA|"
              "Conformance=STD_1149_1_2001|Boundary Length=4|Instruction Length=5|"
              "BSDL Filename=FAKE_FPGA.bsd|Pin Count=4|ID-Code=0141C093");
    // The facts drop down under the BSDL button's arrow, in a pop-up of their own.
    EXPECT_FALSE(FPanel->Panel_Details->isVisible());
    FPanel->show();
    FPanel->Button_BSDL->setEnabled(true); // as when the device's BSDL file is there
    // The click has to land in the arrow's rectangle, as it is the arrow that opens the drop-down.
    QTest::mouseClick(FPanel->Button_BSDL, Qt::LeftButton, {}, FPanel->Button_BSDL->ArrowRect().center());
    QApplication::processEvents();
    EXPECT_TRUE(FPanel->Panel_Details->isVisible());
    // A different top-level window shows that the facts are a real pop-up and not a part of the
    // panel's layout.
    EXPECT_NE(FPanel->Panel_Details->window(), FPanel->window());
    QTest::mouseClick(FPanel->Button_BSDL, Qt::LeftButton, {}, FPanel->Button_BSDL->ArrowRect().center());
    QApplication::processEvents();
    EXPECT_FALSE(FPanel->Panel_Details->isVisible());

    // Hidden unassigned pins take no part in live update; shown again, they do.
    FPanel->CheckBox_HideUnassignedPins->setChecked(true);
    // Only pin 4 has no port, so four rows become three. Its link stays in the model with live
    // update off, which is why it can still be looked up by number.
    EXPECT_EQ(FPanel->PinList->topLevelItemCount(), 3);
    EXPECT_FALSE(Row("4"));
    EXPECT_FALSE(FPanel->Model().FindLinkByPinNumber(QStringLiteral("4"))->LiveUpdate());
    FPanel->CheckBox_HideUnassignedPins->setChecked(false);
    EXPECT_EQ(FPanel->PinList->topLevelItemCount(), 4);
    EXPECT_TRUE(FPanel->Model().FindLinkByPinNumber(QStringLiteral("4"))->LiveUpdate());

    // Without a project path the constraint columns cannot be shown.
    FPanel->SetProjectDetails(QString(), QString());
    EXPECT_EQ(FPanel->Band_Project->text(), QStringLiteral("No Project Assigned"));
    EXPECT_TRUE(FPanel->Edit_TopDocumentFileName->text().isEmpty());
    EXPECT_TRUE(FPanel->ColumnItems[PinColumn_IOStandard]->isChecked());
    EXPECT_TRUE(FPanel->PinList->isColumnHidden(PinColumn_IOStandard));
    EXPECT_FALSE(FPanel->ColumnItems[PinColumn_SlewRate]->isVisible());
}

// UpdatePinMenu is called directly, as the menu is never opened here. It derives the enabled state
// from the current selection, so it must run again after each change of selection.
TEST_F(PinsPanelFixture, RowMenuEnabling) {
    Link();
    FPanel->UpdatePinMenu();
    EXPECT_FALSE(FPanel->MenuItem_EnableSelected->isEnabled());
    EXPECT_FALSE(FPanel->MenuItem_ClearSelections->isEnabled());
    // A cell row counts as a selection to clear, but enabling and disabling work on pins and need
    // at least one pin row.
    Row("1")->child(0)->setSelected(true);
    FPanel->UpdatePinMenu();
    EXPECT_FALSE(FPanel->MenuItem_EnableSelected->isEnabled()) << "only a cell row is selected";
    EXPECT_FALSE(FPanel->MenuItem_DisableSelected->isEnabled());
    EXPECT_TRUE(FPanel->MenuItem_ClearSelections->isEnabled());
    Row("2")->setSelected(true);
    FPanel->UpdatePinMenu();
    EXPECT_TRUE(FPanel->MenuItem_DisableSelected->isEnabled());
    FPanel->MenuItem_DisableSelected->trigger();
    // The caption, the check box and the model's link say the same thing and have to change
    // together.
    EXPECT_EQ(Row("2")->text(PinColumn_LiveUpdate), QStringLiteral("False"));
    EXPECT_EQ(Row("2")->checkState(PinColumn_LiveUpdate), Qt::Unchecked);
    EXPECT_FALSE(FPanel->Model().FindLinkByPinNumber(QStringLiteral("2"))->LiveUpdate());
    // Pin 1 is untouched although its cell row was selected along with pin 2: the action does not
    // climb from a cell to its pin.
    EXPECT_EQ(Row("1")->text(PinColumn_LiveUpdate), QStringLiteral("True"));
    FPanel->MenuItem_ClearSelections->trigger();
    EXPECT_TRUE(FPanel->PinList->selectedItems().isEmpty());
    // Works with the selection just cleared, so it does not depend on selected rows.
    FPanel->MenuItem_EnableAll->trigger();
    EXPECT_EQ(Row("2")->text(PinColumn_LiveUpdate), QStringLiteral("True"));
    // The check cell itself.
    Row("3")->setCheckState(PinColumn_LiveUpdate, Qt::Unchecked);
    EXPECT_EQ(Row("3")->text(PinColumn_LiveUpdate), QStringLiteral("False"));
    EXPECT_FALSE(FPanel->Model().FindLinkByPinNumber(QStringLiteral("3"))->LiveUpdate());
}

TEST_F(PinsPanelFixture, LiveUpdateOnTheHostTimer) {
    Link();
    FPanel->show();
    // The check box turns on two timers, the panel's own handler and the schematic server's
    // probes, and both are turned off again at the end.
    FPanel->CheckBox_ScanPins->setChecked(true);
    EXPECT_TRUE(FClient->Timers->Handlers.back().Enabled);
    EXPECT_TRUE(FSch->ProbesTimerEnabled);

    // The first sample is binary 0001: pin 1 reads 1 and pin 2 reads 0. The cell under pin 1 keeps
    // its own 0.
    Tick();
    EXPECT_EQ(FJTag->Samples, 1);
    EXPECT_EQ(Row("1")->text(PinColumn_Value), QStringLiteral("1"));
    EXPECT_EQ(Row("2")->text(PinColumn_Value), QStringLiteral("0"));
    EXPECT_EQ(Row("1")->child(0)->text(PinColumn_Value), QStringLiteral("0")) << "the cell's own value";
    // Each value has its picture and description.
    EXPECT_EQ(Row("1")->toolTip(PinColumn_Value), QStringLiteral("1"));
    EXPECT_EQ(Row("2")->toolTip(PinColumn_Value), QStringLiteral("0"));
    ASSERT_FALSE(Row("1")->icon(PinColumn_Value).isNull() || Row("2")->icon(PinColumn_Value).isNull());
    // Icons cannot be compared as such, so both are drawn at 12 pixels and the images compared.
    EXPECT_NE(Row("1")->icon(PinColumn_Value).pixmap(12).toImage(),
              Row("2")->icon(PinColumn_Value).pixmap(12).toImage());
    EXPECT_EQ(FClockWire->LiveValue, QStringLiteral("1"));
    // The second sample is binary 0010, so the two pins swap their values and the wire follows pin
    // 1 down to 0.
    Tick();
    EXPECT_EQ(Row("1")->text(PinColumn_Value), QStringLiteral("0"));
    EXPECT_EQ(Row("2")->text(PinColumn_Value), QStringLiteral("1"));
    EXPECT_EQ(FClockWire->LiveValue, QStringLiteral("0"));
    SaveScreenshot(*FPanel, QStringLiteral("pins-panel"));

    // An unchecked row is not refreshed.
    Row("1")->setCheckState(PinColumn_LiveUpdate, Qt::Unchecked);
    EXPECT_EQ(FClockWire->LiveValue, QString()) << "its value taken off the documents";
    // The third sample is binary 0011 and would give pin 1 a 1. The 0 still in its row proves that
    // the row was passed over.
    Tick();
    EXPECT_EQ(Row("1")->text(PinColumn_Value), QStringLiteral("0"));
    EXPECT_EQ(FClockWire->LiveValue, QString());

    // A failing step is reported once, and again only after a step has succeeded.
    DialogAnswers answers(1);
    FJTag->Fail = true;
    for (int i = 0; i < 3; ++i)
        Tick();
    // Three good samples and three failed ones: the attempts are counted even when they fail, so a
    // failure does not stop the timer.
    EXPECT_EQ(FJTag->Samples, 6) << "live update goes on";
    EXPECT_EQ(FPanel->FailuresReported(), 1);
    EXPECT_EQ(answers.Asked.size(), 1u);
    const QString reported =
        QStringLiteral("The pin states of XC3S400 could not be read from the JTAG chain");
    EXPECT_TRUE(FPanel->Label_LiveUpdateStatus->text().startsWith(reported));
    FJTag->Fail = false;
    // One good step clears the status text and also arms the report again, so the next failure
    // counts as a new one.
    Tick();
    EXPECT_TRUE(FPanel->Label_LiveUpdateStatus->text().isEmpty());
    FJTag->Fail = true;
    Tick();
    EXPECT_EQ(FPanel->FailuresReported(), 2);
    EXPECT_EQ(answers.Asked.size(), 2u);
    EXPECT_TRUE(answers.Asked[0].Msg.startsWith(reported));
    FJTag->Fail = false;

    FPanel->CheckBox_ScanPins->setChecked(false);
    EXPECT_FALSE(FClient->Timers->Handlers.back().Enabled);
    EXPECT_FALSE(FSch->ProbesTimerEnabled);
}

TEST_F(PinsPanelFixture, NotificationsMakeLinksStaleAndIdleRebuildsThem) {
    Link();
    FPanel->show();
    FPanel->CheckBox_ScanPins->setChecked(true);
    // The project the panel is linked to has been compiled, so the nets held by its links may no
    // longer be the current ones.
    InterfacePtr<TDocumentNotification> compiled(new TDocumentNotification(
        cDocumentCompiled, QStringLiteral("/p/fpga/fpga.PrjFpg"), QStringLiteral("FPGAPROJECT")));
    FPanel->ReceiveNotification(compiled.Get());
    // Receiving the notification drops the links at once but does not rebuild them; until then the
    // model is only marked stale.
    EXPECT_TRUE(FPanel->Model().Stale);
    EXPECT_TRUE(FPanel->Model().DocumentLinks.empty());
    // The timer handler is still enabled, so it is the stale mark that keeps the step from
    // sampling.
    Tick();
    EXPECT_EQ(FJTag->Samples, 0) << "no live update while stale";

    // Code 3 is the idle notification, and it is here that stale links are rebuilt. The design has
    // one sheet, so one document link comes back.
    InterfacePtr<TKorvoNotification> idle(new TKorvoNotification(3));
    FPanel->ReceiveNotification(idle.Get());
    EXPECT_FALSE(FPanel->Model().Stale);
    EXPECT_EQ(FPanel->Model().DocumentLinks.size(), 1u);
    Tick();
    EXPECT_EQ(FJTag->Samples, 1);

    // The same notification object a second time does nothing.
    FPanel->ReceiveNotification(compiled.Get());
    ASSERT_TRUE(FPanel->Model().Stale);
    // The repeat that is ignored is the idle object. The compiled notification sent again just
    // above did take effect, so the links stay stale until a new idle object arrives.
    FPanel->ReceiveNotification(idle.Get());
    EXPECT_TRUE(FPanel->Model().Stale);
    InterfacePtr<TKorvoNotification> again(new TKorvoNotification(3));
    FPanel->ReceiveNotification(again.Get());
    EXPECT_FALSE(FPanel->Model().Stale);

    // A sheet of another project leaves the links alone; closing a linked one drops them.
    InterfacePtr<TDocumentNotification> other(new TDocumentNotification(
        cDocumentBeforeClose, QStringLiteral("/q/Other.SchDoc"), QStringLiteral("SCH")));
    FPanel->ReceiveNotification(other.Get());
    EXPECT_FALSE(FPanel->Model().Stale);
    // The path differs from the linked sheet in upper and lower case only, and must still be
    // recognised as the same document.
    InterfacePtr<TDocumentNotification> closing(new TDocumentNotification(
        cDocumentBeforeClose, QStringLiteral("/p/fpga/top.schdoc"), QStringLiteral("SCH")));
    FPanel->ReceiveNotification(closing.Get());
    EXPECT_TRUE(FPanel->Model().Stale);

    // A rescan of a generic device reloads its description.
    FDevice.Family = QStringLiteral("Generic");
    InterfacePtr<TKorvoNotification> rescan(new TKorvoNotification(6));
    FPanel->ReceiveNotification(rescan.Get());
    EXPECT_EQ(FJTag->Reloads, 1);
    EXPECT_FALSE(FPanel->Model().Stale);
}

// Two parts of the same type as the device are on offer, and choosing the other one must rebuild
// the links without ending live update.
TEST_F(PinsPanelFixture, APCBComponentChosenWhileLive) {
    auto* pcb = new TFakeDesignProject(QStringLiteral("/p/pcb/board.PrjPcb"));
    auto* flat = FDesign.Document(QStringLiteral("/p/pcb/board_flat.SchDoc"), QStringLiteral("SCH"));
    pcb->Flattened = flat;
    // Both carry the device's name, so both are candidates for the combo box; only the designators
    // U1 and U7 tell them apart.
    flat->Components.emplace_back(new TFakeDesignComponent(QStringLiteral("U1"), QStringLiteral("XC3S400")));
    flat->Components.emplace_back(new TFakeDesignComponent(QStringLiteral("U7"), QStringLiteral("XC3S400")));
    auto* board = FDesign.Document(QStringLiteral("/p/pcb/board.PcbDoc"), QStringLiteral("PCB"));
    pcb->Documents.emplace_back(board);
    // Added before Link(), because linking is what fills the list of components from the projects
    // in the workspace.
    FWorkspace->Projects.push_back(InterfacePtr<IProject>(pcb));

    Link();
    ASSERT_EQ(FPanel->ComboBox_PCBComponent->count(), 2);
    EXPECT_TRUE(FPanel->ComboBox_PCBComponent->isEnabled());
    EXPECT_EQ(FPanel->Model().PCBDocument.Get(), static_cast<IDocument*>(board));
    FPanel->show();
    FPanel->CheckBox_ScanPins->setChecked(true);
    // Forgets the calls made by switching live update on, so that the comparison below sees only
    // those caused by the new choice.
    FPcb->Calls.clear();
    FPanel->ComboBox_PCBComponent->setCurrentIndex(1);
    // The order matters: the links are replaced between stop and start, so live update never runs
    // on half-built ones.
    EXPECT_EQ(FPcb->Calls, (QStringList{QStringLiteral("stop /p/pcb/board.PcbDoc"),
                                        QStringLiteral("refresh /p/pcb/board.PcbDoc"),
                                        QStringLiteral("start /p/pcb/board.PcbDoc")}))
        << "live update off, links rebuilt, live update on";
    EXPECT_TRUE(FPanel->CheckBox_ScanPins->isChecked());
    // Index 1 of the combo box is the second component of the flattened document, U7.
    EXPECT_EQ(FPanel->Model().ComponentInDesign.Get(), static_cast<IPart*>(flat->Components[1].Get()));
    EXPECT_EQ(FPanel->ComboBox_PCBComponent->currentText(), QStringLiteral("board.PrjPcb / U7"));
}

TEST_F(PinsPanelFixture, ColumnsAndAutoInstallKeptInThePreferences) {
    InterfacePtr<IOptionsManager> options(new TOptionsManager);
    gOptionsManager = options.Get();
    // The fixture's panel was made while there was no options manager. It is replaced by one that
    // finds the manager from the start.
    RemoveHardDevicePinsPanel(FPanel);
    FPanel = CreateHardDevicePinsPanel(&FDevice, FJTag.Get());
    EXPECT_TRUE(FPanel->CheckBox_InstallLibrary->isChecked()) << "the defaults while nothing is kept";
    EXPECT_FALSE(FPanel->ColumnItems[PinColumn_BankNumber]->isChecked());
    // One column goes from off to on and the other from on to off. Both then differ from the
    // defaults, so a panel that merely started with its defaults would fail below.
    FPanel->ColumnItems[PinColumn_BankNumber]->trigger();
    FPanel->ColumnItems[PinColumn_PinName]->trigger();
    FPanel->CheckBox_InstallLibrary->setChecked(false);
    RemoveHardDevicePinsPanel(FPanel);

    // A new panel object, so the settings it shows can only have come from the options.
    FPanel = CreateHardDevicePinsPanel(&FDevice, FJTag.Get());
    EXPECT_TRUE(FPanel->ColumnItems[PinColumn_BankNumber]->isChecked());
    EXPECT_FALSE(FPanel->PinList->isColumnHidden(PinColumn_BankNumber));
    EXPECT_FALSE(FPanel->ColumnItems[PinColumn_PinName]->isChecked());
    EXPECT_TRUE(FPanel->PinList->isColumnHidden(PinColumn_PinName));
    EXPECT_FALSE(FPanel->CheckBox_InstallLibrary->isChecked());
    // The value is stored under the column's heading, so changing a heading would lose the setting
    // kept for that column.
    EXPECT_TRUE(options->GetOptionsReader(QStringLiteral("Chainwarden"), QString())
                    ->ValueExists(QStringLiteral("Pin States Panel"), QStringLiteral("IO Bank #")));
    RemoveHardDevicePinsPanel(FPanel);
    // The global is a plain pointer that holds no reference, so it is cleared before the local
    // holder releases the manager.
    gOptionsManager = nullptr;
}

// The library module's stand-in loaded for one test, knowing the device's component.
class PinsPanelPicturesFixture : public PinsPanelFixture {
protected:
    // The library data and the part count are set before the base class creates the panel, so the
    // first link already finds the component.
    void SetUp() override {
        ASSERT_TRUE(FShelvane.Loaded());
        // One record with fields separated by bars. The tests read from it the integrated library,
        // the component, the footprint model BGA256 and the path of that model's library.
        FShelvane.SetLibraryData(
            "component|Boards.IntLib|XC3S400|/lib/Boards.IntLib|BGA256|/lib/BGA.PcbLib\n");
        // Two parts in the symbol, which the panel has to show as two tabs with a painter each.
        FSch->LibraryParts[QStringLiteral("XC3S400")] = 2;
        PinsPanelFixture::SetUp();
    }
    // A copy of the calls recorded for one part, counted from 0. Reading does not clear them, and
    // at() throws if that part has no painter yet.
    QStringList Calls(size_t APart) { return FSch->Painters.at(APart)->Calls; }
    // A member, so the module stays loaded through TearDown, when the panel is removed.
    testing_support::TLoadedShelvane FShelvane;
};

TEST_F(PinsPanelFixture, NotFoundPanelsWithoutTheLibraryModule) {
    Link();
    // isHidden is asked and not isVisible, because the panel itself is never shown here and its
    // children would count as invisible in either case.
    EXPECT_FALSE(FPanel->Panel_SchematicSymbolNotFound->isHidden());
    EXPECT_FALSE(FPanel->Panel_PCBFootprintNotFound->isHidden());
    EXPECT_EQ(FPanel->Panel_SchematicSymbolNotFound->findChild<QLabel*>()->text(),
              QStringLiteral(
                  "Schematic symbol with library reference XC3S400 cannot be found in installed libraries. "
                  "Please install library Boards.IntLib and click here to try again."));
    EXPECT_TRUE(FPanel->Panel_PCBFootprintNotFound->findChild<QLabel*>()->text().startsWith(
        QStringLiteral("Footprint model with library reference XC3S400 cannot be found")));
    // Without the component there is nothing to draw, and no painter is requested from the
    // schematic server.
    EXPECT_EQ(FPanel->SymbolPainter()->PartCount(), 0);
    EXPECT_TRUE(FSch->Painters.empty());

    // Clicking the panel once the library is there draws the symbol.
    testing_support::TLoadedShelvane shelvane;
    // Loaded in the middle of the test, as if the user had installed the library. Nothing is
    // redrawn until the panel is clicked.
    ASSERT_TRUE(shelvane.Loaded());
    shelvane.SetLibraryData("component|Boards.IntLib|XC3S400|/lib/Boards.IntLib|BGA256|/lib/BGA.PcbLib\n");
    FSch->LibraryParts[QStringLiteral("XC3S400")] = 1;
    // The click repeats the search. With one part in the library it yields one painter, and the
    // message gives way to the symbol.
    QTest::mouseClick(FPanel->Panel_SchematicSymbolNotFound, Qt::LeftButton);
    EXPECT_TRUE(FPanel->Panel_SchematicSymbolNotFound->isHidden());
    EXPECT_EQ(FPanel->SymbolPainter()->PartCount(), 1);
    EXPECT_EQ(FSch->Painters.size(), 1u);
}

TEST_F(PinsPanelFixture, TheViewIsAnInstrumentsPanel) {
    ASSERT_EQ(FClient->Views.size(), 1u);
    InterfacePtr<ICategorizedServerView> view;
    // The client's list holds plain server views. The category belongs to a further interface,
    // which the same object has to support.
    ASSERT_TRUE(Supports(FClient->Views[0], view));
    EXPECT_EQ(view->GetCategory(), QStringLiteral("&Instruments"));
    EXPECT_EQ(view->GetSubCategory(), QString());
    EXPECT_NE(view->GetIsPanel(), 0);
}

TEST_F(PinsPanelPicturesFixture, SymbolTabsRenamesHighlightsAndSelections) {
    Link();
    EXPECT_TRUE(FPanel->Panel_SchematicSymbolNotFound->isHidden());
    EXPECT_TRUE(FPanel->Panel_PCBFootprintNotFound->isHidden());
    // The symbol's library is the name the device gives, while the footprint's comes as a full
    // path from the library record.
    EXPECT_EQ(FPanel->SymbolLibraryPath(), QStringLiteral("Boards.IntLib"));
    EXPECT_EQ(FPanel->FootprintModelName(), QStringLiteral("BGA256"));
    EXPECT_EQ(FPanel->FootprintLibraryPath(), QStringLiteral("/lib/BGA.PcbLib"))
        << "from the integrated library";
    QTabWidget* tabs = FPanel->SymbolPainter()->PageControl();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Part A"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Part B"));
    ASSERT_EQ(FSch->Painters.size(), 2u) << "the part views are made once";
    // Tabs and painters count from 0 but the parts of a component from 1, so painter 0 draws part
    // 1 and painter 1 draws part 2.
    EXPECT_TRUE(Calls(0).contains(QStringLiteral("SetComponent XC3S400 Boards.IntLib 1 1")));
    EXPECT_TRUE(Calls(1).contains(QStringLiteral("SetComponent XC3S400 Boards.IntLib 2 1")));
    // Pairs of pin number and port name. Pin 4 has no port and is left out, so it keeps the name
    // it has in the symbol.
    EXPECT_TRUE(Calls(0).contains(QStringLiteral("RenameSpecifiedPins 1=CLK|2=D(1)|3=D(0)")));
    EXPECT_EQ(FSch->Destroyed.size(), 1u) << "the loaded component is handed back";

    // Cleared so that the check after it can only be met by a call the hiding itself causes.
    FSch->Painters[0]->Calls.clear();
    FPanel->CheckBox_HideUnassignedPins->setChecked(true);
    // Lists of pins begin with a comma, here and in the calls below, and contain pin numbers and
    // not port names.
    EXPECT_TRUE(Calls(0).contains(QStringLiteral("ShowSpecifiedPinsOnly ,1,2,3")));

    FPanel->show();
    FPanel->CheckBox_ScanPins->setChecked(true);
    // The first sample sets pin 1 alone, so it is the only pin to be highlighted.
    FSch->Painters[0]->Calls.clear();
    Tick();
    EXPECT_TRUE(Calls(0).contains(QStringLiteral("HighLightComponentPins ,1")))
        << Calls(0).join(u';').toStdString();

    // Pins picked in the symbol select their rows, and are not sent back to the symbol.
    FSch->Painters[0]->Calls.clear();
    // Acts as the user picking pins in the drawing. Sending the selection back to the same drawing
    // could start a loop, so only the rows may change.
    FSch->Painters[0]->SelectPins(QStringLiteral(",2,3"));
    EXPECT_TRUE(Row("2")->isSelected());
    EXPECT_TRUE(Row("3")->isSelected());
    EXPECT_FALSE(Row("1")->isSelected());
    EXPECT_FALSE(Calls(0).join(u';').contains(QStringLiteral("ShowPinsAsSelected")));
    // Picked in the footprint, they are marked in the symbol.
    FPanel->SelectPinsFromPicture(true, QStringLiteral(",1"));
    EXPECT_TRUE(Row("1")->isSelected());
    EXPECT_TRUE(Calls(0).contains(QStringLiteral("ShowPinsAsSelected ,1")));
}

TEST_F(PinsPanelPicturesFixture, FootprintDrawnHighlightedAndPickedFrom) {
    // Reading this record also empties it, so a bare call throws away what was gathered up to
    // then. That is why the later checks see new calls only.
    FShelvane.FootprintCalls();
    Link();
    EXPECT_TRUE(FShelvane.FootprintCalls().contains(QStringLiteral("DrawModel BGA256 /lib/BGA.PcbLib")));
    FPanel->CheckBox_HideUnassignedPins->setChecked(true);
    EXPECT_TRUE(FShelvane.FootprintCalls().contains(QStringLiteral("ShowSpecifiedPinsOnly ,1,2,3")));

    // Live: the pins at 1 in colour 255, the others in 0; a collapsed section is not drawn.
    FPanel->show();
    FPanel->CheckBox_ScanPins->setChecked(true);
    FShelvane.FootprintCalls();
    Tick();
    EXPECT_TRUE(FShelvane.FootprintCalls().contains(QStringLiteral("HighlightComponentPins ,1 255 0")));
    // The next tick samples as before, but with the section collapsed no highlight may be sent to
    // the footprint.
    FPanel->CollapseSection_PCBFootprint->SetCollapsed(true);
    Tick();
    EXPECT_TRUE(FShelvane.FootprintCalls().filter(QStringLiteral("HighlightComponentPins")).isEmpty());
    // Live update is ended so that no highlighting mixes with the selection calls checked next.
    FPanel->CheckBox_ScanPins->setChecked(false);

    // Picked in the footprint: the rows are selected and marked in the symbol, not sent back.
    FSch->Painters[0]->Calls.clear();
    // The selection goes from the footprint to the rows and from there to the symbol. The
    // footprint, as its source, must not get it back.
    FShelvane.SelectFootprintPins(",2,3");
    EXPECT_TRUE(Row("2")->isSelected());
    EXPECT_TRUE(Row("3")->isSelected());
    EXPECT_FALSE(Row("1")->isSelected());
    EXPECT_TRUE(Calls(0).contains(QStringLiteral("ShowPinsAsSelected ,2,3")))
        << Calls(0).join(u';').toStdString();
    EXPECT_TRUE(FShelvane.FootprintCalls().filter(QStringLiteral("ShowPinsAsSelected")).isEmpty());
    // Picked in the symbol: marked in the footprint.
    FSch->Painters[0]->SelectPins(QStringLiteral(",1"));
    EXPECT_TRUE(Row("1")->isSelected());
    EXPECT_TRUE(FShelvane.FootprintCalls().contains(QStringLiteral("ShowPinsAsSelected ,1")));
}

TEST_F(PinsPanelPicturesFixture, AutoInstallOfASchLibWithItsPcbLibTwin) {
    QTemporaryDir folder;
    const QString library = folder.filePath(QStringLiteral("Devices.SchLib"));
    QFile file(library);
    // Opening for writing creates the file with nothing in it; the panel needs to find it, not to
    // read symbols from it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Set before Link(), since linking is what installs the library.
    FDevice.Library = library;
    Link();
    const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager();
    ASSERT_TRUE(libraries);
    // Two entries although only the SchLib file was created: the second path is the same folder
    // and base name with the other extension.
    ASSERT_EQ(libraries->InstalledLibraryCount(), 2);
    EXPECT_EQ(libraries->InstalledLibraryPath(0), library);
    EXPECT_EQ(libraries->InstalledLibraryPath(1), folder.filePath(QStringLiteral("Devices.PcbLib")));
    EXPECT_EQ(FPanel->FootprintLibraryPath(), folder.filePath(QStringLiteral("Devices.PcbLib")))
        << "not an integrated library: its PcbLib twin";
}

namespace {

// A device whose one output is sampled, as its maker's BSDL file describes it.
const char* const cZippedDevice = R"BSDL(entity ZIPPED_FPGA is
  generic (PHYSICAL_PIN_MAP : string := "QFP8");
  port (TDI, TMS, TCK : in bit; TDO : out bit; LED : out bit);
  use STD_1149_1_2001.all;
  attribute PIN_MAP of ZIPPED_FPGA : entity is PHYSICAL_PIN_MAP;
  constant QFP8 : PIN_MAP_STRING := "TDI:1, TDO:2, TMS:3, TCK:4, LED:5";
  attribute TAP_SCAN_IN of TDI : signal is true;
  attribute TAP_SCAN_OUT of TDO : signal is true;
  attribute TAP_SCAN_MODE of TMS : signal is true;
  attribute TAP_SCAN_CLOCK of TCK : signal is (10.0e6, BOTH);
  attribute INSTRUCTION_LENGTH of ZIPPED_FPGA : entity is 6;
  attribute INSTRUCTION_OPCODE of ZIPPED_FPGA : entity is
    "BYPASS (111111), SAMPLE (000001), EXTEST (000000), IDCODE (001001)";
  attribute INSTRUCTION_CAPTURE of ZIPPED_FPGA : entity is "XXXX01";
  attribute IDCODE_REGISTER of ZIPPED_FPGA : entity is
    "0000" & "0001010000011100" & "00001001001" & "1";
  attribute BOUNDARY_LENGTH of ZIPPED_FPGA : entity is 1;
  attribute BOUNDARY_REGISTER of ZIPPED_FPGA : entity is "0 (BC_1, LED, output2, X)";
end ZIPPED_FPGA;
)BSDL";

// The device information the JTAG library reads the device's BSDL file name from.
class TZippedInformation : public TFakeDeviceInformation {
public:
    QString GetDeviceName() override { return QStringLiteral("XC3S400"); }
    // Vendor and family name the folders in which the BSDL file is looked for; the test creates
    // BSDL/Tessa/Spartan3 to match.
    QString GetFamilyName() override { return QStringLiteral("Spartan3"); }
    QString GetVendorName() override { return QStringLiteral("Tessa"); }
    // Changed by the test between the cases, so it is read afresh each time the description is
    // loaded.
    QString GetBSDLFilename() override { return BSDLFile; }
    int32_t GetInstructionLength() override { return 6; }
    // There is no ready-made entity, so the pins can come only from the BSDL file.
    InterfacePtr<IBSDLEntity> GetBSDLEntity() override { return nullptr; }
    QString BSDLFile;
};

// The JTAG library's device manager: every IDCODE is that one device.
class TZippedDeviceManager : public TNonRefCountedObject<IDeviceManagerStub> {
public:
    QString GetDeviceNamesForIdCode(uint32_t) override { return QStringLiteral("XC3S400"); }
    InterfacePtr<IDeviceInformation> GetDeviceInformation(const QString&) override {
        return Information.Get();
    }
    InterfacePtr<IGenericDeviceManager> GetGenericDeviceManager() override { return nullptr; }
    // One object shared by every answer, which is how a change of its BSDLFile reaches the
    // library.
    InterfacePtr<TZippedInformation> Information{new TZippedInformation};
};

// Packs one file into a deflated archive held in memory and returns its bytes, ready to be written
// to disk.
QByteArray ZipOf(const QString& AName, const QByteArray& AData) {
    TMemoryStream stream;
    TTessapack writer;
    writer.CompressionMethod = cmDeflated;
    writer.SetContainer(&stream);
    TTessapackContent content;
    content.SetName(AName);
    content.Data().WriteBuffer(AData.constData(), AData.size());
    writer.Add(&content);
    // The writer is detached first, so it has finished with the stream when the bytes are taken.
    writer.SetContainer(nullptr);
    return stream.Bytes();
}

} // namespace

// The JTAG library finds a device's BSDL file also inside the same-named ".Zip" archive of
// its library folder, and unpacks it: the panel's BSDL button follows the unpacked file.
TEST(PinsPanelOnTheChain, TheBSDLButtonOfAFileFoundOnlyInItsZipArchive) {
    QTemporaryDir library;
    // Lives on the stack, which works because it is not reference counted: a release by the
    // library cannot delete it. It is declared before the scope that uses it and so outlives it.
    TZippedDeviceManager manager;
    const testing_support::TJTagLibraryScope jtagLibrary(library.path(), &manager);
    const QString folder = library.filePath(QStringLiteral("BSDL/Tessa/Spartan3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile archive(folder + QStringLiteral("/zipped.Zip"));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    // The entry has the name the device information will ask for, and the archive has the same
    // base name. The .bsd file itself is never written to the folder.
    archive.write(ZipOf(QStringLiteral("zipped.bsd"), QByteArray(cZippedDevice)));
    archive.close();

    TZippedInformation& zipped = *manager.Information;
    sim::TSimChain chain;
    // The chip is simulated from the same text that is in the archive, so its IDCODE and register
    // lengths agree with the unpacked file.
    testing_support::AddBSDLDevice(chain, "fpga", QString::fromUtf8(cZippedDevice));
    chainwarden_test::TSimChainChannel channel(chain);
    channel.ScanChain();
    ASSERT_EQ(channel.GetDeviceCount(), 1);
    const InterfacePtr<IJTagDevice> jtag = channel.GetDevice(0);

    InterfacePtr<TPanelClient> client(new TPanelClient);
    InterfacePtr<TFakeSchServer> sch(new TFakeSchServer);
    InterfacePtr<TFakePCBServer> pcb(new TFakePCBServer);
    InterfacePtr<TFakeWorkspace> workspace(new TFakeWorkspace);
    harddevice_test::ServeDesignEditors(*client, *sch, *pcb, *workspace);
    TFakeHardDevice device;
    struct TCase {
        const char* File;
        bool Enabled;
    };
    // The first name is found inside the archive. The second has neither a file nor an archive, so
    // its button must be disabled even though a description was loaded just before.
    for (const TCase& c : {TCase{"zipped.bsd", true}, TCase{"absent.bsd", false}}) {
        SCOPED_TRACE(c.File);
        zipped.BSDLFile = QString::fromLatin1(c.File);
        // The scan ran while the file name was still empty, so the device has to load its
        // description again for each case before the panel is made.
        jtag->ReloadBSDL();
        THardDevicePinsPanel* panel = CreateHardDevicePinsPanel(&device, jtag.Get());
        // No project is linked in this test, so the list is filled by a direct call.
        panel->FillPinList();
        panel->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->Button_BSDL->isEnabled(), c.Enabled);
        if (c.Enabled) {
            // Reading from the archive must not leave a copy in the library folder; otherwise a
            // later load would find that file and not the archive.
            EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/zipped.bsd"))) << "the archive stays packed";
            EXPECT_GT(panel->PinList->topLevelItemCount(), 0) << "the pins of the unpacked file";
        }
        // Each case gets a new panel, and the last one is gone before the editor servers are
        // withdrawn.
        RemoveHardDevicePinsPanel(panel);
    }
    harddevice_test::StopServingDesignEditors();
}
