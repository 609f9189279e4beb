/*
 * Turns an EDIF netlist file into model objects and compiles them into connected nets. ReadModel
 * runs a reader over the parsed tree; the reader first makes nets, ports and parts, then links
 * them through the port references, and then expands the buses. Bus connections are not linked
 * directly: they go through text labels, and nets with equal labels are merged at the end of a
 * cell. Finished nets pass from the reader's lists to the document, which keeps them after the
 * reader is gone. BuildConnectivity works on these objects, so the read has to come before it.
 */
#include "atlasdesk/documents/DocumentEDIF.h"

#include <algorithm>
#include <map>

#include <QFileInfo>

#include "atlasdesk/documents/BusNetExpander.h"
#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/edif/RT_EdifManualParser.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/util/RT_BusNames.h"

namespace atlasdesk {

namespace {

bool SameEdifText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Text that is none of the three directions, including an empty one, gives a passive item.
int32_t ElectricalOfDirection(const QString& Direction) {
    if (SameEdifText(Direction, QStringLiteral("INOUT"))) return eElectricIO;
    if (SameEdifText(Direction, QStringLiteral("INPUT"))) return eElectricInput;
    if (SameEdifText(Direction, QStringLiteral("OUTPUT"))) return eElectricOutput;
    return eElectricPassive;
}

// Prefix is written only on success, so a caller's string keeps its value when the name is not a
// bus.
bool IsEdifBusName(const QString& Name, QString* Prefix = nullptr) {
    QString prefix, from, to;
    if (!GetEdifBusPrefixAndRangeFromString(Name, prefix, from, to)) return false;
    if (Prefix) *Prefix = prefix;
    return true;
}

// The key FindPort and FindPin match: the prefix of a bus name, else the name.
QString MatchKey(const QString& Name) {
    QString prefix;
    return IsEdifBusName(Name, &prefix) ? prefix : Name;
}

// Key has to come from MatchKey. A ranged item is compared by its prefix alone, so the item
// D[7..0] matches the key D but not the key D[7..0].
bool ItemMatches(const TNetItem& Item, const QString& Key) {
    const QString& own = Item.GetRangeDefinedByValue() ? Item.BusPrefix : Item.Id;
    return SameEdifText(own, Key);
}

template <class T> T* EdifNode(const auto& Owned) {
    return static_cast<T*>(Owned.get());
}

// Updates a parameter that already exists, so reading a document again does not add a second one
// of the same name.
void SetDocumentParameter(TSourceDocument& Document, const QString& Name, const QString& Value) {
    if (TParameter* parameter = Document.FindParameter(Name))
        parameter->Value = Value;
    else
        Document.AddParameter(Name, Value);
}

const QString cPinNet = QStringLiteral("PinNet_");
const QString cPortNet = QStringLiteral("PortNet_");

} // namespace

QString EdifBusName(const QString& PortName) {
    QString prefix, from, to;
    if (!GetEdifBusPrefixAndRangeFromString(PortName, prefix, from, to)) return PortName;
    // The ends are compared as text. A range with equal ends is a single bit and loses its
    // brackets: D(5:5) gives D5, not D[5..5].
    if (SameEdifText(from, to)) return prefix + from;
    return prefix + u'[' + from + QStringLiteral("..") + to + u']';
}

QString EdifBitName(const TNetItem& Item, int32_t Index) {
    if (Index == -1 || !Item.GetRangeDefinedByValue()) return Item.Id;
    // Index counts from the first end of the range as written, so the direction of the range
    // decides the sign: D[3..10] with 2 gives 3 + 2, that is D5. The 64-bit type keeps the sum
    // from overflowing.
    const int64_t first = Item.BusRangeValue1;
    const int64_t bit = Item.BusRangeValue2 < first ? first - Index : first + Index;
    return Item.BusPrefix + QString::number(bit);
}

// ---------------------------------------------------------------- TDocumentEDIF

TDocumentEDIF::TDocumentEDIF(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentEDIF;
}

std::unique_ptr<TSourceDocument> TDocumentEDIF::CreateSameKind() {
    return std::make_unique<TDocumentEDIF>(Project(), FullPath());
}

void TDocumentEDIF::ReadModel() {
    TReaderEDIF reader(this);
    reader.Read();
}

// The reader has already merged nets with equal labels, so here the marked labels can leave the
// nets before the components are built.
void TDocumentEDIF::BuildConnectivity() {
    RebuildNetItemLists();
    RegisterItemNamesOfNets();
    AnalyseNets();
    CollectPortsAndCrossSheets();
    BuildBusStructure();
    // the reader's labels leave the nets once they have joined them
    RemoveMarkedNetItems();
    StripLabelOnlyNets();
    BuildComponents();
}

// ---------------------------------------------------------------- TReaderEDIF

TReaderEDIF::TReaderEDIF(TDocumentEDIF* ADocument)
    : TAbstractObject(ADocument)
    , Document(ADocument) {
    ObjectId = eIdReaderEDIF;
}

// After a complete ReadCell both lists are empty and this adds nothing.
TReaderEDIF::~TReaderEDIF() {
    // nets of a read that ended early still join the document: its items refer to them
    for (auto* list : {&FPlainNets, &FBusNets})
        for (std::unique_ptr<TNet>& net : *list)
            Document->Nets.Add(net.release());
}

bool TReaderEDIF::Read() {
    // Both parameters are set before the file is opened, so a document whose file cannot be read
    // still has them.
    SetDocumentParameter(*Document, QStringLiteral("SheetFullPath"), Document->FullPath());
    SetDocumentParameter(*Document, QStringLiteral("FileName"), Document->FileName());
    TStringList lines;
    try {
        ReadDocumentLines(Document->FullPath(), lines);
    } catch (const Exception& e) {
        ReportUnreadableFile(Document, Document->FullPath(), e.Message());
        return false;
    }
    // A failed parse shows as a null Root. Error may be null as well, in which case the message is
    // empty.
    TEdifReadResult result = ReadEdifDesign(lines, 0, Document->FullPath(), false);
    if (!result.Root) {
        // the document stays empty; the compile shows why
        ReportUnreadableFile(Document, Document->FullPath(),
                             result.Error ? result.Error->Text().replace(u'\r', u' ') : QString());
        return false;
    }
    // The tree stays with the reader because FAllNets holds pointers to its net nodes.
    Root = std::move(result.Root);
    ReadDesigns();
    return true;
}

void TReaderEDIF::ReadDesigns() {
    for (const auto& design : Root->Designs)
        if (TEdifCell* cell = EdifNode<TEdifDesign>(design)->TopCell) ReadCell(*cell);
}

// Works in a fixed order. Nets, ports and instances have to exist before ConnectNet looks them up,
// and the labels it adds have to be on the nets before MergeLabelledNets runs. A cell without a
// netlist view gives nothing; a view without contents still gives its ports.
void TReaderEDIF::ReadCell(TEdifCell& Cell) {
    TEdifView* view = Cell.NetlistView;
    if (!view) return;
    TAutoEdifContents* contents = view->Contents.get();
    if (contents)
        for (const auto& net : contents->Nets)
            ReadNet(*EdifNode<TEdifNet>(net));
    if (view->Interface)
        for (const auto& port : view->Interface->Ports)
            ReadPort(*EdifNode<TEdifPort>(port));
    if (contents) {
        for (const auto& instance : contents->Instances)
            ReadInstance(*EdifNode<TEdifInstance>(instance));
        // A second walk over the same nets, since a net's references can name any port or instance
        // of the cell.
        for (const auto& net : contents->Nets)
            ConnectNet(*EdifNode<TEdifNet>(net));
    }

    std::vector<TNet*> busNets;
    for (const auto& net : FBusNets)
        busNets.push_back(net.get());
    Document->RegisterItemNames(busNets);
    std::vector<std::unique_ptr<TNet>> elements;
    // Marks where the expander's new items start, so that AdoptElementPins looks at those alone.
    const size_t ownedBefore = Document->OwnedNetItems.size();
    ExpandBusNets(*Document, busNets, elements);
    AdoptElementPins(ownedBefore);
    for (auto* list : {&FPlainNets, &elements, &FBusNets}) {
        for (std::unique_ptr<TNet>& net : *list) {
            // The order of the three lists matters to MergeLabelledNets: plain nets enter the
            // document first, so an EDIF net comes before the bus element with the same label and
            // is the one that stays.
            net->Analyse();
            Document->Nets.Add(net.release());
        }
        list->clear();
    }
    MergeLabelledNets();
}

void TReaderEDIF::AdoptElementPins(size_t From) {
    // The element pins of a bus pin belong to its part like any pin of it, so that every
    // copy of the part (a physical instance) has them too.
    std::vector<TPart*> parts;
    auto& owned = Document->OwnedNetItems;
    for (size_t i = From; i < owned.size(); ++i) {
        // Skips what is not a pin with a part, such as labels and ports, which remain owned by the
        // document.
        if (!owned[i] || owned[i]->ObjectId != eIdPin || !owned[i]->Part) continue;
        TPart* part = owned[i]->Part;
        part->AddPin(std::move(owned[i]));
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
    }
    // Moving a pin out leaves a null entry behind. Erasing after the loop keeps the indexes valid
    // while it runs.
    std::erase(owned, nullptr);
    for (TPart* part : parts)
        part->RebuildPinsForDisplayMode();
}

TNet* TReaderEDIF::NewNet(std::vector<std::unique_ptr<TNet>>& List, const TEdifNet* Edif) {
    List.push_back(std::make_unique<TNet>(Document));
    // The raw pointer stays usable after the net has moved to the document, as only ownership
    // changes. Bus nets are entered with a null Edif and so cannot be found by FindNet.
    FAllNets.push_back({Edif, List.back().get()});
    return List.back().get();
}

// Makes an item and settles who owns it. Anything but a pin goes to the document at once; a pin is
// returned unowned, and the caller has to give it to a part or it leaks.
TNetItem* TReaderEDIF::NewItem(int32_t Kind, const QString& Id, int32_t Electrical, int32_t X, int32_t Y) {
    auto item = std::make_unique<TNetItem>(Document, Kind);
    item->Setup(X, Y, QString(), Id, QString(), Electrical, true);
    item->AnalyseBus(Document->BusPrefixes);
    TNetItem* made = item.get();
    if (Kind != eIdPin)
        Document->OwnedNetItems.push_back(std::move(item));
    else
        item.release(); // the caller hands the pin to its part
    return made;
}

void TReaderEDIF::AddLabel(TNet& Net, const QString& Id) {
    TNetItem* label = NewItem(eIdNetLabel, Id, eElectricPassive, 0, 0);
    // auxiliary: the compile moves it to the net's removed items once it joined the nets
    label->RemovalMark = true;
    Net.AddNetItem(label);
}

void TReaderEDIF::ReadNet(TEdifNet& Net) {
    TNet* net = NewNet(FPlainNets, &Net);
    // The net's place in the file, offset and line, serves as its location, since a netlist has no
    // drawing. Ports and parts do the same.
    net->LocationX = Net.Offset;
    net->LocationY = Net.Line;
    for (const auto& property : Net.Properties) {
        auto* p = EdifNode<TEdifProperty>(property);
        net->AddParameter(p->GetName(), p->GetValueText());
    }
}

void TReaderEDIF::ReadPort(TEdifPort& Port) {
    const QString name = Port.GetName();
    const int32_t electrical = ElectricalOfDirection(Port.GetDirectionText());
    // A plain port gets no net here; ConnectNet puts it on the net that refers to it. A bus port
    // needs a net of its own for the expander to split.
    if (!IsEdifBusName(name)) {
        Ports.push_back(NewItem(eIdPort, name, electrical, Port.Offset, Port.Line));
        return;
    }
    TNet* net = NewNet(FBusNets, nullptr);
    const QString busName = EdifBusName(name);
    TNetItem* port = NewItem(eIdPort, busName, electrical, Port.Offset, Port.Line);
    net->AddNetItem(port);
    AddLabel(*net, cPortNet + busName);
    for (const auto& property : Port.Properties) {
        auto* p = EdifNode<TEdifProperty>(property);
        net->AddParameter(p->GetName(), p->GetValueText());
    }
    Ports.push_back(port);
}

void TReaderEDIF::ReadInstance(TEdifInstance& Instance) {
    const QString instanceName = Instance.GetName();
    // the cell's own name (a rename's text), not the identifier the reference uses
    const QString cellName =
        Instance.ResolvedCell ? Instance.ResolvedCell->GetName() : Instance.GetCellName();
    auto owned = std::make_unique<TPart>(Document, instanceName);
    TPart* part = owned.get();
    // The cell name fills these four fields as a default; a Comment property read further down
    // replaces Comment.
    part->DesignItemID = cellName;
    part->LibraryIdentifier = cellName;
    part->SymbolReference = cellName;
    part->Comment = cellName;
    part->PartID = 1;
    part->MaxPartCount = 1;
    part->LocationX = Instance.Offset;
    part->LocationY = Instance.Line;
    Document->AddPart(owned.release());

    // An instance whose cell was not resolved becomes a part without pins, and ConnectNet then
    // passes over the references to it.
    TEdifView* view = Instance.ResolvedCell ? Instance.ResolvedCell->NetlistView : nullptr;
    if (view && view->Interface)
        for (const auto& owner : view->Interface->Ports) {
            auto& port = *EdifNode<TEdifPort>(owner);
            const QString name = port.GetName();
            const int32_t electrical = ElectricalOfDirection(port.GetDirectionText());
            TNetItem* pin = nullptr;
            if (IsEdifBusName(name)) {
                TNet* net = NewNet(FBusNets, nullptr);
                net->LocationX = port.Offset;
                net->LocationY = port.Line;
                pin = NewItem(eIdPin, EdifBusName(name), electrical, 0, 0);
                net->AddNetItem(pin);
                // The label is built from pin->Id, the converted bus name, so that its elements
                // match the labels ConnectNet makes with EdifBitName.
                AddLabel(*net, cPinNet + instanceName + u'_' + pin->Id);
            } else {
                pin = NewItem(eIdPin, name, electrical, port.Offset, port.Line);
            }
            pin->PinName = pin->Id;
            // the cell's port names are the part's pin numbers
            pin->PinNumber = pin->Id;
            pin->PartID = 1;
            pin->Part = part;
            part->AddPin(std::unique_ptr<TNetItem>(pin));
        }

    // Known property names fill fields of the part, the rest become parameters. Names are compared
    // without case.
    for (const auto& owner : Instance.Properties) {
        auto* property = EdifNode<TEdifProperty>(owner);
        const QString name = property->GetName();
        const QString value = property->GetValueText();
        if (SameEdifText(name, QStringLiteral("UniqueId"))) {
            part->UniqueIdName = value;
            part->SourceUniqueId = value;
        } else if (SameEdifText(name, QStringLiteral("LogicalDesignator"))) {
            part->SourceDesignator = value;
        } else if (SameEdifText(name, QStringLiteral("PhysicalPath"))) {
            part->SourceHierarchicalPath = value;
        } else if (SameEdifText(name, QStringLiteral("Description"))) {
            part->Description = value;
        } else if (SameEdifText(name, QStringLiteral("Comment"))) {
            part->Comment = value;
        } else if (SameEdifText(name, QStringLiteral("Footprint"))) {
            part->AddImplementationFromValues(QString(), value, QStringLiteral("PCBLIB"), QString(), true);
        } else if (SameEdifText(name, QStringLiteral("ChannelOffset"))) {
            bool ok = false;
            // Text that is not a whole number gives -1: "3" is stored as 3, "left" as -1.
            const int32_t offset = value.trimmed().toInt(&ok);
            part->ChannelOffset = ok ? offset : -1;
        } else {
            part->AddParameter(name, value);
        }
    }
    // Has to follow the loop that adds the pins, so that the display list includes them.
    part->RebuildPinsForDisplayMode();
    Parts.push_back(part);
}

TNet* TReaderEDIF::FindNet(const TEdifNet* Net) const {
    for (const TNetOfEdif& entry : FAllNets)
        if (entry.Edif == Net) return entry.Net;
    return nullptr;
}

TNetItem* TReaderEDIF::FindPort(const QString& Name) const {
    const QString key = MatchKey(Name);
    for (TNetItem* port : Ports)
        if (ItemMatches(*port, key)) return port;
    return nullptr;
}

TNetItem* TReaderEDIF::FindPin(const QString& InstanceName, const QString& Name) const {
    const QString key = MatchKey(Name);
    for (TPart* part : Parts) {
        if (!SameEdifText(part->LogicalDesignator, InstanceName)) continue;
        for (int32_t i = 0; i < part->Pins.GetCount(); ++i)
            if (auto* pin = static_cast<TNetItem*>(part->Pins.GetItem(i)); pin && ItemMatches(*pin, key))
                return pin;
        // The search ends at the first part with this designator, even when it lacks the pin.
        return nullptr;
    }
    return nullptr;
}

void TReaderEDIF::ConnectNet(TEdifNet& Net) {
    TNet* net = FindNet(&Net);
    if (!net || !Net.Joined) return;
    for (const auto& owner : Net.Joined->Ports) {
        auto& ref = *EdifNode<TEdifPortRef>(owner);
        // Prefers the name of the resolved port, since the reference itself may use a different
        // identifier, as with cell names.
        const QString portName = ref.ResolvedPort ? ref.ResolvedPort->GetName() : ref.GetPortName();
        const QString name = EdifBusName(portName);
        const bool bus = IsEdifBusName(portName);
        const int32_t member = ref.GetMemberIndex();
        if (ref.InstanceRef) {
            const QString instanceName =
                ref.ResolvedInstance ? ref.ResolvedInstance->GetName() : ref.GetInstanceName();
            TNetItem* pin = FindPin(instanceName, name);
            // references to unknown instances or ports are passed over
            if (!pin) continue;
            // The bus pin stays on its own net. This net gets a label for the addressed bit
            // instead: for D[7..0] on U1, member 3 gives PinNet_U1_D4. With member -1 the label
            // carries the whole bus name.
            if (bus)
                AddLabel(*net, cPinNet + instanceName + u'_' + EdifBitName(*pin, member));
            else
                net->AddNetItem(pin);
        } else {
            TNetItem* port = FindPort(name);
            if (!port) continue;
            if (bus)
                AddLabel(*net, cPortNet + EdifBitName(*port, member));
            else
                net->AddNetItem(port);
        }
    }
}

void TReaderEDIF::MergeLabelledNets() {
    // labels by id (the bus expander writes its element labels upper-cased), in the order
    // the nets list them
    std::map<QString, std::vector<TNetItem*>> groups;
    for (int32_t i = 0; i < Document->Nets.GetCount(); ++i)
        if (auto* net = static_cast<TNet*>(Document->Nets.GetItem(i)))
            for (TNetItem* item : net->AllNetItems)
                if (item->ObjectId == eIdNetLabel) groups[item->Id.toUpper()].push_back(item);
    // The first label's net takes in the nets of the others. If PortNet_D4 is on an EDIF net and
    // on a bus element, the element's items move to the EDIF net.
    for (auto& [id, labels] : groups)
        for (size_t i = 1; i < labels.size(); ++i) {
            TNet* source = labels[i]->OwnerNetLogical;
            TNet* target = labels[0]->OwnerNetLogical;
            // Owners are looked up afresh for each label, because an earlier merge may already
            // have brought both onto one net.
            if (!source || !target || source == target) continue;
            for (TNetItem* item : source->AllNetItems)
                target->AddNetItem(item);
            for (TNetItem* item : source->RemovedNetItems) {
                item->OwnerNetLogical = target;
                target->RemovedNetItems.push_back(item);
            }
            target->Lines.insert(target->Lines.end(), source->Lines.begin(), source->Lines.end());
            // The target takes over the parameters, and the source's list is cleared so that two
            // nets do not hold the same ones.
            if (source->HasParameterList()) {
                for (int32_t p = 0; p < source->ParameterCount(); ++p)
                    if (TParameter* parameter = source->Parameter(p)) target->GetParameters()->Add(parameter);
                source->GetParameters()->Clear();
            }
            if (!target->BusSectionParent) target->BusSectionParent = source->BusSectionParent;
            source->AllNetItems.clear();
            source->RemovedNetItems.clear();
            source->Lines.clear();
        }
    // Merging changed what the nets contain, so they are analysed again. Emptied source nets are
    // still in the list and pass through here too.
    for (int32_t i = 0; i < Document->Nets.GetCount(); ++i)
        if (auto* net = static_cast<TNet*>(Document->Nets.GetItem(i))) net->Analyse();
}

void RegisterEdifDocumentClasses() {
    // The static initialiser runs its lambda on the first call and not again, so repeated calls
    // register nothing more.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentEDIF, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentEDIF>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
