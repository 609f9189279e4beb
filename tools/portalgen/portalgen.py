#!/usr/bin/env python3
"""Writes the portal data classes and their interfaces from the transcription of their
tables, rtl/portal/PortalClasses.txt (its format is told at its top).

    portalgen.py <PortalClasses.txt> --idl <out .idl> [--check]
    portalgen.py <PortalClasses.txt> --header <out .h> --source <out .cpp>

--idl writes the interface unit (IPortalObject first, then every class's interface, each
after its base and after the interfaces its lists and nested objects answer); with --check
it only compares the file with what it would write and fails when they differ, so that the
unit in the source tree never drifts from the tables.

The header declares the class table (PortalClassTable, every class with its fields and
accessors through its own interface, in file order), RegisterPortalClasses (the registry's
entries in the `order` list's order) and CreatePortalObject. The source holds the classes:
per class a layer template <Class>Layer<TImpl> over its base's layer (so that each class
implements its one interface with the slots of its ancestors once) and the class itself,
final, over <Class>Layer<I<Type>Impl>.

Enumerations ("enum <name> <member>|<member>..." lines) are held as one byte and travel by
member name; a value past the member list writes no element, and a name that is not a member
reads as 0, or as the absent 255 for an enumeration marked unknown-absent.

Accessor rule, naming "41": Set_X for every scalar in field order, Get_X for every scalar,
Get_X for every nested object, then the list groups Get_XCount, Get_X(index), Clear_X, Add_X,
Delete_X, each over every list in field order. Naming "42": SetX/GetX, the nested getters
GetX, the one list Records as GetCount, GetRecord, Clear, Add, Delete, and the lists L of a
bundle as GetLCount, GetLRecord, ClearL, AddLRecord, DeleteLRecord.

A text field marked "secret" is a secret of the portal's (a storage key): the registration
names it to the XML serialiser, whose parse errors leave its text out of their echo.

Errors are "<file>:<line>: <message>" on standard error with exit status 1.
"""
import argparse
import os
import re
import sys

SCALARS = {
    'text': ('WideString', 'QString', 'const QString&'),
    'integer': ('Integer', 'int32_t', 'int32_t'),
    'double': ('Double', 'double', 'double'),
    'datetime': ('TDateTime', 'TDateTime', 'TDateTime'),
    'boolean': ('Byte', 'uint8_t', 'uint8_t'),
    'enum': ('Byte', 'uint8_t', 'uint8_t'),
}
KIND_ENUM = {'text': 'pfkText', 'integer': 'pfkInteger', 'double': 'pfkDouble', 'datetime': 'pfkDateTime',
             'boolean': 'pfkBoolean', 'object': 'pfkObject', 'list': 'pfkList', 'enum': 'pfkEnum'}
ROOT = 'TPortalSerializable'


class Fail(Exception):
    pass


class Field:
    def __init__(self, element, xsitype, kind, item, line):
        self.element, self.xsitype, self.kind, self.item, self.line = element, xsitype, kind, item, line
        self.secret = False

    @property
    def scalar(self):
        return self.kind in SCALARS

    @property
    def name_text(self):
        return '%s xsi:type=\\"%s\\"' % (self.element, self.xsitype)


class Class:
    def __init__(self, name, xmltype, intf, guid, base, naming, registered, line):
        self.name, self.xmltype, self.intf, self.guid, self.base = name, xmltype, intf, guid, base
        self.naming, self.registered, self.line = naming, registered, line
        self.fields = []


class Enum:
    def __init__(self, name, members, unknown_absent, line):
        self.name, self.members, self.unknown_absent, self.line = name, members, unknown_absent, line


