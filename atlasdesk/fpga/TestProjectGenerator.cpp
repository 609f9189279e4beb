/*
 * Writes three files for one device, a project, its constraints and a sheet, and then opens the
 * project in the workspace. The constructor settles the folders and looks the device up; Execute
 * makes the folders, asks before replacing files and writes everything. The constraint records and
 * the sheet walk the same pin list and name ports by the same rule, "Port_" plus the pin number,
 * and that name ties a port on the sheet to its pin. The pin tables add to what the device says of
 * its own pins. With no device found the files are still written, but without ports.
 */
#include "atlasdesk/fpga/TestProjectGenerator.h"

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// A row of the pin tables: the families (comma list), the package code the device's name
// holds, a further text it must hold (or not, for the row after it), and the pins.
struct TPinTableRow {
    // Split at the commas and compared piece by piece with the device's family, so the list is
    // written without spaces.
    const char* Families;
    const char* Package;
    // Empty asks for nothing more. Of two rows for one package, the row with a text must come
    // first, since the search stops at the first row that fits.
    const char* AlsoHolds;
    // Compared as text with the device's pin numbers, so ball names such as E8 work as well as
    // plain numbers.
    const char* Pins;
};

const char* const cMax7000 = "MAX7000AE,MAX7000B,MAX7000S";

// These pins count as clocks in addition to those the device flags itself.
const TPinTableRow cClockPins[] = {
    {"MAX3000A", "LC44", "", "1,44"},   {"MAX3000A", "TC44", "", "39,38"},
    {"MAX3000A", "TC100", "", "89,88"}, {cMax7000, "LC44", "", "1,44"},
    {cMax7000, "TC44", "", "39,38"},    {cMax7000, "TC100", "", "89,88"},
    {cMax7000, "UC49", "", "A3,A4"},    {cMax7000, "FC100", "", "B5,B6"},
    {cMax7000, "FC256", "", "E8,E9"},   {cMax7000, "LC84", "", "1,84"},
    {cMax7000, "TC144", "", "127,126"}, {cMax7000, "UC169", "", "D6,D7"},
    {cMax7000, "QC208", "", "182,183"}, {cMax7000, "BC256", "", "K2,K1"},
    {cMax7000, "QC100", "", "91,90"},   {cMax7000, "QC160", "", "141,140"},
    {cMax7000, "RC208", "", "182,183"},
};

// Pins listed here get no constraint record even when the device calls them I/O pins. The two
// TQ144 rows depend on their order: a name with both TQ144 and 384 takes 86,131,121,22, and any
// other TQ144 name falls through to 89,4,104,20.
const TPinTableRow cReservedPins[] = {
    {"MAX3000A", "LC44", "", "7,13,32,38"},
    {"MAX3000A", "TC44", "", "1,7,26,32"},
    {"MAX3000A", "TC100", "", "4,15,62,73"},
    {"Stratix", "F484", "", "L8"},
    {"Stratix", "F780", "", "H12"},
    {"CoolRunnerXPLA", "CS48", "", "E5,B1,B7,D2"},
    {"CoolRunnerXPLA", "PC44", "", "32,7,38,13"},
    {"CoolRunnerXPLA", "VQ44", "", "26,1,32,7"},
    {"CoolRunnerXPLA", "CP56", "", "F10,C1,C10,G1"},
    {"CoolRunnerXPLA", "VQ100", "", "62,4,73,15"},
    {"CoolRunnerXPLA", "CS144", "", "G12,D2,D11,H2"},
    {"CoolRunnerXPLA", "TQ144", "384", "86,131,121,22"},
    {"CoolRunnerXPLA", "TQ144", "", "89,4,104,20"},
    {"CoolRunnerXPLA", "PQ208", "", "30,176,189,127"},
    {"CoolRunnerXPLA", "FT256", "", "J13,A7,C10,K1"},
    {"CoolRunnerXPLA", "CS280", "", "L19,B9,C12,L2"},
    {"CoolRunnerXPLA", "FG324", "", "P20,D11,B14,N2"},
    {cMax7000, "LC44", "", "7,13,32,38"},
    {cMax7000, "TC44", "", "1,7,26,32"},
    {cMax7000, "TC100", "", "4,15,62,73"},
    {cMax7000, "UC49", "", "B1,F1,F7,B7"},
    {cMax7000, "FC100", "", "A1,A10,F3,F8"},
    {cMax7000, "FC256", "", "D4,D13,J6,J11"},
    {cMax7000, "LC84", "", "14,23,62,71"},
    {cMax7000, "TC144", "", "4,20,89,104"},
    {cMax7000, "UC169", "", "E4,E10,J4,J10"},
    {cMax7000, "QC208", "", "176,127,30,189"},
    {cMax7000, "BC256", "", "A2,B12,V12,Y2"},
    {cMax7000, "QC100", "", "6,17,64,75"},
    {cMax7000, "QC160", "", "9,22,99,112"},
    {cMax7000, "RC208", "", "189,30,127,176"},
};

