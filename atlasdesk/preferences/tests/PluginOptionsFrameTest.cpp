// Pages of other modules' options sets in the project and document options: which sets
// apply to a project or a document, a module that cannot start gives no page, the frame
// forwards every page operation to the module's view, and the registry keeps the pages in
// the order of their keys.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "atlasdesk/preferences/Frame_PluginOptions.h"
#include "atlasdesk/preferences/ProjectOptionsPages.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"
#include "testing/QuietClient.h"

using namespace atlasdesk;

namespace {

// A module's options form that records what the page asks of it.
class TRecordingOptionsForm : public TDocumentOptionsForm {
public:
    // The form keeps a reference to the caller's list, which must therefore outlive it. The window
    // title set here is what the frame later reports as the page's caption.
    explicit TRecordingOptionsForm(QStringList& Calls)
        : FCalls(Calls) {
        setWindowTitle("Simulation Options");
    }
    // Just the file name is recorded, so the expected list does not depend on the folder.
    void Initialize(const QString& Path) override { FCalls << "initialize " + QFileInfo(Path).fileName(); }
    // The comma operator records the call first and then returns true.
    bool CanClose() override { return FCalls << "can close", true; }
    void Save() override { FCalls << "save"; }
    void SetState_Default() override { FCalls << "defaults"; }
    bool SupportsDefaults() override { return true; }
    void Unnamed1() override { FCalls << "hook 1"; }
    void Unnamed2() override { FCalls << "hook 2"; }
    void SetControlState(const QString& Id, const QString& Value) override {
        FCalls << "set " + Id + "=" + Value;
    }
    // Answers without recording, as SupportsDefaults does, so reads leave no entry in the expected
    // list of calls.
    QString GetControlState(const QString& Id) override { return "state of " + Id; }

private:
    QStringList& FCalls;
};

// An options set whose answers are fixed by the constructor, so each entry of the client's list
// can stand for one rule of where a set applies.
class TSet : public TInterfacedObject<IDocumentOptionsSetStub> {
public:
    TSet(QString Name, QString Server, bool AllDocuments, bool AllProjects, QString Kind)
        : FName(std::move(Name))
        , FServer(std::move(Server))
        , FAllDocuments(AllDocuments)
        , FAllProjects(AllProjects)
        , FKind(std::move(Kind)) {}
    QString GetSetName() override { return FName; }
    QString GetHostServer() override { return FServer; }
    // Differs from the set's name on purpose of comparison: a frame that mixed up page name and
    // page order would be seen.
    QString GetSortName() override { return "key " + FName; }
    bool IsAllDocuments() override { return FAllDocuments; }
    bool IsAllProjects() override { return FAllProjects; }
    bool IsForDocumentKind(const QString& Kind) override { return Kind == FKind; }

private:
    QString FName, FServer;
    bool FAllDocuments, FAllProjects;
    QString FKind;
};

class TViewModule : public TInterfacedObject<IServerModuleStub> {
public:
    explicit TViewModule(QStringList& Calls)
        : FCalls(Calls) {}
    // Each call makes a new form and view, whatever the path. The module keeps a reference to each
    // view as well, so a view lives at least as long as the module even after its frame is gone.
    InterfacePtr<IDocumentOptionsView> CreateOptionsView(const QString&) override {
        auto* form = new TRecordingOptionsForm(FCalls);
        Views.emplace_back(new TDocumentOptionsView(form));
        return Views.back();
    }
    std::vector<InterfacePtr<IDocumentOptionsView>> Views;

private:
    QStringList& FCalls;
};

class TSetsClient : public testing_support::TQuietClient {
public:
    QString GetDocumentKindFromDocumentPath(const QString& Path) override {
        // The suffix is compared in upper case, so "Board.PrjPcb" gives PCBPROJECT. An unlisted
        // one, such as "xyz", counts as TEXT.
        const QString ext = QFileInfo(Path).suffix().toUpper();
        return ext == "PRJPCB"   ? "PCBPROJECT"
               : ext == "SCHDOC" ? "SCH"
               : ext == "PRJFPG" ? "FPGAPROJECT"
                                 : "TEXT";
    }
    int32_t GetOptionsSetCount() override { return int32_t(Sets.size()); }
    InterfacePtr<IDocumentOptionsSet> GetOptionsSet(int32_t Index) override { return Sets.at(size_t(Index)); }
    InterfacePtr<IDocumentOptionsSet> GetOptionsSetByName(const QString& Name) override {
        for (const auto& set : Sets)
            if (set->GetSetName() == Name) return set;
        return nullptr;
    }
    // Simulator alone can be started. The set "Missing" names another server, so it stays without
    // a page although its flags cover all documents and all projects.
    bool StartServer(const QString& Name) override { return Name == "Simulator"; }
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& Name) override {
        return Name == "Simulator" ? InterfacePtr<IServerModule>(Module) : nullptr;
    }
    // The tests rely on this order: the first one removes AllDocs at the front and Missing at the
    // back. It is also the order of the sort names, from "key AllDocs" to "key Missing".
    std::vector<InterfacePtr<IDocumentOptionsSet>> Sets{
        InterfacePtr<IDocumentOptionsSet>(new TSet("AllDocs", "Simulator", true, false, "")),
        InterfacePtr<IDocumentOptionsSet>(new TSet("AllProjects", "Simulator", false, true, "")),
        InterfacePtr<IDocumentOptionsSet>(new TSet("Fpga", "Simulator", false, false, "FPGAPROJECT")),
        InterfacePtr<IDocumentOptionsSet>(new TSet("Missing", "NoSuchServer", true, true, "")),
    };
    // Declared before Module, which is given a reference to it. Members are destroyed in reverse
    // order, so the module is released while the list still exists.
    QStringList Calls;
    InterfacePtr<TViewModule> Module{new TViewModule(Calls)};
};

