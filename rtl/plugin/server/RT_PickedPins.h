// The pins (pads) picked on a component's picture: a plain click picks one or none, a click
// with Ctrl adds the pin to the picked ones or takes it away.
#pragma once

#include <QSet>
#include <QString>

// Applies a click that hit APicked (empty: no pin) to ASelected and returns the picked pins
// as the listener is told them, each after a comma.
inline QString PickPin(QSet<QString>& ASelected, const QString& APicked, bool AToggle) {
    if (AToggle) {
        if (!APicked.isEmpty() && !ASelected.remove(APicked)) ASelected.insert(APicked);
    } else {
        ASelected.clear();
        if (!APicked.isEmpty()) ASelected.insert(APicked);
    }
    QString list;
    for (const QString& pin : ASelected)
        list += u',' + pin;
    return list;
}
