// Physical documents of hierarchical designs: instances, channel paths, room names, the
// physical designators and channel net names, sheet numbers, and the designs the walk
// refuses (a sheet placing itself, an oversized repeat).
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Project.h"
#include "testing/DesignBuilder.h"
#include "testing/SyntheticSheet.h"

using namespace atlasdesk;

namespace {

// Builds small designs in memory, walks them into physical documents and compares the names,
// numbers and nets of the copies with fixed values or with the logical sheet. A test places parts,
// labels and wires on Child, places Child on Top by sheet symbols, expands a repeat where it has
// one, and then calls Build. The logical sheets have to be complete by then, since the copies are
// made from what they hold at that moment. Changed settings or annotation records show after a
// further Build, which replaces the hierarchy of the one before.
class Hierarchy : public ::testing::Test {
protected:
    Hierarchy()
        : Top(Design.Sheet(QStringLiteral("Top.SchDoc")))
        , Child(Design.Sheet(QStringLiteral("Child.SchDoc"))) {}

    // The documents of the last build, Top's first.
    const std::vector<TSourceDocument*>& Build() {
        // The assignment destroys the previous hierarchy. A list or document obtained from an
        // earlier Build must not be used after this line, so tests that build repeatedly fetch the
        // list again.
        FHierarchy = std::make_unique<TPhysicalHierarchy>(&Design.Project());
        FHierarchy->Build(Top);
        return FHierarchy->Documents();
    }
    // Looks a part up by its logical designator, which a copy keeps beside its physical one, so
    // the same key finds the part in Child and in its copies. The first match wins, and null means
    // that no part has the designator.
    static TPart* PartOf(TSourceDocument& Document, const QString& Logical) {
        for (int32_t i = 0; i < Document.Parts.GetCount(); ++i)
            if (auto* part = static_cast<TPart*>(Document.Parts.GetItem(i));
                part->LogicalDesignator == Logical)
                return part;
        return nullptr;
    }
    // The ids of every net item of the document, sorted.
    static QStringList SortedItemIds(TSourceDocument& Document) {
        QStringList ids;
        for (int32_t i = 0; i < Document.Nets.GetCount(); ++i)
            for (TNetItem* item : static_cast<TNet*>(Document.Nets.GetItem(i))->AllNetItems)
                ids << item->Id;
        // Sorting makes the result independent of the order of nets and of items within a net.
        // Duplicate ids stay in the list, so a lost or doubled item still shows.
        ids.sort();
        return ids;
    }

    // Members are initialised in declaration order, so the builder has to stand before Top and
    // Child, whose initialisers ask it for sheets.
    testing_support::TDesignBuilder Design;
    TSourceDocument& Top;
    TSourceDocument& Child;

private:
    // Freed before the builder's sheets.
    std::unique_ptr<TPhysicalHierarchy> FHierarchy;

protected:
    // Runs before the fixture's members are destroyed, so the physical documents are gone while
    // the project and the logical sheets still exist.
    void TearDown() override { FHierarchy.reset(); }
};

} // namespace

