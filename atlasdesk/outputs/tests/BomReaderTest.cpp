// The BOM readers: delimited text, XML grids and ".xls" workbooks written by python3's xlwt,
// read back value for value; the reader chosen by extension, and the natural order.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "atlasdesk/outputs/BomReader.h"
#include "atlasdesk/outputs/BomSheet.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"

namespace bom_reader_test {

using atlasdesk::CreateBomReader;
using atlasdesk::TBomReader;

// "designator/libref/description/group" of every component, in list order.
QString Listing(const TBomReader& Reader) {
    // Empty fields keep their slashes, so "U1/MCU//" stands for a component with neither a
    // description nor a group.
    QStringList rows;
    // The four values go in through one arg() call, which substitutes them in a single pass, so a
    // percent sign inside a description is not taken for a placeholder.
    for (int32_t i = 0; i < Reader.Count(); ++i)
        rows << QStringLiteral("%1/%2/%3/%4")
                    .arg(Reader.Designator(i), Reader.LibRef(i), Reader.Description(i),
                         Reader.GroupDesignator(i));
    return rows.join(u' ');
}

// One input file and the components expected from it. The extension in File picks the reader, so
// it is as much an input as Text.
struct TTextCase {
    const char* Name;
    const char* File;
    const char* Text;
    const char* Listing;
};

// In the first XML grid the cell "D1, D2" becomes two components that share the group D1, the
// first designator of their cell; the row without a designator adds nothing, and the column named
// "bad" leaves the descriptions empty. Delimited text sets no group. Its short row "X,short" ends
// before the designator column and is passed over.
const TTextCase cTextCases[] = {
    {"two quoted designators in one CSV field", "bom.csv",
     "Comment,Designator,LibRef,Description\r\n10k,\"R1,R2\",RES,Resistor\r\n100n,C1,CAP,\"Cap, "
     "\"\"X7R\"\"\"\r\n",
     "R1/RES/Resistor/ R2/RES/Resistor/ C1/CAP/Cap, \"X7R\"/"},
    {"designator as the last column, DesignItemId as the library reference", "bom.CSV",
     "DesignItemId,Description,designator\nRES,Resistor,R10\n\nCAP,,C2 C3\nX,short\n",
     "R10/RES/Resistor/ C2/CAP// C3/CAP//"},
    {"tab-delimited text with a missing description column", "bom.txt", "Designator\tLibRef\nU1\tMCU\n",
     "U1/MCU//"},
    {"no designator column", "bom.csv", "LibRef,Description\nRES,Resistor\n", ""},
    {"an XML grid", "bom.xml",
     "<GRID><COLUMNS><C Caption='Designator' Name='MainGridColumn2'/><C Caption='libref' "
     "Name='MainGridColumn0'/>"
     "<C Caption='Description' Name='bad'/></COLUMNS><ROWS><R MainGridColumn2='D1, D2' "
     "MainGridColumn0='DIODE'/>"
     "<R MainGridColumn0='none'/><R MainGridColumn2='D3'/></ROWS></GRID>",
     "D1/DIODE//D1 D2/DIODE//D1 D3///D3"},
    {"an XML grid with an upper-case extension", "BOM.XML",
     "<GRID><COLUMNS><C Caption='Designator' Name='1'/></COLUMNS><ROWS><R "
     "MainGridColumn1='Q1'/></ROWS></GRID>",
     "Q1///Q1"},
};

TEST(BomReader, DelimitedTextAndXmlGridsAsATable) {
    for (const TTextCase& c : cTextCases) {
        const QString path =
            testing_support::WriteFile(testing_support::MakeTempDir() + u'/' + QLatin1String(c.File), c.Text);
        const std::unique_ptr<TBomReader> reader = CreateBomReader(path, QString());
        // The factory can return null, as it does for ".ods", so the test stops here before the
        // pointer is used.
        ASSERT_TRUE(reader) << c.Name;
        // Holds for the case without a designator column too: delimited text lacking that column
        // still counts as read.
        EXPECT_TRUE(reader->Read()) << c.Name;
        // Delimited text is expected in file order, R10 before C2, while the workbook test below
        // expects a sorted list.
        EXPECT_EQ(Listing(*reader), QString::fromUtf8(c.Listing)) << c.Name;
        // These formats have no sheet picture, so their components carry a default rectangle.
        for (int32_t i = 0; i < reader->Count(); ++i)
            EXPECT_EQ(reader->CellRect(i), TRect{}) << c.Name;
    }
}

TEST(BomReader, UnreadableFilesAndOtherFormats) {
    const QString folder = testing_support::MakeTempDir();
    // The extension alone decides the reader, so one is created even for a file that does not
    // exist; the failure shows only in Read().
    for (const char* name : {"missing.csv", "missing.xml", "missing.xls"}) {
        const std::unique_ptr<TBomReader> reader =
            CreateBomReader(folder + u'/' + QLatin1String(name), QString());
        ASSERT_TRUE(reader) << name;
        EXPECT_FALSE(reader->Read()) << name;
        EXPECT_EQ(reader->Count(), 0);
    }
    // Well-formed XML, but without a COLUMNS element the grid is refused, unlike a CSV that merely
    // lacks the designator column.
    const QString noColumns =
        testing_support::WriteFile(folder + QStringLiteral("/grid.xml"), "<GRID><ROWS/></GRID>");
    EXPECT_FALSE(CreateBomReader(noColumns, QString())->Read());
    const QString garbage =
        testing_support::WriteFile(folder + QStringLiteral("/garbage.xls"), "not a workbook");
    EXPECT_FALSE(CreateBomReader(garbage, QString())->Read());

    // Must be in place before the next call, which reports the unsupported extension in a message
    // box and returns no reader.
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(CreateBomReader(folder + QStringLiteral("/bom.ods"), QString()));
    // Stops the test before Asked[0] is read from an empty list.
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "Cannot process BOM in ODS Format\rChoose XLS, CSV or TXT.");
    EXPECT_EQ(answers.Asked[0].Kind, mtError);
}

