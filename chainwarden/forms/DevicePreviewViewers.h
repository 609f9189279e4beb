// The chooser's previews of a device's schematic symbol, PCB footprint and 3D model. The
// views are drawn by other modules: the schematic editor's component painter and the
// integrated-library module's model editors. A viewer is made once, on a pane's first
// preview, and fills the pane's view panel; the panel's own caption shows while it hides.
#pragma once

#include <memory>

#include <QString>

class QWidget;
class TExternalFormComponent;

namespace chainwarden {

class TDeviceLibraryManager;

// The integrated-library module's own managers behind the chooser's calls; nil while the
// module is not loaded (it is never loaded for this).
TDeviceLibraryManager* LoadedLibraryModuleManager();

class TDevicePreviewViewer {
public:
    virtual ~TDevicePreviewViewer();
    // The symbol through the running "SCH" server's component painter, which is started
    // here; nil when the server offers no schematic interface.
    static std::unique_ptr<TDevicePreviewViewer> MakeSymbolViewer(QWidget* AView);
    // A model of ModelType ("PCBLIB", "PCB3DLIB") through its editor's external form; nil
    // when the library module has no such model type.
    static std::unique_ptr<TDevicePreviewViewer> MakeModelViewer(QWidget* AView, TDeviceLibraryManager& AManager,
                                                                 const QString& AModelType);
    // Shows the device of the library, or hides the viewer when the library holds none
    // (an empty device hides it too).
    virtual void Show(TDeviceLibraryManager& AManager, const QString& ADeviceName, const QString& ALibraryName) = 0;
    TExternalFormComponent* Holder() const { return FHolder; }

protected:
    explicit TDevicePreviewViewer(QWidget* AView);
    TExternalFormComponent* FHolder; // owned by the view panel
};

} // namespace chainwarden
