#include "atlasdesk/documents/ReaderMariskNetlist.h"

#include <algorithm>
#include <cmath>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/ForeignReaders.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/PCBServerInterfaces.h"

namespace atlasdesk {

namespace marisk_reader {

const QString cHeader20 = QStringLiteral("MARISK NETLIST 2.0");
const QString cHeader30 = QStringLiteral("MARISK NETLIST 3.0");

// The standard integer conversion: blanks before the number allowed, anything else that
// does not convert gives 0.
int32_t IntegerOf(const QString& Text) {
    qsizetype from = 0;
    while (from < Text.size() && Text[from].isSpace())
        ++from;
    bool ok = false;
    const int32_t value = Text.mid(from).toInt(&ok);
    return ok ? value : 0;
}

void LocateAtLine(TConnective& Object, int32_t LineIndex) {
    Object.LocationX = 1;
    Object.LocationY = LineIndex + 1;
}

// Text upper-cased as QString::toUpper does: the text itself when it has no lower-case
// letter, else a copy in Scratch (the common ASCII text without calling on the tables).
QStringView UpperOf(QStringView Text, QString& Scratch) {
    bool lower = false;
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            Scratch = Text.toString().toUpper();
            return Scratch;
        }
        lower = lower || (u >= u'a' && u <= u'z');
    }
    if (!lower) return Text;
    Scratch.resize(Text.size());
    char16_t* out = reinterpret_cast<char16_t*>(Scratch.data());
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        *out++ = u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    }
    return Scratch;
}

// The dialect of a netlist's lines fed one by one: the header line, else the first node
// that holds exactly one of "-" and ",".
class TDialectChooser {
public:
    // True once the dialect is known.
    bool Feed(QStringView Line) {
        if (FDecided) return true;
        if (FLines++ == 0) {
            if (Line == cHeader20) return Decide(eMariskDialect_V20);
            if (Line == cHeader30) return Decide(eMariskDialect_V30);
        }
        switch (FState) {
        case eOutside:
            if (Line.startsWith(u'(')) FState = eName;
            break;
        case eName:
            // The net name follows the "(" line; the nodes run up to a ")" line.
            FState = eNodes;
            break;
        case eNodes:
            if (Line.startsWith(u')')) {
                FState = eOutside;
                break;
            }
            if (const bool dash = Line.contains(u'-'), comma = Line.contains(u','); dash != comma)
                return Decide(dash ? eMariskDialect_Plain : eMariskDialect_Comma);
            break;
        }
        return false;
    }
    bool Decided() const { return FDecided; }
    uint8_t Dialect() const { return FDecided ? FDialect : uint8_t(eMariskDialect_Plain); }

private:
    bool Decide(uint8_t Dialect) {
        FDialect = Dialect;
        FDecided = true;
        return true;
    }
    enum TState { eOutside, eName, eNodes };
    TState FState = eOutside;
    int32_t FLines = 0;
    bool FDecided = false;
    uint8_t FDialect = eMariskDialect_Plain;
};

} // namespace marisk_reader

using marisk_reader::cHeader20;
using marisk_reader::cHeader30;
using marisk_reader::IntegerOf;
using marisk_reader::LocateAtLine;
using marisk_reader::TDialectChooser;
using marisk_reader::UpperOf;

TDocumentMariskNetlist::TDocumentMariskNetlist(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentMariskNetlist;
}

std::unique_ptr<TSourceDocument> TDocumentMariskNetlist::CreateSameKind() {
    return std::make_unique<TDocumentMariskNetlist>(Project(), FullPath());
}

void TDocumentMariskNetlist::ReadModel() {
    TReader_MariskNetlist reader(this);
    reader.Read();
}

TReader_MariskNetlist::TReader_MariskNetlist(TSourceDocument* ADocument)
    : TAbstractObject(ADocument)
    , Document(ADocument) {
    ObjectId = eIdReaderMariskNetlist;
}

