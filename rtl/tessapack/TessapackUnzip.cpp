/*
 * Writes and reads ZIP archives on a caller's stream, storing or deflating entries through zlib.
 * When writing, a content with a name and data is flushed into its owning writer, which appends a
 * local header and the data, patches in the CRC and sizes, and collects directory records in
 * memory; setting the container to null writes those and the end record. When reading, setting the
 * container loads the directory, and extraction then opens, reads and closes one entry at a time.
 * Archive offsets are relative to the archive's start, which may lie after other bytes in the
 * stream. The streams are borrowed and must outlive their use here.
 */
#include "rtl/tessapack/TessapackUnzip.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr int64_t cBufferSize = 1048576;
constexpr uint32_t cLocalHeaderMagic = 0x04034B50;
constexpr uint32_t cDirectoryMagic = 0x02014B50;
constexpr uint32_t cEndMagic = 0x06054B50;
constexpr int cLocalHeaderSize = 30;
constexpr int cDirectoryRecordSize = 46;
constexpr int cEndRecordSize = 22;
constexpr uint16_t cFlagUtf8Names = 0x0800;

// Goes through uint8_t because plain char may be signed: a byte such as 0x80 would otherwise
// extend its sign into the upper byte. The bytes 50 4B give 0x4B50.
uint16_t GetU16(const char* p) {
    return uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8));
}

uint32_t GetU32(const char* p) {
    return uint32_t(GetU16(p)) | (uint32_t(GetU16(p + 2)) << 16);
}

