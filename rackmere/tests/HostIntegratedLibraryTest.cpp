// Integrated libraries in the running program, with the installed integrated-library module
// and schematic editor: a library package of a KiCad symbol library and a footprint library
// is compiled by the workspace into an integrated library, which is installed and listed,
// and one of its components is placed on a KiCad sheet that is then saved, shown and read
// back; opened as a document, the library's sources are extracted into a library project
// after its questions. Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/supplier/RT_ShelvaneModule.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/CompoundFileFixture.h"
#include "testing/ImagePixels.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_integrated_library_test {

const char cSymbols[] = R"((kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)
  (symbol "R" (pin_numbers hide) (pin_names (offset 0)) (in_bom yes) (on_board yes)
    (property "Reference" "R" (id 0) (at 2.032 0 90) (effects (font (size 1.27 1.27))))
    (property "Value" "R" (id 1) (at 0 0 90) (effects (font (size 1.27 1.27))))
    (property "Footprint" "Pkg:R_0805" (id 2) (at -1.778 0 90) (effects (font (size 1.27 1.27)) hide))
    (property "Tolerance" "1%" (id 4) (at 0 0 0) (effects (font (size 1.27 1.27)) hide))
    (symbol "R_0_1"
      (rectangle (start -1.016 -2.54) (end 1.016 2.54) (stroke (width 0.254) (type default) (color 0 0 0 0)) (fill (type none)))
    )
    (symbol "R_1_1"
      (pin passive line (at 0 3.81 270) (length 1.27) (name "~" (effects (font (size 1.27 1.27)))) (number "1" (effects (font (size 1.27 1.27)))))
      (pin passive line (at 0 -3.81 90) (length 1.27) (name "~" (effects (font (size 1.27 1.27)))) (number "2" (effects (font (size 1.27 1.27)))))
    )
  )
)
)";

const char cFootprint[] = R"((footprint "R_0805" (version 20211014) (generator pcbnew) (layer "F.Cu")
  (pad "1" smd rect (at -1 0) (size 1 1.2) (layers "F.Cu" "F.Paste" "F.Mask"))
  (pad "2" smd rect (at 1 0) (size 1 1.2) (layers "F.Cu" "F.Paste" "F.Mask"))
)
)";

const char cSheet[] = R"((kicad_sch (version 20211123) (generator eeschema)
  (uuid 5a1f3c52-8d0e-4f51-9a43-2b6c0e7d9f10)
  (paper "A4")
  (lib_symbols)
  (sheet_instances (path "/" (page "1")))
)
)";

QWidget* SheetView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("SchSheetView") && widget->isVisible()) return widget;
    return nullptr;
}

// The package of the resistor's symbol and footprint in Folder, in a workspace of its own;
// the workspace's path.
QString WritePackage(const QString& Folder) {
    testing_support::WriteFile(Folder + QStringLiteral("/Parts.kicad_sym"), cSymbols);
    testing_support::WriteFile(Folder + QStringLiteral("/Pkg.pretty/R_0805.kicad_mod"), cFootprint);
    testing_support::WriteFile(Folder + QStringLiteral("/Parts.LibPkg"),
                               "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Parts.kicad_sym\r\n"
                               "[Document2]\r\nDocumentPath=Pkg.pretty\\R_0805.kicad_mod\r\n");
    return testing_support::WriteFile(
        Folder + QStringLiteral("/Lib.DsnWrk"),
        "[ProjectGroup]\r\nVersion=1.0\r\n\r\n[Project1]\r\nProjectPath=Parts.LibPkg\r\n");
}

// The package compiled by the workspace into its integrated library; the library's path.
QString CompiledLibrary(const QString& Folder) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    for (int i = 0; workspace && i < workspace->DM_ProjectCount(); ++i)
        if (workspace->DM_Projects(i)->DM_ProjectFileName() == QLatin1String("Parts.LibPkg"))
            workspace->DM_Projects(i)->DM_Compile();
    QString library;
    for (QDirIterator found(Folder, {QStringLiteral("*.IntLib")}, QDir::Files, QDirIterator::Subdirectories);
         found.hasNext();)
        library = found.next();
    return library;
}

} // namespace host_integrated_library_test

using namespace host_integrated_library_test;

