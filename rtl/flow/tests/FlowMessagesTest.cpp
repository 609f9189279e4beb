#include <vector>

#include <gtest/gtest.h>

#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/UnexpectedCall.h"
#include "rtl/flow/Rt_JtagDownload.h"
#include "rtl/flow/Rt_ProcessFlow.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

using testing_support::UnexpectedCall;

using TLog = std::vector<QString>;

class TMessages : public TInterfacedObject<IMessagesManagerImpl> {
public:
    void AddMessage(const QString& MessageClass, const QString& MessageText, const QString& MessageSource,
                    const QString& MessageDocument, const QString& MessageCallBackProcess,
                    const QString& MessageCallBackParameters, int32_t ImageIndex,
                    bool ReplaceLastMessageIfSameClass) override {
        Log.push_back(QStringList{MessageClass, MessageText, MessageSource, MessageDocument,
                                  MessageCallBackProcess, MessageCallBackParameters,
                                  QString::number(ImageIndex),
                                  ReplaceLastMessageIfSameClass ? u"replace"_qs : u"add"_qs}
                          .join(u'|'));
    }
    void AddMessageParametric(char* MessageParams, char* MessageCallBackParameters) override {
        Log.push_back(QString::fromUtf8(MessageParams) + QStringLiteral(" / ") +
                      QString::fromUtf8(MessageCallBackParameters));
    }
    void ClearMessages() override { UnexpectedCall("ClearMessages"); }
    void ClearMessagesOfClass(const QString&) override { UnexpectedCall("ClearMessagesOfClass"); }
    void ClearMessagesForDocument(const QString&) override { UnexpectedCall("ClearMessagesForDocument"); }
    void ClearMessageByIndex(int32_t) override { UnexpectedCall("ClearMessageByIndex"); }
    void BeginUpdate() override { Log.push_back(u"BeginUpdate"_qs); }
    void EndUpdate() override { Log.push_back(u"EndUpdate"_qs); }
    int32_t MessagesCount() override { UnexpectedCall("MessagesCount"); }
    InterfacePtr<IMessageItem> Messages(int32_t) override { UnexpectedCall("Messages"); }

    TLog Log;
};

class TWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    void DM_AddOutputLine(char* Line, bool ReplaceLast) override {
        EXPECT_FALSE(ReplaceLast);
        Output.push_back(QString::fromUtf8(Line));
    }
    InterfacePtr<IMessagesManager> DM_MessagesManager() override { return Messages; }

    InterfacePtr<TMessages> Messages{new TMessages};
    TLog Output;
};

class TStage : public TProcessFlowStage {
public:
    using TProcessFlowStage::TProcessFlowStage;
    QString InputDescription() override { return u"top.ngd"_qs; }
    QString OutputDescription() override { return u"top.bit"_qs; }
    LongBool OutputExists() override { return 0; }
    TDateTime OutputDate() override { return TDateTime(); }

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) override { return eFlowRun_Success; }
};

class FlowMessages : public ::testing::Test {
protected:
    FlowMessages() { rt_workspace_testing::SetWorkspaceOverride(Workspace); }
    ~FlowMessages() override { rt_workspace_testing::SetWorkspaceOverride(nullptr); }

    InterfacePtr<TWorkspace> Workspace{new TWorkspace};
};

TEST_F(FlowMessages, DownloadProgressGoesToMessagesAndOutput) {
    ReportFlowInfo(u"Downloading via JTAG"_qs);
    ReportFlowInfo(QString()); // nothing for an empty line
    EXPECT_EQ(
        Workspace->Messages->Log,
        TLog({u"BeginUpdate"_qs, u"ProcessFlowInfo|Downloading via JTAG|||||71|add"_qs, u"EndUpdate"_qs}));
    EXPECT_EQ(Workspace->Output, TLog({u"Downloading via JTAG"_qs}));
}

TEST_F(FlowMessages, StagesPostParametricMessages) {
    InterfacePtr<IProcessFlow> held(new TStage(u"Map"_qs, u"Map"_qs, u"Map the design"_qs));
    auto* stage = static_cast<TStage*>(held.Get());
    stage->ReportError(u"Map failed"_qs, 1, u"Flow:Show"_qs, u"Stage=Map"_qs);
    stage->ReportWarning(u"Slow"_qs, 2);
    stage->ReportError(QString()); // an empty line is written as "---", without a message
    stage->WriteOutputSeparator();
    EXPECT_EQ(Workspace->Output,
              TLog({u"Map failed"_qs, u"Slow"_qs, u"---"_qs, u"---------------------"_qs}));
    EXPECT_EQ(
        Workspace->Messages->Log,
        TLog(
            {u"Class=ProcessFlowError|Text=Map failed|Source=Map|Document=top.ngd|CallBackProcess=Flow:Show|"
             u"ImageIndex=73|ReplaceLastMessageIfSameClass=True / Stage=Map"_qs,
             u"Class=ProcessFlowWarning|Text=Slow|Source=Map|Document=top.ngd|CallBackProcess=|ImageIndex=72|"
             u"ReplaceLastMessageOfSameClass=True / "_qs}));
}

} // namespace
