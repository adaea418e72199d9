"""The quote site published with the shipped nginx configuration: every byte as built, no
listing, cache headers, and the widget starting against it."""

import re
import unittest

from harness import NEXT_BAR, QUOTE_TEXT, DesktopCase, Program, center
from nginx_site import NginxSite, get
from site_files import WWW, sample_site_files
from waits import wait_until

DAY, FIVE_MINUTES = "max-age=86400", "max-age=300"


class PublishedSite(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = NginxSite(WWW)
        cls.addClassCleanup(cls.site.stop)
        cls.site.start()

    def test_configuration_passes_nginx_check(self):
        result = self.site.check()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("test is successful", result.stderr)

    def test_every_file_goes_out_unchanged_with_its_cache_lifetime(self):
        files = sample_site_files()
        self.assertIn("/yulu/bh/x.txt", files)
        for path, data in files.items():
            with self.subTest(path):
                status, headers, body = get(self.site.port, path)
                self.assertEqual(status, 200)
                self.assertEqual(body, data)
                # A browser asking for compression gets the bytes as they are too.
                _, browser_headers, browser_body = get(self.site.port, path, ["Accept-Encoding: gzip"], "1.1")
                self.assertEqual((browser_body, browser_headers.get("content-encoding")), (data, None))
                kind = "text/html" if path.endswith(".html") else "text/plain"
                self.assertEqual(headers.get("content-type"), kind, "a charset was added or the type changed")
                lifetime = DAY if path.startswith("/yulu/c/") else FIVE_MINUTES
                self.assertEqual(headers.get("cache-control"), lifetime)
        status, headers, body = get(self.site.port, "/")
        self.assertEqual((status, body), (200, files["/index.html"]))
        self.assertEqual(headers.get("cache-control"), FIVE_MINUTES)

    def test_directories_are_not_listed(self):
        for path in ["/yulu/", "/yulu/c/", "/yulu/tuijian/"]:
            with self.subTest(path):
                status, _, body = get(self.site.port, path)
                self.assertIn(status, (403, 404))
                self.assertNotIn(b".txt", body)

    def test_a_missing_quotation_is_not_found(self):
        status, _, _ = get(self.site.port, "/yulu/c/0.txt")
        self.assertEqual(status, 404)


class WidgetOnPublishedSite(DesktopCase):
    tray = True

    def test_the_widget_starts_and_shows_a_quotation_from_nginx(self):
        site = NginxSite(WWW)
        self.addCleanup(site.stop)
        site.start()
        program = Program(self.desktop, site.url, site.url)
        self.addCleanup(program.stop)
        program.wait_for_window()
        start_reads = ["/yulu/bh/x.txt", "/yulu/tuijian/1.txt", "/yulu/tuijian/2.txt", "/yulu/tuijian/3.txt"]
        wait_until(lambda: all(f"GET {path} HTTP/1.0\" 200" in site.access_log() for path in start_reads),
                   "the start-up reads from nginx")
        self.assertEqual(self.desktop.program_windows("栖云阁温馨提示"), [], "the widget found itself offline")

        quotations = {data.decode("gbk") for path, data in sample_site_files().items() if path.startswith("/yulu/c/")}
        self.desktop.click(*program.at(*center(NEXT_BAR)))
        wait_until(lambda: re.search(r'GET /yulu/c/\d+\.txt HTTP/1\.0" 200', site.access_log()),
                   "a quotation read from nginx")
        with self.desktop.clipboard_holding("旧的剪贴板内容"):
            self.desktop.click(*program.at(*center(QUOTE_TEXT)), repeat=2)
            wait_until(lambda: self.desktop.clipboard() in quotations, "the quotation shown to be one of the site's")


if __name__ == "__main__":
    unittest.main()
