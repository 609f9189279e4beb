// The digital-I/O application's instrument file, built from a design in a stand-in
// workspace and checked entry by entry after unpacking.
#include <map>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "benchware/DIOApplication/DigitalIOApp_DataFileGenerator.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/PluginUnitInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/tessapack/TessapackWrapper.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/workspace/RT_Workspace.h"

using namespace benchware;

namespace {

QByteArray ReadFile(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

// Every entry of a container: its path to its bytes.
std::map<QString, QByteArray> Entries(const QString& Container) {
    QTemporaryDir folder;
    UnpackTessapackToFolder(Container, folder.path());
    std::map<QString, QByteArray> entries;
    QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries[QDir(folder.path()).relativeFilePath(path)] = ReadFile(path);
    }
    return entries;
}

std::vector<QString> Names(const std::map<QString, QByteArray>& Entries) {
    std::vector<QString> names;
    for (const auto& [name, bytes] : Entries)
        names.push_back(name);
    return names;
}

// The "instruments" entry as section -> key -> value.
std::map<QString, std::map<QString, QString>> Instruments(const QByteArray& Bytes) {
    QTemporaryDir folder;
    const QString path = folder.filePath("instruments");
    WriteFile(path, Bytes);
    TMemIniFile ini(path);
    std::map<QString, std::map<QString, QString>> result;
    TStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections.ToStringList()) {
        TStringList keys;
        ini.ReadSection(section, keys);
        for (const QString& key : keys.ToStringList())
            result[section][key] = ini.ReadString(section, key, QString());
    }
    return result;
}

class TPart : public TInterfacedObject<IPartStub> {
public:
    TPart(const QString& AConfigurator, const QString& ADesignator)
        : Configurator(AConfigurator)
        , Designator(ADesignator) {}
    QString DM_ConfiguratorName() override { return Configurator; }
    QString DM_LogicalDesignator() override { return Designator; }
    QString Configurator;
    QString Designator;
};

class TDocument : public TInterfacedObject<IDocumentStub> {
public:
    explicit TDocument(const QString& APath, std::vector<InterfacePtr<IPart>> AParts = {})
        : Path(APath)
        , Parts(std::move(AParts)) {}
    QString DM_FullPath() override { return Path; }
    int32_t DM_PartCount() override { return int32_t(Parts.size()); }
    InterfacePtr<IPart> DM_Parts(int32_t Index) override { return Parts.at(size_t(Index)); }
    QString Path;
    std::vector<InterfacePtr<IPart>> Parts;
};

// A project whose documents are kept in its file, one path a line, as the workspace
// loads and saves it.
class TScriptProject : public TInterfacedObject<IProjectStub> {
public:
    explicit TScriptProject(const QString& APath)
        : Path(APath) {
        for (const QByteArray& line : ReadFile(Path).split('\n'))
            if (!line.isEmpty()) Documents.push_back(QString::fromUtf8(line));
    }
    QString DM_ProjectFullPath() override { return Path; }
    int32_t DM_LogicalDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        return InterfacePtr<IDocument>(new TDocument(Documents.at(size_t(Index))));
    }
    void DM_AddSourceDocument(const QString& AFileName) override { Documents.push_back(AFileName); }
    void DM_RemoveSourceDocument(const QString& AFileName) override { std::erase(Documents, AFileName); }
    void DM_SetAsCurrentProject() override;
    void Save() {
        QByteArray text;
        for (const QString& d : Documents)
            text += d.toUtf8() + '\n';
        WriteFile(Path, text);
    }
    QString Path;
    std::vector<QString> Documents;
};

class TFPGAProject : public TInterfacedObject<IFPGAProjectStub> {
public:
    bool NeedsCompile = true;
    int Compiles = 0;
    std::vector<InterfacePtr<IDocument>> Documents;
    bool DM_NeedsCompile() override { return NeedsCompile; }
    LongBool DM_CompileEx(LongBool, LongBool&) override {
        ++Compiles;
        NeedsCompile = false;
        return -1;
    }
    int32_t DM_LogicalDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        return Documents.at(size_t(Index));
    }
};

class TWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    std::map<QString, InterfacePtr<IProject>> Open;
    InterfacePtr<IProject> Current;
    std::vector<QString> LoadedHidden;
    std::function<void()> DuringLookup;
    InterfacePtr<IProject> DM_GetProjectFromPath(const QString& APath) override {
        if (DuringLookup) DuringLookup();
        const auto it = Open.find(APath);
        return it == Open.end() ? nullptr : it->second;
    }
    InterfacePtr<IProject> DM_LoadProjectHidden(const QString& APath) override {
        LoadedHidden.push_back(QFileInfo(APath).fileName());
        if (!QFile::exists(APath)) return nullptr;
        auto* project = new TScriptProject(APath);
        Hidden[APath] = project;
        return InterfacePtr<IProject>(project);
    }
    InterfacePtr<IProject> DM_FocusedProject() override { return Current; }
    std::map<QString, TScriptProject*> Hidden;
};

