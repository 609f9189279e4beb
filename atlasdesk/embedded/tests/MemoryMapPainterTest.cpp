// The memory map's layout, check, drawing and hit tests over small working sets.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "atlasdesk/embedded/EmbeddedMemoryPainter.h"

namespace atlasdesk {
namespace {

// TMap keeps this target by value and hands the painter an interface pointer to it, so the base
// class must leave its lifetime alone.
class TImageTarget : public TNonRefCountedObject<IPaintTarget> {
public:
    QPainter* GetCanvas() override { return Canvas; }
    int32_t GetWidth() override { return Width; }
    void SetWidth(int32_t Value) override { Width = Value; }
    int32_t GetHeight() override { return Height; }
    void SetHeight(int32_t Value) override { Height = Value; }
    int32_t GetViewHeight() override { return ViewHeight; }
    // Set only while Picture runs. Refresh does its layout with no canvas here, so sizes can be
    // tested without drawing.
    QPainter* Canvas = nullptr;
    // A width of 600 gives three columns of 200 pixels or two of 300. Height starts at 0 because
    // the painter sets it from the content.
    int32_t Width = 600, Height = 0, ViewHeight = 40;
};

// Address and size go in as text, as hexadecimal strings in these tests. Kind is 1, 2 or 3 for
// blocks put in Layers[0], Layers[1] or Layers[2].
TEmbeddedMemoryPtr Memory(const char* Name, uint8_t Kind, const QString& Address, const QString& Size,
                          const char* Usage = "ram") {
    const TEmbeddedMemoryPtr memory = NewEmbeddedMemory();
    memory->SetName(QLatin1String(Name));
    memory->SetKind(Kind);
    memory->SetAddressText(Address);
    memory->SetSizeText(Size);
    memory->SetUsageType(QLatin1String(Usage));
    // The same bus name is given to the working set in TMap::Make; keep the two strings equal.
    memory->SetBusType(QStringLiteral("mrw3000:addr_bus"));
    return memory;
}

// Three layer lists and a painter over them.
struct TMap {
    // The working set is built on the addresses of these lists and the painter on Target and Set,
    // so the map must stay in place after Make. Members are destroyed in reverse order: painter
    // first, then set, then target and lists.
    std::array<TEmbeddedMemoryList, 3> Layers;
    TImageTarget Target;
    std::unique_ptr<TEmbMemoryWorkingSet> Set;
    std::unique_ptr<TEmbeddedMemoryPainter> Painter;

