/*
 * Presents the analyser's design database to callers as interface objects for libraries, units,
 * netlists, ports, nets, instances and messages. Analysis calls from the compiler and the browser
 * go through one shared helper, which fills the database; library lookups then pair the stored
 * units with the netlists of the elaboration present at that moment. The wrappers are made on
 * demand and hold shared pointers to the state and the elaboration beside raw node pointers, so a
 * node stays alive while a wrapper refers to it. A compiler and a library set work together only
 * when they are made from the same state, while each browser has a state of its own. Units can be
 * listed before elaboration, but they have no netlist then.
 */
#include "atlasdesk/hdlanalyser/HdlAnalyser.h"

#include <functional>

#include <QFileInfo>

#include "atlasdesk/hdlanalyser/HdlElaborate.h"
#include "atlasdesk/hdlanalyser/HdlVerilogReader.h"
#include "atlasdesk/hdlanalyser/HdlVhdlReader.h"

namespace hdlanalyser {

namespace {

// Holds its own copy of the file name and the position, so it does not depend on the database
// after it is made.
class TLineFile : public TInterfacedObject<IHdlLineFileImpl> {
public:
    TLineFile(QString AFile, const TPosition& AWhere)
        : FFile(std::move(AFile))
        , FWhere(AWhere) {}
    QString FileName() override { return FFile; }
    int32_t ColumnStart() override { return FWhere.Column; }
    int32_t ColumnEnd() override { return FWhere.ColumnEnd; }
    int32_t LineStart() override { return FWhere.Line; }
    int32_t LineEnd() override { return FWhere.LineEnd; }

private:
    QString FFile;
    TPosition FWhere;
};

// Source positions are handed out only for objects declared in a file.
InterfacePtr<IHdlLineFile> LineFileOf(const TDesignDatabase& Db, const TPosition& Where) {
    // Every LineFile method below passes this null on, so callers must expect an object without a
    // source position.
    if (!Where.Valid()) return nullptr;
    QString file = Db.FileName(Where.File);
    // Changes only the local copy: the name C:\\src\\top.vhd is reported with forward slashes,
    // while the database keeps its own spelling for later lookups.
    file.replace(u'\\', u'/');
    return InterfacePtr<IHdlLineFile>(new TLineFile(file, Where));
}

// Walks over a fixed number of items and builds each wrapper only when it is asked for. The count
// is taken at construction, so the function must be able to serve every index below it. Null marks
// the end, so that function must not return null for a valid index.
class TIterator : public TInterfacedObject<IHdlIteratorImpl> {
public:
    using TItemAt = std::function<InterfacePtr<IInterface>(size_t)>;
    TIterator(size_t ACount, TItemAt AAt)
        : FCount(ACount)
        , FAt(std::move(AAt)) {}
    InterfacePtr<IInterface> First() override {
        // Rewinds, so a list can be walked again. Next works without First too, since the position
        // starts at 0. With two items the calls give item 0, item 1 and then null; the position no
        // longer moves after that, so further calls stay null.
        FNext = 0;
        return Next();
    }
    InterfacePtr<IInterface> Next() override { return FNext < FCount ? FAt(FNext++) : nullptr; }

private:
    size_t FCount;
    TItemAt FAt;
    size_t FNext = 0;
};

// What every netlist wrapper holds: the analyser (for file names) and the elaboration.
struct TContext {
    TAnalyserStatePtr State;
    // Owns the netlist nodes that the wrappers point to. While a wrapper holds this reference its
    // raw pointer stays valid, even when the database has moved on to another elaboration.
    TElaborationPtr Elaboration;
};

// Declared ahead because the types refer to each other: an instance hands out the netlist it
// instantiates, and a netlist hands out its instances.
InterfacePtr<IHdlNetlist> NetlistObject(const TContext& C, TNetlist* N);

class TNetBus : public TInterfacedObject<IHdlNetBusImpl> {
public:
    TNetBus(TContext AC, TNetBusNode* AN)
        : FC(std::move(AC))
        , FN(AN) {}
    QString Name() override { return FN->Name; }
    InterfacePtr<IHdlLineFile> LineFile() override { return LineFileOf(FC.State->Db, FN->Where); }

private:
    TContext FC;
    // Not owned. It is valid only because FC holds the elaboration, so the two must be copied
    // together; the same goes for the other wrappers with a node pointer.
    TNetBusNode* FN;
};

class TNet : public TInterfacedObject<IHdlNetImpl> {
public:
    TNet(TContext AC, TNetNode* AN)
        : FC(std::move(AC))
        , FN(AN) {}
    QString Name() override { return FN->Name; }
    InterfacePtr<IHdlLineFile> LineFile() override { return LineFileOf(FC.State->Db, FN->Where); }
    InterfacePtr<IHdlNetBus> Bus() override {
        // Null for a net that is not part of a bus.
        return FN->Bus ? InterfacePtr<IHdlNetBus>(new TNetBus(FC, FN->Bus)) : nullptr;
    }

private:
    TContext FC;
    TNetNode* FN;
};

// Passes null through, so a port or a port reference without a net answers null. Each call makes a
// new wrapper, so two results for one net are different objects and comparing their pointers does
// not tell whether the net is the same.
InterfacePtr<IHdlNet> NetObject(const TContext& C, TNetNode* N) {
    return N ? InterfacePtr<IHdlNet>(new TNet(C, N)) : nullptr;
}

class TPortBus : public TInterfacedObject<IHdlPortBusImpl> {
public:
    TPortBus(TContext AC, TPortBusNode* AN)
        : FC(std::move(AC))
        , FN(AN) {}
    QString Name() override { return FN->Name; }
    InterfacePtr<IHdlLineFile> LineFile() override { return LineFileOf(FC.State->Db, FN->Where); }
    int32_t LeftIndex() override { return FN->Left; }
    int32_t RightIndex() override { return FN->Right; }
    int32_t Direction() override { return FN->Direction; }

private:
    TContext FC;
    TPortBusNode* FN;
};

class TPort : public TInterfacedObject<IHdlPortImpl> {
public:
    TPort(TContext AC, TPortNode* AN)
        : FC(std::move(AC))
        , FN(AN) {}
    QString Name() override { return FN->Name; }
    InterfacePtr<IHdlLineFile> LineFile() override { return LineFileOf(FC.State->Db, FN->Where); }
    InterfacePtr<IHdlNet> Net() override { return NetObject(FC, FN->Net); }
    InterfacePtr<IHdlPortBus> Bus() override {
        // Null for a port that is not part of a bus.
        return FN->Bus ? InterfacePtr<IHdlPortBus>(new TPortBus(FC, FN->Bus)) : nullptr;
    }
    int32_t Direction() override { return FN->Direction; }

private:
    TContext FC;
    TPortNode* FN;
};

// Holds its node by value, unlike the other wrappers, because it is only the pairing of a port
// with a net. The port must not be null, since it is wrapped without a check, while the net may be
// missing.
class TPortRef : public TInterfacedObject<IHdlPortRefImpl> {
public:
    TPortRef(TContext AC, TPortRefNode AN)
        : FC(std::move(AC))
        , FN(AN) {}
    InterfacePtr<IHdlPort> Port() override { return InterfacePtr<IHdlPort>(new TPort(FC, FN.Port)); }
    InterfacePtr<IHdlNet> Net() override { return NetObject(FC, FN.Net); }

private:
    TContext FC;
    TPortRefNode FN;
};

class TInstance : public TInterfacedObject<IHdlInstanceImpl> {
public:
    TInstance(TContext AC, TInstanceNode* AN)
        : FC(std::move(AC))
        , FN(AN) {}
    QString Name() override { return FN->Name; }
    InterfacePtr<IHdlLineFile> LineFile() override { return LineFileOf(FC.State->Db, FN->Where); }
    // Null when the instance has no netlist behind it.
    InterfacePtr<IHdlNetlist> View() override { return NetlistObject(FC, FN->View); }
    InterfacePtr<IHdlIterator> PortRefs() override {
        // The function captures copies of the context and the node pointer instead of this object,
        // so the iterator can outlive the instance wrapper it came from. The copied context keeps
        // the nodes alive meanwhile.
        TContext c = FC;
        TInstanceNode* n = FN;
        return InterfacePtr<IHdlIterator>(new TIterator(n->Refs.size(), [c, n](size_t i) {
            return InterfacePtr<IInterface>(new TPortRef(c, n->Refs[i]));
        }));
    }
    int32_t Flag() override { return FN->Flag; }

private:
    TContext FC;
    TInstanceNode* FN;
};

// Joins a design unit with the netlist elaborated from it. FNetlist may be null, when there is no
// elaboration or it has no entry for the unit; name and position are still available then, but
// Netlist returns null.
class TUnit : public TInterfacedObject<IHdlUnitImpl> {
public:
    TUnit(TAnalyserStatePtr AState, TUnitPtr AUnit, TElaborationPtr AElaboration, TNetlist* ANetlist)
        : FState(std::move(AState))
        , FUnit(std::move(AUnit))
        , FElaboration(std::move(AElaboration))
        , FNetlist(ANetlist) {}
    // The netlist's name wins when there is one, as it can differ from the name in the source. The
    // position always comes from the declared unit.
    QString Name() override { return FNetlist ? FNetlist->Name : FUnit->Name; }
    InterfacePtr<IHdlLineFile> LineFile() override { return LineFileOf(FState->Db, FUnit->Where); }
    InterfacePtr<IHdlNetlist> Netlist() override {
        return FNetlist ? NetlistObject({FState, FElaboration}, FNetlist) : nullptr;
    }

private:
    TAnalyserStatePtr FState;
    TUnitPtr FUnit;
    TElaborationPtr FElaboration;
    TNetlist* FNetlist;
};

class TNetlistObject : public TInterfacedObject<IHdlNetlistImpl> {
public:
    TNetlistObject(TContext AC, TNetlist* AN)
        : FC(std::move(AC))
        , FN(AN) {}
    QString Name() override { return FN->Name; }
    InterfacePtr<IHdlLineFile> LineFile() override { return LineFileOf(FC.State->Db, FN->Where); }
    InterfacePtr<IHdlUnit> Unit() override {
        // Hands its own netlist along, so going from a netlist to its unit and back leads to the
        // same node and not to a fresh lookup by name.
        return InterfacePtr<IHdlUnit>(new TUnit(FC.State, FN->Unit, FC.Elaboration, FN));
    }
    InterfacePtr<IHdlIterator> Ports() override {
        // Copies for the iterator, as in TInstance::PortRefs; Nets and Instances below do the
        // same.
        TContext c = FC;
        TNetlist* n = FN;
        return InterfacePtr<IHdlIterator>(new TIterator(n->Ports.size(), [c, n](size_t i) {
            return InterfacePtr<IInterface>(new TPort(c, n->Ports[i].get()));
        }));
    }
    InterfacePtr<IHdlIterator> Nets() override {
        TContext c = FC;
        TNetlist* n = FN;
        return InterfacePtr<IHdlIterator>(new TIterator(n->Nets.size(), [c, n](size_t i) {
            return InterfacePtr<IInterface>(new TNet(c, n->Nets[i].get()));
        }));
    }
    InterfacePtr<IHdlIterator> Instances() override {
        TContext c = FC;
        TNetlist* n = FN;
        return InterfacePtr<IHdlIterator>(new TIterator(n->Instances.size(), [c, n](size_t i) {
            return InterfacePtr<IInterface>(new TInstance(c, n->Instances[i].get()));
        }));
    }
    int32_t Flag() override { return FN->Flag; }

private:
    TContext FC;
    TNetlist* FN;
};

// Turns a missing netlist into a null interface, so View and Unit results can be passed on without
// a check before the call.
InterfacePtr<IHdlNetlist> NetlistObject(const TContext& C, TNetlist* N) {
    return N ? InterfacePtr<IHdlNetlist>(new TNetlistObject(C, N)) : nullptr;
}

// Anything but an architecture or a package body counts as primary, so packages, contexts and
// configurations are listed beside entities.
bool IsPrimaryUnit(const TDesignUnit& U) {
    return U.Kind != eUnitArchitecture && U.Kind != eUnitPackageBody;
}

// Keeps the library's name and not a pointer to it, and looks it up on every call. The object
// therefore stays usable after the database is cleared, and it sees units analysed after it was
// made.
class TLibraryObject : public TInterfacedObject<IHdlLibraryImpl> {
public:
    TLibraryObject(TAnalyserStatePtr AState, QString AName)
        : FState(std::move(AState))
        , FName(std::move(AName)) {}
    QString Name() override { return FName; }

