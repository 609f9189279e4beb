/*
 * Exercises the reading and writing of project files, mostly by writing a small file by hand,
 * loading it into a fresh project and checking the project, the dialog boxes and the Messages
 * panel. A table of cases runs each text through two rounds of load, check and save, so the second
 * round reads what the first one wrote. The separate tests cover damaged, empty, unreadable and
 * oversized input, kills during a save, the structure file beside the project, export to foreign
 * formats and stored paths. Boxes and messages build up in the shared environment, so a test that
 * counts them over several steps clears them in between.
 */
#include <functional>

#include <QDir>
#include <QFile>

#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/KillDuringSave.h"
#include "testing/WithoutRoot.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

// Gives an empty string when the file cannot be opened, so a missing file and an empty one look
// the same to the caller.
QString ReadAll(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Counts the lines that contain the text, not its occurrences, so a line that holds it twice adds
// one.
int CountOf(const QStringList& Lines, const QString& Part) {
    int count = 0;
    for (const QString& line : Lines)
        count += line.contains(Part) ? 1 : 0;
    return count;
}

// A hand-written project file: the files it needs, its text, and what a project must hold
// after reading it, and again after it was saved and read once more (Round 0 and 1).
struct TProjectFileCase {
    const char* Name;
    // Created empty of meaning before the load, because a listed document that is missing is
    // dropped. A case leaves a file out when that is what it checks.
    QStringList Files;
    QString Text;
    // Runs before the first read, on the project about to read.
    std::function<void(TProject&)> Before;
    // Called after each load and before the save that follows it. Boxes holds the dialogs of this
    // round alone. A check that is true of the hand-written text but not of the saved one tests
    // Round.
    std::function<void(ProjectTest&, TProject&, const QStringList& Boxes, int Round)> Check;
};

} // namespace

class ProjectFileTable : public ProjectTest {};

