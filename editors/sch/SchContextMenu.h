// The sheet's pop-up menu: on a component, the workspace's tools for that component (its
// designator's annotation, its variation and its parameters' variations in the project's
// current variant, its sub-project, the pin swap set-up); on the sheet, the tools that act on
// the shown sheet (third-party IP, the simulator export). An entry that cannot act here is
// greyed with the reason as its tool tip.
#pragma once

#include <memory>

#include <QString>

#include "rtl/idl/SchServerInterfaces.h"

class QMenu;
class QWidget;

namespace sch_editor {

// The menu for the object under the mouse (nil: the sheet itself) of the sheet at SheetPath.
std::unique_ptr<QMenu> BuildSheetContextMenu(const QString& SheetPath, ISch_GraphicalObject* Object,
                                             QWidget* Parent = nullptr);

} // namespace sch_editor
