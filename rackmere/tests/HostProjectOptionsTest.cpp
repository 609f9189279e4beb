// The project options dialog in the running program: Rackmere opens a copy of the demo
// workspace, "Atlasdesk:DocumentOptions" with the action "ViolationLevels" opens the dialog
// on its Error Reporting page, one level is changed through the page's drop-down and the
// dialog confirmed: the project is modified, and saving it writes the level. The Projects
// panel's project menu reaches the same dialog. Run in a child process, so that the host's
// modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "rackmere/client/NamedMenus.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/IniReadBack.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// Drives the project options dialog, and the forms it opens, as a user would, then checks the
// result in the saved project file rather than in the dialog alone. Each scenario is a disabled
// test run by name from an enabled one. Inside it a modal window user is set up first, then a
// command is sent; the callback edits the dialog and returns the name of the button that closes
// it. Findings leave the callback through captured variables and are checked once the command has
// returned. The scenarios work on temporary or copied files, because they save.
QString CurrentTab(QWidget& Dialog) {
    auto* tabs = Dialog.findChild<QTabWidget*>(QStringLiteral("PageControl_Main"));
    return tabs ? tabs->tabText(tabs->currentIndex()) : QString();
}

// The first violation row's level through its drop-down; the row's description.
QString ChangeFirstLevel(QWidget& Dialog, int Level) {
    auto* tree = Dialog.findChild<QTreeWidget*>(QStringLiteral("Grid_ErrorLevels"));
    // The counts are tested from the outside in, since topLevelItem(0) is null for an empty tree.
    // An empty string is the failure answer throughout this function.
    if (!tree || tree->topLevelItemCount() == 0 || tree->topLevelItem(0)->childCount() == 0) return QString();
    QTreeWidgetItem* row = tree->topLevelItem(0)->child(0);
    tree->setCurrentItem(row, 1);
    // Opens the delegate's editor at once, so the search by name on the next line can find it
    // among the tree's descendants.
    tree->editItem(row, 1);
    auto* editor = tree->findChild<QComboBox*>(QStringLiteral("ChoiceEditor"));
    if (!editor) return QString();
    editor->setCurrentIndex(Level);
    // These signals are what a delegate sends when the user finishes: the first makes the view
    // write the editor's value to the row, the second closes the editor. The order matters, as a
    // closed editor has nothing left to commit. The view deletes it later from the event loop, so
    // it can still be read below.
    emit tree->itemDelegateForColumn(1)->commitData(editor);
    emit tree->itemDelegateForColumn(1)->closeEditor(editor);
    // The condition groups as (equal or empty) ? description : failure. A drop-down entry without
    // text cannot be compared with the cell and is accepted as it is.
    return row->text(1) == editor->itemText(Level) || editor->itemText(Level).isEmpty() ? row->text(0)
                                                                                        : QString();
}

// The reverse of GetViolationTypeDescription, found by trying the kinds 0 to 97 in turn. If two
// kinds shared a description, the lower one would be returned; -1 means that none matched.
int32_t KindOfDescription(const QString& Description) {
    for (int32_t kind = 0; kind < 98; ++kind)
        if (GetViolationTypeDescription(TErrorKind(kind)) == Description) return kind;
    return -1;
}

} // namespace

