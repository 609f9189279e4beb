// The device sheets of a board project in the running program: the project's stored
// hierarchy (the structure file beside it, as another tool leaves it) places three device
// sheets. Opening the workspace looks each up in the library module's device sheet folders:
// the one found becomes a document of the project, the missing ones are asked about; Yes
// says where the folder list is kept and looks again once it is closed, No lets them be. The
// project menu's "Device Sheet Usage..." compiles the projects and lists the device sheets
// their sheets place. Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/options/OptionsManager.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_device_sheets_test {

// Answers every message box as Answer decides, after keeping its caption and text (and a
// picture of the first, when Shot is named).
class TDeviceSheetBoxes {
public:
    using TAnswer = std::function<QMessageBox::StandardButton(const QString& Caption, const QString& Text)>;
    TDeviceSheetBoxes(TAnswer AAnswer, const QString& AShot)
        : FAnswer(std::move(AAnswer))
        , FShot(AShot) {
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    Asked << box->windowTitle() + QStringLiteral(": ") + box->text();
                    if (!FShot.isEmpty()) SaveScreenshot(*box, std::exchange(FShot, QString()));
                    const QMessageBox::StandardButton answer = FAnswer(box->windowTitle(), box->text());
                    if (QAbstractButton* button = box->button(answer))
                        button->click();
                    else
                        box->done(answer);
                }
        });
        FWatch.start(50);
    }
    QStringList Asked;

private:
    TAnswer FAnswer;
    QString FShot;
    QTimer FWatch;
};

// The Device Sheet Usage dialog read as a user reads it, then closed: a line per sheet with
// its count, and one per project under it.
class TDeviceSheetUsageReader {
public:
    TDeviceSheetUsageReader() {
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("DeviceSheetUsageForm") && window->isVisible()) {
                    FWatch.stop();
                    Caption = window->windowTitle();
                    auto* grid = window->findChild<TXPTreeList*>(QStringLiteral("Grid_DeviceSheet"));
                    for (int c = 0; grid && c < grid->ColumnCount(); ++c)
                        Columns << grid->Columns(c)->Caption;
                    for (int i = 0; grid && i < grid->TopCount(); ++i) {
                        TdxTreeListNode* sheet = grid->TopNodes(i);
                        Rows << grid->Values(sheet, 0) + u'|' + grid->Values(sheet, 1);
                        for (int r = 0; r < grid->ChildCount(sheet); ++r)
                            Rows << QStringLiteral("  ") + grid->Values(grid->Child(sheet, r), 0);
                    }
                    SaveScreenshot(*window, QStringLiteral("device-sheet-usage"));
                    if (auto* close = window->findChild<QPushButton*>(QStringLiteral("Button_Close")))
                        QTimer::singleShot(0, close, &QPushButton::click);
                }
        });
        FWatch.start(50);
    }
    QString Caption;
    QStringList Columns;
    QStringList Rows;

private:
    QTimer FWatch;
};

} // namespace host_device_sheets_test

using namespace host_device_sheets_test;

