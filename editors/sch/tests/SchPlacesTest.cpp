// Places written back: objects of a sheet's file moved, turned and mirrored through the editor's
// interfaces are saved into the file as KiCad 6 writes them; the file read again places every
// object where the model had it, and no byte outside the places' lists changes. What the file
// cannot take is named and left as it stands; objects moved and moved back change nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "editors/sch/SchDocument.h"
#include "editors/sch/SchPlaces.h"
#include "editors/sch/tests/KicadCorpus.h"
#include "testing/TestSupport.h"

using namespace sch_editor;

namespace {

const QByteArray cSheet =
    "(kicad_sch (version 20211123) (generator eeschema)\n"
    "  (paper \"A4\")\n"
    "  (lib_symbols\n"
    "    (symbol \"lib:R\" (in_bom yes) (on_board yes)\n"
    "      (symbol \"R_1_1\"\n"
    "        (polyline (pts (xy 0 2.54) (xy 1.27 0)) (stroke (width 0)) (fill (type none)))\n"
    "        (pin passive line (at 0 3.81 270) (length 1.27) (name \"~\") (number \"1\"))\n"
    "        (pin passive line (at 2.54 -3.81 90) (length 1.27) (name \"~\") (number \"2\"))))\n"
    "    (symbol \"power:GND\" (power) (in_bom yes) (on_board yes)\n"
    "      (symbol \"GND_1_1\"\n"
    "        (pin power_in line (at 0 1.27 270) (length 0) hide (name \"GND\") (number \"1\")))))\n"
    "  (junction (at 101.6 50.8) (diameter 0) (color 0 0 0 0) (uuid a1))\n"
    "  (no_connect (at 110.49 50.8) (uuid a2))\n"
    "  (wire (pts (xy 76.2 50.8) (xy 101.6 50.8))\n"
    "    (stroke (width 0) (type default) (color 0 0 0 0))\n"
    "    (uuid a3))\n"
    "  (bus_entry (at 120.65 60.96) (size 2.54 2.54) (stroke (width 0) (type default)) (uuid a4))\n"
    "  (polyline (pts (xy 10.16 10.16) (xy 20.32 10.16) (xy 20.32 20.32)) (stroke (width 0)) (uuid a5))\n"
    "  (text \"note\" (at 30.48 30.48 0)\n"
    "    (effects (font (size 1.27 1.27)) (justify left bottom))\n"
    "    (uuid a6))\n"
    "  (label \"CLK\" (at 76.2 50.8 0)\n"
    "    (effects (font (size 1.27 1.27)) (justify left bottom))\n"
    "    (uuid a7))\n"
    "  (global_label \"VBUS\" (shape input) (at 81.28 71.12 0) (fields_autoplaced)\n"
    "    (effects (font (size 1.27 1.27)) (justify left))\n"
    "    (uuid a8)\n"
    "    (property \"Intersheet References\" \"${INTERSHEET_REFS}\" (id 0) (at 88.9 71.12 0)\n"
    "      (effects (font (size 1.27 1.27)) hide)))\n"
    "  (hierarchical_label \"EN\" (shape input) (at 60.96 81.28 180)\n"
    "    (effects (font (size 1.27 1.27)) (justify right))\n"
    "    (uuid a9))\n"
    "  (symbol (lib_id \"lib:R\") (at 50.8 50.8 0) (unit 1)\n"
    "    (in_bom yes) (on_board yes)\n"
    "    (uuid b1)\n"
    "    (property \"Reference\" \"R1\" (id 0) (at 53.34 49.53 0)\n"
    "      (effects (font (size 1.27 1.27)) (justify left)))\n"
    "    (property \"Value\" \"10k\" (id 1) (at 53.34 52.07 0)\n"
    "      (effects (font (size 1.27 1.27)) (justify left))))\n"
    "  (symbol (lib_id \"lib:R\") (at 60.96 50.8 90) (mirror x) (unit 1)\n"
    "    (in_bom yes) (on_board yes)\n"
    "    (uuid b2)\n"
    "    (property \"Reference\" \"R2\" (id 0) (at 63.5 49.53 90)\n"
    "      (effects (font (size 1.27 1.27)) (justify left))))\n"
    "  (symbol (lib_id \"power:GND\") (at 40.64 60.96 0) (unit 1)\n"
    "    (in_bom yes) (on_board yes)\n"
    "    (uuid b3)\n"
    "    (property \"Reference\" \"#PWR01\" (id 0) (at 40.64 67.31 0)\n"
    "      (effects (font (size 1.27 1.27)) hide))\n"
    "    (property \"Value\" \"GND\" (id 1) (at 43.18 64.77 0)\n"
    "      (effects (font (size 1.27 1.27)))))\n"
    "  (sheet (at 152.4 40.64) (size 20.32 10.16) (fields_autoplaced)\n"
    "    (stroke (width 0.1524) (type solid) (color 0 0 0 0))\n"
    "    (fill (color 0 0 0 0.0000))\n"
    "    (uuid c1)\n"
    "    (property \"Sheet name\" \"Power\" (id 0) (at 152.4 39.9284 0)\n"
    "      (effects (font (size 1.27 1.27)) (justify left bottom)))\n"
    "    (property \"Sheet file\" \"power.kicad_sch\" (id 1) (at 152.4 51.3846 0)\n"
    "      (effects (font (size 1.27 1.27)) (justify left top)))\n"
    "    (pin \"EN\" input (at 152.4 45.72 180)\n"
    "      (effects (font (size 1.27 1.27)) (justify left))\n"
    "      (uuid c2)))\n"
    "  (sheet_instances (path \"/\" (page \"1\")))\n"
    ")\n";

QString At(const sch::TLocation& P) {
    return QStringLiteral("%1,%2").arg(P.X).arg(P.Y);
}

// Where the sheet places each of its objects, as a user or a script sees it: kinds, places,
// directions, a symbol's turn and mirror, its fields and pins, a sheet's fields and pins.
QStringList Places(TSchSheet& Sheet) {
    QStringList places;
    for (const auto& child : Sheet.Children) {
        QString place = QString::number(child->GetState_ObjectId()) + u' ' + child->GetState_Text() + u' ';
        if (auto* c = dynamic_cast<TSchComponent*>(child.Get())) {
            c->MakePins();
            place += At(c->BodyPins.Frame.Anchor) + QStringLiteral(" turns %1 mirrored %2")
                                                        .arg(c->GetState_Orientation())
                                                        .arg(c->GetState_IsMirrored());
        } else if (auto* w = dynamic_cast<TSchWire*>(child.Get())) {
            for (const sch::TLocation& v : w->Vertices)
                place += At(v) + u' ';
        } else if (auto* d = dynamic_cast<TSchDrawing*>(child.Get())) {
            for (const sch::TLocation& v : d->Vertices)
                place += At(v) + u' ';
        } else if (auto* m = dynamic_cast<TSchMark*>(child.Get())) {
            // A bus entry runs to its other end; the rest point their way.
            place +=
                At(m->Location) + (m->ObjectId == sch::eBusEntry ? QStringLiteral(" to ") + At(m->End)
                                                                 : QStringLiteral(" %1").arg(m->Orientation));
        } else if (auto* p = dynamic_cast<TSchPort*>(child.Get())) {
            place += At(p->Location) + QStringLiteral(" %1").arg(p->Orientation);
        } else if (auto* s = dynamic_cast<TSchSheetSymbol*>(child.Get())) {
            place += At(s->Location);
        }
        VisitSchObject(child.Get(), [&](auto& Object) {
            for (const auto& inner : Object.Children)
                if (auto* pin = dynamic_cast<TSchPin*>(inner.Get()))
                    place += QStringLiteral(" pin %1@%2 %3")
                                 .arg(pin->Text, At(pin->Location))
                                 .arg(pin->Orientation);
                else if (auto* field = dynamic_cast<TSchParameter*>(inner.Get());
                         field && !field->Name.isEmpty())
                    place += QStringLiteral(" %1@%2").arg(field->Name, At(field->Location));
                else if (auto* designator = dynamic_cast<TSchDesignator*>(inner.Get()))
                    place += QStringLiteral(" ref@%1").arg(At(designator->Location));
                else if (auto* entry = dynamic_cast<TSchSheetEntry*>(inner.Get()))
                    place += QStringLiteral(" entry@%1 %2").arg(At(entry->Location)).arg(entry->Orientation);
        });
        places << place;
    }
    return places;
}

// The file without the lists that place its objects: what a write of places leaves as it was.
QByteArray WithoutPlaces(QByteArray File) {
    static const QRegularExpression places(QStringLiteral(R"( ?\((at|xy|size|mirror|justify) [^()]*\))"));
    return QString::fromUtf8(File).remove(places).toUtf8();
}

// What a fresh server reads from the file.
QStringList PlacesReadFrom(const QString& Path) {
    TSchServer fresh;
    auto* read = static_cast<TSchSheet*>(fresh.GetSchDocumentByPath(Path).Get());
    EXPECT_NE(read, nullptr) << fresh.Errors.join(u'\n').toStdString();
    return read ? Places(*read) : QStringList();
}

template <class T> T* Find(TSchSheet& Sheet, int32_t Kind, const QString& Text = QString()) {
    for (const auto& child : Sheet.Children)
        if (auto* object = dynamic_cast<T*>(child.Get());
            object && child->GetState_ObjectId() == Kind &&
            (Text.isEmpty() || child->GetState_Text() == Text ||
             (dynamic_cast<TSchComponent*>(child.Get()) &&
              static_cast<TSchComponent*>(child.Get())->Designator->GetState_Text() == Text)))
            return object;
    return nullptr;
}

class SchPlaces : public ::testing::Test {
protected:
    SchPlaces() {
        QDir().mkpath(Folder);
        testing_support::WriteFile(Path, cSheet);
        Document = TServerDocument::Make<TSchDocument>(nullptr, QStringLiteral("SCH"), Path, *Server);
        Sheet = static_cast<TSchSheet*>(Server->GetSchDocumentByPath(Path).Get());
    }
    bool Save() { return Document->DoFileSave(QStringLiteral("SCH")) != 0; }
    QByteArray File() const { return testing_support::ReadFile(Path); }
    // The file's line that holds the text.
    QByteArray Line(const QByteArray& Text) const {
        for (const QByteArray& line : File().split('\n'))
            if (line.contains(Text)) return line.trimmed();
        return {};
    }

