// The project file: every section the project reads and writes, in the order it writes
// them. Numbered families ("Document1", "Document2" ...) are erased before they are
// written, so a removed document, variant or search path does not come back; sections and
// keys the project does not own stay as they were.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/DocumentStructure.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ReleaseManager.h"

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/ProjectServices.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/ProjectToDo.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "platform/WholeFile.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

const QString cDesign = QStringLiteral("Design");
const QString cVersion = QStringLiteral("1.0");
const QString cComparisonOptions = QStringLiteral("Comparison Options");

// Written out here rather than through QString::number, whose locale machinery costs more
// than the rest: every numbered section of every project a load reads is named this way.
QString Numbered(const QString& Family, int32_t N) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof(digits), N).ptr;
    QString name;
    name.reserve(Family.size() + (end - digits));
    name += Family;
    name += QLatin1String(digits, end);
    return name;
}

// The names of one numbered family in one buffer: each name asked for replaces the last, so
// a family read section by section allocates once, and a family of none of the file's
// sections (most files have no libraries) not at all.
class TNumberedNames {
public:
    explicit TNumberedNames(const QString& Family)
        : FName(Family)
        , FFamilySize(Family.size()) {}
    // Valid until the next name is asked for.
    const QString& operator()(int32_t N) {
        if (FName.capacity() < FFamilySize + 11) FName.reserve(FFamilySize + 11);
        char digits[12];
        const char* end = std::to_chars(digits, digits + sizeof(digits), N).ptr;
        FName.truncate(FFamilySize);
        FName += QLatin1String(digits, end);
        return FName;
    }

private:
    QString FName;
    qsizetype FFamilySize;
};

// A count read from a file is believed only as far as the file goes: a file cannot hold
// more numbered entries than it has keys in their section (or sections, for entries that
// are sections), so a crafted count of 2^31-1 ends where the entries do.
int32_t HeldEntries(const TCustomIniFile& Ini, const QString& Section, int32_t Count) {
    if (Count <= 0) return 0;
    TStringList keys;
    Ini.ReadSection(Section, keys);
    return std::min(Count, keys.Count());
}

int32_t HeldSections(const TCustomIniFile& Ini, int32_t Count) {
    if (Count <= 0) return 0;
    if (const auto* memory = dynamic_cast<const TMemIniFile*>(&Ini))
        return int32_t(std::min<size_t>(size_t(Count), memory->SectionSlots()));
    TStringList sections;
    Ini.ReadSections(sections);
    return std::min(Count, sections.Count());
}

// A variant's component variations, one record each, and their parameter variations
// under the designator of the variation they belong to.
void WriteVariations(TCustomIniFile& Ini, const QString& Section, const TProjectVariant& Variant) {
    Ini.WriteInteger(Section, QStringLiteral("VariationCount"), Variant.ComponentVariationCount());
    int32_t k = 0;
    for (int32_t i = 0; i < Variant.ComponentVariationCount(); ++i) {
        const TComponentVariation& variation = *Variant.ComponentVariation(i);
        Ini.WriteString(Section, QStringLiteral("Variation") + QString::number(i + 1), variation.ToText());
        for (int32_t p = 0; p < variation.ParameterVariationCount(); ++p) {
            ++k;
            Ini.WriteString(Section, QStringLiteral("ParamDesignator") + QString::number(k),
                            variation.PhysicalDesignator);
            Ini.WriteString(Section, QStringLiteral("ParamVariation") + QString::number(k),
                            variation.ParameterVariation(p)->ToText());
        }
    }
    Ini.WriteInteger(Section, QStringLiteral("ParamVariationCount"), k);
}

void ReadVariations(const TCustomIniFile& Ini, const QString& Section, TProjectVariant& Variant) {
    // By designator, ignoring case; the first variation of a designator takes its
    // parameter variations.
    std::map<QString, TComponentVariation*> byDesignator;
    const int32_t count =
        HeldEntries(Ini, Section, Ini.ReadInteger(Section, QStringLiteral("VariationCount"), 0));
    for (int32_t i = 1; i <= count; ++i) {
        const QString text =
            Ini.ReadString(Section, QStringLiteral("Variation") + QString::number(i), QString());
        if (text.isEmpty()) continue;
        TComponentVariation* variation = Variant.AddComponentVariation();
        variation->FromText(text);
        byDesignator.emplace(variation->PhysicalDesignator.toLower(), variation);
    }
    const int32_t parameters =
        HeldEntries(Ini, Section, Ini.ReadInteger(Section, QStringLiteral("ParamVariationCount"), 0));
    for (int32_t k = 1; k <= parameters; ++k) {
        const QString designator =
            Ini.ReadString(Section, QStringLiteral("ParamDesignator") + QString::number(k), QString());
        const QString text =
            Ini.ReadString(Section, QStringLiteral("ParamVariation") + QString::number(k), QString());
        const auto it = designator.isEmpty() ? byDesignator.end() : byDesignator.find(designator.toLower());
        if (it == byDesignator.end() || text.isEmpty()) continue;
        TParameterVariation read(nullptr);
        read.FromText(text);
        if (TParameterVariation* existing = it->second->FindParameterVariation(read.ParameterName)) {
            existing->ParameterName = read.ParameterName;
            existing->VariedValue = read.VariedValue;
        } else {
            TParameterVariation* added = it->second->AddEmptyParameterVariation();
            added->ParameterName = read.ParameterName;
            added->VariedValue = read.VariedValue;
        }
    }
}

// Parameters of variant n share "Parameter" + (n + 1) + "_" + j with those of configuration
// n in files of older writers; a configuration whose variant of the same number has
// parameters writes its own under this name, and the reader takes it when it is there.
const QString cConfigurationParameter = QStringLiteral("ConfigurationParameter");

QString ParameterSection(const QString& Family, int32_t N, int32_t J) {
    return Family + QString::number(N + 1) + u'_' + QString::number(J);
}

std::map<QString, TProjectFileSectionHook, std::less<>>& SectionHooks() {
    static std::map<QString, TProjectFileSectionHook, std::less<>> hooks;
    return hooks;
}

const TProjectFileSectionHook* Hook(const QString& Section) {
    const auto found = SectionHooks().find(Section);
    return found == SectionHooks().end() ? nullptr : &found->second;
}

void ReadHook(const QString& Section, TProject& Project, const TCustomIniFile& Ini) {
    if (const TProjectFileSectionHook* hook = Hook(Section); hook && hook->Read) hook->Read(Project, Ini);
}

void WriteHook(const QString& Section, TProject& Project, TCustomIniFile& Ini) {
    if (const TProjectFileSectionHook* hook = Hook(Section); hook && hook->Write) hook->Write(Project, Ini);
}

