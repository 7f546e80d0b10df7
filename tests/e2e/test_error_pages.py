"""Top-level loads that fail, or end in an error status with nothing to show, get the program's
error page under the failed address: readable on the window's background, and with a Retry that
loads the address again once the server is back. A server's own error page stays."""
import contextlib
import os
import shutil
import ssl
import subprocess
import tempfile
import unittest

import harness
from error_page_checks import click_retry, wait_error_page
from program_test import script_page, shared_display

# Whatever routes this machine has, the engine is online: these failures are not "offline".
ONLINE = {"GIO_USE_NETWORK_MONITOR": "base"}
BACK = script_page("report({kind: 'back', url: location.href, history: history.length});")
# A link to /next over the whole page, then a navigation of the page's own to %s.
STOPPED_NAVIGATION = ("addEventListener('DOMContentLoaded', () => {"
                      "  const link = document.createElement('a');"
                      "  link.href = '/next';"
                      "  link.style.cssText = 'position:fixed;inset:0;background:#204080';"
                      "  document.body.appendChild(link);"
                      "  location.href = '%s';"
                      "});")

display = shared_display()


def untrusted_tls_context(folder):
    """A server side with a certificate for 127.0.0.1 made now, which nothing trusts."""
    key, certificate = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", certificate], check=True, capture_output=True, timeout=60)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context


class ErrorPages(unittest.TestCase):
    def setUp(self):
        self.port = int(os.environ["QUESTRY_DASHBOARD_PORT"])
        self.dashboard_url = "http://127.0.0.1:%d/dashboard" % self.port
        # The second port the tests of this module use, away from the ones other modules take.
        self.secure_port = self.port + 10

    @contextlib.contextmanager
    def cleaned_up(self):
        """Each case ends what it started, failed or not, before the next one starts."""
        try:
            yield
        finally:
            self.doCleanups()

    def serve(self, port=None, tls=False):
        server = harness.Dashboard(port=port or self.port, tls=tls)
        self.addCleanup(server.close)
        return server

    def start_program(self):
        self.app = harness.App(display, extra_env=ONLINE)
        self.addCleanup(self.app.close)
        return self.app.wait_window()

    def wait_stderr(self, text):
        harness.wait_until(lambda: text in self.app.stderr_text(), 30,
                           "stderr to show %r; it has:\n%s" % (text, self.app.stderr_text()[-3000:]))

    def retry_reaches(self, server, wid, name, failed_url, history):
        rect, shot = wait_error_page(self, display, wid, name)
        click_retry(display, rect, shot)
        try:
            back = server.wait_report(lambda r: r.get("kind") == "back")
        except AssertionError as error:
            raise AssertionError("%s\nrequested: %r\nprogram stderr:\n%s"
                                 % (error, server.requested_paths, self.app.stderr_text()[-4000:]))
        self.assertEqual(back["url"], failed_url)
        # The error page took the failed page's place in the history, and Retry kept it there.
        if history is not None:
            self.assertEqual(back["history"], history)

    # -- one failure each, and the server coming back

    def case_refused(self):
        # Nothing listens on the dashboard's port when the program starts.
        wid = self.start_program()
        self.wait_stderr("page load failed (connection refused), showing the error page: " + self.dashboard_url)
        dashboard = self.serve()
        dashboard.pages["/dashboard"] = BACK
        return dashboard, wid, self.dashboard_url

    def case_certificate(self):
        folder = tempfile.mkdtemp(prefix="questry-untrusted-")
        self.addCleanup(shutil.rmtree, folder, True)
        secure = self.serve(port=self.secure_port, tls=untrusted_tls_context(folder))
        # With a fragment, which a link to the same address would only scroll to.
        secure_url = "https://127.0.0.1:%d/dashboard#runs" % self.secure_port
        secure.pages["/dashboard"] = BACK
        dashboard = self.serve()
        dashboard.pages["/dashboard"] = script_page("location.href = %r;" % secure_url)
        wid = self.start_program()
        self.wait_stderr("page load failed (certificate), showing the error page: " + secure_url)
        self.assertEqual(secure.requested_paths, [])
        # The site now has the certificate the test build trusts.
        secure.use_tls(harness.test_tls_context())
        return secure, wid, secure_url

    def case_empty_server_error(self, body=b""):
        dashboard = self.serve()
        dashboard.pages["/dashboard"] = harness.Reply(500, {"Content-Type": "text/html"}, body)
        wid = self.start_program()
        self.wait_stderr("page load failed (empty error response), showing the error page: " + self.dashboard_url)
        dashboard.pages["/dashboard"] = BACK
        return dashboard, wid, self.dashboard_url

    def test_each_failure_shows_a_readable_page_whose_retry_works(self):
        # The blank body is known to be empty only once shown, so its page follows it in the history.
        blank_server_error = lambda: self.case_empty_server_error(b"\n  \n")
        for name, case, history in (("refused", self.case_refused, 1), ("certificate", self.case_certificate, 1),
                                    ("empty server error", self.case_empty_server_error, 1),
                                    ("blank server error", blank_server_error, None)):
            with self.subTest(name), self.cleaned_up():
                server, wid, failed_url = case()
                self.retry_reaches(server, wid, name, failed_url, history)

    def test_loads_that_were_only_stopped_are_no_failures(self):
        # The page starts a navigation by itself; while it is stopped the user clicks the page's
        # link, which still works: a navigation replaced by the user's before it answered, and
        # one that turned into a download (refused: the page started it, not the user).
        cases = (("replaced", "/slow", lambda: self.dashboard.wait_request("/slow")),
                 ("download", "/file", lambda: self.wait_stderr("download refused, the user did not start it")))
        for name, target, stopped in cases:
            with self.subTest(name), self.cleaned_up():
                self.dashboard = self.serve()
                self.addCleanup(self.dashboard.hold("/slow").set)
                self.dashboard.pages.update({
                    "/dashboard": script_page(STOPPED_NAVIGATION % target), "/slow": BACK,
                    "/next": script_page("report({kind: 'next'});"),
                    "/file": harness.Reply(200, {"Content-Type": "application/octet-stream",
                                                 "Content-Disposition": "attachment; filename=run.csv"}, b"a,b")})
                wid = self.start_program()
                stopped()
                x, y, width, height = harness.client_geometry(display, wid)
                subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"],
                               env=display.env, check=True, timeout=10)
                self.dashboard.wait_report(lambda r: r.get("kind") == "next")
                self.assertNotIn("page load failed", self.app.stderr_text())

    def test_a_servers_own_error_page_stays(self):
        dashboard = self.serve()
        dashboard.pages["/dashboard"] = harness.Reply(
            404, {"Content-Type": "text/html"},
            "<!doctype html><body style='margin:0;background:#204080'><script>%s\n"
            "report({kind: 'own page'});</script>" % harness.REPORT_JS)
        wid = self.start_program()
        dashboard.wait_report(lambda r: r.get("kind") == "own page")
        self.wait_stderr("kept the server's own page for error 404: " + self.dashboard_url)
        rect = harness.client_geometry(display, wid)
        harness.wait_screenshot(display, rect, lambda shot: shot.colour_at(rect[2] // 2, rect[3] // 2) == "#204080",
                                message="the server's own page")
        self.assertNotIn("page load failed", self.app.stderr_text())


if __name__ == "__main__":
    unittest.main()
