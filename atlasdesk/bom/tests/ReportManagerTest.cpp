// The Report Manager over a compiled test project, without showing it: its settings in the
// output configuration's parameters, the layout kept across rebuilds, the silent file's
// name, and every export format read back by a peer (python3 csv and html.parser, xmllint
// and xsltproc, openpyxl, pdftotext).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "atlasdesk/bom/Form_ComponentList.h"
#include "atlasdesk/bom/tests/BomPeerSupport.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "platform/SettingsRoot.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/tests/StatusBarRecorder.h"
#include "rtl/util/Rt_Param.h"
#include "testing/FakeSchEditor.h"
#include "testing/ProjectCompileDesign.h"
#include "testing/Screenshot.h"

namespace report_manager_test {

using namespace atlasdesk;

// Compiles a four-part board and drives the Report Manager form against it, judging the result by
// stored parameters, the grid and the exported files. Part builds the JSON of one component, and
// the fixture writes four of them as a sheet, compiles the project and adds an output
// configuration. Tests seed that configuration with Set before Form creates a form that reads it,
// and look at it with Get after SaveSettings. Forms of one test share the configuration, so what
// one saves the next opens with. Exports are mostly read by outside programs, and checks whose
// program is not installed are skipped.
QString Part(const char* Designator, const char* Comment, const char* Footprint, const char* Description,
             int X) {
    // The first arg call fills %1 to %4 in one pass; the second puts X into %5, the lowest marker
    // left. Values land in JSON unescaped, so a quote inside a description has to arrive already
    // escaped.
    return QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "U%1",
        "at": [%5, 0], "bounds": [%5, 0, %5, 0], "comment": "%2", "description": "%4",
        "models": [{"name": "%3", "type": "PCBLIB", "current": true}]})j")
        .arg(QLatin1String(Designator), QLatin1String(Comment), QLatin1String(Footprint),
             QLatin1String(Description))
        .arg(X);
}

class ReportManager : public project_testing::ProjectTest {
protected:
    ReportManager() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        const QString folder = Folder + QStringLiteral("/board");
        QDir().mkpath(folder);
        // R1 and R2 differ only in designator and position, so grouping by comment or footprint
        // gives three lines for four parts. C1's description holds a comma and a bar and U1's
        // holds quotes, the characters that separate or enclose cells in the exports. The three
        // backslashes and quote in the source become \" in the JSON, which decodes to a plain
        // quote.
        compile_design::WriteText(folder + QStringLiteral("/Top.SchDoc"),
                                  compile_design::Sheet({
                                      Part("R1", "10K", "0603", "Resistor", 0),
                                      Part("R2", "10K", "0603", "Resistor", 100),
                                      Part("C1", "1u", "0805", "Cap, X7R|16V", 200),
                                      Part("U1", "MCU", "QFP48", "Micro \\\"A\\\"", 300),
                                  }));
        const QString project = folder + QStringLiteral("/Board.PrjPcb");
        compile_design::WriteText(
            project, QStringLiteral("[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n"));
        Project = Load(project);
        // A constructor cannot use the fatal ASSERT macros, so a failed compile is recorded here
        // and the test body still runs.
        EXPECT_TRUE(Project->CompileAndReport());
        Project->SetOutputPath(Folder + QStringLiteral("/Out"));
        Group = std::make_unique<TOutputGroup>(Project.get());
        Definition.Name = QStringLiteral("Bill of Materials");
        // The group takes the configuration over, and Output is the plain pointer it returns,
        // usable only while Group lives.
        Output = Group->AddOutputConfiguration(std::make_unique<TOutputConfiguration>(
            Group.get(), 0, &Definition, QStringLiteral("Bill of Materials")));
    }
    ~ReportManager() override {
        // The group was built on the project's raw pointer, so it goes first. The violations are
        // cleared next, while the project still exists.
        Group.reset();
        if (Project) Project->ViolationManager()->ClearViolations();
    }
    // A new form reads the parameters as they stand at this moment, so Set must come before it.
    // Initialise has to run before the form is used.
    std::unique_ptr<TReportComponentsSetup_Form> Form() {
        auto form = std::make_unique<TReportComponentsSetup_Form>(Project.get(), false, false, nullptr,
                                                                  nullptr, Output);
        form->Initialise();
        return form;
    }
    // An existing parameter is changed in place and a missing one is added, so setting a name
    // twice does not store it twice.
    void Set(const char* Name, const QString& Value) {
        if (atlasdesk::TParameter* p = Output->FindParameter(QLatin1String(Name)))
            p->Value = Value;
        else
            Output->AddParameter(QLatin1String(Name), Value);
    }
    // "<missing>" tells an absent parameter from one stored with empty text, which the checks for
    // an empty Filter depend on.
    QString Get(const char* Name) {
        atlasdesk::TParameter* p = Output->FindParameter(QLatin1String(Name));
        return p ? p->Value : QStringLiteral("<missing>");
    }
    // The General parameter packs many settings as Name=Value parts joined by bars. This takes one
    // out: "BatchMode" gives "5" from "TemplateFilename=|BatchMode=5|".
    QString General(const char* Name) {
        QString value;
        GetState_ParameterFromString(Get("General"), QLatin1String(Name), value);
        return value;
    }
    static QStringList Visible(TReportComponentsSetup_Form& Form) {
        QStringList names;
        for (const TBomGridColumn* column : Form.Grid()->VisibleColumns())
            names << column->Caption;
        return names;
    }

    // Members are destroyed in reverse order, so the group goes before the project and the
    // definition whose addresses it was given. Keep the declarations in this order.
    TPredefinedOutput Definition;
    std::unique_ptr<TProject> Project;
    std::unique_ptr<TOutputGroup> Group;
    TOutputConfiguration* Output = nullptr;
};

