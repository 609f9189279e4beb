#include "atlasdesk/outputs/AmazonStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/Exception.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_RequestSigning.h"

namespace atlasdesk {

namespace {

const char* const cAccessNames[] = {"private", "public-read", "public-read-write", "authenticated-read"};
const QString cStorageContentType = QStringLiteral("binary/octet-stream");
const QString cStorageEndpointValue = QStringLiteral("StorageEndpoint");
const QString cStorageDomainValue = QStringLiteral("StoragePublicDomain");

QString StorageSettingsKey() {
    return SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\WebPublish");
}

QString ReadStorageValue(const QString& Name, const QString& Default) {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(StorageSettingsKey()) || !registry.ValueExists(Name)) return Default;
    const QString value = registry.ReadString(Name).trimmed();
    return value.isEmpty() ? Default : value;
}

bool OnMainThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The host's status bar, busy cursor and paint pump follow a request made on the main
// thread; a worker thread's request leaves them alone.
class TStorageRequestView {
public:
    explicit TStorageRequestView(TAmazonConnection& AConnection)
        : FConnection(AConnection)
        , FShown(OnMainThread()) {
        if (!FShown) return;
        BeginHourGlass();
        StatusBarBeginUpdate();
    }
    ~TStorageRequestView() {
        if (!FShown) return;
        if (FStarted) {
            SetStatusBarState(cStatusBar_Panel2, QString());
            if (ProgressRunning()) ProgressFinish();
        }
        FConnection.WorkDone = 0;
        StatusBarEndUpdate();
        EndHourGlass();
    }
    void Report(int64_t Total, int64_t Done) {
        if (!FShown) return;
        if (!FStarted && Total > 0) {
            FStarted = true;
            ProgressInit(QString(), int(std::min<int64_t>(Total, INT32_MAX)));
            FConnection.WorkTotal = Total;
            FConnection.WorkDone = 0;
            SetStatusBarState(cStatusBar_Panel2, QStringLiteral("Transfering: %1").arg(Total));
        }
        if (FStarted && Done != FConnection.WorkDone) {
            SetStatusBarState(
                cStatusBar_Panel2,
                ConvertDiskSizeToString(int32_t(std::min<int64_t>(Done, INT32_MAX))) +
                    QStringLiteral(" of ") +
                    ConvertDiskSizeToString(int32_t(std::min<int64_t>(FConnection.WorkTotal, INT32_MAX))) +
                    u'.');
            ProgressUpdate(int(std::clamp<int64_t>(Done - FConnection.WorkDone, 0, INT32_MAX)));
            FConnection.WorkDone = Done;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }

private:
    TAmazonConnection& FConnection;
    bool FShown;
    bool FStarted = false;
};

QString LimitedText(const QString& Text) {
    return Text.left(255);
}

// One signed request of Verb on the object; true for a 2xx answer.
bool SendStorageRequest(TAmazonStoredObject& Object, const TAmazonAccount& Account, const QString& Verb,
                        const QString& Acl, const QString& GivenDate) {
    TAmazonConnection& connection = Object.GetConnection();
    connection.LastError.clear();
    TStorageRequestView view(connection);
    try {
        const QString endpoint = Account.EffectiveEndpoint();
        if (!endpoint.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) &&
            !endpoint.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
            throw Exception(
                QStringLiteral("The storage endpoint \"%1\" is not an http:// or https:// address")
                    .arg(endpoint));
        const QString resource = StorageResourceName(Object.Bucket, Object.Key);
        const QString date = GivenDate.isEmpty() ? HttpDateNow(eHttpDate_PlainDay) : GivenDate;
        const QString aclHeader = Acl.isEmpty() ? QString() : QStringLiteral("x-amz-acl:") + Acl + u'\n';
        const QString signature = SignRequest(
            StringToSign(Verb, cStorageContentType, date, aclHeader, resource), Account.SecretKey);

        TUploadTransfer transfer;
        transfer.Watch = Object.Watch;
        transfer.OnProgress = [&view](int64_t Total, int64_t Done) { view.Report(Total, Done); };
        QStringList headers{
            QStringLiteral("Content-Type: ") + cStorageContentType, QStringLiteral("Date: ") + date,
            QStringLiteral("Authorization: ") + AuthorizationValue(Account.AccessKeyId, signature),
            QStringLiteral("Expect:")};
        if (!Acl.isEmpty()) headers.prepend(QStringLiteral("x-amz-acl:") + Acl);
        transfer.SetHeaders(headers);
        QString base = endpoint;
        while (base.endsWith(u'/'))
            base.chop(1);
        const QByteArray url = (base + resource).toUtf8();
        transfer.Set(CURLOPT_URL, url.constData());
        transfer.Set(CURLOPT_PROTOCOLS_STR, "http,https");
        transfer.Set(CURLOPT_FOLLOWLOCATION, 0L);
        transfer.Set(CURLOPT_SSL_VERIFYPEER, 1L);
        transfer.Set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (Verb == u"PUT") {
            if (!Object.Stream)
                throw Exception(QStringLiteral("The object \"%1\" has no data to store").arg(Object.Key));
            Object.Stream->seek(0);
            transfer.Body = Object.Stream.get();
            transfer.Set(CURLOPT_UPLOAD, 1L);
            transfer.Set(CURLOPT_INFILESIZE_LARGE, curl_off_t(Object.Stream->size()));
        } else {
            transfer.Set(CURLOPT_CUSTOMREQUEST, Verb.toLatin1().constData());
        }
        const CURLcode code = transfer.Perform();
        if (code != CURLE_OK)
            throw Exception(QStringLiteral("The %1 of \"%2\" failed: %3")
                                .arg(Verb, Object.Key, transfer.ErrorText(code)));
        const long status = transfer.Status();
        if (status / 100 != 2)
            throw Exception(QStringLiteral("The storage answered the %1 of \"%2\" with status %3")
                                .arg(Verb, Object.Key)
                                .arg(status));
        if (Verb == u"PUT") {
            const QDateTime answered = ParseHttpDate(transfer.AnswerHeader(QStringLiteral("Date")));
            if (answered.isValid()) Object.Time = answered.toLocalTime();
        }
        return true;
    } catch (const Exception& E) {
        connection.LastError = LimitedText(E.Message());
    } catch (const std::exception& E) {
        connection.LastError = LimitedText(QString::fromLocal8Bit(E.what()));
    }
    return false;
}

} // namespace

QString AmazonAccessName(TAmazonAccess Access) {
    return QLatin1String(cAccessNames[std::clamp<int32_t>(Access, 0, 3)]);
}

QString StorageEndpoint() {
    return ReadStorageValue(cStorageEndpointValue, QStringLiteral("https://storage.varnox.net"));
}

void SetStorageEndpoint(const QString& Endpoint) {
    TRegistry registry;
    if (!registry.OpenKey(StorageSettingsKey(), true))
        throw Exception(QStringLiteral("The web publishing settings could not be opened"));
    registry.WriteString(cStorageEndpointValue, Endpoint);
}

QString StoragePublicDomain() {
    return ReadStorageValue(cStorageDomainValue, QStringLiteral("storage.varnox.net"));
}

TAmazonConnection& TAmazonAbstract::GetConnection() {
    if (!FConnection) FConnection = std::make_unique<TAmazonConnection>();
    return *FConnection;
}

bool TAmazonStoredObject::Store(const TAmazonAccount& Account, TAmazonAccess Access, const QString& Date) {
    return SendStorageRequest(*this, Account, QStringLiteral("PUT"), AmazonAccessName(Access), Date);
}

bool TAmazonStoredObject::Delete(const TAmazonAccount& Account, const QString& Date) {
    return SendStorageRequest(*this, Account, QStringLiteral("DELETE"), QString(), Date);
}

QString TAmazonAccount::PrefixedKey(const QString& Key) const {
    if (KeyPrefix.isEmpty()) return Key;
    return (KeyPrefix.endsWith(u'/') ? KeyPrefix : KeyPrefix + u'/') + Key;
}

std::unique_ptr<TAmazonStoredObject> TAmazonAccount::CreateObjectFromFile(const QString& Bucket,
                                                                          const QString& LocalPath,
                                                                          const QString& Key) const {
    const QFileInfo info(LocalPath);
    if (!QDir().mkpath(info.absolutePath()))
        throw EFileError(QStringLiteral("The folder %1 could not be made")
                             .arg(QDir::toNativeSeparators(info.absolutePath())));
    auto file = std::make_unique<QFile>(info.absoluteFilePath());
    if (!file->open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("The file %1 could not be opened: %2")
                             .arg(QDir::toNativeSeparators(info.absoluteFilePath()), file->errorString()));
    return CreateObject(Bucket, info.completeBaseName(), std::move(file), Key);
}

std::unique_ptr<TAmazonStoredObject> TAmazonAccount::CreateObject(const QString& Bucket, const QString& Name,
                                                                  std::unique_ptr<QIODevice> Stream,
                                                                  const QString& Key) const {
    auto object = std::make_unique<TAmazonStoredObject>();
    object->Bucket = Bucket;
    object->Name = Name;
    object->Stream = std::move(Stream);
    object->Time = QDateTime::currentDateTime();
    object->Key = PrefixedKey(Key);
    return object;
}

} // namespace atlasdesk
