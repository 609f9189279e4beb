// The bus-net expander: one net per element, elements matched by position, comma lists
// split over the elements, names trimmed and upper-cased, nothing for nets without a
// numeric range or with one too wide to expand.
#include <gtest/gtest.h>

#include "atlasdesk/documents/BusNetExpander.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// The nets hold plain pointers to items the sheet owns, and the sheet points to the project.
// Members are destroyed in reverse order, so keep the project first, then the sheet, then the
// nets.
class BusNetExpander : public ::testing::Test {
protected:
    BusNetExpander() { FProject.ViolationManager()->ReportToMessages = false; }
    // The body runs before any member is destroyed, so the violations go while the sheet and nets
    // they may refer to still exist.
    ~BusNetExpander() override { FProject.ViolationManager()->ClearViolations(); }

    // Every item of the net gets the same Value as its FPGA_PINNUM; without a Value the items have
    // no such parameter, and Expand then lists the bare id.
    TNet& Net(std::initializer_list<std::pair<int32_t, const char*>> Items, const char* Value = nullptr) {
        FNets.push_back(std::make_unique<TNet>(&FSheet));
        for (const auto& [kind, id] : Items) {
            FSheet.OwnedNetItems.push_back(std::make_unique<TNetItem>(&FSheet, kind, QLatin1String(id)));
            if (Value)
                FSheet.OwnedNetItems.back()->AddParameter(QStringLiteral("FPGA_PINNUM"),
                                                          QLatin1String(Value));
            FNets.back()->AddNetItem(FSheet.OwnedNetItems.back().get());
        }
        return *FNets.back();
    }
    // "id=pin id=pin" of each element net made from the nets, in order.
    QStringList Expand(int64_t Budget = cMaxBusElementCopies) {
        std::vector<TNet*> buses;
        for (const auto& net : FNets)
            buses.push_back(net.get());
        // The element nets stay in FElements after the call, so a test can look at their parents
        // and items once it has compared the text.
        ExpandBusNets(FSheet, buses, FElements, Budget);
        QStringList elements;
        for (const auto& element : FElements) {
            QStringList items;
            for (TNetItem* item : element->AllNetItems) {
                TParameter* pin = item->FindParameter(QStringLiteral("FPGA_PINNUM"));
                items << item->Id + (pin ? u'=' + pin->Value : QString());
            }
            elements << items.join(u' ');
        }
        return elements;
    }

    // The project keeps what the expander reports.
    TProject FProject{eIdProjectFPGA};
    TSourceDocument FSheet{&FProject, QStringLiteral("/design/Bus.SchDoc")};
    std::vector<std::unique_ptr<TNet>> FNets;
    std::vector<std::unique_ptr<TNet>> FElements;
};

TEST_F(BusNetExpander, ElementsAreMatchedByPositionNotByIndex) {
    TNet& bus = Net({{eIdNetLabel, "D[3..0]"}, {eIdPort, "D[0..3]"}});
    // Position 0 is 3 in D[3..0] but 0 in D[0..3], so the first element net joins D3 with D0.
    // Matching by index would have given "D3 D3".
    EXPECT_EQ(Expand(), QStringList({"D3 D0", "D2 D1", "D1 D2", "D0 D3"}));
    EXPECT_EQ(bus.SubWires.GetCount(), 4);
    EXPECT_EQ(FElements[0]->BusSectionParent, &bus);
    EXPECT_TRUE(FElements[0]->AllNetItems[0]->Inferred);
}

TEST_F(BusNetExpander, ACommaListGivesEachElementItsEntryAndTheLastTheRest) {
    // Four elements share two entries: position 0 takes P1, position 1 takes P2, and positions 2
    // and 3 find the list used up and repeat P2.
    Net({{eIdPort, "D[3..0]"}}, "P1,P2");
    EXPECT_EQ(Expand(), QStringList({"D3=P1", "D2=P2", "D1=P2", "D0=P2"}));
}

TEST_F(BusNetExpander, NamesAreTrimmedAndUpperCased) {
    // The blank stands between the name and its bracket, so the trimming has to happen after the
    // range is split off.
    Net({{eIdNetLabel, "addr [1..0]"}});
    EXPECT_EQ(Expand(), QStringList({"ADDR1", "ADDR0"}));
}

