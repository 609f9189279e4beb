// The kind of a file: the host's answer, then the router's and the importers' answers,
// then the rules of the extension, each answer overriding those before it.
#include <gtest/gtest.h>

#include "atlasdesk/model/DocumentKinds.h"
#include "rtl/idl/PCBServerInterfacesStubs.h"
#include "rtl/idl/PluginUnitInterfacesStubs.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

// Knows "*.dsn" files as its own; "broken.dsn" makes it fail.
class TRouter : public fake_editors::TFakeTracegate {
public:
    bool IsValidSpecctraDSNFile(const QString& FileName) override {
        if (FileName.endsWith(u"broken.dsn"_qs)) throw Exception(u"router failed"_qs);
        return FileName.endsWith(u".dsn"_qs);
    }
};

// Reads "*.imp" files, "*.DDB" and "*.dsn" files named "import*".
class TImporters : public fake_editors::TFakeModuleT<IImporterManager_ServerInterfaceStub> {
public:
    TImporters()
        : TFakeModuleT(u"ImporterManager"_qs) {}
    QString GetDocumentKindOfFile(const QString& FileName) override {
        const QString file = FileName.section(u'/', -1);
        if (file.endsWith(u".imp"_qs) || file.endsWith(u".DDB"_qs) || file.startsWith(u"import"_qs))
            return u"IMPORTED_SCH"_qs;
        return QString();
    }
};

// Opens "*.NET" files named "ulko*" as designs of kind 2, others as kind 1.
class TBoardLoader : public fake_editors::TFakeModuleT<IUlkoPcbLoaderStub> {
public:
    TBoardLoader()
        : TFakeModuleT(u"LoadULKOPCB"_qs) {}
    InterfacePtr<IInterface> OpenDesign(const QString& FileName) override {
        Kind = FileName.section(u'/', -1).startsWith(u"ulko"_qs) ? 2 : 1;
        return InterfacePtr<IInterface>(new TInterfacedObject<IInterface>);
    }
    int32_t GetDesignKind(const InterfacePtr<IInterface>&) override { return Kind; }
    void ReleaseDesign(const InterfacePtr<IInterface>&) override { ++Released; }
    int32_t Kind = 0;
    int32_t Released = 0;
};

} // namespace

