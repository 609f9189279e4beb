// KiCad footprint libraries (".pretty" folders) as the PCB editor's libraries: the demo's
// library lists its footprints of the older format with their pads, looked up by name and
// through a footprint file of the folder; a library whose files changed is read again, a
// damaged one is reported once, and its document's save never writes over a library
// changed since it was read. A footprint's pads edited through the PCB interfaces are saved
// into its file with every other byte kept and read back by KiCad's own pcbnew, or refused
// with the reason the file cannot hold them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

#include <QDir>
#include <QFile>

#include "editors/pcb/PcbLibrary.h"
#include "editors/pcb/PcbServer.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"

namespace pcb_board_changes_test {
// Runs one of the pcbnew scripts beside the tests (PcbBoardChangesTest.cpp).
QString RunPcbnewScript(const char* Script, const QStringList& Arguments, QString& Reason);
} // namespace pcb_board_changes_test

namespace pcb_library_test {

using namespace pcb_editor;

QString DemoLibrary() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/libs/pic_programmer_fp.pretty");
}

// "<pattern> <pads>" of each footprint the library's iterator walks.
QStringList Listed(IPCB_Library& Library) {
    QStringList rows;
    // The iterator is handed out as a plain IInterface and asked for its walking interface. The
    // first pointer is kept because LibraryIterator_Destroy takes that one back at the end.
    InterfacePtr<IInterface> iterator = Library.LibraryIterator_Create();
    InterfacePtr<IPCB_LibraryIterator> walk;
    if (!Supports(iterator, walk)) return rows;
    for (InterfacePtr<IPCB_Primitive> p = walk->FirstPCBObject(); p; p = walk->NextPCBObject()) {
        InterfacePtr<IPCB_LibComponent> footprint;
        if (!Supports(p, footprint)) continue;
        // Only pads are counted among the footprint's members; lines and texts add 0. RV2X4 with
        // its three pads gives the row "RV2X4 3".
        int pads = 0;
        InterfacePtr<IInterface> group = footprint->GroupIterator_Create();
        InterfacePtr<IPCB_AbstractIterator> members;
        if (Supports(group, members))
            for (InterfacePtr<IPCB_Primitive> m = members->FirstPCBObject(); m; m = members->NextPCBObject())
                pads += m->GetState_ObjectID() == ePadObject ? 1 : 0;
        rows << QStringLiteral("%1 %2").arg(footprint->GetState_Pattern()).arg(pads);
    }
    Library.LibraryIterator_Destroy(iterator);
    return rows;
}

// The tests edit, add and damage files, so they work on a copy and leave the installed demo as it
// is. The copy's folder name has to end in .pretty: GetPCBLibraryByPath gives null for a plain
// temporary folder.
QString CopyOfDemoLibrary() {
    const QString folder = testing_support::MakeTempDir() + QStringLiteral("/fp.pretty");
    QDir().mkpath(folder);
    for (const QString& file : QDir(DemoLibrary()).entryList(QDir::Files))
        QFile::copy(DemoLibrary() + u'/' + file, folder + u'/' + file);
    return folder;
}

// A copy of the demo's library opened as a library document, with its footprint RV2X4.
struct TOpenedCopy {
    // The tests unpack this struct with structured bindings, which go by position, so a new or
    // moved field shifts the names in each of them. Fields are destroyed in reverse order, which
    // lets the footprint and the document go before the server they work with.
    QString Folder, File;
    // The file's bytes before any edit. The expected content after a save is computed from them,
    // which is how the tests show that the rest of the file is untouched.
    QByteArray Before;
    InterfacePtr<TPcbServer> Server;
    InterfacePtr<IServerDocument> Document;
    InterfacePtr<IPCB_LibComponent> Footprint;
};

// Footprint stays null when the library cannot be read or has no RV2X4, so callers assert on it
// before use.
TOpenedCopy OpenCopyOfDemoLibrary() {
    TOpenedCopy o;
    o.Folder = CopyOfDemoLibrary();
    o.File = o.Folder + QStringLiteral("/RV2X4.kicad_mod");
    o.Before = testing_support::ReadFile(o.File);
    o.Server = InterfacePtr<TPcbServer>(new TPcbServer);
    o.Document =
        TServerDocument::Make<TPcbLibDocument>(nullptr, QStringLiteral("PCBLIB"), o.Folder, *o.Server);
    // The library is asked of the same server that the document was made with. That is how an edit
    // made through Footprint reaches the document's save, with no further call to connect the two.
    if (const InterfacePtr<IPCB_Library> library = o.Server->GetPCBLibraryByPath(o.Folder))
        o.Footprint = library->GetComponentByName(QStringLiteral("RV2X4"));
    return o;
}

