// The board iterator a script or a library tool walks a board with: its area and method
// filters keep the objects they name, on a small board of one resistor, a track, an arc and
// a via.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbServer.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "testing/TestSupport.h"

using namespace pcb_editor;

namespace {

int32_t Mm(double Value) {
    return int32_t(std::lround(Value * cUnitsPerMm));
}

// The kinds of the objects the iterator gives, one letter each in order: C component, P pad,
// T track or line, A arc or circle, V via.
std::string Walk(const InterfacePtr<IPCB_BoardIterator>& Iterator) {
    std::string kinds;
    for (InterfacePtr<IPCB_Primitive> p = Iterator->FirstPCBObject(); p; p = Iterator->NextPCBObject())
        switch (p->GetState_ObjectID()) {
        case eComponentObject:
            kinds += 'C';
            break;
        case ePadObject:
            kinds += 'P';
            break;
        case eTrackObject:
            kinds += 'T';
            break;
        case eArcObject:
            kinds += 'A';
            break;
        case eViaObject:
            kinds += 'V';
            break;
        default:
            kinds += '?';
            break;
        }
    return kinds;
}

} // namespace

TEST(PcbBoardIterator, AreaAndMethodFiltersKeepWhatTheyName) {
    const std::unique_ptr<TPcbBoard> board = ReadKicadBoard(
        QStringLiteral("/x/small.kicad_pcb"),
        testing_support::ReadFile(QStringLiteral(RACKMERE_PCB_FUZZ_CORPUS "/small.kicad_pcb")));
    ASSERT_TRUE(board);
    const InterfacePtr<IPCB_Board> face = BoardInterface(board.get());
    ASSERT_TRUE(face);
    const InterfacePtr<IPCB_BoardIterator> iterator = face->BoardIterator_Create();
    TObjectSet kinds;
    for (TObjectId kind : {eArcObject, ePadObject, eViaObject, eTrackObject, eComponentObject})
        kinds.Include(kind);

    struct TCase {
        const char* Name;
        bool Area;
        int32_t X1, Y1, X2, Y2;
        int32_t Method;
        const char* Kinds;
    };
    // The resistor stands at (10, -10) mm with Y up, its pads 0.8 mm below and above it and
    // its silk line across it; the track runs from it to (20, -10), the copper arc from there
    // to the via at (20, -14). The board's own drawings are free objects too: an edge line and
    // an edge arc along y = 0 and a silk circle around (20, -20).
    const TCase cases[] = {
        {"everything", false, 0, 0, 0, 0, eProcessAll, "AAATTTVPPC"},
        {"free objects", false, 0, 0, 0, 0, eProcessFree, "AAATTV"},
        {"components and what they own", false, 0, 0, 0, 0, eProcessComponent, "PPTC"},
        {"around the via, corners in any order", true, Mm(20.5), Mm(-13.5), Mm(19.5), Mm(-14.5), eProcessAll,
         "AV"},
        {"the middle of the track", true, Mm(14), Mm(-9.9), Mm(16), Mm(-10.1), eProcessAll, "T"},
        {"around the resistor, free only", true, Mm(9), Mm(-11), Mm(11), Mm(-9), eProcessFree, "T"},
        {"around the resistor, components only", true, Mm(9), Mm(-11), Mm(11), Mm(-9), eProcessComponent,
         "PPTC"},
        {"far away", true, Mm(100), Mm(100), Mm(110), Mm(110), eProcessAll, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        iterator->SetState_FilterAll();
        iterator->AddFilter_ObjectSet(kinds);
        if (c.Area) iterator->AddFilter_Area(c.X1, c.Y1, c.X2, c.Y2);
        iterator->AddFilter_Method(c.Method);
        const std::string walked = Walk(iterator);
        std::string sortedWalked = walked, sortedExpected = c.Kinds;
        std::sort(sortedWalked.begin(), sortedWalked.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        EXPECT_EQ(sortedWalked, sortedExpected) << walked;
    }
    // SetState_FilterAll clears the area and the method again.
    iterator->SetState_FilterAll();
    iterator->AddFilter_ObjectSet(kinds);
    EXPECT_EQ(Walk(iterator).size(), std::string("AAATTTVPPC").size());
}
