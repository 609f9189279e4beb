// Every name the units of the list publish is in the module's registry with the kind and
// number of parameters the list gives.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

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

TEST(PublishedUnitNames, EveryNameOfTheListIsRegisteredWithItsKindAndParameters) {
    RegisterScriptBindings();
    RegisterControlBindings();
    std::vector<published_unit_names::TPublishedName> entries(std::begin(published_unit_names::cPublishedNames),
                                                              std::end(published_unit_names::cPublishedNames));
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

} // namespace published_unit_names_test