TEST(PcbLibrary, TheDemosLibraryListsItsFootprintsWithTheirPads) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString folder = CopyOfDemoLibrary();
    InterfacePtr<TPcbServer> server(new TPcbServer);
    const InterfacePtr<IPCB_Library> library = server->GetPCBLibraryByPath(folder);
    ASSERT_TRUE(library) << server->Errors.join(u'\n').toStdString();
    EXPECT_EQ(Listed(*library).join(u',').toStdString(), "40tex-Ell600 42,RV2X4 3");
    const InterfacePtr<IPCB_LibComponent> rv = library->GetComponentByName(QStringLiteral("RV2X4"));
    ASSERT_TRUE(rv);
    EXPECT_EQ(rv->GetState_Description().toStdString(), "Resistance variable / Potentiometre");
    // An unknown name gives null and no exception, so a caller can look a footprint up and test
    // the result.
    EXPECT_FALSE(library->GetComponentByName(QStringLiteral("NOPE")));
    // A footprint file of the folder names its library too.
    const InterfacePtr<IPCB_LibComponent> loaded =
        server->LoadCompFromLibrary(QStringLiteral("RV2X4"), folder + QStringLiteral("/RV2X4.kicad_mod"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetState_Pattern().toStdString(), "RV2X4");
    EXPECT_FALSE(server->GetPCBLibraryByPath(testing_support::MakeTempDir())) << "no .pretty folder";
}

// The steps build on one another: the document loads the library, another program adds
// PAD.kicad_mod, and that same file is then damaged. The server has to have read the good version
// with PAD before the damage, or there would be no earlier library to keep.
TEST(PcbLibrary, AChangedLibraryIsReadAgainADamagedOneReportedOnceAndNoSaveWritesOverIt) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString folder = CopyOfDemoLibrary();
    InterfacePtr<TPcbServer> server(new TPcbServer);
    // The document is opened on one footprint file, yet its library is the whole folder: the file
    // added below is a different one and still stops the save.
    InterfacePtr<IServerDocument> document = TServerDocument::Make<TPcbLibDocument>(
        nullptr, QStringLiteral("PCBLIB"), folder + QStringLiteral("/RV2X4.kicad_mod"), *server);
    ASSERT_TRUE(document->DoFileLoad());
    EXPECT_TRUE(document->DoFileSave(QStringLiteral("PCBLIB"))) << "nothing to write";
    // Another program adds a footprint: read again with it, and the save leaves it alone.
    testing_support::WriteFile(folder + QStringLiteral("/PAD.kicad_mod"),
                               "(footprint \"PAD\" (layer \"F.Cu\")\n"
                               "  (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\")))\n");
    // Nobody tells the server about the new file. Asking for the library by its path again is
    // enough for it to notice the change and read the folder anew.
    EXPECT_EQ(Listed(*server->GetPCBLibraryByPath(folder)).join(u',').toStdString(),
              "40tex-Ell600 42,PAD 1,RV2X4 3");
    // Refused although the document has no edit of its own, since the folder is no longer as
    // DoFileLoad found it.
    EXPECT_FALSE(document->DoFileSave(QStringLiteral("PCBLIB")));
    // Damaged: reported once, with its file and place; the library read before is kept.
    testing_support::WriteFile(folder + QStringLiteral("/PAD.kicad_mod"), "(footprint \"PAD\" (pad \"1\"");
    // The refused save above may have reported errors too, so the damaged file's report is counted
    // from here.
    const qsizetype errors = server->Errors.size();
    // The same damaged file is met on four calls. Each still returns a library, and together they
    // add one error: a failure already reported is not repeated while the file stays as it is.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(server->GetPCBLibraryByPath(folder)) << i;
    ASSERT_EQ(server->Errors.size(), errors + 1) << server->Errors.join(u'\n').toStdString();
    // The reason begins with file and line. The damaged text is a single line, hence the 1.
    EXPECT_TRUE(server->Errors.back().startsWith(QLatin1String("PAD.kicad_mod:1:")))
        << server->Errors.back().toStdString();
}

} // namespace pcb_library_test

