/*
 * Puts the portal's classes through common checks driven by PortalClassTable, whose field entries
 * carry the callbacks to set, count, fetch and delete, so one loop can create, fill, clone, copy,
 * write and read objects of different classes. Names, field order and operations are compared with
 * a second table from Tables(), and the XML with golden documents. Most object checks take a dump
 * as a baseline and compare it after a step, so a dump must be taken before the step it guards.
 * Special rules of single families are tested last, with typed interfaces.
 */
#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "rtl/portal/tests/PortalTestSupport.h"
#include "testing/InterfaceSlots.h"
#include "testing/TestSupport.h"

namespace {

using namespace portal_testing;

// The XML type name is the key under which the second table lists a class.
QString TypeOf(const TPortalClassInfo& Info) {
    return Info.XMLTypeName;
}

// The operations a class adds to its base, by the accessor rule, from the second transcription.
QStringList ExpectedOwnOperations(const TTableClass& Table) {
    // Names are gathered by group and not field by field, because that is how the operations stand
    // in an interface. Two values A and B give Set_A, Set_B, Get_A, Get_B and not Set_A, Get_A,
    // Set_B, Get_B.
    QStringList setters, getters, nested, counts, items, clears, adds, deletes;
    // The flag only drops the underscore for plain values: an element Rate gives SetRate with it
    // and Set_Rate without it. Lists change their names further, as the branches below show.
    const QString set = Table.Naming42 ? u"Set"_qs : u"Set_"_qs;
    const QString get = Table.Naming42 ? u"Get"_qs : u"Get_"_qs;
    for (const TTableField& f : Table.Fields) {
        // A nested object has a getter and no setter: it belongs to its owner and is changed in
        // place through the interface the getter returns.
        if (f.Kind == u"O") {
            nested << get + f.Element;
        } else if (f.Kind == u"L" && Table.Naming42 && f.Element == u"Records") {
            // The query result's one list.
            counts << u"GetCount"_qs;
            items << u"GetRecord"_qs;
            clears << u"Clear"_qs;
            adds << u"Add"_qs;
            deletes << u"Delete"_qs;
        } else if (f.Kind == u"L" && Table.Naming42) {
            // A bundle's lists, named after their elements.
            counts << u"Get%1Count"_qs.arg(f.Element);
            // An element called Items would give GetItemsCount, GetItemsRecord, ClearItems,
            // AddItemsRecord and DeleteItemsRecord; the count and the clear go without the word
            // Record.
            items << u"Get%1Record"_qs.arg(f.Element);
            clears << u"Clear"_qs + f.Element;
            adds << u"Add%1Record"_qs.arg(f.Element);
            deletes << u"Delete%1Record"_qs.arg(f.Element);
        } else if (f.Kind == u"L") {
            // In this style the item getter is the bare element name. Records gives
            // Get_RecordsCount, Get_Records, Clear_Records, Add_Records and Delete_Records.
            counts << u"Get_%1Count"_qs.arg(f.Element);
            items << u"Get_"_qs + f.Element;
            clears << u"Clear_"_qs + f.Element;
            adds << u"Add_"_qs + f.Element;
            deletes << u"Delete_"_qs + f.Element;
        } else {
            setters << set + f.Element;
            getters << get + f.Element;
        }
    }
    // The order of this sum is the order of the slots. A result with one date and one list has its
    // setter at 1, its getter at 2, then the count at 3, item 4, clear 5, add 6 and delete 7,
    // which matches the slots expected of IResult_GetFIN_ExchangeRates below.
    return setters + getters + nested + counts + items + clears + adds + deletes;
}

QStringList OwnOperations(const TPortalClassInfo& Info) {
    QStringList names;
    // Inherited operations come first in the names, so a class's own ones are the tail. With 12
    // operations of which 7 are its own, the loop runs from index 5 to 11.
    for (int i = Info.OperationCount - Info.OwnOperationCount; i < Info.OperationCount; ++i)
        names << QString::fromLatin1(Info.OperationNames[i]);
    return names;
}

} // namespace

