/*
 * Turns board and library designs opened by the ULKOPCB server into model nets, parts, rooms, net
 * classes and rules. Each ReadModel runs inside ReadWithFocusKept, gets its design through
 * OpenUlkoDesign and walks the design's collections with ForEachElement. The board read depends on
 * its order: nets come first so that pins can find them in FNetsByDesignName, and RegisterNets
 * fills NetsByName for the net classes once the pins are attached. The library read makes only
 * parts, with their pins and footprint. RegisterUlkoDocumentClasses ties both classes to their
 * document ids.
 */
#include "atlasdesk/documents/DocumentULKO.h"

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/ForeignReaders.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/UlkoBoardInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace ulko_board {

// Every rule read from a board gets this one kind, whatever kind its own parameter text gives.
constexpr uint8_t cUlkoRuleKind = 59;

// Each element of the collection that offers I, until one does not.
template <class I, class Visit>
void ForEachElement(const InterfacePtr<IUlkoPcbCollection>& Collection, Visit&& AVisit) {
    // A nil collection counts as an empty one, so callers pass the getter's result straight in. A
    // return inside the visitor ends only that element's turn, and the walk goes on.
    if (!Collection) return;
    for (InterfacePtr<IInterface> element = Collection->First(); element; element = Collection->Next()) {
        InterfacePtr<I> item;
        if (!Supports(element, item)) return;
        AVisit(*item);
    }
}

// A missing attribute reads as empty text, so a component without one still becomes a part.
QString TextOf(const InterfacePtr<IUlkoPcbAttributeText>& Attribute) {
    return Attribute ? Attribute->GetValueText() : QString();
}

// The server's design of the path as I; nil, with a warning, when there is none.
template <class I> InterfacePtr<I> OpenUlkoDesign(const QString& FullPath) {
    const QString name = QStringLiteral("ULKOPCB");
    const InterfacePtr<IClient> client = Client();
    InterfacePtr<IUlkoPcbServer> server;
    if (client) {
        // The server has to be started before its module is looked up by name.
        client->StartServer(name);
        if (const InterfacePtr<IServerModule> module = client->GetServerModuleByName(name))
            Supports(module, server);
    }
    // One warning covers three cases: no client, no module of that name, or a module that does not
    // offer IUlkoPcbServer.
    if (!server) {
        ReportNetlistWarning(FullPath, 0,
                             QStringLiteral("The Ulko board editor \"ULKOPCB\" is not available: the "
                                            "document is not read"));
        return nullptr;
    }
    InterfacePtr<I> design;
    if (!Supports(server->OpenDesign(FullPath), design))
        ReportNetlistWarning(FullPath, 0,
                             QStringLiteral("The Ulko board editor opened no design of the file"));
    return design;
}

// The placement of a board or library component.
void ReadPlacement(TPart& Part, IUlkoPcbComponent& Component) {
    // The server's value is divided by ten, so 905 becomes 90.5; the divisor 10.0 keeps the
    // fraction.
    Part.Rotation = Component.GetRotation() / 10.0;
    Component.GetReferencePoint(Part.ReferenceLocationX, Part.ReferenceLocationY);
    const QString path = Component.GetUniqueIdPath();
    Part.SourceUniqueId = path;
    // Splits at the last backslash: "A\B\C" gives the name "C" and the path "A\B". Without a
    // backslash cut is -1, so mid(0) takes the whole text as the name and the path stays empty.
    const qsizetype cut = path.lastIndexOf(u'\\');
    Part.UniqueIdName = path.mid(cut + 1);
    Part.UniqueIdPath = cut < 0 ? QString() : path.left(cut);
}

void AddFootprint(TPart& Part, const QString& Pattern) {
    Part.AddImplementationFromValues(QStringLiteral("ULKOLIB"), Pattern, QStringLiteral("ULKOLIB"), QString(),
                                     true);
}

// The part takes ownership of the pin; the returned pointer is borrowed, for the caller to attach
// to a net. Id and PinNumber are set before ComputeIdChecksums, so a later change of the Id needs
// the checksums computed again.
TNetItem* AddPin(TPart& Part, const QString& Number) {
    auto pin = std::make_unique<TNetItem>(Part.OwnerDocument, eIdPin);
    pin->Id = pin->PinNumber = Number;
    pin->PartID = 1;
    pin->Part = &Part;
    pin->ComputeIdChecksums();
    return Part.AddPin(std::move(pin));
}

// Reads the design into the document; a failing server operation leaves it empty with an
// error. The view that had the focus gets it back either way.
template <class Read> void ReadWithFocusKept(TSourceDocument& Document, Read&& ARead) {
    const InterfacePtr<IClient> client = Client();
    // Taken before the read, because opening a design in the server can move the focus.
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    try {
        ARead();
    } catch (const Exception& error) {
        // Drops whatever was added before the failure, so that half a board is not taken for a
        // whole one.
        Document.ClearModel();
        ShowError(QStringLiteral("Ulko document %1 could not be read: %2")
                      .arg(Document.FileName(), error.Message()));
    }
    if (view) view->SetFocus();
}

} // namespace ulko_board

