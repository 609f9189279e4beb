#include "rtl/script/delphi/DCProgramImage.h"

#include <cmath>
#include <cstring>
#include <map>

#include <QStringDecoder>

namespace {

// What an operand field holds, for validation and listings.
enum TOperandKind : uint8_t {
    okNone,   // not used
    okAddr,   // a Variant address
    okImm,    // an immediate
    okConst,  // a constant-pool index
    okName,   // a name-pool index
    okTarget, // an instruction index
    okCount,  // a count of extension operands (non-negative)
    okOffset, // a data-stack offset
    okRaise,  // -1 or an address
};

// The extension operands an opcode reads: their count from its fields, and their kind.
enum TExtShape : uint8_t {
    esNone,
    esOneAddr,       // one address (bcBetween)
    esNextA,         // the next record's OperandA, a data-stack offset (bcListPut)
    esNextOpcode,    // the next record's Opcode field, an address (bcIndexPut)
    esNameThenB,     // a name index, then B data-stack offsets
    esBOffsets,      // B data-stack offsets
    esAAddrs,        // A addresses
    esAPlusOneAddrs, // A + 1 addresses
    esBPairs,        // 2B immediates
};

struct TOpInfo {
    const char* Mnemonic;
    TOperandKind A;
    TOperandKind B;
    TExtShape Ext;
};

const std::map<int32_t, TOpInfo>& OpTable() {
    static const std::map<int32_t, TOpInfo> table = [] {
        std::map<int32_t, TOpInfo> t;
        const char* binary[] = {nullptr,
                                "bcAdd",
                                "bcSub",
                                "bcMul",
                                "bcIntDiv",
                                "bcMod",
                                "bcLike",
                                "bcBetween",
                                "bcShl",
                                "bcShr",
                                "bcNot",
                                "bcOr",
                                "bcXor",
                                "bcAnd",
                                "bcDivide",
                                "bcGreaterEq",
                                "bcEqual",
                                "bcLessEq",
                                "bcNotEqual",
                                "bcGreater",
                                "bcLess",
                                "bcSkipIfLessEq",
                                "bcSkipIfGreaterEq",
                                "bcSkipIfEqual",
                                "bcSkipIfNotEqual",
                                "bcSkipIfGreater",
                                "bcSkipIfLess"};
        t[bcNop] = {"bcNop", okNone, okNone, esNone};
        for (int32_t op = 1; op <= 26; ++op)
            t[op] = {binary[op], okAddr, okAddr, esNone};
        t[bcNot].B = okNone;
        t[bcBetween].Ext = esOneAddr;
        t[bcJumpIfNot] = {"bcJumpIfNot", okAddr, okTarget, esNone};
        t[bcLoadConst] = {"bcLoadConst", okAddr, okConst, esNone};
        t[bcMove] = {"bcMove", okAddr, okAddr, esNone};
        t[bcReturn] = {"bcReturn", okNone, okNone, esNone};
        t[bcEnter] = {"bcEnter", okCount, okImm, esNone};
        t[bcNewList] = {"bcNewList", okAddr, okCount, esNone};
        t[bcListPut] = {"bcListPut", okImm, okAddr, esNextA};
        t[bcCallByName] = {"bcCallByName", okOffset, okCount, esNameThenB};
        t[bcGetByName] = {"bcGetByName", okOffset, okName, esNone};
        t[bcCallMember] = {"bcCallMember", okOffset, okCount, esNameThenB};
        t[bcGetMember] = {"bcGetMember", okOffset, okName, esNone};
        t[bcPutMember] = {"bcPutMember", okName, okCount, esBOffsets};
        t[bcPushObject] = {"bcPushObject", okAddr, okNone, esNone};
        t[bcTry] = {"bcTry", okTarget, okImm, esNone};
        t[bcIndex] = {"bcIndex", okAddr, okAddr, esNone};
        t[bcIndexN] = {"bcIndexN", okCount, okAddr, esAAddrs};
        t[bcIndexPut] = {"bcIndexPut", okAddr, okAddr, esNextOpcode};
        t[bcIndexPutN] = {"bcIndexPutN", okCount, okAddr, esAPlusOneAddrs};
        t[bcJumpIfTrue] = {"bcJumpIfTrue", okAddr, okTarget, esNone};
        t[bcJumpIfFalse] = {"bcJumpIfFalse", okAddr, okTarget, esNone};
        t[bcMakeRef] = {"bcMakeRef", okAddr, okAddr, esNone};
        // bcCallRegistered names a function object of the compiling process: never loadable.
        t[bcNeg] = {"bcNeg", okAddr, okNone, esNone};
        t[bcGoto] = {"bcGoto", okTarget, okNone, esNone};
        t[bcJump] = {"bcJump", okTarget, okNone, esNone};
        t[bcLoadInt] = {"bcLoadInt", okAddr, okImm, esNone};
        t[bcLoadBool] = {"bcLoadBool", okAddr, okImm, esNone};
        t[bcLeave] = {"bcLeave", okNone, okNone, esNone};
        t[bcInc] = {"bcInc", okAddr, okNone, esNone};
        t[bcDec] = {"bcDec", okAddr, okNone, esNone};
        t[bcCall] = {"bcCall", okTarget, okNone, esNone};
        t[bcPopObject] = {"bcPopObject", okNone, okNone, esNone};
        t[bcEndFinally] = {"bcEndFinally", okNone, okNone, esNone};
        t[bcClearPending] = {"bcClearPending", okNone, okNone, esNone};
        t[bcPopTry] = {"bcPopTry", okNone, okNone, esNone};
        t[bcRaise] = {"bcRaise", okRaise, okNone, esNone};
        t[bcPushWith] = {"bcPushWith", okAddr, okNone, esNone};
        t[bcPopWith] = {"bcPopWith", okNone, okNone, esNone};
        t[bcPushEmpty] = {"bcPushEmpty", okNone, okNone, esNone};
        t[bcPush] = {"bcPush", okAddr, okNone, esNone};
        t[bcPop] = {"bcPop", okAddr, okNone, esNone};
        t[bcPushRef] = {"bcPushRef", okAddr, okNone, esNone};
        t[bcPushConst] = {"bcPushConst", okConst, okNone, esNone};
        const std::pair<int32_t, const char*> unary[] = {
            {bcEvaluate, "bcEvaluate"}, {bcUseUnit, "bcUseUnit"}, {bcUnloadUnit, "bcUnloadUnit"},
            {bcWrite, "bcWrite"},       {bcWriteln, "bcWriteln"}, {bcCos, "bcCos"},
            {bcSin, "bcSin"},           {bcExp, "bcExp"},         {bcLn, "bcLn"},
            {bcArcTan, "bcArcTan"},     {bcSqr, "bcSqr"},         {bcSqrt, "bcSqrt"}};
        for (auto [op, name] : unary)
            t[op] = {name, okAddr, okNone, esNone};
        t[bcNewArray] = {"bcNewArray", okAddr, okCount, esBPairs};
        t[bcIncBy] = {"bcIncBy", okAddr, okAddr, esNone};
        t[bcDecBy] = {"bcDecBy", okAddr, okAddr, esNone};
        t[bcCallExternal] = {"bcCallExternal", okAddr, okCount, esBOffsets};
        t[bcSkipIfLessEqImm] = {"bcSkipIfLessEqImm", okAddr, okImm, esNone};
        t[bcSkipIfGreaterEqImm] = {"bcSkipIfGreaterEqImm", okAddr, okImm, esNone};
        t[bcSkipIfGreaterImm] = {"bcSkipIfGreaterImm", okAddr, okImm, esNone};
        t[bcSkipIfLessImm] = {"bcSkipIfLessImm", okAddr, okImm, esNone};
        for (int32_t n = 1; n <= 26; ++n)
            t[bcConstForm + n] = {binary[n], okAddr, okConst, esNone};
        t[bcConstForm + bcBetween].Ext = esOneAddr;
        return t;
    }();
    return table;
}

// Validation asks for every instruction of an image: the table is also laid out flat by
// opcode, which is a small number.
const TOpInfo* InfoOf(int32_t opcode) {
    static const std::vector<const TOpInfo*> flat = [] {
        std::vector<const TOpInfo*> byOpcode;
        for (const auto& [code, info] : OpTable()) {
            if (code < 0) continue;
            if (size_t(code) >= byOpcode.size()) byOpcode.resize(size_t(code) + 1, nullptr);
            byOpcode[size_t(code)] = &info;
        }
        return byOpcode;
    }();
    if (opcode >= 0 && size_t(opcode) < flat.size()) return flat[size_t(opcode)];
    if (opcode >= 0) return nullptr;
    auto it = OpTable().find(opcode);
    return it == OpTable().end() ? nullptr : &it->second;
}

// Wide, so that a count near the 32-bit limit cannot overflow.
int64_t ExtOperandCount(const TOpInfo& info, const TInstruction& ins) {
    switch (info.Ext) {
    case esNone:
        return 0;
    case esOneAddr:
        return 1;
    case esNextA:
    case esNextOpcode:
        return 0;
    case esNameThenB:
        return int64_t{1} + ins.OperandB;
    case esBOffsets:
        return ins.OperandB;
    case esAAddrs:
        return ins.OperandA;
    case esAPlusOneAddrs:
        return int64_t{ins.OperandA} + 1;
    case esBPairs:
        return int64_t{2} * ins.OperandB;
    }
    return 0;
}

[[noreturn]] void Fault(int32_t index, const QString& what) {
    throw EImageError(QStringLiteral("Invalid program image: instruction %1: %2").arg(index).arg(what));
}

} // namespace