void PutU16(QByteArray& b, uint16_t v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void PutU32(QByteArray& b, uint32_t v) {
    PutU16(b, uint16_t(v & 0xFFFF));
    PutU16(b, uint16_t(v >> 16));
}

// Overwrites four bytes in place, where PutU32 appends; the caller guarantees the room.
void SetU32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// The entry's own flag decides the encoding, so one archive may mix UTF-8 names with 8-bit ones.
QString TextOfName(const QByteArray& bytes, uint16_t flags) {
    return (flags & cFlagUtf8Names) ? QString::fromUtf8(bytes) : TessapackBytesToText(bytes);
}

// Reads exactly Count bytes or raises E with Message.
template <class E> QByteArray ReadExact(TStream& s, int64_t Count, const char* Message) {
    // The array starts uninitialized, which is fine because a short read raises before it can be
    // returned. A count of 0 gives an empty array without touching the stream.
    QByteArray bytes(Count, Qt::Uninitialized);
    if (Count > 0 && s.Read(bytes.data(), Count) != Count) throw E(QString::fromLatin1(Message));
    return bytes;
}

// Where the end record lies, searching the last 64 KiB backwards in 1 KiB windows that
// overlap by four bytes, so that the occurrence nearest to the end wins.
int64_t LocateEndRecord(TStream& s) {
    const int64_t size = s.Size();
    if (size <= 4) throw EEndOfStream(QStringLiteral("Does not have enough data"));
    const int64_t limit = std::min<int64_t>(size, 65535);
    QByteArray window;
    for (int64_t k = 1;; ++k) {
        // Each step goes back 1024 bytes but reads up to 1028, so a signature lying across a
        // window edge is still seen whole. For 5000 bytes the first window covers 3972 to 5000 and
        // the second 2948 to 3976. The last step is clipped to the limit and ends the loop.
        const int64_t d = std::min<int64_t>(4 + 1024 * k, limit);
        const int64_t count = std::min<int64_t>(d, 1028);
        s.SetPosition(size - d);
        window = ReadExact<EEndOfStream>(s, count, "Premature end");
        // Starting at count - 4 keeps the four-byte read inside the window; the size check above
        // guarantees at least five bytes.
        for (int64_t i = count - 4; i >= 0; --i)
            if (GetU32(window.constData() + i) == cEndMagic) return size - d + i;
        if (d == limit) break;
    }
    throw EInvalidRepository(QStringLiteral("Invalid Repository Position"));
}

// The end record's fields plus Start, the stream position of the archive's first byte. The offsets
// stored in the archive count from Start, so add it before seeking.
struct TRepository {
    int64_t EndPosition = 0;
    uint16_t Count = 0;
    uint32_t DirectorySize = 0;
    uint32_t DirectoryOffset = 0;
    QString Comment;
    int64_t Start = 0;
};

TRepository ReadRepository(TStream& s) {
    TRepository r;
    r.EndPosition = LocateEndRecord(s);
    s.SetPosition(r.EndPosition);
    const QByteArray rec = ReadExact<EEndOfStream>(s, cEndRecordSize, "Premature end");
    const char* p = rec.constData();
    if (GetU16(p + 4) != 0)
        throw EInvalidRepository(
            QStringLiteral("Invalid Repository Current Disk Index. Spanning is not supported"));
    if (GetU16(p + 6) != 0)
        throw EInvalidRepository(QStringLiteral("Invalid Repository Disk Index. Spanning is not supported"));
    // These are the entry counts for this disk and for the whole archive; with a single disk they
    // have to agree.
    if (GetU16(p + 8) != GetU16(p + 10))
        throw EInvalidRepository(QStringLiteral("Container: Invalid Repository Entry Count"));
    r.Count = GetU16(p + 10);
    r.DirectorySize = GetU32(p + 12);
    r.DirectoryOffset = GetU32(p + 16);
    // The directory must fit in front of the end record. This check also keeps Start from going
    // negative; the sum is done in 64 bits so that two large 32-bit values cannot wrap.
    if (r.EndPosition < int64_t(r.DirectoryOffset) + int64_t(r.DirectorySize))
        throw EInvalidRepository(QStringLiteral("Container: Invalid  Repository Position"));
    // The stream stands just behind the 22 fixed bytes here, which is where the comment begins.
    r.Comment = TessapackBytesToText(ReadExact<EEndOfStream>(s, GetU16(p + 20), "Premature end"));
    // The directory is taken to end right where the end record begins. With the end record at
    // 1100, an offset of 900 and a size of 100, the archive starts at 100, behind 100 bytes of
    // something else.
    r.Start = r.EndPosition - r.DirectoryOffset - r.DirectorySize;
    return r;
}

// Reads the directory record at the stream's position; Raw receives its bytes.
TTessapackContentSummary ReadDirectoryRecord(TStream& s, QByteArray* Raw) {
    // The fixed 46 bytes hold the lengths of the name, extra field and comment that follow, so
    // these must be read in that order. The stream is left at the next record, which lets callers
    // simply loop.
    const QByteArray head =
        ReadExact<EInvalidStream>(s, cDirectoryRecordSize, "Invalid Data Read From Stream");
    const char* p = head.constData();
    if (GetU32(p) != cDirectoryMagic)
        throw EInvalidRepository(QStringLiteral("Invalid Repository Header Magic"));
    TTessapackContentSummary e;
    e.VersionMadeBy = GetU16(p + 4);
    e.VersionNeeded = GetU16(p + 6);
    e.Flags = GetU16(p + 8);
    e.StoredMethod = GetU16(p + 10);
    // Keeps only the low byte, so method 264 would look like 8 here. OpenEntry therefore tests
    // StoredMethod, which keeps all 16 bits.
    e.CompressionMethod = TTessapackCompressionMethod(uint8_t(e.StoredMethod));
    e.FileDate = GetU32(p + 12);
    e.DateTime = DosDateTimeToDateTime(e.FileDate);
    e.CRC32 = GetU32(p + 16);
    e.CompressedSize = GetU32(p + 20);
    e.UncompressedSize = GetU32(p + 24);
    e.FileNameLength = GetU16(p + 28);
    e.ExtraFieldLength = GetU16(p + 30);
    e.FileCommentLength = GetU16(p + 32);
    e.DiskNumberStart = GetU16(p + 34);
    e.InternalAttributes = GetU16(p + 36);
    e.ExternalAttributes = GetU32(p + 38);
    e.LocalHeaderOffset = GetU32(p + 42);
    const QByteArray name = ReadExact<EInvalidStream>(s, e.FileNameLength, "Invalid Data Read From Stream");
    e.ExtraField = ReadExact<EInvalidStream>(s, e.ExtraFieldLength, "Invalid Data Read From Stream");
    const QByteArray comment =
        ReadExact<EInvalidStream>(s, e.FileCommentLength, "Invalid Data Read From Stream");
    e.FileName = TextOfName(name, e.Flags);
    e.FileComment = TextOfName(comment, e.Flags);
    e.Encrypted = (e.Flags & 1) != 0;
    // Appending needs the record byte for byte, so that existing entries can be written back
    // unchanged instead of being rebuilt from decoded text.
    if (Raw) *Raw = head + name + e.ExtraField + comment;
    return e;
}

// Control characters, wildcards and the colon are refused, so a name with a drive such as "C:\a"
// does not pass.
bool HasForbiddenCharacter(const QString& Name) {
    for (const QChar c : Name)
        if (c.unicode() < 32 || c == u'*' || c == u':' || c == u'?') return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TTessapackBase

TTessapackBase::TTessapackBase()
    : FLifeToken(std::make_shared<int>(0)) {}

// Drops a repeat of the last percentage, except that 0 and 100 always go out: two entries in a row
// each get their start and end, while a second 37 is swallowed.
void TTessapackBase::ReportProgress(const QString& AContentName, int32_t APercent) {
    const bool boundary = APercent == 0 || APercent == 100;
    if (!boundary && APercent == FLastPercent) return;
    FLastPercent = APercent;
    if (OnProgress) OnProgress(this, AContentName, APercent);
}

// ---------------------------------------------------------------------------------------
// TTessapackContent

TTessapackContent::TTessapackContent()
    : FData(std::make_unique<TMemoryStream>()) {
    // Gives the fields their defaults; FData has to exist by now because Clear empties it too.
    Clear();
}

// Destroying a content that still belongs to a writer writes its pending data, so this may touch
// the archive.
TTessapackContent::~TTessapackContent() {
    try {
        Flush();
    } catch (...) {
        // A destructor cannot report; the writer's own failure handling has already run.
    }
}

// Also lets go of the owner, so a cleared content must be given a writer again before it can be
// written.
void TTessapackContent::Clear() {
    SetOwner(nullptr);
    FName.clear();
    Comment.clear();
    ExtraField.clear();
    CompressedSize = 0;
    UncompressedSize = 0;
    CompressionMethod = cmStored;
    ExternalAttributes = 0;
    InternalAttributes = 0;
    VersionNeeded = 0;
    VersionMadeBy = 0;
    DiskNumberStart = 0;
    DateTime = TDateTime::Now();
    FData->Clear();
}

// The weak token tells whether the owning object still exists, so a content that outlives its
// archive sees null instead of a dangling pointer.
TTessapackBase* TTessapackContent::Owner() const {
    return FOwnerLife.expired() ? nullptr : FOwner;
}

void TTessapackContent::SetOwner(TTessapackBase* Value) {
    FOwner = Value;
    FOwnerLife = Value ? Value->LifeToken() : std::weak_ptr<void>();
}

// Names are held with forward slashes and handed out with backslashes: "dir/a.txt" comes back as
// "dir\a.txt". A held "-" reads as no name, which makes Flush skip the content.
QString TTessapackContent::Name() const {
    if (FName == u"-") return QString();
    QString result = FName;
    return result.replace(u'/', u'\\');
}

// Checks depend on the owner: a writer refuses blank and duplicate names, another owner refuses
// just the empty one, and without an owner only the characters are checked. Set the owner first
// when its rules should apply.
void TTessapackContent::SetName(const QString& Value) {
    QString test = Value;
    if (HasForbiddenCharacter(test.replace(u'/', u'\\')))
        throw EInvalidContent(QStringLiteral("Invalid Content name: ") + Value);
    QString held = Value;
    FName = held.replace(u'\\', u'/');
    TTessapackBase* owner = Owner();
    if (owner && owner->IsWriter()) {
        if (Value.trimmed().isEmpty()) throw EInvalidContent(QStringLiteral("Content name can not be blank"));
        // Looks up FName rather than Value, because the writer's list holds names with forward
        // slashes.
        if (static_cast<TTessapack*>(owner)->Contains(FName))
            throw EInvalidContent(QStringLiteral("Content already in the Container"));
    } else if (owner && Value.isEmpty()) {
        throw EInvalidContent(QStringLiteral("Content should not have been blank"));
    }
}

void TTessapackContent::Flush() {
    // Runs on all ways out, including the early returns and an exception from the writer. After
    // Flush the content is empty and has no owner, whether or not something was written.
    struct ClearAtEnd {
        TTessapackContent& c;
        ~ClearAtEnd() { c.Clear(); }
    } clearAtEnd{*this};
    TTessapackBase* owner = Owner();
    if (!owner || !owner->IsWriter()) return;
    if (Name().isEmpty() || FData->Size() == 0) return;
    // WriteContent reads from the current position, which after filling the stream is usually its
    // end.
    FData->SetPosition(0);
    auto* writer = static_cast<TTessapack*>(owner);
    if (writer->Container()) writer->WriteContent(*this);
}

// ---------------------------------------------------------------------------------------
// TTessapack

TTessapack::TTessapack()
    : FOutput(std::make_unique_for_overwrite<char[]>(size_t(cBufferSize))) {
    // Contains looks names up with Find, which relies on the list being sorted.
    FNames.SetSorted(true);
    FNames.SetDuplicates(dupIgnore);
}

// Undoes the work only if an entry failed and the container was not closed afterwards. It does not
// finish an archive: the directory is written when the container is set to null.
TTessapack::~TTessapack() {
    if (FDeflateReady) deflateEnd(&FStream);
    if (!FContainer || !FFailed) return;
    try {
        if (FAppending) {
            // Put the archive back as it was before this writer appended to it.
            FContainer->SetSize(FOldDirectoryPosition);
            FContainer->SetPosition(FOldDirectoryPosition);
            // New records are added behind the old ones, so the first FOldDirectoryBytes bytes of
            // FDirectory are still the original directory.
            WriteToContainer(FDirectory.constData(), FOldDirectoryBytes);
            WriteEndRecord(FOldCount, uint32_t(FOldDirectoryBytes), uint32_t(FOldDirectoryPosition - FStart),
                           FOldComment);
        } else {
            FContainer->SetSize(0);
        }
    } catch (...) {
        // Nothing more can be done from a destructor.
    }
}

// Expects the name with forward slashes, as the list holds it.
bool TTessapack::Contains(const QString& Name) const {
    int index = 0;
    return FNames.Find(Name, index);
}

// Takes the content over just long enough to write it: Flush hands it to WriteContent and then
// empties it, even if writing raises.
void TTessapack::Add(TTessapackContent* Content) {
    if (!Content) throw EInvalidContent(QStringLiteral("Content event must be assigned"));
    Content->SetOwner(this);
    if (Content->Name().trimmed().isEmpty())
        throw EInvalidContent(QStringLiteral("Content name can not be blank"));
    Content->Flush();
}

// Null finishes the open archive, an empty stream starts a new one, and a stream with data is
// opened for appending. Changing to another stream requires closing the current one first.
void TTessapack::SetContainer(TStream* Value) {
    if (Value == FContainer) {
        if (Value && Value->Size() == 0) FDirectory.clear();
        return;
    }
    if (!Value) {
        CloseContainer();
        return;
    }
    if (FContainer) throw EInvalidContent(QStringLiteral("Contains Data"));
    FFailed = false;
    FAppending = false;
    FStart = 0;
    FDirectory.clear();
    FCount = 0;
    if (Value->Size() == 0) {
        Value->SetSize(0);
        Value->SetPosition(0);
        FContainer = Value;
        return;
    }
    OpenForAppend(*Value);
}

// Reads the existing directory into memory and cuts it off the stream, so that new entries take
// its place and closing writes the old and new records together. With the directory at 900, the
// stream is cut to 900 bytes and the next local header goes there.
void TTessapack::OpenForAppend(TStream& Stream) {
    const TRepository r = ReadRepository(Stream);
    Stream.SetPosition(r.Start + r.DirectoryOffset);
    QByteArray directory;
    for (int i = 0; i < r.Count; ++i) {
        QByteArray raw;
        ReadDirectoryRecord(Stream, &raw);
        directory += raw;
    }
    // Everything is read: only now is the stream changed.
    FDirectory = directory;
    FCount = r.Count;
    Comment = r.Comment;
    FStart = r.Start;
    FAppending = true;
    FOldDirectoryPosition = r.Start + r.DirectoryOffset;
    // Counts the bytes really read, since this is the length the destructor later takes from the
    // front of FDirectory.
    FOldDirectoryBytes = int32_t(directory.size());
    FOldCount = r.Count;
    FOldComment = r.Comment;
    Stream.SetSize(FOldDirectoryPosition);
    Stream.SetPosition(FOldDirectoryPosition);
    // Attached last, so an exception on the way leaves the writer without a container.
    FContainer = &Stream;
}

void TTessapack::CloseContainer() {
    if (!FContainer) return;
    // Progress callbacks run while an entry is being written; one that tried to close the
    // container would put the directory in the middle of the entry's data.
    if (FWriting) throw EInvalidContent(QStringLiteral("Content Contains Data"));
    // Detaches the stream even when writing the directory raises. It also clears FFailed, so after
    // a close the destructor no longer rolls anything back.
    struct Closed {
        TTessapack& w;
        ~Closed() {
            w.FContainer = nullptr;
            w.FDirectory.clear();
            w.FFailed = false;
            w.FAppending = false;
        }
    } closed{*this};
    // The position after the last complete entry is where the directory begins, so WriteContent
    // has to leave the stream there.
    const int64_t directoryPosition = FContainer->Position();
    WriteToContainer(FDirectory.constData(), FDirectory.size());
    WriteEndRecord(FCount, uint32_t(FDirectory.size()), uint32_t(directoryPosition - FStart), Comment);
}

// Writes both disk numbers as 0 and the count twice, which is what ReadRepository insists on. The
// fixed part comes to 22 bytes, followed by the comment.
void TTessapack::WriteEndRecord(uint16_t Count, uint32_t DirectorySize, uint32_t DirectoryOffset,
                                const QString& AComment) {
    const QByteArray comment = TessapackTextToBytes(AComment);
    QByteArray rec;
    PutU32(rec, cEndMagic);
    PutU16(rec, 0);
    PutU16(rec, 0);
    PutU16(rec, Count);
    PutU16(rec, Count);
    PutU32(rec, DirectorySize);
    PutU32(rec, DirectoryOffset);
    PutU16(rec, uint16_t(comment.size()));
    rec += comment;
    WriteToContainer(rec.constData(), rec.size());
}

void TTessapack::WriteToContainer(const char* Buffer, int64_t Count) {
    if (Count > 0 && FContainer->Write(Buffer, Count) != Count)
        throw EInvalidStream(QStringLiteral("Unable to Write to stream"));
}

// Empties the buffer and gives all of it back to deflate. FOutputUsed has to be set before the
// call, as it decides how much is written.
void TTessapack::FlushOutput() {
    WriteToContainer(FOutput.get(), FOutputUsed);
    FOutputUsed = 0;
    FStream.next_out = reinterpret_cast<Bytef*>(FOutput.get());
    FStream.avail_out = uInt(cBufferSize);
}

// Stored data goes from the content straight into the container: no buffer in between.
void TTessapack::StoreChunk(const char* Input, uint32_t Count) {
    // The CRC covers the uncompressed bytes, which here are also the ones written. FOutputUsed
    // stays 0, so the final buffer write in WriteContent does nothing for stored entries.
    FCRC = uint32_t(crc32(FCRC, reinterpret_cast<const Bytef*>(Input), Count));
    WriteToContainer(Input, Count);
    FTotalIn += Count;
    FTotalOut += Count;
}

// Feeds one chunk to deflate until it is consumed, draining the output buffer whenever it is full.
// Compressed bytes may stay in the buffer or inside zlib until FinishDeflate and the last write.
void TTessapack::CompressChunk(const char* Input, uint32_t Count) {
    FCRC = uint32_t(crc32(FCRC, reinterpret_cast<const Bytef*>(Input), Count));
    FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Input));
    FStream.avail_in = Count;
    while (FStream.avail_in > 0) {
        if (FStream.avail_out == 0) {
            FOutputUsed = uint32_t(cBufferSize);
            FlushOutput();
        }
        // Adds up differences because zlib's counters are uLong, which has 32 bits on Windows; an
        // unsigned difference stays right when the counter wraps.
        const uLong inBefore = FStream.total_in;
        const uLong outBefore = FStream.total_out;
        if (deflate(&FStream, Z_NO_FLUSH) != Z_OK) throw EInvalidStream(QStringLiteral("Error in Deflate"));
        FTotalIn += FStream.total_in - inBefore;
        FTotalOut += FStream.total_out - outBefore;
        FOutputUsed = uint32_t(cBufferSize) - FStream.avail_out;
    }
}

