// The report writer: the cursor's checks as a table, the XML read back by xmllint against the
// vocabulary's DTD, the default stylesheet's HTML read by python3's html.parser, a CSV
// stylesheet's extension and encoding, a stylesheet that tries to write a file, the output
// options' preference keys, and the data type names.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "rtl/options/OptionsManager.h"
#include "rtl/output/RT_Report.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"

namespace report_test {

// One misplaced call: Before brings a fresh report to its starting position, Call makes the single
// call that must throw, and CurrentAfter names the node that must still be current after the
// throw.
struct TMisplaced {
    const char* Name;
    std::function<void(TBaseReport&)> Before;
    std::function<void(TBaseReport&)> Call;
    const char* Message;
    const char* CurrentAfter;
};

// Each CurrentAfter is also the position that Before leaves behind, which is how the table states
// that a refused call moves nothing. The header row with an empty column list expects "report":
// WriteTableHeader then leaves no table open, so the EndTable that follows has nothing to close.
const TMisplaced cMisplaced[] = {
    {"EndRow with a cell open",
     [](TBaseReport& R) {
         // Three nested starts make the cell the current node, so EndRow comes one level too
         // early; the cell would have to be closed first.
         R.StartTable(QStringLiteral("t"), 0);
         R.StartRow();
         R.StartCell();
     },
     [](TBaseReport& R) { R.EndRow(); }, "Improperly placed EndRow", "cell"},
    {"StartSection in a section", [](TBaseReport& R) { R.StartSection(QStringLiteral("one")); },
     [](TBaseReport& R) { R.StartSection(QStringLiteral("two")); }, "Improperly placed StartSection",
     "section"},
    {"EndTable after an empty header list",
     [](TBaseReport& R) { R.WriteTableHeader(QStringLiteral("t"), {}, 0); },
     [](TBaseReport& R) { R.EndTable(); }, "Improperly placed EndTable", "report"},
    {"WriteCell outside a row", [](TBaseReport& R) { R.StartTable(QStringLiteral("t"), 0); },
     [](TBaseReport& R) { R.WriteCell(QStringLiteral("x")); }, "Improperly placed WriteCell", "table"},
    {"EndReport in a table", [](TBaseReport& R) { R.StartTable(QStringLiteral("t"), 0); },
     [](TBaseReport& R) { R.EndReport(); }, "Improperly placed EndReport", "table"},
    {"EndSection at the root", [](TBaseReport&) {}, [](TBaseReport& R) { R.EndSection(); },
     "Improperly placed EndSection", "report"},
    {"EndCallBackText in a cell",
     [](TBaseReport& R) {
         // The same nesting as in the first row, but here the cell holds no open callback text for
         // the call to close.
         R.StartTable(QStringLiteral("t"), 0);
         R.StartRow();
         R.StartCell();
     },
     [](TBaseReport& R) { R.EndCallBackText(); }, "Improperly placed EndCallBackText", "cell"},
};

TEST(Report, MisplacedCallsRaiseTheirMessageAndLeaveTheCursor) {
    for (const TMisplaced& c : cMisplaced) {
        // A new report for each row keeps the nodes that one case leaves open from shifting the
        // starting position of the next.
        TGeneralReport report(QStringLiteral("T"), QString());
        c.Before(report);
        try {
            c.Call(report);
            // ADD_FAILURE does not return, so the remaining rows still run. An exception of
            // another type is not caught here and ends the test at this row.
            ADD_FAILURE() << c.Name << ": no exception";
        } catch (const EGeneralReportException& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.Message)) << c.Name;
        }
        // This check stands after the try block, so it runs whether or not the call threw.
        EXPECT_EQ(report.CurrentNodeName(), QLatin1String(c.CurrentAfter)) << c.Name;
    }
}

// The children of the report's last "cell" element, as "name:text" items.
QString CellChildren(const QByteArray& Xml) {
    // The search is for the bare tag, so a cell written with an html_style attribute would not be
    // found. Callers must write their cell without a style.
    const int cell = Xml.lastIndexOf("<cell>");
    // The 6 is the length of "<cell>". With the tag at 10 and "</cell>" at 30, the slice starts at
    // 16 and takes 14 bytes.
    const QByteArray inner = Xml.mid(cell + 6, Xml.indexOf("</cell>", cell) - cell - 6);
    QString out = QString::fromUtf8(inner).simplified();
    // simplified() turns line ends and indentation into single blanks and this removes them, so
    // the layout of the XML does not matter. Blanks inside the text go too, and an expected string
    // has to be stripped the same way.
    out.remove(u' ');
    return out;
}

