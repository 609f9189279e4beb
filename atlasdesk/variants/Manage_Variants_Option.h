// "Variant Options": how the editors draw not fitted components and varied parameters,
// with a sample capacitor drawn by the schematic and the PCB editors' own painters (by a
// sample painter of the dialog's while an editor is not loaded).
#pragma once

#include <functional>
#include <vector>

#include "atlasdesk/projects/VariantOption.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QPushButton;
class TExternalFormComponent;

namespace atlasdesk {

// A box filled with its colour; a click asks the host's colour dialog for another.
class TVariantColorBox : public QWidget {
public:
    TVariantColorBox(const char* Name, QWidget* Parent);
    TColor Color = 0;
    std::function<void()> OnChange;
    // "Client:RunCommonDialog" with "Dialog=Color|Color=<decimal>"; true when the answer's
    // "Result" is "True" with a "Color".
    bool RunColorDialog();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
};

// The sample parts drawn with an option: Schematic or PCB.
class TVariantSamplePainter : public QWidget {
public:
    TVariantSamplePainter(const char* Name, bool ASchematic, QWidget* Parent);
    void SetVariantOption(const TVariantOption& Option);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    bool FSchematic;
    TVariantOption FOption;
};

// Where a preview goes: the editor's own component painter when the editor is loaded,
// else the dialog's sample painter.
class TVariantPreviewPanel : public QWidget {
public:
    TVariantPreviewPanel(const char* Name, bool ASchematic, QWidget* Parent);
    // The editor's painter takes the sample's place.
    void HostPainter(const InterfacePtr<IExternalForm>& AForm);
    bool HostsEditorPainter() const { return FHostsEditor; }
    TVariantSamplePainter* Sample() const { return FSample; }
    TExternalFormComponent* Holder() const { return FHolder; }

private:
    TVariantSamplePainter* FSample;
    TExternalFormComponent* FHolder;
    bool FHostsEditor = false;
};

class TVariantOptionForm : public TServerDialog {
public:
    explicit TVariantOptionForm(QWidget* Owner = nullptr);
    ~TVariantOptionForm() override;

    void LoadFrom(const TVariantOption& Option);
    void StoreInto(TVariantOption& Option) const;
    void UpdateEnabled();
    void RefreshPreview();
    const TVariantOption& PreviewOption() const { return FOption; }

    QCheckBox* Check_SCHDrawingGfx;
    QRadioButton* Radio_SCHDrawingCross;
    QRadioButton* Radio_SCHDrawingGrayBox;
    QCheckBox* Check_SCHDrawingText;
    QLineEdit* Edit_SCHDrawingText;
    TVariantColorBox* Paint_SCHDrawingTextColor;
    QPushButton* Button_SCHDrawingTextFont;
    QCheckBox* Check_SCHDrawingParamModifyText;
    TVariantColorBox* Paint_SCHDrawingParamColor;
    QPushButton* Button_SCHDrawingParamFont;
    QLineEdit* Edit_SCHDrawingParamSuffix;
    QCheckBox* Check_PCBShowComponent;
    QCheckBox* Check_PCBDrawingDes;
    QCheckBox* Check_PCBDrawingGfx;
    QRadioButton* Radio_PCBDrawingCross;
    QRadioButton* Radio_PCBDrawingMeshBox;
    TVariantColorBox* Paint_PCBDrawingGfxColor;
    QCheckBox* Check_PCBDrawingText;
    QLineEdit* Edit_PCBDrawingText;
    TVariantColorBox* Paint_PCBDrawingTextColor;
    QPushButton* Button_PCBDrawingTextFont;
    TVariantPreviewPanel* Panel_SCHCompPainter;
    TVariantPreviewPanel* Panel_PCBCompPainter;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    std::vector<TVariantColorBox*> ColorBoxes() const;
    // The editors' painters with the sample capacitor built through their object factories;
    // an editor that is not loaded, or has no painter, leaves the sample painter in place.
    void CreateSchPainter();
    void CreatePcbPainter();
    // The fonts and PCB text fields kept while the dialog is edited.
    TVariantOption FKept;
    // The dialog's own option, handed to the painters.
    TVariantOption FOption;
    InterfacePtr<IVariantOption> FOptionInterface;
    bool FLoading = false;
    InterfacePtr<ISch_ServerInterface> FSchServer;
    InterfacePtr<IComponentPainterView> FSchPainter;
    InterfacePtr<ISch_Component> FSchSample;
    InterfacePtr<IPCB_ServerInterface> FPcbServer;
    InterfacePtr<IPCB_ComponentPainterView> FPcbPainter;
    InterfacePtr<IPCB_Component> FPcbSample;
};

// The dialog loaded from Option; OK stores it back. True on OK.
bool RunVariantOptions(TVariantOption& Option);

} // namespace atlasdesk
