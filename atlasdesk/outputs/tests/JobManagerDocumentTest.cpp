// Output job documents: the file as another reader sees it, the auto-load keys, the default
// content of a job whose file does not exist, a file of another version kept read-only and
// never overwritten, and the script interface's answers.
#include <gtest/gtest.h>

#include "atlasdesk/outputs/tests/OutputJobTestSupport.h"
#include "platform/IniFiles.h"

namespace job_document_test {

using namespace atlasdesk;

// Adds nothing to its base. The tests differ in the file they open, so each opens its own and no
// job is prepared for them.
class OutputJobFile : public outputs_testing::OutputJobTest {};

TEST_F(OutputJobFile, ANewJobWithOneOutputIsSavedInItsThreeSectionsAndReadBack) {
    const QString path = Folder + QStringLiteral("/board/Job.OutJob");
    // The path has no file yet, which is what fills the job with default content.
    TJobManagerDocument* job = Open(path);
    // The outputs whose documents the project holds, Documentation before Report; the board's
    // outputs, the netlists and the simulations stay out. One output is enabled on each medium.
    ASSERT_EQ(Names(*job).join(u','), "Schematic Prints,Bill of Materials");
    EXPECT_EQ(MediumNames(*job).join(u','), "Publish To PDF,Publish To Web,Generate Files");
    EXPECT_EQ(job->Group().Outputer(0)->GetMediumPosition(QStringLiteral("Publish To PDF")), 1);
    EXPECT_EQ(job->Group().Outputer(1)->GetMediumPosition(QStringLiteral("Publish To PDF")), 0);
    EXPECT_EQ(job->Group().Outputer(1)->GetMediumPosition(QStringLiteral("Generate Files")), 1);
    // Content put in by default is not a change by the user, so the job counts as unmodified.
    EXPECT_FALSE(AsDocument(job)->GetModified());
    // Leaves one output, so the group section in the file has a single entry to check.
    job->Group().RemoveOutputer(job->Group().Outputer(1));
    ASSERT_TRUE(AsDocument(job)->DoFileSave(QString()));
    const QString text = QString::fromUtf8(testing_support::ReadFile(path));
    const qsizetype file = text.indexOf(QLatin1String("[OutputJobFile]")),
                    group = text.indexOf(QLatin1String("[OutputGroup1]")),
                    cam = text.indexOf(QLatin1String("[GlimmerixOutputs]"));
    // Position 0 also means that nothing, not even a blank line, comes before the first section.
    EXPECT_TRUE(file == 0 && group > file && cam > group) << text.toStdString();
    // The file is read by Python's parser, so the check does not depend on the program's own
    // reader. That parser refuses sections or keys that occur twice, and it would turn keys to
    // lower case without the optionxform line.
    const QString read =
        Run(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import configparser,sys\nc=configparser.RawConfigParser()\nc.optionxform=str\n"
                 "c.read(sys.argv[1])\nprint(','.join(c.sections()))\nprint(c['OutputJobFile']['Version'])\n"
                 "print(c['OutputGroup1']['OutputName1'])\n"
                 "print(','.join(k+'='+v for k,v in c['GlimmerixOutputs'].items()))\n"),
             path});
    EXPECT_EQ(read.toStdString(),
              // The group's media keep their settings in sections of their own, after the group's.
              "OutputJobFile,OutputGroup1,PublishSettings,GeneratedFilesSettings,GlimmerixOutputs\n1.0\n"
              "Schematic Prints\n"
              "OpenODBOutput=False,OpenGerberOutput=False,OpenNCDrillOutput=False,OpenIPCOutput=False,"
              "EnableReload=False\n");
    // Read back as a job.
    TJobManagerDocument* again = Open(path);
    // The removed bill of materials does not return: default content is for a missing file, and
    // this one now exists.
    EXPECT_EQ(Names(*again), QStringList{"Schematic Prints"});
    EXPECT_EQ(again->Group().Outputer(0)->GetMediumPosition(QStringLiteral("Publish To PDF")), 1);
}