TEST_F(Hierarchy, ASheetPlacedByTwoSymbolsGivesTwoInstances) {
    TSourceDocument& once = Design.Sheet(QStringLiteral("Once.SchDoc"));
    Design.Place(Top, QStringLiteral("S1"), Child);
    Design.Place(Top, QStringLiteral("S2"), Child);
    // One symbol places this sheet, so it is the control case: its channel path is empty and its
    // part stays R1, although it has a room name, S3, like the others.
    Design.Place(Top, QStringLiteral("S3"), once);
    Design.Part(Child, QStringLiteral("R1"));
    Design.Part(once, QStringLiteral("R1"));
    Design.Part(Top, QStringLiteral("R1"));
    const auto& documents = Build();
    ASSERT_EQ(documents.size(), 4u);
    QStringList rows;
    // A row gathers file name, instance number, room name, channel path, instance path and
    // physical designator. The second copy of Child gives "Child.SchDoc #2 S2 [S2] Top\S2 R1_S2".
    // Instance numbers count per sheet, so Once starts again at 1.
    for (TSourceDocument* d : documents)
        rows << QStringLiteral("%1 #%2 %3 [%4] %5 %6")
                    .arg(d->FileName())
                    .arg(d->InstanceNumber)
                    .arg(d->PhysicalInstanceName, GetChannelInstancePath(*d), d->PhysicalInstancePath,
                         PartOf(*d, QStringLiteral("R1"))->GetPhysicalDesignator());
    EXPECT_EQ(rows, (QStringList{"Top.SchDoc #1 Top [] Top R1", "Child.SchDoc #1 S1 [S1] Top\\S1 R1_S1",
                                 "Child.SchDoc #2 S2 [S2] Top\\S2 R1_S2", "Once.SchDoc #1 S3 [] Top\\S3 R1"}))
        << "the room of an instance placed by a symbol is the symbol's name";
    // A copy points back to the very sheet it was made from, while its parent is the physical copy
    // of Top and not the logical Top.
    EXPECT_EQ(documents[1]->LogicalDocument, &Child);
    EXPECT_TRUE(documents[1]->IsPhysical);
    EXPECT_EQ(documents[1]->PhysicalDocumentParent, documents[0]);
}

TEST_F(Hierarchy, ARepeatedSheetNamesPartsAndLabelsByChannel) {
    TSheetSymbol& symbol = Design.Place(Top, QStringLiteral("Repeat(CH,1,2)"), Child);
    QString error;
    // Expansion has to come before Build, as it turns the one repeating symbol into a symbol per
    // channel. The count of 2 below includes the symbol passed in, which becomes the first channel
    // itself.
    ASSERT_TRUE(ExpandRepeatedSheetSymbol(Top, symbol, error)) << error.toStdString();
    ASSERT_EQ(Top.SheetSymbols.GetCount(), 2);
    Design.Part(Child, QStringLiteral("R1"));
    Design.Part(Top, QStringLiteral("R1"));
    Design.Item(Child, eIdNetLabel, "DATA_P");
    Design.Item(Child, eIdNetLabel, "CLK");
    Design.Wire(Child, "DATA_P");
    Design.Wire(Child, "CLK");
    const auto& documents = Build();
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_EQ(PartOf(*documents[0], QStringLiteral("R1"))->GetPhysicalDesignator(), "R1") << "not repeated";
    for (int32_t channel : {1, 2}) {
        // Index 0 is Top, so channel numbers 1 and 2 serve directly as indexes into the list.
        TSourceDocument& d = *documents[size_t(channel)];
        const QString room = QStringLiteral("CH%1").arg(channel);
        EXPECT_EQ(d.PhysicalRoomName, room);
        EXPECT_EQ(PartOf(d, QStringLiteral("R1"))->GetPhysicalDesignator(), "R1_" + room);
        // Labels take their channel names in this step. For channel 1, DATA_P is split into DATA
        // and its polarity, DATA becomes DATA_CH1, and the suffix goes back on as DATA_CH1_P.
        ApplyLocalNetNaming(d);
        const QStringList ids = SortedItemIds(d);
        EXPECT_EQ(ids, (QStringList{"CLK_" + room, "DATA_" + room + "_P"}))
            << "the polarity stays at the end";
    }
}

