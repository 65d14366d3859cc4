"""What a screen reader reads of Velmora, through AT-SPI as Orca reads it (pyatspi): names without
the filling spaces of their fields, nothing in the sky's tree that the sky does not show, menu
items whose action returns even when it opens a modal dialog, and the editor's, the list's and the
show setup's trees. Run by screen_reader_e2e.sh with the program already started."""

import sys
import time

import pyatspi

PATIENCE = 60  # seconds; only a broken run waits that long


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find):
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    fail("no " + what)


def states(acc):
    try:
        return acc.getState().getStates()
    except Exception:
        return []


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def application(name):
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        return None

    return wait_for("application " + name + " on the accessibility bus", find)


def window(app, name):
    def find():
        for w in app:
            if w is not None and w.name == name and pyatspi.STATE_SHOWING in states(w):
                return w
        return None

    return wait_for("window " + name, find)


def window_shown(app, name):
    return any(w is not None and w.name == name and pyatspi.STATE_SHOWING in states(w) for w in app)


def item(tree, role, name):
    for acc in walk(tree):
        if acc.getRole() == role and acc.name == name:
            return acc
    fail("nothing named %r (role %s) in %r" % (name, role, tree.name))


def act(acc):
    """The accessible action, which must come back at once whatever it opens."""
    try:
        acc.queryAction().doAction(0)
    except Exception as e:  # a D-Bus timeout: the action waited for a modal dialog to close
        fail("the action of %r did not return: %s" % (acc.name, e))


def expect_trimmed_names(tree, roles):
    """What is read of a label, a list entry or a window is the text without its filling spaces."""
    read = 0
    for acc in walk(tree):
        if acc.getRole() in roles and acc.name:
            read += 1
            if acc.name != acc.name.strip(' '):  # a field's filling; a text's own indent (U+3000) stays
                fail("%r in %r is read with its filling spaces" % (acc.name, tree.name))
    if read == 0:
        fail("nothing read in " + tree.name)
    return read


def expect_only_what_is_shown(tree):
    """Every control in the window's tree is on the screen: only closed menus and the rows a list has
    scrolled out of view are hidden."""
    for acc in walk(tree):
        if acc.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_SEPARATOR,
                             pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_LIST_ITEM):
            continue
        if pyatspi.STATE_SHOWING not in states(acc):
            fail("%s %r is in the tree of %r but not shown" % (acc.getRoleName(), acc.name, tree.name))


def main():
    sky_caption, editor_caption, list_caption = sys.argv[1:4]
    app = application("velmora")
    sky = window(app, sky_caption)
    expect_only_what_is_shown(sky)
    expect_trimmed_names(sky, (pyatspi.ROLE_LABEL,))
    # The list opened and closed at start-up is gone, not a hidden second list window.
    lists = [w for w in app if w is not None and w.name == list_caption]
    if lists:
        fail("%d %r window(s) in the tree before the list was opened" % (len(lists), list_caption))
    print("sky: only what is shown, names trimmed")

    # Edit mode through the menu item's own action: the editor and the list open.
    act(item(sky, pyatspi.ROLE_MENU_ITEM, "エディットモード(リピート再生)"))
    editor = window(app, editor_caption)
    firework_list = window(app, list_caption)
    for tree in (editor, firework_list):
        expect_only_what_is_shown(tree)
    n = expect_trimmed_names(firework_list, (pyatspi.ROLE_LABEL, pyatspi.ROLE_LIST_ITEM))
    expect_trimmed_names(editor, (pyatspi.ROLE_LABEL,))
    entry = item(firework_list, pyatspi.ROLE_LIST_ITEM, sys.argv[4])
    print("editor and list: %d names read without filling spaces, first entry %r" % (n, entry.name))

    # 花火大会 from edit mode opens a modal caution, then the setup dialog: the action returns all the same.
    act(item(sky, pyatspi.ROLE_MENU_ITEM, "花火大会"))
    caution = window(app, "Caution")
    act(item(caution, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    setup = window(app, "花火大会")
    expect_only_what_is_shown(setup)
    expect_trimmed_names(setup, (pyatspi.ROLE_LABEL, pyatspi.ROLE_LIST_ITEM))
    print("setup dialog: names read without filling spaces")
    act(item(setup, pyatspi.ROLE_PUSH_BUTTON, "キャンセル"))

    # 終了 opens the modal End confirmation; キャンセル there keeps the program and edit mode.
    act(item(sky, pyatspi.ROLE_MENU_ITEM, "終了"))
    end = window(app, "End")
    act(item(end, pyatspi.ROLE_PUSH_BUTTON, "キャンセル"))
    wait_for("End closing on キャンセル", lambda: None if window_shown(app, "End") else True)
    window(app, editor_caption)
    print("End: answered, cancelled")
    print("OK")


main()
