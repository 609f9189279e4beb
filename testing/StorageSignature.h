// The object-storage service's side of a signed GET (signature version 2), computed with
// OpenSSL from the request as it arrived, independently of the client's own code: a test
// server answers 403 to a request whose signature does not match.
#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <string>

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

// True when the request carries "Authorization: AWS <KeyId>:<signature>" with the signature
// of its method, content type, date and path under Secret.
inline bool SignatureMatches(const std::string& Head, const std::string& KeyId, const std::string& Secret) {
    const std::string toSign = "GET\n\n" + RequestHeader(Head, "Content-Type") + "\n" +
                               RequestHeader(Head, "Date") + "\n" + RequestPath(Head);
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
