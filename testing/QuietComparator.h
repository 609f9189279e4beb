// A comparator for list pairs run on their own (tests, benchmarks): it holds a difference
// manager that posts no messages, over the two documents (and their projects) given, and
// tells the differences it holds as "<kind> <Object1>/<Object2>" lines.
#pragma once

#include <QStringList>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Differences.h"
#include "atlasdesk/comparator/ListPairs.h"
#include "atlasdesk/documents/SourceDocument.h"

namespace testing_support {

class TQuietComparator : public atlasdesk::TListPairComparator {
public:
    TQuietComparator(atlasdesk::TSourceDocument& Reference, atlasdesk::TSourceDocument& Target) {
        Manager.PostToMessages = false;
        Manager.SetProject1(Reference.Project());
        Manager.SetProject2(Target.Project());
        Manager.SetDocument1(&Reference);
        Manager.SetDocument2(&Target);
    }
    atlasdesk::TDifferenceManager* GetDifferenceManager() const override {
        return const_cast<atlasdesk::TDifferenceManager*>(&Manager);
    }
    atlasdesk::TSourceDocument* GetDocument1() const override { return Manager.Document1(); }
    atlasdesk::TSourceDocument* GetDocument2() const override { return Manager.Document2(); }

    static QString Name(atlasdesk::TConnective* Object) { return Object ? Object->GetLongDescriptor() : "-"; }
    QStringList Differences() const {
        QStringList lines;
        for (int32_t i = 0; i < Manager.Count(); ++i) {
            atlasdesk::TDifference* d = Manager.Difference(i);
            lines << QString::number(int(d->Kind())) + u' ' + Name(d->Object1) + u'/' + Name(d->Object2);
        }
        return lines;
    }

    atlasdesk::TDifferenceManager Manager;
};

} // namespace testing_support
