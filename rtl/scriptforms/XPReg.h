// The themed control library and the instrument controls as components of script forms:
// every class a form file may hold (the palette pages "Varnox Standard" and "Instrument
// Controls", and the classes registered only for form streaming) with the class chain the
// control binding units name, a factory, the properties form files and scripts use, and
// the events the live controls fire. Classes that stand between a palette class and the
// standard ones (TCustomXPEdit, TCustomInstrumentSlider ...) carry no factory: form files
// name only the leaf classes.
#pragma once

#include <functional>

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "rtl/script/DCComponents.h"
#include "rtl/scriptforms/XPScriptComponents.h"

class QPainter;
class QRect;

#define RACKMERE_XP_CLASS(Name) extern const TMetaClass Name##_Class;
// WinXPButtons
RACKMERE_XP_CLASS(TWinXPCustomButtonControl)
RACKMERE_XP_CLASS(TWinXPCustomButton)
RACKMERE_XP_CLASS(TWinXPButton)
RACKMERE_XP_CLASS(TXPCustomBitBtn)
RACKMERE_XP_CLASS(TXPBitBtn)
RACKMERE_XP_CLASS(TXPCheckControl)
RACKMERE_XP_CLASS(TXPRadioButton)
// XPButton
RACKMERE_XP_CLASS(TXPCustomButton)
RACKMERE_XP_CLASS(TXPButtonEx)
RACKMERE_XP_CLASS(TXPCustomGraphicButton)
RACKMERE_XP_CLASS(TXPGraphicButton)
RACKMERE_XP_CLASS(TXPPanel)
RACKMERE_XP_CLASS(TXPScrollBox)
RACKMERE_XP_CLASS(TXPScrollUpButton)
RACKMERE_XP_CLASS(TXPScrollDownButton)
// XPButtonSet, XPCheckSet, XPGroups, XPImages, XPPanels, XPProgress, XPScrolls
RACKMERE_XP_CLASS(TXPMultiButton)
RACKMERE_XP_CLASS(TXPCheckBoxesControl)
RACKMERE_XP_CLASS(TXPCheckBoxItem)
RACKMERE_XP_CLASS(TXPCheckBoxItems)
RACKMERE_XP_CLASS(TXPCustomGroupBox)
RACKMERE_XP_CLASS(TXPGroupBox)
RACKMERE_XP_CLASS(TXPCustomRadioGroup)
RACKMERE_XP_CLASS(TXPRadioGroup)
RACKMERE_XP_CLASS(TCompressedBitmap)
RACKMERE_XP_CLASS(TXPImageList)
// The action lists of a form and their actions, which labels show and run.
RACKMERE_XP_CLASS(TXPCustomExtPanel)
RACKMERE_XP_CLASS(TXPExtPanel)
RACKMERE_XP_CLASS(TXPCustomStripedPanel)
RACKMERE_XP_CLASS(TXPStripedPanel)
RACKMERE_XP_CLASS(TXPProgressBar)
RACKMERE_XP_CLASS(TCustomXPScrollBar)
RACKMERE_XP_CLASS(TXPScrollBar)
// XPSplitButton, XPStatus, XPTrack
RACKMERE_XP_CLASS(_TWinControl)
RACKMERE_XP_CLASS(TXPSplitButton)
RACKMERE_XP_CLASS(TXStatusBar)
RACKMERE_XP_CLASS(TXStatusPanel)
RACKMERE_XP_CLASS(TXStatusPanels)
RACKMERE_XP_CLASS(TXPTrackBar)
// XPCombo, XPEdits2, XPExtEdits, XPLists, XPPageControl
RACKMERE_XP_CLASS(TXPCustomComboBox)
RACKMERE_XP_CLASS(TXPComboBox)
RACKMERE_XP_CLASS(TXPPopupListBox)
RACKMERE_XP_CLASS(TCustomXPEdit)
RACKMERE_XP_CLASS(TBaseXPSpinEdit)
RACKMERE_XP_CLASS(TCustomXPSpinEdit)
RACKMERE_XP_CLASS(TXPSpinEdit)
RACKMERE_XP_CLASS(TCustomXPWideSpinEdit)
RACKMERE_XP_CLASS(TXPWideSpinEdit)
RACKMERE_XP_CLASS(TXPCustomButtonEdit)
RACKMERE_XP_CLASS(TXPEditButton)
RACKMERE_XP_CLASS(TXPButtonEdit)
RACKMERE_XP_CLASS(TXPDirectoryEdit)
RACKMERE_XP_CLASS(TXPFileNameEdit)
RACKMERE_XP_CLASS(TXPHistoryEdit)
RACKMERE_XP_CLASS(TCustomXPListBox)
RACKMERE_XP_CLASS(TXPListBox)
RACKMERE_XP_CLASS(TInstrumentListBox)
RACKMERE_XP_CLASS(TWinXPCustomTabControl)
RACKMERE_XP_CLASS(TWinXPPageControl)
RACKMERE_XP_CLASS(TWinXPTabControl)
RACKMERE_XP_CLASS(TWinXPTabSheet)
// XPExtCtrls, PathLabel
RACKMERE_XP_CLASS(TXPCustomSpeedButton)
RACKMERE_XP_CLASS(TXPSpeedButton)
RACKMERE_XP_CLASS(TXPSpeedButtonActionLink)
RACKMERE_XP_CLASS(TXPDoubleRect)
RACKMERE_XP_CLASS(TXPHotLink)
RACKMERE_XP_CLASS(TXPSplitter)
RACKMERE_XP_CLASS(TXPTransButton)
RACKMERE_XP_CLASS(TXPUnicodeLabel)
RACKMERE_XP_CLASS(TXPUpDown)
RACKMERE_XP_CLASS(TXPURLLabel)
RACKMERE_XP_CLASS(TxpWebBrowser)
RACKMERE_XP_CLASS(TPathLabel)
// Instrument widgets and controls
RACKMERE_XP_CLASS(TCustomInstrumentSlider)
RACKMERE_XP_CLASS(TCustomInstrumentTrackBar)
RACKMERE_XP_CLASS(TCustomInstrumentKnob)
RACKMERE_XP_CLASS(TInstrumentTrackBar)
RACKMERE_XP_CLASS(TInstrumentKnob)
RACKMERE_XP_CLASS(TCustomInstrumentTerminal)
RACKMERE_XP_CLASS(TCustomInstrumentLabel)
RACKMERE_XP_CLASS(TCustomInstrumentCaption)
RACKMERE_XP_CLASS(TCustomGraphicInstrumentWithBackground)
RACKMERE_XP_CLASS(TCustomGraphicInstrumentWithNoise)
RACKMERE_XP_CLASS(TCustomGraphicInstrumentWithInterior)
RACKMERE_XP_CLASS(TCustomInstrumentButton)
RACKMERE_XP_CLASS(TCustomInstrumentGlyphButton)
RACKMERE_XP_CLASS(TCustomInstrumentCheckBox)
RACKMERE_XP_CLASS(TCustomInstrumentRadioButton)
RACKMERE_XP_CLASS(TCustomInstrumentDigitsPanel)
RACKMERE_XP_CLASS(TCustomInstrumentDigitsPanelWithBackground)
RACKMERE_XP_CLASS(TCustomInstrumentLEDsPanel)
RACKMERE_XP_CLASS(TCustomInstrumentNumericPanel)
RACKMERE_XP_CLASS(TCustomInstrumentLEDDigits)
RACKMERE_XP_CLASS(TCustomInstrumentGauge)
RACKMERE_XP_CLASS(TCustomInstrumentGraph)
RACKMERE_XP_CLASS(TCustomInstrumentSingleGraph)
RACKMERE_XP_CLASS(TCustomInstrumentMultiGraph)
RACKMERE_XP_CLASS(TSignalLinkManager)
RACKMERE_XP_CLASS(TSignalInstrumentManagerWrapper)
RACKMERE_XP_CLASS(TIOSignalLink)
RACKMERE_XP_CLASS(TInputIOSignalLink)
RACKMERE_XP_CLASS(TOutputIOSignalLink)
#undef RACKMERE_XP_CLASS