TEST_F(ReportManager, StoredSettingsAndTheirDefaultsOpenAsTheyShould) {
    {
        auto form = Form();
        EXPECT_EQ(form->SelectedFormat(), 5);
        EXPECT_EQ(form->findChild<QComboBox*>("ComboBox_Currency")->currentText(), "<none>");
        // The expected captions are collected in the grid's own column order, since the defaults
        // are listed in another order and one of them may have no column. The minimum of five
        // keeps the comparison from passing on a nearly empty list.
        QStringList expected;
        const QStringList defaults{"Comment", "Designator", "LibRef", "Description", "Footprint", "Quantity"};
        for (const TBomGridColumn& column : form->Grid()->Columns)
            if (defaults.contains(column.Caption)) expected << column.Caption;
        EXPECT_GE(expected.size(), 5);
        EXPECT_EQ(Visible(*form).join(','), expected.join(',')) << "the default columns that exist";
        EXPECT_TRUE(form->Caption().startsWith("Bill of Materials For Project [Board.PrjPcb]"))
            << form->Caption().toStdString();
        form->SaveSettings();
    }
    // Empty text, not "<missing>": saving does write the parameter even when there is no filter.
    EXPECT_EQ(Get("Filter"), "") << "an empty filter keeps no text";
    EXPECT_EQ(General("BatchMode"), "5");
    EXPECT_EQ(General("SupplierCurrency"), "<none>");
    // Only the beginning is compared because more settings follow BatchMode. The order of the
    // parts counts as well as their values.
    EXPECT_TRUE(
        Get("General").startsWith("OpenExported=False|AddToProject=False|ForceFit=False|NotFitted=False|"
                                  "Database=False|IncludePCBData=False|ShowExportOptions=True|"
                                  "TemplateFilename=|BatchMode=5|"))
        << Get("General").toStdString();

    // Filter is stored as given, and null means the real filter built below. Format, Quantity and
    // Conditions are what the form must show after opening. A stored 2 opens as 5, and so does
    // "x", which is no number, while 0 is kept.
    struct TCase {
        const char* General;
        const char* Filter;
        int32_t Format;
        int32_t Quantity;
        size_t Conditions;
    } cases[] = {
        {"BatchMode=2|SupplierAutoQty=True", "", 5, 1, 0},
        {"BatchMode=x|SupplierProdQty=25", "00ff", 5, 25, 0},
        {"BatchMode=0", nullptr, 0, 1, 1},
    };
    TBomGridFilter filter;
    // Comment equal to 10K matches R1 and R2, which gives the two leaf records checked at the end
    // of the loop.
    filter.Conditions.push_back({"Comment", "=", "10K"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.General);
        Set("General", QLatin1String(c.General));
        // A filter is kept as the hexadecimal text of its stream. "00ff" is valid hexadecimal but
        // no filter stream, and it must open as no conditions instead of failing.
        Set("Filter",
            c.Filter ? QString::fromLatin1(c.Filter) : QString::fromLatin1(filter.SaveToStream().toHex()));
        auto form = Form();
        EXPECT_EQ(form->SelectedFormat(), c.Format);
        EXPECT_EQ(form->findChild<QComboBox*>("ComboBox_FileFormat")->currentText(),
                  QLatin1String(BomExportFormat(c.Format).Text));
        EXPECT_EQ(form->findChild<QSpinBox*>("SpinEdit_ProductionQuantity")->value(), c.Quantity);
        EXPECT_EQ(form->Grid()->Filter.Conditions.size(), c.Conditions)
            << "another control's stream is no filter";
        if (c.Conditions) EXPECT_EQ(form->Grid()->LeafRecords().size(), 2u) << "the two lines of 10K";
    }
    // Format 2 still has its entry and text in the format table, although a stored 2 opens as 5.
    EXPECT_EQ(QLatin1String(BomExportFormat(2).Text), "Microsoft Excel Worksheet (*.xlsx)");
}

