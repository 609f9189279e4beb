/*
 * Draws generated pages into PDF documents and turns trees of locators into PDF bookmarks or an
 * HTML menu. Both PDF publishers share one drawing path: each page added records a
 * points-per-pixel factor, and the table of contents later places its targets with it, so pages
 * must be added before their table. The web publisher instead numbers its one-page files and
 * collects the menu text in memory, linking by the same numbers, until EndPublish saves it and
 * hands copies of the settings and the file list to the upload seam. The rectangle helpers at the
 * top keep no state.
 */
#include "atlasdesk/outputs/Publisher.h"

#include <cmath>
#include <cstdlib>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/PdfDocument.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/output/Rt_PDF.h"
#include <QDebug>

namespace atlasdesk {

// ---- rectangles

TRect RectOffsetByPoint(const TRect& R, const TPoint& P) {
    // P is subtracted, so the result is R as seen from P: (10, 20, 30, 40) with P at (10, 20)
    // gives (0, 0, 20, 20).
    return TRect{R.Left - P.X, R.Top - P.Y, R.Right - P.X, R.Bottom - P.Y};
}

TRect RectOffsetByRectOrigin(const TRect& R, const TRect& S) {
    return RectOffsetByPoint(R, TPoint{S.Left, S.Top});
}

TRect MakeRect(int32_t L, int32_t T, int32_t R, int32_t B) {
    return TRect{L, T, R, B};
}

TRect MakeRectYFlipped(int32_t L, int32_t T, int32_t R, int32_t B) {
    return TRect{L, B, R, T};
}

TRect RectSwapTopBottom(const TRect& R) {
    return TRect{R.Left, R.Bottom, R.Right, R.Top};
}

// Each edge keeps its name while its height is measured from the other end of H, which turns a
// Y-down rectangle into a Y-up one and back: with H = 100, Top 10 and Bottom 30 become Top 90 and
// Bottom 70.
TRect RectMirrorY(const TRect& R, int32_t H) {
    return TRect{R.Left, H - R.Top, R.Right, H - R.Bottom};
}

// Widths and heights are taken as doubles before subtracting, so far apart coordinates don't
// overflow int32_t. Height is Top minus Bottom in both rectangles; its sign cancels when A and B
// run the same way, and SY comes out negative when they don't.
void RectScaleFactors(const TRect& A, const TRect& B, double& SX, double& SY) {
    const double w = double(A.Right) - A.Left;
    const double h = double(A.Top) - A.Bottom;
    SX = w != 0 ? (double(B.Right) - B.Left) / w : 0;
    SY = h != 0 ? (double(B.Top) - B.Bottom) / h : 0;
}

// Coordinates are cut toward zero, not rounded: 7 * 0.5 gives 3 and -7 * 0.5 gives -3.
TRect RectScale(const TRect& R, double SX, double SY) {
    return TRect{int32_t(std::trunc(R.Left * SX)), int32_t(std::trunc(R.Top * SY)),
                 int32_t(std::trunc(R.Right * SX)), int32_t(std::trunc(R.Bottom * SY))};
}

// Only the sizes of A and B count, their origins are not applied: with A 100 wide and B 200 wide,
// an X of 10 becomes 20 wherever A and B lie. R therefore has to be relative to A's origin, and
// the result is relative to B's.
TRect RectMapScaled(const TRect& R, const TRect& A, const TRect& B) {
    double sx = 0, sy = 0;
    RectScaleFactors(A, B, sx, sy);
    return RectScale(R, sx, sy);
}

TRect RectMapScaledSwapped(const TRect& R, const TRect& A, const TRect& B) {
    return RectMapScaled(RectSwapTopBottom(R), A, B);
}

// Adding half the difference works for either direction of Y and avoids summing two large
// coordinates. An odd extent is cut toward Left and Top: 0 to 5 gives 2.
TPoint RectCenter(const TRect& R) {
    return TPoint{R.Left + (R.Right - R.Left) / 2, R.Top + (R.Bottom - R.Top) / 2};
}

// All four edges count as inside. Top must be the larger Y here; PointInRect is the counterpart
// for rectangles whose Top is the smaller one.
bool PointInYUpRect(const TPoint& P, const TRect& R) {
    return R.Left <= P.X && P.X <= R.Right && R.Bottom <= P.Y && P.Y <= R.Top;
}

bool PointInRect(const TPoint& P, const TRect& R) {
    return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

// The larger of the two opposite margins is used on both sides, so a target near one edge stops at
// Bound there and still grows on the other side. With T from 10 to 30, Bound from 0 to 100 and
// Zoom 50, the margins are 10 and 70, the growth is 35, and the result runs from 0 to 65.
TRect RectExpandForZoom(const TRect& T, int32_t Zoom, const TRect& Bound) {
    const double f = Zoom >= 100 ? 0.0 : Zoom <= 0 ? 1.0 : (100.0 - Zoom) / 100.0;
    // Halves to even, as the rounding of the publish settings' zoom always did.
    const auto round = [](double V) { return int32_t(std::nearbyint(V)); };
    const int32_t mv =
        round(f * std::max(std::abs(double(Bound.Bottom) - T.Bottom), std::abs(double(Bound.Top) - T.Top)));
    const int32_t mh =
        round(f * std::max(std::abs(double(Bound.Right) - T.Right), std::abs(double(Bound.Left) - T.Left)));
    TRect r;
    // The direction of T decides which way is outward and whether max or min does the clamping, so
    // Bound must run the same way as T. The vertical branch below does the same, its second half
    // serving Y-up rectangles.
    if (T.Left < T.Right) {
        r.Left = std::max(T.Left - mh, Bound.Left);
        r.Right = std::min(T.Right + mh, Bound.Right);
    } else {
        r.Left = std::min(T.Left + mh, Bound.Left);
        r.Right = std::max(T.Right - mh, Bound.Right);
    }
    if (T.Top < T.Bottom) {
        r.Top = std::max(T.Top - mv, Bound.Top);
        r.Bottom = std::min(T.Bottom + mv, Bound.Bottom);
    } else {
        r.Top = std::min(T.Top + mv, Bound.Top);
        r.Bottom = std::max(T.Bottom - mv, Bound.Bottom);
    }
    return r;
}

// ---- table of contents

TNode* TNodeList::Items(int32_t Index) const {
    // An index out of range gives null rather than failing; WriteNode relies on this when it asks
    // a leaf for its first child.
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : nullptr;
}

TNode::TNode(const QString& AName, TTOCObject* AData)
    : Name(AName)
    , Data(AData) {}

// Destroying a child runs this same destructor on its own children, and siblings go last to first.
// Data is left alone, so the locators need an owner elsewhere.
TNode::~TNode() {
    // Children first, the deepest before their parents.
    while (!FOwned.empty())
        FOwned.pop_back();
}

// No space is put before the bracket: "Top" with the qualifiers "A" and "B" reads "Top(A,B)".
QString TNode::Caption() const {
    if (Qualifiers.isEmpty()) return Name;
    return Name + u'(' + Qualifiers.join(u',') + u')';
}

// The raw pointer is taken first because Node is empty once it has been moved. FOwned holds the
// lifetime and FChildren the order that is read, so both must gain the same node. Node must not be
// null, and the pointer returned is valid only as long as this parent lives.
TNode* TNode::AddChild(std::unique_ptr<TNode> Node) {
    TNode* node = Node.get();
    node->SetParent(this);
    FOwned.push_back(std::move(Node));
    FChildren.Add(node);
    return node;
}

void ReportPublishFailure(const QString& Text) {
    TReleaseManager& release = ReleaseManager();
    if (release.ReleaseRunning) {
        release.AddMediumMessage(Text);
        release.SetMediumSuccessLevel(1);
        return;
    }
    ShowInfo(Text);
}

// Dots are replaced too, so "Rev 1.2/A" becomes "Rev 1_2_A", and an extension has to be appended
// afterwards, as TMultiPDFPublisher::BeginOutput does.
QString SanitizeFileName(const QString& Name) {
    QString out = Name;
    for (QChar& c : out)
        if (QStringLiteral("\"*./:<>?|").contains(c)) c = u'_';
    return out;
}

// toHtmlEscaped leaves the apostrophe alone, so it is replaced here, and only afterwards: done
// first, the ampersand of its entity would itself be escaped.
QString HtmlText(const QString& Text) {
    return Text.toHtmlEscaped().replace(u'\'', QLatin1String("&#39;"));
}

// The fixed name is used when there is no client, when asking it throws an Exception and when its
// answer is empty, so documents can be made without a running client.
QString PublisherCreatorName() {
    if (const InterfacePtr<IClient> client = Client()) {
        try {
            const QString name = client->GetProductName();
            if (!name.isEmpty()) return name;
        } catch (const Exception&) {}
    }
    return QStringLiteral("Rackmere");
}

// The method and the class of the settings must agree; a mismatch fails the cast and ends in null,
// which callers have to check for. The publisher keeps a reference to Settings, so Settings must
// outlive it.
std::unique_ptr<TPublisher> CreatePublisher(TPublishSettings& Settings) {
    switch (Settings.PublishMethod) {
    case ePublishMethod_OneFile:
        if (auto* pdf = dynamic_cast<TPublishPDFSettings*>(&Settings))
            return std::make_unique<TPDFPublisher>(*pdf);
        break;
    case ePublishMethod_FilePerOutput:
        if (auto* pdf = dynamic_cast<TPublishPDFSettings*>(&Settings))
            return std::make_unique<TMultiPDFPublisher>(*pdf);
        break;
    case ePublishMethod_Web:
        if (auto* web = dynamic_cast<TPublishWebSettings*>(&Settings))
            return std::make_unique<TWebPublisher>(*web);
        break;
    default:
        break;
    }
    return nullptr;
}

// ---- pages drawn into PDF documents

namespace {

// Width and height of the page's picture in its own pixels.
QSize PictureSize(const TGeneratedPage& Page) {
    // An empty picture falls back to the page's size, raised to at least 1 by 1, because
    // DrawPageInto divides by both sides.
    const QRect box = Page.Metafile.boundingRect();
    if (box.width() > 0 && box.height() > 0) return box.size();
    return QSize(std::max(Page.PageWidth, 1), std::max(Page.PageHeight, 1));
}

// The page's physical size: its printing size, else its pixels at the screen's density.
QSizeF PageMillimetres(const TGeneratedPage& Page) {
    // One mil is 0.0254 mm, so 11000 mils give 279.4 mm. Both sides must be known, otherwise
    // pixels at 96 to the inch are used: 960 pixels give 254 mm.
    if (Page.PrintingWidthMils() > 0 && Page.PrintingHeightMils() > 0)
        return QSizeF(Page.PrintingWidthMils() * 0.0254, Page.PrintingHeightMils() * 0.0254);
    const QSize pixels = PictureSize(Page);
    return QSizeF(pixels.width() * 25.4 / 96, pixels.height() * 25.4 / 96);
}

// Draws the page as the next page of the document; the factor from picture pixels to points.
double DrawPageInto(TPdfDocument& Document, const TGeneratedPage& Page) {
    // NewPage has to come first, since PageSize is then read from the page just appended, the last
    // one. A square page counts as landscape.
    const QSizeF mm = PageMillimetres(Page);
    Document.NewPage(mm, mm.width() >= mm.height());
    const QSize pixels = PictureSize(Page);
    const QSizeF points = Document.PageSize(Document.PageCount() - 1);
    // Device pixels per point. At a resolution of 600 this is about 8.33, so a picture of 1224 by
    // 1584 on a page of 612 by 792 points is drawn at about 4.17 device pixels per picture pixel.
    // The smaller of the two ratios keeps the proportions and fits the whole picture, placed from
    // the top left.
    const double device = Document.Resolution() / 72.0;
    const double s =
        std::min(points.width() * device / pixels.width(), points.height() * device / pixels.height());
    DrawPageStretched(
        Document.Canvas(), Page.Metafile,
        QRect(0, 0, int(std::lround(pixels.width() * s)), int(std::lround(pixels.height() * s))));
    // The factor leaves the device resolution out, because bookmark targets are given in points:
    // 0.5 in the example above. It must use the same smaller ratio as the drawing, or targets
    // would drift from the picture.
    return std::min(points.width() / pixels.width(), points.height() / pixels.height());
}

// Bodies only; StartDocument supplies the names and parameters. The first word is selected before
// the search, so it stays selected when nothing matches. The comparison is exact in case, and the
// true argument strips punctuation from the page's word first.
const char* const cFindWordScript = "  var n = this.getPageNumWords(pageIndex);\n"
                                    "  if (n > 0) this.selectPageNthWord(pageIndex, 0, false);\n"
                                    "  for (var i = 0; i < n; i++) {\n"
                                    "    if (this.getPageNthWord(pageIndex, i, true) == wordToFind) {\n"
                                    "      this.selectPageNthWord(pageIndex, i, false);\n"
                                    "      return;\n"
                                    "    }\n"
                                    "  }";

// The word's corners are brought into rotated page space and reduced to minimum and maximum, so
// their order in the quad doesn't matter. Words that don't touch the rectangle are skipped; among
// the rest the smallest sum of edge distances wins, the earlier word on a tie. For left 10, right
// 50, bottom 20, top 30, a word from 12 to 48 of the same height scores 2 + 2 = 4. Y grows upward
// here, so top must exceed bottom.
const char* const cHighlightRectScript =
    "  var n = this.getPageNumWords(pageIndex);\n"
    "  if (n > 0) this.selectPageNthWord(pageIndex, 0, false);\n"
    "  var m = (new Matrix2D).fromRotated(this, pageIndex).invert();\n"
    "  var best = -1, bestDistance = 0;\n"
    "  for (var i = 0; i < n; i++) {\n"
    "    var q = m.transform(this.getPageNthWordQuads(pageIndex, i))[0];\n"
    "    var l = Math.min(q[0], q[2], q[4], q[6]), r = Math.max(q[0], q[2], q[4], q[6]);\n"
    "    var b = Math.min(q[1], q[3], q[5], q[7]), t = Math.max(q[1], q[3], q[5], q[7]);\n"
    "    if (r < left || l > right || t < bottom || b > top) continue;\n"
    "    var d = Math.abs(l - left) + Math.abs(r - right) + Math.abs(t - top) + Math.abs(b - bottom);\n"
    "    if (best < 0 || d < bestDistance) { best = i; bestDistance = d; }\n"
    "  }\n"
    "  if (best >= 0) this.selectPageNthWord(pageIndex, best, false);";

} // namespace

TPDFPublisher::TPDFPublisher(TPublishPDFSettings& ASettings)
    : TPublisher(ASettings)
    , Document(std::make_unique<TPdfDocument>(PublisherCreatorName())) {
    Document->FileName = ASettings.OutputFilePath;
}

// Defined here because the header only declares TPdfDocument, and destroying the unique_ptr needs
// the complete class.
TPDFPublisher::~TPDFPublisher() = default;

// The cast holds because the constructor accepts nothing but TPublishPDFSettings.
TPublishPDFSettings& TPDFPublisher::PDFSettings() const {
    return static_cast<TPublishPDFSettings&>(Settings);
}

QString TPDFPublisher::GetOutputFileName(int32_t Index) const {
    return Index == 0 ? PDFSettings().OutputFilePath : QString();
}

// Page numbers and factors start again with every document, which for TMultiPDFPublisher means
// with every output. Both scripts are added after each BeginDoc, since the bookmarks call
// _FindWord within their own file.
void TPDFPublisher::StartDocument() {
    PageCount = 0;
    PageScales.clear();
    Document->BeginDoc();
    Document->AddDocumentScript(QStringLiteral("_FindWord"), QStringLiteral("pageIndex, wordToFind"),
                                QLatin1String(cFindWordScript));
    Document->AddDocumentScript(QStringLiteral("_HighlightRect"),
                                QStringLiteral("pageIndex, left, top, right, bottom"),
                                QLatin1String(cHighlightRectScript));
}

// A platform Exception is logged and turned into false, so the caller has to look at the result
// before adding pages. The path is read again here in case the settings changed after
// construction.
bool TPDFPublisher::BeginPublish() {
    try {
        Document->FileName = PDFSettings().OutputFilePath;
        StartDocument();
        return true;
    } catch (const Exception& e) {
        qWarning().noquote() << QStringLiteral("PDF publishing could not begin: ") + e.Message();
        return false;
    }
}

void TPDFPublisher::EndPublish() {
    // Nothing made a page (the outputs failed, or had nothing to print): no empty file is
    // left where the user looks for the publication.
    if (PageCount == 0) {
        const QString text = QStringLiteral("Nothing was published to %1: no output gave a page.")
                                 .arg(PDFSettings().OutputFilePath);
        ReleaseManager().LogOutputerMessage(text);
        AddWorkspaceMessage(QStringLiteral("[Warning]"), text, QStringLiteral("Output Generator"), QString());
        return;
    }
    Document->EndDoc();
}

namespace {

// The desktop's viewer opens the file, or the user is told why not.
void OpenPublishedPdf(const QString& File) {
    // A missing file is passed over without a message; EndPublish has already reported a
    // publication that got no page.
    if (!QFileInfo::exists(File)) return;
    if (OpenPDFFile(File, 1)) return;
    ShowWarning(QStringLiteral("%1 was written, but no PDF viewer could be started for it: %2.")
                    .arg(File, NoPDFViewerAdvice()));
}

} // namespace

void TPDFPublisher::OpenOutputFiles() {
    OpenPublishedPdf(PDFSettings().OutputFilePath);
}

// Null entries take no page number, so the pages after them move up.
void TPDFPublisher::AddPages(const std::vector<TGeneratedPage*>& Pages) {
    for (const TGeneratedPage* page : Pages)
        if (page) AddPage(*page);
}

// PageScales[i] belongs to page i, and PageCount is raised last because it is the index of the
// page being drawn.
void TPDFPublisher::AddPage(const TGeneratedPage& Page) {
    PageScales.resize(size_t(PageCount) + 1);
    PageScales[size_t(PageCount)] = DrawPageInto(*Document, Page);
    ++PageCount;
}

// Takes picture pixels and gives whole points, cut toward zero, with negatives raised to 0: at a
// factor of 0.75, 101 becomes 75. The test for an empty rectangle comes after scaling, so one that
// shrinks to all zeros also stands for the whole page. An unknown page gives an empty rectangle.
TRect TPDFPublisher::ToPageRect(const TRect& Rect, int32_t PageIndex) const {
    if (PageIndex < 0 || PageIndex >= PageCount) return TRect{};
    const double s = PageScales[size_t(PageIndex)];
    const auto map = [s](int32_t V) { return std::max(int32_t(std::trunc(V * s)), 0); };
    TRect r{map(Rect.Left), map(Rect.Top), map(Rect.Right), map(Rect.Bottom)};
    if (r == TRect{}) {
        const QSizeF size = Document->PageSize(PageIndex);
        r = TRect{0, 0, int32_t(size.width()), int32_t(size.height())};
    }
    return r;
}

// Locators count pages within their own output, and the offset makes them document pages:
// FirstPageIndex 5 and PageIndex 2 lead to page 7. Root gets no bookmark itself; -1 makes its
// children the top level.
void TPDFPublisher::AddTableOfContents(TNode& Root, int32_t FirstPageIndex) {
    TocPageOffset = FirstPageIndex;
    AddNodes(Root, -1);
}

void TPDFPublisher::AddNodes(const TNode& Parent, int32_t ParentBookmark) {
    // Words placed among this parent's children, compared without case.
    QStringList placed;
    const TNodeList& children = Parent.Children();
    for (int32_t i = 0; i < children.Count(); ++i) {
        const TNode& child = *children.Items(i);
        TPdfAction action;
        const TTOCObject* locator = child.Data;
        const int32_t page = locator ? locator->PageIndex + TocPageOffset : -1;
        // A locator pointing past the pages added gets no destination nor word.
        const bool onPage = locator && page >= 0 && page < PageCount;
        if (onPage) {
            const TRect target = ToPageRect(locator->TargetRect, page);
            action.Page = page;
            action.Rect = QRectF(QPointF(target.Left, target.Top), QPointF(target.Right, target.Bottom));
            // The page number is filled in before the word, so a percent sign followed by a digit
            // inside the word is not taken for a placeholder. ScriptStringLiteral makes the word a
            // literal of the script.
            if (!locator->SearchWord.isEmpty())
                action.Script = QStringLiteral("_FindWord(%1, %2);")
                                    .arg(page)
                                    .arg(ScriptStringLiteral(locator->SearchWord));
        }
        // The bookmark must exist before the recursion, as its number is the parent for the
        // child's own children. An entry without a valid page is still added, so its subtree keeps
        // its place.
        const int32_t bookmark = Document->AddBookmark(ParentBookmark, child.Caption(), action);
        AddNodes(child, bookmark);
        // The list is local to this call: "R1" and "r1" under one parent give a single hidden
        // word, while the same word under another parent is placed again.
        if (onPage && !locator->SearchWord.isEmpty() &&
            !placed.contains(locator->SearchWord, Qt::CaseInsensitive)) {
            placed << locator->SearchWord;
            TRect w = ToPageRect(locator->WordRect, page);
            // Cutting to whole points can flatten a thin word: at a factor of 0.5, 40 to 41
            // becomes 20 to 20. One point is added so that the rectangle keeps some height.
            if (w.Bottom == w.Top) ++w.Bottom;
            Document->AddHiddenWord(page, QRectF(QPointF(w.Left, w.Top), QPointF(w.Right, w.Bottom)),
                                    locator->SearchWord);
        }
    }
}

// Here OutputFilePath names a folder, not a file, and each output gets a document of its own.
// Pages are counted from 0 in it, so the first page index given to AddTableOfContents must be
// relative to this output's file.
void TMultiPDFPublisher::BeginOutput(const QString& Name) {
    OutputFolder = PDFSettings().OutputFilePath;
    OutputFolder.replace(u'\\', u'/');
    if (!OutputFolder.isEmpty() && !OutputFolder.endsWith(u'/')) OutputFolder += u'/';
    // A backslash kept in the name makes a subfolder.
    QString name = SanitizeFileName(Name);
    // This must follow SanitizeFileName, which would turn the new slashes into "_". The name
    // "Boards\Top.v2" ends up as "Boards/Top_v2.PDF".
    name.replace(u'\\', u'/');
    const QString file = OutputFolder + name + QStringLiteral(".PDF");
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw Exception(QStringLiteral("The folder of %1 could not be made").arg(file));
    Document->FileName = file;
    StartDocument();
}

// The file is listed only after EndDoc has returned, so one that failed with an exception is
// neither counted nor opened.
void TMultiPDFPublisher::EndOutput() {
    Document->EndDoc();
    OutputFiles << Document->FileName;
}

void TMultiPDFPublisher::OpenOutputFiles() {
    for (const QString& file : OutputFiles)
        OpenPublishedPdf(file);
}

// ---- the web site

namespace {

// As a local static the seam is made on first use, so it can be installed even while other statics
// are being initialised. The reference lets SetWebUploadSeam replace it in place.
TWebUploadSeam& UploadSeam() {
    static TWebUploadSeam seam;
    return seam;
}

// Without an upload layer: the staged site is left where it is and the user is told.
void StopAfterStaging(TWebUpload Upload) {
    ReportPublishFailure(
        QStringLiteral("The web site was staged in %1 but not uploaded: this installation has "
                       "no upload of web sites.")
            .arg(QDir::toNativeSeparators(Upload.StagingFolder)));
}

// Taken from the template folder into each site's upload list. A picture or script named in the
// menu's markup, or returned by IconOf, has to be listed here to travel with the site.
const char* const cTemplateFiles[] = {"simpletreemenu.js", "simpletree.css", "closed.gif", "open.gif",
                                      "list.gif",          "BOMDOC.gif",     "SCHDOC.gif", "PCBDOC.gif",
                                      "Folder.gif",        "header_logo.gif"};

QString IconOf(const TTOCObject* Locator) {
    switch (Locator ? Locator->Kind() : eTOC_Plain) {
    case eTOC_Bom:
        return QStringLiteral("BOMDOC.gif");
    case eTOC_PCB:
        return QStringLiteral("PCBDOC.gif");
    case eTOC_Sch:
        return QStringLiteral("SCHDOC.gif");
    default:
        return QStringLiteral("Folder.gif");
    }
}

// Accepts null, so a leaf's missing first child counts as not listed and no empty inner list is
// opened for it.
bool Listed(const TNode* Node) {
    return Node && Node->Data && !Node->Data->Hidden;
}

} // namespace

// Handing the returned seam back later restores it; an empty one brings back StopAfterStaging.
TWebUploadSeam SetWebUploadSeam(TWebUploadSeam Seam) {
    TWebUploadSeam previous = std::move(UploadSeam());
    UploadSeam() = std::move(Seam);
    return previous;
}

TWebPublisher::TWebPublisher(TPublishWebSettings& ASettings)
    : TPublisher(ASettings) {}

TWebPublisher::~TWebPublisher() = default;

TPublishWebSettings& TWebPublisher::WebSettings() const {
    return static_cast<TPublishWebSettings&>(Settings);
}

void TWebPublisher::WriteLine(const QString& Line) {
    FToc += Line + u'\n';
}

// A staging folder that can't be made raises an exception instead of giving false, unlike
// TPDFPublisher::BeginPublish. The lists and the menu text are reset, so the same publisher can
// publish again.
bool TWebPublisher::BeginPublish() {
    PageCount = 0;
    TemplateFolder = SpecialFolder_VarnoxSystem();
    TemplateFolder.replace(u'\\', u'/');
    if (!TemplateFolder.endsWith(u'/')) TemplateFolder += u'/';
    TemplateFolder += QStringLiteral("WebPublish/");
    QString base = SpecialFolder_VarnoxApplicationData();
    base.replace(u'\\', u'/');
    if (!base.endsWith(u'/')) base += u'/';
    StagingFolder = base + QStringLiteral("WebPublish/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(StagingFolder))
        throw Exception(QStringLiteral("The staging folder %1 could not be made").arg(StagingFolder));
    FToc.clear();
    FTocOpen = true;
    WriteLine(QStringLiteral("<html><body>"));
    WriteLine(QStringLiteral("<script type=\"text/javascript\" src=\"simpletreemenu.js\" ></script>"));
    WriteLine(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"simpletree.css\" />"));
    WriteLine(QStringLiteral(
        "<ul id=\"treemenu1\" class=\"treeview\" style=\"padding-left: 0px;margin-left:0px;\">"));
    // TOC.html is written when the site is finished; it is listed now, in its place.
    SaveFileAtomically(StagingFolder + QStringLiteral("/TOC.html"), FToc.toUtf8());
    UploadFiles.clear();
    UploadFiles << TemplateFolder + QStringLiteral("index.html")
                << TemplateFolder + QStringLiteral("banner.html")
                << StagingFolder + QStringLiteral("/TOC.html");
    for (const char* name : cTemplateFiles)
        UploadFiles << TemplateFolder + QLatin1String(name);
    return true;
}

void TWebPublisher::AddPages(const std::vector<TGeneratedPage*>& Pages) {
    for (const TGeneratedPage* page : Pages)
        if (page) AddPage(*page);
}

// The file name is the page's running number from 0, so the fourth page is "3.pdf"; WriteNode
// builds its links from the same number. The factor DrawPageInto returns is not needed, because
// the menu links to whole files and not to areas.
void TWebPublisher::AddPage(const TGeneratedPage& Page) {
    TPdfDocument document(PublisherCreatorName());
    document.FileName = StagingFolder + u'/' + QString::number(PageCount) + QStringLiteral(".pdf");
    document.BeginDoc();
    DrawPageInto(document, Page);
    document.EndDoc();
    UploadFiles << document.FileName;
    ++PageCount;
}

void TWebPublisher::AddTableOfContents(TNode& Root, int32_t FirstPageIndex) {
    WriteTree(Root, FirstPageIndex, QString());
}

// Each entry links to the file listed last, whatever its page, so this must be called straight
// after the AddFile or AddPage it belongs to. With an empty list the link name is empty and
// WriteNode falls back to numbered pages.
void TWebPublisher::AddLinkedTableOfContents(TNode& Root, int32_t FirstPageIndex) {
    WriteTree(Root, FirstPageIndex,
              UploadFiles.isEmpty() ? QString() : QFileInfo(UploadFiles.last()).fileName());
}

// The counter is shared by reference through the whole recursion and starts again for each tree,
// so the first entry of every tree gets the unpadded style.
void TWebPublisher::WriteTree(const TNode& Root, int32_t First, const QString& LinkFile) {
    int32_t counter = 0;
    WriteNode(Root, First, LinkFile, 0, counter);
}

// A node without a locator, or a hidden one, writes nothing itself, but its children are still
// visited at the same depth. That lets a bare root serve purely as a container.
void TWebPublisher::WriteNode(const TNode& Node, int32_t First, const QString& LinkFile, int32_t Depth,
                              int32_t& Counter) {
    const bool listed = Listed(&Node);
    const bool listedChildren = listed && Listed(Node.Children().Items(0));
    const QString indent(size_t(Depth) * 2, u' ');
    if (listed) {
        WriteLine(indent + (Counter == 0 ? QStringLiteral("<li style=\"padding-left: 0px\">")
                                         : QStringLiteral("<li>")));
        WriteLine(indent + (listedChildren ? QStringLiteral("<img src=\"closed.gif\"/>")
                                           : QStringLiteral("<img src=\"list.gif\"/>")));
        WriteLine(indent + QStringLiteral("<img src=\"%1\">").arg(IconOf(Node.Data)));
        // With First 4 and PageIndex 2 the link is "6.pdf", the file AddPage wrote for the seventh
        // page.
        const QString target = LinkFile.isEmpty()
                                   ? QString::number(First + Node.Data->PageIndex) + QStringLiteral(".pdf")
                                   : LinkFile;
        const QString caption = Node.Caption().isEmpty() ? QStringLiteral("Untitled") : Node.Caption();
        // Both values go in through one arg call, which replaces them in a single pass, so a "%2"
        // inside a file name stays as it is. They are escaped because one lands in an attribute
        // and the other in element text.
        WriteLine(indent + QStringLiteral("<a href=\"%1\" target=\"documentview\">%2</a>")
                               .arg(HtmlText(target), HtmlText(caption)));
        ++Counter;
    }
    if (listedChildren) WriteLine(indent + QStringLiteral("<ul>"));
    for (int32_t i = 0; i < Node.Children().Count(); ++i)
        WriteNode(*Node.Children().Items(i), First, LinkFile, listed ? Depth + 1 : Depth, Counter);
    if (listedChildren) WriteLine(indent + QStringLiteral("</ul>"));
    if (listed) WriteLine(indent + QStringLiteral("</li>"));
}

// Without an open menu this does nothing, so a second call, or one without BeginPublish, uploads
// nothing.
void TWebPublisher::EndPublish() {
    if (!FTocOpen) return;
    WriteLine(QStringLiteral("</ul>"));
    WriteLine(QStringLiteral("<script type=\"text/javascript\">"));
    WriteLine(QStringLiteral("ddtreemenu.createTree(\"treemenu1\", true, 4);"));
    WriteLine(QStringLiteral("</script>"));
    WriteLine(QStringLiteral("</body></html>"));
    // Replaces the unfinished menu saved by BeginPublish under the same path, which is already in
    // UploadFiles.
    SaveFileAtomically(StagingFolder + QStringLiteral("/TOC.html"), FToc.toUtf8());
    // Cleared before the hand-over, so if the seam throws, another EndPublish doesn't start the
    // upload twice.
    FTocOpen = false;
    // The upload owns a copy of the settings and the list, and the staging folder after it.
    TWebUpload upload;
    auto copy = WebSettings().Clone();
    WebSettings().CopyEffectiveTo(*copy);
    // Ownership passes from the base pointer to the web one; the cast relies on Clone giving the
    // class it was called on.
    upload.Settings.reset(static_cast<TPublishWebSettings*>(copy.release()));
    upload.Files = UploadFiles;
    upload.StagingFolder = StagingFolder;
    if (UploadSeam())
        UploadSeam()(std::move(upload));
    else
        StopAfterStaging(std::move(upload));
}

} // namespace atlasdesk