namespace pcb_library_test {

// Receives the attribute text that Export_PrimitiveParameters produces. It is a counted object,
// made with new and held by an InterfacePtr, so it is freed when Exported returns.
class TTextBuffer : public TInterfacedObject<IPCB_ParameterBufferImpl> {
public:
    // Room for 1048576 characters, far more than the attributes of one member, so capacity plays
    // no part in the comparison.
    int32_t GetState_Capacity() override { return 1 << 20; }
    void SetState_Text(const QString& AText) override { Text = AText; }
    QString GetState_Text() override { return Text; }
    QString Text;
};

// The attributes of the component's members as the library tools export them, sorted.
QStringList Exported(TPcbServer& Server, IPCB_Component& Component) {
    QStringList rows;
    InterfacePtr<IInterface> group = Component.GroupIterator_Create();
    InterfacePtr<IPCB_AbstractIterator> members;
    if (!Supports(group, members)) return rows;
    InterfacePtr<IPCB_ParameterBuffer> buffer(new TTextBuffer);
    for (InterfacePtr<IPCB_Primitive> m = members->FirstPCBObject(); m; m = members->NextPCBObject()) {
        // One buffer serves all the members. SetState_Text replaces the text, so each row holds
        // the attributes of its own member alone.
        Server.Export_PrimitiveParameters(m, buffer);
        // A caller sizes its buffer by RequiredParamterSpace before exporting, so the figure has
        // to agree with the length of the text that is then written.
        EXPECT_EQ(m->RequiredParamterSpace(), buffer->GetState_Text().size());
        // The object kind leads the row as a number. The resized pads are picked out further down
        // by this prefix, "2 ".
        rows << QString::number(int(m->GetState_ObjectID())) + u' ' + buffer->GetState_Text();
    }
    // The board file and the library file may list the same members in different orders; sorting
    // leaves only their attributes to compare.
    rows.sort();
    return rows;
}

// A footprint placed on the demo board as its library draws it: the library's copy, loaded into
// a free component and laid over the placed one as the library tools do, exports the same
// attributes member by member; a copy whose pads grew since differs in their sizes only.
TEST(PcbLibrary, ALibraryCopyLaidOverItsPlacedFootprintExportsTheSameAttributes) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString folder = CopyOfDemoLibrary();
    const QString boardPath = QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/pic_programmer.kicad_pcb");
    InterfacePtr<TPcbServer> server(new TPcbServer);
    const InterfacePtr<IPCB_Board> board = server->GetPCBBoardByPath(boardPath);
    ASSERT_TRUE(board);
    for (const char* designator : {"P3", "RV1"}) {
        SCOPED_TRACE(designator);
        // Board hands out const objects and PrimitiveOf takes a mutable one, hence the cast below.
        // The placed footprint is only read through it; turning and moving are done to the copy.
        const TPcbObject* placed = server->Board(boardPath)->ComponentNamed(QLatin1String(designator));
        ASSERT_TRUE(placed);
        InterfacePtr<IPCB_Component> onBoard;
        ASSERT_TRUE(Supports(PrimitiveOf(const_cast<TPcbObject*>(placed)), onBoard));
        InterfacePtr<IPCB_Component> copy;
        ASSERT_TRUE(
            Supports(server->PCBObjectFactory(eComponentObject, eNoDimension, eCreate_Default), copy));
        // The request is one string of key=value pairs split by bars. The placed footprint's
        // Pattern is the name its library knows it by, and FileName is the library's folder.
        QByteArray parameters = ("Footprint=" + placed->Pattern + "|FileName=" + folder).toUtf8();
        ASSERT_TRUE(copy->LoadFromLibrary(parameters.data()));
        // Turned first and moved second: the shift is worked out from where the copy stands after
        // the turn, so it comes out right even if turning changes the copy's location.
        if (copy->GetState_Rotation() != onBoard->GetState_Rotation())
            copy->RotateBy(onBoard->GetState_Rotation() - copy->GetState_Rotation());
        copy->MoveByXY(onBoard->GetState_XLocation() - copy->GetState_XLocation(),
                       onBoard->GetState_YLocation() - copy->GetState_YLocation());
        EXPECT_EQ(Exported(*server, *copy).join(u'\n').toStdString(),
                  Exported(*server, *onBoard).join(u'\n').toStdString());
        copy->FreePrimitives();
    }
    // The library's RV2X4 with larger pads: only the pads' sizes differ from the placed RV1.
    QByteArray rv2x4 = testing_support::ReadFile(folder + QStringLiteral("/RV2X4.kicad_mod"));
    // All occurrences are replaced, so the pads grow together. In the exported units 2.032 mm is
    // 80.000 mil and 3.3 mm is 3.3 / 0.0254 = 129.921 mil, the two sizes exchanged in the expected
    // rows below.
    rv2x4.replace("(size 2.032 2.032)", "(size 3.3 3.3)");
    testing_support::WriteFile(folder + QStringLiteral("/RV2X4.kicad_mod"), rv2x4);
    {
        const TPcbObject* placed = server->Board(boardPath)->ComponentNamed(QStringLiteral("RV1"));
        InterfacePtr<IPCB_Component> onBoard, copy;
        ASSERT_TRUE(Supports(PrimitiveOf(const_cast<TPcbObject*>(placed)), onBoard));
        ASSERT_TRUE(
            Supports(server->PCBObjectFactory(eComponentObject, eNoDimension, eCreate_Default), copy));
        QByteArray parameters = ("Footprint=RV2X4|FileName=" + folder).toUtf8();
        // The server has already read this library for the copies above. The sizes expected below
        // appear only if it notices the rewritten file and reads it again.
        ASSERT_TRUE(copy->LoadFromLibrary(parameters.data()));
        copy->RotateBy(onBoard->GetState_Rotation() - copy->GetState_Rotation());
        copy->MoveByXY(onBoard->GetState_XLocation() - copy->GetState_XLocation(),
                       onBoard->GetState_YLocation() - copy->GetState_YLocation());
        const QStringList library = Exported(*server, *copy), board = Exported(*server, *onBoard);
        // An assertion rather than an expectation, because the loop indexes board with positions
        // taken from library.
        ASSERT_EQ(library.size(), board.size());
        for (qsizetype i = 0; i < library.size(); ++i) {
            QString expected = board[i];
            if (expected.startsWith(QLatin1String("2 ")))
                expected.replace(QStringLiteral("XSize=80.000mil|YSize=80.000mil"),
                                 QStringLiteral("XSize=129.921mil|YSize=129.921mil"));
            EXPECT_EQ(library[i].toStdString(), expected.toStdString());
        }
    }
    // A footprint that the library does not have makes LoadFromLibrary return false; it does not
    // throw.
    QByteArray none = ("Footprint=NONE|FileName=" + folder).toUtf8();
    InterfacePtr<IPCB_Component> missing;
    ASSERT_TRUE(Supports(server->PCBObjectFactory(eComponentObject, eNoDimension, eCreate_Default), missing));
    EXPECT_FALSE(missing->LoadFromLibrary(none.data()));
}

