// A script form written by hand with one of every class a form file may hold: the palette
// classes of the themed control library, the classes registered for form streaming and the
// instrument controls. Its unit's Exercise writes one property of each control, reads it
// back and calls one method of each, writing "Name=value" per control into a file; OnClick
// of the themed button and OnChange of the track bar add to the unit's Events list, which
// the themed label then shows.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace script_form_all_controls {

struct TControlCase {
    const char* Class;
    const char* Name;
    // Property written and read back, the value written (script text), what it reads back.
    const char* Property;
    const char* Value;
    const char* Expected;
    // One method call on the control.
    const char* Call;
};

// In the order of the palette pages, then the streaming classes.
inline const TControlCase cControls[] = {
    {"TWinXPPageControl", "PageControl1", "ActivePageIndex", "1", "1", "SelectNextPage(True)"},
    {"TWinXPTabControl", "TabControl1", "Hint", "'tabs'", "tabs", "GetTabIndex"},
    {"TXPBitBtn", "BitBtn1", "Caption", "'Bit'", "Bit", "ButtonMouseUp(1, 1)"},
    {"TXPButton", "XPButton1", "State", "xbsHot", "1", "Repaint"},
    {"TXPButtonEdit", "ButtonEdit1", "Text", "'button edit'", "button edit", "SelectAll"},
    {"TXPButtonEx", "ButtonEx1", "Caption", "'Ex'", "Ex", "Invalidate"},
    {"TXPCheckBox", "CheckBox1", "Checked", "True", "True", "GetChecked"},
    {"TXPComboBox", "ComboBox1", "Text", "'combo'", "combo", "CloseUp"},
    {"TXPDirectoryEdit", "DirectoryEdit1", "Text", "'/tmp'", "/tmp", "ClearUndo"},
    {"TXPEdit", "Edit1", "Text", "'edit'", "edit", "SelectAll"},
    {"TXPExtPanel", "ExtPanel1", "Kind", "epkGradient", "2", "GetDrawingMode"},
    {"TXPFileNameEdit", "FileNameEdit1", "Text", "'a.txt'", "a.txt", "Undo"},
    {"TXPGroupBox", "GroupBox1", "Caption", "'Group'", "Group", "Repaint"},
    {"TXPHistoryEdit", "HistoryEdit1", "Text", "'history'", "history", "HistoryChanged"},
    {"TXPImageList", "ImageList1", "Tag", "7", "7", "FindComponent('none')"},
    {"TXPLabel", "XPLabel1", "Caption", "'Themed label'", "Themed label", "Repaint"},
    {"TXPListBox", "ListBox1", "ItemIndex", "1", "1", "SelectAll"},
    {"TXPProgressBar", "ProgressBar1", "Position", "40", "40", "StepBy(10)"},
    {"TXPRadioButton", "RadioButton1", "Checked", "True", "True", "GetChecked"},
    {"TXPRadioGroup", "RadioGroup1", "ItemIndex", "1", "1", "Repaint"},
    {"TXPScrollBar", "ScrollBar1", "Position", "30", "30", "SetParams(30, 0, 100)"},
    {"TXPSpeedButton", "SpeedButton1", "Caption", "'Speed'", "Speed", "GetImageState"},
    {"TXPSpinEdit", "SpinEdit1", "Value", "5", "5", "InternalIncrementValue"},
    {"TXPSplitButton", "SplitButton1", "Caption", "'Split'", "Split", "AfterHidePopup"},
    {"TXPSplitter", "Splitter1", "Hint", "'splitter'", "splitter", "Repaint"},
    {"TXPTrackBar", "TrackBar1", "Position", "3", "3", "SetTick(2)"},
    {"TXStatusBar", "StatusBar1", "Hint", "'status'", "status", "UpdatePanel"},
    {"TSignalLinkManager", "SignalLinkManager1", "Tag", "3", "3", "ClearSignalLinks"},
    {"TInstrumentBackgroundPanel", "InstrumentBackgroundPanel1", "Hint", "'background panel'",
     "background panel", "Repaint"},
    {"TInstrumentBackground", "InstrumentBackground1", "Hint", "'background'", "background", "Repaint"},
    {"TInstrumentButton", "InstrumentButton1", "Caption", "'Press'", "Press", "Repaint"},
    {"TInstrumentCaption", "InstrumentCaption1", "Hint", "'caption'", "caption", "Repaint"},
    {"TInstrumentCheckBox", "InstrumentCheckBox1", "Checked", "True", "True", "Repaint"},
    {"TInstrumentEdit", "InstrumentEdit1", "Text", "'12'", "12", "Repaint"},
    {"TInstrumentGauge", "InstrumentGauge1", "Position", "60", "60", "Repaint"},
    {"TInstrumentGlyphButton", "InstrumentGlyphButton1", "Caption", "'Glyph'", "Glyph", "Repaint"},
    {"TInstrumentGraph", "InstrumentGraph1", "Max", "200", "200", "Repaint"},
    {"TInstrumentKnob", "InstrumentKnob1", "Value", "25", "25", "SetMaxValue(80)"},
    {"TInstrumentLabel", "InstrumentLabel1", "Hint", "'label'", "label", "Repaint"},
    {"TInstrumentLEDDigits", "InstrumentLEDDigits1", "Value", "42", "42", "Repaint"},
    {"TInstrumentLEDsPanel", "InstrumentLEDsPanel1", "Value", "5", "5", "Repaint"},
    {"TInstrumentMultiGraph", "InstrumentMultiGraph1", "Max", "300", "300", "Repaint"},
    {"TInstrumentNumericPanel", "InstrumentNumericPanel1", "Value", "77", "77", "Repaint"},
    {"TInstrumentPanel", "InstrumentPanel1", "Hint", "'panel'", "panel", "Repaint"},
    {"TInstrumentProgressBar", "InstrumentProgressBar1", "Position", "70", "70", "Repaint"},
    {"TInstrumentRadioButton", "InstrumentRadioButton1", "Checked", "True", "True", "Repaint"},
    {"TInstrumentRadioGroup", "InstrumentRadioGroup1", "Hint", "'group'", "group", "Repaint"},
    {"TInstrumentScrollBar", "InstrumentScrollBar1", "Hint", "'scroll'", "scroll", "Repaint"},
    {"TInstrumentListBox", "InstrumentListBox1", "ItemIndex", "1", "1", "Repaint"},
    {"TInstrumentShape", "InstrumentShape1", "Radius", "4", "4", "Repaint"},
    {"TInstrumentSilkScreen", "InstrumentSilkScreen1", "Hint", "'silk'", "silk", "Repaint"},
    {"TInstrumentTerminal", "InstrumentTerminal1", "Hint", "'terminal'", "terminal", "Repaint"},
    {"TInstrumentTrackBar", "InstrumentTrackBar1", "Value", "30", "30", "SetMinValue(10)"},
    {"TSignalInstrumentManagerWrapper", "SignalInstrumentManagerWrapper1", "Tag", "4", "4", "DoPoll"},
    {"TPathLabel", "PathLabel1", "Caption", "'/home/user/designs/board/top.pas'",
     "/home/user/designs/board/top.pas", "Repaint"},
    {"TXPUnicodeLabel", "UnicodeLabel1", "Caption", "'Unicode \u00e9t\u00e9'", "Unicode \u00e9t\u00e9",
     "Repaint"},
    {"TWinXPTabSheet", "TabSheet1", "Caption", "'First'", "First", "Repaint"},
};

