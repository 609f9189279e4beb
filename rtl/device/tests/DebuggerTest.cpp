#include <gtest/gtest.h>

#include <QStringList>

#include "rtl/device/RT_Debugger.h"

namespace {

// Records what the debugger tells it, one line per call.
class TBreakpointLog : public TInterfacedObject<IBreakpointMonitorImpl> {
public:
    void Added(const InterfacePtr<IBreakpoint>& b) override { Log << Line(u"Added"_qs, b); }
    void Remove(const InterfacePtr<IBreakpoint>& b) override { Log << Line(u"Remove"_qs, b); }
    void Moved(const InterfacePtr<IBreakpoint>& b, const QString& oldFile, int32_t oldLine) override {
        Log << Line(u"Moved"_qs, b) + u" from "_qs + oldFile + u':' + QString::number(oldLine);
    }
    void EnabledChanged(const InterfacePtr<IBreakpoint>& b) override { Log << Line(u"Enabled"_qs, b); }
    void ValidChanged(const InterfacePtr<IBreakpoint>& b) override { Log << Line(u"Valid"_qs, b); }
    void Focused(const InterfacePtr<IBreakpoint>& b) override { Log << Line(u"Focused"_qs, b); }
    void Changed(const InterfacePtr<IBreakpoint>& b) override { Log << Line(u"Changed"_qs, b); }

    QStringList Log;

private:
    static QString Line(const QString& what, const InterfacePtr<IBreakpoint>& b) {
        return what + u' ' + b->GetFileName() + u':' + QString::number(b->GetLine());
    }
};

class TWatchLog : public TInterfacedObject<IWatchMonitorImpl> {
public:
    void BeginUpdate() override { Log << u"Begin"_qs; }
    void EndUpdate() override { Log << u"End"_qs; }
    void UpdateValue(const InterfacePtr<IWatch>& w) override { Log << u"Value "_qs + w->GetExpression(); }
    void UpdateState(const InterfacePtr<IWatch>& w) override { Log << u"State "_qs + w->GetExpression(); }

    QStringList Log;
};

} // namespace

TEST(Debugger, BreakpointsAreAddedFoundChangedAndRemovedWithMonitorsTold) {
    InterfacePtr<IDebugger> debugger(new TDebugger);
    InterfacePtr<TBreakpointLog> log(new TBreakpointLog);
    InterfacePtr<TBreakpointLog> second(new TBreakpointLog);
    debugger->View_AttachBreakpointMonitor(log.Get());
    debugger->View_AttachBreakpointMonitor(second.Get());

    const InterfacePtr<IBreakpoint> b = debugger->BreakPoint_Add(u"A.c"_qs, 10);
    ASSERT_TRUE(b);
    EXPECT_EQ(debugger->BreakPoint_Add(u"a.C"_qs, 10), nullptr) << "the file matches ignoring case";
    debugger->BreakPoint_Add(u"b.c"_qs, 3);
    EXPECT_EQ(debugger->BreakPoint_CountForFile(u"A.C"_qs), 1);
    EXPECT_EQ(debugger->BreakPoint_Count(), 2);
    EXPECT_EQ(debugger->BreakPoint_Find(u"a.c"_qs, 10), b);
    EXPECT_EQ(debugger->BreakPoint_Find(u"a.c"_qs, 11), nullptr);
    EXPECT_EQ(debugger->BreakPoint_AtForFile(u"B.C"_qs, 0)->GetLine(), 3);

    debugger->View_DetachBreakpointMonitor(second.Get());
    b->SetLine(12);
    b->SetLine(12);            // unchanged: nobody is told
    b->SetFileName(u"a.c"_qs); // the same file in another case: not a move
    b->SetEnabled(false);
    b->SetEnabled(false);
    b->SetValid(false);
    b->SetFocus();
    debugger->BreakPoint_Remove(u"A.C"_qs, 12);
    debugger->BreakPoint_Remove(u"A.C"_qs, 12);
    EXPECT_EQ(log->Log, (QStringList{u"Added A.c:10"_qs, u"Added b.c:3"_qs, u"Moved A.c:12 from A.c:10"_qs,
                                     u"Enabled a.c:12"_qs, u"Valid a.c:12"_qs, u"Focused a.c:12"_qs,
                                     u"Remove a.c:12"_qs}));
    EXPECT_EQ(second->Log.size(), 2);
    EXPECT_EQ(debugger->BreakPoint_Count(), 1);
    EXPECT_THROW(debugger->BreakPoint_At(1), ESafecallException);
    EXPECT_FALSE(b->GetEnabled());
}

