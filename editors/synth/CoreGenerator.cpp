/*
 * Turns a generation string of named parameters into the Verilog of a memory or a clock manager,
 * and from there into an EDIF netlist. GenerateCore checks the target path, asks CoreVerilog for
 * the module text, saves it and hands it to THdlSynthesis; CoreVerilog picks the memory or the
 * clock builder by ModuleType. The builders share one convention: reasons are appended to the
 * caller's Errors list and an empty text is returned, so an empty text is the sign of failure.
 * Each builder gathers what problems it can before giving up, and assembles text only from values
 * that passed its checks. Nothing is written to disk until the complete text exists.
 */
#include "editors/synth/CoreGenerator.h"

#include <cmath>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "editors/synth/HdlSynthesis.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/files/Rt_ProgramLoaders.h"
#include "rtl/util/Rt_Param.h"

namespace pennant {

namespace {

// Memories larger than this are no block of one FPGA: their contents alone would fill the
// netlist with megabytes of initial values.
constexpr int64_t cMaxMemoryWords = int64_t{1} << 20;
// Checked while the width is still 64 bits wide, so that the later narrowing to int cannot lose
// anything. It is larger than the 64 bits LoadContents can fill: memories wider than that can be
// made, but only without a program file.
constexpr int cMaxMemoryWidth = 1024;

// Reads typed values out of the parsed generation string. A name that is absent and one with an
// empty value both read as an empty text; only Has tells them apart.
class TParams {
public:
    explicit TParams(const QString& Text) { FList.SetState_FromString(Text); }
    QString Text(const QString& Name) const {
        const TParameter* found = FList.GetState_ParameterByName(Name);
        return found ? found->Value.trimmed() : QString();
    }
    QString Text(const char* Name) const { return Text(QString::fromLatin1(Name)); }
    bool Has(const char* Name) const { return FList.GetState_ParameterByName(QString::fromLatin1(Name)); }
    // Only the word "True", in any case, switches a flag on. An absent parameter, "1" or "yes"
    // counts as off.
    bool Flag(const char* Name) const {
        return Text(Name).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    }
    // The number, or nullopt with the reason added when it is not one of at least Minimum.
    std::optional<int64_t> Number(const char* Name, int64_t Minimum, QStringList& Errors) const {
        bool ok = false;
        // An empty text fails the conversion too, as does a number too large for 64 bits, so a
        // missing parameter is reported here as is "" and needs no check of its own.
        const int64_t value = Text(Name).toLongLong(&ok);
        if (ok && value >= Minimum) return value;
        Errors << QStringLiteral("%1 is \"%2\": a whole number of at least %3 is needed")
                      .arg(QString::fromLatin1(Name), Text(Name))
                      .arg(Minimum);
        return std::nullopt;
    }

private:
    TParameterList FList;
};

// The component name becomes the module name and also the stem of the files GenerateCore writes,
// so letters, digits and underscores are the only characters let through.
bool IsIdentifier(const QString& Name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(Name).hasMatch();
}

// The smallest count of bits that reaches Depth words, but at least 1 so that a memory of one word
// still has an address pin. 1000 and 1024 words both give 10 bits, 1025 words give 11.
int AddressBits(int64_t Depth) {
    int bits = 1;
    while ((int64_t{1} << bits) < Depth)
        ++bits;
    return bits;
}

// The Verilog range before a name, with its trailing space: 8 gives "[7:0] ", while 1 gives
// nothing, which declares a scalar.
QString Range(int64_t Bits) {
    return Bits > 1 ? QStringLiteral("[%1:0] ").arg(Bits - 1) : QString();
}

// Digits only: the callers put "0x" before them in messages and the width with 'h in Verilog.
QString Hex(uint64_t Value) {
    return QString::number(Value, 16).toUpper();
}

// ---- memories ----

struct TMemoryShape {
    bool Writable = false;
    bool DualPort = false;
    int64_t Depth = 0;
    int Width = 0;
    bool Enable = false, Reset = false, ByteWrites = false, PreloadDone = false, Rising = true;
    int Lane = -1;     // the byte or half-word of a 32-bit bus the memory holds; -1 all
    int LaneBytes = 0; // 1 for a byte lane, 2 for a half-word lane
};

// The bytes of the program file placed at the memory's words; empty words stay 0.
bool LoadContents(const QString& File, const TMemoryShape& Shape, std::vector<uint64_t>& Words,
                  QStringList& Errors) {
    QByteArray data;
    QString error;
    if (!ReadWholeFile(File, data, error)) {
        Errors << QStringLiteral("The program file %1 cannot be read (%2); compile the embedded project "
                                 "that makes it first")
                      .arg(File, error);
        return false;
    }
    // Words keeps one 64-bit integer for each memory word, so a wider word has no place to go.
    if (Shape.Width > 64) {
        Errors << QStringLiteral("Contents are loaded into memories up to 64 bits wide; this one is %1")
                      .arg(Shape.Width);
        return false;
    }
    // A word takes whole bytes in the file: 12 bits take 2. A lane memory holds only part of each
    // 32-bit bus word, yet the file describes the whole bus, so its words lie 4 bytes apart
    // whatever the memory's own width.
    const int wordBytes = Shape.Lane >= 0 ? Shape.LaneBytes : (Shape.Width + 7) / 8;
    const int stride = Shape.Lane >= 0 ? 4 : wordBytes;
    // The bytes of the file's address range that the memory answers for. A byte lane of 1024 words
    // spans 4096 bytes although it stores only 1024 of them.
    const int64_t span = Shape.Depth * stride;
    struct TByte {
        int64_t Address;
        uint8_t Value;
    };
    // The bytes are collected before any is placed, because the window's base depends on the
    // lowest address, which is known only when the whole file has been read.
    std::vector<TByte> bytes;
    const TProgramLoad load =
        LoadProgramData(data, File, ProgramFileFormat(File, data),
                        [&](const uint32_t* Cells, int64_t Count, int64_t Address) {
                            // Each cell carries one byte in its low 8 bits, and the cells of one
                            // call lie at consecutive addresses from Address on.
                            for (int64_t i = 0; i < Count; ++i)
                                bytes.push_back({Address + i, uint8_t(Cells[i] & 0xFF)});
                        });
    if (!load.Ok) {
        Errors << QStringLiteral("The program file %1 cannot be loaded: %2")
                      .arg(File, load.Messages.join(QStringLiteral("; ")));
        return false;
    }
    // A file that loads but holds no data is no error: the words stay 0. Returning here also keeps
    // front() below from being called on an empty vector.
    if (bytes.empty()) return true;
    int64_t lowest = bytes.front().Address;
    for (const TByte& b : bytes)
        lowest = std::min(lowest, b.Address);
    // A memory's image may carry the processor's addresses: the window of the memory's size
    // that holds its first byte is the memory.
    const int64_t base = (lowest / span) * span;
    for (const TByte& b : bytes) {
        const int64_t offset = b.Address - base;
        // Tested before the lane is looked at, so a byte beyond the window is refused even when it
        // belongs to another lane. With base 0 and a span of 4096, address 0xFFF is the last one
        // accepted.
        if (offset >= span) {
            Errors << QStringLiteral(
                          "The program file %1 holds data at 0x%2, beyond the %3 words of the memory "
                          "(0x%4 to 0x%5)")
                          .arg(File, Hex(uint64_t(b.Address)))
                          .arg(Shape.Depth)
                          .arg(Hex(uint64_t(base)), Hex(uint64_t(base + span - 1)));
            return false;
        }
        int position = int(offset % stride);
        // Bytes of the other lanes are passed over without a message, since their own memories
        // load them from the same file. For half-word lane 1 the positions 2 and 3 become 0 and 1,
        // while 0 and 1 become negative and are skipped.
        if (Shape.Lane >= 0) {
            position -= Shape.Lane * Shape.LaneBytes;
            if (position < 0 || position >= Shape.LaneBytes) continue;
        }
        // The byte at the lowest address is the least significant. With a stride of 4 and no lane,
        // offset 6 is word 1, position 2, so the value is shifted left by 16.
        Words[size_t(offset / stride)] |= uint64_t(b.Value) << (8 * position);
    }
    // A 12-bit word is stored in 2 bytes, so its upper 4 bits are cut off here with the mask
    // 0xFFF. The full width is a case of its own because shifting a 64-bit value by 64 is
    // undefined in C++.
    const uint64_t mask = Shape.Width >= 64 ? ~uint64_t{0} : (uint64_t{1} << Shape.Width) - 1;
    for (uint64_t& word : Words)
        word &= mask;
    return true;
}

// Returns the port declarations and adds the same pins to Names for the module header, which lists
// bare names only. The suffix tells the ports of a dual-port memory apart: "A" makes CLKA, ADDRA
// and so on, and MemoryProcess must be given the same suffix to refer to them.
QString MemoryPorts(const TMemoryShape& Shape, const QString& Suffix, int AddressWidth, QStringList& Names) {
    QString text;
    const QString w = Range(Shape.Width);
    // Each pin goes through this one function, so the header's list and the declarations cannot
    // drift apart.
    const auto add = [&](const QString& Direction, const QString& Bits, const QString& Name) {
        Names << Name + Suffix;
        text += QStringLiteral("    %1 %2%3%4;\n").arg(Direction, Bits, Name, Suffix);
    };
    add(QStringLiteral("input"), QString(), QStringLiteral("CLK"));
    add(QStringLiteral("input"), Range(AddressWidth), QStringLiteral("ADDR"));
    if (Shape.Writable) {
        add(QStringLiteral("input"), w, QStringLiteral("DIN"));
        // With byte writes there is one enable for each started byte: 32 bits give WE the range
        // [3:0], 18 bits give [2:0].
        add(QStringLiteral("input"), Shape.ByteWrites ? Range((Shape.Width + 7) / 8) : QString(),
            QStringLiteral("WE"));
    }
    // Declared as reg because MemoryProcess assigns it inside an always block.
    add(QStringLiteral("output reg"), w, QStringLiteral("DOUT"));
    if (Shape.Enable) add(QStringLiteral("input"), QString(), QStringLiteral("EN"));
    if (Shape.Reset) add(QStringLiteral("input"), QString(), QStringLiteral("RST"));
    return text;
}

// Makes the clocked block of one port. Reads are registered, so DOUT follows the address one clock
// edge later. The write and the read are both non-blocking assignments, so a port that writes a
// word reads that word's former value on the same edge.
QString MemoryProcess(const TMemoryShape& Shape, const QString& Suffix) {
    const QString clk = QStringLiteral("CLK") + Suffix;
    QString body;
    if (Shape.Writable) {
        if (Shape.ByteWrites) {
            const int lanes = (Shape.Width + 7) / 8;
            for (int lane = 0; lane < lanes; ++lane) {
                // The last lane may be narrower than a byte: 18 bits give the slices 7:0, 15:8 and
                // 17:16.
                const int high = std::min(Shape.Width, (lane + 1) * 8) - 1;
                body += QStringLiteral("            if (WE%1[%2]) mem[ADDR%1][%3:%4] <= DIN%1[%3:%4];\n")
                            .arg(Suffix)
                            .arg(lane)
                            .arg(high)
                            .arg(lane * 8);
            }
        } else {
            body += QStringLiteral("            if (WE%1) mem[ADDR%1] <= DIN%1;\n").arg(Suffix);
        }
    }
    QString read = QStringLiteral("DOUT%1 <= mem[ADDR%1];").arg(Suffix);
    // The reset is synchronous and clears only the output register. The memory words keep their
    // contents, and a write on the same edge still takes place.
    if (Shape.Reset) read = QStringLiteral("if (RST%1) DOUT%1 <= 0; else %2").arg(Suffix, read);
    body += QStringLiteral("            ") + read + u'\n';
    QString text =
        QStringLiteral("    always @(%1 %2) begin\n").arg(Shape.Rising ? "posedge" : "negedge", clk);
    // EN encloses the whole body, so while it is low nothing is written, DOUT holds its value and
    // RST has no effect either. The body's lines were indented for this nesting; without EN they
    // are moved out by one level.
    if (Shape.Enable)
        text +=
            QStringLiteral("        if (EN%1) begin\n").arg(Suffix) + body + QStringLiteral("        end\n");
    else
        text += body.replace(QStringLiteral("            "), QStringLiteral("        "));
    text += QStringLiteral("    end\n");
    return text;
}

// Reads and checks the parameters, loads the contents, then puts the text together. The steps keep
// this order because the contents need a checked shape and the initial block needs the contents.
QString MemoryVerilog(const QString& Name, const TParams& P, QStringList& Errors, QStringList& Warnings) {
    const QString type = P.Text("ModuleType");
    TMemoryShape shape;
    // CoreVerilog lets only types beginning with RAM or ROM through to here, so whatever is not
    // writable is a ROM.
    shape.Writable = type.startsWith(QLatin1String("RAM"), Qt::CaseInsensitive);
    shape.DualPort = type.contains(QLatin1String("DualPort"), Qt::CaseInsensitive);
    shape.Enable = P.Flag("EnablePin");
    shape.Reset = P.Flag("ResetPin");
    shape.ByteWrites = shape.Writable && P.Flag("ByteWrites");
    shape.PreloadDone = P.Flag("PreloadDonePin");
    // Compared with "False" rather than read with Flag, so that an absent parameter means the
    // rising edge.
    shape.Rising = P.Text("ClockEdgeIsRising").compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
    // The caller's list may already hold entries, so failure is seen by its growth, not by its
    // being non-empty. This lets several bad parameters be reported in one go.
    const int errors = int(Errors.size());
    std::optional<int64_t> depth, width;
    if (shape.DualPort) {
        depth = P.Number("DepthA", 1, Errors);
        width = P.Number("WidthA", 1, Errors);
        const auto depthB = P.Number("DepthB", 1, Errors);
        const auto widthB = P.Number("WidthB", 1, Errors);
        // The comparison waits for four good numbers; otherwise a port whose depth could not be
        // read would be reported a second time as differing.
        if (depth && width && depthB && widthB && (*depth != *depthB || *width != *widthB))
            Errors << QStringLiteral(
                          "The ports of %1 differ (A: %2 x %3, B: %4 x %5): a dual-port memory is made "
                          "with one depth and width for both ports")
                          .arg(Name)
                          .arg(*depth)
                          .arg(*width)
                          .arg(*depthB)
                          .arg(*widthB);
    } else {
        depth = P.Number("Depth", 1, Errors);
        width = P.Number("Width", 1, Errors);
    }
    if (depth && *depth > cMaxMemoryWords)
        Errors << QStringLiteral("%1 words are more than a memory core of this generator holds (%2)")
                      .arg(*depth)
                      .arg(cMaxMemoryWords);
    if (width && *width > cMaxMemoryWidth)
        Errors << QStringLiteral("%1 bits are wider than a memory core of this generator (%2)")
                      .arg(*width)
                      .arg(cMaxMemoryWidth);
    // Past this point depth and width surely hold values within the limits, which is what makes
    // the dereferences and the narrowing to int below valid.
    if (int(Errors.size()) != errors) return QString();
    shape.Depth = *depth;
    shape.Width = int(*width);
    // A lane key that is present but empty counts as not given, and ByteIndex wins when both keys
    // have a value.
    if (P.Has("ByteIndex") && !P.Text("ByteIndex").isEmpty()) {
        shape.Lane = P.Text("ByteIndex").toInt();
        shape.LaneBytes = 1;
    } else if (P.Has("HalfIndex") && !P.Text("HalfIndex").isEmpty()) {
        shape.Lane = P.Text("HalfIndex").toInt();
        shape.LaneBytes = 2;
    }
    // Allows byte lanes 0 to 3 and half-word lanes 0 and 1: half-word lane 2 would start at byte
    // 4, outside the bus. The memory may be at most 8 or 16 bits wide to fit its lane.
    if (shape.Lane >= 0 && (shape.Lane * shape.LaneBytes >= 4 || shape.Width > 8 * shape.LaneBytes)) {
        Errors << QStringLiteral("A memory of %1 bits cannot be lane %2 of a 32-bit bus")
                      .arg(shape.Width)
                      .arg(shape.Lane);
        return QString();
    }

    // One entry for each word, already 0, so LoadContents only has to fill in the bits it finds.
    // The depth limit keeps this at 8 MiB or less.
    std::vector<uint64_t> words(size_t(shape.Depth), 0);
    const QString hexFile = P.Text("HexFilename");
    bool loaded = false;
    if (!hexFile.isEmpty()) {
        // A program file is loaded for a RAM as well as a ROM. A file that cannot be used stops
        // the core; it does not fall back to zeros.
        if (!LoadContents(hexFile, shape, words, Errors)) return QString();
        loaded = true;
    } else if (!shape.Writable) {
        Warnings << QStringLiteral("%1 is a ROM without a program file: its words are all 0").arg(Name);
    }

    const int addressWidth = AddressBits(shape.Depth);
    QStringList names;
    QString ports;
    if (shape.DualPort) {
        ports = MemoryPorts(shape, QStringLiteral("A"), addressWidth, names) +
                MemoryPorts(shape, QStringLiteral("B"), addressWidth, names);
    } else {
        ports = MemoryPorts(shape, QString(), addressWidth, names);
    }
    if (shape.PreloadDone) {
        names << QStringLiteral("PRELOAD_DONE");
        ports += QStringLiteral("    output PRELOAD_DONE;\n");
    }
    QString text =
        QStringLiteral("// %1: %2 words of %3 bits, %4, %5 port%6.\n")
            .arg(Name)
            .arg(shape.Depth)
            .arg(shape.Width)
            .arg(shape.Writable ? "RAM" : "ROM", shape.DualPort ? "dual" : "single",
                 loaded ? QStringLiteral(", contents from ") + QFileInfo(hexFile).fileName() : QString());
    text += QStringLiteral("module %1 (%2);\n").arg(Name, names.join(QStringLiteral(", ")));
    text += ports;
    text += QStringLiteral("    reg %1mem [0:%2];\n").arg(Range(shape.Width)).arg(shape.Depth - 1);
    if (shape.PreloadDone) text += QStringLiteral("    assign PRELOAD_DONE = 1'b1;\n");
    // The loop has to come before the single assignments, because statements of an initial block
    // run in order and it would otherwise wipe them out.
    text += QStringLiteral(
                "    integer i;\n    initial begin\n        for (i = 0; i < %1; i = i + 1) mem[i] = 0;\n")
                .arg(shape.Depth);
    // Only words other than 0 get a line, which keeps the text short for sparse contents. Word 5
    // of a 12-bit memory holding 0xABC becomes "mem[5] = 12'hABC;".
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i])
            text += QStringLiteral("        mem[%1] = %2'h%3;\n").arg(i).arg(shape.Width).arg(Hex(words[i]));
    text += QStringLiteral("    end\n");
    // Both processes work on the one mem array, each with its own clock, address and enables; that
    // sharing is what makes the memory dual-port.
    if (shape.DualPort)
        text += MemoryProcess(shape, QStringLiteral("A")) + MemoryProcess(shape, QStringLiteral("B"));
    else
        text += MemoryProcess(shape, QString());
    text += QStringLiteral("endmodule\n");
    return text;
}

