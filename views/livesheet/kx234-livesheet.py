#!/usr/bin/env python3
"""Live spreadsheet helper of KX234: drives LibreOffice Calc over its UNO bridge.

Reads one JSON request per line on standard input and answers each with one JSON line
{"id": <id>, "ok": true|false, ...} on standard output. Calc is reached on a named pipe only
(never a TCP socket); when none answers there, one is started listening on that pipe.
Cells get numbers and literal strings only, never formulas. Ends at the end of its input.
"""

import json
import math
import os
import re
import shutil
import subprocess
import sys
import time

MAX_LINE = 256 * 1024
PIPE_NAME = re.compile(r"^[A-Za-z0-9_]{1,100}$")
CELL = re.compile(r"^[A-Z]{1,3}[1-9][0-9]{0,6}$")

uno = None
state = {"ctx": None, "desktop": None, "doc": None, "sheet": None, "office": None, "hidden": False}


class StepError(Exception):
    pass


def prop(name, value):
    p = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
    p.Name = name
    p.Value = value
    return p


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    return ctx, desktop


def find_soffice():
    found = shutil.which("soffice")
    if found:
        return found
    for path in ("/usr/lib/libreoffice/program/soffice", "/opt/libreoffice/program/soffice"):
        if os.access(path, os.X_OK):
            return path
    return None


def shows_windows(soffice):
    # An office shows windows through a window-system plug-in beside its program; the window-less
    # packages have none, and such an office ends as soon as a document wants a window.
    folder = os.path.dirname(os.path.realpath(soffice))
    try:
        return any(name.startswith("libvclplug_") for name in os.listdir(folder))
    except OSError:
        return False


def op_attach(req):
    global uno
    try:
        import uno as uno_module
        uno = uno_module
    except ImportError:
        raise StepError("no-uno")
    pipe = str(req.get("pipe", ""))
    if not PIPE_NAME.match(pipe):
        raise StepError("bad pipe name")
    state.update(ctx=None, desktop=None, doc=None, sheet=None)
    # A headless Calc takes only hidden documents.
    state["hidden"] = bool(req.get("headless"))
    if not state["hidden"]:
        soffice = find_soffice()
        if soffice and not shows_windows(soffice):
            raise StepError("no-gui")
    try:
        state["ctx"], state["desktop"] = connect(pipe)
        return {}
    except Exception:
        pass
    soffice = find_soffice()
    if not soffice:
        raise StepError("no-soffice")
    args = [soffice, "--accept=pipe,name=%s;urp;" % pipe, "--norestore", "--nologo", "--nodefault"]
    if req.get("headless"):
        args += ["--headless", "--invisible"]
    profile = req.get("profile")
    if isinstance(profile, str) and profile.startswith("file:///"):
        args.append("-env:UserInstallation=" + profile)
    office = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    state["office"] = office
    timeout = req.get("timeout", 20)
    if not isinstance(timeout, (int, float)) or not 0 < timeout <= 120:
        timeout = 20
    deadline = time.monotonic() + timeout
    while True:
        try:
            state["ctx"], state["desktop"] = connect(pipe)
            return {"pid": office.pid}
        except Exception:
            if time.monotonic() >= deadline:
                raise StepError("no answer on the pipe")
            time.sleep(0.25)


def desktop():
    if state["desktop"] is None:
        raise StepError("not attached")
    return state["desktop"]


def is_spreadsheet(component):
    try:
        return component is not None and component.supportsService("com.sun.star.sheet.SpreadsheetDocument")
    except Exception:
        return False


def op_visible(req):
    frames = desktop().getFrames()
    if state["hidden"]:
        return {}   # a headless Calc has nothing to show (and fails on a shown frame)
    for i in range(frames.getCount()):
        window = frames.getByIndex(i).getContainerWindow()
        if window is not None:
            window.setVisible(True)
    return {}


def use_workbook(doc):
    if not is_spreadsheet(doc):
        raise StepError("not a spreadsheet")
    state["doc"] = doc
    state["sheet"] = None
    return {}


def load_options():
    return (prop("Hidden", True),) if state["hidden"] else ()


def op_new(req):
    return use_workbook(desktop().loadComponentFromURL("private:factory/scalc", "_blank", 0, load_options()))


def op_active(req):
    current = desktop().getCurrentComponent()
    if is_spreadsheet(current):
        return use_workbook(current)
    # Without windows (headless) nothing is current: the first open workbook then.
    components = desktop().getComponents().createEnumeration()
    while components.hasMoreElements():
        component = components.nextElement()
        if is_spreadsheet(component):
            return use_workbook(component)
    raise StepError("no workbook")


def aborting_handler():
    # Calc's own prompts while loading (missing file, filter options, password) would wait behind
    # the program's window, unseen; every such question is answered with Abort, so the load fails.
    import unohelper
    from com.sun.star.task import XInteractionHandler

    def is_abort(continuation):
        try:
            return any(t.typeName == "com.sun.star.task.XInteractionAbort" for t in continuation.getTypes())
        except Exception:
            return False

    class AbortAll(unohelper.Base, XInteractionHandler):
        def handle(self, request):
            for continuation in request.getContinuations():
                if is_abort(continuation):
                    continuation.select()
                    return

    return AbortAll()


