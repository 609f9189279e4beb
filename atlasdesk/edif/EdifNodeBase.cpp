// What the generated node classes and reader share: the node's position, tree items and
// the base reader's primitives, which a concrete reader replaces.
#include <QTreeWidget>

#include "atlasdesk/edif/EdifErrors.h"
#include "atlasdesk/edif/RT_EDIFAutoParser.h"

namespace atlasdesk {

void* TEDIFObject::operator new(std::size_t size) {
    return AllocateEdifNode(size);
}

// A destroying delete runs before the destructor, so FInArena can still be read here, and the
// destructor has to be called by hand. An arena node is only destroyed; its bytes go with the
// block.
void TEDIFObject::operator delete(TEDIFObject* node, std::destroying_delete_t) {
    const bool inArena = node->FInArena;
    // The memory's start is the whole object's, which a second base may place before this one.
    void* whole = inArena ? nullptr : dynamic_cast<void*>(node);
    node->~TEDIFObject();
    if (!inArena) ::operator delete(whole);
}

// Reached when a constructor throws after operator new. No finished node can tell where its memory
// came from, so the current arena is asked instead.
void TEDIFObject::operator delete(void* memory) {
    TEdifNodeArena* arena = TEdifNodeArena::Current();
    if (!arena || !arena->Holds(memory)) ::operator delete(memory);
}

// Taking the flag also clears it, so a later node made without operator new reads false. The
// position is that of the next unread token, so a node must be made before its own text is
// consumed.
TEDIFObject::TEDIFObject(TEDIFAutoParser* reader)
    : FInArena(TakeEdifNodeInArena()) {
    if (reader) reader->Peek_Position(Line, Offset);
}

QTreeWidgetItem* TEDIFObject::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {
    (void)items;
    (void)caption;
    return parent;
}

// A null parent makes a top-level item. The item keeps a plain pointer to the node, so the node
// must outlive its use.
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

int64_t TEDIFAutoParser::Read_IntegerToken() {
    throw EEdifError(
        {eEdifError_Syntax, QStringLiteral("Primitive Function Read_IntegerToken not implemented"), 0, 0});
}

QString TEDIFAutoParser::Read_Identifier() {
    throw EEdifError(
        {eEdifError_Syntax, QStringLiteral("Primitive Function Read_Identifier not implemented"), 0, 0});
}

} // namespace atlasdesk
