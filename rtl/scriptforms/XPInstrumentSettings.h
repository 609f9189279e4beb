// The settings of the instrument controls that their Qt classes do not carry as properties:
// the knob's and track bar's looks and hint, the gauge's sweep and colours, the digit panels'
// layout, number format and colours, the radio group's items, and the label's hot-key switch,
// as form files give them and scripts read and change them; and the order a form file is
// read in, for the controls whose setters act otherwise while they are read.
#pragma once

// Registers them on the controls' classes; called once with the instrument controls, before
// their Qt properties are published.
void RegisterInstrumentSettings();
