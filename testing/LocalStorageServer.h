// The object-storage service for tests: a bucket store over TLocalHttpServer that takes a
// signed PUT (keeping the object, its x-amz-acl and its path as sent) and a signed DELETE,
// and answers 403 to a request whose signature does not match the account's secret.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "testing/LocalHttpServer.h"
#include "testing/StorageSignature.h"

namespace testing_support {

class TLocalStorageServer {
public:
    TLocalStorageServer(std::string AKeyId, std::string ASecret)
        : FKeyId(std::move(AKeyId))
        , FSecret(std::move(ASecret)) {
        FServer.HandleWithBody([this](const std::string& Head, const QByteArray& Body) {
            std::lock_guard lock(FLock);
            const std::string path = RequestPath(Head);
            Paths.push_back(path);
            if (!SignatureMatches(Head, FKeyId, FSecret)) {
                ++Refused;
                return TLocalHttpServer::TAnswer::Of(403, QByteArray("SignatureDoesNotMatch"));
            }
            const std::string method = RequestMethod(Head);
            TLocalHttpServer::TAnswer answer = TLocalHttpServer::TAnswer::Of(200, QByteArray());
            answer.ExtraHeaders = "Date: Tue, 5 Mar 2024 09:07:03 GMT\r\n";
            if (method == "PUT") {
                Objects[path] = Body;
                Acl[path] = RequestHeader(Head, "x-amz-acl");
            } else if (method == "DELETE") {
                Objects.erase(path);
                ++Deletes;
                answer.Status = 204;
            } else {
                answer.Status = 405;
            }
            return answer;
        });
    }
    QString Endpoint() const { return FServer.Url(QString()); }
    TLocalHttpServer& Http() { return FServer; }
    std::map<std::string, QByteArray> ObjectsCopy() {
        std::lock_guard lock(FLock);
        return Objects;
    }

    std::mutex FLock;
    std::map<std::string, QByteArray> Objects; // by the path as sent ("/bucket/key")
    std::map<std::string, std::string> Acl;
    std::vector<std::string> Paths;
    int Refused = 0;
    int Deletes = 0;

private:
    std::string FKeyId;
    std::string FSecret;
    TLocalHttpServer FServer;
};

} // namespace testing_support
