// A project's configuration: its name, parameters and constraint files, and the constraint
// groups compiled from those files (one group per target, sorted by kind and target id)
// with the target device and board they name. "Default - All Constraints" uses every
// constraint document of the project instead of a file list.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "atlasdesk/readers/Constraints.h"

namespace atlasdesk {

class TProject;

inline const QString cDefaultAllConstraints = QStringLiteral("Default - All Constraints");

// A name and value of a variant or a configuration.
struct TProjectParameter {
    QString Name;
    QString Value;
};

class TConfiguration {
public:
    explicit TConfiguration(const QString& AName, TProject* AProject = nullptr);
    ~TConfiguration();
    TConfiguration(const TConfiguration&) = delete;
    TConfiguration& operator=(const TConfiguration&) = delete;

    // The project that holds it; not owned.
    TProject* Project = nullptr;
    QString Name;
    std::vector<TProjectParameter> Parameters;
    // The constraint files, full paths, in the order the project file lists them.
    QStringList ConstraintFiles;
    // Target ids of the compiled "Part" (device) and "PCB" (board) groups, in group order.
    QStringList Devices;
    QStringList Boards;
    double CompiledTime = 0;
    double ModifiedTime = 0;

    // Adds the path unless an equal one (ignoring case) is there; marks the configuration
    // for compiling.
    void AddConstraintFile(const QString& Path);
    // A group the configuration owns, appended as it is and taken as compiled; its target
    // kind is an object kind.
    TConstraintGroup* AddConstraintGroup(int32_t TargetKind, const QString& TargetId);
    int32_t GetConstraintGroupCount() const { return int32_t(FGroups.size()); }
    TConstraintGroup* GetConstraintGroup(int32_t Index) const;
    // The first group of the kind named ("Port", "Device") whose target id equals the id,
    // ignoring case; for ports also the group of a differential pair named for its
    // positive leg ("CLK" for "CLK_P"). Nil when none.
    TConstraintGroup* FindConstraintGroup(const QString& TargetKind, const QString& TargetId) const;
    // Among port groups of the id, the first holding a constraint of the name; nil when none.
    TConstraint* FindPortConstraint(const QString& PortId, const QString& ConstraintName) const;
    bool IsDefaultAllConstraints() const;
    bool NeedsCompile() const { return CompiledTime < ModifiedTime; }
    void Touch();

    // Rebuilds the groups from the configuration's documents through the board-level
    // compiler, merges the groups of one target and refreshes the target lists.
    void Compile();
    void RefreshTargets();
    // Message 67 without a device, 65 for each pair of different devices, 66 for each
    // conflicting pair of constraints.
    void CheckConstraints();
    QString GetTargetDeviceName() const { return Devices.value(0); }
    QString GetTargetBoardName() const { return Boards.value(0); }

private:
    TConstraintGroupList FGroups;
};

// The default configuration before every other, the others by name in natural order; a
// nil configuration is equal to any.
int CompareConfigurations(const TConfiguration* A, const TConfiguration* B);
int CompareConfigurationNames(const QString& A, const QString& B);

} // namespace atlasdesk