    QString Folder = testing_support::MakeTempDir() + QStringLiteral("/places");
    QString Path = Folder + QStringLiteral("/board.kicad_sch");
    InterfacePtr<TSchServer> Server{new TSchServer};
    InterfacePtr<IServerDocument> Document;
    TSchSheet* Sheet = nullptr;
};

} // namespace

TEST_F(SchPlaces, MovedTurnedAndMirroredObjectsAreSavedWhereTheModelHasThem) {
    ASSERT_NE(Sheet, nullptr);
    auto* r1 = Find<TSchComponent>(*Sheet, sch::eSchComponent, QStringLiteral("R1"));
    auto* r2 = Find<TSchComponent>(*Sheet, sch::eSchComponent, QStringLiteral("R2"));
    auto* ground = Find<TSchMark>(*Sheet, sch::ePowerObject, QStringLiteral("GND"));
    ASSERT_TRUE(r1 && r2 && ground);
    EXPECT_EQ(r2->GetState_Orientation(), sch::eRotate90) << "90 degrees mirrored about x: mirrored left to "
                                                             "right, then turned a quarter";
    EXPECT_TRUE(r2->GetState_IsMirrored());
    r1->RotateBy90(r1->Location, sch::eRotate90);
    r1->Mirror(r1->Location);
    r1->MoveByXY(100, 0);
    // A turn of a mirrored symbol adds to its orientation; unmirrored, it stands as turned.
    r2->SetState_Orientation(sch::eRotate0);
    EXPECT_EQ(r2->GetState_Orientation(), sch::eRotate0);
    r2->SetState_IsMirrored(false);
    EXPECT_FALSE(r2->GetState_IsMirrored());
    ground->MoveByXY(200, -100);
    ground->RotateBy90(ground->Location, sch::eRotate90);
    Find<TSchWire>(*Sheet, sch::eWire)->MoveByXY(0, 100);
    Find<TSchDrawing>(*Sheet, sch::ePolyline)->RotateBy90(sch::TLocation{400, 7000}, sch::eRotate270);
    Find<TSchMark>(*Sheet, sch::eNetLabel, QStringLiteral("CLK"))
        ->RotateBy90(sch::TLocation{3000, 6268}, sch::eRotate180);
    Find<TSchMark>(*Sheet, sch::ePowerObject, QStringLiteral("VBUS"))->MoveByXY(100, 100);
    Find<TSchPort>(*Sheet, sch::ePort)->MoveByXY(-100, 0);
    Find<TSchMark>(*Sheet, sch::eJunction)->MoveToXY(4100, 6268);
    Find<TSchMark>(*Sheet, sch::eNoERC)->MoveByXY(50, 50);
    Find<TSchMark>(*Sheet, sch::eLabel)->RotateBy90(sch::TLocation{1200, 7068}, sch::eRotate90);
    auto* entry = Find<TSchMark>(*Sheet, sch::eBusEntry);
    entry->Mirror(entry->Location);
    Find<TSchSheetSymbol>(*Sheet, sch::eSheetSymbol)->MoveByXY(200, -50);
    EXPECT_TRUE(Document->GetModified());
    const QStringList model = Places(*Sheet);

    ASSERT_TRUE(Save());
    EXPECT_EQ(PlacesReadFrom(Path).join(u'\n').toStdString(), model.join(u'\n').toStdString());
    EXPECT_EQ(WithoutPlaces(File()), WithoutPlaces(cSheet)) << File().toStdString();
    // The forms KiCad writes: a symbol mirrored left to right and turned a quarter as 270
    // degrees mirrored about x, one no longer mirrored without its mirror, a label's
    // justification turning with it, a power symbol placed so that its pin stands where the
    // power object does, its fields and a global label's following it.
    EXPECT_TRUE(File().contains("(symbol (lib_id \"lib:R\") (at 53.34 50.8 270) (mirror x) (unit 1)"))
        << File().toStdString();
    EXPECT_TRUE(File().contains("(symbol (lib_id \"lib:R\") (at 60.96 50.8 0) (unit 1)"))
        << File().toStdString();
    EXPECT_EQ(Line("(label \"CLK\""), "(label \"CLK\" (at 76.2 50.8 180)");
    EXPECT_TRUE(File().contains("(justify right bottom))\n    (uuid a7)")) << File().toStdString();
    EXPECT_EQ(Line("(global_label"),
              "(global_label \"VBUS\" (shape input) (at 83.82 68.58 0) (fields_autoplaced)");
    EXPECT_EQ(Line("Intersheet References"),
              "(property \"Intersheet References\" \"${INTERSHEET_REFS}\" (id 0) (at 91.44 68.58 0)");
    EXPECT_TRUE(File().contains("(symbol (lib_id \"power:GND\") (at 46.99 62.23 90) (unit 1)"))
        << File().toStdString();
    EXPECT_EQ(Line("(bus_entry"),
              "(bus_entry (at 120.65 60.96) (size -2.54 2.54) (stroke (width 0) (type default)) (uuid a4))");
    EXPECT_FALSE(Document->GetModified());

    // Saved again, the file stays as it is.
    const QByteArray saved = File();
    ASSERT_TRUE(Save());
    EXPECT_EQ(File(), saved);
}