TEST_F(ReportManager, TheFilterBarNarrowsTheGridAndIsSavedWithTheSettings) {
    // Footprint is left out here, which makes it the hidden column that the bar must not offer.
    Set("VisibleOrder", "Designator=80|Comment=90|Description=150|Quantity=60");
    QString saved;
    {
        auto form = Form();
        TBomGridFilterBar* bar = form->FilterBar();
        ASSERT_TRUE(bar);
        // Taken before any condition is added, so the next count is relative: with four parts,
        // excluding 10K leaves C1 and U1.
        const size_t all = form->Grid()->LeafRecords().size();
        EXPECT_EQ(bar->Description(), "No filter");
        EXPECT_FALSE(bar->Button_Clear->isEnabled());
        EXPECT_GE(bar->Combo_Column->findText("Comment"), 0) << "the visible columns are offered";
        EXPECT_LT(bar->Combo_Column->findText("Footprint"), 0) << "a hidden column is not";

        bar->Combo_Column->setCurrentText("Comment");
        bar->Combo_Operator->setCurrentText("<>");
        bar->Edit_Value->setText("10k");
        bar->Button_Add->click();
        EXPECT_EQ(form->Grid()->LeafRecords().size(), all - 2) << "both 10K lines go, whatever the case";
        bar->Combo_Column->setCurrentText("Description");
        bar->Combo_Operator->setCurrentText("contains");
        bar->Edit_Value->setText("x7r");
        bar->Button_Add->click();
        // Of C1 and U1 only C1 has "X7R" in its description, and the lower-case "x7r" still finds
        // it.
        EXPECT_EQ(form->Grid()->LeafRecords().size(), 1u) << "conditions are all met";
        EXPECT_EQ(bar->Description(), "Comment <> \"10k\" and Description contains \"x7r\"");
        SaveScreenshot(*form, "report-manager-filter");
        form->SaveSettings();
        saved = Get("Filter");
    }
    EXPECT_FALSE(saved.isEmpty());
    // The first form is gone by now, so this one can know the conditions only from the stored
    // parameter.
    auto again = Form();
    EXPECT_EQ(again->Grid()->LeafRecords().size(), 1u) << "read back from its hexadecimal text";
    EXPECT_EQ(again->FilterBar()->Description(), "Comment <> \"10k\" and Description contains \"x7r\"");
    again->FilterBar()->Button_Clear->click();
    EXPECT_TRUE(again->Grid()->Filter.IsEmpty());
    // The stored text is compared after another save, which has to replace the earlier hexadecimal
    // text with an empty one.
    again->SaveSettings();
    EXPECT_EQ(Get("Filter"), "") << "a cleared filter keeps no text";
}

TEST_F(ReportManager, TheLayoutSurvivesRebuildsAndNotFittedComesFirst) {
    // These settings mix good entries with bad ones: Unknown and Nope name no column, "x" is no
    // width, "sideways" is no direction, and "comment" differs in case from its column.
    Set("VisibleOrder", "Designator=80|Comment=90|Unknown=5|Footprint=x");
    Set("SortOrder", "comment=down|Designator=sideways|Nope=Up");
    Set("GroupOrder", "Footprint=True");
    auto form = Form();
    // Saves first and then joins the three layout parameters, so a single string comparison covers
    // columns, sorting and grouping.
    const auto layout = [&] {
        form->SaveSettings();
        return Get("VisibleOrder") + " / " + Get("SortOrder") + " / " + Get("GroupOrder");
    };
    const QString first = layout();
    // Unknown, Nope and the sideways sort are dropped. Footprint keeps its place with a width of
    // 100 in place of "x", and "comment=down" comes back as "Comment=Down".
    EXPECT_EQ(first, "Designator=80|Comment=90|Footprint=100 / Comment=Down / Footprint=True");
    // Switching the database columns on and off again rebuilds the columns twice and ends in the
    // starting state, so the saved layout must equal the first one.
    form->findChild<QCheckBox*>("CheckBox_Database")->setChecked(true);
    form->DatabaseClick();
    form->findChild<QCheckBox*>("CheckBox_Database")->setChecked(false);
    form->DatabaseClick();
    EXPECT_EQ(layout(), first);
    // Grouped by footprint: one line per footprint.
    EXPECT_EQ(form->Grid()->TopLevelCount(), 3);
    // This list has one item for each grid column, hidden ones included, with the visible ones
    // first in their order. That makes item 1 "Comment" in the drags below. The caption is in the
    // tree's column 1.
    ASSERT_EQ(form->AllList()->topLevelItemCount(), int(form->Grid()->Columns.size()));
    EXPECT_EQ(form->AllList()->topLevelItem(0)->text(1), "Designator");
    EXPECT_EQ(form->GroupedList()->topLevelItem(0)->text(1), "Footprint");

    // Dragging "Comment" into the groups, before "Footprint", and back.
    QTreeWidgetItem* comment = form->AllList()->topLevelItem(1);
    // The last argument is the item to drop in front of, here Footprint, which gives
    // "Comment,Footprint". A null there names no position.
    ASSERT_TRUE(
        form->DropNode(form->AllList(), comment, form->GroupedList(), form->GroupedList()->topLevelItem(0)));
    EXPECT_EQ(form->Grid()->GroupColumns.join(','), "Comment,Footprint");
    // Grouping leaves the column in the full list, so item 1 is still Comment and a second drop
    // has to be refused.
    EXPECT_FALSE(
        form->DropNode(form->AllList(), form->AllList()->topLevelItem(1), form->GroupedList(), nullptr))
        << "a column is grouped once";
    // Comment is now the first group, and dropping it on the full list takes it out of the
    // grouping again.
    ASSERT_TRUE(
        form->DropNode(form->GroupedList(), form->GroupedList()->topLevelItem(0), form->AllList(), nullptr));
    EXPECT_EQ(form->Grid()->GroupColumns.join(','), "Footprint");

    // With a variant current and the box ticked, a Fitted column must come first among the visible
    // columns, the sort order and the groups, ahead of the entries already there.
    Project->SetCurrentVariant(Project->AddVariant("Rev A/B"));
    form->findChild<QCheckBox*>("CheckBox_NotFitted")->setChecked(true);
    form->NotFittedClick();
    form->SaveSettings();
    EXPECT_TRUE(Get("VisibleOrder").startsWith("Fitted=")) << Get("VisibleOrder").toStdString();
    EXPECT_TRUE(Get("SortOrder").startsWith("Fitted=Up|Comment=Down")) << Get("SortOrder").toStdString();
    EXPECT_EQ(Get("GroupOrder"), "Fitted=True|Footprint=True");
    EXPECT_TRUE(form->Caption().startsWith("Bill of Materials For Variant [Rev A/B] of Project"))
        << form->Caption().toStdString();
}

