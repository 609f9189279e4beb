#!/usr/bin/env python3
"""Specctra design files over KiCad's own pcbnew module. Usage:
  pcbnew_specctra.py export BOARD DSN   writes the KiCad board's Specctra design file (pcbnew's
                                        own exporter);
  pcbnew_specctra.py import DSN BOARD   makes a KiCad 6 board of a Specctra design file: its
                                        copper layers and outline, its components with their
                                        pads (from the file's images and padstacks), its nets
                                        and its routed wires (straight and arcs) and vias.
  pcbnew_specctra.py session SES BOARD OUT
                                        writes to OUT the KiCad board BOARD routed as the
                                        router's session file SES says: its tracks and vias
                                        replaced with the session's wires (straight and
                                        arcs) and vias, its footprints placed as the
                                        session's placement says; pin swaps are counted,
                                        not made (they change the schematic's nets too).
Prints one "<what>\t<count>" line for what it made. Exit status 3 when pcbnew cannot be
imported, 2 when a file cannot be read or written or is no design or session file."""

import math
import os
import re
import sys

try:
    import pcbnew
except ImportError as e:
    print(f"KiCad's pcbnew Python module cannot be imported: {e}", file=sys.stderr)
    sys.exit(3)

MAX_BYTES = 256 << 20  # a design file larger than this is none of a board's
MAX_DEPTH = 256  # lists nest a few levels deep in a design file
NM_PER_UNIT = {"inch": 25400000.0, "mil": 25400.0, "cm": 10000000.0, "mm": 1000000.0, "um": 1000.0}


class DesignFileError(Exception):
    pass


def tokens(text):
    """The file's tokens: "(", ")" and atoms, a quoted atom without its quotes. The quote
    character is the one the file's parser section names after string_quote."""
    quote = '"'
    i, n = 0, len(text)
    previous = None
    while i < n:
        c = text[i]
        if c.isspace():
            i += 1
            continue
        if c in "()":
            yield c
            previous = c
            i += 1
            continue
        if previous == "string_quote":
            quote = c
            previous = c
            i += 1
            yield c
            continue
        if c == quote:
            end = text.find(quote, i + 1)
            if end < 0:
                raise DesignFileError(f"a quoted text at offset {i} is not closed")
            previous = text[i + 1:end]
            yield previous
            i = end + 1
            continue
        j = i
        while j < n and not text[j].isspace() and text[j] not in "()":
            j += 1
        previous = text[i:j]
        yield previous
        i = j


def parse(text, root="pcb", what="Specctra design file"):
    """The file as nested lists of atoms, its one top list named root."""
    stack = [[]]
    for token in tokens(text):
        if token == "(":
            if len(stack) > MAX_DEPTH:
                raise DesignFileError(f"lists nest deeper than {MAX_DEPTH} levels")
            stack.append([])
        elif token == ")":
            if len(stack) == 1:
                raise DesignFileError("a list is closed that was never opened")
            done = stack.pop()
            stack[-1].append(done)
        else:
            stack[-1].append(token)
    if len(stack) != 1:
        raise DesignFileError("the file ends inside a list")
    top = [item for item in stack[0] if isinstance(item, list)]
    if len(top) != 1 or not top[0] or str(top[0][0]).lower() != root:
        raise DesignFileError(f"it is no {what} (it does not start with \"({root}\")")
    return top[0]


def children(node, name):
    return [item for item in node if isinstance(item, list) and item and str(item[0]).lower() == name]


def child(node, name):
    found = children(node, name)
    return found[0] if found else None


def number(atom):
    try:
        value = float(atom)
    except (TypeError, ValueError):
        raise DesignFileError(f"\"{atom}\" is no number")
    if not math.isfinite(value):
        raise DesignFileError(f"\"{atom}\" is no finite number")
    return value