TEST_F(SchPlaces, ObjectsMovedBackChangeNothingAndWhatTheFileCannotTakeIsNamed) {
    ASSERT_NE(Sheet, nullptr);
    auto* r1 = Find<TSchComponent>(*Sheet, sch::eSchComponent, QStringLiteral("R1"));
    ASSERT_TRUE(r1);
    for (int i = 0; i < 4; ++i)
        r1->RotateBy90(sch::TLocation{0, 0}, sch::eRotate90);
    r1->Mirror(r1->Location);
    r1->Mirror(r1->Location);
    EXPECT_FALSE(Document->GetModified()) << "a symbol turned round and mirrored twice is where it was";
    ASSERT_TRUE(Save());
    EXPECT_EQ(File(), cSheet);

    // A sheet symbol stands upright in the file, a wire has two points: the rest is written.
    Find<TSchSheetSymbol>(*Sheet, sch::eSheetSymbol)->RotateBy90(sch::TLocation{6000, 6600}, sch::eRotate90);
    Find<TSchWire>(*Sheet, sch::eWire)->SetState_Vertex(3, sch::TLocation{4000, 6000});
    Find<TSchMark>(*Sheet, sch::eJunction)->MoveByXY(-50, 0);
    EXPECT_TRUE(Document->GetModified());
    const QStringList unwritten = WriteChangedPlaces(*Sheet);
    ASSERT_EQ(unwritten.size(), 2) << unwritten.join(u'\n').toStdString();
    EXPECT_TRUE(unwritten[0].startsWith(QStringLiteral("a wire of 3 points from 3000,6268")))
        << unwritten[0].toStdString();
    EXPECT_TRUE(unwritten[1].startsWith(QStringLiteral("the sheet symbol Power, turned or mirrored")))
        << unwritten[1].toStdString();
    EXPECT_EQ(Line("(junction"), "(junction (at 100.33 50.8) (diameter 0) (color 0 0 0 0) (uuid a1))");
    EXPECT_EQ(WithoutPlaces(File()), WithoutPlaces(cSheet));
    EXPECT_TRUE(File().contains("(sheet (at 152.4 40.64) (size 20.32 10.16)"));
    EXPECT_TRUE(File().contains("(wire (pts (xy 76.2 50.8) (xy 101.6 50.8))"));
}