TEST_F(ProjectFileTable, HandWrittenFilesLoadSaveAndLoadAgain) {
    // The library folder is shared by test processes, so the process number in the name keeps
    // parallel runs from using or deleting each other's file.
    const QString constraintName =
        QStringLiteral("W78Board_%1.Constraint").arg(QCoreApplication::applicationPid());
    const QString libraryFolder = SpecialFolder_VarnoxConstraintFiles() + QStringLiteral("Boards/");
    QDir().mkpath(libraryFolder);
    const QString libraryConstraint = testing_support::WriteFile(libraryFolder + constraintName, "x");
    struct TRemove {
        QString Path;
        // Removes the library file however the test is left, since it lies outside the temporary
        // folder.
        ~TRemove() { QFile::remove(Path); }
    } removeLater{libraryConstraint};

    // Each case has a name, the files to create, the project text, an optional step before the
    // first read, and the check.
    const std::vector<TProjectFileCase> cases = {
        {"three documents keep their order",
         {"b.SchDoc", "a.SchDoc", "sub/c.PcbDoc"},
         "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=b.SchDoc\n[Document2]\nDocumentPath=a.SchDoc\n"
         "[Document3]\nDocumentPath=sub\\c.PcbDoc\n",
         nullptr,
         [](ProjectTest& t, TProject& p, const QStringList& boxes, int) {
             // The order follows the section numbers, so b stays ahead of a. The stored backslash
             // is read as a folder separator.
             EXPECT_EQ(
                 ProjectTest::Paths(p.LogicalDocuments()),
                 (QStringList{t.Folder + "/b.SchDoc", t.Folder + "/a.SchDoc", t.Folder + "/sub/c.PcbDoc"}));
             EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
         }},
        {"a deleted document is reported once and dropped by the next save",
         {"kept.SchDoc"},
         "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=gone.SchDoc\n[Document2]\nDocumentPath=kept."
         "SchDoc\n",
         nullptr,
         [](ProjectTest& t, TProject& p, const QStringList& boxes, int round) {
             EXPECT_EQ(ProjectTest::Paths(p.LogicalDocuments()), QStringList{t.Folder + "/kept.SchDoc"});
             EXPECT_TRUE(boxes.isEmpty()) << "said in the Messages panel, not in a box";
             // Round 0 reports the missing file once. The save then writes the project without it,
             // so round 1 has nothing to report.
             EXPECT_EQ(
                 CountOf(t.Env.Workspace->Messages().OfClass("[Warning]"),
                         "Class=[Warning]|Text=gone.SchDoc could not be found and is being removed from "
                         "the project. / "),
                 round == 0 ? 1 : 0);
             if (round == 0) {
                 EXPECT_TRUE(p.GetServerDocument()->GetModified()) << "reading dropped a document";
             }
         }},
        {"numbered sections are found whatever the case of their names",
         {"a.SchDoc", "b.SchDoc"},
         "[Design]\nVersion=1.0\n[DOCUMENT1]\nDocumentPath=a.SchDoc\n[document2]\nDocumentPath=b.SchDoc\n"
         "[prjclassgen]\nNetClassAutoBusEnabled=0\nCompClassManualEnabled=1\n",
         nullptr,
         [](ProjectTest& t, TProject& p, const QStringList&, int round) {
             EXPECT_EQ(ProjectTest::Paths(p.LogicalDocuments()),
                       (QStringList{t.Folder + "/a.SchDoc", t.Folder + "/b.SchDoc"}))
                 << "round " << round;
             // Both values differ from the defaults, so they must have come from the section in
             // lower case. The next check covers a key that the section does not have.
             EXPECT_FALSE(p.ClassGenerationOptions.NetClassAutoBusEnabled);
             EXPECT_TRUE(p.ClassGenerationOptions.CompClassManualEnabled);
             EXPECT_FALSE(p.ClassGenerationOptions.NetClassManualEnabled);
         }},
        {"other sections are found whatever the case of their names",
         {},
         "[Design]\nVersion=1.0\n[electrical rules check]\nType1=3\n[DIFFERENCE LEVELS]\nType1=2\n"
         "[libraryupdateoptions]\nSelectedOnly=1\n",
         [](TProject& p) {
             // Puts the first levels at 0, so that 3 and 2 can come from nowhere but the file.
             // This runs in round 0; round 1 uses a fresh project and so depends on the saved
             // text.
             p.ErrorLevels[0] = TErrorLevel(0);
             p.DifferenceLevels[0] = 0;
         },
         [](ProjectTest&, TProject& p, const QStringList&, int round) {
             // Type1 fills index 0: the keys count from 1 and the arrays from 0.
             EXPECT_EQ(p.ErrorLevels[0], TErrorLevel(3)) << "round " << round;
             EXPECT_EQ(p.DifferenceLevels[0], 2) << "round " << round;
             if (round == 0) {
                 EXPECT_TRUE(p.LibraryUpdateOptions().SelectedOnly);
             }
         }},
        {"a family is read from 1 to its first number missing, numbers as they are written",
         {"a.SchDoc", "b.SchDoc", "c.SchDoc", "d.SchDoc"},
         "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=a.SchDoc\n[Document3]\nDocumentPath=c.SchDoc\n"
         "[Document02]\nDocumentPath=b.SchDoc\n[DocumentVariant2]\nDescription=x\n"
         "[Library1]\nDocumentPath=d.SchDoc\n[Library2x]\nDocumentPath=b.SchDoc\n",
         nullptr,
         [](ProjectTest& t, TProject& p, const QStringList& boxes, int round) {
             if (round == 0) {
                 // Document1 is read, then Document2 is looked for and is missing, so Document3 is
                 // not reached. Document02 does not stand for Document2. Library1 adds d after a,
                 // and Library2x is not Library2, which ends that family too.
                 EXPECT_EQ(ProjectTest::Paths(p.LogicalDocuments()),
                           (QStringList{t.Folder + "/a.SchDoc", t.Folder + "/d.SchDoc"}));
                 EXPECT_EQ(p.GetVariantCount(), 0) << "no DocumentVariant1, so none is read";
             }
             EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
         }},
        {"without class generation options every one has its default",
         {},
         "[Design]\nVersion=1.0\n",
         [](TProject& p) {
             // Sets two options to the opposite of their defaults. The load must put them back
             // although the file does not mention them, which shows that it does not simply keep
             // what the project held.
             p.ClassGenerationOptions.NetClassAutoBusEnabled = false;
             p.ClassGenerationOptions.CompClassManualEnabled = true;
         },
         [](ProjectTest&, TProject& p, const QStringList&, int) {
             EXPECT_TRUE(p.ClassGenerationOptions.NetClassAutoBusEnabled);
             EXPECT_FALSE(p.ClassGenerationOptions.CompClassManualEnabled);
         }},
        {"no HierarchyMode gives smart mode whatever the project held",
         {},
         "[Design]\nVersion=1.0\n",
         [](TProject& p) { p.FlattenMode = eFlatten_Flat; },
         [](ProjectTest&, TProject& p, const QStringList&, int) {
             // The project held flat mode before the load, so a reader that took the current value
             // as its default would fail here.
             EXPECT_EQ(p.FlattenMode, eFlatten_Smart);
         }},
        {"AnnotationIgnoreSelected without AnnotateScope",
         {"a.SchDoc"},
         "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=a.SchDoc\nAnnotationIgnoreSelected=1\n",
         nullptr,
         [](ProjectTest&, TProject& p, const QStringList&, int) {
             ASSERT_EQ(p.LogicalDocuments().size(), 1u);
             // The old flag decides the scope when no AnnotateScope key is present. A case further
             // down has both keys, and there the scope's name wins.
             EXPECT_EQ(p.LogicalDocuments()[0]->AnnotationOptions().Scope, eAnnotateIgnoreSelected);
         }},
        {"a document's options are read by their keys in any case, the first of a key winning",
         {"a.SchDoc", "b.SchDoc"},
         "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=a.SchDoc\nannotationenabled=0\n"
         "AnnotateStartValue=7\nANNOTATESTARTVALUE=9\nAnnotateSuffix=_x\nDoLibraryUpdate=0\n"
         "classgenncautoscope=All Nets\nClassGenCCAutoEnabled=0\nDItemRevisionGUID=G1\n"
         "[Document2]\nDocumentPath=b.SchDoc\n",
         nullptr,
         [](ProjectTest&, TProject& p, const QStringList&, int round) {
             ASSERT_EQ(p.LogicalDocuments().size(), 2u);
             TSourceDocument& a = *p.LogicalDocuments()[0];
             EXPECT_FALSE(a.AnnotationOptions().Enabled) << "round " << round;
             // The key appears twice with different case, first as 7 and then as 9. The two count
             // as one key and the first value is taken.
             EXPECT_EQ(a.AnnotationOptions().StartValue, 7);
             EXPECT_EQ(a.AnnotationOptions().Suffix, "_x");
             EXPECT_FALSE(a.DoLibraryUpdate);
             EXPECT_TRUE(a.DoDatabaseUpdate) << "a missing key keeps its default";
             EXPECT_FALSE(a.ClassGenCCAutoEnabled);
             EXPECT_TRUE(a.ClassGenCCAutoRoomEnabled);
             // The value is a name, All Nets, which is read as 2. The two neighbouring values in
             // these tests are Local Nets Only as 1 and an unknown name as 0.
             EXPECT_EQ(a.ClassGenNCAutoScope, 2);
             EXPECT_EQ(a.DItemRevisionGUID, "G1");
             TSourceDocument& b = *p.LogicalDocuments()[1];
             EXPECT_TRUE(b.AnnotationOptions().Enabled) << "the next section reads its own keys";
             // The values of the first document must not carry over to the second, which has a
             // path and nothing else: the start value is back at 1 and the revision is empty.
             EXPECT_EQ(b.AnnotationOptions().StartValue, 1);
             EXPECT_EQ(b.DItemRevisionGUID, "");
         }},
        {"a document's unreadable values and unknown names take the defaults",
         {"a.SchDoc"},
         "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=a.SchDoc\nAnnotateStartValue=seven\n"
         "DoLibraryUpdate=yes\nAnnotateScope=only selected PARTS\nAnnotationIgnoreSelected=1\n"
         "ClassGenNCAutoScope=Sometimes\nAnnotateOrder=$10\n",
         nullptr,
         [](ProjectTest&, TProject& p, const QStringList&, int round) {
             ASSERT_EQ(p.LogicalDocuments().size(), 1u);
             TSourceDocument& a = *p.LogicalDocuments()[0];
             // The word seven is no number, so the start value falls back to 1. The yes in
             // DoLibraryUpdate is handled alike and leaves its default, true.
             EXPECT_EQ(a.AnnotationOptions().StartValue, 1) << "round " << round;
             EXPECT_TRUE(a.DoLibraryUpdate);
             EXPECT_EQ(a.AnnotationOptions().Scope, eAnnotateOnlySelected) << "the scope's name decides";
             EXPECT_EQ(a.ClassGenNCAutoScope, 0);
             // A leading dollar sign marks a hexadecimal number, so $10 is 16.
             EXPECT_EQ(a.AnnotationOptions().Order, 16);
         }},
        {"ERC row NWEF changes four cells",
         {},
         "[Design]\nVersion=1.0\n[ERC Connection Matrix]\nL3=NWEF\n",
         nullptr,
         [](ProjectTest&, TProject& p, const QStringList&, int) {
             // An untouched project supplies the expected values for the cells that the row does
             // not name, so the test does not repeat the default matrix.
             TProject defaults;
             for (int column = 0; column < cConnectionCodeCount; ++column) {
                 // L3 is row index 2, and its four letters N, W, E, F set columns 0 to 3 to the
                 // levels 0, 1, 2, 3. From column 4 on the row is too short, and the defaults must
                 // remain.
                 const TErrorLevel expected =
                     column < 4 ? TErrorLevel(column) : defaults.ConnectionMatrix[2][size_t(column)];
                 EXPECT_EQ(p.ConnectionMatrix[2][size_t(column)], expected) << "column " << column;
             }
             EXPECT_EQ(p.ConnectionMatrix[1], defaults.ConnectionMatrix[1]);
         }},
        {"a Net Class comparison value under any key number",
         {},
         "[Design]\nVersion=1.0\n[Comparison Options]\nComparisonOptions0=Kind=Rule|MinPercent=5\n"
         "ComparisonOptions1=MinPercent=6\nComparisonOptions2=Kind=Net Class|MinPercent=10|UseName=0\n",
         nullptr,
         [](ProjectTest&, TProject& p, const QStringList&, int) {
             // The Kind inside the value picks the option, not the number in the key, so the Net
             // Class entry is found under ComparisonOptions2. The entry with MinPercent=6 has no
             // Kind, and no option takes the 6.
             EXPECT_EQ(p.FindComparisonOption(eIdNetClass)->MinPercent, 10);
             EXPECT_FALSE(p.FindComparisonOption(eIdNetClass)->UseName);
             EXPECT_EQ(p.FindComparisonOption(eIdNet)->MinPercent, 75)
                 << "a value without Kind changes nothing";
             EXPECT_EQ(p.FindComparisonOption(eIdRule)->MinPercent, 5);
             // This kind is not mentioned in the file and shows the default.
             EXPECT_EQ(p.FindComparisonOption(eIdDifferentialPair)->MinPercent, 50);
         }},
        {"Version 1.1 shows the error once and keeps everything else",
         {"a.SchDoc"},
         "[Design]\nVersion=1.1\nHierarchyMode=2\n[Document1]\nDocumentPath=a.SchDoc\n"
         "[Comparison Options]\nComparisonOptions0=Kind=Net|MinPercent=1\n",
         nullptr,
         [](ProjectTest&, TProject& p, const QStringList& boxes, int round) {
             EXPECT_EQ(p.LogicalDocuments().size(), 1u);
             EXPECT_EQ(p.FlattenMode, eFlatten_Hierarchical);
             if (round == 0) {
                 EXPECT_EQ(boxes, QStringList{"Error:Unrecognized Project File Version:1.1"});
                 // The file asks for 1 here, but comparison options are skipped for a version that
                 // is not recognized, so the default 75 stays. Documents and the hierarchy mode
                 // are read all the same.
                 EXPECT_EQ(p.FindComparisonOption(eIdNet)->MinPercent, 75);
             } else {
                 EXPECT_TRUE(boxes.isEmpty()) << "the save wrote version 1.0";
             }
         }},
        {"design keys are found in any case; the first of a key and of the section count",
         {},
         "[Design]\nversion=1.0\noutputpath=Out=1\nOpenOutputs=0\nOPENOUTPUTS=1\nHierarchyMode=2\n"
         "[design]\nUserID=second\n",
         nullptr,
         [](ProjectTest&, TProject& p, const QStringList& boxes, int) {
             EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
             // The line is split at its first equals sign, so the value keeps the second one.
             EXPECT_EQ(p.OutputPath, "Out=1");
             // OpenOutputs is 0 and OPENOUTPUTS is 1. They are one key, and the first wins.
             EXPECT_FALSE(p.OpenOutputs);
             EXPECT_EQ(p.FlattenMode, eFlatten_Hierarchical);
             EXPECT_NE(p.UserID, "second") << "a second section of the name is not read";
         }},
        {"in a section of few keys too, keys are found in any case and the first of a key wins",
         {},
         "[Design]\nversion=1.0\noutputpath=Out=1\nOUTPUTPATH=Other\nopenoutputs=0\n",
         nullptr,
         [](ProjectTest&, TProject& p, const QStringList& boxes, int) {
             EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
             // The later OUTPUTPATH=Other is ignored, the same rule as in the case above but for a
             // shorter section.
             EXPECT_EQ(p.OutputPath, "Out=1");
             EXPECT_FALSE(p.OpenOutputs);
         }},
        {"Generic_ sections become external parameters",
         {},
         "[Design]\nVersion=1.0\n[Generic_Tool]\nMode=fast\nLevel=3\n[generic_Other]\nIgnored=1\n",
         nullptr,
         [](ProjectTest&, TProject& p, const QStringList&, int) {
             // Two parameters from one section: each key becomes an entry of its own, with the
             // text after the prefix as its section. The lower-case section adds none, unlike the
             // other section names, where case does not matter.
             ASSERT_EQ(p.ExternalParameters.size(), 2u) << "the prefix is matched with its case";
             EXPECT_EQ(p.ExternalParameters[0]->Section, "Tool");
             EXPECT_EQ(p.ExternalParameters[0]->Name, "Mode");
             EXPECT_EQ(p.ExternalParameters[0]->Value, "fast");
             EXPECT_EQ(p.ExternalParameters[1]->Name, "Level");
         }},
        {"..\\Lib\\a.SchDoc is found as lib/A.schdoc",
         {"lib/A.schdoc", "proj/p.PrjPcb"},
         "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=..\\Lib\\a.SchDoc\n",
         nullptr,
         [](ProjectTest& t, TProject& p, const QStringList& boxes, int) {
             // The path climbs from proj to the case folder, and then both the folder and the file
             // are matched without regard to case. The document gets the name found on the disk,
             // not the spelling in the project file.
             EXPECT_EQ(ProjectTest::Paths(p.LogicalDocuments()), QStringList{t.Folder + "/lib/A.schdoc"});
             EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
         }},
        {"a constraint file of the installation's library travels by name",
         {},
         QStringLiteral("[Design]\nVersion=1.0\n[Configuration1]\nName=Board\nConstraintFileCount=1\n"
                        "ConstraintFilePath1=%1\n")
             .arg(constraintName),
         nullptr,
         [libraryConstraint, constraintName](ProjectTest&, TProject& p, const QStringList& boxes, int) {
             ASSERT_NE(p.FindConfigurationByName("Board"), nullptr);
             // The file holds a bare name that does not exist beside the project. It is looked up
             // in the installation's library and kept as a full path.
             EXPECT_EQ(p.FindConfigurationByName("Board")->ConstraintFiles, QStringList{libraryConstraint});
             // The way back: a library file is written as its name alone, which is why the second
             // round can read it again.
             EXPECT_EQ(p.ToRelativePath(libraryConstraint), constraintName);
             EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
         }},
    };

    for (const TProjectFileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each case, so a file made for one cannot hide a missing file in
        // another.
        Folder = testing_support::MakeTempDir();
        for (const QString& file : c.Files)
            File(file);
        // One case needs its project in a subfolder in order to climb out of it. It is recognized
        // by the project file in its list.
        const QString path =
            c.Files.contains("proj/p.PrjPcb") ? Folder + "/proj/p.PrjPcb" : Folder + "/p.PrjPcb";
        testing_support::WriteFile(path, c.Text.toUtf8());
        for (int round = 0; round < 2; ++round) {
            // Boxes and messages from the round before would be counted again, so both logs are
            // emptied.
            Answers.Asked.clear();
            Env.Workspace->Messages().Messages.clear();
            // A fresh project in each round. What round 1 finds can then have come from the saved
            // file and not from memory.
            auto project = MakeProject(path);
            if (round == 0 && c.Before) c.Before(*project);
            project->LoadFromFile(path);
            c.Check(*this, *project, Boxes(), round);
            project->SaveToFile(path);
            EXPECT_FALSE(project->GetServerDocument()->GetModified()) << "saving clears the modified flag";
        }
    }
}

