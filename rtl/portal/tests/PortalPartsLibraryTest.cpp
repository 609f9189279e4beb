// The parts library's records and query results: their slots, element orders, values and the
// properties the release distributor reaches through their interfaces.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/Exception.h"
#include "rtl/portal/tests/PortalTestSupport.h"
#include "testing/InterfaceSlots.h"

namespace {

using namespace portal_testing;

// Builds portal objects by class name, drives them through their interfaces or through the portal
// class table, and compares what comes back. Two kinds of check alternate: the layout tests read
// the class table and the interface slots, while the value tests send objects through WriteObject
// and ReadObject, Clone or CopyTo. Within a value test, the objects carry their state from one
// step to the next, so the order of the statements matters. The last test turns to the XML parser
// and the text of its error messages.
class PortalPartsLibrary : public PortalObjects {};

// Writes the object under a root named R and reads that text into an object of the same class.
// What the caller then gets from the result has passed through the XML, so it shows loss in either
// direction.
InterfacePtr<IPortalObject> RoundTrip(IPortalObject* Object) {
    return ReadObject(Object->GetClassName(), WriteObject(Object, u"R"_qs, false));
}

} // namespace

// Slots are absolute: they count the three of the base interface and the inherited operations, not
// just an interface's own. A caller bound to a slot number would reach a different operation if
// one were inserted or moved, so both the number and the name are pinned.
TEST_F(PortalPartsLibrary, OperationsStandAtTheirSlots) {
    using testing_support::AbsoluteSlotOf;
    // Pairs of entries fix the distance between a setter and its getter. For the permission data,
    // ActionCheckItems is set at 19 and read at 49, Workspace at 44 and 74: thirty setters, then
    // thirty getters in the same order. For the item revision the distance is eleven, 15 to 26 and
    // 25 to 36.
    testing_support::ExpectOperationsAtTheirSlots({
        // Records: the setters from slot 15, then the getters.
        AbsoluteSlotOf<IULB_DItem>(15, "SetDItemId"),
        AbsoluteSlotOf<IULB_DItem>(24, "GetOwnerWorkspaceGUID"),
        AbsoluteSlotOf<IULB_DItemRevision>(15, "SetFullItemId"),
        AbsoluteSlotOf<IULB_DItemRevision>(16, "SetRevisionId"),
        AbsoluteSlotOf<IULB_DItemRevision>(25, "SetOwnerWorkspaceGUID"),
        AbsoluteSlotOf<IULB_DItemRevision>(26, "GetFullItemId"),
        AbsoluteSlotOf<IULB_DItemRevision>(36, "GetOwnerWorkspaceGUID"),
        AbsoluteSlotOf<IULB_DocumentFolder>(15, "SetDocumentFolderName"),
        AbsoluteSlotOf<IULB_DocumentFolder>(21, "GetDocumentFolderName"),
        AbsoluteSlotOf<IULB_DocumentFolder>(23, "GetParentDocumentFolderGUID"),
        AbsoluteSlotOf<IULB_DocumentFolder>(26, "GetActive"),
        AbsoluteSlotOf<IULB_BomItem>(15, "SetDesignator"),
        AbsoluteSlotOf<IULB_BomItem>(21, "GetDesignator"),
        AbsoluteSlotOf<IULB_BomItem>(26, "GetOwnerWorkspaceGUID"),
        AbsoluteSlotOf<IULB_LifeCycleAction>(24, "GetPhaseAfterGUID"),
        AbsoluteSlotOf<IULB_LifeCycleAction>(25, "GetPhaseBeforeGUID"),
        AbsoluteSlotOf<IULB_SupplierItem>(38, "GetOwnerWorkspaceGUID"),
        AbsoluteSlotOf<IULB_PermissionData>(19, "SetSecurityLevel_ActionCheckItems"),
        AbsoluteSlotOf<IULB_PermissionData>(44, "SetSecurityLevel_Workspace"),
        AbsoluteSlotOf<IULB_PermissionData>(45, "GetAutoName"),
        AbsoluteSlotOf<IULB_PermissionData>(49, "GetSecurityLevel_ActionCheckItems"),
        AbsoluteSlotOf<IULB_PermissionData>(74, "GetSecurityLevel_Workspace"),
        AbsoluteSlotOf<IULB_InventoryItem>(34, "GetOwnerWorkspaceGUID"),
        // Query results: their seven operations at slots 11 to 17.
        AbsoluteSlotOf<IResult_GetZUD_DItemRevisions>(11, "SetExecutionDate"),
        AbsoluteSlotOf<IResult_GetZUD_DItemRevisions>(12, "GetExecutionDate"),
        AbsoluteSlotOf<IResult_GetZUD_DItemRevisions>(13, "GetCount"),
        AbsoluteSlotOf<IResult_GetZUD_DItemRevisions>(14, "GetRecord"),
        AbsoluteSlotOf<IResult_GetZUD_DItemRevisions>(15, "Clear"),
        AbsoluteSlotOf<IResult_GetZUD_DItemRevisions>(16, "Add"),
        AbsoluteSlotOf<IResult_GetZUD_DItemRevisions>(17, "Delete"),
        AbsoluteSlotOf<IResult_GetZUD_BomItems>(17, "Delete"),
        AbsoluteSlotOf<IPRT_Object>(7, "Set_LastModifiedDate"),
        AbsoluteSlotOf<IPRT_Object>(14, "Get_OwnerGUID"),
        AbsoluteSlotOf<IPRT_Result>(10, "Get_Success"),
    });
    // Slots 11 to 17 make seven operations. Checked at compile time, so a changed count stops the
    // build before a test can run.
    static_assert(IResult_GetZUD_PhaseChanges::OperationCount == 7);
    // Every record of the parts library continues the record's fifteen slots, every query
    // result the result's eleven.
    for (const TPortalClassInfo& info : PortalClassTable()) {
        // The records and query results; the bundles have slot rules of their own.
        if (!info.XMLTypeName.startsWith(u"ZUD_"_qs) && !info.XMLTypeName.startsWith(u"Result_GetZUD_"_qs))
            continue;
        // These names also begin with ZUD_ and pass the prefix test above, so they need this
        // exclusion of their own.
        if (info.XMLTypeName.startsWith(u"ZUD_Class"_qs)) continue;
        SCOPED_TRACE(info.ClassName.toStdString());
        // The base class picks the expected layout. A base that is neither of the two is handled
        // as a result below, but the next check reports it.
        const bool record = info.BaseClass == u"TPRT_Object";
        EXPECT_TRUE(record || info.BaseClass == u"TPRT_Result");
        // The first own slot is the sum of what is inherited. With four operations in
        // IPortalObject at slots 3 to 6, a record adds eight, 3 + 4 + 8 = 15, and a result adds
        // four, 3 + 4 + 4 = 11.
        EXPECT_EQ(3 + IPortalObject::OperationCount +
                      (record ? IPRT_Object::OperationCount : IPRT_Result::OperationCount),
                  record ? 15 : 11);
        // The class table lists a class's own operations without the inherited ones, so index 0 is
        // the operation at slot 11 for a result and at slot 15 for a record.
        if (!record) {
            EXPECT_EQ(info.OwnOperationCount, 7);
            EXPECT_STREQ(info.OperationNames[0], "SetExecutionDate");
        } else {
            // Fields does include the inherited ones: LastModifiedDate, LastRefreshed, GUID and
            // OwnerGUID take indexes 0 to 3, so index 4 is the first own field. For
            // TULB_DItemRevision that is FullItemId, which gives SetFullItemId.
            EXPECT_EQ(QString::fromLatin1(info.OperationNames[0]),
                      u"Set"_qs + QString::fromLatin1(info.Fields[4].Element));
        }
    }
}

