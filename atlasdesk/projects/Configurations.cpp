/*
 * Keeps a configuration's constraint groups in step with its files through two time stamps: a
 * change moves ModifiedTime past CompiledTime, and a compile brings CompiledTime level again.
 * Compile gathers the documents, feeds them to the constraint compiler, sorts and merges the
 * groups, then derives the device and board lists from them. Lookups and checks read the groups as
 * they stand and do not compile, so a caller needing current results compiles first. The
 * configuration owns its groups and each compile clears them, so group pointers must not be kept
 * across one.
 */
#include "atlasdesk/projects/Configurations.h"

#include <algorithm>
#include <map>

#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/ConstraintCompiler.h"
#include "atlasdesk/projects/Project.h"
#include "platform/DateTime.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

double Now() {
    return TDateTime::Now().Value;
}

} // namespace

// CompiledTime starts at 0, so a new configuration needs a compile from the start.
TConfiguration::TConfiguration(const QString& AName, TProject* AProject)
    : Project(AProject)
    , Name(AName)
    , ModifiedTime(Now()) {}

TConfiguration::~TConfiguration() = default;

void TConfiguration::AddConstraintFile(const QString& Path) {
    if (!ConstraintFiles.contains(Path, Qt::CaseInsensitive)) ConstraintFiles << Path;
    Touch();
}

void TConfiguration::Touch() {
    // Later than the last compile even within the clock's resolution.
    ModifiedTime = std::max(Now(), std::nextafter(CompiledTime, CompiledTime + 1));
}

// The target lists stay unchanged here; RefreshTargets has to run before a device or board added
// this way shows up in them.
TConstraintGroup* TConfiguration::AddConstraintGroup(int32_t TargetKind, const QString& TargetId) {
    auto group = std::make_unique<TConstraintGroup>(nullptr);
    group->TargetKind = TargetKind;
    group->TargetId = TargetId;
    FGroups.push_back(std::move(group));
    // Groups given directly stand for a compile's result.
    CompiledTime = std::max(CompiledTime, ModifiedTime);
    return FGroups.back().get();
}

TConstraintGroup* TConfiguration::GetConstraintGroup(int32_t Index) const {
    return Index >= 0 && Index < GetConstraintGroupCount() ? FGroups[size_t(Index)].get() : nullptr;
}

TConstraintGroup* TConfiguration::FindConstraintGroup(const QString& TargetKind,
                                                      const QString& TargetId) const {
    const int32_t kind = ConstraintTargetKindOf(TargetKind);
    for (const auto& group : FGroups)
        if (group->TargetKind == kind && SameText(group->TargetId, TargetId)) return group.get();
    // Second pass, for ports: "CLK_P" loses two characters and finds a "CLK" group, provided that
    // group's FPGA_IOSTANDARD is a differential one. "CLK_N" keeps its full name, so it does not
    // reach the pair's group.
    if (kind != eIdPort) return nullptr;
    const QString pairName =
        TargetId.endsWith(QStringLiteral("_P"), Qt::CaseInsensitive) ? TargetId.chopped(2) : TargetId;
    for (const auto& group : FGroups) {
        QString standard;
        if (group->TargetKind == kind && SameText(group->TargetId, pairName) &&
            group->GetConstraintValue(QStringLiteral("FPGA_IOSTANDARD"), standard) &&
            IsDifferentialIOStandard(standard))
            return group.get();
    }
    return nullptr;
}

// A group of the port without the constraint does not end the search, as a later group may hold
// it. Ids must match in full: "CLK_P" does not find "CLK" here.
TConstraint* TConfiguration::FindPortConstraint(const QString& PortId, const QString& ConstraintName) const {
    for (const auto& group : FGroups)
        if (group->TargetKind == eIdPort && SameText(group->TargetId, PortId))
            if (TConstraint* constraint = group->FindConstraint(ConstraintName)) return constraint;
    return nullptr;
}

bool TConfiguration::IsDefaultAllConstraints() const {
    return SameText(Name, cDefaultAllConstraints);
}

