// Scripts reach the editor's sheets as the script bindings publish them: "SchServer" gives
// this editor's server, whose documents, components, pins and fields a script walks by
// name, through the iterators and the schematic routines, on a sheet read from its file; a
// script renames a library symbol's pin, which the library's save writes into its file.
#include <gtest/gtest.h>

#include <QFile>

#include "editors/sch/SchLibraryDocument.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/SchEditorModule.h"
#include "testing/TestSupport.h"

namespace sch_script_test {

// R1 (10k) standing upright at 10,10 mm, a part of two units with unit 2 placed, a wire and
// a label.
const char* const cSheet = R"((kicad_sch (version 20211123) (paper "A4")
  (lib_symbols
    (symbol "lib:R" (symbol "R_1_1"
      (pin passive line (at 0 2.54 270) (length 1.27) (name "~") (number "1"))
      (pin passive line (at 0 -2.54 90) (length 1.27) (name "~") (number "2"))))
    (symbol "lib:DUAL" (symbol "DUAL_1_1"
      (pin input line (at 0 2.54 270) (length 1.27) (name "A") (number "1")))
      (symbol "DUAL_2_1"
      (pin output line (at 0 2.54 270) (length 1.27) (name "C") (number "7")))))
  (symbol (lib_id "lib:R") (at 10 10 0) (uuid r-1)
    (property "Reference" "R1" (id 0) (at 12 10 0))
    (property "Value" "10k" (id 1) (at 12 12 0)))
  (symbol (lib_id "lib:DUAL") (at 30 10 0) (unit 2) (uuid u-1)
    (property "Reference" "U1" (id 0) (at 32 10 0))
    (property "Value" "LM358" (id 1) (at 32 12 0)))
  (wire (pts (xy 10 7.46) (xy 30 7.46)))
  (label "SIG" (at 20 7.46 0))
)
)";

class SchServerScripts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { script_bindings::RegisterScriptBindings(); }
    void SetUp() override {
        Path = testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/board.kicad_sch"),
                                          cSheet);
        FClient->Serve(QStringLiteral("SCH"), FModule.Get());
        SetClient(FClient.Get());
    }
    void TearDown() override { SetClient(nullptr); }
    QString Run(const QString& Body) {
        const TScriptRun run =
            RunScript(QStringLiteral("var Sheet, It, Part, PinIt, Pin, P, L, Pins;\nbegin\n") + Body +
                      QStringLiteral("\nend."));
        EXPECT_EQ(run.Error, QString());
        return run.Output;
    }
    QString Path;
    InterfacePtr<fake_editors::TFakeEditorClient> FClient{new fake_editors::TFakeEditorClient};
    InterfacePtr<sch_testing::TSchModule> FModule{new sch_testing::TSchModule};
};

TEST_F(SchServerScripts, AScriptWalksTheSheetsComponentsPinsAndFields) {
    const QString output = Run(QStringLiteral(R"(
  Sheet := SchServer.GetSchDocumentByPath('%1');
  Write(Sheet.DocumentName + ':');
  It := Sheet.SchIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eSchComponent));
  Part := It.FirstSchObject;
  while Part <> nil do
  begin
    Write(' ' + Part.GetState_SchDesignator.Text + '=' + Part.LibReference + ' ' +
          Part.GetState_SchComment.Text + ' part ' + IntToStr(Part.CurrentPartID) + ' of ' +
          IntToStr(Part.PartCount) + ' [');
    PinIt := Part.SchIterator_Create;
    PinIt.AddFilter_ObjectSet(MkSet(ePin));
    Pin := PinIt.FirstSchObject;
    while Pin <> nil do
    begin
      L := Pin.Location;
      Write(Pin.Designator + ' ' + Pin.Name + ' @' + IntToStr(L.X) + ',' + IntToStr(L.Y) + ';');
      Pin := PinIt.NextSchObject;
    end;
    Part.SchIterator_Destroy(PinIt);
    Write(']');
    Part := It.NextSchObject;
  end;
  Sheet.SchIterator_Destroy(It);
  It := Sheet.SchIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eWire, eNetLabel));
  P := It.FirstSchObject;
  while P <> nil do
  begin
    Write(' ' + IntToStr(P.ObjectId) + ':' + P.GetState_Text);
    P := It.NextSchObject;
  end;
  Sheet.SchIterator_Destroy(It);
)")
                                   .arg(Path));
    // A pin stands where it meets the body, its free end its length away (R1's pin 1 ends at
    // 7.46 mm, its body begins 1.27 mm below); mils, Y up from the lower edge of the A4 sheet
    // (8268 mils high). A pin without a name ("~") has an empty one.
    EXPECT_EQ(output, QStringLiteral("%3: R1=R 10k part 1 of 1 [1  @394,7924;2  @394,7824;]"
                                     " U1=DUAL LM358 part 2 of 2 [7 C @1181,7924;] %1: %2:SIG")
                          .arg(sch::eWire)
                          .arg(sch::eNetLabel)
                          .arg(Path));
}

