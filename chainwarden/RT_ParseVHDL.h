// A small structural VHDL reader: entities with their generics, ports, signals, attributes
// and constants, and architectures with component declarations, component instances and
// their port and generic maps. Everything else is skipped token by token.
//
// Grammar recognised (words without regard to case):
//   design      := { entity-decl | architecture | any-token }
//   entity-decl := "entity" name "is" { generic-clause | port-clause | attribute
//                  | constant | signal-decl | "begin" | any-token } "end" ["entity"] [name] ";"
//   attribute   := "attribute" name ( "of" names ":" class "is" value | value ) ";"
//   constant    := "constant" names ":" type [ ":=" value ] ";"
//   interface   := names ":" [mode] type [ "(" left [to|downto right] ")" | "range" l to r ]
//                  [ ":=" default ]
//   architecture:= "architecture" name "of" entity "is" { attribute | component-decl
//                  | signal-decl | "begin" statements } "end" ["architecture"] [name] ";"
//
// The first syntax error ends the parse with EVHDLParserError, whose position is kept in
// the parser; Parse itself never raises. Values of attributes and constants are their
// tokens joined without separators; a quoted value loses its outer quotes and every
// "&"-concatenation of strings becomes one blank.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "platform/StringList.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/script/DCParser.h"
#include "rtl/script/DCVHDLTokens.h"

namespace chainwarden {

RACKMERE_DECLARE_EXCEPTION(EVHDLParserError, Exception)

class TVHDLParser;
class TEntity;
class TComponentDeclaration;
class TComponentInstance;
class TAssociationElement;

// Electrical names by TPinElectrical ordinal, shared by the VHDL and BSDL descriptions.
QString ElectricalName(int32_t Mode);

class TVHDLObject {
public:
    explicit TVHDLObject(TVHDLParser* Parser);
    virtual ~TVHDLObject() = default;
    TVHDLObject(const TVHDLObject&) = delete;
    TVHDLObject& operator=(const TVHDLObject&) = delete;
    virtual QString Description() const { return QString(); }

    // 1-based position of the token that was current when the object was made.
    int32_t Line = 9999;
    int32_t Column = 9999;
    TVHDLParser* Parser;
};

enum TInterfaceElementKind : int32_t {
    eElement_Abstract = 0,
    eElement_Port = 1,
    eElement_Generic = 2,
    eElement_PortMap = 3,
    eElement_GenericMap = 4,
    eElement_Signal = 5
};
QString ElementKindName(int32_t Kind);

class TInterfaceElement : public TVHDLObject {
public:
    TInterfaceElement(TVHDLParser* Parser, int32_t Kind)
        : TVHDLObject(Parser)
        , ElementKind(Kind) {}
    QString Description() const override;
    // Name, Name[l..r], Name(l) or Name + l, by the bounds.
    QString ShortText() const;
    bool HasRange() const { return RangeDirection != -1; }

    int32_t ElementKind;
    int32_t Index = 0;
    QString Name;
    int32_t Mode = 1; // TPinElectrical code
    QString TypeName;
    QString DefaultValue;
    QString RangeLeft;
    QString RangeRight;
    int32_t RangeDirection = -1; // -1 none, else the word id of "to" or "downto"
    bool HasDefault = false;
};

// Ports and signals know the association elements connected to them.
class TVHDLConnectable : public TInterfaceElement {
public:
    using TInterfaceElement::TInterfaceElement;
    std::vector<std::pair<QString, TAssociationElement*>> Associations; // upper formal, element
};
class TVHDLPort : public TVHDLConnectable {
public:
    explicit TVHDLPort(TVHDLParser* Parser)
        : TVHDLConnectable(Parser, eElement_Port) {}
};
class TVHDLSignal : public TVHDLConnectable {
public:
    explicit TVHDLSignal(TVHDLParser* Parser)
        : TVHDLConnectable(Parser, eElement_Signal) {}
};
class TVHDLGeneric : public TInterfaceElement {
public:
    explicit TVHDLGeneric(TVHDLParser* Parser)
        : TInterfaceElement(Parser, eElement_Generic) {}
};

class TVHDLAttribute : public TVHDLObject {
public:
    using TVHDLObject::TVHDLObject;
    QString Description() const override { return QStringLiteral("Attribute "); }
    QString Name;
    int32_t Form = 1; // 1 declaration, 2 value given to named items
    QString Value;
    int32_t EntityNameForm = 0; // 1 all, 2 others, 3 list
    int32_t EntityClass = -1;   // word id
    QStringList Names;
};

class TVHDLConstant : public TVHDLObject {
public:
    using TVHDLObject::TVHDLObject;
    QString Description() const override { return QStringLiteral("Constant "); }
    QStringList Names;
    QString TypeText;
    QString Value;
};

class TAssociationElement : public TVHDLObject {
public:
    TAssociationElement(TVHDLParser* Parser, int32_t Kind)
        : TVHDLObject(Parser)
        , Kind(Kind) {}
    QString Description() const override;
    int32_t Kind;
    QString FormalName;
    QString ActualName;
    QString FormalLeft, FormalRight;
    int32_t FormalDirection = -1;
    QString ActualLeft, ActualRight;
    int32_t ActualDirection = -1;
    TInterfaceElement* Actual = nullptr;
    TInterfaceElement* FormalPort = nullptr;
    TComponentInstance* Instance = nullptr;
};

class TComponentInstance : public TVHDLObject {
public:
    using TVHDLObject::TVHDLObject;
    QString Label; // upper case
    QString TypeName;
    TComponentDeclaration* Declaration = nullptr;
    TEntity* Owner = nullptr;
    // Keyed by upper-case formal name, in sorted order.
    std::vector<std::pair<QString, std::unique_ptr<TAssociationElement>>> GenericMaps;
    std::vector<std::pair<QString, std::unique_ptr<TAssociationElement>>> PortMaps;
};

// An entity with what was declared in it; owns every object in its lists.
class TEntity : public TVHDLObject {
public:
    explicit TEntity(TVHDLParser* Parser)
        : TVHDLObject(Parser) {}
    ~TEntity() override;

