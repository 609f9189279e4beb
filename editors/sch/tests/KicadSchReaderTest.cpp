#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <tuple>

#include <malloc.h>

#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchPinBlock.h"
#include "editors/sch/SchUnits.h"
#include "testing/KicadManyPinSheet.h"

using namespace sch_editor;

namespace {

// A two-pin symbol: pin 1 at (2.54, 0) pointing left (into the body), pin 2 at (-2.54, 0)
// pointing right, both 1.27 long; a two-unit symbol with a common hidden power pin; a
// power symbol; the flag symbol.
const char* const cLibrary = R"(
  (lib_symbols
    (symbol "lib:R" (in_bom yes) (on_board yes)
      (property "Reference" "R" (id 0) (at 0 0 0))
      (property "Value" "R" (id 1) (at 0 0 0))
      (symbol "R_0_1" (rectangle (start -1 -1) (end 1 1) (stroke (width 0)) (fill (type none))))
      (symbol "R_1_1"
        (pin passive line (at 2.54 0 180) (length 1.27) (name "~") (number "1"))
        (pin input line (at -2.54 0 0) (length 1.27) (name "IN") (number "2"))))
    (symbol "lib:DUAL" (in_bom yes) (on_board yes)
      (property "Reference" "U" (id 0) (at 0 0 0))
      (symbol "DUAL_0_1" (pin power_in line (at 0 5.08 270) (length 2.54) hide (name "VCC") (number "8")))
      (symbol "DUAL_1_1" (pin output line (at 5.08 0 180) (length 2.54) (name "A") (number "1")))
      (symbol "DUAL_2_1" (pin output line (at 5.08 0 180) (length 2.54) (name "B") (number "7"))))
    (symbol "power:GND" (power) (in_bom yes) (on_board yes)
      (property "Reference" "#PWR" (id 0) (at 0 0 0))
      (symbol "GND_0_1" (pin power_in line (at 0 0 270) (length 0) hide (name "GND") (number "1"))))
    (symbol "power:PWR_FLAG" (power) (in_bom yes) (on_board yes)
      (property "Reference" "#FLG" (id 0) (at 0 0 0))
      (symbol "PWR_FLAG_0_1" (pin power_out line (at 0 0 90) (length 0) (name "pwr") (number "1")))))
)";

QByteArray Sheet(const QByteArray& Items) {
    return QByteArray("(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n") + cLibrary +
           Items + ")\n";
}

QByteArray Symbol(const char* LibId, const char* Reference, const char* At, const char* Extra = "") {
    return QStringLiteral(
               "  (symbol (lib_id \"%1\") (at %2) %3\n    (property \"Reference\" \"%4\" (id 0) (at 0 0 0))\n"
               "    (property \"Value\" \"10k\" (id 1) (at 0 0 0)))\n")
        .arg(LibId, At, Extra, Reference)
        .toUtf8();
}

// A sheet point in the model (mils, Y up from the bottom of an A4 sheet).
sch::TLocation Model(double X, double Y) {
    return TSheetFrame{MilsOf(210)}.Place(X, Y);
}

template <class T> std::vector<T*> All(TSchObjectT<ISch_SheetDefault>* Sheet) {
    std::vector<T*> found;
    std::function<void(const std::vector<InterfacePtr<ISch_BasicContainer>>&)> walk =
        [&](const auto& Children) {
            for (const auto& child : Children) {
                if (auto* t = dynamic_cast<T*>(child.Get())) found.push_back(t);
                if (auto* c = dynamic_cast<TSchComponent*>(child.Get())) {
                    // As every caller that reaches a pin does.
                    if constexpr (!std::is_same_v<T, TSchComponent>) c->MakePins();
                    walk(c->Children);
                }
                if (auto* s = dynamic_cast<TSchSheetSymbol*>(child.Get())) walk(s->Children);
            }
        };
    walk(Sheet->Children);
    return found;
}