// The numbered families and parameter sections the project writes whole: an old one not
// written again must go.
bool IsOwnedFamilySection(const QString& Section) {
    static const QRegularExpression owned(
        QStringLiteral(
            "^(Document|Library|ProjectVariant|DocumentVariant|GeneratedDocument|SearchPath|"
            "DeviceSheetFolder|Parameter|Configuration)\\d+$|^(Configuration)?Parameter\\d+_\\d+$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression outputGroup(QStringLiteral("^OutputGroup\\d+$"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (Section.startsWith(QStringLiteral("Generic_"))) return true;
    // Without the output jobs, or while no output is defined, the groups cannot be read, so
    // their sections stay as stored.
    if (outputGroup.match(Section).hasMatch())
        return Hook(QStringLiteral("OutputGroup")) != nullptr ||
               (OutputServices() && OutputServices()->Available());
    return owned.match(Section).hasMatch();
}

// Key texts hashed and compared as the memory ini compares them: ignoring case unless the
// ini is case-sensitive. A lookup makes no folded copy of an ASCII key: its letters are
// lowered as they are hashed (a key beyond ASCII is folded first, so that keys equal
// ignoring case always hash alike).
size_t FoldedHash(QStringView Key, bool Folded) {
    size_t hash = 1469598103934665603ull;
    for (const QChar c : Key) {
        char16_t unit = c.unicode();
        if (!Folded && unit >= 0x80) return FoldedHash(CaseFolded(Key.toString()), true);
        if (!Folded && unit >= u'A' && unit <= u'Z') unit = char16_t(unit + (u'a' - u'A'));
        hash = (hash ^ unit) * 1099511628211ull;
    }
    return hash;
}

struct TKeyHash {
    bool CaseSensitive = false;
    size_t operator()(const QString& Key) const {
        return CaseSensitive ? qHash(Key) : FoldedHash(Key, false);
    }
};

struct TKeyEqual {
    bool CaseSensitive = false;
    bool operator()(const QString& A, const QString& B) const {
        // Keys asked for nearly always differ from a section's keys in their first letter:
        // two ASCII letters that differ (ignoring case unless case-sensitive) tell them apart
        // without a walk of both texts.
        if (!A.isEmpty() && !B.isEmpty()) {
            const char16_t a = A.front().unicode(), b = B.front().unicode();
            const auto folded = [](char16_t c) {
                return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
            };
            if (a < 0x80 && b < 0x80 && (CaseSensitive ? a != b : folded(a) != folded(b))) return false;
        }
        return CaseSensitive ? A == B : NamesMatch(A, B);
    }
};

// The keys of one section of a memory ini, read once and looked up as its single reads look
// them up: the first section of the name, the first line of a key, case ignored unless the
// ini is case-sensitive. The annotation section is asked for a numbered run of keys, and each
// single read walks the section's lines. Another kind of ini is read key by key.
class TSectionValues {
public:
    TSectionValues(const TCustomIniFile& Ini, const QString& Section)
        : FIni(Ini)
        , FSection(Section) {
        const auto* memory = dynamic_cast<const TMemIniFile*>(&Ini);
        if (!memory) return;
        FIndexed = true;
        FCaseSensitive = memory->CaseSensitive();
        Ini.ReadSectionValues(Section, FLines);
        if (FLines.Count() <= cScannedKeys) {
            for (int i = 0; i < FLines.Count(); ++i) {
                const qsizetype equals = FLines[i].indexOf(u'=');
                if (equals < 0) continue;
                // The key in place in the line's text, which the lines keep.
                QString key = QString::fromRawData(FLines[i].constData(), equals);
                if (ScannedLine(key) < 0) FScanned[FScannedCount++] = {std::move(key), i, equals};
            }
            return;
        }
        FScannedOnly = false;
        FValues = TValues(size_t(FLines.Count()), TKeyHash{FCaseSensitive}, TKeyEqual{FCaseSensitive});
        for (int i = 0; i < FLines.Count(); ++i) {
            const QString& line = FLines[i];
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0) continue;
            FValues.try_emplace(line.left(equals), line.mid(equals + 1));
        }
    }
    QString ReadString(const QString& Ident, const QString& Default) const {
        if (!FIndexed) return FIni.ReadString(FSection, Ident, Default);
        if (FScannedOnly) {
            const int n = ScannedLine(Ident);
            return n < 0 ? Default : FLines[FScanned[size_t(n)].Line].mid(FScanned[size_t(n)].Equals + 1);
        }
        const auto found = FValues.find(Ident);
        return found == FValues.end() ? Default : found->second;
    }
    int32_t ReadInteger(const QString& Ident, int32_t Default) const {
        int32_t value = 0;
        return TCustomIniFile::TryTextToInteger(ReadString(Ident, QString()), value) ? value : Default;
    }
    bool ReadBool(const QString& Ident, bool Default) const {
        return ReadInteger(Ident, Default ? 1 : 0) != 0;
    }
    bool Contains(const QString& Ident) const {
        if (!FIndexed) return FIni.ValueExists(FSection, Ident);
        return FScannedOnly ? ScannedLine(Ident) >= 0 : FValues.find(Ident) != FValues.end();
    }

private:
    using TValues = std::unordered_map<QString, QString, TKeyHash, TKeyEqual>;

    // A section of a few keys (a document's, often one) is asked for many keys it lacks:
    // comparing with its keys costs less than hashing the key asked, and its lines are not
    // copied into a table.
    static constexpr int cScannedKeys = 4;
    struct TScannedKey {
        QString Key;
        int Line = 0;
        qsizetype Equals = 0;
    };
    // Which of the scanned keys is Ident; -1 when none.
    int ScannedLine(const QString& Ident) const {
        const TKeyEqual equal{FCaseSensitive};
        for (size_t n = 0; n < FScannedCount; ++n)
            if (equal(FScanned[n].Key, Ident)) return int(n);
        return -1;
    }

    const TCustomIniFile& FIni;
    QString FSection;
    bool FIndexed = false;
    bool FCaseSensitive = false;
    bool FScannedOnly = true;
    TStringList FLines;
    // The first line of each key: of a small section by its place among the lines, of a
    // larger one in a table.
    std::array<TScannedKey, cScannedKeys> FScanned{};
    size_t FScannedCount = 0;
    TValues FValues;
};

// An ini whose one section is read from its TSectionValues, for readers that take a whole
// ini and read a section key by key (the annotation options' section, each key read once);
// every other section, and every other question, goes to the ini itself. Reading
// only: a write raises.
class TSectionIni : public TCustomIniFile {
public:
    TSectionIni(const TCustomIniFile& Ini, const QString& Section)
        : TCustomIniFile(Ini.FileName())
        , FIni(Ini)
        , FSection(Section)
        , FValues(Ini, Section) {}
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const override {
        return Section == FSection ? FValues.ReadString(Ident, Default)
                                   : FIni.ReadString(Section, Ident, Default);
    }
    bool ValueExists(const QString& Section, const QString& Ident) const override {
        return Section == FSection ? FValues.Contains(Ident) : FIni.ValueExists(Section, Ident);
    }
    bool SectionExists(const QString& Section) const override { return FIni.SectionExists(Section); }
    void ReadSection(const QString& Section, TStringList& Strings) const override {
        FIni.ReadSection(Section, Strings);
    }
    void ReadSections(TStringList& Strings) const override { FIni.ReadSections(Strings); }
    void ReadSectionValues(const QString& Section, TStringList& Strings) const override {
        FIni.ReadSectionValues(Section, Strings);
    }
    void WriteString(const QString&, const QString&, const QString&) override { ReadOnly(); }
    void EraseSection(const QString&) override { ReadOnly(); }
    void DeleteKey(const QString&, const QString&) override { ReadOnly(); }
    void UpdateFile() override { ReadOnly(); }

private:
    [[noreturn]] void ReadOnly() const {
        throw EIniFileException(
            QStringLiteral("The section \"%1\" of %2 is read here, not written").arg(FSection, FileName()));
    }

    const TCustomIniFile& FIni;
    QString FSection;
    TSectionValues FValues;
};

// The texts of a fixed set of keys of one section, read in one pass over its lines as single
// reads find them: the first line of a key, case ignored unless the ini is case-sensitive.
// The sections the project reads most ("Design" and one for each document) are asked for
// dozens of keys that they mostly lack. Another kind of ini is asked key by key.
template <size_t N> class TSectionTexts {
public:
    TSectionTexts(const TCustomIniFile& Ini, const QString& Section, const std::array<QString, N>& Keys) {
        const auto* memory = dynamic_cast<const TMemIniFile*>(&Ini);
        if (!memory) {
            for (size_t n = 0; n < N; ++n)
                if (Ini.ValueExists(Section, Keys[n])) Found(n, Ini.ReadString(Section, Keys[n], QString()));
            return;
        }
        const TKeyEqual equal{memory->CaseSensitive()};
        const TStringList* found = memory->SectionLines(Section);
        if (!found) return;
        const TStringList& lines = *found;
        for (int i = 0; i < lines.Count(); ++i) {
            const QString& line = lines[i];
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0) continue;
            // The key in place in the line's text.
            const QString name = QString::fromRawData(line.constData(), equals);
            for (size_t n = 0; n < N; ++n)
                if (equal(name, Keys[n])) {
                    if (!FTexts[n]) Found(n, line.mid(equals + 1));
                    break;
                }
        }
    }
    TSectionTexts(const TSectionTexts&) = delete;
    TSectionTexts& operator=(const TSectionTexts&) = delete;

    // The text of the key of place Key; null when the section lacks it.
    const QString* Text(size_t Key) const { return FTexts[Key]; }
    QString String(size_t Key, const QString& Default) const { return FTexts[Key] ? *FTexts[Key] : Default; }
    int32_t Integer(size_t Key, int32_t Default) const { return IntegerOfText(FTexts[Key], Default); }
    bool Bool(size_t Key, bool Default) const { return BoolOfText(FTexts[Key], Default); }
    // The texts of Count keys from place First on.
    template <size_t Count> std::array<const QString*, Count> Texts(size_t First) const {
        std::array<const QString*, Count> texts{};
        std::copy_n(FTexts.begin() + First, Count, texts.begin());
        return texts;
    }

private:
    void Found(size_t Key, QString Text) {
        FValues[Key] = std::move(Text);
        FTexts[Key] = &FValues[Key];
    }

    std::array<QString, N> FValues;
    std::array<const QString*, N> FTexts{};
};

