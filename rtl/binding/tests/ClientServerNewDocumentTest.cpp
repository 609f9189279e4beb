/*
 * Tests the routines that create new documents, and the slot numbers and IIDs of the workspace
 * interfaces, against fakes held in memory. The fake client owns two server modules: module 0
 * supplies documents that are already open, module 1 is the server that makes new ones. A
 * free-document call runs from the client's window kind to that kind's server record, then to the
 * module of that name. The fakes note in public fields what reached them, so a test sets those
 * fields before the call and compares them afterwards.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <cstring>
#include <type_traits>

#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"

namespace {

// Counts loads and keeps the name it was built with, so a test can tell how often the routine
// loaded the document and what it was called.
class TFakeServerDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TFakeServerDocument(QString fileName)
        : FileName(std::move(fileName)) {}
    QString FileName;
    int Loads = 0;
    QString GetFileName() override { return FileName; }
    LongBool DoFileLoad() override {
        ++Loads;
        return 0; // the result is not consulted
    }
};

// List of open documents and factory in one: a successful CreateDocument adds to the list that
// GetDocumentCount and GetDocuments report, so a later search for used names sees the new
// document.
class TFakeServerModule : public TInterfacedObject<IServerModuleStub> {
public:
    std::vector<InterfacePtr<IServerDocument>> Documents;
    QStringList Created; // "kind|name"
    bool Refuse = false;

    int32_t GetDocumentCount() override { return int32_t(Documents.size()); }
    // A bad index makes at() throw std::out_of_range instead of reading past the list. A negative
    // index turns into a huge size_t and throws too.
    InterfacePtr<IServerDocument> GetDocuments(int32_t Index) override { return Documents.at(size_t(Index)); }
    InterfacePtr<IServerDocument> CreateDocument(const QString& AKind, const QString& AFileName) override {
        // Logged before the refusal check, so a refused attempt still appears in Created.
        Created << AKind + u'|' + AFileName;
        if (Refuse) return nullptr;
        InterfacePtr<IServerDocument> document(new TFakeServerDocument(AFileName));
        // The list and the caller hold the same object, which lets a test compare pointers and
        // read Loads on the returned document.
        Documents.push_back(document);
        return document;
    }
};

class TFakeServerRecord : public TInterfacedObject<IServerRecordStub> {
public:
    // Must equal the name that TFakeClient::GetServerModuleByName accepts, or the kind leads to no
    // server.
    QString GetName() override { return QStringLiteral("TextEdit"); }
};

class TFakeWindowKind : public TInterfacedObject<IServerWindowKindStub> {
public:
    InterfacePtr<IServerRecord> GetServerRecord() override {
        return InterfacePtr<IServerRecord>(new TFakeServerRecord);
    }
    // Caption and extension frame the number in a new name: Doc, 1 and txt give Doc1.txt.
    QString GetNewWindowCaption() override { return QStringLiteral("Doc"); }
    QString GetNewWindowExtension() override { return QStringLiteral("txt"); }
};

class TFakeDocument : public TInterfacedObject<IDocumentStub> {
public:
    explicit TFakeDocument(QString name)
        : Name(std::move(name)) {}
    QString Name;
    QString DM_FileName() override { return Name; }
};

class TFakeProject : public TInterfacedObject<IProjectStub> {
public:
    QStringList Names;
    int32_t DM_LogicalDocumentCount() override { return int32_t(Names.size()); }
    // Builds a new object per call, so two calls with one index give equal names but different
    // pointers.
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        return InterfacePtr<IDocument>(new TFakeDocument(Names.at(Index)));
    }
};

class TFakeWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    // Held by its concrete type so that a test can fill Names. DM_FreeDocumentsProject hands out
    // this same object as an IProject.
    InterfacePtr<TFakeProject> FreeDocuments{new TFakeProject};
    QStringList Kinds; // asked for
    QString NewPath;
    InterfacePtr<IProject> DM_FreeDocumentsProject() override {
        return InterfacePtr<IProject>(FreeDocuments.Get());
    }
    QString DM_CreateNewDocument(const QString& ADocKind) override {
        // The kind is noted but does not influence the answer; the test decides success or failure
        // through NewPath, where empty means no document was created.
        Kinds << ADocKind;
        return NewPath;
    }
};

class TFakeClient : public TInterfacedObject<IClientStub> {
public:
    // Both modules exist from the start. Index 0 plays a server with open documents and index 1
    // the server found as TextEdit, so a document made by the wrong server would show up in the
    // wrong Created list.
    std::vector<InterfacePtr<TFakeServerModule>> Modules{
        InterfacePtr<TFakeServerModule>(new TFakeServerModule),
        InterfacePtr<TFakeServerModule>(new TFakeServerModule)};
    QStringList Started;
    QStringList Log;
    InterfacePtr<IServerDocument> Shown;
    bool KnowsKind = true;

    int32_t GetCount() override { return int32_t(Modules.size()); }
    InterfacePtr<IServerModule> GetServerModule(int32_t Index) override {
        return InterfacePtr<IServerModule>(Modules.at(size_t(Index)).Get());
    }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& Name) override {
        // Logged before KnowsKind is looked at, so failed lookups leave a trace too.
        Log << "kind " + Name;
        return KnowsKind ? InterfacePtr<IServerWindowKind>(new TFakeWindowKind) : nullptr;
    }
    bool StartServer(const QString& AModuleName) override {
        Started << AModuleName;
        return true;
    }
    // Does not check that StartServer ran first; the test verifies the start through Started
    // instead.
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& AModuleName) override {
        Log << "module " + AModuleName;
        return AModuleName == u"TextEdit" ? InterfacePtr<IServerModule>(Modules[1].Get()) : nullptr;
    }
    // Invents a document for whatever path it gets, without searching Modules. The path therefore
    // travels back to the test unchanged in the file name.
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& AFilePath) override {
        Log << "path " + AFilePath;
        return InterfacePtr<IServerDocument>(new TFakeServerDocument(AFilePath));
    }
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override { Shown = ADocument; }
};

template <class I> int OrderOf(const char* operation) {
    // Slots count from 0 with the three of IInterface, then the parent's operations.
    int base = 3;
    // Adds the operations of the direct parent but none of a grandparent's. For IWorkspace this is
    // 3 + 33 = 36, and DM_FreeDocumentsProject at index 17 of its own list lands in slot 53.
    if constexpr (!std::is_same_v<typename I::Parent, IInterface>) base += I::Parent::OperationCount;
    for (int i = 0; i < I::OperationCount; ++i)
        if (std::strcmp(I::OperationNames[i], operation) == 0) return base + i;
    // No slot is negative, so a misspelt or removed operation fails the comparison in the test.
    return -1;
}

} // namespace

TEST(WorkspaceInterfaces, OperationsTheRuntimeCallsSitInTheirSlots) {
    EXPECT_EQ(IDMObject::OperationCount, 33);
    // The last of the 33 shared operations: 3 + 32 = 35. The first operation of an interface
    // derived from IDMObject therefore sits in slot 36.
    EXPECT_EQ(OrderOf<IDMObject>("DM_CalculateParameterValue"), 35);
    EXPECT_EQ(OrderOf<IWorkspace>("DM_FreeDocumentsProject"), 53);
    EXPECT_EQ(OrderOf<IWorkspace>("DM_CreateNewDocument"), 54);
    EXPECT_EQ(OrderOf<IProject>("DM_LogicalDocuments"), 38);
    EXPECT_EQ(OrderOf<IProject>("DM_LogicalDocumentCount"), 46);
    EXPECT_EQ(OrderOf<IProject>("DM_ProjectFullPath"), 61);
    EXPECT_EQ(OrderOf<IProject>("DM_ProjectFileName"), 62);
    EXPECT_EQ(OrderOf<IProject>("DM_InitializeOutputPath"), 83);
    EXPECT_EQ(OrderOf<IDocument>("DM_FileName"), 37);
    EXPECT_EQ(IWorkspace::IID, TGUID::Parse("{77970BFD-325E-49CE-BBFE-2E232568D60A}"));
    EXPECT_EQ(IProject::IID, TGUID::Parse("{546EC3DE-1B49-44BB-B901-344860CBEA13}"));
    EXPECT_EQ(IDocument::IID, TGUID::Parse("{3AEB6DFE-49E0-4FD1-A0DD-2DAD0B832526}"));
}

TEST(NewDocument, FromKindAsksTheWorkspaceThenTheClientForThePath) {
    InterfacePtr<TFakeClient> client(new TFakeClient);
    InterfacePtr<TFakeWorkspace> workspace(new TFakeWorkspace);
    const InterfacePtr<IClient> asClient(client.Get());
    const InterfacePtr<IWorkspace> asWorkspace(workspace.Get());

    workspace->NewPath = "/designs/Sheet1.SchDoc";
    InterfacePtr<IServerDocument> document = CreateNewDocumentFromDocumentKind(asClient, asWorkspace, "SCH");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetFileName(), "/designs/Sheet1.SchDoc");
    EXPECT_EQ(workspace->Kinds, QStringList{"SCH"});

    workspace->NewPath.clear(); // a kind the workspace does not know
    // The successful call above has already logged its path lookup, so the log is emptied to show
    // that an empty path stops before the client is asked.
    client->Log.clear();
    EXPECT_FALSE(CreateNewDocumentFromDocumentKind(asClient, asWorkspace, "Unknown"));
    EXPECT_TRUE(client->Log.isEmpty()) << "no path, no lookup";
    EXPECT_FALSE(CreateNewDocumentFromDocumentKind(asClient, nullptr, "SCH"));
    EXPECT_FALSE(CreateNewDocumentFromDocumentKind(nullptr, asWorkspace, "SCH"));
}

// Runs a table of open and free documents through the naming search. Comparison ignores letter
// case and folders written with either slash, and the search takes the lowest unused number: with
// Doc2.txt open, the result is Doc1.txt.
TEST(NewDocument, FreeDocumentTakesTheFirstNameNoDocumentUses) {
    struct Case {
        const char* what;
        QStringList open;          // file names of open documents (module 0)
        QStringList freeDocuments; // file names in the workspace's free-documents project
        QString expected;
    };
    const Case cases[] = {
        {"nothing open", {}, {}, "Doc1.txt"},
        {"Doc1 open", {"/x/Doc1.txt"}, {}, "Doc2.txt"},
        {"case and folder ignored", {"C:\\work\\DOC1.TXT", "/y/doc2.Txt"}, {}, "Doc3.txt"},
        {"free documents count too", {"Doc1.txt"}, {"doc2.txt", "Doc3.txt"}, "Doc4.txt"},
        {"a gap is reused", {"Doc2.txt"}, {}, "Doc1.txt"},
    };
    for (const Case& c : cases) {
        // New fakes per case, because Created and Started are compared with lists of exactly one
        // entry and leftovers would break that.
        InterfacePtr<TFakeClient> client(new TFakeClient);
        InterfacePtr<TFakeWorkspace> workspace(new TFakeWorkspace);
        for (const QString& name : c.open)
            client->Modules[0]->Documents.push_back(
                InterfacePtr<IServerDocument>(new TFakeServerDocument(name)));
        workspace->FreeDocuments->Names = c.freeDocuments;

        InterfacePtr<IServerDocument> document = CreateNewFreeDocumentFromDocumentKind(
            InterfacePtr<IClient>(client.Get()), InterfacePtr<IWorkspace>(workspace.Get()), "Text", true);
        ASSERT_TRUE(document) << c.what;
        EXPECT_EQ(document->GetFileName(), c.expected) << c.what;
        EXPECT_EQ(client->Modules[1]->Created, QStringList{"Text|" + c.expected})
            << "made by the kind's server";
        EXPECT_EQ(client->Started, QStringList{"TextEdit"}) << "the server is started first";
        // The cast is valid because module 1 builds its documents as TFakeServerDocument.
        EXPECT_EQ(static_cast<TFakeServerDocument*>(document.Get())->Loads, 1) << "loaded once";
        EXPECT_EQ(client->Shown.Get(), document.Get()) << "shown when asked";
    }
}

TEST(NewDocument, FreeDocumentWhenAllNamesAreTakenOrAStepFails) {
    InterfacePtr<TFakeClient> client(new TFakeClient);
    const InterfacePtr<IClient> asClient(client.Get());
    // Occupies Doc1.txt to Doc1001.txt, so counting upwards finds nothing free within that range
    // and the routine has to choose its number differently.
    for (int i = 1; i <= 1001; ++i)
        client->Modules[0]->Documents.push_back(
            InterfacePtr<IServerDocument>(new TFakeServerDocument(QStringLiteral("Doc%1.txt").arg(i))));
    InterfacePtr<IServerDocument> document =
        CreateNewFreeDocumentFromDocumentKind(asClient, nullptr, "Text", false);
    ASSERT_TRUE(document);
    const QString name = document->GetFileName();
    ASSERT_TRUE(name.startsWith("Doc") && name.endsWith(".txt")) << name.toStdString();
    // Cuts off the 3 characters of Doc and the 4 of .txt. Doc1234.txt has 11 characters, so 11 - 7
    // = 4 are kept, giving 1234. Text that is no number becomes 0 and fails the lower bound.
    const int number = name.mid(3, name.size() - 7).toInt();
    EXPECT_GE(number, 1000);
    EXPECT_LE(number, 1999);
    EXPECT_FALSE(client->Shown) << "not shown unless asked";

    // Showing is requested this time, so an unset Shown proves that a refused document stops the
    // routine before the show step.
    client->Modules[1]->Refuse = true;
    EXPECT_FALSE(CreateNewFreeDocumentFromDocumentKind(asClient, nullptr, "Text", true));
    EXPECT_FALSE(client->Shown);
    client->KnowsKind = false;
    EXPECT_FALSE(CreateNewFreeDocumentFromDocumentKind(asClient, nullptr, "Nothing", true));
    EXPECT_FALSE(CreateNewFreeDocumentFromDocumentKind(nullptr, nullptr, "Text", true));
}

TEST(NewDocument, WithoutClientOrWorkspacePluginThereIsNoDocument) {
    // These overloads take neither client nor workspace and have to find them on their own. The
    // setting is process-wide and stays null after this test.
    SetClient(nullptr);
    EXPECT_FALSE(CreateNewDocumentFromDocumentKind("SCH"));
    EXPECT_FALSE(CreateNewFreeDocumentFromDocumentKind("Text", true));
}
