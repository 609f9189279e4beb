/*
 * Checks how a project lists, finds, adds, renames and lets go of its documents, using a fake
 * workspace and files made in the fixture's folder. A test makes a project, changes its lists and
 * reads them back by path, by file name or by position. Where documents pass between a project and
 * the free documents, the project is first put into Workspace.Opened. Dialog tests fill
 * Workspace.Chosen before the call and read the recorded titles or initial files after it. The
 * last test compares the lookups with a plain walk of the same list.
 */
#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/PassiveDocuments.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "platform/Modules.h"
#include "rtl/schematic/Rt_SchematicTypes.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeShelvaneModule.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

class DocumentLists : public ProjectTest {
protected:
    // Opened holds bare pointers to projects that the test bodies own. Those locals are destroyed
    // at the end of the body, before this member.
    testing_support::TFakeProjectWorkspace Workspace;
};

// Asks by serial id instead of by pointer, so a test can ask about a document that may already be
// freed without touching its memory.
bool IsLive(int64_t SerialId) {
    return TAbstractObject::FindLiveObject(SerialId) != nullptr;
}

} // namespace

// The sheet starts in the free documents, and adding it to a project must change its owner without
// making a second object, so pointers held elsewhere stay good.
TEST_F(DocumentLists, APathHeldByFreeDocumentsMovesAsTheVeryObject) {
    const QString sheet = File("open.SchDoc");
    TSourceDocument* free = Workspace.Free.GetOrAddLogicalDocument(sheet);
    ASSERT_NE(free, nullptr);
    auto project = MakeProject(Folder + "/p.PrjPcb");
    Workspace.Opened.push_back(project.get());

    TSourceDocument* added = project->AddSourceDocument(sheet);
    // Comparing the pointers, not the paths, is what shows that the object itself moved.
    EXPECT_EQ(added, free) << "no new document is made";
    EXPECT_EQ(added->Project(), project.get());
    EXPECT_EQ(Workspace.Free.FindDocumentByPath(sheet), nullptr);
    EXPECT_EQ(Workspace.Moves, 1);
    // Ownership is checked on both sides: a document owned by two lists would be freed twice, and
    // one owned by neither would leak.
    EXPECT_TRUE(project->OwnsDocument(added));
    EXPECT_FALSE(Workspace.Free.OwnsDocument(added));
}

// Both documents leave the project by the same call. What decides their fate is whether the client
// has the file open.
TEST_F(DocumentLists, RemovingAnOpenDocumentHandsItToFreeDocumentsAndAClosedOneIsFreed) {
    auto project = MakeProject(Folder + "/p.PrjPcb");
    Workspace.Opened.push_back(project.get());
    TSourceDocument* open = project->EnsureSourceDocument(File("open.SchDoc"));
    TSourceDocument* closed = project->EnsureSourceDocument(File("closed.SchDoc"));
    // Only this one is opened in the client, so it has to outlive its removal from the project.
    Env.Client->OpenDocument("SCH", open->FullPath());
    Workspace.FocusedDocument = open->FullPath();
    // Read while the document still exists. After the removal the pointer dangles and only the
    // number can be used.
    const int64_t closedId = closed->SerialId();

    project->RemoveSourceDocument(open);
    project->RemoveSourceDocument(closed);
    EXPECT_EQ(Workspace.Free.FindDocumentByPath(Folder + "/open.SchDoc"), open);
    // The open document keeps its address, so the old pointer may still be read here, and its
    // project is now the free documents.
    EXPECT_EQ(open->Project(), &Workspace.Free);
    EXPECT_EQ(Workspace.Focused, &Workspace.Free) << "the focused document's holder is focused";
    EXPECT_FALSE(IsLive(closedId));
    EXPECT_TRUE(project->LogicalDocuments().empty());
    // Removing documents changes what the project file would list, so the project's own server
    // document has to be marked modified.
    EXPECT_TRUE(project->GetServerDocument()->GetModified());
}

