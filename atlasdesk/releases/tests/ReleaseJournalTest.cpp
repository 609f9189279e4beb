// The release journal: levels and summaries of a run, the saved file read back by python3's
// configparser and by the journal itself, and files that cannot be read.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QProcess>

#include "atlasdesk/releases/ReleaseJournal.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// A journal planned with Jobs output jobs of Media media of one outputer each.
void Plan(TReleaseJournal& Journal, int Jobs, int Media) {
    // The release and the snapshot are fixed parts of the journal and are planned in place, while
    // jobs are added below the release.
    Journal.Release().Plan("Release 1.0", "PCB Project", "/R/Release 1.0/");
    Journal.Snapshot().Plan("Snapshot", "Snapshot", "/R/Release 1.0/Source/");
    for (int j = 0; j < Jobs; ++j) {
        // AddChild takes ownership of the new entry and hands back a plain pointer, which stays
        // usable for as long as the journal keeps the entry.
        TJournalEntry* job = Journal.Release().AddChild(std::make_unique<TJournalEntry>());
        job->Plan(QStringLiteral("Job%1").arg(j), "Output job", "/P/");
        for (int m = 0; m < Media; ++m) {
            TJournalEntry* medium = job->AddChild(std::make_unique<TJournalEntry>());
            // The names carry the indexes, so the second medium of the first job is Medium01 and
            // its outputer Outputer01. RunJob builds the same names, and a begin finds its planned
            // entry only when they agree.
            medium->Plan(QStringLiteral("Medium%1%2").arg(j).arg(m), "Generate Files", "/R/");
            medium->AddChild(std::make_unique<TJournalEntry>())
                ->Plan(QStringLiteral("Outputer%1%2").arg(j).arg(m), "Report", "/R/");
        }
    }
}

// Runs one job's media, each ending at its level; a level of 0 leaves the medium unrun.
void RunJob(TReleaseJournal& Journal, const std::vector<TReleaseSuccessLevel>& Levels) {
    // The begins nest as job, medium and outputer, and the ends come in the reverse order. Only
    // Job0 is run, however many jobs were planned.
    Journal.BeginOutputJob("Job0", "/P/");
    int m = 0;
    for (TReleaseSuccessLevel level : Levels) {
        // The counter m moves on only for a medium that runs, so undefined levels belong at the
        // end of the list: {RSL_Success, RSL_Undefined} runs Medium00 and leaves Medium01 as
        // planned.
        if (level == RSL_Undefined) continue;
        Journal.BeginOutputMedium(QStringLiteral("Medium0%1").arg(m), "Generate Files", "/R/");
        Journal.BeginOutputer(QStringLiteral("Outputer0%1").arg(m++), "Report", "/R/");
        // Only the outputer is given a level here. What the medium, the job and the release show
        // is summed up from below by the journal.
        Journal.SetOutputerSuccessLevel(level);
        Journal.EndOutputer();
        Journal.EndOutputMedium();
    }
    Journal.EndOutputJob();
}

} // namespace

// The stored name goes into the journal file and the shown name to the user. They are not
// interchangeable: RSL_Error is shown as "Warning".
TEST(ReleaseJournalFile, LevelsKeepTheirStoredAndShownNames) {
    const struct {
        TReleaseSuccessLevel Level;
        const char *Stored, *Shown;
    } levels[] = {{RSL_Undefined, "RSL_Undefined", "Undefined"},
                  {RSL_Failure, "RSL_Failure", "Failure"},
                  {RSL_Error, "RSL_Error", "Warning"},
                  {RSL_Success, "RSL_Success", "Success"}};
    for (const auto& l : levels) {
        EXPECT_EQ(SuccessLevelStoredName(l.Level), l.Stored);
        EXPECT_EQ(SuccessLevelDisplayName(l.Level), l.Shown);
        // Stored names are matched without regard to case, which lets a file holding rsl_success
        // load.
        EXPECT_EQ(SuccessLevelFromStoredName(QString(l.Stored).toLower()), l.Level);
    }
    // A shown name is not accepted in place of a stored one. It yields RSL_Undefined rather than
    // an error.
    EXPECT_EQ(SuccessLevelFromStoredName("Success"), RSL_Undefined);
}

