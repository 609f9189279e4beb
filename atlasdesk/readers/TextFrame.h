// A block of free text placed on a schematic sheet, kept so that property lists, scripts
// and design-note outputs can read it.
#pragma once

#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TTextFrame : public TConnective {
    ATLASDESK_MODEL_CLASS(TTextFrame, TConnective)
public:
    explicit TTextFrame(TSourceDocument* AOwner);
    ~TTextFrame() override { DetachAdapter(); }

    // The whole text, lines separated by line breaks.
    QString Text;

    // Replaces the list's contents with the lines of the text; always true.
    bool GetLines(QStringList& Lines) const;
    // The base rows, then "Line 1", "Line 2" ... with each line trimmed.
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override { return QStringLiteral("Text Frame"); }
};

} // namespace atlasdesk
