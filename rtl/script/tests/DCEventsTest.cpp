// Script event binding: thunks in event slots, call-existing, var parameters, function
// results, restoring, the events-disabled counter, the event restorer and event items.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "rtl/script/DCEvents.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCWrappers.h"

namespace {

// An owner routine that records the procedures called and their arguments (last first).
struct TRecorder {
    std::vector<QString> Calls;
    std::vector<std::vector<TScriptValue>> Args;
    std::function<TScriptValue(const QString&, std::vector<TScriptValue>&)> Answer;
    // The default identity is the recorder's own address, and Routine captures this, so the
    // recorder has to stay in place and alive for as long as a bound event may fire.
    TEventOwner Owner(const void* object = nullptr) {
        TEventOwner owner;
        owner.Kind = TEventOwner::okRunnerCall;
        owner.Object = object ? object : this;
        owner.Routine = [this](const QString& name, std::vector<TScriptValue>& args) {
            Calls.push_back(name);
            // Both records are made before Answer runs, so a call is counted even when Answer
            // throws.
            Args.push_back(args);
            // Calling an empty std::function would throw, so a test that sets no Answer gets a
            // default TScriptValue back.
            return Answer ? Answer(name, args) : TScriptValue();
        };
        return owner;
    }
};

class DCEvents : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardComponents();
        Form.reset(static_cast<QWidget*>(CreateComponent(&TForm_Class, nullptr, nullptr)->Object()));
        FormAdapter = ScriptableOf(Form.get());
        ButtonAdapter = CreateComponent(&TButton_Class, FormAdapter, Form.get());
        Button = static_cast<QPushButton*>(ButtonAdapter->Object());
        Button->setObjectName(u"Button1"_qs);
        // QTest clicks the centre of a widget when no position is given, so the button gets a
        // definite area.
        Button->resize(80, 24);
        Form->resize(200, 100);
    }
    void TearDown() override {
        Form.reset();
        // The counter outlives a single test. Left above 0 by one that ended early, it would keep
        // script handlers from running in the tests after it.
        while (ScriptEventsDisabled() > 0)
            EnableScriptEvents();
    }

    // A previous handler that records its sender.
    TMethodPointer Previous(std::vector<QString>& log) {
        // Builds a handler with bound code. The code holds log by reference, so log must outlive
        // every firing of the slot that holds this handler.
        TMethodPointer p;
        p.Code = MakeEventCode([&log](std::vector<TScriptValue>& args) {
            log.push_back(u"previous:"_qs + VariantToObject(args[0])->ScriptName());
            return TScriptValue();
        });
        // Data is set to a recognisable address so that a test can check it is carried over when a
        // thunk takes the slot.
        p.Data = &log;
        p.Name = u"OldClick"_qs;
        return p;
    }

    // The form is owned here. The three pointers below are plain references that the fixture never
    // frees itself.
    std::unique_ptr<QWidget> Form;
    TComponentAdapter* FormAdapter = nullptr;
    TComponentAdapter* ButtonAdapter = nullptr;
    QPushButton* Button = nullptr;
};

// The script's handler runs first, and the previous one follows only if callExisting is true. Both
// get the button as their first argument.
TEST_F(DCEvents, ClickWithAndWithoutCallExisting) {
    for (bool callExisting : {true, false}) {
        SCOPED_TRACE(callExisting);
        std::vector<QString> log;
        // Each round needs a new handler, because the one restored at the end of the last round
        // refers to that round's log.
        ButtonAdapter->EventSlot(u"OnClick"_qs) = Previous(log);
        TRecorder script;
        script.Answer = [&log](const QString& name, std::vector<TScriptValue>& args) {
            log.push_back(name + u':' + VariantToObject(args[0])->ScriptName());
            return TScriptValue();
        };
        ASSERT_NE(BindEvent(ButtonAdapter, u"OnClick"_qs, callExisting, u"Button1Click"_qs, script.Owner()),
                  nullptr);
        QTest::mouseClick(Button, Qt::LeftButton);
        const std::vector<QString> expected =
            callExisting ? std::vector<QString>{u"Button1Click:Button1"_qs, u"previous:Button1"_qs}
                         : std::vector<QString>{u"Button1Click:Button1"_qs};
        EXPECT_EQ(log, expected);
        // Takes the thunk out while script still exists, since its routine points into that local.
        RestoreEvent(ButtonAdapter, u"OnClick"_qs, false);
    }
}