def parse(path):
    classes, order, current, in_order = [], [], None, False
    enums = {}
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    for number, raw in enumerate(lines, 1):
        text = raw.split('#', 1)[0].strip()
        if not text:
            continue
        words = text.split()
        where = '%s:%d' % (path, number)
        if in_order:
            if words == ['end']:
                in_order = False
            else:
                order.extend(words)
            continue
        if current is None:
            if words == ['order']:
                in_order = True
                continue
            if words[0] == 'enum':
                if len(words) not in (3, 4) or (len(words) == 4 and words[3] != 'unknown-absent'):
                    raise Fail('%s: expected "enum <name> <member>|<member>... [unknown-absent]"' % where)
                enums[words[1]] = Enum(words[1], words[2].split('|'), len(words) == 4, where)
                continue
            if words[0] != 'class' or len(words) not in (7, 8) or (len(words) == 8 and words[7] != 'unregistered'):
                raise Fail('%s: expected "class <class> <XML type> <interface> <GUID> <base> <naming>'
                           ' [unregistered]"' % where)
            _, name, xmltype, intf, guid, base, naming = words[:7]
            if not re.fullmatch(r'\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}', guid):
                raise Fail('%s: malformed GUID %s' % (where, guid))
            if naming not in ('41', '42'):
                raise Fail('%s: naming must be 41 or 42, not %s' % (where, naming))
            if name != 'T' + xmltype and not name.startswith('T'):
                raise Fail('%s: class %s must begin with T' % (where, name))
            current = Class(name, xmltype, intf, guid, base, naming, len(words) == 7, where)
            continue
        if words == ['end']:
            classes.append(current)
            current = None
            continue
        if len(words) < 3:
            raise Fail('%s: expected "<element> <xsi:type> <kind> [<class>]"' % where)
        element, xsitype, kind = words[:3]
        item = words[3] if len(words) > 3 else None
        secret = False
        if kind == 'text' and item == 'secret' and len(words) == 4:
            item, secret = None, True
        if kind in SCALARS and kind != 'enum':
            if item:
                raise Fail('%s: a %s field names no class' % (where, kind))
        elif kind in ('object', 'list'):
            if not item:
                raise Fail('%s: a %s field names its class' % (where, kind))
        elif kind == 'enum':
            if item not in enums:
                raise Fail('%s: unknown enumeration %s' % (where, item))
        else:
            raise Fail('%s: unknown kind %s' % (where, kind))
        current.fields.append(Field(element, xsitype, kind, item, where))
        current.fields[-1].secret = secret
    if current is not None:
        raise Fail('%s: class %s has no end' % (path, current.name))
    check(path, classes, order)
    for c in classes:
        for f in c.fields:
            f.enum = enums.get(f.item) if f.kind == 'enum' else None
    return classes, order


def check(path, classes, order):
    by_name = {c.name: c for c in classes}
    if len(by_name) != len(classes):
        raise Fail('%s: a class is given twice' % path)
    for c in classes:
        if c.base != ROOT and c.base not in by_name:
            raise Fail('%s: unknown base %s' % (c.line, c.base))
        for f in c.fields:
            if f.item and f.kind != 'enum' and f.item not in by_name:
                raise Fail('%s: unknown class %s' % (f.line, f.item))
        lists = [f.element for f in c.fields if f.kind == 'list']
        if c.naming == '42' and 'Records' in lists and len(lists) > 1:
            raise Fail('%s: a class of naming 42 with several lists names none Records' % c.line)
        if c.registered and c.xmltype not in order:
            raise Fail('%s: %s is registered but not in the order list' % (c.line, c.xmltype))
    for name in order:
        if order.count(name) > 1:
            raise Fail('%s: %s stands twice in the order list' % (path, name))


def chain(c, by_name):
    """The class and its bases, root first."""
    result = []
    while c:
        result.insert(0, c)
        c = by_name.get(c.base)
    return result