// Both files lie on disk under one base name, but only the sheet is added. In the board project
// the harness follows it as the second entry, while the script project lists the sheet alone.
TEST_F(DocumentLists, AHarnessCompanionJoinsItsSchematicInAPcbProjectOnly) {
    const QString sheet = File("power.SchDoc");
    const QString harness = File("power.Harness");
    auto board = MakeProject(Folder + "/p.PrjPcb");
    board->EnsureSourceDocument(sheet);
    EXPECT_EQ(Paths(board->LogicalDocuments()), (QStringList{sheet, harness}));
    EXPECT_TRUE(board->GetServerDocument()->GetModified());

    auto script = MakeProject(Folder + "/s.PrjScr", eIdProjectScript);
    script->EnsureSourceDocument(sheet);
    EXPECT_EQ(Paths(script->LogicalDocuments()), QStringList{sheet});
    // A refusal is told by a null result, so a caller has to check it before using the document.
    EXPECT_EQ(script->AddSourceDocument(harness), nullptr) << "a script project refuses harness files";
}

// Two sheets differ only in folder and letter case, a/Sub.SchDoc and b/sub.SchDoc. The test
// follows how that shared name affects implicit documents, lookup by name and renaming.
TEST_F(DocumentLists, SheetsOfOneFileNameInTwoFoldersAndRenaming) {
    const QString top = File("top.SchDoc");
    const QString listed = File("a/Sub.SchDoc");
    const QString other = File("b/sub.SchDoc");
    const QString child = File("b/Child.SchDoc");
    // Setting a source returns the one before it. The lambda refers to locals of this test, so the
    // former source has to be put back before they go out of scope.
    const TSheetSymbolSource previous = SetSheetSymbolSource([&](const QString& Path) {
        std::vector<TSheetSymbolReference> symbols;
        // The top sheet refers to b/sub.SchDoc as a device sheet and to the child as a normal one,
        // so neither reference makes an implicit document here.
        if (Path == top)
            symbols = {{sch::eSheetSymbolType_DeviceSheet, other}, {sch::eSheetSymbolType_Normal, child}};
        // This device sheet reference is the one that makes b/Child.SchDoc implicit.
        if (Path == listed) symbols = {{sch::eSheetSymbolType_DeviceSheet, child}};
        return symbols;
    });
    auto project = MakeProject(Folder + "/p.PrjPcb");
    project->EnsureSourceDocument(top);
    project->EnsureSourceDocument(listed);
    project->RefreshImplicitDocuments(false);
    SetSheetSymbolSource(previous);

    EXPECT_EQ(Paths(project->LogicalDocumentList().ImplicitDocuments()), QStringList{child})
        << "b/sub.SchDoc shares its name with a/Sub.SchDoc; normal sheets are not implicit";
    // The name is matched without regard to case, and the listed a/Sub.SchDoc answers.
    TSourceDocument* byName = project->FindDocumentByFileName("SUB.schdoc");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->FullPath(), listed);
    // Implicit documents follow the logical ones in the combined list: top is 0, a/Sub.SchDoc is
    // 1, and the implicit child is 2.
    TSourceDocument* implicit = project->LogicalDocumentList().GetItem(2);
    ASSERT_NE(implicit, nullptr);
    EXPECT_EQ(implicit->FullPath(), child);

    // Notifications and the modified mark left by the steps above are reset, so what is checked
    // below comes from the rename alone.
    Env.Client->DocumentNotificationCodes.clear();
    project->GetServerDocument()->SetModified(0);
    // The old path is given in capitals, so the rename has to find its document without regard to
    // case. The new path keeps the spelling it is given.
    project->RenameDocument(listed.toUpper(), Folder + "/a/Renamed.SchDoc");
    // The old path must stop answering, and the new one must answer both as a path and as a file
    // name.
    EXPECT_EQ(project->FindDocumentByPath(listed), nullptr);
    ASSERT_NE(project->FindDocumentByPath(Folder + "/a/renamed.schdoc"), nullptr);
    TSourceDocument* renamed = project->FindDocumentByFileName("Renamed.SchDoc");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->FullPath(), Folder + "/a/Renamed.SchDoc");
    EXPECT_TRUE(project->GetServerDocument()->GetModified());
    // Comparing the whole vector also proves that one rename sends a single notification.
    EXPECT_EQ(Env.Client->DocumentNotificationCodes, std::vector<int32_t>{9});
}

