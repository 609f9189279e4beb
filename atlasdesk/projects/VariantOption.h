// How the editors draw varied components: the schematic's marks and fonts for not-fitted
// parts and varied parameters, the PCB's marks and texts. Kept with the workspace
// preferences ("Variant_..." keys of "Workspace Preferences").
#pragma once

#include <QString>

#include "atlasdesk/model/ModelObjects.h"
#include "platform/Color.h"

namespace atlasdesk {

struct TVariantFontProperties {
    QString Name = QStringLiteral("Times New Roman");
    int32_t Size = 10;
    bool Italic = false;
    bool Bold = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = 0x0000FF; // red
};

class TVariantOption : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TVariantOption, TAbstractObject)
public:
    TVariantOption()
        : TAbstractObject(nullptr) {}

    // The options, each at its default until read.
    struct TValues {
        TValues();
        bool SCHUseGraphics = true;
        int32_t SCHGraphics = 0; // TVariantGraphics
        bool SCHUseText = false;
        QString SCHText;
        TVariantFontProperties SCHTextFont;
        bool SCHParamModifyText = true;
        QString SCHParamSuffix;
        TVariantFontProperties SCHParamFont;
        bool PCBShowComponent = false;
        bool PCBStrikeThroughDesignator = true;
        bool PCBUseGraphics = true;
        int32_t PCBGraphics = 0; // TVariantGraphics
        TColor PCBGraphicsColor = 0x00FF00;
        bool PCBUseText = false;
        QString PCBText;
        TColor PCBTextColor = 0x00FF00;
        int32_t PCBTextHeight = 600000; // 60 mil in 1/10000 mil
        bool PCBTextUseTTFont = false;
        QString PCBTextStrokeFontName = QStringLiteral("Default");
        int32_t PCBTextStrokeWidth = 100000; // 10 mil
        QString PCBTextTTFontName = QStringLiteral("Times New Roman");
        bool PCBTextTTBold = false;
        bool PCBTextTTItalic = false;
        bool PCBTextTTInverted = false;
        int32_t PCBTextTTInvertedBorder = 0;
    };
    TValues V;

    // The defaults, then each value stored over its default.
    void LoadFromPreferences();
};

// The preferences' variant options, read again from the store on each call.
TVariantOption& VariantOption();

} // namespace atlasdesk
