// What the VHDL and Verilog netlist writers share: the records of declaration and
// association lists, attributes, merged entity ports, the naming rules, the connection
// rules (bidirectional pins, port maps, assignments) and the hand-over of the written file.
// Where the two languages differ, a TNetlistLanguage says how; the rules are written once.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

// The points where the two netlist languages differ.
struct TNetlistLanguage {
    bool Verilog = false;

    // "(3)" or "[3]".
    QString IndexSuffix(int32_t Index) const;
    QString IndexSuffix(const QString& Index) const;
    // "(7 downto 0)" or "[7 : 0]".
    QString SliceSuffix(const QString& Range1, const QString& Range2) const;
    // "STD_LOGIC"/"STD_LOGIC_VECTOR(7 downto 0)" or ""/"[7 : 0]".
    QString RangeText(int32_t Width, const QString& Range1, const QString& Range2) const;
    QString ParameterKindTypeName(int32_t Kind) const;
    QString ElectricalDirection(int32_t Electrical) const;
    QString EntityPortDirection(int32_t Direction) const;
    // The power names tied to constants.
    bool TiesPowerName(const QString& PowerName) const;
    // Names compared without case in VHDL, exactly in Verilog.
    Qt::CaseSensitivity NameCase() const { return Verilog ? Qt::CaseSensitive : Qt::CaseInsensitive; }
    bool IsReservedWord(const QString& Name) const;
    // A string literal of the text: in double quotes, a quote doubled (VHDL) or escaped with a
    // backslash (Verilog); a control character (a line break) is a blank, and in VHDL, whose
    // files hold no character beyond ASCII that a tool reads as meant, such a character is "?".
    QString StringLiteral(const QString& Text) const;
};

// "to" or "downto" for a VHDL slice of two range texts.
QString RangeDirection(const QString& Left, const QString& Right);

// One line of a declaration or association list.
struct TVariable {
    virtual ~TVariable() = default;
    QString Name;
    QString TypeText;
    QString Value;
    QString Direction;
    QString Attributes; // Verilog only
    InterfacePtr<IDMObject> ModelObject;
    // Value, in double quotes (with inner quotes escaped for the language) for a string.
    QString ValueText(const TNetlistLanguage& Language) const;
};

// A Verilog port-map entry whose value is a concatenation of nets.
struct TBusVariable : TVariable {
    QStringList Elements;
};

// An owning list of records, one per name: VHDL keeps the order added and compares names
// without case; Verilog sorts by name and compares names exactly.
class TVariableList {
public:
    explicit TVariableList(const TNetlistLanguage& Language)
        : FLanguage(Language) {}
    void Add(const InterfacePtr<IDMObject>& ModelObject, const QString& Name, const QString& TypeText,
             const QString& Value, const QString& Direction, const QString& Attributes = QString());
    void AddBusElement(const InterfacePtr<IDMObject>& ModelObject, const QString& Name, const QString& Value);
    int32_t Count() const { return int32_t(FItems.size()); }
    // In the language's order.
    const std::vector<TVariable*>& Items() const;
    int32_t MaxNameLength() const;
    int32_t MaxTypeLength() const;
    int32_t MaxDirectionLength() const;

private:
    TVariable* Find(const QString& Name) const;
    const TNetlistLanguage& FLanguage;
    std::vector<std::unique_ptr<TVariable>> FItems;
    QHash<QString, TVariable*> FByName;
    mutable std::vector<TVariable*> FOrdered;
    mutable bool FOrderedValid = false;
};

// The parameter names never turned into attributes: "FPGAAttributesToIgnore.txt" of the
// system folder, and every name beginning with "GENERIC_".
class TAttributeFilter {
public:
    TAttributeFilter();
    // The list's file: the system folder's unless one is set (tests give each process a
    // file of its own; empty goes back to the system folder's).
    static QString IgnoreFile();
    static void SetIgnoreFile(const QString& Path);
    bool IsExcluded(const QString& RawName) const;
    bool IsIgnored(const QString& Name) const { return FIgnore.contains(Name.toUpper()); }

private:
    QSet<QString> FIgnore;
};

struct TParameterMerged {
    QString Name;
    QStringList Values; // position 0 holds bit RangeMin
    int32_t Kind = 0;
};

