// The object-storage service's side of a signed request (signature version 2: GET, PUT with
// its x-amz- headers, DELETE), computed with
// OpenSSL from the request as it arrived, independently of the client's own code: a test
// server answers 403 to a request whose signature does not match.
#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>

namespace testing_support {

// The value of a header of the request head (name without regard to case), leading
// blanks removed; empty when the request has none.
inline std::string RequestHeader(const std::string& Head, const std::string& Name) {
    std::string lower = Head;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    std::string key = "\r\n" + Name + ":";
    std::transform(key.begin(), key.end(), key.begin(), ::tolower);
    const size_t at = lower.find(key);
    if (at == std::string::npos) return std::string();
    size_t start = at + key.size();
    while (start < Head.size() && Head[start] == ' ')
        ++start;
    return Head.substr(start, Head.find("\r\n", start) - start);
}

inline std::string RequestPath(const std::string& Head) {
    const size_t start = Head.find(' ') + 1;
    return Head.substr(start, Head.find(' ', start) - start);
}

inline std::string RequestMethod(const std::string& Head) {
    return Head.substr(0, Head.find(' '));
}

// The request's x-amz- headers as the service signs them: lower-case names in order, each
// "name:value" and a line feed.
inline std::string CanonicalAmzHeaders(const std::string& Head) {
    std::vector<std::pair<std::string, std::string>> found;
    size_t at = Head.find("\r\n");
    while (at != std::string::npos) {
        const size_t next = Head.find("\r\n", at + 2);
        const std::string line =
            Head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            if (name.rfind("x-amz-", 0) == 0) {
                size_t value = colon + 1;
                while (value < line.size() && line[value] == ' ')
                    ++value;
                found.emplace_back(name, line.substr(value));
            }
        }
        at = next;
    }
    std::sort(found.begin(), found.end());
    std::string result;
    for (const auto& [name, value] : found)
        result += name + ":" + value + "\n";
    return result;
}

// True when the request carries "Authorization: AWS <KeyId>:<signature>" with the signature
// of its method, content type, date, x-amz- headers and path under Secret.
inline bool SignatureMatches(const std::string& Head, const std::string& KeyId, const std::string& Secret) {
    const std::string toSign = RequestMethod(Head) + "\n\n" + RequestHeader(Head, "Content-Type") + "\n" +
                               RequestHeader(Head, "Date") + "\n" + CanonicalAmzHeaders(Head) +
                               RequestPath(Head);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), Secret.data(), int(Secret.size()), reinterpret_cast<const unsigned char*>(toSign.data()),
         toSign.size(), digest, &length);
    const std::string signature =
        QByteArray(reinterpret_cast<const char*>(digest), int(length)).toBase64().toStdString();
    return !RequestHeader(Head, "Date").empty() &&
           RequestHeader(Head, "Authorization") == "AWS " + KeyId + ":" + signature;
}

} // namespace testing_support
