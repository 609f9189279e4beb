// The shared corpus of real KiCad designs: "shared/kicad-designs" in a folder above the source
// tree, or empty where there is none (a clone alone has none).
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace sch_testing {

inline QString KicadCorpusFolder() {
    QDir dir(QStringLiteral(RACKMERE_SCH_TESTS_DIR));
    while (dir.cdUp())
        if (const QString corpus = dir.filePath(QStringLiteral("shared/kicad-designs"));
            QFileInfo::exists(corpus + QStringLiteral("/README.md")))
            return corpus;
    return QString();
}

} // namespace sch_testing