using namespace ulko_board;

TDocumentULKO::TDocumentULKO(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentUlkoPcb;
}

std::unique_ptr<TSourceDocument> TDocumentULKO::CreateSameKind() {
    return std::make_unique<TDocumentULKO>(Project(), FullPath());
}

InterfacePtr<IUlkoPcbBoard> TDocumentULKO::GetUlkoDesign() {
    return OpenUlkoDesign<IUlkoPcbBoard>(FullPath());
}

void TDocumentULKO::ReadModel() {
    // The steps inside must keep their order. ReadComponents attaches pins through the map that
    // ReadNets fills, RegisterNets analyses nets that already have their pins, and ReadNetClasses
    // looks members up in the map that RegisterNets fills.
    ReadWithFocusKept(*this, [this] {
        if (!LoadDocument()) return;
        const InterfacePtr<IUlkoPcbBoard> design = GetUlkoDesign();
        if (!design) return;
        FNetsByDesignName.clear();
        ReadNets(*design);
        ReadComponents(*design);
        ReadRooms(*design);
        RegisterNets();
        ReadNetClasses(*design);
        NetsByName.clear();
        FNetsByDesignName.clear();
        ReadRules(*design);
    });
    // Repeated outside the read because an early return or a caught exception skips the clearing
    // inside. Both maps hold bare net pointers, which must not outlive their use here.
    NetsByName.clear();
    FNetsByDesignName.clear();
}

void TDocumentULKO::ReadNets(IUlkoPcbBoard& Design) {
    ForEachElement<IUlkoPcbNet>(Design.GetNets(), [this](IUlkoPcbNet& Source) {
        const QString name = Source.GetName();
        auto net = std::make_unique<TNet>(this, name);
        auto label = std::make_unique<TNetItem>(this, eIdNetLabel);
        label->Id = name;
        label->Inferred = true;
        label->ComputeIdChecksums();
        // The net gets only a bare pointer to the label; OwnedNetItems keeps the label alive.
        // Moving the unique_ptr leaves the label at the same address, so the net's pointer stays
        // good.
        net->AddNetItem(label.get());
        OwnedNetItems.push_back(std::move(label));
        // Keys are upper case and the first net of a key wins. With "GND" and then "Gnd", both
        // enter Nets, but ConnectPin finds the first for pins of either.
        if (!FNetsByDesignName.contains(name.toUpper())) FNetsByDesignName.insert(name.toUpper(), net.get());
        Nets.Add(net.release());
    });
}