class Design:
    def __init__(self, root):
        unit = child(root, "unit") or child(root, "resolution")
        self.scale = NM_PER_UNIT.get(str(unit[1]).lower() if unit and len(unit) > 1 else "mil")
        if self.scale is None:
            raise DesignFileError(f"the unit \"{unit[1]}\" is not known")
        self.root = root

    def point(self, x, y):
        # The file's y grows upwards, the board's downwards.
        return pcbnew.wxPoint(int(round(number(x) * self.scale)), int(round(-number(y) * self.scale)))

    def length(self, atom):
        return int(round(number(atom) * self.scale))


def copper_layers(design, board):
    structure = child(design.root, "structure") or []
    names = [str(layer[1]) for layer in children(structure, "layer") if len(layer) > 1]
    if not names:
        raise DesignFileError("its structure names no layer")
    count = max(2, len(names) + len(names) % 2)
    board.SetCopperLayerCount(count)
    ids = {}
    for index, name in enumerate(names):
        if index == len(names) - 1 and index > 0:
            ids[name] = pcbnew.B_Cu
        elif index == 0:
            ids[name] = pcbnew.F_Cu
        else:
            ids[name] = pcbnew.In1_Cu + index - 1
    return ids


def outline(design, board):
    structure = child(design.root, "structure") or []
    made = 0
    for boundary in children(structure, "boundary"):
        for shape in boundary[1:]:
            if not isinstance(shape, list) or not shape:
                continue
            kind = str(shape[0]).lower()
            if kind == "rect" and len(shape) >= 6:
                x1, y1, x2, y2 = shape[2:6]
                points = [design.point(x1, y1), design.point(x2, y1), design.point(x2, y2),
                          design.point(x1, y2), design.point(x1, y1)]
            elif kind in ("path", "polygon") and len(shape) >= 7:
                values = shape[3:]
                points = [design.point(values[i], values[i + 1]) for i in range(0, len(values) - 1, 2)]
                if kind == "polygon":
                    points.append(points[0])
            else:
                continue
            for start, end in zip(points, points[1:]):
                segment = pcbnew.PCB_SHAPE(board)
                segment.SetShape(pcbnew.SHAPE_T_SEGMENT)
                segment.SetLayer(pcbnew.Edge_Cuts)
                segment.SetWidth(100000)
                segment.SetStart(start)
                segment.SetEnd(end)
                board.Add(segment)
                made += 1
    return made


