// The scripter: choosing the runner, preparing and recompiling, error routing with the
// "Continue execution?" box, silent runs, shared unit scripters, syntax checks and user
// functions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCDelphiRunner.h"

namespace {

// Answers every dialog with the given result and keeps what it was asked.
class TDialogAnswer {
public:
    explicit TDialogAnswer(int32_t answer) {
        FPrevious = SetDialogHook([this, answer](TDialogRequest& request) {
            Requests.push_back(request);
            return answer;
        });
    }
    ~TDialogAnswer() { SetDialogHook(FPrevious); }
    std::vector<TDialogRequest> Requests;

private:
    TDialogHook FPrevious;
};

void WriteFile(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

class DCScripter : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDelphiScript();
        RegisterStandardComponents();
    }
};

TEST_F(DCScripter, RunnerChoiceErrors) {
    struct TCase {
        QString Language;
        QString ScriptFile;
        QString Message;
    };
    const TCase cases[] = {
        {{}, {}, u"Scripting Language is not specified"_qs},
        {u"Klingon"_qs, {}, u"No Script Runner registered for Klingon language"_qs},
        {{}, u"notes.txt"_qs, u"No Script Runner registered for txt file type"_qs},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message.toStdString());
        TDCScripter scripter;
        scripter.Language = c.Language;
        scripter.SetScriptFile(c.ScriptFile);
        try {
            scripter.GetRunnerClass();
            ADD_FAILURE() << "no error";
        } catch (const EScripterError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // With a handler the configuration error reaches it, without a place.
        if (c.Language.isEmpty() && c.ScriptFile.isEmpty()) continue;
        QString seen;
        int32_t line = 0, charNo = 0;
        scripter.OnError = [&](TDCScripter*, const TExcepInfo& info, int32_t ch, int32_t ln, bool& handled) {
            seen = info.Description;
            line = ln;
            charNo = ch;
            handled = true;
        };
        EXPECT_THROW(scripter.GetRunnerClass(), EScripterAbort);
        EXPECT_EQ(seen, c.Message);
        EXPECT_EQ(line, -1);
        EXPECT_EQ(charNo, -1);
    }
}

TEST_F(DCScripter, RunnerByExtensionAndLanguage) {
    TDCScripter byFile;
    byFile.SetScriptFile(u"unit.PAS"_qs);
    EXPECT_EQ(byFile.GetRunnerClass(), &TDelphiRunner_Class);
    TDCScripter byLanguage;
    byLanguage.Language = u"DelphiScript"_qs;
    EXPECT_EQ(byLanguage.GetRunnerClass(), &TDelphiRunner_Class);
}

TEST_F(DCScripter, RecompilesAfterAChange) {
    TDCScripter scripter;
    scripter.Language = u"DelphiScript"_qs;
    scripter.SetScriptText(u"function F: Integer;\nbegin\n  Result := 1;\nend;\nbegin\nend."_qs);
    EXPECT_EQ(scripter.CallProcedure(u"F"_qs).AsInteger(), 1);
    TScriptRunner* first = scripter.GetScriptRunner();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(scripter.Modified());
    QStringList lines = scripter.Script();
    lines[2] = u"  Result := 2;"_qs;
    scripter.SetScript(lines);
    EXPECT_TRUE(scripter.Modified());
    EXPECT_EQ(scripter.CallProcedure(u"F"_qs).AsInteger(), 2);
    EXPECT_FALSE(scripter.Modified());
    EXPECT_EQ(std::count(TDCScripter::PreparedScripters().begin(), TDCScripter::PreparedScripters().end(),
                         &scripter),
              1);
    scripter.ResetRun();
    EXPECT_EQ(scripter.GetScriptRunner(), nullptr);
    EXPECT_EQ(std::count(TDCScripter::PreparedScripters().begin(), TDCScripter::PreparedScripters().end(),
                         &scripter),
              0);
}

