/*
 * Lays out and paints a memory map with one column per shown layer, and answers hit tests on it.
 * Refresh has to come first: it builds the node tree if needed, turns addresses into pixel
 * positions stored on the nodes, then flags nodes that are unplaced or have problems. Paint and
 * HitTest work from those stored values, so they reflect the last Refresh. The tree owns the
 * nodes, while the layer roots hold plain pointers into it. The margins and column edges are
 * repeated in painting and hit testing and have to change together.
 */
#include "atlasdesk/embedded/EmbeddedMemoryPainter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "rtl/plugin/processor/RT_EmbeddedMemory.h"
#include "rtl/util/RT_Colors.h"

namespace atlasdesk {

namespace {

// Kinds of address marks: starts of the layer root, of a context block and of an own
// block; ends of an own block, of a context block and of the layer root.
enum : uint8_t { eRootStart, eContextStart, eOwnStart, eOwnEnd, eContextEnd, eRootEnd };

uint8_t StartKindOf(uint8_t EndKind) {
    return EndKind == eOwnEnd ? eOwnStart : EndKind == eContextEnd ? eContextStart : eRootStart;
}

int32_t RoundEven(double Value) {
    return int32_t(std::nearbyint(Value));
}

constexpr TColor cWhite = 0x00FFFFFF, cBlack = 0x00000000, cGrey = 0x00808080;

} // namespace

// One mark in a layer's sorted address list; a block contributes two, for its first and last byte.
// Node is borrowed, and Position stays -1 until Layout places the mark.
struct TEmbeddedMemoryPainter::TAddressElement {
    TEmbMemoryNode_Paint* Node;
    uint8_t Kind;
    uint64_t Address;
    int32_t Position = -1;
};

// Height grows in steps, not in proportion to the size. The bounds are exclusive: 0x1000 bytes
// give 40 pixels, 0x1001 give 50.
int32_t MinimumBlockHeight(uint64_t Size) {
    if (Size > 0x10000000) return 145;
    if (Size > 0x1000000) return 110;
    if (Size > 0x100000) return 85;
    if (Size > 0x10000) return 65;
    if (Size > 0x1000) return 50;
    return 40;
}

// Digits is a minimum, since the padding does not cut longer addresses. 0x12345 gives 0x0001_2345
// at 8 digits and 0x012345 at 6.
QString PainterAddressText(uint64_t Address, int32_t Digits) {
    QString digits = QString::number(Address, 16).toUpper().rightJustified(Digits, u'0');
    if (Digits == 8) digits.insert(digits.size() - 4, u'_');
    return QStringLiteral("0x") + digits;
}

TEmbeddedMemoryPainter::TEmbeddedMemoryPainter(const InterfacePtr<IPaintTarget>& Target,
                                               TMemoryLayers Editable, TMemoryLayers Shown,
                                               TEmbMemoryWorkingSet* WorkingSet)
    : FTarget(Target)
    , FWorkingSet(WorkingSet)
    , FShown(Shown)
    , FEditable(Editable * Shown)
    , FLabelFont(QStringLiteral("Microsoft Sans Serif"), 8, QFont::Bold)
    , FTextFont(QStringLiteral("Microsoft Sans Serif"), 8)
    , FAddressFont(QStringLiteral("Courier New"), 8) {
    FAddressFont.setStyleHint(QFont::TypeWriter);
    for (auto& root : FRoots)
        root = std::make_unique<TEmbMemoryNode_Paint>(nullptr);
    CurrentLayer = mlLogical;
    // Each shown layer overwrites the previous choice, so the last shown one in this order starts
    // as current; mlLogical remains when none is shown.
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical})
        if (FShown.Contains(layer)) {
            ++FShownCount;
            CurrentLayer = layer;
        }
}

TEmbeddedMemoryPainter::~TEmbeddedMemoryPainter() = default;

// Counts the shown layers before this one, so a hidden layer leaves no gap: with only
// mlArchitectural and mlLogical shown, mlLogical is in column 1.
int32_t TEmbeddedMemoryPainter::ColumnOf(TMemoryLayer Layer) const {
    if (!FShown.Contains(Layer)) return -1;
    int32_t column = 0;
    for (int layer = 0; layer < int(Layer); ++layer)
        if (FShown.Contains(TMemoryLayer(layer))) ++column;
    return column;
}