// The order of the fields is also the order of the setters, so moving an element in a table moves
// slots as well as XML.
TEST_F(PortalPartsLibrary, ElementsStandInTheOrderOfTheirTables) {
    // An entry may give just a stretch of a class's elements. TULB_DItemRevision starts at
    // OwnerGUID to tie the last inherited element to the first own one, and TULB_PermissionData
    // appears twice, for the start and the end of its levels.
    ExpectElementRuns({
        {"TULB_SourceRelationship",
         "LastModifiedDate LastRefreshed GUID OwnerGUID DItemRevisionGUID MItemGUID "
         "VItemGUID AutoName RelationshipStatus OwnedByGUID OwnerWorkspaceGUID"},
        {"TULB_SupplierItem", "ItemKind ItemURL UnitsPerItem ROHS OwnedByGUID OwnerWorkspaceGUID"},
        {"TULB_Workspace", "Description OwnedByGUID IsPublic AmazonS3AccountName AmazonS3BucketName"},
        {"TULB_LifeCycleAction",
         "OwnerGUID ActionName Index OwnedByGUID PhaseAfterGUID PhaseBeforeGUID IsPublic"},
        {"TULB_PhaseChange", "DItemGUID RevisionAfterGUID RevisionBeforeGUID OwnerWorkspaceGUID"},
        {"TULB_DocumentRevision",
         "DocumentGUID RevisionId Filename Description Bookmark OwnedByGUID CreatedDate "
         "DocumentFolderGUID OwnerWorkspaceGUID"},
        {"TULB_InventoryItem", "MItemGUID LocationGUID_Next LocationGUID_Now ExpectedAtNext Quantity"},
        {"TULB_DItemRevision", "OwnerGUID FullItemId RevisionId DItemGUID"},
        {"TULB_PermissionData", "OwnerWorkspaceGUID SecurityLevel_ActionCheckItems SecurityLevel_BomItems"},
        {"TULB_PermissionData", "SecurityLevel_SupplierItems SecurityLevel_Workspace"},
        {"TResult_GetZUD_DItemRevisions", "Message Success ExecutionDate Records"},
    });
    // The levels stand in the byte order of their kind names, the workspace's in the singular.
    QStringList levels;
    // Gathers the levels in table order, which the comparison below depends on.
    for (const TPortalFieldInfo& f : ClassInfo(u"TULB_PermissionData"_qs).Fields)
        if (QByteArray(f.Element).startsWith("SecurityLevel_")) levels << QString::fromLatin1(f.Element);
    // Agrees with the setter slots: 19 to 44 is 26 operations.
    EXPECT_EQ(levels.size(), 26);
    QStringList sorted = levels;
    // Compares Latin-1 bytes, so the result does not depend on a locale. The sorted copy equals
    // the list only if the table was already in that order, so a new level has to go in at its
    // sorted place, which shifts the slots after it.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toLatin1() < b.toLatin1(); });
    EXPECT_EQ(levels, sorted);
    EXPECT_EQ(levels.last(), u"SecurityLevel_Workspace"_qs);
}

