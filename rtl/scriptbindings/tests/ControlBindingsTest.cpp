// The control library's and instrument widgets' binding units as scripts see them: the
// units' constants, indexed and default properties, record results and arguments, the
// virtual calls that reach a control's own override, the Canvas of a control that scripts
// and the painting methods draw on, the buttons' theme states, the hover and scroll hooks
// running a form's handlers, and the digital-I/O and memory routines with their byte buffers.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QStyle>
#include <QTemporaryDir>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/buttons/XPCheckSet.h"
#include "rtl/controls/buttons/XPSpeedButton.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/edits/XPPopupListBox.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/controls/widgets/XPScrolls.h"
#include "rtl/dio/DigitalIOControls.h"
#include "rtl/dio/RT_MemoryInstrument.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "rtl/scriptbindings/tests/ControlTestSupport.h"
#include "rtl/scriptforms/XPReg.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

using binding_test_support::ErrorMessage;

namespace {

// Each call run as a script with a variable P, with the output and error it must give.
void CheckCalls(std::initializer_list<binding_test_support::TCallCase> cases) {
    // Each case is a program of its own, so a P set in one is unknown to the next. What a case
    // changes in the process, such as a manager it creates, does outlast it.
    for (const binding_test_support::TCallCase& c : cases) {
        const TScriptRun run = RunScript(u"var P; begin "_qs + QString::fromUtf16(c.Call) + u" end."_qs);
        // The call is added to the failure text because all cases fail on these same two lines. An
        // empty Error means that the script must end without one.
        EXPECT_EQ(run.Output, QString::fromUtf16(c.Output)) << QString::fromUtf16(c.Call).toStdString();
        EXPECT_EQ(ErrorMessage(run), QString::fromUtf16(c.Error)) << QString::fromUtf16(c.Call).toStdString();
    }
}

// The control a script gets from TheControl, with the class its object takes.
QPointer<QObject> gControl;
// Chosen by the test and not derived from the object: a TCollapsingPanel is handed over as a
// TWinControl, a TWinXPCustomButton as a TWinXPButton.
TClass gControlClass = nullptr;

// A second control, for scripts that use a scroll bar next to TheControl. The QPointer turns null
// when the test's bar is deleted, so no test has to reset it.
QPointer<QObject> gBar;

// Registered as a plain function without arguments, so the control and its class can reach it
// through the globals alone.
TScriptValue TheControl() {
    return script_bindings::ControlToVariant(gControl.data(), gControlClass);
}

// The class is fixed here, so a bar of a derived C++ type is still a TXPScrollBar to the script.
TScriptValue TheScrollBar() {
    return script_bindings::ControlToVariant(gBar.data(), &TXPScrollBar_Class);
}

// Runs script bodies against a control that the test owns. Give() puts the control in the globals,
// and Run() wraps the body so that C holds it. A test may call Give() again to move its next
// scripts to another control.
class ControlBindings : public ::testing::Test {
protected:
    // The routines read the globals when a script calls them, so a later Give() needs no new
    // registration.
    void SetUp() override {
        control_test_support::RegisterControlScripting(
            {{"TheControl", ScriptRoutine(&TheControl)}, {"TheScrollBar", ScriptRoutine(&TheScrollBar)}});
    }
    // The test body's locals are destroyed by now. gControlClass may keep its old value, as it is
    // set together with gControl wherever a test hands over a control.
    void TearDown() override { gControl = nullptr; }