def sorted_classes(classes):
    """Bases first, then the classes whose interfaces a class answers, then the class."""
    by_name = {c.name: c for c in classes}
    done, result = set(), []

    def visit(c, stack):
        if c.name in done:
            return
        if c.name in stack:
            return  # a cycle through lists: the forward declarations cover it
        stack.add(c.name)
        if c.base in by_name:
            visit(by_name[c.base], stack)
        for f in c.fields:
            if f.item and f.kind in ('object', 'list'):
                visit(by_name[f.item], stack)
        stack.discard(c.name)
        done.add(c.name)
        result.append(c)

    for c in classes:
        visit(c, set())
    return result


def set_name(c, f):
    return ('Set_' if c.naming == '41' else 'Set') + f.element


def get_name(c, f):
    return ('Get_' if c.naming == '41' else 'Get') + f.element


def list_names(c, f):
    e = f.element
    if c.naming == '42' and e == 'Records':
        return 'GetCount', 'GetRecord', 'Clear', 'Add', 'Delete'
    if c.naming == '42':
        return 'Get%sCount' % e, 'Get%sRecord' % e, 'Clear' + e, 'Add%sRecord' % e, 'Delete%sRecord' % e
    return 'Get_%sCount' % e, 'Get_' + e, 'Clear_' + e, 'Add_' + e, 'Delete_' + e


def operations(c, by_name):
    """(kind, field, idl text) of the class's own operations, in slot order."""
    ops = []
    scalars = [f for f in c.fields if f.scalar]
    objects = [f for f in c.fields if f.kind == 'object']
    lists = [f for f in c.fields if f.kind == 'list']
    for f in scalars:
        ops.append(('set', f, '%s(Value: %s);' % (set_name(c, f), SCALARS[f.kind][0])))
    for f in scalars:
        ops.append(('get', f, '%s(): %s;' % (get_name(c, f), SCALARS[f.kind][0])))
    for f in objects:
        ops.append(('object', f, '%s(): %s;' % (get_name(c, f), by_name[f.item].intf)))
    for group in range(5):
        for f in lists:
            name = list_names(c, f)[group]
            item = by_name[f.item].intf
            text = ['%s(): Integer;' % name, '%s(Index: Integer): %s;' % (name, item), '%s();' % name,
                    '%s(Item: IInterface);' % name, '%s(Index: Integer);' % name][group]
            ops.append((['count', 'item', 'clear', 'add', 'delete'][group], f, text))
    return ops


def write_idl(classes, source_name):
    by_name = {c.name: c for c in classes}
    out = ['# Generated by tools/portalgen from %s: do not edit.' % source_name,
           '# The interfaces of the portal data objects: every operation answers 0, or 0x8000FFFF',
           '# when it fails, with its text or interface result cleared.',
           '',
           '# The root of every portal object: a copy, another object of its class with the same',
           '# values, the object itself for code of its own module, and its class name.',
           'interface IPortalObject : IInterface {35D59865-D841-4B74-A9A6-6CEB8FAB52C2} noscript',
           '    Clone(): IPortalObject;',
           '    CopyTo(Destination: IPortalObject);',
           '    GetObject(): Pointer;',
           '    GetClassName(): WideString;',
           'end;',
           '']
    for c in classes:
        out.append('forward %s;' % c.intf)
    out.append('')
    for c in sorted_classes(classes):
        parent = 'IPortalObject' if c.base == ROOT else by_name[c.base].intf
        out.append('# %s (XML type %s)' % (c.name, c.xmltype))
        out.append('interface %s : %s %s noscript' % (c.intf, parent, c.guid))
        for _, _, text in operations(c, by_name):
            out.append('    ' + text)
        out.append('end;')
        out.append('')
    return '\n'.join(out)


def cpp_string(text):
    return '"%s"' % text


def layer(c):
    return ROOT + 'Layer' if c.base == ROOT else c.base + 'Layer'


def write_header(classes):
    return '''// Generated by tools/portalgen from rtl/portal/PortalClasses.txt: do not edit.
#pragma once

#include "rtl/portal/PortalObjects.h"

// Every class of the table, in the order of the table.
const std::vector<TPortalClassInfo>& PortalClassTable();
// The class of that name (with its leading T), or nullptr.
const TPortalClassInfo* FindPortalClass(const QString& ClassName);
// Registers the registered classes with the serialiser under their XML type names.
void RegisterPortalClasses();
// A new object of the class of that name (with its leading T); nil for an unknown name.
InterfacePtr<IPortalObject> CreatePortalObject(const QString& ClassName);
'''


