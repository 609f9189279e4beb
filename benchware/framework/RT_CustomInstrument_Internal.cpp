/*
 * Gets a custom instrument's design from its parameter text, a storage file or the chip, and hands
 * it to a loader. HasChanged comes first: it refreshes the parameter text and the project folder
 * that LoadDesign then works from. LoadDesign reads the storage descriptor and by its kind takes
 * the file route, which goes through ConvertParametersToFile, or the chip route, which copies the
 * storage word by word into a temporary file. Both end in OpenDesignFile. The blob functions
 * inflate the hexadecimal code, design and bitmap kept in the text, and ConvertStoredDesign packs
 * them as archive entries.
 */
#include "benchware/framework/RT_CustomInstrument_Internal.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <zlib.h>

#include "platform/CodePage.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/tessapack/TessapackWrapper.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

Q_LOGGING_CATEGORY(lcDesign, "benchware.design")

namespace {

const QString cBlobNames[] = {QStringLiteral("Code"), QStringLiteral("Design"), QStringLiteral("Bitmap")};

// "TRUE", "1" and "-1" count as true; "0", "yes" and a missing key as false.
bool BooleanValue(const QString& Text, const QString& Key) {
    QString value;
    if (!GetState_ParameterFromString(Text, Key, value)) return false;
    value = value.trimmed();
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    bool number = false;
    const int n = value.toInt(&number);
    return number && n != 0;
}

// Modification time of an existing file in milliseconds, else 0.
int64_t FileDate(const QString& FileName) {
    // The 0 for a missing file lets HasChanged see a file appear or vanish as a change of date.
    const QFileInfo info(FileName);
    return info.isFile() ? info.lastModified().toMSecsSinceEpoch() : 0;
}

void WriteFile(const QString& FileName, const QByteArray& Bytes) {
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size())
        throw EFileError(QStringLiteral("Cannot write \"%1\": %2").arg(FileName, file.errorString()));
}

QString NewWorkingFolderTemplate() {
    return QDir::tempPath() + QStringLiteral("/ProXXXXXX");
}

// Whether a file name holds a folder part. (The file-name routines' header cannot be
// used beside the device interfaces, whose interface list clashes with its own.)
bool IsFullPathToFile(const QString& FileName) {
    return FileName.contains(u'/') || FileName.contains(u'\\');
}

bool IsAbsolutePath(const QString& Path) {
    return Path.startsWith(u'/') || Path.contains(QLatin1String(":\\")) ||
           Path.startsWith(QLatin1String("\\\\"));
}

void DeleteQuietly(const QString& FileName) {
    // Runs inside a destructor, possibly while an exception unwinds, so a failure is logged and
    // not thrown.
    if (!FileName.isEmpty() && QFileInfo::exists(FileName) && !QFile::remove(FileName))
        qCWarning(lcDesign) << "cannot delete temporary file" << FileName;
}

// Removes a file when the scope ends, however it ends.
struct TFileRemover {
    QString FileName;
    ~TFileRemover() { DeleteQuietly(FileName); }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Blobs

QByteArray DecompressBlob(const QByteArray& Stream) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw EStoredDesignError(QStringLiteral("Cannot start decompression"));
    // Declared after inflateInit has succeeded, so inflateEnd runs on every way out, including the
    // throws below.
    struct TEnd {
        z_stream& Z;
        ~TEnd() { inflateEnd(&Z); }
    } end{z};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Stream.constData()));
    z.avail_in = uInt(Stream.size());
    // Compressed designs shrink well: the first output buffer is 20 times the input.
    QByteArray out(std::max<qsizetype>(Stream.size() * 20, 64), Qt::Uninitialized);
    qsizetype produced = 0;
    for (;;) {
        // Grows only when full: an input of 1000 bytes starts with 20 000, then 40 000 and so on,
        // and a doubled size is cut to cMaxStoredBlobSize. A full buffer of that size throws,
        // which keeps a small blob from claiming memory without end.
        if (produced == out.size()) {
            if (out.size() >= cMaxStoredBlobSize)
                throw EStoredDesignError(
                    QStringLiteral("A stored design inflates past %1 bytes").arg(cMaxStoredBlobSize));
            out.resize(std::min<qsizetype>(out.size() * 2, cMaxStoredBlobSize));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = uInt(out.size() - produced);
        const int status = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - qsizetype(z.avail_out);
        if (status == Z_STREAM_END) break;
        // Cut-off data first returns Z_OK with all input used; the next round can make no progress
        // and gives Z_BUF_ERROR with room left in the output. Without this test the loop would
        // never end.
        if (status == Z_BUF_ERROR && z.avail_in == 0 && z.avail_out != 0)
            throw EStoredDesignError(QStringLiteral("A stored design ends before its compressed data does"));
        if (status != Z_OK && status != Z_BUF_ERROR)
            throw EStoredDesignError(QStringLiteral("A stored design does not decompress: %1")
                                         .arg(QString::fromLatin1(z.msg ? z.msg : "invalid data")));
    }
    out.truncate(produced);
    return out;
}

