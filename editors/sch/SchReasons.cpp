/*
 * Turns the name of a schematic operation that has no KiCad 6 counterpart into a sentence telling
 * the script user why, often with the way to do it instead. A constant table pairs names, or
 * prefixes ending in a star, with sentences, and a lookup walks it from the top and returns the
 * first match. The order of the table is therefore part of its meaning, since a pattern hides
 * whatever it covers further down. The lookup keeps no state and reaches the rest of the program
 * only as a function pointer, which the one exported function registers a single time per process.
 */
#include "editors/sch/SchReasons.h"

#include <cstring>

#include "platform/NotSupported.h"

namespace sch_editor {

namespace {

// An operation ("ISch_Document::SetState_SheetSizeX"), or all of an interface's whose names
// start so ("ISch_Document::SetState_*"), and why a KiCad 6 sheet or library has no place for it.
struct TReason {
    // Written as interface, two colons and method, in the exact case of the name asked for,
    // because the comparison is byte for byte. A star is a wildcard only as the last character;
    // anywhere else it is an ordinary character that matches just itself. An entry has to begin
    // with "ISch_", since SchReason turns other names away before it looks at the table. Both
    // members point at string literals, so nothing here is owned or freed.
    const char* Operation;
    // Starts in lower case unless its first word is a name, and ends without a full stop; a new
    // entry should read the same way. Keep it to plain ASCII: SchReason decodes it one byte to a
    // character, so a dash or accented letter saved as UTF-8 would come out as two or more wrong
    // characters. Adjacent literals are joined with nothing between them, hence the space before
    // the closing quote wherever a sentence runs on to the next line.
    const char* Why;
};

// The first entry that names the operation stands; exact names come before the patterns that
// would also take them.
const TReason cReasons[] = {
    // What every object of a sheet or library answers.
    {"ISch_BasicContainer::AddAndPositionSchObject",
     "only a sheet places objects (call it on the sheet the object goes on); a symbol library's "
     "symbols are added with AddSchObject"},
    {"ISch_BasicContainer::DeleteAll",
     "only a sheet takes away what it holds (RemoveSchObject or DeleteAll on the sheet): a symbol's "
     "pins and body come from its KiCad library, a symbol library is edited in KiCad's symbol editor"},
    {"ISch_BasicContainer::FreeAllContainedObjects",
     "only a sheet takes away what it holds (RemoveSchObject or DeleteAll on the sheet): a symbol's "
     "pins and body come from its KiCad library, a symbol library is edited in KiCad's symbol editor"},
    {"ISch_BasicContainer::ExportToParameters",
     "a KiCad 6 object has no parameter text: read its properties (Location, Text, ...) one by one"},
    {"ISch_BasicContainer::Import_FromUser",
     "the schematic editor has no properties dialog of its own for a KiCad object: set its properties "
     "from the script, or edit the sheet in KiCad"},
    {"ISch_BasicContainer::Replicate",
     "a sheet or symbol library is a file: copy the file and open the copy (GetSchDocumentByPath)"},
    {"ISch_BasicContainer::Setstate_Default",
     "KiCad 6 keeps no editor defaults for an object: KiCad's own settings give a new object its look"},
    {"ISch_ParametrizedGroup::Import_FromUser_Parameters",
     "the schematic editor has no parameters dialog of its own: a KiCad symbol's fields are its "
     "parameters, set their Text from the script or edit them in KiCad"},
    {"ISch_ParametrizedGroup::ResetAllSchParametersPosition",
     "KiCad 6 keeps each field where it was placed: move a field with MoveToXY, or let KiCad's "
     "Autoplace Fields place them"},
    {"ISch_GraphicalObject::AddErrorString",
     "a symbol library has no compile errors: only the objects of a compiled sheet are marked"},
    {"ISch_GraphicalObject::ResetErrorFields",
     "a symbol library has no compile errors: only the objects of a compiled sheet are marked"},
    {"ISch_GraphicalObject::SetState_xSizeySize",
     "a KiCad 6 sheet's page is its file's paper setting and a library has no page: set the paper in "
     "KiCad's Page Settings"},
    // A sheet or library is the page and not a drawn object of it.
    {"ISch_GraphicalObject::SetState_*",
     "a sheet or symbol library is a document, not a drawn object: set this on the objects it holds"},
    {"ISch_GraphicalObject::*",
     "a sheet or symbol library is a document, not a drawn object: move, turn, colour or mark the "
     "objects it holds"},
    // The page, grid and title block of a document.
    {"ISch_Document::SetState_Unit",
     "a KiCad 6 sheet is measured in millimetres in its file; the unit shown is the preferences' "
     "(SchServer.Preferences.DefaultUnit)"},
    {"ISch_Document::SetState_LoadFormat",
     "the format is the file's: the sheet was read from a KiCad 6 file"},
    {"ISch_Document::SetState_*",
     "the page, grid and title block of a KiCad 6 sheet are its file's paper and title block and "
     "KiCad's own grid, which this editor does not write: set them in KiCad (Page Settings, Grid)"},
    {"ISch_Document::CreateLibraryFromProject",
     "the symbols of a KiCad 6 project stay in its libraries (sym-lib-table): KiCad's Export Symbols "
     "to Library makes one"},
    {"ISch_Document::RedrawToDC",
     "there are no device contexts here: the sheet is drawn by its view; print or export it through "
     "the project's outputs"},
    {"ISch_Document::UnregisterAndFreeAllConnectionLines",
     "a KiCad 6 sheet keeps no connection lines apart from its wires: remove wires with RemoveSchObject"},
    {"ISch_Document::*",
     "a KiCad symbol library (.kicad_sym) holds symbols only: it has no page, grid, view or place to "
     "pick; open a sheet for these"},
    {"ISch_Sheet::OptimizeUseOfPolylines",
     "KiCad 6 joins wire segments itself and keeps each as drawn: a sheet's wires are written back as "
     "they are"},
    {"ISch_Sheet::Varnox_UpdateDItemId",
     "a KiCad 6 sheet has no design items: its symbols name their libraries (LibReference, "
     "SourceLibraryName)"},
    // A symbol of a sheet or library.
    {"ISch_Component::Alias_*",
     "KiCad 6 symbols have no aliases: each name is a symbol of its own (derived symbols)"},
    {"ISch_Component::SetState_Alias*",
     "KiCad 6 symbols have no aliases: each name is a symbol of its own (derived symbols)"},
    {"ISch_Component::AddDisplayMode",
     "a KiCad 6 symbol's body styles (normal and De Morgan) come from its library: edit them in KiCad's "
     "symbol editor"},
    {"ISch_Component::DeleteDisplayMode",
     "a KiCad 6 symbol's body styles (normal and De Morgan) come from its library: edit them in KiCad's "
     "symbol editor"},
    {"ISch_Component::SetState_DisplayMode*",
     "this editor shows a KiCad 6 symbol in its first body style and writes no other: change it in KiCad"},
    {"ISch_Component::AddPart",
     "a KiCad 6 symbol's units come from its library: add them in KiCad's symbol editor"},
    {"ISch_Component::DeletePart",
     "a KiCad 6 symbol's units come from its library: remove them in KiCad's symbol editor"},
    {"ISch_Component::SetState_PartCountNoPart0",
     "a KiCad 6 symbol's units come from its library: change them in KiCad's symbol editor"},
    {"ISch_Component::AddSchImplementation",
     "a KiCad 6 symbol's footprint is its Footprint field: set that field's Text"},
    {"ISch_Component::RemoveSchImplementation",
     "a KiCad 6 symbol's footprint is its Footprint field: set that field's Text"},
    {"ISch_Component::GetState_DatabaseLibraryKeys",
     "KiCad 6 has no database libraries: a symbol names its library"},
    {"ISch_Component::SetState_DatabaseTableName",
     "KiCad 6 has no database libraries: a symbol names its library"},
    {"ISch_Component::SetState_LibraryPath",
     "a KiCad 6 symbol names its library by lib_id through the project's sym-lib-table, which this "
     "editor does not write: change it in KiCad (Change Symbol)"},
    {"ISch_Component::SetState_SourceLibraryName",
     "a KiCad 6 symbol names its library by lib_id through the project's sym-lib-table, which this "
     "editor does not write: change it in KiCad (Change Symbol)"},
    {"ISch_Component::SetState_SymbolReference",
     "a KiCad 6 symbol names its library by lib_id through the project's sym-lib-table, which this "
     "editor does not write: change it in KiCad (Change Symbol)"},
    {"ISch_Component::SetState_DesignItemId",
     "a KiCad 6 symbol names its library by lib_id through the project's sym-lib-table, which this "
     "editor does not write: change it in KiCad (Change Symbol)"},
    {"ISch_Component::SaveToFile",
     "a KiCad 6 symbol is kept in its library: KiCad's symbol editor saves it (Export Symbol)"},
    {"ISch_Component::SetState_OrientationWithoutRotating",
     "a KiCad 6 symbol's pins turn with it: set Orientation or call RotateBy90"},
    {"ISch_Component::SetState_ComponentKind",
     "a KiCad 6 symbol's kind is its library's (power, in BOM, on board): change it in KiCad"},
    {"ISch_Component::SetState_IsUserConfigurable", "KiCad 6 has no configurable symbols"},
    {"ISch_Component::SetState_VariantOption", "KiCad 6 sheets have no variants"},
    {"ISch_Component::SetState_FilePosition", "the file position of a symbol is where it was read"},
    {"ISch_Component::SetState_PinsMoveable",
     "a KiCad 6 symbol's pins come from its library and do not move alone"},
    {"ISch_Component::SetState_OverideColors",
     "KiCad 6 draws every symbol in the colours of its colour theme: a symbol keeps no colours of its own"},
    {"ISch_Component::SetState_PinColor",
     "KiCad 6 draws every symbol in the colours of its colour theme: a symbol keeps no colours of its own"},
    {"ISch_Component::SetState_ShowHiddenFields",
     "KiCad 6 shows a symbol's fields by each field's own visibility: set the field's IsHidden"},
    {"ISch_Component::SetState_ShowHiddenPins",
     "KiCad 6 shows hidden pins by its view setting, not by symbol: change it in KiCad (View, Show "
     "Hidden Pins)"},
    {"ISch_Component::SetState_DisplayFieldNames",
     "KiCad 6 shows a field's name by each field's own setting: set the field's ShowName"},
    {"ISch_Component::OffsetParameters_Default",
     "KiCad 6 keeps each field where it was placed: move a field with MoveToXY"},
    {"ISch_Component::SuggestedSearchKeywords",
     "a KiCad 6 symbol's keywords are its library's (ki_keywords): read them in KiCad's symbol chooser"},
    {"ISch_Component::UpdatePrimitivesAccessibility",
     "a KiCad 6 symbol's pins and body come from its library: they are not edited on the sheet"},
    // Implementations: a symbol's footprint and models.
    {"ISch_Implementation::SetState_*",
     "a KiCad 6 symbol's footprint is its Footprint field (and its models the footprint's): set that "
     "field's Text"},
    {"ISch_Implementation::GetState_SchDefinerByInterfaceDesignator",
     "a KiCad 6 footprint's pads are named as the symbol's pins: there is no pin map"},
    {"ISch_Implementation::LockImplementation",
     "a KiCad 6 symbol's footprint is its Footprint field: there is nothing to lock"},
    {"ISch_Implementation::Map_Import_FromUser",
     "a KiCad 6 footprint's pads are named as the symbol's pins: there is no pin map to edit"},
    // Texts.
    {"ISch_Label::SetState_FontId",
     "KiCad 6 draws every text in its stroke font, each text with its own size: the size is set in KiCad"},
    {"ISch_Label::SetState_IsMirrored", "KiCad 6 texts are not mirrored: turn the text (Orientation)"},
    {"ISch_Label::SetState_Justification",
     "a KiCad 6 label's or text's justification follows its turn: set Orientation"},
    {"ISch_Parameter::SetState_AllowDatabaseSynchronize", "KiCad 6 has no database libraries"},
    {"ISch_Parameter::SetState_AllowLibrarySynchronize",
     "KiCad 6 updates fields from the library only on the user's Update Symbols from Library"},
    {"ISch_Parameter::SetState_Description", "KiCad 6 fields have a name and a value and no description"},
    {"ISch_Parameter::SetState_UniqueId", "a KiCad 6 field has no id of its own: it is known by its name"},
    {"ISch_Parameter::SetState_VariantOption", "KiCad 6 sheets have no variants"},
    // Pins, ports, sheet symbols and entries.
    {"ISch_Pin::SetState_UniqueId", "a KiCad 6 pin is known by its number; its id is the sheet's"},
    {"ISch_Port::GetState_HarnessColor", "KiCad 6 has no signal harnesses"},
    {"ISch_Port::SetState_Alignment", "a KiCad 6 label's text stands by its shape and turn: set Orientation"},
    {"ISch_Port::SetState_TextColor",
     "KiCad 6 draws labels in the colours of its colour theme: a label keeps no colour of its own"},
    {"ISch_SheetEntry::SetState_*",
     "a KiCad 6 sheet pin is written back only where it stands: its name, kind and side are the "
     "sheet's hierarchical label's, set in KiCad"},
    {"ISch_SheetSymbol::SetState_*",
     "a KiCad 6 sheet symbol is written back only where it stands: its size, look and file are set in "
     "KiCad"},
    {"ISch_SheetSymbol::ChangeSymbolType",
     "KiCad 6 has no device sheets: a sheet symbol places a sheet file"},
    {"ISch_RectangularGroup::SetState_XSize",
     "a KiCad 6 sheet symbol is written back only where it stands: its size is set in KiCad"},
    {"ISch_RectangularGroup::SetState_YSize",
     "a KiCad 6 sheet symbol is written back only where it stands: its size is set in KiCad"},
    // Junctions, power objects, texts of several lines, bus entries and polylines.
    {"ISch_Junction::SetState_Size", "KiCad 6 draws a junction at the size of its colour theme's setting"},
    {"ISch_Junction::SetState_Locked", "KiCad 6 keeps no lock on a junction"},
    {"ISch_PowerObject::SetState_Style",
     "a KiCad 6 power object is a power symbol: its look is its library symbol's (GND, +3V3, ...)"},
    {"ISch_PowerObject::SetState_ShowNetName",
     "a KiCad 6 power symbol shows its net's name in its Value field: hide that field in KiCad"},
    {"ISch_TextFrame::SetState_FontId",
     "KiCad 6 draws every text in its stroke font, each text with its own size: the size is set in KiCad"},
    {"ISch_TextFrame::SetState_*",
     "a KiCad 6 text of several lines stands at its place in the theme's colour, left-justified, "
     "neither wrapped, framed nor clipped: change it in KiCad"},
    {"ISch_Rectangle::SetState_*",
     "KiCad 6 draws a symbol's rectangle in its body's line and fill, and a text of several lines in "
     "the box of its text: change them in KiCad"},
    {"ISch_Line::SetState_*",
     "a KiCad 6 bus entry is drawn in the bus's line as its theme says: only its ends move (Corner)"},
    {"ISch_Polyline::SetState_*",
     "KiCad 6 draws a sheet's polylines thin, in their stroke's style, with nothing at their ends: "
     "change them in KiCad"},
    // Wires, buses and lines.
    {"ISch_Polygon::SetState_IsSolid", "a KiCad 6 wire or line has no fill"},
    {"ISch_Polygon::SetState_Transparent", "a KiCad 6 wire or line has no fill"},
    {"ISch_Polygon::SetState_LineWidth",
     "a wire's or line's width is its KiCad stroke, which this editor does not write: set it in KiCad"},
    {"ISch_Polygon::*",
     "a KiCad 6 wire or bus has two ends: move them with Vertex (SetState_Vertex) or place another wire"},
    {"ISch_Wire::SetState_AutoWire", "KiCad 6 keeps no automatic wires: every wire is drawn"},
    {"ISch_Wire::SetState_EditingEndPoint", "there is no wire drawing tool here: set its ends with Vertex"},
    {"ISch_Wire::SetState_UnderlineColor", "KiCad 6 draws wires in the colours of its colour theme"},
    {"ISch_Wire::OrderCrossOverArray", "KiCad 6 draws no cross-overs where wires cross"},
    {"ISch_Wire::ResetCompilationMaskedSegments", "KiCad 6 has no compile masks"},
    // Libraries.
    {"ISch_Lib::TransferComponentsPrimitives*",
     "there is no symbol editor view here: a symbol's pins and body are edited in KiCad's symbol editor"},
    {"ISch_Lib::GetState_CurrentSchComponent*",
     "a symbol library opened here shows no symbol in an editor: read the symbol's own PartCount and "
     "DisplayModeCount"},
    {"ISch_Lib::SetState_*",
     "a KiCad symbol library is edited in KiCad's symbol editor: this editor only reads it"},
    // The server's services.
    {"ISch_FontManager::GetFontHandle",
     "there are no system font handles: KiCad 6 draws every text in its stroke font (FontName, Size)"},
    {"ISch_FontManager2::GetFontHandle",
     "there are no system font handles: KiCad 6 draws every text in its stroke font (FontName, Size)"},
    {"ISch_Preferences::Set_AllowDeviceSheetEditing", "KiCad 6 has no device sheets"},
    {"ISch_Preferences::Set_ExpandComponentDesignators",
     "the sheet shows its own designators, as KiCad does: an annotation's physical designators go to "
     "the board"},
    {"ISch_Preferences::Set_MultiPartNamingMethod",
     "KiCad 6 names a symbol's units by letters after its reference (U1A, U1B)"},
    {"ISch_Port::GetState_UniqueId", "a KiCad 6 label is known by its name; its id is the sheet's"},
    {"ISch_Port::SetState_UniqueId", "a KiCad 6 label is known by its name; its id is the sheet's"},
    {"ISch_Port::GetState_TextColor",
     "KiCad 6 draws labels in the colours of its colour theme: a label keeps no colour of its own"},
    {"ISch_Pin::GetState_UniqueId", "a KiCad 6 pin is known by its number; its id is the sheet's"},
    {"ISch_Preferences::GridPresetAt",
     "KiCad's grid is the sheet's (SnapGridSize): there are no grid presets"},
    {"ISch_Preferences::Import_FromUser",
     "the schematic editor has no preferences dialog of its own: set the preferences from the script "
     "(SchServer.Preferences); KiCad keeps its own"},
};

// Compares by prefix when the pattern ends in a star and by the whole name otherwise. Both
// arguments must be non-null, terminated strings, as they go straight to the C string functions.
// "ISch_Lib::SetState_*" takes each setter of ISch_Lib but nothing of ISch_Label, because the
// prefix includes the colons and so cannot spill over into an interface with a longer or similar
// name.
bool Matches(const char* APattern, const char* AOperation) {
    // Counts the star too, so length - 1 is both the index of the star and the number of
    // characters to compare. For "ISch_Document::SetState_*" the length is 25, and the first 24
    // characters must agree.
    const size_t length = std::strlen(APattern);
    // The length is tested first because an empty pattern has no last character, and length - 1
    // would wrap round to a huge index. The star may stand for nothing at all:
    // "ISch_Component::SetState_Alias*" takes SetState_Alias itself as well as longer names. An
    // operation shorter than the prefix fails at its terminator, so the comparison does not run
    // past its end. A pattern of just a star would compare no characters and match every
    // operation.
    if (length && APattern[length - 1] == '*') return std::strncmp(APattern, AOperation, length - 1) == 0;
    // Without a star the whole name has to agree, so an entry for one interface does not serve
    // another whose name merely starts the same. That is why ISch_FontManager::GetFontHandle and
    // ISch_FontManager2::GetFontHandle have an entry each, with the same text.
    return std::strcmp(APattern, AOperation) == 0;
}

// The callback handed to the platform: takes a full operation name, which must not be null, and
// returns the sentence for it, or an empty string when this editor has nothing to say. It reads
// only constant data, so it gives the same answer for the same name at any time and does not need
// a TSchServer to be alive.
QString SchReason(const char* AOperation) {
    // Compares the five characters of the prefix only. Names from other parts of the object model
    // leave here without a walk through the table, and an entry added for such a name would not be
    // reached.
    if (std::strncmp(AOperation, "ISch_", 5) != 0) return QString();
    // Table order decides. "ISch_Document::SetState_Unit" meets its own entry first and gets the
    // text about millimetres; "ISch_Document::SetState_SheetSizeX" passes that entry by and stops
    // at "ISch_Document::SetState_*"; a document method that is neither listed nor a setter runs
    // on to "ISch_Document::*". Were the last pattern moved to the top of its group, all three
    // would get the symbol library's text. The text is copied into a new QString, so the caller's
    // result does not point into the table.
    for (const TReason& r : cReasons)
        if (Matches(r.Operation, AOperation)) return QString::fromLatin1(r.Why);
    // Reached by a schematic name that no entry covers. Not every interface has a catch-all:
    // ISch_Component, for one, has only exact names and three narrow patterns, so a method of it
    // that is not listed ends up here.
    return QString();
}

} // namespace

// May be called any number of times; TSchServer's constructor calls it for each server made. Only
// the first call that completes registers the lookup, and the server's destructor does not take it
// out again, so the reasons outlast the server that installed them.
void InstallSchReasons() {
    // A static local is initialised the first time control passes here, and the language makes
    // other threads wait while that runs, so the lambda completes once per process without a lock
    // or flag of our own. A plain call in its place would register the same lookup again with each
    // new server.
    static const bool installed = [] {
        // Passes the address of a free function, not an object or a capturing lambda. It stays
        // valid for the whole run of the program, which matters because the registration is not
        // undone.
        AddNotSupportedReason(&SchReason);
        // The value carries no information; the static only needs something to be initialised
        // with. Should the registration throw, the static stays uninitialised and the next call
        // tries again.
        return true;
    }();
    (void)installed;
}

} // namespace sch_editor
