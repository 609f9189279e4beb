/*
 * Feeds foreign-text readers with lines, warnings and shared strings. Lines come either from a
 * string list that is emptied as it is read, or from a file decoded block by block, where AtEnd
 * calls Fill whenever the decoded text is used up and Next cuts one line from it. A file source
 * needs a successful Open first, and its views point into a buffer that the next Fill overwrites.
 * The text index stores only hashes and entry numbers, so its users keep the keys; the interner
 * does so in its own list.
 */
#include "atlasdesk/documents/ForeignReaders.h"

#include <cstring>

#include <QFileInfo>

#include "atlasdesk/model/DocumentKinds.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfaces.h"

#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

// Lines is emptied before the read, so a list that is used again does not keep lines of an earlier
// document. Only Exception becomes a dialog and false; other exception types pass on to the
// caller.
bool LoadDocumentLines(const QString& FullPath, TStringList& Lines) {
    Lines.Clear();
    try {
        ReadDocumentLines(FullPath, Lines);
        return true;
    } catch (const Exception& error) {
        ShowError(error.Message());
        return false;
    }
}

void ReportNetlistWarning(const QString& FullPath, int32_t Line, const QString& Text) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (!messages) return;
    const QString file = QFileInfo(FullPath).fileName();
    const QString where =
        Line > 0 ? QStringLiteral(" (%1 line %2)").arg(file).arg(Line) : QStringLiteral(" (%1)").arg(file);
    TParameterList parameters;
    parameters.SetState_AddParameter(QStringLiteral("FullDocumentPath"), FullPath);
    if (Line > 0) parameters.SetState_AddParameterAsInteger(QStringLiteral("LineStart"), Line);
    messages->AddMessage(QStringLiteral("[Warning]"), Text + where, QStringLiteral("Compiler"), file,
                         QString(), parameters.GetState_ToString(), 72, false);
}

// ---------------------------------------------------------------- lines

namespace {

// Where the line at From ends, and where the next one starts.
struct TLineEnd {
    qsizetype End;
    qsizetype Next;
};

TLineEnd LineEndOf(QStringView Text, qsizetype From) {
    const char16_t* const data = Text.utf16();
    const qsizetype n = Text.size();
    qsizetype p = From;
    while (p < n && data[p] != u'\n' && data[p] != u'\r')
        ++p;
    const qsizetype end = p;
    // CR is tried before LF, so CR LF counts as one break: in "a\r\nb" from 0, End is 1 and Next
    // is 3. A line without a break ends at the text's size, and Next equals End.
    if (p < n && data[p] == u'\r') ++p;
    if (p < n && data[p] == u'\n') ++p;
    return {end, p};
}

} // namespace

bool TStringListLines::AtEnd() {
    return FNext >= FLines.Count();
}

QStringView TStringListLines::Next() {
    if (AtEnd()) return {};
    // FHeld keeps the string alive once its list slot is emptied, since the returned view points
    // into it.
    FHeld = FLines[FNext];
    // Let go while the line is in the cache: freeing a large file's lines at the end
    // would fetch every one of them again.
    FLines.Put(FNext++, QString());
    return FHeld;
}

TDocumentFileLines::TDocumentFileLines(const QString& AFullPath, qsizetype ABlockSize)
    : FFullPath(AFullPath)
    , FBlockSize(std::max<qsizetype>(ABlockSize, 1))
    // Each block is decoded on its own; the blocks end after a line feed, so no sequence
    // is cut, and only the file's first byte-order mark is dropped (in Fill).
    , FDecoder(QStringDecoder::Utf8,
               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom) {}

bool TDocumentFileLines::Open() {
    bool open = false;
    if (InterfacePtr<IClient> client = Client()) {
        try {
            open = client->IsDocumentOpen(FFullPath);
        } catch (const std::exception&) {}
    }
    // Open documents have no text interface of their own here: their saved text is read.
    FEof = true;
    // Returning here leaves FEof set and FPending empty, which AtEnd reads as a source without
    // lines.
    if (open && !QFileInfo::exists(FFullPath)) return true;
    FFile.setFileName(FFullPath);
    if (!FFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ShowError(QStringLiteral("Cannot open file \"%1\". %2").arg(FFullPath, FFile.errorString()));
        return false;
    }
    Rewind();
    return true;
}