    InterfacePtr<IHdlIterator> GetUnits() override {
        // A snapshot of the units. The iterator keeps this list with its counted pointers, so an
        // analysis during the walk neither shifts the indexes nor frees a unit. An unknown library
        // gives an empty iterator, not null.
        std::vector<TUnitPtr> units;
        if (TLibrary* lib = FState->Db.FindLibrary(FName))
            for (const TUnitPtr& u : lib->Units())
                if (IsPrimaryUnit(*u)) units.push_back(u);
        TAnalyserStatePtr state = FState;
        // Taken once for the whole iterator, so all its units come from one elaboration even if
        // another replaces it during the walk.
        TElaborationPtr elaboration = FState->Db.Elaborated;
        return InterfacePtr<IHdlIterator>(new TIterator(units.size(), [state, elaboration, units](size_t i) {
            // The table is keyed by lower-case names, so Top and TOP find the same entry. A unit
            // without an entry, or one listed before any elaboration, gets a null netlist.
            TNetlist* n = elaboration ? elaboration->ByEntity.value(units[i]->Name.toLower()) : nullptr;
            return InterfacePtr<IInterface>(new TUnit(state, units[i], elaboration, n));
        }));
    }

    // (entity, "") the entity's unit; (entity, instance) the unit that the entity's
    // instance of that name instantiates; (entity, architecture) that architecture's unit
    // when it is the elaborated one.
    InterfacePtr<IHdlUnit> FindUnit(const QString& EntityName, const QString& SecondName) override {
        TLibrary* lib = FState->Db.FindLibrary(FName);
        const TElaborationPtr elaboration = FState->Db.Elaborated;
        if (!lib) return nullptr;
        // Keeps only the part before the first parenthesis, so that a name such as \"adder (rtl)\"
        // is looked up as \"adder\".
        const QString entity = EntityName.section(u'(', 0, 0).trimmed();
        TUnitPtr unit = lib->FindPrimary(entity);
        if (!unit) return nullptr;
        TNetlist* n = elaboration ? elaboration->ByEntity.value(entity.toLower()) : nullptr;
        if (SecondName.isEmpty()) return InterfacePtr<IHdlUnit>(new TUnit(FState, unit, elaboration, n));
        // Instances are searched before architectures, so an instance wins when both have the
        // name. Without a netlist for the entity this step is skipped and only the architecture
        // can match.
        if (n)
            for (const auto& inst : n->Instances)
                if (inst->Name.compare(SecondName, Qt::CaseInsensitive) == 0) {
                    TNetlist* view = inst->View;
                    return InterfacePtr<IHdlUnit>(new TUnit(FState, view->Unit, elaboration, view));
                }
        const TUnitPtr arch = lib->LatestArchitecture(entity);
        // Only the latest architecture is compared, and without regard to case. It serves to check
        // the name: the object returned wraps the entity's unit and netlist. Any other second name
        // ends in null.
        if (arch && arch->Name.compare(SecondName, Qt::CaseInsensitive) == 0)
            return InterfacePtr<IHdlUnit>(new TUnit(FState, unit, elaboration, n));
        return nullptr;
    }

private:
    TAnalyserStatePtr FState;
    QString FName;
};

class TLibrarySet : public TInterfacedObject<IHdlLibrarySetImpl> {
public:
    explicit TLibrarySet(TAnalyserStatePtr AState)
        : FState(std::move(AState)) {}
    InterfacePtr<IHdlLibrary> GetLibrary(const QString& LibraryName) override {
        // The work library is accepted in any letter case even before something has been analysed
        // into it; its object then lists no units. Any other unknown name gives null.
        if (!FState->Db.FindLibrary(LibraryName) &&
            LibraryName.compare(QLatin1String("work"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return InterfacePtr<IHdlLibrary>(new TLibraryObject(FState, LibraryName));
    }
    // Affects everyone who shares this state. Messages and paths are not handled here;
    // TAnalysis::Reset clears those with calls of their own.
    void ClearAll() override { FState->Db.ClearAll(); }

private:
    TAnalyserStatePtr FState;
};

// Holds a copy of the message, so its text and kind survive a later ClearMessages. The state is
// needed only to turn the position into a file name.
class TMessageObject : public TInterfacedObject<IHdlMessageImpl> {
public:
    TMessageObject(TAnalyserStatePtr AState, TMessage AMessage)
        : FState(std::move(AState))
        , FMessage(std::move(AMessage)) {}
    InterfacePtr<IHdlLineFile> LineFile() override { return LineFileOf(FState->Db, FMessage.Where); }
    QString Text() override { return FMessage.Text; }
    QString Kind() override { return MessageKindWord(FMessage.Kind); }

private:
    TAnalyserStatePtr FState;
    TMessage FMessage;
};

// What the compiler and the browser share.
class TAnalysis {
public:
    explicit TAnalysis(TAnalyserStatePtr AState)
        : FState(std::move(AState)) {}

    // Mode is passed on as a flag that is true for any value but 0. Verilog below uses the
    // opposite sense, where 0 gives true, so the two must not be merged without keeping that
    // difference.
    bool Vhdl(const QString& FileName, const QString& Library, int32_t Mode) {
        return AnalyzeVhdlFile(FState->Db, NormaliseFileName(FileName), LibraryOr(Library), Mode != 0);
    }
    bool Verilog(const QString& FileName, const QString& Library, int32_t Mode) {
        return AnalyzeVerilogFile(FState->Db, NormaliseFileName(FileName), LibraryOr(Library), Mode == 0);
    }
    // An analysis whose messages are dropped; what it analysed stays.
    bool TryVhdl(const QString& FileName, const QString& Library, int32_t Mode) {
        // Remembers how many messages there were, so that only new ones are dropped: with 3 before
        // and 5 after the analysis, the list is cut back to the first 3.
        const size_t before = FState->Db.Messages().size();
        const bool ok = Vhdl(FileName, Library, Mode);
        FState->Db.TruncateMessages(before);
        return ok;
    }
    // Empties the contents but keeps the state object, so compilers, library sets and wrappers
    // that share it continue to work on the emptied database.
    void Reset() {
        FState->Db.ClearAll();
        FState->Db.ClearMessages();
        FState->Db.IncludePaths.clear();
        FState->Db.LibraryPaths.clear();
    }
    int32_t SetLibraryPath(const QString& Folder) {
        // Replaces the whole list with this one folder, whereas AddIncludePath appends to its
        // list.
        FState->Db.LibraryPaths = QStringList{NormaliseFileName(Folder)};
        return 0;
    }
    // An empty name means work. Analysis, elaboration and the browser's lookup all go through
    // here, so units analysed without a library name are found again without one.
    static QString LibraryOr(const QString& Library) {
        return Library.isEmpty() ? QStringLiteral("work") : Library;
    }

    TAnalyserStatePtr FState;
};

class TCompiler : public TInterfacedObject<IHdlCompilerImpl> {
public:
    explicit TCompiler(TAnalyserStatePtr AState)
        : FA(std::move(AState)) {}
    int32_t AnalyzeVhdl(const QString& FileName, const QString& LibraryName, int32_t Mode) override {
        // The bool becomes 1 for success and 0 for failure. The path methods below return 0 in
        // every case, so their result must not be read in the same way.
        return FA.Vhdl(FileName, LibraryName, Mode);
    }
    int32_t AnalyzeVerilog(const QString& FileName, const QString& LibraryName, int32_t Mode) override {
        return FA.Verilog(FileName, LibraryName, Mode);
    }
    int32_t Elaborate(const QString& LibraryName) override {
        return ElaborateLibrary(FA.FState->Db, TAnalysis::LibraryOr(LibraryName));
    }
    InterfacePtr<IHdlMessage> GetMessage(int32_t Index) override {
        const auto& messages = FA.FState->Db.Messages();
        // Valid indexes run from 0 to the count minus 1; anything else gives null. The sign is
        // tested before the cast to an unsigned type.
        if (Index < 0 || size_t(Index) >= messages.size()) return nullptr;
        return InterfacePtr<IHdlMessage>(new TMessageObject(FA.FState, messages[size_t(Index)]));
    }
    int32_t GetMessageCount() override { return int32_t(FA.FState->Db.Messages().size()); }
    void ClearMessages() override { FA.FState->Db.ClearMessages(); }
    int32_t SetLibraryPath(const QString& Folder) override { return FA.SetLibraryPath(Folder); }
    int32_t AddIncludePath(const QString& Folder) override {
        // Appended without a check for duplicates, which RemoveIncludePath counts on to undo one
        // add at a time.
        FA.FState->Db.IncludePaths.push_back(NormaliseFileName(Folder));
        return 0;
    }
    int32_t RemoveIncludePath(const QString& Folder) override {
        // the latest of equal entries goes, so nested adds and removes pair up
        const int32_t at = int32_t(FA.FState->Db.IncludePaths.lastIndexOf(NormaliseFileName(Folder)));
        // With A, B, A in the list, removing A takes out index 2 and leaves A, B. A folder that is
        // not listed gives -1, and the list stays as it is.
        if (at >= 0) FA.FState->Db.IncludePaths.removeAt(at);
        return 0;
    }
    void Reset() override { FA.Reset(); }
    int32_t TryAnalyzeVhdl(const QString& FileName, const QString& LibraryName, int32_t Mode) override {
        return FA.TryVhdl(FileName, LibraryName, Mode);
    }

private:
    TAnalysis FA;
};

// Carries nothing but the name, so it stays valid after the browser is reset or gone.
class TBrowsedEntity : public TInterfacedObject<IHdlBrowsedEntityImpl> {
public:
    explicit TBrowsedEntity(QString AName)
        : FName(std::move(AName)) {}
    QString GetName() override { return FName; }

private:
    QString FName;
};

// A primary unit of a package, context or configuration: no entity interface.
class TBrowsedPrimary : public TInterfacedObject<IHdlBrowsedModuleImpl> {
public:
    explicit TBrowsedPrimary(QString AName)
        : FName(std::move(AName)) {}
    QString GetName() override { return FName; }

private:
    QString FName;
};

// Tells entities from other primary units by the type of the object that GetPrimary returns: an
// entity comes back with the entity interface, anything else with the module one.
class TBrowsedUnit : public TInterfacedObject<IHdlBrowsedUnitImpl> {
public:
    explicit TBrowsedUnit(TUnitPtr AUnit)
        : FUnit(std::move(AUnit)) {}
    InterfacePtr<IInterface> GetPrimary() override {
        if (FUnit->Kind == eUnitEntity) return InterfacePtr<IInterface>(new TBrowsedEntity(FUnit->Name));
        return InterfacePtr<IInterface>(new TBrowsedPrimary(FUnit->Name));
    }

private:
    TUnitPtr FUnit;
};

// Owns its list of counted pointers, so a later Reset of the browser does not change the count or
// the items. An index out of range gives null.
class TUnitList : public TInterfacedObject<IHdlUnitListImpl> {
public:
    explicit TUnitList(std::vector<TUnitPtr> AUnits)
        : FUnits(std::move(AUnits)) {}
    int32_t GetCount() override { return int32_t(FUnits.size()); }
    InterfacePtr<IHdlBrowsedUnit> GetItem(int32_t Index) override {
        if (Index < 0 || size_t(Index) >= FUnits.size()) return nullptr;
        return InterfacePtr<IHdlBrowsedUnit>(new TBrowsedUnit(FUnits[size_t(Index)]));
    }

private:
    std::vector<TUnitPtr> FUnits;
};

// Like TUnitList, but each item is the named module itself, with no step through GetPrimary and no
// look at the kind of unit.
class TModuleList : public TInterfacedObject<IHdlModuleListImpl> {
public:
    explicit TModuleList(std::vector<TUnitPtr> AUnits)
        : FUnits(std::move(AUnits)) {}
    int32_t GetCount() override { return int32_t(FUnits.size()); }
    InterfacePtr<IHdlBrowsedModule> GetItem(int32_t Index) override {
        if (Index < 0 || size_t(Index) >= FUnits.size()) return nullptr;
        return InterfacePtr<IHdlBrowsedModule>(new TBrowsedPrimary(FUnits[size_t(Index)]->Name));
    }

private:
    std::vector<TUnitPtr> FUnits;
};

class TBrowser : public TInterfacedObject<IHdlBrowserImpl> {
public:
    // Starts from a new, empty state, so what is analysed here does not show up in the shared
    // database, and a Reset does not clear that one.
    TBrowser()
        : FA(std::make_shared<TAnalyserState>()) {}
    int32_t AnalyzeVhdl(const QString& FileName, const QString& LibraryName, int32_t Mode) override {
        return FA.Vhdl(FileName, LibraryName, Mode);
    }
    int32_t SetLibraryPath(const QString& Folder) override { return FA.SetLibraryPath(Folder); }
    void Reset() override { FA.Reset(); }
    InterfacePtr<IHdlUnitList> AnalyzeVhdlUnits(const QString& FileName, const QString& LibraryName,
                                                int32_t Mode) override {
        // The result of the analysis is not passed on. The list holds whatever primary units of
        // this file the library has afterwards, so an empty list does not tell a failure from a
        // file without such units.
        FA.Vhdl(FileName, LibraryName, Mode);
        return InterfacePtr<IHdlUnitList>(new TUnitList(UnitsOfFile(FileName, LibraryName)));
    }
    InterfacePtr<IHdlModuleList> AnalyzeVerilogModules(const QString& FileName, const QString& LibraryName,
                                                       int32_t Mode) override {
        FA.Verilog(FileName, LibraryName, Mode);
        return InterfacePtr<IHdlModuleList>(new TModuleList(UnitsOfFile(FileName, LibraryName)));
    }
    int32_t TryAnalyzeVhdl(const QString& FileName, const QString& LibraryName, int32_t Mode) override {
        return FA.TryVhdl(FileName, LibraryName, Mode);
    }

private:
    // The primary units declared in the file, in the order of their declarations.
    std::vector<TUnitPtr> UnitsOfFile(const QString& FileName, const QString& LibraryName) {
        std::vector<TUnitPtr> units;
        TDesignDatabase& db = FA.FState->Db;
        // Uses the same normalised name as the analysis, since units are matched by file index and
        // a different spelling could yield another index.
        const int32_t file = db.FileIndex(NormaliseFileName(FileName));
        if (TLibrary* lib = db.FindLibrary(TAnalysis::LibraryOr(LibraryName)))
            for (const TUnitPtr& u : lib->Units())
                if (IsPrimaryUnit(*u) && u->Where.File == file) units.push_back(u);
        std::sort(units.begin(), units.end(), [](const TUnitPtr& a, const TUnitPtr& b) {
            return a->Where.Line != b->Where.Line ? a->Where.Line < b->Where.Line
                                                  : a->Where.Column < b->Where.Column;
        });
        return units;
    }

    TAnalysis FA;
};

} // namespace

// Returns the name unchanged. Analysis, the path lists and the browser's lookup all pass their
// names through here, so a change to the rule reaches stored and searched names alike.
QString NormaliseFileName(const QString& FileName) {
    return FileName;
}

// The state is created on the first call and lives until the program ends. Every caller gets the
// same one, so a ClearAll or Reset through any user of it is seen by all of them.
TAnalyserStatePtr SharedAnalyserState() {
    static TAnalyserStatePtr state = std::make_shared<TAnalyserState>();
    return state;
}

// Give it the same state as the compiler whose results it should show; with another state it would
// look into a separate database.
InterfacePtr<IHdlLibrarySet> NewLibrarySet(TAnalyserStatePtr State) {
    return InterfacePtr<IHdlLibrarySet>(new TLibrarySet(std::move(State)));
}

InterfacePtr<IHdlCompiler> NewCompiler(TAnalyserStatePtr State) {
    return InterfacePtr<IHdlCompiler>(new TCompiler(std::move(State)));
}

// Takes no state, unlike the two functions above, because the browser makes a private one.
InterfacePtr<IHdlBrowser> NewBrowser() {
    return InterfacePtr<IHdlBrowser>(new TBrowser());
}

} // namespace hdlanalyser