// Where the workspace finds a pin's connection point: its place moved by its length in the
// direction it points.
sch::TLocation HotSpot(TSchPin& Pin) {
    const int32_t l = Pin.PinLength;
    switch (Pin.Orientation) {
    case sch::eRotate90:
        return {Pin.Location.X, Pin.Location.Y + l};
    case sch::eRotate180:
        return {Pin.Location.X - l, Pin.Location.Y};
    case sch::eRotate270:
        return {Pin.Location.X, Pin.Location.Y - l};
    default:
        return {Pin.Location.X + l, Pin.Location.Y};
    }
}

TEST(KicadSchReader, PinsStandWhereTheTurnedAndMirroredSymbolPutsThem) {
    struct TCase {
        const char* At;
        const char* Mirror;
        double Pin1X, Pin1Y; // the sheet point of pin 1 (mm, Y down)
    };
    // Pin 1 sits 2.54 mm to the right of the anchor in the symbol's own frame.
    const TCase cases[] = {
        {"100 100 0", "", 102.54, 100},
        {"100 100 90", "", 100, 97.46},
        {"100 100 180", "", 97.46, 100},
        {"100 100 270", "", 100, 102.54},
        {"100 100 0", "(mirror y)", 97.46, 100},
        {"100 100 0", "(mirror x)", 102.54, 100},
        {"100 100 90", "(mirror x)", 100, 102.54},
        {"100 100 90", "(mirror y)", 100, 97.46},
    };
    for (const TCase& c : cases) {
        const InterfacePtr<TSchSheet> sheet =
            ReadKicadSheet("t.kicad_sch", Sheet(Symbol("lib:R", "R1", c.At, c.Mirror)));
        const auto pins = All<TSchPin>(sheet.Get());
        ASSERT_EQ(pins.size(), 2u) << c.At << c.Mirror;
        const sch::TLocation expected = Model(c.Pin1X, c.Pin1Y);
        const sch::TLocation hot = HotSpot(*pins[0]);
        EXPECT_EQ(hot.X, expected.X) << c.At << " " << c.Mirror;
        EXPECT_EQ(hot.Y, expected.Y) << c.At << " " << c.Mirror;
        // Pin 2 is pin 1 turned half round about the anchor, whatever the frame.
        const sch::TLocation anchor = Model(100, 100), other = HotSpot(*pins[1]);
        EXPECT_EQ(other.X - anchor.X, anchor.X - hot.X) << c.At << c.Mirror;
        EXPECT_EQ(other.Y - anchor.Y, anchor.Y - hot.Y) << c.At << c.Mirror;
        EXPECT_EQ(pins[0]->PinLength, 50);
    }
}

TEST(KicadSchReader, ComponentsUnitsFieldsAndPowerObjects) {
    const InterfacePtr<TSchSheet> sheet = ReadKicadSheet(
        "t.kicad_sch",
        Sheet(Symbol("lib:DUAL", "U1", "50 50 0", "(unit 2)") + Symbol("lib:R", "R7", "10 10 0") +
              Symbol("power:GND", "#PWR01", "20 20 0") + Symbol("power:PWR_FLAG", "#FLG01", "30 30 0")));
    const auto components = All<TSchComponent>(sheet.Get());
    ASSERT_EQ(components.size(), 3u);
    TSchComponent& dual = *components[0];
    EXPECT_EQ(dual.GetState_LibReference(), "DUAL");
    EXPECT_EQ(dual.GetState_LibraryIdentifier(), "lib");
    EXPECT_EQ(dual.Parts, 2);
    EXPECT_EQ(dual.GetState_CurrentPartID(), 2);
    ASSERT_NE(dual.Designator, nullptr);
    EXPECT_EQ(dual.Designator->GetState_Text(), "U1");
    QStringList pins;
    for (TSchPin* pin : All<TSchPin>(sheet.Get()))
        if (pin->Owner == static_cast<ISch_BasicContainer*>(&dual))
            pins << pin->Text + u':' + pin->PinName +
                        (pin->Hidden ? QStringLiteral(":hidden ") + pin->HiddenNetName : QString());
    EXPECT_EQ(pins, (QStringList{"8:VCC:hidden VCC", "7:B"})) << "unit 2 and the common pins, no others";
    QStringList fields;
    for (TSchParameter* p : All<TSchParameter>(sheet.Get()))
        if (p->Owner == static_cast<ISch_BasicContainer*>(components[1])) fields << p->Name + u'=' + p->Text;
    EXPECT_EQ(fields, (QStringList{"Value=10k", "Comment=10k"}));
    EXPECT_EQ(components[2]->Kind, eComponentKind_Graphical) << "the flag carries no connection";
    std::vector<QString> power;
    for (TSchMark* mark : All<TSchMark>(sheet.Get()))
        if (mark->ObjectId == sch::ePowerObject)
            power.push_back(mark->Text +
                            QStringLiteral(" %1,%2").arg(mark->Location.X).arg(mark->Location.Y));
    const sch::TLocation gnd = Model(20, 20);
    EXPECT_EQ(power, (std::vector<QString>{QStringLiteral("GND %1,%2").arg(gnd.X).arg(gnd.Y)}));
}

