// Assembly variants in the running program: Rackmere opens a copy of the demo folder's KiCad
// workspace, whose board project holds two variants. The project menu's "Variants..."
// ("Atlasdesk:DocumentOptions" with Action=VariantManagement) opens "Assembly Variant
// Management" on the compiled project: R2 is set "Not Fitted" in the second variant as a
// user does it (its cell clicked, the grid menu's "Set Selected As Not Fitted"), OK, and the
// saved project file holds the variation beside the ones it had. Skips when the demo's
// sheets are not in the workspace. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/supplier/RT_ShelvaneModule.h"
#include "testing/IniReadBack.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_variant_management_test {

// The row of the grid whose column holds Text.
int RowOf(const QAbstractItemModel& Model, int Column, const QString& Text) {
    // Compares the displayed text exactly, capitals included, and looks at the model's top-level
    // rows only. Where several rows hold the text, the first one wins.
    for (int r = 0; r < Model.rowCount(); ++r)
        if (Model.index(r, Column).data().toString() == Text) return r;
    // No row has the index -1, so callers test for a result below zero before they build an index
    // from it.
    return -1;
}

// Clicks the grid's cell of the designator's row in Column as a user clicks it, then runs the
// menu's entry of that caption; false when the row is not there.
bool ClickCellAndRun(QTreeView& Grid, const QString& Designator, int Column, QMenu& Menu, const char* Entry) {
    // The designators stand in column 2 of the components grid, whichever Column is to be clicked.
    const int row = RowOf(*Grid.model(), 2, Designator);
    // Leaves before any click, so a missing designator does not run the menu entry on whatever was
    // selected before.
    if (row < 0) return false;
    const QModelIndex cell = Grid.model()->index(row, Column);
    // A row scrolled out of view has its rectangle outside the viewport, where a click would miss
    // it. Scrolling comes first, then the pending events, and only then is the rectangle taken.
    Grid.scrollTo(cell);
    QApplication::processEvents();
    // visualRect is given in the viewport's coordinates, and the viewport is the widget that
    // receives a tree view's mouse events, so the click goes there and not to the grid itself.
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, Grid.visualRect(cell).center());
    // The menu is not popped up: its actions are triggered directly, after the click has settled
    // which cell is selected. Captions are compared with their ampersands, and entries inside a
    // submenu are not searched.
    for (QAction* action : Menu.actions())
        if (action->text() == QLatin1String(Entry)) action->trigger();
    // True tells that the row was found and clicked. It says nothing of the caption, so the effect
    // of the entry has to be checked by the test itself.
    return true;
}

} // namespace host_variant_management_test

using namespace host_variant_management_test;

