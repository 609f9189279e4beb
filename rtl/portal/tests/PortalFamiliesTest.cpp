// The record and result families of cases, events, attachments, opportunities, currencies,
// video training and projects: their element orders, lists and copies.
#include <gtest/gtest.h>

#include "rtl/portal/tests/PortalTestSupport.h"

namespace {

using namespace portal_testing;

// Deriving gives these tests a suite name of their own while they keep the setup and helpers of
// the shared fixture.
class PortalFamilies : public PortalObjects {};

// The class's last list field.
const TPortalFieldInfo& LastList(const QString& ClassName) {
    // The search runs from the back, and its result is dereferenced without a check, so ClassName
    // must name a class with at least one field that has an Add.
    const std::vector<TPortalFieldInfo>& fields = ClassInfo(ClassName).Fields;
    return *std::find_if(fields.rbegin(), fields.rend(),
                         [](const TPortalFieldInfo& f) { return bool(f.Add); });
}

// A portal object of another module that counts the clones made of it.
class TCountingClone final : public TInterfacedObject<IPortalObjectImpl> {
public:
    // The counter is held by reference and belongs to the caller, so it has to outlive the last
    // call of Clone on this object or on its clones.
    explicit TCountingClone(int& Clones)
        : FClones(Clones) {}
    InterfacePtr<IPortalObject> Clone() override {
        // The clone is handed the same counter, so cloning a clone is counted as well and the
        // total covers the whole family of copies.
        ++FClones;
        return InterfacePtr<IPortalObject>(new TCountingClone(FClones));
    }
    void CopyTo(const InterfacePtr<IPortalObject>&) override {}
    void* GetObject() override { return this; }
    QString GetClassName() override { return QStringLiteral("TCountingClone"); }

private:
    int& FClones;
};

} // namespace

TEST_F(PortalFamilies, ElementsStandInTheOrderOfTheirTables) {
    // A class may have several rows. The run "RecordTypeId Amount" of TPRT_Opportunity ends on the
    // element that opens "Amount ExpectedRevenue", which ties the two rows together. The order of
    // the languages is no common rule: TDLS_Category goes EN FR DE JP CN KR, while TDLS_TopicUsage
    // goes CN DE EN FR JP KR, so a row can't be derived from another class.
    ExpectElementRuns({
        {"TPRT_Case", "CaseType IsVisibleInSelfService Product Version PreSales"},
        {"TPRT_Opportunity", "Amount ExpectedRevenue Probability CloseDate DealLostReason"},
        {"TPRT_Opportunity", "Fiscal FiscalQuarter FiscalYear ForecastCategory"},
        {"TPRT_Opportunity", "HasOpportunityLineItem IsClosed IsDeleted IsWon CurrencyIsoCode"},
        {"TPRT_Opportunity", "RecordTypeId Amount"},
        {"TPRT_Attachment", "OwnerGUID Body BodyLength ContentType AttachmentName ParentGUID"},
        {"TDLS_TopicGroup", "OwnerGUID Index TopicGroupName CategoryGUID TitleEN"},
        {"TDLS_Category",
         "CategoryName Index Kind TitleEN TitleFR TitleDE TitleJP TitleCN TitleKR DescriptionEN"},
        {"TDLS_Chapter", "ChapterName Index TopicGUID"},
        {"TDLS_CategoryUsage", "AutoName Index CategoryGUID PresentationGUID TitleOverrideEN TitleOverrideFR "
                               "TitleOverrideDE TitleOverrideJP TitleOverrideCN TitleOverrideKR"},
        {"TDLS_TopicUsage",
         "OwnerGUID InstanceName TitleOverrideCN TitleOverrideDE TitleOverrideEN TitleOverrideFR "
         "TitleOverrideJP TitleOverrideKR TopicGroupGUID TopicGUID Index"},
        {"TDLS_Presenter", "PresenterName TitleCN TitleDE TitleEN TitleFR TitleJP TitleKR Thumbnail_Big"},
        {"TDLS_Presentation", "ViewerGUID TitleEN TitleFR TitleDE TitleJP TitleCN TitleKR DescriptionEN"},
        {"TDLS_Subtitle", "OwnerGUID SubtitleName Time ChapterGUID CaptionEN"},
        {"TDLS_Cuepoint", "Mode ChapterGUID Time"},
        {"TDLS_TopicDetails", "Message Success Topics"},
        {"TResult_GetDLS_Topics", "Message Success ExecutionDate Records"},
        {"TDLS_ClassInfo",
         "Message Success Presentations CategoryUsages Categories Topics Presenters Viewers "
         "TopicUsages TopicGroups Chapters Cuepoints Subtitles VideoPlaybacks"},
        {"TPRJ_ProjectDetails", "Message Success ProjectTasks"},
        {"TResult_GetPRJ_ProjectTasks", "Success ExecutionDate Records"},
        {"TPRJ_ClassInfo",
         "Success Portfolios Programs ReleasePrograms Releases Projects ProjectTasks Milestones"},
        {"TPRJ_ProjectTask",
         "Progress Release_Note_Scope Release_Notes_Area Release_Notes Release ProjectGUID"},
        {"TPRJ_Project", "Days_Remaining Project_Duration Project_End_Date Project_Stage Project_Start_Date"},
        {"TResult_OpportunityDetails", "Message Success Opportunitys"},
        {"TResult_CurrencyDetails", "Message Success Currencies"},
        {"TResult_GetAttachmentBody", "Message Success Body"},
    });
    // The last element of each of these records.
    for (const auto& [cls, last] : {std::pair{"TDLS_Cuepoint", "Time"},
                                    {"TPRT_Case", "PreSales"},
                                    {"TDLS_TopicUsage", "Index"},
                                    {"TResult_GetAttachmentBody", "Body"}}) {
        // The record is filled first because absent values write no element; in an unfilled record
        // the last element written could be an earlier one.
        EXPECT_EQ(WrittenElements(Filled(QString::fromLatin1(cls)).Get()).last(), QString::fromLatin1(last))
            << cls;
    }
}

