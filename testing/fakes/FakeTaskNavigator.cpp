// A server module that makes the navigation documents ("PICKATASK") for the host's tests:
// each document has one editor view "Tasks" over a label, answers INavigator by taking the
// address's last part as its name (as the real document names itself after its page) and
// records every address it is sent to. Its process "AllowClose" (Value=0 or 1) sets whether
// its documents may close; each close query is recorded. At creation it registers the
// protocol "fakenav" and the macro "%FAKEHOME%" ("fakenav://Start") with the client's
// navigation system and, as real modules do, never takes them back: the host must let go
// of them before it unloads the module. Lines go to $RACKMERE_FAKE_LOG.

#include <QLabel>

#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"
#include "testing/fakes/ModuleLog.h"

namespace fake_task_navigator {

using fake_module::Record;

bool gCanClose = true;

class TTasksView : public TServerDocumentEditorView {
public:
    TTasksView(IServerDocument* ADocument, QLabel* AForm)
        : TServerDocumentEditorView(QStringLiteral("Tasks"), ADocument, AForm) {}
    ~TTasksView() override { delete Form(); }
};

class TNavigationDocument : public TInterfacedExtends<TServerDocument, INavigatorImpl> {
public:
    using TInterfacedExtends::TInterfacedExtends;

    LongBool NavigateTo(const QString& AnAddress) override {
        Record(QStringLiteral("navigate %1").arg(AnAddress));
        const QString page = AnAddress.section(QStringLiteral("://"), -1);
        if (FLabel) FLabel->setText(page);
        SetFileName(page);
        return -1;
    }
    LongBool GetCanClose() override {
        Record(gCanClose ? QStringLiteral("may close") : QStringLiteral("may not close"));
        return gCanClose ? -1 : 0;
    }

protected:
    void CreateViews() override {
        FLabel = new QLabel(QStringLiteral("Tasks"));
        FLabel->setObjectName(QStringLiteral("TasksLabel"));
        FLabel->resize(320, 240);
        AddView(InterfacePtr<IServerDocumentView>(new TTasksView(this, FLabel)));
    }

private:
    QLabel* FLabel = nullptr;
};

class TFakeProvider : public TInterfacedObject<INavigationProviderImpl> {
public:
    ~TFakeProvider() override { Record(QStringLiteral("provider released")); }
    LongBool NavigateTo(const QString& Protocol, const QString& Target, const QString&,
                        const InterfacePtr<IExternalForm>&,
                        InterfacePtr<IExternalForm>& TargetView) override {
        Record(QStringLiteral("provider %1 %2").arg(Protocol, Target));
        TargetView.Reset();
        return -1;
    }
};

class TFakeMacro : public TInterfacedObject<ITargetMacroProviderImpl> {
public:
    ~TFakeMacro() override { Record(QStringLiteral("macro released")); }
    QString GetMacroText() override { return QStringLiteral("fakenav://Start"); }
};

class TTaskNavigatorModule : public TServerModule {
public:
    explicit TTaskNavigatorModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, fake_module::OwnName()) {
        if (const InterfacePtr<INavigationSystem> navigation =
                AClient ? AClient->GetNavigationSystem() : nullptr) {
            navigation->RegisterNavigationProvider(QStringLiteral("fakenav"),
                                                   InterfacePtr<INavigationProvider>(new TFakeProvider));
            navigation->RegisterTargetMacro(QStringLiteral("%FAKEHOME%"),
                                            InterfacePtr<ITargetMacroProvider>(new TFakeMacro));
        }
    }

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        if (Kind.compare(QStringLiteral("PICKATASK"), Qt::CaseInsensitive) != 0) return nullptr;
        Record(QStringLiteral("new document %1").arg(FileName));
        return TServerDocument::Make<TNavigationDocument>(InterfacePtr<IServerModule>(this), Kind, FileName);
    }

    void RegisterCommands() override {
        CommandLauncher()->RegisterCommand(
            QStringLiteral("AllowClose"), [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                QString value;
                Call.Parameters().GetState_ParameterAsShortString(QStringLiteral("Value"), value);
                gCanClose = value != QStringLiteral("0");
            });
    }
};

} // namespace fake_task_navigator

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<fake_task_navigator::TTaskNavigatorModule>(AClient, AServerModule);
}
