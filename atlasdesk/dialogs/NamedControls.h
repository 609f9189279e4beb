// A captioned control (button, check box) made with the object name tests find it by.
#pragma once

#include <QString>
#include <QWidget>

namespace atlasdesk {

template <class TControl> TControl* NamedControl(QWidget* Owner, const char* Name, const QString& Caption) {
    auto* control = new TControl(Caption, Owner);
    control->setObjectName(QLatin1String(Name));
    return control;
}

} // namespace atlasdesk
