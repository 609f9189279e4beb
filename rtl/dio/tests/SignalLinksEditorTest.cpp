// The signal-link design editors driven as a designer would: links made from chunks of
// the design's physical signals, renamed, reordered and removed, and the result read back
// by the links themselves.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/dio/Form_SignalLinksEditor.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DesignSignalTexts.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"

namespace {

// Builds new instruments on each call. In the texts {1} and {2} stand for the square brackets of a
// range, so the first signal is DATA[3..0]. In all there are three inputs (DATA, READY, KEYS) and
// two outputs (LEDS, BEEP), and the counts in the tests below rest on that.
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
    // Stays ahead of Manager, whose initializer takes this object as its parent. The parent also
    // frees the manager, so nothing here deletes it.
    QObject Form;
    TSignalLinkManager* Manager = new TSignalLinkManager(&Form);
};

// Replaces the selection with the items at any depth whose first column equals one of the texts.
// The order of ATexts has no effect, and a text that matches nothing is passed over silently.
void Select(QTreeWidget* ATree, const QStringList& ATexts) {
    ATree->clearSelection();
    for (QTreeWidgetItem* item : ATree->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
        if (ATexts.contains(item->text(0))) item->setSelected(true);
}

// Puts the kind in front of each structure, so one comparison covers kind, structure and order of
// the links.
QStringList Structures(const TSignalLinksEditorForm& AEditor) {
    QStringList texts;
    for (TIOSignalLink* link : AEditor.Links())
        texts << (link->IsInput() ? "in " : "out ") + link->GetCompoundSignalName();
    return texts;
}

TEST(SignalLinkDesign, InstrumentsComeFromTheirConfigurationUpToTheFirstGap) {
    // Input1Name is missing, so reading the inputs stops after A and C is dropped. Outputs are
    // counted on their own and Q is still read. An ID that is not a number becomes 0.
    const auto instrument =
        DesignInstrumentFromText("U9", "ID=x|Input0Name=A|Input2Name=C|Output0Name=Q{1}1..0{2}");
    EXPECT_EQ(instrument->DisplayText(), "U9 (ID = 0)");
    ASSERT_EQ(instrument->Signals.size(), 2u);
    EXPECT_EQ(instrument->Signals[0]->Identity(), "U9:A");
    EXPECT_EQ(instrument->Signals[1]->Name, "Q[1..0]");
    EXPECT_EQ(instrument->Signals[1]->BaseName, "Q");
    // Input0InitValue belongs to the signal of the same number, here DATA.
    EXPECT_EQ(Design()[0]->Signals[0]->InitValue, 5u);
}

TEST(SignalLinkDesign, GeneratedLinksFollowTheSelectedPhysicalSignals) {
    TDesignedForm form;
    TSignalLinksEditorForm editor(form.Manager);
    editor.SetDesignInstruments(Design());
    // Nothing is selected yet, so there is nothing to merge, while copying all needs only a
    // design.
    EXPECT_FALSE(editor.actMergeSel->isEnabled());
    EXPECT_TRUE(editor.actCopyAll->isEnabled());

    Select(editor.List_DesignSignals, {"DATA[3..0]"});
    // Makes one link for each bit, highest bit first: four links for DATA[3..0].
    editor.SplitSelected();
    EXPECT_EQ(Structures(editor),
              QStringList({"in U1:DATA[3]", "in U1:DATA[2]", "in U1:DATA[1]", "in U1:DATA[0]"}));

    // Merged in tree order, of the first one's kind: an output then an input is an output.
    Select(editor.List_DesignSignals, {"KEYS[1..0]", "LEDS[7..0]"});
    // KEYS was named first in the selection, but U1 stands above U2 in the tree, so LEDS comes
    // first and makes the merged link an output.
    EXPECT_TRUE(editor.actMergeSel->isEnabled());
    editor.MergeSelected();
    EXPECT_EQ(Structures(editor).back(), "out U1:LEDS[7..0],U2:KEYS[1..0]");

    // Copying all asks first; No keeps the links, Yes replaces them one to one.
    {
        // Kept in its own block so that the No answer is gone before the Yes answer below is set
        // up.
        testing_support::DialogAnswers no(mrNo);
        editor.CopyAll();
        EXPECT_EQ(form.Manager->SignalLinkCount(), 5);
    }
    testing_support::DialogAnswers yes(mrYes);
    editor.CopyAll();
    // There were five links before (four split, one merged) and there are five now, one for each
    // physical signal, so only the structures show that they were replaced.
    EXPECT_EQ(Structures(editor), QStringList({"in U1:DATA[3..0]", "in U1:READY", "out U1:LEDS[7..0]",
                                               "in U2:KEYS[1..0]", "out U2:BEEP"}));
    EXPECT_EQ(form.Manager->SignalLinks(0)->GetValue(), 5u) << "a copy starts at the signal's initial value";
    // One question covers the whole copy, not one for each link.
    EXPECT_EQ(yes.Asked.size(), 1u);

    // Removing the selected links.
    editor.RebuildLinksTree();
    // Rows are found by link name, which is why the tree is rebuilt first. Index 1 is the link for
    // U1:READY.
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
        // Takes the place of showing the dialog: it fills the widgets on a dialog of its own and
        // hands back the result of Apply. The editor keeps or drops a new link by that result, as
        // the cancelled case further down shows.
        TEditSignalLinkForm dialog(Link, Instruments, Mode);
        EXPECT_TRUE(dialog.Edit_Name->isEnabled());
        EXPECT_EQ(dialog.Edit_Name->text(), "SignalLink1");
        dialog.Button_AddSignalChunkClick();
        dialog.Button_AddSignalChunkClick();
        const auto& rows = dialog.Chunks->Rows();
        // The link is an input, so DATA and READY of U1 and KEYS of U2 are offered, and LEDS and
        // BEEP are not.
        EXPECT_EQ(rows[0]->Combo_SignalName->count(), 3) << "the inputs of every instrument";
        rows[0]->Combo_SignalName->setCurrentText("U1:DATA");
        rows[0]->Combo_High->setCurrentText("2");
        rows[0]->Combo_Low->setCurrentText("1");
        rows[1]->Combo_SignalName->setCurrentText("U2:KEYS");
        // The high end already stands at 1, the top of KEYS[1..0]. With both ends equal, the
        // structure text shows the single index KEYS[1].
        rows[1]->Combo_Low->setCurrentText("1");
        EXPECT_EQ(dialog.Edit_Structure->text(), "U1:DATA[2..1],U2:KEYS[1]");
        // The order of the rows is the order of the bits, so moving a row changes which signal
        // carries the highest ones, not just how the list looks.
        dialog.Chunks->MoveUp(rows[1]);
        EXPECT_EQ(dialog.Edit_Structure->text(), "U2:KEYS[1],U1:DATA[2..1]");
        // The blanks around the name are cut off when it is applied; the link ends up as "Keys".
        dialog.Edit_Name->setText("  Keys  ");
        dialog.grab().save(testing_support::ScreenshotsDir() + "/EditSignalLinkForm.png");
        return dialog.Apply();
    };
    // Runs the Edit function set above before it returns, so that function has to be in place by
    // now.
    editor.AddVirtual(true);
    ASSERT_EQ(form.Manager->SignalLinkCount(), 1);
    TIOSignalLink* link = form.Manager->SignalLinks(0);
    EXPECT_EQ(link->objectName(), "Keys");
    // The model reads the structure back: the first chunk is the highest bits.
    ASSERT_EQ(link->Chunks().size(), 2u);
    EXPECT_EQ(link->SignalNames(), QStringList({"U2:KEYS", "U1:DATA"}));
    EXPECT_EQ(link->Chunks()[1]->High, 2);
    EXPECT_EQ(link->Chunks()[1]->Low, 1);
    // One bit of KEYS and two of DATA: bit 2 of the link is KEYS[1], and bits 1..0 are DATA[2..1].
    EXPECT_EQ(link->Width(), 3);

    // Editing it again: a deleted chunk leaves one; the link is renamed.
    editor.RebuildLinksTree();
    Select(editor.List_VirtualSignals, {"Keys"});
    EXPECT_TRUE(editor.actEditVirtual->isEnabled());
    editor.Edit = [](TIOSignalLink* Link, const TDesignInstruments& Instruments, int32_t Mode) {
        TEditSignalLinkForm dialog(Link, Instruments, Mode);
        EXPECT_EQ(dialog.Chunks->Rows().size(), 2u) << "the rows of the link's structure";
        // Row 0 is KEYS after the earlier move, so DATA[2..1] is the chunk that remains.
        dialog.Chunks->Delete(dialog.Chunks->Rows()[0]);
        dialog.Edit_Name->setText("Data");
        return dialog.Apply();
    };
    editor.EditSelected();
    // Still the same object as before: editing changes the link in place, and pointers to it stay
    // good.
    EXPECT_EQ(link->objectName(), "Data");
    EXPECT_EQ(link->GetCompoundSignalName(), "U1:DATA[2..1]");
    // Editing refreshes the tree by itself; the test does not rebuild it here.
    EXPECT_EQ(editor.List_VirtualSignals->topLevelItem(0)->text(0), "Data");

    // Cancel leaves the links as they were; empty names and structures are refused.
    editor.Edit = [](TIOSignalLink*, const TDesignInstruments&, int32_t) { return false; };
    // Edit answers false, so the link handed to it must not stay with the manager.
    editor.AddVirtual(false);
    EXPECT_EQ(form.Manager->SignalLinkCount(), 1);
    testing_support::DialogAnswers answers(mrOk);
    // Declared after the form and so destroyed before it, which takes it out of its parent in
    // time; the form never tries to free this stack object.
    TOutputIOSignalLink loose(&form.Form);
    TEditSignalLinkForm dialog(&loose, editor.DesignInstruments(), 3);
    EXPECT_FALSE(dialog.Apply());
    dialog.Edit_Name->setText(" ");
    // The structure is still empty, yet the second message is about the name: the name is checked
    // first, and a single blank counts as no name.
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
    // Editors are kept one to a manager, so the second call must lead to the window already open
    // and not to a new one.
    editors.ExecuteVerb(form.Manager, 0);
    EXPECT_EQ(TSignalLinksEditorForm::Find(form.Manager), first) << "the same window again";
    // The manager has no name in this test, so nothing stands before the dot.
    EXPECT_EQ(first->windowTitle(), "Editing .SignalLinks");
    // Deleting the window also ends its registration; Find must not return a pointer to it
    // afterwards.
    delete first;
    EXPECT_FALSE(TSignalLinksEditorForm::Find(form.Manager));

    auto* in = new TInputIOSignalLink(&form.Form);
    in->setObjectName("In1");
    auto* out = new TOutputIOSignalLink(&form.Form);
    out->setObjectName("Out1");
    QObject plain;
    // The form holds a link of each kind, so the empty answer comes from the object not being a
    // signal control and not from a lack of links.
    EXPECT_TRUE(editors.SignalLinkValues(&plain, &form.Form).isEmpty()) << "not a signal control";
}

} // namespace

