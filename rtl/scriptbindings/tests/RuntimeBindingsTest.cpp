// The file-utility, library, external-form and library-manager bindings through
// DelphiScript: default arguments by count, var parameters, the handler type, the
// recursive file search into a script's list, identifier kinds, the panel that hosts an
// external form, and design items of the stand-in library module.
#include <gtest/gtest.h>

#include <QDir>

#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/idl/OutputInterfacesStubs.h"
#include "rtl/output/Rt_AbstractOutput.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/TestSupport.h"

using namespace script_bindings;
using binding_test_support::CheckCalls;
using binding_test_support::ErrorMessage;

namespace runtime_bindings_test {

// The list a script fills, as a TStrings object of the running test.
QStringList gLines;
// Borrowed, not owned: it points at a TScriptStrings on the running test's stack. Each test that
// sets it puts nullptr back after its script, before that local goes.
TScriptStrings* gList = nullptr;
TScriptValue TestLines() {
    // Reads the global at each call, so one binding serves whichever list the current test has put
    // there.
    return ObjectToVariant(gList);
}

// A hosted form that logs what the panel asks of it.
class THostedForm : public TInterfacedObject<IExternalFormStub> {
public:
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>&) override {}
    void ParentWindowCreated() override {}
    void ParentWindowDestroyed() override {}
    QString GetCaption() override { return u"Hosted"_qs; }
    // Any non-zero value would do. The test tells a hosted form (4242) from an empty panel (0) by
    // what ExternHandle returns.
    HWND GetHandle() override { return 4242; }
    void Hide() override {}
    void Show() override {}
    void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
    // Counted rather than flagged, so that a second, unwanted focus would show in the test.
    void SetFocus() override { ++Focused; }
    int Focused = 0;
};
// The test holds its own reference here, so it can still read Focused after the script and its
// panel are done.
InterfacePtr<THostedForm> gForm;
TScriptValue TestHostedForm() {
    // Converted as the interface, not as THostedForm, so the script gets the kind of value the
    // ExternalForm property accepts.
    return TScriptType<InterfacePtr<IExternalForm>>::ToValue(InterfacePtr<IExternalForm>(gForm.Get()));
}

// A preview hint that logs where it is asked to show.
class TPreviewHint : public TInterfacedObject<IDocumentPreviewHintStub> {
public:
    QString Get_ActivatedPath() override { return u"/d/a.SchDoc"_qs; }
    // X and Y differ so that swapped coordinates would show in the logged calls and in the
    // script's output.
    TPoint Get_ActivatedPos() override { return TPoint{7, 9}; }
    // Each activation adds one entry with its own prefix, so the log gives the order of calls,
    // which method was reached, and by absence a call that never arrived.
    void ActivateDocumentPath(const QString& path, const TPoint& at) override {
        Calls << u"path %1 %2 %3"_qs.arg(path).arg(at.X).arg(at.Y);
    }
    void ActivateDocumentPreview(const QString& path, const TPoint& at, int32_t gap) override {
        Calls << u"preview %1 %2 %3 %4"_qs.arg(path).arg(at.X).arg(at.Y).arg(gap);
    }
    void ActivateDocumentChooser(const QString& path, const TPoint& at) override {
        Calls << u"chooser %1 %2 %3"_qs.arg(path).arg(at.X).arg(at.Y);
    }
    // Read by the test through gHint once the script has ended.
    QStringList Calls;
};
InterfacePtr<TPreviewHint> gHint;
TScriptValue TestPreviewHint() {
    return TScriptType<InterfacePtr<IDocumentPreviewHint>>::ToValue(
        InterfacePtr<IDocumentPreviewHint>(gHint.Get()));
}

// Fixture for scripts that call the bound routines. The bindings stay registered for the whole
// process, so what varies between tests lives in the globals that the Test... routines read when
// called.
class RuntimeBindings : public ::testing::Test {
protected:
    // Runs once for each suite, and OutputClasses inherits it, so one process can come here twice.
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        // The static's initialiser runs only the first time, which keeps the three test routines
        // from being bound again by the second suite.
        static bool once = [] {
            BindRoutine("TestLines", ScriptRoutine(&TestLines));
            BindRoutine("TestHostedForm", ScriptRoutine(&TestHostedForm));
            BindRoutine("TestPreviewHint", ScriptRoutine(&TestPreviewHint));
            return true;
        }();
        (void)once;
    }
};