TEST_F(SchServerScripts, TheSchematicRoutinesAnswerOnTheEditorsObjects) {
    const QString output = Run(QStringLiteral(R"(
  Sheet := SchServer.GetSchDocumentByPath('%1');
  It := Sheet.SchIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eSchComponent));
  Part := It.FirstSchObject;
  Pins := GetState_AllPins(Part);
  Write(IntToStr(Pins.GetCount) + ' ' + FindPinByDesignator(Part, '2').Designator + ' ' +
        FindParameterByName(Part, 'value').Text);
  Write(' ', FindPinByDesignator(Part, '9') = nil);
  Write(' ', SchServer.GetSchDocumentByPath('%1.missing.kicad_sch') = nil);
)")
                                   .arg(Path));
    EXPECT_EQ(output, QStringLiteral("2 2 10k True True"));
}

TEST_F(SchServerScripts, AScriptRenamesALibrarySymbolsPinAndTheLibrarySavesIt) {
    const QString demo =
        QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/libs/pic_programmer_schlib.kicad_sym");
    if (!QFileInfo::exists(demo)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString library =
        testing_support::MakeTempDir() + QStringLiteral("/pic_programmer_schlib.kicad_sym");
    ASSERT_TRUE(QFile::copy(demo, library));
    QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner);
    InterfacePtr<IServerDocument> document = TServerDocument::Make<sch_editor::TSchLibDocument>(
        nullptr, QStringLiteral("SCHLIB"), library, *FModule->Server);
    const QString output = Run(QStringLiteral(R"(
  Sheet := SchServer.GetSchDocumentByPath('%1');
  Part := Sheet.GetState_SchComponentByLibRef('R');
  PinIt := Part.SchIterator_Create;
  PinIt.AddFilter_ObjectSet(MkSet(ePin));
  Pin := PinIt.FirstSchObject;
  while Pin <> nil do
  begin
    if Pin.Designator = '2' then Pin.Name := 'WIPER';
    Write(Pin.Designator + '=' + Pin.Name + ';');
    Pin := PinIt.NextSchObject;
  end;
  Part.SchIterator_Destroy(PinIt);
)")
                                   .arg(library));
    EXPECT_EQ(output, QStringLiteral("1=;2=WIPER;"));
    ASSERT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB")))
        << FModule->Server->Errors.join(u'\n').toStdString();
    const QByteArray written = testing_support::ReadFile(library);
    EXPECT_TRUE(
        written.contains("(name \"WIPER\" (effects (font (size 1.524 1.524))))\n        (number \"2\""))
        << "the resistor's pin 2 is named in the file";
    // What the file cannot hold stops the script with the reason.
    const TScriptRun refused = RunScript(QStringLiteral(R"(var Sheet, Part, PinIt, Pin;
begin
  Sheet := SchServer.GetSchDocumentByPath('%1');
  Part := Sheet.GetState_SchComponentByLibRef('R');
  PinIt := Part.SchIterator_Create;
  PinIt.AddFilter_ObjectSet(MkSet(ePin));
  Pin := PinIt.FirstSchObject;
  Pin.Description := 'anode';
end.)")
                                             .arg(library));
    EXPECT_TRUE(refused.Error.contains(QLatin1String("a KiCad pin has no description")))
        << refused.Error.toStdString();
}

} // namespace sch_script_test
