// The virtual-file-system unit and the Actel stage's steps as scripts see them: every name
// of the unit's list registered with its kind and parameters, file variables that reach a
// script only as handles of the module's table (anything else refused at its line), the
// byte buffers of block transfers, the routines of variable arity, and the conformance
// script run by the command-line runner.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/PublishedUnitNames.h"
#include "testing/TestSupport.h"

using namespace script_bindings;

namespace file_stage_bindings_test {

// Each call as the statements of a script with the variables the cases use.
void CheckStatements(std::initializer_list<binding_test_support::TCallCase> cases) {
    for (const binding_test_support::TCallCase& c : cases) {
        const QString statements = QString::fromUtf16(c.Call);
        const TScriptRun run =
            RunScript(u"var F, H, B, N, A, R, S, L;\nbegin\n"_qs + statements + u"\nend."_qs);
        EXPECT_EQ(run.Output, QString::fromUtf16(c.Output)) << statements.toStdString();
        EXPECT_EQ(binding_test_support::ErrorMessage(run), QString::fromUtf16(c.Error))
            << statements.toStdString();
    }
}

class FileAndStageBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterScriptBindings(); }
};

TEST_F(FileAndStageBindings, FileVariablesAreHandlesAndAnythingElseIsRefusedAtItsLine) {
    CheckStatements({
        // An assigned variable holds a handle, the same one after a second assignment.
        {u"VFS_AssignFile(F, 'a'); H := F; VFS_AssignFile(F, 'b'); Write(F > 65536, F = H);", u"TrueTrue",
         u""},
        {u"VFS_AssignFile(F, 'a'); VFS_Reset(F); VFS_Rewrite(F, ''); VFS_Truncate(F); "
         u"Write(VFS_FilePos(F), VFS_Eof(F)); VFS_CloseFile(F);",
         u"0False", u""},
        // A number the program never handed out, a handle of another kind, and a variable
        // never assigned reach nothing.
        {u"VFS_Reset(4242);", u"",
         u"Unknown handle 4242: only numbers this program handed to the script stand for objects"},
        {u"VFS_CloseFile(F);", u"", u"The file variable is not assigned: call VFS_AssignFile first"},
        // A variable holding anything but a handle becomes a new file variable.
        {u"F := 'text'; VFS_AssignFile(F, 'a'); Write(F > 65536);", u"True", u""},
    });
    // A handle of another kind; the error is the statement's, at its line.
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    const TScriptRun run = RunScript(
        u"var L;\nbegin\n  L := TStringList.Create;\n  Write('one');\n  VFS_Eof(Obj2Int(L));\nend."_qs,
        &runner);
    EXPECT_EQ(run.Output, u"one"_qs);
    EXPECT_TRUE(
        binding_test_support::ErrorMessage(run).endsWith(u"stands for a pointer, not a file variable"_qs))
        << run.Error.toStdString();
    EXPECT_EQ(runner.LastErrorLine(), 5);
}

TEST_F(FileAndStageBindings, BlockTransfersTakeStringsAndArraysOfBytes) {
    CheckStatements({
        // Without a host nothing is moved, and the buffer of a read stays as it was.
        {u"VFS_AssignFile(F, 'a'); B := 'ab'; VFS_BlockWrite(F, B, 2, N); Write(N);", u"0", u""},
        {u"VFS_AssignFile(F, 'a'); B := 'kept'; VFS_BlockRead(F, B, 4, N); Write(N, B);", u"0", u""},
        {u"VFS_AssignFile(F, 'a'); B := [1, 2, 255]; VFS_BlockWrite(F, B, 3, N); Write(N);", u"0", u""},
        // A count beyond the buffer, a character that is no byte and an array element out of
        // a byte's range are refused before anything is written.
        {u"VFS_AssignFile(F, 'a'); B := 'ab'; VFS_BlockWrite(F, B, 3, N);", u"",
         u"VFS_BlockWrite: Count 3 is more than the 2 bytes of the buffer"},
        {u"VFS_AssignFile(F, 'a'); B := 'a\u0100'; VFS_BlockWrite(F, B, 1, N);", u"",
         u"Character 2 of the buffer is not a byte (code 256)"},
        {u"VFS_AssignFile(F, 'a'); B := [1, 256]; VFS_BlockWrite(F, B, 2, N);", u"",
         u"256 is out of the range of Byte"},
    });
}