// A workbook whose string records overrun the spreadsheet library's buffers: read in a child
// process, it costs the reader only an error.
TEST(BomReader, AHostileWorkbookIsRefusedWithoutHarm) {
    // Found relative to this source file, three folders up from the tests, so the test needs the
    // source tree at the path it was compiled from.
    QFile crafted(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                  QStringLiteral("/../../../fuzz/bomreader/corpus/regression-xls-string-overrun"));
    ASSERT_TRUE(crafted.open(QIODevice::ReadOnly));
    const QString path = testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/hostile.xls"),
                                                    crafted.readAll().mid(1)); // less the fuzzer's format byte
    // The sheet is loaded directly first, because its message and row count after a failed load
    // are checked here as well as the reader's plain false.
    atlasdesk::TBomSheet sheet;
    EXPECT_FALSE(sheet.Load(path));
    EXPECT_EQ(sheet.Problem(), path + QStringLiteral(" is no spreadsheet that can be read"));
    EXPECT_EQ(sheet.LastRow(), 0);
    const std::unique_ptr<TBomReader> reader = CreateBomReader(path, QString());
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->Read());
    EXPECT_EQ(reader->Count(), 0);
}

TEST(BomReader, SortPutsR2BeforeR10) {
    // The base class is filled by hand, so the order is tested without any file.
    TBomReader reader{QString(), QString()};
    for (const char* designator : {"R10", "c1", "R2", "C10", "R02", "r1", ""})
        reader.AddComponent(QLatin1String(designator), QString(), QString(), TRect{}, QString());
    // Case is ignored and digits compare as a number: c1 comes before C10, and R2 before R10
    // although "1" sorts before "2" as text. R2 and R02 have equal numbers and come out in the
    // order they went in.
    reader.Sort();
    EXPECT_EQ(Listing(reader), "c1/// C10/// r1/// R2/// R02/// R10///");
}

