// What a links editor imported from a design, as a test compares it: an instrument's display
// text and its signals, each "in"/"out", name and initial value.
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/dio/Form_SignalLinksEditor.h"

namespace testing_support {

// "U14 (ID = 3): in KEYS[3..0]=5, out LEDS[7..0]=0".
inline QString DesignInstrumentText(const TDesignSignalInstrument& AInstrument) {
    QStringList signalTexts;
    for (const auto& signal : AInstrument.Signals)
        signalTexts << (signal->IsInput ? QStringLiteral("in ") : QStringLiteral("out ")) + signal->Name +
                           u'=' + QString::number(signal->InitValue);
    return AInstrument.DisplayText() + QStringLiteral(": ") + signalTexts.join(QStringLiteral(", "));
}

} // namespace testing_support