// Control runs inside out here: the callback is set up first, the menu entry then opens the modal
// dialog, and the callback works it while the entry is still running. What it sees is gathered in
// locals and checked after the dialog has closed.
TEST(HostVariantManagementChild, DISABLED_R2IsSetNotFittedInOneVariantAndSavedWithTheProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    // The test saves into this file, which is why it is taken from the copy and not from the demo
    // folder.
    const QString projectFile = copy + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});

    QStringList bands, shownBefore, shownAfter;
    QImage shot;
    // The callback is bound to the form's name and returns the name of the button to press. It
    // holds the locals above by reference, so they have to be declared before it.
    host_driver::TModalWindowUser user("VariantManagementForm", [&](QWidget& Form) {
        Form.resize(1000, 620);
        QApplication::processEvents();
        auto* grid = Form.findChild<QTreeView*>(QStringLiteral("Grid_Components"));
        auto* menu = Form.findChild<QMenu*>(QStringLiteral("PopupMenu_Components"));
        // Cancel ends the modal dialog when a widget is not there, so that the menu entry which
        // opened it can return. The lists then stay empty and the expectations below report it.
        if (!grid || !menu) return QStringLiteral("Button_Cancel");
        QAbstractItemModel& model = *grid->model();
        const int r2 = RowOf(model, 2, QStringLiteral("R2"));
        const int d11 = RowOf(model, 2, QStringLiteral("D11"));
        if (r2 < 0 || d11 < 0) return QStringLiteral("Button_Cancel");
        // D11 is read beside R2 as a row that is already not fitted in this variant, so the text
        // such a cell shows is known before R2 gets it.
        shownBefore << model.index(r2, 7).data().toString() << model.index(d11, 7).data().toString();
        // The second variant's text column of R2.
        ClickCellAndRun(*grid, QStringLiteral("R2"), 7, *menu, "Set Selected As Not Fitted");
        // Column 6 holds the second variant's tick and column 7 its text. Both must follow the one
        // menu entry, which gives "False,Not Fitted".
        shownAfter << model.index(r2, 6).data().toString() << model.index(r2, 7).data().toString();
        // Lets the changed cells be painted before the picture is taken.
        QApplication::processEvents();
        shot = SaveScreenshot(Form, QStringLiteral("variant-management"));
        host_driver::PressLater(Form, "Button_OK");
        // A name of no button: the click is on its way.
        return QStringLiteral("-");
    });

    // The project menu of the Projects panel.
    QByteArray answer;
    // Declared before the menu, as the answer is. The answer changes with each entry that is
    // triggered, so the menu goes on writing to it and must not outlive it.
    QString error;
    const std::unique_ptr<QMenu> projectMenu = host_driver::ProjectNodeMenu(host, answer, error);
    ASSERT_TRUE(projectMenu) << error.toStdString();
    // The dialog is opened, worked and closed within this call, so the lines after it need not
    // wait.
    ASSERT_TRUE(host_driver::TriggerEntry(*projectMenu, QStringLiteral("Variants...")));
    EXPECT_EQ(user.Shown, 1);
    EXPECT_EQ(answer, "ObjectKind=Project|Action=VariantManagement|Result=True");
    EXPECT_EQ(shownBefore.join(u',').toStdString(), "Fitted,Not Fitted")
        << "R2 fitted, D11 not, in the second variant";
    EXPECT_EQ(shownAfter.join(u',').toStdString(), "False,Not Fitted");
    // A null picture means that the callback left by one of its Cancel ways, and then there is no
    // change to save.
    ASSERT_FALSE(shot.isNull());

    // "Save Project" of the same menu.
    ASSERT_TRUE(host_driver::TriggerEntry(*projectMenu, QStringLiteral("Save Project")));
    // The same buffer now holds the answer of the save, which names no Action.
    EXPECT_EQ(answer, "ObjectKind=Project|Result=True");
    // The saved file read back by an INI reader of its own: the second variant holds R2 not
    // fitted beside its other records, the first variant nothing.
    QProcess python;
    // Setting optionxform to str keeps the capitals of the keys, which configparser would
    // otherwise make small, and interpolation=None keeps a percent sign in a value from being read
    // as a reference. Each record is printed as section:key=value, such as
    // ProjectVariant1:VariationCount=0, the form the checks below look for.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser, sys\n"
                                 "c = configparser.ConfigParser(interpolation=None)\n"
                                 "c.optionxform = str\n"
                                 "c.read(sys.argv[1], encoding='utf-8')\n"
                                 "for s in ('ProjectVariant1', 'ProjectVariant2'):\n"
                                 "    for k, v in c[s].items(): print(s + ':' + k + '=' + v)\n"),
                  projectFile});
    // False also when python3 cannot be started, not only after the 30 seconds.
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString read = QString::fromUtf8(python.readAllStandardOutput());
    // A missing variant section raises an error in the reader, so Python ends with a code other
    // than 0 and its message is shown here.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("ProjectVariant2:Description=Without Indicator LEDs")))
        << read.toStdString();
    // The record's number is left open, since it depends on the variations that stand before it,
    // and so is the UniqueId, which runs up to the next bar. Kind=1 is how a component that is not
    // fitted is saved.
    EXPECT_TRUE(read.contains(QRegularExpression(
        QStringLiteral("ProjectVariant2:Variation\\d+=Designator=R2\\|UniqueId=[^|]*\\|Kind=1"))))
        << read.toStdString();
    // D11 was not fitted before the dialog opened; its record has to be there still, beside the
    // new one of R2.
    EXPECT_TRUE(
        read.contains(QRegularExpression(QStringLiteral("ProjectVariant2:Variation\\d+=Designator=D11\\|"))))
        << read.toStdString();
    EXPECT_TRUE(
        read.contains(QStringLiteral("ProjectVariant2:ParamVariation1=ParameterName=Value|VariantValue=4K7")))
        << read.toStdString();
    // The count of 0 shows that the click in the second variant's column left the first variant
    // alone.
    EXPECT_TRUE(read.contains(QStringLiteral("ProjectVariant1:VariationCount=0"))) << read.toStdString();
}