// A symbol moved by a whole inch stands as the same symbol read an inch further right: its
// box, its children's places and boxes (the comment its value copies among them), so that a
// comparison that moves a block of objects finds them equal to the moved ones.
TEST(KicadSchReader, ASymbolMovedIsTheSymbolReadWhereItWasMoved) {
    const QByteArray fields = "(property \"Reference\" \"R7\" (id 0) (at 12 8 0))\n"
                              "    (property \"Value\" \"10k\" (id 1) (at 12 12 0)))\n";
    const auto symbolAt = [&fields](const char* At) {
        return QByteArray("  (symbol (lib_id \"lib:R\") (at ") + At + " 0)\n    " + fields;
    };
    const InterfacePtr<TSchSheet> here = ReadKicadSheet("a.kicad_sch", Sheet(symbolAt("10 10")));
    const InterfacePtr<TSchSheet> there = ReadKicadSheet(
        "b.kicad_sch",
        Sheet(symbolAt("10 10").replace("(at 10 10", "(at 35.4 10").replace("(at 12 ", "(at 37.4 ")));
    const auto a = All<TSchComponent>(here.Get()), b = All<TSchComponent>(there.Get());
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    a[0]->MoveByXY(1000, 0);
    b[0]->MakePins();
    const auto shape = [](TSchComponent& C) {
        QStringList items{QStringLiteral("%1,%2 [%3 %4 %5 %6]")
                              .arg(C.Location.X)
                              .arg(C.Location.Y)
                              .arg(C.Bounds[0])
                              .arg(C.Bounds[1])
                              .arg(C.Bounds[2])
                              .arg(C.Bounds[3])};
        for (const auto& child : C.Children) {
            InterfacePtr<ISch_GraphicalObject> drawn;
            if (!Supports(child, drawn)) continue;
            const sch::TCoordRect r = drawn->BoundingRectangle();
            const sch::TLocation at = drawn->GetState_Location();
            items << QStringLiteral("%1 %2,%3 [%4 %5 %6 %7]")
                         .arg(drawn->GetState_ObjectId())
                         .arg(at.X)
                         .arg(at.Y)
                         .arg(r.Left)
                         .arg(r.Bottom)
                         .arg(r.Right)
                         .arg(r.Top);
        }
        return items.join(u'\n');
    };
    EXPECT_EQ(shape(*a[0]).toStdString(), shape(*b[0]).toStdString());
}

