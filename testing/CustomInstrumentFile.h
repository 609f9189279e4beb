// A custom instrument's file as a designer would write it, built by the test: a
// configuration (an 8-bit input "Switches", outputs "Level" of 8 bits and "Enable" of one),
// a panel design as a text component stream (a knob, an LED button and a Clear button
// driving the outputs, LEDs, a graph and a cycle counter following the input, a Hide button
// that asks the host to hide instrument 7, a Show button that shows it again, a Source button
// that gives a signal manager a source of its own and shows the refusal, and an Options button that opens the panel's
// options), a DelphiScript program whose OnReadWrite counts
// cycles and fails on an input of 255, whose Clear also reads the input from the core at
// once, and whose main block shows the signal counts (inputs times ten plus outputs) and,
// through a signal manager of its own, where the panel stands and its outputs; and a small
// bitmap.
#pragma once

#include <vector>

#include <QBuffer>
#include <QImage>

#include "testing/TessapackFixture.h"

namespace custom_test {

inline const QString cConfig = QStringLiteral(
    "RackTitle=Blinker Panel|Input0Name=Switches|Input0Width=8|Output0Name=Level|Output0Width=8|"
    "Output1Name=Enable|Output1Width=1");

inline const QString cCode = QStringLiteral(R"(var Polls, Where, Manager, Options;

procedure DesignedAreaPanelReadWrite(Sender);
var Value;
begin
  Polls := Polls + 1;
  LabelPolls.Caption := Polls;
  Value := SignalManager.GetSignalByName('Switches').Value;
  if Value = 255 then
    raise('switches overloaded');
end;

procedure ButtonClearClick(Sender);
var Switches;
begin
  SignalManager.GetSignalByName('Level').Value := 0;
  // Read from the core now, not at the next poll.
  Switches := SignalManager.GetSignalByName('Switches');
  SignalManager.BeginUpdate;
  Switches.ForceGetSetValue;
  LabelForced.Caption := Switches.Value;
  SignalManager.EndUpdate;
end;

procedure ButtonOptionsClick(Sender);
begin
  DesignedAreaPanel.ShowOptionsDialog;
end;

procedure ButtonHideClick(Sender);
begin
  DesignedAreaPanel.InstrumentAction(7, iaHide);
end;

procedure ButtonShowClick(Sender);
begin
  DesignedAreaPanel.InstrumentAction(7, iaShow);
end;

procedure ButtonSourceClick(Sender);
begin
  try
    TCustomInstrumentSignalManager.Create(DesignedAreaPanel, Options);
  except
    LabelRuntime.Caption := ExceptionMessage;
  end;
end;

begin
  Polls := 0;
  SignalManager.BeginUpdate;
  if SignalManager.IsInUpdate then
    LabelSignals.Caption := SignalManager.GetInputSignalCount * 10 + SignalManager.GetOutputSignalCount;
  SignalManager.EndUpdate;
  if DesignedAreaPanel.GetIsStandardRackPanel then
    Where := 'rack'
  else
    Where := 'free';
  Manager := TCustomInstrumentSignalManager.Create(DesignedAreaPanel, nil);
  Options := TRackmerePanelOptions.Create;
  if Options <> nil then
    LabelRuntime.Caption := Where + ' ' + IntToStr(Manager.GetOutputSignalCount) + ' ' +
                            Manager.GetOutputSignal(1).Name;
end.
)");

inline const QString cDesign = QStringLiteral(R"(object DesignedAreaPanel: TDesignedAreaPanel
  Left = 0
  Top = 0
  Width = 644
  Height = 110
  OnReadWrite = DesignedAreaPanelReadWrite
  object KnobLevel: TInstrumentKnob
    Left = 8
    Top = 4
    Width = 100
    Height = 100
    MinValue = 0
    MaxValue = 255
    SignalName = 'Level[7..0]'
  end
  object ButtonEnable: TInstrumentGlyphButton
    Left = 120
    Top = 10
    Width = 60
    Height = 24
    IsLED = True
    Caption = 'Enable'
    SignalName = 'Enable'
  end
  object ButtonClear: TInstrumentButton
    Left = 120
    Top = 50
    Width = 60
    Height = 24
    Caption = 'Clear'
    OnClick = ButtonClearClick
  end
  object LedsSwitches: TInstrumentLEDsPanel
    Left = 200
    Top = 10
    Width = 180
    Height = 30
    Digits = 8
    SignalName = 'Switches[7..0]'
  end
  object GraphSwitches: TInstrumentGraph
    Left = 400
    Top = 4
    Width = 230
    Height = 100
    Min = 0
    Max = 255
    SignalName = 'Switches[7..0]'
  end
  object LabelPolls: TInstrumentLabel
    Left = 200
    Top = 60
    Width = 120
    Height = 20
    Caption = '0'
  end
  object LabelSignals: TInstrumentLabel
    Left = 200
    Top = 84
    Width = 120
    Height = 20
    Caption = ''
  end
  object LabelForced: TInstrumentLabel
    Left = 330
    Top = 60
    Width = 60
    Height = 20
    Caption = ''
  end
  object LabelRuntime: TInstrumentLabel
    Left = 330
    Top = 84
    Width = 60
    Height = 20
    Caption = ''
  end
  object ButtonOptions: TInstrumentButton
    Left = 330
    Top = 41
    Width = 60
    Height = 18
    Caption = 'Options'
    OnClick = ButtonOptionsClick
  end
  object ButtonHide: TInstrumentButton
    Left = 120
    Top = 80
    Width = 28
    Height = 24
    Caption = 'Hide'
    OnClick = ButtonHideClick
  end
  object ButtonShow: TInstrumentButton
    Left = 152
    Top = 80
    Width = 28
    Height = 24
    Caption = 'Show'
    OnClick = ButtonShowClick
  end
  object ButtonSource: TInstrumentButton
    Left = 120
    Top = 36
    Width = 60
    Height = 12
    Caption = 'Source'
    OnClick = ButtonSourceClick
  end
end
)");

inline QByteArray Bitmap() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline std::vector<uint8_t> InstrumentFile(const QString& Config, const QString& Code, const QString& Design,
                                           bool WithBitmap = false) {
    testing_support::TTessapackEntries entries{{"config", Config.toUtf8()}};
    if (!Code.isEmpty()) entries.push_back({"code", Code.toUtf8()});
    if (!Design.isEmpty()) entries.push_back({"design", Design.toUtf8()});
    if (WithBitmap) entries.push_back({"bitmap", Bitmap()});
    const QByteArray file = testing_support::MakeTessapack(entries);
    return std::vector<uint8_t>(file.begin(), file.end());
}

} // namespace custom_test
