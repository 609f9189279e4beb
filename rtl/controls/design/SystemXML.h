// XML text for serialisable objects.
//
// TXMLElement is a serialiser that keeps a tree: its typed writes make child elements named
// after the value, its typed reads look the children up by name, and the tree writes itself
// as indented XML text into a TXMLTextSerializer and parses itself from one.
// TXMLTextSerializer is the line-oriented writer and the tokenizer; TXMLStringSerializer keeps
// the whole document in a string.
//
// Texts are Unicode throughout. Element text is escaped when written (&, <, > and a carriage
// return as a character reference), attribute values too (with the quote, tab and line breaks);
// reading decodes the five named entities and decimal and hexadecimal character references.
// Characters that XML 1.0 cannot carry (control characters but tab and line breaks, unpaired
// surrogates, U+FFFE, U+FFFF) are written as U+FFFD, so every written text is well-formed.
//
// Bytes: TXMLStringSerializer::SetBytes reads a declared UTF-8 or 8-bit (Windows-1252,
// ISO-8859-1, US-ASCII) encoding; a document without declaration is UTF-8 when its bytes are
// valid UTF-8, else Windows-1252. Bytes() always gives UTF-8.
//
// Parse errors raise EPortalServiceError with the line number and the text of the input line,
// and go to the runtime log (category "rtl.xml") first. Elements nest at most
// cXMLMaxDepth deep when parsed.
//
// Each writer keeps its own indentation depth, so writers on different threads never meet;
// an element restores the depth it raised also when a write fails.
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"
#include "rtl/controls/design/SystemSerialiser.h"

RACKMERE_DECLARE_EXCEPTION(EPortalServiceError, Exception)

// Deeper nesting than this is a parse error.
constexpr int cXMLMaxDepth = 1000;

// "&", "<" and ">" as entities, a carriage return as "&#13;".
QString EscapeXMLText(const QString& Text);
// EscapeXMLText, and the double quote, tab and line feed too.
QString EscapeXMLAttribute(const QString& Text);
// The named entities and character references decoded, each once; any other "&" stays.
QString UnescapeXMLText(const QString& Text);
// The text of a document's bytes (see the head of this file).
QString DecodeXMLBytes(const QByteArray& Bytes);

class TXMLTextSerializer;

class TXMLAttribute {
public:
    QString Name;
    QString Value;
};

// The attributes of an element, in their order.
class TXMLAttributes : public TSerializable {
public:
    static const TSerializableClass& StaticClass();
    const TSerializableClass& ClassType() const override { return StaticClass(); }

    int Count() const { return int(FItems.size()); }
    const TXMLAttribute& Item(int Index) const { return FItems.at(size_t(Index)); }
    void Add(const QString& Name, const QString& Value) { FItems.push_back({Name, Value}); }
    void Clear() { FItems.clear(); }
    // The value of the first attribute of exactly that name; nullptr when there is none.
    const QString* Find(const QString& Name) const;

    // Writes into a text serializer: those whose name holds "xsi:type" only when its
    // DescendantFlag (the type attributes' switch) is set.
    void WriteTo(TSerializer& Serializer) override;
    // Parses name="value" pairs up to ">" or "/>" from a text serializer.
    void ReadFrom(TSerializer& Serializer) override;
    // Parses the attribute part of a name (the text after its first blank): pieces
    // name=value, a double- or single-quoted value may hold blanks.
    void ParseNameAttributes(const QString& Text);

private:
    std::vector<TXMLAttribute> FItems;
};

enum TXMLNodeKind : int { xnkElement, xnkCData, xnkComment };

class TXMLElement : public TSerializer {
public:
    // The name is cut at its first blank; what follows is read as attributes.
    explicit TXMLElement(const QString& Name = QString(), TXMLElement* Parent = nullptr,
                         const QString& Text = QString());
    ~TXMLElement() override;

    static const TSerializableClass& StaticClass();
    const TSerializableClass& ClassType() const override { return StaticClass(); }

    TXMLNodeKind Kind() const { return FKind; }
    const QString& Name() const { return FName; }
    // The part after the first ":" (the whole name without one).
    QString LocalName() const;
    TXMLElement* Parent() const { return FParent; }
    const QString& GetText() const { return FText; }
    void SetText(const QString& Text) { FText = Text; }
    // Write the type attributes of this element even when the writer's flag is off.
    bool Typed = false;

    TXMLAttributes* Attributes() const { return FAttributes.get(); }
    // Empty when there is no attribute of exactly that name.
    QString GetAttributeValue(const QString& Name) const;
    void AddAttribute(const QString& Name, const QString& Value);