// Each case plans a journal, runs it in the order a release would and compares the summed levels
// and texts. A failure outweighs a warning and a warning outweighs a success, but a medium that
// never ran leaves its job and the release undefined even when the rest succeeded.
TEST(ReleaseJournalFile, ARunSumsUpItsLevelsAndWhatWentWrong) {
    const struct {
        const char* Name;
        int Jobs;
        std::vector<TReleaseSuccessLevel> Media; // of the one job run, planned as many
        TReleaseSuccessLevel Snapshot;
        TReleaseSuccessLevel Release, Job;
        QString ReleaseText, JobText;
    } cases[] = {
        {"no jobs, a good snapshot", 0, {}, RSL_Success, RSL_Success, RSL_Undefined, "All OK", ""},
        {"no jobs, a failed snapshot",
         0,
         {},
         RSL_Failure,
         RSL_Failure,
         RSL_Undefined,
         "Release message, Snapshot failed",
         ""},
        {"no jobs, an incomplete snapshot",
         0,
         {},
         RSL_Error,
         RSL_Error,
         RSL_Undefined,
         "Release message, Snapshot incomplete",
         ""},
        {"a job of a good and a warned medium",
         1,
         {RSL_Success, RSL_Error},
         RSL_Success,
         RSL_Error,
         RSL_Error,
         "Release message, Error running Job0",
         "Error running Medium01"},
        {"a failed medium",
         1,
         {RSL_Failure, RSL_Success},
         RSL_Success,
         RSL_Failure,
         RSL_Failure,
         "Release message, Failure running Job0",
         "Failure running Medium00"},
        {"a medium never begun leaves its job undefined and unmentioned",
         1,
         {RSL_Success, RSL_Undefined},
         RSL_Success,
         RSL_Undefined,
         RSL_Undefined,
         "Release message",
         ""},
        {"everything good",
         1,
         {RSL_Success, RSL_Success},
         RSL_Success,
         RSL_Success,
         RSL_Success,
         "All OK",
         "All OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TReleaseJournal journal;
        // As many media are planned as levels are listed, so a medium with RSL_Undefined exists in
        // the plan and is missed when its job ends.
        Plan(journal, c.Jobs, int(c.Media.size()));
        journal.BeginRelease("Release 1.0", "PCB Project", "/R/Release 1.0/", "Version 7");
        // The message stays at the front of the release's text when something is wrong or
        // undefined, and gives way to "All OK" when the run is good.
        journal.AddReleaseMessage("Release message");
        journal.BeginSnapshot("/R/Release 1.0/Source/");
        journal.SetSnapshotSuccessLevel(c.Snapshot);
        journal.EndSnapshot();
        // In the cases without jobs the expected job level and text only fill the table and are
        // not compared.
        if (c.Jobs > 0) RunJob(journal, c.Media);
        journal.EndRelease();
        EXPECT_EQ(journal.Release().FSuccessLevel, c.Release);
        // Each text names the entry directly below it. With media {RSL_Success, RSL_Error} the job
        // reads "Error running Medium01", and the release reads "Release message, Error running
        // Job0" without mentioning the medium.
        EXPECT_EQ(journal.Release().FDescription, c.ReleaseText);
        // The processing mark stands in the stop stamp while a run is open, so EndRelease must
        // have replaced it.
        EXPECT_NE(journal.Release().FStopTimeStamp, cJournalProcessing);
        if (c.Jobs > 0) {
            EXPECT_EQ(journal.Release().Child(0)->FSuccessLevel, c.Job);
            EXPECT_EQ(journal.Release().Child(0)->FDescription, c.JobText);
        }
    }
}

TEST(ReleaseJournalFile, TheWorstLevelReportedStaysAndMessagesJoinAsLines) {
    TReleaseJournal journal;
    Plan(journal, 1, 1);
    journal.BeginRelease("R", "PCB Project", "/R/", "");
    journal.BeginOutputJob("Job0", "/P/");
    journal.BeginOutputMedium("Medium00", "Generate Files", "/R/");
    journal.BeginOutputer("Outputer00", "Report", "/R/");
    journal.SetOutputerSuccessLevel(RSL_Failure);
    // A later success does not lift the failure already reported, so an outputer may report
    // several times without hiding its worst result.
    journal.SetOutputerSuccessLevel(RSL_Success);
    journal.LogOutputerMessage("first");
    journal.LogOutputerMessage("second");
    journal.AddGeneratedDocument("/R/Report.txt");
    // The reference is taken while the outputer is open, because CurrentOutputer follows the
    // begins and ends. The entry itself belongs to the journal's tree.
    TJournalEntry& outputer = *journal.CurrentOutputer();
    EXPECT_EQ(outputer.FSuccessLevel, RSL_Failure);
    EXPECT_EQ(outputer.FDescription, "first\n\rsecond");
    EXPECT_EQ(outputer.FStopTimeStamp, cJournalProcessing);
    // In memory the lines are joined by \n\r. In the saved text that pair becomes !~!, since a raw
    // line break would end the value in the ini file.
    EXPECT_TRUE(outputer.SaveToString().contains("FDescription%~%first!~!second"));
    EXPECT_EQ(outputer.FGeneratedDocuments, QStringList{"/R/Report.txt"});
    // A begin with nothing planned there records nothing, nor what follows it.
    journal.EndOutputer();
    journal.BeginOutputer("Extra", "Report", "/R/");
    EXPECT_EQ(journal.CurrentOutputer(), nullptr);
    journal.LogOutputerMessage("lost");
    journal.EndOutputer();
    // Still one child: BeginOutputer looks for a planned entry and does not create one for
    // "Extra".
    EXPECT_EQ(journal.Release().Child(0)->Child(0)->ChildCount(), 1);
}

TEST(ReleaseJournalFile, ASavedJournalReadsBackInPythonAndLoadsEqual) {
    const QString folder = testing_support::MakeTempDir();
    TReleaseJournal journal;
    journal.FileName = folder + "/Release 1.0.ReleaseJournal";
    // Three jobs, each with two media of one outputer, make 3 x (1 + 2 + 2) = 15 entries, numbered
    // 0 to 14 depth first.
    Plan(journal, 3, 2);
    journal.Release().SoftwareVersion = "Version 7";
    // The last outputer of the last medium is entry 14, the one the script prints whole at its
    // end.
    TJournalEntry& outputer = *journal.Release().Child(2)->Child(1)->Child(0);
    // The text holds the characters that mean something in the file: the equals sign, the bar
    // between fields and the line break. Each has to be escaped on saving and restored on loading.
    outputer.FDescription = "a=b\n\rsecond line | with a bar";
    outputer.AddGeneratedDocument("/R/Out/One.txt");
    outputer.AddGeneratedDocument("/R/Out/Two.txt");
    outputer.FSuccessLevel = RSL_Error;
    journal.SaveToFile();

    // Interpolation is switched off because the values are full of percent signs, which
    // configparser would otherwise try to expand. The script prints the count, the first field of
    // Entry0, 15 parent indexes, one True or False and Entry14, which makes 19 lines.
    const QString script = QStringLiteral(R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
print(c['ReleaseContents']['Count'])
print(c['ReleaseContents']['Entry0'].split('|')[0])
for i in range(int(c['ReleaseContents']['Count'])):
    print(c['ReleaseContents']['Entry%d' % i].split('|')[0].split('%~%')[1])
print('Version 7' in c['ReleaseInformation']['MainJournalEntry'])
print(c['ReleaseContents']['Entry14'])
)");
    QProcess python;
    // With -c the script's own argv[0] is "-c", so the journal's path arrives as argv[1].
    python.start("python3", {"-c", script, journal.FileName});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The exact size is asserted before the lines are indexed, and python's error output goes into
    // the message when the script broke off.
    ASSERT_EQ(lines.size(), 19) << QString::fromUtf8(python.readAllStandardError()).toStdString();
    EXPECT_EQ(lines[0], "15");
    EXPECT_EQ(lines[1], "SaveParentIndex%~%-1");
    // Job, medium, outputer, medium, outputer: each outputer points at its medium.
    const QStringList parents{"-1", "0", "1",  "0",  "3",  "-1", "5", "6",
                              "5",  "8", "-1", "10", "11", "10", "13"};
    // An index is a position in the flat list. The second job is entry 5 and its media are 6 and
    // 8, so its outputers, entries 7 and 9, give 6 and 8.
    EXPECT_EQ(lines.mid(2, 15), parents);
    EXPECT_EQ(lines[17], "True");
    EXPECT_TRUE(lines[18].contains("FDescription%~%a%~%b!~!second line %!% with a bar"))
        << lines[18].toStdString();

    TReleaseJournal loaded;
    loaded.FileName = journal.FileName;
    loaded.LoadFromFile();
    std::vector<TJournalEntry*> before, after;
    // Both trees are flattened from the same starting parent, -1, so equal trees give equal lists
    // position by position. The lists only point at entries the journals own.
    journal.Release().Flatten(before, -1);
    loaded.Release().Flatten(after, -1);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i]->SaveToString(), before[i]->SaveToString()) << i;
    EXPECT_EQ(loaded.Release().SaveToString(), journal.Release().SaveToString());
    EXPECT_EQ(loaded.Snapshot().SaveToString(), journal.Snapshot().SaveToString());
    // Comparing saved strings cannot show that the escapes were undone, since an entry still
    // holding them could save to the same text. The description is therefore compared directly as
    // well.
    EXPECT_EQ(after[14]->FDescription, "a=b\n\rsecond line | with a bar");
}

