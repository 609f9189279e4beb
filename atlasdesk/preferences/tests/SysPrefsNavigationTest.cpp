// The "Navigation" preference page as the dialog drives it: the two sets written whole
// (members it does not show are cleared), "Include Power Parts" following the connective
// graph, and defaults that reach the preferences before any apply.
#include <gtest/gtest.h>

#include "atlasdesk/preferences/Form_SysPrefsNavigation.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPCheckSet.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

TEST(SysPrefsNavigation, SetsAreWrittenWholeThePowerPartsFollowTheGraphAndDefaultsApplyAtOnce) {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    const TWorkspacePreferences saved = preferences;
    preferences.FHighlightMethod = THighlightMethodSet{eHighlight_Graph, eHighlight_Thicken};
    preferences.FDisplayedObjects = TWorkspaceObjectIdSet{eIdPin, eIdNet};
    preferences.FIncludePower = true;
    preferences.FZoomPrecision = 70;

    auto* form = new TSysPrefsForm_Navigation(nullptr);
    const InterfacePtr<IOptionsPage> page(new TOptionsPage(form));
    page->SetStateControls();
    EXPECT_FALSE(page->GetModified());
    EXPECT_TRUE(form->CBSet_HighlightMethods->Checked(3)) << "Connective Graph";
    EXPECT_FALSE(form->CBSet_HighlightMethods->Checked(0));
    EXPECT_TRUE(form->CheckBox_IncludePowerParts->isEnabled());
    EXPECT_EQ(form->TrackBar_ZoomPrecision->Position(), 70);
    EXPECT_EQ(form->TrackBar_ZoomPrecision->Max(), 100);
    EXPECT_TRUE(form->CBSet_DisplayedObjects->Checked(0)) << "Pins";

    // Without the graph the power parts are disabled but keep their mark, and are written.
    form->CBSet_HighlightMethods->SetChecked(3, false);
    form->CBSet_HighlightMethods->Items(3)->OnClick();
    EXPECT_FALSE(form->CheckBox_IncludePowerParts->isEnabled());
    EXPECT_TRUE(form->CheckBox_IncludePowerParts->Checked());
    form->CBSet_HighlightMethods->SetChecked(2, true); // Masking
    page->GetStateControls();
    EXPECT_TRUE(preferences.FHighlightMethod.Contains(eHighlight_Dim));
    EXPECT_FALSE(preferences.FHighlightMethod.Contains(eHighlight_Graph));
    EXPECT_FALSE(preferences.FHighlightMethod.Contains(eHighlight_Thicken)) << "not shown, so cleared";
    EXPECT_TRUE(preferences.FDisplayedObjects.Contains(eIdPin));
    EXPECT_FALSE(preferences.FDisplayedObjects.Contains(eIdNet)) << "not shown, so cleared";
    EXPECT_TRUE(preferences.FIncludePower);

    // The defaults are in the preferences at once, whether or not the page is applied.
    page->SetDefaultState();
    const TWorkspacePreferences defaults;
    EXPECT_EQ(preferences.FZoomPrecision, defaults.FZoomPrecision);
    EXPECT_EQ(preferences.FHighlightMethod.Contains(eHighlight_Zoom), defaults.FHighlightMethod.Contains(eHighlight_Zoom));
    EXPECT_EQ(form->TrackBar_ZoomPrecision->Position(), defaults.FZoomPrecision);
    EXPECT_FALSE(form->CheckBox_IncludePowerParts->Checked());
    form->show();
    EXPECT_FALSE(SaveScreenshot(*form, "prefs-navigation").isNull());
    preferences = saved;
}