    // Children of every kind, in document order.
    int ChildCount() const { return int(FChildren.size()); }
    TXMLElement* Child(int Index) const { return FChildren.at(size_t(Index)).get(); }
    // Name matching: the name asked for is cut at its first blank; with a ":" it is compared
    // with the children's full names, else with their local names; case counts.
    TXMLElement* FindChild(const QString& Name) const;
    TXMLElement* FindChildAt(const QString& Name, int N) const;
    int CountChildren(const QString& Name) const;
    TXMLElement* AddChild(const QString& Name, const QString& Text = QString());
    TXMLElement* SetChildText(const QString& Name, const QString& Text);
    TXMLElement* AddCDataSection(const QString& Text);
    TXMLElement* AddComment(const QString& Text);

    // Writes this element as XML text into a text serializer (other targets get nothing).
    void WriteTo(TSerializer& Serializer) override;
    // Parses one element from a text serializer's tokens into this element.
    void ReadFrom(TSerializer& Serializer) override;
    // Frees the children and the attributes.
    virtual void Clear();

    // The typed operations of the tree. A value equal to the NIL marker writes nothing; the
    // name "_listitem_" stands for the element's own text.
    bool HasValue(const QString& Name) override;
    void ReadText(const QString& Name, QString& Text) override;
    void WriteText(const QString& Name, const QString& Text) override;
    void ReadObject(const QString& Name, TSerializable* Object) override;
    void WriteObject(const QString& Name, TSerializable* Object) override;
    std::unique_ptr<TSerializable> ReadNewObject(const QString& Name,
                                                 const TSerializableClass& DefaultClass) override;
    void WriteTypedObject(const QString& Name, TSerializable* Object) override;
    // One "item" child per entry in a list element without attributes.
    void WriteItemList(const QString& Name, TSerializableList& List) override;
    // One entry per element child of the list element (comments and CDATA are no entries).
    void ReadItemList(const QString& Name, TSerializableList& List) override;
    void ReadList(const QString& Name, TSerializableList& List) override;
    void WriteList(const QString& Name, TSerializableList& List) override;
    void ReadTypedList(const QString& Name, TSerializableList& List) override;
    void WriteTypedList(const QString& Name, TSerializableList& List) override;
    void ReadStrings(const QString& Name, TStringList& Strings) override;
    void WriteStrings(const QString& Name, const TStringList& Strings) override;
    void WriteStringItems(const QString& Name, const TStringList& Strings) override;
    void ReadStringItems(const QString& Name, TStringList& Strings) override;

protected:
    TXMLElement(TXMLNodeKind Kind, TXMLElement* Parent, const QString& Text);

private:
    void SetName(const QString& Name);
    bool Matches(QStringView Wanted, bool Qualified) const;
    TXMLElement* FindOrAddChild(const QString& Name);
    TXMLElement* Append(std::unique_ptr<TXMLElement> Child);
    void WriteElement(TXMLTextSerializer& Target);
    void ParseElement(TXMLTextSerializer& Source, int Level);
    void WriteTypedEntry(const QString& Name, TSerializable* Object, TXMLElement* Into);

    TXMLNodeKind FKind = xnkElement;
    std::unique_ptr<TXMLAttributes> FAttributes;
    std::vector<std::unique_ptr<TXMLElement>> FChildren;
    QString FText;
    QString FName;
    // Where the local name begins: after the first ":", 0 without one.
    qsizetype FLocalStart = 0;
    TXMLElement* FParent = nullptr;
};

class TXMLCDataSection : public TXMLElement {
public:
    explicit TXMLCDataSection(TXMLElement* Parent = nullptr, const QString& Text = QString());
    static const TSerializableClass& StaticClass();
    const TSerializableClass& ClassType() const override { return StaticClass(); }
    void WriteTo(TSerializer& Serializer) override;
    void ReadFrom(TSerializer& Serializer) override;
};

class TXmlCommentSection : public TXMLElement {
public:
    explicit TXmlCommentSection(TXMLElement* Parent = nullptr, const QString& Text = QString());
    static const TSerializableClass& StaticClass();
    const TSerializableClass& ClassType() const override { return StaticClass(); }
    void WriteTo(TSerializer& Serializer) override;
    void ReadFrom(TSerializer& Serializer) override;
};

class TXMLTextSerializer : public TSerializer {
public:
    TXMLTextSerializer();
    ~TXMLTextSerializer() override;

    static const TSerializableClass& StaticClass();
    const TSerializableClass& ClassType() const override { return StaticClass(); }

