// The memory working set, the memory trees and the working set's check: filters, nesting,
// unplaced memories, moves that keep or give back their address text, problems and the
// message, as tables.
#include <gtest/gtest.h>

#include "atlasdesk/projects/EmbMemoryTree.h"

using namespace atlasdesk;

namespace {

TEmbeddedMemoryPtr Memory(const char* Name, const char* Address, const char* Size, uint8_t Kind = 3,
                          const char* Bus = "mrw3000:addr_bus") {
    TEmbeddedMemoryPtr memory = NewEmbeddedMemory();
    memory->SetName(QLatin1String(Name));
    memory->SetAddressText(QLatin1String(Address));
    memory->SetSizeText(QLatin1String(Size));
    memory->SetKind(Kind);
    memory->SetBusType(QLatin1String(Bus));
    return memory;
}

TEST(EmbMemoryWorkingSet, TakesTheBusPairAndTheKindFilter) {
    const TEmbeddedMemoryList level0{Memory("layout", "0x0", "0x100", 1),
                                     Memory("phys", "0x0", "0x100", 2),
                                     Memory("core", "0x0", "0x10", 3),
                                     Memory("periph", "0x20", "0x10", 6),
                                     Memory("other", "0x0", "0x10", 3, "ppc:local_bus"),
                                     Memory("upper", "0x0", "0x10", 3, "MRW3000:ADDR_BUS")};
    struct TCase {
        uint8_t Filter;
        QStringList Taken;
    };
    const TCase cases[] = {
        {0, {"layout", "phys", "core", "periph", "upper"}},
        {3, {"layout", "phys", "core", "upper"}},
        {6, {"layout", "periph"}},
        {2, {"layout"}},
    };
    for (const TCase& c : cases) {
        const auto set =
            CreateMemoryWorkingSet(&level0, nullptr, nullptr, u"mrw3000:addr_bus"_qs, u"none"_qs, c.Filter);
        QStringList taken;
        for (const auto& memory : set->Levels[0])
            taken << memory->Name();
        EXPECT_EQ(taken, c.Taken) << int(c.Filter);
    }
}

TEST(EmbMemoryTree, NestsMemoriesAndReportsProblems) {
    const TEmbeddedMemoryList level0{Memory("rom", "0x0000", "0x1000"), Memory("ram", "0x1000", "0x1000")};
    const TEmbeddedMemoryList level1{Memory("code", "0x0100", "0x100"), Memory("9bad", "0x1100", "0x10"),
                                     Memory("straddle", "0x0F00", "0x200")};
    const TEmbeddedMemoryList level2{Memory("buf", "0x1100", "0x10"), Memory("BUF", "0x1108", "0x10"),
                                     Memory("lost", "0x5000", "0x10")};
    const auto tree = CreateEditMemoryTree(&level0, &level1, &level2, u"mrw3000:addr_bus"_qs, QString(), 0);
    EXPECT_EQ(tree->AddressDigits, 8);
    EXPECT_EQ(tree->AddressSpan, 0x5010u);
    struct TCase {
        const TEmbeddedMemoryPtr& Memory;
        const char* Parent; // nil: the main root; "-": unplaced
        int32_t Problems;
    };
    const TCase cases[] = {
        {level0[0], nullptr, 0},
        {level1[0], "rom", 0},
        {level1[1], "ram", eMemoryProblem_BadName},
        {level1[2], "-", eMemoryProblem_DoesNotFit},
        // Found through the level below the one above: the edit tree searches all levels.
        {level2[0], "9bad", eMemoryProblem_SameName | eMemoryProblem_Overlaps},
        {level2[1], "ram", eMemoryProblem_SameName | eMemoryProblem_Overlaps},
        {level2[2], "-", eMemoryProblem_DoesNotFit},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Memory->Name().toStdString());
        TEmbMemoryNode* node = tree->FindNode(c.Memory.Get());
        ASSERT_TRUE(node);
        if (!c.Parent)
            EXPECT_EQ(node->Parent, tree->MainRoot.get());
        else if (QLatin1String(c.Parent) == QLatin1String("-"))
            EXPECT_TRUE(tree->IsUnplaced(node));
        else
            EXPECT_EQ(node->Parent->Memory->Name(), QLatin1String(c.Parent));
        EXPECT_EQ(GetMemoryProblems(c.Memory.Get(), *tree->WorkingSet, *tree), c.Problems);
    }
    // A level-0 name starting with a digit is accepted there.
    const TEmbeddedMemoryList digit0{Memory("9rom", "0x0", "0x10", 3, "x")};
    const auto digitTree = CreateEditMemoryTree(&digit0, nullptr, nullptr, u"x"_qs, QString(), 0);
    EXPECT_EQ(GetMemoryProblems(digit0[0].Get(), *digitTree->WorkingSet, *digitTree), 0);
    EXPECT_EQ(GetMemoryProblems(nullptr, *digitTree->WorkingSet, *digitTree), eMemoryProblem_Invalid);
    EXPECT_EQ(digitTree->AddressDigits, 4);

