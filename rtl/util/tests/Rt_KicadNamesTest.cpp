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
