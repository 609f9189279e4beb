#include "rtl/script/delphi/DCSysRoutines.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCExternalProcs.h"
#include "rtl/script/delphi/DCStdUnits.h"

namespace {

// ---------------------------------------------------------------- errors

[[noreturn]] void InOutError(int32_t code) {
    QString text;
    switch (code) {
    case 2:
        text = QStringLiteral("File not found");
        break;
    case 3:
        text = QStringLiteral("Invalid filename");
        break;
    case 4:
        text = QStringLiteral("Too many open files");
        break;
    case 5:
        text = QStringLiteral("File access denied");
        break;
    case 100:
        text = QStringLiteral("Read beyond end of file");
        break;
    case 101:
        text = QStringLiteral("Disk full");
        break;
    case 106:
        text = QStringLiteral("Invalid numeric input");
        break;
    default:
        text = QStringLiteral("I/O error %1").arg(code);
    }
    throw EInOutError(text);
}

int32_t OpenErrorCode(const QFile& file) {
    switch (file.error()) {
    case QFileDevice::OpenError:
        return QFileInfo::exists(file.fileName()) ? 5 : 2;
    case QFileDevice::PermissionsError:
        return 5;
    case QFileDevice::ResourceError:
        return 4;
    default:
        return file.fileName().isEmpty() ? 3 : 2;
    }
}

// ---------------------------------------------------------------- arguments

// The argument in source order (first = 0) of arguments given last first.
TScriptValue& Arg(TScriptArgs args, size_t index) {
    return args[args.size() - 1 - index];
}

void CheckArgs(TScriptArgs args, size_t n) {
    if (args.size() != n)
        throw EScriptError(QStringLiteral("%1 arguments expected, %2 given").arg(n).arg(args.size()));
}

// Writes a var argument; an argument that is no reference is not written.
void SetVar(const TScriptValue& arg, const TScriptValue& value) {
    if (std::shared_ptr<TScriptValue> target = arg.RefTarget()) *target = value;
}

// ---------------------------------------------------------------- memory blocks

struct TMemoryTable {
    std::mutex Lock;
    std::map<int64_t, QByteArray> Blocks;
    int64_t Next = 1;
};

TMemoryTable& Memory() {
    static TMemoryTable table;
    return table;
}

// A handle is the block number in the high 32 bits; the low 32 bits are an offset.
constexpr int shift = 32;

int64_t NewBlock(int64_t size) {
    if (size < 0 || size > (int64_t{1} << 30)) throw EOutOfMemory(QStringLiteral("Out of memory"));
    TMemoryTable& m = Memory();
    std::lock_guard lock(m.Lock);
    const int64_t handle = m.Next++ << shift;
    m.Blocks.emplace(handle, QByteArray(static_cast<qsizetype>(size), '\0'));
    return handle;
}

[[noreturn]] void InvalidPointer() {
    throw EInvalidPointer(QStringLiteral("Invalid pointer operation"));
}

void FreeBlock(int64_t handle) {
    TMemoryTable& m = Memory();
    std::lock_guard lock(m.Lock);
    if (m.Blocks.erase(handle) == 0) InvalidPointer();
}

int64_t ResizeBlock(int64_t handle, int64_t size) {
    if (handle == 0) return size > 0 ? NewBlock(size) : 0;
    if (size < 0 || size > (int64_t{1} << 30)) throw EOutOfMemory(QStringLiteral("Out of memory"));
    TMemoryTable& m = Memory();
    std::lock_guard lock(m.Lock);
    auto it = m.Blocks.find(handle);
    if (it == m.Blocks.end()) InvalidPointer();
    if (size == 0) {
        m.Blocks.erase(it);
        return 0;
    }
    const qsizetype old = it->second.size();
    it->second.resize(static_cast<qsizetype>(size));
    if (size > old) std::fill(it->second.begin() + old, it->second.end(), '\0');
    return handle;
}

// ---------------------------------------------------------------- random

std::atomic<uint32_t> gSeed{0};

uint32_t NextSeed() {
    uint32_t seed = gSeed.load();
    uint32_t next;
    do {
        next = seed * 134775813u + 1u;
    } while (!gSeed.compare_exchange_weak(seed, next));
    return next;
}

// ---------------------------------------------------------------- numbers

int64_t CheckedInt64(double d) {
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
        throw ERangeError(QStringLiteral("Range check error"));
    return static_cast<int64_t>(d);
}

int64_t Round(double x) {
    // Halves go to the even neighbour.
    return CheckedInt64(std::nearbyint(x));
}

int64_t Trunc(double x) {
    return CheckedInt64(std::trunc(x));
}

double Int(double x) {
    return std::trunc(x);
}

double Frac(double x) {
    return x - std::trunc(x);
}

double Abs(double x) {
    return std::fabs(x);
}

int32_t Pred(int32_t v) {
    return v - 1;
}

int32_t Succ(int32_t v) {
    return v + 1;
}

// ---------------------------------------------------------------- texts

QString Copy(const QString& s, int32_t index, int32_t count) {
    if (s.isEmpty() || index > s.size() || count < 0) return QString();
    if (index < 1) index = 1;
    return s.mid(index - 1, std::min<qsizetype>(count, s.size() - (index - 1)));
}

void Delete(QString& s, int32_t index, int32_t count) {
    if (index < 1 || index > s.size() || count <= 0) return;
    s.remove(index - 1, std::min<qsizetype>(count, s.size() - (index - 1)));
}

void Insert(const QString& source, QString& s, int32_t index) {
    if (source.isEmpty()) return;
    if (index < 1) index = 1;
    if (index > s.size() + 1) index = static_cast<int32_t>(s.size()) + 1;
    s.insert(index - 1, source);
}

int32_t Pos(const QString& sub, const QString& s) {
    if (sub.isEmpty()) return 0;
    return static_cast<int32_t>(s.indexOf(sub, 0, Qt::CaseSensitive) + 1);
}

int32_t Length(const TScriptValue& v) {
    const TScriptValue& d = v.Deref();
    if (d.Kind() == TScriptValue::vkArray) return static_cast<int32_t>(d.AsArray().size());
    return static_cast<int32_t>(d.AsText().size());
}

// ---------------------------------------------------------------- direct forms
//
// The hot text routines called straight from the executor's call sites, on texts and
// integers as they lie; any other kind of argument goes the general way.

bool IsInt32(const int64_t* v) {
    return v && *v >= INT32_MIN && *v <= INT32_MAX;
}

void SetInteger(TScriptValue& result, int64_t n) {
    if (int64_t* r = result.IntegerPtr())
        *r = n;
    else
        result = TScriptValue(n);
}

bool DirectLength(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 1) return false;
    const TScriptValue& d = args[0]->Deref();
    if (const QString* t = d.TextPtr()) {
        SetInteger(result, static_cast<int32_t>(t->size()));
        return true;
    }
    if (d.Kind() != TScriptValue::vkArray) return false;
    SetInteger(result, static_cast<int32_t>(d.AsArray().size()));
    return true;
}