TWorkspace* gWorkspace = nullptr;

void TScriptProject::DM_SetAsCurrentProject() {
    gWorkspace->Current = InterfacePtr<IProject>(this);
}

// Kinds by extension; its save process saves the current project.
class TClient : public TInterfacedObject<IClientStub, IProcessLauncherStub> {
public:
    std::vector<QString> Closed;
    QString GetDocumentKindFromDocumentPath(const QString& APath) override {
        const QString suffix = QFileInfo(APath).suffix().toLower();
        if (suffix == "schdoc") return "SCH";
        if (suffix == "cvn") return "CORVANE";
        if (suffix == "pas") return "EDITSCRIPTDS";
        if (suffix == "inc") return "EDITSCRIPTDSUNIT";
        return "TEXT";
    }
    void SendMessage(char* AProcess, char* AParameters, int32_t,
                     const InterfacePtr<IServerDocumentView>&) override {
        EXPECT_STREQ(AProcess, "Atlasdesk:SaveObject");
        EXPECT_STREQ(AParameters, "ObjectKind=FocusedProject");
        for (auto& [path, project] : gWorkspace->Hidden)
            if (gWorkspace->Current.Get() == static_cast<IProject*>(project)) project->Save();
    }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& APath) override {
        Closed.push_back(QFileInfo(APath).fileName());
        return nullptr;
    }
};

class TConfigurator : public TInterfacedObject<IComponentConfiguratorStub> {
public:
    std::map<QString, QString> Texts; // by designator
    QString GetComponentConfiguration(const InterfacePtr<IPart>& Part) override {
        return Texts[Part->DM_LogicalDesignator()];
    }
};

class TManager : public TInterfacedObject<IConfiguratorManagerStub> {
public:
    InterfacePtr<IComponentConfigurator> Configurator{new TConfigurator};
    InterfacePtr<IComponentConfigurator> GetConfiguratorByName(const QString& AName) override {
        return AName.compare("digital_io", Qt::CaseInsensitive) == 0 ||
                       AName.compare("MEMORY_INSTRUMENT", Qt::CaseInsensitive) == 0
                   ? Configurator
                   : nullptr;
    }
    TConfigurator& Texts() { return *static_cast<TConfigurator*>(Configurator.Get()); }
};

class TGenerator : public TDigitalIOApp_DataFileGenerator {
public:
    InterfacePtr<IConfiguratorManager> Manager;

protected:
    InterfacePtr<IConfiguratorManager> ConfiguratorManager() override { return Manager; }
};

class DataFileGenerator : public ::testing::Test {
protected:
    DataFileGenerator() {
        gWorkspace = Workspace;
        rt_workspace_testing::SetWorkspaceOverride(FWorkspaceHeld);
        SetClient(FClientHeld.Get());
        Generator.Manager = FManagerHeld;
    }
    ~DataFileGenerator() override {
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        SetClient(nullptr);
        gWorkspace = nullptr;
    }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    bool Generate(const QString& Parameters, int32_t StorageType = 0) {
        return Generator.GenerateApplicationDataFile(Path("Design/Top.FpgPrj"), Parameters, StorageType,
                                                     Output);
    }
    // The design: a sheet with two digital I/O parts, a memory instrument and others.
    void AddDesign() {
        auto* fpga = new TFPGAProject;
        Fpga = fpga;
        const auto part = [](const char* Configurator, const char* Designator) {
            return InterfacePtr<IPart>(new TPart(Configurator, Designator));
        };
        fpga->Documents = {
            InterfacePtr<IDocument>(new TDocument(Path("Design/Top.SchDoc"),
                                                  {part("DIGITAL_IO", "U1"), part("", "R1"),
                                                   part("Digital_IO", "U2"), part("DIGITAL_IO", "U9")})),
            InterfacePtr<IDocument>(new TDocument(Path("Design/Top.vhd"), {part("DIGITAL_IO", "U5")})),
            InterfacePtr<IDocument>(new TDocument(Path("Design/Mem.cvn"), {part("memory_instrument", "M1")})),
        };
        Workspace->Open[Path("Design/Top.FpgPrj")] =
            InterfacePtr<IProject>(static_cast<IFPGAProjectStub*>(fpga));
        auto& texts = Manager->Texts().Texts;
        texts["U1"] = "InternalID=3|Input0Name=KEY";
        texts["U2"] = "InternalID= 7|Output0Name=LED";
        texts["U9"] = "InternalID=x7"; // not a number: left out
        texts["U5"] = "InternalID=4";  // on a VHDL document: never looked at
        texts["M1"] = "InternalID=3|Width=32";
    }