def field_member(f):
    return 'F' + f.element


PARTS = 8


def write_detail(classes):
    """The layers of every class, and what the units say of each other's classes: the
    classes are written in several units so that no one unit is large to compile."""
    by_name = {c.name: c for c in classes}
    out = ['// Generated by tools/portalgen from rtl/portal/PortalClasses.txt: do not edit.',
           '#pragma once', '',
           '#include "rtl/portal/PortalClasses.h"',
           '',
           '#include "platform/InterfaceList.h"',
           '#include "rtl/controls/design/SystemXML.h"',
           '',
           'namespace portal_classes {', '']
    for c in classes:
        out.append('const TSerializableClass& Class_%s();' % c.name)
        out.append('InterfacePtr<%s> New_%s();' % (c.intf, c.name))
        out.append('std::vector<TPortalFieldInfo> Fields_%s();' % c.name)
    out.append('')
    for c in sorted_classes(classes):
        out.extend(layer_source(c, by_name))
    out.append('} // namespace portal_classes')
    return '\n'.join(out) + '\n'


def write_part(classes, order, index):
    by_name = {c.name: c for c in classes}
    out = ['// Generated by tools/portalgen from rtl/portal/PortalClasses.txt: do not edit.',
           '#include "rtl/portal/PortalClassesDetail.h"',
           '',
           'namespace portal_classes {', '']
    for n, c in enumerate(sorted_classes(classes)):
        if n % PARTS != index:
            continue
        out.extend(concrete_source(c, by_name))
        out.extend(fields_source(c, by_name))
    out.append('} // namespace portal_classes')
    return '\n'.join(out) + '\n'


def write_source(classes, order):
    by_name = {c.name: c for c in classes}
    out = ['// Generated by tools/portalgen from rtl/portal/PortalClasses.txt: do not edit.',
           '#include "rtl/portal/PortalClassesDetail.h"',
           '',
           'using namespace portal_classes;',
           '']
    out.extend(table_source(classes, by_name, order))
    return '\n'.join(out) + '\n'


