// Pictures of the workspace plug-in: document kinds, file names, navigation targets and
// named pictures turned into indexes of the shared image list, loading missing pictures
// on demand (the installation's DocumentImages and Buttons folders, or the desktop's icon
// for a file type).
#pragma once

#include <cstdint>

#include <QString>

class QImage;

// Draws picture Index on a clFuchsia background, which becomes the transparent colour.
void GetImageListBitmap(int32_t Index, QImage& Bitmap);
// A cached name, "UNKNOWN..." (the desktop's icon for the name's extension), or
// DocumentImages/<name>.bmp, else Buttons/<name>.bmp of the installation's system folder,
// else the installation's drawn picture of the document kind of that name; -1 when there
// is none (not cached, so a later call tries again).
int32_t GetImageIndexByName(const QString& Name);
int32_t GetImageIndexForFileName(const QString& FileName, bool CheckForTextFiles);
int32_t GetImageIndexForDocument(const QString& FileName);
// Without a workspace -1; an empty kind is the client's kind of the target; navigation
// targets of the task navigator ("PICKATASK") get the picture of their kind of page.
int32_t GetImageIndexForTargetKind(const QString& Target, const QString& Kind);
// Schematic documents used as device sheets get their own picture.
int32_t GetImageIndexForPathAndKind(const QString& Path, const QString& Kind);
