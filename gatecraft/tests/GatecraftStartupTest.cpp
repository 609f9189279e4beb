// The devices view at start: the USB driver check's decision table, and the scan of the
// simulated board through the JTAG library, logged line by line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "gatecraft/forms/Form_InstallUSBDriver.h"
#include "gatecraft/model/StartupScan.h"
#include "gatecraft/model/UsbDriverCheck.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "testing/Screenshot.h"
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

// Without a test's dialog hook the question is the form itself: the user's way out of it
// (Yes, No, Escape, the title bar) and the check box decide what is installed and whether
// the next start asks again.
TEST(UsbDriverCheck, TheQuestionIsItsOwnFormAndItsCheckBoxDecidesTheNextStart) {
    enum TWayOut { eYes, eNo, eEscape, eTitleBar };
    struct Case {
        const char* name;
        TWayOut way;
        bool clearBox;
        const char* ran;
        bool flagAfter;
    };
    const Case cases[] = {
        {"Yes with the box cleared", eYes, true, "uninstall install", false},
        {"No with the box kept", eNo, false, "", true},
        {"Escape with the box cleared", eEscape, true, "", false},
        {"the title bar's close", eTitleBar, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedSteps steps{true, false, false};
        bool looked = false;
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& form) {
            auto* dialog = dynamic_cast<TInstallUSBDriverForm*>(&form);
            EXPECT_TRUE(dialog);
            if (!dialog) return int32_t(mrCancel);
            // Once the dialog runs, the user's step (queued, so it comes inside its loop).
            QTimer::singleShot(0, dialog, [&, dialog] {
                looked = true;
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(dialog->windowTitle(), "JTag over USB Driver Installation");
                // Its frame is drawn around the controls, which all show whole inside it.
                for (QWidget* control :
                     {static_cast<QWidget*>(dialog->Label_Warning),
                      static_cast<QWidget*>(dialog->CheckBox_CheckAtStartup),
                      static_cast<QWidget*>(dialog->Button_Yes), static_cast<QWidget*>(dialog->Button_No)})
                    EXPECT_TRUE(dialog->contentsRect().contains(
                        QRect(control->mapTo(dialog, QPoint(0, 0)), control->size())))
                        << control->objectName().toStdString();
                EXPECT_EQ(dialog->Label_Warning->Caption(),
                          "The latest version of the USB JTAG driver is not installed.\n"
                          "Do you wish to install this driver now?\n"
                          "You need to have administrator rights for this.");
                EXPECT_TRUE(dialog->CheckBox_CheckAtStartup->Checked());
                EXPECT_TRUE(dialog->Button_Yes->isDefault());
                EXPECT_EQ(dialog->focusWidget(), dialog->Button_Yes);
                EXPECT_EQ(dialog->Button_No->text(), "&No");
                if (c.way == eYes) SaveScreenshot(*dialog, QStringLiteral("usb-driver-question"));
                if (c.clearBox) dialog->CheckBox_CheckAtStartup->SetChecked(false);
                switch (c.way) {
                case eYes:
                    dialog->Button_Yes->click();
                    break;
                case eNo:
                    dialog->Button_No->click();
                    break;
                case eEscape: {
                    // Pressed and let go, as a user does: the program's key state must not
                    // hold Escape down for the compiles of later tests.
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(dialog, &escape);
                    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(dialog, &released);
                    break;
                }
                case eTitleBar:
                    dialog->close();
                    break;
                }
            });
            return int32_t(dialog->exec());
        });
        bool flag = true;
        CheckUSBDriverInstallation(flag, steps.Steps());
        SetModalFormHook(previous);
        EXPECT_TRUE(looked);
        EXPECT_EQ(steps.Ran.join(' '), c.ran);
        EXPECT_EQ(flag, c.flagAfter);
    }
}

// With the cable step: nothing without a cable that needs the rule; a user without the
// rights to install it is told the manual step (no install is tried), and the box decides
// whether the next start tells again.
TEST(UsbDriverCheck, APluggedCableWithoutTheRuleIsToldToAUserWhoCannotInstallIt) {
    struct Case {
        const char* name;
        bool cable, rights, testMode, installed, boxChecked;
        int shown;
        const char* ran;
        bool flagAfter;
    };
    const Case cases[] = {
        {"no cable: nothing, even with rights", false, true, false, false, true, 0, "", true},
        {"cable and rule installed: nothing", true, false, false, true, true, 0, "", true},
        {"cable, no rights: told, box kept", true, false, false, false, true, 1, "", true},
        {"cable, no rights: told, box cleared", true, false, false, false, false, 1, "", false},
        {"cable, no rights, test mode: nothing", true, false, true, false, false, 0, "", true},
        {"cable and rights: asked and installed", true, true, false, false, true, 1, "uninstall install",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedSteps steps{c.rights, c.testMode, c.installed};
        TUsbDriverSteps withCable = steps.Steps();
        withCable.CableNeedsRule = [cable = c.cable] { return cable; };
        QString text;
        TMsgDlgButtons buttons;
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& request) {
            text = request.Msg;
            buttons = request.Buttons;
            request.Checked = c.boxChecked;
            return int32_t(c.rights ? mrYes : mrOk);
        });
        bool flag = true;
        CheckUSBDriverInstallation(flag, withCable);
        SetDialogHook(previous);
        EXPECT_EQ(!text.isEmpty(), c.shown == 1);
        EXPECT_EQ(steps.Ran.join(' '), c.ran);
        EXPECT_EQ(flag, c.flagAfter);
        if (c.shown && !c.rights) {
            EXPECT_EQ(text, UsbRuleManualStepsText());
            EXPECT_TRUE(
                text.contains(QStringLiteral("/System/Drivers/60-rackmere-jtag.rules /etc/udev/rules.d/")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("sudo udevadm control --reload")));
            EXPECT_EQ(buttons, TMsgDlgButtons{mbOK});
        }
    }
}