// One revision, one item and one result list are used throughout, and later expectations rest on
// values set earlier.
TEST_F(PortalPartsLibrary, RecordsAndQueryResultsFollowTheirPatterns) {
    // No value: a zero date and the double's marker write no element; reading keeps the value.
    InterfacePtr<IULB_DItemRevision> revision =
        QueryInterfacePtr<IULB_DItemRevision>(CreatePortalObject(u"TULB_DItemRevision"_qs).Get());
    revision->SetCreatedDate(TDateTime(0));
    // Also needed further down, where a document without FullItemId must empty this value.
    revision->SetFullItemId(u"CMP-001-0001-1"_qs);
    EXPECT_FALSE(WrittenElements(revision.Get()).contains(u"CreatedDate"_qs));
    InterfacePtr<IULB_DItem> item = QueryInterfacePtr<IULB_DItem>(CreatePortalObject(u"TULB_DItem"_qs).Get());
    // This number stands for an unset price. A plain value is set next to show that the element is
    // missing because of the marker and not because the field is never written.
    item->SetEstimatedPrice_Production(-1.17E38);
    EXPECT_FALSE(WrittenElements(item.Get()).contains(u"EstimatedPrice_Production"_qs));
    // 0.125 has an exact binary form, so the later equality check needs no tolerance. It stays in
    // the item until the empty document is read into it.
    item->SetEstimatedPrice_Production(0.125);
    EXPECT_TRUE(WrittenElements(item.Get()).contains(u"EstimatedPrice_Production"_qs));

    // A missing string element empties the string; a missing date or double keeps its value.
    revision->SetCreatedDate(TDateTime(45000.5));
    revision->SetComment(u"held"_qs);
    // Reads into the existing object, not a new one, because only an object that already holds
    // values can show which of them a missing element resets.
    PortalObjectOf(revision.Get())->ReadFrom(*ParseXMLDocument(u"<R><RevisionId>2</RevisionId></R>"_qs));
    EXPECT_TRUE(revision->GetComment().isEmpty());
    EXPECT_TRUE(revision->GetFullItemId().isEmpty());
    EXPECT_EQ(revision->GetRevisionId(), u"2"_qs);
    EXPECT_EQ(revision->GetCreatedDate().Value, 45000.5);
    // An empty root names no element at all, and the price set before must still be there.
    PortalObjectOf(item.Get())->ReadFrom(*ParseXMLDocument(u"<R/>"_qs));
    EXPECT_EQ(item->GetEstimatedPrice_Production(), 0.125);

    // Reading twice doubles the list; cleared first, it equals the written result.
    InterfacePtr<IPortalObject> written = Filled(u"TResult_GetZUD_Categories"_qs);
    const QString text = WriteObject(written.Get(), u"R"_qs, false);
    InterfacePtr<IResult_GetZUD_Categories> read =
        QueryInterfacePtr<IResult_GetZUD_Categories>(ReadObject(u"TResult_GetZUD_Categories"_qs, text).Get());
    // ReadFrom appends to the records already held: two from the first reading and two from this
    // one give four. A caller that reuses a result has to clear it first.
    PortalObjectOf(read.Get())->ReadFrom(*ParseXMLDocument(text));
    EXPECT_EQ(read->GetCount(), 4);
    read->Clear();
    PortalObjectOf(read.Get())->ReadFrom(*ParseXMLDocument(text));
    EXPECT_EQ(Dump(read.Get()), Dump(written.Get()));

    // The record at -1 and at the count: the error code and nil, the list unchanged.
    InterfacePtr<IULB_Category> none = read->GetRecord(0);
    // The pointer holds record 0 before this call, so the nil check that follows would fail if a
    // refused index left the old record in place.
    EXPECT_EQ(read->Raw_GetRecord(-1, none.Put()), E_UNEXPECTED);
    EXPECT_FALSE(none);
    // With two records the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(read->Raw_GetRecord(2, none.Put()), E_UNEXPECTED);
    EXPECT_FALSE(none);
    EXPECT_EQ(read->Raw_Delete(2), E_UNEXPECTED);
    EXPECT_EQ(read->GetCount(), 2);

    // A record of another kind: counted, answered nil, left out of the XML, cloned by a copy.
    read->Add(InterfacePtr<IInterface>(Filled(u"TULB_Supplier"_qs)));
    // Add takes a plain interface and does not refuse a foreign kind, so the count goes from 2 to
    // 3.
    EXPECT_EQ(read->GetCount(), 3);
    // The index is valid, so the call succeeds although it yields nothing. A caller has to test
    // the pointer as well as the result code.
    EXPECT_EQ(read->Raw_GetRecord(2, none.Put()), S_OK);
    EXPECT_FALSE(none);
    // Two items are written for a count of three, so the count and the XML can disagree, while the
    // clone below keeps all three.
    EXPECT_EQ(WriteObject(read.Get(), u"R"_qs, false).count(u"<item>"_qs), 2);
    InterfacePtr<IPortalObject> clone = read->Clone();
    EXPECT_EQ(QueryInterfacePtr<IResult_GetZUD_Categories>(clone.Get())->GetCount(), 3);
    EXPECT_EQ(clone->GetClassName(), u"TResult_GetZUD_Categories"_qs);
    EXPECT_EQ(revision->Clone()->GetClassName(), u"TULB_DItemRevision"_qs);
}

