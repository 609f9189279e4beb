// Cases of a few statements of one script language each, run by the running program with
// documents open: each leaves a value in V, and the run shows "name=value" for each, or
// "name!" and the error, in one box captioned by its language; the cases' values are
// compared with what was shown.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_script_edges {

struct TEdge {
    const char* Name;
    const char* Statements; // leave the value to show in V
    const char* Shown;      // "value", or "!" and the start of the error's text
};

inline QString DelphiScript(const std::vector<TEdge>& AEdges) {
    QString body;
    for (const TEdge& e : AEdges)
        body += QStringLiteral("  V := '';\n  try\n    %1\n    R := R + '%2=' + VarToStr(V) + #10;\n"
                               "  except\n    R := R + '%2!' + StringReplace(StringReplace(ExceptionMessage, "
                               "#13, '', [rfReplaceAll]), #10, ' ', [rfReplaceAll]) + #10;\n  end;\n")
                    .arg(QString::fromUtf8(e.Statements), QLatin1String(e.Name));
    return QStringLiteral("procedure Main;\nvar R, V, L, M, S, O, I, F;\nbegin\n  R := '';\n%1"
                          "  ShowInfo(R, 'pas');\nend;\n")
        .arg(body);
}

inline QString VbScript(const std::vector<TEdge>& AEdges) {
    QString body;
    for (const TEdge& e : AEdges)
        body +=
            QStringLiteral("  Err.Clear\r\n  V = \"\"\r\n  %1\r\n"
                           "  If Err.Number <> 0 Then r = r & \"%2!\" & Err.Description & vbLf Else r = r & "
                           "\"%2=\" & V & vbLf\r\n")
                .arg(QString::fromUtf8(e.Statements).replace(u'\n', QStringLiteral("\r\n  ")),
                     QLatin1String(e.Name));
    return QStringLiteral(
               "Sub Main\r\n  On Error Resume Next\r\n  r = \"\"\r\n%1  ShowInfo r, \"vbs\"\r\nEnd Sub\r\n")
        .arg(body);
}

inline QString JScript(const std::vector<TEdge>& AEdges) {
    QString body;
    for (const TEdge& e : AEdges)
        body += QStringLiteral("  V = '';\n  try {\n    %1\n    r += '%2=' + V + '\\n';\n"
                               "  } catch (e) { r += '%2!' + e.message + '\\n'; }\n")
                    .arg(QString::fromUtf8(e.Statements), QLatin1String(e.Name));
    return QStringLiteral(
               "function Main() {\n  var r = '', V, L, M, S, O, I, F;\n%1  ShowInfo(r, 'js');\n}\n")
        .arg(body);
}

// Runs the cases of each language in the program with ADocuments open and compares what each
// shows with the cases' values.
inline void ExpectEdges(const QStringList& ADocuments, const std::vector<TEdge>& APas,
                        const std::vector<TEdge>& AVbs, const std::vector<TEdge>& AJs) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("binding edges"));
    host_driver::TWorkspaceHost host(ADocuments);
    host_driver::TShownDialogs dialogs;
    struct TRun {
        const char* File;
        const char* Caption;
        QString Text;
        const std::vector<TEdge>* Edges;
    };
    const TRun runs[] = {{"Edges.pas", "pas", DelphiScript(APas), &APas},
                         {"Edges.vbs", "vbs", VbScript(AVbs), &AVbs},
                         {"Edges.js", "js", JScript(AJs), &AJs}};
    for (const TRun& run : runs) {
        if (run.Edges->empty()) continue;
        SCOPED_TRACE(run.File);
        const QString file =
            testing_support::WriteFile(dir + u'/' + QLatin1String(run.File), run.Text.toUtf8());
        dialogs.Shown.clear();
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(file));
        const QString prefix = QLatin1String(run.Caption) + QStringLiteral(": ");
        ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.Shown.join(u'\n').toStdString();
        ASSERT_TRUE(dialogs.Shown[0].startsWith(prefix)) << dialogs.Shown[0].toStdString();
        const QStringList lines = dialogs.Shown[0].mid(prefix.size()).split(u'\n', Qt::SkipEmptyParts);
        QStringList wrong;
        for (const TEdge& e : *run.Edges) {
            const QString name = QLatin1String(e.Name);
            QString got;
            for (const QString& line : lines)
                if (line.startsWith(name + u'=') || line.startsWith(name + u'!')) got = line.mid(name.size());
            const QString want = QString::fromUtf8(e.Shown);
            const bool ok = want.startsWith(u'!') ? got.startsWith(want) : got == u'=' + want;
            if (!ok) wrong << QStringLiteral("%1: %2, wanted %3").arg(name, got, want);
        }
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    }
}

} // namespace host_script_edges
