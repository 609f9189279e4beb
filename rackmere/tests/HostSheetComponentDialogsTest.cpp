// The component's own dialogs on a KiCad sheet in the running program: the sheet view's menu
// of a component opens "Designator Annotation", "Physical Component Properties" (Component
// Variation...) and "Parameter Variation" on the demo board's project; each shows the
// component's data from the compiled project, and what it changes is written (the annotation
// file at once, the variants with the saved project), read back by an INI reader of its own and
// shown again when the dialog opens anew. Run in a child process, so that the host's modules
// are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "rackmere/tests/HostReportWindowSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_sheet_component_dialogs_test {

using host_report_window::WaitFor;

QWidget* SheetView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("SchSheetView")) return widget;
    return nullptr;
}

// Right clicks across the view, as a user looks for a component, until Pick names an entry of
// a component's menu (one with "Designator Annotation..."), which is then chosen, the menu
// closed first as a click on the entry closes it; the point of that click, or (-1, -1).
QPoint ChooseInComponentMenu(QWidget& View, const std::function<QAction*(QMenu&)>& Pick,
                             QPoint Start = QPoint(10, 10)) {
    QPoint found(-1, -1);
    for (int y = Start.y(); y < View.height() && found.x() < 0; y += 25)
        for (int x = (y == Start.y() ? Start.x() : 10); x < View.width() && found.x() < 0; x += 25) {
            const QPoint at(x, y);
            QTimer::singleShot(0, [&, at] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) return;
                bool component = false;
                for (QAction* action : menu->actions())
                    component = component || action->text() == QLatin1String("Designator Annotation...");
                QAction* chosen = component ? Pick(*menu) : nullptr;
                menu->close();
                if (!chosen) return;
                found = at;
                chosen->trigger();
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, View.mapToGlobal(at));
            QCoreApplication::sendEvent(&View, &event);
        }
    return found;
}

// The enabled entry of that caption, in a submenu too; nil.
QAction* Entry(QMenu& Menu, const QString& Caption) {
    for (QAction* action : Menu.actions()) {
        if (action->menu())
            if (QAction* inner = Entry(*action->menu(), Caption)) return inner;
        if (action->text() == Caption && action->isEnabled()) return action;
    }
    return nullptr;
}

QString Text(QWidget& Form, const char* Edit) {
    auto* edit = Form.findChild<QLineEdit*>(QLatin1String(Edit));
    return edit ? edit->text() : QStringLiteral("<no %1>").arg(QLatin1String(Edit));
}

// The project file's or annotation file's keys, read by Python's INI reader: "section:key=value"
// lines.
QString ReadIni(const QString& Path) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser, sys\n"
                                 "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
                                 "c.optionxform = str\n"
                                 "c.read(sys.argv[1], encoding='utf-8')\n"
                                 "for s in c.sections():\n"
                                 "    for k, v in c[s].items(): print(s + ':' + k + '=' + v)\n"),
                  Path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("<unreadable: %1>").arg(QString::fromUtf8(python.readAllStandardError()));
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace host_sheet_component_dialogs_test

using namespace host_sheet_component_dialogs_test;

