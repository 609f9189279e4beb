// What the readers of foreign text documents (netlists, simulation libraries) share: their
// lines, loaded or reported, and the warnings of a lenient read, which go to the message
// list with the file and line they came from, so that nothing is dropped silently.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

class TStringList;

namespace atlasdesk {

// The lines of the document (the open editor's text, else the file) in place of Lines'
// own; false, with the error shown, when the file cannot be read.
bool LoadDocumentLines(const QString& FullPath, TStringList& Lines);

// One "[Warning]" line: Text, then the file name and, for a Line above 0, the 1-based
// line. The message cross-probes to the file (FullDocumentPath, LineStart). Nothing is
// shown when no message list is reachable.
void ReportNetlistWarning(const QString& FullPath, int32_t Line, const QString& Text);

// Lines handed out one at a time, split as a string list's SetText splits a text (at CR LF,
// CR or LF; no line after a final break).
class TLineSource {
public:
    virtual ~TLineSource() = default;
    virtual bool AtEnd() = 0;
    // The next line, empty at the end; valid until the next call of AtEnd or Next.
    virtual QStringView Next() = 0;
};

// The lines of a string list, each emptied in the list as it is handed out.
class TStringListLines final : public TLineSource {
public:
    explicit TStringListLines(TStringList& ALines)
        : FLines(ALines) {}
    bool AtEnd() override;
    QStringView Next() override;

private:
    TStringList& FLines;
    int FNext = 0;
    QString FHeld;
};

// The lines of a document's text file (the open editor's saved text, else the file), read
// and decoded as UTF-8 a block of whole lines at a time: a large file is never held whole,
// nor as a list of lines, and its text reads the same as when decoded in one piece.
class TDocumentFileLines final : public TLineSource {
public:
    static constexpr qsizetype cBlockSize = qsizetype(64) << 10;
    explicit TDocumentFileLines(const QString& AFullPath, qsizetype ABlockSize = cBlockSize);
    // Opens the file; false, with the error shown, when it cannot be opened. An open
    // document whose file is gone has no lines.
    bool Open();
    // Back to the first line.
    void Rewind();
    // Both raise EFileError when the file cannot be read on.
    bool AtEnd() override;
    QStringView Next() override;

private:
    void Fill();

    QString FFullPath;
    qsizetype FBlockSize;
    QFile FFile;
    bool FEof = true;
    bool FAtStart = true;
    // Bytes read and not yet decoded: the start of a line whose break is still to come.
    QByteArray FPending;
    QStringDecoder FDecoder;
    QString FDecoded;
    QStringView FText;
    qsizetype FPos = 0;
};

// The hash of a text as the indexes below keep it.
uint32_t TextHash(QStringView Text);

// An open-addressing index of entries kept elsewhere, numbered from 0, by a text key: a key
// is asked for as a view, so no string is made to look one up. KeyOf(Number) gives the key
// of an entry.
class TTextIndex {
public:
    // The number of the entry of Key, or -1.
    template <class TKeyOf> int32_t Find(QStringView Key, uint32_t Hash, const TKeyOf& KeyOf) const {
        if (FSlots.empty()) return -1;
        const size_t mask = FSlots.size() - 1;
        for (size_t i = Hash & mask;; i = (i + 1) & mask) {
            const TSlot& slot = FSlots[i];
            if (slot.Number < 0) return -1;
            if (slot.Hash == Hash && KeyOf(slot.Number) == Key) return slot.Number;
        }
    }
    // Number becomes the entry of Key, in place of an entry of the same key.
    template <class TKeyOf> void Put(QStringView Key, uint32_t Hash, int32_t Number, const TKeyOf& KeyOf) {
        if ((FCount + 1) * 2 > FSlots.size()) Grow();
        const size_t mask = FSlots.size() - 1;
        for (size_t i = Hash & mask;; i = (i + 1) & mask) {
            TSlot& slot = FSlots[i];
            if (slot.Number < 0) {
                slot = {Hash, Number};
                ++FCount;
                return;
            }
            if (slot.Hash == Hash && KeyOf(slot.Number) == Key) {
                slot.Number = Number;
                return;
            }
        }
    }

private:
    struct TSlot {
        uint32_t Hash;
        int32_t Number;
    };
    void Grow();
    std::vector<TSlot> FSlots;
    size_t FCount = 0;
};

// One string for each text met again: the pin numbers, footprints and part types that a
// netlist repeats on every part share one string. A text met after the first Limit texts
// gets a string of its own.
class TTextInterner {
public:
    explicit TTextInterner(size_t ALimit = size_t(1) << 16)
        : FLimit(ALimit) {}
    QString Intern(QStringView Text);

private:
    size_t FLimit;
    std::vector<QString> FTexts;
    TTextIndex FIndex;
};

} // namespace atlasdesk
