// Models of parts: port maps, port names of pins, descriptors and what is read from the
// schematic editor's implementation objects.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "platform/Modules.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/DesignBuilder.h"
#include "testing/LibraryModules.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// Drives a part's model through three jobs: turning pin numbers into port names, describing and
// copying itself, and finding its library file. A TDesignBuilder supplies the sheet, part and
// pins, and each test changes one model step by step, so later checks rest on the state left by
// earlier ones. The port tests go from the model's own map to GetPinPortName, which starts from a
// pin. The path test compares answers before and after library modules are present.
TEST(Implementations, PortMapsAndPortNamesOfPins) {
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    TPart& part = design.Part(sheet, QStringLiteral("U1"));
    TComponentImplementation* model =
        &design.Model(part, QStringLiteral("OPAMP:SIM"), QStringLiteral("(1:A)(2:B,C)"));
    // An empty map answers the key itself ("7" gives "7"), while a map with text but no matching
    // entry answers nothing. Keys match in any case. The last three rows are malformed: in
    // "(1A)(2:B)" the entry without a colon also hides the well-formed entry for pin 2.
    const struct {
        const char* Map;
        const char* Key;
        const char* Ports;
    } maps[] = {
        {"(1:A)(2:B,C)", "2", "B,C"},
        {"(1:A)(2:B,C)", "1", "A"},
        {"(1:A)(2:B,C)", "3", ""},
        {"(x:A)", "X", "A"},
        {"", "7", "7"},
        {")(1:A", "1", ""},
        {"(1A)(2:B)", "2", ""},
        {"(1:A", "1", ""},
    };
    for (const auto& m : maps) {
        model->PortMap = QLatin1String(m.Map);
        EXPECT_EQ(model->GetPortForPin(QLatin1String(m.Key)), QLatin1String(m.Ports))
            << m.Map << " " << m.Key;
    }
    // The loop leaves its last, malformed map in the model, so a good one must be set before pins
    // are looked up.
    model->PortMap = QStringLiteral("(1:A)(2:B,C)");
    TNetItem& pin = design.Pin(sheet, QStringLiteral("U1-2"), eElectricInput);
    // Index picks one of the comma-separated ports of entry 2, and an index past the last gives
    // the last: SIM with 5 answers C. For a type the part has no model of, index 0 gives the pin
    // number and index 1 gives nothing.
    const struct {
        const char* Type;
        int32_t Index;
        const char* Port;
    } names[] = {{"SIM", 0, "B"}, {"sim", 1, "C"}, {"SIM", 5, "C"}, {"PCBLIB", 0, "2"}, {"PCBLIB", 1, ""}};
    for (const auto& n : names)
        EXPECT_EQ(GetPinPortName(pin, QLatin1String(n.Type), n.Index), QLatin1String(n.Port))
            << n.Type << n.Index;
    pin.PinNumber.clear();
    // "1" is also a key of the map, so the answer A shows that the name goes through the map and
    // is not returned as it stands.
    pin.PinName = QStringLiteral("1");
    EXPECT_EQ(GetPinPortName(pin, QStringLiteral("SIM"), 0), QStringLiteral("A"))
        << "the name when the number is empty";
    model->IsCurrent = false;
    EXPECT_EQ(GetPinPortName(pin, QStringLiteral("SIM"), 0), QStringLiteral("1"))
        << "no current model of the type";
    // This pin is built directly on the sheet and tied to no part, so there is no model to ask and
    // its number comes back.
    TNetItem loose(&sheet, eIdPin, QStringLiteral("9"));
    loose.PinNumber = QStringLiteral("9");
    EXPECT_EQ(GetPinPortName(loose, QStringLiteral("SIM"), 0), QStringLiteral("9"));
}

