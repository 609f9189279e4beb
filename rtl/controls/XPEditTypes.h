// Types the themed edits and the grid's cell editors share.
#pragma once

// The case typed and pasted text takes.
enum TEditCharCase : int { ecNormal, ecUpperCase, ecLowerCase };