TEST_F(DocumentLists, AddingByDialogAsksOnceForDeviceSheets) {
    auto project = MakeProject(Folder + "/p.PrjPcb");
    Workspace.Chosen = {File("one.SchDoc"), File("two.PcbDoc")};
    EXPECT_TRUE(project->AddDocumentsByDialog());
    // One title in the list means that the dialog came up once for both files.
    EXPECT_EQ(Workspace.DialogTitles, QStringList{"Choose Documents to Add to Project [p.PrjPcb]"});
    // The documents are listed in the order in which they were chosen.
    EXPECT_EQ(Paths(project->LogicalDocuments()), Workspace.Chosen);
    Workspace.Chosen.clear();
    EXPECT_FALSE(project->AddDocumentsByDialog()) << "an empty choice";
    auto free = CreateProjectOfKind(eIdProjectFreeDocuments);
    EXPECT_FALSE(free->AddDocumentsByDialog());
}

// A KiCad project's dialog starts on the KiCad sheets' filter (its initial file is a KiCad
// sheet): a project of KiCad documents, or one beside a .kicad_pro; any other on the schematics'.
TEST_F(DocumentLists, AddingByDialogStartsOnKicadFilesInAKicadProject) {
    // With nothing chosen the dialogs add nothing, yet each still records the initial file it was
    // given.
    Workspace.Chosen = {};
    auto plain = MakeProject(Folder + "/plain/p.PrjPcb");
    plain->AddDocumentsByDialog();
    auto beside = MakeProject(Folder + "/kicad/k.PrjPcb");
    // The .kicad_pro shares folder and base name with k.PrjPcb. That project lists no document, so
    // this file alone turns its dialog to KiCad sheets.
    File("kicad/k.kicad_pro", "{}\n");
    beside->AddDocumentsByDialog();
    auto holding = MakeProject(Folder + "/holding/h.PrjPcb");
    // Here no .kicad_pro is made. The listed .kicad_sch is what tells.
    holding->AddSourceDocument(File("holding/top.kicad_sch"));
    holding->AddDocumentsByDialog();
    // The initial file is the project's own path with another suffix: plain/p.PrjPcb gives
    // plain/p.sch, and kicad/k.PrjPcb gives kicad/k.kicad_sch.
    EXPECT_EQ(Workspace.DialogInitialFiles,
              (QStringList{Folder + "/plain/p.sch", Folder + "/kicad/k.kicad_sch",
                           Folder + "/holding/h.kicad_sch"}));
}

// Typed names of any kind: a file is added whatever its kind; what cannot be added is named
// with its reason in one warning, and the rest still goes in.
TEST_F(DocumentLists, AddingByDialogNamesWhatItCannotAdd) {
    auto project = MakeProject(Folder + "/p.PrjPcb");
    // A folder that bears a sheet's name exists on disk, so a bare test for existence would let it
    // through.
    QDir().mkpath(Folder + "/folder.SchDoc");
    Workspace.Chosen = {File("notes.xyz"), File("run.vbs"), Folder + "/missing.SchDoc",
                        Folder + "/folder.SchDoc"};
    testing_support::DialogAnswers ok(mrOk);
    EXPECT_TRUE(project->AddDocumentsByDialog());
    EXPECT_EQ(Paths(project->LogicalDocuments()), (QStringList{File("notes.xyz"), File("run.vbs")}));
    // Two of the four choices fail, but the user gets one box that names both, in the order
    // chosen.
    ASSERT_EQ(ok.Asked.size(), 1u);
    EXPECT_EQ(ok.Asked[0].Msg.toStdString(),
              "Not added to p.PrjPcb:\n" + (Folder + "/missing.SchDoc").toStdString() +
                  ": there is no such file\n" + (Folder + "/folder.SchDoc").toStdString() +
                  ": not a file but a folder or a device");
    // Nothing that could be added: no success.
    Workspace.Chosen = {Folder + "/missing.SchDoc"};
    EXPECT_FALSE(project->AddDocumentsByDialog());
}