bool DirectCopy(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 3) return false;
    const QString* s = args[0]->Deref().TextPtr();
    const int64_t* index = args[1]->Deref().IntegerPtr();
    const int64_t* n = args[2]->Deref().IntegerPtr();
    if (!s || !IsInt32(index) || !IsInt32(n)) return false;
    const auto from = static_cast<int32_t>(std::max<int64_t>(*index, 1)) - 1;
    if (s->isEmpty() || *index > s->size() || *n < 0 || std::min<qsizetype>(*n, s->size() - from) == 0) {
        result = TScriptValue(Copy(*s, static_cast<int32_t>(*index), static_cast<int32_t>(*n)));
        return true;
    }
    const QStringView part = QStringView(*s).mid(from, std::min<qsizetype>(*n, s->size() - from));
    // A text result of the last call keeps its room: the characters go into it.
    QString* out = result.TextPtr();
    if (out && out->isDetached() && out->capacity() >= part.size() && out->constData() != s->constData()) {
        out->resize(part.size());
        std::copy(part.begin(), part.end(), out->data());
    } else {
        result = TScriptValue(part.toString());
    }
    return true;
}

bool DirectPos(const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    if (count != 2) return false;
    const QString* sub = args[0]->Deref().TextPtr();
    const QString* s = args[1]->Deref().TextPtr();
    if (!sub || !s) return false;
    SetInteger(result, Pos(*sub, *s));
    return true;
}

