/*
 * Finds the PCB and router servers through the client, and turns object kinds, font families,
 * locale names and character codes into text or back. One table, indexed by object kind, drives
 * the naming in both directions. The font listings share a template that filters the families and
 * hands each hit to a callback, and the language tests share one upper-cased name. Servers, fonts
 * and locale are asked again on each call. A missing client or server is no error: the caller gets
 * nil, false or the input name back.
 */
#include "rtl/pcb/RT_PCBProcs.h"

#include <array>

#include <QFontDatabase>
#include <QLocale>

#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ServerModule.h"
#include "rtl/pcb/RT_PCBLayerUtils.h"

namespace {

// The position is the TObjectId value, since the routines below cast the loop index to that type;
// a new kind must go in at its own number and the size must grow with it.
constexpr std::array<const char*, 27> cObjectKindNames = {"No",
                                                          "Arc",
                                                          "Pad",
                                                          "Via",
                                                          "Track",
                                                          "Text",
                                                          "Fill",
                                                          "Connection",
                                                          "Net",
                                                          "Component",
                                                          "Poly",
                                                          "Region",
                                                          "ComponentBody",
                                                          "Dimension",
                                                          "Coordinate",
                                                          "Class",
                                                          "Rule",
                                                          "FromTo",
                                                          "DifferentialPair",
                                                          "Violation",
                                                          "Embedded",
                                                          "EmbeddedBoard",
                                                          "SplitPlane",
                                                          "Trace",
                                                          "SpareVia",
                                                          "Board",
                                                          "BoardOutline"};

// Poly is caught first, before the rule for a final y can make it "Polies". The other rules turn
// Class into Classes, ComponentBody into ComponentBodies and Via into Vias.
QString PluralOf(int Kind, const QString& Name) {
    if (Kind == ePolyObject) return QStringLiteral("Polygons");
    if (Name.endsWith(u's')) return Name + QStringLiteral("es");
    if (Name.endsWith(u'y')) return Name.left(Name.size() - 1) + QStringLiteral("ies");
    return Name + u's';
}

// The family names the font routines compare and hand out.
constexpr int cFaceNameField = 31;
constexpr int cFaceNameResult = 32;

// Calls AddName once per matching family, in the order the font database lists them. The
// comparison wants the whole name, so "Arial" does not bring "Arial Black". Qt needs a
// QGuiApplication to exist before its font database is asked.
template <class Add> void EnumTrueTypeFamilies(const QString& AFontName, Add&& AddName) {
    const QString wanted = AFontName.left(cFaceNameField);
    for (const QString& family : QFontDatabase::families()) {
        if (!wanted.isEmpty() && family.compare(wanted, Qt::CaseInsensitive) != 0) continue;
        if (!QFontDatabase::isSmoothlyScalable(family)) continue;
        AddName(family.left(cFaceNameResult));
    }
}

QString EnglishLanguageName() {
    return GetLocaleData(cLocaleSystemDefault, cLocaleEnglishLanguageName).toUpper();
}

} // namespace

InterfacePtr<IPCB_ServerInterface> PCBServer() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    return ServerOfModule<IPCB_ServerInterface>(client.Get(), QStringLiteral("PCB"));
}

InterfacePtr<IPCB_SpecctraDSNFile> TracegateServer() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    const QString name = QStringLiteral("Tracegate");
    // Looks before starting, so a running router is used as it is. StartServer yields only a
    // success flag, hence the second lookup, which can still come back nil.
    InterfacePtr<IPCB_SpecctraDSNFile> server = ServerOfModule<IPCB_SpecctraDSNFile>(client.Get(), name);
    if (!server && client->StartServer(name))
        server = ServerOfModule<IPCB_SpecctraDSNFile>(client.Get(), name);
    return server;
}

QString GetStateString_PcbObjectId(int N) {
    if (N < 0 || N >= static_cast<int>(cObjectKindNames.size())) return QString();
    return QString::fromLatin1(cObjectKindNames[static_cast<size_t>(N)]);
}

QString ObjectKindsToString(TObjectSet ObjectKinds, bool Plural) {
    TStringList names;
    for (int kind = 0; kind < static_cast<int>(cObjectKindNames.size()); ++kind) {
        if (!ObjectKinds.Contains(static_cast<TObjectId>(kind))) continue;
        const QString name = GetStateString_PcbObjectId(kind);
        if (name.isEmpty()) continue;
        names.Add(Plural ? PluralOf(kind, name) : name);
    }
    // Sorting after the plurals are formed orders the text by name and not by kind: a set of Track
    // and Arc reads "Arcs, Tracks".
    names.Sort();
    return names.ToStringList().join(QStringLiteral(", "));
}

void StringToObjectKinds(const QString& Value, TObjectSet& ObjectKinds) {
    // The old set is dropped, so kinds absent from the text end up excluded.
    ObjectKinds = TObjectSet();
    TStringList names;
    names.SetSorted(true);
    names.SetCommaText(Value);
    // The loop runs over the known kinds and looks each up in the text, so unknown words are
    // passed over without an error and repeated ones count once.
    for (int kind = 0; kind < static_cast<int>(cObjectKindNames.size()); ++kind)
        if (names.IndexOf(GetStateString_PcbObjectId(kind)) >= 0)
            ObjectKinds.Include(static_cast<TObjectId>(kind));
}

void EnumFontsW(const QString& AFontName, IPCB_WideStrings* Items) {
    if (!Items) return;
    EnumTrueTypeFamilies(AFontName, [Items](const QString& Name) { Items->Add(Name); });
}

