#include "atlasdesk/model/PhysicalHierarchy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include <QDebug>
#include <QFileInfo>

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/documents/DocumentC.h"
#include "atlasdesk/documents/DocumentHDL.h"
#include "atlasdesk/documents/KicadPlacementUnits.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/FetchLine.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

namespace {

const QString cComponentPrefix = QStringLiteral("$ComponentPrefix");
const QString cComponentIndex = QStringLiteral("$ComponentIndex");
const QString cComponent = QStringLiteral("$Component");
const QString cRoomName = QStringLiteral("$RoomName");
const QString cChannelPrefix = QStringLiteral("$ChannelPrefix");
const QString cChannelIndex = QStringLiteral("$ChannelIndex");
const QString cChannelAlpha = QStringLiteral("$ChannelAlpha");
const QString cSheetDesignator = QStringLiteral("$SheetDesignator");
const QString cSheetNumber = QStringLiteral("$SheetNumber");
const QString cDocumentNumber = QStringLiteral("$DocumentNumber");

bool IsAsciiLetterOrDigit(QChar C) {
    const char16_t c = C.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

TChannelSettings& SettingsOf(TSourceDocument& Document) {
    static TChannelSettings defaults;
    return Document.Project() ? Document.Project()->ChannelSettings() : defaults;
}

TSourceDocument& LogicalOf(TSourceDocument& Document) {
    return Document.LogicalDocument ? *Document.LogicalDocument : Document;
}

bool IsRepeatedLevel(TSourceDocument& Document) {
    return LogicalOf(Document).PhysicalDocumentCount > 1;
}

QString ParameterValue(TConnective& Object, const QString& Name) {
    if (!Object.HasParameterList()) return QString();
    const TParameter* parameter = Object.FindParameter(Name);
    return parameter ? parameter->Value : QString();
}

} // namespace

// ---------------------------------------------------------------- names

QString ChannelAlpha(int32_t Number) {
    return Number > 0 ? TPart::GetPartIdSuffix(Number, true) : QString();
}

QString RemoveEmptyToken(QString Text, const QString& Token) {
    if (Token.isEmpty()) return Text;
    for (qsizetype at = Text.indexOf(Token); at >= 0; at = Text.indexOf(Token)) {
        qsizetype start = at;
        while (start > 0 && !IsAsciiLetterOrDigit(Text[start - 1]))
            --start;
        Text.remove(start, at - start + Token.size());
    }
    return Text;
}

void SplitDesignator(const QString& Designator, QString& Prefix, QString& Index) {
    qsizetype start = Designator.size();
    while (start > 0 && Designator[start - 1] >= u'0' && Designator[start - 1] <= u'9')
        --start;
    Prefix = Designator.left(start);
    Index = Designator.mid(start);
}

void StripPolarity(const QString& Name, QString& Base, int32_t& Polarity) {
    if (Name.endsWith(QLatin1String("_P"))) {
        Polarity = 1;
        Base = Name.left(Name.size() - 2);
    } else if (Name.endsWith(QLatin1String("_N"))) {
        Polarity = 2;
        Base = Name.left(Name.size() - 2);
    } else {
        Polarity = 0;
        Base = Name;
    }
}

void SetNetItemName(TNetItem& Item, const QString& Suffix, QString Base, int32_t Polarity) {
    if (!Suffix.isEmpty()) Base += u'_' + Suffix;
    Item.Id = Base + (Polarity == 1   ? QStringLiteral("_P")
                      : Polarity == 2 ? QStringLiteral("_N")
                                      : QString());
}

// ---------------------------------------------------------------- paths and rooms

void ComputeInstancePaths(TSourceDocument& Document) {
    QStringList names, ids;
    for (TSourceDocument* level = &Document; level; level = level->PhysicalDocumentParent) {
        names.prepend(level->PhysicalInstanceName);
        ids.prepend(level->PhysicalInstanceUniqueId);
    }
    Document.PhysicalInstancePath = names.join(u'\\');
    Document.PhysicalInstanceUniqueIdPath = ids.join(u'\\');
}

QString GetChannelInstancePath(TSourceDocument& Document) {
    const QString separator = SettingsOf(Document).ChannelRoomLevelSeperator;
    QString path;
    for (TSourceDocument* level = &Document; level; level = level->PhysicalDocumentParent)
        if (IsRepeatedLevel(*level))
            path =
                path.isEmpty() ? level->PhysicalInstanceName : level->PhysicalInstanceName + separator + path;
    return path;
}

QString ComputeRoomName(TSourceDocument& Document) {
    QString result = Document.PhysicalInstanceName;
    if (Document.ChannelIndex == 0 && !(IsRepeatedLevel(Document) && Document.DuplicateInstanceNumber != 0))
        return result;
    const TProject* project = Document.Project();
    const int32_t style =
        project ? project->ChannelRoomNamingStyle : eChannelRoomNamingStyle_FlatNumericWithNames;
    if (style == eChannelRoomNamingStyle_FlatNumericWithNames ||
        style == eChannelRoomNamingStyle_FlatAlphaWithNames) {
        const auto form = [&](int32_t N) {
            return style == eChannelRoomNamingStyle_FlatAlphaWithNames ? ChannelAlpha(N) : QString::number(N);
        };
        return Document.ChannelIndex <= 0
                   ? Document.PhysicalInstanceName + form(Document.DuplicateInstanceNumber)
                   : Document.ChannelPrefix + form(Document.InstanceNumber);
    }
    const QString separator = SettingsOf(Document).ChannelRoomLevelSeperator;
    bool letter = (Document.IndentLevel % 2) == 0;
    result.clear();
    for (TSourceDocument* level = &Document; level; level = level->PhysicalDocumentParent) {
        if (!IsRepeatedLevel(*level)) continue;
        const bool byIndex = level->ChannelIndex > 0;
        const QString name = byIndex ? level->ChannelPrefix : level->PhysicalInstanceName;
        const int32_t number = byIndex ? level->ChannelIndex : level->InstanceNumber;
        bool asLetter = style == eChannelRoomNamingStyle_AlphaNamePath;
        if (style == eChannelRoomNamingStyle_MixedNamePath) {
            asLetter = letter;
            letter = !letter;
        }
        const QString part = name + (asLetter ? ChannelAlpha(number) : QString::number(number));
        result = result.isEmpty() ? part : part + separator + result;
    }
    return result;
}

void GetChannelValues(TSourceDocument& Document, const QString& Format, QString& Index, QString& Prefix,
                      QString& Alpha) {
    Index.clear();
    Prefix.clear();
    Alpha.clear();
    if (Document.ChannelIndex <= 0 && !IsRepeatedLevel(Document)) return;
    Prefix = Document.ChannelPrefix;
    const int32_t number = Document.ChannelIndex <= 0 || !Format.contains(cRoomName) ? Document.InstanceNumber
                                                                                     : Document.ChannelIndex;
    Index = QString::number(number);
    Alpha = ChannelAlpha(number);
}

// ---------------------------------------------------------------- designators

QString ExpandComponentTokens(const QString& LogicalDesignator, const QString& Prefix, const QString& Index,
                              QString Format) {
    if (Prefix.isEmpty()) Format = RemoveEmptyToken(Format, cComponentPrefix);
    if (Index.isEmpty()) Format = RemoveEmptyToken(Format, cComponentIndex);
    if (LogicalDesignator.isEmpty()) Format = RemoveEmptyToken(Format, cComponent);
    // "$Component" begins the other two: they go first.
    Format.replace(cComponentPrefix, Prefix);
    Format.replace(cComponentIndex, Index);
    Format.replace(cComponent, LogicalDesignator);
    return Format;
}

QString GetSheetNumber(TSourceDocument& Document) {
    return ParameterValue(Document, QStringLiteral("SheetNumber"));
}

QString GetDocumentNumber(TSourceDocument& Document) {
    const QString number = GetHierarchicalSheetNumber(Document);
    const QString value = ParameterValue(Document, QStringLiteral("DocumentNumber"));
    if (value.isEmpty()) return number;
    return number.isEmpty() ? value : value + u'.' + number;
}

namespace {

// The tokens of the formats: the component's, then the document's in TDocumentValues's order.
const QString* const cFormatTokens[] = {
    &cComponentPrefix, &cComponentIndex, &cComponent,       &cRoomName,    &cChannelPrefix,
    &cChannelIndex,    &cChannelAlpha,   &cSheetDesignator, &cSheetNumber, &cDocumentNumber};
constexpr size_t cComponentTokenCount = 3;

// Every '$' of the format begins one of its tokens.
bool TokensOnly(const QString& Format) {
    const QStringView format(Format);
    for (qsizetype at = format.indexOf(u'$'); at >= 0; at = format.indexOf(u'$', at + 1))
        if (std::none_of(std::begin(cFormatTokens), std::end(cFormatTokens),
                         [&](const QString* Token) { return format.mid(at).startsWith(*Token); }))
            return false;
    return true;
}

// The values of a document's tokens, found once for the many designators of its parts.
struct TDocumentValues {
    explicit TDocumentValues(TSourceDocument& Document) {
        QString prefix;
        // GetChannelValues's index and letters differ by whether the format names the room.
        GetChannelValues(Document, QString(), Index[0], prefix, Alpha[0]);
        GetChannelValues(Document, cRoomName, Index[1], prefix, Alpha[1]);
        Values = {Document.PhysicalRoomName,
                  prefix,
                  QString(),
                  QString(),
                  Document.PhysicalInstanceName,
                  GetSheetNumber(Document),
                  GetDocumentNumber(Document)};
    }
    // In the order of the tokens below; the index and letters filled by Expand.
    std::array<QString, 7> Values;
    QString Index[2], Alpha[2];

