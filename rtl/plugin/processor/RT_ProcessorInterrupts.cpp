/*
 * Keeps the settings of the interrupt lines in one array, which SetInterruptsText replaces as a
 * whole, GetInterruptsText turns back into text and the mask getters read through MaskOf. Bit n of
 * a mask stands for line n. The text "E0,-E3,5,-7" gives the used mask 0xA9, the edge mask 0x09,
 * the positive-edge mask 0x01 and the active-high mask 0x20.
 */
#include "rtl/plugin/processor/RT_ProcessorInterrupts.h"

#include "platform/Exception.h"
#include "platform/StringList.h"

void TInterruptManager::Reset() {
    FInterrupts.fill(TInterrupt{});
}

TInterrupt& TInterruptManager::Interrupt(int Index) {
    if (Index < 0 || Index >= cInterruptCount)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FInterrupts[static_cast<size_t>(Index)];
}

// Unused lines are dropped before the predicate is asked: a reset line has PositiveEdge and
// ActiveHigh set and would otherwise appear in those masks.
template <class Pred> uint32_t TInterruptManager::MaskOf(Pred pred) const {
    uint32_t mask = 0;
    for (int n = 0; n < cInterruptCount; ++n) {
        const TInterrupt& line = FInterrupts[static_cast<size_t>(n)];
        if (line.Used && pred(line)) mask |= 1u << n;
    }
    return mask;
}

uint32_t TInterruptManager::GetUsedMask() {
    return MaskOf([](const TInterrupt&) { return true; });
}
uint32_t TInterruptManager::GetEdgeMask() {
    return MaskOf([](const TInterrupt& l) { return l.EdgeTriggered; });
}
uint32_t TInterruptManager::GetPositiveEdgeMask() {
    return MaskOf([](const TInterrupt& l) { return l.PositiveEdge; });
}
uint32_t TInterruptManager::GetActiveHighMask() {
    return MaskOf([](const TInterrupt& l) { return l.ActiveHigh; });
}

void TInterruptManager::SetInterruptsText(const QString& Text) {
    Reset();
    TStringList items;
    items.SetCommaText(Text);
    for (int i = 0; i < items.Count(); ++i) {
        QString item = items[i];
        if (item.isEmpty()) continue;
        bool positive = true;
        if (item.startsWith(u'+') || item.startsWith(u'-')) {
            positive = item.startsWith(u'+');
            item.remove(0, 1);
        }
        if (item.isEmpty()) continue;
        bool edge = false;
        const QChar kind = item.at(0).toUpper();
        if (kind == u'E' || kind == u'L') {
            edge = kind == u'E';
            item.remove(0, 1);
        }
        bool ok = false;
        const int n = item.toInt(&ok, 10);
        // A lone "E" or "L" ends here too, as the empty rest is not a number.
        if (!ok || n < 0 || n >= cInterruptCount) continue;
        TInterrupt& line = FInterrupts[static_cast<size_t>(n)];
        line.Used = true;
        line.EdgeTriggered = edge;
        // The sign goes to the polarity that fits the trigger and the other one is cleared, so
        // "-E3" leaves both false.
        line.PositiveEdge = edge && positive;
        line.ActiveHigh = !edge && positive;
    }
}

// Lines come out in ascending order with default signs and letters dropped: "L5,+E0" is written
// back as "E0,5".
QString TInterruptManager::GetInterruptsText() {
    QStringList items;
    for (int n = 0; n < cInterruptCount; ++n) {
        const TInterrupt& line = FInterrupts[static_cast<size_t>(n)];
        if (!line.Used) continue;
        if (line.EdgeTriggered)
            items << (line.PositiveEdge ? QString() : QStringLiteral("-")) + u'E' + QString::number(n);
        else
            items << (line.ActiveHigh ? QString() : QStringLiteral("-")) + QString::number(n);
    }
    return items.join(u',');
}
