/*
 * Reads the variant drawing options from the stored preferences into one record of values, and
 * writes them back by way of the workspace preferences object. Loading goes straight to the store
 * key by key, while saving copies field by field into the shared preferences and then has those
 * saved, so an option needs its line on both paths. The copying is done by templates with a
 * direction flag, which also serve the library-to-SVN settings. Font ids are converted through the
 * schematic server's font manager, and the conversions tolerate its absence.
 */
#include "atlasdesk/projects/VariantOption.h"

#include <type_traits>
#include <utility>

#include "atlasdesk/model/ModelSchServer.h"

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
    // A missing key arrives as empty text, which is not a number and gives Default. "1" gives 1,
    // while "2" is a number but no known kind and gives Default as well.
    return ok && (kind == 0 || kind == 1) ? kind : Default;
}

// Reads stored values over the fields it is given. The present value of a field is passed as the
// fallback, so a key that is missing leaves the field alone, and the caller must have set the
// defaults beforehand.
class TReader {
public:
    TReader()
        : FStore(TWorkspacePreferences::StoreKey()) {}
    void Bool(const char* Key, bool& Value) const {
        // Flags are stored as integers, and anything but zero counts as true.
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
        // The text is read with an empty fallback, so a missing key is settled by
        // GraphicsFromText, which answers the present Value.
        Value = GraphicsFromText(FStore.ReadString(Section(), QLatin1String(Key), QString()), Value);
    }
    // A font's seven keys: Prefix followed by "FontName", "Size", "Italic" and so on.
    void Font(const QString& Prefix, TVariantFontProperties& Value) const {
        // Prefix "Variant_SCHText" gives "Variant_SCHTextFontName", "Variant_SCHTextSize" and so
        // on, which do not collide with the key "Variant_SCHText" that holds the text itself.
        const auto key = [&](const char* Name) { return Prefix + QLatin1String(Name); };
        Value.Name = FStore.ReadString(Section(), key("FontName"), Value.Name);
        Value.Size = FStore.ReadInteger(Section(), key("Size"), Value.Size);
        // The pairs carry pointers to the flags, so the loop writes into Value and not into
        // copies.
        for (const auto& [name, flag] :
             {std::pair{"Italic", &Value.Italic}, std::pair{"Bold", &Value.Bold},
              std::pair{"Underline", &Value.Underline}, std::pair{"StrikeOut", &Value.StrikeOut}})
            *flag = FStore.ReadInteger(Section(), key(name), *flag ? 1 : 0) != 0;
        Value.Color = TColor(FStore.ReadInteger(Section(), key("Color"), int32_t(Value.Color)));
    }

private:
    static QString Section() { return QLatin1String(TWorkspacePreferences::cSection); }
    TRegistryIniFile FStore;
};

} // namespace

// Runs after the member defaults of the struct, and changes just the parameter font; SCHTextFont
// stays plain and red.
TVariantOption::TValues::TValues() {
    // The varied parameters: bold italic green.
    SCHParamFont.Italic = true;
    SCHParamFont.Bold = true;
    // The lowest byte is red, as 0x0000FF for red shows in the font defaults, so 0x80 in the
    // middle byte is a half-strength green.
    SCHParamFont.Color = 0x008000;
}

void TVariantOption::LoadFromPreferences() {
    // The reset has to come first: the reader falls back to what a field holds, so a key deleted
    // from the store would otherwise keep its value from the previous load.
    V = TValues();
    const TReader r;
    r.Bool("Variant_SCHUseGraphics", V.SCHUseGraphics);
    r.Graphics("Variant_SCHGraphics", V.SCHGraphics);
    r.Bool("Variant_SCHUseText", V.SCHUseText);
    r.Text("Variant_SCHText", V.SCHText);
    // The same prefix as the text key above; the font reader appends its own endings to it.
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
    // The one object is refilled on each call. References handed out earlier see the new values,
    // and changes made to it but not saved are lost.
    option->LoadFromPreferences();
    return *option;
}

