// Large synthetic sheets for the compile benchmark and the test that keeps it honest. A
// sheet description made from a seed (parts of 4 to 64 pins, wires, net labels, power
// objects, ports, ranged buses with their element labels, about 1% floating input pins and
// 1% single-pin nets, a pin with a label); its nets, grouped as a reader groups them (union-find over the
// wires and over the labels, power objects and ports of one name); its build into a document through
// TDesignBuilder; and the same nets built as plain C++ (items in vectors, one name per net by the model's
// naming priority), which the benchmark measures against.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QString>

#include "testing/DesignBuilder.h"

namespace testing_support {

struct TSyntheticItem {
    int32_t Kind;       // eIdPin, eIdNetLabel, eIdPowerObject or eIdPort
    int32_t Part;       // the part of a pin (index into Designators); -1 for the others
    QString Id;         // a pin's number, else the name
    int32_t Electrical; // TPinElectrical
};

struct TSyntheticSheet {
    std::vector<QString> Designators;
    std::vector<TSyntheticItem> Items;
    // Pairs of item indexes joined by a wire.
    std::vector<std::pair<int32_t, int32_t>> Wires;
    // Bus prefixes of the ranged bus labels ("D3_" of "D3_[0..7]").
    std::vector<QString> BusPrefixes;
    int32_t FloatingInputs = 0;
    int32_t SinglePinNets = 0;
};

inline constexpr int32_t cSyntheticBusCount = 64;

// A sheet of about ItemCount net items.
inline TSyntheticSheet MakeSyntheticSheet(int64_t ItemCount, uint32_t Seed = 1) {
    TSyntheticSheet sheet;
    std::mt19937 random(Seed);
    const auto percent = [&random] { return int32_t(random() % 100); };
    const auto add = [&sheet](int32_t Kind, int32_t Part, QString Id, int32_t Electrical) {
        sheet.Items.push_back({Kind, Part, std::move(Id), Electrical});
        return int32_t(sheet.Items.size()) - 1;
    };
    for (int32_t bus = 0; bus < cSyntheticBusCount; ++bus) {
        sheet.BusPrefixes.push_back(QStringLiteral("D%1_").arg(bus));
        add(eIdNetLabel, -1, sheet.BusPrefixes.back() + QStringLiteral("[0..7]"), eElectricPassive);
    }
    // Pins first, about four fifths of the items; the labels and the rest join them.
    static const int32_t cPinCounts[] = {4, 8, 14, 16, 20, 24, 32, 48, 64};
    std::vector<int32_t> pins;
    while (int64_t(pins.size()) < ItemCount * 4 / 5) {
        const int32_t part = int32_t(sheet.Designators.size());
        sheet.Designators.push_back(QStringLiteral("U%1").arg(part + 1));
        const int32_t count = cPinCounts[random() % std::size(cPinCounts)];
        for (int32_t p = 1; p <= count; ++p)
            pins.push_back(add(eIdPin, part, QString::number(p), eElectricPassive));
    }
    std::shuffle(pins.begin(), pins.end(), random);
    static const char* const cPowerNames[] = {"GND", "VCC", "V3_3", "V1_8"};
    int32_t group = 0, busElements = 0;
    for (size_t next = 0; next < pins.size() && int64_t(sheet.Items.size()) < ItemCount;) {
        const int32_t r = percent();
        if (r < 1) {
            sheet.Items[size_t(pins[next++])].Electrical = eElectricInput;
            ++sheet.FloatingInputs;
            continue;
        }
        if (r < 2) {
            const int32_t label =
                add(eIdNetLabel, -1, QStringLiteral("S%1").arg(sheet.SinglePinNets), eElectricPassive);
            sheet.Wires.emplace_back(pins[next++], label);
            ++sheet.SinglePinNets;
            continue;
        }
        const size_t size = std::min<size_t>(2 + random() % 3, pins.size() - next);
        const int32_t first = pins[next];
        for (size_t i = 1; i < size; ++i)
            sheet.Wires.emplace_back(pins[next + i - 1], pins[next + i]);
        // A third of the nets have one driver and inputs only; the rest are passive.
        if (size > 1 && percent() < 33) {
            sheet.Items[size_t(first)].Electrical = eElectricOutput;
            for (size_t i = 1; i < size; ++i)
                sheet.Items[size_t(pins[next + i])].Electrical = eElectricInput;
        }
        next += size;
        ++group;
        const int32_t decoration = percent();
        int32_t named = -1;
        if (decoration < 20)
            named = add(eIdNetLabel, -1, QStringLiteral("N%1").arg(group), eElectricPassive);
        else if (decoration < 23)
            named = add(eIdPowerObject, -1, QLatin1String(cPowerNames[random() % 4]), eElectricPower);
        else if (decoration < 25)
            named = add(eIdPort, -1, QStringLiteral("P%1").arg(group), eElectricIO);
        else if (decoration < 26 && busElements < cSyntheticBusCount * 8) {
            named = add(eIdNetLabel, -1,
                        sheet.BusPrefixes[size_t(busElements / 8)] + QString::number(busElements % 8),
                        eElectricPassive);
            ++busElements;
        }
        if (named >= 0) sheet.Wires.emplace_back(first, named);
    }
    return sheet;
}

class TUnionFind {
public:
    explicit TUnionFind(size_t Count)
        : FParent(Count) {
        std::iota(FParent.begin(), FParent.end(), 0);
    }
    int32_t Find(int32_t I) {
        while (FParent[size_t(I)] != I) {
            FParent[size_t(I)] = FParent[size_t(FParent[size_t(I)])];
            I = FParent[size_t(I)];
        }
        return I;
    }
    void Unite(int32_t A, int32_t B) {
        A = Find(A), B = Find(B);
        if (A != B) FParent[size_t(std::max(A, B))] = std::min(A, B);
    }

private:
    std::vector<int32_t> FParent;
};

// The nets of Count items: groups of item indexes in ascending order, ordered by their
// first item. Items whose NameKey is not empty join the others of the same key.
template <class NameKey>
std::vector<std::vector<int32_t>>
GroupIntoNets(size_t Count, const std::vector<std::pair<int32_t, int32_t>>& Wires, NameKey KeyOf) {
    TUnionFind sets(Count);
    for (const auto& [a, b] : Wires)
        sets.Unite(a, b);
    std::unordered_map<decltype(KeyOf(0)), int32_t> byName;
    for (size_t i = 0; i < Count; ++i) {
        auto key = KeyOf(int32_t(i));
        if (key.size() == 0) continue;
        const auto [found, added] = byName.emplace(std::move(key), int32_t(i));
        if (!added) sets.Unite(found->second, int32_t(i));
    }
    // Each item's net first, then the items of each net in turn: the nets' lists are made
    // and filled one after another, each growing as when filled item by item.
    std::vector<int32_t> netOfRoot(Count, -1), netOf(Count), starts;
    for (size_t i = 0; i < Count; ++i) {
        int32_t& net = netOfRoot[size_t(sets.Find(int32_t(i)))];
        if (net < 0) {
            net = int32_t(starts.size());
            starts.push_back(0);
        }
        netOf[i] = net;
        ++starts[size_t(net)];
    }
    // The items by net, in ascending order within each (a counting sort).
    int32_t total = 0;
    for (int32_t& start : starts)
        total += std::exchange(start, total);
    std::vector<int32_t> byNet(Count);
    std::vector<int32_t> next = starts;
    for (size_t i = 0; i < Count; ++i)
        byNet[size_t(next[size_t(netOf[i])]++)] = int32_t(i);
    // The list of nets grows net by net too, so that it holds the memory it always held.
    std::vector<std::vector<int32_t>> nets;
    for (size_t n = 0; n < starts.size(); ++n) {
        std::vector<int32_t>& net = nets.emplace_back();
        const size_t end = n + 1 < starts.size() ? size_t(starts[n + 1]) : Count;
        for (size_t k = size_t(starts[n]); k < end; ++k)
            net.push_back(byNet[k]);
    }
    return nets;
}

// Builds the sheet's parts, items and nets into the document, as a reader would. Phase,
// when given, is told the end of each phase ("parts", "items", "grouping", "nets", "net_list").
inline void BuildSyntheticSheet(TDesignBuilder& Design, atlasdesk::TSourceDocument& Document,
                                const TSyntheticSheet& Sheet,
                                const std::function<void(const char*)>& Phase = {}) {
    const auto ended = [&Phase](const char* Name) {
        if (Phase) Phase(Name);
    };
    for (const QString& prefix : Sheet.BusPrefixes)
        Document.BusPrefixes << prefix;
    std::vector<atlasdesk::TPart*> parts;
    parts.reserve(Sheet.Designators.size());
    for (const QString& designator : Sheet.Designators)
        parts.push_back(&Design.NewPart(Document, designator));
    ended("parts");
    std::vector<atlasdesk::TNetItem*> items;
    items.reserve(Sheet.Items.size());
    // A pin belongs to its part, as a placed part's pins do, so that the part's copies in a
    // physical document carry their pins onto the copied nets.
    const QString sheetName = Document.FileName();
    for (size_t i = 0; i < Sheet.Items.size(); ++i) {
        const TSyntheticItem& item = Sheet.Items[i];
        const int32_t x = int32_t(i % 10000) * 10, y = int32_t(i / 10000) * 10;
        if (item.Part < 0) {
            items.push_back(&Design.NewItem(Document, item.Kind, item.Id, item.Electrical, x, y));
            continue;
        }
        auto pin = std::make_unique<atlasdesk::TNetItem>(&Document, eIdPin);
        pin->Setup(x, y, sheetName, item.Id, QString(), item.Electrical, true);
        pin->NetIndex_SubNet = -1;
        pin->PinNumber = pin->PinName = pin->Id;
        items.push_back(parts[size_t(item.Part)]->AddPin(std::move(pin)));
    }
    for (atlasdesk::TPart* part : parts)
        part->RebuildPinsForDisplayMode();
    ended("items");
    const auto nets = GroupIntoNets(items.size(), Sheet.Wires, [&](int32_t I) {
        const atlasdesk::TNetItem& item = *items[size_t(I)];
        return item.ObjectId == eIdPin ? QString() : item.Id;
    });
    ended("grouping");
    std::vector<atlasdesk::TNetItem*> members;
    std::vector<atlasdesk::TNet*> made;
    made.reserve(nets.size());
    for (size_t n = 0; n < nets.size(); ++n) {
        // A net's items lie anywhere among the others: fetched a few nets ahead.
        if (n + 4 < nets.size())
            for (int32_t i : nets[n + 4])
                for (int line = 0; line < 5; ++line)
                    __builtin_prefetch(reinterpret_cast<const char*>(items[size_t(i)]) + 64 * line);
        // The texts of its items and the parts of its pins, which name it (their
        // designators, after the base).
        if (n + 2 < nets.size())
            for (int32_t i : nets[n + 2]) {
                const atlasdesk::TNetItem* item = items[size_t(i)];
                __builtin_prefetch(item->Id.constData());
                if (const atlasdesk::TPart* part = item->Part)
                    for (int line = 2; line < 6; ++line)
                        __builtin_prefetch(reinterpret_cast<const char*>(part) + 64 * line);
            }
        members.clear();
        for (int32_t i : nets[n])
            members.push_back(items[size_t(i)]);
        made.push_back(&Design.NewNet(Document, members));
    }
    ended("nets");
    Design.AddNets(Document, std::move(made));
    ended("net_list");
}

// The same nets as plain C++: items in vectors, grouped the same way, one name per net by
// the model's priority (a net label, a power object, the first pin, the net's number).
struct TPlainNets {
    struct TItem {
        int32_t Kind;
        int32_t Part;
        std::string Id;
        int32_t Electrical;
        int32_t X, Y;
    };
    std::vector<std::string> Designators;
    std::vector<TItem> Items;
    std::vector<std::vector<int32_t>> Nets;
    std::vector<std::string> Names;
};

inline TPlainNets BuildPlainNets(const TSyntheticSheet& Sheet) {
    TPlainNets plain;
    for (const QString& designator : Sheet.Designators)
        plain.Designators.push_back(designator.toStdString());
    plain.Items.reserve(Sheet.Items.size());
    for (size_t i = 0; i < Sheet.Items.size(); ++i) {
        const TSyntheticItem& item = Sheet.Items[i];
        plain.Items.push_back({item.Kind, item.Part, item.Id.toStdString(), item.Electrical,
                               int32_t(i % 10000) * 10, int32_t(i / 10000) * 10});
    }
    plain.Nets = GroupIntoNets(plain.Items.size(), Sheet.Wires, [&](int32_t I) {
        const TPlainNets::TItem& item = plain.Items[size_t(I)];
        return item.Kind == eIdPin ? std::string() : item.Id;
    });
    plain.Names.reserve(plain.Nets.size());
    for (size_t n = 0; n < plain.Nets.size(); ++n) {
        const auto first = [&](int32_t Kind) -> const TPlainNets::TItem* {
            for (int32_t i : plain.Nets[n])
                if (plain.Items[size_t(i)].Kind == Kind) return &plain.Items[size_t(i)];
            return nullptr;
        };
        if (const auto* label = first(eIdNetLabel))
            plain.Names.push_back(label->Id);
        else if (const auto* power = first(eIdPowerObject))
            plain.Names.push_back(power->Id);
        else if (const auto* pin = first(eIdPin))
            plain.Names.push_back("Net" + plain.Designators[size_t(pin->Part)] + '_' + pin->Id);
        else {
            std::string number = std::to_string(n + 1);
            plain.Names.push_back('N' + std::string(number.size() < 5 ? 5 - number.size() : 0, '0') + number);
        }
    }
    return plain;
}

} // namespace testing_support
