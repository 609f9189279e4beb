/*
 * Builds a page of two check box sets, a dependent check box and a zoom track, and moves their
 * state to and from the shared workspace preferences. Two constant arrays tie a box's index to a
 * set member, so loading and applying walk the same arrays and the captions in the constructor
 * must keep the same order. Loading reads the preferences into the controls, and applying rebuilds
 * both sets from the boxes. Restoring defaults goes the other way round from a plain apply: the
 * preferences change first and the controls are then reloaded from them.
 */
#include "atlasdesk/preferences/Form_SysPrefsNavigation.h"

#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPCheckSet.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPTrack.h"

namespace atlasdesk {

using namespace prefs;

namespace {

// The items of each set in their order; members the page does not show are cleared by an
// apply.
constexpr THighlightMethod cHighlightItems[] = {eHighlight_Zoom, eHighlight_Select, eHighlight_Dim,
                                                eHighlight_Graph};
// Matched by position with the captions given to CBSet_DisplayedObjects: box 4, "Sheet
// Connectors", stands for eIdCrossSheet. An item added or moved here needs the same change in the
// captions, or a box would store another kind of object.
constexpr TWorkspaceObjectId cDisplayedItems[] = {eIdPin,        eIdNetLabel,    eIdPort,       eIdSheetEntry,
                                                  eIdCrossSheet, eIdSheetSymbol, eIdSpatialLine};
// Index of eHighlight_Graph in cHighlightItems and of the "Connective Graph" caption; it has to
// follow if either list is reordered.
constexpr int cGraphItem = 3;

// Rows is the height the set is given, in rows of boxes; its columns follow its width.
TXPCheckBoxesControl* CheckSet(QWidget* Parent, const char* Name, const QStringList& Captions, int Rows) {
    auto* set = new TXPCheckBoxesControl(Parent);
    set->setObjectName(QLatin1String(Name));
    for (const QString& caption : Captions)
        set->Add(caption);
    // For example, 2 rows give a height of 24 * 2 + 8 = 56 and 4 rows give 104.
    set->setGeometry(12, 20, 460, 24 * Rows + 8);
    return set;
}

} // namespace

TSysPrefsForm_Navigation::TSysPrefsForm_Navigation(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("SysPrefsForm_Navigation"));
    setWindowTitle(QStringLiteral("Navigation"));
    resize(500, 330);
    TXPGroupBox* highlight = Group(this, QStringLiteral("Highlight Methods"), 8, 8, 484, 100);
    CBSet_HighlightMethods = CheckSet(highlight, "CBSet_HighlightMethods",
                                      {QStringLiteral("Zooming"), QStringLiteral("Selecting"),
                                       QStringLiteral("Masking"), QStringLiteral("Connective Graph")},
                                      2);
    CheckBox_IncludePowerParts =
        Check(highlight, "CheckBox_IncludePowerParts", QStringLiteral("Include Power Parts"), 24, 74);
    // Every box gets the handler, though the result depends on the graph box alone.
    for (int i = 0; i < CBSet_HighlightMethods->Count(); ++i)
        CBSet_HighlightMethods->Items(i)->OnClick = [this] { UpdateIncludePowerParts(); };

    TXPGroupBox* zoom = Group(this, QStringLiteral("Zoom Precision"), 8, 114, 484, 70);
    Label(zoom, QStringLiteral("Close"), 12, 30, 40);
    TrackBar_ZoomPrecision = Track(zoom, "TrackBar_ZoomPrecision", 56, 24, 360);
    TrackBar_ZoomPrecision->SetMin(0);
    TrackBar_ZoomPrecision->SetMax(100);
    TrackBar_ZoomPrecision->Frequency = 10;
    Label(zoom, QStringLiteral("Far"), 424, 30, 40);

    TXPGroupBox* objects = Group(this, QStringLiteral("Objects To Display"), 8, 190, 484, 130);
    CBSet_DisplayedObjects = CheckSet(
        objects, "CBSet_DisplayedObjects",
        {QStringLiteral("Pins"), QStringLiteral("Net Labels"), QStringLiteral("Ports"),
         QStringLiteral("Sheet Entries"), QStringLiteral("Sheet Connectors"), QStringLiteral("Sheet Symbols"),
         QStringLiteral("Graphical Lines")},
        4);
}

void TSysPrefsForm_Navigation::UpdateIncludePowerParts() {
    // Disabling leaves the mark as it is, so switching the graph off and on again brings back the
    // earlier choice.
    CheckBox_IncludePowerParts->setEnabled(CBSet_HighlightMethods->Checked(cGraphItem));
}

void TSysPrefsForm_Navigation::DoSetStateControls() {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    for (int i = 0; i < int(std::size(cHighlightItems)); ++i)
        CBSet_HighlightMethods->SetChecked(i, preferences.FHighlightMethod.Contains(cHighlightItems[i]));
    CheckBox_IncludePowerParts->SetChecked(preferences.FIncludePower);
    // Called directly so that the enabled state fits the loaded boxes without counting on
    // SetChecked to raise OnClick.
    UpdateIncludePowerParts();
    TrackBar_ZoomPrecision->SetMin(0);
    TrackBar_ZoomPrecision->SetMax(100);
    TrackBar_ZoomPrecision->SetPosition(preferences.FZoomPrecision);
    for (int i = 0; i < int(std::size(cDisplayedItems)); ++i)
        CBSet_DisplayedObjects->SetChecked(i, preferences.FDisplayedObjects.Contains(cDisplayedItems[i]));
}

void TSysPrefsForm_Navigation::GetStateControls() {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    preferences.FHighlightMethod = THighlightMethodSet{};
    for (int i = 0; i < int(std::size(cHighlightItems)); ++i)
        if (CBSet_HighlightMethods->Checked(i)) preferences.FHighlightMethod.Include(cHighlightItems[i]);
    // Written also while disabled: it keeps its mark for when the graph is on again.
    preferences.FIncludePower = CheckBox_IncludePowerParts->Checked();
    preferences.FZoomPrecision = TrackBar_ZoomPrecision->Position();
    // Emptied before the loop because the loop can add members but not remove them; with all boxes
    // off, an empty set is stored.
    preferences.FDisplayedObjects = TWorkspaceObjectIdSet{};
    for (int i = 0; i < int(std::size(cDisplayedItems)); ++i)
        if (CBSet_DisplayedObjects->Checked(i)) preferences.FDisplayedObjects.Include(cDisplayedItems[i]);
}

// The defaults reach the preferences at once, before the page is applied.
void TSysPrefsForm_Navigation::SetDefaultState() {
    // Must come before the reload, which reads the controls back from these same preferences.
    WorkspacePreferences().SetNavigationDefaults();
    DoSetStateControls();
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