TEST_F(ProjectTest, NumberedFamiliesAreWrittenWholeAndForeignSectionsStay) {
    const QString path = File("p.PrjPcb", "[Design]\nVersion=1.0\nToolKey=kept\n[Tool Settings]\nA=1\n");
    {
        auto project = Load(path);
        // Five documents, two search paths and two variants, so that the second save has longer
        // families in the file than it needs to write.
        for (const char* name : {"1.SchDoc", "2.SchDoc", "3.SchDoc", "4.SchDoc", "5.SchDoc"})
            project->EnsureSourceDocument(File(name));
        project->AddSearchPath("x\\*.*", true);
        project->AddSearchPath("y\\*.*", false);
        project->AddVariant("A");
        project->AddVariant("B");
        project->SaveToFile(path);
    }
    {
        auto project = Load(path);
        ASSERT_EQ(project->LogicalDocuments().size(), 5u);
        // The last one goes first, so that index 0 still means the first document. Files 5 and 1
        // are removed, and 2, 3 and 4 remain.
        project->RemoveSourceDocument(project->LogicalDocuments()[4]);
        project->RemoveSourceDocument(project->LogicalDocuments()[0]);
        project->ClearSearchPaths();
        project->AddSearchPath("z\\*.*", true);
        project->SaveToFile(path);
    }
    auto project = Load(path);
    EXPECT_EQ(Paths(project->LogicalDocuments()),
              (QStringList{Folder + "/2.SchDoc", Folder + "/3.SchDoc", Folder + "/4.SchDoc"}));
    ASSERT_EQ(project->GetSearchPathCount(), 1);
    EXPECT_EQ(project->GetSearchPath(0)->Path, "z\\*.*");
    EXPECT_EQ(project->GetVariantCount(), 2);
    // The file is opened as a plain ini to see the sections themselves, since a project would not
    // show leftovers.
    TMemIniFile ini(path);
    // Three documents now fill Document1 to Document3, so the old Document4 must be gone. If it
    // stayed, the loader would count on from 3 and bring back a removed document.
    EXPECT_FALSE(ini.SectionExists("Document4"));
    EXPECT_FALSE(ini.SectionExists("SearchPath2"));
    // A key and a section unknown to the project must survive the saves, as other tools may keep
    // settings there.
    EXPECT_EQ(ini.ReadString("Design", "ToolKey", ""), "kept");
    EXPECT_EQ(ini.ReadString("Tool Settings", "A", ""), "1");
    // The family is numbered afresh: with 1.SchDoc removed, 2.SchDoc moves up to the first
    // section.
    EXPECT_EQ(ini.ReadString("Document1", "DocumentPath", ""), "2.SchDoc");
}

