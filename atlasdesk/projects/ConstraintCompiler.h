// The board-level constraint compiler: the constraint documents of a configuration may
// describe boards (a "Board" group, its "Connector" groups, "Connection" groups wiring
// connector pins to FPGA pins or to other connectors, and ports leaving through a
// connector) and a system that places boards as "PCBInstance" groups joined by
// "ConnectorMap" groups. The compiler follows every port through connectors and mated
// connectors to an FPGA pin, so that the port's group carries the pin the wiring leads to;
// documents that describe no board pass through. Bus ports of a board merge into runs of
// element indexes; every bus port comes out once more per element. Problems are compiler
// messages in the document of the group concerned; the compile never stops on one.
#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QStringList>

#include "atlasdesk/readers/Constraints.h"

namespace atlasdesk {

class TSourceDocument;
class TConstraint_Board;
class TConstraint_BoardInstance;
class TConstraint_Compiler;
class TConstraint_Connection;

// Raises the compiler's messages with the group's record text.
class TConstraint_ErrorReporter {
public:
    static void ReportPortWithoutPin(const TConstraintGroup& Group, const QString& ConfigurationName);
    static void ReportBoardNotFound(const TConstraintGroup& Group);
    static void ReportConnectorMapFailed(const TConstraintGroup& Group);
    static void ReportDuplicateInstance(const TConstraintGroup& Group);
    // A range wider than cMaxConstraintBusWidth elements: reported, never expanded.
    static void ReportRangeTooWide(const TConstraintGroup& Group, int64_t Width);
    // A range past what the compile may expand in all (cMaxConstraintExpansion).
    static void ReportExpansionTooLarge(const TConstraintGroup& Group, int64_t Width);
};

class TConstraint_BusMerger {
public:
    QString Name;
    TConstraintGroupList Members;
    int32_t Low = INT32_MAX;
    int32_t High = -1;
};

class TConstraint_Board {
public:
    explicit TConstraint_Board(TConstraint_Compiler* ACompiler)
        : Compiler(ACompiler) {}
    TConstraint_Compiler* Compiler;
    TSourceDocument* Document = nullptr;
    QString Name;
    std::vector<std::unique_ptr<TConstraint_BusMerger>> Mergers;
    // The mergers by upper-case name.
    QHash<QString, TConstraint_BusMerger*> MergerIndex;
    TConstraintGroupList Groups;
    int32_t InstanceCount = 0;

    // False (and nothing kept) for a document without a "Board" group.
    bool Load(TSourceDocument* ADocument);
    void AddGroup(const TConstraintGroup& Group);
    void EmitMergedBuses();
};

class TConstraint_Connector {
public:
    QString Name;
    TConstraint_BoardInstance* Instance = nullptr;
    TConstraint_Connector* Mate = nullptr;
    // The connections touching the connector, in creation order; not owned.
    std::vector<TConstraint_Connection*> Connections;
};

class TConstraint_PortBus;

class TConstraint_Connection {
public:
    enum TKind { eToPort, eToPin, eToConnector };
    explicit TConstraint_Connection(TKind AKind)
        : Kind(AKind) {}
    virtual ~TConstraint_Connection() = default;
    const TKind Kind;
    std::unique_ptr<TConstraintGroup> Group; // nil for connector links
    virtual TConstraintGroup* ResolvedGroup(const QString&) { return nullptr; }
};

class TConstraint_ConnectionToPort : public TConstraint_Connection {
public:
    TConstraint_ConnectionToPort()
        : TConstraint_Connection(eToPort) {}
    TConstraint_Connector* Connector = nullptr;
    int32_t Pin = -1;
    TConstraint_PortBus* PortBus = nullptr;
    std::unique_ptr<TConstraintGroup> Resolved;
    TConstraintGroup* ResolvedGroup(const QString& ConfigurationName) override;
    // Follows the mate's wiring to a pin connection; nil (and message 75) when none.
    TConstraintGroup* Resolve(const QString& ConfigurationName);
};

class TConstraint_ConnectionToPin : public TConstraint_Connection {
public:
    TConstraint_ConnectionToPin()
        : TConstraint_Connection(eToPin) {}
    TConstraint_Connector* Connector = nullptr;
    int32_t Pin = -1;
};

class TConstraint_ConnectionToConnector : public TConstraint_Connection {
public:
    TConstraint_ConnectionToConnector()
        : TConstraint_Connection(eToConnector) {}
    TConstraint_Connector* ConnectorA = nullptr;
    TConstraint_Connector* ConnectorB = nullptr;
    int32_t PinA = -1; // -1: the whole connector
    int32_t PinB = -1;
};

class TConstraint_PortBus {
public:
    QString Name;
    // Ascending element order; not owned.
    std::vector<TConstraint_ConnectionToPort*> Connections;
    std::unique_ptr<TConstraintGroup> Merged;
    TConstraintGroup* ResolveMerged(const QString& ConfigurationName);
};

class TConstraint_BoardInstance {
public:
    QString Name;
    TConstraint_Board* Board = nullptr;
    std::vector<std::unique_ptr<TConstraint_Connector>> Connectors;
    std::vector<std::unique_ptr<TConstraint_Connection>> Connections;
    std::vector<std::unique_ptr<TConstraint_PortBus>> PortBuses;
    TConstraintGroupList OtherGroups;