// Z_OK means that deflate ran out of output space with more to come, so the loop goes on until
// Z_STREAM_END. The last partly filled buffer is left for the caller to write.
void TTessapack::FinishDeflate() {
    int result;
    do {
        if (FStream.avail_out == 0) {
            FOutputUsed = uint32_t(cBufferSize);
            FlushOutput();
        }
        const uLong outBefore = FStream.total_out;
        result = deflate(&FStream, Z_FINISH);
        FTotalOut += FStream.total_out - outBefore;
        FOutputUsed = uint32_t(cBufferSize) - FStream.avail_out;
    } while (result == Z_OK);
    if (result != Z_STREAM_END) throw EInvalidStream(QStringLiteral("Error in Deflate"));
}

void TTessapack::DropFailedEntry() {
    // The entry never completed: cut it off, so that no record claims the CRC and sizes
    // of a part of its data.
    FWriting = false;
    // A caller that still closes the container keeps the entries completed so far; without a close
    // the destructor takes this flag as the order to roll back.
    FFailed = true;
    if (FDeflateReady) {
        deflateEnd(&FStream);
        FDeflateReady = false;
    }
    try {
        // Cutting at the failed entry's local header also puts the position where the next entry
        // or the directory has to start.
        FContainer->SetSize(FLocalHeaderOffset);
        FContainer->SetPosition(FLocalHeaderOffset);
    } catch (...) {
        // The stream refuses even that; the destructor or the caller's close deals with it.
    }
}

