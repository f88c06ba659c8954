#!/usr/bin/env python3
"""Reads the real program on the sample library as a screen reader does.

Drives build/bin/folianto only through the keyboard (xdotool) and AT-SPI
(pyatspi): opens the dictionary, reads a page's text and compares it with
`folianto-cli text`, searches "Haus", reads the hit list through the table
interface, opens the third hit and reads the selection, selects a passage
with Shift+arrows, marks it with the red pen and reads the marks list. It
also counts focusable objects without a name in the library window and in
the volume window with every panel shown once: there must be none.

Run by scripts/walk-accessibility.sh (Xvfb, openbox, a D-Bus session with
AT-SPI); prints "ok: accessibility STEP" or "FAILED: accessibility STEP
(reason)" per step and exits non-zero when a step failed.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
SAMPLES = os.path.join(BUILD, "samples")
DICTIONARY = "DeutschEnglisch"
PAGE = 5
failures = 0


class StepFailed(Exception):
    pass


def report(step, error=None):
    global failures
    if error is None:
        print(f"ok: accessibility {step}", flush=True)
    else:
        failures += 1
        print(f"FAILED: accessibility {step} ({error})", flush=True)


# Events the program sent, as a screen reader hears them: (type, source name).
heard = []


def hear(event):
    try:
        heard.append((event.type, event.source.name if event.source is not None else ""))
    except Exception:
        heard.append((event.type, ""))


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, probe, timeout=20.0):
    """Polls `probe` until it returns something true; its value."""
    end = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = probe()
        except Exception:  # objects come and go while windows change
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise StepFailed(f"{what}: nicht erreicht in {timeout:.0f} s")
        time.sleep(0.1)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)
    time.sleep(0.15)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def states(obj):
    return obj.getState()


def showing(obj):
    s = states(obj)
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


# Roles whose children are rows, cells or items: not walked into for names,
# the container itself is what Tab reaches.
CONTAINERS = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST,
              pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU}


def walk(obj, visit, depth=0):
    """Visits the showing objects below obj (not into item containers)."""
    if depth > 40:
        return
    try:
        count = obj.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = obj.getChildAtIndex(i)
        except Exception:
            continue
        if child is None:
            continue
        try:
            if not showing(child):
                continue
        except Exception:
            continue
        visit(child)
        if child.getRole() not in CONTAINERS:
            walk(child, visit, depth + 1)


def find(root, predicate):
    found = []
    walk(root, lambda o: found.append(o) if predicate(o) else None)
    return found


def focused(root):
    hits = find(root, lambda o: states(o).contains(pyatspi.STATE_FOCUSED))
    return hits[-1] if hits else None


def labelled(obj):
    """Named by a label (a screen reader reads the label with it)."""
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                if relation.getTarget(i).name.strip():
                    return True
    return False


def unnamed_focusable(window):
    """Focusable, showing objects without a name: role and parent chain."""
    bad = []

    def visit(obj):
        if obj.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM):
            return
        if states(obj).contains(pyatspi.STATE_FOCUSABLE) and not obj.name.strip() and not labelled(obj):
            chain = []
            p = obj
            while p is not None and p != window and len(chain) < 4:
                chain.append(f"{p.getRoleName()}'{p.name}'")
                p = p.parent
            bad.append(" < ".join(chain))
    walk(window, visit)
    return bad


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def frame(app, title_part):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW,
                                                     pyatspi.ROLE_DIALOG) and title_part in child.name:
            return child
    return None


def is_page(obj):
    return obj.getRole() in (pyatspi.ROLE_DOCUMENT_FRAME, pyatspi.ROLE_DOCUMENT_TEXT) \
        and obj.name.startswith("Bildschirmseite")


def pages(window):
    return find(window, is_page)


def page_named(window, name):
    for page in pages(window):
        if page.name == name:
            return page
    return None


def all_text(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


def selection_text(obj):
    text = obj.queryText()
    if text.getNSelections() < 1:
        return ""
    start, end = text.getSelection(0)
    return text.getText(start, end)


def table_rows(table, limit=5):
    t = table.queryTable()
    rows = []
    for r in range(min(t.nRows, limit)):
        cells = []
        for c in range(t.nColumns):
            cell = t.getAccessibleAt(r, c)
            cells.append(cell.name if cell is not None else "")
        rows.append(cells)
    return t.nRows, rows


def tab_to(window, predicate, what, limit=40):
    """Presses Tab until the focused object fulfils predicate."""
    for _ in range(limit):
        now = focused(window)
        if now is not None and predicate(now):
            return now
        keys("Tab")
    raise StepFailed(f"Tab erreicht {what} nicht")


def cli_text(page):
    out = subprocess.run([os.path.join(BUILD, "bin", "folianto-cli"), "text", os.path.join(SAMPLES, DICTIONARY), str(page)],
                         check=True, capture_output=True)
    return out.stdout.decode("utf-8")


def run(step, action):
    try:
        value = action()
        report(step)
        return value
    except StepFailed as error:
        report(step, error)
    except Exception as error:  # an AT-SPI call that failed is a failed step
        report(step, f"{type(error).__name__}: {error}")
    return None


def main():
    work = os.environ.get("FOLIANTO_WALK_WORK", "/tmp")
    config = os.path.join(work, "Tessaro4.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(f"[Global]\nHDPath={SAMPLES}/\nNotesPath={work}/Notizen/\nMarkerPath={work}/Stellen/\n"
                f"ThemesPath={work}/Themen/\nAuswahlPath={work}/Auswahlen/\n")
    env = dict(os.environ, FOLIANTO_CONFIG=config, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    log = open(os.path.join(work, "folianto.log"), "w")
    program = subprocess.Popen([os.path.join(BUILD, "bin", "folianto")], env=env, stdout=log, stderr=subprocess.STDOUT)
    state = {}
    pyatspi.Registry.registerEventListener(hear, "object:text-selection-changed", "object:property-change:accessible-name",
                                           "object:text-caret-moved")
    try:
        def start():
            state["app"] = wait_for("Programm bei AT-SPI", lambda: application(program.pid), 30)
            state["lib"] = wait_for("Bibliotheksverwaltung", lambda: frame(state["app"], "Bibliotheksverwaltung"))
            wait_for("Fokus in der Bibliotheksverwaltung", lambda: focused(state["lib"]))
        run("start", start)
        if "lib" not in state:
            return

        def library_names():
            bad = set()
            for shortcut in ("ctrl+i", "ctrl+r", "ctrl+p", "ctrl+a", "ctrl+v"):
                keys(shortcut)
                time.sleep(0.4)
                bad.update(f"{shortcut}: {b}" for b in unnamed_focusable(state["lib"]))
            if bad:
                raise StepFailed(f"{len(bad)} ohne Namen: " + "; ".join(sorted(bad)))
        run("library-names", library_names)

        def open_dictionary():
            lib = state["lib"]
            tab_to(lib, lambda o: "Wörterbuch" in o.name and o.getRole() == pyatspi.ROLE_PUSH_BUTTON, "den Band")
            keys("space")
            state["vol"] = wait_for("Bandfenster", lambda: frame(state["app"], DICTIONARY + ":"))
            wait_for("eine Seite", lambda: pages(state["vol"]))
        run("open-dictionary", open_dictionary)
        if "vol" not in state:
            return
        vol = state["vol"]

        def read_page():
            keys("alt+s", "s")
            dialog = wait_for("Suche Bildschirmseite", lambda: frame(state["app"], "Suche Bildschirmseite"))
            keys("ctrl+a")
            type_text(str(PAGE))
            keys("Return")
            wait_for("Dialog zu", lambda: frame(state["app"], "Suche Bildschirmseite") is None)
            page = wait_for(f"Bildschirmseite {PAGE}", lambda: page_named(vol, f"Bildschirmseite {PAGE}"))
            wait_for("Ereignis: neuer Seitenname", lambda: any(
                t.startswith("object:property-change:accessible-name") and n == f"Bildschirmseite {PAGE}"
                for t, n in heard))
            got, want = all_text(page), cli_text(PAGE)
            if got != want:
                raise StepFailed(f"AT-SPI {len(got)} Zeichen, folianto-cli {len(want)}: {got[:60]!r} / {want[:60]!r}")
            label = [r for r in page.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            if not label or not label[0].getTarget(0).name.startswith(f"Bildschirmseite {PAGE}"):
                raise StepFailed("der Seitenkopf benennt die Seite nicht")
            del dialog
        run("read-page", read_page)

        def search():
            keys("alt+s", "v")
            wait_for("Suchfeld", lambda: find(vol, lambda o: o.name == "Suchausdruck"))
            tab_to(vol, lambda o: o.name == "Suchausdruck" and o.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY),
                   "das Feld \"Suchausdruck\"")
            keys("ctrl+a")
            type_text("Haus")
            keys("Return")

            def hit_table():
                for table in find(vol, lambda o: o.getRole() == pyatspi.ROLE_TABLE):
                    if table.queryTable().nRows >= 3:
                        return table
                return None
            state["hits"] = wait_for("Fundstellenliste mit 3 Zeilen", hit_table, 30)
            count, rows = table_rows(state["hits"], 3)
            if not any(cell.strip() for row in rows for cell in row):
                raise StepFailed(f"{count} Zeilen ohne Text")
            print(f"    {count} Fundstellen; " + " | ".join(" / ".join(row) for row in rows), flush=True)
        run("search-hits", search)

        def third_hit():
            hits = state["hits"]
            heard.clear()
            tab_to(vol, lambda o: o == hits or o.parent == hits, "die Fundstellenliste")
            keys("ctrl+Home", "Down", "Down")
            page = wait_for("eine Seite mit Auswahl", lambda: next(
                (p for p in pages(vol) if p.queryText().getNSelections() > 0), None))
            selected = selection_text(page)
            wait_for("Ereignis: Auswahl auf der Seite", lambda: any(
                t.startswith("object:text-selection-changed") and n.startswith("Bildschirmseite") for t, n in heard))
            if "haus" not in selected.lower():
                raise StepFailed(f"Auswahl {selected!r}")
            state["page"] = page
            print(f"    {page.name}: Auswahl {selected!r}", flush=True)
        run("third-hit", third_hit)

        def mark():
            page = tab_to(vol, is_page, "die Seite")
            keys("ctrl+Right", "shift+ctrl+Right", "shift+ctrl+Right")
            selected = wait_for("Auswahl mit Umschalt+Pfeil", lambda: selection_text(page))
            state["marked"] = selected.split()[0]
            keys("alt+m", "o")  # "R&oter Markierstift"
            wait_for("Markierung gesetzt", lambda: page.queryText().getNSelections() == 0)
            print(f"    markiert: {selected!r}", flush=True)
        run("mark-passage", mark)

        def marks_list():
            keys("alt+m", "m")

            def marks_table():
                for table in find(vol, lambda o: o.getRole() == pyatspi.ROLE_TABLE):
                    if table != state.get("hits") and table.queryTable().nRows >= 1:
                        return table
                return None
            table = wait_for("Markierungsliste", marks_table)
            count, rows = table_rows(table, 3)
            text = " ".join(cell for row in rows for cell in row)
            if count != 1 or state.get("marked", "?") not in text:
                raise StepFailed(f"{count} Zeilen: {text!r}")
            print(f"    {count} Markierung: {text!r}", flush=True)
        run("marks-list", marks_list)

        def volume_names():
            bad = set()
            # Every panel once, by its menu: Inhalt, Register, Tabellen, Bilder, Suche, Marker, Themen, Notizen.
            for menu, entry in (("alt+i", "i"), ("alt+r", "r"), ("alt+t", "t"), ("alt+l", "a"), ("alt+s", "v"),
                                ("alt+m", "m"), ("alt+h", "t"), ("alt+n", "n")):
                keys(menu, entry)
                time.sleep(0.4)
                keys("Escape") if frame(state["app"], "Menü") else None
                bad.update(f"{menu} {entry}: {b}" for b in unnamed_focusable(vol))
            if bad:
                raise StepFailed(f"{len(bad)} ohne Namen: " + "; ".join(sorted(bad)))
        run("volume-names", volume_names)
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
        log.close()


if __name__ == "__main__":
    main()
    print(f"accessibility: {'failed' if failures else 'passed'}", flush=True)
    sys.exit(1 if failures else 0)
