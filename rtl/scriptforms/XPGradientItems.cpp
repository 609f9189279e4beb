#include "rtl/scriptforms/XPGradientItems.h"

#include <algorithm>

#include "rtl/script/DCScriptRegistry.h"

const TMetaClass TXPGradientStopItem_Class("TXPGradientStopItem", &TPersistent_Class);

TXPGradientStopLink::TXPGradientStopLink(TXPGradient& Gradient, QObject* Holder)
    : QObject(Holder)
    , FGradient(Gradient)
    , FIndex(Gradient.Count()) {
    FGradient.Add(0, clBlack);
}

int TXPGradientStopLink::Position() const {
    return FIndex < FGradient.Count() ? FGradient.Stop(FIndex).Position : 0;
}

void TXPGradientStopLink::SetPosition(int Value) {
    if (FIndex < FGradient.Count()) FGradient.SetStopPosition(FIndex, TXPPercent(std::clamp(Value, 0, 100)));
}

qlonglong TXPGradientStopLink::Color() const {
    return FIndex < FGradient.Count() ? FGradient.Stop(FIndex).Color : 0;
}

void TXPGradientStopLink::SetColor(qlonglong Value) {
    if (FIndex < FGradient.Count()) FGradient.SetStopColor(FIndex, TColor(Value));
}

void PublishGradientProperty(TClass Class, const QString& Name, TXPGradient& (*Gradient)(QObject* Control)) {
    static const bool itemsRegistered = [] {
        RegisterScriptClass(&TXPGradientStopItem_Class);
        PublishStoredProperty(&TXPGradientStopItem_Class, QStringLiteral("Position"), QStringLiteral("Integer"));
        PublishStoredProperty(&TXPGradientStopItem_Class, QStringLiteral("Color"), QStringLiteral("TColor"));
        return true;
    }();
    (void)itemsRegistered;
    PublishObjectProperty(Class, Name, QStringLiteral("TXPGradient"), [Gradient](TComponentAdapter& Adapter) {
        QPointer<QObject> control = Adapter.Object();
        return std::make_unique<TScriptCollection>(
            &TXPGradientStopItem_Class,
            [control, Gradient]() -> QObject* {
                if (!control) return nullptr;
                return new TXPGradientStopLink(Gradient(control), control);
            },
            [control, Gradient] {
                if (!control) return;
                for (TXPGradientStopLink* link : control->findChildren<TXPGradientStopLink*>(Qt::FindDirectChildrenOnly))
                    delete link;
                Gradient(control).Clear();
            });
    });
}