TEST_F(DCScripter, ErrorTextAndContinueAnsweredCancel) {
    TDCScripter scripter;
    scripter.SetScriptFile(u"F"_qs);
    TDialogAnswer cancel(mrCancel);
    int32_t broadcasts = 0;
    TExcepInfo info;
    info.Source = u"S"_qs;
    info.Description = u"D"_qs;
    bool cont = true;
    scripter.HandleScriptError(info, 9, 4, cont);
    (void)broadcasts;
    EXPECT_FALSE(cont);
    EXPECT_TRUE(scripter.Terminated());
    ASSERT_EQ(cancel.Requests.size(), 1u);
    EXPECT_EQ(cancel.Requests[0].Msg,
              u"S\r\nD\r\nFile : F\r\n at Line:5, Char:10. \r\n\r\nContinue execution?"_qs);
    EXPECT_EQ(cancel.Requests[0].Kind, mtError);
    EXPECT_TRUE(cancel.Requests[0].Buttons.Contains(mbOK));
    EXPECT_TRUE(cancel.Requests[0].Buttons.Contains(mbCancel));
}

TEST_F(DCScripter, RunErrorAskedThenNextCallClearsTheStop) {
    TDCScripter scripter;
    scripter.Language = u"DelphiScript"_qs;
    scripter.SetScriptText(
        u"var Done;\nprocedure P;\nbegin\n  NoSuchRoutine(1);\n  Done := 1;\nend;\n"
        u"function GetDone: Integer;\nbegin\n  Result := Done;\nend;\nbegin\n  Done := 0;\nend."_qs);
    {
        TDialogAnswer cancel(mrCancel);
        scripter.CallProcedure(u"P"_qs);
        ASSERT_EQ(cancel.Requests.size(), 1u);
        EXPECT_TRUE(cancel.Requests[0].Msg.startsWith(
            u"Undeclared identifier: NoSuchRoutine\r\n at Line:4, Char:"_qs))
            << cancel.Requests[0].Msg.toStdString();
        EXPECT_TRUE(cancel.Requests[0].Msg.endsWith(u". \r\n\r\nContinue execution?"_qs));
        EXPECT_TRUE(scripter.Terminated());
    }
    {
        TDialogAnswer ok(mrOk);
        scripter.CallProcedure(u"GetDone"_qs);
        EXPECT_FALSE(scripter.Terminated());
        // OK goes on with the next statement.
        scripter.CallProcedure(u"P"_qs);
        EXPECT_EQ(ok.Requests.size(), 1u);
        EXPECT_EQ(scripter.CallProcedure(u"GetDone"_qs).AsInteger(), 1);
    }
}

TEST_F(DCScripter, SilentRunShowsNothingAndGoesOn) {
    TDCScripter scripter;
    scripter.Language = u"DelphiScript"_qs;
    scripter.SilentRun = true;
    scripter.SetScriptText(
        u"var Done;\nprocedure P;\nbegin\n  NoSuchRoutine(1);\n  Done := 7;\nend;\nbegin\nend."_qs);
    TDialogAnswer answer(mrCancel);
    scripter.CallProcedure(u"P"_qs);
    EXPECT_TRUE(answer.Requests.empty());
    EXPECT_FALSE(scripter.Terminated());
    EXPECT_EQ(
        scripter.GetScriptRunner()->GetDispatch()
            ? CallByName(*scripter.GetScriptRunner()->GetDispatch(), u"Done"_qs, DISPATCH_PROPERTYGET, {})
                  .AsInteger()
            : 0,
        7);
}

TEST_F(DCScripter, UseExceptionsRaisesTheFormattedError) {
    TDCScripter scripter;
    scripter.Language = u"DelphiScript"_qs;
    scripter.UseExceptions = true;
    scripter.SetScriptText(u"procedure P;\nbegin\n  NoSuchRoutine(1);\nend;\nbegin\nend."_qs);
    TDialogAnswer answer(mrOk);
    try {
        scripter.CallProcedure(u"P"_qs);
        ADD_FAILURE() << "no error";
    } catch (const EScripterError& e) {
        EXPECT_TRUE(e.Message().contains(u"NoSuchRoutine"_qs)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u" at Line:3, Char:"_qs)) << e.Message().toStdString();
    }
    EXPECT_TRUE(answer.Requests.empty());
}

