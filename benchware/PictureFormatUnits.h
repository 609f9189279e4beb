// The picture formats the module's image units register at start-up: bitmaps ("bmp")
// load through the compressed bitmap class, the plain bitmap class moves to "bmpx", and
// alpha bitmaps are "img" files. The clean-ups give the table back as it was.
#pragma once

namespace benchware {

void RegisterXPImagesFormats();
void UnregisterXPImagesFormats();
void RegisterAlphaImageFormats();
void UnregisterAlphaImageFormats();

} // namespace benchware