// Each carriage return ends one text element and adds a linebreak. An empty piece in the middle
// writes nothing, so "a\r\rb" has one linebreak and not two, while an empty piece at the end still
// gives an empty text element, as "a\r" shows.
TEST(Report, MultiLineTextSplitsAtCarriageReturns) {
    const struct {
        const char* Text;
        const char* Xml;
    } cases[] = {
        {"a\rb\rc", "<text>a</text><linebreak/><text>b</text><linebreak/><text>c</text>"},
        {"a\r\rb", "<text>a</text><linebreak/><text>b</text>"},
        {"a\r\nb", "<text>a</text><linebreak/><text>\nb</text>"},
        {"a\r", "<text>a</text><linebreak/><text/>"},
    };
    for (const auto& c : cases) {
        TGeneralReport report(QStringLiteral("T"), QString());
        report.StartTable(QStringLiteral("t"), 0);
        report.StartRow();
        report.StartCell();
        // The cell is opened by hand because the pieces and linebreaks must land inside it as its
        // children.
        report.WriteText(QString::fromLatin1(c.Text), true);
        report.EndCell();
        QString expected = QString::fromLatin1(c.Xml);
        expected.remove(u' ');
        QString got = CellChildren(report.XmlText());
        // XML serializers write a carriage return in text as this character reference. Dropping it
        // limits the comparison to elements and visible text.
        got.replace(QStringLiteral("&#13;"), QString());
        // Both sides have lost their white space by now, the line feed of the third case included,
        // so tags and visible characters are what is compared.
        EXPECT_EQ(got, expected.simplified().remove(u' ')) << c.Text;
    }
}

