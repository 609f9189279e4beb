// A script run by the host's scripting plug-in reaches the file location routines: path tests,
// file name checks, a script file's one-line description, the search for a file and the
// listing of a folder tree.
#include <gtest/gtest.h>

#include "rackmere/tests/HostScriptRunSupport.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

TEST(HostFileUtilScript, ScriptFindsDescribesAndListsFiles) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::SystemDir() + QStringLiteral("/Quillrun.so"));
    const QString dir = testing_support::MakeTempDir(QStringLiteral("file util script"));
    const QString out = dir + QStringLiteral("/out.txt");
    testing_support::WriteFile(dir + QStringLiteral("/Erase.pas"),
                               "// Flash tools\n{ $SUMMARY Erases the flash }\nprocedure Main; begin end;\n");
    testing_support::WriteFile(dir + QStringLiteral("/sub/Other.pas"), "{ $summary: Test }\n");
    testing_support::WriteFile(dir + QStringLiteral("/.hidden/Skipped.pas"), "\n");
    const QString script =
        testing_support::WriteFile(dir + QStringLiteral("/Files.pas"), QStringLiteral(R"(procedure Main;
var F, N, M, L;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, 'relative ', IsPathRelative('C:\design.vhd'), ' ', IsPathRelative('\\server\share\a.txt'), ' ',
          IsPathRelative('sub\a.txt'), ' ', IsPathRelative('\a.txt'));
  Writeln(F, 'valid ', ValidFileName('a:b', False, True), ' ', ValidFileName('a:b', True, True), ' ',
          ValidFileName('', True, True), ' ', ValidFileName('a b', True, False));
  Writeln(F, 'summary ', GetMacroDescription('%2/Erase.pas'), '|', GetMacroDescription('%2/sub/Other.pas'), '|',
          GetMacroDescription('%2/Files.pas'), '|', GetMacroDescription('%2/none.pas'));
  N := 'no such file.xyz';
  M := '%2/Erase.pas';
  Writeln(F, 'search ', ExistAnyWhere(N), ' ', N, '|', ExistAnyWhere(M));
  L := TStringList.Create;
  GetAllFilePathsMatchingMask(L, '%2', '*.pas', True);
  L.Sort;
  Writeln(F, 'files ', L.Count, ' ', L.Text);
  L.Free;
  CloseFile(F);
end;
)")
                                                                       .arg(out, dir)
                                                                       .toUtf8());
    const QStringList lines = host_scripts::RunMainAndReadLines(script, out);
    ASSERT_EQ(lines.size(), 7) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("relative False False True True"));
    EXPECT_EQ(lines[1], QStringLiteral("valid False True False False"));
    // The first marked line gives the description; a file without one, or none, gives nothing.
    EXPECT_EQ(lines[2], QStringLiteral("summary Erases the flash|Test||"));
    // A name found nowhere is left as it was.
    EXPECT_EQ(lines[3], QStringLiteral("search False no such file.xyz|True"));
    // The tree's files, sorted; a folder beginning with "." is left out.
    EXPECT_EQ(lines[4], QStringLiteral("files 3 ") + dir + QStringLiteral("/Erase.pas"));
    EXPECT_EQ(lines[5], dir + QStringLiteral("/Files.pas"));
    EXPECT_EQ(lines[6], dir + QStringLiteral("/sub/Other.pas"));
}

// A script's text goes into a file and comes back whole; a file that cannot be read, a
// place that cannot be written and a text buffer of unknown size for the text are errors
// the script sees, never an empty text taken for the file's.
TEST(HostFileUtilScript, ScriptWritesATextFileAndReadsItBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::SystemDir() + QStringLiteral("/Quillrun.so"));
    const QString dir = testing_support::MakeTempDir(QStringLiteral("file text script"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString script =
        testing_support::WriteFile(dir + QStringLiteral("/Text.pas"), QStringLiteral(R"(procedure Main;
var F, S;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  SetFileFromPChar('one two ' + Chr(228), '%2/text.txt', 'user');
  S := 'old';
  GetPCharFromFile(S, '%2/text.txt', '');
  Writeln(F, 'read ', Length(S), ' ', S);
  try
    GetPCharFromFile(S, '%2/missing.txt', '');
    Writeln(F, 'missing read');
  except
    Writeln(F, 'missing ', ExceptionMessage);
  end;
  try
    SetFileFromPChar('x', '%2/no folder/text.txt', '');
    Writeln(F, 'written');
  except
    Writeln(F, 'unwritten ', ExceptionMessage);
  end;
  Writeln(F, 'kept ', S);
  CloseFile(F);
end;
)")
                                                                          .arg(out, dir)
                                                                          .toUtf8());
    const QStringList lines = host_scripts::RunMainAndReadLines(script, out);
    // An error's message comes after its class, on a line of its own.
    ASSERT_EQ(lines.size(), 6) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("read 9 one two \u00e4"));
    EXPECT_EQ(lines[1], QStringLiteral("missing Exception"));
    EXPECT_EQ(lines[2], QStringLiteral("GetPCharFromFile cannot read the file \"%1/missing.txt\"").arg(dir));
    EXPECT_EQ(lines[3], QStringLiteral("unwritten Exception"));
    EXPECT_EQ(lines[4],
              QStringLiteral("SetFileFromPChar cannot write the file \"%1/no folder/text.txt\"").arg(dir));
    // A failed read leaves the variable as it was.
    EXPECT_EQ(lines[5], QStringLiteral("kept one two \u00e4"));
    EXPECT_EQ(testing_support::ReadFile(dir + QStringLiteral("/text.txt")),
              QStringLiteral("one two \u00e4").toUtf8());
}
