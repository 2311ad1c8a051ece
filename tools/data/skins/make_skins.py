#!/usr/bin/env python3
"""Writes the skins of the workbench: data/skins/skin0.qss (the start skin) to
skin12.qss, Qt style sheets made from one template and a palette each. Every
pair of text and background colour is checked for a contrast ratio of at
least 4.5:1 before anything is written.

Run from the project root: /usr/bin/python3 tools/data/skins/make_skins.py
"""
import pathlib
import sys

# name, window bg, window text, input bg, input text, button bg, button text,
# button hover bg, accent bg (tabs, headers, toolbar), accent text,
# selection bg, selection text, border, disabled text
PALETTES = [
    ("暖白", "#f6f1e7", "#2b2116", "#fffdf8", "#1f1a12", "#e9dcc4", "#2b2116", "#f1e6d2", "#8a5a2b", "#ffffff", "#a0561a", "#ffffff", "#b89c74", "#5e5245"),
    ("天蓝", "#eaf3fb", "#10263d", "#ffffff", "#0d1f33", "#cfe3f5", "#10263d", "#dcebf8", "#1f5f99", "#ffffff", "#2f74b5", "#ffffff", "#8fb3d6", "#4a5d70"),
    ("翠绿", "#edf6ec", "#15301a", "#ffffff", "#10261a", "#d2e9cf", "#15301a", "#e0f0dd", "#2e6b34", "#ffffff", "#3a7d41", "#ffffff", "#93bf95", "#4b5e4c"),
    ("中国红", "#fbf0ec", "#3a1010", "#fffaf8", "#2e0c0c", "#f3d3c9", "#3a1010", "#f7e1da", "#9e1b1b", "#ffffff", "#b52222", "#ffffff", "#d49a8c", "#664848"),
    ("紫罗兰", "#f3eff9", "#27173d", "#fdfbff", "#1f1233", "#e0d5f0", "#27173d", "#eae2f5", "#5b3a8c", "#ffffff", "#6d48a3", "#ffffff", "#b5a2d3", "#574d66"),
    ("秋橙", "#fbf3e8", "#3b2308", "#fffcf7", "#2d1b06", "#f5ddbc", "#3b2308", "#f8e7cf", "#9a4d00", "#ffffff", "#b05a00", "#ffffff", "#d8ae78", "#63523e"),
    ("青瓷", "#e9f5f4", "#0f2e2c", "#fbfffe", "#0b2422", "#cbe7e4", "#0f2e2c", "#daeeec", "#1d6b66", "#ffffff", "#217a74", "#ffffff", "#8cc3be", "#465f5d"),
    ("桃粉", "#fcf0f4", "#3d1326", "#fffafc", "#300e1e", "#f5d5e1", "#3d1326", "#f8e2ea", "#a3245a", "#ffffff", "#b42d66", "#ffffff", "#dba0b8", "#684d59"),
    ("银灰", "#eff1f3", "#1d2329", "#ffffff", "#16191d", "#d9dee3", "#1d2329", "#e5e9ed", "#46525e", "#ffffff", "#55636f", "#ffffff", "#a7b0b9", "#545b62"),
    ("木纹", "#f4ece2", "#2e1f12", "#fffaf3", "#24180d", "#e2cfb8", "#2e1f12", "#ebdcc9", "#6b4423", "#ffffff", "#7d5230", "#ffffff", "#bf9f7f", "#5d4f42"),
    ("深海", "#e6ecf5", "#0b1a33", "#ffffff", "#0a1629", "#c8d5ea", "#0b1a33", "#d6e0f0", "#142c57", "#ffffff", "#1d3f7a", "#ffffff", "#8ea3c7", "#465670"),
    ("橄榄", "#f1f3e6", "#262b0e", "#fdfef8", "#1d210a", "#dde3c2", "#262b0e", "#e7ebd4", "#55611c", "#ffffff", "#5f6d1f", "#ffffff", "#b3bd87", "#575c45"),
    ("水墨", "#f4f4f1", "#111111", "#ffffff", "#0c0c0c", "#deded8", "#111111", "#e9e9e4", "#2b2b2b", "#ffffff", "#3d3d3d", "#ffffff", "#9d9d96", "#555555"),
]

