// A released board for the distribution tests, on the release tests' workspace: a project
// whose structure places A.SchDoc from a library (design item ITEM-A of "Lib") and B.SchDoc
// plainly below Top.SchDoc, with a harness beside A and two sheets two folders down; the
// predefined outputs by category; and journal entries as a release of it records them.
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/releases/ReleaseDistributor.h"
#include "atlasdesk/releases/ReleaseDistributorLedgerkeep.h"
#include "atlasdesk/releases/tests/ReleaseTestSupport.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/idl/PortalObjectsInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/portal/LifeCycleRecordList.h"
#include "rtl/portal/PortalClasses.h"
#include "testing/FakeLedgerkeepModule.h"

namespace release_testing {

class DistributionBoard : public ReleaseWorkspace {
protected:
    DistributionBoard() {
        Client->DocumentKinds.insert("HARNESS", "HARNESS");
        auto module = std::make_unique<TOutputModule>();
        module->Name = "Stand-in Outputs";
        const std::pair<const char*, TOutputCategory> outputs[] = {
            {"Gerber Files", eOutputCategory_Fabrication},
            {"NC Drill Files", eOutputCategory_Fabrication},
            {"Pick Place", eOutputCategory_Assembly},
            {"Schematic Prints", eOutputCategory_Documentation},
            {"Design Rules Check", eOutputCategory_Report}};
        for (const auto& [name, category] : outputs) {
            TPredefinedOutput& output = module->AddOutput();
            output.Name = QString::fromLatin1(name);
            output.Category = category;
        }
        Outputs.AddModule(std::move(module));
        FPreviousOutputs = SetOutputManager(&Outputs);
        const QString board = Folder + "/Board/";
        const char* documents[] = {"Top.SchDoc", "A.SchDoc",          "B.SchDoc",
                                   "A.Harness",  "Sub/Deep/C.SchDoc", "Sub/Deep/D.SchDoc"};
        QByteArray text = "[Design]\r\nVersion=1.0\r\n";
        int number = 0;
        for (const char* document : documents) {
            testing_support::WriteFile(board + document, document);
            text += QStringLiteral("\r\n[Document%1]\r\nDocumentPath=%2\r\n")
                        .arg(++number)
                        .arg(QString::fromLatin1(document).replace(u'/', u'\\'))
                        .toUtf8();
        }
        testing_support::WriteFile(
            board + "Board.PrjPcbStructure",
            "Record=TopLevelDocument|FileName=Top.SchDoc\r\n"
            "Record=SheetSymbol|SourceDocument=Top.SchDoc|Designator=S1|FileName=A.SchDoc|"
            "DesignItemId=ITEM-A|SourceLibraryName=Lib\r\n"
            "Record=SheetSymbol|SourceDocument=Top.SchDoc|Designator=S2|FileName=B.SchDoc\r\n");
        Project = Load(testing_support::WriteFile(board + "Board.PrjPcb", text));
        Workspace.SetFocusedProjectTo(Project);
        ProjectInterface = ModelObjectInterface<IProject>(Project);
    }
    ~DistributionBoard() override { SetOutputManager(FPreviousOutputs); }

    // An entry of the release's journal; the list owns it.
    TJournalEntry* Entry(const QString& Type, const QStringList& Files = {}) {
        auto entry = std::make_unique<TJournalEntry>();
        entry->FType = Type;
        for (const QString& file : Files)
            entry->AddGeneratedDocument(Folder + "/Board/" + file);
        EntryList.push_back(std::move(entry));
        return EntryList.back().get();
    }
    std::vector<TJournalEntry*> Entries() const {
        std::vector<TJournalEntry*> entries;
        for (const auto& entry : EntryList)
            entries.push_back(entry.get());
        return entries;
    }
    // A bill of materials as a CSV report writes it: designator, design item id, description.
    QString BomFile(const QString& Name, const QByteArray& Rows) {
        return testing_support::WriteFile(Folder + "/Board/" + Name,
                                          "Designator,LibRef,Description\n" + Rows);
    }
    // The release of everything: snapshot, each kind of output, an output job and the BOM.
    void FullRelease() {
        BomFile("Out/BOM/Board.csv", "\"R1,R2\",RES-10K,Resistor\nC1,CAP-100N,Capacitor\n");
        Entry("Release");
        Entry("Snapshot");
        Entry("Gerber Files", {"Out/Gerber/Board.GTL", "Out/Gerber/Board.GBL"});
        Entry("Pick Place", {"Out/Assembly/Pick.csv"});
        Entry("Schematic Prints", {"Out/Docs/Board.pdf"});
        Entry("Design Rules Check", {"Out/Reports/DRC.html"});
        Entry("Output Job", {"Out/Job.log"});
        Entry("BOM", {"Out/BOM/Board.csv"});
    }

