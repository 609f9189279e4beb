// The custom instrument on a simulated chain through the JTAG library: its options, the
// instrument file from the core's store, and the designed panel that runs its script,
// drives the output register from its knob and buttons and follows the input register.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>

#include "benchware/CustomInstrument/CustomInstrumentControls.h"
#include "benchware/CustomInstrument/CustomInstrumentDesignTime.h"
#include "benchware/CustomInstrument/Form_CustomInstrument_Rack.h"
#include "benchware/CustomInstrument/Korvo_CustomInstrument_Object.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "sim/SimCustomInstrument.h"
#include "testing/CustomInstrumentFile.h"
#include "testing/Screenshot.h"

namespace benchware {
namespace {

using instrument_test::TSimBench;

// The devices view's workbench as the instrument sees it on a connected board.
class TConnectedWorkbench : public TNonRefCountedObject<IKorvoWorkbenchStub> {
public:
    // A LongBool is true when nonzero; -1 is the form with all bits set.
    LongBool GetIsConnected() override { return -1; }
    // No port lists the device: the switch between rack and free panel asks no devices view.
    int32_t GetKorvoPortCount() override { return 0; }
    // With no core to return, code that looks one up from a device gets null here.
    InterfacePtr<IKorvoCore> GetCoreFromDevice(const InterfacePtr<IKorvoDevice>&) override { return nullptr; }
};

// Replaces the workbench lookup, so that the driver under test finds a connected board without the
// real application around it.
class TTestInstrument : public TKorvo_CustomInstrument {
public:
    InterfacePtr<IKorvoWorkbench> Workbench() override {
        // One static workbench serves all the drivers of the run and outlives them. It is handed
        // out by address, so it has to be an object that reference counting never deletes.
        static TConnectedWorkbench workbench;
        return InterfacePtr<IKorvoWorkbench>(&workbench);
    }
};

using TBench = TSimBench<sim::TSimCustomInstrument, TTestInstrument>;

// SignalField takes the register text, the field's offset, its width and the register length.
// Offsets count from the right end of the text, since the rightmost character is bit 0.
TEST(CustomInstrumentSignals, FieldsPackFromTheLeastSignificantBit) {
    // Widths 3 and 5 in an 8-bit register 10110101: 101 is 5, 10110 is 22.
    EXPECT_EQ(SignalField("10110101", 0, 3, 8), "101");
    // Offset 3 skips the rightmost 101 and the five characters left of it are the field.
    EXPECT_EQ(SignalField("10110101", 3, 5, 8), "10110");
    EXPECT_EQ(SignalField("101", 0, 3, 8), "101") << "a short text is widened with zeros";
    // Offset 6 and width 3 would need bits 6 to 8, but the last bit of a length of 8 is 7.
    EXPECT_EQ(SignalField("10110101", 6, 3, 8), "") << "a field beyond the length is not read";
    // 22 is 10110 in five bits; moved up by three places it fills bits 3 to 7 and leaves 000
    // below.
    EXPECT_EQ(WithSignalField("00000000", 3, 5, 8, 22), "10110000");
    // The same overrun as above returns the text unchanged instead of writing the two bits that
    // would fit.
    EXPECT_EQ(WithSignalField("11111111", 6, 3, 8, 0), "11111111") << "nor written";
    // D[7..4] of 0x0F set to 0x1A by its control: bits 7..4 take 0xA, the excess is dropped.
    EXPECT_EQ(MergeControlBits(0x0F, 0x1A, 7, 4), 0xAFu);
    // High and low are both 0, so one bit is replaced: 1111 becomes 1110.
    EXPECT_EQ(MergeControlBits(0x0F, 0x0, 0, 0), 0x0Eu) << "a name alone is bit 0";
    // The arguments are the high bit and then the low bit; with 0 and 7 no bit lies between them
    // and the old value comes back.
    EXPECT_EQ(MergeControlBits(0x0F, 0xFF, 0, 7), 0x0Fu) << "a range low to high addresses no bits";
}

// Traces how the option sources are layered: built-in defaults, then the register when its kind is
// not zero, then the well-formed keys of the file's config.
TEST(CustomInstrumentDriver, OptionsFromRegistersAndConfig) {
    struct TCase {
        // Zero makes the driver ignore Options: the first row sets ID 7 and bits 29 to 31, yet
        // expects the defaults.
        uint8_t Kind;
        // 0x40000007 is ID 7 with bit 30, a free panel, and with bit 31 clear it is not shown at
        // start. 0xA0000010 is ID 16 with bits 29 and 31, which the config of its row then
        // overrides.
        uint32_t Options;
        // An ID is cut to eight bits, so 300 becomes 300 - 256 = 44. "maybe" is no boolean, so
        // AutoShow keeps its default of true.
        QString Config;
        uint8_t Id;
        bool AutoShow, Panel, Disabled;
    } cases[] = {
        {0, 0xE0000007u, "", 0, true, false, false},
        {1, 0x40000007u, "", 7, false, true, false},
        {1, 0xA0000010u, "ID=300|AutoShow=false|DisabledInRackmere=0", 44, false, false, false},
        {0, 0, "CustomPanelViewer=TRUE|AutoShow=maybe", 0, true, true, false},
    };
    for (const TCase& c : cases) {
        TBench bench(sim::TSimCustomInstrument::eCustomInstrument, 8, 8);
        bench.Sim->SetOptions(c.Kind, c.Options);
        // Rows with an empty config store no instrument file at all, so they show the registers
        // alone.
        if (!c.Config.isEmpty()) bench.Sim->SetInstrumentFile(custom_test::InstrumentFile(c.Config, "", ""));
        TKorvo_CustomInstrument& driver = *bench.Instrument->Driver;
        InterfacePtr<IKorvoCustomInstrument> info;
        // The options are read through the queried interface, not the driver's fields, so the
        // driver's interface lookup is tested too. This Supports is the free function, not the
        // driver's method of that name.
        ASSERT_TRUE(Supports(InterfacePtr<IKorvoDriver>(static_cast<IKorvoDriver*>(&driver)), info));
        EXPECT_EQ(info->GetID(), c.Id) << c.Config.toStdString();
        EXPECT_EQ(info->GetAutoShow(), c.AutoShow) << c.Config.toStdString();
        EXPECT_EQ(info->GetCustomPanelViewer(), c.Panel) << c.Config.toStdString();
        EXPECT_EQ(info->GetDisabledInRackmere(), c.Disabled) << c.Config.toStdString();
        // The method takes a plain char*, to which a string literal does not convert, so the
        // action names are writable arrays.
        char show[] = "ShowViewer", custom[] = "CustomAction", hide[] = "HideViewer";
        // Showing a viewer and the custom action exclude each other: a rack instrument offers the
        // first, one with a free panel the second. Hiding is offered in both cases.
        EXPECT_EQ(driver.Supports(show) != 0, !c.Panel);
        EXPECT_EQ(driver.Supports(custom) != 0, c.Panel);
        EXPECT_NE(driver.Supports(hide), 0);
    }
    // Spaces around the text are ignored and a nonzero number other than 1 also counts as true.
    EXPECT_EQ(BooleanText(" 2 "), std::optional<bool>(true));
    EXPECT_EQ(BooleanText("fAlSe"), std::optional<bool>(false));
    // An unknown word gives no value rather than false, which lets a caller keep the option it
    // already has.
    EXPECT_EQ(BooleanText("yes"), std::nullopt);
}

// A design that switches a shown instrument to a panel of its own keeps the instrument's
// picture: the switch reads the file again, as any release is followed by.
TEST(CustomInstrumentDriver, SwitchingToAFreePanelKeepsTheInstrumentsPicture) {
    TBench bench(sim::TSimCustomInstrument::eCustomInstrument, 8, 8);
    bench.Sim->SetInstrumentFile(custom_test::InstrumentFile(custom_test::cConfig, "", "", true));
    TKorvo_CustomInstrument& driver = *bench.Instrument->Driver;
    // The rack viewer has to exist before the second file arrives, otherwise there would be no
    // switch to test.
    driver.CreateRackViewer();
    ASSERT_TRUE(driver.GetRackViewer());
    // Called for its effect on Bitmap, which is inspected next; the returned handle is not used.
    driver.GetBitmapHandle();
    ASSERT_FALSE(driver.Bitmap.isNull()) << "the file's picture";
    // The second file repeats the first and adds the key that asks for a free panel, so any
    // difference afterwards comes from the switch.
    bench.Sim->SetInstrumentFile(custom_test::InstrumentFile(
        QString(custom_test::cConfig) + u"|CustomPanelViewer=True"_qs, "", "", true));
    // What was loaded from the first file is dropped before loading, so that the new config takes
    // effect.
    driver.InvalidateResources();
    driver.LoadInstrument();
    EXPECT_TRUE(driver.PanelView) << "the free panel replaces the rack's";
    // Asks for the picture again after the switch, since the one checked earlier belonged to the
    // first load.
    driver.GetBitmapHandle();
    EXPECT_FALSE(driver.Bitmap.isNull()) << "the picture is read back with the file";
    // Releases the driver's resources while the bench with its simulated board still exists.
    driver.ReleaseResources();
}

// Gives each test a shown rack form on a board that stores a config, a script, a design and a
// picture.
class CustomInstrumentPanel : public ::testing::Test {
protected:
    // The file is stored before the form is made, so the form already finds the design and script.
    // The form is shown because a widget's isVisible stays false while its window is hidden.
    void SetUp() override {
        Bench.Sim->SetInstrumentFile(custom_test::InstrumentFile(custom_test::cConfig, custom_test::cCode,
                                                                 custom_test::cDesign, true));
        Form = Bench.Instrument->Form<TCustomInstrumentRackForm>();
        Form->show();
        Frame = Form->CustomInstrumentFrame;
    }
    // Finds a designed control by its object name and type. A missing name or another type gives
    // null, so tests assert the pointers they keep.
    template <class T> T* Control(const char* Name) { return Frame->DesignedAreaPanel->findChild<T*>(Name); }
    // The designed label to which the script writes its count of cycles.
    QString Polls() { return Control<TCustomInstrumentLabel>("LabelPolls")->text(); }

