/*
 * Finds, for a schematic, PCB or bill-of-materials object, the generated page that shows it and
 * where on that page it lies. For sheets and boards, Create asks the editor for the document's
 * extent and hands it to Locate, which carries the object's rectangle through mils and the page
 * extent into the drawing area. The first page whose drawing area holds the rectangle's centre
 * wins, and its index, target and word rectangles are stored in the object. CreateForDocument and
 * CreateForPrintout settle only the page. When nothing matches, the object stays as Reset left it,
 * apart from Hidden.
 */
#include "atlasdesk/outputs/TocObjects.h"

#include <cmath>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/PcbPrintInterfaces.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

// The schematic editor of this installation counts mils: its units need no conversion.
int32_t EditorUnitsToMils(int32_t Units) {
    return Units;
}

// The PCB editor counts ten-thousandths of a mil.
int32_t PcbUnitsToMils(int32_t Units) {
    // Rounds to the nearest mil, halves away from zero: 25000 units are 2.5 mils and give 3, and
    // -25000 gives -3.
    return int32_t(std::lround(Units / 10000.0));
}

TPoint DocumentOriginOf(const TGeneratedPage& Page) {
    // Each half goes through uint32_t before it becomes signed, so negative coordinates survive
    // the packing: 0x00000002FFFFFFFF unpacks to X = -1 and Y = 2.
    return TPoint{int32_t(uint32_t(uint64_t(Page.DocumentOrigin) & 0xFFFFFFFFu)),
                  int32_t(uint32_t(uint64_t(Page.DocumentOrigin) >> 32))};
}

// The page shows the document of the identifier: the same text, or, for a generator that names
// its pages by file name alone, the identifier's file name.
bool PageShows(const TGeneratedPage& Page, const QString& Identifier) {
    if (Page.PageIdentifier == Identifier) return true;
    // A page identifier with a folder in it had its chance in the exact comparison above. Matching
    // it by file name as well would confuse sheets of the same name in different folders.
    if (Page.PageIdentifier.isEmpty() || Page.PageIdentifier.contains(u'/') ||
        Page.PageIdentifier.contains(u'\\'))
        return false;
    const QString path = Identifier.section(u'?', 0, 0);
    // A physical sheet is refused here because a bare file name cannot tell its instances apart.
    // "/p/Main.SchDoc" accepts a page named "Main.SchDoc", while "/p/Main.SchDoc?U1" does not.
    return !Identifier.contains(u'?') && path.section(u'/', -1) == Page.PageIdentifier;
}

} // namespace

QString SchPageIdentifier(TSourceDocument* Document) {
    if (!Document) return QString();
    QString id = Document->FullPath();
    if (Document->IsPhysical) id += u'?' + Document->PhysicalInstancePath;
    return id;
}

// A sheet may be spread over several pages with the same identifier, so the identifier alone does
// not settle the page; the centre test does. An object whose centre falls in none of the drawing
// areas is left unlocated.
void TSchTOCObject::Locate(const TRect& ObjectRect, bool AHidden, const QString& Word,
                           const TRect& WordRectangle, int32_t Zoom, const TPageList& Pages,
                           const QString& PageIdentifier, int32_t SheetWidth, int32_t SheetHeight) {
    Reset();
    Hidden = AHidden;
    const TRect s = MakeRect(0, SheetHeight, SheetWidth, 0);
    // The same extent as s, in mils. The two are equal as long as EditorUnitsToMils returns its
    // argument, but the mapping below relies on s being in the units of ObjectRect and on sm being
    // in those of the page.
    const TRect sm = MakeRect(0, EditorUnitsToMils(SheetHeight), EditorUnitsToMils(SheetWidth), 0);
    for (size_t i = 0; i < Pages.size(); ++i) {
        const TGeneratedPage* page = Pages[i];
        // Null entries are skipped but still counted, so PageIndex is a position in Pages as the
        // caller passed it.
        if (!page || !PageShows(*page, PageIdentifier)) continue;
        const TRect p = MakeRect(0, page->PageHeight, page->PageWidth, 0);
        const TRect a = page->DrawingArea;
        const TRect m = RectMirrorY(a, page->MirrorHeight);
        const TRect f = RectMapScaled(RectMapScaledSwapped(ObjectRect, s, sm), p, a);
        // Tested before mirroring, while f and the drawing area both still have Y up.
        if (!PointInYUpRect(RectCenter(f), a)) continue;
        // The object and the drawing area are mirrored about the same height, and the result is
        // then taken relative to the mirrored area's origin. The zoom expansion on the next line
        // therefore gets the area's size as a rectangle starting at 0, 0.
        TargetRect = RectOffsetByRectOrigin(RectMirrorY(f, page->MirrorHeight), m);
        TargetRect = RectExpandForZoom(TargetRect, Zoom, MakeRect(0, 0, m.Right - m.Left, m.Bottom - m.Top));
        SearchWord = Word;
        const TRect w = RectMapScaled(RectMapScaledSwapped(WordRectangle, s, sm), p, a);
        WordRect = RectOffsetByRectOrigin(RectMirrorY(w, page->MirrorHeight), m);
        PageIndex = int32_t(i);
        return;
    }
}

