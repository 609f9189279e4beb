// Stands in for the Ulko board editor's server "ULKOPCB": it opens a file holding JSON as
// a board design or a library design behind the editor's interfaces.
//   {"board": {
//      "nets": ["GND", "VCC"],                        (net index i + 1 is nets[i])
//      "components": [{"refdes": "U1", "type": "LM358", "value": "1k", "pattern": "SO8",
//                      "at": [100, 200], "rotation": 900, "uniqueIdPath": "\\A\\B",
//                      "pins": [{"number": 1, "designator": "1", "net": 1, "swap": "2"}],
//                      "attributes": [["Comment", "Dual op-amp"]]}],
//      "rooms": [{"name": "R1", "outline": [[0, 0], [10, 0], [10, 5], [0, 5]]}],
//      "classes": [{"name": "POWER", "members": ["GND", "NOSUCH"]}],
//      "rules": [{"uniqueId": "ID1", "enabled": 1, "scope1": "All", "scope2": "All",
//                 "parameters": "RuleKind=Width|Description=Power|Width=10"}]},
//    "library": {"components": [{"pattern": "SO8", "pins": [{"number": 1}]}]},
//    "fail": "Nets"}
// A component without "value" has no value attribute. An element {"foreign": true} in any
// list is an object of no element interface, which ends the walk. "fail" names an
// operation ("Components", "Nets", "NetByIndex", "Rooms", "Classes", "Rules", "Pins",
// "LibraryComponents") that fails with a status. A file that is no JSON object opens as no
// design; one with "board" is a board, else one with "library" a library.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/Exception.h"
#include "rtl/idl/UlkoBoardInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace {

// The one operation a design wants to fail. It is copied from OpenDesign into the board or library
// and on into the elements, so that a failure in "Pins" can strike deep in a walk and does not
// depend on the design object still being there.
class TFailure {
public:
    explicit TFailure(QString AFail)
        : Fail(std::move(AFail)) {}
    // Operation must be spelled exactly as in the design's "fail". A design without that key has
    // an empty Fail, which matches no operation. Callers check before they build their result, so
    // a failing call produces nothing.
    void Check(const char* Operation) const {
        if (Fail == QLatin1String(Operation))
            throw Exception(QStringLiteral("The board editor failed in %1").arg(QLatin1String(Operation)));
    }
    QString Fail;
};

using TMake = std::function<InterfacePtr<IInterface>(const QJsonValue&)>;

// Elements made as they are walked; a foreign one is a plain object.
class TCollection : public TInterfacedObject<IUlkoPcbCollectionImpl> {
public:
    // The collection owns its copy of the array, so a board changed by ClearComponentPinSwaps
    // during a walk does not alter the elements still to come.
    TCollection(QJsonArray AItems, TMake AMake)
        : FItems(std::move(AItems))
        , FMake(std::move(AMake)) {}
    InterfacePtr<IInterface> First() override {
        // Rewinds, so one collection can be walked again; the second walk makes new objects.
        FIndex = 0;
        return Current();
    }
    InterfacePtr<IInterface> Next() override {
        // Counts on First having been called: on a new collection Next would give the second item.
        // Past the end it goes on returning null.
        ++FIndex;
        return Current();
    }

private:
    InterfacePtr<IInterface> Current() {
        // Null is the end mark of the walk, and an empty list gives it at once from First.
        if (FIndex >= FItems.size()) return nullptr;
        const QJsonValue item = FItems.at(FIndex);
        // Items that are no JSON objects, such as net names or attribute pairs, turn into an empty
        // object here and so are never foreign.
        if (item.toObject().value("foreign").toBool())
            return InterfacePtr<IInterface>(new TInterfacedObject<IInterface>);
        return FMake(item);
    }
    QJsonArray FItems;
    TMake FMake;
    qsizetype FIndex = 0;
};

// Makes the factory a collection calls for each item. T needs a constructor from an item and a
// TFailure, and a TImpl naming one of its interface bases: a class with several, like TPin,
// reaches IInterface by more than one path, and the cast through TImpl picks one.
template <class T> TMake Maker(const TFailure& Failure) {
    // Failure is captured by value because the factory is stored in the collection and outlives
    // this call.
    return [Failure](const QJsonValue& Item) {
        return InterfacePtr<IInterface>(
            static_cast<IInterface*>(static_cast<typename T::TImpl*>(new T(Item, Failure))));
    };
}

InterfacePtr<IUlkoPcbCollection> Collection(const QJsonValue& Items, TMake Make) {
    // A missing key or a value that is no array becomes an empty collection, so callers get a
    // collection to walk rather than null.
    return InterfacePtr<IUlkoPcbCollection>(new TCollection(Items.toArray(), std::move(Make)));
}

