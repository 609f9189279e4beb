// The PCB library location dialog: which choice opens, what OK gives back.
#include <gtest/gtest.h>

#include "atlasdesk/libupdate/Form_EditModelLocation.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPEdits.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Answers the dialog with OK after letting the case look at it and change it.
struct TLocationRunner {
    // Swaps the global runner for as long as the object lives. The lambda holds this object's
    // address, so the object must stay where it is while a dialog can run; AOnShown is copied in,
    // so a temporary may be passed.
    explicit TLocationRunner(std::function<void(TEditModelLocationForm&)> AOnShown) {
        FPrevious = EditModelLocationRunner;
        EditModelLocationRunner = [this, AOnShown](TEditModelLocationForm& Form) {
            Form.show();
            if (AOnShown) AOnShown(Form);
            // Answer is read when the dialog runs, not when the runner is made, so a test can
            // change it between two calls.
            return int(Answer);
        };
    }
    ~TLocationRunner() { EditModelLocationRunner = FPrevious; }
    QDialog::DialogCode Answer = QDialog::Accepted;
    std::function<int(TEditModelLocationForm&)> FPrevious;
};

// The name comes back as text so that a failed comparison says which button was checked; an empty
// string means none of the four was.
const char* CheckedRadio(TEditModelLocationForm& Form) {
    if (Form.Radio_Path->isChecked()) return "Radio_Path";
    if (Form.Radio_Name->isChecked()) return "Radio_Name";
    if (Form.Radio_Locked->isChecked()) return "Radio_Locked";
    if (Form.Radio_Any->isChecked()) return "Radio_Any";
    return "";
}

} // namespace

// Each row gives the incoming location and flags, the button and edits expected on opening, and
// the values after OK. LockedEnabled follows Allow in each row. In the last one Use is true but
// Allow is false, so the bare name picks Radio_Name and the flag comes back false.
TEST(EditModelLocation, OpensOnTheChoiceOfTheLocationAndGivesItBack) {
    struct TCase {
        const char* Name;
        QString Location;
        bool Use, Allow;
        const char* Radio;
        bool LocationEnabled, FileNameEnabled, LockedEnabled;
        QString Back;
        bool UseBack;
    };
    const std::vector<TCase> cases = {
        {"a bare file name names a library", "Lib.PcbLib", false, true, "Radio_Name", false, true, true,
         "Lib.PcbLib", false},
        {"a full path is a library path", "/libs/Lib.PcbLib", false, false, "Radio_Path", true, false, false,
         "/libs/Lib.PcbLib", false},
        {"nothing means any library", "", false, true, "Radio_Any", false, false, true, "", false},
        {"the component's own library with whatever the path holds", "/libs/Lib.PcbLib", true, true,
         "Radio_Locked", false, false, true, "/libs/Lib.PcbLib", true},
        {"the component's library not allowed falls back to the location", "Lib.PcbLib", true, false,
         "Radio_Name", false, true, false, "Lib.PcbLib", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLocationRunner runner([&](TEditModelLocationForm& form) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit PCB Library"));
            EXPECT_STREQ(CheckedRadio(form), c.Radio);
            EXPECT_EQ(form.Edit_Location->isEnabled(), c.LocationEnabled);
            EXPECT_EQ(form.Edit_FileName->isEnabled(), c.FileNameEnabled);
            EXPECT_EQ(form.Radio_Locked->isEnabled(), c.LockedEnabled);
        });
        // EditModelLocation writes its result into both arguments, so the constant case is copied
        // first.
        QString location = c.Location;
        bool use = c.Use;
        EXPECT_TRUE(EditModelLocation(location, use, c.Allow));
        EXPECT_EQ(location, c.Back);
        EXPECT_EQ(use, c.UseBack);
    }
}

TEST(EditModelLocation, AnotherChoiceIsReadBackAndCancelKeepsTheValues) {
    TLocationRunner runner([](TEditModelLocationForm& form) {
        // The dialog opened on a full path, hence on Radio_Path; the choice has to change first
        // for the file name edit to be enabled and its text to be the one read back.
        form.Radio_Name->SetChecked(true);
        EXPECT_TRUE(form.Edit_FileName->isEnabled()) << "a click moves the enabled edit";
        EXPECT_FALSE(form.Edit_Location->isEnabled());
        form.Edit_FileName->setText(QStringLiteral("Other.PcbLib"));
        SaveScreenshot(form, QStringLiteral("edit-pcb-library"));
    });
    QString location = QStringLiteral("/libs/Lib.PcbLib");
    bool use = false;
    EXPECT_TRUE(EditModelLocation(location, use, true));
    EXPECT_EQ(location, QStringLiteral("Other.PcbLib"));

    // The same runner now answers with a cancel, which makes the call return false.
    runner.Answer = QDialog::Rejected;
    EXPECT_FALSE(EditModelLocation(location, use, true));
    EXPECT_EQ(location, QStringLiteral("Other.PcbLib"));
}