class PluginOptions : public ::testing::Test {
protected:
    PluginOptions() { SetClient(Client.Get()); }
    // The registry and the client setting are global and would carry over into the next test. Both
    // are reset here, before the Client member itself is released.
    ~PluginOptions() override {
        ClearProjectOptionsPages();
        SetClient(nullptr);
    }
    // The frame has no parent, so the unique_ptr owns it and deletes it before the answer is
    // returned. A null result means that the set gives no page.
    bool Offered(const QString& Path, bool IsProject, const QString& Set) {
        std::unique_ptr<TPluginOptionsFrame> frame(CreatePluginOptionsPage(nullptr, Path, IsProject, Set));
        return frame != nullptr;
    }
    InterfacePtr<TSetsClient> Client{new TSetsClient};
};

} // namespace

TEST_F(PluginOptions, EachSetIsOfferedWhereItApplies) {
    // The flag for all documents does not reach projects, hence AllDocs is refused for
    // Board.PrjPcb. Fpga is decided by kind: Chip.PrjFpg gives FPGAPROJECT and matches, while
    // Board.PrjPcb gives PCBPROJECT and does not.
    const struct {
        const char* Path;
        bool Project;
        const char* Set;
        bool Offered;
    } cases[] = {
        {"/d/Board.PrjPcb", true, "AllProjects", true},   {"/d/Board.PrjPcb", true, "AllDocs", false},
        {"/d/Board.PrjPcb", true, "Fpga", false},         {"/d/Chip.PrjFpg", true, "Fpga", true},
        {"/d/Sheet.SchDoc", false, "AllDocs", true},      {"/d/notes.txt", false, "AllDocs", true},
        {"/d/Sheet.SchDoc", false, "AllProjects", false}, {"/d/Sheet.SchDoc", false, "Missing", false},
        {"/d/Sheet.SchDoc", false, "NoSuchSet", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Offered(c.Path, c.Project, c.Set), c.Offered) << c.Path << " " << c.Set;
    EXPECT_TRUE(HasPluginOptionsForDocument("/d/anything.xyz"));
    // AllDocs and Missing both claim all documents, so both must go before a schematic can be
    // without a set. AllProjects and Fpga remain, and Fpga still matches the kind of Chip.PrjFpg.
    Client->Sets.erase(Client->Sets.begin());
    Client->Sets.pop_back();
    EXPECT_FALSE(HasPluginOptionsForDocument("/d/Sheet.SchDoc"));
    EXPECT_TRUE(HasPluginOptionsForDocument("/d/Chip.PrjFpg")) << "a set for the file's kind";
}

TEST_F(PluginOptions, TheFrameForwardsThePageOperationsToTheView) {
    std::unique_ptr<TPluginOptionsFrame> frame(
        CreatePluginOptionsPage(nullptr, "/d/Sheet.SchDoc", false, "AllDocs"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->objectName(), "PluginOptionsFrameAllDocs");
    QString text;
    frame->GetPageName(text);
    EXPECT_EQ(text, "AllDocs");
    frame->GetPageOrder(text);
    EXPECT_EQ(text, "key AllDocs");
    frame->GetPageCaption(text);
    EXPECT_EQ(text, "Simulation Options");
    EXPECT_TRUE(frame->CanSetToDefaults());
    frame->PageShown();
    frame->LoadOptions();
    frame->SetToDefaults();
    // A plain QObject is enough, because the view is addressed by the control's object name.
    QObject control;
    control.setObjectName("Edit_Steps");
    frame->SetOptionValue(&control, "40");
    frame->GetOptionValue("Edit_Steps", text);
    EXPECT_EQ(text, "state of Edit_Steps");
    EXPECT_TRUE(frame->CanClose());
    frame->SaveOptions();
    frame->PageHidden();
    // Showing the page gives "hook 1" and hiding it gives "hook 2". Loading passes the document's
    // path on, and the remaining entries follow in the order of the calls above.
    EXPECT_EQ(Client->Calls, QStringList({"hook 1", "initialize Sheet.SchDoc", "defaults",
                                          "set Edit_Steps=40", "can close", "save", "hook 2"}));
}

TEST_F(PluginOptions, PagesAreRegisteredPerSetInTheOrderOfTheirKeys) {
    // A creator that makes nothing, enough for entries of which only the position and the name are
    // checked.
    const auto none = [](QWidget*, const TProjectOptionsObject&, const QString&) -> TDialogFrame* {
        return nullptr;
    };
    // With keys b, a and B the entries become First, Third, Second: "a" goes ahead of "b", and "B"
    // equals "b" without regard to case, so the later Third is put before Second.
    RegisterProjectOptionsPage(none, "b", "Second", true);
    RegisterProjectOptionsPage(none, "a", "First", true);
    RegisterProjectOptionsPage(none, "B", "Third", true);
    // An empty creator is not registered, so "Ignored" is absent from the names below.
    RegisterProjectOptionsPage({}, "a", "Ignored", true);
    // One page is registered for each set, even for Missing, whose server cannot start. Whether a
    // set applies is decided when its page is created.
    RegisterPluginOptionsPages(Client);
    QStringList names;
    for (const TPageCreatorRecord& page : ProjectOptionsPageRegistry())
        names << page.Name + (page.ProjectOnly ? "" : "*");
    // A later registration under an equal key (in any case) goes first.
    EXPECT_EQ(names,
              QStringList({"First", "Third", "Second", "AllDocs*", "AllProjects*", "Fpga*", "Missing*"}));
    // Index 5 is Fpga in the list just checked. The reference points into the registry, so nothing
    // may be registered or cleared while it is in use.
    const TPageCreatorRecord& fpga = ProjectOptionsPageRegistry()[5];
    std::unique_ptr<TDialogFrame> page(
        fpga.Creator(nullptr, {nullptr, "/d/Chip.PrjFpg", 0, true}, fpga.Name));
    EXPECT_TRUE(page);
    // The same entry gives no page for a project of another kind. Callers of a creator must
    // therefore expect null.
    std::unique_ptr<TDialogFrame> other(
        fpga.Creator(nullptr, {nullptr, "/d/Board.PrjPcb", 0, true}, fpga.Name));
    EXPECT_FALSE(other);
}
