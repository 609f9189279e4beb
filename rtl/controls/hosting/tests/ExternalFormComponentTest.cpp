// A form of another module inside a host form: bounds, the transparent-background message,
// and the keys that cross between them (Tab, Enter, Escape), driven with QTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/idl/DocumentInterfacesStubs.h"

namespace {

// An edit that wants Escape for itself, as an edit with an open completion list does.
class TClaimingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Qt asks the focused widget with a ShortcutOverride before it delivers the key press, and
    // accepting that event claims the key. Other keys keep QLineEdit's own answer.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
};

// The module side: a widget (a plain one or a dialog) with two edits, placed into the
// holder's widget as the plug-in runtime places its forms.
class TModuleForm : public TInterfacedObject<IExternalFormStub> {
public:
    // The widget starts without a parent and gets one in SetParentWindow. First is created before
    // Second, which makes that the Tab order the tests rely on.
    explicit TModuleForm(bool AsDialog, bool ClaimEscape = false) {
        Widget = AsDialog ? new QDialog : new QWidget;
        auto* layout = new QVBoxLayout(Widget);
        First = ClaimEscape ? new TClaimingEdit(Widget) : new QLineEdit(Widget);
        First->setObjectName(QStringLiteral("First"));
        Second = new QLineEdit(Widget);
        Second->setObjectName(QStringLiteral("Second"));
        layout->addWidget(First);
        layout->addWidget(Second);
    }
    // Widget is a QPointer: if a parent widget has already deleted it, the pointer is null and
    // this delete does nothing.
    ~TModuleForm() override { delete Widget.data(); }

    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& AHolder) override {
        QWidget* parent = ExternalFormParentWidget(AHolder.Get());
        // The Qt::Widget flag turns a QDialog, otherwise a window of its own, into an embedded
        // child. setParent also hides the widget, so it needs a Show afterwards.
        Widget->setParent(parent, Qt::Widget);
    }
    void ParentWindowCreated() override { ++Created; }
    void ParentWindowDestroyed() override { ++Destroyed; }
    QString GetCaption() override { return QStringLiteral("Module form"); }
    // internalWinId only reports a native window that exists already and gives 0 before that, so
    // asking for the handle creates nothing.
    HWND GetHandle() override { return HWND(Widget->internalWinId()); }
    void Hide() override { Widget->hide(); }
    void Show() override { Widget->show(); }
    void SetFocus() override {}
    void SetBounds(int32_t L, int32_t T, int32_t W, int32_t H) override {
        // Keeps the rectangle as it was asked for, since the widget may hold to a larger minimum
        // size of its own.
        Bounds = QRect(L, T, W, H);
        Widget->setGeometry(Bounds);
    }

    QPointer<QWidget> Widget;
    QLineEdit* First;
    QLineEdit* Second;
    QRect Bounds;
    int Created = 0, Destroyed = 0;
};

