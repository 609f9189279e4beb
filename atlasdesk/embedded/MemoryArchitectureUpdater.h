// Moves a bus processor's memory configuration (its parameter "Memory_Configuration" and
// the options of the embedded project it names) onto the processor's current memory
// architecture, when the processor has been swapped for one of another bus: the contents
// of each old architecture block go to the new block of the same role ("Internal",
// "External", "I/O"), keeping their offsets; what does not fit is reported and left.
#pragma once

#include <QString>
#include <QStringList>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

class TMemoryArchitectureUpdater {
public:
    explicit TMemoryArchitectureUpdater(ISch_Component* Processor);
    // True when the configuration was re-mapped and written back.
    bool Run();
    // The texts of the "[Warning]" messages of the blocks that could not be moved.
    const QStringList& Warnings() const { return FWarnings; }

private:
    QString Remap(const QString& Text);

    InterfacePtr<ISch_Component> FProcessor;
    QString FOldBus, FNewBus, FSpaceKeyword;
    // The new architecture tree's address span and address digits.
    uint64_t FAddressSpan = uint64_t(1) << 32;
    int32_t FAddressDigits = 8;
    InterfacePtr<TEmbeddedMemories> FArchitecture;
    QString FDocument;
    QStringList FWarnings;
};

// Runs the updater; false for no component or nothing re-mapped.
bool UpdateMemoryArchitecture(ISch_Component* Processor);

} // namespace atlasdesk
