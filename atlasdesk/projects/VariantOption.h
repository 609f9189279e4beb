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
    // Every field, both fonts included.
    void Assign(const TVariantOption& Source) { V = Source.V; }
    // Into the workspace preferences' fields, then the preferences saved.
    void SaveToPreferences() const;
    // The schematic editor's font ids of the two fonts (its font manager), 0 without the
    // editor; the reverse fills a font from an id (the rotation dropped, the colour kept).
    int32_t GetSCHTextFontID() const;
    int32_t GetSCHParamFontID() const;
    void SetSCHTextFontFromID(int32_t FontID);
    void SetSCHParamFontFromID(int32_t FontID);
};

// The library-to-SVN wizard's settings ("LibToSVN_..." keys).
struct TLibToSVNOption {
    bool SourceIsDatabaseLibraries = false; // not stored
    QString SVNMethod = QStringLiteral("http");
    QString SVNLocation;
    QString SVNServer;
    bool SVNPortDefault = true;
    QString SVNPortNumber;
    QString SVNBaseRepository;
    QString SVNSCHFolder;
    QString SVNPCBFolder;
    uint8_t OverwriteFile = 0;
    bool RemoveParameter = true;
    bool RemoveModel = true;
    QString OutputFilePath;
};

// The integrated library maker's output folder ("IntLibMaker_OutputDirPath").
struct TIntLibMakerOption {
    QString OutputDirPath;
};

class TWorkspacePreferences;
// Between the records and the workspace preferences' fields (which the preferences load
// and save with their other keys).
void LoadLibToSVNOption(const TWorkspacePreferences& Preferences, TLibToSVNOption& Option);
void StoreLibToSVNOption(const TLibToSVNOption& Option, TWorkspacePreferences& Preferences);
void LoadIntLibMakerOption(const TWorkspacePreferences& Preferences, TIntLibMakerOption& Option);
void StoreIntLibMakerOption(const TIntLibMakerOption& Option, TWorkspacePreferences& Preferences);

// The preferences' variant options, read again from the store on each call.
TVariantOption& VariantOption();

} // namespace atlasdesk
