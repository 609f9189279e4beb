/*
 * Turns the units of one library into netlists and hands the result to the design database. A
 * first pass makes the ports and nets of modules and entities, a second resolves their instances
 * and ties port bits to nets, and a last walk looks for netlists that contain themselves. The
 * second pass needs the first to be complete, because an instance may name a unit that comes later
 * in the library. Netlists own their nodes, while the indexes hold plain pointers to them, so an
 * indexed node must stay in place. Bits are kept left first throughout, and position in that order
 * is what links ports to nets.
 */
#include "atlasdesk/hdlanalyser/HdlElaborate.h"

namespace hdlanalyser {

namespace {

QString BitName(const QString& Name, int64_t Index) {
    return Name + u'[' + QString::number(Index) + u']';
}

// Bits wider than this are not expanded into nets (a 2^31-bit vector is a typing slip, not
// a bus to draw).
constexpr int64_t cMaxBusWidth = 65536;

// Serves a single Run: the indexes and caches fill up as the passes go and are not cleared in
// between.
class TElaborator {
public:
    TElaborator(TDesignDatabase& Db, TLibrary& Library)
        : FDb(Db)
        , FLibrary(Library)
        , FResult(std::make_shared<TElaboration>()) {}

    bool Run() {
        // The database may already hold messages from reading the sources; only errors added after
        // this point decide the return value.
        const size_t firstMessage = FDb.Messages().size();
        // the netlists first, so that instances can refer to any of them
        for (const TUnitPtr& unit : FLibrary.Units()) {
            if (unit->Kind == eUnitModule) {
                Add(unit, unit, unit->Name);
            } else if (unit->Kind == eUnitEntity) {
                // Without an architecture the entity still gets a netlist with its ports, named by
                // the entity alone. With one, the name is built like cpu(rtl).
                TUnitPtr arch = FLibrary.LatestArchitecture(unit->Name);
                if (arch && ArchitectureCount(unit->Name) > 1)
                    FDb.AddMessage(
                        eMessageNote,
                        QStringLiteral("entity '%1' is elaborated with its latest architecture '%2'")
                            .arg(unit->Name, arch->Name),
                        arch->Where);
                Add(unit, arch, arch ? unit->Name + u'(' + arch->Name + u')' : unit->Name);
            }
        }
        // Instances may append made-up netlists to FResult->Netlists, so the loop runs over
        // FBodies, which no longer grows here.
        for (auto& [netlist, body] : FBodies)
            Instances(*netlist, *body);
        // Must follow the connecting of instances, both because it walks them and because it sets
        // Flag on netlists, which Connect reads as the mark of a made-up view.
        FindCycles();
        // an instance of a netlist that is not read as elaborated makes nothing of it
        for (const auto& n : FResult->Netlists)
            for (const auto& inst : n->Instances)
                if (inst->View->Flag != 0 && inst->View->Where.Valid()) inst->Flag = 0;
        // Stored even when errors were found, so a partial result can be read along with its
        // messages.
        FDb.Elaborated = FResult;
        return FDb.ErrorCountSince(firstMessage) == 0;
    }

private:
    int32_t ArchitectureCount(const QString& Entity) const {
        int32_t n = 0;
        for (const TUnitPtr& u : FLibrary.Units())
            if (u->Kind == eUnitArchitecture && u->Owner.compare(Entity, Qt::CaseInsensitive) == 0) ++n;
        return n;
    }

    // Finds the nets of a declared name. The range is kept beside the bits because a select such
    // as d[5] has to be turned into a position in the vector.
    struct TNetIndex {
        QHash<QString, std::vector<TNetNode*>> Bits; // lower-case name -> bits, left first
        QHash<QString, TRange> Ranges;
    };

    // Interface supplies ports and position, Body the signals and instances. For a module both are
    // the same unit; Body is null for an entity without an architecture.
    void Add(const TUnitPtr& Interface, const TUnitPtr& Body, const QString& Name) {
        auto n = std::make_unique<TNetlist>();
        n->Name = Name;
        n->Where = Interface->Where;
        n->Unit = Interface;
        TNetIndex& index = FIndexes[n.get()];
        // Ports go in before signals, so a signal that repeats a port's name finds the port's nets
        // in AddNets and adds none of its own.
        for (const TPortDecl& p : Interface->Ports)
            AddPort(*n, index, p);
        if (Body)
            for (const TSignalDecl& s : Body->Signals)
                AddNets(*n, index, s.Name, s.Range, s.Where);
        FResult->ByEntity.insert(Interface->Name.toLower(), n.get());
        if (Body) FBodies.push_back({n.get(), Body.get()});
        // Moving the unique pointer leaves the netlist at its address, so the plain pointers
        // stored just above stay good. It comes last because n is empty afterwards.
        FResult->Netlists.push_back(std::move(n));
    }