TEST(DocumentKinds, KindOfAFileStepByStep) {
    testing_support::TModelTestEnvironment env;
    env.Client->DocumentKinds = {{u"DSN"_qs, u"TEXT"_qs},
                                 {u"NET"_qs, u"PCB"_qs},
                                 {u"DDB"_qs, u"TEXT"_qs},
                                 {u"SCHDOC"_qs, u"SCH"_qs},
                                 {u"IMP"_qs, u"TEXT"_qs}};
    struct TRow {
        const char* File;
        const char* WithoutServers;
        const char* WithServers;
    };
    const TRow rows[] = {
        {"/d/board.SchDoc", "SCH", "SCH"},
        {"/d/board.dsn", "TEXT", "Specctra_DSN"},
        {"/d/broken.dsn", "TEXT", "TEXT"},         // a failing router answers nothing
        {"/d/import.dsn", "TEXT", "IMPORTED_SCH"}, // the importers come after the router
        {"/d/legacy.imp", "TEXT", "IMPORTED_SCH"},
        {"/d/archive.DDB", "DDB", "DDB"}, // the extension has the last word
        {"/d/archive.dDb", "DDB", "DDB"}, // whatever its case
        {"/d/ulko.NET", "PCB", "ULKO16_NETLIST"},
        {"/d/other.NET", "PCB", "PCB"},
        {"/d/none", "", ""},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(GetDocumentKindOfFile(QLatin1String(row.File)), QLatin1String(row.WithoutServers))
            << row.File;
    EXPECT_TRUE(env.Client->Started.contains(u"Tracegate"_qs)) << "a router that is not running is started";

    InterfacePtr<TRouter> router(new TRouter);
    InterfacePtr<TImporters> importers(new TImporters);
    InterfacePtr<TBoardLoader> loader(new TBoardLoader);
    env.Client->ServeWhenStarted(u"Tracegate"_qs, router.Get());
    env.Client->Serve(u"ImporterManager"_qs, importers.Get());
    env.Client->Serve(u"LoadULKOPCB"_qs, loader.Get());
    for (const TRow& row : rows)
        EXPECT_EQ(GetDocumentKindOfFile(QLatin1String(row.File)), QLatin1String(row.WithServers)) << row.File;
    EXPECT_EQ(loader->Released, 2) << "the loader's design goes back after each look";
    EXPECT_EQ(GetObjectIdOfFile(u"/d/ulko.NET"_qs), eIdDocumentULKONetlist);
}

namespace document_kind_scope {

// Within a scope each path's kind is asked once: a table changed meanwhile is not seen for
// a path asked before, but is for a path asked first; the next scope, and any question
// outside one, ask afresh and see the change, and a router that came meanwhile.
TEST(DocumentKinds, KindsAnsweredInAScopeAreRememberedOnlyForItsLife) {
    testing_support::TModelTestEnvironment env;
    env.Client->DocumentKinds = {{u"VHD"_qs, u"VHDL"_qs}, {u"DSN"_qs, u"TEXT"_qs}};
    {
        TDocumentKindScope scope;
        EXPECT_EQ(GetDocumentKindOfFile(u"/d/board.dsn"_qs), u"TEXT"_qs) << "no router yet";
        EXPECT_EQ(GetDocumentKindOfFile(u"/d/top.vhd"_qs), u"VHDL"_qs);
        env.Client->DocumentKinds[u"VHD"_qs] = u"TEXT"_qs;
        EXPECT_EQ(GetDocumentKindOfFile(u"/d/top.vhd"_qs), u"VHDL"_qs) << "asked once in a scope";
        EXPECT_EQ(GetDocumentKindOfFile(u"/d/other.vhd"_qs), u"TEXT"_qs) << "another path is asked";
        { TDocumentKindScope inner; }
        EXPECT_EQ(GetObjectIdOfFile(u"/d/top.vhd"_qs), eIdDocumentVHDL) << "the outer scope still remembers";
    }
    EXPECT_EQ(GetDocumentKindOfFile(u"/d/top.vhd"_qs), u"TEXT"_qs) << "outside a scope the host answers";
    env.Client->DocumentKinds[u"VHD"_qs] = u"VHDL"_qs;
    InterfacePtr<TRouter> router(new TRouter);
    env.Client->ServeWhenStarted(u"Tracegate"_qs, router.Get());
    TDocumentKindScope scope;
    EXPECT_EQ(GetDocumentKindOfFile(u"/d/top.vhd"_qs), u"VHDL"_qs) << "a new scope asks afresh";
    EXPECT_EQ(GetDocumentKindOfFile(u"/d/board.dsn"_qs), u"Specctra_DSN"_qs);
    EXPECT_EQ(GetDocumentKindOfFile(u"/d/other.dsn"_qs), u"Specctra_DSN"_qs) << "the router found stays";
}

// Within a scope each path keeps its own answer, whichever path was asked just before,
// also between paths of one length.
TEST(DocumentKinds, EachPathKeepsItsAnswerWhateverWasAskedBefore) {
    testing_support::TModelTestEnvironment env;
    env.Client->DocumentKinds = {{u"VHD"_qs, u"VHDL"_qs}, {u"CPP"_qs, u"TEXT"_qs}};
    TDocumentKindScope scope;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(GetObjectIdOfFile(u"/d/top.vhd"_qs), eIdDocumentVHDL);
        EXPECT_EQ(GetObjectIdOfFile(u"/d/top.cpp"_qs), eIdDocumentGeneric);
        EXPECT_EQ(GetDocumentKindOfFile(u"/d/top.vhd"_qs), u"VHDL"_qs);
        EXPECT_EQ(GetDocumentKindOfFile(u"/d/top.vhd"_qs), u"VHDL"_qs);
        EXPECT_EQ(GetDocumentKindOfFile(u"/d/top.cpp"_qs), u"TEXT"_qs);
        QString kind;
        EXPECT_EQ(GetObjectIdOfFile(u"/d/top.vhd"_qs, kind), eIdDocumentVHDL);
        EXPECT_EQ(kind, u"VHDL"_qs);
        EXPECT_EQ(GetObjectIdOfFile(u"/d/new.cpp"_qs, kind), eIdDocumentGeneric) << "asked first with its kind";
        EXPECT_EQ(kind, u"TEXT"_qs);
    }
}

// The host's own kind of a path is remembered in a scope as the full kind is, and the
// router's answer does not leak into it.
TEST(DocumentKinds, HostKindsAreRememberedOnlyForTheScopesLife) {
    testing_support::TModelTestEnvironment env;
    env.Client->DocumentKinds = {{u"DSN"_qs, u"TEXT"_qs}};
    InterfacePtr<TRouter> router(new TRouter);
    env.Client->ServeWhenStarted(u"Tracegate"_qs, router.Get());
    {
        TDocumentKindScope scope;
        EXPECT_EQ(GetDocumentKindOfFile(u"/d/board.dsn"_qs), u"Specctra_DSN"_qs);
        EXPECT_EQ(GetClientDocumentKindOfFile(u"/d/board.dsn"_qs), u"TEXT"_qs) << "the host's own answer";
        env.Client->DocumentKinds[u"DSN"_qs] = u"PCB"_qs;
        EXPECT_EQ(GetClientDocumentKindOfFile(u"/d/board.dsn"_qs), u"TEXT"_qs) << "asked once in a scope";
    }
    EXPECT_EQ(GetClientDocumentKindOfFile(u"/d/board.dsn"_qs), u"PCB"_qs) << "outside a scope the host answers";
}

// Kind texts are known whatever their case; the first row of a kind decides.
TEST(DocumentKinds, KindTextsNameTheirObjectKindsIgnoringCase) {
    const std::pair<const char*, int32_t> rows[] = {
        {"FPGAPROJECT", eIdProjectFPGA}, {"fpgaProject", eIdProjectFPGA}, {"ProjectGroup", eIdWorkspace},
        {"PROJECTGROUP", eIdWorkspace},  {"wavesim", eIdDocumentWave},    {"c", eIdDocumentC},
        {"", eIdDocumentGeneric},        {"VHDL ", eIdDocumentGeneric},   {"NOSUCHKIND", eIdDocumentGeneric},
        {"VendorConstraint", eIdDocumentVendorConstraints}, {"VENDORCONSTRAINTS", eIdDocumentGeneric},
    };
    for (const auto& [kind, id] : rows)
        EXPECT_EQ(DocumentKindToObjectId(QLatin1String(kind)), id) << kind;
    // A letter beyond ASCII folds as the names' comparison folds it.
    EXPECT_EQ(DocumentKindToObjectId(u"\u017Fch"_qs), eIdDocumentSCH);
    EXPECT_EQ(DocumentKindToObjectId(u"SCH\u00E9"_qs), eIdDocumentGeneric);
}

} // namespace document_kind_scope
