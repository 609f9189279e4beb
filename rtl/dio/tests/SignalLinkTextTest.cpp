/*
 * Checks the form text of a link manager in both directions: what the writer puts out, what the
 * reader builds from it, and which texts the reader refuses. One sample text serves as the
 * writer's exact result and as the reader's input, and the manager read from it must write the
 * same text again. The fixture offers one instrument with an 8-bit signal, so a stored output
 * value can be followed down to the signal itself. Reading creates the components under the form
 * passed in and also sets the global polling settings.
 */
#include <gtest/gtest.h>

#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/dio/RT_SignalLinkText.h"
#include "rtl/dio/tests/DIOTestFakes.h"

namespace {

using namespace dio_testing;

// Only U1:LEDS exists here. The other signals named in the texts, such as those of U2 and U3,
// resolve to nothing, which must hinder neither writing nor reading.
class SignalLinkText : public ::testing::Test {
protected:
    SignalLinkText() {
        TFakePort* port = Scope.Workbench->AddPort(true);
        TFakeInstrument* u1 = Scope.Workbench->AddInstrument(port, u"U1"_qs, 1);
        Leds = u1->AddSignal(u"LEDS[7..0]"_qs, 8, 0);
    }

    TDIOScope Scope;
    TFakeSignal* Leds = nullptr;
};

// Compared character for character, so order, indentation and the final line break all count. A
// quote inside a string is doubled, and a character outside ASCII is written as its code between
// string pieces: #201 is U+00C9. Keys, whose Tag was never set, has no Tag line.
const QString cFormText = uR"(object Links: TSignalLinkManager
  Tag = 7
  AutoPolling = False
  PollingInterval = 100
  OnPoll = LinksPoll
  object Keys: TInputIOSignalLink
    CompoundSignalName = 'U2:KEYS[3..0],"U2:it''s"'
    OnChange = KeysChange
  end
  object U1_LEDS_7_0: TOutputIOSignalLink
    Tag = -1
    CompoundSignalName = 'U1:LEDS[7..0],U3:D'#201'L[0]'
    Value = 300
  end
end
)"_qs;

TEST_F(SignalLinkText, WritesAndReadsBackTheLinks) {
    QObject form;
    auto* manager = new TSignalLinkManager(&form);
    manager->setObjectName(u"Links"_qs);
    manager->Tag = 7;
    manager->SetAutoPolling(false);
    manager->SetPollingInterval(100);
    manager->OnPollName = u"LinksPoll"_qs;
    auto* keys = new TInputIOSignalLink(&form);
    keys->setObjectName(u"Keys"_qs);
    keys->SetManager(manager);
    keys->SetCompoundSignalName(u"U2:KEYS[3..0],\"U2:it's\""_qs);
    keys->OnChangeName = u"KeysChange"_qs;
    auto* leds = new TOutputIOSignalLink(&form);
    leds->SetManager(manager);
    leds->Tag = -1;
    leds->SetCompoundSignalName(u"U1:LEDS[7..0],U3:D\u00C9L[0]"_qs);
    // Must follow the structure, since the name is made from it: the first chunk U1:LEDS[7..0]
    // gives U1_LEDS_7_0, and the second chunk adds nothing.
    leds->AutoName();
    leds->SetValue(300);
    // A link of another form that this manager also runs is not stored here.
    QObject otherForm;
    (new TInputIOSignalLink(&otherForm))->SetManager(manager);

    EXPECT_EQ(WriteSignalLinkManagerText(*manager), cFormText);

    // The signal and the polling flag are moved away from the stored state, so the checks below
    // can only be met by what reading does.
    Leds->Value = 0;
    manager->SetAutoPolling(true);
    QObject loaded;
    TSignalLinkManager* back = ReadSignalLinkManagerText(cFormText, &loaded);
    EXPECT_EQ(back->parent(), &loaded);
    EXPECT_FALSE(back->GetAutoPolling()); // reading sets the global timer
    EXPECT_EQ(back->GetPollingInterval(), 100u);
    EXPECT_EQ(back->OnPollName, u"LinksPoll"_qs);
    ASSERT_EQ(back->SignalLinkCount(), 2);
    auto* keysBack = qobject_cast<TInputIOSignalLink*>(back->SignalLinks(0));
    auto* ledsBack = qobject_cast<TOutputIOSignalLink*>(back->SignalLinks(1));
    ASSERT_TRUE(keysBack && ledsBack);
    EXPECT_EQ(keysBack->GetCompoundSignalName(), keys->GetCompoundSignalName());
    EXPECT_EQ(keysBack->OnChangeName, u"KeysChange"_qs);
    EXPECT_EQ(ledsBack->objectName(), u"U1_LEDS_7_0"_qs);
    EXPECT_EQ(ledsBack->parent(), &loaded);
    EXPECT_EQ(ledsBack->GetCompoundSignalName(), leds->GetCompoundSignalName());
    EXPECT_EQ(ledsBack->GetValue(), 300u);
    EXPECT_EQ(ledsBack->Tag, -1);
    EXPECT_EQ(Leds->Value, 0x96u); // 300 = 0x12C: bits 8..1 to LEDS, bit 0 to the unknown U3
    EXPECT_EQ(WriteSignalLinkManagerText(*back), cFormText);
}

