// Number texts from outside (settings, parameter strings, user entries) through every parser.
#include <cmath>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "platform/Exception.h"
#include "rtl/util/RT_Numbers.h"

// The parsers' results are dropped, since a text has no known right answer here: a run fails by a
// crash, a sanitizer report or an exception that leaves this function.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString text = fuzz::Text(Data, Size);
    // A refusal may come only as EConvertError; an exception of another type is not caught and
    // ends the run.
    try {
        (void)HexToInteger(text);
    } catch (const EConvertError&) {}
    uint32_t u = 0;
    (void)HexToInt(text, u);
    (void)HexToIntDef(text, 7);
    (void)HexToInt64(text, 7);
    (void)BinToInt(text, u);
    (void)BinToIntDef(text, 7);
    (void)HexStringToBinaryString(text.left(64), 16);
    (void)BinaryStringToHexString(text);
    int32_t i = 0;
    (void)Str2Int(text, i);
    (void)Str2Long(text, i);
    (void)Str2Word(text, i);
    (void)Str2Cardinal(text, u);
    int64_t big = 0;
    (void)Str2Int64(text, big);
    uint8_t byte = 0;
    (void)Str2Byte(text, byte);
    (void)Str2Huge(text, big);
    float single = 0;
    (void)Str2Single(text, single);
    TReal48 real48;
    try {
        (void)Str2Real(text, real48);
    } catch (const Exception&) {}
    bool flag = false;
    (void)Str2Bool(text, flag);
    double value = 0;
    (void)TryStrToFloatDot(text, value);
    (void)String2Unit(text, i);
    // Kept whether or not the text was a number, and written back below outside the Str2Double
    // condition.
    const long double eng = EngToExtended(text);

    // Whatever was read is written back without trouble, NaN and infinities included.
    double d = 0;
    if (Str2Double(text, d)) {
        (void)GetStringFromDouble(d);
        (void)GetStringFromReal(float(d));
        (void)GetStringFromPercent(float(d));
    }
    (void)ExtendedToEng(eng);
    // The first eight bytes are also taken as a double's bit pattern, which reaches NaNs and
    // subnormals that texts seldom spell. They are copied because Data need not be aligned for a
    // double.
    if (Size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, Data, sizeof raw);
        (void)GetStringFromDouble(raw);
        (void)GetStringFromPercent(float(raw));
        (void)ExtendedToEng(raw);
        TReal48 packed;
        // The packing is tried on every value, NaN and infinities too; unpacking follows only if
        // it succeeded and the value was finite.
        if (DoubleToReal48(raw, packed) && std::isfinite(raw)) (void)Real48ToDouble(packed);
    }
    return 0;
}