void EnumFontsA(const QString& AFontName, TStringList& Items) {
    EnumTrueTypeFamilies(AFontName, [&Items](const QString& Name) { Items.Add(Name); });
}

int32_t LoadFontNamesW(IPCB_WideStrings* Items) {
    if (!Items) return 0;
    Items->BeginUpdate();
    try {
        EnumFontsW(QString(), Items);
    } catch (...) {
        // The update opened above has to be closed on the error path too; the exception then goes
        // on to the caller.
        Items->EndUpdate();
        throw;
    }
    Items->EndUpdate();
    // Counts the whole list, including entries it held before the call.
    return Items->GetCount();
}

int32_t LoadFontNamesA(TStringList* Items) {
    if (!Items) return 0;
    Items->BeginUpdate();
    EnumFontsA(QString(), *Items);
    Items->EndUpdate();
    return Items->Count();
}

// Takes the spelling from the font database: "arial" comes back as "Arial" when that family is
// installed. With no list or no scalable family of that name, the text passed in is returned.
QString GetLocalizedFontName(const QString& FontName) {
    if (FontName.isEmpty()) return FontName;
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    if (!server) return FontName;
    const InterfacePtr<IPCB_WideStrings> names = server->CreatePCBWideStringList();
    if (!names) return FontName;
    names->SetSorted(true);
    names->SetDuplicates(dupIgnore);
    EnumFontsW(FontName, names.Get());
    return names->GetCount() > 0 ? names->Get(0) : FontName;
}

QString GetLocaleData(uint32_t AID, uint32_t AFlag) {
    // Other identifiers, like unknown flags, give an empty text, which matches none of the
    // language tests.
    if (AID != cLocaleSystemDefault) return QString();
    // This is the application's default locale, so QLocale::setDefault changes the answers here
    // and in the language tests.
    const QLocale locale;
    switch (AFlag) {
    case cLocaleEnglishLanguageName:
        return QLocale::languageToString(locale.language());
    case cLocaleEnglishCountryName:
        return QLocale::territoryToString(locale.territory());
    default:
        return QString();
    }
}

bool IsLocaleLanguageJapanese() {
    return EnglishLanguageName() == QLatin1String("JAPANESE");
}

bool IsLocaleLanguageEnglish() {
    return EnglishLanguageName() == QLatin1String("ENGLISH");
}

// Simplified and traditional Chinese both count, because only the language is compared.
bool IsLocaleLanguageAsian() {
    const QString name = EnglishLanguageName();
    return name == QLatin1String("JAPANESE") || name == QLatin1String("CHINESE") ||
           name == QLatin1String("KOREAN");
}

QString StringToWideString(const QString& Str) {
    return Str;
}

QString ConvertEncodedText2WideString(const QString& EncodedText) {
    QString result;
    // Needed before the split: splitting an empty text gives one empty item, which would be
    // refused as a number.
    if (EncodedText.isEmpty()) return result;
    for (const QString& part : EncodedText.split(u',')) {
        // Blanks in front are skipped, so "65, 66" reads like "65,66"; an empty item, as in
        // "65,,66", throws.
        int start = 0;
        while (start < part.size() && part[start] == u' ')
            ++start;
        const QString item = part.mid(start);
        bool ok = false;
        const int code = item.toInt(&ok);
        if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(item));
        // A character is one UTF-16 unit: a larger number would come back as another one.
        if (code < 0 || code > 0xFFFF)
            throw EConvertError(QStringLiteral("'%1' is not a valid character code (0..65535)").arg(item));
        result += QChar(static_cast<char16_t>(code));
    }
    return result;
}

// Writes one number per UTF-16 unit, so U+1F600 becomes "55357,56832", and reading both back
// restores it.
QString ConvertWideString2EncodedText(const QString& WString) {
    QStringList codes;
    for (QChar c : WString)
        codes << QString::number(c.unicode());
    return codes.join(u',');
}

bool StringListCopy(IPCB_WideStrings* AWideStringList, TStringList* AAnsiStringList) {
    // An empty source returns before Clear, so the target keeps its old entries.
    if (!AWideStringList || AWideStringList->GetCount() < 1 || !AAnsiStringList) return true;
    AAnsiStringList->Clear();
    for (int32_t i = 0; i < AWideStringList->GetCount(); ++i)
        AAnsiStringList->Add(AWideStringList->Get(i));
    return true;
}

// Answers from the first object the filtered iterator finds, without walking the board. A pointer
// that does not support IPCB_Board gives false.
bool Board_IsEmbeddedArray(void* ABoard) {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    if (!server) return false;
    InterfacePtr<IPCB_Board> board;
    if (!Supports(server->ObjectSupports(ABoard, IPCB_Board::IID), board)) return false;
    InterfacePtr<IPCB_BoardIterator> iterator = board->BoardIterator_Create();
    if (!iterator) return false;
    bool embedded = false;
    try {
        iterator->AddFilter_ObjectSet(TObjectSet{eEmbeddedBoardObject});
        const InterfacePtr<IPCB_LayerSet> layers = PCBFactory()->CreateLayerSet();
        for (int l = eV6_TopLayer; l <= eV6_ConnectLayer; ++l)
            layers->Include(static_cast<uint32_t>(l));
        iterator->AddFilter_IPCB_LayerSet(layers);
        iterator->AddFilter_Method(1);
        embedded = Supports<IPCB_EmbeddedBoard>(iterator->FirstPCBObject().Get());
    } catch (...) {
        // The iterator came from the board and goes back to it on the error path as well as on the
        // normal one.
        board->BoardIterator_Destroy(iterator);
        throw;
    }
    board->BoardIterator_Destroy(iterator);
    return embedded;
}