    TOutputManager Outputs;
    TProject* Project = nullptr;
    InterfacePtr<IProject> ProjectInterface;
    std::vector<std::unique_ptr<TJournalEntry>> EntryList;

private:
    TOutputManager* FPreviousOutputs = nullptr;
};

// The source tree as lines: one dot per level, the file name, and "[design item|library]"
// when it has one.
inline void TreeLines(const TSourceItem& Item, int Depth, QStringList& Lines) {
    QString line = QString(Depth, u'.') + QFileInfo(Item.FullPath).fileName();
    if (!Item.DesignItemId.isEmpty()) line += " [" + Item.DesignItemId + "|" + Item.LibraryName + "]";
    Lines << line;
    for (const auto& child : Item.Children)
        TreeLines(*child, Depth + 1, Lines);
}

inline QStringList TreeLines(const TSourceItem* Root) {
    QStringList lines;
    if (Root) TreeLines(*Root, 0, lines);
    return lines;
}

template <class I> InterfacePtr<I> As(const InterfacePtr<IInterface>& Record) {
    InterfacePtr<I> typed;
    if (Record) Supports(Record, typed);
    return typed;
}

inline QString GUIDOf(const InterfacePtr<IInterface>& Record) {
    const auto object = As<IPRT_Object>(Record);
    return object ? object->Get_GUID() : QString();
}

// The store with what a workspace of the manager holds before the release: the workspaces
// "Boards" and "Lib", the phase "In Design", the categories "Products" and "Blanks" without a
// prefix and "Numbered" with one, the library's design item ITEM-A and two parts.
class LedgerkeepDistribution : public DistributionBoard {
protected:
    LedgerkeepDistribution() {
        if (!Store.Loaded()) return;
        Store.Reset();
        Manager = As<ILifeCycleManager>(GetLifeCycleManager());
        if (!Manager) return;
        const InterfacePtr<ILifeCycleRecordList> seeds = TLifeCycleRecordList::Make();
        const auto record = [&](const char* Class, const QString& GUID) {
            const InterfacePtr<IPortalObject> made = CreatePortalObject(QLatin1String(Class));
            As<IPRT_Object>(made)->Set_GUID(GUID);
            seeds->Add(made);
            return InterfacePtr<IInterface>(made);
        };
        As<IULB_Workspace>(record("TULB_Workspace", "W-BOARDS"))->SetWorkspaceName("Boards");
        As<IULB_Workspace>(record("TULB_Workspace", "W-LIB"))->SetWorkspaceName("Lib");
        As<IULB_LifeCyclePhase>(record("TULB_LifeCyclePhase", "PHASE-DESIGN"))->SetPhaseName("In Design");
        for (const auto& [guid, name, prefix] :
             {std::tuple{"CAT-PRODUCTS", "Products", ""}, std::tuple{"CAT-BLANKS", "Blanks", ""},
              std::tuple{"CAT-NUMBERED", "Numbered", "PRD-"}}) {
            const auto category = As<IULB_Category>(record("TULB_Category", guid));
            category->SetCategoryName(name);
            category->SetPrefix(prefix);
            category->SetOwnerWorkspaceGUID("W-BOARDS");
        }
        for (const auto& [id, workspace] :
             {std::pair{"ITEM-A", "W-LIB"}, std::pair{"RES-10K", "W-LIB"}, std::pair{"CAP-100N", "W-LIB"}}) {
            const auto item = As<IULB_DItem>(record("TULB_DItem", QStringLiteral("ITEM-") + id));
            item->SetDItemId(id);
            item->SetOwnerWorkspaceGUID(workspace);
            const auto revision =
                As<IULB_DItemRevision>(record("TULB_DItemRevision", QStringLiteral("REV-") + id));
            revision->SetFullItemId(QString::fromLatin1(id) + "-1");
            revision->SetDItemGUID(QStringLiteral("ITEM-") + id);
            revision->SetOwnerWorkspaceGUID(workspace);
        }
        Manager->SaveChanges("seed", seeds, TLifeCycleRecordList::Make(), 0);
        Store.ForgetCommits();
    }

    TLedgerkeepReleaseDistributorSettings Settings(const QString& Assembled, const QString& Blank) const {
        TLedgerkeepReleaseDistributorSettings settings;
        settings.SourceDocuments = settings.BillOfMaterials = settings.AssemblyOutputs =
            settings.FabricationOutputs = true;
        settings.WorkspaceGUID = "W-BOARDS";
        settings.AssembledProductGUID = Assembled;
        settings.BlankBoardGUID = Blank;
        return settings;
    }
    std::unique_ptr<TLedgerkeepReleaseDistributor> Collected(const TReleaseDistributorSettings& Parts) {
        auto distributor = std::make_unique<TLedgerkeepReleaseDistributor>(ProjectInterface);
        distributor->CollectSourceDocumentsAndOutputs(Parts, Entries());
        distributor->CollectBomItems(Parts, Entries());
        return distributor;
    }
    // The GUID of the stored revision of that full item id.
    QString RevisionGUID(const QString& FullItemId) {
        return GUIDOf(Manager->FindDItemRevisionByItemId(FullItemId, QString()));
    }

    testing_support::TLoadedLedgerkeep Store;
    InterfacePtr<ILifeCycleManager> Manager;
};

} // namespace release_testing
