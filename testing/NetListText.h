// Nets of a compiled document as one text, for tests that compare a whole net list: each
// net's items sorted, the nets sorted, "|" between; nets without items are left out. An
// item is a pin as physical designator-number, a port ">" and its name, a power object "$"
// and its name, a sheet entry as symbol.entry, anything else its id.
#pragma once

#include <QStringList>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"

namespace testing_support {

inline QString NetItemText(const atlasdesk::TNetItem& Item) {
    switch (Item.ObjectId) {
    case eIdPin:
        return (Item.Part ? Item.Part->GetPhysicalDesignator() : QString()) + u'-' + Item.Id;
    case eIdPowerObject:
        return u'$' + Item.Id;
    case eIdPort:
        return u'>' + Item.Id;
    case eIdSheetEntry:
        return (Item.SheetSymbol ? Item.SheetSymbol->GetPhysicalDesignator() : QString()) + u'.' + Item.Id;
    default:
        return Item.Id;
    }
}

inline QString NetItemsText(const std::vector<atlasdesk::TNetItem*>& Items) {
    QStringList texts;
    for (const atlasdesk::TNetItem* item : Items)
        texts << NetItemText(*item);
    texts.sort();
    return texts.join(u' ');
}

inline QString NetListText(const atlasdesk::TSourceDocument& Document) {
    QStringList nets;
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i)
        if (auto* net = static_cast<atlasdesk::TNet*>(Document.Nets.GetItem(i)); net && !net->AllNetItems.empty())
            nets << NetItemsText(net->AllNetItems);
    nets.sort();
    return nets.join(u'|');
}

// The document's part of the logical designator, and its net of the full name (as
// written, case and all); nil when there is none.
inline atlasdesk::TPart* PartNamed(const atlasdesk::TSourceDocument& Document, const QString& Designator) {
    for (int32_t i = 0; i < Document.Parts.GetCount(); ++i)
        if (auto* part = static_cast<atlasdesk::TPart*>(Document.Parts.GetItem(i)); part->LogicalDesignator == Designator)
            return part;
    return nullptr;
}

inline atlasdesk::TNet* NetNamed(const atlasdesk::TSourceDocument& Document, const QString& Name) {
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i)
        if (auto* net = static_cast<atlasdesk::TNet*>(Document.Nets.GetItem(i)); net->GetFullNetName() == Name)
            return net;
    return nullptr;
}

} // namespace testing_support
