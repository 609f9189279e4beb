#!/usr/bin/env python3
"""Golden tests of the interface generator.

The IDL files in golden/ must give, to the byte, the files in expected/ (interface
header, test stubs, their recording fakes, script registrations and the source of the
implementation bases of every unit); malformed IDL must fail with its file, line and a
message that says what is wrong, and write nothing.

    test_idlgen.py            run the tests
    test_idlgen.py --update   write expected/ anew from golden/ (then read the diff)
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
IDLGEN = os.path.join(os.path.dirname(HERE), "idlgen.py")
GOLDEN = os.path.join(HERE, "golden")
EXPECTED = os.path.join(HERE, "expected")

GUID_A = "{0A1B2C3D-0000-4000-8000-00000000000A}"
GUID_B = "{0A1B2C3D-0000-4000-8000-00000000000B}"
GUID_C = "{0A1B2C3D-0000-4000-8000-00000000000C}"


def run_idlgen(idl_dir, unit, out_dir):
    """Runs the generator on <idl_dir>/<unit>.idl; returns (status, stderr, header, stubs, script,
    source)."""
    header = os.path.join(out_dir, unit + ".h")
    stubs = os.path.join(out_dir, unit + "Stubs.h")
    script = os.path.join(out_dir, unit + "Script.cpp")
    source = os.path.join(out_dir, unit + ".cpp")
    done = subprocess.run([sys.executable, IDLGEN, "--idl-dir", idl_dir, "--out", header, "--stubs-out", stubs,
                           "--script-out", script, "--source-out", source, os.path.join(idl_dir, unit + ".idl")],
                          capture_output=True, text=True)
    return done.returncode, done.stderr, header, stubs, script, source


def recorders_of(stubs):
    """The recording fakes written beside a unit's stubs (<Unit>Recorders.h)."""
    return stubs[: -len("Stubs.h")] + "Recorders.h"


def script_parts(script):
    """The further parts written beside a unit's script registrations (<Unit>Script2.cpp...) or
    beside the source of its implementation bases (<Unit>2.cpp...)."""
    stem, ext = os.path.splitext(script)
    parts, k = [], 2
    while os.path.exists(f"{stem}{k}{ext}"):
        parts.append(f"{stem}{k}{ext}")
        k += 1
    return parts


def golden_units():
    return sorted(os.path.splitext(f)[0] for f in os.listdir(GOLDEN) if f.endswith(".idl"))


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class GoldenHeaders(unittest.TestCase):
    maxDiff = None

    def test_each_unit_gives_the_expected_headers(self):
        with tempfile.TemporaryDirectory() as out:
            for unit in golden_units():
                with self.subTest(unit=unit):
                    status, errors, header, stubs, script, source = run_idlgen(GOLDEN, unit, out)
                    self.assertEqual((status, errors), (0, ""))
                    for path in [header, stubs, recorders_of(stubs), script, source] + script_parts(script) + script_parts(source):
                        expected = os.path.join(EXPECTED, os.path.basename(path))
                        self.assertEqual(read(path), read(expected),
                                         f"{os.path.basename(path)} differs from expected/ (--update rewrites it)")

    def test_the_shared_adapters_are_the_expected_ones(self):
        # One adapter per distinct signature of all the units, however many use it.
        with tempfile.TemporaryDirectory() as out:
            first = os.path.join(out, "ScriptAdapters.cpp")
            done = subprocess.run([sys.executable, IDLGEN, "--idl-dir", GOLDEN, "--adapters-out", first],
                                  capture_output=True, text=True)
            self.assertEqual((done.returncode, done.stderr), (0, ""))
            written = sorted(os.listdir(out))
            self.assertEqual(written, sorted(f for f in os.listdir(EXPECTED) if f.startswith("ScriptAdapters")))
            for name in written:
                self.assertEqual(read(os.path.join(out, name)), read(os.path.join(EXPECTED, name)),
                                 f"{name} differs from expected/ (--update rewrites it)")

    def test_an_unchanged_header_is_not_written_again(self):
        # Its time stamp stays, so nothing that includes it is compiled again.
        with tempfile.TemporaryDirectory() as out:
            unit = golden_units()[0]
            _, _, header, _, _, _ = run_idlgen(GOLDEN, unit, out)
            os.utime(header, (1000000000, 1000000000))
            run_idlgen(GOLDEN, unit, out)
            self.assertEqual(os.stat(header).st_mtime, 1000000000)