TEST_F(ProjectTest, VariantAndConfigurationParametersOfOneNumberStayApart) {
    const QString path = File("p.PrjPcb", "");
    {
        auto project = MakeProject(path);
        // The variant and the configuration are both the first of their kind, so their parameter
        // sections would fall together if the names were built from the number alone. One
        // parameter against two makes a mix-up visible in the counts.
        project->AddVariant("Assembled")->Parameters = {{"Fit", "yes"}};
        project->AddConfiguration("Board")->Parameters = {{"Speed", "fast"}, {"Pins", "44"}};
        project->SaveToFile(path);
    }
    {
        auto project = Load(path);
        ASSERT_EQ(project->GetVariantCount(), 1);
        ASSERT_EQ(project->GetVariant(0)->Parameters.size(), 1u);
        EXPECT_EQ(project->GetVariant(0)->Parameters[0].Name, "Fit");
        const TConfiguration* board = project->FindConfigurationByName("Board");
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->Parameters.size(), 2u);
        EXPECT_EQ(board->Parameters[1].Value, "44");
    }
    // An older file: only the configuration uses the shared name, and one variant is kept
    // in both the new and the old section family.
    const QString older =
        File("older.PrjPcb",
             "[Design]\nVersion=1.0\n[ProjectVariant1]\nDescription=New\n"
             "[DocumentVariant1]\nDescription=Old\n[Configuration1]\nName=Board\nParameterCount=1\n"
             "[Parameter2_1]\nName=Speed\nValue=slow\n");
    auto project = Load(older);
    // The section of the newer family is taken and the older one of the same number is passed
    // over. Reading both would give two variants, and reading the older one last would give the
    // description Old.
    ASSERT_EQ(project->GetVariantCount(), 1) << "ProjectVariant1 and DocumentVariant1 are one variant";
    EXPECT_EQ(project->GetVariant(0)->Description, "New");
    // The configuration still finds its parameter under the older section name.
    ASSERT_EQ(project->FindConfigurationByName("Board")->Parameters.size(), 1u);
    EXPECT_EQ(project->FindConfigurationByName("Board")->Parameters[0].Value, "slow");
}