    // Present, when given, tells which of the document's tokens the format holds (by index
    // in Values): the others are not searched for.
    QString Expand(QString Format, const bool* Present = nullptr) const {
        const QString* const* tokens = cFormatTokens + cComponentTokenCount;
        const int room = (Present ? Present[0] : Format.contains(cRoomName)) ? 1 : 0;
        std::array<QString, 7> values = Values;
        values[2] = Index[room];
        values[3] = Alpha[room];
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i].isEmpty() && (!Present || Present[i]))
                Format = RemoveEmptyToken(Format, *tokens[i]);
        for (size_t i = 0; i < values.size(); ++i)
            if (!Present || Present[i]) Format.replace(*tokens[i], values[i]);
        return Format;
    }
};

// The one expansion of a designator format: the component's tokens, then the document's;
// an empty result is the designator.
QString ExpandDesignator(const TDocumentValues& Values, const QString& Designator, const QString& Prefix,
                         const QString& Index, const QString& Format) {
    const QString result = Values.Expand(ExpandComponentTokens(Designator, Prefix, Index, Format));
    return result.isEmpty() ? Designator : result;
}

QString MakePartDesignator(const TDocumentValues& Values, const TPart& Part, const QString& Format) {
    QString prefix, index;
    SplitDesignator(Part.LogicalDesignator, prefix, index);
    return ExpandDesignator(Values, Part.LogicalDesignator, prefix, index, Format);
}

// The physical designators of one document's parts in one format. The document's tokens
// are searched for in the format, each of them for each part: the ones it holds are found
// once. When every '$' of the format begins a token and neither the document's values nor
// the designator bring one in, the expansion forms no token of the document that the
// format lacks (none begins another), so those are left out. Otherwise the whole expansion.
//
// Then, too, the expansion does the same to every designator whose prefix and index are
// alike empty or not, whose pieces end in a letter or digit (where an empty token's
// separator stops) and whose prefix cannot join "$Component" into another token: it is
// expanded once for each such case around stand-ins for the
// designator, its prefix and its index, and a part's designator is put together from the
// pieces between them.
class TPartDesignatorForm {
public:
    TPartDesignatorForm(const TDocumentValues& Values, const QString& Format)
        : FValues(Values)
        , FFormat(Format) {
        if (!TokensOnly(Format)) return;
        for (const QString& value : Values.Values)
            if (value.contains(u'$')) return;
        for (const QString* texts : {Values.Index, Values.Alpha})
            if (texts[0].contains(u'$') || texts[1].contains(u'$')) return;
        for (size_t i = 0; i < std::size(FPresent); ++i)
            FPresent[i] = Format.contains(*cFormatTokens[cComponentTokenCount + i]);
        FUsable = true;
        FStandInsUsable = !HasStandIn(Format);
        for (const QString& value : Values.Values)
            FStandInsUsable = FStandInsUsable && !HasStandIn(value);
        for (const QString* texts : {Values.Index, Values.Alpha})
            FStandInsUsable = FStandInsUsable && !HasStandIn(texts[0]) && !HasStandIn(texts[1]);
    }

    QString Of(const TPart& Part) const {
        const QString& designator = Part.LogicalDesignator;
        if (!FUsable || designator.contains(u'$')) return MakePartDesignator(FValues, Part, FFormat);
        QString prefix, index;
        SplitDesignator(designator, prefix, index);
        if (const TPieces* pieces = PiecesFor(designator, prefix, index)) {
            const QString* const texts[cSlotCount] = {&designator, &prefix, &index};
            qsizetype size = 0;
            for (const QString& text : pieces->Texts)
                size += text.size();
            for (const uint8_t slot : pieces->Slots)
                size += texts[slot]->size();
            if (size == 0) return designator;
            QString result(size, Qt::Uninitialized);
            QChar* out = result.data();
            const auto put = [&out](QStringView Text) { out = std::copy(Text.begin(), Text.end(), out); };
            for (size_t i = 0; i < pieces->Slots.size(); ++i) {
                put(pieces->Texts[i]);
                put(*texts[pieces->Slots[i]]);
            }
            put(pieces->Texts.back());
            return result;
        }
        const QString result =
            FValues.Expand(ExpandComponentTokens(designator, prefix, index, FFormat), FPresent);
        return result.isEmpty() ? designator : result;
    }

private:
    // The designator, its prefix and its index, in the stand-ins' order.
    static constexpr size_t cSlotCount = 3;
    // Characters of the private use area, each followed by a letter: found in no text of
    // the expansion.
    static constexpr char16_t cStandIn = 0xE000;

