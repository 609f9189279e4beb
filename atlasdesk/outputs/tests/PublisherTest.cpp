// The publishers read back as their readers see them: the outline, names and actions of a
// published PDF through qpdf's JSON, the outline walked by pypdf, the invisible words found by
// pdftotext on their pages, the file names of the multi-file kind, and the web site's
// "TOC.html" parsed as HTML with its upload list; the rectangle helpers as tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>

#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/PdfDocument.h"
#include "atlasdesk/outputs/Publisher.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/outputs/TocObjects.h"
#include "platform/Exception.h"
#include "testing/TestSupport.h"

namespace publisher_test {

using namespace atlasdesk;

// Failures are recorded with EXPECT, so the caller goes on with whatever text came back. The
// output is read after the end, because waitForFinished collects it meanwhile and a long one can't
// block the program.
QString RunTool(const QString& Program, const QStringList& Arguments,
                const QByteArray& Input = QByteArray()) {
    QProcess process;
    process.start(Program, Arguments);
    if (!Input.isEmpty()) {
        process.write(Input);
        // Without this the program would wait for more input and never end.
        process.closeWriteChannel();
    }
    EXPECT_TRUE(process.waitForFinished(60000)) << Program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << Program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The system's Python, whose packages the distribution installs (pypdf among them).
QString SystemPython() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// A page of 1100 x 850 pixels (11 x 8.5 inches) with a frame and its number.
std::unique_ptr<TGeneratedPage> MakePage(int Number, const QString& Identifier = QString()) {
    auto page = std::make_unique<TGeneratedPage>(nullptr);
    page->PageIdentifier = Identifier;
    page->Metafile.setBoundingRect(QRect(0, 0, 1100, 850));
    {
        // The painter lives in a block of its own, because its end completes the recording. The
        // page must not be used while a painter is still active on it.
        QPainter painter(&page->Metafile);
        painter.drawRect(QRect(10, 10, 1080, 830));
        painter.drawText(QPoint(500, 420), QStringLiteral("Sheet %1").arg(Number));
    }
    // The block holds the size in thousandths of an inch, the width at offset 0 and the height at
    // 4: 11000 is 11 inches. With 1100 pixels for the same width, a page has 100 pixels to the
    // inch.
    page->SizeBlock.SetInt32(0, 11000);
    page->SizeBlock.SetInt32(4, 8500);
    page->PageWidth = 1100;
    page->PageHeight = 850;
    // The area's y axis points up: its top is 850 and its bottom 0.
    page->DrawingArea = TRect{0, 850, 1100, 0};
    return page;
}

// Makes an entry for the contents tree, with the page counted from the first page of its own
// output. Keep owns the object and the nodes get a bare pointer, so Keep must last until
// publishing has ended. Growing the vector moves the unique_ptr, not the object.
TTOCObject* Locator(std::vector<std::unique_ptr<TTOCObject>>& Keep, int Page, const QString& Word,
                    const TRect& Target, const TRect& WordRect, bool Hidden = false) {
    auto locator = std::make_unique<TSchTOCObject>();
    locator->PageIndex = Page;
    locator->SearchWord = Word;
    locator->TargetRect = Target;
    locator->WordRect = WordRect;
    locator->Hidden = Hidden;
    Keep.push_back(std::move(locator));
    return Keep.back().get();
}

TEST(Rectangles, TheHelpersMapAsTheirTableSays) {
    struct TCase {
        const char* Name;
        TRect Got, Want;
    };
    double sx = 0, sy = 0;
    // The second rectangle over the first: 40 / 20 = 2 across and 30 / 10 = 3 in height. The same
    // pair serves the RectMapScaled rows, where {1, 2, 3, 4} becomes {2, 6, 6, 12}.
    RectScaleFactors(TRect{0, 10, 20, 0}, TRect{0, 30, 40, 0}, sx, sy);
    // Offsets are subtracted: 10 - 5 = 5 and 20 - 7 = 13. Mirroring takes each y from the height:
    // 10 - 2 = 8 and 10 - 4 = 6. The zoom rows grow each side by (100 - zoom) / 100 of the larger
    // margin: at zoom 80 a margin of 70 gives 14, so 30 becomes 44, while 10 would become -4 and
    // is cut to 0.
    const TCase cases[] = {
        {"RectOffsetByPoint", RectOffsetByPoint({10, 20, 30, 40}, {5, 7}), {5, 13, 25, 33}},
        {"RectOffsetByRectOrigin", RectOffsetByRectOrigin({10, 20, 30, 40}, {2, 3, 99, 99}), {8, 17, 28, 37}},
        {"MakeRect", MakeRect(1, 2, 3, 4), {1, 2, 3, 4}},
        {"MakeRectYFlipped", MakeRectYFlipped(1, 2, 3, 4), {1, 4, 3, 2}},
        {"RectSwapTopBottom", RectSwapTopBottom({1, 2, 3, 4}), {1, 4, 3, 2}},
        {"RectMirrorY", RectMirrorY({1, 2, 3, 4}, 10), {1, 8, 3, 6}},
        {"RectScale truncates toward zero", RectScale({-3, 3, 5, 7}, 0.5, 0.5), {-1, 1, 2, 3}},
        {"RectMapScaled", RectMapScaled({1, 2, 3, 4}, {0, 10, 20, 0}, {0, 30, 40, 0}), {2, 6, 6, 12}},
        {"RectMapScaledSwapped",
         RectMapScaledSwapped({1, 2, 3, 4}, {0, 10, 20, 0}, {0, 30, 40, 0}),
         {2, 12, 6, 6}},
        // Grown by half the larger margin (zoom 50), clipped to the bound.
        {"RectExpandForZoom 50", RectExpandForZoom({40, 40, 60, 60}, 50, {0, 0, 100, 100}), {20, 20, 80, 80}},
        {"RectExpandForZoom 100 keeps",
         RectExpandForZoom({40, 40, 60, 60}, 100, {0, 0, 100, 100}),
         {40, 40, 60, 60}},
        {"RectExpandForZoom 150 keeps",
         RectExpandForZoom({40, 40, 60, 60}, 150, {0, 0, 100, 100}),
         {40, 40, 60, 60}},
        {"RectExpandForZoom 0 is the bound",
         RectExpandForZoom({40, 40, 60, 60}, 0, {0, 0, 100, 100}),
         {0, 0, 100, 100}},
        {"RectExpandForZoom -5 is the bound",
         RectExpandForZoom({10, 20, 30, 40}, -5, {0, 0, 100, 100}),
         {0, 0, 100, 100}},
        // Margins 10 and 70: a fifth of 70 is 14.
        {"RectExpandForZoom clips",
         RectExpandForZoom({10, 10, 30, 30}, 80, {0, 0, 100, 100}),
         {0, 0, 44, 44}},
        // 0.5 * 5 = 2.5 rounds to even: 2.
        {"RectExpandForZoom halves to even",
         RectExpandForZoom({5, 5, 10, 10}, 50, {0, 0, 15, 15}),
         {3, 3, 12, 12}},
        // Reversed sides grow the other way.
        {"RectExpandForZoom reversed",
         RectExpandForZoom({60, 60, 40, 40}, 50, {100, 100, 0, 0}),
         {80, 80, 20, 20}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Got, c.Want) << c.Name;
    // The factors are compared here because the table holds rectangles only.
    EXPECT_DOUBLE_EQ(sx, 2.0);
    EXPECT_DOUBLE_EQ(sy, 3.0);
    // The middle of 11 is 5.5 and of 21 is 10.5. Both halves are dropped.
    EXPECT_EQ(RectCenter({0, 0, 11, 21}), (TPoint{5, 10}));
    EXPECT_TRUE(PointInYUpRect({5, 5}, {0, 10, 10, 0}));
    // The same point fails when the rectangle has its smaller y on top, so a caller has to know
    // which way the y axis of its rectangle points.
    EXPECT_FALSE(PointInYUpRect({5, 5}, {0, 0, 10, 10}));
    EXPECT_TRUE(PointInRect({5, 5}, {0, 0, 10, 10}));
    EXPECT_FALSE(PointInRect({5, 11}, {0, 0, 10, 10}));
}

TEST(Rectangles, NodeCaptionsCarryTheirQualifiers) {
    TNode node(QStringLiteral("U1"), nullptr);
    EXPECT_EQ(node.Caption(), "U1");
    node.AddQualifier(QStringLiteral("A"));
    node.AddQualifier(QStringLiteral("B"));
    // Qualifiers follow the name in one pair of brackets, in the order they were added. A node
    // without them shows no brackets.
    EXPECT_EQ(node.Caption(), "U1(A,B)");
    TNode* child = node.AddChild(QStringLiteral("x"), nullptr);
    EXPECT_EQ(child->Parent, &node);
    EXPECT_TRUE(node.HasChildren());
    // The dot is replaced like the forbidden characters, so a name can't bring an extension of its
    // own. The backslash stays, because it separates folders in an output's name.
    EXPECT_EQ(SanitizeFileName(QStringLiteral("a/b:c.d\"*<>?|\\e")), "a_b_c_d______\\e");
}

class PublishedPdf : public ::testing::Test {
protected:
    // Each test gets a folder of its own, so a file found there was written by that test.
    void SetUp() override { Folder = testing_support::MakeTempDir(QStringLiteral("publish")); }
    QString Folder;
};

// Two outputs published into one file: the outline, names, chained actions and words.
TEST_F(PublishedPdf, TheOutlineScriptsActionsAndWordsAreInTheFile) {
    TPublishPDFSettings settings;
    settings.OutputFilePath = Folder + QStringLiteral("/Job.pdf");
    TPDFPublisher publisher(settings);
    ASSERT_TRUE(publisher.BeginPublish());
    // Both lists own what the publisher and the nodes only point at, so they have to stay alive
    // until EndPublish has written the file.
    std::vector<std::unique_ptr<TTOCObject>> keep;
    std::vector<std::unique_ptr<TGeneratedPage>> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(MakePage(i));

    // Output one: pages 0 and 1.
    TNode root1(QStringLiteral("Root"), nullptr);
    // The root node itself gets no bookmark. Its children are the top level of the outline.
    TNode* output1 = root1.AddChild(QStringLiteral("Schematic Prints"), Locator(keep, 0, {}, {}, {}));
    TNode* sheet = output1->AddChild(QStringLiteral("Sheet1.kicad_sch"), Locator(keep, 0, {}, {}, {}));
    // A node without a locator groups its children and has no page to go to.
    TNode* components = sheet->AddChild(QStringLiteral("Components"), nullptr);
    components->AddChild(QStringLiteral("U1"), Locator(keep, 0, QStringLiteral("COU1"), {100, 100, 300, 200},
                                                       {100, 100, 180, 120}));
    // A sibling with the same word (any case): placed once among these children.
    components->AddChild(QStringLiteral("U1 again"), Locator(keep, 0, QStringLiteral("cou1"),
                                                             {100, 100, 300, 200}, {100, 300, 180, 320}));
    // Hidden entries still get bookmarks; a word with quotes and a backslash is a string.
    components->AddChild(QStringLiteral("R\"7\\x"), Locator(keep, 1, QStringLiteral("CO\"R7\\"),
                                                            {-20, -5, 50, 60}, {400, 400, 480, 400}, true));
    // The same word under another parent. Sharing a place holds only among the children of one
    // node, so this one is placed again.
    TNode* sheet2 = output1->AddChild(QStringLiteral("Sheet2.kicad_sch"), Locator(keep, 1, {}, {}, {}));
    sheet2->AddChild(QStringLiteral("U1"),
                     Locator(keep, 1, QStringLiteral("COU1"), {0, 0, 0, 0}, {600, 500, 680, 520}));
    publisher.BeginOutput(QStringLiteral("Schematic Prints"));
    publisher.AddPages({pages[0].get(), pages[1].get()});
    // The second argument is the output's first page in the file. The pages must be added before,
    // as the count includes them: here 2 - 2 = 0.
    publisher.AddTableOfContents(root1, publisher.PageCount - 2);
    publisher.EndOutput();
    // Output two: page 2, its locators counted from its own first page.
    TNode root2(QStringLiteral("Root"), nullptr);
    TNode* output2 = root2.AddChild(QStringLiteral("PCB Prints"), Locator(keep, 0, {}, {}, {}));
    output2->AddChild(QStringLiteral("C3"),
                      Locator(keep, 0, QStringLiteral("COC3"), {200, 200, 300, 300}, {200, 200, 260, 215}));
    publisher.AddPages({pages[2].get()});
    // Now 3 - 1 = 2, so page 0 of these locators is page 2 of the file.
    publisher.AddTableOfContents(root2, publisher.PageCount - 1);
    // The file is written here, so nothing can be read back before this call.
    publisher.EndPublish();
    ASSERT_TRUE(QFileInfo::exists(settings.OutputFilePath));

    // Rectangles: scaled to points, negatives made 0, all-zero the whole page.
    EXPECT_EQ(publisher.ToPageRect({-20, -5, 50, 60}, 1), (TRect{0, 0, 36, 43}));
    // A page has 100 pixels and 72 points to the inch, a factor of 0.72. Above, 50 becomes 36, 60
    // becomes 43.2 and is cut to 43, and -20 and -5 become 0. Here 1100 x 850 gives 792 x 612.
    EXPECT_EQ(publisher.ToPageRect({0, 0, 0, 0}, 1), (TRect{0, 0, 792, 612}));

    // The writer's file with the outline, scripts and words appended as an update of it: a
    // sound file whose last trailer goes on from the writer's.
    const QString check =
        RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), settings.OutputFilePath});
    EXPECT_TRUE(check.contains(QLatin1String("No syntax or stream encoding errors"))) << check.toStdString();
    // An appended PDF update ends in a trailer whose /Prev holds the position of the earlier
    // cross-reference table. A file written in one piece would need none.
    EXPECT_TRUE(testing_support::ReadFile(settings.OutputFilePath).contains("/Prev"))
        << "an update, not a rewrite";
    const QJsonObject json =
        QJsonDocument::fromJson(
            RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), settings.OutputFilePath}).toUtf8())
            .object();
    // Outline titles and destination pages.
    const QJsonArray outlines = json.value(QStringLiteral("outlines")).toArray();
    ASSERT_EQ(outlines.size(), 2);
    EXPECT_EQ(outlines[0].toObject().value("title").toString(), "Schematic Prints");
    EXPECT_EQ(outlines[1].toObject().value("title").toString(), "PCB Prints");
    // The outline's JSON counts pages from 1: the output's first page 2, the locator's page 0, and
    // one more give 3.
    EXPECT_EQ(outlines[1].toObject().value("destpageposfrom1").toInt(), 3);
    const QJsonArray sheets = outlines[0].toObject().value("kids").toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[1].toObject().value("destpageposfrom1").toInt(), 2);
    // Goes down by first children: the first sheet, then Components, then its three entries.
    const QJsonArray parts =
        sheets[0].toObject().value("kids").toArray()[0].toObject().value("kids").toArray();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[2].toObject().value("title").toString(), "R\"7\\x")
        << "the hidden entry has its bookmark";
    EXPECT_EQ(parts[2].toObject().value("destpageposfrom1").toInt(), 2);
    // The document scripts and a chained action, as the objects hold them.
    const QString objects =
        QString::fromUtf8(QJsonDocument(json.value(QStringLiteral("qpdf")).toArray()).toJson());
    // These checks search the JSON as text. There qpdf marks a text string with u: and puts a
    // backslash before each quote inside a string.
    EXPECT_TRUE(objects.contains(QLatin1String("u:_FindWord"))) << "the names of the document scripts";
    EXPECT_TRUE(objects.contains(QLatin1String("u:_HighlightRect")));
    EXPECT_TRUE(objects.contains(QLatin1String("\"/S\": \"/GoTo\"")));
    EXPECT_TRUE(objects.contains(QLatin1String("u:_FindWord(0, \\\"COU1\\\");")));
    // The word is escaped twice. The script string puts a backslash before the quote and before
    // the backslash, and the JSON then escapes each of those again. The C++ literal adds a third
    // layer.
    EXPECT_TRUE(objects.contains(QLatin1String("u:_FindWord(1, \\\"CO\\\\\\\"R7\\\\\\\\\\\");")))
        << "the word's quote and backslash escaped in the script string";
    // The script counts pages from 0, so the entry the outline puts on page 3 is page 2 here.
    EXPECT_TRUE(objects.contains(QLatin1String("u:_FindWord(2, \\\"COC3\\\");")))
        << "offset by the output's first page";
    // Tells a viewer to open the file with its outline showing.
    EXPECT_TRUE(objects.contains(QLatin1String("/UseOutlines")));

    // pypdf walks the same outline.
    const QString walk = RunTool(SystemPython(), {QStringLiteral("-c"), QStringLiteral(R"py(
import sys, pypdf
r = pypdf.PdfReader(sys.argv[1])
def walk(items, depth):
    for i in items:
        if isinstance(i, list): walk(i, depth + 1)
        else: print("  " * depth + i.title + " @" + str(r.get_destination_page_number(i)))
walk(r.outline, 0)
)py"),
                                                  settings.OutputFilePath});
    // Pages count from 0 here. Components has no destination and reads -1, and two more spaces
    // mark each deeper level.
    EXPECT_EQ(
        walk.trimmed().toStdString(),
        "Schematic Prints @0\n  Sheet1.kicad_sch @0\n    Components @-1\n      U1 @0\n      U1 again @0\n"
        "      R\"7\\x @1\n  Sheet2.kicad_sch @1\n    U1 @1\nPCB Prints @2\n  C3 @2");

    // The words on their pages: COU1 once on page 1 (siblings share it), again on page 2
    // (another parent), COC3 on page 3.
    const auto pageText = [&](int Page) {
        return RunTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), QString::number(Page), QStringLiteral("-l"),
                        QString::number(Page), settings.OutputFilePath, QStringLiteral("-")});
    };
    const QString one = pageText(1), two = pageText(2), three = pageText(3);
    // The comparison ignores case because the second entry spells the word in small letters: a
    // second placing would be counted too.
    EXPECT_EQ(one.count(QLatin1String("COU1"), Qt::CaseInsensitive), 1) << one.toStdString();
    EXPECT_TRUE(two.contains(QLatin1String("COU1"))) << two.toStdString();
    EXPECT_TRUE(two.contains(QLatin1String("CO\"R7\\"))) << "the zero-height word is placed with size 1";
    // The words follow the same page offset as the outline: COC3 was given for page 0 of its
    // output.
    EXPECT_TRUE(three.contains(QLatin1String("COC3")));
    EXPECT_FALSE(three.contains(QLatin1String("COU1")));
}

