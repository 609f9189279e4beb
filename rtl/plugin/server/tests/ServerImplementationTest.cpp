#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace {

QStringList gCalls;

TCommandProc Proc(const QString& name) {
    return [name](const InterfacePtr<IServerDocumentView>&, TProcessCall&) { gCalls << name; };
}

class TPlainModule : public TServerModule {
public:
    explicit TPlainModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("Plain")) {}
    InterfacePtr<IServerDocument> Next;

protected:
    void RegisterCommands() override {
        CommandLauncher()->RegisterCommand(QStringLiteral("Run"), Proc("Run"));
    }
    void RegisterOptionsPages() override {
        for (const char* page : {"Paths", "PATHS", "Colours"})
            RegisterOptionsPage(QString::fromLatin1(page), [page] {
                gCalls << QString::fromLatin1(page);
                return InterfacePtr<IOptionsPage>();
            });
    }
    InterfacePtr<IServerDocument> DoCreateDocument(const QString&, const QString&) override { return Next; }
};

class TView : public TInterfacedObject<IServerViewImpl> {
public:
    // IExternalForm and IServerView: nothing is asked of them here.
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>&) override {}
    void ParentWindowCreated() override {}
    void ParentWindowDestroyed() override {}
    void GetBounds(int32_t&, int32_t&, int32_t&, int32_t&) override {}
    QString GetCaption() override { return QString(); }
    HWND GetHandle() override { return 0; }
    void Hide() override {}
    void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
    void SetFocus() override {}
    void Show() override {}
    void FocusFirstTabStop() override {}
    LongBool GetIsPanel() override { return 0; }
    QString GetViewName() override { return QStringLiteral("V"); }
    QString GetViewState() override { return QString(); }
    void SetViewState(const QString&) override {}
    void ReceiveNotification(const InterfacePtr<INotification>&) override {}
    QString GetFavoritesViewState(LongBool) override { return QString(); }
    void SetFavoritesViewState(const QString&) override {}
};

} // namespace

TEST(CommandLauncher, NamesAreCaseInsensitiveSortedAndTheFirstRegistrationWins) {
    gCalls.clear();
    TCommandLauncher launcher;
    launcher.RegisterCommand(QStringLiteral("Compile"), Proc("first"));
    launcher.RegisterCommand(QStringLiteral("COMPILE"), Proc("second"));
    launcher.RegisterCommand(QStringLiteral("Build"), Proc("build"));
    EXPECT_EQ(launcher.CommandNames(), QStringList({"Build", "Compile"}));
    char name[] = "compile";
    char parameters[] = "";
    launcher.LaunchCommand(name, parameters, 1, nullptr);
    EXPECT_EQ(gCalls, QStringList({"first"}));
}

TEST(CommandLauncher, MissingProceduresGiveSuccessAndTheDefaults) {
    gCalls.clear();
    TCommandLauncher launcher;
    launcher.RegisterCommand(QStringLiteral("StateOnly"), nullptr,
                             [](const InterfacePtr<IServerDocumentView>&, const TParameterList&, LongBool&,
                                LongBool& Checked, LongBool&, char*, char*) { Checked = -1; });
    launcher.RegisterCommand(QStringLiteral("ProcOnly"), Proc("ProcOnly"));
    launcher.RegisterCommand(QStringLiteral("Silent"), nullptr,
                             [](const InterfacePtr<IServerDocumentView>&, const TParameterList&, LongBool&,
                                LongBool&, LongBool&, char*, char*) {});
    ICommandLauncher& intf = launcher;
    for (const char* command : {"StateOnly", "Unknown"}) {
        QByteArray c(command);
        EXPECT_EQ(intf.Raw_LaunchCommand(c.data(), nullptr, 0, nullptr), S_OK) << command;
    }
    EXPECT_TRUE(gCalls.isEmpty());

    const struct {
        const char* command;
        LongBool checked;
    } cases[] = {{"ProcOnly", 0}, {"Silent", 0}, {"Unknown", 0}, {"StateOnly", -1}};
    for (const auto& c : cases) {
        LongBool enabled = 0, checked = 7, visible = 0;
        char caption[8] = "old", image[8] = "old";
        QByteArray command(c.command);
        intf.GetCommandState(command.data(), nullptr, nullptr, enabled, checked, visible, caption, image);
        EXPECT_EQ(enabled, -1) << c.command;
        EXPECT_EQ(checked, c.checked) << c.command;
        EXPECT_EQ(visible, -1) << c.command;
        EXPECT_STREQ(caption, "") << c.command;
        EXPECT_STREQ(image, "") << c.command;
    }
}

TEST(CommandLauncher, AFailingProcedureFailsTheLaunch) {
    TCommandLauncher launcher;
    launcher.RegisterCommand(QStringLiteral("Fail"),
                             [](const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
                                 throw Exception(QStringLiteral("no"));
                             });
    QByteArray c("fail");
    EXPECT_EQ(static_cast<ICommandLauncher&>(launcher).Raw_LaunchCommand(c.data(), nullptr, 0, nullptr),
              E_UNEXPECTED);
}

