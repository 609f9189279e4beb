// Marisk netlists (kind "MARISKNETLIST"): a line-oriented text of component blocks "[",
// net blocks "(" and, in the 2.0 dialect, net-attribute blocks "{", read into parts with
// pins, nets and net rules. Four dialects: plain (pins after the first "-"), 2.0 and 3.0
// (named by their header line; pins after the later of "-" and ","), and comma (pins after
// the first ","). Every object made is located at X 1, Y its 1-based line.
//
// The reading is lenient: a node naming no component, a node without a separator and a
// file of fewer than two lines make nothing, but each is reported (a warning with file and
// line; the short file as the error "Invalid Netlist File").
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <QStringView>

#include "atlasdesk/documents/ForeignReaders.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "platform/StringList.h"

namespace atlasdesk {

class TLogicalRule;
class TNetItem;
class TPart;

class TDocumentMariskNetlist : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentMariskNetlist, TSourceDocument)
public:
    TDocumentMariskNetlist(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    // The reader on this document (ReadContents).
    void ReadModel() override;
};

enum TMariskDialect : uint8_t {
    eMariskDialect_Plain = 0,
    eMariskDialect_V20 = 1,
    eMariskDialect_V30 = 2,
    eMariskDialect_Comma = 3
};

class TReader_MariskNetlist : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReader_MariskNetlist, TAbstractObject)
public:
    // A part entry: the part and its pins by upper-cased pin text, for one read. Most parts
    // have a few pins, found by a look along a short list; a part with many pins gets an
    // index (a table per part would cost more memory than its pins, and a netlist reads
    // hundreds of thousands of parts).
    struct TNetlistPart {
        static constexpr size_t cListedPins = 16;
        TPart* Part = nullptr;
        // The upper-cased designator.
        QString Key;
        // Each pin with its key's hash, compared before the key itself.
        struct TListedPin {
            uint32_t Hash;
            QString Key;
            TNetItem* Pin;
        };
        std::vector<TListedPin> Pins;
        std::unique_ptr<TTextIndex> PinIndex;
        TNetItem* FindPin(QStringView Key, uint32_t Hash) const;
        void AddPin(const QString& Key, uint32_t Hash, TNetItem* Pin);
    };

    explicit TReader_MariskNetlist(TSourceDocument* ADocument);
    ~TReader_MariskNetlist() override;

    // Reads the document's text (the open editor's, else the file) into its model, a block
    // of lines at a time.
    void Read();
    // Reads Lines, already loaded, into the document; each line is emptied as it is read.
    void ReadLines();
    // The dialect of the lines: the header line, else the first node that holds exactly
    // one of "-" and ",".
    static uint8_t ChooseDialect(const TStringList& Lines);
    // Where the pin text of a node starts after its separator; -1 for a node without one.
    static qsizetype SeparatorOf(QStringView Node, uint8_t Dialect);
    // The electrical type a 2.0 pin-type text names (passive when it names none).
    static int32_t PinTypeOf(QStringView PinType);
    // The value of a key in a net-attribute block: the rest of the key's first line from
    // two characters after the key; empty when the key does not occur.
    static QString AttributeValue(const QString& Block, const QString& Key);

    TSourceDocument* Document;
    TStringList Lines;
    uint8_t Dialect = eMariskDialect_Plain;
    int32_t Current = -1;

private:
    // Reads the lines of Source, in the chosen dialect.
    void ReadFrom(TLineSource& Source);
    void ReadComponent();
    void ReadComponentV20(TPart& Part, QString& Designator, QString& Footprint, QString& PartType);
    void ReadNet();
    void ReadNode(TNet& Net, QStringView Line);
    void ReadNetAttributes();
    std::unique_ptr<TLogicalRule> MakeRule(uint8_t Kind, const QString& NetName);
    // A rule of the net, kept until the read ends.
    TLogicalRule* AddRule(uint8_t Kind, const QString& NetName);
    void AddRulesToDocument();
    // The text of the line after Current (moving there); empty past the end. Valid until
    // the next line is asked for.
    QStringView NextLine();
    // Whether there is a line after Current.
    bool HasNextLine();
    void Warn(const QString& Text) const;
    // The latest part entry of a designator; nil for none.
    TNetlistPart* FindPart(QStringView Designator);

    TLineSource* FSource = nullptr;
    // The lines taken from FSource so far.
    int32_t FLinesTaken = 0;
    // Entries stay where they are made: the lookups point at them.
    std::deque<TNetlistPart> FPartEntries;
    // Upper-cased designator -> the number of its latest part entry.
    TTextIndex FParts;
    TTextInterner FTexts;
    std::vector<std::unique_ptr<TLogicalRule>> FRules;
    QString FDesignatorKey, FPinKey, FBlock;
};

// Enters the kind in the document class table (once).
void RegisterMariskNetlistDocumentClass();

} // namespace atlasdesk