// A host dialog: an edit, the holder, and OK (default) and Cancel buttons.
struct THostForm {
    explicit THostForm(const InterfacePtr<IExternalForm>& form) {
        auto* layout = new QVBoxLayout(&Dialog);
        // Creation order sets the focus order: host edit, holder, OK, Cancel. The Tab tests count
        // on OK coming right after the holder.
        HostEdit = new QLineEdit(&Dialog);
        Holder = new TServerExternalFormComponent(&Dialog);
        Ok = new QPushButton(QStringLiteral("OK"), &Dialog);
        Cancel = new QPushButton(QStringLiteral("Cancel"), &Dialog);
        layout->addWidget(HostEdit);
        layout->addWidget(Holder);
        layout->addWidget(Ok);
        layout->addWidget(Cancel);
        Ok->setDefault(true);
        QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
        QObject::connect(Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
        Holder->setMinimumSize(200, 100);
        Holder->SetExternalForm(form);
        Dialog.show();
        // QApplication::focusWidget is null while no window of the application is active, so each
        // focus check depends on this wait. It is an EXPECT because a constructor cannot use the
        // returning ASSERT form.
        QApplication::setActiveWindow(&Dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    }
    void Focus(QWidget* w) {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    // Owns the controls below as their Qt parent, so the raw pointers are valid just as long as
    // the dialog.
    QDialog Dialog;
    QLineEdit* HostEdit;
    TServerExternalFormComponent* Holder;
    QPushButton* Ok;
    QPushButton* Cancel;
};

} // namespace

TEST(ExternalFormComponent, HostsAFormOnceAndKeepsItsBoundsToThePanel) {
    auto* module = new TModuleForm(false);
    InterfacePtr<IExternalForm> form(module);
    // Declared after form and therefore destroyed first, taking the holder with it while form
    // still keeps the module object alive.
    QWidget parent;
    auto* holder = new TExternalFormComponent(&parent);
    parent.show(); // a hidden panel hears of its new size when it is shown
    holder->SetExternalForm(form);
    holder->SetExternalForm(form); // the same form again: nothing happens
    // One notification after two calls shows that the repeated form was not attached again.
    EXPECT_EQ(module->Created, 1);
    EXPECT_EQ(module->Widget->parentWidget(), holder);
    holder->resize(300, 200);
    // The bounds are relative to the panel, so they start at 0, 0 wherever the panel itself
    // stands.
    EXPECT_EQ(module->Bounds, QRect(0, 0, 300, 200));
    EXPECT_EQ(holder->windowTitle(), QStringLiteral("Module form"));

    // Message 1025 switches the transparent background on and off again.
    for (const bool on : {true, false}) {
        TMessageEvent message(WM_USER + 1, on ? 1 : 0, 0);
        QCoreApplication::sendEvent(holder, &message);
        // The result is 1 for switching on and for switching off: it says that the message was
        // handled, not what the state is.
        EXPECT_EQ(message.Result, 1);
        EXPECT_EQ(holder->TransparentBackground(), on);
    }
}

TEST(ExternalFormComponent, EnterAndEscapeInAHostedEditReachTheHostFormsButtons) {
    struct TCase {
        Qt::Key Key;
        QDialog::DialogCode Expected;
    };
    for (const TCase& c :
         {TCase{Qt::Key_Return, QDialog::Accepted}, TCase{Qt::Key_Escape, QDialog::Rejected}}) {
        SCOPED_TRACE(c.Key);
        // Each key gets a new module and host, because accepting or rejecting closes the dialog.
        auto* module = new TModuleForm(false);
        THostForm host{InterfacePtr<IExternalForm>(module)};
        // A new QDialog's result is 0, which equals Rejected. Starting from -1 makes sure that the
        // Escape case cannot pass without a real reject.
        host.Dialog.setResult(-1);
        host.Focus(module->First);
        QSignalSpy returnPressed(module->First, &QLineEdit::returnPressed);
        QTest::keyClick(module->First, c.Key);
        EXPECT_EQ(host.Dialog.result(), c.Expected);
        EXPECT_EQ(returnPressed.count(), c.Key == Qt::Key_Return ? 1 : 0) << "the edit saw the key first";
    }
}

TEST(ExternalFormComponent, AHostedDialogKeepsTabToItselfAndLeavesEscapeToTheHost) {
    auto* module = new TModuleForm(true);
    THostForm host{InterfacePtr<IExternalForm>(module)};
    host.Dialog.setResult(-1);
    host.Focus(module->First);
    QTest::keyClick(module->First, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), module->Second);
    QTest::keyClick(module->Second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), module->First) << "Tab goes round within the hosted dialog";
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that pair.
    // From First it wraps backwards to Second.
    QTest::keyClick(module->First, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), module->Second);

    QTest::keyClick(module->Second, Qt::Key_Escape);
    EXPECT_EQ(host.Dialog.result(), QDialog::Rejected);
    // isHidden tells whether this widget itself was hidden. It stays false when only the host
    // around it closes, whereas isVisible would be false in both cases.
    EXPECT_FALSE(module->Widget->isHidden()) << "the hosted dialog did not close itself";
}

