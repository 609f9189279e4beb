// Every name of ScriptPublishedNames.txt resolved by a script of each language the program's
// scripting plug-in runs, in the host's client: a DelphiScript, a VBScript and a JScript
// module of one script project each try every routine, constant, class, method and property
// of the list (a method or property on a control of its class on the module's form) and tell which ones the
// language could not find. A name is found when the language answers anything but its "no
// such name" (a method called with more arguments than it takes answers "wrong number",
// which finds it without running it; a routine is called with the list's arguments).
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace host_script_names {

struct TName {
    QString Kind, Name, Class;
    // What the lines of a run name it by.
    bool OnControl() const { return Kind == QLatin1String("method") || Kind == QLatin1String("property"); }
    QString Key() const { return OnControl() ? Class + u'.' + Name : Name; }
};

std::vector<TName> ReadNames() {
    const QString text = QString::fromUtf8(testing_support::ReadFile(
        QStringLiteral(RACKMERE_SOURCE_DIR "/rackmere/tests/ScriptPublishedNames.txt")));
    std::vector<TName> names;
    for (const QString& line : text.split(u'\n')) {
        const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words[0].startsWith(u'#')) continue;
        names.push_back({words[0], words.value(1), words.value(2)});
    }
    return names;
}

// More arguments than any of the list's routines and methods takes.
constexpr int cExtraArguments = 9;

QString Args(const QString& ANil) {
    QStringList nils;
    for (int i = 0; i < cExtraArguments; ++i)
        nils << ANil;
    return nils.join(QStringLiteral(", "));
}

// A routine's arguments of the list in the language's spelling of nil.
QString RoutineArgs(const TName& AName, const QString& ANil) {
    QStringList args = AName.Class.split(u',', Qt::SkipEmptyParts);
    for (QString& a : args)
        if (a == QLatin1String("nil")) a = ANil;
    return args.join(QStringLiteral(", "));
}

QString DelphiModule(const std::vector<TName>& ANames) {
    QString body;
    for (const TName& n : ANames) {
        QString use;
        if (n.Kind == QLatin1String("method"))
            use = QStringLiteral("SweepPasForm.C_%1.%2(%3);").arg(n.Class, n.Name, Args(u"nil"_qs));
        else if (n.Kind == QLatin1String("property"))
            use = QStringLiteral("V := SweepPasForm.C_%1.%2;").arg(n.Class, n.Name);
        else if (n.Kind == QLatin1String("routine"))
            use = QStringLiteral("V := %1(%2);").arg(n.Name, RoutineArgs(n, u"nil"_qs));
        else
            use = QStringLiteral("V := %1;").arg(n.Name);
        body +=
            QStringLiteral("  M := '';\n  try\n    %1\n  except\n    M := ExceptionMessage;\n  end;\n"
                           "  if Pos('Undeclared identifier', M) > 0 then R := R + 'missing %2: ' + M + #10\n"
                           "  else R := R + 'ok %2' + #10;\n")
                .arg(use, n.Key());
    }
    return QStringLiteral(
               "procedure Main;\nvar R, M, V, O;\nbegin\n  R := '';\n%1  ShowInfo(R, 'pas');\nend;\n")
        .arg(body);
}

QString VbModule(const std::vector<TName>& ANames) {
    QString body;
    for (const TName& n : ANames) {
        QString use;
        if (n.Kind == QLatin1String("method"))
            use = QStringLiteral("SweepVbsForm.C_%1.%2 %3\r\n  missing = Err.Number = 438")
                      .arg(n.Class, n.Name, Args(u"Nothing"_qs));
        else if (n.Kind == QLatin1String("property"))
            use = QStringLiteral("x = SweepVbsForm.C_%1.%2\r\n  missing = Err.Number = 438")
                      .arg(n.Class, n.Name);
        else if (n.Kind == QLatin1String("routine"))
            // A routine nothing defines is a type mismatch that names it.
            use = QStringLiteral(
                      "%1 %2\r\n  missing = Err.Number = 13 And InStr(Err.Description, \"'%1'\") > 0")
                      .arg(n.Name, RoutineArgs(n, u"Nothing"_qs));
        else
            use = QStringLiteral("missing = IsEmpty(%1)").arg(n.Name);
        body +=
            QStringLiteral("  Err.Clear\r\n  missing = False\r\n  %1\r\n"
                           "  If missing Then r = r & \"missing %2: \" & Err.Description & vbLf Else r = r "
                           "& \"ok %2\" & vbLf\r\n")
                .arg(use, n.Key());
    }
    return QStringLiteral(
               "Sub Main\r\n  On Error Resume Next\r\n  r = \"\"\r\n%1  ShowInfo r, \"vbs\"\r\nEnd Sub\r\n")
        .arg(body);
}

QString JsModule(const std::vector<TName>& ANames) {
    QString body;
    for (const TName& n : ANames) {
        QString use;
        if (n.Kind == QLatin1String("method"))
            use = QStringLiteral("SweepJsForm.C_%1.%2(%3);").arg(n.Class, n.Name, Args(u"null"_qs));
        else if (n.Kind == QLatin1String("property"))
            use = QStringLiteral("if (SweepJsForm.C_%1.%2 === undefined) missing = 'undefined';")
                      .arg(n.Class, n.Name);
        else if (n.Kind == QLatin1String("routine"))
            use = QStringLiteral("if (typeof %1 === 'undefined') missing = 'undefined'; else %1(%2);")
                      .arg(n.Name, RoutineArgs(n, u"null"_qs));
        else
            use = QStringLiteral("if (typeof %1 === 'undefined') missing = 'undefined';").arg(n.Name);
        body += QStringLiteral(
                    "  missing = '';\n  try { %1 } catch (e) {\n"
                    "    if (/not a function|is not defined|doesn't support/.test(e.message)) missing = "
                    "e.message;\n  }\n"
                    "  r += missing ? 'missing %2: ' + missing + '\\n' : 'ok %2\\n';\n")
                    .arg(use, n.Key());
    }
    return QStringLiteral("function Main() {\n  var r = '', missing;\n%1  ShowInfo(r, 'js');\n}\n").arg(body);
}

