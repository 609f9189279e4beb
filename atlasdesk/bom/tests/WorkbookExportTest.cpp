// The workbook layer and the exports on it, each file read back by openpyxl: templates that
// openpyxl makes, filled by the template export (through both providers) and by the
// spreadsheet preview; the plain grid export through each provider; the data file's reader;
// and workbooks that are no workbooks.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>

#include "atlasdesk/bom/ExcelAutomation.h"
#include "atlasdesk/bom/ExportToExcel.h"
#include "atlasdesk/bom/Form_Spread.h"
#include "atlasdesk/bom/tests/BomPeerSupport.h"
#include "atlasdesk/bom/Workbook.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"

namespace workbook_export_test {

using namespace atlasdesk;
using bom_peers::Cell;

// A template of three sheets: report fields and a column row over three styled data rows
// (red, blue, green fills) with a line after them; a sheet of report fields only; a sheet
// whose column markers stand in two rows.
QString MakeTemplate(const QString& File, bool Protected = false) {
    // The column markers stand in row 3 and the styled rows in 4 to 6, so the first data row goes
    // to row 4. "Column=Nope" names a column the data file lacks, and the blanks in "  Field =
    // Missing" check that a marker is still recognised with spaces around its parts. The three
    // fills differ so that a copied row shows which template row it came from.
    static const char* const script = R"py(
import sys, openpyxl
from openpyxl.styles import PatternFill
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "BOM"
ws["A1"] = "Field=Title"; ws["B1"] = "  Field = Missing"; ws["C1"] = "Field=Empty"
for col, text in zip("ABCD", ["Column=Designator", "Column=Quantity", "Column=Description", "Column=Nope"]):
    ws[col + "3"] = text
for row, color in ((4, "FFFF0000"), (5, "FF0000FF"), (6, "FF00FF00")):
    for col in "ABCD":
        ws[col + str(row)].fill = PatternFill("solid", fgColor=color)
ws["A7"] = "End"
ws.column_dimensions["C"].width = 30
notes = wb.create_sheet("Notes")
notes["A1"] = "Field=Title"
two = wb.create_sheet("Two")
two["A1"] = "Column=Designator"; two["A3"] = "column=lower"
if sys.argv[2] == "1":
    wb.security.lockStructure = True
wb.template = True
wb.save(sys.argv[1])
)py";
    // The flag travels as text, and the script compares its second argument with "1". The check
    // below is an EXPECT because gtest's ASSERT macros return without a value and cannot stand in
    // a function that returns a QString.
    const auto run = bom_peers::RunPython(QLatin1String(script), {File, Protected ? "1" : "0"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    return File;
}

// The first line declares three columns and two report fields, one of them without a value. Six
// data lines follow, but the "||" line holds empty values only, so five rows are expected. The
// stray blanks in "Res   ", "R3 " and " Res" and the closing "|" after "IC" test trimming: "R3 "
// keeps its blank because it is not the last value of its line.
const char* const cData =
    "Field=Designator~String~Designator~100|Field=Quantity~integer~Quantity~60|"
    "Field=Description~String~Description~100|ReportField=Title~My Board|ReportField=Empty~\r\n"
    "C1|2|Cap[]10u\r\n"
    "R1|3|Res\r\n"
    "R2|4|Res   \r\n"
    "||\r\n"
    "R3 |5| Res\r\n"
    "U1|1|IC|\r\n";

// Gives the tests that need openpyxl a folder with a fresh template and data file. A test may
// overwrite DataFile, since SetUp writes it again before the next one.
class WorkbookExport : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once and keeps the test body from running. It has to come
        // first, because MakeTemplate runs a script that imports openpyxl and would fail without
        // it.
        if (!bom_peers::HasOpenpyxl()) GTEST_SKIP() << "python3 openpyxl is not installed";
        Folder = testing_support::MakeTempDir();
        Template = MakeTemplate(Folder + QStringLiteral("/Bom.xltx"));
        DataFile = testing_support::WriteFile(Folder + QStringLiteral("/Board.Dat"), cData);
    }
    QString Folder, Template, DataFile;
};