// The last return is reached only when no layer is shown; otherwise the first shown layer lies
// below Layer and the downward search meets it at the latest.
int32_t TEmbeddedMemoryPainter::ContextLayerOf(TMemoryLayer Layer) const {
    int first = -1;
    for (int layer = 0; layer < 3 && first < 0; ++layer)
        if (FShown.Contains(TMemoryLayer(layer))) first = layer;
    if (int(Layer) <= first || Layer == mlArchitectural) return -1;
    for (int below = int(Layer) - 1; below >= 0; --below)
        if (FShown.Contains(TMemoryLayer(below))) return below;
    return int(Layer) - 1;
}

// Layout and Check dereference the tree, so the first call builds it even when ARebuild is false.
// Otherwise the existing nodes just get new positions and flags.
void TEmbeddedMemoryPainter::Refresh(bool ARebuild) {
    if (ARebuild || !FTree) Rebuild();
    Layout();
    Check();
}

void TEmbeddedMemoryPainter::Rebuild() {
    // The lists point into the old tree, so they are emptied before it is destroyed.
    for (auto& root : FRoots)
        root->LayerNodes.clear();
    FTree.reset();
    FTree = std::make_unique<TEmbMemoryTree_Paint>(FWorkingSet, false);
    FTree->Rebuild();
    for (size_t layer = 0; layer < 3; ++layer) {
        FRoots[layer]->Tree = FTree.get();
        if (!FWorkingSet) continue;
        for (const TEmbeddedMemoryPtr& memory : FWorkingSet->Levels[layer]) {
            // The cast relies on TEmbMemoryTree_Paint::NewNode creating paint nodes. A node
            // already listed is skipped, as a second entry would add a second pair of marks for
            // the same block.
            auto* node = static_cast<TEmbMemoryNode_Paint*>(FTree->FindNode(memory.Get()));
            auto& nodes = FRoots[layer]->LayerNodes;
            if (node && std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
        }
    }
}

// Works in two passes. The first gives each layer compact positions upwards from 20 and finds the
// largest extent; the second stretches every layer to that common height and stores the results on
// the nodes. Hidden layers take part too and can raise the common height.
void TEmbeddedMemoryPainter::Layout() {
    FContentHeight = FTarget->GetViewHeight() - 40;
    std::array<std::vector<TAddressElement>, 3> lists;
    const auto endOf = [](const TEmbMemoryNode& Node) {
        const uint64_t size = Node.GetSize();
        return Node.GetAbsoluteAddress() + (size ? size - 1 : 0);
    };
    // The nearest earlier element of the same node with the start kind of an end element.
    const auto startOf = [](std::vector<TAddressElement>& List, size_t End) -> TAddressElement* {
        const uint8_t kind = StartKindOf(List[End].Kind);
        for (size_t i = End; i-- > 0;)
            if (List[i].Node == List[End].Node && List[i].Kind == kind) return &List[i];
        return nullptr;
    };
    for (size_t layer = 0; layer < 3; ++layer) {
        std::vector<TAddressElement>& list = lists[layer];
        TEmbMemoryNode_Paint* root = FRoots[layer].get();
        list.push_back({root, eRootStart, 0});
        list.push_back({root, eRootEnd, FTree->AddressSpan ? FTree->AddressSpan - 1 : 0});
        for (TEmbMemoryNode_Paint* node : root->LayerNodes) {
            list.push_back({node, eOwnStart, node->GetAbsoluteAddress()});
            list.push_back({node, eOwnEnd, endOf(*node)});
        }
        const int32_t context = ContextLayerOf(TMemoryLayer(layer));
        if (context >= 0)
            for (TEmbMemoryNode_Paint* node : FRoots[size_t(context)]->LayerNodes) {
                list.push_back({node, eContextStart, node->GetAbsoluteAddress()});
                list.push_back({node, eContextEnd, endOf(*node)});
            }
        // At equal addresses the enum order nests the marks: root outside context outside own
        // block, starts ahead of ends. A one-byte block, whose two marks share an address,
        // therefore still opens before it closes, which startOf needs as it searches backwards.
        std::sort(list.begin(), list.end(), [](const TAddressElement& A, const TAddressElement& B) {
            if (A.Address != B.Address) return A.Address < B.Address;
            if (A.Kind != B.Kind) return A.Kind < B.Kind;
            const uint64_t sizeA = A.Node->GetSize(), sizeB = B.Node->GetSize();
            if (sizeA != sizeB) return sizeA < sizeB;
            if (A.Node->Memory && B.Node->Memory) return A.Node->Memory->Name() < B.Node->Memory->Name();
            return false;
        });
        if (list.size() < 2) continue;
        int32_t position = 20;
        list[0].Position = position;
        for (size_t i = 1; i < list.size(); ++i) {
            const uint64_t previous = list[i - 1].Address;
            // Marks at equal or consecutive addresses share a position, so a block ending at 0xFFF
            // meets one starting at 0x1000. Any larger jump adds 12 pixels, whatever its size.
            if (list[i].Address != previous && list[i].Address != previous + 1) position += 12;
            // An end mark is pushed up until its block has the minimum height. For 0x2000 bytes
            // with the start mark at 20, the jump alone gives 32, and the minimum of 50 raises the
            // end to 70.
            if (list[i].Kind >= eOwnEnd)
                if (const TAddressElement* start = startOf(list, i))
                    position = std::max(position,
                                        start->Position + (list[i].Kind == eOwnEnd
                                                               ? MinimumBlockHeight(list[i].Node->GetSize())
                                                               : 40));
            list[i].Position = position;
        }
        FContentHeight = std::max(FContentHeight, list.back().Position - list.front().Position);
    }
    for (std::vector<TAddressElement>& list : lists) {
        if (list.size() < 2) continue;
        const int32_t a = list.front().Position, b = list.back().Position;
        // The common height is at least each layer's extent, so a nonzero factor is never below 1.
        // With an extent of 200 and a height of 400, a mark at 70 moves to 20 + 50 * 2 = 120.
        const double factor = b == a ? 0.0 : double(FContentHeight) / double(b - a);
        for (size_t i = 1; i + 1 < list.size(); ++i)
            list[i].Position = a + RoundEven(double(list[i].Position - a) * factor);
        // Set directly, so that rounding cannot put the tops of the columns at different levels.
        list.back().Position = a + FContentHeight;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].Kind < eOwnEnd) continue;
            const TAddressElement* start = startOf(list, i);
            if (!start) break;
            TEmbMemoryNode_Paint& node = *list[i].Node;
            if (list[i].Kind == eOwnEnd) {
                node.OwnOffset = start->Position;
                node.OwnHeight = list[i].Position - start->Position;
            } else {
                // Context blocks land here, and so does the layer root itself. If two layers share
                // a context layer, the later one's values stay: with mlPhysical hidden, the
                // mlArchitectural nodes keep their places in the mlLogical column, which is the
                // one painted.
                node.ContextOffset = start->Position;
                node.ContextHeight = list[i].Position - start->Position;
            }
        }
    }
    FTarget->SetHeight(FContentHeight + 40);
}

