"""A dashboard page served over https, as the deployed dashboard is: both transports carry
its calls, judged as the remote page it is. The certificate is one only the test build trusts."""
import os
import unittest

import harness
from program_test import ProgramTest, script_page

HTTPS_PAGE = r"""
(async () => {
  const B = window.__BRIDGE_INTERNALS__;
  const request = await B.invoke('plugin:app|version').then((v) => 'ok:' + v, (e) => String(e));
  // A text without the key reaches the host over the message channel, which drops it unread.
  window.ipc.postMessage('not json');
  await report({kind: 'https', protocol: location.protocol, secure: isSecureContext, request});
})();
"""


class HttpsPage(ProgramTest):
    def test_both_transports_answer_a_page_served_over_https(self):
        secure = harness.Dashboard(port=int(os.environ["QUESTRY_DASHBOARD_PORT"]) + 1, tls=True)
        self.addCleanup(secure.close)
        secure.pages["/dashboard"] = script_page(HTTPS_PAGE)
        self.start("location.href = %r;" % (secure.url + "/dashboard"))
        try:
            seen = secure.wait_report(lambda r: r.get("kind") == "https")
        except AssertionError as error:
            raise AssertionError("%s\nprogram stderr:\n%s" % (error, self.app.stderr_text()[-4000:]))
        self.assertEqual((seen["protocol"], seen["secure"]), ("https:", True))
        self.assertEqual(seen["request"], "Command plugin:app|version not allowed by ACL")
        self.wait_stderr("an invoke was dropped: the presented invoke key did not match this run's key")


if __name__ == "__main__":
    unittest.main()
