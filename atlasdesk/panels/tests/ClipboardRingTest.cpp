// The clipboard ring over the application's clipboard, offscreen: what is copied is
// collected newest first up to its capacity, identical data is one item, a picture travels
// with the private formats, the ring's own restores are not collected, and a paste goes to
// the current document in the first format it takes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "atlasdesk/panels/ClipboardRing.h"
#include "atlasdesk/panels/Form_Clipboard.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Two names of one private format: KeepClipboardFormat ties the number to the MIME name in the
// second test, and TPasteDocument offers the number.
constexpr uint32_t cNetFormat = 0xC101;
const QString cNetMime = QStringLiteral("application/x-test-nets");

// Goes through the application's clipboard, so a live ring collects the text before the call
// returns; the tests read Count() straight after it, with no event loop in between.
void Copy(const QString& Text) {
    QApplication::clipboard()->setText(Text);
}

QImage Picture(int Width, int Height) {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A document that takes pastes in the private format first, then text; it records them.
class TPasteDocument : public TInterfacedObject<IServerDocumentStub, IClipboardDocumentImpl> {
public:
    // Every attempt is recorded before the answer, refused ones too, so Pasted shows what was
    // tried and not just what was taken. -1 is the true of a LongBool: text is accepted, the
    // private format is refused.
    LongBool Clipboard_PasteFormat(uint32_t Format) override {
        Pasted << Format;
        return Format == cClipboardText ? -1 : 0;
    }
    // Index 0 is the document's first choice. Any other index answers text, which agrees with the
    // count of 2.
    uint32_t Clipboard_GetFormat(int32_t Index) override { return Index == 0 ? cNetFormat : cClipboardText; }
    int32_t Clipboard_GetFormatCount() override { return 2; }
    QList<uint32_t> Pasted;
};

class TPasteView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return Document; }
    InterfacePtr<IServerDocument> Document;
};

class TPasteClient : public TInterfacedObject<IClientStub> {
public:
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return View; }
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return nullptr; }
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        // Just the flag is written; the other reference parameters keep what the caller put in
        // them.
        Use = false;
    }
    InterfacePtr<IServerDocumentView> View;
};

} // namespace

TEST(ClipboardRing, CollectsNewestFirstUpToItsCapacityAndIdenticalDataOnce) {
    // Emptied before the ring exists, so text left by another test cannot be among the items
    // counted below.
    QApplication::clipboard()->clear();
    TClipboardRing ring;
    for (int i = 1; i <= 25; ++i)
        Copy(QStringLiteral("copy %1").arg(i));
    // The capacity is 24: after 25 copies index i holds "copy 25-i", so index 23 holds "copy 2"
    // and "copy 1" is gone. Asserted, because the reads by index below need a full ring.
    ASSERT_EQ(ring.Count(), TClipboardRing::cCapacity);
    EXPECT_EQ(ring.Item(0).Text, "copy 25");
    EXPECT_EQ(ring.Item(23).Text, "copy 2") << "the 25th pushed out the oldest";
    Copy("copy 25");
    EXPECT_EQ(ring.Count(), 24);
    // Another letter case is other data.
    Copy("COPY 25");
    EXPECT_EQ(ring.Item(0).Text, "COPY 25");
    EXPECT_EQ(ring.Item(1).Text, "copy 25");
    // Traced: the leading blanks go, the two tabs become one blank, the blanks before \r\n fold to
    // one and the break adds a second, \n\n gives two, and the blank at the end goes. \r\n counts
    // as one break.
    Copy("  a\t\tb  \r\nc\n\nd ");
    // Runs of blanks and tabs fold; each line break is a blank of its own.
    EXPECT_EQ(ring.Item(0).DisplayText, "a b  c  d");
    ring.ClearAll();
    EXPECT_EQ(ring.Count(), 0);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "Clear All empties the clipboard";
}