TEST(KicadSchReader, WiresLabelsSheetsAndMarksMapToTheirKinds) {
    const InterfacePtr<TSchSheet> sheet = ReadKicadSheet("t.kicad_sch", Sheet(R"(
  (wire (pts (xy 10 10) (xy 20 10)))
  (bus (pts (xy 0 0) (xy 0 50)))
  (bus_entry (at 0 20) (size 2.54 2.54))
  (junction (at 15 10))
  (no_connect (at 40 40))
  (label "CLK" (at 15 10 0))
  (global_label "RESET" (shape input) (at 20 10 180))
  (hierarchical_label "D[0..7]" (shape bidirectional) (at 30 10 0))
  (text "a note" (at 60 60 0))
  (text "two\nlines" (at 60 80 0))
  (polyline (pts (xy 0 0) (xy 5 5)))
  (sheet (at 100 50) (size 20 10)
    (property "Sheet name" "amp" (id 0) (at 100 49 0))
    (property "Sheet file" "amp.kicad_sch" (id 1) (at 100 61 0))
    (pin "IN" input (at 100 55 180)))
)"));
    std::map<int32_t, QStringList> kinds;
    for (const auto& child : sheet->Children) {
        InterfacePtr<ISch_GraphicalObject> object;
        ASSERT_TRUE(Supports(child, object));
        kinds[object->GetState_ObjectId()] << object->GetState_Text();
    }
    EXPECT_EQ(kinds[sch::eWire].size(), 1);
    EXPECT_EQ(kinds[sch::eBus].size(), 1);
    EXPECT_EQ(kinds[sch::eBusEntry].size(), 1);
    EXPECT_EQ(kinds[sch::eJunction].size(), 1);
    EXPECT_EQ(kinds[sch::eNoERC].size(), 1);
    EXPECT_EQ(kinds[sch::eNetLabel], (QStringList{"CLK", "D[0..7]"}))
        << "a hierarchical label also names its net on its own sheet";
    EXPECT_EQ(kinds[sch::ePowerObject], QStringList{"RESET"}) << "a global label names a global net";
    EXPECT_EQ(kinds[sch::ePort], QStringList{"D[0..7]"});
    EXPECT_EQ(kinds[sch::eLabel], QStringList{"a note"});
    EXPECT_EQ(kinds[sch::eTextFrame], QStringList{"two\nlines"}) << "a note of lines is a text frame";
    EXPECT_EQ(kinds[sch::ePolyline].size(), 1);
    const auto symbols = All<TSchSheetSymbol>(sheet.Get());
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0]->GetState_SchSheetFileName()->GetState_Text(), "amp.kicad_sch");
    EXPECT_EQ(symbols[0]->GetState_SchSheetName()->GetState_Text(), "amp");
    const auto entries = All<TSchSheetEntry>(sheet.Get());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->GetState_Name(), "IN");
    EXPECT_EQ(entries[0]->IOType, sch::ePortInput);
    EXPECT_EQ(entries[0]->Location.X, Model(100, 55).X);
    const auto ports = All<TSchPort>(sheet.Get());
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0]->IOType, sch::ePortBidirectional);
    // The wire's vertices, in model units.
    auto* wire = All<TSchWire>(sheet.Get()).front();
    EXPECT_EQ(wire->GetState_Vertex(2).X, Model(20, 10).X);
    EXPECT_EQ(wire->GetState_Vertex(2).Y, Model(20, 10).Y);
}

TEST(KicadSchReader, BadFilesGiveOneLocatedErrorAndNoSheet) {
    struct TCase {
        const char* What;
        QByteArray Text;
        const char* Says;
    };
    const TCase cases[] = {
        {"truncated", Sheet("").left(200), "t.kicad_sch: line "},
        {"unbalanced", Sheet("  (wire (pts (xy 1 1) (xy 2 2))))\n"), "after the end"},
        {"binary junk",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\0\0",
                    9),
         "line 1, column 1"},
        {"deep", QByteArray(100000, '(') + QByteArray(100000, ')'), "deeper than"},
        {"no schematic", "(kicad_pcb (version 1))", "no KiCad schematic"},
        {"unknown symbol", Sheet(Symbol("lib:NONE", "X1", "0 0 0")), "not among the sheet's lib_symbols"},
        {"field without value", Sheet("  (symbol (lib_id \"lib:R\") (at 1 1 0) (property \"Reference\"))\n"),
         "a property needs a name and a value"},
        {"bare field value",
         Sheet("  (symbol (lib_id \"lib:R\") (at 1 1 0) (property \"Reference\"!\"R1\"))\n"),
         "a property's value must be a quoted text"},
        {"number", Sheet("  (junction (at 1x 2))\n"), "\"1x\" is no number"},
        {"far away", Sheet("  (junction (at 1e9 2))\n"), "out of range"},
        {"missing coordinate", Sheet("  (junction (at 1))\n"), "misses a number"},
    };
    for (const TCase& c : cases) {
        try {
            ReadKicadSheet("dir/t.kicad_sch", c.Text);
            ADD_FAILURE() << c.What << ": read";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Says))) << c.What << ": " << e.what();
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("t.kicad_sch: line ")))
                << c.What << ": " << e.what();
        }
    }
}

