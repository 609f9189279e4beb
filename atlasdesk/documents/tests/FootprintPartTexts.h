// What the cases of footprint libraries compare: each part of a compiled library document as
// "SOIC8: 1 2", the footprint's name and its pins' ids, with the checks every pin must pass.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"

namespace atlasdesk {

// PinNumberIsId: the pins' numbers are their pads' names too (as the installed module reads them).
inline QStringList FootprintPartTexts(TSourceDocument& Document, bool PinNumberIsId) {
    QStringList parts;
    for (int32_t i = 0; i < Document.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Document.Parts.GetItem(i));
        QString text = part->LogicalDesignator + u':';
        for (int32_t p = 0; p < part->Pins.GetCount(); ++p) {
            auto* pin = static_cast<TNetItem*>(part->Pins.GetItem(p));
            text += u' ' + pin->Id;
            EXPECT_EQ(pin->PartID, 1);
            EXPECT_EQ(pin->Part, part);
            if (PinNumberIsId) EXPECT_EQ(pin->PinNumber, pin->Id);
        }
        EXPECT_EQ(part->Comment, part->LogicalDesignator);
        parts << text;
    }
    return parts;
}

} // namespace atlasdesk