void TConfiguration::Compile() {
    FGroups.clear();
    std::vector<TSourceDocument*> documents;
    if (Project) {
        if (IsDefaultAllConstraints()) {
            for (TSourceDocument* document : Project->LogicalDocuments())
                if (document && document->ObjectId == eIdDocumentConstraints) documents.push_back(document);
        } else {
            // Sorted, each path once.
            std::map<QString, QString> paths;
            // The lower-case key drops repeats that differ in case, and the first spelling stays:
            // "B.x", "a.x", "b.X" compile as "a.x", "B.x". A path the project has no document for
            // is skipped.
            for (const QString& path : ConstraintFiles)
                paths.emplace(path.toLower(), path);
            for (const auto& [key, path] : paths)
                if (TSourceDocument* document = Project->FindDocumentByPath(path))
                    documents.push_back(document);
        }
    }
    {
        // The inner scope ends the compiler's life before the list it was given is sorted and
        // merged.
        TConstraint_Compiler compiler(Name, FGroups);
        for (TSourceDocument* document : documents) {
            // The groups must be those of the file as it is now.
            if (document->InheritsFrom(TDocumentConstraints::StaticClass()))
                static_cast<TDocumentConstraints*>(document)->Refresh();
            compiler.AddDocument(document);
        }
        compiler.Finish();
    }
    // Being stable, the sort leaves groups that compare equal side by side in the order they were
    // compiled.
    std::stable_sort(FGroups.begin(), FGroups.end(), [](const auto& A, const auto& B) {
        return CompareConstraintGroups(A.get(), B.get()) < 0;
    });
    MergeEqualConstraintGroups(FGroups);
    RefreshTargets();
    // Touch can set ModifiedTime slightly ahead of the clock; without the maximum, NeedsCompile
    // could stay true after a compile.
    CompiledTime = std::max(Now(), ModifiedTime);
}

void TConfiguration::RefreshTargets() {
    Devices.clear();
    Boards.clear();
    for (const auto& group : FGroups) {
        if (group->TargetKind == eIdDocumentPCB) Boards << group->TargetId;
        if (group->TargetKind == eIdPart) Devices << group->TargetId;
    }
}

void TConfiguration::CheckConstraints() {
    // One device group per distinct id (ignoring case), in id order.
    std::map<QString, TConstraintGroup*> devices;
    for (const auto& group : FGroups)
        if (group->TargetKind == eIdPart) devices.emplace(group->TargetId.toLower(), group.get());
    if (devices.empty()) {
        // With no groups at all nothing is reported, and there would be no first group to take the
        // owner document from.
        if (!FGroups.empty())
            SubmitViolationOfClass(QStringLiteral("TViolation_MissingConfigurationTarget"),
                                   FGroups[0]->OwnerDocument, {{}, {}, {Name}, {}});
    } else {
        // Neighbours in id order are paired, so devices A, B and C give two messages, A with B and
        // B with C; a single device gives none.
        for (auto next = std::next(devices.begin()); next != devices.end(); ++next) {
            TConstraintGroup* first = std::prev(next)->second;
            SubmitViolationOfClass(QStringLiteral("TViolation_MultipleConfigurationTargets"),
                                   first->OwnerDocument, {{first, next->second}, {}, {Name}, {}});
        }
    }
    for (const auto& group : FGroups)
        group->CheckConflictingConstraints(Name);
}

int CompareConfigurationNames(const QString& A, const QString& B) {
    const bool aDefault = SameText(A, cDefaultAllConstraints), bDefault = SameText(B, cDefaultAllConstraints);
    // Past this line both names are the default or neither is, so natural order decides.
    if (aDefault != bDefault) return aDefault ? -1 : 1;
    return CompareStringsNatural(A, B, false);
}

int CompareConfigurations(const TConfiguration* A, const TConfiguration* B) {
    if (!A || !B) return 0;
    return CompareConfigurationNames(A->Name, B->Name);
}

} // namespace atlasdesk
