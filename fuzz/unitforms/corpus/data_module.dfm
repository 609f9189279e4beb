object Store: TDataModule
  OldCreateOrder = False
  Height = 150
  Width = 215
  object Timer1: TTimer
    Interval = 250
    OnTimer = Timer1Timer
  end
end
