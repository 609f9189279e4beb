// Derived KiCad symbols made whole: what each one's library holds when it stands alone.
#include <gtest/gtest.h>

#include "rtl/util/Rt_KicadDerivedSymbols.h"

namespace {

// Each symbol stands for one case: OPAMP is whole, LM358 extends it, LM358A extends LM358, ORPHAN
// names a base that is absent, SELF names itself, and PWR2 extends a power symbol. LM358's MPN has
// id 4 on purpose: the base's ki_keywords has the same id, so the two clash once the fields are
// merged.
const QByteArray cLibrary =
    "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
    "  (symbol \"OPAMP\" (pin_names (offset 0.254)) (in_bom yes) (on_board yes)\n"
    "    (property \"Reference\" \"U\" (id 0) (at 0 5 0))\n"
    "    (property \"Value\" \"OPAMP\" (id 1) (at 0 -5 0))\n"
    "    (property \"Footprint\" \"Package_SO:SOIC-8\" (id 2) (at 0 0 0))\n"
    "    (property \"Datasheet\" \"opamp.pdf\" (id 3) (at 0 0 0))\n"
    "    (property \"ki_keywords\" \"amplifier\" (id 4) (at 0 0 0))\n"
    "    (symbol \"OPAMP_0_1\" (polyline (pts (xy -5 5) (xy 5 0) (xy -5 -5))))\n"
    "    (symbol \"OPAMP_1_1\" (pin input line (at -7.62 2.54 0) (length 2.54) (name \"+\") (number "
    "\"3\")))\n"
    "  )\n"
    "  (symbol \"LM358\" (extends \"OPAMP\")\n"
    "    (property \"Reference\" \"U\" (id 0) (at 0 5 0))\n"
    "    (property \"Value\" \"LM358\" (id 1) (at 0 -5 0))\n"
    "    (property \"Footprint\" \"\" (id 2) (at 0 0 0))\n"
    "    (property \"Datasheet\" \"lm358.pdf\" (id 3) (at 0 0 0))\n"
    "    (property \"MPN\" \"LM358DR\" (id 4) (at 0 0 0))\n"
    "  )\n"
    "  (symbol \"LM358A\" (extends \"LM358\")\n"
    "    (property \"Value\" \"LM358A\" (id 1) (at 0 -5 0))\n"
    "  )\n"
    "  (symbol \"ORPHAN\" (extends \"NONE\") (property \"Reference\" \"U\" (id 0)))\n"
    "  (symbol \"SELF\" (extends \"SELF\") (property \"Reference\" \"U\" (id 0)))\n"
    "  (symbol \"PWR\" (power) (property \"Reference\" \"#PWR\" (id 0)) (symbol \"PWR_0_1\"))\n"
    "  (symbol \"PWR2\" (extends \"PWR\") (property \"Value\" \"PWR2\" (id 1)))\n"
    ")\n";

// Scans the root's children in file order and returns the first symbol of that name, or cSExprNone
// when there is none. The keyword check comes first because the root also holds its own keyword
// and the version and generator lists.
uint32_t Symbol(const TSExprDocument& D, const QString& Name) {
    for (uint32_t c : D.Children(D.Root()))
        if (D.Head(c) == "symbol" && D.Text(D.Item(c, 1)) == Name) return c;
    return cSExprNone;
}

// "<field>=<value> (id <n>)" of each field, then each unit's name, then the other items'
// keywords, of the symbol's text standing alone.
QStringList Rows(const QByteArray& Text) {
    // The text is read as a document of its own, so it must be one complete list with the symbol
    // as its root; a fragment would raise here.
    const TSExprDocument d(Text);
    QStringList rows{d.Text(d.Item(d.Root(), 1))};
    int index = 0;
    for (uint32_t c : d.Children(d.Root())) {
        // Items 0 and 1 are the keyword "symbol" and the symbol's name. The name is already the
        // first row, so both are skipped.
        if (index++ < 2) continue;
        const QByteArrayView head = d.Head(c);
        if (head == "property")
            rows << QStringLiteral("%1=%2 (id %3)")
                        .arg(d.Text(d.Item(c, 1)), d.Text(d.Item(c, 2)), d.FindText(c, "id"));
        else if (head == "symbol")
            rows << QStringLiteral("unit ") + d.Text(d.Item(c, 1));
        else
            rows << QString::fromUtf8(head.toByteArray());
    }
    return rows;
}

} // namespace

