object MainForm: TForm
  Left = 192
  Top = 107
  Width = 420
  Height = 300
  Caption = 'Gr'#246#223'e of '#$263A' it''s'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = [fsBold, fsItalic]
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 412
    Height = 41
    Align = alTop
    Anchors = [akLeft, akTop, akRight]
    BevelOuter = bvLowered
    Caption = ''
    TabOrder = 0
    DesignSize = (
      412
      41)
    object Edit1: TEdit
      Left = 8
      Top = 8
      Width = 121
      Height = 21
      Hint = 'A long hint that was wrapped ' +
        'over two lines'
      MaxLength = $20
      TabOrder = 0
      Text = 'Edit1'
      ExplicitWidth = 117
    end
  end
  object ListBox1: TListBox
    Left = 8
    Top = 48
    Width = 121
    Height = 97
    ItemHeight = 13
    Items.Strings = (
      'One'
      'Two'
      'Thr'#233'e')
    TabOrder = 1
  end
  object Memo1: TMemo
    Left = 136
    Top = 48
    Width = 185
    Height = 89
    Lines.Strings = (
      'first line')
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 152
    Width = 97
    Height = 17
    Caption = 'Check'
    Checked = True
    State = cbChecked
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 250
  end
  object Probe1: TFilerProbe
    Ratio = 1.5E2
    Columns = <
      item
        Caption = 'Name'
        Width = 80
      end
      item
        Caption = 'Value'
        Width = -1
      end>
    Data = {
      0A0B0C0D
      0E0F}
  end
end