QString OpcodeMnemonic(int32_t opcode) {
    const TOpInfo* info = InfoOf(opcode);
    if (!info) return QString();
    QString name = QString::fromLatin1(info->Mnemonic);
    if (opcode > bcConstForm) name = u"bcConst+"_qs + name.mid(2);
    return name;
}

TFieldRoles FieldRoles(int32_t opcode) {
    TFieldRoles roles;
    if (const TOpInfo* info = InfoOf(opcode)) {
        roles.AddrA = info->A == okAddr;
        roles.AddrB = info->B == okAddr;
        roles.TargetA = info->A == okTarget;
        roles.TargetB = info->B == okTarget;
    }
    return roles;
}

bool IsValidOpcode(int32_t opcode) {
    return InfoOf(opcode) != nullptr;
}

int32_t ExtensionRecords(const std::vector<TInstruction>& code, int32_t index) {
    const TOpInfo* info = InfoOf(code[index].Opcode);
    if (!info) return 0;
    if (info->Ext == esNextA || info->Ext == esNextOpcode) return 1;
    const int64_t n = ExtOperandCount(*info, code[index]);
    if (n < 0) Fault(index, QStringLiteral("negative operand count %1").arg(n));
    const int64_t records = (n + 2) / 3;
    if (records > static_cast<int64_t>(code.size()) - index - 1)
        Fault(index, QStringLiteral("%1 extension operands run past the end").arg(n));
    return static_cast<int32_t>(records);
}

