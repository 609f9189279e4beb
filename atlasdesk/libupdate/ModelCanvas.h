// The drawing panel of the model views: a holder for the library module's preview form
// that fills the panel in its colours.
#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include "atlasdesk/libupdate/NamedControl.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"

namespace atlasdesk {

inline TExternalFormComponent* FillWithFormHolder(QWidget* Canvas, const char* Name) {
    Canvas->setAutoFillBackground(true);
    auto* holder = Named(new TExternalFormComponent(Canvas), Name);
    holder->setPalette(Canvas->palette());
    auto* layout = new QVBoxLayout(Canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(holder);
    return holder;
}

} // namespace atlasdesk