// Writes headers with zero CRC and sizes, then the data, then goes back to fill in the real
// values. The checks up to the size limits raise before the stream or the name list changes; later
// failures are undone in the handler below. The data must be positioned at its start, as Flush
// does.
void TTessapack::WriteContent(TTessapackContent& Content) {
    if (Content.Data().Size() == 0) throw EInvalidContent(QStringLiteral("Content can not be empty"));
    if (CompressionMethod != cmStored && CompressionMethod != cmDeflated)
        throw EInvalidCompressionMethod(QStringLiteral("Invalid Compression Compression Method"));
    const uint32_t dosDateTime = DateTimeToDosDateTime(Content.DateTime);
    const QString name = Content.Name();
    QString heldName = name;
    heldName.replace(u'\\', u'/');

    const QByteArray nameBytes = TessapackTextToBytes(name);
    // A character the 8-bit name cannot hold would come back as "?" and could make two
    // names one: refused rather than stored wrong.
    if (TessapackBytesToText(nameBytes) != name)
        throw EInvalidContent(QStringLiteral("Invalid Content name: ") + name);
    const QByteArray commentBytes = TessapackTextToBytes(Content.Comment);
    const uint16_t flags = TessapackFlagsForLevel(CompressionLevel);
    FCRC = 0;
    FLocalHeaderOffset = FContainer->Position();
    const int64_t dataSize = Content.Data().Size();
    // The format holds the count and lengths in 16 bits and sizes and offsets in 32. At 65535
    // entries one more would wrap the count to 0.
    if (FCount == 0xFFFF || nameBytes.size() > 0xFFFF || Content.ExtraField.size() > 0xFFFF ||
        commentBytes.size() > 0xFFFF || dataSize >= 0xFFFFFFFFLL ||
        FLocalHeaderOffset - FStart >= 0xFFFFFFFFLL)
        throw EInvalidContent(QStringLiteral("Content does not fit the container's limits"));

    // Remembers whether this call added the name, so that a failure removes no name that was there
    // before.
    const bool newName = !Contains(heldName);
    if (newName) FNames.Add(heldName);

    QByteArray record;
    PutU32(record, cDirectoryMagic);
    PutU16(record, 0);
    PutU16(record, 20);
    PutU16(record, flags);
    PutU16(record, CompressionMethod);
    PutU32(record, dosDateTime);
    // These three zeros are the CRC, compressed size and uncompressed size. They start at byte 16
    // of this record and at byte 14 of the local header, the offsets used when the real values are
    // filled in.
    PutU32(record, 0);
    PutU32(record, 0);
    PutU32(record, 0);
    PutU16(record, uint16_t(nameBytes.size()));
    PutU16(record, uint16_t(ExtraField.size()));
    PutU16(record, uint16_t(commentBytes.size()));
    PutU16(record, 0);
    PutU16(record, Content.InternalAttributes);
    PutU32(record, Content.ExternalAttributes);
    // Relative to the archive's start, so that bytes in front of the archive do not shift the
    // stored offset.
    PutU32(record, uint32_t(FLocalHeaderOffset - FStart));
    record += nameBytes + ExtraField + commentBytes;

    QByteArray local;
    PutU32(local, cLocalHeaderMagic);
    PutU16(local, 20);
    PutU16(local, flags);
    PutU16(local, CompressionMethod);
    PutU32(local, dosDateTime);
    PutU32(local, 0);
    PutU32(local, 0);
    PutU32(local, 0);
    PutU16(local, uint16_t(nameBytes.size()));
    PutU16(local, uint16_t(Content.ExtraField.size()));
    local += nameBytes + Content.ExtraField;

    // From here until the entry is complete, CloseContainer refuses to run.
    FWriting = true;
    try {
        WriteToContainer(local.constData(), local.size());
        FStream = z_stream{};
        FStream.next_out = reinterpret_cast<Bytef*>(FOutput.get());
        FStream.avail_out = uInt(cBufferSize);
        FOutputUsed = 0;
        FTotalIn = 0;
        FTotalOut = 0;
        if (CompressionMethod == cmDeflated) {
            // The negative window size asks zlib for raw deflate data without its own header and
            // checksum, as ZIP entries need; the reader passes the same -15.
            if (deflateInit2(&FStream, TessapackZlibLevel(CompressionLevel), Z_DEFLATED, -15, 8,
                             Z_DEFAULT_STRATEGY) != Z_OK)
                throw EInternalError(QStringLiteral("Deflate Initialize Error"));
            FDeflateReady = true;
        }
        ReportProgress(name, 0);
        try {
            // The content is in memory already: it is read where it lies, a chunk at a time
            // so that progress is reported as it goes.
            TMemoryStream& data = Content.Data();
            for (;;) {
                const int64_t position = data.Position();
                const int64_t got = std::min<int64_t>(cBufferSize, data.Size() - position);
                if (got <= 0) break;
                const char* chunk = std::as_const(data).Memory() + position;
                if (CompressionMethod == cmStored)
                    StoreChunk(chunk, uint32_t(got));
                else
                    CompressChunk(chunk, uint32_t(got));
                data.SetPosition(position + got);
                // With 4 MiB of data the first 1 MiB chunk reports 25. The division is sound
                // because empty content was refused at the top.
                ReportProgress(name, int32_t(FTotalIn * 100 / uint64_t(dataSize)));
            }
        } catch (...) {
            // Reported on failure too, so a listener that saw 0 also sees 100.
            ReportProgress(name, 100);
            throw;
        }
        ReportProgress(name, 100);
        if (CompressionMethod == cmDeflated) FinishDeflate();
        // Writes the tail that did not fill the buffer; this must come before the totals are
        // patched into the header.
        WriteToContainer(FOutput.get(), FOutputUsed);
        FOutputUsed = 0;
        if (FDeflateReady) {
            // Cleared before the result is checked, so that the failure handling does not end the
            // same zlib stream a second time.
            FDeflateReady = false;
            const int result = deflateEnd(&FStream);
            if (result == Z_DATA_ERROR) throw EInvalidStream(QStringLiteral("Deflate Stream is Busy"));
            if (result != Z_OK) throw EInvalidStream(QStringLiteral("Wrong Deflate Status"));
        }
        // Checked again because deflate can make data larger and the final size is known only now.
        // The end of the entry has to fit in 32 bits too, since the next header or the directory
        // starts there.
        if (FTotalOut >= 0xFFFFFFFFULL ||
            FLocalHeaderOffset - FStart + int64_t(local.size() + FTotalOut) >= 0xFFFFFFFFLL)
            throw EInvalidContent(QStringLiteral("Content does not fit the container's limits"));
        char sizes[12];
        SetU32(sizes, FCRC);
        SetU32(sizes + 4, uint32_t(FTotalOut));
        SetU32(sizes + 8, uint32_t(FTotalIn));
        // The stream must return to the end of the data after patching, because both the next
        // entry and CloseContainer take the current position as their start.
        const int64_t end = FContainer->Position();
        FContainer->SetPosition(FLocalHeaderOffset + 14);
        WriteToContainer(sizes, 12);
        FContainer->SetPosition(end);
        std::memcpy(record.data() + 16, sizes, 12);
    } catch (...) {
        if (newName) {
            int index = 0;
            if (FNames.Find(heldName, index)) FNames.Delete(index);
        }
        DropFailedEntry();
        throw;
    }
    // The record joins the directory only once the entry is complete, so a failed entry leaves no
    // trace in the directory or the count.
    FDirectory += record;
    ++FCount;
    FWriting = false;
}

