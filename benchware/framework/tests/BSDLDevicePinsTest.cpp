// The device pins a driver makes of the JTAG library's pin lines: which are I/O pins and which
// input-only, the vendor's numbers kept, the pins of differential pairs, and lines of another
// form passed over.
#include <gtest/gtest.h>

#include "benchware/framework/Rt_BSDLDevicePins.h"

using namespace benchware;

namespace {

QString Line(const char* Number, const char* Name, TScanPinKind Kind, TPinElectrical Direction) {
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(QLatin1String(Number), QLatin1String(Name))
        .arg(int(Kind))
        .arg(int(Direction));
}

} // namespace

TEST(BSDLDevicePins, TapPowerAndLinkagePinsAreNoIOPins) {
    const struct {
        QString Line;
        const char* Shown; // number, then "io" and "in" for the flags set; empty for none made
    } cases[] = {
        {Line("P1", "TDI", eScanPinKind_TDI, eElectricInput), "P1"},
        {Line("P5", "CLK", eScanPinKind_Normal, eElectricInput), "P5 io in"},
        {Line("P11", "LED0", eScanPinKind_Normal, eElectricOutput), "P11 io"},
        {Line("A3", "D0", eScanPinKind_Normal, eElectricIO), "A3 io"},
        {Line("P27", "VCCINT", eScanPinKind_Power, eElectricIO), "P27"},
        {Line("P29", "GND", eScanPinKind_Ground, eElectricPassive), "P29"},
        {Line("P31", "NC", eScanPinKind_Normal, eElectricPassive), "P31"},
        {QStringLiteral("P40\tX\t0"), ""},
        {QStringLiteral("\tX\t0\t0"), ""},
        {QStringLiteral("P41\tX\tnine\t0"), ""},
        // A pin of a differential pair: the pair's name and the pin's polarity follow.
        {Line("P31", "CLKIN_P", eScanPinKind_Normal, eElectricPassive) + u"\tCLKIN_P\tP"_qs, "P31 +CLKIN_P"},
        {Line("P32", "CLKIN_N", eScanPinKind_Normal, eElectricPassive) + u"\tCLKIN_P\tN"_qs, "P32 -CLKIN_P"},
        {Line("P33", "X", eScanPinKind_Normal, eElectricIO) + u"\tX\t?"_qs, "P33 io"},
        {Line("P34", "X", eScanPinKind_Normal, eElectricIO) + u"\tX"_qs, ""},
    };
    for (const auto& c : cases) {
        const auto pins = DevicePinsFromBSDLLines({c.Line});
        QString shown;
        for (const auto& pin : pins)
            shown = pin->GetPinNumber() + (pin->GetIsIOPin() ? QStringLiteral(" io") : QString()) +
                    (pin->GetIsInputOnlyPin() ? QStringLiteral(" in") : QString()) +
                    (pin->GetIsPosPinOfDiffPair()   ? u" +"_qs + pin->GetDifferentialId()
                     : pin->GetIsNegPinOfDiffPair() ? u" -"_qs + pin->GetDifferentialId()
                                                    : QString());
        EXPECT_LE(pins.size(), 1u);
        EXPECT_EQ(shown.toStdString(), c.Shown) << c.Line.toStdString();
        if (!pins.empty()) EXPECT_EQ(pins[0]->GetIsSpecialPin(), !pins[0]->GetIsIOPin());
    }
}