// The sheet's small coordinates are tenths of an inch's tenth (10 mil), placed a margin
// in from the sheet's corner.
constexpr int32_t cTestSheetUnit = 100000;
// A hundred small units, so coordinate 0 lies at 10000000 and coordinate 20 at 12000000.
constexpr int32_t cTestSheetOrigin = 10000000;

// Gives the form of a device name used in folder and file names. Each mark tested below becomes
// one underscore, while letters and digits stay: AB-1.2 becomes AB_1_2.
QString SafeName(const QString& Name) {
    QString safe = Name;
    for (QChar& c : safe) {
        const ushort code = c.unicode();
        if ((code >= 33 && code <= 39) || code == 42 || code == 44 || code == 45 || code == 46 ||
            code == 58 || code == 64 || code == 94 || code == 96 || code == 126)
            c = u'_';
    }
    return safe;
}

// An empty list, which TablePins gives when no row fits, matches nothing.
bool ListsPin(const QStringList& Pins, const QString& Number) {
    for (const QString& pin : Pins)
        if (StringsEqual(pin, Number)) return true;
    return false;
}

} // namespace

TTestProjectGenerator::TTestProjectGenerator(const QString& ADirectory, const QString& ADeviceName)
    : TProjectGenerator(nullptr)
    , Directory(ADirectory.isEmpty() ? SpecialFolder_VarnoxDraftmere() + QStringLiteral("Examples/")
                                     : ADirectory)
    , DeviceName(ADeviceName)
    , SafeDeviceName(SafeName(ADeviceName)) {
    // The paths are built by plain joining, so the directory has to end in a slash first: D:/Ex
    // with the device AB-1 gives D:/Ex/Device_AB_1/.
    if (!Directory.endsWith(u'/')) Directory += u'/';
    DeviceFolder = Directory + QStringLiteral("Device_") + SafeDeviceName + u'/';
    // The lookup takes the name as given, not its safe form. Without a device manager it is
    // skipped, and the methods below test Device before they read pins from it.
    if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager())
        Device = manager->GetDeviceInformation(DeviceName);
}

QStringList TTestProjectGenerator::TablePins(bool Clocks) const {
    if (!Device) return {};
    const QString family = Device->GetFamilyName(), name = Device->GetDeviceName();
    // A generic lambda, because the two tables are arrays of different lengths and therefore of
    // different types.
    const auto search = [&](const auto& Table) -> QStringList {
        for (const TPinTableRow& row : Table) {
            bool familyMatches = false;
            for (const QString& f : QString::fromLatin1(row.Families).split(u','))
                familyMatches = familyMatches || StringsEqual(f, family);
            if (!familyMatches || !name.contains(QLatin1String(row.Package))) continue;
            // The first package code found decides; a row with a further text is taken only
            // when the name holds it too, else the next row of that package.
            if (*row.AlsoHolds && !name.contains(QLatin1String(row.AlsoHolds))) continue;
            return QString::fromLatin1(row.Pins).split(u',');
        }
        return {};
    };
    return Clocks ? search(cClockPins) : search(cReservedPins);
}

// Either source is enough. A clock pin need not be an I/O pin, so it can have a port on the sheet
// and no record in the constraint file.
bool TTestProjectGenerator::IsTestClockPin(IDevicePin* Pin) const {
    return Pin && (Pin->GetIsCLKPin() || ListsPin(TablePins(true), Pin->GetPinNumber()));
}