    // Writing: text joins the pending line; WriteLine ends it; Flush sends what is pending
    // without a line break.
    void WritePartial(const QString& Text) override;
    void WriteLine(const QString& Text) override;
    void Flush() override;
    // The indentation depth of this writer (4 blanks a step).
    int Depth = 0;
    QString Indent() const { return Spaces(Depth * 4); }

    // Reading: the tokens of the input.
    void ReadToken(QString& Token) override;
    void PeekToken(QString& Token) override;
    void ReadRestOfLine(QString& Text) override;
    QString NextToken();
    const QString& CurrentToken();
    bool AtEnd() { return CurrentToken(), FTokenIsEnd; }
    int LineNumber() const { return FLineNumber; }
    // Raises EPortalServiceError (after the runtime log) with the line and its text.
    [[noreturn]] void Error(const QString& Message) override;

    // Direct text operations, without a tree.
    void ReadText(const QString& Name, QString& Text) override;
    void WriteText(const QString& Name, const QString& Text) override;
    void ReadObject(const QString& Name, TSerializable* Object) override;
    void WriteObject(const QString& Name, TSerializable* Object) override;
    void WriteList(const QString& Name, TSerializableList& List) override;
    void WriteStrings(const QString& Name, const TStringList& Strings) override;

    // The one-character token at end of input.
    static const QString& EndToken();

    // Parser state used by the element tree.
    void SkipProcessingInstructions();
    void Expect(const QString& Token);
    void Advance() { NextToken(); }
    // The raw content of a CDATA section or comment (the token after its opening).
    QString SectionContent();

private:
    int Peek();
    int Take();
    bool FetchLine();
    QString CollectUntil(const QString& EndMarker);
    void SkipMarkup();
    void DirectExpect(const QString& Token);

    QString FPending;
    QString FLine;
    int FPos = 0;
    bool FAtEndOfInput = false;
    bool FLineRead = false;
    QString FToken;
    bool FTokenIsEnd = false;
    bool FHasToken = false;
    bool FContent = false;
    bool FInCData = false;
    bool FInComment = false;
    int FLineNumber = 0;
};

class TXMLStringSerializer : public TXMLTextSerializer {
public:
    TXMLStringSerializer() = default;
    explicit TXMLStringSerializer(const QString& Text) { SetText(Text); }
    ~TXMLStringSerializer() override;

    static const TSerializableClass& StaticClass();
    const TSerializableClass& ClassType() const override { return StaticClass(); }

    // Set before reading; take after writing (after Flush for a last unended line).
    const QString& Text() const { return FText; }
    void SetText(const QString& Text) {
        FText = Text;
        FReadPos = 0;
    }
    void SetBytes(const QByteArray& Bytes) { SetText(DecodeXMLBytes(Bytes)); }
    QByteArray Bytes() const { return FText.toUtf8(); }

    bool ReadSourceLine(QString& Line) override;
    bool WriteSourceLine(const QString& Line) override;
    bool WriteSourceText(const QString& Text) override;

private:
    QString FText;
    qsizetype FReadPos = 0;
};

// A raw XML subtree carried as text; registered under "schema".
class TXMLVariantSchema : public TSerializable {
public:
    static const TSerializableClass& StaticClass();
    const TSerializableClass& ClassType() const override { return StaticClass(); }

    void Initialize() override;
    const QString& Text() const { return FText; }
    // Drops the element when the text differs.
    void SetText(const QString& Text);
    // Built from the text on first use; raises the parse error of a malformed text.
    TXMLElement* GetElement();
    // Into a text serializer only: an element tree receives nothing.
    void WriteTo(TSerializer& Serializer) override;
    // The source writes itself as XML text, which becomes this schema's text.
    void ReadFrom(TSerializer& Serializer) override;

protected:
    virtual void BuildElement();

private:
    QString FText;
    std::unique_ptr<TXMLElement> FElement;
};

// The serialiser's own registrations ("schema"), made once at module start.
void RegisterXMLSerializerClasses();

// Names an element whose text is a secret: a parse error's message and log echo the input
// line with that element's text left out.
void RegisterSecretXMLElement(const QString& Name);
// The line (or message) with the texts of the secret elements it holds left out.
QString HideSecretXMLTexts(const QString& Text);

// Parses a whole document; the element keeps what was read up to a parse error.
std::unique_ptr<TXMLElement> ParseXMLDocument(const QString& Text);
// The element as XML text, every line ended by CR LF.
QString XMLElementToText(TXMLElement& Element, bool TypeAttributes = false);
