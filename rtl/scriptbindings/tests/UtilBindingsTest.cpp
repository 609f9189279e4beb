// The utility unit as scripts reach it: the registry holds every routine of its list with
// the kind and parameter count listed, its records, classes, event type, constants and the
// variable; the conformance script calls all of them in the command-line runner; an
// address a script makes up is refused at its line.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/Rt_Util.h"
#include "testing/TestSupport.h"

using namespace script_bindings;

namespace {

const QString cUtilFixtures = QStringLiteral(SCRIPTBINDINGS_FIXTURES_DIR);

struct TListedRoutine {
    QString Name;
    int32_t Kind;
    int32_t Arity;
};

// UtilBindings.txt: one routine a line, "name kind arity"; "#" lines are comments.
std::vector<TListedRoutine> ListedRoutines() {
    QFile file(cUtilFixtures + u"/UtilBindings.txt"_qs);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    std::vector<TListedRoutine> routines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(fields.size(), 3) << line.toStdString();
        if (fields.size() == 3) routines.push_back({fields[0], fields[1].toInt(), fields[2].toInt()});
    }
    return routines;
}

QString UtilConformanceScript() {
    return cUtilFixtures + u"/UtilConformance.pas"_qs;
}

TEST(UtilBindings, TheRegistryHoldsEveryListedRoutineWithItsKindAndArity) {
    RegisterScriptBindings();
    const std::vector<TListedRoutine> routines = ListedRoutines();
    EXPECT_EQ(routines.size(), 404u);
    for (const TListedRoutine& r : routines) {
        SCOPED_TRACE(r.Name.toStdString());
        const TMethodInfo* entry = FindMethod(nullptr, r.Name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Kind(), r.Kind);
        if (r.Kind != mkVariadic) {
            EXPECT_EQ(entry->ParamCount(), r.Arity);
            continue;
        }
        // A routine whose trailing parameters may be left out names the most it takes.
        QString args;
        for (int32_t k = 0; k <= r.Arity; ++k)
            args += (k ? u", "_qs : QString()) + u"''"_qs;
        const TScriptRun run = RunScript(u"begin "_qs + r.Name + u"("_qs + args + u") end."_qs);
        EXPECT_TRUE(run.Error.contains(u"to %1 arguments, %2 given"_qs.arg(r.Arity).arg(r.Arity + 1)))
            << run.Error.toStdString();
    }
}

TEST(UtilBindings, RecordsClassesEventTypeConstantsAndTheVariableAreRegistered) {
    const TBindingUnitLists& lists = RegisterScriptBindings();
    const TBindingList* records = lists.Find(u"RT_Util_imp.Records"_qs);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->size(), 2u);
    for (const char16_t* record : {u"TDate", u"TTime"})
        EXPECT_NE(FindMethod(nullptr, QString::fromUtf16(record)), nullptr);

    const TClass manager = FindClassByName(u"TActelInstallManager"_qs);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(FindMethod(manager, u"Create"_qs), nullptr);
    EXPECT_EQ(FindMethod(manager, u"Create"_qs)->Kind(), mkConstructor);
    EXPECT_EQ(FindMethod(manager, u"Create"_qs)->ParamCount(), 1);
    ASSERT_NE(FindMethod(manager, u"FindFullPath"_qs), nullptr);
    EXPECT_EQ(FindMethod(manager, u"FindFullPath"_qs)->Kind(), mkMethod);
    EXPECT_EQ(FindMethod(manager, u"FindFullPath"_qs)->ParamCount(), 0);
    EXPECT_NE(FindClassByName(u"TNonRefCountedInterfacedObject"_qs), nullptr);

    const TEventInfo* stream = FindEventType(u"TStreamProc"_qs);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Params->ParamCount(), 1);
    EXPECT_EQ(stream->Params->Params()[0].TypeName, u"TStream"_qs);

    const TBindingList* constants = lists.Find(u"RT_Util_imp.Constants"_qs);
    ASSERT_NE(constants, nullptr);
    EXPECT_EQ(constants->size(), 64u);
    // The workspace unit publishes TBusKind and the schematic unit DigitSet and Numbers
    // before this unit, so theirs stand; every other name is this unit's.
    EXPECT_EQ(std::count(constants->begin(), constants->end(), nullptr), 6);
    for (const char16_t* shared : {u"eBusKindUndefined", u"eBusKindLowValueFirst", u"eBusKindHighValueFirst",
                                   u"eBusKindGeneric", u"DigitSet", u"Numbers"})
        EXPECT_NE(FindConstant(QString::fromUtf16(shared)), nullptr);
    const TBindingList* variables = lists.Find(u"RT_Util_imp.Variables"_qs);
    ASSERT_NE(variables, nullptr);
    EXPECT_EQ(variables->size(), 1u);

    // What a script writes into CurrentLineNumber the runtime sees, and back.
    const TScriptRun run = RunScript(u"begin CurrentLineNumber := 42; Write(CurrentLineNumber) end."_qs);
    EXPECT_EQ(run.Output, u"42"_qs) << run.Error.toStdString();
    EXPECT_EQ(CurrentLineNumber, 42);
    CurrentLineNumber = 7;
    EXPECT_EQ(RunScript(u"begin Write(CurrentLineNumber) end."_qs).Output, u"7"_qs);
}