// False means there is no blob: a key is missing or the length is not a positive number. A blob
// that is there but damaged throws instead, and Stream is assigned only after the whole text has
// been checked and inflated.
bool LoadStoredBlob(const QString& Text, const QString& Name, QByteArray& Stream) {
    QString lengthText, data;
    if (!GetState_ParameterFromString(Text, Name + QStringLiteral("_Len"), lengthText)) return false;
    bool number = false;
    const qlonglong length = lengthText.trimmed().toLongLong(&number);
    if (!number || length <= 0) return false;
    if (!GetState_ParameterFromString(Text, Name + QStringLiteral("_Data"), data)) return false;
    // A length of 3 needs 6 digits: 5 throw, and of 8 the last two are ignored.
    if (data.size() < length * 2)
        throw EStoredDesignError(
            QStringLiteral("The stored %1 holds %2 hexadecimal digits, fewer than the %3 its "
                           "length of %4 bytes needs")
                .arg(Name)
                .arg(data.size())
                .arg(length * 2)
                .arg(length));
    const QByteArray hex = data.left(qsizetype(length * 2)).toLatin1();
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) {
        bool ok = false;
        bytes[i] = char(hex.mid(i * 2, 2).toUInt(&ok, 16));
        if (!ok)
            throw EStoredDesignError(
                QStringLiteral("The stored %1 holds \"%2\" at byte %3, which is not hexadecimal")
                    .arg(Name, QString::fromLatin1(hex.mid(i * 2, 2)))
                    .arg(i));
    }
    Stream = DecompressBlob(bytes);
    return true;
}

QStringList LoadStoredCode(const QString& Text) {
    QByteArray bytes;
    if (!LoadStoredBlob(Text, QStringLiteral("Code"), bytes) || bytes.isEmpty()) return {};
    QString code = AnsiToString(bytes);
    code.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Text with a line break after each line would otherwise gain an empty last line: "a", break,
    // "b", break must give just a and b. ConvertStoredDesign writes such a break after each line,
    // so the two undo each other.
    if (code.endsWith(u'\n')) code.chop(1);
    return code.split(u'\n');
}

QByteArray LoadStoredDesignStream(const QString& Text) {
    QByteArray bytes;
    LoadStoredBlob(Text, QStringLiteral("Design"), bytes);
    return bytes;
}

QImage LoadStoredBitmap(const QString& Text) {
    QByteArray bytes;
    QImage bitmap;
    if (LoadStoredBlob(Text, QStringLiteral("Bitmap"), bytes) && !bytes.isEmpty())
        bitmap.loadFromData(bytes, "BMP");
    return bitmap;
}

void ConvertStoredDesign(const QString& Data, const QString& ArchiveName) {
    QString text = Data;
    QString nested;
    // The parameters may be wrapped in one outer parameter; then the inner text, decoded, is what
    // is converted.
    if (GetState_ParameterFromString(Data, QStringLiteral("ConfigurationParameters"), nested))
        text = DecodeSignalParameterText(nested);
    if (text.isEmpty() || ArchiveName.isEmpty()) return;
    const QString folder = QFileInfo(ArchiveName).path();
    if (!QFileInfo::exists(folder)) QDir().mkdir(folder);

    // Every blob is read before anything is written, so a bad one leaves the old archive.
    const bool useBitmap = BooleanValue(text, QStringLiteral("UseBitmap"));
    const QStringList code = LoadStoredCode(text);
    const QByteArray design = LoadStoredDesignStream(text);
    const QImage bitmap = LoadStoredBitmap(text);
    for (const QString& name : cBlobNames) {
        SetState_RemoveParameterInString(text, name + QStringLiteral("_Len"));
        SetState_RemoveParameterInString(text, name + QStringLiteral("_Data"));
    }

    QTemporaryDir work(NewWorkingFolderTemplate());
    if (!work.isValid())
        throw EFileError(QStringLiteral("Cannot make a working folder: %1").arg(work.errorString()));
    QStringList files;
    const auto add = [&](const char* Name, const QByteArray& Bytes) {
        files << work.filePath(QLatin1String(Name));
        WriteFile(files.last(), Bytes);
    };
    add("config", StringToAnsi(text));
    QByteArray codeBytes;
    for (const QString& line : code)
        codeBytes += StringToAnsi(line) + "\r\n";
    add("code", codeBytes);
    add("design", design);
    if (useBitmap && !bitmap.isNull() && bitmap.width() > 0 && bitmap.height() > 0) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!bitmap.save(&buffer, "BMP"))
            throw EStoredDesignError(QStringLiteral("Cannot save the stored bitmap"));
        add("bitmap", bytes);
    }

    if (IsFullPathToFile(ArchiveName))
        PackFilesToTessapack(ArchiveName, files); // replaces the old archive in one step
    else if (QFileInfo::exists(ArchiveName) && !QFile::remove(ArchiveName))
        throw EFileError(QStringLiteral("Cannot delete \"%1\"").arg(ArchiveName));
}

