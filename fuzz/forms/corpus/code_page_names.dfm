object Foärm1: TFoärm
  OnClick = Goä
  Anchors = [akäLeft]
end