// Expected results that are set for each engine. Expectations in the test body that use no field
// from here are the same for the three runs.
struct TFilledCase {
    const char* Engine;
    int32_t Provider; // 0: the preview
    const char* A1;
    const char* B1;
    bool Quoted;
    const char* Fills; // rows 4 to 8
    const char* TwoSheetA1;
    const char* DesignatorFormat;
};

// Fills the same template with five rows through both providers and through the preview. The
// template has three styled rows, so two more are needed: data takes rows 4 to 8, and "End" moves
// from A7 to A9. The fills show how the engines differ. The template export repeats the first two
// styles in turn (red, blue, red, blue, red), while the preview keeps the first and last rows and
// repeats the middle one (red, blue, blue, blue, green).
TEST_F(WorkbookExport, EachEngineFillsTheTemplateAsItsOwnRulesSay) {
    const TFilledCase cases[] = {
        {"template export, newer provider", 2, "My Board", "<Parameter Missing not found>", true,
         "FFFF0000 FF0000FF FFFF0000 FF0000FF FFFF0000", "Column=Designator", "General"},
        {"template export, older provider", 1, "My Board", "<Parameter Missing not found>", false,
         "FFFF0000 FF0000FF FFFF0000 FF0000FF FFFF0000", "Column=Designator", "General"},
        {"spreadsheet preview", 0, "My Board", "#Field Name Error:Missing", false,
         "FFFF0000 FF0000FF FF0000FF FF0000FF FF00FF00", "#Column Name Error:Designator", "@"},
    };
    for (const TFilledCase& c : cases) {
        SCOPED_TRACE(c.Engine);
        // The provider number names the output, so the runs write 2.xlsx, 1.xlsx and 0.xlsx and
        // none reads back the result of another.
        const QString out = Folder + QStringLiteral("/%1.xlsx").arg(c.Provider);
        // Made anew for each case, so that Asked holds the messages of this run alone and the
        // count of one below is exact.
        testing_support::DialogAnswers answers(mrOk);
        TUsedRowsColumnsList used;
        // Provider 0 selects the preview, which takes no used-range list; that is why the checks
        // on it at the end run only for the template export.
        const bool done = c.Provider ? ExportToExcelUsingTemplate(Template, DataFile, out, used, c.Provider)
                                     : RunSpreadsheetPreview(Template, DataFile, false, out);
        ASSERT_TRUE(done);
        // An ASSERT, because the next check indexes Asked[0]. The message names A3 although its
        // marker is written "column=", so the search for column cells ignores case.
        ASSERT_EQ(answers.Asked.size(), 1u) << "the two column rows of the third sheet";
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith(
            "More than one spreadsheet row has Column Fields\r\r    Cells A1 And A3"))
            << answers.Asked[0].Msg.toStdString();
        const QJsonObject book = bom_peers::ReadWorkbook(out);
        ASSERT_FALSE(book.contains("error")) << book["error"].toString().toStdString();
        EXPECT_EQ(Cell(book, 0, "A1")["v"].toString(), c.A1);
        EXPECT_EQ(Cell(book, 0, "A1")["quote"].toBool(), c.Quoted);
        EXPECT_EQ(Cell(book, 0, "B1")["v"].toString(), c.B1);
        // Derives the expected text from the one for B1, for example "<Parameter Empty not found>"
        // for the template export.
        EXPECT_EQ(Cell(book, 0, "C1")["v"].toString(), QString(c.B1).replace("Missing", "Empty"))
            << "a field present with an empty value counts as missing";
        EXPECT_EQ(Cell(book, 0, "A3")["v"].toString(), "Designator");
        EXPECT_EQ(Cell(book, 0, "D3")["v"].toString(), "#Column Name Error:Nope");
        QStringList fills;
        for (const char* ref : {"A4", "A5", "A6", "A7", "A8"})
            fills << Cell(book, 0, ref)["fill"].toString();
        // Rows 4 to 8 are joined into one string, so a failure shows the whole pattern and not
        // just the first wrong cell.
        EXPECT_EQ(fills.join(' '), c.Fills);
        EXPECT_EQ(Cell(book, 0, "A9")["v"].toString(), "End")
            << "the line after the template rows moves down";
        QStringList designators, quantities, descriptions;
        for (int r = 4; r <= 8; ++r) {
            designators << Cell(book, 0, QStringLiteral("A%1").arg(r).toLatin1().constData())["v"].toString();
            const QJsonObject q = Cell(book, 0, QStringLiteral("B%1").arg(r).toLatin1().constData());
            // Joins the cell's type and value, as in "int:2". A quantity stored as text would fail
            // on the type even if it looked right in the sheet.
            quantities << q["t"].toString() + u':' + QString::number(q["v"].toDouble());
            descriptions
                << Cell(book, 0, QStringLiteral("C%1").arg(r).toLatin1().constData())["v"].toString();
        }
        EXPECT_EQ(designators.join(','), "C1,R1,R2,R3 ,U1") << "the line of empty values adds no row";
        EXPECT_EQ(quantities.join(','), "int:2,int:3,int:4,int:5,int:1") << "a numeric column";
        EXPECT_EQ(descriptions.join(','), "Cap|10u,Res,Res,Res,IC")
            << "\"[]\" is a \"|\"; only a line's last value is trimmed";
        // "@" is the spreadsheet number format for text: the preview marks the cell itself as
        // text, where the template export leaves it at General.
        EXPECT_EQ(Cell(book, 0, "A4")["fmt"].toString(), c.DesignatorFormat);
        EXPECT_EQ(Cell(book, 1, "A1")["v"].toString(), "My Board");
        // With two column rows the sheet gets no data, but its markers fare differently: the
        // template export leaves A1 as it was, and the preview writes an error text over it. A3
        // stays unchanged in each run.
        EXPECT_EQ(Cell(book, 2, "A1")["v"].toString(), c.TwoSheetA1);
        EXPECT_EQ(Cell(book, 2, "A3")["v"].toString(), "column=lower");
        if (c.Provider) {
            // One entry per sheet, including those where nothing was filled; their entries equal a
            // default-made one.
            ASSERT_EQ(used.size(), 3u);
            // The first two numbers are rows and the next two are columns. The second is one past
            // the last filled row here: data starts at row 4 and has five rows, so 4 + 5 = 9.
            // Columns 1 to 4 are A to D, the unknown "Nope" column included.
            EXPECT_EQ(used[0], (TUsedRowsColumns{4, 9, 1, 4, true}));
            EXPECT_EQ(used[1], TUsedRowsColumns()) << "no column cells";
            EXPECT_EQ(used[2], TUsedRowsColumns()) << "two column rows fill nothing";
        }
    }
}