TEST_F(PortalObjects, TablesAgreeWithTheSecondTranscription) {
    for (const TPortalClassInfo& info : PortalClassTable()) {
        SCOPED_TRACE(info.ClassName.toStdString());
        const auto found = Tables().find(TypeOf(info));
        ASSERT_NE(found, Tables().end());
        const TTableClass& table = found->second;
        EXPECT_EQ(info.IID.ToString(), table.GUID);
        // A dash in the table means that no base is named, which stands for TPortalSerializable.
        // Otherwise the class name is the base with a T in front, so PRT_Object becomes
        // TPRT_Object.
        EXPECT_EQ(info.BaseClass, table.Base == u"-" ? u"TPortalSerializable"_qs : u'T' + table.Base);
        EXPECT_EQ(info.InterfaceName, table.InterfaceName);
        EXPECT_EQ(info.ClassName, table.ClassName);
        // The table's own fields are the last of the class's fields.
        ASSERT_GE(info.Fields.size(), table.Fields.size());
        // The offset skips the inherited fields: with 10 fields in the class and 7 in the table,
        // the comparison starts at index 3. The check above must come first, since an unsigned
        // difference below zero would wrap to a huge index.
        const size_t own = info.Fields.size() - table.Fields.size();
        for (size_t i = 0; i < table.Fields.size(); ++i) {
            const TPortalFieldInfo& f = info.Fields[own + i];
            const TTableField& t = table.Fields[i];
            EXPECT_EQ(QString::fromLatin1(f.Element), t.Element);
            EXPECT_EQ(QString::fromLatin1(f.XsiType), t.XsiType);
            // The field's kind is used as an index into this text, so the letters must stand in
            // the order of the enumeration's values. A new kind needs its letter at the matching
            // place, or the kinds after it are compared wrongly.
            const char* kinds = "sifdbOLe";
            EXPECT_EQ(QString(QChar(kinds[f.Kind])), t.Kind) << f.Element;
            if (t.Kind == u"L" || t.Kind == u"O") {
                // This has to stop the test on an unknown item type, because at() in the next line
                // throws for a missing key.
                ASSERT_TRUE(Tables().count(t.Item)) << t.Item.toStdString();
                EXPECT_EQ(QString::fromLatin1(f.ItemClass), Tables().at(t.Item).ClassName);
            }
        }
        EXPECT_EQ(OwnOperations(info), ExpectedOwnOperations(table));
    }
    // The loop only goes from the class table to the second one. Equal sizes are what reveals an
    // entry of the second table that no class stands for.
    EXPECT_EQ(PortalClassTable().size(), Tables().size());
}

TEST_F(PortalObjects, BaseInterfacesKeepTheirSlots) {
    using testing_support::SlotOf;
    // The numbers count from 1 within an interface's own operations, so inherited ones are not
    // included. Inserting or moving an operation shifts those after it, and callers that bind by
    // slot would then reach the wrong one.
    testing_support::ExpectOperationsAtTheirSlots({
        SlotOf<IPortalObject>(1, "Clone"),
        SlotOf<IPortalObject>(2, "CopyTo"),
        SlotOf<IPortalObject>(3, "GetObject"),
        SlotOf<IPortalObject>(4, "GetClassName"),
        SlotOf<IPRT_Object>(1, "Set_LastModifiedDate"),
        SlotOf<IPRT_Object>(4, "Set_OwnerGUID"),
        SlotOf<IPRT_Object>(5, "Get_LastModifiedDate"),
        SlotOf<IPRT_Object>(8, "Get_OwnerGUID"),
        SlotOf<IPRT_Result>(1, "Set_Message"),
        SlotOf<IPRT_Result>(2, "Set_Success"),
        SlotOf<IPRT_Result>(3, "Get_Message"),
        SlotOf<IPRT_Result>(4, "Get_Success"),
        SlotOf<IResult_GetFIN_ExchangeRates>(1, "Set_ExecutionDate"),
        SlotOf<IResult_GetFIN_ExchangeRates>(3, "Get_RecordsCount"),
        SlotOf<IResult_GetFIN_ExchangeRates>(7, "Delete_Records"),
    });
    // Every generated interface continues its parent's slots.
    static_assert(std::is_base_of_v<IPRT_Object, IFIN_ExchangeRate>);
    // These are settled when the test is compiled, so a changed parent stops the build and not the
    // run.
    static_assert(std::is_base_of_v<IPRT_Result, IPRT_ClassInfo>);
    static_assert(std::is_base_of_v<IPortalObject, IPRT_ContactDetailsBrief>);
}

