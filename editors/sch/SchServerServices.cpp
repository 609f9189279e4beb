/*
 * Gives the schematic server three helpers: a font table addressed by id, a reader of symbol
 * library entries, and the junction conversion settings. Font ids are positions in a list that
 * grows when a new style is asked for, so an id handed out earlier keeps its meaning. The library
 * reader holds nothing until ReadAllComponentInfo has fetched the library from the server and
 * copied out one entry per component; entries are then taken by index. The junction settings go
 * out to an options store and come back from it under the same section and key names.
 */
#include "editors/sch/SchServerServices.h"

#include <QFileInfo>

#include "editors/sch/SchLibraryDocument.h"
#include "editors/sch/SchServer.h"
#include "platform/Exception.h"

namespace sch_editor {

namespace {

const char* const cStrokeFont = "KiCad Font";
// Export and import share this section name; changing it in stored options makes import fall back
// to the values already held.
const char* const cJunctionSection = "JunctionConvertSettings";

// Whole quarter turns of a rotation in tenths of a degree or in degrees; 90 and 270 stand.
bool Vertical(int32_t ARotation) {
    // The second modulo brings negative angles into 0 to 359, as C++ keeps the sign of the
    // dividend: -90 gives -90, then 270, and counts as vertical; 450 gives 90.
    const int32_t degrees = ((ARotation % 360) + 360) % 360;
    return degrees == 90 || degrees == 270;
}

// One library entry, held as copied values, so it does not depend on the library object after the
// read.
class TSchComponentInfo : public TInterfacedObject<IComponentInfoDefault> {
public:
    TSchComponentInfo(int32_t AOffset, QString AName, int32_t AParts, QString ADescription)
        : FOffset(AOffset)
        , FName(std::move(AName))
        , FParts(AParts)
        , FDescription(std::move(ADescription)) {}
    int32_t GetState_Offset() override { return FOffset; }
    // A KiCad symbol has no aliases apart from its name (a derived symbol is a symbol of
    // its own).
    QString GetState_AliasName() override { return FName; }
    QString GetState_CompName() override { return FName; }
    int32_t GetState_PartCount() override { return FParts; }
    QString GetState_Description() override { return FDescription; }

private:
    int32_t FOffset;
    QString FName;
    int32_t FParts;
    QString FDescription;
};

} // namespace

// Two fonts exist from the start: id 1 is the horizontal stroke font of size 10, id 2 the same
// turned by 90 degrees.
TSchFontManager::TSchFontManager() {
    FFonts.push_back({10, 0, false, false, false, false, QLatin1String(cStrokeFont)});
    FFonts.push_back({10, 90, false, false, false, false, QLatin1String(cStrokeFont)});
}
TSchFontManager::~TSchFontManager() = default;

// Ids count from 1 while the list counts from 0, so id 1 is element 0. Id 0, negative ids and ids
// past the end raise an exception, which GetFontSpec and IsFontVertical pass on.
const TSchFontManager::TFont& TSchFontManager::Font(int32_t AnId) const {
    if (AnId < 1 || AnId > int32_t(FFonts.size()))
        throw Exception(QStringLiteral("The schematic editor has no font of id %1 (its fonts are 1 to %2)")
                            .arg(AnId)
                            .arg(FFonts.size()));
    return FFonts[size_t(AnId - 1)];
}

int32_t TSchFontManager::GetFontID(int32_t Size, int32_t Rotation, bool Underline, bool Italic, bool Bold,
                                   bool StrikeOut, const QString& FontName) {
    // An empty name is replaced before the search, so it shares its id with the stroke font named
    // outright: size 10, rotation 90, no styles and no name finds id 2.
    const TFont wanted{Size,
                       Rotation,
                       Underline,
                       Italic,
                       Bold,
                       StrikeOut,
                       FontName.isEmpty() ? QLatin1String(cStrokeFont) : FontName};
    for (size_t i = 0; i < FFonts.size(); ++i)
        if (FFonts[i] == wanted) return int32_t(i + 1);
    // Appending keeps the ids already given out; the new size of the list is the id of the font
    // just added.
    FFonts.push_back(wanted);
    return int32_t(FFonts.size());
}

void TSchFontManager::GetFontSpec(int32_t FontID, int32_t& Size, int32_t& Rotation, bool& Underline,
                                  bool& Italic, bool& Bold, bool& StrikeOut, QString& FontName) {
    // The lookup comes first, so an unknown id raises before any of the output arguments is
    // changed.
    const TFont& font = Font(FontID);
    Size = font.Size;
    Rotation = font.Rotation;
    Underline = font.Underline;
    Italic = font.Italic;
    Bold = font.Bold;
    StrikeOut = font.StrikeOut;
    FontName = font.Name;
}

bool TSchFontManager::IsFontVertical(int32_t FontID) {
    return Vertical(Font(FontID).Rotation);
}

// Always raises, leaving the caller's font id as it was.
bool TSchFontManager::Import_FromUser(int32_t&) {
    throw Exception(
        QStringLiteral("The schematic editor offers no fonts to choose from: KiCad sheets draw every "
                       "text in KiCad's stroke font, sized and styled text by text"));
}

TSchLibCompInfoReader::TSchLibCompInfoReader(TSchServer& AServer, const QString& AFileName)
    : FServer(AServer)
    , FFileName(AFileName) {}
TSchLibCompInfoReader::~TSchLibCompInfoReader() = default;

// The index counts from 0 over the entries of the last read; before ReadAllComponentInfo every
// index raises.
InterfacePtr<IComponentInfo> TSchLibCompInfoReader::GetState_ComponentInfo(int32_t I) {
    if (I < 0 || I >= int32_t(FInfos.size()))
        throw Exception(QStringLiteral("%1 has no component entry %2 (%3 read)")
                            .arg(QFileInfo(FFileName).fileName())
                            .arg(I)
                            .arg(FInfos.size()));
    return FInfos[size_t(I)];
}

void TSchLibCompInfoReader::ReadAllComponentInfo() {
    // Cleared before anything can fail: a second read does not double the entries, and a failed
    // one leaves none from earlier.
    FInfos.clear();
    if (!IsSymbolLibraryFile(FFileName))
        throw Exception(
            QStringLiteral(
                "%1 is no symbol library: the schematic editor reads KiCad symbol libraries (.kicad_sym)")
                .arg(FFileName));
    TSchLibrary* library = FServer.Library(FFileName);
    if (!library) {
        // The server keeps the reason of a failed read; the general message stands in when it has
        // none.
        const QString why = FServer.ReadFailure(FFileName);
        throw Exception(why.isEmpty() ? QStringLiteral("%1 cannot be read").arg(FFileName) : why);
    }
    for (const InterfacePtr<ISch_BasicContainer>& child : library->Children) {
        InterfacePtr<ISch_Component> component;
        // Children that are not components get no entry, so an entry's index can be lower than the
        // child's place in the library.
        if (!Supports(child, component)) continue;
        const QString name = component->GetState_LibReference();
        // The offset is the byte position of the symbol's opening text in the file, hence the
        // UTF-8 name. The closing quote keeps "R" from matching "R_Small"; the offset is -1 when
        // the text is not found.
        const qsizetype at = library->FileBytes.indexOf("(symbol \"" + name.toUtf8() + '"');
        FInfos.push_back(InterfacePtr<IComponentInfo>(
            new TSchComponentInfo(int32_t(at), name, component->GetState_PartCountNoPart0(),
                                  component->GetState_ComponentDescription())));
    }
}

TSchJunctionSettings::TSchJunctionSettings() = default;
TSchJunctionSettings::~TSchJunctionSettings() = default;

void TSchJunctionSettings::Export_ToIniFile(const InterfacePtr<IOptionsWriter>& OptionsWriter) {
    if (!OptionsWriter) throw Exception(QStringLiteral("Export_ToIniFile needs an options writer"));
    const QString section = QLatin1String(cJunctionSection);
    OptionsWriter->WriteInteger(section, QStringLiteral("JunctionConversion"), int32_t(FConversion));
    OptionsWriter->WriteInteger(section, QStringLiteral("MiterSize"), FMiterSize);
    OptionsWriter->WriteBoolean(section, QStringLiteral("BatchMode"), FBatch);
    OptionsWriter->WriteBoolean(section, QStringLiteral("ShowDialog"), FShowDialog);
}

void TSchJunctionSettings::Import_FromIniFile(const InterfacePtr<IOptionsReader>& OptionsReader) {
    if (!OptionsReader) throw Exception(QStringLiteral("Import_FromIniFile needs an options reader"));
    const QString section = QLatin1String(cJunctionSection);
    // Each read passes the current value as its default, so a missing key leaves that setting
    // unchanged. The kind is held as a plain integer until its range has been checked.
    const int32_t conversion =
        OptionsReader->ReadInteger(section, QStringLiteral("JunctionConversion"), int32_t(FConversion));
    // A kind this editor does not know keeps the one it has.
    if (conversion >= sch::jckLockAllAutoJunctions && conversion <= sch::jckConvertXJunctions)
        FConversion = sch::TJunctionConversionKind(conversion);
    FMiterSize = OptionsReader->ReadInteger(section, QStringLiteral("MiterSize"), FMiterSize);
    FBatch = OptionsReader->ReadBoolean(section, QStringLiteral("BatchMode"), FBatch) != 0;
    FShowDialog = OptionsReader->ReadBoolean(section, QStringLiteral("ShowDialog"), FShowDialog) != 0;
}

} // namespace sch_editor
