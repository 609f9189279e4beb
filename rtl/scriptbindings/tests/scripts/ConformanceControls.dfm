object ControlsForm: TControlsForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  Caption = 'Conformance controls'
  object Button1: TXPButton
    Left = 8
    Top = 8
    Width = 80
    Height = 24
    Caption = 'Frame'
  end
  object Pages: TWinXPPageControl
    Left = 8
    Top = 40
    Width = 200
    Height = 120
    object Sheet1: TWinXPTabSheet
      Caption = 'One'
    end
    object Sheet2: TWinXPTabSheet
      Caption = 'Two'
    end
  end
  object Speed1: TXPSpeedButton
    Left = 220
    Top = 8
    Width = 80
    Height = 24
    Caption = 'Speed'
  end
end