// The keys of a document's section that the project reads itself; its annotation options'
// keys follow them.
enum TDocumentKey : uint8_t {
    eKeyDocumentPath,
    eKeyDoLibraryUpdate,
    eKeyDoDatabaseUpdate,
    eKeyClassGenCCAutoEnabled,
    eKeyClassGenCCAutoRoomEnabled,
    eKeyClassGenNCAutoScope,
    eKeyDItemRevisionGUID,
    cDocumentOwnKeyCount
};
constexpr size_t cDocumentKeyCount = cDocumentOwnKeyCount + TDocumentAnnotationOptions::cProjectFileKeyCount;

const std::array<QString, cDocumentKeyCount>& DocumentKeys() {
    static const std::array<QString, cDocumentKeyCount> keys = [] {
        std::array<QString, cDocumentKeyCount> made = {QStringLiteral("DocumentPath"),
                                                       QStringLiteral("DoLibraryUpdate"),
                                                       QStringLiteral("DoDatabaseUpdate"),
                                                       QStringLiteral("ClassGenCCAutoEnabled"),
                                                       QStringLiteral("ClassGenCCAutoRoomEnabled"),
                                                       QStringLiteral("ClassGenNCAutoScope"),
                                                       QStringLiteral("DItemRevisionGUID")};
        std::copy(TDocumentAnnotationOptions::ProjectFileKeys().begin(),
                  TDocumentAnnotationOptions::ProjectFileKeys().end(), made.begin() + cDocumentOwnKeyCount);
        return made;
    }();
    return keys;
}

// A file's section names in file order, as ReadSections lists them: a memory ini's in place,
// with nothing copied; another kind of ini's read into a list.
class TSectionNames {
public:
    explicit TSectionNames(const TCustomIniFile& Ini)
        : FMemory(dynamic_cast<const TMemIniFile*>(&Ini)) {
        if (!FMemory) {
            Ini.ReadSections(FRead.emplace());
            FNames.reserve(size_t(FRead->Count()));
            for (int i = 0; i < FRead->Count(); ++i)
                FNames.push_back(&(*FRead)[i]);
            return;
        }
        FNames.reserve(FMemory->SectionSlots());
        for (size_t slot = 0; slot < FMemory->SectionSlots(); ++slot)
            if (const QString* name = FMemory->SectionNameAt(slot)) FNames.push_back(name);
    }
    TSectionNames(const TSectionNames&) = delete;
    TSectionNames& operator=(const TSectionNames&) = delete;

    int Count() const { return int(FNames.size()); }
    const QString& operator[](int Index) const { return *FNames[size_t(Index)]; }
    // The ini when it is a memory ini, else none.
    const TMemIniFile* Memory() const { return FMemory; }

private:
    const TMemIniFile* FMemory;
    std::optional<TStringList> FRead;
    std::vector<const QString*> FNames;
};

// The numbered sections among a file's sections ("Document1", "Library3"), each by the name
// before its number and the number: every family is read from them without asking the file
// for each name in turn, and a family none of whose sections is there (most files carry only a
// few of the families) costs a look at a short list.
class TNumberedSections {
public:
    explicit TNumberedSections(const TSectionNames& Sections) {
        FEntries.reserve(size_t(Sections.Count()));
        for (int i = 0; i < Sections.Count(); ++i) {
            const QString& name = Sections[i];
            qsizetype digits = name.size();
            while (digits > 0 && name[digits - 1] >= u'0' && name[digits - 1] <= u'9')
                --digits;
            const qsizetype count = name.size() - digits;
            // Numbers are written without a leading zero, and none passes an int32_t.
            if (digits == 0 || count == 0 || count > 9 || name[digits] == u'0') continue;
            int32_t number = 0;
            for (qsizetype k = digits; k < name.size(); ++k)
                number = number * 10 + (name[k].unicode() - u'0');
            FEntries.push_back({QStringView(name).first(digits), number});
            FPrefixLengths |= digits < 64 ? uint64_t(1) << digits : cLongPrefix;
        }
        // By number, so a question looks only at the sections of its number: a project of
        // thousands of documents asks once for each of them.
        std::sort(FEntries.begin(), FEntries.end(),
                  [](const TEntry& a, const TEntry& b) { return a.Number < b.Number; });
    }

    // Whether the family's section of number N is there. Names compare as the file compares
    // them, ignoring case; only a name spelt otherwise than asked is confirmed by the file.
    bool Has(const TCustomIniFile& Ini, const QString& Prefix, int32_t N) const {
        // A family none of whose names has the length of its own is not there at all.
        if (!(FPrefixLengths & (Prefix.size() < 64 ? uint64_t(1) << Prefix.size() : cLongPrefix)))
            return false;
        bool found = false;
        const auto first = std::lower_bound(FEntries.begin(), FEntries.end(), N,
                                            [](const TEntry& entry, int32_t n) { return entry.Number < n; });
        // Case folding keeps the length: a name of another length is told apart at once. A
        // name spelt as asked (nearly every one) is told without the slower comparison that
        // ignores case.
        for (auto entry = first; entry != FEntries.end() && entry->Number == N; ++entry) {
            if (entry->Prefix.size() != Prefix.size()) continue;
            if (entry->Prefix == Prefix) return true;
            if (entry->Prefix.compare(Prefix, Qt::CaseInsensitive) == 0) found = true;
        }
        return found && Ini.SectionExists(Numbered(Prefix, N));
    }

private:
    struct TEntry {
        // Into the names of the list the index was made from, which outlives it.
        QStringView Prefix;
        int32_t Number = 0;
    };
    std::vector<TEntry> FEntries;
    // Bit L for a name of L units before its number; the top bit for any of 63 or more.
    static constexpr uint64_t cLongPrefix = uint64_t(1) << 63;
    uint64_t FPrefixLengths = 0;
};