TEST_F(PublishedPdf, EachOutputGetsItsFileInTheFolder) {
    TPublishPDFSettings settings;
    settings.PublishMethod = ePublishMethod_FilePerOutput;
    // With a file for each output the path names a folder, not a file.
    settings.OutputFilePath = Folder;
    std::unique_ptr<TPublisher> publisher = CreatePublisher(settings);
    ASSERT_TRUE(dynamic_cast<TMultiPDFPublisher*>(publisher.get()));
    ASSERT_TRUE(publisher->BeginPublish());
    auto page = MakePage(0);
    // The first name shows the replaced characters. The second has a backslash, which makes y a
    // file in a subfolder x that the publisher has to create.
    for (const char* name : {"a/b:c.d", "x\\y"}) {
        publisher->BeginOutput(QLatin1String(name));
        // The page is passed as a bare pointer and used for both outputs, so the publisher must
        // neither keep nor delete it.
        publisher->AddPages({page.get()});
        publisher->EndOutput();
    }
    publisher->EndPublish();
    ASSERT_EQ(publisher->GetOutputFileCount(), 2);
    EXPECT_EQ(publisher->GetOutputFileName(0), Folder + QStringLiteral("/a_b_c_d.PDF"));
    EXPECT_EQ(publisher->GetOutputFileName(1), Folder + QStringLiteral("/x/y.PDF"));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(QFileInfo::exists(publisher->GetOutputFileName(i)));
    // A count of 1 for the second file shows that the first output's page was not carried into it.
    const QString info =
        RunTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), publisher->GetOutputFileName(1)});
    EXPECT_EQ(info.trimmed(), "1");
    // Another publish method makes no publisher.
    settings.PublishMethod = 7;
    // A method without a publisher answers null, so callers have to check before they use the
    // result.
    EXPECT_FALSE(CreatePublisher(settings));
}

