#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/widgets/XPExtCtrls.h"

namespace {

// Records each SwitchHeight call in order, so a test can check both how often and with which value
// a button notified its panel.
struct CollapsingPanel : TNonRefCountedObject<IXPPanelCollapse> {
    bool Expanded = true;
    std::vector<bool> Switches;
    bool GetExpanded() override { return Expanded; }
    void SetExpanded(bool Value) override { Expanded = Value; }
    void SwitchHeight(bool Value) override { Switches.push_back(Value); }
};

TEST(XPExtCtrls, TransparentButtonCellsAndCollapse) {
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    // Each 16-pixel cell gets its own red level at its centre: 0, 60, 120 and 180. One pixel of
    // the drawn button then tells which cell was used.
    for (int cell = 0; cell < 4; ++cell)
        strip.setPixel(cell * 16 + 8, 8, qRgb(cell * 60, 0, 0));
    CollapsingPanel panel;
    TXPTransButton button(nullptr, strip, true);
    button.Owner = &panel;
    EXPECT_EQ(button.size(), QSize(16, 16));
    EXPECT_EQ(button.Cell(), 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.Inverted());
    // The click is over, so the button is switched but no longer pressed, and cell 2 is expected.
    EXPECT_EQ(button.Cell(), 2);
    EXPECT_EQ(panel.Switches, std::vector<bool>{true});

    const QImage face = button.grab().toImage();
    EXPECT_EQ(face.pixel(8, 8) & 0xFFFFFF, qRgb(120, 0, 0) & 0xFFFFFF) << "cell 2 is shown";

    // Half the strip has two cells for a button that cannot invert; the size is still one 16 x 16
    // cell.
    TXPTransButton plain(nullptr, strip.copy(0, 0, 32, 16), false);
    EXPECT_EQ(plain.size(), QSize(16, 16));
    plain.SetInverted(true);
    EXPECT_FALSE(plain.Inverted()) << "only an inversible button inverts";
}

TEST(XPExtCtrls, TransparentButtonFromResourcesClicksOnce) {
    CollapsingPanel panel;
    TXPTransButton button(nullptr, QString(cXPPanelExpandBtn), true);
    button.Owner = &panel;
    EXPECT_EQ(button.size(), QSize(16, 16));
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    // Grabbed before the click so that the switched look can be compared with it.
    const QImage before = button.grab().toImage();
    EXPECT_EQ(before.pixel(0, 0), button.palette().color(QPalette::Window).rgb())
        << "the image's own alpha leaves the corner to the background";

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.Inverted());
    EXPECT_EQ(clicks, 1) << "a click that switches fires OnClick once";
    EXPECT_NE(button.grab().toImage(), before) << "the switched look is shown";
    // Switching from code takes the same route as a click: OnClick fires and the panel is told,
    // this time with false.
    button.SetInverted(false);
    EXPECT_EQ(clicks, 2) << "so does switching from code";
    EXPECT_EQ(panel.Switches, (std::vector<bool>{true, false}));

    TXPTransButton close(nullptr, QString(cXPPanelXPCloseBtn), false);
    int closes = 0;
    close.OnClick = [&] { ++closes; };
    QTest::mouseClick(&close, Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(close.Inverted());
    // These images are not shown by a button above, so the loop only checks that each name loads a
    // picture.
    for (const char* name : {cXPPanelExpandBtnHorz, cXPPanelCloseBtn, cXPPanelPlusMinusBtn})
        EXPECT_FALSE(SharedAlphaImage(name).Image().isNull()) << name;
}

TEST(XPExtCtrls, SplitterGripAndLabels) {
    TXPSplitter splitter(Qt::Horizontal);
    splitter.DrawNotch = true;
    splitter.Transparent = false;
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(200, 100);
    splitter.show();
    // Handle 1 lies between the two child widgets; QSplitter keeps handle 0 hidden.
    QSplitterHandle* handle = splitter.handle(1);
    ASSERT_NE(dynamic_cast<TXPSplitterHandle*>(handle), nullptr);
    // Fixes the handle at the size the dot position is worked out for: the 100 x 5 pattern turned
    // on its side.
    handle->resize(5, 100);
    const QImage image = handle->grab().toImage();
    // A 5 x 100 handle draws its 9 dots in a column, the first at (1, 32).
    EXPECT_EQ(image.pixel(1, 32) & 0xFFFFFF, qRgb(0x20, 0x40, 0x40) & 0xFFFFFF);

    TXPURLLabel url;
    // With no address set there is nothing to open, so the call must report false.
    EXPECT_FALSE(url.OpenInInternetExplorer());
    url.SetURL("https://example.org/a?b=1&c=2");
    EXPECT_EQ(url.URL(), "https://example.org/a?b=1&c=2");
    EXPECT_TRUE(url.text().contains("&amp;")) << "the address is escaped in the link text";

    TXPHotLink link;
    EXPECT_EQ(link.size(), QSize(100, 16));
    EXPECT_EQ(link.GetTextLeftOffset(), 0);
    link.SetGlyph(QImage(16, 16, QImage::Format_ARGB32));
    // 16 pixels of glyph plus a gap of 3 move the text to 19.
    EXPECT_EQ(link.GetTextLeftOffset(), 19);
    EXPECT_FALSE(link.SmoothDraw());
    EXPECT_TRUE(link.SunkenDisabled());
    // The pointer over the link: the hot colour and underline, gone again when it leaves.
    const QColor normal = link.palette().color(QPalette::WindowText);
    // The events are sent directly, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), XPQColor(link.HotFontColor()));
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), normal);
    EXPECT_FALSE(link.font().underline());
}

