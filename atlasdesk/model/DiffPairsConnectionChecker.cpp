// Device checks of differential pairs against the device descriptions of the JTAG library.
#include <map>

#include <QHash>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"

namespace atlasdesk {

namespace {

// Either side stays null when the device description names only one pin for the differential id.
struct TDifferentialPinPair {
    InterfacePtr<IDevicePin> PositivePin;
    InterfacePtr<IDevicePin> NegativePin;
};

// The comparator is a plain function pointer, so Pairs must be given one where it is declared; a
// default-made map would call a null pointer when ordering its keys. Ids that CompareStrings finds
// equal share one entry.
struct TDeviceInstance {
    QString Designator;
    InterfacePtr<IDeviceInformation> Information;
    // By the device's differential id, in name order.
    std::map<QString, TDifferentialPinPair, bool (*)(const QString&, const QString&)> Pairs{
        [](const QString& A, const QString& B) { return CompareStrings(A, B) < 0; }};
};

// Pin 5 of part U1 gives U1-5, a pin without a part just 5; callers lower the case before
// comparing.
QString PinKey(const TNetItem* Pin) {
    return Pin->Part ? Pin->Part->GetPhysicalDesignator() + u'-' + Pin->PinNumber : Pin->PinNumber;
}

// Checks differential pairs against the pins that device descriptions mark as differential.
// Execute first indexes the described devices by designator, then goes over the pins on both nets
// of each pair: a pin of a known device must be differential, have the polarity of its net, and
// have its partner on the other net.
class TDiffPairsConnectionChecker {
public:
    explicit TDiffPairsConnectionChecker(TSourceDocument& ADocument)
        : FDocument(ADocument) {}

    void Execute() {
        if (!GetDeviceManager()) return;
        CollectDeviceInstances();
        for (int32_t i = 0; i < FDocument.DifferentialPairs.GetCount(); ++i)
            CheckPair(*static_cast<TDifferentialPair*>(FDocument.DifferentialPairs.GetItem(i)));
    }

private:
    void CollectDeviceInstances() {
        for (int32_t i = 0; i < FDocument.Components.GetCount(); ++i) {
            auto* component = static_cast<TFullComponent*>(FDocument.Components.GetItem(i));
            InterfacePtr<IDeviceManager> manager = GetDeviceManager();
            InterfacePtr<IDeviceInformation> information =
                manager ? manager->GetDeviceInformation(component->GetKorvoDeviceId()) : nullptr;
            // A component without a description gets no entry, and CheckNet then passes over its
            // pins in silence.
            if (!information) continue;
            const QString key = component->GetPhysicalDesignator().toLower();
            if (FInstances.contains(key)) continue; // the first component of a designator is the device
            TDeviceInstance& instance = FInstances[key];
            instance.Designator = component->GetPhysicalDesignator();
            instance.Information = information;
            for (int32_t p = 0; p < information->GetDevicePinCount(); ++p) {
                InterfacePtr<IDevicePin> pin = information->GetDevicePin(p);
                // Only differential pins are kept, so a later lookup of an ordinary pin of this
                // device finds nothing and is reported as unconnected.
                if (!pin || !(pin->GetIsPosPinOfDiffPair() || pin->GetIsNegPinOfDiffPair())) continue;
                // A pin flagged both ways counts as positive, and a later pin with the same id and
                // polarity replaces the earlier one.
                TDifferentialPinPair& pair = instance.Pairs[pin->GetUniqueDifferentialID()];
                (pin->GetIsPosPinOfDiffPair() ? pair.PositivePin : pair.NegativePin) = pin;
            }
        }
    }

