// Standalone server views in windows of their own, registered with the host's client and
// shown, hidden and found by name through it.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QPointer>

#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/tests/HostGuiFakes.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/idl/InstrumentDriverInterfacesStubs.h"
#include "testing/HostTestSupport.h"

using namespace hosttest;

namespace {

// A view of a plug-in that asks for a window of its own (or, with AStandalone false, one
// that lives in the module's own windows).
class TServerViewForm
    : public gui_fakes::TWidgetForm<TInterfacedObject<IServerViewStub, IStandaloneServerViewStub>> {
public:
    TServerViewForm(const QString& AName, bool AStandalone)
        : TWidgetForm(AName, 320, 200)
        , FStandalone(AStandalone) {}
    QString GetViewName() override { return FCaption; }
    LongBool GetIsPanel() override { return -1; }
    HRESULT QueryInterface(const TGUID& IID, void** Obj) noexcept override {
        if (!FStandalone && IID == IStandaloneServerView::IID) {
            if (Obj) *Obj = nullptr;
            return E_NOINTERFACE;
        }
        return TInterfacedObject::QueryInterface(IID, Obj);
    }

private:
    bool FStandalone;
};

InterfacePtr<IServerView> ServerView(const QString& name, bool standalone = true) {
    return InterfacePtr<IServerView>(new TServerViewForm(name, standalone));
}

rackmere::TServerViewPanelForm* WindowOf(const InterfacePtr<IServerView>& view) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<rackmere::TServerViewPanelForm*>(w))
            if (form->View.Get() == view.Get()) return form;
    return nullptr;
}

class ServerViewWindows : public ::testing::Test {
protected:
    TEvents events;
    TTestClient client{events};
};

} // namespace

TEST_F(ServerViewWindows, AViewIsFoundShownAndHiddenByNameThroughTheClient) {
    const InterfacePtr<IServerView> view = ServerView(QStringLiteral("Signal Monitor"));
    InterfacePtr<IClient> intf = client.ClientInterface();
    intf->AddServerView(view);

    rackmere::TServerViewPanelForm* window = WindowOf(view);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isVisible()) << "hidden until asked for";
    EXPECT_EQ(window->Holder->Form().Get(), static_cast<IExternalForm*>(view.Get()));
    EXPECT_EQ(intf->GetServerViewFromName(QStringLiteral("signal monitor")).Get(), view.Get());
    EXPECT_FALSE(intf->GetServerViewFromName(QStringLiteral("Other")));

    // Through the GUI manager, as a plug-in asks for its panel.
    const InterfacePtr<IGUIManager> gui = intf->GetGUIManager();
    gui->SetPanelVisibleInCurrentForm(QStringLiteral("Signal Monitor"), -1);
    EXPECT_TRUE(window->isVisible());
    auto* form = static_cast<TServerViewForm*>(view.Get());
    ASSERT_TRUE(form->FWidget);
    EXPECT_EQ(form->FWidget->window(), window) << "the view's widget sits in the standalone window";
    client.SetServerViewVisible(QStringLiteral("SIGNAL MONITOR"), false);
    EXPECT_FALSE(window->isVisible());
    client.SetServerViewVisible(QStringLiteral("Unknown"), true); // ignored

    QPointer<QWidget> watched(window);
    intf->RemoveServerView(view);
    EXPECT_TRUE(watched.isNull()) << "removing the view frees its window";
    EXPECT_FALSE(intf->GetServerViewFromName(QStringLiteral("Signal Monitor")));
    intf->RemoveServerView(view); // unknown now: ignored
}

TEST_F(ServerViewWindows, EveryViewGetsAWindowAndTheFirstOfANameIsRegistered) {
    InterfacePtr<IClient> intf = client.ClientInterface();
    // A view without the standalone marker (a module's panel) has nowhere else to go here.
    const InterfacePtr<IServerView> embedded = ServerView(QStringLiteral("Embedded"), false);
    intf->AddServerView(embedded);
    ASSERT_NE(WindowOf(embedded), nullptr);
    EXPECT_EQ(intf->GetServerViewFromName(QStringLiteral("Embedded")).Get(), embedded.Get());
    const InterfacePtr<IGUIManager> gui = intf->GetGUIManager();
    EXPECT_FALSE(gui->IsPanelVisibleInCurrentForm(QStringLiteral("Embedded")));
    gui->SetPanelVisibleInCurrentForm(QStringLiteral("Embedded"), -1);
    EXPECT_TRUE(WindowOf(embedded)->isVisible());
    EXPECT_TRUE(gui->IsPanelVisibleInCurrentForm(QStringLiteral("Embedded")));
    EXPECT_TRUE(gui->CanResizePanel(QStringLiteral("Embedded")));
    gui->ResizePanel(QStringLiteral("Embedded"), 400, 250);
    EXPECT_EQ(WindowOf(embedded)->size(), QSize(400, 250));

    const InterfacePtr<IServerView> first = ServerView(QStringLiteral("Twin"));
    const InterfacePtr<IServerView> second = ServerView(QStringLiteral("Twin"));
    intf->AddServerView(first);
    intf->AddServerView(second);
    EXPECT_EQ(intf->GetServerViewFromName(QStringLiteral("Twin")).Get(), first.Get());
    gui->SetPanelVisibleInCurrentForm(QStringLiteral("Twin"), -1);
    ASSERT_NE(WindowOf(first), nullptr);
    ASSERT_NE(WindowOf(second), nullptr);
    EXPECT_TRUE(WindowOf(first)->isVisible());
    EXPECT_FALSE(WindowOf(second)->isVisible());
    intf->RemoveServerView(embedded);
}

