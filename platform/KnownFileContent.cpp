#include "platform/KnownFileContent.h"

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

struct TKnown {
    std::mutex Lock;
    std::unordered_map<QString, QByteArray> Digests;
};

TKnown& Known() {
    static TKnown known;
    return known;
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
    TKnown& known = Known();
    const std::lock_guard<std::mutex> lock(known.Lock);
    known.Digests.insert_or_assign(KeyOf(Path), Digest);
}

void ForgetFileContent(const QString& Path) {
    TKnown& known = Known();
    const std::lock_guard<std::mutex> lock(known.Lock);
    known.Digests.erase(KeyOf(Path));
}

std::optional<QByteArray> RememberedFileContent(const QString& Path) {
    TKnown& known = Known();
    const std::lock_guard<std::mutex> lock(known.Lock);
    const auto found = known.Digests.find(KeyOf(Path));
    if (found == known.Digests.end()) return std::nullopt;
    return found->second;
}