void TDocumentFileLines::Rewind() {
    FPending.clear();
    FText = QStringView();
    FPos = 0;
    FAtStart = true;
    FEof = !FFile.isOpen() || !FFile.seek(0);
}

// Replaces FText with the next run of whole lines. With a block size of 4, "ab\ncd" is read as
// "ab\nc": cut is 3, "ab\n" is decoded and "c" moves to the front of FPending. The next call
// appends "d", meets the end of the file and decodes "cd".
void TDocumentFileLines::Fill() {
    qsizetype cut = 0;
    while (!FEof) {
        const qsizetype had = FPending.size();
        FPending.resize(had + FBlockSize);
        const qint64 got = FFile.read(FPending.data() + had, FBlockSize);
        if (got < 0) {
            // Takes back the space added for the failed read, so FPending holds only bytes that
            // were really read.
            FPending.resize(had);
            throw EFileError(
                QStringLiteral("Cannot read file \"%1\". %2").arg(FFullPath, FFile.errorString()));
        }
        FPending.resize(had + qsizetype(got));
        if (got == 0) {
            FEof = true;
            break;
        }
        // Up to the last line feed read: what follows it waits for the rest of its line.
        if (const void* feed = memrchr(FPending.constData() + had, '\n', size_t(got))) {
            cut = static_cast<const char*>(feed) - FPending.constData() + 1;
            break;
        }
    }
    if (FEof) cut = FPending.size();
    // requiredSpace is an upper bound, so FText ends where the decoder stopped writing and not at
    // the end of FDecoded.
    FDecoded.resize(FDecoder.requiredSpace(cut));
    const QChar* end = FDecoder.appendToBuffer(FDecoded.data(), QByteArrayView(FPending.constData(), cut));
    FText = QStringView(FDecoded.constData(), end);
    if (FAtStart) {
        FAtStart = false;
        if (!FText.isEmpty() && FText.front() == QChar(0xFEFF)) FText = FText.mid(1);
    }
    FPos = 0;
    const qsizetype rest = FPending.size() - cut;
    std::memmove(FPending.data(), FPending.constData() + cut, size_t(rest));
    FPending.resize(rest);
}

bool TDocumentFileLines::AtEnd() {
    // A loop, since Fill may yield no text, as for a file that holds just a byte-order mark.
    while (FPos >= FText.size()) {
        if (FEof && FPending.isEmpty()) return true;
        Fill();
    }
    return false;
}

QStringView TDocumentFileLines::Next() {
    if (AtEnd()) return {};
    const TLineEnd end = LineEndOf(FText, FPos);
    const QStringView line = FText.mid(FPos, end.End - FPos);
    FPos = end.Next;
    return line;
}

// ---------------------------------------------------------------- text indexes

uint32_t TextHash(QStringView Text) {
    return uint32_t(qHash(Text));
}

// Sizes go 16, 32, 64 and so on; a power of two is needed because the mask replaces a modulo. Put
// grows the table before it is more than half full (the ninth entry takes 16 slots to 32), so a
// probe always meets a free slot and ends. The stored hashes are enough to place the entries
// again, without asking for their keys.
void TTextIndex::Grow() {
    std::vector<TSlot> old(std::max<size_t>(16, FSlots.size() * 2), TSlot{0, -1});
    old.swap(FSlots);
    const size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Number < 0) continue;
        size_t i = slot.Hash & mask;
        while (FSlots[i].Number >= 0)
            i = (i + 1) & mask;
        FSlots[i] = slot;
    }
}

QString TTextInterner::Intern(QStringView Text) {
    if (Text.isEmpty()) return QString();
    const uint32_t hash = TextHash(Text);
    const auto keyOf = [this](int32_t Number) -> QStringView { return FTexts[size_t(Number)]; };
    if (const int32_t found = FIndex.Find(Text, hash, keyOf); found >= 0) return FTexts[size_t(found)];
    QString text = Text.toString();
    if (FTexts.size() < FLimit) {
        // The text is stored first, as its position is the number that Put records. Once FLimit
        // texts are held, known ones are still found and shared.
        FTexts.push_back(text);
        FIndex.Put(Text, hash, int32_t(FTexts.size() - 1), keyOf);
    }
    return text;
}

} // namespace atlasdesk
