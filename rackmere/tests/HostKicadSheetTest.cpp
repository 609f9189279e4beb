// KiCad sheets in the running program: Rackmere opens a copy of the demo folder's KiCad workspace
// (KicadDemo.DsnWrk) and its board project's sheet, which the installed schematic editor module ("SCH")
// reads and shows; a script walks the shown sheet through SchServer; the workspace compiles the project
// from the editor's sheets; a click on a net in the Navigator highlights it on the sheet, zoomed to it; a
// part probed from a board is zoomed to; a change order renames a part through the editor's document,
// which writes the new designator into the file and changes no other byte; Project Outputs previews the
// editor's schematic prints. Skips when the demo's sheets are not in the workspace (scripts/setup copies
// them from kicad-demos). Run in child processes, so that the host's modules are loaded by each run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include "rackmere/tests/HostCrossProbe.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/ImagePixels.h"
#include "testing/KicadManyPinSheet.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_KICAD_SHEET_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HOST_KICAD_SHEET_ASAN)
constexpr bool cAddressSanitized = true;
#else
constexpr bool cAddressSanitized = false;
#endif

namespace host_kicad_sheet_test {

// The reference part of a change order: the designator the part is to take.
class TReferencePart : public TInterfacedObject<IPartStub> {
public:
    explicit TReferencePart(const QString& ADesignator)
        : FDesignator(ADesignator) {}
    QString DM_PhysicalDesignator() override { return FDesignator; }

private:
    QString FDesignator;
};

int Pixels(const QImage& Image, const QColor& Colour) {
    return testing_support::PixelsNear(Image, Colour);
}

QWidget* SheetView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("SchSheetView")) return widget;
    return nullptr;
}

// The process's resident memory (kB).
double ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

} // namespace host_kicad_sheet_test

using namespace host_kicad_sheet_test;

// The longest the event loop waited between two turns while it runs (a timer due every few
// milliseconds notes how late it comes).
class TLoopWaits : public QObject {
public:
    TLoopWaits() {
        FClock.start();
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer,
                         [this] { Longest = std::max(Longest, FClock.restart()); });
        FTimer.start();
    }
    qint64 Longest = 0;

private:
    QElapsedTimer FClock;
    QTimer FTimer;
};

// Counts the paints of a widget, so that a case waits for the one it caused.
class TPaints : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Paint) ++Count;
        return false;
    }
};

// Small sheets that place a 4,000-pin symbol a thousand times open in the running program and are
// shown whole and zoomed in, without a pin object for each of their four million pins: one whose
// tall body runs far off the page, and one whose square bodies all stand on it, every pin and its
// texts in the window at once. The process grows by a few megabytes, not by the gigabyte a copy of
// the pins per placement took, and the event loop goes on turning while the sheet opens and draws
// (the longest wait is printed; the drawing's speed is the sheet bench's).
TEST(HostKicadSheetChild, DISABLED_ASheetOfManyPlacementsOfABigSymbolOpensAndShows) {
    host_driver::TWorkspaceHost host({});
    struct TSheet {
        const char* Name;
        QByteArray Bytes;
    };
    const TSheet sheets[] = {{"ManyPins", testing_support::KicadManyPinSheet(4000, 1000)},
                             {"DensePins", testing_support::KicadDenseManyPinSheet(4000, 1000)}};
    for (const TSheet& s : sheets) {
        SCOPED_TRACE(s.Name);
        const QString path = testing_support::MakeTempDir() + u'/' + QLatin1String(s.Name) + u".kicad_sch"_qs;
        testing_support::WriteFile(path, s.Bytes);
        const double base = ResidentKb();
        TLoopWaits waits;
        // Opened from the event loop, as a menu or the command line opens it.
        QTimer::singleShot(0, [&] { host.Client().OpenDocumentsNamed({path}); });
        const InterfacePtr<IClient> client = Client();
        ASSERT_TRUE(client);
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->GetDocumentByPath(path) != nullptr; }, 60000))
            << "the sheet is open";
        QWidget* view = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                view = nullptr;
                for (QWidget* widget : QApplication::allWidgets())
                    if (widget->objectName() == QLatin1String("SchSheetView") && widget->isVisible() &&
                        widget->window()->windowTitle().contains(QLatin1String(s.Name)))
                        view = widget;
                return view != nullptr;
            },
            60000));
        TPaints paints;
        view->installEventFilter(&paints);
        view->resize(1100, 780);
        view->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Count > 0; }, 60000)) << "the sheet is drawn";
        QElapsedTimer painting;
        painting.start();
        const QImage whole =
            SaveScreenshot(*view, QStringLiteral("kicad-many-pins-whole-") + QLatin1String(s.Name));
        const qint64 painted = painting.elapsed();
        // The parts' bodies and pins in the pins' colour.
        EXPECT_GT(Pixels(whole, QColor(132, 0, 0)), 2000) << "the placements are drawn";
        const int drawn = paints.Count;
        QTimer::singleShot(0, view, [view] {
            QWheelEvent wheel(QPointF(550, 390), view->mapToGlobal(QPointF(550, 390)), QPoint(),
                              QPoint(0, 120 * 12), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Count > drawn; }, 60000))
            << "the zoomed sheet is drawn";
        EXPECT_GT(view->property("Zoom").toDouble(), 10);
        const QImage zoomed =
            SaveScreenshot(*view, QStringLiteral("kicad-many-pins-zoomed-") + QLatin1String(s.Name));
        EXPECT_GT(Pixels(zoomed, QColor(132, 0, 0)), 500) << "pins drawn where they are seen";
        view->removeEventFilter(&paints);
        const double grownMb = (ResidentKb() - base) / 1024;
        std::printf("%s: resident memory grew %.1f MB opening and showing the sheet; the event loop waited "
                    "%lld ms at the longest; drawn whole in %lld ms\n",
                    s.Name, grownMb, waits.Longest, painted);
        // The checked build's allocator keeps freed blocks and guard zones: its figure is not the
        // program's own.
        if (!cAddressSanitized) {
            EXPECT_LT(grownMb, 200) << "the placements' pins are not copied";
        }
    }
}

