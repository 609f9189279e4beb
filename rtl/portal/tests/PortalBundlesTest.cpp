// The bundles that carry every kind of the parts library or of production at once, and the
// production records with their enumerations.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "rtl/portal/tests/PortalTestSupport.h"
#include "testing/InterfaceSlots.h"
#include "testing/TestSupport.h"

namespace {

using namespace portal_testing;

// Checks the bundle classes from the outside: their XML against golden files, the slots of their
// operations, access by index, reading, copying and enumerations. The tests make objects by class
// name, work on them through their interfaces, and use PortalObjectOf where they read or write XML
// directly. The copy test walks the class table instead of naming members, so one body serves six
// classes. Each test builds its own objects, so the order of the tests does not matter.
class PortalBundles : public PortalObjects {};

// ClassName is given with its leading T. The reference from CreatePortalObject ends with the
// statement, and the returned one keeps the object alive.
template <class I> InterfacePtr<I> Made(const char* ClassName) {
    return QueryInterfacePtr<I>(CreatePortalObject(QString::fromLatin1(ClassName)).Get());
}

} // namespace

TEST_F(PortalBundles, NewBundlesWriteEveryMemberInKindOrder) {
    // Skipping leaves the whole test, including the element checks at its end that do not use the
    // golden files.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint missing";
    const QString temp = testing_support::MakeTempDir(u"bundles"_qs);
    for (const char* type :
         {"ZUD_ClassInfo", "Result_ZUD_Records", "Result_ZUD_DeleteRecords", "EPM_ClassInfo"}) {
        SCOPED_TRACE(type);
        const QString name = QString::fromLatin1(type);
        // ZUD_ClassInfo is the one type here whose class is not named after it, so it is mapped to
        // TULB_ClassInfo by hand. The others just gain a T: EPM_ClassInfo becomes TEPM_ClassInfo.
        InterfacePtr<IPortalObject> bundle =
            CreatePortalObject(u'T' + name == u"TZUD_ClassInfo"_qs ? u"TULB_ClassInfo"_qs : u'T' + name);
        ASSERT_TRUE(bundle);
        // The namespace declarations are passed as part of the element name, so that they stand in
        // the root's opening tag.
        TXMLElement out(name + QStringLiteral(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""));
        out.DescendantFlag = true;
        PortalObjectOf(bundle.Get())->WriteTo(out);
        const QString written =
            testing_support::WriteFile(temp + u'/' + name + u".xml"_qs, XMLElementToText(out, true).toUtf8());
        EXPECT_EQ(CanonicalXML(written),
                  CanonicalXML(QStringLiteral(PORTAL_FIXTURES_DIR "/golden/new/") + name + u".xml"_qs));
    }
    // A new bundle holds no records, yet its lists are still expected as elements. A member that
    // is lost, added or moved therefore shows up in the count or at the ends.
    const QStringList production = WrittenElements(CreatePortalObject(u"TEPM_ClassInfo"_qs).Get());
    EXPECT_EQ(production.size(), 18);
    EXPECT_EQ(production.last(), u"Attachments"_qs);
    const QStringList library = WrittenElements(CreatePortalObject(u"TULB_ClassInfo"_qs).Get());
    EXPECT_EQ(library.mid(0, 3), (QStringList{u"Message"_qs, u"Success"_qs, u"Workspaces"_qs}));
    EXPECT_EQ(library.last(), u"Permissions"_qs);
    EXPECT_FALSE(library.contains(u"ExecutionDate"_qs));
}

