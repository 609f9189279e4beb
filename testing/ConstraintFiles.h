// What the constraint tests and benchmarks share: a project in a temporary folder whose
// constraint documents are files the test writes, the compiler messages kept in the
// project, and the groups as one line of text each.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "testing/TestSupport.h"

namespace constraint_testing {

// "Port D3 inferred line 2: FPGA_PINNUM=A1 X=1"; the line only when the group has one.
inline QString GroupText(const atlasdesk::TConstraintGroup& Group) {
    QString text = Group.GetTargetKindString() + u' ' + Group.TargetId;
    if (Group.Inferred) text += QStringLiteral(" inferred");
    if (Group.HasLocation()) text += QStringLiteral(" line ") + QString::number(Group.LocationY);
    text += u':';
    for (int32_t c = 0; c < Group.GetConstraintCount(); ++c)
        text += u' ' + Group.GetConstraint(c)->Name + u'=' + Group.GetConstraint(c)->Value;
    return text;
}

class TConstraintProject {
public:
    TConstraintProject()
        : Folder(testing_support::MakeTempDir()) {
        Project.ViolationManager()->ReportToMessages = false;
    }
    ~TConstraintProject() {
        // Violations name objects by id only; the documents go before the project, which
        // frees nothing it only lists.
        ClearMessages();
        Documents.clear();
    }

    // Writes the file and lists a constraint document of it in the project, unread.
    atlasdesk::TDocumentConstraints& Add(const QString& Name, const QByteArray& Text) {
        const QString path = testing_support::WriteFile(Folder + u'/' + Name, Text);
        Documents.push_back(std::make_unique<atlasdesk::TDocumentConstraints>(&Project, path));
        Project.AddLogicalDocument(Documents.back().get());
        return *Documents.back();
    }
    // The same, read.
    atlasdesk::TDocumentConstraints& Read(const QString& Name, const QByteArray& Text) {
        atlasdesk::TDocumentConstraints& document = Add(Name, Text);
        document.Refresh();
        return document;
    }
    static QStringList Groups(const atlasdesk::TSourceDocument& Document) {
        QStringList groups;
        for (int32_t i = 0; i < Document.ConstraintGroups.GetCount(); ++i)
            groups << GroupText(
                *static_cast<atlasdesk::TConstraintGroup*>(Document.ConstraintGroups.GetItem(i)));
        return groups;
    }
    static QStringList Groups(const atlasdesk::TConfiguration& Configuration) {
        QStringList groups;
        for (int32_t i = 0; i < Configuration.GetConstraintGroupCount(); ++i)
            groups << GroupText(*Configuration.GetConstraintGroup(i));
        return groups;
    }
    // "kind: detail" of each message kept, in the manager's order; only the details of one
    // kind when it is given.
    QStringList Messages(int32_t Kind = -1) const {
        QStringList messages;
        atlasdesk::TViolationManager& manager = *Project.ViolationManager();
        for (int32_t i = 0; i < manager.GetCount(); ++i) {
            atlasdesk::TViolation* violation = manager.GetViolation(i);
            if (Kind < 0 || violation->ErrorKind == Kind)
                messages << (Kind < 0 ? QString::number(violation->ErrorKind) + QStringLiteral(": ")
                                      : QString()) +
                                violation->GetDetailString();
        }
        return messages;
    }
    void ClearMessages() { Project.ViolationManager()->ClearViolations(); }

    QString Folder;
    atlasdesk::TProject Project{eIdProjectFPGA};
    std::vector<std::unique_ptr<atlasdesk::TDocumentConstraints>> Documents;
};

} // namespace constraint_testing