TEST(HostProjectOptionsChild, DISABLED_ALevelChangedInTheOptionsDialogIsSavedWithTheProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/Board/Board.PrjPcb");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->DM_GetProjectFromPath(board));

    QString changed, page;
    {
        // The user must exist before the command is sent, because the dialog is modal and Send
        // does not return until it is closed. The block ends this user before a second one for the
        // same dialog is made below, so the two never compete.
        host_driver::TModalWindowUser user("ProjectPropertiesDialog", [&](QWidget& Dialog) {
            page = CurrentTab(Dialog);
            // 3 is the index in the drop-down, and the same number is expected after the "=" in
            // the saved file.
            changed = ChangeFirstLevel(Dialog, 3);
            Dialog.resize(900, 620);
            SaveScreenshot(Dialog, QStringLiteral("project-options-running"));
            return QStringLiteral("Button_OK");
        });
        // The reply repeats the parameters and appends the result: True for a confirmed dialog,
        // False for a cancelled one.
        EXPECT_EQ(host.Send("Atlasdesk:DocumentOptions",
                            QStringLiteral("ObjectKind=Project|Action=ViolationLevels")),
                  "ObjectKind=Project|Action=ViolationLevels|Result=True");
        EXPECT_EQ(user.Shown, 1);
    }
    EXPECT_EQ(page, QStringLiteral("Error Reporting"));
    // The file stores levels by number and the dialog shows descriptions, so the row's text is
    // turned back into its kind here.
    const int32_t kind = KindOfDescription(changed);
    ASSERT_GE(kind, 0) << changed.toStdString();
    const InterfacePtr<IServerDocument> document = Client()->GetDocumentByPath(board);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->GetModified()) << "the project took the level";

    // A sheet the user protected and left unchanged does not stop Save All: it is passed over
    // untouched, and the changed project is saved.
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_sockets.kicad_sch");
    host.Client().OpenDocumentsNamed({sheet});
    const InterfacePtr<IServerDocument> opened = host.Client().GetDocumentByPath(sheet);
    ASSERT_TRUE(opened);
    ASSERT_FALSE(opened->GetModified());
    // Taken before Save All, so that the comparison afterwards shows whether the file was written.
    const QByteArray sheetBytes = testing_support::ReadFile(sheet);
    // Only read permissions remain, so an ordinary user's attempt to write the sheet would fail.
    ASSERT_TRUE(QFile::setPermissions(sheet, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
              "ObjectKind=All|Result=True");
    // Result=True alone would not show that the sheet was passed over; the unchanged bytes and the
    // absent History folder do.
    EXPECT_EQ(testing_support::ReadFile(sheet), sheetBytes);
    EXPECT_FALSE(QDir(copy + QStringLiteral("/PicProgrammer/History")).exists());
    const QString saved = QString::fromUtf8(testing_support::ReadFile(board));
    EXPECT_TRUE(saved.contains(QStringLiteral("[Electrical Rules Check]")));
    // The keys count from 1 and the kinds from 0, so kind 4 is looked for as "Type5=3". The
    // leading line break keeps a longer key that ends in the same text from matching.
    EXPECT_TRUE(saved.contains(QStringLiteral("\nType%1=3").arg(kind + 1))) << saved.toStdString();

    // The project menu of the Projects panel opens the dialog on the page last confirmed.
    QByteArray answer;
    QString error;
    // The menu's entry fills answer when it is triggered, not here. Both strings are declared
    // before the menu and so outlive it.
    const std::unique_ptr<QMenu> menu = host_driver::ProjectNodeMenu(host, answer, error);
    ASSERT_TRUE(menu) << error.toStdString();
    // Overwrites page, whose value from the first dialog has already been checked. Cancelling
    // leaves the project as it was saved.
    host_driver::TModalWindowUser user("ProjectPropertiesDialog", [&](QWidget& Dialog) {
        page = CurrentTab(Dialog);
        return QStringLiteral("Button_Cancel");
    });
    EXPECT_TRUE(host_driver::TriggerEntry(*menu, QStringLiteral("Project Options...")));
    EXPECT_EQ(answer, "ObjectKind=Project|Action=Options|Result=False") << "cancelled";
    EXPECT_EQ(page, QStringLiteral("Error Reporting"));
}

TEST(HostProjectOptionsRun, ALevelChangedInTheOptionsDialogIsSavedWithTheProject) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostProjectOptionsChild.DISABLED_ALevelChangedInTheOptionsDialogIsSavedWithTheProject"),
        QString());
}

