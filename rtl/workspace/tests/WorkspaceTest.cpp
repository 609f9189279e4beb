/*
 * Checks the workspace layer's interface numbering, its vocabulary tables, its string helpers, and
 * the functions that look up a live workspace or read a project variant. Many tests run from a
 * table of rows and stream the row's key into the failure message, so a failing row names itself.
 * Output arguments start as "stale", so a function that forgets to clear them on failure is
 * caught. The binder tests share the workspace binding and therefore start by forgetting it.
 * TParameter and TVariant stand in for the model and fail on calls the tested functions should not
 * make.
 */
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"
#include "testing/UnexpectedCall.h"
#include "platform/Modules.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "rtl/workspace/Rt_StrUtils.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

using testing_support::UnexpectedCall;

// The order number of an operation: the base interface's three slots first, then each
// ancestor's operations; -1 when the interface has no operation of that name.
template <class I> constexpr int SlotsBefore() {
    // The recursion ends at an interface whose Parent is IInterface. With if constexpr the other
    // branch is discarded there, so IInterface itself needs no OperationCount. Example: IDMObject
    // starts at 3 and fills slots 3 to 35, which is 33 operations, so IWorkspace starts at 3 + 33
    // = 36.
    if constexpr (std::is_same_v<typename I::Parent, IInterface>)
        return 3;
    else
        return SlotsBefore<typename I::Parent>() + I::Parent::OperationCount;
}

template <class I> int Slot(const char* AName) {
    for (int i = 0; i < I::OperationCount; ++i)
        if (std::strcmp(I::OperationNames[i], AName) == 0) return SlotsBefore<I>() + i;
    return -1;
}

// One row of the slot table. SlotOf points to an instantiation of Slot, which lets rows for
// unrelated interface types sit in one array; Interface serves the failure message alone.
struct TSlotCase {
    const char* Interface;
    int (*SlotOf)(const char*);
    int Order;
    const char* Operation;
};

