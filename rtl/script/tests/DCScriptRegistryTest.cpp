// Script values, sets, the registry and the marshalling of registered entries.
#include <gtest/gtest.h>

#include <mutex>

#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWrappers.h"

namespace {

const TMetaClass TRegControl_Class("TRegControl", nullptr);
const TMetaClass TRegButton_Class("TRegButton", &TRegControl_Class);

class TRegControl : public TScriptable {
public:
    TClass ScriptClass() const override { return &TRegControl_Class; }
    int32_t Width = 10;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& c) { FCaption = c; }
    int32_t Scale(int32_t by) { return Width * by; }
    // A var parameter: the new value goes back to the script's variable.
    void Twice(int32_t& value) { value *= 2; }

private:
    QString FCaption;
};

class TRegButton : public TRegControl {
public:
    TClass ScriptClass() const override { return &TRegButton_Class; }
};

TScriptValue Call(const TMethodInfo* m, std::vector<TScriptValue> argsLastFirst,
                  TScriptable* self = nullptr) {
    return InvokeMethod(self, self ? self->ScriptClass() : nullptr, *m, argsLastFirst);
}

int32_t AddInts(int32_t a, int32_t b) {
    return a - b * 10; // order of the arguments shows
}
int32_t AddIntsOther(int32_t a, int32_t) {
    return a;
}
bool IsOn(bool b) {
    return b;
}
int64_t Unsigned(uint32_t v) {
    return v;
}
uint32_t UnsignedResult() {
    return 0xFFFFFFF0u;
}
void Bump(int32_t& v) {
    v += 1;
}
void BumpText(QString& v) {
    v += u"!"_qs;
}

} // namespace

TEST(DCScriptValue, ConversionsAndErrors) {
    EXPECT_EQ(TScriptValue(u"42"_qs).AsInteger(), 42);
    EXPECT_EQ(TScriptValue(u"$1F"_qs).AsInteger(), 31);
    EXPECT_EQ(TScriptValue(2.5).AsInteger(), 2); // rounds to even
    EXPECT_EQ(TScriptValue(3.5).AsInteger(), 4);
    EXPECT_EQ(TScriptValue(true).AsText(), u"True"_qs);
    EXPECT_THROW(TScriptValue(u"abc"_qs).AsInteger(), EScriptError);
    EXPECT_THROW(TScriptValue(u"maybe"_qs).AsBoolean(), EScriptError);
    EXPECT_THROW(TScriptValue(int32_t{3}).AsArray(), EScriptError);
    auto var = std::make_shared<TScriptValue>(int32_t{7});
    TScriptValue ref = TScriptValue::Ref(var);
    EXPECT_EQ(ref.AsInteger(), 7);
    EXPECT_EQ(ref.RefTarget(), var);
    EXPECT_TRUE(ref == TScriptValue(int32_t{7}));
}

TEST(DCSets, RoutinesOnBothForms) {
    EXPECT_EQ(MkSet({1, 3, 5}).AsInteger(), 42);
    const QString big = MkSet({1, 40}).AsText();
    ASSERT_EQ(big.size(), 6);
    EXPECT_EQ(big.at(5).unicode(), 2);
    EXPECT_EQ(big.at(0).unicode(), 1);
    EXPECT_EQ(MkSetRange(0, 31).AsInteger(), -1);
    EXPECT_EQ(MkSetRange(30, 33).AsText().size(), 5);
    EXPECT_FALSE(InSet(40, MkSetRange(30, 33)));
    EXPECT_TRUE(InSet(32, MkSetRange(30, 33)));
    EXPECT_TRUE(InSet(3, TScriptValue(int32_t{8})));
    EXPECT_FALSE(InSet(40, TScriptValue(int32_t{-1})));
    const QString u = SetUnion(TScriptValue(int32_t{1}), MkSet({1, 40})).AsText();
    ASSERT_EQ(u.size(), 6);
    EXPECT_EQ(u.at(5).unicode() & 1, 1);
    EXPECT_EQ(SetIntersection(MkSet({1, 2}), MkSet({2, 3})).AsInteger(), 4);
    EXPECT_EQ(SetDifference(MkSet({1, 2}), MkSet({2})).AsInteger(), 2);
    EXPECT_TRUE(SubSet(MkSet({1}), MkSet({1, 40})));
    EXPECT_FALSE(SubSet(MkSet({1, 40}), MkSet({1})));
    EXPECT_THROW(MkSet({256}), EScriptError);
}

TEST(DCSets, Buffers) {
    const uint8_t three[4] = {0x01, 0x02, 0x03, 0xFF};
    EXPECT_EQ(BufferToVariant(three, 3).AsInteger(), 0x030201);
    const uint8_t four[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(BufferToVariant(four, 4).AsInteger(), -1);
    uint8_t out[6] = {};
    VariantToBuffer(MkSet({1, 40}), out, 6);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[5], 1);
    uint8_t small[3] = {0, 0, 0xAA};
    VariantToBuffer(TScriptValue(int32_t{-1}), small, 2);
    EXPECT_EQ(small[2], 0xAA);
}