TEST_F(PortalPartsLibrary, CopiesBetweenKindsChangeNothing) {
    // The paired classes are close in meaning and share element names in places, yet a copy must
    // not carry over the fields they have in common.
    ExpectCopiesChangeNothing({
        {"TULB_DItem", "TULB_DItemRevision"},
        {"TULB_CategoryParameter", "TULB_DItemParameter"},
        {"TULB_Document", "TULB_DocumentRevision"},
        {"TULB_ActionCheckItem", "TULB_PhaseChangeCheckItem"},
        {"TULB_Supplier", "TULB_SupplierItem"},
        {"TResult_GetZUD_Suppliers", "TResult_GetZUD_SupplierItems"},
        {"TULB_Location", "TULB_Workspace"},
    });
    // Within a kind, a copy leaves the destination with clones of the source's records only.
    InterfacePtr<IPortalObject> source = Filled(u"TResult_GetZUD_SupplierItems"_qs, 1);
    // Source and target are filled with different numbers, so equal dumps afterwards come from the
    // copy and not from equal starting contents.
    InterfacePtr<IPortalObject> target = Filled(u"TResult_GetZUD_SupplierItems"_qs, 5);
    source->CopyTo(target);
    EXPECT_EQ(Dump(target.Get()), Dump(source.Get()));
    InterfacePtr<IULB_SupplierItem> mine =
        QueryInterfacePtr<IResult_GetZUD_SupplierItems>(source.Get())->GetRecord(0);
    // Changes the source's record after the copy. If the two lists shared the record, the new part
    // number would show up in the target too.
    mine->SetSupplierPartNo(u"changed"_qs);
    EXPECT_NE(
        QueryInterfacePtr<IResult_GetZUD_SupplierItems>(target.Get())->GetRecord(0)->GetSupplierPartNo(),
        u"changed"_qs);
}