TEST_F(PortalFamilies, QueryResultsWriteTheirDateOnlyWhenSetAndTheirListAlways) {
    for (const char* cls : {"TResult_GetPRT_Cases", "TResult_GetPRT_Events", "TResult_GetDLS_Chapters",
                            "TResult_GetDLS_Cuepoints", "TResult_GetPRJ_Milestones"}) {
        SCOPED_TRACE(cls);
        InterfacePtr<IPortalObject> result = CreatePortalObject(QString::fromLatin1(cls));
        // Nothing was set, so ExecutionDate is missing here, while Records is written although it
        // has no items.
        EXPECT_EQ(WrittenElements(result.Get()), (QStringList{u"Message"_qs, u"Success"_qs, u"Records"_qs}));
        // An empty list element read into a result that holds records leaves them.
        InterfacePtr<IPortalObject> holding = Filled(QString::fromLatin1(cls));
        const TPortalFieldInfo& records = FieldOf(QString::fromLatin1(cls), "Records");
        // The text comes from the empty result, so its Records element has no items. Reading
        // appends to a list and does not replace it: two items held plus none read leaves two.
        PortalObjectOf(holding.Get())->ReadFrom(*ParseXMLDocument(WriteObject(result.Get(), u"R"_qs, false)));
        EXPECT_EQ(records.Count(holding.Get()), 2);
    }
    // The results without a date have none to write.
    for (const char* cls : {"TResult_OpportunityDetails", "TResult_CurrencyDetails", "TDLS_TopicDetails",
                            "TPRJ_ProjectDetails", "TDLS_ClassInfo", "TPRJ_ClassInfo"})
        EXPECT_FALSE(WrittenElements(Filled(QString::fromLatin1(cls)).Get()).contains(u"ExecutionDate"_qs))
            << cls;
}