// Both flags select the error colour, and Unplaced also keeps a block out of the connectors.
// Without a working set no node is marked invalid.
void TEmbeddedMemoryPainter::Check() {
    for (auto& root : FRoots)
        for (TEmbMemoryNode_Paint* node : root->LayerNodes) {
            node->Unplaced = node->Parent == FTree->UnplacedRoot.get();
            node->Invalid = FWorkingSet && GetMemoryProblems(node->Memory.Get(), *FWorkingSet, *FTree) != 0;
        }
}

// Integer division can leave pixels unused at the right: 1000 pixels for three columns give 333
// each.
int32_t TEmbeddedMemoryPainter::ColumnWidth() const {
    return FShownCount > 0 ? FTarget->GetWidth() / FShownCount : FTarget->GetWidth();
}

// Selection shades the error colour as well as the layer colour. The null test keeps a node
// without a memory from matching an empty selection.
TColor TEmbeddedMemoryPainter::FillOf(const TEmbMemoryNode_Paint& Node, TMemoryLayer Layer) const {
    const TColor fill = Node.Unplaced || Node.Invalid ? cErrorColor : cLayerColors[Layer];
    return Node.Memory && Node.Memory == SelectedMemory ? ScaleColor(fill, 0.9) : fill;
}

void TEmbeddedMemoryPainter::Paint() {
    QPainter* canvas = FTarget->GetCanvas();
    if (!canvas || !FTree) return;
    std::vector<TMemoryLayer> shown;
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical})
        if (FShown.Contains(layer)) shown.push_back(layer);
    // Connectors go first because they cross the strip that holds the left column's address marks;
    // the columns are then painted over them.
    for (size_t k = 1; k < shown.size(); ++k)
        PaintConnectors(*canvas, shown[k - 1], shown[k], int32_t(k));
    for (size_t k = 0; k < shown.size(); ++k)
        PaintColumn(*canvas, shown[k], int32_t(k));
}