// Whether a section of a TMemIniFile may be there, told first from the lengths of its names:
// folding case keeps the length of an ASCII name, so a name in ASCII that no section's name
// of a file of ASCII names is as long as is not there, however case goes. Most sections a
// project asks after are missing, and each such question would look through the file's
// sections. Another kind of ini, or a length that one of them has, is asked of the ini.
class TSectionLengths {
public:
    TSectionLengths(const TCustomIniFile& Ini, const TSectionNames& Sections)
        : FIni(Ini)
        , FKnown(Sections.Memory() != nullptr) {
        for (int i = 0; FKnown && i < Sections.Count(); ++i) {
            FKnown = IsAscii(Sections[i]);
            FLengths |= Bit(Sections[i].size());
        }
    }
    // Whether the ini has no section of the name, known without asking it.
    bool Missing(const QString& Section) const {
        return FKnown && !(FLengths & Bit(Section.size())) && IsAscii(Section);
    }
    bool Exists(const QString& Section) const { return !Missing(Section) && FIni.SectionExists(Section); }

private:
    // Bit L for a name of L units; the top bit for any of 63 or more.
    static uint64_t Bit(qsizetype Length) { return Length < 63 ? uint64_t(1) << Length : uint64_t(1) << 63; }
    const TCustomIniFile& FIni;
    bool FKnown;
    uint64_t FLengths = 0;
};

// Each numbered family from its first section on, up to the first number missing.
// A template rather than a std::function: each family's reader is called in place.
template <typename TReader>
void ReadNumberedSections(const QString& Prefix, const TReader& Reader, const TCustomIniFile& Ini,
                          const TNumberedSections& Sections) {
    for (int32_t n = 1; Sections.Has(Ini, Prefix, n); ++n)
        Reader(n);
}

void ReadParameters(const TCustomIniFile& Ini, const QString& Family, int32_t N, int32_t Count,
                    std::vector<TProjectParameter>& Parameters) {
    const int32_t held = HeldSections(Ini, Count);
    for (int32_t j = 1; j <= held; ++j) {
        const QString section = ParameterSection(Family, N, j);
        const QString name = Ini.ReadString(section, QStringLiteral("Name"), QString());
        if (name.isEmpty()) continue;
        Parameters.push_back({name, Ini.ReadString(section, QStringLiteral("Value"), QString())});
    }
}

void WriteParameters(TCustomIniFile& Ini, const QString& Family, int32_t N,
                     const std::vector<TProjectParameter>& Parameters) {
    for (size_t j = 0; j < Parameters.size(); ++j) {
        const QString section = ParameterSection(Family, N, int32_t(j) + 1);
        Ini.WriteString(section, QStringLiteral("Name"), Parameters[j].Name);
        Ini.WriteString(section, QStringLiteral("Value"), Parameters[j].Value);
    }
}

const char* const cNetClassScopes[] = {"None", "Local Nets Only", "All Nets"};

QChar LevelLetter(TErrorLevel Level) {
    static const char letters[] = "NWEF";
    return Level >= 0 && Level < 4 ? QChar(letters[Level]) : QChar(u'N');
}

struct TDesignBool {
    // Made once: every project reads and writes each of them.
    QString Key;
    bool TProject::*Field;
};

// The Booleans of "Design" from OpenOutputs to PushECOToAnnotationFile, in the file's order.
const TDesignBool cDesignBools[] = {
    {QStringLiteral("OpenOutputs"), &TProject::OpenOutputs},
    {QStringLiteral("ArchiveProject"), &TProject::ArchiveProject},
    {QStringLiteral("TimestampOutput"), &TProject::TimestampOutput},
    {QStringLiteral("SeparateFolders"), &TProject::SeparateFolders},
    {QStringLiteral("PinSwapBy_Netlabel"), &TProject::PinSwapBy_Netlabel},
    {QStringLiteral("PinSwapBy_Pin"), &TProject::PinSwapBy_Pin},
    {QStringLiteral("AllowPortNetNames"), &TProject::AllowPortNetNames},
    {QStringLiteral("AllowSheetEntryNetNames"), &TProject::AllowSheetEntryNetNames},
    {QStringLiteral("AppendSheetNumberToLocalNets"), &TProject::AppendSheetNumberToLocalNets},
    {QStringLiteral("NetlistSinglePinNets"), &TProject::NetlistSinglePinNets},
};
const TDesignBool cDesignBools2[] = {
    {QStringLiteral("DefaultPcbMarisk"), &TProject::DefaultPcbMarisk},
    {QStringLiteral("DefaultPcbUlko"), &TProject::DefaultPcbUlko},
    {QStringLiteral("ReorderDocumentsOnCompile"), &TProject::ReorderDocumentsOnCompile},
    {QStringLiteral("NameNetsHierarchically"), &TProject::NameNetsHierarchically},
    {QStringLiteral("PowerPortNamesTakePriority"), &TProject::PowerPortNamesTakePriority},
    {QStringLiteral("PushECOToAnnotationFile"), &TProject::PushECOToAnnotationFile},
};
// The HDL options that only FPGA and core projects keep (the last one core projects only).
const TDesignBool cHDLBools[] = {
    {QStringLiteral("VHDL87"), &TProject::VHDL87},
    {QStringLiteral("Verilog95"), &TProject::Verilog95},
    {QStringLiteral("IncludeModelsInArchive"), &TProject::IncludeModelsInArchive},
};
// How many of the HDL options a project of the kind keeps.
size_t HDLBoolCount(int32_t Kind) {
    return Kind == eIdProjectCore ? 3 : Kind == eIdProjectFPGA ? 2 : 0;
}

// The keys of "Design" that the project reads: the texts and numbers, then the Booleans of
// cDesignBools, cDesignBools2 and cHDLBools in their order.
enum TDesignKey : uint8_t {
    eDesignOutputPath,
    eDesignLogFolderPath,
    eDesignChannelDesignatorFormatString,
    eDesignChannelRoomLevelSeperator,
    eDesignDefaultConfiguration,
    eDesignUserID,
    eDesignDItemRevisionGUID,
    eDesignHierarchyMode,
    eDesignChannelRoomNamingStyle,
    eDesignPrimaryImplementationDocument,
    eDesignVersion,
    cDesignValueKeyCount
};
constexpr size_t cDesignBools2At = cDesignValueKeyCount + std::extent_v<decltype(cDesignBools)>;
constexpr size_t cHDLBoolsAt = cDesignBools2At + std::extent_v<decltype(cDesignBools2)>;
constexpr size_t cDesignKeyCount = cHDLBoolsAt + std::extent_v<decltype(cHDLBools)>;

