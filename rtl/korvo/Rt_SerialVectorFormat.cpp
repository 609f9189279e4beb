#include "rtl/korvo/Rt_SerialVectorFormat.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFile>
#include <QFileInfo>

#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/korvo/Rt_HighResTimer.h"
#include "rtl/korvo/Rt_TAP.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

namespace {

constexpr int cShiftAttempts = 33;
// The longest shift a file may ask for: bits are held one character each, so a length of
// 2^31 from a few bytes of file would ask for gigabytes before a bit is shifted.
constexpr int32_t cMaxScanBits = 64 * 1024 * 1024;
// A retry waits a quarter longer than the one before, up to this much (the longest a
// RUNTEST may ask for itself).
constexpr int64_t cMaxRunTestMicroseconds = 4'000'000'000;
// Long waits are cut into slices of this length, between which a stop is seen.
constexpr uint32_t cWaitSliceMicroseconds = 50'000;
// A run-test count is clocked in batches of this many TCK, and the channel's buffer is sent
// to the cable after every this many clocks, so that a count of millions neither fills
// memory nor hides a stop.
constexpr int32_t cClockBatch = 4096;
constexpr int64_t cClocksPerFlush = 1 << 20;
const QString cErrorCaption = QStringLiteral("Error");

const char* const cCommandNames[cSVFCommandCount] = {
    "UndefinedCommand", "ENDDR", "ENDIR", "FREQUENCY", "HDR", "HIR", "PIO", "PIOMAP",
    "RUNTEST",          "SDR",   "SIR",   "STATE",     "TDR", "TIR", "TRST"};

bool Kept(TSVFCommand Command) {
    switch (Command) {
    case eSVF_ENDDR:
    case eSVF_ENDIR:
    case eSVF_FREQUENCY:
    case eSVF_RUNTEST:
    case eSVF_SDR:
    case eSVF_SIR:
    case eSVF_STATE:
    case eSVF_TRST:
        return true;
    default:
        return false;
    }
}

// The words of a statement. A parenthesised value is one token, its blanks removed, so hex
// data written in groups reads whole.
QStringList Tokens(const QString& Text) {
    QStringList tokens;
    const qsizetype size = Text.size();
    auto delimiter = [](QChar c) {
        switch (c.unicode()) {
        case 0:
        case u'\t':
        case u'\n':
        case u'\r':
        case u' ':
        case u'(':
        case u')':
        case u',':
            return true;
        default:
            return false;
        }
    };
    for (qsizetype i = 0; i < size;) {
        const QChar c = Text[i];
        if (c == u'(') {
            const qsizetype close = Text.indexOf(u')', i + 1);
            const qsizetype end = close < 0 ? size : close;
            QString value = Text.mid(i + 1, end - i - 1);
            // Values are long: the blanks of one spread over lines are removed only when present.
            if (std::any_of(value.cbegin(), value.cend(), [](QChar v) { return v.isSpace(); }))
                value.removeIf([](QChar v) { return v.isSpace(); });
            if (!value.isEmpty()) tokens << value;
            i = end + 1;
        } else if (delimiter(c)) {
            ++i;
        } else {
            qsizetype end = i;
            while (end < size && !delimiter(Text[end]))
                ++end;
            tokens << Text.mid(i, end - i);
            i = end;
        }
    }
    return tokens;
}

// Four binary digits per hex digit (Hex holds only hex digits), padded with "0" or cut of its
// leading "0" digits down to Length.
QString HexBits(const QString& Hex, int32_t Length) {
    static const char* const cNibbles[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                             "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
    QString bits(Hex.size() * 4, Qt::Uninitialized);
    QChar* out = bits.data();
    for (const QChar c : Hex) {
        const int value = c.unicode() <= u'9' ? c.unicode() - u'0' : (c.unicode() | 0x20) - u'a' + 10;
        for (int i = 0; i < 4; ++i)
            *out++ = QLatin1Char(cNibbles[value][i]);
    }
    if (bits.size() < Length) return QString(Length - bits.size(), u'0') + bits;
    qsizetype drop = 0;
    while (bits.size() - drop > Length && bits[drop] == u'0')
        ++drop;
    return drop ? bits.mid(drop) : bits;
}

// Every position where Mask holds "0" cleared.
QString Masked(QString Bits, const QString& Mask) {
    for (qsizetype i = 0; i < Bits.size() && i < Mask.size(); ++i)
        if (Mask[i] == u'0') Bits[i] = u'0';
    return Bits;
}

// The bits shifted so far, at most the largest count: a long file of long shifts stops there.
void AddBits(int32_t& Total, int32_t Length) {
    Total = int32_t(std::min<int64_t>(int64_t{Total} + Length, std::numeric_limits<int32_t>::max()));
}

// The line (from 1) of the byte at Position.
qsizetype LineAt(const QByteArray& Data, qsizetype Position) {
    return std::count(Data.cbegin(), Data.cbegin() + std::clamp<qsizetype>(Position, 0, Data.size()), '\n') +
           1;
}

// The start of a statement for an error box: enough to find it in the file.
QString Excerpt(const QString& Statement) {
    const QString text = Statement.simplified();
    return text.size() > 60 ? text.left(60) + QStringLiteral("...") : text;
}

bool IsHex(const QString& Text) {
    return !Text.isEmpty() &&
           std::all_of(Text.begin(), Text.end(), [](QChar c) { return isxdigit(c.unicode()); });
}

bool LoadFile(const QString& FileName, TStringList& Statements, bool StopOnError, bool SkipSiliconId) {
    THourGlass busy;
    TSerialVectorProcessor processor(StopOnError, SkipSiliconId);
    const bool loaded = processor.LoadFromFile(FileName, Statements);
    if (processor.ErrorCount > 0)
        ShowError(
            QStringLiteral("Errors Found When Loading Serial Vector File: %1\r\r     Lines With Errors: %2")
                .arg(QFileInfo(FileName).fileName())
                .arg(processor.ErrorCount),
            cErrorCaption);
    return loaded && Statements.Count() > 0 && processor.ErrorCount == 0;
}

} // namespace

QString SVFCommandName(TSVFCommand Command) {
    return Command >= 0 && Command < cSVFCommandCount ? QLatin1String(cCommandNames[Command]) : QString();
}

TSVFCommand ClassifySVFStatement(const QString& Statement) {
    const QString word = Tokens(Statement).value(0);
    // The first name is a placeholder, never a command of a file.
    for (int i = 1; i < cSVFCommandCount; ++i)
        if (word.compare(QLatin1String(cCommandNames[i]), Qt::CaseInsensitive) == 0) return TSVFCommand(i);
    return eSVF_UndefinedCommand;
}

bool LoadSerialVectorFile(const QString& FileName, TStringList& Statements, bool StopOnError) {
    return LoadFile(FileName, Statements, StopOnError, false);
}

bool LoadSerialVectorFileSkipSiliconId(const QString& FileName, TStringList& Statements, bool StopOnError) {
    return LoadFile(FileName, Statements, StopOnError, true);
}

int32_t PlaySerialVectorFile(const TStringList& Statements, IJTagChannel* Channel, int32_t DeviceIndex,
                             uint8_t RunTestMode, bool StopOnError) {
    THourGlass busy;
    TSerialVectorProcessor processor(StopOnError, false);
    processor.Channel = Channel;
    processor.DeviceIndex = DeviceIndex;
    processor.RunTestMode = RunTestMode;
    return processor.Play(Statements);
}

// ---- the processor ----

TSerialVectorProcessor::TSerialVectorProcessor(bool AStopOnError, bool ASkipSiliconId)
    : SkipSiliconId(ASkipSiliconId)
    , StopOnError(AStopOnError)
    , FTimer(std::make_unique<THighResTimer>()) {
    FTimer->SetEnabled(true);
}

TSerialVectorProcessor::~TSerialVectorProcessor() = default;

bool TSerialVectorProcessor::IsError(const QString& Message) {
    ShowError(Message, cErrorCaption);
    return false;
}

QString TSerialVectorProcessor::ReadStatement(const QByteArray& Data, qsizetype& Position, bool& AtEnd) {
    QString statement, commentText;
    bool comment = false, skipArmed = false, skipping = false;
    AtEnd = false;
    FStatementStart = -1;
    auto openComment = [&] {
        comment = true;
        commentText.clear();
        // Any comment ends the silicon-id check being skipped: the files mark their
        // sections with comments of either kind.
        skipping = false;
    };
    while (Position < Data.size()) {
        const char byte = Data[Position++];
        if (byte == '\r' || byte == '\n' || (byte == '\t' && !comment)) {
            if (comment && SkipSiliconId &&
                commentText.trimmed().compare(QStringLiteral("CHECKING SILICON ID"), Qt::CaseInsensitive) ==
                    0)
                skipArmed = true;
            comment = false;
            // A line break or tab separates words; inside a value the player drops it, so hex
            // data continued on the next line still reads whole.
            if (!skipping && !statement.isEmpty() && !statement.endsWith(u' ')) statement += u' ';
            continue;
        }
        if (comment) {
            commentText += QLatin1Char(byte);
            continue;
        }
        if (byte == '!') {
            openComment();
            continue;
        }
        if (byte == '/' && Position < Data.size() && Data[Position] == '/') {
            ++Position;
            openComment();
            continue;
        }
        if (byte == ';' || (unsigned char)byte < 4) {
            if (skipping) continue;
            return statement;
        }
        // The check begins with the first statement text after its comment (further comment
        // lines framing it do not count).
        if (skipArmed) {
            skipping = true;
            skipArmed = false;
        }
        if (skipping) continue;
        if (statement.isEmpty()) FStatementStart = Position - 1;
        statement += QLatin1Char(byte);
    }
    AtEnd = true;
    return statement;
}

bool TSerialVectorProcessor::LoadFromFile(const QString& FileName, TStringList& Statements) {
    ErrorCount = 0;
    Statements.Clear();
    QByteArray data;
    QString error;
    if (!QFileInfo(FileName).isFile())
        return IsError(QStringLiteral("File ") + FileName + QStringLiteral(" Not Found"));
    if (!ReadWholeFile(FileName, data, error))
        return IsError(QStringLiteral("File ") + FileName + QStringLiteral(" cannot be read: ") + error);
    bool result = true;
    qsizetype position = 0;
    const QString name = QFileInfo(FileName).fileName();
    for (bool atEnd = false; !atEnd;) {
        const QString statement = ReadStatement(data, position, atEnd);
        // An empty statement (";;") is skipped rather than taken for the end of the file.
        if (statement.trimmed().isEmpty()) continue;
        // A file cut off inside a statement, or a value whose ")" was lost, would otherwise
        // shift the digits that are there, padded with zeros, into the device.
        // (The line is counted only for the box: counting it for every statement would read a
        // large file again for each.)
        if (atEnd) {
            IsError(QStringLiteral("Line %1 of %2: the file ends inside a statement, before its \";\": %3")
                        .arg(LineAt(data, FStatementStart))
                        .arg(name, Excerpt(statement)));
            result = false;
            break;
        }
        if (statement.count(u'(') != statement.count(u')')) {
            IsError(QStringLiteral("Line %1 of %2: a value's parentheses do not close: %3")
                        .arg(LineAt(data, FStatementStart))
                        .arg(name, Excerpt(statement)));
            result = false;
            continue;
        }
        const TSVFCommand command = ClassifySVFStatement(statement.trimmed());
        if (command == eSVF_UndefinedCommand) {
            ++ErrorCount;
            result = false;
        } else if (Kept(command)) {
            Statements.Add(statement);
        }
    }
    const qsizetype slash = FileName.lastIndexOf(u'/');
    const qsizetype dot = FileName.lastIndexOf(u'.');
    const QString copy = (dot > slash ? FileName.left(dot) : FileName) + QStringLiteral(".SVFOUT");
    try {
        SaveStringsWithOwnershipCheck(Statements, copy);
    } catch (const Exception& e) {
        // The copy is for reading what was loaded; the load itself stands.
        ShowError(e.Message(), cErrorCaption);
    }
    return result;
}

int32_t TSerialVectorProcessor::Play(const TStringList& Statements) {
    if (!Channel) return 0;
    SDR_TDI.clear();
    SDR_TDO.clear();
    SDR_MASK.clear();
    SDR_SMASK.clear();
    FSDRLength = -1;
    TotalBits = 0;
    struct TPlayback {
        IJTagChannel* Channel;
        ~TPlayback() {
            // The channel's close may raise too; the first error is the one that counts.
            try {
                Channel->CloseChannel();
            } catch (...) {}
            ProgressFinish();
        }
    };
    Channel->OpenChannel();
    const TPlayback playback{Channel};
    Channel->ResetTAP();
    ProgressInit(QStringLiteral("Programming Device Via JTAG..."), Statements.Count());
    QString next = Statements.Count() > 0 ? Statements[0].toUpper() : QString();
    for (int i = 0; i < Statements.Count(); ++i) {
        const QString text = std::move(next);
        next = i + 1 < Statements.Count() ? Statements[i + 1].toUpper() : QString();
        const bool done = ExecuteStatement(i, text, next);
        if (Stopped()) {
            IsError(QStringLiteral("Statement %1: the play was stopped").arg(i + 1));
            return 0;
        }
        if (!done && StopOnError) return 0;
        ProgressStep();
    }
    return TotalBits;
}

bool TSerialVectorProcessor::ExecuteStatement(int32_t Index, const QString& Text, const QString& NextText) {
    if (Text.trimmed().isEmpty()) return true;
    if (ParseRunTest(Text)) {
        if (!GotoStableState(RunState)) return false;
        RunTestDelay();
        if (Stopped()) return false;
        return GotoStableState(RunEndState);
    }
    const QStringList tokens = Tokens(Text);
    TSVFCommand kind = eSVF_UndefinedCommand;
    int32_t length = 0;
    bool hasTDO = false, hasTDI = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString token = tokens[i].toUpper();
        if (kind == eSVF_UndefinedCommand) {
            if (token == QLatin1String("ENDDR")) return SetEndDRState(tokens.value(i + 1));
            if (token == QLatin1String("ENDIR")) return SetEndIRState(tokens.value(i + 1));
            if (token == QLatin1String("STATE")) return ProcessStatePath(tokens.mid(i + 1).join(u' '));
            if (token == QLatin1String("FREQUENCY")) return SetFrequency(tokens.value(i + 1));
            if (token == QLatin1String("SDR") || token == QLatin1String("SIR")) {
                kind = token == QLatin1String("SDR") ? eSVF_SDR : eSVF_SIR;
                bool ok = false;
                length = tokens.value(i + 1).toInt(&ok);
                if (!ok || length < 0)
                    return IsError(
                        QStringLiteral("%1 has no valid length: %2").arg(token, tokens.value(i + 1)));
                ++i;
                // A shift of another length starts with no mask and needs its own TDI.
                int32_t& lastLength = kind == eSVF_SDR ? FSDRLength : FSIRLength;
                if (length != lastLength) {
                    (kind == eSVF_SDR ? SDR_TDI : SIR_TDI).clear();
                    (kind == eSVF_SDR ? SDR_MASK : SIR_MASK).clear();
                    (kind == eSVF_SDR ? SDR_SMASK : SIR_SMASK).clear();
                    lastLength = length;
                }
            }
            continue;
        }
        QString* field = nullptr;
        if (token == QLatin1String("TDI"))
            field = kind == eSVF_SDR ? &SDR_TDI : &SIR_TDI;
        else if (token == QLatin1String("TDO"))
            field = kind == eSVF_SDR ? &SDR_TDO : &SIR_TDO;
        else if (token == QLatin1String("MASK"))
            field = kind == eSVF_SDR ? &SDR_MASK : &SIR_MASK;
        else if (token == QLatin1String("SMASK"))
            field = kind == eSVF_SDR ? &SDR_SMASK : &SIR_SMASK;
        if (!field) continue;
        if (!Bits(Index, kind, token, tokens.value(i + 1), length, *field)) return false;
        hasTDO = hasTDO || token == QLatin1String("TDO");
        hasTDI = hasTDI || token == QLatin1String("TDI");
        ++i;
    }
    if (kind == eSVF_UndefinedCommand) return true;
    const QString& tdi = kind == eSVF_SDR ? SDR_TDI : SIR_TDI;
    if (length > 0 && tdi.size() != length)
        return IsError(QStringLiteral("Statement %1: %2 %3 without a TDI value of its length")
                           .arg(Index + 1)
                           .arg(SVFCommandName(kind))
                           .arg(length));
    if (!NextText.isEmpty()) ParseRunTest(NextText);
    if (length == 0) return true;
    return kind == eSVF_SDR ? ShiftDataRegister(Index, length, hasTDO)
                            : ShiftInstructionRegister(length, hasTDO);
}

