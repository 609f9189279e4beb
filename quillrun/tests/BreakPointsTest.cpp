// Breakpoints and watches: one breakpoint per module and line, the line shifts, what is
// stored in the project's options and read back, free documents, closing and reopening,
// and the watch numbers; every change broadcast with its code.
#include <gtest/gtest.h>

#include "quillrun/BreakPoints.h"
#include "rtl/binding/RT_QuillrunNotifications.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeScriptHost.h"
#include "testing/FakeWorkspace.h"

using namespace quillrun;
using namespace testing_support;

namespace {

// A document notification about a file, as the workspace sends them.
class TDocNotification : public TInterfacedObject<IDocumentNotificationStub> {
public:
    // A rename passes the new name as AFile, which becomes the name of the document, and the
    // former name as AOld. The other notifications leave AOld empty.
    TDocNotification(int32_t ACode, QString AFile, QString AOld = {})
        : FCode(ACode)
        , FDocument(new TFakeEditorDocument(std::move(AFile), {}))
        , FOld(std::move(AOld)) {}
    int32_t GetCode() override { return FCode; }
    InterfacePtr<IServerDocument> GetServerDocument() override { return FDocument; }
    QString GetOldFileName() override { return FOld; }

private:
    int32_t FCode;
    InterfacePtr<IServerDocument> FDocument;
    QString FOld;
};

// The tests drive Points directly or through document notifications sent by Host.Client, then
// compare the broadcasts that Host.Client recorded. The members depend on their order: Project is
// a reference obtained from Workspace, and Points is built last and released first, while the host
// and the workspace still exist.
class BreakPoints : public ::testing::Test {
protected:
    void SetUp() override {
        rt_workspace_testing::SetWorkspaceOverride(Workspace);
        // Watch numbers are counted outside the TWatches object, so without this reset a test
        // expecting 0 for its first watch would depend on the tests run before it.
        ResetWatchNumbers();
    }
    // This runs before the fixture's members are destroyed, so the override is gone before
    // Workspace is released.
    void TearDown() override { rt_workspace_testing::SetWorkspaceOverride(nullptr); }

    // "<code> <module>:<line>" of every breakpoint broadcast so far, taken.
    QStringList TakeBreakpointBroadcasts() {
        QStringList lines;
        // Module and line are read from the breakpoint when the list is taken, not when the
        // broadcast went out. In the expected lines code 0 is an added breakpoint, 1 a removed one
        // and 2 a changed one.
        for (const auto& n : Host.Client.BroadcastsOf<IBreakpointNotification>())
            lines << u"%1 %2:%3"_qs.arg(n->GetCode())
                         .arg(n->GetBreakPoint()->GetFileName())
                         .arg(n->GetBreakPoint()->GetLine());
        // This empties the whole record, including notifications of other kinds, so the next call
        // reports just what happened in between.
        Host.Client.Broadcasts.clear();
        return lines;
    }
    // The lines come in the list's own order, which is not sorted. A module without a list gives
    // the same empty result as one with an empty list, so tests that care about the difference ask
    // GetFileBreakPoints themselves.
    QStringList Lines(const QString& Module) {
        QStringList lines;
        const InterfacePtr<IBreakPointList> list = Points->GetFileBreakPoints(Module);
        for (int32_t i = 0; list && i < list->GetCount(); ++i) {
            InterfacePtr<IBreakPoint> point;
            Supports(list->GetItem(i), point);
            lines << QString::number(point->GetLine());
        }
        return lines;
    }
    void Notify(int32_t Code, const QString& File, const QString& Old = {}) {
        Host.Client.BroadcastNotification(InterfacePtr<INotification>(new TDocNotification(Code, File, Old)));
    }

    TFakeScriptHost Host;
    InterfacePtr<TFakeWorkspace> Workspace{new TFakeWorkspace};
    TFakeProject& Project = Workspace->AddProject(u"/w/P.PrjScr"_qs, {u"/w/A.pas"_qs, u"/w/B.pas"_qs});
    InterfacePtr<TBreakPoints> Points{new TBreakPoints};
};

} // namespace