TEST_F(PortalBundles, OperationsStandAtTheirSlots) {
    using testing_support::AbsoluteSlotOf;
    // Operations stand in blocks, one per operation, with the kinds in the same order in each.
    // IULB_ClassInfo has 31 kinds: counts at 11 to 41, records from 42, clears from 73, adds from
    // 104 and deletes from 135 to 165. IEPM_ClassInfo has 16, so its blocks start at 11, 27, 43,
    // 59 and 75. A kind added or dropped shifts every later block, which is why checking the edges
    // of the blocks is enough to notice it.
    testing_support::ExpectOperationsAtTheirSlots({
        AbsoluteSlotOf<IULB_ClassInfo>(11, "GetWorkspacesCount"),
        AbsoluteSlotOf<IULB_ClassInfo>(41, "GetPermissionsCount"),
        AbsoluteSlotOf<IULB_ClassInfo>(42, "GetWorkspacesRecord"),
        AbsoluteSlotOf<IULB_ClassInfo>(73, "ClearWorkspaces"),
        AbsoluteSlotOf<IULB_ClassInfo>(104, "AddWorkspacesRecord"),
        AbsoluteSlotOf<IULB_ClassInfo>(135, "DeleteWorkspacesRecord"),
        AbsoluteSlotOf<IULB_ClassInfo>(165, "DeletePermissionsRecord"),
        AbsoluteSlotOf<IEPM_ClassInfo>(11, "GetBoardsCount"),
        AbsoluteSlotOf<IEPM_ClassInfo>(26, "GetAttachmentsCount"),
        AbsoluteSlotOf<IEPM_ClassInfo>(27, "GetBoardsRecord"),
        AbsoluteSlotOf<IEPM_ClassInfo>(43, "ClearBoards"),
        AbsoluteSlotOf<IEPM_ClassInfo>(59, "AddBoardsRecord"),
        AbsoluteSlotOf<IEPM_ClassInfo>(90, "DeleteAttachmentsRecord"),
        AbsoluteSlotOf<IULB_ClassGUIDs>(11, "SetWorkspaceGUIDs"),
        AbsoluteSlotOf<IULB_ClassGUIDs>(39, "SetAttachmentGUIDs"),
        AbsoluteSlotOf<IULB_ClassGUIDs>(42, "SetPermissionDataGUIDs"),
        AbsoluteSlotOf<IULB_ClassGUIDs>(43, "GetWorkspaceGUIDs"),
        AbsoluteSlotOf<IULB_ClassGUIDs>(74, "GetPermissionDataGUIDs"),
        AbsoluteSlotOf<IResult_ZUD_Records>(11, "GetWorkspaces"),
        AbsoluteSlotOf<IResult_ZUD_Records>(25, "GetDItemRevisions"),
        AbsoluteSlotOf<IResult_ZUD_Records>(36, "GetPermissions"),
        AbsoluteSlotOf<IResult_ZUD_DeleteRecords>(11, "GetDeletedWorkspaces"),
        AbsoluteSlotOf<IResult_ZUD_DeleteRecords>(41, "GetDeletedPermissions"),
        AbsoluteSlotOf<IEPM_BoardDetails>(11, "GetBoardsCount"),
        AbsoluteSlotOf<IEPM_BoardDetails>(14, "GetTestResultsRecord"),
        AbsoluteSlotOf<IEPM_BoardDetails>(20, "DeleteTestResultsRecord"),
        AbsoluteSlotOf<IEPM_StationConfiguration>(15, "SetConfigurationName"),
        AbsoluteSlotOf<IEPM_StationConfiguration>(16, "GetConfigurationName"),
        AbsoluteSlotOf<IEPM_StationConfiguration>(17, "GetInstructionsCount"),
        AbsoluteSlotOf<IEPM_StationConfiguration>(26, "DeleteEquipmentRecord"),
        AbsoluteSlotOf<IEPM_Board>(15, "SetBoardInstanceName"),
        AbsoluteSlotOf<IEPM_Board>(50, "GetComputerDomainName"),
        AbsoluteSlotOf<IEPM_TestElement>(31, "SetKind"),
        AbsoluteSlotOf<IEPM_TestElement>(49, "GetKind"),
    });
    // Five operations for each kind: 31 kinds give 155 and 16 give 80. A mismatch stops the build.
    static_assert(IULB_ClassInfo::OperationCount == 155);
    static_assert(IEPM_ClassInfo::OperationCount == 80);
    // No getters for the five life-cycle kinds in the record bundle.
    for (const char* kind : {"LifeCycleStages", "LifeCyclePhases", "LifeCycleActions", "ActionCheckItems",
                             "PhaseChangeCheckItems"}) {
        // An operation that must not exist has no slot to check, so the whole name table is
        // searched.
        for (int i = 0; i < IResult_ZUD_Records::OperationCount; ++i)
            EXPECT_NE(std::string("Get") + kind, IResult_ZUD_Records::OperationNames[i]);
    }
}

