/*
 * Builds a preference page in code and moves its values between the controls and the host's
 * preferences through ClientAPI calls. DoSetStateControls fills the controls from the host,
 * GetStateControls writes them back, and SetDefaultState puts fixed defaults into the controls.
 * The controls themselves hold the state between those calls; the page keeps no copy of the host's
 * values. Some controls depend on others, so a load or a reset ends with UpdateEnabledStates, and
 * the click handlers run the same method. The thumbnail size, the grouping and the exclusions need
 * a conversion, each with its own helper methods.
 */
#include "atlasdesk/preferences/Form_SysPrefsView.h"

#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "rtl/plugin/forms/Form_SelectDocumentKinds.h"
#include "rtl/util/RT_Colors.h"

namespace atlasdesk {

using namespace prefs;

// Undoes the join in HostExclusions: "A, B" splits into "A" and " B" and trims to the two kinds.
// QString::split returns at least one piece even for an empty text, so last() has an element to
// read. For an empty text that piece is empty, the loop does not run and the list stays empty.
QStringList ExclusionKinds(const QString& Text) {
    QStringList kinds;
    const QStringList pieces = Text.split(u',');
    // Stops one short of the end, because the last piece follows a different rule: "A,,B" gives
    // "A", an empty kind and "B", while "A," gives just "A".
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        kinds << pieces[i].trimmed();
    if (const QString last = pieces.last().trimmed(); !last.isEmpty()) kinds << last;
    return kinds;
}

// Creates the controls with fixed positions inside their group boxes and connects the handlers at
// the end, when every control they touch exists. No preference is read here; the values arrive
// with DoSetStateControls.
TSysPrefsForm_View::TSysPrefsForm_View(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("SysPrefsForm_View"));
    setWindowTitle(QStringLiteral("View"));
    resize(500, 560);

    TXPGroupBox* desktop = Group(this, QStringLiteral("Desktop"), 8, 8, 240, 86);
    Check_SaveDesktop = Check(desktop, "Check_SaveDesktop", QStringLiteral("Autosave desktop"), 12, 18, 220);
    Check_RestoreDocuments =
        Check(desktop, "Check_RestoreDocuments", QStringLiteral("Restore open documents"), 12, 36, 220);
    // Kept in a field, unlike the plain captions below, because UpdateEnabledStates recolours it
    // together with the edit.
    Label_Exclusions = Label(desktop, QStringLiteral("Exclusions:"), 12, 60, 62, "Label_Exclusions");
    Edit_Exclusions = new TXPButtonEdit(desktop);
    Edit_Exclusions->setObjectName(QStringLiteral("Edit_Exclusions"));
    Edit_Exclusions->setGeometry(76, 56, 154, 21);

    TXPGroupBox* panels = Group(this, QStringLiteral("Popup Panels"), 8, 100, 240, 128);
    Label(panels, QStringLiteral("Popup delay:"), 12, 22, 90);
    Track_PopupDelay = Track(panels, "Track_PopupDelay", 100, 18, 130);
    Label(panels, QStringLiteral("Hide delay:"), 12, 48, 90);
    Track_HideDelay = Track(panels, "Track_HideDelay", 100, 44, 130);
    Check_AnimatedPanels =
        Check(panels, "Check_AnimatedPanels", QStringLiteral("Use animation"), 12, 76, 220);
    Label(panels, QStringLiteral("Animation speed:"), 12, 100, 90);
    Track_AnimationSpeed = Track(panels, "Track_AnimationSpeed", 100, 96, 130);

    TXPGroupBox* navigation =
        Group(this, QStringLiteral("Navigation Panel Is Displayed As"), 8, 234, 240, 78);
    xrbAsToolbar = Radio(navigation, "xrbAsToolbar", QStringLiteral("&Toolbar"), 12, 18, 100);
    xrbBuiltIn = Radio(navigation, "xrbBuiltIn", QStringLiteral("&Built-in panel"), 120, 18, 110);
    xcbAlwaysInTasks = Check(navigation, "xcbAlwaysInTasks",
                             QStringLiteral("&Always Show Navigation Panel In Tasks View"), 12, 40, 224);