    QString Name;
    // Sorted by upper-case name (equal names in declaration order).
    std::vector<std::unique_ptr<TVHDLGeneric>> Generics;
    std::vector<std::unique_ptr<TVHDLPort>> Ports;
    std::vector<std::unique_ptr<TVHDLSignal>> Signals;
    // In file order; the newest stands first in the lists' own order (see below).
    std::vector<std::unique_ptr<TVHDLAttribute>> Attributes;
    std::vector<std::unique_ptr<TVHDLConstant>> Constants;
    std::vector<std::unique_ptr<TComponentInstance>> Instances;
    std::vector<std::unique_ptr<TComponentDeclaration>> Declarations;

    // The Index-th attribute and constant, newest first.
    TVHDLAttribute* AttributeAt(int Index) const;
    TVHDLConstant* ConstantAt(int Index) const;
    // The last attribute of that name in the file (without regard to case), or nil.
    TVHDLAttribute* FindAttribute(const QString& Name) const;
    TVHDLPort* FindPort(const QString& Name) const;
    TVHDLSignal* FindSignal(const QString& Name) const;
    TVHDLGeneric* FindGeneric(const QString& Name) const;
    TComponentDeclaration* FindDeclaration(const QString& Name) const;
    TComponentInstance* FindInstance(const QString& Label) const;
    int32_t CountOfKind(int32_t Kind) const;
};

class TComponentDeclaration : public TEntity {
public:
    using TEntity::TEntity;
};

// The parsed entities by upper-case name, owned.
using TEntityList = std::map<QString, std::unique_ptr<TEntity>>;

class TVHDLParser : public TVHDLScanner<TCustomDCParser> {
public:
    TVHDLParser(TEntityList& Entities, QString FileName);
    ~TVHDLParser() override;

    // Reads the whole text; never raises. The log is written to a private file while the
    // parse runs and then moved to LogFolder/LogFileName() when LogFolder is set.
    virtual void Parse(const TStringList& Lines);
    virtual QString LogFileName() const { return QStringLiteral("VHDL Parser.log"); }
    virtual void WriteLogLine(const QString& Text);
    virtual std::unique_ptr<TEntity> CreateEntityObject();

    int32_t ErrorLine() const { return FErrorLine; }
    int32_t ErrorColumn() const { return FErrorColumn; }
    const QString& ErrorMessage() const { return FErrorMessage; }
    const QString& FileName() const { return FFileName; }
    // Where the log goes at the end of a parse; empty: nowhere.
    QString LogFolder;
    // Also gets every log line, while a parse runs and after it.
    std::function<void(const QString&)> OnLogLine;

    // Word ids by the word (lower case); -1 for a word outside the table.
    static int32_t WordId(const char* Word);
    static QString WordText(int32_t Id);

