// Puzzle state and interaction: z-order, scatter, mouse rules, drags and turns, joining, progress, completion.
#include "game/puzzle/play.h"

#include <cmath>
#include <cstdlib>

#include "game/kernel/media.h"
#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/puzzle/render.h"
#include "game/common/sparkle.h"
#include "platform/clock.h"

static Piece *pieces;
static int piece_count;
static const PieceShape *shapes;
static int shape_count;
static int shapes_from_cut;        // the cutter's table: freed at the end of the game
static int cell_size = 200;
static int rotate;                 // jp_rotate: scatter with quarter turns
static int lift_constant = 1;
static int room_w, room_h;
static int room_window = -1;
static int join_sound = -1;
static play_completion_fn on_completion;
static Piece *z_bottom, *z_top;    // the z-order, a doubly linked list through below / above
static int progress;
static int solved;
static int ending;                 // inside play_end: joins happen, the completion does not run
static int drag_dx, drag_dy;       // pointer movement since the last tick
static uint32_t press_tick;        // of the last pick-up press
static int pointer_x, pointer_y;

// ---- Z-order --------------------------------------------------------------------------------------------------

static void unlink(Piece *p) {
  if (p->below) p->below->above = p->above; else if (z_bottom == p) z_bottom = p->above;
  if (p->above) p->above->below = p->below; else if (z_top == p) z_top = p->below;
  p->below = p->above = nullptr;
}

void play_to_top(Piece *p) {
  if (z_top == p) return;
  unlink(p);
  p->below = z_top;
  if (z_top) z_top->above = p; else z_bottom = p;
  z_top = p;
}

static void move_above(Piece *p, Piece *base) {
  if (p == base || base->above == p) return;
  unlink(p);
  p->below = base;
  p->above = base->above;
  if (base->above) base->above->below = p; else z_top = p;
  base->above = p;
}

// ---- Set-up ---------------------------------------------------------------------------------------------------

void play_setup(int w, int h, int window, int sound, play_completion_fn completion) {
  room_w = w;
  room_h = h;
  room_window = window;
  join_sound = sound;
  on_completion = completion;
  render_set_window(window);
}

void play_begin(Piece *table, int count, const PieceShape *shape_table, int shape_total, int cell, int turn) {
  if (count < 0 || count > PIECE_TABLE_MAX) io_fatal("play_begin: piece table full (%i)", count);
  pieces = table;
  piece_count = count;
  shapes = shape_table;
  shape_count = shape_total;
  shapes_from_cut = 0;
  cell_size = cell;
  rotate = turn;
  lift_constant = cut_lift(cell);
  z_bottom = z_top = nullptr;
  for (int i = 0; i < count; i++) {
    Piece *p = &pieces[i];
    if (p->shape < 0 || p->shape >= shape_total) io_fatal("play_begin: piece %i has no shape (%i)", i, p->shape);
    if (p->neighbour_count < 0 || p->neighbour_count > PIECE_NEIGHBOUR_ROOM)
      io_fatal("play_begin: piece %i has %i neighbours", i, p->neighbour_count);
    for (int k = 0; k < p->neighbour_count; k++)
      if (p->neighbours[k] < 0 || p->neighbours[k] >= count)
        io_fatal("play_begin: piece %i has no neighbour %i", i, p->neighbours[k]);
    p->right = p->shadow_right = -1;
    p->x = p->y = p->lift = p->angle = 0;
    p->last_x = p->last_y = p->last_lift = p->last_angle = 0;
    p->selected = p->dirty = p->moved = p->dragging = p->mark = 0;
    p->drag_x = p->drag_y = 0;
    p->turn_direction = p->turn_pending = 0;
    p->group = -1;
    p->below = p->above = nullptr;
    play_to_top(p);
  }
  progress = 0;
  solved = 0;
  drag_dx = drag_dy = 0;
}

void play_begin_cut(const PuzzleParams *params, int turn) {
  play_begin(cut_pieces(), params->piece_count, cut_shape(0), cut_shape_count(), params->cell_size, turn);
  shapes_from_cut = 1;
}

void play_place_homes(void) {
  for (int i = 0; i < piece_count; i++) {
    Piece *p = &pieces[i];
    p->home_x += shapes[p->shape].dx;
    p->home_y += shapes[p->shape].dy;
    render_set_texture_quads(p);
  }
}