    static bool HasStandIn(QStringView Text) {
        return std::any_of(Text.begin(), Text.end(), [](QChar C) {
            return C.unicode() >= cStandIn && C.unicode() < cStandIn + cSlotCount;
        });
    }
    static bool EndsInLetterOrDigit(const QString& Text) {
        return Text.isEmpty() || IsAsciiLetterOrDigit(Text.back());
    }

    // The expansion with the stand-ins: Texts[i] before Slots[i], the last text after them.
    struct TPieces {
        bool Made = false;
        bool Usable = false;
        std::vector<QString> Texts;
        std::vector<uint8_t> Slots;
    };

    const TPieces* PiecesFor(const QString& Designator, const QString& Prefix, const QString& Index) const {
        // A prefix put in after "$Component" could make it another token ("$ComponentIndex"),
        // which a stand-in would not.
        if (!FStandInsUsable || Designator.isEmpty() || !EndsInLetterOrDigit(Prefix) ||
            !EndsInLetterOrDigit(Index) || HasStandIn(Designator) ||
            Prefix.startsWith(QLatin1String("Index")) || Prefix.startsWith(QLatin1String("Prefix")))
            return nullptr;
        TPieces& pieces = FPieces[(Prefix.isEmpty() ? 0 : 1) + (Index.isEmpty() ? 0 : 2)];
        if (!pieces.Made) {
            pieces.Made = true;
            QString standIns[cSlotCount];
            for (size_t slot = 0; slot < cSlotCount; ++slot)
                standIns[slot] = QString(QChar(char16_t(cStandIn + slot))) + u'A';
            if (Prefix.isEmpty()) standIns[1].clear();
            if (Index.isEmpty()) standIns[2].clear();
            const QString expanded = FValues.Expand(
                ExpandComponentTokens(standIns[0], standIns[1], standIns[2], FFormat), FPresent);
            QString text;
            for (qsizetype i = 0; i < expanded.size(); ++i) {
                const char16_t c = expanded[i].unicode();
                if (c < cStandIn || c >= cStandIn + cSlotCount) {
                    text += expanded[i];
                    continue;
                }
                // A stand-in cut from its letter would not stand for its text.
                if (i + 1 >= expanded.size() || expanded[i + 1] != u'A') return nullptr;
                pieces.Texts.push_back(text);
                pieces.Slots.push_back(uint8_t(c - cStandIn));
                text.clear();
                ++i;
            }
            pieces.Texts.push_back(text);
            pieces.Usable = true;
        }
        return pieces.Usable ? &pieces : nullptr;
    }

    const TDocumentValues& FValues;
    const QString& FFormat;
    bool FUsable = false;
    bool FStandInsUsable = false;
    // By index in TDocumentValues::Values.
    bool FPresent[std::size(cFormatTokens) - cComponentTokenCount] = {};
    // By whether the prefix (1) and the index (2) are not empty.
    mutable TPieces FPieces[4];
};

} // namespace

QString ExpandDocumentTokens(TSourceDocument& Document, QString Format) {
    return TDocumentValues(Document).Expand(std::move(Format));
}

QString MakePartPhysicalDesignator(TSourceDocument& Document, const TPart& Part, const QString& Format) {
    return MakePartDesignator(TDocumentValues(Document), Part, Format);
}

QString ExpandBoardLevelDesignatorFormat(TSourceDocument& Document, const QString& Designator,
                                         const QString& Prefix, const QString& Index, QString Format,
                                         const QString* RoomName) {
    if (GetChannelInstancePath(Document).isEmpty() || Document.InstanceNumber <= 0)
        for (const QString* token : {&cRoomName, &cChannelPrefix, &cChannelIndex, &cChannelAlpha})
            Format = RemoveEmptyToken(Format, *token);
    TDocumentValues values(Document);
    if (RoomName) values.Values[0] = *RoomName;
    return ExpandDesignator(values, Designator, Prefix, Index, Format);
}

QString PartPhysicalDesignator(TSourceDocument& Document, const TPart& Part, const QString& Format) {
    if (GetChannelInstancePath(Document).isEmpty() || Document.InstanceNumber <= 0)
        return Part.LogicalDesignator;
    return MakePartPhysicalDesignator(Document, Part, Format);
}

QString ComputeDefaultPhysicalDesignator(TSourceDocument& Document, const TPart& Part,
                                         const QString& Format) {
    return PartPhysicalDesignator(
        Document, Part, Format.isEmpty() ? SettingsOf(Document).ChannelDesignatorFormatString : Format);
}

namespace {
// A designator or id in the format, the component index empty, no token removed.
QString ChannelName(TSourceDocument& Document, const QString& Name, QString Format) {
    if (Document.InstanceNumber <= 0) return Name;
    Format.replace(cComponentPrefix, Name);
    Format.replace(cComponentIndex, QString());
    Format.replace(cComponent, Name);
    const QString result = ExpandDocumentTokens(Document, Format);
    return result.isEmpty() ? Name : result;
}

// The channel names of one document in one format, for the many net items renamed at once.
// Expanding the format has the same effect on every name that brings in no token and ends
// in a letter or digit (where an empty token's separator stops), so for such names it is
// expanded once around a stand-in and the name put in its place; other names, or a format
// or document text that could form a token with the name, take the whole expansion.
class TChannelNameForm {
public:
    TChannelNameForm(TSourceDocument& Document, const QString& Format)
        : FDocument(Document)
        , FFormat(Format) {
        if (Document.InstanceNumber <= 0 || !TokensOnly(Format) || Format.contains(cStandIn)) return;
        QString index, prefix, alpha;
        GetChannelValues(Document, Format, index, prefix, alpha);
        for (const QString& value :
             {Document.PhysicalRoomName, prefix, index, alpha, Document.PhysicalInstanceName,
              GetSheetNumber(Document), GetDocumentNumber(Document)})
            if (value.contains(u'$') || value.contains(cStandIn)) return;
        const QString standIn = QString(cStandIn) + u'A';
        const QString expanded = ChannelName(Document, standIn, Format);
        if (expanded.isEmpty()) return;
        FPieces = expanded.split(standIn);
        FUsable = true;
        // A name that ends in other characters is put in alike unless an empty token's
        // separator reaches back to it: then the stand-in's last character goes too.
        const QString openStandIn = standIn + u']';
        FAnyEnding = ChannelName(Document, openStandIn, Format).split(openStandIn) == FPieces;
    }

