// The tile strips of the library's own XP look, from its resources (loaded once): push button (tiles
// 20 x 23: normal, hot, pressed, disabled, default), check box (13 x 13: unchecked,
// checked, grayed, each normal, hot, pressed, disabled), radio button (13 x 13: unchecked,
// checked, each in the four states), progress chunk and empty bar in both directions.
#pragma once

class QImage;

const QImage& GetPushButtonAlphaImage();
const QImage& GetCheckBoxAlphaImage();
const QImage& GetRadioButtonAlphaImage();
const QImage& GetProgressChunkImage(bool Vertical); // 10 x 12, or 12 x 10
const QImage& GetProgressBarImage(bool Vertical);   // 9 x 19, or 19 x 9