# Malformed units: (what, {file: text}, the unit generated, where the error is, message).
ERRORS = [
    ("a line of no known form", {"Bad.idl": "import Base;\nbogus here;\n"}, "Bad", "Bad.idl:2", "cannot read 'bogus here;'"),
    ("an operation without its closing parenthesis",
     {"Bad.idl": f"interface IA : IInterface {GUID_A}\n    Get(Index: Integer;\nend;\n"}, "Bad", "Bad.idl:2",
     "malformed operation 'Get(Index: Integer;'"),
    ("a parameter without its colon",
     {"Bad.idl": f"interface IA : IInterface {GUID_A}\n\n    Set(Value Integer);\nend;\n"}, "Bad", "Bad.idl:3",
     "malformed parameter 'Value Integer'"),
    ("an interface without 'end;'",
     {"Bad.idl": f"# first\ninterface IA : IInterface {GUID_A}\n    Get(): Integer;\n"}, "Bad", "Bad.idl:2",
     "interface IA has no 'end;'"),
    ("an unknown interface attribute", {"Bad.idl": f"interface IA : IInterface {GUID_A} shared\nend;\n"}, "Bad", "Bad.idl:1",
     "unknown interface attribute 'shared'"),
    ("a failure status that is not eight hex digits",
     {"Bad.idl": f"interface IA : IInterface {GUID_A} failure 0x8000\nend;\n"}, "Bad", "Bad.idl:1",
     "unknown interface attribute 'failure'"),
    ("an enumeration without its closing brace", {"Bad.idl": "enum TKind {\n    eA,\n    eB\n"}, "Bad", "Bad.idl:1",
     "enumeration has no closing '}'"),
    ("an enumeration member that is not a name", {"Bad.idl": "\nenum TKind { eA, 2B }\n"}, "Bad", "Bad.idl:2",
     "malformed enumeration member '2B'"),
    ("a parent declared nowhere", {"Bad.idl": f"\n\ninterface IA : IMissing {GUID_A}\nend;\n"}, "Bad", "Bad.idl:3",
     "parent IMissing of IA is not declared in any IDL file"),
    ("an interface type declared nowhere",
     {"Bad.idl": f"interface IA : IInterface {GUID_A}\n    Get(): IUnknownThing;\nend;\n"}, "Bad", "Bad.idl:2",
     "type IUnknownThing looks like an interface but none is declared or forwarded"),
    ("a direct interface under a status-form parent",
     {"Bad.idl": f"interface IA : IInterface {GUID_A}\nend;\ninterface IB : IA {GUID_B} direct\nend;\n"}, "Bad", "Bad.idl:3",
     "interface IB and its parent IA differ in 'direct'"),
    ("an interface declared in two units, reported where the second one stands",
     {"A.idl": f"interface IA : IInterface {GUID_A}\nend;\n",
      "B.idl": f"# again\ninterface IA : IInterface {GUID_B}\nend;\n"}, "A", "B.idl:2", "interface IA declared twice"),
    ("a binding naming an interface declared nowhere",
     {"Bad.idl": f"interface IA : IInterface {GUID_A}\nend;\n\nbinding A_imp: IA, IMissing;\n"}, "Bad", "Bad.idl:4",
     "binding A_imp names IMissing, which no IDL file declares"),
    ("a record field of no fixed width",
     {"Bad.idl": "record TR packed\n    A: Integer;\n    B: WideString;\nend;\n"}, "Bad", "Bad.idl:3",
     "field B of TR: type WideString has no fixed width"),
    ("a record alias naming no field",
     {"Bad.idl": "record TR packed\n    A: Integer;\n    alias C = B;\nend;\n"}, "Bad", "Bad.idl:3",
     "alias C names no field of TR"),
    ("a record without 'end;'", {"Bad.idl": "\nrecord TR packed\n    A: Integer;\n"}, "Bad", "Bad.idl:2",
     "record TR has no 'end;'"),
    ("a count of script parts out of range", {"Bad.idl": "scriptparts 0;\n"}, "Bad", "Bad.idl:1",
     "scriptparts must be 1 to 16"),
    ("a part size of no interface", {"Bad.idl": "\npartsize 0 300;\n"}, "Bad", "Bad.idl:2",
     "partsize needs at least one interface and one operation"),
    ("handles on a wrapped operation",
     {"Bad.idl": f"handles;\nrecord TR packed\n    A: Integer;\nend;\ninterface IA : IInterface {GUID_A}\n"
                 f"    wrapper Put(R: TR; P: Pointer);\nend;\n"}, "Bad", "Bad.idl:6",
     "IA.Put: a wrapped operation takes no handles"),
    ("a record parameter without the wrapper mark",
     {"Bad.idl": f"record TR packed\n    A: Integer;\nend;\ninterface IA : IInterface {GUID_A}\n    Put(R: TR);\nend;\n"},
     "Bad", "Bad.idl:5", "IA.Put takes the record TR: mark it wrapper"),
    ("a wrapper mark on an operation without a record",
     {"Bad.idl": f"interface IA : IInterface {GUID_A}\n    wrapper Put(A: Integer);\nend;\n"}, "Bad", "Bad.idl:2",
     "IA.Put is marked wrapper but takes no record"),
    ("a record as an out parameter",
     {"Bad.idl": f"record TR packed\n    A: Integer;\nend;\ninterface IA : IInterface {GUID_A}\n"
                 f"    wrapper Get(out R: TR);\nend;\n"}, "Bad", "Bad.idl:5", "IA.Get: a record is in or var, never out"),
    ("a set member outside the stored bytes", {"Bad.idl": "\nscriptconst cS = set from 8 bytes 1 [3];\n"}, "Bad",
     "Bad.idl:2", "set cS: a member lies outside bytes 1 to 1"),
    ("a script type in a unit that one library compiles",
     {"Bad.idl": f"library gatecraft_core;\n\ninterface IA : IInterface {GUID_A} direct\nend;\n"}, "Bad", "Bad.idl:3",
     "interface IA of a library unit is not noscript"),
    ("an object type that is no pointer", {"Bad.idl": 'type TL = "TStringList" object;\n'}, "Bad", "Bad.idl:1",
     "type TL: an object type is a pointer to its class"),
    ("an object type given back",
     {"Bad.idl": f'type TL = "TStringList*" object;\ninterface IA : IInterface {GUID_A}\n    Get(var L: TL);\nend;\n'},
     "Bad", "Bad.idl:3", "IA.Get: an object type is an in parameter only"),
    ("a C++ type named twice", {"Bad.idl": 'type TA = "int32_t*";\n\ntype TA = "int64_t*" byref;\n'}, "Bad",
     "Bad.idl:3", "type TA declared twice"),
    ("a C++ type without its spelling in quotes", {"Bad.idl": "type TA = int32_t*;\n"}, "Bad", "Bad.idl:1",
     "cannot read 'type TA = int32_t*;'"),
    ("a script constant of no known form", {"Bad.idl": "scriptconst cS = nothing;\n"}, "Bad", "Bad.idl:1",
     "malformed scriptconst 'cS = nothing;'"),
]


