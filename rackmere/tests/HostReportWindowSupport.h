// The report generator's window in the running program, as a user meets it: the window that
// opens, the rows of its grid, and its report exported as PDF through its button and the
// file dialog, read back with pdftotext.
#pragma once

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>

#include "rackmere/tests/HostDriverSupport.h"

namespace host_report_window {

inline bool WaitFor(const std::function<bool()>& Done, int Milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > Milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The rows of the window's grid, cells joined by "|" without the empty ones at the end,
// group headings included.
inline QStringList ReportRows(QWidget& Window) {
    QStringList rows;
    auto* grid = Window.findChild<QTreeWidget*>(QStringLiteral("Grid_Report"));
    if (!grid) return rows;
    for (QTreeWidgetItemIterator it(grid); *it; ++it) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (*it)->text(c);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows << cells.join(u'|');
    }
    return rows;
}

// The words of a PDF file as pdftotext lays them out.
inline QString PdfText(const QString& File) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
    return pdftotext.waitForFinished(30000) ? QString::fromUtf8(pdftotext.readAllStandardOutput())
                                            : QString();
}

// The report window that shows next, one not in Seen; nil when none shows in ten seconds.
inline QWidget* NextReportWindow(QSet<QWidget*>& Seen) {
    QWidget* found = nullptr;
    WaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("ReportWindow") && window->isVisible() &&
                    !Seen.contains(window))
                    found = window;
            return found != nullptr;
        },
        10000);
    if (found) Seen.insert(found);
    return found;
}

// The window's report exported as PDF to File, as a user does; the PDF's words. Shown
// collects the boxes the export showed.
inline QString ExportedPdf(QWidget& Window, const QString& File, QStringList& Shown) {
    host_driver::TUserAnswers answers(File);
    auto* button = Window.findChild<QPushButton*>(QStringLiteral("Button_ExportPDF"));
    if (!button) return QString();
    QTimer::singleShot(0, button, &QPushButton::click);
    WaitFor([&] { return QFileInfo(File).size() > 0; }, 20000);
    Shown << answers.Shown;
    return PdfText(File);
}

} // namespace host_report_window
