#include "benchware/DIOApplication/Rt_AmazonS3.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/CurlLibrary.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace benchware {

namespace {

const QString cContentType = QStringLiteral("binary/octet-stream");

QString SizeText(int64_t Bytes) {
    static const char* const units[] = {"bytes", "KB", "MB", "GB"};
    double value = double(Bytes);
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    if (unit == 0) return QStringLiteral("%1 bytes").arg(Bytes);
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', 1), QLatin1String(units[unit]));
}

// One transfer: the file written aside, the status seen, the progress shown.
struct TTransfer {
    TAmazonConnection& Connection;
    std::unique_ptr<TAtomicFile> File;
    CURL* Handle = nullptr;
    const TCurlLibrary* Api = nullptr;
    bool Started = false;

    long Status() const {
        long status = 0;
        Api->EasyGetinfo(Handle, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
};

size_t WriteBody(char* Data, size_t Size, size_t Count, void* User) {
    auto* transfer = static_cast<TTransfer*>(User);
    const size_t bytes = Size * Count;
    // The body of an error answer is the service's message, not the object.
    if (transfer->Status() / 100 != 2) return bytes;
    try {
        transfer->File->Write(Data, qint64(bytes));
    } catch (const Exception& E) {
        transfer->Connection.ErrorText = E.Message();
        return 0;
    }
    return bytes;
}

int ShowProgress(void* User, curl_off_t Total, curl_off_t Now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<TTransfer*>(User);
    TTransferProgress& progress = transfer->Connection.Progress;
    if (Total > 0 && !transfer->Started) {
        transfer->Started = true;
        progress.Total = Total;
        progress.Done = 0;
        ProgressInit(QString(), int(std::min<curl_off_t>(Total, INT32_MAX)));
        SetStatusBarState(cStatusBar_Panel2, QStringLiteral("Transfering: %1").arg(Total));
    }
    if (transfer->Started && Now != progress.Done) {
        SetStatusBarState(cStatusBar_Panel2, TransferText(Now, progress.Total));
        ProgressUpdate(int(std::clamp<curl_off_t>(Now - progress.Done, 0, INT32_MAX)));
        progress.Done = Now;
        // Lets the host's window draw while the request blocks the main thread.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return 0;
}

struct TCurlRequest {
    const TCurlLibrary* Api = Curl();
    CURL* Handle = Api ? Api->EasyInit() : nullptr;
    curl_slist* Headers = nullptr;
    ~TCurlRequest() {
        if (Headers) Api->SlistFreeAll(Headers);
        if (Handle) Api->EasyCleanup(Handle);
    }
    void AddHeader(const QString& Line) { Headers = Api->SlistAppend(Headers, Line.toUtf8().constData()); }
};

} // namespace

void CheckStorageName(const QString& Name, const QString& What) {
    const auto refuse = [&](const QString& Why) {
        throw EStorageNameError(QStringLiteral("The %1 \"%2\" is refused: %3").arg(What, Name, Why));
    };
    if (Name.isEmpty()) refuse(QStringLiteral("it is empty"));
    if (Name == u"." || Name == u"..") refuse(QStringLiteral("it names a folder above"));
    for (const QChar ch : Name) {
        if (ch == u'/' || ch == u'\\') refuse(QStringLiteral("it holds a folder separator"));
        if (ch == u':') refuse(QStringLiteral("it holds a drive colon"));
        if (ch.unicode() < 32) refuse(QStringLiteral("it holds a control character"));
    }
}

QString PathBelowFolder(const QString& Folder, const QString& RelativeName) {
    const QString name = QString(RelativeName).replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() > 1 && name[1] == u':'))
        throw EStorageNameError(
            QStringLiteral("The name \"%1\" is refused: it is absolute").arg(RelativeName));
    const QString root = QDir::cleanPath(QDir(Folder).absolutePath());
    QString path = root;
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".") continue;
        if (part == u"..")
            throw EStorageNameError(
                QStringLiteral("The name \"%1\" is refused: it leaves its folder").arg(RelativeName));
        path += u'/' + part;
        if (QFileInfo(path).isSymLink())
            throw EStorageNameError(
                QStringLiteral("The name \"%1\" is refused: it goes through a link").arg(RelativeName));
    }
    return path;
}

QString TransferText(int64_t Done, int64_t Total) {
    return SizeText(Done) + QStringLiteral(" of ") + SizeText(Total) + u'.';
}

// ---------------------------------------------------------------------------------------

TAmazonConnection& TAmazonStoredObject::Connection() {
    if (!FConnection) FConnection = std::make_unique<TAmazonConnection>();
    return *FConnection;
}

bool TAmazonStoredObject::Fetch(const TAmazonAccount& Account) {
    int64_t length = 0;
    return GetStorageObject(Connection(), Account, BucketName, length, QString(), FileName, Key) / 100 == 2;
}