// Every label of a repeated sheet is renamed as its own name expands in the format: names
// that end in a separator (which an empty token's removal would eat), that hold a token or
// a '$', and formats with a stray '$' or empty tokens.
TEST_F(Hierarchy, ChannelNamesOfEveryNameAndFormatAreTheirExpansion) {
    TSheetSymbol& symbol = Design.Place(Top, QStringLiteral("Repeat(CH,1,2)"), Child);
    QString error;
    ASSERT_TRUE(ExpandRepeatedSheetSymbol(Top, symbol, error)) << error.toStdString();
    const QStringList names = {"CLK", "A_",      "_",      "D7",   "X$RoomName",
                               "$",   "NET-",    "DATA_P", "Q_N",  "$ChannelIndex",
                               "B$",  "D[0..7]", "E]",     "G_]_P"};
    // Each name gets a label and a wire of its own, once, ahead of the format loop. Renaming
    // touches the copies, so Child still has the plain names when the next format is tried.
    for (const QString& name : names) {
        Design.Item(Child, eIdNetLabel, name);
        Design.Wire(Child, name);
    }
    for (const char* format : {"$Component_$RoomName", "$Component-$SheetNumber", "$ChannelAlpha$Component",
                               "$$Component_$ChannelIndex", "$Comp$ComponentIndexonent", "R$RoomName",
                               "$Component_$DocumentNumber_$ChannelPrefix", "$SheetNumber", ""}) {
        // Set before Build, so that the new copies are made and named under this format.
        Design.Project().ChannelSettings().ChannelDesignatorFormatString = QString::fromLatin1(format);
        const auto& documents = Build();
        ASSERT_EQ(documents.size(), 3u);
        TSourceDocument& d = *documents[2];
        QStringList expected;
        for (const QString& name : names) {
            QString base;
            int32_t polarity = 0;
            StripPolarity(name, base, polarity);
            // The expected name comes from expanding a single item that stands on no net. The
            // polarity is taken off first and put back after the expansion: DATA_P goes in as
            // DATA, comes out as DATA_CH2 under "$Component_$RoomName", and ends as DATA_CH2_P.
            TNetItem item(&d, eIdNetLabel, polarity ? base : name);
            QString id = NetItemChannelName(d, item, QString::fromLatin1(format));
            // StripPolarity reports 1 for _P, 2 for _N and 0 for neither.
            if (polarity) id += polarity == 1 ? "_P" : "_N";
            expected << id;
        }
        ApplyLocalNetNaming(d);
        const QStringList ids = SortedItemIds(d);
        // Both lists are sorted, so they compare as multisets. Where a format gives several labels
        // the same name, the number of times it occurs has to agree too.
        expected.sort();
        EXPECT_EQ(ids, expected) << format;
        // The string_view makes this compare characters; two plain char pointers would compare
        // addresses.
        if (format == std::string_view("$Component_$RoomName")) {
            // Fixed values, because both lists above come from the naming code itself. A_ keeps
            // its own underscore beside the one in the format, which gives A__CH2.
            EXPECT_TRUE(ids.contains("A__CH2") && ids.contains("CLK_CH2") && ids.contains("DATA_CH2_P"))
                << ids.join(u' ').toStdString();
        }
    }
}

// Every part of a repeated sheet is designated as its designator expands in the format:
// designators without an index or a prefix, holding a token or a '$', and formats with a
// stray '$', empty tokens and tokens that a replacement or a removal could join into
// another ("$Component$ComponentPrefix" with the prefix "Index").
TEST_F(Hierarchy, PhysicalDesignatorsOfEveryNameAndFormatAreTheirExpansion) {
    TSheetSymbol& symbol = Design.Place(Top, QStringLiteral("Repeat(CH,1,2)"), Child);
    QString error;
    ASSERT_TRUE(ExpandRepeatedSheetSymbol(Top, symbol, error)) << error.toStdString();
    // Designators that end otherwise than in a letter or digit, or hold a character of the
    // private use area, and prefixes that do, too.
    const QStringList designators = {"R1",         "U12",           "X",   "7",  "Q_",   "Index5",
                                     "A$RoomName", "$ChannelIndex", "B$",  "A_1", "12",  "AB",
                                     "R-",         QString(QChar(0xE001)) + u'A' + u'3'};
    for (const QString& designator : designators)
        Design.Part(Child, designator);
    // In "$Comp$ComponentIndexonent" the outer pieces form a token once the inner one is gone. X
    // has no index, so taking out "$ComponentIndex" leaves "$Component", which must not then be
    // read as a token unless a plain expansion does so too.
    for (const char* format :
         {"$Component_$RoomName", "$Component$ComponentPrefix", "$Component_$ComponentIndexPrefix",
          "$$RoomName", "$ComponentPrefix$ChannelIndex_$SheetNumber", "$Comp$ComponentIndexonent",
          "$ChannelAlpha$Component", "$Component_$DocumentNumber_$ChannelPrefix", "$SheetNumber",
          "$RoomName_$SheetDesignatorX", "$Component-X", "$Component_$SheetNumber",
          "$ComponentPrefix-$SheetNumber$ComponentIndex", "$ComponentIndex_$SheetNumber$RoomName",
          "$ComponentPrefix$ComponentIndex$Component", ""}) {
        Design.Project().ChannelSettings().ChannelDesignatorFormatString = QString::fromLatin1(format);
        const auto& documents = Build();
        ASSERT_EQ(documents.size(), 3u);
        TSourceDocument& d = *documents[2];
        for (const QString& designator : designators) {
            const TPart* part = PartOf(d, designator);
            ASSERT_NE(part, nullptr);
            // Compares the designator that Build assigned with one expanded for this part alone,
            // so any shortcut taken for a whole sheet must agree with the part-by-part result.
            EXPECT_EQ(part->AssignedDesignator,
                      MakePartPhysicalDesignator(d, *part, QString::fromLatin1(format)))
                << format << " " << designator.toStdString();
        }
        if (format == std::string_view("$Component_$RoomName")) {
            EXPECT_EQ(PartOf(d, QStringLiteral("U12"))->AssignedDesignator, "U12_CH2");
        }
    }
}

