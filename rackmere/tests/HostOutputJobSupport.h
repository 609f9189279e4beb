// What the host cases on an output job share: the job's editor, a row of its grids by name,
// and the entries of the host's menu files run as the menu would run them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "rackmere/client/NamedMenus.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_output_job {

// The system's python3, which has the distribution's openpyxl, before one earlier on the path.
inline QString SystemPython() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

inline QWidget* JobEditor() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("TJobManagerForm")) return widget;
    return nullptr;
}

inline QTreeWidgetItem* RowNamed(QTreeWidget& Grid, const QString& Name) {
    for (QTreeWidgetItemIterator it(&Grid); *it; ++it)
        if ((*it)->text(0) == Name) return *it;
    return nullptr;
}

// Runs the entry of the host's menu file of that name.
inline bool RunMenuEntry(host_driver::TWorkspaceHost& Host, const QString& Menu, const QString& Caption) {
    std::vector<TNamedMenuEntry> entries;
    QString error;
    if (!ReadNamedMenu(Menu, entries, error, testing_support::SystemDir() + QStringLiteral("/Menus/"))) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    TNamedMenuHost menuHost;
    menuHost.IsRegistered = [](const QString& Server) {
        return Server.compare(QStringLiteral("Atlasdesk"), Qt::CaseInsensitive) == 0;
    };
    menuHost.Run = [&Host](const QString& Process, const QString& Parameters) {
        Host.Send(Process.toUtf8().constData(), Parameters);
    };
    const std::unique_ptr<QMenu> menu = BuildNamedMenu(entries, menuHost);
    return host_driver::TriggerEntry(*menu, Caption);
}

// An empty job file beside the board project of a copy of the demo workspace; empty when the
// demo's sheets are not in the workspace.
inline QString JobBesideTheBoardProject(const QString& Copy) {
    const QString folder = Copy + QStringLiteral("/PicProgrammer");
    if (!QFileInfo::exists(folder + QStringLiteral("/pic_programmer.kicad_sch"))) return QString();
    return testing_support::WriteFile(folder + QStringLiteral("/Outputs.OutJob"),
                                      "[OutputJobFile]\nVersion=1.0\n");
}

// The job's editor, shown at the size of its screenshots, with its grids and run button.
struct TJobEditor {
    QWidget* Form = nullptr;
    QTreeWidget* Outputs = nullptr;
    QTreeWidget* Media = nullptr;
    QPushButton* Run = nullptr;
    bool Found() const { return Form && Outputs && Media && Run; }
};

inline TJobEditor ShowJobEditor() {
    TJobEditor editor;
    editor.Form = JobEditor();
    if (!editor.Form) return editor;
    editor.Form->resize(980, 420);
    editor.Form->show();
    QApplication::processEvents();
    editor.Outputs = editor.Form->findChild<QTreeWidget*>(QStringLiteral("MainGrid"));
    editor.Media = editor.Form->findChild<QTreeWidget*>(QStringLiteral("OutputMediaGrid"));
    editor.Run = editor.Form->findChild<QPushButton*>(QStringLiteral("RunButton"));
    return editor;
}

// The host's insert menu of the Documentation category adds the schematic prints; answers
// their row, the edit of its name closed.
inline QTreeWidgetItem* AddSchematicPrints(host_driver::TWorkspaceHost& Host, const TJobEditor& Editor) {
    if (!RunMenuEntry(Host, QStringLiteral("MNJobManager_InsertDocumentation"),
                      QStringLiteral("Schematic Prints")))
        return nullptr;
    QApplication::processEvents();
    QTreeWidgetItem* prints = RowNamed(*Editor.Outputs, QStringLiteral("Schematic Prints"));
    if (QWidget* open = QApplication::focusWidget();
        open && open->parentWidget() == Editor.Outputs->viewport())
        QTest::keyClick(open, Qt::Key_Escape);
    QApplication::processEvents();
    return prints;
}

// Selects the medium of that name and enables the output's row on it with a space in its
// Enabled cell; false without such a medium.
inline bool EnableOnMedium(const TJobEditor& Editor, QTreeWidgetItem& Output, const QString& Medium) {
    QTreeWidgetItem* row = RowNamed(*Editor.Media, Medium);
    if (!row) return false;
    Editor.Media->setCurrentItem(row);
    Editor.Outputs->setCurrentItem(&Output, 4);
    QTest::keyClick(Editor.Outputs, Qt::Key_Space);
    return true;
}

} // namespace host_output_job