// The file's suffix decides the class and the kind of a new document. A suffix without a class of
// its own, such as .odd, falls to the generic one.
TEST_F(DocumentLists, DocumentsAreMadeOfTheirKindsClass) {
    auto project = MakeProject(Folder + "/p.PrjPcb");
    struct {
        const char* File;
        const TModelClass& Class;
        int32_t Kind;
    } const rows[] = {
        {"w.WaveSim", TDocumentWave::StaticClass(), eIdDocumentWave},
        {"l.lga", TDocumentLogicAnalyser::StaticClass(), eIdDocumentLogicAnalyser},
        {"c.pld", TDocumentCUPL::StaticClass(), eIdDocumentCUPL},
        {"i.IntLib", TDocumentIntLib::StaticClass(), eIdDocumentIntegratedLib},
        {"o.odd", TDocumentGeneric::StaticClass(), eIdDocumentGeneric},
        {"s.SchDoc", TDocumentSCH::StaticClass(), eIdDocumentSCH},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.File);
        // The second argument has to come back as the document's Origin.
        TSourceDocument* document = project->CreateDocument(File(row.File), 2);
        EXPECT_STREQ(document->ModelClass().Name, row.Class.Name);
        EXPECT_EQ(document->ObjectId, row.Kind);
        EXPECT_EQ(document->Origin, 2);
        const std::unique_ptr<TSourceDocument> copy = document->CreateSameKind();
        EXPECT_STREQ(copy->ModelClass().Name, row.Class.Name) << "a copy keeps its class";
    }
    TSourceDocument* odd = project->CreateDocument(File("x.odd"), 2);
    EXPECT_EQ(odd->GetObjectKindString(), "Odd Thing") << "the description follows the kind";

    // The cast rests on the .pld row above, which shows that such a file makes a TDocumentCUPL.
    auto* cupl = static_cast<TDocumentCUPL*>(project->CreateDocument(File("eq.pld", "a = b & c;\n"), 2));
    // The file holds an equation, yet reading the model leaves both parts and nets empty.
    cupl->ReadModel();
    EXPECT_EQ(cupl->Parts.GetCount(), 0);
    EXPECT_EQ(cupl->Nets.GetCount(), 0);
}

// Editing the properties of an integrated library comes down to one question, and the answer
// decides whether the module extracts anything.
TEST_F(DocumentLists, AnIntegratedLibraryIsExtractedOnlyOnOk) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    auto project = MakeProject(Folder + "/p.PrjPcb");
    auto* library = static_cast<TDocumentIntLib*>(project->CreateDocument(File("parts.IntLib"), 2));
    {
        // The inner block ends these cancelling answers before the ones that say OK are set up.
        testing_support::DialogAnswers cancel(mrCancel);
        EXPECT_FALSE(library->EditProperties());
        ASSERT_EQ(cancel.Asked.size(), 1u) << "only the question";
        EXPECT_EQ(cancel.Asked[0].Msg, "Extract source libraries of this integrated library?");
        EXPECT_EQ(shelvane.ExtractedLibraries(), "");
    }
    testing_support::DialogAnswers ok(mrOk);
    EXPECT_TRUE(library->EditProperties());
    EXPECT_EQ(shelvane.ExtractedLibraries(), library->FullPath());
    // From here on the fake module reports a failed extraction, though the user still answers OK.
    shelvane.SetLibraryData("fail|1");
    EXPECT_FALSE(library->EditProperties()) << "a failed extraction is no success";
    // The three boxes are the question of the successful run, the question of the failed run, and
    // then the error.
    ASSERT_EQ(ok.Asked.size(), 3u);
    EXPECT_EQ(ok.Asked[2].Caption, "Error");
}

TEST_F(DocumentLists, SearchPathsOverAFolderTree) {
    const QString projectPath = File("proj/p.PrjPcb");
    File("Lib/a.SchDoc");
    File("Lib/notes.txt");
    File("Lib/deep/b.SchLib");
    File("Lib/deep/c.odd");
    auto project = MakeProject(projectPath);
    // A project without search paths gets one for its own folder, subfolders included.
    project->EnsureDefaultSearchPath();
    ASSERT_EQ(project->GetSearchPathCount(), 1);
    EXPECT_EQ(project->GetSearchPath(0)->Path, Folder + "/proj\\*.*");
    EXPECT_TRUE(project->GetSearchPath(0)->IncludeSubFolders);

    // Taken from proj, the path climbs one level and goes into lib. The absolute path shows the
    // folder as it is spelled on disk, Lib, with forward slashes.
    TSearchPath* relative = project->AddSearchPath("..\\lib\\*.*", true);
    EXPECT_TRUE(TSearchPath::IsRelativeSearchPath(relative->Path));
    EXPECT_EQ(relative->GetAbsolutePath(), Folder + "/Lib/*.*");
    std::vector<std::unique_ptr<TSourceDocument>> found;
    CollectSearchPathDocuments({relative}, found);
    QStringList names;
    for (const auto& document : found)
        names << document->FileName();
    // Sorted so that the check does not hang on the order in which folders are read.
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.SchDoc", "b.SchLib"})) << "text and odd kinds are left out";

    relative->IncludeSubFolders = false;
    // The same vector is passed again and ends with one entry, so collecting replaces earlier
    // results. Without subfolders, Lib/deep/b.SchLib drops out.
    CollectSearchPathDocuments({relative}, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->FileName(), "a.SchDoc");
    EXPECT_EQ(relative->Clone()->Path, relative->Path);
}