    // Returns the bits of Name, creating them on first use. The first declaration wins: for a name
    // already indexed, without regard to case, the existing nets come back and the new range is
    // not looked at.
    std::vector<TNetNode*> AddNets(TNetlist& N, TNetIndex& Index, const QString& Name, const TRange& Range,
                                   const TPosition& Where) {
        const QString key = Name.toLower();
        if (Index.Bits.contains(key)) return Index.Bits.value(key);
        std::vector<TNetNode*> bits;
        if (!Range.Present) {
            auto net = std::make_unique<TNetNode>();
            net->Name = Name;
            net->Where = Where;
            bits.push_back(net.get());
            N.Nets.push_back(std::move(net));
        } else {
            auto bus = std::make_unique<TNetBusNode>();
            bus->Name = Name;
            bus->Where = Where;
            // The clamp limits the nets made, not the range stored below, so an index past the
            // limit yields a position beyond the bits and has to be checked by whoever looks it
            // up.
            const int64_t width = std::min(Range.Width(), cMaxBusWidth);
            for (int64_t i = 0; i < width; ++i) {
                auto net = std::make_unique<TNetNode>();
                // For d[7:0] bits[0] is d[7] and bits[7] is d[0]; for d[0:7] it is the other way
                // round.
                net->Name = BitName(Name, Range.At(i));
                net->Where = Where;
                net->Bus = bus.get();
                bits.push_back(net.get());
                N.Nets.push_back(std::move(net));
            }
            N.NetBuses.push_back(std::move(bus));
        }
        Index.Bits.insert(key, bits);
        Index.Ranges.insert(key, Range);
        return bits;
    }

    // Makes one port node per net, both in the same order, so that port bit i always sits on net
    // i.
    void AddPort(TNetlist& N, TNetIndex& Index, const TPortDecl& P) {
        const std::vector<TNetNode*> nets = AddNets(N, Index, P.Name, P.Range, P.Where);
        if (!P.Range.Present) {
            auto port = std::make_unique<TPortNode>();
            port->Name = P.Name;
            port->Where = P.Where;
            port->Net = nets.empty() ? nullptr : nets.front();
            port->Direction = P.Direction;
            N.Ports.push_back(std::move(port));
            return;
        }
        auto bus = std::make_unique<TPortBusNode>();
        bus->Name = P.Name;
        bus->Where = P.Where;
        // Connect needs the declared bounds again to place a sliced formal.
        bus->Left = int32_t(P.Range.Left);
        bus->Right = int32_t(P.Range.Right);
        bus->Direction = P.Direction;
        for (size_t i = 0; i < nets.size(); ++i) {
            auto port = std::make_unique<TPortNode>();
            port->Name = BitName(P.Name, P.Range.At(int64_t(i)));
            port->Where = P.Where;
            port->Net = nets[i];
            port->Bus = bus.get();
            port->Direction = P.Direction;
            N.Ports.push_back(std::move(port));
        }
        N.PortBuses.push_back(std::move(bus));
    }