// ---- Scatter, normalize, pulling pieces inside, progress ------------------------------------------------------

// A draw of the platform sequence; a range of nothing (a room smaller than a cell) gives 0.
static int draw(int n) {
  int value = io_platform_rand();
  return n > 0 ? value % n : 0;
}

void play_scatter(void) {
  int top = rotate ? cell_size + 20 : 20;
  for (int i = 0; i < piece_count; i++) {
    Piece *p = &pieces[i];
    p->group = -1;
    p->x = draw(room_w - cell_size);
    p->y = top + draw(room_h - cell_size - top);
    p->angle = rotate ? draw(4) * 90 : 0;
    p->lift = 0;
    play_to_top(p);
  }
  for (int k = 0; k < 2 * piece_count; k++) play_to_top(&pieces[draw(piece_count)]);
  solved = 0;
  play_normalize();
}

static int compute_progress(void) {
  int count = 0, total = 0;
  for (int i = 0; i < piece_count; i++) {
    const Piece *p = &pieces[i];
    total += p->neighbour_count;
    if (p->group == -1) continue;
    for (int k = 0; k < p->neighbour_count; k++)
      if (pieces[p->neighbours[k]].group == p->group) count++;
  }
  if (total == 0) return count ? 1 : 0;
  int percent = count * 100 / total;
  return percent == 0 && count ? 1 : percent;
}

// The shift that brings the centre of the piece's box at its current place into the room.
static void inside_shift(const Piece *p, int *sx, int *sy) {
  int32_t box[4];
  render_piece_box(p, box);
  int cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
  *sx = cx < 0 ? -cx : cx > room_w ? room_w - cx : 0;
  *sy = cy < 0 ? -cy : cy > room_h ? room_h - cy : 0;
}

// A turn still running goes on about a pivot that moves with the piece, so that it ends inside too.
static void shift_piece(Piece *p, int sx, int sy) {
  p->x += sx;
  p->y += sy;
  p->drag_x = p->x;
  p->drag_y = p->y;
  p->turn_pivot_x += sx;
  p->turn_pivot_y += sy;
  p->turn_start_x += sx;
  p->turn_start_y += sy;
  p->moved = 0;
}

static void pull_inside(void) {
  for (int i = 0; i < piece_count; i++) {
    Piece *p = &pieces[i];
    if (!p->moved) continue;
    int sx, sy;
    if (p->group == -1) {
      inside_shift(p, &sx, &sy);
      shift_piece(p, sx, sy);
      continue;
    }
    // A group moves as one, by the smallest shift any member needs.
    long best = -1;
    int best_x = 0, best_y = 0;
    for (int k = 0; k < piece_count && best != 0; k++) {
      if (pieces[k].group != p->group) continue;
      inside_shift(&pieces[k], &sx, &sy);
      long length = (long)sx * sx + (long)sy * sy;
      if (best < 0 || length < best) best = length, best_x = sx, best_y = sy;
    }
    for (int k = 0; k < piece_count; k++) {
      if (pieces[k].group == p->group) shift_piece(&pieces[k], best_x, best_y);
    }
  }
}

void play_normalize(void) {
  for (int i = 0; i < piece_count; i++) {
    Piece *p = &pieces[i];
    p->angle = ((p->angle / 90 * 90) % 360 + 360) % 360;
    p->selected = p->dirty = p->dragging = 0;
    p->turn_direction = p->turn_pending = 0;
    p->moved = 1;
  }
  pull_inside();
  for (int i = 0; i < piece_count; i++) {
    Piece *p = &pieces[i];
    render_geometry(p);
    p->last_x = p->x;
    p->last_y = p->y;
    p->last_lift = p->lift;
    p->last_angle = p->angle;
  }
  progress = compute_progress();
  drag_dx = drag_dy = 0;
}

// ---- Selection and picking up ---------------------------------------------------------------------------------

static void toggle(Piece *p) {
  p->selected = !p->selected;
  p->dirty = 1;
}

static void toggle_group(Piece *p) {
  if (p->group == -1) {
    toggle(p);
    return;
  }
  for (int i = 0; i < piece_count; i++)
    if (pieces[i].group == p->group) toggle(&pieces[i]);
}

