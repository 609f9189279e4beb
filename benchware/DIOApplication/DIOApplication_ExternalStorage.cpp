/*
 * Keeps a process-wide list of provider makers and uses one to fetch an application's package and
 * unpack it into a folder. A manager picks its maker by name when constructed, starts the provider
 * once an application ID is set, and finalizes it on destruction if it was started.
 */
#include "benchware/DIOApplication/DIOApplication_ExternalStorage.h"

#include <map>
#include <mutex>

#include <QFile>

#include "benchware/DIOApplication/Rt_AmazonS3.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/tessapack/TessapackWrapper.h"

namespace benchware {

namespace {

struct TProviderList {
    std::mutex Lock;
    std::map<QString, TProviderMaker> Makers; // by lower-case name
};

// Created on first use, so a registration during static start-up finds it ready.
TProviderList& Providers() {
    static TProviderList list;
    return list;
}

} // namespace

bool RegisterExternalStorageProvider(const QString& Name, TProviderMaker Maker) {
    TProviderList& list = Providers();
    std::lock_guard lock(list.Lock);
    return list.Makers.emplace(Name.toLower(), std::move(Maker)).second;
}

bool UnregisterExternalStorageProvider(const QString& Name) {
    TProviderList& list = Providers();
    std::lock_guard lock(list.Lock);
    return list.Makers.erase(Name.toLower()) > 0;
}

// The maker is copied under the lock but called after it is released, so a maker that uses the
// list itself cannot deadlock.
TDIOAppExternalStorageManager::TDIOAppExternalStorageManager(const QString& ProviderName) {
    TProviderMaker maker;
    {
        TProviderList& list = Providers();
        std::lock_guard lock(list.Lock);
        if (auto found = list.Makers.find(ProviderName.toLower()); found != list.Makers.end())
            maker = found->second;
    }
    if (maker) FProvider = maker();
}

TDIOAppExternalStorageManager::~TDIOAppExternalStorageManager() {
    if (FProvider && FInitialized) FProvider->Finalize();
}

void TDIOAppExternalStorageManager::SetApplicationID(const QString& ID) {
    CheckStorageName(ID, QStringLiteral("application ID"));
    FApplicationID = ID;
    if (FProvider) {
        FProvider->Initialize(ID);
        FInitialized = true;
    }
}

void TDIOAppExternalStorageManager::DownloadTo(const QString& Folder) {
    // Without a provider or an ID this returns quietly and leaves Folder untouched.
    if (!FProvider || FApplicationID.isEmpty()) return;
    const QString file = GetTemporaryFileName();
    if (file.isEmpty()) throw EExternalStorageError(QStringLiteral("Cannot make a temporary file"));
    // Removed first, so that the file's existence afterwards proves the download wrote it.
    QFile::remove(file);
    // Deletes the temporary file on every way out, including a throw while unpacking.
    struct TRemove {
        QString Name;
        ~TRemove() { QFile::remove(Name); }
    } remove{file};
    if (!FProvider->Download(FApplicationID + QStringLiteral(".DIOApp"), file) || !QFile::exists(file))
        throw EExternalStorageError(
            FProvider->ErrorText.isEmpty()
                ? QStringLiteral("The application \"%1\" could not be fetched from %2")
                      .arg(FApplicationID, FProvider->GetName())
                : FProvider->ErrorText);
    UnpackTessapackToFolder(file, Folder);
}

} // namespace benchware