    // The channel name of Name followed by Suffix.
    QString Of(const QString& Name, QStringView Suffix = {}) const {
        if (!FUsable || !Fits(Name)) {
            QString expanded = ChannelName(FDocument, Name, FFormat);
            expanded += Suffix;
            return expanded;
        }
        qsizetype size = Name.size() * (FPieces.size() - 1) + Suffix.size();
        for (const QString& piece : FPieces)
            size += piece.size();
        // Written in place into a text of its size: one per renamed item.
        QString result(size, Qt::Uninitialized);
        QChar* out = result.data();
        const auto put = [&out](QStringView Text) { out = std::copy(Text.begin(), Text.end(), out); };
        put(FPieces.front());
        for (qsizetype i = 1; i < FPieces.size(); ++i) {
            put(Name);
            put(FPieces[i]);
        }
        put(Suffix);
        return result;
    }

private:
    bool Fits(const QString& Name) const {
        return !Name.isEmpty() && (FAnyEnding || IsAsciiLetterOrDigit(Name.back())) && !Name.contains(u'$');
    }

    // A character of the private use area, found in no text of the expansion.
    static constexpr QChar cStandIn = QChar(0xE000);

    TSourceDocument& FDocument;
    const QString& FFormat;
    bool FUsable = false;
    bool FAnyEnding = false;
    QStringList FPieces;
};

} // namespace

QString SheetSymbolPhysicalDesignator(TSourceDocument& Document, const TSheetSymbol& SheetSymbol,
                                      const QString& Format) {
    return ChannelName(Document, SheetSymbol.LogicalDesignator, Format);
}

QString NetItemChannelName(TSourceDocument& Document, const TNetItem& Item, const QString& Format) {
    return ChannelName(Document, Item.Id, Format);
}

void AssignPhysicalDesignators(TSourceDocument& Document) {
    Document.PhysicalRoomName = ComputeRoomName(Document);
    const QString format = SettingsOf(Document).ChannelDesignatorFormatString;
    // The document's values are found once: they are the same for each of its parts.
    const bool channel = !GetChannelInstancePath(Document).isEmpty();
    std::optional<TDocumentValues> values;
    std::optional<TPartDesignatorForm> designators;
    if (channel && Document.InstanceNumber > 0) {
        values.emplace(Document);
        designators.emplace(*values, format);
    }
    for (int32_t i = 0; i < Document.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Document.Parts.GetItem(i));
        part->PhysicalPath = Document.PhysicalInstancePath;
        part->UniqueIdPath = Document.PhysicalInstanceUniqueIdPath;
        part->AssignedDesignator = TConnective::IsFormulaString(part->LogicalDesignator)
                                       ? part->EvaluateText(part->LogicalDesignator)
                                   : designators ? designators->Of(*part)
                                                 : part->LogicalDesignator;
    }
    if (!channel) return;
    for (int32_t i = 0; i < Document.SheetSymbols.GetCount(); ++i) {
        auto* symbol = static_cast<TSheetSymbol*>(Document.SheetSymbols.GetItem(i));
        symbol->CalculatedDesignator = SheetSymbolPhysicalDesignator(Document, *symbol, format);
    }
}

void ApplyLocalNetNaming(TSourceDocument& Document) {
    // A KiCad sheet's nets keep their labels: KiCad names a placement's nets by its sheet path,
    // and the board of the design carries those names.
    if (NamesNetsAsKicad(&Document)) return;
    const TChannelSettings& settings = SettingsOf(Document);
    // The walks fetch the nets, their items and the items' ids ahead. The net's analysis
    // sums the ids of its items again; those of its removed items are summed here.
    if (!GetChannelInstancePath(Document).isEmpty()) {
        const TChannelNameForm channelName(Document, settings.ChannelDesignatorFormatString);
        for (TConnectiveList* list : {&Document.Nets, &Document.HarnessNets})
            ForEachNet<5, true>(*list, [&](TNet* net) {
                if (!net) return;
                for (std::vector<TNetItem*>* items : {&net->AllNetItems, &net->RemovedNetItems})
                    for (TNetItem* item : *items) {
                        if (item->ObjectId == eIdPin || item->ObjectId == eIdPowerObject) continue;
                        QString base;
                        int32_t polarity = 0;
                        StripPolarity(item->Id, base, polarity);
                        // The polarity stays at the end of the channel name.
                        if (polarity == 1 || polarity == 2)
                            item->Id = channelName.Of(base, polarity == 1 ? u"_P" : u"_N");
                        else
                            item->Id = channelName.Of(item->Id);
                        if (items == &net->RemovedNetItems) item->ComputeIdChecksums();
                    }
                net->Analyse();
            });
        return;
    }
    const QString sheetNumber = GetSheetNumber(Document);
    if (!settings.AppendSheetNumberToLocalNets || sheetNumber.isEmpty()) return;
    ForEachNet<5, true>(Document.Nets, [&](TNet* net) {
        if (!net || !net->IsLocal() || net->IsBusElement || net->IsBusSection) return;
        for (TNetItem* item : net->AllNetItems) {
            if (item->ObjectId == eIdPin || item->ObjectId == eIdCrossSheet) continue;
            QString base;
            int32_t polarity = 0;
            StripPolarity(item->Id, base, polarity);
            SetNetItemName(*item, sheetNumber, base, polarity);
        }
        net->Analyse();
    });
}

// ---------------------------------------------------------------- sheet numbers

QString GetHierarchicalSheetNumber(TSourceDocument& Document) {
    TSourceDocument* parent = Document.PhysicalDocumentParent;
    const QString parentNumber = parent ? GetHierarchicalSheetNumber(*parent) : QString();
    int32_t level = Document.ChannelIndex;
    if (level == 0 && parent) {
        int32_t count = 0;
        for (int32_t i = 0; i < parent->ChildDocuments.GetCount(); ++i) {
            auto* child = static_cast<TSourceDocument*>(parent->ChildDocuments.GetItem(i));
            if (child->FullPath().compare(Document.FullPath(), Qt::CaseInsensitive) != 0) continue;
            ++count;
            if (child == &Document) level = count;
        }
        if (parentNumber.isEmpty() && count <= 1) level = 0;
    }
    if (level <= 0) return QString();
    return parentNumber.isEmpty() ? QString::number(level) : parentNumber + u'.' + QString::number(level);
}

