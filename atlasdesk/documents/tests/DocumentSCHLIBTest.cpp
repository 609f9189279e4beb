// The schematic library read from the library the fake schematic editor holds open (JSON
// descriptions opened by the fake server): a part per component named by its library
// reference, with its aliases, parameters, models and the pins of every part and display
// mode; a document the editor holds no library for is a box and an empty document.
#include <gtest/gtest.h>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentSCHLIB.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "testing/NetListText.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeSchEditor.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace schlib_testing {

// Two parts of two display modes, aliases, a model; a graphic without pins; a plain one.
constexpr char cLibrary[] = R"({"library": [
  {"library": "LM358", "parts": 2, "displayMode": 0, "comment": "Dual op-amp",
   "description": "Dual operational amplifier", "componentKind": 0,
   "aliases": ["LM2904", "LM158"], "parameters": {"Manufacturer": "Acme"},
   "models": [{"name": "SOIC8", "type": "PCBLIB"}],
   "pins": [
     {"designator": "1", "name": "OUTA", "at": [300, 100], "electrical": 2, "part": 1, "mode": 0},
     {"designator": "2", "name": "-INA", "at": [0, 100], "electrical": 0, "part": 1, "mode": 0},
     {"designator": "7", "name": "OUTB", "at": [300, 100], "electrical": 2, "part": 2, "mode": 0},
     {"designator": "4", "name": "GND", "at": [100, 0], "electrical": 7, "part": 0, "mode": 0,
      "hidden": true, "hiddenNet": "GND"},
     {"designator": "1", "name": "OUTA", "at": [400, 100], "electrical": 2, "part": 1, "mode": 1}]},
  {"library": "LOGO", "comment": "", "componentKind": 3},
  {"library": "R", "comment": "=Value", "parameters": {"Value": "10k"},
   "pins": [{"designator": "1", "at": [0, 0]}, {"designator": "2", "at": [100, 0]}]}
]})";

using testing_support::PartNamed;

QString ValueOf(TConnective& Object, const char* Name) {
    TParameter* parameter = Object.FindParameter(QLatin1String(Name));
    return parameter ? parameter->Value : QStringLiteral("<none>");
}

// "1 OUTA" per pin of the list, in its order.
QStringList PinTexts(const TConnectiveList* List) {
    QStringList texts;
    // The list is tested before its count is asked, so a null list gives no texts and fails the
    // comparison instead of crashing the test.
    for (int32_t i = 0; List && i < List->GetCount(); ++i) {
        auto* pin = static_cast<TNetItem*>(List->GetItem(i));
        // Trimming drops the blank left over when a pin has no name: the pins of R give "1" and
        // "2", not "1 " and "2 ".
        texts << (pin->Id + u' ' + pin->PinName).trimmed();
    }
    return texts;
}

// Sets up the fake editor and reads one library at a time through Read. Document is declared last
// and so destroyed first, while Env and Answers still exist.
class SchLibDocument : public ::testing::Test {
protected:
    SchLibDocument() { fake_editors::InstallSheetFiles(*Env.Sch); }
    ~SchLibDocument() override {
        // Document is still null if a test ends before its first Read.
        if (Document) Document->ClearModel();
    }
    // Each call replaces Document and destroys the one before, so a reference returned earlier
    // must not be used after the next call.
    TSourceDocument& Read(const QString& Path) {
        Document = CreateDocumentOfKind(eIdDocumentSCHLIB, nullptr, Path);
        Document->ReadModel();
        return *Document;
    }
    testing_support::TModelTestEnvironment Env;
    // Answers the messages with mrOk and keeps them in Asked, which the tests use to see what was
    // reported.
    testing_support::DialogAnswers Answers{mrOk};
    QString Folder = testing_support::MakeTempDir();
    std::unique_ptr<TSourceDocument> Document;
};

