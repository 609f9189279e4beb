// The design-item module's stand-in (tests/fakes/Ledgerkeep.so) installed in the system
// folder under the name the runtime looks for and loaded for as long as the object lives,
// with the items a test gives it (see testing/fakes/FakeLedgerkeep.cpp for the records).
#pragma once

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "platform/Modules.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

namespace testing_support {

class TLoadedLedgerkeep {
public:
    TLoadedLedgerkeep() {
        QDir().mkpath(SpecialFolder_VarnoxSystem());
        // Spelled as the runtime spells the installed module's path: the loader finds a loaded
        // module by that name, and otherwise by the file's identity, which another process's
        // reinstall changes.
        const QString installed = SpecialFolder_VarnoxSystem() + QStringLiteral("Ledgerkeep.dll");
        const QString built = FakeModule(QStringLiteral("Ledgerkeep"));
        if (!SameContents(built, installed)) {
            // Copied under a name of this process, then renamed over what an earlier build left
            // there (a copy never overwrites, and another test may be loading the installed one).
            const QString copy = installed + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
            QFile::remove(copy);
            if (QFile::copy(built, copy) &&
                ::rename(copy.toLocal8Bit().constData(), installed.toLocal8Bit().constData()) != 0)
                QFile::remove(copy);
        }
        FModule = LoadLibrary(installed);
        if (FModule)
            FSetItems =
                reinterpret_cast<void (*)(const char*)>(GetProcAddress(FModule, "FakeLedgerkeep_SetItems"));
    }
    ~TLoadedLedgerkeep() {
        if (FSetItems) FSetItems("");
        if (FModule) FreeLibrary(FModule);
    }
    TLoadedLedgerkeep(const TLoadedLedgerkeep&) = delete;
    TLoadedLedgerkeep& operator=(const TLoadedLedgerkeep&) = delete;

    bool Loaded() const { return FModule && FSetItems; }
    void SetItems(const QString& Items) {
        if (FSetItems) FSetItems(Items.toUtf8().constData());
    }

    // The store of records (see testing/fakes/FakeLedgerkeep.cpp).
    void Reset() { Call<void (*)()>("FakeLedgerkeep_Reset"); }
    void ForgetCommits() { Call<void (*)()>("FakeLedgerkeep_ForgetCommits"); }
    void FailCommits(int Count) { Call<void (*)(int)>("FakeLedgerkeep_FailCommits", Count); }
    void SetChoice(const QString& GUID) {
        const QByteArray text = GUID.toUtf8();
        Call<void (*)(const char*)>("FakeLedgerkeep_SetChoice", text.constData());
    }
    // Every commit since the last reset, one block each: "commit <caption>", then its lines.
    QStringList Commits() const {
        const QString text = Text("FakeLedgerkeep_Commits");
        return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\n\n"));
    }
    QStringList Contents() const { return Text("FakeLedgerkeep_Contents").split(u'\n', Qt::SkipEmptyParts); }

private:
    template <class F, class... A> void Call(const char* Name, A... Args) const {
        if (auto proc = FModule ? reinterpret_cast<F>(GetProcAddress(FModule, Name)) : nullptr) proc(Args...);
    }
    QString Text(const char* Name) const {
        auto proc = FModule ? reinterpret_cast<const char* (*)()>(GetProcAddress(FModule, Name)) : nullptr;
        return proc ? QString::fromUtf8(proc()) : QString();
    }
    static bool SameContents(const QString& A, const QString& B) {
        QFile a(A), b(B);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
            return false;
        return a.readAll() == b.readAll();
    }

    HMODULE FModule = nullptr;
    void (*FSetItems)(const char*) = nullptr;
};

} // namespace testing_support
