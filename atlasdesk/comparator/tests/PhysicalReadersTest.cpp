// The readers of sheets, boards and libraries as drawn, over the in-process editors
// (testing/PhysicalEditors.h): what each reads and leaves out, the hashes that changes of
// the design move and those that changes by themselves do not, the sheet size, and the
// library primitives handed back to the editor however a read ends.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>

#include "atlasdesk/comparator/HashedObjects.h"
#include "atlasdesk/comparator/PhysicalReaders.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/model/ModelLists.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/PhysicalEditors.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;
using namespace physical_editors;

namespace physical_readers_testing {

// Puts two in-process editors behind one client and reads documents through them. A test first
// draws into Sch or Pcb, then calls Read, then looks at the returned list, at Documents.back() for
// what the reader stored on the document, and at the editors' counters for what the reader did to
// them.
class PhysicalReaders : public ::testing::Test {
protected:
    PhysicalReaders() {
        // The readers reach an editor through the client under these names, so serving nullptr
        // under the same name later takes that editor away.
        Env.Client->Serve(QStringLiteral("SCH"), Sch.Get());
        Env.Client->Serve(QStringLiteral("PCB"), Pcb.Get());
    }
    // Runs one reader over a new document and list. Both are held by pointer, so the returned
    // reference stays valid when a later call grows the vectors, and a test can keep several lists
    // side by side. Documents and Lists grow in step, so the first read is at index 0 and the
    // latest at back(). Store is shared and collects the objects of all reads in a test.
    template <class Reader> TConnectiveList& Read(const QString& Path) {
        Documents.push_back(std::make_unique<TSourceDocument>(nullptr, Path));
        Lists.push_back(std::make_unique<TConnectiveList>(Documents.back().get()));
        Reader(Documents.back().get()).Read(*Lists.back(), Store);
        return *Lists.back();
    }
    static std::vector<TExternalObject*> Objects(const TConnectiveList& List) {
        std::vector<TExternalObject*> objects;
        for (int32_t i = 0; i < List.GetCount(); ++i)
            objects.push_back(static_cast<TExternalObject*>(List.GetItem(i)));
        return objects;
    }
    // Sorting takes the order of reading out of the comparison but keeps duplicates, so two lists
    // match only when the same hashes occur equally often.
    static std::vector<int32_t> SortedHashes(const TConnectiveList& List) {
        std::vector<int32_t> hashes;
        for (TExternalObject* object : Objects(List))
            hashes.push_back(object->Hash);
        std::sort(hashes.begin(), hashes.end());
        return hashes;
    }
    // The cast is unchecked: use it only on lists filled by the two library readers, whose items
    // are trees.
    static THashedObject* Tree(const TConnectiveList& List, int32_t Index) {
        return static_cast<THashedObject*>(List.GetItem(Index));
    }
    testing_support::TModelTestEnvironment Env;
    InterfacePtr<TPhysicalSchServer> Sch{new TPhysicalSchServer};
    InterfacePtr<TPhysicalPcbServer> Pcb{new TPhysicalPcbServer};
    // Declared before Lists because a list is built on a pointer to its document; members are
    // destroyed in reverse order, so the lists go first.
    std::vector<std::unique_ptr<TSourceDocument>> Documents;
    std::vector<std::unique_ptr<TConnectiveList>> Lists;
    // Owns the objects that the lists point to. As the last member it is destroyed first, so
    // interfaces its objects hold, such as PCBPrimitive, are released while both editors still
    // stand.
    TPhysicalObjectStore Store;
};

// ---------------------------------------------------------------- sheets

void DrawSheet(TSchSheet& Sheet, const QString& Date, const QString& Name, const QString& Comment) {
    // Six objects go on the sheet itself, and a read keeps three: this wire, the component and the
    // Comment parameter. The date, the document name and the template are left out.
    Sheet.AddWire({{0, 0}, {1000, 0}});
    TSchComponent* u1 = Sheet.AddComponent(QStringLiteral("U1"), {100, 100}, {0, 0, 200, 200});
    // The pin is a child of U1 and gets no list entry of its own, which is why the expected count
    // is 3 and not 4.
    u1->Add(new TSchObject(sch::ePin))->Identifier = QStringLiteral("1");
    Sheet.AddParameter(QStringLiteral("Comment"), Comment, {0, 500});
    Sheet.AddParameter(QStringLiteral("CurrentDate"), Date, {0, 600});
    // The lower-case spelling is deliberate test data: a special name has to be recognised
    // whatever its case.
    Sheet.AddParameter(QStringLiteral("documentname"), Name, {0, 700});
    Sheet.AddObject(sch::eTemplate, QStringLiteral("T"), {0, 0, 10, 10});
}

TEST_F(PhysicalReaders, ASheetSavedOnAnotherDayUnderAnotherNameComparesEqual) {
    DrawSheet(Sch->AddSheet(QStringLiteral("/d/A.SchDoc")), "2026-01-01", "A.SchDoc", "Draft");
    DrawSheet(Sch->AddSheet(QStringLiteral("/d/B.SchDoc")), "2026-03-04", "B.SchDoc", "Draft");
    // C repeats A's date and name and differs only in the comment text, so a difference in hashes
    // can come from nothing else.
    DrawSheet(Sch->AddSheet(QStringLiteral("/d/C.SchDoc")), "2026-01-01", "A.SchDoc", "Final");
    TConnectiveList& a = Read<TReaderPhysicalSchematic>(QStringLiteral("/d/A.SchDoc"));
    TConnectiveList& b = Read<TReaderPhysicalSchematic>(QStringLiteral("/d/B.SchDoc"));
    TConnectiveList& c = Read<TReaderPhysicalSchematic>(QStringLiteral("/d/C.SchDoc"));

    ASSERT_EQ(a.GetCount(), 3) << "wire, component and comment; no special strings, no template";
    EXPECT_EQ(SortedHashes(a), SortedHashes(b));
    EXPECT_NE(SortedHashes(a), SortedHashes(c)) << "a real parameter change shows";
    for (TExternalObject* object : Objects(a)) {
        EXPECT_EQ(object->ObjectKind, eIdDocumentSCH);
        EXPECT_EQ(object->OwnerDocument, Documents[0].get());
    }
    // This compares addresses, and an object with several interface bases can have a different
    // address for each. Going through ISch_Sheet picks the base whose address the reader stores in
    // the handle.
    EXPECT_EQ(Documents[0]->SCHObjectHandle.Get(),
              static_cast<IInterface*>(static_cast<ISch_Sheet*>(Sch->Sheets[0].Get())));
}

TEST_F(PhysicalReaders, TheSheetSizeComesFromTheCustomSizeOrTheStyleTurnedForLandscape) {
    struct Case {
        const char* What;
        bool Custom;
        int32_t Orientation;
        std::array<int32_t, 4> Expected; // width, height, X zones, Y zones
    };
    // Style 2 measures 2230 by 1570 with 6 by 4 zones. Orientation 1 swaps width and height,
    // giving 1570 by 2230, but leaves the zones at 6 and 4. The custom size follows the same rule:
    // 5000 by 4000 becomes 4000 by 5000, still with 5 and 3.
    const Case cases[] = {
        {"standard portrait", false, 0, {2230, 1570, 6, 4}},
        {"standard landscape", false, 1, {1570, 2230, 6, 4}},
        {"custom", true, 0, {5000, 4000, 5, 3}},
        {"custom landscape", true, 1, {4000, 5000, 5, 3}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A path of its own per case keeps the editor from finding the sheet of an earlier case.
        const QString path = QStringLiteral("/d/Size%1.SchDoc").arg(n++);
        TSchSheet& sheet = Sch->AddSheet(path);
        sheet.Style = sch::TSheetStyle(2);
        sheet.Orientation = sch::TSheetOrientation(c.Orientation);
        sheet.UseCustomSheet = c.Custom;
        // Filled in for the standard cases too, so a reader that ignored UseCustomSheet would
        // report 5000 instead of 2230 and fail.
        sheet.Custom = {5000, 4000, 5, 3};
        Read<TReaderPhysicalSchematic>(path);
        // The size is stored on the document and not in the list, so the list that Read returns is
        // not needed here.
        const TSourceDocument& d = *Documents.back();
        EXPECT_EQ((std::array<int32_t, 4>{d.SheetWidth, d.SheetHeight, d.SheetZonesX, d.SheetZonesY}),
                  c.Expected)
            << c.What;
    }
}

TEST_F(PhysicalReaders, NothingIsReadWithoutTheEditorOrFromADocumentOfAnotherKind) {
    Sch->AddSheet(QStringLiteral("/d/Sheet.SchDoc"));
    Sch->AddLibrary(QStringLiteral("/d/Lib.SchLib")).AddComponent(QStringLiteral("R"));
    // With false the editor knows the document but does not hold it open.
    Sch->AddSheet(QStringLiteral("/d/Closed.SchDoc"), false);
    Pcb->AddBoard(QStringLiteral("/d/Board.PcbDoc")).AddNet(QStringLiteral("GND"));
    EXPECT_EQ(Read<TReaderPhysicalSchematic>(QStringLiteral("/d/Lib.SchLib")).GetCount(), 0);
    EXPECT_EQ(Read<TReaderPhysicalSchLib>(QStringLiteral("/d/Sheet.SchDoc")).GetCount(), 0);
    EXPECT_EQ(Read<TReaderPhysicalSchLib>(QStringLiteral("/d/Closed.SchDoc")).GetCount(), 0)
        << "a library is not opened by the reader";
    EXPECT_EQ(Read<TReaderPhysicalPCBLIB>(QStringLiteral("/d/Board.PcbDoc")).GetCount(), 0);
    // No board was added under this path, and the next line has no path at all; both must give an
    // empty list and no exception.
    EXPECT_EQ(Read<TReaderPhysicalPcb>(QStringLiteral("/d/Other.PcbDoc")).GetCount(), 0);
    EXPECT_EQ(Read<TReaderPhysicalPcb>(QString()).GetCount(), 0);
    // This comes last because it removes the PCB editor for the rest of the test. The board does
    // hold a net, so the empty result that follows is due to the missing editor alone.
    Env.Client->Serve(QStringLiteral("PCB"), nullptr);
    EXPECT_EQ(Read<TReaderPhysicalPcb>(QStringLiteral("/d/Board.PcbDoc")).GetCount(), 0);
    // All the reads above put their objects into this one store, so a single check shows that none
    // of them left an object behind.
    EXPECT_TRUE(Store.empty());
}

// A client whose hidden opens reach the editors, as the host's do; its plain opens do not.
class THiddenOpenClient : public fake_editors::TFakeEditorClient {
public:
    InterfacePtr<IServerDocument> OpenDocumentShowOrHide(const QString& AKind, const QString& AFileName,
                                                         bool AShowInTree) override {
        // The callback runs before the base call, so the editor already holds the document when
        // the open returns to the reader. An empty std::function would throw when called, hence
        // the test for it.
        if (!AShowInTree && OnHiddenOpen) OnHiddenOpen(AFileName);
        return TFakeEditorClient::OpenDocumentShowOrHide(AKind, AFileName, AShowInTree);
    }
    std::function<void(const QString&)> OnHiddenOpen;
};

TEST_F(PhysicalReaders, ASheetOrBoardTheEditorDoesNotHoldIsOpenedHiddenAndRead) {
    InterfacePtr<THiddenOpenClient> client(new THiddenOpenClient);
    // The readers will see this client in place of the fixture's, so it has to serve both editors
    // itself.
    client->Serve(QStringLiteral("SCH"), Sch.Get());
    client->Serve(QStringLiteral("PCB"), Pcb.Get());
    // The schematic editor is asked first, and the PCB editor only if that returns false, so one
    // callback serves both kinds of document.
    client->OnHiddenOpen = [this](const QString& Path) { Sch->Hold(Path) || Pcb->Hold(Path); };
    SetClient(client.Get());
    // The test's own client goes back in place however the case ends.
    const struct TRestore {
        // A plain pointer is enough, since Env keeps its client alive. The struct is declared
        // after the local client, so its destructor puts the old client back before the local one
        // is released.
        IClient* Client;
        ~TRestore() { SetClient(Client); }
    } restore{Env.Client.Get()};
    Sch->AddSheet(QStringLiteral("/d/Closed.SchDoc"), false).AddWire({{0, 0}, {10, 0}});
    Pcb->AddBoard(QStringLiteral("/d/Closed.PcbDoc"), false).AddNet(QStringLiteral("GND"));
    Sch->AddLibrary(QStringLiteral("/d/Closed.SchLib"), false).AddComponent(QStringLiteral("R"));
    Pcb->AddLibrary(QStringLiteral("/d/Closed.PcbLib"), false).AddFootprint(QStringLiteral("SOIC8"));

    EXPECT_EQ(Read<TReaderPhysicalSchematic>(QStringLiteral("/d/Closed.SchDoc")).GetCount(), 1);
    EXPECT_EQ(Read<TReaderPhysicalPcb>(QStringLiteral("/d/Closed.PcbDoc")).GetCount(), 1);
    EXPECT_EQ(Read<TReaderPhysicalSchLib>(QStringLiteral("/d/Closed.SchLib")).GetCount(), 0)
        << "libraries are read only when open";
    EXPECT_EQ(Read<TReaderPhysicalPCBLIB>(QStringLiteral("/d/Closed.PcbLib")).GetCount(), 0);
    // The exact list also covers the two library reads: they yield nothing, and they must not even
    // ask for a hidden open.
    EXPECT_EQ(client->Hidden,
              (QStringList{QStringLiteral("/d/Closed.SchDoc"), QStringLiteral("/d/Closed.PcbDoc")}));
}

// ---------------------------------------------------------------- boards

struct TDrawnBoard {
    // Plain pointers to objects on the drawn board, through which a test changes the design
    // between drawing and reading. They keep nothing alive.
    TPcbNet* Net;
    TPcbPrimitive* Track;
    TPcbComponent* Component;
    TPcbPrimitive* Pad;
};

// Draws one object of each sort the board reader treats differently: two groups with members, free
// primitives, and kinds that are never listed. The groups come first, so in the list the net is at
// index 0 and the component at index 1, which the tests rely on.
TDrawnBoard DrawBoard(TPcbBoard& Board) {
    TDrawnBoard drawn{};
    drawn.Net = Board.AddNet(QStringLiteral("GND"));
    drawn.Track = Board.AddTrack(TV6_Layer(1), {0, 0, 1000, 10}, drawn.Net);
    // The via sits on the track's end at (1000, 0) and is given only the InNet mark. That mark is
    // enough to keep it from being listed by itself.
    Board.AddPrimitive(eViaObject, TV6_Layer(1), {990, -10, 1010, 10})->InNet = true;
    drawn.Component = Board.AddComponent(QStringLiteral("R1"), 500, 500);
    // The pad belongs to both R1 and GND, so a change to it has to show in the hashes of both.
    drawn.Pad = Board.AddPad(drawn.Component, QStringLiteral("1"), {480, 480, 520, 520}, drawn.Net);
    Board.AddPrimitive(eTextObject, TV6_Layer(33), {0, 900, 300, 950})->Identifier =
        QStringLiteral("Free text");
    // A free primitive without an identifier; it appears in the list of kinds as "6 " with nothing
    // after the space.
    Board.AddPrimitive(eFillObject, TV6_Layer(1), {0, 0, 50, 50});
    for (TObjectId skipped :
         {eConnectionObject, eClassObject, eRuleObject, eViolationObject, eTraceObject, eBoardOutlineObject})
        Board.AddPrimitive(skipped, TV6_Layer(1), {0, 0, 1, 1});
    return drawn;
}

TEST_F(PhysicalReaders, ABoardReadsGroupsWithTheirMembersInTheirHashes) {
    TPcbBoard& board = Pcb->AddBoard(QStringLiteral("/d/Main.PcbDoc"));
    const TDrawnBoard drawn = DrawBoard(board);
    TConnectiveList& list = Read<TReaderPhysicalPcb>(QStringLiteral("/d/Main.PcbDoc"));

    QStringList kinds;
    for (TExternalObject* object : Objects(list)) {
        // One line per object, such as "8 GND" for the net, so a mismatch in kind, name or order
        // can be read straight from the failure message.
        kinds << QString::number(object->EditorObjectKind) + u' ' + object->Identifier;
        EXPECT_EQ(object->ObjectKind, eIdDocumentPCB);
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("8 GND"), QStringLiteral("9 R1"),
                                  QStringLiteral("5 Free text"), QStringLiteral("6 ")}))
        << "tracks, vias and pads only inside their groups; no connections, classes, rules, violations";
    TExternalObject* net = Objects(list)[0];
    TExternalObject* component = Objects(list)[1];
    TExternalObject* text = Objects(list)[2];
    // A text has no members, so its hash must be exactly that of its own values. The group below
    // is checked the other way round, by being unequal to the hash of its own values.
    EXPECT_EQ(text->Hash,
              PcbPrimitiveHash(eTextObject, {0, 900, 300, 950}, 33, QStringLiteral("Free text"), QString()));
    EXPECT_EQ(text->Layer, 33);
    // R1 was placed at (500, 500) without a size; the rectangle is that of its only pad, 480 to
    // 520 both ways.
    EXPECT_EQ(component->Bounds, (std::array<int32_t, 4>{480, 480, 520, 520}))
        << "its size refreshed from its pads";
    EXPECT_NE(net->Hash,
              PcbPrimitiveHash(eNetObject, net->Bounds, 0, QStringLiteral("GND"), net->DescriptionText))
        << "the members' hashes are added";
    EXPECT_EQ(board.IteratorsMade, board.IteratorsDestroyed);
    EXPECT_EQ(drawn.Net->IteratorsMade, drawn.Net->IteratorsDestroyed);
    // Without this the equality above would also hold at 0 and 0, when the net's members were
    // never visited.
    EXPECT_GT(drawn.Net->IteratorsMade, 0);