// Entity ports of one name merged into one port.
struct TEntityPortMerged {
    InterfacePtr<INetItem> NetItem;
    std::vector<TParameterMerged> Parameters;
    QString Name;
    QString DirectionText;
    int32_t RangeMax = 0;
    int32_t RangeMin = 0;
    bool Ascending = false;
    TParameterMerged* FindParameter(const QString& Name);
    QString ParameterValuesText(const TParameterMerged& Parameter) const;
    QString RangeText(const TNetlistLanguage& Language) const;
};

// The shared part of both writers, for one netlist of one document.
class TNetlistGenerator {
public:
    TNetlistGenerator(bool Verilog, const InterfacePtr<IDocument>& Document);
    virtual ~TNetlistGenerator();
    TNetlistGenerator(const TNetlistGenerator&) = delete;
    TNetlistGenerator& operator=(const TNetlistGenerator&) = delete;

    // Writes the whole netlist to a temporary file beside FileName and hands it over; a
    // failure raises and leaves FileName as it was. False when the target is locked.
    bool Generate(const QString& FileName);

protected:
    virtual void WriteBody() = 0;
    // The header comment and the heading of the body, and the bidirectional-pin table.
    void WriteHeadings(const QString& Separator, const QString& Comment, const QString& Language);

    void Line(const QString& Text = QString());
    // The header's time of writing: year, month, day, hour, minute, second.
    static QString DateText();
    static QString Pad(const QString& Text, qsizetype Width);

    // Naming. Each kind of name is made legal in its own space: nets (ports, signals), instance
    // labels, component or module names, the formals (ports, generics) of one component, and
    // attribute names. Spaces that share one scope of the language never give two objects one
    // name: in VHDL an architecture's signals, labels, components and attributes, in Verilog a
    // module's nets and instances.
    // The sheet's own entity needs a name apart from its architecture's only in Verilog, where
    // it is one of the netlist's modules.
    enum TNameSpace { eNameNet, eNameLabel, eNameType, eNameFormal, eNameAttribute, eNameEntity };
    QString Legal(const QString& Raw, TNameSpace Space = eNameNet, const QString& Owner = QString());
    QString DocumentEntityName();
    QString ItemName(const InterfacePtr<INetItem>& Item);
    // A port of a component or module of the type Owner; Use counts the ports of that name on
    // one instance (1 for the first).
    QString NodeName(const InterfacePtr<ISignalNode>& Node, const QString& Owner, int32_t Use = 1);
    QString EntityPortName(const InterfacePtr<ISignalNode>& Node);
    QString SignalName(const InterfacePtr<ISignal>& Signal);
    QString InstanceName(const InterfacePtr<IInstance>& Instance);
    QString InstanceTypeName(const InterfacePtr<IInstance>& Instance);
    QString ParameterName(const InterfacePtr<IParameter>& Parameter);
    QString PortRangeText(const InterfacePtr<ISignalNode>& Node) const;
    QString SignalRangeText(const InterfacePtr<ISignal>& Signal) const;
    static bool IsPortSignal(const QString& Prefix);

    void MergeEntityPorts();
    void WriteTextFrameDirectives(const QString& Directive, const QString& Indent);

    // Connection rules.
    void BuildBidirectionalPinTable();
    bool IsBidirectionalNode(const InterfacePtr<ISignalNode>& Node);
    bool SignalHasBidirectionalNamer(const InterfacePtr<ISignal>& Signal);
    QString BidirectionalNetName(const InterfacePtr<INet>& Net);
    QString ElementNetName(const InterfacePtr<INetItem>& Pin, int32_t Index);
    void AddPortMap(const InterfacePtr<IInstance>& Instance, TVariableList& List);
    // The ports of a component: those of every instance of its type, each once in the order
    // met, since each unit of a part has pins of its own and all units share one declaration.
    std::vector<std::pair<InterfacePtr<ISignalNode>, QString>>
    ComponentPorts(const InterfacePtr<IInstance>& Kind);
    // A port-map record's formal without its index or slice.
    QString FormalOf(const QString& RecordName) const;
    // The signals the port maps and assignments name that the manager no longer lists (it drops
    // a signal that drives nothing), so that each is still declared; in the order named.
    std::vector<InterfacePtr<ISignal>> UndeclaredSignals();
    // Whether the last UndeclaredSignals answered the signal.
    bool IsUndeclared(const InterfacePtr<ISignal>& Signal) const;
    QString NodeSignalName(const InterfacePtr<ISignalNode>& Node);
    QString NodeAssignmentName(const InterfacePtr<ISignalNode>& Node);
    // A named I/O signal's name for a net without an I/O port, or empty.
    QString NamedIOSignalName(const InterfacePtr<INet>& Net);
    // One bit of a bidirectional bus: its I/O port's bit, else a named I/O signal of the bit.
    QString BusSectionBitName(const InterfacePtr<INet>& Net, int32_t Index);
    // The named I/O signals of the bits of bidirectional buses without an I/O port.
    QStringList BusSectionIOSignals();

