// Which documents of navigated objects come up, and which compiled document the user looks
// at, on the compiled design of NavigationTestSupport.h: the net SIG of the flattened design
// lies on Top, Sub and the three channels of Chan.
#include <gtest/gtest.h>

#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/navigation/tests/NavigationTestSupport.h"
#include "testing/DesignBuilder.h"

using namespace atlasdesk;

namespace project_calculator_test {

// The tests ask for objects of the compiled project, so each starts with Design(), which fills
// Project. Before that call Project is null and neither FlatSig nor Logical may be used.
class ProjectCalculator : public navigation_test_support::NavigationTest {
protected:
    // The net is taken from the flattened document and not from a sheet, so one object stands for
    // SIG on every sheet it reaches. Null when the flattened design has no net of that name.
    InterfacePtr<INet> FlatSig() { return Net(Project->FlattenedDocument(), "SIG"); }
};

// The log of every case is compared as a whole, so order and repeats count: Chan is opened once
// but shown three times, once for each of its channels CH1 to CH3.
TEST_F(ProjectCalculator, ShowDocumentsOfObjectsBringsUpTheDocumentsAsTheEditorsStand) {
    struct TCase {
        const char* Name;
        const char* Shown;   // editors open and shown before, blank-separated
        const char* Current; // the editor of the current view and the focused document
        const char* Views;   // the physical views of the current editor
        int32_t Mode;
        const char* Log;
    } const cases[] = {
        {"all closed: every sheet in name order", "", "", "", cShowObjectNavigation,
         "open Chan.SchDoc|show Chan.SchDoc|show Chan.SchDoc|show Chan.SchDoc|open Sub.SchDoc|show "
         "Sub.SchDoc|"
         "open Top.SchDoc|show Top.SchDoc"},
        {"a group shows without the focus", "", "", "", cShowGroupNavigation,
         "open Chan.SchDoc|show-nofocus Chan.SchDoc|show-nofocus Chan.SchDoc|show-nofocus Chan.SchDoc|"
         "open Sub.SchDoc|show-nofocus Sub.SchDoc|open Top.SchDoc|show-nofocus Top.SchDoc"},
        {"one shown: only that one", "Sub.SchDoc", "", "", cShowObjectNavigation, "show Sub.SchDoc"},
        {"the one in the user's view before the one shown first", "Sub.SchDoc Top.SchDoc", "Top.SchDoc",
         "Top", cShowObjectNavigation, "show Top.SchDoc"},
        {"the user's editor shows that room", "Chan.SchDoc Sub.SchDoc", "Sub.SchDoc", "S1",
         cShowObjectNavigation, "show Sub.SchDoc"},
        {"the user's editor shows none of its rooms", "Chan.SchDoc Sub.SchDoc", "Sub.SchDoc", "CH2",
         cShowObjectNavigation, "show Chan.SchDoc"},
    };
    // One compile serves all the cases; only the editors and the focus are set anew in the loop.
    Design();
    for (const TCase& c : cases) {
        // Each case starts without editors, current view or focus, because what is open decides
        // the result and would leak from the case before.
        Client->Documents.clear();
        Client->Current = nullptr;
        Env.Workspace->FocusedDocument = nullptr;
        for (const QString& name : QString(c.Shown).split(u' ', Qt::SkipEmptyParts))
            Client->Open(SheetPath(name)).Shown = true;
        // With an empty Current there is no user's view, and the choice rests on the shown editors
        // alone.
        if (*c.Current) {
            navigation_testing::TNavigationEditor* editor = Client->Editor(SheetPath(c.Current));
            // Views names the rooms the editor shows. In the last case Sub's editor claims CH2,
            // which is no room of Sub, so Chan, the editor shown first, comes up.
            editor->Views = QString(c.Views).split(u' ', Qt::SkipEmptyParts);
            Client->SetCurrent(editor);
            Focus(Logical(c.Current));
        }
        // Opening the editors may log too; dropping those entries leaves only what the call under
        // test does.
        Take();
        ShowDocumentsOfObjects(ProjectInterface(), {FlatSig()}, c.Mode);
        EXPECT_EQ(Take().join(u'|').toStdString(), c.Log) << c.Name;
    }
}

} // namespace project_calculator_test

