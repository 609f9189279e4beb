/*
 * Stores, looks up and clears secrets through libsecret, which is opened at run time, so the
 * program also starts without it. Each public call first passes Loaded, which wants a session bus
 * and a library with all its routines, then turns its strings into UTF-8, starts a TTimeout and
 * makes one blocking call. A GError that comes back goes through Check, which hands its text to
 * the caller and frees it. The function table is filled once and then only read.
 */
#include "platform/SecretStore.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QFileInfo>

// The library's types only: its functions are looked up when first needed. Its headers use
// "signals" as a name, which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace SecretStore {

namespace {

using TStore = gboolean (*)(const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*,
                            GError**, ...);
using TLookup = gchar* (*)(const SecretSchema*, GCancellable*, GError**, ...);
using TClear = gboolean (*)(const SecretSchema*, GCancellable*, GError**, ...);
using TFree = void (*)(gchar*);
using TErrorFree = void (*)(GError*);
using TCancellableNew = GCancellable* (*)();
using TCancel = void (*)(GCancellable*);
using TUnref = void (*)(gpointer);

// The routines may be called only while Missing is empty; otherwise Missing holds the reason to
// give the caller.
struct TLibrary {
    TStore Store = nullptr;
    TLookup Lookup = nullptr;
    TClear Clear = nullptr;
    TFree Free = nullptr;
    TErrorFree ErrorFree = nullptr;
    TCancellableNew CancellableNew = nullptr;
    TCancel Cancel = nullptr;
    TUnref Unref = nullptr;
    QString Missing;
};

// The first caller loads the library while other threads wait in call_once. The outcome is kept
// for the process: after a failed load, a library installed later is not noticed until a restart.
const TLibrary& Library() {
    static TLibrary library;
    static std::once_flag once;
    std::call_once(once, [] {
        void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            library.Missing =
                QStringLiteral("The Secret Service library is not installed (Debian package libsecret-1-0).");
            return;
        }
        library.Store = reinterpret_cast<TStore>(dlsym(handle, "secret_password_store_sync"));
        library.Lookup = reinterpret_cast<TLookup>(dlsym(handle, "secret_password_lookup_sync"));
        library.Clear = reinterpret_cast<TClear>(dlsym(handle, "secret_password_clear_sync"));
        library.Free = reinterpret_cast<TFree>(dlsym(handle, "secret_password_free"));
        // The GLib and GIO routines come through the same handle, since dlsym also searches the
        // libraries that libsecret depends on.
        library.ErrorFree = reinterpret_cast<TErrorFree>(dlsym(handle, "g_error_free"));
        library.CancellableNew = reinterpret_cast<TCancellableNew>(dlsym(handle, "g_cancellable_new"));
        library.Cancel = reinterpret_cast<TCancel>(dlsym(handle, "g_cancellable_cancel"));
        library.Unref = reinterpret_cast<TUnref>(dlsym(handle, "g_object_unref"));
        if (!library.Store || !library.Lookup || !library.Clear || !library.Free || !library.ErrorFree ||
            !library.CancellableNew || !library.Cancel || !library.Unref)
            library.Missing = QStringLiteral("The Secret Service library lacks its password routines.");
        // The handle stays: the library keeps its bus connection for the process.
    });
    return library;
}