bool TSerialVectorProcessor::Bits(int32_t Index, TSVFCommand Kind, const QString& Field, const QString& Hex,
                                  int32_t Length, QString& Result) {
    if (!IsHex(Hex)) return IsError(QStringLiteral("%1 value \"%2\" is not a hex number").arg(Field, Hex));
    // Checked before the bits are made: the length alone would size them.
    if (Length > cMaxScanBits)
        return IsError(QStringLiteral("Statement %1: %2 %3 is longer than the %4 bits a shift may have")
                           .arg(Index + 1)
                           .arg(SVFCommandName(Kind))
                           .arg(Length)
                           .arg(cMaxScanBits));
    if (Length > Hex.size() * 4)
        return IsError(QStringLiteral("Statement %1: %2 %3 is longer than the %4 bits of its %5 value")
                           .arg(Index + 1)
                           .arg(SVFCommandName(Kind))
                           .arg(Length)
                           .arg(Hex.size() * 4)
                           .arg(Field));
    const QString bits = HexBits(Hex, Length);
    if (bits.size() != Length)
        return IsError(QStringLiteral("%1 value %2 does not fit in %3 bits").arg(Field, Hex).arg(Length));
    Result = bits;
    return true;
}

bool TSerialVectorProcessor::SetEndDRState(const QString& Name) {
    const TTapState state = TapStateFromName(Name);
    if (!IsStableTapState(state)) return IsError(QStringLiteral("Illegal Stable State Specified\r\r") + Name);
    EndDRState = state;
    return true;
}