TEST(UnreadSettingsText, NamesTheFirstLineThatIsNoSetting) {
    // FromTheStart: nothing before the first unread line reads as settings (a file of another
    // kind given a settings file's name).
    const struct {
        const char* Text;
        // The expected description, with the line number counted from 1 and the line itself in
        // quotes. It is empty when the whole text can be read.
        const char* Unread;
        bool FromTheStart;
    } cases[] = {
        {"[Design]\r\nVersion=1.0\r\n", "", false},
        {"", "", false},
        {"; a comment\n\n[Design]\nVersion=1.0", "", false},
        {"[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPa",
         "line 4 (\"DocumentPa\") and what follows it", false},
        {"[Design]\r\nVersion=1.0\r\n[Docum", "line 3 (\"[Docum\") and what follows it", false},
        {"PK\x03\x04 archive", "line 1 (\"PK\x03\x04 archive\") and what follows it", true},
        {"; a comment\n\nnot a setting\n[Design]", "line 3 (\"not a setting\") and what follows it", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(atlasdesk::UnreadSettingsText(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Unread))
            << c.Text;
        EXPECT_EQ(atlasdesk::IsUnreadFromTheStart(QString::fromUtf8(c.Text)), c.FromTheStart) << c.Text;
    }
}

// A project file cut off while it was written: what it holds is read, the Messages panel
// names the file and what was not read, and the file is saved over only when the user says so.
TEST_F(ProjectTest, ATruncatedProjectFileIsReportedAndNotSavedOverWithoutAsking) {
    File("a.SchDoc");
    // The second document exists on the disk, so its absence from the project below comes from the
    // cut text and not from a missing file.
    File("b.SchDoc");
    const QByteArray cut =
        "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=a.SchDoc\r\n[Document2]\r\nDocumentP";
    const QString path = File("cut.PrjPcb", cut);
    auto project = Load(path);
    EXPECT_EQ(Paths(project->LogicalDocuments()), QStringList{Folder + "/a.SchDoc"});
    EXPECT_EQ(Env.Workspace->Messages().OfClass("[Error]"),
              QStringList{"Class=[Error]|Text=cut.PrjPcb could not be read whole: line 6 (\"DocumentP\") and "
                          "what follows it were not read. It is not saved over without asking. / "});
    EXPECT_TRUE(Boxes().isEmpty());
    // The user keeps the file (any answer but Yes): the save fails and the file is as it was.
    EXPECT_ANY_THROW(project->SaveToFile(path));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith("Confirm:cut.PrjPcb could not be read whole when it was opened"));
    // Compared byte for byte, since a refused save must not even rewrite the file with the same
    // settings.
    EXPECT_EQ(testing_support::ReadFile(path), cut);
    // Yes: it is written with what was read.
    {
        Answers.Asked.clear();
        // Replaces the fixture's answers within this block. The question is asked again, once,
        // because the earlier refusal did not settle it.
        testing_support::DialogAnswers yes(mrYes);
        project->SaveToFile(path);
        EXPECT_EQ(yes.Asked.size(), 1u);
    }
    EXPECT_TRUE(ReadAll(path).contains("DocumentPath=a.SchDoc"));
    // The cut key was not understood, and it must not be carried into the new file. The line break
    // in the text sets it apart from the whole key DocumentPath.
    EXPECT_FALSE(ReadAll(path).contains("DocumentP\r\n"));
}

TEST_F(ProjectTest, AMissingConstraintFileIsReportedUnlessGenerated) {
    const QString path = File("p.PrjPcb", "[Design]\nVersion=1.0\n[Configuration1]\nName=Board\n"
                                          "ConstraintFileCount=2\nConstraintFilePath1=lost.Constraint\n"
                                          "ConstraintFilePath2=GeneratedPhysicalMemory_1.Constraint\n");
    auto project = Load(path);
    // In the Messages panel: no box holds up the opening.
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(Env.Workspace->Messages().OfClass("[Warning]"),
              QStringList{"Class=[Warning]|Text=Constraint File Referenced By Configuration is missing: "
                          "Configuration: Board, ConstraintFile: lost.Constraint / "});
    // Both files are gone from the list, but the panel names the first alone: a generated
    // constraint file is expected to be absent and is left out without a word.
    EXPECT_TRUE(project->FindConfigurationByName("Board")->ConstraintFiles.isEmpty());
    // Dropping a reference changes what a save would write, so the project counts as modified.
    EXPECT_TRUE(project->GetServerDocument()->GetModified());
    EXPECT_EQ(project->GetConfigurationCount(), 1) << "the project has a configuration: no default is made";
}