// Classes that hold no visual control: no place on the form.
inline bool IsComponentOnly(const char* Class) {
    const QString c = QString::fromLatin1(Class);
    return c == u"TXPImageList" || c == u"TSignalLinkManager" || c == u"TSignalInstrumentManagerWrapper";
}

inline bool IsBackground(const char* Class) {
    const QString c = QString::fromLatin1(Class);
    return c == u"TInstrumentBackgroundPanel" || c == u"TInstrumentBackground";
}

inline constexpr int cColumns = 4;
inline constexpr int cCellWidth = 200;
inline constexpr int cCellHeight = 58;

// The form file: a grid of the controls, the sheets inside the page control. AFormLines are
// further property lines of the form ("  FormKind = fkNormal\n" where the scripting plug-in
// shows it).
inline QString FormText(const QString& AFormName, const QString& AClassName, const QString& ACaption,
                        const QString& AFormLines = QString()) {
    QString text = QStringLiteral("object %1: %2\n  Left = 40\n  Top = 40\n  Width = %3\n  Height = %4\n"
                                  "  Caption = '%5'\n")
                       .arg(AFormName, AClassName)
                       .arg(cColumns * cCellWidth + 16)
                       .arg(15 * cCellHeight + 40)
                       .arg(ACaption) +
                   AFormLines;
    // The instrument backgrounds fill the form: read first, they lie under the rest.
    std::vector<const TControlCase*> order;
    for (const TControlCase& c : cControls)
        if (IsBackground(c.Class)) order.push_back(&c);
    for (const TControlCase& c : cControls)
        if (!IsBackground(c.Class)) order.push_back(&c);
    int cell = 0;
    for (const TControlCase* entry : order) {
        const TControlCase& c = *entry;
        const QString cls = QString::fromLatin1(c.Class);
        if (cls == u"TWinXPTabSheet") continue;
        text += QStringLiteral("  object %1: %2\n").arg(QLatin1String(c.Name), cls);
        if (!IsComponentOnly(c.Class)) {
            text += QStringLiteral("    Left = %1\n    Top = %2\n    Width = %3\n    Height = %4\n")
                        .arg(8 + (cell % cColumns) * cCellWidth)
                        .arg(8 + (cell / cColumns) * cCellHeight)
                        .arg(cCellWidth - 16)
                        .arg(cCellHeight - 12);
            ++cell;
        }
        if (cls == u"TWinXPPageControl")
            text += QStringLiteral("    object TabSheet1: TWinXPTabSheet\n      Caption = 'One'\n    end\n"
                                   "    object TabSheet2: TWinXPTabSheet\n      Caption = 'Two'\n    end\n");
        if (cls == u"TXPRadioGroup" || cls == u"TXPListBox" || cls == u"TXPComboBox" ||
            cls == u"TInstrumentListBox")
            text += QStringLiteral("    Items.Strings = (\n      'Alpha'\n      'Beta')\n");
        if (cls == u"TXPButton")
            text += QStringLiteral("    Caption = 'Click me'\n    OnClick = XPButton1Click\n");
        if (cls == u"TXPTrackBar") text += QStringLiteral("    Max = 10\n    OnChange = TrackBar1Change\n");
        if (cls == u"TInstrumentMultiGraph") text += QStringLiteral("    Grid.YStep = 9\n");
        if (cls == u"TXPLabel" || cls == u"TXPGroupBox" || cls == u"TXPBitBtn")
            text += QStringLiteral("    Caption = '%1'\n").arg(QLatin1String(c.Name));
        text += QStringLiteral("  end\n");
    }
    return text + QStringLiteral("end\n");
}

