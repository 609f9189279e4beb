/*
 * Wraps one libcurl easy handle whose callbacks find their object through the pointer set in the
 * constructor. Perform clears the previous answer and runs the transfer; meanwhile the callbacks
 * supply the body, collect the answer and report progress. Status, AnswerHeader and ErrorText read
 * the outcome afterwards. Options stay set from one transfer to the next until they are changed.
 */
#include "atlasdesk/outputs/UploadTransfer.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include "platform/Exception.h"

namespace atlasdesk {

TUploadTransfer::TUploadTransfer()
    : Api(Curl()) {
    if (!Api) throw Exception(CurlLoadError());
    Handle = Api->EasyInit();
    if (!Handle) throw Exception(QStringLiteral("The transfer client could not be started"));
    // Transfers run on worker threads, where libcurl must not use signals for its timeouts.
    Set(CURLOPT_NOSIGNAL, 1L);
    // libcurl calls the progress function only with this switched off; without those calls neither
    // the byte count nor Cancel would work.
    Set(CURLOPT_NOPROGRESS, 0L);
    Set(CURLOPT_XFERINFOFUNCTION, &TUploadTransfer::Report);
    Set(CURLOPT_XFERINFODATA, this);
    Set(CURLOPT_WRITEFUNCTION, &TUploadTransfer::WriteAnswer);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_HEADERFUNCTION, &TUploadTransfer::WriteHead);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_READFUNCTION, &TUploadTransfer::ReadBody);
    Set(CURLOPT_READDATA, this);
    // Seconds; shorter than the watchdog's default wait, so an unreachable server ends with
    // libcurl's own error first.
    Set(CURLOPT_CONNECTTIMEOUT, 30L);
    Set(CURLOPT_ERRORBUFFER, FErrorBuffer);
    Set(CURLOPT_SOCKOPTFUNCTION, &TUploadTransfer::OnSocket);
    Set(CURLOPT_SOCKOPTDATA, this);
}

TUploadTransfer::~TUploadTransfer() {
    // The handle goes first, as it still refers to the header list.
    if (Handle) Api->EasyCleanup(Handle);
    if (FHeaders) Api->SlistFreeAll(FHeaders);
}

void TUploadTransfer::SetHeaders(const QStringList& Lines) {
    if (FHeaders) Api->SlistFreeAll(FHeaders);
    FHeaders = nullptr;
    for (const QString& line : Lines)
        FHeaders = Api->SlistAppend(FHeaders, line.toUtf8().constData());
    // With no lines the list is null, which gives the handle back libcurl's own headers.
    Set(CURLOPT_HTTPHEADER, FHeaders);
}

void TUploadTransfer::ResetAnswer() {
    AnswerHead.clear();
    AnswerBody.clear();
    // libcurl counts each transfer from 0. With 5 MB left here from the last file, a following one
    // of 1 MB would add nothing to the watch and look stalled.
    FLastMoved = 0;
}

CURLcode TUploadTransfer::Perform() {
    ResetAnswer();
    // libcurl may fail without writing a text, and the previous transfer's would then be shown.
    FErrorBuffer[0] = 0;
    return Api->EasyPerform(Handle);
}

long TUploadTransfer::Status() const {
    long status = 0;
    Api->EasyGetinfo(Handle, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

QString TUploadTransfer::AnswerHeader(const QString& Name) const {
    QString value;
    const QString prefix = Name + u':';
    for (const QByteArray& line : AnswerHead.split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        if (text.startsWith(prefix, Qt::CaseInsensitive)) value = text.mid(prefix.size()).trimmed();
    }
    return value;
}

QString TUploadTransfer::ErrorText(CURLcode Code) const {
    if (Code == CURLE_ABORTED_BY_CALLBACK && Watch && Watch->Cancel)
        return QStringLiteral("The transfer was cancelled");
    const QString detail = QString::fromUtf8(FErrorBuffer).trimmed();
    return detail.isEmpty() ? CurlErrorText(Code) : detail;
}

size_t TUploadTransfer::ReadBody(char* Data, size_t Size, size_t Count, void* User) {
    auto* self = static_cast<TUploadTransfer*>(User);
    if (!self->Body) return 0;
    const qint64 n = self->Body->read(Data, qint64(Size * Count));
    // Returning 0 ends the body; a failed read must abort instead, or a cut-off file would pass as
    // complete.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

size_t TUploadTransfer::WriteAnswer(char* Data, size_t Size, size_t Count, void* User) {
    auto* self = static_cast<TUploadTransfer*>(User);
    // An answer's body is only ever a listing or a message: a bounded one is kept.
    if (self->AnswerBody.size() < (16 << 20)) self->AnswerBody.append(Data, qsizetype(Size * Count));
    // The full size is returned also for dropped bytes, because a smaller count makes libcurl fail
    // with a write error.
    return Size * Count;
}

size_t TUploadTransfer::WriteHead(char* Data, size_t Size, size_t Count, void* User) {
    auto* self = static_cast<TUploadTransfer*>(User);
    if (self->AnswerHead.size() < (1 << 20)) self->AnswerHead.append(Data, qsizetype(Size * Count));
    return Size * Count;
}

int TUploadTransfer::OnSocket(void* User, curl_socket_t Socket, curlsocktype) {
    // The newest connection carries the data (an FTP data connection comes after its
    // control connection).
    static_cast<TUploadTransfer*>(User)->FSocket = Socket;
    return CURL_SOCKOPT_OK;
}

int TUploadTransfer::Report(void* User, curl_off_t DownTotal, curl_off_t DownNow, curl_off_t UpTotal,
                            curl_off_t UpNow) {
    auto* self = static_cast<TUploadTransfer*>(User);
    int64_t sent = int64_t(UpNow);
    int pending = 0;
    // Bytes still in the socket's queue are taken off. With 3000000 handed over and 2000000
    // pending, 1000000 count as sent; if 600000 were counted before, the watch gains 400000. When
    // the queue cannot be read, libcurl's figure is used as it is.
    if (sent > 0 && self->FSocket != CURL_SOCKET_BAD && ::ioctl(self->FSocket, SIOCOUTQ, &pending) == 0 &&
        pending > 0)
        sent = std::max<int64_t>(0, sent - pending);
    const int64_t moved = int64_t(DownNow) + sent;
    if (self->Watch && moved > self->FLastMoved) self->Watch->BytesMoved += moved - self->FLastMoved;
    // The highest value is kept, so a queue that grows and lowers the figure does not make the
    // same bytes count twice.
    self->FLastMoved = std::max(self->FLastMoved, moved);
    if (self->OnProgress) self->OnProgress(int64_t(DownTotal + UpTotal), moved);
    return self->Watch && self->Watch->Cancel ? 1 : 0;
}

} // namespace atlasdesk