// A footprint's description edited through the library interface is written into its file by
// the library document's save, every other byte as read; a library another program changed
// since it was read is written over only when the user says so, and never without asking.
TEST(PcbLibrary, AnEditedDescriptionIsSavedAndALibraryChangedOnDiskIsWrittenOverOnlyWhenTheUserSaysSo) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    // Answer is what the user would click if asked. In the first case no question may come up, so
    // its mrNo must have no effect and the save goes through all the same.
    const struct {
        const char* What;
        bool ChangedOnDisk;
        int32_t Answer;
        bool Saved;
    } cases[] = {{"a library as read", false, mrNo, true},
                 {"changed on disk, the user keeps the other program's files", true, mrNo, false},
                 {"changed on disk, the user saves over it", true, mrYes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Binding the returned struct to a const reference keeps it alive to the end of the round,
        // and with it the server behind the document and the footprint. Each round starts from a
        // fresh copy of the library.
        const auto& [folder, file, before, server, document, rv] = OpenCopyOfDemoLibrary();
        ASSERT_TRUE(rv);
        // The quotes are there on purpose: the file has to hold them as \"3\", and reading the
        // library again has to give them back bare.
        rv->SetState_Description(QStringLiteral("Trimmer, \"3\" pads"));
        // Another program adds a footprint to the folder.
        if (c.ChangedOnDisk)
            testing_support::WriteFile(folder + QStringLiteral("/NEW.kicad_mod"),
                                       "(footprint \"NEW\" (layer \"F.Cu\"))\n");
        QStringList asked;
        // The hook holds asked by reference, so the previous one is put back straight after the
        // save. Between the two calls stands only an EXPECT, which does not leave the test, so the
        // hook cannot outlive the list.
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            asked << Request.Msg;
            return c.Answer;
        });
        EXPECT_EQ(bool(document->DoFileSave(QStringLiteral("PCBLIB"))), c.Saved);
        SetDialogHook(previous);
        // One question when the folder changed and none otherwise. A save that overwrote without
        // asking fails here even if its result is right.
        ASSERT_EQ(asked.size(), c.ChangedOnDisk ? 1 : 0) << asked.join(u'|').toStdString();
        if (c.ChangedOnDisk) {
            EXPECT_TRUE(
                asked.front().startsWith(QLatin1String("fp.pretty changed on disk since it was read")))
                << asked.front().toStdString();
        }
        // Declining leaves the file byte for byte as it was, and the refusal is also reported
        // among the server's errors.
        if (!c.Saved) {
            EXPECT_EQ(testing_support::ReadFile(file), before);
            ASSERT_FALSE(server->Errors.isEmpty());
            EXPECT_TRUE(server->Errors.back().contains(QLatin1String("not written over")))
                << server->Errors.back().toStdString();
            continue;
        }
        EXPECT_EQ(testing_support::ReadFile(file).toStdString(),
                  QByteArray(before)
                      .replace("(descr \"Resistance variable / Potentiometre\")",
                               "(descr \"Trimmer, \\\"3\\\" pads\")")
                      .toStdString());
        // Read again by a server of its own.
        InterfacePtr<TPcbServer> again(new TPcbServer);
        // A new server has nothing in memory, so the description it returns can only have come
        // from the file.
        const InterfacePtr<IPCB_Library> reread = again->GetPCBLibraryByPath(folder);
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->GetComponentByName(QStringLiteral("RV2X4"))->GetState_Description().toStdString(),
                  "Trimmer, \"3\" pads");
    }
}

// Millimetres in the editor's units.
int32_t Mm(double AMm) {
    // Rounded rather than cut off, because a millimetre is not a whole number of units: 1 mm is
    // 393700.79 of them, so Mm(1) is 393701, and Mm(2.54) is 1000000.
    return int32_t(std::lround(AMm * cUnitsPerMm));
}

// Takes the group interface so that it serves library footprints and placed components alike. The
// pads come in the iterator's order, which the tests compare with the order pcbnew reports.
std::vector<InterfacePtr<IPCB_Pad>> PadsOf(IPCB_Group& Footprint) {
    std::vector<InterfacePtr<IPCB_Pad>> pads;
    InterfacePtr<IInterface> group = Footprint.GroupIterator_Create();
    InterfacePtr<IPCB_AbstractIterator> members;
    if (Supports(group, members))
        for (InterfacePtr<IPCB_Primitive> m = members->FirstPCBObject(); m; m = members->NextPCBObject())
            if (InterfacePtr<IPCB_Pad> pad; Supports(m, pad)) pads.push_back(pad);
    return pads;
}

