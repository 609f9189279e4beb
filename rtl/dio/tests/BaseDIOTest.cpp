/*
 * Checks the text and bit helpers behind signals: splitting names and ranges, escaping names,
 * storing a signal as parameter entries, and finding a component on a sheet. Most tests run tables
 * through one function, with the edge cases beside the plain ones. A signal travels from nested
 * parameter text through DecodeSignalParameterText to ImportFrom_ParamString, which undoes the
 * name escapes last. TCore, TComponent and TSheet stand in for the design objects, so no running
 * workspace is needed.
 */
#include <gtest/gtest.h>

#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"

namespace {

// One text and what it must give. Name, High and Low are checked even when Result is false,
// because a failed parse still fills them in.
struct TRangeCase {
    const char* Text;
    const char* Name;
    int32_t High;
    int32_t Low;
    bool Result;
};

// A single index serves as both bounds, so SW[3] gives 3 and 3. Of the unfinished texts, "X[5"
// yields no bound, while "X[5.." keeps the 5 that stands before the dots; both return false.
TEST(BaseDIO, ParseSignalNameAndRange) {
    const TRangeCase cases[] = {
        {"LEDS[7..0]", "LEDS", 7, 0, true},
        {"SW[3]", "SW", 3, 3, true},
        {"CLK", "CLK", 0, 0, false},
        {"A[ 7 .. 0 ]", "A", 7, 0, true},
        {"A[0..7]", "A", 0, 7, true}, // never reordered
        {"X[5", "X", 0, 0, false},    // no closing bracket
        {"X[5..", "X", 5, 0, false},
        {"X]3[", "X]3", 0, 0, false}, // "]" before "["
        {"X[5]tail", "X", 5, 5, true},
        {"X[$F..0x2]", "X", 15, 2, true},
        {"X[-1]", "X", -1, -1, true},
        {"X[]", "X", 0, 0, false},
        {"X[a..0]", "X", 0, 0, false}, // a bound that is not an integer reads 0
        {"X[7..b]", "X", 7, 0, false},
        {" B [1]", " B ", 1, 1, true}, // the name is not trimmed
        {"[4]", "", 4, 4, true},
    };
    for (const TRangeCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Starting values that no row expects, so an output left unwritten shows up as a failure.
        QString name = u"old"_qs;
        int32_t high = 99;
        int32_t low = 99;
        EXPECT_EQ(ParseSignalNameAndRange(QString::fromUtf8(c.Text), name, high, low), c.Result);
        EXPECT_EQ(name, QString::fromUtf8(c.Name));
        EXPECT_EQ(high, c.High);
        EXPECT_EQ(low, c.Low);
    }
}

// The characters [ ] = | carry the structure of parameter text, so inside a signal name they
// become {1} to {4}.
TEST(BaseDIO, EscapingAndNestedParameterText) {
    struct TCase {
        const char* Name;
        const char* Encoded;
    };
    const TCase names[] = {
        {"DATA[7..0]", "DATA{1}7..0{2}"},
        {"A=B|C", "A{3}B{4}C"},
        {"plain", "plain"},
    };
    for (const TCase& c : names) {
        // Checked in both directions, so a name comes back unchanged after being stored.
        EXPECT_EQ(EncodeSignalName(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Encoded));
        EXPECT_EQ(DecodeSignalName(QString::fromUtf8(c.Encoded)), QString::fromUtf8(c.Name));
    }

    // TCase is used again with other meanings: Name holds the nested text and Encoded the decoded
    // text expected from it. "[" becomes "=", "]{}" becomes "|" and the last "]" goes, while {1}
    // and {2} stay for the name decoder.
    const TCase nested[] = {
        {"ID[3]{}Input0Name[KEYS{1}3..0{2}]{}Input0Width[4]", "ID=3|Input0Name=KEYS{1}3..0{2}|Input0Width=4"},
        {"nothing to decode", "nothing to decode"},
        {"", ""},
    };
    for (const TCase& c : nested)
        EXPECT_EQ(DecodeSignalParameterText(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Encoded));

    // The decoded text reads back the escaped signal name whole.
    TBaseDIOSignal signal(u"x"_qs, 1, 0, true);
    // The order matters: were {1} and {2} turned into brackets first, those of KEYS[3..0] would be
    // taken for the ones that enclose a value.
    signal.ImportFrom_ParamString(
        0, DecodeSignalParameterText(u"ID[3]{}Input0Name[KEYS{1}3..0{2}]{}Input0Width[4]"_qs));
    EXPECT_EQ(signal.Name, u"KEYS[3..0]"_qs);
    EXPECT_EQ(signal.Width, 4);
}

TEST(BaseDIO, BitsAndDigits) {
    // A high bit below the low bit gives an empty mask whatever the flag.
    EXPECT_EQ(MakeBitMask(3, 5, false), 0u);
    EXPECT_EQ(MakeBitMask(3, 5, true), 0u);
    EXPECT_EQ(MakeBitMask(31, 0, false), 4294967295u);
    EXPECT_EQ(MakeBitMask(31, 0, true), 4294967295u);
    EXPECT_EQ(MakeBitMask(7, 4, true), 0xF0u);
    EXPECT_EQ(MakeBitMask(31, 31, true), 0x80000000u);
    // A high bit beyond 31 is cut to the word, giving all ones.
    EXPECT_EQ(MakeBitMask(40, 0, false), 4294967295u);
    // Bits 7 to 4 of 0xA5 are moved down to bit 0: 0xA, which is 10.
    EXPECT_EQ(ExtractBits(0xA5, 7, 4), 10u);
    EXPECT_EQ(ExtractBits(0xFFFFFFFF, 31, 31), 1u);
    EXPECT_EQ(ExtractBits(0xFFFFFFFF, 40, 32), 0u); // no shift by 32 or more

    // Digits count from the right starting at 0; index 5 lies beyond the four digits of 0x1234 and
    // reads 0.
    EXPECT_EQ(GetDigit(0x1234, 16, 5), 0);
    EXPECT_EQ(GetDigit(0x1234, 16, 1), 3);
    EXPECT_EQ(GetDigit(4294967295u, 10, 9), 4);
    EXPECT_EQ(GetDigit(7, 0, 0), 0); // no division by zero
    EXPECT_EQ(ReplaceDigit(199, 10, 1, 0), 109u);
    EXPECT_EQ(ReplaceDigit(0x12345678, 16, 7, 0xA), 0xA2345678u); // Base^(Index+1) is 2^32
    // Index 9 is the top decimal digit of a 32-bit value; replacing the 4 by 3 needs 10^10, which
    // no longer fits 32 bits.
    EXPECT_EQ(ReplaceDigit(4294967295u, 10, 9, 3), 3294967295u);
    // A base of 1 has no digits to replace, so the value comes back unchanged.
    EXPECT_EQ(ReplaceDigit(55, 1, 0, 3), 55u);
}

TEST(BaseDIO, SignalStoredAsParameterEntries) {
    // The name needs escaping, and the value lies above the signed 32-bit range, so it would come
    // out negative if written as a signed number.
    TBaseDIOSignal output(u"A=B|C"_qs, 3, 4000000000u, false);
    QString text = u"ID=3"_qs;
    output.ExportTo_ParamString(0, text);
    EXPECT_EQ(text, u"ID=3|Output0Name=A{3}B{4}C|Output0Width=3|Output0InitValue=4000000000"_qs);

    // Differs from the exported signal in name, width and value, so Equals holds only if all three
    // are read back.
    TBaseDIOSignal back(u""_qs, 0, 0, false);
    back.ImportFrom_ParamString(0, text);
    EXPECT_TRUE(back.Equals(output));

    // An input reads the Input keys only; missing or bad values keep the old fields.
    TBaseDIOSignal input(u"keep"_qs, 8, 7, true);
    // The text still carries the Output entries, which an input must pass over. "wide" is no
    // number and leaves the width at 8.
    input.ImportFrom_ParamString(0, text + u"|Input0Width=wide|Input0InitValue=-1"_qs);
    EXPECT_EQ(input.Name, u"keep"_qs);
    EXPECT_EQ(input.Width, 8);
    EXPECT_EQ(input.InternalValue, 4294967295u); // low 32 bits of -1
    // Only the low 32 bits are kept, so 0x100000002 reads 2; the name and width have no entry
    // here.
    input.ImportFrom_ParamString(0, u"Input0InitValue=0x100000002"_qs);
    EXPECT_EQ(input.InternalValue, 2u);

    // Exporting again replaces the entries in place.
    output.Width = 5;
    output.ExportTo_ParamString(0, text);
    EXPECT_EQ(text, u"ID=3|Output0Name=A{3}B{4}C|Output0Width=5|Output0InitValue=4000000000"_qs);
}

TEST(BaseDIO, EqualsCloneAndValue) {
    class TCountingSignal : public TBaseDIOSignal {
    public:
        using TBaseDIOSignal::TBaseDIOSignal;
        // Clone builds its copy through this virtual call; without the override the copy would be
        // a plain TBaseDIOSignal and lose the limit in SetValue.
        std::unique_ptr<TBaseDIOSignal> Create(const QString& AName, int32_t AWidth,
                                               TSignalValueType AInitValue, bool AIsInput) const override {
            return std::make_unique<TCountingSignal>(AName, AWidth, AInitValue, AIsInput);
        }
        // Refuses values above 15 before the base class stores anything, so a failed write leaves
        // the old value.
        HRESULT SetValue(TSignalValueType AValue) override {
            if (AValue > 15) return E_FAIL;
            return TBaseDIOSignal::SetValue(AValue);
        }
    };
    TCountingSignal signal(u"Led"_qs, 4, 9, false);
    const std::unique_ptr<TBaseDIOSignal> copy = signal.Clone();
    EXPECT_NE(dynamic_cast<TCountingSignal*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->Equals(signal));
    // Names are compared with case, and the next line shows that the direction counts too.
    EXPECT_FALSE(TBaseDIOSignal(u"LED"_qs, 4, 9, false).Equals(signal));
    EXPECT_FALSE(TBaseDIOSignal(u"Led"_qs, 4, 9, true).Equals(signal));
    EXPECT_EQ(GetKindName(true), u"Input"_qs);

    EXPECT_EQ(signal.Value(), 9u);
    signal.SetValueProperty(3);
    EXPECT_EQ(signal.InternalValue, 3u);
    // The property setter turns the failing HRESULT of SetValue into an exception; the 3 written
    // before must survive it.
    EXPECT_THROW(signal.SetValueProperty(16), ESafecallException);
    EXPECT_EQ(signal.InternalValue, 3u);
}

// A core whose parameter text the test sets; its empty document path leads to no sheet.
class TCore : public TInterfacedObject<IKorvoCoreStub> {
public:
    QString Parameters;
    QString Export_ToParameterString() override { return Parameters; }
    QString GetComponentDocumentPath() override { return QString(); }
    QString GetComponentDesignator() override { return u"U1"_qs; }
};

TEST(BaseDIO, SignalParameterTextOfACore) {
    auto* core = new TCore;
    // The interface pointer keeps the object alive; `core` is only a plain view for changing
    // Parameters and must not be used after `held` is gone.
    const InterfacePtr<IKorvoCore> held(core);
    core->Parameters = u"LibRef=DIGITAL_IO|ConfigurationParameters=ID[3]{}Output0Name[LEDS{1}7..0{2}]"_qs;
    EXPECT_EQ(GetSignalParameterText(held), u"ID=3|Output0Name=LEDS{1}7..0{2}"_qs);
    // Without the parameter and without a sheet there is nothing to read.
    core->Parameters = u"LibRef=DIGITAL_IO"_qs;
    EXPECT_EQ(GetSignalParameterText(held), QString());
    EXPECT_EQ(GetSignalParameterText(nullptr), QString());
}

class TComponent : public TSchDIOComponent {
public:
    TComponent(const char* ADesignator, bool AMasked, const char* AParameter)
        : FDesignator(QString::fromUtf8(ADesignator))
        , FMasked(AMasked)
        , FParameter(QString::fromUtf8(AParameter)) {}
    QString DesignatorText() override { return FDesignator; }
    bool CompilationMasked() override { return FMasked; }
    // Answers a single parameter name, in any case. An empty text counts as a missing parameter
    // and leaves AText untouched.
    bool FindParameterText(const QString& AName, QString& AText) override {
        if (AName.compare(u"ConfigurationParameters"_qs, Qt::CaseInsensitive) != 0 || FParameter.isEmpty())
            return false;
        AText = FParameter;
        return true;
    }

private:
    QString FDesignator;
    bool FMasked;
    QString FParameter;
};

class TSheet : public TSchDIOSheet {
public:
    std::vector<TComponent> Components;
    // Iterators currently alive: raised in the constructor of TIterator and lowered in its
    // destructor.
    int OpenIterators = 0;

