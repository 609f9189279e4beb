// KiCad's names: each as its files hold it, as KiCad shows it (what pcbnew shows of the same
// text), and as the writers write the name shown back.
#include <gtest/gtest.h>

#include <vector>

#include "rtl/util/Rt_KicadNames.h"
#include "testing/KicadNameCases.h"

namespace {

// Besides the table: names of two characters or fewer, which read as written (on a board they
// follow the sheet path, so pcbnew reads them otherwise); a variable's open brace, after which
// a slash could not be written to read back.
const testing_support::TKicadNameCase cOthers[] = {
    {u"", u"", u""}, {u"{}", u"{}", u"{}"}, {u"a{", u"a{", u"a{"}, {u"${slash", u"${slash", u"${slash"}};

TEST(KicadNames, EachNameReadsAsKicadShowsItAndIsWrittenBackToReadTheSame) {
    std::vector<testing_support::TKicadNameCase> cases(std::begin(testing_support::cKicadNameCases),
                                                       std::end(testing_support::cKicadNameCases));
    cases.insert(cases.end(), std::begin(cOthers), std::end(cOthers));
    for (const testing_support::TKicadNameCase& c : cases) {
        const QString file = QString::fromUtf16(c.File), shown = QString::fromUtf16(c.Shown);
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(KicadShownName(file).toStdString(), shown.toStdString());
        const QString written = KicadNetName(shown);
        EXPECT_EQ(written.toStdString(), QString::fromUtf16(c.Written).toStdString());
        EXPECT_EQ(KicadShownName(written).toStdString(), shown.toStdString()) << "read back";
    }
}

// Names of tens of thousands of braces, open or nested, read in one pass: each unknown word
// stays in braces (an open one closed at the name's end), a known one within them is read.
TEST(KicadNames, ANameOfManyOpenOrNestedBracesReadsWithoutDepth) {
    const int n = 60000;
    const QString open = QString(n, u'{');
    EXPECT_EQ(KicadShownName(QStringLiteral("x") + open), QStringLiteral("x") + open + QString(n - 2, u'}'));
    const QString nested = QString(n, u'{') + QStringLiteral("slash") + QString(n, u'}');
    EXPECT_EQ(KicadShownName(nested), QString(n - 1, u'{') + u'/' + QString(n - 1, u'}'));
    const QString deep = QStringLiteral("a") + QString(n, u'{') + QStringLiteral("slash");
    EXPECT_EQ(KicadShownName(deep), QStringLiteral("a") + QString(n - 1, u'{') + u'/' + QString(n - 1, u'}'));
    EXPECT_EQ(KicadShownName(KicadNetName(KicadShownName(nested))), KicadShownName(nested)) << "written back";
}

} // namespace

namespace {

// A group bus's prefix and its signals by their names within it; a name that is none gives
// nothing. The aliases: one of a vector and a name, one of another alias, one of itself.
TEST(KicadNames, AGroupBusGivesItsSignalsThroughVectorsAndAliases) {
    const TKicadBusAliases aliases = {
        {QStringLiteral("ULPI"), {QStringLiteral("DATA[0..1]"), QStringLiteral("~{RESET}")}},
        {QStringLiteral("WRAP"), {QStringLiteral("ULPI"), QStringLiteral("CLK")}},
        {QStringLiteral("SELF"), {QStringLiteral("SELF")}}};
    const struct {
        const char16_t* Name;
        bool Group;
        const char16_t* Prefix;
        const char16_t* Signals; // blank-separated
    } cases[] = {
        {u"FIFO{D[0..2] ~{RXF}, CLK}", true, u"FIFO", u"D0 D1 D2 ~{RXF} CLK"},
        {u"{SDA SCL}", true, u"", u"SDA SCL"},
        {u"AUX{ULPI}", true, u"AUX", u"DATA0 DATA1 ~{RESET}"},
        {u"X{WRAP}", true, u"X", u"DATA0 DATA1 ~{RESET} CLK"},
        {u"X{SELF}", true, u"X", u"SELF"},
        {u"D{Q[3..1]}", true, u"D", u"Q3 Q2 Q1"},
        {u"  ADC{SCK DA}  ", true, u"ADC", u"SCK DA"},
        // An overbar, superscript, subscript or variable opens no group; nor does a brace that
        // closes before the name's end, a prefix of blanks, or an open group.
        {u"~{RESET}", false, u"", u""},
        {u"V^{2}", false, u"", u""},
        {u"I_{IN}", false, u"", u""},
        {u"${NAME}", false, u"", u""},
        {u"A{B}C{D}", false, u"", u""},
        {u"A B{C}", false, u"", u""},
        {u"A{B C", false, u"", u""},
        {u"D[0..7]", false, u"", u""},
        {u"}", false, u"", u""},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.Name);
        SCOPED_TRACE(name.toStdString());
        QString prefix;
        EXPECT_EQ(KicadBusGroup(name, &prefix), c.Group);
        EXPECT_EQ(prefix, QString::fromUtf16(c.Prefix));
        EXPECT_EQ(KicadBusGroupSignals(name, aliases).join(u' '), QString::fromUtf16(c.Signals));
    }
    // A vector of a bound past the most signals a bus gives stops there.
    EXPECT_EQ(KicadBusGroupSignals(u"B{D[0..2000000000]}", aliases).size(), cMaxKicadBusMembers);
}

} // namespace

TEST(KicadNames, AUnitShowsKicadsLetters) {
    const std::pair<int, const char*> cases[] = {{0, ""}, {-1, ""}, {1, "A"}, {2, "B"}, {26, "Z"},
                                                 {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}};
    for (const auto& [unit, letters] : cases)
        EXPECT_EQ(KicadUnitLetters(unit), QLatin1String(letters)) << unit;
}
