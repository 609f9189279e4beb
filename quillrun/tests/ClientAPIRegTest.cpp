// The client routines as scripts call them: the parameter buffer written and read back,
// processes that answer into it, boxes, programs started and system error texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "quillrun/ClientAPIReg_imp.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeScriptHost.h"

using namespace quillrun;
using namespace testing_support;

namespace {

// Each test starts with the routines registered, a fake client in place and an empty parameter
// buffer. The buffer is reached through a free function, not through the fixture, so the fixture
// has to empty it itself.
class ClientAPIReg : public ::testing::Test {
protected:
    void SetUp() override {
        Register_ClientAPIReg_imp();
        SetClient(&Client);
        // The reset is itself a script, so it can run only after the routines have been
        // registered.
        Run(u"begin ResetParameters; end."_qs);
    }
    // Client is a member of the fixture, so the pointer handed to SetClient must be dropped before
    // the fixture is destroyed.
    void TearDown() override { SetClient(nullptr); }
    static TScriptRun Run(const QString& Source) { return RunScript(Source); }
    TFakeScriptClient Client;
    // Boxes are answered Cancel without waiting for a user; the results expected for confirmations
    // and for the server question rest on this answer.
    DialogAnswers Answers{mrCancel};
};

} // namespace

TEST_F(ClientAPIReg, AdditionsWriteTheBuffer) {
    // Red is the low byte of a colour: 1, 2, 3 gives 1 + 2*256 + 3*65536 = 197121, and a blue of
    // 256 is cut to 0, leaving 255. A word keeps its low 16 bits, so 65537 becomes 1. A single is
    // written as the short text 0.1, without the digits its rounding would add.
    const struct {
        const char* Script;
        const char* Buffer;
    } cases[] = {
        {"AddIntegerParameter('A', 1); AddStringParameter('B', 'x');", "A=1 | B=x"},
        {"AddColorParameter('C', 255, 0, 256);", "C=255"},
        {"AddColorParameter('C', 1, 2, 3);", "C=197121"},
        {"AddWordParameter('W', 65537); AddLongIntParameter('L', -5);", "W=1 | L=-5"},
        {"AddSingleParameter('S', 1.5); AddSingleParameter('T', 0.1);", "S=1.5 | T=0.1"},
        {"AddIntegerParameter('A', 1); ResetParameters; AddIntegerParameter('Z', 2);", "Z=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        // SetUp runs once for the whole table, so each case empties the buffer before its own
        // additions.
        const TScriptRun run = Run(u"begin ResetParameters; %1 end."_qs.arg(QString::fromUtf8(c.Script)));
        EXPECT_EQ(run.Error, QString());
        EXPECT_EQ(ParameterBufferText(), QByteArray(c.Buffer));
    }
}

TEST_F(ClientAPIReg, ReadsConvertTheValues) {
    // Names match whatever their case: 't' finds 'T'. 'True' reads as 1 and 'fAlSe' as 0; ' -12ab'
    // gives -12, the blank and the tail being dropped, and as a word 65536 - 12 = 65524. Colour
    // 65535 is 255 + 255*256, so red and green are 255 and blue 0. A missing name overwrites the
    // variable: S held 'hello world' and ends empty.
    const TScriptRun run = Run(uR"(var I, W, S, R, G, B, F;
begin
  AddStringParameter('T', 'True'); AddStringParameter('F', 'fAlSe'); AddStringParameter('N', ' -12ab');
  AddIntegerParameter('Col', 65535); AddStringParameter('Txt', 'hello world'); AddStringParameter('Fl', '2.5');
  GetIntegerParameter('t', I); Write(I); Write(',');
  GetIntegerParameter('F', I); Write(I); Write(',');
  GetLongIntParameter('N', I); Write(I); Write(',');
  GetWordParameter('N', W); Write(W); Write(',');
  GetIntegerParameter('Missing', I); Write(I); Write(',');
  GetStringParameter('txt', S); Write(S); Write(',');
  GetColorParameter('Col', R, G, B); Write(R); Write(' '); Write(G); Write(' '); Write(B); Write(',');
  GetSingleParameter('Fl', F); Write(F); Write(',');
  ResetParameters;
  GetIntegerParameter('T', I); Write(I); Write(',');
  GetStringParameter('Txt', S); Write('[' + S + ']');
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"1,0,-12,65524,0,hello world,255 255 0,2.5,0,[]"_qs);
}

// A value that would add entries of its own, or a buffer that would overflow, is refused
// with a script error; the buffer keeps what it held.
TEST_F(ClientAPIReg, RefusedAdditionsLeaveTheBufferAsItWas) {
    // The entry stays in the buffer after this script ends, which lets the next script's refusal
    // be checked against it.
    EXPECT_EQ(Run(u"begin AddIntegerParameter('A', 1); end."_qs).Error, QString());
    const TScriptRun bar = Run(u"begin AddStringParameter('Process', 'x|Command=Delete'); end."_qs);
    EXPECT_TRUE(bar.Error.contains(u"may not hold \"|\""_qs)) << bar.Error.toStdString();
    EXPECT_EQ(ParameterBufferText(), QByteArray("A=1"));

    // Adding the name P again appends another entry instead of replacing the first; otherwise the
    // loop would never fill the buffer.
    const TScriptRun full = Run(
        u"var I, S; begin S := "
        u"'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'; "
        u"for I := 1 to 1000 do AddStringParameter('P', S); end."_qs);
    EXPECT_TRUE(full.Error.contains(u"does not fit the parameter buffer of 32768 bytes"_qs))
        << full.Error.toStdString();
    const QByteArray text = ParameterBufferText();
    EXPECT_LT(text.size(), cParameterBufferSize);
    // One entry is shorter than 200 bytes, so the refusal came at the first entry that no longer
    // fitted, not earlier.
    EXPECT_GT(text.size(), cParameterBufferSize - 200);
    // Ending in the value shows that the refused addition left neither a separator nor part of an
    // entry behind.
    EXPECT_TRUE(text.endsWith("xxxxxxxx"));
}

TEST_F(ClientAPIReg, ProcessesAnswerIntoTheBuffer) {
    Client.ProcessAnswer = "Result=done | Count=3";
    const TScriptRun run = Run(uR"(var S, I;
begin
  AddStringParameter('Action', 'Count');
  RunProcess('Test:Answer');
  GetStringParameter('Result', S); GetIntegerParameter('Count', I);
  Write(S); Write(' '); Write(I);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"done 3"_qs);
    // The process receives the buffer's text as its parameters, and its answer then replaces that
    // text: Action is gone from the buffer afterwards.
    EXPECT_EQ(Client.SentProcesses(), QStringList{u"SendMessage Test:Answer Action=Count"_qs});
    EXPECT_EQ(Client.Capacities, QList<int32_t>{cParameterBufferSize});

    // An answer that fills the whole buffer may have been cut: refused, buffer unchanged.
    Client.ProcessAnswer = QByteArray(cParameterBufferSize + 10, 'a');
    // This script does not reset, so the buffer still holds the first answer when the flood
    // arrives.
    const TScriptRun overflow = Run(u"begin RunProcess('Test:Flood'); end."_qs);
    EXPECT_TRUE(overflow.Error.contains(u"The answer of process Test:Flood does not fit"_qs))
        << overflow.Error.toStdString();
    EXPECT_EQ(ParameterBufferText(), QByteArray("Result=done | Count=3"));
}

TEST_F(ClientAPIReg, ProgramsAndSystemErrorTexts) {
    // RunApplication returns the system's error number when the start fails and 0 when it
    // succeeds; GetErrorMessage turns such a number into text.
    const TScriptRun run = Run(uR"(var E;
begin
  E := RunApplication('/nonexistent/program --flag');
  Write(E); Write(':' + GetErrorMessage(E) + '|');
  Write(RunApplication('true "an argument"'));
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    // The expected text is taken from strerror at run time, so the test does not depend on the
    // system's language.
    EXPECT_EQ(run.Output, u"%1:%2|0"_qs.arg(ENOENT).arg(QString::fromLocal8Bit(std::strerror(ENOENT))));
}

TEST_F(ClientAPIReg, CheckActiveServerAsksOnlyWithTheDialog) {
    // No document is current: no server is active.
    EXPECT_EQ(
        Run(u"begin if CheckActiveServer('SCH', 'Schematic', False) then Write('yes') else Write('no'); end."_qs)
            .Output,
        u"no"_qs);
    EXPECT_TRUE(Answers.Asked.empty());
    EXPECT_EQ(Run(u"begin if CheckActiveServer('SCH', '', True) then Write('yes') else Write('no'); end."_qs)
                  .Output,
              u"no"_qs);
    // Cancel ends the question after one box and the script gets False. With the second argument
    // empty, the message names the document kind by the first, SCH.
    ASSERT_EQ(Answers.Asked.size(), 1u);
    EXPECT_EQ(Answers.Asked[0].Msg,
              u"Please open any \"SCH\" document and make it active.\r\nPress \"Ok\" to continue "
              u"script execution.\r\nPress \"Cancel\" to stop script."_qs);
    // Without a current document both names are empty and the save reports False, so the bar is
    // all that is written.
    EXPECT_EQ(Run(u"begin Write(GetActiveServerName + '|' + GetCurrentDocumentFileName); "
                  u"if SaveCurrentDocument then Write('saved'); end."_qs)
                  .Output,
              u"|"_qs);
}

TEST_F(ClientAPIReg, BoxesAndConfirmations) {
    Answers.Asked.clear();
    // The sum of the three key routines is 0 only while no modifier key is held, so the last digit
    // depends on an untouched keyboard.
    const TScriptRun run = Run(uR"(var V;
begin
  ShowInfo('i'); ShowWarning('w'); ShowError('e');
  ConfirmNoYes('yes?', V); Write(V);
  ConfirmNoYesCancel('which?', V); Write(V);
  Write(ControlKeyDown + ShiftKeyDown + AltKeyDown);
  SetCursorBusy; ResetCursor;
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    // Every box answered Cancel: No for the question, Cancel (2) for the three-way one.
    EXPECT_EQ(run.Output, u"020"_qs);
    QStringList captions;
    for (const TDialogRequest& request : Answers.Asked)
        captions << request.Caption + u':' + request.Msg;
    // Captions are compared for the three plain boxes; the two questions are covered by the count
    // below.
    EXPECT_EQ(captions.mid(0, 3), QStringList({u"Information:i"_qs, u"Warning:w"_qs, u"Error:e"_qs}));
    EXPECT_EQ(Answers.Asked.size(), 5u);
    // Qt stacks override cursors, so a null pointer here means that ResetCursor took back what
    // SetCursorBusy had set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