TEST_F(PortalPartsLibrary, ValuesComeBackAsTheyWereGiven) {
    InterfacePtr<IULB_LifeCyclePhase> phase =
        QueryInterfacePtr<IULB_LifeCyclePhase>(CreatePortalObject(u"TULB_LifeCyclePhase"_qs).Get());
    // The index is text. Passing through a number would turn 07 into 7, so the leading zero is
    // checked both in the object read back and in the XML itself.
    phase->SetIndex(u"07"_qs);
    phase->SetStageGUID(u"{no such stage}"_qs);
    InterfacePtr<IULB_LifeCyclePhase> phaseBack =
        QueryInterfacePtr<IULB_LifeCyclePhase>(RoundTrip(phase.Get()).Get());
    EXPECT_EQ(phaseBack->GetIndex(), u"07"_qs);
    EXPECT_TRUE(WriteObject(phase.Get(), u"R"_qs, false).contains(u"<Index>07</Index>"_qs));

    InterfacePtr<IULB_SupplierItem> supplied =
        QueryInterfacePtr<IULB_SupplierItem>(CreatePortalObject(u"TULB_SupplierItem"_qs).Get());
    // A negative count is an ordinary value here, not a sign for a missing one, and it has to
    // survive both the XML and Clone.
    supplied->SetUnitsPerItem(-1);
    // The text is not in GUID form and names no supplier. It comes back unchanged, so a reference
    // is carried without being looked up or checked.
    supplied->SetSupplierGUID(u"{no such supplier}"_qs);
    InterfacePtr<IULB_SupplierItem> suppliedBack =
        QueryInterfacePtr<IULB_SupplierItem>(RoundTrip(supplied.Get()).Get());
    EXPECT_EQ(suppliedBack->GetUnitsPerItem(), -1);
    EXPECT_EQ(suppliedBack->GetSupplierGUID(), u"{no such supplier}"_qs);
    EXPECT_EQ(QueryInterfacePtr<IULB_SupplierItem>(supplied->Clone().Get())->GetUnitsPerItem(), -1);

    InterfacePtr<IULB_PermissionData> permission =
        QueryInterfacePtr<IULB_PermissionData>(CreatePortalObject(u"TULB_PermissionData"_qs).Get());
    // A fraction would show a level being cut to a whole number on the way, and the zero below
    // must come back as zero.
    permission->SetSecurityLevel_Workspace(2.5);
    permission->SetSecurityLevel_BomItems(0);
    InterfacePtr<IULB_PermissionData> permissionBack =
        QueryInterfacePtr<IULB_PermissionData>(RoundTrip(permission.Get()).Get());
    EXPECT_EQ(permissionBack->GetSecurityLevel_Workspace(), 2.5);
    EXPECT_EQ(permissionBack->GetSecurityLevel_BomItems(), 0);

    // Texts outside Latin-1 survive, through UTF-8 bytes as the portal's text travels.
    InterfacePtr<IULB_DItemRevision> revision =
        QueryInterfacePtr<IULB_DItemRevision>(CreatePortalObject(u"TULB_DItemRevision"_qs).Get());
    revision->SetDescription(u"抵抗器 10kΩ ±1% 0603"_qs);
    // RoundTrip would hand the string over directly, so the conversion to bytes and back is
    // spelled out here.
    InterfacePtr<IULB_DItemRevision> revisionBack = QueryInterfacePtr<IULB_DItemRevision>(
        ReadObject(u"TULB_DItemRevision"_qs,
                   QString::fromUtf8(WriteObject(revision.Get(), u"R"_qs, false).toUtf8()))
            .Get());
    EXPECT_EQ(revisionBack->GetDescription(), u"抵抗器 10kΩ ±1% 0603"_qs);
}