TEST(ExternalFormComponent, AKeyTheFocusedControlClaimsStaysWithIt) {
    auto* module = new TModuleForm(false, true);
    THostForm host{InterfacePtr<IExternalForm>(module)};
    host.Dialog.setResult(-1);
    host.Focus(module->First);
    QTest::keyClick(module->First, Qt::Key_Escape);
    // Still -1, so neither accept nor reject ran.
    EXPECT_EQ(host.Dialog.result(), -1);
    EXPECT_TRUE(host.Dialog.isVisible());
}

TEST(ExternalFormComponent, TabOnThePanelMovesAmongTheHostFormsControls) {
    auto* module = new TModuleForm(false);
    THostForm host{InterfacePtr<IExternalForm>(module)};
    // The holder itself has the focus when its form takes none.
    module->First->setFocusPolicy(Qt::NoFocus);
    module->Second->setFocusPolicy(Qt::NoFocus);
    host.Focus(host.Holder);
    QTest::keyClick(host.Holder, Qt::Key_Tab);
    // The edits refuse the focus, so the next stop after the holder is OK.
    EXPECT_EQ(QApplication::focusWidget(), host.Ok);
    // The flag is up only during the passing of the key and must be down again once the click
    // returns.
    EXPECT_FALSE(host.Holder->InDialogKey());
    // With Alt held the key gets the panel's default handling: the focus stays.
    host.Focus(host.Holder);
    QTest::keyClick(host.Holder, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), host.Holder);
}

TEST(ExternalFormComponent, ThePanelAsksItsFormWhetherAKeyIsWanted) {
    // A form whose window wants F5 for itself.
    class TWantsF5 : public QWidget {
    protected:
        bool event(QEvent* e) override {
            if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) {
                e->accept();
                return true;
            }
            return QWidget::event(e);
        }
    };
    auto* module = new TModuleForm(false);
    // The swap comes before the host attaches the form, so SetParentWindow places the new widget.
    // First and Second are deleted with the old one and must not be used in this test.
    delete module->Widget.data();
    module->Widget = new TWantsF5;
    THostForm host{InterfacePtr<IExternalForm>(module)};
    host.Focus(host.Holder);
    for (const auto& [key, wanted] : {std::pair{Qt::Key_F5, true}, std::pair{Qt::Key_F6, false}}) {
        QKeyEvent query(QEvent::ShortcutOverride, key, Qt::NoModifier);
        // A new event counts as accepted. Clearing that first means that an accepted F5 was really
        // claimed, and that F6 can come back unclaimed.
        query.ignore();
        QCoreApplication::sendEvent(host.Holder, &query);
        EXPECT_EQ(query.isAccepted(), wanted) << key;
    }
}

TEST(ExternalFormComponent, TheDialogHandleKeepsTabWithinThatWindowUntilCleared) {
    auto* module = new TModuleForm(false);
    THostForm host{InterfacePtr<IExternalForm>(module)};
    // winId forces a native window into being. Without it internalWinId could give 0, which stands
    // for no dialog at all.
    module->Widget->winId();
    host.Holder->Holder()->SetDialogHandle(uint32_t(module->Widget->internalWinId()));
    EXPECT_EQ(ApplicationDialogHandle(), HWND(module->Widget->internalWinId()));
    // Second is the module's last control, so a plain Tab would leave the form from here; landing
    // on First shows the wrap.
    host.Focus(module->Second);
    QTest::keyClick(module->Second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), module->First);

    // The handle is application-wide state, so clearing it also keeps it from affecting later
    // tests.
    host.Holder->Holder()->SetDialogHandle(0);
    EXPECT_EQ(ApplicationDialogHandle(), HWND(0));
    host.Focus(module->Second);
    QTest::keyClick(module->Second, Qt::Key_Tab);
    EXPECT_FALSE(module->Widget->isAncestorOf(QApplication::focusWidget())) << "on to the host's controls";
}