// Counts of 2^31-1 in a crafted file: each loop ends at the entries the file holds, and
// what the file does hold is read, through a memory ini and one read from the disk.
TEST_F(ProjectTest, CraftedCountsEndAtTheEntriesTheFileHolds) {
    // Every count is 2147483647, while the file holds one entry of each kind. A loop that trusted
    // the count would run for ages, and one that reserved memory by it would fail.
    const QString path =
        File("p.PrjPcb",
             "[Design]\nVersion=1.0\n[ProjectVariant1]\nDescription=V\nParameterCount=2147483647\n"
             "VariationCount=2147483647\nVariation1=Designator=R1|Kind=1\n"
             "ParamVariationCount=2147483647\n[Parameter2_1]\nName=Fit\nValue=1\n"
             "[Configuration1]\nName=Board\nParameterCount=2147483647\n"
             "ConstraintFileCount=2147483647\nConstraintFilePath1=GeneratedPhysicalMemory_1.Constraint\n");
    TMemIniFile memory(path);
    TIniFile disk(path);
    // The two ini classes are read in different ways, so both must stop at the first entry
    // missing.
    for (TCustomIniFile* ini : std::initializer_list<TCustomIniFile*>{&memory, &disk}) {
        SCOPED_TRACE(ini == &memory ? "memory" : "disk");
        QElapsedTimer timer;
        timer.start();
        auto project = MakeProject(path);
        project->LoadFromIni(ini);
        // A generous limit: it tells a loop that ends at the data from one that runs to the count,
        // and is not a measure of speed.
        EXPECT_LT(timer.elapsed(), 5000);
        ASSERT_EQ(project->GetVariantCount(), 1);
        ASSERT_EQ(project->GetVariant(0)->Parameters.size(), 1u);
        EXPECT_EQ(project->GetVariant(0)->Parameters[0].Name, "Fit");
        EXPECT_EQ(project->GetVariant(0)->ComponentVariationCount(), 1);
        const TConfiguration* board = project->FindConfigurationByName("Board");
        ASSERT_NE(board, nullptr);
        // The file has one parameter section, Parameter2_1, and the variant and the configuration
        // both read it. It serves here as the older shared name.
        EXPECT_EQ(board->Parameters.size(), 1u);
        EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();
    }
}

// A path that climbs above the root names the file it reaches: the same file stored as
// "../../../../etc/passwd" and as its full path is one document, under one name.
TEST_F(ProjectTest, APathAboveTheRootIsTheFileItReaches) {
    File("a.SchDoc");
    // Goes up four levels more than the folder is deep, then down again from the root. For a
    // folder /tmp/x, with two slashes, that makes six steps up followed by tmp/x/a.SchDoc. The
    // first slash of the folder is cut off so that the path stays relative.
    const QString climb =
        QStringLiteral("../").repeated(Folder.count(u'/') + 4) + Folder.mid(1) + "/a.SchDoc";
    const QString path = File("p.PrjPcb", ("[Design]\nVersion=1.0\n[Document1]\nDocumentPath=" + climb +
                                           "\n[Document2]\nDocumentPath=" + Folder + "/a.SchDoc\n")
                                              .toUtf8());
    auto project = Load(path);
    // The climbing path and the full path come out as one name, so the second section adds no
    // second document.
    EXPECT_EQ(Paths(project->LogicalDocuments()), QStringList{Folder + "/a.SchDoc"});
    // In a rooted path, steps above the root are dropped. A relative path has no root to stop at
    // and keeps its leading dots, as a/../../b becomes ../b. A name that merely begins with two
    // dots, like ..x, is an ordinary folder.
    for (const auto& [text, clean] : std::initializer_list<std::pair<const char*, const char*>>{
             {"/home/u/p/../../../../etc/passwd", "/etc/passwd"},
             {"/..", "/"},
             {"/../", "/"},
             {"/../..x/y", "/..x/y"},
             {"\\a\\..\\..\\b", "/b"},
             {"a/../../b", "../b"}})
        EXPECT_EQ(CleanStoredPath(QString::fromLatin1(text)).toStdString(), clean) << text;
}

// An ini that tells names apart by case finds only the sections spelt as they are asked for.
TEST_F(ProjectTest, ACaseSensitiveIniReadsOnlyTheSectionsSpeltAsAsked) {
    File("a.SchDoc");
    File("b.SchDoc");
    const QString path = File("p.PrjPcb", "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=a.SchDoc\n"
                                          "[document2]\nDocumentPath=b.SchDoc\n[SEARCHPATH1]\nPath=x\n");
    auto project = MakeProject(path);
    TMemIniFile ini(path);
    // Set before the load, as the project finds its sections through this ini. The lower-case
    // document2 then ends the family after one document, and the search path in capitals is not
    // found at all.
    ini.SetCaseSensitive(true);
    project->LoadFromIni(&ini);
    EXPECT_EQ(Paths(project->LogicalDocuments()), QStringList{Folder + "/a.SchDoc"});
    EXPECT_EQ(project->GetSearchPathCount(), 0);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();
}

// An ini that is not held in memory is asked key by key, with the same answers.
TEST_F(ProjectTest, EveryKindOfIniGivesADocumentTheSameOptions) {
    File("a.SchDoc");
    const QString path =
        File("p.PrjPcb", "[Design]\nVersion=1.0\n[Document1]\nDocumentPath=a.SchDoc\nAnnotateStartValue=7\n"
                         "annotatescope=Ignore Selected Parts\nDoLibraryUpdate=0\nAnnotateSuffix=_s\n"
                         "ClassGenNCAutoScope=Local Nets Only\nDItemRevisionGUID=G2\n");
    TMemIniFile memory(path);
    TIniFile disk(path);
    // The same file goes through both classes and the same checks follow, so a difference between
    // the bulk reading and the reading by key shows up under the name in the trace.
    for (TCustomIniFile* ini : std::initializer_list<TCustomIniFile*>{&memory, &disk}) {
        SCOPED_TRACE(ini == &memory ? "memory" : "disk");
        auto project = MakeProject(path);
        project->LoadFromIni(ini);
        ASSERT_EQ(project->LogicalDocuments().size(), 1u);
        TSourceDocument& a = *project->LogicalDocuments()[0];
        EXPECT_EQ(a.AnnotationOptions().StartValue, 7);
        // The key is in lower case and the value is a name. Both must be understood in each way of
        // reading.
        EXPECT_EQ(a.AnnotationOptions().Scope, eAnnotateIgnoreSelected);
        EXPECT_EQ(a.AnnotationOptions().Suffix, "_s");
        EXPECT_TRUE(a.AnnotationOptions().Enabled);
        EXPECT_FALSE(a.DoLibraryUpdate);
        // The file has no such key, so this shows the default in both ways of reading.
        EXPECT_TRUE(a.DoDatabaseUpdate);
        EXPECT_EQ(a.ClassGenNCAutoScope, 1);
        EXPECT_EQ(a.DItemRevisionGUID, "G2");
    }
}