// The first pad of that name, or null. The edits in the table below use the result unchecked; they
// rely on RV2X4 having pads 1, 2 and 3.
InterfacePtr<IPCB_Pad> PadNamed(IPCB_Group& Footprint, const QString& Name) {
    for (const InterfacePtr<IPCB_Pad>& pad : PadsOf(Footprint))
        if (pad->GetState_Name() == Name) return pad;
    return nullptr;
}

// A pad made by the object factory as a script makes one.
InterfacePtr<IPCB_Pad> NewPad(TPcbServer& Server, const char* Number, TV6_Layer Layer, int32_t Hole) {
    InterfacePtr<IPCB_Pad> pad;
    Supports(Server.PCBObjectFactory(ePadObject, eNoDimension, eCreate_Default), pad);
    EXPECT_TRUE(pad);
    // EXPECT_TRUE records the failure but carries on, so this return is what keeps the setters
    // below from being called on a null pad.
    if (!pad) return pad;
    pad->SetState_Name(QString::fromLatin1(Number));
    // The place and size are fixed, so an added pad always reads back as "rect 2,0 1.5x1"; number,
    // side and hole are what the caller varies. A Hole of 0 makes a surface pad.
    pad->SetState_XLocation(Mm(2));
    pad->SetState_YLocation(0);
    pad->SetState_TopShape(eRectangular);
    pad->SetState_TopXSize(Mm(1.5));
    pad->SetState_TopYSize(Mm(1));
    pad->SetState_HoleSize(Hole);
    pad->SetState_Layer(Layer);
    return pad;
}

// The lines the pcbnew script prints for the three pads as shipped: number, kind, shape, position,
// size, hole and rotation, with lengths in millimetres and Y as in the file, pointing down.
const char cPad1[] = "1 thru circle 0,0 2.032x2.032 1.27 0";
const char cPad2[] = "2 thru circle 10.16,2.54 2.032x2.032 1.27 0";
const char cPad3[] = "3 thru circle 0,5.08 2.032x2.032 1.27 0";