TEST_F(PortalFamilies, OpportunitiesTravelUnderTheirOwnSpelling) {
    // The text carries one item under Opportunitys and another under Opportunities. Only the first
    // spelling is the list's element, so the count below is 1; a reader that took both would give
    // 2.
    const QString text =
        u"<R><Success>true</Success><Opportunitys><item><OpportunityName>Großauftrag</OpportunityName>"
        u"<Amount>150000</Amount><ExpectedRevenue>90000</ExpectedRevenue><Probability>60</Probability>"
        u"</item></Opportunitys><Opportunities><item/></Opportunities></R>"_qs;
    InterfacePtr<IResult_OpportunityDetails> result = QueryInterfacePtr<IResult_OpportunityDetails>(
        ReadObject(u"TResult_OpportunityDetails"_qs, text).Get());
    ASSERT_EQ(result->Get_OpportunitysCount(), 1);
    InterfacePtr<IPRT_Opportunity> opportunity = result->Get_Opportunitys(0);
    EXPECT_EQ(opportunity->Get_OpportunityName(), u"Großauftrag"_qs);
    EXPECT_EQ(opportunity->Get_Amount(), 150000);
    EXPECT_EQ(opportunity->Get_ExpectedRevenue(), 90000);
    EXPECT_EQ(opportunity->Get_Probability(), 60);
    const QString written = WriteObject(result.Get(), u"R"_qs, false);
    EXPECT_TRUE(written.contains(u"<Opportunitys>"_qs));
    EXPECT_TRUE(written.contains(u"<Amount>150000</Amount>"_qs));
    // The unknown element is not carried along either: what was read under the other spelling does
    // not come back when the object is written.
    EXPECT_FALSE(written.contains(u"Opportunities"_qs));
}

TEST_F(PortalFamilies, ItemsOfAnotherKindAreHeldCopiedButNeitherAnsweredNorWritten) {
    struct TCase {
        const char* Class;
        const char* List;
        const char* Stranger;
    } cases[] = {
        {"TResult_GetDLS_Chapters", "Records", "TDLS_Topic"},
        {"TResult_GetDLS_Cuepoints", "Records", "TDLS_Subtitle"},
        {"TResult_GetPRJ_Releases", "Records", "TPRJ_Milestone"},
        {"TPRJ_ClassInfo", "Portfolios", "TPRJ_Milestone"},
        {"TDLS_ClassInfo", "Subtitles", "TDLS_Cuepoint"},
        {"TResult_GetPRT_Cases", "Records", "TPRT_Event"},
    };
    // The rows cover single query results and bundles, and each stranger is a record of a class
    // other than the one its list is meant for.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        const QString cls = QString::fromLatin1(c.Class);
        const TPortalFieldInfo& list = FieldOf(cls, c.List);
        InterfacePtr<IPortalObject> result = CreatePortalObject(cls);
        InterfacePtr<IPortalObject> stranger = Filled(QString::fromLatin1(c.Stranger), 3);
        // Add takes a plain interface and does not refuse the wrong kind. The mismatch shows only
        // when the item is asked for or written, so Count can be higher than the number of items a
        // caller can get.
        list.Add(result.Get(), InterfacePtr<IInterface>(stranger));
        EXPECT_EQ(list.Count(result.Get()), 1);
        // The variable starts out holding an object, so finding it empty afterwards proves that
        // Item cleared it. S_OK with nil therefore means an item of another kind; an index out of
        // range gives a failure status instead.
        InterfacePtr<IPortalObject> item = result;
        EXPECT_EQ(list.Item(result.Get(), 0, item), S_OK);
        EXPECT_FALSE(item);
        // Writing into a bare element shows the two levels apart: the list's element has to be
        // there, and it has to have no children.
        TXMLElement root(QStringLiteral("R"));
        PortalObjectOf(result.Get())->WriteTo(root);
        ASSERT_TRUE(root.FindChild(QString::fromLatin1(c.List)));
        EXPECT_EQ(root.FindChild(QString::fromLatin1(c.List))->ChildCount(), 0);
        // Deleting at the count fails and keeps the item.
        EXPECT_EQ(list.Delete(result.Get(), 1), E_UNEXPECTED);
        EXPECT_EQ(list.Count(result.Get()), 1);

        // The copy holds one item, made by the stranger's own Clone.
        int clones = 0;
        // The list now holds the stranger and the counting object. Cloning the result must carry
        // both over, which gives 2 in the copy, and must call Clone once on the counting one,
        // which gives 1.
        list.Add(result.Get(), InterfacePtr<IInterface>(new TCountingClone(clones)));
        InterfacePtr<IPortalObject> copy = result->Clone();
        EXPECT_EQ(list.Count(copy.Get()), 2);
        EXPECT_EQ(clones, 1);
    }
}