TEST_F(WorkbookExport, AFileOfFieldsOnlyFillsHeadingsAndInsertsNothing) {
    // Cuts the data after its first line; the + 2 keeps that line's own "\r\n". The field
    // declarations remain and there are no rows.
    testing_support::WriteFile(DataFile, QByteArray(cData).left(QByteArray(cData).indexOf("\r\n") + 2));
    for (const int32_t provider : {2, 0}) {
        SCOPED_TRACE(provider);
        const QString out = Folder + QStringLiteral("/only%1.xlsx").arg(provider);
        // The template still has the sheet with two column rows, so an answer is kept ready; this
        // test does not check what was asked.
        testing_support::DialogAnswers answers(mrOk);
        TUsedRowsColumnsList used;
        ASSERT_TRUE(provider ? ExportToExcelUsingTemplate(Template, DataFile, out, used, provider)
                             : RunSpreadsheetPreview(Template, DataFile, false, out));
        const QJsonObject book = bom_peers::ReadWorkbook(out);
        EXPECT_EQ(Cell(book, 0, "B3")["v"].toString(), "Quantity");
        // All three styled rows stay in place when there is no data: green is still in row 6 and
        // "End" in row 7.
        EXPECT_EQ(Cell(book, 0, "A6")["fill"].toString(), "FF00FF00") << "nothing copied";
        EXPECT_EQ(Cell(book, 0, "A7")["v"].toString(), "End") << "nothing inserted";
        // With no rows the end equals the start, 4 + 0 = 4, yet the entry is still flagged true
        // because the sheet has a column row.
        if (provider) EXPECT_EQ(used[0], (TUsedRowsColumns{4, 4, 1, 4, true}));
    }
}

