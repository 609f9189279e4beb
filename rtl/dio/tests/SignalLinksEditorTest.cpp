// The signal-link design editors driven as a designer would: links made from chunks of
// the design's physical signals, renamed, reordered and removed, and the result read back
// by the links themselves.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "rtl/dio/Form_SignalLinksEditor.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

namespace {

TDesignInstruments Design() {
    TDesignInstruments instruments;
    instruments.push_back(DesignInstrumentFromText(
        "U1",
        "ID=7|Input0Name=DATA{1}3..0{2}|Input0InitValue=5|Input1Name=READY|Output0Name=LEDS{1}7..0{2}"));
    instruments.push_back(DesignInstrumentFromText("U2", "Input0Name=KEYS{1}1..0{2}|Output0Name=BEEP"));
    return instruments;
}

// A designed form with its link manager, in design mode.
struct TDesignedForm {
    TDesignedForm() { Form.setProperty("DesignMode", true); }
    QObject Form;
    TSignalLinkManager* Manager = new TSignalLinkManager(&Form);
};

void Select(QTreeWidget* ATree, const QStringList& ATexts) {
    ATree->clearSelection();
    for (QTreeWidgetItem* item : ATree->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
        if (ATexts.contains(item->text(0))) item->setSelected(true);
}

QStringList Structures(const TSignalLinksEditorForm& AEditor) {
    QStringList texts;
    for (TIOSignalLink* link : AEditor.Links())
        texts << (link->IsInput() ? "in " : "out ") + link->GetCompoundSignalName();
    return texts;
}

TEST(SignalLinkDesign, InstrumentsComeFromTheirConfigurationUpToTheFirstGap) {
    const auto instrument =
        DesignInstrumentFromText("U9", "ID=x|Input0Name=A|Input2Name=C|Output0Name=Q{1}1..0{2}");
    EXPECT_EQ(instrument->DisplayText(), "U9 (ID = 0)");
    ASSERT_EQ(instrument->Signals.size(), 2u);
    EXPECT_EQ(instrument->Signals[0]->Identity(), "U9:A");
    EXPECT_EQ(instrument->Signals[1]->Name, "Q[1..0]");
    EXPECT_EQ(instrument->Signals[1]->BaseName, "Q");
    EXPECT_EQ(Design()[0]->Signals[0]->InitValue, 5u);
}

TEST(SignalLinkDesign, GeneratedLinksFollowTheSelectedPhysicalSignals) {
    TDesignedForm form;
    TSignalLinksEditorForm editor(form.Manager);
    editor.SetDesignInstruments(Design());
    EXPECT_FALSE(editor.actMergeSel->isEnabled());
    EXPECT_TRUE(editor.actCopyAll->isEnabled());

    Select(editor.List_DesignSignals, {"DATA[3..0]"});
    editor.SplitSelected();
    EXPECT_EQ(Structures(editor),
              QStringList({"in U1:DATA[3]", "in U1:DATA[2]", "in U1:DATA[1]", "in U1:DATA[0]"}));

    // Merged in tree order, of the first one's kind: an output then an input is an output.
    Select(editor.List_DesignSignals, {"KEYS[1..0]", "LEDS[7..0]"});
    EXPECT_TRUE(editor.actMergeSel->isEnabled());
    editor.MergeSelected();
    EXPECT_EQ(Structures(editor).back(), "out U1:LEDS[7..0],U2:KEYS[1..0]");

    // Copying all asks first; No keeps the links, Yes replaces them one to one.
    {
        testing_support::DialogAnswers no(mrNo);
        editor.CopyAll();
        EXPECT_EQ(form.Manager->SignalLinkCount(), 5);
    }
    testing_support::DialogAnswers yes(mrYes);
    editor.CopyAll();
    EXPECT_EQ(Structures(editor), QStringList({"in U1:DATA[3..0]", "in U1:READY", "out U1:LEDS[7..0]",
                                               "in U2:KEYS[1..0]", "out U2:BEEP"}));
    EXPECT_EQ(form.Manager->SignalLinks(0)->GetValue(), 5u) << "a copy starts at the signal's initial value";
    EXPECT_EQ(yes.Asked.size(), 1u);

    // Removing the selected links.
    editor.RebuildLinksTree();
    Select(editor.List_VirtualSignals, {form.Manager->SignalLinks(1)->objectName()});
    editor.RemoveSelected();
    EXPECT_EQ(form.Manager->SignalLinkCount(), 4);
    editor.show();
    editor.grab().save(testing_support::ScreenshotsDir() + "/SignalLinksEditorForm.png");
}

TEST(SignalLinkDesign, TheLinkDialogBuildsRenamesAndReordersChunks) {
    TDesignedForm form;
    TSignalLinksEditorForm editor(form.Manager);
    editor.SetDesignInstruments(Design());
    // The dialog as the user fills it: two chunks of two instruments, the second moved up,
    // the name typed; OK applies both.
    editor.Edit = [](TIOSignalLink* Link, const TDesignInstruments& Instruments, int32_t Mode) {
        TEditSignalLinkForm dialog(Link, Instruments, Mode);
        EXPECT_TRUE(dialog.Edit_Name->isEnabled());
        EXPECT_EQ(dialog.Edit_Name->text(), "SignalLink1");
        dialog.Button_AddSignalChunkClick();
        dialog.Button_AddSignalChunkClick();
        const auto& rows = dialog.Chunks->Rows();
        EXPECT_EQ(rows[0]->Combo_SignalName->count(), 3) << "the inputs of every instrument";
        rows[0]->Combo_SignalName->setCurrentText("U1:DATA");
        rows[0]->Combo_High->setCurrentText("2");
        rows[0]->Combo_Low->setCurrentText("1");
        rows[1]->Combo_SignalName->setCurrentText("U2:KEYS");
        rows[1]->Combo_Low->setCurrentText("1");
        EXPECT_EQ(dialog.Edit_Structure->text(), "U1:DATA[2..1],U2:KEYS[1]");
        dialog.Chunks->MoveUp(rows[1]);
        EXPECT_EQ(dialog.Edit_Structure->text(), "U2:KEYS[1],U1:DATA[2..1]");
        dialog.Edit_Name->setText("  Keys  ");
        dialog.grab().save(testing_support::ScreenshotsDir() + "/EditSignalLinkForm.png");
        return dialog.Apply();
    };
    editor.AddVirtual(true);
    ASSERT_EQ(form.Manager->SignalLinkCount(), 1);
    TIOSignalLink* link = form.Manager->SignalLinks(0);
    EXPECT_EQ(link->objectName(), "Keys");
    // The model reads the structure back: the first chunk is the highest bits.
    ASSERT_EQ(link->Chunks().size(), 2u);
    EXPECT_EQ(link->SignalNames(), QStringList({"U2:KEYS", "U1:DATA"}));
    EXPECT_EQ(link->Chunks()[1]->High, 2);
    EXPECT_EQ(link->Chunks()[1]->Low, 1);
    EXPECT_EQ(link->Width(), 3);

    // Editing it again: a deleted chunk leaves one; the link is renamed.
    editor.RebuildLinksTree();
    Select(editor.List_VirtualSignals, {"Keys"});
    EXPECT_TRUE(editor.actEditVirtual->isEnabled());
    editor.Edit = [](TIOSignalLink* Link, const TDesignInstruments& Instruments, int32_t Mode) {
        TEditSignalLinkForm dialog(Link, Instruments, Mode);
        EXPECT_EQ(dialog.Chunks->Rows().size(), 2u) << "the rows of the link's structure";
        dialog.Chunks->Delete(dialog.Chunks->Rows()[0]);
        dialog.Edit_Name->setText("Data");
        return dialog.Apply();
    };
    editor.EditSelected();
    EXPECT_EQ(link->objectName(), "Data");
    EXPECT_EQ(link->GetCompoundSignalName(), "U1:DATA[2..1]");
    EXPECT_EQ(editor.List_VirtualSignals->topLevelItem(0)->text(0), "Data");

    // Cancel leaves the links as they were; empty names and structures are refused.
    editor.Edit = [](TIOSignalLink*, const TDesignInstruments&, int32_t) { return false; };
    editor.AddVirtual(false);
    EXPECT_EQ(form.Manager->SignalLinkCount(), 1);
    testing_support::DialogAnswers answers(mrOk);
    TOutputIOSignalLink loose(&form.Form);
    TEditSignalLinkForm dialog(&loose, editor.DesignInstruments(), 3);
    EXPECT_FALSE(dialog.Apply());
    dialog.Edit_Name->setText(" ");
    EXPECT_FALSE(dialog.Apply());
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(answers.Asked[0].Msg, "Signal Link's structure cannot be empty");
    EXPECT_EQ(answers.Asked[1].Msg, "Signal Link's name cannot be empty");
}

TEST(SignalLinkDesign, DesignerRegistrationOpensOneEditorPerManagerAndOffersFittingLinks) {
    TDesignedForm form;
    const TSignalLinkDesignEditors editors = RegisterSignalLinkDesignEditors();
    EXPECT_EQ(editors.VerbCount(), 1);
    EXPECT_EQ(editors.VerbText(0), "Edit signal links...");
    editors.ExecuteVerb(form.Manager, 0);
    TSignalLinksEditorForm* first = TSignalLinksEditorForm::Find(form.Manager);
    ASSERT_TRUE(first);
    editors.ExecuteVerb(form.Manager, 0);
    EXPECT_EQ(TSignalLinksEditorForm::Find(form.Manager), first) << "the same window again";
    EXPECT_EQ(first->windowTitle(), "Editing .SignalLinks");
    delete first;
    EXPECT_FALSE(TSignalLinksEditorForm::Find(form.Manager));

    auto* in = new TInputIOSignalLink(&form.Form);
    in->setObjectName("In1");
    auto* out = new TOutputIOSignalLink(&form.Form);
    out->setObjectName("Out1");
    QObject plain;
    EXPECT_TRUE(editors.SignalLinkValues(&plain, &form.Form).isEmpty()) << "not a signal control";
}

} // namespace