TEMPLATE = """/* 皮肤 {index}：{name}。由 tools/data/skins/make_skins.py 生成。 */
QWidget {{ background-color: {bg}; color: {fg}; }}
QMainWindow, QDialog, QStatusBar {{ background-color: {bg}; color: {fg}; }}
QLineEdit, QTextEdit, QPlainTextEdit, QTextBrowser, QListWidget, QListView, QTreeView, QTableView, QTableWidget, QSpinBox, QDateEdit, QComboBox, QComboBox QAbstractItemView {{ background-color: {base}; color: {text}; border: 1px solid {border}; selection-background-color: {hl}; selection-color: {hlt}; }}
QPushButton, QToolButton {{ background-color: {btn}; color: {btnt}; border: 1px solid {border}; border-radius: 3px; padding: 3px 8px; }}
QPushButton:hover, QToolButton:hover {{ background-color: {btnh}; color: {btnt}; }}
QPushButton:pressed, QToolButton:pressed, QToolButton:checked {{ background-color: {hl}; color: {hlt}; }}
QPushButton:disabled, QToolButton:disabled, QLineEdit:disabled, QDateEdit:disabled {{ background-color: {btn}; color: {dis}; }}
QToolBar {{ background-color: {accent}; color: {accentt}; border: none; spacing: 3px; }}
QToolBar::separator {{ background-color: {border}; width: 1px; margin: 4px 6px; }}
QToolBar QToolButton {{ background-color: {accent}; color: {accentt}; border: 1px solid {accent}; }}
QToolBar QToolButton:hover {{ background-color: {hl}; color: {hlt}; }}
QTabWidget::pane {{ border: 1px solid {border}; }}
QTabBar::tab {{ background-color: {btn}; color: {btnt}; border: 1px solid {border}; padding: 4px 10px; }}
QTabBar::tab:selected {{ background-color: {accent}; color: {accentt}; }}
QHeaderView::section {{ background-color: {accent}; color: {accentt}; border: 1px solid {border}; padding: 2px 4px; }}
QMenu, QToolTip {{ background-color: {base}; color: {text}; border: 1px solid {border}; }}
QMenu::item:selected {{ background-color: {hl}; color: {hlt}; }}
QProgressBar {{ background-color: {base}; color: {text}; border: 1px solid {border}; text-align: center; }}
QProgressBar::chunk {{ background-color: {hl}; }}
QGroupBox {{ border: 1px solid {border}; margin-top: 8px; }}
QGroupBox::title {{ background-color: {bg}; color: {fg}; subcontrol-origin: margin; left: 8px; }}
QCalendarWidget QWidget#qt_calendar_navigationbar {{ background-color: {accent}; color: {accentt}; }}
QCalendarWidget QToolButton {{ background-color: {accent}; color: {accentt}; border: none; }}
QCalendarWidget QAbstractItemView {{ background-color: {base}; color: {text}; selection-background-color: {hl}; selection-color: {hlt}; }}
"""

KEYS = ["name", "bg", "fg", "base", "text", "btn", "btnt", "btnh", "accent", "accentt", "hl", "hlt", "border", "dis"]
PAIRS = [("fg", "bg"), ("text", "base"), ("btnt", "btn"), ("btnt", "btnh"), ("accentt", "accent"), ("hlt", "hl"),
         ("dis", "btn"), ("dis", "base")]


def luminance(hex_colour):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def main():
    root = pathlib.Path(__file__).resolve().parents[3]
    out = root / "data" / "skins"
    out.mkdir(parents=True, exist_ok=True)
    bad = []
    for index, values in enumerate(PALETTES):
        p = dict(zip(KEYS, values))
        for fg, bg in PAIRS:
            ratio = contrast(p[fg], p[bg])
            if ratio < 4.5:
                bad.append(f"skin {index} {fg} on {bg}: {ratio:.2f}")
    if bad:
        sys.exit("\n".join(bad))
    for index, values in enumerate(PALETTES):
        p = dict(zip(KEYS, values))
        (out / f"skin{index}.qss").write_text(TEMPLATE.format(index=index, **p), encoding="utf-8")
    print(f"wrote {len(PALETTES)} skins to {out}")


if __name__ == "__main__":
    main()
