// The memories of an embedded or FPGA design's memory configuration in three levels (0, 1
// and 2) for one bus pair: the working set that gathers them, the tree that nests each
// memory into the memory of the level below whose address range holds it (and the edit
// tree that moves memories with their children), and the check of a working set with its
// message. Addresses and sizes are hexadecimal texts, read as 64-bit values and written as
// "0x" and hexadecimal digits.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "atlasdesk/embedded/EmbeddedMemory.h"

namespace atlasdesk {

// The tree reads addresses and sizes as hexadecimal texts.
uint64_t HexAddressOf(const TEmbeddedMemory& Memory);
uint64_t HexSizeOf(const TEmbeddedMemory& Memory);

// A hexadecimal text ("0x" or "$" allowed, "_" ignored) as a value, or a size text with a
// "k" or "m" suffix; 0 when it is none.
uint64_t ReadHexText(const QString& Text);

class TEmbMemoryWorkingSet {
public:
    // Not owned: the caller keeps the three lists alive while the set is used.
    std::array<const TEmbeddedMemoryList*, 3> Sources{};
    QString BusName;
    QString OtherBusName;
    uint8_t KindFilter = 0;
    std::array<TEmbeddedMemoryList, 3> Levels;
    // Takes the memories of either bus name (ASCII case ignored) and of the kind filter:
    // kind 1 always, kind 2 only with filter 3, another kind only its own; 0 takes all.
    void Fill();
    // The level of the memory among Levels; -1 when it is in none.
    int32_t LevelOf(const TEmbeddedMemory* Memory) const;
};

std::unique_ptr<TEmbMemoryWorkingSet> CreateMemoryWorkingSet(const TEmbeddedMemoryList* Level0,
                                                             const TEmbeddedMemoryList* Level1,
                                                             const TEmbeddedMemoryList* Level2,
                                                             const QString& BusName,
                                                             const QString& OtherBusName, uint8_t KindFilter);

class TEmbMemoryTree;

class TEmbMemoryNode {
public:
    explicit TEmbMemoryNode(TEmbMemoryTree* ATree)
        : Tree(ATree) {}
    virtual ~TEmbMemoryNode() = default;
    TEmbMemoryTree* Tree;
    TEmbeddedMemoryPtr Memory;
    TEmbMemoryNode* Parent = nullptr;
    int64_t Offset = 0;
    std::vector<std::unique_ptr<TEmbMemoryNode>> Children;

    uint64_t GetAbsoluteAddress() const;
    uint64_t GetSize() const;
    void SetMemory(TEmbeddedMemoryPtr AMemory);
    void UpdateOffset();
    int32_t AddressDigits() const;
    // Inside the parent's range, or without a memory or a parent.
    virtual bool IsValid() const;
    // Old when both texts give the same value, else New.
    static QString KeepOrReplaceHex(const QString& Old, const QString& New);
    // Appends a child it takes over; nothing for nil.
    TEmbMemoryNode* Attach(std::unique_ptr<TEmbMemoryNode> Child);
};

class TEmbMemoryNode_Edit : public TEmbMemoryNode {
public:
    using TEmbMemoryNode::TEmbMemoryNode;
    bool Placed = false;
    bool IsValid() const override { return Placed || TEmbMemoryNode::IsValid(); }
};

class TEmbMemoryTree {
public:
    // Owns the working set when Owned.
    TEmbMemoryTree(TEmbMemoryWorkingSet* ASet, bool Owned);
    virtual ~TEmbMemoryTree();
    TEmbMemoryWorkingSet* WorkingSet;
    std::unique_ptr<TEmbMemoryNode> MainRoot;
    std::unique_ptr<TEmbMemoryNode> UnplacedRoot;
    uint64_t AddressSpan = uint64_t(1) << 32;
    int32_t AddressDigits = 8;
    bool SearchAllLevels = false;

    virtual std::unique_ptr<TEmbMemoryNode> NewNode() { return std::make_unique<TEmbMemoryNode>(this); }
    virtual void Rebuild();
    // Depth first from MainRoot, then through UnplacedRoot's subtrees; nil when none.
    TEmbMemoryNode* FindNode(const TEmbeddedMemory* Memory) const;
    // The first memory of the level that holds Memory; nil when none.
    TEmbeddedMemoryPtr FindContainer(const TEmbeddedMemory& Memory, int32_t Level) const;
    // Whether the node hangs below UnplacedRoot.
    bool IsUnplaced(const TEmbMemoryNode* Node) const;

private:
    std::unique_ptr<TEmbMemoryWorkingSet> FOwnedSet;
};

class TEmbMemoryTree_Edit : public TEmbMemoryTree {
public:
    TEmbMemoryTree_Edit(TEmbMemoryWorkingSet* ASet, bool Owned);
    std::unique_ptr<TEmbMemoryNode> NewNode() override { return std::make_unique<TEmbMemoryNode_Edit>(this); }
    // The memory's address text set to Address (kept when it already says it); put back
    // when the node then no longer fits its parent.
    void MoveNodeTo(TEmbMemoryNode_Edit& Node, uint64_t Address);
    // OldMemory's node takes NewMemory's size and address; its children keep their offsets.
    void UpdateMemory(const TEmbeddedMemory* OldMemory, const TEmbeddedMemory& NewMemory);
    void CollectUnplaced(TEmbeddedMemoryList& List) const;
    void ClearPlaced();
};

std::unique_ptr<TEmbMemoryTree_Edit> CreateEditMemoryTree(const TEmbeddedMemoryList* Level0,
                                                          const TEmbeddedMemoryList* Level1,
                                                          const TEmbeddedMemoryList* Level2,
                                                          const QString& BusName, const QString& OtherBusName,
                                                          uint8_t KindFilter);
std::unique_ptr<TEmbMemoryTree> CreatePaintMemoryTree(TEmbMemoryWorkingSet* WorkingSet);

// Problem flags of one memory.
enum : int32_t {
    eMemoryProblem_Invalid = 1,
    eMemoryProblem_BadName = 2,
    eMemoryProblem_SameName = 4,
    eMemoryProblem_DoesNotFit = 8,
    eMemoryProblem_Overlaps = 16,
};
int32_t GetMemoryProblems(const TEmbeddedMemory* Memory, const TEmbMemoryWorkingSet& WorkingSet,
                          const TEmbMemoryTree& Tree);
// True without a problem (Message empty); else Message names each memory and its problems.
bool ValidateMemoryWorkingSet(const TEmbMemoryWorkingSet& WorkingSet, const TEmbMemoryTree& Tree,
                              QString& Message);

} // namespace atlasdesk