class MalformedInput(unittest.TestCase):
    def test_errors_name_file_and_line_and_nothing_is_written(self):
        for what, files, unit, where, message in ERRORS:
            with self.subTest(what), tempfile.TemporaryDirectory() as idl_dir, \
                    tempfile.TemporaryDirectory() as out:
                for name, text in files.items():
                    with open(os.path.join(idl_dir, name), "w", encoding="utf-8") as f:
                        f.write(text)
                status, errors, header, stubs, script, source = run_idlgen(idl_dir, unit, out)
                self.assertEqual(status, 1)
                self.assertEqual(errors, f"idlgen: {os.path.join(idl_dir, where)}: {message}\n")
                self.assertFalse(any(os.path.exists(p) for p in (header, stubs, recorders_of(stubs), script, source)))


def generate_unit(files, unit):
    """Writes the IDL files to a temporary folder and generates unit: (header, stubs with the
    recording fakes after them, source)."""
    with tempfile.TemporaryDirectory() as idl_dir, tempfile.TemporaryDirectory() as out:
        for name, text in files.items():
            with open(os.path.join(idl_dir, name), "w", encoding="utf-8") as f:
                f.write(text)
        status, errors, header, stubs, script, source = run_idlgen(idl_dir, unit, out)
        if status != 0:
            raise AssertionError(errors)
        return read(header), read(stubs) + read(recorders_of(stubs)), read(source)


CHAIN = (f"interface IA : IInterface {GUID_A}\n    GetA(): Integer;\nend;\n"
         f"interface IB : IA {GUID_B}\n    SetB(Value: Integer);\nend;\n")


