// libcurl, loaded on the first transfer rather than with the program: its own libraries
// take longer to load than the rest of the start-up, and most runs make no transfer. The
// calls are libcurl's own, reached through the table Curl() answers; nullptr when the
// library cannot be loaded (CurlLoadError() says why).
#pragma once

#include <QString>

#include <curl/curl.h>

struct TCurlLibrary {
    CURL* (*EasyInit)();
    CURLcode (*EasySetopt)(CURL*, CURLoption, ...);
    CURLcode (*EasyPerform)(CURL*);
    CURLcode (*EasyGetinfo)(CURL*, CURLINFO, ...);
    void (*EasyCleanup)(CURL*);
    const char* (*EasyStrerror)(CURLcode);
    curl_slist* (*SlistAppend)(curl_slist*, const char*);
    void (*SlistFreeAll)(curl_slist*);
};

// Loaded and globally initialised once per process, on the first call from any thread.
const TCurlLibrary* Curl();
QString CurlLoadError();
// The text of a transfer's result code, also when the library could not be loaded.
QString CurlErrorText(CURLcode ACode);
