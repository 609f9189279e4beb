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
#include <QComboBox>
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
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "rackmere/tests/HostReportWindowSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/controls/edits/xpdxEdit.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_sheet_component_dialogs_test {

using host_report_window::WaitFor;

namespace {

// The first parameter's "New Value" cell of the variation grid, opened once its check is
// ticked: the grid's own in-place text editor takes the keys typed, and Escape leaves the
// cell as it was; a second click takes the check off again.
QString NewValueCellEdit(QWidget& AForm) {
    auto* grid = AForm.findChild<TXPTreeList*>(QStringLiteral("Grid_Parameters"));
    if (!grid || grid->model()->rowCount() == 0) return QStringLiteral("no parameter rows");
    const QModelIndex check = grid->model()->index(0, 2);
    const auto clickCheck = [&] {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(check).center());
    };
    clickCheck();
    const QModelIndex cell = grid->model()->index(0, 3);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = grid->findChild<TXPDXEdit*>();
    if (!editor) return QStringLiteral("no text editor");
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("X9"));
    QString seen = QStringLiteral("typed [%1]").arg(editor->GetText());
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    seen += QStringLiteral(" cancelled [%1]").arg(cell.data().toString());
    clickCheck();
    seen += cell.siblingAtColumn(2).data().toString() == QLatin1String("True") ? QStringLiteral(" checked")
                                                                               : QStringLiteral(" unchecked");
    return seen;
}

} // namespace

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
    QString logical, variationCaption, lockedAgain, cellEdit;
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
        cellEdit = NewValueCellEdit(Form);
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
    EXPECT_EQ(cellEdit.toStdString(), "typed [X9] cancelled [] unchecked");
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
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
              "ObjectKind=All|Result=True");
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

namespace host_sheet_component_dialogs_test {

// An FPGA project whose one sheet places an ARM core "U1" beside a bus interconnect "WB1"
// (library reference WB_INTERCON) whose "ConfigurationParameters" name two memories and a UART;
// the project's path.
QString WriteInterconnectProject(const QString& Folder) {
    const char* const symbols[] = {"COREMP7", "WB_INTERCON"};
    QByteArray library;
    for (const char* name : symbols)
        library +=
            QByteArray("    (symbol \"cores:") + name +
            "\" (in_bom no) (on_board no)\n"
            "      (property \"Reference\" \"U\" (id 0) (at 0 6.35 0) (effects (font (size 1.27 1.27))))\n"
            "      (property \"Value\" \"" +
            name +
            "\" (id 1) (at 0 -6.35 0) (effects (font (size 1.27 1.27))))\n"
            "      (symbol \"" +
            name +
            "_0_1\"\n"
            "        (rectangle (start -12.7 7.62) (end 12.7 -7.62) (stroke (width 0.254) (type default) "
            "(color 0 0 0 0)) (fill (type background)))\n      )\n    )\n";
    // The escaped form the interconnect keeps: "Name[Value]" pairs joined by "{}", "{n}" at the end.
    const QByteArray entries =
        "Name0[SRAM1]{}Kind0[2]{}Address_Base0[16777216]{}Address_Bits0[16]{}"
        "Name1[FLASH1]{}Kind1[1]{}Address_Base1[33554432]{}Address_Bits1[20]{}"
        "Name2[UART1]{}Kind2[0]{}Address_Base2[4096]{}Address_Bits2[8]{}UsedInterrupts2[E3]{n}";
    auto place = [](const char* Name, const char* Designator, int Index, double X, const QByteArray& Extra) {
        return QByteArray("  (symbol (lib_id \"cores:") + Name + "\") (at " + QByteArray::number(X) +
               " 101.6 0) (unit 1)\n    (in_bom no) (on_board no)\n    (uuid "
               "5b1e0c00-0000-4000-8000-00000000000" +
               QByteArray::number(Index) + ")\n    (property \"Reference\" \"" + Designator +
               "\" (id 0) (at " + QByteArray::number(X) +
               " 92 0) (effects (font (size 1.27 1.27))))\n    (property \"Value\" \"" + Name +
               "\" (id 1) (at " + QByteArray::number(X) + " 111 0) (effects (font (size 1.27 1.27))))\n" +
               Extra + "  )\n";
    };
    const QByteArray sheet =
        "(kicad_sch (version 20211123) (generator eeschema)\n"
        "  (uuid 5b1e0c00-0000-4000-8000-000000000000)\n  (paper \"A4\")\n  (lib_symbols\n" +
        library + "  )\n" +
        place("COREMP7", "U1", 1, 80,
              "    (property \"Memory_Depth\" \"0x4000\" (id 4) (at 80 101.6 0) (effects (font (size 1.27 "
              "1.27)) "
              "hide))\n") +
        place("WB_INTERCON", "WB1", 2, 160,
              "    (property \"ConfigurationParameters\" \"" + entries +
                  "\" (id 4) (at 160 101.6 0) (effects (font (size 1.27 1.27)) hide))\n") +
        "  (sheet_instances (path \"/\" (page \"1\")))\n)\n";
    testing_support::WriteFile(Folder + QStringLiteral("/Wishbone/Wishbone.kicad_sch"), sheet);
    const QString project = Folder + QStringLiteral("/Wishbone/Wishbone.PrjFpg");
    testing_support::WriteFile(
        project, "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Wishbone.kicad_sch\r\n");
    testing_support::WriteFile(
        Folder + QStringLiteral("/Wishbone.DsnWrk"),
        "[ProjectGroup]\r\nVersion=1.0\r\n\r\n[Project1]\r\nProjectPath=Wishbone/Wishbone.PrjFpg\r\n");
    return project;
}

// The memories list of the open processor memory page.
QStringList MemoryRows(QWidget& Dialog) {
    QStringList rows;
    if (auto* list = Dialog.findChild<QTreeWidget*>(QStringLiteral("ListView_Memories")))
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0);
    return rows;
}

} // namespace host_sheet_component_dialogs_test

