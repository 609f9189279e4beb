// The report's data and template as the workspace's callers write them, and the report's
// text forms.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "editors/report/ReportData.h"
#include "editors/report/ReportPages.h"
#include "testing/TestSupport.h"

namespace {

using inkhollow::MakeReport;
using inkhollow::ParseReportData;
using inkhollow::TReport;
using inkhollow::TReportTemplate;

// One data text and what parsing it must give. Name appears only in failure messages; Rows holds
// the cells after splitting and padding, so each row is as long as Fields.
struct TParseCase {
    const char* Name;
    const char* Text;
    QStringList Fields;
    QString Title;
    std::vector<QStringList> Rows;
};

// Runs each text through ParseReportData and compares field names, title and rows. Captions and
// widths are present in some texts but are not checked here.
TEST(ReportData, TheDataFilesOfTheCallersAreRead) {
    // The rules behind the less obvious cases: with two fields, "x|y|z" splits into "x" and "y|z",
    // because the last cell takes the rest. A bar that belongs to a text can also be written as
    // "[]", so "10k[]1%" reads as "10k|1%". Missing cells become empty strings, a blank line at
    // the end adds no row, and without a field line the columns are named "Column 1" and "Column
    // 2".
    const TParseCase cases[] = {
        {"tree list with widths and title",
         "Field=Name~String~Name~120|Field=Value~String~Value~80|Title=Variants\r\n"
         "R1|10k\r\nC1|100n\r\n",
         {"Name", "Value"},
         "Variants",
         {{"R1", "10k"}, {"C1", "100n"}}},
        {"message list, LF only, last line without end",
         "Field=Class~String|Field=Message~String\n[Error]|No driver",
         {"Class", "Message"},
         "",
         {{"[Error]", "No driver"}}},
        {"a text with a bar stays in the last cell",
         "Field=A~String|Field=B~String\r\nx|y|z\r\n",
         {"A", "B"},
         "",
         {{"x", "y|z"}}},
        {"a short row is padded",
         "Field=A~String|Field=B~String|Field=C~String\r\nonly\r\n\r\n",
         {"A", "B", "C"},
         "",
         {{"only", "", ""}}},
        {"no field line: every line is a row",
         "a|b\r\nc\r\n",
         {"Column 1", "Column 2"},
         "",
         {{"a", "b"}, {"c", ""}}},
        {"empty", "", {}, "", {}},
        {"fields without rows", "Field=A~String\r\n", {"A"}, "", {}},
        {"bill of materials: report fields and encoded bars",
         "Field=Comment~String~Comment~100|ReportField=Title~Bill of Materials For Board[]Rev A|"
         "ReportField=Currency~EUR\r\n10k[]1%\r\n",
         {"Comment"},
         "Bill of Materials For Board|Rev A",
         {{"10k|1%"}}},
    };
    for (const TParseCase& c : cases) {
        // All cases share the checks below, so the trace is what tells which one failed.
        SCOPED_TRACE(c.Name);
        const inkhollow::TReportData data = ParseReportData(QString::fromUtf8(c.Text));
        QStringList fields;
        for (const inkhollow::TReportField& field : data.Fields)
            fields << field.Name;
        EXPECT_EQ(fields, c.Fields);
        EXPECT_EQ(data.Title, c.Title);
        EXPECT_EQ(data.Rows, c.Rows);
    }
}

TEST(ReportData, AMissingOrOversizedDataFileIsAnErrorNamingIt) {
    try {
        inkhollow::ReadReportDataFile(QStringLiteral("/nonexistent/Report.tmp"));
        // Reached only if nothing was thrown. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "no error";
    } catch (const inkhollow::EReportDataError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("/nonexistent/Report.tmp")))
            << error.Message().toStdString();
    }
    QString wide;
    // The <= is deliberate: it produces cMaxReportFields + 1 fields, the smallest number over the
    // limit.
    for (int i = 0; i <= inkhollow::cMaxReportFields; ++i)
        wide += QStringLiteral("Field=F%1~String|").arg(i);
    EXPECT_THROW(ParseReportData(wide), inkhollow::EReportDataError);
}

