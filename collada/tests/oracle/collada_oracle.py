#!/usr/bin/python3
"""Independent reading of COLLADA documents for the converter's tests, through Debian's python3-collada.

Usage: collada_oracle.py DOCUMENT...

Prints one JSON object per document, one a line, in the order given: the document's scene in world space,
in the document's own axes, as python-collada binds it (each node's transforms applied in document order,
instance_node through the node it names):
  file        the path given
  up_axis     "X_UP", "Y_UP" or "Z_UP"
  errors      what python-collada reported and skipped (its own texts)
  triangles   every triangle of every instanced geometry and controller (a skin as its bind shape, a morph as its
              base mesh), as one text of numbers separated by blanks, per triangle: 1 with normals or 0, the count S
              of texture coordinate sets, 9 coordinates of its corners, 9 of their unit normals (when it has
              them), and 6 per set of their texture coordinates (the sets by their set attribute, the one a
              bind_vertex_input gives the material's diffuse texture first); polygons are fanned from their first
              corner, as python-collada triangulates them
  concave     polygons that lie in a plane and are not convex in it, each {"corners": their count, "area",
              "points": their places, 3 numbers a corner, in order}: a fan is not their surface, so their
              triangles are not listed. A polygon with a corner off its plane by more than 1 % of its extent
              has no plane; it is listed as its fan, which is how the converter splits it too (README).
  degenerate  the count of triangles with two corners at one place (not listed)
  no_normals  whether some primitive has no normals
  cameras     {"kind": "perspective" or "orthographic", "name", "position", "direction", "up",
              "yfov", "xfov", "aspect_ratio", "znear", "zfar"} (fields of view in degrees, null when not given)
  lights      {"kind": "ambient", "directional", "point" or "spot", "name", "color", "position",
              "direction", "constant_att", "linear_att", "quad_att", "falloff_ang", "falloff_exp"}
A document python-collada cannot read gives {"file", "failed": reason}. A document whose numbers python-collada
cannot read because they are written with decimal commas ("21,920870 0,000000") is read again with every comma
between two digits of an element's numeric text taken as a decimal point; "decimal_commas" then says so.

Two faults of python-collada are worked round, neither touching what is compared: an effect whose colour it
cannot read fails with a TypeError while formatting its message (it is skipped as the malformed effect it
names), and a geometry or controller instance whose instance_material names no material is dropped whole
(the material binding is dropped instead; materials are not compared).
"""

import io
import json
import re
import sys

import numpy

import collada
from collada import material as collada_material
from collada import scene as collada_scene
from collada.common import (DaeBrokenRefError, DaeError, DaeIncompleteError, DaeMalformedError,
                            DaeUnsupportedError)

# The text of an element that holds only numbers, and a comma between two of its digits.
_NUMERIC_TEXT = re.compile(rb'>([-+0-9.,eE\s]+)<')
_DECIMAL_COMMA = re.compile(rb'(?<=[0-9]),(?=[0-9])')
_IGNORED = [DaeUnsupportedError, DaeBrokenRefError, DaeIncompleteError, DaeMalformedError]

# Relative size below which a triangle's corners count as one place, and a polygon's turn as straight.
_DEGENERATE = 1e-7
# The fraction of a polygon's extent by which a corner may stand off its plane.
_WARPED = 0.01


def _patch():
    load_param = collada_material.Effect._loadShadingParam

    def load_shading_param(doc, localscope, node):
        try:
            return load_param(doc, localscope, node)
        except TypeError as ex:
            raise DaeMalformedError('Corrupted parameter in effect: %s' % ex)

    collada_material.Effect._loadShadingParam = staticmethod(load_shading_param)

    def bound_materials(doc, node):
        path = '%s/%s/%s' % (doc.tag('bind_material'), doc.tag('technique_common'), doc.tag('instance_material'))
        found = []
        for matnode in node.findall(path):
            try:
                found.append(collada_scene.MaterialNode.load(doc, matnode))
            except DaeError as ex:
                doc.errors.append(ex)
        return found

    def instance_loader(kind, library, node_class):
        def load(doc, node):
            url = node.get('url')
            if not url or not url.startswith('#'):
                raise DaeMalformedError('Invalid url in %s instance %s' % (kind, url))
            target = getattr(doc, library).get(url[1:])
            if not target:
                raise DaeBrokenRefError('%s %s not found in library' % (kind.capitalize(), url))
            return node_class(target, bound_materials(doc, node), xmlnode=node)
        return staticmethod(load)

    collada_scene.GeometryNode.load = instance_loader('geometry', 'geometries', collada_scene.GeometryNode)
    collada_scene.ControllerNode.load = instance_loader('controller', 'controllers', collada_scene.ControllerNode)


