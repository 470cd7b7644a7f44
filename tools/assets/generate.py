#!/usr/bin/python3
"""Writes Shoal's whole asset pack: every picture, the four sounds and the font.

    /usr/bin/python3 tools/assets/generate.py --out build/assets [--jobs N] [--only NAME ...]

The build runs this through the shoal_assets target. The output is the same, byte for byte, on
every run: pictures are drawn by code, noise is seeded, and no file carries a date.
"""

import argparse
import io
import multiprocessing
import os
import shutil
import sys
import time

# The build runs this from the source tree; keep it free of bytecode caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from shoalart import fish, screens, sounds, ui  # noqa: E402
from shoalart.common import record_text_layers, text_layer  # noqa: E402

FONT_SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
FONT_LICENCE = "/usr/share/doc/fonts-dejavu-extra/copyright"

BLUE_BTN = (0.2, 0.6, 0.95)
GREEN_BTN = (0.3, 0.82, 0.35)
ORANGE_BTN = (1.0, 0.6, 0.18)
PURPLE_BTN = (0.6, 0.42, 0.95)
RED_BTN = (0.95, 0.35, 0.35)


def pictures():
    """Every picture of the pack: file name -> a function that draws it."""
    p = {}

    for prefix in fish.all_prefixes():
        # One job per fish: its four frames share one fitted transform.
        for f in range(1, 5):
            p["%s%d.png" % (prefix, f)] = ("fish", prefix, f)

    p["GAMEGRID.png"] = screens.game_grid
    p["ball_mask.png"] = screens.ball_mask
    p["ball_border.png"] = ui.selection_border
    p["key_cursor.png"] = ui.key_cursor
    p["focus_ring.png"] = ui.focus_ring
    p["net.png"] = ui.net_overlay
    p["Horizon_power.png"] = lambda: ui.double_arrow(100, 44, True)
    p["Vert_power.png"] = lambda: ui.double_arrow(44, 77, False)
    p["skullBomb.png"] = ui.skull_bomb
    for name in ui.PARTICLE_COLOURS:
        p[name + ".png"] = (lambda n=name: ui.particle_dot(n))

    p["GAMEBACKGROUND.jpg"] = screens.game_background
    for n in range(1, 6):
        p["underSea_%02d.png" % n] = (lambda n=n: screens.under_sea(n))
    p["gamemask.png"] = screens.pause_veil
    p["gamemask1.png"] = screens.game_over_veil
    p["mainmask.png"] = lambda: screens.veil()[0]
    for n in range(1, 6):
        p["Howtoplay_%02d_02.png" % n] = (lambda n=n: screens.help_page(n))

    # Status pads.
    p["coin_probar_bg.png"] = lambda: ui.bar(524, 36, False, "score")
    p["coin_probar.png"] = lambda: ui.bar(524, 36, True, "score")
    p["time_probar_bg.png"] = lambda: ui.bar(330, 30, False, "time")
    p["time_probar.png"] = lambda: ui.bar(330, 30, True, "time")
    p["probar_07.png"] = ui.score_marker
    p["top_bar_bg.png"] = ui.top_bar
    p["score_bg.png"] = ui.score_board
    p["level.png"] = ui.level_title
    for d in range(10):
        p["num_0%d.png" % d] = (lambda d=d: ui.digit(d))
    p["num_blank.png"] = lambda: ui.digit(None)
    p["good.png"] = lambda: ui.praise("GOOD!", 420, 170, (1.0, 1.0, 0.8), (0.45, 0.95, 0.4), (0.3, 0.8, 0.95))
    p["great.png"] = lambda: ui.praise("GREAT!", 460, 170, (1.0, 1.0, 0.85), (1.0, 0.7, 0.2), (1.0, 0.55, 0.4))
    p["excellent.png"] = lambda: ui.praise("EXCELLENT!", 600, 170, (1.0, 0.95, 1.0), (0.9, 0.5, 1.0), (1.0, 0.8, 0.3))
    p["NOMOREMOVES.png"] = ui.no_more_moves

    # Buttons of the game screen. The pause and home buttons use their _down picture as the
    # normal face, so there the _down file is drawn raised and the plain one pressed.
    p["btn_pause_down.png"] = lambda: ui.round_button(84, BLUE_BTN, ui.icon_pause, False, 100)
    p["btn_pause.png"] = lambda: ui.round_button(84, BLUE_BTN, ui.icon_pause, True, 100)
    p["home_down.png"] = lambda: ui.round_button(112, ORANGE_BTN, ui.icon_home, False, 128)
    p["home.png"] = lambda: ui.round_button(112, ORANGE_BTN, ui.icon_home, True, 128)
    p["resume.png"] = lambda: ui.round_button(112, GREEN_BTN, ui.icon_play, False, 128)
    p["resume_down.png"] = lambda: ui.round_button(112, GREEN_BTN, ui.icon_play, True, 128)
    p["replay.png"] = lambda: ui.round_button(112, BLUE_BTN, ui.icon_replay, False, 128)
    p["replay_down.png"] = lambda: ui.round_button(112, BLUE_BTN, ui.icon_replay, True, 128)
    p["leaderboard.png"] = lambda: ui.round_button(72, PURPLE_BTN, ui.icon_trophy, False, 80)
    p["moregame.png"] = lambda: ui.round_button(72, ORANGE_BTN, ui.icon_star, False, 80)

    # Options drawer and help.
    p["option_btns_back.png"] = ui.options_plate
    p["btn_sound.png"] = lambda: ui.round_button(56, GREEN_BTN, ui.icon_sound, False, 62)
    p["btn_sound_down.png"] = lambda: ui.round_button(56, GREEN_BTN, ui.icon_sound, True, 62)
    p["btn_sound_disabled.png"] = lambda: ui.round_button(56, (0.55, 0.6, 0.66), ui.icon_sound, False, 62, True)
    p["btn_music.png"] = lambda: ui.round_button(56, BLUE_BTN, ui.icon_music, False, 62)
    p["btn_music_down.png"] = lambda: ui.round_button(56, BLUE_BTN, ui.icon_music, True, 62)
    p["btn_music_disabled.png"] = lambda: ui.round_button(56, (0.55, 0.6, 0.66), ui.icon_music, False, 62, True)
    p["btn_help.png"] = lambda: ui.round_button(56, ORANGE_BTN, ui.icon_help, False, 62)
    p["btn_help_down.png"] = lambda: ui.round_button(56, ORANGE_BTN, ui.icon_help, True, 62)
    p["Howtoplay_close.png"] = lambda: ui.round_button(66, RED_BTN, ui.icon_close, False, 76)
    p["Howtoplay_close_down.png"] = lambda: ui.round_button(66, RED_BTN, ui.icon_close, True, 76)
    p["Howtoplay_btn_04.png"] = lambda: ui.round_button(76, BLUE_BTN, ui.icon_arrow("left"), False, 84)
    p["Howtoplay_btn_down_04.png"] = lambda: ui.round_button(76, BLUE_BTN, ui.icon_arrow("left"), True, 84)
    p["Howtoplay_btn_06.png"] = lambda: ui.round_button(76, BLUE_BTN, ui.icon_arrow("right"), False, 84)
    p["Howtoplay_btn_down_06.png"] = lambda: ui.round_button(76, BLUE_BTN, ui.icon_arrow("right"), True, 84)
    for n in range(1, 5):
        p["crab_0%d.png" % n] = (lambda n=n: screens.crab_frame(n))

    # Splash and main menu.
    for n in range(1, 13):
        p["splash_mark_0%d.png" % n] = (lambda n=n: screens.splash_mark(n))
    p["comName.png"] = screens.company_name
    p["main_bg.jpg"] = screens.main_background
    p["img_title.png"] = screens.title_logo
    p["btn_play.png"] = lambda: ui.pill_button(320, 130, "PLAY", GREEN_BTN, False)
    p["btn_play_down.png"] = lambda: ui.pill_button(320, 130, "PLAY", GREEN_BTN, True)
    p["btn_endless.png"] = lambda: ui.pill_button(340, 116, "ENDLESS", ORANGE_BTN, False)
    p["btn_endless_down.png"] = lambda: ui.pill_button(340, 116, "ENDLESS", ORANGE_BTN, True)
    p["btn_level.png"] = lambda: ui.pill_button(340, 116, "LEVELS", BLUE_BTN, False)
    p["btn_level_down.png"] = lambda: ui.pill_button(340, 116, "LEVELS", BLUE_BTN, True)

    # Level select.
    p["levelbackground.png"] = screens.level_background
    p["point_50.png"] = lambda: ui.page_dot(False)
    p["point.png"] = lambda: ui.page_dot(True)
    p["BACK.png"] = lambda: ui.round_button(88, ORANGE_BTN, ui.icon_arrow("left"), False, 96)
    p["BACK_SELECTED.png"] = lambda: ui.round_button(88, ORANGE_BTN, ui.icon_arrow("left"), True, 96)
    p["FORWARD.png"] = lambda: ui.round_button(88, ORANGE_BTN, ui.icon_arrow("right"), False, 96)
    p["FORWARD_SELECTED.png"] = lambda: ui.round_button(88, ORANGE_BTN, ui.icon_arrow("right"), True, 96)
    p["LEVELS.png"] = lambda: ui.level_tile(False)
    p["LEVEL_LOCKED.png"] = lambda: ui.level_tile(True)
    p["SKULL_left.png"] = lambda: ui.rating_skull(42, -0.25)
    p["SKULL_center.png"] = lambda: ui.rating_skull(50, 0.0)
    p["SKULL_right.png"] = lambda: ui.rating_skull(42, 0.25)
    leaderboard_pictures(p)
    return p