    int32_t NextToken() override;
    void GetTokenPos(int32_t& x, int32_t& y) override;

protected:
    void CheckPragma();

private:
    struct TPeek {
        int32_t Kind = tkEof;
        int32_t Id = -1;
    };
    // Where the scan stands: all a look-ahead needs to go back, as every block of the text
    // stays where it was made until the parse ends.
    struct TMark {
        const char* ScanPos = nullptr;
        const char* TokenStart = nullptr;
        const char* LineStart = nullptr;
        int32_t LineIndex = 0;
        int32_t Token = tkNone;
        int32_t ResWordID = 0;
        int32_t LexState = 0;
        size_t Block = 0;
    };
    void SetMark(TMark& Mark) const {
        Mark = {FScanPos, FTokenStart, FLineStart, FLineIndex, FToken, FResWordID, FLexState, FBlock};
    }
    void GoTo(const TMark& Mark) {
        if (Mark.Block != FBlock) EnterBlock(Mark.Block);
        FScanPos = Mark.ScanPos;
        FTokenStart = Mark.TokenStart;
        FLineStart = Mark.LineStart;
        FLineIndex = Mark.LineIndex;
        FToken = Mark.Token;
        FResWordID = Mark.ResWordID;
        FLexState = Mark.LexState;
    }
    // The next token of the text, across the ends of its blocks.
    int32_t ScanRaw() {
        const int32_t kind = ScanToken();
        return kind != tkEof ? kind : ScanOnward();
    }
    // The first token of the blocks after the one whose end was met.
    int32_t ScanOnward();
    // Converts the next lines into a block of their own; false after the last line.
    bool AddBlock();
    // Moves the scan to the start of the block.
    void EnterBlock(size_t Block);
    // The next token that is no comment (pragmas handled), without a virtual call.
    void ScanSignificant();
    // One token of look-ahead: Peek scans the next token once and keeps where the scan
    // ended, so the Next after it moves there without scanning again. Whatever scans
    // directly drops it first (DropLookahead).
    const TPeek& Peek();
    bool PeekIs(int32_t Id);
    void Next();
    void DropLookahead() { FAheadValid = false; }
    // The token just scanned becomes the look-ahead; the scan goes back to FHere.
    void KeepAsLookahead();
    // The current token's text; short texts are shared across the parse.
    QString Text();
    [[noreturn]] void SyntaxError(const QString& Message);
    void ExpectWord(int32_t Id);
    QString ExpectIdentifier(bool Shared = true);
    QString ExpectIdentifierOrConstant();
    QString CollectUpTo(std::initializer_list<int32_t> Stop, bool Blanks);
    void StartSource(const TStringList& Lines);
    void OpenLog();
    void CloseLog();

    void ParseEntity();
    void ParseEntityBody(TEntity& Entity, bool Component);
    void ParseInterfaceList(TEntity& Entity, int32_t Kind);
    void ParseInterfaceDeclaration(TEntity& Entity, int32_t Kind);
    // "left [to|downto right]" up to ")" or ";"; without a direction word Right is Left and
    // the direction Undirected.
    void ReadBounds(QString& Left, QString& Right, int32_t& Direction, int32_t Undirected);
    void ParseAttribute(TEntity& Entity);
    void ParseConstant(TEntity& Entity);
    void ParseArchitecture();
    void ParseComponentDeclaration(TEntity& Entity);
    void ParseStatements(TEntity& Entity);
    void SkipBlock(int32_t Word);
    void ParseInstance(TEntity& Entity, const QString& Label, const QString& TypeName);
    void ParseAssociationList(TEntity& Entity, TComponentInstance& Instance, int32_t Kind);
    // Takes the instance's elements out of the association lists of their actuals.
    void Disconnect(TComponentInstance& Instance);
    void ParseAssignment(TEntity& Entity, const QString& Target);
    void ReportError();

    TEntityList& FEntities;
    QString FFileName;
    int32_t FErrorLine = -1;
    int32_t FErrorColumn = -1;
    QString FErrorMessage;
    int32_t FPragmaState = -1;
    bool FArchitectureMode = false;
    // The log of the running parse, kept in memory until it is written whole.
    TStringList FLogLines;
    bool FLogOpen = false;
    bool FLogWanted = false;
    bool FStatusWanted = false;
    // The entity read last, which the architecture after it mostly names.
    TEntity* FLastEntity = nullptr;
    QString FLastEntityKey;
    // The lines read as UTF-8, each ended by a line feed but the last, in blocks of a few
    // kilobytes made as the scan reaches them: the text is converted just before it is read,
    // and no buffer of the whole text is ever made.
    const TStringList* FLines = nullptr;
    int32_t FLineCount = 0;
    int32_t FNextLine = 0; // the first line not in a block yet
    std::vector<QByteArray> FBlocks;
    std::vector<bool> FBlockAscii;
    size_t FBlock = 0; // the one scanned
    size_t FReleased = 0; // blocks before this one are freed
    // UTF-16 units of the last line: where an error at the end of the text stands.
    int32_t FLastLineUnits = 0;
    // The state at the current token (FHere) and after the peeked one (FAhead).
    TMark FHere;
    TMark FAhead;
    TPeek FAheadPeek;
    bool FAheadValid = false;
    // Texts read, so that repeated names, types and bounds share one string.
    class TTextPool;
    std::unique_ptr<TTextPool> FTexts;
};

// The attribute's value text as the readers store it: outer quotes gone, string
// concatenations as one blank, trimmed.
QString NormaliseVHDLValue(const QString& Value);

} // namespace chainwarden