void TEmbeddedMemoryPainter::PaintColumn(QPainter& Canvas, TMemoryLayer Layer, int32_t Column) {
    const int32_t w = ColumnWidth(), left = Column * w + 8, right = Column * w + w - 92;
    const QRect area(left, 20, right - left, FContentHeight + 1);
    Canvas.setPen(ColorToQColor(cBlack));
    Canvas.setBrush(ColorToQColor(cWhite));
    Canvas.drawRect(area.adjusted(0, 0, -1, -1));
    if (Layer == CurrentLayer) {
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(ColorToQColor(cGrey));
        for (int i = 1; i <= 3; ++i)
            Canvas.drawRect(area.adjusted(-i, -i, i - 1, i - 1));
    }
    Canvas.setFont(FAddressFont);
    Canvas.setPen(ColorToQColor(cBlack));
    const QFontMetrics metrics(FAddressFont);
    const int32_t digits = FTree->AddressDigits;
    const QString start = PainterAddressText(0, digits);
    const QString end = PainterAddressText(FTree->AddressSpan ? FTree->AddressSpan - 1 : 0, digits);
    Canvas.drawText((left + right - metrics.horizontalAdvance(start)) / 2,
                    FContentHeight + 20 + 2 + metrics.ascent(), start);
    Canvas.drawText((left + right - metrics.horizontalAdvance(end)) / 2, 20 - 2 - metrics.descent(), end);
    const int32_t context = ContextLayerOf(Layer);
    // Context blocks form a background that the layer's own blocks cover. Just those without
    // children get address marks, and none gets a label here.
    if (context >= 0)
        for (const TEmbMemoryNode_Paint* node : FRoots[size_t(context)]->LayerNodes)
            PaintBlock(Canvas, *node, TMemoryLayer(context), Column, false, node->Children.empty(), false);
    const TEmbMemoryNode_Paint* selected = nullptr;
    for (const TEmbMemoryNode_Paint* node : FRoots[size_t(Layer)]->LayerNodes) {
        PaintBlock(Canvas, *node, Layer, Column, true, true, true);
        if (node->Memory && node->Memory == SelectedMemory) selected = node;
    }
    // Painted a second time so that overlapping neighbours cannot cover the selected block.
    if (Layer == CurrentLayer && selected) PaintBlock(Canvas, *selected, Layer, Column, true, true, true);
}

