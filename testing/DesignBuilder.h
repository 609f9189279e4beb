// Builds compiled documents the way a reader fills them, for tests and benchmarks of the
// design model: a project, its sheets (which own their parts, sheet symbols and nets, as
// after a reader; ClearModel frees them), parts with pins (multi-part components with their
// symbols' pins by part id and display mode) and models, sheet symbols with their entries, net labels, ports,
// power objects and the like (id, location, electrical type, sub-net index), and nets from the items a
// description wires together. The builder owns everything it makes and frees nets and
// items before their documents and the project.
//
//   TDesignBuilder design;
//   auto& sheet = design.Sheet("Main.SchDoc");
//   design.Pin(sheet, "U1-3", eElectricOutput, 100, 200);
//   design.Item(sheet, eIdNetLabel, "CLK", 120, 200);
//   design.Wire(sheet, "U1-3 CLK");   // one net of the two items, analysed
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QStringList>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace testing_support {

class TDesignBuilder {
public:
    explicit TDesignBuilder(int32_t ProjectKind = eIdProjectBoardLevel)
        : FProject(std::make_unique<atlasdesk::TProject>(ProjectKind)) {}
    ~TDesignBuilder() {
        // Violations name objects by id only; nets and items go before their documents.
        FProject->ViolationManager()->ClearViolations();
        FNets.Clear();
        FComponents.clear();
        FSymbols.Clear();
        FParts.Clear();
        FSheets.clear();
        FItems.clear();
    }
    TDesignBuilder(const TDesignBuilder&) = delete;
    TDesignBuilder& operator=(const TDesignBuilder&) = delete;

    atlasdesk::TProject& Project() { return *FProject; }

    // The sheet of that file name, made on first use under /design/.
    atlasdesk::TSourceDocument& Sheet(const QString& FileName) {
        for (auto& sheet : FSheets)
            if (sheet->FileName() == FileName) return *sheet;
        FSheets.push_back(std::make_unique<atlasdesk::TSourceDocument>(
            FProject.get(), QStringLiteral("/design/") + FileName));
        FProject->AddLogicalDocument(FSheets.back().get());
        return *FSheets.back();
    }

    atlasdesk::TPart& Part(atlasdesk::TSourceDocument& Sheet, const QString& Designator) {
        for (atlasdesk::TPart* part : FParts.Objects)
            if (part->OwnerDocument == &Sheet && part->GetPhysicalDesignator() == Designator) return *part;
        return Adopt(Sheet, std::make_unique<atlasdesk::TPart>(&Sheet, Designator));
    }

    // One part of a multi-part component, a new one on every call (sub-parts share their
    // designator).
    atlasdesk::TPart& SubPart(atlasdesk::TSourceDocument& Sheet, const QString& Designator, int32_t PartId,
                              int32_t MaxPartCount) {
        auto made = std::make_unique<atlasdesk::TPart>(&Sheet, Designator);
        made->PartID = PartId;
        atlasdesk::TPart& part = Adopt(Sheet, std::move(made));
        part.MaxPartCount = MaxPartCount;
        return part;
    }

    // A pin of the part's symbol, owned by the part: its id and number, the part id it
    // belongs to and its display mode; known as Name when one is given. Call the part's
    // RebuildPinsForDisplayMode once its pins are added.
    atlasdesk::TNetItem& SymbolPin(atlasdesk::TPart& Part, const QString& Id, int32_t PartId = 1,
                                   uint8_t DisplayMode = 0, const QString& Name = QString()) {
        auto pin = std::make_unique<atlasdesk::TNetItem>(Part.OwnerDocument, eIdPin, Id);
        pin->PinNumber = Id;
        pin->PartID = PartId;
        pin->DisplayMode = DisplayMode;
        pin->Electrical = eElectricPassive;
        atlasdesk::TNetItem& item = *Part.AddPin(std::move(pin));
        if (!Name.isEmpty()) FByName[{Part.OwnerDocument, Name}] = &item;
        return item;
    }

    // A component of the sub-parts given, in their order, in the sheet's document.
    atlasdesk::TFullComponent& Component(atlasdesk::TSourceDocument& Sheet,
                                         std::initializer_list<atlasdesk::TPart*> SubParts) {
        FComponents.push_back(std::make_unique<atlasdesk::TFullComponent>(&Sheet));
        atlasdesk::TFullComponent& component = *FComponents.back();
        for (atlasdesk::TPart* part : SubParts) {
            component.SubParts.Add(part);
            if (component.LogicalDesignator.isEmpty()) component.LogicalDesignator = part->LogicalDesignator;
        }
        return component;
    }

    // A sheet symbol for the file names given ("a.SchDoc;b.SchDoc"), with one entry per
    // blank-separated id of Entries; each entry is known as "<designator>-<id>".
    atlasdesk::TSheetSymbol& SheetSymbol(atlasdesk::TSourceDocument& Sheet, const QString& Designator,
                                         const QString& FileNames, const QString& Entries = QString()) {
        auto* symbol_ = new atlasdesk::TSheetSymbol(&Sheet, Designator);
        FSymbols.Add(symbol_, Sheet);
        Sheet.SheetSymbols.Add(symbol_);
        atlasdesk::TSheetSymbol& symbol = *symbol_;
        symbol.SheetFileName = FileNames;
        for (const QString& id : Entries.split(u' ', Qt::SkipEmptyParts)) {
            atlasdesk::TNetItem* entry =
                symbol.AddEntry(std::make_unique<atlasdesk::TSheetEntry>(&Sheet, id));
            entry->ParentId = Sheet.FileName();
            FByName[{&Sheet, Designator + u'-' + id}] = entry;
        }
        return symbol;
    }

    // A sheet symbol on Sheet that places Child (its file name, Child among its child
    // sheets), with the unique id given or its designator.
    atlasdesk::TSheetSymbol& Place(atlasdesk::TSourceDocument& Sheet, const QString& Designator,
                                   atlasdesk::TSourceDocument& Child, const QString& UniqueId = QString()) {
        atlasdesk::TSheetSymbol& symbol = SheetSymbol(Sheet, Designator, Child.FileName());
        symbol.ChildSheets.Add(&Child);
        symbol.UniqueId = UniqueId.isEmpty() ? Designator : UniqueId;
        return symbol;
    }

    // A model of the part: "DIP14:PCBLIB", current unless told otherwise.
    atlasdesk::TComponentImplementation& Model(atlasdesk::TPart& Part, const QString& NameAndType,
                                               const QString& PortMap = QString(), bool Current = true) {
        return *Part.AddImplementationFromValues(QString(), NameAndType.section(u':', 0, 0),
                                                 NameAndType.section(u':', 1), PortMap, Current);
    }

    // A pin "U1-3": pin 3 of part U1 (made when missing), known by that text.
    atlasdesk::TNetItem& Pin(atlasdesk::TSourceDocument& Sheet, const QString& Name, int32_t Electrical,
                             int32_t X = 0, int32_t Y = 0, int32_t SubNet = -1) {
        atlasdesk::TPart& part = Part(Sheet, Name.section(u'-', 0, 0));
        atlasdesk::TNetItem& pin = Make(Sheet, eIdPin, Name.section(u'-', 1), Electrical, X, Y, SubNet, Name);
        pin.Part = &part;
        pin.PinNumber = pin.Id;
        pin.PinName = pin.Id;
        return pin;
    }

    // A pin as Pin makes it, also listed among its part's pins (as a placed part's are).
    atlasdesk::TNetItem& PlacedPin(atlasdesk::TSourceDocument& Sheet, const QString& Name, int32_t Electrical,
                                   int32_t SubNet = -1) {
        atlasdesk::TNetItem& pin = Pin(Sheet, Name, Electrical, 0, 0, SubNet);
        pin.Part->Pins.Add(&pin);
        return pin;
    }

    // A bus joiner part (library reference "JB") whose pins "A[0..7]" and "B[0..7]", known
    // as "<designator>-A" and "<designator>-B", join the slices IndexA and IndexB ("X[0..3]").
    atlasdesk::TPart& BusJoiner(atlasdesk::TSourceDocument& Sheet, const QString& Designator,
                                const QString& IndexA, const QString& IndexB) {
        atlasdesk::TPart& part = Part(Sheet, Designator);
        part.DesignItemID = QStringLiteral("JB");
        for (const auto& [side, index] :
             {std::pair{QStringLiteral("A"), IndexA}, std::pair{QStringLiteral("B"), IndexB}}) {
            atlasdesk::TNetItem& pin =
                PlacedPin(Sheet, Designator + u'-' + side + QStringLiteral("[0..7]"), eElectricPassive);
            pin.AnalyseBus();
            pin.AddParameter(QStringLiteral("Index") + side, index);
            FByName[{&Sheet, Designator + u'-' + side}] = &pin;
        }
        return part;
    }

    // Any other item, known by its id; a bus range of a label, connector or port also
    // makes its prefix a bus prefix of the sheet.
    atlasdesk::TNetItem& Item(atlasdesk::TSourceDocument& Sheet, int32_t Kind, const QString& Id,
                              int32_t X = 0, int32_t Y = 0, int32_t Electrical = eElectricPassive,
                              int32_t SubNet = -1) {
        atlasdesk::TNetItem& item = Make(Sheet, Kind, Id, Electrical, X, Y, SubNet, Id);
        const int32_t open = int32_t(item.Id.indexOf(u'['));
        if (open > 0 && Kind != eIdPin && !Sheet.BusPrefixes.contains(item.Id.left(open)))
            Sheet.BusPrefixes << item.Id.left(open);
        return item;
    }

    // One net of the items named in the blank-separated description, analysed; its net
    // index is the count of nets made so far.
    atlasdesk::TNet& Wire(atlasdesk::TSourceDocument& Sheet, const QString& Description) {
        auto made = std::make_unique<atlasdesk::TNet>(&Sheet);
        atlasdesk::TNet& net = *made;
        net.NetIndex_Flat = int32_t(FNets.Objects.size()) + 1;
        for (const QString& name : Description.split(u' ', Qt::SkipEmptyParts)) {
            const auto found = FByName.find({&Sheet, name});
            if (found == FByName.end()) throw std::invalid_argument("no item " + name.toStdString());
            net.AddNetItem(found->second);
        }
        GiveSubNet(Sheet, net);
        net.Analyse();
        // Added once named: the document keeps its nets in name order.
        FNets.Add(made.release(), Sheet);
        Sheet.Nets.Add(&net);
        return net;
    }

    // For large built sheets, without the lookups by designator and name: a new part, an
    // item (a pin when Part is given) and one analysed net of the items given, in order.
    atlasdesk::TPart& NewPart(atlasdesk::TSourceDocument& Sheet, const QString& Designator) {
        return Adopt(Sheet, std::make_unique<atlasdesk::TPart>(&Sheet, Designator));
    }
    atlasdesk::TNetItem& NewItem(atlasdesk::TSourceDocument& Sheet, int32_t Kind, const QString& Id,
                                 int32_t Electrical, int32_t X, int32_t Y, atlasdesk::TPart* Part = nullptr) {
        atlasdesk::TNetItem& item = Unnamed(Sheet, Kind, Id, Electrical, X, Y, -1);
        if (Part) {
            item.Part = Part;
            item.PinNumber = Id;
            item.PinName = Id;
        }
        return item;
    }
    atlasdesk::TNet& Wire(atlasdesk::TSourceDocument& Sheet, const std::vector<atlasdesk::TNetItem*>& Items) {
        atlasdesk::TNet& net = NewNet(Sheet, Items);
        Sheet.Nets.Add(&net);
        return net;
    }
    // The same, but the net joins the sheet's list with the others of AddNets.
    atlasdesk::TNet& NewNet(atlasdesk::TSourceDocument& Sheet,
                            const std::vector<atlasdesk::TNetItem*>& Items) {
        auto made = std::make_unique<atlasdesk::TNet>(&Sheet);
        atlasdesk::TNet& net = *made;
        net.NetIndex_Flat = int32_t(FNets.Objects.size()) + 1;
        net.AllNetItems.reserve(Items.size());
        for (atlasdesk::TNetItem* item : Items)
            net.AddNetItem(item);
        GiveSubNet(Sheet, net);
        net.Analyse();
        FNets.Add(made.release(), Sheet);
        return net;
    }
    // Adds the nets made by NewNet to the sheet's list: in the list's order, so that each
    // goes in where the last went, in the same order as one by one in the order made (a
    // stable sort keeps equal names in that order, and the list puts each in front of
    // its equals either way).
    void AddNets(atlasdesk::TSourceDocument& Sheet, const std::vector<atlasdesk::TNet*>& Nets) {
        atlasdesk::AddNetsInListOrder(Sheet.Nets, Nets);
    }

    // ---- compiled designs and PCB documents for comparisons

    // A PCB document of the project (not one of its logical documents), made on first use
    // under /design/; found by Sheet afterwards.
    atlasdesk::TSourceDocument& Pcb(const QString& FileName) {
        for (auto& sheet : FSheets)
            if (sheet->FileName() == FileName) return *sheet;
        FSheets.push_back(std::make_unique<atlasdesk::TSourceDocument>(
            FProject.get(), QStringLiteral("/design/") + FileName));
        FSheets.back()->ObjectId = eIdDocumentPCB;
        return *FSheets.back();
    }

    // A component of the document's component list (which owns it) made of one new part:
    // its designator, unique id ("" for none), footprint ("" for none) with the pin map
    // given ("(A1:1)(A2:2)"), and its pins by designator, each known as
    // "<designator>-<pin>" for Wire and NamedNet.
    atlasdesk::TFullComponent& FullComponent(atlasdesk::TSourceDocument& Document, const QString& Designator,
                                             const QString& UniqueId, const QString& Footprint = QString(),
                                             const QStringList& Pins = {QStringLiteral("1"),
                                                                        QStringLiteral("2")},
                                             const QString& PinMap = QString()) {
        atlasdesk::TPart& part = NewPart(Document, Designator);
        part.UniqueIdPath = QString();
        part.UniqueIdName = UniqueId;
        if (!Footprint.isEmpty()) Model(part, Footprint + QStringLiteral(":PCBLIB"), PinMap);
        auto* component = new atlasdesk::TFullComponent(&Document);
        Document.Components.Add(component);
        component->SubParts.Add(&part);
        component->LogicalDesignator = Designator;
        component->UniqueIdPath = QString();
        component->UniqueIdName = UniqueId;
        for (const QString& id : Pins) {
            atlasdesk::TNetItem& pin = NewItem(Document, eIdPin, id, eElectricPassive, 0, 0, &part);
            part.Pins.Add(&pin);
            component->Pins.Add(&pin);
            FByName[{&Document, Designator + u'-' + id}] = &pin;
        }
        component->GatherImplementations();
        return *component;
    }

    // A net of the items named (blank-separated, as Wire takes them) whose name is Name,
    // in the document's net list.
    atlasdesk::TNet& NamedNet(atlasdesk::TSourceDocument& Document, const QString& Name,
                              const QString& Description) {
        std::vector<atlasdesk::TNetItem*> items;
        for (const QString& name : Description.split(u' ', Qt::SkipEmptyParts)) {
            const auto found = FByName.find({&Document, name});
            if (found == FByName.end()) throw std::invalid_argument("no item " + name.toStdString());
            items.push_back(found->second);
        }
        atlasdesk::TNet& net = NewNet(Document, items);
        net.OverrideName = Name;
        Document.Nets.Add(&net);
        return net;
    }

    // Classes and differential pairs of the members given, in the document's lists (which
    // own them). A differential pair's first two nets are its positive and negative nets.
    template <class TClass, class TMember>
    TClass& Class(atlasdesk::TSourceDocument& Document, const QString& Name,
                  std::initializer_list<TMember*> Members) {
        auto* made = new TClass(&Document);
        made->Name = Name;
        for (TMember* member : Members)
            made->AddMember(MemberName(member), member);
        ListOf(Document, made).Add(made);
        return *made;
    }
    atlasdesk::TComponentClass& ComponentClass(atlasdesk::TSourceDocument& Document, const QString& Name,
                                               std::initializer_list<atlasdesk::TFullComponent*> Members) {
        return Class<atlasdesk::TComponentClass>(Document, Name, Members);
    }
    atlasdesk::TNetClass& NetClass(atlasdesk::TSourceDocument& Document, const QString& Name,
                                   std::initializer_list<atlasdesk::TNet*> Members) {
        return Class<atlasdesk::TNetClass>(Document, Name, Members);
    }
    atlasdesk::TChannelClass& ChannelClass(atlasdesk::TSourceDocument& Document, const QString& Name,
                                           std::initializer_list<atlasdesk::TSourceDocument*> Members) {
        return Class<atlasdesk::TChannelClass>(Document, Name, Members);
    }
    atlasdesk::TDifferentialPair& DifferentialPair(atlasdesk::TSourceDocument& Document, const QString& Name,
                                                   std::initializer_list<atlasdesk::TNet*> Nets) {
        auto& pair = Class<atlasdesk::TDifferentialPair>(Document, Name, Nets);
        for (atlasdesk::TNet* net : Nets)
            pair.AddNet(net, nullptr,
                        pair.NetCount == 0 ? atlasdesk::eDiffPairPositive : atlasdesk::eDiffPairNegative);
        return pair;
    }

    atlasdesk::TRoom& Room(atlasdesk::TSourceDocument& Document, const QString& Name, const QString& Scope,
                           uint8_t Layer = 1) {
        auto* room = new atlasdesk::TRoom(&Document);
        room->RoomName = Name;
        room->Scope1Expression = Scope;
        room->Layer = Layer;
        Document.Rooms.Add(room);
        return *room;
    }

    // A rule of the kind with its unique id and first scope (the second stays "All").
    atlasdesk::TLogicalRule& Rule(atlasdesk::TSourceDocument& Document, uint8_t Kind, const QString& UniqueId,
                                  const QString& Scope1 = QStringLiteral("All"),
                                  const QString& Name = QString()) {
        auto* rule = new atlasdesk::TLogicalRule(&Document, Kind);
        rule->UniqueId = UniqueId;
        rule->Scope1Expression = Scope1;
        rule->RuleName = Name;
        Document.Rules.Add(rule);
        return *rule;
    }

    // The nets made so far, in the order made (the sheets own them).
    const std::vector<atlasdesk::TNet*>& Nets() const { return FNets.Objects; }

    // Forgets what the sheet's ClearModel freed, so that a reader can build it again. The
    // objects are gone: they are told apart by the sheet they were made on, never read.
    void ForgetModelOf(atlasdesk::TSourceDocument& Sheet) {
        FParts.Forget(Sheet);
        FSymbols.Forget(Sheet);
        FNets.Forget(Sheet);
        std::erase_if(FByName, [&](const auto& Entry) { return Entry.first.first == &Sheet; });
        FSubNetCounts.erase(&Sheet);
    }

private:
    static QString MemberName(atlasdesk::TFullComponent* Component) {
        return Component->GetPhysicalDesignator();
    }
    static QString MemberName(atlasdesk::TNet* Net) { return Net->GetFullNetName(); }
    static QString MemberName(atlasdesk::TSourceDocument* Document) { return Document->FileName(); }
    static atlasdesk::TConnectiveList& ListOf(atlasdesk::TSourceDocument& D, atlasdesk::TComponentClass*) {
        return D.ComponentClasses;
    }
    static atlasdesk::TConnectiveList& ListOf(atlasdesk::TSourceDocument& D, atlasdesk::TNetClass*) {
        return D.NetClasses;
    }
    static atlasdesk::TConnectiveList& ListOf(atlasdesk::TSourceDocument& D, atlasdesk::TChannelClass*) {
        return D.ChannelClasses;
    }
    static atlasdesk::TConnectiveList& ListOf(atlasdesk::TSourceDocument& D, atlasdesk::TDifferentialPair*) {
        return D.DifferentialPairs;
    }

    // As the spatial analysis would: the items of a wired net without a sub-net index of
    // their own get the next index of the sheet.
    void GiveSubNet(atlasdesk::TSourceDocument& Sheet, atlasdesk::TNet& Net) {
        const int32_t index = FSubNetCounts[&Sheet]++;
        for (atlasdesk::TNetItem* item : Net.AllNetItems)
            if (item->NetIndex_SubNet < 0) item->NetIndex_SubNet = index;
    }
    // Objects with the sheet each was made on, side by side.
    template <class T> struct TMadeOn {
        std::vector<T*> Objects;
        std::vector<const atlasdesk::TSourceDocument*> Sheets;
        void Add(T* Object, const atlasdesk::TSourceDocument& Sheet) {
            Objects.push_back(Object);
            Sheets.push_back(&Sheet);
        }
        void Forget(const atlasdesk::TSourceDocument& Sheet) {
            size_t kept = 0;
            for (size_t i = 0; i < Objects.size(); ++i)
                if (Sheets[i] != &Sheet) {
                    Objects[kept] = Objects[i];
                    Sheets[kept++] = Sheets[i];
                }
            Objects.resize(kept);
            Sheets.resize(kept);
        }
        void Clear() {
            Objects.clear();
            Sheets.clear();
        }
    };

    atlasdesk::TPart& Adopt(atlasdesk::TSourceDocument& Sheet, std::unique_ptr<atlasdesk::TPart> Part) {
        atlasdesk::TPart* part = Part.get();
        // A flattened document lists the parts of the documents it was made from and frees
        // none of them: the builder stands in for those documents.
        if (Sheet.ObjectId == eIdDocumentFlattened)
            FFlattenedParts.push_back(std::move(Part));
        else
            Part.release();
        FParts.Add(part, Sheet);
        Sheet.Parts.Add(part);
        return *part;
    }

    atlasdesk::TNetItem& Make(atlasdesk::TSourceDocument& Sheet, int32_t Kind, const QString& Id,
                              int32_t Electrical, int32_t X, int32_t Y, int32_t SubNet, const QString& Name) {
        atlasdesk::TNetItem& item = Unnamed(Sheet, Kind, Id, Electrical, X, Y, SubNet);
        FByName[{&Sheet, Name}] = &item;
        return item;
    }
    atlasdesk::TNetItem& Unnamed(atlasdesk::TSourceDocument& Sheet, int32_t Kind, const QString& Id,
                                 int32_t Electrical, int32_t X, int32_t Y, int32_t SubNet) {
        // One shared copy of the sheet's name serves all its items, as a reader's would.
        if (FNamedSheet != &Sheet) {
            FNamedSheet = &Sheet;
            FSheetName = Sheet.FileName();
        }
        FItems.push_back(std::make_unique<atlasdesk::TNetItem>(&Sheet, Kind));
        atlasdesk::TNetItem& item = *FItems.back();
        item.Setup(X, Y, FSheetName, Id, QString(), Electrical, true);
        item.NetIndex_SubNet = SubNet;
        return item;
    }

    std::unique_ptr<atlasdesk::TProject> FProject;
    // Parts placed straight on a flattened sheet, which does not own them; freed after the
    // sheets and components that list them.
    std::vector<std::unique_ptr<atlasdesk::TPart>> FFlattenedParts;
    std::vector<std::unique_ptr<atlasdesk::TSourceDocument>> FSheets;
    // Owned by their sheets.
    TMadeOn<atlasdesk::TPart> FParts;
    std::vector<std::unique_ptr<atlasdesk::TFullComponent>> FComponents;
    TMadeOn<atlasdesk::TSheetSymbol> FSymbols;
    std::vector<std::unique_ptr<atlasdesk::TNetItem>> FItems;
    TMadeOn<atlasdesk::TNet> FNets;
    std::map<std::pair<const atlasdesk::TSourceDocument*, QString>, atlasdesk::TNetItem*> FByName;
    std::map<const atlasdesk::TSourceDocument*, int32_t> FSubNetCounts;
    const atlasdesk::TSourceDocument* FNamedSheet = nullptr;
    QString FSheetName;
};

} // namespace testing_support
