// The object-storage client of digital-I/O applications: the request signing and its
// primitives, one signed GET of an object into a file, and the accounts with their stored
// objects.
//
// Signing (signature version 2): StringToSign = "GET\n\n" content-type "\n" date "\n"
// canonical x-amz- headers, resource "/" bucket "/" key (each URL-encoded); the signature
// is the Base64 of its HMAC-SHA1 under the secret access key, sent as
// "Authorization: AWS <access key id>:<signature>".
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

namespace benchware {

// A name from storage or an instrument file that would leave its folder.
RACKMERE_DECLARE_EXCEPTION(EStorageNameError, Exception)

// Letters and digits stay, a blank is "%20", every other byte (Windows-1252) is "%" and
// two upper-case hexadecimal digits.
QString UrlEncode(const QString& Text);
// FIPS 180-1 SHA-1 of the bytes.
QByteArray Sha1Digest(const QByteArray& Bytes);
// RFC 2104 HMAC with SHA-1.
QByteArray HmacSha1(const QByteArray& Message, const QByteArray& Key);
// RFC 4648 Base64, standard alphabet, "=" padding.
QString ToBase64(const QByteArray& Bytes);
// "Tue, 05 Mar 2024 09:07:03 GMT" for that moment, in English whatever the locale.
QString HttpDate(const QDateTime& Moment);
QString HttpDateNow();
// The x-amz- lines of the header text (name:value lines), sorted without regard to case,
// duplicates dropped; each as the lower-case name, ":", the value without leading blanks
// and a line feed.
QString CanonicalizeAmzHeaders(const QString& HeaderText);
QString StringToSign(const QString& ContentType, const QString& Date, const QString& ExtraHeaders,
                     const QString& Resource);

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
