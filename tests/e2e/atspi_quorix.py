#!/usr/bin/python3
"""Reads and works Quorix through the accessibility bus (AT-SPI), as a screen
reader does: `check` walks the tree and compares what is announced with what
the window shows, `press NAME` presses a button by its announced name, and
`present` says whether Quorix is on the bus at all. Each looks once: the
test waits for `present` through its shell's poll_until first."""
import re
import sys

import pyatspi
from gi.repository import GLib


def quorix():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == 'Quorix':
            return app
    sys.exit('FAIL: Quorix is not on the accessibility bus')


def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def one(app, role, **wanted):
    found = [n for n in nodes(app) if n.getRoleName() == role and
             all(getattr(n, key) == value for key, value in wanted.items())]
    if len(found) != 1:
        sys.exit(f'FAIL: {len(found)} {role} nodes with {wanted}, wanted one')
    return found[0]


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def press(name):
    app = quorix()
    button = one(app, 'push button', name=name)
    button.queryAction().doAction(0)
    print(f'pressed {name}')


def dated():
    """Fails until the first tick of the clock has put the date and the time up."""
    app = quorix()
    date = one(app, 'label', description='日期')
    clock = one(app, 'label', description='时间')
    if not (re.fullmatch(r'\d\d-\d\d-\d{4}', date.name) and re.fullmatch(r'\d\d:\d\d:\d\d', clock.name)):
        sys.exit(f'the clock shows {date.name!r} {clock.name!r} still')


def check():
    app = quorix()
    date = one(app, 'label', description='日期')
    clock = one(app, 'label', description='时间')
    if not re.fullmatch(r'\d\d-\d\d-\d{4}', date.name):
        sys.exit(f'FAIL: the date is announced as {date.name!r}')
    if not re.fullmatch(r'\d\d:\d\d:\d\d', clock.name):
        sys.exit(f'FAIL: the time is announced as {clock.name!r}')

    # The clock's name follows the clock: the bus hears of every change.
    heard = []

    def on_name(event):
        if event.source.description == '时间':
            heard.append(event.source.name)

    pyatspi.Registry.registerEventListener(on_name, 'object:property-change:accessible-name')
    GLib.timeout_add(2600, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_name, 'object:property-change:accessible-name')
    if len(heard) < 2 or not all(re.fullmatch(r'\d\d:\d\d:\d\d', h) for h in heard):
        sys.exit(f'FAIL: name changes of the time heard: {heard}')
    if clock.name == heard[0]:
        sys.exit(f'FAIL: the time is still announced as {clock.name!r} after {heard}')

    result = one(app, 'label', description='表决门槛')
    if result.name != '':
        sys.exit(f'FAIL: the empty roll call result is announced as {result.name!r}')

    for sets in ('发言名单文字大小', '会议记录文字大小'):
        size = one(app, 'combo box', description=sets)
        if size.name != '12' or '文字大小' not in labelled_by(size):
            sys.exit(f'FAIL: {sets} is {size.name!r} labelled by {labelled_by(size)}')

    windows = [(app.getChildAtIndex(i).getRoleName(), app.getChildAtIndex(i).name)
               for i in range(app.childCount)]
    if ('frame', 'Quorix Quorix1.20') not in windows or ('frame', '时间') not in windows:
        sys.exit(f'FAIL: the program\'s windows are {windows}')
    display = [app.getChildAtIndex(i) for i in range(app.childCount)
               if app.getChildAtIndex(i).name == '时间'][0]
    minutes = one(display, 'label', description='分钟')
    seconds = one(display, 'label', description='秒')
    if (minutes.name, seconds.name) != ('00', '00'):
        sys.exit(f'FAIL: the large display is announced as {minutes.name!r}:{seconds.name!r}')
    print(f'announced: date {date.name}, time {clock.name} (then {heard}), '
          f'windows {windows}, display {minutes.name}:{seconds.name}')


if __name__ == '__main__':
    if sys.argv[1] == 'present':
        quorix()
    elif sys.argv[1] == 'press':
        press(sys.argv[2])
    elif sys.argv[1] == 'dated':
        dated()
    elif sys.argv[1] == 'check':
        check()
    else:
        sys.exit(f'unknown command {sys.argv[1]}')