TEST_F(PortalObjects, EveryClassKeepsTheContract) {
    for (const TPortalClassInfo& info : PortalClassTable()) {
        SCOPED_TRACE(info.ClassName.toStdString());
        InterfacePtr<IPortalObject> object = CreatePortalObject(info.ClassName);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetClassName(), info.ClassName);
        EXPECT_TRUE(QueryInterfacePtr<IInterface>(object.Get()));
        void* own = nullptr;
        ASSERT_TRUE(Supports(object.Get(), info.IID, &own));
        // Supports hands out a reference through a plain pointer that no InterfacePtr owns, so it
        // is given back by hand; otherwise the object would outlive the test.
        static_cast<IInterface*>(own)->_Release();
        // The second argument of the lookup is what it answers when a name is unknown. For a class
        // that isn't registered, getting that fallback back is the proof that its name can't be
        // found.
        if (info.Registered)
            EXPECT_EQ(&FindSerializableClass(info.XMLTypeName, TSerializable::StaticClass()), info.Class);
        else
            EXPECT_EQ(&FindSerializableClass(info.XMLTypeName, TSerializable::StaticClass()),
                      &TSerializable::StaticClass());
        Fill(object.Get(), info, 1);
        // This one dump is the baseline for the steps that follow: the clone's changes, the
        // refused deletions, the copies and the round trip through XML are all held against it.
        const QString filled = Dump(object.Get());

        // Clones are deep: equal values, new items, changes stay in the clone.
        InterfacePtr<IPortalObject> clone = object->Clone();
        EXPECT_EQ(Dump(clone.Get()), filled);
        for (const TPortalFieldInfo& f : info.Fields) {
            // Equal dumps can't tell a cloned nested object from a shared one, so the pointers are
            // compared as well.
            if (f.Nested) {
                EXPECT_NE(f.Nested(clone.Get()).Get(), f.Nested(object.Get()).Get());
            }
            // Fields that are no lists have no Count, and an empty list has no item 0 to compare.
            if (!f.Count || f.Count(object.Get()) == 0) continue;
            InterfacePtr<IPortalObject> mine, theirs;
            f.Item(object.Get(), 0, mine);
            f.Item(clone.Get(), 0, theirs);
            EXPECT_NE(mine.Get(), theirs.Get()) << f.Element;
            // The clone's first record is overwritten with other values. A record shared with the
            // original would change there too, and the comparison after the loop would show it.
            Fill(theirs.Get(), ClassInfo(QString::fromLatin1(f.ItemClass)), 77);
            // Past the end: the failure status and nil; deleting there changes nothing.
            const int32_t count = f.Count(object.Get());
            // It begins with an object in it, so that finding nil shows that Item cleared it and
            // did not just leave it alone.
            InterfacePtr<IPortalObject> none = object;
            EXPECT_EQ(f.Item(object.Get(), count, none), E_UNEXPECTED);
            EXPECT_FALSE(none);
            EXPECT_EQ(f.Item(object.Get(), -1, none), E_UNEXPECTED);
            // The count is the first index past the end: a list of 2 has the indices 0 and 1, so
            // deleting at 2 must fail.
            EXPECT_EQ(f.Delete(object.Get(), count), E_UNEXPECTED);
            EXPECT_EQ(f.Count(object.Get()), count);
        }
        EXPECT_EQ(Dump(object.Get()), filled);

        // A copy into an object of another interface answers 0 and changes nothing.
        const QString otherClass = info.BaseClass == u"TPRT_Object" || info.ClassName == u"TPRT_Object"
                                       ? u"TResult_DuplicateContact"_qs
                                       : u"TPRT_Country"_qs;
        // A class based directly on TPRT_Object, and that class itself, is paired with a result;
        // the others are paired with a country. This keeps the target from being of the same
        // class, where the copy would rightly change it.
        InterfacePtr<IPortalObject> other = CreatePortalObject(otherClass);
        Fill(other.Get(), ClassInfo(otherClass), 5);
        const QString otherBefore = Dump(other.Get());
        // The status is S_OK although nothing is copied, so a caller can't learn from it whether
        // the target took the values.
        EXPECT_EQ(object->Raw_CopyTo(other.Get()), S_OK);
        EXPECT_EQ(Dump(other.Get()), otherBefore);
        // Copying into itself is the case in which clearing the target's lists first would destroy
        // the source before it is read.
        EXPECT_EQ(object->Raw_CopyTo(object.Get()), S_OK);
        EXPECT_EQ(Dump(object.Get()), filled) << "a copy into itself changes nothing";

        // Written and read back, the object is equal; texts of every script survive.
        const QString text = WriteObject(object.Get(), info.XMLTypeName, false);
        // ReadObject is told the class, while the text carries the XML type name; the new object
        // is compared by its values.
        EXPECT_EQ(Dump(ReadObject(info.ClassName, text).Get()), filled);

        // Absent values are written as no element; an empty text as an empty one.
        InterfacePtr<IPortalObject> absent = CreatePortalObject(info.ClassName);
        for (const TPortalFieldInfo& f : info.Fields) {
            // Lists and nested objects have no Set and no absent value, so both loops pass over
            // them.
            if (!f.Set) continue;
            // Absence is a special value that depends on the kind. For a date it is 0, whereas 0
            // is a real value for an integer, whose marker is INT32_MIN. An enumeration, a boolean
            // and a double have constants of their own, and a text has just the empty string.
            const QVariant none = f.Kind == pfkEnum       ? QVariant::fromValue<uint8_t>(cPortalAbsentEnum)
                                  : f.Kind == pfkInteger  ? QVariant(int32_t(INT32_MIN))
                                  : f.Kind == pfkDouble   ? QVariant(cPortalAbsentDouble)
                                  : f.Kind == pfkDateTime ? QVariant(0.0)
                                  : f.Kind == pfkBoolean  ? QVariant::fromValue<uint8_t>(cPortalAbsentBoolean)
                                                          : QVariant(QString());
            // The markers have to be set one by one, because a new object may start with values
            // that are written, such as a viewer's Width.
            f.Set(absent.Get(), none);
        }
        const auto tree = ParseXMLDocument(WriteObject(absent.Get(), info.XMLTypeName, false));
        for (const TPortalFieldInfo& f : info.Fields) {
            if (!f.Set) continue;
            // The comparison covers both rules: the element must be there for a text and must be
            // missing for the other kinds that can be set.
            EXPECT_EQ(tree->HasValue(QString::fromLatin1(f.Element)), f.Kind == pfkText) << f.Element;
        }
    }
}

