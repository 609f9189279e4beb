// KiCad's names: each as its files hold it, as KiCad shows it (what pcbnew shows of the same
// text), and as the writers write the name shown back.
#include <gtest/gtest.h>

#include "rtl/util/Rt_KicadNames.h"

namespace {

struct TNameCase {
    const char16_t* File;
    const char16_t* Shown;
    const char16_t* Written; // what KicadNetName makes of Shown
};

const TNameCase cNameCases[] = {
    {u"D0{slash}TDI", u"D0/TDI", u"D0{slash}TDI"},
    {u"+VBus", u"+VBus", u"+VBus"},
    {u"+Vdbg", u"+Vdbg", u"+Vdbg"},
    {u"A{backslash}B", u"A\\B", u"A\\B"},
    {u"A\\B", u"A\\B", u"A\\B"},
    {u"C{colon}D{lt}E{gt}", u"C:D<E>", u"C:D<E>"},
    {u"F{dblquote}G{quote}H", u"F\"G'H", u"F\"G'H"},
    {u"H{tab}I", u"H\tI", u"H\tI"},
    {u"J{return}K", u"J\nK", u"J{return}K"},
    {u"L{bar}M{space}O", u"L|M O", u"L|M O"},
    {u"L{comma}M", u"L{comma}M", u"L{comma}M"},
    {u"ab{dollar}{x}", u"ab${x}", u"ab${x}"},
    {u"${slash}", u"${slash}", u"${slash}"},
    {u"~{RESET}", u"~{RESET}", u"~{RESET}"},
    {u"x{y}z", u"x{y}z", u"x{y}z"},
    {u"p{q", u"p{q}", u"p{q}"},
    {u"{brace}slash}", u"{slash}", u"{brace}slash}"},
    {u"a{brace}b", u"a{b", u"a{brace}b"},
    {u"{slash}{slash}", u"//", u"{slash}{slash}"},
    {u"a{}b", u"a{}b", u"a{}b"},
    {u"{}", u"{}", u"{}"},
    {u"", u"", u""},
};

TEST(KicadNames, EachNameReadsAsKicadShowsItAndIsWrittenBackToReadTheSame) {
    for (const TNameCase& c : cNameCases) {
        const QString file = QString::fromUtf16(c.File), shown = QString::fromUtf16(c.Shown);
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(KicadShownName(file).toStdString(), shown.toStdString());
        const QString written = KicadNetName(shown);
        EXPECT_EQ(written.toStdString(), QString::fromUtf16(c.Written).toStdString());
        EXPECT_EQ(KicadShownName(written).toStdString(), shown.toStdString()) << "read back";
    }
}

} // namespace
