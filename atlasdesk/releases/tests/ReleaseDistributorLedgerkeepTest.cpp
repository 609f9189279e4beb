// A release written to the life-cycle manager's recording store (the design-item module's
// stand-in): each phase's commit compared line by line with what it must save and delete,
// a second distribution into the same product, and a commit the store refuses.
#include <gtest/gtest.h>

#include "atlasdesk/releases/ReleaseDistributorLedgerkeep.h"
#include "atlasdesk/releases/tests/DistributionTestSupport.h"
#include "rtl/idl/PortalObjectsInterfaces.h"
#include "rtl/portal/LifeCycleRecordList.h"

namespace release_testing {

namespace {

// The records of a source document below its parent revision, as the store prints them.
QStringList SourceDocument(const QString& Folder, const QString& Path, const QString& Parent) {
    // The document takes only the file's name, while the design item takes the whole relative
    // path: "Sub/Deep/C.SchDoc" gives the document "C.SchDoc" and the item
    // "Board/Sub/Deep/C.SchDoc". Sheets of the same name in different folders would thus still
    // have different items.
    const QString name = QFileInfo(Path).fileName();
    // The order is the store's save order: document and revision, item and revision, the tie
    // between the two, and last the link from Parent, which needs the new item revision as its
    // child.
    return {"save TULB_Document " + name,
            "save TULB_DocumentRevision " + name + " in " + Folder,
            "save TULB_DItem Board/" + Path,
            "save TULB_DItemRevision Board/" + Path + "-W in Board-W",
            "save TULB_DItemDocument Board/" + Path + "-W <- " + name,
            "save TULB_SourceItem " + Parent + " -> Board/" + Path + "-W"};
}

// An output gets no design item of its own. Its document is tied straight to the revision in
// Receiving, so three lines do where a source document needs six.
QStringList OutputFile(const QString& Folder, const QString& Name, const QString& Receiving) {
    return {"save TULB_Document " + Name, "save TULB_DocumentRevision " + Name + " in " + Folder,
            "save TULB_DItemDocument " + Receiving + " <- " + Name};
}

// The whole first-phase commit for a new product. ExpectCommit compares by position, so the order
// is part of the test: the product with its category and folder, the source tree with parents
// before children, then the outputs folder by folder.
QStringList FirstSourceCommit() {
    QStringList lines{"commit Importing Source Documents", "save TULB_DItem Board",
                      "save TULB_DItemRevision Board-W in Products", "save TULB_Category Board-W",
                      "save TULB_DocumentFolder Board"};
    lines << SourceDocument("Board", "Board.PrjPcb", "Board-W");
    lines << SourceDocument("Board", "Top.SchDoc", "Board/Board.PrjPcb-W");
    // A.SchDoc comes from a library, so no document or item is saved for it. Its parent sheet only
    // gets a link to ITEM-A-1, the item revision the store already holds.
    lines << "save TULB_SourceItem Board/Top.SchDoc-W -> ITEM-A-1";
    lines << SourceDocument("Board", "B.SchDoc", "Board/Top.SchDoc-W");
    // A.Harness belongs to the same library item, hence a second link to ITEM-A-1, now from the
    // project. It comes after B.SchDoc because the tree is walked depth first: what lies under
    // Top.SchDoc precedes Top.SchDoc's siblings.
    lines << "save TULB_SourceItem Board/Board.PrjPcb-W -> ITEM-A-1";
    // Folders are saved just before the first document that needs them, one line for each level
    // not yet there. D.SchDoc shares its folder with C.SchDoc and so adds no folder line.
    lines << "save TULB_DocumentFolder Board/Sub"
          << "save TULB_DocumentFolder Board/Sub/Deep";
    lines << SourceDocument("Board/Sub/Deep", "Sub/Deep/C.SchDoc", "Board/Board.PrjPcb-W");
    lines << SourceDocument("Board/Sub/Deep", "Sub/Deep/D.SchDoc", "Board/Board.PrjPcb-W");
    lines << "save TULB_DocumentFolder Board/Out"
          << "save TULB_DocumentFolder Board/Out/Assembly";
    // Assembly outputs hang on the assembled product's revision, Board-W; the fabrication files
    // wait for the second phase and the blank board.
    lines << OutputFile("Board/Out/Assembly", "Pick.csv", "Board-W");
    lines << "save TULB_DocumentFolder Board/Out/Docs";
    lines << OutputFile("Board/Out/Docs", "Board.pdf", "Board-W");
    lines << "save TULB_DocumentFolder Board/Out/Reports";
    lines << OutputFile("Board/Out/Reports", "DRC.html", "Board-W");
    return lines;
}

// The second phase builds on the first: the BOM lines belong to Board-W and the files go into the
// folder Board, yet neither is saved here because the first commit already made them.
QStringList FirstBomCommit() {
    QStringList lines{"commit Importing Bill of Materials",
                      "save TULB_DItem Board Blank PCB",
                      "save TULB_DItemRevision Board Blank PCB-W in Blanks",
                      "save TULB_BomItem R1 of Board-W -> RES-10K-1",
                      "save TULB_BomItem R2 of Board-W -> RES-10K-1",
                      "save TULB_BomItem C1 of Board-W -> CAP-100N-1"};
    // The fabrication files are filed in the project folder itself, not in folders below Out as
    // the assembly outputs are.
    lines << OutputFile("Board", "Board.GTL", "Board Blank PCB-W");
    lines << OutputFile("Board", "Board.GBL", "Board Blank PCB-W");
    return lines;
}

// Runs to the end of the longer list. QStringList::value gives an empty string past the end, so a
// missing or surplus line is reported as a mismatch with its index, and nothing is read out of
// range.
void ExpectCommit(const QString& Actual, const QStringList& Expected) {
    const QStringList lines = Actual.split(u'\n');
    for (int i = 0; i < std::max(lines.size(), Expected.size()); ++i)
        EXPECT_EQ(lines.value(i), Expected.value(i)) << "line " << i;
}

} // namespace

TEST_F(LedgerkeepDistribution, BothProductsNewInCategoriesWithoutPrefixGetTheProjectsNames) {
    ASSERT_TRUE(Manager) << "the design-item module's stand-in is not loaded";
    FullRelease();
    // Both GUIDs are those of categories, so each phase has to make a new product inside its
    // category. The ids then come from the project's name: "Board" and "Board Blank PCB".
    const auto settings = Settings("CAT-PRODUCTS", "CAT-BLANKS");
    auto distributor = Collected(settings);
    ASSERT_TRUE(distributor->DistributeSourceAndAssembly(settings)) << distributor->LastError.toStdString();
    ASSERT_TRUE(distributor->DistributeBomAndFabrication(settings)) << distributor->LastError.toStdString();
    const QStringList commits = Store.Commits();
    // One commit for each phase, in the order of the calls. This is an ASSERT because the list is
    // indexed right after it.
    ASSERT_EQ(commits.size(), 2);
    ExpectCommit(commits[0], FirstSourceCommit());
    ExpectCommit(commits[1], FirstBomCommit());
    EXPECT_TRUE(distributor->NotDistributed.isEmpty());
    // Every record made is the owner workspace's, in the phase "In Design", working.
    const auto revision =
        As<IULB_DItemRevision>(Manager->FindDItemRevisionByItemId("Board/Top.SchDoc-W", ""));
    ASSERT_TRUE(revision);
    EXPECT_EQ(revision->GetOwnerWorkspaceGUID(), "W-BOARDS");
    EXPECT_EQ(revision->GetPhaseGUID(), "PHASE-DESIGN");
    EXPECT_EQ(revision->GetRevisionId(), "Working");
    const auto board = As<IULB_DItemRevision>(Manager->FindDItemRevisionByItemId("Board-W", ""));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->GetDescription(), "Board");
    EXPECT_EQ(board->GetComment(), "Board");
    // Read from the inside out: "Out" is looked up below the project folder, "Assembly" below
    // that, and the file in the folder found last. Each lookup needs the GUID that the inner one
    // returns.
    const auto pick = As<IULB_DocumentRevision>(Manager->FindDocumentRevisionByFileName(
        "Pick.csv", GUIDOf(Manager->FindChildDocumentFolder(
                        "Assembly", GUIDOf(Manager->FindChildDocumentFolder(
                                        "Out", GUIDOf(distributor->ProjectFolder)))))));
    ASSERT_TRUE(pick);
    // The store's lines print the bare file name only, so the full path kept in the revision is
    // checked here.
    EXPECT_EQ(pick->GetFilename(), Folder + "/Board/Out/Assembly/Pick.csv");
}