namespace {

// One field one way or the other, converted to the other side's type.
template <class TField, class TPref> void Transfer(TField& Field, TPref& Pref, bool ToPreferences) {
    // The explicit conversions let a field and its preference differ in type, for instance an
    // integer beside an enumeration.
    if (ToPreferences)
        Pref = TPref(Field);
    else
        Field = TField(Pref);
}

// The option's fields beside the preferences' fields of the same keys; To copies one way
// or the other.
template <class TFrom, class TTo> void Exchange(TFrom& Values, TTo& P, bool ToPreferences) {
    // Binds the direction once, so the list of pairs below is written a single time and serves
    // both ways. Either side may be the one written, which is why neither parameter is const.
    const auto x = [ToPreferences](auto& Field, auto& Pref) { Transfer(Field, Pref, ToPreferences); };
    // A font's fields beside the preferences' fields that hold them one by one.
    const auto font = [&x](auto& Font, auto& Name, auto& Size, auto& Italic, auto& Bold, auto& Underline,
                           auto& StrikeOut, auto& Color) {
        x(Font.Name, Name);
        x(Font.Size, Size);
        x(Font.Italic, Italic);
        x(Font.Bold, Bold);
        x(Font.Underline, Underline);
        x(Font.StrikeOut, StrikeOut);
        x(Font.Color, Color);
    };
    // A field left out of this list would still be loaded by LoadFromPreferences, but
    // SaveToPreferences would not carry it over.
    x(Values.SCHUseGraphics, P.FVariantSCHUseGraphics);
    x(Values.SCHGraphics, P.FVariantSCHGraphics);
    x(Values.SCHUseText, P.FVariantSCHUseText);
    x(Values.SCHText, P.FVariantSCHText);
    // The arguments must keep the order of the lambda: name, size, italic, bold, underline,
    // strikeout, colour. The types are deduced, so two flags in the wrong order would still
    // compile.
    font(Values.SCHTextFont, P.FVariantSCHTextFontName, P.FVariantSCHTextSize, P.FVariantSCHTextItalic,
         P.FVariantSCHTextBold, P.FVariantSCHTextUnderline, P.FVariantSCHTextStrikeOut,
         P.FVariantSCHTextColor);
    x(Values.SCHParamModifyText, P.FVariantSCHParamModifyText);
    x(Values.SCHParamSuffix, P.FVariantSCHParamSuffix);
    font(Values.SCHParamFont, P.FVariantSCHParamFontName, P.FVariantSCHParamSize, P.FVariantSCHParamItalic,
         P.FVariantSCHParamBold, P.FVariantSCHParamUnderline, P.FVariantSCHParamStrikeOut,
         P.FVariantSCHParamColor);
    x(Values.PCBShowComponent, P.FVariantPCBShowComponent);
    x(Values.PCBStrikeThroughDesignator, P.FVariantPCBStrikeThroughDesignator);
    x(Values.PCBUseGraphics, P.FVariantPCBUseGraphics);
    x(Values.PCBGraphics, P.FVariantPCBGraphics);
    x(Values.PCBGraphicsColor, P.FVariantPCBGraphicsColor);
    x(Values.PCBUseText, P.FVariantPCBUseText);
    x(Values.PCBText, P.FVariantPCBText);
    x(Values.PCBTextColor, P.FVariantPCBTextColor);
    x(Values.PCBTextHeight, P.FVariantPCBTextHeight);
    x(Values.PCBTextUseTTFont, P.FVariantPCBTextUseTTFont);
    x(Values.PCBTextStrokeFontName, P.FVariantPCBTextStrokeFontName);
    x(Values.PCBTextStrokeWidth, P.FVariantPCBTextStrokeWidth);
    x(Values.PCBTextTTFontName, P.FVariantPCBTextTTFontName);
    x(Values.PCBTextTTBold, P.FVariantPCBTextTTBold);
    x(Values.PCBTextTTItalic, P.FVariantPCBTextTTItalic);
    x(Values.PCBTextTTInverted, P.FVariantPCBTextTTInverted);
    x(Values.PCBTextTTInvertedBorder, P.FVariantPCBTextTTInvertedBorder);
}

// The direction flag works as in Exchange: true writes P from O. SourceIsDatabaseLibraries has no
// pair here, so a load leaves it as the caller had it.
template <class TFrom, class TTo> void ExchangeLibToSVN(TFrom& O, TTo& P, bool ToPreferences) {
    const auto x = [ToPreferences](auto& Field, auto& Pref) { Transfer(Field, Pref, ToPreferences); };
    x(O.SVNMethod, P.FLibToSVNMethod);
    x(O.SVNLocation, P.FLibToSVNLocation);
    x(O.SVNServer, P.FLibToSVNServer);
    x(O.SVNPortDefault, P.FLibToSVNPortDefault);
    x(O.SVNPortNumber, P.FLibToSVNPortNumber);
    x(O.SVNBaseRepository, P.FLibToSVNBaseRepository);
    x(O.SVNSCHFolder, P.FLibToSVNSCHFolder);
    x(O.SVNPCBFolder, P.FLibToSVNPCBFolder);
    x(O.OverwriteFile, P.FLibToSVNOverwriteFile);
    x(O.RemoveParameter, P.FLibToSVNRemoveParameter);
    x(O.RemoveModel, P.FLibToSVNRemoveModel);
    x(O.OutputFilePath, P.FLibToSVNOutputFilePath);
}

// Null without the schematic server, which both font conversions below take as a normal case.
InterfacePtr<ISch_FontManager> SchFontManager() {
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    return server ? server->GetState_FontManager() : nullptr;
}

int32_t FontIdOf(const TVariantFontProperties& Font) {
    const InterfacePtr<ISch_FontManager> fonts = SchFontManager();
    // The manager takes underline before italic and bold, unlike the order in
    // TVariantFontProperties. The rotation is passed as 0, and the colour is no part of the id.
    return fonts ? fonts->GetFontID(Font.Size, 0, Font.Underline, Font.Italic, Font.Bold, Font.StrikeOut,
                                    Font.Name)
                 : 0;
}

void FontFromId(int32_t FontID, TVariantFontProperties& Font) {
    const InterfacePtr<ISch_FontManager> fonts = SchFontManager();
    // Without the manager the font is left untouched.
    if (!fonts) return;
    // The locals start from the font's present values, so whatever the manager does not fill in
    // goes back unchanged.
    int32_t size = Font.Size, rotation = 0;
    bool underline = Font.Underline, italic = Font.Italic, bold = Font.Bold, strikeOut = Font.StrikeOut;
    QString name = Font.Name;
    fonts->GetFontSpec(FontID, size, rotation, underline, italic, bold, strikeOut, name);
    Font.Size = size;
    Font.Underline = underline;
    Font.Italic = italic;
    Font.Bold = bold;
    Font.StrikeOut = strikeOut;
    Font.Name = name;
}

} // namespace

