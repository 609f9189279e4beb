// Table-of-contents locators: for one design object (a sheet, a component, a pin, a net, a
// printout, a bill-of-materials line) the generated page that shows it, the area on that
// page to zoom to and where its search word is drawn.
//
// Pages tell the locators their identifier (a sheet's full path, with "?" and the physical
// instance path for a physical sheet; a PCB printout's number), their extent in document
// units (PageWidth, PageHeight), their drawing area in page-image units (Y up), the
// document origin (X in the low, Y in the high 32 bits) and MirrorHeight. Object
// rectangles come as the editors hand them: Left, Bottom, Right, Top, Y up, in the
// editor's units: mils for the schematic editor, ten-thousandths of a mil for the PCB
// editor.
#pragma once

#include <vector>

#include <QString>

#include "atlasdesk/outputs/Publisher.h"
#include "platform/Interfaces.h"

class IPCB_ServerInterface;

namespace atlasdesk {

class TGeneratedPage;
class TOutputConfiguration;
class TBomSheet;
class TSourceDocument;

using TPageList = std::vector<TGeneratedPage*>;

// The editors' rectangle (Left, Bottom, Right, Top) in the locators' form.
inline TRect EditorRect(int32_t Left, int32_t Bottom, int32_t Right, int32_t Top) {
    return TRect{Left, Bottom, Right, Top};
}

// A sheet's page identifier: its full path, then "?" and the physical instance path for a
// physical document.
QString SchPageIdentifier(TSourceDocument* Document);

class TSchTOCObject : public TTOCObject {
public:
    TTOCKind Kind() const override { return eTOC_Sch; }
    // The first page of the sheet's identifier whose drawing area holds the object's centre.
    // SheetWidth and SheetHeight are the sheet's size in the editor's units.
    void Locate(const TRect& ObjectRect, bool AHidden, const QString& Word, const TRect& WordRectangle,
                int32_t Zoom, const TPageList& Pages, const QString& PageIdentifier, int32_t SheetWidth,
                int32_t SheetHeight);
    // The same for a document of the project: its identifier and its sheet from the
    // schematic editor; nothing is located without either.
    void Create(const TRect& ObjectRect, bool AHidden, const QString& Word, const TRect& WordRectangle,
                int32_t Zoom, const TPageList& Pages, TSourceDocument* Document);
    // Only the first page of the identifier; TargetRect stays zero.
    void CreateForDocument(const QString& PageIdentifier, bool AHidden, const TPageList& Pages);
    void CreateForDocument(TSourceDocument* Document, bool AHidden, const TPageList& Pages);
};

class TPCBTOCObject : public TTOCObject {
public:
    TTOCKind Kind() const override { return eTOC_PCB; }
    // BoardRect as the editor reports it; Mirrored from the printout.
    void Locate(const TRect& ObjectRect, bool AHidden, const QString& Word, const TRect& WordRectangle,
                int32_t Zoom, const TPageList& Pages, int32_t Printout, const TRect& BoardRect,
                bool Mirrored);
    // The board of the document from the PCB editor (nothing without one) and the mirror
    // flag of the printout of the page's PCB print output.
    void Create(const TRect& ObjectRect, bool AHidden, const QString& Word, const TRect& WordRectangle,
                int32_t Zoom, const TPageList& Pages, int32_t Printout, TSourceDocument* Document);
    void CreateForPrintout(int32_t Printout, bool AHidden, const TPageList& Pages);
};

class TBomTOCObject : public TTOCObject {
public:
    TTOCKind Kind() const override { return eTOC_Bom; }
    // Rectangles in the sheet's units, Y down; every page is searched.
    void Create(const TRect& ObjectRect, bool AHidden, const QString& Word, const TRect& WordRectangle,
                int32_t Zoom, const TPageList& Pages);
};

// The PCB editor's server module; with Start, started by name when it does not run yet.
// Nil when there is none.
InterfacePtr<IPCB_ServerInterface> PcbEditorServer(bool Start);

// Whether a PCB print's printout is mirrored (the printout's second operation); false
// outside its printouts or without a print generator.
bool PcbPrintoutMirrored(TOutputConfiguration& Output, int32_t Printout);

} // namespace atlasdesk
