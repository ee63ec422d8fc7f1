"""The main window under a window manager keeps the client area its fixed
layout needs: the pane's lower border stays above the status bar."""

from journey import check, extents, run


def steps(j):
    j.start_program()
    frame = j.main_window()
    pane = j.find("text", "GAMMU output", root=frame)
    bar = j.find("status bar", None, root=frame)
    tabs = j.find("page tab list", "Pages", root=frame)
    px, py, pw, ph = extents(pane)
    bx, by, bw, bh = extents(bar)
    tx, ty, tw, th = extents(tabs)
    check(py + ph <= by, "the status bar (from y %d) covers the pane's lower border (it ends at y %d)" % (by, py + ph))
    check(ty + th <= py, "the pages (to y %d) run into the pane (from y %d)" % (ty + th, py))
    fx, fy, fw, fh = extents(frame)
    check(by + bh <= fy + fh, "the status bar (to y %d) runs out of the window (to y %d)" % (by + bh, fy + fh))


if __name__ == "__main__":
    raise SystemExit(run("window_layout", steps))
