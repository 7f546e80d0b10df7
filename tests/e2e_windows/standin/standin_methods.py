#!/usr/bin/env python3
"""Writes the stand-in engine's method defaults from webview2-abi.json, at build time.

For each object the stand-in hands out (NAME=INTERFACE: the log name and the newest interface
of its chain) it writes a class NAMEMethods deriving from that interface, which overrides every
method of the chain in one of three ways:
  - a get_X/put_X pair of a type the call log can show is a stored property (member X_);
  - an add_X/remove_X pair is an event with its handlers (member X_handlers_);
  - anything else records itself as not implemented and answers E_NOTIMPL.
The stand-in's objects derive from these and override what they really do. Every identifier of
the chain is listed, for QueryInterface.
"""

import argparse
import json
import re
from pathlib import Path

COM_ROOT = "IUnknown"
# Stored property types: the member type, and how the call log shows a value.
STORED_TYPES = {
    "BOOL": ("BOOL", "flag_text"),
    "LPWSTR": ("std::wstring", "string_text"),
    "int": ("int", "number_text"),
    "INT": ("INT", "number_text"),
    "UINT32": ("UINT32", "number_text"),
    "UINT64": ("UINT64", "number_text"),
    "double": ("double", "number_text"),
    "COREWEBVIEW2_COLOR": ("COREWEBVIEW2_COLOR", "colour_text"),
    "RECT": ("RECT", "rect_text"),
}
PARAMETER = re.compile(r"^(?P<type>.*?)\s*(?P<name>\w+)$")


def parameter_type(declaration):
    """The declaration without its name: 'LPWSTR *value' is 'LPWSTR *'."""
    match = PARAMETER.match(declaration.strip())
    return match.group("type") if match and match.group("type") else declaration


def chain(interfaces, top):
    names = []
    while top != COM_ROOT:
        names.append(top)
        top = interfaces[top]["base"]
    return list(reversed(names))


def stored_type(enums, type_text):
    if type_text in STORED_TYPES:
        return STORED_TYPES[type_text]
    if type_text in enums:
        return type_text, "number_text"
    return None


def classify(methods, interfaces, enums):
    """Splits the chain's methods into properties, events and the rest, by name and shape. An
    event whose handler interface is not declared (an opaque one) stays unimplemented."""
    by_name = {method["name"]: method for method in methods}
    properties, events = {}, {}
    for method in methods:
        name, params = method["name"], method["params"]
        if name.startswith("put_") and len(params) == 1 and ("get_" + name[4:]) in by_name:
            put_type = parameter_type(params[0]).replace("const ", "").strip()
            getter = by_name["get_" + name[4:]]
            get_type = parameter_type(getter["params"][0]).rstrip("*").strip() if len(getter["params"]) == 1 else None
            if put_type == "LPCWSTR" and get_type == "LPWSTR":
                put_type = "LPWSTR"
            if put_type == get_type and stored_type(enums, put_type):
                properties[name[4:]] = stored_type(enums, put_type)
        if name.startswith("add_") and ("remove_" + name[4:]) in by_name and len(params) == 2:
            handler = parameter_type(params[0]).rstrip("*").strip()
            if handler in interfaces:
                events[name[4:]] = handler
    return properties, events


def write_class(out, log_name, top, interfaces, enums):
    names = chain(interfaces, top)
    methods = [method for name in names for method in interfaces[name]["methods"]]
    properties, events = classify(methods, interfaces, enums)
    out.append(f"class {log_name}Methods : public {top} {{")
    out.append(" public:")
    identifiers = ", ".join(f"&IID_{name}" for name in names)
    out.append(f"  static constexpr std::array<const IID*, {len(names)}> identifiers{{{identifiers}}};")
    out.append("")
    for method in methods:
        name, params = method["name"], method["params"]
        types = [parameter_type(p) for p in params if p != "void"]
        signature = f"HRESULT STDMETHODCALLTYPE {name}"
        call = f'"{log_name}.{name}"'
        if name[4:] in properties and name[:4] in ("get_", "put_"):
            member, formatter = properties[name[4:]]
            field = name[4:] + "_"
            if name.startswith("put_"):
                value = "std::wstring(value ? value : L\"\")" if member == "std::wstring" else "value"
                out.append(f"  {signature}({types[0]} value) override {{")
                out.append(f"    record({call}, {formatter}(value));")
                out.append(f"    {field} = {value};")
                out.append("    return S_OK;")
            else:
                out.append(f"  {signature}({types[0]} value) override {{")
                out.append(f"    record({call});")
                out.append("    if (!value) return E_POINTER;")
                copy = f"task_memory_copy({field})" if member == "std::wstring" else field
                out.append(f"    *value = {copy};")
                out.append("    return S_OK;")
            out.append("  }")
        elif name[:4] == "add_" and name[4:] in events:
            out.append(f"  {signature}({types[0]} handler, {types[1]} token) override {{")
            out.append(f"    record({call});")
            out.append(f"    return {name[4:]}_handlers_.add(handler, token);")
            out.append("  }")
        elif name.startswith("remove_") and name[7:] in events:
            out.append(f"  {signature}({types[0]} token) override {{")
            out.append(f"    record({call}, number_text(token.value));")
            out.append(f"    return {name[7:]}_handlers_.remove(token);")
            out.append("  }")
        else:
            out.append(f"  {signature}({', '.join(types)}) override {{ return not_implemented({call}); }}")
    if properties or events:
        out.append("")
        out.append(" protected:")
    for property_name, (member, _) in properties.items():
        out.append(f"  {member} {property_name}_{{}};")
    for event_name, handler in events.items():
        out.append(f"  EventHandlers<{handler}> {event_name}_handlers_;")
    if events:
        out.append("")
        out.append("  // Closing lets go of every handler, as the engine does: host objects they hold go too.")
        out.append("  void clear_handlers() {")
        for event_name in events:
            out.append(f"    {event_name}_handlers_.clear();")
        out.append("  }")
    out.append("};")
    out.append("")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--abi", required=True, help="webview2-abi.json")
    parser.add_argument("--output", required=True, help="the header to write")
    parser.add_argument("objects", nargs="+", metavar="NAME=INTERFACE")
    arguments = parser.parse_args()
    facts = json.loads(Path(arguments.abi).read_text(encoding="utf-8"))
    out = ["#pragma once",
           "// The stand-in engine's method defaults, written at build time by",
           "// tests/e2e_windows/standin/standin_methods.py from webview2-abi.json.",
           "#include <array>",
           "#include <string>",
           '#include "call_log.hpp"',
           '#include "event_handlers.hpp"',
           '#include "text.hpp"',
           '#include "shell/win32/webview2/webview2_interfaces.hpp"',
           "",
           "namespace standin {",
           ""]
    for entry in arguments.objects:
        log_name, top = entry.split("=")
        write_class(out, log_name, top, facts["interfaces"], facts["enums"])
    out.append("}  // namespace standin")
    text = "\n".join(out) + "\n"
    output = Path(arguments.output)
    if not output.exists() or output.read_text(encoding="utf-8") != text:
        output.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
