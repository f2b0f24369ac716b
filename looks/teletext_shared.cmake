# The numbers the teletext look's C++ (looks/teletext_shared.h.in) and GLSL
# (looks/glsl/, as @NAME@) share, written once.

# Cells across the frame's shorter side at "Columns" 0 and 1, and a cell's
# height over its width.
set(TELETEXT_COLUMNS_MIN 40.0)
set(TELETEXT_COLUMNS_MAX 240.0)
set(TELETEXT_CELL_ASPECT 1.08)

# "Sextants": a cell's 2 x 3 sixels, the rows 3, 4 and 3 tenths of its height
# as in broadcast teletext (rows end at these shares of the cell's height).
# "Separated" leaves a gap at each sixel's left (this share of the cell's
# width) and bottom (this share of its height).
set(TELETEXT_SIXEL_ROW_END_0 0.3)
set(TELETEXT_SIXEL_ROW_END_1 0.7)
set(TELETEXT_SIXEL_GAP_X 0.16666667)
set(TELETEXT_SIXEL_GAP_Y 0.1)

# The cell pass's colour alpha: no colour held yet (a new target), a colour held.
set(TELETEXT_CELL_EMPTY 0.0)
set(TELETEXT_CELL_HELD 1.0)

# The eight tones by colour index (red 1, green 2, blue 4), straight RGB 0..1.
set(TELETEXT_TONE_0 "0.012, 0.008, 0.024")
set(TELETEXT_TONE_1 "0.86, 0.04, 0.04")
set(TELETEXT_TONE_2 "0.05, 0.84, 0.10")
set(TELETEXT_TONE_3 "0.847, 0.788, 0.094")
set(TELETEXT_TONE_4 "0.008, 0.0, 0.859")
set(TELETEXT_TONE_5 "0.86, 0.06, 0.84")
set(TELETEXT_TONE_6 "0.145, 0.855, 0.855")
set(TELETEXT_TONE_7 "0.92, 0.92, 0.92")

# The same as C++ float literals: ..._F.
foreach(name TELETEXT_COLUMNS_MIN TELETEXT_COLUMNS_MAX TELETEXT_CELL_ASPECT TELETEXT_SIXEL_ROW_END_0
             TELETEXT_SIXEL_ROW_END_1 TELETEXT_TONE_0 TELETEXT_TONE_1
             TELETEXT_TONE_2 TELETEXT_TONE_3 TELETEXT_TONE_4 TELETEXT_TONE_5 TELETEXT_TONE_6 TELETEXT_TONE_7)
  string(REGEX REPLACE "([0-9]+\\.[0-9]+)" "\\1f" ${name}_F "${${name}}")
endforeach()