void UpdateSpecialParameters(TSourceDocument& Document, int32_t PhysicalDocumentCount) {
    if (!Document.ParentSheetSymbols.empty()) {
        const auto calculate = [](TConnective& Owner) {
            if (!Owner.HasParameterList()) return;
            for (int32_t p = 0; p < Owner.ParameterCount(); ++p) {
                TParameter* parameter = Owner.Parameter(p);
                parameter->Value = Owner.CalculateParameterValue(*parameter);
            }
        };
        for (TConnectiveList* list : {&Document.Parts, &Document.Buses})
            for (int32_t i = 0; i < list->GetCount(); ++i)
                calculate(*static_cast<TConnective*>(list->GetItem(i)));
        // Most nets have no parameters: the walk fetches the nets ahead, not their items.
        ForEachNet<0>(Document.Nets, [&](TNet* Net) {
            if (Net) calculate(*Net);
        });
        for (int32_t i = 0; i < Document.Parts.GetCount(); ++i) {
            auto* part = static_cast<TPart*>(Document.Parts.GetItem(i));
            if (TParameter* comment =
                    part->HasParameterList() ? part->FindParameter(QStringLiteral("Comment")) : nullptr)
                part->Comment = comment->Value;
        }
    }
    if (TParameter* sheetNumber =
            Document.HasParameterList() ? Document.FindParameter(QStringLiteral("SheetNumber")) : nullptr) {
        // Sheet numbering's record of the instance, from the annotation file; without one the
        // instance's hierarchical number is added.
        const TSheetNumberRecord* record =
            Document.Project() ? Document.Project()->AnnotationManager().FindSheetNumberRecord(
                                     Document.FileName(), Document.PhysicalInstanceUniqueIdPath)
                               : nullptr;
        const QString number = GetHierarchicalSheetNumber(Document);
        if (record)
            sheetNumber->Value = record->SheetNumber;
        else if (!number.isEmpty())
            sheetNumber->Value += u'.' + number;
    }
    if (TParameter* total =
            Document.HasParameterList() ? Document.FindParameter(QStringLiteral("SheetTotal")) : nullptr)
        total->Value = QString::number(PhysicalDocumentCount);
    for (int32_t i = 0; i < Document.ChildDocuments.GetCount(); ++i)
        UpdateSpecialParameters(*static_cast<TSourceDocument*>(Document.ChildDocuments.GetItem(i)),
                                PhysicalDocumentCount);
}

// ---------------------------------------------------------------- repeated sheet symbols

bool ExpandRepeatedSheetSymbol(TSourceDocument& Document, TSheetSymbol& SheetSymbol, QString& Error) {
    Error.clear();
    QString name;
    int32_t first = -1, last = -1;
    if (!SheetSymbol.ParseRepeatDesignator(name, first, last)) return true;
    if (first < 1 || last < first || int64_t(last) - first + 1 > cMaxRepeatChannels) {
        Error = QStringLiteral(
                    "Sheet symbol %1 repeats channels %2 to %3: at most %4 channels from 1 on can be made")
                    .arg(SheetSymbol.LogicalDesignator)
                    .arg(first)
                    .arg(last)
                    .arg(cMaxRepeatChannels);
        qWarning().noquote() << Error;
        return false;
    }
    const QString uniqueId = SheetSymbol.UniqueId;
    for (int32_t channel = first + 1; channel <= last; ++channel) {
        std::unique_ptr<TSheetSymbol> copy = SheetSymbol.Clone(&Document);
        copy->UniqueId = QString::number(channel) + uniqueId;
        copy->ChannelIndex = channel;
        copy->ChannelPrefix = name;
        copy->LogicalDesignator = name + QString::number(channel);
        Document.SheetSymbols.Add(copy.release());
    }
    SheetSymbol.UniqueId = u'1' + uniqueId;
    SheetSymbol.LogicalDesignator = name + QString::number(first);
    SheetSymbol.ChannelPrefix = name;
    SheetSymbol.ChannelIndex = first;
    return true;
}

// ---------------------------------------------------------------- TPhysicalHierarchy

struct TPhysicalHierarchy::TCopyPlan {
    bool Made = false;
    // By index of the logical document's parts: whether the copy of its pins kept their
    // order (each list's copies sort one after the other, as the part's lists hold them).
    std::vector<uint8_t> PinsInOrder;
    // For the nets and the harness nets: whether the clones went into the empty list in
    // one order, and that order (indexes of the clones as the walk made them).
    bool NetsOrdered[2] = {false, false};
    std::vector<uint32_t> NetOrder[2];
    TPinsByPart Pins;
    // The logical nets the walk cloned (both lists), and by the same place how many items
    // joined a clone after it was made, all of them pins, or cMixedJoins when one was no
    // pin: the next copy's clone takes its analysis from the copy before, whose items
    // past the analysed ones are then known without reading them.
    static constexpr uint32_t cMixedJoins = UINT32_MAX;
    std::vector<const TNet*> Nets;
    std::vector<uint32_t> Joins;
    // By pin of the parts' copies (part by part, nil entries left out): its logical net
    // and the place in the walk of the clone it joined, or cNoPlace. A later copy's pin
    // whose logical net is that net joins the clone at that place, without reading the net.
    static constexpr uint32_t cNoPlace = UINT32_MAX;
    struct TPinPlace {
        const TNet* Net;
        uint32_t Place;
    };
    std::vector<TPinPlace> PinPlaces;
    // By the same place: which items of the logical net the first copy cloned, by their
    // place in its list, when it has few enough (Known). A later copy's walk reads only
    // those, not the pins that stay behind.
    struct TClonedItems {
        uint64_t Mask = 0;
        // The size of the net's list then.
        uint32_t Items = 0;
        bool Known = false;
    };
    std::vector<TClonedItems> ClonedItems;
    // How many items the first copy's net clones made: a later copy makes room for them.
    size_t OwnedItems = 0;
};

TPhysicalHierarchy::TPhysicalHierarchy(TProject* AProject)
    : FProject(AProject) {}

TPhysicalHierarchy::~TPhysicalHierarchy() {
    // Children refer to their parents: the last made goes first.
    while (!FDocuments.empty())
        FDocuments.pop_back();
}