void TVariantOption::SaveToPreferences() const {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    // Exchange needs a side it could write to, and this method is const, so it works on a copy
    // that is merely read.
    TValues values = V;
    Exchange(values, preferences, true);
    // The fields must be transferred before this call, as it is the preferences object that gets
    // saved and not V.
    preferences.Save();
}

int32_t TVariantOption::GetSCHTextFontID() const {
    // Asked anew on each call; no id is kept, so a change to the font shows in the next one.
    return FontIdOf(V.SCHTextFont);
}
int32_t TVariantOption::GetSCHParamFontID() const {
    return FontIdOf(V.SCHParamFont);
}
void TVariantOption::SetSCHTextFontFromID(int32_t FontID) {
    // Changes V in memory; SaveToPreferences is a separate step for the caller.
    FontFromId(FontID, V.SCHTextFont);
}
void TVariantOption::SetSCHParamFontFromID(int32_t FontID) {
    FontFromId(FontID, V.SCHParamFont);
}

void LoadLibToSVNOption(const TWorkspacePreferences& Preferences, TLibToSVNOption& Option) {
    // The template takes both sides as writable, so the const preferences are copied even though
    // this direction just reads them.
    TWorkspacePreferences copy = Preferences;
    ExchangeLibToSVN(Option, copy, false);
}
void StoreLibToSVNOption(const TLibToSVNOption& Option, TWorkspacePreferences& Preferences) {
    // Copied for the same reason, with the roles turned round. Preferences is changed in memory
    // and not saved here.
    TLibToSVNOption copy = Option;
    ExchangeLibToSVN(copy, Preferences, true);
}
void LoadIntLibMakerOption(const TWorkspacePreferences& Preferences, TIntLibMakerOption& Option) {
    Option.OutputDirPath = Preferences.FIntLibMakerOutputDirPath;
}
void StoreIntLibMakerOption(const TIntLibMakerOption& Option, TWorkspacePreferences& Preferences) {
    // As with the SVN settings, saving the preferences is left to the caller.
    Preferences.FIntLibMakerOutputDirPath = Option.OutputDirPath;
}

} // namespace atlasdesk
