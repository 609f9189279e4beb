/*
 * Drives the options dialog without a user: options loaded from a small XML text are shown in the
 * frame, changed through its rows and committed or dropped. Edits go to an option's PendingValue
 * and reach Value when the dialog ends with OK. The first test works on the frame directly and
 * looks at rows, fonts, colours and editors, while the second lets EditFPGAOptions run the whole
 * dialog through a modal hook. The last one checks how tooltips are wrapped.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/korvo/Form_FPGAOptions.h"
#include "rtl/korvo/Frame_FPGAOptions.h"
#include "rtl/korvo/Rt_FPGAOptions.h"
#include "testing/Screenshot.h"

namespace {

// Small but chosen to reach the special cases: a condition on another option (Fast Effort needs
// Mode=Fast), a default script (Verbose), advanced options, one bound to a tool version, and a
// section that returns under the same name in other case. The long tooltip is there to be wrapped.
const QByteArray cDialogOptions = R"(<options>
  <section Id="Translate">
    <option id="Mode"><kind>enum</kind><values>Normal,Fast</values><default_value>Normal</default_value>
      <tooltip>How the design is translated. A fast translation skips the checks of the netlist that take longest to run, which suits small designs.</tooltip></option>
    <option id="Keep Hierarchy"><default_value>False</default_value><script id="True">-keep</script></option>
    <option id="Verbose"><default_value>False</default_value><script_default>-v</script_default></option>
  </section>
  <section Id="Place And Route">
    <option id="Fast Effort"><kind>integer</kind><default_value>2</default_value><min_value>1</min_value>
      <max_value>5</max_value><option_if>Mode=Fast</option_if></option>
    <option id="Seed"><kind>string</kind><default_value>1</default_value><advanced/></option>
    <option id="Only New Tools"><kind>string</kind><tool_version>12.1</tool_version></option>
  </section>
  <section id="translate"><option id="Extra Switch"><kind>string</kind><advanced/></option></section>
</options>)";

struct TDialogOptions {
    TFPGAOptions Options;
    TDialogOptions() { Options.LoadFromXml(cDialogOptions, QStringLiteral("dialog.xml")); }
    // The tests use the result without a check, so the id has to be one from the XML above.
    TFPGAOption_Abstract* operator[](const char* Id) { return Options.FindById(QLatin1String(Id)); }
};

QString OptionRowText(TFPGAOptionsFrame& Frame, TFPGAOption_Abstract* Option) {
    // An option that is filtered out has no row; the marker text makes a failed comparison
    // readable.
    QStandardItem* row = Frame.RowOfOption(Option);
    return row ? Frame.Inspector->Values(row, 1) : QStringLiteral("<not shown>");
}

// Needs an option that has a row. The bold font is read from the name in column 0, the colour in
// the next helper from the value in column 1.
bool OptionRowBold(TFPGAOptionsFrame& Frame, TFPGAOption_Abstract* Option) {
    return Frame.Inspector->Model()
        ->itemFromIndex(Frame.Inspector->IndexOf(Frame.RowOfOption(Option), 0))
        ->font()
        .bold();
}

QColor OptionRowColor(TFPGAOptionsFrame& Frame, TFPGAOption_Abstract* Option) {
    return Frame.Inspector->Model()
        ->itemFromIndex(Frame.Inspector->IndexOf(Frame.RowOfOption(Option), 1))
        ->foreground()
        .color();
}

TEST(FPGAOptionsDialog, RowsUnspecifiedBoldAndConditions) {
    TDialogOptions o;
    o["Verbose"]->FromProject = false;
    // Value is what is stored and PendingValue what the dialog shows and edits, so both are set to
    // imitate a loaded project. This has to happen before Setup, which builds the rows.
    o["Seed"]->Value = o["Seed"]->PendingValue = "7";
    o["Seed"]->FromProject = true;
    TFPGAOptionsForm form;
    form.Frame->Setup(&o.Options, QStringLiteral("XC3S400"), QString());
    TFPGAOptionsFrame& frame = *form.Frame;
    // Two sections (the second "translate" joins the first); the tool-version option is out.
    EXPECT_EQ(frame.SectionRowCount(), 2);
    EXPECT_EQ(frame.RowOfOption(o["Only New Tools"]), nullptr);
    // Three options from the first Translate section and Extra Switch from the second make 4.
    // Extra Switch is advanced, so a frame set up directly shows advanced options too.
    EXPECT_EQ(frame.Inspector->ChildCount(frame.Inspector->TopNodes(0)), 4);
    // No explicit setting and no default script: "Unspecified"; a default script shows the value.
    EXPECT_EQ(OptionRowText(frame, o["Mode"]), "Unspecified");
    EXPECT_EQ(OptionRowText(frame, o["Keep Hierarchy"]), "Unspecified");
    EXPECT_EQ(OptionRowText(frame, o["Verbose"]), "False");
    EXPECT_FALSE(o["Keep Hierarchy"]->Store);
    EXPECT_TRUE(OptionRowBold(frame, o["Seed"])) << "a stored value is bold";
    EXPECT_FALSE(OptionRowBold(frame, o["Verbose"]));
    // Mode=Fast does not hold while Mode shows "Unspecified" (its default is Normal).
    EXPECT_FALSE(o["Fast Effort"]->Enabled);
    EXPECT_EQ(OptionRowColor(frame, o["Fast Effort"]), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(OptionRowBold(frame, o["Fast Effort"]));
    // The picture: "Unspecified" rows, the stored Seed in bold, Fast Effort grey.
    SaveScreenshot(form, QStringLiteral("fpga-options"));
    // RowChanged takes the place of an editor. The condition on Fast Effort is worked out again at
    // once, from the pending choice and without a commit.
    frame.RowChanged(o["Mode"], "Fast");
    EXPECT_TRUE(o["Fast Effort"]->Enabled);
    EXPECT_TRUE(o["Mode"]->Store);
    EXPECT_TRUE(OptionRowBold(frame, o["Mode"]));
    frame.RowChanged(o["Keep Hierarchy"], "False");
    EXPECT_TRUE(o["Keep Hierarchy"]->Store) << "choosing False stores it explicitly";
    // False is also the default here, so the value cannot tell an explicit False from
    // "Unspecified"; Store does.
    frame.RowChanged(o["Keep Hierarchy"], "Unspecified");
    EXPECT_FALSE(o["Keep Hierarchy"]->Store);
    frame.RowChanged(o["Mode"], "Normal");
    EXPECT_FALSE(o["Fast Effort"]->Enabled);

    // The editors by kind, and none for a grey row.
    QAbstractItemDelegate* delegate = frame.Inspector->itemDelegate();
    // Asks the delegate for an editor as the view would. The unique_ptr deletes the widget, for a
    // temporary at the end of the statement, so pointers taken from it must not be kept.
    auto editorFor = [&](TFPGAOption_Abstract* option) {
        const QModelIndex index = frame.Inspector->IndexOf(frame.RowOfOption(option), 1);
        return std::unique_ptr<QWidget>(delegate->createEditor(frame.Inspector->viewport(), {}, index));
    };
    EXPECT_EQ(editorFor(o["Fast Effort"]), nullptr);
    // Makes the condition true again, since Fast Effort gets no editor while it is grey.
    frame.RowChanged(o["Mode"], "Fast");
    auto spin = editorFor(o["Fast Effort"]);
    ASSERT_TRUE(qobject_cast<QSpinBox*>(spin.get()));
    EXPECT_EQ(qobject_cast<QSpinBox*>(spin.get())->maximum(), 5);
    auto pick = editorFor(o["Mode"]);
    ASSERT_TRUE(qobject_cast<QComboBox*>(pick.get()));
    EXPECT_FALSE(qobject_cast<QComboBox*>(pick.get())->isEditable());
    // The XML lists Normal,Fast, which would put Fast at index 1; an additional entry before it
    // moves it to 2. In the same way a Boolean option offers 3 choices, not 2.
    EXPECT_EQ(qobject_cast<QComboBox*>(pick.get())->itemText(2), "Fast");
    EXPECT_EQ(qobject_cast<QComboBox*>(editorFor(o["Verbose"]).get())->count(), 3);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(editorFor(o["Seed"]).get()));
    // The tooltip breaks after the first blank once a line holds 81 characters.
    const QString hint = frame.RowOfOption(o["Mode"])->toolTip();
    EXPECT_TRUE(hint.contains("\r\n")) << hint.toStdString();
    EXPECT_GE(hint.indexOf("\r\n"), 81);
}

TEST(FPGAOptionsDialog, AdvancedToggleDefaultsAndCommit) {
    TDialogOptions o;
    o["Seed"]->Value = o["Seed"]->PendingValue = "7";
    o["Seed"]->FromProject = true;
    o["Mode"]->Value = o["Mode"]->PendingValue = "Fast";
    o["Mode"]->FromProject = true;
    // The hook runs inside EditFPGAOptions in place of the modal loop, and what it returns counts
    // as the dialog's result. The cast relies on this being the form that EditFPGAOptions opens.
    const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& form) {
        auto& dialog = static_cast<TFPGAOptionsForm&>(form);
        EXPECT_EQ(dialog.windowTitle(), "Options for Map");
        EXPECT_FALSE(dialog.Check_AdvancedMode->isChecked());
        EXPECT_EQ(dialog.Frame->RowOfOption(o["Seed"]), nullptr) << "basic view";
        dialog.Check_AdvancedMode->click();
        EXPECT_NE(dialog.Frame->RowOfOption(o["Seed"]), nullptr);
        dialog.Frame->RowChanged(o["Seed"], "9");
        dialog.Check_AdvancedMode->click(); // hidden again, its pending value kept
        // Set To Defaults in the basic view leaves advanced options alone.
        dialog.Button_Defaults->click();
        // Set To Defaults changes the pending value and also clears FromProject, so Mode is no
        // longer a stored setting.
        EXPECT_EQ(o["Mode"]->PendingValue, "Normal");
        EXPECT_FALSE(o["Mode"]->FromProject);
        EXPECT_EQ(o["Seed"]->PendingValue, "9");
        dialog.Frame->RowChanged(o["Keep Hierarchy"], "True");
        return int32_t(mrOk);
    });
    EXPECT_TRUE(
        EditFPGAOptions(QStringLiteral("Options for Map"), o.Options, QStringLiteral("XC3S400"), QString()));
    SetModalFormHook(previous);
    // The 9 was entered while Seed was visible and is committed although its row was hidden when
    // the dialog closed.
    EXPECT_EQ(o["Seed"]->Value, "9");
    EXPECT_EQ(o["Mode"]->Value, "Normal") << "Unspecified commits the default";
    EXPECT_EQ(o["Keep Hierarchy"]->Value, "True");
    // The box was clicked twice and so ended unchecked.
    EXPECT_FALSE(o.Options.AdvancedOptionsEnabled);

    // Cancelled: values stay.
    const TModalFormHook again = SetModalFormHook([&](TFormWithHelp& form) {
        auto& dialog = static_cast<TFPGAOptionsForm&>(form);
        // Seed has no row in the basic view, but RowChanged takes the option itself and so still
        // sets its pending value.
        dialog.Frame->RowChanged(o["Seed"], "11");
        dialog.Check_AdvancedMode->click();
        return int32_t(mrCancel);
    });
    EXPECT_FALSE(EditFPGAOptions(QStringLiteral("x"), o.Options, QString(), QString()));
    SetModalFormHook(again);
    EXPECT_EQ(o["Seed"]->Value, "9");
    // The box was ticked before the cancel, so its state too is taken over only with OK.
    EXPECT_FALSE(o.Options.AdvancedOptionsEnabled);
}

TEST(FPGAOptionsDialog, TooltipWrapping) {
    EXPECT_EQ(WrapFPGAOptionTooltip("short text"), "short text");
    const QString eighty(80, 'a');
    // 80 letters and the b make 81 characters; the blank after them stays on the line and the
    // break follows it.
    EXPECT_EQ(WrapFPGAOptionTooltip(eighty + "b c d"), eighty + "b \r\nc d");
    EXPECT_EQ(WrapFPGAOptionTooltip(eighty + "\n" + "b c"), eighty + "\nb c")
        << "a line break restarts the count";
}

} // namespace
