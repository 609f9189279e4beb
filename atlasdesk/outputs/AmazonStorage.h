// The cloud object-storage client of web publishing: an account with its key prefix and
// the stored objects made from local files, each stored with a signed PUT (public-read)
// or removed with a signed DELETE (rtl/util/Rt_RequestSigning.h signs both).
//
// The service's address is a setting ("StorageEndpoint" of the web publishing key):
// "https://" by default with certificates checked; plain "http://" only when the setting
// names it. Requests use path-style addressing (the bucket is the first path segment).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QIODevice>
#include <QString>

#include "atlasdesk/outputs/UploadTransfer.h"

namespace atlasdesk {

// "private", "public-read", "public-read-write", "authenticated-read".
enum TAmazonAccess : int32_t {
    eAmazon_Private,
    eAmazon_PublicRead,
    eAmazon_PublicReadWrite,
    eAmazon_AuthenticatedRead
};
QString AmazonAccessName(TAmazonAccess Access);

// The service's address ("https://host" or "http://host[:port]", no trailing slash) and its
// public host domain for the addresses of published sites.
QString StorageEndpoint();
void SetStorageEndpoint(const QString& Endpoint);
QString StoragePublicDomain();

class TAmazonConnection {
public:
    int64_t WorkTotal = 0;
    int64_t WorkDone = 0;
    QString LastError;
};

class TAmazonAbstract {
public:
    virtual ~TAmazonAbstract() = default;
    TAmazonConnection& GetConnection();
    QString GetLastError() const { return FConnection ? FConnection->LastError : QString(); }
    // Not owned; a transfer of this object reports to it and stops when it is cancelled.
    TTransferWatch* Watch = nullptr;

private:
    std::unique_ptr<TAmazonConnection> FConnection;
};

class TAmazonAccount;

class TAmazonStoredObject : public TAmazonAbstract {
public:
    QString Name;
    QDateTime Time;
    QString Key;
    QString Bucket;
    std::unique_ptr<QIODevice> Stream;

    // PUT of Stream to Bucket/Key with Access; true on success (Time := the answer's date).
    bool Store(const TAmazonAccount& Account, TAmazonAccess Access = eAmazon_PublicRead,
               const QString& Date = QString());
    bool Delete(const TAmazonAccount& Account, const QString& Date = QString());
};

class TAmazonAccount : public TAmazonAbstract {
public:
    QString AccountName;
    QString SecretKey;
    QString AccessKeyId;
    QString KeyPrefix;
    // Empty: StorageEndpoint().
    QString Endpoint;

    // KeyPrefix, a slash when it has none at its end, then Key; Key alone without a prefix.
    QString PrefixedKey(const QString& Key) const;
    // The file opened for reading; raises EFileError when its folder cannot be made or the
    // file cannot be opened. Name is the file name without folder and extension.
    std::unique_ptr<TAmazonStoredObject> CreateObjectFromFile(const QString& Bucket, const QString& LocalPath,
                                                              const QString& Key) const;
    std::unique_ptr<TAmazonStoredObject> CreateObject(const QString& Bucket, const QString& Name,
                                                      std::unique_ptr<QIODevice> Stream,
                                                      const QString& Key) const;
    QString EffectiveEndpoint() const { return Endpoint.isEmpty() ? StorageEndpoint() : Endpoint; }

    std::vector<std::unique_ptr<TAmazonStoredObject>> Objects;
    void ClearObjects() { Objects.clear(); }
    TAmazonStoredObject* GetObject(int32_t Index) const { return Objects.at(size_t(Index)).get(); }
    int32_t GetObjectCount() const { return int32_t(Objects.size()); }
};

} // namespace atlasdesk