void TEmbeddedMemoryPainter::PaintBlock(QPainter& Canvas, const TEmbMemoryNode_Paint& Node,
                                        TMemoryLayer Layer, int32_t Column, bool Own, bool Marks,
                                        bool Label) {
    const int32_t offset = Own ? Node.OwnOffset : Node.ContextOffset;
    const int32_t height = Own ? Node.OwnHeight : Node.ContextHeight;
    if (offset < 0 || height < 0) return;
    const int32_t w = ColumnWidth(), left = Column * w + 8, right = Column * w + w - 92;
    // Positions grow upwards but y grows downwards, so the block's end address is at the smaller
    // y. At content height 400, offset 120 and height 100 give y 220 to 320.
    const int32_t top = Y(offset + height), bottom = Y(offset);
    Canvas.setPen(ColorToQColor(cBlack));
    Canvas.setBrush(ColorToQColor(FillOf(Node, Layer)));
    Canvas.drawRect(left, top, right - left - 1, bottom - top);
    if (Marks) {
        const int32_t mark = Column * w + w - 93;
        Canvas.drawLine(mark, bottom, mark + 85, bottom);
        Canvas.drawLine(mark, top, mark + 85, top);
        Canvas.setFont(FAddressFont);
        const QFontMetrics metrics(FAddressFont);
        const uint64_t start = Node.GetAbsoluteAddress(), size = Node.GetSize();
        Canvas.drawText(mark + 5, bottom - 2 - metrics.descent(),
                        PainterAddressText(start, FTree->AddressDigits));
        Canvas.drawText(mark + 5, top + 2 + metrics.ascent(),
                        PainterAddressText(start + (size ? size - 1 : 0), FTree->AddressDigits));
    }
    if (!Label || !Node.Memory) return;
    QString text = Node.Memory->Name();
    if (Layer == mlLogical)
        text += QStringLiteral(" (") + MemoryKindKeyToName(mlLogical, Node.Memory->GetUsageType()) + u')';
    // A "{n}" in the description is turned into a line break. After the split, the name line is
    // drawn in the bold label font and the rest in the text font.
    if (!Node.Memory->GetDescription().isEmpty())
        text +=
            u'\n' + QString(Node.Memory->GetDescription()).replace(QLatin1String("{n}"), QLatin1String("\n"));
    const QStringList lines = text.split(u'\n');
    const QFontMetrics labelMetrics(FLabelFont), textMetrics(FTextFont);
    const int32_t lineHeight = labelMetrics.height();
    int32_t y = (top + bottom) / 2 - lineHeight * int32_t(lines.size()) / 2;
    Canvas.setBackgroundMode(Qt::TransparentMode);
    for (int i = 0; i < lines.size(); ++i) {
        const QFontMetrics& metrics = i == 0 ? labelMetrics : textMetrics;
        Canvas.setFont(i == 0 ? FLabelFont : FTextFont);
        Canvas.drawText((left + right - metrics.horizontalAdvance(lines[i])) / 2, y + metrics.ascent(),
                        lines[i]);
        y += metrics.height();
    }
}

// Returns the nearest enclosing node listed in Layer, stepping over parents that belong to other
// layers. This lets a block connect to a shown layer across a hidden one; null means no such
// ancestor.
TEmbMemoryNode_Paint* TEmbeddedMemoryPainter::AncestorIn(const TEmbMemoryNode_Paint& Node,
                                                         TMemoryLayer Layer) const {
    const auto& nodes = FRoots[size_t(Layer)]->LayerNodes;
    for (TEmbMemoryNode* parent = Node.Parent; parent; parent = parent->Parent) {
        auto* paint = static_cast<TEmbMemoryNode_Paint*>(parent);
        if (std::find(nodes.begin(), nodes.end(), paint) != nodes.end()) return paint;
    }
    return nullptr;
}

