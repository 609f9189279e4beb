/*
 * Exercises option pages, an embedded document options form, view addresses and link navigation
 * with small in-process forms, documents and modules. The page tests call the page interface,
 * which passes each operation on to the form it wraps, and compare the answers with the state of
 * the form's controls. The navigation tests share a fixture that installs a fake client with one
 * module and swaps the openers, so that what would go to the shell or to a PDF viewer ends up in a
 * list. The client and the openers are global state, so they are set before a test navigates and
 * put back after it.
 */
#include <QPointer>

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QVBoxLayout>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPSplit.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/output/Rt_PDF.h"
#include "rtl/plugin/forms/RT_FormUtils.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"
#include "rtl/plugin/forms/RT_PluginUI.h"
#include "rtl/plugin/tests/PluginFormsFakes.h"

namespace {

// A page with a check box on the form and an edit inside a group.
class TPinPage : public TOptionsForm {
public:
    explicit TPinPage(QWidget* Owner)
        : TOptionsForm(Owner) {
        Check = new TXPCheckBox(this);
        Check->setText(u"Show pin numbers"_qs);
        // Edit is a grandchild of the form, so a broadcast has to descend into the group to reach
        // it, while Check is a direct child.
        auto* group = new QGroupBox(u"Numbers"_qs, this);
        Edit = new TXPEdit(group);
        (new QVBoxLayout(group))->addWidget(Edit);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Check);
        layout->addWidget(group);
        // A handler that marks the page changed on every click, as pages do.
        Check->OnClick = [this] { SetModified(true); };
        // Comes last, when both controls, the layout and the click handler are in place.
        Loaded();
    }
    // Runs when the page is told to set its control states. SetChecked triggers OnClick, so
    // SetModified(true) arrives in the middle of the filling, and the tests below expect that call
    // to leave the page unmodified.
    void DoSetStateControls() override {
        Check->SetChecked(true);
        Edit->setText(u"12"_qs);
    }
    TXPCheckBox* Check;
    TXPEdit* Edit;
};

class TPlainForm : public QWidget {
public:
    explicit TPlainForm(QWidget* Owner)
        : QWidget(Owner) {}
};

} // namespace

TEST(OptionPages, ModifiedStateAndTheControlStateBroadcast) {
    InterfacePtr<IOptionsPage> page = CreateOptionsPage<TPinPage>();
    // The test needs the controls themselves, so it goes through the implementing class to the
    // form. The static cast relies on the page having been created for TPinPage.
    auto* form = static_cast<TPinPage*>(dynamic_cast<TOptionsPage*>(page.Get())->Form());
    page->SetStateControls();
    EXPECT_TRUE(form->Check->Checked());
    EXPECT_FALSE(page->GetModified()) << "filling the controls is no change";
    EXPECT_EQ(page->GetNotificationCode(), -1);

    // The edit has no handler in TPinPage that marks the page, so the modified state has to come
    // from asking the controls: the fill put in 12 and the text is now 13.
    form->Edit->setText(u"13"_qs);
    EXPECT_TRUE(page->GetModified()) << "the edit in the group tells it changed";
    page->SetModified(false);
    EXPECT_FALSE(page->GetModified()) << "clearing forgets every control's mark";
    EXPECT_FALSE(form->Edit->IsValueChanged());

    form->Check->SetChecked(false); // a click: the handler sets the page modified
    EXPECT_TRUE(page->GetModified());
    page->SetModified(false);
    // The check box was switched off above, so this fill switches it on again and its handler
    // calls SetModified(true) once more.
    page->SetStateControls();
    EXPECT_FALSE(page->GetModified()) << "SetModified from a handler while filling is ignored";

    // A page whose form has no page operations fails every forwarded operation.
    InterfacePtr<IOptionsPage> plain(new TOptionsPage(new TPlainForm(nullptr)));
    // Starts as true, so that the false expected below shows that the failing call still wrote its
    // result.
    bool modified = true;
    EXPECT_NE(plain->Raw_GetModified(&modified), S_OK);
    EXPECT_FALSE(modified);
    EXPECT_NE(plain->Raw_SetStateControls(), S_OK);
}