TEST(PcbLibraryPads, EachEditIsSavedIntoTheFootprintFileAndReadByPcbnewOrRefusedWithItsReason) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    using TEditFn = std::function<void(TPcbServer&, IPCB_LibComponent&)>;
    // Each row is one edit with one of three outcomes: refused by the call itself, refused by the
    // save, or saved. A row gives a reason for at most one refusal; when both are null, From, To
    // and Pcbnew say what the save has to produce.
    const struct {
        const char* What;
        // The server is passed as well because new pads and tracks are made by its object factory.
        TEditFn Edit;
        // Refused when asked (the reason's words), or at the save (the reason's words).
        const char* RefusedWhenAsked;
        const char* RefusedAtSave;
        // What the file shows in place of what (every other byte kept), and pcbnew's pads.
        const char* From;
        // The expected file is the original with From replaced by To wherever it occurs, so From
        // has to be long enough to occur once. An empty To means that the text is removed.
        const char* To;
        // The pads in file order. The first word of each line is also compared with the pad names
        // this editor reads back.
        std::vector<const char*> Pcbnew;
    } cases[] = {
        {"a pad renumbered",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "2")->SetState_Name(QStringLiteral("W")); },
         nullptr,
         nullptr,
         "(pad \"2\" thru",
         "(pad \"W\" thru",
         {cPad1, "W thru circle 10.16,2.54 2.032x2.032 1.27 0", cPad3}},
        {"a round pad made wider turns oval",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "1")->SetState_TopXSize(Mm(3)); },
         nullptr,
         nullptr,
         "thru_hole circle (at 0 0) (size 2.032 2.032)",
         "thru_hole oval (at 0 0) (size 3 2.032)",
         {"1 thru oval 0,0 3x2.032 1.27 0", cPad2, cPad3}},
        {"a pad moved and turned",
         [](TPcbServer&, IPCB_LibComponent& F) {
             const InterfacePtr<IPCB_Pad> pad = PadNamed(F, "3");
             pad->SetState_XLocation(1000000); // 2.54 mm
             // The editor's Y points up and the file's points down, so -7 mm is written as 7 in
             // "(at 2.54 7 90)".
             pad->SetState_YLocation(Mm(-7));
             pad->SetState_Rotation(90);
         },
         nullptr,
         nullptr,
         "(at 0 5.08)",
         "(at 2.54 7 90)",
         {cPad1, cPad2, "3 thru circle 2.54,7 2.032x2.032 1.27 90"}},
        {"a smaller hole",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "1")->SetState_HoleSize(Mm(1)); },
         nullptr,
         nullptr,
         "(at 0 0) (size 2.032 2.032) (drill 1.27)",
         "(at 0 0) (size 2.032 2.032) (drill 1)",
         {"1 thru circle 0,0 2.032x2.032 1 0", cPad2, cPad3}},
        {"a rectangular pad",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "2")->SetState_TopShape(eRectangular); },
         nullptr,
         nullptr,
         "thru_hole circle (at 10.16",
         "thru_hole rect (at 10.16",
         {cPad1, "2 thru rect 10.16,2.54 2.032x2.032 1.27 0", cPad3}},
        {"a pad removed",
         [](TPcbServer&, IPCB_LibComponent& F) {
             // The pad's text goes together with the line break and the indentation in front of
             // it, so no blank line is left in the file.
             F.RemovePCBObject(InterfacePtr<IPCB_Primitive>(PadNamed(F, "3").Get()));
         },
         nullptr,
         nullptr,
         "\n  (pad \"3\" thru_hole circle (at 0 5.08) (size 2.032 2.032) (drill 1.27) (layers *.Cu *.Mask) "
         "(tstamp 9bcc53f0-5389-4660-8392-70ea55fb055f))",
         "",
         {cPad1, cPad2}},
        {"a surface pad added",
         [](TPcbServer& S, IPCB_LibComponent& F) {
             // With a hole of 0 on the top layer the pad is written as smd, on the copper, paste
             // and mask layers of the front. It goes in as the last entry, ahead of the
             // parenthesis that closes the footprint.
             F.AddPCBObject(InterfacePtr<IPCB_Primitive>(NewPad(S, "4", eV6_TopLayer, 0).Get()));
         },
         nullptr,
         nullptr,
         "  )\n)",
         "  )\n  (pad \"4\" smd rect (at 2 0) (size 1.5 1) (layers \"F.Cu\" \"F.Paste\" \"F.Mask\"))\n)",
         {cPad1, cPad2, cPad3, "4 smd rect 2,0 1.5x1 0 0"}},
        {"a through-hole pad added",
         [](TPcbServer& S, IPCB_LibComponent& F) {
             // A pad on every copper layer is written as thru_hole with its drill, and on copper
             // and mask but not on paste.
             F.AddPCBObject(InterfacePtr<IPCB_Primitive>(NewPad(S, "5", eV6_MultiLayer, Mm(0.5)).Get()));
         },
         nullptr,
         nullptr,
         "  )\n)",
         "  )\n  (pad \"5\" thru_hole rect (at 2 0) (size 1.5 1) (drill 0.5) (layers \"*.Cu\" "
         "\"*.Mask\"))\n)",
         {cPad1, cPad2, cPad3, "5 thru rect 2,0 1.5x1 0.5 0"}},
        {"a through-hole pad put on one side",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "2")->SetState_Layer(eV6_BottomLayer); },
         nullptr,
         "a pad on one side has no hole",
         nullptr,
         nullptr,
         {}},
        {"a pad on a silk layer",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "2")->SetState_Layer(eV6_TopOverlay); },
         "top, the bottom or every copper layer",
         nullptr,
         nullptr,
         nullptr,
         {}},
        {"an octagonal pad",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "1")->SetState_TopShape(eOctagonal); },
         "round, oval, rectangular or rounded rectangular",
         nullptr,
         nullptr,
         nullptr,
         {}},
        {"another size on the bottom layer",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "1")->SetState_BotXSize(Mm(3)); },
         "one width on every copper layer",
         nullptr,
         nullptr,
         nullptr,
         {}},
        {"a line break in a pad number",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "1")->SetState_Name(QStringLiteral("1\n2")); },
         "control character",
         nullptr,
         nullptr,
         nullptr,
         {}},
        {"a surface pad with a hole",
         [](TPcbServer& S, IPCB_LibComponent& F) {
             // Here the conflict between side and hole is refused during the edit. On a pad
             // already in the footprint, the same conflict gets past the setter and is refused at
             // the save.
             F.AddPCBObject(InterfacePtr<IPCB_Primitive>(NewPad(S, "6", eV6_TopLayer, Mm(1)).Get()));
         },
         "a pad on one side has no hole",
         nullptr,
         nullptr,
         nullptr,
         {}},
        {"a track added to a footprint",
         [](TPcbServer& S, IPCB_LibComponent& F) {
             // The refusal is about the kind of object: pads can be added to a library footprint,
             // a track cannot.
             F.AddPCBObject(S.PCBObjectFactory(eTrackObject, eNoDimension, eCreate_Default));
         },
         "only pads are added",
         nullptr,
         nullptr,
         nullptr,
         {}},
        {"a through-hole pad without its hole",
         [](TPcbServer&, IPCB_LibComponent& F) { PadNamed(F, "2")->SetState_HoleSize(0); },
         nullptr,
         "a through-hole pad keeps a hole",
         nullptr,
         nullptr,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const auto& [folder, file, before, server, document, footprint] = OpenCopyOfDemoLibrary();
        ASSERT_TRUE(footprint);
        // The starting point that each edit counts on: pads 1, 2 and 3 are there and nothing else
        // is a pad.
        ASSERT_EQ(PadsOf(*footprint).size(), 3u);
        if (c.RefusedWhenAsked) {
            try {
                c.Edit(*server, *footprint);
                // Reached only when the edit returned without throwing, which for these rows is
                // the failure.
                ADD_FAILURE() << "the edit was taken";
            } catch (const ESafecallException& e) {
                EXPECT_TRUE(e.ErrorText().contains(QLatin1String(c.RefusedWhenAsked)))
                    << e.ErrorText().toStdString();
            }
            // The save succeeds and changes nothing, so a refused edit leaves no half-made change
            // behind for a later save to trip over.
            EXPECT_TRUE(document->DoFileSave(QStringLiteral("PCBLIB")));
            EXPECT_EQ(testing_support::ReadFile(file), before) << "nothing refused is written";
            continue;
        }
        c.Edit(*server, *footprint);
        // Side and hole are set by separate calls, so a pad can be at odds with itself between
        // them. Such a state is accepted by the setter and judged when the file is to be written.
        if (c.RefusedAtSave) {
            EXPECT_FALSE(document->DoFileSave(QStringLiteral("PCBLIB")));
            EXPECT_EQ(testing_support::ReadFile(file), before);
            ASSERT_FALSE(server->Errors.isEmpty());
            EXPECT_TRUE(server->Errors.back().contains(QLatin1String(c.RefusedAtSave)))
                << server->Errors.back().toStdString();
            continue;
        }
        ASSERT_TRUE(document->DoFileSave(QStringLiteral("PCBLIB")))
            << server->Errors.join(u'\n').toStdString();
        // Without this, a From that is not in the file would make the replacement do nothing, and
        // the comparison would be against the unedited bytes.
        ASSERT_TRUE(before.contains(c.From));
        EXPECT_EQ(testing_support::ReadFile(file).toStdString(),
                  QByteArray(before).replace(c.From, c.To).toStdString());
        // A second save has nothing more to write.
        EXPECT_TRUE(document->DoFileSave(QStringLiteral("PCBLIB")));
        // Matters most for added and removed pads: a save that forgot it had written them would
        // add the pad twice or look for text that is gone.
        EXPECT_EQ(testing_support::ReadFile(file).toStdString(),
                  QByteArray(before).replace(c.From, c.To).toStdString());
        // Read again here, and by KiCad.
        InterfacePtr<TPcbServer> again(new TPcbServer);
        // Reading through a new server shows that the written file is one this editor can parse,
        // apart from what KiCad makes of it.
        const InterfacePtr<IPCB_Library> reread = again->GetPCBLibraryByPath(folder);
        ASSERT_TRUE(reread) << again->Errors.join(u'\n').toStdString();
        QStringList numbers;
        for (const InterfacePtr<IPCB_Pad>& pad : PadsOf(*reread->GetComponentByName(QStringLiteral("RV2X4"))))
            numbers << pad->GetState_Name();
        QStringList expected;
        for (const char* line : c.Pcbnew)
            expected << QString::fromLatin1(line);
        QString reason;
        const QString pcbnew = pcb_board_changes_test::RunPcbnewScript(
            "pcbnew_library_pads.py", {folder, QStringLiteral("RV2X4")}, reason);
        // No output together with a reason means that the script could not be run, which is not
        // the edit's fault. No output without a reason falls through to the comparison and fails
        // there.
        if (pcbnew.isEmpty() && !reason.isEmpty()) {
            std::cout << "pcbnew not checked: " << reason.toStdString() << '\n';
            continue;
        }
        EXPECT_EQ(pcbnew.toStdString(), expected.join(u'\n').toStdString());
        // The pad numbers are cut from the expected lines, "W thru circle ..." giving "W", so both
        // readers are held to the same pads in the same order.
        QStringList pcbnewNumbers;
        for (const QString& line : expected)
            pcbnewNumbers << line.section(u' ', 0, 0);
        EXPECT_EQ(numbers, pcbnewNumbers);
    }
}

