/*
 * Runs KiCad's design rule check on the saved board file and turns its text report into violations
 * on the board, marks in its open view and lines in the Messages panel. RunRuleCheck drives it: it
 * shows the notes, deletes any old report, runs the script, reads the new report and hands it to
 * ReadRuleCheckReport. The parser throws unless the whole report adds up, and the board's stored
 * violations are replaced only after it returns, so a failed check leaves the earlier ones in
 * place. CheckedReportPath, RuleCheckScript and RuleCheckNotes produce values that fit
 * RunRuleCheck's path, script and note arguments.
 */
#include "editors/pcb/PcbRuleCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "editors/pcb/PcbBoard.h"
#include "editors/pcb/PcbnewScript.h"
#include "editors/pcb/PcbServer.h"
#include "editors/pcb/PcbView.h"
#include "editors/pcb/PcbWriteBack.h"
#include "platform/Exception.h"
#include "platform/Modules.h"
#include "platform/WholeFile.h"

namespace pcb_editor {

namespace {

// A check of a large board takes KiCad some seconds; one that runs for minutes has hung.
constexpr int cRuleCheckTimeoutMs = 300000;

void AddMessage(const QString& AClass, const QString& AText, const QString& ADocument) {
    ShowMessage(AClass, AText, ADocument, QStringLiteral("PCB Design Rule Check"));
}

// ASection indexes the table unchecked, so it must be 0 to 2. The count picks the form: (0, 1)
// gives "1 violation", (1, 0) gives "0 unconnected items".
QString SectionName(int ASection, int ACount) {
    static const char* const names[3][2] = {{"violation", "violations"},
                                            {"unconnected item", "unconnected items"},
                                            {"footprint error", "footprint errors"}};
    return QString::number(ACount) + u' ' + QLatin1String(names[ASection][ACount == 1 ? 0 : 1]);
}

} // namespace

// Reads the report line by line, with the current section and the last violation as its state: a
// header opens a section, a bracketed code starts a violation, and indented lines add to that
// violation. The result is returned only once every section is present and its count agrees.
TPcbRuleCheck ReadRuleCheckReport(const QByteArray& AReport, const QString& AReportPath) {
    static const QRegularExpression header(
        QStringLiteral(R"(^\*\* Found (\d+) (DRC violations|unconnected pads|Footprint errors) \*\*$)"));
    static const QRegularExpression violation(QStringLiteral(R"(^\[([A-Za-z0-9_]+)\]: (.*)$)"));
    static const QRegularExpression severity(QStringLiteral(R"(^\s+(.*); Severity: (\w+)\s*$)"));
    static const QRegularExpression item(QStringLiteral(R"(^\s+@\((-?[0-9.]+) mm, (-?[0-9.]+) mm\): (.*)$)"));
    TPcbRuleCheck check;
    check.ReportPath = AReportPath;
    const QString name = QFileInfo(AReportPath).fileName();
    // Always throws, so the code after a call to it may rely on the condition that was tested.
    const auto refuse = [&](int ALine, const QString& AWhy) {
        throw EFileError(QStringLiteral("%1 line %2: %3: it is no report of KiCad's design rule check")
                             .arg(name)
                             .arg(ALine)
                             .arg(AWhy));
    };
    const QStringList lines = QString::fromUtf8(AReport).split(u'\n');
    int section = -1, found[3] = {0, 0, 0}, headerLine[3] = {0, 0, 0};
    bool seen[3] = {false, false, false}, ended = false;
    for (int i = 0; i < lines.size(); ++i) {
        // The text is split at line feeds only, so a report with CRLF endings leaves a carriage
        // return that would stop the header pattern from matching.
        const QString line = lines[i].endsWith(u'\r') ? lines[i].chopped(1) : lines[i];
        if (line.trimmed().isEmpty() || ended) continue;
        if (const QRegularExpressionMatch m = header.match(line); m.hasMatch()) {
            const QString kind = m.captured(2);
            // The header pattern admits three names, so the first letter is enough: D is 0, u is
            // 1, and what remains is the footprint errors, 2.
            section = kind.startsWith(u'D') ? 0 : kind.startsWith(u'u') ? 1 : 2;
            if (seen[section]) refuse(i + 1, QStringLiteral("its section \"%1\" comes twice").arg(kind));
            seen[section] = true;
            headerLine[section] = i + 1;
            bool ok = false;
            // toInt fails on a number beyond the range of int; the digits themselves are assured
            // by the pattern.
            check.Counts[section] = m.captured(1).toInt(&ok);
            if (!ok) refuse(i + 1, QStringLiteral("the count %1 is too large").arg(m.captured(1)));
            continue;
        }
        if (line.startsWith(QLatin1String("** End of Report"))) {
            ended = true;
            continue;
        }
        // Section headers and the end line also start with two asterisks, so they must be tested
        // before this.
        if (line.startsWith(QLatin1String("**"))) {
            if (section < 0) continue; // the report's title and date
            refuse(i + 1, QStringLiteral("\"%1\" is none of its lines").arg(line.left(80)));
        }
        if (const QRegularExpressionMatch m = violation.match(line); m.hasMatch()) {
            if (section < 0) refuse(i + 1, QStringLiteral("a violation stands before every section"));
            TPcbViolation v;
            v.Section = section;
            v.Code = m.captured(1);
            v.Text = m.captured(2).trimmed();
            check.Violations.push_back(std::move(v));
            ++found[section];
            continue;
        }
        // Without this guard, back() on an empty list would be undefined behaviour.
        if (check.Violations.empty() || section < 0)
            refuse(i + 1, QStringLiteral("\"%1\" belongs to no violation").arg(line.left(80)));
        TPcbViolation& last = check.Violations.back();
        // Items are tried before severities because an item's description could itself end like a
        // severity line.
        if (const QRegularExpressionMatch m = item.match(line); m.hasMatch()) {
            last.Items.push_back(
                {QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()), m.captured(3)});
        } else if (const QRegularExpressionMatch s = severity.match(line); s.hasMatch()) {
            // "Rule: <rule>", or "Local override" for a check's severity set in the project.
            const QString rule = s.captured(1).trimmed();
            // Drops the six characters of "Rule: ", so "Rule: netclass 'Power'" is kept as
            // "netclass 'Power'", the form in which the board's rules are later looked up.
            if (rule.startsWith(QLatin1String("Rule: "))) last.Rule = rule.mid(6);
            last.Severity = s.captured(2);
        } else {
            refuse(i + 1,
                   QStringLiteral("\"%1\" is none of a violation's lines").arg(line.trimmed().left(80)));
        }
    }
    for (int s = 0; s < 3; ++s) {
        // A section with nothing in it must still have its header. The error points at the last
        // line: text ending in a line feed splits into one extra empty string, which is not
        // counted.
        if (!seen[s])
            refuse(int(lines.size() - (lines.last().isEmpty() ? 1 : 0)),
                   QStringLiteral("its section of %1 is missing").arg(SectionName(s, 2)));
        // A header that says 3 with two violations under it is refused at the header's line, which
        // catches a report cut short.
        if (found[s] != check.Counts[s])
            refuse(headerLine[s], QStringLiteral("it counts %1 but lists %2")
                                      .arg(SectionName(s, check.Counts[s]))
                                      .arg(found[s]));
    }
    return check;
}

