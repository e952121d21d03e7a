#!/usr/bin/env python3
"""The scripted Tile Shuffle player's mind: reads the game's board line ("tiles: ... board COLS ROWS BC BR:
TILES at X Y tile W H ...") on stdin and prints the cells to click, one "COL ROW" a line, that solve it
(weighted A* on the tiles' distances from home; short enough, and fast for any board the game makes)."""
import heapq
import re
import sys

line = sys.stdin.read()
m = re.search(r"board (\d+) (\d+) (\d+) (\d+): ([\d ]+?) at", line)
if not m:
    sys.exit("no board line")
cols, rows, bc, br = (int(v) for v in m.groups()[:4])
start = tuple(int(v) for v in m.group(5).split())
blank_home = start[br * cols + bc]
goal = tuple(range(cols * rows))


def distance(board):
    total = 0
    for cell, tile in enumerate(board):
        if tile != blank_home:
            total += abs(cell % cols - tile % cols) + abs(cell // cols - tile // cols)
    return total


def neighbours(board):
    blank = board.index(blank_home)
    c, r = blank % cols, blank // cols
    for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        nc, nr = c + dc, r + dr
        if 0 <= nc < cols and 0 <= nr < rows:
            cell = nr * cols + nc
            b = list(board)
            b[blank], b[cell] = b[cell], b[blank]
            yield (nc, nr), tuple(b)


came = {start: None}
cost = {start: 0}
queue = [(3 * distance(start), 0, start)]
while queue:
    _, g, board = heapq.heappop(queue)
    if board == goal:
        break
    for click, nxt in neighbours(board):
        if nxt not in cost or g + 1 < cost[nxt]:
            cost[nxt] = g + 1
            came[nxt] = (board, click)
            heapq.heappush(queue, (g + 1 + 3 * distance(nxt), g + 1, nxt))
else:
    sys.exit("no solution")
path = []
while came[board]:
    board, click = came[board]
    path.append(click)
for c, r in reversed(path):
    print(c, r)
