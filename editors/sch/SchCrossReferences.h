// Port cross references: each port of a sheet tells where its signal continues on the
// project's other sheets, as the sheet and the zone (or the point) of each place. In a
// hierarchical project a port continues at the entries of the same name on the sheet symbols
// that place its sheet; in a flat one at the ports of the same name on the other sheets.
#pragma once

#include <vector>

#include <QString>

#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace sch_editor {

class TSchServer;
class TSchSheet;

struct TCrossReferenceStyle {
    sch::TCrossRefSheetStyle Sheet = sch::eCrossRefSheetName;
    sch::TCrossRefLocationStyle Location = sch::eCrossRefLocationZone;
};

// The reference zone of a point: the column's number from the left, the row's letter from
// the top ("2B").
QString ZoneOf(TSchSheet& Sheet, const sch::TLocation& At);

// Writes the cross reference of every port of Sheet from the project's sheets (in the
// project's order, which numbers them; Sheet is one of them or stands alone); a port whose
// signal continues nowhere gets none. Answers how many ports got one.
int AddCrossReferences(TSchSheet& Sheet, const std::vector<TSchSheet*>& ProjectSheets,
                       const TCrossReferenceStyle& Style);
// Clears the cross reference of every port of Sheet; answers how many had one.
int RemoveCrossReferences(TSchSheet& Sheet);

// The editor's process "CrossReference": Action "AddToDocument" or "RemoveFromDocument" for
// the sheet of the context view (else the current sheet), "AddToProject" or
// "RemoveFromProject" for every sheet of that sheet's project (else of the focused project).
// The sheets changed are drawn again; what cannot be done is told to the user.
void RunCrossReferenceProcess(TSchServer& Server, const InterfacePtr<IServerDocumentView>& Context,
                              TProcessCall& Call);

} // namespace sch_editor
