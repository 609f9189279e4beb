#!/usr/bin/env python3
"""Writes C++ interface headers from the project's IDL files.

IDL format (one declaration per line or block; '#' and '//' start comments):

    import ClientInterfaces;              # include rtl/idl/ClientInterfaces.h
    include "Foo.h";                      # include a hand-written header
    forward IServerDocument;              # an interface declared in another unit
    forward struct TVFS_SearchRec;        # a C++ class or struct (may be qualified: a::TName)
    enum TFontQueryMode { eGetFont, eSetFont }       # members numbered from 0
    enum TKind { eA = 1, eB = 4 }                    # explicit values
    const Integer cDocumentLoading = 0;
    const Text cJKWHomePage = "JKW://Home";
    interface IClient : IInterface {4C11EF71-6297-4E2B-90D1-7F5F1A9E2ADE} [attributes]
        BeginDocumentLoad();
        GetServerModule(Index: Integer): IServerModule;
        QuerySystemFont(QueryMode: TFontQueryMode; var AUseSysFont: Boolean);
        GetAllAvailableHotkeys(out Hotkeys: WideString; out Descriptions: WideString);
        reserved 2;                       # slots whose operations have no name here
        direct GetCount(): Integer;       # one plain virtual call inside a status-form interface
        noscript DM_AddOutputLine(Line: PAnsiChar);  # has no script name (may follow `direct`)
        wrapper GetState_Location(): TLocation;     # takes or gives a packed record (see below)
        property VCSProject: IInterface read DM_GetVCSProject write DM_SetVCSProject;
        property Items: WideString read GetItem indexed default;
    end;
    set THighlightMethodSet of THighlightMethod;     # TSet<THighlightMethod>
    binding RT_DeviceFamilies_imp: IDeviceFamily, IDeviceFamilyManager;
    scriptparts 3;
    record TSize packed                   # a packed record of fixed-width fields
        cx: Integer;
        cy: Integer;
        alias Width = cx;                 # a second script name of a field
        pad 4;                            # bytes that are kept but not published
    end;
    record TPcbRect packed as TCoordRect  # a record scripts know by another unit's name
    namespace sch;                        # the unit's enumerations, sets and records in sch::
    scriptconst kMaxLongChar = 8192;      # script-only constants, registered in their order:
    scriptconst cZoom = 5E-7 real;        #   a number (unsigned, narrowest width; or `integer`,
    scriptconst cName = "text";           #   `real`, `currency`), an 8-bit text,
    scriptconst enum TUnit;               #   an enumeration's members, here,
    scriptconst run eFirst, eSecond;      #   names numbered from 0,
    scriptconst cKinds = set from 16 bytes 6 [23, 25];  # a set stored from element 16 in 6 bytes
    handles;                              # raw addresses cross to scripts as handles (below)
    implheader;                           # derived interfaces' implementation bases apart (below)
    partsize 20 300;                      # bounds of one generated source (the default)
    type TSignals = "std::vector<TSignal*>" byref;  # a C++ type the IDL cannot spell (below)
    library gatecraft_core;               # the unit's source belongs to that target (below)
    held IPCB_Rule;                       # value-holding layers of it and its descendants (below)

A packed record is a C++ struct laid out with no padding (its offsets and size checked
at compile time, each field zero at creation); its fields are numbers, Booleans, colours
and enumerations, whose widths are fixed, or interfaces, each a counted reference
(InterfacePtr, eight bytes) released with the record; only the size of such a record is
checked, and it should keep its references at offsets that are multiples of eight. Scripts get it through ScriptRecords_<Unit>(list):
the record wrapper class __TName__Wrapper with a property and get<Field>/set<Field> per
field and alias, and the creator TName, which makes a new zeroed record.

A record may cross to scripts only through an operation marked `wrapper` (and a marked
operation must take or give one): an in record is a copy of the script's record object, a
var record is the object's own record, changed in place, and a record result is a new
object. A nil record argument makes the call not happen and answers the empty value of the
result (False, 0, '', nil); an object that is no record object of the type is "Interface not
supported". Records are script types of their own (__TName__Wrapper); the script registration
binds such an operation through MakeIntfWrapperSignature (scriptbindings/ScriptBindingFrame.h).

With a `namespace` line the unit's enumerations, sets and records are declared in that C++
namespace and named qualified wherever they are used, so that two object models may share
names. Each set also gets ScriptSetBytes (its byte size as scripts see it) beside it in the
header, so that every source that converts the set sees one size.

`scriptconst` lines generate no C++: ScriptConstants_<Unit> registers them in their order.
A unit with any of them registers its enumerations' members only where a `scriptconst enum`
line names them. A set of one to four bytes is a number (one or two bytes unsigned, three
or four a signed 32-bit integer, three read as four), a wider one a string of its stored
bytes with the last stored byte first.

With `handles;` the unit's operations that take or give Pointer, HDC, HBITMAP or PAnsiChar
values are published too: such a value crosses as a handle of the module's table of live
objects (scriptbindings/ScriptHandles.h), a number the table gave out for the address, and
a number it never gave out is refused before the operation is called. The registration
binds such an operation through MakeIntfConvertedSignature, a mask of the handle positions (bit i for
parameter i, bit 31 for the result) and their kinds (two bits each: 0 Pointer, 1 HDC,
2 HBITMAP, 3 PAnsiChar), so that a handle of one kind is refused where another is taken. A
wrapped operation takes no handles. A `V7Layer` (a PCB layer ID) crosses as a TV7_Layer
record object: a nil one calls nothing and answers the empty result (the same maker).

A `binding` names the interfaces (of any unit) that one binding unit publishes, in the
order it registers them. `binding B alone: ...` publishes them through B only: the unit's
own tables leave its interfaces of that list out, so that they are registered once.

Large units spread their generated C++ over several sources, so that no one source holds
up the build: a unit of more operations than the bound of `partsize I M` (20 interfaces,
300 operations by default) writes the implementation bases' slots to <Unit>.cpp,
<Unit>2.cpp ... and its script method registrations to <Unit>Script.cpp,
<Unit>Script2.cpp ..., each part holding whole interfaces, at most I of them and at most M
operations (an interface above the bound stands alone); such a unit's property and
constant registrations follow in two parts of their own. `scriptparts N` instead spreads the
script method registrations over exactly N parts of about equal length. `--parts` prints
each unit's counts ("<Unit> <source parts> <script parts>"); CMake reads them when it
configures, to know the files.

A `type` line names a C++ type (a pointer, a template, a module's own class) for the
operations of every unit (one name, one type); with `byref` it is taken as `const T&` and
given back (`var`, `out`) as `T&` like a text, else by value like a number. The header
spells it as given, so what it names must be declared by an `include` or a `forward`
(`forward class a::TName;` declares a C++ class for a pointer to it).
Operations that take or give such a type have no script form, unless the line ends in
`object`: then the type is a pointer to a class that scripts hold objects of (a
`TStringList*`, as `type TStringList = "TStringList*" object;`), and a parameter of it is
the script's object itself: the registration binds the operation through
MakeIntfWrapperSignature, whose argument of that C++ type (TWrapperArg, scriptbindings/
ScriptBindingFrame.h, one specialisation per such class) hands the operation a list of the
object's contents and puts what the operation left in it back into the object. Nil passes
nil; an object of another class is refused before the operation is called. Such a type is
a parameter only (in), never a result, a var or an out.

A `library` line says that the unit serves one module: its generated source is compiled
into that target (a library the module links) instead of the runtime's interfaces, so that
its includes may name the module's headers without the runtime seeing them. CMake reads
the line and compiles no script registrations of the unit, so its interfaces must all be
`noscript` (an error otherwise); the unit's headers are generated as any other's.

Every named operation is also the name scripts call it by, unless marked `noscript`.
Properties generate no C++; they are kept in the parsed model (Interface.properties, with
name, type, read, write, indexed, default) for the script registrations.

Interface attributes:
    direct         operations are plain virtual calls (no status codes); used where an
                   interface is called directly inside one process
    noref          objects behind it are not reference counted (documentation and the
                   trait IsReferenceCounted)
    failure 0x...  the status an implementation returns when it fails (default 0x8000FFFF)
    keepscalars    a failing call leaves scalar out-values (and a scalar result) as the
                   caller had them; texts, variants and interfaces are still cleared. An
                   interface derived from one with the attribute has it too.
    delegate       the Impl forwards the slots of the ancestors, raw, to the object that
                   the pure virtual <Parent>_Delegate() answers, so that a class which
                   implements the parent already can add this interface without a second
                   copy of the parent's operations
    noscript       not a script type: nothing of it is registered and it has no recorder
    owned          objects behind it are owned through it (std::unique_ptr<IFoo>): its
                   destructor is public and virtual

Parameters: `Name: Type`, with `var` (in-out) or `out` before the name. Types are the
IDL's own names (Integer, Cardinal, Word, Byte, Int64, Boolean, LongBool, Double, Single,
WideString, string, PAnsiChar, TDateTime, TColor, TRect, TPoint, TMsg, HWND, HDC, ...),
enumerations and interfaces declared in any IDL file, or other C++ types spelt as such.

For each status-form interface IFoo the header holds:
  - class IFoo: the GUID (IID), Parent, OperationNames in slot order, one pure virtual
    slot per operation named Raw_<Op> (HRESULT, results through a trailing pointer), and
    inline caller wrappers <Op>(...) with natural C++ types that raise
    ESafecallException on a failing status;
  - class IFooImpl (or its alias, see "Shared layers" below): derives from IFoo,
    implements every Raw_ slot (its own and its
    ancestors') by calling a natural pure virtual of the operation's own name, catching
    every exception, clearing the outputs and returning the failure status. The slots
    are defined in a source of their own (--source-out, <Unit>.cpp), compiled once into
    the library of the generated interfaces.
Direct interfaces hold plain pure virtuals with the natural signatures and no Impl.
An operation marked `direct` is such a plain pure virtual in its slot; the Impl leaves it
to the implementation. Unnamed slots are <Interface>_Reserved<N> (Raw_ in status form), so
a child's reserved slots never override its parent's. An interface and its parent are
both direct or both in status form.

With `implheader;` the implementation bases of the interfaces derived from another
interface are written to <Unit>Impl.h beside the stub header instead, which the stub header
and the unit's sources include; code that implements such an interface includes it. Without
the line <Unit>Impl.h only includes <Unit>.h.

Shared layers: an interface whose ancestors are all declared in its own unit (and none
delegates, differs from it in failure status or kept scalars, or shares a name with it
under another signature) takes its ancestors' operations from one template per ancestor
instead of repeating them, so that a unit's hundred descendants of one interface hold its
slots once. Each such interface A has
  - template <class TBase_> class AImplSlots : public TBase_: A's own status slots and
    natural operations (as in AImpl), for any TBase_ derived from A; its slots' bodies
    stand in every source part that instantiates it;
  - template <class TBase_> class AStubOps and ARecorderOps: A's own stub operations and
    recorded operations (the latter in <Unit>Recorders.h), the recorder's logging into the
    Calls of testing_support::TRecorderLog (testing/RecordingFake.h) beneath them.
Its implementation base, stub and recorder are then aliases of the layers stacked root
first: `using IFooImpl = IFooImplSlots<IBaseImplSlots<IFoo>>;`, `using IFooStub =
IFooStubOps<IBaseStubOps<IFooImpl>>;`, `using IFooRecorder =
IFooRecorderOps<IBaseRecorderOps<testing_support::TRecorderLog<IFooStub>>>;`. The
interface's vtable is its own (the layers only override its slots), so slot order and
layout are those of the plain classes; and a source compiles only the layers of the
stubs and recorders it uses. The source part of IFoo instantiates each layer of its chain
(`template class IBaseImplSlots<IFoo>;` ...), so each slot is still compiled once.

Test stubs (--stubs-out, a second header <Unit>Stubs.h built for test targets only):
  - class IFooStub per interface, deriving from IFooImpl (from IFoo for a direct
    interface), overrides every natural operation, its ancestors' and its `direct` ones
    included, with a call of testing_support::UnexpectedCall("IFoo::Op") from
    "testing/UnexpectedCall.h", which fails the running test with "unexpected call of
    IFoo::Op" and raises. A fake derives from the stub, e.g.
    `class TPort : public TInterfacedObject<IKorvoPortStub>`, and overrides only what the
    code under test may call. The operation is named after the interface declaring it.

Default bases (--defaults-out, <Unit>Defaults.h beside the interface header): the same
classes as the test stubs, named IFooDefault (layers IFooDefaultOps), whose operations
call RaiseNotSupported("IFoo::Op") from "platform/NotSupported.h" instead: a module that
stands in for a large object model derives from them and overrides what it answers, and
every other call fails with a status, never a crash.

Held values (a `held IRoot;` line, in the default bases): the interface IRoot of the unit
and each of its descendants A in the unit get a layer
`template <class TBase_> class AHeldOps : public TBase_` whose property accessors keep what
is written and answer it on reading, in the THeldValues that TBase_'s HeldValues() gives
(platform/HeldValues.h), keyed by the property's name and, for an array property, its index;
a value never written reads as the type's zero. AHeld stacks the layers from IRoot down to A
over THeldValuesLayer<ADefault>, so an object that only holds what a script sets derives from
it and answers HeldValues(). Only accessors of the plain form are held: a getter of no
parameter or of the index alone, a setter of the same and the value; others stay defaults.

Script registrations (--script-out, a source file of the script bindings library):
  - ScriptTypes_<Unit>(): every interface of the unit as a script type, with its GUID and
    parent, in alphabetical order of names (ignoring case);
  - ScriptMethods_<Unit>(): per interface in that order, every operation scripts may call,
    in slot order with its slot (counted from 0 with the three IInterface slots, through
    the parents' slots); `reserved` and `noscript` slots and operations whose types have no
    script form are left out and keep their places. Each call goes to the operation's
    natural C++ form through one adapter per distinct signature (scriptbindings/
    ScriptBindingFrame.h); a member pointer is all that is per operation;
  - ScriptProperties_<Unit>(): the properties with their accessors;
  - ScriptConstants_<Unit>(list): enumeration members and constants, with their script
    types, each registry entry (nil for a name registered before) added to the list;
  - ScriptRecords_<Unit>(list): each packed record's creator (added to the list) and fields.
  Units that publish this unit's items call the four in the binding order
  (RACKMERE_IDL_SCRIPT_STEPS declares them);
  - for each `binding B`: ScriptTypes_B(), ScriptMethods_B() and ScriptProperties_B() over
  the interfaces it names, in its order (RACKMERE_IDL_BINDING_STEPS declares them);
  - with several parts, ScriptMethods_<Unit>() registers the first part and then calls
  ScriptMethods_<Unit>_2() ... _N(), each in a source of its own, in slot order.
  Types, methods, properties and constants are written as tables of entries (static data
  with one signature maker per distinct signature) that one Bind* routine of the frame
  reads, so a part compiles about as fast as the declarations it includes.
Signature adapters (--adapters-out ScriptAdapters.cpp, one run over the whole IDL folder):
  each distinct signature's maker (MakeIntfSignature<R, A...> and its wrapped and converted
  kinds, with the argument conversions behind it) is instantiated once for all the units,
  in ScriptAdapters.cpp, ScriptAdapters2.cpp ..., parts of about equal weight that include
  only the unit headers their signatures name; every registration source declares the
  makers it points at `extern template`, so it compiles none of them. A maker names the
  types of its signature by their C++ type (LongBool and HRESULT are int32_t, TColor is
  uint32_t, a set is its TSet<>), so one signature has one maker. `--parts` prints
  "adapters <parts>" after the units' lines.
Recording fakes (a third header <Unit>Recorders.h beside the stubs, including them, so
  that the tests that only need stubs do not read them): class IFooRecorder per interface
  with at least one script-callable operation, deriving from IFooStub, overrides each such
  operation (its ancestors' included) with a line "IFoo::Op(arg, ...)" appended to Calls and
  a result made by testing_support::RecordedResult<R>(Calls) (testing/RecordingFake.h);
  RecorderEntries_<Unit>() lists them with their IIDs and a factory (a function template
  with default arguments, called as a plain function, so that only its callers compile
  every recorder). RecorderEntries_<Unit><Part, Parts>() gives the Part-th of Parts shares
  of about equal weight (recorded operations), in order, so that a unit's recorders can be
  compiled in several sources.

Errors are reported as "<file>:<line>: <message>" on standard error, with exit status 1,
and nothing is written. tests/test_idlgen.py holds the golden tests: tests/golden/*.idl
must give tests/expected/ (--update rewrites it after a deliberate change).
"""