    // A netlist without source for what the library does not declare: its ports from the
    // component declaration, or named by the connections.
    TNetlist* MadeUp(const TInstanceDecl& I, const std::vector<TPortDecl>* Declared) {
        // Instances with the same target and the same number of connections share one made-up
        // netlist, for example $prim:nand:3 for a nand with three terminals. The first of them to
        // arrive fixes the ports. The prefix keeps a gate apart from a black box of the same name.
        const QString key = (I.IsPrimitive ? QStringLiteral("$prim:") : QStringLiteral("$box:")) +
                            I.Target.toLower() + u':' + QString::number(I.Ports.size());
        if (TNetlist* known = FMadeUp.value(key)) return known;
        auto n = std::make_unique<TNetlist>();
        n->Name = I.Target;
        n->Flag = 1;
        auto unit = std::make_shared<TDesignUnit>();
        unit->Name = I.Target;
        unit->Kind = I.IsPrimitive || !I.IsComponent ? eUnitModule : eUnitEntity;
        if (Declared) {
            unit->Ports = *Declared;
            // The declaration is copied, then its positions are cleared, since these ports belong
            // to a netlist that has no source of its own.
            for (TPortDecl& p : unit->Ports)
                p.Where = TPosition();
        } else {
            // Counts the connections and names those without a formal: nand (y, a, b) gives p0 as
            // output and p1 and p2 as inputs. For anything but a gate the direction is unknown,
            // hence inout.
            int32_t k = 0;
            for (const TConnection& c : I.Ports) {
                TPortDecl p;
                // a gate's first terminal drives, the others are read
                p.Name = c.Formal.isEmpty() ? QStringLiteral("p%1").arg(k) : c.Formal;
                p.Direction = I.IsPrimitive ? (k == 0 ? eDirectionOut : eDirectionIn) : eDirectionInOut;
                // Adds up the parts of a concatenation: a slice x[3:0] followed by a two-bit
                // literal gives 4 + 2 = 6, so the port is declared 5 down to 0.
                int64_t width = 0;
                for (const TActualPart& a : c.Actual)
                    width +=
                        a.Name.isEmpty()
                            ? a.Width
                            : (a.Whole ? 1 : (a.Left >= a.Right ? a.Left - a.Right : a.Right - a.Left) + 1);
                if (width > 1) {
                    p.Range.Present = true;
                    p.Range.Left = width - 1;
                    p.Range.Right = 0;
                }
                // The .* entry names no port of its own, so it adds none.
                if (c.Formal != QLatin1String("*")) unit->Ports.push_back(p);
                ++k;
            }
        }
        n->Unit = unit;
        TNetIndex& index = FIndexes[n.get()];
        for (const TPortDecl& p : unit->Ports)
            AddPort(*n, index, p);
        TNetlist* result = n.get();
        FMadeUp.insert(key, result);
        FResult->Netlists.push_back(std::move(n));
        return result;
    }

    // The nets an actual stands for, left bit first; nil entries carry no net.
    std::vector<TNetNode*> ActualNets(TNetlist& N, const std::vector<TActualPart>& Actual) {
        // FIndexes is a std::map, so this reference survives the insertion of other netlists.
        TNetIndex& index = FIndexes[&N];
        std::vector<TNetNode*> out;
        for (const TActualPart& a : Actual) {
            if (a.Name.isEmpty()) {
                // Literal bits are held as null entries rather than left out, so the parts after
                // them keep their positions.
                out.insert(out.end(), size_t(std::min<int64_t>(a.Width, cMaxBusWidth)), nullptr);
                continue;
            }
            const QString key = a.Name.toLower();
            auto it = index.Bits.find(key);
            if (it == index.Bits.end()) {
                // an undeclared name is an implicit one-bit wire
                TPosition none;
                AddNets(N, index, a.Name, TRange(), none);
                // The insertion in AddNets may rehash the table and invalidate the iterator, so
                // the name is looked up again.
                it = index.Bits.find(key);
            }
            const std::vector<TNetNode*>& bits = *it;
            if (a.Whole) {
                out.insert(out.end(), bits.begin(), bits.end());
                continue;
            }
            const TRange r = index.Ranges.value(key);
            // The step follows the direction of the select, not of the declaration. With d[7:0]
            // declared, d[5:4] visits indexes 5 and 4, which are positions 2 and 3.
            const int64_t step = a.Left >= a.Right ? -1 : 1;
            for (int64_t i = a.Left;; i += step) {
                // the position of index i in the declared range
                const int64_t offset = r.Present ? r.Offset(i) : (i == 0 ? 0 : -1);
                out.push_back(offset >= 0 && offset < int64_t(bits.size()) ? bits[size_t(offset)] : nullptr);
                // Testing after the push lets a one-bit select, with equal bounds, yield its one
                // entry. The size test ends the walk for a select with absurd bounds.
                if (i == a.Right || int64_t(out.size()) > cMaxBusWidth) break;
            }
        }
        return out;
    }

