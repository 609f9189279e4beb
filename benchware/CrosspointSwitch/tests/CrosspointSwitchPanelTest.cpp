// The crosspoint switch's driver and panel: connections picked on the panel, written by
// Apply through the driver, Chainwarden.so and the simulated cable into TessaplexSim.so,
// and read back from the simulated switch; the panel's configuration read from the
// instrument's schematic component.
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "benchware/CrosspointSwitch/Form_CrosspointSwitch.h"
#include "benchware/CrosspointSwitch/Korvo_CrosspointSwitch_Object.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "sim/SimCrosspointSwitch.h"
#include "sim/TessaplexSimExports.h"

using namespace benchware;
using namespace instrument_test;

namespace {

// The instrument's schematic: one sheet holding the switch's component, whose
// "ConfigurationParameters" the test sets, reached as the panel reaches it.
class TDesign : public TSchDIOServer, public TSchDIOSheet, public TSchDIOComponent {
public:
    class TCore : public TInterfacedObject<IKorvoCoreStub> {
    public:
        QString Export_ToParameterString() override { return QString(); }
        QString GetComponentDocumentPath() override { return QStringLiteral("/d/Top.SchDoc"); }
        QString GetComponentDesignator() override { return QStringLiteral("XP1"); }
        QString GetLibraryReference() override { return QStringLiteral("CROSSPOINT_SWITCH"); }
    };
    class TWorkbench : public TNonRefCountedObject<IKorvoWorkbenchStub> {
    public:
        InterfacePtr<IKorvoCore> GetCoreFromDevice(const InterfacePtr<IKorvoDevice>&) override {
            return InterfacePtr<IKorvoCore>(new TCore);
        }
    };
    class TShownSheet : public TInterfacedObject<IServerDocumentStub> {
    public:
        LongBool GetIsShown() override { return -1; }
    };
    class TClient : public TInterfacedObject<IClientStub> {
    public:
        QString GetDocumentKindFromDocumentPath(const QString&) override { return QStringLiteral("SCH"); }
        InterfacePtr<IServerDocument> OpenDocument(const QString&, const QString& APath) override {
            return GetDocumentByPath(APath);
        }
        InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override {
            return InterfacePtr<IServerDocument>(new TShownSheet);
        }
    };

    TDesign() {
        rt_device_testing::SetKorvoWorkbenchOverride(&FWorkbench);
        SetClient(FClient.Get());
        SetSchDIOServer(this);
    }
    ~TDesign() override {
        SetSchDIOServer(nullptr);
        SetClient(nullptr);
        rt_device_testing::SetKorvoWorkbenchOverride(nullptr);
    }

    // Sets the component's parameter from a plain parameter string, nested as the
    // schematic keeps it; an empty text removes the parameter.
    void SetConfiguration(const QString& Text) {
        Parameter.clear();
        for (const QString& entry : Text.split(u'|', Qt::SkipEmptyParts)) {
            const qsizetype equals = entry.indexOf(u'=');
            if (!Parameter.isEmpty()) Parameter += QStringLiteral("{}");
            Parameter += entry.left(equals) + u'[' + entry.mid(equals + 1) + u']';
        }
    }

    TSchDIOSheet* GetSchDocumentByPath(const QString& APath) override {
        return APath == QStringLiteral("/d/Top.SchDoc") ? this : nullptr;
    }
    std::unique_ptr<TSchDIOComponentIterator> CreateComponentIterator() override {
        class TOne : public TSchDIOComponentIterator {
        public:
            explicit TOne(TSchDIOComponent* AComponent)
                : FComponent(AComponent) {}
            TSchDIOComponent* Next() override { return std::exchange(FComponent, nullptr); }

        private:
            TSchDIOComponent* FComponent;
        };
        return std::make_unique<TOne>(this);
    }
    QString DesignatorText() override { return QStringLiteral("xp1"); }
    bool CompilationMasked() override { return false; }
    bool FindParameterText(const QString& AName, QString& AText) override {
        if (Parameter.isEmpty() || AName.compare(u"ConfigurationParameters"_qs, Qt::CaseInsensitive) != 0)
            return false;
        AText = Parameter;
        return true;
    }

