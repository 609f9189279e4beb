// Coordinate texts typed by users or read from scripts: any text is read or refused, a
// refused number part leaves the coordinate alone, and a coordinate written in any unit
// reads back within that unit's rounding.
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "rtl/schematic/Rt_SchematicCoords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace sch;
    const QString text = fuzz::Text(Data, Size);
    for (int u = eMil; u <= eAutoMetric; ++u) {
        TCoord coord = 12345;
        const bool read = StringToCoordUnit(text, coord, static_cast<TUnit>(u));
        if (!read) fuzz::Check(coord == 0 || coord == 12345);
        QString value;
        TUnit unit = eMil;
        ExtractValueAndUnitFromString(text, static_cast<TUnit>(u), value, unit);
        fuzz::Check(unit != eAutoImperial && unit != eAutoMetric);
    }
    QString metric = text, imperial = text;
    MetricString(metric, eMM);
    ImperialString(imperial, eMil);
    fuzz::Check(metric.size() <= text.toUpper().size() && imperial.size() <= text.toUpper().size());

    // The first four bytes as a coordinate: written and read back in every unit.
    if (Size >= 4) {
        TCoord coord;
        std::memcpy(&coord, Data, sizeof coord);
        // Half a printed step of each unit, and some room for the floating point.
        const int64_t tolerance[] = {6, 50000, 5001, 500000, 51, 5000000, 5001, 5000000};
        for (int u = eMil; u <= eAutoMetric; ++u) {
            const QString written = CoordUnitToString(coord, static_cast<TUnit>(u));
            TCoord back = 0;
            fuzz::Check(StringToCoordUnit(written, back, eJKW));
            fuzz::Check(std::llabs(int64_t(back) - coord) <= tolerance[u]);
        }
        // The mirrored coordinate without negating: -INT_MIN has no TCoord.
        const TLocation at{coord, ~coord};
        fuzz::Check(GetStateString_LocationUnit(at, eAutoMetric).size() <= 255);
        TCoord whole = 0, fraction = 0;
        GetWholeAndFractionalPart_JKW2004SP2_To_JKW2004SP1(coord, whole, fraction);
        fuzz::Check(GetCoord_JKW2004SP1_To_JKW2004SP2(whole, fraction) == coord);
        const TCoord grid = static_cast<TCoord>(Size);
        const TCoord up = AlignToGridIncrease(coord, grid), down = AlignToGridDecrease(coord, grid);
        fuzz::Check(std::llabs(int64_t(up)) >= std::llabs(int64_t(down)));
    }
    return 0;
}