// The copies of a part list its pins as a copy of its own would, in every copy of the
// sheet: also when the part's lists are no longer in the pins' order (two pins of one number
// added before they joined their nets, which the order compares last).
TEST_F(Hierarchy, EveryCopyOfAPartListsItsPinsAsItsCopyWould) {
    for (const char* name : {"S1", "S2", "S3"})
        Design.Place(Top, QString::fromLatin1(name), Child);
    TPart& twin = Design.Part(Child, QStringLiteral("U1"));
    TPart& plain = Design.Part(Child, QStringLiteral("U2"));
    // Adds a pin whose number equals its id and hands its ownership to the part. The returned
    // pointer stays usable for wiring, as the part keeps the pin.
    const auto pin = [](TPart& Part, const char* Id) {
        auto made = std::make_unique<TNetItem>(Part.OwnerDocument, eIdPin, QString::fromLatin1(Id));
        made->PinNumber = made->Id;
        return Part.AddPin(std::move(made));
    };
    TNetItem* first = pin(twin, "1");
    TNetItem* second = pin(twin, "1");
    TNetItem* a = pin(plain, "1");
    TNetItem* b = pin(plain, "2");
    // The lists are put in order while the pins have no nets yet. The wiring below gives twin's
    // equal-numbered pins different nets, so its stored order may no longer be the sorted one. The
    // pins of plain differ in number, which makes it the control.
    twin.RebuildPinsForDisplayMode();
    plain.RebuildPinsForDisplayMode();
    // The first pin's net is made first: it now sorts before the second pin.
    Design.Wire(Child, {&Design.Item(Child, eIdNetLabel, "NA"), first, a});
    Design.Wire(Child, {&Design.Item(Child, eIdNetLabel, "NB"), second, b});
    // Lists the pins in stored order as "id:net", for example "1:NA", with nothing after the colon
    // for a pin on no net. It is left unsorted because the order is what the test compares.
    const auto netsOfPins = [](const TPart& Part) {
        QStringList names;
        for (int32_t i = 0; i < Part.Pins.GetCount(); ++i) {
            const auto* p = static_cast<const TNetItem*>(Part.Pins.GetItem(i));
            names << p->Id + u':' + (p->OwnerNetLogical ? p->OwnerNetLogical->GetNetName() : QString());
        }
        return names;
    };
    // A document outside the hierarchy to clone into, so the expected orders come from copying
    // each part singly and not from Build.
    TSourceDocument scratch(&Design.Project(), Child.FullPath());
    const QStringList twinOrder = netsOfPins(*twin.Clone(&scratch));
    const QStringList plainOrder = netsOfPins(*plain.Clone(&scratch));
    ASSERT_EQ(twinOrder, (QStringList{"1:NA", "1:NB"})) << "a copy sorts the pins again";
    ASSERT_EQ(plainOrder, (QStringList{"1:NA", "2:NB"}));
    const auto& documents = Build();
    ASSERT_EQ(documents.size(), 4u);
    // Starts at 1 because index 0 is Top, which has neither part.
    for (size_t d = 1; d < documents.size(); ++d) {
        EXPECT_EQ(netsOfPins(*PartOf(*documents[d], QStringLiteral("U1"))), twinOrder) << d;
        EXPECT_EQ(netsOfPins(*PartOf(*documents[d], QStringLiteral("U2"))), plainOrder) << d;
    }
}

