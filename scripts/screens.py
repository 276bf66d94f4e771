"""The gallery of screens (scripts/screens builds what it needs, then runs this).

Walks the app to every screen it can reach three ways, and keeps one picture of each screen class:
  - the README's walks, read from the README itself (`printf '...' | ... qxapp` lines; "..." and
    ${P}, ${C}, ${T} expanded as the README says), each run in a qxapp of its own from a fresh home;
    after every command the driver's `screen` names the screen in front, and the first time a walk
    shows a screen class (after the waits that follow) its `shot` is kept;
  - the chat's sample screens by name (`open x` lists them), for the person logged in;
  - the app's tests, run with QX_SHOT_DIR set: AppTest pictures what a test asks for, where it
    ends and each screen class as it first appears, and its screens.tsv names each picture's
    screen class and test.
Writes <folder>/index.html (a grid of the pictures, each with its class, its source file and the
commands that reach it) and <folder>/shots/<Class>.png. Usage: screens.py [folder] (screens/ in the build folder);
screens.py --test-binaries names the test binaries it runs, which must be built first.
"""

import concurrent.futures
import html
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The build folder scripts/screens built in: build/ of the checkout unless QX_BUILD_DIR names
# another; the commands the page shows name it as a person would type them from the checkout.
BUILD = os.path.abspath(os.environ.get("QX_BUILD_DIR") or os.path.join(ROOT, "build"))
SHOWN_BUILD = os.path.relpath(BUILD, ROOT) if BUILD.startswith(os.path.join(ROOT, "")) else BUILD
QXAPP = os.path.join(BUILD, "qxapp")
STEP_SECONDS = 120  # one command, its replies and its waits, on a busy machine
JOBS = int(os.environ.get("QX_SCREENS_JOBS", max(1, min(4, (os.cpu_count() or 2) // 2))))
# The folders of the app's code, in the order the page shows them.
FOLDERS = ["app", "account", "common", "net", "media", "payment", "course/video", "course/plan", "course/offline",
           "coach", "activity", "social", "chat", "chat/contacts", "platform/ui", "platform/av", "platform/services",
           "platform/kits"]


# ---- the README's walks

class Walk:
    def __init__(self, line, commands):
        self.line = line          # where the README prints it
        self.commands = commands  # driver commands, "..." and variables expanded


def read_readme():
    """The README's walks of qxapp in order, with "..." (the login walk) and ${X} expanded."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    variables = {}
    users = {}
    raw = []  # (line number, words before it, commands)
    words = []
    for number, line in enumerate(lines, 1):
        variable = re.match(r"^\s+([A-Z])='(.*)'$", line)
        if variable:
            variables[variable.group(1)] = variable.group(2)
        user = re.match(r"^\| (\S+) \((\w+)\) \| (\d+) \| (\S+) \|$", line)
        if user:
            users[user.group(2)] = (user.group(1), user.group(3), user.group(4))
        walk = re.search(r"printf (['\"])(.*?)\1 \| (.*)$", line)
        if walk and line.startswith("    ") and re.search(r"\b(qxapp|scripts/run-app)\b", walk.group(3)):
            script = re.sub(r"\$\{(\w)\}", lambda m: variables.get(m.group(1), ""), walk.group(2))
            commands = [c for c in script.split("\\n") if c]
            raw.append((number, "\n".join(words), commands))
            words = []
        else:
            words.append(line)
    person = users.get("person")
    login = None
    for _, _, commands in raw:
        if person and "type " + person[1] in commands and commands[-2:] == ["tap 登录", "wait 1"] and "..." not in commands:
            login = commands
            break
    walks = []
    for number, before, commands in raw:
        if commands and commands[0] == "...":
            if not login:
                continue
            who = "person"
            for other in ("coach", "venue"):
                if other in users and re.search(users[other][1] + r"|as the " + other + r"\b|the " + other + "'s login walk", before):
                    who = other
            commands = expand_login(login, users, who) + commands[1:]
        walks.append(Walk(number, commands))
    return walks, (expand_login(login, users, "person") if login else [])


def expand_login(login, users, who):
    """The person's login walk made the user's: their type chosen first, their phone and password."""
    person, user = users["person"], users[who]
    lines = []
    for command in login:
        if command == "tap 输入手机号码" and who != "person":
            lines.append("tap " + user[0])
        if command == "type " + person[1]:
            lines.append("type " + user[1])
        elif command == "type " + person[2]:
            lines.append("type " + user[2])
        else:
            lines.append(command)
    return lines


# ---- qxapp, driven a command at a time

class App:
    """A qxapp in a fresh home, its standard output read on a thread of its own."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="qxscreens.")
        env = dict(os.environ, QX_HOME=self.home, SDL_AUDIODRIVER="dummy")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.process = subprocess.Popen([QXAPP], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=env, text=True, encoding="utf-8",
                                        errors="replace", bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def expect(self, pattern):
        """The first line from now on that matches; None when the app ends or takes too long."""
        deadline = time.monotonic() + STEP_SECONDS
        while True:
            try:
                line = self.lines.get(timeout=max(0.1, deadline - time.monotonic()))
            except queue.Empty:
                return None
            if line is None:
                return None
            found = re.match(pattern, line)
            if found:
                return found

    def screen(self):
        """The class of the screen in front, once every command sent so far has run: "" when no
        screen is in front, None when the app ends or takes too long."""
        self.send("screen")
        found = self.expect(r"^(?:screen (\S+)|no screen)$")
        return (found.group(1) or "") if found else None

    def shot(self, path):
        self.send("shot " + path)
        return self.expect(r"^(saved|could not save) ") is not None

    def close(self):
        try:
            self.send("quit")
            self.process.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def walk_screens(name, commands, pictures):
    """Runs the commands; each screen class is pictured when it first shows, and again after each
    wait that follows while it still shows. Returns {class: (picture, commands that reach it)}."""
    app = App()
    found = {}
    try:
        first = app.screen()
        if first and app.shot(os.path.join(pictures, f"{name}-start.png")):
            found[first] = (os.path.join(pictures, f"{name}-start.png"), [])
        pending = None  # the class just pictured, while waits follow
        for index, command in enumerate(commands):
            app.send(command)
            shown = app.screen()
            if shown is None:
                print(f"  {name}: no answer after \"{command}\"", file=sys.stderr)
                break
            if not shown:
                # Nothing to picture; the walk goes on.
                pending = None
                continue
            following = commands[index + 1] if index + 1 < len(commands) else ""
            # A screen opened by name is known by that name, also when it is a container whose
            # shown child is in front (MainViewController's tabs).
            opened = re.match(r"^open (\w+)", command)
            if opened and opened.group(1) != shown and opened.group(1) not in found:
                path = os.path.join(pictures, f"{name}-{index:03d}-open.png")
                if app.shot(path):
                    found[opened.group(1)] = (path, commands[:index + 1])
            if shown not in found or shown == pending:
                path = os.path.join(pictures, f"{name}-{index:03d}.png")
                if app.shot(path):
                    found[shown] = (path, commands[:index + 1])
                pending = shown if following.startswith("wait") else None
            else:
                pending = None
    finally:
        app.close()
    return found


# ---- the screen tests

# Classes the tests use as blank hosts for what they test: no screen of the app's own.
HOSTS = {"platform::ViewController", "platform::NavigationController", "platform::TabBarController",
         "QXLogViewController", "QXViewController", "QXScreen", "QXNavigationController"}
# Binaries whose tests show no screen of the app: the platform's own, and the desktop window's.
NO_SCREENS = {"platform", "desktop", "support"}
SHARDS = 4


def screen_test_binaries():
    """The test binaries run for their pictures (scripts/screens builds these): one per folder of
    tests/ with sources, but those of NO_SCREENS."""
    tests = os.path.join(ROOT, "tests")
    return [name + "_tests" for name in sorted(os.listdir(tests))
            if name not in NO_SCREENS and os.path.isdir(os.path.join(tests, name))
            and any(f.endswith(".cpp") for f in os.listdir(os.path.join(tests, name)))]


def test_screens(pictures):
    """The pictures the tests save with QX_SHOT_DIR set (AppTest: the shots a test asks for, the
    screen each test ends on, each screen as it appears): {class: (picture, binary, test, kind,
    rank)}, a test's own shot first, then its end, then an appearance."""
    folder = os.path.join(pictures, "tests")
    runs = []
    for name in screen_test_binaries():
        binary = name.removesuffix("_tests")
        program = os.path.join(BUILD, "tests", name)
        if os.path.exists(program):
            runs += [(binary, program, shard) for shard in range(SHARDS)]

    def run(entry):
        binary, program, shard = entry
        shots = os.path.join(folder, f"{binary}-{shard}")
        os.makedirs(shots, exist_ok=True)
        env = dict(os.environ, QX_SHOT_DIR=shots, SDL_AUDIODRIVER="dummy", GTEST_TOTAL_SHARDS=str(SHARDS),
                   GTEST_SHARD_INDEX=str(shard))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        try:
            subprocess.run([program, "--gtest_brief=1"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=900)
        except subprocess.TimeoutExpired:
            print(f"  {binary}_tests (shard {shard}) took too long", file=sys.stderr)
        return binary, shots

    found = {}
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for binary, shots in pool.map(run, runs):
            index = os.path.join(shots, "screens.tsv")
            if not os.path.exists(index):
                continue
            with open(index, encoding="utf-8") as f:
                for line in f:
                    parts = line.rstrip("\n").split("\t")
                    if len(parts) != 4 or not parts[1] or parts[1] in HOSTS:
                        continue
                    name, cls, test, kind = parts
                    picture = os.path.join(shots, name)
                    rank = {"shot": 0, "end": 1, "appear": 2}.get(kind, 3)
                    if os.path.exists(picture) and (cls not in found or rank < found[cls][4]):
                        found[cls] = (picture, binary, test, kind, rank)
    return found


# ---- the page

def source_of(cls):
    """The file of the class (one class per file, named after it): its .cpp, else its .h."""
    name = cls.split("::")[-1]
    for extension in (".cpp", ".h"):
        for folder in FOLDERS + ["tools/sampleserver"]:
            path = os.path.join(folder, name + extension)
            if os.path.exists(os.path.join(ROOT, path)):
                return path
    for directory, subdirectories, files in os.walk(ROOT):
        subdirectories[:] = [d for d in subdirectories
                             if not d.startswith((".", "build")) and os.path.join(directory, d) != BUILD]
        for extension in (".cpp", ".h"):
            if name + extension in files:
                return os.path.relpath(os.path.join(directory, name + extension), ROOT)
    return ""


def walk_command(commands):
    if not commands:
        return f"QX_HOME=$(mktemp -d) {SHOWN_BUILD}/qxapp < /dev/null"
    text = "".join(c + "\\n" for c in commands).replace("%", "%%").replace("'", "'\\''")
    return f"printf '{text}' | QX_HOME=$(mktemp -d) {SHOWN_BUILD}/qxapp"


def write_page(out, screens):
    """screens: {class: (picture, how, command)}; how says which walk, open or test reaches it."""
    shots = os.path.join(out, "shots")
    os.makedirs(shots, exist_ok=True)
    cards = {}
    for cls, (picture, how, command) in screens.items():
        source = source_of(cls)
        folder = os.path.dirname(source) if source else ""
        target = re.sub(r"[^\w.-]", "_", cls) + ".png"
        shutil.copyfile(picture, os.path.join(shots, target))
        link = os.path.relpath(os.path.join(ROOT, source), out) if source else ""
        cards.setdefault(folder, []).append((cls, target, source, link, how, command))
    order = [f for f in FOLDERS if f in cards] + sorted(f for f in cards if f not in FOLDERS)
    parts = [f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>qxapp's screens</title>
<style>
body {{ font: 14px sans-serif; margin: 1em 2em; color: #222; }}
h2 {{ border-bottom: 1px solid #ccc; padding-bottom: 0.2em; margin-top: 1.6em; }}
.grid {{ display: grid; grid-template-columns: repeat(auto-fill, minmax(220px, 1fr)); gap: 1.2em; }}
figure {{ margin: 0; }}
figure img {{ width: 188px; border: 1px solid #bbb; display: block; }}
figcaption {{ margin-top: 0.3em; word-break: break-all; }}
.class {{ font-weight: bold; }}
.how {{ color: #555; }}
pre {{ white-space: pre-wrap; font-size: 11px; background: #f4f4f4; padding: 0.4em; }}
</style></head><body>
<h1>qxapp's screens</h1>
<p>{len(screens)} screens, one picture each, as a walk of the README, the driver's <code>open</code> or a test
reaches them (made by <code>scripts/screens</code>). Under each: the screen's class, its source file, what reaches it,
and the commands that do, to paste in the checkout's folder. By folder:
{" ".join(f'<a href="#{html.escape(f or "other")}">{html.escape(f or "other")}/</a>&nbsp;({len(cards[f])})' for f in order)}</p>
"""]
    for folder in order:
        parts.append(f"<h2 id=\"{html.escape(folder or 'other')}\">{html.escape(folder or 'other')}/</h2>\n<div class=\"grid\">\n")
        for cls, target, source, link, how, command in sorted(cards[folder]):
            parts.append(f"""<figure id="{html.escape(cls)}"><a href="shots/{target}"><img src="shots/{target}" alt="{html.escape(cls)}" loading="lazy"></a>
<figcaption><div class="class">{html.escape(cls)}</div>
<div><a href="{html.escape(link)}">{html.escape(source)}</a></div>
<div class="how">{html.escape(how)}</div>
<details><summary>commands</summary><pre>{html.escape(command)}</pre></details></figcaption></figure>
""")
        parts.append("</div>\n")
    parts.append("</body></html>\n")
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write("".join(parts))


def sample_screen_names():
    app = App()
    try:
        app.send("open x")
        found = app.expect(r"^no sample screen x \(known: (.*)\)$")
        return found.group(1).split(", ") if found else []
    finally:
        app.close()


def main():
    if sys.argv[1:] == ["--test-binaries"]:
        print("\n".join(screen_test_binaries()))
        return
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(BUILD, "screens"))
    if os.path.exists(os.path.join(out, "index.html")):
        shutil.rmtree(os.path.join(out, "shots"), ignore_errors=True)
    os.makedirs(out, exist_ok=True)
    pictures = tempfile.mkdtemp(prefix="qxscreens-shots.")
    started = time.monotonic()
    try:
        walks, login = read_readme()
        # The chat's sample screens for the person, each opened over the last, by the ids the
        # README's walks open them with.
        ids = {}
        for walk in walks:
            for command in walk.commands:
                opened = re.match(r"^open (\w+):(\S+)$", command)
                if opened:
                    ids.setdefault(opened.group(1), opened.group(2))
        opens = []
        for name in sample_screen_names():
            opens += ["open " + name + (":" + ids[name] if name in ids else ""), "wait 1", "back"]
        jobs = [(f"walk{walk.line}", walk.commands, f"the README's walk on line {walk.line}") for walk in walks]
        jobs.append(("open", login + opens, "the driver's open, after the person's login"))
        print(f"walking {len(walks)} walks of the README and {len(opens) // 3} sample screens ...", file=sys.stderr)
        screens = {}
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            walked = list(pool.map(lambda job: walk_screens(job[0], job[1], pictures), jobs))
        print("running the tests that reach screens ...", file=sys.stderr)
        tested = test_screens(pictures)
        for (name, _, how), found in zip(jobs, walked):
            for cls, (picture, commands) in found.items():
                if cls not in screens:
                    if name == "open":
                        opened = [c for c in commands if c.startswith("open ")][-1]
                        commands = login + [opened, "wait 1"]
                    screens[cls] = (picture, how if commands else "the first screen of a fresh home", walk_command(commands))
        reached = len(screens)
        for cls, (picture, binary, test, kind, _) in sorted(tested.items()):
            if cls not in screens and source_of(cls):
                how = f"the test {test}" + {"shot": " (its picture)", "end": " (where it ends)"}.get(kind, " (as it opens)")
                screens[cls] = (picture, how, f"QX_SHOT_DIR=$(mktemp -d) {SHOWN_BUILD}/tests/{binary}_tests --gtest_filter={test}")
        write_page(out, screens)
        print(f"{len(screens)} screens ({reached} walked or opened, {len(screens) - reached} only in tests) in "
              f"{int(time.monotonic() - started)} s: {os.path.join(out, 'index.html')}")
    finally:
        shutil.rmtree(pictures, ignore_errors=True)


if __name__ == "__main__":
    main()
