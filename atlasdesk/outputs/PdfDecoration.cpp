/*
 * Adds bookmarks, document scripts, document information and invisible search words to a finished
 * PDF without rewriting it. DecoratePdf opens the file with qpdf, changes objects in memory and
 * collects each one it makes or touches in a list. AppendUpdate then writes only the listed
 * objects behind the original bytes, with their own cross-reference section and trailer. An object
 * that is changed but not listed would therefore keep its old content in the result.
 */
#include "atlasdesk/outputs/PdfDecoration.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <QDate>

// qpdf's smart pointers as the standard library's.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace atlasdesk {

namespace {

// Courier's glyphs are all 600 units of the 1000-unit em wide.
constexpr double cCourierAdvance = 0.6;
// Used both in the text operators and as the key in each page's font resources; the two must agree
// or the words have no font.
const char* const cWordFont = "/FPublishWords";

std::string Utf8(const QString& Text) {
    return Text.toStdString();
}

// Fixed notation with three decimals, because PDF content has no exponent form: 12.3456 becomes
// "12.346" and 0.00001 becomes "0.000".
QString Number(double Value) {
    return QString::number(Value, 'f', 3);
}

QPDFObjectHandle Real(double Value) {
    return QPDFObjectHandle::newReal(Value, 3);
}

// Where the file's last cross-reference section starts (its "startxref" value).
qint64 LastCrossReference(const QByteArray& File) {
    // The last occurrence counts, since a file that was updated before holds one for each update.
    const qsizetype at = File.lastIndexOf("startxref");
    if (at < 0) throw std::runtime_error("the PDF writer's file has no cross-reference");
    bool ok = false;
    // Skips the 9 letters of the keyword and takes the first line after it:
    // "startxref\n1234\n%%EOF" gives 1234.
    const qint64 offset = File.mid(at + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok) throw std::runtime_error("the PDF writer's file names no cross-reference");
    return offset;
}

// The file with an update appended: the objects given (each written once, streams as their
// data stands), a cross-reference section of them and a trailer that goes on from the
// file's own, so that a reader takes these objects in place of the file's.
QByteArray AppendUpdate(const QByteArray& File, QPDF& Pdf, std::vector<QPDFObjectHandle>& Objects) {
    // Sorting by number puts repeated entries side by side, which std::unique needs to drop them.
    // Repeats are normal: pages that share one resource dictionary list it once per page.
    std::sort(Objects.begin(), Objects.end(),
              [](QPDFObjectHandle& A, QPDFObjectHandle& B) { return A.getObjectID() < B.getObjectID(); });
    Objects.erase(std::unique(Objects.begin(), Objects.end(),
                              [](QPDFObjectHandle& A, QPDFObjectHandle& B) {
                                  return A.getObjectID() == B.getObjectID();
                              }),
                  Objects.end());
    QByteArray out;
    out.reserve(File.size() + qsizetype(Objects.size()) * 160);
    out += File;
    // The first new object must start on its own line; the added byte is part of the offsets taken
    // below.
    if (!out.endsWith('\n')) out += '\n';
    std::vector<qint64> offsets;
    offsets.reserve(Objects.size());
    int maxId = 0;
    for (QPDFObjectHandle& object : Objects) {
        // Taken before the object's header is written. As the output begins with the whole
        // original file, its size here is the object's offset in the finished file.
        offsets.push_back(out.size());
        const int id = object.getObjectID();
        maxId = std::max(maxId, id);
        out += QByteArray::number(id) + ' ' + QByteArray::number(object.getGeneration()) + " obj\n";
        if (object.isStream()) {
            // The data is copied still encoded, so the dictionary's filter entries go on
            // describing it.
            const std::shared_ptr<Buffer> data = object.getRawStreamData();
            QPDFObjectHandle dictionary = object.getDict().shallowCopy();
            // Set on a copy as a direct number that matches the bytes written, whatever the
            // original entry held or referred to.
            dictionary.replaceKey("/Length", QPDFObjectHandle::newInteger(int64_t(data->getSize())));
            out += QByteArray::fromStdString(dictionary.unparse()) + "\nstream\n";
            out.append(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
            out += "\nendstream\nendobj\n";
        } else {
            // unparseResolved writes the object's content; unparse would give only a reference
            // such as "12 0 R" for an indirect object.
            out += QByteArray::fromStdString(object.unparseResolved()) + "\nendobj\n";
        }
    }
    QPDFObjectHandle trailer = Pdf.getTrailer();
    // One more than the highest object number, and never below the file's own value: a size of 20
    // with new objects 20 to 24 gives 25, while changes to old objects alone leave 20.
    const int size = std::max(maxId + 1, int(trailer.getKey("/Size").getIntValueAsInt()));
    const qint64 xref = out.size();
    // Object 0 heads the list of free objects. The objects after it each get a subsection of one
    // entry, so gaps between their numbers do not matter.
    out += "xref\n0 1\n0000000000 65535 f \n";
    char entry[32];
    for (size_t i = 0; i < Objects.size(); ++i) {
        out += QByteArray::number(Objects[i].getObjectID()) + " 1\n";
        // Each entry must be exactly 20 bytes, with the blank before the line end included,
        // because readers find entries by multiplying: 10 digits, blank, 5 digits, blank, "n",
        // blank, newline.
        std::snprintf(entry, sizeof entry, "%010lld %05d n \n", static_cast<long long>(offsets[i]),
                      Objects[i].getGeneration());
        out += entry;
    }
    QPDFObjectHandle next = QPDFObjectHandle::newDictionary();
    next.replaceKey("/Size", QPDFObjectHandle::newInteger(size));
    next.replaceKey("/Root", trailer.getKey("/Root"));
    if (trailer.hasKey("/Info")) next.replaceKey("/Info", trailer.getKey("/Info"));
    if (trailer.hasKey("/ID")) next.replaceKey("/ID", trailer.getKey("/ID"));
    // Leads readers to the original section for every object that is not in this update.
    next.replaceKey("/Prev", QPDFObjectHandle::newInteger(LastCrossReference(File)));
    out += "trailer\n" + QByteArray::fromStdString(next.unparse()) + "\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

// Page numbers count from 0, and rectangles are measured from the top of the page. Child and top
// bookmark entries must be valid indexes into Bookmarks. A file that cannot be read, or has no
// usable "startxref", ends in an exception.
QByteArray DecoratePdf(const QByteArray& Plain, const TPdfDecoration& Decoration) {
    using TBookmark = TPdfDecoration::TBookmark;
    using TScript = TPdfDecoration::TScript;
    using TWord = TPdfDecoration::TWord;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // qpdf reads from this memory without copying it, so Plain must stay unchanged until the
    // update has been written.
    pdf.processMemoryFile("published", Plain.constData(), size_t(Plain.size()));
    // What this adds goes after the writer's file as an update of it: the objects made
    // here and the writer's objects changed here, nothing else written again.
    std::vector<QPDFObjectHandle> update;
    // The handle shares its object with the list, so keys set after this call are still written.
    const auto indirect = [&](QPDFObjectHandle Object) {
        QPDFObjectHandle made = pdf.makeIndirectObject(Object);
        update.push_back(made);
        return made;
    };
    const auto stream = [&](const std::string& Data) {
        QPDFObjectHandle made = QPDFObjectHandle::newStream(&pdf, Data);
        update.push_back(made);
        return made;
    };
    // A direct object has no number of its own and is written inside its owner, so the owner must
    // be listed instead. Listing may come before the change, since writing happens at the end.
    const auto changed = [&](QPDFObjectHandle Object) {
        if (Object.isIndirect()) update.push_back(Object);
    };
    QPDFObjectHandle root = pdf.getRoot();
    changed(root);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    const auto pageHeight = [&](int32_t Page) { return Decoration.PageSize(Page).height(); };

    root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    root.replaceKey("/PageLayout", QPDFObjectHandle::newName("/SinglePage"));
    // The day the document was made, without the time of day.
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary())
        info = indirect(QPDFObjectHandle::newDictionary());
    else
        changed(info);
    // The quotes in the format keep "D:" as literal text in front of the date.
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(Utf8(
                                         QDate::currentDate().toString(QStringLiteral("'D:'yyyyMMdd")))));
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(Utf8(Decoration.Creator)));