// 0x01020400 splits into length 0x0400, flag 0x02 and kind 0x01; the casts cut off the higher
// bits.
void SplitStorageDescriptor(uint32_t Value, uint16_t& Length, uint8_t& Flag, uint8_t& Kind) {
    Length = uint16_t(Value & 0xFFFF);
    Flag = uint8_t(Value >> 16);
    Kind = uint8_t(Value >> 24);
}

// 0xA0000005 gives Low 5, Bit31 and Bit29 set and Bit30 clear.
void SplitStatusWord(uint32_t Value, uint8_t& Low, bool& Bit31, bool& Bit30, bool& Bit29) {
    Low = uint8_t(Value);
    Bit31 = (Value >> 31) & 1;
    Bit30 = (Value >> 30) & 1;
    Bit29 = (Value >> 29) & 1;
}

// ---------------------------------------------------------------------------------------
// Readers

TBaseDIOFileReader::TBaseDIOFileReader(const InterfacePtr<IKorvoDevice>& ADevice)
    : Device(ADevice) {}

InterfacePtr<IKorvoWorkbench> TBaseDIOFileReader::Workbench() {
    return GetKorvoWorkbench();
}

bool TBaseDIOFileReader::Connected() {
    const InterfacePtr<IKorvoWorkbench> workbench = Workbench();
    return workbench && workbench->GetIsConnected();
}

InterfacePtr<IKorvoCore> TBaseDIOFileReader::GetCore() {
    if (!Device) return nullptr;
    const InterfacePtr<IKorvoWorkbench> workbench = Workbench();
    return workbench ? workbench->GetCoreFromDevice(Device) : nullptr;
}

// Remembers what it compares, so a change is reported once and the caller must load on true. Also
// sets ProjectFolder and ProjectPath as a side effect on every call that finds a core.
bool TBaseDIOFileReader::HasChanged() {
    const InterfacePtr<IKorvoCore> core = GetCore();
    if (!core) return false;
    if (const InterfacePtr<IProject> project = core->GetFPGAProject()) {
        ProjectFolder = project->DM_GetOutputPath();
        ProjectPath = core->GetFPGAProjectPath();
    } else {
        ProjectFolder = SpecialFolder_Temporary();
        ProjectPath.clear();
    }
    const QString text = GetSignalParameterText(core);
    if (text != ConfigText) {
        ConfigText = text;
        return true;
    }
    // The date counts only for a design kept in a file; with another storage kind a change shows
    // in the parameter text alone.
    if (StorageKind != 0) return false;
    const int64_t age = FileDate(StorageFile);
    const bool changed = age != FileAge;
    FileAge = age;
    return changed;
}

void TBaseDIOFileReader::ReadStorageDescriptor() {
    // Without a connection the kind falls back to 0, so LoadDesign still works from the file.
    if (!Connected()) {
        DataLength = 0;
        StorageKind = 0;
        return;
    }
    // A negative index means that the reader has no such register, and the fields keep their
    // values.
    if (const int32_t reg = GetDescriptorRegister(); reg >= 0) DecodeDescriptor(ReadRegister(reg));
    if (const int32_t reg = GetStatusRegister(); reg >= 0) DecodeStatus(ReadRegister(reg));
}

uint32_t TBaseDIOFileReader::ReadRegister(int32_t Index) {
    // Busy turns a nested read, made while a register access is running, into 0 instead of a
    // second access.
    if (Busy || !Device) return 0;
    const InterfacePtr<IProcessorRegister> reg = Device->GetProcessorRegister(Index);
    if (!reg) return 0;
    Busy = true;
    // Clears Busy after GetValue even when it throws; a flag left set would make every later read
    // return 0.
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{Busy};
    return reg->GetValue();
}

void TBaseDIOFileReader::WriteRegister(int32_t Index, uint32_t Value) {
    if (!Device) return;
    const InterfacePtr<IProcessorRegister> reg = Device->GetProcessorRegister(Index);
    if (!reg) return;
    Busy = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{Busy};
    reg->SetValue(Value);
}

