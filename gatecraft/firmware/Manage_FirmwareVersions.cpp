#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <chrono>

#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>

#include "platform/CurlLibrary.h"

namespace gatecraft {

namespace {

const char* const cUserAgent = "Rackmere-FirmwareUpdate/1.0";
// Bodies above this are refused: no index or board-controller image comes near it.
constexpr int64_t cMaxTransferBytes = 64 * 1024 * 1024;

std::mutex GSettingsLock;
// Set on the indexer thread while it refreshes: a manager that goes ends a transfer in
// progress at once instead of waiting for its timeout.
thread_local const std::atomic<bool>* tAbort = nullptr;

int AbortIfAsked(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return tAbort && tAbort->load() ? 1 : 0;
}
std::function<TConnectWithVarnoxMode()> GConnectModeReader;
int32_t GTransferTimeoutMs = 30000;
QString GTrustedCertificatesFile;

// A URL as it may appear in a message: without user name and password.
QString UrlForDisplay(const QString& AUrl) {
    return QUrl(AUrl).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

QString LocalPath(const QString& APath) {
    QString path = APath;
    path.replace(u'\\', u'/');
    return path;
}

struct TCurlEasy {
    TCurlEasy()
        : Api(Curl()) {
        if (Api) Handle = Api->EasyInit();
    }
    ~TCurlEasy() {
        if (Headers) Api->SlistFreeAll(Headers);
        if (Handle) Api->EasyCleanup(Handle);
    }
    TCurlEasy(const TCurlEasy&) = delete;
    TCurlEasy& operator=(const TCurlEasy&) = delete;
    const TCurlLibrary* Api;
    CURL* Handle = nullptr;
    curl_slist* Headers = nullptr;
};

struct TBody {
    QByteArray Bytes;
    bool StopAtBody = false; // a reachability test needs the status only
    bool TooLarge = false;
};

size_t WriteBody(char* AData, size_t ASize, size_t ACount, void* AUser) {
    auto* body = static_cast<TBody*>(AUser);
    const size_t n = ASize * ACount;
    if (body->StopAtBody) return 0;
    if (body->Bytes.size() + int64_t(n) > cMaxTransferBytes) {
        body->TooLarge = true;
        return 0;
    }
    body->Bytes.append(AData, qsizetype(n));
    return n;
}

// One GET of an http(s) URL: the status and (unless AStopAtBody) the body. Only http and
// https are followed, so a provider URL can never reach a local file or another protocol;
// from an https address only https is followed, so that a redirect cannot take firmware or
// its catalogue off the checked connection.
CURLcode HttpGet(const QString& AUrl, bool AStopAtBody, long& AStatus, TBody& ABody) {
    AStatus = 0;
    TCurlEasy curl;
    if (!curl.Handle) return CURLE_FAILED_INIT;
    const QByteArray url = AUrl.toUtf8();
    ABody.StopAtBody = AStopAtBody;
    curl.Headers = curl.Api->SlistAppend(curl.Headers, "Pragma: no-cache");
    curl.Headers = curl.Api->SlistAppend(curl.Headers, "Cache-Control: no-cache");
    curl.Api->EasySetopt(curl.Handle, CURLOPT_URL, url.constData());
    curl.Api->EasySetopt(curl.Handle, CURLOPT_PROTOCOLS_STR, "http,https");
    const bool secure = QUrl(AUrl).scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    curl.Api->EasySetopt(curl.Handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl.Api->EasySetopt(curl.Handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray authorities = QFile::encodeName(GetTrustedCertificatesFile());
    if (!authorities.isEmpty()) curl.Api->EasySetopt(curl.Handle, CURLOPT_CAINFO, authorities.constData());
    curl.Api->EasySetopt(curl.Handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_MAXREDIRS, 5L);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_NOSIGNAL, 1L);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_USERAGENT, cUserAgent);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_HTTPHEADER, curl.Headers);
    const long timeout = GetTransferTimeoutMs();
    curl.Api->EasySetopt(curl.Handle, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_TIMEOUT_MS, timeout);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_NOPROGRESS, 0L);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_XFERINFOFUNCTION, &AbortIfAsked);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl.Api->EasySetopt(curl.Handle, CURLOPT_WRITEDATA, &ABody);
    const CURLcode code = curl.Api->EasyPerform(curl.Handle);
    curl.Api->EasyGetinfo(curl.Handle, CURLINFO_RESPONSE_CODE, &AStatus);
    return code;
}

