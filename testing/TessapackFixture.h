// Tessapack containers built by a test: entries by name ("/" separators), deflated.
#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/Streams.h"
#include "rtl/tessapack/TessapackUnzip.h"

namespace testing_support {

using TTessapackEntries = std::vector<std::pair<QString, QByteArray>>;

// Entries go in by list order under the names given, with no check here for duplicates; an empty
// list adds nothing.
inline QByteArray MakeTessapack(const TTessapackEntries& Entries) {
    TMemoryStream stream;
    TTessapack writer;
    writer.CompressionMethod = cmDeflated;
    writer.SetContainer(&stream);
    for (const auto& [name, data] : Entries) {
        TTessapackContent content;
        content.SetName(name);
        content.Data().WriteBuffer(data.constData(), data.size());
        writer.Add(&content);
    }
    // Detached before the bytes are taken, so that anything the writer still puts out on letting
    // go is in the result.
    writer.SetContainer(nullptr);
    return stream.Bytes();
}

} // namespace testing_support