TEST_F(DCScripter, CompileErrorGoesToOnErrorAndLeavesNoRunState) {
    TDCScripter scripter;
    scripter.Language = u"DelphiScript"_qs;
    scripter.SetScriptText(u"begin\n  x := ;\nend."_qs);
    int32_t line = 0;
    QString text;
    scripter.OnError = [&](TDCScripter*, const TExcepInfo& info, int32_t, int32_t ln, bool& handled) {
        line = ln;
        text = info.Description;
        handled = false;
    };
    EXPECT_FALSE(scripter.CheckPrepared());
    EXPECT_EQ(scripter.GetScriptRunner(), nullptr);
    EXPECT_EQ(line, 2);
    EXPECT_FALSE(text.isEmpty());
}

TEST_F(DCScripter, CheckSyntaxGivesOneBasedPlaceAndKeepsTheRun) {
    TDCScripter scripter;
    scripter.Language = u"DelphiScript"_qs;
    scripter.SetScriptText(u"begin\nend."_qs);
    ASSERT_TRUE(scripter.CheckPrepared());
    TScriptRunner* prepared = scripter.GetScriptRunner();
    int32_t line = 0, charNo = 0;
    QString message;
    EXPECT_TRUE(scripter.CheckSyntax(line, charNo, false, message));
    scripter.SetScriptText(u"begin\n  x := 1;\n  y := ;\nend."_qs);
    EXPECT_FALSE(scripter.CheckSyntax(line, charNo, false, message));
    EXPECT_EQ(line, 3);
    // The place just behind the token that is wrong, as the compiler reports it.
    EXPECT_EQ(charNo, 8);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(scripter.GetScriptRunner(), prepared);
}

TEST_F(DCScripter, UnitsOfOneProjectShareAScripter) {
    QTemporaryDir dir;
    WriteFile(dir.filePath(u"A.pas"_qs),
              u"uses C;\nfunction Go: Integer;\nbegin\n  Result := Twice(21);\nend;\nbegin\nend."_qs);
    WriteFile(dir.filePath(u"B.pas"_qs), u"uses C;\nbegin\nend."_qs);
    WriteFile(dir.filePath(u"C.pas"_qs),
              u"function Twice(X): Integer;\nbegin\n  Result := X * 2;\nend;\nbegin\nend."_qs);
    auto a = std::make_unique<TDCScripter>();
    auto b = std::make_unique<TDCScripter>();
    a->SetRootScripter(a.get());
    b->SetRootScripter(a.get());
    a->SetScriptFile(dir.filePath(u"A.pas"_qs));
    b->SetScriptFile(dir.filePath(u"B.pas"_qs));
    EXPECT_EQ(a->CallProcedure(u"Go"_qs).AsInteger(), 42);
    ASSERT_TRUE(b->CheckPrepared());
    ASSERT_EQ(a->UsedUnits().size(), 1u);
    ASSERT_EQ(b->UsedUnits().size(), 1u);
    TDCScripter* c = a->UsedUnits()[0];
    EXPECT_EQ(b->UsedUnits()[0], c);
    EXPECT_EQ(c->UseCount(), 2);
    EXPECT_EQ(c->UnitName(), u"C"_qs);
    a->ResetRun();
    EXPECT_EQ(c->UseCount(), 1);
    EXPECT_NE(std::find(TDCScripter::PreparedScripters().begin(), TDCScripter::PreparedScripters().end(), c),
              TDCScripter::PreparedScripters().end());
    b.reset();
    EXPECT_EQ(std::find(TDCScripter::PreparedScripters().begin(), TDCScripter::PreparedScripters().end(), c),
              TDCScripter::PreparedScripters().end());
}

