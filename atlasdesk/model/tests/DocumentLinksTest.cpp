// Document-wide back-links of net items and the annotation scope names.
#include <gtest/gtest.h>

#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/DocumentLinks.h"
#include "testing/DesignBuilder.h"

using namespace atlasdesk;

namespace {

// A net made apart from the builder, for the harness-net list (the sheet frees it).
TNet& HarnessNet(TSourceDocument& Sheet, std::initializer_list<TNetItem*> Items) {
    auto* net = new TNet(&Sheet, QStringLiteral("H"));
    // The items are listed in the net, but their own back-links are not touched here; setting
    // those is the job of the functions under test.
    for (TNetItem* item : Items)
        net->AllNetItems.push_back(item);
    Sheet.HarnessNets.Add(net);
    return *net;
}

} // namespace

TEST(DocumentLinks, ItemsTakeTheirNetsLogicalAndPhysicalHarnessNetsLast) {
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    TNetItem& pin = design.Pin(sheet, QStringLiteral("U1-1"), eElectricInput);
    TNetItem& label = design.Item(sheet, eIdNetLabel, QStringLiteral("CLK"));
    TNetItem& shared = design.Item(sheet, eIdPort, QStringLiteral("P1"));
    TNet& net = design.Wire(sheet, QStringLiteral("U1-1 CLK P1"));
    TNet& harness = HarnessNet(sheet, {&shared});
    // Clears any logical link that building the design may have set, so that the links checked
    // below come from LinkNetItemsToNets.
    for (TNetItem* item : {&pin, &label, &shared})
        item->OwnerNetLogical = nullptr;

    // P1 is in both the wire and the harness net. The ordinary nets are walked first, so the
    // harness net overwrites the link they set.
    LinkNetItemsToNets(sheet);
    EXPECT_EQ(pin.OwnerNetLogical, &net);
    EXPECT_EQ(label.OwnerNetLogical, &net);
    EXPECT_EQ(shared.OwnerNetLogical, &harness) << "harness nets come after nets";
    // The logical pass leaves the physical links alone; they have a pass of their own.
    EXPECT_EQ(pin.OwnerNetPhysical, nullptr);

    LinkNetItemsToPhysicalNets(sheet);
    EXPECT_EQ(pin.OwnerNetPhysical, &net);
    EXPECT_EQ(shared.OwnerNetPhysical, &harness);
    ClearPhysicalNetLinks(sheet);
    for (TNetItem* item : {&pin, &label, &shared})
        EXPECT_EQ(item->OwnerNetPhysical, nullptr);
    EXPECT_EQ(label.OwnerNetLogical, &net) << "the logical links stay";

    // A document whose lists were never filled has nothing to walk.
    TSourceDocument& empty = design.Sheet(QStringLiteral("Empty.SchDoc"));
    LinkNetItemsToNets(empty);
    ClearLinkObjects(empty);
}

TEST(DocumentLinks, ClearLinkObjectsClearsBothEndsOfEntriesAndComponentPins) {
    testing_support::TDesignBuilder design;
    TSourceDocument& top = design.Sheet(QStringLiteral("Top.SchDoc"));
    TSourceDocument& sub = design.Sheet(QStringLiteral("Sub.SchDoc"));
    // The entry names "A B" become Entry(0) and Entry(1) of the symbol.
    design.SheetSymbol(top, QStringLiteral("S1"), QStringLiteral("Sub.SchDoc"), QStringLiteral("A B"));
    auto& symbol = *static_cast<TSheetSymbol*>(top.SheetSymbols.GetItem(0));
    TNetItem& a = *symbol.Entry(0);
    TNetItem& b = *symbol.Entry(1);
    TNetItem& portA = design.Item(sub, eIdPort, QStringLiteral("A"));
    TNetItem& portB = design.Item(sub, eIdPort, QStringLiteral("B"));
    TNetItem& third = design.Item(sub, eIdPort, QStringLiteral("C"));
    TNetItem& other = design.Item(sub, eIdPort, QStringLiteral("D"));
    // Linked in both directions, the usual pair of a sheet entry and its port.
    a.LinkObject = &portA;
    portA.LinkObject = &a;
    // B's port links on to a third item: that link goes as well.
    b.LinkObject = &portB;
    // This makes a chain: b to portB, portB to third, third to other. Clearing b also clears the
    // link held by portB, but goes no further, so third still points to other.
    portB.LinkObject = &third;
    third.LinkObject = &other;

    TNetItem& pin = design.Pin(top, QStringLiteral("U1-1"), eElectricInput);
    TNetItem& subPin = design.Pin(sub, QStringLiteral("U7-1"), eElectricInput);
    auto* component = new TFullComponent(&top);
    // The pin is reached through the component's pin list, a different path from the sheet entries
    // above.
    component->Pins.Add(&pin);
    top.Components.Add(component);
    pin.LinkObject = &subPin;
    subPin.LinkObject = &pin;

    // Just the top sheet is passed in, yet links held by items of the sub-sheet are cleared too,
    // because each link is followed to its far end.
    ClearLinkObjects(top);
    for (TNetItem* item : {&a, &portA, &b, &portB, &pin, &subPin})
        EXPECT_EQ(item->LinkObject, nullptr) << item->Id.toStdString();
    EXPECT_EQ(third.LinkObject, &other) << "only the two ends of each link";
}

TEST(DocumentLinks, AnnotationScopeNamesCompareWithoutAsciiCase) {
    // The default is returned for any name that does not match in full. " All" with default 2
    // gives 2, so names are not trimmed, and "Only Selected" does not count as a shortened form.
    const struct {
        const char* Name;
        int32_t Default;
        int32_t Scope;
    } cases[] = {
        {"All", 2, 0},
        {"ignore selected parts", 0, 1},
        {"only selected parts", 0, 2},
        {"ONLY SELECTED PARTS", 0, 2},
        {"Only Selected", 0, 0},
        {"", 1, 1},
        {" All", 2, 2},
        // Only ASCII letters fold: the long s is no "s".
        {"Ignore \u017Felected Parts", 0, 0},
    };
    // The names are read as UTF-8 because the long s takes two bytes, which Latin-1 would turn
    // into two other characters.
    for (const auto& c : cases)
        EXPECT_EQ(AnnotationSelectionScopeFromName(QString::fromUtf8(c.Name), c.Default), c.Scope) << c.Name;
}