TEST(HostKicadSheetRun, ASheetOfManyPlacementsOfABigSymbolOpensAndShowsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadSheetChild.DISABLED_ASheetOfManyPlacementsOfABigSymbolOpensAndShows"),
        QString());
}

TEST(HostKicadSheetChild, DISABLED_TheDemoBoardsSheetIsShownCompiledAndChangedByAChangeOrder) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString path = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QByteArray before = testing_support::ReadFile(path);

    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), path});
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(path);
    ASSERT_TRUE(document) << "the sheet is open";
    ASSERT_TRUE(document->GetServerModule());
    EXPECT_EQ(document->GetServerModule()->GetModuleName().toStdString(), "SCH");

    // The sheet shown by the editor's view.
    QWidget* view = SheetView();
    ASSERT_NE(view, nullptr);
    view->resize(1100, 780);
    QApplication::processEvents();
    const QImage picture = SaveScreenshot(*view, QStringLiteral("kicad-sheet"));
    int wires = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            if (picture.pixelColor(x, y).green() > 100 && picture.pixelColor(x, y).red() < 60) ++wires;
    EXPECT_GT(wires, 100) << "the sheet's wires are drawn";

    // The project compiled from the editor's sheets: the part to rename is there.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    InterfacePtr<IProject> project;
    for (int i = 0; i < workspace->DM_ProjectCount(); ++i)
        if (workspace->DM_Projects(i)->DM_ProjectFileName() == QLatin1String("PicProgrammer.PrjPcb"))
            project = workspace->DM_Projects(i);
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->DM_Compile());
    // The compile leaves the hierarchy it found beside the project: the top sheet, and the
    // sheet symbol that places the sockets' sheet in it.
    const QString structure = QString::fromUtf8(
        testing_support::ReadFile(project->DM_ProjectFullPath() + QStringLiteral("Structure")));
    EXPECT_TRUE(
        structure.contains(QStringLiteral("Record=TopLevelDocument|FileName=pic_programmer.kicad_sch")))
        << structure.toStdString();
    const QStringList symbols = structure.split(u'\n').filter(QStringLiteral("Record=SheetSymbol|"));
    ASSERT_EQ(symbols.size(), 1) << structure.toStdString();
    EXPECT_TRUE(symbols.first().contains(QStringLiteral("|FileName=pic_sockets.kicad_sch")))
        << symbols.first().toStdString();
    EXPECT_TRUE(symbols.first().contains(QStringLiteral("|SourceDocument=pic_programmer.kicad_sch")))
        << symbols.first().toStdString();
    InterfacePtr<IDocument> sheet;
    for (int i = 0; i < project->DM_LogicalDocumentCount(); ++i)
        if (project->DM_LogicalDocuments(i)->DM_FileName() == QLatin1String("pic_programmer.kicad_sch"))
            sheet = project->DM_LogicalDocuments(i);
    ASSERT_TRUE(sheet);
    InterfacePtr<IPart> r1;
    QStringList designators;
    for (int i = 0; i < sheet->DM_PartCount(); ++i) {
        designators << sheet->DM_Parts(i)->DM_LogicalDesignator();
        if (sheet->DM_Parts(i)->DM_LogicalDesignator() == QLatin1String("R1")) r1 = sheet->DM_Parts(i);
    }
    ASSERT_TRUE(r1) << designators.join(u' ').toStdString();
    EXPECT_GT(sheet->DM_PartCount(), 40);

    // Scripts see the shown sheet as the current one.
    InterfacePtr<ISch_ServerInterface> schServer;
    ASSERT_TRUE(Supports(document->GetServerModule(), schServer));
    const InterfacePtr<ISch_Document> current = schServer->GetCurrentSchDocument();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetState_DocumentName(), path);
    // A script run by the scripting plug-in walks it through SchServer.
    const QString out = testing_support::MakeTempDir() + QStringLiteral("/out.txt");
    const QString script = testing_support::WriteFile(
        testing_support::MakeTempDir() + QStringLiteral("/Walk.pas"), QStringLiteral(R"(procedure Main;
var F, Sheet, It, Part, N, Names;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Sheet := SchServer.GetCurrentSchDocument;
  It := Sheet.SchIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eSchComponent));
  N := 0;
  Part := It.FirstSchObject;
  while Part <> nil do
  begin
    if Part.GetState_SchDesignator.Text = 'R1' then
      Names := Part.LibReference + ' ' + Part.GetState_SchComment.Text + ' ' + IntToStr(GetState_AllPins(Part).GetCount);
    N := N + 1;
    Part := It.NextSchObject;
  end;
  Sheet.SchIterator_Destroy(It);
  Writeln(F, Sheet.DocumentName);
  Writeln(F, N > 40, ' ', Names);
  CloseFile(F);