TEST_F(Hierarchy, SheetNumbersOfRepeatedAndSingleSheets) {
    TSourceDocument& once = Design.Sheet(QStringLiteral("Once.SchDoc"));
    // Both sheets carry the same number, so the difference in the results comes from the number of
    // placements: Child, placed twice, gives 3.1 and 3.2, and Once keeps 3.
    Child.AddParameter(QStringLiteral("SheetNumber"), QStringLiteral("3"));
    once.AddParameter(QStringLiteral("SheetNumber"), QStringLiteral("3"));
    Child.AddParameter(QStringLiteral("SheetTotal"), QStringLiteral("?"));
    Design.Place(Top, QStringLiteral("S1"), Child);
    Design.Place(Top, QStringLiteral("S2"), Child);
    Design.Place(Top, QStringLiteral("S3"), once);
    const auto& documents = Build();
    ASSERT_EQ(documents.size(), 4u);
    EXPECT_EQ(GetSheetNumber(*documents[1]), "3.1");
    EXPECT_EQ(GetSheetNumber(*documents[2]), "3.2");
    EXPECT_EQ(GetSheetNumber(*documents[3]), "3") << "placed once";
    // The "?" is replaced by the number of physical documents: Top, two copies of Child and one of
    // Once make 4.
    EXPECT_EQ(documents[2]->FindParameter(QStringLiteral("SheetTotal"))->Value, "4");
    EXPECT_EQ(GetSheetNumber(Child), "3") << "the logical sheet keeps its number";

    // Sheet numbering's record of an instance (by file name and unique-ID path, in any case)
    // is its number.
    Design.Project().AnnotationManager().AddSheetNumberRecord(
        QStringLiteral("child.schdoc"), documents[2]->PhysicalInstanceUniqueIdPath.toLower(),
        QStringLiteral("7B"));
    const auto& again = Build();
    // The instance without a record keeps its derived number, so a record affects its own instance
    // alone.
    EXPECT_EQ(GetSheetNumber(*again[1]), "3.1");
    EXPECT_EQ(GetSheetNumber(*again[2]), "7B");
}

TEST_F(Hierarchy, ASheetThatPlacesItselfIsCutOff) {
    Design.Place(Top, QStringLiteral("S1"), Child);
    // A loop through a parent: Top holds Child, which holds Top again. The next line adds the
    // direct case, a sheet that holds itself. Both placements are dropped, leaving Top and Child.
    Design.Place(Child, QStringLiteral("S2"), Top);
    Design.Place(Child, QStringLiteral("S3"), Child);
    const auto& documents = Build();
    EXPECT_EQ(documents.size(), 2u) << "Top and Child once each";
}

TEST_F(Hierarchy, AnOversizedRepeatIsRefused) {
    TSheetSymbol& symbol = Design.Place(Top, QStringLiteral("Repeat(A,1,1000000000)"), Child);
    QString error;
    EXPECT_FALSE(ExpandRepeatedSheetSymbol(Top, symbol, error));
    EXPECT_TRUE(error.contains(QStringLiteral("at most 4096"))) << error.toStdString();
    // A refusal leaves the sheet as it was, with no partly made channels.
    EXPECT_EQ(Top.SheetSymbols.GetCount(), 1);
    TSheetSymbol& four = Design.Place(Top, QStringLiteral("Repeat(B,1,4)"), Child);
    EXPECT_TRUE(ExpandRepeatedSheetSymbol(Top, four, error));
    // The refused symbol still counts: 1 and the four channels of B make 5. The symbol passed in
    // turns into the first channel, so the reference now reads B1 with index 1.
    EXPECT_EQ(Top.SheetSymbols.GetCount(), 5);
    EXPECT_EQ(four.LogicalDesignator, "B1");
    EXPECT_EQ(four.ChannelIndex, 1);
}