TEST_F(LedgerkeepDistribution, ASecondDistributionReplacesTheSourcesAndUpdatesTheBomInPlace) {
    ASSERT_TRUE(Manager);
    FullRelease();
    const auto first = Settings("CAT-PRODUCTS", "CAT-BLANKS");
    {
        // The first distributor goes out of scope before the second is made, so the second run can
        // know the earlier product only through the store and its settings.
        auto distributor = Collected(first);
        ASSERT_TRUE(distributor->DistributeSourceAndAssembly(first));
        ASSERT_TRUE(distributor->DistributeBomAndFabrication(first));
    }
    const QString board = RevisionGUID("Board-W");
    // The identities of the BOM lines after the first run, by designator. The store's text shows
    // no GUIDs, so this map is what later tells an updated line from one deleted and made again.
    QMap<QString, QString> bomGUIDs;
    for (int32_t i = 0, n = Manager->GetBomItemsOfRevision(board)->GetCount(); i < n; ++i) {
        const InterfacePtr<IInterface> item = Manager->GetBomItemsOfRevision(board)->GetRecord(i);
        bomGUIDs[As<IULB_BomItem>(item)->GetDesignator()] = GUIDOf(item);
    }
    // Drops the first run's two commits from the log, so that commits[0] and commits[1] below are
    // the second run's.
    Store.ForgetCommits();
    // One line for each outcome: R1 is unchanged, R2 returns in lower case with another part, U1
    // is new, and C1 is left out and so must be deleted.
    BomFile("Out/BOM/Board.csv", "R1,RES-10K,Resistor\nr2,RES-22K,Resistor\nU1,CAP-100N,Capacitor\n");
    // The revisions themselves are given this time, not their categories, so both phases must
    // reuse them.
    const auto second = Settings(board, RevisionGUID("Board Blank PCB-W"));
    auto distributor = Collected(second);
    ASSERT_TRUE(distributor->DistributeSourceAndAssembly(second)) << distributor->LastError.toStdString();
    ASSERT_TRUE(distributor->DistributeBomAndFabrication(second)) << distributor->LastError.toStdString();
    const QStringList commits = Store.Commits();
    ASSERT_EQ(commits.size(), 2);

    // The source category of the first time is emptied: each revision, its D-Item, its files'
    // documents and revisions, then what the manager adds as its dependents; nothing new but
    // the documents themselves, filed in the folders found; the outputs already there carry
    // the new files.
    QStringList sources{"commit Importing Source Documents"};
    // No line for the product, its category or a folder stands here, since these were found in the
    // store.
    sources << SourceDocument("Board", "Board.PrjPcb", "Board-W");
    sources << SourceDocument("Board", "Top.SchDoc", "Board/Board.PrjPcb-W");
    sources << "save TULB_SourceItem Board/Top.SchDoc-W -> ITEM-A-1";
    sources << SourceDocument("Board", "B.SchDoc", "Board/Top.SchDoc-W");
    sources << "save TULB_SourceItem Board/Board.PrjPcb-W -> ITEM-A-1";
    sources << SourceDocument("Board/Sub/Deep", "Sub/Deep/C.SchDoc", "Board/Board.PrjPcb-W");
    sources << SourceDocument("Board/Sub/Deep", "Sub/Deep/D.SchDoc", "Board/Board.PrjPcb-W");
    // For an output already present only the document revision is saved. Its document and its tie
    // to Board-W stay as they were.
    sources << "save TULB_DocumentRevision Pick.csv in Board/Out/Assembly"
            << "save TULB_DocumentRevision Board.pdf in Board/Out/Docs"
            << "save TULB_DocumentRevision DRC.html in Board/Out/Reports";
    // Saves and deletes are compared as two separate lists, each in its own order; how the two are
    // mixed within the commit is not tested.
    const QStringList lines = commits[0].split(u'\n');
    const QStringList saves = lines.filter(QRegularExpression("^(commit|save) "));
    EXPECT_EQ(saves, sources);
    QStringList deletes = lines.filter(QRegularExpression("^delete "));
    // A link is listed with the first of its two ends to be deleted: Board.PrjPcb-W ->
    // Top.SchDoc-W stands in the project's block and is not repeated in the sheet's. ITEM-A-1
    // loses its links but is not deleted itself, and no folder is deleted either.
    const QStringList expectedDeletes{
        "delete TULB_DItemRevision Board/Board.PrjPcb-W in Board-W",
        "delete TULB_DItem Board/Board.PrjPcb",
        "delete TULB_Document Board.PrjPcb",
        "delete TULB_DocumentRevision Board.PrjPcb in Board",
        "delete TULB_SourceItem Board-W -> Board/Board.PrjPcb-W",
        "delete TULB_SourceItem Board/Board.PrjPcb-W -> Board/Top.SchDoc-W",
        "delete TULB_SourceItem Board/Board.PrjPcb-W -> ITEM-A-1",
        "delete TULB_SourceItem Board/Board.PrjPcb-W -> Board/Sub/Deep/C.SchDoc-W",
        "delete TULB_SourceItem Board/Board.PrjPcb-W -> Board/Sub/Deep/D.SchDoc-W",
        "delete TULB_DItemDocument Board/Board.PrjPcb-W <- Board.PrjPcb",
        "delete TULB_DItemRevision Board/Top.SchDoc-W in Board-W",
        "delete TULB_DItem Board/Top.SchDoc",
        "delete TULB_Document Top.SchDoc",
        "delete TULB_DocumentRevision Top.SchDoc in Board",
        "delete TULB_SourceItem Board/Top.SchDoc-W -> ITEM-A-1",
        "delete TULB_SourceItem Board/Top.SchDoc-W -> Board/B.SchDoc-W",
        "delete TULB_DItemDocument Board/Top.SchDoc-W <- Top.SchDoc",
        "delete TULB_DItemRevision Board/B.SchDoc-W in Board-W",
        "delete TULB_DItem Board/B.SchDoc",
        "delete TULB_Document B.SchDoc",
        "delete TULB_DocumentRevision B.SchDoc in Board",
        "delete TULB_DItemDocument Board/B.SchDoc-W <- B.SchDoc",
        "delete TULB_DItemRevision Board/Sub/Deep/C.SchDoc-W in Board-W",
        "delete TULB_DItem Board/Sub/Deep/C.SchDoc",
        "delete TULB_Document C.SchDoc",
        "delete TULB_DocumentRevision C.SchDoc in Board/Sub/Deep",
        "delete TULB_DItemDocument Board/Sub/Deep/C.SchDoc-W <- C.SchDoc",
        "delete TULB_DItemRevision Board/Sub/Deep/D.SchDoc-W in Board-W",
        "delete TULB_DItem Board/Sub/Deep/D.SchDoc",
        "delete TULB_Document D.SchDoc",
        "delete TULB_DocumentRevision D.SchDoc in Board/Sub/Deep",
        "delete TULB_DItemDocument Board/Sub/Deep/D.SchDoc-W <- D.SchDoc"};
    EXPECT_EQ(deletes, expectedDeletes);

    // BOM lines by designator: R1 and r2 keep their items, U1 is new, C1 goes.
    QStringList bom{"commit Importing Bill of Materials",
                    "save TULB_BomItem R1 of Board-W -> RES-10K-1",
                    "save TULB_BomItem r2 of Board-W -> -",
                    "save TULB_BomItem U1 of Board-W -> CAP-100N-1",
                    "save TULB_DocumentRevision Board.GTL in Board",
                    "save TULB_DocumentRevision Board.GBL in Board",
                    "delete TULB_BomItem C1 of Board-W -> CAP-100N-1"};
    // The saved r2 line ends in "-> -", the store's text for a link without a child: RES-22K led
    // to no library item, and the line is kept all the same.
    ExpectCommit(commits[1], bom);
    QMap<QString, QString> after;
    const InterfacePtr<ILifeCycleRecordList> items = Manager->GetBomItemsOfRevision(board);
    // Keys are put in upper case because the second file spells the designator "r2"; without that
    // the lookup of "R2" below would find nothing.
    for (int32_t i = 0; i < items->GetCount(); ++i)
        after[As<IULB_BomItem>(items->GetRecord(i))->GetDesignator().toUpper()] = GUIDOf(items->GetRecord(i));
    EXPECT_EQ(after.size(), 3);
    EXPECT_EQ(after["R1"], bomGUIDs["R1"]);
    EXPECT_EQ(after["R2"], bomGUIDs["R2"]);
    // QMap's operator[] gives an empty string for an unknown key, so this check keeps the next one
    // from passing merely because U1 is absent.
    EXPECT_FALSE(after["U1"].isEmpty());
    // U1 has the same part as the deleted C1, CAP-100N, but must not inherit its record: lines are
    // matched by designator, not by part.
    EXPECT_NE(after["U1"], bomGUIDs["C1"]);
}

