// Points $XDG_DATA_HOME and $XDG_CONFIG_HOME at folders of the test while it lives, so that
// what the desktop reads and writes (MIME packages, desktop entries, defaults) stays in the
// test's own temporary folder; the previous values come back afterwards.
#pragma once

#include <QByteArray>
#include <QString>

#include "testing/TestSupport.h"

namespace testing_support {

class TXdgHomes {
public:
    TXdgHomes()
        : FData(qgetenv("XDG_DATA_HOME"))
        , FConfig(qgetenv("XDG_CONFIG_HOME"))
        , FHadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        , FHadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_DATA_HOME", DataHome.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", ConfigHome.toLocal8Bit());
    }
    ~TXdgHomes() {
        Restore("XDG_DATA_HOME", FHadData, FData);
        Restore("XDG_CONFIG_HOME", FHadConfig, FConfig);
    }
    TXdgHomes(const TXdgHomes&) = delete;
    TXdgHomes& operator=(const TXdgHomes&) = delete;

    const QString DataHome = MakeTempDir(QStringLiteral("data"));
    const QString ConfigHome = MakeTempDir(QStringLiteral("config"));

private:
    static void Restore(const char* Name, bool Had, const QByteArray& Value) {
        if (Had)
            qputenv(Name, Value);
        else
            qunsetenv(Name);
    }
    QByteArray FData, FConfig;
    bool FHadData, FHadConfig;
};

} // namespace testing_support