TEST_F(ServerViewWindows, AWindowClosedByTheUserHidesAndComesBackWhenAskedFor) {
    const InterfacePtr<IServerView> view = ServerView(QStringLiteral("Closable"));
    client.ClientInterface()->AddServerView(view);
    client.SetServerViewVisible(QStringLiteral("Closable"), true);
    QPointer<QWidget> window(WindowOf(view));
    ASSERT_TRUE(window);
    window->move(60, 70);
    window->close(); // as the user closes it: the plug-in may ask for it again
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(client.ClientInterface()->GetServerViewFromName(QStringLiteral("Closable")).Get(), view.Get());
    client.SetServerViewVisible(QStringLiteral("Closable"), true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), QPoint(60, 70)) << "where it was left";
    client.ClientInterface()->RemoveServerView(view);
    EXPECT_TRUE(window.isNull());
}

namespace {

// Counts the raises of the window it watches.
class TRaiseCounter : public QObject {
public:
    int Raises = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ZOrderChange) ++Raises;
        return false;
    }
};

} // namespace

TEST_F(ServerViewWindows, APanelStillInFrontIsNotRaisedAgainOneBehindAnotherIs) {
    const InterfacePtr<IServerView> front = ServerView(QStringLiteral("Front"));
    const InterfacePtr<IServerView> other = ServerView(QStringLiteral("Other"));
    client.ClientInterface()->AddServerView(front);
    client.ClientInterface()->AddServerView(other);
    QWidget* window = WindowOf(front);
    ASSERT_NE(window, nullptr);
    TRaiseCounter counter;
    window->installEventFilter(&counter);
    const auto show = [&](const char* name) { client.SetServerViewVisible(QLatin1String(name), true); };

    show("Front");
    EXPECT_EQ(counter.Raises, 1);
    show("Front");
    EXPECT_EQ(counter.Raises, 1) << "raised last and still showing";
    show("Other");
    show("Front");
    EXPECT_EQ(counter.Raises, 2) << "another panel came in front of it";
    client.SetServerViewVisible(QStringLiteral("Front"), false);
    show("Front");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(counter.Raises, 3) << "shown again after it was hidden";
    // Another window of the program that comes up over it without taking the focus (the
    // rack's window by Open, the about window): shown again, the panel comes in front.
    QWidget rack;
    rack.setAttribute(Qt::WA_ShowWithoutActivating);
    rack.show();
    show("Front");
    EXPECT_EQ(counter.Raises, 4) << "a window shown after it";
    show("Front");
    EXPECT_EQ(counter.Raises, 4) << "raised last and still showing";
    rack.raise();
    show("Front");
    EXPECT_EQ(counter.Raises, 5) << "a window raised after it";
    // Menus and tool tips come and go over it: they leave it in front.
    QWidget tip(nullptr, Qt::ToolTip);
    tip.setAttribute(Qt::WA_ShowWithoutActivating);
    tip.show();
    show("Front");
    EXPECT_EQ(counter.Raises, 5) << "a tool tip shown";

    window->removeEventFilter(&counter);
    client.ClientInterface()->RemoveServerView(other);
    client.ClientInterface()->RemoveServerView(front);
}

// An editor's view has no caption: its window keeps its place under the document's kind, so
// a window of another kind opens at its own size, not where the last document window was.
TEST_F(ServerViewWindows, DocumentWindowsKeepTheirPlaceUnderTheDocumentsKind) {
    const auto document = [&](const QString& Kind, const QString& File) {
        return InterfacePtr<IServerDocument>(new TTestDocument(events, nullptr, Kind, File));
    };
    const auto window = [&](const InterfacePtr<IServerDocument>& Document) {
        auto* form = new rackmere::TServerViewPanelForm(nullptr, ServerView(QString()));
        form->SetDocument(Document);
        return form;
    };
    const QRect chosen(40, 60, 500, 400);
    {
        std::unique_ptr<rackmere::TServerViewPanelForm> sheet(
            window(document(u"SCH"_qs, u"/a/one.kicad_sch"_qs)));
        EXPECT_EQ(sheet->windowTitle(), u"one.kicad_sch"_qs);
        sheet->setGeometry(chosen);
    } // closing saves its place
    std::unique_ptr<rackmere::TServerViewPanelForm> script(window(document(u"PAS"_qs, u"/a/Bad.pas"_qs)));
    EXPECT_EQ(script->size(), QSize(320, 200)) << "another kind opens at its view's size";
    std::unique_ptr<rackmere::TServerViewPanelForm> other(
        window(document(u"SCH"_qs, u"/a/two.kicad_sch"_qs)));
    EXPECT_EQ(other->geometry(), chosen) << "a sheet opens where the last sheet was";
}