TEST_F(LedgerkeepDistribution, ARefusedCommitWritesNothingSaysSoAndARetryMakesEverythingAgain) {
    ASSERT_TRUE(Manager);
    FullRelease();
    // The store's whole contents before the attempt, to be compared after the refusal.
    const QStringList before = Store.Contents();
    const auto settings = Settings("CAT-PRODUCTS", "CAT-BLANKS");
    auto distributor = Collected(settings);
    // Refuses one commit only, so the retry with the same distributor goes through.
    Store.FailCommits(1);
    EXPECT_FALSE(distributor->DistributeSourceAndAssembly(settings));
    EXPECT_TRUE(distributor->LastError.contains("did not take the changes (Importing Source Documents)"))
        << distributor->LastError.toStdString();
    EXPECT_EQ(Store.Contents(), before) << "nothing half-written";
    EXPECT_FALSE(distributor->AssembledRevision) << "the product made for the refused commit is forgotten";
    ASSERT_TRUE(distributor->DistributeSourceAndAssembly(settings)) << distributor->LastError.toStdString();
    const QStringList commits = Store.Commits();
    // The refused commit is logged too, with "failed" as its last line, so the retry is at index
    // 1. Being equal to FirstSourceCommit, it shows that nothing from the first attempt was taken
    // as already saved.
    ASSERT_EQ(commits.size(), 2);
    EXPECT_TRUE(commits[0].endsWith("\nfailed"));
    ExpectCommit(commits[1], FirstSourceCommit());

    // The second phase refused: the first is not written again.
    Store.FailCommits(1);
    EXPECT_FALSE(distributor->DistributeBomAndFabrication(settings));
    // Only the second phase is called again; it still finds the product made by the first.
    ASSERT_TRUE(distributor->DistributeBomAndFabrication(settings));
    ExpectCommit(Store.Commits().back(), FirstBomCommit());
}

