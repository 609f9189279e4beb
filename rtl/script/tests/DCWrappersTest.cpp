// Object wrappers, record wrappers, CreateObject and the runner base with its language table.
#include <gtest/gtest.h>

#include <QBuffer>

#include "rtl/script/DCScriptRunner.h"
#include "rtl/script/DCWrappers.h"

namespace {

const TMetaClass TWrapForm_Class("TWrapForm", nullptr);
const TMetaClass TWrapItem_Class("TWrapItem", nullptr);
const TMetaClass TWrapPoint_Class("TWrapPoint", nullptr);

class TWrapItem : public TScriptable {
public:
    explicit TWrapItem(QString name = {}, int32_t value = 0)
        : Name(std::move(name))
        , Value(value) {
        ++Alive;
    }
    ~TWrapItem() override { --Alive; }
    TClass ScriptClass() const override { return &TWrapItem_Class; }
    QString ScriptName() const override { return Name; }
    int32_t GetValue() const { return Value; }
    void Fail() { throw EScriptError(u"it broke"_qs); }
    QString Name;
    int32_t Value;
    static inline int Alive = 0;
};

class TWrapForm : public TScriptable {
public:
    TClass ScriptClass() const override { return &TWrapForm_Class; }
    int32_t ScriptChildCount() const override { return static_cast<int32_t>(Items.size()); }
    TScriptable* ScriptChild(int32_t i) const override { return Items[i].get(); }
    QString Item(int32_t i) const { return Items[i]->Name; }
    std::vector<std::unique_ptr<TWrapItem>> Items;
};

struct TTestPoint {
    int32_t X = 0;
    int32_t Y = 0;
};
using TPointWrapper = TDCRecordWrapperOf<TTestPoint>;

void RegisterOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterMethod(&TWrapItem_Class, u"GetValue"_qs, ScriptMethod(&TWrapItem::GetValue));
    RegisterMethod(&TWrapItem_Class, u"Fail"_qs, ScriptMethod(&TWrapItem::Fail));
    RegisterMethodAs(&TWrapItem_Class, u"Create"_qs, ScriptConstructor<TWrapItem, QString, int32_t>());
    RegisterField(&TWrapItem_Class, u"Value"_qs, ScriptField(&TWrapItem::Value));
    RegisterPropertyEx(&TWrapForm_Class, u"Item"_qs, 1, true, ScriptMethod(&TWrapForm::Item).Adapter, {},
                       u"string"_qs);
    RegisterScriptClass(&TWrapPoint_Class);
    RegisterRecordType(u"TWrapPoint"_qs, [] { return std::make_unique<TPointWrapper>(&TWrapPoint_Class); });
    RegisterProperty(
        &TWrapPoint_Class, u"X"_qs,
        [](TScriptable* s, TClass, TScriptArgs) {
            return TScriptValue(static_cast<TPointWrapper*>(s)->Value.X);
        },
        [](TScriptable* s, TClass, TScriptArgs a) {
            static_cast<TPointWrapper*>(s)->Value.X = static_cast<int32_t>(a[0].AsInteger());
            return TScriptValue();
        },
        u"Integer"_qs);
    // A property that hands out a new object, which only the value owns.
    RegisterProperty(
        &TWrapItem_Class, u"Fresh"_qs,
        [](TScriptable*, TClass, TScriptArgs) {
            auto made = std::make_unique<TWrapForm>();
            made->Items.push_back(std::make_unique<TWrapItem>(u"made"_qs, 1));
            return OwnedObjectToVariant(std::move(made));
        },
        {}, u"TWrapForm"_qs);
    RegisterSetRoutines();
}

TScriptResult Invoke(IScriptObject& o, int32_t id, uint16_t flags, std::vector<TScriptValue> args,
                     TScriptValue* result = nullptr, TExcepInfo* info = nullptr) {
    return o.Invoke(id, flags, args, result, info);
}

} // namespace

