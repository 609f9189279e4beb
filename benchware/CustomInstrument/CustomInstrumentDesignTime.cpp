/*
 * Assembles what a panel designer needs to know about the instrument controls: palette pages,
 * classes that only streams may name, hidden properties and two callbacks. The controls are
 * registered first, then the description is filled in and returned by value. The callbacks capture
 * nothing and work only on the objects passed to them.
 */
#include "benchware/CustomInstrument/CustomInstrumentDesignTime.h"

#include "benchware/CustomInstrument/CustomInstrumentControls.h"
#include "rtl/dio/RT_Digital_IO.h"

namespace benchware {

namespace {

// The signal list the designer gave the control, whatever its class.
IGetSignals_Design* SignalsOf(QObject* Control) {
    using namespace CustomInstrumentControls;
    // TSignalsHolder is a second base and no QObject, so qobject_cast cannot reach it;
    // dynamic_cast crosses over from the QObject side. Controls without that base give null.
    if (auto* holder = dynamic_cast<TSignalsHolder*>(Control)) return holder->GetSignalsIntf();
    return nullptr;
}

} // namespace

// May be called repeatedly: the registration inside runs once, and each call returns a separate
// description.
TCustomInstrumentDesignTime RegisterCustomInstrumentDesignTime() {
    RegisterCustomInstrumentControls();
    TCustomInstrumentDesignTime design;
    design.Pages.push_back(
        TPalettePage{QStringLiteral("Standard Components"),
                     {"TActionList", "TBevel", "TImage", "TImageList", "TPanel", "TPaintBox", "TPopupMenu",
                      "TTimer", "TOpenDialog", "TSaveDialog", "TFontDialog", "TColorDialog", "TPrintDialog",
                      "TPrinterSetupDialog", "TPageSetupDialog", "TFindDialog", "TReplaceDialog"}});
    // Taken from the family table, so a control added there appears on this page without a change
    // here.
    design.Pages.push_back(TPalettePage{QStringLiteral("Instrument Controls"),
                                        CustomInstrumentControls::InstrumentControlClassNames()});
    // Neither name is on the two pages above.
    design.StreamingOnly = {QStringLiteral("TShape"), QStringLiteral("TInstrumentLEDButton")};
    design.Hidden = {QStringLiteral("TInstrumentCaption.AutoSize"),
                     QStringLiteral("TInstrumentLEDsPanel.UseDefaultDigitClick"),
                     QStringLiteral("*.SignalValue"), QStringLiteral("*.OnUserChange")};
    // Offers inputs first, then outputs. A control that is both, with 2 inputs and 3 outputs, gets
    // 5 names; a name present in both lists appears twice. A null control, one without a signal
    // list or one that is no ISignalControl gets an empty list.
    design.SignalNameValues = [](QObject* Control) {
        QStringList names;
        IGetSignals_Design* signals_ = Control ? SignalsOf(Control) : nullptr;
        auto* direction = qobject_cast<ISignalControl*>(Control);
        if (!signals_ || !direction) return names;
        if (direction->IsInputControl())
            for (int32_t i = 0; i < signals_->GetInputSignalCount(); ++i)
                names << signals_->GetInputSignalName(i);
        if (direction->IsOutputControl())
            for (int32_t i = 0; i < signals_->GetOutputSignalCount(); ++i)
                names << signals_->GetOutputSignalName(i);
        return names;
    };
    design.EditCollection = [](const TCollectionEditorDesigner& Designer, QObject* Edited,
                               const QString& PropertyName) {
        // The property editor is a temporary that lasts for this one edit; its result is passed on
        // unchanged.
        return TXPCollectionProperty(Designer, Edited, PropertyName).Edit();
    };
    return design;
}

} // namespace benchware
