#include "atlasdesk/readers/TextFrame.h"

#include <QRegularExpression>

namespace atlasdesk {

TTextFrame::TTextFrame(TSourceDocument* AOwner)
    : TConnective(AOwner) {
    ObjectId = eIdTextFrame;
}

bool TTextFrame::GetLines(QStringList& Lines) const {
    Lines.clear();
    if (Text.isEmpty()) return true;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    Lines = Text.split(lineBreak);
    // A break at the very end closes the last line rather than opening an empty one.
    if (Lines.size() > 1 && Lines.back().isEmpty()) Lines.removeLast();
    return true;
}

void TTextFrame::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    QStringList lines;
    GetLines(lines);
    for (qsizetype i = 0; i < lines.size(); ++i)
        AddTreeNameValue(Tree, QStringLiteral("Line %1").arg(i + 1), lines[i].trimmed());
}

} // namespace atlasdesk
