// The footprint model editor ("PCBLIB") the library tools reach through the model types:
// it draws a footprint of a KiCad footprint library into a preview form of this module, and
// edits a part's footprint model: the footprint's library opens as a document of this module
// with the footprint chosen, and the "PCB Model" dialog names the footprint and its library
// (a nickname of the library tables), showing the footprint and the folder it was found in;
// OK writes both into the implementation.
#pragma once

#include <functional>

#include <QDialog>

#include "rtl/idl/PCBServerInterfacesDefaults.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pcb_editor {

class TPcbServer;
struct TPcbObject;

// The footprint of the model name ("<library>:<name>" or the name) in the library of the
// path (a ".pretty" folder or one of its files), or nil.
TPcbObject* LibraryFootprint(TPcbServer& AServer, const QString& AModelName, const QString& ALibraryPath);

class TPcbModelForm : public QDialog {
public:
    TPcbModelForm(TPcbServer& AServer, const QString& AModelName, const QString& ALibrary);

    QLineEdit* Edit_Name;
    QLineEdit* Edit_Library;
    QLabel* Label_FoundIn;
    QLabel* Image_Preview;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

    // The folder the footprint was found in, empty when no library holds it.
    QString FoundIn() const { return FFoundIn; }

private:
    void Refresh();
    TPcbServer& FServer;
    QString FFoundIn;
};

// Shows the form modally (tests answer it instead).
extern std::function<int(TPcbModelForm& Form)> PcbModelFormRunner;

// It also marks the pads of the footprints it draws: highlighted, shown only, selected; and
// tells a listener the pads a user picks.
class TPcbModelEditor : public TInterfacedObject<IHighlightedModelEditorDefault> {
public:
    explicit TPcbModelEditor(TPcbServer& AServer);
    ~TPcbModelEditor() override;

    void EditModel(const InterfacePtr<ISch_Implementation>& AImplementation,
                   const InterfacePtr<ISch_Component>& AComponent, bool ANewModel, bool& AAccepted) override;
    bool PrepareModel(const QString& AModelName, const QString& ALibraryPath) override;
    InterfacePtr<IExternalForm> GetExternalForm() override;
    // The view must be a form this module handed out; a footprint not found shows nothing.
    void DrawModel(const InterfacePtr<IExternalForm>& AView, const QString& AModelName,
                   const QString& ALibraryPath) override;
    void HighlightComponentPins(const InterfacePtr<IExternalForm>& AView, const QString& APinList,
                                TColor AHighlightColor, TColor AOtherColor) override;
    void ShowSpecifiedPinsOnly(const InterfacePtr<IExternalForm>& AView, const QString& APinList) override;
    void ShowPinsAsSelected(const InterfacePtr<IExternalForm>& AView, const QString& APinList) override;
    void DrawModel_PinsSelected(const InterfacePtr<IExternalForm>& AView, const QString& AModelName,
                                const QString& ALibraryPath, const QString& APinList) override;
    void RegisterListener(const InterfacePtr<IExternalForm>& AView,
                          const InterfacePtr<IModelEditorSelectionListener>& AListener) override;
    void StartingLibraryCompile() override {}
    void FinishedLibraryCompile() override {}
    void SetDefaultModelState() override {}

private:
    InterfacePtr<TPcbServer> FServer;
};

// The folder of the footprint library of the nickname (or path) holding the name, as the
// library module finds it; empty when none does or the module is not running.
QString FootprintLibraryOf(const QString& ALibrary, const QString& AModelName);

// The open library views of the folder choose the footprint of the name.
void ChooseLibraryFootprint(const QString& AFolder, const QString& AName);

} // namespace pcb_editor