    TXPGroupBox* favorites = Group(this, QStringLiteral("Favorites Panel"), 8, 318, 240, 86);
    Label(favorites, QStringLiteral("Thumbnail &X Size:"), 12, 20, 110);
    xseThumbSizeX = Spin(favorites, "xseThumbSizeX", 130, 16, 16, 128, 2);
    Label(favorites, QStringLiteral("Thumbnail &Y Size:"), 12, 44, 110);
    xseThumbSizeY = Spin(favorites, "xseThumbSizeY", 130, 40, 12, 128, 2);
    xcbKeepAspect = Check(favorites, "xcbKeepAspect", QStringLiteral("Keep &4x3 Aspect Ratio"), 12, 64, 220);

    TXPGroupBox* general = Group(this, QStringLiteral("General"), 256, 8, 236, 160);
    Check_PathInTitle =
        Check(general, "Check_PathInTitle", QStringLiteral("Show full path in title bar"), 12, 18, 220);
    Check_UseShadows =
        Check(general, "Check_UseShadows",
              QStringLiteral("Display shadows around menus, toolbars and panels"), 12, 36, 220);
    Check_UseLuna =
        Check(general, "Check_UseLuna", QStringLiteral("Emulate XP look under Windows 2000"), 12, 54, 220);
    Check_HideFloating = Check(general, "Check_HideFloating",
                               QStringLiteral("Hide floating panels on focus change"), 12, 72, 220);
    Check_RememberForm = Check(general, "Check_RememberForm",
                               QStringLiteral("Remember window for each document kind"), 12, 90, 220);
    Check_AutoDisplaySymbols = Check(general, "Check_AutoDisplaySymbols",
                                     QStringLiteral("Auto show symbol and model previews"), 12, 108, 220);
    Check_ExternalWebBrowser =
        Check(general, "Check_ExternalWebBrowser",
              QStringLiteral("Open internet links in external Web browser"), 12, 126, 220);

    TXPGroupBox* bar = Group(this, QStringLiteral("Documents Bar"), 256, 174, 236, 190);
    Check_GroupingInDocumentsBar =
        Check(bar, "Check_GroupingInDocumentsBar", QStringLiteral("Group documents if need"), 12, 18, 220);
    Radio_GroupByDocKind =
        Radio(bar, "Radio_GroupByDocKind", QStringLiteral("By document kind"), 30, 36, 200);
    Radio_GroupByProject = Radio(bar, "Radio_GroupByProject", QStringLiteral("By project"), 30, 54, 200);
    Check_EqualButtonsInDocumentsBar = Check(bar, "Check_EqualButtonsInDocumentsBar",
                                             QStringLiteral("Use equal-width buttons"), 12, 74, 220);
    Check_AutoHideDocBar =
        Check(bar, "Check_AutoHideDocBar", QStringLiteral("Auto-hide the documents bar"), 12, 92, 220);
    Check_MultilineDocBar =
        Check(bar, "Check_MultilineDocBar", QStringLiteral("Multiline documents bar"), 12, 110, 220);
    Check_VSStyleCtrlTab =
        Check(bar, "Check_VSStyleCtrlTab", QStringLiteral("Ctrl+Tab switches to the last active document"),
              12, 128, 220);
    Check_ActivateLastActiveOnClose =
        Check(bar, "Check_ActivateLastActiveOnClose",
              QStringLiteral("Close switches to the last active document"), 12, 146, 220);
    Check_MiddleClickClosesDocTab = Check(bar, "Check_MiddleClickClosesDocTab",
                                          QStringLiteral("Middle click closes document tab"), 12, 164, 220);

    // These boxes, the two navigation radios and xcbKeepAspect are the controls whose ticks
    // UpdateEnabledStates reads. A new dependency there needs its source control connected here
    // too, or the dependent control stays stale until the next load.
    for (TXPCheckBox* check :
         {Check_RestoreDocuments, Check_AnimatedPanels, Check_GroupingInDocumentsBar, Check_VSStyleCtrlTab})
        check->OnClick = [this] { UpdateEnabledStates(); };
    for (TXPRadioButton* radio : {xrbAsToolbar, xrbBuiltIn})
        radio->OnClick = [this] { UpdateEnabledStates(); };
    // Ticking the box also recalculates the height at once: with 100 x 80 showing, the height
    // becomes 75. Unticking only makes the height editable again and leaves its value.
    xcbKeepAspect->OnClick = [this] {
        UpdateEnabledStates();
        KeepAspect();
    };
    // Only the width drives the height. The height needs no handler of its own, as it is read-only
    // while the ratio is kept.
    xseThumbSizeX->OnChange = [this] { KeepAspect(); };
    // The dialog works on a copy of the text, so a false result leaves the edit as it was.
    Edit_Exclusions->OnButtonClick = [this](QObject*) {
        QString kinds = Edit_Exclusions->text();
        if (SelectDocumentKinds(kinds)) Edit_Exclusions->SetText(kinds);
    };
}