// Fills a project with several kinds of owned objects, saves it, lets it be destroyed at the end
// of the block, and then loads the file to see what was kept.
TEST_F(DocumentLists, AProjectWithDocumentsConfigurationsAndSearchPathsIsFreedWhole) {
    const QString path = File("p.PrjPcb");
    {
        auto project = MakeProject(path);
        for (const char* name : {"a.SchDoc", "b.SchDoc", "c.PcbDoc"})
            project->EnsureSourceDocument(File(name));
        project->AddGeneratedDocument(File("out.txt"));
        TSourceDocument* scrap = project->GetScrapDocument(Folder + "/scrap.SchDoc");
        // A second request for the same path returns the same scrap document.
        EXPECT_EQ(project->GetScrapDocument(Folder + "/scrap.SchDoc"), scrap);
        EXPECT_EQ(project->FindDocumentByPath(Folder + "/scrap.SchDoc"), nullptr)
            << "scrap documents are not listed";
        // This one is left in the project, so the project's destructor has to free it.
        project->GetScrapDocument(Folder + "/kept.SchDoc");
        // Removal hands ownership to the caller. The temporary frees the document at the end of
        // this statement, so scrap must not be used afterwards.
        EXPECT_EQ(project->RemoveScrapDocument(scrap).get(), scrap);
        project->AddConfiguration("Board")->Parameters = {{"A", "1"}};
        project->AddSearchPath("..\\*.*", true);
        project->AddVariant("V");
        project->SaveToFile(path);
    }
    auto project = Load(path);
    // The three source documents come back, and neither scrap document is among them.
    EXPECT_EQ(project->LogicalDocuments().size(), 3u);
    EXPECT_EQ(project->GeneratedDocuments().size(), 1u);
    ASSERT_EQ(project->GetConfigurationCount(), 1) << "a project with a configuration gets no default one";
    EXPECT_EQ(project->GetConfiguration(0)->Parameters.size(), 1u);
}