TEST_F(Hierarchy, AFormulaDesignatorIsEvaluated) {
    Design.Place(Top, QStringLiteral("S1"), Child);
    Design.Place(Top, QStringLiteral("S2"), Child);
    TPart& part = Design.Part(Child, QStringLiteral("R5"));
    // Child is placed twice, so an ordinary designator would get a room suffix, as R1 becomes
    // R1_S1. The formula yields R7 without one. The copy keeps the formula text as its logical
    // designator, which is how PartOf finds it below.
    part.LogicalDesignator = QStringLiteral("='R'+'7'");
    const auto& documents = Build();
    EXPECT_EQ(PartOf(*documents[1], part.LogicalDesignator)->GetPhysicalDesignator(), "R7")
        << "evaluated, not formatted";
}

// Each copy of a large sheet holds every pin of every part on the copy of the pin's net:
// its parts have their pins, and its nets the items of their sources.
TEST_F(Hierarchy, EveryCopyOfASheetCarriesThePinsOfItsPartsOntoItsNets) {
    const testing_support::TSyntheticSheet description = testing_support::MakeSyntheticSheet(3000, 4);
    testing_support::BuildSyntheticSheet(Design, Child, description);
    QString error;
    ASSERT_TRUE(
        ExpandRepeatedSheetSymbol(Top, Design.Place(Top, QStringLiteral("Repeat(CH,1,2)"), Child), error));
    // Counts the items on each net and sorts the counts, so the logical sheet and a copy compare
    // equal even if their nets are listed in a different order.
    const auto itemCounts = [](TSourceDocument& Document) {
        std::vector<size_t> counts;
        for (int32_t i = 0; i < Document.Nets.GetCount(); ++i)
            counts.push_back(static_cast<TNet*>(Document.Nets.GetItem(i))->AllNetItems.size());
        std::sort(counts.begin(), counts.end());
        return counts;
    };
    const std::vector<size_t> logical = itemCounts(Child);
    const std::vector<TSourceDocument*>& documents = Build();
    ASSERT_EQ(documents.size(), 3u);
    // The place in its document's net list of the net of every pin, part by part.
    const auto pinNets = [](TSourceDocument& Document) {
        // Nets of two copies are different objects, so their pointers can't be compared. Their
        // positions in their own documents' lists can.
        std::vector<int32_t> places;
        for (int32_t i = 0; i < Document.Parts.GetCount(); ++i) {
            const TConnectiveList& pins = static_cast<TPart*>(Document.Parts.GetItem(i))->Pins;
            for (int32_t p = 0; p < pins.GetCount(); ++p)
                places.push_back(Document.Nets.IndexOf(static_cast<TNetItem*>(pins.GetItem(p))->OwnerNetLogical));
        }
        return places;
    };
    // The second copy joins its pins by what the first found: onto the same nets.
    EXPECT_EQ(pinNets(*documents[2]), pinNets(*documents[1]));
    for (TSourceDocument* copy : {documents[1], documents[2]}) {
        ASSERT_EQ(copy->Parts.GetCount(), Child.Parts.GetCount());
        int64_t pins = 0;
        for (int32_t i = 0; i < copy->Parts.GetCount(); ++i) {
            auto* part = static_cast<TPart*>(copy->Parts.GetItem(i));
            ASSERT_EQ(part->Pins.GetCount(), static_cast<TPart*>(Child.Parts.GetItem(i))->Pins.GetCount());
            for (int32_t p = 0; p < part->Pins.GetCount(); ++p) {
                auto* pin = static_cast<TNetItem*>(part->Pins.GetItem(p));
                // Stops the test on a pin without a net, since the next line dereferences the net.
                ASSERT_TRUE(pin->OwnerNetLogical);
                // The net has to belong to this copy; a pin left on a net of Child or of the other
                // copy fails here.
                EXPECT_EQ(pin->OwnerNetLogical->OwnerDocument, copy);
                EXPECT_EQ(pin->Part, part);
                ++pins;
            }
        }
        // Guards against passing on nothing, as the loops above check nothing if the sheet has no
        // pins.
        EXPECT_GT(pins, 2000);
        EXPECT_EQ(itemCounts(*copy), logical);
    }
}