int32_t ExtensionOperand(const std::vector<TInstruction>& code, int32_t index, int32_t k) {
    const TInstruction& r = code[index + 1 + k / 3];
    return k % 3 == 0 ? r.Opcode : k % 3 == 1 ? r.OperandA : r.OperandB;
}

void TDelphiProgramImage::Validate() const {
    const auto count = static_cast<int32_t>(Code.size());
    // First pass: where instructions start (extension records are never run or jumped to).
    std::vector<bool> starts(Code.size(), false);
    for (int32_t i = 0; i < count;) {
        const TInstruction& ins = Code[i];
        const TOpInfo* info = InfoOf(ins.Opcode);
        if (!info)
            Fault(i, ins.Opcode == bcCallRegistered
                         ? QStringLiteral("opcode 48 refers to a function of another process")
                         : QStringLiteral("unknown opcode %1").arg(ins.Opcode));
        if (info->A == okCount && ins.OperandA < 0)
            Fault(i, QStringLiteral("negative count %1").arg(ins.OperandA));
        if (info->B == okCount && ins.OperandB < 0)
            Fault(i, QStringLiteral("negative count %1").arg(ins.OperandB));
        if (ins.Opcode == bcNewArray && (ins.OperandB < 1 || ins.OperandB > 64))
            Fault(i, QStringLiteral("%1 array dimensions").arg(ins.OperandB));
        starts[i] = true;
        const int64_t next = int64_t{i} + 1 + ExtensionRecords(Code, i);
        if (next > count) Fault(i, QStringLiteral("extension operands run past the end"));
        i = static_cast<int32_t>(next);
    }
    if (GlobalCount < 0 || GlobalCount > cMaxGlobalCount)
        throw EImageError(QStringLiteral("Invalid program image: %1 global variables (at most %2)")
                              .arg(GlobalCount)
                              .arg(cMaxGlobalCount));
    auto check = [&](int32_t i, TOperandKind kind, int32_t v, const char* field) {
        switch (kind) {
        case okAddr:
        case okRaise:
            if (kind == okRaise && v == -1) return;
            if (v >= cGlobalBase && v - cGlobalBase >= GlobalCount)
                Fault(i, QStringLiteral("%1 names global %2 of %3")
                             .arg(QLatin1String(field))
                             .arg(v - cGlobalBase)
                             .arg(GlobalCount));
            return;
        case okConst:
            if (v < 0 || v >= static_cast<int64_t>(Constants.size()))
                Fault(
                    i,
                    QStringLiteral("%1 constant index %2 outside the pool").arg(QLatin1String(field)).arg(v));
            return;
        case okName:
            if (v < 0 || v >= Names.size())
                Fault(i,
                      QStringLiteral("%1 name index %2 outside the pool").arg(QLatin1String(field)).arg(v));
            return;
        case okTarget:
            if (v < 0 || v >= count || !starts[v])
                Fault(i,
                      QStringLiteral("%1 jump target %2 is no instruction").arg(QLatin1String(field)).arg(v));
            return;
        case okOffset:
            if (v >= cRefBase)
                Fault(i, QStringLiteral("%1 offset %2 is no stack slot").arg(QLatin1String(field)).arg(v));
            return;
        default:
            return;
        }
    };
    for (int32_t i = 0; i < count; ++i) {
        if (!starts[i]) continue;
        const TInstruction& ins = Code[i];
        const TOpInfo& info = *InfoOf(ins.Opcode);
        check(i, info.A, ins.OperandA, "OperandA");
        check(i, info.B, ins.OperandB, "OperandB");
        switch (info.Ext) {
        case esNextA:
            check(i, okOffset, Code[i + 1].OperandA, "extension");
            break;
        case esNextOpcode:
            check(i, okAddr, Code[i + 1].Opcode, "extension");
            break;
        default: {
            const auto n = static_cast<int32_t>(ExtOperandCount(info, ins));
            for (int32_t k = 0; k < n; ++k) {
                const int32_t v = ExtensionOperand(Code, i, k);
                TOperandKind kind = okImm;
                if (info.Ext == esOneAddr || info.Ext == esAAddrs || info.Ext == esAPlusOneAddrs)
                    kind = okAddr;
                if (info.Ext == esBOffsets) kind = okOffset;
                if (info.Ext == esNameThenB) kind = k == 0 ? okName : okOffset;
                check(i, kind, v, "extension");
            }
        }
        }
    }
    if (count > 0 && (InitEntry < 0 || InitEntry >= count || !starts[InitEntry]))
        throw EImageError(QStringLiteral("Invalid program image: initialization entry %1 is no instruction")
                              .arg(InitEntry));
    if (count == 0 && InitEntry != 0)
        throw EImageError(QStringLiteral("Invalid program image: initialization entry %1 in an empty program")
                              .arg(InitEntry));
}