TEST_F(DocumentLists, ProjectKindsAnswerTheirSourceKindsAndCommands) {
    auto board = MakeProject(Folder + "/p.PrjPcb");
    // Read before a sheet is listed: a board without schematics compiles from netlists, and once
    // it has a sheet the answer is SCH alone.
    const TStringList& withoutSheets = board->GetCompileSourceKinds();
    EXPECT_EQ(withoutSheets.ToStringList(), (QStringList{"MARISKNETLIST", "ULKO16_NETLIST", "EDIF"}));
    TSourceDocument* sheet = board->EnsureSourceDocument(File("a.SchDoc"));
    TSourceDocument* pcb = board->EnsureSourceDocument(File("b.PcbDoc"));
    EXPECT_EQ(board->GetCompileSourceKinds().ToStringList(), QStringList{"SCH"});
    EXPECT_TRUE(board->IsCompileSource(sheet));
    EXPECT_FALSE(board->IsCompileSource(pcb));
    EXPECT_TRUE(board->IsPcbDocument(pcb));
    EXPECT_EQ(board->GetPrimaryImplementationDocument(), pcb);
    // With one board listed, 1 gives that board and 2 gives null.
    EXPECT_EQ(board->GetImplementationDocument(1), pcb);
    EXPECT_EQ(board->GetImplementationDocument(2), nullptr);
    EXPECT_EQ(board->GetDisplayName(), "Project p.PrjPcb");

    // Each row names the actions a kind refuses; any other from 0 to 28 must be supported. Action
    // 0 stands in no row, so every kind listed here has to support it.
    const struct {
        int32_t Kind;
        std::vector<int32_t> Refused;
    } kinds[] = {{eIdProjectBoardLevel, {27, 28}},
                 // A script project offers its options only, none of the design's commands.
                 {eIdProjectScript, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                     15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
                 {eIdProjectFreeDocuments, {2, 3, 4, 10, 11, 12, 13, 20, 21, 27, 28}},
                 {eIdProjectFPGA, {3, 4, 9, 10, 11, 12, 13, 19, 20, 21, 23, 25}}};
    for (const auto& kind : kinds) {
        auto project = CreateProjectOfKind(kind.Kind);
        EXPECT_EQ(project->ObjectId, kind.Kind);
        for (int32_t action = 0; action <= 28; ++action)
            EXPECT_EQ(project->SupportsAction(action),
                      std::find(kind.Refused.begin(), kind.Refused.end(), action) == kind.Refused.end())
                << "kind " << kind.Kind << " action " << action;
    }
    EXPECT_EQ(Workspace.Free.GetFullPath(), "Free Documents");
    EXPECT_EQ(Workspace.Free.GetConfigurationCount(), 1) << "made with its defaults";
}

namespace document_lists_test {

// The first document of the combined lists whose path (or file name) is the text ignoring
// case, found by walking them as a caller would.
TSourceDocument* Walked(const TProject& Project, const QString& Text, bool ByName) {
    const TLogicalDocumentList& list = Project.LogicalDocumentList();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        TSourceDocument* document = list.GetItem(i);
        const QString path = document->FullPath();
        // The name is what follows the last slash. A path without a slash gives -1 + 1 = 0, which
        // is the whole text.
        const QString asked = ByName ? path.mid(path.lastIndexOf(u'/') + 1) : path;
        if (asked.compare(Text, Qt::CaseInsensitive) == 0) return document;
    }
    return nullptr;
}

// A few documents are walked, many go through the indexes: both answer alike for paths and
// names in any case, two files of one name in two folders, a renamed document and a removed
// one, also when the list grows past the few after a rename.
TEST_F(DocumentLists, DocumentsAreFoundAlikeInSmallAndLargeProjects) {
    // The counts give short and long lists. With 5, a sixth document is added after the rename and
    // one is then removed.
    for (const int count : {2, 5, 8, 12}) {
        auto project = MakeProject(Folder + QStringLiteral("/p%1.PrjFpg").arg(count));
        QStringList paths;
        for (int n = 0; n < count; ++n) {
            // Pairs of one name go into two folders: n = 0 gives d0/Doc0, 1 gives d1/Doc0, 2 gives
            // d0/Doc1 and 3 gives d1/Doc1.
            paths << Folder + QStringLiteral("/d%1/Doc%2.vhd").arg(n % 2).arg(n / 2);
            project->EnsureSourceDocument(paths.back());
        }
        project->RenameDocument(paths[0], Folder + "/d0/Renamed.vhd");
        // A further Doc0 in another folder and letter case comes in after the rename, so it must
        // be found by path without taking the name from the earlier d1/Doc0.
        project->EnsureSourceDocument(Folder + "/late/Doc0.VHD");
        // A project of two has no paths[2] to remove.
        if (count > 2) project->RemoveDocument(project->FindDocumentByPath(paths[2]));
        QStringList asked = paths;
        // The original paths stay in the list, so the renamed and the removed ones are asked for
        // too, besides one that was never there.
        asked << Folder + "/d0/renamed.VHD" << Folder + "/LATE/doc0.vhd" << Folder + "/none.vhd";
        for (const QString& path : asked) {
            const std::string context = std::to_string(count) + " documents, " + path.toStdString();
            EXPECT_EQ(project->FindDocumentByPath(path.toUpper()), Walked(*project, path, false)) << context;
            const QString name = path.mid(path.lastIndexOf(u'/') + 1);
            EXPECT_EQ(project->FindDocumentByFileName(name.toLower()), Walked(*project, name, true))
                << context;
        }
        EXPECT_EQ(project->FindDocumentByPath(paths[0]), nullptr) << "renamed away, " << count;
        ASSERT_NE(project->FindDocumentByFileName("DOC0.vhd"), nullptr);
        // The first Doc0 was renamed away, so d1/Doc0.vhd now leads, ahead of the one in late.
        EXPECT_EQ(project->FindDocumentByFileName("DOC0.vhd")->FullPath(), count > 1 ? paths[1] : QString())
            << "the first listed of the name, " << count;
    }
}

} // namespace document_lists_test
