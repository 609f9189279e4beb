// A small HTTP/1.0 server on 127.0.0.1 for tests of HTTP clients: each path answers a
// fixed status and body, or stalls (accepts the request and answers nothing) until the
// test releases it. It runs on its own thread, so a client may block the test's thread.
// A handler may answer instead from the whole request head (to check headers), and an
// answer may announce more bytes than it sends (a body cut off). A request's body (by its
// Content-Length) is read and handed to a body handler, for servers that take uploads.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

namespace testing_support {

class TLocalHttpServer {
public:
    struct TAnswer {
        int Status = 200;
        QByteArray Body;
        bool Stall = false;
        // Content-Length sent when not negative (else the body's size).
        long long AnnouncedLength = -1;
        // More header lines of the answer, each ended by CR LF.
        std::string ExtraHeaders;
        // An answer of the status and body alone.
        static TAnswer Of(int AStatus, QByteArray ABody) {
            TAnswer answer;
            answer.Status = AStatus;
            answer.Body = std::move(ABody);
            return answer;
        }
    };
    // Runs on the server's threads for every request, with the request line and headers.
    using THandler = std::function<TAnswer(const std::string& RequestHead)>;
    // The same with the request's body.
    using TBodyHandler = std::function<TAnswer(const std::string& RequestHead, const QByteArray& Body)>;

    TLocalHttpServer() {
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(FListener, 16);
        socklen_t length = sizeof address;
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Run(); });
    }
    ~TLocalHttpServer() {
        ReleaseStalls();
        FStop = true;
        FThread.join();
        for (std::thread& client : FClients)
            client.join();
        ::close(FListener);
    }
    TLocalHttpServer(const TLocalHttpServer&) = delete;
    TLocalHttpServer& operator=(const TLocalHttpServer&) = delete;

    QString Url(const QString& APath) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(APath);
    }
    void Answer(const std::string& APath, int AStatus, const QByteArray& ABody = QByteArray()) {
        std::lock_guard lock(FLock);
        FAnswers[APath] = TAnswer{AStatus, ABody, false, -1, {}};
    }
    void Handle(THandler AHandler) {
        std::lock_guard lock(FLock);
        FHandler = std::move(AHandler);
    }
    // Bodies read slowly: Bytes at a time with a pause of Pause milliseconds after each, into
    // a small receive buffer, so that a client sees its bytes acknowledged as they are read.
    void ReadBodiesSlowly(int Bytes, int Pause) {
        std::lock_guard lock(FLock);
        FSlowBytes = Bytes;
        FSlowPause = Pause;
    }
    void HandleWithBody(TBodyHandler AHandler) {
        std::lock_guard lock(FLock);
        FBodyHandler = std::move(AHandler);
    }
    void Stall(const std::string& APath) {
        std::lock_guard lock(FLock);
        FAnswers[APath] = TAnswer{200, QByteArray(), true, -1, {}};
    }
    // Lets every stalled request go (their connections close without an answer).
    void ReleaseStalls() {
        {
            std::lock_guard lock(FLock);
            FReleased = true;
        }
        FWake.notify_all();
    }
    // Waits until a stalled request has arrived.
    void WaitForStalledRequest() {
        std::unique_lock lock(FLock);
        FWake.wait(lock, [this] { return FStalledRequests > 0; });
    }
    int RequestCount(const std::string& APath) {
        std::lock_guard lock(FLock);
        return FRequests[APath];
    }

private:
    void Run() {
        while (!FStop) {
            pollfd entry{FListener, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0) continue;
            const int client = ::accept(FListener, nullptr, nullptr);
            if (client < 0) continue;
            FClients.emplace_back([this, client] { Serve(client); });
        }
    }
    void Serve(int AClient) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(AClient, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, size_t(n));
        }
        const size_t headEnd = request.find("\r\n\r\n");
        QByteArray body;
        if (headEnd != std::string::npos) {
            body = QByteArray(request.data() + headEnd + 4, qsizetype(request.size() - headEnd - 4));
            const long long expected = BodyLength(request.substr(0, headEnd));
            int slowBytes = 0, slowPause = 0;
            {
                std::lock_guard lock(FLock);
                slowBytes = FSlowBytes;
                slowPause = FSlowPause;
            }
            if (slowBytes > 0) {
                int small = std::max(4 * slowBytes, 65536);
                ::setsockopt(AClient, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            }
            std::vector<char> chunk(65536);
            while (body.size() < expected) {
                const size_t want =
                    slowBytes > 0 ? std::min<size_t>(size_t(slowBytes), chunk.size()) : chunk.size();
                const ssize_t n = ::recv(AClient, chunk.data(), want, 0);
                if (slowPause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slowPause));
                if (n <= 0) break;
                body.append(chunk.data(), qsizetype(n));
            }
        }
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        TAnswer answer{404, QByteArray("not here"), false, -1, {}};
        {
            std::unique_lock lock(FLock);
            ++FRequests[path];
            if (auto found = FAnswers.find(path); found != FAnswers.end())
                answer = found->second;
            else if (FBodyHandler)
                answer = FBodyHandler(request.substr(0, headEnd), body);
            else if (FHandler)
                answer = FHandler(request.substr(0, headEnd));
            if (answer.Stall) {
                ++FStalledRequests;
                FWake.notify_all();
                FWake.wait(lock, [this] { return FReleased; });
                ::close(AClient);
                return;
            }
        }
        const std::string head =
            "HTTP/1.0 " + std::to_string(answer.Status) + " Answer\r\nContent-Length: " +
            std::to_string(answer.AnnouncedLength >= 0 ? answer.AnnouncedLength : answer.Body.size()) +
            "\r\nConnection: close\r\n" + answer.ExtraHeaders + "\r\n";
        ::send(AClient, head.data(), head.size(), MSG_NOSIGNAL);
        if (request.rfind("HEAD ", 0) != 0)
            ::send(AClient, answer.Body.constData(), size_t(answer.Body.size()), MSG_NOSIGNAL);
        ::close(AClient);
    }

    static long long BodyLength(const std::string& Head) {
        std::string lower = Head;
        for (char& c : lower)
            c = char(::tolower(c));
        const size_t at = lower.find("\r\ncontent-length:");
        if (at == std::string::npos) return 0;
        return std::atoll(Head.c_str() + at + 17);
    }

    int FSlowBytes = 0;
    int FSlowPause = 0;
    int FListener = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::mutex FLock;
    std::condition_variable FWake;
    std::map<std::string, TAnswer> FAnswers;
    THandler FHandler;
    TBodyHandler FBodyHandler;
    std::map<std::string, int> FRequests;
    int FStalledRequests = 0;
    bool FReleased = false;
    std::thread FThread;
    std::vector<std::thread> FClients; // touched by the accepting thread only, joined after it
};

} // namespace testing_support
