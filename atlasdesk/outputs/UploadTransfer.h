// One libcurl transfer of the upload targets: the easy handle with its header list, the
// body read from a device, the answer's head and body kept, and every report of progress
// counted into the watch that the upload's watchdog looks at; a cancelled watch ends the
// transfer at the client's next report (at least once a second, also while it waits).
// Bytes sent count once the peer has acknowledged them, not when they enter the socket's
// buffer: a stalled peer behind megabytes of buffers shows as stalled.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include "platform/CurlLibrary.h"

namespace atlasdesk {

struct TTransferWatch {
    std::atomic<int64_t> BytesMoved{0};
    std::atomic<bool> Cancel{false};
};

class TUploadTransfer {
public:
    // Raises Exception with CurlLoadError() when libcurl cannot be loaded.
    TUploadTransfer();
    ~TUploadTransfer();
    TUploadTransfer(const TUploadTransfer&) = delete;
    TUploadTransfer& operator=(const TUploadTransfer&) = delete;

    const TCurlLibrary* Api = nullptr;
    CURL* Handle = nullptr;
    TTransferWatch* Watch = nullptr;
    // The body to send (not owned); none sends nothing.
    QIODevice* Body = nullptr;
    QByteArray AnswerHead;
    QByteArray AnswerBody;
    // Called with each report: bytes sent and received so far in this transfer.
    std::function<void(int64_t Total, int64_t Done)> OnProgress;

    void SetHeaders(const QStringList& Lines);
    template <typename T> void Set(CURLoption Option, T Value) { Api->EasySetopt(Handle, Option, Value); }
    // Runs the transfer with the options set; the result code of libcurl.
    CURLcode Perform();
    long Status() const;
    // The value of a header of the answer (name without regard to case), the last one seen.
    QString AnswerHeader(const QString& Name) const;
    // The error text of a result, "cancelled" when the watch stopped it.
    QString ErrorText(CURLcode Code) const;
    // Forgets the answer of the previous transfer so that the handle (and its connection)
    // serves the next one.
    void ResetAnswer();

private:
    curl_slist* FHeaders = nullptr;
    char FErrorBuffer[CURL_ERROR_SIZE]{};
    int64_t FLastMoved = 0;
    curl_socket_t FSocket = CURL_SOCKET_BAD;
    static int OnSocket(void* User, curl_socket_t Socket, curlsocktype Purpose);
    static size_t ReadBody(char* Data, size_t Size, size_t Count, void* User);
    static size_t WriteAnswer(char* Data, size_t Size, size_t Count, void* User);
    static size_t WriteHead(char* Data, size_t Size, size_t Count, void* User);
    static int Report(void* User, curl_off_t DownTotal, curl_off_t DownNow, curl_off_t UpTotal,
                      curl_off_t UpNow);
};

} // namespace atlasdesk