bool TSerialVectorProcessor::SetEndIRState(const QString& Name) {
    const TTapState state = TapStateFromName(Name);
    if (!IsStableTapState(state)) return IsError(QStringLiteral("Illegal Stable State Specified\r\r") + Name);
    EndIRState = state;
    return true;
}

bool TSerialVectorProcessor::ProcessStatePath(const QString& Path) {
    for (const QString& name : Tokens(Path)) {
        const TTapState current = Channel->CurrentTapState();
        const TTapState requested = TapStateFromName(name);
        if (requested != TapState_Undefined && NextTapState(current, 0) == requested) {
            Channel->NextState(0);
        } else if (requested != TapState_Undefined && NextTapState(current, 1) == requested) {
            Channel->NextState(1);
        } else if (IsStableTapState(requested)) {
            if (!GotoStableState(requested)) return false;
        } else {
            return IsError(QStringLiteral("Illegal TAP State Change \r\rFrom %1 To  %2")
                               .arg(TapStateName(current),
                                    requested == TapState_Undefined ? name : TapStateName(requested)));
        }
        if (Channel->CurrentTapState() == TEST_LOGIC_RESET) Channel->ResetTAP();
    }
    return true;
}

bool TSerialVectorProcessor::GotoStableState(TTapState Target) {
    const TTapState current = Channel->CurrentTapState();
    if (current == Target) {
        if (current == TEST_LOGIC_RESET) Channel->ResetTAP();
        return true;
    }
    const QStringList path = StableTapStatePathNames(current, Target);
    if (path.isEmpty())
        return IsError(QStringLiteral("Illegal Stable State Specified\r\r") + TapStateName(Target));
    return ProcessStatePath(path.join(u' '));
}