// A local file's bytes, or a download's body after a 2xx answer.
TTransferResult FetchBytes(const QString& ASource, QByteArray& ABytes) {
    const QString local = LocalPath(ASource);
    if (QFileInfo(local).isFile()) {
        QString error;
        if (!ReadWholeFile(local, ABytes, error))
            return {false, QStringLiteral("Cannot read \"%1\": %2").arg(local, error)};
        return {true, {}};
    }
    const QUrl url(ASource);
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return {false, QStringLiteral("\"%1\" is neither an existing file nor an http(s) address")
                           .arg(UrlForDisplay(ASource))};
    long status = 0;
    TBody body;
    const CURLcode code = HttpGet(ASource, false, status, body);
    if (body.TooLarge)
        return {false, QStringLiteral("The download of %1 is larger than %2 bytes")
                           .arg(UrlForDisplay(ASource))
                           .arg(cMaxTransferBytes)};
    if (code == CURLE_UNSUPPORTED_PROTOCOL && scheme == u"https")
        return {false, QStringLiteral("Download of %1 refused: the server redirected it away from https")
                           .arg(UrlForDisplay(ASource))};
    if (code != CURLE_OK)
        return {false,
                QStringLiteral("Download of %1 failed: %2").arg(UrlForDisplay(ASource), CurlErrorText(code))};
    if (status < 200 || status > 299)
        return {false, QStringLiteral("Download of %1 failed: the server answered HTTP status %2")
                           .arg(UrlForDisplay(ASource))
                           .arg(status)};
    ABytes = std::move(body.Bytes);
    return {true, {}};
}

TTransferResult WriteFile(const QString& ADestination, const QByteArray& ABytes) {
    QSaveFile file(ADestination);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size() || !file.commit())
        return {false, QStringLiteral("Cannot write \"%1\": %2").arg(ADestination, file.errorString())};
    return {true, {}};
}

// A minimal element tree of an index document.
struct TXmlElement {
    QString Name;
    QMap<QString, QString> Attributes;
    QString Text;
    std::vector<TXmlElement> Children;
    const TXmlElement* FirstChild(const QString& AName) const {
        for (const TXmlElement& child : Children)
            if (child.Name.compare(AName, Qt::CaseInsensitive) == 0) return &child;
        return nullptr;
    }
};

// An index needs four levels; anything much deeper is refused before it can exhaust the
// stack of the reader (or of the element tree's destructor).
constexpr int cMaxIndexDepth = 32;

void ReadElement(QXmlStreamReader& AReader, TXmlElement& AElement, int ADepth = 1) {
    if (ADepth > cMaxIndexDepth) {
        AReader.raiseError(QStringLiteral("nesting too deep (more than %1 elements)").arg(cMaxIndexDepth));
        return;
    }
    AElement.Name = AReader.name().toString();
    for (const QXmlStreamAttribute& attribute : AReader.attributes())
        AElement.Attributes.insert(attribute.name().toString(), attribute.value().toString());
    while (AReader.readNext() != QXmlStreamReader::EndElement && !AReader.atEnd()) {
        if (AReader.isStartElement()) {
            AElement.Children.emplace_back();
            ReadElement(AReader, AElement.Children.back(), ADepth + 1);
        } else if (AReader.isCharacters()) {
            AElement.Text += AReader.text();
        }
    }
}

std::unique_ptr<TFirmwareVersion> ReadFirmware(const TXmlElement& AFirmware) {
    const TXmlElement* version = AFirmware.FirstChild(QStringLiteral("version"));
    const TXmlElement* url = AFirmware.FirstChild(QStringLiteral("url"));
    const TXmlElement* length = AFirmware.FirstChild(QStringLiteral("length"));
    const TXmlElement* crc = AFirmware.FirstChild(QStringLiteral("crc32"));
    // An entry that cannot be checked after its download is never offered.
    if (!version || !url || !length || !crc) return nullptr;
    bool lengthOk = false;
    bool crcOk = false;
    const qlonglong lengthValue = length->Text.trimmed().toLongLong(&lengthOk);
    QString crcText = crc->Text.trimmed();
    if (crcText.startsWith(u"0x", Qt::CaseInsensitive)) crcText.remove(0, 2);
    const uint32_t crcValue = crcText.toUInt(&crcOk, 16);
    if (!lengthOk || lengthValue < 0 || !crcOk) return nullptr;
    auto firmware = std::make_unique<TFirmwareVersion>(version->Text.trimmed(), url->Text.trimmed());
    firmware->Length = lengthValue;
    firmware->Crc32 = crcValue;
    return firmware;
}

} // namespace