class SharedLayers(unittest.TestCase):
    def test_a_grandchild_stacks_one_layer_per_ancestor_and_its_source_instantiates_each(self):
        header, stubs, source = generate_unit(
            {"U.idl": CHAIN + f"interface IC : IB {GUID_C}\n    GetC(): WideString;\nend;\n"}, "U")
        self.assertIn("using ICImpl = ICImplSlots<IBImplSlots<IAImplSlots<IC>>>;", header)
        self.assertIn("using ICStub = ICStubOps<IBStubOps<IAStubOps<ICImpl>>>;", stubs)
        self.assertIn("using ICRecorder = ICRecorderOps<IBRecorderOps<IARecorderOps<"
                      "testing_support::TRecorderLog<ICStub>>>>;", stubs)
        # Each ancestor's operations are written once, however many descendants take them.
        self.assertEqual(stubs.count('UnexpectedCall("IA::GetA")'), 2)  # IAStub and IAStubOps
        for layer in ("IAImplSlots<IC>", "IBImplSlots<IAImplSlots<IC>>", "ICImplSlots<IBImplSlots<IAImplSlots<IC>>>"):
            self.assertEqual(source.count(f"template class {layer};"), 1, layer)
        self.assertIn("IAImplSlots<TBase_>::Raw_GetA(int32_t* Result) noexcept", source)

    def test_chains_that_layers_cannot_serve_keep_the_repeated_form(self):
        cases = [
            ("a child redeclaring an operation under another signature",
             {"U.idl": f"interface IA : IInterface {GUID_A}\n    Get(Index: Integer): Integer;\nend;\n"
                       f"interface IB : IA {GUID_B}\n    Get(Name: WideString): Integer;\nend;\n"}),
            ("a child of another failure status",
             {"U.idl": f"interface IA : IInterface {GUID_A}\n    GetA(): Integer;\nend;\n"
                       f"interface IB : IA {GUID_B} failure 0x80004005\n    SetB(Value: Integer);\nend;\n"}),
            ("a child keeping scalars under a parent that does not",
             {"U.idl": f"interface IA : IInterface {GUID_A}\n    GetA(): Integer;\nend;\n"
                       f"interface IB : IA {GUID_B} keepscalars\n    SetB(Value: Integer);\nend;\n"}),
            ("a parent in another unit",
             {"P.idl": f"interface IA : IInterface {GUID_A}\n    GetA(): Integer;\nend;\n",
              "U.idl": f"import P;\ninterface IB : IA {GUID_B}\n    SetB(Value: Integer);\nend;\n"}),
        ]
        for what, files in cases:
            with self.subTest(what):
                header, stubs, source = generate_unit(files, "U")
                self.assertIn("class IBImpl : public IB {", header)
                self.assertIn("class IBStub : public IBImpl {", stubs)
                self.assertNotIn("ImplSlots", header + source)


class Bindings(unittest.TestCase):
    def test_a_binding_alone_is_the_only_one_to_register_its_interfaces(self):
        for mark, in_unit in (("", True), (" alone", False)):
            with self.subTest(mark=mark), tempfile.TemporaryDirectory() as idl_dir, \
                    tempfile.TemporaryDirectory() as out:
                with open(os.path.join(idl_dir, "U.idl"), "w", encoding="utf-8") as f:
                    f.write(CHAIN + f"binding B{mark}: IB;\n")
                status, errors, _, _, script, _ = run_idlgen(idl_dir, "U", out)
                self.assertEqual(status, 0, errors)
                text = read(script)
                unit_tables = text[:text.index("void ScriptTypes_B()")]
                binding_tables = text[text.index("void ScriptTypes_B()"):]
                self.assertEqual('"SetB"' in unit_tables, in_unit)
                self.assertEqual("InterfaceTypeEntry<IB>" in unit_tables, in_unit)
                self.assertIn('"SetB"', binding_tables)
                # The unit's other interfaces stay its own.
                self.assertIn('"GetA"', unit_tables)


