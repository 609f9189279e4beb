// Opening a report in its editor through the module's client.
#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/TestSupport.h"

namespace {

struct TCalls {
    QStringList Lines;
};

class TLauncher : public TInterfacedObject<ICommandLauncherStub> {
public:
    explicit TLauncher(TCalls& ACalls)
        : FCalls(ACalls) {}
    void LaunchCommand(char* ACommandName, char*, int32_t,
                       const InterfacePtr<IServerDocumentView>&) override {
        FCalls.Lines << u"launch "_qs + QString::fromUtf8(ACommandName);
    }

private:
    TCalls& FCalls;
};

class TModule : public TInterfacedObject<IServerModuleStub> {
public:
    TModule(TCalls& ACalls, const QString& AName)
        : FCalls(ACalls)
        , FName(AName) {}
    QString GetModuleName() override { return FName; }
    InterfacePtr<ICommandLauncher> GetCommandLauncher() override {
        return InterfacePtr<ICommandLauncher>(new TLauncher(FCalls));
    }

private:
    TCalls& FCalls;
    QString FName;
};

class TDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    TDocument(TCalls& ACalls, const InterfacePtr<IServerModule>& AModule)
        : FCalls(ACalls)
        , FModule(AModule) {}
    LongBool DoFileLoad() override {
        FCalls.Lines << u"reload"_qs;
        return -1;
    }
    InterfacePtr<IServerModule> GetServerModule() override { return FModule; }
    InterfacePtr<IServerDocumentView> GetView(int32_t) override { return nullptr; }

private:
    TCalls& FCalls;
    InterfacePtr<IServerModule> FModule;
};

class TEditorClient : public TInterfacedObject<IClientStub> {
public:
    explicit TEditorClient(TCalls& ACalls)
        : FCalls(ACalls) {}
    InterfacePtr<IServerDocument> OpenDocumentOf;
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return OpenDocumentOf; }
    void ShowDocument(const InterfacePtr<IServerDocument>&) override { FCalls.Lines << u"show"_qs; }
    QString GetDocumentKindFromDocumentPath(const QString&) override { return u"TEXT"_qs; }
    InterfacePtr<IServerDocument> OpenDocument(const QString& AKind, const QString&) override {
        FCalls.Lines << u"open "_qs + AKind;
        return InterfacePtr<IServerDocument>(new TDocument(FCalls, nullptr));
    }

private:
    TCalls& FCalls;
};

} // namespace

TEST(ReportEditor, AnOpenReportIsReloadedAndShownElseOpened) {
    const QString file =
        testing_support::WriteFile(testing_support::MakeTempDir() + u"/report one.txt"_qs, "r");
    TCalls calls;
    InterfacePtr<TEditorClient> client(new TEditorClient(calls));
    SetClient(client.Get());

    RunReportEditorWithFile(file + u".missing"_qs, u"Text"_qs);
    EXPECT_TRUE(calls.Lines.isEmpty());

    RunReportEditorWithFile(file, u"Text"_qs);
    EXPECT_EQ(calls.Lines, QStringList({u"open TEXT"_qs, u"show"_qs}));

    calls.Lines.clear();
    client->OpenDocumentOf = InterfacePtr<IServerDocument>(
        new TDocument(calls, InterfacePtr<IServerModule>(new TModule(calls, u"textedit"_qs))));
    RunReportEditorWithFile(file, u"Text"_qs);
    EXPECT_EQ(calls.Lines,
              QStringList({u"reload"_qs, u"show"_qs, u"launch TextEdit:MoveCursorToTopOfDocument"_qs}));

    calls.Lines.clear();
    client->OpenDocumentOf = InterfacePtr<IServerDocument>(
        new TDocument(calls, InterfacePtr<IServerModule>(new TModule(calls, u"Other"_qs))));
    RunReportEditorWithFile(file, u"Text"_qs);
    EXPECT_EQ(calls.Lines, QStringList({u"reload"_qs, u"show"_qs, u"open TEXT"_qs, u"show"_qs}));
    SetClient(nullptr);
}
