#include "atlasdesk/projects/Configurations.h"

#include "atlasdesk/model/DocumentKinds.h"
#include "rtl/device/Rt_KorvoDevices.h"

namespace atlasdesk {

namespace {

bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QString ConstraintValue(TConstraintGroup& Group, const QString& Name) {
    for (int32_t i = 0; i < Group.GetConstraintCount(); ++i)
        if (TConstraint* constraint = Group.GetConstraint(i); constraint && SameText(constraint->Name, Name))
            return constraint->Value;
    return QString();
}

} // namespace

TConfiguration::~TConfiguration() = default;

TConstraintGroup* TConfiguration::AddConstraintGroup(int32_t TargetKind, const QString& TargetId) {
    auto group = std::make_unique<TConstraintGroup>(nullptr);
    group->TargetKind = TargetKind;
    group->TargetId = TargetId;
    FGroups.push_back(std::move(group));
    return FGroups.back().get();
}

TConstraintGroup* TConfiguration::FindConstraintGroup(const QString& TargetKind,
                                                      const QString& TargetId) const {
    const int32_t kind = ObjectKindNameToObjectId(TargetKind);
    for (const auto& group : FGroups)
        if (group->TargetKind == kind && SameText(group->TargetId, TargetId)) return group.get();
    if (kind != eIdPort || !TargetId.endsWith(QStringLiteral("_P"), Qt::CaseInsensitive)) return nullptr;
    const QString pairName = TargetId.chopped(2);
    for (const auto& group : FGroups)
        if (group->TargetKind == kind && SameText(group->TargetId, pairName) &&
            IsDifferentialIOStandard(ConstraintValue(*group, QStringLiteral("FPGA_IOSTANDARD"))))
            return group.get();
    return nullptr;
}

bool TConfiguration::IsDefaultAllConstraints() const {
    return SameText(Name, cDefaultAllConstraints);
}

} // namespace atlasdesk