TEST_F(BreakPoints, OnePerModuleAndLineWhateverTheCase) {
    Points->AddBreakPoint(u"/w/A.pas"_qs, 4, u"I > 2"_qs, true);
    // Same module in another case and same line: the call is ignored without a broadcast, and the
    // first breakpoint stays enabled although this call passes false.
    Points->AddBreakPoint(u"/W/a.PAS"_qs, 4, {}, false);
    Points->AddBreakPoint(u"/w/a.pas"_qs, 7, {}, false);
    EXPECT_EQ(TakeBreakpointBroadcasts(), (QStringList{u"0 /w/A.pas:4"_qs, u"0 /w/a.pas:7"_qs}));
    EXPECT_EQ(Lines(u"/w/A.PAS"_qs), (QStringList{u"4"_qs, u"7"_qs}));
    EXPECT_TRUE(Points->IsBreakPointEnabled(u"/w/a.pas"_qs, 4));
    EXPECT_FALSE(Points->IsBreakPointEnabled(u"/w/a.pas"_qs, 7));
    EXPECT_FALSE(Points->IsBreakPointEnabled(u"/w/a.pas"_qs, 5));
    // A module that has had no breakpoint yields a null list, not an empty one.
    EXPECT_FALSE(Points->GetFileBreakPoints(u"/w/None.pas"_qs));

    Points->SetBreakPointProperties(u"/w/A.pas"_qs, 7, u"X"_qs, true);
    Points->SetBreakPointProperties(u"/w/A.pas"_qs, 9, u"X"_qs, true);
    Points->RemoveBreakPoint(u"/w/A.pas"_qs, 4);
    Points->RemoveBreakPoint(u"/w/A.pas"_qs, 4);
    EXPECT_EQ(TakeBreakpointBroadcasts(), (QStringList{u"2 /w/a.pas:7"_qs, u"1 /w/A.pas:4"_qs}));
    EXPECT_TRUE(Points->IsBreakPointEnabled(u"/w/A.pas"_qs, 7));
    // The module's list stays, empty, once its last breakpoint goes.
    Points->RemoveBreakPoint(u"/w/A.pas"_qs, 7);
    ASSERT_TRUE(Points->GetFileBreakPoints(u"/w/A.pas"_qs));
    EXPECT_EQ(Points->GetFileBreakPoints(u"/w/A.pas"_qs)->GetCount(), 0);
}

TEST_F(BreakPoints, LineShifts) {
    const struct {
        bool Insert;
        QStringList After;
        QStringList Announced;
    } cases[] = {
        {true, {"11", "12", "21", "3"}, {"2 /w/A.pas:11", "2 /w/A.pas:12", "2 /w/A.pas:21"}},
        {false, {"10", "10", "19", "3"}, {"2 /w/A.pas:10", "2 /w/A.pas:19"}},
    };
    for (const auto& c : cases) {
        const InterfacePtr<TBreakPoints> points(new TBreakPoints);
        // Each case starts with an empty object. What the previous case stored in the project's
        // options does not come back, because constructing TBreakPoints does not load them.
        Points = points;
        for (int line : {10, 11, 20, 3})
            Points->AddBreakPoint(u"/w/A.pas"_qs, line, {}, true);
        // Drops the four announcements of the additions, so that the comparison below sees the
        // shift alone.
        TakeBreakpointBroadcasts();
        Points->ShiftBreakPoints(u"/w/A.pas"_qs, 10, c.Insert);
        EXPECT_EQ(Lines(u"/w/A.pas"_qs), c.After) << c.Insert;
        EXPECT_EQ(TakeBreakpointBroadcasts(), c.Announced) << c.Insert;
    }
}

// Stored as entries 1..n over all the project's modules in project order; a broken line
// stops the reading there with an error.
TEST_F(BreakPoints, StoredWithoutGapsAcrossModulesAndReadBack) {
    Points->AddBreakPoint(u"/w/B.pas"_qs, 2, u"J = 1"_qs, false);
    Points->AddBreakPoint(u"/w/A.pas"_qs, 5, {}, true);
    Points->AddBreakPoint(u"/w/A.pas"_qs, 1, {}, true);
    EXPECT_EQ(Project.Options().Lines(u"QuillrunBreakpoints"_qs),
              (QStringList{u"ModuleName1=/w/A.pas"_qs, u"Line1=5"_qs, u"Condition1="_qs, u"Enabled1=True"_qs,
                           u"ModuleName2=/w/A.pas"_qs, u"Line2=1"_qs, u"Condition2="_qs, u"Enabled2=True"_qs,
                           u"ModuleName3=/w/B.pas"_qs, u"Line3=2"_qs, u"Condition3=J = 1"_qs,
                           u"Enabled3=False"_qs}));
    EXPECT_EQ(Project.Options().Updates, 0);

    const InterfacePtr<TBreakPoints> fresh(new TBreakPoints);
    Host.Client.Broadcasts.clear();
    // Loading announces each breakpoint as an addition, hence three broadcasts. The condition "J =
    // 1" contains an equals sign itself, so a stored line has to be split at its first one.
    fresh->LoadProjectBreakPoints(InterfacePtr<IProject>(&Project));
    EXPECT_EQ(TakeBreakpointBroadcasts().size(), 3);
    EXPECT_FALSE(fresh->IsBreakPointEnabled(u"/w/B.pas"_qs, 2));
    EXPECT_TRUE(fresh->IsBreakPointEnabled(u"/w/A.pas"_qs, 1));

    // Stored on another system: "\" paths are read as paths here.
    Project.Options().AddExternalParameter(u"QuillrunBreakpoints"_qs, u"ModuleName1"_qs, u"C:\\w\\A.pas"_qs);
    Project.Options().AddExternalParameter(u"QuillrunBreakpoints"_qs, u"Line2"_qs, u"two"_qs);
    const InterfacePtr<TBreakPoints> broken(new TBreakPoints);
    EXPECT_THROW(broken->LoadProjectBreakPoints(InterfacePtr<IProject>(&Project)), EConvertError);
    // The first entry was read before the error and stays in memory; a failed load is not rolled
    // back. Its path C:\w\A.pas is found as /w/A.pas, without the drive.
    EXPECT_TRUE(broken->IsBreakPointEnabled(u"/w/A.pas"_qs, 5));
    EXPECT_FALSE(broken->IsBreakPointEnabled(u"/w/B.pas"_qs, 2));
}