TEST(DCScriptRegistry, FirstRegistrationWinsAndNamesIgnoreCase) {
    TMethodInfo* first = RegisterMethodAs(nullptr, u"RegAdd"_qs, ScriptRoutine(&AddInts));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RegisterMethodAs(nullptr, u"REGADD"_qs, ScriptRoutine(&AddIntsOther)), nullptr);
    EXPECT_EQ(RoutineNameUses(u"regadd"_qs), 1);
    EXPECT_EQ(FindMethod(nullptr, u"regADD"_qs), first);
    EXPECT_EQ(first->ParamCount(), 2);
    EXPECT_EQ(first->ArgAreaSize(), 8);
    EXPECT_EQ(first->ResultType(), u"Integer"_qs);
    // Last argument first: AddInts(5, 1).
    EXPECT_EQ(Call(first, {TScriptValue(int32_t{1}), TScriptValue(int32_t{5})}).AsInteger(), -5);
    EXPECT_THROW(Call(first, {TScriptValue(int32_t{1})}), EScriptError);

    ASSERT_NE(RegisterConstant(u"RegConst"_qs, TScriptValue(int32_t{1})), nullptr);
    EXPECT_EQ(RegisterConstant(u"regconst"_qs, TScriptValue(int32_t{2})), nullptr);
    EXPECT_EQ(FindConstant(u"REGCONST"_qs)->Value.AsInteger(), 1);

    TVarInfo* v = RegisterVariable(u"RegVar"_qs, {}, {});
    EXPECT_EQ(
        RegisterVariable(u"REGVAR"_qs, [](TScriptable*, TClass, TScriptArgs) { return TScriptValue(); }, {}),
        v);
    EXPECT_FALSE(v->Getter);

    UnregisterMethod(nullptr, u"RegAdd"_qs, first);
    EXPECT_EQ(FindMethod(nullptr, u"RegAdd"_qs), nullptr);
    EXPECT_FALSE(IsRoutineName(u"RegAdd"_qs));
}

// A module queues its registrations as it starts; the first lookup makes them, in order,
// ahead of what was registered after them, and a once-guarded registration that is both
// queued and called directly (and looks into the registry inside its once) neither hangs
// nor runs twice.
namespace {
int gDeferredRuns = 0;
int32_t DeferredValue() {
    return 1;
}
int32_t EagerValue() {
    return 2;
}
void RegisterOnceGuarded() {
    static std::once_flag once;
    MakeDeferredScriptRegistrations();
    std::call_once(once, [] {
        ++gDeferredRuns;
        RegisterMethodAs(nullptr, u"RegOnceGuarded"_qs, ScriptRoutine(&DeferredValue));
    });
}
} // namespace

TEST(DCScriptRegistry, DeferredRegistrationsComeFirstOnTheFirstLookup) {
    DeferScriptRegistrations(
        [] { RegisterMethodAs(nullptr, u"RegDeferred"_qs, ScriptRoutine(&DeferredValue)); });
    DeferScriptRegistrations(&RegisterOnceGuarded);
    // Registered later, under the same name: the queued one still wins.
    RegisterMethodAs(nullptr, u"RegDeferred"_qs, ScriptRoutine(&EagerValue));
    const TMethodInfo* found = FindMethod(nullptr, u"RegDeferred"_qs);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Call(found, {}).AsInteger(), 1);

    DeferScriptRegistrations(&RegisterOnceGuarded);
    RegisterOnceGuarded();
    EXPECT_EQ(gDeferredRuns, 1);
    EXPECT_NE(FindMethod(nullptr, u"RegOnceGuarded"_qs), nullptr);
}

TEST(DCScriptRegistry, AncestorLookupAndHiding) {
    TPropertyInfo* onControl =
        RegisterProperty(&TRegControl_Class, u"Caption"_qs, ScriptMethod(&TRegControl::Caption).Adapter,
                         ScriptMethod(&TRegControl::SetCaption).Adapter, u"string"_qs);
    EXPECT_EQ(FindProperty(&TRegButton_Class, u"CAPTION"_qs), onControl);
    TPropertyInfo* onButton = RegisterProperty(&TRegButton_Class, u"Caption"_qs,
                                               ScriptMethod(&TRegControl::Caption).Adapter, {}, u"string"_qs);
    EXPECT_EQ(FindProperty(&TRegButton_Class, u"Caption"_qs), onButton);
    EXPECT_EQ(FindProperty(&TRegControl_Class, u"Caption"_qs), onControl);
    EXPECT_TRUE(IsClassName(u"tregbutton"_qs));
    EXPECT_TRUE(IsPropertyEntry(onButton));
    EXPECT_FALSE(IsMethodEntry(onButton));
}