namespace {

// Each clone takes the pins listed with its place (Places of Joins index Clones), in their
// order in the list, after its items.
void JoinPinsByPlace(const std::vector<std::pair<uint32_t, TNetItem*>>& Joins,
                     const std::vector<TNet*>& Clones) {
    if (Joins.empty()) return;
    // Sorted by place, stably: a count per place, then each pin at its place's next slot.
    std::vector<uint32_t> start(Clones.size() + 1, 0);
    for (const auto& [place, pin] : Joins)
        ++start[place + 1];
    for (size_t p = 1; p < start.size(); ++p)
        start[p] += start[p - 1];
    std::vector<TNetItem*> byPlace(Joins.size());
    {
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (const auto& [place, pin] : Joins)
            byPlace[next[place]++] = pin;
    }
    constexpr size_t cClonesAhead = 8;
    for (size_t p = 0; p < Clones.size(); ++p) {
        if (p + cClonesAhead < Clones.size() && Clones[p + cClonesAhead])
            FetchLine(&Clones[p + cClonesAhead]->AllNetItems);
        if (start[p] == start[p + 1]) continue;
        std::vector<TNetItem*>& items = Clones[p]->AllNetItems;
        items.insert(items.end(), byPlace.begin() + start[p], byPlace.begin() + start[p + 1]);
    }
}

// The clones of the logical document's objects in the physical one, with pins and entries
// moved onto the cloned nets.
void CopyModelTo(TSourceDocument& Logical, TSourceDocument& Physical, TPhysicalHierarchy::TCopyPlan* Plan) {
    // Made by this copy when the plan is new; followed when an earlier copy made it.
    const bool follow = Plan && Plan->Made;
    const bool make = Plan && !Plan->Made;
    for (int32_t i = 0; i < Logical.Rules.GetCount(); ++i)
        Physical.Rules.Add(static_cast<TLogicalRule*>(Logical.Rules.GetItem(i))->Clone(&Physical).release());
    // The nets with element nets, in the list's order, for their clones' elements below.
    std::vector<TNet*> sections;
    // The clones by place in the walk, with the number of items each was made with.
    std::vector<std::pair<TNet*, size_t>> cloneAt;
    cloneAt.reserve(size_t(Logical.Nets.GetCount()) + size_t(Logical.HarnessNets.GetCount()));
    // Whether this walk met the first copy's nets at their places.
    bool sameWalk = follow;
    if (make) {
        Plan->Nets.clear();
        Plan->ClonedItems.clear();
    }
    const size_t ownedBefore = Physical.OwnedNetItems.size();
    if (follow) Physical.OwnedNetItems.reserve(ownedBefore + Plan->OwnedItems);
    int32_t kind = 0;
    for (const auto& lists :
         {std::pair{&Logical.Nets, &Physical.Nets}, std::pair{&Logical.HarnessNets, &Physical.HarnessNets}}) {
        // Plain variables, not bindings: the lambdas below capture them.
        auto* const from = lists.first;
        auto* const to = lists.second;
        const int32_t k = kind++;
        // A clone is named before the pins join it, so its place differs from its source's:
        // the clones are ordered once, as the list would order them, and appended.
        std::vector<std::unique_ptr<TNet>> clones;
        clones.reserve(size_t(from->GetCount()));
        // The items a later copy's clone of the net at a place of the list takes, as the
        // first copy found them; nil when the place holds another net.
        const size_t base = cloneAt.size();
        const auto clonedItemsAt = [&](size_t Place, const TNet& Net) -> const uint64_t* {
            if (!follow || Place >= Plan->ClonedItems.size() || Plan->Nets[Place] != &Net) return nullptr;
            const TPhysicalHierarchy::TCopyPlan::TClonedItems& cloned = Plan->ClonedItems[Place];
            return cloned.Known && cloned.Items == Net.AllNetItems.size() ? &cloned.Mask : nullptr;
        };
        const auto knownItems = [&](size_t At, const TNet& Net) { return clonedItemsAt(base + At, Net); };
        // The walk fetches the nets and items ahead: they lie in the order the reader made
        // them, not in the list's. Of the pins, which stay behind, the first copy reads the
        // kind; a later one reads only the items the first cloned.
        ForEachNet<5, false, true>(
            *from,
            [&](TNet* Net) {
                if (!Net) return;
                if (from == &Logical.Nets && Net->SubWires.GetCount() > 0) sections.push_back(Net);
                // A later copy takes the analysis of the copy before (its clone of the net,
                // which its pins joined since, still as analysed).
                const TNet* analysed = follow ? Net->CloneLink : nullptr;
                if (analysed && (!analysed->OwnerDocument || analysed->OwnerDocument == &Physical ||
                                 analysed->OwnerDocument->LogicalDocument != &Logical))
                    analysed = nullptr;
                const size_t place = cloneAt.size();
                sameWalk = sameWalk && place < Plan->Nets.size() && Plan->Nets[place] == Net;
                const size_t knownPins =
                    sameWalk && place < Plan->Joins.size() &&
                            Plan->Joins[place] != TPhysicalHierarchy::TCopyPlan::cMixedJoins
                        ? Plan->Joins[place]
                        : SIZE_MAX;
                std::unique_ptr<TNet> clone =
                    Net->Clone(&Physical, false, analysed, knownPins, clonedItemsAt(place, *Net));
                Net->ClonePlace = uint32_t(place);
                cloneAt.emplace_back(clone.get(), clone ? clone->AllNetItems.size() : 0);
                if (make) {
                    Plan->Nets.push_back(Net);
                    TPhysicalHierarchy::TCopyPlan::TClonedItems& cloned = Plan->ClonedItems.emplace_back();
                    cloned.Items = uint32_t(Net->AllNetItems.size());
                    cloned.Known = Net->ClonedItemsMask(false, cloned.Mask);
                }
                if (clone) clones.push_back(std::move(clone));
            },
            knownItems);
        std::vector<TNet*> made;
        made.reserve(clones.size());
        for (const std::unique_ptr<TNet>& clone : clones)
            made.push_back(clone.get());
        // The clones of every copy sort alike: their keys come from the same logical nets.
        const bool empty = to->GetCount() == 0 && to->Sorted() && to->DuplicatesMode() == 1;
        std::vector<uint32_t> computed;
        const bool reuse = follow && empty && Plan->NetsOrdered[k] && Plan->NetOrder[k].size() == made.size();
        const bool ordered = reuse || (empty && OrderAsNetList(made, computed));
        const std::vector<uint32_t>& order = reuse ? Plan->NetOrder[k] : computed;
        if (make) {
            Plan->NetsOrdered[k] = ordered;
            Plan->NetOrder[k] = computed;
        }
        // The list takes them.
        for (std::unique_ptr<TNet>& clone : clones)
            clone.release();
        if (ordered) {
            std::vector<TAbstractObject*> inOrder;
            inOrder.reserve(order.size());
            for (uint32_t index : order)
                inOrder.push_back(made[index]);
            to->AppendItems(inOrder);
        } else
            for (TNet* net : made)
                to->Add(net);
    }
    if (make) Plan->OwnedItems = Physical.OwnedNetItems.size() - ownedBefore;
    // The place of the clone the item joined, or cNoPlace when it joined none. A copy that
    // makes the plan lists the nets it cloned by place, as cloneAt lists their clones: a
    // net of its list at the place it holds is one it cloned, and that place's clone its
    // clone link, told without reading the link or the clone's document (other lines of
    // nets that lie anywhere).
    // Deferred, when given, takes the item with the place of its clone instead of the clone
    // taking it now (the item takes the clone as its net at once).
    using TJoins = std::vector<std::pair<uint32_t, TNetItem*>>;
    const auto joinClone = [&Physical, &cloneAt, make, Plan](TNetItem& Item, TJoins* Deferred) {
        TNet* logical = Item.OwnerNetLogical;
        Item.OwnerNetPhysical = nullptr;
        Item.OwnerNetLogical = nullptr;
        if (!logical) return TPhysicalHierarchy::TCopyPlan::cNoPlace;
        if (const uint32_t place = logical->ClonePlace;
            make && place < Plan->Nets.size() && place < cloneAt.size() && Plan->Nets[place] == logical &&
            cloneAt[place].first) {
            if (Deferred) {
                Item.OwnerNetLogical = cloneAt[place].first;
                Deferred->push_back({place, &Item});
            } else
                cloneAt[place].first->AddNetItem(&Item);
            return place;
        }
        if (!logical->CloneLink || logical->CloneLink->OwnerDocument != &Physical)
            return TPhysicalHierarchy::TCopyPlan::cNoPlace;
        logical->CloneLink->AddNetItem(&Item);
        return logical->ClonePlace;
    };
    // A later copy whose walk met the first copy's nets at their places joins its pins by
    // the places the first copy found: neither the logical pins nor their nets are read.
    const bool byPlace = follow && sameWalk && cloneAt.size() == Plan->Nets.size();
    if (make) Plan->PinPlaces.clear();
    // The clones by place, in an array of half the size, for the pins' random reads and
    // the joins by place.
    std::vector<TNet*> cloneByPlace;
    if (byPlace || make) {
        cloneByPlace.reserve(cloneAt.size());
        for (const auto& [clone, itemsMade] : cloneAt)
            cloneByPlace.push_back(clone);
    }
    // The place of a pin's clone as the first copy found it (only while joining by place).
    const auto placeOfPin = [&](size_t Pin) {
        return Pin < Plan->PinPlaces.size() ? Plan->PinPlaces[Pin].Place
                                            : TPhysicalHierarchy::TCopyPlan::cNoPlace;
    };
    size_t pinIndex = 0;
    // The pins joined by place, in the order of the pins: by a later copy, and by the first
    // one, which finds the places through the logical nets. The clones, which lie anywhere
    // for the pins' order, take them afterwards in the order of the places, which is the
    // order they were made and lie in.
    TJoins joins;
    // Each pin joins the clone of its logical net, and the nets lie anywhere. The first copy
    // fetches none of them ahead: walking the parts ahead for the nets cost as much as the
    // waits it saved.
    const int32_t partCount = Logical.Parts.GetCount();
    // The fetches read each part's pins ahead: from one plain array of them all.
    TPhysicalHierarchy::TPinsByPart local;
    TPhysicalHierarchy::TPinsByPart& pinsByPart = Plan ? Plan->Pins : local;
    if (pinsByPart.Start.empty()) {
        pinsByPart.Start.reserve(size_t(partCount) + 1);
        for (int32_t i = 0; i < partCount; ++i) {
            pinsByPart.Start.push_back(uint32_t(pinsByPart.Pins.size()));
            const TConnectiveList& pins = static_cast<TPart*>(Logical.Parts.GetItem(i))->Pins;
            for (int32_t p = 0; p < pins.GetCount(); ++p)
                if (const auto* pin = static_cast<const TNetItem*>(pins.GetItem(p)))
                    pinsByPart.Pins.push_back(pin);
        }
        pinsByPart.Start.push_back(uint32_t(pinsByPart.Pins.size()));
    }
    if (byPlace || make) joins.reserve(pinsByPart.Pins.size());
    const auto fetchPinsAhead = [&pinsByPart, partCount](int32_t Part, auto&& Fetch) {
        if (Part >= partCount) return;
        for (uint32_t k = pinsByPart.Start[size_t(Part)]; k < pinsByPart.Start[size_t(Part) + 1]; ++k)
            Fetch(*pinsByPart.Pins[k]);
    };
    // The copies share the pins' texts, whose counts the copy raises: for the parts ahead,
    // the lines of the pins that hold the texts. The texts' headers are left to the copy:
    // fetching them reads the pins once more and gains nothing.
    for (int32_t i = 0; i < partCount; ++i) {
        fetchPinsAhead(i + 4, [](const TNetItem& Pin) {
            FetchLine(&Pin.Id);
            FetchLine(&Pin.PinNumber);
        });
        bool pinsInOrder = follow && size_t(i) < Plan->PinsInOrder.size() && Plan->PinsInOrder[size_t(i)];
        TPart* clone = static_cast<TPart*>(Logical.Parts.GetItem(i))->Clone(&Physical, pinsInOrder).release();
        if (make) Plan->PinsInOrder.push_back(pinsInOrder);
        Physical.AddPart(clone);
        for (int32_t p = 0; p < clone->Pins.GetCount(); ++p)
            if (auto* pin = static_cast<TNetItem*>(clone->Pins.GetItem(p))) {
                pin->Part = clone;
                const size_t index = pinIndex++;
                if (byPlace) {
                    // The walks met the same nets, so the place of the pin's net holds
                    // that net's clone: the join the net's clone link would give. The pin
                    // takes its net now; the net takes the pin below, with the others.
                    const uint32_t place = placeOfPin(index);
                    if (place < cloneByPlace.size() && cloneByPlace[place] && pin->OwnerNetLogical &&
                        Plan->PinPlaces[index].Net == pin->OwnerNetLogical) {
                        pin->OwnerNetPhysical = nullptr;
                        pin->OwnerNetLogical = cloneByPlace[place];
                        joins.push_back({place, pin});
                        continue;
                    }
                }
                const TNet* logical = pin->OwnerNetLogical;
                const uint32_t joined = joinClone(*pin, make ? &joins : nullptr);
                if (make) Plan->PinPlaces.push_back({logical, joined});
            }
    }
    JoinPinsByPlace(joins, cloneByPlace);
    for (int32_t i = 0; i < Logical.SheetSymbols.GetCount(); ++i) {
        TSheetSymbol* clone =
            static_cast<TSheetSymbol*>(Logical.SheetSymbols.GetItem(i))->Clone(&Physical).release();
        Physical.SheetSymbols.Add(clone);
        for (TConnectiveList* entries : {&clone->SheetEntries, &clone->ExpandedHarnessEntries})
            for (int32_t e = 0; e < entries->GetCount(); ++e)
                if (auto* entry = static_cast<TNetItem*>(entries->GetItem(e))) {
                    entry->SheetSymbol = clone;
                    joinClone(*entry, nullptr);
                }
    }
    for (int32_t i = 0; i < Logical.HarnessConnectors.GetCount(); ++i)
        Physical.HarnessConnectors.Add(
            static_cast<TSheetSymbol*>(Logical.HarnessConnectors.GetItem(i))->Clone(&Physical).release());
    for (int32_t i = 0; i < Logical.VHDLEntities.GetCount(); ++i)
        Physical.VHDLEntities.Add(
            static_cast<TVHDLEntity*>(Logical.VHDLEntities.GetItem(i))->Clone(&Physical).release());
    for (auto [from, to] : {std::pair{&Logical.TextFrames, &Physical.TextFrames},
                            std::pair{&Logical.Blankets, &Physical.Blankets}})
        for (int32_t i = 0; i < from->GetCount(); ++i)
            to->Add(from->GetItem(i));
    if (make) {
        // What joined each clone; read once here, while its items are at hand.
        Plan->Joins.clear();
        Plan->Joins.reserve(cloneAt.size());
        for (const auto& [clone, itemsMade] : cloneAt) {
            uint32_t joins = clone ? uint32_t(clone->AllNetItems.size() - itemsMade) : 0;
            if (clone)
                for (size_t i = itemsMade; i < clone->AllNetItems.size(); ++i)
                    if (clone->AllNetItems[i]->ObjectId != eIdPin)
                        joins = TPhysicalHierarchy::TCopyPlan::cMixedJoins;
            Plan->Joins.push_back(joins);
        }
        Plan->Made = true;
    }
    for (TNet* net : sections) {
        if (!net->CloneLink) continue;
        for (int32_t w = 0; w < net->SubWires.GetCount(); ++w)
            if (TNet* wire = static_cast<TNet*>(net->SubWires.GetItem(w))->CloneLink) {
                net->CloneLink->SubWires.Add(wire);
                wire->BusSectionParent = net->CloneLink;
            }
    }
}

} // namespace

