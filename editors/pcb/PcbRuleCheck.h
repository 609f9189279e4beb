// The board's batch design rule check: KiCad's own check, run by its pcbnew Python module in a
// child process (the script beside the module, never a shell), whose text report is read back
// and turned into violations, each shown in the workspace's Messages panel.
#pragma once

#include <vector>

#include <QPointF>
#include <QString>
#include <QStringList>

namespace pcb_editor {

class TPcbBoard;

struct TPcbViolation {
    // The report's section: 0 rule violations, 1 unconnected items, 2 footprint errors.
    int Section = 0;
    QString Code;     // KiCad's name of the check ("clearance")
    QString Text;     // what is wrong, as KiCad says it
    QString Severity; // "error" or "warning"
    QString Rule;     // the rule that was broken; empty for a check of no rule
    // The objects concerned: where each stands (mm, the file's Y down) and what it is.
    struct TItem {
        QPointF At;
        QString Description;
    };
    std::vector<TItem> Items;
};

struct TPcbRuleCheck {
    QString ReportPath;
    // The counts the report gives for its three sections.
    int Counts[3] = {0, 0, 0};
    std::vector<TPcbViolation> Violations;
};

// The violations of KiCad's text report; a report that does not read as one (its sections
// missing, an item outside a violation, fewer or more violations than a section counts) is
// refused with the line that is wrong (EFileError).
TPcbRuleCheck ReadRuleCheckReport(const QByteArray& AReport, const QString& AReportPath);

// Where the report of the board's check goes: the path asked for (relative to the board's
// folder; empty: "<board>-drc.rpt" beside it), in a folder that exists; never the board's own
// files or a folder (EFileError with the reason).
QString CheckedReportPath(const QString& ABoardPath, const QString& ARequested);

// Runs KiCad's check of the board's file as saved, with Script (pcbnew_drc.py), into the
// report, reads it back and shows each violation in the Messages panel, with a summary line
// first. A check that cannot run (python3 or its pcbnew module missing, the board unreadable)
// raises the reason (Exception) and shows it in the Messages panel too. Notes are shown
// before the check (unsaved changes it does not see, an HTML report asked for). The board
// keeps where the violations are, which its open view marks.
TPcbRuleCheck RunRuleCheck(TPcbBoard& ABoard, const QString& AScript, const QString& AReportPath,
                           const QStringList& ANotes = {});

// What a user is told before the board's check: its script changes not saved, which the
// check of the file does not see.
QStringList RuleCheckNotes(const TPcbBoard& ABoard);

// The check's script beside the running module.
QString RuleCheckScript();

} // namespace pcb_editor
