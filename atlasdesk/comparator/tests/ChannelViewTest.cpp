// The Project Components dialog over a compiled project: the top sheet places Sub.SchDoc
// once and Chan.SchDoc four times (channels CH1 to CH4); a sheet without components is in
// the project too. Channel columns, empty cells where a sheet has fewer channels, no row
// for the empty sheet, a single-channel project, the ".CMP" report and the picture.
#include <gtest/gtest.h>

#include <QFile>

#include "atlasdesk/comparator/ComparatorGridBands.h"
#include "atlasdesk/comparator/Form_ChannelView.h"
#include "atlasdesk/navigation/tests/NavigationTestSupport.h"
#include "atlasdesk/printing/TreeListReport.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/Screenshot.h"

namespace channel_view_test {

using namespace atlasdesk;

class ChannelView : public navigation_test_support::NavigationTest {
protected:
    // The design with Chan.SchDoc placed four times and an empty sheet listed last; or,
    // single, the project of Sub.SchDoc alone.
    TProject& Compile(bool Single = false) {
        const QString folder = Folder + QStringLiteral("/channels");
        QDir().mkpath(folder);
        QString top = compile_design::TopSheet();
        top.replace(QStringLiteral("Repeat(CH, 1, 3)"), QStringLiteral("Repeat(CH, 1, 4)"));
        compile_design::WriteText(folder + QStringLiteral("/Top.SchDoc"), top);
        compile_design::WriteText(folder + QStringLiteral("/Sub.SchDoc"), compile_design::SubSheet());
        compile_design::WriteText(folder + QStringLiteral("/Chan.SchDoc"), compile_design::ChanSheet());
        compile_design::WriteText(folder + QStringLiteral("/Empty.SchDoc"), compile_design::Sheet({}));
        const QString path = folder + QStringLiteral("/Design.PrjPcb");
        compile_design::WriteText(path, Single
                                            ? QStringLiteral("[Design]\r\nVersion=1.0\r\n"
                                                             "[Document1]\r\nDocumentPath=Sub.SchDoc\r\n")
                                            : QStringLiteral("[Design]\r\nVersion=1.0\r\n"
                                                             "[Document1]\r\nDocumentPath=Top.SchDoc\r\n"
                                                             "[Document2]\r\nDocumentPath=Sub.SchDoc\r\n"
                                                             "[Document3]\r\nDocumentPath=Chan.SchDoc\r\n"
                                                             "[Document4]\r\nDocumentPath=Empty.SchDoc\r\n"));
        Project = Load(path);
        EXPECT_TRUE(Project->CompileAndReport());
        return *Project;
    }

    static QStringList Captions(TXPTreeList& Grid) {
        QStringList captions;
        for (int c = 0; c < Grid.ColumnCount(); ++c)
            captions << Grid.Columns(c)->Caption;
        return captions;
    }
    // Each row as its cells joined by "|", children indented by two blanks.
    static QStringList Rows(TXPTreeList& Grid) {
        QStringList rows;
        for (int i = 0; i < Grid.TopCount(); ++i) {
            TdxTreeListNode* document = Grid.TopNodes(i);
            rows << Grid.Values(document, 0);
            for (int c = 0; c < Grid.ChildCount(document); ++c) {
                QStringList cells;
                for (int column = 0; column < Grid.ColumnCount(); ++column)
                    cells << Grid.Values(Grid.Child(document, c), column);
                rows << QStringLiteral("  ") + cells.join(u'|');
            }
        }
        return rows;
    }
};

TEST_F(ChannelView, OneColumnPerChannelAndARowPerLogicalComponent) {
    TProject& project = Compile();
    EXPECT_EQ(ProjectChannelCount(project), 4);
    TChannelViewerForm form(project);
    form.Fill();
    TXPTreeList& grid = *form.MainGrid();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Project Components"));
    EXPECT_EQ(Captions(grid).join(u'|'),
              QStringLiteral("Logical Designator|Comment|Channel 1|Channel 2|Channel 3|Channel 4"));
    EXPECT_EQ(grid.Columns(0)->Width(), 100);
    EXPECT_EQ(grid.Columns(2)->Width(), 90);
    EXPECT_EQ(form.Bands()->Caption(0), QStringLiteral("Source Components"));
    EXPECT_EQ(form.Bands()->Caption(1), QStringLiteral("Physical Components"));
    // Sub.SchDoc has one channel: its other cells stay empty; Empty.SchDoc has no row.
    EXPECT_EQ(Rows(grid).join(u'\n').toStdString(),
              QStringList({"Top.SchDoc", "  R1||R1|||", "Sub.SchDoc", "  R2||R2|||", "Chan.SchDoc",
                           "  R3||R3_CH1|R3_CH2|R3_CH3|R3_CH4"})
                  .join(u'\n')
                  .toStdString());
    // A component row keeps its component, whose physical components the fill collected.
    TdxTreeListNode* r3 = grid.Child(grid.TopNodes(2), 0);
    auto* component = static_cast<TFullComponent*>(form.ObjectOfRow(r3));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->LogicalDesignator, QStringLiteral("R3"));
    EXPECT_EQ(component->PhysicalComponents.GetCount(), 4);
    EXPECT_EQ(form.CellBackground(r3, 0), form.WindowColour());
    EXPECT_EQ(form.CellBackground(r3, 2), form.AlternateColour());
    EXPECT_EQ(form.CellText(grid.TopNodes(0)), QColor(Qt::white));
    const QColor window = form.WindowColour();
    EXPECT_EQ(form.AlternateColour(), QColor(std::max(window.red() - 10, 0), std::max(window.green() - 10, 0),
                                             std::max(window.blue() - 10, 0)));