QString RunTool(const QString& Program, const QStringList& Arguments, int* ExitCode = nullptr) {
    QProcess process;
    // Error output is merged into the returned text, so a failing assertion can print what the
    // tool complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Program, Arguments);
    process.waitForFinished(60000);
    // A crashed process is reported as -1, so it cannot pass for the exit code 0 that the callers
    // expect. Callers who do not need the code leave the pointer null.
    if (ExitCode) *ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// The report vocabulary as a DTD, written apart from the writer.
const char cReportDtd[] =
    R"x(<!ELEMENT report (title, resource_path, date?, time?, filename?, (section|table|contents|text|file|linebreak|callback|units)*, elapsed_time?)>
<!ELEMENT title (#PCDATA)>
<!ELEMENT resource_path (#PCDATA)>
<!ELEMENT date (#PCDATA)>
<!ELEMENT time (#PCDATA)>
<!ELEMENT filename (file)>
<!ELEMENT file (#PCDATA)>
<!ATTLIST file filename CDATA #REQUIRED>
<!ELEMENT section (title, (table|contents|text|file|linebreak|callback)*)>
<!ELEMENT contents EMPTY>
<!ELEMENT units EMPTY>
<!ELEMENT table (title, columns?, row*)>
<!ATTLIST table suppress_title (true) #IMPLIED numeric_totals (true) #IMPLIED>
<!ELEMENT columns (column*)>
<!ATTLIST columns use (title) #IMPLIED>
<!ELEMENT column (text)*>
<!ATTLIST column data_type (number) #IMPLIED>
<!ELEMENT row (cell*)>
<!ATTLIST row html_style CDATA #IMPLIED>
<!ELEMENT cell (#PCDATA|text|linebreak|file|callback)*>
<!ATTLIST cell html_style CDATA #IMPLIED>
<!ELEMENT text (#PCDATA)>
<!ELEMENT linebreak EMPTY>
<!ELEMENT callback (#PCDATA|text|linebreak)*>
<!ATTLIST callback viewname CDATA #IMPLIED document CDATA #IMPLIED process CDATA #IMPLIED parameters CDATA #IMPLIED>
<!ELEMENT elapsed_time (#PCDATA)>
)x";

// A report of every kind of element, with non-Latin text and markup characters in it.
void WriteSample(TBaseReport& Report, int Rows) {
    // The order of the calls follows the nesting the cursor enforces and the order the DTD
    // demands: header first, then the contents mark, then one section holding the table and the
    // link.
    Report.WriteHeader();
    Report.WriteContents();
    Report.StartSection(QStringLiteral("Parts"));
    Report.WriteTableHeader(QStringLiteral("Parts list"),
                            {{QStringLiteral("Designator"), 0}, {QStringLiteral("Count"), 1}},
                            cReportTable_UseTitle | cReportTable_NumericTotals);
    // Counting starts at 1, so the row number doubles as the value of the Count cell. With Rows =
    // 0 the table would have no row, which the DTD also allows.
    for (int i = 1; i <= Rows; ++i) {
        Report.StartRow(QStringLiteral("color:black"));
        // The first cell is opened and closed by hand because a callback has to be nested in it;
        // the second needs only plain text, so WriteCell does it in one call.
        Report.StartCell(QStringLiteral("width:50%"));
        Report.StartCallBackText(QStringLiteral("Atlasdesk:Jump"), QStringLiteral("Object=R%1").arg(i));
        // For i = 2 this gives "R2 <Ω & ü>". The angle brackets and the ampersand must be escaped
        // in XML and come back unescaped from a reader; the tests below look at both forms.
        Report.WriteText(QStringLiteral("R%1 <Ω & ü>").arg(i));
        Report.EndCallBackText();
        Report.EndCell();
        Report.WriteCell(QString::number(i), QStringLiteral("width:50%"));
        Report.EndRow();
    }
    // The table is closed before the link is written, as the DTD allows a file element in a
    // section but not directly in a table. The section and the report are then closed from the
    // inside out.
    Report.EndTable();
    Report.WriteFileLink(QStringLiteral("the list"), QStringLiteral("/parts/list.txt"));
    Report.EndSection();
    Report.EndReport();
}

TEST(Report, SavedXmlIsValidAgainstTheVocabulary) {
    const QString folder = testing_support::MakeTempDir();
    // The name ends in .html, yet SaveXML is expected to write next to it with the extension
    // replaced by .xml.
    TGeneralReport report(QStringLiteral("Parts"), folder + QStringLiteral("/Parts.html"));
    WriteSample(report, 3);
    const QString xml = report.SaveXML();
    EXPECT_EQ(xml, folder + QStringLiteral("/Parts.xml"));
    const QString dtd = testing_support::WriteFile(folder + QStringLiteral("/report.dtd"), cReportDtd);
    int code = -1;
    // xmllint checks the file against the separate DTD and returns a nonzero code if it does not
    // conform. The --noout option keeps the document itself out of the output, which leaves just
    // the messages for the assertion.
    const QString out = RunTool(QStringLiteral("xmllint"),
                                {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd, xml}, &code);
    EXPECT_EQ(code, 0) << out.toStdString();
    const QString text = QString::fromUtf8(testing_support::ReadFile(xml));
    // The file is searched as raw text, since a parser would resolve the entities and hide whether
    // they were written.
    EXPECT_TRUE(text.contains(QStringLiteral("R2 &lt;Ω &amp; ü&gt;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<filename>")));
    // This depends on the attribute order: process must come directly before parameters.
    EXPECT_TRUE(text.contains(QStringLiteral("process=\"Atlasdesk:Jump\" parameters=\"Object=R1\"")));
}

// Counts the rows of the HTML's table body and collects the cells' texts.
const char cHtmlReader[] = R"x(
import sys
from html.parser import HTMLParser
class R(HTMLParser):
    def __init__(self):
        super().__init__(); self.rows = 0; self.body = False; self.cell = None; self.cells = []
    def handle_starttag(self, tag, attrs):
        if tag == 'tbody': self.body = True
        if tag == 'tr' and self.body: self.rows += 1
        if tag == 'td': self.cell = ''
    def handle_endtag(self, tag):
        if tag == 'tbody': self.body = False
        if tag == 'td': self.cells.append(self.cell.strip()); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
r = R()
r.feed(open(sys.argv[1], encoding='utf-8').read())
print(r.rows)
print('|'.join(r.cells[:4]))
)x";

TEST(Report, TheDefaultStylesheetWritesOneHtmlRowPerReportRow) {
    const QString folder = testing_support::MakeTempDir();
    // Stops here if the stylesheet is not installed, so that a missing file is not mistaken for a
    // wrong transformation.
    ASSERT_TRUE(QFile::exists(DefaultReportXSLFileName())) << DefaultReportXSLFileName().toStdString();
    // The report has no file name of its own; the target comes from the TransformToFile call,
    // which adds .html to a path without an extension.
    TGeneralReport report(QStringLiteral("Parts"), QString());
    WriteSample(report, 7);
    const QString html =
        report.TransformToFile(folder + QStringLiteral("/Parts"), DefaultReportXSLFileName());
    EXPECT_EQ(html, folder + QStringLiteral("/Parts.html"));
    const QString script = testing_support::WriteFile(folder + QStringLiteral("/read.py"), cHtmlReader);
    int code = -1;
    // The script prints the row count on the first line and the first four cell texts on the
    // second, so the split yields those two and a final empty item.
    const QStringList out = RunTool(QStringLiteral("python3"), {script, html}, &code).split(u'\n');
    ASSERT_EQ(code, 0) << out.join(u'\n').toStdString();
    // value() returns an empty string for a line that is not there, so short output fails the
    // comparison instead of running past the list. Rows outside tbody, such as column headings,
    // are not counted.
    EXPECT_EQ(out.value(0), "7");
    // The parser resolves entities, so the markup characters appear as plain text. Four cells are
    // two rows of two columns.
    EXPECT_EQ(out.value(1), QStringLiteral("R1 <Ω & ü>|1|R2 <Ω & ü>|2"));
}

TEST(Report, AStylesheetsFileExtensionAndEncodingAreKept) {
    const QString folder = testing_support::MakeTempDir();
    // The stylesheet declares file_extension twice, and the expected file name shows that the
    // first value, csv, is the one used. Its template joins the cells of a row with commas and
    // ends each row with a line feed.
    const QString xsl =
        testing_support::WriteFile(folder + QStringLiteral("/csv.xsl"), R"x(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:param name="file_extension">csv</xsl:param>
  <xsl:param name="file_extension">txt</xsl:param>
  <xsl:template match="/"><xsl:for-each select="//row"><xsl:for-each select="cell"><xsl:value-of select="."/><xsl:if test="position() != last()">,</xsl:if></xsl:for-each><xsl:text>&#10;</xsl:text></xsl:for-each></xsl:template>
</xsl:stylesheet>)x");
    TGeneralReport report(QStringLiteral("Parts"), QString());
    WriteSample(report, 2);
    // The .html of the target path is replaced, not extended, by the stylesheet's extension.
    const QString result = report.TransformToFile(folder + QStringLiteral("/Parts.html"), xsl);
    EXPECT_EQ(result, folder + QStringLiteral("/Parts.csv"));
    // With the text output method the angle brackets and the ampersand are written unescaped, so
    // the file holds the same characters as the cells.
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(result)),
              QStringLiteral("R1 <Ω & ü>,1\nR2 <Ω & ü>,2\n"));
}

TEST(Report, StylesheetFailuresAreShownAndNothingIsWritten) {
    const QString folder = testing_support::MakeTempDir();
    const QString planted = folder + QStringLiteral("/planted.txt");
    // The stylesheet tries to create the planted file through the exsl:document extension element;
    // arg() puts the full path in place of %1.
    const QString writer = testing_support::WriteFile(folder + QStringLiteral("/writer.xsl"),
                                                      QStringLiteral(R"x(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:exsl="http://exslt.org/common" extension-element-prefixes="exsl">
  <xsl:template match="/"><exsl:document href="%1" method="text">planted</exsl:document>done</xsl:template>
</xsl:stylesheet>)x")
                                                          .arg(planted)
                                                          .toUtf8());
    // An unclosed tag is not well-formed XML, so this stylesheet already fails when it is parsed.
    const QString broken =
        testing_support::WriteFile(folder + QStringLiteral("/broken.xsl"), "<xsl:stylesheet");
    TGeneralReport report(QStringLiteral("Parts"), folder + QStringLiteral("/Parts.html"));
    WriteSample(report, 1);
    {
        // The block ends the life of this recorder, so each later one starts with an empty list
        // and counts its own dialogs.
        testing_support::DialogAnswers answers(mrOk);
        // A missing stylesheet shows one message and returns an empty name, while the two failures
        // below show a message and throw as well.
        EXPECT_TRUE(
            report.TransformToFile(folder + QStringLiteral("/Parts"), folder + QStringLiteral("/none.xsl"))
                .isEmpty());
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, folder + QStringLiteral("/none.xsl does not exist"));
    }
    for (const QString& xsl : {writer, broken}) {
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_THROW(report.TransformToFile(folder + QStringLiteral("/Parts"), xsl), EGeneralReportException);
        ASSERT_EQ(answers.Asked.size(), 1u) << xsl.toStdString();
        // Just the start of the message is compared, because the details after the blank line come
        // from the XSLT library.
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QStringLiteral("Error using ") + xsl +
                                                    QStringLiteral("\r\n\r\n")))
            << answers.Asked[0].Msg.toStdString();
    }
    // Checked after both stylesheets have run, so neither the planted file nor a partial result
    // under the target name may be left behind.
    EXPECT_FALSE(QFile::exists(planted)) << "a stylesheet may not write files";
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Parts.html")));

    // Shown, a missing stylesheet opens nothing: without a client nothing could be, and the
    // result is empty.
    const InterfacePtr<IReportOutputOptions> options = NewReportOutputOptions();
    options->SetReportName(QStringLiteral("Parts"));
    const InterfacePtr<IReportOutputTransformation> html = options->AddTransformation();
    html->SetXSLTFilename(folder + QStringLiteral("/none.xsl"));
    html->SetShow(true);
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_TRUE(report.Generate(folder + QStringLiteral("/Board.SchDoc"), options.Get()).isEmpty());
    EXPECT_EQ(answers.Asked.size(), 1u);
}

TEST(Report, OutputOptionsKeepTheirKeysWithoutBlanks) {
    const InterfacePtr<IReportOutputOptions> options = NewReportOutputOptions();
    // The blank in this name is dropped in the preference keys, which take the form
    // FootprintComparison_HTML_Show. GetReportName still returns it with the blank.
    options->SetReportName(QStringLiteral("Footprint Comparison"));
    const InterfacePtr<IReportOutputTransformation> html = options->AddTransformation();
    EXPECT_TRUE(html->GetGenerate());
    EXPECT_FALSE(html->GetShow());
    EXPECT_EQ(html->GetReportName(), "Footprint Comparison");
    html->SetName(QStringLiteral("HTML"));
    html->SetShow(true);
    // The blank here belongs to a value, and values are stored unchanged.
    html->SetXSLTFilename(QStringLiteral("/t/a b.xsl"));
    const QString key = QStringLiteral("\\Software\\Test\\ReportOptionsCase");
    {
        // The writer is released at the end of the block, before the reader opens the same key.
        InterfacePtr<IOptionsWriter> writer(new TRegistryWriter(key));
        options->SaveToOptions(writer.Get());
    }
    const InterfacePtr<IOptionsReader> reader(new TRegistryReader(key));
    // The fallbacks, an empty string here and false below, differ from the stored values, so a
    // missing key cannot pass.
    EXPECT_EQ(reader->ReadString(QStringLiteral("ReportOptions"),
                                 QStringLiteral("FootprintComparison_HTML_XSLTFilename"), QString()),
              "/t/a b.xsl");
    EXPECT_TRUE(reader->ReadBoolean(QStringLiteral("ReportOptions"),
                                    QStringLiteral("FootprintComparison_HTML_Show"), false));
    // Both settings are changed away from what was saved, so the checks after the load can succeed
    // only if the values were read back.
    html->SetShow(false);
    html->SetXSLTFilename(QString());
    options->LoadFromOptions(reader.Get());
    EXPECT_TRUE(html->GetShow());
    EXPECT_EQ(html->GetXSLTFilename(), "/t/a b.xsl");
    // Loading fills the existing transformation and does not add a second one.
    EXPECT_EQ(options->GetTransformationCount(), 1);
    options->ClearTransformations();
    EXPECT_EQ(options->GetTransformationCount(), 0);
}

// Codes 1 to 3 share the name Integer, and 0, 9 and 10 share String. Code 11 and the negative code
// give an empty name.
TEST(Report, DataTypeNames) {
    const char* const names[] = {"String", "Integer", "Integer",  "Integer", "Boolean", "Float",
                                 "Date",   "Time",    "DateTime", "String",  "String",  ""};
    for (int code = 0; code < 12; ++code)
        EXPECT_EQ(ReportDataTypeName(code), QLatin1String(names[code])) << code;
    EXPECT_EQ(ReportDataTypeName(-1), "");
}

} // namespace report_test