const std::array<QString, cDesignKeyCount>& DesignKeys() {
    static const std::array<QString, cDesignKeyCount> keys = [] {
        std::array<QString, cDesignKeyCount> made = {QStringLiteral("OutputPath"),
                                                     QStringLiteral("LogFolderPath"),
                                                     QStringLiteral("ChannelDesignatorFormatString"),
                                                     QStringLiteral("ChannelRoomLevelSeperator"),
                                                     QStringLiteral("DefaultConfiguration"),
                                                     QStringLiteral("UserID"),
                                                     QStringLiteral("DItemRevisionGUID"),
                                                     QStringLiteral("HierarchyMode"),
                                                     QStringLiteral("ChannelRoomNamingStyle"),
                                                     QStringLiteral("PrimaryImplementationDocument"),
                                                     QStringLiteral("Version")};
        size_t n = cDesignValueKeyCount;
        for (const TDesignBool& flag : cDesignBools)
            made[n++] = flag.Key;
        for (const TDesignBool& flag : cDesignBools2)
            made[n++] = flag.Key;
        for (const TDesignBool& flag : cHDLBools)
            made[n++] = flag.Key;
        return made;
    }();
    return keys;
}

} // namespace

void SetProjectFileSectionHook(const QString& Section, TProjectFileSectionHook Hook) {
    if (Hook.Read || Hook.Write)
        SectionHooks()[Section] = std::move(Hook);
    else
        SectionHooks().erase(Section);
}

// ---------------------------------------------------------------------------------------
// Writing

void TProject::SaveToIni(TCustomIniFile* Ini) {
    if (!Ini) return;
    // Numbered families are written whole: what the file held of them before goes first.
    TStringList sections;
    Ini->ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i)
        if (IsOwnedFamilySection(sections[i])) Ini->EraseSection(sections[i]);

    Ini->WriteInteger(cDesign, QStringLiteral("HierarchyMode"), FlattenMode);
    Ini->WriteInteger(cDesign, QStringLiteral("ChannelRoomNamingStyle"), ChannelRoomNamingStyle);
    Ini->WriteString(cDesign, QStringLiteral("OutputPath"), OutputPath);
    Ini->WriteString(cDesign, QStringLiteral("LogFolderPath"), LogFolderPath);
    Ini->WriteString(cDesign, QStringLiteral("ChannelDesignatorFormatString"), ChannelDesignatorFormatString);
    Ini->WriteString(cDesign, QStringLiteral("ChannelRoomLevelSeperator"), ChannelRoomLevelSeperator);
    for (const TDesignBool& flag : cDesignBools)
        Ini->WriteBool(cDesign, flag.Key, this->*flag.Field);
    Ini->WriteString(cDesign, QStringLiteral("DefaultConfiguration"), DefaultConfiguration);
    Ini->WriteString(cDesign, QStringLiteral("UserID"), UserID);
    for (const TDesignBool& flag : cDesignBools2)
        Ini->WriteBool(cDesign, flag.Key, this->*flag.Field);
    for (size_t i = 0; i < HDLBoolCount(ObjectId); ++i)
        Ini->WriteBool(cDesign, cHDLBools[i].Key, this->*cHDLBools[i].Field);
    Ini->WriteString(cDesign, QStringLiteral("DItemRevisionGUID"), DItemRevisionGUID);

    WriteNumberedFamilies(*Ini);

    int32_t m = 1;
    for (int32_t i = 0; i < ParameterCount(); ++i)
        if (TParameter* parameter = Parameter(i)) {
            const QString section = Numbered(QStringLiteral("Parameter"), m++);
            Ini->WriteString(section, QStringLiteral("Name"), parameter->Name);
            Ini->WriteString(section, QStringLiteral("Value"), parameter->Value);
        }

    int32_t n = 0;
    for (const auto& configuration : FConfigurations) {
        if (configuration->IsDefaultAllConstraints()) continue;
        const QString section = Numbered(QStringLiteral("Configuration"), ++n);
        Ini->WriteString(section, QStringLiteral("Name"), configuration->Name);
        Ini->WriteInteger(section, QStringLiteral("ParameterCount"),
                          int32_t(configuration->Parameters.size()));
        Ini->WriteInteger(section, QStringLiteral("ConstraintFileCount"),
                          int32_t(configuration->ConstraintFiles.size()));
        for (qsizetype i = 0; i < configuration->ConstraintFiles.size(); ++i)
            Ini->WriteString(section, QStringLiteral("ConstraintFilePath") + QString::number(i + 1),
                             ToRelativePath(configuration->ConstraintFiles[i]));
        const TProjectVariant* variant = GetVariant(n - 1);
        const bool shared = variant && !variant->Parameters.empty();
        WriteParameters(*Ini, shared ? cConfigurationParameter : QStringLiteral("Parameter"), n,
                        configuration->Parameters);
    }

    for (const auto& parameter : ExternalParameters)
        Ini->WriteString(QStringLiteral("Generic_") + parameter->Section, parameter->Name, parameter->Value);

    if (Hook(QStringLiteral("OutputGroup")))
        WriteHook(QStringLiteral("OutputGroup"), *this, *Ini);
    else
        Outputs().WriteOutputGroupSections(*Ini);

    for (int32_t i = 0; i < cModificationKindCount; ++i)
        Ini->WriteInteger(QStringLiteral("Modification Levels"), Numbered(QStringLiteral("Type"), i + 1),
                          ModificationLevels[size_t(i)]);
    for (int32_t i = 0; i < cDifferenceKindCount; ++i)
        Ini->WriteInteger(QStringLiteral("Difference Levels"), Numbered(QStringLiteral("Type"), i + 1),
                          DifferenceLevels[size_t(i)]);
    for (int32_t i = 0; i < cErrorKindCount; ++i)
        Ini->WriteInteger(QStringLiteral("Electrical Rules Check"), Numbered(QStringLiteral("Type"), i + 1),
                          ErrorLevels[size_t(i)]);
    for (int32_t row = 0; row < cConnectionCodeCount; ++row) {
        QString letters;
        for (int32_t column = 0; column < cConnectionCodeCount; ++column)
            letters += LevelLetter(ConnectionMatrix[size_t(row)][size_t(column)]);
        Ini->WriteString(QStringLiteral("ERC Connection Matrix"), Numbered(QStringLiteral("L"), row + 1),
                         letters);
    }

    AnnotateOptions().SaveToIni(*Ini);
    ClassGenerationOptions.SaveToIni(*Ini);
    LibraryUpdateOptions().SaveToIni(*Ini, QStringLiteral("LibraryUpdateOptions"));
    DatabaseUpdateOptions().SaveToIni(*Ini, QStringLiteral("DatabaseUpdateOptions"));
    ToDoManager().SaveToIni(*Ini, QStringLiteral("ToDoManager"));
    for (size_t i = 0; i < ComparisonOptionSets.size(); ++i)
        Ini->WriteString(cComparisonOptions, Numbered(QStringLiteral("ComparisonOptions"), int32_t(i)),
                         ComparisonOptionSets[i].SaveToText());
    Outputs().WriteSmartPdfSection(*Ini);
}