TEST_F(ProjectTest, AnEmptyOrMissingFileGivesTheDefaultsOnly) {
    // The first path is an empty file on the disk and the second does not exist. Both end with the
    // one default configuration and without a box.
    for (const QString& path : {File("empty.PrjPcb", ""), Folder + "/missing.PrjPcb"}) {
        auto project = Load(path);
        EXPECT_EQ(project->GetConfigurationCount(), 1);
        EXPECT_EQ(project->GetDefaultConfigurationName(), cDefaultAllConstraints);
        EXPECT_TRUE(Boxes().isEmpty());
    }
}

// An empty project file opens as a new project and says so in the Messages panel: it lists no
// documents because it holds none.
TEST_F(ProjectTest, AnEmptyProjectFileSaysItOpensAsANewProject) {
    const QString path = File("empty.PrjPcb", "");
    auto project = Load(path);
    EXPECT_TRUE(Paths(project->LogicalDocuments()).isEmpty());
    // A warning in the panel, not a box, so opening is not held up. It tells the user why the
    // document list is empty.
    EXPECT_EQ(Env.Workspace->Messages().OfClass("[Warning]"),
              QStringList{"Class=[Warning]|Text=empty.PrjPcb is empty: it opens as a new project, with no "
                          "documents. / "});
    EXPECT_TRUE(Boxes().isEmpty());
}

// A project file that is there but cannot be read is an error, never an empty project.
TEST_F(ProjectTest, AProjectFileThatCannotBeReadIsAnError) {
    const QString path = File("locked.PrjPcb", "[Design]\r\nVersion=1.0\r\n");
    // Takes away the right to read but leaves the file in place, so it is present and yet cannot
    // be opened.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    // The superuser may read a file whatever its permissions, so the load must run without those
    // rights or it would succeed. The result comes back as a number: 1 for the expected error, 0
    // if the load went through.
    const int result = testing_support::RunWithoutRoot(Folder, [&] {
        try {
            Load(path);
        } catch (const EFileError&) {
            return 1;
        }
        return 0;
    });
    // The permissions are restored before the check, so the file can be handled again whatever the
    // outcome.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(result, 1) << "the failure is raised";
}

TEST_F(ProjectTest, AKillDuringSaveLeavesTheOldOrTheNewProjectFile) {
    const QString path = File("p.PrjPcb", "");
    auto project = MakeProject(path);
    // Few, long values: the save's time goes to writing the file, where a kill must not cut it.
    for (int i = 0; i < 2; ++i) {
        auto parameter = std::make_unique<TExternalParameter>(nullptr);
        parameter->Section = "Tool";
        parameter->Name = QStringLiteral("Key%1").arg(i);
        // The size is 8 MiB divided by the test's scale for each of the two values. The index goes
        // in as well, so that the two contents can differ.
        parameter->Value = QString::fromLatin1(
            testing_support::KillTestContent((8 << 20) / testing_support::KillTestScale, char(i)));
        project->ExternalParameters.push_back(std::move(parameter));
    }
    project->SaveToFile(path);
    // The first save gives the exact bytes that a complete write produces. After a kill the file
    // must equal either these or the short old text, and a mixture of them means the save was cut.
    const QByteArray newContent = ReadAll(path).toUtf8();
    const QByteArray oldContent = "[Design]\nVersion=1.0\n";
    const testing_support::TKillCounts counts =
        testing_support::KillDuringSaves(path, oldContent, newContent, [&] { project->SaveToFile(path); });
    // Guards against a run in which no round took place, which would pass without having tested
    // anything.
    EXPECT_GT(counts.Rounds, 0);
}

TEST_F(ProjectTest, StructureFileRecordsReadBackAndBadEntriesAreRefused) {
    const QString path = File("p.PrjPcb", "[Design]\nVersion=1.0\n");
    // The structure file's name is the whole project file name, extension included, with the word
    // added at the end: p.PrjPcbStructure.
    const QString structure = path + "Structure";
    auto project = Load(path);
    TProjectStructure& items = project->ProjectStructure();
    // A stale file is put there first, so that its absence after the save shows that Save removed
    // it.
    testing_support::WriteFile(structure, "old");
    items.Save();
    EXPECT_FALSE(QFile::exists(structure)) << "an empty structure leaves no file";

    testing_support::WriteFile(structure, "Record=TopLevelDocument|FileName=Top.SchDoc\n\nFileName=NoRecord\n"
                                          "Record=SheetSymbol|Designator=U1|Designator=U2\n");
    items.Load();
    // The text has four lines, and two become items. The blank line and the one that does not
    // start with a Record are passed over.
    ASSERT_EQ(items.GetCount(), 2);
    ASSERT_NE(items.FindItem("toplevelDOCUMENT"), nullptr);
    EXPECT_EQ(items.FindItem("TopLevelDocument")->GetParameter("FileName"), "Top.SchDoc");
    EXPECT_EQ(items.FindItem("SheetSymbol")->GetParameter("Designator"), "U1") << "the first of a key wins";

    TProjectStructureItem* symbol = items.AddItem("SheetSymbol");
    EXPECT_TRUE(symbol->SetParameter("FileName", "a.SchDoc;b.SchDoc"));
    // Earlier output is dropped, so the three lines counted below belong to the three refusals.
    Env.ClearLines();
    // A record is one line of name=value fields split by bars. A bar in a value or an equals sign
    // in a name would read back as something else, so such an entry is refused instead of written.
    EXPECT_FALSE(symbol->SetParameter("Designator", "U|1"));
    EXPECT_FALSE(symbol->SetParameter("Odd=Name", "1"));
    EXPECT_FALSE(symbol->AppendText("NoEquals"));
    EXPECT_EQ(Env.Lines().size(), 3) << "each refusal is reported";
    EXPECT_TRUE(Env.Lines().value(0).contains("\"Designator\" of the record \"SheetSymbol\""));
    EXPECT_TRUE(symbol->AppendText("ObjectKind=Sheet Symbol"));
    items.Save();
    items.Load();
    ASSERT_EQ(items.GetCount(), 3);
    // The full text after a save and a load: the accepted fields in the order they were added. The
    // semicolon in the file list needs no special treatment.
    EXPECT_EQ(items.GetItem(2)->GetText(),
              "Record=SheetSymbol|FileName=a.SchDoc;b.SchDoc|ObjectKind=Sheet Symbol");
    EXPECT_EQ(items.GetItem(2)->GetParameter("Designator"), "") << "the refused entry is left out";

    // A folder in the file's place is there but cannot be read: the load says which file.
    ASSERT_TRUE(QFile::remove(structure));
    ASSERT_TRUE(QDir().mkpath(structure));
    try {
        items.Load();
        ADD_FAILURE() << "a folder is read as a structure file";
    } catch (const EFileError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(structure)) << e.what();
    }
    // The three items from before are gone. A failed load leaves the structure empty, so old
    // records cannot be taken for the file's contents.
    EXPECT_EQ(items.GetCount(), 0);
}