TEST_F(PortalObjects, RegistrationFollowsTheOrderOfTheFamilies) {
    // The text is split at single spaces, so a piece that is followed by another has to end in
    // one. Without it two names would run together, and a doubled space would add an empty name.
    const QStringList order =
        QStringLiteral(
            "Result_AddUpdateList PRT_Attachment Result_AddUpdate PRT_Session Result_Login PRT_Account "
            "PRT_Contact Result_CreateAccountContactSSUser Result_DeleteRecords Result_AccountDetails "
            "Result_GetAttachmentBody Result_ContactReferral Result_CurrencyDetails Result_ModifiedObjects "
            "Result_GetDLS_Categories Result_GetDLS_CategoryUsages Result_GetDLS_Chapters DLS_ClassInfo "
            "Result_GetDLS_Cuepoints Result_GetDLS_Presentations Result_GetDLS_Presenters "
            "Result_GetDLS_Subtitles DLS_TopicDetails Result_GetDLS_TopicGroups Result_GetDLS_Topics "
            "Result_GetDLS_TopicUsages Result_GetDLS_VideoPlaybacks Result_GetDLS_Viewers FIN_ClassInfo "
            "Result_GetFIN_ExchangeRates Result_ObjectList Result_OpportunityDetails PRJ_ClassInfo "
            "Result_GetPRJ_Milestones Result_GetPRJ_Portfolios Result_GetPRJ_Programs PRJ_ProjectDetails "
            "Result_GetPRJ_Projects Result_GetPRJ_ProjectTasks Result_GetPRJ_ReleasePrograms "
            "Result_GetPRJ_Releases Result_GetPRT_Attachments Result_GetPRT_Cases PRT_ClassInfo "
            "Result_ContactDetails Result_GetPRT_Contacts Result_GetPRT_EventKinds Result_GetPRT_Events "
            "Result_GetPRT_Sessions PRT_SelfServiceUser DLS_Category DLS_CategoryUsage DLS_Chapter "
            "DLS_Cuepoint DLS_Presentation DLS_Presenter DLS_Subtitle DLS_Topic DLS_TopicGroup "
            "DLS_TopicUsage DLS_VideoPlayback DLS_Viewer FIN_ExchangeRate PRJ_Milestone PRJ_Portfolio "
            "PRJ_Program PRJ_Project PRJ_ProjectTask PRJ_Release PRJ_ReleaseProgram PRT_Case PRT_Country "
            "PRT_Currency PRT_Event PRT_EventKind PRT_Opportunity Result_DeleteRecord "
            "Result_DuplicateContact "
            // The parts library, family by family.
            "ZUD_DItem ZUD_DItemRevision ZUD_DItemParameter ZUD_DItemDocument Result_GetZUD_DItems "
            "Result_GetZUD_DItemRevisions Result_GetZUD_DItemParameters Result_GetZUD_DItemDocuments "
            "ZUD_Category ZUD_CategoryParameter ZUD_ParameterKind Result_GetZUD_Categories "
            "Result_GetZUD_CategoryParameters Result_GetZUD_ParameterKinds ZUD_Document ZUD_DocumentFolder "
            "ZUD_DocumentRevision ZUD_DocumentEditRecord Result_GetZUD_Documents "
            "Result_GetZUD_DocumentFolders "
            "Result_GetZUD_DocumentRevisions Result_GetZUD_DocumentEditRecords ZUD_LifeCycleStage "
            "ZUD_LifeCyclePhase ZUD_LifeCycleAction ZUD_ActionCheckItem ZUD_PhaseChange "
            "ZUD_PhaseChangeCheckItem "
            "Result_GetZUD_LifeCycleStages Result_GetZUD_LifeCyclePhases Result_GetZUD_LifeCycleActions "
            "Result_GetZUD_PhaseChanges ZUD_Supplier ZUD_SupplierItem ZUD_SupplierItemDocument "
            "ZUD_SourceItem "
            "ZUD_SourceRelationship Result_GetZUD_Suppliers Result_GetZUD_SupplierItems "
            "Result_GetZUD_SupplierItemDocuments Result_GetZUD_SourceItems Result_GetZUD_SourceRelationships "
            "ZUD_Workspace ZUD_PermissionData Result_GetZUD_Workspaces Result_GetZUD_Permissions ZUD_Quote "
            "ZUD_QuoteItem ZUD_PurchaseOrder ZUD_PurchaseOrderItem Result_GetZUD_Quotes "
            "Result_GetZUD_QuoteItems "
            "Result_GetZUD_PurchaseOrders Result_GetZUD_PurchaseOrderItems ZUD_InventoryItem ZUD_Location "
            "ZUD_BomItem Result_GetZUD_InventoryItems Result_GetZUD_Locations Result_GetZUD_BomItems "
            // The parts library's bundles, then board production.
            "ZUD_ClassInfo ZUD_ClassGUIDs Result_ZUD_Records Result_ZUD_DeleteRecords EPM_BoardKind "
            "EPM_Board "
            "EPM_AssemblyBatch EPM_TessaplexSession EPM_BoardDetails Result_GetEPM_Boards "
            "Result_GetEPM_BoardKinds "
            "Result_GetEPM_AssemblyBatches EPM_ProductionSite EPM_ProductionStation EPM_StationConfiguration "
            "EPM_ConfigurationInstruction Result_GetEPM_ProductionSites Result_GetEPM_ProductionStations "
            "Result_GetEPM_StationConfigurations Result_GetEPM_ConfigurationInstructions EPM_Test "
            "EPM_TestStage "
            "EPM_TestElement EPM_TestEquipmentClass EPM_TestEquipmentUsage EPM_TestInstruction "
            "Result_GetEPM_Tests "
            "Result_GetEPM_TestStages Result_GetEPM_TestElements Result_GetEPM_TestEquipmentClasses "
            "Result_GetEPM_TestEquipmentUsages Result_GetEPM_TestInstructions EPM_TestResult "
            "Result_GetEPM_TestResults EPM_ClassInfo")
            .split(u' ');
    // The whole list is compared, with "schema" ahead of the portal's names. A class that is
    // added, removed or registered at another place fails here, so a new one must be entered at
    // its position.
    EXPECT_EQ(RegisteredSerializableNames(), QStringList{u"schema"_qs} + order);
    const TPortalClassInfo& currency = ClassInfo(u"TPRT_Currency"_qs);
    EXPECT_EQ(currency.XMLTypeName, u"PRT_Currency"_qs);
    EXPECT_EQ(CreatePortalObject(u"TPRT_Currency"_qs)->GetClassName(), u"TPRT_Currency"_qs);
}