// A real design: every few symbols turned, mirrored or moved, wires, labels, power symbols and
// junctions moved; read again, the file places each object as the model did, and only places
// changed in it.
TEST(SchPlacesOfADesign, ASavedSheetReadsBackAsTheModelHadIt) {
    const QString corpus = sch_testing::KicadCorpusFolder();
    if (corpus.isEmpty()) GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    const QString folder = testing_support::MakeTempDir() + QStringLiteral("/bms-c1");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/bms-c1.kicad_sch");
    ASSERT_TRUE(QFile::copy(corpus + QStringLiteral("/bms-c1/bms-c1.kicad_sch"), path));
    const QByteArray original = testing_support::ReadFile(path);
    InterfacePtr<TSchServer> server{new TSchServer};
    const InterfacePtr<IServerDocument> document =
        TServerDocument::Make<TSchDocument>(nullptr, QStringLiteral("SCH"), path, *server);
    auto* sheet = static_cast<TSchSheet*>(server->GetSchDocumentByPath(path).Get());
    ASSERT_NE(sheet, nullptr);
    int symbols = 0, others = 0;
    for (const auto& child : sheet->Children) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (!Supports(child, drawn)) continue;
        const sch::TLocation at = drawn->GetState_Location();
        if (child->GetState_ObjectId() == sch::eSchComponent) {
            switch (symbols++ % 4) {
            case 0:
                drawn->RotateBy90(at, sch::eRotate90);
                break;
            case 1:
                drawn->Mirror(at);
                break;
            case 2:
                drawn->RotateBy90(sch::TLocation{at.X + 100, at.Y}, sch::eRotate270), drawn->Mirror(at);
                break;
            default:
                drawn->MoveByXY(150, -50);
            }
        } else if (others++ % 3 == 0) {
            drawn->MoveByXY(50, 100);
        }
    }
    const QStringList model = Places(*sheet);
    ASSERT_NE(document->DoFileSave(QStringLiteral("SCH")), 0);
    const QByteArray saved = testing_support::ReadFile(path);
    EXPECT_NE(saved, original);
    EXPECT_EQ(PlacesReadFrom(path).join(u'\n').toStdString(), model.join(u'\n').toStdString());
    EXPECT_EQ(WithoutPlaces(saved), WithoutPlaces(original));
}