TEST_F(DCEvents, RestoringGivesBackExactlyThePreviousHandler) {
    std::vector<QString> log;
    const TMethodPointer previous = Previous(log);
    ButtonAdapter->EventSlot(u"OnClick"_qs) = previous;
    // Thunks are counted against a starting value, so the test doesn't depend on how many are
    // alive already.
    const int32_t thunks = LiveThunkCount();
    TRecorder script;
    BindEvent(ButtonAdapter, u"OnClick"_qs, true, u"X"_qs, script.Owner());
    EXPECT_EQ(LiveThunkCount(), thunks + 1);
    EXPECT_NE(ThunkOf(*ButtonAdapter->FindEventSlot(u"OnClick"_qs)), nullptr);
    // A bound slot keeps the Data of the handler it replaced, so Data can't tell whether a slot is
    // bound. ThunkOf is what answers that.
    EXPECT_EQ(ButtonAdapter->FindEventSlot(u"OnClick"_qs)->Data, previous.Data);
    RestoreEvent(ButtonAdapter, u"OnClick"_qs, false);
    const TMethodPointer* now = ButtonAdapter->FindEventSlot(u"OnClick"_qs);
    EXPECT_TRUE(now->SameAs(previous));
    EXPECT_EQ(LiveThunkCount(), thunks);
}

// Sends real key strokes through a bound OnKeyPress. Of "bxa", b passes unchanged, x becomes
// character 0 and is swallowed, and a becomes A, which leaves "bA" after three script calls.
TEST_F(DCEvents, KeyPressVarParameterIsWrittenBack) {
    TComponentAdapter* edit = CreateComponent(&TEdit_Class, FormAdapter, Form.get());
    auto* line = static_cast<QLineEdit*>(edit->Object());
    TRecorder script;
    script.Answer = [](const QString&, std::vector<TScriptValue>& args) {
        // Key is the last parameter: the first argument, by reference.
        EXPECT_TRUE(args[0].IsRef());
        // Writing goes through Deref so that it reaches the caller's Key. The second test then
        // reads the value just written, which is harmless here because character 0 is not "a".
        if (args[0].AsText() == u"x"_qs) args[0].Deref() = TScriptValue(QString(QChar(0)));
        if (args[0].AsText() == u"a"_qs) args[0].Deref() = TScriptValue(u"A"_qs);
        return TScriptValue();
    };
    // Only a name is put in the slot, with no code. BindEvent gets an empty method name below and
    // so falls back on this one, as the recorded call shows.
    edit->EventSlot(u"OnKeyPress"_qs).Name = u"EditKeyPress"_qs;
    ASSERT_NE(BindEvent(edit, u"OnKeyPress"_qs, false, QString(), script.Owner()), nullptr);
    QTest::keyClicks(line, u"bxa"_qs);
    EXPECT_EQ(line->text(), u"bA"_qs);
    EXPECT_EQ(script.Calls.size(), 3u);
    EXPECT_EQ(script.Calls[0], u"EditKeyPress"_qs);
}

// Covers a result and a var parameter in one call: the script returns true while setting the last
// parameter to false, so mixing the two up would fail one of the checks.
TEST_F(DCEvents, FunctionEventReturnsTheScriptsResult) {
    TRecorder script;
    script.Answer = [](const QString&, std::vector<TScriptValue>& args) {
        args[0].Deref() = TScriptValue(false);
        return TScriptValue(true);
    };
    ASSERT_NE(BindEvent(FormAdapter, u"OnHelp"_qs, false, u"FormHelp"_qs, script.Owner()), nullptr);
    // In declared order. The different values 1 and 2 make the reversal visible: the script finds
    // 1 at index 2, 2 at index 1 and the Boolean at index 0, whose new value comes back in
    // args[2].
    std::vector<TScriptValue> args{TScriptValue(int64_t{1}), TScriptValue(int64_t{2}), TScriptValue(true)};
    EXPECT_TRUE(FormAdapter->FireEvent(u"OnHelp"_qs, args).AsBoolean());
    EXPECT_FALSE(args[2].AsBoolean());
    // The script sees the parameters last first.
    ASSERT_EQ(script.Args.size(), 1u);
    EXPECT_EQ(script.Args[0][2].AsInteger(), 1);
    EXPECT_EQ(script.Args[0][1].AsInteger(), 2);
}