TEST_F(SchLibDocument, EachComponentIsAPartWithItsAliasesParametersAndPins) {
    TSourceDocument& document =
        Read(testing_support::WriteFile(Folder + QStringLiteral("/Parts.SchLib"), cLibrary));
    // The cast to TDocumentSCHLIB further down is unchecked and relies on this assertion.
    ASSERT_NE(dynamic_cast<TDocumentSCHLIB*>(&document), nullptr) << "the kind's row in the creation table";
    EXPECT_TRUE(document.DocumentIsLoaded());
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(Answers.Asked.empty()) << Answers.Asked.front().Msg.toStdString();
    ASSERT_EQ(document.Parts.GetCount(), 3);

    TPart* amp = PartNamed(document, "LM358");
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(amp->DesignItemID, QStringLiteral("LM358"));
    EXPECT_EQ(amp->LibraryIdentifier, QStringLiteral("LM358"));
    EXPECT_EQ(amp->Comment, QStringLiteral("Dual op-amp"));
    EXPECT_EQ(amp->Description, QStringLiteral("Dual operational amplifier"));
    EXPECT_EQ(amp->MaxPartCount, 2);
    EXPECT_NE(amp->SCHObjectHandle.Get(), nullptr);
    // Asserted rather than expected, because the next line reads the model at index 0.
    ASSERT_EQ(amp->Implementations.GetCount(), 1);
    EXPECT_EQ(amp->Implementation(0)->ModelName, QStringLiteral("SOIC8"));
    EXPECT_EQ(PartNamed(document, "LOGO")->ComponentKind, 3);

    struct TParameterCase {
        const char* Part;
        const char* Name;
        const char* Value;
    };
    // Aliases become parameters numbered from 1 in the order of the library: LM2904 is Alias1 and
    // LM158 is Alias2. Alias3 has no value because the numbering ends with the last alias, and R,
    // without aliases, has not even Alias1.
    const TParameterCase parameters[] = {
        {"LM358", "Alias1", "LM2904"},
        {"LM358", "Alias2", "LM158"},
        {"LM358", "Alias3", "<none>"},
        {"LM358", "Manufacturer", "Acme"},
        {"LM358", "Library Reference", "LM358"},
        {"LM358", "Description", "Dual operational amplifier"},
        // a library component has no library name of its own
        {"LM358", "Library Name", "<none>"},
        {"R", "Value", "10k"},
        {"R", "Alias1", "<none>"},
    };
    for (const TParameterCase& c : parameters)
        EXPECT_EQ(ValueOf(*PartNamed(document, c.Part), c.Name), QLatin1String(c.Value))
            << c.Part << " " << c.Name;

    // every pin of every part and display mode, each counted as part 1 and sorted into
    // its mode's list; the part's pins are those of its display mode
    EXPECT_EQ(PinTexts(amp->PinListsByDisplayMode.GetList(0)),
              (QStringList{"1 OUTA", "2 -INA", "4 GND", "7 OUTB"}));
    // Pin 1 is described twice, once per display mode. The copy at 400 belongs to mode 1 and must
    // not turn up in the list of mode 0.
    EXPECT_EQ(PinTexts(amp->PinListsByDisplayMode.GetList(1)), QStringList{"1 OUTA"});
    // The component's displayMode is 0, so its own pins equal the list of mode 0. The library
    // gives them as 1, 2, 7, 4, so the expected 1, 2, 4, 7 also proves the sorting.
    EXPECT_EQ(PinTexts(&amp->Pins), (QStringList{"1 OUTA", "2 -INA", "4 GND", "7 OUTB"}));
    for (uint8_t mode : {0, 1})
        for (int32_t i = 0; i < amp->PinListsByDisplayMode.GetList(mode)->GetCount(); ++i) {
            auto* pin = static_cast<TNetItem*>(amp->PinListsByDisplayMode.GetList(mode)->GetItem(i));
            // The library puts pin 7 in part 2 and pin 4 in part 0, yet both are expected in part
            // 1 like the others.
            EXPECT_EQ(pin->PartID, 1) << pin->Id.toStdString();
            EXPECT_EQ(pin->Part, amp);
            EXPECT_EQ(pin->DisplayMode, mode);
            EXPECT_EQ(pin->IsHidden, pin->Id == QLatin1String("4"));
            // Only pin 4 names a hidden net. Looking up a pin without an entry gives an empty
            // text, which is what the other pins expect.
            EXPECT_EQ(static_cast<TDocumentSCHLIB&>(document).HiddenNetNames.value(pin), pin->Id == QLatin1String("4") ? QStringLiteral("GND") : QString());
        }
    // Index 3 is pin 7, the last after sorting, although the library lists it third.
    auto* outB = static_cast<TNetItem*>(amp->Pins.GetItem(3));
    EXPECT_EQ(outB->Electrical, 2);
    EXPECT_EQ(outB->LocationX, 300) << "the pin's own location";
    EXPECT_EQ(outB->LocationY, 100);

    EXPECT_EQ(PartNamed(document, "LOGO")->Pins.GetCount(), 0) << "a component without pins";
    EXPECT_EQ(PinTexts(&PartNamed(document, "R")->Pins), (QStringList{"1", "2"}));
}