TEST_F(DCScripter, SuppliedUnitScripterIsNeverFreedByItsUser) {
    TDCScripter supplied;
    supplied.Language = u"DelphiScript"_qs;
    supplied.SetScriptText(u"function Three: Integer;\nbegin\n  Result := 3;\nend;\nbegin\nend."_qs);
    {
        TDCScripter user;
        user.Language = u"DelphiScript"_qs;
        user.SetScriptText(
            u"uses Lib;\nfunction Go: Integer;\nbegin\n  Result := Three;\nend;\nbegin\nend."_qs);
        user.OnGetUnitScripter = [&](TDCScripter*, const QString& name, TDCScripter*& s) {
            if (name == u"Lib"_qs) s = &supplied;
        };
        EXPECT_EQ(user.CallProcedure(u"Go"_qs).AsInteger(), 3);
        EXPECT_TRUE(user.UsedUnits().empty());
    }
    EXPECT_EQ(supplied.UseCount(), 1);
    EXPECT_NE(supplied.GetScriptRunner(), nullptr);
}

TEST_F(DCScripter, UserVariablesReachTheHost) {
    TDCScripter scripter;
    scripter.Language = u"DelphiScript"_qs;
    TScriptValue stored(int64_t{5});
    scripter.OnGetUserVarID = [](const QString& name, int32_t& id) {
        if (name.compare(u"Level"_qs, Qt::CaseInsensitive) == 0) id = 77;
    };
    scripter.OnGetUserVar = [&](const QString&, int32_t id, TScriptValue& value) {
        EXPECT_EQ(id, 77);
        value = stored;
    };
    scripter.OnSetUserVar = [&](const QString&, int32_t, const TScriptValue& value) { stored = value; };
    scripter.SetScriptText(
        u"function Bump: Integer;\nbegin\n  Level := Level + 1;\n  Result := Level;\nend;\nbegin\nend."_qs);
    EXPECT_EQ(scripter.CallProcedure(u"Bump"_qs).AsInteger(), 6);
    EXPECT_EQ(stored.AsInteger(), 6);
    EXPECT_EQ(scripter.GetUserVarIndex(u"LEVEL"_qs), 0);
    EXPECT_EQ(scripter.GetUserVarIndex(u"Other"_qs), -1);
}