// ---------------------------------------------------------------------------------------
// Reimport: the digital-I/O cores of the FPGA project that holds the focused script project

namespace {

using testing_support::TFakeProject;
using testing_support::TFakeWorkspace;

// A project that holds other projects, which is how a script project is tied to its FPGA project.
// An index out of range throws from at(), here and in the fakes below.
class TOwningProject : public TFakeProject {
public:
    using TFakeProject::TFakeProject;
    int32_t DM_OwnedProjectCount() override { return int32_t(Owned.size()); }
    InterfacePtr<IProject> DM_OwnedProjects(int32_t Index) override { return Owned.at(size_t(Index)); }
    std::vector<InterfacePtr<IProject>> Owned;
};

// Tells the kind of a project from the ending of its path, case-sensitively; any other path gets a
// null string. Handlers are accepted and forgotten, as this client sends no notifications.
class TKindClient : public TInterfacedObject<IClientStub> {
public:
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>&) override {}
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>&) override {}
    QString GetDocumentKindFromDocumentPath(const QString& Path) override {
        if (Path.endsWith(u".PrjScr"_qs)) return u"SCRIPTPROJECT"_qs;
        if (Path.endsWith(u".PrjFpg"_qs)) return u"FPGAPROJECT"_qs;
        return {};
    }
};