TSourceDocument* TPhysicalHierarchy::CreatePhysicalInstance(TSourceDocument& Logical,
                                                            TSourceDocument* ParentPhysical,
                                                            const QString& UniqueId,
                                                            const QString& InstanceName) {
    ++Logical.PhysicalDocumentCount;
    std::unique_ptr<TSourceDocument> made = Logical.CreateSameKind();
    TSourceDocument& physical = *made;
    FDocuments.push_back(std::move(made));
    if (Logical.HasParameterList()) physical.CopyParametersFrom(Logical);
    physical.LogicalDocument = &Logical;
    physical.IsPhysical = true;
    physical.InstanceNumber = Logical.PhysicalDocumentCount;
    physical.ChannelIndex = Logical.ChannelIndex;
    physical.ChannelPrefix = Logical.ChannelPrefix;
    physical.IndentLevel = Logical.IndentLevel;
    physical.BusPrefixes = Logical.BusPrefixes;
    TCopyPlan* plan = nullptr;
    if (FBuilding) {
        std::unique_ptr<TCopyPlan>& entry = FPlans[&Logical];
        if (!entry) entry = std::make_unique<TCopyPlan>();
        plan = entry.get();
    }
    CopyModelTo(Logical, physical, plan);
    physical.PhysicalInstanceName = InstanceName;
    physical.PhysicalRoomName.clear();
    physical.PhysicalInstanceUniqueId = UniqueId;
    physical.PhysicalDocumentParent = ParentPhysical;
    return &physical;
}