TEST(ClipboardRing, APictureAndAPrivateFormatAreRestoredTogetherAndTheRestoreIsNotCollected) {
    KeepClipboardFormat(cNetFormat, cNetMime);
    TClipboardRing ring;
    // Empties the ring and the clipboard, so the counts 1, 2 and 3 below are exact.
    ring.ClearAll();
    // Text alone never keeps private formats.
    auto* textOnly = new QMimeData;
    textOnly->setText("net list");
    textOnly->setData(cNetMime, "N1|N2");
    // The clipboard takes ownership of the QMimeData, so the test neither deletes nor touches it
    // afterwards.
    QApplication::clipboard()->setMimeData(textOnly);
    ASSERT_EQ(ring.Count(), 1);
    EXPECT_TRUE(ring.Item(0).Formats.empty());

    auto* copy = new QMimeData;
    copy->setText("two nets");
    copy->setImageData(Picture(161, 40));
    // The length is given because the data holds a zero byte: 5 bytes, the zero and 4 more make
    // 10. Built from the bare literal, the array would end after "N1|N2".
    copy->setData(cNetMime, QByteArray("N1|N2\0tail", 10));
    QApplication::clipboard()->setMimeData(copy);
    ASSERT_EQ(ring.Count(), 2);
    const TClipboardRingItem& item = ring.Item(0);
    // The stored picture is scaled to a height of 80 with its proportions kept: 161 x 40 becomes
    // 322 x 80.
    EXPECT_EQ(item.Picture.height(), 80);
    EXPECT_EQ(item.Picture.width(), 322);
    ASSERT_EQ(item.Formats.size(), 1u);
    EXPECT_EQ(item.Formats[0].second, QByteArray("N1|N2\0tail", 10)) << "kept whole, not cut at a bar";

    Copy("something else");
    ASSERT_EQ(ring.Count(), 3);
    int pasted = 0;
    ring.OnPasteString = [&] { ++pasted; };
    // Index 1, because "something else" has taken index 0. The restore changes the clipboard like
    // a copy does, yet the count has to stay 3.
    ring.Paste(1);
    EXPECT_EQ(pasted, 1);
    EXPECT_EQ(ring.Count(), 3) << "the ring's own restore is not collected";
    const QMimeData* restored = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->text(), "two nets");
    EXPECT_TRUE(restored->hasImage());
    EXPECT_EQ(restored->data(cNetMime), QByteArray("N1|N2\0tail", 10));
}

TEST(ClipboardRing, ThePanelCollectsOnlyThisProcesssCopiesWhenAskedAndPastesIntoTheDocument) {
    InterfacePtr<TPasteClient> client(new TPasteClient);
    InterfacePtr<TPasteView> view(new TPasteView);
    InterfacePtr<TPasteDocument> document(new TPasteDocument);
    // The document has two interface bases; the cast picks the one the view hands out.
    view->Document = InterfacePtr<IServerDocument>(static_cast<IServerDocument*>(document.Get()));
    client->View = InterfacePtr<IServerDocumentView>(view.Get());
    SetClient(client.Get());
    {
        // The inner block destroys the form while the client is still set; the client is withdrawn
        // after it.
        TClipboardForm form;
        TClipboardRing* ring = form.ClipboardRing();
        EXPECT_FALSE(form.ButtonPasteAll()->isEnabled());
        WorkspacePreferences().FMonitorClipboardForJKWOnly = true;
        Copy("ours"); // this process owns the clipboard now
        EXPECT_EQ(ring->Count(), 1);
        EXPECT_TRUE(form.ButtonPasteAll()->isEnabled() && form.ButtonClearAll()->isEnabled());
        Copy("line one\nline two");
        const QImage image(80, 40, QImage::Format_RGB32);
        auto* picture = new QMimeData;
        picture->setImageData(Picture(40, 40));
        QApplication::clipboard()->setMimeData(picture);
        ASSERT_EQ(ring->Count(), 3);

        form.resize(260, 340);
        form.show();
        // Layout: the text area's left is 25, a picture item is its picture and 20, frames stack.
        EXPECT_EQ(ring->ItemHeight(0), 100);
        EXPECT_EQ(ring->ItemFrame(0), QRect(2, 2, ring->width() - 4, 98));
        EXPECT_EQ(ring->ItemFrame(1).top(), 102);
        EXPECT_EQ(ring->ItemAtPoint(QPoint(30, 50)), 0);
        // y = 100 is both the end of item 0 and the start of item 1; the earlier item wins.
        EXPECT_EQ(ring->ItemAtPoint(QPoint(30, 100)), 0) << "both ends of an item's span hold it";
        EXPECT_EQ(ring->ItemAtPoint(QPoint(-1, 50)), -1);
        EXPECT_EQ(ring->ItemAtPoint(QPoint(30, 330)), -1);
        EXPECT_FALSE(form.ClipboardRingContextPopup(QPoint(30, 330))) << "no menu over empty space";
        SaveScreenshot(form, "workspace-clipboard-offscreen");

        // A click on the text item pastes it: the document takes text, not its private format.
        const QPoint at = ring->ItemFrame(1).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, ring->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, ring->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, {});
        QCoreApplication::sendEvent(ring, &press);
        QCoreApplication::sendEvent(ring, &release);
        EXPECT_EQ(QApplication::clipboard()->text(), "line one\nline two");
        // The private format is the document's first choice, but the item holds no data for it, so
        // it is not even tried.
        EXPECT_EQ(document->Pasted, QList<uint32_t>{cClipboardText});
        form.hide();
    }
    // The client was set by raw pointer, so it is withdrawn before the local pointers release it.
    SetClient(nullptr);
}
