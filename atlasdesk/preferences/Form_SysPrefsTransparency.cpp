/*
 * Edits the transparency settings of floating windows, reading and writing them through the
 * ClientAPI preference calls. Two check boxes decide which of the three tracks can be used, and
 * change handlers on the highest and lowest tracks keep those two in order. Since setting a
 * position from code can trigger the same handlers, loading and restoring defaults set the tracks
 * in a fixed sequence. Defaults change the controls alone until GetStateControls stores them.
 */
#include "atlasdesk/preferences/Form_SysPrefsTransparency.h"

#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPTrack.h"

namespace atlasdesk {

using namespace prefs;

TSysPrefsForm_Transparency::TSysPrefsForm_Transparency(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("SysPrefsForm_Transparency"));
    setWindowTitle(QStringLiteral("Transparency"));
    resize(500, 200);
    TXPGroupBox* group = Group(this, QStringLiteral("Transparency"), 8, 8, 484, 170);
    Check_Transparency =
        Check(group, "Check_Transparency", QStringLiteral("Transparent floating windows"), 12, 20);
    Check_DynamicTransparency =
        Check(group, "Check_DynamicTransparency", QStringLiteral("Dynamic transparency"), 12, 40);
    Label(group, QStringLiteral("Highest transparency:"), 12, 72, 130);
    Track_HighTransparency = Track(group, "Track_HighTransparency", 150, 66, 300);
    Label(group, QStringLiteral("Lowest transparency:"), 12, 102, 130);
    Track_LowTransparency = Track(group, "Track_LowTransparency", 150, 96, 300);
    Label(group, QStringLiteral("Distance factor:"), 12, 132, 130);
    Track_DistanceFactor = Track(group, "Track_DistanceFactor", 150, 126, 300);

    Check_Transparency->OnClick = [this] { UpdateEnabledStates(); };
    Check_DynamicTransparency->OnClick = [this] { UpdateEnabledStates(); };
    // The highest transparency never falls below the lowest: each pushes the other.
    Track_HighTransparency->OnChange = [this] {
        // Dragging highest to 40 while lowest is 60 moves lowest to 40. The strict comparison ends
        // the exchange there: the other handler finds 40 and 40 and does nothing.
        if (Track_HighTransparency->Position() < Track_LowTransparency->Position())
            Track_LowTransparency->SetPosition(Track_HighTransparency->Position());
    };
    Track_LowTransparency->OnChange = [this] {
        if (Track_LowTransparency->Position() > Track_HighTransparency->Position())
            Track_HighTransparency->SetPosition(Track_LowTransparency->Position());
    };
}

void TSysPrefsForm_Transparency::UpdateEnabledStates() {
    const bool on = Check_Transparency->Checked();
    // Dynamic transparency counts only while transparency itself is on, so the lowest and distance
    // tracks need both boxes checked, while the highest track needs just the first.
    const bool dynamic = on && Check_DynamicTransparency->Checked();
    Check_DynamicTransparency->setEnabled(on);
    Track_HighTransparency->setEnabled(on);
    Track_LowTransparency->setEnabled(dynamic);
    Track_DistanceFactor->setEnabled(dynamic);
}

void TSysPrefsForm_Transparency::DoSetStateControls() {
    Check_Transparency->SetChecked(ClientAPI_GetPrefAutoTransparency());
    Check_DynamicTransparency->SetChecked(ClientAPI_GetPrefDynamicAutoTransparency());
    // Highest first at its maximum, so that neither value is pushed by the other on the way.
    Track_HighTransparency->SetPosition(100);
    Track_LowTransparency->SetPosition(ClientAPI_GetPrefTransparencyLowest());
    // A stored pair in the wrong order is evened out here: with lowest 60 and highest 40, this
    // step pulls the lowest track down to 40.
    Track_HighTransparency->SetPosition(ClientAPI_GetPrefTransparencyHighest());
    Track_DistanceFactor->SetPosition(ClientAPI_GetPrefTransparencyForce());
    // Run once both boxes are loaded, as the enabled states depend on the two together.
    UpdateEnabledStates();
}

void TSysPrefsForm_Transparency::GetStateControls() {
    // All five values are stored, including those of disabled controls, so settings survive while
    // transparency is off.
    ClientAPI_SetPrefAutoTransparency(Check_Transparency->Checked());
    ClientAPI_SetPrefDynamicAutoTransparency(Check_DynamicTransparency->Checked());
    ClientAPI_SetPrefTransparencyHighest(Track_HighTransparency->Position());
    ClientAPI_SetPrefTransparencyLowest(Track_LowTransparency->Position());
    ClientAPI_SetPrefTransparencyForce(Track_DistanceFactor->Position());
}

void TSysPrefsForm_Transparency::SetDefaultState() {
    Check_Transparency->SetChecked(true);
    Check_DynamicTransparency->SetChecked(true);
    // Same sequence as in loading: highest goes to 100 to make room, lowest to 10, then highest to
    // its real default of 90.
    Track_HighTransparency->SetPosition(100);
    Track_LowTransparency->SetPosition(10);
    Track_HighTransparency->SetPosition(90);
    Track_DistanceFactor->SetPosition(25);
    UpdateEnabledStates();
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