// "Variant Drawing Style..." of the same dialog: "Variant Options" previews the sample
// capacitor through the schematic and PCB editors' own painters, which draw it in the
// chosen style.
TEST(HostVariantManagementChild, DISABLED_TheVariantOptionsPreviewThroughTheEditorsPainters) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});

    // A QPointer turns null when its widget is destroyed, so the press prepared further down
    // cannot reach a dialog that is already gone.
    QPointer<QWidget> management;
    host_driver::TModalWindowUser manage("VariantManagementForm", [&](QWidget& Form) {
        management = &Form;
        // The button opens a second modal dialog. Pressed directly, it would hold up this callback
        // until that one closes, so the click is put off.
        host_driver::PressLater(Form, "Button_VariantDrawingStyle");
        return QStringLiteral("-"); // a name of no button: the click is on its way
    });
    QStringList painters;
    QString colourBox;
    QImage shot;
    // Has to be in place before the menu entry runs, as this form appears while the first dialog
    // is still open. The two users live side by side and are told apart by the name of their form.
    host_driver::TModalWindowUser options("VariantOptionForm", [&](QWidget& Form) {
        // Four names are looked for in each panel, the editors' painters and the dialog's own
        // samples, and a name counts only when its widget is visible. A sample shown in place of
        // an editor's painter would thus end up in the list. The schematic panel comes first,
        // which fixes the order of the expected text.
        for (const char* panel : {"Panel_SCHCompPainter", "Panel_PCBCompPainter"})
            if (QWidget* p = Form.findChild<QWidget*>(QLatin1String(panel)))
                for (const char* painter :
                     {"SchComponentPainter", "PcbComponentPainter", "SamplePainter_SCH", "SamplePainter_PCB"})
                    if (QWidget* w = p->findChild<QWidget*>(QLatin1String(painter)); w && w->isVisible())
                        painters << QLatin1String(painter);
        if (auto* gray = Form.findChild<QRadioButton*>(QStringLiteral("Radio_SCHDrawingGrayBox")))
            gray->setChecked(true);
        if (auto* text = Form.findChild<QCheckBox*>(QStringLiteral("Check_SCHDrawingText")))
            text->setChecked(true);
        // The text's colour box asks the host's colour dialog (answered here: red) and shows
        // what was chosen.
        if (QWidget* box = Form.findChild<QWidget*>(QStringLiteral("Paint_SCHDrawingTextColor"))) {
            QString asked;
            // The hook stands in for the colour dialog while the box is clicked: it notes the
            // caption and answers OK with 255. Red is the lowest byte of that number, so the box
            // turns #ff0000.
            const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
                asked = Request.Caption;
                Request.Text = QStringLiteral("255");
                return int32_t(mrOk);
            });
            QTest::mouseClick(box, Qt::LeftButton);
            // The hook refers to asked, a local of this block, so the former hook has to be back
            // before the block ends.
            SetDialogHook(previous);
            // The colour is read from the painted box, at its centre, and not from a setting. With
            // the caption in front this gives "Color #ff0000".
            colourBox = asked + u' ' + QColor(box->grab().toImage().pixel(box->rect().center())).name();
        }
        if (auto* edit = Form.findChild<QLineEdit*>(QStringLiteral("Edit_SCHDrawingText")))
            edit->setText(QStringLiteral("NOT FITTED"));
        if (auto* suffix = Form.findChild<QLineEdit*>(QStringLiteral("Edit_SCHDrawingParamSuffix")))
            suffix->setText(QStringLiteral(" (v)"));
        if (auto* draft = Form.findChild<QCheckBox*>(QStringLiteral("Check_PCBShowComponent")))
            draft->setChecked(true);
        if (auto* mesh = Form.findChild<QRadioButton*>(QStringLiteral("Radio_PCBDrawingMeshBox")))
            mesh->setChecked(true);
        Form.resize(700, 760);
        // The new size and the choices above reach the painters when the pending events are
        // handled, so the picture is taken after that.
        QApplication::processEvents();
        shot = SaveScreenshot(Form, QStringLiteral("variant-options"));
        // The management dialog is closed once this one is.
        testing_support::PressOnceClosed(Form, management, "Button_Cancel");
        // Closes the inner dialog, which is what the press on the outer one waits for.
        return QStringLiteral("Button_Cancel");
    });
    QByteArray answer;
    QString error;
    const std::unique_ptr<QMenu> projectMenu = host_driver::ProjectNodeMenu(host, answer, error);
    ASSERT_TRUE(projectMenu) << error.toStdString();
    ASSERT_TRUE(host_driver::TriggerEntry(*projectMenu, QStringLiteral("Variants...")));
    EXPECT_EQ(manage.Shown, 1);
    EXPECT_EQ(options.Shown, 1);
    EXPECT_EQ(painters.join(u',').toStdString(), "SchComponentPainter,PcbComponentPainter")
        << "the editors' painters, not the dialog's samples";
    EXPECT_EQ(colourBox.toStdString(), "Color #ff0000");
    ASSERT_FALSE(shot.isNull());
}

