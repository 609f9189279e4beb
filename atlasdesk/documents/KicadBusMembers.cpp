#include "atlasdesk/documents/KicadBusMembers.h"

#include <climits>
#include <numeric>

#include <QHash>
#include <QSet>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "rtl/util/Rt_KicadHierarchy.h"
#include "rtl/util/Rt_KicadNames.h"

namespace atlasdesk {

namespace {

// The nets joined so far, as sets of their places in the list; each set stands by its first
// net.
class TNetSets {
public:
    explicit TNetSets(size_t Count)
        : FParent(Count) {
        std::iota(FParent.begin(), FParent.end(), size_t(0));
    }
    size_t Find(size_t I) {
        while (FParent[I] != I) {
            FParent[I] = FParent[FParent[I]];
            I = FParent[I];
        }
        return I;
    }
    void Join(size_t A, size_t B) {
        A = Find(A);
        B = Find(B);
        if (A == B) return;
        if (B < A) std::swap(A, B);
        FParent[B] = A;
    }

private:
    std::vector<size_t> FParent;
};

// The name a bus gives one of its members, and the place of the bus's own sheet in the
// design's order: where several buses name one net, the bus of the sheet placed first names
// it, as KiCad's own walk of its sheets does.
struct TMemberName {
    int Order = INT_MAX;
    QString Name;
    bool Global = false;
};

// A net's place and the sheet of the label that puts it there.
struct TLabelled {
    const TSourceDocument* Sheet;
    size_t Net;
};

} // namespace

void JoinKicadBusMembers(TDocumentFlattened& Flattened) {
    if (!NamesNetsAsKicad(&Flattened)) return;
    std::vector<TNet*> nets;
    nets.reserve(size_t(Flattened.Nets.GetCount()));
    for (int32_t i = 0; i < Flattened.Nets.GetCount(); ++i)
        if (auto* net = static_cast<TNet*>(Flattened.Nets.GetItem(i))) nets.push_back(net);
    // The sheets in the order the design lists their nets; the labels by their names.
    QHash<const TSourceDocument*, int> order;
    std::vector<const TSourceDocument*> sheets;
    QHash<QString, std::vector<TLabelled>> locals, globals;
    std::vector<size_t> buses;
    for (size_t n = 0; n < nets.size(); ++n) {
        bool bus = false;
        for (const std::vector<TNetItem*>* items : {&nets[n]->AllNetItems, &nets[n]->RemovedNetItems})
            for (const TNetItem* item : *items) {
                if (item->OwnerDocument && !order.contains(item->OwnerDocument)) {
                    order.insert(item->OwnerDocument, int(order.size()));
                    sheets.push_back(item->OwnerDocument);
                }
                if (items == &nets[n]->AllNetItems && item->ObjectId == eIdNetLabel)
                    locals[item->Id].push_back({item->OwnerDocument, n});
                else if (items == &nets[n]->AllNetItems && item->ObjectId == eIdPowerObject)
                    globals[item->Id].push_back({item->OwnerDocument, n});
                bus = bus || IsKicadBusGroupItem(*item);
            }
        if (bus) buses.push_back(n);
    }
    if (buses.empty()) return;
    // The design's bus aliases, from all of its sheets (KiCad looks an alias up in each).
    TKicadBusAliases aliases;
    QSet<QString> files;
    for (const TSourceDocument* sheet : sheets)
        if (const QString file = sheet->FullPath(); !files.contains(file)) {
            files.insert(file);
            for (auto& [name, members] : KicadBusAliases(file))
                aliases.try_emplace(name, members);
        }

    TNetSets sets(nets.size());
    std::vector<std::pair<size_t, TMemberName>> named;
    for (const size_t n : buses) {
        const TNet& busNet = *nets[n];
        // The bus's own name: its strongest label, as for any net.
        bool global = false;
        const TNetItem* driver = KicadNetDriver(busNet, global);
        QString driverPrefix;
        QSet<QString> driverSignals;
        if (driver && IsKicadBusGroupItem(*driver)) {
            KicadBusGroup(driver->Id, &driverPrefix);
            const QStringList signalNames = KicadBusGroupSignals(driver->Id, aliases);
            driverSignals = QSet<QString>(signalNames.begin(), signalNames.end());
        } else {
            driver = nullptr;
        }
        // Each member's nets on the sheets of the bus's labels, pins and ports.
        QHash<QString, std::vector<size_t>> members;
        for (const std::vector<TNetItem*>* items : {&busNet.AllNetItems, &busNet.RemovedNetItems})
            for (const TNetItem* item : *items) {
                if (!IsKicadBusGroupItem(*item)) continue;
                QString prefix;
                KicadBusGroup(item->Id, &prefix);
                for (const QString& signal : KicadBusGroupSignals(item->Id, aliases)) {
                    const QString name = prefix.isEmpty() ? signal : prefix + u'.' + signal;
                    std::vector<size_t>& found = members[signal];
                    for (const TLabelled& label : locals.value(name))
                        if (label.Sheet == item->OwnerDocument) found.push_back(label.Net);
                    // A global bus's members are global.
                    if (item->ObjectId == eIdPowerObject)
                        for (const TLabelled& label : globals.value(name))
                            found.push_back(label.Net);
                }
            }
        for (auto member = members.cbegin(); member != members.cend(); ++member) {
            const std::vector<size_t>& found = member.value();
            if (found.empty()) continue;
            for (const size_t net : found)
                sets.Join(found.front(), net);
            if (!driver || !driverSignals.contains(member.key())) continue;
            const QString name =
                KicadNetName(driverPrefix.isEmpty() ? member.key() : driverPrefix + u'.' + member.key());
            named.push_back({found.front(),
                             {order.value(driver->OwnerDocument, INT_MAX),
                              global ? name : KicadSheetPath(driver->OwnerDocument) + name, global}});
        }
    }
    // Each joined net named by the bus of the sheet placed first.
    QHash<size_t, TMemberName> names;
    for (const auto& [net, name] : named) {
        const size_t set = sets.Find(net);
        if (const auto known = names.find(set); known == names.end() || name.Order < known->Order)
            names.insert(set, name);
    }
    for (size_t n = 0; n < nets.size(); ++n)
        if (const size_t set = sets.Find(n); set != n) TDocumentFlattened::MergeNets(*nets[n], *nets[set]);
    for (auto at = names.cbegin(); at != names.cend(); ++at) {
        TNet& net = *nets[at.key()];
        // A global label or power pin of the net's own names it before any bus.
        bool global = false;
        KicadNetDriver(net, global);
        if (global) continue;
        net.KicadBusMemberName = at.value().Name;
        net.KicadBusMemberGlobal = at.value().Global;
        net.CalculateName();
    }
}

} // namespace atlasdesk