    // Eight input bits and twelve output bits, the lengths the frame is expected to report.
    TBench Bench{sim::TSimCustomInstrument::eCustomInstrument, 8, 12};
    // Declared after Bench and so destroyed before it: the form goes while its driver and board
    // still exist. Frame points into the form and owns nothing.
    std::unique_ptr<TCustomInstrumentRackForm> Form;
    TCustomInstrumentFrame* Frame = nullptr;
};

// Follows a value both ways: from a control to the output pins at once, and from the input pins to
// the controls when a cycle runs.
TEST_F(CustomInstrumentPanel, ControlsDriveOutputsFollowInputsAndTheScriptRunsEachCycle) {
    // Stops the test here with the script's message, since the checks below need a loaded design
    // and a running script.
    ASSERT_FALSE(Frame->ScriptError) << Frame->ScriptErrorText.toStdString();
    EXPECT_EQ(Frame->InputLength, 8);
    EXPECT_EQ(Frame->OutputLength, 12);
    EXPECT_EQ(Frame->Panel_Main->Title(), "Blinker Panel");
    auto* knob = Control<CustomInstrumentControls::TInstrumentKnob>("KnobLevel");
    auto* enable = Control<CustomInstrumentControls::TInstrumentGlyphButton>("ButtonEnable");
    auto* leds = Control<CustomInstrumentControls::TInstrumentLEDsPanel>("LedsSwitches");
    auto* graph = Control<CustomInstrumentControls::TInstrumentGraph>("GraphSwitches");
    ASSERT_TRUE(knob && enable && leds && graph && Control<QWidget>("ButtonClear"));

    // The knob sets Level (bits 0..7), the LED button Enable (bit 8), the Clear button's
    // script handler clears Level.
    knob->SetValue(0x5A);
    // No cycle is run between setting the knob and reading the pins, so the control itself must
    // write the register.
    EXPECT_EQ(Bench.Sim->OutputPins(0), 0x05Au);
    // Enable adds 0x100 and must keep the knob's bits: 0x100 + 0x5A = 0x15A.
    QTest::mouseClick(enable, Qt::LeftButton);
    EXPECT_EQ(Bench.Sim->OutputPins(0), 0x15Au);
    // Clearing Level must leave Enable set, so 0x15A becomes 0x100 and not 0.
    Control<QAbstractButton>("ButtonClear")->click();
    EXPECT_EQ(Bench.Sim->OutputPins(0), 0x100u);

    // The switches reach the LEDs and the graph on the next cycle; the script counts cycles.
    Bench.Sim->SetInputPins(0, 0xA5);
    // Cycles may have run since the form was shown, so the count is compared with this value and
    // not with a fixed number.
    const QString before = Polls();
    Frame->UpdateCycle(false);
    EXPECT_EQ(leds->Value(), 0xA5u);
    EXPECT_DOUBLE_EQ(graph->Value(), double(0xA5));
    EXPECT_EQ(Polls().toInt(), before.toInt() + 1);
    // The inputs have not changed, yet the count rises again: the script runs per cycle, not per
    // change.
    Frame->UpdateCycle(false);
    EXPECT_EQ(Polls().toInt(), before.toInt() + 2);
    Form->grab().save(testing_support::ScreenshotsDir() + "/CustomInstrumentRackForm.png");
}

// An exception raised by the script must not leave UpdateCycle; it is kept in the frame and shown
// on the form until a reload.
TEST_F(CustomInstrumentPanel, AScriptErrorIsShownAndAReloadRecovers) {
    ASSERT_FALSE(Frame->ScriptError);
    EXPECT_FALSE(Form->Label_ScriptError->isVisible());
    // The script raises on an input of 255.
    Bench.Sim->SetInputPins(0, 0xFF);
    Frame->UpdateCycle(false);
    EXPECT_TRUE(Frame->ScriptError);
    EXPECT_TRUE(Form->Label_ScriptError->isVisible());
    EXPECT_TRUE(Frame->ScriptErrorText.contains("switches overloaded"))
        << Frame->ScriptErrorText.toStdString();
    // Lets the event loop run for 10 ms, so that pending events are handled before the count is
    // sampled.
    QTest::qWait(10);
    // Further cycles read inputs but run no script.
    const QString stopped = Polls();
    // An input on which the script would not raise, so an unchanged count shows that the script is
    // stopped and not failing anew.
    Bench.Sim->SetInputPins(0, 0x01);
    Frame->UpdateCycle(false);
    EXPECT_EQ(Polls(), stopped);
    // Signals still reach the controls after a script error; only the script is suspended.
    EXPECT_EQ(Control<CustomInstrumentControls::TInstrumentLEDsPanel>("LedsSwitches")->Value(), 0x01u);
    Form->grab().save(testing_support::ScreenshotsDir() + "/CustomInstrumentRackForm_ScriptError.png");

    // A full reload starts the script again.
    Frame->Reload(true, true);
    EXPECT_FALSE(Frame->ScriptError);
    EXPECT_FALSE(Form->Label_ScriptError->isVisible());
    Frame->UpdateCycle(false);
    // The count starts over with the script, so the first cycle after the reload gives 1.
    EXPECT_EQ(Polls(), "1");
}

// A multi-graph whose Signals collection names two fields of the switches; a design whose
// item names a property items do not have is refused with the property's name.
TEST(CustomInstrumentMultiGraph, TheDesignsSignalItemsFollowTheirBits) {
    // The collection is written as item blocks between < and >. Each item takes one half of the
    // eight switch bits, so a mix-up of the two would show in the values.
    const QString design = QStringLiteral(R"(object DesignedAreaPanel: TDesignedAreaPanel
  Width = 300
  Height = 120
  object GraphNibbles: TInstrumentMultiGraph
    Left = 8
    Top = 8
    Width = 280
    Height = 100
    Min = 0
    Max = 15
    Signals = <
      item
        SignalName = 'Switches[3..0]'
      end
      item
        SignalName = 'Switches[7..4]'
      end>
  end
end
)");
    TBench bench{sim::TSimCustomInstrument::eCustomInstrument, 8, 12};
    // The empty text is the script: the graph has to follow its signals without one.
    bench.Sim->SetInstrumentFile(custom_test::InstrumentFile(custom_test::cConfig, QString(), design));
    auto form = bench.Instrument->Form<TCustomInstrumentRackForm>();
    form->show();
    TCustomInstrumentFrame* frame = form->CustomInstrumentFrame;
    ASSERT_FALSE(frame->ScriptError) << frame->ScriptErrorText.toStdString();
    auto* graph =
        frame->DesignedAreaPanel->findChild<CustomInstrumentControls::TInstrumentMultiGraph*>("GraphNibbles");
    ASSERT_TRUE(graph);
    // The count is asserted before items 0 and 1 are fetched.
    ASSERT_EQ(graph->Signals().Count(), 2);
    // The collection hands out its items by a base type, so the cast also checks that the design
    // made graph signals.
    auto* low = dynamic_cast<CustomInstrumentControls::TInstrumentGraphSignal*>(graph->Signals().Items(0));
    auto* high = dynamic_cast<CustomInstrumentControls::TInstrumentGraphSignal*>(graph->Signals().Items(1));
    ASSERT_TRUE(low && high);
    EXPECT_EQ(low->SignalName, "Switches[3..0]");
    EXPECT_EQ(high->SignalName, "Switches[7..4]");
    // 0x9C splits into 9 in bits 7 to 4 and 12 in bits 3 to 0.
    bench.Sim->SetInputPins(0, 0x9C);
    frame->UpdateCycle(false);
    EXPECT_DOUBLE_EQ(low->Value(), 0xC);
    EXPECT_DOUBLE_EQ(high->Value(), 0x9);
    // A few more cycles draw both traces.
    for (uint32_t i = 0; i < 40; ++i) {
        // The low half climbs while the high half falls: i = 3 gives 3 | 12 << 4 = 0xC3. Forty
        // steps make two and a half ramps.
        bench.Sim->SetInputPins(0, (i % 16) | (15 - i % 16) << 4);
        frame->UpdateCycle(false);
        // Called directly, so the graph advances without the test having to wait.
        graph->PollTick();
    }
    form->grab().save(testing_support::ScreenshotsDir() + "/CustomInstrumentMultiGraph.png");

    // A copy, changed in its second item only, so the first item remains valid and the error must
    // come from the unknown property.
    QString wrong = design;
    wrong.replace("SignalName = 'Switches[7..4]'", "Colour = 3");
    bench.Sim->SetInstrumentFile(custom_test::InstrumentFile(custom_test::cConfig, QString(), wrong));
    frame->Reload(true, true);
    // A design that cannot be loaded is reported through the same flag and text as a failing
    // script, even though this file has no script.
    EXPECT_TRUE(frame->ScriptError);
    EXPECT_TRUE(frame->ScriptErrorText.contains("Colour")) << frame->ScriptErrorText.toStdString();
}

// A track bar, caption and label of a design with the properties their classes publish load,
// and take them.
TEST(CustomInstrumentControlsInADesign, TheyTakeThePropertiesTheirClassesPublish) {
    // Several values are there to be told apart from being ignored: sizes wider than the short
    // texts need, and flags set to False.
    const QString design = QStringLiteral(R"(object DesignedAreaPanel: TDesignedAreaPanel
  Width = 300
  Height = 120
  object TrackLevel: TInstrumentTrackBar
    Left = 8
    Top = 8
    Width = 60
    Height = 100
    Color = clBlack
    ParentColor = False
    MinValue = 0
    MaxValue = 255
    Increment = 5
    ScaleVisible = False
    SignalName = 'Level[7..0]'
  end
  object CaptionTitle: TInstrumentCaption
    Left = 80
    Top = 8
    Width = 200
    Height = 20
    AutoSize = False
    Caption = 'Level'
  end
  object LabelUnit: TInstrumentLabel
    Left = 80
    Top = 40
    Width = 100
    Height = 20
    AutoSize = False
    Transparent = False
    Caption = 'volts'
  end
end
)");
    TBench bench{sim::TSimCustomInstrument::eCustomInstrument, 8, 12};
    bench.Sim->SetInstrumentFile(custom_test::InstrumentFile(custom_test::cConfig, QString(), design));
    auto form = bench.Instrument->Form<TCustomInstrumentRackForm>();
    form->show();
    TCustomInstrumentFrame* frame = form->CustomInstrumentFrame;
    ASSERT_FALSE(frame->ScriptError) << frame->ScriptErrorText.toStdString();
    auto* track =
        frame->DesignedAreaPanel->findChild<CustomInstrumentControls::TInstrumentTrackBar*>("TrackLevel");
    ASSERT_TRUE(track);
    // The design's Increment is read back under another name, ValueIncrement.
    EXPECT_DOUBLE_EQ(track->ValueIncrement(), 5.0);
    EXPECT_FALSE(track->ScaleVisible());
    EXPECT_EQ(track->SignalName, "Level[7..0]");
    auto* caption =
        frame->DesignedAreaPanel->findChild<CustomInstrumentControls::TInstrumentCaption*>("CaptionTitle");
    auto* label =
        frame->DesignedAreaPanel->findChild<CustomInstrumentControls::TInstrumentLabel*>("LabelUnit");
    ASSERT_TRUE(caption && label);
    EXPECT_FALSE(caption->AutoSize());
    // 'Level' needs far less than 200 pixels, so a caption that still sized itself would fail
    // here.
    EXPECT_EQ(caption->width(), 200) << "not sized to its text";
    EXPECT_FALSE(label->AutoSize());
    EXPECT_FALSE(label->Transparent());
}

// Checks the config helpers on bare texts first, then their effect on a form.
TEST(CustomInstrumentRackForm, ConfigurationTitlesAndButtons) {
    EXPECT_EQ(CustomInstrumentTitle(""), "Custom Intrument");
    EXPECT_EQ(CustomInstrumentTitle("RackTitle=Mine"), "Mine");
    // The last argument is the default, used when the key is absent as in the next check; here the
    // key is present and wins over it.
    EXPECT_FALSE(ConfigurationFlag("ShowOptionsButton=False", "ShowOptionsButton", true));
    EXPECT_TRUE(ConfigurationFlag("", "ShowOptionsButton", true));
    TBench bench(sim::TSimCustomInstrument::eCustomInstrument, 8, 8);
    // The flags are given once as a word and once as a number, and there is no RackTitle, so the
    // default title is expected below.
    bench.Sim->SetInstrumentFile(
        custom_test::InstrumentFile("ShowOptionsButton=False|ShowSyncButton=1", "", custom_test::cDesign));
    auto form = bench.Instrument->Form<TCustomInstrumentRackForm>();
    form->show();
    // isHidden reads the button's own setting, whereas isVisible would also depend on its parents.
    EXPECT_TRUE(form->Button_Options->isHidden());
    EXPECT_FALSE(form->Button_Synchronize->isHidden());
    EXPECT_EQ(form->CustomInstrumentFrame->Panel_Main->Title(), "Custom Intrument");
}

// Whatever the design's width, or with no design at all, the rack tile is painted edge to
// edge by the instrument's own plate.
TEST(CustomInstrumentRackForm, ThePlateSpansTheTileWithOrWithoutADesign) {
    // Runs once on a board with no instrument file and once with a stored design.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a stored design" : "nothing stored");
        TBench bench(sim::TSimCustomInstrument::eCustomInstrument, 8, 8);
        if (stored) bench.Sim->SetInstrumentFile(custom_test::InstrumentFile("", "", custom_test::cDesign));
        auto form = bench.Instrument->Form<TCustomInstrumentRackForm>();
        // The width is set before the form is shown, so it has to survive the first layout.
        form->resize(724, form->height());
        form->show();
        TCustomInstrumentFrame* frame = form->CustomInstrumentFrame;
        EXPECT_EQ(frame->width(), form->width());
        EXPECT_EQ(frame->Panel_Main->width(), form->width());
        // Width goes from the form to the frame, but height goes the other way: the form takes the
        // frame's.
        EXPECT_EQ(form->height(), frame->height());
        frame->Reload(true, true);
        EXPECT_EQ(frame->Panel_Main->width(), form->width()) << "a reload sizes the frame to the design";
        // Narrows the tile after the reload, to check that the plate still follows a later resize.
        form->resize(600, form->height());
        EXPECT_EQ(frame->Panel_Main->width(), 600);
    }
}

// The free panel's view hands out its panel options as part of itself: a reference taken
// through them is one to the view, and giving it back leaves the view's count as it was.
TEST(CustomInstrumentPanelView, ThePanelOptionsCountAsTheView) {
    // The null argument leaves the view without an instrument, which is why its unique ID is
    // expected to be empty.
    InterfacePtr<TCustomInstrumentPanelView> view(new TCustomInstrumentPanelView(u"Free"_qs, nullptr));
    // The count is compared with this sample, so the test does not depend on how many references
    // the view starts with.
    const int32_t before = view->RefCount();
    {
        // The inner scope ends the life of this reference before the count is read again.
        InterfacePtr<ICustomInstrumentPanelView> options;
        // The view is cast to IServerView first to name the one path by which it becomes an
        // IInterface.
        ASSERT_TRUE(Supports<ICustomInstrumentPanelView>(
            static_cast<IInterface*>(static_cast<IServerView*>(view.Get())), options));
        EXPECT_EQ(view->RefCount(), before + 1);
        EXPECT_TRUE(options->GetInstrumentUniqueId().isEmpty());
    }
    EXPECT_EQ(view->RefCount(), before);
}

// The designer's list of the instrument's signals.
class TDesignSignals : public TNonRefCountedObject<IGetSignals_Design> {
public:
    // One name per direction, and different ones, so a result shows which list was asked.
    int32_t GetInputSignalCount() override { return 1; }
    QString GetInputSignalName(int32_t) override { return QStringLiteral("Switches[7..0]"); }
    int32_t GetOutputSignalCount() override { return 1; }
    QString GetOutputSignalName(int32_t) override { return QStringLiteral("Level[7..0]"); }
};

// Covers what the designer relies on: the palettes, the names offered for a signal property, the
// collection editor and the items a radio group derives from its signal.
TEST(CustomInstrumentDesignTime, PalettesSignalNamesAndRadioGroupItems) {
    const TCustomInstrumentDesignTime design = RegisterCustomInstrumentDesignTime();
    ASSERT_EQ(design.Pages.size(), 2u);
    EXPECT_EQ(design.Pages[0].Classes.size(), 17);
    EXPECT_EQ(design.Pages[1].Name, "Instrument Controls");
    EXPECT_EQ(design.Pages[1].Classes.front(), "TInstrumentBackground");
    EXPECT_EQ(design.Pages[1].Classes.back(), "TInstrumentTrackBar");
    EXPECT_FALSE(design.Pages[1].Classes.contains("TInstrumentLEDButton")) << "for streaming only";
    EXPECT_EQ(design.Pages[1].Classes.size(), 23);
    // Positions are checked as well as counts, because the palette shows its classes in order;
    // index 12 is the thirteenth.
    EXPECT_EQ(design.Pages[1].Classes.indexOf("TInstrumentMultiGraph"), 12);

    TDesignSignals signals_;
    CustomInstrumentControls::TInstrumentKnob knob;
    CustomInstrumentControls::TInstrumentGauge gauge;
    CustomInstrumentControls::TInstrumentLEDsPanel leds;
    // The explicit list type turns three different controls into pointers to their common base, so
    // one loop can give them the same signal list.
    for (CustomInstrumentControls::TSignalsHolder* holder :
         std::initializer_list<CustomInstrumentControls::TSignalsHolder*>{&knob, &gauge, &leds})
        holder->SetGetSignalsIntf(&signals_);
    EXPECT_EQ(design.SignalNameValues(&knob), QStringList{"Level[7..0]"}) << "a knob drives outputs";
    EXPECT_EQ(design.SignalNameValues(&gauge), QStringList{"Switches[7..0]"}) << "a gauge shows inputs";
    // LEDs may show either direction; the inputs are listed before the outputs.
    EXPECT_EQ(design.SignalNameValues(&leds), QStringList({"Switches[7..0]", "Level[7..0]"}));
    // An object that holds no signals gets an empty list, not an error.
    QObject plain;
    EXPECT_TRUE(design.SignalNameValues(&plain).isEmpty());

    // A multi-graph's items show inputs; its Signals opens the collection editor.
    QWidget form;
    // The parent widget owns the graph and deletes it, so it is not deleted here.
    auto* graph = new CustomInstrumentControls::TInstrumentMultiGraph(&form);
    graph->setObjectName("GraphBoth");
    auto* item = dynamic_cast<CustomInstrumentControls::TInstrumentGraphSignal*>(graph->Signals().Add());
    ASSERT_TRUE(item);
    item->SetGetSignalsIntf(&signals_);
    item->SignalName = "Switches[3..0]";
    // The values are the names from the signal list; the item's own present name, Switches[3..0],
    // is not among them.
    EXPECT_EQ(design.SignalNameValues(item), QStringList{"Switches[7..0]"});
    TCollectionEditorForm* editor = design.EditCollection({}, graph, "Signals");
    ASSERT_TRUE(editor);
    // A row is the item's index followed by its signal name.
    EXPECT_EQ(editor->RowTexts(), QStringList{"0 - Switches[3..0]"});
    // The editor is deleted here, before the graph whose collection it shows.
    delete editor;

    CustomInstrumentControls::TInstrumentRadioGroup group;
    // Items run from the low bit up although the range is written high to low. A bare name means
    // bit 0, and a range written low to high or an empty name gives no items.
    const std::pair<QString, QStringList> items[] = {
        {"D[3..1]", {"D[1]", "D[2]", "D[3]"}}, {"D", {"D[0]"}}, {"D[0..7]", {}}, {"", {}}};
    for (const auto& [name, expected] : items) {
        group.SetSignalName(name);
        EXPECT_EQ(group.Items(), expected) << name.toStdString();
    }
    // A designer's caption for a bit is taken.
    group.OnGetItemCaption = [](QObject*, int32_t Bit, QString& Text) {
        Text = QStringLiteral("Bit %1").arg(Bit);
    };
    // Setting the name builds the items, so the caption handler has to be in place before this
    // call.
    group.SetSignalName("E[1..0]");
    EXPECT_EQ(group.Items(), QStringList({"Bit 0", "Bit 1"}));
}

} // namespace
} // namespace benchware
