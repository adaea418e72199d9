"""What assistive technology finds of the program, told on stdout as JSON. Run with
Debian's own python3 (its pyatspi) on the desktop's buses:
  atspi_client.py tree               the program's accessible tree
  atspi_client.py act ROLE NAME ACTION   does that action of the first such node"""

import json
import sys

import pyatspi

APPLICATION = "qingchuang"
STATES = ("showing", "visible", "focusable", "focused", "read only", "editable")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is not None and child.name == APPLICATION:
            return child
    raise SystemExit(f"no application named {APPLICATION} on the bus")


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def describe(node):
    states = node.getState()
    return {
        "name": node.name,
        "role": role_of(node),
        "states": [name for name in STATES if states.contains(getattr(pyatspi, "STATE_" + name.upper().replace(" ", "_")))],
        "actions": actions_of(node),
        "text": text_of(node),
        "children": [describe(node.getChildAtIndex(index)) for index in range(node.childCount)],
    }


# Roles by the tests' names: the releases name some differently (Debian 13's "button").
ROLES = {int(pyatspi.ROLE_PUSH_BUTTON): "push button"}


def role_of(node):
    role = node.getRole()
    return ROLES.get(int(role)) or role.value_nick.replace("-", " ")


def find(node, role, name):
    if role_of(node) == role and node.name == name:
        return node
    for index in range(node.childCount):
        found = find(node.getChildAtIndex(index), role, name)
        if found is not None:
            return found
    return None


def main():
    command = sys.argv[1]
    app = application()
    if command == "tree":
        json.dump([describe(app.getChildAtIndex(index)) for index in range(app.childCount)], sys.stdout)
    elif command == "act":
        role, name, action_name = sys.argv[2:5]
        node = find(app, role, name)
        if node is None:
            raise SystemExit(f"no {role} named {name!r}")
        action = node.queryAction()
        names = [action.getName(index) for index in range(action.nActions)]
        json.dump(action.doAction(names.index(action_name)), sys.stdout)


if __name__ == "__main__":
    main()
