// Stands in for the Ulko saver module: "Fenda16Saver" writes the parameter text it gets
// into the file its "FileName=" names, so a test reads what the workspace asked for.
#include <QFile>

#include "platform/Modules.h"

RACKMERE_EXPORT void Fenda16Saver(const char* Parameters) {
    const QString text = QString::fromUtf8(Parameters);
    for (const QString& pair : text.split(u'|')) {
        const QString trimmed = pair.trimmed();
        if (!trimmed.startsWith(QStringLiteral("FileName="), Qt::CaseInsensitive)) continue;
        QFile file(trimmed.mid(9));
        if (file.open(QIODevice::WriteOnly)) file.write(Parameters);
    }
}
