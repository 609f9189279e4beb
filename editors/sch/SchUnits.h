// The one place where a sheet file's coordinates become the model's: files give
// millimetres with Y down from the sheet's top left corner (symbol bodies Y up from their
// anchor); the model counts mils, Y up from the bottom left corner.
#pragma once

#include <cmath>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>

#include "rtl/idl/SchServerInterfaces.h"

namespace sch_editor {

inline constexpr double cMillimetresPerMil = 0.0254;

inline int32_t MilsOf(double Millimetres) {
    return int32_t(std::lround(Millimetres / cMillimetresPerMil));
}

inline double MillimetresOf(int32_t Mils) {
    return Mils * cMillimetresPerMil;
}

// Millimetres as the files write them: up to four decimals (a mil is 0.0254 mm), no trailing
// zeros, never "-0".
inline QByteArray FileNumber(double Millimetres) {
    QByteArray text = QByteArray::number(Millimetres, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// A placed symbol's frame: a body point (Y up, mm) turned counter-clockwise by a multiple
// of 90 degrees, mirrored, and moved to the anchor (model units).
struct TSymbolFrame {
    sch::TLocation Anchor;
    int32_t QuarterTurns = 0; // counter-clockwise
    bool MirrorX = false;     // about the X axis: Y negated
    bool MirrorY = false;     // about the Y axis: X negated

    // A body vector (dx, dy) turned, then mirrored, as the file's symbols are placed.
    void Turn(int32_t& X, int32_t& Y) const {
        for (int32_t q = 0; q < QuarterTurns; ++q) {
            const int32_t x = X;
            X = -Y;
            Y = x;
        }
        if (MirrorX) Y = -Y;
        if (MirrorY) X = -X;
    }
    sch::TLocation Place(double BodyX, double BodyY) const {
        int32_t x = MilsOf(BodyX), y = MilsOf(BodyY);
        Turn(x, y);
        return sch::TLocation{Anchor.X + x, Anchor.Y + y};
    }
    // Whether the frame mirrors (both mirrors are a half turn).
    bool Mirrored() const { return MirrorX != MirrorY; }
    // The frame as the body mirrored left to right first (when Mirrored), then turned by these
    // quarter turns counter-clockwise: a further turn of the symbol adds to them.
    int32_t ShownTurns() const {
        const int32_t q = MirrorX && MirrorY ? QuarterTurns + 2
                          : MirrorY          ? -QuarterTurns
                          : MirrorX          ? 2 - QuarterTurns
                                             : QuarterTurns;
        return ((q % 4) + 4) % 4;
    }
    // The angle (degrees) and mirror axis ('x', 'y', or 0 for none) a KiCad 6 file places the
    // frame with: of the forms that give the same placement, the one KiCad writes (mirror x
    // with 0, 90 or 270 degrees, mirror y with 0).
    void FileForm(int32_t& Degrees, char& Axis) const {
        int32_t q = ((QuarterTurns % 4) + 4) % 4;
        // Read back as turned, then mirrored: mirroring about Y is mirroring about X after a
        // half turn, both mirrors a half turn alone.
        bool mirrorX = MirrorX;
        if (MirrorY) q = (q + 2) % 4, mirrorX = !mirrorX;
        Axis = !mirrorX ? 0 : q == 2 ? 'y' : 'x';
        Degrees = Axis == 'y' ? 0 : q * 90;
    }
};

// A sheet of the given height (mils): sheet points of a file to model points.
struct TSheetFrame {
    int32_t Height = 0;
    sch::TLocation Place(double X, double Y) const { return sch::TLocation{MilsOf(X), Height - MilsOf(Y)}; }
};

// The line style a KiCad stroke's type draws ("default" the kind's own, Default; the dash-dot
// ones dashed), and the type KiCad writes for a style.
inline sch::TLineStyle StrokeTypeStyle(QByteArrayView AType, sch::TLineStyle Default) {
    return AType == "dot"             ? sch::eLineStyleDotted
           : AType.startsWith("dash") ? sch::eLineStyleDashed
           : AType == "solid"         ? sch::eLineStyleSolid
                                      : Default;
}
inline QByteArray StrokeTypeOf(sch::TLineStyle AStyle) {
    return AStyle == sch::eLineStyleDashed ? "dash" : AStyle == sch::eLineStyleDotted ? "dot" : "solid";
}

// Quarter turns of an angle in degrees (rounded to the nearest quarter).
inline int32_t QuarterTurnsOf(double Degrees) {
    const int32_t q = int32_t(std::lround(Degrees / 90.0)) % 4;
    return q < 0 ? q + 4 : q;
}

// The unit and body style of a library symbol's sub-symbol ("<name>_<unit>_<style>").
inline bool SymbolUnitOf(QByteArrayView Name, int32_t& Unit, int32_t& Style) {
    const qsizetype last = Name.lastIndexOf('_');
    if (last <= 0) return false;
    const qsizetype before = Name.first(last).lastIndexOf('_');
    if (before < 0) return false;
    bool ok1 = false, ok2 = false;
    Unit = Name.sliced(before + 1, last - before - 1).toInt(&ok1);
    Style = Name.sliced(last + 1).toInt(&ok2);
    return ok1 && ok2;
}

} // namespace sch_editor
