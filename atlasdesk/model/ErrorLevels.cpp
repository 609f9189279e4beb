/*
 * Supplies default severities and display texts for connection codes, levels, groups and stages.
 * The data sits in fixed tables indexed by enumeration values, so a table and its enumeration must
 * change order together. The default rows fill a whole matrix cell by cell; a later lookup goes
 * from an object through its document to the project and reads one cell of the matrix kept there.
 */
#include "atlasdesk/model/ErrorLevels.h"

#include <iterator>

#include "atlasdesk/documents/SourceDocument.h"

namespace atlasdesk {

namespace {

// Symmetric: character c of row r equals character r of row c.
const char* const kDefaultMatrixRows[cConnectionCodeCount] = {
    "           W   WW", "  W    WWW W W W ", " WEE EEEE EW EEW ", "  E   WEE  W E W ", "                 ",
    "  E    EE  W E W ", "  EW  WEE  W E W ", " WEE EE EEE  EE  ", " WEE EEEE EW EEWW", " W     E  EW  EW ",
    "  E    EEE W E W ", "WWWW WW WWW WWW  ", "           W   WW", " WEE EEEE EW EEWW", "  E    EEE W E WW",
    "WWWW WW WWW WWW W", "W       W   WWWW ",
};

const char* const kConnectionCodeNames[cConnectionCodeCount] = {
    "Input Pin",
    "IO Pin",
    "Output Pin",
    "Open Collector Pin",
    "Passive Pin",
    "HiZ Pin",
    "Open Emitter Pin",
    "Power Pin",
    "Input Port",
    "Output Port",
    "Bidirectional Port",
    "Unspecified Port",
    "Input Sheet Entry",
    "Output Sheet Entry",
    "Bidirectional Sheet Entry",
    "Unspecified Sheet Entry",
    "Unconnected",
};

// The array's length is deduced, so a name added to a table widens the accepted range by itself.
// With the four level names, index 3 gives "Fatal Error" and index 4 an empty text.
template <size_t N> QString NameAt(const char* const (&Names)[N], int32_t Index) {
    if (Index < 0 || size_t(Index) >= N) return QString();
    return QLatin1String(Names[Index]);
}

} // namespace

void GetDefaultConnectionMatrixRow(int32_t Code, QString& Text) {
    if (Code < 0 || Code >= cConnectionCodeCount) return;
    Text = QLatin1String(kDefaultMatrixRows[Code]);
}

void LoadDefaultConnectionMatrix(TConnectionMatrix& Matrix) {
    for (int32_t r = 0; r < cConnectionCodeCount; ++r) {
        QString row;
        GetDefaultConnectionMatrixRow(r, row);
        for (int32_t c = 0; c < cConnectionCodeCount; ++c) {
            // Row 0 has its first "W" at column 11, so an input pin meeting an unspecified port
            // gives a warning; row 2 has "E" at column 2, so two output pins give an error. Any
            // other character counts as no report. A row shorter than the code count would break
            // this index.
            const QChar ch = row.at(c);
            Matrix[size_t(r)][size_t(c)] = ch == u'W'   ? eErrorLevelWarning
                                           : ch == u'E' ? eErrorLevelError
                                                        : eErrorLevelNoReport;
        }
    }
}

// A missing project and a code outside the matrix count as errors instead of passing silently. The
// violation manager is tested for presence only; the level itself comes from the project's matrix.
TErrorLevel GetConnectionMatrixLevel(const TAbstractObject* Object, int32_t RowCode, int32_t ColumnCode) {
    const TSourceDocument* document = Object ? Object->OwnerDocument : nullptr;
    const TProject* project = document ? document->Project() : nullptr;
    if (!project || !project->ViolationManager()) return eErrorLevelError;
    if (RowCode < 0 || RowCode >= cConnectionCodeCount || ColumnCode < 0 ||
        ColumnCode >= cConnectionCodeCount)
        return eErrorLevelError;
    return project->ConnectionMatrix[size_t(RowCode)][size_t(ColumnCode)];
}

bool IsErrorKindApplicable(int32_t ErrorKind, int32_t ProjectObjectKind) {
    switch (ProjectObjectKind) {
    case eIdProjectBoardLevel:
        // Both bounds and every kind numbered between them are left out, so the test rests on the
        // numeric order of the enumeration: a kind inserted between them goes unreported for board
        // projects too.
        return ErrorKind < eError_SignalWithNoLoad || ErrorKind > eError_AutoAssignedPin;
    case eIdProjectFPGA:
    case eIdProjectCore:
        return ErrorKind != eError_NetWithNoDrivingSource && ErrorKind != eError_FloatingInputPinsOnNet;
    default:
        return true;
    }
}

QString ConnectionCodeName(int32_t Code) {
    return NameAt(kConnectionCodeNames, Code);
}

QString ErrorLevelName(int32_t Level) {
    static const char* const names[] = {"No Report", "Warning", "Error", "Fatal Error"};
    return NameAt(names, Level);
}

QString ErrorGroupName(int32_t Group) {
    static const char* const names[] = {
        "Documents", "Components",  "Parameters", "Buses", "Nets", "Others", "Configuration Constraints",
        "Harnesses", "Code Symbols"};
    return NameAt(names, Group);
}

bool IsIntegratedLibraryErrorGroup(int32_t Group) {
    return Group == eErrorGroupComponent || Group == eErrorGroupParameters || Group == eErrorGroupMisc ||
           Group == eErrorGroupConstraint;
}

QString CompilationStageName(int32_t Stage) {
    static const char* const names[] = {"Compile", "Flatten"};
    return NameAt(names, Stage);
}

} // namespace atlasdesk
