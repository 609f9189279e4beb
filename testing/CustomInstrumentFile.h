// A custom instrument's file as a designer would write it, built by the test: a
// configuration (an 8-bit input "Switches", outputs "Level" of 8 bits and "Enable" of one),
// a panel design as a text component stream (a knob, an LED button and a Clear button
// driving the outputs, LEDs, a graph and a cycle counter following the input), a
// DelphiScript program whose OnReadWrite counts cycles and fails on an input of 255 and whose
// main block shows the signal counts (inputs times ten plus outputs), and a small bitmap.
#pragma once

#include <vector>

#include <QBuffer>
#include <QImage>

#include "testing/TessapackFixture.h"

namespace custom_test {

inline const QString cConfig = QStringLiteral(
    "RackTitle=Blinker Panel|Input0Name=Switches|Input0Width=8|Output0Name=Level|Output0Width=8|"
    "Output1Name=Enable|Output1Width=1");

inline const QString cCode = QStringLiteral(R"(var Polls;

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
begin
  SignalManager.GetSignalByName('Level').Value := 0;
end;

begin
  Polls := 0;
  SignalManager.BeginUpdate;
  if SignalManager.IsInUpdate then
    LabelSignals.Caption := SignalManager.GetInputSignalCount * 10 + SignalManager.GetOutputSignalCount;
  SignalManager.EndUpdate;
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