TEST_F(DCScripter, UserFunctionKinds) {
    QWidget* host = static_cast<QWidget*>(CreateComponent(&TForm_Class, nullptr, nullptr)->Object());
    std::unique_ptr<QWidget> owner(host);
    host->setObjectName(u"Form1"_qs);
    struct TCase {
        uint8_t Kind;
        const char* Call;
        const char* Seen;
        const char* Result;
    };
    // The routine answers 1 (a text for kind 18, nothing for kind 16); the kind converts.
    const TCase cases[] = {
        {0, "UF", "", "1"},
        {1, "UF('a', 'b')", "s:a|s:b", "True"},
        {2, "UF('a', 2)", "s:a|s:2", "True"},
        {3, "UF(2)", "r:2", "1"},
        {4, "UF(1, 2.5)", "r:1|r:2.5", "True"},
        {5, "UF(1, 2, 3, 4)", "r:1|r:2|r:3|r:4", "True"},
        {6, "UF('7')", "i:7", "1"},
        {7, "UF(1, 'x', True)", "i:1|s:x|b:True", "True"},
        {8, "UF(1, 'x', 'y', False)", "i:1|s:x|s:y|b:False", "True"},
        {9, "UF('x', 1)", "s:x|b:True", "True"},
        {10, "UF('x', 'y', 0)", "s:x|s:y|b:False", "True"},
        {11, "UF(3, 'x')", "i:3|s:x", "True"},
        {12, "UF(3, 'x', 'y')", "i:3|s:x|s:y", "True"},
        {13, "UF(3)", "v:3", "1"},
        {14, "UF(3, 'x')", "v:3|v:x", "1"},
        {15, "UF(3, 'x', 4.5)", "v:3|v:x|v:4.5", "1"},
        {16, "UF", "", "Null"},
        {17, "UF(Form1)", "o:Form1", "1"},
        {18, "UF(5)", "s:5", "text"},
        {19, "UF(Form1, 'x')", "o:Form1|s:x", "True"},
        {20, "UF(Form1, 'x', 'y')", "o:Form1|s:x|s:y", "True"},
        {21, "UF(Form1, 'x', 1)", "o:Form1|s:x|b:True", "True"},
        {22, "UF(Form1, 'x', 'y', True)", "o:Form1|s:x|s:y|b:True", "True"},
        {30, "UF(1, 'x')", "v:1|v:x", "1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TDCScripter scripter;
        scripter.Language = u"DelphiScript"_qs;
        scripter.UserFunctionsEnabled = true;
        scripter.SetModule(host);
        QStringList seen;
        scripter.AddUserFunction(
            u"UF"_qs, u"Tests"_qs, 2,
            [&, kind = c.Kind](uint32_t data, std::vector<TScriptValue>& args) {
                EXPECT_EQ(data, 99u);
                for (const TScriptValue& a : args) {
                    const TScriptValue& v = a.Deref();
                    QString tag = u"v"_qs;
                    if (kind < 23) {
                        switch (v.Kind()) {
                        case TScriptValue::vkText:
                            tag = u"s"_qs;
                            break;
                        case TScriptValue::vkReal:
                            tag = u"r"_qs;
                            break;
                        case TScriptValue::vkInteger:
                            tag = u"i"_qs;
                            break;
                        case TScriptValue::vkBoolean:
                            tag = u"b"_qs;
                            break;
                        case TScriptValue::vkObject:
                            tag = u"o"_qs;
                            break;
                        default:
                            break;
                        }
                        if (kind >= 13 && kind <= 15) tag = u"v"_qs;
                    }
                    const QString value =
                        v.Kind() == TScriptValue::vkObject    ? VariantToObject(v)->ScriptName()
                        : v.Kind() == TScriptValue::vkBoolean ? (v.AsBoolean() ? u"True"_qs : u"False"_qs)
                                                              : v.AsText();
                    seen.append(tag + u':' + value);
                }
                if (kind == 16) return TScriptValue();
                if (kind == 18) return TScriptValue(u"text"_qs);
                return TScriptValue(int64_t{1});
            },
            99, c.Kind, u"a user function"_qs);
        scripter.SetScriptText(
            QStringLiteral("function Go: Variant;\nbegin\n  Result := %1;\nend;\nbegin\nend.")
                .arg(QLatin1String(c.Call)));
        const TScriptValue result = scripter.CallProcedure(u"Go"_qs);
        EXPECT_EQ(seen.join(u'|'), QLatin1String(c.Seen));
        const QString shown = result.IsNull() ? u"Null"_qs
                              : result.Kind() == TScriptValue::vkBoolean
                                  ? (result.AsBoolean() ? u"True"_qs : u"False"_qs)
                                  : result.AsText();
        EXPECT_EQ(shown, QLatin1String(c.Result));
    }
}

TEST_F(DCScripter, UserFunctionsNeedTheSwitchAndTheLastRegistrationWins) {
    TDCScripter scripter;
    scripter.Language = u"DelphiScript"_qs;
    scripter.AddUserFunction(u"Answer"_qs, {}, 0,
                             [](uint32_t, std::vector<TScriptValue>&) { return TScriptValue(int64_t{1}); }, 0,
                             0, {});
    EXPECT_EQ(scripter.IsUserFunction(u"Answer"_qs), nullptr);
    scripter.UserFunctionsEnabled = true;
    scripter.AddUserFunction(u"ANSWER"_qs, {}, 0,
                             [](uint32_t, std::vector<TScriptValue>&) { return TScriptValue(int64_t{2}); }, 0,
                             0, {});
    scripter.SetScriptText(u"function Go: Integer;\nbegin\n  Result := Answer;\nend;\nbegin\nend."_qs);
    EXPECT_EQ(scripter.CallProcedure(u"Go"_qs).AsInteger(), 2);
    EXPECT_EQ(UserFunctionArgCount(7, 0), 3);
    EXPECT_EQ(UserFunctionArgCount(16, 5), 0);
    EXPECT_EQ(UserFunctionArgCount(200, 5), 5);
}

TEST_F(DCScripter, ConstantsAndSuffixesOfTheHost) {
    TDCScripter scripter;
    scripter.Language = u"DelphiScript"_qs;
    scripter.ConstantResolver = [](TDCScripter*, const QString& name, TScriptValue& value) {
        if (name.compare(u"Gain"_qs, Qt::CaseInsensitive) != 0) return false;
        value = TScriptValue(int64_t{40});
        return true;
    };
    scripter.OnCheckConstantSuffix = [](TDCScripter*, const QString& suffix, double& value, bool& found) {
        if (suffix == u"k"_qs) {
            value *= 1000;
            found = true;
        }
    };
    scripter.SetScriptText(u"function Go: Variant;\nbegin\n  Result := Gain + 2k;\nend;\nbegin\nend."_qs);
    EXPECT_DOUBLE_EQ(scripter.CallProcedure(u"Go"_qs).AsReal(), 2040.0);
}

} // namespace