int32_t Ord(const TScriptValue& v) {
    const TScriptValue& d = v.Deref();
    switch (d.Kind()) {
    case TScriptValue::vkInteger:
        return static_cast<int32_t>(d.AsInteger());
    case TScriptValue::vkBoolean:
        return d.AsBoolean() ? 1 : 0;
    case TScriptValue::vkText: {
        const QString t = d.AsText();
        return t.isEmpty() ? 0 : t[0].unicode();
    }
    default:
        return 0;
    }
}

bool Assigned(const TScriptValue& v) {
    const TScriptValue& d = v.Deref();
    if (d.Kind() == TScriptValue::vkObject) return true;
    if (d.IsEmpty() || d.IsNull()) return false;
    return d.AsInteger() != 0;
}

// ---------------------------------------------------------------- directories

void ChDir(const QString& dir) {
    if (!QDir::setCurrent(dir)) InOutError(QFileInfo::exists(dir) ? 5 : 3);
}

void MkDir(const QString& dir) {
    if (QFileInfo::exists(dir) || !QDir().mkdir(dir)) InOutError(QFileInfo::exists(dir) ? 5 : 3);
}

void RmDir(const QString& dir) {
    if (!QFileInfo(dir).isDir()) InOutError(2);
    if (!QDir().rmdir(dir)) InOutError(5);
}

} // namespace

// ---------------------------------------------------------------- file variables

