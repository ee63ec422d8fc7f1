"""What every journey shares: the built program started as a person starts it,
under a window manager, read through the accessibility bus and driven with
real X input.

A journey runs inside the session tests/journeys/run.sh makes: a virtual X
server (xvfb-run), a private session bus (dbus-run-session) on which the
AT-SPI registry is started by D-Bus activation, and Debian's python3 with
pyatspi. Here it starts openbox, writes a home of its own whose gammu
configuration names the real tool's dummy phone, starts the program with
the real tool first on PATH, and finds controls by their accessible role and
name. Clicks and keys go through xdotool at the control's place on the
screen, so they reach whatever window is really on top there.

On failure a screenshot of the whole screen and the program's output are
kept in the build folder's journeys/ folder, and their paths are printed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi

SCREEN = "1280x1024x24"


class JourneyFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise JourneyFailed(message)


def wait_until(condition, what, timeout=15.0, step=0.1):
    """Polls `condition` until it gives something true; that value, or a
    failure that says what was waited for."""
    deadline = time.time() + timeout
    last_error = None
    while time.time() < deadline:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # a widget going away between two reads
            last_error = error
        time.sleep(step)
    raise JourneyFailed("waited %.0f s for %s%s" % (timeout, what, " (%s)" % last_error if last_error else ""))


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


def walk(node, depth=0):
    """Every accessible under `node`, depth first."""
    if node is None or depth > 60:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def role_of(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return ""


def name_of(acc):
    try:
        return acc.name or ""
    except Exception:
        return ""


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def text_of(acc):
    """What a text field holds."""
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return ""


def extents(acc):
    """(x, y, width, height) on the screen."""
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


class Journey:
    def __init__(self, name, build, configured=True):
        self.name = name
        self.build = os.path.abspath(build)
        self.program = os.path.join(self.build, "quorvel")
        check(os.access(self.program, os.X_OK), "no program at %s: build the quorvel target first" % self.program)
        self.dir = tempfile.mkdtemp(prefix="quorvel-journey-")
        self.home = os.path.join(self.dir, "home")
        self.work = os.path.join(self.dir, "work")
        self.phone = os.path.join(self.dir, "phone")
        for folder in (self.home, self.work, self.phone):
            os.makedirs(folder)
        self.gammurc = os.path.join(self.home, ".gammurc")
        if configured:
            with open(self.gammurc, "w") as rc:
                rc.write("[gammu]\ndevice = %s\nconnection = none\nmodel = dummy\n" % self.phone)
        self.env = dict(os.environ)
        for name in ("NO_AT_BRIDGE", "GTK_MODULES", "XDG_CONFIG_HOME", "LANGUAGE", "PHONESIM_SEED"):
            self.env.pop(name, None)
        # The real tool, never the simulator: only folders without it.
        phonesim = os.path.join(self.build, "phonesim", "bin")
        path = [p for p in self.env.get("PATH", "/usr/bin:/bin").split(":") if os.path.abspath(p or ".") != phonesim]
        self.env.update(HOME=self.home, LANG="C.UTF-8", PATH=":".join(path))
        check(shutil.which("gammu", path=self.env["PATH"]), "the real gammu is not installed (apt-get install gammu)")
        self.wm = None
        self.app = None
        self.log = os.path.join(self.dir, "program.log")
        self.acc = None

    # --- the session -----------------------------------------------------

    def start_window_manager(self):
        ready = os.path.join(self.dir, "wm-ready")
        self.wm = subprocess.Popen(["openbox", "--startup", "touch " + ready], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(ready) or self.wm.poll() is not None, "openbox to start")
        check(self.wm.poll() is None, "openbox ended at start")

    def tool(self, *args, stdin=None, must_succeed=True):
        """Runs the real tool on the journey's dummy phone; its output."""
        run = subprocess.run(["gammu", *args], env=dict(self.env, LC_ALL="C.UTF-8"), cwd=self.work,
                             input=stdin, capture_output=True, text=True)
        check(run.returncode == 0 or not must_succeed,
              "gammu %s failed (%d): %s" % (" ".join(args), run.returncode, run.stdout))
        return run.stdout

    def start_program(self, phone_says_state=True):
        with open(self.log, "wb") as log:
            self.app = subprocess.Popen([self.program], cwd=self.work, env=self.env, stdout=log, stderr=log)

        def on_bus():
            check(self.app.poll() is None, "the program ended at start (status %s)" % self.app.returncode)
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and name_of(app) == "quorvel":
                    return app
            return None

        self.acc = wait_until(on_bus, "the program to show on the accessibility bus", timeout=30)
        # Ready once the tool's probe answered: the title then says what runs.
        self.window(lambda n: n.startswith("Quorvel") and " running on " in n, timeout=30)
        # The phone's state is read right after, as a command of its own that
        # keeps input away while it runs: where the phone says it, a person
        # sees it on the status bar before going on.
        if phone_says_state:
            wait_until(lambda: any(self.described(bar) for bar in self.all("status bar")),
                       "the phone's state on the status bar", timeout=30)
        return self.acc

    @staticmethod
    def described(acc):
        try:
            return bool(acc.description)
        except Exception:
            return False

    WINDOW_ROLES = ("frame", "dialog", "alert", "file chooser")

    def window(self, title, timeout=15.0):
        """The program's showing top-level window of this title (a string or
        a test on it); wx's dialogs are frames to the toolkit."""
        def match(acc):
            n = name_of(acc)
            return role_of(acc) in self.WINDOW_ROLES and showing(acc) and (title(n) if callable(title) else n == title)

        return wait_until(lambda: next((w for w in self.acc if w is not None and match(w)), None),
                          "a window titled %r" % (title if not callable(title) else "..."), timeout)

    def main_window(self):
        return self.window(lambda n: n.startswith("Quorvel"))

    def main_title(self):
        return name_of(self.main_window())

    def end(self):
        if self.app and self.app.poll() is None:
            self.app.terminate()
            try:
                self.app.wait(5)
            except subprocess.TimeoutExpired:
                self.app.kill()
        if self.wm and self.wm.poll() is None:
            self.wm.terminate()
            self.wm.wait(5)

    # --- finding ---------------------------------------------------------

    def all(self, role, name=None, root=None):
        """The showing accessibles of `role` whose name is `name` (a string
        or a test on the name)."""
        found = []
        for acc in walk(root or self.acc):
            if (role is not None and role_of(acc) != role) or not showing(acc):
                continue
            n = name_of(acc)
            if name is None or (name(n) if callable(name) else n == name):
                found.append(acc)
        return found

    def find(self, role, name=None, root=None, timeout=15.0, what=None):
        described = what or "a %s named %r" % (role, name)
        return wait_until(lambda: (self.all(role, name, root) or [None])[0], described, timeout)

    def gone(self, role, name=None, timeout=15.0):
        wait_until(lambda: not self.all(role, name), "no %s named %r any more" % (role, name), timeout)

    def save_as(self, title, name=None, proposed=None):
        """Answers the save dialog of this title: checks the name it proposes,
        types `name` over it when given (a full path), and presses Enter."""
        dialog = self.window(title)
        wait_until(lambda: self.active_title() == title, "the save dialog %r to be the active window" % title)
        field = self.find("text", None, root=dialog, what="the name field of %r" % title)
        if proposed is not None:
            wait_until(lambda: text_of(field) == proposed,
                       "the dialog to propose %r (it shows %r)" % (proposed, text_of(field)))
        if name is not None:
            self.keys("ctrl+a")
            self.type(name)
            wait_until(lambda: text_of(field) == name, "the typed name to show")
        self.keys("Return")
        wait_until(lambda: not self.all("file chooser", title), "the save dialog to close")

    def status(self):
        bars = self.all("status bar")
        return name_of(bars[0]) if bars else ""

    # --- real input ------------------------------------------------------

    def point(self, acc):
        x, y, w, h = extents(acc)
        check(w > 0 and h > 0, "%s %r has no place on the screen" % (role_of(acc), name_of(acc)))
        return x + w // 2, y + h // 2

    def window_at(self, x, y):
        """The id of the client window a person sees at the screen point: the
        highest in the window manager's stacking order that holds it."""
        stacking = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=True, capture_output=True,
                                  text=True).stdout
        ids = [int(w, 16) for w in stacking.split("#", 1)[-1].replace(",", " ").split()] if "#" in stacking else []
        for window in reversed(ids):  # top first
            try:
                shell = xdotool("getwindowgeometry", "--shell", window)
            except subprocess.CalledProcessError:
                continue
            g = dict(line.split("=", 1) for line in shell.split() if "=" in line)
            left, top, width, height = (int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            if left <= x < left + width and top <= y < top + height:
                return window
        return 0

    def click(self, acc, on_top_of=None):
        """A real click at the middle of `acc`. With `on_top_of` (a window
        title), first checks that the window of that title is the one under
        the pointer there: a box covered by another window cannot be
        answered by a mouse."""
        x, y = self.point(acc)
        if on_top_of is not None:
            under = self.window_at(x, y)
            check(self.title_of(under) == on_top_of,
                  "at %d,%d, where %r shows its %r, the window on top is %s (%r), not %r" %
                  (x, y, on_top_of, name_of(acc), under, self.title_of(under), on_top_of))
        xdotool("mousemove", "--sync", x, y)
        xdotool("click", 1)

    def title_of(self, window):
        try:
            return xdotool("getwindowname", window).strip()
        except subprocess.CalledProcessError:
            return ""

    def keys(self, *keys):
        xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        xdotool("type", "--delay", 20, text)

    def active_title(self):
        try:
            return self.title_of(int(xdotool("getactivewindow").strip()))
        except (subprocess.CalledProcessError, ValueError):
            return ""

    # --- failing ---------------------------------------------------------

    def keep_evidence(self):
        folder = os.path.join(self.build, "journeys")
        os.makedirs(folder, exist_ok=True)
        shot = os.path.join(folder, self.name + ".png")
        subprocess.run(["import", "-window", "root", shot], env=self.env, capture_output=True)
        log = os.path.join(folder, self.name + ".log")
        if os.path.exists(self.log):
            shutil.copy(self.log, log)
        # What the accessibility bus showed, for reading beside the picture.
        with open(log, "a") as out:
            out.write("\n--- the accessible tree at the failure ---\n")
            for acc in walk(self.acc) if self.acc else []:
                depth, up = 0, acc
                while depth < 60:
                    try:
                        up = up.parent
                    except Exception:
                        break
                    if up is None:
                        break
                    depth += 1
                out.write("%s%s %r%s\n" % ("  " * depth, role_of(acc), name_of(acc), "" if showing(acc) else " (hidden)"))
        return shot, log


def run(name, steps, configured=True):
    """Runs one journey: `steps(journey)` after the window manager is up;
    exit status 0 when it passed, 1 with what failed."""
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    journey = None
    try:
        journey = Journey(name, build, configured)
        journey.start_window_manager()
        steps(journey)
    except Exception as error:
        print("JOURNEY FAILED: %s: %s" % (name, error), file=sys.stderr)
        if not isinstance(error, JourneyFailed):
            traceback.print_exc()
        if journey:
            shot, log = journey.keep_evidence()
            print("screenshot: %s\nprogram's output: %s" % (shot, log), file=sys.stderr)
        return 1
    finally:
        if journey:
            journey.end()
            shutil.rmtree(journey.dir, ignore_errors=True)
    print("journey passed: %s" % name)
    return 0
