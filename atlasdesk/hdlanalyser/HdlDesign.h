// The design database of the HDL analyser: what the VHDL and Verilog readers record of the
// design units they analyse (ports, signals, instances and where each was declared), kept
// per library between calls, the messages of the runs, and the netlists that elaboration
// makes from the units. Units and netlists are shared pointers so that objects handed to
// callers stay valid after the database moves on (a reset, a new analysis of a file).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

namespace hdlanalyser {

// A place in a source file; File indexes the database's file table, -1 for none.
struct TPosition {
    int32_t File = -1;
    int32_t Line = 0;
    int32_t Column = 0;
    int32_t LineEnd = 0;
    int32_t ColumnEnd = 0;
    bool Valid() const { return File >= 0; }
};

enum TMessageKind : int32_t { eMessageError, eMessageWarning, eMessageNote };
QString MessageKindWord(TMessageKind Kind);

struct TMessage {
    TMessageKind Kind = eMessageError;
    QString Text;
    TPosition Where;
};

enum TDirection : int32_t { eDirectionIn = 0, eDirectionOut = 1, eDirectionInOut = 2 };

// A bit range as declared: Left is the first bit named (d[7:0] and d(7 downto 0) give 7, 0).
struct TRange {
    bool Present = false;
    int64_t Left = 0;
    int64_t Right = 0;
    // A range that names no bit (a descending-only range written ascending, [-1:0] of a
    // zero-width parameter in a cell library).
    bool Empty = false;
    // Any two 64-bit bounds (junk text can give them) without overflow; saturates.
    int64_t Width() const {
        if (Empty) return 0;
        if (!Present) return 1;
        const __int128 d = __int128(Left) - __int128(Right);
        const __int128 w = (d < 0 ? -d : d) + 1;
        return w > INT64_MAX ? INT64_MAX : int64_t(w);
    }
    // The index of the I-th bit from the left (I below Width()).
    int64_t At(int64_t I) const { return int64_t(Left >= Right ? __int128(Left) - I : __int128(Left) + I); }
    // The place of index Index counted from the left; -1 outside the range.
    int64_t Offset(int64_t Index) const {
        const __int128 o = Left >= Right ? __int128(Left) - Index : __int128(Index) - Left;
        return o < 0 || o >= Width() ? -1 : int64_t(o);
    }
};

struct TPortDecl {
    QString Name;
    int32_t Direction = eDirectionIn;
    TRange Range;
    TPosition Where;
};

struct TSignalDecl {
    QString Name;
    TRange Range;
    TPosition Where;
};

// One part of what a port is connected to: a signal (all of it, one bit or a slice), or
// bits that carry no net (a constant, an expression).
struct TActualPart {
    QString Name; // empty: no net
    bool Whole = true;
    int64_t Left = 0;
    int64_t Right = 0;
    int64_t Width = 1; // for a part without a net, when known
};

struct TConnection {
    QString Formal; // empty: by position
    // The formal's bit or slice when only part of it is associated (VHDL d(3) => x).
    bool FormalSliced = false;
    int64_t FormalLeft = 0;
    int64_t FormalRight = 0;
    std::vector<TActualPart> Actual; // concatenation order, leftmost first
    TPosition Where;
};

struct TInstanceDecl {
    QString Name;
    QString Target;        // module, entity or component name
    QString TargetLibrary; // VHDL entity instances: the library named ("work" as given)
    QString TargetArchitecture;
    bool IsComponent = false; // a VHDL component instance
    bool IsPrimitive = false; // a Verilog gate primitive
    std::vector<TConnection> Ports;
    TPosition Where;
};

enum TUnitKind : int32_t {
    eUnitModule,
    eUnitEntity,
    eUnitArchitecture,
    eUnitPackage,
    eUnitPackageBody,
    eUnitPackageInstance,
    eUnitContext,
    eUnitConfiguration
};
// "entity", "architecture", "package body" ...
QString UnitKindWord(TUnitKind Kind);

struct TDesignUnit {
    TUnitKind Kind = eUnitModule;
    QString Name;
    QString Owner; // the entity of an architecture or configuration; the package of a body
    TPosition Where;
    std::vector<TPortDecl> Ports;
    std::vector<TSignalDecl> Signals;
    std::vector<TInstanceDecl> Instances;
    // Components declared in an architecture, by lower-case name.
    std::map<QString, std::vector<TPortDecl>> Components;
    uint64_t Order = 0; // analysis order, later units higher
};
using TUnitPtr = std::shared_ptr<TDesignUnit>;

class TLibrary {
public:
    explicit TLibrary(QString AName)
        : Name(std::move(AName)) {}
    QString Name;
    // Adds or replaces the unit of the same kind and name (and owner for secondary units).
    void Add(TUnitPtr Unit);
    // Of one kind by name (letter case ignored); for architectures Owner names the entity.
    TUnitPtr Find(TUnitKind Kind, const QString& Name, const QString& Owner = QString()) const;
    // Any primary unit of that name (entity, package, module, context, configuration).
    TUnitPtr FindPrimary(const QString& Name) const;
    // The most recently analysed architecture of the entity.
    TUnitPtr LatestArchitecture(const QString& Entity) const;
    const std::vector<TUnitPtr>& Units() const { return FUnits; }

private:
    std::vector<TUnitPtr> FUnits;
    QHash<QString, std::vector<size_t>> FByName; // lower-case name -> indexes
};

// ---- elaborated netlists

struct TNetlist;

struct TNetBusNode {
    QString Name;
    TPosition Where;
};
struct TNetNode {
    QString Name; // d[3] for a bit of a bus
    TPosition Where;
    TNetBusNode* Bus = nullptr;
};
struct TPortBusNode {
    QString Name;
    TPosition Where;
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Direction = eDirectionIn;
};
struct TPortNode {
    QString Name;
    TPosition Where;
    TNetNode* Net = nullptr;
    TPortBusNode* Bus = nullptr;
    int32_t Direction = eDirectionIn;
};
struct TPortRefNode {
    TPortNode* Port = nullptr;
    TNetNode* Net = nullptr;
};
struct TInstanceNode {
    QString Name;
    TPosition Where;
    TNetlist* View = nullptr;
    std::vector<TPortRefNode> Refs;
    int32_t Flag = 1;
};

struct TNetlist {
    QString Name; // the unit name as the analyser gives it: "e(a)" or the module name
    TPosition Where;
    TUnitPtr Unit;
    int32_t Flag = 0; // 0: elaborated from source; 1: made up (primitive, black box, failed)
    std::vector<std::unique_ptr<TNetBusNode>> NetBuses;
    std::vector<std::unique_ptr<TNetNode>> Nets;
    std::vector<std::unique_ptr<TPortBusNode>> PortBuses;
    std::vector<std::unique_ptr<TPortNode>> Ports;
    std::vector<std::unique_ptr<TInstanceNode>> Instances;
};

// All netlists of one elaboration; what callers hold keeps the whole set alive.
struct TElaboration {
    std::vector<std::unique_ptr<TNetlist>> Netlists;
    // Netlists of the library's units by lower-case unit name (the text before "(").
    QHash<QString, TNetlist*> ByEntity;
};
using TElaborationPtr = std::shared_ptr<TElaboration>;

// The libraries, files and messages of one analyser instance.
class TDesignDatabase {
public:
    TLibrary& Library(const QString& Name); // made when missing
    TLibrary* FindLibrary(const QString& Name) const;
    void ClearAll();
    int32_t FileIndex(const QString& Path);
    QString FileName(int32_t Index) const;

