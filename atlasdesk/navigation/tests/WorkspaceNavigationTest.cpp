// The workspace's handling of the navigation notifications on a compiled project it holds:
// an object navigated comes up, is highlighted and recorded; a history step shows its
// object again without a new step; an object no longer valid is refused with a notice; a
// cross-probe reaches the other editors; a compile start empties the history.
#include <gtest/gtest.h>

#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/navigation/tests/NavigationTestSupport.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"

using namespace atlasdesk;

namespace workspace_navigation_test {

// The project lives in a project document held by a workspace, so these tests use Held and leave
// the base's Project empty.
class WorkspaceNavigation : public navigation_test_support::NavigationTest {
protected:
    WorkspaceNavigation()
        : FSaved(WorkspacePreferences()) {
        // The workspace becomes current before the project document is made; the first test then
        // finds two entries in its project list although nothing here adds them by hand.
        SetCurrentWorkspace(&Workspace);
        const QString path = compile_design::WriteDesign(Folder + QStringLiteral("/design"), 0);
        ProjectFile = TServerDocument::Make<TProjectDocument>(InterfacePtr<IServerModule>(), path,
                                                              QStringLiteral("PCBPROJECT"),
                                                              int32_t(eIdProjectBoardLevel), false);
        // Held is a plain pointer into the document that ProjectFile holds, so it is used only
        // while ProjectFile is set.
        Held = static_cast<TProjectDocument*>(static_cast<TServerDocument*>(ProjectFile.Get()))->Project();
        Held->LoadFromFile(path);
        EXPECT_TRUE(Held->CompileAndReport());
        // The methods are a bit mask, one bit per method. With Zoom alone the expected logs
        // contain a single HL_HighlightMethod_Add entry.
        TNavigationHighlighter::SetHighlightMethods(uint8_t(1u << eHighlight_Zoom));
    }
    // The violations go while Held is still valid, then the editors, then the project document.
    // The current workspace is reset last, before the member Workspace itself is destroyed.
    ~WorkspaceNavigation() override {
        Held->ViolationManager()->ClearViolations();
        Client->Documents.clear();
        ProjectFile = nullptr;
        SetCurrentWorkspace(nullptr);
        WorkspacePreferences() = FSaved;
    }
    void Send(TNavigationNotification* Notification) {
        Workspace.HandleNotification(AsNotification(Notification));
    }
    // Looks the net up anew at each call, so after a compile it gives the new net, while a
    // reference taken earlier still means the old one.
    InterfacePtr<INet> SubSig() {
        for (TSourceDocument* document : Held->LogicalDocuments())
            if (document->FileName() == "Sub.SchDoc") return Net(document, "SIG");
        return nullptr;
    }