def _floats(a):
    return [float(x) for x in numpy.asarray(a, dtype=numpy.float64).ravel()]


def _normalised(v):
    length = numpy.linalg.norm(v)
    return v / length if length > 0 else v


def _polygon_normal(points):
    """Newell's normal of a polygon: its direction is the plane's, its length twice the area."""
    n = numpy.zeros(3)
    for i in range(len(points)):
        a, b = points[i], points[(i + 1) % len(points)]
        n += numpy.array([(a[1] - b[1]) * (a[2] + b[2]), (a[2] - b[2]) * (a[0] + b[0]),
                          (a[0] - b[0]) * (a[1] + b[1])])
    return n


def _is_convex(points, size):
    """Whether every corner turns the same way about the polygon's normal (straight corners allowed)."""
    normal = _normalised(_polygon_normal(points))
    count = len(points)
    for i in range(count):
        a, b, c = points[i - 1], points[i], points[(i + 1) % count]
        turn = numpy.dot(numpy.cross(b - a, c - b), normal)
        if turn < -_DEGENERATE * size * size:
            return False
    return True


def _is_warped(points):
    """Whether a corner stands off the plane through the corners' centre with Newell's normal by more than
    _WARPED of the polygon's extent."""
    normal = _normalised(_polygon_normal(points))
    centre = points.mean(axis=0)
    extent = float(numpy.max(points.max(axis=0) - points.min(axis=0)))
    return max(abs(float(numpy.dot(p - centre, normal))) for p in points) > _WARPED * extent


def _texcoord_order(primitive, material_nodes):
    """The primitive's texture-coordinate sets in the order a model keeps them, as indices into its inputs: by their
    set (inputs of one set in document order), the set that the material's bind_vertex_input gives its diffuse
    texture first."""
    sets = [int(i[3]) if i[3] not in (None, '') else 0 for i in primitive.sources.get('TEXCOORD', [])]
    first = None
    node = material_nodes.get(primitive.material) if material_nodes else None
    if node is not None:
        texcoord = getattr(getattr(node.target.effect, 'diffuse', None), 'texcoord', None)
        for semantic, input_semantic, input_set in node.inputs:
            if semantic == texcoord and input_semantic == 'TEXCOORD' and first is None:
                first = int(input_set)
    return sorted(range(len(sets)), key=lambda k: (0, 0) if sets[k] == first else (1, sets[k]))


class _Reader:
    def __init__(self):
        self.triangles = []
        self.concave = []
        self.degenerate = 0
        self.no_normals = False

    def add_geometry(self, bound):
        matrix = numpy.asarray(bound.matrix, dtype=numpy.float64)
        linear = matrix[:3, :3]
        normal_matrix = numpy.linalg.inv(linear).T if abs(numpy.linalg.det(linear)) > 0 else linear
        for primitive in bound.original.primitives:
            if isinstance(primitive, collada.lineset.LineSet):
                continue
            if primitive.normal is None:
                self.no_normals = True
            order = _texcoord_order(primitive, getattr(bound, 'materialnodebysymbol', {}))
            for shape in primitive:
                self._add_shape(shape, matrix, normal_matrix, order)

    def _add_shape(self, shape, matrix, normal_matrix, order):
        points = numpy.asarray(shape.vertices, dtype=numpy.float64) @ matrix[:3, :3].T + matrix[:3, 3]
        normals = None
        if shape.normals is not None:
            normals = numpy.asarray(shape.normals, dtype=numpy.float64) @ normal_matrix.T
            normals = numpy.array([_normalised(n) for n in normals])
        uvs = [numpy.asarray(shape.texcoords[k], dtype=numpy.float64)[:, :2] for k in order]
        size = max(1.0, float(numpy.max(numpy.abs(points))))
        if len(points) > 3 and not _is_convex(points, size) and not _is_warped(points):
            self.concave.append({'corners': len(points), 'area': float(numpy.linalg.norm(_polygon_normal(points))) / 2,
                                 'points': _floats(points)})
            return
        for k in range(1, len(points) - 1):
            corners = [0, k, k + 1]
            p = points[corners]
            if min(numpy.linalg.norm(p[0] - p[1]), numpy.linalg.norm(p[1] - p[2]),
                   numpy.linalg.norm(p[2] - p[0])) <= _DEGENERATE * size:
                self.degenerate += 1
                continue
            values = [1 if normals is not None else 0, len(uvs)] + _floats(p)
            if normals is not None:
                values += _floats(normals[corners])
            for t in uvs:
                values += _floats(t[corners])
            self.triangles.append(' '.join('%.8g' % v for v in values))


