// The schematic server's service objects that scripts reach through SchServer: the font
// table of the editor's texts, the readers of a symbol library's component entries and the
// junction conversion settings.
#pragma once

#include <vector>

#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/SchServerInterfacesDefaults.h"

namespace sch_editor {

class TSchServer;

// The fonts of the editor's texts by id, from 1: KiCad sheets draw every text in KiCad's one
// stroke font, so the table starts with it upright (1) and turned a quarter (2); GetFontID
// adds the other sizes and styles a script asks for. An id the table does not hold is an
// error.
class TSchFontManager : public TInterfacedObject<ISch_FontManagerDefault> {
public:
    TSchFontManager();
    ~TSchFontManager() override;
    int32_t GetState_DefaultHorizontalSysFontId() override { return 1; }
    int32_t GetState_DefaultVerticalSysFontId() override { return 2; }
    int32_t GetState_FontCount() override { return int32_t(FFonts.size()); }
    int32_t GetState_Rotation(int32_t AnId) override { return Font(AnId).Rotation; }
    int32_t GetState_Size(int32_t AnId) override { return Font(AnId).Size; }
    bool GetState_Italic(int32_t AnId) override { return Font(AnId).Italic; }
    bool GetState_Bold(int32_t AnId) override { return Font(AnId).Bold; }
    bool GetState_UnderLine(int32_t AnId) override { return Font(AnId).Underline; }
    bool GetState_StrikeOut(int32_t AnId) override { return Font(AnId).StrikeOut; }
    // Texts keep their size and style in the sheet's file, not a font table.
    bool GetState_SaveFlag(int32_t AnId) override {
        Font(AnId);
        return false;
    }
    QString GetState_FontName(int32_t AnId) override { return Font(AnId).Name; }
    int32_t GetFontID(int32_t Size, int32_t Rotation, bool Underline, bool Italic, bool Bold, bool StrikeOut,
                      const QString& FontName) override;
    void GetFontSpec(int32_t FontID, int32_t& Size, int32_t& Rotation, bool& Underline, bool& Italic,
                     bool& Bold, bool& StrikeOut, QString& FontName) override;
    int32_t GetFontSize(int32_t FontID) override { return Font(FontID).Size; }
    bool IsFontVertical(int32_t FontID) override;
    // Raises: there is no font to choose, the stroke font is KiCad's only one.
    bool Import_FromUser(int32_t& FontID) override;

private:
    struct TFont {
        int32_t Size = 10, Rotation = 0;
        bool Underline = false, Italic = false, Bold = false, StrikeOut = false;
        QString Name;
        bool operator==(const TFont&) const = default;
    };
    const TFont& Font(int32_t AnId) const;
    std::vector<TFont> FFonts;
};

// The component entries of a symbol library file (".kicad_sym"), read by ReadAllComponentInfo:
// each symbol's name, its units and its description, and where it starts in the file.
class TSchLibCompInfoReader : public TInterfacedObject<ILibCompInfoReaderDefault> {
public:
    TSchLibCompInfoReader(TSchServer& AServer, const QString& AFileName);
    ~TSchLibCompInfoReader() override;
    InterfacePtr<IComponentInfo> GetState_ComponentInfo(int32_t I) override;
    QString GetState_FileName() override { return FFileName; }
    // Raises with the reason when the file is no library that can be read.
    void ReadAllComponentInfo() override;
    int32_t NumComponentInfos() override { return int32_t(FInfos.size()); }
    void* I_ObjectAddress() override { return this; }

private:
    TSchServer& FServer;
    QString FFileName;
    std::vector<InterfacePtr<IComponentInfo>> FInfos;
};

// How junctions are converted, kept for the session and in the options a caller hands over
// (section "JunctionConvertSettings").
class TSchJunctionSettings : public TInterfacedObject<ISch_JunctionConvertSettingsDefault> {
public:
    TSchJunctionSettings();
    ~TSchJunctionSettings() override;
    sch::TJunctionConversionKind GetJunctionConversion() override { return FConversion; }
    void SetJunctionConversion(sch::TJunctionConversionKind AValue) override { FConversion = AValue; }
    int32_t GetMiterSize() override { return FMiterSize; }
    void SetMiterSize(int32_t AValue) override { FMiterSize = AValue; }
    bool GetBatchMode() override { return FBatch; }
    void SetBatchMode(bool AValue) override { FBatch = AValue; }
    bool GetShowDialog() override { return FShowDialog; }
    void SetShowDialog(bool AValue) override { FShowDialog = AValue; }
    void Export_ToIniFile(const InterfacePtr<IOptionsWriter>& OptionsWriter) override;
    void Import_FromIniFile(const InterfacePtr<IOptionsReader>& OptionsReader) override;

private:
    sch::TJunctionConversionKind FConversion = sch::jckLockAllAutoJunctions;
    // Mils, as everywhere in this editor.
    int32_t FMiterSize = 50;
    bool FBatch = false, FShowDialog = false;
};

} // namespace sch_editor