// The object behind a file variable: one file name, opened as text or as records.
class TFileVariant final : public TScriptObject {
public:
    explicit TFileVariant(QString fileName)
        : FFileName(std::move(fileName)) {}
    int32_t GetIDOfName(const QString&) override { return cUnknownDispID; }
    TScriptResult Invoke(int32_t, uint16_t, std::vector<TScriptValue>&, TScriptValue*, TExcepInfo*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

    bool IsText = false;

    void OpenText(QIODevice::OpenMode mode) {
        Close();
        IsText = true;
        FFile.setFileName(FFileName);
        if (mode & QIODevice::ReadOnly) {
            if (!FFile.open(QIODevice::ReadOnly)) InOutError(OpenErrorCode(FFile));
            FText = FFile.readAll();
            FTextPos = 0;
            FFile.close();
            FReading = true;
        } else {
            if (!FFile.open(mode)) InOutError(OpenErrorCode(FFile));
            FWriting = true;
        }
    }

    void OpenBinary(int64_t recSize, bool create) {
        Close();
        IsText = false;
        if (recSize <= 0) InOutError(106);
        FRecSize = recSize;
        FFile.setFileName(FFileName);
        const QIODevice::OpenMode mode =
            create ? QIODevice::ReadWrite | QIODevice::Truncate : QIODevice::ReadWrite;
        if (!create && !QFileInfo::exists(FFileName)) InOutError(2);
        if (!FFile.open(mode) && (create || !FFile.open(QIODevice::ReadOnly)))
            InOutError(OpenErrorCode(FFile));
        FBinaryOpen = true;
    }

    void Close() {
        if (!IsOpen()) return;
        FFile.close();
        FReading = FWriting = FBinaryOpen = false;
        FText.clear();
    }

    bool IsOpen() const { return FReading || FWriting || FBinaryOpen; }

    void CheckOpen() const {
        if (!IsOpen()) InOutError(103);
    }

    // ---- text
    void WriteText(const QString& text) {
        if (!FWriting) InOutError(FReading ? 105 : 103);
        const QByteArray bytes = text.toUtf8();
        if (FFile.write(bytes) != bytes.size() || !FFile.flush()) InOutError(101);
    }
    bool TextEof() const { return FTextPos >= FText.size(); }
    // The rest of the current line, without its break; the break stays unread.
    QString ReadLinePart() {
        if (!FReading) InOutError(FWriting ? 104 : 103);
        qsizetype end = FTextPos;
        while (end < FText.size() && FText[end] != '\n' && FText[end] != '\r')
            ++end;
        const QString part = QString::fromUtf8(FText.mid(FTextPos, end - FTextPos));
        FTextPos = end;
        return part;
    }
    void SkipLineBreak() {
        if (FTextPos < FText.size() && FText[FTextPos] == '\r') ++FTextPos;
        if (FTextPos < FText.size() && FText[FTextPos] == '\n') ++FTextPos;
    }
    bool SeekEof() {
        if (!FReading) InOutError(103);
        while (FTextPos < FText.size() && QByteArrayView(" \t\r\n").contains(FText[FTextPos]))
            ++FTextPos;
        return TextEof();
    }
    bool SeekEoln() {
        if (!FReading) InOutError(103);
        while (FTextPos < FText.size() && (FText[FTextPos] == ' ' || FText[FTextPos] == '\t'))
            ++FTextPos;
        return TextEof() || FText[FTextPos] == '\n' || FText[FTextPos] == '\r';
    }

    // ---- records
    int64_t RecSize() const { return FRecSize; }
    QFile& File() { return FFile; }
    bool BinaryOpen() const { return FBinaryOpen; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& name) { FFileName = name; }

private:
    QString FFileName;
    QFile FFile;
    QByteArray FText;
    qsizetype FTextPos = 0;
    int64_t FRecSize = 128;
    bool FReading = false;
    bool FWriting = false;
    bool FBinaryOpen = false;
};

namespace {

std::shared_ptr<TFileVariant> FileOf(const TScriptValue& arg) {
    const TScriptValue& v = arg.Deref();
    if (v.Kind() != TScriptValue::vkObject) return nullptr;
    return std::dynamic_pointer_cast<TFileVariant>(v.AsObject());
}

void WriteTo(TFileVariant* file, const QString& text) {
    if (file)
        file->WriteText(text);
    else if (TDelphiRunner* runner = TDelphiRunner::Current())
        runner->WriteOutput(text);
    else {
        const QByteArray bytes = text.toUtf8();
        if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) !=
                static_cast<size_t>(bytes.size()) ||
            std::fflush(stdout) != 0)
            InOutError(105);
    }
}