bool TTestProjectGenerator::IsUsableTestPin(IDevicePin* Pin) const {
    return Pin && Pin->GetIsIOPin() && !ListsPin(TablePins(false), Pin->GetPinNumber());
}

// Keeps the device's own pin order, which fixes the order of the constraint records and the layout
// of the sheet. Null pins are dropped here, so callers can use each entry unchecked.
std::vector<InterfacePtr<IDevicePin>> TTestProjectGenerator::Pins() const {
    std::vector<InterfacePtr<IDevicePin>> pins;
    for (int32_t i = 0, n = Device ? Device->GetDevicePinCount() : 0; i < n; ++i)
        if (InterfacePtr<IDevicePin> pin = Device->GetDevicePin(i)) pins.push_back(pin);
    return pins;
}

std::vector<TTestProjectGenerator::TPortRecord> TTestProjectGenerator::PortRecords() const {
    std::vector<TPortRecord> records;
    for (const InterfacePtr<IDevicePin>& pin : Pins()) {
        if (!IsUsableTestPin(pin.Get())) continue;
        TPortRecord record{
            QStringLiteral("Port_") + pin->GetPinNumber(),
            {{QStringLiteral("FPGA_PINNUM"), GetFPGAPinNumber(pin->GetPinNumber(), Device.Get())}}};
        // Only the device's own flag counts here; a pin that just the clock table names gets no
        // such value.
        if (pin->GetIsCLKPin())
            record.Values.push_back({QStringLiteral("FPGA_CLOCK_PIN"), QStringLiteral("True")});
        records.push_back(record);
    }
    return records;
}

// Works in two passes over the same pins: first the clock inputs down the left column, then the
// other usable pins, with each output wired to the input on its row.
void TTestProjectGenerator::DrawTestSheet(TGeneratedSheet& Sheet) const {
    Sheet.UseCustomSheet = false;
    Sheet.SheetStyle = sch::eSheetA2;
    if (!Device) return;
    const auto at = [](int32_t V) { return cTestSheetOrigin + V * cTestSheetUnit; };
    const std::vector<InterfacePtr<IDevicePin>> pins = Pins();
    int32_t y = 0, clocks = 0;
    for (const InterfacePtr<IDevicePin>& pin : pins) {
        if (!IsTestClockPin(pin.Get())) continue;
        Sheet.AddPort(QStringLiteral("Port_") + pin->GetPinNumber(), sch::ePortInput, at(0), at(y),
                      60 * cTestSheetUnit);
        y += 20;
        ++clocks;
    }
    // The height between the two margins in small units, not a number of ports; y is measured
    // against it.
    const int32_t rows = (Sheet.Height() - 2 * cTestSheetOrigin) / cTestSheetUnit;
    int32_t x = 0, k = 0;
    // Back to the top, so that the first outputs land on the rows of the clock inputs.
    y = 0;
    for (const InterfacePtr<IDevicePin>& pin : pins) {
        if (!IsUsableTestPin(pin.Get()) || IsTestClockPin(pin.Get())) continue;
        const QString name = QStringLiteral("Port_") + pin->GetPinNumber();
        // While k is below the number of clocks the pin is an output facing a clock input. After
        // that, even values are inputs and odd ones the outputs beside them: with 2 clocks, 0 and
        // 1 are outputs, 2 is an input and 3 its output.
        if (k % 2 == 1 || k < clocks) {
            // An output, its left end wired to the input on its row.
            Sheet.AddPort(name, sch::ePortOutput, at(x + 120), at(y), 60 * cTestSheetUnit);
            // Changes the last object of the sheet, so it has to follow the AddPort directly,
            // before the line is added.
            Sheet.Objects.back().Orientation = 2;
            Sheet.AddLine(false, at(x + 60), at(y), at(x + 120), at(y));
            y += 20;
        } else {
            // y stays as it is, so that the next pin's output shares this row. If no pin follows,
            // the input is left without a wire.
            Sheet.AddPort(name, sch::ePortInput, at(x), at(y), 60 * cTestSheetUnit);
        }
        // y moves only after an output, so a new column never parts an input placed by this loop
        // from its output. A pair is 180 units wide, and the step of 220 leaves a gap of 40.
        if (rows < y) {
            y = 0;
            x += 220;
        }
        ++k;
        // After an odd number of clocks the next pin would become an output with no input on its
        // row. Skipping one value prevents that: with 3 clocks k goes from 3 to 4, and the next
        // pin is an input.
        if (k == clocks && clocks % 2 == 1) ++k;
    }
}