import argparse
import os
import re
import sys

VALUE_TYPES = {
    "Integer": "int32_t",
    "Cardinal": "uint32_t",
    "Word": "uint16_t",
    "Byte": "uint8_t",
    "SmallInt": "int16_t",
    "ShortInt": "int8_t",
    "Int64": "int64_t",
    "UInt64": "uint64_t",
    "Boolean": "bool",
    "LongBool": "LongBool",
    "Double": "double",
    "Single": "float",
    "TDateTime": "TDateTime",
    "TColor": "TColor",
    "HWND": "HWND",
    "HDC": "HDC",
    "HBITMAP": "HBITMAP",
    "HICON": "HICON",
    "HMENU": "HMENU",
    "THandle": "THandle",
    "TShiftState": "TShiftState",
    "TFontStyles": "TFontStyles",
    "TFontCharset": "TFontCharset",
    "Pointer": "void*",
    "NativeInt": "intptr_t",
    "NativeUInt": "uintptr_t",
    # A PCB layer: its 32-bit ID here, a TV7_Layer record object for scripts.
    "V7Layer": "uint32_t",
}
TEXT_TYPES = {"WideString": "QString", "string": "QString", "UnicodeString": "QString", "Text": "QString"}
RECORD_TYPES = {"TRect": "TRect", "TPoint": "TPoint", "TMsg": "TMsg", "TGUID": "TGUID", "Variant": "QVariant",
                "OleVariant": "QVariant"}
PCHAR_TYPES = {"PAnsiChar": "char*", "PChar": "char*", "PWideChar": "char16_t*"}

DEFAULT_FAILURE = "0x8000FFFF"


class IdlError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")


class Param:
    def __init__(self, name, type_name, mode):
        self.name = name
        self.type = type_name
        self.mode = mode  # "in", "var", "out"


class Operation:
    def __init__(self, name, params, result, line, direct=False, script=True):
        self.name = name
        self.direct = direct
        self.script = script
        self.wrapper = False
        self.params = params
        self.result = result  # None for no result
        self.line = line


class Interface:
    def __init__(self, name, parent, guid, attrs, path, line):
        self.name = name
        self.parent = parent
        self.guid = guid
        self.direct = "direct" in attrs
        self.noref = "noref" in attrs
        self.keepscalars = "keepscalars" in attrs
        self.attrs = attrs
        self.failure = attrs.get("failure", DEFAULT_FAILURE)
        self.ops = []
        self.properties = []
        self.path = path
        self.line = line


# Widths in bytes of the types a packed record may hold; enumerations take four.
FIELD_WIDTHS = {"Integer": 4, "Cardinal": 4, "Word": 2, "Byte": 1, "SmallInt": 2, "ShortInt": 1, "Int64": 8,
                "UInt64": 8, "Boolean": 1, "LongBool": 4, "WordBool": 2, "Double": 8, "Single": 4, "TColor": 4}


class Record:
    def __init__(self, name, path, line):
        self.name = name
        self.path = path
        self.line = line
        self.fields = []  # (name, type, line)
        self.aliases = []  # (name, field, line)
        self.script_name = name


class Unit:
    def __init__(self, path):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.imports = []
        self.includes = []
        self.forwards = []
        self.cxx_forwards = []  # ("class" or "struct", qualified C++ name)
        self.items = []  # ("enum", name, members) / ("set", name, enum) / ("const", type, name, value) / ("interface", Interface)
        self.bindings = []  # (name, [interface names], line)
        self.bound_alone = set()  # interfaces that only their binding registers
        self.records = []  # Record
        self.script_parts = 1
        self.explicit_parts = False
        self.part_limits = (20, 300)
        self.handles = False
        self.implheader = False
        self.namespace = None
        self.ctypes = {}  # IDL name -> (C++ spelling, taken by reference, line, a script object)
        self.library = None
        self.held_roots = []  # (interface name, line) of `held` lines


def strip_comment(line):
    # Comments start with '#' or '//' outside string literals.
    out, in_str = [], False
    i = 0
    while i < len(line):
        c = line[i]
        if c == '"':
            in_str = not in_str
        elif not in_str and (c == "#" or line.startswith("//", i)):
            break
        out.append(c)
        i += 1
    return "".join(out).strip()


IDENT = r"[A-Za-z_][A-Za-z0-9_]*"
GUID_RE = r"\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}"


def parse_unit(path):
    unit = Unit(path)
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    current = None
    record = None
    pending_enum = None
    for number, raw in enumerate(lines, 1):
        line = strip_comment(raw)
        if not line:
            continue
        if record is not None:
            if line in ("end;", "end"):
                if not record.fields:
                    raise IdlError(path, record.line, f"record {record.name} has no fields")
                unit.records.append(record)
                unit.items.append(("record", record))
                record = None
                continue
            m = re.fullmatch(r"alias\s+(" + IDENT + r")\s*=\s*(" + IDENT + r")\s*;", line)
            if m:
                if m.group(2) not in [f[0] for f in record.fields]:
                    raise IdlError(path, number, f"alias {m.group(1)} names no field of {record.name}")
                record.aliases.append((m.group(1), m.group(2), number))
                continue
            m = re.fullmatch(r"pad\s+(\d+)\s*;", line)
            if m:
                record.fields.append((f"Pad{len(record.fields)}", f"pad{m.group(1)}", number))
                continue
            m = re.fullmatch(r"(" + IDENT + r")\s*:\s*(" + IDENT + r")\s*;", line)
            if not m:
                raise IdlError(path, number, f"malformed record field '{line}'")
            record.fields.append((m.group(1), m.group(2), number))
            continue
        if pending_enum is not None:
            pending_enum[1] += " " + line
            if "}" in line:
                parse_enum(unit, pending_enum[1], path, pending_enum[0])
                pending_enum = None
            continue
        if current is not None:
            if line in ("end;", "end"):
                unit.items.append(("interface", current))
                current = None
                continue
            m = re.fullmatch(r"reserved\s+(\d+)\s*;", line)
            if m:
                for _ in range(int(m.group(1))):
                    current.ops.append(Operation(None, [], None, number))
                continue
            if line.startswith("property "):
                current.properties.append(parse_property(line, path, number))
                continue
            current.ops.append(parse_operation(line, path, number))
            continue
        m = re.fullmatch(r"import\s+(" + IDENT + r")\s*;", line)
        if m:
            unit.imports.append(m.group(1))
            continue
        m = re.fullmatch(r'include\s+"([^"]+)"\s*;', line)
        if m:
            unit.includes.append(m.group(1))
            continue
        m = re.fullmatch(r"forward\s+(" + IDENT + r")\s*;", line)
        if m:
            unit.forwards.append(m.group(1))
            continue
        m = re.fullmatch(r"forward\s+(class|struct)\s+(" + IDENT + r"(?:::" + IDENT + r")*)\s*;", line)
        if m:
            unit.cxx_forwards.append((m.group(1), m.group(2)))
            continue
        if line.startswith("enum "):
            if "}" in line:
                parse_enum(unit, line, path, number)
            else:
                pending_enum = [number, line]
            continue
        m = re.fullmatch(r"set\s+(" + IDENT + r")\s+of\s+(" + IDENT + r")\s*;", line)
        if m:
            unit.items.append(("set", m.group(1), m.group(2)))
            continue
        m = re.fullmatch(r"const\s+(" + IDENT + r")\s+(" + IDENT + r")\s*=\s*(.+?)\s*;", line)
        if m:
            unit.items.append(("const", m.group(1), m.group(2), m.group(3)))
            continue
        if line.startswith("scriptconst "):
            unit.items.append(("scriptconst",) + parse_scriptconst(line[len("scriptconst "):], path, number))
            continue
        m = re.fullmatch(r"record\s+(" + IDENT + r")\s+packed(?:\s+as\s+(" + IDENT + r"))?\s*", line)
        if m:
            record = Record(m.group(1), path, number)
            record.script_name = m.group(2) or m.group(1)
            continue
        m = re.fullmatch(r"binding\s+(" + IDENT + r")(\s+alone)?\s*:\s*(" + IDENT + r"(?:\s*,\s*" + IDENT +
                         r")*)\s*;", line)
        if m:
            names = [n.strip() for n in m.group(3).split(",")]
            unit.bindings.append((m.group(1), names, number))
            if m.group(2):
                unit.bound_alone.update(names)
            continue
        m = re.fullmatch(r"namespace\s+(" + IDENT + r")\s*;", line)
        if m:
            unit.namespace = m.group(1)
            continue
        m = re.fullmatch(r"scriptparts\s+(\d+)\s*;", line)
        if m:
            if not 1 <= int(m.group(1)) <= 16:
                raise IdlError(path, number, "scriptparts must be 1 to 16")
            unit.script_parts = int(m.group(1))
            unit.explicit_parts = True
            continue
        m = re.fullmatch(r"partsize\s+(\d+)\s+(\d+)\s*;", line)
        if m:
            if int(m.group(1)) < 1 or int(m.group(2)) < 1:
                raise IdlError(path, number, "partsize needs at least one interface and one operation")
            unit.part_limits = (int(m.group(1)), int(m.group(2)))
            continue
        if line == "handles;":
            unit.handles = True
            continue
        if line == "implheader;":
            unit.implheader = True
            continue
        m = re.fullmatch(r'type\s+(' + IDENT + r')\s*=\s*"([^"]+)"\s*(byref|object)?\s*;', line)
        if m:
            if m.group(1) in unit.ctypes:
                raise IdlError(path, number, f"type {m.group(1)} declared twice")
            if m.group(3) == "object" and not m.group(2).endswith("*"):
                raise IdlError(path, number, f"type {m.group(1)}: an object type is a pointer to its class")
            unit.ctypes[m.group(1)] = (m.group(2), m.group(3) == "byref", number, m.group(3) == "object")
            continue
        m = re.fullmatch(r"library\s+(" + IDENT + r")\s*;", line)
        if m:
            unit.library = m.group(1)
            continue
        m = re.fullmatch(r"held\s+(" + IDENT + r")\s*;", line)
        if m:
            unit.held_roots.append((m.group(1), number))
            continue
        m = re.fullmatch(r"interface\s+(" + IDENT + r")\s*:\s*(" + IDENT + r")\s+(" + GUID_RE + r")\s*(.*)", line)
        if m:
            attrs = parse_attrs(m.group(4), path, number)
            current = Interface(m.group(1), m.group(2), m.group(3).upper(), attrs, path, number)
            continue
        raise IdlError(path, number, f"cannot read '{line}'")
    if current is not None:
        raise IdlError(path, current.line, f"interface {current.name} has no 'end;'")
    if record is not None:
        raise IdlError(path, record.line, f"record {record.name} has no 'end;'")
    if pending_enum is not None:
        raise IdlError(path, pending_enum[0], "enumeration has no closing '}'")
    if unit.library:
        # No script registration of the unit is compiled, so none may be promised.
        for item in unit.items:
            if item[0] == "interface" and not item[1].attrs.get("noscript"):
                raise IdlError(path, item[1].line, f"interface {item[1].name} of a library unit is not noscript")
    return unit