class Padstack:
    """A padstack's copper: its shape and size, its offset, and its layers."""

    def __init__(self, design, node, layer_ids):
        self.name = str(node[1])
        self.layers = set()
        self.shape, self.size, self.offset = pcbnew.PAD_SHAPE_CIRCLE, (1000000, 1000000), (0, 0)
        shaped = False
        for entry in children(node, "shape"):
            if len(entry) < 2 or not isinstance(entry[1], list) or len(entry[1]) < 3:
                continue
            form = entry[1]
            kind, layer = str(form[0]).lower(), str(form[1])
            if layer.lower() == "signal":
                self.layers.update(layer_ids.values())
            elif layer in layer_ids:
                self.layers.add(layer_ids[layer])
            if shaped:
                continue
            shaped = True
            if kind == "circle":
                d = design.length(form[2])
                self.shape, self.size = pcbnew.PAD_SHAPE_CIRCLE, (d, d)
                if len(form) >= 5:
                    self.offset = (design.length(form[3]), -design.length(form[4]))
            elif kind == "rect" and len(form) >= 6:
                x1, y1, x2, y2 = (design.length(v) for v in form[2:6])
                self.shape, self.size = pcbnew.PAD_SHAPE_RECT, (abs(x2 - x1), abs(y2 - y1))
                self.offset = ((x1 + x2) // 2, -(y1 + y2) // 2)
            elif kind == "path" and len(form) >= 7:
                w = design.length(form[2])
                xs = [design.length(v) for v in form[3::2]]
                ys = [design.length(v) for v in form[4::2]]
                self.shape = pcbnew.PAD_SHAPE_OVAL
                self.size = (max(xs) - min(xs) + w, max(ys) - min(ys) + w)
                self.offset = ((max(xs) + min(xs)) // 2, -(max(ys) + min(ys)) // 2)
            elif kind == "polygon" and len(form) >= 7:
                xs = [design.length(v) for v in form[3::2]]
                ys = [design.length(v) for v in form[4::2]]
                self.shape, self.size = pcbnew.PAD_SHAPE_RECT, (max(xs) - min(xs), max(ys) - min(ys))
                self.offset = ((max(xs) + min(xs)) // 2, -(max(ys) + min(ys)) // 2)
        # A via's name carries its hole ("Via[0-1]_1600:600_um"); a design file gives a pad
        # none, so a through pad gets a hole of half its smaller size.
        hole = re.search(r"_(\d+(?:\.\d+)?):(\d+(?:\.\d+)?)_(um|mm|mil)$", self.name)
        smaller = min(self.size)
        self.drill = (int(round(float(hole.group(2)) * NM_PER_UNIT[hole.group(3)])) if hole
                      else max(smaller // 2, 1))
        self.through = len(self.layers) > 1


def make_pad(footprint, stack, number_text, position, rotation, layer_ids):
    pad = pcbnew.PAD(footprint)
    pad.SetNumber(number_text)
    pad.SetShape(stack.shape)
    pad.SetSize(pcbnew.wxSize(max(stack.size[0], 1), max(stack.size[1], 1)))
    pad.SetOffset(pcbnew.wxPoint(*stack.offset))
    if stack.through:
        pad.SetAttribute(pcbnew.PAD_ATTRIB_PTH)
        pad.SetDrillSize(pcbnew.wxSize(stack.drill, stack.drill))
        pad.SetLayerSet(pad.PTHMask())
    else:
        layer = next(iter(stack.layers), pcbnew.F_Cu)
        pad.SetAttribute(pcbnew.PAD_ATTRIB_SMD)
        pad.SetLayerSet(pad.SMDMask() if layer == pcbnew.F_Cu else pcbnew.FlipLayerMask(pad.SMDMask()))
    pad.SetPos0(position)
    pad.SetPosition(position)
    pad.SetOrientationDegrees(rotation)
    footprint.Add(pad)
    return pad


def import_design(dsn_path, board_path):
    if os.path.getsize(dsn_path) > MAX_BYTES:
        raise DesignFileError(f"it is larger than {MAX_BYTES >> 20} MB")
    with open(dsn_path, encoding="utf-8", errors="replace") as f:
        design = Design(parse(f.read()))
    board = pcbnew.BOARD()
    layer_ids = copper_layers(design, board)
    made = {"outline segments": outline(design, board)}

    library = child(design.root, "library") or []
    stacks = {str(p[1]): Padstack(design, p, layer_ids) for p in children(library, "padstack") if len(p) > 1}
    images = {str(i[1]): i for i in children(library, "image") if len(i) > 1}

    nets = {}
    for net in children(child(design.root, "network") or [], "net"):
        if len(net) < 2:
            continue
        item = pcbnew.NETINFO_ITEM(board, str(net[1]))
        board.Add(item)
        nets[str(net[1])] = item
        for pins in children(net, "pins"):
            for pin in pins[1:]:
                if isinstance(pin, str):
                    nets.setdefault(("pin", pin), item)

    footprints = 0
    for component in children(child(design.root, "placement") or [], "component"):
        if len(component) < 2:
            continue
        image_name = str(component[1])
        image = images.get(image_name)
        for place in children(component, "place"):
            if len(place) < 4:
                continue
            footprint = pcbnew.FOOTPRINT(board)
            reference = str(place[1])
            footprint.SetReference(reference)
            value = child(place, "pn")
            footprint.SetValue(str(value[1]) if value and len(value) > 1 else "")
            library_name = image_name.split("::")[0]
            nickname, _, name = library_name.rpartition(":")
            footprint.SetFPID(pcbnew.LIB_ID(nickname, name))
            for pin in children(image or [], "pin"):
                rest = pin[1:]
                rotation = 0.0
                for entry in [r for r in rest if isinstance(r, list)]:
                    if str(entry[0]).lower() == "rotate" and len(entry) > 1:
                        rotation = number(entry[1])
                atoms = [r for r in rest if not isinstance(r, list)]
                if len(atoms) < 4 or atoms[0] not in stacks:
                    continue
                pad = make_pad(footprint, stacks[atoms[0]], atoms[1], design.point(atoms[2], atoms[3]),
                               rotation, layer_ids)
                net = nets.get(("pin", f"{reference}-{atoms[1]}"))
                if net:
                    pad.SetNet(net)
            side = str(place[4]).lower() if len(place) > 4 and isinstance(place[4], str) else "front"
            rotation = number(place[5]) if len(place) > 5 and isinstance(place[5], str) else 0.0
            position = design.point(place[2], place[3])
            footprint.SetPosition(position)
            if side == "back":
                # The file mirrors a back side's image left to right, the board top to bottom:
                # the same but for a half turn.
                footprint.Flip(position, False)
                rotation -= 180.0
            footprint.SetOrientationDegrees(rotation)
            board.Add(footprint)
            footprints += 1
    made["footprints"] = footprints
    made["nets"] = len([k for k in nets if isinstance(k, str)])

    tracks = arcs = vias = 0
    wiring = child(design.root, "wiring") or []
    for wire in children(wiring, "wire"):
        net_entry = child(wire, "net")
        net = nets.get(str(net_entry[1])) if net_entry and len(net_entry) > 1 else None
        qarc = child(wire, "qarc")
        if qarc and len(qarc) == 9 and str(qarc[1]) in layer_ids:
            add_arc(board, layer_ids[str(qarc[1])], design.length(qarc[2]),
                    arc_through(str(net_entry[1]) if net else "", design.scale, qarc[3:]), net)
            arcs += 1
            continue
        path = child(wire, "path")
        if not path or len(path) < 7 or str(path[1]) not in layer_ids:
            continue
        width = design.length(path[2])
        values = path[3:]
        points = [design.point(values[i], values[i + 1]) for i in range(0, len(values) - 1, 2)]
        for start, end in zip(points, points[1:]):
            track = pcbnew.PCB_TRACK(board)
            track.SetLayer(layer_ids[str(path[1])])
            track.SetWidth(width)
            track.SetStart(start)
            track.SetEnd(end)
            if net:
                track.SetNet(net)
            board.Add(track)
            tracks += 1
    for via_node in children(wiring, "via"):
        if len(via_node) < 4 or str(via_node[1]) not in stacks:
            continue
        stack = stacks[str(via_node[1])]
        via = pcbnew.PCB_VIA(board)
        via.SetPosition(design.point(via_node[2], via_node[3]))
        via.SetWidth(max(stack.size))
        via.SetDrill(stack.drill)
        via.SetLayerPair(pcbnew.F_Cu, pcbnew.B_Cu)
        net_entry = child(via_node, "net")
        if net_entry and len(net_entry) > 1 and str(net_entry[1]) in nets:
            via.SetNet(nets[str(net_entry[1])])
        board.Add(via)
        vias += 1
    made["tracks"] = tracks
    made["arcs"] = arcs
    made["vias"] = vias
    if not pcbnew.SaveBoard(board_path, board):
        raise OSError(f"the board cannot be written to {board_path}")
    return made


def copper_names(board):
    """The board's copper layers by every name a design file of it may give them: the user's
    name, KiCad's own, and either with its spaces as underscores."""
    names = {}
    for layer in board.GetEnabledLayers().CuStack():
        for name in (board.GetLayerName(layer), board.GetStandardLayerName(layer)):
            names.setdefault(name, layer)
            names.setdefault(name.replace(" ", "_"), layer)
    return names


class SessionVia:
    """A via padstack of the session: its diameter, hole and the copper it spans."""

    def __init__(self, diameter, drill, layers):
        self.diameter, self.drill, self.layers = diameter, drill, layers


def session_vias(routes, scale, layers, board):
    """The session's via padstacks (its library_out), and a reader of a padstack's name for
    those it names but does not describe (a design file's own "Via[0-1]_800:400_um")."""
    vias = {}
    for stack in children(child(routes, "library_out") or [], "padstack"):
        if len(stack) < 2:
            continue
        diameter, spanned = 0, []
        for shape in children(stack, "shape"):
            form = shape[1] if len(shape) > 1 and isinstance(shape[1], list) else []
            if len(form) < 3 or str(form[1]) not in layers:
                continue
            spanned.append(layers[str(form[1])])
            if str(form[0]).lower() == "circle":
                diameter = max(diameter, int(round(number(form[2]) * scale)))
        vias[str(stack[1])] = (diameter, spanned)

    settings = board.GetDesignSettings()

    def find(name):
        diameter, spanned = vias.get(name, (0, []))
        named = re.search(r"_(\d+(?:\.\d+)?):(\d+(?:\.\d+)?)_(um|mm|mil)$", name)
        if named:
            unit = NM_PER_UNIT[named.group(3)]
            diameter = diameter or int(round(float(named.group(1)) * unit))
            drill = int(round(float(named.group(2)) * unit))
        elif name in vias:
            drill = settings.GetCurrentViaDrill()
        else:
            raise DesignFileError(f"the via padstack \"{name}\" is described nowhere in it")
        if not diameter:
            raise DesignFileError(f"the via padstack \"{name}\" has no round copper")
        if drill <= 0 or drill >= diameter:
            raise DesignFileError(f"the via padstack \"{name}\" has a hole as large as its copper")
        if not spanned:
            spanned = [pcbnew.F_Cu, pcbnew.B_Cu]
        order = list(board.GetEnabledLayers().CuStack())
        spanned.sort(key=lambda layer: order.index(layer) if layer in order else len(order))
        return SessionVia(diameter, drill, (spanned[0], spanned[-1]))

    return find


def session_scale(node, *fallbacks):
    """Nanometres per unit of a session's section: its own resolution, else the first of the
    fallbacks' (the routes' or the session's)."""
    for where in (node,) + fallbacks:
        resolution = child(where, "resolution") if where is not None else None
        if resolution is not None:
            break
    if not resolution or len(resolution) < 3:
        raise DesignFileError(f"its {node[0]} give no resolution" if node[0] == "routes"
                              else f"its {node[0]} gives no resolution")
    unit = NM_PER_UNIT.get(str(resolution[1]).lower())
    if unit is None:
        raise DesignFileError(f"the unit \"{resolution[1]}\" is not known")
    per_unit = number(resolution[2])
    if per_unit <= 0:
        raise DesignFileError(f"the resolution {resolution[2]} is no positive number")
    return unit / per_unit


def point_of(scale):
    def point(x, y):
        # The file's y grows upwards, the board's downwards.
        return pcbnew.wxPoint(int(round(number(x) * scale)), int(round(-number(y) * scale)))
    return point


def arc_through(name, scale, values):
    """A qarc's start, mid and end on the board: the arc about its centre from its start to its
    end the shorter way round (a quarter circle, as a router writes them); a half circle turns
    counterclockwise as the file sees it."""
    sx, sy, ex, ey, cx, cy = (number(v) for v in values)
    r0, r1 = math.hypot(sx - cx, sy - cy), math.hypot(ex - cx, ey - cy)
    if (sx, sy) == (ex, ey):
        raise DesignFileError(f"an arc of the net \"{name}\" ends where it starts")
    if min(r0, r1) == 0 or abs(r0 - r1) > max(0.01 * max(r0, r1), 1000.0 / scale):
        raise DesignFileError(f"an arc of the net \"{name}\" is no arc about its centre")
    a0, a1 = math.atan2(sy - cy, sx - cx), math.atan2(ey - cy, ex - cx)
    sweep = math.remainder(a1 - a0, 2 * math.pi)
    if sweep <= -math.pi + 1e-12:
        sweep = math.pi
    middle, radius = a0 + sweep / 2, (r0 + r1) / 2
    point = point_of(scale)
    return (point(sx, sy), point(cx + radius * math.cos(middle), cy + radius * math.sin(middle)),
            point(ex, ey))


def add_arc(board, layer, width, points, net):
    start, mid, end = points
    arc = pcbnew.PCB_ARC(board)
    arc.SetLayer(layer)
    arc.SetWidth(width)
    arc.SetStart(start)
    arc.SetMid(mid)
    arc.SetEnd(end)
    if net:
        arc.SetNet(net)
    board.Add(arc)


def read_routes(routes, board, board_path, layers):
    """The session's tracks, arcs and vias, each with its net, and the count of its wires of
    other shapes; raises on the first that does not fit the board."""
    scale = session_scale(routes)
    point = point_of(scale)
    via_of = session_vias(routes, scale, layers, board)
    tracks, arcs, vias, other_shapes = [], [], [], 0
    for net_node in children(child(routes, "network_out") or [], "net"):
        if len(net_node) < 2:
            continue
        name = str(net_node[1])
        net = board.FindNet(name)
        if net is None:
            raise DesignFileError(f"the net \"{name}\" is not on the board {board_path}")
        for wire in children(net_node, "wire"):
            path, qarc = child(wire, "path"), child(wire, "qarc")
            shape = path or qarc
            if shape is None:
                other_shapes += 1
                continue
            if path and (len(path) < 7 or (len(path) - 3) % 2):
                raise DesignFileError(f"a wire of the net \"{name}\" has no whole path")
            if qarc and len(qarc) != 9:
                raise DesignFileError(f"an arc of the net \"{name}\" has no start, end and centre")
            if str(shape[1]) not in layers:
                raise DesignFileError(f"a wire of the net \"{name}\" is on the layer \"{shape[1]}\", "
                                      "which the board has no copper of")
            width = int(round(number(shape[2]) * scale))
            if width <= 0:
                raise DesignFileError(f"a wire of the net \"{name}\" has no width")
            layer = layers[str(shape[1])]
            if qarc:
                arcs.append((layer, width, arc_through(name, scale, qarc[3:]), net))
                continue
            values = path[3:]
            points = [point(values[i], values[i + 1]) for i in range(0, len(values), 2)]
            for start, end in zip(points, points[1:]):
                if start != end:
                    tracks.append((layer, width, start, end, net))
        for via_node in children(net_node, "via"):
            if len(via_node) < 4 or isinstance(via_node[1], list):
                raise DesignFileError(f"a via of the net \"{name}\" has no padstack and place")
            vias.append((via_of(str(via_node[1])), point(via_node[2], via_node[3]), net))
    return tracks, arcs, vias, other_shapes


def read_placement(placement, board, board_path, *fallbacks):
    """The footprints the session places: each with its place, its rotation as the board gives
    it, and whether it goes on the back. A place without a point leaves its component where it
    is."""
    point = point_of(session_scale(placement, *fallbacks))
    places = []
    for component in children(placement, "component"):
        for place in children(component, "place"):
            atoms = [a for a in place[1:] if not isinstance(a, list)]
            if len(atoms) == 1:
                continue
            reference = str(atoms[0]) if atoms else "?"
            if len(atoms) < 5:
                raise DesignFileError(f"the place of the component \"{reference}\" gives no point, side "
                                      "and rotation")
            footprint = board.FindFootprintByReference(reference)
            if footprint is None:
                raise DesignFileError(f"the component \"{reference}\" is not on the board {board_path}")
            side = str(atoms[3]).lower()
            if side not in ("front", "back"):
                raise DesignFileError(f"the component \"{reference}\" is placed on the side \"{atoms[3]}\", "
                                      "which is neither front nor back")
            rotation = number(atoms[4])
            # The file mirrors a back side's image left to right, the board top to bottom: the
            # same but for a half turn.
            places.append((footprint, point(atoms[1], atoms[2]), rotation - 180.0 if side == "back" else rotation,
                           side == "back"))
    return places


def pin_swaps(was_is):
    """The number of the session's pin swaps; each names the pins whose nets traded places."""
    swaps = 0
    for pins in children(was_is, "pins"):
        if len([p for p in pins[1:] if not isinstance(p, list)]) < 2:
            raise DesignFileError("a pin swap of its was_is names fewer than two pins")
        swaps += 1
    return swaps


def import_session(ses_path, board_path, out_path):
    if os.path.getsize(ses_path) > MAX_BYTES:
        raise DesignFileError(f"it is larger than {MAX_BYTES >> 20} MB")
    with open(ses_path, encoding="utf-8", errors="replace") as f:
        session = parse(f.read(), "session", "Specctra session file")
    routes, placement, was_is = child(session, "routes"), child(session, "placement"), child(session, "was_is")
    if routes is None and placement is None:
        raise DesignFileError("it holds no routes and no placement")

    board = pcbnew.LoadBoard(board_path)
    layers = copper_names(board)

    # Everything is read and checked before the board changes: a bad file leaves no half.
    tracks, arcs, vias, other_shapes = read_routes(routes, board, board_path, layers) if routes else ([], [], [], 0)
    places = read_placement(placement, board, board_path, routes, session) if placement else []
    swaps = pin_swaps(was_is) if was_is else 0

    moved = turned = flipped = 0
    for footprint, position, rotation, back in places:
        if footprint.IsFlipped() != back:
            footprint.Flip(footprint.GetPosition(), False)
            flipped += 1
        elif abs(math.remainder(footprint.GetOrientationDegrees() - rotation, 360.0)) > 1e-6:
            turned += 1
        if footprint.GetPosition() != position:
            footprint.SetPosition(position)
            moved += 1
        footprint.SetOrientationDegrees(rotation)

    # A session's routes are the whole routing: what the board had is replaced, as the router
    # saw it. A session of placement alone leaves the board's routing as it is.
    removed = {"PCB_VIA": 0, "PCB_TRACK": 0, "PCB_ARC": 0}
    if routes is not None:
        for item in list(board.GetTracks()):
            removed[item.GetClass()] = removed.get(item.GetClass(), 0) + 1
            board.Delete(item)
    for layer, width, start, end, net in tracks:
        track = pcbnew.PCB_TRACK(board)
        track.SetLayer(layer)
        track.SetWidth(width)
        track.SetStart(start)
        track.SetEnd(end)
        track.SetNet(net)
        board.Add(track)
    for layer, width, points, net in arcs:
        add_arc(board, layer, width, points, net)
    for stack, position, net in vias:
        via = pcbnew.PCB_VIA(board)
        through = stack.layers == (pcbnew.F_Cu, pcbnew.B_Cu)
        via.SetViaType(pcbnew.VIATYPE_THROUGH if through else pcbnew.VIATYPE_BLIND_BURIED)
        via.SetPosition(position)
        via.SetWidth(stack.diameter)
        via.SetDrill(stack.drill)
        via.SetLayerPair(*stack.layers)
        via.SetNet(net)
        board.Add(via)
    if not pcbnew.SaveBoard(out_path, board):
        raise OSError(f"the board cannot be written to {out_path}")
    return {"routes": 1 if routes is not None else 0, "tracks": len(tracks), "arcs": len(arcs), "vias": len(vias),
            "removed tracks": removed["PCB_TRACK"] + removed["PCB_ARC"], "removed vias": removed["PCB_VIA"],
            "wires of other shapes": other_shapes, "moved footprints": moved, "turned footprints": turned,
            "flipped footprints": flipped, "pin swaps": swaps}


def main(arguments):
    if not ((len(arguments) == 3 and arguments[0] in ("export", "import")) or
            (len(arguments) == 4 and arguments[0] == "session")):
        print(__doc__, file=sys.stderr)
        return 2
    what, source, target = arguments[:3]
    try:
        if what == "session":
            for name, count in import_session(source, target, arguments[3]).items():
                print(f"{name}\t{count}")
        elif what == "export":
            board = pcbnew.LoadBoard(source)
            if not pcbnew.ExportSpecctraDSN(board, target):
                raise OSError(f"pcbnew wrote no design file to {target}")
            print(f"footprints\t{len(board.GetFootprints())}")
        else:
            for name, count in import_design(source, target).items():
                print(f"{name}\t{count}")
    except DesignFileError as e:
        print(f"{source}: {e}", file=sys.stderr)
        return 2
    except Exception as e:  # pcbnew raises its reader's and writer's errors as plain exceptions
        print(f"{source}: {e}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