// Each row is a statement, its expected output and its expected error. The second argument admits
// path characters and the third special ones: 'b c.txt' with True, False fails on its space alone,
// while 'bc.txt' has neither kind and passes with both False. A fourth argument, or none at all,
// is refused with the allowed range in the message.
TEST_F(RuntimeBindings, ValidFileNameTakesItsDefaultsByArgumentCount) {
    CheckCalls({
        // Path characters and special characters are allowed unless a script says not.
        {u"Write(ValidFileName('C:\\a\\b c.txt'))", u"True", u""},
        {u"Write(ValidFileName('C:\\a\\b c.txt', False))", u"False", u""},
        {u"Write(ValidFileName('b c.txt', True, False))", u"False", u""},
        {u"Write(ValidFileName('bc.txt', False, False))", u"True", u""},
        {u"Write(ValidFileName('a', True, True, True))", u"",
         u"ValidFileName takes 1 to 3 arguments, 4 given"},
        {u"Write(ValidFileName)", u"", u"ValidFileName takes 1 to 3 arguments, 0 given"},
    });
}

TEST_F(RuntimeBindings, FileSearchesChangeTheScriptsVariableAndFillItsList) {
    // The tree has one match at the top, one in a subfolder that only the recursive search
    // reaches, and three.dat, which the mask '*.txt' must leave out.
    const QString dir = testing_support::MakeTempDir(u"files"_qs);
    QDir().mkpath(dir + u"/sub"_qs);
    testing_support::WriteFile(dir + u"/one.txt"_qs, "1");
    testing_support::WriteFile(dir + u"/sub/two.txt"_qs, "2");
    testing_support::WriteFile(dir + u"/three.dat"_qs, "3");
    // A line already present shows that the search appends to the script's list instead of
    // replacing it.
    gLines = {u"kept"_qs};
    // The list stores nothing itself: it reads through the first lambda and writes through the
    // second, so whatever the script adds ends up in gLines.
    TScriptStrings list([] { return gLines; }, [](const QStringList& lines) { gLines = lines; });
    gList = &list;
    // S is passed as a variable that the routines may change. For the name that is not found,
    // FindFileAnyWhere answers False and S is written afterwards to show it kept its text.
    const TScriptRun run = RunScript(uR"(
var S;
begin
  S := ')"_qs + dir + uR"(/one.txt';
  Write(ExistAnyWhere(S), ' ', IsPathRelative('a/b'), ' ', IsPathRelative('/a'));
  S := 'surely-not-anywhere.none';
  Write(' ', FindFileAnyWhere(S), ' ', S);
  GetAllFilePathsMatchingMask(TestLines, ')"_qs +
                                     dir + uR"(', '*.txt', True);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"True True False False surely-not-anywhere.none"_qs);
    // The pointer is cleared while list is still alive; gLines is a global and can be checked
    // afterwards.
    gList = nullptr;
    // The comparison fixes the order too: the earlier line, then the top folder's match, then the
    // subfolder's.
    EXPECT_EQ(gLines, QStringList({u"kept"_qs, dir + u"/one.txt"_qs, dir + u"/sub/two.txt"_qs}));
    // Anything but a list is refused before a search is made.
    EXPECT_EQ(ErrorMessage(RunScript(u"begin GetAllFilePathsMatchingMask(nil, '/', '*', False); end."_qs)),
              u"GetAllFilePathsMatchingMask needs a string list"_qs);
}

TEST_F(RuntimeBindings, FileFunctionIsAHandlerTypeOfOneStringAndABoolean) {
    // Looked up by name in the registry, as a script's declaration would name it. The pointer and
    // the parameter count are asserted before Params()[0] is read, because a failure there would
    // otherwise read past what exists.
    const TEventInfo* event = FindEventType(u"TFileFunction"_qs);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->Params->ParamCount(), 1);
    EXPECT_EQ(event->Params->Params()[0].TypeName, u"string"_qs);
    EXPECT_EQ(event->Params->ResultType(), u"Boolean"_qs);
}

TEST_F(RuntimeBindings, LibraryIdentifierKindsAndRoutines) {
    const TScriptRun run = RunScript(uR"(
begin
  Write(eLibIdentifierKind_Any, eLibIdentifierKind_NameNoType, eLibIdentifierKind_NameWithType,
        eLibIdentifierKind_FullPath);
  Write(' ', GetLibIdentifierKindFromIdentifier('Parts.IntLib'), ' ', GetLibIdentifierKindFromIdentifier('Parts'));
  Write(' ', CompareLibraryIdentifiers(eLibIdentifierKind_NameWithType, 'A.IntLib',
                                      eLibIdentifierKind_NameWithType, 'a.intlib'));
  Write(' ', GetLibIdentifierKindFromString('no such kind', eLibIdentifierKind_FullPath));
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    // The four constants print as 0123 without separators. 'Parts.IntLib' has an extension and
    // gives 2, name with type; 'Parts' gives 1, name without type. The comparison gives 0 because
    // the two names differ only in case, and the unknown kind string falls back to the default
    // passed with it, FullPath, which is 3.
    EXPECT_EQ(run.Output, u"0123 2 1 0 3"_qs);
    // Registering again returns the registry, which is how the test gets at the unit's list of
    // constants.
    const TBindingList* constants = RegisterScriptBindings().Find(u"RT_Library_imp.Constants"_qs);
    ASSERT_NE(constants, nullptr);
    // An exact count: a constant added to this unit has to be reflected here.
    EXPECT_EQ(constants->size(), 4u);
}

TEST_F(RuntimeBindings, ExternalFormPanelHostsAFormAndRefusesOtherValuesAsNil) {
    gForm = InterfacePtr<THostedForm>(new THostedForm);
    // The handle is read after each step: 0 for a new panel, 4242 once the form is assigned, 0
    // again after a string is assigned, which clears the form without an error, and 4242 after
    // SwitchExternalForm. The 1025 between the first two is UM_SETTRANSPARENCY.
    const TScriptRun run = RunScript(uR"(
var P;
begin
  P := TExternalFormComponent.Create;
  Write(P.ExternHandle, ' ', UM_SETTRANSPARENCY);
  P.ExternalForm := TestHostedForm;
  Write(' ', P.ExternHandle);
  P.Activate;
  P.ExternalForm := 'not a form';
  Write(' ', P.ExternHandle);
  P.SwitchExternalForm(TestHostedForm);
  Write(' ', P.ExternHandle);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"0 1025 4242 0 4242"_qs);
    // One focus for the script's single Activate; assigning, clearing and switching the form must
    // add none.
    EXPECT_EQ(gForm->Focused, 1);
    gForm = nullptr;
    // "register" is a directive of the language, so scripts cannot name the routine; it
    // is registered all the same.
    EXPECT_NE(FindMethod(nullptr, u"Register"_qs), nullptr);
}

// The hint's point crosses as a record object: each read a new one, a nil point asks
// nothing of the hint, and the point object the script changed is passed by value.
TEST_F(RuntimeBindings, PreviewHintTakesAndGivesPointsAsRecordObjects) {
    gHint = InterfacePtr<TPreviewHint>(new TPreviewHint);
    // A and B come from the method and from the property of the same point. Setting A.X to 1
    // leaves B.X at 7, so the two reads share no object. The first ActivateDocumentPath passes
    // nil, the second passes A after it was changed to 3, 4, and the chooser gets the untouched B.
    const TScriptRun run = RunScript(uR"(
var H, A, B;
begin
  H := TestPreviewHint;
  A := H.Get_ActivatedPos;
  B := H.ActivatedPos;
  A.X := 1;
  Write(H.ActivatedPath, ' ', A.X, ' ', B.X, ' ', B.Y);
  H.ActivateDocumentPath('/d/b.SchDoc', nil);
  A.X := 3;
  A.Y := 4;
  H.ActivateDocumentPath('/d/b.SchDoc', A);
  H.ActivateDocumentPreview('/d/c.SchDoc', A, 2);
  H.ActivateDocumentChooser('/d/p.PrjPcb', B);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"/d/a.SchDoc 1 7 9"_qs);
    // Three entries for four calls: the one with the nil point is absent, and the preview's last
    // number is its gap of 2.
    EXPECT_EQ(gHint->Calls, QStringList({u"path /d/b.SchDoc 3 4"_qs, u"preview /d/c.SchDoc 3 4 2"_qs,
                                         u"chooser /d/p.PrjPcb 7 9"_qs}));
    gHint = nullptr;
}

TEST_F(RuntimeBindings, DesignItemsOfTheLibraryModule) {
    EXPECT_EQ(RunScript(u"begin Write(VarnoxLibraryManager = nil); end."_qs).Output, u"True"_qs)
        << "no manager while the library module is not loaded";
    // Keeps the library module loaded until the end of the test, so the script has to run within
    // this object's lifetime.
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    // One item with its fields split by bars and its parameters by semicolons. The leading 2 is
    // the identifier kind, equal to eLibIdentifierKind_NameWithType, which the script asks for and
    // reads back as LibIdentifierKind.
    shelvane.SetLibraryData("item|2|Parts.IntLib|RES-1|/sheets/res.SchDoc|Resistor|Value=10k;Power=1/4W\n");
    const TScriptRun run = RunScript(uR"(
var R;
begin
  R := VarnoxLibraryManager.GetDItemRevisionByDesignItemId(eLibIdentifierKind_NameWithType, 'Parts.IntLib', 'RES-1');
  Write(R.Name, ' ', R.Comment, ' ', R.DeviceSheet.FilePath, ' ', R.LibIdentifierKind, ' ', R.ParameterCount);
  Write(' ', R.Parameters[1].Name, '=', R.Parameters[1].Value);
  R.SetParameterValueByName('Value', '22k');
  Write(' ', R.GetParameterValueByName('value'));
  R.DeleteParameter(0);
  Write(' ', R.ParameterCount, ' ', R.Parameters[5] = nil);
  Write(' ', VarnoxLibraryManager.GetDItemRevisionByDesignItemId(0, 'x', 'y') = nil);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    // Parameters count from 0, so index 1 is Power. The value set under 'Value' is read back under
    // 'value', so names ignore case. Deleting index 0 takes the count from 2 to 1, and both an
    // index past the end and an unknown item give nil instead of an error.
    EXPECT_EQ(run.Output, u"RES-1 Resistor /sheets/res.SchDoc 2 2 Power=1/4W 22k 1 True True"_qs);
}

TEST_F(RuntimeBindings, ParameterListsAndTheirParametersStringFields) {
    // SetState gets blanks around '=' and '|' that GetState no longer shows, and 'name' finds
    // Name. The number 42 assigned to Value becomes text, so adding 'x' gives 42x.
    // GetState_ParameterAsInteger fills N with 3 through its variable parameter, hence 4, and
    // TParameter.Create trims both of its strings, hence [xy].
    const TScriptRun run = RunScript(uR"(
var L, P, N, S;
begin
  L := TParameterList.Create;
  L.SetState('Name = Alpha | Count=3');
  P := L.GetState_ParameterByName('name');
  Write(P.Name, '=', P.Value);
  P.Value := 42;
  Write(' ', P.Value + 'x');
  if L.GetState_ParameterAsInteger('Count', N) then Write(' ', N + 1);
  L.SetState_AddParameterAsBoolean('B', True);
  L.GetState(S);
  Write(' ', S, ' ', L.GetState_ParameterByName('missing') = nil);
  P := TParameter.Create(' x ', ' y ');
  Write(' [', P.Name, P.Value, ']');
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    // The copy a script changed leaves the list as it was.
    EXPECT_EQ(run.Output, u"Name=Alpha 42x 4 Name=Alpha|Count=3|B=True True [xy]"_qs);
    // A number is converted for these string fields, but an object is not: the assignment stops
    // the script with the field's name in the message.
    EXPECT_EQ(
        ErrorMessage(RunScript(
            u"var P; begin P := TParameter.Create('a', 'b'); P.Name := TParameterList.Create; end."_qs)),
        u"TParameter.Name takes a string"_qs);
}

// A generator whose fields a script reads and writes.
class TFieldsGenerator : public TInterfacedObject<IOutputGeneratorStub> {
public:
    QString GetName() override { return u"PDF"_qs; }
    QString GetDocumentPath() override { return DocumentPath; }
    void SetDocumentPath(const QString& APath) override { DocumentPath = APath; }
    WordBool GetOpenOutputs() override { return OpenOutputs; }
    void SetOpenOutputs(WordBool AValue) override { OpenOutputs = AValue; }
    // Null must reach the script as nil, which the comparison G.Project = nil checks.
    InterfacePtr<IProject> GetProject() override { return nullptr; }
    QString DocumentPath;
    // Kept as the number it was given, so a stored -1 can be told from a mere True.
    WordBool OpenOutputs = 0;
};
InterfacePtr<TFieldsGenerator> gGenerator;
TScriptValue TestGenerator() {
    return TScriptType<InterfacePtr<IOutputGenerator>>::ToValue(
        InterfacePtr<IOutputGenerator>(gGenerator.Get()));
}

TEST_F(RuntimeBindings, GeneratorFieldsAreTypedAndObjectsReadOnly) {
    // The comma expression binds the routine while the static is initialised, so repeating the
    // test in one process does not bind it twice.
    static bool once = (BindRoutine("TestGenerator", ScriptRoutine(&TestGenerator)), true);
    (void)once;
    gGenerator = InterfacePtr<TFieldsGenerator>(new TFieldsGenerator);
    // DocumentPath is a string field, so 12 arrives as text and + 'x' joins to 12x instead of
    // failing as arithmetic. OpenOutputs reads back as -1, the number written, and not as True.
    const TScriptRun run = RunScript(uR"(
var G;
begin
  G := TestGenerator;
  G.DocumentPath := 12;
  G.OpenOutputs := -1;
  Write(G.Name, ' ', G.DocumentPath + 'x', ' ', G.OpenOutputs, ' ', G.Project = nil);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"PDF 12x -1 True"_qs);
    EXPECT_EQ(gGenerator->DocumentPath, u"12"_qs);
    EXPECT_EQ(gGenerator->OpenOutputs, -1);
    // Nothing but a flag's own range lands in it, and the project is not the script's to set.
    EXPECT_FALSE(RunScript(u"begin TestGenerator.OpenOutputs := 70000; end."_qs).Error.isEmpty());
    // Read-only even for nil, the value the field already holds.
    EXPECT_FALSE(RunScript(u"begin TestGenerator.Project := nil; end."_qs).Error.isEmpty());
    // Still the first script's value: the refused 70000 stopped before SetOpenOutputs was called.
    EXPECT_EQ(gGenerator->OpenOutputs, -1);
    gGenerator = nullptr;
}

TEST_F(RuntimeBindings, OutputerMessagesFromScripts) {
    QStringList messages;
    // The hook captures messages by reference, so it may stay installed only while this local
    // lives. The previous hook is kept to be put back.
    const TOutputerMessageHook previous = SetOutputerMessageHook(
        [&](const QString& message, bool isError) { messages << (isError ? u"E "_qs : u"W "_qs) + message; });
    const TScriptRun run = RunScript(
        u"begin Log_OutputerError('no paper'); Log_OutputerWarning('low ink'); SetStatus1('s'); end."_qs);
    // Restored before any check, so that the later script run and other tests do not write into
    // this test's list.
    SetOutputerMessageHook(previous);
    EXPECT_EQ(run.Error, QString());
    // Two entries for three calls: the status text does not pass through the outputer hook. The
    // prefix shows which of the two routines set the error flag.
    EXPECT_EQ(messages, QStringList({u"E no paper"_qs, u"W low ink"_qs}));
    EXPECT_EQ(ErrorMessage(RunScript(u"begin Write(GetSchUniqueKey(nil)); end."_qs)),
              u"GetSchUniqueKey needs a document"_qs);
}

// A renderer whose overrides a script's calls must reach.
class TOverridingRenderer : public TPageRenderer {
public:
    using TPageRenderer::TPageRenderer;
    // The answer depends on both arguments, so True for (2, 2) and False for (1, 2) show that the
    // override was reached and that both numbers came through.
    bool PreProcessPage(int32_t X, int32_t Y) override { return X == Y; }
    // The value written here is the one a script reads back as Width, which is 0 in a record that
    // nobody filled.
    void GetPageDefaults(TPageOptionsRecord& Options) override { Options.SetInt32(8, 2100); }
};

// What a renderer is constructed with besides its settings and path. It sits at namespace scope so
// that it outlasts the renderers made from it; TearDown resets the one in gRenderer.
struct TRendererJob {
    std::vector<std::unique_ptr<TGeneratedPage>> Pages;
    std::unique_ptr<TPageLayoutRecord> Layout = std::make_unique<TPageLayoutRecord>();
    TDocumentSelectionRecord Selection;
    TPrinterSetupRecord Printer;
    TPageOptionsRecord Options;
};
TRendererJob gJob;

// The renderer factory handed to the generator in SetUp. Its parameters come in another order than
// the constructor's, where the options and the path are last, so the two lists must not be matched
// by position.
std::unique_ptr<TPageRenderer>
MakeOverridingRenderer(TOutputSettings* Settings, const QString& Path, TPageOptionsRecord& Options,
                       std::vector<std::unique_ptr<TGeneratedPage>>& Pages, TPageLayoutRecord& Layout,
                       const TDocumentSelectionRecord& Selection, const TPrinterSetupRecord& Printer) {
    return std::make_unique<TOverridingRenderer>(Settings, Pages, Layout, Selection, Printer, Options, Path);
}

// The settings factory handed to the generator; the tests reach its result through Settings() or
// the script's OutputSettings.
std::unique_ptr<TOutputSettings> MakeBaseSettings(TOutputGenerator* Generator) {
    return std::make_unique<TOutputSettings>(Generator);
}

// This reference keeps the generator alive for the test.
InterfacePtr<IOutputGenerator> gOutput;
// The same object as gOutput under its class type, for ObjectToVariant and the class's own
// methods. It holds no reference, so it is valid only as long as something else keeps the
// generator.
TOutputGenerator* gOutputObject = nullptr;
// Owned by the test and lent to scripts as a plain object.
std::unique_ptr<TPageRenderer> gRenderer;
TScriptValue TestOutputGenerator() {
    return ObjectToVariant(gOutputObject);
}
TScriptValue TestRenderer() {
    return ObjectToVariant(gRenderer.get());
}
// The test lets go of its generator and renderer.
void DropTheOutputs() {
    // The renderer goes first, while the generator whose settings it was built on is still held.
    // Scripts can call this as well, and the repeat in TearDown then finds everything empty and
    // does nothing.
    gRenderer.reset();
    gOutput = nullptr;
    // Cleared with the reference, so that TestOutputGenerator cannot hand out a pointer to a
    // generator that is gone.
    gOutputObject = nullptr;
}

// Gives each test its own generator, built from the two factories above.
class OutputClasses : public RuntimeBindings {
protected:
    void SetUp() override {
        // Bound once although the generator is new for each test: the routines read the globals
        // when called and so find the current one.
        static bool once = (BindRoutine("TestOutputGenerator", ScriptRoutine(&TestOutputGenerator)),
                            BindRoutine("TestRenderer", ScriptRoutine(&TestRenderer)),
                            BindRoutine("DropTheOutputs", ScriptRoutine(&DropTheOutputs)), true);
        (void)once;
        // Only the settings factory and the renderer factory are supplied; the slots between them
        // stay null.
        gOutputObject = new TOutputGenerator(MakeBaseSettings, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             MakeOverridingRenderer, u"Script PDF"_qs);
        // From here gOutput holds the object; the raw pointer merely follows it.
        gOutput = InterfacePtr<IOutputGenerator>(static_cast<IOutputGenerator*>(gOutputObject));
        // These values come back in the scripts' output: 7 as CallBackHandle, Outputs as
        // PredefinedOutput and the path as DocumentPath.
        gOutput->Initialize(nullptr, 7, nullptr, u"Outputs"_qs, u"/p/Main.PcbDoc"_qs);
    }
    void TearDown() override { DropTheOutputs(); }
};

TEST_F(OutputClasses, AScriptDrivesAGeneratorThroughItsTypedFields) {
    const QString out = testing_support::MakeTempDir(u"outputs"_qs);
    // The folder replaces %1 in the script text. The flag is read twice on purpose, as the typed
    // field, which gives True, and through GetOpenOutputs, which gives -1.
    const TScriptRun run = RunScript(uR"(
var G, S, M;
begin
  G := TestOutputGenerator;
  G.TargetFolder := '%1';
  G.ExplicitTargetFileName := 12;
  G.OpenOutputs := True;
  G.fOutputMediumType := 'Print';
  S := G.OutputSettings;
  Write(G.Name, '|', G.DocumentPath, '|', G.PredefinedOutput, '|', G.CallBackHandle, '|');
  Write(G.ExplicitTargetFileName + 'x', '|', G.OpenOutputs, ' ', G.GetOpenOutputs, '|');
  Write(G.GetOutputMediumType, '|', S.OutputGenerator.Name, '|', S.TargetFolder = G.TargetFolder, '|');
  Write(G.Board = nil, '|');
  G.ParameterTransferBegin; G.AddParameter('A=1'); G.AddParameter('B=2');
  // The settings' own line comes first.
  Write(G.GetParameterCount, ' ', G.GetParameterValue(2), ' ', G.ParameterSet, '|');
  G.ParameterTransferEnd;
  M := TOutputFileMaker.Create(S);
  M.TargetFilename := 'main.pdf';
  Write(M.TargetFilename, ' ', M.OutputSettings = S, ' ', M.GetFolderPath = G.TargetFolder, '|');
  Write(M.MakeOutputFilenameFromExtension('pdf'));
end.)"_qs.arg(out));
    EXPECT_EQ(run.Error, QString());
    // The parameter count is 3 for two added lines because the settings' line is empty but
    // counted; index 2 is therefore B=2, and the set starts with a line break. The last path takes
    // its name from the document, Main.PcbDoc, and not from the maker's TargetFilename main.pdf.
    EXPECT_EQ(run.Output, u"Script PDF|/p/Main.PcbDoc|Outputs|7|12x|True -1|Print|Script PDF|True|True|3 B=2 "
                          u"\r\nA=1\r\nB=2|main.pdf True True|"_qs +
                              out + u"/Main.pdf"_qs);
    // Only the beginning is compared, so a separator at the end of the folder does not matter.
    EXPECT_TRUE(gOutputObject->TargetFolder().startsWith(out)) << gOutputObject->TargetFolder().toStdString();
    EXPECT_EQ(gOutputObject->GetExplicitTargetFileName(), u"12"_qs);
    EXPECT_EQ(gOutputObject->GetOpenOutputs(), -1);
    EXPECT_EQ(gOutputObject->GetOutputMediumType(), u"Print"_qs);
}

// Settings that keep the record line they were given.
class TRecordSettings : public TOutputSettings {
public:
    using TOutputSettings::TOutputSettings;
    // The one line that both of the script's export calls must deliver.
    QString Export_ToParameters() override { return u"Record=Pdf|Zoom=2"_qs; }
    // Logs each call, so the test sees how many lines of a set were passed on, and in what order.
    void Import_FromParameters(const QString& Parameters) override { Imported << Parameters; }
    QStringList Imported;
};

TEST_F(OutputClasses, ParameterSetsCrossAsTheScriptsStringList) {
    TRecordSettings settings(gOutputObject);
    // Static so that the lambda below can use it without a capture; only a lambda without captures
    // can be turned by the + into a plain function pointer.
    static TRecordSettings* gSettings = nullptr;
    gSettings = &settings;
    static bool once =
        (BindRoutine("TestSettings", ScriptRoutine(+[] { return ObjectToVariant(gSettings); })), true);
    (void)once;
    gLines = {u"old"_qs};
    TScriptStrings list([] { return gLines; }, [](const QStringList& lines) { gLines = lines; });
    gList = &list;
    const TScriptRun run = RunScript(uR"(
var S, P;
begin
  S := TestSettings;
  S.Export_ToParameterSet(TestLines);
  S.Export_ToParameters(P);
  Write(P);
  TestLines.Add('Record=Ps|Zoom=1');
  TestLines.Add('no record here');
  S.Import_FromParameterSet(TestLines);
end.)"_qs);
    // Both globals point at locals of this test and are cleared before those go.
    gList = nullptr;
    gSettings = nullptr;
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"Record=Pdf|Zoom=2"_qs);
    // One import for each record line: the exported one, still in the list, and the one the script
    // added. Neither 'old' nor 'no record here' arrives.
    EXPECT_EQ(settings.Imported, QStringList({u"Record=Pdf|Zoom=2"_qs, u"Record=Ps|Zoom=1"_qs}));
    EXPECT_EQ(ErrorMessage(RunScript(u"begin TestOutputGenerator.Import_FromParameterSet(nil); end."_qs)),
              u"Import_FromParameterSet needs a string list"_qs);
}

// Each row must fail with exactly its message and write nothing. 2147483648 is one more than the
// largest Integer, 2147483647, so it is refused by range and not wrapped to a negative number.
TEST_F(OutputClasses, NoWriteLandsOnAnObjectOrOutsideAFieldsType) {
    CheckCalls({
        {u"TestOutputGenerator.OutputSettings := nil;", u"", u"TOutputGenerator.OutputSettings is read-only"},
        {u"TestOutputGenerator.Project := nil;", u"", u"TOutputGenerator.Project is read-only"},
        {u"TestOutputGenerator.BoardHandle := 5;", u"", u"TOutputGenerator.BoardHandle is read-only"},
        {u"TestOutputGenerator.CallBackHandle := 5;", u"", u"TOutputGenerator.CallBackHandle is read-only"},
        {u"TestOutputGenerator.DocumentPath := TestOutputGenerator;", u"",
         u"TOutputGenerator.DocumentPath: a string is expected"},
        {u"TestOutputGenerator.AddToProject := TestOutputGenerator;", u"",
         u"TOutputGenerator.AddToProject: a Boolean is expected"},
        {u"TOutputWizard.Create(TestOutputGenerator.OutputSettings, 1, 2).StartX := 2147483648;", u"",
         u"TOutputWizard.StartX: 2147483648 is out of the range of Integer"},
        {u"TOutputSettings.Create(nil);", u"", u"TOutputSettings.Create needs an output generator"},
        {u"TOutputFileMaker.Create(TestOutputGenerator.OutputSettings).Generate;", u"",
         u"TOutputFileMaker.Generate is abstract"},
    });
    // The object that the rows tried to write to still has the path from SetUp and its settings.
    EXPECT_EQ(gOutputObject->GetDocumentPath(), u"/p/Main.PcbDoc"_qs);
    EXPECT_NE(gOutputObject->Settings(), nullptr);
}

TEST_F(OutputClasses, VirtualMethodsRunTheDescendantsOverrideWithTheScriptsRecord) {
    // Built directly instead of through the generator's factory, so that the script can be given
    // this very renderer.
    gRenderer = std::make_unique<TOverridingRenderer>(gOutputObject->Settings(), gJob.Pages, *gJob.Layout,
                                                      gJob.Selection, gJob.Printer, gJob.Options, u"/p/A"_qs);
    // The first record gets its 2100 from the renderer's override. The second is filled through
    // the generator, which reaches the same override by way of MakeOverridingRenderer.
    // GetPageDefaults(nil) must pass without an error. The page has a canvas from its creation
    // until ClosePage, after which Canvas reads 0.
    const TScriptRun run = RunScript(uR"(
var R, O, P;
begin
  R := TestRenderer;
  O := TPageOptionsRecord;
  R.GetPageDefaults(O);
  R.GetPageDefaults(nil);
  Write(R.PreProcessPage(2, 2), R.PreProcessPage(1, 2), ' ', O.Width, ' ', R.OutputGenerator.Name, '|');
  O := TPageOptionsRecord;
  TestOutputGenerator.SetPageOptionsToDefault(O);
  Write(O.Width, '|');
  P := TGeneratedPage.Create(R);
  P.UniqueKey := 'k1';
  P.WindowWidth := 300;
  Write(P.PageRenderer = R, ' ', P.UniqueKey, ' ', P.WindowWidth, ' ', P.Canvas <> 0, ' ', P.TileRectangle.Right);
  P.ClosePage;
  Write(' ', P.Canvas);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"TrueFalse 2100 Script PDF|2100|True k1 300 True 0 0"_qs);
    // The base renderer's defaults change nothing.
    TPageOptionsRecord options;
    // Constructed with the same arguments as gRenderer, so the missing override is the only
    // difference.
    TPageRenderer base(gOutputObject->Settings(), gJob.Pages, *gJob.Layout, gJob.Selection, gJob.Printer,
                       gJob.Options, u"/p/A"_qs);
    base.GetPageDefaults(options);
    EXPECT_EQ(options.Width(), 0);
}

TEST_F(OutputClasses, WhatAScriptMadeKeepsItsGeneratorAndForgetsAGoneRenderer) {
    gRenderer = std::make_unique<TOverridingRenderer>(gOutputObject->Settings(), gJob.Pages, *gJob.Layout,
                                                      gJob.Selection, gJob.Printer, gJob.Options, u"/p/A"_qs);
    // DropTheOutputs runs in the middle of the script, while S and P are still in use. S must keep
    // the generator alive, since its path and name are read afterwards, whereas P must answer nil
    // for the destroyed renderer instead of a stale object.
    const TScriptRun run = RunScript(uR"(
var S, P;
begin
  S := TOutputSettings.Create(TestOutputGenerator);
  P := TGeneratedPage.Create(TestRenderer);
  DropTheOutputs;
  Write(S.DocumentPath, ' ', S.OutputGenerator.Name, ' ', P.PageRenderer = nil);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    // The renderer took its document path into the generator.
    EXPECT_EQ(run.Output, u"/p/A Script PDF True"_qs);
}

} // namespace runtime_bindings_test