def parse_scriptconst(text, path, line):
    """(form, name or names, value, type) of a script-only constant line."""
    m = re.fullmatch(r"enum\s+(" + IDENT + r")\s*;", text)
    if m:
        return ("enum", m.group(1), None, None)
    m = re.fullmatch(r"run\s+(" + IDENT + r"(?:\s*,\s*" + IDENT + r")*)\s*;", text)
    if m:
        return ("run", [n.strip() for n in m.group(1).split(",")], None, None)
    m = re.fullmatch(r"(" + IDENT + r")\s*=\s*set\s+from\s+(\d+)\s+bytes\s+(\d+)\s*\[([\d,\s]*)\]\s*;", text)
    if m:
        start, n = int(m.group(2)), int(m.group(3))
        members = [int(v) for v in m.group(4).split(",") if v.strip()]
        if start % 8 or any(not start <= v < start + 8 * n for v in members):
            raise IdlError(path, line, f"set {m.group(1)}: a member lies outside bytes {start // 8} to {start // 8 + n - 1}")
        stored = [0] * n
        for v in members:
            stored[(v - start) // 8] |= 1 << ((v - start) % 8)
        return ("set", m.group(1), stored, None)
    m = re.fullmatch(r'(' + IDENT + r')\s*=\s*("(?:[^"\\]|\\.)*")\s*;', text)
    if m:
        return ("text", m.group(1), m.group(2), None)
    m = re.fullmatch(r"(" + IDENT + r")\s*=\s*([0-9.Ee+-]+)\s*(real|integer|currency)?\s*;", text)
    if m:
        return ("number", m.group(1), m.group(2), m.group(3) or "unsigned")
    raise IdlError(path, line, f"malformed scriptconst '{text}'")


def parse_attrs(text, path, line):
    attrs = {}
    words = text.split()
    i = 0
    while i < len(words):
        w = words[i]
        if w in ("direct", "noref", "keepscalars", "delegate", "noscript", "owned"):
            attrs[w] = True
        elif w == "failure" and i + 1 < len(words) and re.fullmatch(r"0x[0-9A-Fa-f]{8}", words[i + 1]):
            attrs["failure"] = words[i + 1]
            i += 1
        else:
            raise IdlError(path, line, f"unknown interface attribute '{w}'")
        i += 1
    return attrs


def parse_enum(unit, text, path, line):
    m = re.fullmatch(r"enum\s+(" + IDENT + r")\s*\{(.*)\}\s*;?", text)
    if not m:
        raise IdlError(path, line, "malformed enumeration")
    members = []
    for part in [p.strip() for p in m.group(2).split(",") if p.strip()]:
        mm = re.fullmatch(r"(" + IDENT + r")(?:\s*=\s*(-?(?:0x[0-9A-Fa-f]+|\d+)))?", part)
        if not mm:
            raise IdlError(path, line, f"malformed enumeration member '{part}'")
        members.append((mm.group(1), mm.group(2)))
    unit.items.append(("enum", m.group(1), members))


def parse_property(line, path, number):
    m = re.fullmatch(r"property\s+(" + IDENT + r")\s*:\s*(" + IDENT + r")\s+read\s+(" + IDENT + r")"
                     r"(?:\s+write\s+(" + IDENT + r"))?((?:\s+(?:indexed|default))*)\s*;", line)
    if not m:
        raise IdlError(path, number, f"malformed property '{line}'")
    flags = m.group(5).split()
    return {"name": m.group(1), "type": m.group(2), "read": m.group(3), "write": m.group(4),
            "indexed": "indexed" in flags, "default": "default" in flags}


def parse_operation(line, path, number):
    direct = False
    script = True
    wrapper = False
    while True:
        m = re.match(r"(direct|noscript|wrapper)\s+", line)
        if not m:
            break
        if m.group(1) == "direct":
            direct = True
        elif m.group(1) == "wrapper":
            wrapper = True
        else:
            script = False
        line = line[m.end():]
    m = re.fullmatch(r"(" + IDENT + r")\s*\((.*)\)\s*(?::\s*(" + IDENT + r"))?\s*;", line)
    if not m:
        raise IdlError(path, number, f"malformed operation '{line}'")
    params = []
    if m.group(2).strip():
        for part in m.group(2).split(";"):
            pm = re.fullmatch(r"\s*(?:(var|out)\s+)?(" + IDENT + r")\s*:\s*(" + IDENT + r")\s*", part)
            if not pm:
                raise IdlError(path, number, f"malformed parameter '{part.strip()}'")
            params.append(Param(pm.group(2), pm.group(3), pm.group(1) or "in"))
    op = Operation(m.group(1), params, m.group(3), number, direct, script)
    op.wrapper = wrapper
    return op


class Model:
    def __init__(self, units):
        self.units = units
        self.interfaces = {"IInterface": None}
        self.enums = set()
        self.sets = {}
        self.unit_of = {}
        self.records = {}
        CTYPES.clear()
        for u in units:
            for rec in u.records:
                self.records[rec.name] = rec
                self.unit_of[rec.name] = u.name
            for name, (spelling, byref, line, scripted) in u.ctypes.items():
                if name in CTYPES:
                    raise IdlError(u.path, line, f"type {name} declared twice")
                CTYPES[name] = (spelling, byref, scripted)
            for item in u.items:
                if item[0] == "interface":
                    itf = item[1]
                    if itf.name in self.interfaces:
                        raise IdlError(itf.path, itf.line, f"interface {itf.name} declared twice")
                    self.interfaces[itf.name] = itf
                    self.unit_of[itf.name] = u.name
                if item[0] == "set":
                    self.sets[item[1]] = item[2]
                if item[0] in ("enum", "set"):
                    self.enums.add(item[1])
        for u in units:
            for item in u.items:
                if item[0] == "interface":
                    for op in item[1].ops:
                        op.handles = u.handles
            for fwd in u.forwards:
                self.interfaces.setdefault(fwd, None)
            if u.namespace:
                for item in u.items:
                    if item[0] in ("enum", "set"):
                        NAMESPACED[item[1]] = f"{u.namespace}::{item[1]}"
                for rec in u.records:
                    NAMESPACED[rec.name] = f"{u.namespace}::{rec.name}"

    def is_interface(self, t):
        return t in self.interfaces

    def ancestors(self, itf):
        chain = []
        p = itf.parent
        seen = set()
        while p != "IInterface":
            parent = self.interfaces.get(p)
            if parent is None:
                raise IdlError(itf.path, itf.line, f"parent {p} of {itf.name} is not declared in any IDL file")
            if p in seen:
                raise IdlError(itf.path, itf.line, f"interface {itf.name} inherits from itself")
            seen.add(p)
            if parent.direct != itf.direct:
                # The implementation base and the stub of one would miss the other's slots.
                raise IdlError(itf.path, itf.line, f"interface {itf.name} and its parent {p} differ in 'direct'")
            chain.append(parent)
            p = parent.parent
        return list(reversed(chain))

    def check_type(self, t, itf, line):
        known = (t in VALUE_TYPES or t in TEXT_TYPES or t in RECORD_TYPES or t in PCHAR_TYPES or t in self.enums
                 or self.is_interface(t) or t in self.records or t in CTYPES)
        if not known and re.fullmatch(r"I[A-Z].*", t):
            raise IdlError(itf.path, line, f"type {t} looks like an interface but none is declared or forwarded")


# Spelling of a type in each position.
class unit_scope:
    """Within it, the names the unit declares outside a namespace are its own: a namespaced
    unit's enumeration, set or record of the same name is not meant (two object models may
    share a name, each in the unit that declares it)."""

    def __init__(self, model, unit):
        self.model, self.unit = model, unit

    def own_names(self):
        return [it[1] for it in self.unit.items if it[0] in ("enum", "set")] + [r.name for r in self.unit.records]

    def __enter__(self):
        plain = [] if self.unit.namespace else self.own_names()
        self.saved = {n: NAMESPACED.pop(n) for n in plain if n in NAMESPACED}
        self.owners = {n: self.model.unit_of.get(n) for n in self.own_names()}
        for n in self.own_names():
            self.model.unit_of[n] = self.unit.name
        return self

    def __exit__(self, *exc):
        NAMESPACED.update(self.saved)
        for n, owner in self.owners.items():
            if owner is None:
                self.model.unit_of.pop(n, None)
            else:
                self.model.unit_of[n] = owner
        return False


def kind_of(model, t):
    if model.is_interface(t):
        return "itf"
    if t in TEXT_TYPES:
        return "text"
    if t in RECORD_TYPES or t in model.records:
        return "record"
    if t in CTYPES and CTYPES[t][1]:
        return "cref"
    return "value"


# Enumerations, sets and records of a unit with a `namespace` line, by IDL name: their C++
# names, qualified.
NAMESPACED = {}
# C++ types named by `type` lines: IDL name -> (C++ spelling, taken by reference).
CTYPES = {}


def cpp_name(t):
    return (VALUE_TYPES.get(t) or TEXT_TYPES.get(t) or RECORD_TYPES.get(t) or PCHAR_TYPES.get(t) or NAMESPACED.get(t)
            or (CTYPES[t][0] if t in CTYPES else t))


def raw_in(model, t):
    k = kind_of(model, t)
    if k == "itf":
        return f"{t}*"
    if k in ("text", "record", "cref"):
        return f"const {cpp_name(t)}&"
    return cpp_name(t)


def raw_out(model, t):
    k = kind_of(model, t)
    if k == "itf":
        return f"{t}**"
    return f"{cpp_name(t)}*"


def nat_in(model, t):
    k = kind_of(model, t)
    if k == "itf":
        return f"const InterfacePtr<{t}>&"
    if k in ("text", "record", "cref"):
        return f"const {cpp_name(t)}&"
    return cpp_name(t)


def nat_ref(model, t):
    k = kind_of(model, t)
    if k == "itf":
        return f"InterfacePtr<{t}>&"
    return f"{cpp_name(t)}&"


def nat_result(model, t):
    if t is None:
        return "void"
    if kind_of(model, t) == "itf":
        return f"InterfacePtr<{t}>"
    return cpp_name(t)


def raw_name(op):
    return getattr(op, "raw", None) or f"Raw_{op.name}"


def assign_raw_names(model, itf):
    # An operation declared again by a derived interface is a slot of its own; its raw
    # name carries the interface so that both slots coexist (both reach one natural method).
    seen = set()
    for owner in model.ancestors(itf) + [itf]:
        for op in owner.ops:
            if op.name is None:
                continue
            op.raw = f"Raw_{owner.name}_{op.name}" if op.name in seen else f"Raw_{op.name}"
        seen |= {op.name for op in owner.ops if op.name}


def slot_names(ops):
    names, reserved = [], 0
    for op in ops:
        if op.name is None:
            reserved += 1
        names.append(op.name or f"Reserved{reserved}")
    return names


def emit_interface(model, itf, out, source):
    for op in itf.ops:
        for p in op.params:
            model.check_type(p.type, itf, op.line)
        if op.result:
            model.check_type(op.result, itf, op.line)
    ancestors = model.ancestors(itf)
    assign_raw_names(model, itf)
    ancestor_ops = {op.name for a in ancestors for op in a.ops if op.name}
    own_ops = {op.name for op in itf.ops if op.name}
    for prop in itf.properties:
        for accessor in (prop["read"], prop["write"]):
            if accessor and accessor not in own_ops | ancestor_ops:
                raise IdlError(itf.path, itf.line, f"property {prop['name']} of {itf.name}: no operation {accessor}")
    names = slot_names(itf.ops)
    out.append(f"class {itf.name} : public {itf.parent} {{")
    out.append("public:")
    out.append(f'    static constexpr TGUID IID = TGUID::Parse("{itf.guid}");')
    out.append(f"    using Interface = {itf.name};")
    out.append(f"    using Parent = {itf.parent};")
    out.append(f"    static constexpr bool IsReferenceCounted = {'false' if itf.noref else 'true'};")
    if names:
        joined = ", ".join(f'"{n}"' for n in names)
        out.append(f"    static constexpr const char* OperationNames[] = {{{joined}}};")
    else:
        out.append("    static constexpr const char* const* OperationNames = nullptr;")
    out.append(f"    static constexpr int OperationCount = {len(names)};")
    reserved = 0
    if itf.direct and itf.ops:
        out.append("")
        for op in itf.ops:
            if op.name is None:
                reserved += 1
                out.append(f"    virtual void {itf.name}_Reserved{reserved}() = 0;")
                continue
            args = ", ".join(natural_param(model, p) for p in op.params)
            out.append(f"    virtual {nat_result(model, op.result)} {op.name}({args}) = 0;")
    elif itf.ops:
        out.append("")
        out.append("    // Slots in their fixed order; results come back through the last pointer.")
        for op in itf.ops:
            if op.name is None:
                reserved += 1
                out.append(f"    virtual HRESULT Raw_{itf.name}_Reserved{reserved}() noexcept = 0;")
                continue
            if op.direct:
                args = ", ".join(natural_param(model, p) for p in op.params)
                out.append(f"    virtual {nat_result(model, op.result)} {op.name}({args}) = 0;")
                continue
            args = [raw_param(model, p) for p in op.params]
            if op.result:
                args.append(f"{raw_out(model, op.result)} Result")
            out.append(f"    virtual HRESULT {raw_name(op)}({', '.join(args)}) noexcept = 0;")
        wrappers = []
        for op in itf.ops:
            if op.name is None or op.direct:
                continue
            if op.name in ancestor_ops:
                wrappers.append(f"    using {itf.parent}::{op.name};")
            wrappers.extend("    " + l for l in wrapper(model, op))
        if wrappers:
            out.append("")
            out.append("    // Caller wrappers: a failing status raises ESafecallException.")
            out.extend(wrappers)
    out.append("")
    if itf.attrs.get("owned"):
        out.append(f"    virtual ~{itf.name}() = default;")
    else:
        out.append("protected:")
        out.append(f"    ~{itf.name}() = default;")
    out.append("};")
    out.append("")
    if not itf.direct:
        emit_impl(model, itf, ancestors, getattr(itf, "impl_out", out), source)


def natural_param(model, p):
    if p.mode == "in":
        return f"{nat_in(model, p.type)} {p.name}"
    return f"{nat_ref(model, p.type)} {p.name}"


def raw_param(model, p):
    if p.mode == "in":
        return f"{raw_in(model, p.type)} {p.name}"
    return f"{raw_out(model, p.type)} {p.name}"


def wrapper(model, op):
    nat_args = ", ".join(natural_param(model, p) for p in op.params)
    result = nat_result(model, op.result)
    pre = []
    call_args = []
    post = []
    for p in op.params:
        k = kind_of(model, p.type)
        if p.mode == "in":
            call_args.append(f"{p.name}.Get()" if k == "itf" else p.name)
        elif k == "itf":
            if p.mode == "out":
                call_args.append(f"{p.name}.Put()")
            else:
                pre.append(f"{p.type}* {p.name}_ = {p.name}.Detach();")
                call_args.append(f"&{p.name}_")
                post.append(f"{p.name} = InterfacePtr<{p.type}>::Adopt({p.name}_);")
        else:
            call_args.append(f"&{p.name}")
    if op.result:
        pre.append(f"{result} result_{{}};")
        call_args.append("result_.Put()" if kind_of(model, op.result) == "itf" else "&result_")
    call = f"{raw_name(op)}({', '.join(call_args)})"
    if post:
        body = pre + [f"const HRESULT status_ = {call};"] + post + ["SafecallCheck(status_);"]
    else:
        body = pre + [f"SafecallCheck({call});"]
    if op.result:
        body.append("return result_;")
    return [f"{result} {op.name}({nat_args}) {{ {' '.join(body)} }}"]


def impl_keeps(model, itf):
    return any(a.keepscalars for a in model.ancestors(itf) + [itf])


def shared_layers(model, itf):
    """The ancestors whose operations the implementation base, stub and recorder of itf take
    from one template per ancestor (<Ancestor>ImplSlots, <Ancestor>StubOps and
    <Ancestor>RecorderOps, root first), so that a unit's many descendants of one interface
    do not each repeat its slots; empty when they are repeated: for an ancestor in another
    unit (its templates' bodies are not in this unit's sources), a delegating interface, or
    one whose failure status or kept scalars differ from an ancestor's, and a chain in which
    one name has two signatures (one layer's declaration would hide the other's)."""
    if itf.attrs.get("delegate"):
        return []
    ancestors = model.ancestors(itf)
    signatures = {}
    for owner in ancestors + [itf]:
        for op in owner.ops:
            if op.name is not None:
                signatures.setdefault(op.name, set()).add(tuple((p.type, p.mode) for p in op.params))
    if any(len(sigs) > 1 for sigs in signatures.values()):
        return []
    unit = model.unit_of.get(itf.name)
    for a in ancestors:
        if (model.unit_of.get(a.name) != unit or a.failure != itf.failure or impl_keeps(model, a) != impl_keeps(model, itf)
                or a.attrs.get("delegate")):
            return []
    return ancestors


def nest(layers, base):
    """The class that the layer templates (root first) stack on base."""
    for name in layers:
        base = f"{name}<{base}>"
    return base


def impl_members(model, owner, failure, keep, seen_natural, source, qualifier, this=""):
    """The declarations of owner's status slots and natural operations in an implementation
    base (appended to source: the slots' definitions, qualified by qualifier)."""
    lines = []
    reserved = 0
    for op in owner.ops:
        if op.name is None:
            reserved += 1
            lines.append(f"    HRESULT Raw_{owner.name}_Reserved{reserved}() noexcept override {{ return {failure}; }}")
            continue
        if op.direct:
            continue
        # Declared here, defined once in the unit's source.
        slot = impl_slot(model, op, failure, keep, this)
        lines.append(f"    {slot[0]} final;")
        head = "template <class TBase_> " if this else ""
        source.append(f"{head}{slot[0].replace(' Raw_', f' {qualifier}::Raw_', 1)} {{")
        source.extend(slot[1:])
        source.append("")
        sig = (op.name, tuple((p.type, p.mode) for p in op.params))
        if sig not in seen_natural:
            seen_natural.add(sig)
            args = ", ".join(natural_param(model, p) for p in op.params)
            lines.append(f"    virtual {nat_result(model, op.result)} {op.name}({args}) = 0;")
    return lines


def emit_impl_slots_template(model, anc, out, state):
    """template <class TBase_> class <anc>ImplSlots: anc's own status slots above any TBase_
    derived from it; the slots' definitions go to every source part that instantiates it."""
    name = f"{anc.name}ImplSlots"
    if name in state.emitted:
        return
    state.emitted.add(name)
    failure = f"static_cast<HRESULT>({anc.failure}u)"
    lower = model.ancestors(anc)
    seen = {(op.name, tuple((p.type, p.mode) for p in op.params)) for a in lower for op in a.ops if op.name}
    definitions = []
    lines = impl_members(model, anc, failure, impl_keeps(model, anc), seen, definitions, f"{name}<TBase_>", "this->")
    emit_layer_template(out, name, f"// The status slots of {anc.name}, in its implementation base and its descendants'.",
                        lines)
    while definitions and definitions[-1] == "":
        definitions.pop()
    state.slot_definitions[anc.name] = definitions


def emit_impl(model, itf, ancestors, out, source):
    layers = shared_layers(model, itf)
    if layers:
        emit_shared_impl(model, itf, layers + [itf], out, source)
        return
    out.append(f"// Implementation base of {itf.name}: override the natural operations below.")
    out.append(f"class {itf.name}Impl : public {itf.name} {{")
    out.append("public:")
    body_start = len(out)
    failure = f"static_cast<HRESULT>({itf.failure}u)"
    keep = any(a.keepscalars for a in ancestors + [itf])
    seen_natural = set()
    if itf.attrs.get("delegate"):
        emit_delegation(model, itf, ancestors, out)
        ancestors = []
    for owner in ancestors + [itf]:
        out.extend(impl_members(model, owner, failure, keep, seen_natural, source, f"{itf.name}Impl"))
    end_public_section(out, body_start)
    out.append("protected:")
    out.append(f"    ~{itf.name}Impl() = default;")
    out.append("};")
    out.append("")


def emit_shared_impl(model, itf, chain, out, source):
    """The implementation base of an interface whose ancestors' slots come from their
    templates: the chain's ImplSlots stacked on the interface, instantiated (each layer in
    its turn) where the interface's own slots would be compiled, and nowhere else."""
    state = model.state
    for a in chain:
        emit_impl_slots_template(model, a, out, state)
    out.append(f"// Implementation base of {itf.name}: override the natural operations of its layers.")
    out.append(f"using {itf.name}Impl = {nest([f'{a.name}ImplSlots' for a in chain], itf.name)};")
    out.append("")
    state.templates_of[itf.name] = [a.name for a in chain]
    for k in range(1, len(chain) + 1):
        source.append(f"template class {nest([f'{a.name}ImplSlots' for a in chain[:k]], itf.name)};")
    source.append("")


def emit_delegation(model, itf, ancestors, out):
    parent = itf.parent
    out.append(f"    virtual {parent}* {parent}_Delegate() noexcept = 0;")
    for owner in ancestors:
        reserved = 0
        for op in owner.ops:
            if op.name is None:
                reserved += 1
                out.append(f"    HRESULT Raw_{owner.name}_Reserved{reserved}() noexcept override "
                           f"{{ return {parent}_Delegate()->Raw_{owner.name}_Reserved{reserved}(); }}")
                continue
            if op.direct:
                args = ", ".join(natural_param(model, p) for p in op.params)
                names = ", ".join(p.name for p in op.params)
                out.append(f"    {nat_result(model, op.result)} {op.name}({args}) override "
                           f"{{ return {parent}_Delegate()->{op.name}({names}); }}")
                continue
            args = [raw_param(model, p) for p in op.params]
            names = [p.name for p in op.params]
            if op.result:
                args.append(f"{raw_out(model, op.result)} Result")
                names.append("Result")
            out.append(f"    HRESULT {raw_name(op)}({', '.join(args)}) noexcept final "
                       f"{{ return {parent}_Delegate()->{raw_name(op)}({', '.join(names)}); }}")


def end_public_section(out, body_start):
    """Closes the public section begun before out[body_start], dropping it when empty."""
    if len(out) == body_start:
        out.pop()
    else:
        out.append("")


def impl_slot(model, op, failure, keep=False, this=""):
    args = [raw_param(model, p) for p in op.params]
    if op.result:
        args.append(f"{raw_out(model, op.result)} Result")
    # The declaration, then the body's lines and its closing brace.
    lines = [f"HRESULT {raw_name(op)}({', '.join(args)}) noexcept"]
    inouts = [p.name for p in op.params if p.mode == "var"]
    if inouts:
        lines.append(f"    if ({' || '.join('!' + n for n in inouts)}) return E_POINTER;")
    body = []
    call_args = []
    post = []
    kept = []
    for p in op.params:
        k = kind_of(model, p.type)
        if p.mode == "in":
            call_args.append(f"InterfacePtr<{p.type}>({p.name})" if k == "itf" else p.name)
        elif k == "itf":
            if p.mode == "var":
                body.append(f"InterfacePtr<{p.type}> {p.name}_ = InterfacePtr<{p.type}>::Adopt(std::exchange(*{p.name}, nullptr));")
            else:
                body.append(f"InterfacePtr<{p.type}> {p.name}_;")
            call_args.append(f"{p.name}_")
            post.append(f"*{p.name} = {p.name}_.Detach();")
        elif keep and p.mode == "out" and k == "value":
            # Written back only when the operation succeeds.
            kept.append(p.name)
            body.append(f"auto {p.name}_ = *{p.name};")
            call_args.append(f"{p.name}_")
            post.append(f"*{p.name} = {p.name}_;")
        else:
            call_args.append(f"*{p.name}")
    call = f"{this}{op.name}({', '.join(call_args)})"
    if op.result:
        body.append(f"*Result = {call}{'.Detach()' if kind_of(model, op.result) == 'itf' else ''};")
        if keep and kind_of(model, op.result) == "value":
            kept.append("Result")
    else:
        body.append(f"{call};")
    body.extend(post)
    if kept:
        lines.append(f"    if ({' || '.join('!' + n for n in kept)}) return E_POINTER;")
    outs = [p.name for p in op.params if p.mode == "out" and p.name not in kept]
    outs += ["Result"] if op.result and "Result" not in kept else []
    tail = "".join(f", {o}" for o in outs)
    if len(body) == 1:
        lines.append(f"    return SafecallInvoke({failure}, [&] {{ {body[0]} }}{tail});")
    else:
        lines.append(f"    return SafecallInvoke({failure}, [&] {{")
        lines.extend("        " + b for b in body)
        lines.append(f"    }}{tail});")
    lines.append("}")
    return lines


def stub_operations(model, itf, ancestors):
    """(owner, op, slot) for every natural operation the stub of itf must override."""
    result, seen = [], set()
    for owner in ancestors + [itf]:
        reserved = 0
        for op in owner.ops:
            if op.name is None:
                reserved += 1
                if owner.direct:
                    result.append((owner, op, f"{owner.name}_Reserved{reserved}"))
                continue
            if not (owner.direct or op.direct):
                sig = (op.name, tuple((p.type, p.mode) for p in op.params))
                if sig in seen:
                    continue
                seen.add(sig)
            result.append((owner, op, op.name))
    return result


class StubKind:
    """What the generated stand-in operations are called and do: the test stubs fail the
    running test; the default bases of a module raise ENotSupported."""

    def __init__(self, suffix, call, whole, layered):
        self.suffix, self.call, self.whole, self.layered = suffix, call, whole, layered


TEST_STUBS = StubKind("Stub", "testing_support::UnexpectedCall",
                      "// Test stub of {0}: every operation fails the running test.",
                      "// Test stub of {0}: every operation of its layers fails the running test.")
DEFAULTS = StubKind("Default", "RaiseNotSupported",
                    "// Default base of {0}: every operation raises ENotSupported.",
                    "// Default base of {0}: every operation of its layers raises ENotSupported.")


def stub_line(model, owner, op, slot, kind=TEST_STUBS):
    if op.name is None:
        result, args = "void", ""
        label = f"Reserved{slot.rsplit('_Reserved', 1)[1]}"
    else:
        result = nat_result(model, op.result)
        args = ", ".join(natural_param(model, p).rsplit(" ", 1)[0] for p in op.params)
        label = op.name
    return f"    {result} {slot}({args}) override {{ {kind.call}(\"{owner.name}::{label}\"); }}"


def own_stub_operations(model, itf):
    """(op, slot) of the operations that itf adds to the stubs of itself and its descendants."""
    return [(op, slot) for owner, op, slot in stub_operations(model, itf, model.ancestors(itf)) if owner is itf]


def emit_layer_template(out, name, comment, lines):
    out.append(comment)
    out.append(f"template <class TBase_> class {name} : public TBase_ {{")
    if lines:
        out.append("public:")
        out.extend(lines)
        out.append("")
    out.append("protected:")
    out.append(f"    ~{name}() = default;")
    out.append("};")
    out.append("")


def emit_stub_ops_template(model, itf, out, state, kind=TEST_STUBS):
    name = f"{itf.name}{kind.suffix}Ops"
    if name not in state.emitted:
        state.emitted.add(name)
        what = "stub" if kind is TEST_STUBS else "default"
        emit_layer_template(out, name, f"// The {what} operations of {itf.name}, in its {what} and its descendants'.",
                            [stub_line(model, itf, op, slot, kind) for op, slot in own_stub_operations(model, itf)])


def emit_stub(model, itf, out, state, kind=TEST_STUBS):
    ancestors = model.ancestors(itf)
    layers = shared_layers(model, itf)
    if layers:
        for a in layers + [itf]:
            emit_stub_ops_template(model, a, out, state, kind)
        base = nest([f"{a.name}{kind.suffix}Ops" for a in layers + [itf]],
                    itf.name if itf.direct else f"{itf.name}Impl")
        out.append(kind.layered.format(itf.name))
        out.append(f"using {itf.name}{kind.suffix} = {base};")
        out.append("")
        return
    base = itf.name if itf.direct else f"{itf.name}Impl"
    out.append(kind.whole.format(itf.name))
    out.append(f"class {itf.name}{kind.suffix} : public {base} {{")
    out.append("public:")
    body_start = len(out)
    if itf.attrs.get("delegate"):
        ancestors = []
        out.append(f"    {itf.parent}* {itf.parent}_Delegate() noexcept override {{ "
                   f"{kind.call}(\"{itf.name}::{itf.parent}_Delegate\"); return nullptr; }}")
    for owner, op, slot in stub_operations(model, itf, ancestors):
        out.append(stub_line(model, owner, op, slot, kind))
    end_public_section(out, body_start)
    out.append("protected:")
    out.append(f"    ~{itf.name}{kind.suffix}() = default;")
    out.append("};")
    out.append("")


def generate_defaults(unit, model):
    """The unit's default bases (<Unit>Defaults.h), for a module that answers only some
    operations of large interfaces: every other operation raises ENotSupported, which the
    status slot turns into a failing status."""
    out = [
        f"// Default bases generated from {os.path.basename(unit.path)} by tools/idlgen; do not edit.",
        "#pragma once",
        "",
        f'#include "rtl/idl/{unit.name}{"Impl" if unit.implheader else ""}.h"',
        '#include "platform/NotSupported.h"',
        "",
    ]
    state = GenerationState()
    for item in unit.items:
        if item[0] == "interface":
            emit_stub(model, item[1], out, state, DEFAULTS)
    if unit.held_roots:
        out.insert(out.index('#include "platform/NotSupported.h"') + 1, '#include "platform/HeldValues.h"')
        emit_held(model, unit, out)
    return finish_text(out)


def held_chains(model, unit):
    """(interface, [root .. interface]) for every interface of the unit under a `held` root."""
    own = [item[1] for item in unit.items if item[0] == "interface"]
    roots = {}
    for name, line in unit.held_roots:
        if name not in {i.name for i in own}:
            raise IdlError(unit.path, line, f"held interface {name} is not declared in this unit")
        roots[name] = line
    result = []
    for itf in own:
        chain = model.ancestors(itf) + [itf]
        names = [a.name for a in chain]
        for k, n in enumerate(names):
            if n in roots:
                result.append((itf, chain[k:]))
                break
    return result


def held_accessors(model, itf, prop):
    """The C++ lines that hold prop of itf: its getter and setter, when of the plain form."""
    def find(name):
        for owner in [itf] + list(reversed(model.ancestors(itf))):
            for op in owner.ops:
                if op.name == name:
                    return op
        return None

    lines = []
    key = f'"{prop["name"]}"'
    getter = find(prop["read"])
    indexed = prop["indexed"]
    if getter and getter.result and all(p.mode == "in" for p in getter.params) and len(getter.params) == (1 if indexed else 0):
        result = nat_result(model, getter.result)
        params = ", ".join(natural_param(model, p) for p in getter.params)
        index = f"static_cast<int64_t>({getter.params[0].name})" if indexed else "0"
        lines.append((getter.name, f"    {result} {getter.name}({params}) override {{ "
                                   f"return this->HeldValues().template Get<{result}>({key}, {index}); }}"))
    setter = find(prop["write"]) if prop["write"] else None
    if setter and setter.result is None and all(p.mode == "in" for p in setter.params) and \
            len(setter.params) == (2 if indexed else 1):
        params = ", ".join(natural_param(model, p) for p in setter.params)
        index = f"static_cast<int64_t>({setter.params[0].name})" if indexed else "0"
        stored = nat_result(model, setter.params[-1].type)
        lines.append((setter.name, f"    void {setter.name}({params}) override {{ "
                                   f"this->HeldValues().template Set<{stored}>({key}, {index}, "
                                   f"{setter.params[-1].name}); }}"))
    return lines


def emit_held(model, unit, out):
    emitted = set()
    for itf, chain in held_chains(model, unit):
        for a in chain:
            name = f"{a.name}HeldOps"
            if name in emitted:
                continue
            emitted.add(name)
            lines, seen = [], set()
            for prop in a.properties:
                for op_name, line in held_accessors(model, a, prop):
                    if line not in seen:
                        seen.add(line)
                        lines.append((op_name, line))
            # An ancestor's operation of the same name under another signature stays reachable.
            inherited = {op.name for anc in model.ancestors(a) for op in anc.ops}
            usings = sorted({n for n, _ in lines if n in inherited})
            out.append(f"// {a.name}'s properties as held values, in its held base and its descendants'.")
            out.append(f"template <class TBase_> class {name} : public TBase_ {{")
            out.append("public:")
            out.extend(f"    using TBase_::{n};" for n in usings)
            out.extend(line for _, line in lines)
            out.append("")
            out.append("protected:")
            out.append(f"    ~{name}() = default;")
            out.append("};")
            out.append("")
        out.append(f"// {itf.name} holding what is written to its properties (HeldValues() of the class that derives).")
        out.append(f"using {itf.name}Held = {nest([f'{a.name}HeldOps' for a in chain], f'THeldValuesLayer<{itf.name}Default>')};")
        out.append("")


def generate_stubs(unit, model):
    """The unit's test stubs and, apart, its recording fakes (<Unit>Recorders.h): only the
    conformance tests use the recorders, and they are about half of the text, which every
    other test source that includes the stubs would read in vain."""
    out = [
        f"// Test stubs generated from {os.path.basename(unit.path)} by tools/idlgen; do not edit.",
        "#pragma once",
        "",
        f'#include "rtl/idl/{unit.name}{"Impl" if unit.implheader else ""}.h"',
        '#include "testing/RecordingFake.h"',
        '#include "testing/UnexpectedCall.h"',
        "",
    ]
    rec = [
        f"// Recording fakes generated from {os.path.basename(unit.path)} by tools/idlgen; do not edit.",
        "#pragma once",
        "",
        f'#include "rtl/idl/{unit.name}Stubs.h"',
        '#include "testing/RecordingFake.h"',
        "",
    ]
    recorders = []
    state = GenerationState()
    for item in unit.items:
        if item[0] == "interface":
            emit_stub(model, item[1], out, state)
            weight = emit_recorder(model, item[1], rec, state)
            if weight:
                recorders.append((item[1].name, weight))
    total = sum(w for _, w in recorders)
    rec.append(f"// How many recording fakes RecorderEntries_{unit.name}() lists, all shares together.")
    rec.append(f"inline constexpr size_t cRecorderCount_{unit.name} = {len(recorders)};")
    rec.append("")
    rec.append(f"// The recording fakes of {unit.name}, for tests that reach every published operation (a")
    rec.append("// template, so that only a source that calls it compiles the recorders). Part of Parts gives")
    rec.append("// a share of about equal weight, the shares in order, so that several sources can each")
    rec.append("// compile one; the defaults give them all.")
    rec.append(f"template <int Part = 0, int Parts = 1> std::vector<testing_support::TRecorderEntry> "
               f"RecorderEntries_{unit.name}() {{")
    rec.append("    static_assert(Parts > 0 && Part >= 0 && Part < Parts);")
    rec.append("    std::vector<testing_support::TRecorderEntry> entries;")
    start = 0
    for name, weight in recorders:
        rec.append(f"    if constexpr (Parts * {start} / {total} == Part)")
        rec.append(f'        entries.push_back({{{name}::IID, "{name}", [] {{ return testing_support::MakeRecorder<{name}, '
                   f'{name}Recorder>(); }}}});')
        start += weight
    rec.append("    return entries;")
    rec.append("}")
    return finish_text(out), finish_text(rec)


def finish_text(out):
    while out and out[-1] == "":
        out.pop()
    return "\n".join(out) + "\n"


# ---- script registrations

# IDL types that cross to scripts as they are (their C++ forms have a script type).
SCRIPT_VALUE_TYPES = {"Integer", "Cardinal", "Word", "Byte", "SmallInt", "ShortInt", "Int64", "Boolean", "LongBool",
                      "WordBool",
                      "Double", "Single", "TColor", "TShiftState", "TFontStyles", "TFontCharset", "Variant", "HWND",
                      "OleVariant", "TDateTime"}


def script_type_ok(model, t):
    if t in SCRIPT_VALUE_TYPES or t in TEXT_TYPES or t in model.enums:
        return True
    if is_object_type(t):
        return True
    # An interface only forwarded and declared nowhere has no IID to ask objects for.
    return t == "IInterface" or (t in model.interfaces and model.interfaces[t] is not None)


def is_object_type(t):
    """A `type ... object` line's type: the script's object of a class crosses as itself."""
    return t in CTYPES and CTYPES[t][2]


def object_params(op):
    return [p for p in op.params if is_object_type(p.type)]


# Raw addresses that cross, in a unit with the line `handles;`, as handles of the module's
# table of live objects (scriptbindings/ScriptHandles.h).
HANDLE_TYPES = {"Pointer", "HDC", "HBITMAP", "PAnsiChar"}
# Each handle's kind (THandleKind): a handle of one kind is refused where another is taken.
HANDLE_KINDS = {"Pointer": 0, "HDC": 1, "HBITMAP": 2, "PAnsiChar": 3}


def uses_handles(op):
    return getattr(op, "handles", False)


def layer_mask(op):
    """Bit i for a layer parameter i, bit 31 for a layer result."""
    mask = sum(1 << i for i, p in enumerate(op.params) if p.type == "V7Layer")
    if op.result == "V7Layer":
        mask |= 1 << 31
    return mask


def handle_mask(op):
    """Bit i for parameter i, bit 31 for the result; 0 when nothing crosses as a handle."""
    if not uses_handles(op):
        return 0
    mask = sum(1 << i for i, p in enumerate(op.params) if p.type in HANDLE_TYPES)
    if op.result in HANDLE_TYPES:
        mask |= 1 << 31
    return mask


def handle_kinds(op):
    """Two bits per handle position: parameter i at bit 2i, the result at bit 62."""
    if not uses_handles(op):
        return 0
    kinds = sum(HANDLE_KINDS[p.type] << (2 * i) for i, p in enumerate(op.params) if p.type in HANDLE_TYPES)
    if op.result in HANDLE_TYPES:
        kinds |= HANDLE_KINDS[op.result] << 62
    return kinds


def script_callable(model, op):
    if op.name is None or not op.script:
        return False
    types = [p.type for p in op.params] + ([op.result] if op.result else [])
    # A record crosses only through a wrapper, which the operation's mark asks for.
    return all(script_type_ok(model, t) or (op.wrapper and t in model.records) or t == "V7Layer" or
               (uses_handles(op) and t in HANDLE_TYPES) for t in types)


def check_wrapper_marks(model, itf):
    for op in itf.ops:
        if op.name is None:
            continue
        records = [t for t in [p.type for p in op.params] + ([op.result] if op.result else []) if t in model.records]
        if op.wrapper and not records:
            raise IdlError(itf.path, op.line, f"{itf.name}.{op.name} is marked wrapper but takes no record")
        if op.wrapper and (handle_mask(op) or layer_mask(op)):
            raise IdlError(itf.path, op.line, f"{itf.name}.{op.name}: a wrapped operation takes no handles")
        if (op.result and is_object_type(op.result)) or any(p.mode != "in" for p in object_params(op)):
            raise IdlError(itf.path, op.line, f"{itf.name}.{op.name}: an object type is an in parameter only")
        if op.script and records and not op.wrapper:
            raise IdlError(itf.path, op.line, f"{itf.name}.{op.name} takes the record {records[0]}: mark it wrapper")
        for p in op.params:
            if p.type in model.records and p.mode == "out":
                raise IdlError(itf.path, op.line, f"{itf.name}.{op.name}: a record is in or var, never out")


def script_slots(model, itf):
    """(slot, op) of the interface's own operations; slots count the parents' and IInterface's."""
    first = 3 + sum(len(a.ops) for a in model.ancestors(itf))
    return [(first + i, op) for i, op in enumerate(itf.ops)]


def member_type(model, itf, op):
    args = ", ".join(natural_param(model, p).rsplit(" ", 1)[0] for p in op.params)
    return f"{nat_result(model, op.result)} ({itf.name}::*)({args})"


def script_type_name(t):
    if t in TEXT_TYPES:
        return "string"
    if t == "V7Layer":
        return "TV7_Layer"
    return t


def script_interfaces(unit):
    return sorted((i[1] for i in unit.items if i[0] == "interface" and not i[1].attrs.get("noscript") and
                   i[1].name not in unit.bound_alone), key=lambda itf: itf.name.lower())


def used_interface_units(model, unit, interfaces):
    used = set()
    for itf in interfaces:
        if model.unit_of[itf.name] != unit.name:
            used.add(model.unit_of[itf.name])
        for _, op in script_slots(model, itf):
            if not script_callable(model, op):
                continue
            for t in [p.type for p in op.params] + ([op.result] if op.result else []):
                if t in model.unit_of and model.unit_of[t] != unit.name:
                    used.add(model.unit_of[t])
    return sorted(used)


def binding_interfaces(model, unit, binding):
    name, names, line = binding
    out = []
    for n in names:
        itf = model.interfaces.get(n)
        if itf is None:
            raise IdlError(unit.path, line, f"binding {name} names {n}, which no IDL file declares")
        out.append(itf)
    return out


def script_head(model, unit, interfaces):
    out = [
        f"// Script registrations generated from {os.path.basename(unit.path)} by tools/idlgen; do not edit.",
        f'#include "rtl/idl/{unit.name}.h"',
    ]
    out += [f'#include "rtl/idl/{u}.h"' for u in used_interface_units(model, unit, interfaces)]
    out += ['#include "rtl/scriptbindings/ScriptBindingFrame.h"', ""]
    out += ["using namespace script_bindings;", ""]
    return out


# C++ names of one type under several IDL names, by the name the makers use, so that one
# signature is one maker whichever names its declaration takes (a set is its TSet<>).
SAME_TYPES = {
    "LongBool": "int32_t", "HRESULT": "int32_t", "TColor": "uint32_t", "V7Layer": "uint32_t", "WordBool": "int16_t",
    "TFontCharset": "uint8_t", "HWND": "uintptr_t", "HDC": "uintptr_t", "HBITMAP": "uintptr_t",
    "HICON": "uintptr_t", "HMENU": "uintptr_t", "THandle": "uintptr_t",
}


def canonical_signature(model, signature):
    if not hasattr(model, "same_types"):
        names = dict(SAME_TYPES)
        for name, enum in model.sets.items():
            names[cpp_name(name)] = f"TSet<{cpp_name(enum)}>"
        alternatives = "|".join(re.escape(n) for n in sorted(names, key=len, reverse=True))
        model.same_types = (names, re.compile(r"(?<![\w:])(" + alternatives + r")\b"))
    names, pattern = model.same_types
    return pattern.sub(lambda m: names[m.group(1)], signature)


def signature_maker(model, op):
    """The maker of the operation's script signature, as a registration table names it."""
    params = [natural_param(model, p).rsplit(" ", 1)[0] for p in op.params]
    signature = canonical_signature(model, ", ".join([nat_result(model, op.result)] + params))
    mask = handle_mask(op)
    if layer_mask(op) or mask:
        return (f"MakeIntfConvertedSignature<0x{mask:X}u, 0x{handle_kinds(op):X}ull, "
                f"0x{layer_mask(op):X}u, {signature}>")
    if op.wrapper or object_params(op):
        return f"MakeIntfWrapperSignature<{signature}>"
    if op.result == "LongBool":
        return f"MakeIntfBoolResultSignature<{signature}>"
    return f"MakeIntfSignature<{signature}>"


def method_lines(model, interfaces):
    lines = []
    for itf in interfaces:
        for slot, op in script_slots(model, itf):
            if op.name is None:
                continue
            if not script_callable(model, op):
                why = "noscript" if not op.script else "a type without script form"
                lines.append(f"        // slot {slot} {op.name}: not published ({why})")
                continue
            params = [natural_param(model, p).rsplit(" ", 1)[0] for p in op.params]
            result = nat_result(model, op.result)
            cc = "ccRegister" if itf.direct or op.direct else "ccSafecall"
            make = signature_maker(model, op)
            target = f"&{itf.name}::{op.name}"
            # A name an ancestor declares too is an overload here: the own one is meant.
            if any(o.name == op.name for a in model.ancestors(itf) for o in a.ops):
                target = f"static_cast<{result} ({itf.name}::*)({', '.join(params)})>({target})"
            member = f"cIntfMember<{result} (IInterface::*)({', '.join(params)}), {target}>"
            lines.append(f'        {{&cScriptTypeKey<{itf.name}>, "{op.name}", {slot}, &{make}, &{member}, {cc}}},')
    return lines


# ---- the adapters of the signatures: each distinct signature's maker is compiled once for
# the whole set of IDL files, in ScriptAdapters.cpp, ScriptAdapters2.cpp ..., and every
# registration source only declares the makers it points at (extern template), so that the
# argument conversions of a signature are not compiled again in each source that uses it.

ADAPTERS_STEM = "ScriptAdapters"
# The weight that one adapter part may hold: an adapter weighs one and one more per
# parameter, and a wrapped or converted one twice that (its arguments are held and written
# back), which keeps each part's compile time near the others'.
ADAPTER_PART_WEIGHT = 150


def adapter_declaration(make, extern):
    name, args = make.split("<", 1)
    return (f"{'extern ' if extern else ''}template TScriptSignature script_bindings::{name}<{args}"
            f"(const TGUID&, const void*);")


def adapter_block(makers):
    """What a registration source declares of the shared adapters it points at."""
    if not makers:
        return []
    return ([f"// The adapters are compiled once for every IDL file, in {ADAPTERS_STEM}*.cpp."] +
            [adapter_declaration(m, True) for m in sorted(makers)] + [""])


def type_units(model):
    """The unit that declares each interface, enumeration, set and record."""
    units = dict(model.unit_of)
    for u in model.units:
        for item in u.items:
            if item[0] in ("enum", "set"):
                units.setdefault(item[1], u.name)
    return units


def adapter_weight(make, op):
    weight = 1 + len(op.params)
    return weight if make.startswith(("MakeIntfSignature<", "MakeIntfBoolResultSignature<")) else 2 * weight


def adapter_groups(model):
    """The adapter parts: lists of (maker, units its types are declared in), deterministic.
    Signatures that need the same headers stand together, so that each part includes few."""
    found = {}
    for unit in model.units:
      with unit_scope(model, unit):
        owners = type_units(model)
        interfaces = script_interfaces(unit) + [itf for b in unit.bindings for itf in binding_interfaces(model, unit, b)]
        for itf in interfaces:
            for _, op in script_slots(model, itf):
                if not script_callable(model, op):
                    continue
                make = signature_maker(model, op)
                if make in found:
                    continue
                # The interfaces, records, enumerations and sets it names are declared by
                # their own units; the other types by the frame.
                needed = {owners[t] for t in [p.type for p in op.params] + ([op.result] if op.result else [])
                          if t in owners}
                found[make] = (tuple(sorted(needed)), adapter_weight(make, op))
    ordered = sorted(found.items(), key=lambda item: (item[1][0], item[0]))
    groups, current, weight = [], [], 0
    for make, (needed, w) in ordered:
        if current and weight + w > ADAPTER_PART_WEIGHT:
            groups.append(current)
            current, weight = [], 0
        current.append((make, needed))
        weight += w
    if current or not groups:
        groups.append(current)
    return groups


def generate_adapters(model):
    """The sources of the shared adapters, first to last."""
    texts = []
    for k, group in enumerate(adapter_groups(model), 1):
        units = sorted({u for _, needed in group for u in needed})
        out = [f"// The script signatures' adapters of every IDL file, part {k}, generated by tools/idlgen; do not edit."]
        # The platform's types that the IDL names without a unit of its own.
        out += ['#include "platform/DateTime.h"', '#include "platform/WinTypes.h"']
        out += [f'#include "rtl/idl/{u}.h"' for u in units]
        out += ['#include "rtl/scriptbindings/ScriptBindingFrame.h"', ""]
        out += [adapter_declaration(make, False) for make, _ in group]
        texts.append("\n".join(out) + "\n")
    return texts


def table(entry_type, name, lines, bind):
    """A function body's registration table, compiled to data, and the call that reads it;
    nothing for no entries."""
    if not any(not line.lstrip().startswith("//") for line in lines):
        return [line[4:] for line in lines]
    return [f"    static constexpr {entry_type} {name}[] = {{"] + lines + ["    };", f"    {bind};"]


def property_lines(model, interfaces):
    lines = []
    for itf in interfaces:
        ops = {op.name: op for owner in model.ancestors(itf) + [itf] for op in owner.ops if op.name}
        for prop in itf.properties:
            # A property is published only through accessors that scripts may call.
            if not script_callable(model, ops[prop["read"]]):
                lines.append(f'        // property {prop["name"]}: not published (its reader is not)')
                continue
            write = prop["write"] if prop["write"] and script_callable(model, ops[prop["write"]]) else ""
            default = ", true" if prop["default"] else ""
            lines.append(f'        IntfProperty<{itf.name}>("{prop["name"]}", "{prop["read"]}", "{write}", '
                         f'"{script_type_name(prop["type"])}"{default}),')
    return lines


def group_by_limits(entries, limits):
    """Contiguous groups of (name, operations) entries: one group when all of them hold at
    most limits[1] operations, else groups of at most limits[0] entries and limits[1]
    operations each (an entry above the bound makes a group of its own)."""
    # A unit within the bound of operations stays one source, however many interfaces it has.
    if sum(n for _, n in entries) <= limits[1]:
        return [[name for name, _ in entries]]
    groups, current, ops = [], [], 0
    for name, n in entries:
        if current and (len(current) >= limits[0] or ops + n > limits[1]):
            groups.append(current)
            current, ops = [], 0
        current.append(name)
        ops += n
    if current:
        groups.append(current)
    return groups or [[]]


def impl_slot_count(model, itf):
    """Status slots that the interface's implementation base defines in the unit's source."""
    owners = [itf] if itf.attrs.get("delegate") else model.ancestors(itf) + [itf]
    return sum(1 for o in owners for op in o.ops if op.name is not None and not op.direct)


def source_groups(unit, model):
    entries = [(i[1].name, impl_slot_count(model, i[1])) for i in unit.items
               if i[0] == "interface" and not i[1].direct]
    return group_by_limits(entries, unit.part_limits)


def script_groups(unit, model):
    return group_by_limits([(itf.name, len(itf.ops)) for itf in script_interfaces(unit)], unit.part_limits)


def part_counts(unit, model):
    """(sources of the implementation bases, sources of the script registrations)."""
    if unit.explicit_parts:
        scripts = unit.script_parts
    else:
        groups = len(script_groups(unit, model))
        # The properties and the constants of a unit spread by size go to parts of their own.
        scripts = groups + 2 if groups > 1 else 1
    return len(source_groups(unit, model)), scripts


def split_parts(lines, parts):
    """Contiguous chunks of about equal length, first to last."""
    size = -(-len(lines) // parts) if lines else 0
    return [lines[i * size:(i + 1) * size] for i in range(parts)]


def used_makers(lines):
    """The signature makers that registration lines point at."""
    makers = set()
    for line in lines:
        m = re.match(r'\s*\{&cScriptTypeKey<\w+>, "\w+", \d+, &(Make\w+<.*>), &cIntfMember<', line)
        if m:
            makers.add(m.group(1))
    return makers


def method_table(lines):
    return table("TIntfMethodEntry", "methods", lines, "BindIntfMethods(methods)")


def property_table(lines):
    return table("TIntfPropertyEntry", "properties", lines, "BindIntfProperties(properties)")


def type_table(interfaces):
    return table("TInterfaceTypeEntry", "types",
                 [f'        InterfaceTypeEntry<{itf.name}>("{itf.name}"),' for itf in interfaces],
                 "BindInterfaceTypes(types)")


def generate_script(unit, model):
    """The unit's script registration sources: the main one, then its further parts."""
    interfaces = script_interfaces(unit)
    for itf in interfaces:
        check_wrapper_marks(model, itf)
    bindings = [(b[0], binding_interfaces(model, unit, b)) for b in unit.bindings]
    every = interfaces + [itf for _, itfs in bindings for itf in itfs]
    if unit.explicit_parts:
        nparts = unit.script_parts
        parts = split_parts(method_lines(model, interfaces), nparts)
    else:
        by_name = {itf.name: itf for itf in interfaces}
        groups = script_groups(unit, model)
        nparts = len(groups)
        parts = [method_lines(model, [by_name[n] for n in group]) for group in groups]
    extra_parts = not unit.explicit_parts and nparts > 1
    # The bindings' tables stand in the main part, beside the part's own first methods.
    binding_methods = [method_lines(model, itfs) for _, itfs in bindings]
    main_makers = used_makers(parts[0] + [line for lines in binding_methods for line in lines])
    out = script_head(model, unit, every) + adapter_block(main_makers)
    out.append(f"void ScriptTypes_{unit.name}() {{")
    out += type_table(interfaces)
    out.append("}")
    out.append("")
    for k in range(2, nparts + 1):
        out.append(f"void ScriptMethods_{unit.name}_{k}();")
    if nparts > 1:
        out.append("")
    out.append(f"void ScriptMethods_{unit.name}() {{")
    out += method_table(parts[0])
    for k in range(2, nparts + 1):
        out.append(f"    ScriptMethods_{unit.name}_{k}();")
    out.append("}")
    out.append("")
    # A unit spread over parts by size has its properties and constants in two parts of
    # their own, after the methods' parts.
    main = out
    extra = [[], []]
    if extra_parts:
        out = extra[0]
    out.append(f"void ScriptProperties_{unit.name}() {{")
    out += property_table(property_lines(model, interfaces))
    out.append("}")
    out.append("")
    if extra_parts:
        out = extra[1]
    out.append(f"void ScriptConstants_{unit.name}([[maybe_unused]] TBindingList& list) {{")
    # A unit with script-only constants registers enumeration members only where a
    # `scriptconst enum` line places them.
    placed = any(item[0] == "scriptconst" for item in unit.items)
    constants = []
    for item in unit.items:
        if item[0] == "scriptconst":
            constants += scriptconst_lines(model, unit, item)
        elif item[0] == "enum" and placed:
            continue
        elif item[0] == "enum":
            ns = f"{unit.namespace}::" if unit.namespace else ""
            for member, _ in item[2]:
                constants.append(f'        IntegerConstant("{member}", static_cast<int32_t>({ns}{member})),')
        elif item[0] == "const":
            # As BindConstant(list, name, value) takes them: texts as UTF-8, everything
            # else (numbers, Booleans, enumeration members) as a 32-bit integer.
            _, t, name, _ = item
            if t in TEXT_TYPES:
                constants.append(f'        TextConstant("{name}", {name}),')
            else:
                constants.append(f'        IntegerConstant("{name}", static_cast<int32_t>({name})),')
    out += table("TConstantEntry", "constants", constants, "BindConstants(list, constants)")
    out.append("}")
    out.append("")
    out = main
    if unit.records:
        out.append("namespace {")
        for rec in unit.records:
            out.append(f'const TMetaClass {rec.name}_Class("__{rec.script_name}__Wrapper", nullptr);')
        out.append("} // namespace")
        out.append("")
    out.append(f"void ScriptRecords_{unit.name}([[maybe_unused]] TBindingList& list) {{")
    for rec in unit.records:
        out.append(f'    list.push_back(BindRecordType<{cpp_name(rec.name)}>(&{rec.name}_Class, "{rec.script_name}"));')
        for name, t, _ in rec.fields:
            if not t.startswith("pad"):
                out.append(f'    BindRecordField(&{rec.name}_Class, "{name}", &{cpp_name(rec.name)}::{name});')
        for name, field, _ in rec.aliases:
            out.append(f'    BindRecordField(&{rec.name}_Class, "{name}", &{cpp_name(rec.name)}::{field});')
    out.append("}")
    for (name, itfs), methods in zip(bindings, binding_methods):
        out.append("")
        out.append(f"// The binding unit {name}: its interfaces in its order.")
        out.append(f"void ScriptTypes_{name}() {{")
        out += type_table(itfs)
        out.append("}")
        out.append("")
        out.append(f"void ScriptMethods_{name}() {{")
        out += method_table(methods)
        out.append("}")
        out.append("")
        out.append(f"void ScriptProperties_{name}() {{")
        out += property_table(property_lines(model, itfs))
        out.append("}")
    texts = ["\n".join(out) + "\n"]
    for k in range(2, nparts + 1):
        part = script_head(model, unit, interfaces) + adapter_block(used_makers(parts[k - 1]))
        part.append(f"void ScriptMethods_{unit.name}_{k}() {{")
        part += method_table(parts[k - 1])
        part.append("}")
        texts.append("\n".join(part) + "\n")
    if extra_parts:
        for lines in extra:
            while lines and lines[-1] == "":
                lines.pop()
            texts.append("\n".join(script_head(model, unit, interfaces) + lines) + "\n")
    return texts


def scriptconst_lines(model, unit, item):
    """Registrations of a script-only constant: enumeration members and positional runs as
    unsigned 32-bit numbers, other numbers in the narrowest unsigned width that holds them
    (or as marked), texts as 8-bit strings, sets by their stored bytes."""
    _, form, name, value, kind = item
    if form == "enum":
        # The unit's own enumeration of the name comes before another unit's.
        for u in [unit] + [u for u in model.units if u is not unit]:
            for it in u.items:
                if it[0] == "enum" and it[1] == name:
                    v = -1
                    lines = []
                    for member, explicit in it[2]:
                        v = int(explicit, 0) if explicit is not None else v + 1
                        lines.append(f'        IntegerConstant("{member}", int64_t{{{v}}}),')
                    return lines
        raise IdlError(unit.path, 0, f"scriptconst enum {name}: no such enumeration")
    if form == "run":
        return [f'        IntegerConstant("{n}", int64_t{{{i}}}),' for i, n in enumerate(name)]
    if form == "text":
        return [f'        TextConstant("{name}", {value}),']
    if form == "number":
        if kind == "real":
            return [f'        RealConstant("{name}", {value}),']
        if kind == "currency":
            return [f'        CurrencyConstant("{name}", int64_t{{{round(float(value) * 10000)}}}),']
        return [f'        IntegerConstant("{name}", int64_t{{{int(value)}}}),']
    # A set: one to four bytes are a number (two unsigned, three or four a signed 32-bit
    # integer), more a string with the last stored byte first.
    stored = value
    if len(stored) == 1:
        return [f'        IntegerConstant("{name}", int64_t{{{stored[0]}}}),']
    if len(stored) == 2:
        return [f'        IntegerConstant("{name}", int64_t{{{int.from_bytes(bytes(stored), "little")}}}),']
    if len(stored) in (3, 4):
        # Three bytes are read as four, the fourth zero.
        n = int.from_bytes(bytes(stored + [0] * (4 - len(stored))), "little", signed=True)
        return [f'        IntegerConstant("{name}", int64_t{{{n}}}),']
    chars = "".join(f"\\x{b:02X}" for b in reversed(stored))
    return [f'        SetBytesConstantEntry("{name}", "{chars}", {len(stored)}),']


def script_part_path(path, k):
    """<Unit>ScriptK.cpp beside <Unit>Script.cpp, <Unit>K.cpp beside <Unit>.cpp."""
    stem, ext = os.path.splitext(path)
    return f"{stem}{k}{ext}"


def recorder_line(model, owner, op, calls="Calls"):
    result = nat_result(model, op.result)
    params = ", ".join(natural_param(model, p) for p in op.params)
    names = "".join(f", {p.name}" for p in op.params)
    head = f'testing_support::RecordCall({calls}, "{owner.name}::{op.name}"{names});'
    if op.result:
        body = f"{head} return testing_support::RecordedResult<{result}>({calls});"
    else:
        body = head
    return f"    {result} {op.name}({params}) override {{ {body} }}"


def own_recorded_operations(model, itf):
    return [op for op, slot in own_stub_operations(model, itf) if op.name is not None and script_callable(model, op)]


def emit_recorder(model, itf, out, state):
    # A noscript ancestor's recorded operations still belong to its descendants' recorders.
    layers = shared_layers(model, itf)
    if layers:
        for a in layers + [itf]:
            name = f"{a.name}RecorderOps"
            if name not in state.emitted:
                state.emitted.add(name)
                emit_layer_template(out, name, f"// The recorded operations of {a.name}, in its recording fake and its "
                                               f"descendants'.",
                                    [recorder_line(model, a, op, "this->Calls") for op in own_recorded_operations(model, a)])
    if itf.attrs.get("noscript"):
        return 0
    # A delegating interface's inherited operations belong to its delegate, not to it.
    ancestors = [] if itf.attrs.get("delegate") else model.ancestors(itf)
    ops = [(owner, op) for owner, op, slot in stub_operations(model, itf, ancestors)
           if op.name is not None and script_callable(model, op)]
    if not ops:
        return 0
    weight = len(ops) + 1
    if layers:
        # The call log lies under the layers, which all log into it.
        base = nest([f"{a.name}RecorderOps" for a in layers + [itf]], f"testing_support::TRecorderLog<{itf.name}Stub>")
        out.append(f"// Recording fake of {itf.name}: each script-callable operation of its layers logs its call and "
                   f"arguments.")
        out.append(f"using {itf.name}Recorder = {base};")
        out.append("")
        return weight
    out.append(f"// Recording fake of {itf.name}: each script-callable operation logs its call and arguments.")
    out.append(f"class {itf.name}Recorder : public {itf.name}Stub {{")
    out.append("public:")
    out.append("    std::vector<QString> Calls;")
    for owner, op in ops:
        out.append(recorder_line(model, owner, op))
    out.append("")
    out.append("protected:")
    out.append(f"    ~{itf.name}Recorder() = default;")
    out.append("};")
    out.append("")
    return weight


def set_bytes(model, enum_name):
    """Bytes of a set of the enumeration as the runtime lays it out; None when unknown here."""
    for u in model.units:
        for item in u.items:
            if item[0] == "enum" and item[1] == enum_name:
                highest, value = 0, -1
                for _, v in item[2]:
                    value = int(v, 0) if v is not None else value + 1
                    highest = max(highest, value)
                n = highest // 8 + 1
                return 4 if n == 3 else n
    return None


def field_width(model, rec, name, t, line):
    if t.startswith("pad"):
        return int(t[3:])
    if t in FIELD_WIDTHS:
        return FIELD_WIDTHS[t]
    if model.is_interface(t) and t != "IInterface":
        return 8
    if t in model.enums and t not in model.sets:
        return 4
    raise IdlError(rec.path, line, f"field {name} of {rec.name}: type {t} has no fixed width")


def emit_record(model, rec, out):
    offset = 0
    layout = []
    for name, t, line in rec.fields:
        layout.append((name, t, offset))
        offset += field_width(model, rec, name, t, line)
    out.append(f"// Packed: {offset} bytes, each field at its offset with no padding.")
    out.append("#pragma pack(push, 1)")
    out.append(f"struct {rec.name} {{")
    out.append("    static constexpr bool IsScriptRecord = true;")
    for name, t, _ in layout:
        if t.startswith("pad"):
            out.append(f"    uint8_t {name}[{t[3:]}] = {{}};")
            continue
        if model.is_interface(t):
            out.append(f"    InterfacePtr<{t}> {name};")
            continue
        zero = "false" if t == "Boolean" else ("{}" if t in model.enums else "0")
        out.append(f"    {cpp_name(t)} {name} = {zero};")
    out.append("};")
    out.append("#pragma pack(pop)")
    # A counted reference makes the record non-standard-layout: its size is still checked.
    counted = any(model.is_interface(t) for _, t, _ in layout)
    for name, t, off in layout:
        if not t.startswith("pad") and not counted:
            out.append(f"static_assert(offsetof({rec.name}, {name}) == {off});")
    out.append(f"static_assert(sizeof({rec.name}) == {offset});")
    out.append("")


def cpp_const(model, t, value):
    if t in TEXT_TYPES:
        return f"inline constexpr const char", f"[] = {value}"
    return f"inline constexpr {cpp_name(t)}", f" = {value}"


def generate(unit, model):
    """The interface header and the source of its implementation bases' status slots.

    The slots are compiled once there rather than in every unit that derives from an
    implementation base: each wraps its call in an exception barrier, and there are
    thousands."""
    source_head = [
        f"// Generated from {os.path.basename(unit.path)} by tools/idlgen; do not edit.",
        f'#include "rtl/idl/{unit.name}{"Impl" if unit.implheader else ""}.h"',
        "",
    ]
    # With `implheader;` the implementation bases of derived interfaces, which repeat their
    # ancestors' slots, stand in <Unit>Impl.h beside the stubs: only what implements them
    # reads them.
    impl_out = []
    if unit.implheader:
        for item in unit.items:
            if item[0] == "interface" and item[1].parent != "IInterface":
                item[1].impl_out = impl_out
    chunks = {}
    model.state = GenerationState()
    out = [
        f"// Generated from {os.path.basename(unit.path)} by tools/idlgen; do not edit.",
        "#pragma once",
        "",
        "#include <cstddef>",
        "#include <cstdint>",
        "#include <utility>",
        "",
        "#include <QString>",
        "#include <QVariant>",
        "",
        '#include "platform/Color.h"',
        '#include "platform/DateTime.h"',
        '#include "platform/Exception.h"',
        '#include "platform/Interfaces.h"',
        '#include "platform/Safecall.h"',
        '#include "platform/Set.h"',
        '#include "platform/WinTypes.h"',
    ]
    for inc in unit.includes:
        if f'#include "{inc}"' not in out:
            out.append(f'#include "{inc}"')
    for imp in unit.imports:
        out.append(f'#include "rtl/idl/{imp}.h"')
    out.append("")
    declared_here = [i[1].name for i in unit.items if i[0] == "interface"]
    forwards = list(dict.fromkeys(unit.forwards + declared_here))
    for fwd in forwards:
        out.append(f"class {fwd};")
    if forwards:
        out.append("")
    # The C++ classes the unit's `type` lines point at, declared where they live.
    for kind, name in unit.cxx_forwards:
        scope, _, plain = name.rpartition("::")
        out.append(f"namespace {scope} {{ {kind} {plain}; }}" if scope else f"{kind} {plain};")
    if unit.cxx_forwards:
        out.append("")
    ns_open = False
    for item in unit.items:
        # A namespaced unit's enumerations, sets and records stand in its namespace.
        inside = unit.namespace and item[0] in ("enum", "set", "record")
        if inside and not ns_open:
            out.append(f"namespace {unit.namespace} {{")
            out.append("")
            ns_open = True
        elif not inside and ns_open and item[0] != "scriptconst":
            while out[-1] == "":
                out.pop()
            out.append(f"}} // namespace {unit.namespace}")
            out.append("")
            ns_open = False
        if item[0] == "enum":
            _, name, members = item
            out.append(f"enum {name} : int {{")
            for member, value in members:
                out.append(f"    {member}{' = ' + value if value is not None else ''},")
            out.append("};")
            out.append("")
        elif item[0] == "set":
            out.append(f"using {item[1]} = TSet<{cpp_name(item[2])}>;")
            n = set_bytes(model, item[2])
            if n is not None:
                # Beside the set, so that every unit that converts it sees the same size.
                out.append(f"// Scripts see a set of {item[2]} as {'an integer' if n in (1, 2, 4) else 'a byte string'}"
                           f" of {n} byte{'s' if n > 1 else ''}.")
                out.append(f"constexpr int32_t ScriptSetBytes(const {cpp_name(item[2])}*) {{ return {n}; }}")
            out.append("")
        elif item[0] == "const":
            _, t, name, value = item
            head, tail = cpp_const(model, t, value)
            out.append(f"{head} {name}{tail};")
        elif item[0] == "scriptconst":
            continue
        elif item[0] == "record":
            if out[-1].startswith("inline constexpr"):
                out.append("")
            emit_record(model, item[1], out)
        else:
            if out[-1].startswith("inline constexpr"):
                out.append("")
            chunks[item[1].name] = []
            emit_interface(model, item[1], out, chunks[item[1].name])
    if ns_open:
        out.append(f"}} // namespace {unit.namespace}")
    while out and out[-1] == "":
        out.pop()
    # The implementation bases' slots spread over sources of bounded size, so that no one
    # source of a large unit holds up the build.
    sources = []
    for group in source_groups(unit, model):
        source = list(source_head)
        # The bodies of the shared slot templates this part instantiates, root first.
        needed = dict.fromkeys(a for name in group for a in model.state.templates_of.get(name, []))
        for a in needed:
            source += model.state.slot_definitions[a] + [""]
        for name in group:
            source += chunks[name]
        while source and source[-1] == "":
            source.pop()
        sources.append("\n".join(source) + "\n")
    impl = [
        f"// Implementation bases generated from {os.path.basename(unit.path)} by tools/idlgen; do not edit.",
        "#pragma once",
        "",
        f'#include "rtl/idl/{unit.name}.h"',
        "",
    ] + impl_out
    while impl and impl[-1] == "":
        impl.pop()
    return "\n".join(out) + "\n", sources, "\n".join(impl) + "\n"


class GenerationState:
    """What one unit's generation has written so far of the templates its descendants share."""

    def __init__(self):
        self.emitted = set()  # template names already declared
        self.slot_definitions = {}  # ancestor -> source lines of its ImplSlots members
        self.templates_of = {}  # interface -> ancestors whose ImplSlots its source instantiates


def impl_header_path(stubs_out, unit):
    return os.path.join(os.path.dirname(stubs_out), f"{unit.name}Impl.h")


def recorders_header_path(stubs_out, unit):
    return os.path.join(os.path.dirname(stubs_out), f"{unit.name}Recorders.h")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--idl-dir", required=True, help="folder of all IDL files (for cross references)")
    ap.add_argument("--out", help="header to write")
    ap.add_argument("--stubs-out", help="test stub header to write as well")
    ap.add_argument("--script-out", help="script registration source to write as well")
    ap.add_argument("--defaults-out", help="default bases of a module to write as well")
    ap.add_argument("--source-out", help="source of the implementation bases to write as well")
    ap.add_argument("--parts", action="store_true",
                    help="print '<Unit> <source parts> <script parts>' for every IDL file and stop")
    ap.add_argument("--adapters-out",
                    help=f"write the shared signature adapters of all IDL files to this source "
                         f"({ADAPTERS_STEM}.cpp) and its further parts, and stop")
    ap.add_argument("idl", nargs="?", help="the IDL file to generate")
    args = ap.parse_args()
    if not args.parts and not args.adapters_out and (not args.idl or not args.out):
        ap.error("an IDL file and --out are needed")
    try:
        units = [parse_unit(os.path.join(args.idl_dir, f)) for f in sorted(os.listdir(args.idl_dir))
                 if f.endswith(".idl")]
        model = Model(units)
        if args.parts:
            for u in units:
                print(u.name, *part_counts(u, model))
            print("adapters", len(adapter_groups(model)))
            return 0
        if args.adapters_out:
            texts = generate_adapters(model)
            for k, text in enumerate(texts, 1):
                write_if_changed(args.adapters_out if k == 1 else script_part_path(args.adapters_out, k), text)
            return 0
        target = os.path.abspath(args.idl)
        unit = next((u for u in units if os.path.abspath(u.path) == target), None) or parse_unit(args.idl)
        with unit_scope(model, unit):
            header, sources, impl = generate(unit, model)
            outputs = [(args.out, header)]
            if args.source_out:
                for k, text in enumerate(sources, 1):
                    outputs.append((args.source_out if k == 1 else script_part_path(args.source_out, k), text))
            if args.stubs_out:
                outputs.append((impl_header_path(args.stubs_out, unit), impl))
                stubs, recorders = generate_stubs(unit, model)
                outputs.append((args.stubs_out, stubs))
                outputs.append((recorders_header_path(args.stubs_out, unit), recorders))
            if args.defaults_out:
                outputs.append((args.defaults_out, generate_defaults(unit, model)))
            if args.script_out:
                for k, text in enumerate(generate_script(unit, model), 1):
                    outputs.append((args.script_out if k == 1 else script_part_path(args.script_out, k), text))
    except IdlError as e:
        print(f"idlgen: {e}", file=sys.stderr)
        return 1
    for path, text in outputs:
        write_if_changed(path, text)
    return 0


def write_if_changed(path, text):
    # An unchanged header keeps its time stamp, so nothing that includes it is rebuilt.
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    sys.exit(main())