// An embedded project's options dialog has the workspace module's "Compiler Options" page,
// the tool chain service's page inside it, with the compiler's options; for the MRW3000 soft
// core, whose compiler Debian does not ship, the page says so.
TEST(HostProjectOptionsChild, DISABLED_AnEmbeddedProjectsOptionsHaveItsCompilerOptions) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("embedded"));
    testing_support::WriteFile(folder + QStringLiteral("/Soft.PrjEmb"), "[Design]\r\nVersion=1.0\r\n");
    // ProjectPath has no folder, so the project is found beside the workspace file.
    const QString group = testing_support::WriteFile(
        folder + QStringLiteral("/Soft.DsnWrk"),
        "[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=Soft.PrjEmb\r\n");
    host_driver::TWorkspaceHost host({group});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->DM_GetProjectFromPath(folder + QStringLiteral("/Soft.PrjEmb")));

    QStringList tabs;
    QString note;
    // Points into the dialog, which has been closed by the time the test looks at it. It may only
    // be compared with null there, never dereferenced.
    QComboBox* optimization = nullptr;
    host_driver::TModalWindowUser user("ProjectPropertiesDialog", [&](QWidget& Dialog) {
        auto* pages = Dialog.findChild<QTabWidget*>(QStringLiteral("PageControl_Main"));
        // Even on failure the callback must name a button, or the modal dialog would stay open and
        // Send would not return. The empty tab list then fails the checks below.
        if (!pages) return QStringLiteral("Button_Cancel");
        for (int i = 0; i < pages->count(); ++i)
            tabs << pages->tabText(i);
        const int compiler = tabs.indexOf(QStringLiteral("Compiler Options"));
        if (compiler >= 0) {
            // Makes the page current so that the screenshot below shows it.
            pages->setCurrentIndex(compiler);
            if (auto* label = pages->widget(compiler)->findChild<QLabel*>(QStringLiteral("Label_Compiler")))
                note = label->text();
            optimization =
                pages->widget(compiler)->findChild<QComboBox*>(QStringLiteral("Combo_Optimization"));
        }
        Dialog.resize(760, 520);
        SaveScreenshot(Dialog, QStringLiteral("compiler-options"));
        return QStringLiteral("Button_Cancel");
    });
    // The callback cancels on each path, so False is the expected result here and not an error.
    EXPECT_EQ(host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=Options")),
              "ObjectKind=Project|Action=Options|Result=False");
    EXPECT_EQ(user.Shown, 1);
    for (const char* tab : {"Compiler Options", "Files With Options"})
        EXPECT_TRUE(tabs.contains(QLatin1String(tab))) << tabs.join(u',').toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("No compiler for MRW3000 is available"))) << note.toStdString();
    EXPECT_TRUE(optimization) << "the page shows the compiler's options";
}

TEST(HostProjectOptionsRun, AnEmbeddedProjectsOptionsHaveItsCompilerOptions) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectOptionsChild.DISABLED_AnEmbeddedProjectsOptionsHaveItsCompilerOptions"),
        QString());
}

