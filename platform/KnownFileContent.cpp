#include "platform/KnownFileContent.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

// Kept by the absolute path the document names: a document and its save both use that.
QString KeyOf(const QString& Path) {
    return QFileInfo(Path).absoluteFilePath();
}

// Set once the store below is gone: settings and caches still saved by other objects' exit
// handlers after it then go unremembered (the process is ending) instead of reaching freed
// memory. Constant-initialised, so it outlives every exit handler of this copy.
std::atomic<bool> gKnownGone{false};

struct TKnown {
    ~TKnown() { gKnownGone.store(true, std::memory_order_release); }
    std::mutex Lock;
    std::unordered_map<QString, QByteArray> Digests;
};

// Destroyed with the copy of the runtime that holds it (a module's copy when the module is
// unloaded), so that its entries are freed, not lost; none once it is gone.
TKnown* Known() {
    if (gKnownGone.load(std::memory_order_acquire)) return nullptr;
    static TKnown known;
    return &known;
}

void RememberOwn(const QString& Key, const QByteArray& Digest) {
    TKnown* known = Known();
    if (!known) return;
    const std::lock_guard<std::mutex> lock(known->Lock);
    known->Digests.insert_or_assign(Key, Digest);
}

void ForgetOwn(const QString& Key) {
    TKnown* known = Known();
    if (!known) return;
    const std::lock_guard<std::mutex> lock(known->Lock);
    known->Digests.erase(Key);
}

std::optional<QByteArray> RecallOwn(const QString& Key) {
    TKnown* known = Known();
    if (!known) return std::nullopt;
    const std::lock_guard<std::mutex> lock(known->Lock);
    const auto found = known->Digests.find(Key);
    if (found == known->Digests.end()) return std::nullopt;
    return found->second;
}

constexpr TKnownFileContentStore cOwnStore{&RememberOwn, &ForgetOwn, &RecallOwn};
std::atomic<const TKnownFileContentStore*> gStore{nullptr};

const TKnownFileContentStore& Store() {
    const TKnownFileContentStore* store = gStore.load(std::memory_order_acquire);
    return store ? *store : cOwnStore;
}

} // namespace

std::optional<QByteArray> FileContentDigest(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 20);
        if (block.isEmpty() && file.error() != QFileDevice::NoError) return std::nullopt;
        digest.addData(block);
    }
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return digest.result();
}

QByteArray ContentDigestOf(const QByteArray& Bytes) {
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256);
}

void RememberFileContent(const QString& Path) {
    if (const std::optional<QByteArray> digest = FileContentDigest(Path))
        RememberFileContent(Path, *digest);
    else
        ForgetFileContent(Path);
}

void RememberFileContent(const QString& Path, const QByteArray& Digest) {
    Store().Remember(KeyOf(Path), Digest);
}

void ForgetFileContent(const QString& Path) {
    Store().Forget(KeyOf(Path));
}

std::optional<QByteArray> RememberedFileContent(const QString& Path) {
    return Store().Recall(KeyOf(Path));
}

const TKnownFileContentStore* SetKnownFileContentStore(const TKnownFileContentStore* Store) noexcept {
    return gStore.exchange(Store, std::memory_order_acq_rel);
}

const TKnownFileContentStore& OwnKnownFileContentStore() noexcept {
    return cOwnStore;
}
