#!/usr/bin/python3
"""A stand-in for the desktop's notification service on a private session bus.

Prints one JSON line per event on stdout: {"ready": ...} once the name is owned,
then {"notify": {...}} for every Notify call and {"closed": id} for every
CloseNotification. Reads commands on stdin, one per line:
  invoke <id> <action>   emits ActionInvoked(id, action)
"""
import json
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""

loop = GLib.MainLoop()
state = {"next": 0, "connection": None}


def say(event):
    print(json.dumps(event, default=str), flush=True)


def plain_hints(hints):
    # Image data is large and binary; its presence is enough to know.
    out = {}
    for key, value in hints.items():
        out[key] = "<binary>" if key in ("image-data", "image_data", "icon_data") else value
    return out


def on_call(connection, sender, path, interface, method, params, invocation):
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body", "body-markup", "persistence"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("tesk-fake", "tesk", "1.0", "1.2")))
    elif method == "Notify":
        app, replaces, icon, summary, body, actions, hints, timeout = params.unpack()
        if replaces:
            nid = replaces
        else:
            state["next"] += 1
            nid = state["next"]
        say({"notify": {"id": nid, "app": app, "replaces": replaces, "icon": icon, "summary": summary,
                        "body": body, "actions": actions, "hints": plain_hints(hints), "timeout": timeout,
                        "sender": sender}})
        invocation.return_value(GLib.Variant("(u)", (nid,)))
    elif method == "CloseNotification":
        (nid,) = params.unpack()
        say({"closed": nid})
        connection.emit_signal(None, PATH, NAME, "NotificationClosed", GLib.Variant("(uu)", (nid, 3)))
        invocation.return_value(None)
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def on_command(channel, condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    parts = line.split()
    if len(parts) == 3 and parts[0] == "invoke" and state["connection"] is not None:
        state["connection"].emit_signal(None, PATH, NAME, "ActionInvoked",
                                        GLib.Variant("(us)", (int(parts[1]), parts[2])))
        state["connection"].flush_sync(None)
        say({"invoked": int(parts[1]), "action": parts[2]})
    return True


def on_bus(connection, name):
    state["connection"] = connection
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object(PATH, info, on_call, None, None)


def on_name(connection, name):
    say({"ready": connection.get_unique_name()})


def on_lost(connection, name):
    say({"error": "could not own " + NAME})
    loop.quit()


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, on_bus, on_name, on_lost)
stdin = GLib.IOChannel.unix_new(sys.stdin.fileno())
GLib.io_add_watch(stdin, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_command)
loop.run()