TEST(OptionPages, BroadcastVisitsEachControlOnceAndStopsAtTheFirstAnswer) {
    TPinPage form(nullptr);
    form.SetStateControls();
    // Both controls now hold a change and either could answer. If each answers 1, a broadcast that
    // added up the answers would give 2, so the 1 expected below shows that it ends at the first.
    form.Edit->setText(u"5"_qs);
    form.Check->SetChecked(false);
    // The check box, a direct child, answers before the edit in the group is asked.
    EXPECT_EQ(BroadcastToControls(&form, cControlState_AskModified), 1);
    // Clearing has to reach both controls, so unlike a question it must not end at the first
    // control that handles it.
    BroadcastToControls(&form, cControlState_Clear);
    EXPECT_FALSE(form.Check->IsValueChanged());
    EXPECT_FALSE(form.Edit->IsValueChanged());
    EXPECT_EQ(BroadcastToControls(&form, cControlState_AskModified), 0);
}

namespace {

// The two line edits are the first and last tab stops of the form, so that leaving it can be tried
// at either end. Initialize and Save each leave a trace, in a text and in a flag, that shows the
// view passed the call on.
class TEmbeddedOptions : public TDocumentOptionsForm {
public:
    explicit TEmbeddedOptions(QWidget* Owner)
        : TDocumentOptionsForm(Owner) {
        First = new QLineEdit(this);
        Last = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(First);
        layout->addWidget(Last);
        Loaded();
    }
    void Initialize(const QString& Path) override { First->setText(Path); }
    void Save() override { Saved = true; }
    QLineEdit* First;
    QLineEdit* Last;
    bool Saved = false;
};

} // namespace

TEST(OptionPages, DocumentOptionsViewAndTabOutOfTheEmbeddedForm) {
    QWidget dialog;
    auto* before = new QLineEdit(&dialog);
    // The order of creation matters: by default Qt chains widgets for Tab in the order they are
    // created, which gives before, First, Last, after.
    auto* form = new TEmbeddedOptions(&dialog);
    auto* after = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(before);
    layout->addWidget(form);
    layout->addWidget(after);
    InterfacePtr<IDocumentOptionsView> view(new TDocumentOptionsView(form));
    EXPECT_EQ(form->View(), view.Get());
    view->Initialize(u"/p/top.vhd"_qs);
    EXPECT_EQ(form->First->text(), u"/p/top.vhd"_qs);
    EXPECT_TRUE(view->CanClose());
    EXPECT_FALSE(view->SupportsDefaults());
    EXPECT_EQ(view->GetControlState(u"x"_qs), QString());
    view->Save();
    EXPECT_TRUE(form->Saved);

    dialog.show();
    dialog.activateWindow();
    // QApplication::focusWidget() reports the focus of the active window, so without activation
    // the checks below would say nothing about the tab handling. The assertion ends the test here
    // in that case.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    form->Last->setFocus();
    QTest::keyClick(form->Last, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "Tab on the last tab stop leaves for the dialog";
    form->First->setFocus();
    QTest::keyClick(form->First, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->Last) << "Shift+Tab on the first wraps inside";
    // A QPointer turns null when its widget is destroyed, so the destruction can be checked
    // without touching the deleted form.
    const QPointer<QWidget> formAlive(form);
    view = nullptr; // the view owns its form and takes it along
    EXPECT_TRUE(formAlive.isNull());
}

namespace {

class TNavDocument;

// Reports the name and state it was built with, which are the parts an address is made of besides
// the document's file name.
class TNavView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    TNavView(TNavDocument* ADocument, const QString& AName, const QString& AState)
        : FDocument(ADocument)
        , FName(AName)
        , FState(AState) {}
    InterfacePtr<IServerDocument> GetOwnerDocument() override;
    QString GetViewName() override { return FName; }
    QString GetViewState() override { return FState; }

private:
    // A plain pointer, because the document holds its views by counted reference and a counted
    // reference back would form a cycle that keeps both alive. The document therefore has to
    // outlive any use of its views.
    TNavDocument* FDocument;
    QString FName;
    QString FState;
};

// Plays either an ordinary document or a navigator, depending on Navigable. Targets it is sent are
// recorded in NavigatedTo, and Address stays as the test set it, since NavigateTo does not change
// it.
class TNavDocument : public TInterfacedObject<IServerDocumentStub, INavigatorStub, INavigateAttributesStub> {
public:
    QString FileName;
    std::vector<InterfacePtr<IServerDocumentView>> Views;
    bool Navigable = false; // offers INavigator and INavigateAttributes
    QString Address;
    QStringList NavigatedTo;

    QString GetFileName() override { return FileName; }
    int32_t GetCount() override { return int32_t(Views.size()); }
    InterfacePtr<IServerDocumentView> GetView(int32_t Index) override { return Views.at(size_t(Index)); }
    // Answers -1, a nonzero LongBool, so the caller sees the navigation as accepted.
    LongBool NavigateTo(const QString& Target) override {
        NavigatedTo << Target;
        return -1;
    }
    QString GetAddress() override { return Address; }
    bool IsSameAddress(const QString& A) override { return A.compare(Address, Qt::CaseInsensitive) == 0; }

protected:
    // Makes a query for the two navigation interfaces fail while Navigable is false, as if the
    // class did not implement them; other queries go to the base class. The flag is read at each
    // query, so a test can turn an existing document into a navigator.
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (!Navigable && (iid == INavigator::IID || iid == INavigateAttributes::IID)) return false;
        return TInterfacedObject::GetInterface(iid, obj);
    }
};

