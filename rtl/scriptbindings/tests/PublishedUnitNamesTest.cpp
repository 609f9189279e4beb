// Every name the units of the list publish is in the module's registry with the kind and
// number of parameters the list gives.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include <QCoreApplication>
#include <QProcess>

#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/PublishedUnitNames.h"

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

// A fresh process, whose registry holds only what is registered here: the units queued as a
// script's start queues them are made in their order, each by the first name that needs it
// (or a unit after it), and then every name of every unit is found as if they had been
// registered first.
TEST(PublishedUnitNames, DISABLED_ChildQueuedUnitsAreMadeByTheFirstNameThatNeedsThem) {
    RegisterMethodAs(nullptr, u"PublishedEarlier"_qs, ScriptRoutine(&Earlier));
    DeferScriptBindings();
    DeferScriptRegistrations([] { RegisterControlBindings(); });
    const size_t queued = PendingScriptRegistrations();
    ASSERT_GT(queued, 4u);
    // Names registered before the queue are found without it.
    EXPECT_NE(FindMethod(nullptr, u"PublishedEarlier"_qs), nullptr);
    EXPECT_TRUE(IsRoutineName(u"PublishedEarlier"_qs));
    EXPECT_EQ(PendingScriptRegistrations(), queued);
    // The workspace unit comes first, the file system's fourth, Shelvane's later: each name
    // makes the units up to its own, no more.
    EXPECT_NE(FindMethod(nullptr, u"GetWorkspace"_qs), nullptr);
    EXPECT_EQ(PendingScriptRegistrations(), queued - 1);
    EXPECT_NE(FindMethod(nullptr, u"VFS_IOResult"_qs), nullptr);
    EXPECT_EQ(PendingScriptRegistrations(), queued - 4);
    EXPECT_TRUE(IsRoutineName(u"ShelvaneManager"_qs));
    const size_t afterShelvane = PendingScriptRegistrations();
    EXPECT_LT(afterShelvane, queued - 4);
    EXPECT_GT(afterShelvane, 0u);
    ExpectEveryPublishedName();
    EXPECT_EQ(PendingScriptRegistrations(), 0u);
}

TEST(PublishedUnitNames, QueuedUnitsResolveEveryNameOnDemand) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=PublishedUnitNames.DISABLED_"
                                "ChildQueuedUnitsAreMadeByTheFirstNameThatNeedsThem")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_qs)) << output.toStdString();
}

} // namespace published_unit_names_test
