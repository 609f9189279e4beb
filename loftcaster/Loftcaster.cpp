// Loftcaster.so: the WebDAV publisher behind ILoftcaster. Configured with the collection's
// address and Basic credentials; logging in makes the collection (MKCOL, parents first)
// when PROPFIND finds none; each file goes up with a PUT into it. A transfer that moves no
// byte for two minutes fails by itself, as nothing outside can cancel a call in here.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include "platform/CurlLibrary.h"
#include "platform/Interfaces.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace {

// Requests resourcetype alone to keep replies small; callers look only at the status and, in
// ConfirmOverwrite, at each entry's href.
const char* const cPropfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/></D:prop></D:propfind>";

// One request on a fresh handle: method, address, optional body, Depth header.
struct TDavAnswer {
    CURLcode Code = CURLE_OK;
    // Stays 0 when no HTTP response arrived, so it means something only beside Code.
    long Status = 0;
    QByteArray Body;
    QString Error;
};

size_t CollectBody(char* Data, size_t Size, size_t Count, void* User) {
    auto* body = static_cast<QByteArray*>(User);
    // Past 8 MiB (8 << 20 = 8388608 bytes) data is dropped but still reported as taken, because a
    // smaller return value would make curl abort. The test precedes the append, so the last block
    // may carry the body slightly over.
    if (body->size() < (8 << 20)) body->append(Data, qsizetype(Size * Count));
    return Size * Count;
}

size_t ReadFileBody(char* Data, size_t Size, size_t Count, void* User) {
    const qint64 n = static_cast<QFile*>(User)->read(Data, qint64(Size * Count));
    // A read error gives -1, which as a size_t would be a huge count, so it becomes curl's abort
    // code. Zero passes through and marks the end of the data.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

class TLoftcaster : public TInterfacedObject<ILoftcasterImpl> {
public:
    void Configure(const QString& AUrl, const QString& AUsername, const QString& APasswd) override {
        FUrl = AUrl.trimmed();
        if (!FUrl.endsWith(u'/')) FUrl += u'/';
        FUser = AUsername;
        FPassword = APasswd;
    }

    // Probes without changing the server: unlike Login, it reports a 404 as a failure and creates
    // nothing.
    bool ConnectionParamsOK() override {
        if (!CheckAddress()) return false;
        const TDavAnswer answer = Request("PROPFIND", FUrl, nullptr, "0");
        return Expect(answer, QStringLiteral("PROPFIND"), FUrl);
    }

    bool Login() override {
        if (!CheckAddress()) return false;
        TDavAnswer answer = Request("PROPFIND", FUrl, nullptr, "0");
        // Only a 404 leads to creation. A 401, a 500 or a transport failure does not show that the
        // collection is missing, so Expect reports it.
        if (answer.Code == CURLE_OK && answer.Status == 404) return MakeCollection();
        return Expect(answer, QStringLiteral("PROPFIND"), FUrl);
    }

    bool UploadFile(const QString& AFileName) override {
        if (!CheckAddress()) return false;
        QFile file(AFileName);
        if (!file.open(QIODevice::ReadOnly)) {
            FLastError =
                QStringLiteral("The file %1 could not be opened: %2").arg(AFileName, file.errorString());
            return false;
        }
        const QString name = QFileInfo(AFileName).fileName();
        // Escaping keeps characters of the name from being read as URL syntax: "a #1.html" becomes
        // "a%20%231.html", where a bare # would start a fragment. The escaped form is plain ASCII,
        // so Latin-1 loses nothing.
        const QString address = FUrl + QString::fromLatin1(QUrl::toPercentEncoding(name));
        return Expect(Request("PUT", address, &file, nullptr), QStringLiteral("PUT"), address);
    }

    // Takes newline-separated paths and compares only their file names with the collection's
    // entries. False means either a failed listing or a No from the user; after a No, FLastError
    // is empty because Expect cleared it.
    bool ConfirmOverwrite(const QString& AFileNames) override {
        if (!CheckAddress()) return false;
        // Depth 1 lists the collection and its direct members, without descending further.
        const TDavAnswer answer = Request("PROPFIND", FUrl, nullptr, "1");
        if (answer.Code == CURLE_OK && answer.Status == 404) return true;
        if (!Expect(answer, QStringLiteral("PROPFIND"), FUrl)) return false;
        QStringList remote;
        QXmlStreamReader xml(answer.Body);
        // Malformed XML also ends the loop, since the reader is at its end after an error; the
        // names read until then are still used.
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"href" &&
                xml.namespaceUri() == u"DAV:") {
                QString href = QUrl::fromPercentEncoding(xml.readElementText().toUtf8());
                // Folders are listed with a trailing slash, which would leave an empty last
                // segment: "/docs/images/" has to yield "images".
                while (href.endsWith(u'/'))
                    href.chop(1);
                remote << href.mid(href.lastIndexOf(u'/') + 1);
            }
        }
        QStringList existing;
        for (const QString& path : AFileNames.split(u'\n', Qt::SkipEmptyParts)) {
            const QString name = QFileInfo(path.trimmed()).fileName();
            // Ignoring case makes "Index.html" count as present when the server holds
            // "index.html". The second test keeps a name given twice from being listed twice.
            if (remote.contains(name, Qt::CaseInsensitive) && !existing.contains(name)) existing << name;
        }
        if (existing.isEmpty()) return true;
        if (existing.size() == 1)
            return ConfirmNoYes(existing.first() +
                                QStringLiteral("\r\nalready exists.  Do you wish to overwrite?"));
        return ConfirmNoYes(QStringLiteral("The following files already exist.\r\n\r\n") +
                            existing.join(QStringLiteral("\r\n")) +
                            QStringLiteral("\r\nDo you wish to overwrite them?"));
    }

    QString GetIndexURL() override {
        return CheckAddress() ? FUrl + QStringLiteral("index.html") : QString();
    }

    QString GetLastErrorMessage() override { return FLastError; }

