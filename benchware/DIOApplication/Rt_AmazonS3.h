// The object-storage client of digital-I/O applications: the request signing and its
// primitives, one signed GET of an object into a file, and the accounts with their stored
// objects.
//
// Requests are signed by the runtime's request signing (rtl/util/Rt_RequestSigning.h).
//
// A download goes to a file written aside and renamed over the target only when the whole
// body arrived with a 2xx status: a failed, refused or cut-off transfer leaves no file.
// The secret access key never appears in a message, a log line or an error text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "platform/Exception.h"
#include "rtl/util/Rt_RequestSigning.h"

namespace benchware {

// A name from storage or an instrument file that would leave its folder.
RACKMERE_DECLARE_EXCEPTION(EStorageNameError, Exception)

// One name of a path below a folder: not empty, not "." or "..", no slash or backslash,
// no drive colon and no control character. Raises EStorageNameError naming What.
void CheckStorageName(const QString& Name, const QString& What);
// Path of a stored object's file below Folder; raises EStorageNameError for a relative
// name that climbs out of it, an absolute one, or one through a symbolic link.
QString PathBelowFolder(const QString& Folder, const QString& RelativeName);

struct TTransferProgress {
    int64_t Total = 0;
    int64_t Done = 0;
};

// A request's state: the error text of the last failure and the transfer's progress.
class TAmazonConnection {
public:
    QString ErrorText;
    TTransferProgress Progress;
};

class TAmazonAccount;

class TAmazonStoredObject {
public:
    QString Name;
    QDateTime TimeStamp;
    QString Key;
    int32_t Kind = 0;
    QString BucketName;
    // The file that receives the content.
    QString FileName;

    TAmazonConnection& Connection();
    // The object into FileName; true for a complete 2xx answer. Any other outcome leaves no
    // file and its reason (with the status) in the connection's ErrorText.
    bool Fetch(const TAmazonAccount& Account);

private:
    std::unique_ptr<TAmazonConnection> FConnection;
};

class TAmazonAccount {
public:
    QString Label;
    QString SecretAccessKey;
    QString AccessKeyId;
    QString KeyPrefix;
    // "http://host" or "https://host", without a trailing slash.
    QString Endpoint;

    // Makes FileName's folder; nil when it cannot be made. The name is the file's base name
    // without extension.
    TAmazonStoredObject* NewStoredObjectForFile(const QString& Bucket, const QString& FileName,
                                                const QString& Key);
    // The key is KeyPrefix, one "/", then Key when there is a prefix.
    TAmazonStoredObject* NewStoredObject(const QString& Bucket, const QString& Name, const QString& FileName,
                                         const QString& Key);
    TAmazonStoredObject* GetStoredObject(int32_t Index) const { return FObjects.at(size_t(Index)).get(); }
    int32_t GetStoredObjectCount() const { return int32_t(FObjects.size()); }
    void ClearStoredObjects() { FObjects.clear(); }
    void RemoveStoredObject(TAmazonStoredObject* Object);

private:
    std::vector<std::unique_ptr<TAmazonStoredObject>> FObjects;
};

class TAmazonManager {
public:
    TAmazonAccount* AddAccount(std::unique_ptr<TAmazonAccount> Account);
    TAmazonAccount* GetAccount(int32_t Index) const { return FAccounts.at(size_t(Index)).get(); }
    int32_t GetAccountCount() const { return int32_t(FAccounts.size()); }
    void ClearAccounts() { FAccounts.clear(); }

private:
    std::vector<std::unique_ptr<TAmazonAccount>> FAccounts;
};

// Progress of a transfer as the status bar shows it ("1.5 KB of 3 KB.").
QString TransferText(int64_t Done, int64_t Total);

// A signed GET of Bucket/Key into FileName (written aside, renamed on a complete 2xx
// answer). The result is the HTTP status, or 0 when no answer came; ContentLength gets the
// length the answer announced (-1 when none). Failures leave their reason in the
// connection's ErrorText and no file. Date is the request date (HttpDateNow when empty).
int32_t GetStorageObject(TAmazonConnection& Connection, const TAmazonAccount& Account, const QString& Bucket,
                         int64_t& ContentLength, const QString& ExtraHeaders, const QString& FileName,
                         const QString& Key, const QString& Date = QString());

} // namespace benchware