// A load either succeeds whole or throws with the journal unchanged, so the file has to be checked
// through before anything is put into the journal. Entries may hang only below an earlier entry,
// and at most three deep: job, medium, output.
TEST(ReleaseJournalFile, AFileThatCannotBeReadWholeLeavesTheJournalAsItWas) {
    const QString folder = testing_support::MakeTempDir();
    const struct {
        const char* Name;
        QByteArray Contents;
        QString Error; // empty: it loads
    } files[] = {
        {"a parent index that is no number",
         "[ReleaseContents]\nCount=2\nEntry0=SaveParentIndex%~%-1|FName%~%Job\n"
         "Entry1=SaveParentIndex%~%one|FName%~%Medium\n",
         "Entry1: The parent index \"one\" is no number."},
        {"a parent after its child", "[ReleaseContents]\nCount=1\nEntry0=SaveParentIndex%~%3|FName%~%Job\n",
         "Entry0: the parent index 3 names no earlier entry."},
        {"an entry below an output",
         "[ReleaseContents]\nCount=4\nEntry0=SaveParentIndex%~%-1|FName%~%Job\n"
         "Entry1=SaveParentIndex%~%0|FName%~%Medium\nEntry2=SaveParentIndex%~%1|FName%~%Output\n"
         "Entry3=SaveParentIndex%~%2|FName%~%Deeper\n",
         "Entry3: the entry lies below an output (parent index 2)."},
        {"a count that is no number", "[ReleaseContents]\nCount=many\n", "the count \"many\" is no number"},
        {"a count past the entries", "[ReleaseContents]\nCount=2000000000\nEntry0=FName%~%Job\n",
         "the count 2000000000 is more than the entries the file holds."},
        {"an older file without escaped bars",
         "[ReleaseInformation]\nMainJournalEntry=FName%~%Old|FSuccessLevel%~%rsl_success\n[ReleaseContents]\n"
         "Count=1\nEntry0=SaveParentIndex%~%-1|FName%~%Job|FDescription%~%100%~%",
         ""},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        TReleaseJournal journal;
        journal.FileName = testing_support::WriteFile(folder + "/" + f.Name + ".ReleaseJournal", f.Contents);
        // This name is the marker: it is still there after a refused load and replaced after a
        // good one.
        journal.Release().FName = "Untouched";
        if (f.Error.isEmpty()) {
            journal.LoadFromFile();
            EXPECT_EQ(journal.Release().FName, "Old");
            EXPECT_EQ(journal.Release().FSuccessLevel, RSL_Success);
            ASSERT_EQ(journal.Release().ChildCount(), 1);
            // The first %~% divides the field's name from its value and a further one stands for
            // an equals sign, so FDescription%~%100%~% reads as "100=".
            EXPECT_EQ(journal.Release().Child(0)->FDescription, "100=");
            continue;
        }
        try {
            journal.LoadFromFile();
            // Reaching this line means that a broken file was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const EReleaseJournalError& e) {
            // The message has to name the file as well as the reason, as a list of several
            // journals would otherwise not tell which one is broken.
            EXPECT_TRUE(e.Message().contains(journal.FileName)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(f.Error)) << e.Message().toStdString();
        }
        EXPECT_EQ(journal.Release().FName, "Untouched");
        EXPECT_EQ(journal.Release().ChildCount(), 0);
    }
}