TEST_F(ReportManager, SilentFilesAreNamedAfterOutputProjectAndVariant) {
    // Format 0 is the comma-separated one, which gives the silent file its .csv ending.
    Set("General", "BatchMode=0");
    {
        auto form = Form();
        EXPECT_EQ(QFileInfo(form->SilentFileName()).fileName(), "Bill of Materials-Board.csv");
    }
    // The variant is set before the second form is made. Its name goes in brackets, and the slash
    // of "Rev A/B" becomes an underscore because it would otherwise start a new folder in the
    // path.
    Project->SetCurrentVariant(Project->AddVariant("Rev A/B"));
    auto form = Form();
    const QString file = form->SilentFileName();
    EXPECT_EQ(QFileInfo(file).fileName(), "Bill of Materials-Board(Rev A_B).csv");
    // cleanPath brings the output path into the same spelling as the path taken from the file
    // name, so only a real difference fails.
    EXPECT_EQ(QFileInfo(file).path(), QDir::cleanPath(Project->GetOutputPath()));
    ASSERT_TRUE(form->GenerateSilently());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Group->GeneratedFiles, QStringList{file}) << "the group lists the file";
}

// The export's target on another file system than the temporary folder (a tmpfs beside a
// disk): the export is written beside its target, read back whole by Python's csv reader,
// and leaves nothing else in the folder.
TEST_F(ReportManager, AnExportOntoAnotherFileSystemIsWrittenWhole) {
    struct stat shm {
    }, temp{};
    // A rename cannot cross file systems, and that is the situation under test. Equal device
    // numbers mean both folders share one, so the test would prove nothing and is skipped, as it
    // is when either folder cannot be examined.
    if (::stat("/dev/shm", &shm) != 0 ||
        ::stat(QFile::encodeName(QDir::tempPath()).constData(), &temp) != 0 || shm.st_dev == temp.st_dev)
        GTEST_SKIP() << "no second file system beside the temporary folder";
    Set("VisibleOrder", "Designator=80|Comment=90|Quantity=60");
    Set("SortOrder", "Designator=Up");
    auto form = Form();
    QTemporaryDir folder(QStringLiteral("/dev/shm/bom-export-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("Bom.csv"));
    // An existing file makes the export replace something; any of the old line left over would
    // show in the rows read back.
    testing_support::WriteFile(target, "an older export\n");
    // Dialogs are answered with OK so that none waits for a user, and they are recorded in Asked.
    // An empty list afterwards shows that the export asked nothing.
    testing_support::DialogAnswers answers(mrOk);
    ASSERT_TRUE(form->ExportToFile(target, 0, false));
    EXPECT_TRUE(answers.Asked.empty()) << answers.Asked.front().Msg.toStdString();
    // newline="" leaves line ends to the csv reader. Joining cells with a plain bar is unambiguous
    // here because the description column, which holds one, is not exported.
    const auto rows = bom_peers::RunPython(R"py(
import csv, sys
print("\n".join("|".join(r) for r in csv.reader(open(sys.argv[1], newline="", encoding="utf-8"))))
)py",
                                           {target});
    EXPECT_EQ(rows.Out, "Designator|Comment|Quantity\nC1|1u|1\nR1|10K|1\nR2|10K|1\nU1|MCU|1\n")
        << rows.Err.toStdString();
    // Hidden files are listed too, so a leftover working file whose name starts with a dot would
    // be noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Bom.csv"});
}

TEST_F(ReportManager, EveryExportIsReadBackByItsPeer) {
    if (!bom_peers::HasOpenpyxl()) GTEST_SKIP() << "python3 openpyxl is not installed";
    Set("VisibleOrder", "Designator=80|Comment=90|Description=150|Quantity=60");
    Set("SortOrder", "Designator=Up");
    auto form = Form();
    const QString out = Folder + QStringLiteral("/exports/");
    QDir().mkpath(out);
    // The delimiter is the second argument, so one script reads both the comma and the tab export.
    const QString rowsPython = R"py(
import sys
rows = [r for r in __import__("csv").reader(open(sys.argv[1], newline="", encoding="utf-8"), delimiter=sys.argv[2])]
print("\n".join("\u00a6".join(r) for r in rows))
)py";
    // Cells joined by a broken bar: the descriptions hold "|" themselves.
    const QString expectedRows =
        QString::fromUtf8("Designator¦Comment¦Description¦Quantity\n"
                          "C1¦1u¦Cap, X7R|16V¦1\nR1¦10K¦Resistor¦1\nR2¦10K¦Resistor¦1\n"
                          "U1¦MCU¦Micro \"A\"¦1\n");
    testing_support::DialogAnswers answers(mrOk);

    ASSERT_TRUE(form->ExportToFile(out + "Bom.csv", 0, false));
    auto csv = bom_peers::RunPython(rowsPython, {out + "Bom.csv", ","});
    EXPECT_EQ(csv.Out, expectedRows) << csv.Err.toStdString();

    ASSERT_TRUE(form->ExportToFile(out + "Bom.txt", 1, false));
    auto tab = bom_peers::RunPython(rowsPython, {out + "Bom.txt", "\t"});
    EXPECT_EQ(tab.Out, expectedRows);

    ASSERT_TRUE(form->ExportToFile(out + "Bom.htm", 3, false));
    // Collects the text of td and th cells row by row, so the headings count as the first row, and
    // ignores text outside cells. The parser decodes character references, so escaped quotes come
    // back as plain ones.
    const QString htmlPython = R"py(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.rows = []; self.cell = None
    def handle_starttag(self, tag, attrs):
        if tag == "tr": self.rows.append([])
        if tag in ("td", "th"): self.cell = ""
    def handle_endtag(self, tag):
        if tag in ("td", "th"): self.rows[-1].append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
p = P(); p.feed(open(sys.argv[1], encoding="utf-8").read())
print("\n".join("\u00a6".join(r) for r in p.rows))
)py";
    EXPECT_EQ(bom_peers::RunPython(htmlPython, {out + "Bom.htm"}).Out, expectedRows);

    ASSERT_TRUE(form->ExportToFile(out + "Bom.xml", 4, false));
    EXPECT_TRUE(QFileInfo::exists(out + "Bom.xsl")) << "the style sheet beside the file, under its name";
    if (bom_peers::HasTool("xmllint")) {
        // With --noout the tool only parses the file and reports through its exit code whether the
        // XML is well formed.
        const auto lint = bom_peers::Run("xmllint", {"--noout", out + "Bom.xml"});
        EXPECT_EQ(lint.ExitCode, 0) << lint.Err.toStdString();
    }
    if (bom_peers::HasTool("xsltproc")) {
        // Applying the style sheet to the XML gives an HTML page, which the same parser reads and
        // which must hold the same rows. This checks that the two files fit together.
        const auto html = bom_peers::Run("xsltproc", {out + "Bom.xsl", out + "Bom.xml"});
        ASSERT_EQ(html.ExitCode, 0) << html.Err.toStdString();
        testing_support::WriteFile(out + "Rendered.htm", html.Out.toUtf8());
        EXPECT_EQ(bom_peers::RunPython(htmlPython, {out + "Rendered.htm"}).Out, expectedRows);
    }

    ASSERT_TRUE(form->ExportToFile(out + "Bom.xlsx", 5, false));
    const QJsonObject book = bom_peers::ReadWorkbook(out + "Bom.xlsx");
    ASSERT_FALSE(book.contains("error")) << book["error"].toString().toStdString();
    EXPECT_EQ(book["sheets"].toArray().at(0).toObject()["name"].toString(), "Bom");
    // Row 1 holds the headings, so C2 is the description of C1, the first part in order. D5 is the
    // quantity of the fourth part, U1, and must be stored as a number rather than text.
    EXPECT_EQ(bom_peers::Cell(book, 0, "C2")["v"].toString(), "Cap, X7R|16V");
    EXPECT_EQ(bom_peers::Cell(book, 0, "D5")["t"].toString(), "int");

    ASSERT_TRUE(form->ExportToFile(out + "Bom.pdf", 6, false));
    if (bom_peers::HasTool("pdftotext")) {
        // The dash sends the text to standard output, and -layout keeps the arrangement of the
        // page. Spacing between columns is not predictable, so only single cell texts are searched
        // for.
        const auto text = bom_peers::Run("pdftotext", {"-layout", out + "Bom.pdf", "-"});
        ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
        for (const char* word : {"Designator", "Cap, X7R|16V", "Micro \"A\"", "R2"})
            EXPECT_TRUE(text.Out.contains(QLatin1String(word))) << word << "\n" << text.Out.toStdString();
    }
    // One recorder has covered all the exports so far, so a question asked by any of them shows up
    // here.
    EXPECT_TRUE(answers.Asked.empty()) << answers.Asked.front().Msg.toStdString();

    // Exported again as a user does: the replaced file goes into the document backups.
    const QByteArray replaced = testing_support::ReadFile(out + "Bom.csv");
    // The old bytes had to be read before this call, which overwrites them. Here the last argument
    // is true, unlike in the exports above, and the previous file must turn up as backup number 1.
    ASSERT_TRUE(form->ExportToFile(out + "Bom.csv", 0, true));
    const TBackupSettings backups = BackupSettingsFor(out + "Bom.csv");
    EXPECT_EQ(testing_support::ReadFile(BackupFileName(out + "Bom.csv", 1, backups.Folder)), replaced);
    EXPECT_EQ(bom_peers::RunPython(rowsPython, {out + "Bom.csv", ","}).Out, expectedRows);

    // The data file: the field line, the report fields, one line per row, "|" as "[]".
    const QString data = form->ExportDataText();
    const QStringList lines = data.split("\r\n");
    EXPECT_TRUE(
        lines[0].startsWith("Field=Designator~String~Designator~80|Field=Comment~String~Comment~90|"
                            "Field=Description~String~Description~150|Field=Quantity~Integer~Quantity~60|"
                            "ReportField=Currency~<none>|ReportField=ProductionQuantity~1|"
                            "ReportField=ProjectFileName~Board.PrjPcb|"))
        << lines[0].toStdString();
    // The bars around each entry make the match exact: "~4|" would not accept a total of 40.
    for (const char* field :
         {"|ReportField=TotalQuantity~4|", "|ReportField=OutputName~Bill of Materials|",
          "|ReportField=VariantName~None|", "|ReportField=DataSourceFileName~Board.PrjPcb|"})
        EXPECT_TRUE(lines[0].contains(QLatin1String(field))) << field;
    // The text ends with a line break, so the split leaves an empty last piece and the joined rows
    // end in a newline.
    EXPECT_EQ(lines.mid(1).join('\n'),
              "C1|1u|Cap, X7R[]16V|1\nR1|10K|Resistor|1\nR2|10K|Resistor|1\nU1|MCU|Micro \"A\"|1\n");
}