// ---------------------------------------------------------------------------------------
// TTessapackUnZip

TTessapackUnZip::TTessapackUnZip()
    : FInput(std::make_unique_for_overwrite<char[]>(size_t(cBufferSize)))
    , FOutput(std::make_unique_for_overwrite<char[]>(size_t(cBufferSize))) {
    Reset();
}

TTessapackUnZip::~TTessapackUnZip() {
    if (FInflateReady) inflateEnd(&FStream);
}

// Ends a running inflate before forgetting it, then returns to the state without a container. The
// stream itself is just let go, not closed or deleted.
void TTessapackUnZip::Reset() {
    if (FInflateReady) inflateEnd(&FStream);
    FInflateReady = false;
    FEntryOpen = false;
    FContainer = nullptr;
    FComment.clear();
    FCount = 0;
    FEntries.clear();
    FStart = 0;
    FDirectoryOffset = 0;
    FDirectorySize = 0;
    FCurrent = -1;
    FInputStart = 0;
    FInputAvailable = 0;
    FCRC = 0;
    FExpectedCRC = 0;
    FCompressedLeft = 0;
    FUncompressedLeft = 0;
    FDataPosition = 0;
}

// The reference points into FEntries and becomes invalid when another container is set.
const TTessapackContentSummary& TTessapackUnZip::Entry(int32_t Index) const {
    if (Index < 0 || Index >= int32_t(FEntries.size())) throw EInvalidIndex(QStringLiteral("Invalid Index"));
    return FEntries[size_t(Index)];
}

