// What the targets of the workspace's document readers share: a document's model as text
// (its parts with their pins, its nets with their items, its ports), checked on the way to
// be all the document's own, so that a read can be compared with a read of the same file.
#pragma once

#include <memory>
#include <unordered_set>

#include <QStringList>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

inline QString NetItemText(const atlasdesk::TNetItem& Item) {
    return QStringLiteral("%1:%2:%3@%4,%5")
        .arg(Item.ObjectId)
        .arg(Item.Part ? Item.Part->LogicalDesignator : QString(), Item.Id)
        .arg(Item.LocationX)
        .arg(Item.LocationY);
}

// Every part, pin, net, net item and port belongs to the document; a pin to its part, an
// item's part is one of the document's.
inline QStringList DocumentModelText(atlasdesk::TSourceDocument& Document) {
    using namespace atlasdesk;
    QStringList out;
    // The document's parts by address, so that each net item's part is looked up at once.
    std::unordered_set<const TPart*> parts;
    for (int32_t i = 0; i < Document.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Document.Parts.GetItem(i));
        Check(part && part->OwnerDocument == &Document);
        parts.insert(part);
        out << QStringLiteral("part ") + part->LogicalDesignator + u'|' + part->Comment;
        for (int32_t j = 0; j < part->Pins.GetCount(); ++j) {
            auto* pin = static_cast<TNetItem*>(part->Pins.GetItem(j));
            Check(pin && pin->OwnerDocument == &Document && pin->Part == part);
            out << QStringLiteral(" pin ") + NetItemText(*pin);
        }
    }
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(Document.Nets.GetItem(i));
        Check(net && net->OwnerDocument == &Document);
        QStringList items;
        for (TNetItem* item : net->AllNetItems) {
            Check(item->OwnerDocument == &Document);
            Check(!item->Part || parts.count(item->Part) != 0);
            items << NetItemText(*item);
        }
        items.sort();
        out << QStringLiteral("net ") + items.join(u' ');
    }
    for (int32_t i = 0; i < Document.Ports.GetCount(); ++i) {
        auto* port = static_cast<TNetItem*>(Document.Ports.GetItem(i));
        Check(port && port->OwnerDocument == &Document);
        out << QStringLiteral("port ") + NetItemText(*port);
    }
    return out;
}

// The model of a document that Make makes in a board project of its own, read from its
// file and, with Compile, compiled; the project's violations go with it.
template <class TMake> QStringList ReadDocumentModel(const TMake& Make, bool Compile) {
    using namespace atlasdesk;
    TProject project(eIdProjectBoardLevel);
    project.ViolationManager()->ReportToMessages = false;
    QStringList model;
    {
        const std::unique_ptr<TSourceDocument> document = Make(project);
        Check(document != nullptr);
        document->ReadModel();
        if (Compile) document->CompileModel();
        model = DocumentModelText(*document);
        document->ClearModel();
    }
    project.ViolationManager()->ClearViolations();
    return model;
}

} // namespace fuzz
