#include "atlasdesk/documents/ReaderMariskNetlist.h"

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

} // namespace marisk_reader

using marisk_reader::cHeader20;
using marisk_reader::cHeader30;
using marisk_reader::IntegerOf;
using marisk_reader::LocateAtLine;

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

TNetItem* TReader_MariskNetlist::TNetlistPart::FindPin(const QString& Key) const {
    if (PinIndex) return PinIndex->value(Key);
    const size_t hash = qHash(Key);
    for (const TListedPin& listed : Pins)
        if (listed.Hash == hash && listed.Key == Key) return listed.Pin;
    return nullptr;
}

void TReader_MariskNetlist::TNetlistPart::AddPin(const QString& Key, TNetItem* Pin) {
    if (PinIndex) {
        PinIndex->insert(Key, Pin);
        return;
    }
    Pins.push_back({qHash(Key), Key, Pin});
    if (Pins.size() <= cListedPins) return;
    PinIndex = std::make_unique<QHash<QString, TNetItem*>>();
    PinIndex->reserve(qsizetype(Pins.size()) * 2);
    for (const TListedPin& listed : Pins)
        PinIndex->insert(listed.Key, listed.Pin);
    Pins.clear();
    Pins.shrink_to_fit();
}

uint8_t TReader_MariskNetlist::ChooseDialect(const TStringList& Lines) {
    const int n = Lines.Count();
    if (n > 0 && Lines[0] == cHeader20) return eMariskDialect_V20;
    if (n > 0 && Lines[0] == cHeader30) return eMariskDialect_V30;
    for (int i = 0; i < n; ++i) {
        if (!Lines[i].startsWith(u'(')) continue;
        // The net name follows the "(" line; the nodes run up to a ")" line.
        for (i += 2; i < n && !Lines[i].startsWith(u')'); ++i) {
            const bool dash = Lines[i].contains(u'-'), comma = Lines[i].contains(u',');
            if (dash != comma) return dash ? eMariskDialect_Plain : eMariskDialect_Comma;
        }
    }
    return eMariskDialect_Plain;
}

qsizetype TReader_MariskNetlist::SeparatorOf(const QString& Node, uint8_t Dialect) {
    switch (Dialect) {
    case eMariskDialect_Plain:
        return Node.indexOf(u'-');
    case eMariskDialect_Comma:
        return Node.indexOf(u',');
    default:
        return std::max(Node.indexOf(u'-'), Node.indexOf(u','));
    }
}