namespace project_calculator_test {

// Closed documents mark their objects invalid for navigation; a recompile frees them.
TEST_F(ProjectCalculator, AnObjectNoLongerValidForNavigationOpensNothing) {
    Design();
    // Two ways of becoming invalid need two nets: one is marked by hand, the other is left valid
    // and then freed by the recompile.
    const InterfacePtr<INet> closed = FlatSig(), kept = Net(Logical("Sub.SchDoc"), "SIG");
    ModelObjectFromInterface<TNet>(closed.Get())->ValidForNavigation = false;
    // The null entry checks that the list may hold empty references beside the marked net.
    ShowDocumentsOfObjects(ProjectInterface(), {closed, nullptr}, cShowObjectNavigation);
    EXPECT_EQ(Take(), QStringList{});
    ASSERT_TRUE(Project->CompileAndReport());
    ShowDocumentsOfObjects(ProjectInterface(), {kept}, cShowObjectNavigation);
    EXPECT_EQ(Take(), QStringList{}) << "the compile freed the net";
}

TEST_F(ProjectCalculator, TheCurrentDocumentIsTheLogicalSheetByPathOrTheChannelItsEditorShows) {
    Design();
    // The calculator is kept through all the changes below, so it must read the focus and the
    // editor's view at each call and not when it is made.
    TProjectCalculator calculator(ProjectInterface());
    EXPECT_FALSE(calculator.GetCurrentDocument()) << "nothing focused";
    navigation_testing::TNavigationEditor& editor = Client->Open(SheetPath("Chan.SchDoc"));
    Focus(Logical("Chan.SchDoc"));
    const auto room = [&] {
        const InterfacePtr<IDocument> current = calculator.GetCurrentDocument();
        return current ? current->DM_FileName() + u' ' + current->DM_PhysicalRoomName()
                       : QStringLiteral("nil");
    };
    EXPECT_EQ(room(), "Chan.SchDoc CH1") << "the logical sheet: the first of its path";
    editor.ShownView = "CH2";
    EXPECT_EQ(room(), "Chan.SchDoc CH2");
    // No channel is called CH7. The answer is null and not the first channel, as it was while the
    // editor named no view.
    editor.ShownView = "CH7";
    EXPECT_EQ(room(), "nil");
    EXPECT_EQ(calculator.GetFocusedHighlightedDocument().Get(), static_cast<IHighlightedDocument*>(&editor));
    // Without a flattened design the search starts at the focused document.
    testing_support::TDesignBuilder built;
    // This project is built but not compiled here, and with the focus cleared the search has no
    // document to start at.
    built.Sheet("Main.SchDoc");
    Env.Workspace->FocusedDocument = nullptr;
    EXPECT_FALSE(TProjectCalculator(ModelObjectInterface<IProject>(&built.Project())).GetCurrentDocument());
}

TEST_F(ProjectCalculator, ANavigationReportsTheNetsOwnerDocumentAndADocumentItsOwnPath) {
    Design();
    const InterfacePtr<INotification> net = AsNotification(
        new TNavigationNotification(cObjectNavigated, cNavigateHighlight, Net(Logical("Sub.SchDoc"), "SIG")));
    const InterfacePtr<INotification> document = AsNotification(
        new THistoryNotification(cNavigationHistory, "address", 4, Face(Logical("Top.SchDoc"))));
    // The group gets a document, a member of another sheet and a path of its own; the description
    // must be that path and neither sheet's.
    const InterfacePtr<INotification> group = AsNotification(
        new TGroupNavigationNotification(cGroupCrossprobed, 0, Face(Logical("Top.SchDoc")),
                                         {Net(Logical("Sub.SchDoc"), "SIG")}, "/from/Top.SchDoc"));
    InterfacePtr<INavigationNotification> a, b, c;
    InterfacePtr<INavigationGroup> members;
    ASSERT_TRUE(Supports(net.Get(), a) && Supports(document.Get(), b) && Supports(group.Get(), c) &&
                Supports(group.Get(), members));
    EXPECT_EQ(a->GetDescription(), SheetPath("Sub.SchDoc"));
    EXPECT_EQ(b->GetDescription(), "address");
    EXPECT_EQ(b->GetFlags(), 4);
    const InterfacePtr<INotification> top =
        AsNotification(new TNavigationNotification(cObjectNavigated, 0, Face(Logical("Top.SchDoc"))));
    InterfacePtr<INavigationNotification> d;
    ASSERT_TRUE(Supports(top.Get(), d));
    EXPECT_EQ(d->GetDescription(), SheetPath("Top.SchDoc"));
    EXPECT_EQ(c->GetDescription(), "/from/Top.SchDoc");
    EXPECT_EQ(members->GetObjectCount(), 1);
    // A non-null start value shows that the failing call itself clears the result. Index 1 is the
    // first one outside a group of one member.
    IInterface* outside = reinterpret_cast<IInterface*>(1);
    EXPECT_NE(members->Raw_GetObjects(1, &outside), 0) << "an index outside the group fails";
    EXPECT_EQ(outside, nullptr);
}

} // namespace project_calculator_test