    QString Parameter;

private:
    TWorkbench FWorkbench;
    InterfacePtr<IClient> FClient{new TClient};
};

const QString cFourByFour = QStringLiteral("Input0Name=A|Input1Name=B|Input2Name=C|Input3Name=D{1}0{2}|"
                                           "Output0Name=W|Output1Name=X|Output2Name=Y|Output3Name=Z");

// Runs Steps one after the other, each from the event loop once the one before has run,
// so that each lands in the pick that is waiting by then.
void Later(std::vector<std::function<void()>> Steps) {
    if (Steps.empty()) return;
    QTimer::singleShot(0, [Steps]() mutable {
        std::function<void()> first = Steps.front();
        Steps.erase(Steps.begin());
        first();
        Later(std::move(Steps));
    });
}

QWidget* Row(TCrosspointSwitchForm& Form, const char* Kind, int Index) {
    return Form.findChild<QWidget*>(QStringLiteral("%1Row%2").arg(QLatin1String(Kind)).arg(Index));
}

// How bright the picture of the form is where the connections box has the point (X, Y),
// over the pixel rows around it (the lines are drawn smoothed).
int BoxBrightness(const QImage& Picture, TCrosspointSwitchForm& Form, int X, int Y) {
    int brightest = 0;
    for (int dy = -1; dy <= 1; ++dy)
        brightest =
            std::max(brightest, qGray(Picture.pixel(Form.PBox_Connections->mapTo(&Form, QPoint(X, Y + dy)))));
    return brightest;
}

std::function<void()> Click(TCrosspointSwitchForm& Form, const char* Kind, int Index) {
    return [&Form, Kind, Index] {
        QWidget* row = Row(Form, Kind, Index);
        ASSERT_TRUE(row) << Kind << Index;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(50, 9));
    };
}

int Connection(TCrosspointSwitchForm& Form, int Output) {
    const TCompoundSignal* input = Form.Crosspoint->GetOutput(Output)->Connection;
    return input ? Form.Crosspoint->IndexOfInput(input->Name) : -1;
}

// Whether the picture has a pixel of about that pure colour (the picture is softened).
bool HasPixel(const QImage& Image, QRgb Colour) {
    const auto near = [](int A, int B) { return std::abs(A - B) < 64; };
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb p = Image.pixel(x, y);
            if (qAlpha(p) > 160 && near(qRed(p), qRed(Colour)) && near(qGreen(p), qGreen(Colour)) &&
                near(qBlue(p), qBlue(Colour)))
                return true;
        }
    return false;
}

// The default simulated board's switch (four inputs, four outputs) with its panel.
class CrosspointOnSimBoard : public SimBoard {
protected:
    void SetUp() override {
        SimBoard::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        Design.SetConfiguration(cFourByFour);
        Switch = Attach<TKorvo_CrosspointSwitch>(sim::TSimCrosspointSwitch::Idcode);
        Form = Switch->Form<TCrosspointSwitchForm>();
        Form->show();
        SetInputPins = reinterpret_cast<TTessaplexSim_SetInputPins>(
            GetProcAddress(Simulator(), "TessaplexSim_SetInputPins"));
        GetOutputPins = reinterpret_cast<TTessaplexSim_GetOutputPins>(
            GetProcAddress(Simulator(), "TessaplexSim_GetOutputPins"));
        ASSERT_TRUE(SetInputPins && GetOutputPins);
    }
    void TearDown() override {
        Form.reset();
        Switch.reset();
        SimBoard::TearDown();
    }
    // The input each simulated output carries: one input high at a time.
    std::vector<int> Routed() {
        std::vector<int> routed(4, -1);
        for (int32_t high = 0; high < 4; ++high) {
            for (int32_t pin = 0; pin < 4; ++pin)
                EXPECT_EQ(SetInputPins(0, Position(), pin, pin == high ? 1 : 0), 0);
            for (int32_t j = 0; j < 4; ++j) {
                uint32_t level = 0;
                EXPECT_EQ(GetOutputPins(0, Position(), j, &level), 0);
                if (level) routed[size_t(j)] = high;
            }
        }
        return routed;
    }
    // Where the default board's switch sits on the soft chain, counted from TDI.
    static constexpr int32_t Position() { return 5; }
    void Connect(std::initializer_list<int> Inputs) {
        int j = 0;
        for (int input : Inputs) {
            Form->Crosspoint->GetOutput(j++)->Connection =
                input < 0 ? nullptr : Form->Crosspoint->GetInput(input);
        }
        Form->RepaintConnections();
    }
    bool Synchronized() {
        const bool checked = Form->Check_Synchronized->Checked();
        EXPECT_EQ(Form->Label_Synchronized->text(), checked ? "Synchronized" : "Not Synchronized");
        return checked;
    }