TReader_MariskNetlist::~TReader_MariskNetlist() = default;

TNetItem* TReader_MariskNetlist::TNetlistPart::FindPin(QStringView Key, uint32_t Hash) const {
    if (PinIndex) {
        const int32_t found = PinIndex->Find(
            Key, Hash, [this](int32_t Number) -> QStringView { return Pins[size_t(Number)].Key; });
        return found < 0 ? nullptr : Pins[size_t(found)].Pin;
    }
    for (const TListedPin& listed : Pins)
        if (listed.Hash == Hash && listed.Key == Key) return listed.Pin;
    return nullptr;
}

void TReader_MariskNetlist::TNetlistPart::AddPin(const QString& Key, uint32_t Hash, TNetItem* Pin) {
    // Room for the pins of a small part at once, not grown one by one.
    if (Pins.empty()) Pins.reserve(4);
    Pins.push_back({Hash, Key, Pin});
    const auto keyOf = [this](int32_t Number) -> QStringView { return Pins[size_t(Number)].Key; };
    if (PinIndex) {
        PinIndex->Put(Key, Hash, int32_t(Pins.size() - 1), keyOf);
        return;
    }
    if (Pins.size() <= cListedPins) return;
    PinIndex = std::make_unique<TTextIndex>();
    for (size_t i = 0; i < Pins.size(); ++i)
        PinIndex->Put(Pins[i].Key, Pins[i].Hash, int32_t(i), keyOf);
}

uint8_t TReader_MariskNetlist::ChooseDialect(const TStringList& Lines) {
    TDialectChooser chooser;
    for (int i = 0; i < Lines.Count() && !chooser.Feed(Lines[i]); ++i) {}
    return chooser.Dialect();
}

qsizetype TReader_MariskNetlist::SeparatorOf(QStringView Node, uint8_t Dialect) {
    switch (Dialect) {
    case eMariskDialect_Plain:
        return Node.indexOf(u'-');
    case eMariskDialect_Comma:
        return Node.indexOf(u',');
    default:
        return std::max(Node.indexOf(u'-'), Node.indexOf(u','));
    }
}

int32_t TReader_MariskNetlist::PinTypeOf(QStringView PinType) {
    static const std::pair<const char*, int32_t> words[] = {{"PASSIVE", eElectricPassive},
                                                            {"INPUT", eElectricInput},
                                                            {"OUTPUT", eElectricOutput},
                                                            {"IO", eElectricIO},
                                                            {"OPEN COLLECTER", eElectricOpenCollector},
                                                            {"HIZ", eElectricHiZ},
                                                            {"OPEN EMITTER", eElectricOpenEmitter},
                                                            {"POWER", eElectricPower}};
    QString scratch;
    const QStringView upper = UpperOf(PinType, scratch);
    for (const auto& [word, type] : words)
        if (upper.contains(QLatin1String(word))) return type;
    return eElectricPassive;
}

QString TReader_MariskNetlist::AttributeValue(const QString& Block, const QString& Key) {
    const qsizetype at = Block.indexOf(Key);
    if (at < 0) return QString();
    const qsizetype from = at + Key.size() + 2;
    if (from >= Block.size()) return QString();
    qsizetype end = Block.indexOf(QLatin1String("\r\n"), at);
    if (end < 0) end = Block.size();
    return end > from ? Block.mid(from, end - from) : QString();
}

void TReader_MariskNetlist::Warn(const QString& Text) const {
    ReportNetlistWarning(Document->FullPath(), Current + 1, Text);
}

bool TReader_MariskNetlist::HasNextLine() {
    return !FSource->AtEnd();
}

QStringView TReader_MariskNetlist::NextLine() {
    ++Current;
    if (FSource->AtEnd()) return {};
    ++FLinesTaken;
    return FSource->Next();
}

