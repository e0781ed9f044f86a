#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The About window on a desktop scaled by two (QT_SCALE_FACTOR=2): its name,
# version and author pictures are the drawings made for twice the density,
# pixel for pixel, with the lettering's edges inside the blocks of four
# screen pixels that an enlarged picture would fill with one colour.
#
# Usage: about_scaled.sh /path/to/korvatin /path/to/grab_window
E2E_SCREEN_W=2560 E2E_SCREEN_H=2048
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly SCALE=2
readonly ABOUT_FORM=$E2E_SOURCE_ROOT/program/O_Programie.form
readonly PICTURES=$E2E_SOURCE_ROOT/program/pictures

e2e_setup e2e_about_scaled "$@"
e2e_start_display
e2e_start_bus
# Only the program is scaled; grab_window reads the screen's own pixels.
QT_SCALE_FACTOR=$SCALE e2e_start_app

# The layout's places are in the window's pixels, the screen's are twice that.
e2e_control_centre "$E2E_MAIN_FORM" "$E2E_ABOUT"
read -r x y <<<"$control_centre"
e2e_click "$MAIN" $((x * SCALE)) $((y * SCALE))
e2e_wait_window '^O Programie\.\.\.$'
about=$found_window
e2e_screenshot "$about" about-window-scaled-by-2

for row in "Image1 375 27" "Image4 117 16" "Image5 223 27"; do
    read -r name width height <<<"$row"
    e2e_control_box "$ABOUT_FORM" "$name"
    read -r left top _ _ <<<"$control_box"
    left=$((left * SCALE)) top=$((top * SCALE))
    differing=$("$e2e_grab" "$about" --differs "$left" "$top" "$PICTURES/$name@2x.bmp" \
        2>>"$workdir/grab.log") || e2e_fail "cannot read the pixels of $name"
    ((differing == 0)) ||
        e2e_fail "$name: $differing pixels differ from $name@2x.bmp"
    mixed=$("$e2e_grab" "$about" --mixed-blocks "$left" "$top" $((width * SCALE)) \
        $((height * SCALE)) 2>>"$workdir/grab.log") || e2e_fail "cannot read the pixels of $name"
    # An enlarged picture has none at all.
    ((mixed >= width * height / 40)) ||
        e2e_fail "$name: only $mixed blocks of 2 x 2 pixels hold a letter's edge"
    e2e_log "$name: drawn for twice the density; $mixed blocks of 2 x 2 pixels hold an edge"
done

e2e_pass