class TCore : public TInterfacedObject<IKorvoCoreStub> {
public:
    TCore(QString ADesignator, QString ALibrary, QString AConfiguration)
        : Designator(std::move(ADesignator))
        , Library(std::move(ALibrary))
        , Configuration(std::move(AConfiguration)) {}
    QString GetComponentDesignator() override { return Designator; }
    QString GetLibraryReference() override { return Library; }
    // The configuration is nested as one value of the "|" list. It can be, because it separates
    // its own entries with {} and puts their values in square brackets; brackets inside a value
    // are written {1} and {2}.
    QString Export_ToParameterString() override {
        return u"ComponentDesignator="_qs + Designator + u"|ConfigurationParameters="_qs + Configuration;
    }
    QString Designator, Library, Configuration;
};

// Ties one project to its instrument cores. The project it returns is what an import can match
// against the FPGA project it is looking for.
class TLink : public TInterfacedObject<IProjectLinkStub> {
public:
    InterfacePtr<IProject> GetProject() override { return Project; }
    int32_t GetKorvoCoreCount_Instrument() override { return int32_t(Cores.size()); }
    InterfacePtr<IKorvoCore> GetKorvoCore_Instrument(int32_t Index) override {
        return Cores.at(size_t(Index));
    }
    InterfacePtr<IProject> Project;
    std::vector<InterfacePtr<IKorvoCore>> Cores;
};

