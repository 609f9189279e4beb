// Every name the units of the list publish is in the module's registry with the kind and
// number of parameters the list gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QProcess>

#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCScriptRunner.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/PublishedUnitNames.h"
#include "testing/ScriptIndexNames.h"

using namespace script_bindings;

namespace published_unit_names_test {

const TMethodInfo* FindPublished(const published_unit_names::TPublishedName& entry) {
    const QString name = QString::fromLatin1(entry.Name);
    switch (entry.OwnerKind) {
    case published_unit_names::okRoutine:
        return FindMethod(nullptr, name);
    case published_unit_names::okClass: {
        const TClass cls = FindClassByName(QString::fromLatin1(entry.Owner));
        return cls ? FindMethod(cls, name) : nullptr;
    }
    case published_unit_names::okInterface: {
        TRegisteredIntfInfo* intf = FindInterfaceByName(QString::fromLatin1(entry.Owner));
        return intf ? FindInterfaceMethod(intf, name) : nullptr;
    }
    }
    return nullptr;
}

// Every name of the list found with its kind and number of parameters.
void ExpectEveryPublishedName() {
    std::vector<published_unit_names::TPublishedName> entries(
        std::begin(published_unit_names::cPublishedNames), std::end(published_unit_names::cPublishedNames));
    entries.insert(entries.end(), std::begin(published_unit_names::cLibraryUnitNames),
                   std::end(published_unit_names::cLibraryUnitNames));
    for (const published_unit_names::TPublishedName& entry : entries) {
        SCOPED_TRACE(std::string(entry.Owner ? entry.Owner : "") + " " + entry.Name);
        const TMethodInfo* method = FindPublished(entry);
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(method->Kind(), entry.Kind);
        // A routine of variable arity takes what it is given and declares no parameters.
        EXPECT_EQ(method->ParamCount(), entry.Kind == mkVariadic ? 0 : entry.Arity);
    }
}

TEST(PublishedUnitNames, EveryNameOfTheListIsRegisteredWithItsKindAndParameters) {
    RegisterScriptBindings();
    RegisterControlBindings();
    ExpectEveryPublishedName();
}

int32_t Earlier() {
    return 1;
}

// A fresh process, whose registry holds only what is registered here: a name that no queued
// unit holds makes none of them, and one that a unit holds makes it with no more than the units
// before it; then every name of every unit is found.
TEST(PublishedUnitNames, DISABLED_ChildQueuedUnitsAreMadeByTheFirstNameThatNeedsThem) {
    RegisterMethodAs(nullptr, u"PublishedEarlier"_qs, ScriptRoutine(&Earlier));
    DeferScriptBindings();
    DeferControlBindings();
    const size_t queued = PendingScriptRegistrations();
    ASSERT_GT(queued, 4u);
    // Names registered before the queue are found without it, and a name that no unit holds
    // (a script's call of its own or of the language's routine) is answered from the index.
    EXPECT_NE(FindMethod(nullptr, u"PublishedEarlier"_qs), nullptr);
    EXPECT_TRUE(IsRoutineName(u"PublishedEarlier"_qs));
    const QString none = u"NoUnitHoldsThisName"_qs;
    EXPECT_EQ(FindClassByName(none), nullptr);
    EXPECT_EQ(FindConstant(none), nullptr);
    EXPECT_EQ(FindVariable(none), nullptr);
    EXPECT_EQ(FindMethod(nullptr, none), nullptr);
    EXPECT_FALSE(IsRoutineName(none) || IsPropertyName(none) || IsClassName(none));
    EXPECT_EQ(PendingScriptRegistrations(), queued);
    // The workspace unit comes first: its routine makes it alone. The file system's is fourth:
    // at most the units up to it.
    EXPECT_NE(FindMethod(nullptr, u"GetWorkspace"_qs), nullptr);
    EXPECT_EQ(PendingScriptRegistrations(), queued - 1);
    EXPECT_NE(FindMethod(nullptr, u"VFS_IOResult"_qs), nullptr);
    EXPECT_GE(PendingScriptRegistrations(), queued - 4);
    EXPECT_LT(PendingScriptRegistrations(), queued - 1);
    EXPECT_TRUE(IsRoutineName(u"ShelvaneManager"_qs));
    EXPECT_GT(PendingScriptRegistrations(), 0u);
    ExpectEveryPublishedName();
    EXPECT_EQ(PendingScriptRegistrations(), 0u);
}

// After a runner's own registrations, as a script's start makes them, and the units queued:
// each language that shares the registry calls a routine of the utility unit and one of the
// file system's, and each run leaves the units of no name it uses queued.
TEST(PublishedUnitNames, DISABLED_ChildEveryLanguageReachesQueuedUnits) {
    RegisterDelphiScript();
    RegisterActiveScripting();
    DeferScriptBindings();
    DeferControlBindings();
    const struct {
        const char* Extension;
        const char* Source;
    } cases[] = {
        {"pas",
         "function F;\nbegin\n  Result := Quote('x') + IntToStr(VFS_IOResult);\nend;\n\nbegin\nend.\n"},
        {"vbs", "Function F\n  F = Quote(\"x\") & VFS_IOResult\nEnd Function\n"},
        {"js", "function F() { return Quote('x') + VFS_IOResult(); }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Extension);
        const std::unique_ptr<TScriptRunner> runner =
            CreateScriptRunner(FindScriptRunnerByExtension(QString::fromLatin1(c.Extension)), nullptr,
                               u"unit."_qs + c.Extension);
        ASSERT_TRUE(runner);
        // The global routines as the command-line runner hands them to the engines' runners.
        if (QLatin1String(c.Extension) != QLatin1String("pas"))
            runner->AddNamedObject(u"vcl"_qs, true, NullWrapper());
        QString error;
        runner->OnError = [&](TScriptRunner*, const TExcepInfo& info, int32_t, int32_t, bool& handled) {
            error = info.Description;
            handled = false;
        };
        ASSERT_TRUE(runner->Compile(QString::fromLatin1(c.Source), QString())) << error.toStdString();
        EXPECT_EQ(runner->CallProcedure(u"F"_qs, {}).Deref().AsText(), u"\"x\"0"_qs) << error.toStdString();
        // Each language's run made only the units it named: the engines' runners look names
        // up as DelphiScript does, and none of the three names is in the last units.
        EXPECT_GT(PendingScriptRegistrations(), 0u);
    }
}

TEST(PublishedUnitNames, DISABLED_ChildGlobalNamesRegisteredInOrder) {
    RegisterScriptBindings();
    RegisterControlBindings();
    script_index_names::PrintGlobalNames(BindingUnitIndex());
}

TEST(PublishedUnitNames, DISABLED_ChildGlobalNamesQueued) {
    DeferScriptBindings();
    DeferControlBindings();
    script_index_names::PrintGlobalNames(BindingUnitIndex());
}

// What a child test printed, or why it failed.
QString RunChild(const char* test, bool& passed) {
    return script_index_names::RunChildCase(u"PublishedUnitNames.DISABLED_"_qs + QString::fromLatin1(test),
                                            passed);
}

TEST(PublishedUnitNames, QueuedUnitsResolveEveryNameOnDemand) {
    bool passed = false;
    const QString output = RunChild("ChildQueuedUnitsAreMadeByTheFirstNameThatNeedsThem", passed);
    EXPECT_TRUE(passed) << output.toStdString();
}

// Units made as names are looked up, last unit's first, leave every global name as
// registering them all in their order does.
TEST(PublishedUnitNames, QueuedUnitsLeaveEveryGlobalNameAsRegisteringThemInOrder) {
    bool eagerPassed = false, queuedPassed = false;
    const QString eager = RunChild("ChildGlobalNamesRegisteredInOrder", eagerPassed);
    const QString queued = RunChild("ChildGlobalNamesQueued", queuedPassed);
    ASSERT_TRUE(eagerPassed) << eager.toStdString();
    ASSERT_TRUE(queuedPassed) << queued.toStdString();
    const QStringList inOrder = script_index_names::GlobalNamesOf(eager);
    const QStringList onDemand = script_index_names::GlobalNamesOf(queued);
    ASSERT_GT(inOrder.size(), 1000);
    ASSERT_EQ(inOrder.size(), onDemand.size());
    for (qsizetype i = 0; i < inOrder.size(); ++i)
        EXPECT_EQ(onDemand[i].toStdString(), inOrder[i].toStdString());
}

TEST(PublishedUnitNames, EveryLanguageReachesQueuedUnitsByName) {
    bool passed = false;
    const QString output = RunChild("ChildEveryLanguageReachesQueuedUnits", passed);
    EXPECT_TRUE(passed) << output.toStdString();
}

} // namespace published_unit_names_test
