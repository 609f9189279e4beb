/*
 * Checks the progress and status-bar helpers by the codes they send to the client's user-interface
 * manager. The fixture installs a client whose manager is a recorder, and the tests compare the
 * recorded list or count the percent-step codes in it. Progress keeps its state between calls, so
 * a run goes from ProgressInit through steps or updates to ProgressFinish, and the fixture closes
 * a run that is still open.
 */
#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/tests/StatusBarRecorder.h"

namespace {

class TGUIClient : public TInterfacedObject<IClientStub> {
public:
    InterfacePtr<TStatusBarRecorder> Manager{new TStatusBarRecorder};
    InterfacePtr<IGUIManager> GetGUIManager() override { return Manager.Get(); }
};

class Progress : public ::testing::Test {
protected:
    void SetUp() override { SetClient(FClient.Get()); }
    // The run is finished while the client is still installed, so no open run carries over into
    // the next test.
    void TearDown() override {
        ProgressFinish();
        SetClient(nullptr);
    }
    QStringList& Codes() { return FClient->Manager->Codes; }
    // One code is sent per percent point, so this count equals the percentage reached since Codes
    // was last cleared.
    int Steps() const { return FClient->Manager->CountOf(cStatusBar_ProgressStepPercent); }

    InterfacePtr<TGUIClient> FClient{new TGUIClient};
};

} // namespace

TEST_F(Progress, RunSendsItsCodesInOrder) {
    ProgressInit(QStringLiteral("Reading"), 200);
    // One of 200 is 0.5 percent, which rounds to 0 and sends nothing; the second step reaches 1
    // percent and sends a single code.
    ProgressStep();
    EXPECT_EQ(Codes(), QStringList({"-3", "-5:Reading"})) << "half a percent rounds to even 0";
    ProgressStep();
    EXPECT_EQ(Steps(), 1);
    ProgressFinish();
    // A second finish adds no codes, because the run is already closed.
    ProgressFinish();
    EXPECT_EQ(Codes(), QStringList({"-3", "-5:Reading", "-7", "-6", "-4"}));
    ProgressStep();
    EXPECT_EQ(Codes().size(), 5) << "steps outside a run are ignored";
}

TEST_F(Progress, PercentStepping) {
    struct TCase {
        int Total;
        std::vector<int> Updates; // 1 = one ProgressStep, else ProgressUpdate(n)
        std::vector<int> StepsAfterEach;
    };
    // ProgressUpdate adds to the position: with a total of 10, updates of 5 and 7 make 12, which
    // is held at 10, or 100 percent. Thirds round to 33 and 67, and a total of 0 goes to 100 on
    // the first step.
    const TCase cases[] = {
        {3, {1, 1, 1}, {33, 67, 100}},
        {0, {1, 1}, {100, 100}},
        {10, {0, 5, 7, 1}, {0, 50, 100, 100}},
        {4, {1, 1, 1, 1, 1, 1}, {25, 50, 75, 100, 100, 100}},
    };
    for (const TCase& c : cases) {
        // Steps counts over the whole list, so the codes of the previous case have to go first.
        Codes().clear();
        ProgressInit(QString(), c.Total);
        for (size_t i = 0; i < c.Updates.size(); ++i) {
            if (c.Updates[i] == 1)
                ProgressStep();
            else
                ProgressUpdate(c.Updates[i]);
            EXPECT_EQ(Steps(), c.StepsAfterEach[i]) << "total " << c.Total << ", call " << i;
        }
        ProgressFinish();
    }
}

TEST_F(Progress, PanelTextAndStateQueries) {
    ShowPanelStatusText(QStringLiteral("Pin 4"));
    EndPanelStatusText();
    StatusBarReset();
    EXPECT_EQ(Codes(), QStringList({"-3", "1:Pin 4", "-4", "-1"}));
    QString text = QStringLiteral("old");
    GetStatusBarState(2, text);
    EXPECT_EQ(text, QStringLiteral("state 2"));
    SetClient(nullptr);
    // Without a client the text is emptied, so the earlier answer does not linger.
    GetStatusBarState(2, text);
    EXPECT_TRUE(text.isEmpty());
    ProgressInit(QStringLiteral("none"), 1); // no client: nothing sent, nothing raised
    ProgressStep();
}