TEST_F(OutputJobFile, AutoLoadKeysAreSetOnlyByTrueInAnyCase) {
    // The flags below are numbered from 1 in the order ODB, Gerber, NC drill, IPC. The drill key
    // is left out on purpose to test a missing one, and the section [Mine] belongs to no part of
    // the job.
    const QString path =
        File(QStringLiteral("board/Cam.OutJob"),
             "[OutputJobFile]\nVersion=1.0\n[GlimmerixOutputs]\nOpenODBOutput=yes\n"
             "OpenGerberOutput=TRUE\nOpenIPCOutput=true\nEnableReload=False\n[Mine]\nKeep=1\n");
    TJobManagerDocument* job = Open(path);
    EXPECT_FALSE(job->AutoOpenFlags[1]) << "yes";
    EXPECT_TRUE(job->AutoOpenFlags[2]) << "TRUE";
    EXPECT_FALSE(job->AutoOpenFlags[3]) << "missing";
    EXPECT_TRUE(job->AutoOpenFlags[4]) << "true";
    EXPECT_FALSE(job->ResetAutoOpenAfterGeneration);
    job->ResetAutoOpenAfterGeneration = true;
    ASSERT_TRUE(AsDocument(job)->DoFileSave(QString()));
    // Opened after the save because it must see the new text. The values are written in one
    // spelling: "TRUE" comes back as "True", and "yes", which was read as not set, as "False".
    const TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("GlimmerixOutputs", "OpenGerberOutput", ""), "True");
    EXPECT_EQ(ini.ReadString("GlimmerixOutputs", "OpenODBOutput", ""), "False");
    EXPECT_EQ(ini.ReadString("GlimmerixOutputs", "EnableReload", ""), "True");
    EXPECT_EQ(ini.ReadString("Mine", "Keep", ""), "1") << "the file's other sections stay";
}

TEST_F(OutputJobFile, AFileOfAnotherVersionOpensReadOnlyAndIsWrittenOnlyToAnotherFile) {
    // The file holds an output and a section of its own, so it would be noticed if either were
    // read into the job or lost from the file.
    const QByteArray original = "[OutputJobFile]\nVersion=1.1\n[OutputGroup1]\nName=Job Group\n"
                                "OutputMedium1=Publish To PDF\nOutputMedium1_Type=Publish\n"
                                "OutputType1=Schematic Print\nOutputName1=Sheets\n[Mine]\nKeep=1\n";
    const QString path = File(QStringLiteral("board/New.OutJob"), original);
    TJobManagerDocument* job = Open(path);
    EXPECT_TRUE(job->IsReadOnly());
    // The file lists one output, but nothing of it is taken over: the job opens without outputs
    // and a message names the version.
    EXPECT_EQ(job->GetState_OutputerCount(), 0);
    ASSERT_FALSE(Answers.Asked.empty());
    EXPECT_TRUE(Answers.Asked.front().Msg.contains(QLatin1String("version 1.1")))
        << Answers.Asked.front().Msg.toStdString();
    // Commands change nothing; saving over the file is refused and says so.
    job->InsertObject(QStringLiteral("ObjectKind=OutputMedium|Index=1"));
    // The same count as before the command, the three media that a job has by default.
    EXPECT_EQ(job->Group().MediumCount(), 3);
    EXPECT_FALSE(AsDocument(job)->DoFileSave(QString()));
    EXPECT_EQ(testing_support::ReadFile(path), original);
    EXPECT_TRUE(Answers.Asked.back().Msg.contains(QLatin1String("Save As")))
        << Answers.Asked.back().Msg.toStdString();
    // Save As: another file, and the job is no longer read-only there.
    const QString other = Folder + QStringLiteral("/board/Copy.OutJob");
    // The read-only state belongs to the file and not to the job, so giving the job another name
    // is enough to lift it.
    AsDocument(job)->SetFileName(other);
    EXPECT_FALSE(job->IsReadOnly());
    EXPECT_TRUE(AsDocument(job)->DoFileSave(QString()));
    // The copy is written in this program's version, not in the 1.1 of the file it was opened
    // from.
    EXPECT_EQ(TMemIniFile(other).ReadString("OutputJobFile", "Version", ""), "1.0");
    EXPECT_EQ(testing_support::ReadFile(path), original);
}