// Defined after TNavDocument because turning the pointer into an interface reference needs the
// complete class.
InterfacePtr<IServerDocument> TNavView::GetOwnerDocument() {
    return FDocument;
}

class TNavModule : public TInterfacedObject<IServerModuleStub> {
public:
    std::vector<InterfacePtr<TNavDocument>> Documents;
    int32_t GetDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IServerDocument> GetDocuments(int32_t Index) override {
        return Documents.at(size_t(Index)).Get();
    }
};

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        SetClient(FClient.Get());
        FClient->Modules.push_back(FModule.Get());
        // The earlier openers are kept for TearDown. The lambdas capture this fixture, so they
        // must not stay installed once it is gone.
        FPrevious = SetNavigationOpeners({[this](const QString& What) { FOpened << u"shell "_qs + What; },
                                          [this](const QString& File, int32_t Page) {
                                              FOpened << u"pdf %1 %2"_qs.arg(File).arg(Page);
                                              // Tells the caller that the PDF was not opened,
                                              // which leads to the messages checked in
                                              // DestinationsGoWhereTheyBelong.
                                              return false;
                                          }});
    }
    void TearDown() override {
        SetNavigationOpeners(FPrevious);
        // Takes the views away while the module still holds the documents, since a view has just a
        // plain pointer to its document.
        for (auto& d : FModule->Documents)
            d->Views.clear();
        SetClient(nullptr);
    }
    // Builds a document with one view for each pair of name and state and registers it with the
    // module. The views keep the order of the list, so Views[0] belongs to the first pair. The
    // returned reference is to the registered object, so later changes to it are seen by the code
    // under test.
    InterfacePtr<TNavDocument> AddDocument(const QString& FileName,
                                           std::initializer_list<std::pair<QString, QString>> Views) {
        InterfacePtr<TNavDocument> document(new TNavDocument);
        document->FileName = FileName;
        for (const auto& [name, state] : Views)
            document->Views.push_back(
                InterfacePtr<IServerDocumentView>(new TNavView(document.Get(), name, state)));
        FModule->Documents.push_back(document);
        return document;
    }

    InterfacePtr<TFormsClient> FClient{new TFormsClient};
    InterfacePtr<TNavModule> FModule{new TNavModule};
    TNavigationOpeners FPrevious;
    QStringList FOpened;
};

} // namespace