QByteArray TDelphiProgramImage::Save() const {
    Validate();
    TValueWriter w;
    w.WriteInteger(static_cast<int64_t>(Constants.size()));
    for (const TScriptValue& c : Constants)
        w.WriteConstant(c);
    w.WriteInteger(Names.size());
    for (const QString& n : Names)
        w.WriteString(n);
    w.WriteInteger(static_cast<int64_t>(Code.size()));
    for (const TInstruction& ins : Code) {
        w.WriteRawInt32(ins.OperandA);
        w.WriteRawInt32(ins.OperandB);
        w.WriteRawInt32(ins.Opcode);
        w.WriteRawInt32(ins.LineNo);
        w.WriteRawInt32(ins.CharNo);
    }
    w.WriteInteger(GlobalCount);
    w.WriteInteger(InitEntry);
    return w.Data();
}

TDelphiProgramImage TDelphiProgramImage::Load(const QByteArray& bytes, qsizetype* consumed) {
    TValueReader r(bytes);
    TDelphiProgramImage image;
    // Every count is bounded by the bytes left, so a crafted count cannot make a huge allocation.
    const int32_t n = r.ReadCount(r.Remaining(), "constant count");
    for (int32_t i = 0; i < n; ++i)
        image.Constants.push_back(r.ReadConstant());
    const int32_t m = r.ReadCount(r.Remaining(), "name count");
    for (int32_t i = 0; i < m; ++i)
        image.Names.append(r.ReadString());
    const int32_t k = r.ReadCount(r.Remaining() / 20, "instruction count");
    image.Code.resize(k);
    for (TInstruction& ins : image.Code) {
        ins.OperandA = r.ReadRawInt32();
        ins.OperandB = r.ReadRawInt32();
        ins.Opcode = r.ReadRawInt32();
        ins.LineNo = r.ReadRawInt32();
        ins.CharNo = r.ReadRawInt32();
    }
    image.GlobalCount = r.ReadCount(cMaxGlobalCount, "global count");
    const int64_t entry = r.ReadInteger();
    if (entry < 0 || entry > 0x7FFFFFFF)
        throw EImageError(QStringLiteral("Invalid program image: entry %1").arg(entry));
    image.InitEntry = static_cast<int32_t>(entry);
    image.Validate();
    if (consumed) *consumed = r.Position();
    return image;
}