TEST_F(PortalBundles, MemberListsAnswerErrorsOutsideAndMoveUpOnDelete) {
    InterfacePtr<IULB_ClassInfo> info = Made<IULB_ClassInfo>("TULB_ClassInfo");
    for (const char* guid : {"a", "b", "c"}) {
        InterfacePtr<IULB_Workspace> workspace = Made<IULB_Workspace>("TULB_Workspace");
        workspace->Set_GUID(QString::fromLatin1(guid));
        info->AddWorkspacesRecord(InterfacePtr<IInterface>(workspace));
    }
    // Starts out holding a record, so that the check after the first failing call shows the old
    // one is gone and not merely that none was ever there.
    InterfacePtr<IULB_Workspace> item = info->GetWorkspacesRecord(0);
    EXPECT_EQ(info->Raw_GetWorkspacesRecord(-1, item.Put()), E_UNEXPECTED);
    EXPECT_FALSE(item);
    // With three records, 3 is the first index past the end.
    EXPECT_EQ(info->Raw_GetWorkspacesRecord(3, item.Put()), E_UNEXPECTED);
    EXPECT_FALSE(item);
    EXPECT_EQ(info->Raw_DeleteWorkspacesRecord(3), E_UNEXPECTED);
    EXPECT_EQ(info->Raw_DeleteWorkspacesRecord(-1), E_UNEXPECTED);
    EXPECT_EQ(info->GetWorkspacesCount(), 3);
    // Removes "a", so "b" moves from index 1 to 0.
    info->DeleteWorkspacesRecord(0);
    EXPECT_EQ(info->GetWorkspacesCount(), 2);
    EXPECT_EQ(info->GetWorkspacesRecord(0)->Get_GUID(), u"b"_qs);
    // Another kind is held, answered nil and left out.
    info->AddPermissionsRecord(InterfacePtr<IInterface>(Made<IULB_Workspace>("TULB_Workspace")));
    EXPECT_EQ(info->GetPermissionsCount(), 1);
    EXPECT_FALSE(info->GetPermissionsRecord(0));
    TXMLElement root(QStringLiteral("R"));
    // The Permissions element is still written, only without a child for the workspace it holds,
    // while Workspaces has the two records left after the delete.
    PortalObjectOf(info.Get())->WriteTo(root);
    EXPECT_EQ(root.FindChild(u"Permissions"_qs)->ChildCount(), 0);
    EXPECT_EQ(root.FindChild(u"Workspaces"_qs)->ChildCount(), 2);
}

TEST_F(PortalBundles, BundlesReadAppendKeepMissingMembersAndFindMembersByName) {
    // Reading appends to a list and does not replace it, so the same text read twice gives each
    // item twice.
    ExpectReadingTwiceDoubles({"TULB_ClassInfo", "TEPM_ClassInfo", "TResult_ZUD_Records",
                               "TResult_ZUD_DeleteRecords", "TEPM_BoardDetails",
                               "TEPM_StationConfiguration"});
    // A missing member leaves that member; a member of another xsi:type is read by its name.
    InterfacePtr<IResult_ZUD_Records> records = Made<IResult_ZUD_Records>("TResult_ZUD_Records");
    // Fetched and filled before the read. The text below has no Workspaces element, so this one
    // record must still be there afterwards, in the same object.
    InterfacePtr<IResult_GetZUD_Workspaces> early = records->GetWorkspaces();
    InterfacePtr<IULB_Workspace> held = Made<IULB_Workspace>("TULB_Workspace");
    early->Add(InterfacePtr<IInterface>(held));
    // Categories names a type that belongs to another member, and BomItems names none. The element
    // name alone has to lead both to their place.
    PortalObjectOf(records.Get())
        ->ReadFrom(*ParseXMLDocument(
            u"<R><Categories "
            u"xsi:type=\"Result_GetZUD_Suppliers\"><Records><item><CategoryName>抵抗</CategoryName>"
            u"</item></Records></Categories><BomItems><Records><item><Designator>C7</Designator></item></"
            u"Records>"
            u"</BomItems></R>"_qs));
    EXPECT_EQ(records->GetWorkspaces()->GetCount(), 1);
    ASSERT_EQ(records->GetCategories()->GetCount(), 1);
    // The name lies outside Latin-1, so this also shows that a text is read as Unicode without
    // loss.
    EXPECT_EQ(records->GetCategories()->GetRecord(0)->GetCategoryName(), u"抵抗"_qs);
    ASSERT_EQ(records->GetBomItems()->GetCount(), 1);
    EXPECT_EQ(records->GetBomItems()->GetRecord(0)->GetDesignator(), u"C7"_qs);
    // The getter hands out the same object each time.
    EXPECT_EQ(records->GetWorkspaces().Get(), early.Get());
}