def leaderboard_pictures(p):
    """The desktop's leaderboard overlay: its panel and close button."""
    p["leaderboard_panel.png"] = screens.leaderboard_panel
    p["leaderboard_close.png"] = lambda: ui.round_button(66, RED_BTN, ui.icon_close, False, 76)
    p["leaderboard_close_down.png"] = lambda: ui.round_button(66, RED_BTN, ui.icon_close, True, 76)


PICTURES = pictures()

# Pictures with lettering that the game overlays with buttons. For these the generator can also
# write the text layer (--text-layers): the lettering's pixels alone, which the asset tests lay
# over the buttons at the game's places.
TEXT_PICTURES = ["Howtoplay_%02d_02.png" % n for n in range(1, 6)] + [
    "img_title.png", "gamemask.png", "gamemask1.png", "leaderboard_panel.png"]


def jobs():
    """Work units: one per fish (four frames) and one per other picture or sound."""
    out, seen = [], set()
    for name, how in PICTURES.items():
        if isinstance(how, tuple):
            if how[1] not in seen:
                seen.add(how[1])
                out.append(("fish", how[1]))
        else:
            out.append(("picture", name))
    for name in sounds.SOUNDS:
        out.append(("sound", name))
    return out


def save(surf, path):
    if path.endswith(".jpg"):
        try:
            from PIL import Image
        except ImportError:
            # Without a JPEG writer the picture goes out as PNG data under its .jpg name: the
            # game's image loader reads files by their content, so it still shows. The pack
            # tests point this out; install python3-pil for real JPEG.
            sys.stderr.write("shoal assets: no PIL, %s written as PNG data\n" % os.path.basename(path))
            surf.write_to_png(path)
            return
        surf.flush()
        w, h = surf.get_width(), surf.get_height()
        img = Image.frombuffer("RGBA", (w, h), bytes(surf.get_data()), "raw", "BGRA", surf.get_stride(), 1)
        # No EXIF, no comment, fixed quality: the bytes follow from the pixels alone.
        img.convert("RGB").save(path, "JPEG", quality=90, optimize=True, subsampling=0)
    else:
        surf.write_to_png(path)