TEST_F(OutputJobFile, AFileWithoutVersionOrGroupIsAnEmptyJobThatKeepsItsOtherSections) {
    // A missing version is not another version: the job stays writable, and saving adds the header
    // without touching [Mine].
    const QString path = File(QStringLiteral("board/Plain.OutJob"), "[Mine]\nKeep=1\n");
    TJobManagerDocument* job = Open(path);
    EXPECT_FALSE(job->IsReadOnly());
    EXPECT_EQ(job->GetState_OutputerCount(), 0);
    ASSERT_TRUE(AsDocument(job)->DoFileSave(QString()));
    const TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("OutputJobFile", "Version", ""), "1.0");
    EXPECT_EQ(ini.ReadString("Mine", "Keep", ""), "1");
}

// Opens one job without outputs for each test, so the outputs counted below are those the test
// made.
class OutputJobScript : public outputs_testing::OutputJobTest {
protected:
    void SetUp() override {
        OutputJobTest::SetUp();
        Job = Open(File(QStringLiteral("board/Script.OutJob"), "[OutputJobFile]\nVersion=1.0\n"));
    }
    TJobManagerDocument* Job = nullptr;
};

TEST_F(OutputJobScript, CreateOutputerFindsCategoriesInAnyCaseAndRefusesUnknownOutputs) {
    struct TCase {
        const char* Category;
        const char* Output;
        const char* Name;
        bool Made;
    };
    // "Waves" exists, but under Simulator; asked for under Fabrication it is refused, so category
    // and output have to belong together. An unknown output and an unknown category are refused in
    // the same way.
    const TCase cases[] = {
        {"fabrication", "gerber", "Top Gerbers", true},
        {"Simulator", "Waves", "Sim", true},
        {"Fabrication", "Waves", "Wrong Category", false},
        {"Report", "No Such Output", "None", false},
        {"Nonsense", "Gerber", "None", false},
    };
    int32_t count = 0;
    for (const TCase& c : cases) {
        // Cleared before each row, so a refused row shows that it left the job unmarked and does
        // not inherit the mark of the row before.
        AsDocument(Job)->SetModified(0);
        const InterfacePtr<IOutputer> made =
            Job->CreateOutputer(QLatin1String(c.Category), QLatin1String(c.Output), QLatin1String(c.Name));
        EXPECT_EQ(made != nullptr, c.Made) << c.Category << '/' << c.Output;
        if (c.Made) {
            ++count;
            EXPECT_EQ(made->DM_ViewName(), QLatin1String(c.Name));
            // The new output is the editor's only selected and focused one.
            EXPECT_EQ(Job->Selection().FocusedOutput()->Name, QLatin1String(c.Name));
        }
        EXPECT_EQ(Job->GetState_OutputerCount(), count);
        EXPECT_EQ(AsDocument(Job)->GetModified() != 0, c.Made);
    }
}