TEST_F(LedgerkeepDistribution, AProductThatDoesNotResolveOrAMissingLibraryItemIsReported) {
    ASSERT_TRUE(Manager);
    FullRelease();
    // Sources and Bom are the results expected of the two phases, and Error is how LastError must
    // begin after the phase that fails.
    struct TCase {
        const char* Assembled;
        const char* Blank;
        bool Sources, Bom;
        const char* Error;
    } cases[] = {
        {"NO-SUCH-GUID", "CAT-BLANKS", false, false, "The assembled product is neither"},
        {"CAT-PRODUCTS", "NO-SUCH-GUID", true, false, "The blank board is neither"},
    };
    for (const TCase& c : cases) {
        Store.ForgetCommits();
        const auto settings = Settings(c.Assembled, c.Blank);
        auto distributor = Collected(settings);
        EXPECT_EQ(distributor->DistributeSourceAndAssembly(settings), c.Sources) << c.Assembled;
        // The second phase runs only where the first is expected to succeed, so LastError below
        // belongs to the phase that failed.
        if (c.Sources) EXPECT_EQ(distributor->DistributeBomAndFabrication(settings), c.Bom) << c.Blank;
        EXPECT_TRUE(distributor->LastError.startsWith(c.Error)) << distributor->LastError.toStdString();
        // With an unknown blank board the first phase has already committed, hence one commit;
        // with an unknown assembled product there is none.
        EXPECT_EQ(Store.Commits().size(), c.Sources ? 1 : 0) << "no commit for a product not found";
    }
}