void TProject::WriteNumberedFamilies(TCustomIniFile& Ini) {
    int32_t n = 0;
    for (TSourceDocument* document : FLogicalDocuments.Documents()) {
        const QString section = Numbered(QStringLiteral("Document"), ++n);
        Ini.WriteString(section, QStringLiteral("DocumentPath"), ToRelativePath(document->FullPath()));
        document->AnnotationOptions().WriteToProjectFile(Ini, section);
        Ini.WriteBool(section, QStringLiteral("DoLibraryUpdate"), document->DoLibraryUpdate);
        Ini.WriteBool(section, QStringLiteral("DoDatabaseUpdate"), document->DoDatabaseUpdate);
        Ini.WriteBool(section, QStringLiteral("ClassGenCCAutoEnabled"), document->ClassGenCCAutoEnabled);
        Ini.WriteBool(section, QStringLiteral("ClassGenCCAutoRoomEnabled"),
                      document->ClassGenCCAutoRoomEnabled);
        Ini.WriteString(section, QStringLiteral("ClassGenNCAutoScope"),
                        QLatin1String(cNetClassScopes[std::min<size_t>(document->ClassGenNCAutoScope, 2)]));
        Ini.WriteString(section, QStringLiteral("DItemRevisionGUID"), document->DItemRevisionGUID);
    }
    n = 0;
    for (const auto& variant : FVariants) {
        const QString section = Numbered(QStringLiteral("ProjectVariant"), ++n);
        Ini.WriteString(section, QStringLiteral("Description"), variant->Description);
        Ini.WriteInteger(section, QStringLiteral("ParameterCount"), int32_t(variant->Parameters.size()));
        for (int i = 0; i < variant->VariationKeys.Count(); ++i)
            Ini.WriteString(section, variant->VariationKeys.Names(i),
                            variant->VariationKeys.ValueFromIndex(i));
        WriteVariations(Ini, section, *variant);
        WriteParameters(Ini, QStringLiteral("Parameter"), n, variant->Parameters);
    }
    n = 0;
    for (TSourceDocument* document : GeneratedDocuments()) {
        const QString section = Numbered(QStringLiteral("GeneratedDocument"), ++n);
        Ini.WriteString(section, QStringLiteral("DocumentPath"), ToRelativePath(document->FullPath()));
        Ini.WriteString(section, QStringLiteral("DItemRevisionGUID"), document->DItemRevisionGUID);
    }
    n = 0;
    for (const auto& searchPath : FSearchPaths) {
        const QString section = Numbered(QStringLiteral("SearchPath"), ++n);
        Ini.WriteString(section, QStringLiteral("Path"), searchPath->Path);
        Ini.WriteBool(section, QStringLiteral("IncludeSubFolders"), searchPath->IncludeSubFolders);
    }
    n = 0;
    for (const auto& folder : FDeviceSheetFolders) {
        const QString section = Numbered(QStringLiteral("DeviceSheetFolder"), ++n);
        Ini.WriteString(section, QStringLiteral("Path"), folder->Path);
        Ini.WriteBool(section, QStringLiteral("IncludeSubFolders"), folder->IncludeSubFolders);
    }
}

void TProject::SaveToFile(const QString& Path) {
    if (!ServerDocument) return;
    if (FReadIncomplete && SameText(Path, GetFullPath())) {
        if (!ConfirmSaveOverUnreadFile(Path))
            throw Exception(QStringLiteral("%1 was not saved: it could not be read whole when it was opened")
                                .arg(StoredFileName(Path)));
        FReadIncomplete = false;
    }
    FReadNote.clear();
    ServerDocument->SetModified(0);
    // The file's sections and keys this project does not write stay as they were: the new
    // content is written into a copy of the old one.
    TMemIniFile ini(Path);
    ini.WriteString(cDesign, QStringLiteral("Version"), cVersion);
    SaveToIni(&ini);
    ini.UpdateFile();
    VFS_IOResult();
}

// ---------------------------------------------------------------------------------------
// Reading

void TProject::ReadDocumentSection(const TCustomIniFile& Ini, const QString& Section) {
    const TSectionTexts<cDocumentKeyCount> texts(Ini, Section, DocumentKeys());
    bool exists = false;
    const QString path = ToAbsolutePath(texts.String(eKeyDocumentPath, QString()), exists);
    if (!exists) {
        const QString message = QFileInfo(path).fileName() +
                                QStringLiteral(" could not be found and is being removed from the project.");
        // A release records what it met in its journal rather than stopping for a box;
        // otherwise the Messages panel says it: a box would hold up the opening of the
        // workspace (and the program's start) until someone answers it.
        TReleaseManager& release = ReleaseManager();
        if (release.IsRunning())
            release.AddSnapshotMessage(message);
        else if (release.ReleaseRunning)
            release.LogOutputerMessage(message);
        else
            AddWorkspaceMessage(QStringLiteral("[Warning]"), message, QStringLiteral("Project"),
                                GetProjectFileName());
        SetModified();
        return;
    }
    TSourceDocument* document = GetOrAddLogicalDocument(path);
    document->AnnotationOptions().ReadFromKeyTexts(
        texts.Texts<TDocumentAnnotationOptions::cProjectFileKeyCount>(cDocumentOwnKeyCount));
    document->DoLibraryUpdate = texts.Bool(eKeyDoLibraryUpdate, true);
    document->DoDatabaseUpdate = texts.Bool(eKeyDoDatabaseUpdate, true);
    document->ClassGenCCAutoEnabled = texts.Bool(eKeyClassGenCCAutoEnabled, true);
    document->ClassGenCCAutoRoomEnabled = texts.Bool(eKeyClassGenCCAutoRoomEnabled, true);
    const QString scope = texts.String(eKeyClassGenNCAutoScope, QStringLiteral("None"));
    for (uint8_t i = 0; i < 3; ++i)
        if (scope == QLatin1String(cNetClassScopes[i])) document->ClassGenNCAutoScope = i;
    document->DItemRevisionGUID = texts.String(eKeyDItemRevisionGUID, QString());
}

void TProject::ReadVariantSection(const TCustomIniFile& Ini, int32_t N) {
    QString section = Numbered(QStringLiteral("ProjectVariant"), N);
    if (!Ini.SectionExists(section)) section = Numbered(QStringLiteral("DocumentVariant"), N);
    TProjectVariant* variant = AddVariant(Ini.ReadString(section, QStringLiteral("Description"), QString()));
    ReadParameters(Ini, QStringLiteral("Parameter"), N,
                   Ini.ReadInteger(section, QStringLiteral("ParameterCount"), 0), variant->Parameters);
    ReadVariations(Ini, section, *variant);
    TStringList values;
    Ini.ReadSectionValues(section, values);
    static const QRegularExpression records(
        QStringLiteral("^(Description|ParameterCount|VariationCount|ParamVariationCount|Variation\\d+|"
                       "ParamDesignator\\d+|ParamVariation\\d+)$"),
        QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < values.Count(); ++i) {
        const QString name = values.Names(i);
        if (name.isEmpty() || records.match(name).hasMatch()) continue;
        variant->VariationKeys.Add(values[i]);
    }
}

