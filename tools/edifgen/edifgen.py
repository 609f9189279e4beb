#!/usr/bin/env python3
"""Writes the EDIF reader's keyword table, node classes and construct readers from the
grammar transcription atlasdesk/edif/EdifGrammar.txt (its format is told at its top).

    edifgen.py <EdifGrammar.txt> <out header> <out source> <out source>...

The header declares, in namespace atlasdesk:
  - EdifKeywords (the 29 symbols, then the keywords) and a constant ekw_<Keyword> per id;
  - TEDIFObject, and TAutoEdif<Construct> per construct with its fields in declaration
    order (value fields, fixed children, child lists, optional children); children are
    owned by std::unique_ptr and vectors of them;
  - TEDIFAutoParser: the token-stream operations and primitives to implement, one virtual
    Read_<Construct> per construct (enumeration readers answer uint8_t) and one virtual
    New_<Construct> factory per node class.
The sources (as many as named, so the build compiles them side by side) hold the readers,
the factories, AddToTree and the destructors (which free lists, then optional children,
then fixed children, in the orders the grammar gives).
"""
import re
import sys

SYMBOLS = ['-', "'", '!', '"', '#', '$', '(', ')', '*', ',', '.', '/', ':', ';', '?', '@', '[', '\\', ']',
           '^', '`', '{', '|', '}', '~', '+', '<', '=', '>']
PRIMITIVES = {'integer': 'int64_t', 'string': 'QString', 'identifier': 'QString'}


class Fail(Exception):
    pass


class Item:
    """One field: kind is 'value', 'fixed', 'list' or 'optional'; typ is a construct,
    an enumeration reader or a primitive."""

    def __init__(self, field, typ, kind, otherwise=False):
        self.field, self.typ, self.kind, self.otherwise = field, typ, kind, otherwise


class Construct:
    def __init__(self, name, keyword):
        self.name, self.keyword = name, keyword
        self.fixed = []  # steps: ('item', Item) | ('oneof', [Item]) | ('optional', [Item])
        self.group = []  # Items of the repeated group, in declaration order
        self.else_error = False
        self.kept = []  # child lists that no reader fills


def parse(path):
    keywords, enums, constructs, kept = [], {}, [], []
    for number, raw in enumerate(open(path, encoding='utf-8'), 1):
        line = raw.strip()
        if not line or line.startswith('#'):
            continue
        try:
            if line.startswith('keywords '):
                keywords = line.split()[1:]
            elif line.startswith('kept '):
                name, lists = [p.strip() for p in line[5:].split('|')]
                kept.append((name, lists))
            elif line.startswith('enum '):
                reader, node, names, expected = [p.strip() for p in line[5:].split('|')]
                enums[reader] = (node, names.split(), expected)
                constructs.append(('enum', reader))
            else:
                constructs.append(('node', parse_construct(line)))
        except Fail as e:
            sys.exit(f'{path}:{number}: {e}')
    nodes = {c.name: c for k, c in constructs if k == 'node'}
    for name, lists in kept:
        for alt in lists.split(';'):
            field, typ = alt.split()
            nodes[name].kept.append(Item(field, typ.rstrip('[]'), 'list'))
    return keywords, enums, constructs


def parse_alternatives(text):
    items = []
    for alt in text.split(' / '):
        otherwise = alt.startswith('otherwise ')
        field, typ = alt.replace('otherwise ', '').split()
        items.append(Item(field, typ, 'fixed', otherwise))
    return items


def parse_construct(line):
    parts = [p.strip() for p in line.split(' | ')]
    if len(parts) != 4:
        raise Fail('expected four columns')
    name, keyword, fixed, group = parts
    c = Construct(name, None if keyword == '-' else keyword)
    if fixed != '-':
        for step in re.findall(r'(?:one of|optional) \([^)]*\)|[^,]+', fixed):
            step = step.strip(' ,')
            if not step:
                continue
            m = re.match(r'(one of|optional) \((.*)\)$', step)
            if m:
                c.fixed.append(('oneof' if m.group(1) == 'one of' else 'optional', parse_alternatives(m.group(2))))
            else:
                field, typ = step.split()
                c.fixed.append(('item', Item(field, typ, 'fixed')))
    if group != '-':
        for alt in [a.strip() for a in group.split(';')]:
            if alt == 'else error':
                c.else_error = True
                continue
            otherwise = alt.startswith('otherwise ')
            field, typ = alt.replace('otherwise ', '').split()
            kind = 'list' if typ.endswith('[]') else 'optional' if typ.endswith('?') else None
            if not kind:
                raise Fail(f'group item {alt} is neither a list nor optional')
            c.group.append(Item(field, typ.rstrip('[]?'), kind, otherwise))
    return c


