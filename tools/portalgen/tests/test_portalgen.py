#!/usr/bin/env python3
"""The generator's checks of a table and its two namings, on small tables of its own."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, '..', 'portalgen.py')

BASES = '''class TPRT_Object PRT_Object IPRT_Object {7CAFBF0A-1195-4E9E-8C28-18357500EEB3} TPortalSerializable 41 unregistered
    GUID xsd:string text
end
class TPRT_Result PRT_Result IPRT_Result {73D4F9A4-8F4D-4E14-A3DE-204455484D2D} TPortalSerializable 41 unregistered
    Message xsd:string text
end
'''


def run(table, *args):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'Classes.txt')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(table)
        idl = os.path.join(folder, 'Out.idl')
        result = subprocess.run([sys.executable, GEN, path, '--idl', idl, *args], capture_output=True, text=True)
        text = open(idl, encoding='utf-8').read() if result.returncode == 0 and os.path.exists(idl) else ''
        return result.returncode, text, result.stderr


def interface_ops(idl, name):
    lines = idl.split('\n')
    start = next(i for i, l in enumerate(lines) if l.startswith('interface %s ' % name))
    ops = []
    for line in lines[start + 1:]:
        if line.startswith('end;'):
            return ops
        ops.append(line.strip().split('(')[0])
    return ops


def main():
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append('%s: got %r, want %r' % (what, got, want))

    # Naming 42: SetX/GetX and the one list Records as the query result's five operations.
    table42 = BASES + '''class TULB_Item ZUD_Item IULB_Item {D473C2B0-0902-4F91-B366-3B9219FD90A3} TPRT_Object 42
    ItemId xsd:string text
    Price xsd:double double
end
class TResult_GetZUD_Items Result_GetZUD_Items IResult_GetZUD_Items {469F2025-F843-48E0-B53D-3918E0B8A4B6} TPRT_Result 42
    ExecutionDate xsd:dateTime datetime
    Records ZUD_Item list TULB_Item
end
order
    Result_GetZUD_Items ZUD_Item
end
'''
    status, idl, error = run(table42)
    expect('naming 42 status', (status, error), (0, ''))
    if status == 0:
        expect('record', interface_ops(idl, 'IULB_Item'), ['SetItemId', 'SetPrice', 'GetItemId', 'GetPrice'])
        expect('result', interface_ops(idl, 'IResult_GetZUD_Items'),
               ['SetExecutionDate', 'GetExecutionDate', 'GetCount', 'GetRecord', 'Clear', 'Add', 'Delete'])
        # A list's item interface is declared before the result that answers it.
        expect('order', idl.index('interface IULB_Item ') < idl.index('interface IResult_GetZUD_Items '), True)

    # A bundle of naming 42: its lists named after their elements, grouped by operation; an
    # enumeration held as a byte.
    bundle = BASES + '''enum Colour eRed|eGreen
class TULB_Item ZUD_Item IULB_Item {D473C2B0-0902-4F91-B366-3B9219FD90A3} TPRT_Object 42
    Shade Colour enum Colour
end
class TULB_Bundle ZUD_Bundle IULB_Bundle {9886B2FB-672D-45FA-9296-3ADF6F7B2053} TPRT_Result 42
    Items ZUD_Item list TULB_Item
    Others ZUD_Item list TULB_Item
end
order
    ZUD_Bundle ZUD_Item
end
'''
    status, idl, error = run(bundle)
    expect('bundle status', (status, error), (0, ''))
    if status == 0:
        expect('bundle', interface_ops(idl, 'IULB_Bundle'),
               ['GetItemsCount', 'GetOthersCount', 'GetItemsRecord', 'GetOthersRecord', 'ClearItems', 'ClearOthers',
                'AddItemsRecord', 'AddOthersRecord', 'DeleteItemsRecord', 'DeleteOthersRecord'])
        expect('enumeration', 'SetShade(Value: Byte);' in idl, True)

    # Naming 41 with two lists: the five groups each over both lists.
    table41 = BASES + '''class TPRT_Case PRT_Case IPRT_Case {FEA0FD8A-5D49-4F3D-A963-B87431554649} TPRT_Object 41
end
class TPRT_ClassInfo PRT_ClassInfo IPRT_ClassInfo {16AB1209-E639-457A-A573-4C50CFB6F568} TPRT_Result 41
    Flag xsd:boolean boolean
    Cases PRT_Case list TPRT_Case
    Others PRT_Case list TPRT_Case
end
order
    PRT_ClassInfo PRT_Case
end
'''
    status, idl, error = run(table41)
    expect('naming 41 status', (status, error), (0, ''))
    if status == 0:
        expect('lists', interface_ops(idl, 'IPRT_ClassInfo'),
               ['Set_Flag', 'Get_Flag', 'Get_CasesCount', 'Get_OthersCount', 'Get_Cases', 'Get_Others',
                'Clear_Cases', 'Clear_Others', 'Add_Cases', 'Add_Others', 'Delete_Cases', 'Delete_Others'])

    # Faults of a table are named with their line and write nothing.
    faults = [
        (BASES + 'class TX X IX {D473C2B0-0902-4F91-B366-3B9219FD90A3} TNone 41\nend\n', 'unknown base TNone'),
        (BASES + 'class TX X IX {D473C2B0-0902-4F91-B366-3B9219FD90A3} TPRT_Object 41\nend\n',
         'X is registered but not in the order list'),
        (BASES + 'class TX X IX {bad} TPRT_Object 41\nend\n', 'malformed GUID'),
        (BASES + 'class TX X IX {D473C2B0-0902-4F91-B366-3B9219FD90A3} TPRT_Object 41 unregistered\n'
                 '    A xsd:string colour\nend\n', 'unknown kind colour'),
        (BASES + 'class TX X IX {D473C2B0-0902-4F91-B366-3B9219FD90A3} TPRT_Result 42 unregistered\n'
                 '    Records PRT_Object list TPRT_Object\n    Items PRT_Object list TPRT_Object\nend\n',
         'several lists names none Records'),
        (BASES + 'class TX X IX {D473C2B0-0902-4F91-B366-3B9219FD90A3} TPRT_Object 42 unregistered\n'
                 '    Kind Colour enum Colour\nend\n', 'unknown enumeration Colour'),
        (BASES + 'class TX X IX {D473C2B0-0902-4F91-B366-3B9219FD90A3} TPRT_Object 42 unregistered\n'
                 '    Level xsd:double double secret\nend\n', 'a double field names no class'),
    ]
    for table, message in faults:
        status, idl, error = run(table)
        expect('fault %s' % message, (status, message in error, error.split(':')[1].isdigit() if error else False),
               (1, True, True))

    # A secret text is named to the serialiser once, however many classes carry it.
    secret = BASES + '''class TULB_Space ZUD_Space IULB_Space {54071941-0891-4FE9-831B-AA8D14EDC4F6} TPRT_Object 42
    Key xsd:string text secret
end
class TULB_Other ZUD_Other IULB_Other {8BEEDEC8-2E4D-422F-B8ED-E2EB7F47FD49} TPRT_Object 42
    Key xsd:string text secret
end
order
    ZUD_Space ZUD_Other
end
'''
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'Classes.txt')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(secret)
        header, source = os.path.join(folder, 'C.h'), os.path.join(folder, 'C.cpp')
        result = subprocess.run([sys.executable, GEN, path, '--header', header, '--source', source],
                                capture_output=True, text=True)
        expect('secret status', result.returncode, 0)
        text = open(source, encoding='utf-8').read() if result.returncode == 0 else ''
        expect('secret registered once', text.count('RegisterSecretXMLElement(QStringLiteral("Key"));'), 1)

    # --check fails on a unit that differs from the table.
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'Classes.txt')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(table41)
        idl = os.path.join(folder, 'Out.idl')
        with open(idl, 'w', encoding='utf-8') as f:
            f.write('# typed by hand\n')
        result = subprocess.run([sys.executable, GEN, path, '--idl', idl, '--check'], capture_output=True, text=True)
        expect('check', result.returncode, 1)

    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