    // The board's list pair keeps them in hash order, signed.
    list.Sort(CompareFirstIntegerFields);
    std::vector<int32_t> hashes;
    for (TExternalObject* object : Objects(list))
        hashes.push_back(object->Hash);
    EXPECT_EQ(hashes, SortedHashes(list));
}

TEST_F(PhysicalReaders, ABoardReadInHashOrderGivesTheSameObjectsSortedStablyBySignedHash) {
    TPcbBoard& board = Pcb->AddBoard(QStringLiteral("/d/Main.PcbDoc"));
    DrawBoard(board);
    // Equal primitives (equal hashes, told apart by their editor objects) and hashes on
    // both sides of 0.
    for (int32_t i = 0; i < 40; ++i) {
        // The largest value is 5 * 400000000 = 2000000000, and with the 50 added below it still
        // fits int32_t, whose limit is 2147483647. A modulus of 7 would overflow. The position
        // repeats every 6 steps, the layer every 3 and the descriptor every 5, so a track repeats
        // after 30: tracks 30 to 39 equal tracks 0 to 9, which gives ten pairs with equal hashes.
        const int32_t at = (i % 6) * 400000000;
        board.AddTrack(TV6_Layer(1 + i % 3), {at, 0, at + 50, 10})->Descriptor = QString::number(i % 5);
    }
    // The objects belong to Store, so these pointers stay good while the second read adds its own
    // objects to it.
    const std::vector<TExternalObject*> asRead =
        Objects(Read<TReaderPhysicalPcb>(QStringLiteral("/d/Main.PcbDoc")));
    // Kept in the fixture so that the document outlives the local list built on it.
    Documents.push_back(std::make_unique<TSourceDocument>(nullptr, QStringLiteral("/d/Main.PcbDoc")));
    TConnectiveList sorted(Documents.back().get(), CompareFirstIntegerFields, 1, 50, 10);
    TReaderPhysicalPcb(Documents.back().get()).ReadInHashOrder(sorted, Store);

    std::vector<TExternalObject*> expected = asRead;
    // Defines the order wanted: ascending signed hash, with ties in the order of reading. A plain
    // std::sort could swap the equal tracks and make the comparison below depend on chance.
    std::stable_sort(expected.begin(), expected.end(),
                     [](TExternalObject* A, TExternalObject* B) { return A->Hash < B->Hash; });
    // The two reads create separate objects, so their pointers cannot be compared and their fields
    // are. The address of the editor's primitive is the same in both reads and is what tells equal
    // tracks apart, so a swapped tie shows. The last place packs two values: the kind times 10,
    // plus 1 when selected.
    const auto fields = [](const std::vector<TExternalObject*>& Objects) {
        QStringList lines;
        for (TExternalObject* o : Objects)
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                         .arg(o->Hash)
                         .arg(quintptr(o->PCBPrimitive.Get()))
                         .arg(o->EditorObjectKind)
                         .arg(o->Layer)
                         .arg(o->Identifier, o->DescriptionText)
                         .arg(o->Bounds[0])
                         .arg(o->Bounds[3])
                         .arg(int(o->ObjectKind) * 10 + int(o->Selected));
        return lines;
    };
    EXPECT_EQ(fields(Objects(sorted)), fields(expected));
    // Makes sure the data has hashes of both signs. With only one sign, signed and unsigned order
    // would agree; with both, -1 has to come before 1, although as unsigned it is 4294967295.
    EXPECT_LT(expected.front()->Hash, 0);
    EXPECT_GT(expected.back()->Hash, 0);
    EXPECT_EQ(board.IteratorsMade, board.IteratorsDestroyed);
}