void TEmbeddedMemoryPainter::PaintConnectors(QPainter& Canvas, TMemoryLayer Left, TMemoryLayer Right,
                                             int32_t RightColumn) {
    const int32_t w = ColumnWidth(), leftEdge = RightColumn * w - 92, rightEdge = RightColumn * w + 7;
    struct TConnector {
        int32_t LeftBottom, LeftTop, RightBottom, RightTop; // positions
        TColor Color;
        bool Selected;
    };
    std::vector<TConnector> connectors;
    const auto colorOf = [](const TEmbMemoryNode_Paint& Node, TMemoryLayer Layer) {
        return Node.Invalid ? cErrorColor : cLayerColors[Layer];
    };
    // Joins each left block to its own image in the right column. The context offsets fit that
    // column because Left, the shown layer just before Right, is Right's context layer.
    for (const TEmbMemoryNode_Paint* node : FRoots[size_t(Left)]->LayerNodes)
        if (!node->Unplaced && node->OwnOffset >= 0 && node->ContextOffset >= 0)
            connectors.push_back({node->OwnOffset, node->OwnOffset + node->OwnHeight, node->ContextOffset,
                                  node->ContextOffset + node->ContextHeight, colorOf(*node, Left),
                                  node->Memory && node->Memory == SelectedMemory});
    for (const TEmbMemoryNode_Paint* node : FRoots[size_t(Right)]->LayerNodes) {
        if (node->Unplaced || node->OwnOffset < 0) continue;
        const TEmbMemoryNode_Paint* ancestor = AncestorIn(*node, Left);
        if (!ancestor || ancestor->OwnOffset < 0) continue;
        const double ancestorStart = double(ancestor->GetAbsoluteAddress()),
                     ancestorSize = double(ancestor->GetSize());
        if (ancestorSize <= 0) continue;
        const double start = double(node->GetAbsoluteAddress()), end = start + double(node->GetSize()) - 1;
        // Takes the slice of the ancestor's height that matches the node's share of its address
        // range. A node at 0x1400 of 0x400 bytes in an ancestor at 0x1000 of 0x1000 bytes and 100
        // pixels covers 25 to 50 above the ancestor's offset.
        connectors.push_back(
            {ancestor->OwnOffset + RoundEven(ancestor->OwnHeight * (start - ancestorStart) / ancestorSize),
             ancestor->OwnOffset + RoundEven(ancestor->OwnHeight * (end + 1 - ancestorStart) / ancestorSize),
             node->OwnOffset, node->OwnOffset + node->OwnHeight, colorOf(*node, Right),
             node->Memory && node->Memory == SelectedMemory});
    }
    // Fills without an outline and then strokes the upper and lower edges alone, so no line
    // appears where the shape meets the columns.
    const auto draw = [&](const TConnector& C, double Lighten) {
        const QPolygon quad({QPoint(leftEdge, Y(C.LeftBottom)), QPoint(leftEdge, Y(C.LeftTop)),
                             QPoint(rightEdge, Y(C.RightTop)), QPoint(rightEdge, Y(C.RightBottom))});
        Canvas.setPen(Qt::NoPen);
        Canvas.setBrush(ColorToQColor(ColorSplit(C.Color, cWhite, Lighten)));
        Canvas.drawPolygon(quad);
        Canvas.setPen(ColorToQColor(ColorSplit(C.Color, cBlack, 0.67)));
        Canvas.drawLine(quad[1], quad[2]);
        Canvas.drawLine(quad[0], quad[3]);
    };
    for (const TConnector& c : connectors)
        if (!c.Selected) draw(c, 0.67);
    for (const TConnector& c : connectors)
        if (c.Selected) draw(c, 0.33);
}

// Changes CurrentLayer and SelectedMemory as a side effect of a hit. A column answers if its layer
// is editable or already current; the strip with the address marks never does.
int32_t TEmbeddedMemoryPainter::HitTest(int32_t X, int32_t Yc) {
    const int32_t w = ColumnWidth();
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical}) {
        const int32_t k = ColumnOf(layer);
        if (k < 0 || (!FEditable.Contains(layer) && layer != CurrentLayer)) continue;
        const int32_t left = k * w + 8, right = k * w + w - 92;
        if (X < left || X >= right) continue;
        for (TEmbMemoryNode_Paint* node : FRoots[size_t(layer)]->LayerNodes) {
            if (node->OwnOffset < 0) continue;
            if (Yc >= Y(node->OwnOffset + node->OwnHeight) && Yc <= Y(node->OwnOffset)) {
                CurrentLayer = layer;
                SelectedMemory = node->Memory;
                return 1;
            }
        }
        if (Yc >= 20 && Yc <= FContentHeight + 20) {
            // A hit on the free part of the current column still returns 2 but keeps the
            // selection.
            if (layer != CurrentLayer) {
                SelectedMemory = nullptr;
                CurrentLayer = layer;
            }
            return 2;
        }
    }
    return 0;
}

} // namespace atlasdesk