TEST_F(PortalFamilies, CopiesBetweenClassesOfOneShapeChangeNothing) {
    // The classes of a pair resemble each other in their fields but have different interfaces.
    // Whether a copy takes place must depend on the interface, so a likeness of fields must not
    // let values through.
    ExpectCopiesChangeNothing({
        {"TResult_GetPRT_Cases", "TResult_GetPRT_Events"},
        {"TResult_GetDLS_Topics", "TDLS_TopicDetails"},
        {"TResult_GetDLS_Cuepoints", "TResult_GetDLS_Subtitles"},
        {"TResult_GetPRJ_ProjectTasks", "TPRJ_ProjectDetails"},
        {"TDLS_Cuepoint", "TDLS_Subtitle"},
        {"TDLS_Chapter", "TDLS_Topic"},
        {"TPRJ_Release", "TPRJ_Milestone"},
        {"TPRT_Country", "TPRT_Currency"},
        {"TPRT_Event", "TPRT_EventKind"},
    });
}

TEST_F(PortalFamilies, CopiesReplaceEveryListOfTheDestination) {
    for (const char* cls :
         {"TResult_CurrencyDetails", "TDLS_ClassInfo", "TPRJ_ClassInfo", "TResult_GetPRT_Attachments"}) {
        SCOPED_TRACE(cls);
        const QString name = QString::fromLatin1(cls);
        // Source and target are filled from different numbers, 1 and 9, so that equal dumps after
        // the copy come from the copy and not from equal filling.
        InterfacePtr<IPortalObject> source = Filled(name, 1);
        InterfacePtr<IPortalObject> target = Filled(name, 9);
        // Unlike reading, copying replaces. With two items on both sides, appending would leave
        // four in a list of the target, and the dumps would differ.
        source->CopyTo(target);
        EXPECT_EQ(Dump(target.Get()), Dump(source.Get()));
        // The destination's records are clones: changing the source's leaves them.
        const TPortalFieldInfo& first =
            *std::find_if(ClassInfo(name).Fields.begin(), ClassInfo(name).Fields.end(),
                          [](const TPortalFieldInfo& f) { return bool(f.Count); });
        // Taken before the source is changed, as the state the target has to keep.
        const QString copied = Dump(target.Get());
        InterfacePtr<IPortalObject> record;
        ASSERT_EQ(first.Item(source.Get(), 0, record), S_OK);
        // This refills the source's own first record in place. If the copy had shared the record
        // instead of cloning it, the new values would show in the target's dump as well.
        Fill(record.Get(), ClassInfo(QString::fromLatin1(first.ItemClass)), 55);
        EXPECT_EQ(Dump(target.Get()), copied);
        // An empty list of the source still empties the destination's.
        const TPortalFieldInfo& last = LastList(name);
        // A copy that skipped empty lists would leave the two items from the first copy in the
        // target, and the count below would be 2 and not 0.
        last.Clear(source.Get());
        source->CopyTo(target);
        EXPECT_EQ(last.Count(target.Get()), 0);
        EXPECT_EQ(Dump(target.Get()), Dump(source.Get()));
    }
}

TEST_F(PortalFamilies, AFailingCloneLeavesTheDestinationAsItWas) {
    for (const char* cls :
         {"TDLS_ClassInfo", "TPRJ_ClassInfo", "TResult_GetDLS_Subtitles", "TPRT_ClassInfo"}) {
        SCOPED_TRACE(cls);
        const QString name = QString::fromLatin1(cls);
        InterfacePtr<IPortalObject> source = Filled(name, 1);
        // The item that cannot be cloned stands in the last list, after every other.
        LastList(name).Add(source.Get(), InterfacePtr<IInterface>(new TFailingClone));
        // The target is filled with other values than the source, so a copy that stopped halfway
        // could not go unnoticed.
        InterfacePtr<IPortalObject> target = Filled(name, 9);
        const QString before = Dump(target.Get());
        // By the time the last item fails, the lists before it have been gone through. A copy that
        // replaced them one by one would already have changed the target, so the new lists must be
        // complete before the target is touched. The raw call is used because it reports the
        // failure as a status that can be compared.
        EXPECT_EQ(source->Raw_CopyTo(target.Get()), E_UNEXPECTED);
        EXPECT_EQ(Dump(target.Get()), before);
        InterfacePtr<IPortalObject> clone;
        // Cloning meets the same item and must report the failure too, rather than answer with a
        // clone that lacks a record.
        EXPECT_EQ(source->Raw_Clone(clone.Put()), E_UNEXPECTED);
    }
}

