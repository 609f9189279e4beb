/*
 * Builds a PDF in memory and then adds the extras collected beside it. BeginDoc sets up a buffer
 * with a writer on it, NewPage starts pages that the caller paints through the one painter, and
 * bookmarks, scripts and hidden words are meanwhile only gathered in FDecoration. EndDocToMemory
 * closes painter and writer and hands the finished bytes to DecoratePdf together with that
 * collection; EndDoc also saves the result. BeginDoc has to come first, and again after each
 * ending.
 */
#include "atlasdesk/outputs/PdfDocument.h"

#include <algorithm>
#include <exception>

#include <QPageLayout>
#include <QPageSize>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"

namespace atlasdesk {

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so a 297 mm side becomes about 841.9 points.
constexpr double cPointsPerMM = 72.0 / 25.4;

} // namespace

QString ScriptStringLiteral(const QString& Text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        // "<" and "/" would let "</script" end a page that embeds the text.
        case '<':
            out += QLatin1String("\\x3C");
            break;
        case '>':
            out += QLatin1String("\\x3E");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029 || c.unicode() == 0x7F)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

TPdfDocument::TPdfDocument(const QString& ACreator)
    : FCreator(ACreator) {}

TPdfDocument::~TPdfDocument() {
    if (FPainter.isActive()) FPainter.end();
}

void TPdfDocument::BeginDoc() {
    if (FPainter.isActive()) FPainter.end();
    // The writer holds a pointer to the buffer, so it goes before the buffer is replaced; the
    // painter, which draws on the writer, was ended before both.
    FWriter.reset();
    FBuffer = std::make_unique<QBuffer>();
    FBuffer->open(QIODevice::WriteOnly);
    FWriter = std::make_unique<QPdfWriter>(FBuffer.get());
    FWriter->setResolution(cPdfResolution);
    FWriter->setCreator(FCreator);
    FWriter->setPageMargins(QMarginsF(0, 0, 0, 0));
    FDecoration = TPdfDecoration{};
    FDecoration.Creator = FCreator;
}

void TPdfDocument::NewPage(const QSizeF& SizeMM, bool Landscape) {
    if (!FWriter) throw Exception(QStringLiteral("The PDF document was not begun: ") + FileName);
    QSizeF size = SizeMM;
    if (size.width() <= 0 || size.height() <= 0) size = QSizeF(297, 210);
    // The size as given, in the orientation asked.
    const QSizeF portrait(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
    const QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter),
                             Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    FWriter->setPageLayout(layout);
    // Starting the painter opens the first page itself, so newPage is for the later ones. The
    // layout is set before either, so that the page gets it.
    if (FDecoration.Pages.empty()) {
        if (!FPainter.begin(FWriter.get()))
            throw Exception(QStringLiteral("The PDF document could not be started: ") + FileName);
    } else if (!FWriter->newPage()) {
        throw Exception(QStringLiteral("No new page could be started in the PDF document ") + FileName);
    }
    const QSizeF turned = Landscape ? portrait.transposed() : portrait;
    FDecoration.Pages.push_back(turned * cPointsPerMM);
}

QSizeF TPdfDocument::PageSize(int32_t Index) const {
    return FDecoration.PageSize(Index);
}

int32_t TPdfDocument::AddBookmark(int32_t Parent, const QString& Title, const TPdfAction& Action) {
    std::vector<TPdfDecoration::TBookmark>& bookmarks = FDecoration.Bookmarks;
    const int32_t index = int32_t(bookmarks.size());
    bookmarks.push_back(TPdfDecoration::TBookmark{Parent, Title, Action, {}});
    // A parent has to be added before its children; any other index, such as 5 when only 3
    // bookmarks exist, lands at the top level.
    if (Parent >= 0 && Parent < index)
        bookmarks[size_t(Parent)].Children.push_back(index);
    else
        FDecoration.TopBookmarks.push_back(index);
    return index;
}

void TPdfDocument::AddDocumentScript(const QString& Name, const QString& Parameters, const QString& Body) {
    // This form of arg replaces its three markers in one pass, so a "%1" inside Body stays as it
    // is.
    FDecoration.Scripts.push_back(
        TPdfDecoration::TScript{Name, QStringLiteral("function %1(%2) {\n%3\n}").arg(Name, Parameters, Body)});
}

void TPdfDocument::AddHiddenWord(int32_t Page, const QRectF& Rect, const QString& Word) {
    if (!Word.isEmpty())
        FDecoration.Words.push_back(TPdfDecoration::TWord{Page, Rect, StringToAnsi(Word), int32_t(Word.size())});
}

QByteArray TPdfDocument::EndDocToMemory() {
    if (!FWriter) throw Exception(QStringLiteral("The PDF document was not begun: ") + FileName);
    // A document without pages still gets its one page.
    if (FDecoration.Pages.empty()) NewPage(QSizeF(297, 210), true);
    FPainter.end();
    // Painter and writer are finished before the bytes are copied out. From here on NewPage or
    // another ending throws until BeginDoc, while page sizes and the bookmark count stay readable.
    FWriter.reset();
    const QByteArray plain = FBuffer->data();
    FBuffer.reset();
    return Decorate(plain);
}

void TPdfDocument::EndDoc() {
    // Stands outside the try, so a failure in Decorate keeps its own message and is not reported
    // as a write error.
    const QByteArray data = EndDocToMemory();
    try {
        SaveFileAtomically(FileName, data);
    } catch (const Exception& e) {
        throw Exception(
            QStringLiteral("The PDF file %1 could not be written: %2").arg(FileName, e.Message()));
    }
}

QByteArray TPdfDocument::Decorate(const QByteArray& Plain) const {
    try {
        return DecoratePdf(Plain, FDecoration);
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("The PDF document %1 could not be completed: %2")
                            .arg(FileName, QString::fromUtf8(e.what())));
    }
}
} // namespace atlasdesk
