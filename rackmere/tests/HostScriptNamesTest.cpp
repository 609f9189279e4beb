// Every name of ScriptPublishedNames.txt, and every routine, constant, variable and class of
// the scripting plug-in's name index, resolved by a script of each language the program's
// scripting plug-in runs, in the host's client: a DelphiScript, a VBScript and a JScript
// module of one script project each try every name (a method or property on a control of its
// class on the module's form) and tell which ones the language could not find. A name is
// found when the language answers anything but its "no such name" (a method called with more
// arguments than it takes answers "wrong number", which finds it without running it; a
// routine of the list is called with the list's arguments).
#include <gtest/gtest.h>

#include <map>

#include <QRegularExpression>
#include <QSet>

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
            // A routine nothing defines is a type mismatch that names it; a class's
            // constructor ("TGraphGrid.Create") one that names its class.
            use = QStringLiteral(
                      "%1 %2\r\n  missing = Err.Number = 13 And InStr(Err.Description, \"'%3'\") > 0")
                      .arg(n.Name, RoutineArgs(n, u"Nothing"_qs), n.Name.section(u'.', 0, 0));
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
// "C_" and its class. A class followed by a path ("TInstrumentGraph.Grid") names a part of
// that control: the control is of the class before the first dot.
QString FormOf(const QString& AModule, const std::vector<TName>& ANames) {
    QString controls;
    QStringList classes;
    for (const TName& n : ANames) {
        const QString cls = n.Class.section(u'.', 0, 0);
        if (n.OnControl() && !classes.contains(cls)) {
            classes << cls;
            controls += QStringLiteral("  object C_%1: %1\n    Left = 0\n    Top = 0\n    Width = 100\n"
                                       "    Height = 60\n  end\n")
                            .arg(cls);
        }
    }
    return QStringLiteral("object %1Form: T%1Form\n  Left = 0\n  Top = 0\n  Width = 400\n  Height = 300\n"
                          "  Caption = 'Sweep'\n%2end\n")
        .arg(AModule, controls);
}

// Runs the names in a script project of one module per language and gives, per language,
// the names it could not find and those it gave no answer for.
// AReserved: the words a language keeps as its own, which no script of it can use as a plain
// name (by module: "SweepPas", "SweepVbs", "SweepJs").
QStringList SweepInEachLanguage(const std::vector<TName>& ANames, const QString& ADirName,
                                const std::map<QString, QStringList>& AReserved = {}) {
    const QString dir = testing_support::MakeTempDir(ADirName);
    std::map<QString, std::vector<TName>> byModule;
    for (const char* module : {"SweepPas", "SweepVbs", "SweepJs"}) {
        const auto reserved = AReserved.find(QLatin1String(module));
        std::vector<TName>& names = byModule[QLatin1String(module)];
        for (const TName& n : ANames)
            if (reserved == AReserved.end() || !reserved->second.contains(n.Name, Qt::CaseInsensitive))
                names.push_back(n);
        Write(dir + u'/' + QLatin1String(module) + QStringLiteral(".dfm"),
              FormOf(QLatin1String(module), names));
    }
    const QString pas = Write(dir + QStringLiteral("/SweepPas.pas"), DelphiModule(byModule[u"SweepPas"_qs]));
    const QString vbs = Write(dir + QStringLiteral("/SweepVbs.vbs"), VbModule(byModule[u"SweepVbs"_qs]));
    const QString js = Write(dir + QStringLiteral("/SweepJs.js"), JsModule(byModule[u"SweepJs"_qs]));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Sweep.prjscr"), {pas, vbs, js});
    QStringList faults;
    for (const char* module : {"SweepPas", "SweepVbs", "SweepJs"}) {
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(QLatin1String(module)));
        const QStringList shown = boxes.Take();
        if (shown.size() != 1) {
            faults << QStringLiteral("%1: %2 boxes: %3")
                          .arg(QLatin1String(module))
                          .arg(shown.size())
                          .arg(shown.join(u'\n'));
            continue;
        }
        const QStringList lines = shown[0].split(u'\n', Qt::SkipEmptyParts);
        // A box that answers for no name tells why the module did not run.
        if (lines.filter(QRegularExpression(QStringLiteral("^(ok|missing) "))).isEmpty()) {
            faults << QLatin1String(module) + u": "_qs + shown[0];
            continue;
        }
        for (const QString& line : lines)
            if (line.startsWith(u"missing "_qs)) faults << QLatin1String(module) + u' ' + line;
        for (const TName& n : byModule[QLatin1String(module)])
            if (!lines.contains(u"ok "_qs + n.Key()) &&
                lines.filter(u"missing "_qs + n.Key() + u':').isEmpty())
                faults << QLatin1String(module) + u" no answer for "_qs + n.Key();
    }
    return faults;
}

} // namespace host_script_names