    void AddMessage(TMessageKind Kind, const QString& Text, const TPosition& Where = {});
    const std::vector<TMessage>& Messages() const { return FMessages; }
    void ClearMessages() { FMessages.clear(); }
    // Messages from Start on, to be undone by a trial analysis.
    void TruncateMessages(size_t Count) { FMessages.resize(std::min(Count, FMessages.size())); }
    int32_t ErrorCountSince(size_t Start) const;

    uint64_t NextOrder() { return ++FOrder; }
    // Libraries a VHDL unit may name without their units being analysed here (their
    // precompiled units are taken as present).
    QStringList LibraryPaths;
    QStringList IncludePaths;
    // Verilog macros defined before every file (name -> body).
    std::map<QString, QString> PredefinedMacros;

    TElaborationPtr Elaborated; // the last elaboration, nil before one

private:
    std::map<QString, std::unique_ptr<TLibrary>> FLibraries; // lower-case name
    QStringList FFiles;
    QHash<QString, int32_t> FFileIndex;
    std::vector<TMessage> FMessages;
    uint64_t FOrder = 0;
};

// The most messages one analysis records; past it one note says the rest were dropped, so
// junk input cannot fill memory with messages.
inline constexpr int32_t cMaxMessagesPerFile = 200;
// How deep expressions, statements and includes may nest before the reader stops with an
// error instead of using up the stack.
inline constexpr int32_t cMaxNesting = 256;

} // namespace hdlanalyser
