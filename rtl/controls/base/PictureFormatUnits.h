// The picture formats the module's image units register at start-up: bitmaps ("bmp")
// load through the compressed bitmap class, the plain bitmap class moves to "bmpx", and
// alpha bitmaps are "img" files. The clean-ups give the table back as it was. Each module
// that reads picture files runs them: the table is the module's own.
#pragma once

void RegisterXPImagesFormats();
void UnregisterXPImagesFormats();
void RegisterAlphaImageFormats();
void UnregisterAlphaImageFormats();
