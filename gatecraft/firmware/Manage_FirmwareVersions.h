// The firmware catalogue of the board controllers: the provider index locations, the
// device classes with their firmware versions merged from the providers' "index.xml"
// files, the worker thread that refreshes them, and the transfers (local copy or HTTP
// over libcurl) that fetch an index or a firmware file.
//
// index.xml: <releases><class id="..."><firmware><version>1.2.3</version>
// <url>...</url><length>N</length><crc32>hex</crc32></firmware>...</class></releases>.
// Element names are matched without regard to case; "length" and "crc32" describe the
// image so that a download is checked before it is programmed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QString>
#include <QStringList>

class QXmlStreamReader;

namespace gatecraft {

// The connection modes of the portal preference; only Connect lets the catalogue refresh.
enum TConnectWithVarnoxMode : int { eConnect, eDoNotConnect, eConnectTemporarily };
// Read on every call; the default reader answers Connect. Tests and the host's portal
// preference install their own.
TConnectWithVarnoxMode ReadConnectWithVarnoxMode();
void SetConnectWithVarnoxModeReader(std::function<TConnectWithVarnoxMode()> AReader);

// The limit of one transfer (connect, then the whole transfer), in milliseconds; 30000
// unless set. A provider that stalls ends its transfer with a failure at this limit.
int32_t GetTransferTimeoutMs();
void SetTransferTimeoutMs(int32_t AValue);

// The file of certificate authorities that https transfers trust; empty (the default):
// the system's store. Certificates and host names are always checked.
QString GetTrustedCertificatesFile();
void SetTrustedCertificatesFile(const QString& AFile);

// Packed version: major << 16 | minor << 8 | patch, each part 8 bits. "1.2" gives 1.0.0, a
// part that is not a number counts as 0, and text without "." gives 0.
uint32_t ParseVersion(const QString& AText);

// The outcome of a transfer: Ok, or the reason in words (never holding credentials).
struct TTransferResult {
    bool Ok = false;
    QString Error;
    explicit operator bool() const { return Ok; }
};

// Copies a local file over the destination; else downloads the URL. A download succeeds
// only with an HTTP status of 2xx; the destination never keeps a partial or error body.
TTransferResult CopyOrDownloadFile(const QString& ASource, const QString& ADestination);
TTransferResult DownloadUrlToFile(const QString& AUrl, const QString& ADestination);
// True when the URL answers 200 or 401 (the file is there, if behind a login).
bool UrlIsReachable(const QString& AUrl);
// The reflected IEEE CRC-32 of the bytes.
uint32_t Crc32Of(const QByteArray& ABytes);

class TFirmwareVersion {
public:
    TFirmwareVersion() = default;
    TFirmwareVersion(const QString& AVersionText, const QString& AUrl)
        : Version(ParseVersion(AVersionText))
        , Url(AUrl) {}

    // True when Url is a file in an existing folder, or a reachable URL.
    bool IsAvailable() const;
    // Fetches the file to ADestination. An image described by the index (Length, Crc32)
    // is accepted only when the file has that length and checksum.
    TTransferResult FetchFirmware(const QString& ADestination) const;

    uint32_t Version = 0;
    QString Url;
    std::optional<int64_t> Length;
    std::optional<uint32_t> Crc32;
};

class TDeviceClass {
public:
    explicit TDeviceClass(const QString& AId)
        : Id(AId) {}
    int32_t IndexOfVersion(uint32_t AVersion) const;
    // False when that packed version is listed already; else kept in ascending order.
    bool AddVersion(std::unique_ptr<TFirmwareVersion> AVersion);
    int32_t Count() const { return static_cast<int32_t>(FVersions.size()); }
    const TFirmwareVersion& Items(int32_t AIndex) const { return *FVersions.at(size_t(AIndex)); }
    const TFirmwareVersion* Latest() const { return FVersions.empty() ? nullptr : FVersions.back().get(); }

    QString Id;

private:
    std::vector<std::unique_ptr<TFirmwareVersion>> FVersions;
};

// Case-insensitive order for class ids.
struct TClassIdLess {
    bool operator()(const QString& A, const QString& B) const {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    }
};
using TDeviceClasses = std::map<QString, std::unique_ptr<TDeviceClass>, TClassIdLess>;

// The provider index locations of a provider list (one entry per location, in order).
QStringList ProviderIndexLocations(const QStringList& AProviders);
// The classes of one index document; a class already in AClasses is dropped whole, so
// the first provider that publishes a class wins. Firmware whose location is not
// available is not listed. False when the text is not well-formed XML or nests elements
// deeper than an index can need; AError then gets the line, the column and the reason.
bool ReadIndex(const QByteArray& ADocument, TDeviceClasses& AClasses, QString* AError = nullptr);

class TFirmwareManager {
public:
    TFirmwareManager();
    ~TFirmwareManager();
    TFirmwareManager(const TFirmwareManager&) = delete;
    TFirmwareManager& operator=(const TFirmwareManager&) = delete;

    void SetProviders(const QString& AText);
    void SetProviderList(const QStringList& AList);
    QStringList GetProviderList() const;
    void SetRefreshInterval(int32_t AMinutes);
    int32_t GetRefreshInterval() const { return FInterval; }
    // A copy of the class's latest version; null when the class is unknown or empty.
    std::unique_ptr<TFirmwareVersion> GetLatestVersion(const QString& AClassId) const;
    void StartIndexing();
    // How many refreshes have completed (for waiting on the worker).
    int32_t RefreshCount() const { return FRefreshCount; }

private:
    void Execute();
    void Refresh();

    // Guards the provider list and the catalogue. Never held during a transfer: the
    // catalogue is built aside and swapped in, so the main thread never waits on the
    // network.
    mutable std::mutex FLock;
    std::condition_variable FWake;
    bool FStarted = false;
    bool FRefreshRequested = false;
    bool FTerminated = false;
    TDeviceClasses FClasses;
    QStringList FProviderIndexLocations;
    std::atomic<int32_t> FInterval{10};
    std::atomic<int32_t> FRefreshCount{0};
    std::atomic<bool> FAbort{false};
    std::thread FThread;
};

} // namespace gatecraft
