// What the form designer of scripts needs from the control library, kept as data until the
// designer exists: the palette page and its classes, the component editors with their
// verbs, the property editors, the instrument properties the inspector hides, and the
// editing rules of those verbs and editors.
#pragma once

#include <cstdint>

#include <QStringList>

#include "platform/Color.h"
#include "platform/Exception.h"

class QObject;
class TWinXPPageControl;
class TWinXPTabSheet;
class TXPLabel;

RACKMERE_DECLARE_EXCEPTION(EPropertyError, Exception)

extern const char* const CControlLibraryPalettePage; // "Varnox Standard"
// The palette's classes in their order.
const QStringList& ControlLibraryPaletteClasses();
const QStringList& ControlLibraryStreamableClasses();
// The component editor of a class, empty for none.
QString ComponentEditorFor(const QString& ClassName);

struct TPropertyEditorRegistration {
    QString TypeName, ClassName, PropertyName, EditorName; // empty property: any
};
const std::vector<TPropertyEditorRegistration>& ControlLibraryPropertyEditors();
// Registered without an editor, so the inspector hides them.
const std::vector<TPropertyEditorRegistration>& HiddenInstrumentProperties();

// Verbs.
const QStringList& PageControlVerbs(); // New Page, Next Page, Previous Page
const QStringList& TabSheetVerbs();    // and Delete Page
const QStringList& LabelPresetVerbs(); // "Choose preset: ..."
// The first "<Base><n>" from 1 that no object of Owner, Owner's owner and so on bears.
QString UniqueComponentName(const QObject* Owner, const QString& Base);
// Runs verb Index; the sheet verbs act on the sheet's page control.
void ExecutePageControlVerb(TWinXPPageControl& PageControl, int Index);
void ExecuteTabSheetVerb(TWinXPTabSheet& Sheet, int Index);
void ApplyLabelPreset(TXPLabel& Label, int Index);

// The colour editor's own names; false for any other text.
bool XPColorByName(const QString& Name, TColor& Color);
const QStringList& XPExtraColorNames();

// The wide-character editor: the character when its low byte lies in 33..127, else "#code".
QString WideCharToText(uint16_t Code);
// "" is 0, one character its code, "#n" the number n; raises EPropertyError otherwise or
// outside Min..Max.
uint16_t TextToWideChar(const QString& Text, int Min = 0, int Max = 65535);