using namespace host_script_names;

TEST(HostScriptNames, EveryPublishedNameOfTheListResolvesInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const std::vector<TName> names = ReadNames();
    ASSERT_FALSE(names.empty());
    const QStringList faults = SweepInEachLanguage(names, QStringLiteral("names"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Every routine, constant, variable and class the scripting plug-in publishes, as the build
// lists them in the plug-in's name index (in capitals: the languages find names in any case),
// resolved in each language. A routine is called with more arguments than any takes, so it
// answers "wrong number" without running.
TEST(HostScriptNames, EveryNameThePlugInPublishesResolvesInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString index =
        QString::fromUtf8(testing_support::ReadFile(QStringLiteral(RACKMERE_QUILLRUN_INDEX)));
    static const QRegularExpression key(QStringLiteral(R"re(^\s*"([GKVC]):([A-Z_][A-Z0-9_]*)",$)re"),
                                        QRegularExpression::MultilineOption);
    std::vector<TName> names;
    QSet<QString> seen;
    const QString nils = QStringList(cExtraArguments, QStringLiteral("nil")).join(u',');
    for (auto it = key.globalMatch(index); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2);
        // A record's wrapper class is the bindings' own, not a name scripts use.
        if (name.startsWith(u"__"_qs) || seen.contains(name)) continue;
        seen.insert(name);
        const QChar kind = m.captured(1)[0];
        if (kind == u'G')
            names.push_back({QStringLiteral("routine"), name, nils});
        else
            names.push_back(
                {kind == u'C' ? QStringLiteral("class") : QStringLiteral("constant"), name, QString()});
    }
    ASSERT_FALSE(names.empty()) << "the plug-in's name index lists what its units publish";
    const std::map<QString, QStringList> reserved = {
        {u"SweepPas"_qs, {u"REGISTER"_qs}},
    };
    const QStringList faults = SweepInEachLanguage(names, QStringLiteral("all names"), reserved);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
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

// Routines of the workspace, client and vendor-flow units answer in a script: a variant's
// graphics named in any case, no parameter value of a nil variant, no font update of nil, a
// device reset or a flash erase without a driver or a channel that does nothing and says so,
// the Quartus line macros filled in without a project or device, and the workspace's sets in
// their sizes (the 98 error kinds in 13 bytes, the highest in the first); the client's and a
// server module's properties, an indexed one by a module's name among them.
TEST(HostScriptNames, WorkspaceClientAndVendorRoutinesAnswerInAScript) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("routines"));
    const QString unit = Write(dir + QStringLiteral("/Routines.pas"), QStringLiteral(R"(procedure Main;
var V, R, S;
begin
  V := 'old';
  R := IntToStr(GetVariantGraphicsFromString('gray BOX', 0)) + ' ' +
       IntToStr(GetVariantGraphicsFromString('Red Cross', 1)) + ' ' +
       IntToStr(GetVariantGraphicsFromString('other', 1)) + ' ' +
       BoolToStr(GetVariantParameterValue(nil, 'Value', V), True) + ' [' + V + ']';
  R := R + ' ' + BoolToStr(ClientAPI_UpdateFont(nil), True);
  ClientAPI_SetErrorInfo('message', 'report', 0);
  R := R + ' ' + BoolToStr(MAX_ResetDevice(nil, 'EPM', nil, 0), True) + ' ' +
       BoolToStr(MAX2_ResetDevice(nil, 'EPM', nil, 0), True) + ' ' + BoolToStr(XilinxFPGA_ResetFlash(nil), True);
  R := R + ' ' + Altera_ReplaceLine('  flow .ReplaceEnablePLDFlow [.ReplaceUserID] ', nil, nil, nil, True);
  R := R + ' sets ' + IntToStr(cDocumentSystemParameters) + ' ' + IntToStr(cAnyCompilationStage) + ' ' +
       IntToStr(cAnyErrorLevel);
  S := cAnyErrorKind;
  R := R + ' ' + IntToStr(Length(S)) + ' ' + IntToStr(Ord(S[1])) + ' ' + IntToStr(Ord(S[13]));
  ShowInfo(R, 'routines');
  V := Client.ServerModuleByName['Quillrun'];
  ShowInfo(V.ModuleName + ' ' + IntToStr(V.DocumentCount) + ' ' + BoolToStr(Client.Count > 0, True) + ' ' +
           BoolToStr(Client.CurrentView = nil, True) + ' ' + BoolToStr(V.Client.ServerModuleByName['Nothing'] = nil, True),
           'properties');
end;
)"));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Routines.prjscr"), {unit});
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Routines>Main"));
    EXPECT_EQ(boxes.Take().join(u'|').toStdString(), "1 0 1 False [] False False False False flow 1 [] sets "
                                                     "1140850687 3 15 13 3 255|Quillrun 0 True True True");
}
