// The binding frame and RT_Workspace_imp through DelphiScript: interface objects of the
// fake workspace, generated recording fakes, records, sets, default-argument routines,
// constants of two units and failing statuses.
#include <gtest/gtest.h>

#include "rtl/idl/WorkspaceInterfacesRecorders.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeWorkspace.h"

using namespace script_bindings;
using binding_test_support::CheckCalls;
using binding_test_support::ErrorMessage;
using testing_support::TFakeDocument;
using testing_support::TFakeProject;
using testing_support::TFakeWorkspace;

namespace {

// Exercises the binding frame from script source down to C++ and back, with a fake workspace,
// recording fakes and a record type of its own. The fixture registers the units and adds this
// record and two routines to the same global tables, so scripts find them by name like the
// published ones. Tests that need a workspace install an override, which GetWorkspace then gives
// to the script; TearDown removes it again. Results are read from the script's output, from its
// error, or from what the fakes noted.
struct TBindingTestRecord {
    int32_t Count = 0;
    QString Name;
};
const TMetaClass TBindingTestRecord_Class("__TBindingTestRecord__Wrapper", nullptr);
// Not reset between tests: the Records test expects its first two records to be numbered 1 and 2,
// so no other test may call the routine before it.
int32_t bindingTestRecordCalls = 0;

TScriptValue NextBindingTestRecord() {
    // Counted before use, so the first record carries 1. Each call wraps a new record, which lets
    // a script show that two results don't share fields.
    ++bindingTestRecordCalls;
    return RecordToVariant(&TBindingTestRecord_Class, TBindingTestRecord{bindingTestRecordCalls, u"made"_qs});
}

// Puts each argument in its own decimal place, so the result shows which value arrived where: 1, 5
// and the default 3 give 153.
int32_t BindingTestSum(int32_t a, int32_t b, int32_t c) {
    return a * 100 + b * 10 + c;
}

QString ErrorMessageOf(const QString& source) {
    return ErrorMessage(RunScript(source));
}

class TFailingOutputer : public TInterfacedObject<IOutputerStub> {
public:
    // Stands for any method that fails with an exception, whose text must survive to the script.
    QString DM_ViewName() override { throw Exception(u"the view is gone"_qs); }
};

class ScriptBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        // The static makes the additions run once per process, even if the suite is set up again,
        // since these names go into tables that outlive the suite.
        static bool once = [] {
            // The record type is bound before its fields.
            BindRecordType<TBindingTestRecord>(&TBindingTestRecord_Class, "TBindingTestRecord");
            BindRecordField(&TBindingTestRecord_Class, "Count", &TBindingTestRecord::Count);
            BindRecordField(&TBindingTestRecord_Class, "Name", &TBindingTestRecord::Name);
            BindRoutine("NextBindingTestRecord", ScriptRoutine(&NextBindingTestRecord));
            // The defaults belong to the last parameters: b = 2 and c = 3. Only a is required, so
            // one to three arguments are accepted.
            BindDefaultRoutine("BindingTestSum", ScriptRoutine(&BindingTestSum),
                               {TScriptValue(int32_t{2}), TScriptValue(int32_t{3})});
            return true;
        }();
        (void)once;
    }
    // Runs after each test, also one that failed halfway, so an override can't leak into the next.
    void TearDown() override { rt_workspace_testing::SetWorkspaceOverride(nullptr); }

    // A workspace of two projects, the first with two documents.
    InterfacePtr<TFakeWorkspace> MakeWorkspace() {
        InterfacePtr<TFakeWorkspace> workspace(new TFakeWorkspace);
        // Kept as a plain pointer to reach Documents, which the interface type doesn't offer; the
        // reference is taken when the project is pushed into the workspace below.
        auto* first = new TFakeProject(u"/projects/Alpha.PrjFpg"_qs);
        first->Documents.push_back(InterfacePtr<IDocument>(new TFakeDocument(u"/projects/a.vhd"_qs)));
        first->Documents.push_back(InterfacePtr<IDocument>(new TFakeDocument(u"/projects/b.vhd"_qs)));
        workspace->Projects.push_back(InterfacePtr<IProject>(first));
        workspace->Projects.push_back(InterfacePtr<IProject>(new TFakeProject(u"/projects/Beta.PrjFpg"_qs)));
        rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(workspace.Get()));
        return workspace;
    }
};