TEST_F(PhysicalReaders, AChangedTrackChangesItsNetAndAMovedComponentItsRectangle) {
    struct Case {
        const char* What;
        std::function<void(TDrawnBoard&)> Change;
        bool NetChanges, ComponentChanges;
    };
    // The "nothing" case shows that two boards drawn alike hash alike, so the other differences
    // come from Change. The track is in the net only, the pad in both groups. Moving the component
    // takes its pad along, so the net changes as well. Selection is not part of the hash.
    const Case cases[] = {
        {"nothing", [](TDrawnBoard&) {}, false, false},
        {"track moved", [](TDrawnBoard& b) { b.Track->MoveByXY(0, 100); }, true, false},
        {"track selected", [](TDrawnBoard& b) { b.Track->Selected = true; }, false, false},
        {"pad renamed", [](TDrawnBoard& b) { b.Pad->Identifier = "2"; }, true, true},
        {"component moved", [](TDrawnBoard& b) { b.Component->MoveByXY(100, 0); }, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString before = QStringLiteral("/d/Before%1.PcbDoc").arg(n),
                      after = QStringLiteral("/d/After%1.PcbDoc").arg(n);
        ++n;
        DrawBoard(Pcb->AddBoard(before));
        TDrawnBoard changed = DrawBoard(Pcb->AddBoard(after));
        c.Change(changed);
        const auto a = Objects(Read<TReaderPhysicalPcb>(before));
        const auto b = Objects(Read<TReaderPhysicalPcb>(after));
        // Equal sizes are required before indexing; index 0 is the net and index 1 the component.
        ASSERT_EQ(a.size(), b.size()) << c.What;
        EXPECT_EQ(a[0]->Hash != b[0]->Hash, c.NetChanges) << c.What;
        EXPECT_EQ(a[1]->Hash != b[1]->Hash, c.ComponentChanges) << c.What;
        // Only the move shifts the rectangle, from 480..520 to 580..620 in X; renaming the pad
        // changes the hash but not the bounds. The std::string makes this a comparison of text and
        // not of pointers.
        EXPECT_EQ(a[1]->Bounds != b[1]->Bounds, std::string(c.What) == "component moved") << c.What;
    }
}

// ---------------------------------------------------------------- schematic libraries

TSchComponent* DrawResistor(TSchLibrary& Library, const QString& Date) {
    // The children are stored in the order added: pin 0, rectangle 1, Value 2, CurrentTime 3. The
    // raising test picks the rectangle by index, so a new child belongs at the end.
    TSchComponent* r = Library.AddComponent(QStringLiteral("RES"));
    TSchObject* pin = r->Add(new TSchObject(sch::ePin));
    pin->Identifier = QStringLiteral("1");
    // A parameter below the pin gives the tree a second level, so the reader has to descend and
    // not only list the component's direct children.
    pin->Add(new TSchParameter(QStringLiteral("PinName"), QStringLiteral("A")));
    r->Add(new TSchObject(sch::eRectangle))->Bounds = {0, 0, 100, 40};
    r->Add(new TSchParameter(QStringLiteral("Value"), QStringLiteral("10k")));
    r->Add(new TSchParameter(QStringLiteral("CurrentTime"), Date));
    return r;
}

TEST_F(PhysicalReaders, ASchematicLibraryIsATreePerComponentAndGivesItsPrimitivesBack) {
    TSchLibrary& library = Sch->AddLibrary(QStringLiteral("/d/Parts.SchLib"));
    TSchComponent* resistor = DrawResistor(library, QStringLiteral("10:00"));
    resistor->CurrentPartId = 2;
    // A component without children must still give a tree, with a child count of 0.
    library.AddComponent(QStringLiteral("EMPTY"));
    library.Style = sch::TSheetStyle(1);
    TSchLibrary& later = Sch->AddLibrary(QStringLiteral("/d/Later.SchLib"));
    DrawResistor(later, QStringLiteral("11:30"));

    TConnectiveList& list = Read<TReaderPhysicalSchLib>(QStringLiteral("/d/Parts.SchLib"));
    ASSERT_EQ(list.GetCount(), 2);
    THashedObject* tree = Tree(list, 0);
    EXPECT_EQ(tree->ObjectId, eIdHashedSCHObject);
    EXPECT_EQ(tree->Identifier, QStringLiteral("RES"));
    ASSERT_EQ(tree->ChildCount(), 3) << "pin, rectangle, value; not the time";
    EXPECT_EQ(tree->Child(0)->ChildCount(), 1) << "the pin's own parameter";
    EXPECT_EQ(tree->Child(0)->Parent, tree);
    // The sum is taken unsigned because it may wrap, and signed overflow is undefined in C++. For
    // example 2147483647 + 1 becomes -2147483648 after the cast back.
    EXPECT_EQ(tree->Total, int32_t(uint32_t(tree->Own) + uint32_t(tree->ChildrenTotal)));
    EXPECT_NE(tree->Child(0)->Own, 0);
    EXPECT_EQ(Tree(list, 1)->ChildCount(), 0);
    EXPECT_EQ(resistor->CurrentPartId, 2) << "the part shown before";
    EXPECT_EQ(resistor->AccessibilityUpdates, 2);
    // The library has two components but the count is 1: the primitives are taken back and handed
    // over once per library, not per component.
    EXPECT_EQ(library.TakenBack, 1);
    EXPECT_EQ(library.HandedBack, 1);
    // Comes from Style 1 set above. It has to be checked before the next read, after which
    // Documents.back() is another document.
    EXPECT_EQ(Documents.back()->SheetWidth, 1550);

    TConnectiveList& again = Read<TReaderPhysicalSchLib>(QStringLiteral("/d/Later.SchLib"));
    // The first tree is still valid here, because Store and Lists keep the results of earlier
    // reads.
    EXPECT_EQ(CompareHashedObjects(Tree(again, 0), tree), 0) << "another time of day changes nothing";
}

TEST_F(PhysicalReaders, ASchematicLibraryReadThatRaisesStillGivesThePrimitivesBack) {
    TSchLibrary& library = Sch->AddLibrary(QStringLiteral("/d/Parts.SchLib"));
    DrawResistor(library, QString());
    TSchComponent* broken = DrawResistor(library, QString());
    broken->CurrentPartId = 3;
    // Child 1 is the rectangle, so the exception comes with the pin already read, in the middle of
    // the second of three components.
    static_cast<TSchObject*>(broken->Children[1].Get())->RaiseOnRead = true;
    DrawResistor(library, QString());

    // Built here without the Read helper, so the list is directly at hand after the call has
    // raised.
    TSourceDocument document(nullptr, QStringLiteral("/d/Parts.SchLib"));
    TConnectiveList list(&document);
    EXPECT_THROW(TReaderPhysicalSchLib(&document).Read(list, Store), Exception);
    EXPECT_EQ(library.TakenBack, 1);
    EXPECT_EQ(library.HandedBack, 1);
    EXPECT_EQ(broken->CurrentPartId, 3);
    // The half-read second component must reach neither the list nor the store, and the third is
    // not tried.
    EXPECT_EQ(list.GetCount(), 1) << "the component read before";
    EXPECT_EQ(Store.size(), 1u) << "and owned by the store";
}

// ---------------------------------------------------------------- PCB libraries

// The status-bar codes a read sends, "code" or "code:text".
class TStatusCodes : public TInterfacedObject<IGUIManagerStub> {
public:
    void StatusBar_SetState(int32_t Index, const QString& S) override {
        Codes << (S.isEmpty() ? QString::number(Index) : QString::number(Index) + u':' + S);
    }
    QStringList Codes;
};

// Closed is the footprint that is only stored in the library; Open is the one also shown on the
// library's board. The reader has to take the second one's primitives from the board.
struct TDrawnLibrary {
    TPcbLibrary* Library;
    TPcbFootprint* Closed;
    TPcbFootprint* Open;
};

TDrawnLibrary DrawLibrary(TPhysicalPcbServer& Server, const QString& Path) {
    TPcbLibrary& library = Server.AddLibrary(Path);
    TPcbFootprint* soic = library.AddFootprint(QStringLiteral("SOIC8"));
    library.AddPad(soic, QStringLiteral("1"), {0, 0, 10, 20});
    library.AddPad(soic, QStringLiteral("2"), {50, 0, 60, 20});
    TPcbFootprint* dip = library.AddFootprint(QStringLiteral("DIP8"));
    library.AddPad(dip, QStringLiteral("1"), {0, 0, 60, 60});
    // Opened after its pad was added, so the board starts with that one primitive.
    library.Open(dip);
    return {&library, soic, dip};
}

TEST_F(PhysicalReaders, TheFootprintOpenInTheEditorIsReadWithItsLatestPrimitives) {
    const TDrawnLibrary drawn = DrawLibrary(*Pcb, QStringLiteral("/d/Parts.PcbLib"));
    // Drawn in the editor since the footprint was stored: only the board has it.
    drawn.Library->Board->Put(Pcb->Register(new TPcbPrimitive(ePadObject, TV6_Layer(0), {100, 0, 160, 60})));
    // The stored footprint still has one pad, so the second child found below can only have come
    // from the board.
    ASSERT_EQ(drawn.Open->Members.size(), 1u);

    TConnectiveList& list = Read<TReaderPhysicalPCBLIB>(QStringLiteral("/d/Parts.PcbLib"));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Tree(list, 0)->Identifier, QStringLiteral("SOIC8"));
    EXPECT_EQ(Tree(list, 0)->ChildCount(), 2);
    EXPECT_EQ(Tree(list, 1)->ChildCount(), 2) << "the pad drawn in the editor";
    EXPECT_EQ(Tree(list, 1)->ObjectId, eIdHashedPCBObject);
    // The stored pad spans 0 to 60 and the one drawn later 100 to 160 in X, so the footprint has
    // to grow to 0 to 160.
    EXPECT_EQ(Tree(list, 1)->Bounds, (std::array<int32_t, 4>{0, 0, 160, 60})) << "its size refreshed";
    EXPECT_EQ(drawn.Open->TakenBack, 1);
    EXPECT_EQ(drawn.Open->HandedBack, 1);
    EXPECT_EQ(drawn.Library->Board->Primitives.size(), 2u) << "the board keeps what the editor shows";
    EXPECT_EQ(drawn.Library->IteratorsMade, drawn.Library->IteratorsDestroyed);
    EXPECT_EQ(Pcb->FastParamsDepth, 0);
}