// For /work/amp.v2.kicad_pcb an empty request gives /work/amp.v2-drc.rpt, since only the last
// suffix is dropped, and "out/../a.rpt" gives /work/a.rpt. An absolute request keeps its own
// folder.
QString CheckedReportPath(const QString& ABoardPath, const QString& ARequested) {
    const QFileInfo board(ABoardPath);
    const QString requested = ARequested.trimmed();
    const QString path =
        requested.isEmpty()
            ? board.absolutePath() + u'/' + board.completeBaseName() + QStringLiteral("-drc.rpt")
            : QDir::cleanPath(
                  QDir(board.absolutePath()).absoluteFilePath(QDir::fromNativeSeparators(requested)));
    const QFileInfo report(path);
    static const QStringList own = {QStringLiteral("kicad_pcb"), QStringLiteral("kicad_pro"),
                                    QStringLiteral("kicad_sch"), QStringLiteral("kicad_prl"),
                                    QStringLiteral("kicad_dru")};
    // RunRuleCheck deletes whatever stands at the report's path, so a design file named here would
    // be lost. The suffix test ignores case and covers such files of other boards too.
    if (report.absoluteFilePath() == board.absoluteFilePath() || own.contains(report.suffix().toLower()))
        throw EFileError(QStringLiteral("The design rule check's report is not written over %1: name a "
                                        "report file of its own")
                             .arg(report.fileName()));
    if (report.isDir())
        throw EFileError(
            QStringLiteral("%1 is a folder: name the design rule check's report file").arg(path));
    // The folder is not created here; it has to exist already.
    if (!report.dir().exists())
        throw EFileError(
            QStringLiteral("The folder of the design rule check's report %1 does not exist").arg(path));
    return report.absoluteFilePath();
}