// Wraps one fixed text of a component; the name and value pairs of its "attributes" list are
// TAttribute objects instead.
class TAttributeText : public TInterfacedObject<IUlkoPcbAttributeTextImpl> {
public:
    explicit TAttributeText(QString AText)
        : FText(std::move(AText)) {}
    QString GetValueText() override { return FText; }

private:
    QString FText;
};

// An item is a two-element array, name first. A missing element reads as an empty text, since
// QJsonArray::at gives an undefined value outside its range.
class TAttribute : public TInterfacedObject<IUlkoPcbAttributeImpl> {
public:
    using TImpl = IUlkoPcbAttributeImpl;
    TAttribute(const QJsonValue& Item, const TFailure&)
        : FPair(Item.toArray()) {}
    QString GetName() override { return FPair.at(0).toString(); }
    QString GetValue() override { return FPair.at(1).toString(); }

private:
    QJsonArray FPair;
};

// Built from a bare string, both for the board's nets and for the members of a class. The failure
// parameter is there only to fit Maker.
class TNet : public TInterfacedObject<IUlkoPcbNetImpl> {
public:
    using TImpl = IUlkoPcbNetImpl;
    TNet(const QJsonValue& Item, const TFailure&)
        : FName(Item.toString()) {}
    QString GetName() override { return FName; }

private:
    QString FName;
};

// One object answers for number, net and swap through three interfaces. A key the pin lacks reads
// as 0 or an empty text.
class TPin : public TInterfacedObject<IUlkoPcbPinImpl, IUlkoPcbPinNetImpl, IUlkoPcbPinSwapImpl> {
public:
    using TImpl = IUlkoPcbPinImpl;
    TPin(const QJsonValue& Item, const TFailure&)
        : F(Item.toObject()) {}
    int32_t GetPinNumber() override { return F.value("number").toInt(); }
    QString GetPinDesignator() override { return F.value("designator").toString(); }
    // Counted from 1, as GetNetByIndex expects. A pin without "net" gives 0, for which
    // GetNetByIndex returns null.
    int32_t GetNetIndex() override { return F.value("net").toInt(); }
    QString GetSwapText() override { return F.value("swap").toString(); }

private:
    QJsonObject F;
};

// Serves boards and libraries alike. A library entry with only a pattern and pins has null for its
// designator, type and value attributes.
class TComponent : public TInterfacedObject<IUlkoPcbComponentImpl> {
public:
    using TImpl = IUlkoPcbComponentImpl;
    TComponent(const QJsonValue& Item, const TFailure& AFailure)
        : F(Item.toObject())
        , FFailure(AFailure) {}
    InterfacePtr<IUlkoPcbCollection> GetPins() override {
        // Checked when the pins are asked for, so the walk over the components themselves still
        // succeeds.
        FFailure.Check("Pins");
        return Collection(F.value("pins"), Maker<TPin>(FFailure));
    }
    InterfacePtr<IUlkoPcbAttributeText> GetRefDesAttribute() override { return Text("refdes"); }
    InterfacePtr<IUlkoPcbAttributeText> GetTypeAttribute() override { return Text("type"); }
    InterfacePtr<IUlkoPcbAttributeText> GetValueAttribute() override { return Text("value"); }
    QString GetPatternName() override { return F.value("pattern").toString(); }
    void GetReferencePoint(int32_t& X, int32_t& Y) override {
        // Without "at" the point is (0, 0). toInt also gives 0 for a number with a fraction, so
        // coordinates have to be whole.
        const QJsonArray at = F.value("at").toArray();
        X = at.at(0).toInt();
        Y = at.at(1).toInt();
    }
    // Handed on as stored, with no reduction to one turn: 900 in the file is 900 here.
    int32_t GetRotation() override { return F.value("rotation").toInt(); }
    InterfacePtr<IUlkoPcbCollection> GetAttributes() override {
        return Collection(F.value("attributes"), Maker<TAttribute>(FFailure));
    }
    QString GetUniqueIdPath() override { return F.value("uniqueIdPath").toString(); }

private:
    // Separates an absent attribute from an empty one: no key gives null, while "value": "" gives
    // an object with an empty text. A value that is no string, such as 10, also reads as empty.
    InterfacePtr<IUlkoPcbAttributeText> Text(const char* Key) {
        if (!F.contains(QLatin1String(Key))) return nullptr;
        return InterfacePtr<IUlkoPcbAttributeText>(
            new TAttributeText(F.value(QLatin1String(Key)).toString()));
    }
    QJsonObject F;
    TFailure FFailure;
};