    void Instances(TNetlist& N, const TDesignUnit& Body) {
        for (const TInstanceDecl& decl : Body.Instances) {
            TNetlist* view = nullptr;
            // A primitive skips the lookup, so a library unit that shares a gate's name is not
            // taken for it.
            if (!decl.IsPrimitive) {
                view = FResult->ByEntity.value(decl.Target.toLower());
                if (!view && !decl.IsComponent)
                    FDb.AddMessage(
                        eMessageWarning,
                        QStringLiteral(
                            "module '%1' of instance '%2' is not declared; it is taken as a black box")
                            .arg(decl.Target, decl.Name),
                        decl.Where);
            }
            if (!view) {
                // A component declaration in the instantiating body gives the real ports. It is
                // passed by pointer and copied by MadeUp.
                const auto comp = Body.Components.find(decl.Target.toLower());
                view = MadeUp(decl, comp != Body.Components.end() ? &comp->second : nullptr);
            }
            auto inst = std::make_unique<TInstanceNode>();
            inst->Name = decl.Name;
            inst->Where = decl.Where;
            inst->View = view;
            Connect(N, *inst, decl);
            N.Instances.push_back(std::move(inst));
        }
    }

    // The ports of a view by lower-case name (the bits, left first) and in declaration
    // order, made once per view.
    struct TPortMap {
        QHash<QString, std::vector<TPortNode*>> Bits;
        std::vector<QString> Order;
    };
    // Caching is sound because ports are added only in Add and MadeUp, before the netlist can be a
    // view. References into an unordered_map stay valid when later views are added.
    const TPortMap& PortsOf(TNetlist* View) {
        auto [it, made] = FPortMaps.try_emplace(View);
        if (made)
            for (const auto& p : View->Ports) {
                // The bits of a bus share the bus name as key, so Order has one entry per declared
                // port, which is what positional connections count by.
                const QString base = (p->Bus ? p->Bus->Name : p->Name).toLower();
                if (!it->second.Bits.contains(base)) it->second.Order.push_back(base);
                it->second.Bits[base].push_back(p.get());
            }
        return it->second;
    }

    void Connect(TNetlist& N, TInstanceNode& Inst, const TInstanceDecl& Decl) {
        const TUnitPtr& viewUnit = Inst.View->Unit;
        const TPortMap& map = PortsOf(Inst.View);
        const QHash<QString, std::vector<TPortNode*>>& ports = map.Bits;
        const std::vector<QString>& order = map.Order;
        Inst.Refs.reserve(Inst.View->Ports.size());
        auto bind = [&](const std::vector<TPortNode*>& bits, const std::vector<TNetNode*>& nets,
                        int64_t first) {
            // right-aligned as in Verilog when the widths differ (the low bits meet)
            const int64_t shift = int64_t(bits.size()) - first - int64_t(nets.size());
            for (size_t i = 0; i < nets.size(); ++i) {
                // With an eight-bit port and four nets, shift is 4 and the nets meet bits 4 to 7,
                // the low half of a port declared 7 down to 0. Null nets make no reference.
                const int64_t b = first + int64_t(i) + std::max<int64_t>(0, shift);
                if (b < first || b >= int64_t(bits.size()) || !nets[i]) continue;
                Inst.Refs.push_back({bits[size_t(b)], nets[i]});
            }
        };
        for (const TConnection& c : Decl.Ports) {
            if (c.Formal == QLatin1String("*")) {
                // .* : every port not named otherwise meets the net of its name
                for (const QString& name : order) {
                    bool named = false;
                    for (const TConnection& other : Decl.Ports)
                        named = named || other.Formal.compare(name, Qt::CaseInsensitive) == 0;
                    if (named) continue;
                    const std::vector<TPortNode*>& bits = ports[name];
                    // The port's name is used as if it had been written as the actual, so
                    // ActualNets makes a one-bit wire when the netlist has no net of that name.
                    std::vector<TActualPart> actual{
                        {bits.front()->Bus ? bits.front()->Bus->Name : bits.front()->Name, true, 0, 0, 1}};
                    bind(bits, ActualNets(N, actual), 0);
                }
                continue;
            }
            QString key;
            if (c.Formal.isEmpty()) {
                // For a positional connection FormalLeft holds the position, counted from 0. A
                // surplus connection with nothing in it is passed over silently.
                if (c.FormalLeft < 0 || c.FormalLeft >= int64_t(order.size())) {
                    if (!c.Actual.empty())
                        FDb.AddMessage(
                            eMessageError,
                            QStringLiteral("instance '%1' has more connections than '%2' has ports")
                                .arg(Decl.Name, viewUnit->Name),
                            c.Where);
                    continue;
                }
                key = order[size_t(c.FormalLeft)];
            } else {
                key = c.Formal.toLower();
            }
            const auto it = ports.constFind(key);
            if (it == ports.constEnd()) {
                // The ports of a made-up view may come from another instance's connections, so a
                // mismatch there proves little and is only a warning.
                FDb.AddMessage(Inst.View->Flag ? eMessageWarning : eMessageError,
                               QStringLiteral("'%1' has no port '%2' (instance '%3')")
                                   .arg(viewUnit->Name, c.Formal, Decl.Name),
                               c.Where);
                continue;
            }
            const std::vector<TPortNode*>& bits = *it;
            const std::vector<TNetNode*> nets = ActualNets(N, c.Actual);
            if (c.FormalSliced) {
                // d(3) => x: the bits of the formal's slice, by the port's declared range
                const TPortBusNode* bus = bits.front()->Bus;
                if (!bus) continue;
                const int64_t l = bus->Left, r = bus->Right;
                auto offset = [&](int64_t i) { return int64_t(l >= r ? __int128(l) - i : __int128(i) - l); };
                // For a port declared 7 down to 0, the slice 5 down to 4 gives offsets 2 and 3.
                // Taking the smaller and larger lets the loop run upwards whichever way the slice
                // is written.
                const int64_t from = std::min(offset(c.FormalLeft), offset(c.FormalRight));
                const int64_t to = std::max(offset(c.FormalLeft), offset(c.FormalRight));
                // The count of nets bounds the loop too, so a huge slice costs no more steps than
                // there are nets to place.
                for (int64_t b = from, k = 0; b <= to && k < int64_t(nets.size()); ++b, ++k)
                    if (b >= 0 && b < int64_t(bits.size()) && nets[size_t(k)])
                        Inst.Refs.push_back({bits[size_t(b)], nets[size_t(k)]});
                continue;
            }
            bind(bits, nets, 0);
        }
    }