    // The device pair holding a pin of that number, with the pin's polarity (1 or 2).
    static const TDifferentialPinPair* FindPinPairOfPin(TDeviceInstance& Instance, const QString& Number,
                                                        uint8_t& Polarity) {
        const TDifferentialPinPair* result = nullptr;
        Polarity = 0;
        const auto matches = [&](const InterfacePtr<IDevicePin>& Pin) {
            return Pin && !Number.isEmpty() &&
                   DevicePinNumber(Pin->GetPinNumber(), Instance.Information.Get())
                           .compare(Number, Qt::CaseInsensitive) == 0;
        };
        // A positive match overrides an earlier negative one, while a negative match counts only
        // if nothing was found yet; the search therefore runs through all pairs.
        for (const auto& [name, pair] : Instance.Pairs) {
            if (matches(pair.PositivePin)) {
                result = &pair;
                Polarity = eDiffPairPositive;
            } else if (!result && matches(pair.NegativePin)) {
                result = &pair;
                Polarity = eDiffPairNegative;
            }
        }
        return result;
    }

    static QHash<QString, TNetItem*> PinsOf(TNet* Net) {
        QHash<QString, TNetItem*> pins;
        // A null net gives an empty table; of several pins with one key the first stays.
        if (Net)
            for (TNetItem* pin : Net->GetPins())
                if (!pins.contains(PinKey(pin).toLower())) pins.insert(PinKey(pin).toLower(), pin);
        return pins;
    }

    void CheckPair(TDifferentialPair& Pair) {
        TNet* positive = Pair.GetPositiveNet();
        TNet* negative = Pair.GetNegativeNet();
        // Both tables are ready before either check, since each net's pins look for their partners
        // in the other's table.
        const QHash<QString, TNetItem*> positivePins = PinsOf(positive), negativePins = PinsOf(negative);
        CheckNet(Pair, positive, eDiffPairPositive, negative, negativePins);
        CheckNet(Pair, negative, eDiffPairNegative, positive, positivePins);
    }

    void CheckNet(TDifferentialPair& Pair, TNet* Net, uint8_t Role, TNet* Other,
                  const QHash<QString, TNetItem*>& OtherPins) {
        if (!Net) return;
        for (TNetItem* pin : Net->GetPins()) {
            if (!pin->Part) continue;
            const auto found = FInstances.find(pin->Part->GetPhysicalDesignator().toLower());
            if (found == FInstances.end()) continue;
            TDeviceInstance& instance = found.value();
            uint8_t polarity = 0;
            const TDifferentialPinPair* devicePair =
                FindPinPairOfPin(instance, DevicePinNumber(pin->PinNumber, instance.Information.Get()), polarity);
            if (!devicePair) {
                SubmitViolationOfClass(QStringLiteral("TViolation_UnconnectedDifferentialPairNet"), &FDocument,
                                       {{Net, pin}, {}, {Pair.Name}, {}});
                continue;
            }
            // A wrong polarity does not end the check: with both pins of a pair swapped between
            // the nets, each is reported as inversed, yet each still finds its partner on the
            // other net and is not misconnected.
            if (polarity != Role)
                SubmitViolationOfClass(QStringLiteral("TViolation_DifferentialPairInversedPolarity"), &FDocument,
                                       {{Net, pin}, {}, {Pair.Name}, {polarity}});
            // The partner is the device pin of the other polarity.
            const InterfacePtr<IDevicePin>& partner =
                polarity == eDiffPairPositive ? devicePair->NegativePin : devicePair->PositivePin;
            // Must be spelt as PinsOf spells its keys: designator, hyphen and schematic pin number
            // in lower case, as in u1-a2; hence the conversion of the device's pin number.
            const QString key =
                partner ? (instance.Designator + u'-' +
                           GetFPGASchPinNumber(partner->GetPinNumber(), instance.Information.Get()))
                              .toLower()
                        : QString();
            // A missing partner counts as misconnected too; with no other net there is nothing to
            // report against.
            if ((!partner || !OtherPins.contains(key)) && Other)
                SubmitViolationOfClass(QStringLiteral("TViolation_DifferentialPairMisconnectedPair"), &FDocument,
                                       {{Other, pin},
                                        {},
                                        {Pair.Name, partner ? partner->GetPinNumber() : QStringLiteral("Unknown")},
                                        {}});
        }
    }

    TSourceDocument& FDocument;
    QHash<QString, TDeviceInstance> FInstances;
};

} // namespace

void CheckDifferentialPairConnections(TSourceDocument* Document) {
    if (Document) TDiffPairsConnectionChecker(*Document).Execute();
}

} // namespace atlasdesk