TEST(Debugger, ABreakpointOutlivingItsDebuggerTellsNobody) {
    InterfacePtr<IBreakpoint> b;
    {
        InterfacePtr<IDebugger> debugger(new TDebugger);
        b = debugger->BreakPoint_Add(u"x.c"_qs, 1);
    }
    EXPECT_NO_THROW(b->SetLine(2));
    EXPECT_EQ(b->GetLine(), 2);
}

TEST(Debugger, WatchesByExpressionWithBulkAddsAndMonitors) {
    InterfacePtr<IDebugger> debugger(new TDebugger);
    const InterfacePtr<IWatch> count = debugger->Watch_Add(u"Count"_qs);
    EXPECT_EQ(debugger->Watch_Add(u"count"_qs), count) << "an existing expression is answered";
    debugger->Watch_Add(u"alpha"_qs);
    EXPECT_EQ(debugger->Watch_At(0)->GetExpression(), u"alpha"_qs) << "kept sorted";

    debugger->Watch_Add_BeginUpdate();
    const InterfacePtr<IWatch> x1 = debugger->Watch_Add(u"x"_qs);
    const InterfacePtr<IWatch> x2 = debugger->Watch_Add(u"x"_qs);
    EXPECT_NE(x1, x2) << "no duplicate check during a bulk update";
    debugger->Watch_Add_EndUpdate();
    EXPECT_EQ(debugger->Watch_Count(), 4);
    const InterfacePtr<IWatch> x = debugger->Watch_Add(u"x"_qs);
    EXPECT_TRUE(x == x1 || x == x2);
    EXPECT_EQ(debugger->Watch_Count(), 4);

    const InterfacePtr<IWatch> ext = debugger->Watch_Add_Ext(u"p->next"_qs, u"/src/list.c"_qs, 42);
    EXPECT_EQ(ext->GetFullPath(), u"/src/list.c"_qs);
    EXPECT_EQ(ext->GetLineNumber(), 42);
    EXPECT_TRUE(ext->GetEnable());

    InterfacePtr<TWatchLog> viewLog(new TWatchLog), watchLog(new TWatchLog);
    debugger->View_AttachWatchMonitor(viewLog.Get());
    count->AttachMonitor(watchLog.Get());
    count->SetValue(u"3"_qs); // stores only
    count->SetEnable(false);
    count->UpdateState();
    debugger->Watch_UpdateAllValues();
    EXPECT_EQ(watchLog->Log, (QStringList{u"Value Count"_qs, u"State Count"_qs, u"Value Count"_qs}));
    EXPECT_EQ(viewLog->Log, (QStringList{u"Begin"_qs, u"End"_qs}));
    count->DetachMonitor(watchLog.Get());

    debugger->Watch_Remove(u"COUNT"_qs);
    EXPECT_EQ(debugger->Watch_Find(u"Count"_qs), nullptr);
    EXPECT_EQ(count->GetValue(), u"3"_qs) << "a removed watch lives on while referenced";
    EXPECT_THROW(debugger->Watch_At(99), ESafecallException);
    debugger->Watch_ClearAll();
    EXPECT_EQ(debugger->Watch_Count(), 0);
}

TEST(Debugger, TheBaseClassIsDisabledWithoutCodePoints) {
    InterfacePtr<IDebugger> debugger(new TDebugger);
    EXPECT_EQ(debugger->State(), eDSDisabled);
    for (int line = 0; line < 5; ++line)
        EXPECT_FALSE(debugger->CodePoint_IsCodePoint(u"a.c"_qs, line));
    QString file = u"keep"_qs;
    int32_t line = 7;
    EXPECT_FALSE(debugger->Execution_GetExectionPoint(file, line));
}

// Only a debugger of embedded sessions answers their interface; one that does is the same object.
TEST(Debugger, OnlyADebuggerOfEmbeddedSessionsAnswersTheirInterface) {
    struct TEmbedded : TDebugger {
        bool Session_DeviceIsRunning(const QString& ADeviceID) override { return ADeviceID == u"P1"_qs; }

    protected:
        bool DebugsEmbeddedSessions() const override { return true; }
    };
    InterfacePtr<IDebugger> plain(new TDebugger);
    EXPECT_FALSE(QueryInterfacePtr<IEmbeddedDebugger>(plain.Get()));
    InterfacePtr<IDebugger> embedded(new TEmbedded);
    const InterfacePtr<IEmbeddedDebugger> sessions = QueryInterfacePtr<IEmbeddedDebugger>(embedded.Get());
    ASSERT_TRUE(sessions);
    EXPECT_EQ(static_cast<IDebugger*>(sessions.Get()), embedded.Get());
    EXPECT_TRUE(sessions->Session_DeviceIsRunning(u"P1"_qs));
    EXPECT_FALSE(sessions->Session_DeviceIsRunning(u"P2"_qs));
    EXPECT_FALSE(sessions->Session_IsRunning(u"a.PrjEmb"_qs, QString(), false));
}