def layer_source(c, by_name):
    base = layer(c)
    own = c.name + 'Layer'
    out = ['template <class TImpl> class %s : public %s<TImpl> {' % (own, base),
           '    using Base = %s<TImpl>;' % base, '', 'public:']
    ops = operations(c, by_name)
    ctor = []
    for f in c.fields:
        if f.kind == 'object':
            ctor.append('        %s = New_%s();' % (field_member(f), f.item))
        elif f.kind == 'list':
            ctor.append('        %s = InterfacePtr<IInterfaceList>(new TInterfaceList);' % field_member(f))
    if ctor:
        out.append('    %s() {' % own)
        out.extend(ctor)
        out.append('    }')
    for kind, f, _ in ops:
        m = field_member(f)
        if kind == 'set':
            out.append('    void %s(%s Value) override { %s = Value; }' % (set_name(c, f), SCALARS[f.kind][2], m))
        elif kind == 'get':
            out.append('    %s %s() override { return %s; }' % (SCALARS[f.kind][1], get_name(c, f), m))
        elif kind == 'object':
            out.append('    InterfacePtr<%s> %s() override { return %s; }' % (by_name[f.item].intf, get_name(c, f), m))
        else:
            names = list_names(c, f)
            item = by_name[f.item].intf
            if kind == 'count':
                out.append('    int32_t %s() override { return %s->Count(); }' % (names[0], m))
            elif kind == 'item':
                out.append('    InterfacePtr<%s> %s(int32_t Index) override { return QueryInterfacePtr<%s>(%s->Get(Index).Get()); }'
                           % (item, names[1], item, m))
            elif kind == 'clear':
                out.append('    void %s() override { %s->Clear(); }' % (names[2], m))
            elif kind == 'add':
                out.append('    void %s(const InterfacePtr<IInterface>& Item) override { %s->Add(Item); }' % (names[3], m))
            elif kind == 'delete':
                out.append('    void %s(int32_t Index) override { %s->Delete(Index); }' % (names[4], m))
    # Write and read, in field order.
    for verb, method in (('Write', 'WriteTo'), ('Read', 'ReadFrom')):
        out.append('    void %s(TSerializer& Serializer) override {' % method)
        out.append('        Base::%s(Serializer);' % method)
        for f in c.fields:
            m, n = field_member(f), cpp_string(f.name_text)
            if f.kind == 'enum':
                absent = (', true' if f.enum.unknown_absent else ', false') if verb == 'Read' else ''
                out.append('        %sPortalEnum(Serializer, QStringLiteral(%s), %s, QStringLiteral("%s")%s);'
                           % (verb, n, m, '|'.join(f.enum.members), absent))
            elif f.scalar:
                out.append('        %sPortal%s(Serializer, QStringLiteral(%s), %s);' % (verb, scalar_suffix(f), n, m))
            elif f.kind == 'object':
                out.append('        Serializer.%sObject(QStringLiteral(%s), PortalObjectOf(%s.Get()));' % (verb, n, m))
            else:
                out.append('        %sPortalList(Serializer, QStringLiteral(%s), Class_%s(), %s::IID, *%s);'
                           % (verb, n, f.item, by_name[f.item].intf, m))
        out.append('    }')
    out.append('')
    out.append('protected:')
    # Copy: every clone first (lists and nested objects alike), so that one that fails leaves the
    # destination as it held; then the base's fields, the scalars, the nested objects, and every
    # list emptied before any is refilled.
    out.append('    void AssignFields(IPortalObject* Destination) override {')
    lists = [f for f in c.fields if f.kind == 'list']
    objects = [f for f in c.fields if f.kind == 'object']
    for f in lists:
        out.append('        const std::vector<InterfacePtr<IPortalObject>> clones%s = ClonePortalItems(*%s);'
                   % (f.element, field_member(f)))
    for f in objects:
        out.append('        const InterfacePtr<IPortalObject> copy%s = %s->Clone();' % (f.element, field_member(f)))
    out.append('        Base::AssignFields(Destination);')
    if c.fields:
        out.append('        const InterfacePtr<%s> target = QueryInterfacePtr<%s>(Destination);' % (c.intf, c.intf))
        out.append('        if (!target) return;')
        for f in c.fields:
            if f.scalar:
                out.append('        target->%s(%s);' % (set_name(c, f), field_member(f)))
        for f in objects:
            out.append('        CopyPortalObject(copy%s.Get(), target->%s().Get());' % (f.element, get_name(c, f)))
        for f in lists:
            out.append('        target->%s();' % list_names(c, f)[2])
        for f in lists:
            out.append('        for (const InterfacePtr<IPortalObject>& clone : clones%s) target->%s(clone);'
                       % (f.element, list_names(c, f)[3]))
    out.append('    }')
    out.append('')
    out.append('private:')
    for f in c.fields:
        m = field_member(f)
        if f.kind == 'text':
            out.append('    QString %s;' % m)
        elif f.kind == 'integer':
            out.append('    int32_t %s = 0;' % m)
        elif f.kind == 'double':
            out.append('    double %s = 0;' % m)
        elif f.kind == 'datetime':
            out.append('    TDateTime %s;' % m)
        elif f.kind in ('boolean', 'enum'):
            out.append('    uint8_t %s = 0;' % m)
        elif f.kind == 'object':
            out.append('    InterfacePtr<%s> %s;' % (by_name[f.item].intf, m))
        else:
            out.append('    InterfacePtr<IInterfaceList> %s;' % m)
    out.append('};')
    out.append('')
    return out


