/*
 * Turns BSDL text into a device's instruction data and boundary register. The text is first
 * reduced to a map of attribute values, from which the instruction reader and the cell reader take
 * what they need. AddBoundaryRegister then puts one register behind the sampling opcodes of a
 * device, which owns it from then on. At capture, a cell that watches a port gets its level from a
 * source function if one is set, otherwise from the stored level.
 */
#include "sim/SimBoundaryScan.h"

#include <QRegularExpression>
#include <QStringList>

namespace sim {

namespace {

// Attribute values by upper-case name: comments dropped, quoted pieces joined, the last
// value given to a name winning.
std::map<QString, QString> AttributeValues(const QString& text) {
    // Comments are cut before the attribute pattern runs, as a semicolon or quote in one would
    // otherwise end a value early or add a piece to it.
    QString code;
    for (const QString& line : text.split(u'\n')) {
        // A "--" inside a quoted piece is no comment.
        bool quoted = false;
        qsizetype cut = line.size();
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            if (line[i] == u'"') quoted = !quoted;
            if (!quoted && line[i] == u'-' && line[i + 1] == u'-') {
                cut = i;
                break;
            }
        }
        code += line.left(cut) + u'\n';
    }
    std::map<QString, QString> values;
    static const QRegularExpression attribute(
        QStringLiteral("attribute\\s+(\\w+)\\s+of\\s+[\\w\\s,]+:\\s*\\w+\\s+is\\s+([^;]*);"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression piece(QStringLiteral("\"([^\"]*)\""));
    for (auto m = attribute.globalMatch(code); m.hasNext();) {
        const auto match = m.next();
        const QString raw = match.captured(2);
        QString value;
        bool any = false;
        // BSDL splits long strings into quoted pieces joined by "&", and taking just the pieces
        // drops the ampersands. A value without quotes, such as a plain number, is kept trimmed.
        for (auto p = piece.globalMatch(raw); p.hasNext();) {
            value += p.next().captured(1);
            any = true;
        }
        values[match.captured(1).toUpper()] = any ? value : raw.trimmed();
    }
    return values;
}

// Reads a bit pattern, leftmost bit highest, with any character but 1 counting as 0: "10X1" gives
// 9. Of more than 32 bits the last 32 remain.
uint32_t PatternValue(QString pattern) {
    pattern.remove(QRegularExpression(QStringLiteral("\\s")));
    uint32_t value = 0;
    for (QChar c : pattern)
        value = (value << 1) | (c == u'1' ? 1u : 0u);
    return value;
}

} // namespace

TSimBoundaryRegister::TSimBoundaryRegister(std::vector<TSimBoundaryCell> cells)
    : FCells(std::move(cells))
    , FUpdated(FCells.size(), false) {}

// Cell i lands in bit i. Skipped cells keep the 0 the vector starts with, and a port that was
// never given a level or source also reads 0.
TBits TSimBoundaryRegister::Capture() {
    TBits bits(FCells.size(), false);
    for (size_t i = 0; i < FCells.size(); ++i) {
        const QString& function = FCells[i].Function;
        if (function == QStringLiteral("CONTROL") || function == QStringLiteral("CONTROLR") ||
            function == QStringLiteral("INTERNAL") || FCells[i].Port == QStringLiteral("*"))
            continue;
        bits[i] = Pin(FCells[i].Port);
    }
    return bits;
}

void TSimBoundaryRegister::SetPin(const QString& Port, bool Level) {
    // Pin prefers a source to a stored level, so the source has to go for the new level to show.
    FSources.erase(Port.toUpper());
    FPins[Port.toUpper()] = Level;
}

void TSimBoundaryRegister::SetPinSource(const QString& Port, std::function<bool()> Source) {
    FSources[Port.toUpper()] = std::move(Source);
}

bool TSimBoundaryRegister::Pin(const QString& Port) const {
    if (const auto source = FSources.find(Port.toUpper()); source != FSources.end()) return source->second();
    const auto it = FPins.find(Port.toUpper());
    return it != FPins.end() && it->second;
}

std::vector<TSimBoundaryCell> BoundaryCellsFromBSDL(const QString& Text) {
    // Cells "n (kind, port, function, safe[, control, disable, result])", in any order.
    std::vector<std::optional<TSimBoundaryCell>> cells;
    const std::map<QString, QString> values = AttributeValues(Text);
    const auto found = values.find(QStringLiteral("BOUNDARY_REGISTER"));
    const QString reg = found == values.end() ? QString() : found->second;
    static const QRegularExpression number(QStringLiteral("(\\d+)\\s*\\("));
    qsizetype at = 0;
    for (;;) {
        const auto match = number.match(reg, at);
        if (!match.hasMatch()) break;
        const qsizetype open = match.capturedEnd() - 1;
        qsizetype close = open;
        // Ports can carry brackets of their own, so the cell's end is found by depth: in "3 (BC_1,
        // D(1), input, X)" the first closing bracket only brings the depth back to 1.
        for (int depth = 0; close < reg.size(); ++close) {
            if (reg[close] == u'(') ++depth;
            if (reg[close] == u')' && --depth == 0) break;
        }
        if (close >= reg.size()) throw std::invalid_argument("unclosed boundary cell");
        const QStringList fields = reg.mid(open + 1, close - open - 1).split(u',');
        const size_t n = match.captured(1).toULong();
        if (n > 1'000'000) throw std::invalid_argument("boundary cell number out of range");
        if (cells.size() <= n) cells.resize(n + 1);
        // A number given twice keeps its later cell, and a missing field becomes an empty string.
        cells[n] = TSimBoundaryCell{fields.value(1).trimmed().toUpper(), fields.value(2).trimmed().toUpper()};
        // Going on behind the closing bracket keeps digits inside a cell, as in a port's name,
        // from being taken for a cell number.
        at = close + 1;
    }
    std::vector<TSimBoundaryCell> ordered;
    for (auto& cell : cells) {
        // Numbers 0 and 2 without 1 leave an empty slot, which is refused, so entry i of the
        // result is always cell number i.
        if (!cell) throw std::invalid_argument("boundary register with a missing cell number");
        ordered.push_back(std::move(*cell));
    }
    return ordered;
}

TSimBoundaryScanDevice::TSimBoundaryScanDevice(std::string Name, int IrLength, std::optional<uint32_t> IdCode,
                                               uint32_t IdcodeOpcode)
    : TSimDevice(std::move(Name), IrLength, IdCode, 0x1, IdcodeOpcode) {}

TSimBSDLInstructions InstructionsFromBSDL(const QString& Text) {
    const std::map<QString, QString> values = AttributeValues(Text);
    auto value = [&](const char* key) {
        const auto it = values.find(QString::fromLatin1(key));
        return it == values.end() ? QString() : it->second;
    };
    TSimBSDLInstructions result;
    bool ok = false;
    result.IrLength = value("INSTRUCTION_LENGTH").toInt(&ok);
    if (!ok || result.IrLength < 2)
        throw std::invalid_argument("BSDL text without a usable INSTRUCTION_LENGTH");
    // The pattern stops at a comma, so of "SAMPLE (0001, 0011)" just 0001 is taken; try_emplace
    // likewise keeps the first entry of a name that comes twice.
    static const QRegularExpression opcode(QStringLiteral("(\\w+)\\s*\\(\\s*([01xX\\s]+)"));
    for (auto m = opcode.globalMatch(value("INSTRUCTION_OPCODE")); m.hasNext();) {
        const auto match = m.next();
        result.Opcodes.try_emplace(match.captured(1).toUpper(), PatternValue(match.captured(2)));
    }
    // Without the attribute Idcode stays unset, which a caller can tell from an IDCODE of 0.
    if (const QString id = value("IDCODE_REGISTER"); !id.isEmpty())
        result.Idcode = PatternValue(id.section(u',', 0, 0));
    return result;
}

std::unique_ptr<TSimBoundaryScanDevice> TSimBoundaryScanDevice::FromBSDL(const std::string& Name,
                                                                         const QString& Text) {
    const TSimBSDLInstructions instructions = InstructionsFromBSDL(Text);
    const std::map<QString, uint32_t>& opcodes = instructions.Opcodes;
    const auto idOp = opcodes.find(QStringLiteral("IDCODE"));

    // Made with new because the constructor is private and make_unique could not call it. Without
    // an IDCODE instruction in the text its opcode falls back to 1.
    std::unique_ptr<TSimBoundaryScanDevice> device(new TSimBoundaryScanDevice(
        Name, instructions.IrLength, instructions.Idcode, idOp != opcodes.end() ? idOp->second : 0x1));
    device->FOpcodes = opcodes;
    device->FBoundary = &AddBoundaryRegister(*device, Text, opcodes);
    return device;
}

TSimBoundaryRegister& AddBoundaryRegister(TSimDevice& Device, const QString& Text,
                                          const std::map<QString, uint32_t>& Opcodes) {
    auto boundary = std::make_unique<TSimBoundaryRegister>(BoundaryCellsFromBSDL(Text));
    // Taken before the move below, which leaves the unique_ptr empty; the register itself stays at
    // the same address.
    TSimBoundaryRegister& added = *boundary;
    bool bound = false;
    for (const char* name : {"SAMPLE", "PRELOAD", "EXTEST"}) {
        const auto op = Opcodes.find(QString::fromLatin1(name));
        if (op == Opcodes.end()) continue;
        // The first opcode found hands the register over and later ones are bound to that same
        // object, so bits loaded through one instruction are shared with the others.
        if (!bound)
            Device.AddRegister(op->second, std::move(boundary));
        else
            Device.BindInstruction(op->second, added);
        bound = true;
    }
    if (!bound) throw std::invalid_argument("BSDL text without SAMPLE, PRELOAD or EXTEST");
    return added;
}

std::optional<uint32_t> TSimBoundaryScanDevice::Opcode(const QString& Instruction) const {
    const auto it = FOpcodes.find(Instruction.toUpper());
    return it == FOpcodes.end() ? std::nullopt : std::optional<uint32_t>(it->second);
}

} // namespace sim
