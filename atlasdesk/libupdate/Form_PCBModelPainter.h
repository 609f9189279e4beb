// The "PCB Model" window: the footprint of a model implementation, drawn by the footprint
// model type's own editor into the preview form the library module hands out.
#pragma once

#include <functional>

#include <QDialog>

#include "platform/Interfaces.h"

class IExternalForm;
class IModelEditor;
class TExternalFormComponent;
class TXPButton;

namespace atlasdesk {

class TComponentImplementation;

class TPCBModelPainterForm : public QDialog {
public:
    explicit TPCBModelPainterForm(QWidget* Parent = nullptr);
    ~TPCBModelPainterForm() override;

    // The named model of that library in the preview form; an empty path shows nothing.
    // Nothing happens without the editor or its preview form.
    void DrawModel(const QString& ModelName, const QString& LibraryPath);
    // The preview form shown, nil when none.
    InterfacePtr<IExternalForm> ShownForm() const;

    QWidget* Panel_ModelCanvas;
    TXPButton* Button_Close;

private:
    TExternalFormComponent* FHolder;
    InterfacePtr<IModelEditor> FEditor;
    InterfacePtr<IExternalForm> FPreviewForm;
};

// Runs the window modally; tests replace it to look at the window.
extern std::function<int(TPCBModelPainterForm& Form)> PCBModelPainterRunner;

// The implementation's footprint in the window, found through its first datafile; no
// window for an implementation without a model name.
void ShowPCBModel(const TComponentImplementation& Implementation);

} // namespace atlasdesk