TSourceDocument* TPhysicalHierarchy::CreateTopPhysicalInstance(TSourceDocument& Logical) {
    return CreatePhysicalInstance(Logical, nullptr, QString(),
                                  QFileInfo(Logical.FullPath()).completeBaseName());
}

void TPhysicalHierarchy::BuildPhysicalHierarchy(TSourceDocument& Physical) {
    FOrder.push_back(&Physical);
    FPath.push_back(&LogicalOf(Physical));
    const auto entered = [&](TSourceDocument* Child) {
        if (std::find(FPath.begin(), FPath.end(), Child) == FPath.end()) return false;
        qWarning().noquote() << QStringLiteral("%1 places itself through %2: that placement is left out")
                                    .arg(Child->FileName(), Physical.FileName());
        return true;
    };
    for (int32_t i = 0; i < Physical.SheetSymbols.GetCount(); ++i) {
        auto* symbol = static_cast<TSheetSymbol*>(Physical.SheetSymbols.GetItem(i));
        std::vector<TSourceDocument*> made;
        for (int32_t c = 0; c < symbol->ChildSheets.GetCount(); ++c) {
            auto* child = static_cast<TSourceDocument*>(symbol->ChildSheets.GetItem(c));
            if (!child || child->IsPhysical || entered(child)) continue;
            // An HDL child is read from the unit elaborated for this placement, and its
            // instances below it; none when the analyser has no such unit.
            auto* hdl = dynamic_cast<TDocumentAbstractHDL*>(child);
            // A C child stands for the code symbol's generated entity and places nothing.
            auto* code = dynamic_cast<TDocumentC*>(child);
            TSourceDocument* document = nullptr;
            if (code) {
                std::unique_ptr<TSourceDocument> read = code->CreateChildForSheetSymbol(&Physical, symbol);
                if (!read) continue;
                document = read.get();
                FDocuments.push_back(std::move(read));
            } else if (hdl) {
                // The analyser holds one document's units at a time; a project that does
                // not compile HDL has this one analysed for its placements.
                if (FProject && !FProject->IsCompileSource(hdl)) hdl->BeforeReadModel();
                std::unique_ptr<TSourceDocument> read = hdl->CreateChildForSheetSymbol(&Physical, symbol);
                if (!read) continue;
                document = read.get();
                FDocuments.push_back(std::move(read));
            } else {
                document = CreatePhysicalInstance(*child, &Physical, symbol->UniqueId,
                                                  symbol->GetPhysicalDesignator());
            }
            document->ChannelIndex = symbol->ChannelIndex;
            document->ChannelPrefix = symbol->ChannelPrefix;
            document->ParentSheetSymbols.push_back(symbol);
            document->ParentDocuments.Add(symbol->OwnerDocument);
            Physical.ChildDocuments.Add(document);
            made.push_back(document);
            if (code)
                static_cast<TDocumentC*>(document)->InstantiateChildren(FOrder);
            else if (hdl)
                static_cast<TDocumentAbstractHDL*>(document)->InstantiateChildren(FOrder, FDocuments);
            else
                BuildPhysicalHierarchy(*document);
        }
        symbol->ChildSheets.Clear();
        for (TSourceDocument* document : made)
            symbol->ChildSheets.Add(document);
    }
    for (int32_t i = 0; i < Physical.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Physical.Parts.GetItem(i));
        TSourceDocument* child = part->ChildProjectSheet;
        if (!child || child->IsPhysical || entered(child)) continue;
        TSourceDocument* document =
            CreatePhysicalInstance(*child, &Physical, part->UniqueIdName, part->GetPhysicalDesignator());
        Physical.ChildDocuments.Add(document);
        part->ChildProjectSheet = document;
        BuildPhysicalHierarchy(*document);
    }
    FPath.pop_back();
}

void TPhysicalHierarchy::NumberDuplicateInstances() {
    for (size_t i = 0; i < FOrder.size();) {
        size_t end = i + 1;
        while (end < FOrder.size() && FOrder[end]->PhysicalInstanceName == FOrder[i]->PhysicalInstanceName)
            ++end;
        for (size_t k = i; k < end; ++k)
            FOrder[k]->DuplicateInstanceNumber = end - i > 1 ? int32_t(k - i + 1) : 0;
        i = end;
    }
}

TSourceDocument* TPhysicalHierarchy::Build(TSourceDocument& TopLogical) {
    TSourceDocument::SetIndentLevel(&TopLogical, 0);
    TSourceDocument* top = nullptr;
    {
        // The plans hold only while the walk runs, also when it fails.
        struct TBuilding {
            TPhysicalHierarchy& Hierarchy;
            ~TBuilding() {
                Hierarchy.FBuilding = false;
                Hierarchy.FPlans.clear();
            }
        } building{*this};
        FBuilding = true;
        top = CreateTopPhysicalInstance(TopLogical);
        BuildPhysicalHierarchy(*top);
    }
    NumberDuplicateInstances();
    for (TSourceDocument* document : FOrder) {
        ComputeInstancePaths(*document);
        AssignPhysicalDesignators(*document);
        ApplyKicadPlacementUnits(*document);
    }
    UpdateSpecialParameters(*top, int32_t(FOrder.size()));
    (void)FProject;
    return top;
}

} // namespace atlasdesk