// The expected numbers are written out instead of computed, so an operation inserted, dropped or
// moved shifts the ones behind it and fails here. A change in a parent also moves its descendants:
// IPart ends at 87 and IComponent therefore starts at 88.
TEST(WorkspaceInterfaces, OperationsSitInTheirSlots) {
    // First, middle and last operation of each interface, and an operation IComponent
    // declares again after IPart.
    const TSlotCase cases[] = {
        {"IDMObject", Slot<IDMObject>, 3, "DM_ObjectAdress"},
        {"IDMObject", Slot<IDMObject>, 19, "DM_OwnerDocument"},
        {"IDMObject", Slot<IDMObject>, 35, "DM_CalculateParameterValue"},
        {"IWorkspace", Slot<IWorkspace>, 36, "DM_WorkspaceFullPath"},
        {"IWorkspace", Slot<IWorkspace>, 53, "DM_FreeDocumentsProject"},
        {"IWorkspace", Slot<IWorkspace>, 54, "DM_CreateNewDocument"},
        {"IWorkspace", Slot<IWorkspace>, 59, "DM_ClearOutputLines"},
        {"IWorkspace", Slot<IWorkspace>, 81, "DM_GetOutputCharCount"},
        {"IWorkspacePreferences", Slot<IWorkspacePreferences>, 3, "GetDefaultTemplateFile"},
        {"IWorkspacePreferences", Slot<IWorkspacePreferences>, 10, "GetObjectsToDisplay"},
        {"IWorkspacePreferences", Slot<IWorkspacePreferences>, 17, "GetVariantOption"},
        {"IProject", Slot<IProject>, 36, "DM_ProjectVariants"},
        {"IProject", Slot<IProject>, 79, "DM_UserID"},
        {"IProject", Slot<IProject>, 122, "DM_RemoveProjectVariant"},
        {"IAbstractVHDLProject", Slot<IAbstractVHDLProject>, 123, "DM_GetTargetDeviceName"},
        {"IAbstractVHDLProject", Slot<IAbstractVHDLProject>, 126, "DM_GetRequiresHDLGeneration"},
        {"IAbstractVHDLProject", Slot<IAbstractVHDLProject>, 129, "DM_GetHarnessDefinitionList"},
        {"IPart", Slot<IPart>, 36, "DM_Pins"},
        {"IPart", Slot<IPart>, 62, "DM_LogicalDesignator"},
        {"IPart", Slot<IPart>, 87, "DM_AddConfigurationParameters"},
        {"IComponent", Slot<IComponent>, 88, "DM_SubParts"},
        {"IComponent", Slot<IComponent>, 93, "DM_UniqueId"},
        {"IComponent", Slot<IComponent>, 97, "DM_IncrementallyUpdatePhysicalDesignators"},
        {"INet", Slot<INet>, 36, "DM_AllNetItems"},
        {"INet", Slot<INet>, 62, "DM_Scope"},
        {"INet", Slot<INet>, 88, "DM_HarnessType"},
        {"ISignalNode", Slot<ISignalNode>, 36, "DM_NetItem"},
        {"ISignalNode", Slot<ISignalNode>, 46, "DM_RangeMax"},
        {"ISignalNode", Slot<ISignalNode>, 56, "DM_ConstantExpression"},
        {"IVariantOption", Slot<IVariantOption>, 3, "DM_SCHUseGraphics"},
        {"IVariantOption", Slot<IVariantOption>, 21, "DM_PCBTextColor"},
        {"IVariantOption", Slot<IVariantOption>, 39, "DM_SCHParamColor"},
        {"IDocument", Slot<IDocument>, 36, "DM_FullPath"},
        {"IDocument", Slot<IDocument>, 75, "DM_ChildDocumentCount"},
        {"IDocument", Slot<IDocument>, 113, "DM_BlanketCount"},
        {"IDatabaseLibDocument", Slot<IDatabaseLibDocument>, 3, "GetModelFieldNamesAt"},
        {"IDatabaseLibDocument", Slot<IDatabaseLibDocument>, 23, "GetTableIndex"},
        {"IDatabaseLibDocument", Slot<IDatabaseLibDocument>, 42, "GetParameterNameAt"},
        {"ISVNDatabaseLibDocument", Slot<ISVNDatabaseLibDocument>, 43, "GetRepositoryURL"},
        {"IMessagesManager", Slot<IMessagesManager>, 3, "AddMessage"},
        {"IMessagesManager", Slot<IMessagesManager>, 8, "ClearMessageByIndex"},
        {"IMessagesManager", Slot<IMessagesManager>, 12, "Messages"},
        {"IHarnessDefinitionList", Slot<IHarnessDefinitionList>, 3, "DM_ObjectAddress"},
        {"IHarnessDefinitionList", Slot<IHarnessDefinitionList>, 6, "DM_GetState_HarnessDefinitionCount"},
        {"IHarnessDefinitionList", Slot<IHarnessDefinitionList>, 9, "DM_GetState_Name"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const TSlotCase& c : cases)
        EXPECT_EQ(c.SlotOf(c.Operation), c.Order) << c.Interface << "::" << c.Operation;
    // The counts close the ranges that the rows sample. IWorkspace starts at 36 and has 46
    // operations, so its last slot is 36 + 46 - 1 = 81, the last IWorkspace row; in the same way
    // IProject ends at 122 and IDocument at 113.
    EXPECT_EQ(IWorkspace::OperationCount, 46);
    EXPECT_EQ(IProject::OperationCount, 87);
    EXPECT_EQ(IDocument::OperationCount, 78);
    // An interface may add nothing of its own, and its operation list is then empty.
    EXPECT_EQ(ICrossSheet::OperationCount, 0);
}

TEST(WorkspaceVocabulary, ViolationTypesHaveTheirTexts_GroupsAndDefaultLevels) {
    // Kind is a plain int so that rows can also hold numbers that have no enumerator, such as 98
    // and -1. The blank at the end of the two "Mismatched Generics" texts is part of the expected
    // text; trimming the description would fail the comparison.
    const struct {
        int Kind;
        const char* Description;
        TErrorGroup Group;
        TErrorLevel Level;
    } cases[] = {
        {eError_OffGridObject, "Off-grid object", eErrorGroupMisc, eErrorLevelWarning},
        {eError_MismatchedFirstGenericIndex, "Mismatched Generics on bus (First Index) ", eErrorGroupBus,
         eErrorLevelWarning},
        {eError_MismatchedSecondGenericIndex, "Mismatched Generics on bus (Second Index) ", eErrorGroupBus,
         eErrorLevelWarning},
        {eError_SameParameterWithDifferentValues, "Same parameter containing different values",
         eErrorGroupParameters, eErrorLevelNoReport},
        {eError_SinglePinNet, "Nets with only one pin", eErrorGroupNet, eErrorLevelNoReport},
        {eError_NoError, "NoError", eErrorGroupMisc, eErrorLevelNoReport},
        {eError_MultipleConfigurationTargets, "Multiple Configuration Targets", eErrorGroupDocument,
         eErrorLevelFatal},
        {eError_CodeSymbolReservedNamesUsed, "Reserved Names Used in Code Symbol",
         eErrorGroupHighLevelCodeSymbols, eErrorLevelError},
        {97, "HDL Identifier Renamed", eErrorGroupDocument, eErrorLevelNoReport},
        // Outside the enumeration: the defaults.
        {98, "Unknown Violation", eErrorGroupMisc, eErrorLevelWarning},
        {-1, "Unknown Violation", eErrorGroupMisc, eErrorLevelWarning},
    };
    for (const auto& c : cases) {
        const auto kind = static_cast<TErrorKind>(c.Kind);
        EXPECT_EQ(GetViolationTypeDescription(kind), QLatin1String(c.Description)) << c.Kind;
        EXPECT_EQ(GetViolationTypeGroup(kind), c.Group) << c.Kind;
        EXPECT_EQ(GetViolationTypeDefaultLevel(kind), c.Level) << c.Kind;
    }
    // Membership is tested both ways: a set that simply held everything would pass the positive
    // checks but fail the one for eSystemParameter_ConfigurableComponent.
    EXPECT_TRUE(cAnyErrorKind.Contains(eError_HDLIdentifierRenamed));
    EXPECT_TRUE(cDocumentSystemParameters.Contains(eSystemParameter_ImagePath));
    EXPECT_FALSE(cDocumentSystemParameters.Contains(eSystemParameter_ConfigurableComponent));
    EXPECT_TRUE(cDocumentSystemParameters.Contains(eSystemParameter_ProjectName));
}

TEST(WorkspaceVocabulary, ErrorLevelColours) {
    EXPECT_EQ(GetErrorLevelColor(eErrorLevelNoReport), RGB(0, 128, 0));
    EXPECT_EQ(GetErrorLevelColor(eErrorLevelWarning), RGB(102, 102, 255));
    EXPECT_EQ(GetErrorLevelColor(eErrorLevelError), RGB(255, 128, 64));
    EXPECT_EQ(GetErrorLevelColor(eErrorLevelFatal), RGB(255, 0, 0));
    // 4 and -1 lie just outside the levels 0 to 3 on either side. Both must fall back to clBlack,
    // a colour that none of the four levels uses, instead of reading past a table.
    EXPECT_EQ(GetErrorLevelColor(static_cast<TErrorLevel>(4)), clBlack);
    EXPECT_EQ(GetErrorLevelColor(static_cast<TErrorLevel>(-1)), clBlack);
}

TEST(WorkspaceVocabulary, VariantGraphicsFromText) {
    // In the first two calls the default passed in is the other graphic, so the expected answer
    // can come only from recognising the text, whatever its case.
    EXPECT_EQ(GetVariantGraphicsFromString(u"gray box"_qs, eVariantGraphics_Cross), eVariantGraphics_MeshBox);
    EXPECT_EQ(GetVariantGraphicsFromString(u"RED CROSS"_qs, eVariantGraphics_MeshBox),
              eVariantGraphics_Cross);
    EXPECT_EQ(GetVariantGraphicsFromString(u"Gray"_qs, eVariantGraphics_MeshBox), eVariantGraphics_MeshBox);
}

TEST(WorkspaceVocabulary, SetsHoldMembersBeyondSixtyFour) {
    TWorkspaceObjectIdSet set{eIdSpatialBlanket, eIdPlugIn};
    EXPECT_TRUE(set.Contains(eIdSpatialBlanket));
    EXPECT_TRUE(set.Contains(eIdPlugIn));
    EXPECT_FALSE(set.Contains(eIdAbstractObject));
    // Guards against a set kept in a single 64-bit word whose bit number wraps: there, member 70
    // would share its bit with member 6. The member 64 places below the one included must
    // therefore read as absent.
    EXPECT_FALSE(set.Contains(static_cast<TWorkspaceObjectId>(eIdSpatialBlanket - 64)));
    set.Exclude(eIdSpatialBlanket);
    // Comparing with a freshly built set shows that Exclude removed one member and left no trace
    // of it behind.
    EXPECT_EQ(set, TWorkspaceObjectIdSet{eIdPlugIn});
}

// An entry reads as prefix, dot, then instance and id in braces with a colon between them.
// "U1.{J2:HDMI}" gives the id HDMI, and the prefix joins the inner instance to make U1.J2. When
// the inner instance is empty, as in "A.{:B}", the dot goes too and A remains. Text without braces
// is an id with no instance.
TEST(HarnessIds, EntryNamesSplitIntoIdAndInstance) {
    const struct {
        const char* Entry;
        const char* Id;
        const char* Instance;
    } cases[] = {
        {"U1.{J2:HDMI}", "HDMI", "U1.J2"},
        {"{HDMI}", "HDMI", ""},
        {"Plain", "Plain", ""},
        {"A.{:B}", "B", "A"},
        {"{J3:}", "", "J3"},
    };
    for (const auto& c : cases) {
        QString id = u"stale"_qs, instance = u"stale"_qs;
        ExtractHarnessIdAndInstanceName(QLatin1String(c.Entry), id, instance);
        EXPECT_EQ(id, QLatin1String(c.Id)) << c.Entry;
        EXPECT_EQ(instance, QLatin1String(c.Instance)) << c.Entry;
    }
    EXPECT_FALSE(IsHarnessIdString(u"{"_qs));
    EXPECT_FALSE(IsHarnessIdString(QString()));
    EXPECT_TRUE(IsHarnessIdString(u"A{B}"_qs));
    // Chaining adds no separator for an empty part, so one name alone comes back unchanged.
    EXPECT_EQ(ChainHarnessStrings(QString(), QString()), QString());
    EXPECT_EQ(ChainHarnessStrings(u"A"_qs, QString()), u"A"_qs);
    // The braces are stripped and the remaining 300 characters are cut to 255, the longest id that
    // comes out here.
    EXPECT_EQ(CleanHarnessItemID(QStringLiteral("{") + QString(300, u'x') + QStringLiteral("}")), QString(255, u'x'));
    EXPECT_TRUE(IsBusConnector(u"busconnector_o_i"_qs));
    EXPECT_FALSE(IsBusConnector(u"JB1"_qs));
}

TEST(StringsAdapter, HandsTheListOutAndFailsOutOfRange) {
    TStringList list{u"One"_qs, u"Two"_qs};
    // The adapter refers to the list and does not copy it, so the list has to outlive it.
    // Declaration order takes care of that here: strings is destroyed before list.
    InterfacePtr<IStrings> strings(new TStringsAdapter(list));
    EXPECT_EQ(strings->GetCount(), 2);
    EXPECT_EQ(strings->GetItem(1), u"Two"_qs);
    EXPECT_EQ(strings->IndexOf(u"Two"_qs), 1);
    EXPECT_EQ(strings->IndexOf(u"Three"_qs), -1);
    list.Add(u"Three"_qs); // the adapter shows the list as it stands
    EXPECT_EQ(strings->GetCount(), 3);
    QString item = u"stale"_qs;
    // The raw form reports failure through its status code. Index 3 is one past the end of the
    // three items, and the output string must be emptied as well, so that a caller who ignores the
    // status does not read old text.
    EXPECT_NE(strings->Raw_GetItem(3, &item), S_OK);
    EXPECT_TRUE(item.isEmpty());
}

// Runs of digits compare by value, so File10 comes after File9. In "File 10" against "File9" the
// blank must not decide, since a blank sorts below '9' and a plain comparison would give -1
// instead of 1. Numbers of equal value fall back on their zeros: 007 comes before 7. Results are
// exactly -1, 0 or 1, not just a sign.
TEST(StrUtils, NaturalOrder) {
    const struct {
        const char* S1;
        const char* S2;
        bool CaseSensitive;
        int Result;
    } cases[] = {
        {"File10", "File9", false, 1},
        {"File9", "File10", true, -1},
        {"abc", "ABC", false, 0},
        {"abc", "ABC", true, 1},
        {"File 10", "File9", false, 1},
        {"007", "7", false, -1},
        {"a", "", false, 1},
        {"", "", true, 0},
        {"x2y", "x10y", false, -1},
        {"Item", "Items", false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareStringsNatural(QLatin1String(c.S1), QLatin1String(c.S2), c.CaseSensitive), c.Result)
            << c.S1 << " / " << c.S2;
}

// The keys order texts as the natural comparison does: checked over many texts of digits,
// leading zeros, blanks, letters of both cases and characters beside the digits.
TEST(StrUtils, NaturalSortKeysOrderAsTheNaturalComparison) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated. Zeros and
    // blanks occur several times in the alphabet to make them more frequent.
    std::mt19937 random(73);
    const char alphabet[] = "aA b0 19Zz  9:/!000";
    const auto text = [&] {
        QString s;
        // Lengths run from 0 to 8. Such short texts often share a beginning or tie, which is where
        // the two orderings could differ. The size less 1 leaves out the literal's closing NUL, a
        // character that has no key.
        for (int n = int(random() % 9); n > 0; --n)
            s += QChar(alphabet[random() % (sizeof alphabet - 1)]);
        return s;
    };
    for (int i = 0; i < 50000; ++i) {
        const QString a = text(), b = text();
        const bool caseSensitive = random() % 2;
        std::u16string ka, kb;
        ASSERT_TRUE(NaturalSortKey(a, caseSensitive, ka));
        ASSERT_TRUE(NaturalSortKey(b, caseSensitive, kb));
        // Keys compare by plain code unit order, with both built under the same case flag. The
        // result is brought to -1, 0 or 1 so it can be matched directly with the natural
        // comparison.
        const int byKey = ka < kb ? -1 : kb < ka ? 1 : 0;
        ASSERT_EQ(byKey, CompareStringsNatural(a, b, caseSensitive))
            << a.toStdString() << " / " << b.toStdString() << " case " << caseSensitive;
    }
    // Some texts have no key, and the function says so by returning false; a caller that sorts by
    // keys has to be ready for that. Length alone is not the limit, since 70000 leading zeros
    // before a 7 still give one.
    std::u16string key;
    EXPECT_FALSE(NaturalSortKey(QStringLiteral("a") + QChar(0), false, key)) << "a NUL has no key";
    EXPECT_FALSE(NaturalSortKey(QString(70000, u'7'), false, key)) << "nor a number of 70000 digits";
    EXPECT_TRUE(NaturalSortKey(QStringLiteral("x") + QString(70000, u'0') + u'7', false, key))
        << "leading zeros do not count";
}

TEST(StrUtils, SmallHelpers) {
    EXPECT_EQ(IncludeTrailingBackslash(u"C:\\a"_qs), u"C:\\a\\"_qs);
    EXPECT_EQ(IncludeTrailingBackslash(QString()), QString());
    EXPECT_EQ(ExcludeTrailingBackslash(u"C:\\a\\"_qs), u"C:\\a"_qs);

    // The first argument is both input and output: the token and its separator are taken off the
    // front. Without a separator the whole text becomes the token and the rest is empty, so a loop
    // can run until nothing is left.
    QString s = u"a,b,c"_qs, head;
    SplitOffFirstToken(s, u","_qs, head);
    EXPECT_EQ(head, u"a"_qs);
    EXPECT_EQ(s, u"b,c"_qs);
    s = u"last"_qs;
    SplitOffFirstToken(s, u","_qs, head);
    EXPECT_EQ(head, u"last"_qs);
    EXPECT_TRUE(s.isEmpty());

    int32_t number = -1;
    EXPECT_FALSE(TryGetNumberAfterPrefix(u"U"_qs, u"u"_qs, number));
    EXPECT_TRUE(TryGetNumberAfterPrefix(u"U12"_qs, u"u"_qs, number));
    EXPECT_EQ(number, 12);
    EXPECT_FALSE(TryGetNumberAfterPrefix(u"Ux"_qs, u"U"_qs, number));
    // The prefix must be strictly shorter than the text: equal texts do not count, while an empty
    // prefix fits.
    EXPECT_FALSE(StartsWithShorter(u"abc"_qs, u"abc"_qs));
    EXPECT_TRUE(StartsWithShorter(u"abc"_qs, QString()));

    // Positions count from 1 and 0 means not found. From position 3 in "banana" the next a stands
    // at 4. Starts outside 1 to 6 also answer 0 and are not moved into range.
    EXPECT_EQ(PosFrom(u"a"_qs, u"banana"_qs, 3), 4);
    EXPECT_EQ(PosFrom(u"a"_qs, u"banana"_qs, 0), 0);
    EXPECT_EQ(PosFrom(u"a"_qs, u"banana"_qs, 7), 0);
    EXPECT_EQ(PosFrom(u"x"_qs, u"banana"_qs, 1), 0);

    // Bit n is bit n mod 32 of word n / 32, so 63 is the top bit of the second word. Bit 64 lies
    // past the array and reads as clear.
    const uint32_t words[] = {0, 0x80000001u};
    EXPECT_TRUE(IsBitSet(32, words));
    EXPECT_TRUE(IsBitSet(63, words));
    EXPECT_FALSE(IsBitSet(0, words));
    EXPECT_FALSE(IsBitSet(64, words));

    TStringList list;
    // The blank item between the delimiters is kept, but the final delimiter adds no empty fourth
    // one. DeleteBlankLines then drops the item that holds just a space.
    AddDelimitedText(u"a; ;b;"_qs, u';', list);
    EXPECT_EQ(list.Count(), 3);
    DeleteBlankLines(list);
    EXPECT_EQ(list.ToStringList(), QStringList({u"a"_qs, u"b"_qs}));
    TStringList sorted{u"b"_qs, u"A"_qs};
    sorted.SetSorted(true);
    UpperCaseStrings(sorted);
    EXPECT_EQ(sorted.ToStringList(), QStringList({u"A"_qs, u"B"_qs}));
    EXPECT_THROW(LoadFileToString(u"/nonexistent/file"_qs), EStrUtilsError);
}

TEST(WorkspaceBinders, AbsentWorkspaceAnswersNilAndIsLookedForAgain) {
    rt_workspace_testing::ForgetWorkspaceBinding();
    const uint64_t before = rt_device_testing::ModuleBindCount();
    EXPECT_FALSE(GetWorkspace());
    EXPECT_FALSE(GetWorkspace());
    // Two lookups must cause two bind attempts. If a miss were remembered, a workspace module
    // loaded later would never be found.
    EXPECT_EQ(rt_device_testing::ModuleBindCount(), before + 2);
    EXPECT_FALSE(GetProjectOfDocument(u"/tmp/a.SchDoc"_qs));
    EXPECT_TRUE(IsFreeDocument(u"/tmp/a.SchDoc"_qs));
}

// The workspace plug-in stopped and started again (a script may stop a server): the binder
// never calls the export at the address of the module that went.
TEST(WorkspaceBinders, AWorkspaceModuleLoadedAgainIsBoundAgain) {
    rt_workspace_testing::ForgetWorkspaceBinding();
    using TSetWorkspace = void (*)(IWorkspace*);
    // Both workspaces are held here for the whole loop, and they are distinct objects, so an
    // answer left over from the first round cannot pass in the second.
    const InterfacePtr<IWorkspace> first(new TInterfacedObject<IWorkspaceStub>), second(new TInterfacedObject<IWorkspaceStub>);
    for (const InterfacePtr<IWorkspace>& workspace : {first, second}) {
        const HMODULE module = LoadLibrary(testing_support::FakeModule(u"Atlasdesk"_qs));
        ASSERT_TRUE(module) << LastModuleError().toStdString();
        const auto setWorkspace = reinterpret_cast<TSetWorkspace>(GetProcAddress(module, "FakeAtlasdesk_SetWorkspace"));
        ASSERT_TRUE(setWorkspace);
        setWorkspace(workspace.Get());
        EXPECT_EQ(GetWorkspace().Get(), workspace.Get());
        // The module is told to let go of the workspace while its code is still loaded; after
        // FreeLibrary the function pointer no longer leads anywhere.
        setWorkspace(nullptr);
        ASSERT_TRUE(FreeLibrary(module));
        // If the library were still mapped, the next round would not test a reload at all, so the
        // test stops here.
        ASSERT_FALSE(GetModuleHandle(u"Atlasdesk.so"_qs)) << "the fake module stayed loaded";
        EXPECT_FALSE(GetWorkspace());
    }
}

// A variant with named parameters, through the model interfaces.
class TParameter : public TInterfacedObject<IParameterStub> {
public:
    TParameter(const QString& AName, const QString& AValue)
        : FName(AName)
        , FValue(AValue) {}
    QString DM_Name() override { return FName; }
    QString DM_Value() override { return FValue; }
    // These overrides contain no return statement, so they rely on UnexpectedCall not coming back.
    // A lookup that starts to use another operation fails under that operation's name.
    QString DM_ConfigurationName() override { UnexpectedCall("IParameter::DM_ConfigurationName"); }
    TParameterKind DM_Kind() override { UnexpectedCall("IParameter::DM_Kind"); }
    QString DM_RawText() override { UnexpectedCall("IParameter::DM_RawText"); }
    QString DM_UniqueId() override { UnexpectedCall("IParameter::DM_UniqueId"); }
    QString DM_Description() override { UnexpectedCall("IParameter::DM_Description"); }
    QString DM_NewName() override { UnexpectedCall("IParameter::DM_NewName"); }
    QString DM_NewValue() override { UnexpectedCall("IParameter::DM_NewValue"); }
    InterfacePtr<IDMObject> DM_OriginalOwner() override { UnexpectedCall("IParameter::DM_OriginalOwner"); }
    bool DM_Visible() override { UnexpectedCall("IParameter::DM_Visible"); }

private:
    QString FName, FValue;
};

class TVariant : public TInterfacedObject<IProjectVariantStub> {
public:
    std::vector<InterfacePtr<IParameter>> Parameters;
    int32_t DM_ParameterCount() override { return int32_t(Parameters.size()); }
    // A negative index becomes a huge size_t, so at() throws for it just as it does for an index
    // past the end.
    InterfacePtr<IParameter> DM_Parameters(int32_t Index) override { return Parameters.at(size_t(Index)); }
    InterfacePtr<IProject> DM_Project() override { UnexpectedCall("IProjectVariant::DM_Project"); }
    QString DM_Name() override { UnexpectedCall("IProjectVariant::DM_Name"); }
    QString DM_Description() override { UnexpectedCall("IProjectVariant::DM_Description"); }
    int32_t DM_VariationCount() override { UnexpectedCall("IProjectVariant::DM_VariationCount"); }
    InterfacePtr<IComponentVariation> DM_Variations(int32_t) override { UnexpectedCall("DM_Variations"); }
    void DM_SetName(const QString&) override { UnexpectedCall("IProjectVariant::DM_SetName"); }
    void DM_SetDescription(const QString&) override { UnexpectedCall("IProjectVariant::DM_SetDescription"); }
    InterfacePtr<IComponentVariation> DM_AddComponentVariation() override {
        UnexpectedCall("DM_AddComponentVariation");
    }
    void DM_RemoveComponentVariation(int32_t) override { UnexpectedCall("DM_RemoveComponentVariation"); }
    InterfacePtr<IComponentVariation> DM_FindComponentVariationByUniqueId(const QString&) override {
        UnexpectedCall("DM_FindComponentVariationByUniqueId");
    }
    InterfacePtr<IComponentVariation> DM_FindComponentVariationByDesignator(const QString&) override {
        UnexpectedCall("DM_FindComponentVariationByDesignator");
    }
};

TEST(WorkspaceVariants, ParameterValueByNameInAnyCase) {
    auto* variant = new TVariant;
    // The interface pointer owns the object; the raw pointer stays beside it to reach the
    // Parameters field, which the interface does not offer.
    InterfacePtr<IProjectVariant> held(variant);
    // Two names differ only in case, so a search for SPEED fits both, and the first in list order
    // must win: Fast, not Slow.
    variant->Parameters = {InterfacePtr<IParameter>(new TParameter(u"Fitted"_qs, u"No"_qs)),
                           InterfacePtr<IParameter>(new TParameter(u"Speed"_qs, u"Fast"_qs)),
                           InterfacePtr<IParameter>(new TParameter(u"speed"_qs, u"Slow"_qs))};
    QString value = u"stale"_qs;
    EXPECT_TRUE(GetVariantParameterValue(held, u"SPEED"_qs, value));
    EXPECT_EQ(value, u"Fast"_qs);
    EXPECT_FALSE(GetVariantParameterValue(held, u"Colour"_qs, value));
    EXPECT_TRUE(value.isEmpty());
    // A null variant counts as one without parameters: the answer is false and the old value is
    // cleared, with no call made through the pointer.
    value = u"stale"_qs;
    EXPECT_FALSE(GetVariantParameterValue(nullptr, u"Speed"_qs, value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(IsVariantParameterName(nullptr, u"Speed"_qs));
}

} // namespace