// The later copies of a sheet take their nets' analysis from the copy before: each copy's
// nets are analysed as the first copy's were, also a net that a sheet entry joins beside
// the pins, and every item lies on the nets of its own copy.
TEST_F(Hierarchy, EveryCopyOfASheetAnalysesItsNetsAsTheFirst) {
    testing_support::BuildSyntheticSheet(Design, Child, testing_support::MakeSyntheticSheet(2000, 7));
    // No sheet of this name is created, and the symbol adds no document: the count below is Top
    // and four channels. It is there for its entry E1, which the wire joins to a pin and a label
    // on one net.
    Design.SheetSymbol(Child, QStringLiteral("X"), QStringLiteral("Missing.SchDoc"), QStringLiteral("E1"));
    Design.PlacedPin(Child, QStringLiteral("U900-1"), eElectricOutput);
    Design.Item(Child, eIdNetLabel, QStringLiteral("MIXED"));
    Design.Wire(Child, QStringLiteral("MIXED U900-1 X-E1"));
    QString error;
    ASSERT_TRUE(
        ExpandRepeatedSheetSymbol(Top, Design.Place(Top, QStringLiteral("Repeat(CH,1,4)"), Child), error));
    // Writes each net as one line of text: its name, bus data, flags and items. Neither nets nor
    // items are sorted, so copies have to agree in order as well as in content.
    const auto analysis = [](TSourceDocument& Document) {
        QStringList lines;
        for (TConnectiveList* list : {&Document.Nets, &Document.HarnessNets})
            for (int32_t i = 0; i < list->GetCount(); ++i) {
                const auto* net = static_cast<const TNet*>(list->GetItem(i));
                QString line = QStringLiteral("%1 %2..%3 %4,%5 %6 %7 %8 %9")
                                   .arg(net->CalculatedName, net->BusRange1, net->BusRange2)
                                   .arg(net->BusRangeValue1)
                                   .arg(net->BusRangeValue2)
                                   .arg(net->BusKind)
                                   .arg(net->BusIndex)
                                   .arg(net->BusWidth)
                                   .arg(net->BusPrefixes.join(u','));
                line += QStringLiteral(" e%1 s%2 i%3 b%4%5 x%6 n%7")
                            .arg(net->Electrical)
                            .arg(net->Scope)
                            .arg(net->Inferred)
                            .arg(net->IsBusElement)
                            .arg(net->IsBusSection)
                            .arg(net->SuppressERC)
                            .arg(net->AllNetItems.size());
                for (const TNetItem* item : net->AllNetItems) {
                    // Checked here and not written to the line, because these pointers differ
                    // between copies by design.
                    EXPECT_EQ(item->OwnerNetLogical, net);
                    EXPECT_EQ(item->OwnerDocument, &Document);
                    line += QStringLiteral(" [%1 %2 %3 %4 %5]")
                                .arg(item->Id)
                                .arg(item->IdChecksum)
                                .arg(item->BusPrefix)
                                .arg(item->BusIndex)
                                .arg(item->BusRangeValue1);
                }
                lines << line;
            }
        return lines;
    };
    const std::vector<TSourceDocument*>& documents = Build();
    ASSERT_EQ(documents.size(), 5u);
    const QStringList first = analysis(*documents[1]);
    // Makes sure the mixed net is among those compared. A line starts with the net's name, and
    // ApplyLocalNetNaming isn't called here, so the name is still MIXED without a channel suffix.
    // That is also why the lines of different channels can be equal.
    ASSERT_TRUE(std::any_of(first.begin(), first.end(),
                            [](const QString& Line) { return Line.startsWith("MIXED "); }));
    for (size_t d = 2; d < documents.size(); ++d)
        EXPECT_EQ(analysis(*documents[d]), first) << d;
}