// Each page of a board project's options in the running program takes one edit, and the
// project saved afterwards holds it: the differences and modifications pages, the options
// and multi-channel pages, class generation, the default prints, the search paths and the
// device sheet folders, each found as the user finds it, by its tab.
TEST(HostProjectOptionsChild, DISABLED_EveryPageOfTheBoardProjectSavesItsEdit) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/Board/Board.PrjPcb");
    // Made before the workspace opens, so that the two entries appended below name folders that
    // exist.
    QDir().mkpath(copy + QStringLiteral("/Board/Lib"));
    QDir().mkpath(copy + QStringLiteral("/Board/Devices"));
    QFile file(board);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The two pages that only show entries read these sections. The leading line break starts a
    // new line even if the file does not end with one.
    file.write("\r\n[SearchPath1]\r\nPath=Lib\\*.*\r\nIncludeSubFolders=1\r\n"
               "\r\n[DeviceSheetFolder1]\r\nPath=Devices\\\r\nIncludeSubFolders=1\r\n");
    // Writes out the buffered text before the host reads the file.
    file.close();
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->DM_GetProjectFromPath(board));

    // Builds an edit from a control's name. The returned function keeps only the pointer, which is
    // fine for the string literals passed here but would dangle for a temporary string.
    const auto click = [](const char* Name) {
        return [Name](QWidget& Page) {
            auto* box = Page.findChild<QAbstractButton*>(QLatin1String(Name));
            // A click toggles, so the expected values rest on the state the demo project starts
            // with: PushECOToAnnotationFile ends at 0, NetlistSinglePinNets at 1.
            if (box) box->click();
            return box != nullptr;
        };
    };
    // Each page by its frame's name, the edit a user makes on it, and a pattern of the line the
    // saved project then holds (none when the page only shows the project's entries).
    const struct {
        const char* Frame;
        // Returns whether the edit could be made. A nullptr gives an empty function, and that is
        // how the loops below tell the pages that are only shown from those that are edited.
        std::function<bool(QWidget&)> Edit;
        // A regular expression, so a bar that belongs to the text is escaped. It is not read for a
        // page without an edit.
        const char* Saved;
        // Compared exactly with the first two columns of the page's trees: the file's "Lib\*.*"
        // has to appear there as "Lib\", without the mask.
        QStringList Shows;
    } pages[] = {
        {"ProjectPropertiesPage_DifferenceLevels",
         click("CB_IgnorePCBOnlyRules"),
         "Kind=Rule\\|.*\\|InclAllRules=-1",
         {}},
        {"ProjectPropertiesPage_ModificationLevels",
         click("Check_PushECOToAnnotationFile"),
         "PushECOToAnnotationFile=0",
         {}},
        {"OutputPathForm", click("CheckBox_NetlistSinglePinNets"), "NetlistSinglePinNets=1", {}},
        {"MultiChannelForm",
         [](QWidget& Page) {
             auto* edit = Page.findChild<QLineEdit*>(QStringLiteral("ChannelRoomLevelSeperator"));
             if (edit) edit->setText(QStringLiteral("-"));
             return edit != nullptr;
         },
         "ChannelRoomLevelSeperator=-",
         {}},
        {"ProjectPropertiesPage_ClassGeneration",
         click("CheckBox_NetClassAutoCompEnabled"),
         "NetClassAutoCompEnabled=1",
         {}},
        {"DefaultPrintsFrame",
         [](QWidget& Page) {
             auto* grid = Page.findChild<QTreeWidget*>(QStringLiteral("MainGrid"));
             const QList<QTreeWidgetItem*> rows = grid
                                                      ? grid->findItems(QStringLiteral("Schematic Prints"),
                                                                        Qt::MatchExactly | Qt::MatchRecursive)
                                                      : QList<QTreeWidgetItem*>();
             if (rows.isEmpty()) return false;
             // Emits the signal that a click on the third column would send. The cell is read
             // straight after, so the page has to react at once and turn it to "True".
             emit grid->itemClicked(rows.first(), 2);
             return rows.first()->text(2) == QLatin1String("True");
         },
         "OutputDefault\\d+=1",
         {}},
        {"LibrarySearchPathForm", nullptr, "", {"Lib\\"}},
        {"DeviceSheetsFrame", nullptr, "", {"Devices\\"}},
    };
    QStringList edited, shown;
    host_driver::TModalWindowUser user("ProjectPropertiesDialog", [&](QWidget& Dialog) {
        auto* tabs = Dialog.findChild<QTabWidget*>(QStringLiteral("PageControl_Main"));
        if (!tabs) return QStringLiteral("Button_Cancel");
        Dialog.resize(900, 640);
        for (const auto& p : pages) {
            int tab = -1;
            for (int i = 0; i < tabs->count() && tab < 0; ++i)
                if (tabs->widget(i)->findChild<QWidget*>(QLatin1String(p.Frame))) tab = i;
            // A missing page is skipped and reported after the dialog has closed. A fatal
            // assertion cannot be used here, as it returns no value and this callback must return
            // a button name.
            if (tab < 0) continue;
            tabs->setCurrentIndex(tab);
            QWidget& page = *tabs->widget(tab);
            // The first half guards the call, since calling an empty std::function throws.
            if (p.Edit && p.Edit(page)) edited << QLatin1String(p.Frame);
            for (const QString& text : p.Shows)
                for (auto* tree : page.findChildren<QTreeWidget*>())
                    if (!tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0).isEmpty() ||
                        !tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 1).isEmpty())
                        shown << QLatin1String(p.Frame);
            // The slash is replaced because in a file name it would separate folders.
            SaveScreenshot(Dialog, QStringLiteral("project-options-page-") +
                                       tabs->tabText(tab).toLower().replace(u' ', u'-').replace(u'/', u'-'));
        }
        return QStringLiteral("Button_OK");
    });
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=Options"));
    // Without the dialog no edit was made, and each page below would fail for that one reason.
    ASSERT_EQ(user.Shown, 1);
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
              "ObjectKind=All|Result=True");
    const QString saved = QString::fromUtf8(testing_support::ReadFile(board));
    for (const auto& p : pages) {
        if (p.Edit) {
            // Two checks for each edit: that the control was found and used, and that the change
            // reached the file.
            EXPECT_TRUE(edited.contains(QLatin1String(p.Frame))) << p.Frame << ": no page or no control";
            EXPECT_TRUE(saved.contains(QRegularExpression(QLatin1String(p.Saved)))) << p.Frame << "\n"
                                                                                    << saved.toStdString();
        } else {
            EXPECT_TRUE(shown.contains(QLatin1String(p.Frame))) << p.Frame << " shows the project's entry";
        }
    }
}

