// What the form designer of scripts needs from the control library, kept as data until the
// designer exists: the palette page and its classes, the component editors with their
// verbs, the property editors, the instrument properties the inspector hides, and the
// editing rules of those verbs and editors.
#pragma once

#include <cstdint>
#include <functional>

#include <QStringList>

#include "platform/Color.h"
#include "platform/Exception.h"

class QFontMetrics;
class QObject;
class QPainter;
class QRect;
class QColor;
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
// Whether a control is of the named instrument class of that table or derives from it: the
// classes under which scripts know the instruments need not name those bases.
bool IsInstrumentOfClass(const QObject* Control, const QString& ClassName);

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

// The form designer's registration routines, which a designer installs before it asks the
// library to register itself.
struct TDesignerRegistration {
    std::function<void(const QString& Page, const QStringList& Classes)> RegisterComponents;
    std::function<void(const QStringList& Classes)> RegisterClasses;
    std::function<void(const QString& ClassName, const QString& EditorName)> RegisterComponentEditor;
    std::function<void(const TPropertyEditorRegistration& Registration)> RegisterPropertyEditor;
};
// Registers the palette page with its classes, the streamable classes, the component
// editors, the property editors and the hidden instrument properties, in that order. Raises
// "Invalid component registration" (registering nothing) when a routine is missing.
void RegisterControlLibraryDesign(const TDesignerRegistration& Designer);

// The colour editor's list entry in R: the square at R's left cleared with Background, the
// square one pixel inside it filled with the colour and outlined in black for a light colour
// (red, green or blue above 192), in white when selected, else in the colour itself; the
// text to the right of the square.
void DrawColorListEntry(QPainter& Painter, const QRect& R, TColor Color, const QString& Text, bool Selected,
                        const QColor& Background);
// An entry is taller than the list's own by the height of "M".
int ColorListEntryHeight(int Height, const QFontMetrics& Metrics);