// A symbol of many pins placed many times: each placement's pins are the body's pins where
// that placement puts them. Read, the placements share the body's pins (what is held grows
// with the placements, not with their pins); a placement's pins are made, one object each,
// when something reaches them, and are that placement's own.
TEST(KicadSchReader, AThousandPlacementsOfAThousandPinSymbolShareTheBodysPinsUntilReached) {
    constexpr int cPins = 1000, cPlacements = 1000;
    const QByteArray text = testing_support::KicadManyPinSheet(cPins, cPlacements);

    const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    const auto start = std::chrono::steady_clock::now();
    const InterfacePtr<TSchSheet> sheet = ReadKicadSheet("big.kicad_sch", text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t held = mallinfo2().uordblks + mallinfo2().hblkhd - before;
    // A hang guard with room for a slow build; the figure itself is the benchmark's.
    EXPECT_LT(seconds, 10.0);
    // The file's bytes, the body's pins once, and per placement its fields and drawings: no
    // pin objects.
    EXPECT_LT(held, size_t(text.size()) + cPins * 256 + cPlacements * 4096) << "bytes held";

    const auto components = All<TSchComponent>(sheet.Get());
    ASSERT_EQ(components.size(), size_t(cPlacements));
    for (const TSchComponent* component : components)
        EXPECT_FALSE(component->PinsMade());
    for (const int n : {0, 1, 2, 3, 517, cPlacements - 1}) {
        TSchComponent& component = *components[size_t(n)];
        // Reached as the workspace reaches them: through the symbol's iterator.
        std::vector<TSchPin*> pins;
        const InterfacePtr<ISch_Iterator> iterator = component.SchIterator_Create();
        iterator->AddFilter_ObjectSet(sch::TSchObjectSet{sch::ePin});
        for (InterfacePtr<ISch_BasicContainer> o = iterator->FirstSchObject(); o;
             o = iterator->NextSchObject())
            pins.push_back(dynamic_cast<TSchPin*>(o.Get()));
        ASSERT_EQ(pins.size(), size_t(cPins)) << n;
        EXPECT_TRUE(component.PinsMade());
        // One block holds the placement's pins, and only them; the sheet answers their handles.
        ASSERT_NE(pins.front()->Block, nullptr) << n;
        EXPECT_EQ(pins.front()->Block->Size(), size_t(cPins)) << n;
        EXPECT_TRUE(std::all_of(pins.begin(), pins.end(), [&](TSchPin* P) {
            return P && P->Block == pins.front()->Block &&
                   sheet->Holds(reinterpret_cast<const void*>(P->I_ObjectAddress())) &&
                   P->Owner == static_cast<ISch_BasicContainer*>(&component);
        })) << n;
        const sch::TLocation anchor = Model(20 + n % 40 * 25, 20 + n / 40 * 25);
        for (const int p : {1, 2, 999, 1000}) {
            TSchPin& pin = *pins[size_t(p - 1)];
            EXPECT_EQ(pin.Text, QString::number(p)) << n;
            EXPECT_EQ(pin.PinName, QStringLiteral("IO%1").arg(p)) << n;
            EXPECT_EQ(pin.Electrical, eElectricIO);
            // The pin's place in the body, turned with the placement (Y up in the model).
            int32_t x = MilsOf(p % 2 ? 5.08 : -5.08), y = MilsOf((p - 1) / 2 * 2.54);
            for (int turn = 0; turn < n % 4; ++turn)
                std::tie(x, y) = std::pair(-y, x);
            const sch::TLocation hot = HotSpot(pin);
            EXPECT_EQ(hot.X - anchor.X, x) << "placement " << n << " pin " << p;
            EXPECT_EQ(hot.Y - anchor.Y, y) << "placement " << n << " pin " << p;
        }
    }
    // Only the placements reached made their pins.
    EXPECT_FALSE(components[4]->PinsMade());
}

// What is done to a placement's pins (moved with it, marked by a compile, selected) is done to
// that placement's alone: the others keep the body's pins where they place them.
TEST(KicadSchReader, APlacementsPinsChangedLeaveTheOtherPlacementsPins) {
    InterfacePtr<TSchSheet> sheet = ReadKicadSheet(
        "pins.kicad_sch", Sheet(Symbol("lib:R", "R1", "20 20 0") + Symbol("lib:R", "R2", "40 20 0")));
    const auto components = All<TSchComponent>(sheet.Get());
    ASSERT_EQ(components.size(), 2u);
    const auto pinsOf = [](TSchComponent& C) {
        std::vector<TSchPin*> pins;
        C.MakePins();
        for (const auto& child : C.Children)
            if (auto* pin = dynamic_cast<TSchPin*>(child.Get())) pins.push_back(pin);
        return pins;
    };
    const std::vector<TSchPin*> first = pinsOf(*components[0]);
    ASSERT_EQ(first.size(), 2u);
    const sch::TLocation was = first[0]->Location;
    components[0]->MoveByXY(500, 0);
    first[0]->SetState_ErrorKind(3);
    first[0]->SetState_Selection(true);
    EXPECT_EQ(first[0]->Location.X, was.X + 500);
    // The other placement, reached only now, is where the file places it, unmarked.
    EXPECT_FALSE(components[1]->PinsMade());
    const std::vector<TSchPin*> second = pinsOf(*components[1]);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->Location.X - was.X, MilsOf(40) - MilsOf(20));
    EXPECT_EQ(second[0]->Location.Y, was.Y);
    EXPECT_EQ(second[0]->GetState_ErrorKind(), 63);
    EXPECT_FALSE(second[0]->GetState_Selection());
    EXPECT_EQ(second[0]->Text, first[0]->Text);
}

} // namespace

