// The control library's methods a script calls on the controls of its form, inside the
// program (which has the windows controls need); says "ok <name>" or "FAIL <name>" for each
// check into the report file the first unit wrote.
const
  ReportFile = '';

var
  Report;

procedure Same(Name, Got, Want);
begin
  if Got = Want then Writeln(Report, 'ok ' + Name)
  else Writeln(Report, 'FAIL ', Name, ': ', Got, ' <> ', Want);
end;

procedure Main;
begin
  AssignFile(Report, ReportFile);
  Append(Report);
  try
    SetFrameButtonColors(ControlsForm.Button1);
    Same('SetFrameButtonColors', ControlsForm.Button1.Caption, 'Frame');
    Same('TWinXPPageControl.FindNextPage',
         ControlsForm.Pages.FindNextPage(ControlsForm.Sheet1, True, True) = ControlsForm.Sheet2, True);
    ControlsForm.Pages.ScrollTabs(1);
    Same('TWinXPCustomTabControl.ScrollTabs', ControlsForm.Pages.ActivePageIndex, 0);
    ControlsForm.Pages.UpdateActivePage;
    Same('TWinXPCustomTabControl.UpdateActivePage', ControlsForm.Pages.ActivePageIndex, 0);
    ControlsForm.Sheet2.DoShow;
    Same('TWinXPTabSheet.DoShow', ControlsForm.Sheet2.TabIndex, 1);
    ControlsForm.Sheet2.DoHide;
    Same('TWinXPTabSheet.DoHide', ControlsForm.Sheet2.TabIndex, 1);
    ControlsForm.Speed1.GlyphChanged(nil);
    Same('TXPCustomSpeedButton.GlyphChanged', ControlsForm.Speed1.Caption, 'Speed');
    Same('TXPCustomSpeedButton.GetEllipsisPosition', ControlsForm.Speed1.GetEllipsisPosition, 0);
    ControlsForm.Speed1.UpdateExclusive;
    Same('TXPCustomSpeedButton.UpdateExclusive', ControlsForm.Speed1.Caption, 'Speed');
    ControlsForm.Speed1.AppearanceChanged(acState);
    Same('TXPCustomSpeedButton.AppearanceChanged', ControlsForm.Speed1.Caption, 'Speed');
    Writeln(Report, 'controls done');
  finally
    CloseFile(Report);
  end;
end;