    QString message;
    EXPECT_FALSE(ValidateMemoryWorkingSet(*tree->WorkingSet, *tree, message));
    EXPECT_TRUE(message.startsWith(
        u"Memory 9bad\r\nhas unacceptable characters in the name.\r\n\r\nMemory straddle\r\n"
        "doesn't fit into available adressing space.\r\n\r\nMemory buf\r\n"
        "has the same name as another memory,\r\noverlaps with another memory block.\r\n\r\n"_qs))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(u"Memory lost\r\ndoesn't fit into available device memories."_qs))
        << message.toStdString();
    QString none = u"x"_qs;
    EXPECT_TRUE(ValidateMemoryWorkingSet(*digitTree->WorkingSet, *digitTree, none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(EmbMemoryTree, MovesKeepTextsAndGiveBackAddressesThatDoNotFit) {
    const TEmbeddedMemoryList level0{Memory("ram", "0x1000", "0x1000", 3, "mb:addr_bus")};
    const TEmbeddedMemoryList level1{Memory("heap", "0x00001100", "0x100", 3, "mb:addr_bus")};
    const TEmbeddedMemoryList level2{Memory("arena", "0x1180", "0x10", 3, "mb:addr_bus")};
    const auto tree = CreateEditMemoryTree(&level0, &level1, &level2, u"other_bus"_qs, u"mb:addr_bus"_qs, 0);
    EXPECT_EQ(tree->AddressDigits, 4) << "the first bus name decides the digits";
    auto& heap = static_cast<TEmbMemoryNode_Edit&>(*tree->FindNode(level1[0].Get()));
    struct TCase {
        uint64_t To;
        const char* Text;
        bool Placed;
    };
    const TCase moves[] = {
        {0x1100, "0x00001100", true}, // the same value: the eight-digit text stays
        {0x1200, "0x1200", true},
        {0x1F80, "0x1200", false}, // beyond the parent's end: the text goes back
    };
    for (const TCase& c : moves) {
        tree->MoveNodeTo(heap, c.To);
        EXPECT_EQ(level1[0]->GetAddressText(), QLatin1String(c.Text)) << c.To;
        EXPECT_EQ(heap.Placed, c.Placed) << c.To;
    }
    // An update moves the children along, keeping their offsets.
    const TEmbeddedMemoryPtr moved = level1[0]->Clone();
    moved->SetAddressText(u"0x1400"_qs);
    moved->SetSizeText(u"0x0100"_qs);
    tree->UpdateMemory(level1[0].Get(), *moved);
    EXPECT_EQ(level1[0]->GetAddressText(), u"0x1400"_qs);
    EXPECT_EQ(level1[0]->GetSizeText(), u"0x100"_qs) << "the same size keeps its text";
    EXPECT_EQ(level2[0]->GetAddressText(), u"0x1480"_qs);
    TEmbeddedMemoryList unplaced;
    tree->CollectUnplaced(unplaced);
    ASSERT_EQ(unplaced.size(), 1u);
    EXPECT_EQ(unplaced[0]->Name(), u"ram"_qs) << "only the never-moved root memory";
    tree->ClearPlaced();
    unplaced.clear();
    tree->CollectUnplaced(unplaced);
    EXPECT_EQ(unplaced.size(), 3u);
}

} // namespace
