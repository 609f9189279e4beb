// Compiler symbol tables: scoped lookup, slot numbering, labels, pools and saved tables.
#include <gtest/gtest.h>

#include "rtl/script/delphi/DCSymbols.h"

namespace {

// Exercises the compiler's symbol tables directly, with no script compiled. Each test builds its
// own TSymbolTables, and the scope is a dotted prefix such as "P." that declarations take on and
// lookups start from. Slots, constants, names and labels are numbered in the order of the calls,
// so a call put in between shifts the numbers expected after it. ErrorOf turns a failing call into
// its message; a call that raises nothing gives an empty string, which matches none of the
// expected texts.
QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ECompileError& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(DCSymbols, ScopedLookup) {
    TSymbolTables t;
    t.Declare(u"Total"_qs, t.NewVariableSlot(), 1, 5);
    // The first variable takes cGlobalBase itself, and the lookup ignores case.
    EXPECT_EQ(t.Lookup(u"total"_qs, 0, 0)->Slot, cGlobalBase);
    EXPECT_EQ(ErrorOf([&] { t.Declare(u"TOTAL"_qs, 0, 2, 5); }), u"Identifier redeclared: 'TOTAL'"_qs);

    t.Scope = u"P."_qs;
    t.Declare(u"Count"_qs, t.NewVariableSlot(), 3, 5);
    EXPECT_EQ(t.Lookup(u"count"_qs, 0, 0)->FullName, u"P.Count"_qs);
    EXPECT_EQ(t.Lookup(u"Total"_qs, 0, 0)->Slot, cGlobalBase); // globals from every routine
    t.Scope = u"P.Q."_qs;
    // From "P.Q." the variable of the enclosing P is found but refused with an error; from the
    // empty scope below it is simply not found, and the answer is null.
    EXPECT_EQ(ErrorOf([&] { t.Lookup(u"Count"_qs, 4, 2); }), u"Can't access top level variable"_qs);
    t.Scope.clear();
    EXPECT_EQ(t.Lookup(u"Count"_qs, 0, 0), nullptr);

    // A method body reaches the fields of its class.
    t.Scope = u"TFoo."_qs;
    // This call makes the difference from P and Q above: code in "TFoo.Bar." may use what is
    // declared in "TFoo.".
    t.AddClassScope(u"TFoo."_qs);
    t.DeclareLocal(u"Field"_qs, 0, 5, 1);
    t.Scope = u"TFoo.Bar."_qs;
    EXPECT_EQ(t.Lookup(u"field"_qs, 0, 0)->FullName, u"TFoo.Field"_qs);

    EXPECT_EQ(StripScope(u"P.Q."_qs), u"P."_qs);
    EXPECT_EQ(StripScope(u"P."_qs), QString());
    EXPECT_EQ(ScopeDepth(u"TFoo.Bar."_qs), 2);
    EXPECT_EQ(ScopeDepth(QString()), 0);
}

TEST(DCSymbols, SlotsPoolsAndLabels) {
    EXPECT_EQ(TSymbolTables::ParamSlot(0, 3, pmValue), -3);
    // By value the slot is index minus count, 0 - 3 = -3; by reference it is the same distance
    // counted up from cRefBase, 3 - 1 = 2. The result lies one below the first parameter.
    EXPECT_EQ(TSymbolTables::ParamSlot(1, 3, pmVar), cRefBase + 2);
    EXPECT_EQ(TSymbolTables::ParamSlot(2, 3, pmConst), -1);
    EXPECT_EQ(TSymbolTables::ResultSlot(3), -4);

    TSymbolTables t;
    EXPECT_EQ(t.AddConst(TScriptValue(u"abc"_qs)), 0);
    EXPECT_EQ(t.AddConst(TScriptValue(u"abc"_qs)), 1); // never shared
    EXPECT_EQ(t.NameIndex(u"Caption"_qs), 0);
    EXPECT_EQ(t.NameIndex(u"CAPTION"_qs), 0);
    EXPECT_EQ(t.NameIndex(u"Width"_qs), 1);

    TScriptValue v;
    EXPECT_TRUE(t.DeclConsts.LookupScoped(u"P."_qs, u"PI"_qs, v));
    t.DeclConsts.DeclareConst(u"P.Max"_qs, TScriptValue(int32_t{3}));
    // The second declaration, equal but for case, neither fails nor replaces the first: the value
    // read below is still 3.
    t.DeclConsts.DeclareConst(u"P.max"_qs, TScriptValue(int32_t{4}));
    EXPECT_TRUE(t.DeclConsts.LookupScoped(u"P.Q."_qs, u"Max"_qs, v));
    EXPECT_EQ(v.AsInteger(), 3);
    EXPECT_FALSE(t.DeclConsts.LookupScoped(QString(), u"Max"_qs, v));

    const int32_t own = t.Labels.NewLabel();
    const int32_t user = t.Labels.NewUserLabel();
    // The label made by the compiler must be placed even if nothing refers to it, while the user's
    // counts only once it is referenced.
    EXPECT_EQ(ErrorOf([&] { t.CheckLabels(9, 1); }), u"Label declared and referenced, but not set"_qs);
    t.Labels.PlaceLabel(own, 2);
    EXPECT_NO_THROW(t.CheckLabels(0, 0)); // a user label nobody jumps to
    t.Labels.ReferenceLabel(user);
    EXPECT_THROW(t.CheckLabels(0, 0), ECompileError);
    t.Labels.PlaceLabel(user, 4);
    EXPECT_NO_THROW(t.CheckLabels(0, 0));
}

TEST(DCSymbols, SavedTablesKeepOnlyPi) {
    TSymbolTables t;
    t.Declare(u"X"_qs, t.NewVariableSlot(), 1, 1);
    TIdentListItem* p = t.DeclareLocal(u"Show"_qs, 0, 2, 1);
    p->Kind = ikProcedure;
    p->Params = {{u"A"_qs, pmValue}, {u"B"_qs, pmVar}};
    p->Defaults = {t.AddConst(TScriptValue(int32_t{1}))};
    t.DeclConsts.DeclareConst(u"Limit"_qs, TScriptValue(int32_t{5}));
    t.Labels.PlaceLabel(t.Labels.NewLabel(), 0);

    TSavedCode code;
    code.Image.Code = {{0, 0, bcReturn, 0, 0}};
    t.ToSaved(code);
    const TSymbolTables back = TSymbolTables::FromSaved(TSavedCode::Load(code.Save()));
    const TIdentListItem* show = back.Idents.Find(u"show"_qs);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->Params, p->Params);
    EXPECT_TRUE(show->Defaults.empty()); // defaults are not saved
    EXPECT_EQ(back.Idents.Find(u"x"_qs)->Slot, cGlobalBase);
    EXPECT_TRUE(back.DeclConsts.IsDeclared(u"pi"_qs));
    EXPECT_FALSE(back.DeclConsts.IsDeclared(u"Limit"_qs));
    // Only X took a slot through NewVariableSlot, and the counter is saved with the tables.
    EXPECT_EQ(back.SlotCounter, 1);
}