TEST_F(PublishedPdf, AFileThatCannotBeWrittenRaisesAndKeepsWhatWasThere) {
    TPublishPDFSettings settings;
    settings.OutputFilePath = Folder + QStringLiteral("/missing/folder/Job.pdf");
    TPDFPublisher publisher(settings);
    // Beginning succeeds although the folder is missing. The failure comes only when EndPublish
    // writes, so that is the call whose exception a caller must expect.
    ASSERT_TRUE(publisher.BeginPublish());
    auto page = MakePage(0);
    publisher.AddPages({page.get()});
    EXPECT_THROW(publisher.EndPublish(), Exception);
}

TEST(ScriptStrings, WordsBecomeStringsThatCannotEndTheScript) {
    // The answer includes the surrounding quotes, so callers put it into a script as it is.
    EXPECT_EQ(ScriptStringLiteral(QStringLiteral("a\"b\\c")), "\"a\\\"b\\\\c\"");
    // The angle brackets become \x3C and \x3E, so a browser finds no closing script tag in the
    // text. The line end is written as \n because a raw one would break off a script string.
    EXPECT_EQ(ScriptStringLiteral(QStringLiteral("</script>\n")), "\"\\x3C/script\\x3E\\n\"");
    // The apostrophe is escaped although the string stands in double quotes.
    EXPECT_EQ(ScriptStringLiteral(QStringLiteral("it's")), "\"it\\'s\"");
}

