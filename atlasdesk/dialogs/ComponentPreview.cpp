#include "atlasdesk/dialogs/ComponentPreview.h"

#include <QVBoxLayout>

#include "atlasdesk/model/ModelSchServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/supplier/RT_ShelvaneModule.h"

namespace atlasdesk {

namespace {

InterfacePtr<IShelvaneManager> WizardLibraryManager() {
    return ShelvaneInterface<IShelvaneManager>("LibApi_GetLibraryManager");
}

bool IsInstalled(IShelvaneManager& Manager, const QString& LibraryPath) {
    for (int32_t i = 0; i < Manager.InstalledLibraryCount(); ++i)
        if (Manager.InstalledLibraryPath(i).compare(LibraryPath, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Installs the library for the scope when it is not installed yet.
class TLibraryForTheMoment {
public:
    TLibraryForTheMoment(IShelvaneManager& AManager, const QString& APath)
        : FManager(AManager)
        , FPath(APath)
        , FInstalled(!IsInstalled(AManager, APath)) {
        if (FInstalled) FManager.InstallLibrary(FPath);
    }
    ~TLibraryForTheMoment() {
        if (!FInstalled) return;
        try {
            FManager.UninstallLibrary(FPath);
        } catch (const std::exception& e) {
            qWarning("The library %s stays installed: %s", qPrintable(FPath), e.what());
        }
    }
    TLibraryForTheMoment(const TLibraryForTheMoment&) = delete;
    TLibraryForTheMoment& operator=(const TLibraryForTheMoment&) = delete;

private:
    IShelvaneManager& FManager;
    QString FPath;
    bool FInstalled;
};

} // namespace

QString ProcessorLibraryPath() {
    return SpecialFolder_VarnoxLibrary() + QStringLiteral("Fpga/FPGA Processors.IntLib");
}

QString PeripheralLibraryPath() {
    return SpecialFolder_VarnoxLibrary() + QStringLiteral("Fpga/FPGA Peripherals.IntLib");
}

TComponentPreview::TComponentPreview(QWidget* Parent)
    : QWidget(Parent) {
    setObjectName(QStringLiteral("Panel_Preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FHolder = new TExternalFormComponent(this);
    FHolder->setObjectName(QStringLiteral("Panel_Painter"));
    FHolder->hide();
    layout->addWidget(FHolder);
}

TComponentPreview::~TComponentPreview() = default;

void TComponentPreview::CreatePainter() {
    // Made once: the schematic server is started for it.
    if (FPainterTried) return;
    FPainterTried = true;
    try {
        if (const InterfacePtr<IClient> client = Client()) client->StartServer(QStringLiteral("SCH"));
        const InterfacePtr<ISch_ServerInterface> server = SchServer();
        FPainter = server ? server->CreateComponentPainter() : nullptr;
        if (InterfacePtr<IExternalForm> form; FPainter && Supports(FPainter, form))
            FHolder->SetExternalForm(form);
    } catch (const std::exception& e) {
        // A schematic server without a painter: the pages show no symbols.
        FPainter = nullptr;
        qWarning("No component painter: %s", e.what());
    }
}

bool TComponentPreview::Preview(const QString& LibraryPath, const QString& ComponentName) {
    CreatePainter();
    const InterfacePtr<IShelvaneManager> manager = WizardLibraryManager();
    if (!manager) return false;
    bool shown = false;
    try {
        const TLibraryForTheMoment library(*manager, LibraryPath);
        QString symbolLibrary, symbolName;
        shown = manager->FindComponentSymbol(eLibIdentifierKind_FullPath, LibraryPath, ComponentName,
                                             symbolLibrary, symbolName) &&
                !symbolName.isEmpty() && FPainter;
        if (shown) FPainter->SetComponent(symbolName, symbolLibrary, 0, false);
    } catch (const std::exception& e) {
        // The page stays usable; its preview shows nothing.
        shown = false;
        qWarning("No preview of %s in %s: %s", qPrintable(ComponentName), qPrintable(LibraryPath), e.what());
    }
    FHolder->setVisible(shown);
    return shown;
}

bool TComponentPreview::PainterShown() const {
    return FHolder->isVisibleTo(this);
}

QStringList TComponentPreview::ComponentNames(const QString& LibraryPath) {
    QStringList names;
    const InterfacePtr<IShelvaneManager> manager = WizardLibraryManager();
    if (!manager) return names;
    try {
        const TLibraryForTheMoment library(*manager, LibraryPath);
        const int32_t count = manager->GetComponentCount(LibraryPath);
        for (int32_t i = 0; i < count; ++i)
            names << manager->GetComponentName(LibraryPath, i);
    } catch (const std::exception& e) {
        qWarning("No components of %s: %s", qPrintable(LibraryPath), e.what());
        names.clear();
    }
    return names;
}

} // namespace atlasdesk