end;
)")
                                                                          .arg(out)
                                                                          .toUtf8());
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
    const QStringList lines =
        QString::fromUtf8(testing_support::ReadFile(out)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << "the script ran: " << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0].trimmed(), path);
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("True R 10K 2"));

    // The net of R1's first pin clicked in the Navigator: highlighted on the sheet, which is
    // zoomed to it (the navigation's default methods zoom and dim).
    ASSERT_GT(r1->DM_PinCount(), 0);
    const InterfacePtr<INet> net = r1->DM_Pins(0)->DM_OwnerNetLogical();
    ASSERT_TRUE(net);
    EXPECT_EQ(Pixels(view->grab().toImage(), QColor(230, 0, 230)), 0);
    rackmere::TServerViewPanelForm* navigator = host_panels::ShowFromRackMenu(QStringLiteral("Navigator"));
    ASSERT_TRUE(navigator);
    navigator->resize(360, 640);
    QTreeView* documents = host_panels::List(navigator, "Tree_Documents");
    QTreeView* nets = host_panels::List(navigator, "Tree_Nets");
    ASSERT_TRUE(documents && nets);
    ASSERT_TRUE(host_panels::ClickRow(documents, QStringLiteral("pic_programmer.kicad_sch")))
        << host_panels::Rows(documents).join(u'|').toStdString();
    ASSERT_TRUE(host_panels::ClickRow(nets, net->DM_NetName()))
        << net->DM_NetName().toStdString() << " among " << host_panels::Rows(nets).join(u'|').toStdString();
    QApplication::processEvents();
    host_panels::Save(navigator->grab().toImage(), QStringLiteral("kicad-navigator-panel"));
    view = SheetView();
    ASSERT_NE(view, nullptr);
    const QImage highlighted = SaveScreenshot(*view, QStringLiteral("kicad-navigator"));
    EXPECT_GT(Pixels(highlighted, QColor(230, 0, 230)), 30)
        << "the net " << net->DM_NetName().toStdString() << " is drawn highlighted";
    EXPECT_GT(view->property("Zoom").toDouble(), 1.0) << "the view is zoomed to the net";

    // R1 probed from the board (a document of another kind): the sheet shows R1 highlighted
    // and zoomed to.
    client->BroadcastNotification(InterfacePtr<INotification>(static_cast<IViewNotificationStub*>(
        new host_driver::TCrossProbe(copy + QStringLiteral("/PicProgrammer/pic_programmer.PcbDoc"),
                                     InterfacePtr<IInterface>(r1.Get())))));
    QApplication::processEvents();
    const QImage probed = SaveScreenshot(*view, QStringLiteral("kicad-crossprobe"));
    EXPECT_GT(Pixels(probed, QColor(230, 0, 230)), 30) << "R1 is drawn highlighted";
    EXPECT_GT(view->property("Zoom").toDouble(), 2.0) << "the view is zoomed to R1";

    // The change order, as the workspace executes it: validated, then performed.
    InterfacePtr<IECO> eco;
    ASSERT_TRUE(Supports(document, eco)) << "the editor's document takes change orders";
    const InterfacePtr<IDMObject> reference(
        static_cast<IPartStub*>(new TReferencePart(QStringLiteral("R101"))));
    EXPECT_TRUE(
        eco->DM_ChangeObject(eECO_ValidateAction, eModification_ChangeComponentDesignator, r1, reference));
    EXPECT_EQ(testing_support::ReadFile(path), before) << "a validation writes nothing";
    eco->DM_Begin();
    EXPECT_TRUE(
        eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator, r1, reference));
    eco->DM_End();
    QByteArray expected = before;
    const qsizetype at = expected.indexOf("(property \"Reference\" \"R1\"");
    ASSERT_GE(at, 0);
    expected.replace(at, qsizetype(qstrlen("(property \"Reference\" \"R1\"")),
                     "(property \"Reference\" \"R101\"");
    // The root's record of R1's placement too, which KiCad 6 reads the reference from.
    const qsizetype record = expected.indexOf("(reference \"R1\")");
    ASSERT_GE(record, 0);
    expected.replace(record, qsizetype(qstrlen("(reference \"R1\")")), "(reference \"R101\")");
    EXPECT_TRUE(testing_support::ReadFile(path) == expected) << "only the designator's tokens changed";
    // As diff tells it: two lines of the file changed, R1's reference and its record.
    QProcess diff;
    diff.start(QStringLiteral("diff"),
               {testing_support::WriteFile(
                    testing_support::MakeTempDir() + QStringLiteral("/before.kicad_sch"), before),
                path});
    ASSERT_TRUE(diff.waitForFinished(30000));
    QStringList changed;
    for (const QString& line : QString::fromUtf8(diff.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(u'<') || line.startsWith(u'>')) changed << line.simplified();
    ASSERT_EQ(changed.size(), 4) << changed.join(u'\n').toStdString();
    EXPECT_TRUE(changed[0].startsWith(QLatin1String("< (property \"Reference\" \"R1\"")) &&
                changed[1].startsWith(QLatin1String("> (property \"Reference\" \"R101\"")) &&
                changed[2].startsWith(QLatin1String("< (reference \"R1\") (unit 1)")) &&
                changed[3].startsWith(QLatin1String("> (reference \"R101\") (unit 1)")))
        << changed.join(u'\n').toStdString();
    // A change the sheet cannot hold is refused.
    EXPECT_FALSE(eco->DM_ChangeObject(eECO_ValidateAction, eModification_AddRoom, r1, reference));
    EXPECT_EQ(testing_support::ReadFile(path), expected);
    view = SheetView();
    if (view) SaveScreenshot(*view, QStringLiteral("kicad-sheet-changed"));
}