TEST_F(ScriptBindings, WorkspaceProjectsAndDocuments) {
    const InterfacePtr<TFakeWorkspace> workspace = MakeWorkspace();
    // The comparison with P holds only if wrapping the same project twice gives one script object.
    // The date update goes to b.vhd, the second document of the first project, which is checked in
    // the fake afterwards.
    const TScriptRun run = RunScript(uR"(
var W, P, D, I;
begin
  W := GetWorkspace;
  Write(W.DM_ProjectCount);
  for I := 0 to W.DM_ProjectCount - 1 do
    Write(' ' + W.DM_Projects(I).DM_ProjectFileName);
  P := W.DM_Projects(0);
  for I := 0 to P.DM_LogicalDocumentCount - 1 do
    Write(' ' + P.DM_LogicalDocuments(I).DM_FullPath);
  { one object for one identity, through any of its interfaces }
  if W.DM_Projects(0) = P then Write(' same');
  D := P.DM_GetDocumentFromPath('/projects/b.vhd');
  D.DM_UpdateDateModified;
  Write(' ' + W.DM_GenerateUniqueID);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"2 Alpha.PrjFpg Beta.PrjFpg /projects/a.vhd /projects/b.vhd same ID1"_qs);
    // The casts down to the fakes are valid because MakeWorkspace put exactly these types at these
    // places.
    auto* doc = static_cast<TFakeDocument*>(
        static_cast<TFakeProject*>(workspace->Projects[0].Get())->Documents[1].Get());
    EXPECT_EQ(doc->DateUpdates, 1);
}

TEST_F(ScriptBindings, WrongInterfaceIsRefusedAndNothingIsCalled) {
    const InterfacePtr<TFakeWorkspace> workspace = MakeWorkspace();
    // A project handed where a parameter object is expected; a text where an interface is.
    EXPECT_EQ(ErrorMessageOf(
                  u"begin GetWorkspace.DM_CalculateParameterValue(GetWorkspace.DM_Projects(0)); end."_qs),
              u"Interface not supported"_qs);
    EXPECT_EQ(ErrorMessageOf(u"begin GetWorkspace.DM_CalculateParameterValue('x'); end."_qs),
              u"Interface not supported"_qs);
}

TEST_F(ScriptBindings, PropertiesGoThroughTheirAccessorsAlsoAParents) {
    InterfacePtr<IWorkspaceRecorder> recorder(new TInterfacedObject<IWorkspaceRecorder>);
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(recorder.Get()));
    // VCSProject is used on a workspace, but its accessors are declared by the parent, IDMObject,
    // and are logged under that name. The write comes first, then the read made by the comparison.
    const TScriptRun run = RunScript(uR"(
var W;
begin
  W := GetWorkspace;
  W.VCSProject := nil;
  Write(W.VCSProject = nil, ' ', W.DM_WorkspaceFullPath);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"True result"_qs);
    EXPECT_EQ(recorder->Calls, (std::vector<QString>{
                                   u"IDMObject::DM_SetVCSProject(nil)"_qs,
                                   u"IDMObject::DM_GetVCSProject()"_qs,
                                   u"IWorkspace::DM_WorkspaceFullPath()"_qs,
                               }));
}

TEST_F(ScriptBindings, UnpublishedSlotIsNotCallableWhileItsNeighboursKeepTheirs) {
    const QUuid outputer = ToUuid(IOutputer::IID);
    const int32_t report = PublishedSlot(outputer, u"DM_Generate_Report"_qs);
    EXPECT_GT(report, 36);
    // -1 means that the name has no published slot; a slot number is never handed to it.
    EXPECT_EQ(PublishedSlot(outputer, u"DM_Generate_OutputFileList"_qs), -1);
    EXPECT_EQ(PublishedSlot(outputer, u"DM_DeleteParameter"_qs), report - 1);

    InterfacePtr<IOutputerRecorder> recorder(new TInterfacedObject<IOutputerRecorder>);
    const TScriptValue object =
        TScriptType<InterfacePtr<IOutputer>>::ToValue(InterfacePtr<IOutputer>(recorder.Get()));
    // The refused call must not reach the object: the log compared at the end holds the report
    // call alone.
    EXPECT_THROW(CallByName(*object.AsObject(), u"DM_Generate_OutputFileList"_qs, DISPATCH_METHOD,
                            {TScriptValue(u"x"_qs)}),
                 EScriptError);
    // The file name is passed by reference, so it needs a shared value that both the test and the
    // call can hold.
    auto target = std::make_shared<TScriptValue>(u"a.txt"_qs);
    // The arguments are last first again: 't' is the second parameter and the referenced 'a.txt'
    // the first, as the log shows.
    const TScriptValue result = CallByName(*object.AsObject(), u"DM_Generate_Report"_qs, DISPATCH_METHOD,
                                           {TScriptValue(u"t"_qs), TScriptValue::Ref(target)});
    EXPECT_EQ(result, TScriptValue(true));
    EXPECT_EQ(recorder->Calls, std::vector<QString>{u"IOutputer::DM_Generate_Report('a.txt', 't')"_qs});
}

