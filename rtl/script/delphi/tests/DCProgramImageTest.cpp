// Program images and saved code: the value encoding, golden bytes and listings, round
// trips, and refusal of damaged or crafted streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "rtl/script/delphi/DCListing.h"
#include "rtl/script/delphi/DCProgramImage.h"
#include "rtl/script/delphi/DCSavedCode.h"

namespace {

// Pins down the stored form of compiled scripts from both sides: exact bytes for what is written,
// and EImageError for input that must not load. LoopImage is the shared sample. Tests compare it
// with its listing, send it through Save and Load, or damage one field of a fresh copy so that a
// single rule is broken. LoopSavedCode wraps the same image with identifier and label tables for
// the saved-code tests. The damage cases address records by index and expect exact numbers in
// messages, so a change to the sample's code list must be carried into them.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// for i := 1 to 10 do s := s + i; try ShowMessage(..) finally Writeln(s) end; ...
TDelphiProgramImage LoopImage() {
    TDelphiProgramImage image;
    image.Constants = {TScriptValue(u"done"_qs), TScriptValue(int32_t{1000}), TScriptValue(2.5),
                       TScriptValue(true), TScriptValue::Null()};
    image.Names = {u"ShowMessage"_qs};
    const int32_t g0 = cGlobalBase, g1 = cGlobalBase + 1, g2 = cGlobalBase + 2;
    // Jump operands are indexes into this list. Record 3 skips the jump at 4 while the counter is
    // at most 10; otherwise that jump leaves the loop for 8, and record 7 goes back to 3. The try
    // at 8 names 12, the start of the finally part, as its handler. The call at 9 owns record 10,
    // which holds operands and is not an instruction, so nothing may jump there.
    image.Code = {
        {0, -1, bcEnter, 1, 1},
        {g1, 0, bcLoadInt, 2, 8},
        {g0, 1, bcLoadInt, 3, 10},
        {g0, 10, bcSkipIfLessEqImm, 3, 10},
        {8, 0, bcJump, 3, 10},
        {g1, g0, bcAdd, 3, 24},
        {g0, 0, bcInc, 3, 24},
        {3, 0, bcJump, 3, 24},
        {12, 0, bcTry, 4, 6},
        {0, 1, bcCallByName, 5, 17},
        {1, 0, 0, 5, 17}, // extension: name 0, argument offset 1
        {0, 0, bcPopTry, 6, 10},
        {g1, 0, bcWriteln, 7, 13},
        {0, 0, bcEndFinally, 8, 6},
        {g2, 0, bcLoadConst, 9, 20},
        {g2, 0, bcConstForm + bcEqual, 9, 20},
        {0, 0, bcReturn, 10, 4},
    };
    image.GlobalCount = 3;
    // Index of the last of the 17 records, the return; an entry has to be the index of a real
    // instruction.
    image.InitEntry = 16;
    return image;
}

} // namespace

