// A KiCad project as a board project: the documents of its hierarchy (a sheet placed twice is
// one document, a sheet in a sub-folder keeps its folder), its board, and the project file made
// once beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/projects/KicadProjects.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

QByteArray SheetNaming(std::initializer_list<const char*> Files) {
    QByteArray text = "(kicad_sch (version 20211123) (generator eeschema)\n";
    int n = 0;
    for (const char* file : Files)
        text +=
            QStringLiteral("  (sheet (at 10 %1) (size 20 10) (uuid 5a000000-0000-0000-0000-00000000000%2)\n"
                           "    (property \"Sheet name\" \"S%2\" (id 0) (at 10 9 0))\n"
                           "    (property \"Sheet file\" \"%3\" (id 1) (at 10 21 0)))\n")
                .arg(10 + 20 * n)
                .arg(n)
                .arg(QLatin1String(file))
                .toUtf8();
    return text + ")\n";
}

TEST(KicadProjects, TheHierarchyAndTheBoardAreTheProjectsDocuments) {
    const QString folder = testing_support::MakeTempDir();
    const QString pro = testing_support::WriteFile(folder + QStringLiteral("/amp.kicad_pro"), "{}\n");
    // The amplifier placed twice, the supply in a sub-folder with a sheet of its own beside it,
    // and a sheet the hierarchy names that is not there.
    testing_support::WriteFile(folder + QStringLiteral("/amp.kicad_sch"),
                               SheetNaming({"channel.kicad_sch", "channel.kicad_sch",
                                            "power/supply.kicad_sch", "missing.kicad_sch"}));
    testing_support::WriteFile(folder + QStringLiteral("/channel.kicad_sch"), SheetNaming({}));
    QDir().mkpath(folder + QStringLiteral("/power"));
    testing_support::WriteFile(folder + QStringLiteral("/power/supply.kicad_sch"),
                               SheetNaming({"ldo.kicad_sch"}));
    testing_support::WriteFile(folder + QStringLiteral("/power/ldo.kicad_sch"), SheetNaming({}));
    testing_support::WriteFile(folder + QStringLiteral("/amp.kicad_pcb"), "(kicad_pcb (version 20211014))\n");
    EXPECT_TRUE(IsKicadProjectFile(pro));

    EXPECT_EQ(KicadProjectDocuments(pro).join(u' ').toStdString(),
              "amp.kicad_sch channel.kicad_sch power/supply.kicad_sch power/ldo.kicad_sch amp.kicad_pcb");
    QString error;
    const QString project = BoardProjectOfKicadProject(pro, error);
    ASSERT_EQ(project, folder + QStringLiteral("/amp.PrjPcb")) << error.toStdString();
    const QString text = QString::fromUtf8(testing_support::ReadFile(project));
    EXPECT_TRUE(text.startsWith(QLatin1String("[Design]\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("[Document4]\r\nDocumentPath=power/ldo.kicad_sch\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("[Document5]\r\nDocumentPath=amp.kicad_pcb\r\n")))
        << text.toStdString();
    // Opened again, the project made is the one opened, as the user may have changed it.
    testing_support::WriteFile(project, "[Design]\r\nVersion=1.0\r\n");
    EXPECT_EQ(BoardProjectOfKicadProject(pro, error), project);
    EXPECT_EQ(testing_support::ReadFile(project), "[Design]\r\nVersion=1.0\r\n");
}

TEST(KicadProjects, AProjectWithoutItsRootSheetSaysSo) {
    const QString folder = testing_support::MakeTempDir();
    const QString pro = testing_support::WriteFile(folder + QStringLiteral("/lone.kicad_pro"), "{}\n");
    QString error;
    EXPECT_EQ(BoardProjectOfKicadProject(pro, error), QString());
    EXPECT_EQ(error.toStdString(), "lone.kicad_pro has no root sheet lone.kicad_sch beside it");
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/lone.PrjPcb")));
}

} // namespace
