// The devices view at start: the USB driver check's decision table, and the scan of the
// simulated board through the JTAG library, logged line by line.
#include <gtest/gtest.h>

#include "gatecraft/model/StartupScan.h"
#include "gatecraft/model/UsbDriverCheck.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "testing/TestSupport.h"

using namespace gatecraft;

namespace {

// The steps as switches, recording what ran.
struct TScriptedSteps {
    bool Rights = true;
    bool TestMode = false;
    bool Installed = false;
    QStringList Ran{};
    TUsbDriverSteps Steps() {
        return TUsbDriverSteps{
            [this] { return Rights; },
            [this] { return TestMode; },
            [this] { return Installed; },
            [this] {
                Ran << "uninstall";
                return true;
            },
            [this] {
                Ran << "install";
                return true;
            },
        };
    }
};

// Answers the prompt with Answer and the check box state Checked; counts prompts.
class TPromptAnswer {
public:
    TPromptAnswer(int32_t Answer, bool Checked) {
        FPrevious = SetDialogHook([this, Answer, Checked](TDialogRequest& request) {
            ++Shown;
            Caption = request.Caption;
            Box = request.CheckBox;
            WasChecked = request.Checked;
            request.Checked = Checked;
            return Answer;
        });
    }
    ~TPromptAnswer() { SetDialogHook(FPrevious); }
    int Shown = 0;
    QString Caption;
    QString Box;
    bool WasChecked = false;

private:
    TDialogHook FPrevious;
};

} // namespace

TEST(UsbDriverCheck, DecisionTable) {
    struct Case {
        const char* name;
        bool rights, testMode, installed;
        int32_t answer;
        bool boxChecked;
        int shown;
        const char* ran;
        bool flagAfter; // the flag starts true
    };
    const Case cases[] = {
        {"already installed: nothing", true, false, true, mrYes, false, 0, "", true},
        {"without administrator rights: nothing", false, false, false, mrYes, false, 0, "", true},
        {"test mode: installs without asking", true, true, false, mrNo, false, 0, "uninstall install", true},
        {"yes with the box kept", true, false, false, mrYes, true, 1, "uninstall install", true},
        {"yes with the box cleared", true, false, false, mrYes, false, 1, "uninstall install", false},
        {"no with the box cleared", true, false, false, mrNo, false, 1, "", false},
        {"closed by the window: as no", true, false, false, mrCancel, true, 1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedSteps steps{c.rights, c.testMode, c.installed};
        TPromptAnswer prompt(c.answer, c.boxChecked);
        bool flag = true;
        CheckUSBDriverInstallation(flag, steps.Steps());
        EXPECT_EQ(prompt.Shown, c.shown);
        EXPECT_EQ(steps.Ran.join(' '), c.ran);
        EXPECT_EQ(flag, c.flagAfter);
        if (c.shown) {
            EXPECT_EQ(prompt.Caption, "JTag over USB Driver Installation");
            EXPECT_EQ(prompt.Box, "Check USB driver installation at startup");
            EXPECT_TRUE(prompt.WasChecked);
        }
    }
}
