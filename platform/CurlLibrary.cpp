/*
 * Opens libcurl at run time and fills a table with the functions the program uses. Curl(),
 * CurlLoadError() and CurlErrorText() all rest on Loaded(), whose first call does the work. The
 * result is kept whether good or bad, so a failed load is not tried again in the same process.
 */
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

namespace {

struct TLoaded {
    TCurlLibrary Library{};
    bool Ok = false;
    QString Error;
};

template <class F>
bool Resolve(void* AHandle, const char* AName, F& AFunction, QString& AError) {
    AFunction = reinterpret_cast<F>(dlsym(AHandle, AName));
    // The first missing name is kept as the reason; later ones do not overwrite it.
    if (!AFunction && AError.isEmpty()) AError = QStringLiteral("libcurl has no %1").arg(QLatin1String(AName));
    return AFunction != nullptr;
}

TLoaded Load() {
    TLoaded loaded;
    // Kept loaded for the rest of the process: transfers may run on any thread until exit.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loaded.Error = QStringLiteral("The HTTP library libcurl.so.4 cannot be loaded: %1")
                           .arg(QString::fromLocal8Bit(dlerror()));
        return loaded;
    }
    TCurlLibrary& l = loaded.Library;
    QString& e = loaded.Error;
    CURLcode (*globalInit)(long) = nullptr;
    // A plain & runs every lookup, where && would stop at the first that fails.
    const bool all = Resolve(handle, "curl_global_init", globalInit, e) &
                     Resolve(handle, "curl_easy_init", l.EasyInit, e) &
                     Resolve(handle, "curl_easy_setopt", l.EasySetopt, e) &
                     Resolve(handle, "curl_easy_perform", l.EasyPerform, e) &
                     Resolve(handle, "curl_easy_getinfo", l.EasyGetinfo, e) &
                     Resolve(handle, "curl_easy_cleanup", l.EasyCleanup, e) &
                     Resolve(handle, "curl_easy_strerror", l.EasyStrerror, e) &
                     Resolve(handle, "curl_slist_append", l.SlistAppend, e) &
                     Resolve(handle, "curl_slist_free_all", l.SlistFreeAll, e);
    if (!all) return loaded;
    // Comes after the check of the table, because a failure here is put into words by
    // EasyStrerror.
    if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        loaded.Error = QStringLiteral("The HTTP library cannot be initialised: %1")
                           .arg(QString::fromUtf8(l.EasyStrerror(code)));
        return loaded;
    }
    loaded.Ok = true;
    return loaded;
}

const TLoaded& Loaded() {
    // Threads arriving together wait for one initialisation, so curl_global_init is called at most
    // once.
    static const TLoaded loaded = Load();
    return loaded;
}

} // namespace

const TCurlLibrary* Curl() {
    return Loaded().Ok ? &Loaded().Library : nullptr;
}

QString CurlLoadError() {
    return Loaded().Error;
}

QString CurlErrorText(CURLcode ACode) {
    if (const TCurlLibrary* curl = Curl()) return QString::fromUtf8(curl->EasyStrerror(ACode));
    return CurlLoadError();
}
