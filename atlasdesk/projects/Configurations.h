// A project's configuration: its name, parameters and constraint files, and the constraint
// groups, each group the constraints of one target (a pin by number, a port by name, ...),
// as the constraint readers make them.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "atlasdesk/readers/Constraints.h"

namespace atlasdesk {

inline const QString cDefaultAllConstraints = QStringLiteral("Default - All Constraints");

// A name and value of a variant or a configuration.
struct TProjectParameter {
    QString Name;
    QString Value;
};

class TConfiguration {
public:
    explicit TConfiguration(const QString& AName)
        : Name(AName) {}
    ~TConfiguration();
    TConfiguration(const TConfiguration&) = delete;
    TConfiguration& operator=(const TConfiguration&) = delete;

    QString Name;
    std::vector<TProjectParameter> Parameters;
    // The constraint files, full paths, in the order the project file lists them.
    QStringList ConstraintFiles;

    // A group the configuration owns; its target kind is an object kind.
    TConstraintGroup* AddConstraintGroup(int32_t TargetKind, const QString& TargetId);
    // The first group of the kind named ("Pin", "Port") whose target id equals the id,
    // ignoring case; for ports also a differential group named for its positive net ("CLK"
    // for "CLK_P"). Nil when none.
    TConstraintGroup* FindConstraintGroup(const QString& TargetKind, const QString& TargetId) const;
    bool IsDefaultAllConstraints() const;

private:
    std::vector<std::unique_ptr<TConstraintGroup>> FGroups;
};

} // namespace atlasdesk
