// Every name of ScriptPublishedNames.txt resolved by a script of each language the program's
// scripting plug-in runs, in the host's client: a DelphiScript, a VBScript and a JScript
// module of one script project each try every routine, constant, class and method of the
// list and tell which ones the language could not find. A name is found when the language
// answers anything but its "no such name" (a routine called with more arguments than it
// takes answers "wrong number", which finds it without running it).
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
    QString Key() const { return Class.isEmpty() ? Name : Class + u'.' + Name; }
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

QString DelphiModule(const std::vector<TName>& ANames) {
    QString body;
    for (const TName& n : ANames) {
        QString use;
        if (n.Kind == QLatin1String("method"))
            use = QStringLiteral("O := %1.Create(nil); O.%2(%3);").arg(n.Class, n.Name, Args(u"nil"_qs));
        else if (n.Kind == QLatin1String("routine"))
            use = QStringLiteral("V := %1(%2);").arg(n.Name, Args(u"nil"_qs));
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
            use = QStringLiteral("Set o = %1.Create(Nothing)\r\n  o.%2 %3\r\n  missing = Err.Number = 438")
                      .arg(n.Class, n.Name, Args(u"Nothing"_qs));
        else if (n.Kind == QLatin1String("routine"))
            use = QStringLiteral("%1 %2\r\n  missing = Err.Number = 438").arg(n.Name, Args(u"Nothing"_qs));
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
            use = QStringLiteral("var o = %1.Create(null); o.%2(%3);").arg(n.Class, n.Name, Args(u"null"_qs));
        else if (n.Kind == QLatin1String("routine"))
            use = QStringLiteral("if (typeof %1 === 'undefined') missing = 'undefined'; else %1(%2);")
                      .arg(n.Name, Args(u"null"_qs));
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
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Sweep.prjscr"), {pas, vbs, js});
    for (const char* module : {"SweepPas", "SweepVbs", "SweepJs"}) {
        SCOPED_TRACE(module);
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(QLatin1String(module)));
        const QStringList shown = boxes.Take();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        const QStringList lines = shown[0].split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^missing "))), QStringList());
        for (const TName& n : names)
            EXPECT_TRUE(lines.contains(u"ok "_qs + n.Key())) << n.Key().toStdString();
    }
}