namespace atlasdesk {

QSet<QString> KicadBusMembersLeavingSheet(const TSourceDocument& Sheet) {
    QSet<QString> names;
    if (!NamesNetsAsKicad(&Sheet)) return names;
    std::vector<const TNetItem*> groups;
    TKicadBusAliases aliases;
    bool aliasesRead = false;
    for (int32_t i = 0; i < Sheet.Nets.GetCount(); ++i) {
        const auto* net = static_cast<const TNet*>(Sheet.Nets.GetItem(i));
        if (!net) continue;
        groups.clear();
        bool leaves = false;
        for (const std::vector<TNetItem*>* items : {&net->AllNetItems, &net->RemovedNetItems})
            for (const TNetItem* item : *items)
                if (IsKicadBusGroupItem(*item)) {
                    groups.push_back(item);
                    leaves = leaves || item->ObjectId == eIdPort || item->ObjectId == eIdSheetEntry ||
                             item->ObjectId == eIdPowerObject;
                }
        if (!leaves) continue;
        if (!aliasesRead) {
            // The sheet's own aliases, and its root's, which every sheet below it uses.
            aliasesRead = true;
            aliases = KicadBusAliases(Sheet.FullPath());
            if (const QString root = KicadRootSheetAbove(Sheet.FullPath()); !root.isEmpty())
                for (auto& [name, members] : KicadBusAliases(root))
                    aliases.try_emplace(name, members);
        }
        for (const TNetItem* group : groups) {
            QString prefix;
            KicadBusGroup(group->Id, &prefix);
            for (const QString& signal : KicadBusGroupSignals(group->Id, aliases))
                names.insert(prefix.isEmpty() ? signal : prefix + u'.' + signal);
        }
    }
    return names;
}

} // namespace atlasdesk
