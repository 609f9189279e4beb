// "Variant Options": how the editors draw not fitted components and varied parameters,
// with a sample capacitor drawn as the schematic and as the PCB would draw it.
#pragma once

#include <functional>
#include <vector>

#include "atlasdesk/projects/VariantOption.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QPushButton;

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

class TVariantOptionForm : public TServerDialog {
public:
    explicit TVariantOptionForm(QWidget* Owner = nullptr);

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
    TVariantSamplePainter* Panel_SCHCompPainter;
    TVariantSamplePainter* Panel_PCBCompPainter;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    std::vector<TVariantColorBox*> ColorBoxes() const;
    // The fonts and PCB text fields kept while the dialog is edited.
    TVariantOption FKept;
    // The dialog's own option, handed to the painters.
    TVariantOption FOption;
    bool FLoading = false;
};

// The dialog loaded from Option; OK stores it back. True on OK.
bool RunVariantOptions(TVariantOption& Option);

} // namespace atlasdesk
