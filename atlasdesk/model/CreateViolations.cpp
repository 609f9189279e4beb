#include "atlasdesk/model/CreateViolations.h"

#include <cmath>
#include <cstdlib>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ViolationKinds.h"

namespace atlasdesk {

namespace {

int64_t DistanceToGrid(int32_t Value, int32_t GridSize) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const auto multiple = static_cast<int64_t>(std::nearbyint(double(Value) / double(GridSize)));
    return std::llabs(multiple * GridSize - Value);
}

} // namespace

bool IsOnGrid(int32_t X, int32_t Y, int32_t GridSize, int32_t Tolerance) {
    if (GridSize <= 0) return false;
    return DistanceToGrid(X, GridSize) <= Tolerance && DistanceToGrid(Y, GridSize) <= Tolerance;
}

void CheckObjectLocation(TSourceDocument* Document, TConnective* Object, int32_t X, int32_t Y) {
    if (!Document || !Object || Document->ObjectId == eIdDocumentCorvane) return;
    // The snap grid is the schematic editor's; its grid interfaces come with the editor
    // binding, so the check here is the sheet's.
    if (Document->SheetWidth <= 0 || Document->SheetHeight <= 0) return;
    if (X < 0 || Y < 0 || Document->SheetWidth < X || Document->SheetHeight < Y)
        SubmitViolationOfClass(QStringLiteral("TViolation_OffDocumentObject"), Document,
                               {{Object}, {}, {}, {}});
}

} // namespace atlasdesk