TEST(HostVariantManagementRun, TheVariantOptionsPreviewThroughTheEditorsPaintersInTheRunningProgram) {
    // The name is passed as text, so a child test that is renamed has to be renamed here too.
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostVariantManagementChild.DISABLED_TheVariantOptionsPreviewThroughTheEditorsPainters"),
        QString());
}

TEST(HostVariantManagementRun, R2SetNotFittedInAVariantIsSavedWithTheProjectInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostVariantManagementChild.DISABLED_R2IsSetNotFittedInOneVariantAndSavedWithTheProject"),
        QString());
}

// "Copy Variant" and "Paste Variant" of the grid's menu on the second variant's column: the
// pasted variant asks for its name and takes the copied one's variations; saved, the project
// holds a third variant with D11 not fitted, as the second has it.
TEST(HostVariantManagementChild, DISABLED_ACopiedVariantIsPastedUnderANewNameAndSaved) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString projectFile = copy + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});

    QString proposed;
    // Answers the form that "Paste Variant" opens from within the management dialog, so it has to
    // exist before that dialog is opened.
    host_driver::TModalWindowUser properties("VariantPropertiesForm", [&](QWidget& Form) {
        auto* name = Form.findChild<QLineEdit*>(QStringLiteral("Edit_Description"));
        if (!name) return QStringLiteral("Button_Cancel");
        // The name on offer is read before it is overwritten. Its wording is left open; the test
        // later asks only that there is one.
        proposed = name->text();
        // Neither "Full Assembly" nor "Without Indicator LEDs", the names the project already has,
        // so the new section can be told from the one it was copied from.
        name->setText(QStringLiteral("Pasted Without LEDs"));
        return QStringLiteral("Button_OK");
    });
    QStringList bands;
    QString copied;
    host_driver::TModalWindowUser user("VariantManagementForm", [&](QWidget& Form) {
        Form.resize(1000, 620);
        QApplication::processEvents();
        auto* grid = Form.findChild<QTreeView*>(QStringLiteral("Grid_Components"));
        auto* menu = Form.findChild<QMenu*>(QStringLiteral("PopupMenu_Components"));
        if (!grid || !menu) return QStringLiteral("Button_Cancel");
        QAbstractItemModel& model = *grid->model();
        const int r2 = RowOf(model, 2, QStringLiteral("R2"));
        if (r2 < 0) return QStringLiteral("Button_Cancel");
        // The grid's "&Copy" puts the selected cells on the clipboard as tab-separated rows.
        const QModelIndex designator = model.index(r2, 2);
        grid->scrollTo(designator);
        QApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(designator).center());
        // The ampersand is part of the caption, so the exact comparison picks "&Copy" and passes
        // over "Copy Variant".
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("&Copy")) action->trigger();
        // Taken at once, before "Copy Variant" has a chance to put something else on the
        // clipboard.
        copied = QApplication::clipboard()->text();
        // Column 7 belongs to the second variant. The click moves the selection there from the
        // designator column and so settles which variant the next two entries work on.
        const QModelIndex cell = model.index(r2, 7);
        grid->scrollTo(cell);
        QApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        // The commands form the outer loop, so copying is done before pasting whatever order the
        // menu lists them in. Triggering the paste comes back after the name form has been
        // answered.
        for (const char* command : {"Copy Variant", "Paste Variant"})
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String(command)) action->trigger();
        for (int c = 0; c < model.columnCount(); ++c)
            bands << model.headerData(c, Qt::Horizontal).toString();
        SaveScreenshot(Form, QStringLiteral("variant-management-pasted"));
        host_driver::PressLater(Form, "Button_OK");
        return QStringLiteral("-");
    });
    QByteArray answer;
    QString error;
    const std::unique_ptr<QMenu> projectMenu = host_driver::ProjectNodeMenu(host, answer, error);
    ASSERT_TRUE(projectMenu) << error.toStdString();
    ASSERT_TRUE(host_driver::TriggerEntry(*projectMenu, QStringLiteral("Variants...")));
    ASSERT_EQ(user.Shown, 1);
    EXPECT_EQ(properties.Shown, 1) << "the pasted variant asks for its name";
    // One selected cell gives one row: its text with no tab, then a carriage return and a line
    // feed.
    EXPECT_EQ(copied.toStdString(), "R2\r\n");
    EXPECT_FALSE(proposed.isEmpty());
    EXPECT_EQ(answer, "ObjectKind=Project|Action=VariantManagement|Result=True");
    ASSERT_TRUE(host_driver::TriggerEntry(*projectMenu, QStringLiteral("Save Project")));
    // The reader gives entries of the form section/key=value, with a slash where the script of the
    // first test prints a colon.
    const QStringList read = testing_support::IniByPython(projectFile);
    // On a list, contains compares whole entries, so the description has to match to its end.
    EXPECT_TRUE(read.contains(QStringLiteral("ProjectVariant3/Description=Pasted Without LEDs")))
        << read.join(u'\n').toStdString();
    // filter keeps the entries that the pattern matches; if none is left, D11's variation was not
    // carried over to the pasted variant.
    EXPECT_FALSE(
        read.filter(QRegularExpression(QStringLiteral("^ProjectVariant3/Variation\\d+=Designator=D11\\|")))
            .isEmpty())
        << read.join(u'\n').toStdString();
}