TEST_F(PhysicalReaders, AMovedPadChangesItsFootprintsTotalOnly) {
    const TDrawnLibrary a = DrawLibrary(*Pcb, QStringLiteral("/d/A.PcbLib"));
    const TDrawnLibrary b = DrawLibrary(*Pcb, QStringLiteral("/d/B.PcbLib"));
    // Pad 2 moves from 50..60 to 55..65 in X. The closed footprint is used, so changing its stored
    // member is enough and the board is not involved.
    static_cast<TPcbPrimitive*>(b.Closed->Members[1].Get())->MoveByXY(5, 0);
    TConnectiveList& left = Read<TReaderPhysicalPCBLIB>(QStringLiteral("/d/A.PcbLib"));
    TConnectiveList& right = Read<TReaderPhysicalPCBLIB>(QStringLiteral("/d/B.PcbLib"));
    EXPECT_NE(Tree(left, 0)->Total, Tree(right, 0)->Total);
    // Comparing child by child shows where the difference lies: pad 1 is equal and pad 2 is not,
    // while the total of the footprint shows that there is one.
    EXPECT_EQ(CompareHashedObjects(Tree(left, 0)->Child(0), Tree(right, 0)->Child(0)), 0);
    EXPECT_NE(CompareHashedObjects(Tree(left, 0)->Child(1), Tree(right, 0)->Child(1)), 0);
    EXPECT_EQ(CompareHashedObjects(Tree(left, 1), Tree(right, 1)), 0);
    (void)a;
}