def concrete_source(c, by_name):
    own = c.name + 'Layer'
    out = []
    parent_class = '&TPortalSerializable::StaticClass()' if c.base == ROOT else '&Class_%s()' % c.base
    out.append('class %s final : public %s<%sImpl> {' % (c.name, own, c.intf))
    out.append('public:')
    out.append('    using OwnInterface = %s;' % c.intf)
    out.append('    static const TSerializableClass& StaticClass() {')
    out.append('        static const TSerializableClass cls{QStringLiteral("%s"), %s,' % (c.name, parent_class))
    out.append('                                            [] { return std::make_unique<%s>(); }};' % c.name)
    out.append('        return cls;')
    out.append('    }')
    out.append('    const TSerializableClass& ClassType() const override { return StaticClass(); }')
    out.append('    InterfacePtr<IPortalObject> CreateEmpty() const override { return New_%s(); }' % c.name)
    out.append('    const TGUID& OwnIID() const override { return %s::IID; }' % c.intf)
    out.append('};')
    out.append('')
    out.append('const TSerializableClass& Class_%s() {' % c.name)
    out.append('    return %s::StaticClass();' % c.name)
    out.append('}')
    out.append('')
    out.append('InterfacePtr<%s> New_%s() {' % (c.intf, c.name))
    out.append('    return NewPortalObject<%s>();' % c.name)
    out.append('}')
    out.append('')
    return out




def scalar_suffix(f):
    return {'text': 'Text', 'integer': 'Integer', 'double': 'Double', 'datetime': 'DateTime',
            'boolean': 'Boolean', 'enum': 'Enum'}[f.kind]


def all_fields(c, by_name):
    result = []
    for k in chain(c, by_name):
        result.extend((k, f) for f in k.fields)
    return result


def fields_source(c, by_name):
    out = []
    entries = []
    for owner, f in all_fields(c, by_name):
        i = c.intf
        args = [cpp_string(f.element), cpp_string(f.xsitype), KIND_ENUM[f.kind],
                cpp_string(f.item or '')]
        if f.scalar:
            cpp = SCALARS[f.kind][1]
            setter = ('[](IPortalObject* O, const QVariant& V) { QueryInterfacePtr<%s>(O)->%s(PortalValueFrom<%s>(V)); }'
                      % (i, set_name(owner, f), cpp))
            getter = ('[](IPortalObject* O) { return PortalValueTo(QueryInterfacePtr<%s>(O)->%s()); }'
                      % (i, get_name(owner, f)))
            entries.append('        {%s, %s, %s, {}, {}, {}, {}, {}, {}},' % (', '.join(args), setter, getter))
        elif f.kind == 'object':
            nested = ('[](IPortalObject* O) { return InterfacePtr<IPortalObject>(QueryInterfacePtr<%s>(O)->%s()); }'
                      % (i, get_name(owner, f)))
            entries.append('        {%s, {}, {}, %s, {}, {}, {}, {}, {}},' % (', '.join(args), nested))
        else:
            names = list_names(owner, f)
            item_intf = by_name[f.item].intf
            count = '[](IPortalObject* O) { return QueryInterfacePtr<%s>(O)->%s(); }' % (i, names[0])
            item = ('[](IPortalObject* O, int32_t Index, InterfacePtr<IPortalObject>& Item) {'
                    ' InterfacePtr<%s> raw; const HRESULT status = QueryInterfacePtr<%s>(O)->Raw_%s(Index, raw.Put());'
                    ' Item = raw; return status; }' % (item_intf, i, names[1]))
            clear = '[](IPortalObject* O) { QueryInterfacePtr<%s>(O)->%s(); }' % (i, names[2])
            add = ('[](IPortalObject* O, const InterfacePtr<IInterface>& Item) { QueryInterfacePtr<%s>(O)->%s(Item); }'
                   % (i, names[3]))
            delete = ('[](IPortalObject* O, int32_t Index) { return QueryInterfacePtr<%s>(O)->Raw_%s(Index); }'
                      % (i, names[4]))
            entries.append('        {%s, {}, {}, {}, %s, %s, %s, %s, %s},' % (', '.join(args), count, item, clear,
                                                                            add, delete))
    out.append('std::vector<TPortalFieldInfo> Fields_%s() {' % c.name)
    out.append('    return {')
    out.extend(entries)
    out.append('    };')
    out.append('}')
    out.append('')
    return out


