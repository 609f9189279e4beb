// The FPGA workspace map as a user works it in the running program: a line of its link panel
// pressed, and the synchronizer that a component's link to its FPGA project opens.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/Screenshot.h"

namespace host_fpga_map {

// Presses the mouse, from the event loop, in the middle of the map's line as its panel notes it
// ("<kind> <colour> <x>,<y> <x>,<y> ..."); the point pressed.
inline QPoint PressLine(QWidget* Lines, const QString& Line) {
    const QStringList parts = Line.split(u' ');
    const QPoint from(parts[2].section(u',', 0, 0).toInt(), parts[2].section(u',', 1).toInt());
    const QPoint to(parts[3].section(u',', 0, 0).toInt(), parts[3].section(u',', 1).toInt());
    const QPoint middle = (from + to) / 2;
    QTimer::singleShot(0, Lines, [Lines, middle] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(middle), Lines->mapToGlobal(QPointF(middle)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Lines, &press);
    });
    return middle;
}

// Once the map shows, presses its first link from a sheet's FPGA component to its FPGA
// project (the lines of kind 2); notes the synchronizer that opens (its title, and
// "<list>: <first column of each row>" of its lists), pictures it as Shot and closes it, then
// closes the map.
class TSynchronizerUser {
public:
    explicit TSynchronizerUser(QString AShot)
        : FShot(std::move(AShot)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    QString Title;
    QStringList Seen;

private:
    void Step() {
        if (QWidget* sync = host_driver::VisibleWindow("FPGAPCBSynchronizerForm")) {
            if (!Title.isEmpty()) return;
            Title = sync->windowTitle();
            for (const char* name : {"listMatched", "listUnmatchedFPGA", "listUnmatchedPCB"})
                if (auto* list = sync->findChild<QTreeWidget*>(QLatin1String(name))) {
                    QStringList rows;
                    for (QTreeWidgetItemIterator it(list); *it; ++it)
                        if (!(*it)->text(0).isEmpty()) rows << (*it)->text(0);
                    Seen << QLatin1String(name) + QStringLiteral(": ") + rows.join(u' ');
                }
            SaveScreenshot(*sync, FShot);
            if (auto* close = sync->findChild<QPushButton*>(QStringLiteral("btnClose")))
                QTimer::singleShot(0, close, &QPushButton::click);
            return;
        }
        QWidget* map = host_driver::VisibleWindow("FPGAWorkspaceForm");
        QWidget* lines = map ? map->findChild<QWidget*>(QStringLiteral("LinePanel")) : nullptr;
        if (!lines) return;
        // Once the link's action is over, the map closes.
        if (FClicked) {
            if (auto* close = map->findChild<QPushButton*>(QStringLiteral("btnClose")))
                QTimer::singleShot(0, close, &QPushButton::click);
            return;
        }
        for (const QString& line : lines->property("lines").toStringList())
            if (line.startsWith(QLatin1String("2 "))) {
                FClicked = true;
                PressLine(lines, line);
                return;
            }
    }
    QString FShot;
    bool FClicked = false;
    QTimer FTimer;
};

} // namespace host_fpga_map