TEST_F(PhysicalReaders, APcbLibraryReadThatRaisesStillPutsThePrimitivesBackOnTheBoard) {
    const TDrawnLibrary drawn = DrawLibrary(*Pcb, QStringLiteral("/d/Parts.PcbLib"));
    // The open footprint is the second in the library, so SOIC8 is read completely and the
    // exception comes while the board's primitives are taken back.
    static_cast<TPcbPrimitive*>(drawn.Open->Members[0].Get())->RaiseOnRead = true;
    InterfacePtr<TStatusCodes> status(new TStatusCodes);
    Env.Client->GUIManager = status.Get();
    TSourceDocument document(nullptr, QStringLiteral("/d/Parts.PcbLib"));
    TConnectiveList list(&document);
    EXPECT_THROW(TReaderPhysicalPCBLIB(&document).Read(list, Store), Exception);
    EXPECT_EQ(drawn.Open->TakenBack, 1);
    EXPECT_EQ(drawn.Open->HandedBack, 1);
    EXPECT_EQ(drawn.Library->Board->Primitives.size(), 1u);
    EXPECT_EQ(drawn.Library->IteratorsMade, drawn.Library->IteratorsDestroyed);
    EXPECT_EQ(drawn.Open->IteratorsMade, drawn.Open->IteratorsDestroyed);
    EXPECT_EQ(list.GetCount(), 1) << "the footprint read before";
    EXPECT_EQ(Store.size(), 1u);
    // The progress ran and ended, and the status bar's updates are closed.
    EXPECT_TRUE(status->Codes.contains(QStringLiteral("-5:Fetching PCB Library Data (Parts.PcbLib)")));
    // Equal counts show that no -3 is left without its -4 although the read raised, and the check
    // on the last entry shows that the sequence ends with the closing code.
    EXPECT_EQ(status->Codes.count(QStringLiteral("-3")), status->Codes.count(QStringLiteral("-4")));
    EXPECT_EQ(status->Codes.count(QStringLiteral("-6")), 1);
    // value() returns an empty string for an index out of range, so an empty list fails the check
    // instead of crashing the test.
    EXPECT_EQ(status->Codes.value(status->Codes.size() - 1), QStringLiteral("-4"));
    // Env outlives this test's recorder, so the client must not go on using it.
    Env.Client->GUIManager = nullptr;
}

} // namespace physical_readers_testing