    // An edit of a component row cross-probes the component; a sheet's row does nothing.
    Client->Navigations.clear();
    form.Grid_Editing(grid.TopNodes(2));
    EXPECT_TRUE(Client->Navigations.empty());
    form.Grid_Editing(r3);
    EXPECT_EQ(Client->Navigations.size(), 1u);

    form.resize(760, 300);
    const QImage picture = SaveScreenshot(form, QStringLiteral("project-components"));
    // Document rows are gray bands across the grid.
    const QPoint documentRow =
        grid.viewport()->mapTo(&form, grid.visualRect(grid.IndexOf(grid.TopNodes(0), 3)).center());
    EXPECT_EQ(picture.pixelColor(documentRow), QColor(128, 128, 128));
}

TEST_F(ChannelView, AProjectWithoutChannelsHasOneSingleChannelColumn) {
    TProject& project = Compile(true);
    TChannelViewerForm form(project);
    form.Fill();
    TXPTreeList& grid = *form.MainGrid();
    EXPECT_EQ(Captions(grid).join(u'|'), QStringLiteral("Logical Designator|Comment|Single Channel"));
    EXPECT_EQ(grid.Columns(2)->Width(), 150);
    EXPECT_EQ(Rows(grid).join(u'\n'), QStringLiteral("Sub.SchDoc\n  R2||R2"));
}

TEST_F(ChannelView, TheComponentReportPrintsTheGridBesideTheProject) {
    TProject& project = Compile();
    TChannelViewerForm form(project);
    form.Fill();
    EXPECT_EQ(form.ReportTitle(), QStringLiteral("Design Channels For Design.PrjPcb"));
    EXPECT_EQ(form.ReportPath(), Folder + QStringLiteral("/channels/Design.CMP"));
    EXPECT_EQ(TreeListReportText(*form.MainGrid()).toStdString(),
              "Field=Logical Designator~String~Logical Designator~100|Field=Comment~String~Comment~100|"
              "Field=Channel 1~String~Channel 1~90|Field=Channel 2~String~Channel 2~90|"
              "Field=Channel 3~String~Channel 3~90|Field=Channel 4~String~Channel 4~90\r\n"
              "Top.SchDoc|||||\r\n"
              "R1||R1|||\r\n"
              "Sub.SchDoc|||||\r\n"
              "R2||R2|||\r\n"
              "Chan.SchDoc|||||\r\n"
              "R3||R3_CH1|R3_CH2|R3_CH3|R3_CH4\r\n");

    // The report server reads the data file while it runs; the file goes afterwards.
    Client->Processes.clear();
    form.findChild<QPushButton*>(QStringLiteral("Button_CreateReport"))->click();
    ASSERT_EQ(Client->Processes.size(), 1);
    const QString sent = Client->Processes[0];
    EXPECT_TRUE(sent.startsWith(QLatin1String("Inkhollow:RunReport "))) << sent.toStdString();
    const auto parameter = [&](const char* Name) {
        for (const QString& entry : sent.section(u' ', 1).split(u'|'))
            if (entry.section(u'=', 0, 0) == QLatin1String(Name)) return entry.section(u'=', 1);
        return QString();
    };
    EXPECT_EQ(parameter("ProjectFilePath"), form.ReportPath());
    EXPECT_TRUE(sent.contains(QLatin1String("TemplateFilePath="))) << sent.toStdString();
    EXPECT_FALSE(parameter("DataFilePath").isEmpty());
    EXPECT_FALSE(QFile::exists(parameter("DataFilePath")));
}

} // namespace channel_view_test