// The class of the instrument control of that name ("TInstrumentGauge" ...), or nullptr.
TClass InstrumentControlClass(const QString& Name);

// The names of every class a form file may hold, the palette pages' classes first in their
// order, then the streaming-only ones.
const QStringList& ScriptFormPaletteClasses();

// A Qt property's value for scripts (Boolean, integers, Double, else text), and back into
// the property's type.
TScriptValue QtValueToScript(const QVariant& Value);
QVariant ScriptValueToQt(const TScriptValue& Value, int TypeId);

// Publishes each property the Qt class declares beyond QWidget's (or QObject's, for a
// class that is no widget) through the object's meta-object.
void PublishQtProperties(TClass Class, const QMetaObject* QtClass);

// Puts the classes above into the component-class table; once per process. Called by
// RegisterXPScriptComponents.
void RegisterXPControlComponents();
// The digital-I/O signal links alone (TIOSignalLink without a palette icon, the input and
// output links), for streaming; once per process, and part of the above.
void RegisterSignalLinkComponents();

// Paints a piece of a control drawn by its owner (a row of an owner-drawn combo box's list,
// a status panel) through the script's handler of Event: the binding units install one for
// each event, as the canvas the handler draws on and the records it is given are theirs.
using TOwnerDrawRelay = std::function<void(TComponentAdapter& Adapter, const QString& Event, QWidget* Control,
                                           QPainter& Canvas, int Index, const QRect& Rect, int State)>;
void SetOwnerDrawRelay(TOwnerDrawRelay Relay, const QString& Event = QStringLiteral("OnDrawItem"));

// Fires a notify event of the adapter when its slot is called: for controls whose change
// signal is declared by each class on its own rather than by a shared base. Owned by the
// adapter.
class TScriptEventRelay : public QObject {
    Q_OBJECT
public:
    TScriptEventRelay(TComponentAdapter* Adapter, QString Event);

public Q_SLOTS:
    void Fire();

private:
    QPointer<TComponentAdapter> FAdapter;
    QString FEvent;
};