void TProject::ReadConfigurationSection(const TCustomIniFile& Ini, int32_t N) {
    const QString section = Numbered(QStringLiteral("Configuration"), N);
    TConfiguration* configuration =
        AddConfiguration(Ini.ReadString(section, QStringLiteral("Name"), QString()));
    const int32_t count = Ini.ReadInteger(section, QStringLiteral("ParameterCount"), 0);
    const bool own = Ini.SectionExists(ParameterSection(cConfigurationParameter, N, 1));
    ReadParameters(Ini, own ? cConfigurationParameter : QStringLiteral("Parameter"), N, count,
                   configuration->Parameters);
    const int32_t files =
        HeldEntries(Ini, section, Ini.ReadInteger(section, QStringLiteral("ConstraintFileCount"), 0));
    for (int32_t i = 1; i <= files; ++i) {
        const QString text =
            Ini.ReadString(section, QStringLiteral("ConstraintFilePath") + QString::number(i), QString());
        if (text.isEmpty()) continue;
        const QString path = ToAbsolutePath(text);
        if (StoredFileExists(path)) {
            configuration->ConstraintFiles << path;
            if (!ContainsDocumentPath(path)) CreateLogicalDocument(path, 2, false);
        } else if (!QFileInfo(path).fileName().contains(QStringLiteral("GeneratedPhysicalMemory_"))) {
            // Said in the Messages panel: a box here would hold up the opening of the workspace
            // (and the program's start) until someone answers it.
            AddWorkspaceMessage(QStringLiteral("[Warning]"),
                                QStringLiteral("Constraint File Referenced By Configuration is missing: "
                                               "Configuration: %1, ConstraintFile: %2")
                                    .arg(configuration->Name, QFileInfo(path).fileName()),
                                QStringLiteral("Missing Constraint File"), GetProjectFileName());
        }
        if (!StoredFileExists(path)) SetModified();
    }
}

void TProject::LoadFromIni(TCustomIniFile* Ini) {
    if (!Ini) return;
    const TSectionTexts<cDesignKeyCount> design(*Ini, cDesign, DesignKeys());
    OutputPath = design.String(eDesignOutputPath, OutputPath);
    LogFolderPath = design.String(eDesignLogFolderPath, LogFolderPath);
    ChannelDesignatorFormatString =
        design.String(eDesignChannelDesignatorFormatString, ChannelDesignatorFormatString);
    ChannelRoomLevelSeperator = design.String(eDesignChannelRoomLevelSeperator, ChannelRoomLevelSeperator);
    size_t key = cDesignValueKeyCount;
    for (const TDesignBool& flag : cDesignBools)
        this->*flag.Field = design.Bool(key++, this->*flag.Field);
    for (const TDesignBool& flag : cDesignBools2)
        this->*flag.Field = design.Bool(key++, this->*flag.Field);
    for (size_t i = 0; i < HDLBoolCount(ObjectId); ++i)
        this->*cHDLBools[i].Field = design.Bool(cHDLBoolsAt + i, this->*cHDLBools[i].Field);
    DefaultConfiguration = design.String(eDesignDefaultConfiguration, DefaultConfiguration);
    UserID = design.String(eDesignUserID, UserID);
    DItemRevisionGUID = design.String(eDesignDItemRevisionGUID, DItemRevisionGUID);

    const TCustomIniFile& ini = *Ini;
    const TSectionNames sections(ini);
    const TNumberedSections numbered(sections);
    const TSectionLengths present(ini, sections);
    TNumberedNames documents(QStringLiteral("Document"));
    ReadNumberedSections(
        QStringLiteral("Document"), [&](int32_t n) { ReadDocumentSection(ini, documents(n)); }, ini,
        numbered);
    ReadNumberedSections(
        QStringLiteral("ProjectVariant"), [&](int32_t n) { ReadVariantSection(ini, n); }, ini, numbered);
    // An older file's "DocumentVariant" n is the same variant as its "ProjectVariant" n.
    ReadNumberedSections(
        QStringLiteral("DocumentVariant"),
        [&](int32_t n) {
            if (!ini.SectionExists(Numbered(QStringLiteral("ProjectVariant"), n))) ReadVariantSection(ini, n);
        },
        ini, numbered);
    MakeVariantDescriptionsUnique();
    ReadNumberedSections(
        QStringLiteral("Configuration"), [&](int32_t n) { ReadConfigurationSection(ini, n); }, ini, numbered);
    ReadNumberedSections(
        QStringLiteral("GeneratedDocument"),
        [&](int32_t n) {
            const QString section = Numbered(QStringLiteral("GeneratedDocument"), n);
            const QString path =
                ToAbsolutePath(ini.ReadString(section, QStringLiteral("DocumentPath"), QString()));
            if (!StoredFileExists(path)) {
                SetModified();
                return;
            }
            if (TSourceDocument* document = AddGeneratedDocument(path))
                document->DItemRevisionGUID =
                    ini.ReadString(section, QStringLiteral("DItemRevisionGUID"), QString());
        },
        ini, numbered);
    ReadNumberedSections(
        QStringLiteral("SearchPath"),
        [&](int32_t n) {
            const QString section = Numbered(QStringLiteral("SearchPath"), n);
            const QString path = ini.ReadString(section, QStringLiteral("Path"), QString());
            if (path.isEmpty() && ini.ReadString(section, QStringLiteral("Filter"), QString()).isEmpty())
                return;
            AddSearchPath(path, ini.ReadBool(section, QStringLiteral("IncludeSubFolders"), true));
        },
        ini, numbered);
    ReadNumberedSections(
        QStringLiteral("DeviceSheetFolder"),
        [&](int32_t n) {
            const QString section = Numbered(QStringLiteral("DeviceSheetFolder"), n);
            const QString path = ini.ReadString(section, QStringLiteral("Path"), QString());
            if (!path.isEmpty())
                AddDeviceSheetFolder(path, ini.ReadBool(section, QStringLiteral("IncludeSubFolders"), true),
                                     true);
        },
        ini, numbered);
    TNumberedNames libraries(QStringLiteral("Library"));
    ReadNumberedSections(
        QStringLiteral("Library"), [&](int32_t n) { ReadDocumentSection(ini, libraries(n)); }, ini, numbered);
    ReadNumberedSections(
        QStringLiteral("Parameter"),
        [&](int32_t n) {
            const QString section = Numbered(QStringLiteral("Parameter"), n);
            const QString name = ini.ReadString(section, QStringLiteral("Name"), QString());
            if (!name.isEmpty())
                AddParameterOfKind(name, ini.ReadString(section, QStringLiteral("Value"), QString()), 0);
        },
        ini, numbered);
    if (Hook(QStringLiteral("OutputGroup")))
        ReadHook(QStringLiteral("OutputGroup"), *this, ini);
    else
        Outputs().ReadOutputGroupSections(ini);
    Outputs().ReadSmartPdfSection(ini);

    FlattenMode = TFlattenMode(std::clamp(design.Integer(eDesignHierarchyMode, 0), 0, 3));
    ChannelRoomNamingStyle =
        TChannelRoomNamingStyle(std::clamp(design.Integer(eDesignChannelRoomNamingStyle, 0), 0, 4));
    const QString primary = design.String(eDesignPrimaryImplementationDocument, QString());
    if (!primary.isEmpty()) {
        const QString path = ToAbsolutePath(primary);
        if (StoredFileExists(path)) AddSourceDocument(path);
    }

    // The level tables are long and most files carry none of them: a missing section leaves
    // the defaults without a lookup per entry.
    const auto readFlags = [&](const QString& Section, uint8_t* Flags, int32_t Count) {
        if (!present.Exists(Section)) return;
        for (int32_t i = 0; i < Count; ++i) {
            const int32_t value = ini.ReadInteger(Section, Numbered(QStringLiteral("Type"), i + 1), -1);
            if (value >= 0) Flags[i] = uint8_t(value & 0xFF);
        }
    };
    readFlags(QStringLiteral("Modification Levels"), ModificationLevels.data(), cModificationKindCount);
    readFlags(QStringLiteral("Difference Levels"), DifferenceLevels.data(), cDifferenceKindCount);
    const bool errorLevels = present.Exists(QStringLiteral("Electrical Rules Check"));
    for (int32_t i = 0; errorLevels && i < cErrorKindCount; ++i) {
        const int32_t value = ini.ReadInteger(QStringLiteral("Electrical Rules Check"),
                                              Numbered(QStringLiteral("Type"), i + 1), -1);
        if (value >= 0 && value <= eErrorLevelFatal) ErrorLevels[size_t(i)] = TErrorLevel(value);
    }
    const bool matrix = present.Exists(QStringLiteral("ERC Connection Matrix"));
    for (int32_t row = 0; matrix && row < cConnectionCodeCount; ++row) {
        const QString letters = ini.ReadString(QStringLiteral("ERC Connection Matrix"),
                                               Numbered(QStringLiteral("L"), row + 1), QString());
        for (int32_t column = 0; column < std::min<int32_t>(cConnectionCodeCount, int32_t(letters.size()));
             ++column) {
            const qsizetype level = QStringLiteral("NWEF").indexOf(letters[column]);
            if (level >= 0) ConnectionMatrix[size_t(row)][size_t(column)] = TErrorLevel(level);
        }
    }

    // Each sheet of the project has its options in "Annotate": the section is read once, when
    // the file has one.
    if (present.Exists(TAnnotateOptions::Section()))
        AnnotateOptions().LoadFromIni(TSectionIni(ini, TAnnotateOptions::Section()));
    else
        AnnotateOptions().LoadFromIni(ini);
    ClassGenerationOptions.LoadFromIni(ini);
    for (int i = 0; i < sections.Count(); ++i) {
        if (!sections[i].startsWith(QStringLiteral("Generic_"))) continue;
        TStringList values;
        ini.ReadSectionValues(sections[i], values);
        for (int k = 0; k < values.Count(); ++k)
            if (values[k].contains(u'=')) {
                auto parameter = std::make_unique<TExternalParameter>(nullptr);
                parameter->Section = sections[i].mid(8);
                parameter->Name = values.Names(k);
                parameter->Value = values.ValueFromIndex(k);
                ExternalParameters.push_back(std::move(parameter));
            }
    }
    // Either reads nothing from a file without its section.
    if (const QString section = QStringLiteral("LibraryUpdateOptions"); !present.Missing(section))
        LibraryUpdateOptions().LoadFromIni(ini, section);
    if (const QString section = QStringLiteral("DatabaseUpdateOptions"); !present.Missing(section))
        DatabaseUpdateOptions().LoadFromIni(ini, section);
    ToDoManager().LoadFromIni(ini, QStringLiteral("ToDoManager"));

    const QString version = design.String(eDesignVersion, QString());
    if (version != cVersion) {
        // A file of another kind has no version to name: it was said already what it is.
        if (FReadNote.isEmpty())
            ShowError(QStringLiteral("Unrecognized Project File Version:") + version,
                      QStringLiteral("Error"));
        return;
    }
    // Most files have no comparison options: their first key's name is not made for them.
    const bool comparisons = present.Exists(cComparisonOptions);
    for (int32_t n = 0;
         comparisons && ini.ValueExists(cComparisonOptions, Numbered(QStringLiteral("ComparisonOptions"), n));
         ++n) {
        const QString text =
            ini.ReadString(cComparisonOptions, Numbered(QStringLiteral("ComparisonOptions"), n), QString());
        for (TComparisonOptionSet& set : ComparisonOptionSets)
            set.LoadFromText(text);
    }
}

