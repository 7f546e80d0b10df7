"""The Windows executable's resources, read back from the built file: the icon group, the
version information and the manifest."""

import os
import struct
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ICON_SIZES = [32, 16, 24, 48, 64, 256]
VERSION_STRINGS = {
    "CompanyName": "Mordane Biotech LLC",
    "FileDescription": "Varnel Questry",
    "FileVersion": "1.0.0",
    "ProductName": "Varnel Questry",
    "ProductVersion": "1.0.0",
    "LegalCopyright": "Copyright \u00a9 2026 Mordane Biotech LLC",
}
ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"


def resource(kind, name):
    """The raw bytes of one resource of the program (icoutils' wrestool)."""
    result = subprocess.run(["wrestool", "--extract", "--raw", "--type=%d" % kind, "--name=%d" % name,
                             os.environ["QUESTRY_PROGRAM"]], capture_output=True, timeout=30)
    if result.returncode != 0 or not result.stdout:
        raise AssertionError("the program has no resource of type %d named %d: %s"
                             % (kind, name, result.stderr.decode(errors="replace")))
    return result.stdout


def align4(offset):
    return (offset + 3) & ~3


def version_nodes(data, offset=0, end=None):
    """The VS_VERSIONINFO tree as (key, value bytes, text flag, children), from `offset`."""
    end = len(data) if end is None else end
    nodes = []
    while offset + 6 <= end:
        length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_start = align4(key_end + 2)
        # A text value's length counts UTF-16 units, a binary one's bytes.
        value_end = value_start + (2 * value_length if is_text else value_length)
        children = version_nodes(data, align4(value_end), offset + length)
        nodes.append((key, data[value_start:value_end], is_text, children))
        offset = align4(offset + length)
    return nodes


class IconGroup(unittest.TestCase):
    def test_group_32512_holds_six_32_bit_images_of_the_listed_sizes_in_order(self):
        group = resource(RT_GROUP_ICON, 32512)
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((reserved, kind, count), (0, 1, len(ICON_SIZES)))
        for index, size in enumerate(ICON_SIZES):
            width, height, _, _, _, bits, byte_count, image_id = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * index)
            # A directory entry writes 256 as 0.
            self.assertEqual((width or 256, height or 256, bits), (size, size, 32), "entry %d" % index)
            image = resource(RT_ICON, image_id)
            self.assertEqual(len(image), byte_count)
            # Each image is what its entry says: a PNG or a bitmap header with that size and depth
            # (a bitmap's height counts its mask too).
            if image.startswith(b"\x89PNG\r\n\x1a\n"):
                png_width, png_height, depth, colour_type = struct.unpack_from(">IIBB", image, 16)
                self.assertEqual((png_width, png_height, depth, colour_type), (size, size, 8, 6))
            else:
                _, bmp_width, bmp_height, _, bmp_bits = struct.unpack_from("<IiiHH", image)
                self.assertEqual((bmp_width, bmp_height, bmp_bits), (size, 2 * size, 32))


class VersionInformation(unittest.TestCase):
    def setUp(self):
        [(self.key, fixed, _, self.children)] = version_nodes(resource(RT_VERSION, 1))
        self.fixed = struct.unpack_from("<13I", fixed)

    def test_fixed_file_and_product_versions_are_1_0_0_0(self):
        self.assertEqual(self.key, "VS_VERSION_INFO")
        signature, _, file_ms, file_ls, product_ms, product_ls = self.fixed[:6]
        self.assertEqual(signature, 0xFEEF04BD)
        self.assertEqual((file_ms, file_ls, product_ms, product_ls), (0x10000, 0, 0x10000, 0))

    def test_one_language_neutral_unicode_string_table_and_its_translation(self):
        blocks = {key: children for key, _, _, children in self.children}
        self.assertEqual(sorted(blocks), ["StringFileInfo", "VarFileInfo"])
        [(table, _, _, strings)] = blocks["StringFileInfo"]
        self.assertEqual(table, "000004b0")
        values = {key: value.decode("utf-16-le").rstrip("\0") for key, value, _, _ in strings}
        self.assertEqual(values, VERSION_STRINGS)
        [(name, translation, _, _)] = blocks["VarFileInfo"]
        self.assertEqual((name, struct.unpack("<HH", translation)), ("Translation", (0, 1200)))


class Manifest(unittest.TestCase):
    def test_only_a_dependency_on_common_controls_6_for_any_processor(self):
        root = ElementTree.fromstring(resource(RT_MANIFEST, 1))
        self.assertEqual(root.tag, ASSEMBLY + "assembly")
        # Nothing else: no execution level, no DPI settings (the program sets those at run time).
        self.assertEqual([element.tag for element in root.iter()],
                         [ASSEMBLY + name for name in ("assembly", "dependency", "dependentAssembly",
                                                       "assemblyIdentity")])
        identity = root.find("%sdependency/%sdependentAssembly/%sassemblyIdentity" % ((ASSEMBLY,) * 3))
        self.assertEqual(identity.attrib, {
            "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
            "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"})


if __name__ == "__main__":
    unittest.main()
