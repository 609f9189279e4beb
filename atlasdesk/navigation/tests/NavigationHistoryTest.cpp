// The navigation history of a compiled project: the steps back and forward as a table,
// the history notification broadcast only when there is a current step, the address of a
// step, and steps whose objects a compile or a close freed, which are dropped unread.
#include <gtest/gtest.h>

#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/navigation/tests/NavigationTestSupport.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"

using namespace atlasdesk;

namespace navigation_history_test {

// An object of another module, which the history keeps by reference.
class TForeignObject : public TInterfacedObject<IDMObjectStub> {
public:
    QString DM_ShortDescriptorString() override { return QStringLiteral("Kept"); }
    QString DM_OwnerDocumentFullPath() override { return QString(); }
};

class NavigationHistory : public navigation_test_support::NavigationTest {
protected:
    // The history as "back steps | current | forward steps", each step by its object.
    static QString State(TNavigationHistory& History) {
        QStringList back, forward;
        for (const TNavigationHistoryItem* step : History.GetBackwardSteps())
            back << navigation_testing::LogName(step->GetObject());
        for (const TNavigationHistoryItem* step : History.GetForwardSteps())
            forward << navigation_testing::LogName(step->GetObject());
        const TNavigationHistoryItem* current = History.GetCurrent();
        return back.join(u' ') + QStringLiteral(" | ") +
               (current ? navigation_testing::LogName(current->GetObject()) : QStringLiteral("-")) +
               QStringLiteral(" | ") + forward.join(u' ');
    }
    // The history notifications broadcast since the last call, as "<code> <flags> <object>
    // <address's file name>".
    QStringList Broadcasts() {
        QStringList texts;
        for (const InterfacePtr<INotification>& notification : std::exchange(Client->Navigations, {})) {
            InterfacePtr<INavigationNotification> navigation;
            if (!Supports(notification.Get(), navigation)) continue;
            texts << QStringLiteral("%1 %2 %3 %4")
                         .arg(navigation->GetCode())
                         .arg(navigation->GetFlags())
                         .arg(navigation_testing::LogName(
                                  QueryInterfacePtr<IDMObject>(navigation->GetObject().Get())),
                              navigation->GetDescription().section(u'/', -1));
        }
        return texts;
    }
};

TEST_F(NavigationHistory, StepsBackAndForwardAndANewStepRestoresTheUndoneOnes) {
    Design();
    TNavigationHistory& history = Project->NavigationHistory();
    const InterfacePtr<IDMObject> r1 = Part(Logical("Top.SchDoc"), "R1"),
                                  r2 = Part(Logical("Sub.SchDoc"), "R2"),
                                  r3 = Part(Logical("Chan.SchDoc"), "R3"),
                                  sig = Net(Logical("Top.SchDoc"), "SIG");
    ASSERT_TRUE(r1 && r2 && r3 && sig);
    struct TStep {
        const char* Action; // "add <object>", "back", "forward"
        const char* State;
        const char* Broadcast; // "" none
    } const steps[] = {
        {"back", " | - | ", ""},
        {"forward", " | - | ", ""},
        {"add R1", " | R1 | ", ""},
        {"add R2", "R1 | R2 | ", ""},
        {"add R3", "R1 R2 | R3 | ", ""},
        {"back", "R1 | R2 | R3", "160 14 R2 Sub.SchDoc"},
        {"back", " | R1 | R3 R2", "160 14 R1 Top.SchDoc"},
        {"forward", "R1 | R2 | R3", "160 14 R2 Sub.SchDoc"},
        {"back", " | R1 | R3 R2", "160 14 R1 Top.SchDoc"},
        // Moving back twice and navigating elsewhere loses none of the steps.
        {"add SIG", "R1 R2 R3 | SIG | ", ""},
        {"forward", "R1 R2 R3 | SIG | ", ""},
        // The same object twice is two steps.
        {"add SIG", "R1 R2 R3 SIG | SIG | ", ""},
    };
    const std::map<QString, InterfacePtr<IDMObject>> objects{
        {"R1", r1}, {"R2", r2}, {"R3", r3}, {"SIG", sig}};
    for (const TStep& step : steps) {
        const QString action = QString::fromLatin1(step.Action);
        if (action == "back")
            history.MoveBackward();
        else if (action == "forward")
            history.MoveForward();
        else
            history.AddStep(objects.at(action.section(u' ', 1)),
                            cNavigateHighlight | cNavigateNavigator | cNavigateProperties);
        EXPECT_EQ(State(history), step.State) << step.Action;
        EXPECT_EQ(Broadcasts().join(u'|'), step.Broadcast) << step.Action;
    }
}

TEST_F(NavigationHistory, ASingleStepMovesBackToNoCurrentStepAndBroadcastsOnlyWhenOneIsCurrent) {
    Design();
    TNavigationHistory& history = Project->NavigationHistory();
    const InterfacePtr<INavigationHistory> face = ProjectInterface()->GetNavigationHistory();
    ASSERT_EQ(face.Get(), static_cast<INavigationHistory*>(&history)) << "the project hands out its own";
    history.AddStep(Part(Logical("Top.SchDoc"), "R1"), cNavigateHighlight | cNavigateNavigator);
    EXPECT_TRUE(face->CanMoveBackward());
    EXPECT_FALSE(face->CanMoveForward());
    face->MoveBackward();
    EXPECT_EQ(State(history), " | - | R1");
    EXPECT_TRUE(Broadcasts().isEmpty()) << "no current step: nothing broadcast";
    EXPECT_FALSE(face->CanMoveBackward());
    EXPECT_TRUE(face->CanMoveForward());
    face->MoveForward();
    EXPECT_EQ(Broadcasts(), QStringList{"160 6 R1 Top.SchDoc"});
}

TEST_F(NavigationHistory, AnObjectOfOneDocumentReportsItsOwnAndANetTheDocumentFocusedAtRecording) {
    Design();
    TNavigationHistory& history = Project->NavigationHistory();
    Focus(Logical("Top.SchDoc"));
    history.AddStep(Part(Logical("Sub.SchDoc"), "R2"), cNavigateNavigator);
    history.AddStep(Net(Logical("Sub.SchDoc"), "SIG"), cNavigateNavigator);
    history.AddStep(Face(Logical("Chan.SchDoc")), cNavigateNavigator);
    Env.Workspace->FocusedDocument = nullptr;
    history.AddStep(Net(Logical("Sub.SchDoc"), "SIG"), cNavigateNavigator);
    QStringList addresses;
    for (const TNavigationHistoryItem* step : history.GetBackwardSteps())
        addresses << step->GetAddress().section(u'/', -1);
    addresses << history.GetCurrent()->GetAddress().section(u'/', -1);
    EXPECT_EQ(addresses, (QStringList{"Sub.SchDoc", "Top.SchDoc", "Top.SchDoc", ""}));
}

// The compile frees the nets and items the steps name: those steps are dropped, never read,
// and stepping skips them; an object of another module is kept by reference.
TEST_F(NavigationHistory, StepsWhoseObjectsACompileFreedAreSkippedUnread) {
    Design();
    TNavigationHistory& history = Project->NavigationHistory();
    const InterfacePtr<IDMObject> kept(new TForeignObject);
    history.AddStep(Net(Logical("Top.SchDoc"), "SIG"), cNavigateNavigator);
    history.AddStep(kept, cNavigateNavigator);
    history.AddStep(Net(Logical("Sub.SchDoc"), "SIG"), cNavigateNavigator);
    history.MoveBackward();
    EXPECT_EQ(State(history), "SIG | Kept | SIG");
    Broadcasts();
    ASSERT_TRUE(Project->CompileAndReport());
    EXPECT_EQ(State(history), " | Kept | ");
    history.MoveBackward();
    EXPECT_TRUE(Broadcasts().isEmpty());
    history.MoveForward();
    EXPECT_EQ(Broadcasts(), QStringList{"160 4 Kept "});
    history.Clear();
    EXPECT_EQ(State(history), " | - | ");
}

} // namespace navigation_history_test
