// CAM documents over the desktop's Gerber and drill viewer gerbv: the output job's
// fabrication files (Gerber, NC drill, IPC-D-356 test points) open in it when the job asks
// for its outputs to be opened, and "CAM Document" opens the files the user picks. ODB++ data
// gerbv does not read; that, a missing viewer or files that are not there is said in a box.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

namespace atlasdesk {

// A Gerber, drill or test-point file by its extension.
bool IsCamFile(const QString& Path);
// A file opened as a document that is one of those: it opens in gerbv, or a box says why not.
void OpenCamFile(const QString& Path);

// What the viewer reads of a folder's files, by their extensions (Gerber ".gbr", ".gtl",
// ".gbl", ".gto", ..., drill ".drl", ".xln", IPC-D-356 ".ipc"), in name order.
QStringList CamFilesOfFolder(const QString& Folder);

struct TCamViewerStart {
    int64_t ProcessId = 0; // 0 when nothing was started
    QString Error;         // why, then
};

// Starts gerbv on the files (each given whole, never through a shell).
TCamViewerStart StartCamViewer(const QStringList& Files);

// The CAM import of an output's files, "Kind=<1 ODB, 2 Gerber, 3 NC Drill, 4 test
// points>|Folder=<folder>|Files=<path>,<path>..." (the folder's CAM files when Files is
// empty): gerbv is started on them, or a box says why not. The answer is the start.
TCamViewerStart OpenCamImport(const QString& Parameters);

// "CAM Document": the user picks Gerber and drill files, gerbv opens them.
void NewCamDocument();

} // namespace atlasdesk