// Lets go of the old container first, then reads the directory into a local list, so a damaged
// archive leaves the reader empty rather than half filled. Local headers are not looked at until
// an entry is opened.
void TTessapackUnZip::SetContainer(TStream* Value) {
    Reset();
    if (!Value) return;
    try {
        const TRepository r = ReadRepository(*Value);
        Value->SetPosition(r.Start + r.DirectoryOffset);
        std::vector<TTessapackContentSummary> entries;
        entries.reserve(r.Count);
        for (int i = 0; i < r.Count; ++i)
            entries.push_back(ReadDirectoryRecord(*Value, nullptr));
        FEntries = std::move(entries);
        FCount = r.Count;
        FComment = r.Comment;
        FStart = r.Start;
        FDirectoryOffset = r.DirectoryOffset;
        FDirectorySize = r.DirectorySize;
        FContainer = Value;
    } catch (...) {
        Reset();
        throw;
    }
}

void TTessapackUnZip::Extract(int32_t Index, TTessapackContent* Content) {
    if (!FContainer) throw EInvalidContainer(QStringLiteral("Container must be assigned"));
    if (Index < 0 || Index >= FCount) throw EInvalidIndex(QStringLiteral("Invalid Index"));
    if (!Content) throw EInvalidContent(QStringLiteral("Content must be assigned"));
    const TTessapackContentSummary& e = FEntries[size_t(Index)];
    // The owner comes first so that SetName applies the rule against empty names. A forbidden name
    // raises here, before any data is read.
    Content->SetOwner(this);
    Content->SetName(e.FileName);
    Content->Comment = e.FileComment;
    Content->CompressedSize = e.CompressedSize;
    Content->DateTime = e.DateTime;
    Content->ExternalAttributes = e.ExternalAttributes;
    Content->InternalAttributes = e.InternalAttributes;
    Content->ExtraField = e.ExtraField;
    Content->UncompressedSize = e.UncompressedSize;
    Content->CompressionMethod = e.CompressionMethod;
    Content->VersionNeeded = e.VersionNeeded;
    Content->VersionMadeBy = e.VersionMadeBy;
    Content->DiskNumberStart = e.DiskNumberStart;

    const QString name = Content->Name();
    TMemoryStream& data = Content->Data();
    // Leaves the data at its beginning on success and on failure, ready for the caller to read.
    struct Rewind {
        TMemoryStream& d;
        ~Rewind() { d.SetPosition(0); }
    } rewind{data};
    FCurrent = Index;
    ReportProgress(name, 0);
    try {
        OpenEntry();
        uint64_t delivered = 0;
        for (;;) {
            const int64_t got = ReadEntry(FOutput.get(), cBufferSize);
            if (got <= 0) break;
            data.WriteBuffer(FOutput.get(), got);
            delivered += uint64_t(got);
            // The guard avoids a division by zero. ReadEntry delivers no more than the size in the
            // directory, so the value stays within 100: an entry of 3 MiB reports 33, 66 and 100.
            if (e.UncompressedSize > 0) ReportProgress(name, int32_t(delivered * 100 / e.UncompressedSize));
        }
    } catch (...) {
        ReportProgress(name, 100);
        try {
            if (FEntryOpen) CloseEntry();
        } catch (...) {
            // The first failure is the one the caller needs to see.
        }
        throw;
    }
    ReportProgress(name, 100);
    // CloseEntry skips the CRC check while bytes are outstanding, so a short entry has to be
    // noticed here. It is raised after closing, which leaves the reader ready for another entry.
    const bool cutShort = FUncompressedLeft > 0;
    if (FEntryOpen) CloseEntry();
    // The data ended before the size the directory gives: the entry is incomplete.
    if (cutShort) throw EEndOfStream(QStringLiteral("Premature end of stream"));
}