namespace {

// Name, type and path are given to the constructor and handed out unchanged; whatever else the
// interface asks for is left to the stub.
class TJobMedium : public TInterfacedObject<IOutputMediumStub> {
public:
    TJobMedium(QString Name, QString Type, QString Path)
        : FName(std::move(Name))
        , FType(std::move(Type))
        , FPath(std::move(Path)) {}
    QString GetState_Name() override { return FName; }
    QString GetState_TypeString() override { return FType; }
    QString GetState_OutputPath() override { return FPath; }

private:
    QString FName, FType, FPath;
};

// In the planned journal the view name becomes the entry's name and the generator name its type.
class TJobOutputer : public TInterfacedObject<IOutputerStub> {
public:
    TJobOutputer(QString View, QString Generator)
        : FView(std::move(View))
        , FGenerator(std::move(Generator)) {}
    QString DM_ViewName() override { return FView; }
    QString DM_GeneratorName() override { return FGenerator; }

private:
    QString FView, FGenerator;
};

// An output job document as the release plans it: its media and each medium's outputers.
class TJobDocument : public TInterfacedObject<IDQV_OutputJobDocumentStub> {
public:
    // A list of pairs keeps the media in their order and lets a medium have no outputers at all.
    std::vector<std::pair<InterfacePtr<IOutputMedium>, std::vector<InterfacePtr<IOutputer>>>> Media;
    int32_t GetState_OutputMediumCount() override { return int32_t(Media.size()); }
    InterfacePtr<IOutputMedium> GetState_OutputMedium(int32_t Index) override {
        // An index out of range throws here instead of reading past the list.
        return Media.at(size_t(Index)).first;
    }
    int32_t GetState_MediumOutputersCount(const InterfacePtr<IOutputMedium>& Medium) override {
        return int32_t(Of(Medium).size());
    }
    InterfacePtr<IOutputer> GetState_MediumOutputer(const InterfacePtr<IOutputMedium>& Medium,
                                                    int32_t i) override {
        return Of(Medium).at(size_t(i));
    }

private:
    const std::vector<InterfacePtr<IOutputer>>& Of(const InterfacePtr<IOutputMedium>& Medium) {
        // A medium is recognised by its object, not by its name, so only a medium this document
        // handed out is found.
        for (const auto& [medium, outputers] : Media)
            if (medium.Get() == Medium.Get()) return outputers;
        // The method returns a reference and has no list to refer to for an unknown medium, so it
        // throws.
        throw std::out_of_range("no such medium");
    }
};

} // namespace

