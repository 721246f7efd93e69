#!/usr/bin/python3
"""Check for Update in the real program, driven like a user with real key
presses (xdotool, through XTEST) on a virtual X display of its own (Xvfb)
under a window manager (openbox):

    update_through_window.py PROGRAM DATABASE SIGN_TOOL PRIVATE_KEY

PROGRAM is VialdexVersion built with the tests' key. It runs in a program
folder of its own, with 2.2.5 installed, against a local update server:

1. 2.2.5 published: a message box, and the main window stays.
2. A server that drips the version file: the wait window "Vialdex" comes up
   and Esc cancels the check; no message follows, and the main window takes
   the next command.
3. 2.2.6 published with a tampered installer: OK to the offer hides the main
   window behind the download window, the installer is refused with a
   second box and nothing is kept; after that box the download window
   closes by itself and the main window comes back.
4. 2.2.6 published, its installer dripped: Esc in the download window stops
   the transfer, the partial file goes and the main window comes back.
5. 2.2.6 published, correctly signed: the installer is downloaded, and OK in
   the download window starts Update and ends the program by itself (exit
   code 0) with the installer kept.

Update is a stand-in that only leaves a mark; the real one is tested on its
own.
"""
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

MAIN_WINDOW = "^Vialdex - "
UPDATE_WINDOW = "^Vialdex Update$"  # the download window and the check's message boxes
WAIT_WINDOW = "^Vialdex$"  # the wait window of the check
# The centre of the download window's OK button: left 2160, top 1080,
# 1815 x 375 twips, at 15 twips a pixel.
OK_BUTTON = (144 + 121 // 2, 72 + 25 // 2)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, capture_output=True, timeout=30)


def windows(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True, timeout=30)
    return found.stdout.split()


def active_window_name():
    found = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True, text=True,
                           timeout=30)
    return found.stdout.strip()


def wait_for(condition, what, timeout=30):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


class Server:
    """The maker's web server: a folder served on 127.0.0.1. A file named in
    drips is sent one byte at a time, every interval seconds."""

    def __init__(self, folder):
        os.makedirs(os.path.join(folder, "apps"))
        self.folder = folder
        self.drips = {}
        self.requests = []
        handler = functools.partial(Handler, self, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.host = "127.0.0.1:%d" % self.httpd.server_address[1]

    def publish(self, version, installer=None, signature=None):
        self.write("VialdexVersion.txt", version)
        if installer is not None:
            self.write("Vialdex.exe", installer)
            self.write("Vialdex.exe.sig", signature)

    def write(self, name, content):
        with open(os.path.join(self.folder, "apps", name), "wb") as f:
            f.write(content)


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, server_state, *args, **kwargs):
        self.state = server_state
        super().__init__(*args, **kwargs)

    def do_GET(self):
        self.state.requests.append(self.path)
        interval = self.state.drips.get(self.path)
        if interval is None:
            return super().do_GET()
        with open(os.path.join(self.state.folder, self.path.lstrip("/")), "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            for byte in body:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(interval)
        except OSError:
            pass  # the program gave up on the transfer

    def log_message(self, *args):
        pass


class Display:
    """Xvfb on a display number that it picks itself, with openbox managing
    its windows once it has framed a first window."""

    def __init__(self, scratch):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        expect(number, "the virtual display did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb")
        self.openbox = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = self.env["DISPLAY"]  # for xdotool
        self.wait_until_managing()

    def wait_until_managing(self):
        # Openbox misses a window mapped while it is still starting: probe
        # windows come and go until it frames one.
        for _ in range(30):
            probe = subprocess.Popen(["xmessage", "probe"], env=self.env, stderr=subprocess.DEVNULL)
            try:
                for _ in range(10):
                    time.sleep(0.1)
                    clients = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], env=self.env,
                                             capture_output=True, text=True, timeout=10).stdout
                    if "# 0x" in clients:
                        return
            finally:
                probe.terminate()
                probe.wait(timeout=10)
        raise AssertionError("openbox did not start managing windows")

    def close(self):
        for process in (self.openbox, self.xvfb):
            process.terminate()
            process.wait(timeout=30)


def signature_of(data, sign_tool, key, scratch):
    path = os.path.join(scratch, "to-sign")
    with open(path, "wb") as f:
        f.write(data)
    subprocess.run([sign_tool, "sign", key, path], check=True, capture_output=True, timeout=30)
    with open(path + ".sig", "rb") as f:
        return f.read()


def program_folder(folder, program, database):
    os.makedirs(folder)
    shutil.copy(program, os.path.join(folder, "VialdexVersion"))
    shutil.copy(database, os.path.join(folder, "Vialdex.mdb"))
    with open(os.path.join(folder, "VialdexVersion.txt"), "w") as f:
        f.write("2.2.5")
    update = os.path.join(folder, "Update")
    with open(update, "w") as f:
        f.write('#!/bin/sh\ntouch "$(dirname "$0")/update-started"\n')
    os.chmod(update, 0o755)


def focus_main_window():
    main = windows(MAIN_WINDOW)
    expect(len(main) == 1, "the main window is not on screen")
    xdotool("windowactivate", "--sync", main[0])


