/*
 * Works out the settings folder from environment variables, keeping the last answer per thread,
 * and finds the folder of the running program.
 */
#include "platform/SettingsRoot.h"

#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString SettingsRoot() {
    // Asked for by every settings access: the answer is kept while the variables it comes
    // from stay the same.
    struct TCache {
        std::string Variables;
        QString Root;
    };
    static thread_local TCache cache;
    std::string variables;
    for (const char* name : {"RACKMERE_SETTINGS_ROOT", "XDG_CONFIG_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        variables += value ? value : "";
        // The separator keeps "a" followed by nothing apart from nothing followed by "a". An unset
        // variable counts as an empty one.
        variables += '\0';
    }
    if (!cache.Root.isEmpty() && cache.Variables == variables) return cache.Root;

    const QString overridden = qEnvironmentVariable("RACKMERE_SETTINGS_ROOT");
    cache.Root =
        !overridden.isEmpty()
            ? QDir::cleanPath(overridden)
            : QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                              QStringLiteral("/Varnox2004"));
    cache.Variables = std::move(variables);
    return cache.Root;
}

QString ProgramFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Without an application object the link to the executable is resolved and its last part cut
    // off: /opt/app/bin/tool gives /opt/app/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}