TEST(DCScriptRegistry, InterfaceParentChains) {
    const QUuid base = QUuid::fromString(u"{00000000-0000-0000-C000-000000000046}"_qs);
    const QUuid mid = QUuid::createUuid();
    const QUuid leaf = QUuid::createUuid();
    RegisterInterfaceType(mid, u"IRegMid"_qs, base);
    RegisterInterfaceType(leaf, u"IRegLeaf"_qs, mid);
    TIntfMethodInfo* m = RegisterInterfaceMethod(base, u"RegBaseMethod"_qs, ScriptRoutine(&IsOn));
    // Registered before its getter: stays without one.
    TIntfPropInfo* early =
        RegisterInterfaceProperty(leaf, u"Early"_qs, u"LateGetter"_qs, QString(), u"Boolean"_qs);
    RegisterInterfaceMethod(leaf, u"LateGetter"_qs, ScriptRoutine(&IsOn));
    EXPECT_EQ(early->Getter, nullptr);
    EXPECT_EQ(FindInterfaceMethod(FindInterfaceEntry(leaf), u"regbasemethod"_qs), m);
    EXPECT_TRUE(m->IsAccessor());
    EXPECT_EQ(FindInterfaceByName(u"iregleaf"_qs), FindInterfaceEntry(leaf));
}

// What an owner registered goes from the lookups when it is withdrawn, newest first; a name
// someone else had first, and what another owner registered, stay; the entries stay alive.
TEST(DCScriptRegistry, WithdrawnRegistrationsLeaveTheLookupsAndComeBackOnce) {
    static const TMetaClass widgetClass("TRegWithdrawnWidget", nullptr);
    const QUuid iid = QUuid::createUuid();
    ASSERT_NE(RegisterConstant(u"RegKeptConst"_qs, TScriptValue(int32_t{1})), nullptr);
    const auto registerUnit = [&] {
        BeginRegistrationRecord(u"RegUnit"_qs);
        RegisterMethodAs(nullptr, u"RegUnitRoutine"_qs, ScriptRoutine(&AddInts));
        RegisterConstant(u"RegUnitConst"_qs, TScriptValue(int32_t{7}));
        RegisterConstant(u"RegKeptConst"_qs, TScriptValue(int32_t{2})); // someone else's name
        RegisterVariable(u"RegUnitVar"_qs, {}, {});
        RegisterScriptClass(&widgetClass);
        RegisterProperty(&widgetClass, u"RegUnitProp"_qs, {}, {}, u"Integer"_qs);
        RegisterInterfaceType(iid, u"IRegUnit"_qs, QUuid());
        RegisterInterfaceMethod(iid, u"RegUnitMethod"_qs, ScriptRoutine(&IsOn));
        RegisterInterfaceProperty(iid, u"RegUnitFlag"_qs, u"RegUnitMethod"_qs, QString(), u"Boolean"_qs);
        RegisterEventType(u"TRegUnitEvent"_qs, ScriptRoutine(&IsOn));
        // Another owner's record inside this one keeps its own.
        BeginRegistrationRecord(u"RegInner"_qs);
        RegisterConstant(u"RegInnerConst"_qs, TScriptValue(int32_t{3}));
        EndRegistrationRecord();
        EndRegistrationRecord();
    };
    const auto published = [&] {
        return QStringList{FindMethod(nullptr, u"RegUnitRoutine"_qs) ? u"routine"_qs : QString(),
                           FindConstant(u"RegUnitConst"_qs) ? u"constant"_qs : QString(),
                           FindVariable(u"RegUnitVar"_qs) ? u"variable"_qs : QString(),
                           IsClassName(u"TRegWithdrawnWidget"_qs) ? u"class"_qs : QString(),
                           IsPropertyName(u"RegUnitProp"_qs) ? u"property"_qs : QString(),
                           FindInterfaceByName(u"IRegUnit"_qs) ? u"interface"_qs : QString(),
                           FindEventType(u"TRegUnitEvent"_qs) ? u"event"_qs : QString()}
            .join(u',');
    };
    const QString all = u"routine,constant,variable,class,property,interface,event"_qs;
    registerUnit();
    ASSERT_EQ(published(), all);
    const TMethodInfo* routine = FindMethod(nullptr, u"RegUnitRoutine"_qs);

    WithdrawRegistrations(u"RegUnit"_qs);
    EXPECT_EQ(published(), u",,,,,,"_qs);
    EXPECT_FALSE(IsRoutineName(u"RegUnitRoutine"_qs));
    EXPECT_EQ(FindInterfaceEntry(iid), nullptr) << "an interface left with nothing goes";
    EXPECT_EQ(FindConstant(u"RegKeptConst"_qs)->Value.AsInteger(), 1) << "the first owner's name stays";
    EXPECT_EQ(FindConstant(u"RegInnerConst"_qs)->Value.AsInteger(), 3) << "the inner record is its own";
    EXPECT_EQ(Call(routine, {TScriptValue(int32_t{1}), TScriptValue(int32_t{5})}).AsInteger(), -5)
        << "an entry a script holds still answers";

    registerUnit();
    EXPECT_EQ(published(), all);
    EXPECT_EQ(RoutineNameUses(u"RegUnitRoutine"_qs), 1);
    EXPECT_EQ(FindConstant(u"RegUnitConst"_qs)->Value.AsInteger(), 7);
    EXPECT_EQ(FindInterfaceProperty(FindInterfaceEntry(iid), u"RegUnitFlag"_qs)->Getter,
              FindInterfaceMethod(FindInterfaceEntry(iid), u"RegUnitMethod"_qs));
    WithdrawRegistrations(u"RegUnit"_qs);
    WithdrawRegistrations(u"RegInner"_qs);
    EXPECT_EQ(FindConstant(u"RegInnerConst"_qs), nullptr);
}