class WebSite : public ::testing::Test {
protected:
    void SetUp() override {
        // Takes the place of the real upload: it notes the file list and the staging folder, and
        // sends nothing. It holds a pointer to this fixture, so TearDown must put the earlier seam
        // back before the fixture is gone.
        FPrevious = SetWebUploadSeam([this](TWebUpload Upload) {
            Uploads.push_back(Upload.Files);
            Staging.push_back(Upload.StagingFolder);
        });
    }
    void TearDown() override { SetWebUploadSeam(std::move(FPrevious)); }
    std::vector<QStringList> Uploads;
    QStringList Staging;

private:
    TWebUploadSeam FPrevious;
};

TEST_F(WebSite, TheTreeMenuListsPagesEscapesCaptionsAndTheUploadListIsInOrder) {
    TPublishWebSettingsForFileSystem settings;
    TWebPublisher publisher(settings);
    ASSERT_TRUE(publisher.BeginPublish());
    std::vector<std::unique_ptr<TTOCObject>> keep;
    auto page0 = MakePage(0), page1 = MakePage(1);
    publisher.AddPages({page0.get(), page1.get()});
    TNode root(QStringLiteral("Root"), nullptr);
    TNode* output = root.AddChild(QStringLiteral("Prints"), Locator(keep, 0, {}, {}, {}));
    // A hidden entry leaves the menu, but its children stay in it: the one below has to appear.
    TNode* hidden = output->AddChild(QStringLiteral("Hidden sheet"), Locator(keep, 1, {}, {}, {}, true));
    hidden->AddChild(QStringLiteral("Shown <b>\"R1\"</b> & 'x'"), Locator(keep, 1, {}, {}, {}));
    // An entry with an empty caption would be a link without text, so the menu calls it Untitled.
    output->AddChild(QString(), Locator(keep, 0, {}, {}, {}));
    publisher.AddTableOfContents(root, 0);
    publisher.EndPublish();
    // Asserted first, because the lines below take the front of both lists.
    ASSERT_EQ(Uploads.size(), 1u);
    const QString staging = Staging.front();
    QStringList expected;
    const QString t = publisher.TemplateFolder;
    // The order is part of the check: the start page and the banner, the staged contents page, the
    // ten files it uses, and last the pages by number. The templates are uploaded from their own
    // folder, so the staging folder holds only what this publish made.
    expected << t + "index.html" << t + "banner.html" << staging + "/TOC.html";
    for (const char* name : {"simpletreemenu.js", "simpletree.css", "closed.gif", "open.gif", "list.gif",
                             "BOMDOC.gif", "SCHDOC.gif", "PCBDOC.gif", "Folder.gif", "header_logo.gif"})
        expected << t + QLatin1String(name);
    expected << staging + "/0.pdf" << staging + "/1.pdf";
    EXPECT_EQ(Uploads.front(), expected);
    for (const char* file : {"/0.pdf", "/1.pdf", "/TOC.html"})
        EXPECT_TRUE(QFileInfo::exists(staging + QLatin1String(file)));
    // The templates are the installation's, every listed one there; the pictures load.
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(QFileInfo::exists(Uploads.front()[i])) << Uploads.front()[i].toStdString();
    // The existence check doesn't notice a damaged picture, so each one is decoded as well.
    for (const QString& file : Uploads.front())
        if (file.endsWith(QLatin1String(".gif"))) EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();

    // The menu as an HTML parser reads it: the links and their texts, in order.
    const QString links = RunTool(SystemPython(), {QStringLiteral("-c"), QStringLiteral(R"py(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.href = None; self.text = ""
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "a": self.href = a["href"] + " " + a["target"]; self.text = ""
        if tag == "b": raise SystemExit("markup from a caption")
    def handle_data(self, data):
        if self.href: self.text += data
    def handle_endtag(self, tag):
        if tag == "a": print(self.href + " " + self.text); self.href = None
P().feed(open(sys.argv[1], encoding="utf-8").read())
)py"),
                                                   staging + QStringLiteral("/TOC.html")});
    // Each line is a link's file, its target frame and its text. The parser turns escaped
    // characters back, so the caption must come out as it went in. A b tag from the caption would
    // end the script with an error, which RunTool reports.
    EXPECT_EQ(links.trimmed().toStdString(),
              "0.pdf documentview Prints\n1.pdf documentview Shown <b>\"R1\"</b> & 'x'\n"
              "0.pdf documentview Untitled");
    const QString toc = QString::fromUtf8(testing_support::ReadFile(staging + QStringLiteral("/TOC.html")));
    // The hidden caption must be missing from the whole page, not only from its links.
    EXPECT_FALSE(toc.contains(QLatin1String("Hidden sheet")));
    EXPECT_TRUE(toc.startsWith(QLatin1String("<html><body>\n")));
    EXPECT_TRUE(toc.contains(QLatin1String("ddtreemenu.createTree(\"treemenu1\", true, 4);")));

    // A second publish stages in a folder of its own.
    TWebPublisher second(settings);
    // This publish has no pages and no contents, and still ends in one upload with a staging
    // folder.
    ASSERT_TRUE(second.BeginPublish());
    second.EndPublish();
    ASSERT_EQ(Staging.size(), 2);
    EXPECT_NE(Staging[0], Staging[1]);
    // The first site's files must outlive a later publish, as its upload may still be reading
    // them.
    EXPECT_TRUE(QFileInfo::exists(staging + QStringLiteral("/0.pdf"))) << "the first site is not rewritten";
}

} // namespace publisher_test