// ---- clock managers ----

struct TClockOperation {
    // The output frequency is the input's times Multiply over Divide. The defaults leave the clock
    // as it is, so ParseOperation only has to set the parts that were written.
    int Multiply = 1;
    int Divide = 1;
    int Phase = 0; // degrees
};

// Each part may be left out, but their order is fixed, and x may stand for *. "*5/2>>90" gives 5,
// 2 and 90 degrees; "/4" gives 1, 4 and 0.
std::optional<TClockOperation> ParseOperation(const QString& Text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(?:[*x]\s*(\d+))?\s*(?:/\s*(\d+))?\s*(?:>>\s*(-?\d+))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(Text);
    if (!match.hasMatch()) return std::nullopt;
    TClockOperation operation;
    if (match.hasCaptured(1)) operation.Multiply = match.captured(1).toInt();
    if (match.hasCaptured(2)) operation.Divide = match.captured(2).toInt();
    if (match.hasCaptured(3)) operation.Phase = match.captured(3).toInt();
    // A multiplier or divider of 0 is refused here, and so is one too large for an int, since
    // toInt returns 0 for it. The phase must stay short of a full turn either way: 359 passes, 360
    // does not.
    if (operation.Multiply < 1 || operation.Divide < 1 || operation.Phase <= -360 || operation.Phase >= 360)
        return std::nullopt;
    return operation;
}