TEST(HostIntegratedLibraryChild, DISABLED_APackageCompilesIntoALibraryWhoseComponentIsPlacedOnASheet) {
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("intlib"))).absolutePath();
    const QString workspacePath = WritePackage(folder);
    const QString sheetPath = testing_support::WriteFile(folder + QStringLiteral("/Board.kicad_sch"), cSheet);

    host_driver::TWorkspaceHost host({workspacePath, sheetPath});
    host_driver::TShownDialogs notices;
    ASSERT_TRUE(host.Client().StartServer(QStringLiteral("Shelvane")));
    const InterfacePtr<IShelvaneManager> manager =
        ShelvaneInterface<IShelvaneManager>("LibApi_GetLibraryManager");
    ASSERT_TRUE(manager) << "the installed module answers the library manager";

    // The workspace compiles the package; the module writes the integrated library.
    const QString library = CompiledLibrary(folder);
    ASSERT_FALSE(library.isEmpty()) << "no integrated library was written";
    EXPECT_EQ(QFileInfo(library).fileName().toStdString(), "Parts.IntLib");

    // Installed, it lists its component with the footprint and parameters of the sources.
    manager->InstallLibrary(library);
    ASSERT_EQ(manager->InstalledLibraryCount(), 1);
    ASSERT_EQ(manager->GetComponentCount(library), 1);
    EXPECT_EQ(manager->GetComponentName(library, 0).toStdString(), "R");
    EXPECT_EQ(manager->GetModelName(library, 0, 0).toStdString(), "R_0805");
    EXPECT_EQ(manager->GetComponentPlacementParameters(library, QStringLiteral("R")).toStdString(),
              "Reference=R\nValue=R\nFootprint=Pkg:R_0805\nTolerance=1%");

    // Placed from it on the shown sheet, the component is written into the file on save.
    ASSERT_TRUE(manager->PlaceLibraryComponent(library, QStringLiteral("R"),
                                               QStringLiteral("Location.X=5800|Location.Y=4100")));
    EXPECT_FALSE(manager->PlaceLibraryComponent(library, QStringLiteral("L"), QString()))
        << "no such component";
    const InterfacePtr<IServerDocument> document = Client()->GetDocumentByPath(sheetPath);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->DoSafeFileSave(document->GetKind()));
    const QString saved = QString::fromUtf8(testing_support::ReadFile(sheetPath));
    EXPECT_TRUE(saved.contains(QStringLiteral("(lib_id \"Parts:R\")"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("\"Tolerance\" \"1%\""))) << saved.toStdString();

    if (QWidget* view = SheetView()) {
        view->resize(900, 640);
        QApplication::processEvents();
        const QImage picture = SaveScreenshot(*view, QStringLiteral("integrated-library-placed"));
        // The resistor's body is drawn in the middle of the otherwise empty sheet.
        const QRect middle(picture.width() / 3, picture.height() / 3, picture.width() / 3,
                           picture.height() / 3);
        EXPECT_GT(testing_support::PixelsNear(picture.copy(middle), QColor(132, 0, 0), 60), 10)
            << "the placed component is drawn on the sheet";
    } else {
        ADD_FAILURE() << "the sheet is not shown";
    }
    notices.Shown.removeIf([](const QString& Text) { return Text.contains(QLatin1String("devices view")); });
    EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
    manager->UninstallLibrary(library);
}

// An integrated library opened as a document asks whether to extract its sources or install
// it; Extract Sources, where a folder of the library's name already holds other data, asks
// what to do with it, and Remove makes the library project there from the extracted
// sources, which the KiCad libraries' readers take.
TEST(HostIntegratedLibraryChild, DISABLED_AnOpenedLibraryIsExtractedIntoItsProjectAfterTheQuestions) {
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("intlib"))).absolutePath();
    host_driver::TWorkspaceHost host({WritePackage(folder)});
    ASSERT_TRUE(host.Client().StartServer(QStringLiteral("Shelvane")));
    const QString library = CompiledLibrary(folder);
    ASSERT_FALSE(library.isEmpty()) << "no integrated library was written";
    // Beside the library, in a folder of its name.
    const QString into = QFileInfo(library).absolutePath() + QStringLiteral("/Parts");
    testing_support::WriteFile(into + QStringLiteral("/notes.txt"), "older data");

    QStringList shown;
    testing_support::TWhenWindowShows choice(
        [](QWidget& Window) { return Window.objectName() == QLatin1String("ExtractSourcesForm"); },
        [&](QWidget& Window) {
            shown << Window.windowTitle();
            SaveScreenshot(Window, QStringLiteral("intlib-extract-or-install"));
            QTimer::singleShot(0, Window.findChild<QPushButton*>(QStringLiteral("ButtonExtract")),
                               &QPushButton::click);
        });
    testing_support::TWhenWindowShows exists(
        [](QWidget& Window) { return Window.objectName() == QLatin1String("ExtractedLibraryExistDialog"); },
        [&](QWidget& Window) {
            shown << Window.windowTitle();
            auto* open = Window.findChild<QRadioButton*>(QStringLiteral("RadioOpen"));
            auto* remove = Window.findChild<QRadioButton*>(QStringLiteral("RadioRemove"));
            EXPECT_TRUE(open && !open->isEnabled()) << "no project there to open";
            EXPECT_TRUE(remove && remove->isChecked());
            for (const QLabel* label : Window.findChildren<QLabel*>())
                if (label->isVisibleTo(&Window)) shown << label->text();
            SaveScreenshot(Window, QStringLiteral("intlib-extracting-location"));
            QTimer::singleShot(0, Window.findChild<QPushButton*>(QStringLiteral("ButtonOK")),
                               &QPushButton::click);
        });
    // Open Document of the library, as the dialog hands its file over.
    host.Send("Atlasdesk:OpenObject", QStringLiteral("ObjectKind=Document|FileName=") + library);
    // The library project of the extracted sources, in the workspace (not saved yet).
    const QString projectPath = into + QStringLiteral("/Parts.LibPkg");
    InterfacePtr<IProject> project;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (project = GetWorkspace()->DM_GetProjectFromPath(projectPath)) != nullptr; }, 60000))
        << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown.value(0).toStdString(), "Extract Sources or Install");
    EXPECT_EQ(shown.value(1).toStdString(), "Extracting Location");
    EXPECT_TRUE(shown.contains(QStringLiteral("contains data."))) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.contains(into) || shown.contains(QDir::toNativeSeparators(into)))
        << shown.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(into + QStringLiteral("/notes.txt"))) << "the older data removed";
    // It holds the sources taken out of the library.
    QStringList documents;
    for (int i = 0; i < project->DM_LogicalDocumentCount(); ++i)
        documents << project->DM_LogicalDocuments(i)->DM_FileName();
    EXPECT_FALSE(documents.isEmpty()) << "the extracted libraries are the project's documents";
    for (const QString& document : documents) {
        const QByteArray text = testing_support::ReadFile(into + u'/' + document);
        EXPECT_TRUE(text.startsWith("(kicad_symbol_lib") || text.startsWith("(footprint") ||
                    text.startsWith("(module"))
            << document.toStdString() << ": " << text.left(80).toStdString();
    }
}

