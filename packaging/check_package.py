#!/usr/bin/env python3
"""Checks a built qelvora .deb against what the application loads at run time.

    packaging/check_package.py <package.deb> <source-root>

Prints every fault found and exits 1 if there is any. It reads this machine's
Qt installation to learn which files the QML imports, platform plugin,
translations, keyring and fonts come from, and asks dpkg which packages own
them: each owner must be the package's Depends or something they pull in.
"""

import re
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

APP_ID = "org.qelvora.Qelvora"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
# The style the application sets in code rather than by an import.
CODE_IMPORTS = ("QtQuick.Controls.Material",)


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True)


def qt_path(name):
    return Path(run("qtpaths6", "--query", name).stdout.strip())


def project_version(root):
    text = (root / "CMakeLists.txt").read_text()
    match = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", text)
    return match.group(1) if match else None


def parse_depends(field):
    """A Depends field as a list of alternatives (lists of bare package names)."""
    groups = []
    for group in filter(None, (g.strip() for g in field.split(","))):
        names = [re.split(r"[\s(:]", alt.strip(), maxsplit=1)[0] for alt in group.split("|")]
        groups.append([n for n in names if n])
    return groups


class Closure:
    """The installed packages a Depends field pulls in, recursively."""

    def __init__(self, depends):
        installed = {}
        listing = run("dpkg-query", "-W",
                      "-f=${Package}\t${Status}\t${Depends}, ${Pre-Depends}\n").stdout
        for line in listing.splitlines():
            name, status, deps = line.split("\t", 2)
            if "install ok installed" in status:
                installed[name] = deps
        self.packages = set()
        todo = [name for group in parse_depends(depends) for name in group]
        while todo:
            name = todo.pop()
            # A virtual package or an alternative not installed here adds nothing.
            if name in self.packages or name not in installed:
                continue
            self.packages.add(name)
            todo.extend(n for group in parse_depends(installed[name]) for n in group)


def owners(paths):
    """The package that owns each path (None for a path no package owns)."""
    found = dict.fromkeys(paths)
    if paths:
        # One call: dpkg reads every file list each time it is asked.
        result = run("dpkg-query", "-S", *map(str, paths), check=False)
        for line in result.stdout.splitlines():
            pkgs, path = line.split(": ", 1)
            if Path(path) in found:
                found[Path(path)] = pkgs.split(",")[0].split(":")[0].strip()
    return found


def qml_imports(text):
    """The module URIs a QML file imports (not its imports of folders)."""
    return set(re.findall(r"^\s*import\s+([A-Za-z_][\w.]*)", text, re.MULTILINE))


def qmldir_requirements(qmldir):
    """Imports a module declares as required (optional ones are skipped) and its plugins."""
    imports, plugins = set(), []
    for line in qmldir.read_text().splitlines():
        words = line.split()
        if not words or words[0] == "optional":
            continue
        if words[0] == "default":
            words = words[1:]
        if words[0] in ("import", "depends") and len(words) > 1:
            imports.add(words[1])
        elif words[0] == "plugin" and len(words) > 1:
            plugins.append(words[1])
    return imports, plugins


def check_qml(root, own_module, qml_dir, closure, faults):
    roots = set(CODE_IMPORTS)
    for qml in (root / "src").rglob("*.qml"):
        roots |= qml_imports(qml.read_text())
    roots.discard(own_module)

    seen, todo, module_files = set(), sorted(roots), {}
    while todo:
        uri = todo.pop()
        if uri in seen or uri == own_module:
            continue
        seen.add(uri)
        module_dir = qml_dir / uri.replace(".", "/")
        qmldir = module_dir / "qmldir"
        if not qmldir.is_file():
            faults.append(f"QML module {uri}: no {qmldir} on this machine")
            continue
        module_files[uri] = qmldir
        imports, plugins = qmldir_requirements(qmldir)
        for plugin in plugins:
            if not (module_dir / f"lib{plugin}.so").is_file():
                faults.append(f"QML module {uri}: plugin lib{plugin}.so missing")
        for qml in module_dir.glob("*.qml"):
            imports |= qml_imports(qml.read_text())
        todo.extend(sorted(imports - seen))
    owner = owners(list(module_files.values()))
    for uri, qmldir in sorted(module_files.items()):
        if owner[qmldir] not in closure.packages:
            faults.append(f"QML module {uri} comes from {owner[qmldir]}, "
                          "which the package does not depend on")
    return seen


