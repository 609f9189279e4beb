// The program image of a compiled DelphiScript unit: a flat array of 20-byte instructions
// with a constant pool, a pool of member names, the number of global variables and the
// entry of the block that creates the unit's global arrays. Images cross process
// boundaries as bytes (saved code), so a loaded image is validated whole before anything
// may run it: opcodes, operand kinds, pool indexes, global numbers, jump targets and
// extension records. A damaged or crafted stream is refused with the reason.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "rtl/script/DCScriptValue.h"

// A stream that is not a well-formed image or value.
RACKMERE_DECLARE_EXCEPTION(EImageError, Exception)

// The tags of the tagged value stream that saved code and binary form files share.
enum TValueTag : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

enum TOpcode : int32_t {
    bcNop = 0,
    bcAdd = 1,
    bcSub = 2,
    bcMul = 3,
    bcIntDiv = 4,
    bcMod = 5,
    bcLike = 6,
    bcBetween = 7,
    bcShl = 8,
    bcShr = 9,
    bcNot = 10,
    bcOr = 11,
    bcXor = 12,
    bcAnd = 13,
    bcDivide = 14,
    bcGreaterEq = 15,
    bcEqual = 16,
    bcLessEq = 17,
    bcNotEqual = 18,
    bcGreater = 19,
    bcLess = 20,
    bcSkipIfLessEq = 21,
    bcSkipIfGreaterEq = 22,
    bcSkipIfEqual = 23,
    bcSkipIfNotEqual = 24,
    bcSkipIfGreater = 25,
    bcSkipIfLess = 26,
    bcJumpIfNot = 27,
    bcLoadConst = 28,
    bcMove = 29,
    bcReturn = 30,
    bcEnter = 31,
    bcNewList = 32,
    bcListPut = 33,
    bcCallByName = 34,
    bcGetByName = 35,
    bcCallMember = 36,
    bcGetMember = 37,
    bcPutMember = 38,
    bcPushObject = 39,
    bcTry = 40,
    bcIndex = 41,
    bcIndexN = 42,
    bcIndexPut = 43,
    bcIndexPutN = 44,
    bcJumpIfTrue = 45,
    bcJumpIfFalse = 46,
    bcMakeRef = 47,
    bcCallRegistered = 48,
    bcNeg = 49,
    bcGoto = 50,
    bcJump = 51,
    bcLoadInt = 52,
    bcLoadBool = 53,
    bcLeave = 54,
    bcInc = 55,
    bcDec = 56,
    bcCall = 57,
    bcPopObject = 58,
    bcEndFinally = 59,
    bcClearPending = 60,
    bcPopTry = 61,
    bcRaise = 62,
    bcPushWith = 63,
    bcPopWith = 64,
    bcPushEmpty = 65,
    bcPush = 66,
    bcPop = 67,
    bcPushRef = 68,
    bcPushConst = 69,
    bcEvaluate = 71,
    bcUseUnit = 72,
    bcUnloadUnit = 73,
    bcWrite = 74,
    bcWriteln = 75,
    bcCos = 78,
    bcSin = 79,
    bcExp = 80,
    bcLn = 81,
    bcArcTan = 82,
    bcSqr = 83,
    bcSqrt = 84,
    bcNewArray = 85,
    bcIncBy = 86,
    bcDecBy = 87,
    bcCallExternal = 88,
    bcSkipIfLessEqImm = 1021,
    bcSkipIfGreaterEqImm = 1022,
    bcSkipIfGreaterImm = 1025,
    bcSkipIfLessImm = 1026,
    // 2000 + n: opcode n (1..26) whose Y is the constant in OperandB.
    bcConstForm = 2000,
};

// Operand addresses: globals from here on, by-reference slots from cRefBase, else a
// data-stack offset from the frame base.
inline constexpr int32_t cGlobalBase = 0x200000;
inline constexpr int32_t cRefBase = 0x100000;
// The most global variables an image may ask for: the executor allocates them all when it
// loads the image, so a count from a stream is never trusted beyond this.
inline constexpr int32_t cMaxGlobalCount = 0x100000;

struct TInstruction {
    int32_t OperandA = 0;
    int32_t OperandB = 0;
    int32_t Opcode = 0;
    int32_t LineNo = 0;
    int32_t CharNo = 0;
    bool operator==(const TInstruction&) const = default;
};

// The mnemonic ("bcMove"; "bcConst+Add" for the constant forms), or an empty text for a
// value that is no opcode.
QString OpcodeMnemonic(int32_t opcode);
bool IsValidOpcode(int32_t opcode);
// What the two fields of an opcode hold: a stack or global address, a jump target, or
// neither (an immediate, a pool index, a count; every field of an unknown opcode).
struct TFieldRoles {
    bool AddrA = false;
    bool AddrB = false;
    bool TargetA = false;
    bool TargetB = false;
};
TFieldRoles FieldRoles(int32_t opcode);

// The number of records after the instruction at index that are its extension operands
// (records that are never executed). Raises EImageError for a negative count and for
// operands that would run past the end of code.
int32_t ExtensionRecords(const std::vector<TInstruction>& code, int32_t index);
// The extension operand number k (from 0) of the instruction at index: three per record,
// in the order Opcode, OperandA, OperandB.
int32_t ExtensionOperand(const std::vector<TInstruction>& code, int32_t index, int32_t k);

class TDelphiProgramImage {
public:
    std::vector<TScriptValue> Constants;
    QStringList Names;
    std::vector<TInstruction> Code;
    // The source text of the object each member call works on, by the call's instruction,
    // so a call on nil can say what was nil. Only compiled programs have them: not saved.
    std::map<int32_t, QString> Receivers;
    int32_t GlobalCount = 0;
    int32_t InitEntry = 0;

    // Raises EImageError naming the first fault: the instruction, its field and the value.
    void Validate() const;
    // Validates, then writes items in the tagged value encoding.
    QByteArray Save() const;
    // Reads from offset 0 and validates; consumed receives the image's length.
    static TDelphiProgramImage Load(const QByteArray& bytes, qsizetype* consumed = nullptr);
};

// The tagged value encoding shared by images and saved code; every read is bounds-checked.
class TValueWriter {
public:
    void WriteInteger(int64_t value);
    void WriteString(const QString& value);
    void WriteBoolean(bool value);
    // Raises EImageError ("Stream write error") for objects and arrays.
    void WriteConstant(const TScriptValue& value);
    void WriteRaw(const QByteArray& bytes) { FData += bytes; }
    void WriteRawInt32(int32_t value);
    const QByteArray& Data() const { return FData; }

private:
    QByteArray FData;
};

class TValueReader {
public:
    explicit TValueReader(const QByteArray& data, qsizetype position = 0)
        : FData(data)
        , FPos(position) {}
    int64_t ReadInteger();
    // A count that must lie in 0 .. limit.
    int32_t ReadCount(int64_t limit, const char* what);
    QString ReadString();
    bool ReadBoolean();
    TScriptValue ReadConstant();
    int32_t ReadRawInt32();
    QByteArray ReadRaw(qsizetype size);
    // The next byte, not consumed; EImageError at the end.
    uint8_t PeekByte();
    // A length byte and that many Latin-1 characters.
    QString ReadShortString();
    qsizetype Position() const { return FPos; }
    qsizetype Remaining() const { return FData.size() - FPos; }

private:
    const uint8_t* Take(qsizetype size);
    const QByteArray& FData;
    qsizetype FPos;
};