// Objects of the file a script takes off the sheet leave the file at the save, each item whole
// with its line, a port with its local name; every other byte stays. DeleteAll takes them all.
TEST_F(SchPlaces, ObjectsTakenOffTheSheetLeaveTheFileAtTheSave) {
    ASSERT_NE(Sheet, nullptr);
    const InterfacePtr<ISch_BasicContainer> r1(
        Find<TSchComponent>(*Sheet, sch::eSchComponent, QStringLiteral("R1")));
    const InterfacePtr<ISch_BasicContainer> wire(Find<TSchWire>(*Sheet, sch::eWire));
    const InterfacePtr<ISch_BasicContainer> port(Find<TSchPort>(*Sheet, sch::ePort));
    ASSERT_TRUE(r1 && wire && port);
    const size_t before = Sheet->Children.size();
    for (const auto& object : {r1, wire, port})
        Sheet->RemoveSchObject(object);
    EXPECT_EQ(Sheet->Children.size(), before - 4) << "the port's local name goes with it";
    EXPECT_FALSE(Sheet->Holds(r1.Get()));
    EXPECT_TRUE(Document->GetModified());
    EXPECT_EQ(File(), cSheet) << "nothing is written before the save";
    // The rest moves as before, and is written where it now stands.
    Find<TSchMark>(*Sheet, sch::eJunction)->MoveByXY(-50, 0);
    const QStringList model = Places(*Sheet);
    ASSERT_TRUE(Save());
    QByteArray expected = cSheet;
    for (const char* item : {"\n  (wire (pts (xy 76.2 50.8) (xy 101.6 50.8))\n    (stroke (width 0) (type "
                             "default) (color 0 0 0 0))\n    (uuid a3))",
                             "\n  (hierarchical_label \"EN\" (shape input) (at 60.96 81.28 180)\n    "
                             "(effects (font (size 1.27 1.27)) (justify right))\n    (uuid a9))"})
        expected.replace(item, "");
    expected.replace("(junction (at 101.6 50.8)", "(junction (at 100.33 50.8)");
    const qsizetype symbol = expected.indexOf("\n  (symbol (lib_id \"lib:R\") (at 50.8 50.8 0)");
    expected.remove(symbol, expected.indexOf("\n  (symbol", symbol + 1) - symbol);
    EXPECT_EQ(File().toStdString(), expected.toStdString());
    EXPECT_EQ(PlacesReadFrom(Path).join(u'\n').toStdString(), model.join(u'\n').toStdString());
    EXPECT_FALSE(Document->GetModified());

    // Every object off the sheet: the file keeps its library symbols and instances alone.
    Sheet->DeleteAll();
    EXPECT_TRUE(Sheet->Children.empty());
    ASSERT_TRUE(Save());
    EXPECT_EQ(File().toStdString(),
              "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n" +
                  cSheet
                      .mid(cSheet.indexOf("  (lib_symbols"),
                           cSheet.indexOf("\n  (junction") - cSheet.indexOf("  (lib_symbols"))
                      .toStdString() +
                  "\n  (sheet_instances (path \"/\" (page \"1\")))\n)\n");
    EXPECT_TRUE(PlacesReadFrom(Path).isEmpty());
}

