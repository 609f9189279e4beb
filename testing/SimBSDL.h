// A BSDL text read by the JTAG library's reader, and a simulated device made from the same
// text, for tests above the library that sample the device through the chain.
#pragma once

#include <memory>

#include "chainwarden/BSDLObjects.h"
#include "platform/StringList.h"
#include "sim/SimBoundaryScan.h"
#include "sim/SimChain.h"

namespace testing_support {

// Holds the reader, which owns the entities; Entity() is the first one, nil when the text
// has none.
class TReadBSDL {
public:
    explicit TReadBSDL(const QString& AText)
        : FReader(QStringLiteral("device.bsd")) {
        TStringList lines;
        lines.SetText(AText);
        FReader.ReadLines(lines);
    }
    IBSDLEntity* Entity() {
        if (FReader.Entities().empty()) return nullptr;
        auto* entity = dynamic_cast<chainwarden::TBSDLEntity*>(FReader.Entities().begin()->second.get());
        return entity;
    }
    const chainwarden::TReaderBSDL& Reader() const { return FReader; }

private:
    chainwarden::TReaderBSDL FReader;
};

// A simulated device made from the same text, added to the chain.
inline sim::TSimBoundaryScanDevice& AddBSDLDevice(sim::TSimChain& AChain, const std::string& AName,
                                                  const QString& AText) {
    return AChain.AddDevice(sim::TSimBoundaryScanDevice::FromBSDL(AName, AText));
}

} // namespace testing_support