// Items of the program: found by service and account.
const SecretSchema* Schema() {
    // The null name ends the attribute list. Store, Lookup and Clear must pass "service" and
    // "account" spelled as here, or the library does not accept them for this schema.
    static const SecretSchema schema = {"com.varnox.Rackmere.Secret",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Takes the error's message and frees it; false when there was one.
bool Check(const TLibrary& Lib, GError* Failure, QString* Error) {
    if (!Failure) return true;
    // The text belongs to the GError, so it is copied before the error is freed; the error is
    // freed even when the caller wants no text.
    if (Error) *Error = QString::fromUtf8(Failure->message);
    Lib.ErrorFree(Failure);
    return false;
}

// Without a session bus of its own the library would start one (and leave it running):
// no bus, no keyring.
bool HasSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

// Precondition of the library calls below: once this answers true, every pointer in Library() is
// set. The bus is tested first, so without one the library is not even opened.
bool Loaded(QString* Error) {
    if (!HasSessionBus()) {
        if (Error) *Error = QStringLiteral("There is no session bus to reach a keyring on.");
        return false;
    }
    if (Library().Missing.isEmpty()) return true;
    if (Error) *Error = Library().Missing;
    return false;
}

// A keyring that waits for a user to answer a prompt nobody shows would hold the caller
// forever: every call is cancelled after a few seconds.
class TTimeout {
public:
    // The watcher sleeps until the destructor sets FFinished or ten seconds pass. Its predicate
    // covers a call that ends before the wait begins, and wakeups without cause.
    explicit TTimeout(const TLibrary& Lib)
        : FLib(Lib)
        , FCancellable(Lib.CancellableNew())
        , FWatch([this] {
            std::unique_lock<std::mutex> lock(FMutex);
            if (!FDone.wait_for(lock, std::chrono::seconds(10), [this] { return FFinished; }))
                FLib.Cancel(FCancellable);
        }) {}
    ~TTimeout() {
        {
            // Setting the flag under the lock keeps the wakeup from being lost between the
            // watcher's test and its sleep.
            std::lock_guard<std::mutex> lock(FMutex);
            FFinished = true;
        }
        FDone.notify_one();
        // The join comes before the unref, since the watcher may still be cancelling through
        // FCancellable.
        FWatch.join();
        FLib.Unref(FCancellable);
    }
    TTimeout(const TTimeout&) = delete;
    TTimeout& operator=(const TTimeout&) = delete;
    GCancellable* Cancellable() const { return FCancellable; }

private:
    const TLibrary& FLib;
    GCancellable* FCancellable;
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    // Declared last because members are initialised in declaration order: the thread uses the
    // mutex, the condition and the flag at once.
    std::thread FWatch;
};

} // namespace

// Looks up a probe item and judges by the error alone: finding nothing gives no error and so
// counts as a keyring that answers.
bool Available(QString* Reason) {
    if (!Loaded(Reason)) return false;
    QString error;
    Lookup(QStringLiteral("probe"), QStringLiteral("probe"), &error);
    if (!error.isEmpty() && Reason) *Reason = error;
    return error.isEmpty();
}

bool Store(const QString& Service, const QString& Account, const QString& Label, const QString& Secret,
           QString* Error) {
    if (!Loaded(Error)) return false;
    const TLibrary& lib = Library();
    const QByteArray service = Service.toUtf8(), account = Account.toUtf8(), label = Label.toUtf8(),
                     secret = Secret.toUtf8();
    GError* failure = nullptr;
    // Lives until the function returns, so it covers the blocking call; a cancelled call comes
    // back with an error, which Check reports.
    const TTimeout timeout(lib);
    // The attributes are pairs of name and value ended by a null pointer. The byte arrays above
    // own the text and must outlive the call.
    const gboolean stored = lib.Store(Schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                      secret.constData(), timeout.Cancellable(), &failure, "service",
                                      service.constData(), "account", account.constData(), nullptr);
    return Check(lib, failure, Error) && stored;
}

std::optional<QString> Lookup(const QString& Service, const QString& Account, QString* Error) {
    if (!Loaded(Error)) return std::nullopt;
    const TLibrary& lib = Library();
    const QByteArray service = Service.toUtf8(), account = Account.toUtf8();
    GError* failure = nullptr;
    const TTimeout timeout(lib);
    gchar* secret = lib.Lookup(Schema(), timeout.Cancellable(), &failure, "service", service.constData(),
                               "account", account.constData(), nullptr);
    // No secret and no error means that there is no such item: the result is empty and Error is
    // left untouched.
    if (!Check(lib, failure, Error) || !secret) return std::nullopt;
    const QString result = QString::fromUtf8(secret);
    lib.Free(secret);
    return result;
}

bool Clear(const QString& Service, const QString& Account, QString* Error) {
    if (!Loaded(Error)) return false;
    const TLibrary& lib = Library();
    const QByteArray service = Service.toUtf8(), account = Account.toUtf8();
    GError* failure = nullptr;
    const TTimeout timeout(lib);
    // The call's own result is dropped: when no item matches there is no error, and that counts as
    // success.
    lib.Clear(Schema(), timeout.Cancellable(), &failure, "service", service.constData(), "account",
              account.constData(), nullptr);
    return Check(lib, failure, Error);
}

} // namespace SecretStore
