#include "atlasdesk/projects/VariantOption.h"

#include <utility>

#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Registry.h"

namespace atlasdesk {

namespace {

// "Red Cross" and "Mesh Box" (or "Gray Box", as the preferences write it) as stored, or the
// number of the kind.
int32_t GraphicsFromText(const QString& Text, int32_t Default) {
    if (Text.compare(QStringLiteral("Red Cross"), Qt::CaseInsensitive) == 0) return 0;
    if (Text.compare(QStringLiteral("Mesh Box"), Qt::CaseInsensitive) == 0) return 1;
    if (Text.compare(QStringLiteral("Gray Box"), Qt::CaseInsensitive) == 0) return 1;
    bool ok = false;
    const int32_t kind = Text.toInt(&ok);
    return ok && (kind == 0 || kind == 1) ? kind : Default;
}

class TReader {
public:
    TReader()
        : FStore(TWorkspacePreferences::StoreKey()) {}
    void Bool(const char* Key, bool& Value) const {
        Value = FStore.ReadInteger(Section(), QLatin1String(Key), Value ? 1 : 0) != 0;
    }
    void Int(const char* Key, int32_t& Value) const {
        Value = FStore.ReadInteger(Section(), QLatin1String(Key), Value);
    }
    void Color(const char* Key, TColor& Value) const {
        Value = TColor(FStore.ReadInteger(Section(), QLatin1String(Key), int32_t(Value)));
    }
    void Text(const char* Key, QString& Value) const {
        Value = FStore.ReadString(Section(), QLatin1String(Key), Value);
    }
    void Graphics(const char* Key, int32_t& Value) const {
        Value = GraphicsFromText(FStore.ReadString(Section(), QLatin1String(Key), QString()), Value);
    }
    // A font's seven keys: Prefix followed by "FontName", "Size", "Italic" and so on.
    void Font(const QString& Prefix, TVariantFontProperties& Value) const {
        const auto key = [&](const char* Name) { return Prefix + QLatin1String(Name); };
        Value.Name = FStore.ReadString(Section(), key("FontName"), Value.Name);
        Value.Size = FStore.ReadInteger(Section(), key("Size"), Value.Size);
        for (const auto& [name, flag] : {std::pair{"Italic", &Value.Italic}, std::pair{"Bold", &Value.Bold},
                                         std::pair{"Underline", &Value.Underline},
                                         std::pair{"StrikeOut", &Value.StrikeOut}})
            *flag = FStore.ReadInteger(Section(), key(name), *flag ? 1 : 0) != 0;
        Value.Color = TColor(FStore.ReadInteger(Section(), key("Color"), int32_t(Value.Color)));
    }

private:
    static QString Section() { return QLatin1String(TWorkspacePreferences::cSection); }
    TRegistryIniFile FStore;
};

} // namespace

TVariantOption::TValues::TValues() {
    // The varied parameters: bold italic green.
    SCHParamFont.Italic = true;
    SCHParamFont.Bold = true;
    SCHParamFont.Color = 0x008000;
}

void TVariantOption::LoadFromPreferences() {
    V = TValues();
    const TReader r;
    r.Bool("Variant_SCHUseGraphics", V.SCHUseGraphics);
    r.Graphics("Variant_SCHGraphics", V.SCHGraphics);
    r.Bool("Variant_SCHUseText", V.SCHUseText);
    r.Text("Variant_SCHText", V.SCHText);
    r.Font(QStringLiteral("Variant_SCHText"), V.SCHTextFont);
    r.Bool("Variant_SCHParamModifyText", V.SCHParamModifyText);
    // The key is spelled so in the stored preferences.
    r.Text("Varient_SCHParamSuffix", V.SCHParamSuffix);
    r.Font(QStringLiteral("Variant_SCHParam"), V.SCHParamFont);
    r.Bool("Variant_PCBShowComponent", V.PCBShowComponent);
    r.Bool("Variant_PCBStrikeThroughDesignator", V.PCBStrikeThroughDesignator);
    r.Bool("Variant_PCBUseGraphics", V.PCBUseGraphics);
    r.Graphics("Variant_PCBGraphics", V.PCBGraphics);
    r.Color("Variant_PCBGraphicsColor", V.PCBGraphicsColor);
    r.Bool("Variant_PCBUseText", V.PCBUseText);
    r.Text("Variant_PCBText", V.PCBText);
    r.Color("Variant_PCBTextColor", V.PCBTextColor);
    r.Int("Variant_PCBTextHeight", V.PCBTextHeight);
    r.Bool("Variant_PCBTextUseTTFont", V.PCBTextUseTTFont);
    r.Text("Variant_PCBTextStrokeFontName", V.PCBTextStrokeFontName);
    r.Int("Variant_PCBTextStrokeWidth", V.PCBTextStrokeWidth);
    r.Text("Variant_PCBTextTTFontName", V.PCBTextTTFontName);
    r.Bool("Variant_PCBTextTTBold", V.PCBTextTTBold);
    r.Bool("Variant_PCBTextTTItalic", V.PCBTextTTItalic);
    r.Bool("Variant_PCBTextTTInverted", V.PCBTextTTInverted);
    r.Int("Variant_PCBTextTTInvertedBorder", V.PCBTextTTInvertedBorder);
}

TVariantOption& VariantOption() {
    // Left to the process's end, like the preferences: other modules may hold its interface.
    static TVariantOption* option = new TVariantOption;
    option->LoadFromPreferences();
    return *option;
}

} // namespace atlasdesk