TEST(HostProjectOptionsRun, EveryPageOfTheBoardProjectSavesItsEdit) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectOptionsChild.DISABLED_EveryPageOfTheBoardProjectSavesItsEdit"), QString());
}

// A script project's "Options" page: the startup procedure's "..." lists the project's
// procedures, one is chosen, and the saved project names it.
TEST(HostProjectOptionsChild, DISABLED_AScriptProjectsStartupProcedureIsChosenAndSaved) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("scriptoptions"));
    // Two procedures, of which the second is chosen, so that a default falling on the first would
    // not pass the test.
    testing_support::WriteFile(folder + QStringLiteral("/Main.pas"),
                               "procedure Hello;\nbegin\nend;\n\nprocedure Other;\nbegin\nend;\n");
    const QString project = host_driver::WriteScriptProject(folder + QStringLiteral("/Tools.PrjScr"),
                                                            {QStringLiteral("Main.pas")});
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IProject> tools =
        GetWorkspace() ? GetWorkspace()->DM_GetProjectFromPath(project) : nullptr;
    ASSERT_TRUE(tools);
    // The command below names no project, so the one meant is made current first.
    tools->DM_SetAsCurrentProject();
    QStringList listed;
    // Set up ahead of the options dialog, because this form opens from inside that dialog's
    // callback.
    host_driver::TModalWindowUser chooser("Form_RunScriptParameters", [&](QWidget& Form) {
        auto* tree = Form.findChild<QTreeWidget*>(QStringLiteral("tvProcedures"));
        if (!tree) return QStringLiteral("btnCancel");
        tree->expandAll();
        // Visits the whole tree; rows with children are groupings, and only the leaves are taken
        // as procedures.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->childCount() == 0) {
                listed << (*it)->text(0);
                if ((*it)->text(0) == QLatin1String("Other")) tree->setCurrentItem(*it);
            }
        SaveScreenshot(Form, QStringLiteral("script-project-startup-procedure"));
        return QStringLiteral("btnOk");
    });
    QString chosen;
    host_driver::TModalWindowUser options("ProjectPropertiesDialog", [&](QWidget& Dialog) {
        auto* page = Dialog.findChild<QWidget*>(QStringLiteral("frmScriptProjectOptions"));
        auto* button =
            page ? page->findChild<QAbstractButton*>(QStringLiteral("txtStartupProcedureButton")) : nullptr;
        if (!button) return QStringLiteral("Button_Cancel");
        // Does not return until the chooser has been answered, so the edit read next already holds
        // the choice.
        button->click();
        if (auto* edit = page->findChild<QLineEdit*>(QStringLiteral("txtStartupProcedure")))
            chosen = edit->text();
        return QStringLiteral("Button_OK");
    });
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=Options"));
    ASSERT_EQ(options.Shown, 1);
    EXPECT_EQ(chooser.Shown, 1);
    EXPECT_TRUE(listed.contains(QStringLiteral("Hello")) && listed.contains(QStringLiteral("Other")))
        << listed.join(u',').toStdString();
    EXPECT_TRUE(chosen.contains(QLatin1String("Other"))) << chosen.toStdString();
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
              "ObjectKind=All|Result=True");
    const QString saved = QString::fromUtf8(testing_support::ReadFile(project));
    // The saved value has to name the source file first and the procedure after it.
    EXPECT_TRUE(saved.contains(QRegularExpression(QStringLiteral("StartProcName=.*Main\\.pas.*Other"))))
        << saved.toStdString();
    // The two forms answered above are not counted here; the list holds none but unexpected
    // dialogs.
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostProjectOptionsRun, AScriptProjectsStartupProcedureIsChosenAndSaved) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectOptionsChild.DISABLED_AScriptProjectsStartupProcedureIsChosenAndSaved"),
        QString());
}