static void deselect_all(void) {
  for (int i = 0; i < piece_count; i++)
    if (pieces[i].selected) toggle(&pieces[i]);
}

static void pick_up(Piece *p) {
  p->lift = lift_constant;
  p->drag_x = p->x;
  p->drag_y = p->y;
  p->dragging = 1;
  p->dirty = 1;
  play_to_top(p);
}

static void pick_up_group(Piece *p) {
  if (p->group == -1) {
    pick_up(p);
    return;
  }
  int group = p->group;
  for (int i = 0; i < piece_count; i++)
    if (pieces[i].group == group) pick_up(&pieces[i]);
}

// Bottom up until the first piece already picked up: the selected pieces keep their order and end on top.
static void pick_up_selection(void) {
  Piece *p = z_bottom;
  while (p && !p->dragging) {
    Piece *next = p->above;
    if (p->selected) pick_up(p);
    p = next;
  }
}

static void start_capture(void) {
  press_tick = platform_ticks_ms();
  if (room_window >= 0) window_start_capture(room_window);
}

// Ending the capture makes the window manager send WE_CAPTURE_END, which drops; without a window the
// drop happens here.
static void end_capture(void) {
  if (room_window >= 0 && window_drag_mode() == DRAG_CAPTURE && window_drag_window() == room_window)
    window_end_drag();
  else
    play_drop();
}

// ---- Mouse rules ----------------------------------------------------------------------------------------------

// L left, R right, C Ctrl, K captured (a drag is running), P the piece under the pointer. First match wins.
//
//   press    L  P unselected  !C !K   deselect all, pick up P's group, start the capture
//   press    L  P selected    !C !K   pick up the selection, start the capture
//   press    L  P              C !K   toggle P's group
//   press  L|R  no P          !C !K   deselect all, then the rules below
//   press    R                     K   ask every dragged piece for a quarter turn (C counter-clockwise)
//   press    L                     K   end the capture: drop
//   press    L  no P                   start the rubber band
//   release  L  (not R)            K   drop if the press was more than 250 ms ago; else the pieces follow
//                                      the pointer until the next left press
int play_mouse(int type, int x, int y, int flags) {
  const int left = flags & PLAY_LEFT, right = flags & PLAY_RIGHT, ctrl = flags & PLAY_CTRL,
            captured = flags & PLAY_CAPTURED;
  pointer_x = x;
  pointer_y = y;
  if (type == EV_MOUSE_UP) {
    if (!left || right || !captured) return 0;
    if (platform_ticks_ms() - press_tick > PLAY_CLICK_MS) end_capture();
    return 1;
  }
  if (type != EV_MOUSE_DOWN) return 0;
  Piece *hit = play_hit_test(x, y);
  if (left && hit && !ctrl && !captured) {
    if (!hit->selected) {
      deselect_all();
      pick_up_group(hit);
    } else {
      pick_up_selection();
    }
    start_capture();
    return 1;
  }
  if (left && hit && ctrl && !captured) {
    toggle_group(hit);
    return 1;
  }
  int handled = 0;
  if ((left || right) && !hit && !captured && !ctrl) {
    deselect_all();
    handled = 1;
  }
  if (right && captured) {
    for (int i = 0; i < piece_count; i++)
      if (pieces[i].dragging) pieces[i].turn_pending = ctrl ? 1 : -1;
    return 1;
  }
  if (left && captured) {
    end_capture();
    return 1;
  }
  if (left && !hit) {
    if (room_window >= 0) window_start_rubber(room_window);
    return 1;
  }
  return handled;
}

void play_drag_delta(int dx, int dy, const window_point *pointer) {
  drag_dx += dx;
  drag_dy += dy;
  if (pointer) {
    pointer_x = pointer->x;
    pointer_y = pointer->y;
  } else {
    pointer_x += dx;
    pointer_y += dy;
  }
}