bool TBaseDIOFileReader::LoadDesign(const TDesignLoader& Loader) {
    if (!Loader) return false;
    ReadStorageDescriptor();
    QString storage;
    if (GetState_ParameterFromString(ConfigText, QStringLiteral("Storage"), storage))
        StorageFile = QString(storage).replace(u'\\', u'/');

    TFileRemover temporary;
    // Destroyed before temporary, being declared after it: the name of the temporary file is
    // dropped from StorageFile first, then the file is deleted. Kept, the name would be taken for
    // a real storage path by the next load.
    struct TForget {
        TBaseDIOFileReader& Reader;
        const TFileRemover& Temporary;
        ~TForget() {
            if (!Temporary.FileName.isEmpty()) Reader.StorageFile.clear();
        }
    } forget{*this, temporary};
    if (StorageFile.isEmpty()) {
        StorageFile = GetTemporaryFileName();
        temporary.FileName = StorageFile;
    } else if (StorageKind == 0) {
        if (!IsAbsolutePath(StorageFile))
            StorageFile = QDir::cleanPath(QDir(ProjectFolder).absoluteFilePath(StorageFile));
        if (!QFileInfo::exists(StorageFile)) ConvertParametersToFile(ConfigText, StorageFile);
        FileAge = FileDate(StorageFile);
    }

    switch (StorageKind) {
    case 0:
        ConvertParametersToFile(ConfigText, StorageFile);
        // The reader's own rewrite is no change of the design: without this, every poll
        // would find a newer file and load the design again.
        if (temporary.FileName.isEmpty()) FileAge = FileDate(StorageFile);
        return OpenDesignFile(StorageFile, Loader);
    case 1:
        return LoadFromChip(Loader);
    default:
        return false;
    }
}

bool TBaseDIOFileReader::LoadFromChip(const TDesignLoader& Loader) {
    if (!Connected()) return false;
    // A pulse of the control register rewinds the storage before the first word.
    WriteRegister(GetControlRegister(), 0x80000000u);
    WriteRegister(GetControlRegister(), 0);
    TFileRemover image{GetTemporaryFileName()};
    if (image.FileName.isEmpty()) throw EFileError(QStringLiteral("Cannot make a temporary file"));
    // Declared after image, so it is closed before the remover deletes the file, even after a
    // throw.
    QFile file(image.FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(QStringLiteral("Cannot write \"%1\": %2").arg(image.FileName, file.errorString()));
    // With option 2 the first word of the storage is the length, in place of the one from the
    // descriptor.
    if (GetOptions() & 2) DataLength = ReadDataWord();
    const auto writeWord = [&](uint32_t Word, int Bytes) {
        // Low byte first whatever the host's order: 0x44434241 is written as the bytes 41 42 43
        // 44.
        const char le[4] = {char(Word), char(Word >> 8), char(Word >> 16), char(Word >> 24)};
        if (file.write(le, Bytes) != Bytes)
            throw EFileError(
                QStringLiteral("Cannot write \"%1\": %2").arg(image.FileName, file.errorString()));
    };
    for (uint32_t i = 0; i < DataLength / 4; ++i)
        writeWord(ReadDataWord(), 4);
    // With a DataLength of 10 the loop writes two words, and this takes the two low bytes of a
    // third.
    if (DataLength % 4) writeWord(ReadDataWord(), int(DataLength % 4));
    file.close();
    return OpenDesignFile(image.FileName, Loader);
}

bool TBaseDIOFileReader::OpenDesignFile(const QString& FileName, const TDesignLoader& Loader) {
    if (!Loader || !QFileInfo(FileName).isFile()) return false;
    // Option 1 marks an archive, for which the loader gets a folder; otherwise it gets the file
    // itself.
    if ((GetOptions() & 1) == 0) {
        Loader(FileName);
        return true;
    }
    // The folder is deleted on return, so the loader must have read what it needs by then.
    QTemporaryDir work(NewWorkingFolderTemplate());
    if (!work.isValid())
        throw EFileError(QStringLiteral("Cannot make a working folder: %1").arg(work.errorString()));
    try {
        // Refuses entries that would land outside the folder.
        UnpackTessapackToFolder(FileName, work.path());
    } catch (const std::exception& e) {
        // A partly unpacked archive is still loaded; the entries it lacks are filled in below as
        // empty files.
        qCWarning(lcDesign) << "design archive" << FileName << "not extracted whole:" << e.what();
    }
    // The archive leaves out empty entries; the loader finds them as empty files.
    for (const char* entry : {"config", "code", "design"})
        if (!QFileInfo::exists(work.filePath(QLatin1String(entry))))
            WriteFile(work.filePath(QLatin1String(entry)), {});
    Loader(work.path());
    return true;
}

void TCustomInstrumentFileReader::DecodeDescriptor(uint32_t Value) {
    // The split yields 16 bits, so the length passes through a local on its way into DataLength.
    // The kind decides the route LoadDesign takes: 0x01000400 means 1024 bytes from the chip.
    uint16_t length = 0;
    SplitStorageDescriptor(Value, length, StatusFlag, StorageKind);
    DataLength = length;
}

} // namespace benchware
