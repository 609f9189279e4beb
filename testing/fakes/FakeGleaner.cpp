// Stands in for the EDIF updater that the Actel Map stage runs over a design's netlists: it
// records each call in "Gleaner.log" of the design folder (one "folder:", "files:" and "top:"
// line) and answers true.
#include <type_traits>

#include <QFile>
#include <QString>

#include "platform/Modules.h"
#include "rtl/korvo/Rt_ActelFPGA.h"

RACKMERE_EXPORT bool UpdateEDIFForACTELFlavor(const char* Folder, const char* EDIFFiles,
                                              const char* TopFile) {
    const QString folder = QString::fromUtf8(Folder);
    QFile log(folder + QStringLiteral("/Gleaner.log"));
    if (!log.open(QIODevice::Append)) return false;
    log.write(QByteArray("folder:") + Folder + "\nfiles:" + EDIFFiles + "\ntop:" + TopFile + "\n");
    return true;
}

static_assert(std::is_same_v<decltype(&UpdateEDIFForACTELFlavor), TUpdateEDIFForACTELFlavor>);