// With one output in the job, -1 and 1 are the nearest indexes outside the list.
TEST_F(OutputJobScript, IndexesOutsideTheListGiveNilAndSuccess) {
    Job->CreateOutputer(QStringLiteral("Documentation"), QStringLiteral("Schematic Print"),
                        QStringLiteral("Sheets"));
    IDQV_OutputJobDocument* script = static_cast<IDQV_OutputJobDocumentImpl*>(Job);
    for (const int32_t index : {-1, 1}) {
        // A pointer that is not null and is never followed. It shows that the call writes null
        // itself and does not leave the caller's variable as it was.
        IOutputer* output = reinterpret_cast<IOutputer*>(1);
        // Called through the raw method because the result code, 0 for success, is visible only
        // there.
        EXPECT_EQ(script->Raw_GetState_Outputer(index, &output), 0) << index;
        EXPECT_EQ(output, nullptr) << index;
    }
    EXPECT_TRUE(script->GetState_Outputer(0));
    EXPECT_FALSE(script->GetState_OutputMedium(Job->Group().MediumCount()));
    // Media by name: the enabled, runnable outputs; -1 for none and for a medium unknown here.
    Job->Group().Outputer(0)->EnableIn(QStringLiteral("Publish To PDF"));
    const InterfacePtr<IOutputMedium> pdf = script->GetState_OutputMedium(0);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->GetState_Name(), "Publish To PDF");
    EXPECT_EQ(script->GetState_MediumOutputersCount(pdf), 1);
    EXPECT_EQ(script->GetState_MediumOutputer(pdf, 0)->DM_ViewName(), "Sheets");
    EXPECT_FALSE(script->GetState_MediumOutputer(pdf, 1));
    // This medium is in the job, yet with nothing enabled in it the answer is -1 and not 0, so a
    // caller cannot use the value as a loop limit without checking it.
    EXPECT_EQ(script->GetState_MediumOutputersCount(script->GetState_OutputMedium(1)), -1);
    TOutputMedium elsewhere(QStringLiteral("Nowhere"));
    EXPECT_EQ(script->GetState_MediumOutputersCount(ModelObjectInterface<IOutputMedium>(&elsewhere)), -1);
}

TEST_F(OutputJobScript, TheReleaseFlagMarksTheJobOnlyWhenItChanges) {
    // Cleared first, so that a mark found below can come only from the release flag. The flag
    // starts as false, so setting false changes nothing.
    AsDocument(Job)->SetModified(0);
    Job->SetState_IncludedInRelease(false);
    EXPECT_FALSE(AsDocument(Job)->GetModified());
    Job->SetState_IncludedInRelease(true);
    EXPECT_TRUE(AsDocument(Job)->GetModified());
    EXPECT_TRUE(Job->GetState_IncludedInRelease());
    EXPECT_FALSE(Job->GetState_IsReleaseManaged()) << "no release runs";
}

TEST_F(OutputJobScript, AModificationSessionRunsOnTheSameObjectOnly) {
    const InterfacePtr<IOutputer> sheets = Job->CreateOutputer(
        QStringLiteral("Documentation"), QStringLiteral("Schematic Print"), QStringLiteral("Sheets"));
    // A second group on the same project with an output of the same name and type, so only the
    // object's identity can tell the two apart.
    TOutputGroup stranger(Project.get());
    TOutputConfiguration* other = stranger.AddOutputConfiguration(
        QStringLiteral("Sheets"), *Scope.Manager.FindPredefinedOutput("Schematic Print"));
    EXPECT_FALSE(Job->BeginModifyOutputer(ModelObjectInterface<IOutputer>(other)))
        << "same name, other object";
    // The same output as the interface above, needed here for its fields, which the interface does
    // not show.
    TOutputConfiguration* output = Job->Group().Outputer(0);
    // Stored as a bare file name, so it differs from the full path the session puts in its place.
    output->DocumentPath = QStringLiteral("Top.SchDoc");
    ASSERT_TRUE(Job->BeginModifyOutputer(sheets));
    EXPECT_EQ(Job->ModifiedOutput, output);
    // The run set the data source to the schematic's path; the end gives the stored one back.
    EXPECT_EQ(output->DocumentPath, Folder + QStringLiteral("/board/Top.SchDoc"));
    // During the session the project's output path is the job file's folder.
    EXPECT_EQ(Project->GetOutputPath(), Folder + QStringLiteral("/board"));
    // Has to follow a successful begin; until then the output carries the session's full path and
    // not the stored name.
    Job->EndModifyOutputer();
    EXPECT_EQ(output->DocumentPath, "Top.SchDoc");
}

} // namespace job_document_test