def op_open(req):
    url = req.get("url")
    if not isinstance(url, str) or not url.startswith("file:///"):
        raise StepError("bad url")
    if not os.path.isfile(uno.fileUrlToSystemPath(url)):
        raise StepError("no such file")
    # Macros never run; links are not updated; no prompt of Calc's holds the load.
    options = (prop("MacroExecutionMode", 0), prop("UpdateDocMode", 0),
               prop("InteractionHandler", aborting_handler())) + load_options()
    return use_workbook(desktop().loadComponentFromURL(url, "_default", 0, options))


def workbook():
    if state["doc"] is None:
        raise StepError("no workbook")
    return state["doc"]


def sheet_name(req):
    name = req.get("name")
    if not isinstance(name, str) or not name:
        raise StepError("bad sheet name")
    return name


def op_sheet(req):
    name = sheet_name(req)
    sheets = workbook().getSheets()
    if not sheets.hasByName(name):
        raise StepError("no such sheet")
    state["sheet"] = sheets.getByName(name)
    return {}


def op_addsheet(req):
    name = sheet_name(req)
    doc = workbook()
    sheets = doc.getSheets()
    position = 0
    controller = None
    try:
        controller = doc.getCurrentController()
        position = controller.getActiveSheet().getRangeAddress().Sheet
    except Exception:
        controller = None
    sheets.insertNewByName(name, position)
    state["sheet"] = sheets.getByName(name)
    if controller is not None:
        try:
            controller.setActiveSheet(state["sheet"])
        except Exception:
            pass
    return {}


def cell(req):
    if state["sheet"] is None:
        raise StepError("no sheet")
    address = req.get("cell")
    if not isinstance(address, str) or not CELL.match(address):
        raise StepError("bad cell")
    return state["sheet"].getCellRangeByName(address)


def op_text(req):
    text = req.get("text")
    if not isinstance(text, str):
        raise StepError("bad text")
    cell(req).setString(text)   # a literal string, never a formula
    return {}


def op_number(req):
    value = req.get("value")
    if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value):
        raise StepError("bad number")
    cell(req).setValue(float(value))
    return {}


def op_read(req):
    # Used by the tests: a cell read back.
    c = cell(req)
    return {"text": c.getString(), "value": c.getValue(), "type": c.getType().value}


def release_unused_office():
    # A Calc without any window or document (no workbook was taken: the choice was cancelled or
    # failed) would run on unseen after the program: it is closed. One with a workbook stays.
    d = state["desktop"]
    if d is None:
        return
    try:
        if d.getFrames().getCount() > 0 or d.getComponents().createEnumeration().hasMoreElements():
            return
        d.terminate()
    except Exception:
        return   # Calc already gone, or it refused
    office = state["office"]
    if office is not None:
        try:
            office.wait(timeout=3)
        except Exception:
            pass
        state["office"] = None


def op_disconnect(req):
    release_unused_office()
    state.update(ctx=None, desktop=None, doc=None, sheet=None)
    return {}


def op_terminate(req):
    # Used by the tests: closes the Calc attached to.
    d = desktop()
    state.update(ctx=None, desktop=None, doc=None, sheet=None)
    try:
        d.terminate()
    except Exception:
        pass   # the bridge goes down with Calc
    return {}


OPS = {"attach": op_attach, "visible": op_visible, "new": op_new, "active": op_active, "open": op_open,
       "sheet": op_sheet, "addsheet": op_addsheet, "text": op_text, "number": op_number, "read": op_read,
       "disconnect": op_disconnect, "terminate": op_terminate}


def answer(reply):
    sys.stdout.write(json.dumps(reply, ensure_ascii=True) + "\n")
    sys.stdout.flush()


def main():
    stdin = sys.stdin.buffer
    while True:
        line = stdin.readline(MAX_LINE + 1)
        if not line:
            break
        if len(line) > MAX_LINE and not line.endswith(b"\n"):
            while True:   # skip the rest of an over-long request
                rest = stdin.readline(MAX_LINE)
                if not rest or rest.endswith(b"\n"):
                    break
            answer({"id": None, "ok": False, "error": "request too long"})
            continue
        req_id = None
        try:
            req = json.loads(line.decode("utf-8"))
            if not isinstance(req, dict):
                raise StepError("not an object")
            req_id = req.get("id")
            handler = OPS.get(req.get("op"))
            if handler is None:
                raise StepError("unknown op")
            result = handler(req)
            result.update(id=req_id, ok=True)
            answer(result)
        except StepError as e:
            answer({"id": req_id, "ok": False, "error": str(e)})
        except Exception as e:   # UNO errors, Calc gone
            answer({"id": req_id, "ok": False, "error": type(e).__name__})
    release_unused_office()


if __name__ == "__main__":
    main()