QString ReadStdinLine(bool& atEnd) {
    QByteArray line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.append(static_cast<char>(c));
    // A process without standard input cannot read from it: "not open for input".
    if (c == EOF && std::ferror(stdin)) {
        std::clearerr(stdin);
        InOutError(104);
    }
    atEnd = c == EOF && line.isEmpty();
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

TScriptValue DoWrite(TScriptArgs args, bool newLine) {
    if (args.empty()) {
        if (newLine) WriteTo(nullptr, u"\n"_qs);
        return {};
    }
    std::shared_ptr<TFileVariant> file = FileOf(Arg(args, 0));
    if (file && !file->IsText) return {};
    for (size_t i = file ? 1 : 0; i < args.size(); ++i)
        WriteTo(file.get(), Arg(args, i).AsText());
    if (newLine) WriteTo(file.get(), u"\n"_qs);
    return {};
}

TScriptValue DoRead(TScriptArgs args, bool readln) {
    if (args.empty()) {
        if (readln) {
            bool atEnd = false;
            ReadStdinLine(atEnd);
        }
        return {};
    }
    std::shared_ptr<TFileVariant> file = FileOf(Arg(args, 0));
    if (file && !file->IsText) return {};
    const size_t first = file ? 1 : 0;
    for (size_t i = first; i < args.size(); ++i) {
        QString text;
        if (file) {
            text = file->ReadLinePart();
            if (readln) file->SkipLineBreak();
        } else {
            bool atEnd = false;
            text = ReadStdinLine(atEnd);
        }
        SetVar(Arg(args, i), readln && text.isEmpty() ? TScriptValue::Null() : TScriptValue(text));
    }
    return {};
}

TScriptValue BlockTransfer(TScriptArgs args, bool reading) {
    if (args.size() != 3 && args.size() != 4) return {};
    std::shared_ptr<TFileVariant> file = FileOf(Arg(args, 0));
    if (!file || file->IsText) return {};
    if (!file->BinaryOpen()) InOutError(103);
    const int64_t count = Arg(args, 2).AsInteger();
    if (count < 0) throw ERangeError(QStringLiteral("Range check error"));
    const int64_t bytes = count * file->RecSize();
    const TScriptValue& bufferArg = Arg(args, 1).Deref();
    const int64_t address = bufferArg.IsNull() ? 0 : bufferArg.AsInteger();
    uint8_t* buffer = bytes > 0 ? ScriptMemory(address, bytes) : nullptr;
    int64_t done = 0;
    if (bytes > 0) {
        const qint64 n = reading ? file->File().read(reinterpret_cast<char*>(buffer), bytes)
                                 : file->File().write(reinterpret_cast<const char*>(buffer), bytes);
        done = n < 0 ? 0 : n / file->RecSize();
    }
    if (args.size() == 4)
        SetVar(Arg(args, 3), TScriptValue(done));
    else if (done != count)
        InOutError(reading ? 100 : 101);
    return {};
}

using TFileAction = void (*)(TFileVariant& file, TScriptArgs args);

// A routine whose first argument is a file variable; nothing happens for anything else.
TScriptSignature FileRoutine(TFileAction action) {
    return ScriptVariadic([action](TScriptable*, TClass, TScriptArgs args) -> TScriptValue {
        if (args.empty()) return {};
        std::shared_ptr<TFileVariant> file = FileOf(Arg(args, 0));
        if (file) action(*file, args);
        return {};
    });
}

using TFileQuery = TScriptValue (*)(TFileVariant& file);

TScriptSignature FileFunction(TFileQuery query) {
    return ScriptVariadic([query](TScriptable*, TClass, TScriptArgs args) -> TScriptValue {
        if (args.empty()) return {};
        std::shared_ptr<TFileVariant> file = FileOf(Arg(args, 0));
        return file ? query(*file) : TScriptValue();
    });
}

void OpenFile(TScriptArgs args, bool create) {
    if (args.size() != 1 && args.size() != 2) return;
    std::shared_ptr<TFileVariant> file = FileOf(Arg(args, 0));
    if (!file) return;
    if (args.size() == 1)
        file->OpenText(create ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::ReadOnly);
    else
        file->OpenBinary(Arg(args, 1).AsInteger(), create);
}

void RegisterFileRoutines() {
    const TClass runner = &TDelphiRunner_Class;
    RegisterLanguageMethod(runner, u"Append"_qs, FileRoutine([](TFileVariant& f, TScriptArgs) {
                               f.OpenText(QIODevice::WriteOnly | QIODevice::Append);
                           }));
    RegisterLanguageMethod(runner, u"AssignFile"_qs,
                           ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) -> TScriptValue {
                               CheckArgs(args, 2);
                               auto file = std::make_shared<TFileVariant>(Arg(args, 1).Deref().AsText());
                               SetVar(Arg(args, 0), TScriptValue(TScriptObjectPtr(file)));
                               return {};
                           }));
    RegisterLanguageMethod(
        runner, u"BlockRead"_qs,
        ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) { return BlockTransfer(args, true); }));
    RegisterLanguageMethod(
        runner, u"BlockWrite"_qs,
        ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) { return BlockTransfer(args, false); }));
    RegisterLanguageMethod(runner, u"CloseFile"_qs,
                           FileRoutine([](TFileVariant& f, TScriptArgs) {
                               // A file that is not open cannot be closed: "I/O error 103".
                               f.CheckOpen();
                               f.Close();
                           }));
    RegisterLanguageMethod(runner, u"Eof"_qs, FileFunction([](TFileVariant& f) -> TScriptValue {
                               f.CheckOpen();
                               if (f.IsText) return TScriptValue(f.TextEof());
                               return TScriptValue(f.File().atEnd());
                           }));
    RegisterLanguageMethod(runner, u"Erase"_qs, FileRoutine([](TFileVariant& f, TScriptArgs) {
                               if (f.IsOpen()) InOutError(102);
                               if (!QFileInfo::exists(f.FileName())) InOutError(2);
                               if (!QFile::remove(f.FileName())) InOutError(5);
                           }));
    RegisterLanguageMethod(runner, u"FilePos"_qs, FileFunction([](TFileVariant& f) -> TScriptValue {
                               if (f.IsText || !f.BinaryOpen()) InOutError(103);
                               return TScriptValue(static_cast<int64_t>(f.File().pos() / f.RecSize()));
                           }));
    RegisterLanguageMethod(runner, u"FileSize"_qs, FileFunction([](TFileVariant& f) -> TScriptValue {
                               if (f.IsText) return {};
                               if (!f.BinaryOpen()) InOutError(103);
                               return TScriptValue(static_cast<int64_t>(f.File().size() / f.RecSize()));
                           }));
    RegisterLanguageMethod(runner, u"Flush"_qs, FileRoutine([](TFileVariant& f, TScriptArgs) {
                               if (f.IsText && f.IsOpen()) f.File().flush();
                           }));
    RegisterLanguageMethod(runner, u"Read"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               return DoRead(args, false);
                           }));
    RegisterLanguageMethod(runner, u"Readln"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               return DoRead(args, true);
                           }));
    RegisterLanguageMethod(runner, u"Rename"_qs, FileRoutine([](TFileVariant& f, TScriptArgs args) {
                               CheckArgs(args, 2);
                               const QString name = Arg(args, 1).Deref().AsText();
                               if (f.IsOpen()) InOutError(102);
                               if (!QFileInfo::exists(f.FileName())) InOutError(2);
                               if (!QFile::rename(f.FileName(), name)) InOutError(5);
                               f.SetFileName(name);
                           }));
    RegisterLanguageMethod(runner, u"Reset"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               OpenFile(args, false);
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"Rewrite"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               OpenFile(args, true);
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"Seek"_qs, FileRoutine([](TFileVariant& f, TScriptArgs args) {
                               CheckArgs(args, 2);
                               if (f.IsText || !f.BinaryOpen()) InOutError(103);
                               const int64_t n = Arg(args, 1).AsInteger();
                               if (n < 0 || !f.File().seek(n * f.RecSize())) InOutError(131);
                           }));
    RegisterLanguageMethod(runner, u"SeekEof"_qs, FileFunction([](TFileVariant& f) -> TScriptValue {
                               if (!f.IsText) return {};
                               return TScriptValue(f.SeekEof());
                           }));
    RegisterLanguageMethod(runner, u"SeekEoln"_qs, FileFunction([](TFileVariant& f) -> TScriptValue {
                               if (!f.IsText) return {};
                               return TScriptValue(f.SeekEoln());
                           }));
    RegisterLanguageMethod(runner, u"Truncate"_qs, FileRoutine([](TFileVariant& f, TScriptArgs) {
                               if (f.IsText || !f.BinaryOpen()) InOutError(103);
                               if (!f.File().resize(f.File().pos())) InOutError(5);
                           }));
    RegisterLanguageMethod(runner, u"Write"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               return DoWrite(args, false);
                           }));
    RegisterLanguageMethod(runner, u"Writeln"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               return DoWrite(args, true);
                           }));
}

