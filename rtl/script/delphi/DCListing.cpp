#include "rtl/script/delphi/DCListing.h"

namespace {

QString Address(int32_t v) {
    if (v >= cGlobalBase) return QStringLiteral("G%1").arg(v - cGlobalBase);
    if (v >= cRefBase) return QStringLiteral("R%1").arg(v - cRefBase);
    return QStringLiteral("S%1").arg(v);
}

QString ConstText(const TDelphiProgramImage& image, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(image.Constants.size()))
        return QStringLiteral("#%1?").arg(index);
    const TScriptValue& c = image.Constants[index];
    QString shown;
    switch (c.Kind()) {
    case TScriptValue::vkText:
        shown = u'\'' + c.AsText() + u'\'';
        break;
    case TScriptValue::vkEmpty:
        shown = QStringLiteral("Empty");
        break;
    case TScriptValue::vkNull:
        shown = QStringLiteral("Null");
        break;
    default:
        shown = c.AsText();
    }
    return QStringLiteral("#%1(%2)").arg(index).arg(shown);
}

QString NameText(const TDelphiProgramImage& image, int32_t index) {
    if (index < 0 || index >= image.Names.size()) return QStringLiteral("N%1?").arg(index);
    return QStringLiteral("N%1(%2)").arg(index).arg(image.Names[index]);
}

// How each field of an opcode is shown; extension operands follow the opcode's shape.
QString Operands(const TDelphiProgramImage& image, int32_t index) {
    const TInstruction& ins = image.Code[index];
    const int32_t op = ins.Opcode;
    QStringList parts;
    auto addr = [&](int32_t v) { parts << Address(v); };
    auto num = [&](int32_t v) { parts << QString::number(v); };
    auto target = [&](int32_t v) { parts << QStringLiteral("@%1").arg(v); };
    const int32_t base = op > bcConstForm ? op - bcConstForm : op;
    if (op > bcConstForm) {
        addr(ins.OperandA);
        parts << ConstText(image, ins.OperandB);
    } else if ((base >= bcAdd && base <= bcSkipIfLess && base != bcNot) || op == bcMove || op == bcIndex ||
               op == bcMakeRef || op == bcIncBy || op == bcDecBy || op == bcIndexPut) {
        addr(ins.OperandA);
        addr(ins.OperandB);
    } else {
        switch (op) {
        case bcJumpIfNot:
        case bcJumpIfTrue:
        case bcJumpIfFalse:
            addr(ins.OperandA);
            target(ins.OperandB);
            break;
        case bcLoadConst:
            addr(ins.OperandA);
            parts << ConstText(image, ins.OperandB);
            break;
        case bcPushConst:
            parts << ConstText(image, ins.OperandA);
            break;
        case bcGoto:
        case bcJump:
        case bcCall:
            target(ins.OperandA);
            break;
        case bcTry:
            target(ins.OperandA);
            parts << (ins.OperandB ? u"except"_qs : u"finally"_qs);
            break;
        case bcEnter:
        case bcNewList:
        case bcLoadInt:
        case bcLoadBool:
        case bcNewArray:
        case bcCallExternal:
            if (op == bcEnter)
                num(ins.OperandA);
            else
                addr(ins.OperandA);
            num(ins.OperandB);
            break;
        case bcGetByName:
        case bcGetMember:
            addr(ins.OperandA);
            parts << NameText(image, ins.OperandB);
            break;
        case bcCallByName:
        case bcCallMember:
            addr(ins.OperandA);
            num(ins.OperandB);
            break;
        case bcPutMember:
            parts << NameText(image, ins.OperandA);
            num(ins.OperandB);
            break;
        case bcListPut:
            num(ins.OperandA);
            addr(ins.OperandB);
            break;
        case bcIndexN:
        case bcIndexPutN:
            num(ins.OperandA);
            addr(ins.OperandB);
            break;
        case bcRaise:
            if (ins.OperandA == -1)
                parts << u"-"_qs;
            else
                addr(ins.OperandA);
            break;
        case bcNop:
        case bcReturn:
        case bcLeave:
        case bcPopObject:
        case bcEndFinally:
        case bcClearPending:
        case bcPopTry:
        case bcPopWith:
        case bcPushEmpty:
            break;
        case bcSkipIfLessEqImm:
        case bcSkipIfGreaterEqImm:
        case bcSkipIfGreaterImm:
        case bcSkipIfLessImm:
            addr(ins.OperandA);
            num(ins.OperandB);
            break;
        default:
            addr(ins.OperandA);
        }
    }
    // Extension operands.
    const int32_t records = ExtensionRecords(image.Code, index);
    if (records > 0) {
        QStringList ext;
        if (op == bcListPut)
            ext << Address(image.Code[index + 1].OperandA);
        else if (op == bcIndexPut)
            ext << Address(image.Code[index + 1].Opcode);
        else {
            int32_t n = 0;
            switch (op) {
            case bcBetween:
            case bcConstForm + bcBetween:
                n = 1;
                break;
            case bcCallByName:
            case bcCallMember:
                n = 1 + ins.OperandB;
                break;
            case bcPutMember:
            case bcCallExternal:
                n = ins.OperandB;
                break;
            case bcIndexN:
                n = ins.OperandA;
                break;
            case bcIndexPutN:
                n = ins.OperandA + 1;
                break;
            case bcNewArray:
                n = 2 * ins.OperandB;
                break;
            default:
                break;
            }
            for (int32_t k = 0; k < n; ++k) {
                const int32_t v = ExtensionOperand(image.Code, index, k);
                if ((op == bcCallByName || op == bcCallMember) && k == 0)
                    ext << NameText(image, v);
                else if (op == bcNewArray)
                    ext << QString::number(v);
                else
                    ext << Address(v);
            }
        }
        parts << QStringLiteral("[%1]").arg(ext.join(u", "_qs));
    }
    return parts.join(u", "_qs);
}

} // namespace

QString ImageListing(const TDelphiProgramImage& image) {
    QString out;
    out += QStringLiteral("constants %1\n").arg(image.Constants.size());
    for (int32_t i = 0; i < static_cast<int32_t>(image.Constants.size()); ++i)
        out += QStringLiteral("  %1\n").arg(ConstText(image, i));
    out += QStringLiteral("names %1\n").arg(image.Names.size());
    for (int32_t i = 0; i < image.Names.size(); ++i)
        out += QStringLiteral("  %1\n").arg(NameText(image, i));
    out += QStringLiteral("globals %1\ninit @%2\ncode %3\n")
               .arg(image.GlobalCount)
               .arg(image.InitEntry)
               .arg(image.Code.size());
    for (int32_t i = 0; i < static_cast<int32_t>(image.Code.size());) {
        const TInstruction& ins = image.Code[i];
        const QString mnemonic = OpcodeMnemonic(ins.Opcode);
        const QString position = QStringLiteral("%1:%2").arg(ins.LineNo).arg(ins.CharNo);
        QString line = QStringLiteral("%1  %2 %3 %4")
                           .arg(i, 4, 10, QChar(u'0'))
                           .arg(position, -7)
                           .arg(mnemonic.isEmpty() ? QStringLiteral("?%1").arg(ins.Opcode) : mnemonic, -20)
                           .arg(mnemonic.isEmpty() ? QString() : Operands(image, i));
        out += line.trimmed() + u'\n';
        i += 1 + (mnemonic.isEmpty() ? 0 : ExtensionRecords(image.Code, i));
    }
    return out;
}
