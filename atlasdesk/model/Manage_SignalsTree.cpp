// A signal in the model's debugging tree: its node with the signals that drive it or that it
// drives, its instance ports, and its properties.
#include <map>

#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "rtl/controls/widgets/XPTreeList.h"

namespace atlasdesk {

namespace {

// A node as a pair names it: its signal's name (an entity port's own name) with the item's
// range or bus index.
QString PairNodeText(TSignalNode& Node) {
    QString text = Node.InheritsFrom(TEntityPort::StaticClass()) ? Node.GetName()
                   : Node.Signal                                 ? Node.Signal->Name
                                                                 : QString();
    if (Node.GetRangeValue1() >= 0 && Node.GetRangeValue2() >= 0)
        text += u'(' + Node.GetRange1() + QStringLiteral("..") + Node.GetRange2() + u')';
    else if (Node.GetBusIndex() >= 0)
        text += u'(' + QString::number(Node.GetBusIndex()) + u')';
    StripSignalPrefix(text);
    return text;
}

QString StrippedName(const TSignal* Signal) {
    QString text = Signal ? Signal->Name : QString();
    StripSignalPrefix(text);
    return text;
}

// X as the other end's item shows it.
QString OtherEndForm(TNetItem& Item, const QString& X) {
    switch (Item.ObjectId) {
    case eIdPin:
        return QStringLiteral("Pin ") + X;
    case eIdSheetEntry:
        return Item.GetObjectKindString() + u' ' + X;
    case eIdPowerObject:
        return QStringLiteral("Supply ") + X;
    case eIdPort:
        return QStringLiteral("Port ") + X;
    default:
        return QStringLiteral("Signal ") + X + QStringLiteral(" As ") + Item.GetObjectKindString();
    }
}

struct TPair {
    QString Text;
    bool DrivenBy = false; // the link's target carries the signal shown
    TSignal* Other = nullptr;
    TNetItem* OtherItem = nullptr;
};

// The pairs of the signal's links, sorted by their text without regard to case, each text
// once.
std::vector<TPair> SignalPairs(const TSignal& Signal) {
    // The links of the sub-nets' drivers are made when first asked for.
    Signal.Manager->MakeDriverLinks();
    std::map<QString, TPair> sorted;
    const auto add = [&](TSignalLink& Link, const QString& T, const QString& R) {
        if (T.compare(R, Qt::CaseInsensitive) == 0) return;
        TPair pair;
        pair.DrivenBy = Link.TargetNode->Signal == &Signal;
        TSignalNode& other = pair.DrivenBy ? *Link.DriverNode : *Link.TargetNode;
        pair.Other = other.Signal;
        pair.OtherItem = other.NetItem;
        pair.Text = pair.DrivenBy ? T + QStringLiteral(" Driven By ") + OtherEndForm(*other.NetItem, R)
                                  : R + QStringLiteral(" Driving ") + OtherEndForm(*other.NetItem, T);
        sorted.try_emplace(pair.Text.toCaseFolded(), std::move(pair));
    };
    for (const TSignalLinks* links : {&Signal.DriverLinks(), &Signal.TargetLinks()})
        for (TSignalLink* link : *links) {
            TSignalNode& driver = *link->DriverNode;
            TSignalNode& target = *link->TargetNode;
            if (&driver == &target) continue;
            const int32_t targetKind = target.NetItem->BusKind, driverKind = driver.NetItem->BusKind;
            if (targetKind == driverKind) {
                add(*link, PairNodeText(target), PairNodeText(driver));
                continue;
            }
            const bool lowOnHigh = targetKind == eBusKindLowValueFirst && driverKind == eBusKindHighValueFirst;
            const bool highOnLow = targetKind == eBusKindHighValueFirst && driverKind == eBusKindLowValueFirst;
            if (!lowOnHigh && !highOnLow) continue;
            // Opposite orders: bit k of one end meets bit -k of the other.
            const int32_t step = lowOnHigh ? 1 : -1;
            const QString targetName = StrippedName(target.Signal), driverName = StrippedName(driver.Signal);
            for (int32_t k = 0; k < driver.GetWidth(); ++k)
                add(*link, targetName + u'(' + QString::number(target.GetRangeValue1() + step * k) + u')',
                    driverName + u'(' + QString::number(driver.GetRangeValue1() - step * k) + u')');
        }
    std::vector<TPair> pairs;
    pairs.reserve(sorted.size());
    for (auto& [key, pair] : sorted)
        pairs.push_back(std::move(pair));
    return pairs;
}

struct TPortRow {
    QString Name;
    QString Text;
    TNetItem* Item;
};

std::vector<TPortRow> InstancePortRows(const TSignal& Signal) {
    std::vector<TPortRow> rows;
    for (TSignalNode* node : Signal.Nodes) {
        if (!node->InheritsFrom(TInstancePort::StaticClass())) continue;
        rows.push_back({node->IsDriver() ? QStringLiteral("Driven By Node ") : QStringLiteral("Driving Node "),
                        node->NetItem->GetObjectKindString() + u' ' + node->NetItem->GetShortDescriptor(),
                        node->NetItem});
    }
    return rows;
}

QString BooleanText(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

TdxTreeListNode* TSignal::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    QString caption = GetLongDescriptor();
    StripSignalPrefix(caption);
    TdxTreeListNode* node = AddTreeObjectNode(Tree, ParentNode, caption, this, GetImageIndex());
    if (Tree->ColumnCount() > 1) Tree->SetValues(node, 1, QString::number(GetWidth()));
    for (const TPair& pair : SignalPairs(*this))
        AddTreeObjectNode(Tree, node, pair.Text, pair.Other, pair.OtherItem->GetImageIndex());
    for (const TPortRow& row : InstancePortRows(*this))
        AddTreeObjectNode(Tree, node, row.Name + row.Text, row.Item, row.Item->GetImageIndex());
    return node;
}

void TSignal::AddPropertiesToTree(TXPTreeList* Tree) {
    TSignalObject::AddPropertiesToTree(Tree);
    Manager->MakeDriverLinks();
    AddTreeNameValue(Tree, QStringLiteral("Name"), GetName());
    AddTreeNameValue(Tree, QStringLiteral("VHDL Declaration"), GetVHDLDeclaration());
    AddTreeNameValue(Tree, QStringLiteral("Description"), GetLongDescriptor());
    AddTreeNameValue(Tree, QStringLiteral("Prefix"), Name);
    AddTreeNameValue(Tree, QStringLiteral("Bus Type"), BusKindName(BusKind));
    AddTreeNameValue(Tree, QStringLiteral("Range 1"), Range1);
    AddTreeNameValue(Tree, QStringLiteral("Range 2"), Range2);
    AddTreeNameValue(Tree, QStringLiteral("Range Value 1"), QString::number(RangeValue1));
    AddTreeNameValue(Tree, QStringLiteral("Range Value 2"), QString::number(RangeValue2));
    AddTreeNameValue(Tree, QStringLiteral("Width"), QString::number(GetWidth()));
    AddTreeNameValue(Tree, QStringLiteral("Fully Driven"), BooleanText(IsFullyDriven()));
    AddTreeNameValue(Tree, QStringLiteral("Has Any Load "), BooleanText(HasAnyLoad()));
    AddTreeNameValue(Tree, QStringLiteral("Node Count"), QString::number(Nodes.size()));
    AddTreeNameValue(Tree, QStringLiteral("Linked Net Count"), QString::number(SubNets.size()));
    AddTreeNameValue(Tree, QStringLiteral("Driver Count"), QString::number(DriverLinks().size()));
    AddTreeNameValue(Tree, QStringLiteral("Target Count"), QString::number(TargetLinks().size()));
    if (PowerNode) AddTreeNameValue(Tree, QStringLiteral("Supply Name"), PowerNode->GetName());
    for (const TPair& pair : SignalPairs(*this))
        AddTreeNameValue(Tree, pair.DrivenBy ? QStringLiteral("Driven By Signal ") : QStringLiteral("Driving Signal "),
                         pair.Text);
    for (const TPortRow& row : InstancePortRows(*this))
        AddTreeNameValue(Tree, row.Name, row.Text);
}

} // namespace atlasdesk
