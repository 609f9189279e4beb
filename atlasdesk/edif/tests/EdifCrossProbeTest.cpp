// A syntax error in a netlist that the client has open asks the text editor, through the
// process launcher, to show where it is; a file that is not open asks nothing.
#include <gtest/gtest.h>

#include "atlasdesk/edif/RT_EdifManualParser.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"

using namespace atlasdesk;

namespace {

class TCrossProbeDocument : public TInterfacedObject<IServerDocumentStub> {};

// A client with one open document, whose launcher records what it is asked to run.
class TCrossProbeClient : public TInterfacedObject<IClientStub, IProcessLauncherStub> {
public:
    explicit TCrossProbeClient(QString AOpenPath)
        : FOpenPath(std::move(AOpenPath)) {}
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& AFilePath) override {
        return AFilePath == FOpenPath ? FDocument : nullptr;
    }
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        Shown += ADocument.Get() == FDocument.Get() ? 1 : 0;
    }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }
    void SendMessage(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                     const InterfacePtr<IServerDocumentView>&) override {
        Sent.push_back({QString::fromUtf8(AProcess), QString::fromUtf8(AParameters), MaxParameterSize});
    }
    struct TSent {
        QString Process;
        QString Parameters;
        int32_t Capacity;
    };
    std::vector<TSent> Sent;
    int Shown = 0;

private:
    QString FOpenPath;
    InterfacePtr<IServerDocument> FDocument{new TCrossProbeDocument};
};

class ClientForTheTest {
public:
    explicit ClientForTheTest(IClient* AClient) { SetClient(AClient); }
    ~ClientForTheTest() { SetClient(nullptr); }
};

// The second line's "(bogus" is where the read stops.
const QByteArray cBadNetlist = "(edif design\n  (bogus 1))\n";

} // namespace

TEST(EdifCrossProbe, AnOpenFileIsShownAtTheErrorAndOneThatIsNotOpenIsLeftAlone) {
    const QString longFolder = QStringLiteral("/tmp/") + QString(300, u'n');
    for (const QString& path : {QStringLiteral("/tmp/open.edf"), longFolder + QStringLiteral("/open.edf")}) {
        SCOPED_TRACE(path.left(40).toStdString());
        InterfacePtr<TCrossProbeClient> client(new TCrossProbeClient(path));
        const ClientForTheTest scope(client.Get());

        const TEdifReadResult closed = ReadEdifDesign(cBadNetlist, QStringLiteral("/tmp/other.edf"));
        ASSERT_TRUE(closed.Error);
        EXPECT_TRUE(client->Sent.empty());

        const TEdifReadResult open = ReadEdifDesign(cBadNetlist, path);
        ASSERT_TRUE(open.Error);
        EXPECT_FALSE(open.Root);
        EXPECT_EQ(open.Error->Line, 2);
        ASSERT_EQ(client->Sent.size(), 1u);
        EXPECT_EQ(client->Shown, 1);
        const auto& sent = client->Sent[0];
        EXPECT_EQ(sent.Process, QStringLiteral("TEXTEDIT:CrossProbeNotify"));
        EXPECT_EQ(sent.Parameters, EdifCrossProbeParameters(path, open.Error->Line, open.Error->Column));
        EXPECT_GT(sent.Capacity, int32_t(sent.Parameters.toUtf8().size()))
            << "the buffer holds the whole text";
    }
}