    // One assignment: target, driver (or a constant's digits, or a power tie), comment.
    struct TAssignment {
        enum TKind { eLink, eConstant, ePower, eBusPower, ePort } Kind = eLink;
        QString Target;
        QString Driver; // the driver's name, the constant's binary digits or the tie digit
        int32_t Width = 1;
        QString Comment;
    };
    std::vector<TAssignment> CollectAssignments();
    // Sorted without case, repeated lines dropped, aligned at the first occurrence of Mark.
    static QStringList SortedUnique(const QStringList& Lines);
    static QStringList Align(QStringList Lines, const QString& Mark);

    // Lines of a generic clause or map taken from a kind's or an instance's "GENERIC_" parameters.
    struct TGeneric {
        QString Name;
        QString Value;
        int32_t Kind = 0;
        InterfacePtr<IParameter> Parameter;
    };
    std::vector<TGeneric> Generics(const InterfacePtr<IDMObject>& Object, const QString& Owner);
    // The generics of a kind or an instance as records; Verilog takes the numeric ones only.
    void AddGenerics(const InterfacePtr<IDMObject>& Object, const QString& Owner, TVariableList& List);

    // An instance's generic (or parameter) map and port map.
    struct TInstanceMaps {
        InterfacePtr<IInstance> Instance;
        std::unique_ptr<TVariableList> Generics, Ports;
    };
    // Those of every instance, in the manager's order, made before anything is declared: the
    // maps name the signals that need declarations.
    std::vector<TInstanceMaps> MakeInstanceMaps();

    TNetlistLanguage FLanguage;
    // Each instance's label, made once: the units of one component share its designator, and
    // a label stands for one instance only (compared without regard to case, as VHDL does).
    std::unordered_map<const IInstance*, QString> FInstanceNames;
    QHash<QString, int32_t> FDesignatorUses; // upper-cased label base -> instances named so far
    InterfacePtr<IDocument> FDocument;
    InterfacePtr<ISignalManager> FManager;
    TAttributeFilter FFilter;
    std::vector<TEntityPortMerged> FPorts;
    QString FText;

private:
    void IndexNets();
    struct TNetItemWire {
        InterfacePtr<INet> Net;
        InterfacePtr<INetItem> Item;
    };
    QHash<QString, std::vector<TNetItemWire>> FBidirectional; // by upper-cased pin key
    // (sheet symbol, part, upper-cased bus prefix, index) -> first net, for ElementNetName.
    QHash<QString, InterfacePtr<INet>> FElementNets;
    bool FElementNetsIndexed = false;
    // Records a signal named by a port map or an assignment; answers its name.
    QString NamedSignal(const InterfacePtr<ISignal>& Signal);
    QString Region(TNameSpace Space, const QString& Owner) const;
    QHash<QString, QString> FLegal; // space, owner and raw -> legal
    QHash<QString, QString> FTaken; // region and legal key -> space, owner and raw
    std::vector<InterfacePtr<ISignal>> FNamedSignals;
    QSet<QString> FNamedSignalIds, FUndeclaredIds;
    QHash<QString, std::vector<InterfacePtr<IInstance>>> FInstancesByType;
    bool FInstancesByTypeMade = false;
    QHash<QString, QString> FNetNames; // net identity -> bidirectional name
};

} // namespace atlasdesk
