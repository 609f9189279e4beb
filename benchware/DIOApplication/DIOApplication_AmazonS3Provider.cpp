/*
 * Fetches an application's stored object from an S3 service into a local file, using settings kept
 * in the current user's registry. Initialize has to come first: it reads the settings and builds a
 * manager with one account, whose key prefix is the application ID. Download works through that
 * account until Finalize drops the manager, and reports failure as false with the reason in
 * ErrorText.
 */
#include "benchware/DIOApplication/DIOApplication_AmazonS3Provider.h"

#include <mutex>

#include "benchware/DIOApplication/Rt_AmazonS3.h"
#include "platform/Registry.h"

namespace benchware {

namespace {
// Read and Write pair these names with their field arrays by index, so all three must keep the
// same order.
const char* const cNames[] = {"Endpoint", "Bucket", "AccountLabel", "AccessKeyId", "SecretAccessKey"};
}

TAmazonS3Settings TAmazonS3Settings::Read() {
    TAmazonS3Settings settings;
    TRegistry registry(HKEY_CURRENT_USER);
    // A missing key is no error: the settings stay empty, and Download later refuses them.
    if (!registry.OpenKeyReadOnly(cAmazonS3SettingsKey)) return settings;
    QString* fields[] = {&settings.Endpoint, &settings.Bucket, &settings.AccountLabel, &settings.AccessKeyId,
                         &settings.SecretAccessKey};
    for (size_t i = 0; i < std::size(cNames); ++i)
        *fields[i] = registry.ReadString(QLatin1String(cNames[i]));
    // Removes repeated slashes too, and ends on an empty text.
    while (settings.Endpoint.endsWith(u'/'))
        settings.Endpoint.chop(1);
    return settings;
}

void TAmazonS3Settings::Write() const {
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(cAmazonS3SettingsKey, true))
        throw ERegistryException(QStringLiteral("Cannot open the key %1").arg(cAmazonS3SettingsKey));
    const QString* fields[] = {&Endpoint, &Bucket, &AccountLabel, &AccessKeyId, &SecretAccessKey};
    for (size_t i = 0; i < std::size(cNames); ++i)
        registry.WriteString(QLatin1String(cNames[i]), *fields[i]);
}

// Defined here, where TAmazonManager is complete, because the unique_ptr member needs that to
// delete it.
TDIOAppAmazonS3Provider::TDIOAppAmazonS3Provider() = default;
TDIOAppAmazonS3Provider::~TDIOAppAmazonS3Provider() = default;

void TDIOAppAmazonS3Provider::Initialize(const QString& ApplicationID) {
    // A snapshot: later registry changes take effect at the next Initialize.
    FSettings = TAmazonS3Settings::Read();
    FManager = std::make_unique<TAmazonManager>();
    auto account = std::make_unique<TAmazonAccount>();
    account->Label = FSettings.AccountLabel;
    account->SecretAccessKey = FSettings.SecretAccessKey;
    account->AccessKeyId = FSettings.AccessKeyId;
    account->KeyPrefix = ApplicationID;
    account->Endpoint = FSettings.Endpoint;
    FManager->AddAccount(std::move(account));
}

void TDIOAppAmazonS3Provider::Finalize() {
    FManager.reset();
}

bool TDIOAppAmazonS3Provider::Download(const QString& ObjectName, const QString& FileName) {
    ErrorText.clear();
    if (!FManager || FManager->GetAccountCount() == 0) {
        ErrorText = QStringLiteral("The cloud storage provider is not initialized");
        return false;
    }
    if (FSettings.Endpoint.isEmpty() || FSettings.Bucket.isEmpty()) {
        ErrorText = QStringLiteral("The cloud storage is not configured: set Endpoint and Bucket under %1")
                        .arg(cAmazonS3SettingsKey);
        return false;
    }
    TAmazonAccount* account = FManager->GetAccount(0);
    TAmazonStoredObject* object = account->NewStoredObjectForFile(FSettings.Bucket, FileName, ObjectName);
    if (!object) {
        ErrorText = QStringLiteral("Cannot make the folder of \"%1\"").arg(FileName);
        return false;
    }
    const bool fetched = object->Fetch(*account);
    // The reason is copied before the object that holds it is removed.
    if (!fetched) ErrorText = object->Connection().ErrorText;
    account->RemoveStoredObject(object);
    return fetched;
}

void RegisterAmazonS3Provider() {
    // A second registration of the name keeps the first.
    RegisterExternalStorageProvider(QStringLiteral("AmazonS3"),
                                    [] { return std::make_unique<TDIOAppAmazonS3Provider>(); });
}

void UnregisterAmazonS3Provider() {
    UnregisterExternalStorageProvider(QStringLiteral("AmazonS3"));
}

} // namespace benchware