// The unit: Exercise writes "Name=value" lines in the table's order into the file it is
// given; the two handlers keep what ran in Events and show it in the themed label.
inline QString UnitText(const QString& AFormName) {
    QString text =
        QStringLiteral(
            "var Events;\n\n"
            "procedure XPButton1Click(Sender);\nbegin\n  Events := Events + 'click;';\n"
            "  %1.XPLabel1.Caption := Events;\nend;\n\n"
            "procedure TrackBar1Change(Sender);\nbegin\n  Events := Events + 'change;';\n"
            "  %1.XPLabel1.Caption := Events;\nend;\n\n"
            "function GetEvents;\nbegin\n  Result := Events;\nend;\n\n"
            "procedure Exercise(AFileName);\nvar F, B, G, S, T;\nbegin\n  AssignFile(F, AFileName);\n"
            "  Rewrite(F);\n")
            .arg(AFormName);
    for (const TControlCase& c : cControls) {
        const QString control = AFormName + u'.' + QLatin1String(c.Name);
        text += QStringLiteral("  %1.%2 := %3;\n  Writeln(F, '%4=', %1.%2);\n  %1.%5;\n")
                    .arg(control, QLatin1String(c.Property), QString::fromUtf8(c.Value),
                         QLatin1String(c.Name), QLatin1String(c.Call));
    }
    // The instrument list box's items counted, selected and checked.
    text += QStringLiteral(
                "  %1.InstrumentListBox1.UseCheckBoxes := True;\n"
                "  %1.InstrumentListBox1.Checked[0] := True;\n"
                "  %1.InstrumentListBox1.Selected[0] := True;\n"
                "  %1.InstrumentListBox1.State[1] := 1;\n"
                "  with %1.InstrumentListBox1 do\n"
                "    Writeln(F, 'InstrumentListBox1.Items=', Count, ' ', SelCount, ' ', ItemIndex, ' ',"
                " Selected[1], ' ', Checked[1], ' ', State[0]);\n"
                "  with %1.InstrumentListBox1 do begin\n"
                "    MultiSelect := True;\n    Selected[0] := True;\n    Selected[1] := True;\n"
                "    AllowGrayed := True;\n    State[0] := cbGrayed;\n"
                "    Writeln(F, 'InstrumentListBox1.MultiSelect=', SelCount, ' ', Selected[0], ' ', "
                "State[0], ' ',"
                " Checked[0], ' ', AllowGrayed);\n"
                "    MultiSelect := False;\n    Writeln(F, 'InstrumentListBox1.SingleSelect=', SelCount);\n"
                "  end;\n")
                .arg(AFormName);
    // The multi graph's grid (its form file set YStep through the grid) stepped and replaced
    // by one made for it, a signal added and set.
    text += QStringLiteral(
                "  G := %1.InstrumentMultiGraph1.Grid;\n  G.XStep := 20;\n  G.Shift;\n"
                "  S := %1.InstrumentMultiGraph1.Signals.Add;\n  S.Value := 42;\n"
                "  Writeln(F, 'InstrumentMultiGraph1.Grid=', G.XStep, ' ', G.Phase, ' ',"
                " %1.InstrumentMultiGraph1.Signals.Count, ' ', %1.InstrumentMultiGraph1.Signals[0].Value, ' "
                "', G.YStep);\n"
                "  G := TGraphGrid.Create(%1.InstrumentMultiGraph1);\n  G.YStep := 7;\n"
                "  %1.InstrumentMultiGraph1.Grid := G;\n"
                "  Writeln(F, 'InstrumentMultiGraph1.NewGrid=', %1.InstrumentMultiGraph1.Grid.YStep, ' ',"
                " %1.InstrumentMultiGraph1.Grid.XStep, ' ', %1.InstrumentMultiGraph1.Grid.Phase);\n")
                .arg(AFormName);
    // The gauge's needle: its look set, and a needle made for the gauge assigned to it.
    text +=
        QStringLiteral(
            "  G := %1.InstrumentGauge1.Needle;\n  G.CenterSize := 12;\n"
            "  S := TGaugeNeedle.Create(%1.InstrumentGauge1);\n  S.Kind := 2;\n  S.LineColor := $00FF00;\n"
            "  Writeln(F, 'InstrumentGauge1.Needle=', G.CenterSize, ' ', G.Kind, ' ', S.CenterSize);\n"
            "  %1.InstrumentGauge1.Needle := S;\n"
            "  Writeln(F, 'InstrumentGauge1.NewNeedle=', G.Kind, ' ', G.LineColor, ' ', G.CenterSize);\n")
            .arg(AFormName);
    // The digit panels' metrics: the LED digits' spacing and segments, and metrics made for
    // the numeric panel assigned to it.
    text += QStringLiteral(
                "  G := %1.InstrumentLEDDigits1.Metrics;\n  G.Space := 5;\n  G.Height := 21;\n"
                "  S := TDigitsPanelMetrics.Create(%1.InstrumentNumericPanel1);\n  S.StartSpace := 9;\n"
                "  %1.InstrumentNumericPanel1.Metrics := S;\n"
                "  Writeln(F, 'InstrumentLEDDigits1.Metrics=', G.Space, ' ', G.Height, ' ', G.Width, ' ',"
                " %1.InstrumentNumericPanel1.Metrics.StartSpace);\n")
                .arg(AFormName);
    // The scales' tick marks and numbers: the gauge's own changed, sets made for the gauge
    // and the knob assigned to them.
    text +=
        QStringLiteral(
            "  G := %1.InstrumentGauge1.LargeTicks;\n  G.Length := 9;\n"
            "  S := TInstrumentNumbersFloat.Create(%1.InstrumentGauge1);\n  S.Step := 12.5;\n"
            "  S.Visible := True;\n  %1.InstrumentGauge1.Numbers := S;\n"
            "  T := TInstrumentTicksFloat.Create(%1.InstrumentKnob1);\n  T.Step := 5;\n"
            "  T.Color := $0000FF;\n  %1.InstrumentKnob1.MediumTicks := T;\n"
            "  Writeln(F, 'InstrumentGauge1.Scale=', G.Length, ' ', %1.InstrumentGauge1.Numbers.Step, ' ',"
            " %1.InstrumentGauge1.Numbers.Visible, ' ', %1.InstrumentKnob1.MediumTicks.Step, ' ',"
            " %1.InstrumentKnob1.MediumTicks.Color);\n")
            .arg(AFormName);
    // The graph's polling and threshold lines (one made for the graph serves either line),
    // and a signal list made for the multi graph given to it.
    text += QStringLiteral(
                "  G := %1.InstrumentGraph1.Polling;\n  G.Interval := 250;\n  G.Enabled := False;\n"
                "  S := TGraphThreshold.Create(%1.InstrumentGraph1);\n  S.Enabled := True;\n"
                "  S.Value := 80;\n  %1.InstrumentGraph1.HighThreshold := S;\n"
                "  S.Value := 20;\n  %1.InstrumentGraph1.LowThreshold := S;\n"
                "  Writeln(F, 'InstrumentGraph1.Polling=', G.Interval, ' ', G.Enabled, ' ',"
                " %1.InstrumentGraph1.HighThreshold.Value, ' ', %1.InstrumentGraph1.LowThreshold.Value, ' ',"
                " %1.InstrumentGraph1.LowThreshold.Enabled);\n"
                "  S := TGraphSignals.Create(%1.InstrumentGraph1);\n  T := S.Add;\n  T.Value := 33;\n"
                "  T.RelativeFill := True;\n  %1.InstrumentGraph1.SignalForm := T;\n"
                "  Writeln(F, 'InstrumentGraph1.SignalForm=', %1.InstrumentGraph1.SignalForm.Value, ' ',"
                " %1.InstrumentGraph1.SignalForm.RelativeFill);\n"
                "  S := TGraphSignals.Create(%1.InstrumentMultiGraph1);\n"
                "  T := S.Add;\n  T.Value := 5;\n  T := S.Add;\n  T.Value := 7;\n"
                "  %1.InstrumentMultiGraph1.Signals := S;\n"
                "  Writeln(F, 'InstrumentMultiGraph1.Signals=', S.Count, ' ',"
                " %1.InstrumentMultiGraph1.Signals.Count, ' ', %1.InstrumentMultiGraph1.Signals[1].Value);\n")
                .arg(AFormName);
    // A gradient's colour stops as its items.
    text += QStringLiteral(
        "  G := TXPGradient.Create(nil);\n  G.InsertColorStop(0, $000000);\n  G.InsertColorStop(100, "
        "$FFFFFF);\n"
        "  T := G.Items[1];\n  T.Color := $00FF00;\n  T.Position := 90;\n  T.Changed;\n"
        "  Writeln(F, 'Gradient.Items=', G.Count, ' ', G.Items[1].Position, ' ', G[1].Color, ' ',"
        " G[0].Position);\n");
    // The containers' interfaces on the controls that answer them: a style handed down.
    text +=
        QStringLiteral("  %1.InstrumentLabel1.UpdateFromDisplayStyle(dsRed);\n"
                       "  %1.InstrumentPanel1.UpdateFromPanelStyle(ipsGreen);\n"
                       "  Writeln(F, 'InstrumentPanel1.DisplayStyle=', %1.InstrumentPanel1.DisplayStyle, ' ',"
                       " %1.InstrumentPanel1.ParentDisplayStyle);\n")
            .arg(AFormName);
    // The LED digits' cells painted on the extended panel's canvas, and one cell more.
    text +=
        QStringLiteral("  %1.InstrumentLEDDigits1.PaintDigits(%1.ExtPanel1.Canvas, Rect(100, 2, 180, 40));\n"
                       "  %1.InstrumentLEDDigits1.PaintDigit(%1.ExtPanel1.Canvas, Rect(90, 2, 98, 40), 8);\n")
            .arg(AFormName);
    // The background panel's rendered plate as a bitmap, and the kind it is drawn as.
    text += QStringLiteral("  B := %1.InstrumentBackgroundPanel1.Bitmap;\n"
                           "  Writeln(F, 'InstrumentBackgroundPanel1.Bitmap=', B.Width = "
                           "%1.InstrumentBackgroundPanel1.Width,"
                           " ' ', B.Height = %1.InstrumentBackgroundPanel1.Height, ' ', "
                           "%1.InstrumentBackgroundPanel1.Kind);\n")
                .arg(AFormName);
    // The instrument button's caption font, and its ParentFont flag.
    text +=
        QStringLiteral("  %1.InstrumentButton1.Font.Size := 9;\n  %1.InstrumentButton1.ParentFont := True;\n"
                       "  Writeln(F, 'InstrumentButton1.Font=', %1.InstrumentButton1.Font.Size, ' ',"
                       " %1.InstrumentButton1.ParentFont);\n")
            .arg(AFormName);
    // The painting side: a frame drawn on the extended panel's canvas.
    text +=
        QStringLiteral("  %1.ExtPanel1.Canvas.Pen.Color := $0000FF;\n  %1.ExtPanel1.Canvas.Pen.Width := 2;\n"
                       "  %1.ExtPanel1.Canvas.Brush.Color := $FFFFFF;\n"
                       "  %1.ExtPanel1.Canvas.Rectangle(4, 4, 60, 30);\n")
            .arg(AFormName);
    // Glyphs and painting steps: a glyph bitmap drawn beside the frame, the button edit's
    // glyph, a list item, a speed button glyph cell and the list's frame.
    text += QStringLiteral("  B := GetEllipsisGlyph;\n  %1.ExtPanel1.Canvas.Draw(70, 8, B);\n"
                           "  %1.ButtonEdit1.PaintGlyph(%1.ButtonEdit1.Button, Rect(0, 0, 19, 19));\n"
                           "  %1.ListBox1.DoDrawItem(0);\n  %1.ListBox1.NCPaint;\n"
                           "  %1.SpeedButton1.RedrawGlyph(GetDirectoryGlyph, 2, Rect(2, 2, 18, 18));\n")
                .arg(AFormName);
    return text + QStringLiteral("  CloseFile(F);\nend;\n\nbegin\nend.\n");
}

