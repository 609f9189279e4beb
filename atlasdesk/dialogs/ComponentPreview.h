// The component preview of the project wizards' processor pages: the schematic server's
// component painter hosted in a panel, showing a component's symbol from a library of the
// library manager. A library that is not installed is installed for the moment and
// uninstalled again. Without the library manager or the painter nothing is shown.
#pragma once

#include <QStringList>
#include <QWidget>

#include "platform/Interfaces.h"

class IComponentPainterView;
class TExternalFormComponent;

namespace atlasdesk {

class TComponentPreview : public QWidget {
public:
    explicit TComponentPreview(QWidget* Parent = nullptr);
    ~TComponentPreview() override;

    // Shows the component's symbol and answers whether it is shown; the painter is hidden
    // when the library holds no such component.
    bool Preview(const QString& LibraryPath, const QString& ComponentName);
    // The component names of the library, in its order (empty without the library manager).
    static QStringList ComponentNames(const QString& LibraryPath);
    bool PainterShown() const;

private:
    void CreatePainter();
    TExternalFormComponent* FHolder = nullptr;
    InterfacePtr<IComponentPainterView> FPainter;
    bool FPainterTried = false;
};

// The wizards' libraries: the library folder's "Fpga/FPGA Processors.IntLib" and
// "Fpga/FPGA Peripherals.IntLib".
QString ProcessorLibraryPath();
QString PeripheralLibraryPath();

} // namespace atlasdesk