    TDesign Design;
    std::unique_ptr<TAttached<TKorvo_CrosspointSwitch>> Switch;
    std::unique_ptr<TCrosspointSwitchForm> Form;
    TTessaplexSim_SetInputPins SetInputPins = nullptr;
    TTessaplexSim_GetOutputPins GetOutputPins = nullptr;
};

} // namespace

TEST(CrosspointSwitchDriver, IdentityRegistersAndGroup) {
    TKorvo_CrosspointSwitch driver;
    EXPECT_EQ(driver.GetIdCode(), 0x1006C473u);
    EXPECT_EQ(driver.GetDeviceName(), "CROSSPOINT_SWITCH");
    EXPECT_EQ(driver.GetFamilyName(), "CROSSPOINT_SWITCH");
    EXPECT_EQ(driver.GetFamilyDescription(), "Crosspoint Switch Modules");
    EXPECT_EQ(driver.GetProcessorRegisterCount(), 2);
    driver.MuxesValueWidth = 12;
    const std::tuple<int32_t, const char*, uint32_t> registers[] = {
        {0, "Muxes_Length", 16}, {1, "Muxes_Value", 12}, {2, "", 0}, {-1, "", 0}};
    for (auto [index, name, width] : registers) {
        EXPECT_EQ(driver.GetProcessorRegisterName(index), name) << index;
        EXPECT_EQ(driver.GetProcessorRegisterWidth(index), width) << index;
    }
    int32_t count = 0;
    EXPECT_EQ(CrosspointSwitchDriverCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    IKorvoDriver* made = nullptr;
    ASSERT_EQ(CreateCrosspointSwitchDriver(0, &made), S_OK);
    EXPECT_EQ(made->GetIdCode(), 0x1006C473u);
    DestroyKorvoDriver(made);
}

TEST_F(CrosspointOnSimBoard, ConnectionsAppliedReachTheSwitchAndReadBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    EXPECT_EQ(Switch->Driver->MuxesValueWidth, 12);
    EXPECT_EQ(Form->MuxesLength, 12);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("  JTAG Index: %1").arg(Switch->Device->JTagIndex()));
    ASSERT_EQ(Form->Crosspoint->InputCount(), 4);
    EXPECT_EQ(Form->Crosspoint->GetInput(3)->Name, "D[0]");
    // The simulated switch starts with every output on input 0; the panel shows none.
    EXPECT_FALSE(Synchronized());

    struct Case {
        std::initializer_list<int> Connections;
        const char* Codes;
    };
    const Case cases[] = {
        {{-1, -1, -1, -1}, "111111111111"},
        {{0, 1, 2, 3}, "011010001000"},
        {{3, -1, 3, 1}, "001011111011"},
        {{2, 2, 0, -1}, "111000010010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Codes);
        Connect(c.Connections);
        EXPECT_EQ(Form->SelectCodes(), c.Codes);
        Form->Button_Apply->click();
        EXPECT_TRUE(Synchronized());
        EXPECT_EQ(Switch->Driver->GetProcessorRegisterWideValue(1), c.Codes);
        EXPECT_EQ(Routed(), std::vector<int>(c.Connections));
    }
    // A change on the panel alone is not on the switch.
    Connect({1, 1, 1, 1});
    Form->UpdateSyncState();
    EXPECT_FALSE(Synchronized());
}

TEST_F(CrosspointOnSimBoard, PickingAddsReplacesAndRemovesConnections) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    Connect({-1, -1, -1, -1});
    // Add: output Y, then input C; on the way the hovered connection shows in green.
    bool green = false;
    Later({Click(*Form, "Output", 2),
           [&] {
               EXPECT_EQ(Form->Mode, cModeAddChooseInput);
               EXPECT_TRUE(Form->ConnectionHint->isVisible());
               EXPECT_EQ(Form->ConnectionHint->text(), "Click on input signal, or\npress Esc to cancel.");
               EXPECT_FALSE(Form->Button_Apply->isEnabled());
               Form->InputRowHover(Form->Crosspoint->GetInput(2), true);
               green = HasPixel(Form->ConnectionsBitmap, qRgb(0, 255, 0));
           },
           Click(*Form, "Input", 2)});
    Form->Button_AddConn->click();
    EXPECT_TRUE(green);
    EXPECT_EQ(Form->Mode, cModeIdle);
    EXPECT_FALSE(Form->ConnectionHint->isVisible());
    EXPECT_EQ(Connection(*Form, 2), 2);
    EXPECT_FALSE(HasPixel(Form->ConnectionsBitmap, qRgb(0, 255, 0)));
    EXPECT_TRUE(Form->Button_Apply->isEnabled());
    EXPECT_TRUE(Form->Button_RemoveConn->isEnabled());

    // Adding to a connected output replaces its input.
    Later({Click(*Form, "Output", 2), Click(*Form, "Input", 0)});
    Form->Button_AddConn->click();
    EXPECT_EQ(Connection(*Form, 2), 0);

    // Esc while choosing the output, or while choosing the input, changes nothing.
    for (int stage = 0; stage < 2; ++stage) {
        std::vector<std::function<void()>> steps;
        if (stage == 1) steps.push_back(Click(*Form, "Output", 1));
        steps.push_back([&] { QTest::keyClick(Form.get(), Qt::Key_Escape); });
        Later(steps);
        Form->Button_AddConn->click();
        EXPECT_EQ(Form->Mode, cModeIdle);
        EXPECT_EQ(Connection(*Form, 1), -1);
        EXPECT_TRUE(Form->Button_AddConn->isEnabled());
        EXPECT_FALSE(Form->ConnectionHint->isVisible());
    }

    // Leaving for another application ends a pick as cancelled.
    Later({[] { emit qApp->applicationStateChanged(Qt::ApplicationInactive); }});
    Form->Button_AddConn->click();
    EXPECT_EQ(Form->Mode, cModeIdle);
    EXPECT_EQ(Form->SelectCodes(), "111000111111");

    // Every output connected: no more adds; Apply makes it the switch's.
    Connect({3, 3, 0, 1});
    EXPECT_FALSE(Form->Button_AddConn->isEnabled());
    Form->Button_Apply->click();
    EXPECT_EQ(Routed(), (std::vector<int>{3, 3, 0, 1}));

    // Remove: the hovered connection shows in red; an unconnected output stays so.
    bool red = false;
    Later({[&] {
               Form->OutputRowHover(Form->Crosspoint->GetOutput(1), true);
               red = HasPixel(Form->ConnectionsBitmap, qRgb(255, 0, 0));
           },
           Click(*Form, "Output", 1)});
    Form->Button_RemoveConn->click();
    EXPECT_TRUE(red);
    EXPECT_EQ(Connection(*Form, 1), -1);
    EXPECT_TRUE(Form->Button_AddConn->isEnabled());
    EXPECT_FALSE(Synchronized());
    Later({Click(*Form, "Output", 1)});
    Form->Button_RemoveConn->click();
    EXPECT_EQ(Connection(*Form, 1), -1);
    Connect({-1, -1, -1, -1});
    EXPECT_FALSE(Form->Button_RemoveConn->isEnabled());
    EXPECT_TRUE(Form->Button_AddConn->isEnabled());
}