int32_t TReader_MariskNetlist::PinTypeOf(const QString& PinType) {
    static const std::pair<const char*, int32_t> words[] = {{"PASSIVE", eElectricPassive},
                                                            {"INPUT", eElectricInput},
                                                            {"OUTPUT", eElectricOutput},
                                                            {"IO", eElectricIO},
                                                            {"OPEN COLLECTER", eElectricOpenCollector},
                                                            {"HIZ", eElectricHiZ},
                                                            {"OPEN EMITTER", eElectricOpenEmitter},
                                                            {"POWER", eElectricPower}};
    const QString upper = PinType.toUpper();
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

QString TReader_MariskNetlist::TakeLine(int32_t Index) {
    QString line = Lines[Index];
    // Let go while the line is in the cache: freeing a large file's lines at the end
    // would fetch every one of them again.
    Lines.Put(Index, QString());
    return line;
}

QString TReader_MariskNetlist::NextLine() {
    ++Current;
    return Current < Lines.Count() ? TakeLine(Current) : QString();
}

void TReader_MariskNetlist::Read() {
    Document->AddParameter(QStringLiteral("SheetFullPath"), Document->FullPath());
    Document->AddParameter(QStringLiteral("FileName"), Document->FileName());
    if (LoadDocumentLines(Document->FullPath(), Lines)) ReadLines();
}

void TReader_MariskNetlist::ReadLines() {
    if (Lines.Count() < 2) {
        ShowError(QStringLiteral("Invalid Netlist File"));
        return;
    }
    Dialect = ChooseDialect(Lines);
    for (Current = 0; Current < Lines.Count(); ++Current) {
        const QString line = TakeLine(Current);
        if (line.isEmpty()) continue;
        switch (line[0].unicode()) {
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
    for (const TNetlistPart& entry : FPartEntries)
        entry.Part->RebuildPinsForDisplayMode();
}

void TReader_MariskNetlist::ReadComponentV20(TPart& Part, QString& Designator, QString& Footprint,
                                             QString& PartType) {
    while (Current + 1 < Lines.Count()) {
        const QString key = NextLine();
        if (key == QLatin1String("]")) return;
        QString* value = nullptr;
        if (key.compare(QLatin1String("Designator"), Qt::CaseInsensitive) == 0)
            value = &Designator;
        else if (key.compare(QLatin1String("Footprint"), Qt::CaseInsensitive) == 0)
            value = &Footprint;
        else if (key.compare(QLatin1String("PartType"), Qt::CaseInsensitive) == 0)
            value = &PartType;
        if (!value) continue;
        *value = NextLine();
        if (value == &Designator) LocateAtLine(Part, Current);
    }
}

void TReader_MariskNetlist::ReadComponent() {
    auto part = std::make_unique<TPart>(Document);
    LocateAtLine(*part, Current);
    QString uniqueIdPath, designator, footprint, partType;
    if (Dialect == eMariskDialect_V20) {
        ReadComponentV20(*part, designator, footprint, partType);
    } else {
        if (Dialect == eMariskDialect_V30) uniqueIdPath = NextLine().trimmed();
        designator = NextLine();
        if (Current < Lines.Count()) LocateAtLine(*part, Current);
        footprint = NextLine();
        partType = NextLine();
    }
    designator = designator.trimmed();
    footprint = footprint.trimmed();
    partType = partType.trimmed();

    part->LogicalDesignator = designator;
    part->DesignItemID = partType;
    part->LibraryIdentifier = partType;
    part->Comment = partType;
    part->Description.clear();
    part->PartID = 1;
    part->MaxPartCount = 1;
    part->UniqueIdName.clear();
    part->UniqueIdPath.clear();
    if (!uniqueIdPath.isEmpty()) {
        const qsizetype cut = uniqueIdPath.lastIndexOf(u'\\');
        part->UniqueIdName = uniqueIdPath.mid(cut + 1);
        part->UniqueIdPath = cut < 0 ? QString() : uniqueIdPath.left(cut);
    }
    if (!footprint.isEmpty() && footprint != QLatin1String("*"))
        part->AddImplementationFromValues(QStringLiteral("Footprint"), footprint, QStringLiteral("PCBLIB"),
                                          QString(), true);

    TNetlistPart& entry = FPartEntries.emplace_back();
    entry.Part = part.get();
    // A later component of the same designator takes over the node lookups.
    FParts.insert(designator.toUpper(), &entry);
    Document->AddPart(part.release());
}

void TReader_MariskNetlist::ReadNet() {
    const QString name = NextLine().trimmed();
    auto net = std::make_unique<TNet>(Document, name);
    // The file names the net: no item of it does.
    net->OverrideName = name;
    LocateAtLine(*net, Current);
    while (Current + 1 < Lines.Count()) {
        const QString line = NextLine();
        if (line.trimmed().startsWith(u')')) break;
        ReadNode(*net, line);
    }
    if (!net->AllNetItems.empty()) Document->Nets.Add(net.release());
}

void TReader_MariskNetlist::ReadNode(TNet& Net, const QString& Line) {
    const QString trimmed = Line.trimmed();
    if (trimmed.isEmpty()) return;
    QString node = trimmed;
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
    const QString designator = node.left(separator), pinText = node.mid(separator + 1);
    TNetlistPart* entry = FParts.value(designator.toUpper());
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
    const QString key = pinText.toUpper();
    TNetItem* pin = entry->FindPin(key);
    if (!pin) {
        auto made = std::make_unique<TNetItem>(Document, eIdPin);
        LocateAtLine(*made, Current);
        made->Id = pinText;
        made->PinName = pinText;
        made->PinNumber = pinText;
        made->PartID = 1;
        made->ComputeIdChecksums();
        pin = entry->Part->AddPin(std::move(made));
        entry->AddPin(key, pin);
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
    std::unique_ptr<TLogicalRule> rule = MakeRule(Kind, NetName);
    TLogicalRule* made = rule.get();
    Document->Rules.Add(rule.release());
    return made;
}

void TReader_MariskNetlist::ReadNetAttributes() {
    const int32_t start = Current;
    const QString netName = NextLine().trimmed();
    QStringList block;
    while (Current + 1 < Lines.Count()) {
        const QString line = NextLine();
        if (line.startsWith(u'}')) break;
        block << line;
    }
    const QString text = block.join(QLatin1String("\r\n"));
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
    if (layers->HasRoutingLayers()) Document->Rules.Add(layers.release());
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