QStringList RuleCheckNotes(const TPcbBoard& ABoard) {
    if (!HasScriptChanges(ABoard)) return {};
    return {QStringLiteral("The design rule check reads %1 as saved: what scripts changed since is not "
                           "checked until the board is saved")
                .arg(QFileInfo(ABoard.Path).fileName())};
}

QString RuleCheckScript() {
    // The function's own address identifies the module that contains it, so the script is found
    // beside that module even when the host program lies elsewhere.
    const QString library = GetModuleFileName(reinterpret_cast<const void*>(&RuleCheckScript));
    return QFileInfo(library).absolutePath() + QStringLiteral("/pcbnew_drc.py");
}

// AReportPath is not checked again here, and its file is deleted, so pass a path that
// CheckedReportPath returned.
TPcbRuleCheck RunRuleCheck(TPcbBoard& ABoard, const QString& AScript, const QString& AReportPath,
                           const QStringList& ANotes) {
    const QString name = QFileInfo(ABoard.Path).fileName();
    for (const QString& note : ANotes)
        AddMessage(QStringLiteral("[Warning]"), note, ABoard.Path);
    // With the old report gone, a run that writes nothing cannot be mistaken for one that found
    // the old violations.
    QFile::remove(AReportPath);
    const TPcbnewRun run = RunPcbnewScript(AScript, {ABoard.Path, AReportPath}, cRuleCheckTimeoutMs,
                                           QStringLiteral("The check"));
    QByteArray bytes;
    QString error = run.Error;
    if (run.Done && !ReadWholeFile(AReportPath, bytes, error))
        error = QStringLiteral("KiCad's report of the check of %1 cannot be read: %2").arg(name, error);
    TPcbRuleCheck check;
    try {
        // An error of the run or of the reading is thrown here so that the handler below shows it
        // and raises it again under the same wording.
        if (!error.isEmpty()) throw Exception(error);
        check = ReadRuleCheckReport(bytes, AReportPath);
    } catch (const Exception& e) {
        const QString text =
            QStringLiteral("The design rule check of %1 was not made: %2").arg(name, e.Message());
        AddMessage(QStringLiteral("[Error]"), text, ABoard.Path);
        throw Exception(text);
    }
    ABoard.ViolationMarks.clear();
    ABoard.Violations = check.Violations;
    // Only a violation's first item is marked, and one without items gets no mark, so there may be
    // fewer marks than violations. The report's Y runs down and the board's runs up: (10, 20) mm
    // becomes 10 and -20 times cUnitsPerMm.
    for (const TPcbViolation& v : check.Violations)
        if (!v.Items.empty())
            ABoard.ViolationMarks.push_back(
                {QPointF(v.Items.front().At.x() * cUnitsPerMm, -v.Items.front().At.y() * cUnitsPerMm),
                 v.Severity != QLatin1String("warning")});
    // The board may have no open view; its marks are then simply kept on the board.
    if (TPcbBoardView* view = TPcbBoardView::Of(&ABoard)) {
        view->setProperty("Violations", int(ABoard.ViolationMarks.size()));
        view->update();
    }
    AddMessage(QStringLiteral("[Info]"),
               QStringLiteral("Design rule check of %1: %2, %3, %4 (KiCad's report %5)")
                   .arg(name, SectionName(0, check.Counts[0]), SectionName(1, check.Counts[1]),
                        SectionName(2, check.Counts[2]), QDir::toNativeSeparators(AReportPath)),
               ABoard.Path);
    for (const TPcbViolation& v : check.Violations) {
        QStringList items;
        for (const TPcbViolation::TItem& i : v.Items)
            items << QStringLiteral("%1 at (%2, %3) mm").arg(i.Description).arg(i.At.x()).arg(i.At.y());
        // Any severity other than "warning", an empty one included, is shown as an error, matching
        // the flag set on the marks.
        AddMessage(v.Severity == QLatin1String("warning") ? QStringLiteral("[Warning]")
                                                          : QStringLiteral("[Error]"),
                   QStringLiteral("%1 [%2]%3: %4")
                       .arg(v.Text, v.Code, v.Rule.isEmpty() ? QString() : QStringLiteral(", rule ") + v.Rule,
                            items.join(QStringLiteral("; "))),
                   ABoard.Path);
    }
    return check;
}

} // namespace pcb_editor