TEST_F(CrosspointOnSimBoard, ConfigurationFromTheSchematicRebuildsThePanel) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const int baseHeight = Form->Panel_Main->height();
    EXPECT_EQ(baseHeight, 120 + (24 * 4 - 48));
    EXPECT_EQ(Form->Button_Apply->y(), baseHeight - 24);
    EXPECT_EQ(Form->Check_Synchronized->y(), baseHeight - 24);
    EXPECT_EQ(Form->PBox_Connections->height(), 96);

    // The same text again, texts that cannot be had, and texts without a first signal keep
    // the model.
    Connect({1, -1, -1, -1});
    for (const QString& text : {cFourByFour, QString(), QStringLiteral("Input1Name=Q|Other=1")}) {
        Design.SetConfiguration(text);
        Form->RefreshConfiguration();
        EXPECT_EQ(Form->Crosspoint->InputCount(), 4);
        EXPECT_EQ(Connection(*Form, 0), 1);
    }

    // A new design: two inputs, two outputs with a preset connection.
    Design.SetConfiguration(
        "Input0Name=CLK|Input1Name=DATA|Output0Name=P|Output0Connection=DATA|Output1Name=Q");
    Form->RefreshConfiguration();
    ASSERT_EQ(Form->Crosspoint->OutputCount(), 2);
    EXPECT_EQ(Connection(*Form, 0), 1);
    EXPECT_EQ(Form->Panel_Main->height(), 120);
    EXPECT_EQ(Form->Button_Apply->y(), 96);
    EXPECT_FALSE(Row(*Form, "Input", 2));
    auto* label = dynamic_cast<TInstrumentLabel*>(Row(*Form, "Output", 1)->findChild<QWidget*>("Label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Q");
    EXPECT_EQ(Form->SelectCodes(), "1101");
}