TEST(DCProgramImage, ValueEncodingGoldenBytes) {
    struct TCase {
        TScriptValue Value;
        const char* Bytes;
    };
    // The first byte is a tag that also fixes the width, and integers take the narrowest form that
    // fits: 5 needs one byte after tag 02, 1000 two after 03, 100000 four after 04. Numbers are
    // little-endian, so 1000 = 0x03E8 is stored as e8 03. The double 2.5 is widened to a ten-byte
    // extended value, and text outside the one-byte form is stored as a four-byte unit count
    // followed by UTF-16 units.
    const TCase cases[] = {
        {TScriptValue(int32_t{5}), "02 05"},
        {TScriptValue(int32_t{-1}), "02 ff"},
        {TScriptValue(int32_t{1000}), "03 e8 03"},
        {TScriptValue(int32_t{100000}), "04 a0 86 01 00"},
        {TScriptValue(int64_t{1} << 40), "13 00 00 00 00 00 01 00 00"},
        {TScriptValue(2.5), "05 00 00 00 00 00 00 00 a0 00 40"},
        {TScriptValue(u"ab"_qs), "06 02 61 62"},
        {TScriptValue(true), "09"},
        {TScriptValue(false), "08"},
        {TScriptValue(), "0d"},
        {TScriptValue::Null(), "00"},
        {TScriptValue(QString(QChar(0x3A9))), "12 01 00 00 00 a9 03"},
        // A unit's Currency constant: its scaled integer, read back a Currency.
        {TScriptValue::Currency(1000000), "10 40 42 0f 00 00 00 00 00"},
    };
    for (const TCase& c : cases) {
        TValueWriter w;
        w.WriteConstant(c.Value);
        EXPECT_EQ(w.Data(), Hex(c.Bytes)) << c.Bytes;
        TValueReader r(w.Data());
        const TScriptValue back = r.ReadConstant();
        EXPECT_TRUE(back == c.Value) << c.Bytes;
        // Checked apart from equality, so that a value which comes back with the same number but
        // as another type, such as a Currency turned into a double, fails here.
        EXPECT_EQ(back.Subtype(), c.Value.Subtype()) << c.Bytes;
        // Values are stored back to back, so a reader that took one byte too few or too many would
        // misread whatever follows.
        EXPECT_EQ(r.Remaining(), 0);
    }
    TValueWriter w;
    // An array has no constant form, and the writer must refuse it instead of leaving out a value
    // the reader would expect.
    EXPECT_THROW(w.WriteConstant(TScriptValue(TScriptArray{})), EImageError);
    const QString longText(300, u'x');
    w.WriteString(longText);
    // A length of 300 does not fit the single length byte of tag 06, so the string gets tag 0c and
    // a four-byte length: 300 = 0x012C, stored as 2c 01 00 00.
    EXPECT_EQ(w.Data().left(5), Hex("0c 2c 01 00 00"));
    TValueReader r(w.Data());
    EXPECT_EQ(r.ReadString(), longText);

    // Every NaN is written as the one quiet NaN that is read back, so a value read and
    // written again keeps its bytes (a NaN with a payload did not, found by fuzzing forms).
    double payload = 0;
    const uint64_t bits = 0xFFFFFFFFFEF6F6FFull;
    // Copies the bits unchanged; a numeric conversion would not produce this NaN.
    std::memcpy(&payload, &bits, sizeof payload);
    for (const double nan : {payload, std::nan("")}) {
        TValueWriter first;
        first.WriteConstant(TScriptValue(nan));
        TValueReader back(first.Data());
        TValueWriter again;
        again.WriteConstant(back.ReadConstant());
        EXPECT_EQ(again.Data(), first.Data());
        // Skips the tag byte and compares the ten-byte value. The payload is dropped but the sign
        // survives: the first NaN has its top bit set and ends in ff ff, the second ends in ff 7f.
        EXPECT_EQ(first.Data().mid(1),
                  Hex(std::signbit(nan) ? "00 00 00 00 00 00 00 c0 ff ff" : "00 00 00 00 00 00 00 c0 ff 7f"));
    }
}

TEST(DCProgramImage, SmallImageGoldenBytesAndListing) {
    TDelphiProgramImage image;
    image.Constants = {TScriptValue(int32_t{5})};
    image.Names = {u"X"_qs};
    image.Code = {{0, 0, bcReturn, 0, 0}};
    // Read in order: one constant (5), one name (X), one instruction, then global count 0 and
    // entry 0. Each count is itself an encoded integer, hence the 02 before it. The instruction is
    // five plain 32-bit little-endian numbers without tags: operand A, operand B, the opcode (0x1e
    // for bcReturn) and the two position fields.
    EXPECT_EQ(image.Save(), Hex("02 01 02 05 02 01 06 01 58 02 01"
                                "00000000 00000000 1e000000 00000000 00000000"
                                "02 00 02 00"));

    const TDelphiProgramImage loop = LoopImage();
    // The included text is a raw string literal that becomes this initializer, which is why the
    // semicolon stands on a line after the include.
    const char* const golden =
#include "LoopListing.inc"
        ;
    const QString expected = QString::fromUtf8(golden).mid(1); // the text starts on the line after R"LST(
    EXPECT_EQ(ImageListing(loop).toStdString(), expected.toStdString());
}

TEST(DCProgramImage, RoundTripKeepsEverything) {
    const TDelphiProgramImage image = LoopImage();
    QByteArray bytes = image.Save();
    // Load has to stop at the end of the image and report how far it read, because an image can be
    // followed by other data. The eight added bytes must not be counted in used.
    bytes += "trailing";
    qsizetype used = 0;
    const TDelphiProgramImage back = TDelphiProgramImage::Load(bytes, &used);
    EXPECT_EQ(used, bytes.size() - 8);
    EXPECT_EQ(back.Code, image.Code);
    EXPECT_EQ(back.Names, image.Names);
    EXPECT_EQ(back.GlobalCount, 3);
    EXPECT_EQ(back.InitEntry, 16);
    ASSERT_EQ(back.Constants.size(), image.Constants.size());
    for (size_t i = 0; i < image.Constants.size(); ++i)
        EXPECT_TRUE(back.Constants[i] == image.Constants[i]) << i;
    EXPECT_EQ(ImageListing(back), ImageListing(image));
}