TEST(TxpWebBrowser, AnswersItsOwnHostQuestions) {
    TxpWebBrowser browser;
    // Calls go through the interface, the way a host would be asked, while the browser's own state
    // is checked on the object.
    IDocHostUIHandler& host = browser;
    TDocHostUIInfo info;
    // A leftover value that GetHostInfo has to clear, which proves that it resets the structure
    // and does not just set the flags.
    info.dwDoubleClick = 7;
    EXPECT_EQ(host.GetHostInfo(info), S_OK);
    EXPECT_EQ(info.cbSize, 20u);
    EXPECT_EQ(info.dwFlags, uint32_t(DOCHOSTUIFLAG_NO3DBORDER));
    EXPECT_EQ(info.dwDoubleClick, 0u) << "everything else is cleared";
    EXPECT_EQ(browser.frameShape(), QFrame::NoFrame) << "the border flag is applied";

    // S_FALSE declines, leaving the default behaviour in place; S_OK on the calls below accepts
    // them.
    EXPECT_EQ(host.ShowContextMenu(0, {}), S_FALSE);
    for (HRESULT r : {host.ShowUI(), host.HideUI(), host.UpdateUI(), host.EnableModeless(true),
                      host.OnDocWindowActivate(true), host.OnFrameWindowActivate(false)})
        EXPECT_EQ(r, S_OK);
    EXPECT_EQ(host.ResizeBorder({}, true), S_FALSE);
    EXPECT_EQ(host.TranslateAccelerator(Qt::Key_F5, Qt::NoModifier), S_FALSE);
    QString key = "x";
    EXPECT_EQ(host.GetOptionKeyPath(key), E_FAIL);
    // The out pointers start out non-null, so the checks show that a failing call still sets them
    // to null.
    QObject stale;
    QObject* out = &stale;
    EXPECT_EQ(host.GetDropTarget(&stale, out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    out = &stale;
    EXPECT_EQ(host.GetExternal(out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    QUrl translated;
    EXPECT_EQ(host.TranslateUrl(QUrl("a.html"), translated), E_FAIL);
    // This pointer only has to be non-null before the call. It is never dereferenced, so its real
    // type does not matter.
    QMimeData* filtered = reinterpret_cast<QMimeData*>(&stale);
    EXPECT_EQ(host.FilterDataObject(nullptr, filtered), S_FALSE);
    EXPECT_EQ(filtered, nullptr);
}

// A host that answers otherwise: the browser follows the answers.
class TranslatingBrowser : public TxpWebBrowser {
public:
    HRESULT GetHostInfo(TDocHostUIInfo& Info) override {
        // A cleared structure has no border flag, the opposite of the built-in answer.
        Info = TDocHostUIInfo{};
        return S_OK;
    }
    HRESULT TranslateUrl(const QUrl& Url, QUrl& Translated) override {
        // Resolving against the requested address replaces its last part, so a.html in a folder
        // leads to b.html in that same folder.
        Translated = Url.resolved(QUrl("b.html"));
        return S_OK;
    }
    HRESULT TranslateAccelerator(int Key, Qt::KeyboardModifiers) override {
        // Claims Page Down alone; other keys go on to the browser.
        return Key == Qt::Key_PageDown ? S_OK : S_FALSE;
    }
};

TEST(TxpWebBrowser, FollowsTheHostsAnswers) {
    const QString dir = QDir::tempPath();
    for (const char* name : {"a.html", "b.html"}) {
        // The file is closed at the end of each pass, so its text is on disk before a browser
        // loads it.
        QFile file(QDir(dir).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<p>") + name + "</p>");
    }
    TranslatingBrowser browser;
    // An override cannot run during the base class constructor, so the host's answer is fetched
    // once the object is complete.
    browser.ApplyHostInfo();
    EXPECT_NE(browser.frameShape(), QFrame::NoFrame) << "without the flag the border stays";
    browser.setSource(QUrl::fromLocalFile(QDir(dir).filePath("a.html")));
    EXPECT_TRUE(browser.toPlainText().contains("b.html")) << "the translated address is shown";

    TxpWebBrowser plain;
    plain.setSource(QUrl::fromLocalFile(QDir(dir).filePath("a.html")));
    EXPECT_TRUE(plain.toPlainText().contains("a.html"));

    // A key the host takes never reaches the browser: Page Down scrolls only the plain one.
    QString lines;
    for (int i = 0; i < 100; ++i)
        lines += QString("line %1\n").arg(i);
    // The cast gives both pointers one type, which the initializer list needs.
    for (TxpWebBrowser* b : {static_cast<TxpWebBrowser*>(&browser), &plain}) {
        b->resize(120, 60);
        b->setPlainText(lines);
        b->show();
        // Lets the pending show and layout events run, so the scroll bar has its range before the
        // key arrives. A hundred lines in a 60-pixel-high view leave plenty to scroll.
        QCoreApplication::processEvents();
        QTest::keyClick(b, Qt::Key_PageDown);
    }
    EXPECT_EQ(browser.verticalScrollBar()->value(), 0);
    EXPECT_GT(plain.verticalScrollBar()->value(), 0);
}

} // namespace