void TSchTOCObject::Create(const TRect& ObjectRect, bool AHidden, const QString& Word,
                           const TRect& WordRectangle, int32_t Zoom, const TPageList& Pages,
                           TSourceDocument* Document) {
    // Done before the first early return, so an object that is used again does not keep the page
    // of an earlier call.
    Reset();
    Hidden = AHidden;
    if (!Document) return;
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    const InterfacePtr<ISch_Document> sheet =
        server ? server->GetSchDocumentByPath(Document->FullPath()) : nullptr;
    if (!sheet) return;
    // The sheet's extent is its rectangle; an editor that cannot give it locates nothing.
    try {
        const sch::TCoordRect r = sheet->BoundingRectangle();
        // Y is up in the editor, so the height is Top minus Bottom.
        Locate(ObjectRect, AHidden, Word, WordRectangle, Zoom, Pages, SchPageIdentifier(Document),
               r.Right - r.Left, r.Top - r.Bottom);
    } catch (const Exception&) {
        // The exception may come after Locate has begun to fill the fields, so they are cleared
        // again and only the hidden flag is put back.
        Reset();
        Hidden = AHidden;
    }
}

void TSchTOCObject::CreateForDocument(const QString& PageIdentifier, bool AHidden, const TPageList& Pages) {
    Reset();
    Hidden = AHidden;
    for (size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i] && PageShows(*Pages[i], PageIdentifier)) {
            PageIndex = int32_t(i);
            return;
        }
}

void TSchTOCObject::CreateForDocument(TSourceDocument* Document, bool AHidden, const TPageList& Pages) {
    CreateForDocument(SchPageIdentifier(Document), AHidden, Pages);
}

// Works like the schematic version, with three differences: pages are matched by the printout
// number as text, the board need not start at 0, 0, so its own rectangle and the page's document
// origin take part, and MirrorHeight arrives in PCB units.
void TPCBTOCObject::Locate(const TRect& ObjectRect, bool AHidden, const QString& Word,
                           const TRect& WordRectangle, int32_t Zoom, const TPageList& Pages, int32_t Printout,
                           const TRect& BoardRect, bool Mirrored) {
    Reset();
    Hidden = AHidden;
    const QString id = QString::number(Printout);
    for (size_t i = 0; i < Pages.size(); ++i) {
        const TGeneratedPage* page = Pages[i];
        if (!page || page->PageIdentifier != id) continue;
        const TPoint origin = DocumentOriginOf(*page);
        // Undoes the order of EditorRect, which puts the bottom edge in the Top field.
        const TRect b = RectSwapTopBottom(BoardRect);
        const TRect d = RectOffsetByPoint(b, origin);
        const TRect e{PcbUnitsToMils(d.Left), PcbUnitsToMils(d.Top), PcbUnitsToMils(d.Right),
                      PcbUnitsToMils(d.Bottom)};
        const TRect p = MakeRect(0, page->PageHeight, page->PageWidth, 0);
        const TRect a = page->DrawingArea;
        double sx = 0, sy = 0;
        RectScaleFactors(p, a, sx, sy);
        // Brings MirrorHeight into drawing-area units before it is used. A value of 110000000 is
        // 11000 mils, and with sy = 0.1 it becomes h = 1100.
        const int32_t h = int32_t(std::lround(PcbUnitsToMils(page->MirrorHeight) * sy));
        const TRect g = RectMirrorY(a, h);
        // The rectangle gets the same origin offset as the board rectangle d; without it, the
        // mapping from d to e would start from the wrong place. The object and its word share this
        // path, so they stay aligned.
        const auto map = [&](const TRect& R) {
            return RectMapScaled(RectMapScaledSwapped(RectOffsetByPoint(R, origin), d, e), p, a);
        };
        const TRect c = map(ObjectRect);
        if (!PointInYUpRect(RectCenter(c), a)) continue;
        TargetRect = RectOffsetByRectOrigin(RectMirrorY(c, h), g);
        TargetRect = RectExpandForZoom(TargetRect, Zoom, MakeRect(0, 0, g.Right - g.Left, g.Bottom - g.Top));
        WordRect = RectOffsetByRectOrigin(RectMirrorY(map(WordRectangle), h), g);
        if (Mirrored) {
            // Reflected about the drawing area's middle.
            for (TRect* r : {&TargetRect, &WordRect}) {
                const int32_t left = r->Left;
                r->Left = g.Right + g.Left - left;
                r->Right = g.Right + g.Left - r->Right;
            }
        }
        SearchWord = Word;
        PageIndex = int32_t(i);
        return;
    }
}