TEST_F(Navigation, ViewAddresses) {
    // The three documents cover the forms of an address. A single view without state gives the
    // bare path, and the state A|B is written as ?A;B. With two views the address also needs
    // ViewName, even for the one that has no state.
    const auto one = AddDocument(u"/p/a.vhd"_qs, {{u"Editor"_qs, QString()}});
    const auto stated = AddDocument(u"/p/b.vhd"_qs, {{u"Editor"_qs, u"A|B"_qs}});
    const auto two = AddDocument(u"/p/c.vhd"_qs, {{u"Editor"_qs, QString()}, {u"N"_qs, u"A|B"_qs}});
    EXPECT_EQ(GetViewAddress(one->Views[0]), u"/p/a.vhd"_qs);
    EXPECT_EQ(GetViewAddress(stated->Views[0]), u"/p/b.vhd?A;B"_qs);
    EXPECT_EQ(GetViewAddress(two->Views[0]), u"/p/c.vhd?ViewName=Editor"_qs);
    EXPECT_EQ(GetViewAddress(two->Views[1]), u"/p/c.vhd?ViewName=N;A;B"_qs);
    EXPECT_EQ(GetViewAddress(nullptr), QString());
    // The lookup has to ignore case in the path, the key, the view name and the state, as each of
    // them differs in case from the address built above.
    EXPECT_EQ(FindViewByAddress(u"/P/C.VHD?viewname=n;a;b"_qs), two->Views[1]);
    EXPECT_FALSE(FindViewByAddress(u"/p/d.vhd"_qs));
    // From here on the document has an address of its own, which replaces the path along with the
    // view name and state.
    two->Navigable = true;
    two->Address = u"doc://c"_qs;
    EXPECT_EQ(GetViewAddress(two->Views[1]), u"doc://c"_qs);
}

TEST_F(Navigation, DestinationsGoWhereTheyBelong) {
    QStringList said;
    // Catches the dialogs that would otherwise wait for a user: the text is collected and the
    // answer is OK.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        said << Request.Msg;
        return int32_t(mrOk);
    });
    EXPECT_TRUE(NavigateToDestination(u"HTTPS://example.invalid/pins"_qs));
    EXPECT_TRUE(NavigateToDestination(u"/h/Pins.pdf#page=12"_qs));
    // A page mark without a number is passed on as page -1. The expected file name comes from the
    // same help file lookup the test makes below, so the check holds wherever that lookup points.
    EXPECT_TRUE(NavigateToDestination(u"Guide.PDF#PAGE="_qs));
    // The hook holds a reference to the local list, so it has to be replaced before that list goes
    // out of scope.
    SetDialogHook(previous);
    QString helpGuide;
    GetHelpFileToUse(u"Guide.PDF"_qs, helpGuide);
    EXPECT_EQ(FOpened, QStringList({u"shell HTTPS://example.invalid/pins"_qs, u"pdf /h/Pins.pdf 12"_qs,
                                    u"pdf "_qs + helpGuide + u" -1"_qs}));
    // Neither document is there, and the user is told so rather than shown nothing.
    ASSERT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said[0].startsWith(u"/h/Pins.pdf could not be opened: there is no such document"_qs))
        << said[0].toStdString();
    EXPECT_TRUE(said[1].startsWith(helpGuide + u" could not be opened"_qs)) << said[1].toStdString();
    // The address is passed by reference and may be shortened to the file name, so the second
    // check makes sure that a name that is no PDF comes back whole.
    QString notPdf = u"/h/notes.txt#PAGE=3"_qs;
    int32_t page = 0;
    EXPECT_FALSE(SplitPdfPageAddress(notPdf, page));
    EXPECT_EQ(notPdf, u"/h/notes.txt#PAGE=3"_qs);

    // The view of another open document comes to the front.
    const auto other = AddDocument(u"/p/a.vhd"_qs, {{u"Editor"_qs, QString()}});
    // The result is false although the view is brought forward, so false does not mean that
    // nothing happened.
    EXPECT_FALSE(NavigateToDestination(u"/p/a.vhd"_qs));
    EXPECT_EQ(FClient->Shown, QStringList({u"/p/a.vhd"_qs}));

    // The current navigator document takes the destination, unless it shows it already.
    const auto browser = AddDocument(u"/p/home.htm"_qs, {{u"Browser"_qs, QString()}});
    browser->Navigable = true;
    browser->Address = u"JKW://Home"_qs;
    // The current view leads to its owner document, which is how the navigator is found.
    FClient->CurrentView = browser->Views[0];
    EXPECT_FALSE(NavigateToDestination(u"jkw://home"_qs));
    EXPECT_TRUE(browser->NavigatedTo.isEmpty());
    EXPECT_TRUE(NavigateToDestination(u"JKW://Tasks"_qs));
    EXPECT_EQ(browser->NavigatedTo, QStringList({u"JKW://Tasks"_qs}));
}