// ---- tagged values

namespace {

void PutLE(QByteArray& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint64_t GetLE(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint64_t{p[i]} << (8 * i);
    return v;
}

// 80-bit extended: 64-bit mantissa with explicit integer bit, 15-bit exponent, sign.
QByteArray DoubleToExtended(double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    const bool sign = (bits >> 63) != 0;
    const int exp = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t frac = bits & 0xFFFFFFFFFFFFFull;
    uint64_t mantissa = 0;
    int e = 0;
    if (exp == 0 && frac == 0) {
        // zero
    } else if (exp == 0x7FF) {
        // Infinity, or a NaN written as the one quiet NaN the reader gives back: any NaN is
        // written alike, so a value read and written again keeps its bytes.
        e = 0x7FFF;
        mantissa = frac ? 0xC000000000000000ull : 0x8000000000000000ull;
    } else if (exp == 0) {
        // Subnormal double: normalise.
        int shift = 0;
        while (!(frac & (1ull << 52))) {
            frac <<= 1;
            ++shift;
        }
        e = 1 - 1023 - shift + 16383;
        mantissa = frac << 11;
    } else {
        e = exp - 1023 + 16383;
        mantissa = (1ull << 63) | (frac << 11);
    }
    QByteArray out;
    PutLE(out, mantissa, 8);
    PutLE(out, static_cast<uint64_t>(e | (sign ? 0x8000 : 0)), 2);
    return out;
}

double ExtendedToDouble(const uint8_t* p) {
    const uint64_t mantissa = GetLE(p, 8);
    const auto se = static_cast<uint16_t>(GetLE(p + 8, 2));
    const bool sign = (se & 0x8000) != 0;
    const int e = se & 0x7FFF;
    double d = 0;
    if (e == 0x7FFF)
        d = (mantissa << 1) ? std::nan("") : INFINITY;
    else if (mantissa != 0)
        d = std::ldexp(static_cast<double>(mantissa), e - 16383 - 63);
    return sign ? -d : d;
}

bool IsLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}

} // namespace