TEST_F(LedgerkeepDistribution, APrefixNumbersTheNewItemAndALibrarySheetNotFoundGetsNoLink) {
    ASSERT_TRUE(Manager);
    FullRelease();
    // SaveChanges takes the records to save and then those to delete, so an empty list followed by
    // this one removes ITEM-A-1 from the store.
    const InterfacePtr<ILifeCycleRecordList> gone = TLifeCycleRecordList::Make();
    gone->Add(Manager->FindDItemRevisionByItemId("ITEM-A-1", ""));
    ASSERT_TRUE(Manager->SaveChanges("library item withdrawn", TLifeCycleRecordList::Make(), gone, 0));
    Store.ForgetCommits();
    // Both products go into the same numbered category, so the second phase must draw the next
    // number, PRD-002, after the first has taken PRD-001.
    const auto settings = Settings("CAT-NUMBERED", "CAT-NUMBERED");
    auto distributor = Collected(settings);
    ASSERT_TRUE(distributor->DistributeSourceAndAssembly(settings)) << distributor->LastError.toStdString();
    ASSERT_TRUE(distributor->DistributeBomAndFabrication(settings)) << distributor->LastError.toStdString();
    const QStringList commits = Store.Commits();
    ASSERT_EQ(commits.size(), 2);
    // The line breaks at both ends make these whole lines, and show that the revision directly
    // follows its item.
    EXPECT_TRUE(
        commits[0].contains("\nsave TULB_DItem PRD-001\nsave TULB_DItemRevision PRD-001-W in Numbered\n"))
        << commits[0].toStdString();
    EXPECT_TRUE(
        commits[1].contains("\nsave TULB_DItem PRD-002\nsave TULB_DItemRevision PRD-002-W in Numbered\n"))
        << commits[1].toStdString();
    EXPECT_FALSE(commits[0].contains("-> -")) << "no link without its child";
    EXPECT_FALSE(commits[0].contains("ITEM-A"));
    // Both files that rest on ITEM-A are listed by full path, in tree order. The distribution
    // itself succeeds, so a caller learns of the gap only from this list.
    EXPECT_EQ(distributor->NotDistributed,
              (QStringList{Folder + "/Board/A.SchDoc", Folder + "/Board/A.Harness"}));
}

} // namespace release_testing