TEST(HostVariantManagementRun, ACopiedVariantIsPastedUnderANewNameAndSavedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostVariantManagementChild.DISABLED_ACopiedVariantIsPastedUnderANewNameAndSaved"),
        QString());
}

// "Detailed Report" of the variant management's options menu: the Variant Report with only the
// varied components writes its HTML report into the project's outputs; Python's HTML parser
// reads its table: the header, each varied component's fitted
// states beside the base design and its varied parameter's values.
TEST(HostVariantManagementChild, DISABLED_TheDetailedReportTablesTheVariedComponents) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    QStringList variants;
    host_driver::TModalWindowUser report("VariantReportForm", [&](QWidget& Form) {
        // Tick and name of each row are noted before an option is changed: the base design first,
        // then the two variants, all three ticked from the start.
        if (auto* grid = Form.findChild<QTreeView*>(QStringLiteral("Grid_Variant")))
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                variants << grid->model()->index(r, 0).data().toString() + u' ' +
                                grid->model()->index(r, 1).data().toString();
        Form.findChild<QCheckBox*>(QStringLiteral("Check_OnlyDifferent"))->setChecked(true);
        return QStringLiteral("Button_Run");
    });
    // The entry opens the report form and comes back once that has been answered, so the Cancel
    // afterwards closes a dialog in which no variant was changed.
    host_driver::TModalWindowUser user("VariantManagementForm", [&](QWidget& Form) {
        if (auto* menu = Form.findChild<QMenu*>(QStringLiteral("PopupMenu_Options")))
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String("Detailed Report")) action->trigger();
        return QStringLiteral("Button_Cancel");
    });
    QByteArray answer;
    QString error;
    const std::unique_ptr<QMenu> projectMenu = host_driver::ProjectNodeMenu(host, answer, error);
    ASSERT_TRUE(projectMenu) << error.toStdString();
    ASSERT_TRUE(host_driver::TriggerEntry(*projectMenu, QStringLiteral("Variants...")));
    EXPECT_EQ(report.Shown, 1);
    EXPECT_EQ(variants.join(u'|').toStdString(),
              "True <Original Base>|True Full Assembly|True Without Indicator LEDs");

    QString written;
    // The search goes down into the project's subfolders, so the test does not depend on the name
    // of the output folder. Should several files match, the last one found is read.
    for (QDirIterator it(copy + QStringLiteral("/PicProgrammer"), {QStringLiteral("VariantReport*")},
                         QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        written = it.next();
    ASSERT_FALSE(written.isEmpty()) << "the report in the project's outputs";
    QProcess python;
    // Each tr starts a row, and the text of a td or th is gathered piece by piece, since the
    // parser hands over a cell in several parts when it holds inner tags. The cells are trimmed
    // and printed with bars between them, and a row without cells is left out.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, html.parser\n"
                                 "class P(html.parser.HTMLParser):\n"
                                 "    rows, cell = [], None\n"
                                 "    def handle_starttag(self, tag, a):\n"
                                 "        if tag == 'tr': self.rows.append([])\n"
                                 "        if tag in ('td', 'th'): self.cell = ''\n"
                                 "    def handle_endtag(self, tag):\n"
                                 "        if tag in ('td', 'th') and self.rows: "
                                 "self.rows[-1].append(self.cell.strip()); self.cell = None\n"
                                 "    def handle_data(self, d):\n"
                                 "        if self.cell is not None: self.cell += d\n"
                                 "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                                 "for r in p.rows:\n"
                                 "    if r: print('|'.join(r))\n"),
                  written});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The line break after the last row would otherwise leave an empty entry at the end.
    const QStringList rows =
        QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The whole header is compared: three columns that say what the row is about, then one for the
    // base design and one for each variant.
    EXPECT_TRUE(rows.contains(QStringLiteral(
        "Physical|Document|Parameter Name|Original Value|Full Assembly|Without Indicator LEDs")))
        << rows.join(u'\n').toStdString();
    // The last three cells are the base design, Full Assembly and Without Indicator LEDs, so D11
    // is missing in the last one alone. Asking for exactly one match also catches a component
    // listed twice.
    EXPECT_TRUE(
        rows.filter(QRegularExpression(QStringLiteral("^D11\\|.*\\|Fitted\\|Fitted\\|Not Fitted$"))).size() ==
        1)
        << rows.join(u'\n').toStdString();
    // A parameter's row leaves its first two cells empty, hence the two bars in front. The last
    // cell is the 4K7 that the project file holds as a ParamVariation of the second variant.
    EXPECT_TRUE(rows.filter(QRegularExpression(QStringLiteral("^\\|\\|Value\\|.*\\|4K7$"))).size() == 1)
        << rows.join(u'\n').toStdString();
}

