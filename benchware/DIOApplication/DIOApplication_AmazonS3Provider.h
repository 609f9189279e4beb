// The "AmazonS3" storage provider of digital-I/O applications. Its settings are the
// installation's (nothing is built in), under the current user's key cAmazonS3SettingsKey:
// "Endpoint" (http:// or https:// with the service's host, no trailing slash), "Bucket",
// "AccountLabel", "AccessKeyId" and "SecretAccessKey". The secret is read when a request
// is signed and never shown, logged or put into a message.
#pragma once

#include <memory>

#include "benchware/DIOApplication/DIOApplication_ExternalStorage.h"

namespace benchware {

class TAmazonManager;

inline const QString cAmazonS3SettingsKey =
    QStringLiteral("\\Software\\Varnox2004\\DIOApplication\\AmazonS3");

struct TAmazonS3Settings {
    QString Endpoint;
    QString Bucket;
    QString AccountLabel;
    QString AccessKeyId;
    QString SecretAccessKey;
    static TAmazonS3Settings Read();
    void Write() const;
};

class TDIOAppAmazonS3Provider : public TDIOAppExternalStorageProvider {
public:
    TDIOAppAmazonS3Provider();
    ~TDIOAppAmazonS3Provider() override;
    QString GetName() const override { return QStringLiteral("AmazonS3"); }
    void Initialize(const QString& ApplicationID) override;
    void Finalize() override;
    // The object ApplicationID/ObjectName of the settings' bucket into FileName.
    bool Download(const QString& ObjectName, const QString& FileName) override;

    TAmazonManager* Manager() const { return FManager.get(); }

private:
    std::unique_ptr<TAmazonManager> FManager;
    TAmazonS3Settings FSettings;
};

// The provider "AmazonS3" among the external storage providers; the module's start-up adds
// it (and the digital-I/O application driver again, harmlessly), its clean-up takes it off.
void RegisterAmazonS3Provider();
void UnregisterAmazonS3Provider();

} // namespace benchware