    // Fill Layers before calling this, since Refresh lays out what they hold. The default view
    // height of 40 equals the two margins, which leaves nothing to stretch into and keeps blocks
    // at their natural heights.
    TEmbeddedMemoryPainter& Make(TMemoryLayers Shown, TMemoryLayers Editable, int32_t ViewHeight = 40) {
        Target.ViewHeight = ViewHeight;
        Set = CreateMemoryWorkingSet(&Layers[0], &Layers[1], &Layers[2], QStringLiteral("mrw3000:addr_bus"),
                                     QString(), 3);
        Painter = std::make_unique<TEmbeddedMemoryPainter>(InterfacePtr<IPaintTarget>(&Target), Editable,
                                                           Shown, Set.get());
        Painter->Refresh(true);
        return *Painter;
    }
    // Needs Make first. The checked access throws on a missing block, so a layout that lost one
    // fails the test instead of reading past the end.
    const TEmbMemoryNode_Paint& Node(TMemoryLayer Layer, int Index) const {
        return *Painter->LayerRoot(Layer).LayerNodes.at(size_t(Index));
    }
    // Uses the height that Refresh stored in the target, so Make must come first. The white fill
    // lets tests recognise pixels that were not painted.
    QImage Picture() {
        QImage image(Target.Width, Target.Height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        Target.Canvas = &painter;
        Painter->Paint();
        // The painter is local to this call; clearing the pointer keeps the target from holding a
        // dead canvas.
        Target.Canvas = nullptr;
        return image;
    }
};

TEST(MemoryMapPainter, TouchingBlocksShareTheirEdgeAndAHoleGivesAGap) {
    const struct {
        const char* Case;
        QString SecondAddress;
        int32_t ViewHeight;
        int32_t FirstOffset, FirstHeight, SecondOffset, SecondHeight, Content;
    } cases[] = {
        // Natural positions 20, 60 / 60, 100 stretched to 100 pixels.
        {"touching, stretched to the view", "0x1000", 140, 20, 50, 70, 50, 100},
        // A hole: 12 pixels between the first block's end and the next start.
        {"a hole between them", "0x2000", 40, 20, 40, 72, 40, 92},
    };
    // In the stretched case the view leaves 140 - 40 = 100 pixels for two blocks of 40, so each
    // grows to 50 and the second starts at 20 + 50 = 70.
    for (const auto& c : cases) {
        TMap map;
        map.Layers[1] = {Memory("A", 2, "0x0", "0x1000"), Memory("B", 2, c.SecondAddress, "0x1000")};
        map.Make({mlPhysical}, {mlPhysical}, c.ViewHeight);
        EXPECT_EQ(map.Node(mlPhysical, 0).OwnOffset, c.FirstOffset) << c.Case;
        EXPECT_EQ(map.Node(mlPhysical, 0).OwnHeight, c.FirstHeight) << c.Case;
        EXPECT_EQ(map.Node(mlPhysical, 1).OwnOffset, c.SecondOffset) << c.Case;
        EXPECT_EQ(map.Node(mlPhysical, 1).OwnHeight, c.SecondHeight) << c.Case;
        // Content runs from the first block's lower edge to the last one's upper edge, without
        // margins: with the hole, 72 + 40 - 20 = 92.
        EXPECT_EQ(map.Painter->ContentHeight(), c.Content) << c.Case;
        // A margin of 20 pixels at each end is added, so the hole case needs 92 + 40 = 132.
        EXPECT_EQ(map.Target.Height, c.Content + 40) << c.Case << ": the drawing area grows to the content";
    }
}

// The size limits are inclusive: 0x1000 still gets 40 pixels while 0x1001 gets 50, and 0x100000
// gets 65 while 0x100001 gets 85.
TEST(MemoryMapPainter, LeastBlockHeightsBySize) {
    const struct {
        uint64_t Size;
        int32_t Height;
    } cases[] = {{0x1000, 40},   {0x1001, 50},    {0x10000, 50},     {0x100000, 65},
                 {0x100001, 85}, {0x1000000, 85}, {0x10000000, 110}, {0x10000001, 145}};
    for (const auto& c : cases) {
        EXPECT_EQ(MinimumBlockHeight(c.Size), c.Height) << std::hex << c.Size;
        TMap map;
        map.Layers[1] = {Memory("A", 2, "0x0", QStringLiteral("0x%1").arg(c.Size, 0, 16))};
        map.Make({mlPhysical}, {mlPhysical});
        EXPECT_EQ(map.Node(mlPhysical, 0).OwnHeight, c.Height) << std::hex << c.Size;
    }
    // Digits are padded with zeros to the given count, and an underscore parts groups of four.
    EXPECT_EQ(PainterAddressText(0x10000000, 8), "0x1000_0000");
    EXPECT_EQ(PainterAddressText(0xAB, 4), "0x00AB");
}

TEST(MemoryMapPainter, TheTallestColumnSetsEveryColumnsHeightAndAStrayBlockIsRed) {
    TMap map;
    map.Layers[0] = {Memory("External", 1, "0x0", "0x100000")};
    map.Layers[1] = {Memory("ROM", 2, "0x0", "0x1000", "rom"), Memory("RAM", 2, "0x10000", "0x1000"),
                     Memory("Stray", 2, "0x200000", "0x100")};
    map.Layers[2] = {Memory("Code", 3, "0x0", "0x800", "rom")};
    TEmbeddedMemoryPainter& painter =
        map.Make({mlArchitectural, mlPhysical, mlLogical}, {mlPhysical, mlLogical}, 100);
    const int32_t h = painter.ContentHeight();
    EXPECT_GT(h, 60);
    for (TMemoryLayer layer : {mlArchitectural, mlPhysical, mlLogical}) {
        EXPECT_EQ(painter.LayerRoot(layer).ContextOffset, 20) << layer;
        EXPECT_EQ(painter.LayerRoot(layer).ContextHeight, h)
            << layer << ": every column stretched to the tallest";
    }
    // The stray block starts at 0x200000, past the end of the external block at 0x100000, so no
    // architectural range contains it.
    const TEmbMemoryNode_Paint& stray = map.Node(mlPhysical, 2);
    EXPECT_TRUE(stray.Unplaced);
    EXPECT_FALSE(map.Node(mlPhysical, 0).Unplaced);
    EXPECT_EQ(painter.CurrentLayer, mlLogical) << "the highest shown layer";

    const QImage picture = map.Picture();
    const int32_t w = map.Target.Width / 3;
    // Offsets count upwards from the bottom while image rows count downwards, hence the
    // subtraction from the full height h + 40. Half the block's height then leads to its middle
    // row.
    const int32_t y = h + 40 - stray.OwnOffset - stray.OwnHeight / 2;
    EXPECT_EQ(picture.pixelColor(w + 20, y), ColorToQColor(cErrorColor)) << "the stray block is light red";
    const TEmbMemoryNode_Paint& ram = map.Node(mlPhysical, 1);
    EXPECT_EQ(picture.pixelColor(w + 20, h + 40 - ram.OwnOffset - ram.OwnHeight / 2),
              ColorToQColor(cLayerColors[mlPhysical]));
    // The connector from the architecture's block to the device column: shaded, and none
    // into the stray block's rows beside the device column's left edge.
    EXPECT_NE(picture.pixelColor(w - 40, h + 40 - ram.ContextOffset - 2), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(w + 4, y), QColor(Qt::white)) << "no connector to a stray block";
}

// The architectural list is filled but not shown, so the device column moves to index 0 and has no
// context column to connect to.
TEST(MemoryMapPainter, OneLayerTakesTheWholeWidthWithoutConnectors) {
    TMap map;
    map.Layers[0] = {Memory("External", 1, "0x0", "0x10000")};
    map.Layers[1] = {Memory("A", 2, "0x0", "0x1000")};
    map.Make({mlPhysical}, {mlPhysical});
    EXPECT_EQ(map.Painter->ColumnOf(mlPhysical), 0);
    EXPECT_EQ(map.Painter->ContextLayerOf(mlPhysical), -1);
    const QImage picture = map.Picture();
    const TEmbMemoryNode_Paint& a = map.Node(mlPhysical, 0);
    const int32_t y = map.Painter->ContentHeight() + 40 - a.OwnOffset - a.OwnHeight / 2;
    // The rightmost 93 pixels belong to the address marks, so x = 600 - 93 - 2 = 505 must still
    // lie in the block.
    EXPECT_EQ(picture.pixelColor(map.Target.Width - 93 - 2, y), ColorToQColor(cLayerColors[mlPhysical]))
        << "the block runs to the address marks";
    EXPECT_EQ(picture.pixelColor(4, y), QColor(Qt::white));
}

TEST(MemoryMapPainter, HitTests) {
    TMap map;
    map.Layers[0] = {Memory("External", 1, "0x0", "0x100000")};
    map.Layers[1] = {Memory("RAM", 2, "0x0", "0x1000")};
    TEmbeddedMemoryPainter& painter = map.Make({mlArchitectural, mlPhysical}, {mlPhysical});
    const int32_t w = map.Target.Width / 2, h = painter.ContentHeight();
    const TEmbMemoryNode_Paint& ram = map.Node(mlPhysical, 0);
    // One row above the block's lower edge, which stays inside it however far the column is
    // stretched.
    const int32_t ramY = h + 40 - ram.OwnOffset - 1;
    const int32_t archY = h + 40 - map.Node(mlArchitectural, 0).OwnOffset - 1;
    const struct {
        const char* Case;
        int32_t X, Y, Result;
        TMemoryLayer Current;
        const char* Selected;
    } cases[] = {
        {"the device block", w + 20, ramY, 1, mlPhysical, "RAM"},
        {"the empty part of the device column", w + 20, 25, 2, mlPhysical, "RAM"},
        {"the architecture is neither editable nor current", 20, archY, 0, mlPhysical, "RAM"},
        {"between the columns", w - 50, ramY, 0, mlPhysical, "RAM"},
        {"below the column", w + 20, h + 30, 0, mlPhysical, "RAM"},
    };
    // The rows share one painter and depend on their order: the first click selects RAM, and the
    // later ones show that neither a miss nor the current column's empty part drops it.
    for (const auto& c : cases) {
        EXPECT_EQ(painter.HitTest(c.X, c.Y), c.Result) << c.Case;
        EXPECT_EQ(painter.CurrentLayer, c.Current) << c.Case;
        EXPECT_EQ(painter.SelectedMemory ? painter.SelectedMemory->Name() : QString(),
                  QLatin1String(c.Selected))
            << c.Case;
    }
    // A current layer that is not editable still takes clicks: its empty part keeps it.
    painter.CurrentLayer = mlArchitectural;
    EXPECT_EQ(painter.HitTest(20, archY), 1);
    EXPECT_EQ(painter.SelectedMemory->Name(), "External");
    // The same point kept the selection above, when the device layer was current. Now the click
    // changes the layer, so External is dropped.
    EXPECT_EQ(painter.HitTest(w + 20, 25), 2);
    EXPECT_EQ(painter.CurrentLayer, mlPhysical);
    EXPECT_FALSE(painter.SelectedMemory) << "another column's empty part clears the selection";
}

} // namespace
} // namespace atlasdesk