// Integer arithmetic, multiplying first: 96 gives 72, and 50 gives 150 / 4 = 37 with the fraction
// dropped. ShowThumbnailSize tests the ratio with the same expression, so the two must change
// together; otherwise a size produced here would load with the box unticked.
void TSysPrefsForm_View::KeepAspect() {
    if (xcbKeepAspect->Checked()) xseThumbSizeY->SetValue(xseThumbSizeX->Value() * 3 / 4);
}

// Derives every dependent state from the current ticks, so it can be called at any time and
// repeatedly. It also changes one value, the close option at the end, so a caller that sets that
// box must call this afterwards.
void TSysPrefsForm_View::UpdateEnabledStates() {
    // In Qt isEnabled is also false when a parent is disabled, so the exclusions follow the box's
    // real state and not just its tick.
    const bool exclusions = Check_RestoreDocuments->isEnabled() && Check_RestoreDocuments->Checked();
    Edit_Exclusions->setEnabled(exclusions);
    // The label is never disabled; only its text colour shows the state. ColorToRGB turns the
    // system colour into plain RGB before it becomes a QColor.
    QPalette palette = Label_Exclusions->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(ColorToRGB(exclusions ? clBtnText : clBtnShadow)));
    Label_Exclusions->setPalette(palette);
    Track_AnimationSpeed->setEnabled(Check_AnimatedPanels->Checked());
    // The option applies to the toolbar form only. Its tick is kept while it is disabled, and
    // GetStateControls still stores it.
    xcbAlwaysInTasks->setEnabled(xrbAsToolbar->Checked());
    Radio_GroupByDocKind->setEnabled(Check_GroupingInDocumentsBar->Checked());
    Radio_GroupByProject->setEnabled(Check_GroupingInDocumentsBar->Checked());
    // Read-only and not disabled: the height stays readable while KeepAspect supplies it.
    xseThumbSizeY->setReadOnly(xcbKeepAspect->Checked());
    // Switching to the last active document on Ctrl+Tab implies the same on close, so that box is
    // ticked and locked. Unticking the first option unlocks the second but leaves it ticked; the
    // earlier choice is not remembered.
    if (Check_VSStyleCtrlTab->Checked()) {
        Check_ActivateLastActiveOnClose->SetChecked(true);
        Check_ActivateLastActiveOnClose->setEnabled(false);
    } else {
        Check_ActivateLastActiveOnClose->setEnabled(true);
    }
}

// Shows a size exactly as given and works out from it whether the ratio box is ticked. 96 x 72
// ticks it, since 96 * 3 / 4 is 72; 100 x 80 does not, since the ratio would give 75.
void TSysPrefsForm_View::ShowThumbnailSize(int32_t X, int32_t Y) {
    // Cleared first, because setting the width can run KeepAspect through OnChange. With the box
    // still ticked from an earlier load, that would put a calculated height in place for a moment.
    xcbKeepAspect->SetChecked(false);
    xseThumbSizeX->SetValue(X);
    xseThumbSizeY->SetValue(Y);
    xcbKeepAspect->SetChecked(X * 3 / 4 == Y);
    UpdateEnabledStates();
}

// Maps 0 to an unticked box, 1 to document kind and 2 to project. Any other non-zero number shows
// as document kind. For 0 a radio is still chosen, so that ticking the box later starts with a
// valid choice.
void TSysPrefsForm_View::ShowGrouping(int32_t Grouping) {
    Check_GroupingInDocumentsBar->SetChecked(Grouping != 0);
    (Grouping == 2 ? Radio_GroupByProject : Radio_GroupByDocKind)->SetChecked(true);
    UpdateEnabledStates();
}

