// Boards compared as drawn and components added to them, over copies of the demo board
// read by this editor: the physical comparison (the workspace's comparator over this
// editor's server) of the board with a copy whose tracks were moved reports those tracks
// and nothing else; a component a change order adds takes its footprint from the project's
// library table, the installed libraries or the board, lands beside the board with its
// designator, value and symbol path, and leaves every other byte of the file as it was.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <set>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "atlasdesk/comparator/Comparators.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Differences.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbDocument.h"
#include "editors/pcb/PcbFootprintLibraries.h"
#include "editors/pcb/PcbServer.h"
#include "editors/pcb/PcbWriteBack.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

namespace pcb_board_changes_test {

using namespace pcb_editor;

// RACKMERE_KICAD_DEMOS has to be a string literal defined by the build, because it is joined to
// the rest of the path at compile time.
QString DemoFolder() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer");
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in. It
// therefore works only directly in a test body or in SetUp; used in SetUp, it also keeps the test
// body from running. It ends in a bare if statement, so no else may follow it.
#define SKIP_WITHOUT_DEMO()                                                                                  \
    if (!QFileInfo::exists(DemoFolder() + QStringLiteral("/pic_programmer.kicad_pcb")))                      \
    GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed"

// The demo folder's board, library table and project library, copied.
QString CopyOfDemo() {
    // A new folder for each call, so a test may write to its board and libraries without touching
    // the installed demo or another test's copy.
    const QString folder = testing_support::MakeTempDir();
    for (const char* file : {"pic_programmer.kicad_pcb", "fp-lib-table"})
        QFile::copy(DemoFolder() + u'/' + QLatin1String(file), folder + u'/' + QLatin1String(file));
    // QFile::copy creates no folders, so the library's folder has to exist before its files are
    // copied. The layout below the copy is the demo's own, which lets the library table lead to
    // the copied library and not to the installed one.
    QDir(folder).mkpath(QStringLiteral("libs/pic_programmer_fp.pretty"));
    const QDir library(DemoFolder() + QStringLiteral("/libs/pic_programmer_fp.pretty"));
    for (const QString& file : library.entryList(QDir::Files))
        QFile::copy(library.filePath(file),
                    folder + QStringLiteral("/libs/pic_programmer_fp.pretty/") + file);
    return folder;
}

// ---------------------------------------------------------------- physical comparison

// The module "PCB" as the client serves it: this editor's server behind the module's face.
class TPcbModuleServed : public fake_editors::TFakeModuleT<> {
public:
    TPcbModuleServed()
        : TFakeModuleT(QStringLiteral("PCB")) {}
    // A request for the PCB server interface is answered by the real server, so a caller that
    // finds the module by name ends up reading boards through this editor. Other interfaces are
    // still answered by the fake module.
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == IPCB_ServerInterface::IID) return Server->QueryInterface(iid, obj);
        return TFakeModuleT::QueryInterface(iid, obj);
    }
    // Created with the module and held for as long as it lives, so repeated queries reach the same
    // server.
    InterfacePtr<TPcbServer> Server{new TPcbServer};
};

// The workspace's comparator reads both boards through this editor's server.
class PcbPhysicalComparison : public ::testing::Test {
protected:
    // The module must be registered under "PCB" before any comparison runs, since the comparator
    // gets its boards through it. Both sides are given the same project, so a difference can only
    // come from the two documents.
    PcbPhysicalComparison() {
        Env.Client->Serve(QStringLiteral("PCB"), Module.Get());
        Project.DifferenceLevels.fill(2);
        Manager.SetProject1(&Project);
        Manager.SetProject2(&Project);
    }
    // The body of a destructor runs before any member is destroyed, so the manager lets go of its
    // differences while the documents and the project they came from still exist.
    ~PcbPhysicalComparison() override { Manager.Clear(); }
    // Each difference: its kind's title and its object (side 1's, else side 2's).
    QStringList Compare(const QString& Reference, const QString& Target) {
        // The manager is shared by all calls within a test; without this the differences of an
        // earlier call would be counted again.
        Manager.Clear();
        // Documents are added and never replaced, so those of earlier calls live as long as the
        // fixture. The manager gets plain pointers to them, which stay valid when the vector grows
        // because only the owning pointers move, not the documents.
        Documents.push_back(std::make_unique<atlasdesk::TSourceDocument>(&Project, Reference));
        Documents.push_back(std::make_unique<atlasdesk::TSourceDocument>(&Project, Target));
        Manager.SetDocument1(Documents[Documents.size() - 2].get());
        Manager.SetDocument2(Documents.back().get());
        // Answers any dialog with Yes while the comparison runs, so a question cannot hang the
        // test. Whatever was asked is then reported as a failure, because this comparison is
        // expected to ask nothing.
        testing_support::DialogAnswers answers(mrYes);
        EXPECT_TRUE(atlasdesk::RunDocumentComparator(Manager, atlasdesk::eComparator_PhysicalPcb, false));
        for (const TDialogRequest& asked : answers.Asked)
            ADD_FAILURE() << "asked: " << asked.Msg.toStdString();
        QStringList lines;
        for (int32_t i = 0; i < Manager.Count(); ++i) {
            atlasdesk::TDifference& d = *Manager.Difference(i);
            // Object1 is null when the object exists only on side 2. A result line looks like
            // "Changed PCB Objects:Net GND".
            lines << d.KindTitle() + u':' + (d.Object1 ? d.Object1Text() : d.Object2Text());
        }
        // Sorted so that the expected lists do not depend on the order in which the comparator
        // finds the differences.
        lines.sort();
        return lines;
    }

    // Members are destroyed in reverse order of declaration: the manager first, then the
    // documents, the project and the module, and the environment last. Each may use those above
    // it, so the order matters.
    testing_support::TModelTestEnvironment Env;
    InterfacePtr<TPcbModuleServed> Module{new TPcbModuleServed};
    atlasdesk::TProject Project{eIdProjectBoardLevel};
    std::vector<std::unique_ptr<atlasdesk::TSourceDocument>> Documents;
    atlasdesk::TDifferenceManager Manager;
};