void RegisterSystemRoutines() {
    const TClass runner = &TDelphiRunner_Class;
    RegisterLanguageMethod(runner, u"ChDir"_qs, ScriptRoutine(&ChDir));
    RegisterLanguageMethod(runner, u"GetDir"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               CheckArgs(args, 2);
                               SetVar(Arg(args, 1), TScriptValue(QDir::currentPath()));
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"MkDir"_qs, ScriptRoutine(&MkDir));
    RegisterLanguageMethod(runner, u"RmDir"_qs, ScriptRoutine(&RmDir));
    RegisterLanguageMethod(runner, u"Int"_qs, ScriptRoutine(&Int));
    RegisterLanguageMethod(runner, u"Frac"_qs, ScriptRoutine(&Frac));
    RegisterLanguageMethod(runner, u"Round"_qs, ScriptRoutine(&Round));
    RegisterLanguageMethod(runner, u"Randomize"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs) {
                               const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
                               SetRandomSeed(static_cast<uint32_t>(ticks));
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"Random"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               const uint32_t seed = NextSeed();
                               if (args.empty())
                                   return TScriptValue(static_cast<double>(seed) / 4294967296.0);
                               const auto n = static_cast<uint32_t>(args.front().AsInteger());
                               return TScriptValue(static_cast<int64_t>((uint64_t{seed} * n) >> 32));
                           }));
    RegisterLanguageMethod(runner, u"Trunc"_qs, ScriptRoutine(&Trunc));
    RegisterLanguageMethod(runner, u"FillChar"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               CheckArgs(args, 3);
                               const int64_t count = Arg(args, 1).AsInteger();
                               if (count <= 0) return TScriptValue();
                               uint8_t* p = ScriptMemory(Arg(args, 0).AsInteger(), count);
                               std::fill(p, p + count, static_cast<uint8_t>(Arg(args, 2).AsInteger()));
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"FreeMem"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               if (args.empty()) return TScriptValue();
                               FreeBlock(Arg(args, 0).AsInteger());
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"GetMem"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               CheckArgs(args, 2);
                               SetVar(Arg(args, 0), TScriptValue(NewBlock(Arg(args, 1).AsInteger())));
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"ReallocMem"_qs,
                           ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               CheckArgs(args, 2);
                               const int64_t p = Arg(args, 0).AsInteger();
                               SetVar(Arg(args, 0), TScriptValue(ResizeBlock(p, Arg(args, 1).AsInteger())));
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"Release"_qs,
                           ScriptVariadic([](TScriptable*, TClass, TScriptArgs) { return TScriptValue(); }));
    if (TMethodInfo* m = RegisterLanguageMethod(runner, u"Copy"_qs, ScriptRoutine(&Copy)))
        m->SetDirect(&DirectCopy);
    RegisterLanguageMethod(runner, u"Delete"_qs, ScriptRoutine(&Delete));
    RegisterLanguageMethod(runner, u"Insert"_qs, ScriptRoutine(&Insert));
    if (TMethodInfo* m = RegisterLanguageMethod(runner, u"Pos"_qs, ScriptRoutine(&Pos)))
        m->SetDirect(&DirectPos);
    RegisterLanguageMethod(runner, u"SetLength"_qs,
                           ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               CheckArgs(args, 2);
                               QString s = Arg(args, 0).AsText();
                               const int64_t n = Arg(args, 1).AsInteger();
                               if (n < 0 || n > (int64_t{1} << 30))
                                   throw ERangeError(QStringLiteral("Range check error"));
                               s.resize(static_cast<qsizetype>(n), u' ');
                               SetVar(Arg(args, 0), TScriptValue(s));
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"New"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               if (!args.empty()) SetVar(Arg(args, 0), TScriptValue(int32_t{0}));
                               return TScriptValue();
                           }));
    RegisterLanguageMethod(runner, u"Dispose"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
                               if (!args.empty() && Arg(args, 0).AsInteger() != 0)
                                   FreeBlock(Arg(args, 0).AsInteger());
                               return TScriptValue();
                           }));
    if (TMethodInfo* m = RegisterLanguageMethod(runner, u"Length"_qs, ScriptRoutine(&Length)))
        m->SetDirect(&DirectLength);
    RegisterLanguageMethod(runner, u"Assigned"_qs, ScriptRoutine(&Assigned));
    RegisterLanguageMethod(runner, u"Abs"_qs, ScriptRoutine(&Abs));
    RegisterLanguageMethod(runner, u"Ord"_qs, ScriptRoutine(&Ord));
    RegisterLanguageMethod(runner, u"Pred"_qs, ScriptRoutine(&Pred));
    RegisterLanguageMethod(runner, u"Succ"_qs, ScriptRoutine(&Succ));
    RegisterLanguageMethod(
        runner, u"Include"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
            CheckArgs(args, 2);
            const int64_t set = Arg(args, 0).AsInteger();
            const uint32_t bit = 1u << (static_cast<uint64_t>(Arg(args, 1).AsInteger()) % 32);
            SetVar(Arg(args, 0), TScriptValue(static_cast<int32_t>(static_cast<uint32_t>(set) | bit)));
            return TScriptValue();
        }));
    RegisterLanguageMethod(
        runner, u"Exclude"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
            CheckArgs(args, 2);
            const int64_t set = Arg(args, 0).AsInteger();
            const uint32_t bit = 1u << (static_cast<uint64_t>(Arg(args, 1).AsInteger()) % 32);
            SetVar(Arg(args, 0), TScriptValue(static_cast<int32_t>(static_cast<uint32_t>(set) & ~bit)));
            return TScriptValue();
        }));
    RegisterLanguageMethod(
        runner, u"LoadExternalProc"_qs, ScriptVariadic([](TScriptable*, TClass, TScriptArgs args) {
            CheckArgs(args, 3);
            return LoadExternalProc(Arg(args, 0).AsInteger(), Arg(args, 1).AsText(), Arg(args, 2).AsText());
        }));
    RegisterExternalLibraryRoutines(runner);
}

} // namespace