void TValueWriter::WriteInteger(int64_t value) {
    if (value >= INT8_MIN && value <= INT8_MAX) {
        FData.append(static_cast<char>(vaInt8));
        PutLE(FData, static_cast<uint64_t>(value), 1);
    } else if (value >= INT16_MIN && value <= INT16_MAX) {
        FData.append(static_cast<char>(vaInt16));
        PutLE(FData, static_cast<uint64_t>(value), 2);
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        FData.append(static_cast<char>(vaInt32));
        PutLE(FData, static_cast<uint64_t>(value), 4);
    } else {
        FData.append(static_cast<char>(vaInt64));
        PutLE(FData, static_cast<uint64_t>(value), 8);
    }
}

void TValueWriter::WriteString(const QString& value) {
    if (!IsLatin1(value)) {
        FData.append(static_cast<char>(vaWString));
        PutLE(FData, static_cast<uint64_t>(value.size()), 4);
        for (QChar c : value)
            PutLE(FData, c.unicode(), 2);
        return;
    }
    const QByteArray bytes = value.toLatin1();
    if (bytes.size() <= 255) {
        FData.append(static_cast<char>(vaString));
        FData.append(static_cast<char>(bytes.size()));
    } else {
        FData.append(static_cast<char>(vaLString));
        PutLE(FData, static_cast<uint64_t>(bytes.size()), 4);
    }
    FData += bytes;
}

void TValueWriter::WriteBoolean(bool value) {
    FData.append(static_cast<char>(value ? vaTrue : vaFalse));
}

void TValueWriter::WriteConstant(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    // A Currency keeps its scaled integer, so that a loaded program's constant is one again.
    if (const int64_t* scaled = v.CurrencyPtr()) {
        FData.append(static_cast<char>(vaCurrency));
        PutLE(FData, static_cast<uint64_t>(*scaled), 8);
        return;
    }
    switch (v.Kind()) {
    case TScriptValue::vkEmpty:
        FData.append(static_cast<char>(vaNil));
        return;
    case TScriptValue::vkNull:
        FData.append(static_cast<char>(vaNull));
        return;
    case TScriptValue::vkBoolean:
        WriteBoolean(v.AsBoolean());
        return;
    case TScriptValue::vkInteger:
        WriteInteger(v.AsInteger());
        return;
    case TScriptValue::vkReal:
        FData.append(static_cast<char>(vaExtended));
        FData += DoubleToExtended(v.AsReal());
        return;
    case TScriptValue::vkText:
        WriteString(v.AsText());
        return;
    default:
        throw EImageError(QStringLiteral("Stream write error"));
    }
}

void TValueWriter::WriteRawInt32(int32_t value) {
    PutLE(FData, static_cast<uint32_t>(value), 4);
}

const uint8_t* TValueReader::Take(qsizetype size) {
    if (size < 0 || size > Remaining())
        throw EImageError(QStringLiteral("Stream read error: %1 bytes needed at offset %2, %3 left")
                              .arg(size)
                              .arg(FPos)
                              .arg(Remaining()));
    const auto* p = reinterpret_cast<const uint8_t*>(FData.constData()) + FPos;
    FPos += size;
    return p;
}

int64_t TValueReader::ReadInteger() {
    const qsizetype at = FPos;
    const uint8_t tag = *Take(1);
    switch (tag) {
    case vaInt8:
        return static_cast<int8_t>(*Take(1));
    case vaInt16:
        return static_cast<int16_t>(GetLE(Take(2), 2));
    case vaInt32:
        return static_cast<int32_t>(GetLE(Take(4), 4));
    default:
        throw EImageError(
            QStringLiteral("Invalid value tag %1 at offset %2: an integer expected").arg(tag).arg(at));
    }
}

int32_t TValueReader::ReadCount(int64_t limit, const char* what) {
    const qsizetype at = FPos;
    const int64_t n = ReadInteger();
    if (n < 0 || n > limit)
        throw EImageError(
            QStringLiteral("Invalid %1 %2 at offset %3").arg(QLatin1String(what)).arg(n).arg(at));
    return static_cast<int32_t>(n);
}

