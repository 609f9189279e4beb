// Writes a self-contained example FPGA project for one device in an examples folder: a
// project with the configuration "Config", a constraint file that gives every usable I/O
// pin a port named after it, and a sheet in which every clock pin and every other usable
// pin is a port, the ports wired pairwise so that inputs loop back to outputs. Which pins
// are clocks and which are reserved comes from the device and from per-family tables.
#pragma once

#include <vector>

#include "atlasdesk/fpga/GeneratedSheet.h"
#include "atlasdesk/fpga/ProjectGenerator.h"

namespace atlasdesk {

class TTestProjectGenerator : public TProjectGenerator {
public:
    // An empty directory means the program folder's "Examples" folder.
    TTestProjectGenerator(const QString& ADirectory, const QString& ADeviceName);

    // False when nothing was written (the user kept existing files, a folder could not be
    // made); the reason was told.
    bool Execute();

    QString Directory;
    QString DeviceFolder;
    QString DeviceName;
    QString SafeDeviceName;

    QString ProjectPath() const {
        return DeviceFolder + QStringLiteral("Device_") + SafeDeviceName + QStringLiteral(".PrjFpg");
    }
    QString ConstraintPath() const {
        return DeviceFolder + QStringLiteral("Device_") + SafeDeviceName + QStringLiteral(".Constraint");
    }
    QString SheetPath() const {
        return DeviceFolder + QStringLiteral("Device_") + SafeDeviceName + QStringLiteral(".SchDoc");
    }

    bool IsTestClockPin(IDevicePin* Pin) const;
    bool IsUsableTestPin(IDevicePin* Pin) const;
    // The records of the constraint file after the device's "Part" record: one port per
    // usable pin.
    struct TPortRecord {
        QString Port;
        std::vector<TConstraintValue> Values;
    };
    std::vector<TPortRecord> PortRecords() const;
    // The clock inputs wired to the first outputs, then input and output pairs on a row.
    void DrawTestSheet(TGeneratedSheet& Sheet) const;

private:
    // The pins of the table row of the device's family and package; empty for none.
    QStringList TablePins(bool Clocks) const;
    std::vector<InterfacePtr<IDevicePin>> Pins() const;
};

// The run started from the "FPGAPins" process with "Directory" and "DeviceName".
void GenerateTestProject(const QString& Parameters);

} // namespace atlasdesk
