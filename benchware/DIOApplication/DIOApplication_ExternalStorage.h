// Where a digital-I/O application keeps its script project outside the design: storage
// providers by name, and the manager that fetches one application's content.
//
// A provider class registers itself once at start-up (no duplicates); a manager made for a
// provider name (any letter case) makes that provider. The application's object is its ID
// followed by ".DIOApp", a Tessapack container unpacked into the application's folder.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "platform/Exception.h"

namespace benchware {

// A download or unpack of external content that failed.
RACKMERE_DECLARE_EXCEPTION(EExternalStorageError, Exception)

class TDIOAppExternalStorageProvider {
public:
    virtual ~TDIOAppExternalStorageProvider() = default;
    virtual QString GetName() const = 0;
    virtual void Initialize(const QString& ApplicationID) = 0;
    virtual void Finalize() = 0;
    // The object into FileName; false with the reason in ErrorText when it did not come
    // complete (and then no file is left).
    virtual bool Download(const QString& ObjectName, const QString& FileName) = 0;
    QString ErrorText;
};

using TProviderMaker = std::function<std::unique_ptr<TDIOAppExternalStorageProvider>()>;
// False (and nothing registered) when a provider of that name is registered already.
bool RegisterExternalStorageProvider(const QString& Name, TProviderMaker Maker);
bool UnregisterExternalStorageProvider(const QString& Name);

class TDIOAppExternalStorageManager {
public:
    // Without a provider of that name the manager downloads nothing.
    explicit TDIOAppExternalStorageManager(const QString& ProviderName);
    ~TDIOAppExternalStorageManager();
    TDIOAppExternalStorageManager(const TDIOAppExternalStorageManager&) = delete;
    TDIOAppExternalStorageManager& operator=(const TDIOAppExternalStorageManager&) = delete;

    bool HasProvider() const { return bool(FProvider); }
    // The ID names an object, so it must be a single name (EStorageNameError otherwise).
    void SetApplicationID(const QString& ID);
    // Downloads ID.DIOApp and unpacks it into Folder (whose entries never leave it).
    // Raises EExternalStorageError with the provider's reason when it did not come.
    void DownloadTo(const QString& Folder);

private:
    std::unique_ptr<TDIOAppExternalStorageProvider> FProvider;
    QString FApplicationID;
    bool FInitialized = false;
};

} // namespace benchware