private:
    QString FUrl, FUser, FPassword, FLastError;

    bool CheckAddress() {
        const QUrl url(FUrl);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https")) return true;
        FLastError =
            QStringLiteral("The WebDAV address \"%1\" is not an http:// or https:// address").arg(FUrl);
        return false;
    }

    // Turns an answer into the result the public methods return, and keeps FLastError in step:
    // cleared on success, filled on failure. The transport code is checked first, as the status
    // proves nothing when the transfer failed.
    bool Expect(const TDavAnswer& Answer, const QString& Method, const QString& Address) {
        if (Answer.Code != CURLE_OK) {
            FLastError = QStringLiteral("The %1 of %2 failed: %3").arg(Method, Address, Answer.Error);
            return false;
        }
        // Integer division accepts the whole 2xx class, such as 207 for PROPFIND, 201 for MKCOL
        // and 204 for a PUT over an existing file.
        if (Answer.Status / 100 == 2) {
            FLastError.clear();
            return true;
        }
        if (Answer.Status == 401 || Answer.Status == 403)
            FLastError =
                QStringLiteral("The server refused the user name or password (status %1)").arg(Answer.Status);
        else
            FLastError = QStringLiteral("The server answered the %1 of %2 with status %3")
                             .arg(Method, Address)
                             .arg(Answer.Status);
        return false;
    }

    // The collection and every missing parent, from the server's root down.
    bool MakeCollection() {
        const QUrl url(FUrl);
        QString root = url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        // The segments stay percent-encoded, so they can be joined into the new address without
        // escaping them again.
        const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
        QString address = root + u'/';
        for (const QString& segment : segments) {
            address += segment + u'/';
            TDavAnswer probe = Request("PROPFIND", address, nullptr, "0");
            // Any other outcome, not just 404, falls through to MKCOL, whose answer then decides
            // and supplies the error message.
            if (probe.Code == CURLE_OK && probe.Status / 100 == 2) continue;
            if (!Expect(Request("MKCOL", address, nullptr, nullptr), QStringLiteral("MKCOL"), address))
                return false;
        }
        return true;
    }

    // Blocks until the transfer ends. With a Body, curl's upload mode makes it a PUT and Method is
    // not used; otherwise Method is sent as given. Failures to load or start curl come back as
    // CURLE_FAILED_INIT, so Expect handles them like transport errors. Redirects are not followed,
    // so a 3xx reaches Expect as a failure.
    TDavAnswer Request(const char* Method, const QString& Address, QFile* Body, const char* Depth) {
        TDavAnswer answer;
        const TCurlLibrary* api = Curl();
        if (!api) {
            answer.Code = CURLE_FAILED_INIT;
            answer.Error = CurlLoadError();
            return answer;
        }
        CURL* curl = api->EasyInit();
        if (!curl) {
            answer.Code = CURLE_FAILED_INIT;
            answer.Error = QStringLiteral("the transfer client could not be started");
            return answer;
        }
        char errors[CURL_ERROR_SIZE] = {};
        // An empty Expect header stops curl from waiting for a "100 Continue" before it sends an
        // upload.
        curl_slist* headers = api->SlistAppend(nullptr, "Expect:");
        if (Depth) headers = api->SlistAppend(headers, (QByteArray("Depth: ") + Depth).constData());
        const QByteArray url = Address.toUtf8();
        const QByteArray user = FUser.toUtf8();
        const QByteArray password = FPassword.toUtf8();
        api->EasySetopt(curl, CURLOPT_URL, url.constData());
        api->EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        api->EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
        api->EasySetopt(curl, CURLOPT_ERRORBUFFER, errors);
        api->EasySetopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        api->EasySetopt(curl, CURLOPT_USERNAME, user.constData());
        api->EasySetopt(curl, CURLOPT_PASSWORD, password.constData());
        api->EasySetopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        // Together with the next option: under 1 byte per second for 120 seconds ends the transfer
        // with a timeout code.
        api->EasySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        api->EasySetopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);
        api->EasySetopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
        api->EasySetopt(curl, CURLOPT_WRITEDATA, &answer.Body);
        if (Body) {
            api->EasySetopt(curl, CURLOPT_UPLOAD, 1L);
            api->EasySetopt(curl, CURLOPT_READFUNCTION, &ReadFileBody);
            api->EasySetopt(curl, CURLOPT_READDATA, Body);
            // The size announced up front lets the PUT carry a Content-Length instead of going out
            // chunked.
            api->EasySetopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(Body->size()));
        } else {
            api->EasySetopt(curl, CURLOPT_CUSTOMREQUEST, Method);
            if (QByteArray(Method) == "PROPFIND") {
                headers = api->SlistAppend(headers, "Content-Type: application/xml");
                // This option turns the request into a POST, but the custom method above replaces
                // the verb. Its default content type is for forms, hence the header. Curl keeps
                // only the pointer, so the body must outlive the transfer, as the static string
                // does.
                api->EasySetopt(curl, CURLOPT_POSTFIELDS, cPropfindBody);
            }
        }
        api->EasySetopt(curl, CURLOPT_HTTPHEADER, headers);
        answer.Code = api->EasyPerform(curl);
        api->EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &answer.Status);
        // The buffer holds the more specific text when curl wrote one; otherwise the general text
        // for the code serves.
        if (answer.Code != CURLE_OK)
            answer.Error = errors[0] ? QString::fromUtf8(errors) : CurlErrorText(answer.Code);
        // Curl does not copy the header list, so it can be freed only after EasyPerform has
        // returned.
        api->SlistFreeAll(headers);
        api->EasyCleanup(curl);
        return answer;
    }
};

} // namespace

// Exceptions become E_FAIL here, because one leaving a noexcept function would end the process.
// Result is nulled first, so a failed call leaves no stale pointer.
RACKMERE_EXPORT HRESULT GetLoftcasterInterface(ILoftcaster** Result) noexcept {
    if (!Result) return E_POINTER;
    *Result = nullptr;
    try {
        InterfacePtr<ILoftcaster> publisher(new TLoftcaster);
        *Result = publisher.Detach();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