namespace {

// A pin held by a caller outlives its sheet and its symbol: its block stays while any of its
// pins is referenced, and goes with the last (a checked build reports either fault).
TEST(KicadSchReader, AHeldPinOutlivesItsSheetAndItsBlockGoesWithTheLastPin) {
    InterfacePtr<TSchSheet> sheet = ReadKicadSheet(
        "pins.kicad_sch", Sheet(Symbol("lib:R", "R1", "20 20 0") + Symbol("lib:R", "R2", "40 20 90")));
    const auto components = All<TSchComponent>(sheet.Get());
    ASSERT_EQ(components.size(), 2u);
    std::vector<InterfacePtr<ISch_Pin>> held;
    components[1]->MakePins();
    for (const auto& child : components[1]->Children)
        if (auto* pin = dynamic_cast<TSchPin*>(child.Get())) held.emplace_back(pin);
    ASSERT_EQ(held.size(), 2u);
    sheet = nullptr;
    EXPECT_EQ(held[0]->GetState_Designator(), QStringLiteral("1"));
    EXPECT_EQ(held[1]->GetState_Name(), QStringLiteral("IN"));
    held.erase(held.begin());
    EXPECT_EQ(held[0]->GetState_Electrical(), eElectricInput);
    held.clear();
}

} // namespace
