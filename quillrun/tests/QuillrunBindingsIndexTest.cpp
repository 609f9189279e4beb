// The plug-in's queue with its name index: its first script makes only what it names (the
// languages, and the units holding the names it uses), every language still reaches every
// entry, and names shared by the units and the client routines end as registering them all in
// their order leaves them.
#include <gtest/gtest.h>

#include <memory>

#include "quillrun/ClientAPIReg_imp.h"
#include "quillrun/QuillrunBindingsIndex.h"
#include "quillrun/RunProcesses.h"
#include "quillrun/tests/ScriptRunFixture.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCScriptRunner.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPScriptComponents.h"
#include "testing/ScriptIndexNames.h"

namespace {

// As the plug-in queues them when it starts.
void QueueAsThePlugIn() {
    quillrun::DeferQuillrunBindings();
    quillrun::DeferQuillrunRegistration(&RegisterDelphiScriptWithForms);
    quillrun::DeferQuillrunRegistration(&RegisterActiveScripting);
}

// Compiles the source in a runner of the extension's language and calls F; its text, or the
// error the run ended with.
QString CallF(const char* Extension, const char* Source) {
    const std::unique_ptr<TScriptRunner> runner = CreateScriptRunner(
        FindScriptRunnerByExtension(QString::fromLatin1(Extension)), nullptr, u"unit."_qs + Extension);
    if (!runner) return u"no runner"_qs;
    if (QLatin1String(Extension) != QLatin1String("pas"))
        runner->AddNamedObject(u"vcl"_qs, true, NullWrapper());
    QString error;
    runner->OnError = [&](TScriptRunner*, const TExcepInfo& info, int32_t, int32_t, bool& handled) {
        error = info.Description;
        handled = false;
    };
    if (!runner->Compile(QString::fromLatin1(Source), QString())) return u"compile: "_qs + error;
    const QString result = runner->CallProcedure(u"F"_qs, {}).Deref().AsText();
    return error.isEmpty() ? result : error;
}

size_t IndexOf(void (*Register)()) {
    const auto index = quillrun::QuillrunBindingIndex();
    for (size_t i = 0; i < index.size(); ++i)
        if (index[i].Register == Register) return i;
    return index.size();
}

TEST(QuillrunBindingsIndex, DISABLED_ChildFirstScriptMakesOnlyWhatItNames) {
    QueueAsThePlugIn();
    const size_t queued = PendingScriptRegistrations();
    ASSERT_EQ(queued, quillrun::QuillrunBindingIndex().size());
    // The languages come last in the queue; an empty script makes them with only the entries
    // that share a name with them.
    ASSERT_EQ(CallF("pas", "function F;\nbegin\n  Result := 'e';\nend;\n\nbegin\nend.\n"), u"e"_qs);
    const size_t afterEmpty = PendingScriptRegistrations();
    EXPECT_LT(afterEmpty, queued);
    EXPECT_GT(afterEmpty, queued / 2);
    // A client routine that no unit holds makes the client routines' entry.
    ASSERT_EQ(CallF("pas", "function F;\nbegin\n  ResetParameters;\n  AddStringParameter('A', 'b');\n"
                           "  Result := 'p';\nend;\n\nbegin\nend.\n"),
              u"p"_qs);
    EXPECT_EQ(QString::fromLatin1(quillrun::ParameterBufferText()), u"A=b"_qs);
    EXPECT_LT(PendingScriptRegistrations(), afterEmpty);
    // VBScript and JScript look their names up as DelphiScript does: their start leaves the
    // units queued, and a unit's routine and a client routine resolve.
    const size_t beforeEngines = PendingScriptRegistrations();
    EXPECT_GT(beforeEngines, queued / 2);
    EXPECT_EQ(CallF("vbs", "Function F\n  F = Quote(\"x\") & GetErrorMessage(0)\nEnd Function\n").left(3),
              u"\"x\""_qs);
    EXPECT_GT(PendingScriptRegistrations(), 0u) << "after VBScript";
    EXPECT_EQ(CallF("js", "function F() { ResetParameters(); return Quote('y'); }\n"), u"\"y\""_qs);
    EXPECT_GT(PendingScriptRegistrations(), 0u);
    EXPECT_LE(PendingScriptRegistrations(), beforeEngines);
}

// Every entry registered in the index's order, as the plug-in registered them before it
// queued them by name.
TEST(QuillrunBindingsIndex, DISABLED_ChildGlobalNamesRegisteredInOrder) {
    for (const TScriptRegistrationIndex& entry : quillrun::QuillrunBindingIndex())
        entry.Register();
    script_index_names::PrintGlobalNames(quillrun::QuillrunBindingIndex());
}

// Queued, the languages made first by the look for their runners, then the names looked up
// from the last entry's to the first's.
TEST(QuillrunBindingsIndex, DISABLED_ChildGlobalNamesQueued) {
    QueueAsThePlugIn();
    ASSERT_TRUE(FindScriptRunnerByExtension(u"pas"_qs));
    ASSERT_TRUE(FindScriptRunnerByExtension(u"js"_qs));
    ASSERT_GT(PendingScriptRegistrations(), 0u);
    script_index_names::PrintGlobalNames(quillrun::QuillrunBindingIndex());
}

// The program's own way in: the scripting-system object runs a script file by its process.
class QuillrunBindingsIndexRun : public quillrun_tests::TScriptRunFixture {};

TEST_F(QuillrunBindingsIndexRun, DISABLED_ChildScriptFileRunMakesOnlyWhatItNames) {
    QueueAsThePlugIn();
    const size_t queued = PendingScriptRegistrations();
    const QString out = Dir.filePath(u"out.txt"_qs);
    const QString script = Write(u"Go.pas"_qs, u"procedure Go; var F; begin AssignFile(F, '%1'); Rewrite(F); "
                                               u"Writeln(F, 'ran'); CloseFile(F); end;"_qs.arg(out));
    quillrun::CommandRunScriptFile(Face(), u"FileName=%1|ProcName=Go"_qs.arg(script));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Messages().join(u'\n').toStdString();
    EXPECT_EQ(file.readAll().trimmed(), QByteArray("ran"));
    EXPECT_GT(PendingScriptRegistrations(), queued / 2);
}

QString RunChild(const char* Test, bool& Passed) {
    return script_index_names::RunChildCase(u"QuillrunBindingsIndex.DISABLED_"_qs + QString::fromLatin1(Test),
                                            Passed);
}

TEST(QuillrunBindingsIndex, ScriptFileRunMakesOnlyWhatItNames) {
    bool passed = false;
    const QString output = script_index_names::RunChildCase(
        u"QuillrunBindingsIndexRun.DISABLED_ChildScriptFileRunMakesOnlyWhatItNames"_qs, passed);
    EXPECT_TRUE(passed) << output.toStdString();
}

TEST(QuillrunBindingsIndex, FirstScriptMakesOnlyWhatItNamesInEveryLanguage) {
    bool passed = false;
    const QString output = RunChild("ChildFirstScriptMakesOnlyWhatItNames", passed);
    EXPECT_TRUE(passed) << output.toStdString();
}

TEST(QuillrunBindingsIndex, QueuedEntriesLeaveEveryGlobalNameAsRegisteringThemInOrder) {
    bool eagerPassed = false, queuedPassed = false;
    const QString eager = RunChild("ChildGlobalNamesRegisteredInOrder", eagerPassed);
    const QString queued = RunChild("ChildGlobalNamesQueued", queuedPassed);
    ASSERT_TRUE(eagerPassed) << eager.toStdString();
    ASSERT_TRUE(queuedPassed) << queued.toStdString();
    const QStringList inOrder = script_index_names::GlobalNamesOf(eager);
    const QStringList onDemand = script_index_names::GlobalNamesOf(queued);
    ASSERT_GT(inOrder.size(), 1000);
    ASSERT_EQ(inOrder.size(), onDemand.size());
    for (qsizetype i = 0; i < inOrder.size(); ++i)
        EXPECT_EQ(onDemand[i].toStdString(), inOrder[i].toStdString());
    // The client routines that the units hold as well are among them.
    EXPECT_FALSE(inOrder.filter(u"G:SHOWINFO "_qs).isEmpty());
}

// The index holds the client routines after the units and the languages after both, marked
// as the entries that register runners; each entry comes once.
TEST(QuillrunBindingsIndex, ListsTheClientRoutinesAfterTheUnitsAndTheLanguagesLast) {
    const auto index = quillrun::QuillrunBindingIndex();
    const size_t client = IndexOf(&quillrun::Register_ClientAPIReg_imp);
    const size_t language = IndexOf(&RegisterDelphiScriptWithForms);
    const size_t engines = IndexOf(&RegisterActiveScripting);
    ASSERT_LT(client, index.size());
    EXPECT_EQ(IndexOf(&script_bindings::Register_RT_Workspace_imp), 0u);
    EXPECT_EQ(language, client + 1);
    EXPECT_EQ(engines, client + 2);
    EXPECT_EQ(engines + 1, index.size());
    for (size_t i = 0; i < index.size(); ++i)
        EXPECT_EQ(quillrun::QuillrunEntryRegistersRunners(index[i].Register), i == language || i == engines)
            << i;
    // The client routines follow the units that register their shared names.
    EXPECT_FALSE(index[client].Before.empty());
}

} // namespace