    // Document scripts, in a name tree whose keys are sorted.
    if (!Decoration.Scripts.empty()) {
        // Pointers are sorted, which leaves the caller's list in its own order.
        std::vector<const TScript*> sorted;
        for (const TScript& script : Decoration.Scripts)
            sorted.push_back(&script);
        std::sort(sorted.begin(), sorted.end(),
                  [](const TScript* A, const TScript* B) { return A->Name.toUtf8() < B->Name.toUtf8(); });
        QPDFObjectHandle names = QPDFObjectHandle::newArray();
        for (const TScript* script : sorted) {
            QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
            action.replaceKey("/S", QPDFObjectHandle::newName("/JavaScript"));
            action.replaceKey("/JS", QPDFObjectHandle::newUnicodeString(Utf8(script->Text)));
            // The array alternates name and action: two scripts give [name1 action1 name2
            // action2].
            names.appendItem(QPDFObjectHandle::newUnicodeString(Utf8(script->Name)));
            names.appendItem(indirect(action));
        }
        QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Names", names);
        QPDFObjectHandle rootNames = root.getKey("/Names");
        if (!rootNames.isDictionary()) {
            rootNames = QPDFObjectHandle::newDictionary();
            root.replaceKey("/Names", rootNames);
        }
        // An existing names dictionary may be an object of its own, which listing the root would
        // not write; a new one is direct and goes out with the root.
        changed(rootNames);
        rootNames.replaceKey("/JavaScript", indirect(tree));
    }