TEST(HostIntegratedLibraryRun, AnOpenedLibraryIsExtractedIntoItsProjectAfterTheQuestionsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostIntegratedLibraryChild.DISABLED_AnOpenedLibraryIsExtractedIntoItsProjectAfterTheQuestions"),
        QString());
}

TEST(HostIntegratedLibraryRun, APackageCompilesIntoALibraryWhoseComponentIsPlacedOnASheet) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostIntegratedLibraryChild.DISABLED_APackageCompilesIntoALibraryWhoseComponentIsPlacedOnASheet"),
        QString());
}

// A package whose schematic libraries are compound files: each one's header is read from its
// "FileHeader" stream, and Compile from the project's menu refuses one of a version older than
// 5 with one box, opening it so that it can be saved anew; a current one is no bar.
TEST(HostIntegratedLibraryChild, DISABLED_CompileRefusesACompoundLibraryOfAnOldVersion) {
    const QString folder = QDir(testing_support::MakeTempDir(QStringLiteral("intlib"))).absolutePath();
    const auto library = [](const QByteArray& Header) {
        return compoundfixture::MakeCompoundFile({{"FileHeader", QByteArray(4, '\x50') + Header + '\0'}});
    };
    testing_support::WriteFile(
        folder + QStringLiteral("/Old.SchLib"),
        library("Marisk for Windows - Schematic Library Editor Binary File Version 1.2 - 2.0"));
    testing_support::WriteFile(folder + QStringLiteral("/Fine.SchLib"),
                               library("Schematic Library Editor Binary File Version 5.0"));
    testing_support::WriteFile(folder + QStringLiteral("/Parts.LibPkg"),
                               "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Fine.SchLib\r\n"
                               "[Document2]\r\nDocumentPath=Old.SchLib\r\n");
    const QString workspacePath = testing_support::WriteFile(
        folder + QStringLiteral("/Lib.DsnWrk"),
        "[ProjectGroup]\r\nVersion=1.0\r\n\r\n[Project1]\r\nProjectPath=Parts.LibPkg\r\n");
    host_driver::TWorkspaceHost host({workspacePath});
    host_driver::TShownDialogs notices;
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    const QModelIndex package = host_panels::NodeOf(tree, QStringLiteral("Parts.LibPkg"));
    ASSERT_TRUE(package.isValid()) << host_panels::Captions(tree).join(u'|').toStdString();
    bool chosen = false;
    const QStringList menu =
        host_panels::ChooseFromMenu(tree, package, QStringLiteral("Compile"), QString(), &chosen);
    ASSERT_TRUE(chosen) << menu.join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&notices] {
        return !notices.Shown.filter(QStringLiteral("Version 5")).isEmpty();
    })) << notices.Shown.join(u'\n').toStdString();
    EXPECT_EQ(notices.Shown.filter(QStringLiteral("Version 5")).join(u'\n').toStdString(),
              "Error: All source schematic libraries must be saved as Version 5 or greater.");
    // The old library is the one offered to be opened: no editor here reads it, and that is said.
    const QStringList opened = notices.Shown.filter(QStringLiteral("cannot be opened"));
    ASSERT_EQ(opened.size(), 1) << notices.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(opened.first().startsWith(QStringLiteral("Open Document: Old.SchLib cannot be opened")))
        << opened.first().toStdString();
    bool written = false;
    for (QDirIterator found(folder, {QStringLiteral("*.IntLib")}, QDir::Files, QDirIterator::Subdirectories);
         found.hasNext(); found.next())
        written = true;
    EXPECT_FALSE(written) << "nothing is compiled from a refused package";
}

TEST(HostIntegratedLibraryRun, CompileRefusesACompoundLibraryOfAnOldVersion) {
    host_driver::RunChildScenario(
        QStringLiteral("HostIntegratedLibraryChild.DISABLED_CompileRefusesACompoundLibraryOfAnOldVersion"),
        QString());
}
