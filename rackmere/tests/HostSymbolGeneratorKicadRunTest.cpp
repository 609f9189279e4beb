// The symbol generator in the running program over the installed schematic editor: Rackmere
// opens a copy of the demo workspace, and "Atlasdesk:GenerateSymbol" on the view of the FPGA
// project's top-level VHDL document (Blinky.vhd, entity Blinky) draws the entity's symbol into
// a KiCad symbol library; the library document shows it, the workspace's save writes it, and
// the file holds the symbol as KiCad 6 writes one, with the entity's ports as its pins; a
// library path that names no file gets a new library. From a KiCad sheet, as its pop-up menu
// sends the process, the options form asks first. Run in a child process, so that the host's
// modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QRegularExpression>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostFakeDevices.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_symbol_generator_kicad {

// The process as a menu of the document's view sends it; the parameters it answers.
QString Send(rackmere::TCommandLineClient& AClient, const char* AProcess, const QString& AParameters,
             const InterfacePtr<IServerDocumentView>& AView) {
    QByteArray process(AProcess);
    QByteArray parameters(2048, '\0');
    qstrncpy(parameters.data(), AParameters.toUtf8().constData(), size_t(parameters.size()));
    AClient.ProcessLauncher()->SendMessage(process.data(), parameters.data(), int32_t(parameters.size()),
                                           AView);
    return QString::fromUtf8(parameters.constData());
}

} // namespace host_symbol_generator_kicad

using namespace host_symbol_generator_kicad;

TEST(HostSymbolGeneratorKicadChild, DISABLED_TheTopEntityBecomesASymbolOfAKicadLibrary) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString program = host_driver::ProgramWithFakeDevices({});
    ASSERT_FALSE(program.isEmpty());
    const QString vhdl = copy + QStringLiteral("/Blinky/Blinky.vhd");
    // The target: a library of no symbols, as KiCad makes a new one.
    const QString library = testing_support::WriteFile(
        copy + QStringLiteral("/Blinky/Blinky.kicad_sym"),
        "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n)\n");
    rackmere::FileExtensions_Create(program);
    QString answer, saved, newAnswer;
    const QString newLibrary = copy + QStringLiteral("/Blinky/New.kicad_sym");
    bool newSaved = false;
    QStringList listed;
    bool shown = false;
    int bodyPixels = 0;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk"), vhdl});
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        const InterfacePtr<IProject> fpga =
            workspace->DM_GetProjectFromPath(copy + QStringLiteral("/Blinky/Blinky.PrjFpg"));
        ASSERT_TRUE(fpga);
        fpga->DM_SetAsCurrentProject();
        ASSERT_EQ(fpga->DM_Compile(), -1);
        const InterfacePtr<IServerDocument> source = client.GetDocumentByPath(vhdl);
        ASSERT_TRUE(source);
        const InterfacePtr<IServerDocumentView> view(new host_driver::TDocumentView(source));
        client.SetCurrentView(view);
        answer = Send(client, "Atlasdesk:GenerateSymbol",
                      QStringLiteral("Silent=True|Entity=Blinky|ComponentName=Blinky|LibraryPath=") + library,
                      view);
        // The library document shows the new symbol, drawn beside the list.
        QApplication::processEvents();
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String("SchLibraryForm")) {
                if (auto* list = widget->findChild<QListWidget*>(QStringLiteral("List_Components")))
                    for (int i = 0; i < list->count(); ++i)
                        listed << list->item(i)->text();
                widget->resize(880, 420);
                const QImage picture = SaveScreenshot(*widget, QStringLiteral("symbol-generator-kicad"));
                // The symbol's body and pin lines in the body's red.
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        const QColor c = picture.pixelColor(x, y);
                        bodyPixels += c.red() > 100 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
                    }
                shown = true;
            }
        saved = Send(client, "Atlasdesk:SaveObject",
                     QStringLiteral("ObjectKind=DocumentList|Document1=") + library, nullptr);
        // A library path that names no file: a new library, saved under a name of its own.
        newAnswer = Send(client, "Atlasdesk:GenerateSymbol",
                         QStringLiteral("Silent=True|Entity=Blinky|ComponentName=Blinky|LibraryPath=") +
                             copy + QStringLiteral("/none.kicad_sym"),
                         view);
        QString made;
        GetState_ParameterFromString(newAnswer, QStringLiteral("LibraryPath"), made);
        if (const InterfacePtr<IServerDocument> document = client.GetDocumentByPath(made))
            newSaved = document->DoSafeChangeFileNameAndSave(newLibrary, QStringLiteral("SCHLIB")) != 0;
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    EXPECT_TRUE(answer.contains(QStringLiteral("LibraryPath=") + library)) << answer.toStdString();
    EXPECT_TRUE(shown) << "the library document is shown";
    EXPECT_EQ(listed, QStringList{QStringLiteral("Blinky")});
    EXPECT_GT(bodyPixels, 400) << "the symbol is drawn beside the list";
    EXPECT_TRUE(saved.contains(QLatin1String("Result=True"))) << saved.toStdString();
    const QString file = QString::fromUtf8(testing_support::ReadFile(library));
    EXPECT_TRUE(file.startsWith(QLatin1String("(kicad_symbol_lib (version 20211014) (generator "
                                              "kicad_symbol_editor)\n  (symbol \"Blinky\"")))
        << file.toStdString();
    EXPECT_TRUE(file.contains(QLatin1String("(symbol \"Blinky_1_1\""))) << file.toStdString();
    // The entity's ports as pins: the input on the left pointing in, the output on the right.
    const QRegularExpression clk(QStringLiteral(R"(\(pin input line \(at 0 0 0\) \(length 2\.54\)\s*)"
                                                R"(\(name "CLK" [^\n]*\n\s*\(number "CLK")"));
    const QRegularExpression led(
        QStringLiteral(R"(\(pin output line \(at [0-9.]+ 0 180\) \(length 2\.54\)\s*)"
                       R"(\(name "LED" [^\n]*\n\s*\(number "LED")"));
    EXPECT_TRUE(clk.match(file).hasMatch()) << file.toStdString();
    EXPECT_TRUE(led.match(file).hasMatch()) << file.toStdString();
    EXPECT_EQ(file.count(QLatin1String("(pin ")), 2);

    EXPECT_TRUE(newAnswer.contains(QLatin1String("LibraryPath=Schlib1.kicad_sym")))
        << newAnswer.toStdString();
    EXPECT_TRUE(newSaved);
    const QString made = QString::fromUtf8(testing_support::ReadFile(newLibrary));
    EXPECT_TRUE(made.startsWith(QLatin1String("(kicad_symbol_lib (version 20211014) (generator rackmere)\n"
                                              "  (symbol \"Blinky\"")))
        << made.toStdString();
    EXPECT_TRUE(clk.match(made).hasMatch() && led.match(made).hasMatch()) << made.toStdString();
}