uint32_t RandomSeed() {
    return gSeed.load();
}

void SetRandomSeed(uint32_t seed) {
    gSeed.store(seed);
}

uint8_t* ScriptMemory(int64_t address, int64_t count) {
    TMemoryTable& m = Memory();
    std::lock_guard lock(m.Lock);
    const int64_t handle = address & ~((int64_t{1} << shift) - 1);
    const int64_t offset = address - handle;
    auto it = m.Blocks.find(handle);
    if (it == m.Blocks.end()) InvalidPointer();
    if (count < 0 || offset + count > it->second.size())
        throw ERangeError(QStringLiteral("Range check error: %1 bytes at offset %2 of a block of %3")
                                  .arg(count)
                                  .arg(offset)
                                  .arg(it->second.size()));
    return reinterpret_cast<uint8_t*>(it->second.data()) + offset;
}

void RegisterDelphiSystemRoutines() {
    RegisterSystemRoutines();
    RegisterFileRoutines();
    RegisterStdUnitRoutines();
}

void RegisterDelphiScript() {
    static std::once_flag once;
    static std::atomic<bool> registered{false};
    // Every runner made after the first finds the language registered: registrations queued
    // since wait for a lookup that needs them.
    if (registered.load(std::memory_order_acquire)) return;
    // Queued registrations that may come back here go first (the listed binding units never
    // do: they stay queued until a script names what they hold).
    MakeUnlistedScriptRegistrations();
    std::call_once(once, [] {
        auto factory = [](TDCScripter* scripter, const QString& name) -> std::unique_ptr<TScriptRunner> {
            return std::make_unique<TDelphiRunner>(scripter, name);
        };
        RegisterScriptRunner(&TDelphiRunner_Class, u"pas"_qs, u"DelphiScript"_qs, factory);
        RegisterScriptRunner(&TDelphiRunner_Class, u"scrpas"_qs, u"DelphiScript"_qs, factory);
        RegisterDelphiSystemRoutines();
        registered.store(true, std::memory_order_release);
    });
}
