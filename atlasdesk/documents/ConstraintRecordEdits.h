// Change orders on a constraint file: the records of the file's text edited in place
// (a group's record added or removed, one of its values set or removed) while the order
// runs, and the file written once when it ends. Lines that are no edited record (the
// header, comments, other records) stay as they were.
#pragma once

#include <QStringList>

namespace atlasdesk {

class TConstraintRecordEdits {
public:
    explicit TConstraintRecordEdits(const QStringList& ALines)
        : Lines(ALines) {}
    QStringList Lines;
    bool Changed = false;

    // The index of the record of the target, -1 when none; kinds and ids ignore case.
    int FindRecord(const QString& TargetKind, const QString& TargetId) const;
    void AddRecord(const QString& TargetKind, const QString& TargetId);
    bool RemoveRecord(const QString& TargetKind, const QString& TargetId);
    // Sets the value of the name in the target's record, adding the record when needed.
    void SetValue(const QString& TargetKind, const QString& TargetId, const QString& Name,
                  const QString& Value);
    bool RemoveValue(const QString& TargetKind, const QString& TargetId, const QString& Name);
};

} // namespace atlasdesk