TEST_F(SchLibDocument, ALibraryTheEditorDoesNotHoldOrFailsOnIsReportedAndEmpty) {
    // One library that yields no parts, with the message expected for it. Name only labels a
    // failure.
    struct TCase {
        const char* Name;
        QString Path;
        const char* Message;
    };
    // The files are written while this table is built, so they exist before the loop reads the
    // first one.
    const TCase cases[] = {
        {"no such file", Folder + QStringLiteral("/Missing.SchLib"),
         "Schematic Library not loaded:Missing.SchLib"},
        {"a sheet, no library",
         testing_support::WriteFile(Folder + QStringLiteral("/Sheet.SchLib"), R"({"objects": []})"),
         "Schematic Library not loaded:Sheet.SchLib"},
        // the editor fails on the second component: nothing of the first stays
        {"a component the editor fails on",
         testing_support::WriteFile(Folder + QStringLiteral("/Broken.SchLib"),
                                    R"({"library": [{"library": "R"}, {"library": "C", "fail": true}]})"),
         "Schematic Library Broken.SchLib could not be read: "},
    };
    for (const TCase& c : cases) {
        // Answers lives for the whole test, so the messages of the previous case must go before
        // the count of one below can hold.
        Answers.Asked.clear();
        Read(c.Path);
        EXPECT_EQ(Document->Parts.GetCount(), 0) << c.Name;
        // Exactly one message per failed read. The assertion also protects the access to Asked[0]
        // below.
        ASSERT_EQ(Answers.Asked.size(), 1u) << c.Name;
        // no blank after the colon; the editor's failure is told after the file
        const QString message = QLatin1String(c.Message);
        // A trailing blank in the expected text marks a message that goes on with the editor's own
        // words, so only its start is compared. The two "not loaded" messages have none and must
        // match whole.
        if (message.endsWith(u' '))
            EXPECT_TRUE(Answers.Asked[0].Msg.startsWith(message)) << Answers.Asked[0].Msg.toStdString();
        else
            EXPECT_EQ(Answers.Asked[0].Msg, message) << c.Name;
    }
}

TEST_F(SchLibDocument, WithoutASchematicEditorTheLibraryIsNotLoaded) {
    // Takes the schematic editor away before the read. The library text is the one the first test
    // reads with success, so the missing editor alone accounts for the result.
    Env.Client->Serve(QStringLiteral("SCH"), nullptr);
    Read(testing_support::WriteFile(Folder + QStringLiteral("/Parts.SchLib"), cLibrary));
    EXPECT_FALSE(Document->DocumentIsLoaded());
    EXPECT_EQ(Document->Parts.GetCount(), 0);
    ASSERT_EQ(Answers.Asked.size(), 1u);
    EXPECT_EQ(Answers.Asked[0].Msg, QStringLiteral("Schematic Library not loaded:Parts.SchLib"));
}

} // namespace schlib_testing