// A module's start gives its themed labels and sections panels the framework's navigation
// and forms registry path; its end takes them back.
TEST_F(Navigation, TheModuleStartHooksTheThemedLabelsAndSectionsPanels) {
    InitializePluginUI();
    TXPLabel label;
    label.SetCaption(u"Pins"_qs);
    label.LinkAddress = u"HTTPS://example.invalid/pins"_qs;
    label.show();
    // A web address is expected to reach the shell opener under both link styles, hence the two
    // equal entries in the final check.
    for (const TXPLinkStyle style : {xlsNavigate, xlsNavigateInNewWindow}) {
        label.LinkStyle = style;
        QTest::mouseClick(&label, Qt::LeftButton);
    }
    ASSERT_TRUE(SectionsRegistryPathHook);
    EXPECT_EQ(SectionsRegistryPathHook(), GetFormsRegistryKey());
    EXPECT_TRUE(GetFormsRegistryKey().endsWith(u"\\Forms"_qs)) << GetFormsRegistryKey().toStdString();
    FinalizePluginUI();
    // A third click, made after the hooks were taken back, must leave the list at two entries.
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(FOpened, QStringList(2, u"shell HTTPS://example.invalid/pins"_qs));
    EXPECT_FALSE(LinkNavigateHook || LinkNavigateNewWindowHook || SectionsRegistryPathHook);
}

namespace {
// Records each event it is sent, then navigates again from inside the handler and fails on the
// first event.
class TBroadcastClient : public TFormsClient {
public:
    QStringList Events;
    void BroadcastNotification(const InterfacePtr<INotification>& ANotification) override {
        InterfacePtr<IEventNavigated> event;
        ASSERT_TRUE(Supports(ANotification, event));
        // The code is written first and the window second, the reverse of the arguments of
        // BroadcastNavigationEvent, so the call with 42 and 0 is recorded as "0 42".
        Events << u"%1 %2"_qs.arg(event->GetCode()).arg(event->GetWnd());
        // If this nested call got through, it would add "1 7" to the list and then nest again
        // without end.
        BroadcastNavigationEvent(7, 1); // a handler that navigates again
        // The list has one entry just during the first event, so the first broadcast ends in an
        // exception and the second runs through. The second one arriving at all shows that the
        // exception did not leave the guard set.
        if (Events.size() == 1) throw Exception(u"handler failed"_qs);
    }
};
} // namespace

TEST(NavigationEvents, ASecondBroadcastFromAHandlerIsDropped) {
    InterfacePtr<TBroadcastClient> client(new TBroadcastClient);
    SetClient(client.Get());
    EXPECT_THROW(BroadcastNavigationEvent(42, 0), Exception);
    BroadcastNavigationEvent(42, 1);
    // The local reference keeps the client alive after it is uninstalled, so its list can still be
    // read.
    SetClient(nullptr);
    EXPECT_EQ(client->Events, QStringList({u"0 42"_qs, u"1 42"_qs})) << "the flag is cleared after a failure";
}
