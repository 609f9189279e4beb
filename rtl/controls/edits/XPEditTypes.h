// Types the themed edits and the grid's cell editors share.
#pragma once

// The case typed and pasted text takes.
enum TEditCharCase : int { ecNormal, ecUpperCase, ecLowerCase };

class QString;
// Text through the system code page and back through the OEM code page (437): characters
// either lacks become '?'. What an edit with OEMConvert keeps of what it is given.
QString OemRoundTrip(const QString& Text);