// The form of a module: one control of each class whose methods the list names, named
// "C_" and its class.
QString FormOf(const QString& AModule, const std::vector<TName>& ANames) {
    QString controls;
    QStringList classes;
    for (const TName& n : ANames)
        if (n.OnControl() && !classes.contains(n.Class)) {
            classes << n.Class;
            controls += QStringLiteral("  object C_%1: %1\n    Left = 0\n    Top = 0\n    Width = 100\n"
                                       "    Height = 60\n  end\n")
                            .arg(n.Class);
        }
    return QStringLiteral("object %1Form: T%1Form\n  Left = 0\n  Top = 0\n  Width = 400\n  Height = 300\n"
                          "  Caption = 'Sweep'\n%2end\n")
        .arg(AModule, controls);
}

} // namespace host_script_names

using namespace host_script_names;

TEST(HostScriptNames, EveryPublishedNameOfTheListResolvesInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const std::vector<TName> names = ReadNames();
    ASSERT_FALSE(names.empty());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("names"));
    const QString pas = Write(dir + QStringLiteral("/SweepPas.pas"), DelphiModule(names));
    const QString vbs = Write(dir + QStringLiteral("/SweepVbs.vbs"), VbModule(names));
    const QString js = Write(dir + QStringLiteral("/SweepJs.js"), JsModule(names));
    for (const char* module : {"SweepPas", "SweepVbs", "SweepJs"})
        Write(dir + u'/' + QLatin1String(module) + QStringLiteral(".dfm"),
              FormOf(QLatin1String(module), names));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Sweep.prjscr"), {pas, vbs, js});
    for (const char* module : {"SweepPas", "SweepVbs", "SweepJs"}) {
        SCOPED_TRACE(module);
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(QLatin1String(module)));
        const QStringList shown = boxes.Take();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        const QStringList lines = shown[0].split(u'\n', Qt::SkipEmptyParts);
        const QStringList missing = lines.filter(QRegularExpression(QStringLiteral("^missing ")));
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
        QStringList unanswered;
        for (const TName& n : names)
            if (!lines.contains(u"ok "_qs + n.Key()) &&
                !missing.filter(u"missing "_qs + n.Key() + u':').size())
                unanswered << n.Key();
        EXPECT_TRUE(unanswered.isEmpty()) << "no answer for " << unanswered.join(u' ').toStdString();
    }
}

// The terminal's published methods do their work: text put on the screen comes back as its
// lines, a transmitted character reaches the script's OnTransmitChar and is echoed, Clear
// empties the screen; its caret style and colours are the script's to set.
TEST(HostScriptNames, AScriptFeedsTheTerminalAndReadsItsLines) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("terminal"));
    const QString unit = Write(dir + QStringLiteral("/Term.pas"), QStringLiteral(R"(var Sent;
procedure TermFormTTransmitChar(Sender, AChar);
begin
  Sent := Sent + AChar;
end;

procedure Main;
var L, R;
begin
  Sent := '';
  L := TStringList.Create;
  TermForm.T.PutString('AB' + #13 + 'C', False);
  TermForm.T.GetLines(L);
  R := IntToStr(L.Count) + ' ' + L.Strings[0] + ' ' + L.Strings[1];
  TermForm.T.PutChar('x', True);
  TermForm.T.DoTransmitChar('y');
  TermForm.T.GetLines(L);
  R := R + ' ' + L.Strings[L.Count - 1] + ' sent ' + Sent;
  TermForm.T.Clear;
  TermForm.T.GetLines(L);
  R := R + ' cleared ' + IntToStr(L.Count) + ' ' + IntToStr(csBlock) + ' ' + IntToStr(cDefaultTerminalTxColor);
  TermForm.T.CaretStyle := csWindows;
  TermForm.T.RxColor := $FF0000;
  TermForm.T.DisplayStyle := dsBlue;
  R := R + ' look ' + IntToStr(TermForm.T.CaretStyle) + ' ' + IntToStr(TermForm.T.RxColor) + ' ' +
       IntToStr(TermForm.T.TxColor) + ' ' + IntToStr(TermForm.T.Options) + ' ' + IntToStr(TermForm.T.DisplayStyle);
  ShowInfo(R, 'term');
end;
)"));
    Write(dir + QStringLiteral("/Term.dfm"),
          QStringLiteral("object TermForm: TTermForm\n  Left = 0\n  Top = 0\n"
                         "  Width = 400\n  Height = 300\n  Caption = 'Term'\n"
                         "  object T: TInstrumentTerminal\n    Left = 0\n"
                         "    Top = 0\n    Width = 300\n    Height = 200\n"
                         "    OnTransmitChar = TermFormTTransmitChar\n  end\nend\n"));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Term.prjscr"), {unit});
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Term>Main"));
    // "x" is sent and echoed on the line after "C"; "y" is only handed over.
    EXPECT_EQ(boxes.Take().join(u'|').toStdString(),
              "2 AB C Cx sent xy cleared 0 2 32768 look 1 16711680 32768 1 6");
}