// A changed pure script is compiled again by the runner it has, and ends exactly as with a
// new runner: the same errors, no run state after a failed compile, and a new runner
// wherever the old one is held or was given names from outside.
TEST_F(DCScripter, ChangedPureScriptRecompilesAsANewRunnerWould) {
    auto pure = [](TDCScripter& s) {
        s.Language = u"DelphiScript"_qs;
        s.UseModule = false;
        s.PureRoutinesOnly = true;
    };
    auto call = [](TDCScripter& s, const QString& body) {
        s.SetScriptText(u"function F;\nbegin\n  Result := "_qs + body + u";\nend;"_qs);
        int32_t index = -1;
        return s.CallFunctionCached(u"F"_qs, index, true);
    };
    struct TSeen {
        int32_t Count = 0, Line = -1, Char = -1;
        QString Text;
    };
    auto watch = [](TDCScripter& s, TSeen& seen) {
        s.OnError = [&seen](TDCScripter*, const TExcepInfo& info, int32_t ch, int32_t ln, bool& handled) {
            ++seen.Count;
            seen.Line = ln;
            seen.Char = ch;
            seen.Text = info.Description;
            handled = false;
        };
    };
    TDCScripter scripter;
    pure(scripter);
    TSeen seen;
    watch(scripter, seen);
    EXPECT_EQ(call(scripter, u"1"_qs).AsInteger(), 1);
    TScriptRunner* first = scripter.GetScriptRunner();
    EXPECT_EQ(call(scripter, u"2 + 3"_qs).AsInteger(), 5);
    EXPECT_EQ(scripter.GetScriptRunner(), first);

    // A compile error: reported once, as a new scripter reports it, and no run state stays.
    TDCScripter fresh;
    pure(fresh);
    TSeen freshSeen;
    watch(fresh, freshSeen);
    EXPECT_THROW(call(fresh, u"(1 +"_qs), EScripterError);
    EXPECT_THROW(call(scripter, u"(1 +"_qs), EScripterError);
    EXPECT_EQ(seen.Count, 1);
    EXPECT_EQ(freshSeen.Count, 1);
    EXPECT_EQ(seen.Line, freshSeen.Line);
    EXPECT_EQ(seen.Char, freshSeen.Char);
    EXPECT_EQ(seen.Text, freshSeen.Text);
    EXPECT_EQ(scripter.GetScriptRunner(), nullptr);
    EXPECT_EQ(call(scripter, u"7"_qs).AsInteger(), 7);

    // Held from outside: the old runner goes and its dispatch answers no more.
    TScriptObjectPtr held = scripter.GetScriptRunner()->GetDispatch();
    EXPECT_NE(held->GetIDOfName(u"F"_qs), cUnknownDispID);
    EXPECT_EQ(call(scripter, u"8"_qs).AsInteger(), 8);
    EXPECT_EQ(held->GetIDOfName(u"F"_qs), cUnknownDispID);

    // A name added from outside is not carried into the next compile.
    scripter.GetScriptRunner()->AddNamedObject(u"Extra"_qs, true, NullWrapper());
    EXPECT_EQ(call(scripter, u"9"_qs).AsInteger(), 9);
    EXPECT_FALSE(scripter.GetScriptRunner()->HasNamedObject(u"Extra"_qs));
}