    // The outline: every item indirect, linked to its parent and siblings.
    if (!Decoration.Bookmarks.empty()) {
        std::vector<QPDFObjectHandle> items;
        items.reserve(Decoration.Bookmarks.size());
        // All items are made before any is linked, because a link may point to an item further on
        // in the list.
        for (size_t i = 0; i < Decoration.Bookmarks.size(); ++i)
            items.push_back(indirect(QPDFObjectHandle::newDictionary()));
        QPDFObjectHandle outlines = indirect(QPDFObjectHandle::newDictionary());
        outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        // Chains one level of the outline. Children 3, 5, 7 give the parent First 3 and Last 7,
        // and item 5 gets Prev 3 and Next 7. The first has no Prev and the last no Next; without
        // children the parent stays unchanged.
        const auto link = [&](QPDFObjectHandle Parent, const std::vector<int32_t>& Children) {
            if (Children.empty()) return;
            Parent.replaceKey("/First", items[size_t(Children.front())]);
            Parent.replaceKey("/Last", items[size_t(Children.back())]);
            for (size_t k = 0; k < Children.size(); ++k) {
                QPDFObjectHandle item = items[size_t(Children[k])];
                item.replaceKey("/Parent", Parent);
                if (k > 0) item.replaceKey("/Prev", items[size_t(Children[k - 1])]);
                if (k + 1 < Children.size()) item.replaceKey("/Next", items[size_t(Children[k + 1])]);
            }
        };
        link(outlines, Decoration.TopBookmarks);
        // With every item closed, only the top level is visible, so that is the count.
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(int64_t(Decoration.TopBookmarks.size())));
        for (size_t i = 0; i < Decoration.Bookmarks.size(); ++i) {
            const TBookmark& bookmark = Decoration.Bookmarks[i];
            QPDFObjectHandle item = items[i];
            item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(Utf8(bookmark.Title)));
            link(item, bookmark.Children);
            // Closed: a negative count of the children.
            if (!bookmark.Children.empty())
                item.replaceKey("/Count", QPDFObjectHandle::newInteger(-int64_t(bookmark.Children.size())));
            const TPdfAction& action = bookmark.Action;
            // A bookmark without an action, or with a page past the end of the file, keeps its
            // title and place but leads nowhere.
            if (!action.IsSet() || action.Page >= int32_t(pages.size())) continue;
            const double h = pageHeight(action.Page);
            QPDFObjectHandle destination = QPDFObjectHandle::newArray();
            destination.appendItem(pages[size_t(action.Page)].getObjectHandle());
            destination.appendItem(QPDFObjectHandle::newName("/FitR"));
            destination.appendItem(Real(action.Rect.left()));
            // FitR takes left, bottom, right, top, measured from the bottom of the page. On a page
            // 800 high, a rectangle from 100 down to 300 has its bottom at 500 and its top at 700.
            destination.appendItem(Real(h - action.Rect.bottom()));
            destination.appendItem(Real(action.Rect.right()));
            destination.appendItem(Real(h - action.Rect.top()));
            QPDFObjectHandle go = QPDFObjectHandle::newDictionary();
            go.replaceKey("/S", QPDFObjectHandle::newName("/GoTo"));
            go.replaceKey("/D", destination);
            if (!action.Script.isEmpty()) {
                QPDFObjectHandle script = QPDFObjectHandle::newDictionary();
                script.replaceKey("/S", QPDFObjectHandle::newName("/JavaScript"));
                script.replaceKey("/JS", QPDFObjectHandle::newUnicodeString(Utf8(action.Script)));
                // A chained action, run after the jump to the page.
                go.replaceKey("/Next", script);
            }
            item.replaceKey("/A", go);
        }
        root.replaceKey("/Outlines", outlines);
    }

    // The search words: a content stream of invisible text after each page's drawing.
    if (!Decoration.Words.empty()) {
        // Text is gathered per page first, so each page gets one added stream of words however
        // they are ordered.
        std::vector<QString> streams(pages.size());
        for (const TWord& word : Decoration.Words) {
            if (word.Page < 0 || word.Page >= int32_t(pages.size())) continue;
            // At least 1, so that a flat rectangle still gives a usable font size.
            const double size = std::max(word.Rect.height(), 1.0);
            const double natural = cCourierAdvance * size * word.Length;
            // Stretches the word to its rectangle, so that a selection covers the drawn text.
            // Height 10 and 5 characters are 0.6 * 10 * 5 = 30 wide in Courier; a rectangle 45
            // wide needs 150 percent. A word of length 0 keeps 100.
            const double scaling = natural > 0 ? word.Rect.width() / natural * 100.0 : 100.0;
            const double h = pageHeight(word.Page);
            // Mode 3 draws nothing but leaves the text searchable. The bytes go in as hexadecimal,
            // "AB" as <4142>, so brackets and backslashes need no escaping. The closing 100 Tz
            // takes back the stretching.
            streams[size_t(word.Page)] +=
                QStringLiteral("BT 3 Tr %1 %2 Tf %3 Tz 1 0 0 1 %4 %5 Tm <%6> Tj 100 Tz ET\n")
                    .arg(QLatin1String(cWordFont), Number(size), Number(scaling), Number(word.Rect.left()),
                         Number(h - word.Rect.bottom()), QString::fromLatin1(word.Ansi.toHex()));
        }
        // One font object serves all pages. Its encoding must match the bytes in Ansi, and its
        // fixed width is what cCourierAdvance counts on.
        QPDFObjectHandle font = indirect(QPDFObjectHandle::newDictionary());
        font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
        font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Courier"));
        font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
        for (size_t p = 0; p < pages.size(); ++p) {
            // Pages without words are not listed, so they add nothing to the update.
            if (streams[p].isEmpty()) continue;
            QPDFObjectHandle page = pages[p].getObjectHandle();
            changed(page);
            QPDFObjectHandle resources = page.getKey("/Resources");
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.replaceKey("/Resources", resources);
            }
            // Resources and fonts may each be separate objects, so both are listed along with the
            // page.
            changed(resources);
            QPDFObjectHandle fonts = resources.getKey("/Font");
            if (!fonts.isDictionary()) {
                fonts = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/Font", fonts);
            }
            changed(fonts);
            fonts.replaceKey(cWordFont, font);
            // The drawing's own state is closed off before the words.
            pages[p].addPageContents(stream("q\n"), true);
            // The Q matches the q placed before the drawing and brings back the page's initial
            // coordinates; without it, a scale or shift left by the drawing would move the words.
            pages[p].addPageContents(stream("Q\n" + streams[p].toStdString()), false);
        }
    }

    // AppendUpdate copies this key into the new trailer, so an information dictionary made here
    // must be entered first. A direct one was already changed in place.
    if (info.isIndirect()) trailer.replaceKey("/Info", info);
    return AppendUpdate(Plain, pdf, update);
}

} // namespace atlasdesk