void TDocumentULKO::ReadComponents(IUlkoPcbBoard& Design) {
    ForEachElement<IUlkoPcbComponent>(Design.GetComponents(), [&](IUlkoPcbComponent& Component) {
        auto owned = std::make_unique<TPart>(this, TextOf(Component.GetRefDesAttribute()));
        TPart& part = *owned;
        part.DesignItemID = part.LibraryIdentifier = TextOf(Component.GetTypeAttribute());
        part.AddParameter(QStringLiteral("Value"), TextOf(Component.GetValueAttribute()));
        ReadPlacement(part, Component);
        AddFootprint(part, Component.GetPatternName());
        ForEachElement<IUlkoPcbPin>(Component.GetPins(), [&](IUlkoPcbPin& Pin) {
            ConnectPin(Design, Pin, *AddPin(part, Pin.GetPinDesignator()));
        });
        // Runs after the last pin is added, since it works from the part's pins.
        part.RebuildPinsForDisplayMode();
        ForEachElement<IUlkoPcbAttribute>(Component.GetAttributes(), [&](IUlkoPcbAttribute& Attribute) {
            const QString name = Attribute.GetName();
            // The first three were read above through their own getters, so skipping them keeps
            // "Value" from being added twice; "Sheet" is not carried over. Case is ignored, so
            // "VALUE" is skipped too.
            for (const char* known : {"RefDes", "Type", "Value", "Sheet"})
                if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return;
            if (name.compare(QLatin1String("Comment"), Qt::CaseInsensitive) == 0)
                part.Comment = Attribute.GetValue();
            else
                part.AddParameter(name, Attribute.GetValue());
        });
        AddPart(owned.release());
    });
}

// Goes from the pin's net index to the server's net, then by upper-case name to the model net. A
// pin stays unconnected when it does not offer IUlkoPcbPinNet, when its index is zero or negative,
// or when either lookup finds nothing.
void TDocumentULKO::ConnectPin(IUlkoPcbBoard& Design, IUlkoPcbPin& Pin, TNetItem& ModelPin) {
    InterfacePtr<IUlkoPcbPinNet> connection;
    if (!Supports(static_cast<IInterface*>(&Pin), connection)) return;
    const int32_t index = connection->GetNetIndex();
    if (index <= 0) return;
    const InterfacePtr<IUlkoPcbNet> net = Design.GetNetByIndex(index);
    if (!net) return;
    if (TNet* model = FNetsByDesignName.value(net->GetName().toUpper())) model->AddNetItem(&ModelPin);
}

void TDocumentULKO::ReadRooms(IUlkoPcbBoard& Design) {
    ForEachElement<IUlkoPcbRoom>(Design.GetRooms(), [this](IUlkoPcbRoom& Source) {
        auto room = std::make_unique<TRoom>(this);
        room->RoomName = Source.GetName();
        // Vertices 0 and 2 are opposite corners of a rectangle: (0,0), (100,0), (100,50), (0,50)
        // gives LX 0, LY 0, HX 100, HY 50. The corners are stored as they come, unsorted.
        Source.GetOutlineVertex(0, room->LX, room->LY);
        Source.GetOutlineVertex(2, room->HX, room->HY);
        Rooms.Add(room.release());
    });
}

void TDocumentULKO::RegisterNets() {
    NetsByName.clear();
    for (int32_t i = 0; i < Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(Nets.GetItem(i));
        // Analysed before GetFullNetName is asked for the key, and after ReadComponents so that
        // the pins count.
        net->Analyse();
        NetsByName.insert(net->GetFullNetName().toUpper(), net);
    }
}

void TDocumentULKO::ReadNetClasses(IUlkoPcbBoard& Design) {
    ForEachElement<IUlkoPcbNetClass>(Design.GetNetClasses(), [this](IUlkoPcbNetClass& Source) {
        auto made = std::make_unique<TNetClass>(this);
        made->Name = Source.GetName();
        ForEachElement<IUlkoPcbNet>(Source.GetMemberNets(), [&](IUlkoPcbNet& Member) {
            const QString name = Member.GetName();
            // A member whose name matches no registered net is left out of the class; the class
            // itself is added even when it ends up empty.
            if (TNet* net = NetsByName.value(name.toUpper())) made->AddMember(name, net);
        });
        NetClasses.Add(made.release());
    });
}