enum class TClockVendor { Xilinx, Altera };

// Declarations yosys needs of the vendor's primitives, which the vendor's tools know.
QString PrimitiveDeclarations(TClockVendor Vendor) {
    // The blackbox attribute tells yosys to keep these modules as instances without a body. The
    // ports and parameters ClockVerilog names in its instances have to be declared here too, so a
    // change there may need one here.
    if (Vendor == TClockVendor::Xilinx)
        return QStringLiteral(
            "(* blackbox *)\n"
            "module DCM_SP (CLKIN, CLKFB, RST, PSEN, PSINCDEC, PSCLK, DSSEN, CLK0, CLK90, CLK180, CLK270,\n"
            "               CLK2X, CLK2X180, CLKDV, CLKFX, CLKFX180, LOCKED, STATUS, PSDONE);\n"
            "    input CLKIN, CLKFB, RST, PSEN, PSINCDEC, PSCLK, DSSEN;\n"
            "    output CLK0, CLK90, CLK180, CLK270, CLK2X, CLK2X180, CLKDV, CLKFX, CLKFX180, LOCKED, "
            "PSDONE;\n"
            "    output [7:0] STATUS;\n"
            "    parameter CLKFX_MULTIPLY = 4;\n    parameter CLKFX_DIVIDE = 1;\n"
            "    parameter CLKIN_PERIOD = 10.0;\n    parameter CLK_FEEDBACK = \"1X\";\n"
            "    parameter CLKOUT_PHASE_SHIFT = \"NONE\";\n    parameter PHASE_SHIFT = 0;\n"
            "endmodule\n"
            "(* blackbox *)\n"
            "module BUFG (I, O);\n    input I;\n    output O;\nendmodule\n");
    return QStringLiteral(
        "(* blackbox *)\n"
        "module altpll (inclk, areset, clk, locked);\n"
        "    input [1:0] inclk;\n    input areset;\n    output [5:0] clk;\n    output locked;\n"
        "    parameter inclk0_input_frequency = 20000;\n"
        "    parameter clk0_multiply_by = 1;\n    parameter clk0_divide_by = 1;\n"
        "    parameter clk0_phase_shift = \"0\";\n    parameter intended_device_family = \"\";\n"
        "    parameter operation_mode = \"NORMAL\";\n    parameter lpm_type = \"altpll\";\n"
        "endmodule\n");
}