// Checks three templates: a complete one, one whose file does not exist and one with too many
// columns. The last two must report a problem yet still give a usable layout.
TEST(ReportData, TheTemplateChoosesColumnsCaptionsAndGroups) {
    const QString folder = testing_support::MakeTempDir();
    // The text varies what the reader must tolerate: spaces around "Missing", a field that the
    // data lacks, and "document" in lower case for the field Document.
    const QString file = testing_support::WriteFile(
        folder + QStringLiteral("/Eco.rtm"), "[Report]\nTitle=Change Order\nColumns=Verb, Missing ,Object\n"
                                             "GroupBy=document\nOrientation=landscape\n"
                                             "[Captions]\nObject=Affected Object\n");
    const TReportTemplate layout = inkhollow::ReadReportTemplate(file);
    EXPECT_TRUE(layout.Problem.isEmpty());
    EXPECT_TRUE(layout.Landscape);
    const TReport report = MakeReport(
        ParseReportData(QStringLiteral("Field=Document~String|Field=Verb~String|Field=Object~String\r\n"
                                       "A.SchDoc|Add|R1\r\nB.PcbDoc|Remove|C2\r\nA.SchDoc|Change|U3\r\n")),
        layout, folder + QStringLiteral("/Board.ECO"));
    EXPECT_EQ(report.Title, QStringLiteral("Change Order"));
    // An ASSERT, because the lines below index into the vector and must not run if it is shorter.
    ASSERT_EQ(report.Columns.size(), 2u) << "the missing field and the grouping field are left out";
    // Verb has no entry under [Captions] and keeps its field name, while Object takes the caption
    // given there.
    EXPECT_EQ(report.Columns[0].Caption, QStringLiteral("Verb"));
    EXPECT_EQ(report.Columns[1].Caption, QStringLiteral("Affected Object"));
    ASSERT_EQ(report.Groups.size(), 2u);
    EXPECT_EQ(report.Groups[0].Caption, QStringLiteral("Document: A.SchDoc"));
    // Rows 0 and 2 share a document although row 1 lies between them, so grouping gathers equal
    // values from the whole list, not just neighbours. The numbers are positions in the parsed
    // data.
    EXPECT_EQ(report.Groups[0].Rows, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(report.Groups[1].Rows, (std::vector<int32_t>{1}));

    // Without a template every field shows, and the report file names the report.
    const TReportTemplate missing = inkhollow::ReadReportTemplate(folder + QStringLiteral("/None.rtm"));
    EXPECT_TRUE(missing.Problem.contains(QStringLiteral("None.rtm"))) << missing.Problem.toStdString();
    const TReport plain = MakeReport(ParseReportData(QStringLiteral("Field=A~String\r\nx\r\n")), missing,
                                     folder + QStringLiteral("/Board.DIF"));
    EXPECT_EQ(plain.Title, QStringLiteral("Board.DIF"));
    EXPECT_EQ(plain.Columns.size(), 1u);
    // The problem travels from the template into the report, which is where the report window
    // reads it for its status line.
    EXPECT_EQ(plain.TemplateProblem, missing.Problem);

    // A template naming more columns than a report can have keeps the first ones and says so.
    QStringList names;
    // Three times the limit, with distinct names, so the cut cannot be explained by duplicates
    // being dropped.
    for (int i = 0; i < 3 * inkhollow::cMaxReportFields; ++i)
        names << QStringLiteral("F%1").arg(i);
    const TReportTemplate wide = inkhollow::ReadReportTemplate(testing_support::WriteFile(
        folder + QStringLiteral("/Wide.rtm"), "[Report]\nColumns=" + names.join(u',').toLatin1() + '\n'));
    EXPECT_EQ(wide.Columns.size(), qsizetype(inkhollow::cMaxReportFields));
    EXPECT_TRUE(wide.Problem.contains(QStringLiteral("Wide.rtm"))) << wide.Problem.toStdString();
}

// Three parts whose comments hold what the text forms must treat specially: a comma, double
// quotes, and angle brackets with an ampersand. The title's « and » show whether the output is
// really UTF-8. The default template leaves both fields visible.
TReport SampleReport() {
    return MakeReport(
        ParseReportData(QStringLiteral("Field=Name~String|Field=Comment~String|Title=Parts «list»\r\n"
                                       "R1|1%, thin film\r\nC1|say \"hi\"\r\nU1|<MCU> & co\r\n")),
        TReportTemplate{}, QString());
}

TEST(ReportData, TheTextFormsKeepEveryCell) {
    const TReport report = SampleReport();
    const QString csv = QString::fromUtf8(inkhollow::ReportToCsv(report));
    // CSV starts with the captions and carries no title. A quote inside a cell is doubled and the
    // cell quoted, so say "hi" becomes "say ""hi""", while the cell with <MCU> needs no quotes.
    EXPECT_EQ(csv, QStringLiteral(
                       "Name,Comment\r\nR1,\"1%, thin film\"\r\nC1,\"say \"\"hi\"\"\"\r\nU1,<MCU> & co\r\n"));
    const QString html = QString::fromUtf8(inkhollow::ReportToHtml(report));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;MCU&gt; &amp; co</td>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>Parts «list»</h1>")));
    const QStringList text = QString::fromUtf8(inkhollow::ReportToText(report)).split(QStringLiteral("\r\n"));
    // Six lines are the title, the line after it, the captions and three rows.
    ASSERT_GE(text.size(), 6);
    EXPECT_EQ(text[0], QStringLiteral("Parts «list»"));
    EXPECT_EQ(text[2], QStringLiteral("Name  Comment"));
    // The first column is as wide as "Name", four characters, and two spaces separate it from the
    // next, so R1 is followed by four spaces.
    EXPECT_EQ(text[3], QStringLiteral("R1    1%, thin film"));
}

// Returns the text of a PDF by running pdftotext, with "-" sending the result to standard output.
// If the tool does not start or finish within 30 seconds the result is empty, which makes the
// caller's checks fail rather than pass.
QString PdfText(const QString& File) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000)) return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Exports 150 numbered rows and reads the PDF back, so a row lost at a page break shows up by its
// number.
TEST(ReportData, ThePdfHoldsEveryRowOverItsPages) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (package poppler-utils)";
    QString text = QStringLiteral("Field=Designator~String|Field=Description~String\r\n");
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("R%1|Resistor number %1 of the long list, fitted first\r\n").arg(i);
    // The data has no title, so the report takes "Long.CMP" from the file name, which is looked
    // for in the PDF below.
    const TReport report =
        MakeReport(ParseReportData(text), TReportTemplate{}, QStringLiteral("/x/Long.CMP"));
    const QString file = testing_support::MakeTempDir() + QStringLiteral("/Long.pdf");
    inkhollow::ReportToPdf(report, file);
    const QString read = PdfText(file);
    EXPECT_TRUE(read.contains(QStringLiteral("Long.CMP")));
    // The space after the designator keeps "R1 " from matching R10 or R100. The description must
    // come back unbroken on one line.
    for (int i = 1; i <= 150; ++i)
        EXPECT_TRUE(read.contains(QStringLiteral("R%1 ").arg(i)) &&
                    read.contains(QStringLiteral("Resistor number %1 of the long list, fitted first").arg(i)))
            << "row " << i;
    EXPECT_TRUE(read.contains(QStringLiteral("Page 1 of "))) << read.toStdString();
    // pdftotext ends each page with a form feed, so two of them mean at least two pages.
    EXPECT_GE(read.count(u'\f'), 2) << "150 rows take more than a page";
}

} // namespace
