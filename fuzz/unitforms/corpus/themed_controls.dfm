object UnitForm: TUnitForm
  Left = 0
  Top = 0
  Caption = 'Unit form'
  ClientHeight = 120
  ClientWidth = 240
  OnCreate = UnitFormCreate
  object XPButton1: TXPButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Go'
    OnClick = XPButton1Click
  end
  object Edit1: TEdit
    Left = 8
    Top = 40
    Text = 'text'
  end
  object Unknown1: TNoSuchControl
    Left = 1
  end
end