TAmazonStoredObject* TAmazonAccount::NewStoredObjectForFile(const QString& Bucket, const QString& FileName,
                                                            const QString& Key) {
    const QFileInfo info(FileName);
    if (!QDir().mkpath(info.absolutePath())) return nullptr;
    return NewStoredObject(Bucket, info.completeBaseName(), info.absoluteFilePath(), Key);
}

TAmazonStoredObject* TAmazonAccount::NewStoredObject(const QString& Bucket, const QString& Name,
                                                     const QString& FileName, const QString& Key) {
    auto object = std::make_unique<TAmazonStoredObject>();
    object->BucketName = Bucket;
    object->Key = Key;
    if (!KeyPrefix.isEmpty()) object->Key = (KeyPrefix.endsWith(u'/') ? KeyPrefix : KeyPrefix + u'/') + Key;
    object->Kind = 1;
    object->TimeStamp = QDateTime::currentDateTime();
    object->Name = Name;
    object->FileName = FileName;
    FObjects.push_back(std::move(object));
    return FObjects.back().get();
}

void TAmazonAccount::RemoveStoredObject(TAmazonStoredObject* Object) {
    std::erase_if(FObjects,
                  [Object](const std::unique_ptr<TAmazonStoredObject>& o) { return o.get() == Object; });
}

TAmazonAccount* TAmazonManager::AddAccount(std::unique_ptr<TAmazonAccount> Account) {
    FAccounts.push_back(std::move(Account));
    return FAccounts.back().get();
}

// ---------------------------------------------------------------------------------------

int32_t GetStorageObject(TAmazonConnection& Connection, const TAmazonAccount& Account, const QString& Bucket,
                         int64_t& ContentLength, const QString& ExtraHeaders, const QString& FileName,
                         const QString& Key, const QString& Date) {
    ContentLength = -1;
    Connection.ErrorText.clear();
    Connection.Progress = TTransferProgress{};
    THourGlass busy;
    StatusBarBeginUpdate();
    struct TEnd {
        ~TEnd() {
            SetStatusBarState(cStatusBar_Panel2, QString());
            if (ProgressRunning()) ProgressFinish();
            StatusBarEndUpdate();
        }
    } end;

    const bool secure = Account.Endpoint.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
    if (!secure && !Account.Endpoint.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)) {
        Connection.ErrorText = QStringLiteral("The storage endpoint \"%1\" is not an http:// or https:// URL")
                                   .arg(Account.Endpoint);
        return 0;
    }
    const QString resource = StorageResourceName(Bucket, Key);
    const QString date = Date.isEmpty() ? HttpDateNow() : Date;
    const QString signature =
        SignRequest(StringToSign(QStringLiteral("GET"), cContentType, date, ExtraHeaders, resource),
                    Account.SecretAccessKey);

    TCurlRequest request;
    if (!request.Handle) {
        Connection.ErrorText =
            request.Api ? QStringLiteral("The HTTP client could not be started") : CurlLoadError();
        return 0;
    }
    request.AddHeader(QStringLiteral("Content-Type: ") + cContentType);
    request.AddHeader(QStringLiteral("Date: ") + date);
    for (const QString& line : ExtraHeaders.split(u'\n', Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty()) request.AddHeader(line.trimmed());
    request.AddHeader(QStringLiteral("Authorization: ") + AuthorizationValue(Account.AccessKeyId, signature));

    TTransfer transfer{Connection, nullptr, request.Handle, request.Api};
    try {
        transfer.File = std::make_unique<TAtomicFile>(FileName);
    } catch (const Exception& E) {
        Connection.ErrorText = E.Message();
        return 0;
    }
    const QByteArray url = (Account.Endpoint + resource).toUtf8();
    CURL* curl = request.Handle;
    request.Api->EasySetopt(curl, CURLOPT_URL, url.constData());
    request.Api->EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    request.Api->EasySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    request.Api->EasySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    request.Api->EasySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    request.Api->EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    request.Api->EasySetopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    request.Api->EasySetopt(curl, CURLOPT_HTTPHEADER, request.Headers);
    request.Api->EasySetopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    request.Api->EasySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    request.Api->EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    request.Api->EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, &ShowProgress);
    request.Api->EasySetopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = request.Api->EasyPerform(curl);
    const long status = transfer.Status();
    curl_off_t length = -1;
    if (request.Api->EasyGetinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        ContentLength = length;

    if (code != CURLE_OK) {
        if (Connection.ErrorText.isEmpty())
            Connection.ErrorText =
                QStringLiteral("The download of \"%1\" failed: %2").arg(Key, CurlErrorText(code));
        transfer.File->Cancel();
        return 0;
    }
    if (status / 100 != 2) {
        Connection.ErrorText =
            QStringLiteral("The storage answered the download of \"%1\" with status %2").arg(Key).arg(status);
        transfer.File->Cancel();
        return int32_t(status);
    }
    try {
        transfer.File->Commit();
    } catch (const Exception& E) {
        Connection.ErrorText = E.Message();
        return 0;
    }
    return int32_t(status);
}

} // namespace benchware