TEST_F(CrosspointOnSimBoard, Screenshot) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    Connect({2, 0, -1, 3});
    Form->Button_Apply->click();
    Connect({2, 0, -1, 1});
    Form->UpdateSyncState();
    // Halfway across the box: the line from input B (row 1) to output Z (row 3) passes the
    // height of row 2's centre; a line from D[0] to Z would run along row 3's.
    const int middle = Form->PBox_Connections->width() / 2;
    const int row2 = 24 * 2 + 11, row3 = 24 * 3 + 11;
    const QImage pending = SaveShot(*Form, QStringLiteral("CrosspointPanel"));
    EXPECT_FALSE(Form->Check_Synchronized->Checked());
    EXPECT_EQ(Form->Label_Synchronized->text(), "Not Synchronized");
    EXPECT_GT(BoxBrightness(pending, *Form, middle, row2), BoxBrightness(pending, *Form, middle, row3) + 40)
        << "B to Z is drawn, D[0] to Z is not";
    Connect({2, 0, -1, 3});
    Form->UpdateSyncState();
    const QImage applied = SaveShot(*Form, QStringLiteral("CrosspointPanelSynchronized"));
    EXPECT_TRUE(Form->Check_Synchronized->Checked());
    EXPECT_EQ(Form->Label_Synchronized->text(), "Synchronized");
    EXPECT_TRUE(Form->Label_Synchronized->isVisible());
    EXPECT_GT(BoxBrightness(applied, *Form, middle, row3), BoxBrightness(applied, *Form, middle, row2) + 40)
        << "D[0] to Z is drawn, B to Z is not";
}