// Only the beginning of the name counts, in any case, so text after the vendor's name does no
// harm. GenerateCore relies on this giving the same answer as it did inside ClockVerilog.
std::optional<TClockVendor> ClockVendor(const QString& Vendor) {
    if (Vendor.startsWith(QLatin1String("Xilinx"), Qt::CaseInsensitive)) return TClockVendor::Xilinx;
    if (Vendor.startsWith(QLatin1String("Altera"), Qt::CaseInsensitive)) return TClockVendor::Altera;
    return std::nullopt;
}

// Works in two rounds of checks: first the settings common to the whole core, then the operation
// of each output. The second needs the count and the vendor from the first, so each round ends
// with its own look at the error count.
QString ClockVerilog(const QString& Name, const TParams& P, QStringList& Errors) {
    const int errors = int(Errors.size());
    // The limit of 4 matches the output letters A to D.
    const auto count = P.Number("Clock_Count", 1, Errors);
    if (count && *count > 4)
        Errors << QStringLiteral("A clock manager has at most 4 output clocks, not %1").arg(*count);
    bool ok = false;
    const double input = P.Text("Clock_InputFrequency").toDouble(&ok);
    if (!ok || input <= 0)
        Errors << QStringLiteral("The input frequency \"%1\" is no frequency in MHz")
                      .arg(P.Text("Clock_InputFrequency"));
    const QString vendorName = P.Text("Vendor");
    const auto vendor = ClockVendor(vendorName);
    if (!vendor)
        Errors << QStringLiteral(
                      "No clock primitive of the device's vendor \"%1\" is known to the core generator "
                      "(it makes Xilinx DCM_SP and Altera altpll clock managers)")
                      .arg(vendorName.isEmpty() ? QStringLiteral("(none given)") : vendorName);
    if (int(Errors.size()) != errors) return QString();

    std::vector<TClockOperation> operations;
    for (int i = 0; i < *count; ++i) {
        const QString text = P.Text(QStringLiteral("Clock%1_Operation").arg(QChar(u'A' + i)));
        // An output without an operation passes the input clock on unchanged. The message below
        // still shows the text as it was given.
        const auto operation = ParseOperation(text.isEmpty() ? QStringLiteral(">>0") : text);
        if (!operation) {
            Errors << QStringLiteral(
                          "Clock %1's operation \"%2\" is not of the form [*M][/D][>>P] (multiply, divide, "
                          "phase in degrees)")
                          .arg(QChar(u'A' + i))
                          .arg(text);
            // Goes on to the next clock so that its errors are reported too. The list is then one
            // short and its letters would shift, but the check after the loop returns before it is
            // used.
            continue;
        }
        TClockOperation op = *operation;
        if (*vendor == TClockVendor::Xilinx) {
            // The synthesizer output multiplies by 2 to 32 and divides by 1 to 32.
            if (op.Multiply == 1) {
                op.Multiply = 2;
                op.Divide *= 2;
            }
            if (op.Multiply > 32 || op.Divide > 32)
                Errors << QStringLiteral(
                              "Clock %1 (*%2/%3) is beyond a DCM_SP's synthesizer (multiply 2 to 32, "
                              "divide 1 to 32)")
                              .arg(QChar(u'A' + i))
                              .arg(operation->Multiply)
                              .arg(operation->Divide);
        }
        operations.push_back(op);
    }
    if (int(Errors.size()) != errors) return QString();

    QStringList ports{QStringLiteral("CLKIN"), QStringLiteral("RST")};
    for (size_t i = 0; i < operations.size(); ++i)
        ports << QStringLiteral("CLK") + QChar(u'A' + int(i));
    ports << QStringLiteral("LOCKED");
    QString text = QStringLiteral("// %1: %2 clock(s) from CLKIN at %3 MHz.\n")
                       .arg(Name)
                       .arg(operations.size())
                       .arg(input);
    text += QStringLiteral("module %1 (%2);\n").arg(Name, ports.join(QStringLiteral(", ")));
    text += QStringLiteral("    input CLKIN, RST;\n");
    QStringList locks;
    for (size_t i = 0; i < operations.size(); ++i) {
        const TClockOperation& op = operations[i];
        const QChar letter(u'A' + int(i));
        text += QStringLiteral("    output CLK%1;\n    wire locked_%1;\n").arg(letter);
        locks << QStringLiteral("locked_") + letter;
        if (*vendor == TClockVendor::Xilinx) {
            // Degrees become 256ths of a full turn: 90 gives 64 and -90 gives -64. As the phase is
            // within 359 degrees either way, the result stays within 255. A result of 0 selects
            // the mode NONE instead of FIXED.
            const int shift = int(std::lround(op.Phase * 256.0 / 360.0));
            // CLKIN_PERIOD is in nanoseconds, so 50 MHz is written as 20.000. Only the synthesizer
            // output CLKFX is used, which is why the feedback is set to NONE and its pin tied low;
            // BUFG then drives the output pin.
            text +=
                QStringLiteral(
                    "    wire fx_%1;\n"
                    "    DCM_SP #(.CLKFX_MULTIPLY(%2), .CLKFX_DIVIDE(%3), .CLKIN_PERIOD(%4), "
                    ".CLK_FEEDBACK(\"NONE\"), .CLKOUT_PHASE_SHIFT(\"%5\"), .PHASE_SHIFT(%6))\n"
                    "        dcm_%1 (.CLKIN(CLKIN), .CLKFB(1'b0), .RST(RST), .PSEN(1'b0), .PSINCDEC(1'b0), "
                    ".PSCLK(1'b0), .DSSEN(1'b0), .CLKFX(fx_%1), .LOCKED(locked_%1));\n"
                    "    BUFG buf_%1 (.I(fx_%1), .O(CLK%1));\n")
                    .arg(letter)
                    .arg(op.Multiply)
                    .arg(op.Divide)
                    .arg(QString::number(1000.0 / input, 'f', 3), shift ? "FIXED" : "NONE")
                    .arg(shift);
        } else {
            // The altpll shift is a time, so the output's own period is needed. At 50 MHz with *2
            // the period is 10000 ps, and 90 degrees become 2500 ps. The input is a double and
            // comes first, so Multiply / Divide is never an integer division.
            const double outputPeriodPs = 1e6 / (input * op.Multiply / op.Divide);
            const int64_t shiftPs = std::llround(op.Phase / 360.0 * outputPeriodPs);
            // Despite its name, inclk0_input_frequency takes the period in picoseconds: 50 MHz is
            // written as 20000. Each output has an altpll of its own and uses only bit 0 of its
            // clock bus.
            text += QStringLiteral(
                        "    wire [5:0] clk_%1;\n"
                        "    altpll #(.inclk0_input_frequency(%2), .clk0_multiply_by(%3), "
                        ".clk0_divide_by(%4), .clk0_phase_shift(\"%5\"), .intended_device_family(\"%6\"), "
                        ".operation_mode(\"NORMAL\"), .lpm_type(\"altpll\"))\n"
                        "        pll_%1 (.inclk({1'b0, CLKIN}), .areset(RST), .clk(clk_%1), "
                        ".locked(locked_%1));\n"
                        "    assign CLK%1 = clk_%1[0];\n")
                        .arg(letter)
                        .arg(std::llround(1e6 / input))
                        .arg(op.Multiply)
                        .arg(op.Divide)
                        .arg(shiftPs)
                        .arg(P.Text("DeviceFamily"));
        }
    }
    // LOCKED rises only when the primitives of all outputs have locked. At least one clock is
    // certain here, so the joined expression is never empty.
    text += QStringLiteral("    output LOCKED;\n    assign LOCKED = %1;\nendmodule\n")
                .arg(locks.join(QStringLiteral(" & ")));
    return text;
}

} // namespace