TEST_F(ScriptBindings, FailingStatusIsAScriptErrorWithCodeAndMessage) {
    InterfacePtr<IOutputer> outputer(new TFailingOutputer);
    const TScriptValue object = TScriptType<InterfacePtr<IOutputer>>::ToValue(outputer);
    try {
        CallByName(*object.AsObject(), u"DM_ViewName"_qs, DISPATCH_METHOD, {});
        // Reached only if the call returned normally, and ends the test as failed.
        FAIL() << "no error";
    } catch (const EScriptError& e) {
        EXPECT_EQ(e.Message(), u"Call failed with status 0x8000FFFF: the view is gone"_qs);
    }
}

TEST_F(ScriptBindings, Records) {
    // A new record prints 0, 0 and empty text, hence 00[]. GetViolationTypeInformation fills the
    // script's own R, so its fields must match the two single-value routines; given nil, it does
    // nothing and raises no error. A and B come from two calls, and renaming A leaves B as it was
    // made.
    const TScriptRun run = RunScript(uR"(
var R, A, B;
begin
  R := TViolationTypeDescription;
  Write(R.DefaultLevel, R.Group, '[', R.Description, ']');
  R.Description := 'own text';
  Write(' ', R.Description, ' ', R.getDescription);
  GetViolationTypeInformation(eError_UnconnectedWire, R);
  Write(' ', R.Description = GetViolationTypeDescription(eError_UnconnectedWire));
  Write(' ', R.DefaultLevel = GetViolationTypeDefaultLevel(eError_UnconnectedWire));
  GetViolationTypeInformation(eError_UnconnectedWire, nil);
  A := NextBindingTestRecord;
  B := NextBindingTestRecord;
  A.Name := 'changed';
  Write(' ', A.Count, A.Name, ' ', B.Count, B.Name);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"00[] own text own text True True 1changed 2made"_qs);
    // The bound test record is a genuine record object, but of another type, and is refused just
    // like the text in the next check.
    EXPECT_EQ(ErrorMessageOf(u"begin GetViolationTypeInformation(0, NextBindingTestRecord); end."_qs),
              u"Interface not supported"_qs);
    EXPECT_EQ(ErrorMessageOf(u"begin GetViolationTypeInformation(0, 'x'); end."_qs),
              u"Interface not supported"_qs);
}

TEST_F(ScriptBindings, DefaultArgumentRoutineByArgumentCount) {
    // Missing arguments are filled from the right: 1 alone becomes 1, 2, 3 and prints 123. Too few
    // or too many arguments are an error that names the accepted range, and nothing is printed.
    CheckCalls({
        {u"Write(BindingTestSum(1))", u"123", u""},
        {u"Write(BindingTestSum(1, 5))", u"153", u""},
        {u"Write(BindingTestSum(1, 5, 7))", u"157", u""},
        {u"Write(BindingTestSum)", u"", u"BindingTestSum takes 1 to 3 arguments, 0 given"},
        {u"Write(BindingTestSum(1, 2, 3, 4))", u"", u"BindingTestSum takes 1 to 3 arguments, 4 given"},
    });
}

TEST_F(ScriptBindings, UtilityRoutinesTakeTheirDefaultsByArgumentCount) {
    // AddSlash appends a backslash by default and uses only the first character of '/x'. A second
    // argument of 6 pads 0101 to six digits. The search for 'B' finds the 'b' in Abc, so without a
    // fourth argument case is ignored.
    CheckCalls({
        {u"Write(AddSlash('a'))", u"a\\", u""},
        {u"Write(AddSlash('a', '/x'))", u"a/", u""},
        {u"Write(AddSlash)", u"", u"AddSlash takes 1 to 2 arguments, 0 given"},
        {u"Write(AddSlash('a', '/', 1))", u"", u"AddSlash takes 1 to 2 arguments, 3 given"},
        {u"Write(RemoveSlash('a\\'))", u"a", u""},
        {u"Write(HexStringToBinaryString('5'))", u"0101", u""},
        {u"Write(HexStringToBinaryString('5', 6))", u"000101", u""},
        {u"Write(ModifyStringByControlString('Abc', 'x', 'B'))", u"Axc", u""},
        {u"Write(ModifyStringByControlString('Abc', 'x', 'b', False))", u"Axc", u""},
        {u"Write(ModifyStringByControlString('Abc', '{!a=z}'))", u"zbc", u""},
        {u"Write(ModifyStringByControlString('Abc'))", u"",
         u"ModifyStringByControlString takes 2 to 4 arguments, 1 given"},
    });
}