    // Instances on a cycle of the instance graph, found without recursion.
    void FindCycles() {
        enum { eNew, eOpen, eDone };
        QHash<TNetlist*, int> state;
        for (const auto& root : FResult->Netlists) {
            if (state.value(root.get(), eNew) != eNew) continue;
            std::vector<std::pair<TNetlist*, size_t>> stack{{root.get(), 0}};
            state[root.get()] = eOpen;
            while (!stack.empty()) {
                auto& [n, next] = stack.back();
                if (next >= n->Instances.size()) {
                    state[n] = eDone;
                    stack.pop_back();
                    continue;
                }
                // The index is advanced before anything is pushed, because push_back below may
                // reallocate the stack and leave n and next dangling.
                TInstanceNode& inst = *n->Instances[next++];
                TNetlist* view = inst.View;
                const int s = state.value(view, eNew);
                if (s == eOpen) {
                    FDb.AddMessage(eMessageError,
                                   QStringLiteral("'%1' instantiates itself through instance '%2'")
                                       .arg(view->Unit->Name, inst.Name),
                                   inst.Where);
                    // the cycle's netlists are not read as elaborated
                    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                        it->first->Flag = 1;
                        if (it->first == view) break;
                    }
                    inst.Flag = 0;
                } else if (s == eNew) {
                    state[view] = eOpen;
                    stack.push_back({view, 0});
                }
            }
        }
    }

    TDesignDatabase& FDb;
    TLibrary& FLibrary;
    TElaborationPtr FResult;
    // Keyed by the netlist's address; the nets pointed to are owned by the netlists in FResult.
    std::map<TNetlist*, TNetIndex> FIndexes;
    // Netlists that have a source body, and so instances to resolve; made-up ones are not entered.
    std::vector<std::pair<TNetlist*, const TDesignUnit*>> FBodies;
    QHash<QString, TNetlist*> FMadeUp;
    std::unordered_map<TNetlist*, TPortMap> FPortMaps;
};

} // namespace

bool ElaborateLibrary(TDesignDatabase& Db, const QString& Library) {
    TLibrary* lib = Db.FindLibrary(Library);
    if (!lib) {
        // An unknown library counts as nothing to elaborate: no message is added, and an empty
        // result replaces any earlier one.
        Db.Elaborated = std::make_shared<TElaboration>();
        return true;
    }
    TElaborator e(Db, *lib);
    return e.Run();
}

} // namespace hdlanalyser