def check_for_update():
    """Help, Check for Update, from the keyboard."""
    focus_main_window()
    xdotool("key", "alt+h")
    xdotool("key", "Down", "Down", "Return")  # past Home Page and Version History


def accept_offer():
    wait_for(lambda: len(windows(UPDATE_WINDOW)) == 1, "the offer")
    xdotool("key", "Tab", "Return")  # from Cancel, the default, to OK


def installer_files(folder):
    return sorted(name for name in os.listdir(folder) if name.startswith("VialdexNew"))


def main():
    program, database, sign_tool, key = sys.argv[1:5]
    scratch = tempfile.mkdtemp(prefix="vialdex-update-window-")
    display = None
    server = None
    process = None
    try:
        display = Display(scratch)
        server = Server(os.path.join(scratch, "server"))
        folder = os.path.join(scratch, "program")
        program_folder(folder, program, database)
        installer = b"#!/bin/sh\nexit 0\n" + b"# padding\n" * 30000
        signature = signature_of(installer, sign_tool, key, scratch)
        tampered = bytearray(installer)
        tampered[1234] ^= 0x20

        env = dict(display.env, VIALDEX_MAKER_SERVER=server.host)
        process = subprocess.Popen([os.path.join(folder, "VialdexVersion")], cwd=folder, env=env)
        wait_for(lambda: windows(MAIN_WINDOW), "the main window")

        # 1. The latest version is installed.
        server.publish(b"2.2.5")
        check_for_update()
        wait_for(lambda: windows(UPDATE_WINDOW), "the latest-version message")
        xdotool("key", "Return")
        wait_for(lambda: not windows(UPDATE_WINDOW), "the message to close")
        expect(windows(MAIN_WINDOW), "the main window went away after the latest-version message")

        # 2. A dripping server: the wait window, and Esc cancels.
        server.publish(b"2.2.6" + b" " * 60)
        server.drips["/apps/VialdexVersion.txt"] = 0.5
        check_for_update()
        wait_for(lambda: active_window_name() == "Vialdex", "the wait window")
        xdotool("key", "Escape")
        wait_for(lambda: not windows(WAIT_WINDOW), "the wait window to close", timeout=5)
        time.sleep(0.5)
        # The check's messages bear its caption or, without one, the program's.
        expect(not windows(UPDATE_WINDOW) and not windows("^VialdexVersion$"), "a message followed the cancelled check")
        expect(windows(MAIN_WINDOW), "the main window went away after the cancelled check")
        expect(process.poll() is None, "the program ended after a cancelled check")
        del server.drips["/apps/VialdexVersion.txt"]

        # 3. A tampered installer is refused; the download window then goes
        # by itself.
        server.publish(b"2.2.6", bytes(tampered), signature)
        check_for_update()
        accept_offer()
        wait_for(lambda: len(windows(UPDATE_WINDOW)) == 2, "the refusal of the tampered installer")
        expect(not windows(MAIN_WINDOW), "the main window is on screen beside the download window")
        expect(installer_files(folder) == [], "a refused installer was kept: %s" % installer_files(folder))
        xdotool("key", "Return")  # the refusal
        wait_for(lambda: windows(MAIN_WINDOW), "the main window to come back")
        expect(not windows(UPDATE_WINDOW), "the download window stayed")
        expect(process.poll() is None, "the program ended after a refused update")

        # 4. Esc while the installer drips in.
        server.publish(b"2.2.6", installer, signature)
        server.drips["/apps/Vialdex.exe"] = 0.02
        del server.requests[:]
        check_for_update()
        accept_offer()
        wait_for(lambda: "/apps/Vialdex.exe" in server.requests, "the transfer to begin")
        time.sleep(1)
        expect(not windows(MAIN_WINDOW), "the main window is on screen beside the download window")
        xdotool("key", "Escape")
        wait_for(lambda: windows(MAIN_WINDOW), "the main window to come back")
        expect(not windows(UPDATE_WINDOW), "the download window stayed")
        expect(installer_files(folder) == [], "the partial installer was kept: %s" % installer_files(folder))
        del server.drips["/apps/Vialdex.exe"]

        # 5. A signed installer: OK hands over to Update and the program ends.
        check_for_update()
        accept_offer()
        wait_for(lambda: installer_files(folder) == ["VialdexNew", "VialdexNew.sig"], "the installer")
        expect(not windows(MAIN_WINDOW), "the main window is on screen beside the download window")
        download_window = windows(UPDATE_WINDOW)
        expect(len(download_window) == 1, "the download window is not the only window")
        xdotool("mousemove", "--window", download_window[0], str(OK_BUTTON[0]), str(OK_BUTTON[1]), "click", "1")
        expect(process.wait(timeout=30) == 0, "the program did not end well: %s" % process.returncode)
        # Update runs on by itself after the program has ended.
        wait_for(lambda: os.path.exists(os.path.join(folder, "update-started")), "Update to start")
        with open(os.path.join(folder, "VialdexNew"), "rb") as f:
            expect(f.read() == installer, "the kept installer is not the one published")
        print("Check for Update through the window: all five cases passed")
    finally:
        if process is not None and process.poll() is None:
            process.terminate()
            process.wait(timeout=30)
        if display is not None:
            display.close()
        if server is not None:
            server.httpd.shutdown()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