TEST_F(BreakPoints, FreeDocumentsAreAnnouncedButNeverStored) {
    // The file has to be known to the workspace as a free document, belonging to no project,
    // before its breakpoint is added.
    Workspace->Free().DM_AddSourceDocument(u"/f/Loose.pas"_qs);
    Points->AddBreakPoint(u"/f/Loose.pas"_qs, 3, {}, true);
    EXPECT_EQ(TakeBreakpointBroadcasts(), QStringList{u"0 /f/Loose.pas:3"_qs});
    EXPECT_TRUE(Workspace->Free().Options().Sections.empty());
    EXPECT_TRUE(Project.Options().Sections.empty());
    // Closing the free document drops its breakpoints.
    Notify(cDocumentBeforeClose, u"/f/Loose.pas"_qs);
    EXPECT_EQ(TakeBreakpointBroadcasts(), QStringList{u"1 /f/Loose.pas:3"_qs});
}

// Closing drops the project's breakpoints from memory, last first, but leaves them stored,
// so opening the project again brings them back.
TEST_F(BreakPoints, ClosedProjectGetsItsBreakpointsBackWhenReopened) {
    Points->AddBreakPoint(u"/w/A.pas"_qs, 1, {}, true);
    Points->AddBreakPoint(u"/w/A.pas"_qs, 2, {}, true);
    Points->AddBreakPoint(u"/w/B.pas"_qs, 3, {}, true);
    TakeBreakpointBroadcasts();
    // Taken before the close, to be compared after closing and again after reopening. If closing
    // wrote the shrinking list back, there would be nothing left to reload.
    const QStringList stored = Project.Options().Lines(u"QuillrunBreakpoints"_qs);

    Notify(cDocumentBeforeClose, u"/w/P.PrjScr"_qs);
    // Modules go in project order, and within each one the last breakpoint goes first: A.pas loses
    // 2 and then 1 before B.pas loses 3.
    EXPECT_EQ(TakeBreakpointBroadcasts(),
              (QStringList{u"1 /w/A.pas:2"_qs, u"1 /w/A.pas:1"_qs, u"1 /w/B.pas:3"_qs}));
    EXPECT_FALSE(Points->IsBreakPointEnabled(u"/w/A.pas"_qs, 1));
    EXPECT_EQ(Project.Options().Lines(u"QuillrunBreakpoints"_qs), stored);

    Notify(cDocumentLoading, u"/w/P.PrjScr"_qs);
    EXPECT_EQ(TakeBreakpointBroadcasts().size(), 3);
    EXPECT_TRUE(Points->IsBreakPointEnabled(u"/w/A.pas"_qs, 2));
    EXPECT_TRUE(Points->IsBreakPointEnabled(u"/w/B.pas"_qs, 3));
    EXPECT_EQ(Project.Options().Lines(u"QuillrunBreakpoints"_qs), stored);
}

TEST_F(BreakPoints, RenamedModuleKeepsItsBreakpoints) {
    Points->AddBreakPoint(u"/w/A.pas"_qs, 1, {}, true);
    TakeBreakpointBroadcasts();
    // A new name without a folder for a name with one is not followed.
    Notify(cDocumentNameChanging, u"A2.pas"_qs, u"/w/A.pas"_qs);
    EXPECT_TRUE(TakeBreakpointBroadcasts().isEmpty());
    Notify(cDocumentNameChanging, u"/w/A2.pas"_qs, u"/w/A.pas"_qs);
    // A rename is announced as a change under the new name, not as a removal and an addition.
    EXPECT_EQ(TakeBreakpointBroadcasts(), QStringList{u"2 /w/A2.pas:1"_qs});
    EXPECT_TRUE(Points->IsBreakPointEnabled(u"/w/A2.pas"_qs, 1));
    // The list moves along with the name, so the old name gives null here, whereas a module whose
    // breakpoints were removed one by one keeps an empty list.
    EXPECT_FALSE(Points->GetFileBreakPoints(u"/w/A.pas"_qs));
}