// Two kinds of template stop an export: one that cannot be opened, which gives the same message
// from the three engines, and one with a protected structure, where the user decides.
TEST_F(WorkbookExport, TemplatesThatCannotBeUsedEndInTheirMessages) {
    const QString binary =
        testing_support::WriteFile(Folder + QStringLiteral("/Old.xlt"),
                                   QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, 0));
    for (const int32_t provider : {2, 1, 0}) {
        testing_support::DialogAnswers answers(mrOk);
        TUsedRowsColumnsList used;
        // The three runs share this path, and none may create it: a failed open has to end before
        // any output is written.
        const QString out = Folder + QStringLiteral("/never.xlsx");
        EXPECT_FALSE(provider ? ExportToExcelUsingTemplate(binary, DataFile, out, used, provider)
                              : RunSpreadsheetPreview(binary, DataFile, false, out));
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg,
                  "Failed to open Excel template \r\r" + binary +
                      "\r\r(The template file may be corrupted or in unsupported format.)");
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    const QString locked = MakeTemplate(Folder + QStringLiteral("/Locked.xltx"), true);
    {
        // This template also has the sheet with two column rows, so a single message shows that
        // answering No ends the export before that sheet is reported. The block ends the life of
        // these answers before the Yes answers are set up.
        testing_support::DialogAnswers no(mrNo);
        TUsedRowsColumnsList used;
        EXPECT_FALSE(ExportToExcelUsingTemplate(locked, DataFile, Folder + "/declined.xlsx", used, 2));
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_EQ(no.Asked[0].Msg,
                  "Template has structure protection. Report file will have the same protection "
                  "level.\rWould you like to continue?");
    }
    // The same answer serves whatever is asked in this run, the protection question as well as the
    // later message about the column rows.
    testing_support::DialogAnswers yes(mrYes);
    TUsedRowsColumnsList used;
    ASSERT_TRUE(ExportToExcelUsingTemplate(locked, DataFile, Folder + "/kept.xlsx", used, 2));
    EXPECT_TRUE(bom_peers::ReadWorkbook(Folder + "/kept.xlsx")["structure"].toBool())
        << "the protection is kept";
    // Here 0 goes to the template export itself, where it means that no provider is available; in
    // the other tests it stands for the preview.
    EXPECT_FALSE(ExportToExcelUsingTemplate(Template, DataFile, Folder + "/none.xlsx", used, 0))
        << "no provider";
}