TConnectWithVarnoxMode ReadConnectWithVarnoxMode() {
    std::function<TConnectWithVarnoxMode()> reader;
    {
        std::lock_guard lock(GSettingsLock);
        reader = GConnectModeReader;
    }
    return reader ? reader() : eConnect;
}

void SetConnectWithVarnoxModeReader(std::function<TConnectWithVarnoxMode()> AReader) {
    std::lock_guard lock(GSettingsLock);
    GConnectModeReader = std::move(AReader);
}

int32_t GetTransferTimeoutMs() {
    std::lock_guard lock(GSettingsLock);
    return GTransferTimeoutMs;
}

void SetTransferTimeoutMs(int32_t AValue) {
    std::lock_guard lock(GSettingsLock);
    GTransferTimeoutMs = std::max<int32_t>(1, AValue);
}

QString GetTrustedCertificatesFile() {
    std::lock_guard lock(GSettingsLock);
    return GTrustedCertificatesFile;
}

void SetTrustedCertificatesFile(const QString& AFile) {
    std::lock_guard lock(GSettingsLock);
    GTrustedCertificatesFile = AFile;
}

uint32_t ParseVersion(const QString& AText) {
    const qsizetype p = AText.indexOf(u'.');
    if (p < 0) return 0;
    const uint32_t major = AText.left(p).toUInt();
    const QString rest = AText.mid(p + 1);
    const qsizetype q = rest.indexOf(u'.');
    if (q < 0) return (major & 255) << 16;
    const uint32_t minor = rest.left(q).toUInt();
    const uint32_t patch = rest.mid(q + 1).toUInt();
    return (major & 255) << 16 | (minor & 255) << 8 | (patch & 255);
}

uint32_t Crc32Of(const QByteArray& ABytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(ABytes.constData()), uInt(ABytes.size()));
    return uint32_t(crc);
}

TTransferResult CopyOrDownloadFile(const QString& ASource, const QString& ADestination) {
    QByteArray bytes;
    TTransferResult result = FetchBytes(ASource, bytes);
    return result ? WriteFile(ADestination, bytes) : result;
}

TTransferResult DownloadUrlToFile(const QString& AUrl, const QString& ADestination) {
    return CopyOrDownloadFile(AUrl, ADestination);
}

bool UrlIsReachable(const QString& AUrl) {
    const QString scheme = QUrl(AUrl).scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return false;
    long status = 0;
    TBody body;
    HttpGet(AUrl, true, status, body);
    return status == 200 || status == 401;
}

bool TFirmwareVersion::IsAvailable() const {
    const QFileInfo info(LocalPath(Url));
    if (QFileInfo(info.path()).isDir() && !Url.contains(u"://")) return info.isFile();
    return UrlIsReachable(Url);
}

TTransferResult TFirmwareVersion::FetchFirmware(const QString& ADestination) const {
    QByteArray bytes;
    TTransferResult result = FetchBytes(Url, bytes);
    if (!result) return result;
    const QString name = UrlForDisplay(Url);
    if (Length && bytes.size() != *Length)
        return {false,
                QStringLiteral("The firmware %1 has %2 bytes where the index gives %3; it is not used.")
                    .arg(name)
                    .arg(bytes.size())
                    .arg(*Length)};
    if (Crc32 && Crc32Of(bytes) != *Crc32)
        return {false,
                QStringLiteral("The checksum of the firmware %1 does not match the index; it is not used.")
                    .arg(name)};
    return WriteFile(ADestination, bytes);
}

int32_t TDeviceClass::IndexOfVersion(uint32_t AVersion) const {
    for (size_t i = 0; i < FVersions.size(); ++i)
        if (FVersions[i]->Version == AVersion) return int32_t(i);
    return -1;
}

bool TDeviceClass::AddVersion(std::unique_ptr<TFirmwareVersion> AVersion) {
    if (!AVersion || IndexOfVersion(AVersion->Version) >= 0) return false;
    FVersions.push_back(std::move(AVersion));
    std::stable_sort(FVersions.begin(), FVersions.end(),
                     [](const auto& a, const auto& b) { return a->Version < b->Version; });
    return true;
}

QStringList ProviderIndexLocations(const QStringList& AProviders) {
    QStringList result;
    for (const QString& entry : AProviders) {
        if (QFileInfo(entry).suffix().compare(u"xml", Qt::CaseInsensitive) == 0)
            result << entry;
        else if (QFileInfo(LocalPath(entry)).isDir())
            result << QDir(LocalPath(entry)).filePath(QStringLiteral("index.xml"));
        else if (entry.endsWith(u'/'))
            result << entry + u"index.xml"_qs;
        else
            result << entry + u"/index.xml"_qs;
    }
    return result;
}