TEST(CommandLauncher, ProcessesReadTheParsedCallAndAnswerWithinTheBuffer) {
    TCommandLauncher launcher;
    launcher.RegisterCommand(QStringLiteral("Echo"),
                             [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                                 QString value;
                                 Call.Parameters().GetState_ParameterAsString(QStringLiteral("Value"), value);
                                 Call.SetState_Parameter(QStringLiteral("Reply"), value + value);
                                 if (value == QStringLiteral("fail"))
                                     throw Exception(QStringLiteral("after the answer"));
                             });
    ICommandLauncher& intf = launcher;
    QByteArray echo("echo");
    const struct {
        const char* parameters;
        int32_t capacity;
        HRESULT status;
        const char* after;
    } cases[] = {
        {"Value=ab", 32, S_OK, "Value=ab|Reply=abab"},
        {"Value=ab", 19, E_UNEXPECTED, "Value=ab"},                    // the answer needs 20 bytes
        {"Value=fail", 32, E_UNEXPECTED, "Value=fail|Reply=failfail"}, // answered, then failed
        {"Value=ab", 0, E_UNEXPECTED, "Value=ab"},                     // no capacity: no answer fits
    };
    for (const auto& c : cases) {
        QByteArray buffer(qMax<qsizetype>(c.capacity, 16), '\0');
        qstrcpy(buffer.data(), c.parameters);
        EXPECT_EQ(intf.Raw_LaunchCommand(echo.data(), buffer.data(), c.capacity, nullptr), c.status)
            << c.parameters << " in " << c.capacity;
        EXPECT_STREQ(buffer.constData(), c.after) << c.parameters << " in " << c.capacity;
    }

    // The host's road: the call it built takes the answer; nothing is parsed again.
    TProcessCall call(QStringLiteral("ECHO"), QStringLiteral("Value=x"), 32);
    IProcessCallLauncher& callLauncher = launcher;
    EXPECT_EQ(callLauncher.Raw_LaunchProcessCall(&call, nullptr), S_OK);
    EXPECT_EQ(call.Parameters().GetState_ToString(), QStringLiteral("Value=x|Reply=xx"));
    TProcessCall unknown(QStringLiteral("Nothing"), QStringLiteral("Value=x"), 32);
    EXPECT_EQ(callLauncher.Raw_LaunchProcessCall(&unknown, nullptr), S_OK);
    EXPECT_FALSE(unknown.Answered());
}

TEST(CommandLauncher, StateProceduresGetTheParsedParameters) {
    TCommandLauncher launcher;
    launcher.RegisterCommand(QStringLiteral("Toggle"), nullptr,
                             [](const InterfacePtr<IServerDocumentView>&, const TParameterList& Parameters,
                                LongBool&, LongBool& Checked, LongBool&, char*, char*) {
                                 bool on = false;
                                 Parameters.GetState_ParameterAsBoolean(QStringLiteral("On"), on);
                                 Checked = on ? -1 : 0;
                             });
    for (const char* parameters : {"On=True", "On=False|X=1", ""}) {
        LongBool enabled = 0, checked = 0, visible = 0;
        QByteArray command("toggle"), p(parameters);
        launcher.GetCommandState(command.data(), p.data(), nullptr, enabled, checked, visible, nullptr,
                                 nullptr);
        EXPECT_EQ(checked, qstrcmp(parameters, "On=True") == 0 ? -1 : 0) << parameters;
    }
}

TEST(ProcessControl, CountsNestedProcesses) {
    TProcessControl control;
    IProcessControl& intf = control;
    intf.PreProcess(nullptr, nullptr);
    intf.PreProcess(nullptr, nullptr);
    EXPECT_EQ(intf.GetProcessDepth(), 2);
    intf.PostProcess(nullptr, nullptr);
    EXPECT_EQ(intf.GetProcessDepth(), 1);
    intf.SetProcessDepth(0);
    EXPECT_EQ(intf.GetProcessDepth(), 0);
}

TEST(ServerModule, KeepsDocumentsAndViewsAndPublishesItself) {
    gCalls.clear();
    InterfacePtr<IServerModule> module = TServerModule::Make<TPlainModule>(nullptr);
    EXPECT_EQ(Server().Get(), module.Get());
    EXPECT_EQ(module->GetModuleName(), QStringLiteral("Plain"));
    QByteArray run("RUN");
    module->GetCommandLauncher()->LaunchCommand(run.data(), nullptr, 0, nullptr);
    EXPECT_EQ(gCalls, QStringList({"Run"}));

    // A factory that makes nothing leaves the list as it was.
    EXPECT_FALSE(module->CreateDocumentShowOrHide(QStringLiteral("K"), QStringLiteral("f"), false));
    EXPECT_EQ(module->GetDocumentCount(), 0);
    IServerDocument* none = nullptr;
    EXPECT_EQ(module->Raw_GetDocuments(0, &none), E_UNEXPECTED);

    InterfacePtr<IServerView> view(new TView);
    module->AddServerView(view);
    module->AddServerView(view);
    module->RemoveServerView(view);
    EXPECT_EQ(module->GetViewCount(), 1);
    // Option pages by name ignoring case; the first registration of a name stays.
    InterfacePtr<IServerOptions> options = QueryInterfacePtr<IServerOptions>(module.Get());
    gCalls.clear();
    EXPECT_FALSE(options->CreateOptionsPageByName(QStringLiteral("Any")));
    options->CreateOptionsPageByName(QStringLiteral("paths"));
    options->CreateOptionsPageByName(QStringLiteral("COLOURS"));
    EXPECT_EQ(gCalls, QStringList({"Paths", "Colours"}));
    options.Reset();
    EXPECT_FALSE(module->CreateOptionsView(QStringLiteral("Any")));
    module.Reset();
    EXPECT_FALSE(Server());
}