def check_runtime_files(closure, faults):
    """Files the application opens by name, outside of what the linker records."""
    plugins = qt_path("QT_INSTALL_PLUGINS")
    translations = qt_path("QT_INSTALL_TRANSLATIONS")
    needed = {
        "the X11 platform plugin": plugins / "platforms/libqxcb.so",
        "Qt's Arabic texts": translations / "qtbase_ar.qm",
        "Qt Quick's Arabic texts": translations / "qtdeclarative_ar.qm",
        "libsecret, opened by QtKeychain": Path(run("sh", "-c",
            "ldconfig -p | awk '/libsecret-1.so.0 /{print $NF; exit}'").stdout.strip() or
            "/nonexistent/libsecret-1.so.0"),
        "a Secret Service": Path("/usr/share/dbus-1/services/org.freedesktop.secrets.service"),
        "the colour emoji font": Path(run("fc-match", "-f", "%{file}", "Noto Color Emoji")
                                      .stdout.strip()),
    }
    needed = {what: path.resolve() for what, path in needed.items()}
    owner = owners([path for path in needed.values() if path.exists()])
    for what, path in needed.items():
        pkg = owner.get(path)
        if pkg is None:
            faults.append(f"{what}: {path} is not installed here")
        elif pkg not in closure.packages:
            faults.append(f"{what} ({path}) comes from {pkg}, which the package does not depend on")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    entry = {}
    for line in path.read_text().splitlines():
        if "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key.strip()] = value.strip()
    return entry


def check_files(tree, root, version, faults):
    binary = tree / "usr/bin/qelvora"
    if not binary.is_file():
        faults.append("usr/bin/qelvora missing")
        return
    dynamic = run("readelf", "-d", str(binary)).stdout
    for line in dynamic.splitlines():
        if "RPATH" in line or "RUNPATH" in line:
            faults.append(f"the executable keeps a library path: {line.strip()}")

    data = binary.read_bytes()
    fonts = sorted(p.name for p in (root / "third_party/fonts").glob("*.ttf"))
    if not fonts:
        faults.append("no Tajawal fonts in third_party/fonts to compare with")
    for name in fonts + ["MaterialIcons-Regular.ttf"]:
        # rcc stores each resource's name in UTF-16.
        if name.encode("utf-16-be") not in data:
            faults.append(f"font {name} is not a resource of the executable")

    desktop = tree / f"usr/share/applications/{APP_ID}.desktop"
    metainfo = tree / f"usr/share/metainfo/{APP_ID}.metainfo.xml"
    for path, command in ((desktop, ["desktop-file-validate"]),
                          (metainfo, ["appstreamcli", "validate", "--no-net"])):
        if not path.is_file():
            faults.append(f"{path.relative_to(tree)} missing")
            continue
        result = run(*command, str(path), check=False)
        if result.returncode != 0:
            faults.append(f"{path.name} does not validate:\n{result.stdout}{result.stderr}")

    hicolor = tree / "usr/share/icons/hicolor"
    icon = desktop_entry(desktop).get("Icon") if desktop.is_file() else None
    if desktop.is_file():
        entry = desktop_entry(desktop)
        exec_name = entry.get("Exec", "").split()[0] if entry.get("Exec") else ""
        if not (tree / "usr/bin" / exec_name).is_file():
            faults.append(f"the desktop entry starts '{exec_name}', which the package lacks")
        if not entry.get("StartupWMClass"):
            faults.append("the desktop entry has no StartupWMClass")
    for size in ICON_SIZES:
        png = hicolor / f"{size}x{size}/apps/{icon}.png"
        if not png.is_file():
            faults.append(f"icon {size}x{size} missing ({png.relative_to(tree)})")
        elif png_size(png) != (size, size):
            faults.append(f"icon {png.relative_to(tree)} is {png_size(png)}, not {size}x{size}")
    if not (hicolor / f"scalable/apps/{icon}.svg").is_file():
        faults.append("scalable icon missing")

    if metainfo.is_file():
        text = metainfo.read_text()
        if f'<release version="{version}"' not in text:
            faults.append(f"the metainfo does not carry version {version}")
        if f"<launchable type=\"desktop-id\">{desktop.name}</launchable>" not in text:
            faults.append("the metainfo's launchable is not the installed desktop entry")


def main():
    deb, root = Path(sys.argv[1]), Path(sys.argv[2]).resolve()
    faults = []
    version = project_version(root)
    field = lambda name: run("dpkg-deb", "-f", str(deb), name).stdout.strip()
    if field("Version") != version:
        faults.append(f"package version {field('Version')!r}, project version {version!r}")

    depends = field("Depends")
    closure = Closure(depends)
    missing = [g for g in parse_depends(depends) if not closure.packages.intersection(g)]
    for group in missing:
        faults.append(f"dependency {' | '.join(group)} is not installed here")

    with tempfile.TemporaryDirectory() as tmp:
        tree = Path(tmp)
        run("dpkg-deb", "-x", str(deb), str(tree))
        check_files(tree, root, version, faults)
    modules = check_qml(root, "Qelvora", qt_path("QT_INSTALL_QML"), closure, faults)
    check_runtime_files(closure, faults)

    for fault in faults:
        print(f"FAULT: {fault}")
    print(f"{deb.name}: {len(modules)} QML modules resolved, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
