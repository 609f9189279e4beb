// KiCad's design rule check of a real board in the running program: a script runs the board's
// batch rule check and the board view's menu entry runs it again; the violations of KiCad's
// report go to the Messages panel, one each, after a summary, they match the report KiCad
// wrote, and the view marks them; the script's analysis of every net finds each in one piece,
// as KiCad's check finds nothing unconnected. A report over the board's own file or in a folder that does not
// exist is refused with the reason. Run in a child process, so that the host's modules are loaded by this run
// alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_pcb_rule_check {

const char* const cCheckScript = R"(procedure AnalyzeNets(Board);
var It, Net;
begin
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eNetObject));
  Net := It.FirstPCBObject;
  while Net <> nil do
  begin
    Board.AnalyzeNet(Net);
    Net := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
end;

function Described(P);
begin
  if P = nil then Result := '-'
  else if P.ObjectId = eComponentObject then Result := 'Footprint ' + P.SourceDesignator
  else if P.InNet then Result := IntToStr(P.ObjectId) + ' [' + P.Net.Name + ']'
  else Result := IntToStr(P.ObjectId);
end;

// The check's violations as the board's objects: KiCad's check, the rule, the objects.
procedure WalkViolations(F, Board);
var It, V, R;
begin
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eViolationObject));
  V := It.FirstPCBObject;
  while V <> nil do
  begin
    R := '-';
    if V.Rule <> nil then R := V.Rule.Name;
    Writeln(F, 'violation ', V.ObjectId = eViolationObject, '|', V.Name, '|', R, '|', Described(V.Primitive1), '|',
            Described(V.Primitive2), '|', V.Description);
    V := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
end;

procedure Act(Board, O, What);
begin
  if What = 'over the board' then Board.RunBatchDesignRuleCheck('%2', eDRC_Text, False, False);
  if What = 'no folder' then Board.RunBatchDesignRuleCheck('nowhere/report.rpt', eDRC_Text, False, False);
end;

procedure Main;
var F, Board;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Board := PCBServer.GetPCBBoardByPath('%2');
  Board.RunBatchDesignRuleCheck('checked.rpt', eDRC_Text, True, False);
  Writeln(F, 'checked');
  WalkViolations(F, Board);
  Attempt(F, Board, nil, 'over the board');
  Attempt(F, Board, nil, 'no folder');
  // Each net's pieces, which KiCad's check counts as unconnected items when there are several.
  AnalyzeNets(Board);
  CloseFile(F);
end;

// The board's first copper tracks taken off and saved; its nets analysed and checked again.
procedure Cut;
var Board, It, T, I;
begin
  Board := PCBServer.GetPCBBoardByPath('%2');
  It := Board.BoardIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eTrackObject));
  It.AddFilter_Method(eProcessFree);
  T := It.FirstPCBObject;
  I := 0;
  while (T <> nil) and (I < 12) do
  begin
    if T.InNet then
    begin
      Board.RemovePCBObject(T);
      I := I + 1;
    end;
    T := It.NextPCBObject;
  end;
  Board.BoardIterator_Destroy(It);
  ResetParameters;
  AddStringParameter('ObjectKind', 'DocumentList');
  AddStringParameter('Document1', '%2');
  RunProcess('Atlasdesk:SaveObject');
  Board := PCBServer.GetPCBBoardByPath('%2');
  AnalyzeNets(Board);
  Board.RunBatchDesignRuleCheck('cut.rpt', eDRC_Text, False, False);
end;
)";

// The Messages panel's lines about the document, each "<class> <text>".
QStringList MessagesOf(const QString& ADocument) {
    QStringList said;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    for (int32_t i = 0; messages && i < messages->MessagesCount(); ++i)
        if (const InterfacePtr<IMessageItem> item = messages->Messages(i);
            item && item->GetDocument() == ADocument)
            said << item->GetMsgClass() + u' ' + item->GetText();
    return said;
}