void play_rubber_end(int x, int y, int w, int h) {
  int a = cell_size / 5;
  if (a < 1) a = 1;
  for (int i = 0; i < piece_count; i++) pieces[i].mark = 0;
  for (int i = 0; i < piece_count; i++) {
    Piece *p = &pieces[i];
    if (p->mark) continue;
    int cx = 0, cy = 0;
    for (const PiecePoint &corner : p->quad) {
      cx += (int)corner.x;
      cy += (int)corner.y;
    }
    cx /= 4;
    cy /= 4;
    if (cx < x - a || cx > x + w + a || cy < y - a || cy > y + h + a) continue;
    if (p->group == -1) {
      toggle(p);
      continue;
    }
    for (int k = 0; k < piece_count; k++) {
      if (pieces[k].group != p->group) continue;
      toggle(&pieces[k]);
      pieces[k].mark = 1;
    }
  }
}

// ---- Ticks: drags and turns -----------------------------------------------------------------------------------

static int nearest(double value) { return (int)std::floor(value + 0.5); }

void play_tick(void) {
  for (int i = 0; i < piece_count; i++) {
    Piece *p = &pieces[i];
    if (p->turn_direction) {
      int angle = p->angle + (p->turn_direction > 0 ? PLAY_TURN_STEP : -PLAY_TURN_STEP);
      if (angle % 90 == 0) p->turn_direction = 0;
      p->angle = (angle % 360 + 360) % 360;
      double rx, ry;
      render_rotate(p->turn_start_x - p->turn_pivot_x, p->turn_start_y - p->turn_pivot_y,
                    p->angle - p->turn_start_angle, &rx, &ry);
      p->drag_x = p->turn_pivot_x + nearest(rx);
      p->drag_y = p->turn_pivot_y + nearest(ry);
      // The turn goes on about the pointer while it moves; the drag below adds this tick's movement.
      if (p->dragging) {
        p->turn_pivot_x += drag_dx;
        p->turn_pivot_y += drag_dy;
        p->turn_start_x += drag_dx;
        p->turn_start_y += drag_dy;
      }
      p->x = p->drag_x;
      p->y = p->drag_y;
    }
    if (p->dragging) {
      p->drag_x += drag_dx;
      p->drag_y += drag_dy;
      p->x = p->drag_x;
      p->y = p->drag_y;
    }
    if (!p->turn_direction && p->turn_pending) {
      p->turn_direction = p->turn_pending;
      p->turn_pending = 0;
      p->turn_start_angle = p->angle;
      p->turn_pivot_x = pointer_x;
      p->turn_pivot_y = pointer_y;
      p->turn_start_x = p->drag_x;
      p->turn_start_y = p->drag_y;
    }
  }
  drag_dx = drag_dy = 0;
}

// ---- Dropping and joining -------------------------------------------------------------------------------------

// B rests where A's neighbour belongs, at the same angle: B turned back about A by A's angle lies within
// sqrt(cell / 2) pixels of A's position plus the difference of their homes.
static int close_to(const Piece *a, const Piece *b) {
  if (std::abs(a->angle - b->angle) > 5) return 0;
  double bx, by;
  render_rotate(b->x - a->x, b->y - a->y, (3600 - a->angle) % 360, &bx, &by);
  double ex = bx - (b->home_x - a->home_x), ey = by - (b->home_y - a->home_y);
  return ex * ex + ey * ey <= cell_size / 2;
}

// A's group joins B's: everything joined snaps into place around B, which stays where it is.
static void merge(Piece *a, Piece *b) {
  sparkle_start(pointer_x, pointer_y);
  int old_a = a->group, old_b = b->group;
  int group = old_a != -1 ? old_a : old_b != -1 ? old_b : (int)(b - pieces);
  for (int i = 0; i < piece_count; i++)
    if (pieces[i].group != -1 && (pieces[i].group == old_a || pieces[i].group == old_b)) pieces[i].group = group;
  a->group = b->group = group;
  for (int i = 0; i < piece_count; i++) {
    Piece *q = &pieces[i];
    if (q->group != group) continue;
    double rx, ry;
    render_rotate(q->home_x - b->home_x, q->home_y - b->home_y, b->angle, &rx, &ry);
    q->x = b->x + nearest(rx);
    q->y = b->y + nearest(ry);
    q->angle = b->angle;
    move_above(q, b);
  }
}

static int join(Piece *a) {
  int merged = 0;
  for (int k = 0; k < a->neighbour_count; k++) {
    Piece *b = &pieces[a->neighbours[k]];
    if (a->group != -1 && a->group == b->group) continue;
    if (b->lift || b->turn_direction) continue;
    if (!close_to(a, b)) continue;
    merge(a, b);
    merged = 1;
  }
  if (merged && join_sound >= 0) io_sound_play(join_sound);
  return merged;
}