// Covers "inherited" in place of "object", an older class name for the manager and InitValue in
// place of Value. The string pieces are joined across the "+", and #44 is the comma between the
// two chunks.
TEST_F(SignalLinkText, ReadsOlderFormsAndSplitStrings) {
    QObject form;
    TSignalLinkManager* manager = ReadSignalLinkManagerText(uR"(
        inherited SignalLinkManager1: TSignalInstrumentManagerWrapper
          object Out: TOutputIOSignalLink
            CompoundSignalName = 'U1:LE' +
              'DS[3..0]'#44'U1:LEDS[7]'
            InitValue = -1
          end
        end)"_qs,
                                                            &form);
    ASSERT_EQ(manager->SignalLinkCount(), 1);
    EXPECT_EQ(manager->SignalLinks(0)->GetCompoundSignalName(), u"U1:LEDS[3..0],U1:LEDS[7]"_qs);
    // The -1 is taken as 32 bits of ones and kept whole, although the structure is only 4 + 1 = 5
    // bits wide.
    EXPECT_EQ(manager->SignalLinks(0)->GetValue(), 0xFFFFFFFFu);
    // The five ones land on bits 3..0 and on bit 7: 0x0F + 0x80 = 0x8F. Bits 6..4 belong to no
    // chunk and stay 0.
    EXPECT_EQ(Leds->Value, 0x8Fu);
}

TEST_F(SignalLinkText, RefusesTextThatDoesNotReadBack) {
    struct TCase {
        const char16_t* Text;
        const char* Message;
    };
    // Messages leave out the prefix they share. Lines count from 1, and a missing "end" is
    // reported at the last line. The Value case is 2 to the power of 32, one more than fits.
    const TCase cases[] = {
        {u"", "line 1: the text holds no object"},
        {u"object M: TForm\nend", "line 1: \"TForm\" is not a signal link manager"},
        {u"object M: TSignalLinkManager\n  object L: TButton\n  end\nend",
         "line 2: \"TButton\" is not a signal link"},
        {u"object M: TSignalLinkManager\n  Colour = 3\nend",
         "line 2: TSignalLinkManager has no property Colour"},
        {u"object M: TSignalLinkManager\n  AutoPolling = 1\nend",
         "line 2: AutoPolling must be True or False"},
        {u"object M: TSignalLinkManager\n  object L: TOutputIOSignalLink\n    Value = 4294967296\n  end\nend",
         "line 3: Value must be a whole number from 0 to 4294967295"},
        {u"object M: TSignalLinkManager\n  object L: TInputIOSignalLink\n    Value = 1\n  end\nend",
         "line 3: TInputIOSignalLink has no property Value"},
        {u"object M: TSignalLinkManager\n  object L: TInputIOSignalLink\n    CompoundSignalName = "
         u"'U1:A[31..0],U1:B[0]'\n"
         u"  end\nend",
         "line 3: Signal link \"U1:A[31..0],U1:B[0]\" is 33 bits wide or more; a link carries at most 32 "
         "bits"},
        {u"object M: TSignalLinkManager\n  object L: TInputIOSignalLink\n    CompoundSignalName = 'U1\n  "
         u"end\nend",
         "line 3: a string is not closed"},
        {u"object M: TSignalLinkManager\n  object L: TInputIOSignalLink\n  end\n  object L: "
         u"TInputIOSignalLink\n"
         u"  end\nend",
         "line 4: a component named L already exists"},
        {u"object M: TSignalLinkManager\n  object L: TInputIOSignalLink\n  end",
         "line 3: \"end\" is missing"},
        {u"object M: TSignalLinkManager\nend\nend", "line 3: text follows the end of the manager"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        // A fresh form for each case, declared outside the try block so that its children can
        // still be checked after the exception.
        QObject form;
        try {
            ReadSignalLinkManagerText(QString::fromUtf16(c.Text), &form);
            ADD_FAILURE() << "no error";
        } catch (const ESignalLinkTextError& e) {
            // The refusal of a 33-bit structure must arrive as this type as well, with its line
            // number in front.
            EXPECT_EQ(e.Message(), u"Signal link text, "_qs + QString::fromUtf8(c.Message));
        }
        // Several cases fail late, such as the second L, when components have already been read;
        // those must be gone again too.
        EXPECT_TRUE(form.children().isEmpty()); // nothing stays created
    }
    // The global manager is not left held by a manager that was never kept.
    EXPECT_FALSE(SignalInstrumentManager());
}

} // namespace
