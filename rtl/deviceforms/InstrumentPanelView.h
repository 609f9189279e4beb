// The host view of an instrument's docked panel: a panel of the "&Instruments" category
// that owns its panel form and tells the form which host frame it is docked in.
#pragma once

#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/forms/RT_PanelForms.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

class TInstrumentPanelView : public TServerViewOf<ICategorizedServerViewImpl> {
public:
    TInstrumentPanelView(const QString& AName, TServerPanelForm* AForm)
        : TServerViewOf(AName, AForm)
        , FPanelForm(AForm) {}

    LongBool GetIsPanel() override { return -1; }
    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& ParentWindow) override {
        TServerViewOf::SetParentWindow(ParentWindow);
        FPanelForm->TakeHolder(ParentWindow);
    }
    QString GetCategory() override { return QStringLiteral("&Instruments"); }
    QString GetSubCategory() override { return QString(); }

private:
    TServerPanelForm* FPanelForm;
};