// The reverse of ShowGrouping for 0, 1 and 2. The box is asked first, because a radio stays chosen
// while grouping is off and must not count then.
int32_t TSysPrefsForm_View::GroupingFromControls() const {
    if (!Check_GroupingInDocumentsBar->Checked()) return 0;
    if (Radio_GroupByDocKind->Checked()) return 1;
    return Radio_GroupByProject->Checked() ? 2 : 0;
}

// Joins the host's kinds into the form that ExclusionKinds reads back. The count is fetched once,
// before the loop. With no kinds the text is empty.
QString TSysPrefsForm_View::HostExclusions() const {
    QStringList kinds;
    for (int32_t i = 0, count = ClientAPI_GetPrefNoRestoreKindCount(); i < count; ++i)
        kinds << ClientAPI_GetPrefNoRestoreKind(i);
    return kinds.join(QLatin1String(", "));
}

// The order matters in a few places. ShowThumbnailSize and ShowGrouping already call
// UpdateEnabledStates while later boxes still hold old values, so only the call at the end gives
// the final state.
void TSysPrefsForm_View::DoSetStateControls() {
    Check_SaveDesktop->SetChecked(ClientAPI_GetPrefSaveToolsLayout());
    Check_RestoreDocuments->SetChecked(ClientAPI_GetPrefRestoreOpenDocuments());
    Edit_Exclusions->SetText(HostExclusions());
    Check_AnimatedPanels->SetChecked(ClientAPI_GetPrefAnimatedPanels());
    Track_PopupDelay->SetPosition(ClientAPI_GetPrefPopupPanelDelay());
    Track_AnimationSpeed->SetPosition(ClientAPI_GetPrefAnimatedPanelSpeed());
    Track_HideDelay->SetPosition(ClientAPI_GetPrefHidePanelDelay());
    (ClientAPI_GetBuiltInNavigationBar() ? xrbBuiltIn : xrbAsToolbar)->SetChecked(true);
    xcbAlwaysInTasks->SetChecked(ClientAPI_GetAlwaysShowNavBarInTasks());
    const QSize thumbnail = ClientAPI_GetFavoritesThumbnailSize();
    ShowThumbnailSize(thumbnail.width(), thumbnail.height());
    Check_PathInTitle->SetChecked(ClientAPI_GetPrefPathInTitleBar());
    Check_UseShadows->SetChecked(ClientAPI_GetPrefUseShadow());
    Check_UseLuna->SetChecked(ClientAPI_GetPrefUseLuna());
    Check_HideFloating->SetChecked(ClientAPI_GetPrefHideFloatingPanels());
    Check_RememberForm->SetChecked(ClientAPI_GetPrefRememberFormForDocKind());
    Check_AutoDisplaySymbols->SetChecked(ClientAPI_GetAutoShowComponentSymbols());
    Check_ExternalWebBrowser->SetChecked(ClientAPI_GetUseExternalWebBrowser());
    // The host's enumeration travels as a plain number through ShowGrouping and is cast back in
    // GetStateControls, so the numbers 0, 1 and 2 in the helpers have to match its values.
    ShowGrouping(int32_t(ClientAPI_GetGroupingInDocumentsBar()));
    Check_EqualButtonsInDocumentsBar->SetChecked(ClientAPI_GetEqualButtonsInDocumentsBar());
    Check_AutoHideDocBar->SetChecked(ClientAPI_GetAutoHideDocumentsBar());
    Check_MultilineDocBar->SetChecked(ClientAPI_GetMultilineDocumentsBar());
    Check_VSStyleCtrlTab->SetChecked(ClientAPI_GetVSStyleCtrlTab());
    Check_ActivateLastActiveOnClose->SetChecked(ClientAPI_GetActivateLastActiveOnClose());
    Check_MiddleClickClosesDocTab->SetChecked(ClientAPI_GetMiddleClickClosesDocumentTab());
    // Runs after both Ctrl+Tab and close options are loaded. If the host holds the first as on and
    // the second as off, the second shows as ticked here, and the next GetStateControls stores it
    // so.
    UpdateEnabledStates();
}