class RecorderShares(unittest.TestCase):
    def test_the_shares_hold_every_recorder_once_in_order(self):
        header, stubs, source = generate_unit(
            {"U.idl": "".join(
                f"interface I{k} : IInterface {{0A1B2C3D-0000-4000-8000-0000000001{k:02X}}}\n" +
                "".join(f"    Op{j}(): Integer;\n" for j in range(k % 4 + 1)) + "end;\n" for k in range(9))}, "U")
        starts = [(int(a), int(b)) for a, b in re.findall(r"if constexpr \(Parts \* (\d+) / (\d+) == Part\)", stubs)]
        self.assertEqual(len(starts), 9)
        self.assertIn("inline constexpr size_t cRecorderCount_U = 9;", stubs)
        for parts in range(1, 7):
            shares = [parts * start // total for start, total in starts]
            self.assertEqual(shares, sorted(shares), parts)
            self.assertTrue(all(0 <= k < parts for k in shares), parts)
            # No share is left empty while there are recorders enough for it.
            self.assertEqual(len(set(shares)), min(parts, len(starts)), parts)


def update():
    with tempfile.TemporaryDirectory() as out:
        for unit in golden_units():
            status, errors, header, stubs, script, source = run_idlgen(GOLDEN, unit, out)
            if status != 0:
                sys.exit(errors)
            for path in [header, stubs, recorders_of(stubs), script, source] + script_parts(script) + script_parts(source):
                with open(os.path.join(EXPECTED, os.path.basename(path)), "w", encoding="utf-8") as f:
                    f.write(read(path))
                print("wrote", os.path.join("expected", os.path.basename(path)))
        adapters = os.path.join(out, "adapters")
        done = subprocess.run([sys.executable, IDLGEN, "--idl-dir", GOLDEN, "--adapters-out",
                               os.path.join(adapters, "ScriptAdapters.cpp")], capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(done.stderr)
        for name in sorted(os.listdir(adapters)):
            with open(os.path.join(EXPECTED, name), "w", encoding="utf-8") as f:
                f.write(read(os.path.join(adapters, name)))
            print("wrote", os.path.join("expected", name))


class HeldValues(unittest.TestCase):
    def defaults(self, text):
        """The default bases of unit U of the text, or the generator's error."""
        with tempfile.TemporaryDirectory() as idl_dir, tempfile.TemporaryDirectory() as out:
            with open(os.path.join(idl_dir, "U.idl"), "w", encoding="utf-8") as f:
                f.write(text)
            defaults = os.path.join(out, "UDefaults.h")
            done = subprocess.run([sys.executable, IDLGEN, "--idl-dir", idl_dir, "--out", os.path.join(out, "U.h"),
                                   "--defaults-out", defaults, os.path.join(idl_dir, "U.idl")],
                                  capture_output=True, text=True)
            return (read(defaults), "") if done.returncode == 0 else ("", done.stderr)

    def test_a_held_root_and_its_descendants_hold_their_plain_and_indexed_properties(self):
        text, errors = self.defaults(
            "held IA;\n"
            f"interface IA : IInterface {GUID_A}\n    GetState_Name(): WideString;\n"
            "    SetState_Name(Value: WideString);\n"
            "    property Name: WideString read GetState_Name write SetState_Name;\nend;\n"
            f"interface IB : IA {GUID_B}\n    GetState_Gap(L: Integer): Integer;\n"
            "    SetState_Gap(L: Integer; Value: Integer);\n    GetState_Odd(var X: Integer): Integer;\n"
            "    GetState_Where(): Integer;\n    SetState_Where(Value: Integer);\n"
            "    property Gap: Integer read GetState_Gap write SetState_Gap indexed;\n"
            "    property Odd: Integer read GetState_Odd;\n"
            "    property x: Integer read GetState_Where write SetState_Where;\nend;\n")
        self.assertEqual(errors, "")
        self.assertIn('#include "platform/HeldValues.h"', text)
        self.assertIn("using IBHeld = IBHeldOps<IAHeldOps<THeldValuesLayer<IBDefault>>>;", text)
        self.assertIn("using IAHeld = IAHeldOps<THeldValuesLayer<IADefault>>;", text)
        # An array property is held by its index; a property is held under its own name,
        # whatever its accessors are called.
        self.assertIn('int32_t GetState_Gap(int32_t L) override { return this->HeldValues().template '
                      'Get<int32_t>("Gap", static_cast<int64_t>(L)); }', text)
        self.assertIn('void SetState_Where(int32_t Value) override { this->HeldValues().template '
                      'Set<int32_t>("x", 0, Value); }', text)
        self.assertIn('Get<QString>("Name", 0)', text)
        # An accessor of another form is left to the default base.
        self.assertNotIn('"Odd"', text)
        # Each layer is written once, however many descendants stack it.
        self.assertEqual(text.count("class IAHeldOps"), 1)

    def test_a_held_interface_must_be_the_units_own(self):
        _, errors = self.defaults(f"held IZ;\ninterface IA : IInterface {GUID_A}\n    GetA(): Integer;\nend;\n")
        self.assertIn("U.idl:1: held interface IZ is not declared in this unit", errors)


if __name__ == "__main__":
    if sys.argv[1:] == ["--update"]:
        update()
    else:
        unittest.main()
