// Names as KiCad's files hold them, as KiCad shows them to its user (what pcbnew shows of a net
// so named), and as the writers write the name shown back: one table for the name helpers, the
// sheet reader and the board reader, so that all three answer the same cases.
#pragma once

namespace testing_support {

struct TKicadNameCase {
    const char16_t* File;
    const char16_t* Shown;
    const char16_t* Written; // what the writers make of Shown
};

inline constexpr TKicadNameCase cKicadNameCases[] = {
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
    {u"a{}b", u"a{b", u"a{brace}b"},
    {u"q{}{}r", u"q{{r", u"q{brace}{brace}r"},
    {u"{a{}b}", u"{a{b}", u"{brace}a{brace}b}"},
    {u"{{}}", u"{{}}", u"{{}}"},
    {u"~{slash}", u"~/", u"~{slash}"},
    {u"{slash", u"/", u"{slash}"},
    {u"x^{}y", u"x^{}y", u"x^{}y"},
    {u"${x{slash}}", u"${x{slash}}", u"${x{slash}}"},
    {u"p{q{slash}", u"p{q/}", u"p{q{slash}}"},
};

} // namespace testing_support