// Three places are changed in a copy of the board, and exactly three differences are expected, in
// both directions of the comparison.
TEST_F(PcbPhysicalComparison, ACopyWithTracksMovedDiffersInThoseTracksAlone) {
    SKIP_WITHOUT_DEMO();
    const QString folder = testing_support::MakeTempDir();
    const QByteArray original =
        testing_support::ReadFile(DemoFolder() + QStringLiteral("/pic_programmer.kicad_pcb"));
    const QString a = testing_support::WriteFile(folder + QStringLiteral("/a.kicad_pcb"), original);
    // A board compared with itself must give nothing, or the later lists would prove little. The
    // second Compare runs only if the check fails, since the macro evaluates its message only
    // then.
    EXPECT_TRUE(Compare(a, a).isEmpty()) << Compare(a, a).join(u'\n').toStdString();

    // In the copy: the first track of two nets moved by 1 mm, and one line of the board's
    // outline (a track of no net) moved too.
    QByteArray moved = original;
    // The names of the nets whose tracks are moved, gathered while editing, so the expected result
    // follows the file and needs no fixed net names.
    QStringList movedNets;
    // Read only to turn the net numbers found in the text into names; the edits themselves are
    // made on the bytes.
    const std::unique_ptr<TPcbBoard> board = ReadKicadBoard(a, original);
    // Groups 1 to 4 are the start and end coordinates, group 5 is the rest of the line up to and
    // including the net, and group 6, inside group 5, is the net's number. The dot does not match
    // a line break, so a match cannot run on into the next track.
    static const QRegularExpression segment(QStringLiteral(
        R"(\(segment \(start ([-0-9.]+) ([-0-9.]+)\) \(end ([-0-9.]+) ([-0-9.]+)\)(.*\(net (\d+)\)))"));
    std::set<QString> nets;
    qsizetype from = 0;
    // The counter goes up only when a track has been moved, so the loop ends after two different
    // nets and not after two matches.
    for (int n = 0; n < 2;) {
        // The text is decoded again on each turn because the replacement below changes it. The
        // search goes on from the end of the previous match, so a track already moved is not taken
        // again.
        const QRegularExpressionMatch m = segment.match(QString::fromUtf8(moved), from);
        ASSERT_TRUE(m.hasMatch());
        from = m.capturedEnd();
        const QString net = m.captured(6);
        // A further track of a net already seen is passed over without being counted. Two moved
        // tracks of one net would show up as a single difference of that net, and the expected
        // list would be one line too long.
        if (!nets.insert(net).second) continue;
        // Only the two x coordinates change, so the track keeps its length and direction: start
        // 100 50 and end 110 50 become start 101 50 and end 111 50. The y values and the rest of
        // the line go back as the text they were.
        const QString shifted = QStringLiteral("(segment (start %1 %2) (end %3 %4)%5")
                                    .arg(m.captured(1).toDouble() + 1)
                                    .arg(m.captured(2))
                                    .arg(m.captured(3).toDouble() + 1)
                                    .arg(m.captured(4), m.captured(5));
        moved.replace(m.captured(0).toUtf8(), shifted.toUtf8());
        // A number without a net on the board would give a null pointer here; the numbers come
        // from the same text the board was read from.
        movedNets << board->NetNumbered(net.toInt())->Name;
        ++n;
    }
    const QByteArray edge = "(gr_line (start 73.66 139.7) (end 73.66 40.64) (layer \"Edge.Cuts\")";
    // The replacement below changes every occurrence, so the line has to be there exactly once for
    // one outline track, and no other, to move from x 73.66 to 72.66.
    ASSERT_EQ(moved.count(edge), 1);
    moved.replace(edge, "(gr_line (start 72.66 139.7) (end 72.66 40.64) (layer \"Edge.Cuts\")");
    const QString b = testing_support::WriteFile(folder + QStringLiteral("/b.kicad_pcb"), moved);

    // The copper of the moved tracks is their nets' (a net's tracks are read with it); the
    // outline's line is a track of its own, changed.
    QStringList expected{QStringLiteral("Changed PCB Objects:Track Track (No Net) on Edge.Cuts")};
    for (const QString& net : movedNets)
        expected << QStringLiteral("Changed PCB Objects:Net ") + net;
    // Compare returns its lines sorted, so the expected ones have to be sorted too.
    expected.sort();
    EXPECT_EQ(Compare(a, b).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    // Both ways alike.
    EXPECT_EQ(Compare(b, a).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// ---------------------------------------------------------------- components added

class PcbComponentAdded : public ::testing::Test {
protected:
    // The environment is saved and changed before the demo is looked for. TearDown runs even when
    // SetUp skips the test, and it would otherwise restore values that were never saved.
    void SetUp() override {
        // The installed libraries are an empty folder: what is found comes from the project or
        // the board.
        Installed = qgetenv("KICAD6_FOOTPRINT_DIR");
        // Kept apart from the value, because qgetenv gives the same empty result for a variable
        // that is unset and for one that is set to nothing. TearDown has to bring back whichever
        // it was.
        HadInstalled = qEnvironmentVariableIsSet("KICAD6_FOOTPRINT_DIR");
        InstalledFolder = testing_support::MakeTempDir();
        qputenv("KICAD6_FOOTPRINT_DIR", InstalledFolder.toUtf8());
        SKIP_WITHOUT_DEMO();
        Folder = CopyOfDemo();
        Path = Folder + QStringLiteral("/pic_programmer.kicad_pcb");
        // Original holds the bytes as they were before any write and is what later checks compare
        // against. Board is parsed from the same file, so the two agree when the test body starts.
        Original = testing_support::ReadFile(Path);
        Board = ReadKicadBoardFile(Path);
    }
    // The variable belongs to the whole process, so a value left behind would send later tests to
    // this test's temporary folder.
    void TearDown() override {
        if (HadInstalled)
            qputenv("KICAD6_FOOTPRINT_DIR", Installed);
        else
            qunsetenv("KICAD6_FOOTPRINT_DIR");
    }
    // The lines the file gained, checking that it lost none and kept their order.
    QByteArray Inserted(const QByteArray& Written) const {
        // Walks the written lines once while keeping a place in the original ones. With A, B, C
        // before and A, X, B, C written, the place moves past A, X is collected, and B and C
        // follow, which returns X with all three kept.
        const QByteArrayList before = Original.split('\n');
        QByteArrayList added;
        qsizetype kept = 0;
        for (const QByteArray& line : Written.split('\n')) {
            // A gained line that equals the next original line counts as the original, and the
            // real original further on is then collected in its place. The text returned is the
            // same either way, as with a row of closing brackets.
            if (kept < before.size() && line == before[kept])
                ++kept;
            else
                added << line;
        }
        // A line lost or moved leaves the walk stuck at it, so the count stays short. The check
        // does not stop the function, and the caller still gets the lines gathered so far.
        EXPECT_EQ(kept, before.size()) << "every line of the board kept, in order";
        return added.join('\n');
    }
    // Path is the board inside Folder that the tests write to; InstalledFolder is the one the
    // environment variable points at while a test runs.
    QString Folder, Path, InstalledFolder;
    QByteArray Installed, Original;
    bool HadInstalled = false;
    std::unique_ptr<TPcbBoard> Board;
};

TEST_F(PcbComponentAdded, TheProjectsLibraryGivesTheFootprintPlacedBesideTheBoard) {
    // The part before the colon is looked up in the project's library table and the part after it
    // names the footprint. The source checked below shows that the copied library was used.
    const std::optional<TFoundFootprint> footprint =
        FindFootprint(*Board, QStringLiteral("footprints:RV2X4"));
    ASSERT_TRUE(footprint);
    EXPECT_EQ(footprint->Source.toStdString(),
              (Folder + QStringLiteral("/libs/pic_programmer_fp.pretty/RV2X4.kicad_mod")).toStdString());
    // Measured before the component is written, so the new pads can be held against the extent of
    // what was drawn earlier. Note the order of the arguments: left, bottom, right, top.
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    Board->Bounds(left, bottom, right, top);
    // The net the board lacks is a sub-sheet's local label's, which KiCad names by its sheet.
    TNewComponent added{QStringLiteral("RV9"),
                        QStringLiteral("47k"),
                        QStringLiteral("footprints:RV2X4"),
                        QStringLiteral("\\00000000-0000-0000-0000-00004804a5e2\\1234"),
                        {{QStringLiteral("1"), QStringLiteral("VPP")},
                         {QStringLiteral("2"), QStringLiteral("/sub/NEW_NET")},
                         {QStringLiteral("3"), QStringLiteral("GND")}},
                        {}};
    // Both sides of the pair are the same text, and the file is expected to declare the net under
    // exactly that text, leading slash included.
    added.NetFileNames = {{QStringLiteral("/sub/NEW_NET"), QStringLiteral("/sub/NEW_NET")}};
    // Changes the file and also the board in memory, which afterwards knows the new net but does
    // not list the new component. The counts further down depend on this.
    WriteComponentAdded(*Board, added, *footprint);
    const QByteArray written = testing_support::ReadFile(Path);
    EXPECT_TRUE(written.contains(" \"/sub/NEW_NET\")")) << "declared under KiCad's name";
    const QByteArray block = Inserted(written);
    // The path is given with backslashes and written with slashes. Reading the file back turns it
    // into backslashes again, as the check of UniqueId below shows.
    EXPECT_TRUE(block.contains("(path \"/00000000-0000-0000-0000-00004804a5e2/1234\")"))
        << block.toStdString();
    // The block must carry no tedit entry.
    EXPECT_FALSE(block.contains("tedit")) << block.toStdString();

    // Parsed afresh from the written bytes, so the checks look at what the file says and not at
    // what the writer left in memory.
    const std::unique_ptr<TPcbBoard> again = ReadKicadBoard(Path, written);
    const TPcbObject* rv9 = again->ComponentNamed(QStringLiteral("RV9"));
    ASSERT_TRUE(rv9);
    EXPECT_EQ(rv9->Comment.toStdString(), "47k");
    EXPECT_EQ(rv9->Pattern.toStdString(), "RV2X4");
    EXPECT_EQ(rv9->UniqueId.toStdString(), "\\00000000-0000-0000-0000-00004804a5e2\\1234");
    EXPECT_FALSE(rv9->Bottom);
    EXPECT_EQ(rv9->Rotation, 0);
    // RV1 is already on the board and serves as the measure for the number of pads. The check is
    // fatal on a mismatch, because the pads are gone through next.
    ASSERT_EQ(rv9->Pads.size(), Board->ComponentNamed(QStringLiteral("RV1"))->Pads.size());
    // Beside the board: every pad right of everything drawn before, none above its top; the
    // pads on the nets given, the one the board lacked declared with it.
    QStringList nets;
    for (const TPcbObject* pad : rv9->Pads) {
        nets << pad->Name + u'=' + (pad->Net ? pad->Net->Name : QString());
        // Half the width is taken off the pad's centre, so it is the left edge that has to lie
        // beyond the old right side. In y, larger values are higher up; the upper edge may pass
        // the old top by at most 2 units.
        EXPECT_GT(pad->X - pad->SizeX / 2, right);
        EXPECT_LE(pad->Y + pad->SizeY / 2, top + 2);
    }
    EXPECT_EQ(nets.join(u' ').toStdString(), "1=VPP 2=/sub/NEW_NET 3=GND");
    // Equal although a net was added, because the write entered it in the board in memory as well.
    EXPECT_EQ(again->OfKind(eNetObject).size(), Board->OfKind(eNetObject).size());
    // The number in memory has to be the one in the file, or a later write from the same board
    // would refer to another net.
    EXPECT_EQ(Board->NetNamed(QStringLiteral("/sub/NEW_NET"))->NetNumber,
              again->NetNamed(QStringLiteral("/sub/NEW_NET"))->NetNumber);
    // One more than in memory, where the component list still is the one read at the start.
    EXPECT_EQ(again->OfKind(eComponentObject).size(), Board->OfKind(eComponentObject).size() + 1);
    // A library no table names is looked for among the installed ones.
    const QString installed = InstalledFolder + QStringLiteral("/Extra.pretty/RV2X4.kicad_mod");
    // The library's name becomes a folder with .pretty added and the footprint's name a file with
    // .kicad_mod added, so Extra:RV2X4 is Extra.pretty/RV2X4.kicad_mod below the installed folder.
    QDir().mkpath(QFileInfo(installed).path());
    ASSERT_TRUE(QFile::copy(footprint->Source, installed));
    ASSERT_TRUE(FindFootprint(*again, QStringLiteral("Extra:RV2X4")));
    EXPECT_EQ(FindFootprint(*again, QStringLiteral("Extra:RV2X4"))->Source.toStdString(),
              installed.toStdString());
}

TEST_F(PcbComponentAdded, AFootprintOnlyTheBoardHoldsIsCopiedWithoutItsNets) {
    // The project's library table does not lead to this library and the installed folder is empty,
    // so the footprint can only come from a component already placed. The source found is
    // therefore the board file itself.
    const QString id = QStringLiteral("Resistor_THT:R_Axial_DIN0207_L6.3mm_D2.5mm_P10.16mm_Horizontal");
    const std::optional<TFoundFootprint> footprint = FindFootprint(*Board, id);
    ASSERT_TRUE(footprint);
    EXPECT_EQ(footprint->Source.toStdString(), Path.toStdString());
    // The last two lists, the pins with their nets and the net names for the file, are empty. Any
    // net in the inserted block would then be left over from the component the footprint was
    // copied from.
    WriteComponentAdded(
        *Board, {QStringLiteral("R99"), QStringLiteral("1k"), id, QStringLiteral("\\9"), {}, {}}, *footprint);
    const QByteArray block = Inserted(testing_support::ReadFile(Path));
    EXPECT_FALSE(block.contains("(net ")) << block.toStdString();
    // Sheetfile names the sheet the copied component came from, which says nothing about the new
    // one.
    EXPECT_FALSE(block.contains("Sheetfile")) << block.toStdString();
    const std::unique_ptr<TPcbBoard> again = ReadKicadBoardFile(Path);
    const TPcbObject* r99 = again->ComponentNamed(QStringLiteral("R99"));
    ASSERT_TRUE(r99);
    EXPECT_EQ(r99->Comment.toStdString(), "1k");
    EXPECT_EQ(r99->Pads.size(), 2u);
    // The copy's timestamps are its own.
    static const QRegularExpression stamp(QStringLiteral(R"(\(tstamp ([-0-9a-f]+)\))"));
    int stamps = 0;
    // Each stamp in the block is searched for in the original file and must not occur there. Two
    // items with the same stamp could not be told apart by it. The counter goes up in the loop's
    // header, once for each stamp checked.
    for (QRegularExpressionMatchIterator it = stamp.globalMatch(QString::fromUtf8(block)); it.hasNext();
         ++stamps)
        EXPECT_EQ(Original.count(it.next().captured(1).toUtf8()), 0);
    // Without a least number of stamps, a block that held none would pass the loop above
    // unchecked.
    EXPECT_GT(stamps, 5);
}

TEST_F(PcbComponentAdded, WhatCannotBeFoundOrReadWritesNothing) {
    // Not in any library or on the board; a name that would leave its library's folder.
    QFile::copy(DemoFolder() + QStringLiteral("/libs/pic_programmer_fp.pretty/RV2X4.kicad_mod"),
                Folder + QStringLiteral("/libs/Outside.kicad_mod"));
    // Among these are a name missing from a known library, a library known nowhere, a name that
    // climbs out of the folder, and a library with no name after the colon.
    for (const char* id : {"footprints:NOPE", "Nowhere:RV2X4", "footprints:../Outside", "", "footprints:"})
        EXPECT_FALSE(FindFootprint(*Board, QLatin1String(id))) << id;
    // A broken library file, a designator the board has: an error, the file as it was.
    const std::vector<std::pair<TNewComponent, TFoundFootprint>> cases = {
        {{QStringLiteral("RV9"), QString(), QStringLiteral("x:y"), QString(), {}, {}},
         {"(footprint \"y\" (pad \"1\"", QStringLiteral("/lib/y.kicad_mod")}},
        {{QStringLiteral("RV9"), QString(), QStringLiteral("x:y"), QString(), {}, {}},
         {"(kicad_sch (version 1))", QStringLiteral("/lib/y.kicad_mod")}},
        {{QStringLiteral("R1"), QString(), QStringLiteral("footprints:RV2X4"), QString(), {}, {}},
         *FindFootprint(*Board, QStringLiteral("footprints:RV2X4"))},
    };
    // The first text breaks off with its brackets open, the second is well formed but is a
    // schematic and not a footprint, and the third is a good footprint for R1, a designator
    // already taken.
    for (const auto& [component, footprint] : cases) {
        // Two cases share the designator RV9, so the start of the footprint's text is added to
        // tell them apart in a failure.
        SCOPED_TRACE((component.Designator + u' ' + footprint.Text.left(30)).toStdString());
        EXPECT_THROW(WriteComponentAdded(*Board, component, footprint), EFileError);
        EXPECT_EQ(testing_support::ReadFile(Path), Original);
        // An edit left behind would be carried into the next write from this board, which is
        // shared by the cases that follow.
        EXPECT_TRUE(Board->Edits.empty());
    }
}

// ---------------------------------------------------------------- the change order's add

// The design's net, pin and part as a change order names them.
class TDesignNet : public TInterfacedObject<INetStub> {
public:
    explicit TDesignNet(const QString& AName)
        : Name(AName) {}
    QString DM_NetName() override { return Name; }
    // Zero here and in the classes below: these objects carry no handle of a board object, so the
    // order has to find its target by designator, pin number and net name.
    int32_t DM_PCBObjectHandle() override { return 0; }
    QString Name;
};

// The pin points to its part and the part holds its pins, so one of the two has to be named before
// it is defined.
class TDesignPart;

class TDesignPin : public TInterfacedObject<INetItemStub> {
public:
    TDesignPin(TDesignPart* APart, const QString& ANumber, const QString& ANet)
        : Part(APart)
        , Number(ANumber)
        , Net(ANet.isEmpty() ? nullptr : new TDesignNet(ANet)) {}
    QString DM_PinNumber() override { return Number; }
    InterfacePtr<INet> DM_OwnerNetPhysical() override { return Net.Get(); }
    InterfacePtr<INet> DM_OwnerNetLogical() override { return Net.Get(); }
    InterfacePtr<IPart> DM_Part() override;
    int32_t DM_PCBObjectHandle() override { return 0; }
    // A plain pointer, because the part already holds counted references to its pins and a counted
    // one back would keep both alive for ever. A pin may be used only while its part exists.
    TDesignPart* Part;
    QString Number;
    InterfacePtr<TDesignNet> Net;
};

class TDesignParameter : public TInterfacedObject<IParameterStub> {
public:
    TDesignParameter(const QString& AName, const QString& AValue)
        : Name(AName)
        , Value(AValue) {}
    QString DM_Name() override { return Name; }
    QString DM_Value() override { return Value; }
    // The same as the current value, so a test that changes Value changes both.
    QString DM_NewValue() override { return Value; }
    QString Name, Value;
};

// A part whose footprint is its sheet's "Footprint" field, as the KiCad sheets give it.
class TDesignPart : public TInterfacedObject<IPartStub> {
public:
    // The pins receive this object while it is still being constructed. That works because they
    // only store the pointer and take no reference to it.
    TDesignPart(const QString& ADesignator, const QString& AFootprint,
                const std::vector<std::pair<QString, QString>>& APins)
        : Designator(ADesignator)
        , Footprint(new TDesignParameter(QStringLiteral("Footprint"), AFootprint)) {
        for (const auto& [number, net] : APins)
            Pins.push_back(InterfacePtr<TDesignPin>(new TDesignPin(this, number, net)));
    }
    QString DM_PhysicalDesignator() override { return Designator; }
    QString DM_Comment() override { return QStringLiteral("22k"); }
    // Returns nothing on purpose, so the footprint's name can be found only through the one
    // parameter below.
    QString DM_Footprint() override { return QString(); }
    int32_t DM_ParameterCount() override { return 1; }
    // The index is ignored, since the count above is 1.
    InterfacePtr<IParameter> DM_Parameters(int32_t) override { return Footprint.Get(); }
    // The path and the name below are joined with a backslash to form the unique id that the added
    // component is checked for.
    QString DM_UniqueIdPath() override { return QStringLiteral("\\00000000-0000-0000-0000-00004804a5e2"); }
    QString DM_UniqueIdName() override { return QStringLiteral("5678"); }
    int32_t DM_PinCount() override { return int32_t(Pins.size()); }
    // An index out of range throws here and does not read past the end.
    InterfacePtr<INetItem> DM_Pins(int32_t AIndex) override { return Pins.at(size_t(AIndex)).Get(); }
    int32_t DM_PCBObjectHandle() override { return 0; }
    QString Designator;
    InterfacePtr<TDesignParameter> Footprint;
    std::vector<InterfacePtr<TDesignPin>> Pins;
};

// Defined down here because turning the part into an IPart needs the complete class. The caller
// gets a counted reference made from the plain pointer.
InterfacePtr<IPart> TDesignPin::DM_Part() {
    return Part;
}

// The same add is sent through the three modes an order uses: the check, the validation and the
// performing. Only the last may change the file.
TEST_F(PcbComponentAdded, TheChangeOrdersAddChecksValidatesAndPlacesThePartWithItsNets) {
    InterfacePtr<TPcbServer> server(new TPcbServer);
    InterfacePtr<IServerDocument> document =
        TServerDocument::Make<TPcbDocument>(nullptr, QStringLiteral("PCB"), Path, *server);
    // The order's interface is obtained from the document, so all the calls below act on the board
    // at Path.
    InterfacePtr<IECO> eco;
    ASSERT_TRUE(Supports(document, eco));
    // The three pins cover three cases: a net the board has, a net it lacks and no net at all.
    const InterfacePtr<TDesignPart> rv2(new TDesignPart(QStringLiteral("RV2"),
                                                        QStringLiteral("footprints:RV2X4"),
                                                        {{QStringLiteral("1"), QStringLiteral("VPP")},
                                                         {QStringLiteral("2"), QStringLiteral("NetRV2_2")},
                                                         {QStringLiteral("3"), QString()}}));
    const InterfacePtr<TDesignPart> missing(
        new TDesignPart(QStringLiteral("RV3"), QStringLiteral("footprints:NOPE"), {}));
    const InterfacePtr<TDesignPart> taken(
        new TDesignPart(QStringLiteral("RV1"), QStringLiteral("footprints:RV2X4"), {}));
    const InterfacePtr<IDMObject> part(static_cast<IDMObject*>(rv2.Get()));
    // Checked and validated: nothing written; a part whose footprint is nowhere, or whose
    // designator the board has, is not valid.
    EXPECT_TRUE(eco->DM_AddObject(eECO_CheckSupportForAction, part));
    EXPECT_TRUE(eco->DM_AddObject(eECO_ValidateAction, part));
    EXPECT_FALSE(eco->DM_AddObject(eECO_ValidateAction, InterfacePtr<IDMObject>(missing.Get())));
    ASSERT_FALSE(server->Errors.isEmpty());
    EXPECT_TRUE(server->Errors.back().contains(QLatin1String("no footprint footprints:NOPE for RV3")))
        << server->Errors.back().toStdString();
    // RV1 has a footprint that can be found, so only its designator can be the ground for the
    // refusal.
    EXPECT_FALSE(eco->DM_AddObject(eECO_ValidateAction, InterfacePtr<IDMObject>(taken.Get())));
    EXPECT_EQ(testing_support::ReadFile(Path), Original);

    // Performed: on the board with its pins' nets, the one the board lacked declared.
    ASSERT_TRUE(eco->DM_AddObject(eECO_PerformAction, part));
    // Taken from the server, which has to show the new part after the write; the fixture's Board
    // was read earlier and knows nothing of it.
    const TPcbObject* added = server->Board(Path)->ComponentNamed(QStringLiteral("RV2"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Comment.toStdString(), "22k");
    EXPECT_EQ(added->UniqueId.toStdString(), "\\00000000-0000-0000-0000-00004804a5e2\\5678");
    QStringList nets;
    for (const TPcbObject* pad : added->Pads)
        nets << pad->Name + u'=' + (pad->Net ? pad->Net->Name : QString());
    EXPECT_EQ(nets.join(u' ').toStdString(), "1=VPP 2=NetRV2_2 3=");
    // The same part was valid before it was performed. Now its designator is on the board, so it
    // is refused just as RV1 was.
    EXPECT_FALSE(eco->DM_AddObject(eECO_ValidateAction, part)) << "added once";
    // A later pin of the order finds the new pad by its part's designator.
    EXPECT_TRUE(eco->DM_AddMemberToObject(eECO_PerformAction, InterfacePtr<IDMObject>(rv2->Pins[2].Get()),
                                          nullptr,
                                          InterfacePtr<IDMObject>(new TDesignNet(QStringLiteral("GND")))));
    // Read again from disk, which shows that the net reached the file and not only the server's
    // board.
    EXPECT_EQ(
        ReadKicadBoardFile(Path)->ComponentNamed(QStringLiteral("RV2"))->Pads[2]->Net->Name.toStdString(),
        "GND");
}

// ---------------------------------------------------------------- footprints replaced, every kind

// A library model as the library tools name it.
class TDesignModel : public TInterfacedObject<IComponentImplementationStub> {
public:
    // The name comes without a library in front, as in RV2X4, so which library holds it has to be
    // worked out by the receiver.
    explicit TDesignModel(const QString& AName)
        : Name(AName) {}
    QString DM_ModelName() override { return Name; }
    QString DM_ModelType() override { return QStringLiteral("PCBLIB"); }
    int32_t DM_PCBObjectHandle() override { return 0; }
    QString Name;
};

// The output of one of the pcbnew scripts beside the tests, its trailing newlines dropped;
// empty when pcbnew cannot be imported (Reason says why).
QString RunPcbnewScript(const char* Script, const QStringList& Arguments, QString& Reason) {
    QProcess python;
    // The system's interpreter is preferred because a distribution's pcbnew package is installed
    // for that one. Another python3 earlier on the search path would usually not find the module.
    const QString interpreter = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
    python.start(interpreter,
                 QStringList{QStringLiteral(RACKMERE_PCB_TESTS_DIR "/") + QLatin1String(Script)} + Arguments);
    // Waits for up to two minutes. The call also returns false when the interpreter cannot be
    // started, so that case gives the same reason.
    if (!python.waitForFinished(120000)) {
        Reason = QStringLiteral("pcbnew did not answer");
        return QString();
    }
    const QString errors = QString::fromUtf8(python.readAllStandardError());
    // Exit code 3 is the scripts' way of saying that pcbnew cannot be imported, with the
    // explanation on the error stream. Any other code but 0 is a test failure.
    if (python.exitCode() == 3) {
        Reason = errors.trimmed();
        return QString();
    }
    EXPECT_EQ(python.exitCode(), 0) << errors.toStdString();
    QString out = QString::fromUtf8(python.readAllStandardOutput());
    // Only line breaks are dropped. A tab at the end stays, and it matters: the line of a pad
    // without a net ends in one.
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

// What KiCad's own reader makes of the board's footprint: its library id, then
// "<pad>\t<net>" lines; empty when pcbnew cannot be imported (Reason says why).
QString ReadByPcbnew(const QString& Board, const QString& Reference, QString& Reason) {
    // Board is the path of the file and Reference the designator of the footprint to report.
    return RunPcbnewScript("pcbnew_footprint.py", {Board, Reference}, Reason);
}

// A footprint of the older library format: a 2-pad resistor with an arc given by its centre
// and sweep, which KiCad 6 reads only as start, mid and end.
const QByteArray cOldFootprint =
    "(module R_OLD (layer F.Cu) (tedit 5F95B8F7)\n"
    "  (descr \"Resistor of an older library\")\n"
    "  (fp_text reference REF** (at 0 -2) (layer F.SilkS)\n"
    "    (effects (font (size 1 1) (thickness 0.15))))\n"
    "  (fp_text value R_OLD (at 0 2) (layer F.Fab)\n"
    "    (effects (font (size 1 1) (thickness 0.15))))\n"
    "  (fp_arc (start 0 0) (end 3 0) (angle 180) (layer F.SilkS) (width 0.12))\n"
    "  (fp_line (start -3 0) (end 3 0) (layer F.Fab) (width 0.1))\n"
    "  (pad 1 thru_hole circle (at -5.08 0) (size 1.8 1.8) (drill 0.9) (layers *.Cu *.Mask))\n"
    "  (pad 2 thru_hole circle (at 5.08 0) (size 1.8 1.8) (drill 0.9) (layers *.Cu *.Mask))\n"
    ")\n";

// A table of orders, each run on a fresh copy of the board. An order that is carried out must
// change only what it names, and a refused one must leave the file alone and give its reason.
TEST_F(PcbComponentAdded, EveryChangeOrderKindIsWrittenBackOrRefusedWithItsReason) {
    const QString library = Folder + QStringLiteral("/libs/pic_programmer_fp.pretty/");
    testing_support::WriteFile(library + QStringLiteral("R_OLD.kicad_mod"), cOldFootprint);
    // The library's copy of RV2X4 changed since the board placed it: larger pads.
    QByteArray rv2x4 = testing_support::ReadFile(library + QStringLiteral("RV2X4.kicad_mod"));
    // The groups keep the pad's number with or without quotes, its type, its shape and its
    // position. Only the size is outside them, so (pad 1 thru_hole circle (at 0 0) (size 1.5 1.5)
    // comes back the same but with (size 3.3 3.3).
    static const QRegularExpression padSize(
        QStringLiteral(R"(\(pad ("?\d+"?) (thru_hole|smd) (\w+) (\(at [^)]*\)) \(size [^)]*\))"));
    rv2x4 = QString::fromUtf8(rv2x4)
                .replace(padSize, QStringLiteral("(pad \\1 \\2 \\3 \\4 (size 3.3 3.3)"))
                .toUtf8();
    // Written after SetUp has read the board, so Board still has the old pads while a server made
    // below finds the new ones.
    testing_support::WriteFile(library + QStringLiteral("RV2X4.kicad_mod"), rv2x4);

    // Uses the net's name as the file has it and not the one shown in the editor, because the same
    // text is compared with what pcbnew reads. A pad without a net gives nothing after the equals
    // sign.
    const auto netsOf = [](const TPcbObject& Component) {
        QStringList nets;
        for (const TPcbObject* pad : Component.Pads)
            nets << pad->Name + u'=' + (pad->Net ? pad->Net->FileName : QString());
        return nets.join(u' ');
    };

    using TOrder = std::function<bool(IECO&, TECO_Mode)>;
    // The order is kept as a function of the mode, so each row can be asked three times with the
    // same objects. They are captured by value as counted references and live as long as the
    // table.
    const auto change = [](TModificationKind Kind, InterfacePtr<IDMObject> Object,
                           InterfacePtr<IDMObject> Reference) {
        return TOrder(
            [=](IECO& Eco, TECO_Mode Mode) { return Eco.DM_ChangeObject(Mode, Kind, Object, Reference); });
    };
    const auto part = [](const char* Designator, const char* Footprint = "") {
        return InterfacePtr<IDMObject>(static_cast<IDMObject*>(
            new TDesignPart(QLatin1String(Designator), QLatin1String(Footprint), {})));
    };
    const auto model = [](const char* Name) {
        return InterfacePtr<IDMObject>(static_cast<IDMObject*>(new TDesignModel(QLatin1String(Name))));
    };
    // A row without a reason is carried out and then checked by its designator and library id. For
    // a refused row these two stay null and are not looked at.
    struct TCase {
        const char* What;
        TOrder Order;
        const char* Reason; // nil: carried out
        const char* Designator;
        const char* LibraryId;
        // "<name>=<value>" of a property the footprint has afterwards.
        const char* Property = nullptr;
        // Offered by the check: what the file cannot hold at all is not, and is refused all
        // the same when asked.
        bool Offered = true;
    };
    const auto parameter = [](const char* Name, const char* Value) {
        return InterfacePtr<IDMObject>(new TDesignParameter(QLatin1String(Name), QLatin1String(Value)));
    };
    // The footprint R1 has from the start. Rows that only touch a parameter expect it unchanged
    // afterwards.
    const char* r1Id = "Resistor_THT:R_Axial_DIN0207_L6.3mm_D2.5mm_P10.16mm_Horizontal";
    // Two rows use footprints that only the board holds. Asking for the library's copy of R1's own
    // is refused, as there is no library to take it from, while giving R1 the footprint of another
    // part is accepted and copied from the board. Rows refused already by the check set the last
    // field to false.
    const std::vector<TCase> cases = {
        {"the design's footprint, of an older library",
         change(eModification_ChangeComponentFootPrint, part("R1", "footprints:R_OLD"), part("R1")), nullptr,
         "R1", "footprints:R_OLD"},
        {"the library's changed copy of the same footprint",
         change(eModification_ChangePhysicalFootPrint, model("RV2X4"), part("RV1")), nullptr, "RV1",
         "footprints:RV2X4"},
        {"a bottom-side footprint, flipped over as KiCad flips one",
         change(eModification_ChangeComponentFootPrint, part("JP1", "footprints:R_OLD"), part("JP1")),
         nullptr, "JP1", "footprints:R_OLD"},
        {"a footprint no library holds",
         change(eModification_ChangeComponentFootPrint, part("R1", "footprints:NOPE"), part("R1")),
         "no footprint library holds footprints:NOPE for R1", nullptr, nullptr},
        {"a footprint only the board holds",
         change(eModification_ChangePhysicalFootPrint,
                model("R_Axial_DIN0207_L6.3mm_D2.5mm_P10.16mm_Horizontal"), part("R1")),
         "no footprint library holds", nullptr, nullptr},
        {"another part's footprint, which only the board holds",
         change(eModification_ChangeComponentFootPrint,
                part("R1", "Capacitor_THT:C_Disc_D5.1mm_W3.2mm_P5.00mm"), part("R1")),
         nullptr, "R1", "Capacitor_THT:C_Disc_D5.1mm_W3.2mm_P5.00mm"},
        {"a component the board lacks",
         change(eModification_ChangeComponentFootPrint, part("R99", "footprints:R_OLD"), part("R99")),
         "not on the board", nullptr, nullptr},
        {"a room", change(eModification_AddRoom, part("R1"), part("R1")), "holds no rooms", nullptr, nullptr,
         nullptr, false},
        {"a rule", change(eModification_ChangeRule, part("R1"), part("R1")), "project file", nullptr, nullptr,
         nullptr, false},
        {"a parameter joining a footprint", TOrder([=](IECO& Eco, TECO_Mode Mode) {
             return Eco.DM_AddMemberToObject(Mode, parameter("Power", "1W"), nullptr, part("R1"));
         }),
         nullptr, "R1", r1Id, "Power=1W"},
        {"a parameter's value",
         change(eModification_ChangeParameterValue, parameter("Power", "2W"), part("R1")), nullptr, "R1",
         r1Id, "Power=2W"},
        {"the board's own property",
         change(eModification_ChangeParameterValue, parameter("Sheetfile", "x.kicad_sch"), part("R1")),
         "is the board's own", nullptr, nullptr},
        {"a model joining a footprint", TOrder([=](IECO& Eco, TECO_Mode Mode) {
             return Eco.DM_AddMemberToObject(Mode, model("RV2X4"), nullptr, part("R1"));
         }),
         "come with it from its library", nullptr, nullptr, nullptr, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Puts the file back before the document is opened, so no case builds on the result of the
        // one before.
        testing_support::WriteFile(Path, Original);
        // A new server has no errors and no board from an earlier case, so the last error below
        // belongs to this row.
        InterfacePtr<TPcbServer> server(new TPcbServer);
        InterfacePtr<IServerDocument> document =
            TServerDocument::Make<TPcbDocument>(nullptr, QStringLiteral("PCB"), Path, *server);
        InterfacePtr<IECO> eco;
        ASSERT_TRUE(Supports(document, eco));
        EXPECT_EQ(c.Order(*eco, eECO_CheckSupportForAction), c.Offered);
        // The result is kept and judged further down, because the file must be untouched whether
        // the order is valid or not.
        const bool valid = c.Order(*eco, eECO_ValidateAction);
        EXPECT_EQ(testing_support::ReadFile(Path), Original) << "a validation writes nothing";
        if (c.Reason) {
            EXPECT_FALSE(valid);
            // Performed even though the validation refused it, since the performing must not rely
            // on a caller having validated first.
            EXPECT_FALSE(c.Order(*eco, eECO_PerformAction)) << "refused, never done";
            ASSERT_FALSE(server->Errors.isEmpty());
            // The message has to start with the board's file name and contain the row's reason
            // somewhere after it.
            EXPECT_TRUE(server->Errors.back().startsWith(QLatin1String("pic_programmer.kicad_pcb: ")) &&
                        server->Errors.back().contains(QLatin1String(c.Reason)))
                << server->Errors.back().toStdString();
            EXPECT_EQ(testing_support::ReadFile(Path), Original);
            server->Close(Path);
            continue;
        }
        EXPECT_TRUE(valid) << server->Errors.join(u'\n').toStdString();
        ASSERT_TRUE(c.Order(*eco, eECO_PerformAction)) << server->Errors.join(u'\n').toStdString();
        const QByteArray written = testing_support::ReadFile(Path);
        // The old library gives its arc by an angle, and the demo board has none of its own, so a
        // search of the whole file is enough.
        EXPECT_FALSE(written.contains("(angle ")) << "written in KiCad 6 syntax";
        const std::unique_ptr<TPcbBoard> again = ReadKicadBoard(Path, written);
        const TPcbObject* replaced = again->ComponentNamed(QLatin1String(c.Designator));
        ASSERT_TRUE(replaced);
        // A reference into the tree owned by the board just read, valid only while that board
        // exists.
        const TSExprDocument& d = *again->Tree;
        // Item 1 is the first value after the node's name, which for a footprint is its library
        // id.
        EXPECT_EQ(d.Text(d.Item(replaced->Node, 1)).toStdString(), c.LibraryId);
        // The same number as before shows that the footprint was replaced and not added beside the
        // old one.
        EXPECT_EQ(again->OfKind(eComponentObject).size(), Board->OfKind(eComponentObject).size());
        // From the fixture's board, which the server never changes, so it still describes the
        // component as it was.
        const TPcbObject* before = Board->ComponentNamed(QLatin1String(c.Designator));
        EXPECT_EQ(replaced->Comment, before->Comment);
        EXPECT_EQ(replaced->UniqueId, before->UniqueId);
        EXPECT_EQ(netsOf(*replaced), netsOf(*before)) << "the pads on the nets they were on";
        EXPECT_EQ(replaced->X, before->X);
        EXPECT_EQ(replaced->Y, before->Y);
        EXPECT_EQ(replaced->Rotation, before->Rotation);
        if (QLatin1String(c.Designator) == QLatin1String("RV1")) {
            for (const TPcbObject* pad : replaced->Pads) {
                // Converted to millimetres first; the small tolerance leaves room for rounding.
                EXPECT_NEAR(pad->SizeX / cUnitsPerMm, 3.3, 1e-5) << "the library's new pads";
            }
        }
        if (c.Property) {
            QStringList properties;
            // For (property "Power" "1W") item 1 is the name and item 2 the value, which gives
            // Power=1W to compare with the row.
            for (uint32_t child : d.Children(replaced->Node))
                if (d.Head(child) == "property")
                    properties << d.Text(d.Item(child, 1)) + u'=' + d.Text(d.Item(child, 2));
            EXPECT_TRUE(properties.contains(QLatin1String(c.Property)))
                << properties.join(u' ').toStdString();
        }
        // KiCad's own reader takes the board, with the footprint and its pads' nets.
        QString reason;
        // A second opinion from KiCad itself, so that a mistake shared by this editor's writer and
        // reader does not go unnoticed.
        const QString read = ReadByPcbnew(Path, QLatin1String(c.Designator), reason);
        if (read.isEmpty()) {
            // Printed and not made a skip, because GTEST_SKIP would leave the test and drop the
            // remaining rows.
            std::cout << "[ SKIPPED ] KiCad's pcbnew module is not here (" << reason.toStdString()
                      << "): install Debian's kicad package to check the written board with it\n";
        } else {
            QStringList expected{QLatin1String(c.LibraryId)};
            // Built from the old component's pads, so the new footprint must have the same pads in
            // the same order, each on its former net.
            for (const TPcbObject* pad : before->Pads)
                expected << pad->Name + u'\t' + (pad->Net ? pad->Net->FileName : QString());
            EXPECT_EQ(read.toStdString(), expected.join(u'\n').toStdString());
        }
        server->Close(Path);
    }
}

// Add, change and remove have to cancel out exactly, down to the last byte of the file.
TEST_F(PcbComponentAdded, AParameterAddedIsChangedAndRemovedAgainLeavingTheBoardAsItWas) {
    InterfacePtr<TPcbServer> server(new TPcbServer);
    InterfacePtr<IServerDocument> document =
        TServerDocument::Make<TPcbDocument>(nullptr, QStringLiteral("PCB"), Path, *server);
    InterfacePtr<IECO> eco;
    ASSERT_TRUE(Supports(document, eco));
    const InterfacePtr<IDMObject> r1(new TDesignPart(QStringLiteral("R1"), QString(), {}));
    const InterfacePtr<IDMObject> power(new TDesignParameter(QStringLiteral("Power"), QStringLiteral("1W")));
    ASSERT_TRUE(eco->DM_AddMemberToObject(eECO_PerformAction, power, nullptr, r1));
    // The order holds this same object, so the new value is seen by the next call. The cast is
    // valid because the object was created as this class two lines up.
    static_cast<TDesignParameter*>(power.Get())->Value = QStringLiteral("0.25W");
    ASSERT_TRUE(eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeParameterValue, power, r1));
    EXPECT_TRUE(testing_support::ReadFile(Path).contains("(property \"Power\" \"0.25W\")"));
    ASSERT_TRUE(eco->DM_RemoveMemberFromObject(eECO_PerformAction, power, r1));
    // Compared with the whole original, so even a blank line left where the property stood would
    // fail.
    EXPECT_EQ(testing_support::ReadFile(Path), Original);
    // Gone: removing it again fails, and says why.
    EXPECT_FALSE(eco->DM_RemoveMemberFromObject(eECO_PerformAction, power, r1));
    ASSERT_FALSE(server->Errors.isEmpty());
    EXPECT_TRUE(server->Errors.back().contains(QLatin1String("R1 has no property Power")))
        << server->Errors.back().toStdString();
    EXPECT_EQ(testing_support::ReadFile(Path), Original);
    server->Close(Path);
}

TEST_F(PcbComponentAdded, AFootprintOfAnOlderLibraryIsAddedInKicad6Syntax) {
    testing_support::WriteFile(Folder + QStringLiteral("/libs/pic_programmer_fp.pretty/R_OLD.kicad_mod"),
                               cOldFootprint);
    const std::optional<TFoundFootprint> footprint =
        FindFootprint(*Board, QStringLiteral("footprints:R_OLD"));
    ASSERT_TRUE(footprint);
    // Only pin 1 is given a net; pad 2 is there to show that a pad not mentioned stays without
    // one.
    WriteComponentAdded(*Board,
                        {QStringLiteral("R77"),
                         QStringLiteral("10k"),
                         QStringLiteral("footprints:R_OLD"),
                         QStringLiteral("\\77"),
                         {{QStringLiteral("1"), QStringLiteral("VPP")}},
                         {}},
                        *footprint);
    const QByteArray block = Inserted(testing_support::ReadFile(Path));
    // In the old form the start is the centre, (0, 0), and the end, (3, 0), is where the sweep
    // begins. Turning that point by half of the 180 degrees gives the middle (0, 3), and by all of
    // it the new end (-3, 0). With y pointing down the page, this runs clockwise.
    EXPECT_FALSE(block.contains("(angle ")) << block.toStdString();
    // The half circle from (3, 0) clockwise on the page through (0, 3) to (-3, 0).
    EXPECT_TRUE(block.contains("(fp_arc (start 3 0) (mid 0 3) (end -3 0) (layer F.SilkS) (width 0.12))"))
        << block.toStdString();
    QString reason;
    // The expected text ends in a tab, since pad 2 has no net to follow it.
    const QString read = ReadByPcbnew(Path, QStringLiteral("R77"), reason);
    if (read.isEmpty())
        std::cout << "[ SKIPPED ] KiCad's pcbnew module is not here (" << reason.toStdString() << ")\n";
    else
        EXPECT_EQ(read.toStdString(), "footprints:R_OLD\n1\tVPP\n2\t");
}

// The pcbnew_flipped.py lines of the board's footprint, or of the library's footprint as
// pcbnew itself puts it in that footprint's place; empty when pcbnew cannot be imported.
QString PcbnewFootprint(const QStringList& Arguments, QString& Reason) {
    // Two arguments, board and designator, read the footprint as it stands. Four, with a library
    // and a footprint name added, have pcbnew make the replacement first.
    return RunPcbnewScript("pcbnew_flipped.py", Arguments, Reason);
}

// A footprint on the bottom side takes the library's (drawn for the top) flipped over as KiCad
// flips one: what pcbnew reads of the written board is what pcbnew makes of the library's
// footprint put in its place itself, at each turn of the old one.
TEST_F(PcbComponentAdded, ABottomSideFootprintIsReplacedFlippedAsKicadFlipsIt) {
    // The footprint written here is lopsided on purpose of the check: pads at unequal offsets, one
    // turned by 30 degrees, and a text turned by 15. A mirror about the wrong axis or a turn with
    // the wrong sign then changes the result.
    const QString library = Folder + QStringLiteral("/libs/pic_programmer_fp.pretty");
    testing_support::WriteFile(
        library + QStringLiteral("/SMD2.kicad_mod"),
        "(footprint \"SMD2\" (layer \"F.Cu\")\n"
        "  (fp_text reference \"REF**\" (at 0.5 -2 15) (layer \"F.SilkS\")\n"
        "    (effects (font (size 1 1) (thickness 0.15))))\n"
        "  (fp_text value \"SMD2\" (at 0 2) (layer \"F.Fab\") (effects (font (size 1 1))))\n"
        "  (fp_line (start -2 -1) (end 2.5 -1.5) (layer \"F.SilkS\") (width 0.12))\n"
        "  (fp_circle (center 1 0.5) (end 1.5 0.5) (layer \"F.Fab\") (width 0.1))\n"
        "  (pad \"1\" smd rect (at -1.2 0.4) (size 1 1.5) (layers \"F.Cu\" \"F.Paste\" \"F.Mask\"))\n"
        "  (pad \"2\" smd roundrect (at 1.3 -0.3 30) (size 1 1.5) (layers \"F.Cu\" \"F.Paste\" \"F.Mask\")\n"
        "    (roundrect_rratio 0.25))\n"
        ")\n");
    // Each entry is put behind the position of JP1, so " 90" turns (at 148.082 97.79) into (at
    // 148.082 97.79 90).
    for (const char* turn : {"", " 90", " -135"}) {
        SCOPED_TRACE(std::string("turned") + turn);
        QByteArray original = Original;
        original.replace("(at 148.082 97.79)", QByteArray("(at 148.082 97.79") + turn + ')');
        // If the position were not found, the replacement would do nothing and the turned cases
        // would pass without any turn.
        ASSERT_TRUE(original.contains(QByteArray("(at 148.082 97.79") + turn + ')'));
        testing_support::WriteFile(Path, original);
        // A second copy in a folder of its own, because the order overwrites the one at Path and
        // pcbnew needs the untouched board to make its own replacement.
        const QString before = testing_support::WriteFile(
            testing_support::MakeTempDir() + QStringLiteral("/before.kicad_pcb"), original);
        InterfacePtr<TPcbServer> server(new TPcbServer);
        InterfacePtr<IServerDocument> document =
            TServerDocument::Make<TPcbDocument>(nullptr, QStringLiteral("PCB"), Path, *server);
        InterfacePtr<IECO> eco;
        ASSERT_TRUE(Supports(document, eco));
        // The first object brings the new footprint, the second names the component on the board
        // to be changed; they share the designator JP1.
        const InterfacePtr<IDMObject> jp1(
            new TDesignPart(QStringLiteral("JP1"), QStringLiteral("footprints:SMD2"), {}));
        const InterfacePtr<IDMObject> board(new TDesignPart(QStringLiteral("JP1"), QString(), {}));
        ASSERT_TRUE(
            eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentFootPrint, jp1, board))
            << server->Errors.join(u'\n').toStdString();
        const std::unique_ptr<TPcbBoard> again = ReadKicadBoard(Path, testing_support::ReadFile(Path));
        const TPcbObject* replaced = again->ComponentNamed(QStringLiteral("JP1"));
        ASSERT_TRUE(replaced);
        EXPECT_TRUE(replaced->Bottom);
        const TSExprDocument& d = *again->Tree;
        EXPECT_EQ(d.Text(d.Item(replaced->Node, 1)).toStdString(), "footprints:SMD2");
        // The bytes of this footprint alone, so layers used elsewhere on the board do not disturb
        // the checks below.
        const QByteArray written(d.Raw(replaced->Node).data(), d.Raw(replaced->Node).size());
        EXPECT_TRUE(written.startsWith("(footprint \"footprints:SMD2\" (layer \"B.Cu\")"))
            << written.toStdString();
        // Any layer name that still begins with F. means an item was left on the front when the
        // footprint was flipped.
        EXPECT_FALSE(written.contains("\"F.")) << written.toStdString();
        QStringList nets;
        for (const TPcbObject* pad : replaced->Pads)
            nets << pad->Name + u'=' + (pad->Net ? pad->Net->FileName : QString());
        // Both pads have to keep the nets they had, which the flipping must not exchange.
        EXPECT_EQ(nets.join(u' ').toStdString(), "1=VCC 2=/pic_sockets/VCC_PIC");
        QString reason;
        const QString read = PcbnewFootprint({Path, QStringLiteral("JP1")}, reason);
        if (read.isEmpty()) {
            std::cout << "[ SKIPPED ] KiCad's pcbnew module is not here (" << reason.toStdString()
                      << "): install Debian's kicad package to check the flipped footprint with it\n";
            // Ends the test and not just this turn, so without pcbnew only the first turn is run.
            return;
        }
        EXPECT_EQ(read.toStdString(),
                  PcbnewFootprint({before, QStringLiteral("JP1"), library, QStringLiteral("SMD2")}, reason)
                      .toStdString());
        // The two readings could agree and both be of the top side, so the side is checked on its
        // own.
        EXPECT_TRUE(read.startsWith(QLatin1String("bottom_layer\n"))) << read.toStdString();
        server->Close(Path);
    }
}

} // namespace pcb_board_changes_test
