// Small pictures of the workspace's objects for the panels' trees: one per project kind, one
// per document kind the panels list, folders for categories, and the mark of a document
// that lies outside its project's folder. They are drawn here rather than shipped, each a
// 16 x 16 picture on a transparent background.
#pragma once

#include <cstdint>

#include <QPixmap>
#include <QString>

namespace atlasdesk {

// The picture of a project or document by its object kind (TWorkspaceObjectId) and, for
// documents the object kind does not tell apart (text, PDF, ...), its document kind; also
// components, configurations and sheet symbols (a "Code Symbol" kind told apart).
QPixmap ObjectKindImage(int32_t ObjectId, const QString& DocumentKind = QString());
// A category's folder; the "No Documents Added" category's is empty and grey.
QPixmap CategoryImage(bool NoDocuments);
// Drawn at the bottom right of the picture of a document outside its project's folder:
// "DocOutsideTheProjectTree.bmp" of the System folder's "Buttons" when it is there, else
// a small arrow of our own.
QPixmap OutsideProjectOverlay();
// The compile button's picture.
QPixmap CompileImage();
// Draws the overlay at the bottom right of an image drawn at ImageRect.
void DrawOutsideProjectOverlay(class QPainter& Painter, const class QRect& ImageRect);

} // namespace atlasdesk
