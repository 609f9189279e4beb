// The bus-net expander: one net per element, elements matched by position, comma lists
// split over the elements, names trimmed and upper-cased, nothing for nets without a
// numeric range or with one too wide to expand.
#include <gtest/gtest.h>

#include "atlasdesk/documents/BusNetExpander.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

class BusNetExpander : public ::testing::Test {
protected:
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
    QStringList Expand() {
        std::vector<TNet*> buses;
        for (const auto& net : FNets)
            buses.push_back(net.get());
        ExpandBusNets(FSheet, buses, FElements);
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

    TSourceDocument FSheet{nullptr, QStringLiteral("/design/Bus.SchDoc")};
    std::vector<std::unique_ptr<TNet>> FNets;
    std::vector<std::unique_ptr<TNet>> FElements;
};

TEST_F(BusNetExpander, ElementsAreMatchedByPositionNotByIndex) {
    TNet& bus = Net({{eIdNetLabel, "D[3..0]"}, {eIdPort, "D[0..3]"}});
    EXPECT_EQ(Expand(), QStringList({"D3 D0", "D2 D1", "D1 D2", "D0 D3"}));
    EXPECT_EQ(bus.SubWires.GetCount(), 4);
    EXPECT_EQ(FElements[0]->BusSectionParent, &bus);
    EXPECT_TRUE(FElements[0]->AllNetItems[0]->Inferred);
}

TEST_F(BusNetExpander, ACommaListGivesEachElementItsEntryAndTheLastTheRest) {
    Net({{eIdPort, "D[3..0]"}}, "P1,P2");
    EXPECT_EQ(Expand(), QStringList({"D3=P1", "D2=P2", "D1=P2", "D0=P2"}));
}

TEST_F(BusNetExpander, NamesAreTrimmedAndUpperCased) {
    Net({{eIdNetLabel, "addr [1..0]"}});
    EXPECT_EQ(Expand(), QStringList({"ADDR1", "ADDR0"}));
}

TEST_F(BusNetExpander, NoElementNetsWithoutANumericRangeOrForARangeTooWide) {
    TNet& plain = Net({{eIdNetLabel, "CLK"}});
    Net({{eIdNetLabel, "D[0..2000000000]"}});
    Net({{eIdNetLabel, "A[N..0]"}});
    EXPECT_EQ(Expand(), QStringList());
    EXPECT_EQ(plain.AllNetItems.size(), 1u) << "the net itself stays";
    EXPECT_EQ(FSheet.OwnedNetItems.size(), 3u) << "no element copies";
}

} // namespace