TEST_F(PortalBundles, CopiesEmptyEveryDestinationMemberAndFillClones) {
    for (const char* cls : {"TULB_ClassInfo", "TEPM_ClassInfo", "TResult_ZUD_Records",
                            "TResult_ZUD_DeleteRecords", "TEPM_BoardDetails", "TULB_ClassGUIDs"}) {
        SCOPED_TRACE(cls);
        const QString name = QString::fromLatin1(cls);
        // Into another class: 0 and nothing changed.
        InterfacePtr<IPortalObject> other =
            Filled(u"TEPM_BoardDetails"_qs == name ? u"TULB_ClassInfo"_qs : u"TEPM_BoardDetails"_qs, 4);
        // The class of the other object is chosen to differ from the source's: TULB_ClassInfo for
        // TEPM_BoardDetails, and TEPM_BoardDetails for the rest.
        const QString otherBefore = Dump(other.Get());
        InterfacePtr<IPortalObject> source = Filled(name, 1);
        // CopyTo returns early when the destination lacks the source's own interface, and that
        // counts as success, not as an error.
        EXPECT_EQ(source->Raw_CopyTo(other.Get()), S_OK);
        EXPECT_EQ(Dump(other.Get()), otherBefore);
        // From an empty bundle: every destination member emptied.
        InterfacePtr<IPortalObject> target = Filled(name, 9);
        // Keeps references to the target's nested objects from before the copies, to show later
        // that they were filled in place and not exchanged. A class without nested objects leaves
        // this empty.
        std::vector<InterfacePtr<IPortalObject>> membersBefore;
        for (const TPortalFieldInfo& f : ClassInfo(name).Fields)
            if (f.Nested) membersBefore.push_back(f.Nested(target.Get()));
        InterfacePtr<IPortalObject> empty = CreatePortalObject(name);
        empty->CopyTo(target);
        EXPECT_EQ(Dump(target.Get()), Dump(empty.Get()));
        // From a filled one: clones, into the members the destination already had.
        source->CopyTo(target);
        EXPECT_EQ(Dump(target.Get()), Dump(source.Get()));
        size_t m = 0;
        // m counts nested fields only, in the order in which membersBefore was filled. It moves on
        // in the second check, so both checks look at the same entry.
        for (const TPortalFieldInfo& f : ClassInfo(name).Fields) {
            if (!f.Nested) continue;
            EXPECT_EQ(f.Nested(target.Get()).Get(), membersBefore[m].Get());
            EXPECT_EQ(Dump(membersBefore[m++].Get()), Dump(f.Nested(source.Get()).Get()));
        }
        const QString copied = Dump(target.Get());
        // Changes the source after the copy. If the target shared items or nested objects with it,
        // the target's dump could change too.
        Fill(source.Get(), ClassInfo(name), 33);
        EXPECT_EQ(Dump(target.Get()), copied);
    }
}