    QTemporaryDir Dir;
    QString Output = Path("Out/App.DIOApp");
    TWorkspace* Workspace = new TWorkspace;
    TClient* ClientObject = new TClient;
    TManager* Manager = new TManager;
    TFPGAProject* Fpga = nullptr;
    TGenerator Generator;

private:
    InterfacePtr<IWorkspace> FWorkspaceHeld{Workspace};
    InterfacePtr<IClient> FClientHeld{static_cast<IClientStub*>(ClientObject)};
    InterfacePtr<IConfiguratorManager> FManagerHeld{Manager};

protected:
    const InterfacePtr<IConfiguratorManager>& ManagerHeld() const { return FManagerHeld; }
};

} // namespace

TEST(DataFileViewerStyles, TextsInAnyCase) {
    const std::pair<const char*, TDIOAppViewerStyle> cases[] = {
        {"Default", eDIOAppViewerStyle_Default},
        {"NONE", eDIOAppViewerStyle_None},
        {"script form", eDIOAppViewerStyle_ScriptForm},
        {"Script Procedure", eDIOAppViewerStyle_ScriptProcedure},
        {"Form", eDIOAppViewerStyle_Default},
        {"", eDIOAppViewerStyle_Default}};
    for (auto [text, style] : cases)
        EXPECT_EQ(ViewerStyleFromText(text), style) << text;
    EXPECT_EQ(ViewerStyleToText(eDIOAppViewerStyle_ScriptForm), "Script Form");
}

TEST_F(DataFileGenerator, ConfigAndInstrumentsEntryByEntry) {
    AddDesign();
    const QString config =
        "StorageType=0|Instrument0Designator=u2|Instrument0ViewerStyle=script form|"
        "Instrument0StartUpProc=Init|Instrument1Designator=M1|Instrument1ViewerStyle=bogus|"
        "Instrument3Designator=U1|Instrument3StartUpProc=Never";
    WriteFile(Output, "old file"); // replaced
    ASSERT_TRUE(Generate(config, -1));
    EXPECT_EQ(Fpga->Compiles, 1);
    const auto entries = Entries(Output);
    EXPECT_EQ(Names(entries), (std::vector<QString>{"config", "instruments"}));
    EXPECT_EQ(entries.at("config"), config.toUtf8());
    // U1 and M1 share InternalID 3: the later part's keys win, U1's stay where M1 has none.
    const std::map<QString, std::map<QString, QString>> expected = {
        {"3", {{"Designator", "M1"}, {"Configuration", "InternalID=3|Width=32"}, {"ViewerStyle", "Default"}}},
        {"7",
         {{"Designator", "U2"},
          {"Configuration", "InternalID= 7|Output0Name=LED"},
          {"ViewerStyle", "Script Form"},
          {"StartUpProc", "Init"}}},
    };
    EXPECT_EQ(Instruments(entries.at("instruments")), expected);
}

