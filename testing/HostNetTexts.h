// The nets of a compiled document as host tests read them through the project's
// interfaces: one text per net with items, its items sorted and joined by blanks (a pin
// "U1-3", a port ">P", a power object "$GND", a sheet entry "S.E", anything else its id),
// the nets sorted.
#pragma once

#include <QStringList>

#include "rtl/idl/WorkspaceInterfaces.h"

namespace hosttest {

inline QString NetItemText(const InterfacePtr<INetItem>& Item) {
    const QString kind = Item->DM_ObjectKindString();
    if (kind == QLatin1String("Pin")) return Item->DM_PhysicalPartDesignator() + u'-' + Item->DM_PinNumber();
    if (kind == QLatin1String("Port")) return u'>' + Item->DM_Id();
    if (kind == QLatin1String("Power Object")) return u'$' + Item->DM_Id();
    if (kind == QLatin1String("Sheet Entry")) return Item->DM_ShortDescriptorString().replace(u'-', u'.');
    return Item->DM_Id();
}

inline QStringList DocumentNetTexts(const InterfacePtr<IDocument>& Document) {
    QStringList nets;
    for (int32_t n = 0; n < Document->DM_NetCount(); ++n) {
        const InterfacePtr<INet> net = Document->DM_Nets(n);
        QStringList items;
        for (int32_t i = 0; i < net->DM_AllNetItemCount(); ++i)
            items << NetItemText(net->DM_AllNetItems(i));
        items.sort();
        if (!items.isEmpty()) nets << items.join(u' ');
    }
    nets.sort();
    return nets;
}

} // namespace hosttest