TEST_F(PortalBundles, AFailingCloneLeavesTheBundleAsItWas) {
    InterfacePtr<IULB_ClassInfo> info = QueryInterfacePtr<IULB_ClassInfo>(Filled(u"TULB_ClassInfo"_qs).Get());
    // Permissions is the last member of the bundle. A copy that wrote each list as soon as it was
    // cloned would already have changed the others by the time this item fails, and the comparison
    // below would show it.
    info->AddPermissionsRecord(InterfacePtr<IInterface>(new TFailingClone));
    InterfacePtr<IPortalObject> target = Filled(u"TULB_ClassInfo"_qs, 9);
    const QString before = Dump(target.Get());
    EXPECT_EQ(info->Raw_CopyTo(target.Get()), E_UNEXPECTED);
    EXPECT_EQ(Dump(target.Get()), before);

    InterfacePtr<IResult_ZUD_Records> records =
        QueryInterfacePtr<IResult_ZUD_Records>(Filled(u"TResult_ZUD_Records"_qs).Get());
    // Here the failing item sits one level deeper, in the list of a nested object. The nested
    // objects too must therefore be cloned before the target is touched.
    records->GetPermissions()->Add(InterfacePtr<IInterface>(new TFailingClone));
    InterfacePtr<IPortalObject> recordsTarget = Filled(u"TResult_ZUD_Records"_qs, 9);
    const QString recordsBefore = Dump(recordsTarget.Get());
    EXPECT_EQ(records->Raw_CopyTo(recordsTarget.Get()), E_UNEXPECTED);
    EXPECT_EQ(Dump(recordsTarget.Get()), recordsBefore);
}

TEST_F(PortalBundles, AMemberOutlivesItsBundle) {
    // Declared outside the block, so that it is the only reference left once the bundle's own is
    // released.
    InterfacePtr<IResult_GetZUD_DItems> items;
    {
        InterfacePtr<IResult_ZUD_Records> records =
            QueryInterfacePtr<IResult_ZUD_Records>(Filled(u"TResult_ZUD_Records"_qs).Get());
        items = records->GetDItems();
    }
    // Stops the test before record 1 is asked for if the list did not survive whole.
    ASSERT_EQ(items->GetCount(), 2);
    EXPECT_FALSE(items->GetRecord(1)->GetDItemId().isEmpty());
    EXPECT_TRUE(WriteObject(items.Get(), u"R"_qs, false).contains(u"<DItemId>"_qs));
}

