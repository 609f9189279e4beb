/*
 * Sends staged output files to an FTP server, cloud storage, a local folder or a WebDAV server,
 * behind one interface that CreateUploadPublisher picks from the settings. Methods report failure
 * by returning false with a text in LastError, and most run inside Guarded, which turns exceptions
 * into the same form. CheckOverwrite also returns false when the user declines. FTP keeps one
 * libcurl handle for connecting, listing and uploading, cloud storage works through an account
 * object, the folder publisher copies through an atomic file, and WebDAV passes its calls to a
 * module loaded at run time.
 */
#include "atlasdesk/outputs/UploadPublishers.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>

#include "atlasdesk/outputs/AmazonStorage.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace atlasdesk {

namespace {

// Takes one path segment, not a whole path, because a slash would be encoded too. "a b#1" becomes
// "a%20b%231".
QString PercentSegment(const QString& Segment) {
    return QString::fromLatin1(QUrl::toPercentEncoding(Segment));
}

// Runs the body and passes on its result; a caught exception becomes LastError and false.
// LastError is not cleared on success, so it means something only after a false result. Exceptions
// of other types pass through.
template <typename F> bool Guarded(QString& LastError, F&& Body) {
    try {
        return Body();
    } catch (const Exception& E) {
        LastError = E.Message();
    } catch (const std::exception& E) {
        LastError = QString::fromLocal8Bit(E.what());
    }
    return false;
}

} // namespace

QString UploadFileName(const QString& Path) {
    // The later of the two separators counts, so mixed paths work: "out\web/a.pdf" gives "a.pdf".
    // With no separator both searches give -1, and the whole text is the name. A path that ends in
    // a separator gives an empty name.
    const qsizetype at = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    return Path.mid(at + 1);
}

bool ConfirmOverwriteNames(const QStringList& Names) {
    // Nothing would be replaced, so the user is not asked.
    if (Names.isEmpty()) return true;
    if (Names.size() == 1)
        return ConfirmNoYes(Names.first() + QStringLiteral("\r\nalready exists.  Do you wish to overwrite?"));
    return ConfirmNoYes(QStringLiteral("The following files already exist.\r\n\r\n") +
                        Names.join(QStringLiteral("\r\n")) +
                        QStringLiteral("\r\nDo you wish to overwrite them?"));
}

// Turns a server's name listing into bare file names that can be compared with the staged ones.
// Some servers answer with paths, so "web/a.pdf" followed by CR LF becomes "a.pdf". Blank lines
// and the folder entries "." and ".." are dropped.
QStringList ParseFtpNameList(const QByteArray& Listing) {
    QStringList names;
    for (QByteArray line : Listing.split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1);
        QString name = QString::fromUtf8(line);
        // Trimming serves only this test; spaces at the ends of a real name are kept.
        if (name.trimmed().isEmpty()) continue;
        name = UploadFileName(name);
        // A name with a control character in it is no name a staged file can have.
        const bool control = std::any_of(name.begin(), name.end(), [](QChar C) { return C.unicode() < 32; });
        if (!control && !name.isEmpty() && name != u"." && name != u"..") names << name;
    }
    return names;
}

// The casts are unchecked, so Kind must agree with the real class of the settings object. A new
// kind needs its own case here, or the caller gets null.
std::unique_ptr<TUploadPublisher> CreateUploadPublisher(const TPublishWebSettings& Settings) {
    switch (Settings.Kind()) {
    case eWeb_FTP:
        return std::make_unique<TFTPUploadPublisher>(static_cast<const TPublishWebSettingsForFTP&>(Settings));
    case eWeb_S3:
        return std::make_unique<TS3UploadPublisher>(static_cast<const TPublishWebSettingsForS3&>(Settings));
    case eWeb_FS:
        return std::make_unique<TFSUploadPublisher>(
            static_cast<const TPublishWebSettingsForFileSystem&>(Settings));
    case eWeb_WebDAV:
        return std::make_unique<TWebDAVUploadPublisher>(
            static_cast<const TPublishWebSettingsForWebDAV&>(Settings));
    }
    return nullptr;
}