void TTessapackUnZip::OpenEntry() {
    if (!FContainer) throw EInvalidContainer(QStringLiteral("Container Must be Assigned"));
    if (FEntryOpen) CloseEntry();
    // With no entry chosen FCurrent is -1, which becomes a huge index and makes at() raise.
    const TTessapackContentSummary& e = FEntries.at(size_t(FCurrent));
    if (e.StoredMethod != cmStored && e.StoredMethod != cmDeflated)
        throw EInvalidCompressionMethod(QStringLiteral("Invalid Compression Compression Method"));
    FContainer->SetPosition(FStart + e.LocalHeaderOffset);
    const QByteArray head = ReadExact<EEndOfStream>(*FContainer, cLocalHeaderSize, "Premature end of stream");
    const char* p = head.constData();
    if (GetU32(p) != cLocalHeaderMagic) throw EInvalidMagic(QStringLiteral("Invalid Container Magic"));
    // The local header must name the same method as the directory, since the directory's value
    // selects how the data is read.
    if (GetU16(p + 8) != e.StoredMethod)
        throw EInvalidCompressionMethod(QStringLiteral("Invalid Compression Compression Method"));
    // The name and extra field lengths come from the local header because its extra field may
    // differ from the directory's. An offset of 200 with a name of 5 and an extra field of 4 gives
    // 239, still relative to FStart.
    FDataPosition = int64_t(e.LocalHeaderOffset) + cLocalHeaderSize + GetU16(p + 26) + GetU16(p + 28);
    // Sizes and CRC are taken from the directory, not from the local header.
    FCompressedLeft = e.CompressedSize;
    FUncompressedLeft = e.UncompressedSize;
    FExpectedCRC = e.CRC32;
    FCRC = 0;
    FInputStart = 0;
    FInputAvailable = 0;
    FEntryOpen = true;
    if (e.StoredMethod == cmDeflated) {
        FStream = z_stream{};
        FInflateReady = inflateInit2(&FStream, -15) == Z_OK;
    }
}