// While script events are disabled the thunk skips the script but still obeys callExisting, so the
// click logs one entry in the first round and none in the second.
TEST_F(DCEvents, DisabledEventsRunOnlyThePreviousHandler) {
    for (bool callExisting : {true, false}) {
        std::vector<QString> log;
        ButtonAdapter->EventSlot(u"OnClick"_qs) = Previous(log);
        TRecorder script;
        BindEvent(ButtonAdapter, u"OnClick"_qs, callExisting, u"X"_qs, script.Owner());
        // Disabling nests: two calls and one enable leave the counter at 1, so the click below
        // still finds script events off.
        DisableScriptEvents();
        DisableScriptEvents();
        EnableScriptEvents();
        QTest::mouseClick(Button, Qt::LeftButton);
        EnableScriptEvents();
        EnableScriptEvents(); // stops at 0
        EXPECT_EQ(ScriptEventsDisabled(), 0);
        EXPECT_TRUE(script.Calls.empty());
        EXPECT_EQ(log.size(), callExisting ? 1u : 0u);
        RestoreEvent(ButtonAdapter, u"OnClick"_qs, false);
    }
}

TEST_F(DCEvents, ARaisingScriptKeepsTheBinding) {
    std::vector<QString> log;
    const TMethodPointer previous = Previous(log);
    ButtonAdapter->EventSlot(u"OnClick"_qs) = previous;
    TRecorder script;
    // The return type must be spelled out. A body that only throws would be deduced as void, which
    // doesn't fit Answer.
    script.Answer = [](const QString&, std::vector<TScriptValue>&) -> TScriptValue {
        throw EScriptError(u"boom"_qs);
    };
    BindEvent(ButtonAdapter, u"OnClick"_qs, true, u"X"_qs, script.Owner());
    // The event is fired directly, so the exception goes straight to EXPECT_THROW and doesn't have
    // to cross Qt's event delivery.
    std::vector<TScriptValue> args{ObjectToVariant(ButtonAdapter)};
    EXPECT_THROW(ButtonAdapter->FireEvent(u"OnClick"_qs, args), EScriptError);
    // The binding asks for the previous handler too, so an empty log shows that the exception
    // ended the call before that handler's turn.
    EXPECT_TRUE(log.empty());
    TEventThunk* thunk = ThunkOf(*ButtonAdapter->FindEventSlot(u"OnClick"_qs));
    ASSERT_NE(thunk, nullptr);
    EXPECT_TRUE(thunk->Previous().SameAs(previous));
    RestoreEvent(ButtonAdapter, u"OnClick"_qs, false);
    EXPECT_TRUE(ButtonAdapter->FindEventSlot(u"OnClick"_qs)->SameAs(previous));
}

// Two kinds of binding live side by side here: one made for a run's owner, and one held by an
// event item of the scripter. Removing either must leave the other alone.
TEST_F(DCEvents, UnbindingARunLeavesEventItemBindings) {
    TDCScripter scripter;
    TComponentAdapter* edit = CreateComponent(&TEdit_Class, FormAdapter, Form.get());
    edit->EventSlot(u"OnChange"_qs).Name = u"EditChange"_qs;
    scripter.AddEventLink(Button, u"OnClick"_qs, false, u"ItemClick"_qs);
    ASSERT_EQ(scripter.Events().ItemCount(), 1);
    EXPECT_TRUE(scripter.Events().Item(0).Linked());
    // The same link again adds nothing.
    scripter.AddEventLink(Button, u"OnClick"_qs, false, u"itemclick"_qs);
    EXPECT_EQ(scripter.Events().ItemCount(), 1);
    TRecorder run;
    // OnChange carries a handler name, yet without a runner nothing is bound to it.
    BindComponentEvents(FormAdapter, nullptr, false);
    EXPECT_EQ(ThunkOf(*edit->FindEventSlot(u"OnChange"_qs)), nullptr);
    // Kept in a variable because binding and unbinding must be given the same owner.
    const TEventOwner owner = run.Owner();
    BindEvent(edit, u"OnChange"_qs, true, QString(), owner);
    EventRestorer().AddComponent(edit);
    // Starts at the form and reaches the edit, which was created under it. Besides taking out the
    // run's thunk, it drops the edit from the restorer's list.
    UnbindComponentEvents(FormAdapter, &owner);
    EXPECT_EQ(ThunkOf(*edit->FindEventSlot(u"OnChange"_qs)), nullptr);
    EXPECT_NE(ThunkOf(*ButtonAdapter->FindEventSlot(u"OnClick"_qs)), nullptr);
    EXPECT_FALSE(EventRestorer().Contains(edit));
    // Unlinking the item takes out only its own thunk.
    scripter.Events().Item(0).Unlink();
    EXPECT_EQ(ThunkOf(*ButtonAdapter->FindEventSlot(u"OnClick"_qs)), nullptr);
    // The handler is found without regard to case. Renaming also links the item again, although it
    // was unlinked just above.
    scripter.RenameEventHandler(u"ITEMCLICK"_qs, u"Other"_qs);
    EXPECT_EQ(scripter.Events().Item(0).ScriptMethod(), u"Other"_qs);
    EXPECT_TRUE(scripter.Events().Item(0).Linked());
    // An empty new name means the handler is gone, so the item is removed together with its thunk.
    scripter.RenameEventHandler(u"Other"_qs, QString());
    EXPECT_EQ(scripter.Events().ItemCount(), 0);
    EXPECT_EQ(ThunkOf(*ButtonAdapter->FindEventSlot(u"OnClick"_qs)), nullptr);
}

