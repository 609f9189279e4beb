#include "atlasdesk/model/CreateViolations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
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

bool IsLocationOnGrid(int32_t X, int32_t Y, ISch_Document* SchDocument) {
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server || !SchDocument) return false;
    InterfacePtr<ISch_Preferences> preferences = server->GetState_SchPreferences();
    const sch::TUnitSystem units = SchDocument->GetState_UnitSystem();
    const int32_t tolerance = SchDocument->GetState_InternalTolerance();
    bool result = false;
    // The count is asked again before every step: the editor may change its presets.
    for (int32_t i = 0; preferences && !result && i < preferences->GridPresetsCount(units); ++i) {
        InterfacePtr<IGridSetting> preset = preferences->GridPresetAt(units, i);
        if (preset && preset->GetState_SnapGridOn())
            result = IsOnGrid(X, Y, preset->GetState_SnapGridSize(), tolerance);
    }
    if (!result && SchDocument->GetState_SnapGridOn())
        result = IsOnGrid(X, Y, SchDocument->GetState_SnapGridSize(), tolerance);
    return result;
}

void CheckObjectLocation(TSourceDocument* Document, TConnective* Object, int32_t X, int32_t Y) {
    if (!Document || !Object || Document->ObjectId == eIdDocumentCorvane) return;
    InterfacePtr<ISch_Document> schDocument;
    // A sheet's grid starts at its top left corner, where its file measures from; the model
    // counts Y up from the bottom edge, so on a sheet whose height is not a whole number of
    // grid steps the test is made on the distance from the top.
    const int32_t gridY =
        Document->SheetHeight > 0
            ? int32_t(std::clamp<int64_t>(int64_t(Document->SheetHeight) - Y, INT32_MIN, INT32_MAX))
            : Y;
    // KiCad checks its sheets' connection points alone against their grid: the pins (a wire's
    // ends are the wire's, not compiled as objects); its labels and symbols' anchors may
    // stand between grid points.
    const bool checked = !NamesNetsAsKicad(Document) || Object->ObjectId == eIdPin;
    if (checked && Document->SCHObjectHandle && Supports(Document->SCHObjectHandle, schDocument) &&
        schDocument->GetState_SnapGridOn() && !IsLocationOnGrid(X, gridY, schDocument.Get()))
        SubmitViolationOfClass(QStringLiteral("TViolation_OffGridObject"), Document, {{Object}, {}, {}, {}});
    if (Document->SheetWidth <= 0 || Document->SheetHeight <= 0) return;
    if (X < 0 || Y < 0 || Document->SheetWidth < X || Document->SheetHeight < Y)
        SubmitViolationOfClass(QStringLiteral("TViolation_OffDocumentObject"), Document,
                               {{Object}, {}, {}, {}});
}

} // namespace atlasdesk
