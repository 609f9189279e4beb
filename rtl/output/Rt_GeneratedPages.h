// What a page generator hands the output machinery beside each page it drew: the page's
// description (its text, the printer's printable area it was drawn for), and the layout of
// pages that each make one printout of one tile.
#pragma once

#include <QString>

#include "rtl/idl/OutputInterfacesDefaults.h"
#include "rtl/util/Rt_Util.h"

class TGeneratedPageDescription : public TNonRefCountedInterfacedObject<IGeneratedPageDefault> {
public:
    // A page of Width by Height printer pixels, drawn for the printer described.
    TGeneratedPageDescription(const QString& AText, const TPageOptionsRecord& APrinter, int32_t AWidth,
                              int32_t AHeight);
    void GetPageText(QString& Value) override { Value = Text; }
    void GetPageOptions(TPageOptionsRecord& Value) override { Value = Description; }
    void GetPageLayout(TPageLayoutEntry& Value) override { Value = TPageLayoutEntry(); }
    void GetPageRect(TRect& Value) override { Value = TRect{0, 0, Width, Height}; }
    void GetExtentX(int32_t& Value) override { Value = Width; }
    void GetExtentY(int32_t& Value) override { Value = Height; }
    void GetTileRect(TRect& Value) override { Value = TRect{0, 0, Width, Height}; }
    void GetPageValue(int64_t& Value) override { Value = 0; }

    QString Text;
    TPageOptionsRecord Description;
    int32_t Width, Height;
};

// Count pages (at most cMaxLayoutDocuments), each one printout of one tile at scale 1.
void LayOutOnePrintoutPerPage(TPageLayoutRecord& Layout, int32_t Count);