TEST(DCProgramImage, DamagedImagesAreRefused) {
    struct TCase {
        const char* What;
        std::function<void(TDelphiProgramImage&)> Damage;
        const char* Message;
    };
    // Each entry changes one field of the sample and names the text the refusal must contain.
    // Record 10 is the operand record of the call at 9, so its Opcode field is a name index and
    // its OperandA an argument offset, while OperandB of record 9 is the argument count. The
    // limits follow from the sample: 17 records make 17 the first bad jump target, five constants
    // make 5 the first bad constant index, and three globals make number 3 the first bad one.
    const TCase cases[] = {
        {"unknown opcode", [](TDelphiProgramImage& i) { i.Code[0].Opcode = 70; }, "unknown opcode 70"},
        {"negative opcode", [](TDelphiProgramImage& i) { i.Code[0].Opcode = -3; }, "unknown opcode -3"},
        {"foreign function", [](TDelphiProgramImage& i) { i.Code[0].Opcode = bcCallRegistered; },
         "another process"},
        {"jump into extension", [](TDelphiProgramImage& i) { i.Code[4].OperandA = 10; }, "jump target 10"},
        {"jump past end", [](TDelphiProgramImage& i) { i.Code[7].OperandA = 17; }, "jump target 17"},
        {"try handler", [](TDelphiProgramImage& i) { i.Code[8].OperandA = -1; }, "jump target -1"},
        {"constant index", [](TDelphiProgramImage& i) { i.Code[14].OperandB = 5; }, "constant index 5"},
        {"constant form index", [](TDelphiProgramImage& i) { i.Code[15].OperandB = -1; },
         "constant index -1"},
        {"name index", [](TDelphiProgramImage& i) { i.Code[10].Opcode = 1; }, "name index 1"},
        {"global number", [](TDelphiProgramImage& i) { i.Code[12].OperandA = cGlobalBase + 3; },
         "global 3 of 3"},
        {"argument offset", [](TDelphiProgramImage& i) { i.Code[10].OperandA = cGlobalBase; },
         "is no stack slot"},
        {"extension past end", [](TDelphiProgramImage& i) { i.Code[9].OperandB = 40; }, "past the end"},
        {"negative count", [](TDelphiProgramImage& i) { i.Code[9].OperandB = -2; }, "negative count"},
        {"init entry", [](TDelphiProgramImage& i) { i.InitEntry = 10; }, "initialization entry 10"},
        {"array dimensions",
         [](TDelphiProgramImage& i) {
             i.Code[16] = {cGlobalBase, 65, bcNewArray, 0, 0};
         },
         "65 array"},
    };
    for (const TCase& c : cases) {
        TDelphiProgramImage image = LoopImage();
        c.Damage(image);
        try {
            image.Validate();
            ADD_FAILURE() << c.What << ": accepted";
        } catch (const EImageError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message))) << c.What << ": " << e.what();
        }
        // Save must refuse the same damage, so that an image which could not be loaded again is
        // never written.
        EXPECT_THROW(image.Save(), EImageError) << c.What;
    }
}

TEST(DCProgramImage, DamagedStreamsAreRefused) {
    const QByteArray good = LoopImage().Save();
    // Every truncation is refused, never read past its end.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_THROW(TDelphiProgramImage::Load(good.left(n)), EImageError) << n;
    // A crafted instruction count larger than the bytes is refused before any allocation.
    EXPECT_THROW(TDelphiProgramImage::Load(Hex("02 00 02 00 04 ff ff ff 7f")), EImageError);
    // An unknown value tag, and an opcode patched in the raw bytes.
    EXPECT_THROW(TDelphiProgramImage::Load(Hex("02 01 07")), EImageError);
    QByteArray patched = good;
    const qsizetype firstRecord = good.indexOf(Hex("00000000 ffffffff 1f000000"));
    // Without a match indexOf returns -1, and the patch below would change byte 7, which belongs
    // to something else.
    ASSERT_GT(firstRecord, 0);
    // Operands A and B take four bytes each, so offset 8 is the low byte of the opcode; it changes
    // from 31 to 76, which is no known opcode.
    patched[firstRecord + 8] = 76;
    EXPECT_THROW(TDelphiProgramImage::Load(patched), EImageError);
}

namespace {

TSavedCode LoopSavedCode() {
    TSavedCode code;
    code.Image = LoopImage();
    code.SlotCounter = 3;
    code.UserLabels = {{u"Again"_qs, 0, ikVariable, {}}};
    code.Idents = {{u"I"_qs, cGlobalBase, ikVariable, {}},
                   {u"Show"_qs, 8, ikProcedure, {{u"Text"_qs, pmConst}, {u"Count"_qs, pmVar}}},
                   {u"S"_qs, cGlobalBase + 1, ikVariable, {}}};
    // Constants and instructions are held here as well as in the image; both are copied from it so
    // that the two agree.
    code.Constants = code.Image.Constants;
    code.Labels = {{true, true, 3}, {true, false, 0}};
    code.Instructions = code.Image.Code;
    return code;
}

} // namespace