TEST_F(ScriptBindings, ParameterStringRoutines) {
    // P and V are changed in place. A=1|B=two gains C and loses A, giving B=two|C=x=y; the value
    // of C keeps its own equals sign. Encoding lets a value hold both separators and come back
    // unchanged.
    const TScriptRun run = RunScript(uR"(
var P, V;
begin
  P := 'A=1|B=two';
  if GetState_Parameter(P, 'B', V) then Write(V);
  SetState_Parameter(P, 'C', 'x=y');
  SetState_RemoveParameter(P, 'A');
  Write(' ', P);
  if not GetState_ParameterPChar(P, 'Missing', V) then Write(' none');
  Write(' ', DecodeParameterString(EncodeParameterString('a|b=c')), ' ', cValueParam);
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"two B=two|C=x=y none a|b=c _Value_"_qs);
}

TEST_F(ScriptBindings, SearchWithANilRecordFails) {
    // No search is made for nil: -1, as a failed search answers.
    EXPECT_EQ(
        RunScript(
            u"begin Write(VFS_FindFirst('/tmp/*', 63, nil), ' ', VFS_FindNext(nil)); VFS_FindClose(nil); end."_qs)
            .Output,
        u"-1 -1"_qs);
    // Reading the fields works and prints empty text and 0. The write then fails, and the output
    // made before the error is kept.
    const TScriptRun run =
        RunScript(u"var F; begin F := TVFS_SearchRec; Write(F.Name, F.Attr); F.Attr := 3; end."_qs);
    EXPECT_EQ(run.Output, u"0"_qs);
    EXPECT_FALSE(run.Error.isEmpty()) << "a search record's fields are the search's own";
}

TEST_F(ScriptBindings, ConstantOfTwoUnitsKeepsTheFirstValue) {
    TBindingList first, second;
    // BindConstant adds an entry to the list it is given and enters the name in a global table.
    // The losing list gets a nil entry instead of none, so it still has an element at index 0.
    BindConstant(first, "cBindingTestTwice", 1);
    BindConstant(second, "cBindingTestTwice", 2);
    EXPECT_NE(first.at(0), nullptr);
    EXPECT_EQ(second.at(0), nullptr);
    EXPECT_EQ(FindConstant(u"cBindingTestTwice"_qs)->Value, TScriptValue(int32_t{1}));
    // The workspace unit's constants are in its lists, the enumeration members included.
    const TBindingList* types = RegisterScriptBindings().Find(u"RT_Workspace_imp.Constants1"_qs);
    ASSERT_NE(types, nullptr);
    EXPECT_FALSE(types->empty());
    EXPECT_EQ(RunScript(u"begin Write(eError_OffDocumentObject); end."_qs).Output, u"1"_qs);
}

TEST_F(ScriptBindings, SetsCrossAsBitmasksOrByteStrings) {
    enum TSmall : int { sA, sB, sC };
    using TBits = TScriptType<TSet<TSmall>>;
    // Each member is the bit of its ordinal: sA is 1 and sC is 4, together 5. Read the other way,
    // 2 is sB alone.
    EXPECT_EQ(TBits::ToValue(TSet<TSmall>{sA, sC}), TScriptValue(int64_t{5}));
    EXPECT_EQ(TBits::FromValue(TScriptValue(int64_t{2})), TSet<TSmall>{sB});
    // A negative number is refused, not read as a set with every bit on.
    EXPECT_THROW(TBits::FromValue(TScriptValue(int64_t{-1})), EScriptError);
    // A set of 5 bytes: a string, lowest members last.
    const TScriptValue text = SetBitsToVariant({0x0000000100000003ull, 0, 0, 0}, 5);
    ASSERT_EQ(text.AsText().size(), 5);
    EXPECT_EQ(text.AsText().at(4).unicode(), 3);
    EXPECT_EQ(text.AsText().at(0).unicode(), 1);
    EXPECT_EQ(VariantToSetBits(text, 5, 4)[0], 0x0000000100000003ull);
    // Six characters for a set of five bytes: a string of the wrong length is an error and is not
    // cut to fit.
    EXPECT_THROW(VariantToSetBits(TScriptValue(u"\x01\x00\x00\x00\x00\x00"_qs), 5, 4), EScriptError);
}

} // namespace
