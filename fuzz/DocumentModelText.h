// What the targets of the workspace's document readers share: a document's model as text or
// as a digest of that text (its parts with their pins, its nets with their items, its ports),
// checked on the way to be all the document's own, so that a read can be compared with a
// read of the same file.
#pragma once

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QHash>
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

// Walks the model line by line: every part, pin, net, net item and port belongs to the
// document; a pin to its part, an item's part is one of the document's. Lines takes each
// line (Part, Pin, Net with its items' entries sorted, Port) and makes an item's entry.
template <class TLines> void WalkDocumentModel(atlasdesk::TSourceDocument& Document, TLines& Lines) {
    using namespace atlasdesk;
    // The document's parts by address, so that each net item's part is looked up at once.
    std::unordered_set<const TPart*> parts;
    for (int32_t i = 0; i < Document.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Document.Parts.GetItem(i));
        Check(part && part->OwnerDocument == &Document);
        parts.insert(part);
        Lines.Part(*part);
        for (int32_t j = 0; j < part->Pins.GetCount(); ++j) {
            auto* pin = static_cast<TNetItem*>(part->Pins.GetItem(j));
            Check(pin && pin->OwnerDocument == &Document && pin->Part == part);
            Lines.Pin(Lines.Entry(*pin));
        }
    }
    std::vector<decltype(Lines.Entry(std::declval<const TNetItem&>()))> items;
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(Document.Nets.GetItem(i));
        Check(net && net->OwnerDocument == &Document);
        items.clear();
        for (TNetItem* item : net->AllNetItems) {
            Check(item->OwnerDocument == &Document);
            Check(!item->Part || parts.count(item->Part) != 0);
            items.push_back(Lines.Entry(*item));
        }
        std::sort(items.begin(), items.end());
        Lines.Net(items);
    }
    for (int32_t i = 0; i < Document.Ports.GetCount(); ++i) {
        auto* port = static_cast<TNetItem*>(Document.Ports.GetItem(i));
        Check(port && port->OwnerDocument == &Document);
        Lines.Port(Lines.Entry(*port));
    }
}

// The model as text, one line each: for a target that looks for a line.
inline QStringList DocumentModelText(atlasdesk::TSourceDocument& Document) {
    struct TText {
        QStringList Out;
        QString Entry(const atlasdesk::TNetItem& Item) const { return NetItemText(Item); }
        void Part(const atlasdesk::TPart& Part) {
            Out << QStringLiteral("part ") + Part.LogicalDesignator + u'|' + Part.Comment;
        }
        void Pin(const QString& Entry) { Out << QStringLiteral(" pin ") + Entry; }
        void Net(const std::vector<QString>& Items) {
            QString line = QStringLiteral("net");
            for (const QString& item : Items)
                line += u' ' + item;
            Out << line;
        }
        void Port(const QString& Entry) { Out << QStringLiteral("port ") + Entry; }
    } text;
    WalkDocumentModel(Document, text);
    return std::move(text.Out);
}

// The model as a digest of the same lines, for a target that only compares two reads: a
// large model is neither spelt out nor held twice.
struct TModelDigest {
    uint64_t Hash = 0;
    int64_t Lines = 0;
    bool operator==(const TModelDigest&) const = default;
};

inline TModelDigest DocumentModelDigest(atlasdesk::TSourceDocument& Document) {
    struct TDigest {
        TModelDigest Out;
        static uint64_t Mix(uint64_t Hash, uint64_t Value) {
            // splitmix64's finaliser over the running hash and the value.
            uint64_t z = Hash ^ (Value + 0x9e3779b97f4a7c15ULL + (Hash << 6) + (Hash >> 2));
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            return z ^ (z >> 31);
        }
        static uint64_t Of(const QString& Text) { return qHash(Text, size_t(0x5eed)); }
        uint64_t Entry(const atlasdesk::TNetItem& Item) const {
            uint64_t hash = Mix(uint64_t(Item.ObjectId), Item.Part ? Of(Item.Part->LogicalDesignator) : 0);
            hash = Mix(hash, Of(Item.Id));
            return Mix(Mix(hash, uint32_t(Item.LocationX)), uint32_t(Item.LocationY));
        }
        void Line(uint64_t Kind, uint64_t Hash) {
            Out.Hash = Mix(Out.Hash, Mix(Kind, Hash));
            ++Out.Lines;
        }
        void Part(const atlasdesk::TPart& Part) {
            Line(1, Mix(Of(Part.LogicalDesignator), Of(Part.Comment)));
        }
        void Pin(uint64_t Entry) { Line(2, Entry); }
        void Net(const std::vector<uint64_t>& Items) {
            uint64_t hash = Items.size();
            for (const uint64_t item : Items)
                hash = Mix(hash, item);
            Line(3, hash);
        }
        void Port(uint64_t Entry) { Line(4, Entry); }
    } digest;
    WalkDocumentModel(Document, digest);
    return digest.Out;
}

// The model of a document that Make makes in a board project of its own, read from its
// file and, with Compile, compiled; the project's violations go with it. Describe makes the
// model's text (or digest) before the model is cleared.
template <class TMake, class TDescribe>
auto ReadDocumentModelAs(const TMake& Make, bool Compile, const TDescribe& Describe) {
    using namespace atlasdesk;
    TProject project(eIdProjectBoardLevel);
    project.ViolationManager()->ReportToMessages = false;
    decltype(Describe(std::declval<TSourceDocument&>())) model{};
    {
        const std::unique_ptr<TSourceDocument> document = Make(project);
        Check(document != nullptr);
        document->ReadModel();
        if (Compile) document->CompileModel();
        model = Describe(*document);
        document->ClearModel();
    }
    project.ViolationManager()->ClearViolations();
    return model;
}

template <class TMake> QStringList ReadDocumentModel(const TMake& Make, bool Compile) {
    return ReadDocumentModelAs(
        Make, Compile, [](atlasdesk::TSourceDocument& Document) { return DocumentModelText(Document); });
}

} // namespace fuzz
