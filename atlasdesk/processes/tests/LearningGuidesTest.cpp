// The learning guides page: the templates and the guide list of a help folder made by the
// test, the page written to another folder, its groups, placeholders and escaping, and the
// page built from the program's own Help/ files shown in a browser control.
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QUrl>

#include "atlasdesk/processes/LearningGuides.h"
#include "platform/Exception.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// Help and Out have their values before the constructor's body runs, since they are default member
// initialisers, so the constructor may already write into Help. gtest builds a new fixture for
// each test, so the templates one test changes or removes are back for the next.
class LearningGuides : public ::testing::Test {
protected:
    LearningGuides() {
        // The templates are bare markers, so a whole page fits in an expected string; the group
        // template names ###ID### twice to show that a repeated placeholder is filled both times.
        Write("lg_template_header.tpl", "HEAD");
        Write("lg_template_group.tpl", "G ###ID### ###ID### ###Caption###");
        Write("lg_template_link.tpl", "L ###PDF###|###Title###|###Description###|###LiveLink###");
        Write("lg_template_footer.tpl", "FOOT");
    }
    void Write(const char* Name, const QByteArray& Text) {
        testing_support::WriteFile(Help + QLatin1String(Name), Text);
    }
    QString Page(const QByteArray& List) {
        Write("Learning Guides.ini", "Group\tPDF\tTitle\tDescription\tLive\n" + List);
        // A new page object for each list, because one object builds its page once.
        atlasdesk::TLearningGuidesPage page(Help, Out);
        page.Generate();
        return QString::fromUtf8(testing_support::ReadFile(page.PagePath()));
    }
    QString Help = testing_support::MakeTempDir() + u'/';
    QString Out = testing_support::MakeTempDir() + QStringLiteral("/cache/");
};

} // namespace

TEST_F(LearningGuides, GroupsGuidesAndFillsThePlaceholdersInFileOrder) {
    // Installed guides are named whole (the page is written elsewhere); the others say where
    // they go. "@" stands for the help folder's file address in the expected pages.
    for (const char* pdf : {"a.pdf", "b.pdf", "p", "x.pdf\" onclick=\"run()"})
        Write(pdf, "%PDF-1.4");
    const QString at = QUrl::fromLocalFile(Help).toString();
    // The text for a guide whose PDF is not in the help folder; empty fields still give the whole
    // sentence.
    const auto missing = [this](const char* Title, const char* Pdf, const char* Description) {
        return QStringLiteral("<p class=\"guide\"><b>%1</b> (not installed: put \"%2\" into %3 to read it "
                              "here)<br>\r\n<span class=\"description\">%4</span></p>")
            .arg(QLatin1String(Title), QLatin1String(Pdf), Help, QLatin1String(Description));
    };
    // Groups are matched without regard to case and keep the first spelling, so "Boards" and
    // "boards" share one heading. A blank line still makes a group with an empty name. A
    // placeholder inside a title is filled in turn by the description, and a sixth field is
    // ignored.
    struct TCase {
        QByteArray List;
        QString Page;
    } const cases[] = {
        {"", "HEAD\r\nFOOT"},
        {"Boards\ta.pdf\tA\tfirst\tla\nboards\tb.pdf\tB\tsecond\tlb\n",
         "HEAD\r\nG Boards Boards Boards\r\nL @a.pdf|A|first|la\r\nL @b.pdf|B|second|lb\r\nFOOT"},
        {"Alone\n", "HEAD\r\nG Alone Alone Alone\r\n" + missing("", "", "") + "\r\nFOOT"},
        {"\n", "HEAD\r\nG   \r\n" + missing("", "", "") + "\r\nFOOT"},
        {"Boards\tgone.pdf\tGone\tnot here\tlg\n",
         "HEAD\r\nG Boards Boards Boards\r\n" + missing("Gone", "gone.pdf", "not here") + "\r\nFOOT"},
        {"X\tp\tsee ###Description###\tthe text\tl\textra\n",
         "HEAD\r\nG X X X\r\nL @p|see the text|the text|l\r\nFOOT"},
        // Fields are text: markup in the list is shown, never run.
        {"<b>G</b>\tx.pdf\" onclick=\"run()\tT & U\t<script>alert(1)</script>\tl\n",
         "HEAD\r\nG &lt;b&gt;G&lt;/b&gt; &lt;b&gt;G&lt;/b&gt; &lt;b&gt;G&lt;/b&gt;\r\nL "
         "@x.pdf%22 onclick=%22run()|T &amp; U|&lt;script&gt;alert(1)&lt;/script&gt;|l\r\nFOOT"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Page(c.List).toStdString(), QString(c.Page).replace(u'@', at).toStdString())
            << c.List.toStdString();
}

TEST_F(LearningGuides, IsWrittenOnceOutsideTheHelpFolderAndAMissingTemplateWritesNothing) {
    Write("Learning Guides.ini", "heading\nA\ta.pdf\tT\tD\tL\n");
    atlasdesk::TLearningGuidesPage page(Help, Out);
    EXPECT_TRUE(page.PagePath().startsWith(Out));
    page.Generate();
    EXPECT_TRUE(page.Generated());
    EXPECT_FALSE(QFileInfo::exists(Help + "learningguides.html")) << "the help folder is left as installed";
    Write("lg_template_footer.tpl", "CHANGED");
    // The same object is asked again, so the changed footer must not show up.
    page.Generate();
    EXPECT_FALSE(testing_support::ReadFile(page.PagePath()).contains("CHANGED")) << "built once per load";

    QFile::remove(Help + "lg_template_link.tpl");
    // A separate output folder, so that the page written above is not mistaken for one this object
    // wrote.
    atlasdesk::TLearningGuidesPage broken(Help, Out + "other/");
    EXPECT_THROW(broken.Generate(), EFileError);
    EXPECT_FALSE(broken.Generated());
    EXPECT_FALSE(QFileInfo::exists(broken.PagePath()));
}

TEST(LearningGuidesPage, TheProgramsGuidesShowInABrowser) {
    // Reads the Help folder under BinDir, so that folder must be in place before the test runs.
    atlasdesk::TLearningGuidesPage page(testing_support::BinDir() + QStringLiteral("/Help/"),
                                        testing_support::MakeTempDir() + u'/');
    page.Generate();
    QTextBrowser browser;
    browser.resize(560, 420);
    browser.setSource(QUrl::fromLocalFile(page.PagePath()));
    browser.show();
    // The plain text has entities decoded again, so an ampersand escaped once in the page reads as
    // a single "&" here, and one escaped twice would read "&amp;".
    const QString text = browser.toPlainText();
    EXPECT_TRUE(text.contains("Learning Guides"));
    EXPECT_TRUE(text.contains("Getting Started"));
    EXPECT_TRUE(text.contains("Your first board project"));
    EXPECT_TRUE(text.contains("VHDL or Verilog & generate")) << "the list's & shows as written";
    SaveScreenshot(browser, QStringLiteral("learning-guides"));
}