void TDocumentULKO::ReadRules(IUlkoPcbBoard& Design) {
    const InterfacePtr<IUlkoPcbRules> container = Design.GetRulesContainer();
    if (!container) return;
    ForEachElement<IUlkoPcbRule>(container->GetRules(), [this](IUlkoPcbRule& Source) {
        auto rule = std::make_unique<TLogicalRule>(this, cUlkoRuleKind);
        rule->UniqueId = Source.GetUniqueId();
        rule->Enabled = Source.GetEnabled() != 0;
        rule->Scope1Expression = Source.GetScope1Expression();
        rule->Scope2Expression = Source.GetScope2Expression();
        QString parameters = Source.GetParameterText();
        QString description;
        // Description moves into its own field and RuleKind is dropped, so Attributes holds only
        // the rest: a text with RuleKind, Description and Gap leaves Gap.
        if (GetState_ParameterFromString(parameters, QStringLiteral("Description"), description)) {
            rule->Description = description;
            SetState_RemoveParameterInString(parameters, QStringLiteral("Description"));
        }
        SetState_RemoveParameterInString(parameters, QStringLiteral("RuleKind"));
        rule->Attributes = parameters;
        Rules.Add(rule.release());
    });
}

TDocumentULKOLib::TDocumentULKOLib(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentUlkoLib;
}

std::unique_ptr<TSourceDocument> TDocumentULKOLib::CreateSameKind() {
    return std::make_unique<TDocumentULKOLib>(Project(), FullPath());
}

InterfacePtr<IUlkoPcbLibrary> TDocumentULKOLib::GetUlkoDesign() {
    return OpenUlkoDesign<IUlkoPcbLibrary>(FullPath());
}

void TDocumentULKOLib::ReadModel() {
    ReadWithFocusKept(*this, [this] {
        if (!LoadDocument()) return;
        if (const InterfacePtr<IUlkoPcbLibrary> design = GetUlkoDesign()) ReadLibraryComponents(*design);
    });
}

// The pattern name serves as the part's name, its library identifiers and its footprint. Pins are
// named by their number, where a board uses the pin designator, and are attached to no net.
void TDocumentULKOLib::ReadLibraryComponents(IUlkoPcbLibrary& Design) {
    ForEachElement<IUlkoPcbComponent>(Design.GetLibraryComponents(), [this](IUlkoPcbComponent& Component) {
        const QString pattern = Component.GetPatternName();
        auto owned = std::make_unique<TPart>(this, pattern);
        TPart& part = *owned;
        part.DesignItemID = part.LibraryIdentifier = pattern;
        ReadPlacement(part, Component);
        AddFootprint(part, pattern);
        ForEachElement<IUlkoPcbPin>(Component.GetPins(), [&](IUlkoPcbPin& Pin) {
            AddPin(part, QString::number(Pin.GetPinNumber()));
        });
        part.RebuildPinsForDisplayMode();
        AddPart(owned.release());
    });
}

// Adds a node for the library under ParentNode and lets each component add itself below it;
// returns the library's node.
TdxTreeListNode* TDocumentULKOLib::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node = AddTreeObjectNode(Tree, ParentNode, GetLongDescriptor(), this, GetImageIndex());
    for (int32_t i = 0; i < Components.GetCount(); ++i)
        if (TAbstractObject* component = Components.GetItem(i)) component->AddToTree(Tree, node);
    return node;
}

void RegisterUlkoDocumentClasses() {
    // The initialiser of a local static runs once, so repeated calls register nothing twice. The
    // ids must match the ObjectId that each constructor sets.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentUlkoPcb, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentULKO>(p, path);
        });
        RegisterDocumentClass(eIdDocumentUlkoLib, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentULKOLib>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