bool TSerialVectorProcessor::ParseRunTest(const QString& Text) {
    // Most statements are shifts with long values: only a RUNTEST is taken apart here.
    if (!Text.trimmed().startsWith(QLatin1String("RUNTEST"), Qt::CaseInsensitive)) return false;
    const QStringList tokens = Tokens(Text);
    if (tokens.value(0).compare(QLatin1String("RUNTEST"), Qt::CaseInsensitive) != 0) return false;
    qsizetype i = 1;
    const TTapState state = TapStateFromName(tokens.value(i));
    if (IsStableTapState(state)) {
        // A run state named is also where the run ends, unless an ENDSTATE says otherwise.
        RunState = state;
        RunEndState = state;
        ++i;
    }
    auto unitAt = [&tokens](qsizetype At) { return tokens.value(At).toUpper(); };
    int64_t count = 0;
    double seconds = 0;
    bool countsTCK = true;
    bool ok = false;
    const double value = tokens.value(i).toDouble(&ok);
    if (ok && (unitAt(i + 1) == QLatin1String("TCK") || unitAt(i + 1) == QLatin1String("SCK"))) {
        count = std::isfinite(value) ? std::llround(std::clamp(value, 0.0, 2147483647.0)) : 0;
        countsTCK = unitAt(i + 1) == QLatin1String("TCK");
        i += 2;
        // An optional minimum time after the count.
        const double minimum = tokens.value(i).toDouble(&ok);
        if (ok && unitAt(i + 1) == QLatin1String("SEC")) seconds = minimum;
    } else if (ok && unitAt(i + 1) == QLatin1String("SEC")) {
        seconds = value;
    } else {
        count = tokens.value(i).toInt();
    }
    // The maximum time is a bound the player never comes near; ENDSTATE may follow anything.
    for (qsizetype at = i; at + 1 < tokens.size(); ++at)
        if (unitAt(at) == QLatin1String("ENDSTATE")) {
            const TTapState end = TapStateFromName(tokens[at + 1]);
            if (end != TapState_Undefined) RunEndState = end;
        }
    if (count < 1 && !(seconds > 0)) return false;
    if (!std::isfinite(seconds)) seconds = 0;
    RunCount = int32_t(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
    RunCountsTCK = countsTCK;
    RunMinimumMicroseconds = std::llround(std::clamp(seconds, 0.0, 4.0e3) * 1e6);
    return true;
}

bool TSerialVectorProcessor::SetFrequency(const QString& Text) {
    // Without a rate the cable runs at its own: the counts are then timed at 1 MHz.
    if (Text.isEmpty()) {
        FrequencyHz = 1e6;
        return true;
    }
    bool ok = false;
    const double hz = Text.toDouble(&ok);
    if (!ok || !std::isfinite(hz) || hz <= 0)
        return IsError(QStringLiteral("FREQUENCY value \"%1\" is not a positive number of HZ").arg(Text));
    FrequencyHz = hz;
    return true;
}

void TSerialVectorProcessor::ClockRunCount() {
    const TTapState state = Channel->CurrentTapState();
    if (!RunCountsTCK || RunCount <= 0 || !IsStableTapState(state)) return;
    // TMS 1 holds Test-Logic-Reset, TMS 0 every other stable state; a raw shift of zeros
    // outside a shift state is just that many clocks with TMS 0.
    static const QString batch(cClockBatch, u'0');
    int64_t sinceFlush = 0;
    for (int64_t left = RunCount; left > 0 && !Stopped();) {
        const int32_t clocks = int32_t(std::min<int64_t>(left, cClockBatch));
        if (state == TEST_LOGIC_RESET)
            for (int32_t k = 0; k < clocks; ++k)
                Channel->NextState(1);
        else
            Channel->ShiftBits_String_In(clocks == cClockBatch ? batch : QString(clocks, u'0'), false);
        left -= clocks;
        sinceFlush += clocks;
        if (sinceFlush >= cClocksPerFlush && left > 0) {
            Channel->FlushJTAGBuffer();
            sinceFlush = 0;
            if (ProcessUserAbortMessages()) RequestStop();
        }
    }
}

void TSerialVectorProcessor::RunTestDelay() {
    ClockRunCount();
    Channel->FlushJTAGBuffer();
    // The time the count takes at the file's rate; the Altera files count tenths.
    double counted = std::min(double(RunCount) * 1e6 / FrequencyHz, double(cMaxRunTestMicroseconds));
    if (RunTestMode == 1) counted /= 10;
    const int64_t wait =
        std::min(std::max(int64_t(counted), RunMinimumMicroseconds), cMaxRunTestMicroseconds);
    WaitMicroseconds(uint32_t(wait));
}

void TSerialVectorProcessor::WaitMicroseconds(uint32_t Microseconds) {
    // In slices, so that a stop (Escape, or RequestStop from another thread) ends a long wait.
    while (Microseconds > 0 && !Stopped()) {
        const uint32_t slice = std::min(Microseconds, cWaitSliceMicroseconds);
        FTimer->Wait(slice);
        Microseconds -= slice;
        if (Microseconds > 0 && ProcessUserAbortMessages()) RequestStop();
    }
}

bool TSerialVectorProcessor::Stopped() const {
    return FStop.load(std::memory_order_relaxed);
}

bool TSerialVectorProcessor::ShiftDataRegister(int32_t, int32_t Length, bool HasTDO) {
    AddBits(TotalBits, Length);
    // Without a mask of the shift's length every bit is checked.
    const QString mask = SDR_MASK.size() == Length ? SDR_MASK : QString(Length, u'1');
    const bool check = HasTDO && SDR_TDO.size() == Length;
    const QString expected = Masked(SDR_TDO, mask);
    if (!GotoStableState(RUN_TEST_IDLE)) return false;
    Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    for (int attempt = 1;; ++attempt) {
        bool passed = true;
        if (check)
            passed = Masked(Channel->ShiftDR_String_InOut(SDR_TDI, DeviceIndex), mask) == expected;
        else
            Channel->ShiftDR_String_In(SDR_TDI, DeviceIndex);
        Channel->NextState(0);
        if (passed || attempt == cShiftAttempts) return GotoStableState(EndDRState) && passed;
        for (const int tms : {1, 0, 1, 1, 0})
            Channel->NextState(tms);
        if (RunTestMode != 1) {
            RunCount = int32_t(
                std::min<int64_t>(int64_t{RunCount} + RunCount / 4, std::numeric_limits<int32_t>::max()));
            RunMinimumMicroseconds =
                std::min(RunMinimumMicroseconds + RunMinimumMicroseconds / 4, cMaxRunTestMicroseconds);
        }
        RunTestDelay();
        if (Stopped()) return false;
        Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    }
}

bool TSerialVectorProcessor::ShiftInstructionRegister(int32_t Length, bool HasTDO) {
    if (!GotoStableState(RUN_TEST_IDLE)) return false;
    const QString mask = SIR_MASK.size() == Length ? SIR_MASK : QString(Length, u'1');
    const bool check = HasTDO && SIR_TDO.size() == Length;
    const InterfacePtr<IJTagDevice> device = Channel->GetDevice(DeviceIndex);
    const int32_t irLength = device ? device->GetInstructionLength() : -1;
    // Shifting another length would load a wrong instruction into the device.
    if (irLength != Length)
        return IsError(QStringLiteral("SIR %1 does not match the instruction length %2 of device %3")
                           .arg(Length)
                           .arg(irLength)
                           .arg(DeviceIndex));
    Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    QString capture;
    if (check)
        capture = Channel->ShiftIR_String_InOut(SIR_TDI, DeviceIndex);
    else
        Channel->ShiftIR_String_In(SIR_TDI, DeviceIndex);
    Channel->NextState(0);
    if (!GotoStableState(EndIRState)) return false;
    AddBits(TotalBits, Length);
    return !check || Masked(capture, mask) == Masked(SIR_TDO, mask);
}