// Planning reads the job documents through their interfaces and builds the tree before anything
// runs. The flattened rows then pin its order, parents, names, types and target paths.
TEST(ReleaseJournalFile, APlannedReleaseHoldsEveryMediumAndOutputerOfItsJobsPending) {
    auto job = InterfacePtr<TJobDocument>(new TJobDocument);
    job->Media.push_back({InterfacePtr<IOutputMedium>(new TJobMedium("PDF", "Publish", "/elsewhere")),
                          {InterfacePtr<IOutputer>(new TJobOutputer("Schematic Prints", "Schematic Print")),
                           InterfacePtr<IOutputer>(new TJobOutputer("BOM", "Bill of Materials"))}});
    // This medium has no outputers and keeps its own path, whereas the Publish medium's /elsewhere
    // is replaced by a folder below the release.
    job->Media.push_back(
        {InterfacePtr<IOutputMedium>(new TJobMedium("Paper", "print", "/Printer/Out/")), {}});
    TReleaseJournal journal;
    journal.PlanRelease("Release 1.0", "PCB Project", "/D/Board/Releases/Release 1.0", "Version 7");
    journal.PlanOutputJob("/D/Board/Board.OutJob", job.Get());
    // A job without a document adds no entry, so Other is missing from the rows below.
    journal.PlanOutputJob("/D/Board/Other.OutJob", nullptr);
    const TJournalEntry_Release& release = journal.Release();
    // The folder was given without a closing slash. Planning adds one, and the snapshot's Source/
    // is built on it.
    EXPECT_EQ(release.FTargetPath, "/D/Board/Releases/Release 1.0/");
    EXPECT_EQ(release.SoftwareVersion, "Version 7");
    EXPECT_EQ(journal.Snapshot().FTargetPath, "/D/Board/Releases/Release 1.0/Source/");
    std::vector<TJournalEntry*> entries;
    journal.Release().Flatten(entries, -1);
    QStringList rows;
    for (const TJournalEntry* entry : entries) {
        // Planning alone leaves the pending mark in the stop stamp and no level, which sets an
        // entry not yet run apart from one in progress.
        EXPECT_EQ(entry->FStopTimeStamp, cJournalPending);
        EXPECT_EQ(entry->FSuccessLevel, RSL_Undefined);
        rows << QString::number(entry->SaveParentIndex) + ' ' + entry->FName + " | " + entry->FType + " | " +
                    entry->FTargetPath;
    }
    // The job is named after its file and points at the file's folder. Its PDF medium goes to the
    // release folder plus Board/PDF/, and both outputers, with parent index 1, share that path.
    EXPECT_EQ(rows,
              (QStringList{"-1 Board | Output job | /D/Board/",
                           "0 PDF | Publish | /D/Board/Releases/Release 1.0/Board/PDF/",
                           "1 Schematic Prints | Schematic Print | /D/Board/Releases/Release 1.0/Board/PDF/",
                           "1 BOM | Bill of Materials | /D/Board/Releases/Release 1.0/Board/PDF/",
                           "0 Paper | print | /Printer/Out/"}));
}