// Writes every value, changed or not, including those of disabled controls. An animation speed,
// for example, survives while animation is switched off.
void TSysPrefsForm_View::GetStateControls() {
    ClientAPI_SetPrefSaveToolsLayout(Check_SaveDesktop->Checked());
    ClientAPI_SetPrefRestoreOpenDocuments(Check_RestoreDocuments->Checked());
    // The host's list is emptied before the kinds are added one by one. Without this, kinds
    // deleted from the text would stay in the host and the remaining ones would be added again.
    ClientAPI_SetPrefNoRestoreKindClear();
    for (const QString& kind : ExclusionKinds(Edit_Exclusions->text()))
        ClientAPI_SetPrefNoRestoreKindAdd(kind);
    ClientAPI_SetPrefAnimatedPanels(Check_AnimatedPanels->Checked());
    ClientAPI_SetPrefPopupPanelDelay(Track_PopupDelay->Position());
    ClientAPI_SetPrefAnimatedPanelSpeed(Track_AnimationSpeed->Position());
    ClientAPI_SetPrefHidePanelDelay(Track_HideDelay->Position());
    ClientAPI_SetBuiltInNavigationBar(xrbBuiltIn->Checked());
    ClientAPI_SetAlwaysShowNavBarInTasks(xcbAlwaysInTasks->Checked());
    // Width and height go over as one size, so the host does not see a new width with an old
    // height.
    ClientAPI_SetFavoritesThumbnailSize(QSize(xseThumbSizeX->Value(), xseThumbSizeY->Value()));
    ClientAPI_SetPrefPathInTitleBar(Check_PathInTitle->Checked());
    ClientAPI_SetPrefUseShadow(Check_UseShadows->Checked());
    ClientAPI_SetPrefUseLuna(Check_UseLuna->Checked());
    ClientAPI_SetPrefHideFloatingPanels(Check_HideFloating->Checked());
    ClientAPI_SetPrefRememberFormForDocKind(Check_RememberForm->Checked());
    ClientAPI_SetAutoShowComponentSymbols(Check_AutoDisplaySymbols->Checked());
    ClientAPI_SetUseExternalWebBrowser(Check_ExternalWebBrowser->Checked());
    ClientAPI_SetGroupingInDocumentsBar(TDocumentsBarGrouping(GroupingFromControls()));
    ClientAPI_SetEqualButtonsInDocumentsBar(Check_EqualButtonsInDocumentsBar->Checked());
    ClientAPI_SetAutoHideDocumentsBar(Check_AutoHideDocBar->Checked());
    ClientAPI_SetMultilineDocumentsBar(Check_MultilineDocBar->Checked());
    ClientAPI_SetVSStyleCtrlTab(Check_VSStyleCtrlTab->Checked());
    ClientAPI_SetActivateLastActiveOnClose(Check_ActivateLastActiveOnClose->Checked());
    ClientAPI_SetMiddleClickClosesDocumentTab(Check_MiddleClickClosesDocTab->Checked());
}

// Changes the controls only; the host gets these values when GetStateControls runs.
void TSysPrefsForm_View::SetDefaultState() {
    Check_SaveDesktop->SetChecked(true);
    Check_AnimatedPanels->SetChecked(true);
    for (TXPTrackBar* track : {Track_PopupDelay, Track_AnimationSpeed, Track_HideDelay})
        track->SetPosition(25);
    Check_PathInTitle->SetChecked(true);
    Check_UseShadows->SetChecked(true);
    Check_UseLuna->SetChecked(true);
    Check_HideFloating->SetChecked(false);
    Check_RestoreDocuments->SetChecked(true);
    // The exclusions have no fixed default. The text returns to the host's current list, which
    // drops edits not yet stored.
    Edit_Exclusions->SetText(HostExclusions());
    Check_RememberForm->SetChecked(false);
    Check_AutoDisplaySymbols->SetChecked(false);
    Check_ExternalWebBrowser->SetChecked(false);
    xrbAsToolbar->SetChecked(true);
    xcbAlwaysInTasks->SetChecked(false);
    // 72 is 96 * 3 / 4, so this default also ticks the ratio box and makes the height read-only.
    ShowThumbnailSize(96, 72);
    ShowGrouping(1);
    Check_EqualButtonsInDocumentsBar->SetChecked(false);
    Check_AutoHideDocBar->SetChecked(false);
    Check_MultilineDocBar->SetChecked(false);
    Check_VSStyleCtrlTab->SetChecked(false);
    Check_MiddleClickClosesDocTab->SetChecked(false);
    // Set after the Ctrl+Tab box is cleared, so the final update leaves it ticked but free to
    // change.
    Check_ActivateLastActiveOnClose->SetChecked(true);
    UpdateEnabledStates();
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
