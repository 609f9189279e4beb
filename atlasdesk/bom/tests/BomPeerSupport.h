// The peer readers the bill-of-materials export tests check their files with: python3
// with openpyxl for workbooks, csv and html.parser for text, xmllint and xsltproc for XML,
// pdftotext for PDF. A peer that is missing skips the case that needs it.
#pragma once

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace bom_peers {

// The system's python3 first: the one that has the distribution's openpyxl.
inline QString Python() {
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

struct TPeerRun {
    bool Started = false;
    int ExitCode = -1;
    QString Out;
    QString Err;
};

inline TPeerRun Run(const QString& Program, const QStringList& Arguments,
                    const QByteArray& Input = QByteArray()) {
    TPeerRun run;
    if (Program.isEmpty()) return run;
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForStarted(10000)) return run;
    if (!Input.isEmpty()) process.write(Input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    run.Started = true;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline TPeerRun RunPython(const QString& Script, const QStringList& Arguments = {}) {
    return Run(Python(), QStringList{QStringLiteral("-c"), Script} + Arguments);
}

inline bool HasOpenpyxl() {
    static const bool has = [] { return RunPython(QStringLiteral("import openpyxl")).ExitCode == 0; }();
    return has;
}

inline bool HasTool(const char* Name) {
    return !QStandardPaths::findExecutable(QLatin1String(Name)).isEmpty();
}

// Every cell of every sheet as openpyxl reads it: {"sheets": [{"name", "cells": {"A1":
// {"v", "t", "fill", "bold", "left", "quote", "fmt", "h"}}, "widths": {"A": w},
// "dims": "A1:C4"}], "structure": bool, "windows": bool}.
inline QJsonObject ReadWorkbook(const QString& File) {
    static const char* const script = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": [], "structure": bool(wb.security and wb.security.lockStructure),
       "windows": bool(wb.security and wb.security.lockWindows)}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            fill = c.fill.fgColor.rgb if c.fill and c.fill.fill_type == "solid" else None
            cells[c.coordinate] = {"v": c.value, "t": type(c.value).__name__,
                                   "fill": fill if isinstance(fill, str) else None,
                                   "bold": bool(c.font.b), "font": c.font.name,
                                   "left": c.border.left.style, "top": c.border.top.style,
                                   "quote": bool(c.quotePrefix), "fmt": c.number_format,
                                   "h": c.alignment.horizontal, "wrap": bool(c.alignment.wrap_text)}
    widths = {k: v.width for k, v in ws.column_dimensions.items() if v.width}
    out["sheets"].append({"name": ws.title, "cells": cells, "widths": widths,
                          "max_row": ws.max_row, "max_column": ws.max_column})
print(json.dumps(out))
)py";
    const TPeerRun run = RunPython(QLatin1String(script), {File});
    if (run.ExitCode != 0) return QJsonObject{{QStringLiteral("error"), run.Err}};
    return QJsonDocument::fromJson(run.Out.toUtf8()).object();
}

inline QJsonObject Cell(const QJsonObject& Book, int Sheet, const char* Reference) {
    return Book[QStringLiteral("sheets")]
        .toArray()
        .at(Sheet)
        .toObject()[QStringLiteral("cells")]
        .toObject()[QLatin1String(Reference)]
        .toObject();
}

} // namespace bom_peers