TEST(DCSavedCode, RoundTripAndHeader) {
    const TSavedCode code = LoopSavedCode();
    const QByteArray bytes = code.Save();
    // Three encoded integers: -1, the version 3 and the slot counter 3.
    EXPECT_EQ(bytes.left(6), Hex("02 ff 02 03 02 03"));
    // The user-label table: count, names with CR LF, then slot, kind, parameter count, names.
    EXPECT_EQ(bytes.mid(6, 17), Hex("02 01 06 07 41 67 61 69 6e 0d 0a 02 00 02 00 02 00"));
    const TSavedCode back = TSavedCode::Load(bytes);
    EXPECT_EQ(back.Version, 3);
    EXPECT_EQ(back.SlotCounter, 3);
    EXPECT_EQ(back.UserLabels, code.UserLabels);
    EXPECT_EQ(back.Idents, code.Idents);
    EXPECT_EQ(back.Labels, code.Labels);
    EXPECT_EQ(back.Instructions, code.Instructions);
    EXPECT_EQ(back.Image.Code, code.Image.Code);
    // Saving again also covers what is not compared above, such as the constants and the names of
    // the image.
    EXPECT_EQ(back.Save(), bytes);
}

TEST(DCSavedCode, DamagedSavedCodeIsRefused) {
    const QByteArray good = LoopSavedCode().Save();
    for (qsizetype n = 0; n < good.size(); n += 7)
        EXPECT_THROW(TSavedCode::Load(good.left(n)), EImageError) << n;
    TSavedCode code = LoopSavedCode();
    // Show is a procedure, and 99 lies beyond the 17 instructions of the sample.
    code.Idents[1].Slot = 99;
    EXPECT_THROW(TSavedCode::Load(code.Save()), EImageError);
    code = LoopSavedCode();
    // The sample has only two labels, so slot 5 refers to none of them.
    code.UserLabels[0].Slot = 5;
    EXPECT_THROW(TSavedCode::Load(code.Save()), EImageError);
    QByteArray version = good;
    // Byte 3 is the value byte of the second header integer, the version, which becomes 4.
    version[3] = 4;
    EXPECT_THROW(TSavedCode::Load(version), EImageError);
    QByteArray grown = good;
    grown += "x"; // bytes after the image are no part of it: the length says so
    EXPECT_NO_THROW(TSavedCode::Load(grown));
}

// Counts from a stream are checked before they size anything: a global count the
// executor would allocate, and extension-operand counts near the 32-bit limit.
TEST(DCProgramImage, CraftedCountsAreRefused) {
    // 13 bytes: no constants, names or code, then 0x7FDFFFFF globals.
    try {
        // The tag 04 introduces the four-byte global count; ff ff df 7f read little-endian is
        // 0x7FDFFFFF = 2145386495, the number expected in the message. The last two bytes are the
        // entry, 0.
        TDelphiProgramImage::Load(Hex("02 00 02 00 02 00 04 ff ff df 7f 02 00"));
        ADD_FAILURE() << "accepted";
    } catch (const EImageError& e) {
        EXPECT_TRUE(e.Message().contains(u"global count 2145386495"_qs)) << e.what();
    }
    // The same count set in memory, without a stream, must be refused by Validate itself.
    TDelphiProgramImage many = LoopImage();
    many.GlobalCount = 0x7FDFFFFF;
    EXPECT_THROW(many.Validate(), EImageError);

    struct TCase {
        const char* What;
        TInstruction Record;
    };
    // The count is in operand B for the calls and the member put, but in operand A for the indexed
    // forms. Added to record index 9 in 32-bit arithmetic, 0x7FFFFFFF would overflow instead of
    // giving a position past the end, so the range check has to hold without that sum.
    const TCase cases[] = {
        {"call by name", {0, 0x7FFFFFFF, bcCallByName, 1, 1}},
        {"member put", {0, 0x7FFFFFFF, bcPutMember, 1, 1}},
        {"external call", {cGlobalBase, 0x7FFFFFFF, bcCallExternal, 1, 1}},
        {"indexed read", {0x7FFFFFFF, cGlobalBase, bcIndexN, 1, 1}},
        {"indexed write", {0x7FFFFFFF, cGlobalBase, bcIndexPutN, 1, 1}},
    };
    for (const TCase& c : cases) {
        TDelphiProgramImage image = LoopImage();
        image.Code[9] = c.Record;
        try {
            image.Validate();
            ADD_FAILURE() << c.What << ": accepted";
        } catch (const EImageError& e) {
            EXPECT_TRUE(e.Message().contains(u"past the end"_qs)) << c.What << ": " << e.what();
        }
    }
}