def _camera(bound):
    original = bound.original
    perspective = isinstance(bound, collada.camera.BoundPerspectiveCamera)
    return {'kind': 'perspective' if perspective else 'orthographic', 'name': original.id,
            'position': _floats(bound.position), 'direction': _floats(_normalised(bound.direction)),
            'up': _floats(_normalised(bound.up)), 'yfov': getattr(original, 'yfov', None) if perspective else None,
            'xfov': getattr(original, 'xfov', None) if perspective else None, 'aspect_ratio': original.aspect_ratio,
            'znear': original.znear, 'zfar': original.zfar}


def _light(bound):
    kinds = [(collada.light.BoundAmbientLight, 'ambient'), (collada.light.BoundDirectionalLight, 'directional'),
             (collada.light.BoundPointLight, 'point'), (collada.light.BoundSpotLight, 'spot')]
    kind = next(name for cls, name in kinds if isinstance(bound, cls))
    direction = getattr(bound, 'direction', None)
    return {'kind': kind, 'name': bound.original.id, 'color': _floats(bound.color[:3]),
            'position': _floats(bound.position) if hasattr(bound, 'position') else None,
            'direction': None if direction is None else _floats(_normalised(numpy.asarray(direction))),
            'constant_att': getattr(bound, 'constant_att', None), 'linear_att': getattr(bound, 'linear_att', None),
            'quad_att': getattr(bound, 'quad_att', None), 'falloff_ang': getattr(bound, 'falloff_ang', None),
            'falloff_exp': getattr(bound, 'falloff_exp', None)}


def _load(path):
    """The document and whether its decimal commas were read as points."""
    try:
        return collada.Collada(path, ignore=_IGNORED), False
    except ValueError:
        with open(path, 'rb') as f:
            text = f.read()
        if not _DECIMAL_COMMA.search(text):
            raise
        text = _NUMERIC_TEXT.sub(lambda m: b'>' + _DECIMAL_COMMA.sub(b'.', m.group(1)) + b'<', text)
        return collada.Collada(io.BytesIO(text), ignore=_IGNORED), True


def read(path):
    try:
        doc, decimal_commas = _load(path)
    except Exception as ex:  # python-collada's own failure is this document's answer
        return {'file': path, 'failed': '%s: %s' % (type(ex).__name__, ex)}
    reader = _Reader()
    cameras, lights = [], []
    if doc.scene is not None:
        for bound in doc.scene.objects('geometry'):
            reader.add_geometry(bound)
        for bound in doc.scene.objects('controller'):
            if isinstance(bound, collada.controller.BoundMorph):
                # The base mesh, as the document shows it before any morph.
                reader.add_geometry(bound.original.source_geometry.bind(bound.matrix, bound.materialnodebysymbol))
            else:
                reader.add_geometry(bound.geometry)
        cameras = [_camera(b) for b in doc.scene.objects('camera')]
        lights = [_light(b) for b in doc.scene.objects('light')]
    return {'file': path, 'up_axis': doc.assetInfo.upaxis, 'decimal_commas': decimal_commas,
            'errors': [str(e) for e in doc.errors],
            'triangles': ' '.join(reader.triangles), 'concave': reader.concave, 'degenerate': reader.degenerate,
            'no_normals': reader.no_normals, 'cameras': cameras, 'lights': lights}


def main(paths):
    if not paths:
        sys.stderr.write(__doc__)
        return 2
    _patch()
    for path in paths:
        sys.stdout.write(json.dumps(read(path)) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