class TRoom : public TInterfacedObject<IUlkoPcbRoomImpl> {
public:
    using TImpl = IUlkoPcbRoomImpl;
    TRoom(const QJsonValue& Item, const TFailure&)
        : F(Item.toObject()) {}
    // Index counts from 0: in the outline [[0, 0], [10, 0], [10, 5], [0, 5]] index 2 is (10, 5).
    // An index outside the outline gives (0, 0) and no error.
    void GetOutlineVertex(int32_t Index, int32_t& X, int32_t& Y) override {
        const QJsonArray vertex = F.value("outline").toArray().at(Index).toArray();
        X = vertex.at(0).toInt();
        Y = vertex.at(1).toInt();
    }
    QString GetName() override { return F.value("name").toString(); }

private:
    QJsonObject F;
};

class TNetClass : public TInterfacedObject<IUlkoPcbNetClassImpl> {
public:
    using TImpl = IUlkoPcbNetClassImpl;
    TNetClass(const QJsonValue& Item, const TFailure& AFailure)
        : F(Item.toObject())
        , FFailure(AFailure) {}
    QString GetName() override { return F.value("name").toString(); }
    // Members are given by name without a look at the board's nets, so a class can list a net that
    // the board does not have.
    InterfacePtr<IUlkoPcbCollection> GetMemberNets() override {
        return Collection(F.value("members"), Maker<TNet>(FFailure));
    }

private:
    QJsonObject F;
    TFailure FFailure;
};

class TRule : public TInterfacedObject<IUlkoPcbRuleImpl> {
public:
    using TImpl = IUlkoPcbRuleImpl;
    TRule(const QJsonValue& Item, const TFailure&)
        : F(Item.toObject()) {}
    QString GetScope1Expression() override { return F.value("scope1").toString(); }
    QString GetScope2Expression() override { return F.value("scope2").toString(); }
    // The whole parameter text in one piece; nothing here splits it at '|'.
    QString GetParameterText() override { return F.value("parameters").toString(); }
    QString GetUniqueId() override { return F.value("uniqueId").toString(); }
    // Must be a number in the file: toInt turns a JSON true into 0.
    int32_t GetEnabled() override { return F.value("enabled").toInt(); }

private:
    QJsonObject F;
};

// The step between a board and its rules. The "Rules" failure comes from GetRules here, not from
// the board's GetRulesContainer, so the container can be had even when the rules fail.
class TRules : public TInterfacedObject<IUlkoPcbRulesImpl> {
public:
    TRules(QJsonArray ARules, const TFailure& AFailure)
        : FRules(std::move(ARules))
        , FFailure(AFailure) {}
    InterfacePtr<IUlkoPcbCollection> GetRules() override {
        FFailure.Check("Rules");
        return Collection(FRules, Maker<TRule>(FFailure));
    }

private:
    QJsonArray FRules;
    TFailure FFailure;
};

