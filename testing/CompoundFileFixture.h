// Writes small compound files byte by byte for tests: version 3 (512-byte sectors),
// streams below 4096 bytes in the mini stream, larger ones in sectors of their own. A
// stream named "A\\B\\Name" lies in storage B inside storage A; the storages are made as
// the names need them, in the order they are first named.
#pragma once

#include <QByteArray>
#include <QString>

#include <QStringList>

#include <utility>
#include <vector>

namespace compoundfixture {

// Builds a compound file in memory from name and content pairs, with the multi-byte fields written
// low byte first. Content is cut into sectors while a table records, for each sector, which one
// follows it. Large streams go in first, then the shared stream of small ones, its own table, the
// directory and finally the sector table, because each later part records where earlier ones
// start. The header comes last, once those positions are known, and is put in front of the
// sectors.
inline void Put16(QByteArray& b, int at, uint32_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
inline void Put32(QByteArray& b, int at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

inline QByteArray MakeCompoundFile(const std::vector<std::pair<QString, QByteArray>>& AStreams) {
    constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kNone = 0xFFFFFFFF;
    std::vector<QByteArray> sectors;
    std::vector<uint32_t> fat;
    // Appends data as consecutive sectors and returns the first one's number. Each table entry
    // names the next sector, so 1000 bytes placed at sector 5 give entries 6 and kEnd. sectors and
    // fat must grow together here, since an entry's index is its sector's number.
    auto chain = [&](const QByteArray& data) -> uint32_t {
        if (data.isEmpty()) return kEnd;
        const uint32_t start = static_cast<uint32_t>(sectors.size());
        for (qsizetype at = 0; at < data.size(); at += 512) {
            QByteArray s = data.mid(at, 512);
            s.resize(512, '\0');
            sectors.push_back(s);
            fat.push_back(static_cast<uint32_t>(sectors.size()));
        }
        fat.back() = kEnd;
        return start;
    };

    QByteArray mini;
    std::vector<uint32_t> miniFat;
    std::vector<std::pair<uint32_t, uint32_t>> placed; // start, size
    for (const auto& [name, data] : AStreams) {
        // The limit must equal the one written at header offset 56, as a reader decides by size
        // alone where a stream lies.
        if (data.size() >= 4096) {
            placed.push_back({chain(data), uint32_t(data.size())});
            continue;
        }
        if (data.isEmpty()) {
            placed.push_back({kEnd, 0});
            continue;
        }
        // Counts 64-byte units within mini, not file sectors: 100 bytes starting at unit 3 give
        // entries 4 and kEnd.
        const uint32_t start = static_cast<uint32_t>(miniFat.size());
        for (qsizetype at = 0; at < data.size(); at += 64) {
            QByteArray s = data.mid(at, 64);
            s.resize(64, '\0');
            mini += s;
            miniFat.push_back(static_cast<uint32_t>(miniFat.size() + 1));
        }
        miniFat.back() = kEnd;
        placed.push_back({start, uint32_t(data.size())});
    }
    const uint32_t miniStart = chain(mini);
    QByteArray miniFatBytes;
    for (uint32_t v : miniFat) {
        miniFatBytes.resize(miniFatBytes.size() + 4);
        Put32(miniFatBytes, int(miniFatBytes.size() - 4), v);
    }
    const uint32_t miniFatStart = chain(miniFatBytes);

    // The directory tree: the root (0), then storages and streams as named; each storage's
    // children are chained through their right siblings.
    struct TNode {
        QString Name;
        uint8_t Type;
        uint32_t Start = kEnd, Size = 0;
        std::vector<uint32_t> Children;
    };
    std::vector<TNode> nodes{
        {QStringLiteral("Root Entry"), 5, mini.isEmpty() ? kEnd : miniStart, uint32_t(mini.size()), {}}};
    for (size_t i = 0; i < AStreams.size(); ++i) {
        const QStringList parts = AStreams[i].first.split(u'\\');
        uint32_t parent = 0;
        for (qsizetype p = 0; p + 1 < parts.size(); ++p) {
            // Zero can mean "not found" because node 0 is the root, which is never anyone's child.
            uint32_t found = 0;
            for (uint32_t child : nodes[parent].Children)
                if (nodes[child].Type == 1 && nodes[child].Name == parts[p]) found = child;
            if (!found) {
                found = uint32_t(nodes.size());
                nodes.push_back({parts[p], 1, 0, 0, {}});
                nodes[parent].Children.push_back(found);
            }
            parent = found;
        }
        nodes[parent].Children.push_back(uint32_t(nodes.size()));
        // placed is matched to AStreams by index, so the loop above must add exactly one entry per
        // stream, even an empty one.
        nodes.push_back({parts.back(), 2, placed[i].first, placed[i].second, {}});
    }
    std::vector<uint32_t> right(nodes.size(), kNone);
    for (const TNode& node : nodes)
        for (size_t c = 0; c + 1 < node.Children.size(); ++c)
            right[node.Children[c]] = node.Children[c + 1];
    QByteArray directory;
    for (size_t n = 0; n < nodes.size(); ++n) {
        const TNode& node = nodes[n];
        QByteArray e(128, '\0');
        for (int i = 0; i < node.Name.size() && i < 31; ++i)
            Put16(e, 2 * i, node.Name[i].unicode());
        // The length is in bytes and counts the terminating null: "Root Entry" gives 22.
        Put16(e, 64, uint32_t(2 * (node.Name.size() + 1)));
        e[66] = char(node.Type);
        e[67] = 1; // black
        Put32(e, 68, kNone);
        Put32(e, 72, right[n]);
        Put32(e, 76, node.Children.empty() ? kNone : node.Children.front());
        Put32(e, 116, node.Start);
        Put32(e, 120, node.Size);
        directory += e;
    }
    const uint32_t directoryStart = chain(directory);

    // The table's own sectors go last; one holds 128 entries.
    uint32_t fatSectors = 1;
    // The table must also cover its own sectors: 127 others fit with one table sector, while 128
    // need two.
    while ((sectors.size() + fatSectors) > fatSectors * 128)
        ++fatSectors;
    const uint32_t firstFat = static_cast<uint32_t>(sectors.size());
    for (uint32_t i = 0; i < fatSectors; ++i)
        fat.push_back(kFatSect);
    fat.resize(fatSectors * 128, kFree);
    for (uint32_t i = 0; i < fatSectors; ++i) {
        QByteArray s(512, '\0');
        for (int j = 0; j < 128; ++j)
            Put32(s, 4 * j, fat[i * 128 + j]);
        // Added directly rather than through chain, which would append entries to the table being
        // written.
        sectors.push_back(s);
    }

    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    Put16(header, 24, 0x3E);
    Put16(header, 26, 3);
    Put16(header, 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 9 for 512 bytes, and 6 below for 64.
    Put16(header, 30, 9);
    Put16(header, 32, 6);
    Put32(header, 44, fatSectors);
    Put32(header, 48, directoryStart);
    Put32(header, 56, 4096);
    Put32(header, 60, miniFat.empty() ? kEnd : miniFatStart);
    // Rounds up to whole sectors: 129 entries take 516 bytes, hence 2.
    Put32(header, 64, uint32_t((miniFatBytes.size() + 511) / 512));
    Put32(header, 68, kEnd);
    // The header has room for 109 table sector numbers, ending exactly at byte 512, and no further
    // list is chained.
    for (int i = 0; i < 109; ++i)
        Put32(header, 76 + 4 * i, i < int(fatSectors) ? firstFat + i : kFree);
    QByteArray file = header;
    // Sector 0 follows the header directly, so sector n starts at byte (n + 1) * 512.
    for (const QByteArray& s : sectors)
        file += s;
    return file;
}

} // namespace compoundfixture
