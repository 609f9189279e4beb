#include "benchware/framework/Rt_BSDLDevicePins.h"

namespace benchware {

std::vector<std::unique_ptr<TBSDLDevicePin>> DevicePinsFromBSDLLines(const QStringList& ALines) {
    std::vector<std::unique_ptr<TBSDLDevicePin>> pins;
    for (const QString& line : ALines) {
        const QStringList fields = line.split(u'\t');
        bool kindRead = false, directionRead = false;
        const int kind = fields.value(2).toInt(&kindRead);
        const int direction = fields.value(3).toInt(&directionRead);
        if ((fields.size() != 4 && fields.size() != 6) || fields[0].isEmpty() || !kindRead || !directionRead)
            continue;
        const QString pair = fields.value(4);
        const QString polarity = fields.value(5);
        const bool paired = !pair.isEmpty() && (polarity == QLatin1String("P") || polarity == QLatin1String("N"));
        const bool io =
            kind == eScanPinKind_Normal && (direction == eElectricInput || direction == eElectricOutput ||
                                            direction == eElectricIO || direction == eElectricOpenCollector ||
                                            direction == eElectricOpenEmitter || direction == eElectricHiZ);
        pins.push_back(std::make_unique<TBSDLDevicePin>(fields[0], fields[1], io, io && direction == eElectricInput,
                                                        paired ? pair : QString(),
                                                        paired ? polarity[0] : QChar()));
    }
    return pins;
}

} // namespace benchware