TEST_F(DataFileGenerator, ParametersAndStorageTypes) {
    struct TCase {
        const char* Name;
        QString Parameters;
        int32_t StorageType;
        bool Written;
        const char* Config;
    };
    const TCase cases[] = {
        {"nested configuration decoded", "Other=1|ConfigurationParameters=StorageType[2]{}Name[A{1}0{2}]", -1,
         true, "StorageType=2|Name=A{1}0{2}"},
        {"whole text without the key", "Name=B|StorageType=0", -1, true, "Name=B|StorageType=0"},
        {"storage type not a number is 0", "StorageType=abc", -1, true, "StorageType=abc"},
        {"storage type given by the caller", "Name=C", 2, true, "Name=C"},
        {"no storage type anywhere", "Name=C", -1, false, nullptr},
        {"unknown storage type", "StorageType=3", -1, false, nullptr},
        {"empty configuration", "ConfigurationParameters=", 0, false, nullptr},
        {"nothing at all", "", 0, false, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(Output);
        EXPECT_EQ(Generate(c.Parameters, c.StorageType), c.Written);
        EXPECT_EQ(QFile::exists(Output), c.Written);
        // Without the design in the workspace there is no "instruments".
        if (c.Written) {
            EXPECT_EQ(Entries(Output), (std::map<QString, QByteArray>{{"config", c.Config}}));
        }
    }
    EXPECT_FALSE(
        Generator.GenerateApplicationDataFile(Path("Design/Top.FpgPrj"), "StorageType=0", 0, QString()));
}

TEST_F(DataFileGenerator, InstrumentsNeedTheProjectPartsAndConfigurators) {
    AddDesign();
    // No configurator module, or a project that is not an FPGA project: no instruments.
    Generator.Manager = nullptr;
    ASSERT_TRUE(Generate("StorageType=0"));
    EXPECT_EQ(Names(Entries(Output)), std::vector<QString>{"config"});
    Generator.Manager = ManagerHeld();
    Workspace->Open[Path("Design/Top.FpgPrj")] = InterfacePtr<IProject>(new TScriptProject(Path("none")));
    ASSERT_TRUE(Generate("StorageType=0"));
    EXPECT_EQ(Names(Entries(Output)), std::vector<QString>{"config"});
}

TEST_F(DataFileGenerator, OneGenerationAtATime) {
    bool nested = true;
    Workspace->DuringLookup = [&] {
        TGenerator inner;
        nested = inner.GenerateApplicationDataFile(Path("Design/Top.FpgPrj"), "StorageType=0", 0,
                                                   Path("inner.DIOApp"));
    };
    ASSERT_TRUE(Generate("StorageType=0"));
    EXPECT_FALSE(nested);
    EXPECT_FALSE(QFile::exists(Path("inner.DIOApp")));
    Workspace->DuringLookup = nullptr;
    EXPECT_TRUE(Generate("StorageType=0")) << "the guard is down again";
}

TEST_F(DataFileGenerator, ScriptProjectIsCopiedIntoTheContainer) {
    const QString scripts = Path("Design/Scripts");
    WriteFile(scripts + "/Main.pas", "begin end.");
    WriteFile(scripts + "/Main.dfm", "object Form1");
    WriteFile(scripts + "/Empty.inc", "");
    WriteFile(scripts + "/Empty.txt", "");
    WriteFile(Path("Shared/Main.pas"), "shared");
    WriteFile(scripts + "/App.PrjScr", (scripts + "/Main.pas\n" + scripts + "/Empty.inc\n" + scripts +
                                        "/Empty.txt\n" + Path("Shared/Main.pas") + "\n")
                                           .toUtf8());
    const QString project = ReadFile(scripts + "/App.PrjScr");

    // Missing project file: nothing is written.
    EXPECT_FALSE(Generate("StorageType=1|SubProjectPath=Scripts\\Missing.PrjScr", -1));
    EXPECT_FALSE(QFile::exists(Output));
    EXPECT_FALSE(Generate("StorageType=1", -1));

    ASSERT_TRUE(Generate("StorageType=1|SubProjectPath=Scripts\\App.PrjScr", -1));
    const QString hash = QString::number(GetHashID_ForString(QDir::cleanPath(Path("Shared"))));
    const auto entries = Entries(Output);
    // An empty file is no entry of a container: the empty text document is gone, the empty
    // script unit holds one blank.
    EXPECT_EQ(Names(entries), (std::vector<QString>{hash + "/Main.pas", "App.PrjScr", "Empty.inc", "Main.dfm",
                                                    "Main.pas", "config"}));
    EXPECT_EQ(entries.at("Main.pas"), "begin end.");
    EXPECT_EQ(entries.at("Main.dfm"), "object Form1");
    EXPECT_EQ(entries.at(hash + "/Main.pas"), "shared");
    EXPECT_EQ(entries.at("Empty.inc"), " ");
    // The copied project lists the copied documents, wherever the copy was made.
    const QStringList listed = QString::fromUtf8(entries.at("App.PrjScr")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(QFileInfo(listed[0]).fileName(), "Main.pas");
    EXPECT_TRUE(listed[3].endsWith(hash + "/Main.pas"));
    // The source project and its folder are as they were; the source was loaded and closed.
    EXPECT_EQ(ReadFile(scripts + "/App.PrjScr"), project);
    EXPECT_EQ(QDir(scripts).entryList(QDir::Files).size(), 5);
    EXPECT_NE(std::find(ClientObject->Closed.begin(), ClientObject->Closed.end(), "App.PrjScr"),
              ClientObject->Closed.end());
}

TEST_F(DataFileGenerator, ConfigContainerHoldsTheConfigurationAlone) {
    EXPECT_TRUE(GenerateConfigContainer("ConfigurationParameters=Input0Name[A]{}Input0Width[4]",
                                        Path("New/Bank.dio")));
    EXPECT_EQ(Entries(Path("New/Bank.dio")),
              (std::map<QString, QByteArray>{{"config", "Input0Name=A|Input0Width=4"}}));
    EXPECT_FALSE(GenerateConfigContainer("", Path("Other.dio")));
    EXPECT_FALSE(GenerateConfigContainer("A=1", QString()));
    EXPECT_FALSE(QFile::exists(Path("Other.dio")));
}
