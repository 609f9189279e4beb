#pragma once

// The parts of a tool's file path that the FPGA flows put on command lines and into
// reports.

#include <QFileInfo>
#include <QString>

namespace korvo_paths {

inline QString FolderOf(const QString& Path) {
    return QFileInfo(Path).path();
}

inline QString FileNameOf(const QString& Path) {
    return QFileInfo(Path).fileName();
}

} // namespace korvo_paths
