// KiCad footprint libraries (".pretty" folders) as the PCB editor's libraries: the demo's
// library lists its footprints of the older format with their pads, looked up by name and
// through a footprint file of the folder; a library whose files changed is read again, a
// damaged one is reported once, and its document's save never writes over a library
// changed since it was read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "editors/pcb/PcbLibrary.h"
#include "editors/pcb/PcbServer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"

namespace pcb_library_test {

using namespace pcb_editor;

QString DemoLibrary() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/libs/pic_programmer_fp.pretty");
}

// "<pattern> <pads>" of each footprint the library's iterator walks.
QStringList Listed(IPCB_Library& Library) {
    QStringList rows;
    InterfacePtr<IInterface> iterator = Library.LibraryIterator_Create();
    InterfacePtr<IPCB_LibraryIterator> walk;
    if (!Supports(iterator, walk)) return rows;
    for (InterfacePtr<IPCB_Primitive> p = walk->FirstPCBObject(); p; p = walk->NextPCBObject()) {
        InterfacePtr<IPCB_LibComponent> footprint;
        if (!Supports(p, footprint)) continue;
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

QString CopyOfDemoLibrary() {
    const QString folder = testing_support::MakeTempDir() + QStringLiteral("/fp.pretty");
    QDir().mkpath(folder);
    for (const QString& file : QDir(DemoLibrary()).entryList(QDir::Files))
        QFile::copy(DemoLibrary() + u'/' + file, folder + u'/' + file);
    return folder;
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
    EXPECT_FALSE(library->GetComponentByName(QStringLiteral("NOPE")));
    // A footprint file of the folder names its library too.
    const InterfacePtr<IPCB_LibComponent> loaded =
        server->LoadCompFromLibrary(QStringLiteral("RV2X4"), folder + QStringLiteral("/RV2X4.kicad_mod"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetState_Pattern().toStdString(), "RV2X4");
    EXPECT_FALSE(server->GetPCBLibraryByPath(testing_support::MakeTempDir())) << "no .pretty folder";
}

TEST(PcbLibrary, AChangedLibraryIsReadAgainADamagedOneReportedOnceAndNoSaveWritesOverIt) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString folder = CopyOfDemoLibrary();
    InterfacePtr<TPcbServer> server(new TPcbServer);
    InterfacePtr<IServerDocument> document = TServerDocument::Make<TPcbLibDocument>(
        nullptr, QStringLiteral("PCBLIB"), folder + QStringLiteral("/RV2X4.kicad_mod"), *server);
    ASSERT_TRUE(document->DoFileLoad());
    EXPECT_TRUE(document->DoFileSave(QStringLiteral("PCBLIB"))) << "nothing to write";
    // Another program adds a footprint: read again with it, and the save leaves it alone.
    testing_support::WriteFile(folder + QStringLiteral("/PAD.kicad_mod"),
                               "(footprint \"PAD\" (layer \"F.Cu\")\n"
                               "  (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\")))\n");
    EXPECT_EQ(Listed(*server->GetPCBLibraryByPath(folder)).join(u',').toStdString(),
              "40tex-Ell600 42,PAD 1,RV2X4 3");
    EXPECT_FALSE(document->DoFileSave(QStringLiteral("PCBLIB")));
    // Damaged: reported once, with its file and place; the library read before is kept.
    testing_support::WriteFile(folder + QStringLiteral("/PAD.kicad_mod"), "(footprint \"PAD\" (pad \"1\"");
    const qsizetype errors = server->Errors.size();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(server->GetPCBLibraryByPath(folder)) << i;
    ASSERT_EQ(server->Errors.size(), errors + 1) << server->Errors.join(u'\n').toStdString();
    EXPECT_TRUE(server->Errors.back().startsWith(QLatin1String("PAD.kicad_mod:1:")))
        << server->Errors.back().toStdString();
}

} // namespace pcb_library_test

namespace pcb_library_test {

class TTextBuffer : public TInterfacedObject<IPCB_ParameterBufferImpl> {
public:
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
        Server.Export_PrimitiveParameters(m, buffer);
        EXPECT_EQ(m->RequiredParamterSpace(), buffer->GetState_Text().size());
        rows << QString::number(int(m->GetState_ObjectID())) + u' ' + buffer->GetState_Text();
    }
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
        const TPcbObject* placed = server->Board(boardPath)->ComponentNamed(QLatin1String(designator));
        ASSERT_TRUE(placed);
        InterfacePtr<IPCB_Component> onBoard;
        ASSERT_TRUE(Supports(PrimitiveOf(const_cast<TPcbObject*>(placed)), onBoard));
        InterfacePtr<IPCB_Component> copy;
        ASSERT_TRUE(
            Supports(server->PCBObjectFactory(eComponentObject, eNoDimension, eCreate_Default), copy));
        QByteArray parameters = ("Footprint=" + placed->Pattern + "|FileName=" + folder).toUtf8();
        ASSERT_TRUE(copy->LoadFromLibrary(parameters.data()));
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
    rv2x4.replace("(size 2.032 2.032)", "(size 3.3 3.3)");
    testing_support::WriteFile(folder + QStringLiteral("/RV2X4.kicad_mod"), rv2x4);
    {
        const TPcbObject* placed = server->Board(boardPath)->ComponentNamed(QStringLiteral("RV1"));
        InterfacePtr<IPCB_Component> onBoard, copy;
        ASSERT_TRUE(Supports(PrimitiveOf(const_cast<TPcbObject*>(placed)), onBoard));
        ASSERT_TRUE(
            Supports(server->PCBObjectFactory(eComponentObject, eNoDimension, eCreate_Default), copy));
        QByteArray parameters = ("Footprint=RV2X4|FileName=" + folder).toUtf8();
        ASSERT_TRUE(copy->LoadFromLibrary(parameters.data()));
        copy->RotateBy(onBoard->GetState_Rotation() - copy->GetState_Rotation());
        copy->MoveByXY(onBoard->GetState_XLocation() - copy->GetState_XLocation(),
                       onBoard->GetState_YLocation() - copy->GetState_YLocation());
        const QStringList library = Exported(*server, *copy), board = Exported(*server, *onBoard);
        ASSERT_EQ(library.size(), board.size());
        for (qsizetype i = 0; i < library.size(); ++i) {
            QString expected = board[i];
            if (expected.startsWith(QLatin1String("2 ")))
                expected.replace(QStringLiteral("XSize=80.000mil|YSize=80.000mil"),
                                 QStringLiteral("XSize=129.921mil|YSize=129.921mil"));
            EXPECT_EQ(library[i].toStdString(), expected.toStdString());
        }
    }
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
        const QString folder = CopyOfDemoLibrary();
        const QString file = folder + QStringLiteral("/RV2X4.kicad_mod");
        const QByteArray before = testing_support::ReadFile(file);
        InterfacePtr<TPcbServer> server(new TPcbServer);
        InterfacePtr<IServerDocument> document =
            TServerDocument::Make<TPcbLibDocument>(nullptr, QStringLiteral("PCBLIB"), folder, *server);
        const InterfacePtr<IPCB_Library> library = server->GetPCBLibraryByPath(folder);
        ASSERT_TRUE(library);
        const InterfacePtr<IPCB_LibComponent> rv = library->GetComponentByName(QStringLiteral("RV2X4"));
        ASSERT_TRUE(rv);
        rv->SetState_Description(QStringLiteral("Trimmer, \"3\" pads"));
        // Another program adds a footprint to the folder.
        if (c.ChangedOnDisk)
            testing_support::WriteFile(folder + QStringLiteral("/NEW.kicad_mod"),
                                       "(footprint \"NEW\" (layer \"F.Cu\"))\n");
        QStringList asked;
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            asked << Request.Msg;
            return c.Answer;
        });
        EXPECT_EQ(bool(document->DoFileSave(QStringLiteral("PCBLIB"))), c.Saved);
        SetDialogHook(previous);
        ASSERT_EQ(asked.size(), c.ChangedOnDisk ? 1 : 0) << asked.join(u'|').toStdString();
        if (c.ChangedOnDisk)
            EXPECT_TRUE(
                asked.front().startsWith(QLatin1String("fp.pretty changed on disk since it was read")))
                << asked.front().toStdString();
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
        const InterfacePtr<IPCB_Library> reread = again->GetPCBLibraryByPath(folder);
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->GetComponentByName(QStringLiteral("RV2X4"))->GetState_Description().toStdString(),
                  "Trimmer, \"3\" pads");
    }
}

} // namespace pcb_library_test