TEST(Implementations, DescriptorsDatafileLinksAndCopies) {
    testing_support::TModelTestEnvironment environment;
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    TPart& part = design.Part(sheet, QStringLiteral("U1"));
    TComponentImplementation* model =
        part.AddImplementationFromValues({}, QStringLiteral("DIP14"), QStringLiteral("PCBLIB"), {}, true);
    EXPECT_EQ(model->GetLongDescriptor(), QStringLiteral("Model DIP14(PCBLIB)"));
    EXPECT_EQ(model->GetShortDescriptor(), QStringLiteral("U1 DIP14:PCBLIB"));
    // Without links the location is simply empty, but asking for a link by index throws.
    EXPECT_TRUE(model->GetModelLocation().isEmpty());
    EXPECT_THROW(model->GetDatafileLink(0), EListError);
    model->DatafileLinks.push_back(
        {QStringLiteral("DIP14"), QStringLiteral("/libs/Packages.PcbLib"), QStringLiteral("PCBLIB")});
    EXPECT_EQ(model->GetModelLocation(), QStringLiteral("/libs/Packages.PcbLib"));
    // The kind is worked out from the link's text; an absolute path counts as a full path.
    EXPECT_EQ(model->GetDatafileLink(0).GetLibIdentifierKind(), eLibIdentifierKind_FullPath);
    TSourceDocument& other = design.Sheet(QStringLiteral("Other.SchDoc"));
    // The clone gets the new owner document but still points to the original part. The caller owns
    // it, and it does not join the part's list.
    std::unique_ptr<TComponentImplementation> copy = model->Clone(&other);
    EXPECT_EQ(copy->OwnerDocument, &other);
    EXPECT_EQ(copy->Part, &part);
    EXPECT_EQ(copy->GetModelLocation(), QStringLiteral("/libs/Packages.PcbLib"));
    // The original is emptied after cloning; a list shared by both would leave the copy with no
    // links.
    model->ClearDatafileLinks();
    EXPECT_EQ(copy->DatafileLinks.size(), 1u) << "the copy has links of its own";

    // From the editor's object: fields, links in order, parameters.
    InterfacePtr<fake_editors::TFakeSchImplementation> source(
        new fake_editors::TFakeSchImplementation(QStringLiteral("SOIC8"), QStringLiteral("PCBLIB")));
    source->Description = QStringLiteral("Footprint");
    source->MapAsString = QStringLiteral("(1:1)");
    source->IsCurrent = true;
    source->UseComponentLibrary = true;
    source->Links.emplace_back(new fake_editors::TFakeSchDatafileLink(
        QStringLiteral("SOIC8"), QStringLiteral("Packages.PcbLib"), QStringLiteral("PCBLIB")));
    source->Links.emplace_back(new fake_editors::TFakeSchDatafileLink(
        QStringLiteral("SOIC8"), QStringLiteral("Other"), QStringLiteral("PCBLIB")));
    source->Add(new fake_editors::TFakeSchParameter(QStringLiteral("Height"), QStringLiteral("1.2mm")));
    TComponentImplementation* read = part.AddImplementation(source.Get());
    EXPECT_EQ(read->Description, QStringLiteral("Footprint"));
    EXPECT_EQ(read->ModelName, QStringLiteral("SOIC8"));
    EXPECT_EQ(read->PortMap, QStringLiteral("(1:1)"));
    EXPECT_TRUE(read->IsCurrent);
    EXPECT_TRUE(read->UseComponentLibrary);
    // This must stop the test on a wrong size, because the next line indexes the second link.
    ASSERT_EQ(read->DatafileLinks.size(), 2u);
    EXPECT_EQ(read->DatafileLinks[1].Location, QStringLiteral("Other"));
    ASSERT_NE(read->FindParameter(QStringLiteral("Height")), nullptr);
    EXPECT_EQ(read->FindParameter(QStringLiteral("Height"))->Value, QStringLiteral("1.2mm"));
    // The two are DIP14 and SOIC8; the clone is not counted.
    EXPECT_EQ(part.Implementations.GetCount(), 2);
    EXPECT_EQ(part.Implementation(0), model) << "sorted by model name";
}

} // namespace