TEST_F(PortalPartsLibrary, TheReleaseDistributorsPropertiesAreSetAndReadByName) {
    // Property names are split at single spaces. Where a list runs over several literals, the
    // space at the end of a piece keeps two names from joining. Inherited properties such as GUID
    // are listed with the class's own.
    const std::pair<const char*, const char*> uses[] = {
        {"TULB_DItem", "DItemId EstimatedPrice_Production CurrencyCode OwnerWorkspaceGUID GUID OwnerGUID"},
        {"TULB_DItemRevision", "FullItemId RevisionId DItemGUID CategoryGUID PhaseGUID Comment Description "
                               "OwnerWorkspaceGUID GUID"},
        {"TULB_Category", "CategoryName ParentCategoryGUID Prefix WorkspaceGUID OwnerWorkspaceGUID GUID"},
        {"TULB_DocumentFolder",
         "DocumentFolderName ParentDocumentFolderGUID WorkspaceGUID OwnerWorkspaceGUID "
         "Active GUID"},
        {"TULB_Document", "DocumentID OwnerWorkspaceGUID GUID"},
        {"TULB_DocumentRevision",
         "Title DocumentGUID RevisionId Filename DocumentFolderGUID OwnerWorkspaceGUID"},
        {"TULB_DItemDocument", "DItemRevisionGUID DocumentRevisionGUID OwnerWorkspaceGUID"},
        {"TULB_BomItem", "Designator ChildItemGUID ParentItemGUID OwnerWorkspaceGUID"},
        {"TULB_SourceItem", "ChildItemGUID ParentItemGUID OwnerWorkspaceGUID"},
        {"TULB_Workspace", "WorkspaceName"},
        {"TULB_LifeCyclePhase", "GUID"},
    };
    // Runs on across the classes and does not restart, so each property is given a sample number
    // of its own.
    int n = 0;
    for (const auto& [cls, properties] : uses) {
        const QString name = QString::fromLatin1(cls);
        InterfacePtr<IPortalObject> object = CreatePortalObject(name);
        for (const QString& property : QString::fromLatin1(properties).split(u' ')) {
            SCOPED_TRACE((name + u'.' + property).toStdString());
            const TPortalFieldInfo& f = FieldOf(name, property.toLatin1().constData());
            // Stops the test here, since the next lines call both accessors and a null one could
            // not be called.
            ASSERT_TRUE(f.Set && f.Get);
            const QVariant value = SampleValue(f, ++n);
            f.Set(object.Get(), value);
            EXPECT_EQ(f.Get(object.Get()), value);
        }
    }
    // The three interfaces whose slots bind its code, called directly.
    InterfacePtr<IULB_DocumentFolder> folder =
        QueryInterfacePtr<IULB_DocumentFolder>(CreatePortalObject(u"TULB_DocumentFolder"_qs).Get());
    // These calls go through the interface itself and not through the accessors of the class
    // table, so they exercise the operations a client binds to.
    folder->SetDocumentFolderName(u"Releases"_qs);
    folder->SetParentDocumentFolderGUID(u"{parent}"_qs);
    EXPECT_EQ(folder->GetDocumentFolderName(), u"Releases"_qs);
    EXPECT_EQ(folder->GetParentDocumentFolderGUID(), u"{parent}"_qs);
    InterfacePtr<IULB_BomItem> bom =
        QueryInterfacePtr<IULB_BomItem>(CreatePortalObject(u"TULB_BomItem"_qs).Get());
    bom->SetDesignator(u"R12"_qs);
    EXPECT_EQ(bom->GetDesignator(), u"R12"_qs);
}