TEST(HostDeviceSheetsChild, DISABLED_TheStoredHierarchysDeviceSheetsJoinTheProjectOrAreAskedAbout) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString project = copy + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb");
    const QString sockets = copy + QStringLiteral("/PicProgrammer/pic_sockets.kicad_sch");
    if (!QFileInfo::exists(sockets)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    // One device sheet folder, holding a KiCad sheet named Power.
    const QString folder = testing_support::MakeTempDir(QStringLiteral("DeviceSheets"));
    ASSERT_TRUE(QFile::copy(sockets, folder + QStringLiteral("/Power.kicad_sch")));
    testing_support::WriteFile(testing_support::TestSettingsRoot() +
                                   QStringLiteral("/Shelvane/DeviceSheetFolders.txt"),
                               (folder + u'\n').toUtf8());
    QByteArray structure = "Record=TopLevelDocument|FileName=pic_programmer.kicad_sch\r\n";
    for (const char* sheet : {"Power", "Regulator", "Filter"})
        structure += QByteArray("Record=SheetSymbol|SourceDocument=pic_programmer.kicad_sch|Designator=") +
                     sheet + "|FileName=" + sheet +
                     ".kicad_sch|SymbolType=Device Sheet|RawFileName=" + sheet + ".kicad_sch\r\n";
    testing_support::WriteFile(project + QStringLiteral("Structure"), structure);
    // "Device Sheet Usage..." is one of the features in development.
    TOptionsManager()
        .GetOptionsWriter(rackmere::cClientOptions)
        ->WriteBoolean(rackmere::cClientGeneralSection, rackmere::cFeaturesInDevelopmentKey, true);

    // Asked first: Yes, and while the folder list's note is open the user puts the regulator
    // into the folder; asked again for the filter alone: No.
    int questions = 0;
    TDeviceSheetBoxes boxes(
        [&](const QString& Caption, const QString&) {
            if (Caption != QLatin1String("Device sheets not found")) {
                QFile::copy(sockets, folder + QStringLiteral("/Regulator.kicad_sch"));
                return QMessageBox::Ok;
            }
            return ++questions == 1 ? QMessageBox::Yes : QMessageBox::No;
        },
        QStringLiteral("device-sheets-not-found"));
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> board = workspace->DM_GetProjectFromPath(project);
    ASSERT_TRUE(board);
    ASSERT_EQ(boxes.Asked.size(), 3) << boxes.Asked.join(u'\n').toStdString();
    EXPECT_EQ(boxes.Asked[0].toStdString(),
              "Device sheets not found: The following Device Sheets could not be found:\n\r\n\r"
              "    Regulator.kicad_sch\n\r    Filter.kicad_sch\n\r\n\rDo you wish to add new Device Sheets "
              "Folders?");
    EXPECT_TRUE(boxes.Asked[1].contains(QStringLiteral("Shelvane/DeviceSheetFolders.txt")))
        << boxes.Asked[1].toStdString();
    EXPECT_EQ(boxes.Asked[2].toStdString(),
              "Device sheets not found: The following Device Sheet could not be found:\n\r\n\r"
              "    Filter.kicad_sch\n\r\n\rDo you wish to add new Device Sheets Folders?");
    // The two found are documents of the project, from the folder.
    QStringList documents;
    for (int i = 0; i < board->DM_LogicalDocumentCount(); ++i)
        documents << board->DM_LogicalDocuments(i)->DM_FullPath();
    for (const char* sheet : {"Power", "Regulator"})
        EXPECT_TRUE(documents.contains(folder + u'/' + QLatin1String(sheet) + QStringLiteral(".kicad_sch")))
            << sheet << ": " << documents.join(u'\n').toStdString();
    EXPECT_FALSE(documents.join(u'\n').contains(QStringLiteral("Filter")))
        << documents.join(u'\n').toStdString();

    // The project menu's entry shows, and its dialog lists the sheets the compiled projects
    // place as device sheets: none, as KiCad sheets place none (the ones above are the
    // project's own documents now).
    bool shown = false;
    host.Caption("Atlasdesk:DeviceSheetUsage", QString(), shown);
    ASSERT_TRUE(shown) << "Device Sheet Usage... is on with the features in development";
    TDeviceSheetUsageReader usage;
    host.Send("Atlasdesk:DeviceSheetUsage", QString());
    EXPECT_EQ(usage.Caption, QStringLiteral("Device Sheet Usage"));
    EXPECT_EQ(usage.Columns.join(u'|').toStdString(), "Device Sheets|Count");
    EXPECT_EQ(usage.Rows.join(u'\n').toStdString(), "");
}

TEST(HostDeviceSheetsRun, TheStoredHierarchysDeviceSheetsJoinTheProjectOrAreAskedAboutInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostDeviceSheetsChild.DISABLED_TheStoredHierarchysDeviceSheetsJoinTheProjectOrAreAskedAbout"),
        QString());
}
