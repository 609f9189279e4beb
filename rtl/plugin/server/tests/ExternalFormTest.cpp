/*
 * Drives external forms, the server views wrapped around them and the form helpers through real Qt
 * widgets, with a stub client in the host's place. A form is built without a parent, wrapped in a
 * view or external form, attached to a component and detached again, while its geometry, children
 * and lifetime are checked. No event loop runs here, so the tests deliver posted events and
 * deferred deletions themselves. The second half checks colours, stored dialog bounds, clip
 * regions, message windows and painting without that client.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Registry.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/plugin/forms/RT_FormUtils.h"

namespace {

// Stands in for the host. Flipping Quitting switches the release of a form between deletion on a
// later event turn and deletion at once.
class TRunningClient : public TInterfacedObject<IClientStub> {
public:
    bool Quitting = false;
    bool IsQuitting() override { return Quitting; }
};

// A form with two fields, as a plug-in builds its panels.
QWidget* MakeForm(const QString& caption) {
    // The form has no parent, so it belongs to whichever wrapper takes it. Its bounds of 7, 9,
    // 120, 80 match none that the tests expect later, so a resize that never happened can't pass
    // for a correct one.
    auto* form = new QWidget;
    form->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(new QLineEdit(form));
    layout->addWidget(new QPushButton(QStringLiteral("OK"), form));
    form->setGeometry(7, 9, 120, 80);
    return form;
}

class ExternalForms : public ::testing::Test {
protected:
    void SetUp() override { SetClient(FClient.Get()); }
    void TearDown() override {
        // Qt delivers a deferred deletion outside an event loop only when that event type is asked
        // for by name, hence the two calls. The client is cleared last, so whatever runs here
        // still finds one set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        SetClient(nullptr);
    }
    InterfacePtr<TRunningClient> FClient{new TRunningClient};
};

} // namespace

// Attaches one form in two ways: through AttachExternalForm, which stretches it over the
// component, and through the component's holder, which leaves the bounds alone. Both must
// re-parent the same widget without rebuilding its content.
TEST_F(ExternalForms, ViewsDetachedAndAttachedKeepTheirChildren) {
    QWidget* form = MakeForm(QStringLiteral("Pins"));
    const InterfacePtr<IServerView> view(new TServerPanelView(QStringLiteral("PinsPanel"), form));
    EXPECT_EQ(view->GetHandle(), 0u) << "a detached form has no window";
    // internalWinId() reports the native window without making one, while winId() would create it
    // and spoil the check.
    EXPECT_EQ(form->internalWinId(), 0u) << "and asking does not make one";
    EXPECT_EQ(view->GetCaption(), QStringLiteral("Pins"));
    EXPECT_TRUE(view->GetIsPanel());

    TExternalFormComponent first;
    first.resize(300, 200);
    first.show();
    first.AttachExternalForm(view.Get());
    EXPECT_EQ(form->parentWidget(), &first);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), QRect(0, 0, 300, 200)) << "the form fills the component";
    first.resize(250, 150);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 250, 150));

    // The list compares pointers in order, so a child that was recreated, lost or moved would show
    // up, not just a changed count.
    const QObjectList childrenBefore = form->children();
    // The form must leave the component while both are alive: a QWidget deletes its children, so a
    // form still inside would be deleted with it.
    view->SetParentWindow(nullptr);
    first.SetExternalForm(nullptr);
    EXPECT_EQ(form->parentWidget(), nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->children(), childrenBefore);

    // Re-parenting keeps the form's left and top.
    view->SetBounds(5, 6, 90, 70);
    TExternalFormComponent second;
    second.show();
    // Asking for winId() forces the native window into being, so the holder has a real window
    // before the view is told that its parent window exists.
    second.winId();
    view->SetParentWindow(second.Holder());
    view->ParentWindowCreated();
    EXPECT_EQ(form->parentWidget(), &second);
    // Nothing stretches the form on this path: it keeps the 90 by 70 set while it was detached,
    // whatever the size of the component.
    EXPECT_EQ(form->geometry(), QRect(5, 6, 90, 70));
    EXPECT_EQ(form->children(), childrenBefore);
    int32_t left = 0, top = 0, width = 0, height = 0;
    view->GetBounds(left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), QRect(5, 6, 90, 70));
    view->SetParentWindow(nullptr); // before the holder goes
}

TEST_F(ExternalForms, ViewStateAndDocumentOfAView) {
    // The raw pointer is kept because the callbacks are set on the class and not through the
    // interface. The object lives as long as the reference taken below.
    auto* editor = new TServerDocumentEditorView(QStringLiteral("OutputJob"), nullptr, MakeForm(QString()));
    QString stored;
    editor->OnGetViewState = [] { return QStringLiteral("Zoom=2"); };
    editor->OnSetViewState = [&](const QString& state) { stored = state; };
    const InterfacePtr<IServerDocumentView> view(editor);
    EXPECT_FALSE(view->GetIsPanel());
    EXPECT_EQ(view->GetViewName(), QStringLiteral("OutputJob"));
    // The favourites calls fall back on the ordinary view state: index 0 and index -1 both give
    // "Zoom=2", and setting a favourite state reaches OnSetViewState.
    EXPECT_EQ(view->GetFavoritesViewState(0), view->GetViewState());
    EXPECT_EQ(view->GetFavoritesViewState(-1), QStringLiteral("Zoom=2"));
    view->SetFavoritesViewState(QStringLiteral("Zoom=3"));
    EXPECT_EQ(stored, QStringLiteral("Zoom=3"));
    EXPECT_FALSE(view->GetOwnerDocument());
}

// Covers the three fates of a released form: deleted on a later turn, deleted at once because the
// host quits, or deleted at once because the external form owns it.
TEST_F(ExternalForms, FormIsFreedAfterTheCurrentEventUnlessTheHostIsQuitting) {
    for (bool created : {false, true}) {
        QWidget* form = MakeForm(QString());
        // The first pass has a form without a native window, the second one with it, as both must
        // be freed the same way.
        if (created) form->winId();
        QPointer<QWidget> alive(form);
        InterfacePtr<IExternalForm> external(new TExternalForm(form, false));
        external = nullptr;
        EXPECT_TRUE(alive) << "still there while the current event runs";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(alive) << "freed on the next turn of the loop (window " << created << ")";
    }

    FClient->Quitting = true;
    QPointer<QWidget> quitting(MakeForm(QString()));
    // The unnamed reference dies at the end of this statement, so the release has already happened
    // when the next line looks at the pointer.
    InterfacePtr<IExternalForm>(new TExternalForm(quitting.data(), false));
    EXPECT_FALSE(quitting) << "freed at once while the host quits";

    // Quitting is switched off again so that the ownership flag alone can explain the immediate
    // deletion.
    FClient->Quitting = false;
    QPointer<QWidget> owned(MakeForm(QString()));
    InterfacePtr<IExternalForm>(new TExternalForm(owned.data(), true));
    EXPECT_FALSE(owned) << "an owned form goes with its external form";
}

TEST_F(ExternalForms, DelayedDestroyerRunsAfterTheCurrentCall) {
    bool freed = false;
    // The callback writes to a local by reference, so it has to be delivered before the test
    // returns.
    TDelayedDestroyer::Release([&] { freed = true; });
    EXPECT_FALSE(freed);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(freed);
}

TEST(FormUtils, WarmShadowColours) {
    struct TCase {
        TColor In, Out;
    };
    // The changed colours follow one pattern, a level g becoming (g+4, g, g-7). 128 comes out at
    // level 150 as (154, 150, 143); 253 gives 257, capped to 255, then 253 and 246; (200, 203,
    // 197) has the mean 200 and gives (204, 200, 193). The channels of (100, 110, 140) lie 40
    // apart, and it stays as it is.
    const TCase cases[] = {{RGB(128, 128, 128), RGB(154, 150, 143)},
                           {RGB(253, 253, 253), RGB(255, 253, 246)},
                           {RGB(100, 110, 140), RGB(100, 110, 140)},
                           {RGB(200, 203, 197), RGB(204, 200, 193)}};
    for (const TCase& c : cases)
        EXPECT_EQ(WarmShadowColor(c.In), c.Out) << std::hex << c.In;
}

TEST(FormUtils, DialogBoundsAreStoredPerDialog) {
    SetFormsRegistryKey(QStringLiteral("Software\\RackmereTest"));
    EXPECT_EQ(GetFormsRegistryKey(), QStringLiteral("Software\\RackmereTest\\Forms"));
    QWidget dialog;
    dialog.setObjectName(QStringLiteral("TPinDialog"));
    dialog.setGeometry(10, 20, 300, 200);
    // The first flag stands for the size and the second for the position, in saving as in
    // restoring. This call has to come before the first save, as it checks that missing values
    // leave the dialog alone.
    RestoreDialogBounds(dialog, true, true);
    EXPECT_EQ(dialog.geometry(), QRect(10, 20, 300, 200)) << "never saved: unchanged";

    SaveDialogBounds(dialog, true, true);
    dialog.setGeometry(30, 40, 500, 400);
    // Overwrites the stored 300 by 200 with 500 by 400 but leaves the position 10, 20, so the full
    // restore below mixes both saves.
    SaveDialogBounds(dialog, true, false); // the size only
    dialog.setGeometry(1, 2, 3, 4);
    RestoreDialogBounds(dialog, true, true);
    EXPECT_EQ(dialog.geometry(), QRect(10, 20, 500, 400));
    dialog.setGeometry(1, 2, 3, 4);
    RestoreDialogBounds(dialog, false, true);
    EXPECT_EQ(dialog.geometry(), QRect(10, 20, 3, 4));
}

TEST(FormUtils, ClipRegionsAndMessageWindows) {
    QImage image(40, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    std::optional<QRegion> saved;
    // With the last flag false the rectangle limits the clip; with true it is cut out of it. The
    // optional stays empty if the painter had no clip, which differs from a clip that is an empty
    // region.
    SaveClipRegionAndClip(painter, QRect(0, 0, 10, 10), saved, false);
    EXPECT_FALSE(saved) << "no clip before";
    EXPECT_EQ(painter.clipRegion(), QRegion(0, 0, 10, 10));
    std::optional<QRegion> inner;
    SaveClipRegionAndClip(painter, QRect(0, 0, 5, 10), inner, true);
    EXPECT_EQ(inner, QRegion(0, 0, 10, 10));
    // The clip was 10 wide from x = 0; cutting out its left 5 leaves x = 5 with a width of 5.
    EXPECT_EQ(painter.clipRegion(), QRegion(5, 0, 5, 10));
    // Saves nest, so they are undone in reverse order: first the inner clip, then the outer one,
    // whose empty optional switches clipping off.
    RestoreClipRegion(painter, inner);
    EXPECT_EQ(painter.clipRegion(), QRegion(0, 0, 10, 10));
    RestoreClipRegion(painter, saved);
    EXPECT_FALSE(painter.hasClipping());
    painter.end();

    TCustomWndProcObject window;
    window.OnMessage = [](TMessageEvent& message, bool& handled) {
        handled = message.Msg == WM_USER + 7;
        // The result is set for both messages, so the 0 expected for the second one shows that a
        // result counts only when handled is true.
        message.Result = 42;
    };
    EXPECT_EQ(SendMessage(&window, WM_USER + 7, 0, 0), 42);
    EXPECT_EQ(SendMessage(&window, WM_USER + 8, 0, 0), 0) << "unhandled: the default answer";

    TMonitorInfo info;
    // A point far from any screen must still yield a monitor with a usable area.
    EXPECT_TRUE(GetMonitorInfoFromPoint(QPoint(-100000, -100000), info));
    EXPECT_FALSE(info.Monitor.isEmpty());
}

TEST(FormUtils, TransparentComponentShowsItsParentBackground) {
    QWidget parent;
    parent.resize(60, 60);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    auto* component = new TExternalFormComponent(&parent);
    QPalette own = component->palette();
    own.setColor(QPalette::Window, Qt::blue);
    component->setPalette(own);
    component->setGeometry(10, 10, 30, 30);
    parent.show();
    // Pixel (20, 20) of the parent is (10, 10) inside the component, which still paints its own
    // blue.
    EXPECT_EQ(parent.grab().toImage().pixelColor(20, 20), QColor(Qt::blue));
    // This message with a first parameter of 1 turns the transparent background on.
    SendMessage(component, WM_USER + 1, 1, 0);
    EXPECT_TRUE(component->TransparentBackground());
    QImage image(30, 30, QImage::Format_RGB32);
    // Green is neither background, so the red found later can only have been painted by the call
    // under test.
    image.fill(Qt::green);
    QPainter painter(&image);
    DrawParentBackground(*component, painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(parent.grab().toImage().pixelColor(20, 20), QColor(Qt::red));
}
