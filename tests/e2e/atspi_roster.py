#!/usr/bin/python3
"""Reads Quorix as a screen reader does, for the roster's and the speakers'
end-to-end tests: `text NAME` prints what the control announced as NAME holds
(a number box, the record), `label ROLE` what the label described as ROLE
shows, `labels` what every label on the screen announces, one a line, `labelstarting
TEXT` the one label whose text starts with TEXT, on the screen or in a
window put away (its window made once keeps its controls), `rows NAME`
the rows of the list named NAME one a line, `settext NAME TEXT` types TEXT
into that box as a screen reader's user would, and `press NAME` presses the
button of that name that is on the screen. Each looks once: the test waits
for what it expects through its shell's poll_until."""
import sys

import pyatspi


def quorix():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == 'Quorix':
            return app
    sys.exit('Quorix is not on the accessibility bus')


def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def one(found, what):
    found = list(found)
    if len(found) != 1:
        sys.exit(f'{len(found)} nodes for {what}, wanted one')
    return found[0]


def named(name, role=None):
    return one((n for n in nodes(quorix()) if n.name == name and (role is None or n.getRoleName() == role)),
               f'{role or "any"} named {name!r}')


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def main():
    command = sys.argv[1]
    if command == 'text':
        print(text_of(named(sys.argv[2], 'text')))
    elif command == 'label':
        label = one((n for n in nodes(quorix()) if n.getRoleName() == 'label' and n.description == sys.argv[2]),
                    f'label described as {sys.argv[2]!r}')
        print(label.name)
    elif command == 'labels':
        for n in nodes(quorix()):
            if n.getRoleName() == 'label' and showing(n) and n.name:
                print(n.name)
    elif command == 'labelstarting':
        print(one((n for n in nodes(quorix()) if n.getRoleName() == 'label' and n.name.startswith(sys.argv[2])),
                  f'label starting {sys.argv[2]!r}').name)
    elif command == 'rows':
        view = named(sys.argv[2], 'list')
        for i in range(view.childCount):
            row = view.getChildAtIndex(i)
            if row is not None:
                print(row.name)
    elif command == 'settext':
        named(sys.argv[2], 'text').queryEditableText().setTextContents(sys.argv[3])
    elif command == 'press':
        button = one((n for n in nodes(quorix())
                      if n.getRoleName() == 'push button' and n.name == sys.argv[2] and showing(n)),
                     f'button {sys.argv[2]!r} on the screen')
        button.queryAction().doAction(0)
    else:
        sys.exit(f'unknown command {command}')


if __name__ == '__main__':
    main()