    std::unique_ptr<TSchDIOComponentIterator> CreateComponentIterator() override {
        class TIterator : public TSchDIOComponentIterator {
        public:
            explicit TIterator(TSheet& ASheet)
                : FSheet(ASheet) {
                ++FSheet.OpenIterators;
            }
            ~TIterator() override { --FSheet.OpenIterators; }
            // Hands out pointers into Components, so the vector must not change while an iterator
            // or a found component is in use. Past the end it keeps returning null.
            TSchDIOComponent* Next() override {
                return FIndex < FSheet.Components.size() ? &FSheet.Components[FIndex++] : nullptr;
            }

        private:
            TSheet& FSheet;
            size_t FIndex = 0;
        };
        return std::make_unique<TIterator>(*this);
    }
};

TEST(BaseDIO, ComponentByDesignatorSkipsMaskedComponents) {
    TSheet sheet;
    sheet.Components = {{"U2", false, ""}, {"u1", true, "A[1]"}, {"U1", false, "B[2]"}};
    TSchDIOComponent* found = FindSchComponentByDesignator(&sheet, u"U1"_qs);
    // Compares addresses: the masked u1 comes earlier in the list and must not be the one
    // returned.
    ASSERT_EQ(found, &sheet.Components[2]);
    EXPECT_EQ(FindSchComponentByDesignator(&sheet, u"U9"_qs), nullptr);
    EXPECT_EQ(FindSchComponentByDesignator(nullptr, u"U1"_qs), nullptr);
    // Zero after both a hit, which stops early, and a miss, which runs to the end, so the search
    // releases its iterator either way.
    EXPECT_EQ(sheet.OpenIterators, 0);
}

} // namespace