// The FPGA project's Configuration Manager: "Add..." names a new configuration, its cell of the
// constraint file ticked, OK; the saved project holds the configuration with that file.
TEST(HostProjectOptionsChild, DISABLED_AConfigurationAddedInTheManagerIsSavedWithItsConstraintFile) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString blinky = copy + QStringLiteral("/Blinky/Blinky.PrjFpg");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IProject> project =
        GetWorkspace() ? GetWorkspace()->DM_GetProjectFromPath(blinky) : nullptr;
    ASSERT_TRUE(project);
    project->DM_SetAsCurrentProject();
    // Answers the form that "Add..." opens while the manager's callback is still running, so it
    // has to be in place before the manager appears.
    host_driver::TModalWindowUser name("ConfigurationNameForm", [](QWidget& Form) {
        if (auto* edit = Form.findChild<QLineEdit*>(QStringLiteral("Edit_Name")))
            edit->setText(QStringLiteral("Bench"));
        return QStringLiteral("Button_OK");
    });
    QStringList columns;
    host_driver::TModalWindowUser manager("ConstraintsForm", [&](QWidget& Form) {
        auto* grid = Form.findChild<QTreeWidget*>(QStringLiteral("MainGrid"));
        auto* add = Form.findChild<QPushButton*>(QStringLiteral("Button_Add"));
        if (!grid || !add) return QStringLiteral("Button_Cancel");
        add->click();
        // Read after the click, because the new configuration is appended as the last column: a
        // grid that grows from 2 to 3 columns gives column 2.
        const int column = grid->columnCount() - 1;
        for (int c = 0; c < grid->columnCount(); ++c)
            columns << grid->headerItem()->text(c);
        for (int r = 0; r < grid->topLevelItemCount(); ++r)
            if (grid->topLevelItem(r)->text(0).contains(QLatin1String("Blinky.Constraint")))
                grid->topLevelItem(r)->setCheckState(column, Qt::Checked);
        SaveScreenshot(Form, QStringLiteral("configuration-manager"));
        return QStringLiteral("Button_OK");
    });
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=Configurations"));
    ASSERT_EQ(manager.Shown, 1);
    EXPECT_EQ(name.Shown, 1);
    // value() returns an empty string for an index out of range, so an empty list fails this check
    // instead of crashing.
    EXPECT_EQ(columns.value(columns.size() - 1), QStringLiteral("Bench")) << columns.join(u',').toStdString();
    EXPECT_EQ(host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=All")),
              "ObjectKind=All|Result=True");
    const QStringList read = testing_support::IniByPython(blinky);
    QString section;
    // The number of the new section is not known beforehand, so it is found by its name entry: the
    // text before the first slash is the section that must also hold the constraint file.
    for (const QString& line : read)
        if (line.endsWith(QLatin1String("/Name=Bench"))) section = line.section(u'/', 0, 0);
    ASSERT_FALSE(section.isEmpty()) << read.join(u'\n').toStdString();
    EXPECT_TRUE(read.contains(section + QStringLiteral("/ConstraintFilePath1=Blinky.Constraint")))
        << read.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostProjectOptionsRun, AConfigurationAddedInTheManagerIsSavedWithItsConstraintFile) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostProjectOptionsChild.DISABLED_AConfigurationAddedInTheManagerIsSavedWithItsConstraintFile"),
        QString());
}

// A sub-project linked in the structure editor is kept in the project's structure file: when
// the workspace opens again, the project owns it again (opened with it).
TEST(HostProjectOptionsChild, DISABLED_ASubProjectLinkedInTheStructureIsOwnedWhenTheWorkspaceOpensAgain) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString fpga = copy + QStringLiteral("/Blinky/Blinky.PrjFpg");
    const QString soft = copy + QStringLiteral("/Soft/Soft.PrjEmb");
    // canonicalFilePath() is empty for a missing file, so without this check two missing paths
    // would compare equal at the end.
    ASSERT_TRUE(QFileInfo::exists(soft));
    // The structure file's name is the project's full name with "Structure" appended. It must be
    // in place before the host opens the workspace, since the link is read then.
    testing_support::WriteFile(fpga + QStringLiteral("Structure"),
                               (QStringLiteral("Record=SubProject|Designator=U1|Path=%1|Configuration=\r\n").arg(soft))
                                   .toUtf8());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(fpga);
    ASSERT_TRUE(project);
    // Asserted, because the next statement takes the first owned project.
    ASSERT_EQ(project->DM_OwnedProjectCount(), 1);
    // Canonical paths are compared so that a symbolic link or ".." in either one makes no
    // difference.
    EXPECT_EQ(QFileInfo(project->DM_OwnedProjects(0)->DM_ProjectFullPath()).canonicalFilePath(),
              QFileInfo(soft).canonicalFilePath());
}

TEST(HostProjectOptionsRun, ASubProjectLinkedInTheStructureIsOwnedWhenTheWorkspaceOpensAgain) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectOptionsChild.DISABLED_ASubProjectLinkedInTheStructureIsOwnedWhenTheWorkspaceOpensAgain"),
        QString());
}