// A pad added and saved is the file's own: edited after the save, the next save finds it.
TEST(PcbLibraryPads, APadAddedAndSavedIsEditedAgain) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const auto& [folder, file, before, server, document, footprint] = OpenCopyOfDemoLibrary();
    ASSERT_TRUE(footprint);
    footprint->AddPCBObject(InterfacePtr<IPCB_Primitive>(NewPad(*server, "4", eV6_TopLayer, 0).Get()));
    ASSERT_TRUE(document->DoFileSave(QStringLiteral("PCBLIB"))) << server->Errors.join(u'\n').toStdString();
    // Looked up after the save in the same footprint, which shows that saving keeps the new pad
    // among its members.
    const InterfacePtr<IPCB_Pad> added = PadNamed(*footprint, QStringLiteral("4"));
    ASSERT_TRUE(added);
    // Three kinds of change go into one save: a rename and a change of side on the pad just
    // written, and the removal of an original pad that stands before it in the file. The second
    // save has to find the new pad's text in the file as the first one left it.
    added->SetState_Name(QStringLiteral("A"));
    added->SetState_Layer(eV6_BottomLayer);
    footprint->RemovePCBObject(InterfacePtr<IPCB_Primitive>(PadNamed(*footprint, QStringLiteral("1")).Get()));
    ASSERT_TRUE(document->DoFileSave(QStringLiteral("PCBLIB"))) << server->Errors.join(u'\n').toStdString();
    QString reason;
    const QString pcbnew = pcb_board_changes_test::RunPcbnewScript("pcbnew_library_pads.py",
                                                                   {folder, QStringLiteral("RV2X4")}, reason);
    if (pcbnew.isEmpty() && !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    // Pad 1 is gone, 2 and 3 are unchanged, and the added pad is still last, now named A and on
    // the back. It has no hole, so it may change sides.
    EXPECT_EQ(pcbnew.toStdString(), std::string(cPad2) + '\n' + cPad3 + "\nA smd-back rect 2,0 1.5x1 0 0");
}