// Two demands meet here: the key must pass through the XML unchanged, while a parse error that
// quotes the source text must not repeat it.
TEST_F(PortalPartsLibrary, AStorageKeyIsCarriedButLeftOutOfParseErrors) {
    InterfacePtr<IULB_Workspace> workspace =
        QueryInterfacePtr<IULB_Workspace>(CreatePortalObject(u"TULB_Workspace"_qs).Get());
    workspace->SetAmazonS3PrivateKey(u"wJiejBTlvKCXP/J8GAMUQ"_qs);
    InterfacePtr<IULB_Workspace> back = QueryInterfacePtr<IULB_Workspace>(RoundTrip(workspace.Get()).Get());
    EXPECT_EQ(back->GetAmazonS3PrivateKey(), u"wJiejBTlvKCXP/J8GAMUQ"_qs);

    // The three documents place the fault differently: after the key's element on the same line,
    // inside the element, whose tag also has an attribute, and after a key whose opening tag
    // stands on the line before. In the last one, the line with the fault shows the key without
    // its opening tag.
    const QString documents[] = {
        u"<R>\n<AmazonS3PrivateKey>wJiejBTlvKCXP/J8GAMUQ</AmazonS3PrivateKey><Bad <\n</R>"_qs,
        u"<R>\n<AmazonS3PrivateKey xsi:type=\"xsd:string\">wJiejBTlvKCXP/J8GAMUQ<</AmazonS3PrivateKey>\n</R>"_qs,
        u"<R><AmazonS3PrivateKey>\nwJiejBTlvKCXP/J8GAMUQ</AmazonS3PrivateKey> <</R>"_qs,
    };
    for (const QString& document : documents) {
        SCOPED_TRACE(document.toStdString());
        try {
            ParseXMLDocument(document);
            // Without this, a document that parsed would skip the handler and the test would pass
            // with nothing checked.
            ADD_FAILURE() << "no parse error";
        } catch (const EPortalServiceError& e) {
            EXPECT_TRUE(e.Message().startsWith(u"XML Parse error ( "_qs)) << e.Message().toStdString();
            // The two parts of the key around the slash are searched for separately, so a message
            // that quotes just a piece of it fails as well.
            EXPECT_FALSE(e.Message().contains(u"wJalrXUtnFEMI"_qs)) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(u"K7MDENG"_qs)) << e.Message().toStdString();
            // The message has to say that something was removed, so a reader does not take the
            // excerpt for the real text.
            EXPECT_TRUE(e.Message().contains(u"(left out)"_qs)) << e.Message().toStdString();
        }
    }
    // Other elements are echoed as they stand.
    try {
        // Same layout as the first document above, with only the element and its value changed. It
        // shows that the omission depends on the element's name and that other excerpts stay
        // useful for finding a fault.
        ParseXMLDocument(u"<R>\n<AmazonS3PublicKey>AKIDEXAMPLE</AmazonS3PublicKey><Bad <\n</R>"_qs);
        ADD_FAILURE() << "no parse error";
    } catch (const EPortalServiceError& e) {
        EXPECT_TRUE(e.Message().contains(u"AKIDEXAMPLE"_qs)) << e.Message().toStdString();
    }
}