def table_source(classes, by_name, order):
    out = []
    out.append('const std::vector<TPortalClassInfo>& PortalClassTable() {')
    out.append('    static const std::vector<TPortalClassInfo> table = {')
    for c in classes:
        ops = operations(c, by_name)
        out.append('        {QStringLiteral("%s"), QStringLiteral("%s"), QStringLiteral("%s"), %s::IID, QStringLiteral("%s"), %s,'
                   % (c.name, c.xmltype, c.intf, c.intf, c.base, 'true' if c.registered else 'false'))
        out.append('         &Class_%s(), %s::OperationNames, %s::OperationCount, %d, Fields_%s()},'
                   % (c.name, c.intf, c.intf, len(ops), c.name))
    out.append('    };')
    out.append('    return table;')
    out.append('}')
    out.append('')
    out.append('const TPortalClassInfo* FindPortalClass(const QString& ClassName) {')
    out.append('    for (const TPortalClassInfo& info : PortalClassTable())')
    out.append('        if (info.ClassName == ClassName) return &info;')
    out.append('    return nullptr;')
    out.append('}')
    out.append('')
    out.append('InterfacePtr<IPortalObject> CreatePortalObject(const QString& ClassName) {')
    out.append('    const TPortalClassInfo* info = FindPortalClass(ClassName);')
    out.append('    return info ? NewPortalObjectOfClass(*info->Class) : nullptr;')
    out.append('}')
    out.append('')
    out.append('void RegisterPortalClasses() {')
    secrets = []
    for c in classes:
        for f in c.fields:
            if f.secret and f.element not in secrets:
                secrets.append(f.element)
    for name in secrets:
        out.append('    RegisterSecretXMLElement(QStringLiteral("%s"));' % name)
    for name in order:
        for c in classes:
            if c.registered and c.xmltype == name:
                out.append('    RegisterSerializableClass(QStringLiteral("%s"), Class_%s());' % (c.xmltype, c.name))
    out.append('}')
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('table')
    parser.add_argument('--idl')
    parser.add_argument('--check', action='store_true')
    parser.add_argument('--header')
    parser.add_argument('--source')
    args = parser.parse_args()
    try:
        classes, order = parse(args.table)
        if args.idl:
            text = write_idl(classes, 'rtl/portal/PortalClasses.txt') + '\n'
            if args.check:
                with open(args.idl, encoding='utf-8') as f:
                    if f.read() != text:
                        raise Fail('%s: differs from what tools/portalgen writes from %s; run\n'
                                   '  tools/portalgen/portalgen.py %s --idl %s' % (args.idl, args.table, args.table,
                                                                                   args.idl))
            else:
                with open(args.idl, 'w', encoding='utf-8') as f:
                    f.write(text)
        if args.header:
            with open(args.header, 'w', encoding='utf-8') as f:
                f.write(write_header(classes))
        if args.source:
            with open(args.source, 'w', encoding='utf-8') as f:
                f.write(write_source(classes, order))
            base = os.path.splitext(args.source)[0]
            with open(os.path.join(os.path.dirname(args.source), 'PortalClassesDetail.h'), 'w',
                      encoding='utf-8') as f:
                f.write(write_detail(classes))
            for index in range(PARTS):
                with open('%sPart%d.cpp' % (base, index + 1), 'w', encoding='utf-8') as f:
                    f.write(write_part(classes, order, index))
    except Fail as e:
        print(str(e), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
