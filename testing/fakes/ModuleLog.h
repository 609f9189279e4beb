// What the test server modules share: their own name (from the file they were loaded
// from, so one library copied under several names serves each name) and the log that the
// host's tests read, one "<module>: <event>" line each, in the file $RACKMERE_FAKE_LOG.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "platform/Modules.h"

namespace fake_module {

// Internal linkage: each module asks about its own file.
static void ModuleAnchor() {}

static QString OwnName() {
    return QFileInfo(GetModuleFileName(reinterpret_cast<const void*>(&ModuleAnchor))).baseName();
}

static void Record(const QString& line) {
    const QString fileName = qEnvironmentVariable("RACKMERE_FAKE_LOG");
    if (fileName.isEmpty()) return;
    QFile file(fileName);
    if (file.open(QIODevice::Append)) file.write((OwnName() + QStringLiteral(": ") + line + u'\n').toUtf8());
}

} // namespace fake_module
