#include <gtest/gtest.h>

#include <cstring>

#include <QDir>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"

namespace {

class TFakeView : public TInterfacedObject<IServerDocumentViewStub> {};

// A client whose launcher records each process and may write an answer back.
class TFakeClient : public TInterfacedObject<IClientStub, IProcessLauncherStub> {
public:
    struct TCall {
        QByteArray Process;
        QByteArray Parameters;
        int32_t Capacity;
        IServerDocumentView* Context;
    };
    std::vector<TCall> Calls;
    QByteArray Answer; // written into the buffer when set (may overrun on purpose)
    InterfacePtr<IServerDocumentView> CurrentView;
    int32_t MainWindow = 0;

    void SendMessage(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                     const InterfacePtr<IServerDocumentView>& AContext) override {
        Calls.push_back({AProcess, AParameters, MaxParameterSize, AContext.Get()});
        if (!Answer.isNull()) std::memcpy(AParameters, Answer.constData(), size_t(Answer.size()));
    }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return CurrentView; }
    int32_t GetMainWindowHandle() override { return MainWindow; }
};

// A client without a process launcher.
class TClientWithoutLauncher : public TInterfacedObject<IClientStub> {};

// Makes the client the module's client for one test.
class ClientScope {
public:
    explicit ClientScope(IClient* client) { SetClient(client); }
    ~ClientScope() { SetClient(nullptr); }
};

InterfacePtr<IClient> AsClient(TFakeClient* fake) {
    return InterfacePtr<IClient>(static_cast<IClientStub*>(fake));
}

} // namespace

TEST(ProcessLauncher, WithoutAClientNothingHappens) {
    SetClient(nullptr);
    char buffer[8] = "A=1";
    EXPECT_NO_THROW(SendProcessMessage("Client:Test", buffer, sizeof buffer, nullptr));
    EXPECT_NO_THROW(SendProcessMessageToCurrentView("Client:Test", "A=1"));
    EXPECT_EQ(GetClientMainWindowHandle(), 0u);
}

TEST(ProcessLauncher, SendsThroughTheClientsLauncherAndTakesTheAnswer) {
    InterfacePtr<TFakeClient> fake(new TFakeClient);
    InterfacePtr<IClient> client = AsClient(fake.Get());
    ClientScope scope(client.Get());
    InterfacePtr<IServerDocumentView> view(new TFakeView);
    fake->Answer = QByteArray("Result=OK", 10);
    fake->MainWindow = 77;

    char buffer[64] = "Dialog=Open|Path=c:\\x";
    SendProcessMessage("Client:RunCommonDialog", buffer, sizeof buffer, view);
    ASSERT_EQ(fake->Calls.size(), 1u);
    EXPECT_EQ(fake->Calls[0].Process, "Client:RunCommonDialog");
    EXPECT_EQ(fake->Calls[0].Parameters, "Dialog=Open|Path=c:\\x");
    EXPECT_EQ(fake->Calls[0].Capacity, 64);
    EXPECT_EQ(fake->Calls[0].Context, view.Get());
    EXPECT_STREQ(buffer, "Result=OK");
    EXPECT_EQ(GetClientMainWindowHandle(), 77u);
}

TEST(ProcessLauncher, RefusesBuffersThatAreNotTerminatedAndTerminatesOverrunAnswers) {
    InterfacePtr<TFakeClient> fake(new TFakeClient);
    InterfacePtr<IClient> client = AsClient(fake.Get());
    ClientScope scope(client.Get());

    char unterminated[4] = {'A', '=', '1', '2'};
    EXPECT_THROW(SendProcessMessage("X:Y", unterminated, sizeof unterminated, nullptr), EProcessMessageError);
    EXPECT_THROW(SendProcessMessage("X:Y", nullptr, 10, nullptr), EProcessMessageError);
    EXPECT_THROW(SendProcessMessage("X:Y", unterminated, -1, nullptr), EProcessMessageError);
    EXPECT_TRUE(fake->Calls.empty()) << "nothing reached the launcher";

    char text[] = "A=1";
    SendProcessMessage("X:Y", text, 0, nullptr); // capacity 0: parameters only, no answer
    ASSERT_EQ(fake->Calls.size(), 1u);
    EXPECT_EQ(fake->Calls[0].Capacity, 0);

    char buffer[6] = "A=1";
    fake->Answer = "ABCDEF"; // six bytes, no terminator
    SendProcessMessage("X:Y", buffer, sizeof buffer, nullptr);
    EXPECT_STREQ(buffer, "ABCDE");
}

TEST(ProcessLauncher, AClientWithoutLauncherRaises) {
    InterfacePtr<IClient> client(new TClientWithoutLauncher);
    ClientScope scope(client.Get());
    char buffer[4] = "";
    EXPECT_THROW(SendProcessMessage("X:Y", buffer, sizeof buffer, nullptr), ESafecallException);
}

TEST(ProcessLauncher, CurrentViewGetsAPrivateCopyOfTheParameters) {
    InterfacePtr<TFakeClient> fake(new TFakeClient);
    InterfacePtr<IClient> client = AsClient(fake.Get());
    ClientScope scope(client.Get());
    fake->CurrentView = InterfacePtr<IServerDocumentView>(new TFakeView);

    const QString cases[] = {QString(1023, u'a'), QString(1024, u'b'), QString(),
                             QStringLiteral("Name=\u00e9t\u00e9")};
    for (const QString& parameters : cases) {
        fake->Calls.clear();
        fake->Answer = QByteArray(int(parameters.toUtf8().size()), 'Z');
        const QString before = parameters;
        SendProcessMessageToCurrentView("Gatecraft:DeviceAction", parameters);
        ASSERT_EQ(fake->Calls.size(), 1u);
        EXPECT_EQ(fake->Calls[0].Parameters, parameters.toUtf8());
        EXPECT_EQ(fake->Calls[0].Capacity, parameters.toUtf8().size() + 1) << "length plus one";
        EXPECT_EQ(fake->Calls[0].Context, fake->CurrentView.Get());
        EXPECT_EQ(parameters, before) << "the caller's text is never changed";
    }
}

TEST(ProcessLauncher, ApplicationDataFolderIsTheProductsDataFolderAndExists) {
    const QString folder = ApplicationDataFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder, SpecialFolder_VarnoxApplicationData());
    EXPECT_TRUE(QDir(folder).exists());
}

TEST(ProcessLauncher, AParameterListIsWrittenOnceAndTakesTheAnswer) {
    InterfacePtr<TFakeClient> fake(new TFakeClient);
    InterfacePtr<IClient> client = AsClient(fake.Get());
    ClientScope scope(client.Get());

    TParameterList parameters;
    parameters.SetState_AddParameter(QStringLiteral("Value"), QStringLiteral("7"));
    fake->Answer = QByteArray("Value=7|Reply=B:7", 18);
    SendProcessMessage(QStringLiteral("B:Echo"), parameters, 32, nullptr);
    ASSERT_EQ(fake->Calls.size(), 1u);
    EXPECT_EQ(fake->Calls[0].Parameters, "Value=7");
    EXPECT_EQ(fake->Calls[0].Capacity, 32);
    EXPECT_EQ(parameters.GetState_ToString(), QStringLiteral("Value=7|Reply=B:7"));

    // Parameters that leave no room for their terminator are not sent.
    EXPECT_THROW(SendProcessMessage(QStringLiteral("B:Echo"), parameters, 17, nullptr), EProcessMessageError);
    EXPECT_EQ(fake->Calls.size(), 1u);
}
