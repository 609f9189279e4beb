// A PDF document as the publishers write it: pages drawn with QPdfWriter into memory, then,
// before the file is moved into place, the outline (bookmarks with go-to actions and a
// chained script action), the document-level scripts and the invisible search words
// (Courier, text rendering mode 3, horizontally scaled to their rectangle) added to it as
// an update appended to the writer's file, which is not written again (PdfDecoration.h).
//
// Coordinates handed in are PDF points with the origin at the page's top left corner (the
// publishers' page units); they are turned over to the file's bottom-left origin here.
#pragma once

#include <memory>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "atlasdesk/outputs/PdfDecoration.h"

namespace atlasdesk {

class TPdfDocument {
public:
    explicit TPdfDocument(const QString& ACreator);
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    QString FileName;

    // A new document: pages, bookmarks, scripts and words of an earlier one are gone.
    void BeginDoc();
    // A new page of that physical size (millimetres), turned as asked; its painter's device
    // is the writer (device pixels at Resolution()).
    void NewPage(const QSizeF& SizeMM, bool Landscape);
    QPainter& Canvas() { return FPainter; }
    int32_t Resolution() const { return cPdfResolution; }
    int32_t PageCount() const { return int32_t(FDecoration.Pages.size()); }
    // The page's size in points, as turned.
    QSizeF PageSize(int32_t Index) const;

    // A bookmark below Parent (-1: the top level); its index.
    int32_t AddBookmark(int32_t Parent, const QString& Title, const TPdfAction& Action);
    int32_t BookmarkCount() const { return int32_t(FDecoration.Bookmarks.size()); }
    // A document-level function "function Name(Parameters) { Body }".
    void AddDocumentScript(const QString& Name, const QString& Parameters, const QString& Body);
    // Invisible text over Rect (points, top-left origin) of the page.
    void AddHiddenWord(int32_t Page, const QRectF& Rect, const QString& Word);

    // The pages finished, decorated and written to FileName (atomically); raises naming the
    // file when it cannot be written, and when the writer's output cannot be read back.
    void EndDoc();
    // The same into memory, for callers that keep the bytes.
    QByteArray EndDocToMemory();

    static constexpr int32_t cPdfResolution = 1200;

private:
    QByteArray Decorate(const QByteArray& Plain) const;

    QString FCreator;
    std::unique_ptr<QBuffer> FBuffer;
    std::unique_ptr<QPdfWriter> FWriter;
    QPainter FPainter;
    TPdfDecoration FDecoration;
};

// Text as a script's string literal, quotes included: backslash, quotes and every character
// that could end the literal or the script are escaped.
QString ScriptStringLiteral(const QString& Text);

} // namespace atlasdesk