TEST_F(ReportManager, TemplateExportsKeepTheBarOfADescriptionInItsColumn) {
    if (!bom_peers::HasOpenpyxl()) GTEST_SKIP() << "python3 openpyxl is not installed";
    const QString templateFile = Folder + "/Bom.xltx";
    // Builds a small template: A1 asks for a report field and row 2 names the column that each of
    // A to C is to be filled with. Setting wb.template saves it as a template rather than an
    // ordinary workbook.
    const auto made = bom_peers::RunPython(R"py(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws["A1"] = "Field=ProjectFileName"
for col, text in zip("ABC", ["Column=Designator", "Column=Description", "Column=Quantity"]):
    ws[col + "2"] = text
wb.template = True; wb.save(sys.argv[1])
)py",
                                           {templateFile});
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
    Set("VisibleOrder", "Designator=80|Description=150|Quantity=60");
    Set("SortOrder", "Designator=Up");
    Set("General", "TemplateFilename=" + templateFile + "|BatchMode=5");
    // The same template is filled in two ways, with the form's provider index as it is and with it
    // set to 0, and both must give the same cells. The flag also names the output, filled1.xlsx
    // and filled0.xlsx.
    for (const bool withProvider : {true, false}) {
        SCOPED_TRACE(withProvider);
        auto form = Form();
        if (!withProvider) form->ExcelProviderIndex = 0;
        const QString out = Folder + QStringLiteral("/filled%1.xlsx").arg(withProvider);
        testing_support::DialogAnswers answers(mrOk);
        // The pointer holds a reference to the recorder, so its codes can still be read after the
        // client has let go of it.
        const InterfacePtr<TStatusBarRecorder> statusBar(new TStatusBarRecorder);
        Env.Client->GUIManager = statusBar.Get();
        ASSERT_TRUE(form->ExportToFile(out, 5, false));
        Env.Client->GUIManager = nullptr;
        EXPECT_TRUE(answers.Asked.empty());
        if (withProvider) {
            // One progress run in the status bar, a bar for each pass over the sheet.
            const QStringList& codes = statusBar->Codes;
            // front and back need a list that is not empty, so a failure here must end the test.
            ASSERT_FALSE(codes.isEmpty());
            EXPECT_EQ(codes.front(), QString::number(cStatusBar_BeginUpdate));
            EXPECT_EQ(codes.back(), QString::number(cStatusBar_EndUpdate));
            QStringList bars;
            // A start code has the form number:title. section from index 1 keeps everything after
            // the first colon, so a title with a colon of its own, such as "Updating fields for
            // Sheet: ", stays whole.
            for (const QString& code : codes)
                if (code.startsWith(QString::number(cStatusBar_ProgressStart) + u':'))
                    bars << code.section(u':', 1);
            ASSERT_EQ(bars.size(), 3) << codes.join(' ').toStdString();
            EXPECT_TRUE(bars[0].startsWith("Updating fields for Sheet: ")) << bars[0].toStdString();
            EXPECT_TRUE(bars[1].startsWith("Inserting new rows for Sheet: "));
            EXPECT_TRUE(bars[2].startsWith("Populating data for Sheet: "));
            EXPECT_EQ(statusBar->CountOf(cStatusBar_ProgressEnd), 3);
        }
        // The parts fill rows 3 to 6, from C1 to U1. If the bar in C1's description were taken as
        // a separator, "16V" would land in C3 and push the quantity aside; B3 must show the bar
        // itself.
        const QJsonObject book = bom_peers::ReadWorkbook(out);
        EXPECT_EQ(bom_peers::Cell(book, 0, "A1")["v"].toString(), "Board.PrjPcb");
        EXPECT_EQ(bom_peers::Cell(book, 0, "A3")["v"].toString(), "C1");
        EXPECT_EQ(bom_peers::Cell(book, 0, "B3")["v"].toString(), "Cap, X7R|16V");
        EXPECT_EQ(bom_peers::Cell(book, 0, "C3")["v"].toInt(), 1) << "the next column is not shifted";
        EXPECT_EQ(bom_peers::Cell(book, 0, "A6")["v"].toString(), "U1");
        EXPECT_TRUE(QFileInfo::exists(Folder + "/board/Board.Dat")) << "the data file beside the project";
    }
}

} // namespace report_manager_test