    // Hands the control to the scripts of this test.
    template <class W> W* Give(std::unique_ptr<W>& AOwned, TClass AClass) {
        // Ownership stays with AOwned, which must live as long as scripts run on the control.
        gControl = AOwned.get();
        gControlClass = AClass;
        return AOwned.get();
    }
    // The variables are new on every run, so a script that needs the canvas or the scroll bar
    // fetches it again. C := TheControl is evaluated even by bodies that never use C.
    static TScriptRun Run(const QString& ABody) {
        return RunScript(u"var C, R, R2, P; begin C := TheControl; "_qs + ABody + u" end."_qs);
    }
};

// Write puts nothing between its arguments, so the cases write the blanks themselves. Enumeration
// names come out as ordinals: a member inserted before one of these names would show as a changed
// number.
TEST_F(ControlBindings, ConstantsOfTheUnits) {
    CheckCalls({
        {u"Write(xbsMenuDropped, ' ', msLeaved, ' ', cpBottom);", u"3 1 3", u""},
        {u"Write(SBButtonRepeatInterval, ' ', SBButtonStartInterval, ' ', GripperSize, ' ', pseEndButton);",
         u"30 200 20 5", u""},
        {u"Write(CDefOpenOptions, ' ', CMaxDropWidth, ' ', CXPEditExtraDelta, ' ', pssAutoVertical);",
         u"525060 400 2 6", u""},
        {u"Write(DOCHOSTUIFLAG_ACTIVATE_CLIENTHIT_ONLY, ' ', DOCHOSTUIDBLCLK_SHOWCODE, ' ', "
         u"cXPPanelCloseBtn);",
         u"512 2 XPCOLLAPSECLOSE", u""},
        {u"Write(dsRedLed, ' ', ipsGrayBlue, ' ', icsWhite, ' ', lcsWhite, ' ', iksX80B, ' ', ikcYellow);",
         u"10 12 14 8 3 4", u""},
        {u"Write(rdxHexadecimal, ' ', ntFloat, ' ', CHorzGap, ' ', epkVerticalWavy, ' ', "
         u"CBkgndPanelBorderSize);",
         u"3 3 8 7 3", u""},
        {u"Write(cDefaultPollingInterval, ' ', cLengthInfinite, ' ', iskNone, ' ', oskKnob, ' ', iaHide);",
         u"250 0 5 4 1", u""},
        {u"Write(cMemoryInstrumentFamilyDescription, ' ', cWishboneProbeInstrumentDeviceName, ' ', "
         u"tpBottom);",
         u"Memory Instrument Modules WB_PROBE 1", u""},
    });
}

// The edit unit's LoadThemeImages (after its glyph routines) came after the button unit's:
// scripts reach the first.
TEST_F(ControlBindings, LoadThemeImagesIsTheButtonUnitsRoutine) {
    const script_bindings::TBindingUnitLists& lists = script_bindings::ModuleBindingLists();
    // Both lists must exist before the lines below read through the pointers that Find returns.
    ASSERT_TRUE(lists.Find(u"WinXPButtons_imp.Routines"_qs) && lists.Find(u"XPEdits2_imp.Routines"_qs));
    // The last entry of the edit unit's list is null, so the name is not bound a second time from
    // there.
    EXPECT_EQ(lists.Find(u"XPEdits2_imp.Routines"_qs)->back(), nullptr);
    // Compares the pointers and not the names: the lookup by name must give the very entry that
    // heads the button unit's list.
    EXPECT_EQ(lists.Find(u"WinXPButtons_imp.Routines"_qs)->front(),
              FindMethod(nullptr, u"LoadThemeImages"_qs));
    EXPECT_EQ(RunScript(u"begin LoadThemeImages; Write('ok') end."_qs).Output, u"ok"_qs);
}

TEST_F(ControlBindings, CheckBoxSetIndexedAndDefaultProperties) {
    auto set = std::make_unique<TXPCheckBoxesControl>();
    for (const char* caption : {"zero", "one", "two"})
        set->Add(QString::fromLatin1(caption));
    Give(set, &TXPCheckBoxesControl_Class);
    // Items 0 to 2 start unchecked and enabled. Item 1 is read as well, to show that the write to
    // index 2 did not reach its neighbour. The C++ getters below then confirm that the script
    // changed the control itself.
    TScriptRun run =
        Run(u"C.Checked[2] := True; Write(C.Checked[2], ' ', C.Checked[1], ' ', C.CBEnabled[0]);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"True False True"_qs);
    EXPECT_TRUE(set->Checked(2));
    EXPECT_FALSE(set->Checked(1));

    // Items of the collection is its default property.
    run = Run(u"Write(C.Items[1].Caption, ' ', C.Items.Items[2].Checked, ' ', C.Items.Count); "
              u"C.Items[0].Caption := 'first'; P := C.Items; P[1] := P[2];"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"one True 3"_qs);
    // P[1] := P[2] goes through the default property and copies the content of item 2 into item 1,
    // so that item now has both the caption "two" and the check mark.
    EXPECT_EQ(set->Items(0)->Caption(), u"first"_qs);
    EXPECT_EQ(set->Items(1)->Caption(), u"two"_qs);
    EXPECT_TRUE(set->Items(1)->Checked());
    // With three items, 3 is the first index past the end. The collection raises an error for it,
    // whereas the set's own indexed properties below answer quietly.
    EXPECT_TRUE(ErrorMessage(Run(u"Write(C.Items[3].Caption);"_qs)).contains(u"out of bounds (3)"_qs));
    // The collection under its other name; an index outside the set reads False and takes nothing.
    run = Run(u"C.CBEnabled[-1] := False; Write(C.CheckBoxes[1].Caption, ' ', C.CheckBoxes.Count, ' ', "
              u"C.CBEnabled[-1], ' ', C.CBEnabled[0]);"_qs);
    EXPECT_EQ(run.Error, QString());
    // "two" is the caption copied into item 1 by the run before. The last True shows that the
    // write to index -1 did not land on item 0.
    EXPECT_EQ(run.Output, u"two 3 False True"_qs);
}

TEST_F(ControlBindings, RadioGroupButtonsAreReadOnly) {
    auto group = std::make_unique<TXPRadioGroup>();
    group->SetItems({u"A"_qs, u"B"_qs});
    Give(group, &TXPRadioGroup_Class);
    // No item index has been set, so the first button reads as unchecked.
    TScriptRun run = Run(u"Write(C.Buttons[1].Caption, ' ', C.Buttons[0].Checked);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"B False"_qs);
    run = Run(u"C.Buttons[0] := C.Buttons[1];"_qs);
    // The assignment must fail, but its message is left open. The count below shows that the
    // refused assignment removed no button.
    EXPECT_FALSE(run.Error.isEmpty());
    EXPECT_EQ(group->ButtonCount(), 2);
}

TEST_F(ControlBindings, ListBoxRecordsAndTheirArguments) {
    auto list = std::make_unique<TXPListBox>();
    list->resize(120, 80);
    list->SetItems({u"a"_qs, u"b"_qs, u"c"_qs});
    Give(list, &TXPListBox_Class);
    // Taken from the control itself, since the row height depends on font and style and cannot be
    // written down as a number.
    const QRect first = list->ItemRect(0);
    // Two results are two objects: changing one leaves the other.
    TScriptRun run =
        Run(u"R := C.ItemRect(0); R2 := C.ItemRect(0); Write(R.Left, ' ', R.Top, ' ', R.Bottom = R2.Bottom); "
            u"R.Left := 99; Write(' ', R.Left, ' ', R2.Left);"_qs);
    EXPECT_EQ(run.Error, QString());
    // %1 stands twice, for R.Left before the change and for R2.Left after it. If both results were
    // one object, the last number would be 99 as well.
    EXPECT_EQ(run.Output, QStringLiteral("%1 %2 True 99 %1").arg(first.left()).arg(first.top()));

    // Nil answers 0 and leaves the list as it was; a point record asks the list.
    list->SetItemIndex(2);
    // The selection is put on item 2 beforehand so that a lost or moved selection would show: "0 2
    // 3" is the answer for nil, the kept index and the number of items.
    run = Run(u"Write(C.ItemAtPos(nil, True), ' ', C.ItemIndex, ' ', C.Count);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"0 2 3"_qs);
    // A rectangle record where a point is expected is refused, never read as one.
    EXPECT_EQ(ErrorMessage(Run(u"R := C.ItemRect(1); Write(C.ItemAtPos(R, True));"_qs)),
              u"Interface not supported"_qs);
    // An index past the items reads False, as the list box answers it; nothing raises.
    run = Run(u"Write(C.Selected[3], ' ', C.Checked[-1], ' ', C.State[3]);"_qs);
    // Both ends are tried: 3 is one past the last of three items, and -1 lies before the first.
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"False False 0"_qs);
}

// A script drops a combo box's list down at a screen point and closes it, with the list's
// item taken or not; the combo box's own calls and DroppedDown reach the same list; a list is
// only created for a combo box; an item's width is 0 outside the items.
TEST_F(ControlBindings, TheComboBoxsListPopsUpAndClosesFromAScript) {
    auto combo = std::make_unique<TXPComboBox>();
    combo->SetStyle(csDropDownList);
    combo->SetItems({u"red"_qs, u"green"_qs, u"blue"_qs});
    // Gives the combo box the text "red", which the round that closes without taking the item must
    // find unchanged.
    combo->SetItemIndex(0);
    combo->show();
    TXPPopupListBox* list = combo->ListBox();
    // The list belongs to the combo box, so there is no unique_ptr for Give() and the globals are
    // set by hand.
    gControl = list;
    gControlClass = &TXPPopupListBox_Class;
    // The refusing round has to come first. It expects "red" to survive, and the accepting round
    // replaces that text with "blue".
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        TScriptRun run = Run(u"C.Popup(30, 40);"_qs);
        EXPECT_EQ(run.Error, QString());
        ASSERT_TRUE(list->isVisible());
        // The position is compared as given, with no mapping from the combo box, because Popup
        // takes screen coordinates.
        EXPECT_EQ(list->pos(), QPoint(30, 40));
        EXPECT_TRUE(combo->DroppedDown());
        // Row 2 is "blue". Moving the row is not yet a choice: the argument of Close decides
        // whether it becomes the text.
        list->setCurrentRow(2); // the user's move in the list
        run = Run(accept ? u"C.Close(True);"_qs : u"C.Close(False);"_qs);
        EXPECT_EQ(run.Error, QString());
        EXPECT_FALSE(list->isVisible());
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_EQ(combo->Text(), accept ? u"blue"_qs : u"red"_qs);
    }

    // From here on C is the combo box and no longer its list.
    Give(combo, &TXPComboBox_Class);
    TScriptRun run =
        Run(u"C.DroppedDown := True; Write(C.DroppedDown); C.CloseUp; Write(' ', C.DroppedDown); "
            u"C.DropDown; Write(' ', C.DroppedDown); "
            u"P := TXPPopupListBox.Create(C); P.Popup(10, 20); P.Close(True); Write(' ', C.Text);"_qs);
    EXPECT_EQ(run.Error, QString());
    // The three flags follow opening by property, CloseUp and DropDown. The text stays "blue", as
    // item 2 is still the chosen one when the script's own list is accepted.
    EXPECT_EQ(run.Output, u"True False True blue"_qs);
    int selects = 0;
    // Set after the runs above, so that their selections are not counted. The next script must
    // bring the count to exactly 1, which means that Button2Click may not add to it.
    combo->OnSelect = [&] { ++selects; };
    run =
        Run(u"Write(C.GetPopupItemWidth(0) > 0, ' ', C.GetPopupItemWidth(3), ' ', C.GetPopupItemWidth(-1)); "
            u"C.Button2Click; C.Select;"_qs);
    EXPECT_EQ(run.Error, QString());
    // Of the three items, index 0 has a width that depends on the font, so the script compares it
    // with 0. Indexes 3 and -1 lie just outside on either side.
    EXPECT_EQ(run.Output, u"True 0 0"_qs);
    EXPECT_EQ(selects, 1);
    // The script dropped this list down and then popped up another without closing the first. It
    // must be hidden by now, and DroppedDown must agree.
    EXPECT_FALSE(list->isVisible()) << "one list shows at a time";
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(ErrorMessage(Run(u"P := TXPPopupListBox.Create(nil);"_qs)),
              u"A TXPPopupListBox is owned by the combo box it drops down from"_qs);
}

// Draws nothing itself: keeps the rectangles its thumb was asked to draw in.
class TRecordingScrollBar final : public TXPScrollBar {
public:
    using TXPScrollBar::TXPScrollBar;
    // One entry per call, so the size also tells whether a nil or refused argument got as far as
    // the control.
    std::vector<QRect> Thumbs;

protected:
    // The override is protected and the script knows the bar as a TXPScrollBar, so an entry here
    // shows that the binding makes a virtual call.
    void DrawThumb(QPainter&, const QRect& Rect, int) override { Thumbs.push_back(Rect); }
};

TEST_F(ControlBindings, RectangleArgumentsNilAndOtherRecords) {
    auto bar = std::make_unique<TRecordingScrollBar>();
    bar->resize(200, 17);
    // Set by hand, because Give() is needed for the list box: the scripts use both controls at
    // once.
    gBar = bar.get();
    auto list = std::make_unique<TXPListBox>();
    list->resize(120, 80);
    list->SetItems({u"a"_qs});
    Give(list, &TXPListBox_Class);
    // Nil calls nothing.
    TScriptRun run = Run(u"P := TheScrollBar; P.DrawThumb(nil, 1);"_qs);
    // Nil is accepted without an error, in contrast to the record of a wrong type further down.
    EXPECT_EQ(run.Error, QString());
    EXPECT_TRUE(bar->Thumbs.empty());
    // A rectangle record of the list's unit is the rectangle the bar's own method gets.
    run = Run(u"P := TheScrollBar; R := C.ItemRect(0); P.DrawThumb(R, 2);"_qs);
    EXPECT_EQ(run.Error, QString());
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(bar->Thumbs.size(), 1u);
    EXPECT_EQ(bar->Thumbs[0], list->ItemRect(0));
    // A record of another type is refused before anything is drawn.
    run = Run(u"P := TheScrollBar; R := TPointF; P.DrawThumb(R, 2);"_qs);
    // Naming TPointF in a script makes a new record. It has no rectangle's fields, so it must be
    // turned down by type. The size below is still the 1 of the run before.
    EXPECT_EQ(ErrorMessage(run), u"Interface not supported"_qs);
    EXPECT_EQ(bar->Thumbs.size(), 1u);
}

TEST_F(ControlBindings, WritingTextRunsTheEditsOwnSetter) {
    auto spin = std::make_unique<TXPSpinEdit>();
    spin->SetMinValue(0);
    spin->SetMaxValue(10);
    Give(spin, &TXPSpinEdit_Class);
    // The spin edit checks the text it is given: 500 is held to its maximum.
    TScriptRun run = Run(u"C.Text := '500'; Write(C.Text, ' ', C.Value);"_qs);
    EXPECT_EQ(run.Error, QString());
    // With the range 0 to 10, '500' becomes 10 in the text and in Value. Storing the text past the
    // edit's own setter would give "500" in the first place.
    EXPECT_EQ(run.Output, u"10 10"_qs);
    auto edit = std::make_unique<TXPEdit>();
    // A plain edit has no range, so the same '500' stays. This shows that the limit belongs to the
    // spin edit and not to the binding of Text.
    Give(edit, &TXPEdit_Class);
    run =
        Run(u"C.Text := '500'; C.SelectAll; Write(C.Text, ' ', C.SelLength, ' ', C.GetCursorPos.X >= 0);"_qs);
    EXPECT_EQ(run.Error, QString());
    // SelLength is 3 because SelectAll covers the three characters.
    EXPECT_EQ(run.Output, u"500 3 True"_qs);
}

TEST_F(ControlBindings, TheEditsCaretChangeCaptureAndSizesReachTheEdit) {
    auto edit = std::make_unique<TXPEdit>();
    edit->SetText(u"12345"_qs);
    Give(edit, &TXPEdit_Class);
    int changes = 0;
    // Attached after SetText, so the count starts at 0 for the script. DestroyCaret must not count
    // as a change: the 1 comes from C.Change.
    edit->OnChange = [&] { ++changes; };
    TScriptRun run = Run(u"C.DestroyCaret; C.Change;"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(changes, 1);
    // Without a caret the edit's text cursor has no width; CreateCaret brings it back.
    EXPECT_FALSE(edit->CaretShown());
    // The edit is passed as the widget, as the cursor width is asked for this one edit and not for
    // the style in general.
    EXPECT_EQ(edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, edit.get()), 0);
    run = Run(u"C.CreateCaret; Write(C.CalcInternalHeight, ' ', C.GetAutoWidth);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_TRUE(edit->CaretShown());
    EXPECT_GT(edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, edit.get()), 0);
    // The script's CalcInternalHeight and GetAutoWidth must give the same numbers as AutoHeight
    // and AutoWidth in C++. These depend on the font, so they are compared with each other and not
    // with constants.
    EXPECT_EQ(run.Output, QStringLiteral("%1 %2").arg(edit->AutoHeight()).arg(edit->AutoWidth()));
    // The width has to leave room beyond the text itself, so it must exceed the bare advance of
    // "12345".
    EXPECT_GT(edit->AutoWidth(), edit->fontMetrics().horizontalAdvance(u"12345"_qs));
    // A capture the edit holds ends; the pointer is the text beam, the arrow when read-only.
    edit->show();
    // Qt lets a widget grab the mouse only while it is visible, hence the show() before it.
    edit->grabMouse();
    edit->setReadOnly(true);
    // Both calls run in one script: the first must release the grab, the second must choose the
    // arrow, since the edit was made read-only beforehand.
    run = Run(u"C.DoEndCapture; C.InternalSetCursor;"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_NE(QWidget::mouseGrabber(), edit.get());
    EXPECT_EQ(edit->cursor().shape(), Qt::ArrowCursor);
    edit->setReadOnly(false);
    // Called again after the switch back, so that the pointer is chosen anew for an edit that can
    // be written in.
    EXPECT_EQ(Run(u"C.InternalSetCursor;"_qs).Error, QString());
    EXPECT_EQ(edit->cursor().shape(), Qt::IBeamCursor);

    auto spin = std::make_unique<TXPSpinEdit>();
    Give(spin, &TXPSpinEdit_Class);
    run = Run(u"Write(C.IsValidChar('7'), ' ', C.IsValidChar('x'));"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"True False"_qs);
}

TEST_F(ControlBindings, TheComboBoxsDirectFieldsAreItsListStyleAndItsDropDownOnTyping) {
    auto combo = std::make_unique<TXPComboBox>();
    combo->SetItems({u"red"_qs, u"green"_qs});
    Give(combo, &TXPComboBox_Class);
    // The values are read before they are written: a new combo box has the editable style and does
    // not drop down on typing, so both start as False.
    TScriptRun run = Run(u"Write(C.DropDownListStyle, ' ', C.ImmediateDropDown); "
                         u"C.DropDownListStyle := True; C.ImmediateDropDown := True;"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"False False"_qs);
    // DropDownListStyle is a yes-or-no view of Style: True sets csDropDownList and False goes back
    // to csDropDown. ImmediateDropDown is the scripts' name for AutoDropDown.
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_TRUE(combo->AutoDropDown);
    EXPECT_EQ(Run(u"C.DropDownListStyle := False;"_qs).Error, QString());
    EXPECT_EQ(combo->Style(), csDropDown);
}

TEST_F(ControlBindings, TheTabControlsTabsAreAStringListAndItsChangeAsksOnChanging) {
    auto tabs = std::make_unique<TWinXPTabControl>();
    tabs->SetTabs({u"One"_qs, u"Two"_qs});
    tabs->TabsChanged();
    Give(tabs, &TWinXPTabControl_Class);
    bool allow = false;
    // The handler captures allow by reference, so changing the variable later changes the answer
    // without attaching a new handler. Changing returns what the handler leaves in Allow.
    tabs->OnChanging = [&](bool& Allow) { Allow = allow; };
    TScriptRun run =
        Run(u"P := C.CreateTabs; Write(P.Count, ' ', P[1], ' ', C.Changing, ' ', C.IsTabUseImage(0)); "
            u"P.Add('Three');"_qs);
    EXPECT_EQ(run.Error, QString());
    // A plain tab control's tabs have no picture.
    EXPECT_EQ(run.Output, u"2 Two False True"_qs);
    // The list is the control's own: the strip shows the tab the script added.
    EXPECT_EQ(tabs->Tabs().Count(), 3);
    // Checked apart from the list: Tabs() holds the strings while Bar() is the strip on screen,
    // and P.Add must reach both.
    EXPECT_EQ(tabs->Bar()->count(), 3);
    allow = true;
    run = Run(u"Write(C.Changing, ' ', C.Tabs.Count);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"True 3"_qs);

    auto pages = std::make_unique<TWinXPPageControl>();
    // The page control is the sheet's parent and deletes it, so the raw pointer needs no owner
    // here.
    auto* sheet = new TWinXPTabSheet(pages.get());
    sheet->SetCaption(u"Page"_qs);
    sheet->SetPageControl(pages.get());
    Give(pages, &TWinXPPageControl_Class);
    run = Run(u"P := C.CreateTabs; Write(P.Count, ' ', P[0]); P.Add('More');"_qs);
    // The script fails at P.Add, but what it wrote before that is kept. That is why output and
    // error are both checked for the same run.
    EXPECT_EQ(run.Output, u"1 Page"_qs);
    EXPECT_EQ(ErrorMessage(run), u"A page control's tabs are its pages' captions"_qs);
}

// A browser host that answers its own information.
class TAnsweringBrowser final : public TxpWebBrowser {
public:
    using TxpWebBrowser::TxpWebBrowser;
    HRESULT GetHostInfo(TDocHostUIInfo& Info) override {
        // The base class is not asked. The values set here all differ from 0, so each can be told
        // from the zeros of a new record.
        Info.cbSize = 28;
        Info.dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
        Info.dwDoubleClick = DOCHOSTUIDBLCLK_SHOWCODE;
        return S_OK;
    }
};

TEST_F(ControlBindings, GetHostInfoFillsTheScriptsRecord) {
    auto browser = std::make_unique<TAnsweringBrowser>();
    Give(browser, &TxpWebBrowser_Class);
    // The first Write shows the new record as "000 ". The second relies on its arguments being
    // evaluated from left to right: GetHostInfo(R) fills R before the fields are read, which gives
    // 0 for S_OK and then 28, 12 (4 or 8) and 2. The last two zeros are the answers to nil and
    // from HideUI.
    TScriptRun run = Run(u"R := TDocHostUIInfo; Write(R.cbSize, R.dwFlags, R.dwDoubleClick, ' '); "
                         u"Write(C.GetHostInfo(R), ' ', R.cbSize, ' ', R.dwFlags, ' ', R.dwDoubleClick, ' ', "
                         u"C.GetHostInfo(nil), ' ', C.HideUI);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"000 0 28 12 2 0 0"_qs);
    EXPECT_EQ(ErrorMessage(Run(u"R := TPointF; C.GetHostInfo(R);"_qs)), u"Interface not supported"_qs);
}

// A panel that collapses and keeps what it was asked.
class TCollapsingPanel final : public QWidget, public TNonRefCountedObject<IXPPanelCollapse> {
public:
    // Logs reads as well as writes, so a test can see that the property goes through this accessor
    // and not round it.
    bool GetExpanded() override {
        Calls << u"GetExpanded"_qs;
        return FExpanded;
    }
    void SetExpanded(bool Value) override {
        Calls << QStringLiteral("SetExpanded %1").arg(Value);
        FExpanded = Value;
    }
    // Records the request alone; neither the height nor the expanded state changes.
    void SwitchHeight(bool Value) override { Calls << QStringLiteral("SwitchHeight %1").arg(Value); }
    // Calls in the order they came. arg() writes a bool as 0 or 1, so SetExpanded(False) is kept
    // as "SetExpanded 0".
    QStringList Calls;

private:
    bool FExpanded = true;
};

TEST_F(ControlBindings, ExpandedGoesThroughTheCollapseAccessors) {
    auto panel = std::make_unique<TCollapsingPanel>();
    // Handed over as TWinControl, whose name says nothing of collapsing: Expanded has to be found
    // through the interface of the object itself.
    Give(panel, &TWinControl_Class);
    TScriptRun run =
        Run(u"Write(C.Expanded); C.Expanded := False; C.SwitchHeight(True); Write(' ', C.GetExpanded);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"True False"_qs);
    // Reading the property and calling GetExpanded by name must give the same entry, so
    // "GetExpanded" stands first and last. The order shows that each statement made exactly one
    // call.
    EXPECT_EQ(panel->Calls,
              QStringList({u"GetExpanded"_qs, u"SetExpanded 0"_qs, u"SwitchHeight 1"_qs, u"GetExpanded"_qs}));
    // A control without the interface refuses it.
    auto plain = std::make_unique<TXPEdit>();
    Give(plain, &TXPEdit_Class);
    EXPECT_EQ(ErrorMessage(Run(u"Write(C.Expanded);"_qs)), u"Interface not supported"_qs);
}

TEST_F(ControlBindings, PointFIsSinglePrecision) {
    // 1.5 has an exact binary form and comes back unchanged. 0.1 has none: as a single it is about
    // 1.5E-9 away from the double 0.1, so the comparison for equality is False while the
    // difference stays below 1E-7.
    CheckCalls({
        {u"P := TPointF; Write(P.X, ' ', P.Y);", u"0 0", u""},
        {u"P := TPointF; P.X := 1.5; Write(P.X);", u"1.5", u""},
        {u"P := TPointF; P.Y := 0.1; Write(P.Y = 0.1, ' ', Abs(P.Y - 0.1) < 1E-7);", u"False True", u""},
    });
}

// A knob with its own maximum rule: the script's call reaches it.
class TOwnMaximumKnob final : public DigitalIOControls::TInstrumentKnob {
public:
    using TInstrumentKnob::TInstrumentKnob;
    // Doubles the value on its way to the base class. Had the script's call gone to the base
    // directly, the knob would show 50 and not 100.
    void SetMaxValue(double Value) override {
        Maxima.push_back(Value);
        TInstrumentKnob::SetMaxValue(Value * 2);
    }
    // The values as the caller gave them, before doubling.
    std::vector<double> Maxima;
};

TEST_F(ControlBindings, SetMaxValueReachesTheKnobsOverride) {
    auto knob = std::make_unique<TOwnMaximumKnob>();
    Give(knob, &TInstrumentKnob_Class);
    // GetToolTipReferenceRect depends on the layout, so the script asks for no more than a
    // rectangle whose sides are in order.
    TScriptRun run = Run(u"C.SetMaxValue(50); Write(C.MaxValue, ' '); C.SetMinValue(5); Write(C.MinValue); "
                         u"R := C.GetToolTipReferenceRect; Write(' ', R.Right >= R.Left);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"100 5 True"_qs);
    // The braces make a vector with the single element 50, not one of 50 elements. One entry also
    // shows that SetMinValue does not set the maximum again.
    EXPECT_EQ(knob->Maxima, std::vector<double>{50});
}

TEST_F(ControlBindings, ByteArraysAreHandlesCheckedOnEveryUse) {
    // Compared with the count at the start and not with 0, so arrays that other tests may still
    // hold do not matter.
    const int32_t live = LiveByteArrayCount();
    // The first two zeros are the first and last byte of a new array, written without a blank. 200
    // comes back as 200, so an element is read as an unsigned byte.
    CheckCalls({
        {u"P := AllocateByteArray(4); Write(GetByteArrayElement(P, 0), GetByteArrayElement(P, 3)); "
         u"SetByteArrayElement(P, 3, 200); Write(' ', GetByteArrayElement(P, 3)); FreeByteArray(P);",
         u"00 200", u""},
    });
    EXPECT_EQ(LiveByteArrayCount(), live);
}

TEST_F(ControlBindings, ByteArrayMisuseIsAScriptError) {
    struct TCase {
        const char16_t* Body;
        // Part of the message. Where the handle comes from AllocateByteArray its number is not
        // known beforehand, so the text after the number is matched.
        const char16_t* Message;
    };
    // The first case frees its array in a finally block, and the error about index 4 must still
    // come through. The next ones use a handle after its release, once to free it again and once
    // to write. 123456789 and 0 were never handed out, and $FFFFFFFF must be refused for its
    // length.
    for (const TCase& c : std::initializer_list<TCase>{
             {u"P := AllocateByteArray(4); try GetByteArrayElement(P, 4) finally FreeByteArray(P) end;",
              u"Index 4 is outside byte array"},
             {u"P := AllocateByteArray(2); FreeByteArray(P); FreeByteArray(P);", u"is not a byte array"},
             {u"FreeByteArray(123456789);", u"123456789 is not a byte array"},
             {u"P := AllocateByteArray(1); FreeByteArray(P); SetByteArrayElement(P, 0, 1);",
              u"is not a byte array"},
             {u"Write(GetByteArrayElement(0, 0));", u"0 is not a byte array"},
             {u"P := AllocateByteArray($FFFFFFFF);", u"longer than the 268435456 bytes allowed"},
         }) {
        const TScriptRun run = RunScript(u"var P; begin "_qs + QString::fromUtf16(c.Body) + u" end."_qs);
        EXPECT_TRUE(run.Error.contains(QString::fromUtf16(c.Message))) << run.Error.toStdString();
    }
}

TEST_F(ControlBindings, SignalsManagersAndVisualData) {
    // Width does not cut Value: $1FF stays 511 in a signal of width 8. In the visual data NumRadix
    // and the styles read as one value. Writing 3 to NumRadix gives 3 for LEDStyle, SegStyle and
    // BarStyle, and writing 14 to LEDStyle gives 14 for NumRadix. SegRadix is kept apart, as the 2
    // and the 0 show.
    CheckCalls({
        {u"P := TBaseDIOSignal.Create('LEDS', 8, 5, False); P.Value := $1FF; "
         u"Write(P.Name, ' ', P.Width, ' ', P.Value, ' ', P.IsInput, ' ', P.Clone.Equals(P));",
         u"LEDS 8 511 False True", u""},
        {u"P := TBaseDIOSignal.Create('A', 4, 0, True); P.InternalValue := 7; Write(P.GetValue);", u"7", u""},
        {u"Write(SignalInstrumentManager = nil, ' ', SignalManager = nil);", u"True True", u""},
        {u"Write(MemoryInstrumentManager = MemoryInstrumentManager, ' ', "
         u"MemoryInstrumentManager.GetMemoryInstrumentCount);",
         u"True 0", u""},
        {u"P := TInputSignalVisualData; P.SegRadix := 2; P.NumRadix := 3; "
         u"Write(P.LEDStyle, P.SegStyle, P.BarStyle, P.SegRadix);",
         u"3332", u""},
        {u"P := TOutputSignalVisualData; P.LEDStyle := 14; Write(P.NumRadix, ' ', P.SegRadix);", u"14 0",
         u""},
    });
    // A second create must leave the first manager in place, so A still equals it. The script ends
    // with releases because the case above expects SignalInstrumentManager to be nil, also when
    // the tests are repeated in one process.
    TScriptRun run =
        RunScript(u"var A; begin CreateSignalInstrumentManager; A := SignalInstrumentManager; "
                  u"CreateSignalInstrumentManager; Write(A = SignalInstrumentManager, ' ', "
                  u"A.PollingInterval); ReleaseSignalInstrumentManager; "
                  u"ReleaseSignalInstrumentManager; Write(' ', SignalInstrumentManager = nil); end."_qs);
    EXPECT_EQ(run.Error, QString());
    // 250 is the polling interval of a new manager, the number that cDefaultPollingInterval has in
    // the constants test.
    EXPECT_EQ(run.Output, u"True 250 True"_qs);
}

} // namespace

namespace {

// The driver module carries the instrument widget, digital-I/O and memory units too, with
// the same registrations: constants, records and byte buffers answer there as here.
TEST(ControlBindingsSim, TheDriverModuleCarriesTheInstrumentUnits) {
    const auto runInBenchware = binding_test_support::BenchwareScriptRunner();
    // Stops here if there is no runner, since the pointer is called below.
    ASSERT_TRUE(runInBenchware);
    // The blank after iaShow is split over two literals: its quote opens at the end of one and
    // closes at the start of the next. The second FreeByteArray(B) is there on purpose, to raise
    // an error after everything has been written.
    const char* script =
        "var P, B; begin Write(dsRedLed, ' ', cLengthInfinite, ' ', cDefaultPollingInterval, ' ', iaShow, ' "
        "', "
        "ikcYellow, ' '); P := TPointF; P.X := 1.5; Write(P.X, ' '); B := AllocateByteArray(2); "
        "SetByteArrayElement(B, 1, 9); Write(GetByteArrayElement(B, 1)); FreeByteArray(B); "
        "Write(' ', MemoryInstrumentManager = MemoryInstrumentManager); FreeByteArray(B); end.";
    TScriptRun run;
    // KeepRun is handed &run and stores the script's result there, so run has to outlive the call.
    // The return value is 1 although the script ends in an error.
    EXPECT_EQ(runInBenchware(script, &binding_test_support::KeepRun, &run), 1);
    EXPECT_EQ(run.Output, u"10 0 250 0 4 1.5 9 True"_qs);
    // The error comes from the second release. That it arrives here shows that the module passes
    // on errors as well as output.
    EXPECT_TRUE(run.Error.contains(u"is not a byte array"_qs)) << run.Error.toStdString();
}

// The colour the control shows at a point, as Pixels reads it.
int64_t ShownAt(QWidget& AControl, QPoint AAt) {
    // grab() renders the widget into a pixmap, so the control need not be on screen. The picture
    // is one point in size, which puts AAt at (0, 0). A TColor has red in its low byte: pure red
    // reads 255 and pure blue 0xFF0000.
    return QColorToColor(AControl.grab(QRect(AAt, QSize(1, 1))).toImage().pixelColor(0, 0));
}

using control_test_support::CanvasPointsDrawn;
using control_test_support::DrawnOn;
using control_test_support::HasCanvas;
using control_test_support::TDrawn;

TEST_F(ControlBindings, TheCanvasDrawsOverTheControlsOwnLook) {
    auto panel = std::make_unique<TXPExtPanel>();
    panel->resize(60, 40);
    panel->SetKind(epkSimple);
    Give(panel, &TXPExtPanel_Class);
    // Read before the first drawing, as the measure for points that must stay untouched. It
    // depends on the theme, so it is no constant.
    const int64_t face = ShownAt(*panel, QPoint(30, 20));
    // The right and bottom sides of FillRect are not filled: with Rect(10, 10, 20, 20) the point
    // (19, 19) is red and (20, 20) still shows the panel.
    TScriptRun run =
        Run(u"P := C.Canvas; Write(P.Pixels[30, 20], ' '); "
            "P.Brush.Color := $0000FF; P.FillRect(Rect(10, 10, 20, 20)); "
            "Write(P.Pixels[15, 15], ' ', P.Pixels[19, 19], ' ', P.Pixels[20, 20] = P.Pixels[30, 20], ' ', "
            "P.Pixels[60, 5]); "
            "P.Pixels[1, 1] := $00FF00; Write(' ', P.Pixels[1, 1], ' ', P.Pixels[2, 1] = P.Pixels[30, 20]); "
            "P.Pen.Color := $FF0000; P.MoveTo(0, 30); P.LineTo(59, 30); Write(' ', P.Pixels[40, 30], ' ', "
            "P.Pen.Width); "
            "P.Pixels[-1, 3] := $00FF00; Write(' ', P.TextWidth('WW') > 0, ' ', P.TextHeight('W') > 0);"_qs);
    EXPECT_EQ(run.Error, QString());
    // In order: the face, two reds, the untouched corner, -1 for x = 60 on a panel 60 wide, green
    // (65280) at the one point written, blue (16711680) on the line and its pen width of 1.
    // Writing to the point (-1, 3) raises nothing.
    EXPECT_EQ(run.Output, QStringLiteral("%1 255 255 True -1 65280 True 16711680 1 True True").arg(face));
    // The drawing stays on the control, which still paints itself beneath it.
    EXPECT_EQ(ShownAt(*panel, QPoint(15, 15)), 255);
    EXPECT_EQ(ShownAt(*panel, QPoint(30, 20)), face);
    // It grows with the control and keeps what was drawn.
    panel->resize(100, 60);
    // The panel grew from 60 by 40 to 100 by 60, so (90, 50) lies in the new part, which must show
    // the plain face. Clear then takes away the red square drawn by the earlier script.
    EXPECT_EQ(
        Run(u"P := C.Canvas; Write(P.Pixels[15, 15], ' ', P.Pixels[90, 50] = P.Pixels[30, 20]); P.Clear; "
            "Write(' ', P.Pixels[15, 15] = P.Pixels[30, 20]);"_qs)
            .Output,
        u"255 True True"_qs);
}

TEST_F(ControlBindings, CanvasMisuseIsAScriptError) {
    auto panel = std::make_unique<TXPExtPanel>();
    panel->resize(40, 30);
    Give(panel, &TXPExtPanel_Class);
    const binding_test_support::TCallCase cases[] = {
        {u"C.Canvas := nil;", u"", u"Property Canvas cannot be assigned"},
        {u"C.Canvas.FillRect(nil);", u"", u"The rectangle is nil"},
        {u"C.Canvas.FillRect(TPointF);", u"", u"Interface not supported"},
        {u"C.Canvas.Pen.Width := -1;", u"", u"Invalid pen width -1"},
    };
    for (const auto& c : cases) {
        // The messages are compared whole, unlike those of the byte arrays, because nothing in
        // them varies from run to run.
        const TScriptRun run = Run(QString::fromUtf16(c.Call));
        EXPECT_EQ(run.Output, QString::fromUtf16(c.Output)) << QString::fromUtf16(c.Call).toStdString();
        EXPECT_EQ(ErrorMessage(run), QString::fromUtf16(c.Error)) << QString::fromUtf16(c.Call).toStdString();
    }
    // None of the refused calls may have left a mark.
    EXPECT_EQ(CanvasPointsDrawn(*panel), 0);
}

// A push button and a flat button that record what their painting steps were given.
class TPaintRecordingPushButton : public TWinXPCustomButton {
public:
    // The rectangles in Qt's form, as the override receives them after the binding has converted
    // the script's record.
    std::vector<QRect> Insides;

protected:
    void ReDrawInside(QPainter& Canvas, const QRect& Rect, TColor TextColor) override {
        Insides.push_back(Rect);
        // Goes on to the real painting, because the test also looks at the points drawn on the
        // canvas.
        TWinXPCustomButton::ReDrawInside(Canvas, Rect, TextColor);
    }
};

class TPaintRecordingFlatButton : public TXPButton {
public:
    // Filled by InternalPaint alone, so a call to Prepaint must not add to it.
    std::vector<QRect> Contents;

protected:
    void InternalPaint(QPainter& Canvas, QRect Rect) override {
        Contents.push_back(Rect);
        // The base class still paints, so recording changes nothing in the look of the button.
        TXPButton::InternalPaint(Canvas, Rect);
    }
};

TEST_F(ControlBindings, PaintingMethodsReachTheOverrideOnTheCanvas) {
    auto push = std::make_unique<TPaintRecordingPushButton>();
    push->resize(75, 25);
    push->setText(u"WWWW"_qs);
    Give(push, &TWinXPButton_Class);
    // Nil calls nothing and makes no canvas.
    EXPECT_EQ(Run(u"C.ReDrawInside(nil, $0000FF); C.ReDrawCaption(nil, 0);"_qs).Error, QString());
    EXPECT_TRUE(push->Insides.empty());
    EXPECT_TRUE(!HasCanvas(*push));
    TScriptRun run =
        Run(u"C.ReDrawInside(Rect(2, 3, 40, 20), $0000FF); Write(C.GetShiftContentIfPressed);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"True"_qs);
    ASSERT_EQ(push->Insides.size(), 1u);
    // A script's Rect has left, top, right and bottom, whereas QRect takes a width and a height:
    // 40 - 2 = 38 and 20 - 3 = 17.
    EXPECT_EQ(push->Insides[0], QRect(2, 3, 38, 17));
    // The caption is drawn in the colour given, inside the rectangle only.
    const TDrawn caption = DrawnOn(*push, QRect(2, 3, 38, 17));
    // How many points the letters cover depends on the font, so any red will do. What must hold
    // exactly is that nothing lies outside the rectangle.
    EXPECT_GT(caption.Red, 0);
    EXPECT_EQ(caption.Outside, 0);

    auto flat = std::make_unique<TPaintRecordingFlatButton>();
    flat->resize(60, 22);
    Give(flat, &TXPButton_Class);
    run = Run(u"C.InternalPaint(Rect(1, 1, 59, 21)); C.InternalPaint(nil); C.Prepaint(Rect(0, 0, 5, 5)); "
              "C.Prepaint(nil);"_qs);
    EXPECT_EQ(run.Error, QString());
    // Four calls, one entry: InternalPaint(nil) never arrives, and the Prepaint calls are another
    // step. Rect(1, 1, 59, 21) becomes 58 by 20.
    ASSERT_EQ(flat->Contents.size(), 1u);
    EXPECT_EQ(flat->Contents[0], QRect(1, 1, 58, 20));
    EXPECT_EQ(ErrorMessage(Run(u"C.Prepaint(TPointF);"_qs)), u"Interface not supported"_qs);

    // The scroll bar's steps draw on its canvas too.
    auto bar = std::make_unique<TXPScrollBar>();
    bar->resize(200, 17);
    Give(bar, &TXPScrollBar_Class);
    // DrawShaft gets nil, so the points counted below come from the thumb.
    EXPECT_EQ(Run(u"C.DrawThumb(Rect(40, 0, 80, 17), 1); C.DrawShaft(nil, 0);"_qs).Error, QString());
    EXPECT_GT(CanvasPointsDrawn(*bar), 0);

    // The edit's background and frame in the colours given, inside the rectangle only.
    auto edit = std::make_unique<TXPEdit>();
    edit->resize(120, 22);
    Give(edit, &TXPEdit_Class);
    run = Run(u"Write(C.GetPartId, ' ', C.GetEditState); C.DrawInside(nil, 0, 0, 0, 0, 0);"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"1 2"_qs);
    // Asking for the part and the state, or drawing with a nil rectangle, must not create a
    // canvas.
    EXPECT_FALSE(HasCanvas(*edit));
    EXPECT_EQ(Run(u"C.DrawInside(Rect(0, 0, 60, 22), $0000FF, $FF0000, 0, 0, 0);"_qs).Error, QString());
    const TDrawn inside = DrawnOn(*edit, QRect(0, 0, 60, 22));
    EXPECT_GT(inside.Red, 0);
    EXPECT_EQ(inside.Outside, 0);

    // The speed button's steps: the face in its rectangle, the caption in the colour given.
    auto speed = std::make_unique<TXPSpeedButton>();
    speed->resize(80, 24);
    Give(speed, &TXPSpeedButton_Class);
    EXPECT_EQ(Run(u"C.PaintStandard(Rect(0, 0, 80, 24), nil, False); C.RedrawCaption(nil, 'x', 0); "
                  "C.PaintFading(nil, True); C.RedrawInside(nil, 0);"_qs)
                  .Error,
              QString());
    // PaintStandard was given a proper first rectangle, yet nil for the second alone is enough for
    // nothing to be drawn.
    EXPECT_FALSE(HasCanvas(*speed));
    EXPECT_EQ(ErrorMessage(Run(u"C.PaintStandard(Rect(0, 0, 80, 24), TPointF, False);"_qs)),
              u"Interface not supported"_qs);
    EXPECT_EQ(Run(u"C.RedrawCaption(Rect(4, 2, 76, 22), 'WWWW', $0000FF);"_qs).Error, QString());
    const TDrawn speedCaption = DrawnOn(*speed, QRect(4, 2, 72, 20));
    EXPECT_GT(speedCaption.Red, 0);
    EXPECT_EQ(speedCaption.Outside, 0);
    EXPECT_EQ(Run(u"C.PaintStandard(Rect(0, 0, 60, 24), Rect(60, 0, 80, 24), True);"_qs).Error, QString());
    // The caption drawn above is still on the canvas, so the count over the whole button has to
    // grow once the face is added.
    EXPECT_GT(DrawnOn(*speed, QRect(0, 0, 80, 24)).All, speedCaption.All);

    // A tab is drawn where TabRect places it, in the control's coordinates.
    auto tabs = std::make_unique<TWinXPTabControl>();
    tabs->resize(200, 120);
    tabs->SetTabs({u"One"_qs, u"Two"_qs});
    Give(tabs, &TWinXPTabControl_Class);
    // Two tabs have the indexes 0 and 1. The index is refused although the rectangle passed with
    // it is a good one.
    EXPECT_EQ(ErrorMessage(Run(u"C.DrawTab(2, C.TabRect(1), True);"_qs)), u"Tab index out of bounds (2)"_qs);
    EXPECT_EQ(Run(u"C.DrawTab(1, nil, True);"_qs).Error, QString());
    EXPECT_TRUE(!HasCanvas(*tabs));
    EXPECT_EQ(Run(u"C.DrawTab(1, C.TabRect(1), False);"_qs).Error, QString());
    // The bar gives tabRect in its own coordinates, while the canvas belongs to the control around
    // it, so the bar's position is added.
    const TDrawn tab = DrawnOn(*tabs, tabs->Bar()->tabRect(1).translated(tabs->Bar()->pos()));
    EXPECT_GT(tab.All, 0);
    EXPECT_EQ(tab.Outside, 0);
}

TEST_F(ControlBindings, ThemeStatesOfTheButtons) {
    auto check = std::make_unique<TXPCheckBox>();
    auto radio = std::make_unique<TXPRadioButton>();
    auto push = std::make_unique<TWinXPCustomButton>();
    // Going by the expected numbers, the arguments of GetControlState are enabled, pressed and
    // hot. A checked box starts at 15 + 4 = 19, so pressed gives 21 and disabled 22; a grayed one
    // starts at 15 + 8 = 23. The frame flags add up in the same way: 9216 is $2000 + $400, and
    // 9472 is $2000 + $400 + $100.
    struct TCase {
        const char16_t* Setup;
        QAbstractButton* Button;
        TClass Class;
        const char16_t* Calls;
        const char16_t* Output;
    };
    // The theme elements: push buttons from 2, radio buttons from 7 and check boxes from 15,
    // four faces (normal, hot, pressed, disabled) per value; classic frame flags: radio 4,
    // inactive $100, pushed $200, checked $400, adjust rectangle $2000.
    const TCase cases[] = {
        {u"", check.get(), &TXPCheckBox_Class,
         u"Write(C.GetPartId, ' ', C.GetStateBase, ' ', C.GetControlState(True, False, False), ' ', "
         "C.GetControlState(True, False, True), ' ', C.GetFrameCtrlStateFlags);",
         u"3 15 15 16 8192"},
        {u"C.Checked := True;", check.get(), &TXPCheckBox_Class,
         u"Write(C.GetControlState(True, True, False), ' ', C.GetControlState(False, False, False), ' ', "
         "C.GetFrameCtrlStateFlags);",
         u"21 22 9216"},
        {u"C.AllowGrayed := True; C.State := cbGrayed;", check.get(), &TXPCheckBox_Class,
         u"Write(C.GetControlState(True, False, False), ' ', C.GetFrameCtrlStateFlags);", u"23 9472"},
        {u"", radio.get(), &TXPRadioButton_Class,
         u"Write(C.GetPartId, ' ', C.GetStateBase, ' ', C.GetControlState(False, False, False), ' ', "
         "C.GetFrameCtrlStateFlags);",
         u"2 7 10 8196"},
        {u"C.Checked := True;", radio.get(), &TXPRadioButton_Class,
         u"Write(C.GetControlState(True, False, True), ' ', C.GetFrameCtrlStateFlags);", u"12 9220"},
        {u"", push.get(), &TWinXPButton_Class,
         u"Write(C.GetControlState(True, False, False), ' ', C.GetControlState(True, True, False), ' ', "
         "C.GetControlState(False, False, False));",
         u"2 4 5"},
    };
    // The cases share three buttons and keep their state, so the order counts: the check box goes
    // from unchecked to checked to grayed, and the radio button is read before it is checked.
    for (const TCase& c : cases) {
        // Button is a plain pointer to a control that a unique_ptr above owns, so Give() does not
        // fit.
        gControl = c.Button;
        gControlClass = c.Class;
        const TScriptRun run = Run(QString::fromUtf16(c.Setup) + QString::fromUtf16(c.Calls));
        EXPECT_EQ(run.Error, QString()) << QString::fromUtf16(c.Calls).toStdString();
        EXPECT_EQ(run.Output, QString::fromUtf16(c.Output)) << QString::fromUtf16(c.Calls).toStdString();
    }
    // A disabled check box is inactive in the classic look as well.
    check->setEnabled(false);
    gControl = check.get();
    gControlClass = &TXPCheckBox_Class;
    // The state is put back to unchecked first, since the last case left it grayed, which has $100
    // as well. 8448 is then $2000 + $100, with the $100 due to the disabled box alone.
    EXPECT_EQ(Run(u"C.State := cbUnchecked; Write(C.GetFrameCtrlStateFlags);"_qs).Output, u"8448"_qs);
    // The check control's caption step draws the caption in the colour given.
    check->setEnabled(true);
    check->resize(113, 17);
    check->setText(u"WWWW"_qs);
    EXPECT_EQ(Run(u"C.ReDrawCaption(0, $0000FF);"_qs).Error, QString());
    EXPECT_GT(CanvasPointsDrawn(*check), 0);
}

// A script form read from files of a temporary folder, with every control binding registered;
// a message box the script shows is answered and recorded.
class ControlPaintingForm : public ::testing::Test {
protected:
    // The bindings have to be registered before a test prepares its script. If the folder cannot
    // be made, the ASSERT ends SetUp and the test body does not run.
    void SetUp() override {
        RegisterDelphiScript();
        RegisterXPScriptComponents();
        RegisterScriptUnitClasses();
        script_bindings::RegisterScriptBindings();
        script_bindings::RegisterControlBindings();
        ASSERT_TRUE(dir.isValid());
    }
    // Must be alive while scripts run: it answers a message box with mrOk, so the test does not
    // wait for a user, and lists the box in Asked.
    testing_support::DialogAnswers answers{mrOk};
    // Removed with its files when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(ControlPaintingForm, HoverAndScrollHooksRunTheFormsHandlers) {
    // The names here are the link to the script: it reaches the form as Painted, and the
    // OnMouseHover and OnScroll entries name procedures of Main.pas.
    control_test_support::WriteTextFile(
        dir.filePath(u"Main.dfm"_qs),
        u"object Painted: TPainted\n  Left = 40\n  Top = 40\n  Width = 260\n  Height = 160\n"
        "  Caption = 'Painted'\n"
        "  object XPButton1: TXPButton\n    Left = 8\n    Top = 8\n    Width = 90\n    Height = 24\n"
        "    Caption = 'Hover'\n    OnMouseHover = XPButton1Hover\n  end\n"
        "  object XPScrollBox1: TXPScrollBox\n    Left = 110\n    Top = 8\n    Width = 130\n    Height = 60\n"
        "    OnScroll = XPScrollBox1Scroll\n  end\n"
        "  object XPExtPanel1: TXPExtPanel\n    Left = 8\n    Top = 80\n    Width = 232\n    Height = 40\n"
        "  end\n"
        "end\n"_qs);
    // Events belongs to the unit and not to a procedure. It is never cleared, so a later call of
    // Exercise returns the earlier entries too.
    control_test_support::WriteTextFile(
        dir.filePath(u"Main.pas"_qs),
        u"var Events;\n\n"
        "procedure XPButton1Hover(Sender, State);\nbegin\n"
        "  if State = msEntered then Events := Events + 'in;' else Events := Events + 'out;';\nend;\n\n"
        "procedure XPScrollBox1Scroll(Sender);\nbegin\n  Events := Events + 'scroll;';\nend;\n\n"
        "function Exercise;\nvar P;\nbegin\n"
        "  Painted.XPButton1.DoMouseHover(msEntered);\n  Painted.XPButton1.DoMouseHover(msLeaved);\n"
        "  Painted.XPScrollBox1.DoScroll;\n"
        "  P := Painted.XPExtPanel1.Canvas;\n  P.Brush.Color := $0000FF;\n  P.FillRect(Rect(4, 4, 60, 36));\n"
        "  P.Pen.Color := $FF0000;\n  P.Pen.Width := 3;\n  P.Rectangle(70, 4, 130, 36);\n"
        "  P.TextOut(140, 12, 'drawn by the script');\n"
        "  Result := Events;\nend;\n\nbegin\nend.\n"_qs);
    TDCScripter scripter;
    scripter.SetScriptFile(dir.filePath(u"Main.pas"_qs));
    // Has to succeed before Module() is asked for the form.
    ASSERT_TRUE(scripter.CheckPrepared());
    auto* form = static_cast<QWidget*>(scripter.Module());
    ASSERT_TRUE(form);
    form->show();
    EXPECT_EQ(scripter.CallProcedure(u"Exercise"_qs).AsText(), u"in;out;scroll;"_qs);
    // A scroll of the box's contents runs the handler as well.
    auto* box = form->findChild<TXPScrollBox*>(u"XPScrollBox1"_qs);
    ASSERT_TRUE(box);
    box->ScrollContents(-5);
    // The first "in;out;scroll;" is from the call above, the single "scroll;" from ScrollContents,
    // and the rest from this second call.
    EXPECT_EQ(scripter.CallProcedure(u"Exercise"_qs).AsText(), u"in;out;scroll;scroll;in;out;scroll;"_qs);
    auto* panel = form->findChild<TXPExtPanel*>(u"XPExtPanel1"_qs);
    ASSERT_TRUE(panel);
    // (20, 20) lies inside the filled Rect(4, 4, 60, 36).
    EXPECT_EQ(ShownAt(*panel, QPoint(20, 20)), 255);
    // The left edge of the rectangle is at x = 70. A pen of width 3 covers 69 to 71, so x = 71 is
    // blue only if the width took effect; inside the frame the red brush would show.
    EXPECT_EQ(ShownAt(*panel, QPoint(71, 20)), 0xFF0000);
    // Lets pending paint events run, so that the screenshot shows the finished form.
    QApplication::processEvents();
    SaveScreenshot(*form, u"script-canvas-painting"_qs);
    // No box may have come up. If one did, its text is printed, as it most likely says what went
    // wrong in the script.
    EXPECT_TRUE(answers.Asked.empty()) << (answers.Asked.empty() ? "" : answers.Asked[0].Msg.toStdString());
}

TEST_F(ControlPaintingForm, AComboBoxsStyleIsReadFromItsFormAndSetByTheScript) {
    // Style stands in the form file, so the list style must be in place before any script routine
    // runs.
    control_test_support::WriteTextFile(
        dir.filePath(u"Main.dfm"_qs),
        u"object Styled: TStyled\n  Left = 40\n  Top = 40\n  Width = 200\n  Height = 80\n"
        "  object XPComboBox1: TXPComboBox\n    Left = 8\n    Top = 8\n    Width = 120\n    Height = 22\n"
        "    Style = csDropDownList\n    Items.Strings = (\n      'red'\n      'green')\n  end\n"
        "end\n"_qs);
    control_test_support::WriteTextFile(
        dir.filePath(u"Main.pas"_qs),
        u"function ReadStyle;\nbegin\n  Result := Styled.XPComboBox1.Style;\nend;\n\n"
        "function MakeEditable;\nbegin\n  Styled.XPComboBox1.Style := csDropDown;\n"
        "  Result := Styled.XPComboBox1.Style;\nend;\n\n"
        "procedure MakeInvalid;\nbegin\n  Styled.XPComboBox1.Style := 9;\nend;\n\nbegin\nend.\n"_qs);
    TDCScripter scripter;
    scripter.SetScriptFile(dir.filePath(u"Main.pas"_qs));
    ASSERT_TRUE(scripter.CheckPrepared());
    auto* combo = static_cast<QWidget*>(scripter.Module())->findChild<TXPComboBox*>(u"XPComboBox1"_qs);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_FALSE(combo->isEditable());
    // Scripts read the style as its ordinal: 2 for csDropDownList and 0 for csDropDown.
    EXPECT_EQ(scripter.CallProcedure(u"ReadStyle"_qs).AsText(), u"2"_qs);
    EXPECT_EQ(scripter.CallProcedure(u"MakeEditable"_qs).AsText(), u"0"_qs);
    EXPECT_TRUE(combo->isEditable());
    // Checked before MakeInvalid, so whether the bad value brings up a box is left open.
    EXPECT_TRUE(answers.Asked.empty()) << (answers.Asked.empty() ? "" : answers.Asked[0].Msg.toStdString());
    scripter.CallProcedure(u"MakeInvalid"_qs);
    // csDropDown is what MakeEditable set before; the value 9 must not replace it.
    EXPECT_EQ(combo->Style(), csDropDown) << "a style out of range changes nothing";
}

} // namespace