void TProject::LoadFromFile(const QString& Path) {
    FFileChangedAsRead.reset();
    FReadIncomplete = false;
    FReadNote.clear();
    if (!Path.contains(u'/') && !Path.contains(u'\\')) {
        EnsureDefaults();
        return;
    }
    if (!StoredFileExists(Path)) {
        EnsureDefaults();
        return;
    }
    VFS_IOResult();
    // Read once: the bytes that are checked are the bytes that are parsed. A file that is
    // there but cannot be read is an error, not an empty project; an empty one is a new one.
    QByteArray bytes;
    int64_t modified = 0;
    const QString fullPath = GetFullPath();
    // A workspace load has read the file as it found it, only where the host would find it on
    // the disk as the read finds it there.
    const bool readAhead = TakeStoredFileRead(fullPath, bytes, modified);
    // An empty file opens as a new project, and says so: it lists no documents because it
    // holds none, not because they could not be read.
    const auto openEmpty = [&] {
        FReadNote = QStringLiteral("%1 is empty").arg(StoredFileName(fullPath));
        AddWorkspaceMessage(QStringLiteral("[Warning]"),
                            FReadNote + QStringLiteral(": it opens as a new project, with no documents."),
                            QStringLiteral("Project"), fullPath);
        EnsureDefaults();
    };
    if (QString error; !readAhead && !ReadWholeFile(fullPath, bytes, error, modified)) {
        if (GetFileSizeByName(Path) == 0) {
            openEmpty();
            return;
        }
        throw EFileError(QStringLiteral("The project file %1 cannot be read: %2").arg(fullPath, error));
    }
    // The status read with the bytes tells the file's age: the host is not asked again.
    if (readAhead || VFS_FileAgeIsStatusTime(fullPath)) FFileChangedAsRead = modified;
    if (bytes.isEmpty()) {
        openEmpty();
        return;
    }
    BeginRefreshHold();
    try {
        TMemIniFile ini(QString{});
        const QString text = DecodeTextFileBytes(bytes);
        ini.SetText(text);
        // A file cut off is opened for what it holds, and said: the documents and settings
        // after the cut are not in the project, and the file is not saved over without asking.
        const QString unread = UnreadSettingsText(text);
        FReadIncomplete = !unread.isEmpty();
        // Nothing read before the cut: the file is another kind's (a picture, an archive)
        // given a project's name, and is kept as it is.
        if (FReadIncomplete && IsUnreadFromTheStart(text)) {
            FReadNote = QStringLiteral("%1 is no project file").arg(StoredFileName(fullPath));
            AddWorkspaceMessage(QStringLiteral("[Error]"),
                                FReadNote +
                                    QStringLiteral(": %1 holds no setting. It opens with no documents "
                                                   "and is not saved over without asking.")
                                        .arg(unread.section(QStringLiteral(" and what"), 0, 0)),
                                QStringLiteral("Project"), fullPath);
        } else if (FReadIncomplete)
            AddWorkspaceMessage(
                QStringLiteral("[Error]"),
                QStringLiteral("%1 could not be read whole: %2 were not read. It is not saved "
                               "over without asking.")
                    .arg(StoredFileName(fullPath), unread),
                QStringLiteral("Project"), fullPath);
        LoadFromIni(&ini);
        ProjectStructure().Load();
        RebuildDocumentStructure(*this);
    } catch (...) {
        EndRefreshHold();
        EnsureDefaults();
        throw;
    }
    EndRefreshHold();
    EnsureDefaults();
    // An annotation file beside the project file belongs to the project.
    if (!IsFreeDocumentsProject()) AnnotationManager().AddAnnotationFileToProject(fullPath, false);
    // The device sheets the stored hierarchy places become documents of the project; the
    // ones no folder holds are asked about.
    if (!IsFreeDocumentsProject()) TProjectServices(*this).ResolveDeviceSheets();
    // The sub-projects its stored structure links are its own again, opened if need be.
    if (!IsFreeDocumentsProject()) TProjectServices(*this).RefreshOwnedProjects(false);
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(InterfacePtr<INotification>(
            static_cast<IViewNotification*>(new TViewNotification(cRefreshNavigationPanels))));
}

} // namespace atlasdesk