class Gen:
    def __init__(self, keywords, enums, constructs):
        self.keywords, self.enums = keywords, enums
        self.order = constructs
        self.nodes = {c.name: c for k, c in constructs if k == 'node'}
        self.kwid = {k.upper(): i + len(SYMBOLS) for i, k in enumerate(keywords)}
        for c in self.nodes.values():
            if c.keyword and c.keyword.upper() not in self.kwid:
                sys.exit(f'construct {c.name}: keyword {c.keyword} is not in the keyword list')
            for i in self.items(c):
                if i.kind == 'fixed' and i.typ in PRIMITIVES or i.typ in enums:
                    i.kind = 'value'
                elif i.typ not in self.nodes:
                    sys.exit(f'construct {c.name}: {i.field} names unknown {i.typ}')

    def items(self, c):
        for kind, what in c.fixed:
            yield from ([what] if kind == 'item' else what)
        yield from c.group
        yield from c.kept

    def kw_of(self, c, item):
        """The keyword id that starts the alternative item (a construct with a keyword)."""
        target = self.nodes.get(item.typ)
        if not target or not target.keyword:
            sys.exit(f'construct {c.name}: alternative {item.field} has no keyword to dispatch on')
        return f'ekw_{target.keyword}'

    def ctype(self, item):
        if item.kind == 'value':
            return 'uint8_t' if item.typ in self.enums else PRIMITIVES[item.typ]
        node = f'std::unique_ptr<TAutoEdif{item.typ}>'
        return f'std::vector<{node}>' if item.kind == 'list' else node

    def declared(self, c):
        its = list(self.items(c))
        order = [i for i in its if i.kind == 'value'] + [i for i in its if i.kind == 'fixed']
        order += [i for i in its if i.kind == 'list'] + [i for i in its if i.kind == 'optional']
        return order

    # ---- header ----
    def header(self):
        out = ['// Generated by tools/edifgen from atlasdesk/edif/EdifGrammar.txt: do not edit.',
               '#pragma once', '', '#include <cstddef>', '#include <cstdint>', '#include <memory>', '#include <new>', '#include <vector>', '',
               '#include <QString>', '', '#include "atlasdesk/edif/EdifNodeArena.h"', '', 'class QTreeWidget;', 'class QTreeWidgetItem;', '',
               'namespace atlasdesk {', '',
               f'inline constexpr int cEdifKeywordCount = {len(SYMBOLS) + len(self.keywords)};',
               '// The reserved words: a word\'s id is its index.',
               'extern const char* const EdifKeywords[cEdifKeywordCount];',
               'enum TEdifKeywordId : int32_t {', '    ekw_OpenParen = 6,', '    ekw_CloseParen = 7,']
        for i, k in enumerate(self.keywords):
            out.append(f'    ekw_{k} = {i + len(SYMBOLS)},')
        out += ['};', '']
        for reader, (node, names, expected) in self.enums.items():
            out.append(f'// {reader}: the stored byte indexes this table.')
            out.append(f'extern const char* const {reader}Names[{len(names)}];')
        out += ['', 'class TEDIFAutoParser;', '',
                '// Base of every parse-tree node: the 1-based position of its construct\'s keyword.',
                '// Nodes made while a reader\'s arena is current live in its blocks, which the tree\'s',
                '// root frees after the tree; a node must not outlive its root.',
                'class TEDIFObject {', 'public:', '    explicit TEDIFObject(TEDIFAutoParser* reader);',
                '    static void* operator new(std::size_t size);',
                '    // Runs the destructor, then gives the memory back unless an arena holds it.',
                '    static void operator delete(TEDIFObject* node, std::destroying_delete_t);',
                '    // For a constructor that throws: frees heap memory, leaves an arena\'s.',
                '    static void operator delete(void* memory);',
                '    TEDIFObject(const TEDIFObject&) = delete;', '    TEDIFObject& operator=(const TEDIFObject&) = delete;',
                '    virtual ~TEDIFObject() = default;',
                '    // Adds this node and its subtree under parent (top level when null); an empty',
                '    // caption shows the construct\'s name. Answers the node\'s item.',
                '    virtual QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption);',
                '    virtual int32_t GetImageIndex() const { return 0; }', '    virtual const char* ConstructName() const = 0;', '',
                '    int32_t Line = 0;', '    int32_t Offset = 0;', '', 'private:', '    bool FInArena = false;', '};', '',
                'QTreeWidgetItem* AddTreeNode(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption,',
                '                             TEDIFObject* data, int32_t imageIndex);', '']
        for c in self.nodes.values():
            out.append(f'class TAutoEdif{c.name};')
        out.append('')
        for c in self.nodes.values():
            out += [f'class TAutoEdif{c.name} : public TEDIFObject {{', 'public:',
                    f'    explicit TAutoEdif{c.name}(TEDIFAutoParser* reader) : TEDIFObject(reader) {{}}',
                    f'    ~TAutoEdif{c.name}() override;',
                    '    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override;',
                    f'    const char* ConstructName() const override {{ return "{c.name}"; }}', '']
            for i in self.declared(c):
                init = ' = 0' if i.kind == 'value' and i.typ != 'string' and i.typ != 'identifier' else ''
                out.append(f'    {self.ctype(i)} {i.field}{init};')
            out += ['};', '']
        out += ['// The recursive-descent reader: one reader per construct and one factory per node',
                '// class, all virtual so that a derived reader replaces any of them.',
                'class TEDIFAutoParser {', 'public:', '    TEDIFAutoParser() = default;',
                '    TEDIFAutoParser(const TEDIFAutoParser&) = delete;', '    TEDIFAutoParser& operator=(const TEDIFAutoParser&) = delete;',
                '    virtual ~TEDIFAutoParser() = default;', '',
                '    virtual int32_t Peek_Keyword() = 0;', '    virtual int32_t Peek_ConstructKeyword() = 0;',
                '    virtual void Expect_Keyword(int32_t id) = 0;',
                '    [[noreturn]] virtual void Raise_SyntaxError(const QString& text);',
                '    virtual void Trace(const char* text) { (void)text; }',
                '    virtual QString Read_StringToken();', '    virtual int64_t Read_IntegerToken();',
                '    virtual QString Read_Identifier();',
                '    // Consumes the next token (the bare keyword of an enumeration value).',
                '    virtual void Skip_Token() = 0;',
                '    // The 1-based line and column of the next construct\'s keyword (past one "("),',
                '    // consuming nothing; 0, 0 without input.',
                '    virtual void Peek_Position(int32_t& line, int32_t& offset) = 0;', '',
                '    // Every reader counts itself in while it runs; too deep a nesting ends the read.',
                '    virtual void Enter_Construct() {}', '    virtual void Leave_Construct() {}', '']
        for kind, c in self.order:
            if kind == 'enum':
                out.append(f'    virtual uint8_t Read_{c}();')
            else:
                out.append(f'    virtual std::unique_ptr<TAutoEdif{c.name}> Read_{c.name}();')
        out.append('')
        for c in self.nodes.values():
            out.append(f'    virtual std::unique_ptr<TAutoEdif{c.name}> New_{c.name}();')
        out += ['};', '', '} // namespace atlasdesk', '']
        return '\n'.join(out)

    # ---- source ----
    def read_into(self, item, target='node->'):
        if item.kind == 'value':
            if item.typ in self.enums:
                return f'{target}{item.field} = Read_{item.typ}();'
            prim = {'integer': 'Read_IntegerToken', 'string': 'Read_StringToken', 'identifier': 'Read_Identifier'}
            return f'{target}{item.field} = {prim[item.typ]}();'
        if item.kind == 'list':
            return f'AppendChild({target}{item.field}, Read_{item.typ}());'
        return f'{target}{item.field} = Read_{item.typ}();'

    def dispatch(self, c, alts, fallback, indent):
        pad = ' ' * indent
        out = [f'{pad}switch (Peek_ConstructKeyword()) {{']
        for a in alts:
            if a.otherwise:
                continue
            out.append(f'{pad}case {self.kw_of(c, a)}:')
            out.append(f'{pad}    {self.read_into(a)}')
            out.append(f'{pad}    break;')
        out.append(f'{pad}default:')
        out += [f'{pad}    {f}' for f in fallback]
        out.append(f'{pad}    break;')
        out.append(f'{pad}}}')
        return out

    def reader(self, c):
        out = [f'std::unique_ptr<TAutoEdif{c.name}> TEDIFAutoParser::Read_{c.name}() {{',
               '    const TConstructGuard guard(*this);', f'    auto node = New_{c.name}();',
               f'    Trace("Read_{c.name} Entry");']
        if c.keyword:
            out += ['    Expect_Keyword(ekw_OpenParen);', f'    Expect_Keyword(ekw_{c.keyword});']
        for kind, what in c.fixed:
            if kind == 'item':
                out.append('    ' + self.read_into(what))
            else:
                other = [a for a in what if a.otherwise]
                if other:
                    fallback = [self.read_into(other[0])]
                elif kind == 'optional':
                    fallback = []
                else:
                    expected = 'Expected ' + ','.join(a.field for a in what)
                    fallback = [f'Raise_SyntaxError(QStringLiteral("{expected}"));']
                out += self.dispatch(c, what, fallback, 4)
        if c.group:
            if not c.keyword:
                sys.exit(f'construct {c.name}: a repeated group needs parentheses')
            out.append('    while (Peek_Keyword() != ekw_CloseParen) {')
            other = [a for a in c.group if a.otherwise]
            if len(c.group) == 1 and not c.else_error and not other:
                out.append('        ' + self.read_into(c.group[0]))
            else:
                if other:
                    fallback = [self.read_into(other[0])]
                elif c.else_error:
                    expected = 'Expected ' + ','.join(a.field for a in c.group)
                    fallback = [f'Raise_SyntaxError(QStringLiteral("{expected}"));']
                else:
                    sys.exit(f'construct {c.name}: group without a default')
                out += self.dispatch(c, c.group, fallback, 8)
            out.append('    }')
        if c.keyword:
            out.append('    Expect_Keyword(ekw_CloseParen);')
        out += [f'    Trace("Read_{c.name} Exit");', '    return node;', '}', '']
        return out

    def enum_reader(self, reader):
        node, names, expected = self.enums[reader]
        out = [f'uint8_t TEDIFAutoParser::Read_{reader}() {{', f'    Trace("Read_{reader} Entry");',
               '    uint8_t value = 0;', '    switch (Peek_Keyword()) {']
        for v, n in enumerate(names):
            out += [f'    case ekw_{self.keywords[self.kwid[n.upper()] - len(SYMBOLS)]}:', f'        value = {v};', '        break;']
        out += ['    default:', f'        Raise_SyntaxError(QStringLiteral("{expected}"));', '    }',
                '    Skip_Token();', f'    Trace("Read_{reader} Exit");', '    return value;', '}', '']
        return out

    def node_source(self, c):
        cls = f'TAutoEdif{c.name}'
        decl = self.declared(c)
        out = [f'{cls}::~{cls}() {{']
        for i in decl:
            if i.kind == 'list':
                out.append(f'    {i.field}.clear();')
        for i in c.group:
            if i.kind == 'optional':
                out.append(f'    {i.field}.reset();')
        for i in decl:
            if i.kind == 'fixed':
                out.append(f'    {i.field}.reset();')
        out += ['}', '',
                f'QTreeWidgetItem* {cls}::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {{',
                f'    QTreeWidgetItem* item = AddTreeNode(items, parent, caption.isEmpty() ? QStringLiteral("{c.name}") : caption, this, GetImageIndex());']
        for i in decl:
            if i.kind == 'value':
                if i.typ in self.enums:
                    text = f'QString::fromLatin1({i.typ}Names[{i.field}])'
                elif i.typ == 'integer':
                    text = f'QString::number({i.field})'
                else:
                    text = i.field
                out.append(f'    AddTreeNode(items, item, QStringLiteral("{i.field}-") + {text}, this, 0);')
            elif i.kind in ('fixed', 'optional'):
                out.append(f'    if ({i.field}) {i.field}->AddToTree(items, item, QStringLiteral("{i.field}"));')
        for i in decl:
            if i.kind == 'list':
                out.append(f'    AddListToTree({i.field}, items, item, QStringLiteral("{i.field}"), GetImageIndex());')
        out += ['    return item;', '}', '',
                f'std::unique_ptr<{cls}> TEDIFAutoParser::New_{c.name}() {{',
                f'    return std::make_unique<{cls}>(this);', '}', '']
        return out

    def prologue(self, header_include):
        return ['// Generated by tools/edifgen from atlasdesk/edif/EdifGrammar.txt: do not edit.',
                f'#include "{header_include}"', '', '#include <QTreeWidget>', '', 'namespace atlasdesk {', '',
                'namespace {', '',
                '// Counts a reader in and out, so the nesting limit sees every construct.',
                'class [[maybe_unused]] TConstructGuard {', 'public:',
                '    explicit TConstructGuard(TEDIFAutoParser& parser) : FParser(parser) { FParser.Enter_Construct(); }',
                '    ~TConstructGuard() { FParser.Leave_Construct(); }',
                '    TConstructGuard(const TConstructGuard&) = delete;',
                '    TConstructGuard& operator=(const TConstructGuard&) = delete;', '', 'private:',
                '    TEDIFAutoParser& FParser;', '};', '',
                '// Child lists are mostly short: room for a few at the first saves regrowing.',
                'template <class T>',
                '[[maybe_unused]] void AppendChild(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> child) {',
                '    if (list.empty()) list.reserve(4);',
                '    list.push_back(std::move(child));', '}', '',
                'template <class T>',
                '[[maybe_unused]] QTreeWidgetItem* AddListToTree(const std::vector<std::unique_ptr<T>>& list, QTreeWidget* items,',
                '                               QTreeWidgetItem* parent, const QString& caption, int32_t imageIndex) {',
                '    if (list.empty()) return nullptr;',
                '    QTreeWidgetItem* header = AddTreeNode(items, parent, caption, nullptr, imageIndex);',
                '    for (const auto& node : list)', '        node->AddToTree(items, header, QString());',
                '    return header;', '}', '', '} // namespace', '']

    def sources(self, header_include, count):
        """The readers over the first half of the files, the node classes over the rest."""
        tables = ['const char* const EdifKeywords[cEdifKeywordCount] = {']
        for sym in SYMBOLS:
            tables.append('    "' + sym.replace('\\', '\\\\').replace('"', '\\"') + '",')
        for k in self.keywords:
            tables.append(f'    "{k}",')
        tables += ['};', '']
        for reader, (node, names, expected) in self.enums.items():
            tables.append(f'const char* const {reader}Names[{len(names)}] = {{' +
                          ', '.join(f'"{n.upper()}"' for n in names) + '};')
        tables.append('')
        readers = [self.enum_reader(c) if kind == 'enum' else self.reader(c) for kind, c in self.order]
        nodes = [self.node_source(c) for c in self.nodes.values()]
        half = max(1, count // 2)
        parts = [self.prologue(header_include) for _ in range(count)]
        parts[0] += tables
        for i, r in enumerate(readers):
            parts[i * half // len(readers)] += r
        for i, n in enumerate(nodes):
            parts[half + i * (count - half) // len(nodes)] += n
        return ['\n'.join(p + ['} // namespace atlasdesk', '']) for p in parts]


def main():
    if len(sys.argv) < 5:
        sys.exit('usage: edifgen.py <EdifGrammar.txt> <out header> <out source> <out source>...')
    grammar, header, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    gen = Gen(*parse(grammar))
    include = 'atlasdesk/edif/' + header.replace('\\', '/').rsplit('/', 1)[-1]
    outputs = [(header, gen.header())] + list(zip(sources, gen.sources(include, len(sources))))
    for path, text in outputs:
        try:
            if open(path, encoding='utf-8').read() == text:
                continue
        except OSError:
            pass
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


if __name__ == '__main__':
    main()