TEST_F(PortalFamilies, ReadingTwiceDoublesEveryListAndAMissingListKeepsItsItems) {
    ExpectReadingTwiceDoubles({"TPRJ_ClassInfo", "TDLS_ClassInfo", "TResult_GetPRT_Attachments"});
    // A class information without its Viewers element keeps the viewers it held.
    InterfacePtr<IDLS_ClassInfo> info = QueryInterfacePtr<IDLS_ClassInfo>(Filled(u"TDLS_ClassInfo"_qs).Get());
    // The document has a Chapters element with one item and no Viewers element. Reading works
    // element by element: the viewers stay at 2, and the chapters grow from 2 to 3.
    PortalObjectOf(info.Get())
        ->ReadFrom(*ParseXMLDocument(
            u"<R><Chapters><item><ChapterName>序章</ChapterName></item></Chapters></R>"_qs));
    EXPECT_EQ(info->Get_ViewersCount(), 2);
    ASSERT_EQ(info->Get_ChaptersCount(), 3);
    // New items go to the end of the list, so the chapter just read stands at index 2, behind the
    // two it held before.
    EXPECT_EQ(info->Get_Chapters(2)->Get_ChapterName(), u"序章"_qs);
}

TEST_F(PortalFamilies, TrainingTextsKeepEveryScript) {
    // The first part of a pair is the suffix of an element name, the second a text in that
    // language's script.
    const std::pair<const char*, QString> cases[] = {
        {"JP", u"設計入門：ピン配置と制約ファイル"_qs},
        {"CN", u"设计入门：引脚分配与约束文件"_qs},
        {"KR", u"설계 입문: 핀 배치와 제약 파일"_qs},
    };
    for (const auto& [language, text] : cases) {
        SCOPED_TRACE(language);
        for (const char* cls :
             {"TDLS_Category", "TDLS_Topic", "TDLS_Chapter", "TDLS_Presentation", "TDLS_Presenter"}) {
            const QString name = QString::fromLatin1(cls);
            InterfacePtr<IPortalObject> record = CreatePortalObject(name);
            // The language completes the element's name, for example "Title" and "JP" give
            // "TitleJP", so one loop reaches the three fields through the field table.
            const QByteArray element = "Title" + QByteArray(language);
            FieldOf(name, element.constData()).Set(record.Get(), text);
            const QString written = WriteObject(record.Get(), u"R"_qs, false);
            // Through UTF-8 bytes and back, as the portal's text travels.
            const QString back = QString::fromUtf8(written.toUtf8());
            InterfacePtr<IPortalObject> read = ReadObject(name, back);
            // The value is read back through the same table entry that set it, so a title that
            // landed in another language's field would be missed here and fail.
            EXPECT_EQ(FieldOf(name, element.constData()).Get(read.Get()).toString(), text) << cls;
        }
        InterfacePtr<IDLS_Subtitle> subtitle =
            QueryInterfacePtr<IDLS_Subtitle>(CreatePortalObject(u"TDLS_Subtitle"_qs).Get());
        // The Japanese caption takes the Chinese and Korean texts as well: the field does not
        // limit which script it holds.
        subtitle->Set_CaptionJP(text);
        InterfacePtr<IDLS_Subtitle> back = QueryInterfacePtr<IDLS_Subtitle>(
            ReadObject(u"TDLS_Subtitle"_qs, WriteObject(subtitle.Get(), u"R"_qs, false)).Get());
        EXPECT_EQ(back->Get_CaptionJP(), text);
    }
}

