#include "chainwarden/forms/DevicePreviewViewers.h"

#include <QVBoxLayout>

#include "chainwarden/forms/Form_KorvoDevices.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/supplier/RT_ShelvaneModule.h"

namespace chainwarden {

namespace {

class TSymbolViewer : public TDevicePreviewViewer {
public:
    TSymbolViewer(QWidget* AView, InterfacePtr<IComponentPainterView> APainter)
        : TDevicePreviewViewer(AView)
        , FPainter(std::move(APainter)) {
        if (InterfacePtr<IExternalForm> form; Supports(FPainter, form)) FHolder->SetExternalForm(form);
    }
    void Show(TDeviceLibraryManager& AManager, const QString& ADeviceName, const QString& ALibraryName) override {
        const QString location =
            ADeviceName.isEmpty() ? QString() : AManager.GetComponentLocation(ADeviceName, ALibraryName);
        FHolder->setVisible(!location.isEmpty());
        if (!location.isEmpty()) FPainter->SetComponent(ADeviceName, location, 0, false);
    }

private:
    InterfacePtr<IComponentPainterView> FPainter;
};

class TModelViewer : public TDevicePreviewViewer {
public:
    TModelViewer(QWidget* AView, InterfacePtr<IModelEditor> AEditor, QString AModelType)
        : TDevicePreviewViewer(AView)
        , FEditor(std::move(AEditor))
        , FModelType(std::move(AModelType))
        , FForm(FEditor->GetExternalForm()) {
        if (FForm) FHolder->SetExternalForm(FForm);
    }
    void Show(TDeviceLibraryManager& AManager, const QString& ADeviceName, const QString& ALibraryName) override {
        QString model, location;
        if (!ADeviceName.isEmpty()) {
            model = AManager.ModelName(ADeviceName, ALibraryName, FModelType, 0);
            if (!model.isEmpty())
                location = AManager.GetComponentDatafileLocation(0, model, FModelType, ADeviceName, ALibraryName);
        }
        const bool shown = !model.isEmpty() && !location.isEmpty();
        if (shown) FEditor->DrawModel(FForm, model, location);
        FHolder->setVisible(shown);
    }

private:
    InterfacePtr<IModelEditor> FEditor;
    QString FModelType;
    InterfacePtr<IExternalForm> FForm;
};

// Asks the module for its managers on every call, so that nothing of it is kept past its
// unloading.
class TLibraryModuleManager : public TDeviceLibraryManager {
public:
    void InstallLibrary(const QString& Path) override {
        if (const auto manager = Libraries()) manager->InstallLibrary(Path);
    }
    void UninstallLibrary(const QString& Path) override {
        if (const auto manager = Libraries()) manager->UninstallLibrary(Path);
    }
    int32_t InstalledLibraryCount() override {
        const auto manager = Libraries();
        return manager ? manager->InstalledLibraryCount() : 0;
    }
    QString InstalledLibraryPath(int32_t Index) override {
        const auto manager = Libraries();
        return manager ? manager->InstalledLibraryPath(Index) : QString();
    }
    QString GetComponentLocation(const QString& Component, const QString& Library) override {
        const auto manager = Libraries();
        QString foundIn;
        return manager ? manager->GetComponentLocation(Library, Component, foundIn) : QString();
    }
    InterfacePtr<IModelEditor> ModelEditor(const QString& ModelType) override {
        const auto types = ShelvaneInterface<IModelTypeManager>("LibApi_GetModelTypeManager");
        const InterfacePtr<IModelType> type = types ? types->ModelTypeFromName(ModelType) : nullptr;
        return type ? type->Editor() : nullptr;
    }
    QString ModelName(const QString& Component, const QString& Library, const QString& ModelType,
                      int32_t Index) override {
        const auto manager = Libraries();
        return manager ? manager->ModelName(Component, Library, ModelType, Index) : QString();
    }
    QString GetComponentDatafileLocation(int32_t Index, const QString& ModelName, const QString& ModelType,
                                         const QString& Component, const QString& Library) override {
        const auto manager = Libraries();
        return manager ? manager->GetComponentDatafileLocation(Index, ModelName, ModelType, Component, Library)
                       : QString();
    }
    static InterfacePtr<IShelvaneManager> Libraries() {
        return ShelvaneInterface<IShelvaneManager>("LibApi_GetLibraryManager");
    }
};

} // namespace

TDeviceLibraryManager* LoadedLibraryModuleManager() {
    static TLibraryModuleManager manager;
    return TLibraryModuleManager::Libraries() ? &manager : nullptr;
}

TDevicePreviewViewer::TDevicePreviewViewer(QWidget* AView)
    : FHolder(new TExternalFormComponent(AView)) {
    FHolder->setObjectName(AView->objectName() + QStringLiteral("_Holder"));
    auto* layout = new QVBoxLayout(AView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FHolder);
}

TDevicePreviewViewer::~TDevicePreviewViewer() = default;

std::unique_ptr<TDevicePreviewViewer> TDevicePreviewViewer::MakeSymbolViewer(QWidget* AView) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    client->StartServer(QStringLiteral("SCH"));
    InterfacePtr<ISch_ServerInterface> server;
    if (!Supports(client->GetServerModuleByName(QStringLiteral("SCH")), server)) return nullptr;
    InterfacePtr<IComponentPainterView> painter = server->CreateComponentPainter();
    if (!painter) return nullptr;
    return std::make_unique<TSymbolViewer>(AView, std::move(painter));
}

std::unique_ptr<TDevicePreviewViewer> TDevicePreviewViewer::MakeModelViewer(QWidget* AView,
                                                                           TDeviceLibraryManager& AManager,
                                                                           const QString& AModelType) {
    InterfacePtr<IModelEditor> editor = AManager.ModelEditor(AModelType);
    if (!editor) return nullptr;
    return std::make_unique<TModelViewer>(AView, std::move(editor), AModelType);
}

} // namespace chainwarden
