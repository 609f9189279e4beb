// How the schematic editor converts the junctions of old schematics: locked junctions stay,
// auto-junctions are locked, locked only at crossings, or crossings converted with a miter.
#pragma once

#include <QFrame>

#include "platform/Interfaces.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class ISch_JunctionConvertSettings;

namespace atlasdesk {

class TJunctionConvertingSettingsFrame : public QFrame {
public:
    explicit TJunctionConvertingSettingsFrame(QWidget* Parent = nullptr);

    void LoadFromSettings(const InterfacePtr<ISch_JunctionConvertSettings>& Settings);
    void SaveToSettings(const InterfacePtr<ISch_JunctionConvertSettings>& Settings) const;
    void SetFrameEnabled(bool Value);
    bool FrameEnabled() const { return FEnabled; }
    // The checked conversion (0, 1, 2), -1 when none is.
    int Conversion() const;
    // Whether the miter field holds a number.
    bool MiterIsNumber() const;

    QRadioButton* Radio_LockAll;
    QRadioButton* Radio_LockXOnly;
    QRadioButton* Radio_ConvertX;
    QLabel* Image_Conversion;
    QLineEdit* Edit_MiterSize;

private:
    void UpdateControls();
    bool FEnabled = true;
};

} // namespace atlasdesk
