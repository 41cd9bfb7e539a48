"""info --json and timeline.json against the shapes the README documents, with Python's json module.

Usage: json_shapes.py PANELHOST GAUGES_DIR WORK_DIR
"""
import json
import os
import subprocess
import sys

panelhost, gauges, work = sys.argv[1:4]
failures = []


def check(where, value, shape):
    """shape: a type, a tuple of types, [shape] for a list of them, or {key: shape} for an object."""
    if isinstance(shape, dict):
        if not isinstance(value, dict):
            failures.append(f"{where}: not an object")
            return
        for key, sub in shape.items():
            if key not in value:
                failures.append(f"{where}: no '{key}'")
            else:
                check(f"{where}.{key}", value[key], sub)
    elif isinstance(shape, list):
        if not isinstance(value, list):
            failures.append(f"{where}: not a list")
            return
        for i, item in enumerate(value):
            check(f"{where}[{i}]", item, shape[0])
    elif isinstance(value, bool) != (shape is bool) or not isinstance(value, shape):
        failures.append(f"{where}: {value!r} is not {shape}")


text_or_null = (str, type(None))
int_or_null = (int, type(None))
INFO = {
    "name": str, "version": int, "horizontal_size": int,
    "elements": [{"index": int, "type": str, "bitmap": int, "x": int, "y": int, "flags": int}],
    "mouse_areas": [{"x": int, "y": int, "width": int, "height": int, "cursor": str,
                     "key_event": int_or_null, "event_name": text_or_null}],
    "tokens": [{"id": int, "role": str}],
    "events": [{"id": int, "name": text_or_null, "role": str}],
    "named_variables": [{"name": str, "type": int}],
}
EVENT = {"frame": int, "time": (int, float), "height_ft": (int, float), "kind": str, "gauge": str}
BY_KIND = {
    "key_event": {"id": int, "name": text_or_null, "title": str, "value": int, "from_area": bool},
    "power": {"subject": str, "from": (int, float), "to": (int, float)},
    "variable": {"subject": str, "from": (int, float), "to": (int, float)},
    "sound_start": {"file": str, "seconds": (int, float)},
    "sound_stop": {"file": str, "seconds": (int, float)},
    "loaded": {"subject": str}, "killed": {"subject": str}, "snapshot": {"subject": str},
}

named = {}
for module in sorted(f for f in os.listdir(gauges) if f.endswith(".gau")):
    out = subprocess.run([panelhost, "info", "--json", os.path.join(gauges, module)],
                         capture_output=True, text=True, check=True).stdout
    info = json.loads(out)
    check(module, info, INFO)
    if [e["index"] for e in info["elements"]] != list(range(len(info["elements"]))):
        failures.append(f"{module}: elements not numbered in drawing order")
    named[module] = [v["name"] for v in info["named_variables"]]
if named.get("Nordel_HSI_Switch.gau") != ["SWITCH_FLAG"]:
    failures.append(f"the HSI switch's info names {named.get('Nordel_HSI_Switch.gau')}, not SWITCH_FLAG")

subprocess.run([panelhost, "demo", "-o", work], capture_output=True, check=True)
with open(os.path.join(work, "timeline.json")) as f:
    timeline = json.load(f)
check("timeline", timeline, {"frame_rate": int, "events": [EVENT]})
kinds = set()
for i, e in enumerate(timeline.get("events", [])):
    if e.get("kind") not in BY_KIND:
        failures.append(f"events[{i}]: unknown kind {e.get('kind')!r}")
        continue
    kinds.add(e["kind"])
    check(f"events[{i}]", e, BY_KIND[e["kind"]])
# The demo shows every kind but a gauge killed; the JSON keeps the runs the text folds.
missing = set(BY_KIND) - {"killed"} - kinds
if missing:
    failures.append(f"the demo's timeline.json has no {sorted(missing)}")
commands = sum(1 for e in timeline["events"] if e.get("name") == "EV_SEQ_COMMAND")
if commands < 80:
    failures.append(f"only {commands} EV_SEQ_COMMAND events: the JSON must keep every one")

for line in failures:
    print(line)
sys.exit(1 if failures else 0)
