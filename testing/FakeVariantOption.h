// A variant drawing style of the test's choosing, as the workspace hands it to the editors'
// painters: every getter answers its field, which starts at the workspace's default.
#pragma once

#include "rtl/idl/WorkspaceInterfacesStubs.h"

namespace testing_support {

// Answers a painter's style questions straight from public fields, so a test makes the object,
// changes the fields it cares about and hands it over as the variant option interface. Nothing is
// cached or computed: a field changed between two paints shows in the next getter call. The
// getters don't consult one another either, so a switch such as SCHUseText does not blank the
// values it governs, and weighing them together is left to the caller. Each field bears its
// getter's name without the DM_ prefix, which also keeps the two members from clashing.
class TFakeVariantOption : public TInterfacedObject<IVariantOptionStub> {
public:
    bool DM_SCHUseGraphics() override { return SCHUseGraphics; }
    TVariantGraphics DM_SCHGraphics() override { return SCHGraphics; }
    bool DM_SCHUseText() override { return SCHUseText; }
    // Answered even while SCHUseText is false: with SCHText set to "DNP" and the switch left at
    // its default, this still returns "DNP".
    QString DM_SCHText() override { return SCHText; }
    QString DM_SCHTextFontName() override { return SCHTextFontName; }
    int32_t DM_SCHTextSize() override { return SCHTextSize; }
    bool DM_SCHTextItalic() override { return SCHTextItalic; }
    bool DM_SCHTextBold() override { return SCHTextBold; }
    bool DM_SCHTextUnderline() override { return SCHTextUnderline; }
    bool DM_SCHTextStrikeOut() override { return SCHTextStrikeOut; }
    TColor DM_SCHTextColor() override { return SCHTextColor; }
    bool DM_PCBShowComponent() override { return PCBShowComponent; }
    bool DM_PCBStrikeThroughDesignator() override { return PCBStrikeThroughDesignator; }
    bool DM_PCBUseGraphics() override { return PCBUseGraphics; }
    TVariantGraphics DM_PCBGraphics() override { return PCBGraphics; }
    TColor DM_PCBGraphicsColor() override { return PCBGraphicsColor; }
    bool DM_PCBUseText() override { return PCBUseText; }
    QString DM_PCBText() override { return PCBText; }
    TColor DM_PCBTextColor() override { return PCBTextColor; }
    int32_t DM_PCBTextHeight() override { return PCBTextHeight; }
    // Picks between two sets of font fields that are both answered whatever it says; a test that
    // sets only PCBTextTTFontName still reports false here.
    bool DM_PCBTextUseTTFont() override { return PCBTextUseTTFont; }
    QString DM_PCBTextStrokeFontName() override { return PCBTextStrokeFontName; }
    int32_t DM_PCBTextStrokeWidth() override { return PCBTextStrokeWidth; }
    QString DM_PCBTextTTFontName() override { return PCBTextTTFontName; }
    bool DM_PCBTextTTBold() override { return PCBTextTTBold; }
    bool DM_PCBTextTTItalic() override { return PCBTextTTItalic; }
    bool DM_PCBTextTTInverted() override { return PCBTextTTInverted; }
    int32_t DM_PCBTextTTInvertedBorder() override { return PCBTextTTInvertedBorder; }
    bool DM_SCHParamModifyText() override { return SCHParamModifyText; }
    QString DM_SCHParamSuffix() override { return SCHParamSuffix; }
    QString DM_SCHParamFontName() override { return SCHParamFontName; }
    int32_t DM_SCHParamSize() override { return SCHParamSize; }
    bool DM_SCHParamItalic() override { return SCHParamItalic; }
    bool DM_SCHParamBold() override { return SCHParamBold; }
    bool DM_SCHParamUnderline() override { return SCHParamUnderline; }
    bool DM_SCHParamStrikeOut() override { return SCHParamStrikeOut; }
    TColor DM_SCHParamColor() override { return SCHParamColor; }

    // The schematic and PCB sides have separate switches and graphics, so changing one side leaves
    // the other at its defaults.
    bool SCHUseGraphics = true;
    TVariantGraphics SCHGraphics = eVariantGraphics_Cross;
    bool SCHUseText = false;
    // Starts as a null string, so turning on SCHUseText alone gives a style that asks for text but
    // has none.
    QString SCHText = QString();
    QString SCHTextFontName = QStringLiteral("Times New Roman");
    int32_t SCHTextSize = 10;
    bool SCHTextItalic = false;
    bool SCHTextBold = false;
    bool SCHTextUnderline = false;
    bool SCHTextStrikeOut = false;
    TColor SCHTextColor = 255;
    bool PCBShowComponent = false;
    bool PCBStrikeThroughDesignator = true;
    bool PCBUseGraphics = true;
    TVariantGraphics PCBGraphics = eVariantGraphics_Cross;
    TColor PCBGraphicsColor = 65280;
    bool PCBUseText = false;
    QString PCBText = QString();
    // Equal to PCBGraphicsColor at the start but held apart: a test that wants both recoloured
    // sets both.
    TColor PCBTextColor = 65280;
    int32_t PCBTextHeight = 600000;
    bool PCBTextUseTTFont = false;
    QString PCBTextStrokeFontName = QStringLiteral("Default");
    int32_t PCBTextStrokeWidth = 100000;
    QString PCBTextTTFontName = QStringLiteral("Times New Roman");
    bool PCBTextTTBold = false;
    bool PCBTextTTItalic = false;
    bool PCBTextTTInverted = false;
    int32_t PCBTextTTInvertedBorder = 0;
    // Unlike SCHUseText and PCBUseText this starts true, with italic and bold on, so parameter
    // text is restyled unless the test turns it off.
    bool SCHParamModifyText = true;
    QString SCHParamSuffix = QString();
    QString SCHParamFontName = QStringLiteral("Times New Roman");
    int32_t SCHParamSize = 10;
    bool SCHParamItalic = true;
    bool SCHParamBold = true;
    bool SCHParamUnderline = false;
    bool SCHParamStrikeOut = false;
    TColor SCHParamColor = 0x8000;
};

} // namespace testing_support