namespace physical_editor_module_testing {

using namespace atlasdesk;

// The editor module built for the running program (testing/fakes/FakePhysicalEditor.cpp),
// loaded by name as SCH.so and PCB.so: documents it opens come from their described files,
// and the log shows every library primitive handed back, also from a read that raises.
class PhysicalEditorModule : public ::testing::Test {
protected:
    // The order matters. Store goes first, since its objects may hold interfaces implemented in
    // the modules, then the client's and the fixture's references to the modules, and the
    // libraries last. A reference released after FreeLibrary would call code that is no longer
    // loaded. Member destructors run only after this body, so they would be too late.
    ~PhysicalEditorModule() override {
        // Nothing of the modules may outlive their code.
        Store.clear();
        for (const auto& module : Modules)
            Env.Client->Serve(module->GetModuleName(), nullptr);
        Modules.clear();
        for (HMODULE handle : Handles)
            FreeLibrary(handle);
        // The variable belongs to the whole process and would otherwise reach later tests.
        qunsetenv("RACKMERE_FAKE_LOG");
    }
    // Loads one copy of the module under the given name, creates its server and serves it to the
    // client. QFile::copy does not overwrite, so a second call with the same name in one test
    // fails its check.
    InterfacePtr<IServerModule> Start(const QString& Name) {
        const QString library = Folder + u'/' + Name + QStringLiteral(".so");
        EXPECT_TRUE(QFile::copy(testing_support::FakeModule(QStringLiteral("PhysicalEditor")), library));
        const HMODULE handle = LoadLibrary(library);
        EXPECT_TRUE(handle);
        // EXPECT_TRUE records a failure but does not stop, so the function has to leave by itself
        // before using the handle.
        if (!handle) return nullptr;
        Handles.push_back(handle);
        using TFactory = HRESULT (*)(IClient*, IServerModule**);
        auto factory = reinterpret_cast<TFactory>(GetProcAddress(handle, "ServerFactory"));
        IServerModule* raw = nullptr;
        EXPECT_EQ(factory(Env.Client.Get(), &raw), S_OK);
        InterfacePtr<IServerModule> module(raw);
        // The factory hands over a reference and InterfacePtr takes one more; this gives back the
        // factory's, so the module can be destroyed once the pointers to it are gone.
        module->_Release();
        Env.Client->Serve(Name, module.Get());
        Modules.push_back(module);
        return module;
    }
    // Skipping empty parts drops the piece after the final newline, so the result has one entry
    // per logged line.
    QStringList Log() const {
        return QString::fromUtf8(testing_support::ReadFile(Folder + QStringLiteral("/fake.log")))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    testing_support::TModelTestEnvironment Env;
    QString Folder = testing_support::MakeTempDir();
    std::vector<HMODULE> Handles;
    std::vector<InterfacePtr<IServerModule>> Modules;
    TPhysicalObjectStore Store;
};

TEST_F(PhysicalEditorModule, LibrariesOpenedFromTheirDescriptionsAreHandedBackEveryTime) {
    // Set before the modules are loaded, so that the path is there at whatever moment they look
    // for it.
    qputenv("RACKMERE_FAKE_LOG", QFile::encodeName(Folder + QStringLiteral("/fake.log")));
    // These pointers, like the documents and lists below, are locals and end with the test body,
    // before the fixture's destructor unloads the libraries.
    InterfacePtr<IServerModule> pcb = Start(QStringLiteral("PCB"));
    InterfacePtr<IServerModule> sch = Start(QStringLiteral("SCH"));
    ASSERT_TRUE(pcb && sch);
    // SOIC8 is the open footprint and comes before BAD, whose pad raises. So the board's
    // primitives are already handed back when the exception comes, and one complete footprint is
    // in the list.
    const QString footprints =
        testing_support::WriteFile(Folder + QStringLiteral("/Parts.PcbLib"), R"({"pcblib": {
        "footprints": [
          {"pattern": "SOIC8", "primitives": [{"kind": "pad", "id": "1", "bounds": [0, 0, 10, 20]},
                                              {"kind": "pad", "id": "2", "bounds": [50, 0, 60, 20]}]},
          {"pattern": "BAD", "primitives": [{"kind": "pad", "id": "1", "raise": true}]}],
        "open": "SOIC8"}})");
    const QString symbols =
        testing_support::WriteFile(Folder + QStringLiteral("/Parts.SchLib"), R"({"schlib": {
        "components": [{"kind": "component", "id": "RES", "children": [
          {"kind": "pin", "id": "1", "children": [{"kind": "parameter", "name": "PinName", "text": "A"}]},
          {"kind": "parameter", "name": "DocumentName", "text": "Parts.SchLib"}]}]}})");
    const QString sheet = testing_support::WriteFile(Folder + QStringLiteral("/Main.SchDoc"), R"({"sheet": {
        "style": 2, "orientation": 1,
        "objects": [{"kind": "wire", "vertices": [[0, 0], [100, 0]]},
                    {"kind": "parameter", "name": "CurrentDate", "text": "today"}]}})");
    // The kind "X" is the same for all three, so it is not what tells a library from a sheet here.
    for (const auto& [module, path] :
         {std::pair{pcb, footprints}, std::pair{sch, symbols}, std::pair{sch, sheet}})
        ASSERT_TRUE(module->CreateDocument(QStringLiteral("X"), path)) << path.toStdString();

    TSourceDocument pcbLib(nullptr, footprints), schLib(nullptr, symbols), sheetDocument(nullptr, sheet);
    TConnectiveList pcbList(&pcbLib), schList(&schLib), sheetList(&sheetDocument);
    // The raising read comes first and shares Store with the two after it, which must work as if
    // nothing had happened.
    EXPECT_THROW(TReaderPhysicalPCBLIB(&pcbLib).Read(pcbList, Store), Exception);
    TReaderPhysicalSchLib(&schLib).Read(schList, Store);
    TReaderPhysicalSchematic(&sheetDocument).Read(sheetList, Store);

    EXPECT_EQ(pcbList.GetCount(), 1) << "SOIC8, before the footprint that raises";
    ASSERT_EQ(schList.GetCount(), 1);
    EXPECT_EQ(static_cast<THashedObject*>(schList.GetItem(0))->ChildCount(), 1)
        << "the pin; no document name";
    EXPECT_EQ(sheetList.GetCount(), 1) << "the wire; no date";
    EXPECT_EQ(sheetDocument.SheetWidth, 1570) << "landscape: the style's height";
    // The whole log is compared, so an extra or missing hand-over fails as well. The three opens
    // come first, then one pair per library in the order of the reads. The sheet adds nothing
    // after its open, as only libraries have primitives to hand back.
    EXPECT_EQ(Log(), (QStringList{"PCB: open Parts.PcbLib", "SCH: open Parts.SchLib", "SCH: open Main.SchDoc",
                                  "PCB: SOIC8 back from board", "PCB: SOIC8 onto board",
                                  "SCH: Parts.SchLib back", "SCH: Parts.SchLib to editor"}));
}

} // namespace physical_editor_module_testing