// The name is checked first because both builders put it into the text unquoted. Clock managers
// are matched by the whole type, memories by its first three letters, as MemoryVerilog reads the
// rest of the type itself.
QString CoreVerilog(const QString& Parameters, QStringList& Errors, QStringList& Warnings) {
    const TParams p(Parameters);
    const QString name = p.Text("ComponentName");
    if (!IsIdentifier(name)) {
        Errors << QStringLiteral("The component name \"%1\" cannot name a Verilog module").arg(name);
        return QString();
    }
    const QString type = p.Text("ModuleType");
    if (type.compare(QLatin1String("ClockManager"), Qt::CaseInsensitive) == 0)
        return ClockVerilog(name, p, Errors);
    if (type.startsWith(QLatin1String("RAM"), Qt::CaseInsensitive) ||
        type.startsWith(QLatin1String("ROM"), Qt::CaseInsensitive))
        return MemoryVerilog(name, p, Errors, Warnings);
    Errors << QStringLiteral(
                  "%1: the core generator makes memories (RAM_..., ROM_...) and clock managers, not "
                  "\"%2\"")
                  .arg(name, type.isEmpty() ? QStringLiteral("(no module type)") : type);
    return QString();
}

// Runs the steps in order and returns at the first that fails, with Succeeded still false. Files
// written by earlier steps stay where they are.
TCoreGeneration GenerateCore(const QString& Parameters) {
    TCoreGeneration result;
    const TParams p(Parameters);
    const QString netlist = p.Text("Filename");
    // A relative path would depend on the current folder of the host process, so it is refused
    // before any work is done.
    if (netlist.isEmpty() || !QFileInfo(netlist).isAbsolute()) {
        result.Errors << QStringLiteral("The core generator was given no netlist file (Filename) to write");
        return result;
    }
    const QString verilog = CoreVerilog(Parameters, result.Errors, result.Warnings);
    // The reasons are already in result.Errors, where CoreVerilog put them.
    if (verilog.isEmpty()) return result;
    const QString name = p.Text("ComponentName");
    const QString folder = QFileInfo(netlist).absolutePath();
    if (!QDir().mkpath(folder)) {
        result.Errors << QStringLiteral("The folder %1 cannot be made").arg(folder);
        return result;
    }
    QStringList sources{QDir(folder).filePath(name + QStringLiteral(".v"))};
    try {
        SaveFileAtomically(sources[0], verilog.toUtf8());
        // Set as soon as the file exists, so a caller can find the Verilog even when the synthesis
        // after it fails.
        result.HdlFile = sources[0];
        if (p.Text("ModuleType").compare(QLatin1String("ClockManager"), Qt::CaseInsensitive) == 0) {
            sources << QDir(folder).filePath(name + QStringLiteral("_primitives.v"));
            // The vendor can be dereferenced without a test: ClockVerilog returns a text only for
            // a vendor that ClockVendor knows.
            SaveFileAtomically(sources[1], PrimitiveDeclarations(*ClockVendor(p.Text("Vendor"))).toUtf8());
        }
    } catch (const std::exception& e) {
        result.Errors << QString::fromUtf8(e.what());
        return result;
    }
    THdlSynthesis synthesis;
    const TSynthesisResult synthesized = synthesis.Run(sources, folder, name);
    // Any kind other than "Error" ends up among the warnings.
    for (const TSynthesisMessage& message : synthesized.Messages)
        (message.Kind == QLatin1String("Error") ? result.Errors : result.Warnings) << message.Text;
    if (!synthesized.Succeeded) {
        // Makes sure that a failed core comes with at least one reason.
        if (result.Errors.isEmpty())
            result.Errors << QStringLiteral("yosys could not synthesize %1").arg(sources[0]);
        return result;
    }
    const QString made = THdlSynthesis::NetlistPath(folder, name);
    // The synthesis names its netlist after the component, while Filename may ask for another
    // name. When both are the same file this step must be left out, or the remove at its end would
    // delete the result.
    if (QFileInfo(made).absoluteFilePath() != QFileInfo(netlist).absoluteFilePath()) {
        QByteArray bytes;
        QString error;
        if (!ReadWholeFile(made, bytes, error)) {
            result.Errors << QStringLiteral("The netlist %1 cannot be read: %2").arg(made, error);
            return result;
        }
        try {
            SaveFileAtomically(netlist, bytes);
        } catch (const std::exception& e) {
            result.Errors << QString::fromUtf8(e.what());
            return result;
        }
        // Removed only once the copy under the requested name has been saved, so a failed save
        // still leaves the netlist that was made.
        QFile::remove(made);
    }
    result.Netlist = netlist;
    result.Succeeded = true;
    return result;
}

} // namespace pennant