TEST(DCWrappers, ChildComponentsDefaultPropertyAndCounts) {
    RegisterOnce();
    TWrapForm form;
    form.Items.push_back(std::make_unique<TWrapItem>(u"Button1"_qs, 7));
    std::shared_ptr<TDCompWrapper> w = GetWrapper(&form);
    EXPECT_EQ(GetWrapper(&form), w); // one wrapper per object
    EXPECT_EQ(GetIDsOfNames(*w, {u"button1"_qs, u"Other"_qs}), (std::vector<int32_t>{1, cUnknownDispID}));
    TScriptValue button;
    ASSERT_EQ(Invoke(*w, 1, DISPATCH_PROPERTYGET, {}, &button), S_SCRIPT_OK);
    EXPECT_EQ(VariantToObject(button), form.Items[0].get());
    EXPECT_EQ(CallByName(*button.AsObject(), u"getvalue"_qs, DISPATCH_METHOD, {}).AsInteger(), 7);
    TScriptValue item;
    EXPECT_EQ(Invoke(*w, 0, DISPATCH_PROPERTYGET, {TScriptValue(int32_t{0})}, &item), S_SCRIPT_OK);
    EXPECT_EQ(item.AsText(), u"Button1"_qs);

    auto obj = button.AsObject();
    const int32_t getValue = obj->GetIDOfName(u"GetValue"_qs);
    EXPECT_EQ(Invoke(*obj, getValue, DISPATCH_METHOD, {TScriptValue(int32_t{1})}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Invoke(*obj, cUnknownDispID, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(obj->GetIDOfName(u"Nothing"_qs), cUnknownDispID);
    // Fields read and write through the member.
    const int32_t field = obj->GetIDOfName(u"value"_qs);
    EXPECT_EQ(Invoke(*obj, field, DISPATCH_PROPERTYPUT, {TScriptValue(int32_t{9})}), S_SCRIPT_OK);
    EXPECT_EQ(form.Items[0]->Value, 9);
    EXPECT_EQ(Invoke(*obj, field, DISPATCH_PROPERTYPUT, {TScriptValue(int32_t{9}), TScriptValue(int32_t{1})}),
              DISP_E_BADPARAMCOUNT);
}

// An index after a property that holds no indexed value reads the default property of the
// object the property hands out, a new one included, which lives until it has answered.
TEST(DCWrappers, AnIndexedReadThroughAPropertyKeepsTheObjectItHandsOut) {
    RegisterOnce();
    TWrapItem item(u"Button1"_qs, 7);
    std::shared_ptr<TDCompWrapper> w = GetWrapper(&item);
    const int alive = TWrapItem::Alive;
    TScriptValue name;
    EXPECT_EQ(
        Invoke(*w, w->GetIDOfName(u"Fresh"_qs), DISPATCH_PROPERTYGET, {TScriptValue(int32_t{0})}, &name),
        S_SCRIPT_OK);
    EXPECT_EQ(name.AsText(), u"made"_qs);
    EXPECT_EQ(TWrapItem::Alive, alive) << "the object handed out is gone once read";
}

TEST(DCWrappers, ExceptionsBecomeErrorInformation) {
    RegisterOnce();
    TWrapItem item;
    auto w = GetWrapper(&item);
    TExcepInfo info;
    EXPECT_EQ(Invoke(*w, w->GetIDOfName(u"Fail"_qs), DISPATCH_METHOD, {}, nullptr, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(info.Code, 9999);
    EXPECT_EQ(info.Description, u"it broke"_qs);
    // The interpreter's general error is the library's general class to a script.
    EXPECT_EQ(info.Source, u"Exception"_qs);
    // Without error information the exception goes to the caller.
    EXPECT_THROW(Invoke(*w, w->GetIDOfName(u"Fail"_qs), DISPATCH_METHOD, {}), EScriptError);
}

TEST(DCWrappers, DestroyedObjectIsForgotten) {
    RegisterOnce();
    auto item = std::make_unique<TWrapItem>(u"x"_qs, 1);
    TScriptValue held = ObjectToVariant(item.get());
    const int64_t handle = ObjectHandle(item.get());
    EXPECT_EQ(HandleObject(handle), item.get());
    item.reset();
    EXPECT_EQ(VariantToObject(held), nullptr);
    EXPECT_EQ(HandleObject(handle), nullptr);
    auto obj = held.AsObject();
    EXPECT_EQ(Invoke(*obj, obj->GetIDOfName(u"GetValue"_qs), DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(ObjectToVariant(nullptr).Kind(), TScriptValue::vkNull);
}

TEST(DCWrappers, CreateObjectOwnsAndTypeCastsUseHandles) {
    RegisterOnce();
    const int before = TWrapItem::Alive;
    {
        auto vcl = NullWrapper();
        TScriptValue cls = CallByName(*vcl, u"TWrapItem"_qs, DISPATCH_PROPERTYGET, {});
        EXPECT_EQ(VariantToClass(cls), &TWrapItem_Class);
        // Script order: CreateObject(TWrapItem, 'made', 5).
        TScriptValue made = CallByName(*vcl, u"CreateObject"_qs, DISPATCH_METHOD,
                                       {TScriptValue(int32_t{5}), TScriptValue(u"made"_qs), cls});
        ASSERT_NE(VariantToObject(made), nullptr);
        EXPECT_EQ(TWrapItem::Alive, before + 1);
        EXPECT_EQ(CallByName(*made.AsObject(), u"GetValue"_qs, DISPATCH_METHOD, {}).AsInteger(), 5);
        // TWrapItem(handle) finds the object by its handle; a bad handle gives Null.
        const int64_t h = ObjectHandle(VariantToObject(made));
        EXPECT_EQ(VariantToObject(CallByName(*vcl, u"TWrapItem"_qs, DISPATCH_METHOD, {TScriptValue(h)})),
                  VariantToObject(made));
        EXPECT_TRUE(
            CallByName(*vcl, u"TWrapItem"_qs, DISPATCH_METHOD, {TScriptValue(int64_t{0x7fff0000})}).IsNull());
    }
    EXPECT_EQ(TWrapItem::Alive, before); // freed with its last script reference
}

TEST(DCWrappers, RecordWrappers) {
    RegisterOnce();
    TScriptValue p = CallByName(*NullWrapper(), u"TWrapPoint"_qs, DISPATCH_METHOD, {});
    ASSERT_EQ(p.Kind(), TScriptValue::vkObject);
    CallByName(*p.AsObject(), u"X"_qs, DISPATCH_PROPERTYPUT, {TScriptValue(int32_t{12})});
    EXPECT_EQ(CallByName(*p.AsObject(), u"x"_qs, DISPATCH_PROPERTYGET, {}).AsInteger(), 12);
    auto* record = dynamic_cast<TDCRecordWrapper*>(VariantToObject(p));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(static_cast<TTestPoint*>(record->GetRecordPointer())->X, 12);
}

namespace {

const TMetaClass TTestRunner_Class("TTestRunner", &TScriptRunner_Class);
const TMetaClass TTestRunner2_Class("TTestRunner2", &TScriptRunner_Class);

class TTestRunner : public TScriptRunner {
public:
    using TScriptRunner::TScriptRunner;
    TClass RunnerClass() const override { return &TTestRunner_Class; }
    bool Compile(const QString&, const QString&) override { return true; }
    void GetVariableNames(QStringList&) override {}
    TScriptObjectPtr GetDispatch() override { return Dispatch; }
    TScriptObjectPtr Dispatch;
};

int32_t Answer() {
    return 42;
}

} // namespace

TEST(DCScriptRunner, NamedObjectsAndCalls) {
    TTestRunner runner(nullptr, u"unit1"_qs);
    runner.AddNamedObject(u"none"_qs, false, nullptr);
    EXPECT_FALSE(runner.HasNamedObject(u"none"_qs));
    auto first = GetClassWrapper(&TWrapItem_Class);
    runner.AddNamedObject(u"Obj"_qs, true, first);
    runner.AddNamedObject(u"OBJ"_qs, true, NullWrapper());
    EXPECT_EQ(runner.NamedObject(u"obj"_qs), first);
    EXPECT_EQ(runner.GlobalObjects(), QStringList{u"Obj"_qs});
    runner.RemoveNamedObject(u"obj"_qs);
    EXPECT_FALSE(runner.HasNamedObject(u"Obj"_qs));
    EXPECT_TRUE(runner.GlobalObjects().isEmpty());

    EXPECT_TRUE(runner.CallProcedure(u"Anything"_qs, {}).IsEmpty()); // no dispatch
    EXPECT_EQ(runner.Evaluate(u"1+1"_qs).AsInteger(), 1);
    RegisterLanguageMethod(&TScriptRunner_Class, u"TestAnswer"_qs, ScriptRoutine(&Answer));
    auto own = std::make_shared<TDCompWrapper>(nullptr, nullptr, false);
    own->SetRunner(&TTestRunner_Class, {}, {}, {});
    runner.Dispatch = own;
    EXPECT_EQ(runner.CallProcedure(u"testanswer"_qs, {}).AsInteger(), 42);
    EXPECT_TRUE(runner.CallProcedure(u"Missing"_qs, {}).IsEmpty());
    EXPECT_EQ(runner.CallDepth(), 0);

    bool handled = false;
    QString seen;
    runner.OnError = [&](TScriptRunner*, const TExcepInfo& info, int32_t, int32_t, bool& h) {
        seen = info.Description;
        h = true;
    };
    TExcepInfo info;
    info.Description = u"bad"_qs;
    runner.DoError(info, 3, 7, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(seen, u"bad"_qs);
    EXPECT_EQ(runner.LastErrorLine(), 7);
    EXPECT_EQ(runner.LastErrorChar(), 3);
}

TEST(DCScriptRunner, LanguageTable) {
    RegisterScriptRunner(
        &TTestRunner_Class, u"tst"_qs, u"TestScript"_qs,
        [](TDCScripter* s, const QString& n) { return std::make_unique<TTestRunner>(s, n); });
    RegisterScriptRunner(&TTestRunner_Class, u"scrtst"_qs, u"TestScript"_qs);
    RegisterScriptRunner(&TTestRunner2_Class, u"tst2"_qs, u"TestScript2"_qs);
    EXPECT_EQ(FindScriptRunnerByExtension(u"TST"_qs), &TTestRunner_Class);
    EXPECT_EQ(FindScriptRunnerByExtension(u"scrtst"_qs), &TTestRunner_Class);
    EXPECT_EQ(FindScriptRunnerByExtension(u"tst2"_qs), &TTestRunner2_Class);
    EXPECT_EQ(FindScriptRunnerByExtension(u"txt"_qs), nullptr);
    EXPECT_EQ(FindScriptRunnerByLanguage(u"testscript"_qs), &TTestRunner_Class);
    EXPECT_NE(CreateScriptRunner(&TTestRunner_Class, nullptr, u"u"_qs), nullptr);
    EXPECT_EQ(CreateScriptRunner(&TTestRunner2_Class, nullptr, u"u"_qs), nullptr);
    TTestRunner runner(nullptr, u"u"_qs);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadWrite);
    EXPECT_THROW(runner.SaveCompiledCode(buffer), Exception);
}

// A language's runner class is looked up again once the registry changed: a later
// registration, a removal and a changed description are all seen.
TEST(DCScriptRunner, LanguageFollowsTheRegistry) {
    static const TMetaClass lateClass("TLateRunner", &TScriptRunner_Class);
    EXPECT_EQ(FindScriptRunnerByLanguage(u"LateScript"_qs), nullptr);
    TObjectParamListItem* item = RegisterScriptRunner(&lateClass, u"late"_qs, u"LateScript"_qs);
    EXPECT_EQ(FindScriptRunnerByLanguage(u"LateScript"_qs), &lateClass);
    SetRegisteredParam(item, u"ScriptRun.Description"_qs, u"OtherScript"_qs);
    EXPECT_EQ(FindScriptRunnerByLanguage(u"LateScript"_qs), nullptr);
    EXPECT_EQ(FindScriptRunnerByLanguage(u"OtherScript"_qs), &lateClass);
    UnregisterClassParams(&lateClass);
    EXPECT_EQ(FindScriptRunnerByLanguage(u"OtherScript"_qs), nullptr);
}