// Writes the rows into an ".xls" workbook with python3's xlwt; false when xlwt is missing.
bool WriteWorkbook(const QString& Path, const QString& RowsAsPython) {
    // The rows are pasted in as Python source, so they must be a valid list literal; None leaves a
    // cell unwritten. The path travels as sys.argv[1] and needs no Python quoting.
    const QString script = QStringLiteral("import sys, xlwt\n"
                                          "book = xlwt.Workbook(encoding='utf-8')\n"
                                          "sheet = book.add_sheet('BOM')\n"
                                          "for r, row in enumerate(%1):\n"
                                          "    for c, value in enumerate(row):\n"
                                          "        if value is not None: sheet.write(r, c, value)\n"
                                          "book.save(sys.argv[1])\n")
                               .arg(RowsAsPython);
    // The system's interpreter, which the distribution's xlwt package serves.
    QString interpreter =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // Falls back to whichever python3 the PATH offers.
    if (interpreter.isEmpty()) interpreter = QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, {QStringLiteral("-c"), script, Path});
    python.waitForFinished(30000);
    // An uncaught Python exception, such as a failed import of xlwt, ends with a nonzero exit code
    // and so gives false.
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

TEST(BomReader, SpreadsheetsWrittenByXlwtAreReadValueForValue) {
    const QString folder = testing_support::MakeTempDir();
    const QString bom = folder + QStringLiteral("/bom.xls");
    // The designator is the last used column; reading stops at the first empty designator.
    ASSERT_TRUE(WriteWorkbook(bom, QStringLiteral("[['LibRef', 'Description', 'Count', 'Designator'],"
                                                  " ['RES', 'Résistance 10k', 2, 'R10, R2'],"
                                                  " ['CAP', 'Condensateur', 1.5, 'C1'],"
                                                  " ['X', 'after the gap', 1, None],"
                                                  " ['LED', 'never read', 1, 'D1']]")))
        << "python3 xlwt";
    const std::unique_ptr<TBomReader> reader = CreateBomReader(bom, QString());
    ASSERT_TRUE(reader && reader->Read());
    // "R10, R2" yields two components of group R10, the first name in the cell, although sorting
    // then puts R2 ahead of R10.
    EXPECT_EQ(Listing(*reader),
              "C1/CAP/Condensateur/C1 R2/RES/Résistance 10k/R10 R10/RES/Résistance 10k/R10");
    ASSERT_EQ(reader->Count(), 3);
    // The designator cells on the sheet's picture: one column wide, rows one below the other.
    const TRect c1 = reader->CellRect(0), r2 = reader->CellRect(1), r10 = reader->CellRect(2);
    // R2 and R10 come from one cell and so share its rectangle. Indices follow the sorted list: 0
    // is C1, from the row below.
    EXPECT_EQ(r2, r10);
    EXPECT_EQ(r2.Bottom, c1.Top);
    EXPECT_EQ(r2.Right, reader->PictureWidth()) << "the last column ends at the picture's edge";
    // Three columns lie to the left of the designators and the heading row above them, so neither
    // edge is at zero.
    EXPECT_GT(r2.Left, 0);
    EXPECT_GT(r2.Top, 0);
    EXPECT_GT(reader->SheetWidth(), 0);
    // The cast keeps the quotient fractional. The picture is 0.096 of the sheet's width: 960 for a
    // sheet 10000 wide, give or take 10.
    EXPECT_NEAR(double(reader->PictureWidth()) / reader->SheetWidth(), 96.0 / 1000.0, 0.001);

    // A template names the columns with "Column=..." markers; the data starts below them.
    const QString withTitle = folder + QStringLiteral("/titled.xls");
    const QString layout = folder + QStringLiteral("/template.xls");
    ASSERT_TRUE(
        WriteWorkbook(withTitle, QStringLiteral("[['Bill of Materials'], [], ['Part', 'Refs', 'What'],"
                                                " ['RES', 'R1 R3', 'Resistor'], ['CAP', 'C5', 'Cap']]")));
    // The markers stand in the third row, so data starts in the fourth, and the workbook's own
    // headings "Part", "Refs" and "What" need not match anything. The marker in the template's
    // fourth row does not move the start: the RES row there is still read.
    ASSERT_TRUE(WriteWorkbook(layout, QStringLiteral("[['title'], [], ['Column=LibRef', 'Column=Designator',"
                                                     " 'Column=Description'], ['Column=Ignored']]")));
    const std::unique_ptr<TBomReader> templated = CreateBomReader(withTitle, layout);
    ASSERT_TRUE(templated && templated->Read());
    EXPECT_EQ(Listing(*templated), "C5/CAP/Cap/C5 R1/RES/Resistor/R1 R3/RES/Resistor/R1");
}

} // namespace bom_reader_test