// A copy of a wire, a label or a port is on no sheet until a script joins it to one; the save
// writes it with the rest. A symbol says it is placed from its library instead.
TEST_F(SchPlaces, ACopyJoinsTheSheetAsAnAddedObject) {
    ASSERT_NE(Sheet, nullptr);
    std::vector<InterfacePtr<ISch_BasicContainer>> copies;
    for (ISch_BasicContainer* original : std::initializer_list<ISch_BasicContainer*>{
             Find<TSchWire>(*Sheet, sch::eWire),
             Find<TSchMark>(*Sheet, sch::eNetLabel, QStringLiteral("CLK")),
             Find<TSchPort>(*Sheet, sch::ePort)}) {
        ASSERT_TRUE(original);
        const InterfacePtr<ISch_BasicContainer> copy = original->Replicate();
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->GetState_OwnerSchDocument()) << "on no sheet yet";
        EXPECT_EQ(copy->GetState_ObjectId(), original->GetState_ObjectId());
        EXPECT_EQ(copy->GetState_Text(), original->GetState_Text());
        InterfacePtr<ISch_GraphicalObject> drawn;
        ASSERT_TRUE(Supports(copy, drawn));
        Sheet->AddSchObject(copy);
        drawn->MoveByXY(0, -1000);
        copies.push_back(copy);
    }
    const QStringList model = Places(*Sheet);
    ASSERT_TRUE(Save());
    EXPECT_TRUE(File().contains("(wire (pts (xy 76.2 76.2) (xy 101.6 76.2))")) << File().toStdString();
    EXPECT_TRUE(File().contains("(label \"CLK\" (at 76.2 76.2 0)")) << File().toStdString();
    EXPECT_TRUE(File().contains("(hierarchical_label \"EN\" (shape input) (at 60.96 106.68 180)"))
        << File().toStdString();
    EXPECT_EQ(PlacesReadFrom(Path).size(), model.size() + 1) << "the copied port brings its local name";
    // The save read the sheet again, with the copies written.
    Sheet = static_cast<TSchSheet*>(Server->GetSchDocumentByPath(Path).Get());
    ASSERT_NE(Sheet, nullptr);
    try {
        Find<TSchComponent>(*Sheet, sch::eSchComponent, QStringLiteral("R1"))->Replicate();
        ADD_FAILURE() << "a symbol copies";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("placed again from its library (PlaceSchComponent)")))
            << e.Message().toStdString();
    }
}

// Places waiting for the save are not lost to another program's write of the file: the sheet
// is not read again, and its save says the file changed, leaving the other program's file.
TEST_F(SchPlaces, PlacesWaitingForTheSaveOutliveAnotherProgramsWrite) {
    ASSERT_NE(Sheet, nullptr);
    Find<TSchMark>(*Sheet, sch::eJunction)->MoveByXY(-50, 0);
    QByteArray other = cSheet;
    other.replace("\"note\"", "\"another note\"");
    testing_support::WriteFile(Path, other);
    EXPECT_EQ(Server->GetSchDocumentByPath(Path).Get(), static_cast<ISch_Document*>(Sheet));
    EXPECT_EQ(Find<TSchMark>(*Sheet, sch::eJunction)->Location.X, 3950);
    EXPECT_THROW(Save(), Exception);
    EXPECT_EQ(File(), other);
}