// The sheet's pop-up menu sends the process without parameters: the options form asks, and
// the symbol of the KiCad sheet's hierarchical labels goes into a new KiCad library, which is
// saved under a name of its own.
TEST(HostSymbolGeneratorKicadChild, DISABLED_AKicadSheetsPortsBecomeASymbolOfANewLibrary) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString program = host_driver::ProgramWithFakeDevices({});
    ASSERT_FALSE(program.isEmpty());
    const QString sheetPath =
        testing_support::WriteFile(copy + QStringLiteral("/Blinky/Top.kicad_sch"),
                                   "(kicad_sch (version 20211123) (generator eeschema)\n"
                                   "  (paper \"A4\")\n"
                                   "  (hierarchical_label \"CLK\" (shape input) (at 50.8 50.8 180)\n"
                                   "    (effects (font (size 1.27 1.27)) (justify right)))\n"
                                   "  (hierarchical_label \"LED\" (shape output) (at 50.8 60.96 180)\n"
                                   "    (effects (font (size 1.27 1.27)) (justify right)))\n"
                                   ")\n");
    const QString project = copy + QStringLiteral("/Blinky/Blinky.PrjFpg");
    testing_support::WriteFile(project, testing_support::ReadFile(project) +
                                            "\r\n[Document4]\r\nDocumentPath=Top.kicad_sch\r\n");
    const QString saveAs = copy + QStringLiteral("/Blinky/Top.kicad_sym");
    rackmere::FileExtensions_Create(program);
    QString answer;
    bool saved = false;
    int asked = 0;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed({copy + QStringLiteral("/Demo.DsnWrk"), sheetPath});
        const InterfacePtr<IServerDocument> sheet = client.GetDocumentByPath(sheetPath);
        ASSERT_TRUE(sheet);
        const InterfacePtr<IServerDocumentView> view(new host_driver::TDocumentView(sheet));
        client.SetCurrentView(view);
        host_driver::TModalWindowUser user("SymbolGeneratorForm", [](QWidget&) { return u"Button_OK"_qs; });
        answer = Send(client, "Atlasdesk:GenerateSymbol", QString(), view);
        asked = user.Shown;
        QString made;
        GetState_ParameterFromString(answer, QStringLiteral("LibraryPath"), made);
        if (const InterfacePtr<IServerDocument> document = client.GetDocumentByPath(made))
            saved = document->DoSafeChangeFileNameAndSave(saveAs, QStringLiteral("SCHLIB")) != 0;
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();

    EXPECT_EQ(asked, 1) << "the options form asked";
    EXPECT_TRUE(answer.contains(QLatin1String("LibraryPath=Schlib1.kicad_sym"))) << answer.toStdString();
    EXPECT_TRUE(saved);
    const QString file = QString::fromUtf8(testing_support::ReadFile(saveAs));
    EXPECT_TRUE(file.startsWith(QLatin1String("(kicad_symbol_lib (version 20211014) (generator rackmere)\n"
                                              "  (symbol \"Top\"")))
        << file.toStdString();
    EXPECT_TRUE(
        file.contains(QLatin1String("(pin input line (at 0 0 0) (length 2.54)\n        (name \"CLK\"")))
        << file.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(\(pin output line \(at [0-9.]+ 0 180\) \(length 2\.54\)\s*)"
                                          R"(\(name "LED")"))
            .match(file)
            .hasMatch())
        << file.toStdString();
}