int64_t TTessapackUnZip::ReadEntry(char* Buffer, int64_t Count) {
    if (!FContainer) throw EInvalidContainer(QStringLiteral("Container Must be Assigned"));
    if (!FEntryOpen) throw EInvalidStream(QStringLiteral("Unable to retrieve summary"));
    if (Count <= 0) return 0;
    const TTessapackContentSummary& e = FEntries[size_t(FCurrent)];
    // Capped by what the directory says is left, so damaged data cannot yield more than the
    // declared size. An empty entry gives 0 here and returns at once.
    int64_t space = std::min<int64_t>(Count, FUncompressedLeft);
    int64_t result = 0;
    while (space > 0) {
        if (e.StoredMethod == cmStored && FInputAvailable == 0 && FCompressedLeft > 0) {
            // Stored data goes from the container straight to the caller.
            const int64_t want = std::min<int64_t>({FCompressedLeft, space, cBufferSize});
            // Seeks before reading, so the caller may move the shared stream between calls.
            FContainer->SetPosition(FStart + FDataPosition);
            const int64_t got = std::max<int64_t>(0, FContainer->Read(Buffer + result, want));
            FCRC = uint32_t(crc32(FCRC, reinterpret_cast<const Bytef*>(Buffer + result), uInt(got)));
            FDataPosition += got;
            FCompressedLeft -= uint32_t(got);
            FUncompressedLeft -= uint32_t(got);
            space -= got;
            result += got;
            // A short read returns what arrived. The next call then gets 0, and Extract reports
            // the entry as incomplete from the bytes still outstanding.
            if (got < want) return result;
            continue;
        }
        if (FInputAvailable == 0 && FCompressedLeft > 0) {
            const int64_t want = std::min<int64_t>(FCompressedLeft, cBufferSize);
            // Refills the input buffer once inflate has used it up. After a short read the bytes
            // that arrived stay in FInput for the next call.
            FContainer->SetPosition(FStart + FDataPosition);
            const int64_t got = std::max<int64_t>(0, FContainer->Read(FInput.get(), want));
            FDataPosition += got;
            FCompressedLeft -= uint32_t(got);
            FInputStart = 0;
            FInputAvailable = uint32_t(got);
            if (got < want) return result;
        }
        const char* input = FInput.get() + FInputStart;
        if (e.StoredMethod == cmStored) {
            const uint32_t n = uint32_t(std::min<int64_t>(FInputAvailable, space));
            // Reached when a stored entry has no compressed bytes left but a larger declared size:
            // with 10 and 12, ten bytes are copied and the next round raises for the missing two.
            if (n == 0) {
                if (FCompressedLeft == 0) throw EEndOfStream(QStringLiteral("Premature end of stream"));
                continue;
            }
            std::memcpy(Buffer + result, input, n);
            FCRC = uint32_t(crc32(FCRC, reinterpret_cast<const Bytef*>(input), n));
            FInputStart += n;
            FInputAvailable -= n;
            FUncompressedLeft -= n;
            space -= n;
            result += n;
            continue;
        }
        if (e.Encrypted) throw EInvalidPassword(QStringLiteral("Encrypted data is not supported"));
        if (!FInflateReady) return result;
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
        FStream.avail_in = FInputAvailable;
        FStream.next_out = reinterpret_cast<Bytef*>(Buffer + result);
        FStream.avail_out = uInt(space);
        const int status = inflate(&FStream, Z_SYNC_FLUSH);
        // Inflate may stop with input left over when the caller's buffer is full. The unused part
        // stays in FInput, and FInputStart marks where the next round goes on.
        const uint32_t consumed = FInputAvailable - FStream.avail_in;
        const uint32_t produced = uint32_t(space - FStream.avail_out);
        FInputStart += consumed;
        FInputAvailable -= consumed;
        FCRC = uint32_t(crc32(FCRC, reinterpret_cast<const Bytef*>(Buffer + result), produced));
        FUncompressedLeft -= produced;
        space -= produced;
        result += produced;
        // A step that neither consumes nor produces cannot make progress: with no input left
        // the data was cut short, else it is damaged. (Consuming the tail of a chunk
        // without output is normal.)
        if (produced == 0 && consumed == 0 && FCRC != FExpectedCRC) {
            if (FInputAvailable == 0 && FCompressedLeft == 0)
                throw EEndOfStream(QStringLiteral("Premature end of stream"));
            throw EInvalidCRC(QStringLiteral("Invalid CRC"));
        }
        // The deflate data has ended although more bytes were declared. What this call produced is
        // returned first; a later call that gets nothing raises.
        if (status == Z_STREAM_END) {
            if (result == 0) throw EEndOfStream(QStringLiteral("Premature end of stream"));
            return result;
        }
        // Only Z_OK goes round again. For other codes, such as Z_BUF_ERROR when no progress is
        // possible, the bytes produced so far are returned, which also keeps the loop from
        // spinning.
        if (status != Z_OK) return result;
    }
    return result;
}

// Frees the inflate state and marks the entry closed before the CRC check, so it counts as closed
// even if the check raises. The check applies once all declared bytes were read; leaving an entry
// early is allowed and goes unchecked.
void TTessapackUnZip::CloseEntry() {
    if (!FContainer) throw EInvalidContainer(QStringLiteral("Container Must be Assigned"));
    if (FInflateReady) {
        inflateEnd(&FStream);
        FInflateReady = false;
    }
    FEntryOpen = false;
    if (FUncompressedLeft == 0 && FCRC != FExpectedCRC) throw EInvalidCRC(QStringLiteral("Invalid CRC"));
}
