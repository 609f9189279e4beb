// The passes and scores of the list pair base: scores as a table, the partial pass's
// threshold and tie rule, the by-name and manual passes, the options' text in the project
// file, and the run log's private folder.
#include <map>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "atlasdesk/comparator/ListPairReports.h"
#include "atlasdesk/comparator/ListPairs.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "platform/SettingsRoot.h"
#include "testing/DialogAnswers.h"

namespace list_pairs_test {

using namespace atlasdesk;

// Objects are classes named as given, with member classes named as given: members match
// by equal name. Scores and perfect matches may come from tables by "target/reference".
class TTestListPair : public TListPair {
public:
    using TListPair::TListPair;
    // The last test opens "Compare Tests.Log", which carries the part of this name after the
    // underscore, so a rename here has to be followed there.
    QString ClassName() const override { return QStringLiteral("TListPair_Tests"); }
    // Keeps plain pointers to pairs owned by the list pair, so entries are usable for as long as
    // that pair lives. Run reports each match once, which lets the tests count the calls.
    void ReportObjectDifferences(TMatchedPair& Pair) override { Reported.push_back(&Pair); }
    bool MembersMatch(TConnective* A, TConnective* B) override {
        return A->GetLongDescriptor() == B->GetLongDescriptor();
    }
    // The presence of the key decides, and the stored int is not looked at. With an empty table no
    // two objects are perfect, so the perfect pass finds nothing.
    bool IsPerfectMatch(TConnective* T, TConnective* R) override {
        return Perfect.count(T->GetLongDescriptor() + u'/' + R->GetLongDescriptor()) > 0;
    }
    // A listed pair gets its table score. Once the table has an entry, an unlisted pair scores 0,
    // so {"T1/R1", 0.5} also rules out T2/R1. With an empty table the base class scores by
    // members, which is what the Run tests rely on.
    double MatchScore(TConnective* T, TConnective* R) override {
        const auto found = Scores.find(T->GetLongDescriptor() + u'/' + R->GetLongDescriptor());
        return found != Scores.end() ? found->second : Scores.empty() ? TListPair::MatchScore(T, R) : 0;
    }
    // The option is held by pointer and not copied, so it must outlive the pair's run, and changes
    // a run makes to it are seen by the test.
    void SetOption(TComparisonOption* AOption) { FOption = AOption; }

    std::map<QString, double> Scores;
    std::map<QString, int> Perfect;
    std::vector<TMatchedPair*> Reported;
};

class ListPairs : public ::testing::Test {
protected:
    // Makes an object with one further TNetClass per member name and adds the object, but not its
    // members, to the list.
    TNetClass& Object(TConnectiveList& List, const QString& Name, const QStringList& Members = {}) {
        Made.push_back(std::make_unique<TNetClass>(nullptr));
        // The reference is to the heap object and not to the slot in Made, so it stays valid when
        // the push_back calls for the members make the vector grow.
        TNetClass& object = *Made.back();
        object.Name = Name;
        for (const QString& member : Members) {
            Made.push_back(std::make_unique<TNetClass>(nullptr));
            Made.back()->Name = member;
            object.AddMember(member, Made.back().get());
        }
        List.Add(&object);
        return object;
    }
    // Gives "reference=target score" in the order the pairs were made, so a comparison with an
    // expected list also checks the order of the passes. QString::number drops trailing zeros: 1.0
    // reads "1".
    static QStringList Matches(TListPair& Pair) {
        QStringList result;
        for (const auto& p : Pair.Pairs())
            result << p->ReferenceObject->GetLongDescriptor() + u'=' + p->TargetObject->GetLongDescriptor() +
                          u' ' + QString::number(p->Percentage);
        return result;
    }

