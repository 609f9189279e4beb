// The memory map of a processor's memory configuration: one address column per shown
// layer (architecture, device memories, application memories), each memory a coloured
// block at its address range with address marks beside it, and shaded connectors showing
// how the blocks of one layer lie in the blocks of the layer to its left. The painter
// draws on its paint target's canvas and answers hit tests; it owns no window.
//
// Positions are pixel distances upwards from the bottom of the content; position p is
// drawn at y = H + 40 - p, H being the content height.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QFont>
#include <QString>

#include "atlasdesk/projects/EmbMemoryTree.h"
#include "platform/Color.h"
#include "platform/Interfaces.h"
#include "platform/Set.h"

class QPainter;

namespace atlasdesk {

// The window a painter draws on: its canvas (valid while the window paints) and the size
// of its drawing area inside a scrolling viewport.
class IPaintTarget : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{882C7B43-449D-4527-BA1B-9F27D1FD39F1}");
    using Interface = IPaintTarget;
    using Parent = IInterface;
    virtual QPainter* GetCanvas() = 0;
    virtual int32_t GetWidth() = 0;
    virtual void SetWidth(int32_t Value) = 0;
    virtual int32_t GetHeight() = 0;
    virtual void SetHeight(int32_t Value) = 0;
    virtual int32_t GetViewHeight() = 0;

protected:
    ~IPaintTarget() = default;
};

using TMemoryLayers = TSet<TMemoryLayer>;

class TEmbMemoryNode_Paint : public TEmbMemoryNode {
public:
    using TEmbMemoryNode::TEmbMemoryNode;
    int32_t OwnOffset = -1;
    int32_t OwnHeight = -1;
    int32_t ContextOffset = -1;
    int32_t ContextHeight = -1;
    bool Unplaced = false;
    bool Invalid = false;
    bool Reserved = false;
    // The layer roots' child lists: the nodes of the layer's memories, not owned.
    std::vector<TEmbMemoryNode_Paint*> LayerNodes;
};

class TEmbMemoryTree_Paint : public TEmbMemoryTree {
public:
    using TEmbMemoryTree::TEmbMemoryTree;
    std::unique_ptr<TEmbMemoryNode> NewNode() override {
        return std::make_unique<TEmbMemoryNode_Paint>(this);
    }
};

// Block colours by layer, the error colour of blocks that lie nowhere or fail the check.
inline constexpr TColor cLayerColors[3] = {0x00D0FFFF, 0x00FFF0D0, 0x00C0FFC0};
inline constexpr TColor cErrorColor = 0x00D0D0FF;

// The least height of an own block of that many bytes.
int32_t MinimumBlockHeight(uint64_t Size);
// "0x" and the upper-case address zero-padded to Digits; at 8 digits an "_" before the last four.
QString PainterAddressText(uint64_t Address, int32_t Digits);

class TEmbeddedMemoryPainter {
public:
    // The working set is borrowed; Editable is kept inside Shown.
    TEmbeddedMemoryPainter(const InterfacePtr<IPaintTarget>& Target, TMemoryLayers Editable,
                           TMemoryLayers Shown, TEmbMemoryWorkingSet* WorkingSet);
    ~TEmbeddedMemoryPainter();

    void Refresh(bool Rebuild);
    void Paint();
    // 0 nothing, 1 a block (its layer becomes current, its memory selected), 2 the empty
    // part of a column (a column of another layer becomes current, the selection cleared).
    int32_t HitTest(int32_t X, int32_t Y);

    TMemoryLayer CurrentLayer = mlLogical;
    TEmbeddedMemoryPtr SelectedMemory;

    TEmbMemoryTree_Paint* Tree() const { return FTree.get(); }
    const TEmbMemoryNode_Paint& LayerRoot(TMemoryLayer Layer) const { return *FRoots[size_t(Layer)]; }
    int32_t ContentHeight() const { return FContentHeight; }
    TMemoryLayers ShownLayers() const { return FShown; }
    TMemoryLayers EditableLayers() const { return FEditable; }
    // The column of a shown layer (0-based among the shown ones); -1 for another layer.
    int32_t ColumnOf(TMemoryLayer Layer) const;
    // The nearest shown layer below Layer (Layer - 1 when none is shown); -1 for the first
    // shown layer and below it.
    int32_t ContextLayerOf(TMemoryLayer Layer) const;

private:
    struct TAddressElement;
    void Rebuild();
    void Layout();
    void Check();
    int32_t ColumnWidth() const;
    int32_t Y(int32_t Position) const { return FContentHeight + 40 - Position; }
    TColor FillOf(const TEmbMemoryNode_Paint& Node, TMemoryLayer Layer) const;
    void PaintColumn(QPainter& Canvas, TMemoryLayer Layer, int32_t Column);
    void PaintBlock(QPainter& Canvas, const TEmbMemoryNode_Paint& Node, TMemoryLayer Layer, int32_t Column,
                    bool Own, bool Marks, bool Label);
    void PaintConnectors(QPainter& Canvas, TMemoryLayer Left, TMemoryLayer Right, int32_t RightColumn);
    TEmbMemoryNode_Paint* AncestorIn(const TEmbMemoryNode_Paint& Node, TMemoryLayer Layer) const;

    InterfacePtr<IPaintTarget> FTarget;
    TEmbMemoryWorkingSet* FWorkingSet;
    std::unique_ptr<TEmbMemoryTree_Paint> FTree;
    TMemoryLayers FShown;
    TMemoryLayers FEditable;
    std::array<std::unique_ptr<TEmbMemoryNode_Paint>, 3> FRoots;
    int32_t FShownCount = 0;
    int32_t FContentHeight = 0;
    QFont FLabelFont;
    QFont FTextFont;
    QFont FAddressFont;
};

} // namespace atlasdesk
