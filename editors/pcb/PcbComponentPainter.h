// A component drawn alone in a window that other modules host in their dialogs (a variant
// style's preview), and the objects a caller builds such a component from on no board: the
// component with its name text, its tracks and pads.
//
// With a variant option the component is drawn as a print draws one its variant does not
// fit: left off unless the option shows it in draft mode, and then in outline, its
// designator struck through, under the option's cross or mesh box and its text, in the
// option's colours.
#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QImage>
#include <QSet>
#include <QSize>

#include "rtl/idl/PCBServerInterfacesDefaults.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace pcb_editor {

class TPcbBoard;

// A footprint read from a library for a free component: the copy's board and its component.
struct TLoadedFootprint {
    std::shared_ptr<TPcbBoard> Board;
    InterfacePtr<IPCB_Component> Component;
};
// Reads the footprint a component's LoadFromLibrary names ("Footprint=<name>|FileName=<library>");
// an empty answer when none is found.
using TFootprintLoader = std::function<TLoadedFootprint(const QString& AParameters)>;

// The object of the kind made on no board: a component (with its name text), a track or a
// pad; nil for another kind. A component loads its footprint with the loader, after which
// the loaded copy answers for it (its place, turn, side, members and attributes).
InterfacePtr<IPCB_Primitive> NewFreePcbObject(TObjectId AObjectId, TFootprintLoader ALoader = {});

InterfacePtr<IPCB_ComponentPainterView> NewComponentPainter();

// What a host marks on a painter view's pads, by pad number: some in a highlight colour (the
// others in a second one), only some shown, some shown as selected.
struct TPadMarks {
    bool Highlighting = false;
    QSet<QString> Highlighted;
    QColor HighlightColour, OtherColour;
    bool Filtering = false;
    QSet<QString> Shown;
    QSet<QString> Selected;
};
// Changes the marks of a painter view of this module and draws it again; false for any
// other view.
bool ChangePadMarks(const InterfacePtr<IExternalForm>& AView, const std::function<void(TPadMarks&)>& AChange);
// Who hears of the pads a user picks on a painter view of this module (a pad list).
bool SetPadPickHandler(const InterfacePtr<IExternalForm>& AView,
                       std::function<void(const QString& APinList)> AHandler);
// The numbers of a pad list (comma-separated, a leading comma usual).
QSet<QString> PadNumbers(const QString& APinList);

// The component (one built on no board, or one of an open board) fitted into an image of
// the size, drawn with the option (nil: as the board shows it); what the painter window shows.
QImage PaintComponent(IPCB_Component* AComponent, IVariantOption* AOption, const QSize& ASize);

} // namespace pcb_editor