TEST(PhysicalNames, TokensLettersAndPolarity) {
    EXPECT_EQ(RemoveEmptyToken(QStringLiteral("$Component_$RoomName"), QStringLiteral("$RoomName")),
              "$Component");
    // The separator before a token goes with it, at each occurrence: "$A-$B_$B" loses "-$B" and
    // "_$B", and "$A" is left. Text without the token comes back unchanged.
    EXPECT_EQ(RemoveEmptyToken(QStringLiteral("$A-$B_$B"), QStringLiteral("$B")), "$A");
    EXPECT_EQ(RemoveEmptyToken(QStringLiteral("X"), QStringLiteral("$B")), "X");
    // Counts as spreadsheet columns do, without a zero digit: 27 is 1*26+1, so AA, and 702 is
    // 26*26+26, so ZZ. Zero gives an empty string.
    for (auto [n, letters] : {std::pair{1, "A"}, std::pair{26, "Z"}, std::pair{27, "AA"}, std::pair{28, "AB"},
                              std::pair{702, "ZZ"}, std::pair{0, ""}})
        EXPECT_EQ(ChannelAlpha(n), letters) << n << ": letters only, never bus syntax";
    QString prefix, index;
    SplitDesignator(QStringLiteral("U12"), prefix, index);
    EXPECT_EQ(prefix + u'|' + index, "U|12");
    // The variables still hold U and 12 from the call before, so this also checks that a
    // designator without digits clears the index.
    SplitDesignator(QStringLiteral("J"), prefix, index);
    EXPECT_EQ(prefix + u'|' + index, "J|");
    QString base;
    // Starts at a value that StripPolarity doesn't return in these cases, so an output left unset
    // would show at once.
    int32_t polarity = -1;
    // The suffix is matched by case, so DATA_p stays whole with polarity 0. A bare _P counts as a
    // suffix too and leaves an empty base.
    for (auto [name, b, p] : {std::tuple{"DATA_P", "DATA", 1}, std::tuple{"CLK_N", "CLK", 2},
                              std::tuple{"DATA_p", "DATA_p", 0}, std::tuple{"_P", "", 1}}) {
        StripPolarity(QString::fromLatin1(name), base, polarity);
        EXPECT_EQ(base, b) << name;
        EXPECT_EQ(polarity, p) << name;
    }
}

TEST(PhysicalNames, MixedNamePathAlternatesLettersAndNumbers) {
    testing_support::TDesignBuilder design;
    design.Project().ChannelRoomNamingStyle = eChannelRoomNamingStyle_MixedNamePath;
    TSourceDocument& outer = design.Sheet(QStringLiteral("Outer.SchDoc"));
    TSourceDocument& inner = design.Sheet(QStringLiteral("Inner.SchDoc"));
    // These documents are set up by hand instead of by Build, so the counts that mark both sheets
    // as repeated have to be filled in here, before any room name is computed.
    outer.PhysicalDocumentCount = 2;
    inner.PhysicalDocumentCount = 2;
    TSourceDocument parent(&design.Project(), outer.FullPath());
    parent.LogicalDocument = &outer;
    parent.InstanceNumber = 2;
    parent.PhysicalInstanceName = QStringLiteral("P");
    TSourceDocument document(&design.Project(), inner.FullPath());
    document.LogicalDocument = &inner;
    document.PhysicalDocumentParent = &parent;
    document.InstanceNumber = 1;
    document.IndentLevel = 2;
    document.DuplicateInstanceNumber = 1;
    document.PhysicalInstanceName = QStringLiteral("S");
    // The document's own level picks letter or number, and its parent takes the other kind. At
    // level 2 the document's 1 becomes A and the parent's 2 stays a number, giving P2_SA. At level
    // 1 it is the reverse, PB_S1, though nothing on the parent has changed.
    EXPECT_EQ(ComputeRoomName(document), "P2_SA");
    document.IndentLevel = 1;
    EXPECT_EQ(ComputeRoomName(document), "PB_S1");
    // With the level still at 1, the numeric style writes numbers at both places, P2_S1. The flat
    // style below leaves the parent out and gives SA.
    design.Project().ChannelRoomNamingStyle = eChannelRoomNamingStyle_NumericNamePath;
    EXPECT_EQ(ComputeRoomName(document), "P2_S1");
    design.Project().ChannelRoomNamingStyle = eChannelRoomNamingStyle_FlatAlphaWithNames;
    EXPECT_EQ(ComputeRoomName(document), "SA");
}