// Exports one small grid through both providers. The shared expectations cover headings, fonts,
// borders, nulls and widths; the table holds the three differences: the length of the sheet name,
// the quote mark on texts, and whether a text of digits stays a text.
TEST_F(WorkbookExport, TheGridExportDiffersByProviderOnlyWhereTheProvidersDo) {
    TGridExportSource grid;
    // The number is the width in pixels, and the flag marks a right-aligned column, whose cells
    // are exported as values.
    grid.Columns = {{"Designator", "String", 96, false},
                    {"Quantity", "Integer", 48, true},
                    {"Comment", "String", 144, false}};
    // The values are picked for their edges: "007" looks like a number, the null in the second row
    // must leave C3 empty, and the empty string in the last row gives a cell that still needs its
    // border.
    grid.Rows = {
        {QString("C1"), 2, QString("10u")}, {QString("R1"), 1, QVariant()}, {QString("007"), 3, QString("")}};
    grid.TopLevelRowCount = 3;
    grid.HeadingFont = QFont("DejaVu Sans", 10);
    grid.HeadingFont.setBold(true);
    grid.Font = QFont("DejaVu Sans", 9);
    const QString sheet = QStringLiteral("A sheet name that is forty characters!!!");
    ASSERT_EQ(sheet.size(), 40);
    struct TCase {
        int32_t Provider;
        int SheetNameLength;
        bool Quoted;
        // The type expected for "007" in A4. Provider 2 keeps it as a text; provider 1 lets it
        // become an integer, which cannot hold the leading zeros.
        const char* Designator3Type;
    } cases[] = {{2, 31, true, "str"}, {1, 40, false, "int"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Provider);
        const QString out = Folder + QStringLiteral("/grid%1.xlsx").arg(c.Provider);
        TUsedRowsColumnsList used;
        ExportGridToExcel(grid, out, sheet, used, c.Provider);
        ASSERT_EQ(used.size(), 1u);
        // In this export the second number is the last used row itself: one heading and three rows
        // make 4. The template export's entries end one row later.
        EXPECT_EQ(used[0], (TUsedRowsColumns{1, 4, 1, 3, true})) << "the heading and the three rows";
        const QJsonObject book = bom_peers::ReadWorkbook(out);
        ASSERT_FALSE(book.contains("error")) << book["error"].toString().toStdString();
        const QJsonObject first = book["sheets"].toArray().at(0).toObject();
        EXPECT_EQ(first["name"].toString(), sheet.left(c.SheetNameLength));
        const QJsonObject heading = Cell(book, 0, "B1");
        EXPECT_EQ(heading["v"].toString(), "Quantity");
        EXPECT_EQ(heading["fill"].toString(), "FFC0C0C0");
        EXPECT_EQ(heading["h"].toString(), "center");
        EXPECT_TRUE(heading["bold"].toBool());
        EXPECT_EQ(heading["font"].toString(), "DejaVu Sans");
        // C4 holds the empty string, so this also shows that a cell without visible content gets
        // its border.
        EXPECT_EQ(Cell(book, 0, "C4")["left"].toString(), "thin") << "borders reach the last row";
        EXPECT_EQ(Cell(book, 0, "A2")["top"].toString(), "thin");
        EXPECT_FALSE(Cell(book, 0, "A2")["bold"].toBool());
        EXPECT_EQ(Cell(book, 0, "A2")["quote"].toBool(), c.Quoted);
        EXPECT_EQ(Cell(book, 0, "B2")["t"].toString(), "int") << "right-aligned columns are values";
        EXPECT_EQ(Cell(book, 0, "A4")["t"].toString(), c.Designator3Type);
        EXPECT_TRUE(Cell(book, 0, "C3")["v"].isNull()) << "a null value leaves the cell empty";
        const QJsonObject widths = first["widths"].toObject();
        // 96 pixels are 72 points: the width in characters that gives at least that.
        const double a = widths["A"].toDouble(), c3 = widths["C"].toDouble();
        // A width of w characters is taken as w * 7 + 5 pixels, at 0.75 points a pixel. Column A
        // has 96 pixels: 13 * 7 + 5 = 96, which is 72 points, so 13 characters is the least width
        // that passes. The upper bound allows a quarter of a character (1.3125 points) and one
        // point more.
        EXPECT_GE((a * 7 + 5) * 0.75, 72.0);
        EXPECT_LT((a * 7 + 5) * 0.75, 72.0 + 7 * 0.75 * 0.25 + 1);
        // The third column has 144 pixels, half as much again as 96. The limit is 1.4 and not 1.5
        // to leave room for rounding: (144 - 5) / 7 is about 19.9 characters against 13.
        EXPECT_GT(c3, a * 1.4);
    }
    // A source without columns or rows must still give a readable workbook with the named sheet,
    // not an error.
    TGridExportSource empty;
    TUsedRowsColumnsList used;
    ExportGridToExcel(empty, Folder + "/empty.xlsx", "Empty", used, 2);
    const QJsonObject book = bom_peers::ReadWorkbook(Folder + "/empty.xlsx");
    EXPECT_EQ(book["sheets"].toArray().at(0).toObject()["name"].toString(), "Empty");
    EXPECT_EQ(DetectExcelAutomationProvider(), 2);
}