class TLinkedWorkbench : public TInterfacedObject<IKorvoWorkbenchStub> {
public:
    // No ports means no live devices, so instruments can only come from the project links.
    int32_t GetKorvoPortCount() override { return 0; }
    int32_t GetProjectLinkCount() override { return int32_t(Links.size()); }
    InterfacePtr<IProjectLink> GetProjectLink(int32_t Index) override { return Links.at(size_t(Index)); }
    std::vector<InterfacePtr<IProjectLink>> Links;
};

} // namespace

// The links editor takes the instruments of the DIGITAL_IO cores of the project link of the
// script project's FPGA project, compiling it first; other cores, and signals after the
// first missing number, are left out. Without the FPGA project's link nothing is imported.
TEST(SignalLinkDesign, ReimportTakesTheDigitalIOCoresOfTheScriptProjectsFpgaProject) {
    // The plain pointers are for setting up the fakes' fields; the references beside them own the
    // objects and keep them alive to the end of the test.
    auto* workspace = new TFakeWorkspace;
    const InterfacePtr<IWorkspace> heldWorkspace(workspace);
    auto* fpga = new TOwningProject(u"/design/Soc.PrjFpg"_qs);
    const InterfacePtr<IProject> script(new TFakeProject(u"/design/app/Blinker.PrjScr"_qs));
    fpga->Owned.push_back(script);
    workspace->Projects = {InterfacePtr<IProject>(fpga), script};
    // The import starts from the focused project, and the FPGA project has to be found as the one
    // that owns it.
    workspace->Focused = script;
    rt_workspace_testing::SetWorkspaceOverride(heldWorkspace);
    const InterfacePtr<IClient> client(new TKindClient);
    // The client is passed as a plain pointer, so the local reference above holds it until it is
    // taken out again at the end.
    SetClient(client.Get());
    auto* link = new TLink;
    const InterfacePtr<IProjectLink> heldLink(link);
    link->Project = workspace->Projects.front();
    // Has a configuration with an ID like the next one, but another library reference, so it must
    // not turn up among the instruments.
    link->Cores.push_back(InterfacePtr<IKorvoCore>(new TCore(u"U11"_qs, u"FRQCNT2"_qs, u"ID[1]"_qs)));
    // The library reference is matched without regard to case. Input1Name is missing, so LOST is
    // dropped, and LEDS has no initial value and starts at 0.
    link->Cores.push_back(InterfacePtr<IKorvoCore>(new TCore(
        u"U14"_qs, u"digital_io"_qs,
        u"ID[3]{}Input0Name[KEYS{1}3..0{2}]{}Input0InitValue[5]{}Input2Name[LOST]{}Output0Name[LEDS{1}7..0{2}]"_qs)));
    auto* workbench = new TLinkedWorkbench;
    const InterfacePtr<IKorvoWorkbench> heldWorkbench(workbench);
    workbench->Links.push_back(heldLink);
    rt_device_testing::SetKorvoWorkbenchOverride(heldWorkbench);

    TDesignedForm form;
    TSignalLinksEditorForm editor(form.Manager);
    editor.ReimportDesign();
    ASSERT_EQ(editor.DesignInstruments().size(), 1u);
    EXPECT_EQ(testing_support::DesignInstrumentText(*editor.DesignInstruments().front()),
              u"U14 (ID = 3): in KEYS[3..0]=5, out LEDS[7..0]=0"_qs);
    // The import compiled the FPGA project, and did so once.
    EXPECT_EQ(fpga->Compiles, 1);
    EXPECT_EQ(editor.List_DesignSignals->topLevelItemCount(), 1);

    // Without the FPGA project's link, or with a focused project that no FPGA project holds,
    // a new editor's design stays empty.
    workbench->Links.clear();
    {
        TDesignedForm other;
        TSignalLinksEditorForm unlinked(other.Manager);
        unlinked.ReimportDesign();
        EXPECT_TRUE(unlinked.DesignInstruments().empty());
    }
    // Put back so that in the next case the focus alone is the reason for an empty design.
    workbench->Links.push_back(heldLink);
    // The first project is the FPGA project itself, which no other project owns.
    workspace->Focused = workspace->Projects.front();
    {
        TDesignedForm other;
        TSignalLinksEditorForm unowned(other.Manager);
        unowned.ReimportDesign();
        EXPECT_TRUE(unowned.DesignInstruments().empty());
    }
    // Still the one compile of the first import: the two that found nothing did not compile the
    // project.
    EXPECT_EQ(fpga->Compiles, 1);

    // These three settings are global and outlast the test, while the fakes behind them end with
    // it. They are cleared in the reverse of the order in which they were set.
    rt_device_testing::SetKorvoWorkbenchOverride(nullptr);
    SetClient(nullptr);
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}