// ---- FTP

TFTPUploadPublisher::TFTPUploadPublisher(const TPublishWebSettingsForFTP& ASettings)
    : Settings(ASettings) {}

// Freeing the client ends the session with QUIT.
TFTPUploadPublisher::~TFTPUploadPublisher() = default;

// Builds the folder's URL, with a slash at the end so that libcurl takes it as a folder and a file
// name can be appended directly. The directory "web/a b" gives the path "/web/a%20b/", while
// "/web" gives "/%2F/web/". Empty segments are dropped, so doubled slashes do no harm.
QString TFTPUploadPublisher::FolderAddress() const {
    QString server = Settings.ServerName.trimmed();
    if (server.startsWith(QStringLiteral("ftp://"), Qt::CaseInsensitive)) server = server.mid(6);
    while (server.endsWith(u'/'))
        server.chop(1);
    QString path;
    const QStringList segments = Settings.OutputDirectory.split(u'/', Qt::SkipEmptyParts);
    // A leading slash starts at the server's root ("CWD /"), else at the log-in folder.
    if (Settings.OutputDirectory.startsWith(u'/')) path = QStringLiteral("/%2F");
    for (const QString& segment : segments)
        path += u'/' + PercentSegment(segment);
    return QStringLiteral("ftp://") + server + path + u'/';
}