TEST(HostSymbolGeneratorKicadRun, AKicadSheetsPortsBecomeASymbolOfANewLibraryInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostSymbolGeneratorKicadChild.DISABLED_AKicadSheetsPortsBecomeASymbolOfANewLibrary"),
        QString());
}

TEST(HostSymbolGeneratorKicadRun, TheTopEntityBecomesASymbolOfAKicadLibraryInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostSymbolGeneratorKicadChild.DISABLED_TheTopEntityBecomesASymbolOfAKicadLibrary"),
        QString());
}

// An HDL document has no editor menu of its own: its node's menu in the Projects panel has
// "Generate Symbol...", which reads the file though no editor has it open, asks for the
// options as the sheet's does and draws the entity's symbol into a new library; the menu of a
// document it cannot make a symbol of does not offer it.
TEST(HostSymbolGeneratorKicadChild, DISABLED_TheProjectsPanelsMenuOfAnHdlDocumentGeneratesItsSymbol) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    rackmere::TServerViewPanelForm* window = nullptr;
    QTreeView* tree = host_panels::ShowProjectsTree(&window);
    ASSERT_TRUE(tree);
    tree->expandAll();
    const QModelIndex constraint = host_panels::NodeOf(tree, QStringLiteral("Blinky.Constraint"));
    ASSERT_TRUE(constraint.isValid()) << host_panels::Captions(tree).join(u'\n').toStdString();
    const QStringList constraintMenu = host_panels::ChooseFromMenu(tree, constraint, QString());
    const QModelIndex vhdl = host_panels::NodeOf(tree, QStringLiteral("Blinky.vhd"));
    ASSERT_TRUE(vhdl.isValid());
    bool chosen = false;
    QStringList listed;
    {
        host_driver::TModalWindowUser user("SymbolGeneratorForm", [](QWidget&) { return u"Button_OK"_qs; });
        host_panels::ChooseFromMenu(tree, vhdl, QStringLiteral("Generate Symbol..."),
                                    QStringLiteral("door-generate-symbol-menu"), &chosen);
        for (int i = 0; i < 100 && listed.isEmpty(); ++i) {
            QTest::qWait(50);
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("SchLibraryForm"))
                    if (auto* list = widget->findChild<QListWidget*>(QStringLiteral("List_Components"))) {
                        for (int row = 0; row < list->count(); ++row)
                            listed << list->item(row)->text();
                        if (!listed.isEmpty())
                            SaveScreenshot(*widget, QStringLiteral("door-generate-symbol"));
                    }
        }
        EXPECT_EQ(user.Shown, 1) << "the options form asked";
    }
    EXPECT_FALSE(constraintMenu.isEmpty()) << "the constraint file's menu showed";
    EXPECT_FALSE(constraintMenu.contains(QStringLiteral("Generate Symbol...")))
        << constraintMenu.join(u'|').toStdString();
    EXPECT_TRUE(chosen) << "the VHDL document's menu has the entry, enabled";
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(listed, QStringList{QStringLiteral("Blinky")}) << "the new library shows the entity's symbol";
}

TEST(HostSymbolGeneratorKicadRun, TheProjectsPanelsMenuOfAnHdlDocumentGeneratesItsSymbolInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostSymbolGeneratorKicadChild.DISABLED_TheProjectsPanelsMenuOfAnHdlDocumentGeneratesItsSymbol"),
        QString());
}