// "Configure Processor Memory..." of a processor on a KiCad sheet of an FPGA project, and its
// "Import From Schematic": the memories come from the core and from the interconnect beside it,
// its peripherals from the same interconnect; "Add Memory..." of the list's menu checks its
// entry's address and size, and "Delete Memory" takes the new one away again; OK writes them into
// the component's "Memory_Configuration", which the saved sheet holds for KiCad to read.
TEST(HostSheetComponentDialogsChild, DISABLED_TheProcessorsMemoriesComeFromTheInterconnectOnItsSheet) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("wishbone"));
    const QString project = WriteInterconnectProject(folder);
    const QString sheet = folder + QStringLiteral("/Wishbone/Wishbone.kicad_sch");
    host_driver::TWorkspaceHost host({folder + QStringLiteral("/Wishbone.DsnWrk"), sheet});
    // The boxes, recorded and answered as the module shows them: the configuration is saved
    // before the other page opens, and the imports keep what the lists hold.
    struct TAnswers {
        TAnswers() {
            QObject::connect(&Watch, &QTimer::timeout, [this] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                        Shown << box->windowTitle() + QStringLiteral(": ") + box->text();
                        const bool save = box->text().startsWith(QLatin1String("Save configuration"));
                        QAbstractButton* answer = box->button(save ? QMessageBox::Yes : QMessageBox::No);
                        if (answer)
                            answer->click();
                        else
                            box->done(QMessageBox::Ok);
                    }
            });
            Watch.start(50);
        }
        QStringList Shown;
        QTimer Watch;
    } dialogs;
    QWidget* view = SheetView();
    ASSERT_TRUE(view);
    view->window()->resize(1100, 800);
    view->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));

    // "Choose Wishbone Items": the interconnect's entries under its designator, the whole group
    // taken onto the processor's bus as a user chooses it in the group's box.
    QStringList offered;
    host_driver::TModalWindowUser choose("ChooseWBMemoryForm", [&](QWidget& Dialog) {
        auto* tree = Dialog.findChild<QTreeWidget*>(QStringLiteral("Tree_Selection"));
        QTreeWidgetItem* top = tree ? tree->topLevelItem(0) : nullptr;
        auto* group = top ? qobject_cast<QComboBox*>(tree->itemWidget(top, 1)) : nullptr;
        if (!group || group->count() < 2) {
            offered << QStringLiteral("<no group>");
            return QStringLiteral("Button_Skip");
        }
        QStringList items;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            items << (*it)->text(0);
        offered << items.join(u',') + u'/' + group->itemText(1);
        group->setCurrentIndex(1);
        emit group->activated(1);
        return QStringLiteral("Button_OK");
    });
    QStringList before, memories, peripherals, added, refused, afterDelete;
    QString title;
    // "Add Memory..." of the list's menu: the entry dialog refuses an address that is no
    // number and a size of 0, each with its message, and takes "64k" as the address.
    host_driver::TModalWindowUser entry("ProcessorMemoryEntryForm", [&](QWidget& Dialog) {
        auto* name = Dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Name"));
        auto* address = Dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Address"));
        auto* size = Dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Size"));
        auto* ok = Dialog.findChild<QPushButton*>(QStringLiteral("Button_OK"));
        if (!name || !address || !size || !ok) return QStringLiteral("Button_Cancel");
        const auto attempt = [&](const char* Address, const char* Size) {
            const qsizetype shown = dialogs.Shown.size();
            address->setText(QLatin1String(Address));
            size->setText(QLatin1String(Size));
            ok->click();
            refused << dialogs.Shown.mid(shown).join(u'+') + (Dialog.isVisible() ? QString() : u"closed"_qs);
        };
        attempt("0xZZ", "1k");
        attempt("64k", "0");
        name->setText(QStringLiteral("SCRATCH"));
        size->setText(QStringLiteral("1k"));
        return QStringLiteral("Button_OK");
    });
    // The memory page first; its "Configure Peripherals" (the configuration saved) opens the
    // peripherals page in its place.
    host_driver::TModalWindowUser editor("ProcessorMemoryEditorWrapperForm", [&](QWidget& Dialog) {
        auto* import = Dialog.findChild<QPushButton*>(QStringLiteral("Button_Import"));
        auto* other = Dialog.findChild<QPushButton*>(QStringLiteral("Button_Switch"));
        if (!import || !other) return QStringLiteral("Button_Cancel");
        const bool first = title.isEmpty();
        if (first) {
            title = Dialog.windowTitle();
            before = MemoryRows(Dialog);
        }
        import->click();
        (first ? memories : peripherals) = MemoryRows(Dialog);
        if (auto* list =
                first ? Dialog.findChild<QTreeWidget*>(QStringLiteral("ListView_Memories")) : nullptr) {
            // The list's menu as a right click opens it; the new memory is deleted again, so
            // that the configuration saved is the imported one.
            auto* menu = Dialog.findChild<QMenu*>(QStringLiteral("PopupMenu"));
            const auto run = [&](const char* Caption) {
                emit list->customContextMenuRequested(QPoint(2, 2));
                for (QAction* action : menu ? menu->actions() : QList<QAction*>())
                    if (action->text() == QLatin1String(Caption) && action->isEnabled()) {
                        menu->hide();
                        action->trigger();
                    }
            };
            run("&Add Memory...");
            added = MemoryRows(Dialog);
            run("&Delete Memory");
            afterDelete = MemoryRows(Dialog);
        }
        Dialog.resize(900, 640);
        SaveScreenshot(Dialog, first ? QStringLiteral("processor-memory-imported-from-interconnect")
                                     : QStringLiteral("processor-peripherals-imported-from-interconnect"));
        return first ? QStringLiteral("Button_Switch") : QStringLiteral("Button_OK");
    });
    const QPoint at = ChooseInComponentMenu(
        *view, [](QMenu& Menu) { return Entry(Menu, QStringLiteral("Configure Processor &Memory...")); });
    ASSERT_GE(at.x(), 0) << "no component's menu offered the processor's memory";
    ASSERT_TRUE(
        host_report_window::WaitFor([&] { return editor.Shown >= 2 && !peripherals.isEmpty(); }, 20000))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(title.toStdString(), "Configure Processor Memory");
    EXPECT_EQ(memories.join(u',').toStdString(), "U1,SRAM1,FLASH1")
        << "before: " << before.join(u',').toStdString() << "; " << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(peripherals.join(u',').toStdString(), "UART1") << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(entry.Shown, 1);
    ASSERT_EQ(refused.size(), 2) << refused.join(u'|').toStdString();
    EXPECT_TRUE(refused[0].endsWith(QLatin1String("Address format invalid"))) << refused[0].toStdString();
    EXPECT_TRUE(refused[1].endsWith(QLatin1String("Size should be greater than 0")))
        << refused[1].toStdString();
    // Listed by address: 64k (0x10000) lies after U1 and before the interconnect's memories.
    EXPECT_EQ(added.join(u',').toStdString(), "U1,SCRATCH,SRAM1,FLASH1");
    EXPECT_EQ(afterDelete.join(u',').toStdString(), "U1,SRAM1,FLASH1");
    EXPECT_EQ(offered.join(u';').toStdString(), "WB1,SRAM1,FLASH1/Import;WB1,UART1/Import")
        << "each import asks which of the interconnect's items go onto the processor's one bus";

    // Saved with the sheet: the component's property holds the imported records.
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
              "ObjectKind=All|Result=True");
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import re, sys\n"
             "text = open(sys.argv[1], encoding='utf-8').read()\n"
             "m = re.search(r'\\(property \"Memory_Configuration\" \"((?:[^\"\\\\]|\\\\.)*)\"', text)\n"
             "print(m.group(1) if m else '<none>')\n"),
         sheet});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString stored = QString::fromUtf8(python.readAllStandardOutput());
    for (const char* name : {"SRAM1", "FLASH1", "UART1"})
        EXPECT_TRUE(stored.contains(QLatin1String(name))) << name << ": " << stored.toStdString();
    EXPECT_FALSE(project.isEmpty());
}

TEST(HostSheetComponentDialogsRun, TheProcessorsMemoriesComeFromTheInterconnectOnItsSheet) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostSheetComponentDialogsChild.DISABLED_TheProcessorsMemoriesComeFromTheInterconnectOnItsSheet"),
        QString());
}