QString TValueReader::ReadString() {
    const qsizetype at = FPos;
    const uint8_t tag = *Take(1);
    switch (tag) {
    case vaString: {
        const uint8_t n = *Take(1);
        return QString::fromLatin1(reinterpret_cast<const char*>(Take(n)), n);
    }
    case vaLString: {
        const auto n = static_cast<qsizetype>(GetLE(Take(4), 4));
        return QString::fromLatin1(reinterpret_cast<const char*>(Take(n)), n);
    }
    case vaUTF8String: {
        const auto n = static_cast<qsizetype>(GetLE(Take(4), 4));
        return QString::fromUtf8(reinterpret_cast<const char*>(Take(n)), n);
    }
    case vaWString: {
        const auto n = static_cast<qsizetype>(GetLE(Take(4), 4));
        if (n > Remaining() / 2) Take(Remaining() + 1);
        const uint8_t* p = Take(n * 2);
        QString s;
        s.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            s.append(QChar(static_cast<char16_t>(GetLE(p + 2 * i, 2))));
        return s;
    }
    default:
        throw EImageError(
            QStringLiteral("Invalid value tag %1 at offset %2: a text expected").arg(tag).arg(at));
    }
}

bool TValueReader::ReadBoolean() {
    const qsizetype at = FPos;
    const uint8_t tag = *Take(1);
    if (tag == vaTrue) return true;
    if (tag == vaFalse) return false;
    throw EImageError(
        QStringLiteral("Invalid value tag %1 at offset %2: a Boolean expected").arg(tag).arg(at));
}

TScriptValue TValueReader::ReadConstant() {
    const qsizetype at = FPos;
    const uint8_t tag = *Take(1);
    switch (tag) {
    case vaNull:
        return TScriptValue::Null();
    case vaNil:
        return TScriptValue();
    case vaFalse:
        return TScriptValue(false);
    case vaTrue:
        return TScriptValue(true);
    case vaInt8:
        return TScriptValue(int64_t{static_cast<int8_t>(*Take(1))});
    case vaInt16:
        return TScriptValue(int64_t{static_cast<int16_t>(GetLE(Take(2), 2))});
    case vaInt32:
        return TScriptValue(int64_t{static_cast<int32_t>(GetLE(Take(4), 4))});
    case vaInt64:
        return TScriptValue(static_cast<int64_t>(GetLE(Take(8), 8)));
    case vaExtended:
        return TScriptValue(ExtendedToDouble(Take(10)));
    case vaDouble: {
        const uint64_t bits = GetLE(Take(8), 8);
        double d = 0;
        std::memcpy(&d, &bits, 8);
        return TScriptValue(d);
    }
    case vaSingle: {
        const auto bits = static_cast<uint32_t>(GetLE(Take(4), 4));
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return TScriptValue(static_cast<double>(f));
    }
    case vaCurrency:
        return TScriptValue::Currency(static_cast<int64_t>(GetLE(Take(8), 8)));
    case vaDate: {
        const uint64_t bits = GetLE(Take(8), 8);
        double d = 0;
        std::memcpy(&d, &bits, 8);
        return TScriptValue(d);
    }
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        FPos = at;
        return TScriptValue(ReadString());
    default:
        throw EImageError(QStringLiteral("Invalid value tag %1 at offset %2").arg(tag).arg(at));
    }
}

int32_t TValueReader::ReadRawInt32() {
    return static_cast<int32_t>(GetLE(Take(4), 4));
}

QByteArray TValueReader::ReadRaw(qsizetype size) {
    return QByteArray(reinterpret_cast<const char*>(Take(size)), size);
}

uint8_t TValueReader::PeekByte() {
    const uint8_t b = *Take(1);
    --FPos;
    return b;
}

QString TValueReader::ReadShortString() {
    const uint8_t n = *Take(1);
    const QByteArrayView bytes(reinterpret_cast<const char*>(Take(n)), n);
    // UTF-8, as names are written; bytes that are no UTF-8 (a name of an older writer) one
    // character each, so that every name read is written back as it was read.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}