TEST_F(ProjectTest, DeviceSheetFoldersAndConfigurationsFollowTheirRules) {
    auto project = MakeProject(Folder + "/p.PrjPcb");
    project->AddDeviceSheetFolder("Sheets\\Common", false, true);
    // The same folder with other case and a trailing separator. It is merged into the first entry,
    // and its wish to include subfolders is added there. The last argument tells that the project
    // is loading, which is why the document is not marked as modified.
    project->AddDeviceSheetFolder("sheets\\common\\", true, true);
    ASSERT_EQ(project->GetDeviceSheetFolderCount(), 1);
    EXPECT_TRUE(project->GetDeviceSheetFolder(0)->IncludeSubFolders);
    EXPECT_FALSE(project->GetServerDocument()->GetModified()) << "loading marks nothing";
    // The same call outside a load does mark the project as modified.
    project->AddDeviceSheetFolder("Other", true, false);
    EXPECT_TRUE(project->GetServerDocument()->GetModified());

    project->EnsureDefaults();
    // The default configuration does not count as something to remove, so the answer is false and
    // it stays.
    EXPECT_FALSE(project->RemoveAllConfigurations()) << "only the default is there";
    project->AddConfiguration("Zed");
    project->AddConfiguration("alpha");
    ASSERT_EQ(project->GetConfigurationCount(), 3);
    EXPECT_EQ(project->GetConfiguration(0)->Name, cDefaultAllConstraints);
    // Zed was added first, yet alpha comes before it: the default keeps the first place and the
    // others follow by name.
    EXPECT_EQ(project->GetConfiguration(1)->Name, "alpha");
    // With three configurations the valid indexes are 0 to 2. One past the end gives null and not
    // an exception.
    EXPECT_EQ(project->GetConfiguration(3), nullptr);
    EXPECT_TRUE(project->RemoveAllConfigurations());
    EXPECT_EQ(project->GetConfigurationCount(), 1);
}

TEST(ProjectDocument, AForeignFormatIsExportedBesideTheProjectFileNeverOverIt) {
    const QString folder = testing_support::MakeTempDir();
    const QString path = testing_support::WriteFile(folder + "/Board.PrjPcb", "[Design]\nVersion=1.0\n");
    const InterfacePtr<IServerDocument> document = TServerDocument::Make<TProjectDocument>(
        InterfacePtr<IServerModule>(), path, QStringLiteral("PCBPROJECT"), int32_t(eIdProjectBoardLevel),
        false);
    // The raw form is called because it reports failure by its return code, which the test can
    // check without catching an exception.
    LongBool result = -1;
    EXPECT_TRUE(Failed(document->Raw_DoFileSave(QStringLiteral("OrCAD Design"), &result)))
        << "no exporter: the save fails";
    QStringList exported;
    // The setter hands back the exporter that was there before. The new one only notes its
    // arguments and writes nothing, so the check on the project file afterwards concerns the save
    // alone.
    const TForeignProjectExporter previous =
        SetForeignProjectExporter([&](const QString& Kind, const QString& Source, const QString& Target) {
            exported << Kind << Source << Target;
        });
    EXPECT_TRUE(document->DoFileSave(QStringLiteral("Ulko PCB")));
    // Put back before the test ends, because the lambda refers to a local list and the exporter is
    // global.
    SetForeignProjectExporter(previous);
    // The target lies in the same folder. Its name is the project's base name followed by the
    // format's words, joined with dots and with the last one in lower case.
    EXPECT_EQ(exported, (QStringList{"Ulko PCB", path, folder + "/Board.Ulko.pcb"}));
    EXPECT_EQ(ReadAll(path), "[Design]\nVersion=1.0\n") << "the project file is untouched";
    EXPECT_TRUE(document->DoFileSave(QStringLiteral("PCBPROJECT")));
    // The project's own format is written in place, and the new section shows that a full project
    // file replaced the two lines.
    EXPECT_TRUE(ReadAll(path).contains("[Electrical Rules Check]"));
}

namespace project_stored_files {

// Within a scope a file found is not asked after again; one missing is asked again, so a
// file made meanwhile is seen; the next scope asks afresh, so a file removed between two
// scopes is missing in the second.
TEST_F(ProjectTest, FilesFoundInAScopeAreRememberedOnlyForItsLife) {
    const QString path = Folder + QStringLiteral("/later.vhd");
    {
        TStoredFileScope scope;
        // A no is not remembered. If it were, the file made on the next line would stay unseen for
        // the rest of the scope.
        EXPECT_FALSE(StoredFileExists(path));
        File("later.vhd", "x");
        EXPECT_TRUE(StoredFileExists(path)) << "a file made meanwhile is seen";
        { TStoredFileScope inner; }
        // Deleted directly, without the scope being told, so the yes that follows can come from
        // nothing but its memory. The inner scope that has just ended must not have taken that
        // memory with it.
        QFile::remove(path);
        EXPECT_TRUE(StoredFileExists(path)) << "the outer scope still remembers it";
    }
    EXPECT_FALSE(StoredFileExists(path)) << "outside a scope the file system answers";
    {
        TStoredFileScope scope;
        EXPECT_FALSE(StoredFileExists(path)) << "a new scope asks afresh";
    }
}

} // namespace project_stored_files

// A stored path's file name follows its last separator of either kind.
TEST(StoredPaths, AFileNameFollowsTheLastSeparatorOfEitherKind) {
    // Backslash and slash both count on every platform, because stored paths may use either. A
    // path that ends in a separator has an empty file name, and one without a separator is a file
    // name as a whole.
    const std::pair<QString, QString> cases[] = {
        {"C:\\Designs\\Top.SchDoc", "Top.SchDoc"},
        {"/home/a/Board.PrjPcb", "Board.PrjPcb"},
        {"..\\Lib/Parts\\x.txt", "x.txt"},
        {"Mixed/dir\\", ""},
        {"Alone.vhd", "Alone.vhd"},
        {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(StoredFileName(path), name) << path.toStdString();
}
