#include <gtest/gtest.h>

#include <QTest>

#include "rtl/controls/XPExtCtrls.h"

namespace {

// Records each SwitchHeight, so a test can tell one call from two.
struct CollapsingPanel : IXPPanelCollapse {
    bool Expanded = true;
    std::vector<bool> Switches;
    bool GetExpanded() const override { return Expanded; }
    void SetExpanded(bool Value) override { Expanded = Value; }
    void SwitchHeight(bool Value) override { Switches.push_back(Value); }
};

TEST(XPExtCtrls, TransparentButtonCellsAndCollapse) {
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    // Each cell gets one marked pixel with a red of its own: 0, 60, 120 and 180. Cell 2 is
    // therefore known by 120.
    for (int cell = 0; cell < 4; ++cell)
        strip.setPixel(cell * 16 + 8, 8, qRgb(cell * 60, 0, 0));
    CollapsingPanel panel;
    TXPTransButton button(nullptr, strip, true);
    button.Owner = &panel;
    EXPECT_EQ(button.size(), QSize(16, 16));
    EXPECT_EQ(button.Cell(), 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.Inverted());
    EXPECT_EQ(button.Cell(), 2);
    EXPECT_EQ(panel.Switches, std::vector<bool>{true});

    const QImage face = button.grab().toImage();
    EXPECT_EQ(face.pixel(8, 8) & 0xFFFFFF, qRgb(120, 0, 0) & 0xFFFFFF) << "cell 2 is shown";

    // Without inversion there are two cells: 32 / 2 = 16.
    TXPTransButton plain(nullptr, strip.copy(0, 0, 32, 16), false);
    EXPECT_EQ(plain.size(), QSize(16, 16));
    plain.SetInverted(true);
    EXPECT_FALSE(plain.Inverted()) << "only an inversible button inverts";
}

TEST(XPExtCtrls, SplitterGripAndLabels) {
    TXPSplitter splitter(Qt::Horizontal);
    splitter.DrawNotch = true;
    splitter.Transparent = false;
    // A handle lies between two widgets, so handle(1) needs both.
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(200, 100);
    splitter.show();
    QSplitterHandle* handle = splitter.handle(1);
    ASSERT_NE(dynamic_cast<TXPSplitterHandle*>(handle), nullptr);
    handle->resize(5, 100);
    const QImage image = handle->grab().toImage();
    // A 5 x 100 handle draws its 9 dots in a column, the first at (1, 32).
    EXPECT_EQ(image.pixel(1, 32) & 0xFFFFFF, qRgb(0x20, 0x40, 0x40) & 0xFFFFFF);

    TXPURLLabel url;
    EXPECT_FALSE(url.OpenInInternetExplorer());
    url.SetURL("https://example.org/a?b=1&c=2");
    EXPECT_EQ(url.URL(), "https://example.org/a?b=1&c=2");
    EXPECT_TRUE(url.text().contains("&amp;")) << "the address is escaped in the link text";

    TXPHotLink link;
    EXPECT_EQ(link.GetTextLeftOffset(), 0);
    // 16 pixels of glyph and a gap of 3 give 19.
    link.Glyph = QImage(16, 16, QImage::Format_ARGB32);
    EXPECT_EQ(link.GetTextLeftOffset(), 19);
    EXPECT_EQ(link.size(), QSize(100, 16));

    TxpWebBrowser browser;
    EXPECT_EQ(browser.frameShape(), QFrame::NoFrame);
}

} // namespace
