"""A newcomer's first start: the real tool is installed but has no
configuration. Connect phone opens by itself, its fields are named and
reachable, and the dummy phone typed there is tested and kept."""

import os

from journey import check, run, wait_until
import pyatspi


def steps(j):
    j.start_program(phone_says_state=False)  # no phone is set up yet
    window = j.window("Connect phone")
    wait_until(lambda: j.active_title() == "Connect phone", "Connect phone to be the active window")

    # Every field has a name a screen reader says, and the first one has the
    # keyboard.
    device = j.find("text", "Device or Bluetooth address", root=window)
    connection = j.find("combo box", "Connection type", root=window)
    model = j.find("text", "Model, optional", root=window)
    for button in ("Search", "Test", "Use this phone", "Close"):
        j.find("push button", button, root=window)
    wait_until(lambda: device.getState().contains(pyatspi.STATE_FOCUSED), "the device field to have the focus")

    # The dummy phone, typed and chosen as a person does.
    j.type(j.phone)
    j.click(connection, on_top_of="Connect phone")
    j.click(j.find("menu item", "none", what="the connection type 'none' in the open list"))
    j.gone("menu item", "none")
    j.click(model, on_top_of="Connect phone")
    j.type("dummy")
    j.click(j.find("push button", "Test", root=window), on_top_of="Connect phone")
    answered = j.find("label", lambda n: n.startswith("The phone answered."), root=window,
                      what="the test's answer")
    check("Model: unknown (Dummy)" in answered.name, "the dummy phone did not answer: %r" % answered.name)

    use = j.find("push button", "Use this phone", root=window)
    wait_until(lambda: use.getState().contains(pyatspi.STATE_ENABLED), "Use this phone to be enabled")
    j.click(use, on_top_of="Connect phone")
    wait_until(lambda: os.path.exists(j.gammurc), "the configuration to be written")
    with open(j.gammurc) as rc:
        written = rc.read()
    check(written == "[gammu]\ndevice = %s\nconnection = none\nmodel = dummy\n" % j.phone,
          "the configuration holds %r" % written)
    # The main window's title now shows the tool's version, not its warning.
    j.click(j.find("push button", "Close", root=window), on_top_of="Connect phone")
    wait_until(lambda: "[Gammu version" in j.main_window().name, "the title to show the tool's version")


raise SystemExit(run("first_start", steps, configured=False))