    TWorkspace Workspace{nullptr};
    InterfacePtr<IServerDocument> ProjectFile;
    TProject* Held = nullptr;

private:
    // Copied in the initialiser list, before the constructor body changes any setting, and written
    // back by the destructor so that later tests find the preferences as they were.
    TWorkspacePreferences FSaved;
};

TEST_F(WorkspaceNavigation,
       ANavigatedObjectComesUpIsHighlightedAndRecordedAndAHistoryStepIsNotRecordedAgain) {
    ASSERT_EQ(Workspace.ProjectList().size(), 2u);
    const InterfacePtr<INet> sig = SubSig();
    ASSERT_TRUE(sig);
    Take();
    // Both flags are needed for the full sequence: the second navigation below lacks the highlight
    // flag and only shows the sheet, which is open by then.
    Send(new TNavigationNotification(cObjectNavigated, cNavigateHighlight | cNavigateNavigator, sig));
    EXPECT_EQ(Take(),
              (QStringList{"open Sub.SchDoc", "show Sub.SchDoc", "Sub.SchDoc HL_Begin",
                           "Sub.SchDoc HL_HighlightMethod_Add Zoom", "Sub.SchDoc HL_SetHighlightedNet SIG",
                           "Sub.SchDoc HL_Register_Net SIG", "Sub.SchDoc HL_End"}));
    TNavigationHistory& history = Held->NavigationHistory();
    ASSERT_TRUE(history.GetCurrent());
    EXPECT_EQ(history.GetCurrent()->GetObject().Get(), static_cast<IDMObject*>(sig.Get()));
    // Without the highlight flag nothing is highlighted.
    Send(new TNavigationNotification(cObjectNavigated, cNavigateNavigator, sig));
    EXPECT_EQ(Take(), QStringList{"show Sub.SchDoc"});
    // Navigating to the same net again with other flags is a step of its own: one is current and
    // one lies behind it.
    EXPECT_EQ(history.GetBackwardSteps().size(), 1u);

    // Moving back only sends a notification to the client. The test hands it to the workspace
    // itself, which then highlights again because the first step carried the highlight flag.
    history.MoveBackward();
    ASSERT_EQ(Client->Navigations.size(), 1u);
    Workspace.HandleNotification(Client->Navigations.back());
    EXPECT_EQ(Take().filter("HL_Register").join(u'|'), "Sub.SchDoc HL_Register_Net SIG");
    EXPECT_EQ(history.GetBackwardSteps().size(), 0u) << "a history step is no new step";
    EXPECT_EQ(history.GetForwardSteps().size(), 1u);
}

TEST_F(WorkspaceNavigation, AnObjectNoLongerValidIsRefusedWithANotice) {
    const InterfacePtr<INet> sig = SubSig();
    ModelObjectFromInterface<TNet>(sig.Get())->ValidForNavigation = false;
    Take();
    Send(new TNavigationNotification(cObjectNavigated, cNavigateHighlight, sig));
    EXPECT_EQ(Take(), QStringList{});
    // The refusal shows exactly one message, opens no editor and leaves the history empty.
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].contains("SIG can not be navigated due to closure of Sub.SchDoc.\r"))
        << Boxes()[0].toStdString();
    EXPECT_FALSE(Held->NavigationHistory().GetCurrent());
}

TEST_F(WorkspaceNavigation, ACrossProbeReachesTheOtherEditorsAndACompileStartEmptiesTheHistory) {
    const InterfacePtr<INet> sig = SubSig();
    Client->Open(SheetPath("Sub.SchDoc")).Shown = true;
    // The second editor is of another kind, PCB, and lies on another path than the source of the
    // probe, so it is the one that has to answer.
    Client->Open(SheetPath("Top.SchDoc"), QStringLiteral("PCB")).Shown = true;
    Take();
    Send(new TCrossProbeNotification(cObjectCrossprobed, SheetPath("Sub.SchDoc"), sig));
    EXPECT_EQ(Take().filter("HL_Register").join(u'|'), "Top.SchDoc HL_Register_Net SIG");
    // A group probe must behave as the single one did, even with a null member and no document of
    // its own.
    Send(new TGroupNavigationNotification(cGroupCrossprobed, 0, nullptr, {sig, nullptr},
                                          SheetPath("Sub.SchDoc")));
    EXPECT_EQ(Take().filter("HL_Register").join(u'|'), "Top.SchDoc HL_Register_Net SIG");

    // A step is added by hand so that the compile start has something to empty.
    Held->NavigationHistory().AddStep(sig, cNavigateNavigator);
    Workspace.HandleNotification(
        InterfacePtr<INotification>(new TDocumentNotification(cDocumentCompiling, ProjectFile)));
    EXPECT_FALSE(Held->NavigationHistory().GetCurrent());
    EXPECT_EQ(Take(),
              (QStringList{"Top.SchDoc HL_SetHighlightedNet nil", "Sub.SchDoc HL_SetHighlightedNet nil"}));

    // The compile frees the net: a probe of it that arrives afterwards reaches no editor.
    ASSERT_TRUE(Held->CompileAndReport());
    // Whatever the compile logged is dropped, so that an empty log below speaks for the probe
    // alone.
    Take();
    Send(new TCrossProbeNotification(cObjectCrossprobed, SheetPath("Sub.SchDoc"), sig));
    EXPECT_EQ(Take(), QStringList{});
}

} // namespace workspace_navigation_test