    // Owns the objects and their members, while the lists just refer to them. It is declared
    // before the lists so that it is destroyed after them.
    std::vector<std::unique_ptr<TNetClass>> Made;
    TConnectiveList References{nullptr}, Targets{nullptr};
};

TEST(ListPairScores, DefaultScoreTable) {
    TComparisonOptionSet net(eIdNet); // MinMatch 3
    const struct {
        // n is the number of matching members, a and b are the member counts of the two sides. Row
        // {3, 4, 4} with the option gives sqrt(3/4 * 3/4) = 0.75; row {2, 4, 2} without it gives
        // 2/4 * 2/2 = 0.5.
        int32_t n, a, b;
        bool withOption, namesEqual;
        double score;
        const char* why;
    } cases[] = {
        {0, 0, 0, false, true, 1.0, "no members, equal names, no option"},
        {0, 0, 0, false, false, 0.0, "no members, different names"},
        {0, 0, 0, true, true, 0.0, "no members with an option"},
        {2, 2, 2, true, false, 1.0, "below MinMatch but all members match"},
        {2, 4, 2, true, false, 0.0, "below MinMatch and below the larger count"},
        {3, 4, 4, true, false, 0.75, "at MinMatch: the square root of the two shares"},
        {3, 3, 12, true, false, 0.5, "sqrt(1 * 1/4)"},
        {2, 4, 2, false, false, 0.5, "no option: the plain product of the shares"},
        {0, 3, 0, false, true, 0.0, "one side without members"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DefaultMatchScore(c.n, c.a, c.b, c.withOption ? &net : nullptr, c.namesEqual),
                         c.score)
            << c.why;
}

TEST_F(ListPairs, PartialPassThresholdAndTieRule) {
    TComparisonOptionSet option(eIdNetClass); // MinPercent 75
    option.UseName = false;
    // Keys are "target/reference" while the expected texts are "reference=target". In the
    // three-way tie T1/R1 is taken first, which uses up T1 and R1; what is left, T2 with R2 or T2,
    // is not in the table, scores 0 and stays unmatched.
    const struct {
        std::map<QString, double> scores;
        bool withOption;
        QStringList expected;
        const char* why;
    } cases[] = {
        {{{"T1/R1", 0.74}}, true, {}, "0.74 is below MinPercent 75"},
        {{{"T1/R1", 0.75}}, true, {"R1=T1 0.75"}, "0.75 reaches it"},
        {{{"T1/R1", 0.19}}, false, {}, "without an option the threshold is 0.2"},
        {{{"T1/R1", 0.2}}, false, {"R1=T1 0.2"}, "0.2 reaches it"},
        {{{"T1/R1", 0.5}, {"T1/R2", 0.5}, {"T2/R1", 0.5}},
         false,
         {"R1=T1 0.5"},
         "equal scores, different names: the first in target-major order"},
        {{{"T1/R1", 0.5}, {"T2/R2", 0.9}},
         false,
         {"R2=T2 0.9", "R1=T1 0.5"},
         "the best score first, then again over what is left"},
        {{{"T1/R1", 0.5}, {"T2/T2", 0.5}},
         false,
         {"T2=T2 0.5", "R1=T1 0.5"},
         "a later pair of equal score wins when its names are equal"},
    };
    for (const auto& c : cases) {
        // Each row gets new objects, so marks left by the previous row's pass cannot reach this
        // one. The old objects live on in Made.
        Targets.Clear();
        References.Clear();
        for (const char* name : {"T1", "T2"})
            Object(Targets, name);
        // The reference "T2" shares its name with a target for the last row: T1/R1 is met first,
        // T2/T2 with the same 0.5 replaces it, and T1/R1 follows in the next round.
        for (const char* name : {"R1", "R2", "T2"})
            Object(References, name);
        // The reference list comes before the target list here, the reverse of the order in the
        // score keys.
        TTestListPair pair(nullptr, &References, &Targets);
        pair.Scores = c.scores;
        if (c.withOption) pair.SetOption(&option);
        // Calling the pass directly instead of Run keeps pairs of the perfect, by-name and manual
        // passes out of the result.
        pair.FindPartialMatches();
        EXPECT_EQ(Matches(pair), c.expected) << c.why;
    }
}

TEST_F(ListPairs, RunMatchesPerfectThenPartialThenByNameAndCollectsTheRest) {
    TComparisonOptionSet option(eIdNetClass);
    option.MinPercent = 50;
    option.MinMatch = 1;
    Object(Targets, "A", {"a1", "a2"});
    Object(Targets, "B", {"b1", "b2", "b3", "b4"});
    Object(Targets, "Same");
    Object(Targets, "Lone");
    Object(References, "Same");
    Object(References, "B2", {"b1", "b2", "b3", "x"});
    Object(References, "A2", {"a1", "a2"});
    Object(References, "Spare");
    TTestListPair pair(nullptr, &References, &Targets);
    pair.SetOption(&option);
    // Key order is target A, reference A2.
    pair.Perfect["A/A2"] = 1;
    // Lone and Spare stay unmatched, which would otherwise bring up the manual question; the
    // silent scope keeps Run from asking.
    TSilentComparisonScope silent;
    EXPECT_TRUE(pair.Run());
    // The scores show which pass made each pair: 100 for a perfect match, a share for a partial
    // one, 0.25 for equal names. B and B2 share 3 of 4 members each way, so sqrt(3/4 * 3/4) =
    // 0.75. Same has no members, scores 0 with an option set, and is left to the by-name pass.
    EXPECT_EQ(Matches(pair), (QStringList{"A2=A 100", "B2=B 0.75", "Same=Same 0.25"}));
    // An assertion that ends the test, so that GetItem(0) is not reached on an empty list.
    ASSERT_EQ(pair.UnmatchedTargetObjects().GetCount(), 1);
    EXPECT_EQ(static_cast<TNetClass*>(pair.UnmatchedTargetObjects().GetItem(0))->Name, "Lone");
    ASSERT_EQ(pair.UnmatchedReferenceObjects().GetCount(), 1);
    EXPECT_EQ(static_cast<TNetClass*>(pair.UnmatchedReferenceObjects().GetItem(0))->Name, "Spare");
    EXPECT_EQ(pair.Reported.size(), 3u);
    for (const auto& object : Made)
        EXPECT_FALSE(object->Matched) << "the marks are cleared after the run";
}

TEST_F(ListPairs, ManualPassAsksThenTakesTheDialogsPairsOrStopsOnCancel) {
    TComparisonOptionSet option(eIdNetClass);
    option.UseName = false;
    Object(Targets, "T");
    Object(References, "R");
    // Both rounds use the same T and R, so the second one depends on the first run leaving them
    // unmarked.
    for (const bool cancel : {false, true}) {
        TTestListPair pair(nullptr, &References, &Targets);
        pair.SetOption(&option);
        // The hooks are global. The first answers the question, true meaning yes; the second
        // stands for the dialog, and its false means cancel. The previous pair is put back right
        // after the run.
        const TListPairDialogs previous = SetListPairDialogs(
            {[](int32_t Kind, bool& DontAsk) {
                 EXPECT_EQ(Kind, eIdNetClass);
                 DontAsk = false;
                 return true;
             },
             [cancel](TListPair& P) {
                 auto* r = static_cast<TConnective*>(P.UnmatchedReferenceObjects().GetItem(0));
                 auto* t = static_cast<TConnective*>(P.UnmatchedTargetObjects().GetItem(0));
                 // Adds the pair but leaves the unmatched lists as they are. That is why the count
                 // below is 0 after Continue, when Run collects again, and still 1 after a cancel.
                 P.AddPair(P.CreatePair(r, t, &P, 1.0));
                 return !cancel;
             }});
        EXPECT_EQ(pair.Run(), !cancel);
        SetListPairDialogs(previous);
        EXPECT_EQ(Matches(pair), QStringList{"R=T 1"}) << "a pair made by hand carries 1.0";
        EXPECT_EQ(pair.Reported.size(), 1u) << "a cancel still reports what was matched";
        EXPECT_EQ(pair.UnmatchedTargetObjects().GetCount(), cancel ? 1 : 0)
            << "Continue collects the unmatched objects again";
    }
}

TEST_F(ListPairs, ManualQuestionIsNotAskedWhileSilentAndItsDontAskBoxIsRemembered) {
    TProject project(eIdProjectBoardLevel);
    // The option's kind, and not the class of the objects, gives the question its wording: these
    // are TNetClass objects, yet the text asks about nets.
    TComparisonOption* option = project.FindComparisonOption(eIdNet);
    Object(Targets, "T");
    Object(References, "R");
    {
        // A Yes is ready here, so the empty Asked list shows that the question was not put at all,
        // although the option still has Confirm set.
        testing_support::DialogAnswers answers(mrYes);
        TSilentComparisonScope silent;
        TTestListPair pair(nullptr, &References, &Targets);
        pair.SetOption(option);
        EXPECT_TRUE(pair.Run());
        EXPECT_TRUE(answers.Asked.empty());
    }
    testing_support::DialogAnswers answers(mrNo);
    // Takes over from the hook of answers in order to tick the box, while still recording into it.
    // It captures answers by reference, so it is removed again before answers goes away.
    const TDialogHook hook = SetDialogHook([&](TDialogRequest& Request) {
        answers.Asked.push_back(Request);
        Request.Checked = true;
        return int32_t(mrNo);
    });
    TTestListPair pair(nullptr, &References, &Targets);
    pair.SetOption(option);
    EXPECT_TRUE(pair.Run()) << "No leaves the objects unmatched and goes on";
    SetDialogHook(hook);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Caption, "Match Manually");
    EXPECT_EQ(answers.Asked[0].Msg, "Some nets were not able to be matched.  Try to match these manually?");
    // No with the box ticked clears both flags: Confirm stops the question, and ShowMatch keeps
    // the answer for later runs. Yes with the box ticked would leave ShowMatch set.
    EXPECT_FALSE(option->Confirm);
    EXPECT_FALSE(option->ShowMatch);
}

class ListPairOptions : public project_testing::ProjectTest {};

TEST_F(ListPairOptions, TextWrittenAndReadBackByTheProjectFile) {
    const QString path = File(QStringLiteral("p.PrjPcb"), "[Design]\nVersion=1.0\n");
    {
        auto project = MakeProject(path);
        // Flags are written as -1 for true and 0 for false, and these are the defaults of a net
        // option.
        EXPECT_EQ(project->FindComparisonOption(eIdNet)->SaveToText(),
                  "Kind=Net|MinPercent=75|MinMatch=3|ShowMatch=-1|Confirm=-1|UseName=-1|InclAllRules=0");
        project->FindComparisonOption(eIdNetClass)->MinPercent = 60;
        project->FindComparisonOption(eIdRule)->InclAllRules = true;
        project->SaveToFile(path);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("[Comparison Options]")) << text.toStdString();
    EXPECT_TRUE(text.contains("ComparisonOptions1=Kind=Net Class|MinPercent=60|MinMatch=3|ShowMatch=-1|"
                              "Confirm=-1|UseName=-1|InclAllRules=0"))
        << text.toStdString();
    // This kind was not changed above, so the line shows its own defaults, which differ from those
    // of nets.
    EXPECT_TRUE(
        text.contains("ComparisonOptions4=Kind=Differential Pair|MinPercent=50|MinMatch=1|ShowMatch=0|"
                      "Confirm=0|UseName=0|InclAllRules=0"))
        << text.toStdString();
    auto loaded = Load(path);
    EXPECT_EQ(loaded->FindComparisonOption(eIdNetClass)->MinPercent, 60);
    EXPECT_EQ(loaded->FindComparisonOption(eIdNet)->MinPercent, 75) << "a net class text is not a net's";
    EXPECT_TRUE(loaded->FindComparisonOption(eIdRule)->InclAllRules);

    TComparisonOption netClass(eIdNetClass);
    // The Kind is compared before any value is taken over, so neither the 10 nor the UseName=0
    // gets through.
    netClass.LoadFromText("Kind=Net|MinPercent=10|UseName=0");
    EXPECT_EQ(netClass.MinPercent, 75) << "the text of a net option is ignored by a net-class option";
    EXPECT_TRUE(netClass.UseName);
}

TEST_F(ListPairs, LogGoesToAPrivateFolderAndNeverThroughAPlantedLink) {
    // One side has no members and the names differ, so no pass pairs T with R and both end up in
    // the log as unmatched.
    Object(Targets, "T", {"m"});
    Object(References, "R");
    const QString folder = TComparisonLog::Folder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(SettingsRoot()));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions, which must give access to the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A victim file outside, and the log's fixed name planted as a link to it.
    const QString victim = QDir::tempPath() + QStringLiteral("/victim.txt");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const QString log = folder + QStringLiteral("/Compare Tests.Log");
    // symlink fails when the name is already taken, so the folder must not hold this log yet.
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(log).constData()), 0);
    {
        TTestListPair pair(nullptr, &References, &Targets);
        TSilentComparisonScope silent;
        EXPECT_TRUE(pair.Run()) << "a log that cannot be opened does not stop the comparison";
    }
    // Unchanged text shows that nothing was written through the link, and the link still being
    // there shows that it was not replaced by a new log either.
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
    EXPECT_TRUE(QFileInfo(log).isSymLink());

    // A plain file there is emptied and written.
    ASSERT_TRUE(QFile::remove(log));
    {
        QFile old(log);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The exact comparison below would fail if any of this text survived.
        old.write("an earlier run's lines\n");
    }
    {
        TTestListPair pair(nullptr, &References, &Targets);
        TSilentComparisonScope silent;
        EXPECT_TRUE(pair.Run());
    }
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Unmatched targets come first with their members, then unmatched references; the closing
    // "Extra" lines name the reference before the target.
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              "Unmatched Target Object : T\n   Member:m\nUnmatched Reference Object : R\n"
              "Extra Reference Object:R\nExtra Target Object:T\n");

    // A folder someone opened up is closed again.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    // Asking for the folder again is enough to take 0777 back to 0700, even though it already
    // exists.
    EXPECT_EQ(TComparisonLog::Folder(), folder);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

} // namespace list_pairs_test