// What Exercise writes, one line per control.
inline QString ExpectedExercise() {
    QStringList lines;
    for (const TControlCase& c : cControls)
        lines << QLatin1String(c.Name) + u'=' + QString::fromUtf8(c.Expected);
    lines << u"InstrumentListBox1.Items=2 1 0 False True 1"_qs
          << u"InstrumentListBox1.MultiSelect=2 True 2 False True"_qs
          << u"InstrumentListBox1.SingleSelect=1"_qs << u"InstrumentMultiGraph1.Grid=20 2 1 42 9"_qs
          << u"InstrumentMultiGraph1.NewGrid=7 12 0"_qs << u"InstrumentGauge1.Needle=12 0 8"_qs
          << u"InstrumentGauge1.NewNeedle=2 65280 8"_qs << u"InstrumentLEDDigits1.Metrics=5 21 11 9"_qs
          << u"InstrumentGauge1.Scale=9 12.5 True 5 255"_qs
          << u"InstrumentGraph1.Polling=250 False 80 20 True"_qs << u"InstrumentGraph1.SignalForm=33 True"_qs
          << u"InstrumentMultiGraph1.Signals=2 2 7"_qs << u"Gradient.Items=2 90 65280 0"_qs
          << u"InstrumentPanel1.DisplayStyle=9 True"_qs << u"InstrumentBackgroundPanel1.Bitmap=True True 1"_qs
          << u"InstrumentButton1.Font=9 True"_qs;
    return lines.join(u'\n');
}

} // namespace script_form_all_controls