def draw_picture(name, layers_dir):
    if not layers_dir or name not in TEXT_PICTURES:
        return PICTURES[name]()
    record_text_layers(True)
    try:
        surf = PICTURES[name]()
        text_layer(surf).write_to_png(os.path.join(layers_dir, name))
    finally:
        record_text_layers(False)
    return surf


def run_job(args):
    kind, name, out_dir, lame, layers_dir = args
    if kind == "fish":
        for f, surf in enumerate(fish.fish_frames(name), start=1):
            save(surf, os.path.join(out_dir, "%s%d.png" % (name, f)))
    elif kind == "picture":
        save(draw_picture(name, layers_dir), os.path.join(out_dir, name))
    else:
        sounds.make(name, out_dir, lame)
    return name


def copy_font(out_dir, font, licence):
    shutil.copyfile(font, os.path.join(out_dir, "impact.ttf"))
    with open(licence, "rb") as src, open(os.path.join(out_dir, "impact.LICENSE.txt"), "wb") as dst:
        dst.write(b"impact.ttf in this pack is DejaVu Sans Condensed Bold, unchanged, shipped under\n"
                  b"the licence below (from the Debian package fonts-dejavu-extra).\n\n")
        dst.write(src.read())


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--lame", default=shutil.which("lame") or "lame")
    ap.add_argument("--font", default=FONT_SOURCE)
    ap.add_argument("--font-licence", default=FONT_LICENCE)
    ap.add_argument("--only", nargs="*", help="draw only these files (for quick looks)")
    ap.add_argument("--list", action="store_true", help="print every file name of the pack")
    ap.add_argument("--text-layers", metavar="DIR",
                    help="also write the text layers of the pictures with lettering into DIR")
    a = ap.parse_args()

    if a.list:
        for n in sorted(list(PICTURES) + list(sounds.SOUNDS) + ["impact.ttf", "impact.LICENSE.txt"]):
            print(n)
        return 0

    os.makedirs(a.out, exist_ok=True)
    if a.text_layers:
        os.makedirs(a.text_layers, exist_ok=True)
    start = time.time()
    work = jobs()
    if a.only:
        want = set(a.only)
        work = [j for j in work if j[1] in want or
                (j[0] == "fish" and any(w.startswith(j[1]) for w in want))]
    args = [(k, n, a.out, a.lame, a.text_layers) for k, n in work]
    # Longest first, so the music does not start last.
    args.sort(key=lambda x: (x[0] != "sound", x[0] != "fish"))
    if a.jobs > 1:
        with multiprocessing.Pool(a.jobs) as pool:
            for _ in pool.imap_unordered(run_job, args):
                pass
    else:
        for x in args:
            run_job(x)
    if not a.only:
        copy_font(a.out, a.font, a.font_licence)
    print("shoal assets: %d files in %.1f s -> %s" % (len(os.listdir(a.out)), time.time() - start, a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