// The script calls every routine of the list (each named in it), checks the results it can
// know, and ends the process with the exit code it gives TerminateWithExitCode.
TEST(UtilBindings, TheConformanceScriptCallsEveryRoutineInTheCommandLineRunner) {
    QFile source(UtilConformanceScript());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(source.readAll());
    for (const TListedRoutine& r : ListedRoutines())
        EXPECT_TRUE(text.contains(QRegularExpression(u"\\b%1\\("_qs.arg(r.Name))) ||
                    text.contains(QRegularExpression(u"\\b%1;"_qs.arg(r.Name))))
            << r.Name.toStdString() << " is not called";

    const QString dir = testing_support::MakeTempDir(u"util"_qs);
    QProcess runner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"UTIL_DIR"_qs, dir);
    env.remove(u"UTIL_HOST"_qs);
    runner.setProcessEnvironment(env);
    runner.setWorkingDirectory(dir);
    runner.start(testing_support::BinDir() + u"/RunDelphiScript"_qs, {UtilConformanceScript()});
    ASSERT_TRUE(runner.waitForFinished(120000));
    const QString output = QString::fromUtf8(runner.readAllStandardOutput());
    const QString errors = QString::fromUtf8(runner.readAllStandardError());
    EXPECT_EQ(runner.exitCode(), 3) << errors.toStdString();
    EXPECT_FALSE(output.contains(u"FAIL"_qs)) << output.toStdString();
    const QRegularExpressionMatch summary =
        QRegularExpression(u"calls (\\d+) checks (\\d+) failures 0\\n"_qs).match(output);
    ASSERT_TRUE(summary.hasMatch()) << output.right(400).toStdString() << errors.toStdString();
    EXPECT_EQ(summary.captured(1).toInt(), 403);
    EXPECT_GT(summary.captured(2).toInt(), 100);
    // The same lines in the file the script writes.
    QFile result(dir + u"/result.txt"_qs);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()).trimmed(), summary.captured(0).trimmed());
}

// A number no routine gave out, where an address is expected, is a script error at its
// line; the run stops there with the output so far.
TEST(UtilBindings, AMadeUpAddressIsAScriptErrorAtItsLine) {
    const struct {
        const char* Statement;
        const char* Message;
    } cases[] = {
        {"PointerToObject(77777)", "Unknown handle 77777"},
        {"HexPtr(65537 + 500000)", "Unknown handle 565537"},
        {"GetModuleUsage(42)", "Unknown handle 42"},
        {"ChangeBitmapColor(GetClientModuleHandle, 0, 1)", "stands for a pointer, not a bitmap"},
        {"DrawColor(GetClientModuleHandle, Rect(0, 0, 1, 1), 0)",
         "stands for a pointer, not a device context"},
        {"ConvertPCharToString(GetClientModuleHandle, S)", "stands for a pointer, not a text buffer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Statement);
        const TProcessRun run = RunInOwnProcess(QByteArray("var S;\nbegin\n  Writeln('before');\n  ") +
                                                c.Statement + ";\nend.\n");
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Output, "before\n");
        EXPECT_NE(run.Error.find(c.Message), std::string::npos) << run.Error;
        EXPECT_NE(run.Error.find("Error at Line: 4 "), std::string::npos) << run.Error;
    }
}

} // namespace