TEST_F(FileAndStageBindings, RoutinesOfVariableArityDoNothingForOtherCounts) {
    CheckStatements({
        {u"Write(VFS_DeleteFile('/none'), VFS_DeleteDir('/none', True));", u"FalseFalse", u""},
        {u"Write('[', VFS_DeleteFile('/none', True, 3), ']');", u"[]", u""},
        {u"Write('[', VFS_DeleteDir, ']');", u"[]", u""},
        {u"VFS_CreateFile('/none/a.txt'); VFS_CreateFile('/none/a.txt', 'TEXT', 'd', 'x'); Write('ran');",
         u"ran", u""},
        {u"CopyFileToVFSFile('/a'); CopyFileToVFSFile('/a', '/b', 'TEXT'); Write('ran');", u"ran", u""},
    });
}

TEST_F(FileAndStageBindings, RecordsOfSearchesAndAttributes) {
    CheckStatements({
        {u"A := TVFS_FileAttributes; A.Description := 'd'; A.Attr := 32; A.Modified := 2.5; "
         u"Write(A.Description, A.Attr, A.Modified, A.Size);",
         u"d322.50", u""},
        // A nil record makes no call.
        {u"VFS_GetFileAttributes('/a', nil); VFS_SetFileAttributes('/a', nil); VFS_FindClose(nil); "
         u"Write(VFS_FindNext(nil));",
         u"-1", u""},
        {u"R := TVFS_SearchRec; VFS_GetFileAttributes('/a', R);", u"", u"Interface not supported"},
        // Without a host no stream is opened, and Create says so.
        {u"S := TVFS_Stream.Create('/a.bin', 0);", u"",
         u"TVFS_Stream.Create: the virtual file /a.bin cannot be opened"},
        {u"S := TVFS_Stream.Create('/a.bin', 70000);", u"", u"70000 is out of the range of Word"},
    });
}

// The conformance script through the command-line runner: every routine of the list is
// checked, none fails, and the number that is no file variable stops the run at its line.
TEST_F(FileAndStageBindings, ConformanceScriptRunsInTheCommandLineRunner) {
    QProcess runner;
    runner.start(testing_support::BinDir() + u"/RunDelphiScript"_qs,
                 {QStringLiteral(SCRIPT_CONFORMANCE_DIR "/FileAndStageConformance.pas")});
    ASSERT_TRUE(runner.waitForFinished(60000));
    const QString output = QString::fromUtf8(runner.readAllStandardOutput());
    const QString error = QString::fromUtf8(runner.readAllStandardError());
    EXPECT_EQ(runner.exitCode(), 1);
    EXPECT_FALSE(output.contains(u"FAIL"_qs)) << output.toStdString();
    EXPECT_TRUE(output.endsWith(u"done\n"_qs)) << output.toStdString();
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    for (const published_unit_names::TPublishedName& entry : published_unit_names::cPublishedNames) {
        if (entry.CalledIn != published_unit_names::ciEveryRunner) continue;
        const QString name = entry.Owner ? QLatin1String(entry.Owner) + u'.' + QLatin1String(entry.Name)
                                         : QString::fromLatin1(entry.Name);
        EXPECT_TRUE(lines.contains(u"ok "_qs + name)) << name.toStdString();
    }
    EXPECT_TRUE(error.contains(u"Unknown handle 12345"_qs)) << error.toStdString();
    QFile script(QStringLiteral(SCRIPT_CONFORMANCE_DIR "/FileAndStageConformance.pas"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QStringList source = QString::fromUtf8(script.readAll()).split(u'\n');
    const qsizetype refused = source.indexOf(u"  VFS_Reset(12345);"_qs);
    ASSERT_GE(refused, 0);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error at Line: %1 ").arg(refused + 1)))
        << error.toStdString();
}

} // namespace file_stage_bindings_test