// What KiCad's report says, read here on its own: the three counts, and each violation's
// first line ("[code]: text") with its severity.
struct TReport {
    int Counts[3] = {-1, -1, -1};
    QStringList Violations;
    QStringList Severities;
};

TReport ReadReport(const QString& APath) {
    TReport report;
    static const QRegularExpression header(QStringLiteral(R"(^\*\* Found (\d+) )"));
    int section = 0;
    for (const QString& line : QString::fromUtf8(testing_support::ReadFile(APath)).split(u'\n')) {
        if (const QRegularExpressionMatch m = header.match(line); m.hasMatch() && section < 3)
            report.Counts[section++] = m.captured(1).toInt();
        else if (line.startsWith(u'['))
            report.Violations << line;
        else if (line.contains(QLatin1String("; Severity: ")))
            report.Severities << line.section(QStringLiteral("; Severity: "), 1).trimmed();
    }
    return report;
}

QWidget* BoardView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("PcbBoardView") && widget->isVisible()) return widget;
    return nullptr;
}

TEST(HostPCBRuleCheckChild, DISABLED_KiCadsRuleCheckOfARealBoardShowsItsViolations) {
    const QString corpus = host_driver::KicadCorpusFolder();
    if (corpus.isEmpty()) GTEST_SKIP() << "the shared corpus of KiCad designs is not here";
    const QString dir = testing_support::MakeTempDir(QStringLiteral("pcb rule check"));
    for (const char* file : {"main.kicad_pcb", "main.kicad_pro"})
        ASSERT_TRUE(QFile::copy(corpus + QStringLiteral("/scan2000/") + QLatin1String(file),
                                dir + u'/' + QLatin1String(file)));
    const QString board = dir + QStringLiteral("/main.kicad_pcb");
    QFile(board).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString out = dir + QStringLiteral("/out.txt");
    const QString script = testing_support::WriteFile(
        dir + QStringLiteral("/Check.pas"),
        QString::fromLatin1(host_driver::WithAttempt(cCheckScript)).arg(out, board).toUtf8());
    QStringList shown, said, nets, cutNets;
    int cutApart = 0;
    {
        host_driver::TWorkspaceHost host({board});
        host_driver::TShownDialogs dialogs;
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
        // The report asked to be shown is open in the program.
        EXPECT_TRUE(Client()->GetDocumentByPath(dir + QStringLiteral("/checked.rpt")));
        // The check's messages, and then the nets' analyses.
        for (const QString& line : MessagesOf(board))
            (line.contains(u"] Net "_qs) ? nets : said) << line;
        if (!QFileInfo::exists(dir + QStringLiteral("/checked.rpt")) &&
            said.join(u'\n').contains(u"pcbnew"_qs))
            GTEST_SKIP() << "KiCad's pcbnew module is not here: " << said.join(u'\n').toStdString();
        // The board view's own entry checks the board again, its report beside the board.
        QWidget* view = BoardView();
        ASSERT_NE(view, nullptr);
        QContextMenuEvent event(QContextMenuEvent::Mouse, view->rect().center(),
                                view->mapToGlobal(view->rect().center()));
        QApplication::sendEvent(view, &event);
        QMenu* menu = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("Menu_Layers") && window->isVisible())
                menu = qobject_cast<QMenu*>(window);
        ASSERT_NE(menu, nullptr);
        QAction* check = menu->findChild<QAction*>(QStringLiteral("Action_DesignRuleCheck"));
        ASSERT_NE(check, nullptr);
        check->trigger();
        menu->close();
        // The view marks where each violation is.
        EXPECT_EQ(view->property("Violations").toInt(), 318);
        SaveScreenshot(*view, QStringLiteral("pcb_rule_check_violations"));
        const QStringList again = MessagesOf(board).mid(said.size() + nets.size());
        ASSERT_FALSE(again.isEmpty());
        EXPECT_EQ(
            again.front().toStdString(),
            QStringLiteral("[Info] Design rule check of main.kicad_pcb: 318 violations, 0 unconnected items, "
                           "0 footprint errors (KiCad's report %1/main-drc.rpt)")
                .arg(dir)
                .toStdString());
        EXPECT_EQ(again.size(), said.size());
        // Tracks taken off split some nets: the pieces the analysis finds are the unconnected
        // items KiCad's check of the saved board finds.
        const qsizetype before = MessagesOf(board).size();
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Cut").arg(script));
        static const QRegularExpression pieces(QStringLiteral("in (\\d+) pieces not joined"));
        for (const QString& line : MessagesOf(board).mid(before))
            if (const QRegularExpressionMatch m = pieces.match(line); m.hasMatch()) {
                cutApart += m.captured(1).toInt() - 1;
                cutNets << line;
            }
        shown = dialogs.Shown;
    }
    QStringList lines = QString::fromUtf8(testing_support::ReadFile(out)).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    QStringList violations;
    for (qsizetype i = 0; i < lines.size();)
        if (lines[i].startsWith(u"violation "_qs))
            violations << lines.takeAt(i).mid(10);
        else
            ++i;
    const QString refused =
        QStringLiteral(" refused: EScriptStatusError\nCall failed with status 0x8000FFFF: ");
    EXPECT_EQ(
        lines.join(u'\n').toStdString(),
        (u"checked\nover the board"_qs + refused +
         u"The design rule check's report is not written over main.kicad_pcb: name a report file of its own\n"
         u"no folder"_qs +
         refused + u"The folder of the design rule check's report "_qs + dir +
         u"/nowhere/report.rpt does not exist"_qs)
            .toStdString());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    // The messages say what KiCad's report says: its counts, and each violation in its order
    // with its severity.
    const TReport report = ReadReport(dir + QStringLiteral("/checked.rpt"));
    ASSERT_EQ(report.Counts[0], 318) << "KiCad's own check of the board found another count";
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(
        said.front().toStdString(),
        QStringLiteral("[Info] Design rule check of main.kicad_pcb: 318 violations, 0 unconnected items, "
                       "0 footprint errors (KiCad's report %1/checked.rpt)")
            .arg(dir)
            .toStdString());
    ASSERT_EQ(said.size(), 1 + report.Violations.size());
    ASSERT_EQ(report.Severities.size(), report.Violations.size());
    QStringList wrong;
    for (qsizetype i = 0; i < report.Violations.size(); ++i) {
        // "[code]: text" is "text [code]..." in the panel.
        const QString code = report.Violations[i].section(u']', 0, 0).mid(1);
        const QString text = report.Violations[i].section(QStringLiteral("]: "), 1).trimmed();
        const QString expected =
            (report.Severities[i] == QLatin1String("warning") ? u"[Warning] "_qs : u"[Error] "_qs) + text +
            QStringLiteral(" [") + code + u']';
        if (!said[i + 1].startsWith(expected)) wrong << said[i + 1] + QStringLiteral(" / ") + expected;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    // A script walks the same violations as the board's objects, in the report's order: each
    // with KiCad's check, the board's rule it names, and the objects the report places.
    ASSERT_EQ(violations.size(), report.Violations.size()) << violations.mid(0, 3).join(u'\n').toStdString();
    QStringList unlike;
    for (qsizetype i = 0; i < violations.size(); ++i) {
        const QStringList f = violations[i].split(u'|');
        const QString code = report.Violations[i].section(u']', 0, 0).mid(1);
        // The panel's line of the violation ends with the objects as the description does.
        const qsizetype at = said[i + 1].indexOf(u'[' + code + u']');
        const qsizetype colon = said[i + 1].indexOf(u": "_qs, at);
        const QString objects = colon < 0 ? QString() : said[i + 1].mid(colon + 2);
        if (f.size() < 6 || f[0] != u"True"_qs || f[1] != code || !f[5].endsWith(objects))
            unlike << violations[i];
    }
    EXPECT_TRUE(unlike.isEmpty()) << unlike.mid(0, 5).join(u'\n').toStdString();
    // Each footprint, track, via or pad the report places is the violation's object: the
    // footprint of that reference, the copper on that net.
    static const QRegularExpression itemOf(QStringLiteral(R"(^(Footprint (\S+)|(Track|Via|Pad)\b[^\[]*(\[[^\]]*\])).* at \()"));
    QStringList unplaced;
    int placed = 0;
    for (const QString& v : violations) {
        const QStringList f = v.split(u'|');
        if (f.size() < 6) continue;
        const QStringList items = f[5].section(QStringLiteral(": "), 1).split(QStringLiteral("; "));
        for (int k = 0; k < 2 && k < items.size(); ++k) {
            const QRegularExpressionMatch m = itemOf.match(items[k]);
            if (!m.hasMatch()) continue;
            const bool found = m.captured(2).isEmpty() ? f[3 + k].endsWith(u' ' + m.captured(4))
                                                       : f[3 + k] == u"Footprint "_qs + m.captured(2);
            if (found)
                ++placed;
            else
                unplaced << v;
        }
    }
    EXPECT_GT(placed, 0);
    EXPECT_TRUE(unplaced.isEmpty()) << unplaced.size() << "\n" << unplaced.mid(0, 5).join(u'\n').toStdString();
    // The footprints a violation names are its objects.
    EXPECT_TRUE(violations.contains(
        u"True|courtyards_overlap|-|Footprint U19|Footprint U17|Courtyards overlap: Footprint U19 at (99.06, "
        u"73.66) mm; Footprint U17 at (104.14, 73.66) mm"_qs))
        << violations.mid(0, 5).join(u'\n').toStdString();
    // Every net is one piece, as KiCad's check finds no unconnected item.
    EXPECT_EQ(report.Counts[1], 0);
    // One analysis for each net KiCad's own view of the board counts.
    const QJsonObject counts =
        QJsonDocument::fromJson(testing_support::ReadFile(corpus + u"/scan2000/kicad-view.json"_qs))
            .object()
            .value(u"counts"_qs)
            .toObject();
    EXPECT_EQ(nets.size(), counts.value(u"nets"_qs).toInt(-1));
    EXPECT_EQ(nets.filter(u"all connected"_qs).size(), nets.size()) << nets.join(u'\n').toStdString();
    const TReport cut = ReadReport(dir + QStringLiteral("/cut.rpt"));
    EXPECT_GT(cut.Counts[1], 0);
    QStringList cutNames;
    for (const QString& line : cutNets)
        cutNames << line.section(u':', 0, 0) +
                        line.section(QStringLiteral(" pieces"), 0, 0).section(u':', -1);
    EXPECT_EQ(cutApart, cut.Counts[1])
        << cutNames.join(u'\n').toStdString() << "\n"
        << testing_support::ReadFile(dir + QStringLiteral("/cut.rpt"))
               .mid(testing_support::ReadFile(dir + QStringLiteral("/cut.rpt")).indexOf("unconnected pads"))
               .toStdString();
    // Where each object stands, as KiCad says it.
    EXPECT_TRUE(
        said.contains(u"[Error] Courtyards overlap [courtyards_overlap]: Footprint U19 at (99.06, 73.66) mm; "
                      u"Footprint U17 at (104.14, 73.66) mm"_qs))
        << said.mid(0, 4).join(u'\n').toStdString();
}

TEST(HostPCBRuleCheckRun, KiCadsRuleCheckOfARealBoardInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostPCBRuleCheckChild.DISABLED_KiCadsRuleCheckOfARealBoardShowsItsViolations"_qs, QString());
}

} // namespace host_pcb_rule_check