TEST(HostVariantManagementRun, TheDetailedReportTablesTheVariedComponentsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostVariantManagementChild.DISABLED_TheDetailedReportTablesTheVariedComponents"),
        QString());
}

// "Update Parameter Values From Library" of the options menu, on R1's cell of the second
// variant: the library browser lists the installed KiCad symbol library and its components
// (and, through "File...", a library that is not installed);
// the update dialog offers the chosen component's fields (greyed and unticked where R1 has no
// such parameter), and OK writes the library's Value as R1's varied value and its Comment as
// R1's alternate part, which the saved project holds.
TEST(HostVariantManagementChild, DISABLED_AVariantsValueIsUpdatedFromALibraryComponent) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString projectFile = copy + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb");
    // Two resistors with one pin each. Of the two, R_10K alone carries Tolerance, a field that R1
    // lacks, which gives the update dialog a row it has to leave unticked.
    const QString library = testing_support::WriteFile(
        copy + QStringLiteral("/PicProgrammer/libs/Resistors.kicad_sym"),
        "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
        "  (symbol \"R_4K7\" (in_bom yes) (on_board yes)\n"
        "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
        "    (property \"Value\" \"4K7\" (id 1) (at 0 0 0))\n"
        "    (symbol \"R_4K7_1_1\" (pin passive line (at 0 2.54 270) (length 1.27) (name \"~\") (number "
        "\"1\"))))\n"
        "  (symbol \"R_10K\" (in_bom yes) (on_board yes)\n"
        "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
        "    (property \"Value\" \"10K\" (id 1) (at 0 0 0))\n"
        "    (property \"Tolerance\" \"1%\" (id 4) (at 0 0 0))\n"
        "    (symbol \"R_10K_1_1\" (pin passive line (at 0 2.54 270) (length 1.27) (name \"~\") (number "
        "\"1\"))))\n"
        ")\n");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    // The server is started before its manager is asked for, and the test stops here when it does
    // not start.
    ASSERT_TRUE(host.Client().StartServer(QStringLiteral("Shelvane")));
    const InterfacePtr<IShelvaneManager> manager =
        ShelvaneInterface<IShelvaneManager>("LibApi_GetLibraryManager");
    ASSERT_TRUE(manager);
    // Has to come before the browser opens, which then lists this library and no other.
    manager->InstallLibrary(library);

    // A library that is not installed, for the browser's "File...".
    const QString capacitors =
        testing_support::WriteFile(copy + QStringLiteral("/PicProgrammer/libs/Capacitors.kicad_sym"),
                                   "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                                   "  (symbol \"C_100N\" (in_bom yes) (on_board yes)\n"
                                   "    (property \"Reference\" \"C\" (id 0) (at 0 0 0))\n"
                                   "    (property \"Value\" \"100n\" (id 1) (at 0 0 0))))\n");
    // "File..." opens a modal file dialog from inside the browser's callback, which stands still
    // until that dialog closes. The timer goes on firing in the dialog's own event loop and
    // answers it from there.
    QTimer files;
    QObject::connect(&files, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(window);
                dialog && dialog->isVisible() && !dialog->property("answered").toBool()) {
                // Marks the dialog, so that later ticks, 50 ms apart, leave it alone while the
                // queued accept is on its way.
                dialog->setProperty("answered", true);
                dialog->setDirectory(QFileInfo(capacitors).absolutePath());
                // The name field of Qt's own file dialog goes by this object name. The folder is
                // set before it, since a bare file name is looked up in the dialog's current
                // folder.
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QFileInfo(capacitors).fileName());
                // Called by name through the meta object, because QFileDialog does not offer
                // accept publicly, and queued, so that it runs after this slot has returned.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
    });
    files.start(50);
    QStringList libraries, components, offered;
    QString band, picked;
    host_driver::TModalWindowUser browser("BrowseSymbolForm", [&](QWidget& Form) {
        auto* list = Form.findChild<QComboBox*>(QStringLiteral("ComboBox_Libraries"));
        auto* names = Form.findChild<QListWidget*>(QStringLiteral("List_Components"));
        auto* file = Form.findChild<QPushButton*>(QStringLiteral("Button_File"));
        if (!list || !names || !file) return QStringLiteral("Button_Cancel");
        // Libraries and components are read before "File..." is clicked, as that adds a library
        // and changes the components on view.
        for (int i = 0; i < list->count(); ++i)
            libraries << list->itemText(i);
        for (int i = 0; i < names->count(); ++i)
            components << names->item(i)->text();
        // "File..." adds the chosen library and shows its components.
        file->click();
        // The click comes back after the file dialog has closed. The current library and its first
        // component, "Capacitors.kicad_sym:C_100N", show that the chosen file was taken up; with
        // no component nothing would follow the colon.
        picked = list->currentText() + u':' + (names->count() > 0 ? names->item(0)->text() : QString());
        // Goes back to the installed library, whose components then fill the list again. The item
        // has to be looked up after this step, not before.
        list->setCurrentIndex(0);
        const QList<QListWidgetItem*> tenK = names->findItems(QStringLiteral("R_10K"), Qt::MatchExactly);
        if (tenK.isEmpty()) return QStringLiteral("Button_Cancel");
        names->setCurrentItem(tenK.first());
        SaveScreenshot(Form, QStringLiteral("library-browser"));
        return QStringLiteral("Button_OK");
    });
    host_driver::TModalWindowUser update("UpdateVariantFromLibraryForm", [&](QWidget& Form) {
        auto* grid = Form.findChild<QTreeView*>(QStringLiteral("Grid_Parameter"));
        if (auto* label = Form.findChild<QLabel*>(QStringLiteral("Label_ParameterBand")))
            band = label->text();
        if (!grid) return QStringLiteral("Button_Cancel");
        const QAbstractItemModel& model = *grid->model();
        // A row becomes tick, name and value in one text, for example "False Tolerance=1%", so a
        // right value with a wrong tick does not pass.
        for (int r = 0; r < model.rowCount(); ++r)
            offered << model.index(r, 0).data().toString() + u' ' + model.index(r, 1).data().toString() +
                           u'=' + model.index(r, 2).data().toString();
        SaveScreenshot(Form, QStringLiteral("variant-update-from-library"));
        return QStringLiteral("Button_OK");
    });
    host_driver::TModalWindowUser user("VariantManagementForm", [&](QWidget& Form) {
        Form.resize(1000, 620);
        QApplication::processEvents();
        auto* grid = Form.findChild<QTreeView*>(QStringLiteral("Grid_Components"));
        auto* menu = Form.findChild<QMenu*>(QStringLiteral("PopupMenu_Options"));
        if (!grid || !menu) return QStringLiteral("Button_Cancel");
        // The browser and the update dialog are both opened and answered inside this call, so OK
        // is pressed on the management dialog after the new values are in.
        if (!ClickCellAndRun(*grid, QStringLiteral("R1"), 7, *menu, "Update Parameter Values From Library"))
            return QStringLiteral("Button_Cancel");
        host_driver::PressLater(Form, "Button_OK");
        return QStringLiteral("-");
    });
    QByteArray answer;
    QString error;
    const std::unique_ptr<QMenu> projectMenu = host_driver::ProjectNodeMenu(host, answer, error);
    ASSERT_TRUE(projectMenu) << error.toStdString();
    ASSERT_TRUE(host_driver::TriggerEntry(*projectMenu, QStringLiteral("Variants...")));
    ASSERT_EQ(user.Shown, 1);
    ASSERT_EQ(browser.Shown, 1) << "the library browser opens";
    EXPECT_EQ(libraries.join(u',').toStdString(), "Resistors.kicad_sym");
    EXPECT_EQ(components.join(u',').toStdString(), "R_4K7,R_10K");
    EXPECT_EQ(picked.toStdString(), "Capacitors.kicad_sym:C_100N");
    ASSERT_EQ(update.Shown, 1);
    // The caption shows that the way back to the first library and the choice of R_10K took hold,
    // after C_100N had been on view.
    EXPECT_EQ(band.toStdString(), "Parameters from Library Component R_10K in Resistors.kicad_sym");
    EXPECT_TRUE(offered.contains(QStringLiteral("True Value=10K"))) << offered.join(u'\n').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("False Tolerance=1%"))) << offered.join(u'\n').toStdString();

    ASSERT_TRUE(host_driver::TriggerEntry(*projectMenu, QStringLiteral("Save Project")));
    const QStringList read = testing_support::IniByPython(projectFile);
    // The dollar sign ends the pattern right after 10K, so a longer value would not pass. The
    // number of the record is left open.
    EXPECT_FALSE(
        read.filter(QRegularExpression(QStringLiteral(
                        "^ProjectVariant2/ParamVariation\\d+=ParameterName=Value\\|VariantValue=10K$")))
            .isEmpty())
        << read.join(u'\n').toStdString();
    // The library's Comment row becomes R1's alternate part; its Description row, which the
    // library leaves empty, a varied Description.
    EXPECT_FALSE(
        read.filter(QRegularExpression(QStringLiteral(
                        "^ProjectVariant2/Variation\\d+=Designator=R1\\|.*\\|Kind=2\\|AlternatePart=10K$")))
            .isEmpty())
        << read.join(u'\n').toStdString();
    // Nothing may follow the last equals sign: the empty text is saved as a varied value of its
    // own and not left out.
    EXPECT_FALSE(
        read.filter(QRegularExpression(QStringLiteral(
                        "^ProjectVariant2/ParamVariation\\d+=ParameterName=Description\\|VariantValue=$")))
            .isEmpty())
        << read.join(u'\n').toStdString();
}

TEST(HostVariantManagementRun, AVariantsValueIsUpdatedFromALibraryComponentInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostVariantManagementChild.DISABLED_AVariantsValueIsUpdatedFromALibraryComponent"),
        QString());
}