TEST(HostKicadSheetRun, TheDemoBoardsKicadSheetOpensCompilesAndTakesAChangeOrderInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadSheetChild.DISABLED_TheDemoBoardsSheetIsShownCompiledAndChangedByAChangeOrder"),
        QString());
}

// "Project Outputs" of the KiCad board project offers the editor's schematic prints; their
// preview shows the sheets drawn by the editor.
TEST(HostKicadSheetChild, DISABLED_TheSchematicPrintsOfTheBoardProjectArePreviewed) {
    // Pages are laid out for a printer: the test's own print server has one.
    testing_support::SetUpCupsClientRoot();
    testing_support::TPrivateCupsServer server;
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString path = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), path});

    // The outputs list whose Preview button opened the preview now showing.
    QPointer<QWidget> previewedFrom;
    QStringList rows;
    host_driver::TModalWindowUser outputsUser("ProjectOutputForm", [&](QWidget& Form) {
        if (!host_driver::ChooseProjectOutput(Form, QStringLiteral("Schematic Prints"), rows))
            return host_driver::PressLater(Form, "Button_Close");
        previewedFrom = &Form;
        return host_driver::PressLater(Form, "Button_Preview");
    });
    QImage shot;
    host_driver::TModalWindowUser previewUser("PrintPreviewForm", [&](QWidget& Preview) {
        Preview.resize(912, 622);
        QApplication::processEvents();
        shot = SaveScreenshot(Preview, QStringLiteral("kicad-print-preview"));
        // The outputs list that opened the preview closes once the preview has.
        testing_support::PressOnceClosed(Preview, std::exchange(previewedFrom, nullptr), "Button_Close");
        return host_driver::PressLater(Preview, "Button_Close");
    });
    host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Project|Action=OutputJobManagement"));
    EXPECT_EQ(outputsUser.Shown, 1);
    ASSERT_GE(previewUser.Shown, 1) << rows.join(u',').toStdString();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(host_driver::PlainlyGreenPixels(shot), 200) << "the sheet's wires are on the page";
}