TEST_F(PortalFamilies, RecordsHoldTheirValuesAsGiven) {
    // A body and a length that disagree are carried as they stand.
    InterfacePtr<IPRT_Attachment> attachment =
        QueryInterfacePtr<IPRT_Attachment>(CreatePortalObject(u"TPRT_Attachment"_qs).Get());
    // The length is set first and is 3, the body after it has 18 characters. Setting the body must
    // not recompute the length, and neither must writing or reading.
    attachment->Set_BodyLength(3);
    attachment->Set_Body(u"a much longer body"_qs);
    EXPECT_EQ(attachment->Get_BodyLength(), 3);
    InterfacePtr<IPRT_Attachment> back = QueryInterfacePtr<IPRT_Attachment>(
        ReadObject(u"TPRT_Attachment"_qs, WriteObject(attachment.Get(), u"R"_qs, false)).Get());
    EXPECT_EQ(back->Get_BodyLength(), 3);
    EXPECT_EQ(back->Get_Body(), u"a much longer body"_qs);

    // The absent integer writes no Index; a missing Index keeps the value held.
    InterfacePtr<IDLS_Chapter> chapter =
        QueryInterfacePtr<IDLS_Chapter>(CreatePortalObject(u"TDLS_Chapter"_qs).Get());
    // INT32_MIN stands for "no value", while 0 is an ordinary index and must be written. Code that
    // treats 0 as unset would drop the element of the first entry.
    chapter->Set_Index(INT32_MIN);
    EXPECT_FALSE(WrittenElements(chapter.Get()).contains(u"Index"_qs));
    chapter->Set_Index(0);
    EXPECT_TRUE(WrittenElements(chapter.Get()).contains(u"Index"_qs));
    chapter->Set_Index(4);
    // The document has no Index, so the 4 set above has to survive the reading.
    PortalObjectOf(chapter.Get())->ReadFrom(*ParseXMLDocument(u"<R><ChapterName>c</ChapterName></R>"_qs));
    EXPECT_EQ(chapter->Get_Index(), 4);

    // Sizes of zero and a start after the stop are written as stored.
    InterfacePtr<IDLS_VideoPlayback> playback =
        QueryInterfacePtr<IDLS_VideoPlayback>(CreatePortalObject(u"TDLS_VideoPlayback"_qs).Get());
    // The start lies after the stop on purpose: the record does not swap or limit them. Both
    // numbers are exact in binary, so they can be compared for plain equality after the round
    // trip.
    playback->Set_StartPosition(12.5);
    playback->Set_StopPosition(3.25);
    InterfacePtr<IDLS_VideoPlayback> played = QueryInterfacePtr<IDLS_VideoPlayback>(
        ReadObject(u"TDLS_VideoPlayback"_qs, WriteObject(playback.Get(), u"R"_qs, false)).Get());
    EXPECT_EQ(played->Get_StartPosition(), 12.5);
    EXPECT_EQ(played->Get_StopPosition(), 3.25);
    InterfacePtr<IDLS_Viewer> viewer =
        QueryInterfacePtr<IDLS_Viewer>(CreatePortalObject(u"TDLS_Viewer"_qs).Get());
    // Width was never set, yet its element is written, so a new viewer does not start out with the
    // absent marker.
    EXPECT_TRUE(WrittenElements(viewer.Get()).contains(u"Width"_qs));

    // An event keeps its own name of its kind.
    InterfacePtr<IPRT_Event> event =
        QueryInterfacePtr<IPRT_Event>(CreatePortalObject(u"TPRT_Event"_qs).Get());
    InterfacePtr<IPRT_EventKind> kind =
        QueryInterfacePtr<IPRT_EventKind>(CreatePortalObject(u"TPRT_EventKind"_qs).Get());
    kind->Set_GUID(u"k1"_qs);
    kind->Set_EventKindName(u"Download"_qs);
    // The event holds the GUID and the name as two separate values. Renaming the kind below does
    // not reach the event, so its name can differ from that of the kind with the same GUID.
    event->Set_EventKindGUID(u"k1"_qs);
    event->Set_EventKindName(u"Download"_qs);
    kind->Set_EventKindName(u"Install"_qs);
    EXPECT_EQ(event->Get_EventKindName(), u"Download"_qs);
}