void TPCBTOCObject::Create(const TRect& ObjectRect, bool AHidden, const QString& Word,
                           const TRect& WordRectangle, int32_t Zoom, const TPageList& Pages, int32_t Printout,
                           TSourceDocument* Document) {
    Reset();
    Hidden = AHidden;
    if (!Document) return;
    // The editor is not started just to locate an object. If it is not running, or does not know
    // the board, the object stays unlocated.
    const InterfacePtr<IPCB_ServerInterface> server = PcbEditorServer(false);
    const InterfacePtr<IPCB_Board> board = server ? server->GetPCBBoardByPath(Document->FullPath()) : nullptr;
    if (!board) return;
    const auto box = board->BoundingRectangle();
    bool mirrored = false;
    // The first page of the printout that has a configuration decides the flag, and the search
    // ends there whether the answer is true or false. With no such page the printout counts as
    // unmirrored.
    for (const TGeneratedPage* page : Pages)
        if (page && page->Configuration && page->PageIdentifier == QString::number(Printout)) {
            mirrored = PcbPrintoutMirrored(*page->Configuration, Printout);
            break;
        }
    Locate(ObjectRect, AHidden, Word, WordRectangle, Zoom, Pages, Printout,
           EditorRect(box.left, box.bottom, box.right, box.top), mirrored);
}

// Neither the board nor the editor is needed, so this also works when the document is not open.
void TPCBTOCObject::CreateForPrintout(int32_t Printout, bool AHidden, const TPageList& Pages) {
    Reset();
    Hidden = AHidden;
    const QString id = QString::number(Printout);
    for (size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i] && Pages[i]->PageIdentifier == id) {
            PageIndex = int32_t(i);
            return;
        }
}

// Both the sheet and the drawing area are taken with Y down here, so nothing is mirrored and the
// centre test is the plain one. No identifier is compared: a page of another output in Pages could
// match as well, so the caller chooses which pages to pass.
void TBomTOCObject::Create(const TRect& ObjectRect, bool AHidden, const QString& Word,
                           const TRect& WordRectangle, int32_t Zoom, const TPageList& Pages) {
    Reset();
    Hidden = AHidden;
    for (size_t i = 0; i < Pages.size(); ++i) {
        const TGeneratedPage* page = Pages[i];
        if (!page) continue;
        const TRect p = MakeRect(0, 0, page->PageWidth, page->PageHeight);
        const TRect a = page->DrawingArea;
        const TRect g = RectMapScaled(ObjectRect, p, a);
        if (!PointInRect(RectCenter(g), a)) continue;
        TargetRect = RectExpandForZoom(RectOffsetByRectOrigin(g, a), Zoom,
                                       MakeRect(0, 0, a.Right - a.Left, a.Bottom - a.Top));
        SearchWord = Word;
        WordRect = RectOffsetByRectOrigin(RectMapScaled(WordRectangle, p, a), a);
        PageIndex = int32_t(i);
        return;
    }
}

InterfacePtr<IPCB_ServerInterface> PcbEditorServer(bool Start) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerModule> module = client->GetServerModuleByName(QStringLiteral("PCB"));
    if (!module && Start) {
        bool started = false;
        // The module is looked up again only after the client reports a successful start. If that
        // fails, module stays null and so does the result.
        if (Succeeded(client->Raw_StartServer(QStringLiteral("PCB"), &started)) && started)
            module = client->GetServerModuleByName(QStringLiteral("PCB"));
    }
    InterfacePtr<IPCB_ServerInterface> server;
    if (module) Supports<IPCB_ServerInterface>(module.Get(), server);
    return server;
}

bool PcbPrintoutMirrored(TOutputConfiguration& Output, int32_t Printout) {
    InterfacePtr<IPcbPrint_OutputGenerator> print;
    if (!dynamic_cast<TOutputConfig_PCBPrint*>(&Output) || !Output.Generator ||
        !Supports<IPcbPrint_OutputGenerator>(Output.Generator.Get(), print))
        return false;
    int32_t count = 0;
    // Printout numbers count from 0: with two printouts, 0 and 1 are accepted and 2 gives false.
    if (Failed(print->Raw_GetState_PrintoutCount(&count)) || Printout < 0 || Printout >= count) return false;
    IInterface* item = nullptr;
    if (Failed(print->Raw_GetState_Printout(Printout, &item)) || !item) return false;
    // The getter hands out a raw reference. Adopt takes it over, so it is released on every way
    // out of the return below.
    const InterfacePtr<IInterface> held = InterfacePtr<IInterface>::Adopt(item);
    InterfacePtr<IPcbPrint_Printout> printout;
    bool mirrored = false;
    return Supports<IPcbPrint_Printout>(held.Get(), printout) &&
           Succeeded(printout->Raw_GetState_Mirror(&mirrored)) && mirrored;
}

} // namespace atlasdesk