bool TTestProjectGenerator::Execute() {
    // mkdir makes a single level, so the directory must come before the device folder inside it,
    // and the directory's own parent has to exist already.
    for (const QString& folder : {Directory, DeviceFolder})
        if (!QDir(folder).exists() && !QDir().mkdir(folder)) {
            ShowError(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folder)),
                      QStringLiteral("Error"));
            return false;
        }
    // One existing file is enough to ask, and the question names just those found.
    QStringList existing;
    for (const QString& path : {ProjectPath(), ConstraintPath(), SheetPath()})
        if (QFileInfo::exists(path)) existing << QFileInfo(path).fileName();
    // The device's files are replaced only when the user agrees.
    if (!existing.isEmpty() && !ConfirmNoYesWithCaption(QStringLiteral("Confirm"),
                                                        QStringLiteral("Replace the existing files %1 in %2?")
                                                            .arg(existing.join(QStringLiteral(", ")),
                                                                 QDir::toNativeSeparators(DeviceFolder))))
        return false;
    TWorkspace* workspace = GetCurrentWorkspace();
    // An open project of this path leaves the workspace before its file is replaced, so that the
    // opening at the end starts from the new files.
    if (workspace)
        if (TProject* open = workspace->FindProjectByPath(ProjectPath())) workspace->RemoveProject(open);

    // Must stay the same text as in the three path methods, since the project refers to its sheet
    // and constraint file by this name. No folder is needed, as the files lie side by side.
    const QString base = QStringLiteral("Device_") + SafeDeviceName;
    SaveFileAtomically(
        ProjectPath(),
        QStringLiteral("[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=%1.SchDoc\r\n"
                       "\r\n[Document2]\r\nDocumentPath=%1.Constraint\r\n\r\n"
                       "[Configuration1]\r\nName=Config\r\nConstraintFileCount=1\r\n"
                       "ConstraintFilePath1=%1.Constraint\r\n")
            .arg(base)
            .toUtf8());
    // The header record stands even when there is no device; the file then holds nothing else.
    QStringList constraints{QStringLiteral("Record=FileHeader | Id=JKW Constraints v1.0")};
    if (Device) {
        constraints << QStringLiteral("Record=Constraint | TargetKind=Part | TargetId=") + DeviceName;
        for (const TPortRecord& record : PortRecords()) {
            QString line = QStringLiteral("Record=Constraint | TargetKind=Port | TargetId=") + record.Port;
            for (const auto& [name, value] : record.Values)
                line += QStringLiteral(" | ") + name + u'=' + value;
            constraints << line;
        }
    }
    // join puts line ends between the records only, so the one after the last record is added
    // here.
    SaveFileAtomically(ConstraintPath(),
                       (constraints.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    TGeneratedSheet sheet;
    DrawTestSheet(sheet);
    SaveFileAtomically(SheetPath(), sheet.ToKicad());
    // Opening comes after all three writes, because the project names the other two files.
    if (const InterfacePtr<IWorkspace> face = GetWorkspace()) face->DM_OpenProject(ProjectPath(), true);
    return true;
}

void GenerateTestProject(const QString& Parameters) {
    QString directory, device;
    GetState_ParameterFromString(Parameters, QStringLiteral("Directory"), directory);
    GetState_ParameterFromString(Parameters, QStringLiteral("DeviceName"), device);
    // The constructor tests for a closing forward slash only, so a path ending in a backslash has
    // to be converted before it gets there.
    directory.replace(u'\\', u'/');
    if (device.isEmpty()) {
        ShowError(QStringLiteral("No device named: the parameter DeviceName is missing."),
                  QStringLiteral("Error"));
        return;
    }
    TTestProjectGenerator generator(directory, device);
    // The result is not needed here, as Execute puts its question and shows its errors itself.
    generator.Execute();
}

} // namespace atlasdesk