static int one_group(void) {
  if (piece_count == 0 || pieces[0].group == -1) return 0;
  for (int i = 1; i < piece_count; i++)
    if (pieces[i].group != pieces[0].group) return 0;
  return 1;
}

void play_drop(void) {
  int joined = 0;
  for (int i = 0; i < piece_count; i++) pieces[i].moved = pieces[i].dragging;
  for (int i = 0; i < piece_count; i++) {
    Piece *p = &pieces[i];
    if (!p->dragging) continue;
    p->lift = 0;
    p->dragging = 0;
    p->drag_x = p->x;
    p->drag_y = p->y;
    if (!p->turn_direction && join(p)) joined = 1;
  }
  if (joined) {
    io_fbmouse_pop(PLAY_JOIN_POP);
    deselect_all();
    progress = compute_progress();
    if (one_group()) {
      progress = 100;
      solved = 1;
      sparkle_stop();
      if (!ending && on_completion) on_completion();
    }
  }
  pull_inside();
}

// ---- Hit testing ----------------------------------------------------------------------------------------------

Piece *play_hit_test(int x, int y) {
  for (Piece *p = z_top; p; p = p->below) {
    if (p->right < 0 || x < p->left || x > p->right || y < p->top || y > p->bottom) continue;
    double mx, my;
    render_rotate(x - p->last_x, y - p->last_y, (360 - p->last_angle) % 360, &mx, &my);
    int u = nearest(mx), v = nearest(my);
    const img *mask = shapes[p->shape].mask;
    if (u < 0 || v < 0 || u >= mask->width || v >= mask->height) continue;
    int pitch;
    const uint8_t *bits = img_bits(mask, &pitch, nullptr, nullptr);
    if (((const uint16_t *)(bits + (long)v * pitch))[u]) return p;
  }
  return nullptr;
}

// ---- Events and the end of the game ---------------------------------------------------------------------------

int play_event(const io_event *event) {
  switch (event->type) {
    case EV_MOUSE_DOWN:
    case EV_MOUSE_UP:
      return play_mouse(event->type, (int)event->p1, (int)event->p2, (int)event->p3);
    case WE_CAPTURE_MOVE:
      play_drag_delta((int)event->p1, (int)event->p2, (const window_point *)event->p3);
      return 1;
    case WE_CAPTURE_END:
      play_drop();
      return 1;
    case WE_RUBBER_END: {
      const window_band *band = (const window_band *)event->p3;
      if (band) play_rubber_end(band->x, band->y, band->w, band->h);
      return 1;
    }
    case EV_TICK:
      play_tick();
      return 0;   // the windows after the play room still get the tick
    default:
      return 0;
  }
}

void play_end(void) {
  for (int i = 0; i < piece_count; i++) {
    Piece *p = &pieces[i];
    if (!p->turn_direction) continue;
    int angle = p->turn_start_angle + (p->turn_direction > 0 ? 90 : -90);
    p->angle = (angle % 360 + 360) % 360;
    p->turn_direction = 0;
  }
  ending = 1;
  play_drop();
  ending = 0;
  deselect_all();
  if (shapes_from_cut) cut_free_shapes();
  pieces = nullptr;
  piece_count = 0;
  shapes = nullptr;
  shape_count = 0;
  shapes_from_cut = 0;
  z_bottom = z_top = nullptr;
  progress = 0;
}

// ---- State ----------------------------------------------------------------------------------------------------

int play_piece_count(void) { return piece_count; }
Piece *play_pieces(void) { return pieces; }
const PieceShape *play_shape(int index) { return &shapes[index]; }
int play_cell_size(void) { return cell_size; }
int play_lift(void) { return lift_constant; }
Piece *play_bottom(void) { return z_bottom; }
Piece *play_top(void) { return z_top; }
int play_progress(void) { return progress; }
int play_solved(void) { return solved; }

int play_has_shadows(void) {
  for (int i = 0; i < shape_count; i++)
    if (shapes[i].shadow) return 1;
  return 0;
}

void play_pointer(int *x, int *y) {
  *x = pointer_x;
  *y = pointer_y;
}
