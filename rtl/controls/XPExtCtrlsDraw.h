// Drawing and animation helpers of the extended controls (speed button, splitter,
// collapsing sections).
#pragma once

#include <vector>

#include <QString>

#include "platform/WinTypes.h"

class QImage;
class QPainter;
class QWidget;

// Picture is made Width x Height; an existing file is drawn stretched over it, a missing
// one leaves it undrawn.
void LoadPictureStretched(QImage& Picture, const QString& FileName, int Width, int Height);
// The rectangles a focus rectangle passes through from FromRect towards ToRect: Steps of
// them, the last one step short of ToRect (rounded halves to even).
std::vector<TRect> FocusRectSteps(const TRect& FromRect, const TRect& ToRect, int Steps);
// The constant alphas of a fade in Steps steps: round((i + 1) x 255 / (Steps + 1)), or
// 255 minus that when fading out.
std::vector<int> FadeAlphas(int Steps, bool FadeOut);
// A dashed frame round the button's client area, at design time only.
void DrawDesignFrame(QPainter& Canvas, const QWidget* Button, bool Designing);
// Count 3 x 3 grip dots centred in Width x Height, in a row or a column.
void DrawGripDots(QPainter& Canvas, int Width, int Height, int Count, bool Vertical);