TEST_F(PortalObjects, GoldenDocumentsReadInAndWriteBackEqual) {
    // The comparison relies on this tool, so a machine without it skips the test and does not fail
    // it.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint missing";
    const QString folder = QStringLiteral(PORTAL_FIXTURES_DIR "/golden");
    const QString temp = testing_support::MakeTempDir(u"golden"_qs);
    int checked = 0;
    for (const TPortalClassInfo& info : PortalClassTable()) {
        // Only a registered class can be made from the name of a document's root, so the others
        // have no golden document to read.
        if (!info.Registered) continue;
        SCOPED_TRACE(info.ClassName.toStdString());
        const QString golden = folder + u'/' + info.XMLTypeName + QStringLiteral(".xml");
        ASSERT_TRUE(QFile::exists(golden));
        TXMLStringSerializer input;
        input.SetBytes(testing_support::ReadFile(golden));
        TXMLElement root;
        root.ReadFrom(input);
        // The class is chosen by the document's root element and not by the table entry, so this
        // also tests the registration. The check of GetClassName below shows whether the right one
        // was made.
        std::unique_ptr<TSerializable> made =
            CreateSerializable(FindSerializableClass(root.Name(), TPortalSerializable::StaticClass()));
        auto* object = dynamic_cast<TPortalSerializable*>(made.get());
        ASSERT_TRUE(object);
        // From here the object is owned by its reference count. The interface must be held before
        // the unique_ptr lets go, and the unique_ptr must let go, or the object would be deleted a
        // second time. The bare pointer stays usable as long as held lives.
        InterfacePtr<IPortalObject> held(object->PortalInterface());
        made.release();
        EXPECT_EQ(held->GetClassName(), info.ClassName);
        object->ReadFrom(root);

        // The namespace declarations are passed as part of the element's name, so that they appear
        // in the opening tag of the written text.
        TXMLElement out(root.Name() +
                        QStringLiteral(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""));
        out.DescendantFlag = true;
        object->WriteTo(out);
        const QString written = testing_support::WriteFile(
            temp + u'/' + info.XMLTypeName + QStringLiteral(".xml"), XMLElementToText(out, true).toUtf8());
        // Both files go through the same canonical form, so only differences that survive it
        // count.
        EXPECT_EQ(CanonicalXML(written), CanonicalXML(golden));
        ++checked;
    }
    // The number guards against a loop that skips classes and still passes. It has to be raised
    // along with each newly registered class, which also needs a golden document.
    EXPECT_EQ(checked, 173);
}