// The expected rows fix the order as well as the content: the name, the header items, the fields,
// then the units. Units are renamed after the derived symbol, so OPAMP_0_1 becomes LM358A_0_1 even
// two steps away from its base. MPN moves from id 4 to id 5, the first one free after the base's 0
// to 4.
TEST(KicadDerivedSymbols, ADerivedSymbolStandsWholeWithItsOwnFieldsOverItsBases) {
    const TSExprDocument d(cLibrary);
    struct TCase {
        const char* Name;
        QStringList Rows;
    };
    const TCase cases[] = {
        // A whole symbol stands as written.
        {"OPAMP",
         {"OPAMP", "pin_names", "in_bom", "on_board", "Reference=U (id 0)", "Value=OPAMP (id 1)",
          "Footprint=Package_SO:SOIC-8 (id 2)", "Datasheet=opamp.pdf (id 3)", "ki_keywords=amplifier (id 4)",
          "unit OPAMP_0_1", "unit OPAMP_1_1"}},
        // Its own value and datasheet; the empty footprint and the keywords it lacks are the
        // base's; a field the base lacks follows the base's fields under an id of its own.
        {"LM358",
         {"LM358", "pin_names", "in_bom", "on_board", "Reference=U (id 0)", "Value=LM358 (id 1)",
          "Footprint=Package_SO:SOIC-8 (id 2)", "Datasheet=lm358.pdf (id 3)", "ki_keywords=amplifier (id 4)",
          "MPN=LM358DR (id 5)", "unit LM358_0_1", "unit LM358_1_1"}},
        // Of a base derived in turn: that one made whole first.
        {"LM358A",
         {"LM358A", "pin_names", "in_bom", "on_board", "Reference=U (id 0)", "Value=LM358A (id 1)",
          "Footprint=Package_SO:SOIC-8 (id 2)", "Datasheet=lm358.pdf (id 3)", "ki_keywords=amplifier (id 4)",
          "MPN=LM358DR (id 5)", "unit LM358A_0_1", "unit LM358A_1_1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray text = KicadStandaloneSymbol(d, Symbol(d, QString::fromLatin1(c.Name)));
        // Joined into one string, the rows are compared in order, and a mismatch prints as
        // readable text.
        EXPECT_EQ(Rows(text).join(u'\n').toStdString(), c.Rows.join(u'\n').toStdString());
        // Rows names only the keywords directly under the symbol; this looks through the whole
        // text, nested lists included.
        EXPECT_FALSE(text.contains("extends"));
    }
    // The parts among the derived symbols: a derived power symbol is none; one that cannot
    // be made whole raises where it stands.
    EXPECT_THROW(KicadDerivedPartNames(d), ESExprError);
    // A symbol that extends itself gets the same message as one whose base is absent, not the
    // message for a loop that the test below expects.
    for (const auto& [name, why] : std::vector<std::pair<QString, QString>>{
             {"ORPHAN", "the symbol ORPHAN extends NONE, which the library does not hold"},
             {"SELF", "the symbol SELF extends SELF, which the library does not hold"}}) {
        try {
            KicadStandaloneSymbol(d, Symbol(d, name));
            ADD_FAILURE() << name.toStdString();
        } catch (const ESExprError& e) {
            // The whole message is compared, so a change of its wording must be made here too.
            EXPECT_EQ(e.What().toStdString(), why.toStdString());
            EXPECT_GT(e.Line(), 1);
        }
    }
    // The two faulty symbols have to go before the names can be listed. Each replace must match
    // its line of cLibrary to the letter, or nothing is removed and the call below raises again.
    QByteArray kept = cLibrary;
    kept.replace("  (symbol \"ORPHAN\" (extends \"NONE\") (property \"Reference\" \"U\" (id 0)))\n", "");
    kept.replace("  (symbol \"SELF\" (extends \"SELF\") (property \"Reference\" \"U\" (id 0)))\n", "");
    // OPAMP is missing because it extends nothing. PWR2 is missing although its own list has no
    // (power): that it is a power symbol is known only from its base PWR.
    EXPECT_EQ(KicadDerivedPartNames(TSExprDocument(kept)).join(u' ').toStdString(), "LM358 LM358A");
}

TEST(KicadDerivedSymbols, AChainOfBasesThatLoopsIsRefused) {
    // Both bases are in the library here, so the check for an absent base finds nothing wrong, and
    // the chain A, B, A must be stopped by a check of its own.
    const TSExprDocument d(
        QByteArray("(kicad_symbol_lib (symbol \"A\" (extends \"B\")) (symbol \"B\" (extends "
                   "\"A\")))"));
    try {
        KicadStandaloneSymbol(d, Symbol(d, QStringLiteral("A")));
        ADD_FAILURE() << "a loop is made whole";
    } catch (const ESExprError& e) {
        EXPECT_TRUE(e.What().contains(QLatin1String("does not end"))) << e.What().toStdString();
    }
}
