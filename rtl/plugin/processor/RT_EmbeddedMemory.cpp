/*
 * Converts between the stored texts of memory sizes and kinds and the texts shown for them.
 * ParseMemorySize reads sizes, also for HexStrToInt64, and IntToHexWith0x writes them. Kinds are
 * translated both ways through pairs of parallel lists in which the position alone links a key to
 * its name, so a new kind has to go into both lists of its layer at the same place.
 */
#include "rtl/plugin/processor/RT_EmbeddedMemory.h"

#include "rtl/workspace/RT_Workspace.h"

const QStringList cPhysicalMemoryKindKeys = {u"peripheral"_qs, u"rom"_qs,    u"ram"_qs,          u"nvram"_qs,
                                             u"asp"_qs,        u"pflash"_qs, u"memperipheral"_qs};
const QStringList cPhysicalMemoryKindNames = {u"Peripheral"_qs,
                                              u"ROM"_qs,
                                              u"RAM"_qs,
                                              u"Block RAM"_qs,
                                              u"ASP"_qs,
                                              u"Parallel Flash"_qs,
                                              u"Memory Mapped Peripheral"_qs};
// Follows the order of cPhysicalMemoryKindKeys: asp and pflash map to rom, memperipheral to
// reserved ram. As rom repeats, a space key does not lead back to a single kind.
const QStringList cPhysicalMemorySpaceKeys = {u"peripheral"_qs, u"rom"_qs, u"ram"_qs,         u"nvram"_qs,
                                              u"rom"_qs,        u"rom"_qs, u"reserved ram"_qs};
const QStringList cLogicalMemoryKindKeys = {u"rom"_qs, u"ram"_qs, u"nvram"_qs, u"reserved ram"_qs};
const QStringList cLogicalMemoryKindNames = {u"ROM"_qs, u"Volatile RAM"_qs, u"Non-Volatile RAM"_qs,
                                             u"Reserved"_qs};
const QStringList cMemoryLayerNames = {u"Architectural"_qs, u"Physical"_qs, u"Logical"_qs};
const QStringList cMemoryElementNames = {QString(),       u"Architectural Memory"_qs, u"Physical Memory"_qs,
                                         u"Memory"_qs,    u"Reserved Area"_qs,        u"Section"_qs,
                                         u"Peripheral"_qs};

// A negative value is written as its 64-bit pattern, so -1 gives sixteen F digits. Digits is a
// minimum and cuts nothing off: 255 gives 0x00FF with 4 and 0xFF with 1. The prefix is left out of
// the upper-casing because ParseMemorySize takes it in lower case only.
QString IntToHexWith0x(int Digits, int64_t Value) {
    return QStringLiteral("0x") + QString::number(static_cast<uint64_t>(Value), 16)
                                      .toUpper()
                                      .rightJustified(std::max(Digits, 0), u'0');
}

bool ParseMemorySize(const QString& Text, int64_t& Value) {
    Value = 0;
    QString text = Text;
    text.remove(u'_');
    int64_t multiplier = 1;
    if (text.endsWith(u'k', Qt::CaseInsensitive)) {
        text.chop(1);
        multiplier = 1024;
    }
    if (text.endsWith(u'm', Qt::CaseInsensitive)) {
        text.chop(1);
        multiplier = 1048576;
    }
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        // Only a lower-case prefix is a hexadecimal number; "0X" is not.
        QString digits = text.mid(2).trimmed();
        if (!text.startsWith(QStringLiteral("0x")) || digits.isEmpty()) return false;
        // toUInt alone would accept a plus sign, so the characters are checked first.
        for (const QChar c : digits)
            if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return false;
        bool ok = false;
        const uint32_t value = digits.toUInt(&ok, 16);
        if (!ok) return false;
        // Multiplied in 64 bits, where even 0xFFFFFFFF with the suffix "m" fits, staying below 2
        // to the power 52.
        Value = int64_t(value) * multiplier;
        return true;
    }
    if (text.isEmpty()) return true;
    bool ok = false;
    // A sign is accepted here: "-4k" gives -4096, so a caller that needs a positive size has to
    // test for it.
    const int32_t value = text.toInt(&ok, 10);
    if (!ok) return false;
    Value = int64_t(value) * multiplier;
    return true;
}

// Text without the prefix is read as decimal, "10" giving 10, and a result of 0 does not tell a
// failure from a real zero.
int64_t HexStrToInt64(const QString& Text) {
    int64_t value = 0;
    return ParseMemorySize(Text, value) ? value : 0;
}

namespace {
// To must be at least as long as From, since the index found in one is used in the other. Default
// is returned as given, without a lookup.
QString Translate(const QString& Text, const QStringList& From, const QStringList& To,
                  const QString& Default) {
    for (int i = 0; i < From.size(); ++i)
        if (From[i].compare(Text, Qt::CaseInsensitive) == 0) return To[i];
    return Default;
}
} // namespace

QString MemoryKindKeyToName(TMemoryLayer Layer, const QString& Key) {
    if (Layer == mlPhysical)
        return Translate(Key, cPhysicalMemoryKindKeys, cPhysicalMemoryKindNames, u"ROM"_qs);
    if (Layer == mlLogical) return Translate(Key, cLogicalMemoryKindKeys, cLogicalMemoryKindNames, u"ROM"_qs);
    return u"ROM"_qs;
}

QString MemoryKindNameToKey(TMemoryLayer Layer, const QString& Name) {
    if (Layer == mlPhysical)
        return Translate(Name, cPhysicalMemoryKindNames, cPhysicalMemoryKindKeys, u"rom"_qs);
    if (Layer == mlLogical)
        return Translate(Name, cLogicalMemoryKindNames, cLogicalMemoryKindKeys, u"rom"_qs);
    return u"rom"_qs;
}

InterfacePtr<IWorkspaceEmbeddedTools> GetEmbeddedMemoryWorkspace() {
    InterfacePtr<IWorkspaceEmbeddedTools> result;
    if (InterfacePtr<IWorkspace> workspace = GetWorkspace()) Supports(workspace, result);
    return result;
}
