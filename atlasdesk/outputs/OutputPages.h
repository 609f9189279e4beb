// The pages of a printing output: built by its generator into pictures with their page
// descriptions, printed on the output group's printer, copied to the clipboard, exported
// as SVG files with "sizes.ini", and previewed several outputs at once.
#pragma once

#include <vector>

#include <QPicture>
#include <QRect>

#include "atlasdesk/projects/OutputConfigurations.h"

class QPainter;

namespace atlasdesk {

class TEnhancedPrinter;

// One rendered page, copied from the generator: its drawing and its description.
class TGeneratedPage : public TConnective {
    ATLASDESK_MODEL_CLASS(TGeneratedPage, TConnective)
public:
    explicit TGeneratedPage(TOutputConfiguration* AConfiguration);
    TOutputConfiguration* Configuration; // the owner
    QPicture Metafile;
    TFixedRecord<16> PcbAreaA;
    TFixedRecord<16> PcbAreaB;
    // The page description in the generator's order.
    TPageLayoutEntry LayoutBlock;
    QString PageIdentifier;
    TRect PageRect{};
    // Begins with the printing width and height in mils, then in pixels.
    TPageOptionsRecord SizeBlock;
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
    TRect DrawingArea{};
    int64_t DocumentOrigin = 0;
    // The height coordinates are turned over with; set by whoever needs it.
    int32_t MirrorHeight = 0;

    int32_t PrintingWidthMils() const { return SizeBlock.GetInt32(0); }
    int32_t PrintingHeightMils() const { return SizeBlock.GetInt32(4); }
    int32_t PrintingWidthPixels() const { return SizeBlock.GetInt32(8); }
    int32_t PrintingHeightPixels() const { return SizeBlock.GetInt32(12); }
    QString GetContextMenuName() override { return QString(); }
};

// The printer as the page renderers see it: printable and physical sizes, margins and the
// system preferences, in the packed order they read.
TPageOptionsRecord DescribePrinter(const TEnhancedPrinter& Printer, bool VirtualPrinter);

// A page's picture stretched over Target, as a metafile is played into a rectangle.
void DrawPageStretched(QPainter& Painter, const QPicture& Picture, const QRect& Target);

// Several outputs previewed as one: their pages in the order of the list.
class TOutputConfig_BatchPrintPreview : public TOutputConfiguration {
    ATLASDESK_MODEL_CLASS(TOutputConfig_BatchPrintPreview, TOutputConfiguration)
public:
    TOutputConfig_BatchPrintPreview(TOutputGroup* AGroup, std::vector<TOutputConfiguration*> AOutputs);
    // Not owned.
    std::vector<TOutputConfiguration*> Outputs;

    int32_t PageCount() const override;
    TGeneratedPage* GetPage(int32_t Index) const override;
    void BuildPages() override;
};

} // namespace atlasdesk
