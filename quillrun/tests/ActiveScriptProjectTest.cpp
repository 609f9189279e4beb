// The VBScript and JScript project kinds run by the scripting-system object: one project
// of units of both languages, the start procedure with its parameters, the units calling one
// another by unit name, run-time errors reported at their line, the kinds without an engine,
// and a stop that ends an endless loop. Scripts report through ShowInfo boxes (answered OK).
#include <gtest/gtest.h>

#include "rtl/binding/Rt_Dialogs.h"

#include "quillrun/ActiveScriptProject.h"
#include "quillrun/Debugger.h"
#include "quillrun/RunProcesses.h"
#include "quillrun/tests/ScriptRunFixture.h"
#include "rtl/scriptbindings/ScriptBindings.h"

using namespace quillrun;

namespace {

class ActiveScriptProject : public quillrun_tests::TScriptRunFixture {
protected:
    void SetUp() override {
        TScriptRunFixture::SetUp();
        script_bindings::RegisterScriptBindings();
        Project = Dir.filePath(u"Scripts.prjscr"_qs);
        UnitA =
            Write(u"A.vbs"_qs,
                  "Sub Main(X, Y)\n  ShowInfo \"vbs \" & X & \"|\" & Y & \"|\" & B.Twice(X), \"A\"\nEnd Sub\n"
                  "Sub Spin\n  Do\n    ShowInfo \"tick\", \"A\"\n  Loop\nEnd Sub\n"
                  "Sub Broken\n  z = 0\n  ShowInfo 1 / z, \"A\"\nEnd Sub\n");
        UnitB = Write(u"B.js"_qs, "function Twice(x) { return x + x; }\n"
                                  "function Go(p) { ShowInfo('js ' + p + ' ' + A.UCaseOf('k'), 'B'); }\n"
                                  "function Spin() { for (;;) { ShowInfo('tick', 'B'); } }\n");
        Write(u"C.pas"_qs, "procedure P;\nbegin\nend;\n");
        Workspace->AddProject(Project, {UnitA, UnitB, Dir.filePath(u"C.pas"_qs)});
    }
    QString Project, UnitA, UnitB;
};

TEST_F(ActiveScriptProject, AProjectOfBothLanguagesRunsWithItsParameters) {
    // VBScript's start procedure calls a routine of the JScript unit by its unit name.
    CommandRunScript(Face(), u"ProcName=A>Main|Param1=ab|Param2=c"_qs);
    EXPECT_EQ(Messages(), QStringList{u"vbs ab|c|abab"_qs});
    EXPECT_FALSE(Quillrun->Running());
    Answers.Asked.clear();
    Write(u"A.vbs"_qs, "Function UCaseOf(s)\n  UCaseOf = UCase(s)\nEnd Function\n");
    CommandRunScript(Face(), u"ProcName=B>Go|Param1=p"_qs);
    EXPECT_EQ(Messages(), QStringList{u"js p K"_qs});
}

TEST_F(ActiveScriptProject, KindsAcceptTheirFilesOnly) {
    InterfacePtr<TVBScriptProject> project(new TVBScriptProject);
    EXPECT_TRUE(project->CanRunFile(u"/s/X.JS"_qs));
    EXPECT_TRUE(project->CanRunFile(u"/s/x.vbs"_qs));
    EXPECT_FALSE(project->CanRunFile(u"/s/X.pas"_qs));
    EXPECT_FALSE(project->CanRunFile(u"/s/X.vbe"_qs));
}

TEST_F(ActiveScriptProject, RunTimeErrorIsReportedAtItsLine) {
    Host.Client.EditScriptAvailable = false;
    CommandRunScript(Face(), u"ProcName=A>Broken"_qs);
    ASSERT_EQ(Messages().size(), 1) << Messages().join(u'\n').toStdString();
    EXPECT_TRUE(Messages()[0].contains(u"Division by zero"_qs)) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(u"at Line: 11"_qs)) << Messages()[0].toStdString();
    EXPECT_FALSE(Quillrun->Running());
}

TEST_F(ActiveScriptProject, StopEndsAnEndlessLoopInEachLanguage) {
    for (const char* unit : {"A", "B"}) {
        SCOPED_TRACE(unit);
        // The user stops the run while the loop's third box shows.
        int boxes = 0;
        const TDialogHook previous = SetDialogHook([&](TDialogRequest&) {
            if (++boxes == 3) Quillrun->Debugger()->Stop();
            return int32_t{mrOk};
        });
        CommandRunScript(Face(), u"ProcName=%1>Spin"_qs.arg(QLatin1String(unit)));
        SetDialogHook(previous);
        EXPECT_EQ(boxes, 3);
        EXPECT_FALSE(Quillrun->Running());
    }
}

TEST_F(ActiveScriptProject, FilesWithoutAnEngineRunNothing) {
    for (const char* ext : {".vbe", ".jse", ".py", ".pl"}) {
        SCOPED_TRACE(ext);
        Answers.Asked.clear();
        const QString file = Write(u"S"_qs + QLatin1String(ext), "ShowInfo \"ran\"\n");
        CommandRunScriptFile(Face(), u"FileName=%1"_qs.arg(file));
        EXPECT_EQ(Messages(), QStringList{u"Scripting engine can't be started"_qs});
        EXPECT_FALSE(Quillrun->Running());
    }
}

} // namespace