// A designed form's scripter keeps its items unlinked; a stale link is one whose event holds
// no handler, neither bound code nor a name read from a form file.
TEST_F(DCEvents, ADesignScripterLinksNothingAndDropsOnlyLinksOfEmptyEvents) {
    TDCScripter scripter;
    scripter.SetDesigning(true);
    TComponentAdapter* edit = CreateComponent(&TEdit_Class, FormAdapter, Form.get());
    // A bare name counts as a handler, which is why this link survives the removal below. The
    // edit's OnChange has neither name nor code, so its item goes and the count drops from 2 to 1.
    ButtonAdapter->EventSlot(u"OnClick"_qs).Name = u"ItemClick"_qs;
    scripter.AddEventLink(Button, u"OnClick"_qs, true, u"ItemClick"_qs);
    scripter.AddEventLink(edit->Object(), u"OnChange"_qs, true, u"EditChange"_qs);
    ASSERT_EQ(scripter.Events().ItemCount(), 2);
    EXPECT_FALSE(scripter.Events().Item(0).Linked());
    EXPECT_EQ(ThunkOf(*ButtonAdapter->FindEventSlot(u"OnClick"_qs)), nullptr);
    scripter.RemoveStaleEventLinks();
    ASSERT_EQ(scripter.Events().ItemCount(), 1);
    EXPECT_EQ(scripter.Events().Item(0).ScriptMethod(), u"ItemClick"_qs);
    // Out of design the item links.
    scripter.SetDesigning(false);
    EXPECT_TRUE(scripter.Events().Item(0).Linked());
    EXPECT_NE(ThunkOf(*ButtonAdapter->FindEventSlot(u"OnClick"_qs)), nullptr);
}

// Destroying the widget has to release every thunk in its slots and its restorer entry, while the
// scripter that linked to it lives on.
TEST_F(DCEvents, ADestroyedComponentLeavesNoBindingBehind) {
    TDCScripter scripter;
    const int32_t thunks = LiveThunkCount();
    const int32_t listed = EventRestorer().Count();
    TRecorder run;
    ButtonAdapter->EventSlot(u"OnClick"_qs).Name = u"Button1Click"_qs;
    BindComponentEvents(FormAdapter, nullptr, true);
    EXPECT_EQ(LiveThunkCount(), thunks); // no runner: nothing bound
    BindEvent(ButtonAdapter, u"OnClick"_qs, true, QString(), run.Owner());
    EventRestorer().AddComponent(ButtonAdapter);
    // Adding the same component twice still makes one entry.
    EventRestorer().AddComponent(ButtonAdapter);
    EXPECT_EQ(EventRestorer().Count(), listed + 1);
    scripter.AddEventLink(Button, u"OnEnter"_qs, true, u"Nope"_qs); // no such event: not linked
    scripter.AddEventLink(Button, u"OnClick"_qs, true, u"ItemClick"_qs);
    // One thunk comes from BindEvent and the other from the OnClick item, stacked in the same
    // slot. The OnEnter link contributes none.
    EXPECT_EQ(LiveThunkCount(), thunks + 2);
    delete Button;
    EXPECT_EQ(LiveThunkCount(), thunks);
    EXPECT_EQ(EventRestorer().Count(), listed);
    // Passes whether items are dropped or kept. What matters is that no remaining item points at
    // the deleted button.
    for (int32_t i = 0; i < scripter.Events().ItemCount(); ++i) {
        EXPECT_EQ(scripter.Events().Item(i).Component(), nullptr);
        EXPECT_FALSE(scripter.Events().Item(i).Linked());
    }
}

TEST_F(DCEvents, UnregisteredEventTypesAndNamelessHandlersAreNotBound) {
    TRecorder run;
    // The event exists, but neither the argument nor the slot supplies a name. In the next call
    // there is a name but no such event. Both give a null thunk.
    EXPECT_EQ(BindEvent(ButtonAdapter, u"OnClick"_qs, true, QString(), run.Owner()), nullptr);
    EXPECT_EQ(BindEvent(ButtonAdapter, u"OnWobble"_qs, true, u"X"_qs, run.Owner()), nullptr);
}

} // namespace