// Holds the design's "board" object in memory and answers from it; ClearComponentPinSwaps is the
// one operation that changes it. Elements already handed out keep the JSON they were made from, so
// they still show the old swap texts.
class TBoard : public TInterfacedObject<IUlkoPcbBoardImpl, IUlkoPcbPinSwapsImpl> {
public:
    TBoard(QJsonObject ABoard, const TFailure& AFailure, QString APath)
        : F(std::move(ABoard))
        , FFailure(AFailure)
        , FPath(std::move(APath)) {}
    InterfacePtr<IUlkoPcbComponent> FindComponentByDesignator(const QString& Designator) override {
        // Designators are compared with their exact case and the first match wins; null means
        // there is none.
        for (const QJsonValue& component : F.value("components").toArray())
            if (component.toObject().value("refdes").toString() == Designator)
                return InterfacePtr<IUlkoPcbComponent>(new TComponent(component, FFailure));
        return nullptr;
    }
    // Written back to the file, as the editor saves its design.
    void ClearComponentPinSwaps(const QString& Designator) override {
        // Reading from a QJsonArray or QJsonObject gives copies, so every level taken out has to
        // be put back: pin into pins, pins into the component, the component into the list and the
        // list into F. Leaving one out would lose the change.
        QJsonArray components = F.value("components").toArray();
        for (qsizetype c = 0; c < components.size(); ++c) {
            QJsonObject component = components.at(c).toObject();
            // The loop goes on after a match, so components sharing a designator are all cleared.
            if (component.value("refdes").toString() != Designator) continue;
            QJsonArray pins = component.value("pins").toArray();
            for (qsizetype p = 0; p < pins.size(); ++p) {
                QJsonObject pin = pins.at(p).toObject();
                pin.remove("swap");
                pins[p] = pin;
            }
            component["pins"] = pins;
            components[c] = component;
        }
        // The board in memory changes before the file is touched, so later calls see the pins
        // without swaps even if the file cannot be read.
        F["components"] = components;
        QFile file(FPath);
        if (!file.open(QIODevice::ReadOnly)) return;
        // The design is read anew so that its other top-level keys, "fail" for one, survive; only
        // "board" is replaced below.
        QJsonObject design = QJsonDocument::fromJson(file.readAll()).object();
        // QFile refuses to open while it is open, so it is closed before being opened for writing.
        file.close();
        design["board"] = F;
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(QJsonDocument(design).toJson());
    }
    InterfacePtr<IUlkoPcbCollection> GetComponents() override {
        FFailure.Check("Components");
        return Collection(F.value("components"), Maker<TComponent>(FFailure));
    }
    // With the nets ["GND", "VCC"], 1 gives GND and 2 gives VCC, while 0 and 3 give null. The
    // failure check comes before the range check, so it strikes for any index.
    InterfacePtr<IUlkoPcbNet> GetNetByIndex(int32_t Index) override {
        FFailure.Check("NetByIndex");
        const QJsonArray nets = F.value("nets").toArray();
        if (Index < 1 || Index > nets.size()) return nullptr;
        return InterfacePtr<IUlkoPcbNet>(new TNet(nets.at(Index - 1), FFailure));
    }
    InterfacePtr<IUlkoPcbCollection> GetNets() override {
        FFailure.Check("Nets");
        return Collection(F.value("nets"), Maker<TNet>(FFailure));
    }
    InterfacePtr<IUlkoPcbCollection> GetRooms() override {
        FFailure.Check("Rooms");
        return Collection(F.value("rooms"), Maker<TRoom>(FFailure));
    }
    InterfacePtr<IUlkoPcbCollection> GetNetClasses() override {
        // The name to put in "fail" is "Classes", shorter than the method's.
        FFailure.Check("Classes");
        return Collection(F.value("classes"), Maker<TNetClass>(FFailure));
    }
    InterfacePtr<IUlkoPcbRules> GetRulesContainer() override {
        // Makes a container even when the board has no rules; its collection is then empty.
        return InterfacePtr<IUlkoPcbRules>(new TRules(F.value("rules").toArray(), FFailure));
    }

private:
    QJsonObject F;
    TFailure FFailure;
    // Kept for ClearComponentPinSwaps, which writes the design back to the file it was opened
    // from.
    QString FPath;
};

class TLibrary : public TInterfacedObject<IUlkoPcbLibraryImpl> {
public:
    TLibrary(QJsonObject ALibrary, const TFailure& AFailure)
        : F(std::move(ALibrary))
        , FFailure(AFailure) {}
    InterfacePtr<IUlkoPcbCollection> GetLibraryComponents() override {
        // A separate name from the board's "Components", though both walk TComponent objects;
        // "Pins" fails for either kind.
        FFailure.Check("LibraryComponents");
        return Collection(F.value("components"), Maker<TComponent>(FFailure));
    }

private:
    QJsonObject F;
    TFailure FFailure;
};

class TUlkoServer : public TInterfacedExtends<TServerModule, IUlkoPcbServerImpl> {
public:
    explicit TUlkoServer(const InterfacePtr<IClient>& AClient)
        : TInterfacedExtends(AClient, QStringLiteral("ULKOPCB")) {}

    InterfacePtr<IInterface> OpenDesign(const QString& FullPath) override {
        QFile file(FullPath);
        if (!file.open(QIODevice::ReadOnly)) return nullptr;
        // Text that cannot be parsed gives an empty object, which has neither key and so ends in
        // null like a file that cannot be opened.
        const QJsonObject design = QJsonDocument::fromJson(file.readAll()).object();
        const TFailure failure(design.value("fail").toString());
        // Only the key's presence counts: a "board" that is no object opens as a board with
        // nothing in it. The cast names one interface because TBoard has two, each leading to
        // IInterface.
        if (design.contains("board"))
            return InterfacePtr<IInterface>(
                static_cast<IUlkoPcbBoard*>(new TBoard(design.value("board").toObject(), failure, FullPath)));
        if (design.contains("library"))
            return InterfacePtr<IInterface>(
                static_cast<IUlkoPcbLibrary*>(new TLibrary(design.value("library").toObject(), failure)));
        return nullptr;
    }
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    // Has to come first, as the next line writes through the pointer; a caller then finds null
    // there unless a module is stored.
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TUlkoServer>(AClient, AServerModule);
}
