// How severe a compiler message is: the default connection matrix (the level of two
// connection codes meeting on one net), the names of the codes, and which violation kinds
// a project kind does not report.
#pragma once

#include <cstdint>

#include <QString>

#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

// The 17-character default row of a code ("W" warning, "E" error, blank none); Text is left
// as it was for a code outside 0..16.
void GetDefaultConnectionMatrixRow(int32_t Code, QString& Text);
// Writes all 289 cells from the default rows.
void LoadDefaultConnectionMatrix(TConnectionMatrix& Matrix);
// The matrix cell of the project of the object's document; an error when the object has no
// document, project or violation manager.
TErrorLevel GetConnectionMatrixLevel(const TAbstractObject* Object, int32_t RowCode, int32_t ColumnCode);
// Whether a project of that object kind reports the kind.
bool IsErrorKindApplicable(int32_t ErrorKind, int32_t ProjectObjectKind);
// "Input Pin" ... "Unconnected"; empty outside the codes.
QString ConnectionCodeName(int32_t Code);
// "No Report", "Warning", "Error", "Fatal Error"; empty outside the levels.
QString ErrorLevelName(int32_t Level);
// The group's name ("Documents", "Components", ... "Code Symbols", in TErrorGroup order);
// empty outside the groups.
QString ErrorGroupName(int32_t Group);
// The groups an integrated library reports: components, parameters, others, constraints.
bool IsIntegratedLibraryErrorGroup(int32_t Group);
// "Compile", "Flatten".
QString CompilationStageName(int32_t Stage);

} // namespace atlasdesk
