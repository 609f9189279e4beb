// The annotation dialogs of the project menu in the running program, on a copy of the demo
// folder's KiCad board project (two sheets, read by the installed schematic editor):
// "Annotate Compiled Sheets..." numbers the compiled sheets and keeps the numbers in the
// project's annotation file, written with the project's save; "Board Level Annotate..." lists the board's
// parts, and its "Annotate Options" edit the naming format, which the project saves. Skips when the demo's
// sheets are not in the workspace. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_annotation_forms {

// The texts of one column of a grid, row by row.
QStringList Column(const QAbstractItemView& Grid, int Column) {
    QStringList texts;
    const QAbstractItemModel* model = Grid.model();
    for (int r = 0; model && r < model->rowCount(); ++r)
        texts << model->index(r, Column).data().toString();
    return texts;
}

} // namespace host_annotation_forms

namespace haf = host_annotation_forms;

class HostAnnotationFormsChild : public ::testing::Test {
protected:
    void SetUp() override {
        Copy = host_driver::CopyOfDemoWorkspace();
        ASSERT_FALSE(Copy.isEmpty());
        Sheet = Copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
        if (!QFileInfo::exists(Sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
        Project = Copy + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb");
    }
    QString Copy, Sheet, Project;
};

TEST_F(HostAnnotationFormsChild, DISABLED_AnnotateCompiledSheetsKeepsTheNumbersInTheAnnotationFile) {
    host_driver::TWorkspaceHost host({Copy + QStringLiteral("/KicadDemo.DsnWrk"), Sheet});
    host_driver::TShownDialogs dialogs;
    QStringList documents, numbers;
    host_driver::TModalWindowUser user("SheetNumberForm", [&](QWidget& Form) {
        auto* grid = Form.findChild<QAbstractItemView*>(QStringLiteral("Grid_Sheets"));
        auto* annotate = Form.findChild<QToolButton*>(QStringLiteral("Button_AnnotateSheet"));
        if (!grid || !annotate) return QStringLiteral("Button_Cancel");
        documents = haf::Column(*grid, 0);
        annotate->click();
        numbers = haf::Column(*grid, 2);
        SaveScreenshot(Form, QStringLiteral("annotate-compiled-sheets"));
        return QStringLiteral("Button_OK");
    });
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=SheetNumber"));
    ASSERT_EQ(user.Shown, 1) << dialogs.Shown.join(u'\n').toStdString();
    // The root sheet and the sheet it places, numbered in the order shown.
    EXPECT_EQ(documents.size(), 2) << documents.join(u',').toStdString();
    EXPECT_TRUE(documents.contains(QStringLiteral("pic_sockets.kicad_sch")))
        << documents.join(u',').toStdString();
    EXPECT_EQ(numbers, (QStringList{"1", "2"}));
    // The records go into the annotation file's document, which the project's save writes.
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
              "ObjectKind=All|Result=True");
    const QStringList files =
        QDir(QFileInfo(Project).absolutePath()).entryList({QStringLiteral("*.Annotation")});
    ASSERT_EQ(files.size(), 1) << "the project's annotation file";
    const QString text = QString::fromUtf8(
        testing_support::ReadFile(QFileInfo(Project).absolutePath() + u'/' + files.first()));
    for (int i = 0; i < documents.size(); ++i) {
        EXPECT_TRUE(text.contains(QStringLiteral("DocumentName%1=%2").arg(i).arg(documents[i])))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("SheetNumber%1=%2").arg(i).arg(numbers.value(i))));
    }
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST_F(HostAnnotationFormsChild, DISABLED_BoardLevelAnnotateOptionsSetTheNamingFormatTheProjectSaves) {
    host_driver::TWorkspaceHost host({Copy + QStringLiteral("/KicadDemo.DsnWrk"), Sheet});
    host_driver::TShownDialogs dialogs;
    QStringList parts, pages;
    QPointer<QWidget> board;
    host_driver::TModalWindowUser annotate("AnnotationForm_2", [&](QWidget& Form) {
        board = &Form;
        if (auto* grid = Form.findChild<QAbstractItemView*>(QStringLiteral("Grid_Components")))
            parts = haf::Column(*grid, 0);
        Form.resize(1200, 560);
        SaveScreenshot(Form, QStringLiteral("board-level-annotate-kicad"));
        return host_driver::PressLater(Form, "Button_AnnotateOptions");
    });
    host_driver::TModalWindowUser options("PhysicalAnnotationOptionForm", [&](QWidget& Form) {
        auto* format = Form.findChild<QComboBox*>(QStringLiteral("ComboBox_NamingScheme"));
        auto* tabs = Form.findChild<QTabWidget*>(QStringLiteral("PageControl"));
        if (!format || !tabs) return QStringLiteral("Button_Cancel");
        format->setCurrentText(QStringLiteral("$Component_$GlobalIndex"));
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        SaveScreenshot(Form, QStringLiteral("board-level-annotation-options"));
        return QStringLiteral("Button_Ok");
    });
    // Once the options are confirmed and gone, the user closes the annotate dialog.
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (options.Shown == 0 || host_driver::VisibleWindow("PhysicalAnnotationOptionForm") || !board)
            return;
        close.stop();
        host_driver::PressLater(*board, "Button_Close");
    });
    close.start(50);
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=AnnotatePhysical"));
    ASSERT_EQ(annotate.Shown, 1) << dialogs.Shown.join(u'\n').toStdString();
    ASSERT_EQ(options.Shown, 1);
    EXPECT_GT(parts.size(), 20) << "the board's parts are listed";
    EXPECT_EQ(pages, QStringList{QStringLiteral("Global Index Options")}) << "the format's own page";
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
              "ObjectKind=All|Result=True");
    EXPECT_TRUE(testing_support::ReadFile(Project).contains("PhysicalNamingFormat=$Component_$GlobalIndex"))
        << testing_support::ReadFile(Project).toStdString();
}

TEST(HostAnnotationFormsRun, AnnotateCompiledSheetsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostAnnotationFormsChild.DISABLED_AnnotateCompiledSheetsKeepsTheNumbersInTheAnnotationFile"),
        QString());
}

TEST(HostAnnotationFormsRun, BoardLevelAnnotateOptionsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostAnnotationFormsChild.DISABLED_BoardLevelAnnotateOptionsSetTheNamingFormatTheProjectSaves"),
        QString());
}