// The first part feeds data that is no package, an empty array included, and expects the layer's
// own exception type. The second part edits a sheet in memory, saves it to bytes and loads it
// again, so the checks on cells cover both the edits and the round trip.
TEST(WorkbookLayer, APackageThatIsNoWorkbookRaisesNamingIt) {
    const QString folder = testing_support::MakeTempDir();
    struct TCase {
        const char* Name;
        QByteArray Data;
    } cases[] = {
        {"empty", QByteArray()}, {"text", "not a zip"}, {"binary", QByteArray("\xD0\xCF\x11\xE0", 4)}};
    for (const TCase& c : cases)
        EXPECT_THROW(TWorkbook::LoadFromData(c.Data, QString::fromLatin1(c.Name)), EWorkbookError) << c.Name;
    TWorkbook book;
    TWorkbookSheet* sheet = book.AddSheet("S");
    sheet->SetText(1, 1, "a<&>\"\x01");
    sheet->SetNumber(2, 3, 0.1);
    sheet->SetValue(3, 1, "1e3");
    sheet->SetValue(4, 1, " 12");
    // Inserting at row 2 moves the rows below down by one: 0.1 goes from C2 to C3 and "1e3" from
    // A3 to A4. The copy then puts row 1 on row 5, so the last row is 5.
    sheet->InsertRow(2);
    sheet->CopyRow(1, 5);
    const std::unique_ptr<TWorkbook> back = TWorkbook::LoadFromData(book.SaveToData(false), "round");
    const TWorkbookSheet& s = *back->Sheets[0];
    EXPECT_EQ(s.Text(1, 1), "a<&>\"") << "a control character XML cannot carry is left out";
    // An exact comparison of doubles, so the number has to be written with enough digits to read
    // back as the same value.
    EXPECT_EQ(s.Cell(3, 3)->Number, 0.1);
    // SetValue was given the string "1e3"; it turns text that reads as a number into a number
    // cell.
    EXPECT_EQ(s.Cell(4, 1)->Kind, TWorkbookCell::eNumber);
    EXPECT_EQ(s.Cell(5, 1)->Kind, TWorkbookCell::eText) << "blanks make a text";
    EXPECT_EQ(s.Text(5, 1), "a<&>\"");
    EXPECT_EQ(s.LastRow(), 5);
    EXPECT_EQ(s.LastColumn(), 3);
    int32_t row = 0, column = 0;
    EXPECT_TRUE(ParseCellReference("AB12", row, column));
    // Letters count in base 26 with A as 1, so AB is 1 * 26 + 2 = 28.
    EXPECT_EQ(column, 28);
    // Rows count from 1, so row 0 is refused. XFE below is 24 * 676 + 6 * 26 + 5 = 16385, one past
    // the 16384 columns a sheet can have.
    EXPECT_FALSE(ParseCellReference("A0", row, column));
    EXPECT_FALSE(ParseCellReference("XFE1", row, column)) << "past the last column";
    EXPECT_EQ(WorkbookColumnName(28), "AB");
    const QString file = folder + "/round.xlsx";
    book.Save(file);
    // Only this last check needs openpyxl, so it is left out without marking the whole test as
    // skipped.
    if (bom_peers::HasOpenpyxl())
        EXPECT_EQ(Cell(bom_peers::ReadWorkbook(file), 0, "C3")["v"].toDouble(), 0.1);
}

