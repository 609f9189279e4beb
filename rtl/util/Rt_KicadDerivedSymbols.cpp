/*
 * Turns a symbol that extends another into text that needs no base, by splicing copies of the
 * library's own bytes. Standalone recurses down to the symbol without a base; on the way back,
 * each level parses the text from the level below as a document of its own and writes it again
 * with its own name, units and fields. The listing of derived parts builds the same text, so that
 * what a symbol inherits counts in its filters.
 */
#include "rtl/util/Rt_KicadDerivedSymbols.h"

#include <map>
#include <set>

namespace {

// A chain of bases this long is taken for one that loops.
constexpr int cMaxBaseDepth = 16;

// Looks only at direct children of the root, so a unit nested in a symbol is never found; the
// first symbol of the name wins.
uint32_t LibrarySymbol(const TSExprDocument& D, const QString& AName) {
    for (uint32_t c : D.Children(D.Root()))
        if (D.Head(c) == "symbol" && D.Text(D.Item(c, 1)) == AName) return c;
    return cSExprNone;
}

// The node's bytes with one of its items' bytes replaced.
QByteArray Replaced(const TSExprDocument& D, uint32_t ANode, uint32_t AItem, const QByteArray& AWith) {
    const TSExprNode& node = D.Node(ANode);
    const TSExprNode& item = D.Node(AItem);
    QByteArray text = D.Raw(ANode).toByteArray();
    // Begin and End count from the start of the document: an item at 110 to 112 in a node at 100
    // is cut at 10 for 2 bytes.
    text.replace(qsizetype(item.Begin - node.Begin), qsizetype(item.End - item.Begin), AWith);
    return text;
}

// A field with the id given (the one it has when it has none).
QByteArray FieldWithId(const TSExprDocument& D, uint32_t AField, int32_t AId) {
    const uint32_t id = D.Find(AField, "id");
    if (id == cSExprNone || D.Item(id, 1) == cSExprNone) return D.Raw(AField).toByteArray();
    return Replaced(D, AField, D.Item(id, 1), QByteArray::number(AId));
}

QByteArray Standalone(const TSExprDocument& D, uint32_t ASymbol, int ADepth) {
    const uint32_t extends = D.Find(ASymbol, "extends");
    if (extends == cSExprNone) return D.Raw(ASymbol).toByteArray();
    const QString name = D.Text(D.Item(ASymbol, 1));
    const QString baseName = D.Text(D.Item(extends, 1));
    // A symbol that extends itself is caught below at once; a loop through several, such as A on B
    // on A, ends here.
    if (ADepth >= cMaxBaseDepth)
        D.Fail(ASymbol,
               QStringLiteral("the symbol %1 extends a chain of symbols that does not end").arg(name));
    const uint32_t base = LibrarySymbol(D, baseName);
    if (base == cSExprNone || base == ASymbol)
        D.Fail(
            ASymbol,
            QStringLiteral("the symbol %1 extends %2, which the library does not hold").arg(name, baseName));
    // Node numbers of D and whole must not be mixed: own and mine hold nodes of D, root and its
    // children are nodes of whole.
    const TSExprDocument whole(Standalone(D, base, ADepth + 1));
    const uint32_t root = whole.Root();

    // The derived symbol's own fields by name, in its order.
    std::vector<std::pair<QString, uint32_t>> own;
    for (uint32_t c : D.Children(ASymbol))
        if (D.Head(c) == "property") own.emplace_back(D.Text(D.Item(c, 1)), c);
    const auto ownField = [&](const QString& AName) {
        for (const auto& [n, node] : own)
            if (n == AName) return node;
        return cSExprNone;
    };
    // Fields the base lacks are numbered on from its highest id: after base ids 0 to 3 the first
    // gets 4.
    int32_t lastId = -1;
    for (uint32_t c : whole.Children(root))
        if (whole.Head(c) == "property")
            if (const uint32_t id = whole.Find(c, "id"); id != cSExprNone)
                lastId = std::max(lastId, int32_t(whole.Number(whole.Item(id, 1))));

    QByteArray out = "(symbol " + TSExprDocument::Quote(name);
    std::set<QString> placed;
    bool ownAdded = false;
    bool pastFields = false;
    // A base derived in turn had its units renamed by the inner call, so this prefix fits them
    // too.
    const QByteArray unitPrefix = (baseName + u'_').toUtf8();
    const auto addOwnFields = [&] {
        if (ownAdded) return;
        ownAdded = true;
        for (const auto& [n, node] : own)
            if (!placed.count(n)) out += "\n    " + FieldWithId(D, node, ++lastId);
    };
    int index = 0;
    for (uint32_t c : whole.Children(root)) {
        // The keyword and the base's name.
        if (index++ < 2) continue;
        const QByteArrayView head = whole.Head(c);
        if (head == "property") {
            pastFields = true;
            const QString field = whole.Text(whole.Item(c, 1));
            // Noted even when the derived field is empty, or addOwnFields would write that field a
            // second time.
            placed.insert(field);
            const uint32_t mine = ownField(field);
            const uint32_t id = whole.Find(c, "id");
            if (mine != cSExprNone && !D.Text(D.Item(mine, 2)).isEmpty())
                out += "\n    " + (id != cSExprNone
                                       ? FieldWithId(D, mine, int32_t(whole.Number(whole.Item(id, 1))))
                                       : D.Raw(mine).toByteArray());
            else
                out += "\n    " + whole.Raw(c).toByteArray();
            continue;
        }
        // Only the first call adds anything, which puts the extra fields right behind the base's.
        if (pastFields) addOwnFields();
        if (head == "symbol") {
            // A unit of the base: "<base>_<unit>_<style>" becomes the derived symbol's.
            const uint32_t unit = whole.Item(c, 1);
            const QByteArray unitName = whole.Utf8(unit);
            // With base R and derived R_US, the unit R_1_1 becomes R_US_1_1.
            out += "\n    " +
                   (unitName.startsWith(unitPrefix)
                        ? Replaced(whole, c, unit,
                                   TSExprDocument::Quote(name + u'_' +
                                                         QString::fromUtf8(unitName.mid(unitPrefix.size()))))
                        : whole.Raw(c).toByteArray());
            continue;
        }
        out += ' ' + whole.Raw(c).toByteArray();
    }
    // Needed when nothing follows the base's fields, or it has none.
    addOwnFields();
    return out + "\n  )";
}

} // namespace

QByteArray KicadStandaloneSymbol(const TSExprDocument& D, uint32_t ASymbol) {
    return Standalone(D, ASymbol, 0);
}

QStringList KicadDerivedPartNames(const TSExprDocument& D) {
    QStringList names;
    for (uint32_t c : D.Children(D.Root())) {
        if (D.Head(c) != "symbol" || D.Find(c, "extends") == cSExprNone) continue;
        // Built whole first, because the power mark and the Reference may stand only in the base.
        const TSExprDocument whole(KicadStandaloneSymbol(D, c));
        if (whole.Find(whole.Root(), "power") != cSExprNone) continue;
        bool virtualSymbol = false;
        for (uint32_t field : whole.Children(whole.Root()))
            if (whole.Head(field) == "property" &&
                whole.Text(whole.Item(field, 1)) == QLatin1String("Reference"))
                virtualSymbol = whole.Text(whole.Item(field, 2)).startsWith(u'#');
        if (!virtualSymbol) names << D.Text(D.Item(c, 1));
    }
    return names;
}