namespace {

using testing_support::TLibraryModules;

TEST(Implementations, DatafileFullPathsThroughTheLibraryModules) {
    testing_support::TModelTestEnvironment environment;
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    TPart& part = design.Part(sheet, QStringLiteral("U1"));
    // These three values match the "component" and "model" rows given to the modules below. They
    // come into play only once UseComponentLibrary is set.
    part.LibIdentifierKind = eLibIdentifierKind_NameNoType;
    part.LibraryIdentifier = QStringLiteral("Logic");
    part.DesignItemID = QStringLiteral("74HC00");
    TComponentImplementation* model =
        part.AddImplementationFromValues({}, QStringLiteral("DIP14"), QStringLiteral("PCBLIB"), {}, true);
    // Both output strings start with marker text, so the result shows what the call wrote:
    // "kept\|" means the library was left alone and the full path was emptied.
    const auto ask = [&](int32_t Index) {
        QString library = QStringLiteral("kept"), full = QStringLiteral("stale");
        model->GetDatafileFullPath(Index, QStringLiteral("DIP14"), QStringLiteral("PCBLIB"), library, full);
        return library + u'|' + full;
    };
    EXPECT_EQ(ask(0), u"kept|"_qs) << "no modules: no path, nothing asked";
    {
        // The modules exist only inside this block, after the answer without them has been taken,
        // and are destroyed before the design and environment outside it.
        TLibraryModules modules;
        ASSERT_TRUE(modules.Loaded());
        const TModelDatafileLink link{QStringLiteral("DIP14"), QStringLiteral("/libs/Packages.PcbLib"),
                                      QStringLiteral("PCBLIB")};
        // A datafile row gives the identifier kind, library, model name and type asked for, then
        // the library found and the full path. The row with kind 0 and no library answers for a
        // model without links. In the second text arg replaces both %1 marks with the same kind.
        modules.SetData(QStringLiteral("datafile|0||DIP14|PCBLIB|/libs/Any.IntLib|/libs/Any.PcbLib\n"
                                       "datafile|%1|/libs/Packages.PcbLib|DIP14|PCBLIB|/libs/Src.PcbLib|"
                                       "/libs/Packages.PcbLib\n")
                            .arg(int(link.GetLibIdentifierKind())),
                        QStringLiteral("component|%1|Logic|74HC00|/items/Logic.IntLib\n"
                                       "model|%1|Logic|74HC00|DIP14|PCBLIB|/items/DIP14.PcbLib\n")
                            .arg(int(eLibIdentifierKind_NameNoType)));
        EXPECT_EQ(ask(0), u"/libs/Any.IntLib|/libs/Any.PcbLib"_qs) << "no links: any library";
        model->DatafileLinks.push_back(link);
        EXPECT_EQ(ask(0), u"/libs/Src.PcbLib|/libs/Packages.PcbLib"_qs) << "the link's library";
        // Once the model has a link, the index must be valid; with no links at all, index 0 fell
        // back to any library.
        EXPECT_THROW(ask(1), EListError);
        InterfacePtr<IComponentImplementation> adapter =
            ModelObjectInterface<IComponentImplementation>(model);
        ASSERT_TRUE(adapter);
        QString foundIn;
        // The interface returns the full path and passes the library through the last argument,
        // with the same values as the direct call.
        EXPECT_EQ(adapter->DM_DatafileFullPath(0, QStringLiteral("DIP14"), QStringLiteral("PCBLIB"), foundIn),
                  u"/libs/Packages.PcbLib"_qs);
        EXPECT_EQ(foundIn, u"/libs/Src.PcbLib"_qs);
        model->UseComponentLibrary = true;
        // Index 5 is far past the single link yet does not throw, because with UseComponentLibrary
        // set the links are not consulted.
        EXPECT_EQ(ask(5), u"/items/Logic.IntLib|/items/DIP14.PcbLib"_qs) << "the component's library item";
    }
}

} // namespace