// Sheets named after outputs the user named: each is written under a name spreadsheet
// readers take (openpyxl refuses ":" and "[" in a sheet's name), kept apart from the others,
// its cells where they were.
TEST(WorkbookLayer, SheetsAreWrittenUnderNamesReadersTake) {
    // The order matters. The empty name becomes "Sheet4" because it is the fourth sheet, and
    // "PARTS" gets " (2)" because "Parts" is already there and names are compared without case.
    // Each forbidden character becomes one "_", outer apostrophes are dropped, and the first name
    // shows that length alone does not shorten a name.
    struct TCase {
        const char* Given;
        const char* Written;
    } cases[] = {
        {"Bill of materials: the components grouped into lines-PicProgrammer",
         "Bill of materials_ the components grouped into lines-PicProgrammer"},
        {"a[1]/b\\c?*", "a_1__b_c__"},
        {"'quoted'", "quoted"},
        {"", "Sheet4"},
        {"Parts", "Parts"},
        {"PARTS", "PARTS (2)"},
    };
    TWorkbook book;
    // Each sheet carries its given name in A1, so the last check can tell that the renamed sheet
    // kept its own cell.
    for (const TCase& c : cases)
        book.AddSheet(QString::fromLatin1(c.Given))->SetText(1, 1, QString::fromLatin1(c.Given));
    QStringList expected;
    for (const TCase& c : cases)
        expected << QString::fromLatin1(c.Written);
    // The layer's own reader is tried before the skip below, so this half of the test also runs
    // where openpyxl is absent.
    const std::unique_ptr<TWorkbook> back = TWorkbook::LoadFromData(book.SaveToData(false), "names");
    QStringList written;
    for (const auto& sheet : back->Sheets)
        written << sheet->Name;
    EXPECT_EQ(written.join(u'|').toStdString(), expected.join(u'|').toStdString());
    if (!bom_peers::HasOpenpyxl()) GTEST_SKIP() << "python3 openpyxl is not installed";
    const QString file = testing_support::MakeTempDir() + "/names.xlsx";
    book.Save(file);
    const QJsonObject read = bom_peers::ReadWorkbook(file);
    ASSERT_FALSE(read.contains("error")) << read["error"].toString().toStdString();
    QStringList peer;
    for (const QJsonValue& sheet : read["sheets"].toArray())
        peer << sheet.toObject()["name"].toString();
    EXPECT_EQ(peer, expected);
    EXPECT_EQ(Cell(read, 0, "A1")["v"].toString().toStdString(), cases[0].Given);
}

// Type names match without regard to case, and an unknown or empty name gives 0, the same code as
// "String".
TEST(BomDataFile, TypeNamesAndEntriesReadAsTheFileFormatSays) {
    struct TCase {
        const char* Name;
        uint8_t Code;
    } types[] = {{"String", 0}, {"integer", 1},  {"BOOLEAN", 4}, {"Float", 5}, {"Date", 6},
                 {"Time", 7},   {"DateTime", 8}, {"Money", 0},   {"", 0}};
    for (const TCase& t : types)
        EXPECT_EQ(BomDataTypeOfName(t.Name), t.Code) << t.Name;
    TParams params;
    // Entries with no name, no "=" or an unknown key are passed over, so only A and B count as
    // columns; "field=B" shows that keys ignore case. In the one data line " x " keeps its blanks,
    // while the last value "y  " is trimmed. The closing line end adds no row.
    params.LoadFromText("Field=A~Float|=x|noequals|Other=1|field=B|ReportField=Zeta~1|ReportField=alpha~2|"
                        "ReportField=Alpha~3\r\n x |y  \r\n");
    ASSERT_EQ(params.ColumnFields().size(), 2u);
    EXPECT_EQ(params.ColumnFields()[0].DataType, 5);
    EXPECT_EQ(params.ColumnFields()[1].DataType, 0) << "no type name";
    EXPECT_EQ(params.FindColumnField("b"), 1);
    // Both "alpha" and "Alpha" match; the search returns the one that came first in the text.
    // Sorting puts them ahead of "Zeta", which the text lists first.
    EXPECT_EQ(params.FindReportField("ALPHA")->Value, "2") << "the first of a name";
    EXPECT_EQ(params.ReportFields().front().Name, "alpha") << "sorted by name";
    ASSERT_EQ(params.RowCount(), 1);
    EXPECT_EQ(params.Rows()[0].Value(0), " x ");
    EXPECT_EQ(params.Rows()[0].Value(1), "y");
    // Asking for a value past the end of a row gives an empty text, so a short line needs no
    // special care.
    EXPECT_EQ(params.Rows()[0].Value(7), "");
    // "|" separates values in the file, so inside a value it is written as "[]" and turned back on
    // reading.
    EXPECT_EQ(EncodeBomDataText("a|b"), "a[]b");
    EXPECT_EQ(DecodeBomDataText("a[]b"), "a|b");
}

} // namespace workbook_export_test
