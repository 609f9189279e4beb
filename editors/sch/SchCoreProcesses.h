// The editor's processes that put a design's core on a sheet, as the IP core importer's last
// step sends them for the sheet the user started from (the context view's, else the current
// one):
//   "PlaceIntegratedComponent"   Library (a ".kicad_sym" file) and LibReference: the library's
//                                symbol placed as a component;
//   "CreateSheetSymbolFromSheet" DocumentPath: a sheet symbol whose file is that document, with
//                                a sheet entry for each port the workspace's model of it has.
// Optional Location.X and Location.Y (mils) place the object; else it goes to the sheet's top
// left, clear of its border. The object joins the sheet unsaved, as a user's placement does: the
// sheet's save writes it. What cannot be placed is told to the user, never passed over.
#pragma once

#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace sch_editor {

class TSchServer;

void RunPlaceIntegratedComponent(TSchServer& Server, const InterfacePtr<IServerDocumentView>& Context,
                                 TProcessCall& Call);
void RunCreateSheetSymbolFromSheet(TSchServer& Server, const InterfacePtr<IServerDocumentView>& Context,
                                   TProcessCall& Call);

} // namespace sch_editor