void TReader_MariskNetlist::Read() {
    Document->AddParameter(QStringLiteral("SheetFullPath"), Document->FullPath());
    Document->AddParameter(QStringLiteral("FileName"), Document->FileName());
    TDocumentFileLines lines(Document->FullPath());
    if (!lines.Open()) return;
    try {
        // The dialect comes first: a pass over the lines up to the one that tells it.
        TDialectChooser chooser;
        int32_t count = 0;
        while ((count < 2 || !chooser.Decided()) && !lines.AtEnd()) {
            chooser.Feed(lines.Next());
            ++count;
        }
        if (count < 2) {
            ShowError(QStringLiteral("Invalid Netlist File"));
            return;
        }
        Dialect = chooser.Dialect();
        lines.Rewind();
        ReadFrom(lines);
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TReader_MariskNetlist::ReadLines() {
    if (Lines.Count() < 2) {
        ShowError(QStringLiteral("Invalid Netlist File"));
        return;
    }
    Dialect = ChooseDialect(Lines);
    TStringListLines lines(Lines);
    ReadFrom(lines);
}

void TReader_MariskNetlist::ReadFrom(TLineSource& Source) {
    FSource = &Source;
    FLinesTaken = 0;
    try {
        for (Current = -1; HasNextLine();) {
            const QStringView line = NextLine();
            if (line.isEmpty()) continue;
            switch (line.front().unicode()) {
            case u'(':
                ReadNet();
                break;
            case u'[':
                ReadComponent();
                break;
            case u'{':
                if (Dialect == eMariskDialect_V20) ReadNetAttributes();
                break;
            default:
                break;
            }
        }
    } catch (...) {
        // What was read before the file failed stays in the document.
        FSource = nullptr;
        AddRulesToDocument();
        throw;
    }
    FSource = nullptr;
    AddRulesToDocument();
    for (const TNetlistPart& entry : FPartEntries)
        entry.Part->RebuildPinsForDisplayMode();
}

void TReader_MariskNetlist::ReadComponentV20(TPart& Part, QString& Designator, QString& Footprint,
                                             QString& PartType) {
    while (HasNextLine()) {
        const QStringView key = NextLine();
        if (key == u"]") return;
        QString* value = nullptr;
        if (key.compare(QLatin1String("Designator"), Qt::CaseInsensitive) == 0)
            value = &Designator;
        else if (key.compare(QLatin1String("Footprint"), Qt::CaseInsensitive) == 0)
            value = &Footprint;
        else if (key.compare(QLatin1String("PartType"), Qt::CaseInsensitive) == 0)
            value = &PartType;
        if (!value) continue;
        // A file that ends at the key gives it no value, and the part keeps its own line.
        if (!HasNextLine()) return;
        const QStringView text = NextLine().trimmed();
        *value = value == &Designator ? text.toString() : FTexts.Intern(text);
        if (value == &Designator) LocateAtLine(Part, Current);
    }
}

void TReader_MariskNetlist::ReadComponent() {
    auto part = std::make_unique<TPart>(Document);
    LocateAtLine(*part, Current);
    // Each text trimmed as it is read; the repeated ones shared.
    QString uniqueIdName, uniqueIdPath, designator, footprint, partType;
    if (Dialect == eMariskDialect_V20) {
        ReadComponentV20(*part, designator, footprint, partType);
    } else {
        if (Dialect == eMariskDialect_V30) {
            const QStringView uniqueId = NextLine().trimmed();
            if (!uniqueId.isEmpty()) {
                const qsizetype cut = uniqueId.lastIndexOf(u'\\');
                uniqueIdName = uniqueId.mid(cut + 1).toString();
                if (cut >= 0) uniqueIdPath = FTexts.Intern(uniqueId.left(cut));
            }
        }
        designator = NextLine().trimmed().toString();
        if (Current < FLinesTaken) LocateAtLine(*part, Current);
        footprint = FTexts.Intern(NextLine().trimmed());
        partType = FTexts.Intern(NextLine().trimmed());
    }

    part->LogicalDesignator = designator;
    part->DesignItemID = partType;
    part->LibraryIdentifier = partType;
    part->Comment = partType;
    part->Description.clear();
    part->PartID = 1;
    part->MaxPartCount = 1;
    part->UniqueIdName = uniqueIdName;
    part->UniqueIdPath = uniqueIdPath;
    if (!footprint.isEmpty() && footprint != QLatin1String("*"))
        part->AddImplementationFromValues(QStringLiteral("Footprint"), footprint, QStringLiteral("PCBLIB"),
                                          QString(), true);

    TNetlistPart& entry = FPartEntries.emplace_back();
    entry.Part = part.get();
    const QStringView key = UpperOf(designator, FDesignatorKey);
    entry.Key = key.data() == designator.constData() ? designator : key.toString();
    // A later component of the same designator takes over the node lookups.
    FParts.Put(entry.Key, TextHash(entry.Key), int32_t(FPartEntries.size() - 1),
               [this](int32_t Number) -> QStringView { return FPartEntries[size_t(Number)].Key; });
    Document->AddPart(part.release());
}

TReader_MariskNetlist::TNetlistPart* TReader_MariskNetlist::FindPart(QStringView Designator) {
    const QStringView key = UpperOf(Designator, FDesignatorKey);
    const int32_t found = FParts.Find(key, TextHash(key), [this](int32_t Number) -> QStringView {
        return FPartEntries[size_t(Number)].Key;
    });
    return found < 0 ? nullptr : &FPartEntries[size_t(found)];
}

void TReader_MariskNetlist::ReadNet() {
    const QString name = NextLine().trimmed().toString();
    auto net = std::make_unique<TNet>(Document, name);
    // The file names the net: no item of it does.
    net->OverrideName = name;
    LocateAtLine(*net, Current);
    while (HasNextLine()) {
        const QStringView line = NextLine();
        if (line.trimmed().startsWith(u')')) break;
        ReadNode(*net, line);
    }
    if (!net->AllNetItems.empty()) Document->Nets.Add(net.release());
}

void TReader_MariskNetlist::ReadNode(TNet& Net, QStringView Line) {
    const QStringView trimmed = Line.trimmed();
    if (trimmed.isEmpty()) return;
    QStringView node = trimmed;
    int32_t electrical = eElectricPassive;
    if (Dialect == eMariskDialect_V20) {
        const qsizetype blank = trimmed.indexOf(u' ');
        if (blank >= 0) {
            node = trimmed.left(blank);
            // The type column: the last 16 characters after the node, so that a short
            // line never reads the node's own text as a type.
            electrical = PinTypeOf(trimmed.mid(blank + 1).trimmed().right(16));
        }
    }
    const qsizetype separator = SeparatorOf(node, Dialect);
    if (separator < 0) {
        Warn(QStringLiteral("Node \"%1\" of net \"%2\" has no pin separator and is skipped")
                 .arg(node, Net.OverrideName));
        return;
    }
    const QStringView designator = node.left(separator), pinText = node.mid(separator + 1);
    TNetlistPart* entry = FindPart(designator);
    if (!entry) {
        Warn(QStringLiteral("Node \"%1\" of net \"%2\" names no component \"%3\" and is skipped")
                 .arg(node, Net.OverrideName, designator));
        return;
    }
    if (pinText.isEmpty()) {
        Warn(QStringLiteral("Node \"%1\" of net \"%2\" names no pin and is skipped")
                 .arg(node, Net.OverrideName));
        return;
    }
    const QStringView key = UpperOf(pinText, FPinKey);
    const uint32_t hash = TextHash(key);
    TNetItem* pin = entry->FindPin(key, hash);
    if (!pin) {
        const QString text = FTexts.Intern(pinText);
        auto made = std::make_unique<TNetItem>(Document, eIdPin);
        LocateAtLine(*made, Current);
        made->Id = text;
        made->PinName = text;
        made->PinNumber = text;
        made->PartID = 1;
        made->ComputeIdChecksums();
        pin = entry->Part->AddPin(std::move(made));
        entry->AddPin(key.data() == pinText.data() ? text : FTexts.Intern(key), hash, pin);
    }
    pin->Electrical = electrical;
    // A node written twice in one net joins it once.
    if (pin->OwnerNetLogical != &Net) Net.AddNetItem(pin);
}

std::unique_ptr<TLogicalRule> TReader_MariskNetlist::MakeRule(uint8_t Kind, const QString& NetName) {
    auto rule = std::make_unique<TLogicalRule>(Document, Kind);
    LocateAtLine(*rule, Current);
    rule->Scope1Expression = QStringLiteral("InNet('") + NetName + QStringLiteral("')");
    rule->Scope2Expression = QStringLiteral("All");
    return rule;
}

TLogicalRule* TReader_MariskNetlist::AddRule(uint8_t Kind, const QString& NetName) {
    return FRules.emplace_back(MakeRule(Kind, NetName)).get();
}

void TReader_MariskNetlist::AddRulesToDocument() {
    // The document's rules sort by kind first: added kind by kind, in the order read, each
    // goes at the end of the list without a search when the nets came in order, and the
    // list ends the same whatever the order of adding.
    std::stable_sort(FRules.begin(), FRules.end(),
                     [](const auto& A, const auto& B) { return A->RuleKind < B->RuleKind; });
    for (std::unique_ptr<TLogicalRule>& rule : FRules)
        Document->Rules.Add(rule.release());
    FRules.clear();
}

void TReader_MariskNetlist::ReadNetAttributes() {
    const int32_t start = Current;
    const QString netName = NextLine().trimmed().toString();
    // The block's lines joined by CR LF.
    FBlock.resize(0);
    for (bool first = true; HasNextLine(); first = false) {
        const QStringView line = NextLine();
        if (line.startsWith(u'}')) break;
        if (!first) FBlock += QLatin1String("\r\n");
        FBlock += line;
    }
    const QString& text = FBlock;
    const int32_t end = Current;
    Current = start; // the rules are located at the block's "{" line
    if (const int32_t width = IntegerOf(AttributeValue(text, QStringLiteral("TRACK"))); width > 0) {
        TLogicalRule* rule = AddRule(eRule_MaxMinWidth, netName);
        rule->MaxWidth = rule->MinWidth = rule->PreferedWidth = width;
    }
    if (const int32_t via = IntegerOf(AttributeValue(text, QStringLiteral("VIA"))); via > 0) {
        TLogicalRule* rule = AddRule(eRule_RoutingViaStyle, netName);
        rule->ViaWidth = rule->MinViaWidth = rule->MaxViaWidth = via;
        // Rounded to the nearest, halves to even (the default rounding mode).
        const auto hole = int32_t(std::nearbyint(0.6 * via));
        rule->ViaHole = rule->MinViaHole = rule->MaxViaHole = hole;
        rule->ViaStyle = 0;
    }
    AddRule(eRule_RoutingTopology, netName)
        ->SetTopologyFromText(AttributeValue(text, QStringLiteral("NET TOPOLOGY")).trimmed());
    AddRule(eRule_RoutingPriority, netName)
        ->SetPriorityFromText(AttributeValue(text, QStringLiteral("ROUTING PRIORITY")).trimmed());
    auto layers = MakeRule(eRule_RoutingLayers, netName);
    layers->SetRoutingLayerFromText(AttributeValue(text, QStringLiteral("LAYER")));
    if (layers->HasRoutingLayers()) FRules.push_back(std::move(layers));
    Current = end;
}

void RegisterMariskNetlistDocumentClass() {
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentMariskNetlist, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentMariskNetlist>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
