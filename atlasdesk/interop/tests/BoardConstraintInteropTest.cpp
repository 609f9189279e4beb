// The board-mapping files the board controller writes (header, "PCBInstance" and
// "ConnectorMap" records) with the board library's files, compiled in a configuration of
// the workspace: the instances are placed and a port of the plug-in board is traced to
// the main board's FPGA pin.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "benchware/BoardController/BoardController_AutoConfig.h"
#include "testing/ConstraintFiles.h"

using namespace atlasdesk;

TEST(BoardConstraintInterop, TheControllersFilesCompileAndPlaceTheInstances) {
    // Boards the installed library does not describe, so its own files stay as shipped; the
    // test's are removed at its end.
    const QString main = QStringLiteral("TP9.08"), plugIn = QStringLiteral("DB39.01");
    const QString c = QStringLiteral("Record=Constraint | TargetKind=");
    const auto library = [&](const QString& ClassId, const QStringList& Records) {
        const QString path = benchware::LibraryConstraintFilePath(ClassId);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return testing_support::WriteFile(
            path, (QStringList{benchware::ConstraintFileHeader()} + Records).join(u'\n').toUtf8());
    };
    const QString mainFile =
        library(main, {c + "PCB | TargetId=" + main + " | Description=Main",
                       c + "Connector | TargetId=HDR_DB1 | Index=1",
                       c + "Connection | TargetId=HDR_DB1-[1..4] | FPGA_PINNUM=P10,P11,P12,P13"});
    const QString plugInFile =
        library(plugIn, {c + "PCB | TargetId=" + plugIn, c + "Connector | TargetId=J1 | Index=1",
                         c + "Port | TargetId=LED0 | ConnectTo=J1-3"});
    struct TRemoved {
        QStringList Paths;
        ~TRemoved() {
            for (const QString& path : Paths)
                QFile::remove(path);
        }
    } const removed{{mainFile, plugInFile}};
    constraint_testing::TConstraintProject files;
    const QStringList mapping{
        benchware::ConstraintFileHeader(), benchware::PCBInstanceRecord(main),
        benchware::PCBInstanceRecord(plugIn),
        benchware::ConnectorMapRecord(main, plugIn, QStringLiteral("HDR_DB1"), QStringLiteral("J1"))};
    TDocumentConstraints& instances =
        files.Add(QStringLiteral("TP9_08_Instance.Constraint"), mapping.join(u'\n').toUtf8());
    TConfiguration* configuration = files.Project.AddConfiguration(benchware::MakeInstanceName(main));
    for (const QString& path : {mainFile, plugInFile}) {
        files.Documents.push_back(std::make_unique<TDocumentConstraints>(&files.Project, path));
        files.Project.AddLogicalDocument(files.Documents.back().get());
        configuration->AddConstraintFile(path);
    }
    configuration->AddConstraintFile(instances.FullPath());
    files.Project.RefreshChangedConstraints();

    EXPECT_EQ(files.Messages(), QStringList());
    EXPECT_EQ(configuration->Boards, QStringList({plugIn, main}));
    TConstraint* pin =
        configuration->FindPortConstraint(QStringLiteral("DB39_01.LED0"), QStringLiteral("FPGA_PINNUM"));
    ASSERT_NE(pin, nullptr)
        << constraint_testing::TConstraintProject::Groups(*configuration).join(u'\n').toStdString();
    EXPECT_EQ(pin->Value, QStringLiteral("P12"));
}