// A part's bus pin gives the part a pin per element, in its pins for its display mode after
// the run, so that whatever walks the part's pins (its copy into the flattened design among
// them) meets the element pins the element nets hold.
TEST_F(BusNetExpander, APartsBusPinGivesThePartAPinPerElement) {
    auto* part = new TPart(&FSheet, QStringLiteral("U1"));
    FSheet.AddPart(part);
    auto* pin = new TNetItem(&FSheet, eIdPin, QStringLiteral("D[1..0]"));
    pin->Part = part;
    // The pin enters the lists by display mode before the rebuild, so that the part's pins already
    // include the bus pin when the expander runs.
    part->PinListsByDisplayMode.AddPin(pin);
    part->RebuildPinsForDisplayMode();
    FNets.push_back(std::make_unique<TNet>(&FSheet));
    FNets.back()->AddNetItem(pin);
    EXPECT_EQ(Expand(), QStringList({"D1", "D0"}));
    QStringList pins;
    for (int32_t i = 0; i < part->Pins.GetCount(); ++i) {
        const auto* item = static_cast<const TNetItem*>(part->Pins.GetItem(i));
        pins << item->Id + (item->Inferred ? QStringLiteral(" inferred") : QString());
    }
    // The order within the part's pins is not under test. Sorted, the digits come before "[",
    // which puts the bus pin last.
    pins.sort();
    EXPECT_EQ(pins, QStringList({"D0 inferred", "D1 inferred", "D[1..0]"}));
    EXPECT_EQ(FElements[0]->AllNetItems[0]->Part, part);
}

TEST_F(BusNetExpander, NoElementNetsWithoutANumericRangeOrForARangeTooWide) {
    // Three reasons for no expansion: no range at all, a range of 2000000001 elements, and a bound
    // that is not a number.
    TNet& plain = Net({{eIdNetLabel, "CLK"}});
    Net({{eIdNetLabel, "D[0..2000000000]"}});
    Net({{eIdNetLabel, "A[N..0]"}});
    EXPECT_EQ(Expand(), QStringList());
    EXPECT_EQ(plain.AllNetItems.size(), 1u) << "the net itself stays";
    // One item for each of the three nets made above; a copy made before the range was refused
    // would raise the count.
    EXPECT_EQ(FSheet.OwnedNetItems.size(), 3u) << "no element copies";
}

TEST_F(BusNetExpander, AWideBusTakesEachElementsPinFromItsList) {
    QStringList pins;
    // Pin Pk belongs to element 4096 - k, as the range runs downwards: position 1000 is D3095 and
    // takes the entry P1001.
    for (int k = 1; k <= 4096; ++k)
        pins << QStringLiteral("P%1").arg(k);
    Net({{eIdPort, "D[4095..0]"}}, pins.join(u',').toLatin1().constData());
    const QStringList elements = Expand();
    ASSERT_EQ(elements.size(), 4096);
    EXPECT_EQ(elements.front(), QStringLiteral("D4095=P1"));
    EXPECT_EQ(elements[1000], QStringLiteral("D3095=P1001"));
    EXPECT_EQ(elements.back(), QStringLiteral("D0=P4096"));
}

TEST_F(BusNetExpander, BusesPastTheDocumentsBudgetAreNotExpandedAndTheDocumentSaysSoOnce) {
    Net({{eIdNetLabel, "D[3..0]"}});                       // 4 copies
    Net({{eIdNetLabel, "A[3..0]"}, {eIdPort, "A[0..3]"}}); // 8: past what is left
    Net({{eIdNetLabel, "B[1..0]"}});                       // 2: fits
    Net({{eIdNetLabel, "C[7..0]"}});                       // 8: past
    // A budget of 6 leaves 2 after D. A needs 4 elements times 2 items and is passed over without
    // using anything up, so B still takes the last 2 and C finds none left.
    EXPECT_EQ(Expand(6), QStringList({"D3", "D2", "D1", "D0", "B1", "B0"}));
    TViolationManager& manager = *FProject.ViolationManager();
    QStringList messages;
    // Other kinds of violation are passed over, so the count below speaks of the range message
    // alone.
    for (int32_t i = 0; i < manager.GetCount(); ++i)
        if (manager.GetViolation(i)->ErrorKind == eError_IllegalBusRangeValue)
            messages << manager.GetViolation(i)->GetDetailString();
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/design/Bus.SchDoc"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("2 of them, the first A[3..0]")))
        << messages[0].toStdString();
}

} // namespace
