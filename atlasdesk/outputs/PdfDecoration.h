// What a published PDF gets once its pages are drawn: the outline (bookmarks with go-to
// actions and a chained script action), the document-level scripts and the invisible search
// words (Courier, text rendering mode 3, horizontally scaled to their rectangle), added with
// qpdf as an update appended to the writer's file, which is not written again.
//
// The unit that does it includes qpdf and nothing of the workspace above Qt: qpdf's headers
// do not compile with every compiler at the language level the rest of the tree uses, so
// that unit is built at the one they need (atlasdesk/CMakeLists.txt).
//
// Coordinates are PDF points with the origin at the page's top left corner (the publishers'
// page units); they are turned over to the file's bottom-left origin there.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace atlasdesk {

// Where a bookmark goes: a page (from 0) and the rectangle to show; a script run after it.
struct TPdfAction {
    int32_t Page = -1;
    QRectF Rect;
    QString Script;
    bool IsSet() const { return Page >= 0; }
};

struct TPdfDecoration {
    struct TBookmark {
        int32_t Parent;
        QString Title;
        TPdfAction Action;
        std::vector<int32_t> Children;
    };
    struct TWord {
        int32_t Page;
        QRectF Rect;
        QByteArray Ansi; // the word in the font's encoding
        int32_t Length;  // its characters, which the font's fixed advance scales by
    };
    struct TScript {
        QString Name;
        QString Text;
    };
    QString Creator;
    std::vector<QSizeF> Pages; // points, as turned
    std::vector<TBookmark> Bookmarks;
    std::vector<int32_t> TopBookmarks;
    std::vector<TScript> Scripts;
    std::vector<TWord> Words;

    QSizeF PageSize(int32_t Index) const {
        return Index >= 0 && Index < int32_t(Pages.size()) ? Pages[size_t(Index)] : QSizeF();
    }
};

// Plain (the writer's whole file) with the decoration appended as an update of it; raises a
// std::exception naming what failed when the file cannot be read or completed.
QByteArray DecoratePdf(const QByteArray& Plain, const TPdfDecoration& Decoration);

} // namespace atlasdesk
