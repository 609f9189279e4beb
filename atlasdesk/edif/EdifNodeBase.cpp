// What the generated node classes and reader share: the node's position, tree items and
// the base reader's primitives, which a concrete reader replaces.
#include <QTreeWidget>

#include "atlasdesk/edif/EdifErrors.h"
#include "atlasdesk/edif/RT_EDIFAutoParser.h"

namespace atlasdesk {

TEDIFObject::TEDIFObject(TEDIFAutoParser* reader) {
    if (reader) reader->Peek_Position(Line, Offset);
}

QTreeWidgetItem* TEDIFObject::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {
    (void)items;
    (void)caption;
    return parent;
}

QTreeWidgetItem* AddTreeNode(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption,
                             TEDIFObject* data, int32_t imageIndex) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(items);
    item->setText(0, caption);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(data)));
    item->setData(0, Qt::UserRole + 1, imageIndex);
    return item;
}

void TEDIFAutoParser::Raise_SyntaxError(const QString& text) {
    throw EEdifError({eEdifError_Syntax, QStringLiteral("Syntax Error\r\n") + text, 0, 0});
}

QString TEDIFAutoParser::Read_StringToken() {
    throw EEdifError(
        {eEdifError_Syntax, QStringLiteral("Primitive Function Read_StringToken not implemented"), 0, 0});
}

int32_t TEDIFAutoParser::Read_IntegerToken() {
    throw EEdifError(
        {eEdifError_Syntax, QStringLiteral("Primitive Function Read_IntegerToken not implemented"), 0, 0});
}

QString TEDIFAutoParser::Read_Identifier() {
    throw EEdifError(
        {eEdifError_Syntax, QStringLiteral("Primitive Function Read_Identifier not implemented"), 0, 0});
}

} // namespace atlasdesk