// Holds the settings shared by the publishing session and the separate connection test. libcurl
// copies string options, so the local byte arrays may end with this method.
void TFTPUploadPublisher::PrepareLogin(TUploadTransfer& Transfer) const {
    Transfer.Watch = Watch;
    const QByteArray user = Settings.UserName.toUtf8();
    const QByteArray password = Settings.Password.toUtf8();
    Transfer.Set(CURLOPT_USERNAME, user.constData());
    Transfer.Set(CURLOPT_PASSWORD, password.constData());
    Transfer.Set(CURLOPT_PROTOCOLS_STR, "ftp");
    // Active data connections, binary transfers.
    Transfer.Set(CURLOPT_FTPPORT, "-");
    Transfer.Set(CURLOPT_TRANSFERTEXT, 0L);
    // One CWD is sent for each segment of the path, which is what lets FolderAddress choose
    // between the server's root and the log-in folder.
    Transfer.Set(CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
    // When a folder cannot be entered it is made, and entering it is tried again even if making it
    // failed, for example because another connection made it in between.
    Transfer.Set(CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
}

// Gives out the one handle, which is made on first use and kept so that later transfers can reuse
// the logged-in connection. Options stay set on a libcurl handle between transfers, so whatever a
// single operation switches on is switched off here. Without that, an upload after Connect would
// still have NOBODY set and would send nothing.
TUploadTransfer& TFTPUploadPublisher::Client() {
    if (!FClient) {
        FClient = std::make_unique<TUploadTransfer>();
        PrepareLogin(*FClient);
    }
    // Set on each call, because Watch may have changed since the handle was made.
    FClient->Watch = Watch;
    FClient->Body = nullptr;
    FClient->Set(CURLOPT_UPLOAD, 0L);
    FClient->Set(CURLOPT_NOBODY, 0L);
    FClient->Set(CURLOPT_DIRLISTONLY, 0L);
    FClient->Set(CURLOPT_PREQUOTE, static_cast<curl_slist*>(nullptr));
    return *FClient;
}

bool TFTPUploadPublisher::Connect() {
    return Guarded(LastError, [&] {
        TUploadTransfer& client = Client();
        // The folder's address with nothing to transfer: log in, then CWD into every
        // segment, each made (MKD) when it cannot be entered.
        const QByteArray url = FolderAddress().toUtf8();
        client.Set(CURLOPT_URL, url.constData());
        client.Set(CURLOPT_NOBODY, 1L);
        const CURLcode code = client.Perform();
        if (code != CURLE_OK) {
            LastError = client.ErrorText(code);
            return false;
        }
        FConnected = true;
        return true;
    });
}

// Uses a handle of its own, so the test neither disturbs nor reuses the publishing session.
bool TFTPUploadPublisher::TestConnection() {
    return Guarded(LastError, [&] {
        TUploadTransfer transfer;
        PrepareLogin(transfer);
        QString server = FolderAddress();
        server = server.left(server.indexOf(u'/', 6)) + u'/';
        const QByteArray url = server.toUtf8();
        transfer.Set(CURLOPT_URL, url.constData());
        transfer.Set(CURLOPT_NOBODY, 1L);
        const CURLcode code = transfer.Perform();
        if (code != CURLE_OK) LastError = transfer.ErrorText(code);
        return code == CURLE_OK;
    });
}

// Needs no Connect beforehand: Client makes the handle when necessary, and the URL carries the
// whole folder path. The file keeps its bare name on the server.
bool TFTPUploadPublisher::UploadFile(const QString& Path) {
    return Guarded(LastError, [&] {
        QFile file(Path);
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("The file %1 could not be opened: %2")
                                 .arg(QDir::toNativeSeparators(Path), file.errorString()));
        TUploadTransfer& client = Client();
        // The storage reservation first; a server that refuses it still takes the file.
        curl_slist* reserve = client.Api->SlistAppend(
            nullptr, QStringLiteral("*ALLO %1").arg(file.size()).toLatin1().constData());
        // Runs on every way out, exceptions included. The option is cleared before the list is
        // freed; otherwise the kept handle would still point at freed memory.
        struct TFree {
            TUploadTransfer& C;
            curl_slist* L;
            ~TFree() {
                C.Set(CURLOPT_PREQUOTE, static_cast<curl_slist*>(nullptr));
                C.Api->SlistFreeAll(L);
            }
        } freeReserve{client, reserve};
        client.Set(CURLOPT_PREQUOTE, reserve);
        const QByteArray url = (FolderAddress() + PercentSegment(UploadFileName(Path))).toUtf8();
        client.Set(CURLOPT_URL, url.constData());
        // The handle outlives this local file, so Body is reset right after the transfer. If
        // Perform throws, the next call of Client resets it.
        client.Body = &file;
        client.Set(CURLOPT_UPLOAD, 1L);
        client.Set(CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        const CURLcode code = client.Perform();
        client.Body = nullptr;
        if (code != CURLE_OK) {
            LastError = client.ErrorText(code);
            return false;
        }
        return true;
    });
}

// Lists the remote folder by name only and asks about the staged files already in it. A failed
// listing and a "no" from the user both return false, but only the failure sets LastError.
bool TFTPUploadPublisher::CheckOverwrite(const QStringList& Files) {
    return Guarded(LastError, [&] {
        TUploadTransfer& client = Client();
        const QByteArray url = FolderAddress().toUtf8();
        client.Set(CURLOPT_URL, url.constData());
        client.Set(CURLOPT_DIRLISTONLY, 1L);
        const CURLcode code = client.Perform();
        client.Set(CURLOPT_DIRLISTONLY, 0L);
        if (code != CURLE_OK) {
            LastError = client.ErrorText(code);
            return false;
        }
        const QStringList remote = ParseFtpNameList(client.AnswerBody);
        QStringList existing;
        for (const QString& path : Files) {
            const QString name = UploadFileName(path);
            // Case is ignored because the server may treat "Index.html" and "index.html" as one
            // file. The second test keeps a name from being shown twice when two staged paths end
            // in it.
            if (remote.contains(name, Qt::CaseInsensitive) && !existing.contains(name, Qt::CaseInsensitive))
                existing << name;
        }
        return ConfirmOverwriteNames(existing);
    });
}

QString TFTPUploadPublisher::GetResultURL() {
    return Settings.ShouldOpenOutput() ? Settings.HTTPUrl : QString();
}

// ---- cloud storage

TS3UploadPublisher::TS3UploadPublisher(const TPublishWebSettingsForS3& ASettings)
    : Settings(ASettings)
    , Account(std::make_unique<TAmazonAccount>()) {
    // The account carries the key prefix, so the methods below hand over bare names, and
    // GetResultURL asks the account for the full key.
    Account->AccountName = Settings.AccountName;
    Account->AccessKeyId = Settings.AccessKey;
    Account->SecretKey = Settings.SecretKey;
    Account->KeyPrefix = Settings.KeyPrefix;
}

TS3UploadPublisher::~TS3UploadPublisher() = default;

bool TS3UploadPublisher::TestConnection() {
    return Guarded(LastError, [&] {
        // A file of the user's own and a key of this test alone: two users testing at once
        // never meet, and neither is left behind whatever the answer.
        QTemporaryFile local(QDir::tempPath() + QStringLiteral("/TEST_S3_UPLOAD_XXXXXX"));
        // The text is five bytes long, and the flush puts it on disk before the upload opens the
        // file by its name.
        if (!local.open() || local.write("TEST\n") != 5 || !local.flush())
            throw EFileError(QStringLiteral("The connection test's file could not be written: %1")
                                 .arg(local.errorString()));
        const QString key =
            QStringLiteral("TEST_S3_UPLOAD_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto object = Account->CreateObjectFromFile(Settings.Bucket, local.fileName(), key);
        object->Watch = Watch;
        const bool stored = object->Store(*Account);
        if (!stored) {
            LastError = object->GetLastError();
            return false;
        }
        // The value returned by Delete is not looked at, since the test is about storing; an
        // exception from it still fails the test through Guarded.
        object->Delete(*Account);
        return true;
    });
}

bool TS3UploadPublisher::UploadFile(const QString& Path) {
    return Guarded(LastError, [&] {
        auto object = Account->CreateObjectFromFile(Settings.Bucket, Path, UploadFileName(Path));
        object->Watch = Watch;
        // PublicRead decides for each upload whether the object can be read by everyone or only
        // with the account's rights.
        if (!object->Store(*Account, PublicRead ? eAmazon_PublicRead : eAmazon_Private)) {
            LastError = object->GetLastError();
            return false;
        }
        return true;
    });
}

QString TS3UploadPublisher::GetResultURL() {
    if (!Settings.ShouldOpenOutput()) return QString();
    // Plain http is used only when the endpoint says so explicitly. An endpoint with https, or
    // with no scheme at all, gives https.
    const QString scheme =
        Account->EffectiveEndpoint().startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
            ? QStringLiteral("http://")
            : QStringLiteral("https://");
    return scheme + Settings.Bucket + u'.' + StoragePublicDomain() + u'/' +
           Account->PrefixedKey(QStringLiteral("index.html"));
}

// ---- a folder

TFSUploadPublisher::TFSUploadPublisher(const TPublishWebSettingsForFileSystem& ASettings)
    : Folder(QString(ASettings.OutputDirectory).replace(u'\\', u'/'))
    , OpenResult(ASettings.ShouldOpenOutput()) {}

// Adds a slash only when Folder lacks one: "/srv/out" and "/srv/out/" both give "/srv/out/a.pdf".
// Folders below the source file's own are not carried over.
QString TFSUploadPublisher::Destination(const QString& Path) const {
    return (Folder.endsWith(u'/') ? Folder : Folder + u'/') + UploadFileName(Path);
}

bool TFSUploadPublisher::Connect() {
    // Makes at most the last level of the path, and its result is not checked. UploadFile makes
    // the whole chain and reports a failure there.
    if (!Folder.isEmpty() && !QFileInfo(Folder).isDir()) QDir().mkdir(Folder);
    return true;
}

bool TFSUploadPublisher::TestConnection() {
    // Only looks, and does not create the folder, unlike Connect and UploadFile.
    if (QFileInfo(Folder).isDir()) return true;
    LastError = QStringLiteral("The folder %1 does not exist").arg(QDir::toNativeSeparators(Folder));
    return false;
}

bool TFSUploadPublisher::UploadFile(const QString& Path) {
    return Guarded(LastError, [&] {
        const QString target = Destination(Path);
        // With an empty Folder, Destination would give "/a.pdf", a file in the root folder, so the
        // upload stops before anything is made or written.
        if (Folder.isEmpty()) throw EFileError(QStringLiteral("No output folder is set"));
        if (!QDir().mkpath(Folder))
            throw EFileError(
                QStringLiteral("The folder %1 could not be made").arg(QDir::toNativeSeparators(Folder)));
        QFile source(Path);
        if (!source.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("The file %1 could not be read: %2")
                                 .arg(QDir::toNativeSeparators(Path), source.errorString()));
        // Written aside and renamed over the old file, so a cut-off copy leaves the old one.
        TAtomicFile out(target);
        QByteArray chunk;
        // Copies in pieces of 1 MiB, so a file of 2.5 MiB takes three writes. Cancelling is
        // noticed between pieces, and the progress count grows only after a piece has been
        // written.
        while (!(chunk = source.read(1 << 20)).isEmpty()) {
            if (Watch && Watch->Cancel) {
                out.Cancel();
                throw Exception(QStringLiteral("The transfer was cancelled"));
            }
            out.Write(chunk.constData(), chunk.size());
            if (Watch) Watch->BytesMoved += chunk.size();
        }
        // An empty read ends the loop both at the end of the file and on an error. Without this
        // check, a file that was only partly read would be committed as complete.
        if (source.error() != QFileDevice::NoError) {
            out.Cancel();
            throw EFileError(QStringLiteral("The file %1 could not be read: %2")
                                 .arg(QDir::toNativeSeparators(Path), source.errorString()));
        }
        out.Commit();
        return true;
    });
}

// Compares against the folder itself and tries to open each existing target for writing, so a
// locked file is found before any copying starts. Here the user sees full paths, not just names.
bool TFSUploadPublisher::CheckOverwrite(const QStringList& Files) {
    QStringList existing;
    QStringList inUse;
    for (const QString& path : Files) {
        const QString target = Destination(path);
        if (!QFileInfo::exists(target)) continue;
        QFile probe(target);
        // ExistingOnly keeps the probe from creating a file, and ReadWrite leaves the contents
        // alone. A target that refuses writing for another reason, such as its permissions, is
        // listed as in use too.
        if (!probe.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            inUse << QDir::toNativeSeparators(target);
        else
            existing << QDir::toNativeSeparators(target);
    }
    // One blocked file stops the whole set, and the overwrite question is not asked for the
    // others.
    if (!inUse.isEmpty()) {
        LastError = QStringLiteral("The following files are in use and cannot be overwritten:\r\n\r\n") +
                    inUse.join(QStringLiteral("\r\n"));
        ShowError(LastError);
        return false;
    }
    return ConfirmOverwriteNames(existing);
}

QString TFSUploadPublisher::GetResultURL() {
    if (!OpenResult) return QString();
    // This is a file path with forward slashes, not a URL with a scheme.
    return (Folder.endsWith(u'/') ? Folder : Folder + u'/') + QStringLiteral("index.html");
}

// ---- WebDAV

InterfacePtr<ILoftcaster> LoadLoftcaster(QString& Problem) {
    QString folder = SpecialFolder_VarnoxSystem();
    folder.replace(u'\\', u'/');
    const QString path = (folder.endsWith(u'/') ? folder : folder + u'/') + QStringLiteral("Loftcaster.so");
    // Kept loaded for the life of the process: the interfaces it hands out live in it.
    HMODULE module = GetModuleHandle(path);
    // A copy that is already loaded is used again, so making several publishers does not load the
    // module repeatedly.
    if (!module) module = LoadLibrary(path);
    if (!module) {
        Problem = QStringLiteral("The WebDAV module %1 could not be loaded: %2")
                      .arg(QDir::toNativeSeparators(path), LastModuleError());
        return {};
    }
    using TGetInterface = HRESULT (*)(ILoftcaster**);
    // The symbol is looked up by this exact name, and the cast is unchecked: the exported function
    // must have the signature of TGetInterface.
    auto get = reinterpret_cast<TGetInterface>(GetProcAddress(module, "GetLoftcasterInterface"));
    if (!get) {
        Problem = QStringLiteral("The WebDAV module %1 has no GetLoftcasterInterface")
                      .arg(QDir::toNativeSeparators(path));
        return {};
    }
    ILoftcaster* raw = nullptr;
    // Only S_OK counts; another success code, such as S_FALSE, is treated as a failure, and so is
    // a null pointer.
    if (get(&raw) != S_OK || !raw) {
        Problem =
            QStringLiteral("The WebDAV module %1 gave no interface").arg(QDir::toNativeSeparators(path));
        return {};
    }
    return InterfacePtr<ILoftcaster>::Adopt(raw);
}

TWebDAVUploadPublisher::TWebDAVUploadPublisher(const TPublishWebSettingsForWebDAV& ASettings)
    : Settings(ASettings) {
    QString problem;
    // A missing module does not make the constructor fail. The reason is kept in LastError, and
    // the other methods stop at Missing.
    Loftcaster = LoadLoftcaster(problem);
    if (!Loftcaster) {
        LastError = problem;
        return;
    }
    try {
        Loftcaster->Configure(Settings.URL, Settings.UserName, Settings.Password);
    } catch (const Exception& E) {
        LastError = E.Message();
        // Dropping the interface after a failed Configure makes later calls end at Missing with
        // this message, rather than run with settings that were not taken.
        Loftcaster = nullptr;
    }
}

TWebDAVUploadPublisher::~TWebDAVUploadPublisher() = default;

bool TWebDAVUploadPublisher::Missing() {
    if (Loftcaster) return false;
    // Keeps the more exact reason from the constructor when there is one, and fills in a general
    // text only if LastError is empty.
    if (LastError.isEmpty()) LastError = QStringLiteral("The WebDAV module Loftcaster.so is not available");
    return true;
}

// Needs a loaded module, so callers check Missing first. It replaces LastError with whatever the
// module reports, even after a call that succeeded.
void TWebDAVUploadPublisher::TakeModuleError() {
    LastError = Loftcaster->GetLastErrorMessage();
}

bool TWebDAVUploadPublisher::Connect() {
    if (Missing()) return false;
    return Guarded(LastError, [&] {
        const bool ok = Loftcaster->Login();
        TakeModuleError();
        return ok;
    });
}

bool TWebDAVUploadPublisher::TestConnection() {
    if (Missing()) return false;
    return Guarded(LastError, [&] {
        const bool ok = Loftcaster->ConnectionParamsOK();
        TakeModuleError();
        return ok;
    });
}

bool TWebDAVUploadPublisher::UploadFile(const QString& Path) {
    if (Missing()) return false;
    return Guarded(LastError, [&] {
        const bool ok = Loftcaster->UploadFile(Path);
        TakeModuleError();
        // The count moves once per file, by its full size and only after success, because the
        // module is not given the watch.
        if (Watch && ok) Watch->BytesMoved += QFileInfo(Path).size();
        return ok;
    });
}

bool TWebDAVUploadPublisher::CheckOverwrite(const QStringList& Files) {
    if (Missing()) return false;
    return Guarded(LastError, [&] {
        // The staged paths go over as one text separated by line feeds, with their folders.
        const bool ok = Loftcaster->ConfirmOverwrite(Files.join(u'\n'));
        if (!ok) TakeModuleError();
        return ok;
    });
}

QString TWebDAVUploadPublisher::GetResultURL() {
    if (Missing()) return QString();
    QString url;
    // The result of Guarded is not used: if the call throws, url stays empty and LastError holds
    // the reason.
    Guarded(LastError, [&] {
        url = Loftcaster->GetIndexURL();
        return true;
    });
    return url;
}

} // namespace atlasdesk