bool ReadIndex(const QByteArray& ADocument, TDeviceClasses& AClasses, QString* AError) {
    QXmlStreamReader reader(ADocument);
    TXmlElement root;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && root.Name.isEmpty())
            ReadElement(reader, root);
    }
    if (reader.hasError()) {
        if (AError)
            *AError = QStringLiteral("line %1, column %2: %3")
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber())
                          .arg(reader.errorString());
        return false;
    }
    if (root.Name.compare(u"releases", Qt::CaseInsensitive) != 0) return true;
    for (const TXmlElement& classElement : root.Children) {
        if (classElement.Name.compare(u"class", Qt::CaseInsensitive) != 0) continue;
        const QString id = classElement.Attributes.value(QStringLiteral("id"));
        if (AClasses.count(id)) continue;
        auto deviceClass = std::make_unique<TDeviceClass>(id);
        for (const TXmlElement& firmwareElement : classElement.Children) {
            if (firmwareElement.Name.compare(u"firmware", Qt::CaseInsensitive) != 0) continue;
            std::unique_ptr<TFirmwareVersion> firmware = ReadFirmware(firmwareElement);
            if (firmware && firmware->IsAvailable()) deviceClass->AddVersion(std::move(firmware));
        }
        AClasses.emplace(id, std::move(deviceClass));
    }
    return true;
}

TFirmwareManager::TFirmwareManager()
    : FThread([this] { Execute(); }) {}

TFirmwareManager::~TFirmwareManager() {
    {
        std::lock_guard lock(FLock);
        FTerminated = true;
    }
    FAbort = true;
    FWake.notify_all();
    FThread.join();
}

void TFirmwareManager::SetProviders(const QString& AText) {
    SetProviderList(AText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts));
}

void TFirmwareManager::SetProviderList(const QStringList& AList) {
    const QStringList locations = ProviderIndexLocations(AList);
    {
        std::lock_guard lock(FLock);
        FProviderIndexLocations = locations;
        FRefreshRequested = true;
    }
    FWake.notify_all();
}

QStringList TFirmwareManager::GetProviderList() const {
    std::lock_guard lock(FLock);
    return FProviderIndexLocations;
}

void TFirmwareManager::SetRefreshInterval(int32_t AMinutes) {
    {
        std::lock_guard lock(FLock);
        FInterval = AMinutes;
    }
    FWake.notify_all();
}

std::unique_ptr<TFirmwareVersion> TFirmwareManager::GetLatestVersion(const QString& AClassId) const {
    std::lock_guard lock(FLock);
    const auto found = FClasses.find(AClassId);
    if (found == FClasses.end() || !found->second->Latest()) return nullptr;
    return std::make_unique<TFirmwareVersion>(*found->second->Latest());
}

void TFirmwareManager::StartIndexing() {
    {
        std::lock_guard lock(FLock);
        FStarted = true;
    }
    FWake.notify_all();
}

void TFirmwareManager::Execute() {
    using TClock = std::chrono::steady_clock;
    tAbort = &FAbort;
    std::unique_lock lock(FLock);
    FWake.wait(lock, [this] { return FStarted || FTerminated; });
    auto next = TClock::now() + std::chrono::minutes(FInterval.load());
    while (!FTerminated) {
        const int32_t interval = FInterval;
        if (interval != 0 && (TClock::now() >= next || FRefreshRequested)) {
            next = TClock::now() + std::chrono::minutes(interval);
            FRefreshRequested = false;
            lock.unlock();
            if (ReadConnectWithVarnoxMode() == eConnect) Refresh();
            ++FRefreshCount;
            lock.lock();
            continue;
        }
        if (interval == 0)
            FWake.wait(lock);
        else
            FWake.wait_until(lock, next);
    }
}

void TFirmwareManager::Refresh() {
    try {
        const QStringList locations = GetProviderList();
        TDeviceClasses classes;
        for (const QString& location : locations) {
            QByteArray bytes;
            if (FetchBytes(location, bytes)) ReadIndex(bytes, classes);
        }
        std::lock_guard lock(FLock);
        FClasses.swap(classes);
    } catch (...) {
        // A failed refresh keeps the catalogue read before; the next interval tries again.
    }
}

} // namespace gatecraft