namespace report_manager_test {

TEST_F(ReportManager, AColumnDroppedOnTheGroupedListFoldsTheLines) {
    auto form = Form();
    // No layout is stored, so nothing is grouped and each of the four parts has its own line.
    EXPECT_EQ(form->Grid()->TopLevelCount(), 4);
    // A drag of "Comment" from "All Columns", as a user's drag delivers it.
    QMimeData mime;
    // The payload is the name of the source list and the dragged column, separated by a line
    // break.
    mime.setData(cBomColumnMimeType, "TLAvail\nComment");
    QDragEnterEvent enter(QPoint(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Item views receive drag events on their viewport, so the events go there and not to the list
    // itself. The enter event must be accepted, as Qt offers a drop only after that.
    QCoreApplication::sendEvent(form->GroupedList()->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->GroupedList()->viewport(), &drop);
    EXPECT_EQ(form->Grid()->GroupColumns.join(','), "Comment");
    EXPECT_EQ(form->Grid()->TopLevelCount(), 3) << "R1 and R2 share their line";
}

} // namespace report_manager_test

namespace report_manager_test {

TEST_F(ReportManager, ReportAsksTheReportGeneratorWithTheDataFile) {
    auto form = Form();
    form->ReportClick();
    // The test client records what it is asked to run, and one click must give exactly one
    // request.
    ASSERT_EQ(Env.Client->Processes.size(), 1);
    const QString sent = Env.Client->Processes[0];
    EXPECT_TRUE(sent.startsWith(QLatin1String("Inkhollow:RunReport "))) << sent.toStdString();
    QString project, templateFile, data;
    // The process name ends at the first space. Taking everything after it keeps parameters that
    // contain spaces in one piece.
    const QString parameters = sent.section(u' ', 1);
    GetState_ParameterFromString(parameters, "ProjectFilePath", project);
    GetState_ParameterFromString(parameters, "DataFilePath", data);
    // Either answer counts as no template: the parameter is absent, or it is present and empty.
    EXPECT_FALSE(GetState_ParameterFromString(parameters, "TemplateFilePath", templateFile) &&
                 !templateFile.isEmpty());
    EXPECT_EQ(project, Project->GetFullPath());
    // The data file for the report is written beside the project with the ending .txt; the
    // template export above leaves Board.Dat there instead.
    EXPECT_EQ(data, Folder + "/board/Board.txt");
    EXPECT_TRUE(testing_support::ReadFile(data).startsWith("Field=Comment~String~Comment~100|"));
}

} // namespace report_manager_test

namespace report_manager_test {

TEST_F(ReportManager, PublishingGetsAWorkbookWithoutATemplateOrFilledFromOne) {
    if (!bom_peers::HasOpenpyxl()) GTEST_SKIP() << "python3 openpyxl is not installed";
    Set("VisibleOrder", "Designator=80|Comment=90|Quantity=60");
    Set("SortOrder", "Designator=Up");
    // Sheet names the expected sheet when the grid is written without a template. Null marks the
    // filled template, whose cells are searched by content.
    struct TCase {
        const char* Name;
        QString Template;
        const char* Sheet;
    };
    for (const TCase& c : {TCase{"no template: the grid in a sheet of its own", "", "BOM Sheet"},
                           TCase{"the program's template, filled", "BOM Default Template.xltx", nullptr}}) {
        SCOPED_TRACE(c.Name);
        Set("General", "BatchMode=5|TemplateFilename=" + c.Template);
        QString file;
        testing_support::DialogAnswers answers(mrOk);
        // The call chooses the file itself and hands its path back through file.
        ASSERT_TRUE(GenerateBomWorkbook(Project.get(), Output, nullptr, file, false));
        EXPECT_TRUE(answers.Asked.empty()) << "generated silently";
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        const QJsonObject book = bom_peers::ReadWorkbook(file);
        // Removed as soon as it has been read and before the checks, so a failed assertion does
        // not leave it behind.
        QFile::remove(file);
        ASSERT_FALSE(book.contains("error")) << book["error"].toString().toStdString();
        if (c.Sheet) {
            EXPECT_EQ(book["sheets"].toArray().at(0).toObject()["name"].toString(), c.Sheet);
            EXPECT_EQ(bom_peers::Cell(book, 0, "A1")["v"].toString(), "Designator");
            EXPECT_EQ(bom_peers::Cell(book, 0, "A2")["v"].toString(), "C1");
        } else {
            // Somewhere in the filled template every designator of the board appears.
            const QString text = QString::fromUtf8(QJsonDocument(book).toJson());
            // The whole workbook is searched as text, so this check does not depend on where the
            // template puts its rows.
            for (const char* designator : {"C1", "R1", "R2", "U1"})
                EXPECT_TRUE(text.contains(QLatin1String(designator))) << designator;
        }
    }
}

TEST_F(ReportManager, TheProgramsTemplateIsChosenByNameAndFilled) {
    if (!bom_peers::HasOpenpyxl()) GTEST_SKIP() << "python3 openpyxl is not installed";
    const QString programTemplate = ProgramFolder() + "/Templates/BOM Default Template.xltx";
    ASSERT_TRUE(QFileInfo::exists(programTemplate));
    auto form = Form();
    auto* templateBox = form->findChild<QComboBox*>("Edit_Template");
    ASSERT_TRUE(templateBox);
    EXPECT_GE(templateBox->findText("BOM Default Template.xltx"), 0) << "the program's templates are offered";

    QString title;
    QString answer = programTemplate;
    const auto previous =
        TReportComponentsSetup_Form::SetOpenDialog([&](const QString& Title, const QString&, const QString&) {
            title = Title;
            return answer;
        });
    form->ChooseTemplateClick();
    EXPECT_EQ(title, "Choose Template Filename For [" + Project->GetFullPath() + "]");
    EXPECT_EQ(templateBox->currentText(), "BOM Default Template.xltx")
        << "a template of the program's folder by name";
    // This path lies outside the program's template folder, so the box cannot show a bare name.
    // With the relative option ticked it must not begin with a slash, yet still end in the chosen
    // file.
    answer = Folder + "/elsewhere/Mine.xltx";
    form->findChild<QCheckBox*>("CheckBox_RelativePath")->setChecked(true);
    form->ChooseTemplateClick();
    EXPECT_FALSE(templateBox->currentText().startsWith('/')) << templateBox->currentText().toStdString();
    EXPECT_TRUE(templateBox->currentText().endsWith("elsewhere/Mine.xltx"))
        << templateBox->currentText().toStdString();
    // The dialog is set for the whole class and the replacement refers to local variables, so the
    // previous one must be back before this test ends.
    TReportComponentsSetup_Form::SetOpenDialog(previous);

    // A bare name typed into the box must resolve to the full path in the program's template
    // folder.
    templateBox->setEditText("BOM Default Template.xltx");
    EXPECT_EQ(form->TemplateFileName(), programTemplate);
    testing_support::DialogAnswers answers(mrOk);
    ASSERT_TRUE(form->ExportToFile(Folder + "/default.xlsx", 5, false));
    EXPECT_TRUE(answers.Asked.empty());
    const QJsonObject book = bom_peers::ReadWorkbook(Folder + "/default.xlsx");
    // These addresses follow the layout of the program's template: the project in B2, headings in
    // row 5, then one row for each part from C6 to C9. A changed template needs changed addresses
    // here.
    EXPECT_EQ(bom_peers::Cell(book, 0, "B2")["v"].toString(), "Board.PrjPcb");
    EXPECT_EQ(bom_peers::Cell(book, 0, "C5")["v"].toString(), "Designator");
    QStringList designators;
    for (const char* ref : {"C6", "C7", "C8", "C9"})
        designators << bom_peers::Cell(book, 0, ref)["v"].toString();
    EXPECT_EQ(designators.join(','), "C1,R1,R2,U1");
    // The total comes after the inserted rows, so its address depends on the board having four
    // parts.
    EXPECT_EQ(bom_peers::Cell(book, 0, "B11")["v"].toString(), "4") << "the total below the rows";
}

} // namespace report_manager_test