TEST_F(BreakPoints, StartupLoadsEveryProject) {
    // This entry has a module and a line but no condition or enabled value. It still loads, and a
    // missing enabled value counts as enabled.
    Project.Options().AddExternalParameter(u"QuillrunBreakpoints"_qs, u"ModuleName1"_qs, u"/w/B.pas"_qs);
    Project.Options().AddExternalParameter(u"QuillrunBreakpoints"_qs, u"Line1"_qs, u"8"_qs);
    class TStartup : public TInterfacedObject<IViewNotificationStub> {
    public:
        int32_t GetCode() override { return cApplicationStartupComplete; }
    };
    Host.Client.BroadcastNotification(InterfacePtr<INotification>(new TStartup));
    EXPECT_TRUE(Points->IsBreakPointEnabled(u"/w/B.pas"_qs, 8));
}

namespace {

// Works like TakeBreakpointBroadcasts, with the same codes, for watches. A removal carries an
// empty expression, so its line ends in a space, as in "1 0 ".
QStringList WatchBroadcasts(TFakeScriptClient& Client) {
    QStringList lines;
    for (const auto& n : Client.BroadcastsOf<IWatchNotification>())
        lines << u"%1 %2 %3"_qs.arg(n->GetCode()).arg(n->GetNumber()).arg(n->GetExpression());
    Client.Broadcasts.clear();
    return lines;
}

} // namespace

TEST_F(BreakPoints, WatchNumbersAndStorage) {
    const InterfacePtr<TWatches> watches(new TWatches);
    // A second reference to the same object: calls go through the interface, while watches gives
    // access to Items().
    const InterfacePtr<IWatches> intf(watches.Get());
    // Without a focused project nothing changes and the caller learns of it.
    int32_t number = 77;
    // The Raw_ form returns a status, nonzero on failure, and hands the number back through the
    // pointer. The status has to be checked, since 0 is also a valid watch number.
    EXPECT_NE(intf->Raw_AddWatch(u"I"_qs, &number), 0);
    EXPECT_EQ(number, 0); // cleared, never a stale number behind a success
    EXPECT_NE(intf->Raw_RemoveWatch(0), 0);
    EXPECT_TRUE(watches->Items().empty());
    EXPECT_TRUE(WatchBroadcasts(Host.Client).isEmpty());

    Workspace->Focused = Workspace->Projects.front();
    // The failed attempt above used up no number, so the first watch still gets 0.
    EXPECT_EQ(intf->AddWatch(u"I"_qs), 0);
    EXPECT_EQ(intf->AddWatch(u"J + 1"_qs), 1);
    intf->RemoveWatch(0);
    // Numbers are not reused: 0 is free again after the removal, yet the next watch gets 2.
    EXPECT_EQ(intf->AddWatch(u"K"_qs), 2);
    intf->ChangeWatch(2, u"K * 2"_qs);
    // Unlike removing a missing breakpoint, removing an unknown watch is still broadcast, as "1 42
    // ".
    intf->RemoveWatch(42);
    EXPECT_EQ(WatchBroadcasts(Host.Client), (QStringList{u"0 0 I"_qs, u"0 1 J + 1"_qs, u"1 0 "_qs,
                                                         u"0 2 K"_qs, u"2 2 K * 2"_qs, u"1 42 "_qs}));
    // Watches are stored under their own numbers, so the gap left by 0 remains, whereas
    // breakpoints are renumbered from 1.
    EXPECT_EQ(Project.Options().Lines(u"Watches"_qs), (QStringList{u"1=J + 1"_qs, u"2=K * 2"_qs}));

    // Another project comes to the front: the watches go, last first, and its own come.
    TFakeProject& other = Workspace->AddProject(u"/o/O.PrjScr"_qs);
    other.Options().AddExternalParameter(u"Watches"_qs, u"5"_qs, u"Count"_qs);
    Workspace->Focused = Workspace->Projects.back();
    Notify(cDocumentProjectActivating, u"/o/O.PrjScr"_qs);
    // The loaded watch keeps its stored number 5 instead of taking the next free one, which would
    // be 3.
    EXPECT_EQ(WatchBroadcasts(Host.Client), (QStringList{u"1 2 "_qs, u"1 1 "_qs, u"0 5 Count"_qs}));
    EXPECT_EQ(watches->Items().size(), 1u);
}