TEST(HostKicadSheetRun, TheSchematicPrintsOfTheKicadBoardProjectArePreviewedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadSheetChild.DISABLED_TheSchematicPrintsOfTheBoardProjectArePreviewed"),
        QString());
}

// Real designs' sheets in the running program (`../shared/kicad-designs`): a sheet its root
// places four times offers each placement at the view's top left, and each shows its own
// designators; sheets with turned symbols, hidden and shown pin names, overbars and notes of
// several lines are drawn as KiCad draws them (screenshots to look at). Skips without the folder.
TEST(HostKicadSheetChild, DISABLED_CorpusSheetsShowEachPlacementAndDrawAsKicad) {
    // Beside the repository, or beside the folder of its worktrees.
    QString corpus;
    for (const char* up : {"/..", "/../.."})
        if (const QString folder = QDir::cleanPath(QStringLiteral(RACKMERE_SOURCE_DIR) + QLatin1String(up) +
                                                   QStringLiteral("/shared/kicad-designs"));
            corpus.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/lwdo-sdr/lwdo-sdr.kicad_pro")))
            corpus = folder;
    if (corpus.isEmpty()) GTEST_SKIP() << "the real KiCad designs are not beside the sources";
    host_driver::TWorkspaceHost host({});
    const auto shown = [&](const QString& Path) {
        host.Client().OpenDocumentsNamed({Path});
        QWidget* view = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                view = nullptr;
                for (QWidget* widget : QApplication::allWidgets())
                    if (widget->objectName() == QLatin1String("SchSheetView") && widget->isVisible() &&
                        widget->window()->windowTitle().contains(QFileInfo(Path).fileName()))
                        view = widget;
                return view != nullptr;
            },
            60000));
        if (view) view->resize(1400, 990);
        return view;
    };
    QWidget* amplifier = shown(corpus + QStringLiteral("/lwdo-sdr/analog_input_amp.kicad_sch"));
    ASSERT_NE(amplifier, nullptr);
    amplifier->grab(); // the first paint offers the placements
    auto* placements = amplifier->findChild<QComboBox*>(QStringLiteral("SheetPlacements"));
    ASSERT_NE(placements, nullptr);
    QStringList titles;
    for (int i = 0; i < placements->count(); ++i)
        titles << placements->itemText(i);
    EXPECT_EQ(titles, (QStringList{"/Input Amplifier 1/", "/Input Amplifier 2/", "/Input Amplifier 3/",
                                   "/Input Amplifier 4/"}));
    std::vector<QImage> pictures;
    for (int i = 0; i < placements->count(); ++i) {
        placements->setCurrentIndex(i);
        pictures.push_back(
            SaveScreenshot(*amplifier, QStringLiteral("kicad-corpus-amplifier-%1").arg(i + 1)));
    }
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_NE(pictures[i], pictures[0]) << "placement " << i + 1 << " shows designators of its own";
    for (const char* sheet : {"scan2000/mcu.kicad_sch", "cynthion/rev0/aux_port.kicad_sch",
                              "lwdo-sdr/lwdo-sdr.kicad_sch", "scalenode-cm4/interfaces.kicad_sch"}) {
        SCOPED_TRACE(sheet);
        QWidget* view = shown(corpus + u'/' + QLatin1String(sheet));
        ASSERT_NE(view, nullptr);
        const QImage picture = SaveScreenshot(*view, QStringLiteral("kicad-corpus-") +
                                                         QFileInfo(QLatin1String(sheet)).completeBaseName());
        EXPECT_GT(Pixels(picture, QColor(132, 0, 0)), 500) << "the symbols are drawn";
        EXPECT_TRUE(view->accessibleDescription().isEmpty()) << view->accessibleDescription().toStdString();
    }
}

TEST(HostKicadSheetRun, CorpusSheetsShowEachPlacementAndDrawAsKicadInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostKicadSheetChild.DISABLED_CorpusSheetsShowEachPlacementAndDrawAsKicad"),
        QString());
}