TEST(PcbLibraryPads, APadOfAPlacedFootprintIsNotEditedThere) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString folder = CopyOfDemoLibrary();
    InterfacePtr<TPcbServer> server(new TPcbServer);
    // A copy read from the library, as the library tools lay one over a placed footprint.
    InterfacePtr<IPCB_Component> copy;
    // An empty component is enough to start from; LoadFromLibrary fills it with the footprint's
    // members. Its pads answer to the same interface as a library footprint's, but an edit through
    // it is refused.
    ASSERT_TRUE(Supports(server->PCBObjectFactory(eComponentObject, eNoDimension, eCreate_Default), copy));
    QByteArray parameters = ("Footprint=RV2X4|FileName=" + folder).toUtf8();
    ASSERT_TRUE(copy->LoadFromLibrary(parameters.data()));
    const InterfacePtr<IPCB_Pad> pad = PadNamed(*copy, QStringLiteral("1"));
    ASSERT_TRUE(pad);
    try {
        pad->SetState_Name(QStringLiteral("9"));
        ADD_FAILURE() << "a placed footprint's pad was renumbered";
    } catch (const ESafecallException& e) {
        EXPECT_TRUE(e.ErrorText().contains(QLatin1String("changes with its library's footprint")))
            << e.ErrorText().toStdString();
    }
    // The refusal has to come before anything is changed, so the pad still has its old number
    // after the exception.
    EXPECT_EQ(pad->GetState_Name().toStdString(), "1");
}

// The workspace saves a document into a temporary file beside its own and renames that over
// it: the library document, opened on its folder or on one of its footprint files, still
// writes its own library, and KiCad's FootprintLoad reads the edited pad.
TEST(PcbLibraryPads, APadEditSavedThroughTheWorkspacesTemporaryFileReachesTheLibrary) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    // The document's file name may be the folder or a file in it. In both cases the edit has to
    // land in RV2X4.kicad_mod of this folder.
    for (const bool onFile : {false, true}) {
        SCOPED_TRACE(onFile ? "opened on RV2X4.kicad_mod" : "opened on the folder");
        const QString folder = CopyOfDemoLibrary();
        const QString path = onFile ? folder + QStringLiteral("/RV2X4.kicad_mod") : folder;
        InterfacePtr<TPcbServer> server(new TPcbServer);
        const InterfacePtr<IServerDocument> document =
            TServerDocument::Make<TPcbLibDocument>(nullptr, QStringLiteral("PCBLIB"), path, *server);
        const InterfacePtr<IPCB_Library> library = server->GetPCBLibraryByPath(folder);
        ASSERT_TRUE(library);
        const InterfacePtr<IPCB_LibComponent> footprint =
            library->GetComponentByName(QStringLiteral("RV2X4"));
        ASSERT_TRUE(footprint);
        PadNamed(*footprint, QStringLiteral("2"))->SetState_Name(QStringLiteral("W"));
        // As the workspace's save does it.
        TAtomicFile save(path);
        save.ReleaseHandle();
        // During the save the document's name is the temporary path, which is no library. It
        // therefore has to write to the library it was opened on and cannot go by its current
        // name.
        document->SetFileName(save.TemporaryPath());
        // The result is kept and asserted further down, so the name is put back and the temporary
        // file given up even when the save fails.
        const bool saved = document->DoFileSave(QStringLiteral("PCBLIB")) != 0;
        document->SetFileName(path);
        // Cancelled, not committed, so the temporary file does not replace anything. The edit that
        // pcbnew reads below can only have been written by the document itself.
        save.Cancel();
        ASSERT_TRUE(saved) << server->Errors.join(u'\n').toStdString();
        // The save has to be silent as well as successful: the temporary name must not be reported
        // as a library that cannot be read.
        EXPECT_TRUE(server->Errors.isEmpty()) << server->Errors.join(u'\n').toStdString();
        QString reason;
        const QString pcbnew = pcb_board_changes_test::RunPcbnewScript(
            "pcbnew_library_pads.py", {folder, QStringLiteral("RV2X4")}, reason);
        if (pcbnew.isEmpty() && !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        EXPECT_EQ(pcbnew.toStdString(),
                  std::string(cPad1) + "\nW thru circle 10.16,2.54 2.032x2.032 1.27 0\n" + cPad3);
    }
}

} // namespace pcb_library_test