TEST(HostSheetComponentDialogsChild, DISABLED_TheComponentsDialogsOpenOnTheKicadSheetAndKeepWhatTheyChange) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/PicProgrammer");
    const QString sheet = folder + QStringLiteral("/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString projectFile = folder + QStringLiteral("/PicProgrammer.PrjPcb");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    QWidget* view = SheetView();
    ASSERT_TRUE(view);
    view->window()->resize(1100, 800);
    view->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The variant the variations go into.
    host.Send("Atlasdesk:CurrentProjectVariant", QStringLiteral("_Value_=Without Indicator LEDs"));
    // No dialog says it could not open: a message box is recorded and closed.
    QStringList errors;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                errors << box->text();
                box->done(0);
            }
    });
    boxes.start(50);

    // "Designator Annotation...": the component's designator, annotation locked to a new name.
    QString designator, annotationCaption;
    host_driver::TModalWindowUser annotation("DesignatorAnnotationForm", [&](QWidget& Form) {
        designator = Text(Form, "Edit_Value");
        if (auto* group = Form.findChild<QGroupBox*>(QStringLiteral("GroupBox_Annotation")))
            annotationCaption = group->title();
        auto* annotate = Form.findChild<QCheckBox*>(QStringLiteral("CheckBox_Annotate"));
        auto* lock = Form.findChild<QRadioButton*>(QStringLiteral("Radio_LockPhysicalDesignator"));
        auto* locked = Form.findChild<QLineEdit*>(QStringLiteral("Edit_LockedDesignator"));
        if (!annotate || !lock || !locked) return QStringLiteral("Button_Cancel");
        // Clicked as a user clicks them, so that the frame enables its fields.
        if (!annotate->isChecked()) annotate->click();
        lock->click();
        locked->setText(QStringLiteral("PHYS9"));
        QApplication::processEvents();
        SaveScreenshot(Form, QStringLiteral("door-annotation-sheet"));
        return QStringLiteral("Button_OK");
    });
    const QPoint at = ChooseInComponentMenu(*view, [](QMenu& Menu) {
        SaveScreenshot(Menu, QStringLiteral("door-annotation-menu"));
        return Entry(Menu, QStringLiteral("Designator Annotation..."));
    });
    ASSERT_GE(at.x(), 0) << "no right click on the sheet gave a component's menu";
    ASSERT_TRUE(WaitFor([&] { return annotation.Shown >= 1; }, 20000)) << errors.join(u'|').toStdString();
    ASSERT_FALSE(designator.isEmpty());
    EXPECT_TRUE(annotationCaption.startsWith(QStringLiteral("&Annotation (will be saved in ")))
        << annotationCaption.toStdString() << " (the compiled project has the component)";

    // "Component Variation...": not fitted in the current variant; shown again afterwards.
    QString logical, variationCaption, lockedAgain;
    bool fittedBefore = false, fittedAgain = true;
    host_driver::TModalWindowUser variation("ComponentVariationForm", [&](QWidget& Form) {
        auto* group = Form.findChild<QGroupBox*>(QStringLiteral("Group_Variation"));
        auto* fitted = Form.findChild<QCheckBox*>(QStringLiteral("CheckBox_Fitted"));
        if (!group || !fitted || group->isHidden()) return QStringLiteral("Button_Cancel");
        if (!logical.isEmpty()) {
            fittedAgain = fitted->isChecked();
            lockedAgain = Text(Form, "Edit_LockedDesignator");
            return QStringLiteral("Button_Cancel");
        }
        logical = Text(Form, "Edit_LogicalDesignator");
        variationCaption = group->title();
        fittedBefore = fitted->isChecked();
        fitted->setChecked(false);
        QApplication::processEvents();
        SaveScreenshot(Form, QStringLiteral("door-variation-component"));
        return QStringLiteral("Button_OK");
    });
    ChooseInComponentMenu(
        *view, [](QMenu& Menu) { return Entry(Menu, QStringLiteral("Component Variation...")); }, at);
    ASSERT_TRUE(WaitFor([&] { return variation.Shown >= 1; }, 20000)) << errors.join(u'|').toStdString();
    EXPECT_EQ(logical.toStdString(), designator.toStdString());
    EXPECT_EQ(variationCaption.toStdString(), "&Variation (will be saved in PicProgrammer.PrjPcb)");
    EXPECT_TRUE(fittedBefore);

    // "Parameter Variation" of the component's first parameter: a varied value.
    QString parameterName, parameterValue;
    host_driver::TModalWindowUser parameter("ParameterVariationForm", [&](QWidget& Form) {
        parameterName = Text(Form, "Edit_Name");
        parameterValue = Text(Form, "Edit_Value");
        auto* varied = Form.findChild<QCheckBox*>(QStringLiteral("CheckBox_Varied"));
        auto* value = Form.findChild<QLineEdit*>(QStringLiteral("Edit_VariedValue"));
        if (!varied || !value) return QStringLiteral("Button_Cancel");
        varied->setChecked(true);
        value->setText(QStringLiteral("VARIED-9"));
        QApplication::processEvents();
        SaveScreenshot(Form, QStringLiteral("door-variation-parameter"));
        return QStringLiteral("Button_OK");
    });
    QString chosenParameter;
    ChooseInComponentMenu(
        *view,
        [&](QMenu& Menu) -> QAction* {
            for (QAction* action : Menu.actions())
                if (action->menu() && action->text() == QLatin1String("Parameter Variation"))
                    for (QAction* entry : action->menu()->actions())
                        if (entry->isEnabled()) {
                            chosenParameter = entry->text();
                            return entry;
                        }
            return nullptr;
        },
        at);
    ASSERT_TRUE(WaitFor([&] { return parameter.Shown >= 1; }, 20000)) << errors.join(u'|').toStdString();
    EXPECT_EQ((parameterName + QStringLiteral("...")).toStdString(), chosenParameter.toStdString());

    // Read again: the dialog shows what was stored.
    ChooseInComponentMenu(
        *view, [](QMenu& Menu) { return Entry(Menu, QStringLiteral("Component Variation...")); }, at);
    ASSERT_TRUE(WaitFor([&] { return variation.Shown >= 2; }, 20000)) << errors.join(u'|').toStdString();
    EXPECT_FALSE(fittedAgain);
    EXPECT_EQ(lockedAgain.toStdString(), "PHYS9");

    // Written with the saved project and its documents (the annotation file is one, open in the
    // text editor), and read back by a reader of its own.
    // Save All of the workspace's menu saves the project the dialogs changed.
    const InterfacePtr<IProject> changed = host_driver::WorkspaceProject(projectFile);
    ASSERT_TRUE(changed);
    const InterfacePtr<IClient> client = host.Client().ClientInterface();
    const InterfacePtr<IServerDocument> projectDocument = client->GetDocumentByPath(projectFile);
    ASSERT_TRUE(projectDocument);
    EXPECT_TRUE(projectDocument->GetModified()) << "the dialogs changed the project";
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")), "ObjectKind=All|Result=True");
    EXPECT_FALSE(projectDocument->GetModified()) << "Save All saved the project";
    const QString read = ReadIni(projectFile);
    const QString annotations = ReadIni(folder + QStringLiteral("/PicProgrammer.Annotation"));
    EXPECT_TRUE(annotations.contains(QStringLiteral("PHYS9"))) << annotations.toStdString();
    EXPECT_TRUE(read.contains(QRegularExpression(QStringLiteral("ProjectVariant2:Variation\\d+=Designator=") +
                                                 QRegularExpression::escape(designator) +
                                                 QStringLiteral("\\|UniqueId=[^|]*\\|Kind=1"))))
        << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("|ParameterName=%1|VariantValue=VARIED-9").arg(parameterName)) ||
                read.contains(QStringLiteral("ParameterName=%1|VariantValue=VARIED-9").arg(parameterName)))
        << read.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST(HostSheetComponentDialogsRun, TheComponentsDialogsOpenOnTheKicadSheetAndKeepWhatTheyChange) {
    host_driver::RunChildScenario(
        QStringLiteral("HostSheetComponentDialogsChild.DISABLED_"
                       "TheComponentsDialogsOpenOnTheKicadSheetAndKeepWhatTheyChange"),
        QString());
}