TEST(DCMarshal, ConversionsOfParameters) {
    TMethodInfo* isOn = RegisterMethodAs(nullptr, u"RegIsOn"_qs, ScriptRoutine(&IsOn));
    struct TCase {
        TScriptValue Arg;
        bool Expected;
    };
    for (const TCase& c : {TCase{TScriptValue(u"False"_qs), false}, TCase{TScriptValue(u"0"_qs), false},
                           TCase{TScriptValue(u"True"_qs), true}, TCase{TScriptValue(int32_t{2}), true}})
        EXPECT_EQ(Call(isOn, {c.Arg}).AsBoolean(), c.Expected) << c.Arg.AsText().toStdString();

    TMethodInfo* u = RegisterMethodAs(nullptr, u"RegUnsigned"_qs, ScriptRoutine(&Unsigned));
    EXPECT_EQ(Call(u, {TScriptValue(u"4000000000"_qs)}).AsInteger(), 4000000000LL);
    EXPECT_THROW(Call(u, {TScriptValue(int32_t{-1})}), EScriptError);
    TMethodInfo* ur = RegisterMethodAs(nullptr, u"RegUnsignedResult"_qs, ScriptRoutine(&UnsignedResult));
    EXPECT_EQ(Call(ur, {}).AsInteger(), 0xFFFFFFF0LL); // positive in scripts
}

TEST(DCMarshal, VarParametersWrittenBack) {
    TMethodInfo* bump = RegisterMethodAs(nullptr, u"RegBump"_qs, ScriptRoutine(&Bump));
    EXPECT_TRUE(bump->Params()[0].ByRef);
    auto var = std::make_shared<TScriptValue>(int32_t{41});
    Call(bump, {TScriptValue::Ref(var)});
    EXPECT_EQ(var->AsInteger(), 42);
    // A constant argument is converted and used but written nowhere.
    std::vector<TScriptValue> args{TScriptValue(int32_t{1})};
    InvokeMethod(nullptr, nullptr, *bump, args);
    EXPECT_EQ(args[0].AsInteger(), 1);

    TMethodInfo* text = RegisterMethodAs(nullptr, u"RegBumpText"_qs, ScriptRoutine(&BumpText));
    auto s = std::make_shared<TScriptValue>(u"hi"_qs);
    Call(text, {TScriptValue::Ref(s)});
    EXPECT_EQ(s->AsText(), u"hi!"_qs);

    TRegControl control;
    TMethodInfo* twice = RegisterMethod(&TRegControl_Class, u"Twice"_qs, ScriptMethod(&TRegControl::Twice));
    auto n = std::make_shared<TScriptValue>(u"21"_qs);
    Call(twice, {TScriptValue::Ref(n)}, &control);
    EXPECT_EQ(n->AsInteger(), 42);
}

TEST(DCMarshal, SetRoutinesReachScripts) {
    RegisterSetRoutines();
    std::vector<TScriptValue> args{TScriptValue(int32_t{5}), TScriptValue(int32_t{3}),
                                   TScriptValue(int32_t{1})};
    EXPECT_EQ(CallByName(*NullWrapper(), u"mkset"_qs, DISPATCH_METHOD, args).AsInteger(), 42);
    EXPECT_TRUE(CallByName(*NullWrapper(), u"InSet"_qs, DISPATCH_METHOD,
                           {TScriptValue(int32_t{8}), TScriptValue(int32_t{3})})
                    .AsBoolean());
    EXPECT_EQ(CallByName(*NullWrapper(), u"Chr"_qs, DISPATCH_METHOD, {TScriptValue(int32_t{65})}).AsText(),
              u"A"_qs);
}
