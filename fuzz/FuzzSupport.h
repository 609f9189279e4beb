// What the fuzz targets share: the input as text or as two texts, and a scratch folder for
// readers that take a file name. Every target defines LLVMFuzzerTestOneInput, runs under
// libFuzzer (fuzz_<name>) and under the corpus replay of every build (fuzz_<name>_replay).
// A target checks what must hold for any input; an exception of the reader's own kind is
// an answer, anything else (a crash, a sanitizer report, another exception) is a finding.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace fuzz {

inline QByteArray Bytes(const uint8_t* Data, size_t Size) {
    return QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size));
}

inline QString Text(const uint8_t* Data, size_t Size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
}

// The input cut at its first line break: a pattern and a subject, a name and a text.
inline std::pair<QString, QString> TwoTexts(const uint8_t* Data, size_t Size) {
    const QString all = Text(Data, Size);
    const qsizetype cut = all.indexOf(u'\n');
    if (cut < 0) return {all, QString()};
    return {all.left(cut), all.mid(cut + 1)};
}

// A folder of this process for files the readers open; removed at exit.
inline QString ScratchFolder() {
    static QTemporaryDir folder;
    if (!folder.isValid()) std::abort();
    return folder.path();
}

inline QString WriteScratchFile(const QString& Name, const QByteArray& Bytes) {
    const QString path = ScratchFolder() + u'/' + Name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size())
        std::abort();
    return path;
}

// What a target asserts: a broken promise is a finding, reported as a crash.
inline void Check(bool Holds) {
    if (!Holds) std::abort();
}

} // namespace fuzz