TEST_F(PortalBundles, EnumerationsTravelByMemberName) {
    // Before is set ahead of the read, which tells a kept value from an overwritten one. An empty
    // element keeps it: 2 stays 2. An unknown name replaces it, and a name in the wrong case
    // counts as unknown: eassemblybatch_open turns 2 into 0. For the test element's Kind, 0 is a
    // real kind, eTestElement_Download, so the unknown eTestElement_Calibration reads as 255
    // instead.
    struct TCase {
        const char* Class;
        const char* Element;
        const char* Text; // read; nullptr for an empty element
        int Before, After;
    } reads[] = {
        {"TEPM_AssemblyBatch", "BatchStatus", "eAssemblyBatch_Open", 0, 1},
        {"TEPM_AssemblyBatch", "BatchStatus", "eassemblybatch_open", 2, 0},
        {"TEPM_AssemblyBatch", "BatchStatus", nullptr, 2, 2},
        {"TEPM_BoardKind", "IdMethod", "eIdBy_Barcode", 0, 2},
        {"TEPM_BoardKind", "IdMethod", "eIdBy_Laser", 1, 0},
        {"TEPM_TestElement", "Kind", "eTestElement_RecordTestResults", 0, 5},
        {"TEPM_TestElement", "Kind", "eTestElement_Calibration", 3, 255},
        {"TEPM_TestElement", "Kind", nullptr, 4, 4},
    };
    for (const TCase& c : reads) {
        SCOPED_TRACE(std::string(c.Class) + " " + (c.Text ? c.Text : "(empty)"));
        const QString name = QString::fromLatin1(c.Class);
        const TPortalFieldInfo& f = FieldOf(name, c.Element);
        EXPECT_EQ(f.Kind, pfkEnum);
        InterfacePtr<IPortalObject> record = CreatePortalObject(name);
        // Goes through the class table's setter, so one loop serves classes with different
        // interfaces.
        f.Set(record.Get(), QVariant::fromValue<uint8_t>(uint8_t(c.Before)));
        const QString element = QString::fromLatin1(c.Element);
        PortalObjectOf(record.Get())
            ->ReadFrom(*ParseXMLDocument(
                u"<R><%1>%2</%1></R>"_qs.arg(element, QString::fromLatin1(c.Text ? c.Text : ""))));
        EXPECT_EQ(f.Get(record.Get()).toInt(), c.After);
    }
    // The values 7, 3 and 255 lie past the members of their enumerations, so no element may appear
    // for them. A 0 is written like any other member.
    const struct {
        const char* Class;
        const char* Element;
        int Value;
        const char* Written; // nullptr: no element
    } writes[] = {
        {"TEPM_BoardKind", "IdMethod", 2, "eIdBy_Barcode"},
        {"TEPM_BoardKind", "IdMethod", 7, nullptr},
        {"TEPM_AssemblyBatch", "BatchStatus", 0, "eAssemblyBatch_Unknown"},
        {"TEPM_AssemblyBatch", "BatchStatus", 3, nullptr},
        {"TEPM_TestElement", "Kind", 255, nullptr},
        {"TEPM_TestElement", "Kind", 0, "eTestElement_Download"},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(std::string(w.Class) + " " + std::to_string(w.Value));
        const QString name = QString::fromLatin1(w.Class);
        InterfacePtr<IPortalObject> record = CreatePortalObject(name);
        FieldOf(name, w.Element).Set(record.Get(), QVariant::fromValue<uint8_t>(uint8_t(w.Value)));
        TXMLElement root(QStringLiteral("R"));
        PortalObjectOf(record.Get())->WriteTo(root);
        TXMLElement* found = root.FindChild(QString::fromLatin1(w.Element));
        if (w.Written) {
            // An assertion and not an expectation, because the next line uses the pointer.
            ASSERT_TRUE(found);
            EXPECT_EQ(found->GetText(), QString::fromLatin1(w.Written));
        } else {
            EXPECT_FALSE(found);
        }
    }
    // The six kinds of a test element round trip by name.
    InterfacePtr<IEPM_TestElement> element = Made<IEPM_TestElement>("TEPM_TestElement");
    // Takes each kind through text and back into a new object, so the names used for writing and
    // reading must agree in their order.
    for (uint8_t kind = 0; kind <= 5; ++kind) {
        element->SetKind(kind);
        InterfacePtr<IEPM_TestElement> back = QueryInterfacePtr<IEPM_TestElement>(
            ReadObject(u"TEPM_TestElement"_qs, WriteObject(element.Get(), u"R"_qs, false)).Get());
        EXPECT_EQ(back->GetKind(), kind);
    }
}

TEST_F(PortalBundles, ATestResultClosesWithTheTwelveElementsOfABoard) {
    const std::vector<TTableField>& board = Tables().at(u"EPM_Board"_qs).Fields;
    const std::vector<TTableField>& result = Tables().at(u"EPM_TestResult"_qs).Fields;
    // The sizes are unsigned, so with fewer than twelve fields the subtraction below would wrap
    // round to a huge index.
    ASSERT_GE(result.size(), 12u);
    // Both tables are indexed from their ends, as the number of fields before the shared ones may
    // differ. At i = 0 the index is the size less 12, the first shared element; at i = 11 it is
    // the last field.
    for (size_t i = 0; i < 12; ++i) {
        const TTableField& b = board[board.size() - 12 + i];
        const TTableField& r = result[result.size() - 12 + i];
        EXPECT_EQ(r.Element, b.Element);
        EXPECT_EQ(r.XsiType, b.XsiType);
        EXPECT_EQ(r.Kind, b.Kind);
    }
    // Pins down where the shared run begins. Without it, a change made to both tables alike would
    // go unnoticed.
    EXPECT_EQ(result[result.size() - 12].Element, u"StationGUID"_qs);
}