TEST_F(PortalObjects, FamilyEdgeCases) {
    // A self-service user's nested contact is filled in place and written between its neighbours.
    InterfacePtr<IPRT_SelfServiceUser> user =
        QueryInterfacePtr<IPRT_SelfServiceUser>(CreatePortalObject(u"TPRT_SelfServiceUser"_qs).Get());
    // The contact is fetched before anything is read, so that the check after the reading can tell
    // whether this very object was filled or replaced by a new one.
    InterfacePtr<IPRT_Contact> early = user->Get_Contact();
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->Get_FirstName().isEmpty());
    InterfacePtr<IPRT_SelfServiceUser> source =
        QueryInterfacePtr<IPRT_SelfServiceUser>(CreatePortalObject(u"TPRT_SelfServiceUser"_qs).Get());
    // Set so that its element is in the text: for a missing one indexOf gives -1, and the first
    // comparison of positions would pass without proving anything.
    source->Set_IsActive(1);
    source->Get_Contact()->Set_FirstName(u"花子"_qs);
    const QString text = WriteObject(source.Get(), u"PRT_SelfServiceUser"_qs, false);
    EXPECT_LT(text.indexOf(u"<IsActive>"_qs), text.indexOf(u"<Contact>"_qs));
    // The bracket is left open so that the search also finds the element when it is written as an
    // empty one.
    EXPECT_LT(text.indexOf(u"<Contact>"_qs), text.indexOf(u"<UserRightsString"_qs));
    PortalObjectOf(user.Get())->ReadFrom(*ParseXMLDocument(text));
    EXPECT_EQ(early->Get_FirstName(), u"花子"_qs);
    source->CopyTo(InterfacePtr<IPortalObject>(user));
    // The source's contact is changed after the copy. The user must keep the earlier name, which
    // shows that the nested contact was copied by value and not shared.
    source->Get_Contact()->Set_FirstName(u"changed"_qs);
    EXPECT_EQ(user->Get_Contact()->Get_FirstName(), u"花子"_qs);

    // Reading twice doubles list items; a missing GUID empties it, a missing date keeps it.
    InterfacePtr<IResult_GetFIN_ExchangeRates> rates = QueryInterfacePtr<IResult_GetFIN_ExchangeRates>(
        CreatePortalObject(u"TResult_GetFIN_ExchangeRates"_qs).Get());
    const QString ratesText =
        u"<R><Message>m</Message><Records><item><CurrencyCode>EUR</CurrencyCode>"
        u"<Rate>0.9</Rate></item><!-- not an entry --><item><CurrencyCode>JPY</CurrencyCode>"
        u"</item></Records></R>"_qs;
    // One reading adds two items, since the comment between them is not counted as an entry, and
    // the second reading adds two more, which gives 4. The order is kept, so index 0 is EUR with
    // 0.9 and index 1 is JPY.
    PortalObjectOf(rates.Get())->ReadFrom(*ParseXMLDocument(ratesText));
    PortalObjectOf(rates.Get())->ReadFrom(*ParseXMLDocument(ratesText));
    ASSERT_EQ(rates->Get_RecordsCount(), 4);
    EXPECT_EQ(rates->Get_Records(1)->Get_CurrencyCode(), u"JPY"_qs);
    EXPECT_EQ(rates->Get_Records(0)->Get_Rate(), 0.9);
    InterfacePtr<IFIN_ExchangeRate> rate = rates->Get_Records(0);
    rate->Set_Rate(cPortalAbsentDouble);
    rate->Set_LastModifiedDate(TDateTime(40000));
    const QString rateText = WriteObject(rate.Get(), u"FIN_ExchangeRate"_qs, false);
    // Searching for the opening without its bracket rules out an empty Rate element as well as a
    // filled one.
    EXPECT_FALSE(rateText.contains(u"<Rate"_qs));
    rate->Set_GUID(u"set"_qs);
    // The document names only AutoName, and the fields react differently: the GUID is emptied,
    // while the date stays at 40000 and the rate keeps its absent marker. Reading a partial
    // document into a record therefore costs it its GUID.
    PortalObjectOf(rate.Get())->ReadFrom(*ParseXMLDocument(u"<R><AutoName>a</AutoName></R>"_qs));
    EXPECT_TRUE(rate->Get_GUID().isEmpty());
    EXPECT_EQ(rate->Get_LastModifiedDate().Value, 40000);
    EXPECT_EQ(rate->Get_Rate(), cPortalAbsentDouble);

    // A list of records of any kind writes each record whole and reads plain records back.
    InterfacePtr<IResult_ObjectList> list =
        QueryInterfacePtr<IResult_ObjectList>(CreatePortalObject(u"TResult_ObjectList"_qs).Get());
    InterfacePtr<IPRT_Contact> contact =
        QueryInterfacePtr<IPRT_Contact>(CreatePortalObject(u"TPRT_Contact"_qs).Get());
    contact->Set_LastName(u"김"_qs);
    contact->Set_GUID(u"g1"_qs);
    // The list takes plain interfaces, so both this contact and the result added next are
    // accepted; the difference shows when the list is written.
    list->Add_Objects(InterfacePtr<IInterface>(contact));
    list->Add_Objects(InterfacePtr<IInterface>(CreatePortalObject(u"TResult_AddUpdate"_qs))); // not a record
    const QString listText = WriteObject(list.Get(), u"Result_ObjectList"_qs, false);
    EXPECT_TRUE(listText.contains(u"<LastName>김</LastName>"_qs));
    // Two objects were added and one item is written: the result is no record and is left out
    // without an error.
    EXPECT_EQ(listText.count(u"<item>"_qs), 1);
    const InterfacePtr<IPortalObject> back = ReadObject(u"TResult_ObjectList"_qs, listText);
    InterfacePtr<IResult_ObjectList> backList = QueryInterfacePtr<IResult_ObjectList>(back.Get());
    ASSERT_EQ(backList->Get_ObjectsCount(), 1);
    EXPECT_EQ(backList->Get_Objects(0)->Get_GUID(), u"g1"_qs);
    // The contact was written with its own fields, but reading makes the general record class. The
    // GUID survives because that class has it; the contact's interface, and with it access to the
    // last name, does not come back.
    EXPECT_EQ(QueryInterfacePtr<IPortalObject>(backList->Get_Objects(0).Get())->GetClassName(),
              u"TPRT_Object"_qs);
    EXPECT_FALSE(QueryInterfacePtr<IPRT_Contact>(backList->Get_Objects(0).Get()));
}
