// A temporary installation of fake driver modules for the registry, cache and device
// manager tests, and a capture of the warnings logged meanwhile.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "chainwarden/KorvoCache.h"
#include "testing/TestSupport.h"

namespace chainwarden_test {

class TKorvoInstallation {
public:
    explicit TKorvoInstallation(const QStringList& Modules = {QStringLiteral("Alpha"),
                                                              QStringLiteral("Beta")})
        : FFolder(testing_support::MakeTempDir(QStringLiteral("System"))) {
        for (const QString& module : Modules)
            Install(module);
        Settings.ModuleFolder = FFolder;
        Settings.WorkingDatabase =
            testing_support::TestSettingsRoot() + QStringLiteral("/local/KorvoCache.db");
        Settings.ShippedDatabase = Path(QStringLiteral("KorvoCache.db"));
        Settings.ProductVersion = QStringLiteral("1.0.0.1");
        QDir().mkpath(testing_support::TestSettingsRoot() + QStringLiteral("/local"));
    }

    QString Path(const QString& FileName) const { return QDir(FFolder).filePath(FileName); }
    // Copies the fake module <Module>.kvo in, as <As>.kvo, replacing a file of that name;
    // its time is set apart from the last one's, as a new file would have.
    void Install(const QString& Module, QString As = QString()) {
        if (As.isEmpty()) As = Module;
        const QString target = Path(As + QStringLiteral(".kvo"));
        QFile::remove(target);
        QFile::copy(testing_support::FakesDir() + QLatin1Char('/') + Module + QStringLiteral(".kvo"), target);
        SetTime(As + QStringLiteral(".kvo"), FTime.addSecs(60 * ++FInstalled));
    }
    void SetTime(const QString& FileName, const QDateTime& Time) {
        QFile file(Path(FileName));
        file.open(QIODevice::ReadWrite);
        file.setFileTime(Time, QFileDevice::FileModificationTime);
    }
    const QDateTime& BaseTime() const { return FTime; }

    chainwarden::TKorvoCacheSettings Settings;

private:
    QString FFolder;
    QDateTime FTime = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    int FInstalled = 0;
};

// The warnings logged while it lives.
class TLogCapture {
public:
    TLogCapture() {
        Current() = this;
        FPrevious = qInstallMessageHandler(&Handle);
    }
    ~TLogCapture() {
        qInstallMessageHandler(FPrevious);
        Current() = nullptr;
    }
    QString Text() const { return FLines.join(QLatin1Char('\n')); }

private:
    static TLogCapture*& Current() {
        static TLogCapture* current = nullptr;
        return current;
    }
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& Message) {
        if (Current()) Current()->FLines << Message;
    }
    QStringList FLines;
    QtMessageHandler FPrevious = nullptr;
};

} // namespace chainwarden_test
