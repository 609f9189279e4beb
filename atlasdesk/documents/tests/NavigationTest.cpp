// Navigation to an object of a document: the navigation notification every panel hears
// and, with Alt, the cross-probe of the focused editor document.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/navigation/NavigationCalculator.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// What one notification carried, copied out so that it can be checked after the client's list is
// cleared. Object is a raw pointer that holds no reference: it serves to identify the object while
// the document still owns it.
struct TNavigated {
    int32_t Code;
    uint8_t Flags;
    QString Description;
    IInterface* Object;
};

// Keeps the order of the list and drops a notification that lacks either interface, so the sizes
// and indexes the test asserts count navigations alone.
std::vector<TNavigated> Navigations(const std::vector<InterfacePtr<INotification>>& Notifications) {
    std::vector<TNavigated> found;
    for (const InterfacePtr<INotification>& notification : Notifications) {
        InterfacePtr<INavigationNotification> navigation;
        InterfacePtr<IViewNotification> view;
        if (!Supports(notification, navigation) || !Supports(notification, view)) continue;
        EXPECT_EQ(view->GetCode(), navigation->GetCode()) << "one code through both interfaces";
        found.push_back({navigation->GetCode(), navigation->GetFlags(), navigation->GetDescription(),
                         navigation->GetObject().Get()});
    }
    return found;
}

// Holds a modifier key down in the application's view for its life.
class THeldKey {
public:
    THeldKey(Qt::Key AKey, Qt::KeyboardModifier AModifier)
        : FKey(AKey) {
        // The native window behind windowHandle() is there once the widget is shown, and the key
        // press needs it.
        FWindow.show();
        QTest::keyPress(FWindow.windowHandle(), AKey, AModifier);
    }
    // Released without a modifier, so that the key is up before the next step navigates. FWindow
    // is still alive here, since members go after the destructor's body.
    ~THeldKey() { QTest::keyRelease(FWindow.windowHandle(), FKey, Qt::NoModifier); }

private:
    QWidget FWindow;
    Qt::Key FKey;
};

} // namespace

TEST(Navigation, AnObjectOfADocumentIsNavigatedAndWithAltCrossProbed) {
    testing_support::TModelTestEnvironment env;
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    TPart& part = design.Part(sheet, QStringLiteral("U1"));

    part.NavigateTo();
    std::vector<TNavigated> found = Navigations(env.Client->Navigations);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Code, 150);
    // 14 is 8 + 4 + 2. The same call with Shift gives 6, which is 4 + 2, so the property panel is
    // the 8.
    EXPECT_EQ(found[0].Flags, 14) << "highlight, Navigator and property panel";
    EXPECT_EQ(found[0].Description, QStringLiteral("/design/Main.SchDoc"));
    EXPECT_EQ(ModelObjectFromInterface<TPart>(found[0].Object), &part);

    {
        THeldKey shift(Qt::Key_Shift, Qt::ShiftModifier);
        // Checks that the simulated key reaches the query for the modifier; without it a wrong
        // flag below could not be told from a key that never arrived.
        ASSERT_TRUE(ShiftKeyDown());
        env.Client->Navigations.clear();
        part.NavigateTo();
        found = Navigations(env.Client->Navigations);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Flags, 6) << "not the property panel";
    }

    // With Alt: the editor of the focused document probes to the object and comes forward.
    TSourceDocument& other = design.Sheet(QStringLiteral("Other.SchDoc"));
    // The focused document is not the part's own sheet, so the path in the second notification
    // shows which document was probed.
    env.Workspace->FocusedDocument = ModelObjectInterface<IDocument>(&other);
    env.Client->OpenDocument(QStringLiteral("SCH"), other.FullPath());
    {
        THeldKey alt(Qt::Key_Alt, Qt::AltModifier);
        ASSERT_TRUE(AltKeyDown());
        env.Client->Navigations.clear();
        part.NavigateTo();
    }
    found = Navigations(env.Client->Navigations);
    // The ordinary navigation comes first, then the probe, which carries a code of its own and the
    // path of the focused document.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].Code, 180);
    EXPECT_EQ(found[1].Flags, 0);
    EXPECT_EQ(found[1].Description, other.FullPath());
    EXPECT_EQ(env.Client->Shown, QStringList{other.FullPath()});
    EXPECT_TRUE(env.Client->Documents.back()->Focused);
    // The design is declared after the environment and so destroyed before it; the workspace must
    // not still point at one of its documents then.
    env.Workspace->FocusedDocument = nullptr;

    // A document navigated to names its own path.
    env.Client->Navigations.clear();
    // The call is made on one sheet with another as its target, so the path expected is the
    // target's and not the caller's.
    sheet.NavigateToObject(&other);
    found = Navigations(env.Client->Navigations);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Description, other.FullPath());
}