    TConstraint_Connector* AddConnector(const QString& ConnectorName);
    TConstraint_Connector* FindConnector(const QString& ConnectorName) const;
    bool ConnectPort(const TConstraintGroup& Group);
    bool ConnectConnectors(const TConstraintGroup& Group);
    bool ConnectPins(const TConstraintGroup& Group);

private:
    void AddPortConnection(const QString& Base, int32_t ElementIndex, TConstraint_PortBus* Bus,
                           const TConstraintGroup& Group, int32_t Pin, const QString& ConnectorName);
    void AddConnectorLink(const QString& NameA, int32_t PinA, const QString& NameB, int32_t PinB);
    // The first connector of each upper-case name.
    QHash<QString, TConstraint_Connector*> FConnectorIndex;
};

class TConstraint_Compiler {
public:
    // Output receives the result groups; the target lists are the configuration's.
    TConstraint_Compiler(const QString& AConfigurationName, TConstraintGroupList& AOutput);
    ~TConstraint_Compiler();

    QString ConfigurationName;
    TConstraintGroupList& Output;
    TConstraintGroupList Groups;
    std::vector<std::unique_ptr<TConstraint_Board>> BoardList;
    std::vector<std::unique_ptr<TConstraint_BoardInstance>> Instances;

    void AddDocument(TSourceDocument* Document);
    void Finish();
    // Takes Width elements of what the compile may still expand: false, and reported at the
    // group, once that is used up.
    bool TakeExpansion(const TConstraintGroup& Group, int64_t Width);

private:
    int64_t FExpansionLeft = cMaxConstraintExpansion;
    void CreateInstances();
    void MapConnectors();
    void BuildConnections();
    void EmitGroups();
    void ExpandToOutput();
    TConstraint_BoardInstance* FindInstance(const QString& Name) const;
    bool AcceptMap(TConstraint_Connector& Connector, const TConstraintGroup& Map);
};

// ---- identifier forms, exposed for the tests

// "J1-3" or "J1-[1..4]": the connector before the first "-"; a bracket form needs ".."
// (first bound 0 and second -1 when not numbers), a single pin gives equal bounds.
bool ParseConnectorPins(const QString& Text, QString& Connector, int32_t& First, int32_t& Second);
// "D[7..0]" (Range, bounds as written) or "D7" (an identifier beginning with a letter or
// "_" and ending in digits: Index); false for anything else.
struct TPortIdentifier {
    QString Base;
    bool Range = false;
    int32_t First = -1, Second = -1, Index = -1;
};
bool ParsePortIdentifier(const QString& Id, TPortIdentifier& Result);

} // namespace atlasdesk
