// The design-item module's stand-in (tests/fakes/Ledgerkeep.so) installed in the system
// folder under the name the runtime looks for and loaded for as long as the object lives,
// with the items a test gives it (see testing/fakes/FakeLedgerkeep.cpp for the records).
#pragma once

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/Modules.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

namespace testing_support {

class TLoadedLedgerkeep {
public:
    TLoadedLedgerkeep() {
        QDir().mkpath(SpecialFolder_VarnoxSystem());
        const QString installed = SpecialFolder_VarnoxSystem() + QStringLiteral("/Ledgerkeep.dll");
        // Copied under a name of this process, then renamed over what an earlier build left
        // there (a copy never overwrites, and another test may be loading the installed one).
        const QString copy = installed + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
        QFile::remove(copy);
        if (QFile::copy(FakeModule(QStringLiteral("Ledgerkeep")), copy) &&
            ::rename(copy.toLocal8Bit().constData(), installed.toLocal8Bit().constData()) != 0)
            QFile::remove(copy);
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

private:
    HMODULE FModule = nullptr;
    void (*FSetItems)(const char*) = nullptr;
};

} // namespace testing_support
